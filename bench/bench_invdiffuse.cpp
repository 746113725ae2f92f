// The inverse diffusion, 2 iterations, on the 256^3 blob volume of
// bench/support, on one thread and on all threads. Reference, on the same
// volume written to a raw file and timed by bench/filter_reference.py itself:
// the same transport in numpy float32 array operations, each voxel's
// additions in the filter's order, one thread. The bytes must be identical;
// otherwise the benchmark exits non-zero.
//
// peak_mb is how far the process's resident memory rose above what it held
// before one call (input and output volumes already there): the filter's own
// buffers.
#include <algorithm>
#include <cstdio>
#include <string>
#include <thread>

#include "BenchReport.h"
#include "core/FilterThreadCount.h"
#include "filters/InvDiffusePasses.h"
#include "support/BlobVolume.h"
#include "support/FilterReference.h"

namespace {

constexpr const char* kTag = "bench_invdiffuse";

} // namespace

int main()
{
    using vxbench::Bytes;
    const int allThreads = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, kMaxWorkerThreads);
    const int size = 256;
    const int iterations = 2;
    const Bytes volume = vxbench::BlobVolume(size);
    const uint32_t dims[3] = {uint32_t(size), uint32_t(size), uint32_t(size)};
    const auto raw = vxbench::FilterTempPath(kTag, "in");
    const auto out = vxbench::FilterTempPath(kTag, "ref");
    vxbench::WriteRawFile(raw, volume.data(), volume.size());
    const std::string n = std::to_string(size);
    Bytes expected;
    const double ref = vxbench::RunFilterReference(
        kTag, {"invdiffuse", raw.string(), n, n, n, std::to_string(iterations), "3", out.string()}, out, expected);
    std::filesystem::remove(raw);
    bool identical = true;
    Bytes output(volume.size(), 0);
    for (const int threads : {1, allThreads}) {
        vxbench::ResetPeakMemory();
        const long before = vxbench::ResidentMemoryKiB();
        const InvDiffuseResult result = InvDiffuseVolume(output.data(), volume.data(), dims, iterations, threads);
        const long peakMB = std::max(0L, vxbench::PeakMemoryKiB() - before) / 1024;
        const double ours = vxbench::MedianSeconds(
            5, [&] { InvDiffuseVolume(output.data(), volume.data(), dims, iterations, threads); });
        const std::string name = "invdiffuse_i" + std::to_string(iterations) + "_" + n + "_t" + std::to_string(threads);
        size_t differing = output.size() == expected.size() ? 0 : output.size();
        for (size_t i = 0; i < std::min(output.size(), expected.size()); ++i) differing += output[i] != expected[i];
        if (result != InvDiffuseResult::kDone || differing != 0) {
            identical = false;
            std::fprintf(stderr, "%s: %s differs from the reference in %zu voxels\n", kTag, name.c_str(), differing);
        }
        vxbench::Report(name, ours, ref,
                        {{"ref_name", "numpy.float32"},
                         {"threads", std::to_string(threads)},
                         {"peak_mb", std::to_string(peakMB)},
                         {"differing", std::to_string(differing)}});
        if (allThreads == 1) break;
    }
    return identical ? 0 : 1;
}
