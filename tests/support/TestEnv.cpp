/*
 * Gives tests surroundings they control: a decimal-comma locale, a hand-moved clock, scratch
 * folders, whole-file reads and writes, and a wider memory bound. Locale, clock and bound are
 * process-wide, so each is changed for a scope and set back at its end.
 */
#include "support/TestEnv.h"

#include <algorithm>
#include <clocale>
#include <fstream>
#include <random>
#include <sstream>

#include <sys/resource.h>

namespace vxtest {

void WithCommaLocale(const std::function<void()>& body)
{
    // Copied because a later setlocale call may overwrite the string it returned.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    const char* candidates[] = {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "de_DE"};
    const char* chosen = nullptr;
    for (const char* name : candidates) {
        if (std::setlocale(LC_ALL, name)) {
            chosen = name;
            break;
        }
    }
    // A failed assertion returns here, before the body runs; the failed setlocale calls left the
    // locale as it was.
    ASSERT_NE(chosen, nullptr) << "no comma-decimal locale (the build makes de_DE.UTF-8 into its test-locales folder, which LOCPATH names)";
    char probe[16];
    std::snprintf(probe, sizeof probe, "%.1f", 0.5);
    EXPECT_STREQ(probe, "0,5") << "locale " << chosen << " does not use a decimal comma";
    body();
    std::setlocale(LC_ALL, previous.c_str());
}

FakeClock::FakeClock() : now_(std::chrono::steady_clock::time_point{} + std::chrono::hours(1))
{
    platform::SetClock(this);
}

FakeClock::~FakeClock() { platform::SetClock(nullptr); }

void FakeClock::Sleep(int milliseconds) const
{
    sleeps_.push_back(milliseconds);
    now_ += std::chrono::milliseconds(milliseconds);
}

void FakeClock::AdvanceMs(double milliseconds)
{
    // The cast drops any fraction of a clock tick; with nanosecond ticks, 0.5 ms adds 500000.
    now_ += std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double, std::milli>(milliseconds));
}

TempDir::TempDir()
{
    std::random_device device;
    for (;;) {
        path_ = std::filesystem::temp_directory_path() / ("voxlume-test-" + std::to_string(device()));
        // False means the name is taken, so another number is drawn; other errors throw and end
        // the loop.
        if (std::filesystem::create_directory(path_)) break;
    }
}

TempDir::~TempDir()
{
    // With an error code, a failed removal doesn't throw out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string ReadFileBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteFileBytes(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

RoomForUntouchedMemory::RoomForUntouchedMemory(unsigned long long bytes)
{
    rlimit limit{};
    if (getrlimit(RLIMIT_DATA, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return;
    bound_ = limit.rlim_cur;
    // The soft limit can rise only to the hard one: at 4096 MB soft and 6144 hard, asking for 8192
    // adds 2048.
    const rlim_t room = limit.rlim_max == RLIM_INFINITY ? RLIM_INFINITY : limit.rlim_max - limit.rlim_cur;
    limit.rlim_cur += std::min<rlim_t>(static_cast<rlim_t>(bytes), room);
    widened_ = setrlimit(RLIMIT_DATA, &limit) == 0;
}

RoomForUntouchedMemory::~RoomForUntouchedMemory()
{
    rlimit limit{};
    if (!widened_ || getrlimit(RLIMIT_DATA, &limit) != 0) return;
    limit.rlim_cur = static_cast<rlim_t>(bound_);
    setrlimit(RLIMIT_DATA, &limit);
}

} // namespace vxtest
