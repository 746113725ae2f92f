#pragma once
// The arithmetic of the 3D manipulator, apart from its drawing: the hit rule
// of a selection pass, the per-axis masks and the size of one rotate or
// scale step.
//
// Hit rule: records are (name count n, z min, z max, n names); a record whose
// first name is 1..7 gives (first name, second name, or 0 unless n is 2),
// and the last such record wins whatever its depth, because the item drawn
// last is the one the user sees on top. A negative count (the buffer
// overflowed) walks nothing, and a record that would run past the buffer
// ends the walk.
//
// Rotate and scale steps divide the drag by the distance from the
// manipulator's projected origin to the mouse; with the mouse on that origin
// (below 1e-9) the step is 0, where the plain formula would give NaN and
// store it in the project. No GL or wx here.
#include <cstdint>

#include "view/GizmoPlacement.h"

// Rows by axis lock (0 X, 1 Y, 2 Z, 3 the fourth ring, 4 none), applied to
// X, Y and Z.
extern const double kGizmoAxisMask[5][3];

GizmoPickResult ApplyGizmoHitRule(const uint32_t* buffer, int bufferSize, int hitCount);

// (dx, dy) the drag, (rx, ry) from the manipulator to the mouse, both in
// normalised view coordinates. The rotate step is the drag across the line
// to the mouse, the scale step the drag along it, each per unit distance.
double GizmoRotateStep(double dx, double dy, double rx, double ry);
double GizmoScaleStep(double dx, double dy, double rx, double ry);
