/*
 * Drives five view panels through their own controls and checks what arrives in the view behind
 * each panel, in the shared host and in the recorded commands. Most tests set a control by code
 * and then hand its event to the handler, so the effect can be read right after; where a result
 * comes through the event loop, the test flushes or waits first. The test with the frozen window
 * types real keys instead, because it also covers focus and drawing. Tests that depend on links
 * between views or on shown windows call LinkViews or ShowViews before they touch a panel.
 */
#include <algorithm>
#include <string>
#include <sstream>
#include <vector>

#include <gtest/gtest.h>
#include <wx/combobox.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>
#include <wx/uiaction.h>

#include "support/ComboChoice.h"
#include "support/KeyboardGrab.h"
#include "support/RealInput.h"
#include "support/ShownText.h"
#include "view/ViewPanelFixture.h"
#include "widgets/wxCheckBoxEX.h"

namespace {

using viewtest::ViewPanels;

// SetValue on a wxToggleButton sends no event, so the click event is built and sent by hand, after
// the new state is set. ProcessEvent returns only when the handlers have run, so callers can check
// flags at once.
void Toggle(wxToggleButton* button)
{
    button->SetValue(!button->GetValue());
    wxCommandEvent click(wxEVT_TOGGLEBUTTON, button->GetId());
    click.SetEventObject(button);
    click.SetInt(button->GetValue());
    button->GetEventHandler()->ProcessEvent(click);
}

void Choose(GLCanvasCtrl_cls* panel, const wxString& text) { vxtest::ChooseComboText(panel->viewChoice, text); }

TEST_F(ViewPanels, ChoiceListHoldsOneEntryPerCamera)
{
    // Eight fixed entries come first, with MEMO last of them at index 7, then the cameras: 8 + 3 =
    // 11 entries, and Cam2 sits at 8 + 2 = 10.
    for (int i = 0; i < 5; ++i) panels[i]->FillViewChoice(3);
    for (int i = 0; i < 4; ++i) {
        ASSERT_EQ(panels[i]->viewChoice->GetCount(), 11u) << "panel " << i;
        EXPECT_EQ(panels[i]->viewChoice->GetString(7), "MEMO");
        EXPECT_EQ(panels[i]->viewChoice->GetString(10), "Cam2");
    }
    // The fifth panel has one more entry, which must come after the cameras so that their indices
    // stay the same in all panels.
    ASSERT_EQ(panels[4]->viewChoice->GetCount(), 12u);
    EXPECT_EQ(panels[4]->viewChoice->GetString(11), "Copy of View 0");
    // The refill keeps showing each view's mode.
    EXPECT_EQ(panels[3]->viewChoice->GetValue(), "From -Y to +Y");
    // The camera count is capped at sixteen, so 99 gives 8 + 16 = 24 entries.
    panels[0]->FillViewChoice(99);
    EXPECT_EQ(panels[0]->viewChoice->GetCount(), 24u) << "sixteen cameras at most";
}

TEST_F(ViewPanels, ChoosingACameraBindsIt)
{
    host.AddCameras(3);
    panels[2]->FillViewChoice(3);
    Choose(panels[2], "Cam1");
    // A camera's mode is its index in the list, 8 + 1 = 9 for Cam1, while pathIndex keeps the bare
    // camera number 1.
    EXPECT_EQ(View(2)->GetViewMode(), 9);
    EXPECT_EQ(View(2)->pathIndex.value, 1);
    EXPECT_EQ(View(2)->GetLinkedCamera(), &host.Camera(1));
    EXPECT_TRUE(View(2)->viewRecord.IsSame(host.Camera(1).record));
    EXPECT_EQ(GetViewState().activeView, View(2));

    // Going back to a fixed direction must also drop the camera link, or the view would keep its
    // tie to Cam1 while showing mode 4.
    Choose(panels[2], "From +Y to -Y");
    EXPECT_EQ(View(2)->GetViewMode(), 4);
    EXPECT_EQ(View(2)->GetLinkedCamera(), nullptr);
}

TEST_F(ViewPanels, MemoModeShowsOnlyTheChoiceAndTheMemo)
{
    ASSERT_TRUE(ShowViews());
    Choose(panels[1], "MEMO");
    EXPECT_EQ(View(1)->GetViewMode(), 7);
    EXPECT_FALSE(View(1)->IsShown());
    EXPECT_TRUE(panels[1]->memoBox->IsShown());
    EXPECT_TRUE(panels[1]->viewChoice->IsShown());
    // Starts at 1 because rowControls[0] is the view choice, which stays visible so that the user
    // can leave the memo mode again.
    for (std::size_t i = 1; i < panels[1]->rowControls.size(); ++i) EXPECT_FALSE(panels[1]->rowControls[i]->IsShown());
    // A new size keeps the memo's row as it is.
    frame->SetSize(wxSize(760, 600));
    // The frame's new size reaches the panel through the event loop, so the test waits until the
    // panel is wider than 370 before it looks at the row again.
    viewtest::YieldUntil([this] { return panels[1]->GetSize().x > 370; }, 50);
    for (std::size_t i = 1; i < panels[1]->rowControls.size(); ++i) EXPECT_FALSE(panels[1]->rowControls[i]->IsShown());

    // The mode is set on the view, not through the combo box, so this also proves that the panel
    // follows its view.
    View(1)->SetViewMode(0, true);
    EXPECT_TRUE(View(1)->IsShown());
    EXPECT_FALSE(panels[1]->memoBox->IsShown());
    EXPECT_TRUE(panels[1]->offscreenBox->IsShown());
}

TEST_F(ViewPanels, AMemoTypedInOnePanelShowsInAllOthersWithoutEcho)
{
    LinkViews();
    // SetValue on a text control sends a text event, unlike ChangeValue, so this runs the same
    // path as an edit by the user.
    panels[2]->memoBox->SetValue("shared note");
    EXPECT_EQ(host.GetMemo(), "shared note");
    for (int i = 0; i < 5; ++i) EXPECT_EQ(panels[i]->memoBox->GetValue(), "shared note") << "panel " << i;
    // Filling the other boxes must not count as an edit: with an echo the counter would go above
    // 1.
    EXPECT_EQ(host.memoWrites, 1) << "no panel wrote it back";

    // Before the views are linked, edits stay in their box.
    panels[0]->memoSyncOff = true;
    panels[0]->memoBox->SetValue("private");
    EXPECT_EQ(host.GetMemo(), "shared note");
}

// The memo boxes are written while the window around them is frozen (a
// project read freezes its panels): each still shows the memo as GTK holds
// and draws it, and the memo typed into one through the X server reaches the
// shared memo and every other box.
TEST_F(ViewPanels, AMemoWrittenWhileItsWindowIsFrozenShowsAndTakesTyping)
{
    LinkViews();
    ASSERT_TRUE(ShowViews());
    // Only the memo mode shows the memo box, and this one must be visible for the drawing and
    // typing checks below.
    Choose(panels[1], "MEMO");
    frame->Freeze();
    host.SetMemo(wxT("first line\nsecond line"));
    for (GLCanvasCtrl_cls* panel : panels) panel->RefreshMemo();
    // A freeze only stops the drawing: the text view keeps the box's own
    // buffer (GTK's text view given another buffer while frozen kept line
    // data of it and failed, or crashed, at the next write).
    for (int i = 0; i < 4; ++i) {
        std::string why;
        EXPECT_TRUE(vxtest::ShowsItsOwnBuffer(panels[i]->memoBox, why)) << "while frozen, panel " << i << ": " << why;
    }
    frame->Thaw();
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(vxtest::ShownText(panels[i]->memoBox).utf8_string(), "first line\nsecond line");
        std::string why;
        EXPECT_TRUE(vxtest::ShowsItsOwnBuffer(panels[i]->memoBox, why)) << why;
    }
    AtoWXSTextCtrl_cls* memo = panels[1]->memoBox;
    // Drawing happens later, from the event loop, so the pixels are polled instead of read once.
    EXPECT_TRUE(vxtest::WaitUntil([&] { return vxtest::InkPixels(memo) > 10; }, 10000)) << "the memo is drawn";

