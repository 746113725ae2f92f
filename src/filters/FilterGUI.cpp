/*
 * Builds and tears down the control row of a filter entry and turns the events of its panel into
 * selection, folding, refreshes and undo records. BuildRow makes the panel with its header,
 * realizes it and binds callbacks; each callback gets only a panel pointer and asks FindByPanel
 * for the row, so a released panel leads nowhere. Edits flow from a control into the variable its
 * item points at, then through FilterRowOnValueEdit into the command history. The SetItem
 * functions write values the other way, by the same item index. The file-wide list of open rows is
 * shared by CreatePanel, the destructor and FindByPanel.
 */
#include "filters/FilterGUI.h"

#include <algorithm>
#include <vector>

#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/validate.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include "core/AnimationContext.h"
#include "core/DF3SeqCtrl.h"
#include "core/UserPresenter.h"
#include "filters/FilterBase.h"
#include "filters/FilterCommands.h"
#include "filters/FilterGlobals.h"
#include "filters/FilterPanelHost.h"
#include "filters/FilterParamList.h"
#include "widgets/MultiNumericalInputsPanel.h"

namespace {

constexpr int kFilterFullRefresh = 6103;
constexpr int kSelectionRefreshCommand = 6108;

using Inputs = MultiNumericalInputsBase_cls;
using Item = NumericalInputItem_cls;

// Rows with a panel. Rows of lists outside the data controller (tools,
// tests) are found too; a row that has gone is not.
std::vector<FilterGUI_cls*>& OpenRows()
{
    static std::vector<FilterGUI_cls*> rows;
    return rows;
}

// The callbacks' first argument is the input panel that fired them.
wxWindow* PanelOf(void* first)
{
    return first ? static_cast<wxWindow*>(static_cast<MultiNumericalInputsPanel_cls*>(first)) : nullptr;
}

// Hides the panel, cuts it from its variables and callbacks and destroys it
// once the event being handled (possibly one of its own) has returned.
void ReleasePanel(MultiNumericalInputsPanel_cls* panel)
{
    // Cleared first because the panel is destroyed later: by then the row may be gone, or
    // CreatePanel may have stored a new panel in the same pointer, which the old one must not
    // reset.
    panel->ownerSlot = nullptr;
    // The entry's settings go with the entry; a control losing the focus
    // later must not write into them.
    for (Item& item : panel->items) {
        // wxWidgets keeps its own copy of a validator in the control, so clearing the item's
        // variable alone would leave the check box bound to the setting.
        if (item.type == Item::kBool && item.control) item.control->SetValidator(wxDefaultValidator);
        item.var = nullptr;
    }
    // Emptied, not erased: the panel may be inside its callback loop.
    for (InputCallback_cls& callback : panel->callbacks) callback.function = nullptr;
    // Detach takes the panel out of the sizer without destroying it, so the layout closes the gap
    // while the window still lives.
    if (wxSizer* holder = panel->GetContainingSizer()) holder->Detach(panel);
    bool heldFocus = false;
    // Walks up from the focused window, because the focus usually sits on a control inside the
    // panel. This has to be settled before Hide, which can itself move the focus.
    for (wxWindow* window = wxWindow::FindFocus(); window && !heldFocus; window = window->GetParent())
        heldFocus = window == panel;
    panel->Hide();
    panel->Disable();
    wxWindow* parent = panel->GetParent();
    // GTK leaves a window whose focused child went with no focus at all,
    // and then no key reaches the shortcuts until a click: the panel of rows
    // takes it itself (handed on, it would go back to this hidden row).
    if (heldFocus) {
        if (auto* rows = dynamic_cast<wxPanel*>(parent))
            rows->SetFocusIgnoringChildren();
        else if (parent)
            parent->SetFocus();
    }
    // Without a parent there is no window to queue the deferred call on, so the panel is destroyed
    // directly.
    if (!parent) {
        panel->Destroy();
        return;
    }
    // A parent destroyed first takes the panel and the pending call with it.
    wxWeakRef<wxWindow> pending(panel);
    // Runs from the event loop after the current handler has returned. The weak reference turns
    // null if the panel was destroyed in the meantime, and the call then does nothing.
    parent->CallAfter([pending] {
        if (wxWindow* window = pending.get()) window->Destroy();
    });
}

} // namespace

// An owner of null gives kind -1. Most other methods, AddHeaderRow among them, use the entry
// without a test, so such a row cannot open a panel.
FilterGUI_cls::FilterGUI_cls(FilterBase_cls* owner) : entry(owner), kind(owner ? owner->GetKind() : -1) {}

