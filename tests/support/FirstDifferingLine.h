#pragma once
// Where two texts first part, for a failure message that names one line
// instead of diffing whole scenes of megabytes.
#include <functional>
#include <sstream>
#include <string>

namespace vxtest {

// The line number and both lines, each after its label; empty when every
// line is alike by `alike` (equal by default).
inline std::string FirstDifferingLine(
    const std::string& a, const std::string& b, const std::string& labelA, const std::string& labelB,
    const std::function<bool(const std::string&, const std::string&)>& alike = std::equal_to<std::string>())
{
    if (a == b) return {};
    std::istringstream left(a), right(b);
    std::string lineA, lineB;
    for (size_t line = 1;; ++line) {
        const bool moreA = static_cast<bool>(std::getline(left, lineA));
        const bool moreB = static_cast<bool>(std::getline(right, lineB));
        if (!moreA && !moreB) return {};
        if (moreA != moreB || !alike(lineA, lineB))
            return "line " + std::to_string(line) + ":\n    " + labelA + ": " + (moreA ? lineA : "(end)") + "\n    " +
                   labelB + ": " + (moreB ? lineB : "(end)");
    }
}

} // namespace vxtest
