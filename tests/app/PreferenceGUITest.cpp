// The "Preference" dialog as the main window opens it: its pages edit the
// preferences in place, the mouse templates and the emulation tint, the
// shortcut list with its binding editor, and the read-only memory figures.
#include <array>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>

#include "CoreFixture.h"
#include "animation/TimeLineRowLinks.h"
#include "app/FrameMain.h"
#include "app/Preference.h"
#include "app/PreferenceGUI.h"
#include "app/ShortcutManager.h"
#include "core/CommandIds.h"
#include "core/DF3SeqCtrl.h"
#include "core/SnapshotQuality.h"
#include "support/EventLoop.h"
#include "support/RecordingPresenter.h"
#include "support/X11Windows.h"
#include "widgets/AtoiComboCtrl.h"
#include "widgets/MultiNumericalInputs.h"
#include "widgets/MultiNumericalInputsPanel.h"
#include "widgets/WidgetCommon.h"
#include "widgets/wxListCtrlEX.h"

namespace preferencegui {

using apptest::CoreTest;

// A choice picked as the user picks it: the combo changes, then its event
// comes through the event loop.
void Choose(MultiNumericalInputsPanel_cls& page, int32_t item, int selection)
{
    auto* combo = static_cast<AtoiComboCtrl_cls*>(page.GetItemWindow(item));
    // SetSelection sends no event of its own, so one is built by hand. wxQueueEvent takes
    // ownership of it, hence new without delete, and Flush runs the handler before the caller
    // looks at the result.
    combo->SetSelection(selection);
    auto* event = new wxCommandEvent(wxEVT_COMBOBOX, combo->GetId());
    event->SetEventObject(combo);
    event->SetInt(selection);
    wxQueueEvent(combo, event);
    vxtest::Flush();
}

// The cast is unchecked, so the item has to be the index of a combo on that page.
int Shown(MultiNumericalInputsPanel_cls& page, int32_t item)
{
    return static_cast<AtoiComboCtrl_cls*>(page.GetItemWindow(item))->GetSelection();
}

bool Ticked(MultiNumericalInputsPanel_cls& page, int32_t item)
{
    return static_cast<wxCheckBox*>(page.GetItemWindow(item))->GetValue();
}

// Reads a row across its columns as text, so that two calls can be compared to tell whether an
// action changed it.
std::vector<std::string> RowOf(wxListCtrl* list, long row)
{
    std::vector<std::string> texts;
    for (int column = 0; column < list->GetColumnCount(); ++column)
        texts.push_back(list->GetItemText(row, column).utf8_string());
    return texts;
}

// When CoreTest::SetUp leaves core null, the frame is not touched. Otherwise it is shown and
// waited for before a test posts commands to it.
class PreferenceWindow : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        if (!core) return;
        frame->SetSize(900, 700);
        frame->Show();
        vxtest::WaitRealized(frame);
    }

    // Goes through the menu command rather than a direct call, so the frame's own handler is
    // tested too. The result is null when no dialog of this class came up, so a caller asserts on
    // it before use.
    PreferenceGUI_cls* Open()
    {
        WidgetCommon_cls::PostCommandEvent(frame, cmd::Preference);
        vxtest::Flush();
        auto* dialog = dynamic_cast<PreferenceGUI_cls*>(frame->GetPreferences()->GetDialog());
        if (dialog) vxtest::WaitRealized(dialog);
        return dialog;
    }
};

TEST_F(PreferenceWindow, CommandOpensTheFivePagesOnce)
{
    PreferenceGUI_cls* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_EQ(dialog->GetTitle(), wxT("Preference"));
    wxNotebook* pages = dialog->GetNotebook();
    ASSERT_EQ(pages->GetPageCount(), 5u);
    const char* titles[] = {"Mouse", "Shortcut", "Time Line", "Memory", "Performance"};
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(pages->GetPageText(i).utf8_string(), titles[i]);
    EXPECT_EQ(dialog->GetShortcutList()->GetItemCount(), 80);

    // Closing only hides it; the command shows the same dialog again.
    wxQueueEvent(dialog, new wxCommandEvent(wxEVT_BUTTON, wxID_CANCEL));
    vxtest::Flush();
    EXPECT_FALSE(dialog->IsShown());
    EXPECT_EQ(Open(), dialog);
    EXPECT_TRUE(dialog->IsShown());
}

