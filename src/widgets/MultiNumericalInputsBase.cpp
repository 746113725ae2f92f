/*
 * Keeps a list of input items bound to the caller's variables and moves values between the two.
 * Items are added first, with a group claiming the items that follow it; BuildControls then makes
 * the windows in list order, binds their events through the form's Connect methods and sets the
 * tab order. After that TransferFromControls carries values from controls to variables and fires
 * callbacks, while UpdateControls goes the other way. Indices stay valid because items are only
 * appended here, but a reference to an item does not survive a further add.
 */
#include "widgets/MultiNumericalInputsBase.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/colour.h>
#include <wx/sizer.h>
#include <wx/window.h>

#include "core/PaintGuard.h"
#include "widgets/ControlSize.h"
#include "widgets/FieldCommit.h"
#include "widgets/OutsidePaint.h"
#include "widgets/wxButtonEX.h"
#include "widgets/wxStaticTextEX.h"

namespace {

// Decides which items the scroll handlers serve and which ones form the slider chain in
// SetTabOrder.
bool IsSliderType(int32_t type)
{
    using I = NumericalInputItem_cls;
    return type == I::kSliderInt || type == I::kSliderFloat || type == I::kSliderDouble || type == I::kDualSlider;
}

// Items of these types are chained one after another in SetTabOrder. Check boxes, strings, paths
// and kSpinNoTab items are not part of that chain.
bool IsTypedTabType(int32_t type)
{
    using I = NumericalInputItem_cls;
    return type == I::kInt || type == I::kFloat || type == I::kDouble || type == I::kInt2 || type == I::kChoice ||
           type == I::kSpin || type == I::kButton;
}

} // namespace

MultiNumericalInputsBase_cls::MultiNumericalInputsBase_cls() = default;

// Turns the two symbolic positions into real ones: with 5 items kLast gives 4 and kSecondLast
// gives 3. Other values pass through unchecked, and a list too short for the symbol gives a
// negative index, so the caller must know that the item exists.
int32_t MultiNumericalInputsBase_cls::ResolveIndex(int32_t index) const
{
    const int32_t count = static_cast<int32_t>(items.size());
    if (index == kLast) return count - 1;
    if (index == kSecondLast) return count - 2;
    return index;
}

// Runs right after an item is appended and bound, since it reads the new item's type and variable.
// A header at index 4 whose variable holds 2 claims items 5 and 6; item 7 stands alone again.
void MultiNumericalInputsBase_cls::AssignGroup()
{
    const int32_t index = GetLastIndex();
    NumericalInputItem_cls& item = items.back();
    if (groupRemaining > 0) {
        item.inGroup = true;
        item.groupHeader = groupHeaderIndex;
        --groupRemaining;
    }
    // Done after the membership step, so a header is not counted as a member of its own group. The
    // size is read once, here: changing the variable later does not regroup the items, and a null
    // variable makes an empty group.
    if (item.type == NumericalInputItem_cls::kGroup) {
        groupHeaderIndex = index;
        groupRemaining = item.var ? *static_cast<const int32_t*>(item.var) : 0;
    }
}

// The widths are copied from the list's current settings, so changing a setting affects the items
// added afterwards and not the earlier ones. The returned index is the handle for the other
// methods.
int32_t MultiNumericalInputsBase_cls::AddItem(int32_t type, void* var, const wxString& label, bool enabled,
                                              int32_t count, const wxString* choices, int32_t initial, int32_t first)
{
    items.emplace_back();
    NumericalInputItem_cls& item = items.back();
    item.SetBinding(type, var, label, enabled, count, choices, initial, first);
    item.labelWidth = labelWidth;
    item.width = controlWidth;
    // -1 means that no separate check box width is set and the general control width stays.
    if (type == NumericalInputItem_cls::kBool && checkBoxWidth != -1) item.width = checkBoxWidth;
    AssignGroup();
    return GetLastIndex();
}

int32_t MultiNumericalInputsBase_cls::AddChoiceItem(int32_t* var, int32_t count, const wxString* choices,
                                                    const wxString& label, bool enabled)
{
    return AddItem(NumericalInputItem_cls::kChoice, var, label, enabled, count, choices, 0, 0);
}

