/*
 * Plots sampled functions as curves, or as the colour channels of a bar. A paint calls the virtual
 * DrawGraph, which first lets BeginDraw take the device's size, since all mapping depends on it.
 * MapRect leaves its result in the shared fields x0 to y1, so each result must be used or saved
 * before the next mapping. Functions, sample counts and colours are parallel lists that grow
 * together, while the dot lists follow the number of curves only when they are reset.
 */
#include "widgets/GraphPanel.h"

#include <cmath>

#include <wx/dc.h>
#include <wx/dcclient.h>
#include <wx/graphics.h>

#include "widgets/WidgetCommon.h"

namespace {

// A pixel this far outside any window is clipped like any other, and keeps
// far-off values (or the NaN of an empty range) from overflowing the int.
constexpr double kPixelLimit = 1.0e6;

int32_t TruncPixel(double pixel)
{
    // Written as a negated comparison so that NaN, which fails every comparison, ends here and not
    // in the cast, where it would be undefined.
    if (!(pixel > -kPixelLimit)) return static_cast<int32_t>(-kPixelLimit);
    if (pixel > kPixelLimit) return static_cast<int32_t>(kPixelLimit);
    return static_cast<int32_t>(pixel);
}

int32_t MapAxis(double value, int32_t size, int32_t margin, double lower, double upper)
{
    // With size 100, margin 2 and range 0..1, the values 0, 0.5 and 1 map to pixels 2, 50 and 98.
    // Equal bounds give an infinity or NaN, which TruncPixel turns into a finite pixel.
    const double t = (value - lower) / (upper - lower);
    return TruncPixel(t * (size - 2 * margin) + margin);
}

// 255 * value truncated toward zero, low 8 bits kept.
unsigned char Channel(double value)
{
    const double scaled = 255.0 * value;
    // Turns away NaN and values beyond the range of int64_t before the cast. Negative values wrap
    // too: -0.01 scales to -2.55, truncates to -2 and gives 254.
    if (!(std::fabs(scaled) < 9.0e18)) return 0;
    return static_cast<unsigned char>(static_cast<int64_t>(scaled) & 0xFF);
}

// Curves, frames and dots are pixel plots: GTK 3 draws through cairo, which
// would smear one-pixel lines and the corners of the small dot squares.
void DrawAliased(wxDC& dc)
{
    if (wxGraphicsContext* context = dc.GetGraphicsContext()) context->SetAntialiasMode(wxANTIALIAS_NONE);
}

} // namespace

const wxColour GraphPanel_cls::kCursorColour(255, 0, 255);

wxBEGIN_EVENT_TABLE(GraphPanel_cls, wxPanel)
    EVT_PAINT(GraphPanel_cls::OnPaint)
    EVT_MOUSE_EVENTS(GraphPanel_cls::OnMouse)
    EVT_CHAR(GraphPanel_cls::OnChar)
wxEND_EVENT_TABLE()

GraphPanel_cls::GraphPanel_cls(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size)
    : wxPanel(parent, id, position, size, wxBORDER_NONE | wxTAB_TRAVERSAL, wxS("panel"))
{
}

// Adds no dot list, so AddDot ignores the new curve until ResetDots has run.
void GraphPanel_cls::AddCurve(CurveFunction function, uint32_t sampleCount)
{
    functions_.push_back(std::move(function));
    sampleCounts_.push_back(sampleCount);
    colours_.push_back(*wxBLACK);
}

void GraphPanel_cls::SetLastCurveColour(const wxColour& colour)
{
    if (!colours_.empty()) colours_.back() = colour;
}

void GraphPanel_cls::ResetDots()
{
    // Resizing alone would keep the old dots of the lists that remain.
    dots_.clear();
    dots_.resize(functions_.size());
}

void GraphPanel_cls::AddDot(int32_t curve, double x, double y)
{
    if (curve < 0 || static_cast<size_t>(curve) >= dots_.size()) return;
    dots_[curve].emplace_back(x, y);
}

void GraphPanel_cls::MapRect(double dataX0, double dataY0, double dataX1, double dataY1)
{
    x0 = MapAxis(dataX0, width, marginX, lowerX, upperX);
    y0 = MapAxis(dataY0, height, marginY, lowerY, upperY);
    x1 = MapAxis(dataX1, width, marginX, lowerX, upperX);
    y1 = MapAxis(dataY1, height, marginY, lowerY, upperY);
}

// Every paint starts from the device's size and the unit square's pixels.
void GraphPanel_cls::BeginDraw(wxDC& dc)
{
    const wxSize size = dc.GetSize();
    width = size.x;
    height = size.y;
    DrawAliased(dc);
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    MapRect(0.0, 0.0, 1.0, 1.0);
}

void GraphPanel_cls::DrawFrame(wxDC& dc)
{
    dc.SetPen(*wxBLACK_PEN);
    // Lies one pixel outside the mapped rectangle and reads x0 to y1, so it must run before
    // anything else is mapped. In a panel 100 wide with margin 2, x0 = 2 and x1 = 98 give a frame
    // over columns 1 to 98.
    dc.DrawRectangle(x0 - 1, y0 - 1, x1 - x0 + extraWidth + 2, y1 - y0 + extraHeight + 2);
}

