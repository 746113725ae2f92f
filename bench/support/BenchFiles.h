#pragma once
// Whole files in and out for the benchmarks; a failure ends the run at once.
#include <string>

namespace vxbench {

std::string ReadAll(const std::string& path);
void WriteAll(const std::string& path, const std::string& bytes);

} // namespace vxbench
