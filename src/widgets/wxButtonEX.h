#pragma once
// Buttons that keep the keyboard working wherever the focus is.
//
// A key pressed while a button has the focus is forwarded (WidgetEX_cls) to
// the parent with the parent's id and consumed, so the button never acts on
// it and the parent's shortcuts do (Tab is passed on and also left to the
// toolkit, which moves the focus). A right press is posted to the parent
// window itself, keeping the button's id, for context menus; the button still
// sees it.
#include <wx/bmpbuttn.h>
#include <wx/button.h>

#include "widgets/WidgetCommon.h"

class wxButtonEX : public wxButton, public WidgetEX_cls {
public:
    wxButtonEX(wxWindow* parent, wxWindowID id, const wxString& label = wxEmptyString,
               const wxPoint& position = wxDefaultPosition, const wxSize& size = wxDefaultSize, long style = 0,
               const wxValidator& validator = wxDefaultValidator, const wxString& name = wxButtonNameStr);

    wxWindow* GetWindow() override { return this; }

private:
    void OnKeyDown(wxKeyEvent& event);
    void OnRightDown(wxMouseEvent& event);
};

class wxBitmapButtonEX : public wxBitmapButton, public WidgetEX_cls {
public:
    wxBitmapButtonEX(wxWindow* parent, wxWindowID id, const wxBitmap& bitmap,
                     const wxPoint& position = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                     long style = wxBU_AUTODRAW, const wxValidator& validator = wxDefaultValidator,
                     const wxString& name = wxButtonNameStr);

    wxWindow* GetWindow() override { return this; }

private:
    void OnKeyDown(wxKeyEvent& event);
    void OnRightDown(wxMouseEvent& event);
};

// The right press of a button, posted to the parent window itself.
void PostMouseToParent(wxWindow* control, wxMouseEvent& event);
