/*
 * Holds the mirror and copy settings of a box-copy entry, builds the row and the dialog that edit
 * them, and makes an edit of the copy range undoable. The controls of both windows point into the
 * entry's own settings record, which is the state they share. A dialog edit is taken back once the
 * dialog closes and is then written again by a command, so that first run, undo and redo all take
 * the same path. The commands know their entry by its full name and look it up each time they run.
 */
#include "filters/BoxCopy.h"

#include <algorithm>

#include <wx/intl.h>
#include <wx/window.h>

#include "core/AnimationContext.h"
#include "core/DF3SeqCtrl.h"
#include "filters/FilterCommands.h"
#include "filters/FilterKinds.h"
#include "filters/FilterPanelHost.h"
#include "filters/FilterParamList.h"
#include "widgets/InputForms.h"
#include "widgets/MultiNumericalInputs.h"
#include "widgets/MultiNumericalInputsPanel.h"

namespace {

using Item = NumericalInputItem_cls;

constexpr int32_t kBoxCopyLabelWidth = 60;
constexpr int kCopyNumberCommand = FilterGUI_cls::kFirstButtonCommand;
// "OK" and "Cancel".
constexpr int32_t kCopySettingButtons = 3;

// Entries of other kinds fail the cast and are passed over, even when the name matches. Null means
// that no box copy of that name is in the list now, which a command replayed from the history has
// to expect.
BoxCopy_cls* FindBoxCopyEntry(FilterParamList_cls& list, const wxString& fullName)
{
    for (int32_t i = 0; i < list.GetCount(); ++i)
        if (auto* entry = dynamic_cast<BoxCopy_cls*>(list.GetAt(i)); entry && entry->GetFullName() == fullName)
            return entry;
    return nullptr;
}

} // namespace

// ---- settings

BoxCopyData_cls::BoxCopyData_cls()
{
    RegisterItems();
    items.useDefaults = false;
}

// With the default range -1 to 1, ticking one Copying box gives two copies along that axis, n = -1
// and n = 1, since 0 is left out.
void BoxCopyData_cls::RegisterItems()
{
    FilterData_cls::RegisterItems();
    items.Add(&mirror, wxT("CopyMirriring="), wxT("0 0 0"));
    items.Add(&copy, wxT("CopyCopying="), wxT("0 0 0"));
    items.Add(&from, wxT("CopyFrom="), wxT("-1 -1 -1"));
    items.Add(&to, wxT("CopyTo="), wxT("1 1 1"));
}

FilterBase_cls* BoxCopyData_cls::CreateFilter(int32_t index, FilterParamList_cls& list)
{
    return list.Insert(index, std::make_unique<BoxCopy_cls>(&list, this));
}

std::unique_ptr<ComFilterParamBase_cls> BoxCopyData_cls::MakeAddCommand(FilterParamList_cls& list,
                                                                      int32_t index) const
{
    return std::make_unique<ComBoxCopyParamAdd_cls>(&list, index, this);
}

const BoxCopyData_cls* FindBoxCopyInForce(DF3SeqCtrl_cls* dataController)
{
    if (!dataController) return nullptr;
    // The cast turns a null search result into null again, so finding no entry needs no test of
    // its own.
    const auto* settings = dynamic_cast<const BoxCopyData_cls*>(dataController->FindFilterDataOfType(kKindBoxCopy));
    return settings && settings->IsValid() ? settings : nullptr;
}

// ---- entry

BoxCopy_cls::BoxCopy_cls(FilterParamList_cls* list, const BoxCopyData_cls* settings) : FilterBase_cls(list)
{
    // Without settings the record keeps the defaults registered by its constructor.
    if (settings) data = *settings;
    InitName(list, GetFilterDisplayName(kKindBoxCopy), kKindBoxCopy);
    SetRow(std::make_unique<BoxCopyGUI_cls>(this));
}

void BoxCopy_cls::CreateGUI(wxSizer* sizer, FilterPanelHost_cls* panels, int32_t index)
{
    auto* boxRow = dynamic_cast<BoxCopyGUI_cls*>(row.get());
    if (!boxRow) {
        FilterBase_cls::CreateGUI(sizer, panels, index);
        return;
    }
    boxRow->BuildRow(sizer, panels, index);
    // Without a panel host the parent is null and no dialog is made here; ShowCopySetting then
    // tries again with the row's panel as parent.
    boxRow->CreateCopySettingDialog(panels ? panels->GetRowParent() : nullptr);
}

// ---- row

BoxCopyGUI_cls::BoxCopyGUI_cls(BoxCopy_cls* owner) : FilterGUI_cls(owner), boxCopy(owner) {}

BoxCopyGUI_cls::~BoxCopyGUI_cls()
{
    // The dialog goes after the row; it must not clear the row's slot then.
    if (copySetting) {
        copySetting->ownerSlot = nullptr;
        copySetting->Destroy();
    }
}

