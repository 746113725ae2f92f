// How a camera is drawn into a view: read back from a real GL context as
// selection hits and feedback primitives, with the camera's own glyphs and
// a recording manipulator.
#include <algorithm>
#include <array>
#include <utility>
#include <vector>

#include <GL/gl.h>
#include <gtest/gtest.h>

#include "CameraFixture.h"
#include "core/CameraRecord.h"
#include "scene/CameraPathCtrl.h"
#include "scene/PathDrawParams.h"
#include "support/GLTestWindow.h"
#include "support/TestEnv.h"
#include "view/GLGlyphs.h"
#include "view/GizmoPlacement.h"

namespace {

using NameStack = std::vector<GLuint>;

// Where the manipulator was drawn; it draws nothing itself.
class RecordingGizmo : public GizmoPlacement {
public:
    // The scale is dropped, as the tests look at place and style alone.
    void SetScale(double, double, double) override {}
    int GetRingCount() const override { return 1; }
    void Draw(const double* position, double, int, const double*, const CameraRecord_cls&, int style,
              const double*) override
    {
        // Copied by value, so the recorded place does not depend on the caller's array after the
        // call returns.
        places.push_back({position[0], position[1], position[2]});
        styles.push_back(style);
    }
    GizmoPickResult EndPickHits() override { return {}; }

    // Both lists grow by one entry per Draw call, so the same index in each describes the same
    // call.
    std::vector<std::array<double, 3>> places;
    std::vector<int> styles;
};

// The name stacks of every hit of a selection pass over the whole scene.
std::vector<NameStack> SelectionHits(const std::function<void()>& draw)
{
    // The buffer has to be handed to GL before selection mode is entered. GL writes into it until
    // the mode is left, so it must outlive the draw call.
    std::vector<GLuint> buffer(4096);
    glSelectBuffer(static_cast<GLsizei>(buffer.size()), buffer.data());
    glRenderMode(GL_SELECT);
    // GL ignores name stack calls outside selection mode, so this has to follow the switch to
    // GL_SELECT.
    glInitNames();
    draw();
    // Leaving selection mode returns the number of hits, or a negative number if the buffer
    // overflowed. In that case the loop below does not run and the result is empty, as if nothing
    // had been hit.
    const GLint hits = glRenderMode(GL_RENDER);
    std::vector<NameStack> stacks;
    size_t at = 0;
    for (GLint h = 0; h < hits; ++h) {
        // A hit record is the number of names, the smallest and largest depth, then the names from
        // the bottom of the stack up. For the stack {2, 0} that is 2, zmin, zmax, 2, 0: the names
        // start at offset 3 and the next record at offset 5.
        const GLuint depth = buffer[at];
        stacks.emplace_back(buffer.begin() + static_cast<std::ptrdiff_t>(at + 3),
                            buffer.begin() + static_cast<std::ptrdiff_t>(at + 3 + depth));
        at += 3 + depth;
    }
    return stacks;
}

int CountStack(const std::vector<NameStack>& stacks, const NameStack& wanted)
{
    // Whole stacks are compared: {2, 0} matches neither {2} nor {2, 0, 1}.
    return static_cast<int>(std::count(stacks.begin(), stacks.end(), wanted));
}

bool SameColour(const std::array<float, 4>& seen, const float* wanted)
{
    // Alpha is compared as well, so a half transparent line is not taken for an opaque one of the
    // same colour.
    for (int i = 0; i < 4; ++i)
        if (std::abs(seen[static_cast<size_t>(i)] - wanted[i]) > 1e-3f) return false;
    return true;
}

// Primitives of the kind whose first vertex has the colour.
int CountColoured(const std::vector<vxtest::FeedbackPrimitive>& primitives, GLenum kind, const float* colour)
{
    // The test for an empty vertex list comes before the colour test, which reads the first
    // vertex.
    int n = 0;
    for (const vxtest::FeedbackPrimitive& p : primitives)
        n += p.kind == kind && !p.vertices.empty() && SameColour(p.vertices[0].colour, colour) ? 1 : 0;
    return n;
}

// Gives each test its own GL window, a fixed orthographic view and a camera with two position
// keys. The draw parameters are shared beyond the fixture, so TearDown puts them back; a test may
// change them freely.
class CameraDrawingTest : public CameraTest {
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        VX_REQUIRE_GUI();
        window = std::make_unique<vxtest::GLTestWindow>(64, 64);
        // A fatal failure here keeps the test body from running without a context; TearDown still
        // runs.
        ASSERT_TRUE(window->IsReady());
        // Everything of the scene within the view, so nothing is clipped.
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-20, 20, -20, 20, -100, 100);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        // The second and third arguments are the start and end of the work area, here the whole
        // scene, so both keys lie inside it.
        SetPathDrawParams(11, 0.0, 1.0, 0.1f, 1);
        // Two keys, at 0 and 0.5, both looking at the origin.
        PutViewKey(camera, 0.5, {3, 0, 2}, {0, 1, 0});
        // Selected keys draw the manipulator to themselves, so the tests start without key 0
        // selected and select what they need.
        camera.CamPos.SetKeySelected(0, false);
        // Midway between the two key times, so the evaluated camera is drawn as a third glyph
        // beside those of the keys.
        camera.EvaluateAt(0.25);
    }
    void TearDown() override
    {
        window.reset();
        SetPathDrawParams(1, 0.0, 1.0, 0.01f, 1);
        CameraTest::TearDown();
    }

    std::unique_ptr<vxtest::GLTestWindow> window;
    // Constructed with the fixture, before SetUp has made the GL window.
    CameraPathGLGUI_cls camera;
};

