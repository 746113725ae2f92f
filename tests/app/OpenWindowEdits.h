#pragma once
// Every input control of the open tool windows, each changed as a user
// changes it, with the events the toolkit sends for that: a spin control's
// step, a slider's page, a check box's click, a choice's next entry, "7"
// typed over a field's text with Enter and the focus moving on. The events
// are handled on the spot, between two frames of a run.
// The controls are found by walking the window tree, so a control added to
// any of these windows later is changed by the tests that use this without
// a word of theirs. A control on a notebook page is reached through a click
// on its tab first; one that a show rule hides, or that is disabled, is
// passed over (a user cannot change it either), and counted when GTK has it
// insensitive for the user too.
#include <algorithm>
#include <cstddef>
#include <vector>

#include <wx/bookctrl.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/radiobox.h>
#include <wx/radiobut.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>

#include "RunHoldKit.h"
#include "support/CheckBoxClick.h"

namespace apptest {

class OpenWindowEdits {
public:
    // The shown top-level windows but the main window and the modal boxes;
    // controls in `aside` (a run's own Abort) are left alone.
    OpenWindowEdits(wxWindow* mainWindow, std::vector<wxWindow*> aside) : aside(std::move(aside))
    {
        for (wxWindow* top : wxTopLevelWindows) {
            if (top == mainWindow || !top->IsShown()) continue;
            if (auto* dialog = dynamic_cast<wxDialog*>(top); dialog && dialog->IsModal()) continue;
            Collect(top);
        }
    }

    size_t Count() const { return controls.size(); }
    // The top-level windows the controls were found in.
    size_t WindowCount() const
    {
        std::vector<wxWindow*> tops;
        for (const wxWeakRef<wxWindow>& control : controls)
            if (control && std::find(tops.begin(), tops.end(), wxGetTopLevelParent(control)) == tops.end())
                tops.push_back(wxGetTopLevelParent(control));
        return tops.size();
    }
    // Changes control i; false when no user could reach it now.
    bool Change(size_t i)
    {
        wxWindow* control = i < controls.size() ? controls[i].get() : nullptr;
        if (!control) return false;
        ShowPageOf(control);
        if (!control->IsShownOnScreen()) return false;
        if (!control->IsEnabled()) {
            insensitive += !SensitiveForUser(control);
            return false;
        }

        if (auto* spin = dynamic_cast<wxSpinCtrl*>(control)) {
            // One step up, or down at the top of the range.
            const int value = spin->GetValue() < spin->GetMax() ? spin->GetValue() + 1 : spin->GetValue() - 1;
            spin->SetValue(value);
            wxSpinEvent step(wxEVT_SPINCTRL, spin->GetId());
            step.SetEventObject(spin);
            step.SetPosition(value);
            spin->GetEventHandler()->ProcessEvent(step);
        } else if (auto* slider = dynamic_cast<wxSlider*>(control)) {
            // Page Up: the thumb moves a page, then the slider says so.
            const int value = std::min(slider->GetMax(), slider->GetValue() + std::max(1, slider->GetPageSize()));
            slider->SetValue(value);
            for (wxEventType type : {wxEVT_SCROLL_PAGEUP, wxEVT_SCROLL_CHANGED}) {
                wxScrollEvent scroll(type, slider->GetId(), value, slider->GetWindowStyle() & wxSL_VERTICAL);
                scroll.SetEventObject(slider);
                slider->GetEventHandler()->ProcessEvent(scroll);
            }
            Send(slider, wxEVT_SLIDER, value);
        } else if (auto* box = dynamic_cast<wxCheckBox*>(control)) {
            vxtest::ClickCheckBox(box, !box->GetValue());
        } else if (auto* button = dynamic_cast<wxRadioButton*>(control)) {
            if (button->GetValue()) return false;
            button->SetValue(true);
            Send(button, wxEVT_RADIOBUTTON, 1);
        } else if (auto* combo = dynamic_cast<wxComboBox*>(control)) {
            if (combo->GetCount() < 2) return false;
            combo->SetSelection((combo->GetSelection() + 1) % static_cast<int>(combo->GetCount()));
            Send(combo, wxEVT_COMBOBOX, combo->GetSelection());
        } else if (auto* choice = dynamic_cast<wxChoice*>(control)) {
            if (choice->GetCount() < 2) return false;
            choice->SetSelection((choice->GetSelection() + 1) % static_cast<int>(choice->GetCount()));
            Send(choice, wxEVT_CHOICE, choice->GetSelection());
        } else if (auto* radio = dynamic_cast<wxRadioBox*>(control)) {
            if (radio->GetCount() < 2) return false;
            radio->SetSelection((radio->GetSelection() + 1) % static_cast<int>(radio->GetCount()));
            Send(radio, wxEVT_RADIOBOX, radio->GetSelection());
        } else if (auto* text = dynamic_cast<wxTextCtrl*>(control)) {
            // "7" typed over the text, Enter, and the focus moving on.
            text->SetValue(wxT("7"));
            Send(text, wxEVT_TEXT_ENTER, 0);
            wxFocusEvent leave(wxEVT_KILL_FOCUS, text->GetId());
            leave.SetEventObject(text);
            text->GetEventHandler()->ProcessEvent(leave);
        } else {
            return false;
        }
        ++changed;
        return true;
    }

    // How many controls were changed, and how many were passed over as
    // disabled that GTK shows insensitive.
    int changed = 0;
    int insensitive = 0;

private:
    static bool IsInput(wxWindow* window)
    {
        if (auto* text = dynamic_cast<wxTextCtrl*>(window)) return text->IsEditable();
        return dynamic_cast<wxSpinCtrl*>(window) || dynamic_cast<wxSlider*>(window) ||
               dynamic_cast<wxCheckBox*>(window) || dynamic_cast<wxRadioButton*>(window) ||
               dynamic_cast<wxChoice*>(window) || dynamic_cast<wxComboBox*>(window) ||
               dynamic_cast<wxRadioBox*>(window);
    }
    void Collect(wxWindow* window)
    {
        for (wxWindow* child : window->GetChildren()) {
            if (child->IsTopLevel() || std::find(aside.begin(), aside.end(), child) != aside.end()) continue;
            if (IsInput(child)) controls.emplace_back(child);
            Collect(child);
        }
    }
    static void Send(wxWindow* control, wxEventType type, int selection)
    {
        wxCommandEvent event(type, control->GetId());
        event.SetEventObject(control);
        event.SetInt(selection);
        control->GetEventHandler()->ProcessEvent(event);
    }
    // The notebook pages holding the control, outermost first, each brought
    // up as a click on its tab does (the book sends its page events).
    static void ShowPageOf(wxWindow* control)
    {
        std::vector<std::pair<wxBookCtrlBase*, int>> pages;
        for (wxWindow* child = control; child && !child->IsTopLevel(); child = child->GetParent()) {
            auto* book = dynamic_cast<wxBookCtrlBase*>(child->GetParent());
            if (!book) continue;
            const int page = book->FindPage(child);
            if (page != wxNOT_FOUND) pages.insert(pages.begin(), {book, page});
        }
        for (const auto& [book, page] : pages)
            if (book->GetSelection() != page) book->SetSelection(page);
    }

    std::vector<wxWindow*> aside;
    std::vector<wxWeakRef<wxWindow>> controls;
};

} // namespace apptest
