#pragma once
// The base of the time line's three strips: a self-drawn panel on the pixel
// scale, with the mouse drag that edits an area of the scene time and its
// current frame.
//
// Drawing. Before each picture the strip copies what the scene time last
// published (GetTimeLineGlobals: length, both areas, current frame) and its
// step, so all strips and key strips draw the same state. A strip paints
// every pixel itself through a double-buffered paint context; its picture is
// one Render(wxDC&), which tests and benchmarks also run on a memory DC.
// GTK draws only in its own draw cycle, so "redraw now" is a repaint request
// carried out before Redraw returns. A strip no wider than its two margins
// draws only its background and ignores the mouse, so nothing divides by the
// width left between the margins.
//
// Dragging. Each mouse event first sets the range of frames the width shows
// and binds the edited area (two fields of the scene time); then:
//  - a left press picks what lies under it, later tests winning: the area's
//    left edge (1..6 px left of it), its right edge (1..6 px right of it),
//    its inside, then the current-frame marker (within 4 px); all bounds are
//    exclusive. An edge or the inside sets its cursor, and any hit captures
//    the mouse. A press on the marker sets the current frame to the marker's
//    own frame;
//  - motion moves the edge or the area (pushed against the range's end the
//    area shrinks: its ends are clamped apart) or the marker, whose frame
//    becomes the current frame at once;
//  - the release, or a lost capture, ends the drag where the mouse last was.
// A changed area goes through the scene time's clamp (which orders its ends)
// and update, and posts 6108; a marker that moved to another frame posts 6103
// and 6108, once per frame.
//
// Commands go to the main window through the presenter. Key presses are
// queued to the parent window. GUI thread only.
#include <cstdint>
#include <vector>

#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/panel.h>
#include <wx/string.h>

#include "animation/TLPanelBase.h"

class SceneTime_cls;
class wxDC;

// What a strip drew, kept only while a log is attached (tests, benchmarks).
// An invalid colour stands for a transparent pen or brush.
struct StripDrawLog {
    struct Rect {
        wxColour pen;
        wxColour brush;
        int x = 0;
        int y = 0;
        int w = 0;
        int h = 0;
    };
    struct Text {
        wxString text;
        wxColour colour;
        int x = 0;
        int y = 0;
    };
    std::vector<Rect> rects;
    std::vector<Text> texts;

    void Clear()
    {
        rects.clear();
        texts.clear();
    }
};

// The scene as the strips draw it, copied before each picture.
struct TimeLineSnapshot {
    int32_t length = 0;
    int32_t workMin = 0;
    int32_t workMax = 0;
    int32_t activeMin = 0;
    int32_t activeMax = 0;
    int32_t step = 1;
};

class TLPanel_cls : public wxPanel, public TLPanelBase_cls {
public:
    enum DragMode : int32_t { kDragNone = 0, kDragLeftEdge = 1, kDragRightEdge = 2, kDragArea = 3, kDragMarker = 4 };

    // The scene time must outlive the strip.
    TLPanel_cls(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size, SceneTime_cls& sceneTime);
    ~TLPanel_cls() override;

    // The strip's picture on a device context of its client size.
    virtual void Render(wxDC& dc) = 0;
    // Draws the strip before returning (nothing while it is not shown).
    void Redraw(bool erase = false);

    void SetRange(int32_t low, int32_t high);
    // The frame at pixel x of the range low..high, clamped to 0..high (not
    // to low: a strip's left margin reaches down to frame 0). 0 when low =
    // high or the strip is too narrow.
    int32_t FrameAtX(int32_t x, int32_t low, int32_t high) const;
    void TakeSceneSnapshot();
    const TimeLineSnapshot& GetSnapshot() const { return snapshot; }

    int32_t GetDragMode() const { return dragMode; }
    bool IsCaptured() const { return captured; }
    // Not owned; null stops logging.
    void SetDrawLog(StripDrawLog* log) { drawLog = log; }

protected:
    // Range must be set first. Binds the edited area to the two fields.
    void BeginAreaEvent(const wxMouseEvent& event, int32_t& areaStart, int32_t& areaEnd);
    void HandleAreaMouse(const wxMouseEvent& event);
    // False (the event is to be ignored) when the strip is too narrow; a
    // release still ends a drag, so the mouse is never left captured.
    bool AcceptsMouse(const wxMouseEvent& event);
    void DrawAreaHandles(wxDC& dc);

    // Background, scale size and snapshot; false when the strip is too
    // narrow for anything but its background.
    bool BeginPicture(wxDC& dc);
    // A rectangle with the device's pen and brush.
    void DrawRect(wxDC& dc, int x, int y, int w, int h);
    // Lines, ticks and bars are rectangle outlines one pixel wide in one
    // colour. They are drawn as filled runs of pixels: the device's fast path
    // for pixel-aligned boxes, with no corner blended into its neighbours.
    // UseLineColour sets the colour (and a transparent pen) for the runs.
    void UseLineColour(wxDC& dc, const wxBrush& colour);
    void DrawOutline(wxDC& dc, int x, int y, int w, int h);
    void DrawLabel(wxDC& dc, const wxString& text, int x, int y);
    // The last frame under the mouse beside it while an edge or the marker is dragged.
    void DrawDragLabel(wxDC& dc);
    // The icon at the marker (the pointer while it is dragged), dx left of it.
    void DrawSliderIcon(wxDC& dc, const wxBitmap& icon, int dx);
    // The frames whose columns can be seen: the active area and 5 frames on
    // each side, within the scene, on multiples of the step.
    void VisibleFrames(int32_t& first, int32_t& last) const;
    // The last placed area touches the strip.
    bool IsColumnVisible() const { return areaEndX >= 0 && areaStartX <= width; }

    static wxBitmap LoadIcon(const wxString& path, int w, int h);

    SceneTime_cls& sceneTime;
    // Fields after the bases, in the order of the strip record.
    int32_t lastPointerFrame = 0;
    TimeLineSnapshot snapshot;
    int32_t* editedStart = nullptr;
    int32_t* editedEnd = nullptr;
    int32_t rangeLow = 0;
    int32_t rangeHigh = 0;
    int32_t eventAreaStart = 0;
    int32_t eventAreaEnd = 0;
    int32_t dragStartFrame = 0;
    int32_t dragStartAreaStart = 0;
    int32_t dragStartAreaEnd = 0;
    bool captured = false;
    int32_t frameUnderMouse = 0;
    int32_t dragMode = kDragNone;
    int32_t lastMouseX = 0;
    int32_t lastFrameUnderMouse = 0;

private:
    void HitTestArea(int32_t x);
    void BeginDrag();
    void ApplyDrag();
    void EndDrag();
    void OnPaint(wxPaintEvent& event);
    void OnChar(wxKeyEvent& event);
    void OnCaptureLost(wxMouseCaptureLostEvent& event);

    StripDrawLog* drawLog = nullptr;

    wxDECLARE_EVENT_TABLE();
};
