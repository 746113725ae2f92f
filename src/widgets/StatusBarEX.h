#pragma once
// The main window's status bar: wx's own, drawn by wx, whose every change of
// a field's text (set, pushed or popped) is a control write the paint guard
// sees (core/PaintGuard.h). A status text asked for while a window paints
// waits until after the paint, as any other control's refresh does.
#include <wx/statusbr.h>

class StatusBarEX : public wxStatusBar {
public:
    StatusBarEX(wxWindow* parent, wxWindowID id, long style, const wxString& name);

protected:
    void DoUpdateStatusText(int field) override;
};
