#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/combobox.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>

#include "CoreFixture.h"
#include "app/CommandIds.h"
#include "app/FrameMain.h"
#include "app/GLExtraFrame.h"
#include "app/Main.h"
#include "support/EventLoop.h"
#include "support/TestEnv.h"
#include "support/X11Windows.h"
#include "view/RenderTarget.h"
#include "view/GLCanvasCtrl.h"
#include "view/MainGLCanvas.h"
#include "view/StereoGram.h"
#include "view/StereoGramGUI.h"
#include "view/ViewShared.h"
#include "widgets/wxCheckBoxEX.h"

namespace {

using apptest::CoreTest;
using apptest::Flush;
using vxtest::YieldUntil;

void Post(wxWindow* frame, int id)
{
    wxCommandEvent command(wxEVT_MENU, id);
    frame->GetEventHandler()->ProcessEvent(command);
}

TEST_F(CoreTest, TheWindowHoldsFourViewsAndTheExtraWindowTheFifth)
{
    wxWindow* viewArea = frame->FindWindow(wxT("views"));
    ASSERT_NE(viewArea, nullptr);
    const int modes[4] = {0, 6, 1, 3};
    for (int i = 0; i < 4; ++i) {
        GLCanvasCtrl_cls* panel = frame->GetCanvasPanel(i);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->GetParent(), viewArea);
        EXPECT_EQ(frame->GetCanvas(i)->GetViewMode(), modes[i]);
        EXPECT_EQ(frame->GetCanvas(i)->GetHost()->GetCommandWindow(), frame);
    }
    GLExtraFrame_cls* extra = frame->GetExtraWindow();
    ASSERT_NE(extra, nullptr);
    EXPECT_FALSE(extra->IsShown());
    EXPECT_EQ(frame->GetCanvasPanel(4), extra->GetPanel());
    EXPECT_EQ(frame->GetCanvas(4)->GetPanelIndex(), 4);
    EXPECT_EQ(frame->GetCanvas(5), nullptr);
    // The core linked the views: each knows the other four.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(frame->GetCanvas(i)->GetLinkedViews().size(), 4u);
    // View 0 takes the view commands and the camera keys from the start.
    EXPECT_EQ(frame->GetViews().GetActiveView(), frame->GetCanvas(0));
    EXPECT_EQ(frame->GetViews().GetLastNavigatedView(), 0);
}

// What the user sees: the shown window paints its four views, and the extra
// window its one, each in its own background, after one shared set-up.
TEST_F(CoreTest, EveryViewPaintsItsBackgroundOnScreen)
{
    using Rgb = std::array<int, 3>;
    const Rgb colours[5] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}, {0, 255, 255}};
    for (int i = 0; i < 5; ++i) {
        const float rgb[3] = {colours[i][0] / 255.0f, colours[i][1] / 255.0f, colours[i][2] / 255.0f};
        MainGLCanvas_cls* view = frame->GetCanvas(i);
        view->SetBGColor(rgb, 0);
        // The grid and box drawn by default would cross the middle.
        view->showGrid.flag = view->showBox.flag = view->showWire.flag = view->showItems.flag = false;
    }
    frame->Show();
    Post(frame, cmd::ExtraPanel);
    // The extra window opens at the screen's corner, over the main views;
    // pixels read under it would be its own. It goes to the lower right,
    // beside the middle of every view.
    GLExtraFrame_cls* extra = frame->GetExtraWindow();
    const wxSize screen = wxGetDisplaySize();
    extra->Move(screen.x - extra->GetSize().x, screen.y - extra->GetSize().y);
    for (int i = 0; i < 4; ++i) {
        const wxRect view = frame->GetCanvas(i)->GetScreenRect();
        ASSERT_FALSE(extra->GetScreenRect().Contains(view.GetLeft() + view.width / 2, view.GetTop() + view.height / 2))
            << "the extra window still covers the middle of view " << i;
    }
    for (int i = 0; i < 5; ++i) {
        MainGLCanvas_cls* view = frame->GetCanvas(i);
        Rgb seen{};
        const bool painted = YieldUntil(
            [&] {
                const wxSize size = view->GetClientSize();
                seen = vxtest::ScreenPixel(view->GetXWindow(), size.x / 2, size.y / 2);
                return seen == colours[i];
            },
            2000);
        EXPECT_TRUE(painted) << "view " << i << " shows " << seen[0] << "," << seen[1] << "," << seen[2];
        EXPECT_GT(view->GetClientSize().x, 50) << "view " << i;
    }
    const ViewSharedGL& shared = GetViewState().gl;
    EXPECT_TRUE(shared.IsBuilt());
    EXPECT_EQ(shared.GetUserCount(), 5);
    EXPECT_GT(frame->GetGLVersion().major, 0) << "the first set-up filled the window's version record";
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(frame->GetCanvasPanel(i)->offscreenBox->IsEnabled(), RenderTargetsAvailable()) << "panel " << i;

    // Painted, the window falls quiet: no paint brings on another. On a busy
    // machine the views' first paints can still trickle in, so the window has
    // a few half-second rounds to settle; an endless repaint never does.
    int framePaints = 0;
    auto count = [&framePaints](wxPaintEvent& event) {
        ++framePaints;
        event.Skip();
    };
    frame->Bind(wxEVT_PAINT, count);
    bool settled = false;
    for (int round = 0; round < 8 && !settled; ++round) {
        framePaints = 0;
        for (int i = 0; i < 100; ++i) {
            wxYield();
            wxMilliSleep(5);
        }
        settled = framePaints <= 1;
    }
    frame->Unbind(wxEVT_PAINT, count);
    EXPECT_TRUE(settled) << "the window still paints " << framePaints << " times in half a second";
}

