#pragma once
// How the random user words its log: shared by its source files.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace randomuse {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

inline bool StartsWith(const std::string& text, const std::string& head) { return text.rfind(head, 0) == 0; }

inline std::string Quote(const std::string& text) { return "\"" + text + "\""; }

// A number as short as it reads back exactly.
inline std::string Format(double value)
{
    char text[64];
    for (int digits = 6; digits <= 17; ++digits) {
        std::snprintf(text, sizeof text, "%.*g", digits, value);
        if (std::strtod(text, nullptr) == value) break;
    }
    return text;
}

} // namespace randomuse