// Feedback primitives carry no selection names, so the tests recognise anchor lines and the yellow
// glyph by these colours.
const float kAnchorLine[4] = {0.1f, 0.5f, 0.1f, 0.5f};
const float kYellowMarker[4] = {1.0f, 1.0f, 0.0f, 1.0f};

TEST_F(CameraDrawingTest, TheCameraAndItsAnchorAreNamedAndHiddenPartsDrawNothing)
{
    struct Case {
        const char* what;
        bool position, anchor;
        int cameraHits, anchorHits;
    };
    const Case cases[] = {
        {"both shown", true, true, 1, 1},
        {"position hidden: the anchor stays", false, true, 0, 1},
        {"anchor hidden", true, false, 1, 0},
    };
    // Visibility is read when the lambda runs, so one lambda serves all cases. The reference
    // capture below is taken before any part is hidden.
    const auto draw = [this] { camera.DrawPath(false, false); };
    const std::vector<vxtest::FeedbackPrimitive> all = vxtest::CaptureFeedback(draw);
    for (const Case& c : cases) {
        camera.CamPos.SetVisible(c.position);
        camera.AncPos.SetVisible(c.anchor);
        const std::vector<NameStack> hits = SelectionHits(draw);
        EXPECT_EQ(CountStack(hits, {2, 0}), c.cameraHits) << c.what;
        EXPECT_EQ(CountStack(hits, {3, 0}), c.anchorHits) << c.what;
        // Parts drawn while the name stack is empty still give hits, with no names in them. Those
        // are left out; the rest must add up to the expected camera and anchor hits.
        const auto named = std::count_if(hits.begin(), hits.end(), [](const NameStack& s) { return !s.empty(); });
        EXPECT_EQ(named, c.cameraHits + c.anchorHits) << c.what << ": no other names";
        const std::vector<vxtest::FeedbackPrimitive> drawn = vxtest::CaptureFeedback(draw);
        // The anchor lines go with the anchor; keys and position curve with the position.
        EXPECT_EQ(CountColoured(drawn, GL_LINE_TOKEN, kAnchorLine), c.position && c.anchor ? 2 : 0) << c.what;
        if (!c.position) EXPECT_LT(drawn.size(), all.size() / 2) << c.what;
    }
    camera.CamPos.SetVisible(false);
    camera.AncPos.SetVisible(false);
    EXPECT_TRUE(vxtest::CaptureFeedback(draw).empty());
}

