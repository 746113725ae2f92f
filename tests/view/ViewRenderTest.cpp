// The render pass of a view, read back from the window: the skip rules, the
// background and fog, the lights, the reuse of unchanged frames, stereo,
// fish-eye and ensemble composition, notes and snapshots.
#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include <GL/gl.h>
#include <gtest/gtest.h>

#include "core/DF3SeqCtrl.h"
#include "core/SceneTime.h"
#include "core/SlotServices.h"
#include "filters/FilterGlobals.h"
#include "filters/FilterKinds.h"
#include "support/EventLoop.h"
#include "support/ViewPixels.h"
#include "support/X11Windows.h"
#include "widgets/OutsidePaint.h"
#include "view/PixelBuffer.h"
#include "view/RenderTarget.h"
#include "view/ViewPanelFixture.h"

namespace {

using viewtest::ViewPanels;
using PixelRgb = std::array<int, 3>;

// What one draw of the object entries saw of the OpenGL state.
struct ObjectDraw {
    // The first three fields copy the arguments of the draw call. The others are read back from
    // OpenGL while the call runs, so they show the state the renderer had set around it.
    bool user = false;
    bool difference = false;
    ObjectPass pass = ObjectPass::kAll;
    bool fog = false;
    float fogDensity = 0.0f;
    bool stencil = false;
    // Index i stands for GL_LIGHT0 + i.
    std::array<bool, 8> lights{};
};

// A slot's list that can hold a "Global" fog entry and a difference object,
// and logs every draw of its object entries.
class StandInList : public SlotFilterList_cls {
public:
    // A distance of -1.0 means that there is no fog entry, and the caller's colour is then left
    // untouched. The exact comparison works because -1.0 is stored as it is and never computed.
    double GetFogForTarget(float colour[3], const wxString& target) override
    {
        if (target != wxT("Global") || fogDistance == -1.0) return -1.0;
        for (int i = 0; i < 3; ++i) colour[i] = fogColour[i];
        return fogDistance;
    }
    bool HasValidOfType(int32_t kind) override { return kind == kKindDiffObject && differenceObject; }
    // Logs the call and draws nothing, so the pixels a test reads come from the background, the
    // overlay and the view's own items, not from object entries.
    void DrawPovObjectsGL(double, const VolumeDrawArgs&, bool user, bool difference, ObjectPass pass) override
    {
        ObjectDraw draw;
        draw.user = user;
        draw.difference = difference;
        draw.pass = pass;
        draw.fog = glIsEnabled(GL_FOG);
        // The density is read even when fog is off and is then just the last value set, which is
        // why the fog test compares it only where fog is expected.
        glGetFloatv(GL_FOG_DENSITY, &draw.fogDensity);
        draw.stencil = glIsEnabled(GL_STENCIL_TEST);
        for (int i = 0; i < 8; ++i) draw.lights[static_cast<std::size_t>(i)] = glIsEnabled(GL_LIGHT0 + i);
        // The log grows over paints until a test clears it, so a test that counts draws after a
        // later paint has to clear it first.
        draws.push_back(draw);
    }

    double fogDistance = -1.0;
    float fogColour[3] = {0.0f, 0.0f, 0.0f};
    bool differenceObject = false;
    std::vector<ObjectDraw> draws;
};

// Remembers every image it is handed.
class RecordingWriter : public SnapshotWriter_cls {
public:
    // Setting choose to false plays a file dialog that the user cancelled.
    bool ChooseFile(bool) override { return choose; }
    void SaveToChosenFile(const ViewImage& image, int eye) override
    {
        // Both vectors grow together, so saved[i] and eyes[i] belong to the same call.
        saved.push_back(image);
        eyes.push_back(eye);
    }
    void CopyToClipboard(const ViewImage& image) override { clipboard.push_back(image); }

