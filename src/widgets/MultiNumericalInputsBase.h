#pragma once
// An input list: the ordered items of a generated settings form, bound to the
// owner's variables, with the callbacks that tell the owner what happened.
//
// The list is a mix-in of the two generated windows (MultiNumericalInputs_cls,
// the dialog, and MultiNumericalInputsPanel_cls, the panel); they connect the
// controls' events to the handlers here and lay the items out with
// BuildControls. Callers fill the list in display order, build the window once,
// then register callbacks and exchange values.
//
// Callback kinds (first argument, second argument):
//   0 choice selected, after its item was read (window, event)
//   1 panel: a mouse event reached the panel (panel, event)
//   2 end of every TransferFromControls (slot object, item or null for all)
//   3 panel: ShowPanel changed the shown state (panel, bool*)
//   4 panel: a check box was clicked (panel, event)
//   5 choice selected and its variable changed (window, event)
//   6 button clicked, for records of that id or -1 (window, event)
//   7 dialog: just before the modal loop of ShowModalNotify (dialog, null)
//   8 a variable changed during a transfer, or a panel's check box was
//     clicked (slot object or panel, int32_t* index)
//   9 panel: a caller's window passed a button-down on (panel, event)
//
// Special indexes: -1 the last item, -2 the second last, -5 the last two,
// -3 all items; -4 as a control id means none.
//
// GUI thread only.
#include <cstdint>
#include <functional>
#include <vector>

#include <wx/event.h>
#include <wx/string.h>

#include "widgets/NumericalInputItem.h"
#include "widgets/WidgetCommon.h"

class wxBoxSizer;
class wxButton;
class wxSizer;
class wxSizerItem;
class wxWindow;
class wxColour;
class MultiNumericalInputs_cls;

using InputCallbackFunction = std::function<void(void* first, void* second)>;

struct InputCallback_cls {
    InputCallbackFunction function;
    int32_t id = -1;
    int32_t kind = 0;
    void* user = nullptr;
};

class MultiNumericalInputsBase_cls : public WidgetCommon_cls {
public:
    static constexpr int32_t kLast = -1;
    static constexpr int32_t kSecondLast = -2;
    static constexpr int32_t kAll = -3;
    static constexpr int32_t kNoId = -4;
    static constexpr int32_t kLastTwo = -5;

    enum CallbackKind : int32_t {
        kChoiceSelected = 0,
        kPanelMouse = 1,
        kTransferred = 2,
        kPanelShown = 3,
        kPanelCheckBox = 4,
        kChoiceChanged = 5,
        kButtonClicked = 6,
        kBeforeModal = 7,
        kValueChanged = 8,
        kControlMouse = 9,
    };

    MultiNumericalInputsBase_cls();
    virtual ~MultiNumericalInputsBase_cls() = default;

    // ---- connecting a control's events (by id) on the generated window
    virtual void ConnectButtonEvents(wxWindow* window, int id) = 0;
    virtual void ConnectComboEvents(wxWindow* window, int id) = 0;
    virtual void ConnectCheckBoxEvents(wxWindow* window, int id) = 0;
    virtual void ConnectScrollEvents(wxWindow* window, int id) = 0;
    virtual void ConnectMouseEvents(wxWindow* window, int id) = 0;

    // ---- adding items; each answers the new item's index
    int32_t AddItem(int32_t type, void* var, const wxString& label, bool enabled = true, int32_t count = 0,
                    const wxString* choices = nullptr, int32_t initial = 0, int32_t first = 0);
    int32_t AddChoiceItem(int32_t* var, int32_t count, const wxString* choices, const wxString& label,
                          bool enabled = true);
    // The size must outlive the list: the header's variable points at it.
    int32_t AddGroup(int32_t* size, const wxString& label, bool enabled = true);
    // Kind 2: float variable, 3: double. A width of -2 keeps controlWidth.
    int32_t AddSliderItem(int32_t kind, void* var, const wxString& label, int32_t sliderWidth, int32_t fieldWidth);
    int32_t AddButtonItem(int32_t commandId, const wxString& label, bool enabled = true, bool highlightable = false);

    // ---- adjusting items before building
    void SetRange(double min, double max, int32_t index = kLast, int32_t ticks = 1);
    void SetItemAlignRight(int32_t index = kLast);
    void ClearSpaceSelectsAll(int32_t index = kLast);
    NumericalInputItem_cls& GetLastItem() { return items.back(); }
    int32_t GetLastIndex() const { return static_cast<int32_t>(items.size()) - 1; }
    void SetButtonFlags(int32_t flags) { buttonFlags = flags; }

