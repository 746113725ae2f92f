#pragma once
// What the curves of key-framed parameters need to know about the scene
// clock and the view they are drawn into.
//
// Camera paths, light and point parameters are drawn with markers along
// them: one per frame up to the frame count, the key markers inside the work
// area coloured apart from those outside it, a tick every "tick step" frames,
// glyphs scaled by the marker size. A view sets the five values once at the
// start of drawing its scene objects, before any curve; the curve drawing then
// reads them instead of passing them down through every drawing routine.
//
// Written and read on the GUI thread only, during the drawing of one view.
#include <cstdint>
#include <vector>

class Parameter_cls;

class SceneTime_cls;

struct PathDrawParams {
    int32_t frameCount = 1;   // the scene length in frames plus 1
    double rangeStart = 0.0;  // the work area's start as a time 0..1
    double rangeEnd = 1.0;    // the work area's end as a time 0..1
    float markerSize = 0.01f; // the view's drawing scale times 0.01
    int32_t tickStep = 1;     // frames between ticks for the frame count

    // Whether a key at time t lies in the work area; the end is widened a
    // little so that a key on the last frame counts in despite rounding.
    bool IsInRange(double t) const { return rangeStart <= t && t <= rangeEnd + 0.00001; }
};

void SetPathDrawParams(int32_t frameCount, double rangeStart, double rangeEnd, float markerSize, int32_t tickStep);

// The values as the view drawing sets them from the scene clock and the
// view's drawing scale.
void SetPathDrawParamsFromScene(const SceneTime_cls& sceneTime, double drawScale);

const PathDrawParams& GetPathDrawParams();

// What the drawing of a key-framed point shows of it (visibility, current
// value, every key with its time, type, selection and values), appended to a
// view's picture-reuse key.
void AppendPathDrawKey(const Parameter_cls& parameter, std::vector<double>& key);