void BoxCopyGUI_cls::BuildRow(wxSizer* rowSizer, FilterPanelHost_cls* panels, int32_t index)
{
    MultiNumericalInputsPanel_cls* panel = CreatePanel(panels);
    BoxCopyData_cls& data = boxCopy->GetCopyData();
    panel->labelWidth = kBoxCopyLabelWidth;
    const int32_t copyNumberItem = panel->AddButtonItem(kCopyNumberCommand, _("Copy Number"));
    panel->AddGroup(&mirrorGroupSize, _("Mirroring"));
    // GetFirstCopyItem relies on the order of these calls: the three mirror boxes and the Copying
    // group come before the first copy box, which makes it firstMirrorItem + 4. An item added in
    // between would shift it.
    firstMirrorItem = panel->AddItem(Item::kBool, &data.mirror.flags[0], wxT("X"));
    panel->AddItem(Item::kBool, &data.mirror.flags[1], wxT("Y"));
    panel->AddItem(Item::kBool, &data.mirror.flags[2], wxT("Z"));
    panel->AddGroup(&copyGroupSize, _("Copying"));
    panel->AddItem(Item::kBool, &data.copy.flags[0], wxT("X"));
    panel->AddItem(Item::kBool, &data.copy.flags[1], wxT("Y"));
    panel->AddItem(Item::kBool, &data.copy.flags[2], wxT("Z"));
    panel->Realize(rowSizer, true, index);
    // The control is read after Realize, and slot 0 stays unset when there is none.
    if (wxWindow* button = panel->items[copyNumberItem].control) SetButton(0, button);
    // The handler captures nothing and finds the row through the window, so it does nothing when
    // no row belongs to that window.
    BindPanelHandlers(panel, [](wxWindow* window) {
        if (FilterGUI_cls* row = FilterGUI_cls::FindByPanel(window)) row->UpdateControls();
    });
}

void BoxCopyGUI_cls::CreateCopySettingDialog(wxWindow* parent)
{
    // A second call keeps the dialog that is already there.
    if (copySetting || !parent) return;
    BoxCopyData_cls& data = boxCopy->GetCopyData();
    MultiNumericalInputs_cls* dialog =
        CreateInputsDialog(&copySetting, parent, _("Copy Setting"), kCopySettingButtons);
    dialog->SetRectStore(dialogRect);
    const wxString titles[3] = {wxT("X[From:to]"), wxT("Y[From:to]"), wxT("Z[From:to]")};
    for (int axis = 0; axis < 3; ++axis) {
        dialog->AddGroup(&rangeGroupSize[axis], titles[axis]);
        dialog->AddItem(Item::kInt, &data.from.values[axis], wxString());
        dialog->AddItem(Item::kInt, &data.to.values[axis], wxString());
    }
    dialog->ShowInputs(false, false, true);
}

void BoxCopyGUI_cls::ShowCopySetting()
{
    if (!copySetting) CreateCopySettingDialog(GetPanel());
    if (!copySetting) return;
    BoxCopyData_cls& data = boxCopy->GetCopyData();
    int32_t fromBefore[3], toBefore[3];
    std::copy(data.from.values, data.from.values + 3, fromBefore);
    std::copy(data.to.values, data.to.values + 3, toBefore);
    // An undo or redo may have changed the settings since the dialog was last shown, so the fields
    // are filled afresh.
    copySetting->UpdateAllControls(true);
    const int result = copySetting->ShowInputs(true, true, false);
    int32_t fromAfter[3], toAfter[3];
    std::copy(data.from.values, data.from.values + 3, fromAfter);
    std::copy(data.to.values, data.to.values + 3, toAfter);
    // The fields write the settings as they go; the command writes them again.
    std::copy(fromBefore, fromBefore + 3, data.from.values);
    std::copy(toBefore, toBefore + 3, data.to.values);
    // The pointer is tested again because the dialog can clear the row's slot when it goes away.
    if (copySetting) copySetting->UpdateAllControls(true);
    FilterParamList_cls* list = boxCopy->GetList();
    const bool changed =
        !std::equal(fromBefore, fromBefore + 3, fromAfter) || !std::equal(toBefore, toBefore + 3, toAfter);
    if (result != wxID_OK || !changed || !list) return;
    CommandHistory_cls& history = GetCommandHistory();
    const wxString& name = boxCopy->GetFullName();
    // The command with the new values comes first, as the one Redo runs; the one with the old
    // values serves the undo.
    history.Push(std::make_unique<ComBoxCopyRange_cls>(list, name, fromAfter, toAfter),
                 std::make_unique<ComBoxCopyRange_cls>(list, name, fromBefore, toBefore));
    history.Redo();
}

// ---- command

ComBoxCopyRange_cls::ComBoxCopyRange_cls(FilterParamList_cls* target, const wxString& fullName,
                                         const int32_t fromValues[3], const int32_t toValues[3])
    : list(target), entryName(fullName)
{
    // The values are copied because the caller's arrays are locals of ShowCopySetting, while the
    // command lives on in the history.
    std::copy(fromValues, fromValues + 3, from);
    std::copy(toValues, toValues + 3, to);
}

// The argument is ignored, since each command of the pair carries the values it has to write. The
// result is false whether or not the entry was found.
bool ComBoxCopyRange_cls::Execute(bool)
{
    BoxCopy_cls* entry = list ? FindBoxCopyEntry(*list, entryName) : nullptr;
    if (!entry) return false;
    BoxCopyData_cls& data = entry->GetCopyData();
    std::copy(from, from + 3, data.from.values);
    std::copy(to, to + 3, data.to.values);
    // An existing dialog is brought up to date too, so it doesn't keep the values from before an
    // undo.
    if (auto* row = dynamic_cast<BoxCopyGUI_cls*>(entry->GetRow()))
        if (MultiNumericalInputs_cls* dialog = row->GetCopySettingDialog()) dialog->UpdateAllControls(true);
    entry->PostRefresh();
    return false;
}
