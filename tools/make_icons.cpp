// Draws the program's icon sheets, pictures and window icons.
//
//   make_icons [output folder]      (default: runtime/ICONS)
//
// Every glyph is a small vector drawing on a transparent background, made
// with the toolkit's graphics context on a wxImage with an alpha channel and
// saved as PNG. Sheets put their glyphs side by side at the cell places the
// art provider cuts them from (see src/widgets/MyArtProvider.cpp); the window
// icons (".ico") are the dialogs' pictures drawn again at 32 x 32, so they
// stay sharp instead of being blown up from 16 pixels. Glyphs are designed in
// a 16-unit square (the cell's size for the odd-sized ones) and scaled to
// their cell.
//
// The output is committed; run this again only to change a drawing.
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/brush.h>
#include <wx/graphics.h>
#include <wx/pen.h>
#include <wx/image.h>
#include <wx/init.h>

namespace {

using Glyph = std::function<void(wxGraphicsContext& gc)>;

const wxColour kInk(40, 40, 48);
const wxColour kBlue(42, 98, 201);
const wxColour kGrey(160, 160, 160);

// One glyph's place in a sheet. left, width and height are pixels, while the design size is in the
// glyph's own units; DrawCells scales one onto the other. Cells lie in a single row, so there is
// no top. The brace lists in main() rely on this field order.
struct Cell {
    int left = 0;
    int width = 16;
    int height = 16;
    Glyph glyph;
    // The glyph's own design size; 0 means a 16-unit square.
    double designWidth = 0;
    double designHeight = 0;
};

wxImage TransparentImage(int width, int height)
{
    wxImage image(width, height);
    image.SetRGB(wxRect(0, 0, width, height), 0, 0, 0);
    image.SetAlpha();
    // SetAlpha() without data only allocates the channel and leaves its bytes unset, so each
    // pixel's alpha is written here. Without this the background would hold arbitrary opacity.
    std::fill_n(image.GetAlpha(), width * height, 0);
    return image;
}

// Draws each glyph into its cell on one transparent sheet. Nothing clips a glyph to its cell, so
// one that draws outside its design size spills into its neighbour.
wxImage DrawCells(int width, int height, const std::vector<Cell>& cells)
{
    wxImage image = TransparentImage(width, height);
    {
        // The inner scope destroys the context before the image is returned; returning earlier
        // could hand out an image that lacks the drawing.
        std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(image));
        gc->SetAntialiasMode(wxANTIALIAS_DEFAULT);
        for (const Cell& cell : cells) {
            // Push and pop bracket the cell's move and scale, which would otherwise add up from
            // cell to cell.
            gc->PushState();
            gc->Translate(cell.left, 0);
            const double designWidth = cell.designWidth > 0 ? cell.designWidth : 16.0;
            const double designHeight = cell.designHeight > 0 ? cell.designHeight : 16.0;
            // Scaling after the move keeps left in pixels: a design x lands at left + x * scale. A
            // 16-unit glyph in a 24-pixel cell gets 1.5, and a 24 x 16 design in a 24 x 16 cell
            // stays at 1.
            gc->Scale(cell.width / designWidth, cell.height / designHeight);
            // The cell must hold a glyph: calling an empty std::function throws.
            cell.glyph(*gc);
            gc->PopState();
        }
    } // the context writes the pixels back when it goes
    return image;
}

// A picture of its own is a sheet with one cell at the left edge, so the same scaling rules hold,
// including 0 for a 16-unit design.
wxImage DrawOne(int width, int height, const Glyph& glyph, double designWidth = 0, double designHeight = 0)
{
    return DrawCells(width, height, {Cell{0, width, height, glyph, designWidth, designHeight}});
}

// ---- drawing helpers (design units)

void Fill(wxGraphicsContext& gc, const wxColour& colour) { gc.SetBrush(wxBrush(colour)); }
void NoFill(wxGraphicsContext& gc) { gc.SetBrush(*wxTRANSPARENT_BRUSH); }
// The width is in design units and grows with the cell: a stroke of 1 is one pixel in a 16-pixel
// picture and two in a 32-pixel icon. The round caps matter too, as Numerical draws a dot with a
// line of no length.
void Stroke(wxGraphicsContext& gc, const wxColour& colour, double width)
{
    gc.SetPen(gc.CreatePen(wxGraphicsPenInfo(colour).Width(width).Join(wxJOIN_ROUND).Cap(wxCAP_ROUND)));
}
void NoStroke(wxGraphicsContext& gc) { gc.SetPen(*wxTRANSPARENT_PEN); }

// Fills and outlines with whatever brush and pen are set at the time, so the caller sets both
// first, using NoStroke or NoFill for the part it does not want.
void Polygon(wxGraphicsContext& gc, std::initializer_list<wxPoint2DDouble> points)
{
    wxGraphicsPath path = gc.CreatePath();
    bool first = true;
    for (const wxPoint2DDouble& p : points) {
        if (first)
            path.MoveToPoint(p);
        else
            path.AddLineToPoint(p);
        first = false;
    }
    // Draws the edge back to the first point, so callers do not repeat that point and the outline
    // has a proper join there.
    path.CloseSubpath();
    gc.DrawPath(path);
}

