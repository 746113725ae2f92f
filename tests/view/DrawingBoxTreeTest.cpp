/*
 * Checks how box copies, tree rule and focus shape the drawing-box tree, and what is then read
 * from it: piece names, distances, visibility, leaf counts and clip ranges. A test sets these
 * inputs on the fixture and then calls Build, which returns the tree by value; a change to copies,
 * depths or tree type shows only in the next Build, while the rotation is read when a distance is
 * measured. Depth limit, node-limit flag, counted leaf names and clip boxes live in one state
 * object beside the trees, so some tests clear or prefill it. The last test pins whole trees at
 * the node limit by counts and a digest.
 */
#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DrawingBoxFixture.h"

namespace {

using boxtest::DeepestLevel;
using boxtest::DrawingBoxTest;
using boxtest::FixedHotSpots;
using boxtest::ForEachNode;
using boxtest::NodeCount;

std::string Text(const wxString& text) { return text.ToStdString(); }

// Mirror flags and repeats of each root, as one short text per root.
std::vector<std::string> Describe(const DrawingBoxTree_cls& roots)
{
    std::vector<std::string> out;
    for (const DrawingBoxNode_cls& root : roots) {
        // Mirror letters come first, then the repeats, then a P for the primary root. A root
        // mirrored on x and repeated twice along z reads "m-- 0 0 2".
        std::string d;
        for (int axis = 0; axis < 3; ++axis) d += root.mirror[axis] ? "m" : "-";
        for (int axis = 0; axis < 3; ++axis) d += " " + std::to_string(root.repeat[axis]);
        d += root.primary ? " P" : "";
        out.push_back(d);
    }
    return out;
}

TEST_F(DrawingBoxTest, RootsFollowTheBoxCopyEntry)
{
    struct Case {
        const char* what;
        bool mirror[3];
        bool copy[3];
        int32_t from[3];
        int32_t to[3];
        std::vector<std::string> roots;
    };
    // The main box comes first, then the mirrors with x changing fastest, then the repeats of each
    // root so far. Repeat 0 is the root itself and is not added again: two mirrors give 4 roots,
    // and copies 0..2 add two to each, 4 + 4 * 2 = 12. A range counts only on an axis whose copy
    // flag is set, so the first case adds no repeats despite -1..1.
    const Case cases[] = {
        {"mirror x and y", {true, true, false}, {}, {-1, -1, -1}, {1, 1, 1},
         {"--- 0 0 0 P", "m-- 0 0 0", "-m- 0 0 0", "mm- 0 0 0"}},
        {"repeat x -1..1", {}, {true, false, false}, {-1, -1, -1}, {1, 1, 1},
         {"--- 0 0 0 P", "--- -1 0 0", "--- 1 0 0"}},
        {"from 1 to 0 adds none", {}, {true, false, false}, {1, -1, -1}, {0, 1, 1}, {"--- 0 0 0 P"}},
        {"-2..2 adds four", {}, {false, false, true}, {-1, -1, -2}, {1, 1, 2},
         {"--- 0 0 0 P", "--- 0 0 -2", "--- 0 0 -1", "--- 0 0 1", "--- 0 0 2"}},
        {"mirror z, then repeat y", {false, false, true}, {false, true, false}, {-1, 1, -1}, {1, 1, 1},
         {"--- 0 0 0 P", "--m 0 0 0", "--- 0 1 0", "--m 0 1 0"}},
        {"mirror x and y, copy z 0..2: twelve", {true, true, false}, {false, false, true}, {-1, -1, 0}, {1, 1, 2},
         {"--- 0 0 0 P", "m-- 0 0 0", "-m- 0 0 0", "mm- 0 0 0", "--- 0 0 1", "--- 0 0 2", "m-- 0 0 1", "m-- 0 0 2",
          "-m- 0 0 1", "-m- 0 0 2", "mm- 0 0 1", "mm- 0 0 2"}},
    };
    for (const Case& c : cases) {
        // The record sits in slot 2, so the build must find the box copy in a slot other than the
        // first.
        boxtest::BoxCopyRecord& record = AddBoxCopy(2);
        for (int axis = 0; axis < 3; ++axis) {
            record.mirror.flags[axis] = c.mirror[axis];
            record.copy.flags[axis] = c.copy[axis];
            record.from.values[axis] = c.from[axis];
            record.to.values[axis] = c.to[axis];
        }
        EXPECT_EQ(Describe(Build()), c.roots) << c.what;
    }
}

TEST_F(DrawingBoxTest, AnInvalidOrMissingBoxCopyGivesTheMainBoxAlone)
{
    EXPECT_EQ(Describe(Build()), std::vector<std::string>{"--- 0 0 0 P"});
    boxtest::BoxCopyRecord& record = AddBoxCopy(0);
    record.mirror.flags[0] = true;
    // The mirror flag stays set, so only the lost validity can explain why no second root appears.
    record.SetValid(false);
    EXPECT_EQ(Describe(Build()), std::vector<std::string>{"--- 0 0 0 P"});
}

TEST_F(DrawingBoxTest, RepeatsMoveTheBoxByWholeLengths)
{
    // The box is 0.5 long on x, so repeat -2 covers -1.0 to -0.5 and repeat -1 covers -0.5 to 0.
    // They follow the main box in ascending order, as roots 1 and 2.
    SetBox(0, 0, 0, 0.5, 2, 1);
    boxtest::BoxCopyRecord& record = AddBoxCopy(0);
    record.copy.flags[0] = true;
    record.from.values[0] = -2;
    record.to.values[0] = -1;
    const DrawingBoxTree_cls roots = Build();
    ASSERT_EQ(roots.size(), 3u);
    EXPECT_DOUBLE_EQ(roots[1].boxMin[0], -1.0);
    EXPECT_DOUBLE_EQ(roots[1].boxMax[0], -0.5);
    EXPECT_DOUBLE_EQ(roots[2].boxMin[0], -0.5);
    EXPECT_DOUBLE_EQ(roots[2].boxMax[0], 0.0);
    EXPECT_DOUBLE_EQ(roots[2].boxMax[1], 2.0) << "other axes stay";
}

TEST_F(DrawingBoxTest, PiecesAreNamedByLevelAndChild)
{
    UseTree(true, false);
    // Equal maximum and minimum depths force two full splits, which gives children and
    // grandchildren to name.
    Focus(0, 0, 0, 2, 2, 1.0);
    // The first entries name the current data and entry 4 belongs to the next frame. Only the
    // current names change with the piece; empty entries mean that there is no file.
    const std::vector<wxString> names = {"d/vol_0.df3", "e/other_0.df3", "", "", "d/vol_1.df3", "", "", ""};
    const DrawingBoxTree_cls roots = Build(names);
    ASSERT_EQ(roots.size(), 1u);
    const DrawingBoxNode_cls& root = roots[0];
    EXPECT_EQ(Text(roots.GetFileNames(root)[0]), "d/vol_0.df3") << "the root keeps its name";
    EXPECT_EQ(Text(root.GetPathName()), "0");
    ASSERT_EQ(root.Children().size(), 8u);
    const DrawingBoxNode_cls& child = root.Children()[5];
    // The level number at the end of the parent's name is replaced by the child's level, an
    // underscore, the child number as two digits, a slash and the level again. Child 5 turns
    // "vol_0" into "vol_1_05/1", and its child 3 turns that last 1 into "2_03/2".
    EXPECT_EQ(Text(roots.GetFileNames(child)[0]), "d/vol_1_05/1.df3");
    EXPECT_EQ(Text(roots.GetFileNames(child)[1]), "e/other_1_05/1.df3");
    EXPECT_EQ(Text(roots.GetFileNames(child)[4]), "d/vol_1.df3") << "next-frame names stay";
    // The path is one digit per level, starting with 0 for the root: child 5 is "05" and its child
    // 3 is "053".
    EXPECT_EQ(Text(child.GetPathName()), "05");
    ASSERT_EQ(child.Children().size(), 8u);
    EXPECT_EQ(Text(roots.GetFileNames(child.Children()[3])[0]), "d/vol_1_05/2_03/2.df3");
    EXPECT_EQ(Text(child.Children()[3].GetPathName()), "053");

    // A nested grid has one child per level, so its names need no child number: only the level at
    // the end goes up.
    rule->treeType.value = TreeBoxRule_cls::kNestedGrid;
    Focus(0, 0, 0, 3, 0, 1.0);
    const DrawingBoxTree_cls nested = Build(names);
    std::vector<std::string> chain;
    // Follows the only child down and stops at the node without children, so the list holds one
    // name for each level below the root.
    for (const DrawingBoxNode_cls* node = &nested[0]; !node->Children().empty(); node = &node->Children()[0])
        chain.push_back(Text(nested.GetFileNames(node->Children()[0])[0]));
    EXPECT_EQ(chain, (std::vector<std::string>{"d/vol_1.df3", "d/vol_2.df3", "d/vol_3.df3"}));
}

TEST_F(DrawingBoxTest, LevelComesFromTheFirstDataFile)
{
    // Levels run up to 15, and a larger number reads as no level, which gives 0 like a name
    // without a number. Text after the extension's start, as in "df3b", does not matter.
    const std::pair<const char*, int32_t> cases[] = {
        {"d/vol_0.df3", 0}, {"d/vol_12.df3", 12}, {"d/vol_15.df3", 15}, {"d/vol_16.df3", 0}, {"d/vol.df3", 0},
        {"d/a_3.df3b", 3},
    };
    for (const auto& [name, level] : cases) EXPECT_EQ(GetLevelFromFileName(name), level) << name;

    UseTree(true, false);
    Focus(0, 0, 0, 1, 1, 1.0);
    const DrawingBoxTree_cls roots = Build({"d/vol_12.df3"});
    // The file already stands at level 12, so names count on from there: the first split asks for
    // level 12 + 1 = 13, although the node's own depth is 1.
    EXPECT_EQ(roots.GetLevelOffset(), 12);
    EXPECT_EQ(Text(roots.GetFileNames(roots[0].Children()[2])[0]), "d/vol_13_02/13.df3");
}

TEST_F(DrawingBoxTest, OctoSplittingFollowsDistanceAndDepthLimits)
{
    UseTree(true, false);
    struct Case {
        const char* what;
        double focus[3];
        int32_t maxDepth;
        int32_t minDepth;
        double detail;
        double hotSpot;
        int32_t deepest;
    };
    // A node splits when its crit reaches about 1, the minimum depth is not yet met, or both, but
    // not past the maximum depth. With the focus 1000 away and detail 1 the root's crit is 2 /
    // 1000 = 0.002, so only a minimum depth makes it split. The hot spot factor 2 moves the limit
    // from 3 to 4.
    const Case cases[] = {
        {"near focus stops at the maximum", {0.01, 0.02, 0.03}, 3, 0, 1000.0, 1.0, 3},
        {"a hot spot allows one more", {0.01, 0.02, 0.03}, 3, 0, 1000.0, 2.0, 4},
        {"far focus leaves a leaf", {0, 0, 1000}, 3, 0, 1.0, 1.0, 0},
        {"under the minimum depth crit < 1 still splits", {0, 0, 1000}, 3, 2, 1.0, 1.0, 2},
        {"maximum 0 never splits", {0.01, 0.02, 0.03}, 0, 0, 1000.0, 1.0, 0},
    };
    for (const Case& c : cases) {
        // Installed before Build for each case, because the factor takes part in the decision to
        // split.
        SetDrawingBoxHotSpots(std::make_unique<FixedHotSpots>(c.hotSpot));
        Focus(c.focus[0], c.focus[1], c.focus[2], c.maxDepth, c.minDepth, c.detail);
        const DrawingBoxTree_cls roots = Build();
        EXPECT_EQ(DeepestLevel(roots), c.deepest) << c.what;
        // A split makes all eight children or none; a node with only some of them would leave part
        // of its box without data.
        ForEachNode(roots, [&](const DrawingBoxNode_cls& node) {
            EXPECT_TRUE(node.Children().empty() || node.Children().size() == 8u) << c.what;
        });
    }
}

TEST_F(DrawingBoxTest, CritWeighsSizeAgainstDistance)
{
    // A 2-unit box with detail 1: crit = 2 / distance, so the root splits
    // with the focus 1.9 away and not 2.1 away; its 1-unit children at about
    // that distance stay leaves.
    UseTree(true, false);
    // 2 / 1.9 is about 1.05 and splits the root, while 2 / 2.1 in the second half is about 0.95
    // and does not. The minimum depth is 0, so it cannot force a split here.
    Focus(1.9, 0, 0, 3, 0, 1.0);
    EXPECT_EQ(DeepestLevel(Build()), 1);
    Focus(2.1, 0, 0, 3, 0, 1.0);
    EXPECT_EQ(DeepestLevel(Build()), 0);
}

TEST_F(DrawingBoxTest, NestedGridIsAChainToTheMaximumDepth)
{
    UseTree(true, false);
    rule->treeType.value = TreeBoxRule_cls::kNestedGrid;
    rule->nestScale.value = 0.5f;
    rule->nestOffset.values[0] = 0.1f;
    Focus(0, 0, 1e6, 3, 0, 1.0);
    const DrawingBoxTree_cls roots = Build();
    ASSERT_EQ(NodeCount(roots), 4u);
    EXPECT_EQ(DeepestLevel(roots), 3);
    const DrawingBoxNode_cls& child = roots[0].Children()[0];
    // The child is half as wide as the unit box and moved by 0.1, so it runs from -0.15 to 0.35
    // there. The root is 2 units wide, which makes -0.3 to 0.7 in the world. The offset is stored
    // as a float, hence the float comparison and the tolerance.
    EXPECT_FLOAT_EQ(child.GetLocalMin(0), -0.25 + 0.1);
    EXPECT_FLOAT_EQ(child.GetLocalMax(0), 0.25 + 0.1);
    EXPECT_NEAR(child.boxMin[0], -0.5 + 0.2, 1e-6);
    EXPECT_NEAR(child.boxMax[0], 0.5 + 0.2, 1e-6);
    EXPECT_TRUE(roots[0].Children()[0].Children()[0].Children()[0].Children().empty());
    // True only for a node whose children lie at the maximum depth: the root at depth 0 is not one
    // with a maximum of 3, the node at depth 2 is.
    EXPECT_FALSE(roots[0].IsAboveDeepestLevel());
    EXPECT_TRUE(roots[0].Children()[0].Children()[0].IsAboveDeepestLevel());
}

TEST_F(DrawingBoxTest, OctoChildrenCoverTheirHalves)
{
    SetBox(0, 0, 0, 4, 2, 8);
    UseTree(true, false);
    Focus(2, 1, 4, 1, 1, 1.0);
    const DrawingBoxTree_cls roots = Build();
    ASSERT_EQ(roots[0].Children().size(), 8u);
    for (int k = 0; k < 8; ++k) {
        const DrawingBoxNode_cls& child = roots[0].Children()[static_cast<size_t>(k)];
        const double size[3] = {4, 2, 8};
        for (int axis = 0; axis < 3; ++axis) {
            // The bits of the child number pick the half on each axis: bit 0 for x, bit 1 for y,
            // bit 2 for z. Child 5 is binary 101, so it takes the upper half on x and z and the
            // lower on y, and its box starts at (2, 0, 4).
            const bool upper = (k >> axis) & 1;
            EXPECT_DOUBLE_EQ(child.GetLocalMin(axis), upper ? 0.0 : -0.5) << k;
            EXPECT_DOUBLE_EQ(child.GetLocalMax(axis), upper ? 0.5 : 0.0) << k;
            EXPECT_DOUBLE_EQ(child.boxMin[axis], upper ? size[axis] / 2 : 0.0) << k;
            EXPECT_DOUBLE_EQ(child.GetLocalCentre(axis), upper ? 0.25 : -0.25);
            EXPECT_DOUBLE_EQ(child.GetLocalSize(axis, false), 0.5);
        }
        // Compares addresses: the child must lead to the root inside this very tree, not to an
        // equal one elsewhere.
        EXPECT_EQ(&child.GetRoot(), &roots[0]);
    }
}

TEST_F(DrawingBoxTest, TreeForCopiesOnlyWhenAsked)
{
    boxtest::BoxCopyRecord& record = AddBoxCopy(1);
    record.mirror.flags[0] = true;
    Focus(0.1, 0.1, 0.1, 1, 1, 1.0);
    UseTree(true, false);
    DrawingBoxTree_cls roots = Build();
    ASSERT_EQ(roots.size(), 2u);
    EXPECT_EQ(roots[0].Children().size(), 8u);
    // The second argument of UseTree says whether the copies are split as well. Here it is false,
    // so the mirrored root stays whole even though the minimum depth is 1.
    EXPECT_TRUE(roots[1].Children().empty());
    // Copies share the main root's path, so a path alone does not tell a box from its copy.
    EXPECT_EQ(Text(roots[1].GetPathName()), "0");
    UseTree(true, true);
    roots = Build();
    EXPECT_EQ(roots[1].Children().size(), 8u);
    for (const DrawingBoxNode_cls& child : roots[1].Children())
        EXPECT_FALSE(child.mirror[0]) << "children are mirrored by their root's transform";
    // With the tree switched off the copies' setting has no effect: only the two roots remain.
    UseTree(false, true);
    roots = Build();
    EXPECT_EQ(NodeCount(roots), 2u);
    EXPECT_FALSE(roots[0].filesPresent) << "without a cache an uncut root keeps false";
}

TEST_F(DrawingBoxTest, HugeDepthsAndRangesBuildInBoundedTimeAndMemory)
{
    // Read from a project: the rule keeps the depth to the piece levels.
    rule->ReadConfig(wxT("TreeDepthMax=1000000"));
    EXPECT_EQ(rule->depthMax.value, 15);
    rule->ReadConfig(wxT("TreeDepthMin=-4"));
    EXPECT_EQ(rule->depthMin.value, 0);

    UseTree(true, true);
    boxtest::BoxCopyRecord& record = AddBoxCopy(0);
    record.copy.flags[0] = record.copy.flags[1] = true;
    // The widest range an int32 holds has more steps than an int32 can count. The build has to
    // stop at the node limit rather than run through the range.
    record.from.values[0] = INT_MIN;
    record.to.values[0] = INT_MAX;
    record.from.values[1] = -1000000;
    record.to.values[1] = 1000000;
    Focus(0.01, 0.02, 0.03, 1000000, 1000000, 1e30);
    // Focus asked for a depth of a million, and the state holds the limit that the piece levels
    // allow.
    EXPECT_EQ(GetDrawingBoxTreeState().maxDepth, 15);
    // The steady clock does not jump when the system time is set, so the measured span is
    // reliable.
    const auto start = std::chrono::steady_clock::now();
    const DrawingBoxTree_cls roots = Build();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LE(static_cast<int64_t>(NodeCount(roots)), DrawingBoxNode_cls::kNodeLimit);
    EXPECT_TRUE(GetDrawingBoxTreeState().nodeLimitReached);
    EXPECT_LT(seconds, 60.0) << "a bound, not a speed goal";
    ForEachNode(roots, [](const DrawingBoxNode_cls& node) {
        EXPECT_TRUE(node.Children().empty() || node.Children().size() == 8u);
        // A hot spot may add one level to the maximum of 15.
        EXPECT_LE(node.depth, 16);
    });

    record.SetValid(false);
    Focus(0.01, 0.02, 0.03, 2, 0, 1e30);
    // With this detail each node's crit is far above 1, so both levels split fully: 1 root, 8
    // children and 64 grandchildren. The invalid record no longer adds copies.
    EXPECT_EQ(NodeCount(Build()), 1u + 8u + 64u);
    EXPECT_FALSE(GetDrawingBoxTreeState().nodeLimitReached) << "a later build within the limit clears the flag";
}

TEST_F(DrawingBoxTest, CopiesAndSortsKeepParentsPointingIntoTheirOwnTree)
{
    boxtest::BoxCopyRecord& record = AddBoxCopy(0);
    record.copy.flags[2] = true;
    UseTree(true, true);
    Focus(0.1, 0.1, 0.1, 2, 2, 1.0);
    DrawingBoxTree_cls roots = Build();
    ASSERT_EQ(roots.size(), 3u);
    // The views sort their own lists of the shared roots.
    const double eye[3] = {0, 0, 10};
    // Sorting references leaves the nodes where they are. Moving the nodes themselves would change
    // the addresses that children hold as their parents.
    std::vector<std::reference_wrapper<DrawingBoxNode_cls>> sorted(roots.begin(), roots.end());
    for (DrawingBoxNode_cls& root : roots) DrawingBoxNode_cls::MeasureFromFocus(root, eye);
    std::stable_sort(sorted.begin(), sorted.end(), DrawingBoxNode_cls::IsFartherThan);
    // The copies lie 2 units apart on z. From the eye at z = 10 the centres at -2, 0 and 2 are 12,
    // 10 and 8 away, so repeat -1 comes first and repeat 1 last.
    EXPECT_EQ(sorted[0].get().repeat[2], -1) << "farthest first";
    EXPECT_EQ(sorted[2].get().repeat[2], 1);
    EXPECT_EQ(&sorted[0].get().Children()[7].Children()[3].GetRoot(), &sorted[0].get());

    // A copy has to point its children at its own nodes; parents still pointing into the source
    // would dangle once that tree is gone. The address checks below would show it, since the trees
    // are otherwise equal.
    const DrawingBoxTree_cls copy = roots;
    DrawingBoxTree_cls source = roots;
    // The source is a separate copy, as a tree that was moved from is not looked at again and the
    // original is still needed for comparison.
    const DrawingBoxTree_cls moved = std::move(source);
    // The cast gives the list one common pointer type, since the address of the non-const tree has
    // a different one.
    for (const DrawingBoxTree_cls* tree : {&copy, &moved, static_cast<const DrawingBoxTree_cls*>(&roots)}) {
        ASSERT_EQ(tree->size(), 3u);
        for (size_t r = 0; r < tree->size(); ++r) {
            const DrawingBoxNode_cls& leaf = (*tree)[r].Children()[7].Children()[3];
            EXPECT_EQ(&leaf.GetRoot(), &(*tree)[r]);
            EXPECT_EQ(leaf.Parent(), &(*tree)[r].Children()[7]);
            EXPECT_EQ(leaf.GetPathName(), wxT("073"));
            EXPECT_EQ(leaf.repeat[2], roots[r].repeat[2]);
        }
    }
}

TEST_F(DrawingBoxTest, CullingHidesWhatLiesBehindOrBesideTheEye)
{
    UseTree(true, false);
    Focus(0.1, 0.1, 0.1, 1, 1, 1.0);
    DrawingBoxTree_cls roots = Build();
    // The record takes position, view direction, up and right. All three eyes are 5 units above
    // the box on z, and the last one also stands 20 to the side.
    CameraRecord_cls front(0, 0, 5, 0, 0, -1, 0, 1, 0, 1, 0, 0);
    CameraRecord_cls away(0, 0, 5, 0, 0, 1, 0, 1, 0, -1, 0, 0);
    CameraRecord_cls aside(20, 0, 5, 0, 0, -1, 0, 1, 0, 1, 0, 0);
    struct Case {
        const char* what;
        const CameraRecord_cls* camera;
        int32_t geometry;
        double angle;
        bool visible;
    };
    // From the eye at x = 20 the box centre lies about 1.33 radians off the view axis, outside an
    // angle of 0.5. That cone is applied for geometry 0 only. An angle above pi / 2, about 1.571,
    // hides nothing, not even what lies behind the eye.
    const Case cases[] = {
        {"in front", &front, 0, 0.5, true},   {"behind the eye", &away, 0, 0.5, false},
        {"beside the cone", &aside, 0, 0.5, false}, {"beside, not perspective", &aside, 1, 0.5, true},
        {"wide angle shows all", &away, 0, 1.58, true},
    };
    for (const Case& c : cases) {
        // The cases share one tree, so the culling must write the flag both ways on every node: a
        // flag left over from the case before would fail the check.
        DrawingBoxNode_cls::CullByCamera(roots[0], *c.camera, c.geometry, c.angle);
        ForEachNode(roots, [&](const DrawingBoxNode_cls& node) { EXPECT_EQ(node.visible, c.visible) << c.what; });
    }
}

TEST_F(DrawingBoxTest, MirroredAndTurnedBoxesAreMeasuredWhereTheyAreDrawn)
{
    SetBox(2, -1, -1, 4, 1, 1);
    AddBoxCopy(0).mirror.flags[0] = true;
    DrawingBoxTree_cls roots = Build();
    ASSERT_EQ(roots.size(), 2u);
    // The box spans 2 to 4 on x, so its mirror image spans -4 to -2 with its centre at -3, where
    // the distance is zero.
    const double atMirror[3] = {-3, 0, 0};
    DrawingBoxNode_cls::MeasureFromFocus(roots[1], atMirror);
    EXPECT_NEAR(roots[1].distance, 0.0, 1e-12);
    // Looking towards -x from the origin puts the main box behind the eye and its mirror image in
    // front.
    CameraRecord_cls lookingLeft(0, 0, 0, -1, 0, 0, 0, 1, 0, 0, 0, -1);
    DrawingBoxNode_cls::CullByCamera(roots[0], lookingLeft, 0, 0.5);
    DrawingBoxNode_cls::CullByCamera(roots[1], lookingLeft, 0, 0.5);
    EXPECT_FALSE(roots[0].visible);
    EXPECT_TRUE(roots[1].visible);

    // Changed without another Build: the rotation is applied when the distance is measured, so the
    // centre (3, 0, 0) is found at (0, 3, 0).
    SetRotation(90, 0, 0, 0);
    const double onY[3] = {0, 3, 0};
    DrawingBoxNode_cls::MeasureFromFocus(roots[0], onY);
    EXPECT_NEAR(roots[0].distance, 0.0, 1e-4) << "turned 90 degrees about z, x becomes y";
}

TEST_F(DrawingBoxTest, LeavesSharingAPathCountOnce)
{
    boxtest::BoxCopyRecord& record = AddBoxCopy(0);
    record.mirror.flags[1] = true;
    UseTree(true, true);
    Focus(0.1, 0.1, 0.1, 1, 1, 1.0);
    DrawingBoxTree_cls roots = Build();
    CameraRecord_cls anyway;
    // An angle of 2.0 is above pi / 2 and shows every node, so the default camera will do.
    for (DrawingBoxNode_cls& root : roots) DrawingBoxNode_cls::CullByCamera(root, anyway, 0, 2.0);
    roots[0].Children()[3].filesPresent = false;
    // Counting adds each leaf's path to this set and skips a path already in it. It must start
    // empty, or earlier paths would lower the total.
    GetDrawingBoxTreeState().countedLeafNames.clear();
    int32_t total = 0;
    for (DrawingBoxNode_cls& root : roots) total += root.CountLeaves(false);
    // The twin's eight leaves were counted with the main box; the twin itself,
    // a cut node none of whose leaves counted, counts as one.
    EXPECT_EQ(total, 9);
    // The first count took all the paths, so the second needs the set cleared as well. Its
    // argument asks for leaves with files only: the main box gives 7, and the twin, whose paths
    // are all taken, counts as one, 7 + 1 = 8.
    GetDrawingBoxTreeState().countedLeafNames.clear();
    total = 0;
    for (DrawingBoxNode_cls& root : roots) total += root.CountLeaves(true);
    EXPECT_EQ(total, 8) << "the missing leaf is not counted, and its twin's path was taken";
}

TEST_F(DrawingBoxTest, SettingsSortAndBoxSpace)
{
    struct Case {
        double min, max, sortedMin, sortedMax;
    };
    const Case cases[] = {{1, -1, -1, 1}, {2, 2, 2, 2}, {-3, 4, -3, 4}};
    for (const Case& c : cases) {
        settings.minimum[1].value = c.min;
        settings.maximum[1].value = c.max;
        settings.SortMinMax();
        EXPECT_EQ(settings.minimum[1].value, c.sortedMin);
        EXPECT_EQ(settings.maximum[1].value, c.sortedMax);
    }

    // The extents are 2, 4 and 0, and the centre is at the origin, so no shift enters the numbers
    // below.
    SetBox(-1, -2, 0, 1, 2, 0);
    const DrawingBoxTree_cls roots = Build();
    CameraRecord_cls eye(1, 1, 1, 0, 0, -1, 0, 1, 0, 1, 0, 0);
    const bool mirrorX[3] = {true, false, false};
    // Mirrors x first and then divides by the extents: 1 becomes -1 / 2 = -0.5 on x and 1 / 4 =
    // 0.25 on y. Dividing by the flat z extent would give infinity, so that axis is skipped.
    const CameraRecord_cls divided = roots[0].ToBoxSpace(eye, mirrorX, false, true);
    EXPECT_DOUBLE_EQ(divided.position[0], -0.5);
    EXPECT_DOUBLE_EQ(divided.position[1], 0.25);
    EXPECT_DOUBLE_EQ(divided.position[2], 1.0) << "a flat axis is left alone";
    // The third argument turns the division into a multiplication: y gives 1 * 4 = 4. Here the
    // flat axis does take part, so the direction's z becomes -1 * 0 = 0. A null mirror means no
    // axis is mirrored.
    const CameraRecord_cls multiplied = roots[0].ToBoxSpace(eye, nullptr, true, true);
    EXPECT_DOUBLE_EQ(multiplied.position[1], 4.0);
    EXPECT_DOUBLE_EQ(multiplied.frame.direction[2], 0.0);
}

TEST_F(DrawingBoxTest, ClipRangeGathersTheVolumeClipsOfEverySlot)
{
    ClipBoxEntry a;
    a.lower[0] = 0.25;
    a.shown = true;
    ClipBoxEntry b;
    b.upper[2] = 0.5;
    b.selected = true;
    Filters(0).clips = {a};
    Filters(3).clips = {b};
    // A leftover entry from before the update: if the list were only added to, it would hold three
    // entries instead of two.
    GetDrawingBoxTreeState().clipBoxes.push_back(ClipBoxEntry{});
    UpdateVolumeClipBox();
    const DrawingBoxTreeState& state = GetDrawingBoxTreeState();
    ASSERT_EQ(state.clipBoxes.size(), 2u) << "the old list is emptied first";
    EXPECT_TRUE(state.clipBoxes[0].shown);
    EXPECT_TRUE(state.clipBoxes[1].selected);
    // The lower bound comes from the clip in slot 0 and the upper one from slot 3, so the common
    // range takes its limits from both.
    EXPECT_DOUBLE_EQ(state.clipMin[0], 0.25);
    EXPECT_DOUBLE_EQ(state.clipMax[2], 0.5);
    EXPECT_EQ(Text(Filters(2).targets.at(0)), "Volume");
}

} // namespace

