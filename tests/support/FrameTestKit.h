#pragma once
// Helpers for tests of volume frames: a clock that runs out every time slice,
// a guard for the program-wide "DownSizeSRC=" factors, and a loader.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>

#include "platform/Clock.h"

class DF3Frame_cls;

namespace vxtest {

// A clock that moves forward by a fixed step on every reading, so every
// resumable step ends after its first unit. Safe to read from worker threads.
class SteppingClock : public platform::Clock {
public:
    explicit SteppingClock(double stepMs = 30.0);
    ~SteppingClock() override;
    platform::SteadyTime Now() const override;

private:
    std::chrono::nanoseconds step_;
    mutable std::atomic<int64_t> ticks_{0};
};

// Sets the "DownSizeSRC=" factors for its lifetime.
class SourceReduction {
public:
    SourceReduction(uint32_t fx, uint32_t fy, uint32_t fz);
    ~SourceReduction();

private:
    uint32_t saved_[3];
};

// Header, allocation and a blocking body read; false when any of them failed.
bool LoadFrame(DF3Frame_cls& frame, const std::filesystem::path& path);

} // namespace vxtest
