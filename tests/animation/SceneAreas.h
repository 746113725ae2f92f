#pragma once
// Sets a scene time to a length, its work and active areas and its current
// frame, and lets it publish them to the time-line strips.
#include <cstdint>

#include "core/SceneTime.h"

namespace animtest {

inline void SetSceneAreas(SceneTime_cls& time, int32_t length, int32_t workMin, int32_t workMax, int32_t activeMin,
                          int32_t activeMax, int32_t current)
{
    time.SetSceneLength(length);
    time.workMin.value = workMin;
    time.workMax.value = workMax;
    time.activeMin.value = activeMin;
    time.activeMax.value = activeMax;
    time.currentFrame = current;
    time.Update(false);
}

} // namespace animtest