    // Held in a local variable, so the grab lasts until the test ends and covers every key typed
    // below.
    const vxtest::KeyboardGrab grab(frame);
    wxUIActionSimulator().MouseMove(memo->ClientToScreen(wxPoint(4, 4)));
    vxtest::LetInputArrive();
    memo->SetFocus();
    // Keys go to whatever window has the focus, so the test stops here if the memo did not get it.
    ASSERT_TRUE(vxtest::WaitUntil([&] { return wxWindow::FindFocus() == memo; }));
    // Typed over the whole memo; a blank and Enter are typed as they are.
    vxtest::TypeKey('A', wxMOD_CONTROL);
    vxtest::TypeText(wxT("Zq 7"));
    vxtest::TypeKey(WXK_RETURN);
    vxtest::TypeText(wxT("x"));
    // The keys travel through the X server and arrive some time later, hence the wait for the
    // complete text.
    EXPECT_TRUE(vxtest::WaitUntil([&] { return host.GetMemo() == wxT("Zq 7\nx"); }))
        << "the memo is \"" << host.GetMemo() << "\"";
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(vxtest::ShownText(panels[i]->memoBox).utf8_string(), "Zq 7\nx") << "panel " << i;
}

TEST_F(ViewPanels, TogglesAreTheInverseOfTheShowFlags)
{
    GLCanvasCtrl_cls* panel = panels[0];
    struct Case {
        wxToggleButton* button;
        bool* flag;
    };
    MainGLCanvas_cls* view = View(0);
    const Case cases[] = {{panel->itemsButton, &view->showItems.flag}, {panel->wireButton, &view->showWire.flag},
                          {panel->boxButton, &view->showBox.flag},     {panel->gridButton, &view->showGrid.flag},
                          {panel->dataButton, &view->showData.flag}};
    for (const Case& c : cases) {
        // A flag that is on means a button that is up: the first toggle presses it and clears the
        // flag, the second releases it and sets the flag again.
        EXPECT_FALSE(c.button->GetValue());
        Toggle(c.button);
        EXPECT_FALSE(*c.flag) << c.button->GetLabel();
        Toggle(c.button);
        EXPECT_TRUE(*c.flag) << c.button->GetLabel();
    }
    // After a project read the buttons follow the loaded flags.
    view->showGrid.flag = false;
    // UpdateCheckBoxes takes over more than the buttons: geometry value 1 must come out as a
    // projection without perspective.
    view->geometry.value = 1;
    panel->UpdateCheckBoxes();
    EXPECT_TRUE(panel->gridButton->GetValue());
    EXPECT_FALSE(panel->dataButton->GetValue());
    EXPECT_FALSE(view->projection.perspective);
}

