/*
 * Checks pixel by pixel what the curve panel and the colour bar derived from it draw, and how they
 * pass input on. The drawing tests add curves as functions of a position from 0 to 1, render
 * through Draw into a memory bitmap and read the picture back with At, RowsOf and CountOf.
 * Expected rows and columns come from the margin mapping below, so a change of margin or rounding
 * in the widgets moves them. The last two tests use the live window instead: one waits for a
 * paint, the other sends mouse and key events and reads the fixture's log.
 */
#include <optional>

#include <wx/dcmemory.h>
#include <wx/image.h>

#include "WidgetFixture.h"
#include "widgets/GraphPanel.h"

namespace {

using vxtest::Flush;
using Graph = vxtest::WidgetTest;

// With the default margins of 2, a W x H picture maps the unit square to
// columns 2..W-2 and rows 2..H-2; the frame runs one pixel outside it, on
// column 1 and W-2 and on row 1 and H-2.
constexpr int kWidth = 64;
// The plot area is 60 x 36 pixels, which puts the position 0.5 on the whole column 32 and the
// value 0.5 on row 19.
constexpr int kHeight = 40;

// Renders without showing the window: DrawGraph accepts a device, so a memory bitmap stands in for
// the screen. The white background is what the tests take as "nothing drawn here".
wxImage Draw(GraphPanel_cls& graph, int width = kWidth, int height = kHeight)
{
    wxBitmap bitmap(width, height, 24);
    {
        // The device lives in its own block because the bitmap must be released from it before it
        // is converted to an image.
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        graph.DrawGraph(dc);
    }
    return bitmap.ConvertToImage();
}

// Gives an opaque colour, so it compares equal to the stock wxWidgets colours. The point must lie
// inside the image.
wxColour At(const wxImage& image, int x, int y)
{
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

// Rows of column x that hold the colour.
std::vector<int> RowsOf(const wxImage& image, int x, const wxColour& colour)
{
    std::vector<int> rows;
    for (int y = 0; y < image.GetHeight(); ++y)
        if (At(image, x, y) == colour) rows.push_back(y);
    return rows;
}

// Scans the whole picture, which lets a test prove that a colour appears nowhere, or nowhere
// besides the pixels it expects.
int CountOf(const wxImage& image, const wxColour& colour)
{
    int count = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            if (At(image, x, y) == colour) ++count;
    return count;
}

// The value is captured by copy, so the curve stays valid after this call returns. Position and
// user pointer are ignored.
GraphPanel_cls::CurveFunction Constant(double value)
{
    return [value](double, void*) { return value; };
}

// Probes the middle of each edge and leaves the corners out. For a 64 x 20 picture these are (1,
// 10), (62, 10), (32, 1) and (32, 18).
void ExpectFrame(const wxImage& image, bool present)
{
    const int w = image.GetWidth();
    const int h = image.GetHeight();
    const wxColour expected = present ? *wxBLACK : *wxWHITE;
    EXPECT_EQ(At(image, 1, h / 2), expected) << "left edge";
    EXPECT_EQ(At(image, w - 2, h / 2), expected) << "right edge";
    EXPECT_EQ(At(image, w / 2, 1), expected) << "top edge";
    EXPECT_EQ(At(image, w / 2, h - 2), expected) << "bottom edge";
}

// Each case draws one constant curve and looks at the middle column. For 0.5 the formula gives 40
// - 20 - 1 = 19; for 1.0 it gives 40 - 38 - 1 = 1, which is above the margin and is held at 2; for
// -1.0 it gives 40 + 34 - 1 = 73, below the 40 rows of the picture.
TEST_F(Graph, CurvesAreSampledFlippedAndHeldBelowTheTopMargin)
{
    VX_REQUIRE_GUI();
    struct Case {
        const char* what;
        double value;
        uint32_t samples;
        std::optional<int> row; // where the curve crosses the middle column
    };
    // value v maps to row 40 - trunc(v * 36 + 2) - 1.
    const Case cases[] = {
        {"inside the range", 0.5, 5, 19},
        {"two samples are enough for a line", 0.5, 2, 19},
        {"bottom of the range", 0.0, 9, 37},
        {"above the range: top margin row", 5.0, 5, 2},
        {"top of the range lands above the margin, so on it", 1.0, 5, 2},
        {"below the range: clipped by the window", -1.0, 5, std::nullopt},
        {"no samples", 0.5, 0, std::nullopt},
        {"one sample is no line", 0.5, 1, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GraphPanel_cls graph(panel, 60);
        graph.frameOn = false; // the curve panel frames its plot regardless
        graph.AddCurve(Constant(c.value), c.samples);
        graph.SetLastCurveColour(*wxRED);
        const wxImage image = Draw(graph);
        // DrawGraph stores the size of the device it was given, and the mapping rests on that
        // size.
        EXPECT_EQ(graph.width, kWidth);
        EXPECT_EQ(graph.height, kHeight);
        ExpectFrame(image, true);
        // Comparing the whole list also proves that the line is one pixel thick in this column.
        const std::vector<int> rows = RowsOf(image, kWidth / 2, *wxRED);
        if (c.row) EXPECT_EQ(rows, std::vector<int>{*c.row});
        else EXPECT_EQ(CountOf(image, *wxRED), 0);
    }
}

// Three samples fall at 0, 0.5 and 1, so the counter reached through the user pointer must end at
// 3. SetLastCurveColour comes after the second AddCurve and must leave the first curve black.
TEST_F(Graph, CurvesRunOverTheRangeInTheirOwnColours)
{
    VX_REQUIRE_GUI();
    GraphPanel_cls graph(panel, 60);
    int calls = 0;
    graph.userData = &calls;
    graph.AddCurve(
        [](double t, void* user) {
            ++*static_cast<int*>(user);
            return t;
        },
        3);
    graph.AddCurve(Constant(0.25), 2);
    graph.SetLastCurveColour(*wxBLUE);
    const wxImage image = Draw(graph);
    EXPECT_EQ(calls, 3) << "one call per sample, with the user pointer";
    // The rising curve is black and passes its middle sample at (32, 19);
    // the column holds the frame's top and bottom besides.
    EXPECT_EQ(RowsOf(image, 32, *wxBLACK), (std::vector<int>{1, 19, 38}));
    EXPECT_EQ(At(image, 2, 37), *wxBLACK) << "first sample at the bottom left";
    // Column 20 is away from the place where the curves cross. The value 0.25 maps to 40 -
    // trunc(0.25 * 36 + 2) - 1 = 28.
    EXPECT_EQ(RowsOf(image, 20, *wxBLUE), std::vector<int>{28}) << "only the curve added last is blue";
}

// The curve has no samples, so red pixels can come from the dots alone. Dots are kept in one list
// per curve, and ResetDots has to run after AddCurve here to have list 0 ready. An index without a
// list, 1 or -1, is ignored.
TEST_F(Graph, DotsAreOutlinedInTheirCurvesColourAndOnlyWhenAsked)
{
    VX_REQUIRE_GUI();
    GraphPanel_cls graph(panel, 60);
    graph.AddCurve(Constant(0.5), 0);
    graph.SetLastCurveColour(*wxRED);
    graph.ResetDots();
    ASSERT_EQ(graph.GetDotListCount(), 1u);
    graph.AddDot(0, 0.5, 0.5); // maps to (32, 20): the square spans 30..34, rows 17..21
    graph.AddDot(1, 0.1, 0.1); // no such list
    graph.AddDot(-1, 0.1, 0.1);
    EXPECT_EQ(graph.GetDots(0).size(), 1u);

    EXPECT_EQ(CountOf(Draw(graph), *wxRED), 0) << "dots flag off";
    graph.dotsOn = true;
    const wxImage image = Draw(graph);
    // The outline of a 5 x 5 square has 25 - 9 = 16 pixels, so the count rules out a filled square
    // and any second dot.
    EXPECT_EQ(CountOf(image, *wxRED), 16) << "one 5 x 5 outline";
    EXPECT_EQ(At(image, 30, 17), *wxRED);
    EXPECT_EQ(At(image, 34, 21), *wxRED);
    EXPECT_EQ(At(image, 32, 19), *wxWHITE) << "not filled";

    graph.ResetDots();
    // A second reset empties the list that held the dot.
    EXPECT_TRUE(graph.GetDots(0).empty());
}

// Runs the same checks on both panel types through the base class pointer. A position alone draws
// nothing; the flag has to be set too.
TEST_F(Graph, CursorLineIsDrawnInTheFixedCursorColour)
{
    VX_REQUIRE_GUI();
    GraphPanel_cls curves(panel, 60);
    PanelColorBar_cls bar(panel, 61);
    for (GraphPanel_cls* graph : {&curves, static_cast<GraphPanel_cls*>(&bar)}) {
        for (int i = 0; i < 3; ++i) graph->AddCurve(Constant(0.0), 4);
        graph->cursorX = 0.5; // column trunc(0.5 * 60 + 2) = 32
        EXPECT_EQ(CountOf(Draw(*graph), GraphPanel_cls::kCursorColour), 0);
        graph->cursorOn = true;
        const wxImage image = Draw(*graph);
        const std::vector<int> rows = RowsOf(image, 32, GraphPanel_cls::kCursorColour);
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(rows.front(), 2);
        // The lower end is checked as a bound, while the upper end must be exactly the margin row
        // 2.
        EXPECT_GE(rows.back(), 36);
        EXPECT_EQ(CountOf(image, GraphPanel_cls::kCursorColour), static_cast<int>(rows.size())) << "one column";
    }
}

// ---- colour bar: 64 x 20, the bar spans columns 2..61 and rows 2..17.

TEST_F(Graph, ColourBarFillsSegmentsFromTheFirstThreeCurves)
{
    VX_REQUIRE_GUI();
    struct Case {
        const char* what;
        int curves;
        bool frame;
        uint32_t samples;
        std::optional<wxColour> middle; // colour at (31, 10)
    };
    // Channel values are cut to a whole number and then wrap at 256 instead of being clamped: 255
    // * 0.5 = 127.5 becomes 127.
    const Case cases[] = {
        // red 255 * 1.01 = 257 wraps to 1; blue 255 * -0.1 = -25 wraps to 231.
        {"three curves", 3, true, 4, wxColour(1, 127, 231)},
        {"no frame when the flag is off", 3, false, 4, wxColour(1, 127, 231)},
        {"two curves: frame only", 2, true, 4, std::nullopt},
        {"no samples: frame only", 3, true, 0, std::nullopt},
        {"one sample fills the bar", 3, true, 1, wxColour(1, 127, 231)},
    };
    const GraphPanel_cls::CurveFunction channels[] = {Constant(1.01), Constant(0.5), Constant(-0.1)};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PanelColorBar_cls bar(panel, 61);
        bar.frameOn = c.frame;
        // The first curve's sample count varies and the others stay at 7, which shows that the
        // first one decides whether the bar is filled.
        for (int i = 0; i < c.curves; ++i) bar.AddCurve(channels[i], i == 0 ? c.samples : 7);
        const wxImage image = Draw(bar, kWidth, 20);
        ExpectFrame(image, c.frame);
        EXPECT_EQ(At(image, 31, 10), c.middle.value_or(*wxWHITE));
    }
}

// A segment is one flat colour, not a gradient. The bar's 60 columns split into four of 15, and
// the sample positions are 0, 0.25, 0.5 and 0.75, never 1.
TEST_F(Graph, ColourBarSegmentsTakeTheColourAtTheirLeftEdge)
{
    VX_REQUIRE_GUI();
    PanelColorBar_cls bar(panel, 61);
    bar.AddCurve([](double t, void*) { return t; }, 4);
    bar.AddCurve(Constant(0.0), 4);
    bar.AddCurve(Constant(0.0), 4);
    const wxImage image = Draw(bar, kWidth, 20);
    // Four segments of 15 columns from column 2; red 255 * 0, .25, .5, .75.
    const int reds[] = {0, 63, 127, 191};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // Columns 2 + 15i and 16 + 15i are the first and last of segment i, for example 17 and 31
        // for i = 1, so a shifted border shows up.
        EXPECT_EQ(At(image, 2 + 15 * i, 10), wxColour(reds[i], 0, 0));
        EXPECT_EQ(At(image, 16 + 15 * i, 3), wxColour(reds[i], 0, 0));
    }
    EXPECT_EQ(At(image, 10, 1), *wxBLACK) << "frame above the bar";
}

// Draws the same bar without and with a caption and compares the two, so the test needs no
// knowledge of the font's glyphs. Black channels keep the bar dark behind the light text.
TEST_F(Graph, ColourBarCaptionIsDrawnFromItsLeftEdgeOnward)
{
    VX_REQUIRE_GUI();
    PanelColorBar_cls bar(panel, 61);
    for (int i = 0; i < 3; ++i) bar.AddCurve(Constant(0.0), 4);
    const wxImage plain = Draw(bar, 160, 24);
    bar.caption = "Density";
    const wxImage captioned = Draw(bar, 160, 24);
    int changed = 0;
    int light = 0;
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 160; ++x) {
            if (At(plain, x, y) == At(captioned, x, y)) continue;
            ++changed;
            EXPECT_GE(x, 2 + 22) << "caption starts 22 pixels into the bar";
            if (At(captioned, x, y) == wxColour(216, 216, 216)) ++light;
        }
    // A loose lower bound, since the number of changed pixels depends on the font.
    EXPECT_GT(changed, 20);
    EXPECT_GT(light, 0) << "the light text over its dark shadow";
}

