#include "BenchReport.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace vxbench {

double MedianSeconds(int runs, const std::function<void()>& body)
{
    body();
    std::vector<double> times;
    for (int i = 0; i < std::max(runs, 1); ++i) {
        const auto start = std::chrono::steady_clock::now();
        body();
        times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void Report(const std::string& caseName, double ours, double ref, const Facts& facts)
{
    std::printf("BENCH %s ours=%.6f ref=%.6f ratio=%.3f", caseName.c_str(), ours, ref, ref > 0 ? ours / ref : 0.0);
    for (const auto& [key, value] : facts) std::printf(" %s=%s", key.c_str(), value.c_str());
    std::printf("\n");
    std::fflush(stdout);
}

} // namespace vxbench
