#pragma once
// The concrete camera of the camera list: CameraPath_cls with its place in
// the views' drawing (a drawable item, and the placement of its key markers).
//
// A key marker of a camera stands at the key's value and looks where the
// camera looked at that key: at the anchor of the key's time, with the top
// key of the same index as up, turned by the yaw/pitch/roll there; it is
// scaled by the views' marker size, so glyphs drawn in unit size come out
// marker-sized.
//
// DrawPath draws one camera as the views show it: a camera glyph at each
// position key (coloured by whether the key lies in the work area; a
// selected key yellow while the camera's position row is selected), a dotted
// line from each key inside the work area to the anchor of its time, the
// position and anchor curves, the camera glyph at the evaluated record under
// the pick names (2, 0) and the anchor glyph at the evaluated anchor under
// (3, 0). A hidden "CamPos" hides its keys, curve and glyph, a hidden
// "AncPos" the anchor lines, curve and glyph. A fish-eye camera draws the
// fish-eye glyph. Everything drawn at a time other than the last evaluated
// one is evaluated into storage of its own: drawing never moves a
// parameter's current value, which the dialog, the time line and the next
// commit read.
//
// The marker operations draw the 3D manipulator at the camera (or its
// anchor) displaced by the drag so far, or at the selected keys when there
// are any, with a yellow camera glyph (or the anchor glyph) following it.
// GUI thread; drawing needs a current GL context.
#include <cstdint>

#include "animation/MultiParameters.h"
#include "scene/CameraPath.h"

class GizmoPlacement;

class CameraPathGLGUI_cls final : public CameraPath_cls, public DrawItem_cls {
public:
    // The selection names of the camera glyph and of the anchor glyph.
    static constexpr int kCameraPickName = 2;
    static constexpr int kAnchorPickName = 3;

    CameraPathGLGUI_cls() = default;
    // An independent copy: see CameraPath_cls.
    CameraPathGLGUI_cls(const CameraPathGLGUI_cls& source) = default;
    CameraPathGLGUI_cls& operator=(const CameraPathGLGUI_cls&) = delete;
    ~CameraPathGLGUI_cls() = default;

    void SetKeyTransform(const Parameter_cls& parameter, int32_t keyIndex, const double* offset,
                         int32_t positionOnly) override;

    // positionActive / anchorActive: the time line's "[Cam XYZ]" /
    // "[Anc XYZ]" row is the selected one.
    void DrawPath(bool positionActive, bool anchorActive);
    // The manipulator of "CamPos" (mode 0) or "CamRotYPR" (mode 2) with the
    // drag offset; angles are the manipulator's four turn angles.
    void DrawCameraMarker(GizmoPlacement& gizmo, const double* offset, int mode, const double* angles);
    // The manipulator of "AncPos"; always drawn in move mode.
    void DrawAnchorMarker(GizmoPlacement& gizmo, const double* offset, int mode);

    // 1 (fish-eye form) or 0 (frustum).
    int GlyphType() const { return IsFishEye() ? 1 : 0; }
};
