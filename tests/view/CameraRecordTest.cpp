/*
 * Checks the camera record and its orientation frame against values worked out by hand: mouse
 * steps, turns, axis views, repair of bad frames, aiming, comparison and camera coordinates. A
 * typical test walks a table, builds a fresh record or frame for a row, applies one call and
 * compares through the helpers at the top, which take raw double triples as Vec. The tolerance
 * tells what is expected: 0.0 asks for the exact number, 1e-15 to 1e-12 allows rounding, and 5e-7
 * to 2e-5 allows for float mouse positions or a shortened pi.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "core/CameraRecord.h"

namespace {

using Vec = std::array<double, 3>;

Vec V(const double* v) { return {v[0], v[1], v[2]}; }

double Length(const Vec& v) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

Vec Unit(Vec v)
{
    const double length = Length(v);
    return {v[0] / length, v[1] / length, v[2] / length};
}

double Dot(const Vec& a, const Vec& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

void ExpectNear(const Vec& actual, const Vec& expected, double tolerance, const std::string& what)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << what << " component " << i << ": (" << actual[0] << ", "
                                                        << actual[1] << ", " << actual[2] << ")";
}

void ExpectOrthonormal(const OrientFrame_cls& frame, const std::string& what)
{
    const Vec d = V(frame.direction), u = V(frame.up), s = V(frame.side);
    EXPECT_NEAR(Length(d), 1.0, 1e-12) << what;
    EXPECT_NEAR(Length(u), 1.0, 1e-12) << what;
    EXPECT_NEAR(Dot(d, u), 0.0, 1e-12) << what;
    // The cross product fixes the handedness as well: direction (0, 0, -1) and up (0, 1, 0) must
    // give side (1, 0, 0), not its opposite. As direction and up are checked as perpendicular unit
    // vectors, side needs no length check of its own.
    const Vec cross = {d[1] * u[2] - d[2] * u[1], d[2] * u[0] - d[0] * u[2], d[0] * u[1] - d[1] * u[0]};
    ExpectNear(s, cross, 1e-12, what + " side = direction x up");
}

void ExpectFrame(const OrientFrame_cls& frame, const Vec& direction, const Vec& up, const Vec& side,
                 double tolerance, const std::string& what)
{
    ExpectNear(V(frame.direction), direction, tolerance, what + " direction");
    ExpectNear(V(frame.up), up, tolerance, what + " up");
    ExpectNear(V(frame.side), side, tolerance, what + " side");
}

// The eye five units in front of the origin, looking at it.
CameraRecord_cls EyeOnZ(double distance = 5.0)
{
    // Just z is set. The default frame looks along -z and the default anchor is the origin, so the
    // anchor distance equals the argument as long as that is positive.
    CameraRecord_cls record;
    record.position[2] = distance;
    return record;
}

// Angle in radians between two vectors.
double AngleBetween(const Vec& a, const Vec& b) { return std::acos(std::clamp(Dot(Unit(a), Unit(b)), -1.0, 1.0)); }

// ---- orbit

TEST(CameraRecord, OrbitTurnsAboutTheAnchorByAtMostTwoTenthsPerStep)
{
    struct Case {
        const char* what;
        float x0, y0, x1, y1;
        double moveScale;
        Vec position; // expected, from the trackball steps worked by hand
    };
    // A limited step of 0.2 moves the eye sideways by 0.2 x 5 = 1, to (-1, 0, 5) of length
    // sqrt(26); pulled back to radius 5 this is about (-0.98, 0, 4.90).
    const double r = 5.0 / std::sqrt(26.0);
    const Case cases[] = {
        // A move across the whole view counts as 0.2: the eye goes to (-1, 0, 5) scaled back to radius 5.
        {"full width to the right", 0.0f, 0.0f, 1.0f, 0.0f, 1.0, {-r, 0.0, 5.0 * r}},
        {"full height upwards", 0.0f, 0.0f, 0.0f, 1.0f, 1.0, {0.0, -r, 5.0 * r}},
        {"leftwards", 0.0f, 0.0f, -0.7f, 0.0f, 1.0, {r, 0.0, 5.0 * r}},
        // Below the limit the move counts as it is, times the move scale.
        {"small move", 0.0f, 0.0f, 0.1f, 0.0f, 1.0, Vec{-0.5, 0.0, 5.0}},
        {"scaled move", 0.0f, 0.0f, 0.2f, 0.0f, 0.5, Vec{-0.5, 0.0, 5.0}},
    };
    for (const Case& c : cases) {
        CameraRecord_cls record = EyeOnZ();
        record.SetMoveScale(c.moveScale);
        record.Orbit(c.x0, c.y0, c.x1, c.y1);
        Vec want = c.position;
        const double length = Length(want);
        // The first three rows already have length 5 and keep it; (-0.5, 0, 5) has length 5.025
        // and becomes about (-0.498, 0, 4.975).
        for (double& w : want) w *= 5.0 / length; // back to the anchor distance
        ExpectNear(V(record.position), want, 2e-6, c.what);
        EXPECT_NEAR(record.AnchorDistance(), 5.0, 5.0 * 1e-7) << c.what << ": the distance is kept";
        ExpectNear(V(record.frame.direction), Unit({-want[0], -want[1], -want[2]}), 1e-6,
                   std::string(c.what) + ": still looking at the anchor");
        ExpectOrthonormal(record.frame, c.what);
    }

    // Any move beyond the limit turns by exactly the limit.
    CameraRecord_cls far = EyeOnZ(), limit = EyeOnZ();
    // Moves of 0.9 and 0.25 are both cut to 0.2, and on y = 0 neither is weakened or twisted, so
    // the two records must match to the last bit. The angle is atan(0.2), about 0.197 rad and not
    // 0.2, because the step goes straight along the side axis before the eye is pulled back to its
    // radius.
    far.Orbit(-0.4f, 0.0f, 0.5f, 0.0f);
    limit.Orbit(0.25f, 0.0f, 0.5f, 0.0f);
    EXPECT_TRUE(far.IsSame(limit));
    EXPECT_NEAR(AngleBetween(V(far.position), {0, 0, 1}), std::atan(0.2), 1e-6);
}

TEST(CameraRecord, OrbitNearTheEdgesTurnsLessAndTwists)
{
    // Horizontal motion near the top edge: weight 1 - 0.9^2 and a twist of
    // -0.9 x 0.1 that tilts up towards -side.
    CameraRecord_cls record = EyeOnZ();
    record.Orbit(0.0f, 0.9f, 0.1f, 0.9f);
    // About 0.1 x 0.19 = 0.019, against 0.1 for the same move through the middle. The twist of
    // -0.09 shows in up[0], which the bound of -0.05 checks for sign and rough size.
    const double weight = static_cast<double>(0.1f) * (1.0f - 0.9f * 0.9f);
    EXPECT_NEAR(AngleBetween(V(record.position), {0, 0, 1}), std::atan(weight), 1e-6);
    EXPECT_NEAR(record.AnchorDistance(), 5.0, 1e-6);
    EXPECT_LT(record.frame.up[0], -0.05) << "the view rolls";
    ExpectOrthonormal(record.frame, "edge orbit");

    // Vertical motion at the side edge does not turn at all (weight 0), only twists.
    CameraRecord_cls side = EyeOnZ();
    side.Orbit(1.0f, 0.0f, 1.0f, 0.1f);
    ExpectNear(V(side.position), {0, 0, 5}, 1e-12, "no turn at the side edge");
    EXPECT_GT(side.frame.up[0], 0.05) << "twist x1 b = 0.1";

    // The anchor and the scales stay.
    CameraRecord_cls anchored = EyeOnZ();
    const double anchor[3] = {1, 2, 3};
    anchored.SetAnchor(anchor);
    anchored.position[0] = 1;
    anchored.position[1] = 2;
    anchored.Orbit(0.0f, 0.0f, 0.05f, 0.05f);
    ExpectNear(V(anchored.anchor), {1, 2, 3}, 0.0, "anchor");
    EXPECT_NEAR(anchored.AnchorDistance(), 2.0, 1e-6);
}

// ---- dolly

TEST(CameraRecord, DollyScalesTheAnchorDistanceByOnePlusDyMinusAFifthOfDx)
{
    struct Case {
        float x0, y0, x1, y1;
        double factor;
    };
    // The third row traced: dx = 0.2 and dy = -0.3 give 1 - 0.3 - 0.2 x 0.2 = 0.66, so an eye 4
    // away ends 2.64 away. In the last row dx = -1 adds 0.2 and dy takes off 0.25, which makes
    // 0.95.
    const Case cases[] = {
        {0, 0, 0, 0.5f, 1.5},        {0, 0, 0.5f, 0, 0.9},         {0.1f, 0.2f, 0.3f, -0.1f, 1 - 0.3 - 0.04},
        {0, 0, 0, -0.5f, 0.5},       // the wheel: only y1
        {0, 0, 0, -1.5f, -0.5},      // through the anchor
        {0, 0, -1.0f, -0.25f, 0.95}, // leftwards dollies in
    };
    const double anchor[3] = {1.0, -2.0, 0.5};
    const Vec offset = Unit({1.0, 2.0, -2.0});
    for (const Case& c : cases) {
        const std::string what = "factor " + std::to_string(c.factor);
        CameraRecord_cls record;
        record.SetAnchor(anchor);
        for (int i = 0; i < 3; ++i) record.position[i] = anchor[i] + 4.0 * offset[i];
        record.LookAt(anchor);
        // Taken after LookAt, which turns the frame, and before Dolly, which must not. With factor
        // -0.5 the eye ends 2 beyond the anchor, still looking the same way, with the anchor
        // behind it.
        const OrientFrame_cls frame = record.frame;
        record.Dolly(c.x0, c.y0, c.x1, c.y1);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(record.position[i], anchor[i] + 4.0 * c.factor * offset[i], 4e-6) << what << " axis " << i;
        ExpectFrame(record.frame, V(frame.direction), V(frame.up), V(frame.side), 1e-12, what + ": frame kept");
    }
}

TEST(CameraRecord, AimsThatWouldLeaveNoDirectionOrNoDistanceChangeNothing)
{
    struct Case {
        const char* what;
        void (*act)(CameraRecord_cls&);
    };
    // In some rows the eye meets its target or anchor, so there is no direction; in the others the
    // factor is 0 (1 - 1 for the wheel, 1 - 5 / 5 for the drag), which would put the eye on the
    // anchor. Such a call has to be dropped whole, because a later aim or orbit would have no
    // distance to work with.
    const Case cases[] = {
        {"LookAt the eye point", [](CameraRecord_cls& r) { EXPECT_FALSE(r.LookAt(r.position)); }},
        {"AimAtAnchor from the anchor",
         [](CameraRecord_cls& r) {
             r.SetAnchor(r.position);
             EXPECT_FALSE(r.AimAtAnchor());
         }},
        {"wheel turn with factor exactly 0", [](CameraRecord_cls& r) { r.Dolly(0, 0, 0, -1.0f); }},
        {"drag with factor exactly 0", [](CameraRecord_cls& r) { r.Dolly(0, 0, 5.0f, 0.0f); }},
        {"orbit on the anchor",
         [](CameraRecord_cls& r) {
             r.SetAnchor(r.position);
             r.Orbit(0, 0, 0.1f, 0.1f);
         }},
        {"dolly on the anchor",
         [](CameraRecord_cls& r) {
             r.SetAnchor(r.position);
             r.Dolly(0, 0, 0, 0.5f);
         }},
    };
    for (const Case& c : cases) {
        // Position and frame differ from the defaults, so a reset would show as a change too.
        // IsSame leaves the anchor out, so a row may move it onto the eye without failing the
        // comparison.
        CameraRecord_cls record(1, 2, 3, 0.6, 0, -0.8, 0, 1, 0, 0.8, 0, 0.6);
        const CameraRecord_cls before = record;
        c.act(record);
        EXPECT_TRUE(record.IsSame(before)) << c.what;
        EXPECT_TRUE(std::isfinite(record.frame.direction[0])) << c.what;
    }
}

// ---- pan

TEST(CameraRecord, PanMovesAlongTheScreenAxesMaskedByTheAxisMode)
{
    // Looking along +x with z up: side is -y. Move scale 2, horizontal
    // factor 1.5, axis scales (1, 2, 3); the mouse moves by (0.1, 0.2).
    const double sideMove = 0.1f * 2.0 * 1.5 * 2.0; // along -side = +y, times axis scale y
    // This comes to -1.2 and sideMove to 0.6; the horizontal factor enters the sideways part
    // alone. A drag to the right moves the eye to the left, so the scene follows the mouse.
    const double upMove = -0.2f * 2.0 * 3.0;        // along -up = -z, times axis scale z
    struct Case {
        int mode;
        Vec delta;
    };
    // Without a reference, modes 0, 1 and 2 let through world x, y or z. This view has no screen
    // axis along x, so mode 0 leaves the eye where it is.
    const Case withoutReference[] = {
        {0, {0, 0, 0}}, {1, {0, sideMove, 0}}, {2, {0, 0, upMove}}, {3, {0, sideMove, upMove}},
        {4, {0, sideMove, upMove}}, {9, {0, sideMove, upMove}}, // an unknown mode is free
    };
    for (const Case& c : withoutReference) {
        CameraRecord_cls record(1, 1, 1, 1, 0, 0, 0, 0, 1, 0, -1, 0);
        record.SetMoveScale(2.0);
        record.SetHorizontalFactor(1.5);
        record.axisScale[1] = 2.0;
        record.axisScale[2] = 3.0;
        record.Pan(0.0f, 0.0f, 0.1f, 0.2f, c.mode, nullptr);
        ExpectNear(V(record.position), {1 + c.delta[0], 1 + c.delta[1], 1 + c.delta[2]}, 1e-12,
                   "mode " + std::to_string(c.mode));
    }

    // A reference constrains to its own axes by their absolute components,
    // taken in single precision; a default reference equals none.
    CameraRecord_cls reference;
    // Side, up and direction of the reference give the masks of modes 0, 1 and 2, with signs
    // dropped: this up lets through 0.6 of a move along y, so a step of -0.25 becomes about -0.15.
    // The three vectors need not be perpendicular here.
    reference.frame.Set(0, 0, -1, 0, -0.6, 0.8, -1, 0, 0); // up (0, -0.6, 0.8)
    struct RefCase {
        int mode;
        Vec mask;
    };
    const RefCase withReference[] = {
        {0, {1, 0, 0}}, {1, {0, 0.6f, 0.8f}}, {2, {0, 0, 1}}, {3, {1, 1, 1}}, {4, {1, 1, 1}},
    };
    for (const RefCase& c : withReference) {
        CameraRecord_cls record; // default frame: side x, up y
        record.Pan(0.0f, 0.0f, -0.5f, 0.25f, c.mode, &reference);
        ExpectNear(V(record.position), {0.5 * c.mask[0], -0.25 * c.mask[1], 0}, 1e-15,
                   "reference mode " + std::to_string(c.mode));
        CameraRecord_cls plain, withDefault;
        const CameraRecord_cls defaultReference;
        plain.Pan(0, 0, 0.3f, 0.4f, c.mode, nullptr);
        withDefault.Pan(0, 0, 0.3f, 0.4f, c.mode, &defaultReference);
        EXPECT_TRUE(plain.IsSame(withDefault)) << "default reference, mode " << c.mode;
    }

    // Mode 0 without reference moves only x, and never the frame or anchor.
    CameraRecord_cls record = EyeOnZ();
    record.Pan(0, 0, 0.3f, 0.4f, 0, nullptr);
    ExpectNear(V(record.position), {-static_cast<double>(0.3f), 0, 5}, 0.0, "mode 0");
    EXPECT_TRUE(record.frame.IsSame(OrientFrame_cls()));
}

// ---- rotations of a frame

TEST(OrientFrame, YawPitchAndRollTurnAboutTheFramesOwnAxes)
{
    struct Case {
        const char* what;
        void (*turn)(OrientFrame_cls&);
        Vec direction, up, side;
    };
    // A positive yaw turns the direction towards side, a pitch turns it towards up, and a roll
    // turns up towards side. The row 90, 90, 0 shows the order: pitching first would end with
    // direction (1, 0, 0) instead of (0, 1, 0).
    const Case cases[] = {
        {"yaw 90", [](OrientFrame_cls& f) { f.Yaw(90); }, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {"pitch 90", [](OrientFrame_cls& f) { f.Pitch(90); }, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
        {"roll 90", [](OrientFrame_cls& f) { f.Roll(90); }, {0, 0, -1}, {1, 0, 0}, {0, -1, 0}},
        {"yaw -90", [](OrientFrame_cls& f) { f.Yaw(-90); }, {-1, 0, 0}, {0, 1, 0}, {0, 0, -1}},
        // Yaw first, then pitch about the new side, then roll.
        {"ypr 90 90 0", [](OrientFrame_cls& f) { f.RotateYPR(90, 90, 0); }, {0, 1, 0}, {-1, 0, 0}, {0, 0, 1}},
        {"ypr from a vector",
         [](OrientFrame_cls& f) {
             const double angles[3] = {90, 90, 0};
             RotateFrameYPR(f, angles);
         },
         {0, 1, 0},
         {-1, 0, 0},
         {0, 0, 1}},
        {"ypr 0 0 90", [](OrientFrame_cls& f) { f.RotateYPR(0, 0, 90); }, {0, 0, -1}, {1, 0, 0}, {0, -1, 0}},
    };
    for (const Case& c : cases) {
        OrientFrame_cls frame;
        c.turn(frame);
        ExpectFrame(frame, c.direction, c.up, c.side, 1e-5, c.what);
    }

    // Degrees become radians with pi taken as 3.14159.
    OrientFrame_cls half;
    // The short pi misses by about 2.65e-6, and half a turn leaves that much in x. This is why
    // right-angle turns in these tests are compared to 1e-5 or 2e-5.
    half.Yaw(180);
    EXPECT_NEAR(half.direction[0], std::sin(3.14159), 1e-12);
    EXPECT_GT(half.direction[0], 1e-6) << "not the exact pi";
}

TEST(OrientFrame, ZxyzRotationAndItsInverseGiveTheFrameBack)
{
    const double angleSets[][4] = {{30, 0, 0, 0}, {0, 45, 0, 0}, {10, 20, 30, 40}, {-75, 160, -5, 300}, {90, 90, 90, 90}};
    for (const auto& angles : angleSets) {
        const std::string what = std::to_string(angles[0]) + "," + std::to_string(angles[1]) + "," +
                                 std::to_string(angles[2]) + "," + std::to_string(angles[3]);
        OrientFrame_cls start;
        SetFrameToAxisView(start, 2); // scene objects start from axis view 2
        OrientFrame_cls frame = start;
        RotateFrameZXYZ(frame, angles, false);

        OrientFrame_cls byHand = start;
        byHand.Yaw(angles[0]);
        byHand.Pitch(angles[1]);
        byHand.Roll(angles[2]);
        byHand.Yaw(angles[3]);
        EXPECT_TRUE(frame.IsSame(byHand)) << what << ": yaw, pitch, roll, yaw";

        // Turns the same frame back, which takes the four turns undone from last to first. The
        // short pi cancels, as both ways use the same angles, but sines and cosines round, so the
        // result is compared to 1e-12 and not with IsSame.
        RotateFrameZXYZ(frame, angles, true);
        ExpectFrame(frame, V(start.direction), V(start.up), V(start.side), 1e-12, what + " inverse");
    }
}

TEST(CameraRecord, WorldAxisRotationsTurnPositionAndFrameButNotTheAnchor)
{
    struct Case {
        const char* what;
        void (CameraRecord_cls::*rotate)(double);
        Vec position;
        Vec direction;
    };
    // The record at (1, 2, 3) looks along -z; each turn is 90 degrees.
    const Case cases[] = {
        {"about X", &CameraRecord_cls::RotateAboutX, {1, -3, 2}, {0, 1, 0}},
        {"about Y", &CameraRecord_cls::RotateAboutY, {3, 2, -1}, {-1, 0, 0}},
        {"about Z", &CameraRecord_cls::RotateAboutZ, {-2, 1, 3}, {0, 0, -1}},
    };
    for (const Case& c : cases) {
        // The turns are right-handed, about world axes through the origin and not through the
        // anchor: about X, (x, y, z) goes to (x, -z, y), so (1, 2, 3) becomes (1, -3, 2). As the
        // anchor stays behind, the anchor distance can change.
        CameraRecord_cls record(1, 2, 3, 0, 0, -1, 0, 1, 0, 1, 0, 0);
        const double anchor[3] = {4, 5, 6};
        record.SetAnchor(anchor);
        (record.*c.rotate)(90);
        ExpectNear(V(record.position), c.position, 2e-5, c.what);
        ExpectNear(V(record.frame.direction), c.direction, 2e-5, c.what);
        ExpectOrthonormal(record.frame, c.what);
        ExpectNear(V(record.anchor), {4, 5, 6}, 0.0, c.what);
    }
    double v[3] = {1, 0, 0};
    RotateVectorAboutZ(v, 90);
    EXPECT_NEAR(v[0], std::cos(3.14159 / 2), 1e-15);
}

// ---- axis views, facing and up vectors

TEST(OrientFrame, AxisViewsLookAlongTheWorldAxes)
{
    struct Case {
        int view;
        Vec direction, up, side;
    };
    // Odd numbers look along the positive axis, even ones along the negative. Up is z except in
    // views 5 and 6, which look along z and take y.
    const Case cases[] = {
        {1, {1, 0, 0}, {0, 0, 1}, {0, -1, 0}}, {2, {-1, 0, 0}, {0, 0, 1}, {0, 1, 0}},
        {3, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}},  {4, {0, -1, 0}, {0, 0, 1}, {-1, 0, 0}},
        {5, {0, 0, 1}, {0, 1, 0}, {-1, 0, 0}}, {6, {0, 0, -1}, {0, 1, 0}, {1, 0, 0}},
    };
    for (const Case& c : cases) {
        OrientFrame_cls frame;
        frame.Set(0.3, 0.4, 0.5, 1, 1, 1, 9, 9, 9);
        SetFrameToAxisView(frame, c.view);
        ExpectFrame(frame, c.direction, c.up, c.side, 0.0, "view " + std::to_string(c.view));
    }

    // Any other view number only orthonormalises.
    for (const int view : {0, 7, -1}) {
        OrientFrame_cls frame;
        // Direction (0, 3, 0) shortens to (0, 1, 0); up (0, 1, 1) loses its part along it and
        // becomes (0, 0, 1); side is computed anew from the two, so the zeros passed for it do not
        // matter.
        frame.Set(0, 3, 0, 0, 1, 1, 0, 0, 0);
        SetFrameToAxisView(frame, view);
        ExpectFrame(frame, {0, 1, 0}, {0, 0, 1}, {1, 0, 0}, 1e-15, "view " + std::to_string(view));
    }

    OrientFrame_cls facing;
    SetFrameFacingZ(facing, 1);
    ExpectFrame(facing, {0, 0, 1}, {0, 1, 0}, {-1, 0, 0}, 0.0, "facing +z");
    SetFrameFacingZ(facing, -1);
    ExpectFrame(facing, {0, 0, -1}, {0, 1, 0}, {1, 0, 0}, 0.0, "facing -z");
    SetFrameFacingZ(facing, 0);
    ExpectFrame(facing, {0, 0, -1}, {0, 1, 0}, {1, 0, 0}, 0.0, "sign 0 faces -z");
}

TEST(OrientFrame, ChooseUpVectorKeepsEveryDirection)
{
    const Vec directions[] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1},
                              {0, 7, 0}, {5, 0, 0}, {0.3, -0.2, 4}};
    for (const Vec& direction : directions) {
        const std::string what =
            "(" + std::to_string(direction[0]) + "," + std::to_string(direction[1]) + "," + std::to_string(direction[2]) + ")";
        OrientFrame_cls frame;
        std::copy(direction.begin(), direction.end(), frame.direction);
        // Forces the fallback, as nothing of such an up is left once it is made perpendicular.
        // ChooseUpVector must keep the direction's length too, 7 for (0, 7, 0); Orthonormalize
        // then brings it to 1.
        std::copy(direction.begin(), direction.end(), frame.up); // up along the direction
        ChooseUpVector(frame);
        ExpectNear(V(frame.direction), direction, 0.0, what + ": direction untouched");
        EXPECT_NEAR(Dot(Unit(direction), Unit(V(frame.up))), 0.0, 1e-12) << what;
        frame.Orthonormalize();
        ExpectNear(V(frame.direction), Unit(direction), 1e-15, what + ": kept after orthonormalising");
        ExpectOrthonormal(frame, what);
    }

    // A usable up is kept (made perpendicular); y is the first fallback.
    OrientFrame_cls frame;
    frame.Set(1, 0, 0, 1, 0, 1, 0, 0, 0);
    ChooseUpVector(frame);
    ExpectNear(V(frame.up), {0, 0, 1}, 1e-15, "own up");
    frame.Set(0, 0, 1, 0, 0, -2, 0, 0, 0);
    ChooseUpVector(frame);
    ExpectNear(V(frame.up), {0, 1, 0}, 0.0, "world y");
    frame.Set(0, 1, 0, 0, 1, 0, 0, 0, 0);
    ChooseUpVector(frame);
    ExpectNear(V(frame.up), {1, 0, 0}, 0.0, "world x");
}

TEST(OrientFrame, OrthonormalizeRepairsDegenerateFrames)
{
    OrientFrame_cls defaults;
    const OrientFrame_cls original = defaults;
    defaults.Orthonormalize();
    EXPECT_TRUE(defaults.IsSame(original)) << "the default frame is its own orthonormal form";

    struct Case {
        const char* what;
        double values[9];
        Vec direction, up;
    };
    // In the first row up lies along the direction, and Orthonormalize answers with the default
    // frame, facing -z although the direction was +z. A caller that must keep its direction has to
    // run ChooseUpVector first.
    const Case cases[] = {
        {"up along the direction", {0, 0, 2, 0, 0, -3, 0, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {"no direction", {0, 0, 0, 0, 1, 0, 1, 0, 0}, {0, 0, -1}, {0, 1, 0}},
        {"skewed up", {2, 0, 0, 1, 1, 0, 0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        OrientFrame_cls frame;
        const double* v = c.values;
        frame.Set(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8]);
        frame.Orthonormalize();
        ExpectNear(V(frame.direction), c.direction, 1e-15, c.what);
        ExpectNear(V(frame.up), c.up, 1e-15, c.what);
        ExpectOrthonormal(frame, c.what);
    }
}

// ---- aiming and queries

TEST(CameraRecord, LookAtAimsAndFallsBackWhenTheTargetIsStraightUp)
{
    CameraRecord_cls record(1, 1, 1, 0, 0, -1, 0, 1, 0, 1, 0, 0);
    const double target[3] = {4, 5, 1};
    EXPECT_TRUE(record.LookAt(target));
    ExpectNear(V(record.frame.direction), {0.6, 0.8, 0}, 1e-15, "aimed");
    ExpectOrthonormal(record.frame, "aimed");

    for (const double height : {0.5, 3.0, 1000.0}) {
        CameraRecord_cls eye;
        // The eye sits at the origin with up along y, so aim and up coincide and the default frame
        // comes back. LookAt still answers true, so a true result does not prove that the eye
        // faces the target.
        const double above[3] = {0, height, 0};
        EXPECT_TRUE(eye.LookAt(above));
        ExpectFrame(eye.frame, {0, 0, -1}, {0, 1, 0}, {1, 0, 0}, 0.0, "straight up " + std::to_string(height));
    }

    CameraRecord_cls anchored = EyeOnZ(2);
    const double anchor[3] = {0, 2, 0};
    anchored.SetAnchor(anchor);
    EXPECT_DOUBLE_EQ(anchored.AnchorDistance(), std::sqrt(8.0));
    EXPECT_DOUBLE_EQ(anchored.AnchorDepth(), 2.0) << "|(0, 0, -1) . (0, 2, -2)|";
    EXPECT_TRUE(anchored.AimAtAnchor());
    ExpectNear(V(anchored.frame.direction), Unit({0, 2, -2}), 1e-15, "aim at anchor");
    // Once aimed, the way to the anchor lies wholly along the direction, so the depth grows from 2
    // to the full distance, sqrt(8).
    EXPECT_NEAR(anchored.AnchorDepth(), anchored.AnchorDistance(), 1e-15);
}

TEST(CameraRecord, SameComparesPositionAndFrameExactly)
{
    CameraRecord_cls a(1, 0, 0, 0, 0, -1, 0, 1, 0, 1, 0, 0);
    CameraRecord_cls b = a;
    EXPECT_TRUE(a.IsSame(b));
    b.anchor[0] = 9;
    b.moveScale = 3;
    EXPECT_TRUE(a.IsSame(b)) << "anchor and scales are not compared";
    // 1e-15 is a few units in the last place at 1.0, so the two doubles do differ; a comparison
    // with a tolerance would call them the same.
    b.position[0] = 1.0 + 1e-15;
    EXPECT_FALSE(a.IsSame(b));
    EXPECT_FALSE(a.SamePosition(b));
    b = a;
    b.frame.side[2] = 1e-15;
    EXPECT_FALSE(a.IsSame(b));
    EXPECT_TRUE(a.SamePosition(b));

    CameraRecord_cls copy;
    copy = b;
    EXPECT_TRUE(copy.IsSame(b));
    EXPECT_EQ(copy.anchor[0], b.anchor[0]);

    // The sevens show that six numbers are written, the position and three zeros behind it, so the
    // array must have room for six.
    double pointRecord[6] = {7, 7, 7, 7, 7, 7};
    a.CopyPositionTo(pointRecord);
    EXPECT_EQ((std::array<double, 6>{pointRecord[0], pointRecord[1], pointRecord[2], pointRecord[3], pointRecord[4],
                                     pointRecord[5]}),
              (std::array<double, 6>{1, 0, 0, 0, 0, 0}));
}

TEST(CameraRecord, CameraCoordinatesExpressVectorsInTheReferenceAxes)
{
    CameraRecord_cls reference;
    SetFrameToAxisView(reference.frame, 1); // side (0, -1, 0), up (0, 0, 1), direction (1, 0, 0)
    reference.position[0] = 100;             // not subtracted

    double v[3] = {1, 2, 3};
    ToCameraCoords(reference.frame, v);
    // The new components are the products with side, up and minus direction: -2, 3 and -1. The
    // direction counts negative, as for a camera that looks along its own -z.
    ExpectNear(V(v), {-2, 3, -1}, 1e-15, "vector");

    CameraRecord_cls record(1, 2, 3, 0, 0, -1, 0, 1, 0, 1, 0, 0);
    const double anchor[3] = {5, 5, 5};
    record.SetAnchor(anchor);
    record.SetMoveScale(4);
    CameraRecord_cls result;
    result.SetMoveScale(7);
    // The result is filled anew: its own move scale of 7 and the record's 4 both give way to 1,
    // and the record's anchor is not carried over. The position turns like a plain vector, so (1,
    // 2, 3) gives the same (-2, 3, -1) as above.
    RecordToCameraCoords(reference, result, record);
    ExpectNear(V(result.position), {-2, 3, -1}, 1e-15, "position");
    ExpectNear(V(result.frame.direction), {0, -1, 0}, 1e-15, "direction");
    ExpectNear(V(result.frame.up), {-1, 0, 0}, 1e-15, "up");
    ExpectNear(V(result.frame.side), {0, 0, -1}, 1e-15, "side");
    ExpectNear(V(result.anchor), {0, 0, 0}, 0.0, "anchor back to default");
    EXPECT_EQ(result.moveScale, 1.0);
}

} // namespace
