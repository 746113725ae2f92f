#pragma once
// What every test binary shares: a wx application (GTK when a display is
// there), the recording presenter, a fake clock and a comma-decimal locale.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Clock.h"

namespace vxtest {

// True when wx runs with a real (virtual) display: GUI and OpenGL tests need it.
bool HasGui();

// Runs the body with a comma-decimal locale in force (LC_ALL), then restores
// the previous one. Fails the test when no such locale is installed.
void WithCommaLocale(const std::function<void()>& body);

// A clock that moves only when told, or by the length of a sleep, which it
// records instead of waiting; installed for its lifetime.
class FakeClock : public platform::Clock {
public:
    FakeClock();
    ~FakeClock() override;
    platform::SteadyTime Now() const override { return now_; }
    void Sleep(int milliseconds) const override;
    void AdvanceMs(double milliseconds);
    // The sleeps asked for since construction, in milliseconds.
    const std::vector<int>& Sleeps() const { return sleeps_; }
    void ClearSleeps() { sleeps_.clear(); }

private:
    mutable platform::SteadyTime now_;
    mutable std::vector<int> sleeps_;
};

// A fresh, empty folder under /tmp, removed with its contents on destruction.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::filesystem::path& Path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// Every test binary bounds the memory it writes (TestMain.cpp), so that a
// case running away with memory fails alone. A case that reserves far more
// than it touches (a volume of gigabytes of which a few pages are read)
// widens the bound by that much for its lifetime.
class RoomForUntouchedMemory {
public:
    explicit RoomForUntouchedMemory(unsigned long long bytes);
    ~RoomForUntouchedMemory();
    RoomForUntouchedMemory(const RoomForUntouchedMemory&) = delete;
    RoomForUntouchedMemory& operator=(const RoomForUntouchedMemory&) = delete;

private:
    bool widened_ = false;
    unsigned long long bound_ = 0;
};

std::string ReadFileBytes(const std::filesystem::path& path);
void WriteFileBytes(const std::filesystem::path& path, const std::string& bytes);

} // namespace vxtest

// Skips a GUI test when the binary runs without a display (CI always has one).
#define VX_REQUIRE_GUI()                                                                                         \
    do {                                                                                                         \
        if (!::vxtest::HasGui()) GTEST_SKIP() << "needs a display (run under xvfb-run)";                     \
    } while (0)
