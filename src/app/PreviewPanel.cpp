#include "app/PreviewPanel.h"

#include <array>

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
class ViewSplitter final : public wxSplitterWindow {
public:
    ViewSplitter(wxWindow* parent, long style)
        : wxSplitterWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, style, wxT("splitter"))
    {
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
    for (wxSplitterWindow* splitter : {upper, lower, outer}) splitter->SetSashGravity(0.5);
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
    default: break;
    }
}

// The panel's own area is only the gaps between the splitters and the
// column: nothing further is to happen to a press there.
void PreviewPanel_cls::OnMouse(wxMouseEvent& event)
{
    if (event.RightDown() && event.GetId() == GetId()) PopupFilterMenu(this, frame);
}
