#pragma once
// Colour-map tests start with no custom maps in the table, no preview
// settings object and an empty history, and leave the table that way.
#include <memory>

#include <gtest/gtest.h>

#include "core/AnimationContext.h"
#include "render/ColorMapTable.h"
#include "render/CustomColor.h"

class ColourMapTest : public testing::Test {
protected:
    void SetUp() override { AnimationContext::Get().Reset(); }
    void TearDown() override
    {
        GetColorMapTable().SetCustomColours(nullptr);
        AnimationContext::Get().Reset();
    }

    // A custom colour object owned by the program's table.
    CustomColor_cls& InstallCustomColours()
    {
        ColorMapTable_cls& table = GetColorMapTable();
        table.SetCustomColours(std::make_unique<CustomColor_cls>(nullptr, &table));
        return *table.GetCustomColours();
    }

    // Replaces the current map by keys (time, r, g, b) directly, without history.
    static void SetMapKeys(CustomColor_cls& colours, std::initializer_list<std::array<double, 4>> keys)
    {
        Parameter_cls* map = colours.GetCurrent();
        bool first = true;
        for (const auto& k : keys) {
            const double values[4] = {k[1], k[2], k[3], 1.0};
            if (first) {
                map->ClearKeys(values);
                map->SetTimeDependentFlag(true);
                first = false;
            } else {
                map->InsertKey(k[0], values, KeyFrameType::HERMITE_AUTO, nullptr, nullptr);
            }
        }
        map->RecomputeAutoTangents();
    }
};
