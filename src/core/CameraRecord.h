#pragma once
// One viewpoint as a plain value: the eye of every view, a camera path at a
// time, the frame of the data box, the orientation of lights, objects and the
// manipulator.
//
// A record is a position, an orientation frame (direction, up, side) and an
// anchor, the pivot of orbit and dolly and the point the record aims at. The
// anchor's distance also sizes the orthographic projection. Move scale, axis
// scales and horizontal factor only weight the mouse deltas of orbit and pan.
//
// Navigation works on mouse positions normalised to -1..1 across the view:
//  - Orbit is a trackball about the anchor. Each step turns by at most 0.2
//    per axis; horizontal motion near the top or bottom edge and vertical
//    motion near the side edges count less, and motion near an edge twists
//    the view about its axis. The anchor distance is kept.
//  - Dolly scales the anchor distance by 1 + dy - 0.2 dx (the wheel passes
//    only dy); a factor below zero takes the eye through the anchor.
//  - Pan moves the position along the screen axes, optionally constrained to
//    one world axis or to one axis of a reference record (a rotated box).
// An aim, orbit or dolly that would leave no direction, or put the eye on its
// anchor, leaves the record as it was: such a view could never turn again.
//
// Angles are degrees; the conversions take pi as 3.14159, so that records
// and the POV-Ray scenes written from them keep the values the program has
// always produced. Frame rotations turn about the frame's own axes and do not
// re-orthonormalise; callers call Orthonormalize where they need the frame
// orthonormal.
//
// Text form: "Position=x y z" and "Direction=" with the nine numbers of
// direction, up and side, printed as "%g" (six significant digits) in any
// locale. Keys match at the start of a line only; a line with missing,
// malformed or non-finite numbers changes nothing. Anchor and scales are not
// written.
//
// No GL header here: the matrix loading lives in CameraRecordGL.cpp.
#include <istream>
#include <string>
#include <string_view>

// The three unit vectors of a viewpoint. The default frame looks along -z
// with y up and x to the right.
class OrientFrame_cls {
public:
    double direction[3] = {0.0, 0.0, -1.0};
    double up[3] = {0.0, 1.0, 0.0};
    // direction x up after Orthonormalize.
    double side[3] = {1.0, 0.0, 0.0};

    void Set(double dx, double dy, double dz, double ux, double uy, double uz, double sx, double sy, double sz);
    void CopyFrame(const OrientFrame_cls& other) { *this = other; }

    // Unit direction, up made perpendicular to it and unit, side their cross
    // product. An up parallel to the direction, or no direction at all, gives
    // the default frame.
    void Orthonormalize();

    // Exact comparison, member by member.
    bool IsSame(const OrientFrame_cls& other) const;

    // Turns about up (direction towards side), about side (direction towards
    // up) and about direction (up towards side).
    void Yaw(double degrees);
    void Pitch(double degrees);
    void Roll(double degrees);
    // Yaw, then pitch, then roll.
    void RotateYPR(double yaw, double pitch, double roll);
};

class CameraRecord_cls {
public:
    // Origin, default frame.
    CameraRecord_cls() = default;
    // Stored as given: the frame is not normalised.
    CameraRecord_cls(double x, double y, double z, double dx, double dy, double dz, double ux, double uy, double uz,
                     double sx, double sy, double sz);
    CameraRecord_cls(const double* position, const OrientFrame_cls& frame);

    void CopyPosition(const CameraRecord_cls& other);
    void ClearPosition();
    // The position into a point record (two triples); its second triple becomes zero.
    void CopyPositionTo(double* pointRecord) const;
    void SetAnchor(const double* point);
    void SetMoveScale(double scale) { moveScale = scale; }
    void SetHorizontalFactor(double factor) { horizontalFactor = factor; }

    // Position and frame equal member by member, exactly.
    bool IsSame(const CameraRecord_cls& other) const;
    bool SamePosition(const CameraRecord_cls& other) const;

    double AnchorDistance() const;
    // |direction . (anchor - position)|: how deep the anchor lies along the view.
    double AnchorDepth() const;

    // Aims at the target and orthonormalises; false (record unchanged) when
    // the target is the eye point.
    bool LookAt(const double* target);
    bool AimAtAnchor() { return LookAt(anchor); }

