#pragma once
// A bitmap button with several states: each click shows the next bitmap and
// tells the parent by a left-up mouse event with the panel's id, posted to
// the parent window itself; the owner reads `state` then (and may set it to
// show a state). Two-state panels serve as toggles (1 = on), one-state ones
// as plain picture buttons.
//
// A press is armed by the left button and cancelled by leaving the panel, so
// only a release inside counts. A double-click counts as a click of its own:
// GTK reports press, release, press, double-click, release, so a
// double-click on a toggle posts two clicks and ends where it started.
//
// The bitmaps are the owner's; the panel keeps pointers only.
#include <cstdint>
#include <vector>

#include <wx/bitmap.h>
#include <wx/panel.h>

#include "widgets/WidgetCommon.h"

class wxDC;

class BitmapPanel_cls : public wxPanel, public WidgetEX_cls {
public:
    BitmapPanel_cls(wxWindow* parent, wxWindowID id, const wxPoint& position = wxDefaultPosition,
                    const wxSize& size = wxDefaultSize);

    wxWindow* GetWindow() override { return this; }

    void AddBitmap(const wxBitmap* bitmap) { bitmaps_.push_back(bitmap); }
    void SetDisabledBitmap(const wxBitmap* bitmap) { disabledBitmap_ = bitmap; }
    void SetBitmapOffset(int32_t x, int32_t y)
    {
        offsetX_ = x;
        offsetY_ = y;
    }
    bool IsPressed() const { return pressed_; }
    size_t GetBitmapCount() const { return bitmaps_.size(); }

    // What a paint draws: nothing without bitmaps, the disabled bitmap when
    // disabled and one is set, else the bitmap of the state (none for a state
    // outside the list).
    void Render(wxDC& dc);

    int32_t state = 0;

private:
    void OnPaint(wxPaintEvent& event);
    void OnMouse(wxMouseEvent& event);
    void OnKeyDown(wxKeyEvent& event);

    int32_t offsetX_ = 1;
    int32_t offsetY_ = 2;
    bool pressed_ = false;
    std::vector<const wxBitmap*> bitmaps_;
    const wxBitmap* disabledBitmap_ = nullptr;

    wxDECLARE_EVENT_TABLE();
};
