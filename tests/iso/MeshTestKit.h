#pragma once
// Small helpers of the mesh reader tests.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <wx/string.h>

namespace meshtest {

// A heap copy of exactly the text's bytes, with nothing behind them: a read
// past the end is an overflow that the sanitizer build reports.
inline std::unique_ptr<char[]> Exact(const std::string& text)
{
    auto bytes = std::make_unique<char[]>(text.size());
    std::memcpy(bytes.get(), text.data(), text.size());
    return bytes;
}

inline wxString FileName(const std::filesystem::path& path) { return wxString::FromUTF8(path.string()); }

inline std::vector<int> Ints(const std::vector<std::int32_t>& values) { return {values.begin(), values.end()}; }

} // namespace meshtest
