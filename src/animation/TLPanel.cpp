/*
 * Turns mouse events into edits of a frame area or of the current frame, and holds the drawing
 * helpers the strips share. For a mouse event a strip sets its range, asks AcceptsMouse, which
 * also measures the scale, binds its area with BeginAreaEvent and then calls HandleAreaMouse.
 * Painting runs from OnPaint into the strip's Render, where BeginPicture clears, measures and
 * copies the published state before anything else is drawn. The drag state stays in the fields
 * from press to release, and the drag label and slider icon are drawn from it.
 */
#include "animation/TLPanel.h"

#include <algorithm>
#include <cmath>

#include <wx/dcbuffer.h>
#include <wx/filefn.h>
#include <wx/image.h>
#include <wx/log.h>
#include <wx/settings.h>

#include "core/ImageFile.h"
#include "core/SceneTime.h"
#include "core/SceneTimeLinks.h"
#include "core/UserPresenter.h"
#include "widgets/WidgetCommon.h"

namespace {

// Commands of the main window.
constexpr int kTimeLineFullRefresh = 6103;
constexpr int kRefreshDialogsCommand = 6108;

const wxColour kStripBackground(216, 216, 216);

// A published time back to its frame, the way the scene time converts: the
// 0.1 takes a time a rounding error below frame f to f.
int32_t FrameOfPublishedTime(double t, int32_t length)
{
    if (length <= 0) return 0;
    // With length 100, a time of 0.2899999 gives 28.99999 + 0.1 = 29.09999 and so frame 29; plain
    // truncation would give 28.
    const double frames = t * length + 0.1;
    // The negated form also sends a NaN time to frame 0, which a test for frames <= 0 would let
    // through to the conversion.
    if (!(frames > 0.0)) return 0;
    return static_cast<int32_t>(std::min(frames, static_cast<double>(length)));
}

wxColour ColourOf(const wxPen& pen)
{
    return pen.IsOk() && pen.GetStyle() != wxPENSTYLE_TRANSPARENT ? pen.GetColour() : wxColour();
}

wxColour ColourOf(const wxBrush& brush)
{
    return brush.IsOk() && brush.GetStyle() != wxBRUSHSTYLE_TRANSPARENT ? brush.GetColour() : wxColour();
}

} // namespace

wxBEGIN_EVENT_TABLE(TLPanel_cls, wxPanel)
    EVT_PAINT(TLPanel_cls::OnPaint)
    EVT_CHAR(TLPanel_cls::OnChar)
    EVT_MOUSE_CAPTURE_LOST(TLPanel_cls::OnCaptureLost)
wxEND_EVENT_TABLE()

TLPanel_cls::TLPanel_cls(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size,
                         SceneTime_cls& time)
    : wxPanel(parent, id, position, size, wxTAB_TRAVERSAL | wxBORDER_NONE, wxS("panel")), sceneTime(time)
{
    margin = kMargin;
    SetBackgroundColour(kStripBackground);
    // The system then leaves the background alone, as the buffered paint context in OnPaint
    // requires; BeginPicture clears it instead.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
}

TLPanel_cls::~TLPanel_cls()
{
    // A window must not be destroyed while it still holds the mouse capture.
    if (HasCapture()) ReleaseMouse();
}

void TLPanel_cls::Redraw(bool erase)
{
    // Refresh only marks the strip as dirty; Update has the marked part painted before it returns.
    Refresh(erase);
    Update();
}

void TLPanel_cls::SetRange(int32_t low, int32_t high)
{
    rangeLow = low;
    rangeHigh = high;
}

int32_t TLPanel_cls::FrameAtX(int32_t x, int32_t low, int32_t high) const
{
    if (low == high || ScaleSpan() <= 0) return 0;
    // The 0.5 rounds to the nearest frame. With margin 10, a span of 200 and the range 0..100, x =
    // 60 gives 25.5 and frame 25, while x = 61 gives 26.0 and frame 26.
    const double frame = static_cast<double>(x - margin) / ScaleSpan() * (high - low) + low + 0.5;
    // Clamping before truncating gives the same frame and keeps a pixel far
    // outside from overflowing the conversion.
    return static_cast<int32_t>(std::clamp(frame, 0.0, static_cast<double>(std::max(high, 0))));
}

