#pragma once
// Mouse events as the toolkit would deliver them to a view, processed at
// once.
#include <wx/event.h>
#include <wx/window.h>

namespace viewtest {

constexpr int kLeft = 1;
constexpr int kMiddle = 2;
constexpr int kRight = 4;
constexpr int kShift = 1;
constexpr int kCtrl = 2;
constexpr int kAlt = 4;

// Buttons held and modifiers as bit sets; a wheel event turns by `wheel`
// (120 a notch).
inline void PostMouse(wxWindow* view, wxEventType type, int x, int y, int buttons, int modifiers, int wheel = 0)
{
    wxMouseEvent event(type);
    event.SetEventObject(view);
    event.SetId(view->GetId());
    event.m_x = x;
    event.m_y = y;
    event.SetLeftDown((buttons & kLeft) != 0);
    event.SetMiddleDown((buttons & kMiddle) != 0);
    event.SetRightDown((buttons & kRight) != 0);
    event.SetShiftDown((modifiers & kShift) != 0);
    event.SetControlDown((modifiers & kCtrl) != 0);
    event.SetAltDown((modifiers & kAlt) != 0);
    if (type == wxEVT_MOUSEWHEEL) {
        event.m_wheelRotation = wheel;
        event.m_wheelDelta = 120;
        event.m_wheelAxis = wxMOUSE_WHEEL_VERTICAL;
    }
    view->GetEventHandler()->ProcessEvent(event);
}

} // namespace viewtest
