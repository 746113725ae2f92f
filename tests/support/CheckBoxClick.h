#pragma once
// Ticks or clears a check box as a click does: the box changes, then sends
// its event, handled on the spot.
#include <gtest/gtest.h>
#include <wx/checkbox.h>

namespace vxtest {

inline void ClickCheckBox(wxWindow* control, bool value)
{
    auto* box = dynamic_cast<wxCheckBox*>(control);
    ASSERT_NE(box, nullptr);
    box->SetValue(value);
    wxCommandEvent click(wxEVT_CHECKBOX, box->GetId());
    click.SetEventObject(box);
    click.SetInt(value ? 1 : 0);
    box->GetEventHandler()->ProcessEvent(click);
}

} // namespace vxtest
