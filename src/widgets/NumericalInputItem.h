#pragma once
// One row of a generated settings form: a control bound to a variable of
// the form's owner.
//
// The item never owns its variable. `var` points at it untyped and `type`
// says what it is (the table below); the owner keeps it alive as long as
// the form exists. The item creates its control in a row of the form,
// copies the variable into the control (UpdateControl) and back
// (TransferFromControl, which answers whether the variable changed), tells
// whether the two differ (IsModified), lets a typed control commit what
// the user typed (CommitControl) and pushes `min`, `max`, `ticks` and the
// space flag into the control (ApplyRange). Comparisons are exact. A
// number field keeps the exact value it was updated with until someone types
// into it, so an untouched field equals its variable and writes nothing back,
// although it shows only six digits; typed text passes through a 32-bit float.
//
//   type  variable            control
//   1, 5  int32_t             AtoiTextCtrl_cls, 40 wide
//   2     float               AtofTextCtrl_cls, `width` or 40
//   3     double              AtofTextCtrl_cls (typed text passes through a float), 40 wide
//   4     bool                wxCheckBoxEX bound by a validator; its own text is the
//                             label when the item sits in a group row
//   6     int32_t             AtoiComboCtrl_cls, value `first` + index of `choices`
//   7     int32_t             SliderInt_cls, `width` or 40
//   8     float               SliderFloat_cls, `ticks` steps per unit, `width` or 40
//   9     double              SliderDouble_cls, as 8, 40 wide
//   10    wxString or none    wxStaticTextEX with the string, or the label
//   11    int32_t             AtoiSpinCtrl_cls, `width` or 40
//   12    int32_t             as 11, refused by SetValueInt
//   13    wxString            AtoWXSTextCtrl_cls with `textStyle` (0x20: multi-line, 44 high)
//   14    wxString            AtoWXSTextPathCtrl_cls
//   15    wxWindow            the owner's own window, already a child of the form
//   16    double[2]           DualSlider_cls (low, high), `ticks` steps per unit
//   17    int32_t             IconSelector_cls over `icons`, `max` cells
//   19    none                horizontal wxStaticLine
//   20    none                wxButtonEX; its click calls `buttonFunction`, or is
//                             re-sent as command `first` (the form does that)
//   50    none                wxButtonEX the form can highlight
//   60    int32_t group size  a group header: a row holding the next items
// Any other number gets a row but no control.
//
// Sliders keep positions: a float or double slider's bounds are `min` and
// `max` times `ticks`, cut to integers, so a range 0..1 at 100 ticks gives
// the slider 101 positions.
//
// Type mismatches are the caller's programming errors: getters and setters
// called for the wrong type end the program through FatalErrorExit after a
// message box; a setter without variable shows a box and returns; a getter
// without variable answers 0, false or empty.
//
// Items are records copied by value when the form's array grows; they hold
// only pointers. GUI thread only.
#include <cstdint>
#include <vector>

#include <wx/bitmap.h>
#include <wx/sizer.h>
#include <wx/string.h>

class TabCtrl_cls;
class wxStaticTextEX;
class wxWindow;
class NumericalInputItem_cls;

using NumericalInputItemArray = std::vector<NumericalInputItem_cls>;
// What a type-20 button runs on a click: the form's items and the index of
// the button's item.
using InputButtonFunction = void (*)(NumericalInputItemArray& items, int32_t index);
using InputIconList = std::vector<wxBitmap>;

class NumericalInputItem_cls {
public:
    enum Type : int32_t {
        kInt = 1,
        kFloat = 2,
        kDouble = 3,
        kBool = 4,
        kInt2 = 5,
        kChoice = 6,
        kSliderInt = 7,
        kSliderFloat = 8,
        kSliderDouble = 9,
        kLabel = 10,
        kSpin = 11,
        kSpinNoTab = 12,
        kString = 13,
        kPath = 14,
        kWindow = 15,
        kDualSlider = 16,
        kIcons = 17,
        kSeparator = 19,
        kButton = 20,
        kHighlightButton = 50,
        kGroup = 60,
    };
    static constexpr int32_t kMultiLineStyle = 0x20;
    static constexpr int32_t kDefaultFieldWidth = 40;
    static constexpr int32_t kMultiLineHeight = 44;
    static constexpr int32_t kBorder = 2;

    NumericalInputItem_cls() = default;

