#include "povray/PovMethodPages.h"

#include "povray/PovIsosurfaceCommon.h"
#include "povray/PovVolumeCommon.h"

PovVolumePage_cls::PovVolumePage_cls(PovRay_cls* owner) : owner(owner) {
    InitPovPageItems(*this);
    RegisterItems();
}

PovIsosurfacePage_cls::PovIsosurfacePage_cls(PovRay_cls* owner) : owner(owner) {
    InitPovPageItems(*this);
    RegisterItems();
}

void PovVolumePage_cls::RegisterItems() {
    items.Clear();
    // POV-Ray's media take at least one interval and sample, and an
    // adaptive threshold above 0.
    PovVolumeCommon_cls& common = GetPovVolumeCommon();
    bounds.Clear();
    bounds.Add(common.intervals, 1, 63);
    bounds.Add(common.sampleMin, 4, 2048);
    bounds.Add(common.sampleMax, 8, 2048);
    bounds.Add(common.aaLevel, 2, 16);
    bounds.Add(common.aaThreshold, 0.001, 1.0);
}

void PovIsosurfacePage_cls::RegisterItems() {
    items.Clear();
    // An isosurface's accuracy and gradient must be above 0; "evaluate"
    // takes a least gradient, a factor of at least 1 and an attenuation in
    // (0, 1]. The surface lies in the unit data box: an accuracy coarser
    // than a tenth of it lets POV-Ray step over the whole surface, and an
    // attenuation of 0 brings the gradient estimate to 0, so every dynamic
    // surface vanished from the render.
    PovIsosurfaceCommon_cls& common = GetPovIsosurfaceCommon();
    bounds.Clear();
    bounds.Add(common.maxTrace, 0, 128);
    bounds.Add(common.accuracy, 1.0e-6, 0.1);
    bounds.Add(common.maxGradient, 0.001, 1.0e6);
    bounds.Add(common.evaluateParm.values[0], 0.0, 1.0e6);
    bounds.Add(common.evaluateParm.values[1], 1.0, 100.0);
    bounds.Add(common.evaluateParm.values[2], 0.01, 1.0);
}