namespace {

// What a tree at the node limit is made of: its nodes, its leaves by depth,
// and a digest of every node's place, box, measure and names, depth first.
struct TreeFacts {
    size_t nodes = 0;
    std::vector<size_t> leavesByDepth;
    // The start value is part of every recorded digest, so changing it, the mixing step or the
    // text format below changes them all.
    uint64_t digest = 1469598103934665603ull;
};

TreeFacts Gather(const DrawingBoxTree_cls& roots)
{
    TreeFacts facts;
    auto mix = [&facts](const std::string& text) {
        // Xor with a byte, then multiply, as in FNV-1a; the unsigned product wraps, which is well
        // defined. The result depends on the order of the bytes, so nodes visited in another order
        // change it too. The unsigned char keeps bytes above 127 from being sign-extended.
        for (unsigned char c : text) facts.digest = (facts.digest ^ c) * 1099511628211ull;
    };
    ForEachNode(roots, [&](const DrawingBoxNode_cls& node) {
        ++facts.nodes;
        if (node.Children().empty()) {
            // Grows only when a deeper leaf turns up, so the last entry is the deepest level with
            // leaves, and levels without any in between stay 0.
            if (facts.leavesByDepth.size() <= static_cast<size_t>(node.depth)) facts.leavesByDepth.resize(node.depth + 1);
            ++facts.leavesByDepth[static_cast<size_t>(node.depth)];
        }
        char line[512];
        // Seventeen significant digits identify a double exactly, so even a change in the last bit
        // of a box or distance alters the digest. The bar at the end keeps neighbouring fields
        // from running together.
        std::snprintf(line, sizeof line, "%d %d %d %d%d%d %d %d %d %.17g %.17g %.17g %.17g %.17g %.17g %.17g %.17g|",
                      node.depth, node.filesPresent ? 1 : 0, node.primary ? 1 : 0, node.mirror[0] ? 1 : 0,
                      node.mirror[1] ? 1 : 0, node.mirror[2] ? 1 : 0, node.repeat[0], node.repeat[1], node.repeat[2],
                      node.boxMin[0], node.boxMin[1], node.boxMin[2], node.boxMax[0], node.boxMax[1], node.boxMax[2],
                      node.distance, node.weight);
        mix(line);
        mix(Text(node.GetPathName()) + "|");
        for (int axis = 0; axis < 3; ++axis) {
            std::snprintf(line, sizeof line, "%.17g %.17g %.17g %.17g|", node.GetLocalCentre(axis),
                          node.GetLocalSize(axis, false), node.GetLocalMin(axis), node.GetLocalMax(axis));
            mix(line);
        }
        for (const wxString& name : roots.GetFileNames(node)) mix(Text(name) + "|");
    });
    return facts;
}

} // namespace

