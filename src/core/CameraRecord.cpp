/*
 * Does the vector arithmetic behind viewpoints: frames are built, turned and compared, and mouse
 * moves become changes of position and direction. LookAt, Orbit and Dolly work from the line
 * between eye and target or anchor and finish in Orthonormalize, which rebuilds side from
 * direction and up. Pan shifts the position alone, and the plain turns rotate the axes without
 * normalising them. The early returns in the navigation methods come before the first write to the
 * record, so a refused move leaves no trace.
 */
#include "core/CameraRecord.h"

#include <algorithm>
#include <cmath>

#include "core/VecMath.h"

namespace {

// Orbit turns by at most this much per step and axis.
constexpr float kOrbitStepLimit = 0.2f;

void Copy3(const double* from, double* to) { std::copy(from, from + 3, to); }

// Exact, without tolerance, so two records that differ by rounding alone count as different.
bool Same3(const double* a, const double* b) { return a[0] == b[0] && a[1] == b[1] && a[2] == b[2]; }

bool IsZero3(const double* v) { return v[0] == 0.0 && v[1] == 0.0 && v[2] == 0.0; }

void Set3(double* v, double x, double y, double z)
{
    v[0] = x;
    v[1] = y;
    v[2] = z;
}

// a := c a + s b and b := c b - s a (old a): the turn of the pair (a, b) that
// yaw, pitch and roll share.
void TurnPair(double* a, double* b, double degrees)
{
    const double angle = degrees * kDegreesToRadians;
    const double c = std::cos(angle);
    const double s = std::sin(angle);
    for (int i = 0; i < 3; ++i) {
        // The second row needs a as it was before the turn. At 90 degrees a becomes the old b, and
        // b becomes the old a negated.
        const double oldA = a[i];
        a[i] = c * a[i] + s * b[i];
        b[i] = c * b[i] - s * oldA;
    }
}

} // namespace

// ---- frame

void OrientFrame_cls::Set(double dx, double dy, double dz, double ux, double uy, double uz, double sx, double sy,
                          double sz)
{
    Set3(direction, dx, dy, dz);
    Set3(up, ux, uy, uz);
    Set3(side, sx, sy, sz);
}

void OrientFrame_cls::Orthonormalize()
{
    // Direction first: removing its part from up relies on a unit axis.
    VecSetLength(direction, 1.0);
    // A zero direction cannot be normalised; it is as degenerate as an up
    // along the direction.
    const bool upLeft = VecRemoveParallel(direction, up);
    // Both vectors are replaced even when only up was unusable. A caller that must keep its
    // direction runs ChooseUpVector beforehand.
    if (!upLeft || IsZero3(direction)) {
        Set3(direction, 0.0, 0.0, -1.0);
        Set3(up, 0.0, 1.0, 0.0);
    }
    VecSetLength(up, 1.0);
    // The old side is discarded. Two perpendicular unit vectors give a unit product, for example
    // (0,0,-1) x (0,1,0) = (1,0,0), the default side.
    VecCross(direction, up, side);
}

bool OrientFrame_cls::IsSame(const OrientFrame_cls& other) const
{
    return Same3(direction, other.direction) && Same3(up, other.up) && Same3(side, other.side);
}

// Yaw by 90 degrees takes the default frame to direction (1,0,0) and side (0,0,1), with up
// untouched.
void OrientFrame_cls::Yaw(double degrees) { TurnPair(direction, side, degrees); }

void OrientFrame_cls::Pitch(double degrees) { TurnPair(direction, up, degrees); }

void OrientFrame_cls::Roll(double degrees) { TurnPair(up, side, degrees); }

void OrientFrame_cls::RotateYPR(double yaw, double pitch, double roll)
{
    // The order matters, as each turn works about the axes the one before has left.
    Yaw(yaw);
    Pitch(pitch);
    Roll(roll);
}

