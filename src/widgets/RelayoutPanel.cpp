#include "widgets/RelayoutPanel.h"

#include <algorithm>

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
    // A parent smaller than its rows now need would squeeze them to
    // slivers, which GTK draws (and logs) before the parent is grown; it
    // grows first.
    if (wxSizer* rows = parent->GetSizer()) {
        const wxSize least = rows->GetMinSize();
        const wxSize size = parent->GetSize();
        if (size.x < least.x || size.y < least.y)
            parent->SetSize(wxSize(std::max(size.x, least.x), std::max(size.y, least.y)));
        parent->Layout();
    }
    parent->Refresh(true);
    wxWindow* grandparent = parent->GetParent();
    if (!grandparent) return;
    grandparent->Layout();
    if (dynamic_cast<wxScrollHelperBase*>(grandparent))
        grandparent->FitInside();
    else if (!grandparent->GetChildren().empty())
        grandparent->Fit();
    if (wxWindow* outer = grandparent->GetParent()) {
        // A scrolled window lays its sizer out over its whole virtual size:
        // a stale one squeezes what grew inside it.
        if (dynamic_cast<wxScrollHelperBase*>(outer)) outer->FitInside();
        outer->Layout();
    }
}