// The trees the dialog's largest settings make stay exactly what they were:
// the same nodes, leaves, boxes, distances and piece names.
TEST_F(DrawingBoxTest, TreesAtTheNodeLimitKeepTheirShape)
{
    struct Case {
        const char* what;
        uint32_t treeType;
        double focus[3];
        int32_t maxDepth, minDepth;
        double detail, hotSpot;
        bool copies;
        size_t nodes;
        std::vector<size_t> leavesByDepth;
        uint64_t digest;
    };
    // Each octo split adds 8 nodes, so 99993 is 1 + 8 * 12499, and one more split would pass
    // 100000. The leaves then number 1 + 7 * 12499 = 87494, the sum of either octo list. The
    // nested case has (2 * 11)^3 = 10648 roots, two mirror states and repeats -5 to 5 per axis,
    // each ending in one leaf: 4691 + 1 + 5956.
    const Case cases[] = {
        {"octo, every level split", TreeBoxRule_cls::kOctoTree, {0.3, 0.2, 0.1}, 15, 15, 1.0, 1.0, false,
         99993, {0, 7, 7, 7, 7, 7, 7, 7, 7, 7, 5, 2, 5, 2, 1, 87416}, 4169819848782704663ull},
        {"octo, cut by distance, hot spot", TreeBoxRule_cls::kOctoTree, {0.7, -0.4, 0.2}, 15, 0, 60.0, 1.5, false,
         99993, {0, 7, 6, 3, 0, 7, 6, 47793, 39672}, 18027114471299501388ull},
        {"nested grids over box copies", TreeBoxRule_cls::kNestedGrid, {0.3, 0.2, 0.1}, 15, 0, 1.0, 1.0, true,
         100000, {4691, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 5956}, 3661595248480011102ull},
    };
    const std::vector<wxString> names = {"d/vol_0.df3", "e/other_0.df3", "", "", "d/vol_1.df3", "", "", ""};
    for (const Case& c : cases) {
        rule->treeType.value = c.treeType;
        rule->nestScale.value = 0.6f;
        rule->nestOffset.values[1] = 0.05f;
        SetDrawingBoxHotSpots(std::make_unique<FixedHotSpots>(c.hotSpot));
        // Removes the record of an earlier case, so the cases without copies build the main box
        // alone.
        Filters(0).boxCopy.reset();
        if (c.copies) {
            boxtest::BoxCopyRecord& record = AddBoxCopy(0);
            for (int axis = 0; axis < 3; ++axis) {
                record.mirror.flags[axis] = true;
                record.copy.flags[axis] = true;
                record.from.values[axis] = -5;
                record.to.values[axis] = 5;
            }
        }
        UseTree(true, c.copies);
        Focus(c.focus[0], c.focus[1], c.focus[2], c.maxDepth, c.minDepth, c.detail);
        const TreeFacts facts = Gather(Build(names));
        EXPECT_TRUE(GetDrawingBoxTreeState().nodeLimitReached) << c.what;
        // The counts are checked before the digest, because they show where a tree differs, while
        // the digest only tells that something does.
        EXPECT_EQ(facts.nodes, c.nodes) << c.what;
        EXPECT_EQ(facts.leavesByDepth, c.leavesByDepth) << c.what;
        EXPECT_EQ(facts.digest, c.digest) << c.what;
    }
}
