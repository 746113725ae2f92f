/*
 * Draws drawing-box trees into a small OpenGL window and checks what comes out. Most tests set
 * flags, box and tree rule, call BuildShown to build and cull the tree, and then Draw. Filled
 * faces and colours are judged by reading pixels; outlines are judged in feedback mode, where the
 * drawn lines are counted, twelve to a box, and sorted by colour. The last test draws the same
 * tree in two ways and compares the pictures. Culling has to come between building and drawing,
 * and the display flags before the drawing.
 */
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <GL/gl.h>
#include <gtest/gtest.h>

#include "DrawingBoxFixture.h"
#include "ViewGLTestKit.h"
#include "support/GLTestWindow.h"
#include "support/TestEnv.h"

namespace {

using boxtest::ForEachNode;
using viewtest::IsLit;
using viewtest::LookFlat;
using viewtest::ObjectPoint;
using vxtest::CaptureFeedback;
using vxtest::FeedbackPrimitive;

// A 64 x 64 window looking down -z on -2..2: one unit is 16 pixels and the
// origin is the pixel (32, 32).
class DrawingBoxGL : public boxtest::DrawingBoxTest {
protected:
    void SetUp() override
    {
        boxtest::DrawingBoxTest::SetUp();
        // The base is set up before the skip because TearDown runs for a skipped test too. The
        // window is still null then, which reset accepts.
        if (!vxtest::HasGui()) GTEST_SKIP() << "needs a display (run under xvfb-run)";
        window = std::make_unique<vxtest::GLTestWindow>(64, 64);
        ASSERT_TRUE(window->IsReady());
        LookFlat(2.0);
        // Without blending a pixel holds the plain colour whatever its alpha, so tests can compare
        // colour values directly.
        glDisable(GL_BLEND);
        settings.SetDisplayFlags(false, false, 0);
    }
    void TearDown() override
    {
        window.reset();
        boxtest::DrawingBoxTest::TearDown();
    }

    DrawingBoxTree_cls BuildShown()
    {
        DrawingBoxTree_cls roots = Build();
        // The eye stands at z = 10 and looks down -z with y up, which agrees with the flat view
        // used for drawing.
        CameraRecord_cls eye(0, 0, 10, 0, 0, -1, 0, 1, 0, 1, 0, 0);
        for (DrawingBoxNode_cls& root : roots) DrawingBoxNode_cls::CullByCamera(root, eye, 0, 2.0);
        return roots;
    }
    static void Draw(const DrawingBoxNode_cls& root, bool drawData = false)
    {
        const double light[3] = {0.003, 0.003, -0.003};
        DrawingBoxNode_cls::DrawGL(root, CameraRecord_cls(), drawData, true, light);
    }
    vxtest::Rgb At(double x, double y) const
    {
        // For x = -0.75 the column is 32 - 12 = 20. Points must stay below 2, since 2 gives column
        // 64, one past the last.
        return vxtest::Rgb(window->Pixel(static_cast<int>(32 + 16 * x), static_cast<int>(32 + 16 * y)));
    }
    static std::vector<FeedbackPrimitive> Lines(const std::vector<FeedbackPrimitive>& all)
    {
        std::vector<FeedbackPrimitive> lines;
        for (const FeedbackPrimitive& p : all)
            if (p.kind == GL_LINE_TOKEN) lines.push_back(p);
        return lines;
    }
    // Looks at the first vertex of a line and leaves alpha out, so the faint and the strong red
    // count as the same colour.
    static size_t LinesOfColour(const std::vector<FeedbackPrimitive>& all, float r, float g, float b)
    {
        size_t count = 0;
        for (const FeedbackPrimitive& p : Lines(all)) {
            const auto& c = p.vertices[0].colour;
            if (std::abs(c[0] - r) < 0.01f && std::abs(c[1] - g) < 0.01f && std::abs(c[2] - b) < 0.01f) ++count;
        }
        return count;
    }