TEST_F(CoreTest, ExtraWindowCommandsShowItAndTurnFullScreen)
{
    GLExtraFrame_cls* extra = frame->GetExtraWindow();
    Post(frame, cmd::FullScreen);
    EXPECT_FALSE(extra->IsShown()) << "full screen while hidden does nothing";
    Post(frame, cmd::ExtraPanel);
    EXPECT_TRUE(extra->IsShown());
    Post(frame, cmd::FullScreen);
    EXPECT_TRUE(extra->IsFullScreen());
    Post(frame, cmd::FullScreenOff);
    EXPECT_FALSE(extra->IsFullScreen());
    EXPECT_TRUE(extra->GetPanel()->toolRowShown);
    extra->Close(false);
    Flush();
    EXPECT_FALSE(extra->IsShown());
    Post(frame, cmd::ExtraPanel);
    EXPECT_EQ(frame->GetExtraWindow(), extra);
    EXPECT_TRUE(extra->IsShown());
}

TEST_F(CoreTest, EscapeTypedInTheExtraViewLeavesFullScreen)
{
    GLExtraFrame_cls* extra = frame->GetExtraWindow();
    Post(frame, cmd::ExtraPanel);
    ASSERT_TRUE(YieldUntil([extra] { return extra->IsShownOnScreen(); }));
    Post(frame, cmd::FullScreen);
    ASSERT_TRUE(extra->IsFullScreen());

    GLCanvasCtrl_cls* panel = frame->GetCanvasPanel(4);
    wxKeyEvent key(wxEVT_KEY_DOWN);
    key.m_keyCode = WXK_ESCAPE;
    key.SetEventObject(panel);
    panel->GetEventHandler()->ProcessEvent(key);
    Flush();
    EXPECT_FALSE(extra->IsFullScreen());
    EXPECT_TRUE(panel->toolRowShown);
}

TEST_F(CoreTest, ReplacedLinksTakeTheirViewsAndStereoSettingsWithThem)
{
    frame->SetViews(nullptr);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(frame->GetCanvas(i), nullptr);
    EXPECT_EQ(frame->GetExtraWindow(), nullptr);
    Post(frame, cmd::ExtraPanel); // reaches the doing-nothing default
    frame->SetStereo(nullptr);
    EXPECT_EQ(frame->GetStereoSettings(), nullptr);
    Post(frame, cmd::StereogramPreference);
}

