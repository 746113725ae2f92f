#pragma once
// Picks an entry of a combo box as the user does: the selection changes and
// the box sends its selection event, handled on the spot.
#include <gtest/gtest.h>
#include <wx/combobox.h>

namespace vxtest {

inline void ChooseComboText(wxComboBox* box, const wxString& text)
{
    ASSERT_TRUE(box->SetStringSelection(text)) << text;
    wxCommandEvent select(wxEVT_COMBOBOX, box->GetId());
    select.SetEventObject(box);
    select.SetInt(box->GetSelection());
    box->GetEventHandler()->ProcessEvent(select);
}

} // namespace vxtest
