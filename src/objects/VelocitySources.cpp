#include "objects/VelocitySources.h"

#include <algorithm>

#include "core/DF3Frame.h"
#include "core/DF3Seq.h"
#include "core/DF3SeqCtrl.h"
#include "objects/VelocityComponents.h"

namespace {

void TakeFrame(VelocitySources& sources, int c, const DF3Seq_cls& slot, const DF3Frame_cls& frame)
{
    for (int axis = 0; axis < 3; ++axis) sources.sizes[c][axis] = frame.GetDim(axis);
    if (frame.HoldsCurrentVoxels()) sources.blocks[c] = frame.volume.get();
    sources.generations[static_cast<size_t>(c)] = slot.GetDataGeneration();
}

} // namespace

VelocitySources GatherVelocitySources(DF3SeqCtrl_cls* controller, const PovVelocityDataCommon_cls& data)
{
    VelocitySources sources;
    if (!controller) return sources;
    for (int c = 0; c < 3; ++c) {
        DF3Seq_cls& slot = controller->GetSlot(static_cast<int32_t>(data.GetSlot(c)));
        TakeFrame(sources, c, slot, slot.GetCurrentFrame());
    }
    return sources;
}

VelocitySources GatherVelocitySourcesAt(DF3SeqCtrl_cls* controller, const PovVelocityDataCommon_cls& data,
                                        const std::array<int32_t, 3>& frames)
{
    VelocitySources sources;
    if (!controller) return sources;
    for (int c = 0; c < 3; ++c) {
        DF3Seq_cls& slot = controller->GetSlot(static_cast<int32_t>(data.GetSlot(c)));
        const int32_t index = std::clamp(frames[static_cast<size_t>(c)], 0, slot.GetLastFrameIndex());
        if (!slot.GetFrame(index).HoldsCurrentVoxels()) slot.PrepareFrame(index, true, true);
        TakeFrame(sources, c, slot, slot.GetFrame(index));
    }
    return sources;
}

std::array<int32_t, 3> VelocitySourceFrames(DF3SeqCtrl_cls* controller, const PovVelocityDataCommon_cls& data)
{
    std::array<int32_t, 3> frames = {0, 0, 0};
    if (!controller) return frames;
    for (int c = 0; c < 3; ++c)
        frames[static_cast<size_t>(c)] = controller->GetSlot(static_cast<int32_t>(data.GetSlot(c))).GetFrameIndex(-1);
    return frames;
}

std::array<uint64_t, 3> VelocitySourceGenerations(DF3SeqCtrl_cls* controller, const PovVelocityDataCommon_cls& data)
{
    std::array<uint64_t, 3> generations = {0, 0, 0};
    if (!controller) return generations;
    for (int c = 0; c < 3; ++c)
        generations[static_cast<size_t>(c)] = controller->GetSlot(static_cast<int32_t>(data.GetSlot(c))).GetDataGeneration();
    return generations;
}
