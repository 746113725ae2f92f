/*
 * Keeps one row of a settings form in step with a variable reached through an untyped pointer. The
 * type number steers the work: a switch on it recurs to create the control, load it, read it back,
 * compare, commit and set its range, and the branches cast the control and the variable to the
 * classes that number stands for. A wrong number is not caught by those casts, so type has to
 * match both the variable and the built control. The record is filled first, because CreateRow and
 * CreateControl read it. After that ApplyRange and UpdateControl push bounds and value into the
 * control, and CommitControl and TransferFromControl bring an edit back.
 */
#include "widgets/NumericalInputItem.h"

#include <algorithm>

#include <wx/statline.h>
#include <wx/valgen.h>

#include "core/MessageBox.h"
#include "core/PaintGuard.h"
#include "widgets/AtoWXSTextPathCtrl.h"
#include "widgets/AtoiComboCtrl.h"
#include "widgets/ButtonColour.h"
#include "widgets/ControlSize.h"
#include "widgets/DualSlider.h"
#include "widgets/FieldCommit.h"
#include "widgets/IconSelector.h"
#include "widgets/SliderInt.h"
#include "widgets/SpinCtrlEX.h"
#include "widgets/TextCtrlEX.h"
#include "widgets/wxButtonEX.h"
#include "widgets/wxCheckBoxEX.h"
#include "widgets/wxStaticTextEX.h"

namespace {

// Writes the variable into the control only when forced or when they differ,
// so an unchanged control posts no change events.
template <typename Control, typename Value>
void PutIfDiffers(wxWindow* control, void* var, bool force)
{
    // Neither cast is checked at run time, so the caller's switch must pair the type with the
    // right Control and Value.
    auto* typed = static_cast<Control*>(control);
    const Value value = *static_cast<Value*>(var);
    if (force || typed->GetValue() != value) typed->SetValue(value);
}

using Item = NumericalInputItem_cls;

// Linear search over a short list; it keeps the type sets readable where the values are not
// neighbours.
bool OneOf(int32_t type, std::initializer_list<int32_t> types)
{
    return std::find(types.begin(), types.end(), type) != types.end();
}

// Cuts toward zero: 2.9 gives 2 and -2.9 gives -2. The value must fit 32 bits, since the
// conversion is undefined beyond that.
int32_t ToPosition(double value) { return static_cast<int32_t>(value); }

} // namespace

// ---- binding

void NumericalInputItem_cls::SetBinding(int32_t newType, void* newVar, const wxString& newLabel, bool newEnabled,
                                        int32_t newCount, const wxString* newChoices, int32_t newInitial,
                                        int32_t newFirst)
{
    // What was typed belongs to the variable bound until now.
    TakeTypedTextBeforeWrite(TypedWindow());
    // TypedWindow above chose its window by the old type, so type may change only after that call.
    // A built control is not replaced here, so newType must still suit its class.
    type = newType;
    // For the other types a null newVar is taken over, and the item then exchanges no value with
    // its control.
    if (!(newType == kChoice && !newVar)) var = newVar;
    label = newLabel;
    enabled = newEnabled;
    count = newCount;
    choices = newChoices;
    initial = newInitial;
    first = newFirst;
    // Before the control exists the record is all there is to change; CreateControl reads it
    // later.
    if (!control) return;
    if (type == kBool) {
        // The validator holds the address of the bool, so a box built for the old variable would
        // go on reading and writing that one unless it is replaced.
        if (var)
            control->SetValidator(wxGenericValidator(static_cast<bool*>(var)));
        else
            control->SetValidator(wxDefaultValidator);
    } else if (type == kChoice && count != 0) {
        // The refill comes first so that ValidateValue judges the value against the new entries.
        // With a count of 0 neither step runs and the box keeps its old entries.
        RefillChoices();
        // A true answer means the box fell back to another value, which has to reach the variable
        // or the two would differ without any user action.
        if (static_cast<AtoiComboCtrl_cls*>(control)->ValidateValue()) TransferFromControl();
    }
}

// Changes the record alone; a built kButton takes the new label at the next UpdateControl. Both
// widths are reset to -1, so a caller who wants a fixed width must set it after this call.
void NumericalInputItem_cls::SetButtonBinding(int32_t commandId, const wxString& newLabel, bool newEnabled,
                                              bool highlightable)
{
    type = highlightable ? kHighlightButton : kButton;
    var = nullptr;
    label = newLabel;
    enabled = newEnabled;
    labelWidth = -1;
    width = -1;
    count = 0;
    initial = 0;
    choices = nullptr;
    // Buttons have no choices, so this field is free to carry the command id. With -1,
    // CreateControl later puts the window's own id here.
    first = commandId;
}

