// The running window's views show what the scene holds: the clip a Clipping
// entry sets, a manipulator drag while it happens and after it, a slot's
// colour map, no box for a frame OpenGL refused, and the texture format a
// project brings. Pictures are read from the views after the toolkit's own
// loop or the real mouse handler drew them, never from a paint forced by the
// test.
#include <array>
#include <cstdlib>
#include <cmath>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>
#include <wx/image.h>

#include "CoreFixture.h"
#include "app/FrameMain.h"
#include "app/Main.h"
#include "core/AnimationContext.h"
#include "core/CommandHistory.h"
#include "core/CommandIds.h"
#include "core/DF3Seq.h"
#include "core/DF3SeqCtrl.h"
#include "filters/FilterGlobals.h"
#include "filters/FilterKinds.h"
#include "filters/FilterParamList.h"
#include "filters/FilterWithParameter.h"
#include "filters/FilterWithTextureData.h"
#include "filters/PovVolume.h"
#include "filters/TexPropertyCtrl.h"
#include "platform/GLEntryPoints.h"
#include "render/PreviewProperty.h"
#include "support/Df3Fixture.h"
#include "support/EventLoop.h"
#include "support/RecordingPresenter.h"
#include "support/ViewPixels.h"
#include "view/DrawingBoxNode.h"
#include "view/MainGLCanvas.h"
#include "view/ViewMouseKit.h"
#include "widgets/WidgetCommon.h"

