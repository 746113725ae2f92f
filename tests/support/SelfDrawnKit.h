#pragma once
// Helpers for tests of the program's self-drawn controls: the mouse events
// the toolkit would hand them, and their picture rendered into an image of
// their client size (a control draws through one Render(wxDC&)).
#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/dcmemory.h>
#include <wx/event.h>
#include <wx/image.h>
#include <wx/window.h>

namespace vxtest {

inline wxMouseEvent MakeMouse(wxEventType type, wxWindow* source, int x, int y, bool leftHeld, bool shift = false)
{
    wxMouseEvent mouse(type);
    mouse.SetId(source->GetId());
    mouse.SetEventObject(source);
    mouse.m_x = x;
    mouse.m_y = y;
    mouse.SetLeftDown(leftHeld);
    mouse.SetShiftDown(shift);
    return mouse;
}

// Handled on the spot, as the toolkit delivers mouse input.
inline void SendMouse(wxWindow* window, wxEventType type, int x, int y, bool leftHeld, bool shift = false)
{
    wxMouseEvent mouse = MakeMouse(type, window, x, y, leftHeld, shift);
    window->HandleWindowEvent(mouse);
}

template <typename Control>
wxImage RenderToImage(Control* control)
{
    const wxSize size = control->GetClientSize();
    wxBitmap bitmap(size.x, size.y, 24);
    {
        wxMemoryDC dc(bitmap);
        control->Render(dc);
    }
    return bitmap.ConvertToImage();
}

inline wxColour ColourAt(const wxImage& image, int x, int y)
{
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

} // namespace vxtest
