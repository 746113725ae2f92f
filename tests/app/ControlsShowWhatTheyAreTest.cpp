// Every control shows what it is: GTK lays each out at no less than the size
// it needs to draw it, so a button shows its label, a check box or spin
// button is whole, and a typed field shows its whole number ("0.37", not
// "0.3"). Looked at in the main window, in the advanced box of every kind the
// Filter menu adds, and in every window the menus open, on every page of
// their notebooks (FormNumbersKit.h finds them all). What
// GTK says is asked of GTK itself (support/ControlSizes.h); the view's show
// toggles are also read back as pixels.
//
// Each window first shows whole: its client area, as wx lays it out and as
// the X server shows it, holds what its sizer needs. Under a window manager
// wx learns the frame's size only once the first window of a kind shows, and
// a window that took its size from a guessed frame lost the difference from
// its client area: Light Source Configure showed 303 x 193 of the 305 x 218
// its rows need, "Area Light" cut in half and "Object Light" gone. The walks
// over those windows also run under a window manager (tests/CMakeLists.txt).
#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/combobox.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/tglbtn.h>

#include "FormNumbersKit.h"
#include "app/ControlPanel.h"
#include "core/CommandIds.h"
#include "core/DF3SeqCtrl.h"
#include "support/ComboChoice.h"
#include "support/ControlSizes.h"
#include "support/RealInput.h"
#include "support/ShownText.h"
#include "view/GLCanvasCtrl.h"
#include "view/StereoGram.h"
#include "view/StereoGramGUI.h"
#include "widgets/NumericalInputItem.h"
#include "widgets/wxCheckBoxEX.h"

namespace {

using apptest::Flush;

// The window's client area, as wx lays it out and as the X server shows
// it, smaller than its sizer needs.
std::vector<std::string> ClientAreaShortfalls(wxWindow* top)
{
    wxRect shown, outer;
    if (!vxtest::ScreenFrame(top, shown, outer)) return {"the X server does not show it"};
    wxSizer* sizer = top->GetSizer();
    if (!sizer) return {};
    std::vector<std::string> lines;
    const wxSize needed = sizer->ComputeFittingClientSize(top);
    const auto tell = [&](const char* what, const wxSize& size) {
        if (size.x >= needed.x && size.y >= needed.y) return;
        lines.push_back(std::string(what) + " is " + std::to_string(size.x) + " x " + std::to_string(size.y) +
                         ", its controls need " + std::to_string(needed.x) + " x " + std::to_string(needed.y));
    };
    tell("its client area", top->GetClientSize());
    tell("what the X server shows of it", shown.GetSize());
    return lines;
}

class ControlsShowWhatTheyAre : public apptest::FormNumbersWindow {
protected:
    // The window's controls as it shows them now, and on each page of each
    // of its notebooks, turned to by a click on its tab as a user turns
    // them; the pages are turned back afterwards.
    void ExpectWhole(wxWindow* top, const std::string& where)
    {
        const wxWeakRef<wxWindow> alive(top);
        if (top != frame) ExpectClientAreaWhole(top, where);
        Look(top, where);
        for (const vxtest::NotebookPages& book : vxtest::NotebooksIn(top)) {
            auto* notebook = dynamic_cast<wxNotebook*>(book.notebook);
            if (!alive || !notebook || !notebook->IsShownOnScreen()) continue;
            const int first = notebook->GetSelection();
            for (int page = 0; page < book.pages && alive; ++page) {
                if (page == first) continue;
                const std::string tab = where + ", page \"" + notebook->GetPageText(page).utf8_string() + "\"";
                watch.Step(tab);
                if (!vxtest::ClickNotebookTab(notebook, page)) {
                    unturned.push_back(tab);
                    continue;
                }
                Look(top, tab);
            }
            if (alive && first >= 0) vxtest::ClickNotebookTab(notebook, first);
        }
    }

