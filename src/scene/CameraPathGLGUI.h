#pragma once
// The concrete camera of the camera list: CameraPath_cls with its place in
// the views' drawing (a drawable item, and the placement of its key markers).
//
// A key marker of a camera stands at the key's value and looks where the
// camera looked at that key: at the anchor of the key's time, with the top
// key of the same index as up, turned by the yaw/pitch/roll there; it is
// scaled by the views' marker size, so glyphs drawn in unit size come out
// marker-sized.
// GUI thread; the transform needs a current GL context.
#include <cstdint>

#include "animation/MultiParameters.h"
#include "scene/CameraPath.h"

class CameraPathGLGUI_cls final : public CameraPath_cls, public DrawItem_cls {
public:
    CameraPathGLGUI_cls() = default;
    // An independent copy: see CameraPath_cls.
    CameraPathGLGUI_cls(const CameraPathGLGUI_cls& source) = default;
    CameraPathGLGUI_cls& operator=(const CameraPathGLGUI_cls&) = delete;
    ~CameraPathGLGUI_cls() = default;

    void SetKeyTransform(const Parameter_cls& parameter, int32_t keyIndex, const double* offset,
                         int32_t positionOnly) override;
};