// Each template is checked in the preferences and in the controls, because a page that set its
// variables without refreshing would go on showing the old choice.
TEST_F(PreferenceWindow, MouseTemplatesSetAndShowEveryValue)
{
    PreferenceGUI_cls* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    Preference_cls& preferences = *frame->GetPreferences();
    MultiNumericalInputsPanel_cls& page = *dialog->GetMousePage();
    ASSERT_EQ(page.items.size(), 40u);
    const wxString defaults = preferences.ToConfigText();

    // Button (0 left .. 3 none) and Shift, Ctrl, Alt per action, then the
    // inversions (zoom, gyration), as the two templates give them.
    struct Expected {
        int buttons[7];
        const char* modifiers[7];
        bool zoomInvert;
    };
    const Expected blender = {{1, 1, 1, 0, 2, 2, 0}, {"000", "010", "100", "000", "100", "000", "010"}, true};
    const Expected standard = {{0, 1, 0, 0, 2, 2, 0}, {"000", "000", "110", "100", "000", "100", "010"}, false};
    // The preferences start on the values of template 0, so template 1 goes first to change them.
    // Template 0 then has to bring every line back to the text kept in defaults.
    for (int preset : {1, 0}) {
        SCOPED_TRACE(preset);
        Choose(page, 0, preset);
        const Expected& expected = preset == 1 ? blender : standard;
        for (int32_t action = 0; action < Preference_cls::kMouseActionCount; ++action) {
            SCOPED_TRACE(action);
            EXPECT_EQ(preferences.mouse[action].button.value, uint32_t(expected.buttons[action]));
            EXPECT_EQ(Shown(page, PreferenceGUI_cls::ButtonItem(action)), expected.buttons[action]);
            for (int32_t modifier = 0; modifier < 3; ++modifier) {
                // The strings are read by position: "110" for action 2 of the standard template
                // means Shift and Ctrl on, Alt off.
                const bool on = expected.modifiers[action][modifier] == '1';
                EXPECT_EQ(preferences.mouse[action].modifiers.flags[modifier], on);
                EXPECT_EQ(Ticked(page, PreferenceGUI_cls::ModifierItem(action, modifier)), on);
            }
        }
        EXPECT_EQ(preferences.zoomInvert.flag, expected.zoomInvert);
        EXPECT_EQ(Ticked(page, 38), expected.zoomInvert);
        EXPECT_EQ(Shown(page, PreferenceGUI_cls::kEmulationItem), 2) << "Alt in both";
    }
    EXPECT_EQ(preferences.ToConfigText(), defaults) << "\"Defalut\" gives back every line";
}

