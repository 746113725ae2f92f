#pragma once
// The pixel scale of the time line, shared by its strips and by the key
// strips of the parameter rows, so that keys, ticks and areas line up.
//
// A range of frames low..high spans the strip's width less a margin at each
// end: frame low sits at x = margin, frame high at x = width - margin. Frames
// outside the range map outside that span (a column may start left of the
// strip or end right of it; callers skip what lies wholly outside).
//
// PlaceArea maps one run of frames (start, length) and, with it, the current
// frame and the pointer frame (the frame the slider icon shows while the
// marker is dragged). Fractions are single precision and their pixels are
// truncated toward zero, so every strip rounds a frame to the same pixel. An
// empty range (low = high) puts the area over the full span and both frames
// at its left end, and an area is never placed zero pixels wide, so a run of
// one frame on a crowded strip still shows.
//
// No window: the strips and the key strips hold the scale beside their
// panel, and tests check it headless.
#include <cstdint>

#include <wx/gdicmn.h>

class TLPanelBase_cls {
public:
    static constexpr int32_t kMargin = 14;

    void SetScaleSize(const wxSize& size)
    {
        width = size.x;
        height = size.y;
    }
    // Pixels between the two margins; the strip draws no scale when this is
    // not positive.
    int32_t ScaleSpan() const { return width - 2 * margin; }
    // fraction * (width - 2 margin) + margin, truncated toward zero; a pixel
    // more than a billion out is held there.
    int32_t FractionToX(float fraction) const;
    void PlaceArea(int32_t start, int32_t length, int32_t low, int32_t high);

    // Fields, in the order of the scale record.
    int32_t pointerFrame = 0;
    int32_t currentFrame = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t margin = kMargin;
    int32_t areaStartX = 0;
    int32_t areaEndX = 0;
    int32_t currentX = 0;
    int32_t pointerX = 0;
};