// Stores the bounds without ordering or checking them. A built control learns of them from
// ApplyRange.
void NumericalInputItem_cls::SetRange(double newMin, double newMax, int32_t newTicks)
{
    min = newMin;
    max = newMax;
    ticks = newTicks;
}

// ---- layout

wxSizerFlags NumericalInputItem_cls::GetControlFlags(int border)
{
    // A fixed width rules out stretching, and the switch is lasting: sizerMode stays 0 for later
    // calls, which is why this method is not const.
    if (width != -1) sizerMode = 0;
    if (sizerMode == 1) {
        // Plain flags mean proportion 0 and no border, so a right-aligned control keeps its size
        // instead of taking the spare width.
        if (alignRight == 1) return wxSizerFlags();
        return wxSizerFlags(1).Expand().Border(wxLEFT, border).FixedMinSize();
    }
    if (alignRight == 1) return wxSizerFlags(0).Border(wxLEFT | wxRIGHT, border).FixedMinSize();
    return wxSizerFlags(0).Border(wxLEFT, border).FixedMinSize().CentreVertical();
}

wxSizerFlags NumericalInputItem_cls::GetLabelFlags() const
{
    // With no label width the label gets proportion 1 and shares the row's spare width with a
    // stretching control, half each. With a width set it gets 0 and stays at its column.
    return wxSizerFlags(labelWidth == -1 ? 1 : 0).Border(wxLEFT, kBorder).FixedMinSize().CentreVertical();
}

wxSize NumericalInputItem_cls::GetLabelSize() const { return wxSize(labelWidth, -1); }

wxSizerFlags NumericalInputItem_cls::GetRowFlags() const
{
    // Alignment and expansion exclude each other: an expanded row fills the form's width, leaving
    // nothing to align to the right.
    wxSizerFlags flags = wxSizerFlags(0).Border(wxLEFT, kBorder).FixedMinSize();
    return alignRight == 1 ? flags.Right() : flags.Expand();
}

wxSize NumericalInputItem_cls::WidthOr40() const { return wxSize(width != -1 ? width : kDefaultFieldWidth, -1); }

wxBoxSizer* NumericalInputItem_cls::CreateRow(wxWindow* parent)
{
    // The row is not attached to anything yet; the caller has to add it to a sizer, which then
    // owns it.
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    // A button carries its label on its face, so a label window beside it would show the text
    // twice.
    if (IsButton() || label.empty()) return row;
    row->Add(CreateLabelWindow(parent), GetLabelFlags());
    return row;
}

wxStaticTextEX* NumericalInputItem_cls::CreateLabelWindow(wxWindow* parent)
{
    // The parent window owns the label and destroys it; labelWindow is just a borrowed pointer.
    labelWindow = new wxStaticTextEX(parent, wxID_ANY, label, wxDefaultPosition, wxDefaultSize, 0, "staticText");
    // The label column's width lines rows up, but a label cut short says
    // nothing ("chann"): it widens a column too narrow for its text.
    const wxSize size = GetLabelSize();
    // With labelWidth 60, a text needing 75 pixels gets 75 and one needing 40 gets 60; with -1 the
    // text's own width wins. SetInitialSize also makes this the minimum size, which the sizer then
    // respects.
    labelWindow->SetInitialSize(wxSize(std::max(size.x, labelWindow->GetBestSize().x), size.y));
    return labelWindow;
}

int NumericalInputItem_cls::CreateGroupRow(wxSizer* mainSizer, wxWindow* parent)
{
    // Once added, the row belongs to mainSizer, so groupRow must not be used after that sizer is
    // gone.
    groupRow = new wxBoxSizer(wxHORIZONTAL);
    // Rows stack vertically, where vertical centring means nothing (and the
    // toolkit rejects the combination), so the row is only expanded.
    mainSizer->Add(groupRow, wxSizerFlags(0).Border(wxLEFT, kBorder).FixedMinSize().Expand());
    if (label.empty()) return -1;
    groupRow->Add(CreateLabelWindow(parent), GetLabelFlags());
    return labelWindow->GetId();
}

