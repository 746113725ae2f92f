#pragma once
// Every number a user can set in a window, found from the window itself: the
// input items of each generated form under it (each item knows its control,
// its kind and its range) and any other number control of the window (a
// spin field, a slider or a typed number field outside a form, which knows
// its own range). Each is set as a user sets it, with the events the
// toolkit sends for that, to the ends of what the control takes and to
// what a typed field or a file can hold: a huge number, a huge negative one,
// a million either way, zero, "nan" and a word. A form or control added to a window later is
// found the same way.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>
#include <wx/weakref.h>

#include "core/CFormat.h"
#include "support/CheckBoxClick.h"
#include "support/EventLoop.h"
#include "widgets/AtoiComboCtrl.h"
#include "widgets/DualSlider.h"
#include "widgets/IconSelector.h"
#include "widgets/MultiNumericalInputsBase.h"
#include "widgets/NumericalInputItem.h"
#include "widgets/SpinCtrlEX.h"
#include "widgets/TextCtrlEX.h"

namespace apptest {

// Low and High are the ends of what the control takes: a huge negative or
// positive number typed into a field (which a ranged field holds to its
// range's end), a spin's or a slider's end, a choice's first or last entry.
// A million either way is large enough for work that grows with a number
// to show, and small enough that no arithmetic overflows into no work.
enum class Extreme { Low, High, MinusMillion, Million, Zero, NotANumber, Text };

inline const char* ExtremeName(Extreme extreme)
{
    switch (extreme) {
    case Extreme::Low: return "its lowest (a huge negative number)";
    case Extreme::High: return "its highest (a huge number)";
    case Extreme::MinusMillion: return "-1000000";
    case Extreme::Million: return "1000000";
    case Extreme::Zero: return "zero";
    case Extreme::NotANumber: return "nan";
    case Extreme::Text: return "a word";
    }
    return "";
}

// A pass over the numbers of a form: every number set at once, the ends
// alternating from one number to the next (so that a pair of bounds gets
// the widest range, and then the widest the other way round), or all to
// zero, "nan" or a word.
enum class Pass { LowHigh, HighLow, Millions, Zero, NotANumber, Text };
inline constexpr Pass kPasses[] = {Pass::LowHigh, Pass::HighLow, Pass::Millions, Pass::Zero, Pass::NotANumber,
                                   Pass::Text};

inline Extreme ExtremeOf(Pass pass, size_t index)
{
    switch (pass) {
    case Pass::LowHigh: return index % 2 == 0 ? Extreme::Low : Extreme::High;
    case Pass::HighLow: return index % 2 == 0 ? Extreme::High : Extreme::Low;
    case Pass::Millions: return index % 2 == 0 ? Extreme::MinusMillion : Extreme::Million;
    case Pass::Zero: return Extreme::Zero;
    case Pass::NotANumber: return Extreme::NotANumber;
    case Pass::Text: return Extreme::Text;
    }
    return Extreme::Zero;
}

inline const char* PassName(Pass pass)
{
    switch (pass) {
    case Pass::LowHigh: return "their lowest and highest in turn";
    case Pass::HighLow: return "their highest and lowest in turn";
    case Pass::Millions: return "-1000000 and 1000000 in turn";
    case Pass::Zero: return "zero";
    case Pass::NotANumber: return "nan";
    case Pass::Text: return "a word";
    }
    return "";
}

// One number of a window: its control, the kind of input item it is (or
// would be, outside a form) and the range the item gives it (0, 0: none).
struct FormNumber {
    wxWeakRef<wxWindow> control;
    int32_t type = 0;
    double min = 0.0;
    double max = 0.0;
    std::string label;
};

// A generated form found under a window.
struct FoundForm {
    MultiNumericalInputsBase_cls* form = nullptr;
    wxWeakRef<wxWindow> window;
};

inline void CollectForms(wxWindow* window, std::vector<FoundForm>& forms)
{
    if (auto* form = dynamic_cast<MultiNumericalInputsBase_cls*>(window)) forms.push_back({form, window});
    for (wxWindow* child : window->GetChildren())
        if (!child->IsTopLevel()) CollectForms(child, forms);
}

inline std::vector<FoundForm> FormsIn(wxWindow* top)
{
    std::vector<FoundForm> forms;
    CollectForms(top, forms);
    return forms;
}

inline bool TakesNumber(int32_t type)
{
    using Item = NumericalInputItem_cls;
    switch (type) {
    case Item::kInt: case Item::kFloat: case Item::kDouble: case Item::kInt2: case Item::kChoice:
    case Item::kSliderInt: case Item::kSliderFloat: case Item::kSliderDouble: case Item::kSpin:
    case Item::kSpinNoTab: case Item::kDualSlider: case Item::kIcons:
        return true;
    default:
        return false;
    }
}

inline std::string FormNumberLabel(const MultiNumericalInputsBase_cls& form, size_t index)
{
    // An item without a label of its own (a pair in a group row) takes its group's.
    const NumericalInputItem_cls& item = form.items[index];
    std::string label = item.label.utf8_string();
    if (label.empty() && item.inGroup && item.groupHeader >= 0 &&
        static_cast<size_t>(item.groupHeader) < form.items.size())
        label = form.items[static_cast<size_t>(item.groupHeader)].label.utf8_string();
    std::string range;
    if (item.min != 0.0 || item.max != 0.0)
        range = " (" + FormatC("%g", item.min) + " to " + FormatC("%g", item.max) + ")";
    return "item " + std::to_string(index) + " \"" + label + "\"" + range;
}

// The form's items that take a number, each with its control.
inline std::vector<FormNumber> NumbersOf(const MultiNumericalInputsBase_cls& form)
{
    std::vector<FormNumber> numbers;
    for (size_t i = 0; i < form.items.size(); ++i) {
        const NumericalInputItem_cls& item = form.items[i];
        if (!TakesNumber(item.type) || !item.control) continue;
        numbers.push_back({item.control, item.type, item.min, item.max, FormNumberLabel(form, i)});
    }
    return numbers;
}

inline void CollectLooseNumbers(wxWindow* window, const std::vector<wxWindow*>& inForms, std::vector<FormNumber>& out)
{
    using Item = NumericalInputItem_cls;
    for (wxWindow* child : window->GetChildren()) {
        if (child->IsTopLevel()) continue;
        if (std::find(inForms.begin(), inForms.end(), child) == inForms.end()) {
            const std::string name = child->GetName().utf8_string();
            if (dynamic_cast<AtofTextCtrl_cls*>(child))
                out.push_back({child, Item::kDouble, 0.0, 0.0, "field \"" + name + "\""});
            else if (dynamic_cast<AtoiTextCtrl_cls*>(child))
                out.push_back({child, Item::kInt, 0.0, 0.0, "field \"" + name + "\""});
            else if (dynamic_cast<wxSpinCtrl*>(child))
                out.push_back({child, Item::kSpin, 0.0, 0.0, "spin \"" + name + "\""});
            else if (dynamic_cast<wxSlider*>(child))
                out.push_back({child, Item::kSliderInt, 0.0, 0.0, "slider \"" + name + "\""});
        }
        CollectLooseNumbers(child, inForms, out);
    }
}

// The window's number controls that belong to no form's items: fields,
// spins and sliders made by hand.
inline std::vector<FormNumber> LooseNumbersIn(wxWindow* top)
{
    std::vector<wxWindow*> inForms;
    for (const FoundForm& found : FormsIn(top))
        for (const NumericalInputItem_cls& item : found.form->items)
            if (item.control) inForms.push_back(item.control);
    std::vector<FormNumber> numbers;
    CollectLooseNumbers(top, inForms, numbers);
    return numbers;
}

// The check boxes of a form, to be ticked so the numbers they switch on are in use.
inline std::vector<wxWeakRef<wxWindow>> CheckBoxesOf(const MultiNumericalInputsBase_cls& form)
{
    std::vector<wxWeakRef<wxWindow>> boxes;
    for (const NumericalInputItem_cls& item : form.items)
        if (item.type == NumericalInputItem_cls::kBool && dynamic_cast<wxCheckBox*>(item.control))
            boxes.emplace_back(item.control);
    return boxes;
}

namespace formdetail {

inline void Send(wxWindow* control, wxEvent& event)
{
    event.SetEventObject(control);
    control->GetEventHandler()->ProcessEvent(event);
}

// Text typed over a field's text, then the focus moving on, which commits it.
inline void TypeOver(wxWindow* control, const wxString& text)
{
    wxFocusEvent enter(wxEVT_SET_FOCUS, control->GetId());
    Send(control, enter);
    if (auto* spin = dynamic_cast<wxSpinCtrl*>(control))
        spin->SetValue(text);
    else if (auto* field = dynamic_cast<wxTextCtrl*>(control))
        field->SetValue(text);
    wxFocusEvent leave(wxEVT_KILL_FOCUS, control->GetId());
    Send(control, leave);
}

// The thumb moved there and let go, as a drag does.
inline void SlideTo(wxSlider* slider, int position)
{
    slider->SetValue(position);
    for (wxEventType type : {wxEVT_SCROLL_THUMBTRACK, wxEVT_SCROLL_THUMBRELEASE, wxEVT_SCROLL_CHANGED}) {
        wxScrollEvent scroll(type, slider->GetId(), position, slider->GetWindowStyle() & wxSL_VERTICAL);
        Send(slider, scroll);
    }
    wxCommandEvent changed(wxEVT_SLIDER, slider->GetId());
    changed.SetInt(position);
    Send(slider, changed);
}

// A press at x on the window, a drag to x2 and the release.
inline void Drag(wxWindow* window, int x, int x2)
{
    const int y = window->GetClientSize().y / 2;
    wxMouseEvent down(wxEVT_LEFT_DOWN);
    down.m_x = x;
    down.m_y = y;
    down.m_leftDown = true;
    Send(window, down);
    wxMouseEvent move(wxEVT_MOTION);
    move.m_x = x2;
    move.m_y = y;
    move.m_leftDown = true;
    Send(window, move);
    wxMouseEvent up(wxEVT_LEFT_UP);
    up.m_x = x2;
    up.m_y = y;
    Send(window, up);
}

inline wxString IntText(double value) { return wxString::Format(wxT("%d"), static_cast<int>(value)); }

} // namespace formdetail

// Sets the number to the extreme as a user does; false when the control
// takes no such value (a word in a slider) or no user could reach it now.
inline bool SetExtreme(const FormNumber& number, Extreme extreme)
{
    using Item = NumericalInputItem_cls;
    using namespace formdetail;
    wxWindow* control = number.control.get();
    if (!control || !control->IsEnabled()) return false;
    const bool isInt = number.type == Item::kInt || number.type == Item::kInt2;
    switch (number.type) {
    case Item::kInt: case Item::kInt2: case Item::kFloat: case Item::kDouble: {
        wxString text;
        switch (extreme) {
        case Extreme::Low: text = isInt ? wxT("-2147483648") : wxT("-3e38"); break;
        case Extreme::High: text = isInt ? wxT("2147483647") : wxT("3e38"); break;
        case Extreme::MinusMillion: text = wxT("-1000000"); break;
        case Extreme::Million: text = wxT("1000000"); break;
        case Extreme::Zero: text = wxT("0"); break;
        case Extreme::NotANumber: text = wxT("nan"); break;
        case Extreme::Text: text = wxT("text"); break;
        }
        TypeOver(control, text);
        return true;
    }
    case Item::kSpin: case Item::kSpinNoTab: {
        if (!dynamic_cast<wxSpinCtrl*>(control)) return false;
        wxString text;
        switch (extreme) {
        case Extreme::Low: text = wxT("-2147483648"); break;
        case Extreme::High: text = wxT("2147483647"); break;
        case Extreme::MinusMillion: text = wxT("-1000000"); break;
        case Extreme::Million: text = wxT("1000000"); break;
        case Extreme::Zero: text = wxT("0"); break;
        case Extreme::NotANumber: text = wxT("nan"); break;
        case Extreme::Text: text = wxT("text"); break;
        }
        TypeOver(control, text);
        return true;
    }
    case Item::kSliderInt: case Item::kSliderFloat: case Item::kSliderDouble: {
        auto* slider = dynamic_cast<wxSlider*>(control);
        if (!slider || (extreme != Extreme::Low && extreme != Extreme::High)) return false;
        SlideTo(slider, extreme == Extreme::Low ? slider->GetMin() : slider->GetMax());
        return true;
    }
    case Item::kDualSlider: {
        auto* dual = dynamic_cast<DualSlider_cls*>(control);
        if (!dual || (extreme != Extreme::Low && extreme != Extreme::High)) return false;
        // Both thumbs dragged to the one end, one after the other.
        const int end = extreme == Extreme::Low ? 0 : dual->GetClientSize().x;
        for (int thumb = 0; thumb < 2; ++thumb) {
            const int at = dual->ValueToPixel(dual->GetPosition(thumb));
            Drag(dual, at, end);
        }
        return true;
    }
    case Item::kChoice: {
        auto* combo = dynamic_cast<wxComboBox*>(control);
        if (!combo || combo->GetCount() == 0 || (extreme != Extreme::Low && extreme != Extreme::High))
            return false;
        const int selection = extreme == Extreme::Low ? 0 : static_cast<int>(combo->GetCount()) - 1;
        combo->SetSelection(selection);
        wxCommandEvent picked(wxEVT_COMBOBOX, combo->GetId());
        picked.SetInt(selection);
        Send(combo, picked);
        return true;
    }
    case Item::kIcons: {
        auto* icons = dynamic_cast<IconSelector_cls*>(control);
        if (!icons || icons->GetCellCount() == 0 || (extreme != Extreme::Low && extreme != Extreme::High))
            return false;
        const int cell = extreme == Extreme::Low ? 0 : icons->GetCellCount() - 1;
        wxMouseEvent press(wxEVT_LEFT_DOWN);
        press.m_x = cell * IconSelector_cls::kCellSize + IconSelector_cls::kCellSize / 2;
        press.m_y = IconSelector_cls::kCellSize / 2;
        press.m_leftDown = true;
        Send(icons, press);
        return true;
    }
    default:
        return false;
    }
}

// The values the numbers of a form hold that no control of theirs could:
// beyond a spin's, a slider's or a ranged field's ends, off a choice's list,
// past the last icon, or no number at all. A number that two controls show
// (a slider and its field) may hold what either takes. Read from the
// variables the items are bound to, which a row of a filter entry shares
// with the entry's settings: what a file brought in shows here as the model
// holds it.
inline std::vector<std::string> ValuesBeyondControls(const MultiNumericalInputsBase_cls& form)
{
    using Item = NumericalInputItem_cls;
    struct Takes {
        size_t item = 0;
        bool anything = false; // a typed field without a range
        double low = 0.0, high = 0.0;
        std::vector<double> values;
    };
    std::vector<std::pair<const void*, Takes>> numbers;
    for (size_t i = 0; i < form.items.size(); ++i) {
        const Item& item = form.items[i];
        if (!item.var || !item.control) continue;
        std::vector<double> values;
        bool isFloat = false;
        double low = item.min, high = item.max;
        switch (item.type) {
        case Item::kInt: case Item::kInt2: case Item::kSliderInt: case Item::kSpin: case Item::kSpinNoTab:
            values.push_back(*static_cast<const int32_t*>(item.var));
            break;
        case Item::kFloat: case Item::kSliderFloat:
            values.push_back(*static_cast<const float*>(item.var));
            isFloat = true;
            break;
        case Item::kDouble: case Item::kSliderDouble:
            values.push_back(*static_cast<const double*>(item.var));
            break;
        case Item::kDualSlider:
            values.push_back(static_cast<const double*>(item.var)[0]);
            values.push_back(static_cast<const double*>(item.var)[1]);
            break;
        case Item::kChoice:
            if (item.count <= 0) continue;
            values.push_back(*static_cast<const int32_t*>(item.var));
            low = item.first;
            high = item.first + item.count - 1;
            break;
        case Item::kIcons:
            if (item.max <= 0) continue;
            values.push_back(*static_cast<const int32_t*>(item.var));
            low = 0;
            high = item.max - 1;
            break;
        default:
            continue;
        }
        if (isFloat) {
            // A float variable holds its range's ends as floats.
            low = static_cast<float>(low);
            high = static_cast<float>(high);
        }
        const bool bounded = low < high || item.type == Item::kChoice || item.type == Item::kIcons;
        auto found = std::find_if(numbers.begin(), numbers.end(), [&](const auto& n) { return n.first == item.var; });
        if (found == numbers.end()) {
            numbers.push_back({item.var, {i, !bounded, low, high, values}});
            continue;
        }
        Takes& takes = found->second;
        takes.anything = takes.anything || !bounded;
        takes.low = std::min(takes.low, low);
        takes.high = std::max(takes.high, high);
    }
    std::vector<std::string> beyond;
    for (const auto& [var, takes] : numbers)
        for (double value : takes.values) {
            if (std::isnan(value))
                beyond.push_back(FormNumberLabel(form, takes.item) + " holds nan, no number");
            else if (!takes.anything && (value < takes.low || value > takes.high))
                beyond.push_back(FormNumberLabel(form, takes.item) + " holds " + FormatC("%g", value) +
                                 ", its controls take " + FormatC("%g", takes.low) + " to " +
                                 FormatC("%g", takes.high));
        }
    return beyond;
}

// What a number control shows now, to be put back after the extremes.
struct KeptNumber {
    wxString text;
    int position = 0;
    int position1 = 0;
};

inline KeptNumber Keep(const FormNumber& number)
{
    KeptNumber kept;
    wxWindow* control = number.control.get();
    if (auto* spin = dynamic_cast<wxSpinCtrl*>(control)) {
        kept.text = formdetail::IntText(spin->GetValue());
    } else if (auto* field = dynamic_cast<wxTextCtrl*>(control)) {
        kept.text = field->GetValue();
    } else if (auto* slider = dynamic_cast<wxSlider*>(control)) {
        kept.position = slider->GetValue();
    } else if (auto* dual = dynamic_cast<DualSlider_cls*>(control)) {
        kept.position = dual->ValueToPixel(dual->GetPosition(0));
        kept.position1 = dual->ValueToPixel(dual->GetPosition(1));
    } else if (auto* combo = dynamic_cast<wxComboBox*>(control)) {
        kept.position = combo->GetSelection();
    } else if (auto* icons = dynamic_cast<IconSelector_cls*>(control)) {
        kept.position = icons->GetSelection();
    }
    return kept;
}

// Puts the kept value back as a user would.
inline void PutBack(const FormNumber& number, const KeptNumber& kept)
{
    using namespace formdetail;
    wxWindow* control = number.control.get();
    if (!control || !control->IsEnabled()) return;
    if (dynamic_cast<wxSpinCtrl*>(control) || dynamic_cast<wxTextCtrl*>(control)) {
        TypeOver(control, kept.text);
    } else if (auto* slider = dynamic_cast<wxSlider*>(control)) {
        SlideTo(slider, kept.position);
    } else if (auto* dual = dynamic_cast<DualSlider_cls*>(control)) {
        // Both thumbs sit at one end: the upper goes first.
        Drag(dual, dual->ValueToPixel(dual->GetPosition(1)), kept.position1);
        Drag(dual, dual->ValueToPixel(dual->GetPosition(0)), kept.position);
    } else if (auto* combo = dynamic_cast<wxComboBox*>(control)) {
        if (kept.position < 0 || kept.position >= static_cast<int>(combo->GetCount())) return;
        combo->SetSelection(kept.position);
        wxCommandEvent picked(wxEVT_COMBOBOX, combo->GetId());
        picked.SetInt(kept.position);
        Send(combo, picked);
    } else if (auto* icons = dynamic_cast<IconSelector_cls*>(control)) {
        wxMouseEvent press(wxEVT_LEFT_DOWN);
        press.m_x = kept.position * IconSelector_cls::kCellSize + IconSelector_cls::kCellSize / 2;
        press.m_y = IconSelector_cls::kCellSize / 2;
        press.m_leftDown = true;
        Send(icons, press);
    }
}

} // namespace apptest