FilterGUI_cls::~FilterGUI_cls()
{
    // The row leaves the open list and drops its panel pointer before the panel is released, so an
    // event fired by hiding or by the focus change no longer finds a half-destroyed row there.
    std::erase(OpenRows(), this);
    if (!inputs) return;
    MultiNumericalInputsPanel_cls* panel = inputs;
    inputs = nullptr;
    ReleasePanel(panel);
}

wxWindow* FilterGUI_cls::GetPanel() { return inputs; }

bool FilterGUI_cls::IsFolded() const { return inputs && !inputs->advancedShown; }

// The slots of the data controller are asked first, then the open rows, which also cover lists
// outside it. A row whose panel is closed holds null and cannot match, since a null argument has
// already been refused.
FilterGUI_cls* FilterGUI_cls::FindByPanel(wxWindow* panel)
{
    if (!panel) return nullptr;
    if (DF3SeqCtrl_cls* controller = GetFilterGlobals().dataController)
        if (FilterGUI_cls* row = controller->FindInSlots(panel)) return row;
    for (FilterGUI_cls* row : OpenRows())
        if (row->inputs == panel) return row;
    return nullptr;
}

// Building again replaces the old panel: the pointer is cleared before the release so that
// callbacks fired on the way do not reach the row through it.
MultiNumericalInputsPanel_cls* FilterGUI_cls::CreatePanel(FilterPanelHost_cls* panels)
{
    if (inputs) {
        MultiNumericalInputsPanel_cls* old = inputs;
        inputs = nullptr;
        ReleasePanel(old);
    }
    host = panels;
    // The panel receives the address of the pointer, so it can clear it when the parent window
    // destroys the panel first.
    inputs = new MultiNumericalInputsPanel_cls(&inputs, panels->GetRowParent(), wxID_ANY, wxDefaultPosition,
                                               wxDefaultSize, wxBORDER_SIMPLE, wxT("window"));
    inputs->SetButtonFlags(0);
    // Registered once, however often the panel is rebuilt; the row stays listed until its
    // destructor runs.
    if (std::find(OpenRows().begin(), OpenRows().end(), this) == OpenRows().end()) OpenRows().push_back(this);
    AddHeaderRow();
    return inputs;
}

void FilterGUI_cls::AddHeaderRow()
{
    FilterData_cls* data = entry->GetData();
    // The order of these three additions fixes the item indices 0, 1 and 2 that kValidItem,
    // kFoldItem and kFirstKindItem rely on.
    inputs->AddGroup(&headerGroupSize, wxString());
    // The check box is bound to the entry's own flag, so its callback has no value to carry over
    // and only asks for a refresh.
    inputs->AddItem(Item::kBool, &data->valid.flag, wxString());
    inputs->GetLastItem().width = 16;
    inputs->AddButtonItem(kFoldCommand, wxT("[+]") + data->GetName(), true, true);
    inputs->AddCallback([](void* first, void*) { FilterRowOnValidCheck(PanelOf(first)); }, Inputs::kPanelCheckBox);
    inputs->AddCallback([](void* first, void* event) { FilterRowOnMouse(PanelOf(first), event); },
                        Inputs::kPanelMouse);
    inputs->AddCallback([](void* first, void*) { FilterRowSelect(PanelOf(first)); }, Inputs::kPanelShown);
}

// Call this after the items are in place, since the fold button's id is read from the panel here.
void FilterGUI_cls::BindPanelHandlers(MultiNumericalInputsPanel_cls* panel, EntryHandler handler)
{
    panel->AddCallback([](void*, void*) { PostCommandToMain(kFilterFullRefresh); }, Inputs::kTransferred);
    panel->AddCallback(
        [](void* first, void* item) { FilterRowOnStringTransfer(PanelOf(first), static_cast<const Item*>(item)); },
        Inputs::kTransferred);
    panel->AddCallback(
        [](void* first, void* index) {
            // The second argument differs by event: a value change passes a pointer to the item
            // index, a transfer passes the item itself.
            if (index) FilterRowOnValueEdit(PanelOf(first), *static_cast<int32_t*>(index));
        },
        Inputs::kValueChanged);
    // The fold callback is tied to the id of this one button, so clicks on the kind's other
    // buttons do not fold the row.
    const int foldId = panel->GetItemId(kFoldItem);
    if (handler) {
        panel->AddCallback([handler](void* first, void*) { FilterRowToggleExpandWithHook(PanelOf(first), handler); },
                           Inputs::kButtonClicked, foldId);
    } else {
        panel->AddCallback([](void* first, void*) { FilterRowToggleExpand(PanelOf(first)); }, Inputs::kButtonClicked,
                           foldId);
    }
}