void Circle(wxGraphicsContext& gc, double x, double y, double radius)
{
    gc.DrawEllipse(x - radius, y - radius, 2 * radius, 2 * radius);
}

void Line(wxGraphicsContext& gc, double x0, double y0, double x1, double y1) { gc.StrokeLine(x0, y0, x1, y1); }

// Flips a glyph left to right: x lands at width - x, so in a 12-unit design a tip at 2.5 comes out
// at 9.5. The width must be the glyph's design width, or the result is shifted sideways.
void Mirrored(wxGraphicsContext& gc, double width, const Glyph& glyph)
{
    gc.PushState();
    gc.Translate(width, 0);
    gc.Scale(-1, 1);
    glyph(gc);
    gc.PopState();
}

// ---- play controls

void Bar(wxGraphicsContext& gc, double left)
{
    NoStroke(gc);
    Fill(gc, kInk);
    gc.DrawRectangle(left, 3, 2.5, 10);
}

// The tip must be the smaller x for the triangle to point left. It spans y 3 to 13, the same
// height as Bar, so the two line up when combined.
void TriangleLeft(wxGraphicsContext& gc, double tip, double back)
{
    NoStroke(gc);
    Fill(gc, kInk);
    Polygon(gc, {{back, 3}, {back, 13}, {tip, 8}});
}

// Builds the same three points as TriangleLeft; only the arguments are swapped, so that both calls
// list their x values from left to right. (4, 12) puts the base at 4 and the tip at 12.
void TriangleRight(wxGraphicsContext& gc, double back, double tip)
{
    NoStroke(gc);
    Fill(gc, kInk);
    Polygon(gc, {{back, 3}, {back, 13}, {tip, 8}});
}

// Designed in 24 x 16 units. The heads sit on the ring's top edge at y 4, pointing right, and on
// its bottom edge at y 12, pointing left, so the loop reads clockwise.
void Repeat(wxGraphicsContext& gc)
{
    NoFill(gc);
    Stroke(gc, kBlue, 2);
    gc.DrawRoundedRectangle(4, 4, 16, 8, 3.5);
    NoStroke(gc);
    Fill(gc, kBlue);
    Polygon(gc, {{12, 0.8}, {17, 4}, {12, 7.2}});
    Polygon(gc, {{12, 8.8}, {7, 12}, {12, 15.2}});
}

// ---- 12-unit arrows of the key-jump buttons

void ArrowLeft(wxGraphicsContext& gc, const wxColour& colour)
{
    NoStroke(gc);
    Fill(gc, colour);
    Polygon(gc, {{8.5, 1.5}, {8.5, 10.5}, {2.5, 6}});
}

// ---- undo and redo

void Undo(wxGraphicsContext& gc)
{
    NoFill(gc);
    Stroke(gc, kBlue, 2.2);
    wxGraphicsPath path = gc.CreatePath();
    // The curve starts at x 6.5, half a unit inside the arrow head whose base is at 7, so no gap
    // shows between them.
    path.MoveToPoint(6.5, 6);
    path.AddCurveToPoint(11.5, 6, 14.5, 8.5, 12.5, 13.5);
    gc.StrokePath(path);
    NoStroke(gc);
    Fill(gc, kBlue);
    Polygon(gc, {{1.5, 6}, {7, 1.5}, {7, 10.5}});
}

// ---- pages of the copy sheet

void Pages(wxGraphicsContext& gc)
{
    // The back page goes first and the front page covers its corner. Callers draw their content on
    // the front page, which spans x 5.5 to 14.5 and y 4.5 to 15.5.
    Stroke(gc, kInk, 1);
    Fill(gc, wxColour(225, 225, 225));
    gc.DrawRectangle(1.5, 1.5, 8, 10);
    Fill(gc, *wxWHITE);
    gc.DrawRectangle(5.5, 4.5, 9, 11);
}

void CopyText(wxGraphicsContext& gc)
{
    Pages(gc);
    Stroke(gc, kInk, 1);
    for (double y : {7.5, 10.0, 12.5}) Line(gc, 7.5, y, 12.5, y);
}

void CopyImage(wxGraphicsContext& gc)
{
    Pages(gc);
    NoStroke(gc);
    Fill(gc, wxColour(150, 200, 250));
    // The page's outline is one unit wide, so its inner edge lies at x 6 and 14 and y 5 and 15:
    // this rectangle fills the page exactly up to it.
    gc.DrawRectangle(6, 5, 8, 10);
    Fill(gc, wxColour(60, 150, 60));
    Polygon(gc, {{6, 15}, {9.5, 9}, {13.5, 15}});
    Fill(gc, wxColour(250, 200, 40));
    Circle(gc, 11.5, 7.5, 1.5);
}

// ---- file icons

void Open(wxGraphicsContext& gc)
{
    Stroke(gc, wxColour(120, 90, 20), 1);
    Fill(gc, wxColour(230, 180, 60));
    Polygon(gc, {{1.5, 3.5}, {6, 3.5}, {7.5, 5}, {13.5, 5}, {13.5, 13.5}, {1.5, 13.5}});
    Fill(gc, wxColour(250, 215, 110));
    Polygon(gc, {{3.5, 7.5}, {15.5, 7.5}, {13.5, 13.5}, {1.5, 13.5}});
}

