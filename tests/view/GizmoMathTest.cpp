/*
 * Checks the arithmetic behind picking and dragging without a window or a GL context. Hand-written
 * selection buffers go through the hit rule, and mouse offsets go through the rotate and scale
 * steps. The mouse tests feed pixel positions, buttons and modifiers into a mouse state, then read
 * back the normalised drag, the border flag and the action that matches. A drag needs two
 * positions, so a helper sets one, remembers it and sets the next.
 */
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "view/GizmoMath.h"
#include "view/MouseState.h"

namespace {

// The buffer holds records end to end: number of names, two depth values, then the names. So {2,
// 10, 20, 1, 5} is one record with kind 1 and index 5. hitCount is kept apart from the buffer so
// that a case can make the two disagree.
struct HitCase {
    const char* what;
    std::vector<uint32_t> buffer;
    int hitCount;
    int kind;
    int index;
};

TEST(GizmoHitRule, LastNamedRecordWinsWhateverItsDepth)
{
    const HitCase cases[] = {
        {"nothing hit", {}, 0, 0, 0},
        {"one light", {2, 10, 20, 1, 5}, 1, 1, 5},
        // The first record lies nearer; the one drawn last still wins.
        {"two lights, last wins", {2, 1, 2, 1, 3, 2, 900, 990, 1, 7}, 2, 1, 7},
        {"a camera after a light", {2, 5, 5, 1, 3, 2, 5, 5, 2, 0}, 2, 2, 0},
        // Only a record of two names has a second name.
        {"one name gives index 0", {1, 0, 0, 3}, 1, 3, 0},
        {"three names give index 0", {3, 0, 0, 2, 4, 9}, 1, 2, 0},
        {"name 0 is no item", {2, 0, 0, 1, 4, 2, 0, 0, 0, 6}, 2, 1, 4},
        {"name 8 is no item", {2, 0, 0, 7, 1, 2, 0, 0, 8, 2}, 2, 7, 1},
        {"an empty name stack", {0, 0, 0, 2, 0, 0, 1, 9}, 2, 1, 9},
        {"overflow walks nothing", {2, 0, 0, 1, 5}, -1, 0, 0},
        // A count larger than what the buffer holds stops at its end.
        {"count beyond the buffer", {2, 0, 0, 1, 5, 40, 0, 0}, 3, 1, 5},
    };
    for (const HitCase& c : cases) {
        // The cases are const, so the copy supplies a writable data pointer. For the empty case
        // the size passed is 0 and the pointer may be null.
        std::vector<uint32_t> buffer = c.buffer;
        const GizmoPickResult result =
            ApplyGizmoHitRule(buffer.data(), static_cast<int>(buffer.size()), c.hitCount);
        EXPECT_EQ(result.kind, c.kind) << c.what;
        EXPECT_EQ(result.index, c.index) << c.what;
    }
}

TEST(GizmoDragSteps, MouseOnTheOriginChangesNothing)
{
    // The last two arguments are the mouse position relative to the origin. Dividing by a distance
    // this close to zero would give NaN or a huge step, so the result has to be exactly 0.
    for (const double r : {0.0, 1e-12, -5e-10}) {
        const double rotate = GizmoRotateStep(0.1, -0.05, r, r);
        const double scale = GizmoScaleStep(0.1, -0.05, r, -r);
        EXPECT_EQ(rotate, 0.0);
        EXPECT_EQ(scale, 0.0);
        EXPECT_FALSE(std::isnan(rotate) || std::isnan(scale));
    }
    // Across the line to the mouse turns, along it scales, per unit distance.
    EXPECT_NEAR(GizmoRotateStep(0.0, 0.1, 0.5, 0.0), -0.1, 1e-12);
    // The position counts as a direction, not a length. At (0.5, 0) a move of 0.1 to the right
    // points outwards and gives 0.1. At (0, -2) a move of 0.1 upwards points back to the origin
    // and gives -0.1, not -0.2.
    EXPECT_NEAR(GizmoScaleStep(0.1, 0.0, 0.5, 0.0), 0.1, 1e-12);
    EXPECT_NEAR(GizmoScaleStep(0.0, 0.1, 0.0, -2.0), -0.1, 1e-12);
}

TEST(GizmoDragSteps, AxisMaskRowsFollowTheLock)
{
    // Rows 0 to 2 let one axis through; rows 3 and 4 let all three through.
    const double expected[5][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}, {1, 1, 1}};
    for (int lock = 0; lock < 5; ++lock)
        for (int i = 0; i < 3; ++i) EXPECT_EQ(kGizmoAxisMask[lock][i], expected[lock][i]) << lock << " " << i;
}

MouseState_cls StateAt(int previousX, int previousY, int x, int y)
{
    // The order matters: the first Set places the start, RememberPosition stores it, and the
    // second Set moves on with the left button still held. Without the middle call the start of
    // the drag would not be the previous position.
    MouseState_cls state(DefaultMouseBindings());
    const uint8_t none[4] = {0, 0, 0, 0};
    const uint8_t left[4] = {1, 0, 0, 0};
    state.Set(none, left, previousX, previousY, true, false, false, 0, false);
    state.RememberPosition();
    state.Set(none, left, x, y, false, false, true, 0, false);
    return state;
}

