/*
 * Reports a status bar's text change to the paint guard just before wx shows it.
 */
#include "widgets/StatusBarEX.h"

#include "core/PaintGuard.h"

StatusBarEX::StatusBarEX(wxWindow* parent, wxWindowID id, long style, const wxString& name)
    : wxStatusBar(parent, id, style, name)
{
}

void StatusBarEX::DoUpdateStatusText(int field)
{
    NoteControlWrite("status bar");
    wxStatusBar::DoUpdateStatusText(field);
}
