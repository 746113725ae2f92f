#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/combobox.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>

#include "CoreFixture.h"
#include "app/FrameMain.h"
#include "app/FrameViews.h"
#include "app/GLExtraFrame.h"
#include "app/Main.h"
#include "app/Preference.h"
#include "app/PreviewPanel.h"
#include "app/ShortcutManager.h"
#include "core/CommandIds.h"
#include "core/DF3SeqCtrl.h"
#include "core/SceneTimeLinks.h"
#include "scene/LightSRC.h"
#include "support/EventLoop.h"
#include "support/TestEnv.h"
#include "support/X11Windows.h"
#include "view/GLCanvasCtrl.h"
#include "view/MainGLCanvas.h"
#include "view/MouseState.h"
#include "view/RenderTarget.h"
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
    const int modes[4] = {0, 6, 1, 3};
    for (int i = 0; i < 4; ++i) {
        GLCanvasCtrl_cls* panel = frame->GetCanvasPanel(i);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->GetGrandParent()->GetParent(), frame->GetPreviewPanel());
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
    // The start-up's first idle step loads the settings and puts the scene
    // camera's position row under the manipulator: its marker would lie in
    // the middle of view 1, looking down on the camera. Run before the views
    // are read or not (it depends on the machine's pace), it is let go, as
    // a click on an empty spot of the time line lets it go.
    vxtest::SendIdle(frame);
    frame->ReleaseActiveParameter(wxString());
    // View 0 stands alone at start; the four-view layout shows the others.
    Post(frame, cmd::PanelLayoutFirst + 3);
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
            5000);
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
    for (int round = 0; round < 16 && !settled; ++round) {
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
    const wxString text = frame->GetViews().WriteConfig() + WriteAnchorPos() + frame->GetStereo().WriteConfig();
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
    EXPECT_EQ(frame->GetViews().WriteConfig() + WriteAnchorPos() + frame->GetStereo().WriteConfig(), text);
}

} // namespace

