#include "core/ResumableProgress.h"

void ResumableProgress_cls::Start(uint32_t newTotal)
{
    total = newTotal;
    running = 1;
    sliceStart = platform::Now();
}

bool ResumableProgress_cls::IsTimeUp(bool blocking) const
{
    if (blocking) return false;
    return platform::ElapsedMs(sliceStart) >= sliceLengthMs;
}

int ResumableProgress_cls::GetPercent() const
{
    if (finished) return 100;
    if (!running) return 0;
    if (step > total || total == 0) return 100;
    return static_cast<int>(static_cast<uint64_t>(step) * 100u / total);
}