TEST(MouseDrag, NormalisesToTheViewAndClampsEachStep)
{
    // A 200 x 100 view: x right and y up, -1..1 across.
    MouseDrag_cls drag(StateAt(100, 50, 150, 25), 200, 100);
    // Pixel 100 of 200 is 2 * 100 / 200 - 1 = 0. The end pixel (150, 25) gives x = 0.5 and, with y
    // flipped, 1 - 2 * 25 / 100 = 0.5.
    EXPECT_FLOAT_EQ(drag.x0, 0.0f);
    EXPECT_FLOAT_EQ(drag.y0, 0.0f);
    EXPECT_FLOAT_EQ(drag.x1, 0.5f);
    EXPECT_FLOAT_EQ(drag.y1, 0.5f);
    drag.Clamp();
    // The raw step is 0.5 on both axes and is cut to 0.2, which puts the start at 0.3.
    EXPECT_FLOAT_EQ(drag.Dx(), 0.2f);
    EXPECT_FLOAT_EQ(drag.Dy(), 0.2f);
    EXPECT_FLOAT_EQ(drag.x1, 0.5f) << "the clamp moves the start, not where the mouse is";

    // Ten pixels right and five down are 0.1 and -0.1, below the limit of 0.2, so the clamp leaves
    // them alone.
    MouseDrag_cls small(StateAt(100, 50, 110, 55), 200, 100);
    small.Clamp();
    EXPECT_FLOAT_EQ(small.Dx(), 0.1f);
    EXPECT_FLOAT_EQ(small.Dy(), -0.1f);
    // The raw step is -1.8 across and 1.6 up; the clamp keeps the signs.
    MouseDrag_cls back(StateAt(190, 90, 10, 10), 200, 100);
    back.Clamp();
    EXPECT_FLOAT_EQ(back.Dx(), -0.2f);
    EXPECT_FLOAT_EQ(back.Dy(), 0.2f);
}

TEST(MouseDrag, BorderBeyondEightyFivePercent)
{
    // The cases straddle the limits: x 16 is -0.84 and inside, x 14 is -0.86 and in the border; y
    // 8 is 0.84 and y 7 is 0.86.
    struct Case {
        int x;
        int y;
        bool border;
    };
    // 200 x 100: x beyond +-0.85 below 15 or above 185, y below 7.5 or above 92.5.
    const Case cases[] = {{100, 50, false}, {16, 50, false}, {14, 50, true}, {186, 50, true}, {184, 50, false},
                          {100, 8, false},  {100, 7, true},  {100, 93, true}, {100, 92, false}};
    for (const Case& c : cases) {
        MouseState_cls state = StateAt(0, 0, c.x, c.y);
        state.UpdateBorderFlag(200, 100);
        EXPECT_EQ(state.inBorder, c.border) << c.x << "," << c.y;
    }
}

TEST(MouseState, DefaultBindingsAndMiddleButtonEmulation)
{
    // One state takes the Set calls in turn, so anything left over from an earlier step would
    // upset a later match.
    MouseState_cls state(DefaultMouseBindings());
    const uint8_t alt[4] = {0, 0, 1, 0};
    const uint8_t ctrl[4] = {0, 1, 0, 0};
    const uint8_t shift[4] = {1, 0, 0, 0};
    const uint8_t none[4] = {0, 0, 0, 0};
    const uint8_t left[4] = {1, 0, 0, 0};
    const uint8_t right[4] = {0, 0, 1, 0};

    // Alt with the left button is turned into the middle button: button 0 reads as up, button 1 as
    // down, and the Alt entry is cleared so that the zoom binding matches.
    state.Set(alt, left, 5, 5, true, false, false, 0, false);
    EXPECT_FALSE(state.IsButtonDown(0));
    EXPECT_TRUE(state.IsButtonDown(1));
    EXPECT_EQ(state.modifiers[2], 0) << "the emulation modifier never takes part";
    EXPECT_TRUE(state.MatchZoom());
    EXPECT_FALSE(state.MatchGyration());

    // With the left button held, the modifier alone picks the action: none turns the view, Ctrl
    // gives inertia, Shift moves the item.
    state.Set(none, left, 5, 5, false, false, true, 0, false);
    EXPECT_TRUE(state.MatchGyration());
    EXPECT_FALSE(state.MatchInertia());
    state.Set(ctrl, left, 5, 5, false, false, true, 0, false);
    EXPECT_TRUE(state.MatchInertia());
    EXPECT_FALSE(state.MatchGyration());
    state.Set(shift, left, 5, 5, false, false, true, 0, false);
    EXPECT_TRUE(state.MatchItem());
    state.Set(none, right, 5, 5, false, false, false, 0, false);
    EXPECT_FALSE(state.MatchMenu()) << "the menu opens at a press only";
    state.Set(none, right, 5, 5, true, false, false, 0, false);
    EXPECT_TRUE(state.MatchMenu());
    state.Set(shift, right, 5, 5, true, false, false, 0, false);
    EXPECT_TRUE(state.MatchHitTest());
    EXPECT_FALSE(state.MatchMenu());
}

} // namespace
