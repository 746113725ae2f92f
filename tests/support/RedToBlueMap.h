#pragma once
// The first custom colour map made red at 0 and blue at 1, so that the
// colours of low and high values tell apart in a picture.
#include <memory>

#include "core/KeyFrame.h"
#include "core/Parameter.h"
#include "render/ColorMapTable.h"
#include "render/CustomColor.h"

namespace vxtest {

// The first custom colour map made `low` at 0 and `high` at 1.
inline void UseTwoColourMap(const double (&low)[4], const double (&high)[4],
                            KeyFrameType blend = KeyFrameType::LINEAR)
{
    ColorMapTable_cls& table = GetColorMapTable();
    table.SetCustomColours(std::make_unique<CustomColor_cls>(nullptr, &table));
    CustomColor_cls& maps = *table.GetCustomColours();
    while (maps.GetCount() < 1) maps.AddNewItem();
    Parameter_cls& curve = maps.GetItem(0);
    curve.ClearKeys(low);
    curve.SetTimeDependentFlag(true);
    curve.InsertKey(1.0, high, blend, nullptr, nullptr);
    if (blend == KeyFrameType::HERMITE_AUTO) curve.RecomputeAutoTangents();
}

inline void UseRedToBlueMap(KeyFrameType blend = KeyFrameType::LINEAR)
{
    UseTwoColourMap({1.0, 0.0, 0.0, 1.0}, {0.0, 0.0, 1.0, 1.0}, blend);
}

} // namespace vxtest
