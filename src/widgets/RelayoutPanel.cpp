#include "widgets/RelayoutPanel.h"

#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/window.h>

void RelayoutPanel(wxWindow* panel)
{
    if (!panel) return;
    panel->InvalidateBestSize();
    panel->Layout();
    wxWindow* parent = panel->GetParent();
    if (!parent) return;
    if (parent->GetSizer()) parent->Layout();
    parent->Refresh(true);
    wxWindow* grandparent = parent->GetParent();
    if (!grandparent) return;
    grandparent->Layout();
    if (dynamic_cast<wxScrollHelperBase*>(grandparent))
        grandparent->FitInside();
    else if (!grandparent->GetChildren().empty())
        grandparent->Fit();
    if (wxWindow* outer = grandparent->GetParent()) outer->Layout();
}
