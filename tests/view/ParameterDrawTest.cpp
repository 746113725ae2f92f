/*
 * Checks what keyframed parameters draw, in two ways. Time-line markers are painted into a small
 * bitmap, and single pixels are sorted into coarse shades, so that exact colours and blended edges
 * do not matter. Paths, keys and corner handles are drawn through OpenGL in feedback mode, which
 * hands back primitives with their colours and window coordinates as numbers instead of pixels.
 * The last test reads the modelview matrix instead. Each OpenGL test first opens a test window and
 * checks that it is ready, because feedback and matrix calls need a current context.
 */
#include <array>
#include <vector>

#include <GL/gl.h>
#include <wx/bitmap.h>
#include <wx/brush.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/pen.h>

#include "animation/AnimationFixture.h"
#include "core/ParameterGizmo.h"
#include "support/GLTestWindow.h"
#include "support/TestEnv.h"
#include "view/GLGlyphs.h"

namespace {

using ParameterDraw = AnimationTest;

// ---- time-line markers

constexpr int kX = 12;

// Draws one marker on white with a black pen (mode 2 keeps a red brush) and
// answers the strip's pixels.
wxImage DrawMarkerOnWhite(KeyFrameType type, bool selected, int mode, bool activeRow)
{
    wxBitmap bitmap(24, 16, 24);
    {
        // The inner block ends the device context before the bitmap is converted: a bitmap should
        // not be read while it is still selected into a wxMemoryDC.
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        dc.SetPen(*wxBLACK_PEN);
        dc.SetBrush(*wxRED_BRUSH);
        KeyFrame_cls key(1);
        key.type = type;
        key.selected = selected ? 1 : 0;
        key.DrawMarker(dc, kX, mode, activeRow);
    }
    return bitmap.ConvertToImage();
}

// The order must match the names in the output operator below, which uses the value as an index.
enum class Shade { White, Yellow, Grey, Dark, Red };

// Lets a failed EXPECT_EQ print the shade as a word instead of raw bytes.
std::ostream& operator<<(std::ostream& out, Shade shade)
{
    static const char* const kNames[] = {"white", "yellow", "grey", "dark", "red"};
    return out << kNames[static_cast<int>(shade)];
}

// Sorts a pixel into a shade by thresholds, first match wins. Pure yellow (255, 255, 0) passes the
// second test and pure red (255, 0, 0) the third. Grey comes last because it only compares the
// channels with each other: black would pass it too, so Dark has to be taken out first.
Shade ShadeAt(const wxImage& image, int x, int y)
{
    const int r = image.GetRed(x, y), g = image.GetGreen(x, y), b = image.GetBlue(x, y);
    if (r > 230 && g > 230 && b > 230) return Shade::White;
    if (r > 200 && g > 200 && b < 80) return Shade::Yellow;
    if (r > 200 && g < 80 && b < 80) return Shade::Red;
    if (r < 90 && g < 90 && b < 90) return Shade::Dark;
    if (std::abs(r - g) < 20 && std::abs(g - b) < 20) return Shade::Grey;
    return Shade::White; // a blended edge: never probed
}

TEST_F(ParameterDraw, MarkerShapeFollowsTheKeyType)
{
    VX_REQUIRE_GUI();
    // dx counts from the marker's centre column kX, while y is a row of the bitmap itself, with
    // the marker centred on row 8. The diamond's {-3, 5} therefore reads pixel (9, 5).
    struct Probe {
        int dx, y;
        Shade shade;
    };
    struct Case {
        const char* shape;
        KeyFrameType type;
        std::vector<Probe> probes;
    };
    // Each set of probes mixes points inside and outside the outline, so a wrong shape fails even
    // when its centre is filled. The two circles differ at {0, 6}: plain fill in one, the inner
    // circle's dark outline in the other.
    const Case cases[] = {
        // Diamond: the corners of its bounding square lie outside.
        {"LINEAR diamond", KeyFrameType::LINEAR, {{0, 8, Shade::Grey}, {-3, 5, Shade::White}, {3, 11, Shade::White},
                                                 {-6, 8, Shade::White}}},
        // 6 x 6 rounded square from x-3: three pixels right of the centre is outside.
        {"HERMITE (AUTO) rounded square", KeyFrameType::HERMITE_AUTO,
         {{0, 8, Shade::Grey}, {-1, 7, Shade::Grey}, {4, 8, Shade::White}, {0, 13, Shade::White}}},
        // Radius-4 circle: inside three pixels right, outside at the square's corner.
        {"HERMITE (SEMIAUTO) circle", KeyFrameType::HERMITE_SEMIAUTO,
         {{0, 8, Shade::Grey}, {0, 6, Shade::Grey}, {3, 8, Shade::Grey}, {-4, 4, Shade::White}}},
        // The inner radius-2 circle's outline crosses the radius-4 fill.
        {"HERMITE double circle", KeyFrameType::HERMITE,
         {{0, 8, Shade::Grey}, {0, 6, Shade::Dark}, {3, 8, Shade::Grey}, {-4, 4, Shade::White}}},
        // 8 x 8 square from (x-4, 5): its corner pixels are filled.
        {"STEP square", KeyFrameType::STEP, {{0, 8, Shade::Grey}, {-3, 6, Shade::Grey}, {2, 11, Shade::Grey},
                                             {0, 2, Shade::White}}},
    };
    for (const Case& c : cases) {
        // Unselected, in mode 0 and outside the active row, the fill is grey, so one expected
        // shade serves for all the shapes.
        const wxImage image = DrawMarkerOnWhite(c.type, false, 0, false);
        for (const Probe& probe : c.probes)
            EXPECT_EQ(ShadeAt(image, kX + probe.dx, probe.y), probe.shade)
                << c.shape << " at (" << probe.dx << ", " << probe.y << ")";
    }

    // A value that matches none of the types tested above. It is passed as selected and in the
    // active row, so that highlighting cannot bring out a marker either.
    const wxImage none = DrawMarkerOnWhite(static_cast<KeyFrameType>(7), true, 0, true);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 24; ++x) ASSERT_EQ(ShadeAt(none, x, y), Shade::White) << "type 7 draws nothing";
}