// Needs type, label, width, range and choices in place beforehand. Most controls start at zero,
// empty or their lower bound: the variable's value comes with UpdateControl and the final bounds
// with ApplyRange.
void NumericalInputItem_cls::CreateControl(wxSizer* row, wxWindow* parent, int32_t comboWidth)
{
    const wxPoint at = wxDefaultPosition;
    int border = kBorder;
    switch (type) {
    case kInt:
    case kInt2:
        control = new AtoiTextCtrl_cls(parent, wxID_ANY, 0, at, wxSize(kDefaultFieldWidth, -1));
        break;
    case kFloat:
        control = new AtofTextCtrl_cls(parent, wxID_ANY, 0.0f, at, WidthOr40());
        break;
    case kDouble:
        control = new AtofTextCtrl_cls(parent, wxID_ANY, 0.0f, at, wxSize(kDefaultFieldWidth, -1));
        break;
    case kBool: {
        const wxString text = inGroup ? label : wxString();
        const wxSize size(width != -1 ? width : -1, -1);
        if (var)
            control = new wxCheckBoxEX(parent, wxID_ANY, text, wxGenericValidator(static_cast<bool*>(var)), at, size,
                                       0, "checkBox");
        else
            control = new wxCheckBoxEX(parent, wxID_ANY, text, wxDefaultValidator, at, size, 0, "checkBox");
        break;
    }
    case kChoice:
        // GetInitStr, called on the next line, checks its index against max, so this must come
        // first. Any max given to a choice item earlier is overwritten.
        max = count;
        control = new AtoiComboCtrl_cls(parent, wxID_ANY, GetInitStr(), count, choices, first, wxSize(comboWidth, -1));
        break;
    case kSliderInt:
        control = new SliderInt_cls(parent, wxID_ANY, ToPosition(min), ToPosition(min), ToPosition(max), at,
                                    WidthOr40());
        break;
    case kSliderFloat:
        // These bounds are not yet scaled by ticks. For a range 0..1 at 100 ticks the slider
        // starts with 0 and 1, and ApplyRange then gives it 0 and 100.
        control = new SliderFloat_cls(parent, wxID_ANY, ToPosition(min), ToPosition(min), ToPosition(max), at,
                                      WidthOr40());
        break;
    case kSliderDouble:
        control = new SliderDouble_cls(parent, wxID_ANY, ToPosition(min), ToPosition(min), ToPosition(max), at,
                                       wxSize(kDefaultFieldWidth, -1));
        break;
    case kLabel:
        control = new wxStaticTextEX(parent, wxID_ANY, var ? *static_cast<wxString*>(var) : label, at,
                                     wxDefaultSize, 0, "staticText");
        // Must be set before GetControlFlags runs at the end, so that the text is placed at its
        // own size and centred instead of stretched.
        sizerMode = 0;
        break;
    case kSpin:
    case kSpinNoTab:
        control = new AtoiSpinCtrl_cls(parent, wxID_ANY, 0, at, WidthOr40());
        break;
    case kString: {
        const bool multiLine = (textStyle & kMultiLineStyle) != 0;
        auto* field = new AtoWXSTextCtrl_cls(parent, wxID_ANY, wxString(), at,
                                             wxSize(width, multiLine ? kMultiLineHeight : -1), textStyle);
        if (multiLine) {
            field->enterMovesOn = false;
            FitToToolkitHeight(field);
        }
        control = field;
        break;
    }
    case kPath:
        control = new AtoWXSTextPathCtrl_cls(parent, wxID_ANY, wxString());
        break;
    case kWindow:
        // Here var is the window itself, not a pointer to a value. A null var leaves control null
        // and the row empty.
        control = static_cast<wxWindow*>(var);
        break;
    case kDualSlider:
        control = new DualSlider_cls(parent, wxID_ANY, 0, 0, ToPosition(min), ToPosition(max), at,
                                     wxSize(width, -1));
        break;
    case kIcons:
        // Unlike the fields, the selector takes its value at creation. Without an icon list it
        // gets an empty one, without a variable selection 0.
        control = new IconSelector_cls(parent, wxID_ANY, var ? *static_cast<int32_t*>(var) : 0,
                                       ToPosition(max), icons ? *icons : InputIconList());
        break;
    case kSeparator:
        control = new wxStaticLine(parent, wxID_ANY, at, wxDefaultSize, wxLI_HORIZONTAL, "staticLine");
        break;
    case kButton:
    case kHighlightButton:
        // A set width asks for exact fit as well. Otherwise the button's best size would include
        // the toolkit's standard button width, and the fitting step below would widen a
        // deliberately narrow button.
        control = new wxButtonEX(parent, wxID_ANY, label, at, wxSize(width != -1 ? width : -1, -1),
                                 exactFit || width != -1 ? wxBU_EXACTFIT : 0, wxDefaultValidator, "button");
        border = bordered ? kBorder : 0;
        break;
    default:
        // Unknown numbers end here with control still null, which the other methods test for. So
        // does kGroup, whose row comes from CreateGroupRow.
        return;
    }
    if (!control) return;
    // The table's widths are the least a control takes: a field, box or
    // button is never drawn narrower than it needs to show its text whole.
    // Sliders draw whole at any width, a caller's window keeps its own size,
    // and a multi-line field scrolls its text.
    if (!OneOf(type, {kSliderInt, kSliderFloat, kSliderDouble, kDualSlider, kWindow, kSeparator, kLabel, kIcons}) &&
        !(type == kString && (textStyle & kMultiLineStyle) != 0))
        FitToBestSize(control);
    id = control->GetId();
    // A button bound without a command id uses its window id as the command, so first holds a
    // usable id from here on.
    if (IsButton() && first == -1) first = id;
    row->Add(control, GetControlFlags(border));
}

