/*
 * Holds the program-wide links of the data slots and the default behaviour behind them. The
 * getters look at the installed pointer on each call and fall back to a static default object, so
 * a newly set link takes effect at the next call. Filter lists differ: they are made per slot, and
 * a later factory change leaves existing lists as they are.
 */
#include "core/SlotServices.h"

#include <chrono>
#include <cstring>
#include <thread>

#include "core/DF3Seq.h"
#include "core/FrameServices.h"

namespace {
SlotDialogs_cls* installedDialogs = nullptr;
VolumeDrawer_cls* installedDrawer = nullptr;

SlotFilterListFactory& Factory()
{
    // Built on first use, so a factory can be set even during static initialisation.
    static SlotFilterListFactory factory;
    return factory;
}
} // namespace

wxWindow* SlotController_cls::GetMainWindow() { return GetTopLevelWindow(); }

// Tests done before the first sleep, so finished work returns at once; otherwise it blocks the
// calling thread and leaves stop untouched.
void SlotDialogs_cls::WaitForWork(const wxString&, const std::function<bool()>& done, const std::function<int()>&,
                                  std::atomic<bool>&)
{
    while (!done()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

void SlotController_cls::CollectDrawFrames(DF3Seq_cls& slot, int32_t frame, std::vector<DF3Frame_cls*>& frames,
                                           std::vector<double>& weights)
{
    frames.assign(1, &slot.GetFrame(frame));
    weights.assign(1, 1.0);
}

void SlotFilterList_cls::ApplyFilters(uint8_t* output, const uint8_t* input, uint32_t sizeX, uint32_t sizeY,
                                      uint32_t sizeZ, bool, double, const uint8_t*)
{
    // Widened before multiplying: 2048 x 2048 x 1024 is 2^32, which would wrap to 0 in 32 bits.
    // Voxels are one byte each.
    const uint64_t count = static_cast<uint64_t>(sizeX) * sizeY * sizeZ;
    if (output && input && count) std::memcpy(output, input, count);
}

void VolumeDrawer_cls::GetLayerColor(float colour[3], int32_t, int32_t)
{
    colour[0] = colour[1] = colour[2] = 1.0f;
}

SlotDialogs_cls& GetSlotDialogs()
{
    static SlotDialogs_cls defaults;
    return installedDialogs ? *installedDialogs : defaults;
}

void SetSlotDialogs(SlotDialogs_cls* dialogs) { installedDialogs = dialogs; }

VolumeDrawer_cls& GetVolumeDrawer()
{
    static VolumeDrawer_cls defaults;
    return installedDrawer ? *installedDrawer : defaults;
}

void SetVolumeDrawer(VolumeDrawer_cls* drawer) { installedDrawer = drawer; }

void SetSlotFilterListFactory(SlotFilterListFactory factory) { Factory() = std::move(factory); }

std::unique_ptr<SlotFilterList_cls> MakeSlotFilterList(DF3Seq_cls& slot)
{
    if (Factory()) {
        // A factory may answer null for a slot, which then gets the default list, so callers
        // receive a list either way.
        if (auto list = Factory()(slot)) return list;
    }
    return std::make_unique<SlotFilterList_cls>();
}
