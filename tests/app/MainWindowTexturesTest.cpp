// The running main window turns the data it holds into OpenGL textures in
// the steps of its idle loop, with the context of a shown view.
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include <GL/gl.h>
#include <gtest/gtest.h>
#include <wx/evtloop.h>
#include <wx/glcanvas.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/timer.h>

#include "CoreFixture.h"
#include "app/FrameMain.h"
#include "app/Main.h"
#include "app/MyApp.h"
#include "core/CommandIds.h"
#include "core/DF3Seq.h"
#include "core/DF3SeqCtrl.h"
#include "core/FrameServices.h"
#include "platform/Clock.h"
#include "support/Df3Fixture.h"
#include "support/EventLoop.h"
#include "view/MainGLCanvas.h"
#include "widgets/WidgetCommon.h"

namespace {

using apptest::CoreTest;
using apptest::Name;

// View 0 as the texture work sees it: a canvas in the window's preview panel
// that lends its context only while it is on screen.
class CanvasViews : public ViewsLink_cls {
public:
    explicit CanvasViews(wxWindow* place)
    {
        const int attributes[] = {WX_GL_RGBA, WX_GL_DOUBLEBUFFER, WX_GL_DEPTH_SIZE, 16, 0};
        canvas = new wxGLCanvas(place, wxID_ANY, attributes, wxDefaultPosition, wxSize(64, 64));
        place->GetSizer()->Add(canvas, 1, wxEXPAND);
    }
    bool ActivateGLContext() override
    {
        if (!canvas->IsShownOnScreen()) return false;
        if (!context) context = std::make_unique<wxGLContext>(canvas);
        return context->IsOK() && context->SetCurrent(*canvas);
    }
    wxGLCanvas* canvas = nullptr;
    std::unique_ptr<wxGLContext> context;
};

constexpr uint32_t kSizes[3] = {37, 20, 12};

uint8_t Voxel(uint32_t x, uint32_t y, uint32_t z) { return static_cast<uint8_t>(x * 5 + y * 11 + z * 23 + 1); }

// Slices first..first+count-1 across the axis in one frame of the sequence,
// each with the lower of its two other axes running fastest: (y, z) across x,
// (x, z) across y, (x, y) across z.
std::vector<uint8_t> SliceTexels(int axis, uint32_t first, uint32_t count, int frame)
{
    const int u = axis == 0 ? 1 : 0;
    const int v = axis == 2 ? 1 : 2;
    std::vector<uint8_t> texels;
    for (uint32_t slice = first; slice < first + count; ++slice) {
        for (uint32_t b = 0; b < kSizes[v]; ++b) {
            for (uint32_t a = 0; a < kSizes[u]; ++a) {
                uint32_t at[3];
                at[axis] = slice;
                at[u] = a;
                at[v] = b;
                texels.push_back(static_cast<uint8_t>(Voxel(at[0], at[1], at[2]) + frame));
            }
        }
    }
    return texels;
}

// Level 0 of a texture as tightly packed alpha bytes.
std::vector<uint8_t> ReadAlpha(GLenum target, GLuint name)
{
    glBindTexture(target, name);
    GLint width = 0, height = 0, depth = 1;
    glGetTexLevelParameteriv(target, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(target, 0, GL_TEXTURE_HEIGHT, &height);
    if (target == GL_TEXTURE_3D) glGetTexLevelParameteriv(target, 0, GL_TEXTURE_DEPTH, &depth);
    std::vector<uint8_t> texels(static_cast<size_t>(width) * height * depth);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    if (!texels.empty()) glGetTexImage(target, 0, GL_ALPHA, GL_UNSIGNED_BYTE, texels.data());
    glBindTexture(target, 0);
    return texels;
}

class MainWindowTextures : public CoreTest {
protected:
    void TearDown() override
    {
        wxIdleEvent::SetMode(wxIDLE_PROCESS_ALL);
        CoreTest::TearDown();
    }

    // A window whose view 0 reported the OpenGL version before the first
    // idle event, as a view's first paint does: above 1.1 the run uses 3D
    // textures, without a version slice stacks.
    void StartWindow(int glMajor, int glMinor)
    {
        if (!core) {
            core = std::make_unique<Main_cls>();
            frame = core->GetFrame();
        }
        auto link = std::make_unique<CanvasViews>(frame->GetPreviewArea());
        views = link.get();
        frame->SetViews(std::move(link));
        frame->GetGLVersion().major = glMajor;
        frame->GetGLVersion().minor = glMinor;
        Idle();
    }

    bool Idle() { return vxtest::SendIdle(frame); }

    bool RunLoopUntil(const std::function<bool()>& done, int limitMs)
    {
        return vxtest::RunLoopUntil(done, limitMs, true);
    }

    void ShowWindow()
    {
        frame->Show();
        frame->Layout();
        for (int i = 0; i < 200 && !views->canvas->IsShownOnScreen(); ++i) {
            wxYield();
            platform::SleepMs(5);
        }
        ASSERT_TRUE(views->canvas->IsShownOnScreen());
    }

    // Frames 0..count-1 of a numbered sequence; frame f holds Voxel + f.
    wxString WriteSequence(int count)
    {
        for (int f = 0; f < count; ++f) {
            char name[32];
            std::snprintf(name, sizeof name, "data%03d.df3", f);
            vxtest::WriteDf3(dir / name, kSizes[0], kSizes[1], kSizes[2], 8,
                             [f](uint32_t x, uint32_t y, uint32_t z) { return Voxel(x, y, z) + f; });
        }
        return Name(dir / "data000.df3");
    }

    vxtest::TempDir dir;
    CanvasViews* views = nullptr;
};

TEST_F(MainWindowTextures, DataInSlotZeroBecomesTexturesOnceAViewIsShown)
{
    struct Case {
        int glMajor, glMinor;
        bool threeD;
    };
    constexpr int kFrames = 3;
    const uint64_t voxelCount = uint64_t{kSizes[0]} * kSizes[1] * kSizes[2];
    for (const Case& c : {Case{2, 1, true}, Case{0, 0, false}}) {
        SCOPED_TRACE(c.threeD ? "3D texture" : "slice stacks");
        StartWindow(c.glMajor, c.glMinor);
        MyApp::DeliverIdleOnlyOnRequest();
        ASSERT_EQ(GetFrameTextureBackend()->Uses3DTexture(), c.threeD);

        core->LoadData(WriteSequence(kFrames), false);
        DF3SeqCtrl_cls& data = *frame->GetDataController();
        DF3Seq_cls& slot = data.GetSlot(0);
        ASSERT_EQ(slot.GetLastFrameIndex(), kFrames - 1);
        data.prefetch = 1;
        auto all = [&](const std::function<bool(const DF3Frame_cls&)>& test) {
            for (int32_t f = 0; f < kFrames; ++f)
                if (!test(slot.GetFrame(f))) return false;
            return true;
        };

        // No view on screen: what a view's paint asks for the shown frame,
        // then the idle loop; the voxels are read, the textures wait, and
        // the loop falls quiet instead of asking again and again.
        data.PrepareCurrentFrames();
        bool quiet = false;
        for (int i = 0; i < 500 && !quiet; ++i) quiet = !Idle();
        EXPECT_TRUE(quiet);
        EXPECT_TRUE(all([](const DF3Frame_cls& f) { return f.IsBodyRead() && !f.HasTextureNames(); }));

        // Once view 0 is shown the loop alone makes every frame's textures.
        ShowWindow();
        ASSERT_TRUE(RunLoopUntil([&] { return all([](const DF3Frame_cls& f) { return f.IsUploadDone(); }); },
                                 20000));
        EXPECT_FALSE(Idle()) << "nothing is left to prepare";

        ASSERT_TRUE(views->ActivateGLContext());
        for (int32_t f = 0; f < kFrames; ++f) {
            SCOPED_TRACE(f);
            const DF3Frame_cls& frameData = slot.GetFrame(f);
            EXPECT_EQ(DF3Frame_cls::GetTextureProgress(frameData), 100);
            EXPECT_EQ(frameData.GetTextureMemoryKB(), c.threeD ? voxelCount / 1024 : voxelCount * 3 / 1024);
            if (c.threeD) {
                ASSERT_NE(frameData.texture3D, 0u);
                EXPECT_EQ(ReadAlpha(GL_TEXTURE_3D, frameData.texture3D), SliceTexels(2, 0, kSizes[2], f));
                continue;
            }
            for (int axis = 0; axis < 3; ++axis) {
                const std::vector<uint32_t>& names = frameData.sliceTextures[axis];
                ASSERT_EQ(names.size(), kSizes[axis]);
                for (uint32_t slice = 0; slice < names.size(); ++slice)
                    ASSERT_EQ(ReadAlpha(GL_TEXTURE_2D, names[slice]), SliceTexels(axis, slice, 1, f))
                        << "axis " << axis << " slice " << slice;
            }
        }
        DestroyCore();
    }
}

// The window's own views: view 0's first paint asks OpenGL before the first
// idle event, and data opened at once, before that event, was textured as
// slice stacks that a view in 3D mode never draws; it never got its 3D
// texture however long the loop ran.
TEST_F(MainWindowTextures, DataOpenedBeforeTheFirstIdleEventBecomesA3DTexture)
{
    // Idle events as the program has them; the window takes none until the
    // data is open, as on a slow start.
    MyApp::DeliverIdleOnlyOnRequest();
    const long extraStyle = frame->GetExtraStyle();
    frame->SetExtraStyle(extraStyle & ~wxWS_EX_PROCESS_IDLE);
    frame->SetSize(900, 700);
    frame->Show();
    ASSERT_TRUE(vxtest::YieldUntil([this] { return frame->GetCanvas(0)->IsShownOnScreen(); }));
    ASSERT_TRUE(vxtest::YieldUntil([this] { return frame->GetGLVersion().major > 0; }));
    ASSERT_TRUE(frame->IsFirstIdlePending());
    if (frame->GetGLVersion().major == 1 && frame->GetGLVersion().minor <= 1) GTEST_SKIP() << "OpenGL 1.1";

    fileAnswer = WriteSequence(1);
    WidgetCommon_cls::PostCommandEvent(frame, cmd::OpenDataFile);
    wxTheApp->ProcessPendingEvents();
    DF3Seq_cls& slot = frame->GetDataController()->GetSlot(0);
    ASSERT_EQ(slot.GetSequences().size(), 1u);
    // A paint before the first idle event, as the toolkit may deliver it.
    frame->GetCanvas(0)->PaintView();
    frame->SetExtraStyle(extraStyle);

    const DF3Frame_cls& data = slot.GetFrame(0);
    ASSERT_TRUE(RunLoopUntil(
        [&] { return !frame->IsFirstIdlePending() && data.texture3D != 0 && data.IsUploadDone(); }, 20000))
        << "first idle pending " << frame->IsFirstIdlePending() << ", 3D textures "
        << GetFrameTextureBackend()->Uses3DTexture() << ", texture " << data.texture3D;
    ASSERT_TRUE(frame->GetCanvas(0)->MakeCurrent());
    EXPECT_EQ(ReadAlpha(GL_TEXTURE_3D, data.texture3D), SliceTexels(2, 0, kSizes[2], 0));
    // The slices made before are gone, not kept beside the 3D texture.
    for (int axis = 0; axis < 3; ++axis)
        for (uint32_t name : data.sliceTextures[axis]) ASSERT_EQ(name, 0u) << "axis " << axis;
    EXPECT_EQ(data.GetTextureMemoryKB(), uint64_t{kSizes[0]} * kSizes[1] * kSizes[2] / 1024);
}

} // namespace