// ---- values

int32_t NumericalInputItem_cls::GetValueInt() const
{
    // The type number is the one guard on the untyped pointer. If a kFloat item got through, the
    // bits of 1.0f would be read as the integer 1065353216.
    if (!OneOf(type, {kInt, kInt2, kChoice, kSliderInt, kSpin, kSpinNoTab, kIcons}))
        FatalErrorExit(nullptr, "Error", "Called GetValueInt() for Not-Int member");
    return var ? *static_cast<const int32_t*>(var) : 0;
}

float NumericalInputItem_cls::GetValueFloat() const
{
    if (!OneOf(type, {kFloat, kSliderFloat}))
        FatalErrorExit(nullptr, "Called GetValueFloat() for Not-Float member", "Error");
    return var ? *static_cast<const float*>(var) : 0.0f;
}

double NumericalInputItem_cls::GetValueDouble(int index) const
{
    if (!OneOf(type, {kDouble, kSliderDouble, kDualSlider}))
        FatalErrorExit(nullptr, "Error", "Called GetValueDouble() for Not-Double member");
    if (!var) return 0.0;
    const auto* values = static_cast<const double*>(var);
    // Index 1 picks the high end, any other index the low one, so nothing outside the pair is
    // read. The single-value types ignore the index.
    return type == kDualSlider ? values[index == 1 ? 1 : 0] : values[0];
}

bool NumericalInputItem_cls::GetValueBool() const
{
    if (type != kBool) FatalErrorExit(nullptr, "Called GetValueBool() for Not-Bool member", "Error");
    return var ? *static_cast<const bool*>(var) : false;
}

wxString NumericalInputItem_cls::GetValeuWXStr() const
{
    if (!OneOf(type, {kString, kPath}))
        FatalErrorExit(nullptr, "Called GetValeuWXStr() for Not-WXString member", "Error");
    return var ? *static_cast<const wxString*>(var) : wxString();
}

// The value is stored as given, with no check against min, max or the choices; the caller has to
// keep it in range.
void NumericalInputItem_cls::SetValueInt(int32_t value)
{
    if (!OneOf(type, {kInt, kInt2, kChoice, kSliderInt, kSpin, kIcons}))
        FatalErrorExit(nullptr, "SetValueInt() for Not-Int member", "Error");
    if (!var) {
        ShowMessageBoxStd(nullptr, "SetValueInt() for NULL member", "Error");
        return;
    }
    *static_cast<int32_t*>(var) = value;
}

void NumericalInputItem_cls::SetValueFloat(double a, double b)
{
    // The dual slider is accepted although its variable holds doubles; it is read back through
    // GetValueDouble. The single double types are refused here.
    if (!OneOf(type, {kFloat, kSliderFloat, kDualSlider}))
        FatalErrorExit(nullptr, "SetValueFloat() for Not-Float member", "Error");
    if (!var) {
        ShowMessageBoxStd(nullptr, "Called SetValueFloat() for NULL member", "Error");
        return;
    }
    if (type == kDualSlider) {
        // Low end first, then high, with no check of their order. Both arguments are needed for
        // this type: a call with 0.5 alone would store 0.5 and the default 0.0.
        static_cast<double*>(var)[0] = a;
        static_cast<double*>(var)[1] = b;
    } else {
        *static_cast<float*>(var) = static_cast<float>(a);
    }
}

void NumericalInputItem_cls::SetValueBool(bool value)
{
    if (type != kBool) FatalErrorExit(nullptr, "SetValueBool() for Not-Bool member", "Error");
    if (!var) {
        ShowMessageBoxStd(nullptr, "SetValueBool() for NULL member", "Error");
        return;
    }
    *static_cast<bool*>(var) = value;
}

