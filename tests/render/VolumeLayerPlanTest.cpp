// The arithmetic of layered volume drawing, headless: weights and order per
// axis, the slices a step and a clip range pick, and the camera-facing
// planes cut from the clip box.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <vector>

#include <gtest/gtest.h>

#include "render/NormalLayerRenderer.h"
#include "render/VolumeLayerPlan.h"

namespace {
const float kUnit[3] = {1.0f, 1.0f, 1.0f};
const double kLower[3] = {0.0, 0.0, 0.0};
const double kUpper[3] = {1.0, 1.0, 1.0};
// The camera frame looking along -z, up along y.
const double kMinusZ[3] = {0, 0, -1};
const double kUp[3] = {0, 1, 0};
const double kSide[3] = {1, 0, 0};
const double kCentre[3] = {0, 0, 0};

std::vector<int32_t> Range(int32_t from, int32_t to, int32_t step)
{
    std::vector<int32_t> out;
    for (int32_t s = from; step > 0 ? s <= to : s >= to; s += step) out.push_back(s);
    return out;
}

double Cross2(const std::array<float, 3>& o, const std::array<float, 3>& a, const std::array<float, 3>& b,
              const double* side, const double* up)
{
    auto u = [&](const std::array<float, 3>& p) { return p[0] * side[0] + p[1] * side[1] + p[2] * side[2]; };
    auto v = [&](const std::array<float, 3>& p) { return p[0] * up[0] + p[1] * up[1] + p[2] * up[2]; };
    return (u(a) - u(o)) * (v(b) - v(o)) - (v(a) - v(o)) * (u(b) - u(o));
}
} // namespace

TEST(VolumeLayerPlan, WeightFollowsHowSquarelyTheAxisIsSeen)
{
    struct Case {
        double direction[3];
        int axis;
        double weight;
    } cases[] = {
        {{0, 0, -1}, 2, 1.0}, {{0, 0, -1}, 0, 0.0}, {{0, 0, -1}, 1, 0.0},
        {{std::sqrt(0.75), 0, 0.5}, 2, 0.4},       {{0.5, std::sqrt(0.75), 0}, 0, 0.4},
        {{1, 0, 0.1}, 2, 0.0}, // |a| below 1/6 fades out entirely
    };
    for (const Case& c : cases) {
        const auto plan = PlanVolumeAxis(c.direction, kUnit, c.axis, 0);
        ASSERT_TRUE(plan);
        EXPECT_NEAR(plan->weight, c.weight, 1e-9) << c.axis;
    }
    // The box's sizes tilt the direction: a box twice as deep along x sees its x slices less squarely.
    const double diagonal[3] = {1, 0, 1};
    const float wide[3] = {2.0f, 1.0f, 1.0f};
    EXPECT_LT(PlanVolumeAxis(diagonal, wide, 0, 0)->weight, PlanVolumeAxis(diagonal, kUnit, 0, 0)->weight);
}

TEST(VolumeLayerPlan, OrderFlipsWithTheViewAndAgainWithAMirror)
{
    const double minusZ[3] = {0, 0, -1};
    const double plusZ[3] = {0, 0, 1};
    EXPECT_TRUE(PlanVolumeAxis(minusZ, kUnit, 2, 0)->ascending);
    EXPECT_FALSE(PlanVolumeAxis(plusZ, kUnit, 2, 0)->ascending);
    EXPECT_FALSE(PlanVolumeAxis(minusZ, kUnit, 2, 1)->ascending);
    EXPECT_TRUE(PlanVolumeAxis(plusZ, kUnit, 2, 1)->ascending);
}

TEST(VolumeLayerPlan, ZeroOrNonFiniteSizesAndDirectionsPlanNothing)
{
    const double finite[3] = {0, 0, -1};
    const double zero[3] = {0, 0, 0};
    const double nan[3] = {0, NAN, -1};
    const float flat[3] = {1.0f, 0.0f, 1.0f};
    const float infinite[3] = {1.0f, INFINITY, 1.0f};
    EXPECT_FALSE(PlanVolumeAxis(zero, kUnit, 2, 0));
    EXPECT_FALSE(PlanVolumeAxis(nan, kUnit, 2, 0));
    EXPECT_FALSE(PlanVolumeAxis(finite, flat, 2, 0));
    EXPECT_FALSE(PlanVolumeAxis(finite, infinite, 2, 0));
}

