#pragma once
// The main window's centre: the four views on the left, arranged by three
// splitter windows, and the control column (FilterPanelPain_cls) on the
// right.
//
// The outer splitter holds an upper and a lower inner splitter; the upper
// one holds views 0 and 1, the lower one views 2 and 3. A layout unsplits
// what it does not show (an unsplit splitter keeps its first window and hides
// the other) and splits the rest again at the default sash position:
//   0  view 0 alone
//   1  view 0 above view 1
//   2  view 0 left of view 1
//   3  four views: 0 1 on top, 2 3 below
//   4  four views: 0 above 1 on the left, 2 above 3 on the right
// Any other layout changes nothing. The panel starts with layout 0.
//
// Each splitter keeps its views' shares of its length as the window is
// resized (half each, or what the user dragged its sash to), so any shrink
// and grow, in one step or in the many small ones of a frame drag, gives
// back the views the window had at that size.
//
// The main window keeps the views (its view table) and the control column;
// the panel builds them. A right click on the panel's own free area pops up
// the Filter menu.
// GUI thread only.
#include <cstdint>

#include <wx/gdicmn.h>
#include <wx/panel.h>

class FilterPanelPain_cls;
class FrameMain_cls;
class wxSplitterWindow;

class PreviewPanel_cls : public wxPanel {
public:
    static constexpr int32_t kLayoutCount = 5;
    static constexpr int kControlColumnWidth = 228;
    // The least room a view is given: its tool row (which sheds controls
    // in a narrow view) and a strip of picture below it.
    static constexpr int kLeastViewWidth = 40;
    static constexpr int kLeastViewHeight = 90;

    PreviewPanel_cls(wxWindow* parent, FrameMain_cls* frame);
    ~PreviewPanel_cls() override;

    void SetLayout(int32_t type);
    // The least size at which the layout holds: each shown view at least
    // kLeastView, beside the control column at the width its rows need.
    wxSize GetLeastSize() const;

    wxSplitterWindow* GetOuterSplitter() const { return outer; }
    wxSplitterWindow* GetUpperSplitter() const { return upper; }
    wxSplitterWindow* GetLowerSplitter() const { return lower; }
    FilterPanelPain_cls* GetControlArea() const { return controlArea; }

    void OnMouse(wxMouseEvent& event);

private:
    FrameMain_cls* frame;
    wxSplitterWindow* outer = nullptr;
    wxSplitterWindow* upper = nullptr;
    wxSplitterWindow* lower = nullptr;
    FilterPanelPain_cls* controlArea = nullptr;
    int32_t layout = 0;

    wxDECLARE_EVENT_TABLE();
};
