#pragma once
// Runs bench/filter_reference.py on a raw volume and reads back what it wrote,
// for the filter benchmarks that compare with numpy or scipy.
#include <filesystem>
#include <string>
#include <vector>

namespace vxbench {

using Bytes = std::vector<unsigned char>;

// A file in the temporary folder named after the benchmark, the process and
// `what`; the caller removes it.
std::filesystem::path FilterTempPath(const std::string& tag, const std::string& what);

// Writes the bytes or ends the process with a message.
void WriteRawFile(const std::filesystem::path& path, const unsigned char* bytes, size_t count);

// Runs bench/<script> with /usr/bin/python3 and the arguments; answers what it
// printed. Ends the process with a message (removing `cleanUp` if given) when
// the script cannot run or fails.
std::string RunPythonReference(const std::string& tag, const std::string& script,
                               const std::vector<std::string>& arguments,
                               const std::filesystem::path& cleanUp = {});

// A reference's "REF <name> <seconds> <count>" line.
struct ReferenceLine {
    double seconds = 0;
    long long count = 0;
};
// Runs bench/<script> as RunPythonReference does and answers its REF line of
// `name`; ends the process when there is none.
ReferenceLine RunPythonReferenceLine(const std::string& tag, const std::string& script,
                                     const std::vector<std::string>& arguments, const std::string& name);

// Runs filter_reference.py with `arguments` (its command word first); `out` is the
// file the script writes its result to, read into `result` and removed.
// Answers the median seconds of the script's "REF" line; ends the process
// when the script fails or prints none.
double RunFilterReference(const std::string& tag, const std::vector<std::string>& arguments,
                          const std::filesystem::path& out, Bytes& result);

// Peak memory of the process since the last ResetPeakMemory, and the present
// resident size, in KiB (from /proc/self/status; 0 where it cannot be read).
void ResetPeakMemory();
long PeakMemoryKiB();
long ResidentMemoryKiB();

} // namespace vxbench
