// The Gaussian blur of a 256^3 8-bit volume of smooth blobs, sphere width 4
// (a variance: sigma 2, radius 5), on the integer path and on the float
// ("SSEFilter=") path, each on one thread and on all threads. Reference, on
// the same volume written to a raw file and timed by bench/blur_reference.py
// itself: scipy.ndimage.gaussian_filter(vol, sigma=2, radius=5), uint8 in and
// out, one thread.
//
// Exactness: on the voxels more than 5 from every face (our borders are
// copied or clamped by design, scipy reflects) ours may differ from the
// truncated float64 result of scipy by at most 1 on the float path and by at
// most 3 on the integer path, one per truncating pass; otherwise the
// benchmark exits non-zero.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "BenchReport.h"
#include "core/FilterThreadCount.h"
#include "filters/BlurGauss.h"
#include "platform/Process.h"
#include "support/BenchThreadCount.h"
#include "support/BlobVolume.h"

namespace {

constexpr int kSize = 256;
constexpr int kRadius = 5;
constexpr float kWidth = 4.0f;

std::filesystem::path TempPath(const std::string& what)
{
    return std::filesystem::temp_directory_path() /
           ("voxlume-bench-blur-" + std::to_string(::getpid()) + "-" + what + ".raw");
}

// Runs the reference; answers its median seconds and fills `exact`.
double RunReference(const std::vector<unsigned char>& volume, std::vector<unsigned char>& exact)
{
    const auto raw = TempPath("in");
    const auto out = TempPath("ref");
    {
        std::ofstream file(raw, std::ios::binary);
        file.write(reinterpret_cast<const char*>(volume.data()), static_cast<std::streamsize>(volume.size()));
        if (!file) {
            std::perror("bench_blur");
            std::exit(1);
        }
    }
    const std::filesystem::path script = std::filesystem::path(__FILE__).parent_path() / "blur_reference.py";
    platform::ProcessCommand command;
    command.program = "/usr/bin/python3";
    command.arguments = {script.string(),       raw.string(), std::to_string(kSize), std::to_string(kSize),
                         std::to_string(kSize), "2",          std::to_string(kRadius), "7",
                         out.string()};
    command.output = platform::ProcessOutput::Capture();
    const platform::ProcessResult result = platform::Process::Run(command);
    std::filesystem::remove(raw);
    if (!result.Succeeded()) {
        std::fprintf(stderr, "bench_blur: %s failed (%s)\n", script.c_str(),
                     result.started ? "non-zero exit" : result.startError.c_str());
        std::filesystem::remove(out);
        std::exit(1);
    }
    std::ifstream file(out, std::ios::binary);
    exact.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    std::filesystem::remove(out);
    if (exact.size() != volume.size()) {
        std::fprintf(stderr, "bench_blur: the reference wrote %zu voxels\n", exact.size());
        std::exit(1);
    }
    std::istringstream lines(result.output);
    std::string tag, name;
    int threads = 0;
    double seconds = 0;
    while (lines >> tag >> name >> threads >> seconds)
        if (tag == "REF") return seconds;
    std::fprintf(stderr, "bench_blur: no time from the reference\n");
    std::exit(1);
}

int MaxInteriorDifference(const std::vector<unsigned char>& ours, const std::vector<unsigned char>& exact)
{
    int worst = 0;
    const size_t n = kSize;
    for (size_t z = kRadius + 1; z + kRadius + 1 < n; ++z)
        for (size_t y = kRadius + 1; y + kRadius + 1 < n; ++y)
            for (size_t x = kRadius + 1; x + kRadius + 1 < n; ++x) {
                const size_t at = x + n * (y + n * z);
                worst = std::max(worst, std::abs(int(ours[at]) - int(exact[at])));
            }
    return worst;
}

} // namespace

int main()
{
    const int allThreads = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, kMaxWorkerThreads);
    const std::vector<unsigned char> volume = vxbench::BlobVolume(kSize);
    std::vector<unsigned char> exact;
    const double ref = RunReference(volume, exact);

    vxbench::BenchThreadCount threadCount;
    SetFilterThreadCountSource(&threadCount);
    BlurGaussData_cls sphere;
    sphere.kernelSize.value = kWidth;
    BlurGauss_cls blur(nullptr, &sphere);
    const uint32_t dims[3] = {kSize, kSize, kSize};
    std::vector<unsigned char> output(volume.size());

    bool exactEnough = true;
    for (const bool sse : {false, true}) {
        const int allowed = sse ? 1 : 3;
        for (const int threads : {1, allThreads}) {
            threadCount.count = threads;
            const double ours = vxbench::MedianSeconds(7, [&] {
                blur.Apply(output.data(), volume.data(), dims, volume.size(), sse);
            });
            const int difference = MaxInteriorDifference(output, exact);
            exactEnough = exactEnough && difference <= allowed;
            vxbench::Report(std::string("blur_256_") + (sse ? "float" : "int") + "_t" + std::to_string(threads), ours,
                            ref,
                            {{"ref_name", "scipy.ndimage.gaussian_filter"},
                             {"threads", std::to_string(threads)},
                             {"maxdiff", std::to_string(difference)}});
            if (allThreads == 1) break;
        }
    }
    SetFilterThreadCountSource(nullptr);
    if (!exactEnough) {
        std::fprintf(stderr, "bench_blur: ours differs from the reference by more than the truncations allow\n");
        return 1;
    }
    return 0;
}