// The colours of the modifier boxes, as set and as the X server shows them.
TEST_F(PreferenceWindow, TheEmulationModifiersBoxIsTintedInEveryRow)
{
    PreferenceGUI_cls* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    MultiNumericalInputsPanel_cls& page = *dialog->GetMousePage();
    const wxColour tint = PreferenceGUI_cls::EmulationTint();
    unsigned long xWindow = 0;
    // The X window is found by its title among the mapped windows of this process; zero stands for
    // not found.
    for (const vxtest::TopLevelWindow& window : vxtest::MappedWindowsOf(getpid()))
        if (window.title == "Preference") xWindow = window.id;
    ASSERT_NE(xWindow, 0u) << "the dialog is on screen";

    // Pixels of the tint inside the box, as shown.
    const auto tintedPixels = [&](wxWindow* box) {
        // The image is read from the dialog's own X window, so the box's screen position is made
        // relative to the dialog's.
        const wxPoint at = box->GetScreenPosition() - dialog->GetScreenPosition();
        const wxSize size = box->GetSize();
        const std::vector<unsigned char> rgb = vxtest::ScreenImage(xWindow, at.x, at.y, size.x, size.y);
        int count = 0;
        // The bytes come in threes, red, green and blue, and the bound i + 2 keeps the last read
        // inside, so an empty image counts zero. A match may be off by 2 per channel: 214 to 218
        // for red, 189 to 193 for the other two.
        for (size_t i = 0; i + 2 < rgb.size(); i += 3)
            if (std::abs(rgb[i] - 216) <= 2 && std::abs(rgb[i + 1] - 191) <= 2 && std::abs(rgb[i + 2] - 191) <= 2)
                ++count;
        return count;
    };
    struct Case {
        int choice;
        int tinted; // 0 Shift, 1 Ctrl, 2 Alt, 3 none
    };
    // Alt, choice 2, is the value the preferences start with, so it comes last and each choice is
    // a real change. Choice 3 tints no box, because modifier runs from 0 to 2 and cannot equal it.
    for (const Case& c : {Case{1, 1}, Case{3, 3}, Case{0, 0}, Case{2, 2}}) {
        SCOPED_TRACE(c.choice);
        Choose(page, PreferenceGUI_cls::kEmulationItem, c.choice);
        EXPECT_EQ(frame->GetPreferences()->middleButtonEmulation.value, uint32_t(c.choice));
        // The tints drawn: the window's loop runs until the screen shows them.
        vxtest::WaitUntil([&] {
            for (int32_t action : {0, 6})
                for (int32_t modifier = 0; modifier < 3; ++modifier) {
                    wxWindow* box = page.GetItemWindow(PreferenceGUI_cls::ModifierItem(action, modifier));
                    // A box counts as tinted above 20 matching pixels. One box in the first or
                    // last row that disagrees with the choice is enough to keep the wait going.
                    if ((tintedPixels(box) > 20) != (modifier == c.tinted)) return false;
                }
            return true;
        });
        for (int32_t action = 0; action < Preference_cls::kMouseActionCount; ++action)
            for (int32_t modifier = 0; modifier < 3; ++modifier) {
                SCOPED_TRACE(action * 10 + modifier);
                wxWindow* box = page.GetItemWindow(PreferenceGUI_cls::ModifierItem(action, modifier));
                const bool tinted = modifier == c.tinted;
                EXPECT_EQ(box->GetBackgroundColour() == tint, tinted);
                // Pixels are compared for the two rows the wait covered; the rows between them
                // rest on the background colour alone.
                if (action == 0 || action == 6) {
                    const int shown = tintedPixels(box);
                    if (tinted)
                        EXPECT_GT(shown, 20) << "the tint shows on screen";
                    else
                        EXPECT_EQ(shown, 0);
                }
            }
    }
}