void Quit(wxGraphicsContext& gc)
{
    NoFill(gc);
    Stroke(gc, wxColour(200, 40, 40), 2.2);
    gc.DrawEllipse(2.5, 3, 11, 11); // the gap at the top is painted over below
    // CLEAR turns the pixels under the rectangle transparent whatever the brush's colour, so the
    // gap shows the background instead of a painted patch.
    gc.SetCompositionMode(wxCOMPOSITION_CLEAR);
    NoStroke(gc);
    Fill(gc, *wxBLACK);
    gc.DrawRectangle(6, 0, 4, 6);
    // Back to normal painting; otherwise the stroke below would erase as well.
    gc.SetCompositionMode(wxCOMPOSITION_OVER);
    Stroke(gc, wxColour(200, 40, 40), 2.2);
    Line(gc, 8, 1.5, 8, 8);
}

// ---- the dialogs' pictures

void Volume(wxGraphicsContext& gc)
{
    // The three faces share their corners: the front square runs from 1.5 to 10.5 across and 5.5
    // to 14.5 down, and the top and side recede from it by 4 units. Moving one corner means
    // changing it in each face that uses it.
    Stroke(gc, kInk, 1);
    Fill(gc, wxColour(110, 160, 230));
    Polygon(gc, {{1.5, 5.5}, {5.5, 1.5}, {14.5, 1.5}, {10.5, 5.5}});
    Fill(gc, wxColour(60, 110, 200));
    Polygon(gc, {{10.5, 5.5}, {14.5, 1.5}, {14.5, 10.5}, {10.5, 14.5}});
    Fill(gc, wxColour(80, 135, 215));
    gc.DrawRectangle(1.5, 5.5, 9, 9);
    NoStroke(gc);
    Fill(gc, wxColour(255, 240, 120));
    Circle(gc, 5, 9, 1.6);
    Circle(gc, 8, 12, 1.1);
    Circle(gc, 7.5, 7.8, 0.9);
}

// The program's own icon: a glowing cloud of density inside a wire cube.
void ProgramIcon(wxGraphicsContext& gc)
{
    NoStroke(gc);
    // Painted from the largest disc to the smallest while the opacity rises from 90 to 255, so the
    // glow thickens toward the centre. In the opposite order the bright core would be veiled by
    // the larger discs.
    const wxColour glow[] = {wxColour(40, 70, 150, 90), wxColour(60, 120, 220, 150), wxColour(120, 190, 255, 210),
                             wxColour(255, 240, 150, 255)};
    const double radii[] = {5.6, 4.2, 2.8, 1.4};
    for (int i = 0; i < 4; ++i) {
        Fill(gc, glow[i]);
        Circle(gc, 7.5, 8.5, radii[i]);
    }
    // With no fill the cube stays a wire frame and the cloud shows through its faces.
    NoFill(gc);
    Stroke(gc, kInk, 0.8);
    gc.DrawRectangle(1.5, 4.5, 10, 10);
    Polygon(gc, {{1.5, 4.5}, {4.5, 1.5}, {14.5, 1.5}, {11.5, 4.5}});
    Polygon(gc, {{11.5, 4.5}, {14.5, 1.5}, {14.5, 11.5}, {11.5, 14.5}});
}

void Preference(wxGraphicsContext& gc)
{
    NoStroke(gc);
    Fill(gc, wxColour(100, 100, 110));
    const double pi = 3.14159265358979;
    wxGraphicsPath path = gc.CreatePath();
    for (int i = 0; i < 32; ++i) {
        const double angle = i * 2 * pi / 32;
        // Points alternate in pairs between the outer and the inner radius: i = 0 and 1 lie at
        // 7.4, 2 and 3 at 5.4, 4 and 5 at 7.4 again. Four points make one tooth, so 32 points give
        // eight.
        const double radius = (i / 2) % 2 == 0 ? 7.4 : 5.4;
        const wxPoint2DDouble p(8 + radius * std::cos(angle), 8 + radius * std::sin(angle));
        if (i == 0)
            path.MoveToPoint(p);
        else
            path.AddLineToPoint(p);
    }
    path.CloseSubpath();
    path.AddCircle(8, 8, 2.3);
    // Under the odd-even rule the circle inside the outline counts as outside, which leaves the
    // hub a transparent hole instead of filling it.
    gc.FillPath(path, wxODDEVEN_RULE);
}

// Parts of another project coming in: a page with a green arrow into it.
void Import(wxGraphicsContext& gc)
{
    Stroke(gc, kInk, 0.8);
    Fill(gc, *wxWHITE);
    Polygon(gc, {{5.5, 1.5}, {11.5, 1.5}, {14.5, 4.5}, {14.5, 14.5}, {5.5, 14.5}});
    Stroke(gc, wxColour(150, 150, 150), 0.8);
    for (double y : {6.5, 9.0, 11.5}) gc.StrokeLine(8, y, 12.5, y);
    NoStroke(gc);
    Fill(gc, wxColour(40, 150, 60));
    Polygon(gc, {{0.5, 6.5}, {4.5, 6.5}, {4.5, 4}, {9, 8.5}, {4.5, 13}, {4.5, 10.5}, {0.5, 10.5}});
}

