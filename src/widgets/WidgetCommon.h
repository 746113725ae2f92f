#pragma once
// How windows tell each other that something changed: by queued events.
//
// Nothing here processes an event on the spot. Every operation builds a fresh
// event, hands a copy to the receiver's pending-event queue and returns; the
// receiver reacts on a later pass of the event loop, in posting order. So a
// handler may post to a window that is half-way through its own handler, or
// to itself, without re-entering it.
//
// WidgetCommon_cls: posting command events by id (to a window, to its
//   top-level window) and asking a window to repaint. It holds nothing; the
//   operations are static so any code can use them, and the program's panels
//   derive from it only to have them at hand.
// WidgetEX_cls: the controls that carry it pass an event they received (as a
//   rule a key press) on to their parent or top-level window, re-identified
//   with the receiver's id, so that the receiver's handlers for its own id and
//   the main window's shortcuts see keys pressed while a control had focus.
// TabCtrl_cls: an explicit Tab chain, forward and backward, which the value
//   controls consult before the toolkit's own order. It holds its windows
//   weakly: a destroyed window is skipped, never touched.
//
// GUI thread only.
#include <cstdint>
#include <vector>

#include <wx/event.h>
#include <wx/string.h>
#include <wx/weakref.h>
#include <wx/window.h>
class wxKeyEvent;

class WidgetCommon_cls {
public:
    // A repaint of the window itself, handled later by the event loop. The
    // toolkit paints only inside its own draw cycle (a paint event made by
    // hand cannot draw on GTK 3), so the request goes through Refresh, which
    // queues a real paint of the window.
    static void SendPaintEvent(wxWindow* window);
    // Command event of the type and id, posted to the window's current
    // (possibly pushed) event handler.
    static void PostEvent(wxWindow* window, wxEventType type, int id);
    static void PostCommandEvent(wxWindow* window, int id);
    static void PostButtonEvent(wxWindow* window, int id);
    // The same to the window's top-level window; nothing when it has none.
    static void PostEventToTop(wxWindow* window, wxEventType type, int id);
};

// Menu-command event with the id to the top-level window of the window.
void PostCommandEventToTop(wxWindow* window, int id);

class WidgetEX_cls {
public:
    static constexpr int32_t kForwardToTop = 0;
    static constexpr int32_t kForwardToParent = 1;

    WidgetEX_cls() = default;
    virtual ~WidgetEX_cls() = default;

    // The window that carries the mix-in.
    virtual wxWindow* GetWindow() = 0;

    // 0 forwards to the top-level window, 1 to the parent; any other value
    // drops forwarded events.
    void SetForwardMode(int32_t mode) { forwardMode_ = mode; }
    int32_t GetForwardMode() const { return forwardMode_; }

    // Rewrites the event's id to the target's (the change stays on the event)
    // and posts a copy to the target window itself. Does not skip the event:
    // a handler that only forwards consumes it.
    void ForwardEvent(wxEvent& event);
    // A key press forwarded as above. Tab is also skipped on: GTK moves the
    // focus only for a Tab that the focused window left unhandled, so a
    // consumed Tab would trap the focus in the control.
    void ForwardKey(wxKeyEvent& event);

private:
    int32_t forwardMode_ = kForwardToParent;
};

class TabCtrl_cls {
public:
    // The lists do not own the windows; a window may stand in them twice. A
    // window destroyed while listed drops out of the lists by itself: the
    // chains of one form point into other forms, which may go first.
    void AddForward(wxWindow* window) { forward_.emplace_back(window); }
    void AddBackward(wxWindow* window) { backward_.emplace_back(window); }
    // Empties both lists, so that linking the chains again replaces the old
    // targets instead of adding to them.
    void ClearTabTargets()
    {
        forward_.clear();
        backward_.clear();
    }

    // Shift or Ctrl picks the backward list. Focuses the first window of the
    // list that is shown on screen (it and every ancestor up to its top-level
    // window shown; disabled windows count) and answers true; false when the
    // list is empty or nothing in it is shown.
    bool OnTabKey(const wxKeyEvent& event);

    // The windows of each list that still exist, in order.
    std::vector<wxWindow*> ForwardList() const { return LiveWindows(forward_); }
    std::vector<wxWindow*> BackwardList() const { return LiveWindows(backward_); }

private:
    using Targets = std::vector<wxWeakRef<wxWindow>>;
    static std::vector<wxWindow*> LiveWindows(const Targets& targets);

    Targets forward_;
    Targets backward_;
};

// Shown on screen in the sense of TabCtrl_cls: the window and its ancestors up
// to its top-level window are all shown.
bool IsShownUpToTop(const wxWindow* window);

// Splits off the first line of a text whose lines end with "\r\n" (clipboard
// text). False when the text is empty. Without "\r\n" the line takes the whole
// text; a lone "\n" is not a line end.
bool PopLineCRLF(wxString& text, wxString& line);

// A copy of the event into the window's own queue, past any handler pushed
// over it; handled on a later pass of the event loop. No-op without window.
void PostToWindow(wxWindow* window, const wxEvent& event);
// A copy of the event into the queue of the window's current event handler
// (the top of its pushed handlers).
void PostToHandler(wxWindow* window, const wxEvent& event);

// Sends a char event with key code 13 (Enter) and the id to the window's own
// queue: how a typed field tells its parent that it holds a new value.
void PostEnterChar(wxWindow* window, int id);