void FilterGUI_cls::BuildRow(wxSizer* rowSizer, FilterPanelHost_cls* panels, int32_t index)
{
    MultiNumericalInputsPanel_cls* panel = CreatePanel(panels);
    // Realize comes before the handlers are bound. The null handler becomes an empty function,
    // which selects the plain fold without a hook.
    panel->Realize(rowSizer, true, index);
    BindPanelHandlers(panel, nullptr);
}

void FilterGUI_cls::RelayoutPanel()
{
    if (inputs) {
        // wxWidgets caches the best size; without this call the layout would still use the size
        // from before a fold or a longer label.
        inputs->InvalidateBestSize();
        inputs->Layout();
    }
    if (host) host->RelayoutRows();
}

void FilterGUI_cls::UpdateAllControls(bool force)
{
    if (inputs) inputs->UpdateAllControls(force);
}

void FilterGUI_cls::SetHeaderLabel(const wxString& name)
{
    // The item's label and the live button are set separately, so the label is right even when the
    // control does not exist yet. A name "Crop" shows as "[+]Crop".
    if (!inputs || static_cast<int32_t>(inputs->items.size()) <= kFoldItem) return;
    Item& fold = inputs->items[kFoldItem];
    fold.label = wxT("[+]") + name;
    if (fold.control) fold.control->SetLabel(fold.label);
    RelayoutPanel();
}

void FilterGUI_cls::HighlightButtons(bool lit)
{
    if (inputs) inputs->HighlightButtons(lit);
}

namespace {
// The control types whose edits are recorded as integer and float values.
bool IsIntegerItem(int32_t type)
{
    // Every type listed here must keep an int32_t behind its variable, because SetItemInt writes
    // through that cast.
    return type == Item::kInt || type == Item::kInt2 || type == Item::kChoice || type == Item::kSliderInt ||
           type == Item::kSpin || type == Item::kSpinNoTab;
}

bool IsFloatItem(int32_t type) { return type == Item::kFloat || type == Item::kSliderFloat; }

// Answers null for a missing panel, an index out of range or an item without a variable, so
// callers need a single test.
Item* BoundItem(MultiNumericalInputsPanel_cls* inputs, int32_t index)
{
    if (!inputs || index < 0 || index >= static_cast<int32_t>(inputs->items.size())) return nullptr;
    Item& item = inputs->items[index];
    return item.var ? &item : nullptr;
}
} // namespace

void FilterGUI_cls::SetItemBool(int32_t item, bool value)
{
    if (Item* bound = BoundItem(inputs, item); bound && bound->type == Item::kBool) {
        bound->SetValueBool(value);
        return;
    }
    // Reached when the row has no bound check box at that index, for instance with no panel open:
    // item 1 then still switches the entry, other items are ignored.
    if (item == kValidItem && entry && entry->GetData()) entry->GetData()->SetValid(value);
}

void FilterGUI_cls::SetItemInt(int32_t item, int32_t value)
{
    Item* bound = BoundItem(inputs, item);
    if (bound && IsIntegerItem(bound->type)) *static_cast<int32_t*>(bound->var) = value;
}

void FilterGUI_cls::SetItemFloat(int32_t item, float value)
{
    Item* bound = BoundItem(inputs, item);
    if (bound && IsFloatItem(bound->type)) bound->SetValueFloat(value);
}

void FilterGUI_cls::SetItemString(int32_t item, const wxString& value)
{
    Item* bound = BoundItem(inputs, item);
    // The type is tested before the cast, since the untyped variable pointer cannot tell a string
    // from a number.
    if (bound && (bound->type == Item::kString || bound->type == Item::kPath))
        *static_cast<wxString*>(bound->var) = value;
}

// ---- row callbacks

void FilterRowOnValidCheck(wxWindow*) { PostCommandToMain(kFilterFullRefresh); }