    bool choose = true;
    std::vector<ViewImage> saved;
    std::vector<int> eyes;
    std::vector<ViewImage> clipboard;
};

// A white square of the given half size about the origin, facing +z.
void WhiteSquare(double half)
{
    // Colour and blending are not restored, so drawing stays white and unblended after this call
    // until something sets them again.
    glColor3f(1, 1, 1);
    glDisable(GL_BLEND);
    glBegin(GL_QUADS);
    // The corners run counter-clockwise as seen from +z, which makes that the front side under
    // OpenGL's default winding.
    glVertex3d(-half, -half, 0);
    glVertex3d(half, -half, 0);
    glVertex3d(half, half, 0);
    glVertex3d(-half, half, 0);
    glEnd();
}

// A white quad over the whole viewport whatever the matrices.
void WhiteViewport()
{
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    // With both matrices set to identity, vertex coordinates are clip coordinates, so a half size
    // of 1.0 spans -1 to 1 and reaches every edge of the viewport.
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    // Without this, depth values already in the buffer could hide parts of the quad. The test
    // stays off afterwards.
    glDisable(GL_DEPTH_TEST);
    WhiteSquare(1.0);
    // The modelview stack is popped first because it is still the current one. The function ends
    // in modelview mode whatever the mode was before.
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}

// Paints view 0 with slot lists replaced by StandInList, so a test can feed fog and difference
// objects in and read the logged draws out. Paint() forces a full redraw; tests of frame reuse
// call PaintView() themselves. The controller and the flags set here are global, so TearDown puts
// them back.
class ViewRender : public ViewPanels {
protected:
    // The file is chosen and written after the paint that read the picture.
    bool SnapshotWritten()
    {
        // The request counts as an outside paint for as long as it is queued, so its leaving the
        // queue marks the end of the file step, also when the dialog was cancelled.
        return vxtest::WaitUntil([this] { return !IsQueuedOutsidePaint(&view->snapshotRequest); });
    }
    void SetUp() override
    {
        ViewPanels::SetUp();
        // A skip in the base SetUp only returns from that function, so it has to be checked here.
        // The controller then stays null, which TearDown relies on.
        if (IsSkipped()) return;
        // The factory goes in before the controller is made, so that the lists the controller
        // holds are StandInList objects.
        SetSlotFilterListFactory([](DF3Seq_cls&) { return std::make_unique<StandInList>(); });
        controller = std::make_unique<DF3SeqCtrl_cls>(nullptr, nullptr, &time);
        previousController = GetViewState().dataController;
        GetViewState().dataController = controller.get();
        ASSERT_TRUE(ShowViews());
        view = View(0);
        // A plain scene: only what a test adds shows.
        view->showGrid.flag = false;
        view->showBox.flag = false;
        view->showItems.flag = false;
        SetBackground(0, 0.0f, 0.0f, 0.0f);
        // Background 0 lies behind the scene. Background 1 is green so that the fish-eye tests can
        // tell the area outside the warped picture from the scene.
        SetBackground(1, 0.0f, 1.0f, 0.0f);
        GetViewState().activeView = View(1);
    }
    void TearDown() override
    {
        // The controller is null when SetUp stopped early, and then there is neither a pointer nor
        // a factory to put back.
        if (controller) {
            // The global pointer is restored before the controller is deleted, so it never refers
            // to a dead object.
            GetViewState().dataController = previousController;
            controller.reset();
            SetSlotFilterListFactory({});
        }
        // These flags outlive the fixture. Clearing them here keeps a test that stopped halfway
        // from blocking every paint of the next one.
        SetViewRenderingFlag(false);
        ProjectLoadPending = false;
        FilterBusyFlag = 0;
        GetFilterGlobals().loadCounter = 0;
        ViewPanels::TearDown();
    }

