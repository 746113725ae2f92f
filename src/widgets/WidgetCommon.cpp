/*
 * Carries events, focus and lines of text for the widgets. An event is posted by one of two
 * routes: PostToWindow queues it on the window itself, as ForwardEvent and PostEnterChar do, while
 * PostToHandler starts at the handlers pushed onto the window, as the menu and button posts do.
 * Either way a copy is queued and the call returns at once, so the receiver runs later, from the
 * event loop.
 */
#include "widgets/WidgetCommon.h"

#include <wx/nonownedwnd.h>
#include <wx/toplevel.h>
#include <wx/window.h>

void PostToWindow(wxWindow* window, const wxEvent& event)
{
    // wxWindow hides its wxEvtHandler queue so that callers do not bypass
    // pushed handlers by accident; here bypassing them is the point.
    if (window) static_cast<wxEvtHandler*>(window)->AddPendingEvent(event);
}

void PostToHandler(wxWindow* window, const wxEvent& event)
{
    if (window) window->GetEventHandler()->AddPendingEvent(event);
}

void WidgetCommon_cls::SendPaintEvent(wxWindow* window)
{
    if (window) window->Refresh(false);
}

void WidgetCommon_cls::PostEvent(wxWindow* window, wxEventType type, int id)
{
    if (!window) return;
    wxCommandEvent event(type, id);
    event.SetEventObject(window);
    PostToHandler(window, event);
}

void WidgetCommon_cls::PostCommandEvent(wxWindow* window, int id)
{
    PostEvent(window, wxEVT_COMMAND_MENU_SELECTED, id);
}

void WidgetCommon_cls::PostButtonEvent(wxWindow* window, int id)
{
    PostEvent(window, wxEVT_COMMAND_BUTTON_CLICKED, id);
}

void WidgetCommon_cls::PostEventToTop(wxWindow* window, wxEventType type, int id)
{
    if (!window) return;
    PostEvent(wxGetTopLevelParent(window), type, id);
}

void PostCommandEventToTop(wxWindow* window, int id)
{
    WidgetCommon_cls::PostEventToTop(window, wxEVT_COMMAND_MENU_SELECTED, id);
}

void WidgetEX_cls::ForwardEvent(wxEvent& event)
{
    wxWindow* self = GetWindow();
    if (!self) return;
    wxWindow* target = nullptr;
    if (forwardMode_ == kForwardToTop) target = wxGetTopLevelParent(self);
    else if (forwardMode_ == kForwardToParent) target = self->GetParent();
    if (!target) return;
    // Changes the caller's event too, and must come before the post, which copies the event as it
    // is then.
    event.SetId(target->GetId());
    PostToWindow(target, event);
}

void WidgetEX_cls::ForwardKey(wxKeyEvent& event)
{
    ForwardEvent(event);
    // Tab is forwarded and also goes on to the later handlers here.
    if (event.GetKeyCode() == WXK_TAB) event.Skip();
}

bool IsShownUpToTop(const wxWindow* window)
{
    for (const wxWindow* w = window; w; w = w->GetParent()) {
        if (!w->IsShown()) return false;
        // Stops at the first top-level window, so a dialog counts as shown even when the frame
        // that owns it is hidden.
        if (w->IsTopLevel()) return true;
    }
    return true;
}

bool TabCtrl_cls::OnTabKey(const wxKeyEvent& event)
{
    const bool backward = event.ShiftDown() || event.ControlDown();
    // The first target in list order that is alive and visible gets the focus; destroyed windows
    // read as null and are passed over. False tells the caller that Tab moved nothing.
    for (const wxWeakRef<wxWindow>& target : backward ? backward_ : forward_) {
        wxWindow* window = target.get();
        if (window && !window->IsBeingDeleted() && IsShownUpToTop(window)) {
            window->SetFocus();
            return true;
        }
    }
    return false;
}

std::vector<wxWindow*> TabCtrl_cls::LiveWindows(const Targets& targets)
{
    std::vector<wxWindow*> windows;
    for (const wxWeakRef<wxWindow>& target : targets)
        if (wxWindow* window = target.get()) windows.push_back(window);
    return windows;
}

bool PopLineCRLF(wxString& text, wxString& line)
{
    if (text.empty()) return false;
    // Only the pair ends a line, so a lone "\n" stays inside it. "a\r\nb" gives "a" and leaves
    // "b"; "a\r\n" gives "a", and the next call returns false.
    const size_t end = text.find(wxS("\r\n"));
    if (end == wxString::npos) {
        line = text;
        text.clear();
    } else {
        line = text.substr(0, end);
        text.erase(0, end + 2);
    }
    return true;
}

void PostEnterChar(wxWindow* window, int id)
{
    if (!window) return;
    wxKeyEvent event(wxEVT_CHAR);
    event.m_keyCode = WXK_RETURN;
    // Both codes are set so that GetKeyCode and GetUnicodeKey agree on Return.
    event.m_uniChar = WXK_RETURN;
    event.SetId(id);
    PostToWindow(window, event);
}
