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
// The main window keeps the views (its view table) and the control column;
// the panel builds them. A right click on the panel's own free area pops up
// the Filter menu.
// GUI thread only.
#include <cstdint>

#include <wx/panel.h>

class FilterPanelPain_cls;
class FrameMain_cls;
class wxSplitterWindow;

class PreviewPanel_cls : public wxPanel {
public:
    static constexpr int32_t kLayoutCount = 5;
    static constexpr int kControlColumnWidth = 228;

    PreviewPanel_cls(wxWindow* parent, FrameMain_cls* frame);
    ~PreviewPanel_cls() override;

    void SetLayout(int32_t type);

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

    wxDECLARE_EVENT_TABLE();
};
