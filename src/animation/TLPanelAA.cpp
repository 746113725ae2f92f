/*
 * Lets the user drag the active range over a scale that runs from frame 0 to the scene length, and
 * paints that strip. Mouse events work on the live scene time, while the picture is drawn from the
 * snapshot. Both drawn ranges pass through the same placement fields, so each PlaceArea call has
 * to come right before the drawing that reads them.
 */
#include "animation/TLPanelAA.h"

#include <cstdlib>

#include <wx/dc.h>

#include "core/SceneTime.h"

wxBEGIN_EVENT_TABLE(TLPanelAA_cls, TLPanel_cls)
    EVT_MOUSE_EVENTS(TLPanelAA_cls::OnMouse)
wxEND_EVENT_TABLE()

TLPanelAA_cls::TLPanelAA_cls(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size,
                             SceneTime_cls& time)
    : TLPanel_cls(parent, id, position, size, time), sliderIcon(LoadIcon(wxS("ICONS/TimeSliderSmall.png"), 7, 9))
{
}

void TLPanelAA_cls::OnMouse(wxMouseEvent& event)
{
    if (AcceptsMouse(event)) {
        SetRange(0, sceneTime.GetSceneLength());
        BeginAreaEvent(event, sceneTime.activeMin.value, sceneTime.activeMax.value);
        HandleAreaMouse(event);
    }
    event.Skip();
}

void TLPanelAA_cls::Render(wxDC& dc)
{
    if (!BeginPicture(dc)) return;
    const int h = height;

    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(*wxWHITE_BRUSH);
    PlaceArea(snapshot.workMin, snapshot.workMax - snapshot.workMin, 0, snapshot.length);
    DrawRect(dc, areaStartX, 0, areaEndX - areaStartX, h);

    dc.SetBrush(wxBrush(wxColour(191, 216, 216)));
    PlaceArea(snapshot.activeMin, snapshot.activeMax - snapshot.activeMin, 0, snapshot.length);
    DrawRect(dc, areaStartX, 3, areaEndX - areaStartX, h - 6);
    DrawAreaHandles(dc);

    UseLineColour(dc, *wxRED_BRUSH);
    // PlaceArea maps the current frame along with the area, so currentX is already on the
    // full-scene scale.
    DrawOutline(dc, currentX, 0, 1, h);
    DrawSliderIcon(dc, sliderIcon, 3);

    DrawDragLabel(dc);
    dc.SetFont(*wxSMALL_FONT);
    dc.SetTextForeground(wxColour(128, 128, 128));
    int textX = width / 2 - 16;
    // At width 400 the text starts at 184, and a last mouse x from 121 to 247 moves it to 24.
    if (std::abs(lastMouseX - textX) < 64) textX = 24;
    DrawLabel(dc, wxString::Format(wxS("%d / %d"), currentFrame, snapshot.length), textX, 0);
}