    // Mouse positions before and after a move, -1..1 across the view.
    void Orbit(float x0, float y0, float x1, float y1);
    // Axis mode 0 X, 1 Y, 2 Z, 3 and 4 free (other values count as free);
    // with a reference the constrained axes are the reference's side, up
    // and direction instead of the world's.
    void Pan(float x0, float y0, float x1, float y1, int axisMode, const CameraRecord_cls* reference);
    void Dolly(float x0, float y0, float x1, float y1);

    // Position and frame turned about a world axis through the origin; the
    // anchor stays.
    void RotateAboutX(double degrees);
    void RotateAboutY(double degrees);
    void RotateAboutZ(double degrees);

    // Selects the matrix mode and loads the viewing matrix of the record.
    // GUI thread, with a GL context current.
    void LoadViewMatrix(unsigned int matrixMode) const;

    // The Position line and the Direction line.
    std::string ToText() const;
    // Reads a Position line and, only after one, a Direction line; true when
    // both were read. A next line that is no Direction line is left in the
    // stream for the other readers when the stream can seek back.
    bool ReadText(std::istream& stream);

    double position[3] = {0.0, 0.0, 0.0};
    OrientFrame_cls frame;
    double anchor[3] = {0.0, 0.0, 0.0};
    double moveScale = 1.0;
    double axisScale[3] = {1.0, 1.0, 1.0};
    // Multiplies the horizontal pan delta: the views set width / height.
    double horizontalFactor = 1.0;
};

// The two triples of a point record (a position and a second triple).
void SetVectorPair(double* pointRecord, double a, double b, double c, double d, double e, double f);

// v := (v . side, v . up, -(v . direction)): a world vector in the frame's
// axes, without translation.
void ToCameraCoords(const OrientFrame_cls& frame, double* v);

// The record's position and axes expressed in the reference's axes (the
// reference's position is not subtracted); the rest of the result is default.
void RecordToCameraCoords(const CameraRecord_cls& reference, CameraRecord_cls& result, const CameraRecord_cls& record);

// Yaw, pitch, roll from the x, y and z of a vector.
void RotateFrameYPR(OrientFrame_cls& frame, const double* angles);
// Yaw a0, pitch a1, roll a2, yaw a3; the inverse turns back in reverse order.
void RotateFrameZXYZ(OrientFrame_cls& frame, const double* angles, bool inverse);

void RotateVectorAboutX(double* v, double degrees);
void RotateVectorAboutY(double* v, double degrees);
void RotateVectorAboutZ(double* v, double degrees);

// Views 1..6 look along +x, -x, +y, -y (z up), +z, -z (y up); any other view
// number only orthonormalises the frame.
void SetFrameToAxisView(OrientFrame_cls& frame, int view);
// Sign below 1: the default frame; otherwise looking along +z, y up, -x side.
void SetFrameFacingZ(OrientFrame_cls& frame, int sign);
// An up that is not parallel to the direction: the current up, else world y,
// else world x, each without its part along the direction. The direction is
// kept; callers orthonormalise after.
void ChooseUpVector(OrientFrame_cls& frame);

// "Position=x y z\n" and "Direction=" with nine numbers and "\n", as "%g".
std::string FormatPositionLine(const double* position);
std::string FormatDirectionLine(const OrientFrame_cls& frame);
// True when the line starts with the key (leading blanks allowed) followed by
// enough finite numbers; only then is anything written.
bool ParsePositionLine(std::string_view line, double* position);
bool ParseDirectionLine(std::string_view line, OrientFrame_cls& frame);

// A view's projection: perspective with a vertical opening angle, or
// orthographic with the height of half the anchor distance either side.
class ViewProjection_cls {
public:
    ViewProjection_cls(int width = 640, int height = 480, double angle = 45.0, double nearDistance = 0.003,
                       double farDistance = 500.0);
    void SetSize(int width, int height);
    // width / height; a window with no height counts as one pixel high.
    double GetAspect() const;

    // Viewport over the size, projection mode, identity. GL context current.
    void BeginProjection() const;
    // Multiplies the projection of the record onto the current matrix. An
    // orthographic record whose eye is on its anchor has no extent and
    // multiplies nothing.
    void ApplyProjection(const CameraRecord_cls& record) const;

    bool perspective = true;
    double angle;
    double nearDistance;
    double farDistance;
    int width;
    int height;
};
