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

using Facts = std::vector<std::pair<std::string, std::string>>;

void Report(const std::string& caseName, double ours, double ref, const Facts& facts = {});

} // namespace vxbench