TEST_F(ParameterDraw, MarkerColoursFollowTheModeAndSelection)
{
    VX_REQUIRE_GUI();
    EXPECT_EQ(ShadeAt(DrawMarkerOnWhite(KeyFrameType::LINEAR, true, 0, false), kX, 8), Shade::Yellow)
        << "a selected key in mode 0 is a yellow diamond";
    // In mode 1 the active row is filled grey even for a selected key: the yellow belongs to mode
    // 0.
    EXPECT_EQ(ShadeAt(DrawMarkerOnWhite(KeyFrameType::STEP, true, 1, true), kX, 8), Shade::Grey);
    const wxImage outline = DrawMarkerOnWhite(KeyFrameType::STEP, false, 1, false);
    EXPECT_EQ(ShadeAt(outline, kX, 8), Shade::White) << "mode 1 outside the active row is an outline";
    // The square starts at x-4, so this is its left edge. It is grey although the caller's pen is
    // black, so the outline takes a colour of its own.
    EXPECT_EQ(ShadeAt(outline, kX - 4, 8), Shade::Grey);
    EXPECT_EQ(ShadeAt(DrawMarkerOnWhite(KeyFrameType::STEP, true, 2, false), kX, 8), Shade::Red)
        << "other modes keep the caller's brush";
}

// ---- OpenGL: what is drawn is counted in feedback mode

struct FeedbackItem {
    GLenum kind; // GL_POINT_TOKEN or GL_LINE_TOKEN
    std::array<float, 4> colour;
    std::array<float, 3> window; // window x, y and depth
};