void GraphPanel_cls::DrawCursor(wxDC& dc)
{
    dc.SetPen(wxPen(kCursorColour, 1, wxPENSTYLE_SOLID));
    // Overwrites the shared rectangle with a vertical line of no width.
    MapRect(cursorX, 0.0, cursorX, 1.0);
    dc.DrawLine(x0, y0, x1, y1);
}

void GraphPanel_cls::DrawGraph(wxDC& dc)
{
    BeginDraw(dc);
    DrawFrame(dc);

    std::vector<wxPoint> points;
    for (size_t curve = 0; curve < functions_.size(); ++curve) {
        const uint32_t count = sampleCounts_[curve];
        if (count < 2) continue;
        dc.SetPen(wxPen(colours_[curve], 1, wxPENSTYLE_SOLID));
        points.resize(count);
        for (uint32_t j = 0; j < count; ++j) {
            // Dividing by count - 1 puts the last sample exactly at t = 1: five samples give 0,
            // 0.25, 0.5, 0.75 and 1. The skip of counts below 2 also prevents a division by zero.
            const double t = static_cast<double>(j) / (count - 1);
            const double value = Evaluate(curve, t);
            MapRect(t, value, t, value);
            // With height 100 and margin 2, value 0 maps to 2 and lands on row 97; value 1 maps to
            // 98 and lands on row 1, which is then lowered to the margin row 2.
            int32_t row = height - y0 - 1;
            if (row < marginY) row = marginY;
            points[j] = wxPoint(x0, row);
        }
        dc.DrawLines(static_cast<int>(count), points.data());
    }

    if (dotsOn) {
        for (size_t curve = 0; curve < dots_.size(); ++curve) {
            const wxColour colour = curve < colours_.size() ? colours_[curve] : *wxBLACK;
            dc.SetPen(wxPen(colour, 1, wxPENSTYLE_SOLID));
            for (const auto& [x, y] : dots_[curve]) {
                MapRect(x, y, x, y);
                // Two pixels left of and above the point, so the 5-pixel square is centred on it.
                // Unlike a curve, a dot above the range is not held at the top margin.
                dc.DrawRectangle(x0 - 2, height - y0 - 3, 5, 5);
            }
        }
    }

    if (cursorOn) DrawCursor(dc);
}

void GraphPanel_cls::OnPaint(wxPaintEvent& event)
{
    event.Skip();
    wxPaintDC dc(this);
    DrawGraph(dc);
}

void GraphPanel_cls::OnMouse(wxMouseEvent& event)
{
    event.SetId(GetId());
    PostToWindow(GetParent(), event);
}

void GraphPanel_cls::OnChar(wxKeyEvent& event)
{
    event.SetId(GetId());
    PostToWindow(GetParent(), event);
}

PanelColorBar_cls::PanelColorBar_cls(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size)
    : GraphPanel_cls(parent, id, position, size)
{
}

void PanelColorBar_cls::DrawGraph(wxDC& dc)
{
    BeginDraw(dc);
    if (frameOn) DrawFrame(dc);
    // Saved for the caption, because the strips and the cursor line overwrite x0.
    const int32_t left = x0;
    if (GetCurveCount() < 3) return;

    const uint32_t count = SampleCount(0);
    dc.SetPen(*wxTRANSPARENT_PEN);
    for (uint32_t i = 0; i < count; ++i) {
        // Divides by count, not count - 1, as each sample fills a strip: four samples are taken at
        // 0, 0.25, 0.5 and 0.75. A strip ends at the pixel where the next begins, so no gap opens
        // between them.
        const double t0 = static_cast<double>(i) / count;
        const double t1 = static_cast<double>(i + 1) / count;
        const wxColour colour(Channel(Evaluate(0, t0)), Channel(Evaluate(1, t0)), Channel(Evaluate(2, t0)));
        MapRect(t0, 0.0, t1, 1.0);
        dc.SetBrush(wxBrush(colour, wxBRUSHSTYLE_SOLID));
        dc.DrawRectangle(x0, y0, x1 - x0, y1 - y0);
    }

    if (cursorOn) DrawCursor(dc);

    if (!caption.empty()) {
        dc.SetFont(*wxNORMAL_FONT);
        // y0 and y1 still span the bar, since the strips and the cursor line are all mapped from 0
        // to 1 vertically.
        const int32_t y = (y0 + y1 - dc.GetCharHeight()) / 2;
        dc.SetTextForeground(wxColour(64, 64, 64));
        dc.DrawText(caption, left + 23, y);
        // The light text goes over the dark one, one pixel up and left, leaving the dark copy as a
        // shadow.
        dc.SetTextForeground(wxColour(216, 216, 216));
        dc.DrawText(caption, left + 22, y - 1);
    }
}