int32_t MultiNumericalInputsBase_cls::AddGroup(int32_t* size, const wxString& label, bool enabled)
{
    return AddItem(NumericalInputItem_cls::kGroup, size, label, enabled);
}

// Adds three items: the header, whose index is returned, then the slider at header + 1 and the
// typed field at header + 2. Both are bound to the same variable, which is how a drag of the
// slider finds the field to refresh. Kind 2 binds a float; other kinds bind a double, so the
// variable must be of that type.
int32_t MultiNumericalInputsBase_cls::AddSliderItem(int32_t kind, void* var, const wxString& label,
                                                    int32_t sliderWidth, int32_t fieldWidth)
{
    // Static because the header item is bound to its address; the slider pairs share this one
    // size.
    static int32_t pairSize = 2;
    const int32_t header = AddGroup(&pairSize, label, true);
    const bool isFloat = kind == 2;
    // -2 leaves the width as it is. A width given here is written to the list's setting and
    // therefore also applies to items added later.
    if (sliderWidth != -2) controlWidth = sliderWidth;
    AddItem(isFloat ? NumericalInputItem_cls::kSliderFloat : NumericalInputItem_cls::kSliderDouble, var, wxString());
    if (fieldWidth != -2) controlWidth = fieldWidth;
    AddItem(isFloat ? NumericalInputItem_cls::kFloat : NumericalInputItem_cls::kDouble, var, wxString());
    return header;
}

int32_t MultiNumericalInputsBase_cls::AddButtonItem(int32_t commandId, const wxString& label, bool enabled,
                                                    bool highlightable)
{
    items.emplace_back();
    NumericalInputItem_cls& item = items.back();
    item.SetButtonBinding(commandId, label, enabled, highlightable);
    item.labelWidth = labelWidth;
    // A set button width wins and asks for an exact fit; with -1 the button takes the general
    // control width like other items.
    item.width = buttonWidth != -1 ? buttonWidth : controlWidth;
    item.exactFit = buttonWidth != -1;
    AssignGroup();
    return GetLastIndex();
}

// kLastTwo gives a slider and its field the same range in one call, right after AddSliderItem.
// With a single item in the list only that one is set, and an empty list is left alone.
void MultiNumericalInputsBase_cls::SetRange(double min, double max, int32_t index, int32_t ticks)
{
    if (items.empty()) return;
    if (index == kLastTwo) {
        items.back().SetRange(min, max, ticks);
        if (items.size() >= 2) items[items.size() - 2].SetRange(min, max, ticks);
        return;
    }
    items[ResolveIndex(index)].SetRange(min, max, ticks);
}

void MultiNumericalInputsBase_cls::SetItemAlignRight(int32_t index) { items[ResolveIndex(index)].SetAlignRight(); }

void MultiNumericalInputsBase_cls::ClearSpaceSelectsAll(int32_t index)
{
    items[ResolveIndex(index)].ClearSpaceSelectsAll();
}

// The id matters for kButtonClicked alone, where -1 accepts the click of whichever button was
// pressed.
void MultiNumericalInputsBase_cls::AddCallback(InputCallbackFunction function, int32_t kind, int32_t id, void* user)
{
    callbacks.push_back(InputCallback_cls{std::move(function), id, kind, user});
}

void MultiNumericalInputsBase_cls::FireCallbacks(int32_t kind, void* first, void* second, int id)
{
    // A callback may add callbacks; iterate by index over a stable count.
    const size_t count = callbacks.size();
    for (size_t i = 0; i < count; ++i) {
        const InputCallback_cls& record = callbacks[i];
        if (record.kind != kind || !record.function) continue;
        if (kind == kButtonClicked && record.id != -1 && record.id != id) continue;
        // Called through a copy: a callback that adds another can make the vector move its
        // records, and the reference would then point to freed memory. Records added during the
        // run wait for the next firing.
        InputCallbackFunction function = record.function;
        function(first, second);
    }
}

