/*
 * Holds the one set of curve-drawing values for the view being drawn, and flattens a key-framed
 * parameter into numbers for a comparison key. The setters overwrite the whole set, so nothing of
 * the previous view remains, and the getter hands out a reference to that same set, not a copy.
 */
#include "scene/PathDrawParams.h"

#include "core/Parameter.h"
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
    // TickStep gets this count, not the bare length: a scene length of 100 passes 101 to both.
    const int32_t frameCount = sceneTime.GetSceneLength() + 1;
    SetPathDrawParams(frameCount, sceneTime.GetWorkAreaMinTime(), sceneTime.GetWorkAreaMaxTime(),
                      static_cast<float>(drawScale * 0.01), SceneTime_cls::TickStep(frameCount));
}

const PathDrawParams& GetPathDrawParams() { return current; }

void AppendPathDrawKey(const Parameter_cls& parameter, std::vector<double>& key)
{
    const int32_t dimension = parameter.GetDimension();
    key.push_back(parameter.IsVisible() ? 1.0 : 0.0);
    key.insert(key.end(), parameter.GetValue(), parameter.GetValue() + dimension);
    // The count goes in ahead of the keys, so a changed number of keys shows up before their
    // values.
    key.push_back(parameter.GetKeyCount());
    for (int32_t i = 0; i < parameter.GetKeyCount(); ++i) {
        const KeyFrame_cls* frame = parameter.GetKey(i);
        key.push_back(frame->time);
        key.push_back(static_cast<double>(frame->type));
        key.push_back(frame->selected);
        key.insert(key.end(), frame->values.begin(), frame->values.end());
        key.insert(key.end(), frame->tangent1.begin(), frame->tangent1.end());
        key.insert(key.end(), frame->tangent2.begin(), frame->tangent2.end());
    }
}
