#pragma once
// Drives the rows of a generated input form as a user would: a choice picked
// in its box (the event the toolkit sends, then everything it posts), and
// whether a row's control is on show.
#include <cstdint>

#include <wx/event.h>

#include "widgets/AtoiComboCtrl.h"
#include "widgets/MultiNumericalInputsBase.h"
#include "widgets/WidgetFixture.h"

namespace vxtest {

inline void SelectChoice(MultiNumericalInputsBase_cls* form, int32_t row, int selection)
{
    auto* combo = static_cast<AtoiComboCtrl_cls*>(form->GetItemWindow(row));
    combo->SetSelection(selection);
    wxCommandEvent event(wxEVT_COMBOBOX, combo->GetId());
    event.SetEventObject(combo);
    event.SetInt(selection);
    combo->HandleWindowEvent(event);
    Flush();
}

inline bool IsRowShown(MultiNumericalInputsBase_cls* form, int32_t row)
{
    wxWindow* window = form->GetItemWindow(row);
    return window && window->IsShown();
}

} // namespace vxtest
