#pragma once
// The control column of the main window, right of the views: a vertically
// scrolled window with two notebooks. The upper one carries the main
// window's input pages "Sim. Box", "Play" and "Down Size" (built by the main
// window with the notebook as parent); the lower one one filter panel per
// data slot, "Data0" to "Data3". Choosing a lower page makes its slot the
// active one, so the next data file opened goes there.
//
// The column scrolls by its virtual size (5 pixels a step, vertically only):
// RelayoutPanel fits that size to the rows after each change, and the
// window itself keeps the size its parent's sizer gives it.
//
// A right click on the column's free area pops up the Filter menu; a left
// click releases the parameter under the 3D manipulator. A press on the
// "Sim. Box" tab acts as one on its page.
// GUI thread only.
#include <array>
#include <cstdint>

#include <wx/scrolwin.h>
#include <wx/weakref.h>

#include "app/ShellLinks.h"

class FilterPanels_cls;
class FrameMain_cls;
class wxActivateEvent;
class wxBookCtrlEvent;
class wxNotebook;

class FilterPanelPain_cls : public wxScrolledWindow {
public:
    static constexpr int kSlotCount = 4;
    static constexpr int kUpperNotebookId = 9001;
    static constexpr int kLowerNotebookId = 9002;
    // The upper notebook's page that the main window builds first.
    static constexpr int kSimBoxPage = 0;

    FilterPanelPain_cls(wxWindow* parent, FrameMain_cls* frame);

    wxNotebook* GetUpperNotebook() const { return upperNotebook; }
    wxNotebook* GetLowerNotebook() const { return lowerNotebook; }
    // The filter panel of slot 0-3; null outside.
    FilterPanels_cls* GetSlotPanel(int32_t slot) const;

    // Each slot's panel, in slot order, queues the events it deferred; true
    // when any did.
    bool FlushDeferredEvents();

    void OnMouse(wxMouseEvent& event);
    void OnPageChanged(wxBookCtrlEvent& event);

protected:
    // The rows' width with room for the scroll bar whether it shows or not:
    // rows that grow past the height must not narrow the views.
    wxSize DoGetBestSize() const override;
    // Only a control wholly out of sight is scrolled into view when it gets
    // the focus (a Tab onto it); one the user sees, and so may have clicked,
    // stays where it is. The focus given back to the control that held it
    // when the window went inactive (a dialog closed, the window clicked
    // again) never scrolls: the user left the column where it is.
    bool ShouldScrollToChildOnFocus(wxWindow* child) override;

private:
    void OnTopLevelActivate(wxActivateEvent& event);
    void OnUpperTabPress(wxMouseEvent& event);
    void OnUpperPageChanged(wxBookCtrlEvent& event);

    FrameMain_cls* frame;
    wxNotebook* upperNotebook = nullptr;
    wxNotebook* lowerNotebook = nullptr;
    std::array<FilterPanels_cls*, kSlotCount> panels{};
    // The window inside the column that last got the focus, and the one that
    // held it when the top-level window went inactive, until another gets it.
    wxWeakRef<wxWindow> lastFocus;
    wxWeakRef<wxWindow> focusAway;

    wxDECLARE_EVENT_TABLE();
};

// The column as the main window's loop sees it. The column is a child
// window that the toolkit may end first; the link then does nothing.
class FilterPanelPainLink_cls : public FilterPanelAreaLink_cls {
public:
    explicit FilterPanelPainLink_cls(FilterPanelPain_cls* area) : area(area) {}
    bool ReplayDeferredEvents() override;
    void RelayoutSlotPanel(int32_t slot) override;

private:
    wxWeakRef<FilterPanelPain_cls> area;
};
