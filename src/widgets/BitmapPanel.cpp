/*
 * Mouse events move a pressed flag and a state index, set the background and ask for a repaint;
 * painting only reads them. A finished click advances the state first and then posts an event to
 * the parent, so the parent finds the new state when it handles it.
 */
#include "widgets/BitmapPanel.h"

#include <wx/dcclient.h>

wxBEGIN_EVENT_TABLE(BitmapPanel_cls, wxPanel)
    EVT_PAINT(BitmapPanel_cls::OnPaint)
    EVT_MOUSE_EVENTS(BitmapPanel_cls::OnMouse)
wxEND_EVENT_TABLE()

BitmapPanel_cls::BitmapPanel_cls(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size)
    : wxPanel(parent, id, position, size, wxBORDER_NONE, wxS("panel"))
{
    Bind(wxEVT_KEY_DOWN, &BitmapPanel_cls::OnKeyDown, this, GetId());
}

void BitmapPanel_cls::OnKeyDown(wxKeyEvent& event)
{
    ForwardKey(event);
}

void BitmapPanel_cls::OnMouse(wxMouseEvent& event)
{
    if (event.Leaving()) {
        pressed_ = false;
        SetBackgroundColour(wxNullColour);
        Refresh();
    } else if (event.LeftDown()) {
        pressed_ = true;
        SetBackgroundColour(wxTheColourDatabase->Find(wxS("GREY")));
        Refresh();
    } else if ((event.LeftUp() && pressed_) || event.LeftDClick()) {
        // With two bitmaps the state runs 0, 1, 0; with one or none it wraps to 0 at once, and the
        // click is still posted.
        ++state;
        if (state >= static_cast<int32_t>(bitmaps_.size())) state = 0;
        pressed_ = false;
        SetBackgroundColour(wxNullColour);
        Refresh();
        // A fresh event, a left-up even after a double-click; it carries the id and the object but
        // no mouse position.
        wxMouseEvent click(wxEVT_LEFT_UP);
        click.SetId(GetId());
        click.SetEventObject(this);
        PostToWindow(GetParent(), click);
    }
    // Skipped so that the toolkit's own mouse handling for the panel still runs.
    event.Skip();
}

void BitmapPanel_cls::OnPaint(wxPaintEvent& event)
{
    event.Skip();
    wxPaintDC dc(this);
    Render(dc);
}

void BitmapPanel_cls::Render(wxDC& dc)
{
    if (bitmaps_.empty()) return;
    const wxBitmap* bitmap = nullptr;
    if (!IsEnabled() && disabledBitmap_) bitmap = disabledBitmap_;
    else if (state >= 0 && state < static_cast<int32_t>(bitmaps_.size())) bitmap = bitmaps_[state];
    if (bitmap && bitmap->IsOk()) dc.DrawBitmap(*bitmap, offsetX_, offsetY_, true);
}