    // ---- binding
    // A choice item (6) keeps its old variable when given none. A built
    // check box gets a validator on the new variable; a built choice box is
    // refilled and, when its value lies outside the new choices, falls back
    // to `first`, which is stored into the variable.
    void SetBinding(int32_t newType, void* newVar, const wxString& newLabel, bool newEnabled, int32_t newCount,
                    const wxString* newChoices, int32_t newInitial, int32_t newFirst);
    // Type 50 when highlightable, else 20; no variable; the command id in `first`.
    void SetButtonBinding(int32_t commandId, const wxString& newLabel, bool newEnabled, bool highlightable);
    void SetButtonFunction(InputButtonFunction function) { buttonFunction = function; }
    void SetRange(double newMin, double newMax, int32_t newTicks);
    void SetAlignRight() { alignRight = 1; }
    void ClearSpaceSelectsAll() { spaceSelectsAll = false; }

    // ---- building
    wxBoxSizer* CreateRow(wxWindow* parent);
    // Creates the control for the type in the parent and adds it to the row;
    // comboWidth is the form's width for choice boxes.
    void CreateControl(wxSizer* row, wxWindow* parent, int32_t comboWidth = -1);
    // A group header's row, added to the main sizer; answers the id of its
    // label window, -1 without label.
    int CreateGroupRow(wxSizer* mainSizer, wxWindow* parent);

    wxSizerFlags GetControlFlags(int border);
    wxSizerFlags GetLabelFlags() const;
    wxSize GetLabelSize() const;
    wxSizerFlags GetRowFlags() const;

    // ---- values (the variable only; the control follows at the next update)
    int32_t GetValueInt() const;
    float GetValueFloat() const;
    double GetValueDouble(int index = 0) const;
    bool GetValueBool() const;
    wxString GetValeuWXStr() const;
    void SetValueInt(int32_t value);
    void SetValueFloat(double a, double b = 0.0);
    void SetValueBool(bool value);
    // The choice text of `initial`, or "Error in GetInitStr()".
    wxString GetInitStr() const;

    // ---- exchange with the control
    void UpdateControl(bool force);
    bool TransferFromControl();
    bool IsModified() const;
    void CommitControl();
    void ApplyRange();
    void RefreshLabel();
    void RefillChoices();

    // ---- visibility and state
    void Show(bool show);
    void Enable(bool enable);
    void Disable();
    wxWindow* GetWindow() const;
    // The control whose text or entry the user changes before its owner
    // takes it (a path row's text field, a choice that acts on a choice);
    // null for a control of no such kind.
    wxWindow* TypedWindow() const;
    bool IsButton() const { return type == kButton || type == kHighlightButton; }
    bool IsFocusable() const;
    void AddTabForward(wxWindow* window);
    void AddTabBackward(wxWindow* window);
    // Empties both lists of the control's Tab chain.
    void ClearTabTargets();

    bool HasButtonFunction() const { return buttonFunction != nullptr; }
    void CallButtonFunction(NumericalInputItemArray& items, int32_t index) const
    {
        if (buttonFunction) buttonFunction(items, index);
    }

    // The button colours of the colour rule, for a type-20 item with `colour`:
    // background from the colour (each channel times 255, cut) and black text
    // when the channels add up to 1 or more, else white; grey (196, 196, 196)
    // and white text when disabled.
    static void ButtonColoursOf(const float rgb[3], bool enabled, wxColour& background, wxColour& text);

    // ---- fields
    void* var = nullptr;
    wxWindow* control = nullptr;
    // A group header's row (type 60); the form adds its members to it.
    wxBoxSizer* groupRow = nullptr;
    wxStaticTextEX* labelWindow = nullptr;
    const float* colour = nullptr;
    wxString label;
    int32_t type = 0;
    int32_t id = 0;
    int32_t labelWidth = -1;
    int32_t width = -1;
    bool enabled = true;
    // String and path fields only: the space key commits and selects the
    // text instead of typing a blank. Off unless asked for: a blank is text.
    bool spaceSelectsAll = false;
    double min = 0.0;
    double max = 0.0;
    int32_t ticks = 1;
    int32_t textStyle = 0;
    int32_t count = 0;
    int32_t initial = 0;
    int32_t first = 0;
    const wxString* choices = nullptr;
    const InputIconList* icons = nullptr;
    int32_t alignRight = 0;
    int32_t sizerMode = 1;
    bool bordered = true;
    // A button made narrow on purpose (the panel's button width): GTK 3's
    // padding alone is wider than 24 pixels and would hide its label.
    bool exactFit = false;
    bool inGroup = false;
    int32_t groupHeader = 0;
    InputButtonFunction buttonFunction = nullptr;

private:
    // The row's label, `labelWidth` wide but never narrower than its text.
    wxStaticTextEX* CreateLabelWindow(wxWindow* parent);
    TabCtrl_cls* TabChain() const;
    wxSize WidthOr40() const;
};