namespace {

using apptest::CoreTest;
using apptest::Flush;
using apptest::Name;
using Picture = std::vector<unsigned char>;

constexpr uint32_t kBall = 24;

// The volume of slot 0 shows in strong red (its mono colour); nothing else
// in a view (grid, box, texts, the manipulator) is drawn so.
bool IsRed(const unsigned char* p) { return p[0] >= 150 && p[1] <= 70 && p[2] <= 70; }

// A pixel of the volume in any colour: clearly brighter than the dark
// background in some channel, and not one of the thin lines' greys.
bool IsBright(const unsigned char* p) { return p[0] + p[1] + p[2] > 200; }

class ViewsShowScene : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(ShowWithOpenGL());
        // The four views in two rows, as the layout command arranges them.
        WidgetCommon_cls::PostCommandEvent(frame, cmd::PanelLayoutFirst + 3);
        Flush();
        ASSERT_TRUE(vxtest::YieldUntil([this] {
            for (int v = 0; v < 4; ++v)
                if (!View(v).IsShownOnScreen() || View(v).GetClientSize().x < 100) return false;
            return true;
        }));
    }

    // With VOXLUME_DUMP_DIR set, a picture is kept there as a PNG to look at.
    void Dump(int v, const Picture& pixels, const std::string& name)
    {
        vxtest::DumpViewPixels(pixels, View(v).GetClientSize(), name);
    }

    void TearDown() override
    {
        SetActiveParameter(nullptr);
        CoreTest::TearDown();
    }

    MainGLCanvas_cls& View(int v) { return *frame->GetCanvas(v); }

    // The size the window system has for the view's window now.
    wxSize DrawableSize(int v)
    {
        View(v).MakeCurrent();
        int width = 0, height = 0;
        return platform::CurrentDrawableSize(width, height) ? wxSize(width, height) : wxSize();
    }

    // A dense ball in the middle of a 24^3 volume, opened as the user opens
    // data (a Volume entry comes with it).
    void OpenBall()
    {
        vxtest::WriteDf3(dir / "ball000.df3", kBall, kBall, kBall, 8, [](uint32_t x, uint32_t y, uint32_t z) {
            const double r = std::sqrt((x - 11.5) * (x - 11.5) + (y - 11.5) * (y - 11.5) + (z - 11.5) * (z - 11.5));
            return r < 9.0 ? 255u : 0u;
        });
        Open(Name(dir / "ball000.df3"));
    }

    void Open(const wxString& path)
    {
        fileAnswer = path;
        WidgetCommon_cls::PostCommandEvent(frame, cmd::OpenDataFile);
        Flush();
        ASSERT_EQ(frame->GetDataController()->GetSlot(0).GetSequences().size(), 1u);
        list = dynamic_cast<FilterParamList_cls*>(&frame->GetDataController()->GetSlotParams(0));
        ASSERT_NE(list, nullptr);
    }

    // The views paint as a paint event has them paint, between turns of the
    // toolkit's loop (posted commands, idle work): no redraw is forced, each
    // view decides whether its last picture still holds. Until the picture
    // passes or the time is up.
    bool LoopUntilPicture(int v, const std::function<bool(const Picture&)>& passes, Picture& picture,
                          int limitMs = 30000)
    {
        bool passed = false;
        for (const wxLongLong start = wxGetLocalTimeMillis(); !passed && wxGetLocalTimeMillis() - start < limitMs;) {
            Flush();
            wxYield();
            // What a paint event runs, unforced: the view itself decides
            // whether its last picture still holds.
            // The view read is painted last: its back buffer holds its
            // picture only until another view draws.
            for (int i = 0; i < 4; ++i)
                if (i != v) View(i).PaintView();
            View(v).PaintView();
            picture = vxtest::ReadViewPixels(View(v));
            passed = passes(picture);
        }
        Dump(v, picture, std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + "-" +
                             std::to_string(++pictureCount) + "-view" + std::to_string(v));
        return passed;
    }
    int pictureCount = 0;

    // Where a world point shows in the view, in the rows of its pixels
    // (bottom first), by the matrices of its last frame.
    std::array<double, 2> Project(int v, const double* point)
    {
        MainGLCanvas_cls& view = View(v);
        double wx = 0.0, wy = 0.0, wz = 0.0;
        gluProject(point[0], point[1], point[2], view.modelMatrix, view.projectionMatrix, view.viewport, &wx, &wy,
                   &wz);
        return {wx, wy};
    }
    wxPoint ToClient(int v, const double* point)
    {
        const std::array<double, 2> at = Project(v, point);
        return wxPoint(static_cast<int>(std::lround(at[0])),
                       View(v).GetClientSize().y - static_cast<int>(std::lround(at[1])));
    }

    // Red pixels on either side of the data box's middle plane across y, as
    // the view shows it: [0] below, [1] above. Nothing for a view that
    // looks along y.
    std::array<int, 2> RedAcrossY(int v, const Picture& picture)
    {
        double box[6];
        core->GetBoxSizeParam().EvaluateInto(frame->GetSceneTime().GetTime(), box);
        const double centre[3] = {(box[0] + box[3]) / 2, (box[1] + box[4]) / 2, (box[2] + box[5]) / 2};
        const double up[3] = {centre[0], centre[1] + (box[4] - box[1]) / 4, centre[2]};
        const std::array<double, 2> c = Project(v, centre);
        const std::array<double, 2> u = Project(v, up);
        const double ux = u[0] - c[0], uy = u[1] - c[1];
        const double length = std::hypot(ux, uy);
        std::array<int, 2> counts{0, 0};
        if (length < 10.0) return counts;
        const wxSize size = View(v).GetClientSize();
        if (picture.size() != static_cast<size_t>(size.x) * size.y * 3) return counts;
        for (int y = 0; y < size.y; ++y)
            for (int x = 0; x < size.x; ++x) {
                if (!IsRed(&picture[(static_cast<size_t>(y) * size.x + x) * 3])) continue;
                // Two pixels of slack about the plane for the layers' edges.
                const double d = ((x - c[0]) * ux + (y - c[1]) * uy) / length;
                if (d < -2.0) ++counts[0];
                if (d > 2.0) ++counts[1];
            }
        return counts;
    }

    // Outside the corner axes at the lower left, whose x arrow is red too.
    int CountPixels(int v, const Picture& picture, bool (*test)(const unsigned char*))
    {
        const wxSize size = View(v).GetClientSize();
        if (picture.size() != static_cast<size_t>(size.x) * size.y * 3) return 0;
        int n = 0;
        for (int y = 0; y < size.y; ++y)
            for (int x = y < 80 ? 80 : 0; x < size.x; ++x)
                n += test(&picture[(static_cast<size_t>(y) * size.x + x) * 3]) ? 1 : 0;
        return n;
    }

    template <typename Entry>
    Entry* FirstOfKind(int kind)
    {
        FilterBase_cls* found = nullptr;
        if (!list || !list->GetNthOfType(kind, true, &found, 0)) return nullptr;
        return dynamic_cast<Entry*>(found);
    }

    // A Clipping entry added from the menu, as the user adds one; its box.
    Parameter_cls* AddClipping()
    {
        WidgetCommon_cls::PostCommandEvent(frame, cmd::AddClipping);
        Flush();
        auto* entry = FirstOfKind<FilterWithParameter_cls>(kKindClipping);
        return entry ? entry->GetParameter() : nullptr;
    }

    vxtest::TempDir dir;
    FilterParamList_cls* list = nullptr;
};

