#include "scene/PathDrawParams.h"

#include "core/SceneTime.h"

namespace {
PathDrawParams current;
} // namespace

void SetPathDrawParams(int32_t frameCount, double rangeStart, double rangeEnd, float markerSize, int32_t tickStep)
{
    current.frameCount = frameCount;
    current.rangeStart = rangeStart;
    current.rangeEnd = rangeEnd;
    current.markerSize = markerSize;
    current.tickStep = tickStep;
}

void SetPathDrawParamsFromScene(const SceneTime_cls& sceneTime, double drawScale)
{
    const int32_t frameCount = sceneTime.GetSceneLength() + 1;
    SetPathDrawParams(frameCount, sceneTime.GetWorkAreaMinTime(), sceneTime.GetWorkAreaMaxTime(),
                      static_cast<float>(drawScale * 0.01), SceneTime_cls::TickStep(frameCount));
}

const PathDrawParams& GetPathDrawParams() { return current; }
