#pragma once
// Shared timing and reporting of the benchmarks: every case runs our code and a
// named reference on the same input and prints
//   BENCH <case> ours=<s> ref=<s> ratio=<ours/ref> key=value ...
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace vxbench {

// Median wall time in seconds of `runs` calls (after one warm-up call).
double MedianSeconds(int runs, const std::function<void()>& body);

// Medians of `runs` calls of each body, the calls of the two alternating so
// that a load that comes and goes on a shared machine weighs on both alike
// (after one warm-up call of each).
std::pair<double, double> PairedMedianSeconds(int runs, const std::function<void()>& ours,
                                              const std::function<void()>& ref);

using Facts = std::vector<std::pair<std::string, std::string>>;

void Report(const std::string& caseName, double ours, double ref, const Facts& facts = {});

} // namespace vxbench