TEST(VolumeLayerPlan, SlicesOfAStepAndAClipRange)
{
    struct Case {
        double lower, upper;
        uint32_t step;
        bool ascending;
        std::vector<int32_t> slices;
    } cases[] = {
        {0.0, 1.0, 2, true, Range(0, 98, 2)},
        {0.0, 1.0, 2, false, Range(98, 0, -2)},
        {0.25, 0.75, 1, true, Range(25, 74, 1)},
        {0.25, 0.75, 1, false, Range(74, 25, -1)},
        {0.0, 1.0, 0, true, Range(0, 99, 1)},   // a zero step counts as one
        {-1.0, 3.0, 50, true, Range(0, 50, 50)}, // a clip range beyond the box stays inside it
        {0.6, 0.4, 1, true, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LayerSlices(100, c.lower, c.upper, c.step, c.ascending), c.slices) << c.lower << " " << c.step;
}

TEST(VolumeLayerPlan, AxisAlphasScaleBySizeOverSlicesAndClampAtOne)
{
    std::vector<double> alphas{0.5, 0.0, 40.0};
    ScaleAxisAlphas(alphas, 0.4, -2.0, 16);
    EXPECT_DOUBLE_EQ(alphas[0], 0.5 * 0.4 * 2.0 / 16);
    EXPECT_DOUBLE_EQ(alphas[1], 0.0);
    EXPECT_DOUBLE_EQ(alphas[2], 1.0);
}

TEST(VolumeLayerPlan, ComplementKeepsLengthAndGreyIsItsOwn)
{
    const float grey[3] = {0.3f, 0.3f, 0.3f};
    const float red[3] = {1.0f, 0.0f, 0.0f};
    const float black[3] = {0.0f, 0.0f, 0.0f};
    float k[3];
    ComplementColour(grey, k);
    for (float c : k) EXPECT_NEAR(c, 0.3f, 1e-6);
    ComplementColour(red, k);
    EXPECT_NEAR(k[0], 0.0f, 1e-6);
    EXPECT_NEAR(k[1], std::sqrt(0.5f), 1e-6);
    EXPECT_NEAR(k[2], std::sqrt(0.5f), 1e-6);
    float h[3];
    ShadingColour(red, k, 0.5, h);
    EXPECT_NEAR(h[0], 0.5f, 1e-6);
    EXPECT_NEAR(h[1], 0.5f * std::sqrt(0.5f), 1e-6);
    ComplementColour(black, k);
    EXPECT_EQ(k[0] + k[1] + k[2], 0.0f);
}

TEST(NormalLayers, CentrePlaneAcrossZMeetsTheFourZEdges)
{
    NormalLayerRenderer_cls renderer(nullptr, nullptr);
    renderer.CutPlane(kMinusZ, kUp, kSide, kCentre, kLower, kUpper);
    ASSERT_EQ(renderer.GetLayers().size(), 1u);
    const auto& polygon = renderer.GetLayers()[0];
    ASSERT_EQ(polygon.size(), 4u);
    for (const auto& p : polygon) {
        EXPECT_EQ(p[2], 0.0f);
        EXPECT_EQ(std::fabs(p[0]), 0.5f);
        EXPECT_EQ(std::fabs(p[1]), 0.5f);
    }
    // A plane touching the box's top face only grazes the z edges' ends: no corner, no polygon.
    const double top[3] = {0, 0, 0.5};
    renderer.CutPlane(kMinusZ, kUp, kSide, top, kLower, kUpper);
    EXPECT_EQ(renderer.GetLayers().size(), 1u);
}

TEST(NormalLayers, EqualLeftmostPointsRunFromTheLowerOne)
{
    NormalLayerRenderer_cls renderer(nullptr, nullptr);
    renderer.CutPlane(kMinusZ, kUp, kSide, kCentre, kLower, kUpper);
    const auto& polygon = renderer.GetLayers()[0];
    // The corners (x0,y0) and (x0,y1) share the smallest u; (x0,y0) is found first and is the lower.
    EXPECT_EQ(polygon.front()[0], -0.5f);
    EXPECT_EQ(polygon.front()[1], -0.5f);
    EXPECT_EQ(polygon.back()[0], -0.5f);
    EXPECT_EQ(polygon.back()[1], 0.5f);

    // Upside down, the pivot found first is the upper one: the lower goes first, the pivot last.
    NormalLayerRenderer_cls flipped(nullptr, nullptr);
    const double down[3] = {0, -1, 0};
    const double mirroredSide[3] = {1, 0, 0};
    flipped.CutPlane(kMinusZ, down, mirroredSide, kCentre, kLower, kUpper);
    const auto& turned = flipped.GetLayers()[0];
    EXPECT_EQ(turned.front()[1], 0.5f);
    EXPECT_EQ(turned.back()[1], -0.5f);
}

TEST(NormalLayers, QualityFourAtUnitLengthCutsPlanesFrom111DownTo111)
{
    NormalLayerRenderer_cls renderer(nullptr, nullptr);
    renderer.BuildLayers(kMinusZ, kUp, kSide, 128, kLower, kUpper);
    // Planes at z = -k/64 for k = 111 .. -111; only |z| < 0.5 meet the box: k = 31 .. -31.
    const auto& layers = renderer.GetLayers();
    ASSERT_EQ(layers.size(), 63u);
    EXPECT_FLOAT_EQ(layers.front()[0][2], -31.0f / 64);
    EXPECT_FLOAT_EQ(layers.back()[0][2], 31.0f / 64);
    for (size_t k = 0; k < layers.size(); ++k) EXPECT_FLOAT_EQ(layers[k][0][2], (static_cast<float>(k) - 31) / 64);

    // Along the diagonal, planes far from the centre still meet the corners:
    // every polygon has at most 6 points and turns one way (convex). A plane
    // passing a corner within rounding may keep fewer than three.
    const double diagonal[3] = {0.3, -0.5, -0.8};
    const double tiltedUp[3] = {0.1, 1, 0};
    renderer.BuildLayers(diagonal, tiltedUp, kSide, 32, kLower, kUpper);
    ASSERT_FALSE(renderer.GetLayers().empty());
    double n[3], u[3], s[3];
    ASSERT_TRUE(OrthonormalLayerFrame(diagonal, tiltedUp, n, u, s));
    for (const auto& polygon : renderer.GetLayers()) {
        ASSERT_LE(polygon.size(), 6u);
        if (polygon.size() < 3) continue;
        for (size_t i = 0; i < polygon.size(); ++i) {
            const double turn = Cross2(polygon[i], polygon[(i + 1) % polygon.size()],
                                       polygon[(i + 2) % polygon.size()], s, u);
            EXPECT_GE(turn, -1e-6) << "polygon of " << polygon.size();
        }
    }
}

TEST(NormalLayers, ZeroOrNonFiniteDirectionBuildsNothing)
{
    NormalLayerRenderer_cls renderer(nullptr, nullptr);
    const double directions[][3] = {{0, 0, 0}, {0, 0, NAN}, {INFINITY, 0, 0}};
    for (const auto& direction : directions) {
        renderer.BuildLayers(direction, kUp, kSide, 128, kLower, kUpper);
        EXPECT_TRUE(renderer.GetLayers().empty());
    }
}

namespace {
// The direction as the views hand it over: the camera's unit direction times
// the box's extent on each axis.
std::array<double, 3> BoxDirection(const double* unit, const double* extent)
{
    return {unit[0] * extent[0], unit[1] * extent[1], unit[2] * extent[2]};
}

// Every plane 2/n apart in the scene from far beyond the box to far beyond
// it on the other side, each cut from the box: the layers of a box small
// enough to be cut at that spacing.
std::vector<NormalLayerRenderer_cls::Polygon> EveryPlaneOfTheScene(const double* direction, int n,
                                                                   const double* lower, const double* upper)
{
    double normal[3], up[3], side[3];
    EXPECT_TRUE(OrthonormalLayerFrame(direction, kUp, normal, up, side));
    const double length = std::sqrt(direction[0] * direction[0] + direction[1] * direction[1] +
                                    direction[2] * direction[2]);
    const double spacing = 2.0 / (n * length);
    NormalLayerRenderer_cls cutter(nullptr, nullptr);
    const int64_t reach = static_cast<int64_t>(0.87 * n * length);
    for (int64_t k = reach; k >= -reach; --k) {
        const double point[3] = {normal[0] * spacing * k, normal[1] * spacing * k, normal[2] * spacing * k};
        cutter.CutPlane(normal, up, side, point, lower, upper);
    }
    return cutter.GetLayers();
}

const double kViews[][3] = {{0, 0, -1}, {0.6, 0, -0.8}, {0.57735, -0.57735, -0.57735}, {-0.1, 0.3, 0.9486833}};
} // namespace

TEST(NormalLayers, BoxUpToTheDefaultSizeIsCutEveryTwoNthsOfAUnit)
{
    // The default box is 2 wide; auto rescale makes the longest side 2.
    const double extents[][3] = {{2, 2, 2}, {2, 1.57, 1.24}, {1, 1, 1}, {0.2, 2, 0.5}};
    const double clipLower[3] = {0.1, 0.0, 0.25};
    const double clipUpper[3] = {0.9, 1.0, 0.75};
    for (int n : {32, 128, 2048})
        for (const auto& extent : extents)
            for (const auto& view : kViews)
                for (bool clipped : {false, true}) {
                    const double* lower = clipped ? clipLower : kLower;
                    const double* upper = clipped ? clipUpper : kUpper;
                    const std::array<double, 3> direction = BoxDirection(view, extent);
                    NormalLayerRenderer_cls renderer(nullptr, nullptr);
                    const double weight = renderer.BuildLayers(direction.data(), kUp, kSide, n, lower, upper);
                    EXPECT_EQ(weight, 1.0);
                    EXPECT_EQ(renderer.GetLayers(), EveryPlaneOfTheScene(direction.data(), n, lower, upper))
                        << n << " layers, box " << extent[0] << " x " << extent[1] << " x " << extent[2];
                }
}

TEST(NormalLayers, BoxOfAnySizeKeepsTheUsersLayerCount)
{
    // From deeper than the default box's diagonal on, the layers spread over
    // the box's depth; ascending, so that a count growing with the box fails
    // on the first size rather than cutting planes for hours.
    for (double size : {4.0, 100.0, 1e5, 1e6, 1e12, 1e300})
        for (int n : {32, 128, 2048})
            for (const auto& view : kViews) {
                const double extent[3] = {size, size * 0.8, size * 0.6};
                const std::array<double, 3> direction = BoxDirection(view, extent);
                NormalLayerRenderer_cls renderer(nullptr, nullptr);
                const double weight = renderer.BuildLayers(direction.data(), kUp, kSide, n, kLower, kUpper);
                const size_t layers = renderer.GetLayers().size();
                ASSERT_LE(layers, static_cast<size_t>(NormalLayerRenderer_cls::kMostLayersPerCount * n) + 2)
                    << n << " layers, box " << size << " wide";
                // Fewer layers, each standing for its share of the box's depth:
                // as dense as planes 2/n apart in the scene.
                const double depth = std::fabs(direction[0]) + std::fabs(direction[1]) + std::fabs(direction[2]);
                const double planes = depth * n / 2.0;
                ASSERT_GE(weight, 1.0);
                ASSERT_GT(layers, 0u) << "the box is drawn";
                // Past a billion each layer is opaque many times over.
                if (planes < 1e9 * layers)
                    EXPECT_NEAR(layers * weight / planes, 1.0, 0.03) << n << " layers, box " << size << " wide";
            }
}

TEST(NormalLayers, ClipRangeOutsideTheBoxOrNotANumberCutsNoMoreThanTheBox)
{
    const double direction[3] = {0, 0, -2e6};
    const double nan = std::nan("");
    const double lowers[][3] = {{nan, nan, nan}, {-1e30, -1e30, -1e30}, {0, 0, 0}};
    const double uppers[][3] = {{nan, nan, nan}, {1e30, 1e30, 1e30}, {1e30, 1, 1}};
    for (size_t i = 0; i < std::size(lowers); ++i) {
        NormalLayerRenderer_cls renderer(nullptr, nullptr);
        renderer.BuildLayers(direction, kUp, kSide, 128, lowers[i], uppers[i]);
        // Planes are cut up to twice the box's half diagonal from its centre.
        EXPECT_LE(renderer.GetLayers().size(), static_cast<size_t>(3.5 * NormalLayerRenderer_cls::kMostLayersPerCount * 128));
    }
}

TEST(NormalLayers, DeepBoxIsCutWhereTheViewSeesIt)
{
    // A box 2,000,000 deep along the view, 2 across, with the eye at the
    // node's centre seeing 500 scene units ahead (the view's far distance):
    // the layers lie within what is seen, as close as 2/n would put them or
    // spread over the seen depth, never fewer than the count asks for there.
    for (double depthScene : {2e6, 2e3, 200.0})
        for (int n : {32, 128, 2048}) {
            const double direction[3] = {0, 0, -depthScene};
            const double seenNear = 0.003 / depthScene, seenFar = 500.0 / depthScene;
            // The view volume's corners, in node coordinates: wide sideways, the eye looking along -z.
            std::vector<std::array<double, 3>> seen;
            for (int corner = 0; corner < 8; ++corner) {
                const double along = corner & 4 ? seenFar : seenNear;
                seen.push_back({corner & 1 ? along : -along, corner & 2 ? along : -along, -along});
            }
            NormalLayerRenderer_cls renderer(nullptr, nullptr);
            const double weight = renderer.BuildLayers(direction, kUp, kSide, n, kLower, kUpper, &seen);
            const auto& layers = renderer.GetLayers();
            SCOPED_TRACE(testing::Message() << n << " layers, box " << depthScene << " deep");
            ASSERT_LE(layers.size(), static_cast<size_t>(NormalLayerRenderer_cls::kMostLayersPerCount * n) + 2);
            // Within the seen depth, or the box's if that ends first.
            const double seenDepth = std::min(seenFar, 0.5) - seenNear;
            ASSERT_GE(layers.size(), static_cast<size_t>(std::min(n * seenDepth * depthScene / 2.0, 1.0 * n)));
            // One plane either side may lie a step beyond.
            const double step = weight * 2.0 / (n * depthScene);
            for (const auto& polygon : layers) {
                ASSERT_LE(-polygon[0][2], seenFar + 1.01 * step);
                ASSERT_GE(-polygon[0][2], seenNear - 1.01 * step);
            }
            // Dense as planes 2/n apart in the scene over the depth seen.
            EXPECT_NEAR(layers.size() * weight / (seenDepth * depthScene * n / 2.0), 1.0, 0.05);
            // Far to near.
            EXPECT_LT(layers.front()[0][2], layers.back()[0][2]);
        }
    // A view that sees none of the box draws no layer; one that cannot say
    // what it sees (no corners) gets the whole box.
    const double direction[3] = {0, 0, -2e6};
    const std::vector<std::array<double, 3>> behind = {{0, 0, 0.6}, {0, 0, 0.9}};
    NormalLayerRenderer_cls renderer(nullptr, nullptr);
    renderer.BuildLayers(direction, kUp, kSide, 128, kLower, kUpper, &behind);
    EXPECT_TRUE(renderer.GetLayers().empty());
    const std::vector<std::array<double, 3>> none;
    renderer.BuildLayers(direction, kUp, kSide, 128, kLower, kUpper, &none);
    EXPECT_GT(renderer.GetLayers().size(), 128u);
}