void Scene(wxGraphicsContext& gc)
{
    Stroke(gc, kInk, 1);
    Fill(gc, wxColour(70, 70, 80));
    gc.DrawRectangle(1.5, 6.5, 13, 8);
    Fill(gc, *wxWHITE);
    Polygon(gc, {{1.5, 6.5}, {1, 2.5}, {14, 1}, {14.5, 5}});
    NoStroke(gc);
    Fill(gc, kInk);
    for (double x : {2.5, 7.0, 11.5}) Polygon(gc, {{x, 5.8}, {x + 2, 5.6}, {x + 3.4, 1.6}, {x + 1.4, 1.8}});
    Fill(gc, wxColour(250, 200, 40));
    gc.DrawRectangle(3, 9, 10, 1.5);
}

void Camera(wxGraphicsContext& gc)
{
    Stroke(gc, kInk, 1);
    Fill(gc, wxColour(80, 80, 90));
    // The hump comes before the body, which then covers its lower edge: the hump reaches y 5.5 and
    // the body begins at 4.5.
    gc.DrawRectangle(5, 2.5, 5, 3);
    gc.DrawRoundedRectangle(1, 4.5, 14, 10, 2);
    Fill(gc, wxColour(140, 200, 250));
    Stroke(gc, wxColour(220, 220, 220), 1.2);
    Circle(gc, 8, 9.5, 3.2);
    NoStroke(gc);
    Fill(gc, *wxWHITE);
    Circle(gc, 7, 8.5, 0.9);
}

void Pov(wxGraphicsContext& gc)
{
    NoStroke(gc);
    for (int i = 0; i < 8; ++i) {
        Fill(gc, i % 2 ? wxColour(40, 40, 40) : wxColour(235, 235, 235));
        gc.DrawRectangle(i * 2, 13, 2, 3);
    }
    // The light colour starts at (6, 4.5), up and left of the ball's centre, which gives the
    // highlight. The gradient's radius of 6.5 exceeds the ball's 5.8, so the colour is still
    // changing where the ball ends.
    gc.SetBrush(gc.CreateRadialGradientBrush(6, 4.5, 8, 7, 6.5, wxColour(255, 220, 220), wxColour(170, 20, 20)));
    Circle(gc, 8, 7, 5.8);
}

void GLPicture(wxGraphicsContext& gc)
{
    NoStroke(gc);
    const wxPoint2DDouble top(8, 1.5), left(1, 14.5), right(15, 14.5), middle(8, 10);
    Fill(gc, wxColour(220, 40, 40));
    Polygon(gc, {top, left, middle});
    Fill(gc, wxColour(40, 170, 60));
    Polygon(gc, {top, right, middle});
    Fill(gc, wxColour(40, 80, 220));
    Polygon(gc, {left, right, middle});
    // The outline is drawn after the three fills, so it covers their outer edges and leaves the
    // inner ones, which meet at the middle point, without a line.
    NoFill(gc);
    Stroke(gc, kInk, 1);
    Polygon(gc, {top, left, right});
}

void StereoGram(wxGraphicsContext& gc)
{
    NoStroke(gc);
    Fill(gc, wxColour(230, 30, 30, 200));
    Circle(gc, 5.8, 8, 5);
    // Partly transparent, so the first disc shows through where the two overlap, between x 5.2 and
    // 10.8.
    Fill(gc, wxColour(0, 200, 220, 170));
    Circle(gc, 10.2, 8, 5);
}

void Texture(wxGraphicsContext& gc)
{
    NoStroke(gc);
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column) {
            Fill(gc, (row + column) % 2 ? wxColour(120, 80, 40) : wxColour(235, 205, 150));
            // Four squares of 3.5 units fill the 14-unit frame exactly, from 1 to 15.
            gc.DrawRectangle(1 + column * 3.5, 1 + row * 3.5, 3.5, 3.5);
        }
    NoFill(gc);
    Stroke(gc, kInk, 1);
    gc.DrawRectangle(1, 1, 14, 14);
}

void Color(wxGraphicsContext& gc)
{
    NoStroke(gc);
    for (int i = 0; i < 12; ++i) {
        // The hue runs from 0.70, a blue, at i = 0 down to 0, red, at i = 11. It does not start at
        // 1.0 because hue is a circle and that would be red again.
        wxImage::HSVValue hsv(0.70 * (1.0 - i / 11.0), 1.0, 1.0);
        const wxImage::RGBValue rgb = wxImage::HSVtoRGB(hsv);
        Fill(gc, wxColour(rgb.red, rgb.green, rgb.blue));
        // The bars stand one unit apart but are 1.05 wide; the small overlap keeps antialiased
        // seams from showing between them.
        gc.DrawRectangle(2 + i, 2, 1.05, 12);
    }
    NoFill(gc);
    Stroke(gc, kInk, 1);
    gc.DrawRectangle(1.5, 1.5, 13, 13);
}

