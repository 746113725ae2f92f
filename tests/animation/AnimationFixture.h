#pragma once
// Every animation test starts from the program's start state: one frame, time
// 0, no listed parameters, an empty history.
#include <initializer_list>
#include <ostream>
#include <vector>

#include <gtest/gtest.h>

#include "core/AnimationContext.h"
#include "core/Parameter.h"

// What a key edit must restore exactly: every key's time, type and arrays
// (the selection is a view state, not part of an edit), and time dependence.
struct KeyState {
    bool timeDependent = false;
    std::vector<double> times;
    std::vector<int> types;
    std::vector<std::vector<double>> values, tangent1, tangent2;
    bool operator==(const KeyState&) const = default;
};

inline KeyState StateOf(const Parameter_cls& parameter)
{
    KeyState state;
    state.timeDependent = parameter.IsTimeDependent();
    for (const KeyFrame_cls& key : parameter.GetKeys()) {
        state.times.push_back(key.time);
        state.types.push_back(static_cast<int>(key.type));
        state.values.push_back(key.values);
        state.tangent1.push_back(key.tangent1);
        state.tangent2.push_back(key.tangent2);
    }
    return state;
}

inline std::ostream& operator<<(std::ostream& out, const KeyState& state)
{
    out << (state.timeDependent ? "time-dependent" : "constant") << " keys:";
    for (size_t i = 0; i < state.times.size(); ++i) {
        out << " [" << state.times[i] << " type " << state.types[i] << ":";
        for (double v : state.values[i]) out << " " << v;
        out << "]";
    }
    return out;
}

// The edit just made is one step both ways: one undo gives `before`, one redo
// `after` (back at the end of the history), a second undo `before` again.
inline void ExpectOneStepBothWays(const Parameter_cls& parameter, const KeyState& before, const KeyState& after)
{
    CommandHistory_cls& history = GetCommandHistory();
    const int32_t end = history.GetPosition();
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(StateOf(parameter), before);
    history.Redo();
    EXPECT_EQ(StateOf(parameter), after);
    EXPECT_EQ(history.GetPosition(), end);
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(StateOf(parameter), before);
}

class AnimationTest : public testing::Test {
protected:
    void SetUp() override { AnimationContext::Get().Reset(); }
    void TearDown() override { AnimationContext::Get().Reset(); }

    // A time-dependent one-component parameter with keys (time, value) of one type.
    static void AddKeys(Parameter_cls& parameter, std::initializer_list<std::pair<double, double>> keys,
                        KeyFrameType type)
    {
        for (const auto& [time, value] : keys) parameter.InsertKey(time, &value, type, nullptr, nullptr);
    }
};
