/*
 * Checks how a gizmo drag, given as a move, a scale, a rotation and a handle number, changes a
 * parameter's numbers. MoveBoxByHandle() works on six bare bounds. ApplyGizmo() picks a rule by
 * the parameter's name and writes the current value only, without keys or undo.
 * ApplyGizmoToSelectedKeys() edits the stored keys instead and can be undone, so those tests
 * compare StateOf() from before and after. The last test reads centres and key colours without
 * dragging.
 */
#include <algorithm>
#include <array>
#include <vector>

#include "AnimationFixture.h"

namespace {

using ParameterManipulate = AnimationTest;

using Box = std::array<double, 6>;
using Vec = std::array<double, 3>;

TEST_F(ParameterManipulate, MoveBoxByHandleMovesOneBoundOrAllAndScalesAboutTheCentre)
{
    // A box is stored as the minimum x, y, z followed by the maximum x, y, z. Handle 1 stands for
    // the whole box; of the single bounds, even handles take a minimum and odd ones a maximum,
    // axis by axis.
    struct Case {
        const char* what;
        Box box;
        Vec move, scale;
        int handle;
        Box expected;
    };
    const Vec still{0, 0, 0}, unit{1, 1, 1};
    // The 9s sit on axes that the handle must ignore. Scaling keeps the centre: 0..2 has centre 1
    // and half-width 1, so a factor of 2 gives -1..3 and a factor of 0.5 gives 0.5..1.5. A side of
    // no width could not grow by multiplication, so it first gets a half-width of 0.001, which the
    // factor 2 turns into -0.002..0.002.
    const Case cases[] = {
        {"handle 3 moves only the maximum x", {0, 0, 0, 1, 1, 1}, {0.5, 9, 9}, unit, 3, {0, 0, 0, 1.5, 1, 1}},
        {"handle 2 moves only the minimum x", {0, 0, 0, 1, 1, 1}, {0.5, 9, 9}, unit, 2, {0.5, 0, 0, 1, 1, 1}},
        {"handle 5 moves only the maximum y", {0, 0, 0, 1, 1, 1}, {9, -0.25, 9}, unit, 5, {0, 0, 0, 1, 0.75, 1}},
        {"handle 6 moves only the minimum z", {0, 0, 0, 1, 1, 1}, {9, 9, 0.5}, unit, 6, {0, 0, 0.5, 1, 1, 1}},
        {"handle 1 moves the whole box", {0, 0, 0, 1, 1, 1}, {1, 2, 3}, unit, 1, {1, 2, 3, 2, 3, 4}},
        {"other handles move nothing", {0, 0, 0, 1, 1, 1}, {1, 2, 3}, unit, 8, {0, 0, 0, 1, 1, 1}},
        {"scaling is about the centre", {0, 0, 0, 2, 2, 2}, still, {2, 1, 0.5}, 1, {-1, 0, 0.5, 3, 2, 1.5}},
        {"a flat box opens before it grows", {0, 0, 0, 1, 1, 0}, still, {1, 1, 2}, 1, {0, 0, -0.002, 1, 1, 0.002}},
        {"a flat box stays flat when shrunk", {0, 0, 0, 1, 1, 0}, still, {1, 1, 0.5}, 1, {0, 0, 0, 1, 1, 0}},
    };
    for (const Case& c : cases) {
        Box box = c.box;
        MoveBoxByHandle(box.data(), c.move.data(), c.scale.data(), c.handle);
        for (int i = 0; i < 6; ++i) EXPECT_NEAR(box[i], c.expected[i], 1e-12) << c.what << " component " << i;
    }
}

TEST_F(ParameterManipulate, ApplyGizmoActsByName)
{
    struct Case {
        const char* name;
        int dimension;
        int handle;
        std::vector<double> start, expected;
    };
    const Vec move{0.5, 0.25, -1};
    const Vec scale{2, 3, 4};
    const double rotation[4] = {10, 20, 30, 40};
    // Rotations take the move and the angles together: the first CamRotYPR component is 1 + 0.5 +
    // 10 = 11.5. The clipping box is moved and then held within 0..1, so its minimum z of 0.2 - 1
    // becomes 0 and its maximum x of 0.8 + 0.5 becomes 1. For DensityCurvePoints the handle picks
    // the point, and handle 3 has none. With a dimension smaller than usual, PovObject changes
    // just the components it has, and BoxSize changes nothing.
    const Case cases[] = {
        {"Light", 4, 1, {1, 1, 1, 7}, {1.5, 1.25, 0, 7}},
        {"CamRotYPR", 3, 1, {1, 1, 1}, {11.5, 21.25, 30}},
        {"BoxRotate", 4, 1, {0, 0, 0, 0}, {10.5, 20.25, 29, 40}},
        {"PovObject", 11, 1, {0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 0.5}, {0.5, 0.25, -1, 2, 3, 4, 10, 20, 30, 40, 0.5}},
        {"PovDiffObject", 10, 1, {0, 0, 0, 1, 1, 1, 0, 0, 0, 0}, {0.5, 0.25, -1, 2, 3, 4, 10, 20, 30, 40}},
        {"BoxSize", 6, 3, {0, 0, 0, 1, 1, 1}, {0, 0, 0, 1.5, 1, 1}},
        {"ClippingBox", 6, 1, {0.2, 0.2, 0.2, 0.8, 0.8, 0.8}, {0.7, 0.45, 0, 1, 1, 0}},
        {"DensityCurvePoints", 6, 1, {0, 0, 0, 1, 1, 1}, {0.5, 0.25, -1, 1, 1, 1}},
        {"DensityCurvePoints", 6, 2, {0, 0, 0, 1, 1, 1}, {0, 0, 0, 1.5, 1.25, 0}},
        {"DensityCurvePoints", 6, 3, {0, 0, 0, 1, 1, 1}, {0, 0, 0, 1, 1, 1}},
        {"BaseAlpha", 1, 1, {4}, {4.5}},
        {"PovObject", 4, 1, {0, 0, 0, 1}, {0.5, 0.25, -1, 2}},
        {"BoxSize", 3, 3, {0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        Parameter_cls p(c.dimension, wxString::FromAscii(c.name));
        std::copy(c.start.begin(), c.start.end(), p.GetValue());
        const Vec unitScale{1, 1, 1};
        // The other names get a scale of 1, so the expected numbers of the box cases show the move
        // alone.
        const bool scales = wxString::FromAscii(c.name).StartsWith(wxT("Pov"));
        p.ApplyGizmo(move.data(), scales ? scale.data() : unitScale.data(), rotation, c.handle);
        const std::vector<double> got(p.GetValue(), p.GetValue() + c.dimension);
        // The vectors are compared exactly, so a new case needs numbers whose floating-point
        // result equals the literal.
        EXPECT_EQ(got, c.expected) << c.name << " handle " << c.handle;
    }
}

TEST_F(ParameterManipulate, DragOnCurrentValueLeavesKeysAndDragOnSelectedKeysLeavesTheRest)
{
    SetFrameCount(10);
    Parameter_cls p(3, wxT("HSpot"));
    p.SetTimeDependentFlag(true);
    const double a[3] = {0, 0, 0};
    const double b[3] = {1, 1, 1};
    p.InsertKey(0.0, a, KeyFrameType::LINEAR, nullptr, nullptr);
    p.InsertKey(0.5, b, KeyFrameType::LINEAR, nullptr, nullptr);
    p.InsertKey(1.0, a, KeyFrameType::LINEAR, nullptr, nullptr);
    const Vec move{1, 2, 3};
    const Vec unit{1, 1, 1};
    const double rotation[4] = {0, 0, 0, 0};

    const KeyState before = StateOf(p);
    // Evaluate() loads the key at 0.5, which is 1, 1, 1, into the current value. The drag then
    // adds 1, 2, 3 to it, and StateOf() does not notice because it leaves the current value out.
    p.Evaluate(0.5);
    p.ApplyGizmo(move.data(), unit.data(), rotation, 1);
    EXPECT_EQ(StateOf(p), before) << "the current value changes, no key";
    EXPECT_EQ(std::vector<double>(p.GetValue(), p.GetValue() + 3), (std::vector<double>{2, 3, 4}));
    EXPECT_EQ(GetCommandHistory().GetLength(), 0);

    p.SetKeySelected(1, true);
    p.SetKeySelected(2, true);
    // The result is false although two keys move, so it must not be read as a success flag.
    EXPECT_FALSE(p.ApplyGizmoToSelectedKeys(move.data(), unit.data(), 1));
    EXPECT_EQ(p.GetKeys()[0].values, (std::vector<double>{0, 0, 0})) << "an unselected key stays";
    EXPECT_EQ(p.GetKeys()[1].values, (std::vector<double>{2, 3, 4}));
    EXPECT_EQ(p.GetKeys()[2].values, (std::vector<double>{1, 2, 3}));
    EXPECT_EQ(p.CountSelectedKeys(), 2) << "the moved keys stay selected";
    GetCommandHistory().Undo();
    EXPECT_EQ(StateOf(p), before);
}

// Each selected key is edited where it stands, also when another key lies
// within half a frame of it.
TEST_F(ParameterManipulate, DragOnSelectedKeysMovesEachSelectedKeyOnce)
{
    struct Case {
        const char* name;
        std::vector<int> selected;
    };
    const Case cases[] = {
        {"the earlier of two keys within half a frame", {1}},
        {"the later of the two", {2}},
        {"both of them", {1, 2}},
    };
    const double starts[3] = {0.0, 1.0, 7.0};
    // With 10 frames, half a frame is 0.05, and the last two keys are only 0.04 apart. Finding a
    // key again by its time could therefore hit its neighbour. The start values 0, 1 and 7 differ
    // so that a mix-up shows.
    const double times[3] = {0.0, 0.5, 0.54};
    const Vec move{1, 0, 0};
    const Vec unit{1, 1, 1};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset() empties the undo history, so each case counts only its own step. It also sets
        // the frame count back to 1, which is why the count is set after it.
        AnimationContext::Get().Reset();
        SetFrameCount(10);
        Parameter_cls p(3, wxT("HSpot"));
        p.SetTimeDependentFlag(true);
        for (int k = 0; k < 3; ++k) {
            const double values[3] = {starts[k], starts[k], starts[k]};
            p.InsertKey(times[k], values, KeyFrameType::LINEAR, nullptr, nullptr);
        }
        for (int k : c.selected) p.SetKeySelected(k, true);
        const KeyState before = StateOf(p);

        p.ApplyGizmoToSelectedKeys(move.data(), unit.data(), 1);
        ASSERT_EQ(p.GetKeyCount(), 3);
        for (int k = 0; k < 3; ++k) {
            const bool moved = std::find(c.selected.begin(), c.selected.end(), k) != c.selected.end();
            EXPECT_EQ(p.GetKeyTime(k), times[k]) << "key " << k;
            // The move has only an x part, so the second and third components must keep their
            // start value even in a moved key.
            EXPECT_EQ(p.GetKeys()[k].values, (std::vector<double>{starts[k] + (moved ? 1 : 0), starts[k], starts[k]}))
                << "key " << k;
        }
        ExpectOneStepBothWays(p, before, StateOf(p));
    }
}

TEST_F(ParameterManipulate, SelectedBoxSizeKeysAreMovedNeverScaled)
{
    SetFrameCount(10);
    Parameter_cls box(6, wxT("BoxSize"));
    box.SetTimeDependentFlag(true);
    const double small[6] = {0, 0, 0, 1, 1, 1};
    const double large[6] = {-1, -1, -1, 2, 2, 2};
    box.InsertKey(0.0, small, KeyFrameType::LINEAR, nullptr, nullptr);
    box.InsertKey(0.5, large, KeyFrameType::LINEAR, nullptr, nullptr);
    box.SetKeySelected(0, true);
    box.SetKeySelected(1, true);
    const KeyState before = StateOf(box);

    const Vec move{0.5, 0, 0};
    // The factor of 3 is there to be ignored by BoxSize keys: 0..1 in x becomes 0.5..1.5 and keeps
    // its width. The clipping box further down uses the same factor and does grow.
    const Vec scale{3, 3, 3};
    box.ApplyGizmoToSelectedKeys(move.data(), scale.data(), 1);
    EXPECT_EQ(box.GetKeys()[0].values, (std::vector<double>{0.5, 0, 0, 1.5, 1, 1}));
    EXPECT_EQ(box.GetKeys()[1].values, (std::vector<double>{-0.5, -1, -1, 2.5, 2, 2}));
    GetCommandHistory().Undo();
    EXPECT_EQ(StateOf(box), before) << "one undo restores both keys";

    Parameter_cls clip(6, wxT("ClippingBox"));
    clip.SetTimeDependentFlag(true);
    const double inner[6] = {0.2, 0.2, 0.2, 0.8, 0.8, 0.8};
    clip.InsertKey(0.0, inner, KeyFrameType::LINEAR, nullptr, nullptr);
    clip.SetKeySelected(0, true);
    clip.ApplyGizmoToSelectedKeys(move.data(), scale.data(), 1);
    // In x, 0.2..0.8 has centre 0.5 and half-width 0.3. Tripled and moved by 0.5 it spans
    // 0.1..1.9, which is cut to 0.1..1. In y and z it spans -0.4..1.4, which is cut to 0..1.
    const double expected[6] = {0.1, 0, 0, 1, 1, 1};
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(clip.GetKeys()[0].values[i], expected[i], 1e-12)
            << "a clipping box is scaled, and kept inside the unit box: component " << i;
}

TEST_F(ParameterManipulate, CentreAndColourQueries)
{
    Parameter_cls box(6, wxT("ClippingBox"));
    const double values[6] = {0.2, 0.4, 0, 0.6, 1, 0.5};
    // With the keys cleared the box is constant, so the time 0.3 has no influence. The centres are
    // (0.2 + 0.6) / 2 = 0.4 and (0.4 + 1) / 2 = 0.7; component 4 is returned as stored, and
    // component 6, past the end, gives 0.
    box.ClearKeys(values);
    EXPECT_DOUBLE_EQ(box.GetCentreComponent(0.3, 0), 0.4);
    EXPECT_DOUBLE_EQ(box.GetCentreComponent(0.3, 1), 0.7);
    EXPECT_DOUBLE_EQ(box.GetCentreComponent(0.3, 4), 1.0) << "no centre beyond the first corner";
    EXPECT_EQ(box.GetCentreComponent(0.3, 6), 0.0);

    Parameter_cls light(4, wxT("Light"));
    light.ClearKeys(values);
    // A light has no opposite corner, so the stored component comes back unchanged.
    EXPECT_DOUBLE_EQ(light.GetCentreComponent(0.0, 1), 0.4);

    // The four reds all differ, so exchanging the two flags would show in the middle cases, 0.4
    // and 0.3.
    struct Case {
        bool active, inside;
        float red;
    };
    for (const Case& c : {Case{true, true, 0.7f}, Case{true, false, 0.4f}, Case{false, true, 0.3f},
                          Case{false, false, 0.2f}})
        EXPECT_FLOAT_EQ(light.KeyColour(c.active, c.inside)[0], c.red) << c.active << c.inside;
}

} // namespace
