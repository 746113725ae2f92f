/*
 * Both button classes treat input alike: a key press goes through ForwardKey, which re-identifies
 * it for the target, while a right press is posted to the parent as it came.
 */
#include "widgets/wxButtonEX.h"

void PostMouseToParent(wxWindow* control, wxMouseEvent& event)
{
    // The copy is unchanged, so its position stays relative to the button, not to the parent.
    PostToWindow(control->GetParent(), event);
}

wxButtonEX::wxButtonEX(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& position,
                       const wxSize& size, long style, const wxValidator& validator, const wxString& name)
    : wxButton(parent, id, label, position, size, style, validator, name)
{
    // GetId() rather than the id argument: with wxID_ANY the real id exists only once the base is
    // built.
    Bind(wxEVT_KEY_DOWN, &wxButtonEX::OnKeyDown, this, GetId());
    Bind(wxEVT_RIGHT_DOWN, &wxButtonEX::OnRightDown, this, GetId());
}

void wxButtonEX::OnKeyDown(wxKeyEvent& event)
{
    ForwardKey(event);
}

void wxButtonEX::OnRightDown(wxMouseEvent& event)
{
    PostMouseToParent(this, event);
    // Without Skip the button's own right-press handling would not run.
    event.Skip();
}

wxBitmapButtonEX::wxBitmapButtonEX(wxWindow* parent, wxWindowID id, const wxBitmap& bitmap,
                                   const wxPoint& position, const wxSize& size, long style,
                                   const wxValidator& validator, const wxString& name)
    : wxBitmapButton(parent, id, bitmap, position, size, style, validator, name)
{
    Bind(wxEVT_KEY_DOWN, &wxBitmapButtonEX::OnKeyDown, this, GetId());
    Bind(wxEVT_RIGHT_DOWN, &wxBitmapButtonEX::OnRightDown, this, GetId());
}

void wxBitmapButtonEX::OnKeyDown(wxKeyEvent& event)
{
    ForwardKey(event);
}

void wxBitmapButtonEX::OnRightDown(wxMouseEvent& event)
{
    PostMouseToParent(this, event);
    event.Skip();
}
