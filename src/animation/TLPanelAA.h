#pragma once
// The active-area strip: the whole scene in one narrow band (12 pixels).
//
// White shows the work area (the frames that play), the inset blue-grey band
// the active area (the frames the other strips and the key strips show),
// with a handle at each of its edges; a red line and the small slider icon
// mark the current frame, and "frame / length" is written in grey, moved to
// the left while the mouse works near it. Dragging moves the active area's
// edges or the whole area, or the current frame, over 0..scene length.
#include <wx/bitmap.h>

#include "animation/TLPanel.h"

class TLPanelAA_cls : public TLPanel_cls {
public:
    TLPanelAA_cls(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size,
                  SceneTime_cls& sceneTime);

    void Render(wxDC& dc) override;

private:
    void OnMouse(wxMouseEvent& event);

    wxBitmap sliderIcon;

    wxDECLARE_EVENT_TABLE();
};