// Carries variables to controls. Index kAll takes the whole list, a valid index one item, and
// other values do nothing. Only the whole-list pass clears modified, since a single refresh says
// nothing about the other items.
void MultiNumericalInputsBase_cls::UpdateControls(int32_t index, int32_t skipId, bool force)
{
    if (IsPainting()) {
        // During a paint the refresh is put off, and requests are merged: a plain one followed by
        // a forced one leaves the flag true. The postponed pass covers the whole list, whatever
        // index or skipId was asked for.
        forceAfterPaint = forceAfterPaint || force;
        RunOutsidePaint(&forceAfterPaint, FormWindow(), [this] {
            const bool forced = forceAfterPaint;
            // Cleared before the call, so that the force is used up once and a later plain request
            // does not inherit it.
            forceAfterPaint = false;
            UpdateControls(kAll, kNoId, forced);
        });
        return;
    }
    auto update = [&](NumericalInputItem_cls& item) {
        // Lets a control that has just reported its own value be left out of the refresh it
        // caused.
        if (item.id == skipId) return;
        item.RefreshLabel();
        item.UpdateControl(force);
    };
    if (index == kAll) {
        for (NumericalInputItem_cls& item : items) update(item);
        modified = false;
    } else if (index >= 0 && index < static_cast<int32_t>(items.size())) {
        update(items[index]);
    }
}

// Must run before the transfer overwrites the variable. There is one previous value per kind of
// data, shared by the list, so it belongs to the item handled last and is of use to the
// kValueChanged callback fired directly after it.
void MultiNumericalInputsBase_cls::SavePreviousValue(const NumericalInputItem_cls& item)
{
    using I = NumericalInputItem_cls;
    if (!item.var) return;
    switch (item.type) {
    case I::kInt:
    case I::kInt2:
    case I::kChoice:
    case I::kSliderInt:
    case I::kSpin:
    case I::kSpinNoTab:
        previousInt = *static_cast<const int32_t*>(item.var);
        break;
    case I::kFloat:
    case I::kSliderFloat:
        previousFloat = *static_cast<const float*>(item.var);
        break;
    case I::kBool:
        previousBool = !*static_cast<const bool*>(item.var);
        break;
    case I::kString:
    case I::kPath:
        previousString = *static_cast<const wxString*>(item.var);
        break;
    default:
        break;
    }
}

// Carries controls to variables. kValueChanged fires once for each item whose transfer reports a
// change; kTransferred fires once at the end, even when nothing changed.
void MultiNumericalInputsBase_cls::TransferFromControls(int32_t index)
{
    // Callbacks get the address of this copy. It holds the argument as passed, so during a
    // whole-list pass they see kAll and not the index of the changed item.
    int32_t indexArgument = index;
    auto transfer = [&](int32_t i) {
        NumericalInputItem_cls& item = items[i];
        if (!item.var) return;
        SavePreviousValue(item);
        if (item.TransferFromControl()) FireCallbacks(kValueChanged, SlotObject(), &indexArgument);
    };
    if (index == kAll) {
        for (int32_t i = 0; i < static_cast<int32_t>(items.size()); ++i) transfer(i);
    } else if (index >= 0 && index < static_cast<int32_t>(items.size())) {
        transfer(index);
    }
    // Looked up only now, because a callback above may have added items and moved the vector. For
    // kAll the callbacks receive null instead of an item.
    NumericalInputItem_cls* single =
        index >= 0 && index < static_cast<int32_t>(items.size()) ? &items[index] : nullptr;
    FireCallbacks(kTransferred, SlotObject(), single);
    if (index == kAll) modified = false;
}

// Items not yet built are passed over, and if several items share the id each of them is
// transferred.
void MultiNumericalInputsBase_cls::TransferById(int id)
{
    for (int32_t i = 0; i < static_cast<int32_t>(items.size()); ++i)
        if (items[i].control && items[i].id == id) TransferFromControls(i);
}

// Commits the controls themselves without firing callbacks from here; callers that need those
// follow up with TransferFromControls.
void MultiNumericalInputsBase_cls::CommitControls(int32_t index)
{
    if (index == kAll) {
        for (NumericalInputItem_cls& item : items) item.CommitControl();
        modified = false;
    } else if (index >= 0 && index < static_cast<int32_t>(items.size())) {
        items[index].CommitControl();
    }
}

