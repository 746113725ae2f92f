/*
 * Draws two triangular thumbs on a track and turns mouse drags into integer positions, which
 * GetValue divides by the steps per unit. A press picks a thumb through HitTest, drag moves store
 * the position under the mouse, and the release or a lost capture ends in EndDrag. The pixel
 * conversions use a cached client size, so the handlers call TakeClientSize before converting.
 */
#include "widgets/DualSlider.h"

#include <algorithm>
#include <cstdlib>

#include <wx/dcbuffer.h>

#include "core/CFormat.h"
#include "core/PaintGuard.h"

wxBEGIN_EVENT_TABLE(DualSlider_cls, wxPanel)
    EVT_PAINT(DualSlider_cls::OnPaint)
    EVT_MOUSE_EVENTS(DualSlider_cls::OnMouse)
    EVT_MOUSE_CAPTURE_LOST(DualSlider_cls::OnCaptureLost)
wxEND_EVENT_TABLE()

DualSlider_cls::DualSlider_cls(wxWindow* parent, wxWindowID id, int32_t position0, int32_t position1,
                               int32_t lower, int32_t upper, const wxPoint& position, const wxSize& size)
    : wxPanel(parent, id, position, size, wxBORDER_NONE, wxS("panel")), lower_(lower), upper_(upper)
{
    positions_[0] = position0;
    positions_[1] = position1;
    SetBackgroundColour(wxTheColourDatabase->Find(wxS("WHEAT")));
    // wxAutoBufferedPaintDC in OnPaint requires this background style; Render therefore clears the
    // whole area itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    TakeClientSize();
    Bind(wxEVT_KEY_DOWN, &DualSlider_cls::OnKeyDown, this, GetId());
}

DualSlider_cls::~DualSlider_cls()
{
    // wxWidgets does not allow a window to be destroyed while it still holds the mouse capture.
    if (HasCapture()) ReleaseMouse();
}

void DualSlider_cls::SetRange(int32_t lower, int32_t upper, int32_t steps)
{
    lower_ = lower;
    upper_ = upper;
    // The steps are a divisor in GetValue and Render, so anything below 1 becomes 1. Stored
    // positions are not rescaled; call SetValues afterwards to keep the same values.
    stepsPerUnit_ = std::max(steps, 1);
}

void DualSlider_cls::SetValues(double value0, double value1)
{
    NoteControlWrite("range slider");
    positions_[0] = static_cast<int32_t>(value0 * stepsPerUnit_);
    positions_[1] = static_cast<int32_t>(value1 * stepsPerUnit_);
    Refresh();
}

double DualSlider_cls::GetValue(int index) const
{
    // The mask keeps the index inside the array: 2 reads thumb 0 again. With 100 steps, position
    // 25 gives 0.25.
    return static_cast<double>(positions_[index & 1]) / stepsPerUnit_;
}

int DualSlider_cls::ValueToPixel(int32_t position) const
{
    if (upper_ == lower_) return 5;
    const float span = static_cast<float>(upper_ - lower_);
    // With width 110 and bounds 0 to 100, position 25 lands on 5 + 100 * 25 / 100 = 30.
    return static_cast<int>(5.0f + static_cast<float>(clientWidth_ - 10) * static_cast<float>(position - lower_) / span);
}

int32_t DualSlider_cls::PixelToValue(int x) const
{
    // std::clamp needs its bounds in order, while lower_ may be the larger one.
    const int32_t low = std::min(lower_, upper_);
    const int32_t high = std::max(lower_, upper_);
    if (clientWidth_ - 10 <= 0) return lower_;
    // Width 110 and 100 steps turn pixel 30 back into 25 / 100 * 100 = 25.
    const double position = static_cast<double>(x - 5) / (clientWidth_ - 10) * stepsPerUnit_;
    // Clamping before truncating gives the same position and keeps a pixel
    // far outside from overflowing the conversion.
    return static_cast<int32_t>(std::clamp(position, static_cast<double>(low), static_cast<double>(high)));
}

int DualSlider_cls::HitTest(int x)
{
    TakeClientSize();
    int hit = -1;
    if (std::abs(x - ValueToPixel(positions_[0])) < 4) hit = 0;
    if (std::abs(x - ValueToPixel(positions_[1])) < 4) hit = 1;
    return hit;
}

