#pragma once
// The tick strip: tick marks and frame numbers over the visible part of the
// time line (12 pixels), and the red current-frame line.
//
// The spacing follows the active area's span s: labelled ticks every 1, 2, 5,
// 10, 20, 50, 100, 200 or 500 frames as s exceeds 20, 50, 100, 200, 500, 1000,
// 2000 and 5000; darker ticks at half that spacing (every 5th frame when
// labels are 5 apart); short ticks every tenth of it. The strip takes no
// mouse input.
#include <cstdint>

#include "animation/TLPanel.h"

// Frame spacings of the labelled, darker and short ticks, each at least 1.
struct TickSpacing {
    int32_t major = 1;
    int32_t middle = 1;
    int32_t minor = 1;
};

class TLPanelTics_cls : public TLPanel_cls {
public:
    TLPanelTics_cls(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size,
                    SceneTime_cls& sceneTime);

    static TickSpacing SpacingForSpan(int32_t span);
    void Render(wxDC& dc) override;
};
