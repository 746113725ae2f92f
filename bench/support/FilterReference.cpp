/*
 * Runs Python scripts as child processes, picks figures out of the REF lines they print, and reads
 * this process's own memory use from /proc. Both parsing functions go through RunPythonReference,
 * which returns only after a successful run, so they deal with the printed text alone. Volumes
 * travel through files, whose paths the caller puts among the arguments.
 */
#include "support/FilterReference.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include <unistd.h>

#include "platform/Process.h"

namespace vxbench {

namespace {

long StatusKiB(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    // The colon makes the whole key match, not just the start of a longer one.
    const std::string prefix = std::string(key) + ":";
    while (std::getline(status, line))
        if (line.rfind(prefix, 0) == 0) return std::strtol(line.c_str() + prefix.size(), nullptr, 10);
    return 0;
}

} // namespace

std::filesystem::path FilterTempPath(const std::string& tag, const std::string& what)
{
    return std::filesystem::temp_directory_path() /
           ("voxlume-" + tag + "-" + std::to_string(::getpid()) + "-" + what + ".raw");
}

void WriteRawFile(const std::filesystem::path& path, const unsigned char* bytes, size_t count)
{
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(count));
    if (!file) {
        std::perror(path.c_str());
        std::exit(1);
    }
}

std::string RunPythonReference(const std::string& tag, const std::string& script,
                               const std::vector<std::string>& arguments, const std::filesystem::path& cleanUp)
{
    // Two steps up from this source file's folder is bench/, so the scripts are looked up where
    // the sources stood at compile time.
    const std::filesystem::path path = std::filesystem::path(__FILE__).parent_path().parent_path() / script;
    platform::ProcessCommand command;
    command.program = "/usr/bin/python3";
    command.arguments = {path.string()};
    command.arguments.insert(command.arguments.end(), arguments.begin(), arguments.end());
    command.output = platform::ProcessOutput::Capture();
    const platform::ProcessResult run = platform::Process::Run(command);
    if (!run.Succeeded()) {
        std::fprintf(stderr, "%s: %s failed (%s)\n%s\n", tag.c_str(), path.c_str(),
                     run.started ? "non-zero exit" : run.startError.c_str(), run.output.c_str());
        // std::exit does not return to the caller, so its temporary file has to be removed here.
        if (!cleanUp.empty()) std::filesystem::remove(cleanUp);
        std::exit(1);
    }
    return run.output;
}

ReferenceLine RunPythonReferenceLine(const std::string& tag, const std::string& script,
                                     const std::vector<std::string>& arguments, const std::string& name)
{
    const std::string printed = RunPythonReference(tag, script, arguments);
    std::istringstream lines(printed);
    std::string tagWord, lineName;
    ReferenceLine line;
    // Reads four words at a time across line ends, so the script must print nothing but such
    // groups: a stray word shifts the grouping, and a word where a number belongs ends the loop.
    while (lines >> tagWord >> lineName >> line.seconds >> line.count)
        if (tagWord == "REF" && lineName == name) return line;
    std::fprintf(stderr, "%s: no %s line in\n%s\n", tag.c_str(), name.c_str(), printed.c_str());
    std::exit(1);
}

double RunFilterReference(const std::string& tag, const std::vector<std::string>& arguments,
                          const std::filesystem::path& out, Bytes& result)
{
    // Passing `out` as the clean-up path removes a partly written result if the script fails.
    const std::string printed = RunPythonReference(tag, "filter_reference.py", arguments, out);
    std::ifstream file(out, std::ios::binary);
    // Replaces the old contents; a file that cannot be opened leaves the result empty.
    result.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    file.close();
    std::filesystem::remove(out);
    std::istringstream lines(printed);
    std::string tagWord, name;
    int threads = 0;
    double seconds = 0;
    // Here the third word is a thread count: "REF median 4 0.25" answers 0.25. The first REF group
    // wins.
    while (lines >> tagWord >> name >> threads >> seconds)
        if (tagWord == "REF") return seconds;
    std::fprintf(stderr, "%s: no time from the reference\n", tag.c_str());
    std::exit(1);
}

void ResetPeakMemory()
{
    // "5" resets the peak resident size to the present one (Linux 4.0 on).
    std::ofstream clear("/proc/self/clear_refs");
    // The text reaches the kernel when the stream closes at the end of the function.
    clear << "5";
}

long PeakMemoryKiB() { return StatusKiB("VmHWM"); }

long ResidentMemoryKiB() { return StatusKiB("VmRSS"); }

} // namespace vxbench
