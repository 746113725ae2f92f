/*
 * Checks the values path drawing works with, once derived from a scene clock and a view scale,
 * once set by hand to probe the ends of the range. Both tests write through a setter and read back
 * through GetPathDrawParams(), so a case must set its values before it reads them.
 */
#include <gtest/gtest.h>

#include "core/SceneTime.h"
#include "scene/PathDrawParams.h"

namespace {

TEST(PathDrawParams, FollowTheSceneClockAndTheViewScale)
{
    struct Case {
        int32_t length, workMin, workMax;
        double drawScale;
        int32_t frameCount;
        double rangeStart, rangeEnd;
        int32_t tickStep;
    };
    // A work area of 60 to 300 in a length of 600 gives 60/600 = 0.1 and 300/600 = 0.5. A length
    // of 0 still counts one frame and must give the range 0 to 0, not a division by zero.
    const Case cases[] = {
        {600, 60, 300, 2.0, 601, 0.1, 0.5, 5},
        // The tick step is the one of the frame count, one more than the length.
        {200, 0, 200, 1.0, 201, 0.0, 1.0, 2},
        {199, 0, 199, 1.0, 200, 0.0, 1.0, 1},
        {1000, 250, 750, 0.5, 1001, 0.25, 0.75, 10},
        {0, 0, 0, 3.0, 1, 0.0, 0.0, 1},
    };
    for (const Case& c : cases) {
        SceneTime_cls sceneTime;
        sceneTime.length.value = c.length;
        sceneTime.workMin.value = c.workMin;
        sceneTime.workMax.value = c.workMax;
        SetPathDrawParamsFromScene(sceneTime, c.drawScale);
        const PathDrawParams& params = GetPathDrawParams();
        EXPECT_EQ(params.frameCount, c.frameCount) << c.length;
        EXPECT_DOUBLE_EQ(params.rangeStart, c.rangeStart) << c.length;
        EXPECT_DOUBLE_EQ(params.rangeEnd, c.rangeEnd) << c.length;
        EXPECT_FLOAT_EQ(params.markerSize, static_cast<float>(c.drawScale * 0.01)) << c.length;
        EXPECT_EQ(params.tickStep, c.tickStep) << c.length;
    }
}

TEST(PathDrawParams, RangeHoldsKeysOnItsEndsAndAHairPastTheEnd)
{
    // The tolerance at the end lies between 0.000009, still inside, and 0.00002, already outside.
    // At the start 0.00001 too early is outside.
    SetPathDrawParams(101, 0.2, 0.6, 0.01f, 1);
    const PathDrawParams& params = GetPathDrawParams();
    EXPECT_TRUE(params.IsInRange(0.2));
    EXPECT_TRUE(params.IsInRange(0.6));
    EXPECT_TRUE(params.IsInRange(0.600009));
    EXPECT_FALSE(params.IsInRange(0.60002));
    EXPECT_FALSE(params.IsInRange(0.19999));
}

} // namespace