void LightSource(wxGraphicsContext& gc)
{
    Stroke(gc, wxColour(150, 110, 0), 1);
    Fill(gc, wxColour(255, 225, 60));
    Circle(gc, 8, 6.5, 5);
    Fill(gc, wxColour(150, 150, 150));
    Stroke(gc, kInk, 1);
    // Drawn after the bulb, whose lower edge at y 11.5 it covers.
    gc.DrawRectangle(5.5, 11, 5, 3.5);
    Line(gc, 5.5, 12.7, 10.5, 12.7);
}

// A lamp shade pointing down with its cone of light, so a spot light stands
// apart from the round bulb of the other light types.
void SpotLight(wxGraphicsContext& gc)
{
    NoStroke(gc);
    Fill(gc, wxColour(255, 235, 120));
    // The cone goes first, so that the shade, which reaches down to y 7.5, hides the cone's top
    // edge at 7.
    Polygon(gc, {{6, 7}, {10, 7}, {15, 15}, {1, 15}});
    Stroke(gc, kInk, 1);
    Fill(gc, wxColour(90, 90, 110));
    Polygon(gc, {{6.5, 1.5}, {9.5, 1.5}, {11.5, 7.5}, {4.5, 7.5}});
}

void Tree(wxGraphicsContext& gc)
{
    NoFill(gc);
    Stroke(gc, kInk, 1);
    // The lines come first and the boxes cover or meet their ends. The branches at y 8 and 13 are
    // the middles of the two boxes on the right, which start at y 6 and 11.
    Line(gc, 4, 5, 4, 13);
    Line(gc, 4, 8, 9, 8);
    Line(gc, 4, 13, 9, 13);
    Fill(gc, wxColour(230, 180, 60));
    gc.DrawRectangle(1.5, 1.5, 5, 4);
    Fill(gc, wxColour(110, 160, 230));
    gc.DrawRectangle(9.5, 6, 5, 4);
    gc.DrawRectangle(9.5, 11, 5, 4);
}

void HotSpot(wxGraphicsContext& gc)
{
    Stroke(gc, wxColour(200, 30, 30), 1.4);
    Fill(gc, *wxWHITE);
    Circle(gc, 8, 8, 6);
    Fill(gc, wxColour(200, 30, 30));
    Circle(gc, 8, 8, 2.6);
    Stroke(gc, kInk, 1);
    Line(gc, 8, 0.5, 8, 4);
    Line(gc, 8, 12, 8, 15.5);
    Line(gc, 0.5, 8, 4, 8);
    Line(gc, 12, 8, 15.5, 8);
}

void ImgSequence(wxGraphicsContext& gc)
{
    Stroke(gc, kInk, 1);
    for (int i = 0; i < 3; ++i) {
        const double offset = 1 + i * 2.5;
        Fill(gc, i == 2 ? wxColour(150, 200, 250) : wxColour(200, 200, 210));
        gc.DrawRectangle(offset + 0.5, 6 - offset + 0.5, 9, 8);
    }
    NoStroke(gc);
    Fill(gc, wxColour(60, 150, 60));
    Polygon(gc, {{6.5, 13.5}, {9.5, 9.5}, {13.5, 13.5}});
}

void Search(wxGraphicsContext& gc)
{
    Stroke(gc, kInk, 3);
    // The handle goes before the lens, so the rim covers its round inner end.
    Line(gc, 10.5, 10.5, 14.5, 14.5);
    Stroke(gc, kInk, 1.8);
    Fill(gc, wxColour(210, 235, 255));
    Circle(gc, 6.5, 6.5, 4.8);
}

void Numerical(wxGraphicsContext& gc)
{
    Stroke(gc, kInk, 1);
    Fill(gc, *wxWHITE);
    gc.DrawRectangle(1.5, 1.5, 13, 6);
    Line(gc, 4, 3.5, 4, 5.5);
    Line(gc, 6.5, 3.5, 6.5, 5.5);
    // A line of no length: the round caps turn it into a dot after the two digit strokes.
    Line(gc, 8, 5.5, 8, 5.5);
    Stroke(gc, kGrey, 2);
    Line(gc, 2, 12, 14, 12);
    Stroke(gc, kInk, 1);
    Fill(gc, kBlue);
    gc.DrawRectangle(8.5, 9.5, 3, 5);
}

// ---- split layouts (14 units)

void SplitFrame(wxGraphicsContext& gc, bool horizontalLine, bool verticalLine)
{
    Stroke(gc, kInk, 1);
    Fill(gc, wxColour(215, 230, 250));
    gc.DrawRectangle(1.5, 1.5, 11, 11);
    // Both dividers pass through 7, the middle of the box from 1.5 to 12.5. With both flags set
    // they cross and give four panes.
    Stroke(gc, kInk, 1.5);
    if (horizontalLine) Line(gc, 1.5, 7, 12.5, 7);
    if (verticalLine) Line(gc, 7, 1.5, 7, 12.5);
}

// ---- time-line rows (14 x 16)

