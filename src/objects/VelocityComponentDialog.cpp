/*
 * Lets the user pick the data slot behind each velocity component and records the pick as one
 * undoable step. SetTarget has to come first, since OpenComponentDialog cancels at once without
 * settings. Opening copies the slots into the choices array the dialog is bound to, runs it
 * modally and compares the outcome with the settings. The commands keep a list, an entry name and
 * three values instead of a settings pointer, and look the entry up on each run.
 */
#include "objects/VelocityComponentDialog.h"

#include <memory>

#include <wx/intl.h>

#include "core/AnimationContext.h"
#include "filters/FilterBase.h"
#include "filters/FilterParamList.h"
#include "objects/VelocityComponents.h"

namespace {

using Item = NumericalInputItem_cls;

constexpr int32_t kCancelOkButtons = 3;

// Null when there is no list, no entry of that name, or an entry whose data has no component
// slots.
PovVelocityDataCommon_cls* ComponentSlotsOf(FilterParamList_cls* list, const wxString& name)
{
    FilterBase_cls* entry = list ? list->FindByName(name) : nullptr;
    return entry ? dynamic_cast<PovVelocityDataCommon_cls*>(entry->GetData()) : nullptr;
}

} // namespace

PovVelocityGUICommon_cls::~PovVelocityGUICommon_cls()
{
    if (MultiNumericalInputs_cls* open = dialog.get()) {
        // The rect is a member of this object, so it is detached before the window, which can
        // outlive this call, goes on closing.
        open->SetRectStore(nullptr);
        if (open->IsModal()) open->EndModal(wxID_CANCEL);
        open->Destroy();
    }
}

void PovVelocityGUICommon_cls::SetTarget(PovVelocityDataCommon_cls* settings, FilterParamList_cls* owner,
                                         const wxString& name)
{
    data = settings;
    list = owner;
    entryName = name;
}

void PovVelocityGUICommon_cls::ShowComponentDialog(wxWindow* parent)
{
    // No owner slot: the weak reference is the only pointer kept to it.
    auto* built = new MultiNumericalInputs_cls(nullptr, parent, wxID_ANY, wxT("VxVyVz Setting"), wxDefaultPosition,
                                               wxSize(-1, -1), wxString(), wxT("dialogBox"));
    built->SetButtonFlags(kCancelOkButtons);
    built->labelWidth = -1;
    // The choice box keeps the pointer.
    static wxString slotNames[PovVelocityDataCommon_cls::kSlotChoices];
    // Assigned at each build, so the labels follow the current translation. There must be
    // kSlotChoices of them.
    slotNames[0] = _("DataSlot0");
    slotNames[1] = _("DataSlot1");
    slotNames[2] = _("DataSlot2");
    slotNames[3] = _("DataSlot3");
    const wxString labels[3] = {_("Comp X"), _("Comp Y"), _("Comp Z")};
    for (int axis = 0; axis < 3; ++axis)
        built->AddItem(Item::kChoice, &choices[axis], labels[axis], true, PovVelocityDataCommon_cls::kSlotChoices,
                       slotNames);
    built->ShowInputs(false, false, true);
    built->SetRectStore(rect);
    dialog = built;
}

int PovVelocityGUICommon_cls::OpenComponentDialog(wxWindow* rowPanel)
{
    if (!data) return wxID_CANCEL;
    if (!dialog) ShowComponentDialog(rowPanel);
    // The dialog edits this copy, so Cancel has nothing to restore, and picks left from a
    // cancelled run are overwritten here.
    for (int axis = 0; axis < 3; ++axis) choices[axis] = static_cast<int32_t>(data->GetSlot(axis));
    dialog->UpdateControls(MultiNumericalInputsBase_cls::kAll, MultiNumericalInputsBase_cls::kNoId, false);
    const int result = dialog->ShowInputs(true, true, false);
    // Events run during the modal loop and may have cleared the settings, so data is tested again.
    if (result != wxID_OK || !data) return result;

    uint32_t before[3], after[3];
    bool changed = false;
    for (int axis = 0; axis < 3; ++axis) {
        // GetSlot limits what it reads: a stored 7 counts as 3 both here and in the dialog, so
        // leaving it alone is no change.
        before[axis] = data->GetSlot(axis);
        const int32_t chosen = choices[axis];
        after[axis] = chosen >= 0 && chosen < static_cast<int32_t>(PovVelocityDataCommon_cls::kSlotChoices)
                          ? static_cast<uint32_t>(chosen)
                          : before[axis];
        changed = changed || after[axis] != before[axis];
    }
    if (!changed) return result;
    CommandHistory_cls& history = GetCommandHistory();
    // With slots 0, 1, 2 and Comp X set to 3, the first command holds 3, 1, 2 and the second 0, 1,
    // 2.
    history.Push(std::make_unique<ComVelocitySlotsChange_cls>(list, entryName, after),
                 std::make_unique<ComVelocitySlotsChange_cls>(list, entryName, before));
    history.Redo();
    // An entry the list does not know by that name (none yet) still gets them.
    if (!ComponentSlotsOf(list, entryName))
        for (int axis = 0; axis < 3; ++axis) data->components[axis]->value = after[axis];
    return result;
}

ComVelocitySlotsChange_cls::ComVelocitySlotsChange_cls(FilterParamList_cls* owner, const wxString& name,
                                                       const uint32_t values[3])
    : list(owner), entryName(name), slots{values[0], values[1], values[2]}
{
}

// The flag is ignored because the direction lies in the stored values: undoing runs the command
// that holds the old slots.
bool ComVelocitySlotsChange_cls::Execute(bool)
{
    if (PovVelocityDataCommon_cls* target = ComponentSlotsOf(list, entryName))
        for (int axis = 0; axis < 3; ++axis) target->components[axis]->value = slots[axis];
    return false;
}