wxString NumericalInputItem_cls::GetInitStr() const
{
    // Choice values start at first: with first 1 and initial 3 the index is 2, the third text.
    // Subtracting in 64 bits keeps extreme values from overflowing before the bounds test.
    const int64_t index = static_cast<int64_t>(initial) - first;
    if (choices && index >= 0 && index < max) return choices[index];
    return "Error in GetInitStr()";
}

// ---- exchange

void NumericalInputItem_cls::UpdateControl(bool force)
{
    if (!control) return;
    // Taken before the variable is read: the owner then holds what was typed.
    TakeTypedTextBeforeWrite(TypedWindow());
    NoteControlWrite("input item");
    // Buttons are handled before the test for a variable, because SetButtonBinding leaves them
    // none and they would return there.
    if (type == kButton) {
        auto* button = static_cast<wxButton*>(control);
        if (button->GetLabel() != label) button->SetLabel(label);
        if (colour) {
            wxColour background, text;
            // The colours follow the enabled state of this moment, so after a change of state
            // UpdateControl has to run for them to match.
            ButtonColoursOf(colour, button->IsEnabled(), background, text);
            PaintButtonColours(button, background, text);
        }
        return;
    }
    // A kLabel item without a variable returns here and keeps the text it was created with.
    if (!var) return;
    switch (type) {
    case kInt:
    case kInt2:
        PutIfDiffers<AtoiTextCtrl_cls, int32_t>(control, var, force);
        break;
    case kFloat:
        PutIfDiffers<AtofTextCtrl_cls, float>(control, var, force);
        break;
    case kDouble: {
        auto* field = static_cast<AtofTextCtrl_cls*>(control);
        const double value = *static_cast<double*>(var);
        // Compared as doubles. Narrowed to a float, 0.1 becomes about 0.100000001, which would
        // differ from the variable's 0.1 and cause a write at each update.
        if (force || field->GetDoubleValue() != value) field->SetValue(value);
        break;
    }
    case kBool: {
        auto* box = static_cast<wxCheckBoxEX*>(control);
        const bool value = *static_cast<bool*>(var);
        // force is not consulted here, nor for the label and the dual slider: equal content is
        // left alone.
        if (box->GetValue() != value) box->SetValue(value);
        break;
    }
    case kChoice:
        PutIfDiffers<AtoiComboCtrl_cls, int32_t>(control, var, force);
        break;
    case kSliderInt:
        PutIfDiffers<SliderInt_cls, int32_t>(control, var, force);
        break;
    case kSliderFloat:
        PutIfDiffers<SliderFloat_cls, float>(control, var, force);
        break;
    case kSliderDouble:
        PutIfDiffers<SliderDouble_cls, double>(control, var, force);
        break;
    case kLabel: {
        auto* text = static_cast<wxStaticTextEX*>(control);
        const wxString& value = *static_cast<wxString*>(var);
        if (text->GetLabel() != value) text->SetLabel(value);
        break;
    }
    case kSpin:
    case kSpinNoTab:
        PutIfDiffers<AtoiSpinCtrl_cls, int32_t>(control, var, force);
        break;
    case kString:
        // Text and path values are handed over at each update, equal or not, without the
        // comparison that PutIfDiffers makes.
        static_cast<AtoWXSTextCtrl_cls*>(control)->SetValue(*static_cast<wxString*>(var));
        break;
    case kPath:
        static_cast<AtoWXSTextPathCtrl_cls*>(control)->SetValue(*static_cast<wxString*>(var));
        break;
    case kDualSlider: {
        auto* slider = static_cast<DualSlider_cls*>(control);
        const double* values = static_cast<double*>(var);
        // One moved end is enough to set both, since the slider takes the pair in a single call.
        if (slider->GetValue(0) != values[0] || slider->GetValue(1) != values[1])
            slider->SetValues(values[0], values[1]);
        break;
    }
    case kIcons: {
        auto* selector = static_cast<IconSelector_cls*>(control);
        const int32_t value = *static_cast<int32_t*>(var);
        if (force || selector->GetSelection() != value) selector->SetSelection(value);
        break;
    }
    default:
        break;
    }
}

namespace {

// Mirror of PutIfDiffers for the way back; the answer tells the form whether the variable changed.
// A NaN is unequal even to itself, so it would be stored and reported on each call.
template <typename T>
bool StoreIfDifferent(void* var, T value)
{
    T& stored = *static_cast<T*>(var);
    if (stored == value) return false;
    stored = value;
    return true;
}

} // namespace

