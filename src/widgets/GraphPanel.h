#pragma once
// Small plots beside the controls that shape them.
//
// GraphPanel_cls draws curves, each a function of t in 0..1 sampled at a
// fixed number of points, inside a frame, with optional dots per curve and
// an optional vertical cursor line. PanelColorBar_cls uses the first three
// curves as red, green and blue of a horizontal colour bar instead, with an
// optional caption.
//
// Data map to pixels per axis as pixel = trunc(t * (size - 2 * margin) +
// margin), t = (v - lower) / (upper - lower). The mapping keeps y pointing
// down; the curve and dot drawing turn it over (row = height - mapped - 1).
// A curve value above the range is drawn on the top margin row, so a
// clipped curve still shows where it leaves the plot; a value below it runs
// off the bottom and is clipped by the window.
//
// A curve needs at least two samples to be a line; with fewer nothing is
// drawn for it. The colour bar takes its sample count from the first curve.
//
// The cursor line is drawn in one fixed colour, kCursorColour (magenta):
// GTK 3 draws through cairo, which has no inverting raster operation, and
// magenta stands out from the black frame, the grey panel and the usual
// curve colours.
//
// The panels take no input themselves: mouse and char events go, with the
// panel's id, to the parent window's queue, and the parent decides.
//
// Owners set the public fields directly and then Refresh() the panel.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include <wx/colour.h>
#include <wx/panel.h>

class wxDC;

class GraphPanel_cls : public wxPanel {
public:
    using CurveFunction = std::function<double(double t, void* user)>;

    static const wxColour kCursorColour;

    GraphPanel_cls(wxWindow* parent, wxWindowID id, const wxPoint& position = wxDefaultPosition,
                   const wxSize& size = wxDefaultSize);

    // Appends a black curve evaluated at that many points.
    void AddCurve(CurveFunction function, uint32_t sampleCount);
    void SetLastCurveColour(const wxColour& colour);
    // One empty dot list per curve.
    void ResetDots();
    // Ignored for a curve index without a dot list.
    void AddDot(int32_t curve, double x, double y);
    // Maps (x0, y0) and (x1, y1) in data units into the pixel rectangle.
    void MapRect(double dataX0, double dataY0, double dataX1, double dataY1);

    // Draws the whole picture on any device of the panel's size; the paint
    // handler hands it a paint DC.
    virtual void DrawGraph(wxDC& dc);

    size_t GetCurveCount() const { return functions_.size(); }
    size_t GetDotListCount() const { return dots_.size(); }
    const std::vector<std::pair<double, double>>& GetDots(size_t curve) const { return dots_[curve]; }

    // Drawing area, taken from the device at every drawing.
    int32_t width = 0;
    int32_t height = 0;
    int32_t marginX = 2;
    int32_t marginY = 2;
    // Widen the frame to the right and downward.
    int32_t extraWidth = 0;
    int32_t extraHeight = 0;
    double lowerX = 0.0;
    double lowerY = 0.0;
    double upperX = 1.0;
    double upperY = 1.0;
    bool cursorOn = false;
    bool dotsOn = false;
    // Only the colour bar leaves its frame out; the curve panel always has one.
    bool frameOn = true;
    double cursorX = 0.0;
    // Handed to every curve function.
    void* userData = nullptr;
    // Result of the last MapRect.
    int32_t x0 = 0;
    int32_t y0 = 0;
    int32_t x1 = 0;
    int32_t y1 = 0;

protected:
    double Evaluate(size_t curve, double t) const { return functions_[curve](t, userData); }
    uint32_t SampleCount(size_t curve) const { return sampleCounts_[curve]; }
    // Frame around the mapped unit square, with the device's current pen.
    void BeginDraw(wxDC& dc);
    void DrawFrame(wxDC& dc);
    void DrawCursor(wxDC& dc);

private:
    void OnPaint(wxPaintEvent& event);
    void OnMouse(wxMouseEvent& event);
    void OnChar(wxKeyEvent& event);

    std::vector<CurveFunction> functions_;
    std::vector<uint32_t> sampleCounts_;
    std::vector<wxColour> colours_;
    std::vector<std::vector<std::pair<double, double>>> dots_;

    wxDECLARE_EVENT_TABLE();
};

class PanelColorBar_cls : public GraphPanel_cls {
public:
    PanelColorBar_cls(wxWindow* parent, wxWindowID id, const wxPoint& position = wxDefaultPosition,
                      const wxSize& size = wxDefaultSize);

    // Curves 0, 1, 2 at t give red, green, blue as 255 * value, truncated
    // and cut to the low 8 bits (values outside 0..1 wrap around, so 1.01
    // gives 1). No curves and no dots are drawn; fewer than three curves
    // leave only the frame.
    void DrawGraph(wxDC& dc) override;

    wxString caption;
};