// Runs the drawing in feedback mode with identity matrices and answers the
// points and lines it produced, with their (first vertex) colours and
// window coordinates.
template <typename Draw>
std::vector<FeedbackItem> Feedback(Draw draw)
{
    std::vector<GLfloat> buffer(1 << 16);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // OpenGL wants the buffer named before feedback mode is entered; the other order is an error.
    // GL_3D_COLOR fixes the layout of a vertex that the parsing below relies on.
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), GL_3D_COLOR, buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    // Leaving feedback mode is what returns the number of floats written; before that the buffer's
    // contents are not settled.
    const GLint used = glRenderMode(GL_RENDER);
    std::vector<FeedbackItem> items;
    constexpr int kVertex = 7; // x, y, z and RGBA
    // Each item is a token followed by its vertices, so the index moves by a step that depends on
    // the token, not by a fixed one.
    for (GLint i = 0; i < used;) {
        const auto token = static_cast<GLenum>(buffer[static_cast<size_t>(i)]);
        // Takes the index of a vertex's first float; the colour starts three floats on, after x, y
        // and z. For a point at i = 0 the vertex is at 1 and its colour at 4 to 7.
        auto colourAt = [&buffer](GLint vertex) {
            const size_t at = static_cast<size_t>(vertex) + 3;
            return std::array<float, 4>{buffer[at], buffer[at + 1], buffer[at + 2], buffer[at + 3]};
        };
        auto windowAt = [&buffer](GLint vertex) {
            const auto at = static_cast<size_t>(vertex);
            return std::array<float, 3>{buffer[at], buffer[at + 1], buffer[at + 2]};
        };
        if (token == GL_POINT_TOKEN) {
            items.push_back({GL_POINT_TOKEN, colourAt(i + 1), windowAt(i + 1)});
            i += 1 + kVertex;
        } else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN) {
            // A reset token is a line at which the stipple pattern starts anew. It is stored as a
            // plain line, so that stippled and solid lines count alike.
            items.push_back({GL_LINE_TOKEN, colourAt(i + 1), windowAt(i + 1)});
            i += 1 + 2 * kVertex;
        } else {
            // The length of another token's data is not known here, so parsing cannot find the
            // next item and stops.
            ADD_FAILURE() << "unexpected feedback token " << token;
            break;
        }
    }
    return items;
}

// Counts the items of one kind whose four colour components all lie within 0.01 of the given
// colour. That absorbs float rounding yet keeps the 0.8 grey of a path apart from white.
size_t Count(const std::vector<FeedbackItem>& items, GLenum kind, std::array<float, 4> colour)
{
    size_t n = 0;
    for (const FeedbackItem& item : items) {
        bool same = item.kind == kind;
        for (int c = 0; c < 4; ++c) same = same && std::abs(item.colour[c] - colour[c]) < 0.01f;
        n += same ? 1 : 0;
    }
    return n;
}

TEST_F(ParameterDraw, PathHasOnePointPerStrideBelowOneColouredByTheWindow)
{
    VX_REQUIRE_GUI();
    vxtest::GLTestWindow window;
    ASSERT_TRUE(window.IsReady());
    Parameter_cls path(3, wxT("P"));
    path.SetTimeDependentFlag(true);
    const double a[3] = {-0.5, -0.5, 0};
    const double b[3] = {0.5, 0.5, 0};
    path.InsertKey(0.0, a, KeyFrameType::LINEAR, nullptr, nullptr);
    path.InsertKey(1.0, b, KeyFrameType::LINEAR, nullptr, nullptr);

    // With 100 steps and a stride of 1 the points fall at k / 100. Both ends of the window count
    // as inside: k = 20 to 50 gives 31 white points, which leaves 69 grey.
    const auto points = Feedback([&] { path.DrawPath3D(100, 0.2, 0.5, 0.1, 1, true, false); });
    EXPECT_EQ(points.size(), 100u) << "t = 0 ... 0.99, none at 1";
    EXPECT_EQ(Count(points, GL_POINT_TOKEN, {1, 1, 1, 1}), 31u) << "t = 0.20 ... 0.50 lie inside the window";
    EXPECT_EQ(Count(points, GL_POINT_TOKEN, {0.8f, 0.8f, 0.8f, 1}), 69u);

    // The stride skips steps: of k = 0 to 9 every third is drawn, which gives 0, 3, 6 and 9.
    EXPECT_EQ(Feedback([&] { path.DrawPath3D(10, 0, 1, 0.1, 3, false, false); }).size(), 4u) << "t = 0, .3, .6, .9";

    path.SetKeySelected(1, true);
    InstallPrimitiveListCaller(); // key crosses are the view's primitive list 3
    // A stride of 100 over 10 steps leaves just the path point at t = 0, so nearly everything
    // counted below comes from the keys.
    const auto withKeys = Feedback([&] { path.DrawPath3D(10, 0.0, 0.5, 0.1, 100, true, true); });
    // The hook is cleared before the window closes at the end of the test, so no later drawing
    // reaches it from here.
    SetViewPrimitiveCaller(nullptr);
    EXPECT_EQ(Count(withKeys, GL_POINT_TOKEN, {1, 1, 1, 1}), 1u);
    EXPECT_EQ(Count(withKeys, GL_LINE_TOKEN, {1, 1, 1, 1}), 3u) << "the key at 0: a cross of three lines";
    EXPECT_EQ(Count(withKeys, GL_LINE_TOKEN, {1, 1, 0.2f, 1}), 3u) << "the selected key of the active path";

    Parameter_cls flat(2, wxT("Q"));
    const double two[2] = {0, 0};
    flat.ClearKeys(two);
    EXPECT_TRUE(Feedback([&] { flat.DrawPath3D(100, 0, 1, 0.1, 1, true, true); }).empty())
        << "a two-component parameter draws nothing";
}

