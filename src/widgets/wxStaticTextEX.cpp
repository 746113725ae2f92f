/*
 * Sends four kinds of click on the label to the parent window and announces each SetLabel call
 * through NoteControlWrite before the text changes.
 */
#include "widgets/wxStaticTextEX.h"

#include "core/PaintGuard.h"
#include "widgets/WidgetCommon.h"

wxStaticTextEX::wxStaticTextEX(wxWindow* parent, wxWindowID id, const wxString& label, const wxPoint& position,
                               const wxSize& size, long style, const wxString& name)
    : wxGenericStaticText(parent, id, label, position, size, style, name)
{
    for (const wxEventTypeTag<wxMouseEvent>& type : {wxEVT_LEFT_DOWN, wxEVT_RIGHT_DOWN, wxEVT_LEFT_DCLICK, wxEVT_RIGHT_DCLICK})
        Bind(type, &wxStaticTextEX::OnMouse, this, GetId());
}

void wxStaticTextEX::SetLabel(const wxString& label)
{
    NoteControlWrite("label");
    wxGenericStaticText::SetLabel(label);
}

void wxStaticTextEX::OnMouse(wxMouseEvent& event)
{
    PostToWindow(GetParent(), event);
    // Skip lets the event go on to later handlers after it is posted.
    event.Skip();
}
