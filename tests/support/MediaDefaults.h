#pragma once
// The volume media's shared settings belong to the program, not to one
// test: tests that read or change them start and end from their defaults.
#include "objects/PovVolume.h"

namespace vxtest {

inline void ResetSharedMediaSettings()
{
    PovVolumeCommon_cls& common = PovVolume_cls::GetCommon();
    common.ResetMethod();
    common.periodic.flag = true;
    common.splitBox.value = -3.0f;
}

} // namespace vxtest
