#pragma once
// A label that passes its clicks (left and right, single and double) to the
// parent window itself, keeping its own id: the generated input panels react
// to clicks on their row labels. Drawn by wx itself (generic static text)
// because the native GTK label is windowless and never sees the mouse.
// The native label first: after the generic one alone it is never declared.
#include <wx/stattext.h>
#include <wx/generic/stattextg.h>

class wxStaticTextEX : public wxGenericStaticText {
public:
    wxStaticTextEX(wxWindow* parent, wxWindowID id, const wxString& label,
                   const wxPoint& position = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                   long style = 0, const wxString& name = wxStaticTextNameStr);

    void SetLabel(const wxString& label) override;

private:
    void OnMouse(wxMouseEvent& event);
};
