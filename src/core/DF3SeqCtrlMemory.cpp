// The controller's share of the memory policy: totals, the per-step texture
// estimate, the prefetch window and the housekeeping and prefetch calls that
// drive the four slots (their part is in DF3SeqMemory.cpp).
//
// Memory is counted in three kinds, each under its own limit: textures, the
// x/y-ordered copies, and the voxel blocks with their copies (XY+Z). All
// sums are 64-bit, so no total or estimate can wrap to a small number and
// switch eviction off.
#include <algorithm>

#include "core/DF3SeqCtrl.h"
#include "core/SceneTime.h"

namespace {

constexpr int64_t kMaxPrefetchSteps = 200;

bool CtrlUses3DTexture()
{
    const FrameTextureBackend_cls* backend = GetFrameTextureBackend();
    return backend && backend->Uses3DTexture();
}

int32_t ToFrameRange(int64_t index)
{
    // Beyond the frame table the window means the same as at its edge.
    return static_cast<int32_t>(std::clamp<int64_t>(index, -1, DF3Seq_cls::kMaxFrames));
}

} // namespace

void DF3SeqCtrl_cls::UpdateMemoryUsage()
{
    uint64_t textureKB = 0;
    uint64_t xyKB = 0;
    uint64_t xyzKB = 0;
    for (auto& slot : slots) {
        for (int32_t i = 0; i <= slot->GetLastFrameIndex(); ++i) {
            const DF3Frame_cls& frame = slot->GetFrame(i);
            textureKB += frame.GetTextureMemoryKB();
            xyKB += frame.GetXYMemoryKB();
            xyzKB += frame.GetMemoryKB();
        }
    }
    textureTotalMB = textureKB / 1024;
    xyTotalMB = xyKB / 1024;
    xyzTotalMB = xyzKB / 1024;
}

uint64_t DF3SeqCtrl_cls::GetStepMemoryMB()
{
    uint64_t bytes = GetTotalVoxelCount();
    if (bytes == 0) return 0;
    if (!CtrlUses3DTexture()) bytes *= 3; // three slice stacks
    VolumeDrawer_cls& drawer = GetVolumeDrawer();
    switch (drawer.GetTextureType()) {
    case 1:
        bytes *= 2;
        break;
    case 2:
        bytes *= 4;
        if (drawer.CompressesTextures()) bytes /= 4;
        break;
    default:
        break;
    }
    // Rounding small frames down to 0 MB would switch eviction and prefetching
    // off, and memory would grow without bound.
    return std::max<uint64_t>(bytes / 1024 / 1024, 1);
}

void DF3SeqCtrl_cls::UpdatePrefetchWindow(uint64_t stepMB)
{
    if (stepMB == 0) return;
    const int64_t steps = std::clamp<int64_t>(static_cast<int64_t>(textureLimit.value / stepMB) - 1, 0, kMaxPrefetchSteps);
    // A quarter behind, the rest ahead: playing forward needs more in front.
    int64_t behind = 0;
    while (behind < (steps - behind) / 3) ++behind;
    const int64_t current = GetFrameIndex(0, -1);
    const int64_t stride = sceneTime->GetStep();
    prefetchStart = ToFrameRange(current - behind * stride);
    prefetchEnd = ToFrameRange(current + (steps - behind) * stride);
}

bool DF3SeqCtrl_cls::Housekeep(int32_t slot, bool margins)
{
    const uint64_t stepMB = GetStepMemoryMB();
    if (stepMB == 0) return false;
    UpdatePrefetchWindow(stepMB);
    UpdateMemoryUsage();
    if (slot >= 0) return GetSlot(slot).EvictStep(margins);
    bool freed = false;
    for (auto& each : slots) freed = each->EvictStep(margins) || freed;
    return freed;
}

bool DF3SeqCtrl_cls::PrefetchStep()
{
    if (!prefetch) return false;
    const uint64_t stepMB = GetStepMemoryMB();
    if (stepMB == 0) return false;
    UpdatePrefetchWindow(stepMB);
    UpdateMemoryUsage();
    bool prepared = false;
    for (auto& slot : slots) prepared = slot->PrefetchStep() || prepared;
    return prepared;
}