// A repaint draws every path between the evaluation at the current time and
// whatever reads or commits the current value next (dialog fields, weights,
// the time line's numbers, a manipulator drag).
TEST_F(ParameterDraw, DrawingAPathLeavesTheCurrentValueForTheNextCommit)
{
    VX_REQUIRE_GUI();
    vxtest::GLTestWindow window;
    ASSERT_TRUE(window.IsReady());
    // The projection below maps 64 units onto the viewport, so the expected coordinates hold only
    // for a window of exactly this size.
    ASSERT_EQ(window.Width(), 64);
    ASSERT_EQ(window.Height(), 64);
    SetFrameCount(100);
    SetCurrentTime(0.25);
    Parameter_cls path(3, wxT("P"));
    path.SetTimeDependentFlag(true);
    const double start[3] = {0, 20, -0.5};
    const double end[3] = {10, 40, 0.5};
    path.InsertKey(0.0, start, KeyFrameType::LINEAR, nullptr, nullptr);
    path.InsertKey(1.0, end, KeyFrameType::LINEAR, nullptr, nullptr);
    path.Evaluate(0.25);
    // A quarter of the way along: 0 + 10 / 4, 20 + 20 / 4 and -0.5 + 1 / 4. These are exact in
    // binary, so they can be compared without a tolerance.
    const std::vector<double> now = {2.5, 25, -0.25};
    // Copies the three components on each call, so a value taken earlier would not change along
    // with the parameter.
    auto current = [&path] { return std::vector<double>(path.GetValue(), path.GetValue() + 3); };
    ASSERT_EQ(current(), now);

    // One pixel per unit on the 64 x 64 viewport: window x and y are the
    // path's own components, the depth (1 - z) / 2.
    auto draw = [&path] {
        return Feedback([&path] {
            // The projection is set inside the callback because Feedback loads identity matrices
            // just before it runs it.
            glMatrixMode(GL_PROJECTION);
            glOrtho(0, 64, 0, 64, -1, 1);
            glMatrixMode(GL_MODELVIEW);
            path.DrawPath3D(8, 0, 1, 0.1, 1, false, true);
        });
    };
    // The line (10 t, 20 + 20 t, -0.5 + t) at t = k / 8, in window coordinates.
    const std::array<float, 3> expected[8] = {
        {0, 20, 0.75},    {1.25f, 22.5f, 0.6875f}, {2.5f, 25, 0.625f}, {3.75f, 27.5f, 0.5625f},
        {5, 30, 0.5},     {6.25f, 32.5f, 0.4375f}, {7.5f, 35, 0.375f}, {8.75f, 37.5f, 0.3125f},
    };
    std::vector<std::array<float, 3>> points;
    // Anything drawn as lines is left out; only the path's points are compared.
    for (const FeedbackItem& item : draw())
        if (item.kind == GL_POINT_TOKEN) points.push_back(item.window);
    ASSERT_EQ(points.size(), 8u) << "t = 0, 1/8 ... 7/8";
    for (size_t k = 0; k < points.size(); ++k)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(points[k][c], expected[k][c], 1e-4) << "point " << k << " component " << c;

    EXPECT_EQ(current(), now) << "drawing leaves the value at the current time";
    EXPECT_FALSE(path.CommitValue()) << "an untouched value stores nothing";
    EXPECT_EQ(path.GetKeyCount(), 2);

    // Repaints once more, so that the forced commit directly follows a draw. Had the draw left the
    // path's last point behind, the new key would hold (8.75, 37.5, 0.375) instead.
    draw();
    ASSERT_TRUE(path.CommitValue(-1.0, true));
    const int32_t stored = path.FindKeyAt(0.25);
    ASSERT_GE(stored, 0);
    EXPECT_EQ(std::vector<double>(path.GetKeyValues(stored), path.GetKeyValues(stored) + 3), now)
        << "a forced commit after a repaint keys the value at the current time";
}

