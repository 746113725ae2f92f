#pragma once
// Lattice layers: with 3D textures, the volume drawn as quads perpendicular
// to one axis at a time, each sampling the frames' 3D textures at its depth.
// The three views of a box (axes 0, 1, 2) each add their layers, weighted by
// how squarely the eye sees them, so the volume looks solid from any side.
//
// One layer at depth w = (s + 0.5) / N is, per frame: the emboss pass (the
// shading colour subtracted at texture coordinates shifted by the shading
// offset) when shading is on and the blend equation exists, then the main
// pass with the layer colour. Quads lie in the unit cube, their texture
// coordinates equal to their vertices (minus the offset).
//
// GUI thread, inside a view's paint with its context current.
#include <cstdint>

class DF3SeqCtrl_cls;
class PreviewProperty_cls;

class LatticeLayerRenderer_cls {
public:
    // A quad of one axis at depth w over the in-plane ranges u0..u1, v0..v1.
    using QuadFunction = void (*)(double w, double u0, double u1, double v0, double v1, const double offset[3]);

    LatticeLayerRenderer_cls(DF3SeqCtrl_cls* dataControl, PreviewProperty_cls* settings);

    // One layer of one frame: colour c, shading colour h, alpha.
    void DrawLayer(int axis, double w, double u0, double u1, double v0, double v1, const float colour[3],
                   const float shading[3], float alpha, const double shadeOffset[3]) const;

    static void DrawLatticeQuadX(double w, double u0, double u1, double v0, double v1, const double offset[3]);
    static void DrawLatticeQuadY(double w, double u0, double u1, double v0, double v1, const double offset[3]);
    static void DrawLatticeQuadZ(double w, double u0, double u1, double v0, double v1, const double offset[3]);

private:
    // The bound settings, or the program's object when bound before it existed.
    const PreviewProperty_cls* Settings() const;

    DF3SeqCtrl_cls* dataControl;
    PreviewProperty_cls* settings;
    QuadFunction quads[3];
};

// Blend function by "PreviewType=": 0 over, 1 additive, other values keep it.
void ApplyPreviewBlendFunc(uint32_t previewType);
// The emboss pass's blend state and whether it may be drawn at all (shading
// on and the blend equation available).
bool BeginShadingPass(const PreviewProperty_cls& settings);
// Blend equation back to adding, when it can be set.
void SetAddBlendEquation();