TEST_F(CoreTest, StereogramCommandOpensItsDialog)
{
    StereoGram_cls* stereo = frame->GetStereoSettings();
    ASSERT_NE(stereo, nullptr);
    ASSERT_NE(stereo->GetDialog(), nullptr);
    EXPECT_FALSE(stereo->IsDialogShown());
    Post(frame, cmd::StereogramPreference);
    EXPECT_TRUE(stereo->IsDialogShown());
    EXPECT_EQ(stereo->GetDialog()->GetTitle(), "Stereogram Configure");
    EXPECT_EQ(frame->GetStereo().GetEyeDistance(), &stereo->distanceOfEyes);
    EXPECT_EQ(frame->GetCanvas(0)->GetStereo(), stereo) << "the views follow the one stereo settings";
}

TEST_F(CoreTest, MemoTextIsTheWindowsMemoString)
{
    GLCanvasCtrl_cls* panel = frame->GetCanvasPanel(2);
    EXPECT_EQ(panel->memoBox->GetValue(), "Memo");
    panel->memoBox->SetValue("written in view 2");
    EXPECT_EQ(frame->memoString.GetValue(), "written in view 2");
    EXPECT_EQ(frame->GetCanvasPanel(4)->memoBox->GetValue(), "written in view 2");
}

TEST_F(CoreTest, RefillCommandGivesEveryPanelItsChoices)
{
    // Eight fixed views, one entry per camera in use; the extra window has one more.
    Post(frame, cmd::RefillViewChoices);
    const auto cameras = static_cast<unsigned>(frame->GetCameraPaths().GetCount());
    ASSERT_GE(cameras, 1u) << "one camera is in use from the start";
    for (int i = 0; i < 4; ++i) EXPECT_EQ(frame->GetCanvasPanel(i)->viewChoice->GetCount(), 8u + cameras);
    EXPECT_EQ(frame->GetCanvasPanel(4)->viewChoice->GetCount(), 9u + cameras);
}

TEST_F(CoreTest, ViewAnchorAndStereoSectionsRoundTripThroughAFile)
{
    MainGLCanvas_cls* view3 = frame->GetCanvas(3);
    view3->viewRecord.position[0] = 0.75;
    view3->showGrid.flag = false;
    view3->gridType.value = 2;
    frame->GetCanvas(4)->SetViewMode(MainGLCanvas_cls::kModeCopyOfView0, false);
    GetViewState().anchor.position[1] = -1.5;
    StereoGram_cls* stereo = frame->GetStereoSettings();
    stereo->type.value = 2;
    stereo->toeInAngle.value = 2.0;
    const wxString text = frame->GetViews().WriteConfig() + frame->GetStereo().WriteConfig();
    for (int i = 0; i < 5; ++i) EXPECT_NE(text.Find(wxString::Format("--GLCanvas%d\n", i)), wxNOT_FOUND);

    vxtest::TempDir folder;
    vxtest::WriteFileBytes(folder / "project.nbp", text.utf8_string());
    view3->viewRecord.position[0] = 0.0;
    view3->showGrid.flag = true;
    view3->gridType.value = 0;
    frame->GetCanvas(4)->SetViewMode(0, false);
    GetViewState().anchor.position[1] = 0.0;
    stereo->SetDefaults();

    ASSERT_TRUE(frame->LoadProject(wxString::FromUTF8((folder / "project.nbp").string())));
    EXPECT_EQ(view3->viewRecord.position[0], 0.75);
    EXPECT_EQ(view3->gridType.value, 2u);
    EXPECT_TRUE(frame->GetCanvasPanel(3)->gridButton->GetValue()) << "the buttons follow the loaded flags";
    EXPECT_EQ(frame->GetCanvas(4)->GetViewMode(), MainGLCanvas_cls::kModeCopyOfView0);
    EXPECT_EQ(GetViewState().anchor.position[1], -1.5);
    EXPECT_EQ(stereo->GetType(), 2u);
    EXPECT_EQ(stereo->toeInAngle.value, 2.0);
    EXPECT_EQ(frame->GetViews().WriteConfig() + frame->GetStereo().WriteConfig(), text);
}

} // namespace