// Views 1 (from +Z) and 2 (from -X) see the ball's y axis across their
// picture.
constexpr int kSideViews[] = {1, 2};

TEST_F(ViewsShowScene, AClippingEntryCutsTheVolumeInEveryView)
{
    OpenBall();
    Picture picture;
    for (int v : kSideViews) {
        SCOPED_TRACE(v);
        ASSERT_TRUE(LoopUntilPicture(v, [&](const Picture& p) {
            const std::array<int, 2> red = RedAcrossY(v, p);
            return red[0] > 100 && red[1] > 100;
        }, picture)) << "the whole ball shows";
    }

    Parameter_cls* clip = AddClipping();
    ASSERT_NE(clip, nullptr);
    const double upperHalfCut[6] = {0.0, 0.0, 0.0, 1.0, 0.5, 1.0};
    clip->ClearKeys(upperHalfCut);
    for (int v : kSideViews) {
        SCOPED_TRACE(v);
        std::array<int, 2> red{};
        EXPECT_TRUE(LoopUntilPicture(v, [&](const Picture& p) {
            red = RedAcrossY(v, p);
            return red[0] > 100 && red[1] < red[0] / 20;
        }, picture)) << "below the cut " << red[0] << ", above it " << red[1];
    }

    // Switched off, the entry clips nothing any more.
    list->GetAt(list->GetCount() - 1)->GetData()->SetValid(false);
    WidgetCommon_cls::PostCommandEvent(frame, cmd::ApplySettings);
    for (int v : kSideViews) {
        SCOPED_TRACE(v);
        EXPECT_TRUE(LoopUntilPicture(v, [&](const Picture& p) { return RedAcrossY(v, p)[1] > 100; }, picture));
    }
}

// The maximum-y face of a clipping box, dragged down in view 1 with the
// manipulator: every step shows in the view before the next, and the release shows
// the new clip in the other views too.
TEST_F(ViewsShowScene, AClippingBoxDragShowsWhileItHappensAndInEveryViewAfterIt)
{
    OpenBall();
    Parameter_cls* clip = AddClipping();
    ASSERT_NE(clip, nullptr);
    Picture picture;
    std::array<int, 2> before[3];
    for (int v : kSideViews) {
        ASSERT_TRUE(LoopUntilPicture(v, [&](const Picture& p) { return RedAcrossY(v, p)[1] > 100; }, picture));
        before[v] = RedAcrossY(v, picture);
    }

    SetActiveParameter(clip);
    View(1).SetGizmoTranslate();
    GetCommandHistory().Clear();
    // The manipulator appears with the parameter; the view draws it by itself.
    const Picture withoutManipulator = picture;
    ASSERT_TRUE(LoopUntilPicture(1, [&](const Picture& p) { return p != withoutManipulator; }, picture));

    double box[6];
    core->GetBoxSizeParam().EvaluateInto(frame->GetSceneTime().GetTime(), box);
    const double face[3] = {(box[0] + box[3]) / 2, box[4], (box[2] + box[5]) / 2};
    const double middle[3] = {face[0], (box[1] + box[4]) / 2, face[2]};
    const wxPoint at = ToClient(1, face);
    const wxPoint to = ToClient(1, middle);
    using viewtest::kLeft;
    using viewtest::kShift;
    viewtest::PostMouse(&View(1), wxEVT_LEFT_DOWN, at.x, at.y, kLeft, kShift);
    Picture previous = vxtest::ReadViewPixels(View(1));
    constexpr int kSteps = 6;
    int changedSteps = 0;
    for (int i = 1; i <= kSteps; ++i) {
        const int y = at.y + (to.y - at.y) * i / kSteps;
        viewtest::PostMouse(&View(1), wxEVT_MOTION, at.x, y, kLeft, kShift);
        // The view paints a step once the input waiting is taken in, before
        // the next step comes.
        Picture now;
        changedSteps += vxtest::WaitUntil([&] {
            now = vxtest::ReadViewPixels(View(1));
            return now != previous;
        }, 10000) ? 1 : 0;
        previous = now;
    }
    ASSERT_TRUE(View(1).manipulatorDrag);
    EXPECT_EQ(changedSteps, kSteps) << "every step of the drag shows";
    viewtest::PostMouse(&View(1), wxEVT_LEFT_UP, at.x, to.y, 0, kShift);

    double kept[6];
    clip->EvaluateInto(frame->GetSceneTime().GetTime(), kept);
    EXPECT_LT(kept[4], 0.9) << "the face came down";
    EXPECT_GT(kept[4], 0.3);
    // At once, in the dragged view and in the other one: each shows it
    // again, unforced, from the picture it keeps.
    for (int v : kSideViews) {
        SCOPED_TRACE(v);
        View(v).PaintView();
        const std::array<int, 2> red = RedAcrossY(v, vxtest::ReadViewPixels(View(v)));
        EXPECT_GT(red[0], before[v][0] * 9 / 10) << "the lower half stays";
        EXPECT_LT(red[1], before[v][1] * 3 / 4) << "the upper half lost its top";
    }
}