    // The cast is unchecked and holds only while the factory from SetUp makes the lists.
    StandInList& List(int slot) { return static_cast<StandInList&>(controller->GetSlotParams(slot)); }
    void SetBackground(int i, float r, float g, float b)
    {
        const float rgb[3] = {r, g, b};
        view->SetBGColor(rgb, i);
    }
    // Off-axis eyes one unit apart, looking at the origin from (0, 0, 5).
    void UseStereo(StereoGram_cls& stereo)
    {
        host.stereo = &stereo;
        stereo.type.value = StereoGram_cls::kOffAxis;
        const double eyes[1] = {1.0};
        stereo.distanceOfEyes.ClearKeys(eyes);
        stereo.distanceOfEyes.Evaluate(0.0);
        LookDownZ();
    }
    // Looks at the origin from (0, 0, 5) along -z with y up.
    void LookDownZ()
    {
        // Position, forward, up and right. The right vector (1, 0, 0) is the cross product of
        // forward (0, 0, -1) and up (0, 1, 0), so the four triples have to be changed together.
        view->viewRecord = CameraRecord_cls(0, 0, 5, 0, 0, -1, 0, 1, 0, 1, 0, 0);
        GetViewState().anchor = CameraRecord_cls();
    }
    bool Paint()
    {
        // Without the forced redraw an unchanged view may be shown from its kept picture, and
        // neither the scene count nor the object logs would move.
        view->GetWantedState().ForceRedraw();
        return view->PaintView();
    }
    std::vector<unsigned char> Pixels() { return vxtest::ReadViewPixels(*view); }
    PixelRgb At(const std::vector<unsigned char>& rgb, int x, int y)
    {
        // Rows are packed without padding at three bytes a pixel, the bottom row first. In a view
        // 400 wide, pixel (5, 2) starts at (2 * 400 + 5) * 3 = 2415. There is no range check.
        const std::size_t i = static_cast<std::size_t>((y * Width() + x) * 3);
        return {rgb[i], rgb[i + 1], rgb[i + 2]};
    }
    PixelRgb Middle() { return At(Pixels(), Width() / 2, Height() / 2); }
    int Width() { return view->GetClientSize().x; }
    int Height() { return view->GetClientSize().y; }
    // Rows y0..y1 (from the bottom), the status line at the bottom left out.
    std::vector<unsigned char> Rows(const std::vector<unsigned char>& rgb, int y0, int y1)
    {
        // Row y1 is not included. The tests pass 24 for y0 to cut off the lowest 24 rows.
        return {rgb.begin() + y0 * Width() * 3, rgb.begin() + y1 * Width() * 3};
    }
    // Counts exact matches only, so blended or smoothed edge pixels are not included. The upper
    // bounds x1 and y1 are excluded, and the area must lie inside the picture.
    int CountColour(const std::vector<unsigned char>& rgb, int x0, int x1, int y0, int y1, const PixelRgb& colour)
    {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += At(rgb, x, y) == colour ? 1 : 0;
        return n;
    }