void TLPanel_cls::TakeSceneSnapshot()
{
    const TimeLineGlobals& published = GetTimeLineGlobals();
    snapshot.length = published.sceneLength;
    snapshot.workMin = FrameOfPublishedTime(published.workMinTime, published.sceneLength);
    snapshot.workMax = FrameOfPublishedTime(published.workMaxTime, published.sceneLength);
    snapshot.activeMin = published.activeMin;
    snapshot.activeMax = published.activeMax;
    snapshot.step = sceneTime.GetStep();
    currentFrame = FrameOfPublishedTime(published.currentTime, published.sceneLength);
}

// ---- mouse

bool TLPanel_cls::AcceptsMouse(const wxMouseEvent& event)
{
    // The marker, the areas' edges and the rows' selection stay as they are
    // while a run steps the frames: its press is not taken at all.
    if (event.LeftDown() && sceneTime.RefuseUserMove()) return false;
    // Measured at each event, because the conversion from pixels to frames depends on it and the
    // size may have changed since the last picture.
    SetScaleSize(GetClientSize());
    if (ScaleSpan() > 0) return true;
    if (event.LeftUp()) EndDrag();
    return false;
}

void TLPanel_cls::BeginAreaEvent(const wxMouseEvent& event, int32_t& areaStart, int32_t& areaEnd)
{
    editedStart = &areaStart;
    editedEnd = &areaEnd;
    // These copies hold the area as it was before the event; HandleAreaMouse compares the fields
    // with them to see whether the event changed anything.
    eventAreaStart = areaStart;
    eventAreaEnd = areaEnd;
    frameUnderMouse = FrameAtX(event.GetX(), rangeLow, rangeHigh);
    // Takes a start and a length, not an end. HitTestArea needs the pixel edges of this placement.
    PlaceArea(eventAreaStart, eventAreaEnd - eventAreaStart, rangeLow, rangeHigh);
}

void TLPanel_cls::HitTestArea(int32_t x)
{
    // The pointer starts on the marker's own frame, so a press a few pixels beside the marker's
    // centre does not make it jump.
    pointerFrame = currentFrame;
    dragMode = kDragNone;
    // For an area from pixel 100 to 200, the left edge is taken at 94..99, the right edge at
    // 201..206 and the inside at 101..199. A marker at 97 takes 93..101 from them.
    if (areaStartX - 7 < x && x < areaStartX) dragMode = kDragLeftEdge;
    if (areaEndX < x && x < areaEndX + 7) dragMode = kDragRightEdge;
    if (areaStartX < x && x < areaEndX) dragMode = kDragArea;
    if (currentX - 5 < x && x < currentX + 5) dragMode = kDragMarker;
}

void TLPanel_cls::BeginDrag()
{
    if (dragMode == kDragNone) return;
    if (dragMode == kDragLeftEdge || dragMode == kDragRightEdge) {
        SetCursor(wxCursor(wxCURSOR_SIZEWE));
    } else if (dragMode == kDragArea) {
        SetCursor(wxCursor(wxCURSOR_HAND));
        dragStartFrame = frameUnderMouse;
        dragStartAreaStart = *editedStart;
        dragStartAreaEnd = *editedEnd;
    }
    if (!HasCapture()) CaptureMouse();
    // Kept beside HasCapture because after a lost capture the window no longer has the mouse,
    // while EndDrag still has to restore the cursor.
    captured = true;
}

