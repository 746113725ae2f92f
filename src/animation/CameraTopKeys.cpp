/*
 * Keeps one process-wide callback, built on first use, and calls it when a stored key belongs to
 * the parameter named CamPos.
 */
#include "animation/CameraTopKeys.h"

#include <utility>

#include "core/Parameter.h"

namespace {

std::function<void()>& Hook()
{
    static std::function<void()> hook;
    return hook;
}

} // namespace

void SetCameraTopKeysHook(std::function<void()> hook) { Hook() = std::move(hook); }

void AfterCameraKeyStored(const Parameter_cls& edited)
{
    if (edited.GetName() == wxT("CamPos") && Hook()) Hook()();
}
