// The main window's bound keys, typed through the X server while a control
// of one of its modeless tool windows holds the focus: each runs its command
// there as it does from the main window's own fields, and the tool window
// keeps the keys it acts on itself (typing, Tab, Enter, Escape, and the
// keys a slider or a button of the toolkit acts on).
#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>

#include "CoreFixture.h"
#include "PovSnapKit.h"
#include "core/CommandIds.h"
#include "core/SceneTime.h"
#include "support/Df3Fixture.h"
#include "support/EventLoop.h"
#include "support/KeyboardGrab.h"
#include "support/RealInput.h"
#include "support/RecordingPresenter.h"
#include "widgets/WidgetCommon.h"
#include "widgets/wxDialogEXKey.h"

namespace {

using apptest::CoreTest;
using apptest::Flush;

// The shown tool window of that title, once its command opened it.
wxDialogEXKey* ShownToolWindowTitled(const wxString& title)
{
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<wxDialogEXKey*>(window);
            dialog && dialog->IsShownOnScreen() && dialog->GetTitle() == title)
            return dialog;
    return nullptr;
}

// The first enabled control shown inside the window that the test asks for.
wxWindow* FirstShownControl(wxWindow* window, const std::function<bool(wxWindow*)>& wanted)
{
    for (wxWindow* child : window->GetChildren()) {
        if (child->IsTopLevel()) continue;
        if (wanted(child) && child->IsShownOnScreen() && child->IsEnabled()) return child;
        if (wxWindow* inner = FirstShownControl(child, wanted)) return inner;
    }
    return nullptr;
}

bool IsEditableField(wxWindow* window)
{
    auto* text = dynamic_cast<wxTextCtrl*>(window);
    return (text && text->IsEditable()) || dynamic_cast<wxSpinCtrl*>(window);
}

bool IsPlainButton(wxWindow* window) { return dynamic_cast<wxButton*>(window) != nullptr; }

std::string DescribeFocus()
{
    wxWindow* focus = wxWindow::FindFocus();
    if (!focus) return "nothing has the focus";
    const wxWindow* top = wxGetTopLevelParent(focus);
    return std::string("the focus is on a ") + typeid(*focus).name() + " in \"" +
           (top ? top->GetLabel().utf8_string() : std::string()) + "\"";
}

class ToolWindowKeys : public CoreTest {
protected:
    // The commands the bound keys run record that they ran instead of
    // opening their dialogs or asking for files.
    void RecordCommands(const std::vector<int>& ids)
    {
        for (int id : ids)
            frame->Bind(wxEVT_MENU, [this](wxCommandEvent& event) { ran.push_back(event.GetId()); }, id);
    }
    // Types the key through the X server, then lets the program's own loop
    // run until done() holds.
    static bool Press(int key, int modifiers, const std::function<bool()>& done)
    {
        vxtest::TypeKey(key, modifiers);
        return vxtest::WaitUntil(done);
    }
    // Under a display without a window manager a click does not move the
    // keyboard focus; the focus is put where the click would put it.
    static bool FocusOn(wxWindow* control)
    {
        control->SetFocus();
        return vxtest::WaitUntil([control] { return wxWindow::FindFocus() == control; });
    }
    // The caret to the end of the field's text, as the End key puts it.
    static bool PressEnd(wxWindow* field)
    {
        if (auto* entry = dynamic_cast<wxTextEntry*>(field)) {
            const long end = entry->GetLastPosition();
            return Press(WXK_END, wxMOD_NONE, [entry, end] { return entry->GetInsertionPoint() == end; });
        }
        vxtest::TypeKey(WXK_END);
        return true;
    }
    wxDialogEXKey* OpenToolWindow(const wxString& title, int command)
    {
        WidgetCommon_cls::PostCommandEvent(frame, command);
        wxDialogEXKey* dialog = nullptr;
        if (!vxtest::WaitUntil([&] { return (dialog = ShownToolWindowTitled(title)) != nullptr; })) return nullptr;
        if (!vxtest::WaitRealized(dialog)) return nullptr;
        // Beside the main window, where nothing lies over it, with the
        // pointer on it.
        const wxPoint beside(std::min(frame->GetScreenRect().GetRight() + 10, wxGetDisplaySize().x - dialog->GetSize().x), 0);
        if (!vxtest::MoveWindowTo(dialog, beside)) return nullptr;
        wxUIActionSimulator().MouseMove(dialog->ClientToScreen(wxPoint(4, 4)));
        vxtest::LetInputArrive();
        return dialog;
    }

    std::vector<int> ran;
};