void TLPanel_cls::ApplyDrag()
{
    const int32_t f = frameUnderMouse;
    switch (dragMode) {
    case kDragLeftEdge:
        *editedStart = f;
        break;
    case kDragRightEdge:
        *editedEnd = f;
        break;
    case kDragArea: {
        // The shift counts from the press and not from the last event, so an area that shrank at
        // the range's end regains its length on the way back. With range 0..100 and area 20..40, a
        // shift of 70 gives 90..100, and a later shift of 10 gives 30..50.
        const int32_t d = f - dragStartFrame;
        *editedStart = std::max(dragStartAreaStart + d, rangeLow);
        *editedEnd = std::min(rangeHigh, dragStartAreaEnd + d);
        break;
    }
    case kDragMarker:
        pointerFrame = f;
        sceneTime.SetCurrentFrame(f);
        break;
    default:
        break;
    }
}

void TLPanel_cls::EndDrag()
{
    if (HasCapture()) ReleaseMouse();
    if (captured) SetCursor(wxNullCursor);
    captured = false;
    // Must come before the mode is cleared. A release with no drag under way finds kDragNone and
    // sets no frame.
    if (dragMode == kDragMarker) sceneTime.SetCurrentFrame(pointerFrame);
    dragMode = kDragNone;
}

void TLPanel_cls::HandleAreaMouse(const wxMouseEvent& event)
{
    const int32_t x = event.GetX();
    if (event.LeftDown()) {
        HitTestArea(x);
        BeginDrag();
        if (dragMode == kDragMarker) sceneTime.SetCurrentFrame(pointerFrame);
    } else if (event.LeftUp()) {
        // The frame label follows the drag; a release that moves nothing
        // would otherwise leave it standing.
        const bool labelShown = captured;
        // Clears captured, hence the copy taken before it.
        EndDrag();
        if (labelShown) Redraw();
    } else if (event.Dragging()) {
        ApplyDrag();
    }

    if (*editedStart != eventAreaStart || *editedEnd != eventAreaEnd) {
        // The ends are put in order before the update, and the redraw comes last because it paints
        // from the published state.
        sceneTime.ClampAreas();
        sceneTime.Update(false);
        Redraw();
        PostCommandToMain(kRefreshDialogsCommand);
    }
    lastMouseX = x;
    lastFrameUnderMouse = frameUnderMouse;
    // Motion within one frame stops here. A press can also get through without moving the marker:
    // HitTestArea reloads pointerFrame, which differs if the current frame was changed elsewhere.
    if (pointerFrame != lastPointerFrame) {
        Redraw();
        PostCommandToMain(kTimeLineFullRefresh);
        PostCommandToMain(kRefreshDialogsCommand);
        lastPointerFrame = pointerFrame;
    }
}

void TLPanel_cls::OnCaptureLost(wxMouseCaptureLostEvent&)
{
    // The release will never come: the drag ends where the mouse last was.
    EndDrag();
    // With captured cleared, this picture no longer has the drag label.
    Redraw();
}

void TLPanel_cls::OnChar(wxKeyEvent& event) { PostToWindow(GetParent(), event); }

// ---- drawing

void TLPanel_cls::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    Render(dc);
}

bool TLPanel_cls::BeginPicture(wxDC& dc)
{
    dc.SetBackground(wxBrush(kStripBackground));
    dc.Clear();
    SetScaleSize(GetClientSize());
    TakeSceneSnapshot();
    return ScaleSpan() > 0;
}

void TLPanel_cls::DrawRect(wxDC& dc, int x, int y, int w, int h)
{
    // An empty bar (no progress yet) draws nothing on any device.
    if (w <= 0 || h <= 0) return;
    dc.DrawRectangle(x, y, w, h);
    // Logs the colours the device holds at this moment, so pen and brush must be set before the
    // call.
    if (drawLog) drawLog->rects.push_back({ColourOf(dc.GetPen()), ColourOf(dc.GetBrush()), x, y, w, h});
}

void TLPanel_cls::UseLineColour(wxDC& dc, const wxBrush& colour)
{
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(colour);
}