// A slot drawn with colour map 1 (red, yellow, white) shows the map's
// colours, layer by layer, in both ways of drawing with 3D textures: its
// rim, where the layers do not saturate, is warm. Before, it was one white
// layer, grey all over.
TEST_F(ViewsShowScene, AColourMapIsDrawnInItsColours)
{
    OpenBall();
    auto* volume = FirstOfKind<PovVolume_cls>(kKindVolume);
    ASSERT_NE(volume, nullptr);
    volume->GetVolumeData().color.value = 1;
    PreviewProperty_cls& preview = *frame->GetPreviewSettings();
    for (uint32_t way : {1u, 0u}) {
        SCOPED_TRACE(way == 1 ? "camera-facing layers" : "lattice layers");
        preview.previewType3D.value = way;
        // What a colour change posts: the textures are made again.
        WidgetCommon_cls::PostCommandEvent(frame, cmd::ReloadTextures);
        Picture picture;
        int warm = 0, grey = 0;
        EXPECT_TRUE(LoopUntilPicture(1, [&](const Picture& p) {
            warm = grey = 0;
            for (size_t i = 0; i + 2 < p.size(); i += 3) {
                if (!IsBright(&p[i])) continue;
                const int r = p[i], g = p[i + 1], b = p[i + 2];
                if (r - b > 60 && g - b > 20) ++warm;
                if (std::abs(r - b) < 20 && std::abs(r - g) < 20) ++grey;
            }
            return warm > 300;
        }, picture)) << warm << " warm pixels, " << grey << " grey ones";
    }
}

// A 4096 x 2 x 2 volume is beyond Mesa's 3D texture limit: the refusal is
// reported once, and the frame, which has no image, draws nothing (it drew
// the whole box in the layer colour).
TEST_F(ViewsShowScene, AFrameWhoseTextureWasRefusedIsNotDrawn)
{
    GLint largest = 0;
    View(0).MakeCurrent();
    glGetIntegerv(GL_MAX_3D_TEXTURE_SIZE, &largest);
    if (largest >= 4096) GTEST_SKIP() << "OpenGL takes 3D textures of 4096";
    vxtest::Ui().Reset();
    vxtest::WriteDf3(dir / "long000.df3", 4096, 2, 2, 8, [](uint32_t, uint32_t, uint32_t) { return 255u; });
    Open(Name(dir / "long000.df3"));
    DF3Frame_cls& current = frame->GetDataController()->GetSlot(0).GetCurrentFrame();
    Picture picture;
    // The box comes after the paint that met the refusal.
    vxtest::RunLoopUntil(
        [&] {
            return current.IsUploadDone() && !vxtest::Ui().Messages().empty() &&
                   vxtest::Ui().Messages().back().text.Find(wxT("3D texture")) != wxNOT_FOUND;
        },
        8000, true);
    ASSERT_TRUE(current.IsUploadDone());
    EXPECT_EQ(current.texture3D, 0u) << "no name without an image";
    ASSERT_FALSE(vxtest::Ui().Messages().empty());
    EXPECT_NE(vxtest::Ui().Messages().back().text.Find(wxT("3D texture")), wxNOT_FOUND) << "the refusal is reported";
    for (int v : {0, 1, 2, 3}) {
        SCOPED_TRACE(v);
        EXPECT_TRUE(LoopUntilPicture(v, [&](const Picture& p) { return !p.empty(); }, picture, 500));
        EXPECT_LT(CountPixels(v, picture, IsRed), 20) << "no solid box";
    }
}