void FilterRowOnMouse(wxWindow* panel, void* mouseEvent)
{
    FilterGUI_cls* row = FilterGUI_cls::FindByPanel(panel);
    if (!row || !mouseEvent) return;
    const wxMouseEvent& mouse = *static_cast<wxMouseEvent*>(mouseEvent);
    FilterBase_cls* entry = row->GetEntry();
    // Tested before the button-down check because wxWidgets reports a double click as its own
    // event, for which LeftDown is false.
    if (mouse.ButtonDClick() && entry->HasParameter()) {
        if (FilterTimeLine_cls* timeLine = GetFilterGlobals().timeLine) {
            const wxPoint at = panel->GetScreenPosition();
            timeLine->EditFilterKeyValues(entry->GetFilterName(), 8, 24, at.x, at.y);
        }
        return;
    }
    if (!mouse.LeftDown() && !mouse.RightDown()) return;
    // The context menu may delete the entry and its row: nothing of them is
    // used after it.
    FilterPanelHost_cls* panels = row->GetHost();
    if (FilterParamList_cls* list = entry->GetList()) list->SelectEntry(row, mouse.ShiftDown());
    if (mouse.RightDown() && panels) panels->ShowPopupMenu();
}

void FilterRowSelect(wxWindow* panel)
{
    FilterGUI_cls* row = FilterGUI_cls::FindByPanel(panel);
    if (!row) return;
    FilterBase_cls* entry = row->GetEntry();
    // All selections are cleared before this entry is selected; in the reverse order the entry
    // would lose its own mark.
    if (DF3SeqCtrl_cls* controller = GetFilterGlobals().dataController)
        controller->DeselectAllFilters();
    if (FilterParamList_cls* list = entry->GetList()) list->DeselectByName(wxT("all"));
    entry->SetSelected(true, false, false);
    if (FilterPanelHost_cls* panels = row->GetHost()) {
        panel->InvalidateBestSize();
        panel->Layout();
        panels->RelayoutRows();
    }
    PostCommandToMain(kSelectionRefreshCommand);
}

void FilterRowToggleExpand(wxWindow* panel)
{
    FilterGUI_cls* row = FilterGUI_cls::FindByPanel(panel);
    if (!row || !row->GetInputs()) return;
    // Toggles the items from index 3 on, so the header with its check box and fold button stays
    // visible.
    row->GetInputs()->ToggleItemsFrom(FilterGUI_cls::kFirstKindItem);
    FilterRowSelect(panel);
}

void FilterRowToggleExpandWithHook(wxWindow* panel, const FilterGUI_cls::EntryHandler& handler)
{
    FilterGUI_cls* row = FilterGUI_cls::FindByPanel(panel);
    if (!row || !row->GetInputs()) return;
    row->GetInputs()->ToggleItemsFrom(FilterGUI_cls::kFirstKindItem);
    // Only folding selects the row and lays it out here; after unfolding, just the handler runs.
    if (row->IsFolded()) FilterRowSelect(panel);
    if (handler) handler(panel);
}

void FilterRowOnStringTransfer(wxWindow* panel, const Item* item)
{
    FilterGUI_cls* row = FilterGUI_cls::FindByPanel(panel);
    MultiNumericalInputsPanel_cls* inputs = row ? row->GetInputs() : nullptr;
    if (!inputs || !item || !item->var || (item->type != Item::kString && item->type != Item::kPath)) return;
    // A transfer also arrives when the text was not changed, and that must not leave an undo step.
    if (*static_cast<const wxString*>(item->var) == inputs->previousString) return;
    // The index is the distance from the start of the item array, so the item must be an element
    // of this panel's array: a pointer to the fifth element gives 4.
    FilterRowOnValueEdit(panel, static_cast<int32_t>(item - inputs->items.data()));
}

void FilterRowOnValueEdit(wxWindow* panel, int32_t index)
{
    FilterGUI_cls* row = FilterGUI_cls::FindByPanel(panel);
    MultiNumericalInputsPanel_cls* inputs = row ? row->GetInputs() : nullptr;
    Item* item = BoundItem(inputs, index);
    FilterParamList_cls* list = row ? row->GetEntry()->GetList() : nullptr;
    if (!item || !list) return;
    // The record identifies the control by entry name and item index, not by pointer, since the
    // panel may be rebuilt before an undo.
    const wxString& name = row->GetEntry()->GetFullName();
    CommandHistory_cls& history = GetCommandHistory();
    if (IsFloatItem(item->type)) {
        PushValueEdit<float>(history, *list, name, index, inputs->previousFloat, item->GetValueFloat());
    } else if (IsIntegerItem(item->type)) {
        PushValueEdit<int32_t>(history, *list, name, index, inputs->previousInt, item->GetValueInt());
    } else if (item->type == Item::kBool) {
        // Reported only when the box changed, so the value before is the other one.
        const bool now = item->GetValueBool();
        PushValueEdit<bool>(history, *list, name, index, !now, now);
    } else if (item->type == Item::kString || item->type == Item::kPath) {
        PushValueEdit<wxString>(history, *list, name, index, inputs->previousString, item->GetValeuWXStr());
    }
}