TEST_F(PreferenceWindow, PagesEditTheirVariablesAndTheTotalsAreReadOnly)
{
    DF3SeqCtrl_cls& data = *frame->GetDataController();
    // Set before the dialog is opened, so that its memory page is filled with these totals. Three
    // different numbers make swapped boxes show.
    data.textureTotalMB = 123;
    data.xyTotalMB = 45;
    data.xyzTotalMB = 6;
    PreferenceGUI_cls* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    MultiNumericalInputsPanel_cls& memory = *dialog->GetMemoryPage();
    const struct {
        int32_t item;
        const char* shown;
        bool enabled;
    } fields[] = {{1, "100", true}, {2, "123", false}, {4, "200", true}, {5, "45", false}, {7, "400", true},
                  {8, "6", false}};
    for (const auto& field : fields) {
        SCOPED_TRACE(field.item);
        auto* text = dynamic_cast<wxTextCtrl*>(memory.GetItemWindow(field.item));
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->GetValue().utf8_string(), field.shown);
        EXPECT_EQ(text->IsEnabled(), field.enabled);
    }

    // "Show Numerical Values" asks the window for a full refresh.
    vxtest::Ui().Reset();
    MultiNumericalInputsPanel_cls& timeLine = *dialog->GetTimeLinePage();
    auto* values = static_cast<wxCheckBox*>(timeLine.GetItemWindow(0));
    const bool before = values->GetValue();
    int refreshes = 0;
    // Counts the refresh commands on their way through. Skip passes each event on, so the frame's
    // other handlers still get it.
    frame->Bind(wxEVT_MENU, [&](wxCommandEvent& event) {
        if (event.GetId() == cmd::FullRefresh) ++refreshes;
        event.Skip();
    });
    // Setting the value from code sends no event, so the click is queued separately with the new
    // state in it.
    values->SetValue(!before);
    auto* click = new wxCommandEvent(wxEVT_CHECKBOX, values->GetId());
    click->SetEventObject(values);
    click->SetInt(!before);
    wxQueueEvent(values, click);
    vxtest::Flush();
    EXPECT_EQ(TimeLineShowValues(), !before);
    EXPECT_EQ(refreshes, 1);
    // The function gives a reference to a setting that lives outside the dialog, so the value
    // found at the start is put back.
    TimeLineShowValues() = before;

    // Twelve items, the last the compression choice, open with OpenGL 2 or later.
    MultiNumericalInputsPanel_cls& performance = *dialog->GetPerformancePage();
    EXPECT_EQ(performance.items.size(), 12u);
    EXPECT_TRUE(performance.GetItemWindow(11)->IsEnabled()) << "OpenGL 2 or later compresses";

    // The JPEG slider and spin set the snapshot writers' quality and show each other's.
    auto* slider = dynamic_cast<wxSlider*>(performance.GetItemWindow(PreferenceGUI_cls::kJpegSliderItem));
    auto* spin = dynamic_cast<wxSpinCtrl*>(performance.GetItemWindow(PreferenceGUI_cls::kJpegSpinItem));
    ASSERT_NE(slider, nullptr);
    ASSERT_NE(spin, nullptr);
    // The quality is a global that the snapshot writers read, so it is remembered here and stored
    // back at the end.
    const int saved = snapshotJpegQuality.load();
    EXPECT_EQ(spin->GetValue(), saved);
    // Both directions are tried with different numbers, 55 from the spin and 30 from the slider.
    // After each event the global and the other control must have followed, so a control left
    // behind would still show the earlier number.
    spin->SetValue(55);
    auto* step = new wxSpinEvent(wxEVT_SPINCTRL, spin->GetId());
    step->SetEventObject(spin);
    step->SetPosition(55);
    wxQueueEvent(spin, step);
    vxtest::Flush();
    EXPECT_EQ(snapshotJpegQuality.load(), 55);
    EXPECT_EQ(slider->GetValue(), 55);
    slider->SetValue(30);
    auto* moved = new wxScrollEvent(wxEVT_SCROLL_CHANGED, slider->GetId(), 30, wxHORIZONTAL);
    moved->SetEventObject(slider);
    wxQueueEvent(slider, moved);
    vxtest::Flush();
    EXPECT_EQ(snapshotJpegQuality.load(), 30);
    EXPECT_EQ(spin->GetValue(), 30);
    snapshotJpegQuality.store(saved);
}

// The dialog is built directly with the OpenGL major version as its last argument, so both
// branches run whatever the machine offers. With 1 the combo holds one entry and is disabled; with
// 3 it holds two and can be used.
TEST(PreferenceDialogAlone, OpenGLOneGreysCompressionWithItsOneChoice)
{
    VX_REQUIRE_GUI();
    Preference_cls preferences(nullptr, nullptr);
    auto* parent = new wxFrame(nullptr, wxID_ANY, wxT("parent"));
    for (int major : {1, 3}) {
        SCOPED_TRACE(major);
        auto* dialog = new PreferenceGUI_cls(preferences, parent, wxRect(-1, -1, -1, -1), major);
        auto* compression = static_cast<AtoiComboCtrl_cls*>(dialog->GetPerformancePage()->GetItemWindow(11));
        EXPECT_EQ(compression->IsEnabled(), major != 1);
        EXPECT_EQ(compression->GetCount(), major == 1 ? 1u : 2u);
        EXPECT_EQ(compression->GetString(0), wxT("Not compress"));
        // Destroy on a top-level window only schedules the deletion. The Flush at the end lets the
        // event loop carry it out while the preferences, which the dialogs were given, still
        // exist.
        dialog->Destroy();
    }
    parent->Destroy();
    vxtest::Flush();
}

