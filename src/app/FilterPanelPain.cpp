#include "app/FilterPanelPain.h"

#include <algorithm>

#include <wx/notebook.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include "app/FilterPanels.h"
#include "app/FrameMain.h"
#include "core/DF3SeqCtrl.h"
#include "widgets/GlobalFonts.h"
#include "widgets/RelayoutPanel.h"

// clang-format off
wxBEGIN_EVENT_TABLE(FilterPanelPain_cls, wxScrolledWindow)
    EVT_MOUSE_EVENTS(FilterPanelPain_cls::OnMouse)
    EVT_NOTEBOOK_PAGE_CHANGED(FilterPanelPain_cls::kLowerNotebookId, FilterPanelPain_cls::OnPageChanged)
wxEND_EVENT_TABLE()
// clang-format on

FilterPanelPain_cls::FilterPanelPain_cls(wxWindow* parent, FrameMain_cls* frameIn)
    : wxScrolledWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxVSCROLL, wxT("panel")),
      frame(frameIn)
{
    SetScrollRate(0, 5);
    EnableScrolling(false, true);
    auto* sizer = new wxBoxSizer(wxVERTICAL);

    upperNotebook = new wxNotebook(this, kUpperNotebookId, wxDefaultPosition, wxDefaultSize, 0, wxT("notebook"));
    upperNotebook->SetFont(GetGlobalFont(2));
    if (frame) frame->BuildInputPages(upperNotebook);
    // The "Sim. Box" tab belongs to its page: a press on it, or the page
    // coming to the front, acts as a press on the page.
    upperNotebook->Bind(wxEVT_LEFT_DOWN, &FilterPanelPain_cls::OnUpperTabPress, this);
    upperNotebook->Bind(wxEVT_RIGHT_DOWN, &FilterPanelPain_cls::OnUpperTabPress, this);
    upperNotebook->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, &FilterPanelPain_cls::OnUpperPageChanged, this);
    sizer->Add(upperNotebook, 0, wxEXPAND);

    lowerNotebook = new wxNotebook(this, kLowerNotebookId, wxDefaultPosition, wxDefaultSize, 0, wxT("notebook"));
    lowerNotebook->SetFont(GetGlobalFont(2));
    for (FilterPanels_cls*& panel : panels) panel = new FilterPanels_cls(lowerNotebook, frame);
    sizer->Add(248, 0);
    for (int slot = 0; slot < kSlotCount; ++slot)
        lowerNotebook->AddPage(panels[static_cast<size_t>(slot)], wxString::Format(wxT("Data%d"), slot), false);
    sizer->Add(lowerNotebook, 0, wxEXPAND);

    SetSizer(sizer);
    // The binding goes with whichever of the two windows goes first.
    if (wxWindow* top = wxGetTopLevelParent(parent))
        top->Bind(wxEVT_ACTIVATE, &FilterPanelPain_cls::OnTopLevelActivate, this);
}

void FilterPanelPain_cls::OnTopLevelActivate(wxActivateEvent& event)
{
    event.Skip();
    // When the window comes back, the toolkit gives the focus back to this
    // control, wherever the user has scrolled the column since.
    if (!event.GetActive()) focusAway = lastFocus;
}

wxSize FilterPanelPain_cls::DoGetBestSize() const
{
    const wxSize base = wxScrolledWindow::DoGetBestSize();
    const int rows = GetSizer() ? GetSizer()->GetMinSize().x : base.x;
    return wxSize(rows + std::max(wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this), 0), base.y);
}

bool FilterPanelPain_cls::ShouldScrollToChildOnFocus(wxWindow* child)
{
    // Scrolling a half-shown field whole into view moved it, and its row,
    // away between the click and the typing: the typing then seemed to land
    // in the neighbouring field under the pointer.
    if (!child) return false;
    // One focus change asks for the focused control and for each panel
    // around it, so the control itself tells a return from a move.
    wxWindow* focus = FindFocus();
    if (focus && focus == focusAway) return false;
    focusAway = nullptr;
    lastFocus = focus;
    const wxRect shown(ScreenToClient(child->GetScreenPosition()), child->GetSize());
    return !GetClientRect().Intersects(shown);
}

FilterPanels_cls* FilterPanelPain_cls::GetSlotPanel(int32_t slot) const
{
    return slot >= 0 && slot < kSlotCount ? panels[static_cast<size_t>(slot)] : nullptr;
}

bool FilterPanelPain_cls::FlushDeferredEvents()
{
    bool any = false;
    for (FilterPanels_cls* panel : panels)
        if (panel && panel->FlushDeferredEvents()) any = true;
    return any;
}

void FilterPanelPain_cls::OnMouse(wxMouseEvent& event)
{
    event.Skip();
    if (event.GetId() != GetId()) return;
    if (event.RightDown()) {
        PopupFilterMenu(this, frame);
    } else if (event.LeftDown() && frame) {
        frame->ReleaseActiveParameter(wxString());
    }
}

void FilterPanelPain_cls::OnPageChanged(wxBookCtrlEvent& event)
{
    event.Skip();
    DF3SeqCtrl_cls* data = frame ? frame->GetDataController() : nullptr;
    const int page = event.GetSelection();
    if (data && page >= 0 && page < kSlotCount) data->SetActiveSlotIndex(page);
}

void FilterPanelPain_cls::OnUpperTabPress(wxMouseEvent& event)
{
    event.Skip();
    if (frame && upperNotebook->HitTest(event.GetPosition()) == kSimBoxPage) frame->OnSimBoxPressed();
}

void FilterPanelPain_cls::OnUpperPageChanged(wxBookCtrlEvent& event)
{
    event.Skip();
    if (frame && event.GetEventObject() == upperNotebook && event.GetSelection() == kSimBoxPage)
        frame->OnSimBoxPressed();
}

bool FilterPanelPainLink_cls::ReplayDeferredEvents() { return area && area->FlushDeferredEvents(); }

void FilterPanelPainLink_cls::RelayoutSlotPanel(int32_t slot)
{
    if (FilterPanels_cls* panel = area ? area->GetSlotPanel(slot) : nullptr) RelayoutPanel(panel);
}
