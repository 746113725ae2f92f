#pragma once
// A self-drawn slider with two thumbs for a pair of values (a low and a high
// end, though the thumbs may cross).
//
// It reports a drag the way a toolkit slider does: thumb-track events while
// a thumb moves, one scroll-changed event when the button is released. They
// are plain command events with the slider's id posted to the parent window
// itself; they carry no position, so the owner reads GetValue(0/1).
//
// Geometry (w the client width): the track runs from x = 5 to x = w - 5.
//   pixel of position p:  5 + (w - 10) (p - lower) / (upper - lower), 32-bit floats, truncated
//   position of pixel x:  (x - 5) / (w - 10) * steps, 64-bit, truncated, clamped into [lower, upper]
// The two agree when lower is 0 and upper equals the steps per unit, as the
// input panels set it up (values 0..1). Equal bounds put every position at
// the track's start, and a track narrower than 1 pixel maps every pixel to
// the lower bound, so no division by zero happens.
//
// A press strictly within 4 pixels of a thumb picks it (thumb 1, the white
// one, when both are that close) and captures the mouse until the release;
// a lost capture ends the drag like a release.
#include <cstdint>

#include <wx/panel.h>

#include "widgets/WidgetCommon.h"

class wxDC;

class DualSlider_cls : public wxPanel, public WidgetEX_cls, public TabCtrl_cls {
public:
    DualSlider_cls(wxWindow* parent, wxWindowID id, int32_t position0, int32_t position1, int32_t lower,
                   int32_t upper, const wxPoint& position = wxDefaultPosition, const wxSize& size = wxDefaultSize);
    ~DualSlider_cls() override;

    wxWindow* GetWindow() override { return this; }

    void SetRange(int32_t lower, int32_t upper, int32_t steps);
    // Positions = value * steps, truncated toward zero; repaints.
    void SetValues(double value0, double value1);
    double GetValue(int index) const;
    int32_t GetPosition(int index) const { return positions_[index & 1]; }
    int GetActiveThumb() const { return activeThumb_; }
    bool IsDragging() const { return dragging_; }

    // -1, or the thumb whose pixel lies strictly within 4 pixels of x.
    int HitTest(int x);
    int ValueToPixel(int32_t position) const;
    int32_t PixelToValue(int x) const;

    // What a paint draws, on any device context of the client size.
    void Render(wxDC& dc);

private:
    void OnPaint(wxPaintEvent& event);
    void OnMouse(wxMouseEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void TakeClientSize();
    void EndDrag();
    void PostScroll(wxEventType type);

    int32_t clientWidth_ = 0;
    int32_t clientHeight_ = 0;
    int activeThumb_ = -1;
    int32_t lastMouseX_ = 0;
    bool dragging_ = false;
    int32_t positions_[2] = {0, 0};
    int32_t lower_ = 0;
    int32_t upper_ = 0;
    // Set by the owner before the first paint; 1 until then.
    int32_t stepsPerUnit_ = 1;

    wxDECLARE_EVENT_TABLE();
};
