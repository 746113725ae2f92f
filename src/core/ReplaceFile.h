#pragma once
// Writing a file so that a failure never leaves half of it behind.
//
// The bytes go into a fresh temporary file in the target's folder (same file
// system, so the final rename is atomic), are flushed, and only then is the
// temporary renamed over the target. On any failure the temporary is removed
// and the old target, if any, stays as it was.
#include <filesystem>
#include <string>
#include <string_view>

// True when the target now holds exactly the bytes. On failure `error`
// (when given) receives a short reason in English.
bool ReplaceFileContents(const std::filesystem::path& target, std::string_view bytes, std::string* error = nullptr);