    // Waits a little for the layout a change queued; then every control
    // of the window must be whole.
    void Look(wxWindow* top, const std::string& where)
    {
        ++looks;
        std::vector<std::string> cut;
        if (vxtest::WaitUntil(
                [&] {
                    cut = vxtest::ControlsCutIn(top);
                    return cut.empty();
                },
                2000))
            return;
        for (const std::string& line : cut) ADD_FAILURE() << where << ": " << line;
    }

    // Once the X server shows the window, its client area holds its
    // controls within a while (a window manager's frame size comes in its
    // own time).
    void ExpectClientAreaWhole(wxWindow* top, const std::string& where)
    {
        std::vector<std::string> shortfalls;
        if (vxtest::WaitUntil(
                [&] {
                    shortfalls = ClientAreaShortfalls(top);
                    return shortfalls.empty();
                },
                5000))
            return;
        for (const std::string& line : shortfalls) ADD_FAILURE() << where << ": " << line;
    }

    int looks = 0;
    // Pages whose tab did not turn to them under a click.
    std::vector<std::string> unturned;
};

// Before the advanced boxes: under a window manager wx learns a frame's
// size from the first window of each kind it shows, and a user who has just
// started the program opens these first.
TEST_F(ControlsShowWhatTheyAre, InEveryWindowTheMenusOpen)
{
    int windows = 0;
    ForEachWindowTheMenusOpen(
        [&](const MenuWindow& menu) {
            ++windows;
            InsideModal(menu.open, [&](wxDialog* dialog) { ExpectWhole(dialog, menu.where); }, wxID_CANCEL);
        },
        [&](wxWindow* top, const MenuWindow& menu) {
            ++windows;
            ExpectWhole(top, menu.where);
        });
    EXPECT_GT(windows, 15);
}

TEST_F(ControlsShowWhatTheyAre, InTheMainWindowAndTheAdvancedBoxOfEveryKind)
{
    frame->SetSize(1280, 1000);
    ExpectWhole(frame, "the main window");
    EXPECT_GT(looks, 3) << "the main window's pages";
    AddKinds(0, 1);
    int boxes = 0;
    for (int32_t i = 1; i < list->GetCount(); ++i) {
        const std::string where = "the advanced box of entry " + std::to_string(i) + " \"" +
                                  list->GetAt(i)->GetFilterName().utf8_string() + "\"";
        watch.Step(where);
        boxes += InsideModal([this, i] { list->GetAt(i)->OpenSettings(); },
                             [&](wxDialog* dialog) { ExpectWhole(dialog, where); }, wxID_CANCEL);
    }
    EXPECT_GT(boxes, 10) << "kinds with an advanced box";
    RecordProperty("unturnedPages", testing::PrintToString(unturned));
}

// The Stereogram dialog's numbers show only with a stereo type and an eye
// chosen; "Distance to Focus" holds 5.7 and more, "Parallax Distance" 0.1.
TEST_F(ControlsShowWhatTheyAre, TheStereogramDialogsNumbersShowWhole)
{
    WidgetCommon_cls::PostCommandEvent(frame, cmd::StereogramPreference);
    Flush();
    StereoGram_cls* stereo = frame->GetStereoSettings();
    ASSERT_NE(stereo, nullptr);
    StereoGramGUI_cls* dialog = stereo->GetDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(vxtest::WaitUntil([dialog] { return dialog->IsShownOnScreen(); }));
    std::vector<wxComboBox*> choices;
    for (wxWindow* child : dialog->GetChildren())
        for (wxWindow* grandChild : child->GetChildren())
            if (auto* box = dynamic_cast<wxComboBox*>(grandChild)) choices.push_back(box);
    ASSERT_EQ(choices.size(), 2u) << "the type and the eye";
    vxtest::ChooseComboText(choices[0], wxT("2: Toe-In"));
    Flush();
    vxtest::ChooseComboText(choices[1], wxT("LEFT"));
    Flush();
    int numbers = 0;
    for (wxWindow* child : dialog->GetChildren())
        for (wxWindow* grandChild : child->GetChildren())
            numbers += dynamic_cast<wxTextCtrl*>(grandChild) && grandChild->IsShown();
    EXPECT_EQ(numbers, 3) << "Toe-In Angle, Parallax Distance, Distance to Focus";
    ExpectWhole(dialog, "the Stereogram dialog with Toe-In and LEFT");
}

// In a window narrower than the play row, the row's groups go on to further
// lines: every control stays whole and inside the window, and Prefetch on
// the second line takes a click; widened again, the row is one line.
TEST_F(ControlsShowWhatTheyAre, ThePlayRowWrapsInANarrowWindow)
{
    auto* row = dynamic_cast<ControlPanel_cls*>(frame->GetControlPanelWindow());
    ASSERT_NE(row, nullptr);
    frame->SetSize(600, 560);
    ASSERT_TRUE(vxtest::WaitUntil([&] { return frame->GetSize().x == 600 && row->GetLineCount() > 1; }))
        << "lines at 600 pixels: " << row->GetLineCount();
    const wxRect window(wxPoint(0, 0), frame->GetClientSize());
    for (wxWindow* control : row->GetChildren()) {
        const wxRect at(frame->ScreenToClient(control->GetScreenPosition()), control->GetSize());
        EXPECT_TRUE(window.Contains(at)) << control->GetLabel().utf8_string() << " at " << at.x << "," << at.y
                                         << " " << at.width << " x " << at.height;
    }
    ExpectWhole(row, "the play row 600 pixels wide");
    wxWindow* prefetch = row->GetPrefetchBox();
    DF3SeqCtrl_cls& data = *frame->GetDataController();
    const bool before = data.IsPrefetchOn();
    vxtest::ClickCheckBox(prefetch);
    EXPECT_TRUE(vxtest::WaitUntil([&] { return data.IsPrefetchOn() != before; })) << "Prefetch takes a click";
    frame->SetSize(1280, 560);
    EXPECT_TRUE(vxtest::WaitUntil([&] { return frame->GetSize().x == 1280 && row->GetLineCount() == 1; }))
        << "lines at 1280 pixels: " << row->GetLineCount();
}

// Each of the five toggles above a view draws its letter: the five look
// unlike each other and each has the dark pixels of a glyph inside its
// frame.
TEST_F(ControlsShowWhatTheyAre, TheViewsShowTogglesDrawTheirLetters)
{
    frame->SetSize(1280, 1000);
    GLCanvasCtrl_cls* panel = frame->GetCanvasPanel(0);
    ASSERT_NE(panel, nullptr);
    const std::array<wxToggleButton*, 5> toggles = {panel->itemsButton, panel->wireButton, panel->boxButton,
                                                    panel->gridButton, panel->dataButton};
    ASSERT_TRUE(vxtest::WaitUntil([&] {
        return std::all_of(toggles.begin(), toggles.end(), [](wxToggleButton* t) { return t->IsShownOnScreen(); });
    })) << "the five toggles show in a view of this width";
    std::map<std::string, std::vector<unsigned char>> seen;
    for (wxToggleButton* toggle : toggles) {
        const std::string letter = toggle->GetLabel().utf8_string();
        int width = 0, height = 0;
        std::vector<unsigned char> rgb;
        // A glyph's pixels: darker by far than the button's face, inside a
        // frame of four pixels (its border and shadow are no glyph).
        int glyph = 0;
        vxtest::WaitUntil([&] {
            rgb = vxtest::ShownPixels(toggle, width, height);
            glyph = 0;
            for (int y = 4; y < height - 4; ++y)
                for (int x = 4; x < width - 4; ++x) {
                    const unsigned char* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
                    glyph += p[0] + p[1] + p[2] < 3 * 110;
                }
            return glyph >= 8;
        });
        EXPECT_GE(glyph, 8) << "\"" << letter << "\" draws a glyph; the toggle is " << width << " x " << height;
        for (const auto& [other, pixels] : seen)
            EXPECT_NE(pixels, rgb) << "\"" << letter << "\" looks like \"" << other << "\"";
        seen[letter] = rgb;
    }
    EXPECT_EQ(seen.size(), 5u);
    ExpectWhole(frame, "the main window");
}

} // namespace