void DualSlider_cls::TakeClientSize()
{
    const wxSize size = GetClientSize();
    clientWidth_ = size.x;
    clientHeight_ = size.y;
}

void DualSlider_cls::PostScroll(wxEventType type)
{
    wxCommandEvent scroll(type, GetId());
    scroll.SetEventObject(this);
    PostToWindow(GetParent(), scroll);
}

void DualSlider_cls::EndDrag()
{
    // After a lost capture there is nothing left to release, and ReleaseMouse must not be called
    // without the capture.
    if (HasCapture()) ReleaseMouse();
    dragging_ = false;
    activeThumb_ = -1;
    PostScroll(wxEVT_SCROLL_CHANGED);
}

void DualSlider_cls::OnMouse(wxMouseEvent& event)
{
    TakeClientSize();
    if (event.LeftDown()) {
        activeThumb_ = HitTest(event.GetX());
        if (activeThumb_ >= 0) {
            if (!HasCapture()) CaptureMouse();
            dragging_ = true;
        }
    } else if (event.Dragging()) {
        lastMouseX_ = event.GetX();
        if (activeThumb_ >= 0) {
            const int32_t position = PixelToValue(lastMouseX_);
            // Moves that truncate to the same position post nothing, so the parent hears only of
            // real changes.
            if (position != positions_[activeThumb_]) {
                positions_[activeThumb_] = position;
                if (event.LeftIsDown()) PostScroll(wxEVT_SCROLL_THUMBTRACK);
            }
        }
    } else if (event.LeftUp() && dragging_) {
        // A release after a press that missed both thumbs sends no event, because dragging_ was
        // never set.
        EndDrag();
    }
    event.Skip();
    Refresh(true);
}

void DualSlider_cls::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    // The release will never come; end the drag as it would have.
    if (dragging_) EndDrag();
    Refresh(true);
}

void DualSlider_cls::OnKeyDown(wxKeyEvent& event)
{
    ForwardKey(event);
}

void DualSlider_cls::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    TakeClientSize();
    Render(dc);
}

void DualSlider_cls::Render(wxDC& dc)
{
    const int w = clientWidth_;
    dc.SetBackground(wxBrush(wxTheColourDatabase->Find(wxS("WHEAT"))));
    dc.Clear();

    dc.SetPen(*wxGREY_PEN);
    dc.SetBrush(*wxGREY_BRUSH);
    dc.DrawRectangle(5, 7, w - 10, 3);
    dc.SetPen(*wxLIGHT_GREY_PEN);
    dc.DrawRectangle(6, 8, w - 11, 2);

    dc.SetPen(*wxGREY_PEN);
    dc.SetBrush(*wxWHITE_BRUSH);
    // Marks the values 0, 0.5 and 1; with 100 steps these are positions 0, 50 and 100. Subtracting
    // 1 centres the 3-pixel box.
    for (int i = 0; i < 3; ++i)
        dc.DrawRectangle(ValueToPixel(static_cast<int32_t>(i / 2.0 * stepsPerUnit_)) - 1, 7, 3, 3);

    const wxPoint triangle[3] = {wxPoint(0, 0), wxPoint(-5, 10), wxPoint(5, 10)};
    const wxBrush* fills[2] = {wxBLACK_BRUSH, wxWHITE_BRUSH};
    // Thumb 1 is drawn last and lies on top, matching HitTest, which prefers it when both are
    // close.
    for (int thumb = 0; thumb < 2; ++thumb) {
        dc.SetBrush(*fills[thumb]);
        dc.SetPen(activeThumb_ == thumb ? *wxRED_PEN : *wxBLACK_PEN);
        dc.DrawPolygon(3, triangle, ValueToPixel(positions_[thumb]), 8, wxODDEVEN_RULE);
    }

    if (activeThumb_ >= 0) {
        const double value = static_cast<double>(PixelToValue(lastMouseX_)) / stepsPerUnit_;
        const int pixel = ValueToPixel(positions_[activeThumb_]);
        dc.SetFont(*wxSMALL_FONT);
        dc.SetTextForeground(*wxRED);
        // The label goes on the side with more room: at width 110, a thumb at 80 puts it at 56,
        // one at 30 at 38.
        dc.DrawText(wxString(FormatC("%g", value)), pixel > w / 2 ? pixel - 24 : pixel + 8, 8);
    }
}