bool MultiNumericalInputsBase_cls::HoldsUntakenText() const
{
    // The leading :: is needed: inside the class the plain name finds this member, which takes no
    // argument, and hides the free function.
    return std::any_of(items.begin(), items.end(),
                       [](const NumericalInputItem_cls& item) { return ::HoldsUntakenText(item.TypedWindow()); });
}

bool MultiNumericalInputsBase_cls::IsModified() const
{
    for (const NumericalInputItem_cls& item : items)
        if (item.IsModified()) return true;
    return false;
}

// Takes a real index, not kLast or kSecondLast. Showing or hiding a header carries its members
// along.
void MultiNumericalInputsBase_cls::ShowItem(int32_t index, bool show)
{
    items[index].Show(show);
    if (items[index].type != NumericalInputItem_cls::kGroup) return;
    for (NumericalInputItem_cls& item : items)
        if (item.inGroup && item.groupHeader == index) item.Show(show);
}

// Hides the windows of this one item; unlike ShowItem it leaves the members of a group as they
// are.
void MultiNumericalInputsBase_cls::HideItem(int32_t index)
{
    NumericalInputItem_cls& item = items[index];
    if (item.control) item.control->Hide();
    if (item.labelWindow) item.labelWindow->Hide();
}

// The shown state is one flag for the whole list, so calls with different starts still alternate
// together. Group members may be set twice, once through their header, with the same result.
void MultiNumericalInputsBase_cls::ToggleItemsFrom(int32_t start)
{
    advancedShown = !advancedShown;
    for (int32_t i = start; i < static_cast<int32_t>(items.size()); ++i) ShowItem(i, advancedShown);
}

void MultiNumericalInputsBase_cls::SetItemBackground(int32_t index, const wxColour& colour)
{
    if (index == -1) {
        for (NumericalInputItem_cls& item : items)
            if (item.control) item.control->SetBackgroundColour(colour);
        return;
    }
    if (items[index].control) items[index].control->SetBackgroundColour(colour);
}

// Tints three items in a row light red, green and blue. The index must be a real one with two more
// items after it; -1 would colour the whole list.
void MultiNumericalInputsBase_cls::SetXYZColours(int32_t index)
{
    SetItemBackground(index, wxColour(255, 244, 244));
    SetItemBackground(index + 1, wxColour(244, 255, 244));
    SetItemBackground(index + 2, wxColour(244, 244, 255));
}

wxWindow* MultiNumericalInputsBase_cls::GetItemWindow(int32_t index) const { return items[index].GetWindow(); }

int MultiNumericalInputsBase_cls::GetItemId(int32_t index) const
{
    wxWindow* window = items[index].GetWindow();
    return window ? window->GetId() : wxID_NONE;
}

// Searches from start in steps of 1 or -1 and wraps at the ends. With 5 items of which 1 and 3
// take the focus, start 3 and step 1 tries 4, 0 and then answers 1. Starting outside the list, at
// -1 or at the count, gives the first or last focusable item without wrapping. -1 means none was
// found.
int32_t MultiNumericalInputsBase_cls::GetNextFocusable(int32_t start, int32_t step) const
{
    const int32_t count = static_cast<int32_t>(items.size());
    // The only item is answered without asking whether it can take the focus; a caller that cares
    // must check that itself.
    if (count == 1) return 0;
    if (count == 0) return -1;
    int32_t n = start;
    // Bounded: a start outside the list never comes round again.
    for (int32_t round = 0; round <= count + 1; ++round) {
        n += step;
        if (n >= count) {
            if (start == -1) return -1;
            n = 0;
        } else if (n < 0) {
            if (start == count) return -1;
            n = count - 1;
        }
        // Back at the start: no other item can take the focus.
        if (n == start) return -1;
        if (items[n].IsFocusable()) return n;
    }
    return -1;
}