// Types without a value of their own, such as buttons, separators and caller's windows, fall to
// the default and answer false.
bool NumericalInputItem_cls::TransferFromControl()
{
    if (!control || !var) return false;
    switch (type) {
    case kInt:
    case kInt2:
        return StoreIfDifferent<int32_t>(var, static_cast<AtoiTextCtrl_cls*>(control)->GetValue());
    case kFloat:
        return StoreIfDifferent<float>(var, static_cast<AtofTextCtrl_cls*>(control)->GetValue());
    case kDouble:
        return StoreIfDifferent<double>(var, static_cast<AtofTextCtrl_cls*>(control)->GetDoubleValue());
    case kBool:
        return StoreIfDifferent<bool>(var, static_cast<wxCheckBoxEX*>(control)->GetValue());
    case kChoice:
        return StoreIfDifferent<int32_t>(var, static_cast<AtoiComboCtrl_cls*>(control)->GetValue());
    case kSliderInt:
        return StoreIfDifferent<int32_t>(var, static_cast<SliderInt_cls*>(control)->GetValue());
    case kSliderFloat:
        return StoreIfDifferent<float>(var, static_cast<SliderFloat_cls*>(control)->GetValue());
    case kSliderDouble:
        // Stored, but reported as unchanged: the slider's owner reacts to its
        // scroll events, not to this answer.
        *static_cast<double*>(var) = static_cast<SliderDouble_cls*>(control)->GetValue();
        return false;
    case kSpin:
    case kSpinNoTab:
        return StoreIfDifferent<int32_t>(var, static_cast<AtoiSpinCtrl_cls*>(control)->GetValue());
    case kString:
        *static_cast<wxString*>(var) = static_cast<AtoWXSTextCtrl_cls*>(control)->GetValue();
        // Stored without comparing and answered as unchanged. A caller who needs to know whether
        // the text differs must ask IsModified before this transfer.
        return false;
    case kPath:
        *static_cast<wxString*>(var) = static_cast<AtoWXSTextPathCtrl_cls*>(control)->GetValue();
        return false;
    case kDualSlider: {
        auto* slider = static_cast<DualSlider_cls*>(control);
        double* values = static_cast<double*>(var);
        // Both ends are stored before the answers are combined. Written directly into the ||
        // expression, a changed low end would skip the second call and the new high end would be
        // lost.
        const bool low = StoreIfDifferent<double>(&values[0], slider->GetValue(0));
        const bool high = StoreIfDifferent<double>(&values[1], slider->GetValue(1));
        return low || high;
    }
    case kIcons:
        return StoreIfDifferent<int32_t>(var, static_cast<IconSelector_cls*>(control)->GetSelection());
    default:
        return false;
    }
}

// Changes neither side. Ask before TransferFromControl, which copies the control's value over the
// variable and so removes the difference.
bool NumericalInputItem_cls::IsModified() const
{
    if (!control || !var) return false;
    switch (type) {
    case kInt:
    case kInt2:
        return static_cast<AtoiTextCtrl_cls*>(control)->GetValue() != *static_cast<int32_t*>(var);
    case kFloat:
        return static_cast<AtofTextCtrl_cls*>(control)->GetValue() != *static_cast<float*>(var);
    case kDouble:
        return static_cast<AtofTextCtrl_cls*>(control)->GetDoubleValue() != *static_cast<double*>(var);
    case kBool:
        return static_cast<wxCheckBoxEX*>(control)->GetValue() != *static_cast<bool*>(var);
    case kChoice:
        return static_cast<AtoiComboCtrl_cls*>(control)->GetValue() != *static_cast<int32_t*>(var);
    case kSliderInt:
        return static_cast<SliderInt_cls*>(control)->GetValue() != *static_cast<int32_t*>(var);
    case kSliderFloat:
        return static_cast<SliderFloat_cls*>(control)->GetValue() != *static_cast<float*>(var);
    case kSliderDouble:
        return static_cast<SliderDouble_cls*>(control)->GetValue() != *static_cast<double*>(var);
    case kSpin:
    case kSpinNoTab:
        return static_cast<AtoiSpinCtrl_cls*>(control)->GetValue() != *static_cast<int32_t*>(var);
    case kString:
        return static_cast<AtoWXSTextCtrl_cls*>(control)->GetValue() != *static_cast<wxString*>(var);
    case kPath:
        return static_cast<AtoWXSTextPathCtrl_cls*>(control)->GetValue() != *static_cast<wxString*>(var);
    case kDualSlider: {
        auto* slider = static_cast<DualSlider_cls*>(control);
        const double* values = static_cast<double*>(var);
        return slider->GetValue(0) != values[0] || slider->GetValue(1) != values[1];
    }
    case kIcons:
        return static_cast<IconSelector_cls*>(control)->GetSelection() != *static_cast<int32_t*>(var);
    default:
        return false;
    }
}