// Activating a row opens the binding editor; what it changed shows in the
// list and in the menus.
TEST_F(PreferenceWindow, ABindingConflictRefillsBothRowsAndTheMenuLabel)
{
    PreferenceGUI_cls* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    wxListCtrl* list = dialog->GetShortcutList();
    ShortcutManager_cls& keys = *frame->GetShortcuts();
    const int32_t help = keys.FindByName(wxT("Help"));
    const int32_t about = keys.FindByName(wxT("About"));
    ASSERT_GE(help, 0);
    ASSERT_GE(about, 0);
    // The editor asks about a conflict only if the other command owns the key, so an empty text
    // here would make the test pointless.
    const wxString aboutKey = list->GetItemText(about, 3);
    ASSERT_FALSE(aboutKey.empty()) << "About has a key to lose";
    // A copy, because the accepted conflict takes the key away from the manager's own entry.
    const ShortcutItem_cls aboutBinding = keys.GetItem(about);

    // Answers the editor: About's key on Help, then OK or Cancel.
    const auto activate = [&](bool ok) {
        auto* event = new wxListEvent(wxEVT_LIST_ITEM_ACTIVATED, list->GetId());
        event->SetIndex(help);
        event->SetEventObject(list);
        // The handler of this event opens the modal editor and blocks there, and the editor's loop
        // then runs the callback that fills in and closes the form. A callback that ran before the
        // editor was up would find no modal form to answer.
        wxQueueEvent(list, event);
        // Runs inside the editor's modal loop.
        wxTheApp->CallAfter([&, ok] {
            for (wxWindow* top : wxTopLevelWindows) {
                auto* form = dynamic_cast<MultiNumericalInputs_cls*>(top);
                // Windows of another class, such as the main frame, and forms that are not modal
                // are passed over.
                if (!form || !form->IsModal()) continue;
                // A named key is picked in the choice, a letter typed.
                const int32_t named = ShortcutManager_cls::KeyToChoice(aboutBinding.keyCode);
                // KeyToChoice gives 0 for a key that has no name in the choice. The text box then
                // receives the letter; for a named key it is emptied, so the two inputs do not
                // name different keys.
                static_cast<AtoiComboCtrl_cls*>(form->GetItemWindow(1))->SetSelection(named);
                static_cast<wxTextCtrl*>(form->GetItemWindow(2))
                    ->ChangeValue(named == 0 ? wxString(wxChar(aboutBinding.keyCode)) : wxString());
                static_cast<wxCheckBox*>(form->GetItemWindow(4))->SetValue(aboutBinding.shift);
                static_cast<wxCheckBox*>(form->GetItemWindow(5))->SetValue(aboutBinding.ctrl);
                static_cast<wxCheckBox*>(form->GetItemWindow(6))->SetValue(aboutBinding.alt);
                wxButton* button = ok ? form->okButton : form->cancelButton;
                wxCommandEvent press(wxEVT_BUTTON, button->GetId());
                press.SetEventObject(button);
                // Handled at once rather than queued, so the event can live on the stack and the
                // editor closes from within its own loop.
                button->HandleWindowEvent(press);
            }
        });
        vxtest::Flush();
    };

    const std::vector<std::string> helpBefore = RowOf(list, help);
    // Cancel goes first, while both bindings still stand, so the row can be compared with its
    // untouched text.
    activate(false);
    EXPECT_EQ(RowOf(list, help), helpBefore) << "a cancelled binding changes no row";
    EXPECT_TRUE(vxtest::Ui().Messages().empty());

    vxtest::Ui().Reset();
    // The answer is queued beforehand because the question comes up while activate is still
    // running.
    vxtest::Ui().QueueAnswer(wxID_YES);
    activate(true);
    ASSERT_EQ(vxtest::Ui().Messages().size(), 1u) << "the conflict is asked";
    EXPECT_EQ(list->GetItemText(about, 3), wxString()) << "About lost its key";
    EXPECT_EQ(list->GetItemText(help, 3), aboutKey) << "Help has it";
    wxMenuItem* helpItem = frame->GetMenuBar()->FindItem(cmd::Help);
    ASSERT_NE(helpItem, nullptr);
    // The label has to equal the manager's text, and its part after the tab, where wx keeps the
    // shortcut, has to hold the key About had before.
    EXPECT_EQ(helpItem->GetItemLabel(), keys.GetMenuText(cmd::Help));
    EXPECT_TRUE(helpItem->GetItemLabel().AfterFirst(wxT('\t')).Contains(aboutKey)) << helpItem->GetItemLabel();
}

} // namespace preferencegui
