#pragma once
// The transfer curve of the level-and-gamma entry and the byte table it is
// applied through.
//
// Curve of a density x in 0..1: a ramp a crosses the input window
// (InMin, InMax), then a = a^gamma + offset (a sum that is negative or not a
// number gives 0; there is no upper limit) and the result is
// OutMin + (OutMax - OutMin) a.
//  - Linear ramp: 0 below InMin, 1 from InMax on, straight between. A
//    reversed window (InMax < InMin) inverts it; InMax = InMin is a step, 1
//    below the level and 0 at and above it.
//  - Smooth ramp: t maps the window onto -1..1 and a = (S(t) + 1) / 2 with
//    S(t) = sign(t) sqrt(1 - exp(-4 t^2 / pi)); it approaches 0 and 1 without
//    reaching them (about 0.076 and 0.924 at the window's ends). A window of
//    no width has no t; it takes the linear ramp's step instead of dividing
//    by zero.
//
// Table: entry i is the curve at i / 255 times 255, truncated toward zero.
// Curve values outside 0..1 (an offset, typed levels or an output window
// outside 0..1) saturate to 0 and 255, and not a number gives 0, so every
// curve has a table.
//
// Application: out[i] = table[in[i]]. With a thread count of 2 or more
// exactly two workers take the two halves (k n / 2 .. (k + 1) n / 2), as
// stored projects were made with; below 2 the calling thread does all of it.
// Each voxel depends only on itself, so both give the same bytes. No wx or GL
// header here.
#include <cstdint>

struct LevelCurve {
    double inMin = 0.0;
    double inMax = 1.0;
    double outMin = 0.0;
    double outMax = 1.0;
    double gamma = 1.0;
    double offset = 0.0;
    bool smooth = false;

    // From the six components of the "LevelAndGamma" parameter in order.
    static LevelCurve FromValues(const double* values, bool smooth);
};

double LevelLinearRamp(const LevelCurve& curve, double x);
double LevelSmoothRamp(double t);
double LevelCurveValue(const LevelCurve& curve, double x);
// A curve value times 255 as a table byte, saturated.
uint8_t LevelTableByte(double curveValue);
void BuildLevelTable(const LevelCurve& curve, uint8_t table[256]);
// out and in hold count voxels each and do not overlap.
void ApplyLevelTable(uint8_t* out, const uint8_t* in, uint64_t count, const uint8_t table[256], int threads);