void NumericalInputItem_cls::CommitControl()
{
    if (!control) return;
    switch (type) {
    case kInt:
    case kInt2:
    case kFloat:
    case kDouble:
    case kString:
        // One cast serves these five types because their controls share the TextCtrlEX_cls base. A
        // type added here must derive from it too, as the cast itself does not check.
        static_cast<TextCtrlEX_cls*>(control)->CommitValue();
        break;
    case kSliderInt:
    case kSliderFloat:
    case kSliderDouble:
        // The float and double sliders are reached through SliderInt_cls as their common base.
        static_cast<SliderInt_cls*>(control)->Clamp();
        break;
    case kSpin:
    case kSpinNoTab:
        static_cast<AtoiSpinCtrl_cls*>(control)->CommitValue(false);
        break;
    case kPath:
        static_cast<AtoWXSTextPathCtrl_cls*>(control)->CommitValue();
        break;
    default:
        // The dual slider holds only what its thumbs were set to; nothing to commit.
        break;
    }
}

// Run after CreateControl and again whenever min, max, ticks or the space flag change, since a
// built control keeps what it was last given.
void NumericalInputItem_cls::ApplyRange()
{
    if (!control) return;
    // Float and double sliders count in positions, `ticks` per unit.
    const int32_t lowPosition = ToPosition(min * ticks);
    // With -0.5..2 at 100 ticks the positions run from -50 to 200. The cut can cost a position:
    // 0.29 * 100 is 28.999999999999996 in a double and gives 28. Both products are formed before
    // the switch, so they must fit 32 bits for whatever type the item has.
    const int32_t highPosition = ToPosition(max * ticks);
    switch (type) {
    case kInt:
    case kInt2:
        static_cast<AtoiTextCtrl_cls*>(control)->SetRange(ToPosition(min), ToPosition(max));
        break;
    case kFloat:
    case kDouble:
        // Number fields take the bounds in the variable's own units; ticks plays no part.
        static_cast<AtofTextCtrl_cls*>(control)->SetRange(min, max);
        break;
    case kSliderInt:
        static_cast<SliderInt_cls*>(control)->SetRange(ToPosition(min), ToPosition(max));
        break;
    case kSliderFloat:
        static_cast<SliderFloat_cls*>(control)->SetRange(lowPosition, highPosition, ticks);
        break;
    case kSliderDouble:
        static_cast<SliderDouble_cls*>(control)->SetRange(lowPosition, highPosition, ticks);
        break;
    case kSpin:
    case kSpinNoTab:
        static_cast<AtoiSpinCtrl_cls*>(control)->SetRange(ToPosition(min), ToPosition(max));
        break;
    case kString:
        // Text has no bounds, so for strings and paths this call carries the space flag alone.
        // ClearSpaceSelectsAll on a built item takes effect here.
        static_cast<AtoWXSTextCtrl_cls*>(control)->SetSpaceSelectsAll(spaceSelectsAll);
        break;
    case kPath:
        static_cast<AtoWXSTextPathCtrl_cls*>(control)->GetTextField()->SetSpaceSelectsAll(spaceSelectsAll);
        break;
    case kDualSlider:
        static_cast<DualSlider_cls*>(control)->SetRange(lowPosition, highPosition, ticks);
        break;
    default:
        break;
    }
}

void NumericalInputItem_cls::RefreshLabel()
{
    // Reaches the label beside the control, not text drawn by the control itself: a button's face
    // is renewed by UpdateControl.
    if (labelWindow && labelWindow->GetLabel() != label) labelWindow->SetLabel(label);
}

void NumericalInputItem_cls::RefillChoices()
{
    if (type != kChoice || !control) return;
    auto* box = static_cast<AtoiComboCtrl_cls*>(control);
    box->Clear();
    // Entry i stands for the value first + i, so the array's order must be kept. A null choices
    // leaves the box empty whatever count says.
    for (int32_t i = 0; i < count && choices; ++i) box->Append(choices[i]);
}

// ---- visibility and state

void NumericalInputItem_cls::Show(bool show)
{
    // For a group just the header's label follows; its members are items of their own and have to
    // be shown or hidden one by one.
    if (control && type != kGroup) control->Show(show);
    if (labelWindow) labelWindow->Show(show);
}

void NumericalInputItem_cls::Enable(bool enable)
{
    // The flag is kept even when no control exists, because IsFocusable reads it instead of asking
    // the window.
    enabled = enable;
    if (type == kGroup) {
        // Greying the label is reserved for group headers; an ordinary row's label keeps its look
        // when the control is disabled.
        if (labelWindow) labelWindow->Enable(enable);
        return;
    }
    if (control) control->Enable(enable);
}

