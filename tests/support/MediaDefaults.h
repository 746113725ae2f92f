#pragma once
// The volume media's shared settings belong to the program, not to one
// test: tests that read or change them start and end from their defaults.
#include "core/PovNodeValues.h"
#include "filters/PovVolume.h"

namespace vxtest {

inline void ResetSharedMediaSettings()
{
    PovVolumeCommon_cls& common = PovVolume_cls::GetCommon();
    common.ResetMethod();
    common.periodic.flag = true;
    common.splitBox.value = -3.0f;
}

// A node of a nested grid of scale 0.5 about the centre, above the deepest level.
inline PovNodeValues NestedGridNode()
{
    PovNodeValues node;
    node.aboveDeepestLevel = true;
    node.nestedGrid = true;
    for (int axis = 0; axis < 3; ++axis) {
        node.nestLower[axis] = 0.25f;
        node.nestUpper[axis] = 0.75f;
        node.nestScale[axis] = 2.0f;
        node.nestOffset[axis] = -0.5f;
    }
    return node;
}

} // namespace vxtest
