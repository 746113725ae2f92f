#pragma once
// What drawing a parameter in the 3D views needs of the views themselves.
//
// The 3D view owns the manipulator (its arrows, their picking names and the
// camera record they are drawn for) and the prebuilt primitive display lists.
// Parameters draw through these two seams, so the key-frame code needs no
// view header: the view hands an adaptor of its manipulator to
// Parameter_cls::DrawCornerHandles and installs its display-list caller with
// SetViewPrimitiveCaller. GUI thread, with the view's GL context current.
#include <functional>

class ParameterGizmo {
public:
    virtual ~ParameterGizmo() = default;

    // The three axis arrows at the position, scaled by 0.05 x size and per
    // axis by axisScale, picked under selectionName.
    virtual void DrawArrows(const double* position, double size, int selectionName, const double* axisScale) = 0;
};

// Primitive 3 is a cross of three axis-parallel lines from -0.5 to 0.5
// through the origin (the key marker of a 3D path).
constexpr int kViewPrimitiveCross = 3;

// Draws one of the view's primitive display lists; nothing until a view has
// installed its caller.
void DrawViewPrimitive(int index);
// Null removes the caller.
void SetViewPrimitiveCaller(std::function<void(int index)> caller);
