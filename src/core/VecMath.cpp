/*
 * Computes lengths, products and rotations of three-component arrays owned by the caller. The
 * length functions build on the dot products, and single-axis turns go through an AxisTurn, which
 * holds the cosine and sine. The general rotation instead writes out its full matrix.
 */
#include "core/VecMath.h"

#include <cmath>

namespace {

constexpr double kParallelTolerance = 1e-12;

} // namespace

double VecDot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

float VecDotF(const float* a, const float* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

double VecLength(const double* v) { return std::sqrt(VecDot(v, v)); }

float VecLengthF(const float* v) { return std::sqrt(VecDotF(v, v)); }

void VecSetLength(double* v, double length)
{
    const double current = VecLength(v);
    if (current == 0.0) return;
    // Not reached with a zero length, which would make the scale infinite or NaN.
    const double scale = length / current;
    for (int i = 0; i < 3; ++i) v[i] *= scale;
}

void VecSetLengthF(float* v, float length)
{
    const float current = VecLengthF(v);
    if (current == 0.0f) return;
    const float scale = length / current;
    for (int i = 0; i < 3; ++i) v[i] *= scale;
}

void VecCross(const double* a, const double* b, double* out)
{
    // All three are computed before the first write, because out may share its memory with an
    // input.
    const double x = a[1] * b[2] - a[2] * b[1];
    const double y = a[2] * b[0] - a[0] * b[2];
    const double z = a[0] * b[1] - a[1] * b[0];
    out[0] = x;
    out[1] = y;
    out[2] = z;
}

bool VecRemoveParallel(const double* u, double* v)
{
    // Taken once from the unchanged v. With u = (1, 0, 0) and v = (3, 4, 0) it is 3, v becomes (0,
    // 4, 0) and the answer is true; v = (3, 0, 0) leaves nothing and gives false.
    const double along = VecDot(u, v);
    bool anythingLeft = false;
    for (int i = 0; i < 3; ++i) {
        v[i] -= u[i] * along;
        if (v[i] < -kParallelTolerance || v[i] > kParallelTolerance) anythingLeft = true;
    }
    return anythingLeft;
}

AxisTurn MakeAxisTurn(double angleDegrees, int axis)
{
    const double angle = angleDegrees * kDegreesToRadians;
    AxisTurn turn;
    turn.c = std::cos(angle);
    turn.s = std::sin(angle);
    turn.axis = axis;
    return turn;
}

void VecRotateAxis(double* v, double angleDegrees, int axis)
{
    if (axis < 0 || axis > 2) return;
    ApplyAxisTurn(v, MakeAxisTurn(angleDegrees, axis));
}

void VecRotateAround(double* v, const double* u, double angleDegrees)
{
    const double angle = angleDegrees * kDegreesToRadians;
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    const double k = 1.0 - c;
    // Copies of both inputs, as v is overwritten while the later rows still need its old values.
    const double x = v[0], y = v[1], z = v[2];
    const double ux = u[0], uy = u[1], uz = u[2];
    // The signs of the s terms set the sense of the turn: for u = (0, 0, 1) and 90 degrees, k and
    // s are about 1 and c about 0, so (1, 0, 0) gets -s * uz = -1 in y.
    v[0] = (k * ux * ux + c) * x + (k * ux * uy + s * uz) * y + (k * ux * uz - s * uy) * z;
    v[1] = (k * ux * uy - s * uz) * x + (k * uy * uy + c) * y + (k * uy * uz + s * ux) * z;
    v[2] = (k * ux * uz + s * uy) * x + (k * uy * uz - s * ux) * y + (k * uz * uz + c) * z;
}

