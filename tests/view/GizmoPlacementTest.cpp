/*
 * Checks where manipulators are placed, how they are aimed and what state the placement leaves
 * behind. A subclass of the placement class overrides its drawing and hit-collecting hooks, so the
 * tests read recorded calls instead of pixels. One test covers the selected keys of a parameter
 * and needs no window. The other two open a small GL window, because they read back the modelview
 * matrix left at a record and the projection stack after a pick.
 */
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include <GL/gl.h>
#include <gtest/gtest.h>

#include "ViewGLTestKit.h"
#include "core/AnimationContext.h"
#include "core/CameraRecord.h"
#include "core/Parameter.h"
#include "support/TestEnv.h"
#include "view/GizmoPlacement.h"

namespace {

using Vec = std::array<double, 3>;

Vec GizmoVec(const double* v) { return {v[0], v[1], v[2]}; }

// The vector must not have zero length, or the result is NaN. It is used for expected values such
// as {-1, 0, -1}, which becomes about {-0.707, 0, -0.707}.
Vec UnitVec(Vec v)
{
    const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    return {v[0] / length, v[1] / length, v[2] / length};
}

// The tolerance is absolute and applies per component. The default suits double results; values
// read back from GL matrices need a wider one.
void ExpectNearVec(const Vec& actual, const Vec& expected, const std::string& what, double tolerance = 1e-12)
{
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(actual[i], expected[i], tolerance) << what << " component " << i;
}

// Records what the placements ask of the manipulator.
class RecordingGizmo : public GizmoPlacement {
public:
    // The ring count is what the placement asks for to choose the orientation in rotate mode, so
    // the tests vary it.
    explicit RecordingGizmo(int rings) : rings_(rings) {}

    // Position and record are copied at the time of the call, so later changes by the placement do
    // not alter what was recorded. The angles stay a pointer, so a test can check that the
    // caller's own array was passed on. Of the axis scale only its presence is kept.
    struct Call {
        Vec position;
        double size;
        int name;
        bool axisScale;
        CameraRecord_cls record;
        int style;
        const double* angles;
    };

    void SetScale(double x, double y, double z) override { scales.push_back({x, y, z}); }
    int GetRingCount() const override { return rings_; }
    void Draw(const double* position, double size, int name, const double* axisScale, const CameraRecord_cls& record,
              int style, const double* angles) override
    {
        calls.push_back({GizmoVec(position), size, name, axisScale != nullptr, record, style, angles});
    }
    // Notes the matrix mode at the moment hits are collected, which shows whether the projection
    // was already popped. The result {3, 7} is just a recognisable pair that EndPick has to hand
    // back unchanged.
    GizmoPickResult EndPickHits() override
    {
        GLint mode = 0;
        glGetIntegerv(GL_MATRIX_MODE, &mode);
        modeAtHits = mode;
        return {3, 7};
    }

    std::vector<Vec> scales;
    std::vector<Call> calls;
    GLint modeAtHits = 0;

private:
    int rings_;
};

class GizmoPlacementTest : public testing::Test {
protected:
    // The animation context is shared by the whole process, so it is reset before and after a test
    // to keep keys and times from leaking into the next one.
    void SetUp() override { AnimationContext::Get().Reset(); }
    void TearDown() override { AnimationContext::Get().Reset(); }

