#pragma once
// Saves a whole file so that a failure never leaves a half-written one.
//
// The bytes go to a new temporary file beside the target (same folder, so
// the final rename stays on one file system and is atomic); only when every
// write and the close succeeded is it renamed over the target. On any
// failure the temporary file is removed and the target is left as it was:
// the old file stays, or no file appears. The file is created with the
// permissions 0666 less the umask. Nothing is synced to disk.
#include <string>
#include <string_view>

enum class SaveFileResult { Saved, CannotCreate, WriteFailed };

SaveFileResult WriteFileReplacing(const std::string& path, std::string_view bytes);

// The same, reporting a failure in a box with the caption "Write Error"
// ("<path> can not open", "<path> write failed"); true when saved.
bool SaveFileReplacing(const std::string& path, std::string_view bytes);