void RotateFrameYPR(OrientFrame_cls& frame, const double* angles) { frame.RotateYPR(angles[0], angles[1], angles[2]); }

void RotateFrameZXYZ(OrientFrame_cls& frame, const double* angles, bool inverse)
{
    // Each turn is about the frame's current axes, so undoing them needs both the opposite signs
    // and the opposite order. Either way four angles are read.
    if (inverse) {
        frame.Yaw(-angles[3]);
        frame.Roll(-angles[2]);
        frame.Pitch(-angles[1]);
        frame.Yaw(-angles[0]);
    } else {
        frame.Yaw(angles[0]);
        frame.Pitch(angles[1]);
        frame.Roll(angles[2]);
        frame.Yaw(angles[3]);
    }
}

void SetFrameToAxisView(OrientFrame_cls& frame, int view)
{
    struct AxisView {
        double direction[3];
        double up[3];
    };
    static const AxisView kViews[6] = {
        {{1, 0, 0}, {0, 0, 1}}, {{-1, 0, 0}, {0, 0, 1}}, {{0, 1, 0}, {0, 0, 1}},
        {{0, -1, 0}, {0, 0, 1}}, {{0, 0, 1}, {0, 1, 0}}, {{0, 0, -1}, {0, 1, 0}},
    };
    if (view >= 1 && view <= 6) {
        Copy3(kViews[view - 1].direction, frame.direction);
        Copy3(kViews[view - 1].up, frame.up);
    }
    // The table holds no side, so it is derived here: view 1 gets (1,0,0) x (0,0,1) = (0,-1,0).
    frame.Orthonormalize();
}

void SetFrameFacingZ(OrientFrame_cls& frame, int sign)
{
    // Both frames are written out already orthonormal, with side equal to direction x up, so no
    // normalising follows.
    if (sign < 1)
        frame.Set(0, 0, -1, 0, 1, 0, 1, 0, 0);
    else
        frame.Set(0, 0, 1, 0, 1, 0, -1, 0, 0);
}

void ChooseUpVector(OrientFrame_cls& frame)
{
    // The removal of the parallel part needs a unit axis; the frame's own
    // direction may have any length and must stay as it is.
    double axis[3];
    Copy3(frame.direction, axis);
    VecSetLength(axis, 1.0);
    const double worldY[3] = {0.0, 1.0, 0.0};
    const double worldX[3] = {1.0, 0.0, 0.0};
    // The axis cannot be parallel to both world y and world x, so one candidate is left for any
    // direction that has a length.
    for (const double* candidate : {static_cast<const double*>(frame.up), worldY, worldX}) {
        double rest[3];
        Copy3(candidate, rest);
        if (VecRemoveParallel(axis, rest)) {
            // Perpendicular but not of unit length: for a direction along (1,1,0) and an up
            // parallel to it, world y leaves (-0.5, 0.5, 0).
            Copy3(rest, frame.up);
            return;
        }
    }
}

void ToCameraCoords(const OrientFrame_cls& frame, double* v)
{
    // All three products are taken before v is overwritten. The minus makes points ahead negative
    // in z: one 5 units along the direction gets z = -5.
    const double x = VecDot(v, frame.side);
    const double y = VecDot(v, frame.up);
    const double z = -VecDot(v, frame.direction);
    Set3(v, x, y, z);
}

void RecordToCameraCoords(const CameraRecord_cls& reference, CameraRecord_cls& result, const CameraRecord_cls& record)
{
    // The result is cleared before the others are read, so it must be a different object from both
    // the record and the reference.
    result = CameraRecord_cls();
    Copy3(record.position, result.position);
    Copy3(record.frame.direction, result.frame.direction);
    Copy3(record.frame.up, result.frame.up);
    Copy3(record.frame.side, result.frame.side);
    for (double* v : {result.position, result.frame.direction, result.frame.up, result.frame.side})
        ToCameraCoords(reference.frame, v);
}