TEST_F(CameraDrawingTest, KeysOutsideTheWorkAreaTakeTheOutsideColourAndNoAnchorLine)
{
    camera.AncPos.SetVisible(false);
    const auto draw = [this] { camera.DrawPath(false, false); };
    // Lines of the two key glyphs: the key glyphs are drawn first, so their
    // colours lead the feedback.
    const size_t glyphLines = vxtest::CountFeedback(vxtest::CaptureFeedback([] { DrawCameraGlyph(0, 1.0, 45.0); }),
                                                    GL_LINE_TOKEN);
    // With no glyph lines the colour loop below would check nothing and still pass.
    ASSERT_GT(glyphLines, 0u);
    struct Case {
        const char* what;
        double start, end;
        bool inside[2];
        int anchorLines;
    };
    // The keys stand at 0 and 0.5. The range 0.3 to 1 holds the second alone, and 0.1 to 0.4 falls
    // between them and holds neither.
    const Case cases[] = {
        {"whole scene", 0.0, 1.0, {true, true}, 2},
        {"second half: the key at 0 is outside", 0.3, 1.0, {false, true}, 1},
        {"a window between the keys", 0.1, 0.4, {false, false}, 0},
    };
    for (const Case& c : cases) {
        SetPathDrawParams(11, c.start, c.end, 0.1f, 1);
        // The end of the previous pass showed the anchor again; it must be hidden so that the key
        // glyphs lead the feedback.
        camera.AncPos.SetVisible(false);
        const std::vector<vxtest::FeedbackPrimitive> drawn = vxtest::CaptureFeedback(draw);
        // Runs on across both keys: the second key's glyph begins where the first one's lines
        // ended. Primitives of other kinds are skipped on the way.
        size_t line = 0;
        for (int key = 0; key < 2; ++key) {
            const float* colour = camera.CamPos.KeyColour(false, c.inside[key]);
            for (size_t k = 0; k < glyphLines; ++k, ++line) {
                while (line < drawn.size() && drawn[line].kind != GL_LINE_TOKEN) ++line;
                // Stops the test before the next line reads past the end when fewer lines were
                // drawn than two glyphs need.
                ASSERT_LT(line, drawn.size()) << c.what;
                EXPECT_TRUE(SameColour(drawn[line].vertices[0].colour, colour)) << c.what << " key " << key;
            }
        }
        camera.AncPos.SetVisible(true);
        EXPECT_EQ(CountColoured(vxtest::CaptureFeedback(draw), GL_LINE_TOKEN, kAnchorLine), c.anchorLines)
            << c.what;
    }
}

TEST_F(CameraDrawingTest, AFishEyeCameraDrawsTheFishEyeFormAtEveryKeyAndAtItsPosition)
{
    camera.AncPos.SetVisible(false);
    const auto lines = [](const std::function<void()>& draw) {
        return vxtest::CountFeedback(vxtest::CaptureFeedback(draw), GL_LINE_TOKEN);
    };
    for (int type : {0, 1}) {
        camera.geometry.value = type == 1 ? CameraPath_cls::FishEye : CameraPath_cls::Perspective;
        // The reference glyph is drawn by itself with the camera's own view angle. Line counts are
        // compared, so where the glyphs stand does not matter.
        const size_t glyph = lines([this, type] { DrawCameraGlyph(type, 1.0, camera.viewAngle.value); });
        // Two keys and the evaluated position.
        EXPECT_EQ(lines([this] { camera.DrawPath(false, false); }), 3 * glyph) << "glyph type " << type;
    }
    // If both forms had the same number of lines, the counts above could not tell which one was
    // drawn.
    EXPECT_NE(lines([] { DrawCameraGlyph(0, 1.0, 45.0); }), lines([] { DrawCameraGlyph(1, 1.0, 45.0); }))
        << "the two forms differ";
}

TEST_F(CameraDrawingTest, TheManipulatorStandsAtSelectedKeysElseAtTheMovedCameraWithTheYellowGlyph)
{
    const double offset[3] = {0.5, 0, 0};
    const double angles[4] = {0, 0, 0, 0};

    RecordingGizmo atCamera;
    const auto drawn = vxtest::CaptureFeedback([&] { camera.DrawCameraMarker(atCamera, offset, 0, angles); });
    ASSERT_EQ(atCamera.places.size(), 1u);
    const double* at = camera.GetRecord().position;
    // The offset is along x alone, so x moves by 0.5 from the evaluated position while z stays.
    EXPECT_NEAR(atCamera.places[0][0], at[0] + 0.5, 1e-9);
    EXPECT_NEAR(atCamera.places[0][2], at[2], 1e-9);
    EXPECT_GT(CountColoured(drawn, GL_LINE_TOKEN, kYellowMarker), 0);

    camera.CamPos.SetKeySelected(1, true);
    RecordingGizmo atKeys;
    const auto keyed = vxtest::CaptureFeedback([&] { camera.DrawCameraMarker(atKeys, offset, 2, angles); });
    ASSERT_EQ(atKeys.places.size(), 1u);
    // Key 1 stands at (3, 0, 2), and the drag adds 0.5 to x.
    EXPECT_NEAR(atKeys.places[0][0], 3.5, 1e-9) << "at the selected key, moved by the drag";
    EXPECT_NEAR(atKeys.places[0][2], 2.0, 1e-9);
    EXPECT_EQ(atKeys.styles[0], 2) << "rotate mode";
    EXPECT_EQ(CountColoured(keyed, GL_LINE_TOKEN, kYellowMarker), 0) << "no yellow glyph";

    // The anchor's manipulator moves only, wherever the mode stands.
    RecordingGizmo atAnchor;
    camera.DrawAnchorMarker(atAnchor, offset, 2);
    ASSERT_EQ(atAnchor.places.size(), 1u);
    EXPECT_NEAR(atAnchor.places[0][0], camera.GetAnchorPoint()[0] + 0.5, 1e-9);
    EXPECT_EQ(atAnchor.styles[0], 0);
}