void Stopwatch(wxGraphicsContext& gc, const wxColour& ring, const wxColour& face, const wxColour& hands)
{
    Stroke(gc, ring, 1.4);
    Fill(gc, face);
    Circle(gc, 7, 9, 5.3);
    NoStroke(gc);
    Fill(gc, ring);
    gc.DrawRectangle(5.5, 1.5, 3, 1.6);
    Stroke(gc, hands, 1.3);
    Line(gc, 7, 9, 7, 5.5);
    Line(gc, 7, 9, 9.5, 10.5);
}

void Eye(wxGraphicsContext& gc, bool open)
{
    wxGraphicsPath lids = gc.CreatePath();
    lids.MoveToPoint(1, 8);
    lids.AddQuadCurveToPoint(7, 1.5, 13, 8);
    if (open) {
        // The second curve returns to the start and closes the eye. A quadratic curve reaches
        // halfway to its control point, so the lids peak at y 4.75 and 11.25, leaving room for the
        // iris of radius 2.6 around y 8.
        lids.AddQuadCurveToPoint(7, 14.5, 1, 8);
        Stroke(gc, kInk, 1.2);
        Fill(gc, *wxWHITE);
        gc.DrawPath(lids);
        NoStroke(gc);
        Fill(gc, kBlue);
        Circle(gc, 7, 8, 2.6);
        Fill(gc, kInk);
        Circle(gc, 7, 8, 1.1);
    } else {
        wxGraphicsPath closed = gc.CreatePath();
        closed.MoveToPoint(1, 8);
        closed.AddQuadCurveToPoint(7, 13, 13, 8);
        Stroke(gc, kGrey, 1.3);
        gc.StrokePath(closed);
        // The lashes fan out from the middle: the one at x 4 ends at 3.4, the one at 7 goes
        // straight down, and the one at 10 ends at 10.6.
        for (double x : {4.0, 7.0, 10.0}) Line(gc, x, 10.3, x - (7 - x) * 0.2, 12.8);
    }
}

// ---- time-line zoom buttons (their own pixel sizes, 10 high)

void ZoomGlyph(wxGraphicsContext& gc, double width, bool zoomIn)
{
    // Positions are measured from the middle and from the right edge, so the glyph follows the
    // given width, while the heights assume a design 10 units high.
    const double middle = width / 2;
    NoStroke(gc);
    Fill(gc, kInk);
    // Zooming in spreads the frames apart: arrows point outward.
    if (zoomIn) {
        Polygon(gc, {{1, 5}, {5, 1.5}, {5, 8.5}});
        Polygon(gc, {{width - 1, 5}, {width - 5, 1.5}, {width - 5, 8.5}});
    } else {
        Polygon(gc, {{middle - 4, 5}, {middle - 8, 1.5}, {middle - 8, 8.5}});
        Polygon(gc, {{middle + 4, 5}, {middle + 8, 1.5}, {middle + 8, 8.5}});
    }
    Stroke(gc, kInk, 1.6);
    // Zooming in has one shaft joining both heads, from 5 to 28 at width 33. Zooming out has two:
    // at width 32 this one runs from 1 to 8 and the next from 24 to 31.
    Line(gc, zoomIn ? 5 : 1, 5, zoomIn ? width - 5 : middle - 8, 5);
    if (!zoomIn) Line(gc, middle + 8, 5, width - 1, 5);
    NoStroke(gc);
    Fill(gc, kBlue);
    gc.DrawRectangle(middle - 2.5, 4, 5, 2);
    // The upright bar crosses the flat one and makes a plus; without it the mark stays a minus.
    if (zoomIn) gc.DrawRectangle(middle - 1, 2.5, 2, 5);
}

// ---- manipulator icons of the views (24 x 24, drawn in a 16-unit square)
// The view tints them (bright or dimmed) and lays them over the scene, so
// they are light strokes with a dark rim that reads on any background.

void RimmedStroke(wxGraphicsContext& gc, const std::function<void()>& path)
{
    Stroke(gc, wxColour(20, 20, 30, 200), 3.2);
    path();
    Stroke(gc, wxColour(245, 245, 250), 1.6);
    path();
}

// The base corners lie 3.6 behind the tip and 2.7 to either side along the perpendicular (-dy,
// dx), so a direction that is not of unit length distorts the head. A tip at (8, 1) pointing up,
// (0, -1), gets corners at (10.7, 4.6) and (5.3, 4.6).
void ArrowHead(wxGraphicsContext& gc, double tipX, double tipY, double dx, double dy)
{
    // dx, dy: unit direction of the arrow.
    const double back = 3.6;
    const double half = 2.7;
    Polygon(gc, {{tipX, tipY},
                 {tipX - back * dx - half * dy, tipY - back * dy + half * dx},
                 {tipX - back * dx + half * dy, tipY - back * dy - half * dx}});
}

// Each entry is tip x, tip y and the unit direction. Call it after RimmedStroke, so the heads lie
// over the shaft ends.
void RimmedArrowHeads(wxGraphicsContext& gc, std::initializer_list<std::array<double, 4>> heads)
{
    Stroke(gc, wxColour(20, 20, 30, 200), 0.9);
    Fill(gc, wxColour(245, 245, 250));
    for (const auto& h : heads) ArrowHead(gc, h[0], h[1], h[2], h[3]);
}

