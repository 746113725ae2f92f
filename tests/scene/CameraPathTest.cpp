/*
 * Checks a single camera: how keys, anchor, sky point and turns become a position and a frame, how
 * key edits enter the history, and how a section of text is written and read. Evaluation starts
 * from the default camera at (0, 0, 1.5) looking at the origin, which keeps expected vectors easy
 * to work out by hand. Position and top are partner parameters whose keys belong together, so
 * edits and copies are checked on both. The text tests look at the stream afterwards too, because
 * the next reader continues where the camera stopped.
 */
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CameraFixture.h"
#include "core/TextCodec.h"
#include "support/RecordingPresenter.h"

namespace {

// One expected set of axes, with a label that appears in failure messages. In the default frame
// the side is direction x up: (0, 0, -1) x (0, 1, 0) = (1, 0, 0).
struct FrameCase {
    const char* what;
    double direction[3];
    double up[3];
    double side[3];
};

// A tolerance of 0 demands exactly equal numbers; it is used where the frame is a fallback or
// needs no trigonometry.
void ExpectFrame(const OrientFrame_cls& frame, const FrameCase& expected, double tolerance)
{
    ExpectNear3(frame.direction, {expected.direction[0], expected.direction[1], expected.direction[2]}, tolerance,
                expected.what);
    ExpectNear3(frame.up, {expected.up[0], expected.up[1], expected.up[2]}, tolerance, expected.what);
    ExpectNear3(frame.side, {expected.side[0], expected.side[1], expected.side[2]}, tolerance, expected.what);
}

// Returns the next line left in the stream, which shows where a section reader stopped. At the end
// of the stream it returns an empty string.
std::string ReadRest(std::istream& stream)
{
    std::string line;
    std::getline(stream, line);
    StripTrailingCR(line);
    return line;
}

// Reads a section as the project reader offers it: the header line, the rest
// from the stream.
void ReadSection(CameraPath_cls& camera, std::istream& stream)
{
    std::string header;
    std::getline(stream, header);
    StripTrailingCR(header);
    // The header has already been taken from the stream and is handed over as text; the camera
    // reads on from the line after it. With an empty stream the header is empty and no section is
    // opened.
    camera.ReadConfig(stream, DecodeLenient(header));
}

class CameraPathTest : public CameraTest {};

// ---- evaluation

TEST_F(CameraPathTest, NewCameraLooksDownZFromOneAndAHalf)
{
    CameraPathGLGUI_cls camera;
    // The one default key is at time 0, so a time between frames and the last time must give the
    // same view as the start.
    for (double t : {0.0, 0.35, 1.0}) {
        camera.EvaluateAt(t);
        const CameraRecord_cls& record = camera.GetRecord();
        ExpectNear3(record.position, {0, 0, 1.5}, 0, "position");
        ExpectFrame(record.frame, {"default", {0, 0, -1}, {0, 1, 0}, {1, 0, 0}}, 0);
        ExpectNear3(camera.GetAnchorPoint(), {0, 0, 0}, 0, "anchor");
        // Plain settings have no focus: it stays at the eye.
        ExpectNear3(camera.GetFocusPoint(), {0, 0, 1.5}, 0, "focus");
        EXPECT_EQ(camera.GetLastTime(), t);
    }
    EXPECT_EQ(camera.viewAngle.value, 45.0);
    EXPECT_EQ(camera.geometry.value, 0);
    EXPECT_FALSE(camera.useSky.flag);
    EXPECT_TRUE(camera.CamPos.IsTimeDependent());
    EXPECT_TRUE(camera.CamTop.IsTimeDependent());
    EXPECT_EQ(camera.CamPos.GetPartner(), &camera.CamTop);
    // Position, top and anchor carry a nonzero camera flag; the value itself is left open.
    EXPECT_NE(camera.CamPos.GetCameraFlag(), 0);
    EXPECT_NE(camera.CamTop.GetCameraFlag(), 0);
    EXPECT_NE(camera.AncPos.GetCameraFlag(), 0);
    ExpectNear3(camera.CamSky.GetValue(), {0, 0, 100}, 0, "sky");
}

// A degenerate frame falls back to looking down -z with y up, and only then
// do the yaw, pitch and roll turn it: the result is the fallback frame
// turned, whatever the anchor.
TEST_F(CameraPathTest, DegenerateFramesFallBackBeforeTheTurns)
{
    struct Case {
        const char* what;
        bool useSky;
        double top[3];
        double anchor[3];
    };
    // The position is (0, 0, 1.5) in these cases. A sky point at the same place gives a zero up
    // vector, a top of (0, 0, 2) is parallel to the view direction, and an anchor on the position
    // gives a zero direction. None of the three can be made into a frame by normalising.
    const Case cases[] = {
        {"sky point on the position", true, {0, 1, 0}, {3, -2, 0}},
        {"top along the view", false, {0, 0, 2}, {0, 0, -4}},
        {"camera on its anchor", false, {0, 1, 0}, {0, 0, 1.5}},
    };
    for (const Case& c : cases) {
        CameraPathGLGUI_cls camera;
        FakeStereo stereo;
        stereo.focus = 2.0;
        camera.SetStereoGram(&stereo);
        camera.useSky.flag = c.useSky;
        // Set in every case but used only in the first, where the option is on; the others take
        // their up vector from the top keys.
        SetConstant3(camera.CamSky, 0, 0, 1.5);
        SetConstant3(camera.CamTop, c.top[0], c.top[1], c.top[2]);
        SetConstant3(camera.AncPos, c.anchor[0], c.anchor[1], c.anchor[2]);

        camera.EvaluateAt(0.5);
        ExpectFrame(camera.GetRecord().frame, {c.what, {0, 0, -1}, {0, 1, 0}, {1, 0, 0}}, 0);

        SetConstant3(camera.CamRotYPR, 30, -20, 10);
        camera.EvaluateAt(0.5);
        // Turning a default frame by the same call yields the expected axes, so the rounding of
        // the angles is the same on both sides and a tolerance of 1e-15 is enough.
        OrientFrame_cls expected;
        expected.RotateYPR(30, -20, 10);
        ExpectFrame(camera.GetRecord().frame,
                    {c.what,
                     {expected.direction[0], expected.direction[1], expected.direction[2]},
                     {expected.up[0], expected.up[1], expected.up[2]},
                     {expected.side[0], expected.side[1], expected.side[2]}},
                    1e-15);
        // With the camera on its anchor there is no direction to measure the focus along; dividing
        // by that zero length would give NaN.
        EXPECT_TRUE(Finite3(camera.GetFocusPoint())) << c.what;
    }
}

TEST_F(CameraPathTest, CameraOnItsAnchorHasItsFocusAtTheEye)
{
    CameraPathGLGUI_cls camera;
    FakeStereo stereo;
    stereo.focus = 2.0;
    camera.SetStereoGram(&stereo);
    SetConstant3(camera.AncPos, 0, 0, 1.5);
    camera.EvaluateAt(0.0);
    // The stereo settings ask for a distance of 2, but without a direction towards the anchor the
    // focus stays at the eye.
    ExpectNear3(camera.GetFocusPoint(), {0, 0, 1.5}, 0, "focus");
    ExpectNear3(camera.GetRecord().position, {0, 0, 1.5}, 0, "position");
}

TEST_F(CameraPathTest, FocusLiesTheStereoDistanceTowardsTheAnchor)
{
    struct Case {
        const char* what;
        double focus;
        double expectedZ;
        double expectedDistance;
    };
    // The focus lies on the line from (0, 0, 1.5) to the origin: 1.5 - 0.5 = 1.0, and 1.5 - 4.0 =
    // -2.5, so it may pass the anchor. Zero, infinity and NaN count as no focus, which puts the
    // point at the eye and makes the reported distance 0.
    const Case cases[] = {
        {"half a unit", 0.5, 1.0, 0.5},
        {"behind the anchor", 4.0, -2.5, 4.0},
        {"no focus (toe-in 0)", 0.0, 1.5, 0.0},
        {"infinite focus", std::numeric_limits<double>::infinity(), 1.5, 0.0},
        {"not a number", std::numeric_limits<double>::quiet_NaN(), 1.5, 0.0},
    };
    for (const Case& c : cases) {
        CameraPathGLGUI_cls camera;
        FakeStereo stereo;
        stereo.focus = c.focus;
        camera.SetStereoGram(&stereo);
        camera.EvaluateAt(0.2);
        ExpectNear3(camera.GetFocusPoint(), {0, 0, c.expectedZ}, 1e-15, c.what);
        EXPECT_EQ(camera.GetFocusDistance(), c.expectedDistance) << c.what;
    }
}

// Each turn moves one axis onto another (to within the error of the
// program's 3.14159 per 180 degrees).
TEST_F(CameraPathTest, YawPitchAndRollTurnAboutTheFrameAxes)
{
    struct Case {
        double turns[3];
        FrameCase expected;
    };
    // Two axes change in each case and the third stays. A yaw of 90 takes the direction (0, 0, -1)
    // to the old side (1, 0, 0) and the side to the reversed old direction (0, 0, 1); pitch and
    // roll work the same way on their own pairs of axes.
    const Case cases[] = {
        {{90, 0, 0}, {"yaw 90: direction onto the old side", {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}},
        {{0, 90, 0}, {"pitch 90: direction onto the old up", {0, 1, 0}, {0, 0, 1}, {1, 0, 0}}},
        {{0, 0, 90}, {"roll 90: up onto the old side", {0, 0, -1}, {1, 0, 0}, {0, -1, 0}}},
    };
    for (const Case& c : cases) {
        CameraPathGLGUI_cls camera;
        SetConstant3(camera.CamRotYPR, c.turns[0], c.turns[1], c.turns[2]);
        camera.EvaluateAt(0.0);
        // 3.14159 is about 2.7e-6 too small, which is about 1.3e-6 for a quarter turn and so
        // within this tolerance.
        ExpectFrame(camera.GetRecord().frame, c.expected, 1e-5);
        // The turns move the frame only.
        ExpectNear3(camera.GetRecord().position, {0, 0, 1.5}, 0, c.expected.what);
        ExpectNear3(camera.GetAnchorPoint(), {0, 0, 0}, 0, c.expected.what);
    }
}

TEST_F(CameraPathTest, SkyOptionTakesTheUpVectorFromTheSkyPoint)
{
    CameraPathGLGUI_cls camera;
    // Sky minus position is (7, 0, 0), which normalises to an up vector of (1, 0, 0). The side
    // then becomes (0, 0, -1) x (1, 0, 0) = (0, -1, 0).
    SetConstant3(camera.CamSky, 7, 0, 1.5);
    camera.EvaluateAt(0.0);
    // The sky point is already set, yet with the option off the up vector still comes from the top
    // key.
    ExpectNear3(camera.GetRecord().frame.up, {0, 1, 0}, 0, "top while the option is off");
    camera.useSky.flag = true;
    camera.EvaluateAt(0.0);
    ExpectFrame(camera.GetRecord().frame, {"sky to the right", {0, 0, -1}, {1, 0, 0}, {0, -1, 0}}, 0);
}

TEST_F(CameraPathTest, EvaluationFollowsTheKeysAndLeavesThemAsCurrentValues)
{
    CameraPathGLGUI_cls camera;
    PutViewKey(camera, 1.0, {4, 0, 1.5}, {0, 1, 0});
    double expected[3];
    // The expected point is taken from the parameter's own curve, so the test does not depend on
    // the interpolation formula.
    camera.CamPos.EvaluateInto(0.3, expected);
    // Guards the test against passing for nothing: at 0.3 the curve must already have left the
    // first key, whose x is 0.
    ASSERT_GT(expected[0], 0.0);
    camera.EvaluateAt(0.3);
    ExpectNear3(camera.GetRecord().position, {expected[0], expected[1], expected[2]}, 0, "position on the curve");
    // Evaluating the camera also stores the result as the parameter's current value, which edits
    // such as the top from the sky build on.
    ExpectNear3(camera.CamPos.GetValue(), {expected[0], expected[1], expected[2]}, 0, "current value");
}

TEST_F(CameraPathTest, EyeOffsetMovesAlongTheSideOnlyForStereo)
{
    struct Case {
        const char* what;
        int32_t type;
        double eyeOffset;
        double expectedX;
    };
    // The fake settings return the offset for eye -1. Half of it is applied along the side (1, 0,
    // 0): -0.1 moves x to -0.05 and 0.1 moves it to 0.05. Type 0 ignores the offset even though it
    // is not zero.
    const Case cases[] = {
        {"monogram keeps the record", 0, -0.1, 0.0},
        {"LEFT: half the eye distance against the side", 1, -0.1, -0.05},
        {"RIGHT: half the eye distance along the side", 2, 0.1, 0.05},
        {"no parallax", 1, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        CameraPathGLGUI_cls camera;
        FakeStereo stereo;
        stereo.type = c.type;
        stereo.eyeOffset = c.eyeOffset;
        camera.SetStereoGram(&stereo);
        camera.EvaluateAt(0.0);
        // The offset goes into the record that is passed in, here a copy, so the record of the
        // evaluated camera is not the one being shifted.
        CameraRecord_cls record = camera.GetRecord();
        camera.OffsetEye(record);
        ExpectNear3(record.position, {c.expectedX, 0, 1.5}, 1e-15, c.what);
    }
    CameraPathGLGUI_cls camera;
    FakeStereo stereo;
    stereo.toeIn = 3.0;
    stereo.pitch = -12.0;
    camera.SetStereoGram(&stereo);
    EXPECT_EQ(camera.GetToeInAngle(), 3.0);
    EXPECT_EQ(camera.GetStereoPitch(), -12.0);
    camera.geometry.value = CameraPath_cls::FishEye;
    EXPECT_TRUE(camera.IsFishEye());
}

TEST_F(CameraPathTest, SceneCameraRecordStartsAtTheDefaultView)
{
    const CameraRecord_cls& record = SceneCameraRecord();
    // The scene record starts at the origin, unlike a new camera, which stands at (0, 0, 1.5);
    // only their frames agree.
    ExpectNear3(record.position, {0, 0, 0}, 0, "position");
    ExpectFrame(record.frame, {"scene camera", {0, 0, -1}, {0, 1, 0}, {1, 0, 0}}, 0);
}

// ---- copies

TEST_F(CameraPathTest, CopiesKeepTheirOwnPartnersAndNeverReachTheSource)
{
    CameraPathGLGUI_cls source;
    PutViewKey(source, 0.5, {1, 2, 3}, {0, 0, 1});
    source.viewAngle.value = 30;
    // Puts the source's parameters into the global list, so that a copy which adds itself or, when
    // destroyed, removes an entry is noticed.
    AllParameters() = {&source.CamPos, &source.CamTop};
    const KeyState sourcePosition = StateOf(source.CamPos);
    const KeyState sourceTop = StateOf(source.CamTop);

    CameraPathGLGUI_cls assigned;
    assigned.CopyFrom(source);
    {
        // Held by pointer in an inner block so that this copy is destroyed while the source is
        // still there to be examined.
        auto copy = std::make_unique<CameraPathGLGUI_cls>(source);
        // Assignment and copy construction must keep the same rules, so both results go through
        // one loop: equal keys and settings, but partner links to their own top parameter.
        for (CameraPath_cls* camera : {static_cast<CameraPath_cls*>(&assigned), static_cast<CameraPath_cls*>(copy.get())}) {
            EXPECT_EQ(StateOf(camera->CamPos), sourcePosition);
            EXPECT_EQ(StateOf(camera->CamTop), sourceTop);
            EXPECT_EQ(camera->viewAngle.value, 30);
            EXPECT_EQ(camera->CamPos.GetPartner(), &camera->CamTop);
            EXPECT_EQ(camera->CamTop.GetPartnerOf(), &camera->CamPos);
        }
        EXPECT_EQ(source.CamPos.GetPartner(), &source.CamTop);
        EXPECT_EQ(source.CamTop.GetPartnerOf(), &source.CamPos);

        // A key stored on a copy stores its own top key, not the source's.
        CameraRecord_cls view;
        view.position[0] = 9;
        view.frame.up[0] = 1;
        // Both cameras have keys at 0 and 0.5, so a new time makes three top keys on each. If a
        // link still led to the source, the key would turn up there and the copy would keep two.
        copy->SetViewKey(0.8, view);
        assigned.SetViewKey(0.2, view);
        EXPECT_EQ(copy->CamTop.GetKeyCount(), 3);
        EXPECT_EQ(assigned.CamTop.GetKeyCount(), 3);
        EXPECT_EQ(StateOf(source.CamPos), sourcePosition);
        EXPECT_EQ(StateOf(source.CamTop), sourceTop);
    }
    // The copy is gone; the source keeps its links and its place in the list.
    EXPECT_EQ(source.CamPos.GetPartner(), &source.CamTop);
    EXPECT_EQ(source.CamTop.GetPartnerOf(), &source.CamPos);
    // The same pointers in the same order show that neither making nor destroying a copy touched
    // the list.
    EXPECT_EQ(AllParameters(), (std::vector<Parameter_cls*>{&source.CamPos, &source.CamTop}));
    // The source is a local variable, so its addresses must not stay in the global list.
    AllParameters().clear();
}

TEST_F(CameraPathTest, DefaultsMakeANewCameraOfAUsedOne)
{
    CameraPathGLGUI_cls camera;
    PutViewKey(camera, 0.5, {1, 2, 3}, {0, 0, 1});
    camera.CamPos.SetVisible(false);
    // Visibility and time dependence are changed as well as the keys, since a reset that only
    // replaced the keys would leave them behind.
    camera.CamTop.SetTimeDependentFlag(false);
    camera.geometry.value = 3;
    camera.SetDefaults();
    CameraPathGLGUI_cls fresh;
    // Compares with a newly constructed camera instead of fixed values, so the reset has to follow
    // whatever the constructor sets.
    for (auto [used, made] : {std::pair{&camera.CamPos, &fresh.CamPos}, std::pair{&camera.CamTop, &fresh.CamTop}}) {
        EXPECT_EQ(StateOf(*used), StateOf(*made));
        EXPECT_EQ(used->IsVisible(), made->IsVisible());
    }
    EXPECT_EQ(camera.geometry.value, 0);
    // Resetting must not drop the link, or later view keys would no longer keep position and top
    // together.
    EXPECT_EQ(camera.CamPos.GetPartner(), &camera.CamTop);
}

// ---- key edits

// A second key keeps the tangents of the first one a function of the keys
// alone, which is what an undo restores.
TEST_F(CameraPathTest, ViewKeyStoresPositionAndTopAsOneStep)
{
    CameraPathGLGUI_cls camera;
    PutViewKey(camera, 1.0, {0, 0, 3}, {0, 1, 0});
    const KeyState positionBefore = StateOf(camera.CamPos);
    const KeyState topBefore = StateOf(camera.CamTop);
    // The first three numbers are the position and the third triple is the up vector, which
    // becomes the top key (1, 0, 0).
    CameraRecord_cls view(1, 2, 3, 0, 0, -1, 1, 0, 0, 0, -1, 0);
    camera.SetViewKey(0.5, view);
    // Keys are now at 0, 0.5 and 1.0, so the new one has index 1 in both parameters.
    ASSERT_EQ(camera.CamPos.GetKeyCount(), 3);
    ExpectNear3(camera.CamPos.GetKeyValues(1), {1, 2, 3}, 0, "position key");
    ExpectNear3(camera.CamTop.GetKeyValues(1), {1, 0, 0}, 0, "top key");
    EXPECT_EQ(camera.CamTop.GetKeyTime(1), 0.5);
    const KeyState positionAfter = StateOf(camera.CamPos);
    const KeyState topAfter = StateOf(camera.CamTop);

    CommandHistory_cls& history = GetCommandHistory();
    // One Undo takes back the position key and the top key together, and the second Undo finds
    // nothing. As two steps they could be undone halfway, leaving a position without its top.
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(StateOf(camera.CamPos), positionBefore);
    EXPECT_EQ(StateOf(camera.CamTop), topBefore);
    EXPECT_FALSE(history.Undo());
    history.Redo();
    EXPECT_EQ(StateOf(camera.CamPos), positionAfter);
    EXPECT_EQ(StateOf(camera.CamTop), topAfter);

    // The same view again at the same time changes nothing and pushes nothing.
    const int32_t length = HistoryLength();
    camera.SetViewKey(0.5, view);
    EXPECT_EQ(HistoryLength(), length);
    // Less than half a frame step away it is the same key, moved: an edit.
    camera.SetViewKey(0.52, view);
    EXPECT_EQ(camera.CamPos.GetKeyCount(), 3);
    EXPECT_EQ(camera.CamTop.GetKeyTime(1), 0.52);
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(StateOf(camera.CamPos), positionAfter);
    EXPECT_EQ(StateOf(camera.CamTop), topAfter);
}

TEST_F(CameraPathTest, AnchorKeyIsOneStepAndARepeatPushesNothing)
{
    CameraPathGLGUI_cls camera;
    // Without the flag the anchor would not be treated as a value that changes over time, and the
    // test needs a third key between 0 and 1.
    camera.AncPos.SetTimeDependentFlag(true);
    PutKey3(camera.AncPos, 1.0, 0, 0, -1);
    const KeyState before = StateOf(camera.AncPos);
    const double point[3] = {0.5, -1, 2};
    camera.SetAnchorKey(0.3, point);
    ASSERT_EQ(camera.AncPos.GetKeyCount(), 3);
    ExpectNear3(camera.AncPos.GetKeyValues(1), {0.5, -1, 2}, 0, "anchor key");
    ExpectOneStepBothWays(camera.AncPos, before, StateOf(camera.AncPos));
    // Makes sure the anchor key is in place again, so the repeated call below meets an identical
    // key and has nothing to push.
    GetCommandHistory().Redo();
    const int32_t length = HistoryLength();
    camera.SetAnchorKey(0.3, point);
    EXPECT_EQ(HistoryLength(), length);
}

// The time 0 key is the default camera: position (0, 0, 1.5) looking at the
// origin, so the view direction is (0, 0, -1).
TEST_F(CameraPathTest, RollTurnsSelectedTopKeysAboutTheViewAsOneStep)
{
    CameraPathGLGUI_cls camera;
    PutViewKey(camera, 0.5, {0, 0, 1.5}, {0, 1, 0});
    PutViewKey(camera, 1.0, {0, 0, 1.5}, {0, 1, 0});
    // The selection is made on the position keys, although it is the top keys that are turned; the
    // edited top keys are expected to be selected too.
    camera.CamPos.SetKeySelected(0, true);
    camera.CamPos.SetKeySelected(1, true);
    const KeyState before = StateOf(camera.CamTop);

    camera.RollSelectedKeys(90);
    // Plus 90 turns (0, 1, 0) to -x here, while a roll of 90 in CamRotYPR takes the up vector to
    // +x. The two run in opposite senses, so their signs cannot be exchanged.
    ExpectNear3(camera.CamTop.GetKeyValues(0), {-1, 0, 0}, 1e-5, "key 0");
    ExpectNear3(camera.CamTop.GetKeyValues(1), {-1, 0, 0}, 1e-5, "key 1");
    // Key 2 was not selected and is compared with tolerance 0: it must not even pass through the
    // rotation.
    ExpectNear3(camera.CamTop.GetKeyValues(2), {0, 1, 0}, 0, "unselected key 2");
    EXPECT_TRUE(camera.CamTop.GetKey(0)->selected);
    EXPECT_TRUE(camera.CamTop.GetKey(1)->selected);
    EXPECT_FALSE(camera.CamTop.GetKey(2)->selected);
    ExpectOneStepBothWays(camera.CamTop, before, StateOf(camera.CamTop));
}

TEST_F(CameraPathTest, EditsThatChangeNoKeyLeaveTheHistoryAsItWas)
{
    struct Case {
        const char* what;
        void (*edit)(CameraPathGLGUI_cls&);
    };
    const Case cases[] = {
        {"roll of 0", [](CameraPathGLGUI_cls& c) { c.RollSelectedKeys(0); }},
        {"orthogonal top keys", [](CameraPathGLGUI_cls& c) { c.OrthogonalizeTopKeys(); }},
        {"sky keys with the option off", [](CameraPathGLGUI_cls& c) { c.UpdateTopKeysFromSky(); }},
        {"roll of a key on its anchor",
         [](CameraPathGLGUI_cls& c) {
             // Key 0 stands at (0, 0, 1.5), so this anchor leaves it without a view direction to
             // roll about. The other keys are deselected so that nothing else could change.
             SetConstant3(c.AncPos, 0, 0, 1.5);
             c.CamPos.SetKeySelected(1, false);
             c.CamPos.SetKeySelected(2, false);
             c.RollSelectedKeys(45);
         }},
    };
    for (const Case& c : cases) {
        // Starts each case with an empty history, so that lengths and positions do not carry over
        // from the case before.
        AnimationContext::Get().Reset();
        SetFrameCount(10);
        // A redo tail that an empty edit must not drop.
        Parameter_cls other(1, wxT("Other"));
        // Storing a key and undoing it leaves one command that can still be redone. Pushing even
        // an empty edit would drop it or move the position.
        other.SetKeyAt(0.0, std::vector<double>{5}.data());
        GetCommandHistory().Undo();

        CameraPathGLGUI_cls camera;
        PutViewKey(camera, 0.5, {2, 0, 0}, {0, 0, 1});
        // Looking from (0, 3, 0) at the origin, the direction is (0, -1, 0). The top (0.6, 0, 0.8)
        // is orthogonal to it and has length 1, as 0.36 + 0.64 = 1, so orthogonalising must
        // recognise it as unchanged.
        PutViewKey(camera, 1.0, {0, 3, 0}, {0.6, 0, 0.8});
        for (int32_t i = 0; i < 3; ++i) camera.CamPos.SetKeySelected(i, true);
        const KeyState before = StateOf(camera.CamTop);
        const int32_t length = HistoryLength();
        const int32_t position = HistoryPosition();
        c.edit(camera);
        EXPECT_EQ(StateOf(camera.CamTop), before) << c.what;
        // Length and position are both needed: a push that replaced the redo tail would keep the
        // length at 1 and show only in the position.
        EXPECT_EQ(HistoryLength(), length) << c.what;
        EXPECT_EQ(HistoryPosition(), position) << c.what;
        for (int32_t i = 0; i < camera.CamTop.GetKeyCount(); ++i)
            EXPECT_TRUE(Finite3(camera.CamTop.GetKeyValues(i))) << c.what;
    }
}

TEST_F(CameraPathTest, OrthogonalTopKeysLoseTheirPartAlongTheView)
{
    struct Case {
        const char* what;
        double top[3];
        double expected[3];
    };
    const double h = std::sqrt(0.5);
    // From (0, 0, 4) the view direction is -z. Removing the z part turns (0, 2, 2) into (0, 2, 0)
    // and then (0, 1, 0); (2, 2, 0) keeps its direction and is only shortened to length 1. For (0,
    // 0, 3) nothing is left, and the result is y.
    const Case cases[] = {
        {"parallel to the view", {0, 0, 3}, {0, 1, 0}},
        {"tilted towards the view", {0, 2, 2}, {0, 1, 0}},
        {"orthogonal but long", {2, 2, 0}, {h, h, 0}},
    };
    for (const Case& c : cases) {
        CameraPathGLGUI_cls camera;
        // The default key at 0 looks down -z with top (0, 1, 0): already orthogonal.
        PutViewKey(camera, 0.5, {0, 0, 4}, {c.top[0], c.top[1], c.top[2]});
        const KeyState before = StateOf(camera.CamTop);
        camera.OrthogonalizeTopKeys();
        ASSERT_EQ(camera.CamTop.GetKeyCount(), 2) << c.what;
        // The default key already fulfils the condition and is compared exactly; the edit changes
        // the second key alone and still counts as one step.
        ExpectNear3(camera.CamTop.GetKeyValues(0), {0, 1, 0}, 0, c.what);
        ExpectNear3(camera.CamTop.GetKeyValues(1), {c.expected[0], c.expected[1], c.expected[2]}, 1e-15, c.what);
        ExpectOneStepBothWays(camera.CamTop, before, StateOf(camera.CamTop));
    }
}

TEST_F(CameraPathTest, SkyEditsNeedTheOptionAndOnlyTheCurrentTopIsNormalised)
{
    CameraPathGLGUI_cls camera;
    PutViewKey(camera, 0.5, {0, 1, 1.5}, {0, 1, 0});
    camera.CamPos.SetKeySelected(1, true);
    // UpdateTopFromSky works on current values, so position, top and sky are first evaluated at
    // the same time, 0.5.
    camera.CamPos.Evaluate(0.5);
    camera.CamTop.Evaluate(0.5);
    camera.CamSky.Evaluate(0.5);

    const KeyState before = StateOf(camera.CamTop);
    camera.UpdateTopFromSky();
    ExpectNear3(camera.CamTop.GetValue(), {0, 1, 0}, 0, "current top with the option off");

    camera.useSky.flag = true;
    camera.UpdateTopKeysFromSky();
    ExpectNear3(camera.CamTop.GetKeyValues(0), {0, 1, 0}, 0, "unselected key");
    // The sky point (0, 0, 100) minus the position (0, 1, 1.5) gives (0, -1, 98.5), stored at full
    // length. The unselected key 0 keeps its old top.
    ExpectNear3(camera.CamTop.GetKeyValues(1), {0, -1, 98.5}, 1e-12, "sky minus position, not normalised");
    ExpectOneStepBothWays(camera.CamTop, before, StateOf(camera.CamTop));

    const int32_t length = HistoryLength();
    camera.UpdateTopFromSky();
    // The length is about 98.505, so the current top becomes roughly (0, -0.01015, 0.99995).
    const double norm = std::sqrt(1 + 98.5 * 98.5);
    ExpectNear3(camera.CamTop.GetValue(), {0, -1 / norm, 98.5 / norm}, 1e-15, "current top");
    // Changing the current top is no key edit, so it leaves the history alone.
    EXPECT_EQ(HistoryLength(), length);
}

// Should the top vector ever lack keys its position has, the edits skip
// those indices instead of reading past the keys.
TEST_F(CameraPathTest, KeyLoopsSkipIndicesTheTopLacks)
{
    CameraPathGLGUI_cls camera;
    camera.useSky.flag = true;
    PutKey3(camera.CamPos, 0.5, 1, 0, 0);
    PutKey3(camera.CamPos, 1.0, 0, 1, 0);
    for (int32_t i = 0; i < 3; ++i) camera.CamPos.SetKeySelected(i, true);
    // Goes last in the preparation: it replaces the top keys with a single one while the position
    // has three, so indices 1 and 2 exist on one side only.
    SetConstant3(camera.CamTop, 0, 0, 1);
    camera.RollSelectedKeys(30);
    camera.OrthogonalizeTopKeys();
    camera.UpdateTopKeysFromSky();
    // The edits must not invent the missing top keys either; the count stays at 1.
    EXPECT_EQ(camera.CamTop.GetKeyCount(), 1);
    EXPECT_TRUE(Finite3(camera.CamTop.GetKeyValues(0)));
}

// ---- text

TEST_F(CameraPathTest, SectionRoundTripsEveryParameterAndSetting)
{
    CameraPathGLGUI_cls camera;
    PutViewKey(camera, 0.25, {1.25, -2, 3}, {0, 0, 1});
    PutKey3(camera.AncPos, 0.5, 0.5, 0.5, -0.5);
    PutKey3(camera.CamRotYPR, 0.75, 10, 20, 30);
    // The sky needs the flag before its second key, so that the round trip covers a sky that
    // changes over time.
    camera.CamSky.SetTimeDependentFlag(true);
    PutKey3(camera.CamSky, 0.5, 3, 4, 5);
    camera.useSky.flag = true;
    camera.geometry.value = 2;
    camera.viewAngle.value = 32.5;
    const std::string text = EncodeUtf8(camera.WriteConfig());
    // Searching backwards from position 0 can match only at the very start, so this tests that the
    // text begins with the header.
    EXPECT_EQ(text.rfind("--CameraPath\n", 0), 0u);
    EXPECT_LT(text.find("Parameter_CamRotYPR"), text.find("Parameter_CamSky"));
    EXPECT_LT(text.find("Parameter_CamSky"), text.find("CameraUseSky=1\n"));
    EXPECT_NE(text.find("CameraGeometry=2\nCameraVAngle=32.5\n--END\n"), std::string::npos);

    // The extra line behind the section shows whether the reader stops right after the end mark.
    std::istringstream stream(text + "NextLine=1\n");
    CameraPathGLGUI_cls read;
    ReadSection(read, stream);
    for (auto [written, back] :
         {std::pair{&camera.CamPos, &read.CamPos}, std::pair{&camera.CamTop, &read.CamTop},
          std::pair{&camera.AncPos, &read.AncPos}, std::pair{&camera.CamRotYPR, &read.CamRotYPR},
          std::pair{&camera.CamSky, &read.CamSky}})
        EXPECT_EQ(StateOf(*back), StateOf(*written)) << written->GetName();
    EXPECT_TRUE(read.useSky.flag);
    EXPECT_EQ(read.geometry.value, 2);
    EXPECT_EQ(read.viewAngle.value, 32.5);
    EXPECT_EQ(ReadRest(stream), "NextLine=1");
    // Reading replaces keys but must leave the position linked to the top of the camera that was
    // read, not to any other.
    EXPECT_EQ(read.CamPos.GetPartner(), &read.CamTop);

    // The reloaded camera looks the same way.
    camera.EvaluateAt(0.6);
    read.EvaluateAt(0.6);
    EXPECT_TRUE(read.GetRecord().IsSame(camera.GetRecord()));
}

TEST_F(CameraPathTest, SectionWithoutSkyKeepsTheDefaultSky)
{
    CameraPathGLGUI_cls camera;
    // A sky other than the default is written first; if the removal below missed it, the result
    // would be (1, 2, 3) and not (0, 0, 100).
    SetConstant3(camera.CamSky, 1, 2, 3);
    std::string text = EncodeUtf8(camera.WriteConfig());
    const size_t from = text.find("Parameter_CamSky");
    const size_t to = text.find("CameraUseSky=");
    // Cuts from the sky parameter's name up to the next option, leaving the settings after it in
    // place.
    text.erase(from, to - from);
    std::istringstream stream(text);
    CameraPathGLGUI_cls read;
    ReadSection(read, stream);
    ExpectNear3(read.CamSky.GetKeyValues(0), {0, 0, 100}, 0, "sky");
    EXPECT_EQ(read.viewAngle.value, 45.0);
    // The section has to be used up to its last character, although one of its blocks is absent.
    EXPECT_TRUE(stream.peek() == EOF);
}

TEST_F(CameraPathTest, SectionEndsAtItsEndOrAtTheNextSection)
{
    struct Case {
        const char* what;
        const char* ending;
        const char* next; // the line the readers after it see
    };
    // Two marks end a section and are consumed. Any other section header ends it as well but must
    // still be in the stream for its own reader. Blanks and a carriage return around the mark do
    // not hide it.
    const Case cases[] = {
        {"--END is consumed", "--END\n", "Position=1 2 3"},
        {"--AnchorPos is consumed", "--AnchorPos\n", "Position=1 2 3"},
        {"another section is left", "--LightSource\n", "--LightSource"},
        {"blanks and CR LF around the end", "  --END \r\n", "Position=1 2 3"},
    };
    for (const Case& c : cases) {
        CameraPathGLGUI_cls camera;
        camera.viewAngle.value = 20;
        std::string text = EncodeUtf8(camera.WriteConfig());
        // Removes the written end mark so that the ending of the case can take its place directly
        // after the view angle, the last setting of the section.
        text.erase(text.find("--END\n"));
        std::istringstream stream(text + c.ending + "Position=1 2 3\n");
        CameraPathGLGUI_cls read;
        ReadSection(read, stream);
        EXPECT_EQ(read.viewAngle.value, 20) << c.what;
        EXPECT_EQ(ReadRest(stream), c.next) << c.what;
    }
}

TEST_F(CameraPathTest, SectionCutShortOrOutOfRangeStaysUsable)
{
    CameraPathGLGUI_cls camera;
    PutViewKey(camera, 0.5, {1, 2, 3}, {0, 0, 1});
    const std::string whole = EncodeUtf8(camera.WriteConfig());
    // Cut everywhere, also inside a key line.
    for (size_t cut = 0; cut < whole.size(); cut += 7) {
        std::istringstream stream(whole.substr(0, cut));
        CameraPathGLGUI_cls read;
        ReadSection(read, stream);
        // Whatever was read before the cut, evaluation must give finite numbers; missing parts
        // must not leave a parameter without a usable value.
        read.EvaluateAt(0.5);
        EXPECT_TRUE(Finite3(read.GetRecord().position)) << "cut at " << cut;
        EXPECT_TRUE(Finite3(read.GetRecord().frame.up)) << "cut at " << cut;
    }

    struct Case {
        const char* lines;
        int32_t geometry;
        double angle;
    };
    // Geometry 3 is accepted, while 7 and -1 leave the default 0. An angle of nan or inf leaves
    // 45. A blank before a name is allowed, so geometry 1 is read, but XCameraVAngle is a
    // different name and sets nothing.
    const Case cases[] = {
        {"CameraGeometry=3\nCameraVAngle=60\n", 3, 60},
        {"CameraGeometry=7\nCameraVAngle=nan\n", 0, 45},
        {"CameraGeometry=-1\nCameraVAngle=inf\n", 0, 45},
        {" CameraGeometry=1\nXCameraVAngle=10\n", 1, 45},
    };
    for (const Case& c : cases) {
        std::istringstream stream(std::string("--CameraPath\n") + c.lines + "--END\n");
        CameraPathGLGUI_cls read;
        ReadSection(read, stream);
        EXPECT_EQ(read.geometry.value, c.geometry) << c.lines;
        EXPECT_EQ(read.viewAngle.value, c.angle) << c.lines;
    }
}

TEST_F(CameraPathTest, OnlyTheWholeHeaderOpensASection)
{
    // A prefix, a suffix or absent dashes each make it a foreign line.
    for (const char* header : {"x--CameraPath", "--CameraPaths", "CameraPath"}) {
        std::istringstream stream("CameraVAngle=10\n--END\n");
        CameraPathGLGUI_cls camera;
        camera.ReadConfig(stream, wxString::FromUTF8(header));
        EXPECT_EQ(camera.viewAngle.value, 45.0) << header;
        // A refused header must leave the stream untouched, because the line that follows belongs
        // to some other reader.
        EXPECT_EQ(ReadRest(stream), "CameraVAngle=10") << header;
    }
}

} // namespace