    // Keys are inserted in time order, so key i is the i-th inserted.
    static void Key(Parameter_cls& parameter, double time, Vec value, bool selected)
    {
        parameter.SetTimeDependentFlag(true);
        parameter.InsertKey(time, value.data(), KeyFrameType::LINEAR, nullptr, nullptr);
        if (selected) parameter.SetKeySelected(parameter.GetKeyCount() - 1, true);
    }
};

TEST_F(GizmoPlacementTest, SelectedKeysEachGetOneManipulatorAimedAtTheTarget)
{
    Parameter_cls position(3, wxT("CamPos"));
    Key(position, 0.0, {1, 0, 0}, true);
    Key(position, 0.5, {5, 5, 5}, false);
    Key(position, 1.0, {0, 4, 0}, true);
    // Target and up have keys at times 0 and 1 but none at 0.5. Key 2 of the position must
    // therefore look them up by its time 1.0; taking them by key index would go past their last
    // key.
    Parameter_cls target(3, wxT("AncPos"));
    Key(target, 0.0, {1, 0, -3}, false);
    Key(target, 1.0, {0, 4, 5}, false);
    Parameter_cls up(3, wxT("CamTop"));
    Key(up, 0.0, {0, 1, 0}, false);
    Key(up, 1.0, {1, 0, 0}, false);
    const double offset[3] = {0, 0, 1};
    const double angles[4] = {10, 20, 30, 40};

    // Mode 0 moves, 1 scales and 2 rotates. The ring count changes the expected frame in rotate
    // mode alone.
    struct Case {
        const char* what;
        int rings;
        int mode;
    };
    for (const Case& c : {Case{"move", 4, 0}, Case{"rotate, one ring", 1, 2}, Case{"rotate, three rings", 3, 2}}) {
        RecordingGizmo gizmo(c.rings);
        EXPECT_TRUE(gizmo.DrawAtSelectedKeys(position, &target, &up, offset, c.mode, angles)) << c.what;
        ASSERT_EQ(gizmo.calls.size(), 2u) << c.what;
        // The scale is set back to 1 once per drawn key, so a scale left by an earlier manipulator
        // cannot carry over.
        EXPECT_EQ(gizmo.scales, (std::vector<Vec>{{1, 1, 1}, {1, 1, 1}})) << c.what;
        // Key 0 at (1, 0, 1) looks at (1, 0, -3) with up y; key 2 at (0, 4, 1)
        // looks at (0, 4, 5) with up x.
        const Vec at[2] = {{1, 0, 1}, {0, 4, 1}};
        // Key 0 plus the offset is (1, 0, 1); the target minus that is (0, 0, -4), or (0, 0, -1)
        // as a unit vector. For key 2 it is (0, 4, 5) - (0, 4, 1) = (0, 0, 4). The offset shifts
        // the key, not the target.
        const Vec direction[2] = {{0, 0, -1}, {0, 0, 1}};
        const Vec upAt[2] = {{0, 1, 0}, {1, 0, 0}};
        for (int k = 0; k < 2; ++k) {
            const RecordingGizmo::Call& call = gizmo.calls[static_cast<size_t>(k)];
            const std::string what = std::string(c.what) + " key " + std::to_string(k);
            ExpectNearVec(call.position, at[k], what + " at the key plus the offset");
            EXPECT_EQ(call.size, 2.0) << what;
            EXPECT_EQ(call.name, 1) << what;
            EXPECT_FALSE(call.axisScale) << what;
            EXPECT_EQ(call.style, c.mode) << what;
            // Compares addresses: the angles are passed through, not copied.
            EXPECT_EQ(call.angles, angles) << what;
            // The place travels in the position argument. If the record carried it too, the
            // manipulator could be shifted twice.
            ExpectNearVec(GizmoVec(call.record.position), {0, 0, 0}, what + " frame record at the origin");
            if (c.mode == 0) {
                EXPECT_TRUE(call.record.frame.IsSame(OrientFrame_cls())) << what << ": world axes";
            } else if (c.rings == 1) {
                ExpectNearVec(GizmoVec(call.record.frame.direction), direction[k], what + " the key's direction");
                ExpectNearVec(GizmoVec(call.record.frame.up), upAt[k], what + " the key's up");
            } else {
                // With three rings, direction and up trade places compared with the one-ring case.
                ExpectNearVec(GizmoVec(call.record.frame.direction), upAt[k], what + " turned: the key's up");
                ExpectNearVec(GizmoVec(call.record.frame.up), direction[k], what + " turned: the key's direction");
            }
        }
    }

    // Without a target the keys look at the origin, without an up parameter z is up.
    RecordingGizmo alone(1);
    EXPECT_TRUE(alone.DrawAtSelectedKeys(position, nullptr, nullptr, offset, 2, angles));
    ASSERT_EQ(alone.calls.size(), 2u);
    // The aim starts from the key plus the offset, (1, 0, 1), and not from the bare key at (1, 0,
    // 0).
    ExpectNearVec(GizmoVec(alone.calls[0].record.frame.direction), UnitVec({-1, 0, -1}), "aimed at the origin");
    // Taking from (0, 0, 1) its part along the direction, (0.5, 0, 0.5), leaves (-0.5, 0, 0.5),
    // which is then scaled to length 1.
    ExpectNearVec(GizmoVec(alone.calls[0].record.frame.up), UnitVec({-1, 0, 1}), "z made perpendicular");

    // Scale mode draws nothing but still answers for the selection.
    RecordingGizmo scaling(4);
    EXPECT_TRUE(scaling.DrawAtSelectedKeys(position, &target, &up, offset, 1, angles));
    EXPECT_TRUE(scaling.calls.empty());

    // Keys 0 and 2 were the selected ones; with both off, the result changes to false.
    position.SetKeySelected(0, false);
    position.SetKeySelected(2, false);
    RecordingGizmo none(4);
    EXPECT_FALSE(none.DrawAtSelectedKeys(position, &target, &up, offset, 0, angles));
    EXPECT_TRUE(none.calls.empty());

    // A key standing on its target cannot aim; its frame (z up along the
    // default direction) is still made whole.
    Parameter_cls onTarget(3, wxT("P"));
    // With the offset, this key lands on (1, 0, -3), exactly the target at time 0, so the aim
    // vector has zero length.
    Key(onTarget, 0.0, {1, 0, -4}, true);
    RecordingGizmo stuck(1);
    EXPECT_TRUE(stuck.DrawAtSelectedKeys(onTarget, &target, nullptr, offset, 2, angles));
    ASSERT_EQ(stuck.calls.size(), 1u);
    // The z up lies along the default direction (0, 0, -1), so nothing perpendicular is left of
    // it, and y takes its place.
    const OrientFrame_cls& whole = stuck.calls[0].record.frame;
    ExpectNearVec(GizmoVec(whole.direction), {0, 0, -1}, "default direction");
    ExpectNearVec(GizmoVec(whole.up), {0, 1, 0}, "an up across it");

    // Parameters that are no points draw nothing.
    Parameter_cls flat(2, wxT("Q"));
    const double two[2] = {1, 2};
    // Leaves a key 0 that can be selected, so the refusal below comes from the two components and
    // not from an empty selection.
    flat.ClearKeys(two);
    flat.SetKeySelected(0, true);
    RecordingGizmo skipped(4);
    EXPECT_FALSE(skipped.DrawAtSelectedKeys(flat, nullptr, nullptr, offset, 0, angles));
    EXPECT_TRUE(skipped.calls.empty());
}

TEST_F(GizmoPlacementTest, DrawAtRecordMovesAimsDrawsAndLeavesTheRecordsFrame)
{
    VX_REQUIRE_GUI();
    // The matrix calls below need a current GL context, so the window stays in scope for the whole
    // test.
    vxtest::GLTestWindow window(16, 16);
    ASSERT_TRUE(window.IsReady());
    const double offset[3] = {0, 1, 0};
    const double target[3] = {3, 1, -4};
    const double angles[4] = {90, 0, 0, 0};

    // The draws field is the number of Draw calls expected. Scale mode and four rings give none,
    // yet the record, the scale and the matrix are still checked for them.
    struct Case {
        const char* what;
        int rings;
        int mode;
        size_t draws;
    };
    const Case cases[] = {{"move", 4, 0, 1}, {"scale", 4, 1, 0}, {"rotate one ring", 1, 2, 1},
                          {"rotate three rings", 3, 2, 1}, {"rotate four rings", 4, 2, 0}};
    for (const Case& c : cases) {
        RecordingGizmo gizmo(c.rings);
        // The arguments are position, direction, up and right. The offset lifts the record to (3,
        // 1, 0), straight in front of the target (3, 1, -4). The scratch frame differs on all
        // axes, so using the wrong record shows.
        CameraRecord_cls record(3, 0, 0, 0, 0, -1, 0, 1, 0, 1, 0, 0);
        CameraRecord_cls scratch(9, 9, 9, 0, 1, 0, 1, 0, 0, 0, 0, -1);
        glMatrixMode(GL_MODELVIEW);
        // Placement works on top of the current matrix, so without this reset the transform of one
        // case would add to the next.
        glLoadIdentity();
        gizmo.DrawAtRecord(record, offset, target, scratch, c.mode, angles);

        ExpectNearVec(GizmoVec(record.position), {3, 1, 0}, std::string(c.what) + ": the caller's record moved");
        ExpectNearVec(GizmoVec(record.frame.direction), {0, 0, -1}, std::string(c.what) + ": aimed at the target");
        EXPECT_EQ(gizmo.scales, (std::vector<Vec>{{1, 1, 1}})) << c.what;
        ASSERT_EQ(gizmo.calls.size(), c.draws) << c.what;
        if (c.draws == 1) {
            const RecordingGizmo::Call& call = gizmo.calls[0];
            ExpectNearVec(call.position, {3, 1, 0}, c.what);
            ExpectNearVec(GizmoVec(call.record.position), {0, 0, 0}, c.what);
            // Move mode draws with the scratch record's axes, one ring with the aimed frame, and
            // three rings with the up vector (0, 1, 0) as direction.
            if (c.mode == 0)
                EXPECT_TRUE(call.record.frame.IsSame(scratch.frame)) << c.what << ": the scratch record's own frame";
            if (c.rings == 1) EXPECT_TRUE(call.record.frame.IsSame(record.frame)) << c.what;
            if (c.rings == 3) ExpectNearVec(GizmoVec(call.record.frame.direction), {0, 1, 0}, c.what);
        }

        // The matrix is left at the record: local -z along the direction, and
        // for one ring turned by the first angle about z. OpenGL keeps
        // matrices in single precision.
        const auto m = viewtest::CurrentMatrix(GL_MODELVIEW_MATRIX);
        // GL stores matrices by column: 12 to 14 are the translation, 0 to 2 local x and 8 to 10
        // local z. The values 3, 1 and 0 are exact in single precision, so they can be compared
        // without a tolerance.
        EXPECT_EQ((Vec{m[12], m[13], m[14]}), (Vec{3, 1, 0})) << c.what;
        const bool turned = c.mode == 2 && c.rings == 1;
        const Vec localX = {m[0], m[1], m[2]};
        // A turn of 90 degrees about z takes local x from (1, 0, 0) to (0, 1, 0).
        ExpectNearVec(localX, turned ? Vec{0, 1, 0} : Vec{1, 0, 0}, std::string(c.what) + " local x", 1e-6);
        ExpectNearVec({m[8], m[9], m[10]}, {0, 0, 1}, std::string(c.what) + " local z against the direction", 1e-6);
    }
    glLoadIdentity();
}

TEST_F(GizmoPlacementTest, EndPickPopsTheSelectionProjection)
{
    VX_REQUIRE_GUI();
    vxtest::GLTestWindow window(16, 16);
    ASSERT_TRUE(window.IsReady());
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Any matrix other than the identity will do: the pushed level is set to the identity below,
    // so a missing pop would fail the comparison at the end.
    glOrtho(-2, 2, -2, 2, -2, 2);
    const auto projection = viewtest::CurrentMatrix(GL_PROJECTION_MATRIX);
    glPushMatrix(); // as the pick's start does
    glLoadIdentity();
    RecordingGizmo gizmo(4);
    // Entered with the projection matrix current and one extra level on its stack. It must collect
    // the hits, pop that level and switch to modelview.
    const GizmoPickResult hits = gizmo.EndPick();
    EXPECT_EQ(hits.kind, 3);
    EXPECT_EQ(hits.index, 7);
    EXPECT_EQ(gizmo.modeAtHits, GL_PROJECTION) << "hits are collected before the pop";
    GLint mode = 0, depth = 0;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    glGetIntegerv(GL_PROJECTION_STACK_DEPTH, &depth);
    EXPECT_EQ(mode, GL_MODELVIEW);
    // A depth of 1 is the bare stack, so exactly the one pushed level was removed.
    EXPECT_EQ(depth, 1);
    EXPECT_EQ(viewtest::CurrentMatrix(GL_PROJECTION_MATRIX), projection);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
}

} // namespace
