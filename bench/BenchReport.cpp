/*
 * Times callables on the steady clock, reduces the samples to a median and prints one line per
 * case. Both measuring functions discard a first call and then take at least one sample, which is
 * what lets Median index its list without a check for an empty one.
 */
#include "BenchReport.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace vxbench {

namespace {

double Seconds(const std::function<void()>& body)
{
    const auto start = std::chrono::steady_clock::now();
    body();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    // An even count gives the upper of the two middle times, not their mean: four samples pick
    // index 2, the third smallest.
    return times[times.size() / 2];
}

} // namespace

double MedianSeconds(int runs, const std::function<void()>& body)
{
    body();
    std::vector<double> times;
    for (int i = 0; i < std::max(runs, 1); ++i) times.push_back(Seconds(body));
    return Median(times);
}

std::pair<double, double> PairedMedianSeconds(int runs, const std::function<void()>& ours,
                                              const std::function<void()>& ref)
{
    ours();
    ref();
    std::vector<double> oursTimes, refTimes;
    for (int i = 0; i < std::max(runs, 1); ++i) {
        oursTimes.push_back(Seconds(ours));
        refTimes.push_back(Seconds(ref));
    }
    return {Median(oursTimes), Median(refTimes)};
}

void Report(const std::string& caseName, double ours, double ref, const Facts& facts)
{
    std::printf("BENCH %s ours=%.6f ref=%.6f ratio=%.3f", caseName.c_str(), ours, ref, ref > 0 ? ours / ref : 0.0);
    for (const auto& [key, value] : facts) std::printf(" %s=%s", key.c_str(), value.c_str());
    std::printf("\n");
    // Pushes the line out per case, so it survives if a later case aborts.
    std::fflush(stdout);
}

} // namespace vxbench
