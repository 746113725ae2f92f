#include "objects/VelocitySources.h"

#include "core/DF3Frame.h"
#include "core/DF3Seq.h"
#include "core/DF3SeqCtrl.h"
#include "objects/VelocityComponents.h"

VelocitySources GatherVelocitySources(DF3SeqCtrl_cls* controller, const PovVelocityDataCommon_cls& data)
{
    VelocitySources sources;
    if (!controller) return sources;
    for (int c = 0; c < 3; ++c) {
        DF3Seq_cls& slot = controller->GetSlot(static_cast<int32_t>(data.GetSlot(c)));
        const DF3Frame_cls& frame = slot.GetCurrentFrame();
        for (int axis = 0; axis < 3; ++axis) sources.sizes[c][axis] = frame.GetDim(axis);
        if (frame.HoldsCurrentVoxels()) sources.blocks[c] = frame.volume.get();
        sources.generations[static_cast<size_t>(c)] = slot.GetDataGeneration();
    }
    return sources;
}

std::array<uint64_t, 3> VelocitySourceGenerations(DF3SeqCtrl_cls* controller, const PovVelocityDataCommon_cls& data)
{
    std::array<uint64_t, 3> generations = {0, 0, 0};
    if (!controller) return generations;
    for (int c = 0; c < 3; ++c)
        generations[static_cast<size_t>(c)] = controller->GetSlot(static_cast<int32_t>(data.GetSlot(c))).GetDataGeneration();
    return generations;
}
