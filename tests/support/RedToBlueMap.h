#pragma once
// The first custom colour map made red at 0 and blue at 1, so that the
// colours of low and high values tell apart in a picture.
#include <memory>

#include "core/KeyFrame.h"
#include "core/Parameter.h"
#include "render/ColorMapTable.h"
#include "render/CustomColor.h"

namespace vxtest {

inline void UseRedToBlueMap(KeyFrameType blend = KeyFrameType::LINEAR)
{
    ColorMapTable_cls& table = GetColorMapTable();
    table.SetCustomColours(std::make_unique<CustomColor_cls>(nullptr, &table));
    CustomColor_cls& maps = *table.GetCustomColours();
    while (maps.GetCount() < 1) maps.AddNewItem();
    Parameter_cls& curve = maps.GetItem(0);
    const double red[4] = {1.0, 0.0, 0.0, 1.0};
    const double blue[4] = {0.0, 0.0, 1.0, 1.0};
    curve.ClearKeys(red);
    curve.SetTimeDependentFlag(true);
    curve.InsertKey(1.0, blue, blend, nullptr, nullptr);
    if (blend == KeyFrameType::HERMITE_AUTO) curve.RecomputeAutoTangents();
}

} // namespace vxtest
