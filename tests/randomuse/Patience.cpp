/*
 * Stretches a time limit by the load of the machine. A small piece of work is run in the calling
 * thread, and its clock time is set against its processor time. WindowWait makes such a timing
 * when one is due as Within is polled, and hands it to Patience, which sums the timings and
 * multiplies the limit by their ratio. Restart resets the clock but keeps those sums.
 */
#include "Patience.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace randomuse {

namespace {

double ThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Twenty milliseconds of processor time, every half second of a wait that
// has lasted half a second: a few percent of one core, and only while the
// window keeps the user waiting.
constexpr double kReferenceCpuSeconds = 0.02;
constexpr auto kFirstReference = std::chrono::milliseconds(500);
constexpr auto kReferenceEvery = std::chrono::milliseconds(500);

volatile unsigned long long referenceSink = 0;

} // namespace

ReferenceTiming TimeReferenceWork()
{
    const auto wallStart = std::chrono::steady_clock::now();
    const double cpuStart = ThreadCpuSeconds();
    unsigned long long state = 88172645463325252ull;
    double cpu = 0;
    do {
        for (int i = 0; i < 100000; ++i) {
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
        }
        // The processor clock is read once per 100000 steps, so the work overshoots the target a
        // little; the time really used is returned.
        cpu = ThreadCpuSeconds() - cpuStart;
    } while (cpu < kReferenceCpuSeconds);
    // The volatile write makes the result count as used, so the compiler cannot drop the loop's
    // arithmetic.
    referenceSink = state;
    ReferenceTiming timing;
    timing.cpuSeconds = cpu;
    timing.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
    return timing;
}

void Patience::Reference(const ReferenceTiming& timing)
{
    // Written as negations so that a NaN is refused as well.
    if (!(timing.cpuSeconds > 0) || !(timing.wallSeconds >= 0)) return;
    wallSeconds_ += timing.wallSeconds;
    cpuSeconds_ += timing.cpuSeconds;
}

double Patience::Stretch() const
{
    if (cpuSeconds_ <= 0) return 1.0;
    return std::clamp(wallSeconds_ / cpuSeconds_, 1.0, kMostStretch);
}

int Patience::AllowedMs() const { return static_cast<int>(limitMs_ * Stretch()); }

std::string Patience::Describe(long long waitedMs) const
{
    char text[200];
    const double stretch = Stretch();
    // Below 1.05 the stretch would print as 1.0 times.
    if (stretch < 1.05)
        std::snprintf(text, sizeof text, "%lld s", waitedMs / 1000);
    else
        std::snprintf(text, sizeof text,
                      "%lld s (the %d s limit stretched %.1f times: a reference work took %.1f times its processor "
                      "time meanwhile%s)",
                      waitedMs / 1000, limitMs_ / 1000, stretch, cpuSeconds_ > 0 ? wallSeconds_ / cpuSeconds_ : 1.0,
                      stretch >= kMostStretch ? ", past the most the limit stretches" : "");
    return text;
}

void WindowWait::Restart()
{
    start_ = Clock::now();
    nextReference_ = start_ + kFirstReference;
}

bool WindowWait::Within()
{
    if (followsLoad_ && Clock::now() >= nextReference_) {
        patience_.Reference(TimeReferenceWork());
        // Counted from the end of the timing, so a late poll makes one timing, not several to
        // catch up.
        nextReference_ = Clock::now() + kReferenceEvery;
    }
    return WaitedMs() <= patience_.AllowedMs();
}

long long WindowWait::WaitedMs() const
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start_).count();
}

} // namespace randomuse