TEST_F(ViewPanels, OffscreenBoxStoresTheFlagAndAsksForARefresh)
{
    // Delivers what the setup left pending before the list is cleared, so that only commands
    // caused by the click are counted.
    viewtest::Flush();
    commands->commands.clear();
    wxCheckBoxEX* box = panels[4]->offscreenBox;
    box->SetValue(true);
    wxCommandEvent click(wxEVT_CHECKBOX, box->GetId());
    click.SetEventObject(box);
    click.SetInt(1);
    box->GetEventHandler()->ProcessEvent(click);
    viewtest::Flush();
    EXPECT_TRUE(View(4)->useFBO.flag);
    // The whole vector is compared, so a second refresh would fail as well as a missing one.
    EXPECT_EQ(commands->commands, std::vector<int>{6103}) << "the extra view's refresh reaches the main window";
    EXPECT_TRUE(View(4)->UsesOffscreen());
}

TEST_F(ViewPanels, NarrowingHidesTheToolRowFromTheFront)
{
    ASSERT_TRUE(ShowViews());
    GLCanvasCtrl_cls* panel = panels[0];
    std::vector<bool> shown;
    // Sends the size event itself, so the row is laid out before the visibility of each control is
    // copied into shown, without waiting for the window system.
    auto resize = [&](int width) {
        wxSizeEvent size(wxSize(width, 200), panel->GetId());
        panel->SetSize(width, 200);
        panel->GetEventHandler()->ProcessEvent(size);
        shown.clear();
        for (wxWindow* control : panel->rowControls) shown.push_back(control->IsShown());
    };
    resize(2000);
    EXPECT_EQ(shown, std::vector<bool>(7, true));
    // Measured while all seven controls are shown, since a sizer leaves hidden items out of its
    // minimum size.
    const int full = panel->rowSizer->CalcMin().x;
    resize(full - 10);
    EXPECT_FALSE(shown[0]) << "the view choice goes first";
    EXPECT_TRUE(shown[6]);
    resize(30);
    // Hidden controls must form one run at the front, so all from the first shown one on must be
    // visible. If none is shown, find returns the end and the index is 7.
    const auto firstShown = std::find(shown.begin(), shown.end(), true) - shown.begin();
    for (std::size_t i = static_cast<std::size_t>(firstShown); i < shown.size(); ++i) EXPECT_TRUE(shown[i]);
    EXPECT_GE(firstShown, 5);
    // The room is back, so the whole row must be too: narrowing hides controls only for as long as
    // they do not fit.
    resize(full + 40);
    EXPECT_EQ(shown, std::vector<bool>(7, true));
}

TEST_F(ViewPanels, HiddenToolRowComesBackOnRequest)
{
    ASSERT_TRUE(ShowViews());
    wxCommandEvent hide(wxEVT_MENU, GLCanvasCtrl_cls::kHideToolRowCommand);
    panels[3]->GetEventHandler()->ProcessEvent(hide);
    EXPECT_FALSE(panels[3]->toolRowShown);
    for (wxWindow* control : panels[3]->rowControls) EXPECT_FALSE(control->IsShown());
    panels[3]->ShowToolRow();
    EXPECT_TRUE(panels[3]->toolRowShown);
    // Back as far as the panel holds them whole: shed from the front.
    const auto& row = panels[3]->rowControls;
    // The panel has its real width here, which may not hold all seven controls, so the test looks
    // for the first visible one instead of expecting a full row.
    const auto firstShown = std::find_if(row.begin(), row.end(), [](wxWindow* c) { return c->IsShown(); });
    ASSERT_NE(firstShown, row.end());
    for (auto control = firstShown; control != row.end(); ++control) EXPECT_TRUE((*control)->IsShown());
    // Hidden controls do not count in CalcMin, so this is the width of the visible part, which
    // must fit the panel.
    EXPECT_LE(panels[3]->rowSizer->CalcMin().x, panels[3]->GetClientSize().x);
}

TEST_F(ViewPanels, PanelSectionsAreTheirViews)
{
    EXPECT_EQ(panels[3]->WriteConfig(), View(3)->WriteConfig());
    std::istringstream stream("");
    // The stream is empty, so the setting can only come from the line passed along with it; its
    // key carries the view's number, 3.
    panels[3]->ReadConfig(stream, wxT("Panel3ShowItems=0"));
    EXPECT_FALSE(View(3)->showItems.flag);
}

} // namespace