void NumericalInputItem_cls::Disable()
{
    // For a group this changes the flag alone, whereas Enable(false) greys the header's label as
    // well.
    enabled = false;
    if (control && type != kGroup) control->Disable();
}

wxWindow* NumericalInputItem_cls::GetWindow() const
{
    if (type == kLabel || type == kSeparator || type == kGroup) return nullptr;
    // The range test relies on the enum's numbers 1 to 17. kLabel is 10 and lies inside it, which
    // is why it is turned away first; unassigned numbers such as 0 or 18 give null.
    if ((type >= kInt && type <= kIcons) || IsButton()) return control;
    return nullptr;
}

wxWindow* NumericalInputItem_cls::TypedWindow() const
{
    if (!control) return nullptr;
    // The path control wraps a text field, and the typed text sits in that inner field.
    if (type == kPath) return static_cast<AtoWXSTextPathCtrl_cls*>(control)->GetTextField();
    if (OneOf(type, {kInt, kFloat, kDouble, kInt2, kSpin, kSpinNoTab, kString, kChoice})) return control;
    return nullptr;
}

bool NumericalInputItem_cls::IsFocusable() const
{
    // Judged from the record alone, so the answer is the same before the control is built. Check
    // boxes, icon selectors, buttons and caller's windows answer false.
    return enabled && OneOf(type, {kInt, kFloat, kDouble, kInt2, kChoice, kSliderInt, kSliderFloat, kSliderDouble,
                                   kSpin, kSpinNoTab, kString, kPath, kDualSlider});
}

// Each branch casts to the control's own class and lets the return convert to the TabCtrl_cls
// base, which keeps the address right where that base lies at an offset inside the object. Types
// without a chain give null.
TabCtrl_cls* NumericalInputItem_cls::TabChain() const
{
    if (!control) return nullptr;
    switch (type) {
    case kInt:
    case kInt2:
    case kFloat:
    case kDouble:
    case kString:
        return static_cast<TextCtrlEX_cls*>(control);
    case kChoice:
        return static_cast<AtoiComboCtrl_cls*>(control);
    case kSliderInt:
    case kSliderFloat:
    case kSliderDouble:
        return static_cast<SliderInt_cls*>(control);
    case kSpin:
    case kSpinNoTab:
        return static_cast<AtoiSpinCtrl_cls*>(control);
    case kPath:
        return static_cast<AtoWXSTextPathCtrl_cls*>(control)->GetTextField();
    case kDualSlider:
        return static_cast<DualSlider_cls*>(control);
    case kIcons:
        return static_cast<IconSelector_cls*>(control);
    default:
        return nullptr;
    }
}

void NumericalInputItem_cls::AddTabForward(wxWindow* window)
{
    // Items without a Tab chain, such as check boxes and buttons, silently ignore the call, so the
    // form can link its rows without testing their types.
    if (TabCtrl_cls* chain = TabChain()) chain->AddForward(window);
}

void NumericalInputItem_cls::AddTabBackward(wxWindow* window)
{
    if (TabCtrl_cls* chain = TabChain()) chain->AddBackward(window);
}

// Lets the form link its rows in a new order without leaving earlier targets in the lists.
void NumericalInputItem_cls::ClearTabTargets()
{
    if (TabCtrl_cls* chain = TabChain()) chain->ClearTabTargets();
}

void NumericalInputItem_cls::ButtonColoursOf(const float rgb[3], bool isEnabled, wxColour& background,
                                             wxColour& text)
{
    // The disabled look wins over the item's colour, and rgb is not read in this case.
    if (!isEnabled) {
        background = wxColour(196, 196, 196);
        text = *wxWHITE;
        return;
    }
    auto channel = [](float value) {
        // The cut matters before narrowing: 1.2 gives 306, held at 255, while an unsigned char
        // alone would wrap it to 50. Fractions are dropped, so 0.5 gives 127.
        return static_cast<unsigned char>(std::clamp(static_cast<int>(value * 255.0f), 0, 255));
    };
    background = wxColour(channel(rgb[0]), channel(rgb[1]), channel(rgb[2]));
    // The sum uses the raw channels, before the cut: 0.5, 0.25 and 0.25 reach exactly 1 and get
    // black text, while a blue of 0.9 alone gets white.
    text = rgb[0] + rgb[1] + rgb[2] >= 1.0f ? *wxBLACK : *wxWHITE;
}
