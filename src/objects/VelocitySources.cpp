/*
 * Collects, for the three velocity components, the voxel block, sizes and data generation of the
 * slot each one reads. GatherVelocitySources takes the frames as they are, while the At variants
 * may first make a slot read the requested frame. The overloads taking a settings record pull its
 * slot numbers into an array and pass it to the array overloads. Without a controller, all of them
 * return default values.
 */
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
    // The block is borrowed from the frame, which keeps ownership. Without current voxels it stays
    // null, though sizes and generation are still filled in, so callers must test the block
    // itself.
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

namespace {

std::array<uint32_t, 3> SlotsOf(const PovVelocityDataCommon_cls& data)
{
    return {data.GetSlot(0), data.GetSlot(1), data.GetSlot(2)};
}

DF3Seq_cls& SlotOf(DF3SeqCtrl_cls& controller, uint32_t slot)
{
    // Slot numbers past the end fall back to the last slot. The comparison is unsigned, so the
    // cast never yields a negative index.
    return controller.GetSlot(static_cast<int32_t>(std::min(slot, PovVelocityDataCommon_cls::kSlotChoices - 1)));
}

} // namespace

VelocitySources GatherVelocitySourcesAt(DF3SeqCtrl_cls* controller, const PovVelocityDataCommon_cls& data,
                                        const std::array<int32_t, 3>& frames)
{
    return GatherVelocitySourcesAt(controller, SlotsOf(data), frames);
}

VelocitySources GatherVelocitySourcesAt(DF3SeqCtrl_cls* controller, const std::array<uint32_t, 3>& slots,
                                        const std::array<int32_t, 3>& frames)
{
    VelocitySources sources;
    if (!controller) return sources;
    for (int c = 0; c < 3; ++c) {
        DF3Seq_cls& slot = SlotOf(*controller, slots[static_cast<size_t>(c)]);
        // Each component has its own frame, held within its own slot: frame 12 of a slot whose
        // last index is 9 becomes 9, and -1 becomes 0.
        const int32_t index = std::clamp(frames[static_cast<size_t>(c)], 0, slot.GetLastFrameIndex());
        if (!slot.GetFrame(index).HoldsCurrentVoxels()) {
            // QuickShow keeps the views from reading frames while they play;
            // this read is asked for once, and the scene needs its result.
            const uint8_t quickShow = controller->quickShow;
            // Cleared just for this one read and put back right after it, so the setting is
            // unchanged for the views.
            controller->quickShow = 0;
            slot.PrepareFrame(index, true, true);
            controller->quickShow = quickShow;
        }
        // The frame is fetched again after the read; if it still lacks its voxels, TakeFrame
        // leaves the block null.
        TakeFrame(sources, c, slot, slot.GetFrame(index));
    }
    return sources;
}

std::array<int32_t, 3> VelocitySourceFrames(DF3SeqCtrl_cls* controller, const PovVelocityDataCommon_cls& data)
{
    return VelocitySourceFrames(controller, SlotsOf(data));
}

std::array<int32_t, 3> VelocitySourceFrames(DF3SeqCtrl_cls* controller, const std::array<uint32_t, 3>& slots)
{
    std::array<int32_t, 3> frames = {0, 0, 0};
    if (!controller) return frames;
    // The slots may stand at different frames, so the result can be three different numbers.
    for (int c = 0; c < 3; ++c)
        frames[static_cast<size_t>(c)] = SlotOf(*controller, slots[static_cast<size_t>(c)]).GetFrameIndex(-1);
    return frames;
}

std::array<uint64_t, 3> VelocitySourceGenerations(DF3SeqCtrl_cls* controller, const PovVelocityDataCommon_cls& data)
{
    return VelocitySourceGenerations(controller, SlotsOf(data));
}

std::array<uint64_t, 3> VelocitySourceGenerations(DF3SeqCtrl_cls* controller, const std::array<uint32_t, 3>& slots)
{
    // Zeros match the defaults in VelocitySources, so both agree when there is no controller.
    std::array<uint64_t, 3> generations = {0, 0, 0};
    if (!controller) return generations;
    for (int c = 0; c < 3; ++c)
        generations[static_cast<size_t>(c)] = SlotOf(*controller, slots[static_cast<size_t>(c)]).GetDataGeneration();
    return generations;
}
