#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "core/EyeDepthSlab.h"

namespace {

// How many of the ranges hold the depth.
int Holding(const std::vector<EyeDepthSlab>& slabs, double z)
{
    int n = 0;
    for (const EyeDepthSlab& slab : slabs) n += slab.Holds(z);
    return n;
}

} // namespace

// Every depth, inside the volume's span, on a cut, at its ends and beyond
// them, falls in exactly one range, and the ranges run from the farthest to
// the nearest, each starting where the one before ended.
TEST(EyeDepthSlab, CutsEveryDepthIntoExactlyOneRangeFarthestFirst)
{
    const struct {
        double farthest, nearest;
        int count;
    } spans[] = {{-7.0, -3.0, 4}, {-10.0, -0.1, 32}, {-2.5, 1.5, 3}, {-1e6, -1e-3, 7}, {-0.3, -0.2, 1}};
    for (const auto& span : spans) {
        SCOPED_TRACE(testing::Message() << span.farthest << " .. " << span.nearest << " in " << span.count);
        const std::vector<EyeDepthSlab> slabs = CutEyeDepth(span.farthest, span.nearest, span.count);
        ASSERT_EQ(slabs.size(), static_cast<size_t>(span.count) + 2);
        EXPECT_EQ(slabs.front().farthest, -HUGE_VAL) << "what lies behind the volume";
        EXPECT_EQ(slabs.back().nearest, HUGE_VAL) << "what lies in front of it";
        EXPECT_EQ(slabs[1].farthest, span.farthest);
        EXPECT_EQ(slabs[slabs.size() - 2].nearest, span.nearest);
        for (size_t i = 1; i < slabs.size(); ++i) EXPECT_EQ(slabs[i].farthest, slabs[i - 1].nearest);
        for (size_t i = 1; i + 1 < slabs.size(); ++i)
            EXPECT_NEAR(slabs[i].nearest - slabs[i].farthest, (span.nearest - span.farthest) / span.count,
                        1e-9 * (span.nearest - span.farthest));
        const double depth = span.nearest - span.farthest;
        for (double z : {span.farthest - 1e9, span.farthest - depth, span.farthest, span.farthest + depth / 3,
                         slabs[1].nearest, span.nearest - 1e-12 * depth, span.nearest, span.nearest + depth, 1e9})
            EXPECT_EQ(Holding(slabs, z), 1) << "depth " << z;
    }
}

// A span that is empty, turned round or not finite, or no count, leaves a
// single range that keeps every depth: the view draws as without ranges.
TEST(EyeDepthSlab, SpanWithoutDepthGivesOneWholeRange)
{
    const struct {
        double farthest, nearest;
        int count;
    } spans[] = {{-3.0, -3.0, 8},       {-3.0, -7.0, 8},      {-HUGE_VAL, -1.0, 8}, {-5.0, HUGE_VAL, 8},
                 {std::nan(""), 1.0, 8}, {-5.0, -1.0, 0},     {-5.0, -1.0, -4}};
    for (const auto& span : spans) {
        SCOPED_TRACE(testing::Message() << span.farthest << " .. " << span.nearest << " in " << span.count);
        const std::vector<EyeDepthSlab> slabs = CutEyeDepth(span.farthest, span.nearest, span.count);
        ASSERT_EQ(slabs.size(), 1u);
        EXPECT_TRUE(slabs[0].Whole());
        EXPECT_TRUE(slabs[0].Holds(-1e300));
        EXPECT_TRUE(slabs[0].Holds(1e300));
    }
}

// The count of ranges follows the layers (about one per layer across the
// depth, never more than the box's most layers) and stops at a bound
// whatever layer count is typed or chosen: each range draws the see-through
// entries and walks the slices again. A span of no depth takes one range.
TEST(EyeDepthSlab, CountFollowsTheLayersUpToABound)
{
    const struct {
        double depth;
        int layers;
        int count;
    } cases[] = {
        {0.5, 32, 8},       {2.0, 32, 32},      {3.4641, 32, 56},    {2.0, 48, 48},   {2.0, 64, 64},
        {3.4641, 128, 64},  {2.0, 2048, 64},    {40.0, 2048, 64},    {1e-9, 128, 1},  {0.0, 128, 1},
        {-1.0, 128, 1},     {HUGE_VAL, 128, 1}, {std::nan(""), 128, 1}, {2.0, 0, 1},  {2.0, 1000000, 64},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "depth " << c.depth << ", " << c.layers << " layers");
        EXPECT_EQ(EyeDepthSlabCount(c.depth, c.layers, 1.7320508075688772 * c.layers), c.count);
    }
}
