#include "widgets/ControlSize.h"

#include <algorithm>

#include <wx/control.h>
#include <wx/window.h>

void FitToBestSize(wxWindow* control)
{
    if (!control) return;
    const wxSize given = control->GetMinSize();
    // A best size computed before a range or a font changed what the
    // control needs is stale.
    control->InvalidateBestSize();
    const wxSize best = control->GetBestSize();
    const wxSize least(std::max(given.x, best.x), std::max(given.y, best.y));
    if (least != given) control->SetInitialSize(least);
}

namespace {

// wx asks GTK for a control's own size only from inside the control; a
// member pointer named through a derived class reaches that question for any
// control.
struct ToolkitSize : wxControl {
    static wxSize Of(const wxControl& control)
    {
#ifdef __WXGTK__
        const auto ask = &ToolkitSize::GTKGetPreferredSize;
        return (control.*ask)(control.GetHandle());
#else
        return control.GetBestSize();
#endif
    }
};

} // namespace

void FitToToolkitHeight(wxControl* control)
{
    if (!control) return;
    const wxSize given = control->GetMinSize();
    const int height = ToolkitSize::Of(*control).y;
    if (height > given.y) control->SetInitialSize(wxSize(given.x, height));
}

void FitToText(wxControl* field, const wxString& widest)
{
    if (!field) return;
    const wxSize given = field->GetMinSize();
    const int width = field->GetSizeFromTextSize(field->GetTextExtent(widest).x).x;
    if (width > given.x) field->SetInitialSize(wxSize(width, given.y));
}