// Stands in for the arrows: it draws nothing and records what it was asked to draw. The position
// and scale are copied out of the caller's arrays, and the stipple flag is read at the time of the
// call, since the OpenGL state may have changed by the time a test looks at it.
class RecordingGizmo : public ParameterGizmo {
public:
    struct Call {
        std::array<double, 3> position;
        double size;
        int name;
        std::array<double, 3> scale;
        bool stippled;
    };
    void DrawArrows(const double* position, double size, int selectionName, const double* axisScale) override
    {
        calls.push_back({{position[0], position[1], position[2]},
                         size,
                         selectionName,
                         {axisScale[0], axisScale[1], axisScale[2]},
                         glIsEnabled(GL_LINE_STIPPLE) == GL_TRUE});
    }
    std::vector<Call> calls;
};

TEST_F(ParameterDraw, CornerHandlesAtBothCornersWithAStippledLineBetween)
{
    VX_REQUIRE_GUI();
    vxtest::GLTestWindow window;
    ASSERT_TRUE(window.IsReady());
    Parameter_cls box(6, wxT("BoxSize"));
    const double corners[6] = {-0.5, -0.25, 0, 0.5, 0.25, 0.1};
    box.ClearKeys(corners);
    RecordingGizmo gizmo;
    // The arrows get the reciprocal of each scale: 2 gives 0.5 and 0.5 gives 2. A zero has no
    // reciprocal and gives 1.
    const double scales[3] = {2, 0, 0.5};

    // The recording gizmo emits no geometry, so any line captured here comes from
    // DrawCornerHandles itself.
    const auto lines = Feedback([&] { box.DrawCornerHandles(gizmo, 3.0, scales); });
    ASSERT_EQ(gizmo.calls.size(), 2u);
    EXPECT_EQ(gizmo.calls[0].position, (std::array<double, 3>{-0.5, -0.25, 0}));
    EXPECT_EQ(gizmo.calls[0].name, 1);
    EXPECT_TRUE(gizmo.calls[0].stippled);
    EXPECT_EQ(gizmo.calls[1].position, (std::array<double, 3>{0.5, 0.25, 0.1}));
    EXPECT_EQ(gizmo.calls[1].name, 2);
    // Stippling is on for the first handle and must be off again by the second, so that it does
    // not spread to what is drawn later.
    EXPECT_FALSE(gizmo.calls[1].stippled);
    EXPECT_EQ(gizmo.calls[1].size, 3.0);
    EXPECT_EQ(gizmo.calls[0].scale, (std::array<double, 3>{0.5, 1, 2})) << "arrows keep their size while scaling";
    EXPECT_EQ(Count(lines, GL_LINE_TOKEN, {0.1f, 0.5f, 0.1f, 0.5f}), 1u);
}

TEST_F(ParameterDraw, TranslateAndScaleByTheCurrentValue)
{
    VX_REQUIRE_GUI();
    vxtest::GLTestWindow window;
    ASSERT_TRUE(window.IsReady());
    Parameter_cls light(4, wxT("Light"));
    const double values[4] = {1, 2, 3, 9};
    light.ClearKeys(values);
    GLdouble m[16];

    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    light.TranslateToValue();
    glGetDoublev(GL_MODELVIEW_MATRIX, m);
    // OpenGL stores matrices by column, so the translation sits in elements 12 to 14. The fourth
    // component, 9, takes no part in it.
    EXPECT_EQ((std::array<double, 3>{m[12], m[13], m[14]}), (std::array<double, 3>{1, 2, 3}));

    // Starts from the identity again, so that the matrix read next holds the scaling alone.
    glLoadIdentity();
    light.ScaleByComponent(3);
    glGetDoublev(GL_MODELVIEW_MATRIX, m);
    // Component 3 is 9, so log10(10) = 1 and the factor is 3 * 1 + 1 = 4. Elements 0 and 10 are
    // the x and z scales on the diagonal.
    EXPECT_DOUBLE_EQ(m[0], 4.0) << "3 log10(1 + 9) + 1";
    EXPECT_DOUBLE_EQ(m[10], 4.0);
    glLoadIdentity();
}

} // namespace
