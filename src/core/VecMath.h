#pragma once
// Small vector maths on plain arrays of three doubles (or floats, names ending
// in F), shared by the views, cameras, lights, filters, meshes and stream lines.
//
// Functions that change a vector work in place. Angles are in degrees and are
// converted with pi taken as 3.14159, so that rotated positions and the POV-Ray
// scenes written from them match those the program has always produced.
// Nothing here keeps state: every function may run on any thread.

#include <cmath>

// Degrees to radians with the program's own pi (see above).
inline constexpr double kDegreesToRadians = 3.14159 / 180.0;

// Axis names by axis 0..2, for labels and for POV-Ray names.
inline constexpr const char* kAxisNameLower[3] = {"x", "y", "z"};
inline constexpr const char* kAxisNameUpper[3] = {"X", "Y", "Z"};

double VecDot(const double* a, const double* b);
float VecDotF(const float* a, const float* b);

double VecLength(const double* v);
float VecLengthF(const float* v);

// Scales v to the given length. A zero vector has no direction and is left
// as it is (rather than turned into NaNs).
void VecSetLength(double* v, double length);
void VecSetLengthF(float* v, float length);

// out := a x b, right-handed; out may be a or b.
void VecCross(const double* a, const double* b, double* out);

// v := v - u (u.v): for a unit u, v loses its component along u. Answers true
// when anything of v is left (a component outside +-1e-12).
bool VecRemoveParallel(const double* u, double* v);

// Turns v about the X (0), Y (1) or Z (2) axis, right-handed: (1, 0, 0) turned
// 90 degrees about Z becomes (0, 1, 0). Any other axis leaves v unchanged.
void VecRotateAxis(double* v, double angleDegrees, int axis);
// The same turn with its cosine and sine taken once, for code that turns many
// vectors alike; the results are those of VecRotateAxis to the bit.
struct AxisTurn {
    double c = 1.0;
    double s = 0.0;
    int axis = 0;
};
AxisTurn MakeAxisTurn(double angleDegrees, int axis);
// Inline: the drawing-box tree turns every node's centre four times per walk.
inline void ApplyAxisTurn(double* v, const AxisTurn& turn)
{
    if (turn.axis < 0 || turn.axis > 2) return;
    // The two components of the plane perpendicular to the axis, in the
    // cyclic order that makes the turn right-handed.
    const int first = (turn.axis + 1) % 3;
    const int second = (turn.axis + 2) % 3;
    const double p = v[first];
    const double q = v[second];
    v[first] = turn.c * p - turn.s * q;
    v[second] = turn.s * p + turn.c * q;
}

// Turns v about the axis u through the origin, in the opposite sense to
// VecRotateAxis: (1, 0, 0) turned 90 degrees about (0, 0, 1) becomes
// (0, -1, 0). u is used as given; callers pass a unit axis.
void VecRotateAround(double* v, const double* u, double angleDegrees);

// Distance between the first three values of a point record and p.
inline double VecDistance(const double* record, const double* p)
{
    const double d[3] = {record[0] - p[0], record[1] - p[1], record[2] - p[2]};
    return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
}
