#pragma once
// The volume and isosurface pages of the render settings: they hold no
// settings of their own but show the ones the volume media entries and the
// isosurface entries share, so their item lists stay empty and they write and
// read no lines.
#include <cstdint>

#include "povray/PovSettingsPage.h"

class PovRay_cls;

class PovVolumePage_cls : public PovSettingsPage_cls {
public:
    explicit PovVolumePage_cls(PovRay_cls* owner);

    // No items; the bounds of the shared media values it shows.
    void RegisterItems();
    // The "AALevel/Threshold" row only for adaptive sampling, "Intervals"
    // only for the other methods; nothing without a panel.
    void UpdateVisibility();
    // A choice of the panel changed: only the sampling method changes rows.
    void OnChoice(int controlId);

    PovRay_cls* owner = nullptr;
    // Panel indices of the sampling-method choice, the "Intervals" field and
    // the "AALevel/Threshold" row.
    int32_t samplingChoice = -1;
    int32_t intervalsField = -1;
    int32_t aaRow = -1;
    int32_t methodRowSize = 2;
    int32_t samplesRowSize = 2;
    int32_t aaRowSize = 2;
};

class PovIsosurfacePage_cls : public PovSettingsPage_cls {
public:
    explicit PovIsosurfacePage_cls(PovRay_cls* owner);

    // No items; the bounds of the shared isosurface values it shows.
    void RegisterItems();
    // Type 0 (isosurface primitive) shows the accuracy and gradient rows, the
    // "dynamic" row with a dynamic gradient only; type 1 shows the mesh2 file
    // rows; the max-gradient field is enabled only for a static gradient.
    void UpdateVisibility();
    // A choice of the panel changed: the type and gradient choices change rows.
    void OnChoice(int controlId);

    PovRay_cls* owner = nullptr;
    // Panel indices of the type choice, the "Mesh2 File" field, the
    // "Sequential" check box, the accuracy field, the "dynamic" row, the
    // "max_gradient" row, its choice and the max-gradient field.
    int32_t typeChoice = -1;
    int32_t mesh2Field = -1;
    int32_t sequentialBox = -1;
    int32_t accuracyField = -1;
    int32_t dynamicRow = -1;
    int32_t gradientRow = -1;
    int32_t gradientChoice = -1;
    int32_t maxGradientField = -1;
    int32_t traceRowSize = 2;
    int32_t gradientRowSize = 2;
    int32_t dynamicRowSize = 3;
};

class wxWindow;
// Build the pages' panels ("Volume" and "Isosurface" tabs) inside the parent
// and show the rows that apply. The volume page edits the shared media
// settings (PovVolumeCommon.h), the isosurface page the isosurfaces' shared
// settings (PovIsosurfaceCommon.h).
void BuildVolumePage(PovVolumePage_cls& page, wxWindow* parent);
void BuildIsosurfacePage(PovIsosurfacePage_cls& page, wxWindow* parent);