TEST_F(CameraDrawingTest, DrawingLeavesEveryCurrentValueAtTheSceneTime)
{
    // The anchor and the rotation get keys and are made time dependent, so that evaluating them at
    // another time can change their values and a missing restore can show.
    PutKey3(camera.AncPos, 0.5, 1, 1, 0);
    camera.AncPos.SetTimeDependentFlag(true);
    camera.CamRotYPR.SetTimeDependentFlag(true);
    PutKey3(camera.CamRotYPR, 0.5, 30, 0, 0);
    camera.EvaluateAt(0.25);
    // Holds copies of the three components, in the order of the parameters array, because GetValue
    // returns a pointer to the current value.
    std::vector<std::vector<double>> before;
    Parameter_cls* parameters[] = {&camera.CamPos, &camera.CamTop, &camera.AncPos, &camera.CamRotYPR};
    for (Parameter_cls* p : parameters) before.emplace_back(p->GetValue(), p->GetValue() + 3);

    // With both keys selected the manipulator is drawn twice, which the count of places confirms
    // before the values are compared. The comparison has no tolerance: the values must come back
    // exactly.
    camera.CamPos.SetKeySelected(0, true);
    camera.CamPos.SetKeySelected(1, true);
    RecordingGizmo gizmo;
    const double offset[3] = {0, 0, 0};
    const double angles[4] = {0, 0, 0, 0};
    vxtest::CaptureFeedback([&] {
        camera.DrawPath(true, true);
        camera.DrawCameraMarker(gizmo, offset, 0, angles);
    });
    EXPECT_EQ(gizmo.places.size(), 2u);
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(std::vector<double>(parameters[i]->GetValue(), parameters[i]->GetValue() + 3), before[i])
            << parameters[i]->GetName();
}

TEST_F(CameraDrawingTest, TheListDrawsEveryCameraButTheOneTheViewLooksThrough)
{
    CameraPathCtrl_cls list(nullptr, nullptr);
    list.InsertCamera(1, nullptr, false);
    list.InsertCamera(2, nullptr, false);
    ASSERT_EQ(list.GetCount(), 3);
    for (int32_t i = 0; i < 3; ++i) {
        // The cameras stand at x = 0, 2 and 4, so their records differ and one record cannot stand
        // for two cameras.
        const double position[3] = {2.0 * i, 1, 4};
        list.GetSlot(i)->CamPos.ClearKeys(position);
    }
    list.EvaluateAll(0.0);
    // This record matches none of the three cameras, so none is left out.
    CameraRecord_cls free(0, 0, 10, 0, 0, -1, 0, 1, 0, 1, 0, 0);
    EXPECT_EQ(CountStack(SelectionHits([&] { list.DrawCameras(free, false, false); }), {2, 0}), 3);
    for (int32_t k = 0; k < 3; ++k) {
        std::vector<NameStack> hits;
        // The list is told the view's camera by its record alone, with no index, so it has to find
        // the matching one itself.
        const CameraRecord_cls through = list.GetSlot(k)->GetRecord();
        hits = SelectionHits([&] { list.DrawCameras(through, false, false); });
        EXPECT_EQ(CountStack(hits, {2, 0}), 2) << "looking through camera " << k;
        EXPECT_EQ(CountStack(hits, {3, 0}), 2) << "camera " << k << " is left out whole";
    }
}

} // namespace