    void AddCallback(InputCallbackFunction function, int32_t kind, int32_t id = -1, void* user = nullptr);

    // ---- exchanging values
    // Asked while a paint runs (a view's paint filters a frame and an entry
    // shows what the filter found), the refresh waits until after the paint
    // and then refreshes every control, forced when any request was.
    void UpdateControls(int32_t index, int32_t skipId, bool force);
    void UpdateAllControls(bool force) { UpdateControls(kAll, kNoId, force); }
    void TransferFromControls(int32_t index);
    void TransferById(int id);
    void CommitControls(int32_t index);
    bool IsModified() const;
    // A control of the list holds text its owner has not taken (FieldCommit.h).
    bool HoldsUntakenText() const;

    // ---- showing and styling
    void ShowItem(int32_t index, bool show);
    void HideItem(int32_t index);
    void ToggleItemsFrom(int32_t start);
    void SetItemBackground(int32_t index, const wxColour& colour);
    void SetXYZColours(int32_t index);
    wxWindow* GetItemWindow(int32_t index) const;
    int GetItemId(int32_t index) const;
    int32_t GetNextFocusable(int32_t start, int32_t step) const;

    // Records the item's value before a transfer, for kind-8 callbacks.
    void SavePreviousValue(const NumericalInputItem_cls& item);

    // The generated window carrying the list, and the object in the owner's slot.
    virtual wxWindow* FormWindow() = 0;
    virtual void* SlotObject() = 0;

    // ---- fields
    int32_t form = 0;
    wxBoxSizer* sizer = nullptr;
    wxSizerItem* widthSpacer = nullptr;
    wxButton* assignButton = nullptr;
    wxButton* updateButton = nullptr;
    wxButton* cancelButton = nullptr;
    wxButton* okButton = nullptr;
    wxButton* helpButton = nullptr;
    wxButton* advancedButton = nullptr;
    MultiNumericalInputs_cls* advancedInputs = nullptr;
    wxString helpText;
    NumericalInputItemArray items;
    int32_t groupHeaderIndex = 0;
    int32_t groupRemaining = 0;
    bool modified = false;
    bool hideButton = true;
    int32_t buttonFlags = 1;
    bool advancedShown = true;
    int32_t labelWidth = 40;
    int32_t buttonWidth = -1;
    int32_t comboWidth = -1;
    int32_t checkBoxWidth = -1;
    int32_t controlWidth = -1;
    int32_t minWidth = 255;
    float previousFloat = 0.0f;
    int32_t previousInt = 0;
    bool previousBool = false;
    wxString previousString;
    bool refreshGuard = true;
    std::vector<InputCallback_cls> callbacks;
    // Whether the refresh that waits for the paint's end is forced.
    bool forceAfterPaint = false;

protected:
    // Calls every record of the kind in the order added (kind 6: only records
    // whose id is the given id or -1).
    void FireCallbacks(int32_t kind, void* first, void* second, int id = -1);

    // Lays every item out into the main sizer, then the button bar, the
    // focus (dialog form), the width spacer and the tab order.
    void BuildControls(wxBoxSizer* mainSizer, wxWindow* window, bool dialogForm);
    void CreateButtonBar(wxWindow* window, wxBoxSizer* bar);
    void SetTabOrder();

    void HandleComboSelected(wxCommandEvent& event, wxWindow* window);
    void HandleScrollThumbTrack(wxScrollEvent& event);
    void HandleScrollChanged(wxScrollEvent& event);
    // The type-20 buttons of the id: their function, or their command posted
    // to the window's parent.
    void RunButtonItems(wxCommandEvent& event, wxWindow* window);
    void SetAssignText(const wxString& text);

    virtual void OnHelp(wxCommandEvent& event) = 0;
    virtual void OnAdvanced(wxCommandEvent& event) = 0;
    virtual void OnOK(wxCommandEvent& event) = 0;
    virtual void OnAssign(wxCommandEvent& event) = 0;
    virtual void OnUpdate(wxCommandEvent& event) = 0;

private:
    void AssignGroup();
    int32_t ResolveIndex(int32_t index) const;
};

// Joins the Tab chains of several lists into one ring, in the order given;
// linking again replaces the ring. A form destroyed later drops out of it.
void LinkInputsTabChains(const std::vector<MultiNumericalInputsBase_cls*>& lists);