    // Declared before the controller, which is given its address, so that it is destroyed after
    // the controller.
    SceneTime_cls time;
    std::unique_ptr<DF3SeqCtrl_cls> controller;
    DF3SeqCtrl_cls* previousController = nullptr;
    MainGLCanvas_cls* view = nullptr;
};

// The view is painted red and its background then set to blue without a paint. As long as the
// middle stays red no paint got through, and blue at the end shows that nothing kept blocking.
TEST_F(ViewRender, SkippedPaintsKeepThePixelsAndDrawNoScene)
{
    SetBackground(0, 1.0f, 0.0f, 0.0f);
    ASSERT_TRUE(Paint());
    ASSERT_EQ(Middle(), (PixelRgb{255, 0, 0}));
    SetBackground(0, 0.0f, 0.0f, 1.0f);

    struct Case {
        const char* name;
        std::function<void(bool)> set;
    };
    const Case cases[] = {
        {"export running", [this](bool on) { host.exportRunning = on; }},
        {"project pending", [](bool on) { ProjectLoadPending = on; }},
        {"painting", [](bool on) { SetViewRenderingFlag(on); }},
        {"filter lists read", [](bool on) { on ? BeginFilterLoad() : EndFilterLoad(); }},
        {"filter busy", [](bool on) { FilterBusyFlag = on ? 1 : 0; }},
    };
    for (const Case& c : cases) {
        // The count is taken anew for each case, so one failing case does not make the following
        // ones fail too.
        const int before = view->GetSceneDrawCount();
        c.set(true);
        EXPECT_FALSE(Paint()) << c.name;
        // The condition is lifted before the checks, so only one rule at a time holds the paint
        // back.
        c.set(false);
        EXPECT_EQ(view->GetSceneDrawCount(), before) << c.name;
        EXPECT_EQ(Middle(), (PixelRgb{255, 0, 0})) << c.name;
    }
    // A view that is not on screen draws nothing either.
    EXPECT_FALSE(View(4)->PaintView());
    // ShowViews leaves view 4 hidden, so its count is still zero.
    EXPECT_EQ(View(4)->GetSceneDrawCount(), 0);

    ASSERT_TRUE(Paint());
    EXPECT_EQ(Middle(), (PixelRgb{0, 0, 255}));
}

TEST_F(ViewRender, BackgroundAndFogFollowTheGlobalFogEntry)
{
    SetBackground(0, 0.0f, 0.0f, 1.0f);
    // Red and green at 1 with blue at 0 give yellow, which cannot be confused with the view's own
    // blue background.
    List(1).fogColour[0] = 1.0f;
    List(1).fogColour[1] = 1.0f;
    struct Case {
        double distance;
        PixelRgb background;
        bool fog;
        float density;
    };
    // Without an entry the view's own background shows. At 9998 the entry's colour becomes the
    // background but fog stays off. At 50 fog is on as well, with a density of 1 / 50 = 0.02.
    const Case cases[] = {{-1.0, {0, 0, 255}, false, 0.0f},
                          {9998.0, {255, 255, 0}, false, 0.0f},
                          {50.0, {255, 255, 0}, true, 0.02f}};
    for (const Case& c : cases) {
        List(1).fogDistance = c.distance;
        // The log is taken from slot 2 while the entry sits in slot 1, so the fog is seen to reach
        // other slots. Without the clear, the second case would count eight draws.
        List(2).draws.clear();
        ASSERT_TRUE(Paint());
        EXPECT_EQ(Middle(), c.background) << c.distance;
        ASSERT_EQ(List(2).draws.size(), 4u)
            << "difference objects, opaque user objects, then the blended ones' far and near sides";
        for (const ObjectDraw& draw : List(2).draws) {
            EXPECT_EQ(draw.fog, c.fog) << c.distance;
            if (c.fog) {
                EXPECT_NEAR(draw.fogDensity, c.density, 1e-6) << c.distance;
            }
        }
    }
}

TEST_F(ViewRender, LightCountSwitchesTheFirstEightLights)
{
    struct Case {
        int lights;
        int on;
    };
    // A count of 0 still leaves one light on, and a count of 10 is cut to the eight lights that
    // are checked.
    for (const Case c : {Case{0, 1}, Case{1, 1}, Case{10, 8}}) {
        host.lightCount = c.lights;
        List(0).draws.clear();
        ASSERT_TRUE(Paint());
        // Stops the test here, because front() on an empty vector is undefined.
        ASSERT_FALSE(List(0).draws.empty());
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(List(0).draws.front().lights[static_cast<std::size_t>(i)], i < c.on)
                << c.lights << " lights, GL_LIGHT" << i;
    }
}

TEST_F(ViewRender, DifferenceObjectsDrawTwoStencilLayersWithTheirNote)
{
    List(3).differenceObject = true;
    ASSERT_TRUE(Paint());
    // This is a reference into the live log, so every check on it has to come before the clear
    // further down.
    const std::vector<ObjectDraw>& draws = List(0).draws;
    // Has to be an ASSERT, since the lines below index up to draws[4].
    ASSERT_EQ(draws.size(), 5u);
    // Layer 1: difference objects; layer 2: difference, then both kinds,
    // opaque; the user objects that blend last, over the layers, their far
    // sides and then their near ones.
    EXPECT_TRUE(!draws[0].user && draws[0].difference && draws[0].stencil);
    EXPECT_TRUE(!draws[1].user && draws[1].difference && draws[1].stencil);
    EXPECT_TRUE(draws[2].user && draws[2].difference && draws[2].stencil);
    EXPECT_EQ(draws[2].pass, ObjectPass::kOpaque);
    for (size_t i : {size_t{3}, size_t{4}}) {
        EXPECT_TRUE(draws[i].user && !draws[i].difference && !draws[i].stencil) << i;
        EXPECT_EQ(draws[i].pass, ObjectPass::kBlended) << i;
    }
    // The note in its colour above the status line.
    const std::vector<unsigned char> rgb = Pixels();
    // Rows 30 to 59 lie just above the status line. More than 20 pixels of exactly this colour are
    // taken as proof that the text is there.
    EXPECT_GT(CountColour(rgb, 0, Width(), 30, 60, {255, 102, 102}), 20);

    List(3).differenceObject = false;
    List(0).draws.clear();
    ASSERT_TRUE(Paint());
    // Without a difference object in any list the paint falls back to the four plain draws, with
    // no stencil and no note.
    ASSERT_EQ(List(0).draws.size(), 4u);
    EXPECT_FALSE(List(0).draws[0].stencil);
    EXPECT_EQ(CountColour(Pixels(), 0, Width(), 30, 60, {255, 102, 102}), 0);
}

TEST_F(ViewRender, WideAnglesAreLimitedInPerspectiveOnly)
{
    view->persAngle.value = 150.0f;
    ASSERT_TRUE(Paint());
    EXPECT_DOUBLE_EQ(view->projection.angle, 120.0);
    // Element 5 of a column-major projection matrix is the vertical scale, the cotangent of half
    // the angle. For 120 degrees that is 1 / tan(60) = 0.577, so the limit reaches the matrix and
    // not only the stored angle.
    EXPECT_NEAR(view->projectionMatrix[5], 1.0 / std::tan(60.0 * M_PI / 180.0), 1e-6);
    EXPECT_GT(CountColour(Pixels(), 0, Width(), 30, 60, {255, 102, 102}), 20) << "the note shows";

    view->geometry.value = 1;
    ASSERT_TRUE(Paint());
    // Geometry 1 keeps the full 150 degrees, so there is nothing to announce and the note is gone.
    EXPECT_DOUBLE_EQ(view->projection.angle, 150.0);
    EXPECT_EQ(CountColour(Pixels(), 0, Width(), 30, 60, {255, 102, 102}), 0);
}

TEST_F(ViewRender, UnchangedFramesAreDrawnFromThePixelBuffers)
{
    if (!BufferObjectsAvailable()) GTEST_SKIP() << "no pixel-buffer objects";
    // Everything SetUp hid is shown again, so the reused picture has real content to match.
    view->showGrid.flag = true;
    view->showBox.flag = true;
    view->showItems.flag = true;
    ASSERT_TRUE(Paint());
    const int drawn = view->GetSceneDrawCount();
    const std::vector<unsigned char> full = Rows(Pixels(), 24, Height());
    // Calls PaintView directly, because Paint() would force the redraw that must not happen here.
    ASSERT_TRUE(view->PaintView());
    EXPECT_EQ(view->GetSceneDrawCount(), drawn) << "the second paint draws no scene";
    EXPECT_EQ(Rows(Pixels(), 24, Height()), full);
    view->GetWantedState().ForceRedraw();
    ASSERT_TRUE(view->PaintView());
    // A forced redraw counts as a new scene even though nothing in the view has changed.
    EXPECT_EQ(view->GetSceneDrawCount(), drawn + 1);
    // Any change of what the frame shows draws again.
    view->viewRecord.position[0] += 0.01;
    ASSERT_TRUE(view->PaintView());
    EXPECT_EQ(view->GetSceneDrawCount(), drawn + 2);
}

TEST_F(ViewRender, CornerAxesTurnWithTheViewAndComeBack)
{
    view->showItems.flag = true;
    ASSERT_TRUE(Paint());
    const std::vector<unsigned char> ahead = Rows(Pixels(), 24, Height());
    view->viewRecord.frame.Yaw(60.0);
    view->viewRecord.frame.Pitch(30.0);
    // No redraw is forced here: the turn alone has to make the view draw again.
    ASSERT_TRUE(view->PaintView());
    const std::vector<unsigned char> turned = Rows(Pixels(), 24, Height());
    EXPECT_FALSE(turned == ahead) << "the axes follow the turn";
    ASSERT_TRUE(view->PaintView());
    EXPECT_TRUE(Rows(Pixels(), 24, Height()) == turned) << "a reused frame keeps the turned axes";
    // Turns do not commute, so the last one is undone first: pitch back, then yaw back.
    view->viewRecord.frame.Pitch(-30.0);
    view->viewRecord.frame.Yaw(-60.0);
    // Removes the rounding errors that the four turns leave in the frame's axes.
    view->viewRecord.frame.Orthonormalize();
    ASSERT_TRUE(view->PaintView());
    const std::vector<unsigned char> back = Rows(Pixels(), 24, Height());
    // Only a difference from the turned picture is asked for. Equality with the first picture is
    // not, since the frame comes back only to within rounding.
    EXPECT_FALSE(back == turned) << "turned back, the axes are drawn again";
}

TEST_F(ViewRender, ReusedFramesEqualFullOnesForEveryEyeChoice)
{
    if (!BufferObjectsAvailable()) GTEST_SKIP() << "no pixel-buffer objects";
    StereoGram_cls stereo(nullptr);
    UseStereo(stereo);
    // Three different channel values make a mix-up of colour channels visible, which black or grey
    // would hide.
    SetBackground(0, 0.2f, 0.3f, 0.4f);
    view->showItems.flag = true;
    host.drawOverlay = [] { WhiteSquare(0.5); };
    for (uint32_t eye = 0; eye < StereoGram_cls::kEyeCount; ++eye) {
        for (bool flip : {false, true}) {
            stereo.SetEyeMode(eye);
            // The eye mode and the flip both change between rounds, so each round begins with a
            // forced paint that fills the buffers for exactly this combination.
            stereo.flip = flip;
            ASSERT_TRUE(Paint());
            const int drawn = view->GetSceneDrawCount();
            const std::vector<unsigned char> full = Rows(Pixels(), 24, Height());
            ASSERT_TRUE(view->PaintView());
            ASSERT_EQ(view->GetSceneDrawCount(), drawn) << "eye " << eye;
            // Comparing inside EXPECT_TRUE keeps a failure from printing two whole pictures byte
            // by byte.
            EXPECT_TRUE(Rows(Pixels(), 24, Height()) == full) << "eye " << eye << " flip " << flip;
        }
    }
}

TEST_F(ViewRender, AnaglyphAndInterlacedStereoSeparateTheEyes)
{
    StereoGram_cls stereo(nullptr);
    UseStereo(stereo);
    view->showItems.flag = true;
    host.drawOverlay = [] { WhiteSquare(0.5); };

    // The left eye, moved to -x, sees the square right of the middle.
    stereo.SetEyeMode(StereoGram_cls::kRedCyan);
    ASSERT_TRUE(Paint());
    std::vector<unsigned char> rgb = Pixels();
    const int middle = Height() / 2;
    const int half = Width() / 2;
    const PixelRgb red{255, 0, 0};
    const PixelRgb cyan{0, 255, 255};
    // Each eye is half a unit off centre, which is also the square's half size. The left eye
    // therefore sees it from 0 to 1 and the right eye from -1 to 0. The two images meet in the
    // middle without overlapping, so each colour stays in its own half.
    EXPECT_GT(CountColour(rgb, half, Width(), middle - 2, middle + 2, red), 10);
    EXPECT_EQ(CountColour(rgb, 0, half, middle - 2, middle + 2, red), 0);
    EXPECT_GT(CountColour(rgb, 0, half, middle - 2, middle + 2, cyan), 10);
    EXPECT_EQ(CountColour(rgb, half, Width(), middle - 2, middle + 2, cyan), 0);

    // Line by line: the left eye on every second row, from row 0, or from
    // row 1 when flipped.
    stereo.SetEyeMode(StereoGram_cls::kLineByLine);
    for (bool flip : {false, true}) {
        stereo.flip = flip;
        ASSERT_TRUE(Paint());
        rgb = Pixels();
        // Stays -1 until a white pixel is found, which the ASSERT after the loop checks.
        int column = -1;
        // Looks for the square's left edge as the left eye sees it. Two neighbouring rows are
        // tested because only one of them belongs to that eye. Going three columns further in
        // keeps clear of the edge.
        for (int x = half; x < Width() && column < 0; ++x)
            if (At(rgb, x, middle) == (PixelRgb{255, 255, 255}) || At(rgb, x, middle + 1) == (PixelRgb{255, 255, 255}))
                column = x + 3;
        ASSERT_GT(column, 0) << flip;
        // Rounds down to an even row, for example 151 to 150, so that the three rows checked have
        // a known parity. The other eye's rows are black here because that eye sees the square in
        // the left half.
        const int even = middle - middle % 2;
        const PixelRgb white{255, 255, 255};
        const PixelRgb black{0, 0, 0};
        EXPECT_EQ(At(rgb, column, even), flip ? black : white) << flip;
        EXPECT_EQ(At(rgb, column, even + 1), flip ? white : black) << flip;
        EXPECT_EQ(At(rgb, column, even + 2), flip ? black : white) << flip;
    }
}

TEST_F(ViewRender, FishEyeWithoutDistortionIsACentredSquare)
{
    if (!RenderTargetsAvailable()) GTEST_SKIP() << "no off-screen targets";
    view->geometry.value = 2;
    SetBackground(0, 1.0f, 0.0f, 0.0f);
    ASSERT_TRUE(Paint());
    const std::vector<unsigned char> rgb = Pixels();
    const int w = Width();
    const int h = Height();
    // Leaves at least ten columns on each side of the square, enough for the probes three pixels
    // outside it.
    ASSERT_GT(w, h + 20);
    // With a window of 640 x 480 the square begins at 80 and ends before 560, so the probes beside
    // it read columns 77 and 563.
    const int left = (w - h) / 2;
    EXPECT_EQ(At(rgb, left - 3, h / 2), (PixelRgb{0, 255, 0})) << "background colour 1 beside the square";
    EXPECT_EQ(At(rgb, left + h + 3, h / 2), (PixelRgb{0, 255, 0}));
    // The scene fills the disc; the faces' seams may darken a few pixels.
    int inDisc = 0;
    int red = 0;
    for (int y = 0; y < h; ++y)
        for (int x = left; x < left + h; ++x) {
            const double dx = x - w / 2.0;
            const double dy = y - h / 2.0;
            // 0.16 is 0.4 squared, so pixels within 0.4 of the height from the centre are counted.
            // The disc itself reaches 0.5, which leaves its rim out.
            if (dx * dx + dy * dy > 0.16 * h * h) continue;
            ++inDisc;
            red += At(rgb, x, y) == (PixelRgb{255, 0, 0}) ? 1 : 0;
        }
    EXPECT_GT(red, inDisc * 9 / 10) << "the scene in the disc";
    EXPECT_EQ(At(rgb, left + 3, h - 3), (PixelRgb{0, 255, 0})) << "the square's corner lies outside the disc";
}

TEST_F(ViewRender, EveryWarpedGeometryShowsTheScene)
{
    if (!RenderTargetsAvailable()) GTEST_SKIP() << "no off-screen targets";
    SetBackground(0, 1.0f, 0.0f, 0.0f);
    struct Case {
        int geometry;
        bool distortion;
        bool grid;
    };
    // Geometry 2 is run with distortion and grid in three combinations; geometry 3 is run once
    // with both off.
    for (const Case c : {Case{2, true, false}, Case{2, true, true}, Case{2, false, true}, Case{3, false, false}}) {
        view->geometry.value = c.geometry;
        view->distortion.flag = c.distortion;
        view->fisheyeGrid.flag = c.grid;
        ASSERT_TRUE(Paint());
        const std::vector<unsigned char> rgb = Pixels();
        int reddish = 0;
        int gridLines = 0;
        for (int y = 0; y < Height(); ++y)
            for (int x = 0; x < Width(); ++x) {
                const PixelRgb p = At(rgb, x, y);
                // A loose range instead of exact red, since warping and filtering may shift the
                // colour a little.
                reddish += p[0] > 100 && p[1] < 100 ? 1 : 0;
                // Matches red pixels whose green and blue are raised by a line drawn over them.
                // Plain red (255, 0, 0) fails on green, and the green surroundings fail on red.
                gridLines += p[0] > 200 && p[1] > 40 && p[1] < 200 && p[2] > 40 ? 1 : 0;
            }
        EXPECT_GT(reddish, Width() * Height() / 5)
            << "geometry " << c.geometry << " distortion " << c.distortion << " grid " << c.grid;
        // The grid's lines show over the scene, and only when asked for.
        if (c.grid)
            EXPECT_GT(gridLines, 100) << "distortion " << c.distortion;
        else
            EXPECT_EQ(gridLines, 0) << "geometry " << c.geometry << " distortion " << c.distortion;
    }
}

TEST_F(ViewRender, EnsembleSubPassesAverage)
{
    if (!RenderTargetsAvailable()) GTEST_SKIP() << "no off-screen targets";
    view->useFBO.flag = true;
    view->showItems.flag = true;
    // Four sub-passes are averaged into one picture. The overlay is not set yet, so the settling
    // paint does not count as a pass.
    host.ensembleCount = 4;
    // The window settled first: a paint of a picture not yet kept starts
    // the ensemble again, and the sub-passes below are counted from one start.
    ASSERT_TRUE(Paint());
    ASSERT_TRUE(vxtest::WaitUntil([&] { return !view->IsPaintDue(); }));
    // Drops the samples recorded by the settling paint, so that only those of the measured
    // ensemble are compared.
    host.focalSamples.clear();
    int pass = 0;
    host.drawOverlay = [&pass] {
        // Only the first of every four sub-passes is white.
        if (pass++ % 4 == 0) WhiteViewport();
    };
    ASSERT_TRUE(Paint());
    // The samples after the first paint's batch are drawn through the loop.
    ASSERT_TRUE(vxtest::WaitUntil([&] { return !view->IsEnsembleDue(); }));
    EXPECT_EQ(pass, 4);
    // The first sub-pass asks for no sample, so four passes leave the three numbers 1 to 3.
    EXPECT_EQ(host.focalSamples, (std::vector<int>{1, 2, 3}));
    // One white pass and three black ones average to 255 / 4 = 63.75, hence 64 with a small
    // tolerance for rounding.
    const PixelRgb mean = Middle();
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(mean[static_cast<std::size_t>(c)], 64, 2) << c;

    host.ensembleCount = 1;
    // With the counter at 0 again the single pass is a white one, and without averaging it arrives
    // at the full 255.
    pass = 0;
    ASSERT_TRUE(Paint());
    EXPECT_EQ(Middle(), (PixelRgb{255, 255, 255}));
}

TEST_F(ViewRender, SnapshotsHoldTheCornerAxesButNoStatusText)
{
    if (!RenderTargetsAvailable()) GTEST_SKIP() << "the corner axes need a target";
    RecordingWriter writer;
    host.snapshots = &writer;
    view->showItems.flag = true;
    view->snapshotRequest = true;
    ASSERT_TRUE(Paint());
    // The paint takes the request down itself, before the file is written, so the next paint does
    // not take a second picture.
    EXPECT_FALSE(view->snapshotRequest);
    ASSERT_TRUE(SnapshotWritten());
    ASSERT_EQ(writer.saved.size(), 1u);
    EXPECT_EQ(writer.eyes, (std::vector<int>{0}));
    const ViewImage& image = writer.saved.front();
    ASSERT_EQ(image.width, Width());
    ASSERT_EQ(image.height, Height());
    // Counts pixels brighter than near black. The snapshot has four bytes a pixel, unlike the
    // three of Pixels(), and the fourth is left out of the sum.
    auto lit = [&image](int x0, int x1, int y0, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const unsigned char* p = &image.pixels[static_cast<std::size_t>((y * image.width + x) * 4)];
                n += p[0] + p[1] + p[2] > 60 ? 1 : 0;
            }
        return n;
    };
    EXPECT_GT(lit(8, 72, 8, 72), 50) << "corner axes";
    EXPECT_EQ(lit(0, 200, Height() - 20, Height()), 0) << "no \"Box=\" line";
    // The window shows the status text over the same picture. Read as the X
    // server shows it: the views draw through one shared context, and once
    // another view has drawn, this view's back buffer no longer holds the
    // frame it swapped.
    int shownText = 0;
    EXPECT_TRUE(vxtest::WaitUntil([&] {
        const std::vector<unsigned char> shown = vxtest::ScreenImage(view->GetXWindow());
        // A read of another size counts as no text, since indexing it with this view's width and
        // height could run past its end.
        shownText = shown.size() == static_cast<std::size_t>(Width() * Height() * 3)
                        ? CountColour(shown, 0, 200, 0, 20, {255, 255, 255})
                        : 0;
        return shownText > 20;
    })) << "white status text pixels shown: " << shownText;

    // The clipboard takes the picture without asking for a file; a cancelled
    // file dialog saves nothing.
    view->snapshotRequest = view->snapshotToClipboard = true;
    ASSERT_TRUE(Paint());
    // Checked straight after the paint: unlike a file, the clipboard copy is not waited for.
    EXPECT_EQ(writer.clipboard.size(), 1u);
    EXPECT_FALSE(view->snapshotToClipboard);
    writer.choose = false;
    view->snapshotRequest = true;
    ASSERT_TRUE(Paint());
    ASSERT_TRUE(SnapshotWritten());
    // Still the one picture from the first request; neither the clipboard copy nor the cancelled
    // dialog added another.
    EXPECT_EQ(writer.saved.size(), 1u);
}

} // namespace