void RotateVectorAboutX(double* v, double degrees) { VecRotateAxis(v, degrees, 0); }

void RotateVectorAboutY(double* v, double degrees) { VecRotateAxis(v, degrees, 1); }

void RotateVectorAboutZ(double* v, double degrees) { VecRotateAxis(v, degrees, 2); }

void SetVectorPair(double* pointRecord, double a, double b, double c, double d, double e, double f)
{
    // The target must have room for six doubles.
    Set3(pointRecord, a, b, c);
    Set3(pointRecord + 3, d, e, f);
}

// ---- record

CameraRecord_cls::CameraRecord_cls(double x, double y, double z, double dx, double dy, double dz, double ux, double uy,
                                   double uz, double sx, double sy, double sz)
{
    Set3(position, x, y, z);
    frame.Set(dx, dy, dz, ux, uy, uz, sx, sy, sz);
}

CameraRecord_cls::CameraRecord_cls(const double* position_, const OrientFrame_cls& frame_) : frame(frame_)
{
    Copy3(position_, position);
}

void CameraRecord_cls::CopyPosition(const CameraRecord_cls& other) { Copy3(other.position, position); }

void CameraRecord_cls::ClearPosition() { Set3(position, 0.0, 0.0, 0.0); }

void CameraRecord_cls::CopyPositionTo(double* pointRecord) const
{
    SetVectorPair(pointRecord, position[0], position[1], position[2], 0.0, 0.0, 0.0);
}

void CameraRecord_cls::SetAnchor(const double* point) { Copy3(point, anchor); }

bool CameraRecord_cls::IsSame(const CameraRecord_cls& other) const
{
    return SamePosition(other) && frame.IsSame(other.frame);
}

bool CameraRecord_cls::SamePosition(const CameraRecord_cls& other) const { return Same3(position, other.position); }

double CameraRecord_cls::AnchorDistance() const { return VecDistance(anchor, position); }

double CameraRecord_cls::AnchorDepth() const
{
    const double toAnchor[3] = {anchor[0] - position[0], anchor[1] - position[1], anchor[2] - position[2]};
    // The absolute value treats an anchor behind the eye like one in front. From the origin
    // looking along -z, an anchor at (3,0,-4) has depth 4 but distance 5.
    return std::fabs(VecDot(frame.direction, toAnchor));
}

bool CameraRecord_cls::LookAt(const double* target)
{
    const double toTarget[3] = {target[0] - position[0], target[1] - position[1], target[2] - position[2]};
    // Checked before the direction is written, so a failed aim changes nothing.
    if (IsZero3(toTarget)) return false;
    Copy3(toTarget, frame.direction);
    frame.Orthonormalize();
    return true;
}

void CameraRecord_cls::Orbit(float x0, float y0, float x1, float y1)
{
    // With scale 1 a drag from 0 to 0.5 is cut to 0.2, while one of 0.05 passes unchanged.
    const float a = std::clamp(static_cast<float>((x1 - x0) * moveScale), -kOrbitStepLimit, kOrbitStepLimit);
    const float b = std::clamp(static_cast<float>((y1 - y0) * moveScale), -kOrbitStepLimit, kOrbitStepLimit);

    double v[3] = {position[0] - anchor[0], position[1] - anchor[1], position[2] - anchor[2]};
    const float radius = static_cast<float>(VecLength(v));
    // Horizontal motion near the top or bottom and vertical motion near the
    // sides turn less.
    const float wy = std::max(1.0f - y1 * y1, 0.0f);
    // At x1 = 0.5 the weight is 0.75. The lower bound of 0 keeps a mouse outside the view from
    // reversing the turn.
    const float wx = std::max(1.0f - x1 * x1, 0.0f);

    // Changes go into a copy, so that the loops below read the old axes and the early return
    // leaves the frame alone.
    OrientFrame_cls turned = frame;
    for (int i = 0; i < 3; ++i) {
        const double shift = double{a} * wy * frame.side[i] + double{b} * wx * frame.up[i];
        // The eye moves by -radius * shift while the direction gains shift. If v was -radius *
        // direction, it is now -radius * (direction + shift), so the view still points at the
        // anchor.
        v[i] -= radius * shift;
        turned.direction[i] += shift;
    }
    // Motion near the edges twists the view about its axis.
    const float twist = x1 * b - y1 * a;
    // A vertical step of 0.2 at x1 = 1, y1 = 0 has wx = 0 and twist 0.2: the view rolls by about
    // 11 degrees and the eye stays put.
    for (int i = 0; i < 3; ++i) turned.up[i] += twist * frame.side[i];

    // On the anchor there is nothing to orbit about, and a step that ends
    // there or looks nowhere would keep the view stuck.
    if (radius == 0.0f || IsZero3(v) || IsZero3(turned.direction)) return;
    // The straight step along the tangent lengthens v, by about 2 percent for a shift of 0.2; this
    // brings it back to the old radius.
    VecSetLength(v, radius);
    for (int i = 0; i < 3; ++i) position[i] = anchor[i] + v[i];
    frame = turned;
    frame.Orthonormalize();
}