struct BoundKey {
    const char* what;
    int key;
    int modifiers;
    int command;
};

const BoundKey kBoundKeys[] = {{"Ctrl+S", 'S', wxMOD_CONTROL, cmd::SaveProject},
                               {"Shift+Ctrl+S", 'S', wxMOD_SHIFT | wxMOD_CONTROL, cmd::SaveProjectAs},
                               {"Ctrl+R", 'R', wxMOD_CONTROL, cmd::RenderingPreference},
                               {"Ctrl+Alt+O", 'O', wxMOD_CONTROL | wxMOD_ALT, cmd::OpenDataFile},
                               {"F7", WXK_F7, wxMOD_NONE, cmd::SaveSnapshot},
                               {"F1", WXK_F1, wxMOD_NONE, cmd::Help}};

struct ToolWindow {
    const char* title;
    int opens;
};

const ToolWindow kToolWindows[] = {{"View and Camera Configure", cmd::ViewCameraConfig},
                                   {"Hot Spot Configure", cmd::HotspotPreference},
                                   {"Light Source Configure", cmd::LightPreference},
                                   {"Custom Color", cmd::CustomColor}};

TEST_F(ToolWindowKeys, BoundKeysActFromAToolWindowsFieldAndButtonWhichKeepTheirOwnKeys)
{
    frame->SetSize(700, 600);
    frame->Move(0, 0);
    frame->Show();
    ASSERT_TRUE(vxtest::WaitRealized(frame));
    std::vector<int> recorded;
    for (const BoundKey& bound : kBoundKeys) recorded.push_back(bound.command);
    // Space is Play in the main window.
    recorded.push_back(cmd::Play);
    RecordCommands(recorded);

    for (const ToolWindow& tool : kToolWindows) {
        SCOPED_TRACE(tool.title);
        wxDialogEXKey* dialog = OpenToolWindow(wxString::FromUTF8(tool.title), tool.opens);
        ASSERT_NE(dialog, nullptr) << "the tool window did not open";
        const vxtest::KeyboardGrab grab(dialog);
        ASSERT_TRUE(grab.IsHeld());

        // From a field and from a button, every bound key runs its command
        // once and leaves the focus where it was.
        wxWindow* field = FirstShownControl(dialog, IsEditableField);
        wxWindow* button = FirstShownControl(dialog, IsPlainButton);
        ASSERT_NE(button, nullptr);
        for (wxWindow* control : {field, button}) {
            if (!control) continue;
            SCOPED_TRACE(typeid(*control).name());
            ASSERT_TRUE(FocusOn(control)) << DescribeFocus();
            for (const BoundKey& bound : kBoundKeys) {
                SCOPED_TRACE(bound.what);
                ran.clear();
                ASSERT_TRUE(Press(bound.key, bound.modifiers, [&] { return !ran.empty(); })) << "no command ran";
                Flush();
                EXPECT_EQ(ran, std::vector<int>{bound.command});
                EXPECT_EQ(wxWindow::FindFocus(), control) << DescribeFocus();
            }
        }

        // The tool window's own keys run no command: a digit (a view key in
        // the main window) is typed into the field, Enter stays in the
        // window and Tab moves on inside it.
        ran.clear();
        if (field) {
            ASSERT_TRUE(FocusOn(field)) << DescribeFocus();
            // A spin control's text is no text entry of wx's under GTK.
            auto* spin = dynamic_cast<wxSpinCtrl*>(field);
            auto* entry = dynamic_cast<wxTextEntry*>(field);
            const auto text = [&] { return spin ? spin->GetTextValue() : entry->GetValue(); };
            ASSERT_TRUE(PressEnd(field));
            const wxString typed = text() + wxT("5");
            EXPECT_TRUE(Press('5', wxMOD_NONE, [&] { return text() == typed; })) << text();
            vxtest::TypeKey(WXK_RETURN);
            Flush();
            EXPECT_TRUE(dialog->IsShown());
            if (wxWindow::FindFocus() != field) ASSERT_TRUE(FocusOn(field)) << DescribeFocus();
            EXPECT_TRUE(Press(WXK_TAB, wxMOD_NONE, [&] {
                wxWindow* focus = wxWindow::FindFocus();
                return focus && focus != field && wxGetTopLevelParent(focus) == dialog;
            })) << DescribeFocus();
        }
        // Escape closes the window.
        EXPECT_TRUE(Press(WXK_ESCAPE, wxMOD_NONE, [&] { return !dialog->IsShown(); })) << "Escape left the window open";
        Flush();
        EXPECT_EQ(ran, std::vector<int>{}) << "a key the tool window keeps ran a command of the main window";
    }
}

