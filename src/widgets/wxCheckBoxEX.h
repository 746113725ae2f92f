#pragma once
// A check box that forwards its key presses (WidgetEX_cls) and writes its
// flag into the bound variable (through its validator) the moment it is
// clicked, so the parent's click handler already reads the new value.
#include <wx/checkbox.h>

#include "widgets/WidgetCommon.h"

class wxCheckBoxEX : public wxCheckBox, public WidgetEX_cls {
public:
    // The validator comes right after the label.
    wxCheckBoxEX(wxWindow* parent, wxWindowID id, const wxString& label,
                 const wxValidator& validator = wxDefaultValidator, const wxPoint& position = wxDefaultPosition,
                 const wxSize& size = wxDefaultSize, long style = 0, const wxString& name = wxCheckBoxNameStr);

    wxWindow* GetWindow() override { return this; }
    void SetValue(bool state) override;

private:
    void OnKeyDown(wxKeyEvent& event);
    void OnClick(wxCommandEvent& event);
};