void CameraRecord_cls::Pan(float x0, float y0, float x1, float y1, int axisMode, const CameraRecord_cls* reference)
{
    const float dx = x1 - x0;
    const float dy = y1 - y0;

    double mask[3] = {1.0, 1.0, 1.0};
    if (axisMode >= 0 && axisMode <= 2) {
        if (reference) {
            const double* axes[3] = {reference->frame.side, reference->frame.up, reference->frame.direction};
            // Without the sign, an axis of (-1,0,0) gives the mask (1,0,0) and does not mirror the
            // drag.
            for (int i = 0; i < 3; ++i) mask[i] = std::fabs(static_cast<float>(axes[axisMode][i]));
        } else {
            for (int i = 0; i < 3; ++i) mask[i] = i == axisMode ? 1.0 : 0.0;
        }
    }
    for (int i = 0; i < 3; ++i) {
        // Subtracted, so the eye moves against the mouse and the scene follows it. The anchor
        // stays behind, which can change the anchor distance.
        position[i] -= frame.side[i] * dx * moveScale * horizontalFactor * mask[i] * axisScale[i];
        position[i] -= frame.up[i] * dy * moveScale * mask[i] * axisScale[i];
    }
}

void CameraRecord_cls::Dolly(float x0, float y0, float x1, float y1)
{
    const float dx = x1 - x0;
    const float dy = y1 - y0;
    double v[3] = {position[0] - anchor[0], position[1] - anchor[1], position[2] - anchor[2]};
    const float radius = static_cast<float>(VecLength(v));
    // From radius 10, dy = 0.5 gives 15, and dy = -1.5 gives -5, on the far side of the anchor.
    const float newRadius = static_cast<float>(radius * (1.0 + dy - 0.2 * dx));
    // A factor of exactly 0 would park the eye on the anchor for good.
    if (radius == 0.0f || newRadius == 0.0f) return;
    VecSetLength(v, newRadius);
    for (int i = 0; i < 3; ++i) position[i] = anchor[i] + v[i];
    frame.Orthonormalize();
}

void CameraRecord_cls::RotateAboutX(double degrees)
{
    // One angle for all four vectors keeps an orthonormal frame orthonormal up to rounding.
    for (double* v : {position, frame.direction, frame.up, frame.side}) RotateVectorAboutX(v, degrees);
}

void CameraRecord_cls::RotateAboutY(double degrees)
{
    for (double* v : {position, frame.direction, frame.up, frame.side}) RotateVectorAboutY(v, degrees);
}

void CameraRecord_cls::RotateAboutZ(double degrees)
{
    for (double* v : {position, frame.direction, frame.up, frame.side}) RotateVectorAboutZ(v, degrees);
}
