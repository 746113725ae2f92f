#pragma once
// A list control that passes right-button releases to its parent's event
// handler (for context menus) and fills whole rows from a list of texts.
#include <wx/arrstr.h>
#include <wx/listctrl.h>

class wxListCtrlEX : public wxListCtrl {
public:
    wxListCtrlEX(wxWindow* parent, wxWindowID id, const wxPoint& position = wxDefaultPosition,
                 const wxSize& size = wxDefaultSize, long style = wxLC_REPORT);

    // Inserts a row at the index with text i in column i; -1 inserts before
    // the first selected row, or at the end when nothing is selected.
    void InsertRow(long row, const wxArrayString& texts);
    // Column i of the row gets text i.
    void SetRow(long row, const wxArrayString& texts);

private:
    void OnRightUp(wxMouseEvent& event);
    wxDECLARE_EVENT_TABLE();
};