namespace {

// The views follow the user's mouse preferences, and the main loop's idle
// step keeps an inertial orbit turning after the button was released.
TEST_F(CoreTest, TheIdleLoopKeepsAnInertialOrbitTurning)
{
    MainGLCanvas_cls* view = frame->GetCanvas(0);
    Preference_cls* preferences = frame->GetPreferences();
    ASSERT_NE(preferences, nullptr);
    preferences->zoomInvert.flag = true;
    EXPECT_TRUE(view->GetMouseState().GetBindings().IsZoomInverted());
    preferences->zoomInvert.flag = false;

    // On screen, so the step is measured against the view's real size; the
    // start-up's deferred work (settings load, full refresh) takes the first
    // idle events.
    frame->Show();
    ASSERT_TRUE(YieldUntil([view] { return view->IsShownOnScreen() && view->GetClientSize().x > 50; }));
    for (int i = 0; i < 3; ++i) vxtest::SendIdle(frame);
    const uint8_t none[4] = {0, 0, 0, 0};
    MouseState_cls& lastStep = view->GetInertiaState();
    lastStep.Set(none, none, 100, 100, false, false, false, 0, false);
    lastStep.RememberPosition();
    lastStep.Set(none, none, 112, 100, false, false, false, 0, false);
    view->inertia = true;
    ASSERT_TRUE(frame->GetViews().IsNavigationDirty(0));
    EXPECT_FALSE(frame->GetViews().IsNavigationDirty(1));
    for (int step = 0; step < 2; ++step) {
        const CameraRecord_cls before = view->viewRecord;
        vxtest::SendIdle(frame);
        EXPECT_FALSE(view->viewRecord.SamePosition(before)) << "idle step " << step;
    }
    view->inertia = false;
    const CameraRecord_cls still = view->viewRecord;
    vxtest::SendIdle(frame);
    EXPECT_TRUE(view->viewRecord.SamePosition(still));
}

// The view's menu names its shortcut commands as the menu bar does, and its
// "Add Primitive" pops up a copy of the menu bar's primitives.
TEST_F(CoreTest, ViewMenusTakeTheirTextsFromTheMainWindow)
{
    MainGLCanvas_cls* view = frame->GetCanvas(0);
    ShortcutManager_cls* keys = frame->GetShortcuts();
    ASSERT_NE(keys, nullptr);
    for (const int id : {cmd::ViewTogglePerspective, cmd::ViewCenterOrigin, cmd::ViewCenterItem})
        EXPECT_EQ(view->GetHost()->GetCommandLabel(id), keys->GetMenuText(id)) << id;
    EXPECT_EQ(keys->GetMenuText(cmd::ViewTogglePerspective), wxT("Toggle Perspective\t5"));
    std::unique_ptr<wxMenu> menu(view->BuildContextMenu());
    wxMenuItem* toggle = menu->FindItem(cmd::ViewTogglePerspective);
    ASSERT_NE(toggle, nullptr);
    EXPECT_EQ(toggle->GetItemLabelText(), wxT("Toggle Perspective"));

    const wxMenu* primitives = frame->GetAddPrimitiveMenu();
    ASSERT_NE(primitives, nullptr);
    const std::unique_ptr<wxMenu> copy = FrameViews_cls::CopyMenuItems(*primitives);
    ASSERT_GT(primitives->GetMenuItemCount(), 0u);
    ASSERT_EQ(copy->GetMenuItemCount(), primitives->GetMenuItemCount());
    for (size_t i = 0; i < copy->GetMenuItemCount(); ++i) {
        EXPECT_EQ(copy->FindItemByPosition(i)->GetId(), primitives->FindItemByPosition(i)->GetId()) << i;
        EXPECT_EQ(copy->FindItemByPosition(i)->GetItemLabelText(),
                  primitives->FindItemByPosition(i)->GetItemLabelText())
            << i;
    }
}

// A pick that hits nothing clears the time line's selection and says so in
// the status bar.
TEST_F(CoreTest, APickOfNothingClearsTheTimeLineSelection)
{
    class Rows : public TimeLineLink_cls {
    public:
        void SelectRow(const wxString& label) override { selected.push_back(label); }
        std::vector<wxString> selected;
    } rows;
    DF3SeqCtrl_cls* data = frame->GetDataController();
    TimeLineLink_cls* kept = data->GetTimeLineGUI();
    data->SetTimeLineGUI(&rows);
    frame->Show();
    MainGLCanvas_cls* view = frame->GetCanvas(0);
    ASSERT_TRUE(YieldUntil([view] { return view->IsShownOnScreen(); }));
    for (int i = 0; i < 3; ++i) vxtest::SendIdle(frame);
    view->GetMouseState().x = 5;
    view->GetMouseState().y = 5;
    rows.selected.clear();
    EXPECT_TRUE(view->Pick());
    data->SetTimeLineGUI(kept);
    EXPECT_EQ(rows.selected, std::vector<wxString>{wxString()});
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(2), wxT(" 2 Nothing 0"));
}

// The views are lit by the core's light list, and a pick of a light makes
// its row the active one.
TEST_F(CoreTest, TheViewsAreLitByTheLightListAndPickItsLights)
{
    auto* views = dynamic_cast<FrameViews_cls*>(&frame->GetViews());
    ASSERT_NE(views, nullptr);
    LightSRC_cls* lights = core->GetLights().GetList();
    ASSERT_NE(lights, nullptr);
    ASSERT_EQ(lights->GetCount(), 1) << "the start-up light";
    float positions[4 * 64], colours[4 * 64], linear[64], quadratic[64];
    ASSERT_EQ(views->GetLightArrays(positions, colours, linear, quadratic), 1);
    EXPECT_EQ(std::vector<float>(positions, positions + 4), (std::vector<float>{1.2f, 1.2f, 1.2f, 1.0f}));
    EXPECT_FLOAT_EQ(colours[0], 1.2f);

    double offset[3] = {0, 0, 0};
    views->GetFirstLightPosition(offset, 0.0);
    EXPECT_LT(offset[0], 0.0) << "the shading offset points away from the light";

    views->SelectPickedLight(0);
    Flush();
    EXPECT_TRUE(views->IsParameterSelected(wxT("[Light]0")));
    EXPECT_EQ(views->GetSelectedLight(), 0);
    views->SelectPickedLight(7);
    EXPECT_EQ(views->GetSelectedLight(), 0) << "a pick past the list changes nothing";
}

} // namespace
