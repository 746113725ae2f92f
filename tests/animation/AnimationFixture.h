#pragma once
// Every animation test starts from the program's start state: one frame, time
// 0, no listed parameters, an empty history.
#include <initializer_list>
#include <vector>

#include <gtest/gtest.h>

#include "animation/AnimationContext.h"
#include "animation/Parameter.h"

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