void TranslationGlyph(wxGraphicsContext& gc)
{
    NoFill(gc);
    RimmedStroke(gc, [&] {
        // The shafts run from 4 to 12 and so end inside the heads, whose bases lie at 4.6 and
        // 11.4.
        Line(gc, 8, 4, 8, 12);
        Line(gc, 4, 8, 12, 8);
    });
    RimmedArrowHeads(gc, {{8, 1, 0, -1}, {8, 15, 0, 1}, {1, 8, -1, 0}, {15, 8, 1, 0}});
}

void RotationGlyph(wxGraphicsContext& gc)
{
    NoFill(gc);
    RimmedStroke(gc, [&] {
        wxGraphicsPath arc = gc.CreatePath();
        // With y pointing down, angles grow clockwise on the screen. The arc goes from -60 to 261
        // degrees, a sweep of 321, and leaves a gap of 39 degrees just right of the top for the
        // head.
        arc.AddArc(8, 8, 5.5, -M_PI / 3, 1.45 * M_PI, true);
        gc.StrokePath(arc);
    });
    // The head continues the arc clockwise from its end near the top.
    const double end = 1.45 * M_PI;
    // The tangent at the arc's end, about (0.99, -0.16), so the head points right and slightly up.
    // Its tip goes 2.6 units past the end near (7.14, 2.57), to about (9.71, 2.16), which puts the
    // base one unit back over the arc.
    const double dx = -std::sin(end);
    const double dy = std::cos(end);
    RimmedArrowHeads(gc, {{8 + 5.5 * std::cos(end) + 2.6 * dx, 8 + 5.5 * std::sin(end) + 2.6 * dy, dx, dy}});
}

void ScaleGlyph(wxGraphicsContext& gc)
{
    NoFill(gc);
    RimmedStroke(gc, [&] {
        gc.DrawRectangle(1.5, 8.5, 6, 6);
        gc.DrawRectangle(1.5, 1.5, 13, 13);
        Line(gc, 4.5, 11.5, 10.5, 5.5);
    });
    // 0.707 is the unit diagonal's component, up and to the right. The shaft ends about 3 units
    // behind the tip, within the head's length of 3.6.
    RimmedArrowHeads(gc, {{12.6, 3.4, 0.707, -0.707}});
}

// ---- time-slider thumbs (their own pixel sizes)

void Thumb(wxGraphicsContext& gc, double width, double height)
{
    Stroke(gc, wxColour(120, 30, 0), 1);
    Fill(gc, wxColour(240, 120, 40));
    Polygon(gc, {{0.5, 0.5}, {width - 0.5, 0.5}, {width - 0.5, height * 0.6}, {width / 2, height - 0.5},
                 {0.5, height * 0.6}});
}

// Reports the outcome of one file and leaves the decision to go on to the caller. The folder must
// already exist, since nothing here creates it.
bool Save(const wxImage& image, const std::string& folder, const std::string& name, wxBitmapType type)
{
    const std::string path = folder + "/" + name;
    if (!image.SaveFile(path, type)) {
        std::fprintf(stderr, "make_icons: cannot write %s\n", path.c_str());
        return false;
    }
    std::printf("%s (%d x %d)\n", path.c_str(), image.GetWidth(), image.GetHeight());
    return true;
}

} // namespace