// Space and the arrows are Play and the frame steps in the main window; on
// a focused button or slider of a tool window they press and move it.
TEST_F(ToolWindowKeys, AToolWindowsButtonAndSliderKeepSpaceAndTheArrows)
{
    frame->SetSize(700, 600);
    frame->Move(0, 0);
    frame->Show();
    ASSERT_TRUE(vxtest::WaitRealized(frame));
    RecordCommands({cmd::Play});
    wxDialogEXKey* dialog = OpenToolWindow(wxT("Custom Color"), cmd::CustomColor);
    ASSERT_NE(dialog, nullptr) << "the tool window did not open";
    const vxtest::KeyboardGrab grab(dialog);
    ASSERT_TRUE(grab.IsHeld());
    auto* slider = dynamic_cast<wxSlider*>(FirstShownControl(dialog, [](wxWindow* w) { return dynamic_cast<wxSlider*>(w); }));
    auto* button = dynamic_cast<wxButton*>(FirstShownControl(dialog, [](wxWindow* w) {
        auto* plain = dynamic_cast<wxButton*>(w);
        return plain && plain->GetLabel() == wxT("Add Key");
    }));
    ASSERT_NE(slider, nullptr);
    ASSERT_NE(button, nullptr);
    const int32_t frameBefore = frame->GetSceneTime().GetCurrentFrame();

    ASSERT_TRUE(FocusOn(slider)) << DescribeFocus();
    const int position = slider->GetValue();
    const int expected = position < slider->GetMax() ? position + 1 : position - 1;
    EXPECT_TRUE(Press(expected > position ? WXK_RIGHT : WXK_LEFT, wxMOD_NONE,
                      [&] { return slider->GetValue() == expected; }))
        << "the slider stands at " << slider->GetValue() << ", was " << position;

    ASSERT_TRUE(FocusOn(button)) << DescribeFocus();
    int pressed = 0;
    button->Bind(wxEVT_BUTTON, [&](wxCommandEvent&) { ++pressed; });
    EXPECT_TRUE(Press(WXK_SPACE, wxMOD_NONE, [&] { return pressed > 0; })) << "Space did not press the button";
    Flush();
    EXPECT_EQ(ran, std::vector<int>{}) << "Space ran the main window's Play";
    EXPECT_EQ(frame->GetSceneTime().GetCurrentFrame(), frameBefore) << "an arrow stepped the scene's frame";
}

// An animation export holds the window's keys while it writes; once it has
// ended, a key typed into the main window acts again without a click first
// (the keyboard went back where it was, not to nowhere).
TEST_F(ToolWindowKeys, AfterAnAnimationExportTheMainWindowsKeysActWithoutAClick)
{
    const vxtest::TempDir dir;
    const std::filesystem::path work = dir / "work";
    apptest::UsePovWorkingDirectory(frame, work);
    vxtest::WriteDf3(dir / "k000.df3", 6, 6, 6, 8, [](uint32_t x, uint32_t, uint32_t) { return x * 40; });
    fileAnswer = wxString::FromUTF8((dir / "k000.df3").string());
    WidgetCommon_cls::PostCommandEvent(frame, cmd::OpenDataFile);
    Flush();
    SceneTime_cls& time = frame->GetSceneTime();
    time.length.value = 4;
    time.workMin.value = 0;
    time.workMax.value = 1;
    frame->SetSize(700, 600);
    frame->Move(0, 0);
    frame->Show();
    ASSERT_TRUE(vxtest::WaitRealized(frame));
    const vxtest::KeyboardGrab grab(frame);
    ASSERT_TRUE(grab.IsHeld());
    RecordCommands({cmd::SaveProject});
    wxWindow* view = frame->GetCanvas(0);
    ASSERT_TRUE(FocusOn(view)) << DescribeFocus();

    vxtest::Ui().Reset(); // no camera for view 0: "No" to the camera question
    WidgetCommon_cls::PostCommandEvent(frame, cmd::PovExportAnimation);
    ASSERT_TRUE(vxtest::WaitUntil([&] {
        return std::filesystem::exists(work / "povanim0001.pov") && !frame->IsPovExportBusy();
    })) << "the export did not end";
    EXPECT_TRUE(Press('S', wxMOD_CONTROL, [this] { return !ran.empty(); }))
        << "Ctrl+S was lost after the export; " << DescribeFocus();
    EXPECT_EQ(ran, std::vector<int>{cmd::SaveProject});
}

} // namespace
