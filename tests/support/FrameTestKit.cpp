/*
 * Guards that change the program's clock and source reduction factors while they live, and a
 * loader that takes a frame through its steps in order.
 */
#include "support/FrameTestKit.h"

#include "core/DF3Frame.h"
#include "core/DownSize.h"

namespace vxtest {

SteppingClock::SteppingClock(double stepMs)
    : step_(std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::duration<double, std::milli>(stepMs)))
{
    platform::SetClock(this);
}

// Sets null rather than the clock installed before, so an outer SteppingClock does not come back
// after an inner one.
SteppingClock::~SteppingClock() { platform::SetClock(nullptr); }

platform::SteadyTime SteppingClock::Now() const
{
    // The old count is used: a 30 ms step reads 1 h, then 1 h + 30 ms, and no two threads get the
    // same tick.
    const int64_t tick = ticks_.fetch_add(1);
    return platform::SteadyTime{} + std::chrono::hours(1) +
           std::chrono::duration_cast<std::chrono::steady_clock::duration>(step_ * tick);
}

SourceReduction::SourceReduction(uint32_t fx, uint32_t fy, uint32_t fz)
{
    for (int axis = 0; axis < 3; ++axis) saved_[axis] = DownSizeSRC().values[axis];
    DownSizeSRC().values[0] = fx;
    DownSizeSRC().values[1] = fy;
    DownSizeSRC().values[2] = fz;
}

SourceReduction::~SourceReduction()
{
    for (int axis = 0; axis < 3; ++axis) DownSizeSRC().values[axis] = saved_[axis];
}

bool LoadFrame(DF3Frame_cls& frame, const std::filesystem::path& path)
{
    const wxString name = wxString::FromUTF8(path.string());
    frame.SetSource(name, name, 0);
    if (!frame.ReadHeader(nullptr) || !frame.AllocVolume()) return false;
    // Success is judged from the frame's state afterwards, not from this call.
    frame.ReadBodyStep(true, nullptr);
    return frame.IsBodyRead() && frame.IsUsable();
}

} // namespace vxtest
