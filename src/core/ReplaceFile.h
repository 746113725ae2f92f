#pragma once
// Writing a file so that a failure never leaves half of it behind.
//
// The bytes go into a new temporary file beside the target (same folder, so
// the final rename stays on one file system and is atomic); only when every
// write, the flush to disk and the close succeeded is it renamed over the
// target. On any failure the temporary is removed and the target is left as
// it was: the old file stays, or no file appears. A new file gets the
// permissions 0666 less the umask, as any file the program creates; a
// replaced file keeps its permissions. A target that is a symbolic link stays
// a link: the file it leads to, as the system resolves the link, is
// replaced. The temporary's name fits beside any legal target name, and
// temporaries a killed save of the same target left behind are removed after
// the next save of it succeeded.
#include <filesystem>
#include <string>
#include <string_view>

#include <wx/string.h>

enum class SaveFileResult { Saved, CannotCreate, WriteFailed };

// A write beyond the file-size limit (ulimit -f) makes the system end the
// process with SIGXFSZ, losing the session, unless the signal is ignored:
// then the write fails with EFBIG, which every writer here reports and
// cleans up after. The program calls this once at its start; the
// disposition is the process's, for all its threads and children.
void FailWritesBeyondTheFileSizeLimit();

// `reason` (when given) receives a short English reason on failure, and
// errno holds the system's error when it returns.
// `syncToDisk` false skips the fsync, for callers that time the write alone.
SaveFileResult WriteFileReplacing(const std::filesystem::path& target, std::string_view bytes,
                                  std::string* reason = nullptr, bool syncToDisk = true);

// True when the target now holds exactly the bytes.
bool ReplaceFileContents(const std::filesystem::path& target, std::string_view bytes, std::string* reason = nullptr);

// A text (settings, projects, notes) written as UTF-8. A text holding a
// character that UTF-8 cannot hold is not written at all, since its encoding
// would be empty and replace the file by nothing: WriteFailed, errno EILSEQ.
SaveFileResult WriteTextReplacing(const std::filesystem::path& target, const wxString& text,
                                  std::string* reason = nullptr);

// The line a failure box adds below its own words when writing the target
// failed with the system's error (errno; 0 when unknown): the system's
// reason (for EILSEQ: that a character cannot be written as UTF-8), or that
// the folder does not exist, and what became of the target: "...; the old
// file is kept where it is." or "...; no file was written." Every write
// command reports its failure with it.
wxString WriteFailureReason(const std::filesystem::path& target, int error);
// Empty when the folder a file is to be written into exists; else the
// target's name and the reason line above. Commands that write many files
// ask it before the first, so that they stop before any work.
wxString MissingFolderFailure(const wxString& target);

// The same, reporting a failure in a box with the caption "Write Error"
// ("<path> can not open", "<path> write failed", then the reason line), as
// the volume exports do.
bool SaveFileReplacing(const std::string& path, std::string_view bytes);