void TLPanel_cls::DrawOutline(wxDC& dc, int x, int y, int w, int h)
{
    // A box this thin has no interior, so one filled box is already its outline; the side runs
    // below would have no length at 2 pixels.
    if (w <= 2 || h <= 2) {
        DrawRect(dc, x, y, w, h);
        return;
    }
    DrawRect(dc, x, y, w, 1);
    DrawRect(dc, x, y + h - 1, w, 1);
    // The sides leave out the corners, which the top and bottom runs cover. A 10 by 6 outline is
    // two runs of 10 and two of 4, 28 pixels painted once each.
    DrawRect(dc, x, y + 1, 1, h - 2);
    DrawRect(dc, x + w - 1, y + 1, 1, h - 2);
}

void TLPanel_cls::DrawLabel(wxDC& dc, const wxString& text, int x, int y)
{
    dc.DrawText(text, x, y);
    if (drawLog) drawLog->texts.push_back({text, dc.GetTextForeground(), x, y});
}

void TLPanel_cls::DrawDragLabel(wxDC& dc)
{
    if (!captured || !(dragMode == kDragLeftEdge || dragMode == kDragRightEdge || dragMode == kDragMarker)) return;
    // Near the right end the label moves to the left of the mouse so that it stays inside the
    // strip. At width 500 the limit is 350: a mouse at 340 puts it at 355, one at 360 puts it at
    // 335.
    const int offset = lastMouseX > 0.7 * width ? -40 : 0;
    dc.SetFont(*wxSMALL_FONT);
    dc.SetTextForeground(*wxRED);
    DrawLabel(dc, wxString::Format(wxS("%d"), lastFrameUnderMouse), lastMouseX + 15 + offset, 0);
}

void TLPanel_cls::DrawSliderIcon(wxDC& dc, const wxBitmap& icon, int dx)
{
    if (!icon.IsOk()) return;
    const int x = dragMode == kDragMarker ? pointerX : currentX;
    dc.DrawBitmap(icon, x - dx, 2, true);
}

void TLPanel_cls::DrawAreaHandles(wxDC& dc)
{
    dc.SetBrush(wxBrush(wxTheColourDatabase->Find(wxS("AQUAMARINE"))));
    dc.SetPen(*wxBLACK_PEN);
    const int h = height;
    // Offsets from the area's edges. Both handles lie outside the area, the left one over -7..-1
    // and the right one over 0..6, close to where HitTestArea takes a press for an edge.
    const wxPoint left[4] = {{-1, 0}, {-1, h - 1}, {-7, h - 1}, {-7, 3}};
    const wxPoint right[4] = {{0, 0}, {0, h - 1}, {6, h - 1}, {6, 3}};
    dc.DrawPolygon(4, left, areaStartX, 0, wxODDEVEN_RULE);
    dc.DrawPolygon(4, right, areaEndX, 0, wxODDEVEN_RULE);
}

void TLPanel_cls::VisibleFrames(int32_t& first, int32_t& last) const
{
    // Keeps the divisions below from dividing by zero.
    const int32_t step = std::max(snapshot.step, 1);
    first = std::max(snapshot.activeMin - 5, 0);
    last = std::min(snapshot.activeMax + 5, snapshot.length);
    // Integer division rounds both ends down to a multiple of the step. Step 10, active area
    // 23..87 and length 200 give 18..92 and then 10..90.
    first = first / step * step;
    last = last / step * step;
}

wxBitmap TLPanel_cls::LoadIcon(const wxString& path, int w, int h)
{
    // Started from a folder without the run-time files, the strip draws no icon.
    if (!wxFileExists(path)) return wxBitmap();
    // Silences wxWidgets' log messages until the function returns, so an unreadable file just
    // means no icon.
    wxLogNull quiet;
    wxImage image;
    if (!LoadImageFile(image, path, wxBITMAP_TYPE_PNG)) return wxBitmap();
    if (image.GetWidth() != w || image.GetHeight() != h) image.Rescale(w, h, wxIMAGE_QUALITY_HIGH);
    return wxBitmap(image);
}
