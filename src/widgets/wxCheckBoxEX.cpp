/*
 * Clicks store the flag through the validator and then travel on; key presses are forwarded.
 * SetValue raises no click event in wxWidgets, so a write from code does not reach OnClick.
 */
#include "widgets/wxCheckBoxEX.h"

#include <wx/validate.h>

#include "core/PaintGuard.h"

wxCheckBoxEX::wxCheckBoxEX(wxWindow* parent, wxWindowID id, const wxString& label, const wxValidator& validator,
                           const wxPoint& position, const wxSize& size, long style, const wxString& name)
    : wxCheckBox(parent, id, label, position, size, style, validator, name)
{
    Bind(wxEVT_KEY_DOWN, &wxCheckBoxEX::OnKeyDown, this, GetId());
    Bind(wxEVT_CHECKBOX, &wxCheckBoxEX::OnClick, this, GetId());
}

void wxCheckBoxEX::SetValue(bool state)
{
    NoteControlWrite("check box");
    wxCheckBox::SetValue(state);
}

void wxCheckBoxEX::OnKeyDown(wxKeyEvent& event)
{
    ForwardKey(event);
}

void wxCheckBoxEX::OnClick(wxCommandEvent& event)
{
    if (wxValidator* validator = GetValidator()) validator->TransferFromWindow();
    // Without Skip the parent's click handler would never run.
    event.Skip();
}
