/*
 * Walks the visible frames and draws a tick where the spacing calls for one. The spacing comes
 * from the active range's span alone, and the same range then serves as the scale that places the
 * ticks and the red line.
 */
#include "animation/TLPanelTics.h"

#include <algorithm>

#include <wx/dc.h>

TLPanelTics_cls::TLPanelTics_cls(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size,
                                 SceneTime_cls& time)
    : TLPanel_cls(parent, id, position, size, time)
{
}

TickSpacing TLPanelTics_cls::SpacingForSpan(int32_t span)
{
    // Must stay in descending order, because the first threshold exceeded wins: span 300 passes
    // 200 and gives 20, 10 and 2, while exactly 200 falls through to 10, 5 and 1.
    static constexpr struct {
        int32_t above;
        int32_t major;
    } kSteps[] = {{5000, 500}, {2000, 200}, {1000, 100}, {500, 50}, {200, 20}, {100, 10}, {50, 5}, {20, 2}};
    TickSpacing spacing;
    for (const auto& step : kSteps) {
        if (span > step.above) {
            spacing.major = step.major;
            break;
        }
    }
    // Half of 5 would truncate to 2 and miss odd labels such as 5 and 15. The lower bound of 1
    // matters because Render divides by these spacings.
    spacing.middle = spacing.major == 5 ? 5 : std::max(spacing.major / 2, 1);
    spacing.minor = std::max(spacing.major / 10, 1);
    return spacing;
}

void TLPanelTics_cls::Render(wxDC& dc)
{
    if (!BeginPicture(dc)) return;
    const int h = height;
    int32_t first = 0;
    int32_t last = 0;
    VisibleFrames(first, last);
    const TickSpacing spacing = SpacingForSpan(snapshot.activeMax - snapshot.activeMin);

    const wxColour grey(128, 128, 128);
    const wxBrush dark(wxColour(32, 32, 32));
    const wxBrush light(grey);
    dc.SetFont(*wxSMALL_FONT);
    dc.SetTextForeground(grey);
    for (int32_t f = first; f <= last; ++f) {
        // The short spacing divides the label spacing in every row of the table, so no label is
        // skipped here.
        if (f % spacing.minor != 0) continue;
        PlaceArea(f, snapshot.step, snapshot.activeMin, snapshot.activeMax);
        if (!IsColumnVisible()) continue;
        UseLineColour(dc, f % spacing.middle == 0 ? dark : light);
        if (f % spacing.major == 0) {
            DrawLabel(dc, wxString::Format(wxS("%d"), f), areaStartX + 2, 7);
            DrawOutline(dc, areaStartX, h - 6, 1, 6);
        } else {
            DrawOutline(dc, areaStartX, h - 3, 1, 3);
        }
    }

    UseLineColour(dc, *wxRED_BRUSH);
    PlaceArea(currentFrame, 0, snapshot.activeMin, snapshot.activeMax);
    DrawOutline(dc, areaStartX, 0, 1, h);
}