// Opened over loaded data, a project with another texture format makes the
// loaded frame's texture in that format, and the view shows it.
TEST_F(ViewsShowScene, AProjectsTextureFormatRebuildsTheLoadedTextures)
{
    OpenBall();
    auto* volume = FirstOfKind<PovVolume_cls>(kKindVolume);
    ASSERT_NE(volume, nullptr);
    volume->GetVolumeData().color.value = 1;
    WidgetCommon_cls::PostCommandEvent(frame, cmd::ReloadTextures);
    Picture alphaPicture;
    ASSERT_TRUE(LoopUntilPicture(1, [&](const Picture& p) { return CountPixels(1, p, IsBright) > 150; }, alphaPicture));

    DF3Frame_cls& current = frame->GetDataController()->GetSlot(0).GetCurrentFrame();
    auto format = [&] {
        View(0).MakeCurrent();
        GLint internal = 0;
        glBindTexture(GL_TEXTURE_3D, current.texture3D);
        glGetTexLevelParameteriv(GL_TEXTURE_3D, 0, GL_TEXTURE_INTERNAL_FORMAT, &internal);
        glBindTexture(GL_TEXTURE_3D, 0);
        return internal;
    };
    ASSERT_EQ(format(), GL_ALPHA);

    std::string text = frame->GetProjectText(true).utf8_string();
    const std::string key = "PreviewTextureType=0";
    const size_t at = text.find(key);
    ASSERT_NE(at, std::string::npos);
    text.replace(at, key.size(), "PreviewTextureType=2");
    const auto path = dir / "rgba.nbp";
    std::ofstream(path, std::ios::binary) << text;
    fileAnswer = Name(path);
    WidgetCommon_cls::PostCommandEvent(frame, cmd::OpenProject);
    Flush();
    ASSERT_EQ(frame->GetPreviewSettings()->textureType.value, 2u);
    Picture rgbaPicture;
    EXPECT_TRUE(LoopUntilPicture(1, [&](const Picture& p) { return p != alphaPicture && format() == GL_RGBA; },
                                 rgbaPicture))
        << "the loaded frame is textured again in RGBA and drawn so";
}

// Applying the settings takes the texture dialog's alpha from its material,
// as a key or a typed value left it.
TEST_F(ViewsShowScene, ApplyingTheSettingsTakesTheMaterialsAlpha)
{
    TexPropertyCtrl_cls* texture = core->GetTextureSettings();
    ASSERT_NE(texture, nullptr);
    FilterWithTextureData_cls* material = GetDrawingBoxTreeState().volumeBoxMaterial->GetMaterial();
    ASSERT_NE(material, nullptr);
    texture->SetTarget(material, wxT("VolumeBox"), nullptr);
    GetDrawingBoxTreeState().textureAlpha = 0.375;
    ASSERT_EQ(material->GetAlpha(), 0.375);
    WidgetCommon_cls::PostCommandEvent(frame, cmd::ApplySettings);
    Flush();
    EXPECT_EQ(texture->values.alpha, 0.375f);
}

} // namespace

// A view drawn after it was given a new size but before the toolkit resized
// its window drew into the old surface, and that picture (for a view just
// shown: nothing at all) was kept and shown again at every paint until
// something else changed. The one paint made here stands for a paint event
// in that gap; after it only the toolkit's loop paints.
TEST_F(ViewsShowScene, AViewDrawnBeforeItsWindowFollowedItsNewSizeDrawsAgain)
{
    OpenBall();
    Picture picture;
    const auto wholeBall = [&](const Picture& p) {
        const std::array<int, 2> red = RedAcrossY(1, p);
        return red[0] > 100 && red[1] > 100;
    };
    ASSERT_TRUE(LoopUntilPicture(1, wholeBall, picture));
    const wxSize full = View(1).GetSize();
    View(1).SetSize(wxSize(40, 30));
    // The toolkit gives the window its new size on a later turn of its loop.
    ASSERT_TRUE(vxtest::RunLoopUntil([&] { return DrawableSize(1) == wxSize(40, 30); }, 10000));
    // Back to its size, painted in the same turn of the loop, before the
    // toolkit resized the window: that picture cannot be the view's.
    View(1).SetSize(full);
    View(1).PaintView();
    EXPECT_EQ(DrawableSize(1), wxSize(40, 30)) << "painted before the window followed";
    // From here only the toolkit's loop paints.
    EXPECT_TRUE(vxtest::RunLoopUntil(
        [&] {
            picture = vxtest::ReadViewPixels(View(1));
            return wholeBall(picture);
        },
        30000))
        << "the ball at the view's size";
    Dump(1, picture, "drawn-again-view1");
}