// Relies on list order: a header comes before its members, so its row exists when they are placed
// into it. The window passed in becomes the place where the controls' events are bound.
void MultiNumericalInputsBase_cls::BuildControls(wxBoxSizer* mainSizer, wxWindow* window, bool dialogForm)
{
    using I = NumericalInputItem_cls;
    for (size_t i = 0; i < items.size(); ++i) {
        I& item = items[i];
        if (item.type == I::kGroup) {
            item.CreateGroupRow(mainSizer, window);
            if (!item.enabled) item.Disable();
            continue;
        }
        wxBoxSizer* row = nullptr;
        if (item.inGroup && items[item.groupHeader].groupRow) {
            row = items[item.groupHeader].groupRow;
        } else {
            row = item.CreateRow(window);
        }
        item.CreateControl(row, window, comboWidth);
        if (item.control) {
            const int id = item.control->GetId();
            switch (item.type) {
            case I::kBool:
                ConnectCheckBoxEvents(window, id);
                break;
            case I::kChoice:
            case I::kIcons:
                ConnectComboEvents(window, id);
                break;
            case I::kSliderInt:
            case I::kSliderFloat:
            case I::kSliderDouble:
            case I::kDualSlider:
                ConnectScrollEvents(window, id);
                break;
            case I::kPath: {
                ConnectButtonEvents(window, id);
                // The path field's commits (an Enter char with the field's
                // id) go to the path panel alone: the list takes them there,
                // so a typed path is transferred as a chosen one is.
                const int32_t index = static_cast<int32_t>(i);
                // The index is captured rather than the item, because items may move in memory
                // when the list grows.
                item.control->Bind(wxEVT_CHAR, [this, index](wxKeyEvent& event) {
                    const int key = event.GetKeyCode();
                    if (key == WXK_RETURN || key == WXK_SPACE) TransferFromControls(index);
                });
                break;
            }
            case I::kButton:
            case I::kHighlightButton:
                ConnectButtonEvents(window, id);
                break;
            case I::kWindow:
                ConnectMouseEvents(window, id);
                break;
            default:
                break;
            }
        }
        // The range and the disabled state are applied once the control exists.
        item.ApplyRange();
        if (!item.enabled) item.Disable();
        // Members already sit in their header's row, so only rows of items outside groups are
        // added to the main sizer.
        if (!item.inGroup) mainSizer->Add(row, item.GetRowFlags());
    }
    if ((buttonFlags & 3) != 0) {
        auto* bar = new wxBoxSizer(wxHORIZONTAL);
        CreateButtonBar(window, bar);
        mainSizer->Add(bar, wxSizerFlags(0).Expand());
    }
    // Only a dialog takes the focus on its own when built. If no item can take it, item 0 is
    // tried, provided it has a window.
    if (dialogForm && !items.empty()) {
        int32_t first = GetNextFocusable(-1, 1);
        if (first < 0) first = 0;
        if (wxWindow* control = items[first].GetWindow()) control->SetFocus();
    }
    // An empty strip that keeps the vertical sizer at least minWidth wide; the sizer item is kept
    // for later use.
    widthSpacer = mainSizer->Add(minWidth, -1, 0, 0);
    SetTabOrder();
}

// Builds two chains, one of typed items and one of sliders, so that Tab goes from field to field.
// Siblings in the order slider A, field a, slider B, field b end up as A, B, a, b.
void MultiNumericalInputsBase_cls::SetTabOrder()
{
    wxWindow* previousTyped = nullptr;
    wxWindow* previousSlider = nullptr;
    for (NumericalInputItem_cls& item : items) {
        if (!item.control) continue;
        if (IsTypedTabType(item.type)) {
            if (previousTyped) item.control->MoveAfterInTabOrder(previousTyped);
            previousTyped = item.control;
        } else if (IsSliderType(item.type)) {
            if (previousSlider) item.control->MoveAfterInTabOrder(previousSlider);
            previousSlider = item.control;
        }
    }
}

