#pragma once
// The program's sliders for ints, floats and doubles.
//
// Keys: every key press on a slider goes on to the parent, and one without
// modifier (and Tab) also to the top-level window, so the main window's
// shortcuts work while a slider has the focus; the native slider itself
// never acts on a key, except that Tab is also left to GTK, which moves the
// focus on. A key held with a modifier (Ctrl+Z...) reaches only the parent's
// event handler, with the slider's id.
//
// Undo: a thumb drag is one undo step. The first thumb-track event of a drag
// opens a block on the one undo history and the thumb release closes it, so
// whatever the owner pushes while handling the track events is undone at
// once. GTK may end a drag without a release (focus taken away, a grab
// broken), so the block is also closed by the scroll-changed event that ends
// every move, by a focus loss and by the slider's destruction; the drag flag
// guards it, so it is closed exactly once and the history never stays inside
// an open block.
//
// Range: the slider clamps its position into bounds of its own, which may be
// narrower than the native range (both 0: no clamping). Float and double
// sliders keep an integer position; a value is position / steps per unit,
// and a value is set as value * steps truncated toward zero.
//
// Track and scroll-changed events are skipped on to the parent as usual and a
// copy is also posted to the parent window itself.
#include <cstdint>

#include <wx/slider.h>

#include "widgets/WidgetCommon.h"

class wxSliderEX : public wxSlider, public WidgetEX_cls {
public:
    wxSliderEX(wxWindow* parent, wxWindowID id, int value, int minimum, int maximum,
               const wxPoint& position = wxDefaultPosition, const wxSize& size = wxDefaultSize,
               long style = wxSL_HORIZONTAL, const wxValidator& validator = wxDefaultValidator,
               const wxString& name = wxSliderNameStr);

    wxWindow* GetWindow() override { return this; }
    void SetValue(int value) override;

private:
    void OnKeyDown(wxKeyEvent& event);
};

class SliderInt_cls : public wxSliderEX, public TabCtrl_cls {
public:
    // The bounds start as minimum..maximum; page size 1.
    SliderInt_cls(wxWindow* parent, wxWindowID id, int value, int minimum, int maximum,
                  const wxPoint& position = wxDefaultPosition, const wxSize& size = wxDefaultSize);
    ~SliderInt_cls() override;

    // Stores the clamping bounds only; the native range stays.
    void SetRange(int lower, int upper) override;
    // Clamps the position into the bounds and writes it back (always, when a
    // bound is set).
    void Clamp();

    bool IsDragging() const { return dragging_; }
    int32_t GetLower() const { return lower_; }
    int32_t GetUpper() const { return upper_; }
    int32_t GetStepsPerUnit() const { return stepsPerUnit_; }

protected:
    // Bounds, native range and steps of the float and double sliders.
    void SetScaledRange(int32_t lower, int32_t upper, int32_t steps);

    int32_t lower_ = 0;
    int32_t upper_ = 0;
    int32_t stepsPerUnit_ = 1;

private:
    void OnThumbTrack(wxScrollEvent& event);
    void OnThumbRelease(wxScrollEvent& event);
    void OnScrollChanged(wxScrollEvent& event);
    void OnKillFocus(wxFocusEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void EndDrag();

    bool dragging_ = false;
};

class SliderFloat_cls : public SliderInt_cls {
public:
    SliderFloat_cls(wxWindow* parent, wxWindowID id, int value, int minimum, int maximum,
                    const wxPoint& position = wxDefaultPosition, const wxSize& size = wxDefaultSize);

    // Bounds and native range in positions; more than 10 steps per unit make
    // the page 10 positions. Steps below 1 count as 1.
    void SetRange(int32_t lower, int32_t upper, int32_t steps) { SetScaledRange(lower, upper, steps); }
    float GetValue();
    void SetValue(float value);
};

class SliderDouble_cls : public SliderInt_cls {
public:
    SliderDouble_cls(wxWindow* parent, wxWindowID id, int value, int minimum, int maximum,
                     const wxPoint& position = wxDefaultPosition, const wxSize& size = wxDefaultSize);

    void SetRange(int32_t lower, int32_t upper, int32_t steps) { SetScaledRange(lower, upper, steps); }
    double GetValue();
    void SetValue(double value);
};
