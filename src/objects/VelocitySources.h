#pragma once
// The three component volumes the stream lines and the velocity field read:
// the current frames of the component slots (or the frames asked for), as
// read (their volume blocks), with their sizes and the slots' data
// generations.
//
// A component whose frame does not hold the voxels of its file in the slot's
// data now (not yet read, failed, or read before another file was opened into
// the slot) has no block: nothing is ever sampled from data the slot no
// longer shows. The generations let an entry tell that what it made from the
// components is of older data. GUI thread only.
#include <array>
#include <cstdint>

class DF3SeqCtrl_cls;
class PovVelocityDataCommon_cls;

struct VelocitySources {
    const uint8_t* blocks[3] = {nullptr, nullptr, nullptr};
    // Per component, the sizes x, y, z of its slot's current frame.
    uint32_t sizes[3][3] = {};
    std::array<uint64_t, 3> generations = {0, 0, 0};
};

// Without a controller every block is missing and the sizes are 0.
VelocitySources GatherVelocitySources(DF3SeqCtrl_cls* controller, const PovVelocityDataCommon_cls& data);
// The data frames `frames` of the component slots instead of their current
// ones (each held within its slot's frames), read first, blocking and
// without textures, where they do not hold their voxels, QuickShow or not
// (which reads no frame for the views: what is built of them needs them);
// a frame that cannot be read has no block (its reader has told why).
VelocitySources GatherVelocitySourcesAt(DF3SeqCtrl_cls* controller, const PovVelocityDataCommon_cls& data,
                                        const std::array<int32_t, 3>& frames);
// The same for the slots named (each held within 0..3).
VelocitySources GatherVelocitySourcesAt(DF3SeqCtrl_cls* controller, const std::array<uint32_t, 3>& slots,
                                        const std::array<int32_t, 3>& frames);
// The data frame each component slot shows now.
std::array<int32_t, 3> VelocitySourceFrames(DF3SeqCtrl_cls* controller, const PovVelocityDataCommon_cls& data);
std::array<int32_t, 3> VelocitySourceFrames(DF3SeqCtrl_cls* controller, const std::array<uint32_t, 3>& slots);
// The data generations of the component slots alone.
std::array<uint64_t, 3> VelocitySourceGenerations(DF3SeqCtrl_cls* controller, const PovVelocityDataCommon_cls& data);
std::array<uint64_t, 3> VelocitySourceGenerations(DF3SeqCtrl_cls* controller, const std::array<uint32_t, 3>& slots);
