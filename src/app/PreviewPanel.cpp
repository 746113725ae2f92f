#include "app/PreviewPanel.h"

#include <array>
#include <cmath>

#include <wx/sizer.h>
#include <wx/splitter.h>

#include "app/FilterPanelPain.h"
#include "app/FilterPanels.h"
#include "app/FrameMain.h"
#include "view/GLCanvasCtrl.h"

namespace {

// A splitter that forgets a window of its own when the window is destroyed:
// the views may go before the splitters that arrange them (the views' owner
// is replaced, the window closes), and a splitter that still held them would
// size freed windows.
//
// It keeps the first view's share of its length through every resize. wx's
// own sash gravity moves the sash by a whole pixel's part of each change,
// rounded down: a frame drag's one-pixel steps left the sash where it was,
// and a shrink by a drag and a grow in one step (a maximise) gave the views
// other sizes than the window had had at that size.
class ViewSplitter final : public wxSplitterWindow {
public:
    ViewSplitter(wxWindow* parent, long style)
        : wxSplitterWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, style, wxT("splitter"))
    {
        SetSashGravity(0.0);
        // Before the splitter's own handler, which lays the views out.
        Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
            PlaceSash();
            event.Skip();
        });
        // Only a drag by the user sends "changing"; the share is taken when
        // it ends. An inner splitter's events pass up through this one.
        Bind(wxEVT_SPLITTER_SASH_POS_CHANGING, [this](wxSplitterEvent& event) {
            if (event.GetEventObject() == this) dragged = true;
            event.Skip();
        });
        Bind(wxEVT_SPLITTER_SASH_POS_CHANGED, [this](wxSplitterEvent& event) {
            if (event.GetEventObject() == this) {
                if (dragged && Length() > 0) share = static_cast<double>(event.GetSashPosition()) / Length();
                dragged = false;
            }
            event.Skip();
        });
    }

    void RemoveChild(wxWindowBase* child) override
    {
        if (child == m_windowTwo) m_windowTwo = nullptr;
        if (child == m_windowOne) {
            m_windowOne = m_windowTwo;
            m_windowTwo = nullptr;
        }
        wxSplitterWindow::RemoveChild(child);
    }

    // A layout splits at the middle again. The views are laid out at once:
    // no size event may follow (the layout changed, the size did not), and
    // the views would stay where the split put them, a pixel off the share.
    void SplitEvenly()
    {
        share = 0.5;
        dragged = false;
        PlaceSash(true);
    }

private:
    int Length() const
    {
        const wxSize size = GetClientSize();
        return GetSplitMode() == wxSPLIT_VERTICAL ? size.x : size.y;
    }

    void PlaceSash(bool layOut = false)
    {
        // A view keeps its least length whatever the share, and a drag onto
        // the edge no longer takes a view away: wx unsplits at a least pane
        // of none.
        SetMinimumPaneSize(GetSplitMode() == wxSPLIT_VERTICAL ? PreviewPanel_cls::kLeastViewWidth
                                                               : PreviewPanel_cls::kLeastViewHeight);
        if (IsSplit() && Length() > 0) SetSashPosition(static_cast<int>(std::lround(share * Length())), layOut);
    }

    double share = 0.5;
    bool dragged = false;
};

} // namespace

// clang-format off
wxBEGIN_EVENT_TABLE(PreviewPanel_cls, wxPanel)
    EVT_MOUSE_EVENTS(PreviewPanel_cls::OnMouse)
wxEND_EVENT_TABLE()
// clang-format on

PreviewPanel_cls::PreviewPanel_cls(wxWindow* parent, FrameMain_cls* frameIn)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER, wxT("panel")),
      frame(frameIn)
{
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    outer = new ViewSplitter(this, wxSP_3D);
    upper = new ViewSplitter(outer, wxSP_3DSASH);
    lower = new ViewSplitter(outer, wxSP_3DSASH);
    auto* viewsColumn = new wxBoxSizer(wxVERTICAL);

    // Views 0 and 1 live in the upper splitter, 2 and 3 in the lower.
    if (frame) frame->CreateViews({upper, upper, lower, lower});
    wxWindow* views[4] = {};
    for (int i = 0; i < 4; ++i) views[i] = frame ? frame->GetCanvasPanel(i) : nullptr;
    if (views[0] && views[1] && views[2] && views[3]) {
        outer->SplitHorizontally(upper, lower);
        upper->SplitVertically(views[0], views[1]);
        lower->SplitVertically(views[2], views[3]);
    } else {
        outer->Initialize(upper);
    }
    for (wxSplitterWindow* splitter : {upper, lower, outer}) splitter->Unsplit();
    viewsColumn->Add(outer, 1, wxEXPAND);

    auto* controlColumn = new wxBoxSizer(wxVERTICAL);
    controlColumn->Add(kControlColumnWidth, 0);
    controlArea = new FilterPanelPain_cls(this, frame);
    controlColumn->Add(controlArea, 1, wxEXPAND);

    row->Add(viewsColumn, 1, wxEXPAND);
    row->Add(controlColumn, 0, wxEXPAND);
    SetSizer(row);
}

PreviewPanel_cls::~PreviewPanel_cls()
{
    // The views go with the splitters that hold them, inner ones first.
    delete upper;
    delete lower;
    delete outer;
}

void PreviewPanel_cls::SetLayout(int32_t type)
{
    wxWindow* views[4] = {};
    for (int i = 0; i < 4; ++i) views[i] = frame ? frame->GetCanvasPanel(i) : nullptr;
    if (!views[0] || !views[1] || !views[2] || !views[3]) return;
    switch (type) {
    case 0:
        outer->Unsplit();
        upper->Unsplit(views[1]);
        break;
    case 1:
        upper->Unsplit();
        outer->Unsplit(lower);
        upper->SplitHorizontally(views[0], views[1]);
        break;
    case 2:
        upper->Unsplit();
        outer->Unsplit();
        upper->SplitVertically(views[0], views[1]);
        break;
    case 3:
    case 4: {
        const bool rows = type == 3;
        for (wxSplitterWindow* splitter : {upper, lower, outer}) splitter->Unsplit();
        if (rows) {
            outer->SplitHorizontally(upper, lower);
            upper->SplitVertically(views[0], views[1]);
            lower->SplitVertically(views[2], views[3]);
        } else {
            outer->SplitVertically(upper, lower);
            upper->SplitHorizontally(views[0], views[1]);
            lower->SplitHorizontally(views[2], views[3]);
        }
        break;
    }
    default: return;
    }
    layout = type;
    for (wxSplitterWindow* splitter : {upper, lower, outer}) static_cast<ViewSplitter*>(splitter)->SplitEvenly();
}

wxSize PreviewPanel_cls::GetLeastSize() const
{
    const int across = layout == 2 || layout >= 3 ? 2 : 1;
    const int down = layout == 1 || layout >= 3 ? 2 : 1;
    const int sash = outer->GetSashSize();
    const wxSize views(across * kLeastViewWidth + (across - 1) * sash, down * kLeastViewHeight + (down - 1) * sash);
    const int column = std::max(kControlColumnWidth, controlArea->GetEffectiveMinSize().x);
    return wxSize(views.x + column, views.y);
}

// The panel's own area is only the gaps between the splitters and the
// column: nothing further is to happen to a press there.
void PreviewPanel_cls::OnMouse(wxMouseEvent& event)
{
    if (event.RightDown() && event.GetId() == GetId()) PopupFilterMenu(this, frame);
}