void MultiNumericalInputsBase_cls::CreateButtonBar(wxWindow* window, wxBoxSizer* bar)
{
    // A width given is the least: "Hide" at 40 pixels is wider on screen.
    auto makeButton = [window](int id, const wxString& text, const wxSize& size = wxDefaultSize) {
        auto* button = new wxButtonEX(window, id, text, wxDefaultPosition, size,
                                      size.x != -1 ? wxBU_EXACTFIT : 0, wxDefaultValidator, "button");
        FitToBestSize(button);
        return button;
    };
    if (buttonFlags & 4) {
        helpButton = makeButton(wxID_ANY, "Help");
        bar->Add(helpButton, wxSizerFlags(0).Expand());
        helpButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) { OnHelp(e); });
    }
    if (buttonFlags & 8) {
        advancedButton = makeButton(wxID_ANY, "Advanced");
        bar->Add(advancedButton, wxSizerFlags(0).Expand());
        advancedButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) { OnAdvanced(e); });
    }
    auto makeOK = [&] {
        okButton = makeButton(wxID_OK, "OK");
        bar->Add(okButton, wxSizerFlags(0).Expand());
        okButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) { OnOK(e); });
    };
    auto makeCancel = [&] {
        // Its click goes on to the window's 5101 entry.
        cancelButton = makeButton(wxID_CANCEL, "Cancel");
        bar->Add(cancelButton, wxSizerFlags(0).Expand());
    };
    // The order of adding is the order on screen. Flags 13 are 8 + 4 + 1 and give "Help",
    // "Advanced", " Assign", "Update". Values 2 and 3 differ only in which of the two buttons
    // comes first, and the stretch spacer pushes both to the right.
    switch (buttonFlags & 3) {
    case 1:
        assignButton = makeButton(wxID_ANY, " Assign");
        bar->Add(assignButton, wxSizerFlags(1).Expand());
        assignButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) { OnAssign(e); });
        updateButton = makeButton(wxID_ANY, "Update");
        bar->Add(updateButton, wxSizerFlags(1).Expand());
        updateButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) { OnUpdate(e); });
        if (hideButton) {
            cancelButton = makeButton(wxID_CANCEL, "Hide", wxSize(40, -1));
            bar->Add(cancelButton, wxSizerFlags(0).Expand());
        }
        break;
    case 2:
        bar->AddStretchSpacer(1);
        makeCancel();
        makeOK();
        break;
    case 3:
        bar->AddStretchSpacer(1);
        makeOK();
        makeCancel();
        break;
    default:
        break;
    }
}

// Does nothing for forms whose flags give them no assign button.
void MultiNumericalInputsBase_cls::SetAssignText(const wxString& text)
{
    if (assignButton) assignButton->SetLabel(text);
}

// kChoiceSelected fires for each selection, kChoiceChanged only when the value differs after the
// transfer; picking the current entry again fires just the first. Callbacks must not add items
// here, since the item reference is read again after the transfer.
void MultiNumericalInputsBase_cls::HandleComboSelected(wxCommandEvent& event, wxWindow* window)
{
    bool changed = false;
    for (int32_t i = 0; i < static_cast<int32_t>(items.size()); ++i) {
        NumericalInputItem_cls& item = items[i];
        if (item.type != NumericalInputItem_cls::kChoice && item.type != NumericalInputItem_cls::kIcons) continue;
        if (!item.control || item.id != event.GetId()) continue;
        const int32_t before = item.GetValueInt();
        TransferFromControls(i);
        if (item.GetValueInt() != before) changed = true;
    }
    FireCallbacks(kChoiceSelected, window, &event);
    if (changed) FireCallbacks(kChoiceChanged, window, &event);
    event.Skip();
}

void MultiNumericalInputsBase_cls::HandleScrollThumbTrack(wxScrollEvent& event)
{
    int32_t last = -1;
    for (int32_t i = 0; i < static_cast<int32_t>(items.size()); ++i) {
        if (!IsSliderType(items[i].type) || !items[i].control || items[i].id != event.GetId()) continue;
        TransferFromControls(i);
        last = i;
    }
    // Only items bound to the same variable follow during a drag, such as the field of a slider
    // pair. The slider being dragged is left out.
    if (last >= 0) {
        const void* var = items[last].var;
        for (int32_t i = 0; i < static_cast<int32_t>(items.size()); ++i)
            if (i != last && var && items[i].var == var) UpdateControls(i, kNoId, false);
    }
    event.Skip();
}