// Goes through the real paint event: width and height become 90 and 30 once DrawGraph has run on
// the window's own device. The panel is made with new because its parent window deletes it.
TEST_F(Graph, PaintingDrawsOnTheWindowAtItsSize)
{
    VX_REQUIRE_GUI();
    auto* bar = new PanelColorBar_cls(panel, 61, wxPoint(0, 0), wxSize(90, 30));
    for (int i = 0; i < 3; ++i) bar->AddCurve(Constant(0.5), 8);
    bar->cursorOn = true;
    bar->caption = "x";
    ASSERT_TRUE(vxtest::YieldUntil([&] { return bar->IsShownOnScreen(); }));
    bar->Refresh();
    bar->Update();
    EXPECT_TRUE(vxtest::YieldUntil([&] { return bar->width == 90 && bar->height == 30; }))
        << "the paint handler hands its device to DrawGraph";
}

// The panel handles none of these itself but queues copies for its parent. The parent's log must
// stay empty until Flush runs the queue, then hold six mouse events and one character in the order
// sent.
TEST_F(Graph, MouseAndCharEventsGoToTheParentWithThePanelsId)
{
    VX_REQUIRE_GUI();
    auto* graph = new GraphPanel_cls(panel, 60, wxPoint(0, 0), wxSize(64, 40));
    log.Watch(panel, {wxEVT_LEFT_DOWN, wxEVT_RIGHT_UP, wxEVT_MOTION, wxEVT_MOUSEWHEEL, wxEVT_LEFT_DCLICK,
                      wxEVT_LEAVE_WINDOW, wxEVT_CHAR});
    const wxEventType mouseTypes[] = {wxEVT_LEFT_DOWN, wxEVT_RIGHT_UP, wxEVT_MOTION, wxEVT_MOUSEWHEEL,
                                      wxEVT_LEFT_DCLICK, wxEVT_LEAVE_WINDOW};
    for (const wxEventType type : mouseTypes) {
        wxMouseEvent mouse(type);
        mouse.SetEventObject(graph);
        mouse.m_x = 12;
        graph->HandleWindowEvent(mouse);
    }
    wxKeyEvent key = vxtest::MakeKey(wxEVT_CHAR, 'a', graph);
    graph->HandleWindowEvent(key);
    EXPECT_TRUE(log.events.empty()) << "posted, not handled on the spot";
    Flush();
    ASSERT_EQ(log.events.size(), 7u);
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(log.events[i].type, mouseTypes[i]);
    EXPECT_EQ(log.events[6].keyCode, 'a');
    for (const auto& e : log.events) {
        // The id tells the parent which panel the event came from, as the receiver is the parent
        // itself.
        EXPECT_EQ(e.id, 60);
        EXPECT_EQ(e.receiver, panel);
    }
}

} // namespace
