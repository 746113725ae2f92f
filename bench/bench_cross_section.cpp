// The cross section's slice and relief normals over a 512^3 volume of smooth
// blobs, at layer 255.5 across each axis (half-way between two layers, so the
// mix and its truncation count), relief 1, on one thread and on all threads.
// Reference, on the same volume written to a raw file and timed by
// bench/cross_section_reference.py itself: numpy slicing with the same
// float32 weights and truncation, numpy.gradient (edge_order 1, the same
// differences) and the same normalisation, on one thread. The run fails when
// the slices differ by a byte or a normal by more than 1e-12.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "BenchReport.h"
#include "core/FilterThreadCount.h"
#include "objects/CrossSectionSlice.h"
#include "platform/Process.h"
#include "support/BenchFiles.h"
#include "support/BlobVolume.h"

namespace {

constexpr int kSize = 512;
// The layer and the relief are passed to the reference script as the literals "255.5" and "1" in
// RunReference, so a change here has to be made there too, or the two sides compute different
// slices.
constexpr double kLayer = 255.5;
constexpr double kRelief = 1.0;
constexpr int kRuns = 7;
constexpr int kReferenceRuns = 5;
const char* const kAxisNames[3] = {"x", "y", "z"};

// Runs the script once for all three axes and answers its seconds keyed by axis. The script also
// gets `out`, the prefix of the result files that Compare reads later. An axis without a REF line
// is simply absent from the map, and main checks for that.
std::map<int, double> RunReference(const std::filesystem::path& raw, const std::filesystem::path& out)
{
    const char* overridePath = std::getenv("VOXLUME_CROSS_SECTION_REFERENCE");
    // Without the environment variable the script is looked for beside this source file, at the
    // path the compiler recorded, so the source tree must still be there at run time.
    const std::filesystem::path script = overridePath ? std::filesystem::path(overridePath)
                                                      : std::filesystem::path(__FILE__).parent_path() /
                                                            "cross_section_reference.py";
    platform::ProcessCommand command;
    command.program = "/usr/bin/python3";
    const std::string size = std::to_string(kSize);
    command.arguments = {script.string(), raw.string(), size, size, size, "255.5", "1", std::to_string(kReferenceRuns),
                         out.string()};
    command.output = platform::ProcessOutput::Capture();
    const platform::ProcessResult result = platform::Process::Run(command);
    if (!result.Succeeded()) {
        std::fprintf(stderr, "bench_cross_section: %s failed (%s)\n", script.c_str(),
                     result.started ? "non-zero exit" : result.startError.c_str());
        std::exit(1);
    }
    std::map<int, double> seconds;
    std::istringstream lines(result.output);
    std::string tag;
    int axis = 0;
    double value = 0;
    // Reading ends at the first group that is not a word, an integer and a number. "REF 2 0.5"
    // stores 0.5 under axis 2, and a repeated axis keeps its last value.
    while (lines >> tag >> axis >> value)
        if (tag == "REF") seconds[axis] = value;
    return seconds;
}

// Our slice and normals against the reference's files; exits on a mismatch.
void Compare(int axis, const SliceImage& slice, const NormalRows& x, const NormalRows& y, const NormalRows& z,
             const std::filesystem::path& out)
{
    const std::string base = out.string() + "_" + std::to_string(axis);
    const std::string bytes = vxbench::ReadAll(base + ".slice");
    const std::string normals = vxbench::ReadAll(base + ".normals");
    const size_t rows = slice.size();
    const size_t columns = rows ? slice[0].size() : 0;
    // Checked before any indexing, since the loops below take their bounds from our arrays and not
    // from the files. A 512 by 512 slice needs 262,144 bytes and its normals 3 * 262,144 * 8 =
    // 6,291,456.
    if (bytes.size() != rows * columns || normals.size() != 3 * rows * columns * sizeof(double)) {
        std::fprintf(stderr, "bench_cross_section: axis %s: reference sizes differ\n", kAxisNames[axis]);
        std::exit(1);
    }
    size_t k = 0;
    for (const auto& row : slice)
        for (uint8_t value : row)
            if (static_cast<uint8_t>(bytes[k++]) != value) {
                // `k` has already moved past the byte compared, hence the minus one.
                std::fprintf(stderr, "bench_cross_section: axis %s: slice byte %zu differs\n", kAxisNames[axis], k - 1);
                std::exit(1);
            }
    // The normals file holds three whole planes, x then y then z, each row by row, so `k` runs on
    // across the arrays without a reset.
    const NormalRows* arrays[3] = {&x, &y, &z};
    double worst = 0.0;
    k = 0;
    for (const NormalRows* array : arrays)
        for (const auto& row : *array)
            for (double value : row) {
                double reference;
                // Copied out bytewise because the file's contents sit in a character string, which
                // must not be read through a double pointer.
                std::memcpy(&reference, normals.data() + sizeof(double) * k++, sizeof(double));
                worst = std::max(worst, std::fabs(reference - value));
            }
    if (!(worst <= 1e-12)) {
        std::fprintf(stderr, "bench_cross_section: axis %s: normals differ by %g\n", kAxisNames[axis], worst);
        std::exit(1);
    }
}

} // namespace

int main()
{
    // hardware_concurrency may answer 0 when the count is unknown; the clamp turns that into one
    // thread.
    const int allThreads = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, kMaxWorkerThreads);
    const std::vector<unsigned char> volume = vxbench::BlobVolume(kSize);
    // The process id keeps the files of benchmarks running at the same time apart.
    const std::string tag = "voxlume-bench-xsec-" + std::to_string(::getpid());
    const auto raw = std::filesystem::temp_directory_path() / (tag + ".raw");
    const auto out = std::filesystem::temp_directory_path() / tag;
    // The volume must be on disk before the reference starts, as the script reads it from there.
    vxbench::WriteAll(raw.string(), std::string(reinterpret_cast<const char*>(volume.data()), volume.size()));
    const std::map<int, double> reference = RunReference(raw, out);

    const int32_t size[3] = {kSize, kSize, kSize};
    for (int axis = 0; axis < 3; ++axis) {
        const auto found = reference.find(axis);
        if (found == reference.end()) {
            std::fprintf(stderr, "bench_cross_section: no reference time for axis %s\n", kAxisNames[axis]);
            return 1;
        }
        for (int threads : {1, allThreads}) {
            // Declared outside the timed body so that the results of the last run are still there
            // for Compare.
            SliceImage slice;
            NormalRows x, y, z;
            const auto body = [&] {
                ExtractSlice(volume.data(), size, axis, kLayer, slice);
                // Only the normals are given the thread count; the extraction before them is
                // called the same way in both cases, and its time is part of both.
                CalcSliceNormals(slice, x, y, z, kSize, kSize, kRelief, false, threads);
            };
            const double ours = vxbench::MedianSeconds(kRuns, body);
            Compare(axis, slice, x, y, z, out);
            vxbench::Report(std::string("cross_section_512_") + kAxisNames[axis] + "_t" + std::to_string(threads), ours,
                            found->second, {{"ref_name", "numpy.gradient"}, {"threads", std::to_string(threads)}});
            // With a single hardware thread both list entries are 1, and a second pass would
            // report the same case name again.
            if (allThreads == 1) break;
        }
        // Removed only after both thread counts have been compared, since each comparison reads
        // these files afresh.
        for (const char* suffix : {".slice", ".normals"})
            std::filesystem::remove(out.string() + "_" + std::to_string(axis) + suffix);
    }
    std::filesystem::remove(raw);
    return 0;
}