// Exits with 0 when every file was written, 1 when at least one failed and 2 when the toolkit
// could not start.
int main(int argc, char** argv)
{
    wxInitializer initializer;
    if (!initializer.IsOk()) return 2;
    // Registers the PNG and ICO writers; without them each SaveFile call in Save would fail.
    wxInitAllImageHandlers();
    const std::string folder = argc > 1 ? argv[1] : "runtime/ICONS";
    bool ok = true;
    auto png = [&](const std::string& name, const wxImage& image) {
        // Save stands before ok on purpose: with the operands swapped, the first failure would
        // short-circuit and skip the remaining files.
        ok = Save(image, folder, name, wxBITMAP_TYPE_PNG) && ok;
    };

    // Each cell starts where the one before it ends: six of 16 pixels reach 96, and the repeat
    // glyph's 24 complete the width of 120.
    png("PlayCtrls.png", DrawCells(120, 16,
                                   {
                                       {0, 16, 16, [](wxGraphicsContext& gc) { Bar(gc, 3); TriangleLeft(gc, 5.5, 13); }},
                                       {16, 16, 16, [](wxGraphicsContext& gc) { TriangleLeft(gc, 4, 12); }},
                                       {32, 16, 16, [](wxGraphicsContext& gc) { TriangleLeft(gc, 2.5, 10); Bar(gc, 11); }},
                                       {48, 16, 16, [](wxGraphicsContext& gc) { Bar(gc, 2.5); TriangleRight(gc, 6, 13.5); }},
                                       {64, 16, 16, [](wxGraphicsContext& gc) { TriangleRight(gc, 4, 12); }},
                                       {80, 16, 16, [](wxGraphicsContext& gc) { TriangleRight(gc, 3, 10.5); Bar(gc, 10.5); }},
                                       {96, 24, 16, Repeat, 24, 16},
                                   }));
    const std::vector<wxColour> arrowStates = {kInk, kGrey, kBlue}; // normal, disabled, hover
    std::vector<Cell> leftCells, rightCells;
    for (int i = 0; i < 3; ++i) {
        // Captured by value below, because the glyphs run later, in DrawCells, when this loop
        // variable is gone.
        const wxColour colour = arrowStates[i];
        leftCells.push_back({12 * i, 12, 12, [colour](wxGraphicsContext& gc) { ArrowLeft(gc, colour); }, 12, 12});
        rightCells.push_back({12 * i, 12, 12,
                              [colour](wxGraphicsContext& gc) {
                                  Mirrored(gc, 12, [colour](wxGraphicsContext& g) { ArrowLeft(g, colour); });
                              },
                              12, 12});
    }
    png("leftCombined.png", DrawCells(36, 12, leftCells));
    png("rightCombined.png", DrawCells(36, 12, rightCells));
    // The mirrored arrow, pointing right, takes the first cell and the one pointing left the
    // second.
    png("UndoRedo.png", DrawCells(32, 16,
                                  {
                                      {0, 16, 16, [](wxGraphicsContext& gc) { Mirrored(gc, 16, Undo); }},
                                      {16, 16, 16, Undo},
                                  }));
    png("Copy.png", DrawCells(32, 16, {{0, 16, 16, CopyText}, {16, 16, 16, CopyImage}}));
    png("FileIcons.png", DrawCells(32, 16, {{0, 16, 16, Open}, {16, 16, 16, Quit}}));
    png("split.png",
        DrawCells(42, 14,
                  {
                      {0, 14, 14, [](wxGraphicsContext& gc) { SplitFrame(gc, true, false); }, 14, 14},
                      {14, 14, 14, [](wxGraphicsContext& gc) { SplitFrame(gc, false, true); }, 14, 14},
                      {28, 14, 14, [](wxGraphicsContext& gc) { SplitFrame(gc, true, true); }, 14, 14},
                  }));

    // Whole pictures of the menus and tool windows, with their window icons.
    const std::vector<std::pair<std::string, Glyph>> pictures = {
        {"Volume", Volume},         {"Preference", Preference},   {"Scene", Scene},
        {"Camera", Camera},         {"Pov", Pov},                 {"GL", GLPicture},
        {"StereoGram", StereoGram}, {"Texture", Texture},         {"Color", Color},
        {"LightSource", LightSource}, {"SpotLight", SpotLight}, {"Tree", Tree},             {"HSpot", HotSpot},
        {"ImgSequence", ImgSequence}, {"Search", Search},       {"Import", Import},
    };
    for (const auto& [name, glyph] : pictures) {
        png(name + ".png", DrawOne(16, 16, glyph));
        ok = Save(DrawOne(32, 32, glyph), folder, name + ".ico", wxBITMAP_TYPE_ICO) && ok;
    }
    // These two get a window icon only, with no PNG beside it, so they stay out of the table
    // above.
    ok = Save(DrawOne(32, 32, Numerical), folder, "Numerical.ico", wxBITMAP_TYPE_ICO) && ok;
    ok = Save(DrawOne(32, 32, ProgramIcon), folder, "NimbraS.ico", wxBITMAP_TYPE_ICO) && ok;

    // Time-line rows, zoom buttons and slider thumbs.
    png("timeN.png", DrawOne(14, 16, [](wxGraphicsContext& gc) {
            Stopwatch(gc, kGrey, *wxWHITE, kGrey);
        }, 14, 16));
    png("timeP.png", DrawOne(14, 16, [](wxGraphicsContext& gc) {
            Stopwatch(gc, kInk, wxColour(250, 170, 60), kInk);
        }, 14, 16));
    png("timeD.png", DrawOne(14, 16, [](wxGraphicsContext& gc) {
            Stopwatch(gc, wxColour(215, 215, 215), wxColour(240, 240, 240), wxColour(215, 215, 215));
        }, 14, 16));
    png("eyeN.png", DrawOne(14, 16, [](wxGraphicsContext& gc) { Eye(gc, false); }, 14, 16));
    png("eyeP.png", DrawOne(14, 16, [](wxGraphicsContext& gc) { Eye(gc, true); }, 14, 16));
    // The pixel size is given again as the design size, so the scale is 1 and the glyph is laid
    // out in real pixels. The width passed to the glyph must match both.
    png("ZoomIn.png", DrawOne(33, 10, [](wxGraphicsContext& gc) { ZoomGlyph(gc, 33, true); }, 33, 10));
    png("ZoomOut.png", DrawOne(32, 10, [](wxGraphicsContext& gc) { ZoomGlyph(gc, 32, false); }, 32, 10));
    png("TimeSliderSmall.png", DrawOne(7, 9, [](wxGraphicsContext& gc) { Thumb(gc, 7, 9); }, 7, 9));
    png("TimeSlider.png", DrawOne(13, 18, [](wxGraphicsContext& gc) { Thumb(gc, 13, 18); }, 13, 18));

    // The views' manipulator icons (their hit box is 24 x 24).
    png("Translation.png", DrawOne(24, 24, TranslationGlyph));
    png("Rotation.png", DrawOne(24, 24, RotationGlyph));
    png("Scale.png", DrawOne(24, 24, ScaleGlyph));
    return ok ? 0 : 1;
}