void MultiNumericalInputsBase_cls::HandleScrollChanged(wxScrollEvent& event)
{
    for (int32_t i = 0; i < static_cast<int32_t>(items.size()); ++i)
        if (IsSliderType(items[i].type) && items[i].control && items[i].id == event.GetId()) TransferFromControls(i);
    // The other controls are refreshed after the transfer, so they show the new value; the slider
    // that sent the event is skipped.
    UpdateControls(kAll, event.GetId(), false);
    event.Skip();
}

// Serves kButton items; a kHighlightButton click reaches the callbacks only. An item with its own
// function runs it, the others hand a command on to the parent of the form.
void MultiNumericalInputsBase_cls::RunButtonItems(wxCommandEvent& event, wxWindow* window)
{
    for (int32_t i = 0; i < static_cast<int32_t>(items.size()); ++i) {
        NumericalInputItem_cls& item = items[i];
        if (item.type != NumericalInputItem_cls::kButton || !item.control || item.id != event.GetId()) continue;
        if (item.HasButtonFunction()) {
            item.CallButtonFunction(items, i);
        } else {
            // The id is changed on a copy, because the caller still uses the original event's id
            // to choose its callbacks.
            wxCommandEvent command(event);
            command.SetId(item.first);
            PostToWindow(window->GetParent(), command);
        }
    }
}

// Links the forms into a ring in the order given: the last focusable item of each gets forward
// targets, the first gets backward ones. Window pointers are stored, so the ring has to be linked
// again when forms or their end items change.
void LinkInputsTabChains(const std::vector<MultiNumericalInputsBase_cls*>& lists)
{
    // Only the ring fills the chains of generated forms: what an earlier link
    // set (to ends that may have moved, or to forms since left out) goes.
    for (MultiNumericalInputsBase_cls* list : lists)
        for (NumericalInputItem_cls& item : list->items) item.ClearTabTargets();
    const size_t n = lists.size();
    std::vector<wxWindow*> firsts(n, nullptr);
    std::vector<wxWindow*> lasts(n, nullptr);
    std::vector<int32_t> firstIndex(n, -1);
    std::vector<int32_t> lastIndex(n, -1);
    for (size_t k = 0; k < n; ++k) {
        MultiNumericalInputsBase_cls* list = lists[k];
        firstIndex[k] = list->GetNextFocusable(-1, 1);
        lastIndex[k] = list->GetNextFocusable(static_cast<int32_t>(list->items.size()), -1);
        // A list of one item answers it even when it cannot take the focus;
        // such a list takes no part in the ring.
        if (firstIndex[k] >= 0 && !list->items[firstIndex[k]].IsFocusable()) firstIndex[k] = -1;
        if (lastIndex[k] >= 0 && !list->items[lastIndex[k]].IsFocusable()) lastIndex[k] = -1;
        if (firstIndex[k] >= 0) firsts[k] = list->items[firstIndex[k]].GetWindow();
        if (lastIndex[k] >= 0) lasts[k] = list->items[lastIndex[k]].GetWindow();
    }
    for (size_t k = 0; k < n; ++k) {
        if (lastIndex[k] >= 0 && lasts[k]) {
            NumericalInputItem_cls& last = lists[k]->items[lastIndex[k]];
            // Targets are added nearest first. With 3 lists and k = 1, j runs 2, 0, 1, so the
            // list's own first item comes last and a lone form wraps onto itself.
            for (size_t step = 1; step <= n; ++step) {
                const size_t j = (k + step) % n;
                if (firsts[j]) last.AddTabForward(firsts[j]);
            }
        }
        if (firstIndex[k] >= 0 && firsts[k]) {
            NumericalInputItem_cls& first = lists[k]->items[firstIndex[k]];
            for (size_t step = 1; step <= n; ++step) {
                // Adding n before subtracting keeps the unsigned index from wrapping below zero:
                // with n = 3, k = 0 and step 1 it gives 2.
                const size_t j = (k + n - step) % n;
                if (lasts[j]) first.AddTabBackward(lasts[j]);
            }
        }
    }
}
