/*
 * Covers the bookkeeping of a parameter's keys: snapping times to frames, looking keys up by time,
 * editing, selecting and marking them. Keys stay sorted by time, so an edit that changes a time
 * can also change indices, and the tests read keys back by index to prove it. Many lookups use a
 * window of half a frame step, which makes their results depend on the frame count set beforehand.
 * Others take an explicit tolerance instead.
 */
#include <cmath>
#include <deque>
#include <string>

#include "AnimationFixture.h"

namespace {

using ParameterKeys = AnimationTest;

TEST_F(ParameterKeys, SnapTimeRoundsToFramesHalvesUp)
{
    struct Case {
        double t;
        int32_t n;
        double expected;
    };
    // The time is rounded in units of frames: 0.015 * 100 = 1.5 goes up to frame 2, or 0.02, while
    // 0.16 * 3 = 0.48 goes down to 0. A negative count gives 0.
    for (const Case& c : {Case{0.004, 100, 0.0}, Case{0.005, 100, 0.01}, Case{0.015, 100, 0.02},
                          Case{0.3, 3, 1.0 / 3}, Case{0.16, 3, 0.0}, Case{1.0, 24, 1.0}, Case{0.5, -4, 0.0}})
        EXPECT_DOUBLE_EQ(SnapTime(c.t, c.n), c.expected) << c.t << " on " << c.n;

    SetFrameCount(4);
    // 0.13 * 4 = 0.52 rounds to frame 1, which is 0.25.
    EXPECT_DOUBLE_EQ(SnapTime(0.13), 0.25) << "n = 0 takes the frame count";
    SetFrameCount(0);
    EXPECT_EQ(SnapTime(0.13), 0.0) << "no frames to snap to";
    EXPECT_EQ(GetFrameStep(), 1.0);
}

TEST_F(ParameterKeys, FindKeyAtUsesTheHalfOpenHalfStep)
{
    SetFrameCount(4); // step 0.25: the bounds below are exact in binary
    Parameter_cls p(1, wxT("P"));
    AddKeys(p, {{0.375, 1.0}}, KeyFrameType::LINEAR);
    EXPECT_EQ(p.FindKeyAt(0.5), 0) << "a key exactly half a step before t is at t";
    EXPECT_TRUE(p.HasKeyNear(0.5));

    Parameter_cls q(1, wxT("Q"));
    // Half a step is 0.125, so the window around 0.5 runs from 0.375 inclusive to 0.625 exclusive.
    // A key midway between two frames therefore belongs to one of them only.
    AddKeys(q, {{0.625, 1.0}}, KeyFrameType::LINEAR);
    EXPECT_EQ(q.FindKeyAt(0.5), -1) << "a key exactly half a step after t is not";
    EXPECT_FALSE(q.HasKeyNear(0.5));
    EXPECT_EQ(q.FindKeyAt(0.5, 0.5), 0) << "a wider tolerance takes it";
}

TEST_F(ParameterKeys, GoverningKeyAndKeyType)
{
    SetFrameCount(10);
    Parameter_cls p(1, wxT("P"));
    const double v = 0;
    p.InsertKey(0.2, &v, KeyFrameType::STEP, nullptr, nullptr);
    p.InsertKey(0.5, &v, KeyFrameType::LINEAR, nullptr, nullptr);
    p.InsertKey(0.8, &v, KeyFrameType::HERMITE, nullptr, nullptr);
    struct Case {
        double t;
        int32_t governing;
        KeyFrameType type;
    };
    // Half a step is 0.05, so the key at 0.5 governs from 0.45 on and already covers 0.46. Before
    // the first key the first one governs, after the last key the last one.
    for (const Case& c : {Case{0.0, 0, KeyFrameType::STEP}, Case{0.3, 0, KeyFrameType::STEP},
                          Case{0.46, 1, KeyFrameType::LINEAR}, Case{0.7, 1, KeyFrameType::LINEAR},
                          Case{0.9, 2, KeyFrameType::HERMITE}}) {
        EXPECT_EQ(p.FindKeyAt(c.t, 0, true), c.governing) << c.t;
        EXPECT_EQ(p.KeyTypeAt(c.t), c.type) << c.t;
    }
    // Without the governing search a time with no key in its window finds nothing.
    EXPECT_EQ(p.FindKeyAt(0.3, 0, false), -1);

    Parameter_cls empty(1, wxT("E"));
    EXPECT_EQ(empty.FindKeyAt(0.3, 0, true), -1);
    // LINEAR is the answer when there is no key to ask.
    EXPECT_EQ(empty.KeyTypeAt(0.3), KeyFrameType::LINEAR);
}

TEST_F(ParameterKeys, TimeLookupsAroundKeys)
{
    SetFrameCount(10); // step 0.1
    Parameter_cls p(1, wxT("P"));
    // The keys at 0.5 and 0.52 are closer than half a step (0.05), so one window can hold both.
    // The lookups below differ in which of the two they choose.
    AddKeys(p, {{0.0, 0.0}, {0.5, 1.0}, {0.52, 2.0}, {1.0, 3.0}}, KeyFrameType::LINEAR);

    EXPECT_EQ(p.NearestKeyIndex(0.51, 0.1), 2) << "the last key within the tolerance";
    EXPECT_EQ(p.NearestKeyIndex(0.51, 0.0), -1) << "the tolerance is used as given";
    EXPECT_EQ(p.FindKeyAt(0.51), 1) << "the first key within the tolerance";

    EXPECT_EQ(p.InsertionIndex(0.3), 1);
    // The window reaches to 0.55 and so includes 0.52, which puts the new key behind index 2 as
    // well.
    EXPECT_EQ(p.InsertionIndex(0.5), 3) << "a key at 0.5 lands behind the keys at that frame";
    // The key at 1.0 lies within half a step of 0.99, so the index is one past the last key.
    EXPECT_EQ(p.InsertionIndex(0.99), 4);

    struct Case {
        double t;
        int32_t d, expected;
    };
    // On a key, d moves to the adjacent index, stopping at the first and last key. Between keys,
    // -1 gives the key before and 1 the key after. With d = 2 at 0.3 the result is 0, the same as
    // for -1, and not a move by two keys.
    for (const Case& c : {Case{0.5, -1, 0}, Case{0.5, 1, 2}, Case{0.0, -1, 0}, Case{1.0, 1, 3}, Case{0.3, -1, 0},
                          Case{0.3, 1, 1}, Case{0.7, -1, 2}, Case{0.7, 1, 3}, Case{0.3, 2, 0}})
        EXPECT_EQ(p.NeighbourKeyIndex(c.t, c.d), c.expected) << c.t << " d=" << c.d;

    EXPECT_DOUBLE_EQ(p.PrevKeyTime(0.5), 0.0);
    EXPECT_DOUBLE_EQ(p.PrevKeyTime(0.7), 0.52);
    EXPECT_DOUBLE_EQ(p.NextKeyTime(0.3), 0.5);
    // This differs from NeighbourKeyIndex(0.5, 1), which returns the key at 0.52: here that key is
    // skipped because it lies below 0.55.
    EXPECT_DOUBLE_EQ(p.NextKeyTime(0.5), 1.0) << "keys within the half step are not next";
    EXPECT_DOUBLE_EQ(p.NextKeyTime(1.0), 1.0) << "the last key's time when none is later";

    Parameter_cls empty(1, wxT("E"));
    EXPECT_EQ(empty.PrevKeyTime(0.5), 0.0);
    EXPECT_EQ(empty.NextKeyTime(0.5), 0.0);

    // An index that is no key gives -1 as time and a null pointer as values or tangents, so
    // callers must check before reading.
    EXPECT_EQ(p.GetKeyTime(4), -1.0);
    EXPECT_EQ(p.GetKeyTime(-1), -1.0);
    EXPECT_EQ(p.GetKeyValues(4), nullptr);
    EXPECT_EQ(p.GetKeyTangent2(-1), nullptr);
}

TEST_F(ParameterKeys, EditsKeepTheKeysSorted)
{
    SetFrameCount(10);
    Parameter_cls p(1, wxT("P"));
    AddKeys(p, {{0.8, 8.0}, {0.2, 2.0}, {0.5, 5.0}}, KeyFrameType::LINEAR);
    EXPECT_EQ(p.GetKeyTime(0), 0.2);
    EXPECT_EQ(p.GetKeyTime(2), 0.8);

    // The order becomes 0.5, 0.8, 0.9, and the moved key with value 2 goes from index 0 to index
    // 2.
    p.MoveKeyTime(0.2, 0.9, 0);
    EXPECT_EQ(p.GetKeyValues(2)[0], 2.0);
    p.MoveKeyTime(0.33, 0.0, 0); // no key there
    EXPECT_EQ(p.GetKeyTime(0), 0.5);

    KeyFrame_cls early(1);
    const double v = 1.0;
    early.Set(0.1, KeyFrameType::HERMITE_AUTO, &v, nullptr, nullptr, true);
    // The key at 0.9 is replaced by one at 0.1, which must then move to the front. Its selection
    // comes along.
    p.OverwriteKey(2, early);
    EXPECT_EQ(p.GetKeyTime(0), 0.1);
    EXPECT_EQ(p.GetKey(0)->selected, 1);
    p.OverwriteKey(7, early); // not a key: nothing

    // A second key at 0.1 is accepted: equal times don't replace each other.
    p.AddKey(early);
    EXPECT_EQ(p.GetKeyCount(), 4);

    // Index 9 is no key. It is skipped while the valid entry still takes effect.
    const int32_t indices[2] = {0, 9};
    const KeyFrameType types[2] = {KeyFrameType::STEP, KeyFrameType::STEP};
    p.SetKeyTypes(2, indices, types);
    EXPECT_EQ(p.GetKey(0)->type, KeyFrameType::STEP);
}

TEST_F(ParameterKeys, KeysOfAnotherDimensionAreRefused)
{
    Parameter_cls p(2, wxT("P"));
    const double v[2] = {1, 2};
    // Provides the key at index 0, so that OverwriteKey fails on the dimension and not on the
    // index.
    p.ClearKeys(v);
    KeyFrame_cls wrong(3);
    try {
        p.OverwriteKey(0, wrong);
        FAIL() << "no error";
    } catch (const KeyDimensionError& error) {
        EXPECT_STREQ(error.what(), "dimension discrepancy");
    }
    EXPECT_THROW(p.AddKey(wrong), KeyDimensionError);
    // The check comes before any change: both refused calls leave the key count and the values as
    // they were.
    EXPECT_EQ(p.GetKeyCount(), 1);
    EXPECT_EQ(p.GetKeyValues(0)[1], 2.0);
}

TEST_F(ParameterKeys, ClearKeysLeavesOneAutoKeyAtZero)
{
    Parameter_cls p(2, wxT("P"));
    const double v[2] = {4, 5};
    p.InsertKey(0.5, v, KeyFrameType::STEP, v, v);
    const double w[2] = {7, 8};
    // The key at 0.5 goes, with its type and tangents, and the given values become both the new
    // key's and the parameter's current value.
    p.ClearKeys(w);
    ASSERT_EQ(p.GetKeyCount(), 1);
    const KeyFrame_cls* key = p.GetKey(0);
    EXPECT_EQ(key->time, 0.0);
    EXPECT_EQ(key->type, KeyFrameType::HERMITE_AUTO);
    EXPECT_EQ(key->selected, 0);
    EXPECT_EQ(key->tangent1, (std::vector<double>{0, 0}));
    EXPECT_EQ(key->values, (std::vector<double>{7, 8}));
    EXPECT_EQ(p.GetValue()[1], 8.0);
}

TEST_F(ParameterKeys, ScaleKeyTimesOnEveryListedParameter)
{
    Parameter_cls a(1, wxT("A"));
    Parameter_cls b(1, wxT("B"));
    AddKeys(a, {{0.0, 0}, {0.3, 0}}, KeyFrameType::LINEAR);
    AddKeys(b, {{0.5, 0}}, KeyFrameType::LINEAR);
    // The list may hold null entries, which rescaling has to skip to reach b.
    AllParameters() = {&a, nullptr, &b};
    // Times are multiplied by 100 / 200, which keeps each key on its frame number: 0.3 is frame 30
    // of 100, and 0.15 is frame 30 of 200.
    RescaleAllKeyTimes(100, 200);
    EXPECT_DOUBLE_EQ(a.GetKeyTime(1), 0.15);
    EXPECT_DOUBLE_EQ(b.GetKeyTime(0), 0.25);
    RescaleAllKeyTimes(3, 0);
    EXPECT_DOUBLE_EQ(b.GetKeyTime(0), 0.25) << "a zero divisor changes nothing";
}

TEST_F(ParameterKeys, SelectKeyAtFollowsItsFlags)
{
    // Keys at 0.2 (selected before), 0.5, 0.8 (selected before); clicks with tolerance 0.05.
    struct Case {
        const char* what;
        double t;
        bool keepWhenNone, exclusive;
        int32_t hit;
        std::string selection;
    };
    // Each digit of the selection stands for one key, and every case starts from "101". An
    // exclusive hit clears the others only if the key hit wasn't selected yet. On a miss,
    // exclusive clears everything unless keepWhenNone is set, and additive changes nothing.
    const Case cases[] = {
        {"hit, additive", 0.5, false, false, 1, "111"},
        {"hit, exclusive", 0.5, false, true, 1, "010"},
        {"hit on a selected key, exclusive", 0.2, false, true, 0, "101"},
        {"miss, exclusive", 0.35, false, true, -1, "000"},
        {"miss, exclusive, keep", 0.35, true, true, -1, "101"},
        {"hit, exclusive, keep", 0.5, true, true, 1, "010"},
        {"hit, additive, keep", 0.5, true, false, 1, "111"},
        {"miss, additive", 0.35, false, false, -1, "101"},
    };
    for (const Case& c : cases) {
        // A new parameter for each case, since the selection left by one click would alter the
        // next.
        Parameter_cls p(1, wxT("P"));
        AddKeys(p, {{0.2, 0}, {0.5, 0}, {0.8, 0}}, KeyFrameType::LINEAR);
        p.SetKeySelected(0, true);
        p.SetKeySelected(2, true);
        EXPECT_EQ(p.SelectKeyAt(c.t, 0.05, c.keepWhenNone, c.exclusive), c.hit) << c.what;
        std::string selection;
        for (int32_t i = 0; i < 3; ++i) selection += p.GetKey(i)->selected ? '1' : '0';
        EXPECT_EQ(selection, c.selection) << c.what;
    }
}

TEST_F(ParameterKeys, HitRangeAndCountQueries)
{
    Parameter_cls p(1, wxT("P"));
    AddKeys(p, {{0.2, 0}, {0.22, 0}, {0.5, 0}, {0.8, 0}}, KeyFrameType::LINEAR);
    // Both 0.2 and 0.22 are within 0.05 of 0.21.
    EXPECT_EQ(p.FindHitKey(0.21, 0.05), 1) << "the last key hit";
    EXPECT_EQ(p.FindHitKey(0.35, 0.05), -1);
    EXPECT_EQ(p.CountSelectedKeys(), 0) << "finding a hit selects nothing";
    EXPECT_EQ(p.FirstSelectedKey(), -1);

    // The bounds may come in either order and are inclusive, so 0.22, 0.5 and 0.8 are selected.
    // The result tells whether a key lay in the range.
    EXPECT_TRUE(p.SelectKeysInRange(0.8, 0.22, true));
    EXPECT_EQ(p.CountSelectedKeys(), 3);
    EXPECT_EQ(p.FirstSelectedKey(), 1);
    EXPECT_FALSE(p.SelectKeysInRange(0.3, 0.4, true));
    // A range of zero width still takes the key exactly on it; with false it is deselected,
    // leaving two.
    EXPECT_TRUE(p.SelectKeysInRange(0.5, 0.5, false));
    EXPECT_EQ(p.CountSelectedKeys(), 2);
}

TEST_F(ParameterKeys, MarkKeyFramesMarksEachKeysFrame)
{
    Parameter_cls p(1, wxT("P"));
    AddKeys(p, {{0.0, 0}, {0.29999, 0}, {1.0, 0}}, KeyFrameType::LINEAR);
    // Ten frames need eleven marks, for frames 0 to 10. The key at 0.29999 is rounded from 2.9999
    // to frame 3; truncation would mark frame 2.
    std::vector<uint8_t> marks(11, 0);
    p.MarkKeyFrames(marks, 10);
    EXPECT_EQ(marks, (std::vector<uint8_t>{1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1}));

    std::vector<uint8_t> shortMarks(5, 0);
    p.MarkKeyFrames(shortMarks, 10); // the key at frame 10 lies beyond: skipped
    EXPECT_EQ(shortMarks, (std::vector<uint8_t>{1, 0, 0, 1, 0}));
}

} // namespace
