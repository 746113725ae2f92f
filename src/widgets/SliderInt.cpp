/*
 * Handles a native slider's events in two layers: wxSliderEX passes keys on and reports position
 * writes to the paint guard, and SliderInt_cls adds the bounds, the drag state and the scroll
 * handlers. Track and scroll-changed events go through Clamp before they go on to the parent, so a
 * listener reads the clamped position. The float and double classes only convert between that
 * integer position and a value, using the stepsPerUnit_ that SetScaledRange stores.
 */
#include "widgets/SliderInt.h"

#include <algorithm>

#include <wx/toplevel.h>

#include "core/AnimationContext.h"
#include "core/PaintGuard.h"

wxSliderEX::wxSliderEX(wxWindow* parent, wxWindowID id, int value, int minimum, int maximum,
                       const wxPoint& position, const wxSize& size, long style, const wxValidator& validator,
                       const wxString& name)
    : wxSlider(parent, id, value, minimum, maximum, position, size, style, validator, name)
{
    Bind(wxEVT_KEY_DOWN, &wxSliderEX::OnKeyDown, this, GetId());
}

// Clamp and the float and double setters call this one, not wxSlider::SetValue, so their writes
// are noted too.
void wxSliderEX::SetValue(int value)
{
    NoteControlWrite("slider");
    wxSlider::SetValue(value);
}

void wxSliderEX::OnKeyDown(wxKeyEvent& event)
{
    ForwardKey(event);
    if (wxWindow* top = wxGetTopLevelParent(this)) {
        // Changes the event in place: whatever handles it after this sees the top-level window's
        // id, not the slider's.
        event.SetId(top->GetId());
        PostToWindow(top, event);
    }
}

SliderInt_cls::SliderInt_cls(wxWindow* parent, wxWindowID id, int value, int minimum, int maximum,
                             const wxPoint& position, const wxSize& size)
    : wxSliderEX(parent, id, value, minimum, maximum, position, size, 0, wxDefaultValidator, wxS("slider")),
      lower_(minimum), upper_(maximum)
{
    SetPageSize(1);
    // Bound after wxSliderEX's key handler, so this one runs first.
    Bind(wxEVT_SCROLL_CHANGED, &SliderInt_cls::OnScrollChanged, this, GetId());
    Bind(wxEVT_SCROLL_THUMBTRACK, &SliderInt_cls::OnThumbTrack, this, GetId());
    Bind(wxEVT_SCROLL_THUMBRELEASE, &SliderInt_cls::OnThumbRelease, this, GetId());
    Bind(wxEVT_KEY_DOWN, &SliderInt_cls::OnKeyDown, this, GetId());
    Bind(wxEVT_KILL_FOCUS, &SliderInt_cls::OnKillFocus, this, GetId());
}

SliderInt_cls::~SliderInt_cls()
{
    EndDrag();
}

void SliderInt_cls::SetRange(int lower, int upper)
{
    lower_ = lower;
    upper_ = upper;
}

// With lower 0, upper 250 and 100 steps the values run from 0 to 2.5, and a page is 10 positions,
// or 0.1.
void SliderInt_cls::SetScaledRange(int32_t lower, int32_t upper, int32_t steps)
{
    // A value is position / steps: no step count may make that a division by zero.
    stepsPerUnit_ = std::max(steps, 1);
    // GTK's slider resets the page to a tenth of the range whenever the range
    // changes, so the page is set after it.
    const int page = stepsPerUnit_ > 10 ? 10 : GetPageSize();
    lower_ = lower;
    upper_ = upper;
    wxSlider::SetRange(lower, upper);
    SetPageSize(page);
}

void SliderInt_cls::Clamp()
{
    if (lower_ == 0 && upper_ == 0) return;
    // std::clamp needs its low bound first, so reversed bounds are sorted: with 10 and -5,
    // position 12 becomes 10.
    wxSliderEX::SetValue(std::clamp(wxSlider::GetValue(), std::min(lower_, upper_), std::max(lower_, upper_)));
}

void SliderInt_cls::EndDrag()
{
    if (!dragging_) return;
    // Cleared before the block is closed, so a nested call finds nothing left to close.
    dragging_ = false;
    GetCommandHistory().EndBlock();
}

void SliderInt_cls::OnThumbTrack(wxScrollEvent& event)
{
    if (!dragging_) {
        // Opened before the event goes on, so the edit made for the first track event is already
        // inside the block.
        GetCommandHistory().BeginBlock();
        dragging_ = true;
    }
    Clamp();
    event.Skip();
    PostToWindow(GetParent(), event);
}

void SliderInt_cls::OnThumbRelease(wxScrollEvent&)
{
    EndDrag();
}

void SliderInt_cls::OnScrollChanged(wxScrollEvent& event)
{
    EndDrag();
    Clamp();
    event.Skip();
    PostToWindow(GetParent(), event);
}

void SliderInt_cls::OnKillFocus(wxFocusEvent& event)
{
    EndDrag();
    event.Skip();
}

void SliderInt_cls::OnKeyDown(wxKeyEvent& event)
{
    const bool isTab = event.GetKeyCode() == WXK_TAB;
    // Skipping is what lets wxSliderEX::OnKeyDown run next. Tab is skipped with any modifier, so
    // Shift+Tab works as well.
    if (event.GetModifiers() == wxMOD_NONE || isTab) event.Skip();
    if (!isTab) PostToHandler(GetParent(), event);
}

SliderFloat_cls::SliderFloat_cls(wxWindow* parent, wxWindowID id, int value, int minimum, int maximum,
                                 const wxPoint& position, const wxSize& size)
    : SliderInt_cls(parent, id, value, minimum, maximum, position, size)
{
}

float SliderFloat_cls::GetValue()
{
    return static_cast<float>(wxSlider::GetValue()) / static_cast<float>(stepsPerUnit_);
}

void SliderFloat_cls::SetValue(float value)
{
    // With 10 steps per unit, 1.29 becomes position 12 and reads back as 1.2. The product must fit
    // an int.
    wxSliderEX::SetValue(static_cast<int>(value * static_cast<float>(stepsPerUnit_)));
}

SliderDouble_cls::SliderDouble_cls(wxWindow* parent, wxWindowID id, int value, int minimum, int maximum,
                                   const wxPoint& position, const wxSize& size)
    : SliderInt_cls(parent, id, value, minimum, maximum, position, size)
{
}

double SliderDouble_cls::GetValue()
{
    return static_cast<double>(wxSlider::GetValue()) / static_cast<double>(stepsPerUnit_);
}

void SliderDouble_cls::SetValue(double value)
{
    // The bounds are not applied here; that is left to Clamp.
    wxSliderEX::SetValue(static_cast<int>(value * static_cast<double>(stepsPerUnit_)));
}