    std::unique_ptr<vxtest::GLTestWindow> window;
};

TEST_F(DrawingBoxGL, MirroredAndRepeatedRootsLieWhereTheirCopyPutsThem)
{
    settings.SetDisplayFlags(false, true, 0);
    struct Case {
        const char* what;
        bool mirrorX;
        int32_t repeatX;
        double box[2];
        double litX;
        double darkX;
    };
    const Case cases[] = {
        {"main box", false, 0, {0.25, 1.25}, 0.75, -0.75},
        {"mirrored on x lies on the other side", true, 0, {0.25, 1.25}, -0.75, 0.75},
        {"repeat -1 lies one length to the negative side", false, -1, {0.0, 1.0}, -0.5, 0.5},
    };
    for (const Case& c : cases) {
        SetBox(c.box[0], -0.5, -0.5, c.box[1], 0.5, 0.5);
        // Each case gets a new record, so the mirror flag of the second case is not still set in
        // the third.
        boxtest::BoxCopyRecord& record = AddBoxCopy(0);
        record.mirror.flags[0] = c.mirrorX;
        record.copy.flags[0] = c.repeatX != 0;
        // Equal ends ask for a single repeat. With -1 the box 0..1 moves by its length to -1..0,
        // whose middle is the lit point -0.5; the mirrored box 0.25..1.25 has its middle at -0.75.
        record.from.values[0] = record.to.values[0] = c.repeatX;
        const DrawingBoxTree_cls roots = BuildShown();
        glClear(GL_COLOR_BUFFER_BIT);
        // A copy's root comes after the main one. In the first case the record asks for neither
        // mirror nor repeat, so the last root lies at the main box's place.
        Draw(roots.back());
        EXPECT_TRUE(IsLit(At(c.litX, 0))) << c.what;
        EXPECT_FALSE(IsLit(At(c.darkX, 0))) << c.what;
    }
}

TEST_F(DrawingBoxGL, OutlineColourTellsWhetherThePiecesExist)
{
    settings.SetDisplayFlags(true, false, 0);
    DrawingBoxTree_cls roots = BuildShown();
    struct Case {
        bool present;
        uint8_t highlight;
        vxtest::Rgb colour;
    };
    const Case cases[] = {{true, 0, {255, 255, 255}}, {true, 1, {255, 255, 255}}, {false, 0, {255, 128, 128}},
                          {false, 1, {255, 128, 128}}};
    for (const Case& c : cases) {
        // The drawing reads both fields afresh, so one tree serves all cases without being built
        // again.
        roots[0].filesPresent = c.present;
        roots[0].highlight = c.highlight;
        glClear(GL_COLOR_BUFFER_BIT);
        Draw(roots[0]);
        // The box spans -1..1, so its right edge is at column 32 + 16 = 48. The red outline's
        // green and blue of 0.5 read back as 128.
        const vxtest::Rgb edge = window->BrightestNear(48, 32);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(edge[i], c.colour[i], 2) << c.present << int(c.highlight);
        EXPECT_FALSE(IsLit(At(0, 0))) << "only the outline";
    }
    // Only the faint and the strong red differ in alpha.
    roots[0].filesPresent = false;
    roots[0].highlight = 1;
    // The alpha is taken from feedback because pixels drawn without blending do not show it.
    EXPECT_FLOAT_EQ(Lines(CaptureFeedback([&] { Draw(roots[0]); }))[0].vertices[0].colour[3], 1.0f);
    roots[0].highlight = 0;
    EXPECT_FLOAT_EQ(Lines(CaptureFeedback([&] { Draw(roots[0]); }))[0].vertices[0].colour[3], 0.6f);
}

TEST_F(DrawingBoxGL, PieceOutlinesShowWhichFilesExistOnDisk)
{
    // Octo: the root's file and seven of its eight pieces. Nested: the root's
    // file and the first level's; the second level is missing.
    vxtest::TempDir dir;
    vxtest::WriteFileBytes(dir / "vol_0.df3", "root");
    for (int k = 0; k < 8; ++k) {
        if (k == 4) continue;
        std::filesystem::create_directories(dir / ("vol_1_0" + std::to_string(k)));
        vxtest::WriteFileBytes(dir / ("vol_1_0" + std::to_string(k)) / "1.df3", "piece");
    }
    vxtest::WriteFileBytes(dir / "vol_1.df3", "nest");
    const std::vector<wxString> names = {wxString::FromUTF8((dir / "vol_0.df3").string()), "", "", "", "", "", "",
                                         ""};
    settings.SetDisplayFlags(true, false, 0);
    UseTree(true, false);
    struct Case {
        const char* what;
        uint32_t treeType;
        int32_t depth;
        size_t white;
        size_t red;
    };
    // An octo root with children has no outline, so its file adds no white lines: 84 white and 12
    // red. A nested grid outlines each level, so two boxes found give 24 white lines and the
    // missing one 12 red.
    const Case cases[] = {
        {"octo: seven leaves found, one missing", TreeBoxRule_cls::kOctoTree, 1, 7 * 12, 12},
        {"nested: root and first level found, second missing", TreeBoxRule_cls::kNestedGrid, 2, 2 * 12, 12},
    };
    for (const Case& c : cases) {
        rule->treeType.value = c.treeType;
        Focus(0.1, 0.1, 0.1, c.depth, c.depth, 1.0);
        FileCheckEntry cache;
        // BuildShown passes neither names nor a cache, so this test builds and culls by itself.
        DrawingBoxTree_cls roots = Build(names, &cache, false);
        CameraRecord_cls eye(0, 0, 10, 0, 0, -1, 0, 1, 0, 1, 0, 0);
        DrawingBoxNode_cls::CullByCamera(roots[0], eye, 0, 2.0);
        const std::vector<FeedbackPrimitive> all = CaptureFeedback([&] { Draw(roots[0]); });
        EXPECT_EQ(LinesOfColour(all, 1.0f, 1.0f, 1.0f), c.white) << c.what;
        EXPECT_EQ(LinesOfColour(all, 1.0f, 0.5f, 0.5f), c.red) << c.what;
    }
}

TEST_F(DrawingBoxGL, OctoTreesOutlineTheirLeavesAndNestedGridsEveryNode)
{
    settings.SetDisplayFlags(true, false, 0);
    UseTree(true, false);
    // Only the children near the focus split again.
    Focus(0.9, 0.9, 0.9, 2, 0, 1.2);
    DrawingBoxTree_cls roots = BuildShown();
    ASSERT_EQ(boxtest::DeepestLevel(roots), 2);
    size_t leaves = 0;
    size_t cut = 0;
    // A cut node has eight children, so the leaves number 1 + 7 * cut. If one child of the root
    // splits, cut is 2 and there are 15 leaves, hence 180 lines.
    ForEachNode(roots, [&](const DrawingBoxNode_cls& node) { ++(node.Children().empty() ? leaves : cut); });
    // The root is one cut node itself, so more than one means that a child split, and nine would
    // mean that all eight did.
    ASSERT_GT(cut, 1u);
    ASSERT_LT(cut, 9u) << "a mixed tree";
    EXPECT_EQ(Lines(CaptureFeedback([&] { Draw(roots[0]); })).size(), 12 * leaves);

    rule->treeType.value = TreeBoxRule_cls::kNestedGrid;
    // A nested grid has one box per level, so depths 0 to 3 give four boxes. The focus far out on
    // z does not stop the nesting.
    Focus(0, 0, 100, 3, 0, 1.0);
    roots = BuildShown();
    EXPECT_EQ(Lines(CaptureFeedback([&] { Draw(roots[0]); })).size(), 12u * 4u);
    // Nodes above the minimum depth of a nested grid are culled.
    GetDrawingBoxTreeState().minDepth = 2;
    CameraRecord_cls eye(0, 0, 10, 0, 0, -1, 0, 1, 0, 1, 0, 0);
    DrawingBoxNode_cls::CullByCamera(roots[0], eye, 0, 0.5);
    EXPECT_EQ(Lines(CaptureFeedback([&] { Draw(roots[0]); })).size(), 12u * 2u);
}

TEST_F(DrawingBoxGL, RoundedNestsGetCornerTicksAboveTheThreshold)
{
    settings.SetDisplayFlags(true, false, 0);
    UseTree(true, false);
    rule->treeType.value = TreeBoxRule_cls::kNestedGrid;
    Focus(0, 0, 100, 1, 0, 1.0);
    const DrawingBoxTree_cls roots = BuildShown();
    // A curve of exactly 0.02 still gives plain boxes. Above it 24 ticks take the place of the
    // child's 12 edges, while the root keeps its own 12, which makes 36 lines.
    const std::pair<float, size_t> cases[] = {{0.0f, 24}, {0.02f, 24}, {0.021f, 12 + 24}, {0.3f, 12 + 24}};
    for (const auto& [curve, lines] : cases) {
        rule->nestRoundCurve.value = curve;
        EXPECT_EQ(Lines(CaptureFeedback([&] { Draw(roots[0]); })).size(), lines) << curve;
    }
    // The turned tick sets reach both sides of the child, which spans
    // -0.5..0.5 inside the root's -1..1; the root's outline stays at its corners.
    double lowest = 1, highest = -1;
    // The curve is still 0.3 from the last round of the loop, so the ticks are drawn here.
    for (const FeedbackPrimitive& p : Lines(CaptureFeedback([&] { Draw(roots[0]); })))
        for (const auto& v : p.vertices) {
            const viewtest::Vec3 point = ObjectPoint(v);
            // Leaves out the root's vertices, which have a coordinate at 1 or -1. Those of the
            // child reach no further than 0.5.
            if (std::max({std::abs(point[0]), std::abs(point[1]), std::abs(point[2])}) > 0.9) continue;
            lowest = std::min(lowest, point[0]);
            highest = std::max(highest, point[0]);
        }
    EXPECT_NEAR(lowest, -0.5, 1e-3);
    EXPECT_NEAR(highest, 0.5, 1e-3);
}

TEST_F(DrawingBoxGL, ClipBoxesAppearOnlyAtRoots)
{
    ClipBoxEntry selected;
    selected.upper[0] = 0.5;
    selected.selected = selected.shown = true;
    ClipBoxEntry plain;
    plain.shown = true;
    ClipBoxEntry hidden;
    // Selected but not shown, so it must add no lines to the counts below.
    hidden.selected = true;
    Filters(1).clips = {selected, plain, hidden};
    // Has to follow the change of the clips and precede the drawing, or the new boxes would not be
    // the ones drawn.
    UpdateVolumeClipBox();
    settings.SetDisplayFlags(true, false, 0);
    UseTree(true, false);
    Focus(0.1, 0.1, 0.1, 1, 1, 1.0);
    DrawingBoxTree_cls roots = BuildShown();
    ASSERT_EQ(roots[0].Children().size(), 8u);
    const std::vector<FeedbackPrimitive> all = CaptureFeedback([&] { Draw(roots[0]); });
    // Twelve lines for each shown clip box, although the root has eight children: drawing the
    // clips at each child as well would multiply the count.
    EXPECT_EQ(LinesOfColour(all, 0.4f, 1.0f, 0.4f), 12u);
    EXPECT_EQ(LinesOfColour(all, 0.2f, 0.8f, 0.2f), 12u);
    EXPECT_EQ(LinesOfColour(all, 1.0f, 1.0f, 1.0f), 8u * 12u);
    // The selected box covers the lower half of the root in x.
    double right = -10;
    for (const FeedbackPrimitive& p : Lines(all))
        if (std::abs(p.vertices[0].colour[1] - 1.0f) < 0.01f && p.vertices[0].colour[0] < 0.5f)
            for (const auto& v : p.vertices) right = std::max(right, ObjectPoint(v)[0]);
    EXPECT_NEAR(right, 0.0, 1e-3);

    roots[0].visible = false;
    EXPECT_EQ(LinesOfColour(CaptureFeedback([&] { Draw(roots[0]); }), 0.4f, 1.0f, 0.4f), 0u);
}

TEST_F(DrawingBoxGL, RootsHandTheirBoxToTheSlotsDrawing)
{
    SetBox(0, 0, 0, 2, 4, 6);
    UseTree(true, false);
    Focus(1, 2, 3, 1, 1, 1.0);
    const DrawingBoxTree_cls roots = BuildShown();
    CaptureFeedback([&] { Draw(roots[0], true); });
    ASSERT_EQ(Filters(3).drawnObjects.size(), 1u) << "once per root, not per child";
    // The centre on y is (0 + 4) / 2 = 2 and the extent on z is the full length 6, not half of it.
    const VolumeDrawArgs& args = Filters(3).drawnObjects[0];
    EXPECT_DOUBLE_EQ(args.centre[1], 2.0);
    EXPECT_FLOAT_EQ(args.extent[2], 6.0f);
    Filters(3).drawnObjects.clear();
    CaptureFeedback([&] { Draw(roots[0], false); });
    EXPECT_TRUE(Filters(3).drawnObjects.empty());
    GLint depth = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
    EXPECT_EQ(depth, 1) << "the matrix stack is left as found";
    EXPECT_FALSE(glIsEnabled(GL_LINE_SMOOTH));
}

// Each node through its own transform and the box lists: how a tree was
// drawn before its nodes below the root were placed on the CPU.
void DrawNodeByItself(const DrawingBoxNode_cls& node)
{
    glPushMatrix();
    if (node.mirror[2]) glScalef(1.0f, 1.0f, -1.0f);
    if (node.mirror[1]) glScalef(1.0f, -1.0f, 1.0f);
    if (node.mirror[0]) glScalef(-1.0f, 1.0f, 1.0f);
    glTranslated(node.GetLocalCentre(0), node.GetLocalCentre(1), node.GetLocalCentre(2));
    glScaled(node.GetLocalSize(0, false), node.GetLocalSize(1, false), node.GetLocalSize(2, false));
    glEnable(GL_LINE_SMOOTH);
    DrawingBoxNode_cls::DrawFaces(node);
    DrawingBoxNode_cls::DrawFrame(node);
    glDisable(GL_LINE_SMOOTH);
    // Drawn before the matrix is popped, because a child's centre and size are relative to its
    // parent.
    for (const DrawingBoxNode_cls& child : node.Children()) DrawNodeByItself(child);
    glPopMatrix();
}

// Deep trees, translucent and turned, look as they did when every node was
// drawn by itself: at most the odd pixel one level apart from rounding, and
// the colour and states left behind are the same. Seen from the focus, as a
// camera that is the tree's focus sees it, most of the deep boxes lie behind
// the eye or beside the view.
TEST_F(DrawingBoxGL, DeepTreesLookAsWhenEveryNodeWasDrawnByItself)
{
    const int side = 256;
    window.reset();
    // Each unit covers 64 pixels in this larger window under the flat view, which lets more of the
    // deep levels show.
    window = std::make_unique<vxtest::GLTestWindow>(side, side);
    ASSERT_TRUE(window->IsReady());
    struct Case {
        const char* what;
        uint32_t treeType;
        double focus[3];
        int32_t maxDepth, minDepth;
        double detail;
        float roundCurve;
        bool mirror;
        bool fromFocus;
    };
    // Split fully, an octo tree of depth 15 would have 8^15 leaves, about 35 million million, so
    // the node limit ends the first two cases long before. A box at that depth would be 1.6 /
    // 32768 wide, far below a pixel.
    const Case cases[] = {
        {"octo at the node limit, mostly below a pixel", TreeBoxRule_cls::kOctoTree, {0.3, 0.2, 0.1}, 15, 15, 1.0,
         0.0f, false, false},
        {"octo at the node limit seen from its focus", TreeBoxRule_cls::kOctoTree, {0.3, 0.2, 0.1}, 15, 15, 1.0, 0.0f,
         false, true},
        {"octo cut by distance", TreeBoxRule_cls::kOctoTree, {0.7, -0.4, 0.2}, 6, 0, 3.0, 0.0f, false, false},
        {"rounded nested grids on a mirrored copy", TreeBoxRule_cls::kNestedGrid, {0, 0, 0}, 5, 0, 1.0, 0.3f, true,
         false},
    };
    for (const Case& c : cases) {
        rule->treeType.value = c.treeType;
        rule->nestRoundCurve.value = c.roundCurve;
        rule->nestOffset.values[0] = 0.1f;
        // Removes the record of an earlier case, so that a mirrored copy exists only where the
        // case asks for one.
        Filters(0).boxCopy.reset();
        if (c.mirror) AddBoxCopy(0).mirror.flags[0] = true;
        UseTree(true, true);
        Focus(c.focus[0], c.focus[1], c.focus[2], c.maxDepth, c.minDepth, c.detail);
        SetBox(-0.8, -0.6, -0.5, 0.8, 0.6, 0.5);
        settings.SetDisplayFlags(true, true, 0);
        // Built once for both ways, so a difference between the pictures can only come from the
        // drawing.
        const DrawingBoxTree_cls roots = BuildShown();

        std::vector<unsigned char> pictures[2];
        GLfloat colours[2][4];
        for (int way = 0; way < 2; ++way) {
            // The view is set anew for each way; otherwise the turns of the first pass would add
            // to those of the second.
            LookFlat(2.0);
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            if (c.fromFocus) {
                // About 44 degrees wide, the near plane just in front of the eye.
                glMatrixMode(GL_PROJECTION);
                glLoadIdentity();
                // Half the width over the near distance is 0.02 / 0.05 = 0.4, the tangent of about
                // 21.8 degrees, and the full angle is twice that.
                glFrustum(-0.02, 0.02, -0.02, 0.02, 0.05, 10.0);
                glMatrixMode(GL_MODELVIEW);
            }
            glRotated(30, 1, 0, 0);
            glRotated(20, 0, 1, 0);
            // Called last and so applied first: the focus moves to the origin, where the eye is,
            // and the turns then go around it.
            if (c.fromFocus) glTranslated(-c.focus[0], -c.focus[1], -c.focus[2]);
            for (const DrawingBoxNode_cls& root : roots) {
                if (way == 0) {
                    Draw(root);
                } else {
                    DrawNodeByItself(root);
                }
            }
            // Read right after the drawing, since the current colour is part of what both ways
            // must leave alike.
            glGetFloatv(GL_CURRENT_COLOR, colours[way]);
            pictures[way] = window->ReadRgba(0, 0, side, side);
            glDisable(GL_BLEND);
        }
        int lit = 0, differing = 0, largest = 0;
        for (size_t i = 0; i < pictures[0].size(); i += 4) {
            int most = 0;
            // Takes the largest difference among red, green and blue; the fourth byte, alpha, is
            // not compared. The bytes become int before the subtraction, so a negative result is
            // kept for abs.
            for (size_t k = 0; k < 3; ++k) most = std::max(most, std::abs(pictures[0][i + k] - pictures[1][i + k]));
            // The sum is formed before the comparison, so a pixel with any colour adds 1. Only the
            // reference picture is counted.
            lit += pictures[1][i] + pictures[1][i + 1] + pictures[1][i + 2] > 0;
            differing += most > 0;
            largest = std::max(largest, most);
        }
        // More than 6553 of the 65536 pixels must be lit, so that two empty pictures cannot pass
        // as equal.
        EXPECT_GT(lit, side * side / 10) << c.what;
        EXPECT_LE(differing, 8) << c.what << ": " << lit << " pixels lit";
        // Seen from the focus, the by-itself drawing's sixteen levels of
        // single-precision matrices are magnified by the perspective next to
        // the eye: the odd pixel two levels apart.
        EXPECT_LE(largest, c.fromFocus ? 2 : 1) << c.what;
        for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(colours[0][i], colours[1][i]) << c.what;
        EXPECT_FALSE(glIsEnabled(GL_LINE_SMOOTH)) << c.what;
    }
}

} // namespace
