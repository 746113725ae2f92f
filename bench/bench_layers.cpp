// The density-curve layer and the centre-of-mass measure on the 256^3 blob
// volume of bench/support, each on one thread and on all threads.
//
// Density curve: Add with dither on, in point (0.1, 0.2, 0), out point
// (0.9, 0.7, 1), densities 0.05 and 0.4, against the same layer, dither
// (per-slice cumulative sums) and composite in numpy
// (bench/filter_reference.py, density_curve_reference): identical bytes.
//
// Centre of mass: the whole volume, against scipy.ndimage.center_of_mass
// (plus 0.5, over the sizes) and numpy.mean: every number within a relative
// difference of 1e-12.
//
// Otherwise the benchmark exits non-zero.
#include <algorithm>
#include <cmath>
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
#include "filters/CenterOfMassPasses.h"
#include "filters/LayerColorCurvePasses.h"
#include "platform/Process.h"
#include "support/BenchThreadCount.h"
#include "support/BlobVolume.h"
#include "support/FilterReference.h"

namespace {

using Bytes = std::vector<unsigned char>;

// The process id in the name keeps two runs at the same time from writing over each other's files,
// and the suffix keeps the input and the two reference outputs of one run apart.
std::filesystem::path LayerTempPath(const std::string& what)
{
    return std::filesystem::temp_directory_path() /
           ("voxlume-bench-layers-" + std::to_string(::getpid()) + "-" + what);
}

// Runs filter_reference.layer_reference with the arguments; answers its
// median seconds and the file it wrote (then removed).
double RunLayerReference(std::vector<std::string> arguments, const std::filesystem::path& out, Bytes& written)
{
    // The list is taken by value, so putting the mode word in front leaves the caller's arguments
    // as they were.
    arguments.insert(arguments.begin(), "layer");
    return vxbench::RunFilterReference("bench_layers", arguments, out, written);
}

// Seventeen significant digits bring any double back exactly when parsed, so both sides work from
// the same points: 0.1 goes out as 0.10000000000000001. std::to_string would stop at six decimals.
std::string Number(double value)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

} // namespace

// A mismatch only clears the agrees flag and the run goes on, so one failing case does not hide
// the timings or mismatches of the later ones.
int main()
{
    // hardware_concurrency may answer 0 when the count is unknown; the clamp turns that into one
    // thread.
    const int allThreads = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, kMaxWorkerThreads);
    vxbench::BenchThreadCount threadCount;
    SetFilterThreadCountSource(&threadCount);
    bool agrees = true;

    const int size = 256;
    const Bytes volume = vxbench::BlobVolume(size);
    const uint32_t dims[3] = {uint32_t(size), uint32_t(size), uint32_t(size)};
    const std::string n = std::to_string(size);
    const auto raw = LayerTempPath("in.raw");
    {
        // The inner scope closes the stream, which flushes its buffer, before a reference script
        // opens the file.
        std::ofstream file(raw, std::ios::binary);
        file.write(reinterpret_cast<const char*>(volume.data()), static_cast<std::streamsize>(volume.size()));
        if (!file) {
            std::perror("bench_layers");
            return 1;
        }
    }

    // ---- density curve
    {
        DensityLayerSetup setup;
        const double in[3] = {0.1, 0.2, 0.0};
        const double out[3] = {0.9, 0.7, 1.0};
        std::copy(in, in + 3, setup.in);
        std::copy(out, out + 3, setup.out);
        // The densities are converted once here and the script receives the converted levels, so
        // the byte comparison covers the layer but not this conversion.
        setup.levelIn = DensityToLayerLevel(0.05f);
        setup.levelOut = DensityToLayerLevel(0.4f);
        setup.dither = true;
        const auto refOut = LayerTempPath("curve.raw");
        Bytes expected;
        // One reference run serves both thread counts below: its time and its bytes do not depend
        // on our threads.
        const double ref = RunLayerReference(
            {"density_curve", raw.string(), n, n, n, Number(in[0]), Number(in[1]), Number(in[2]), Number(out[0]),
             Number(out[1]), Number(out[2]), std::to_string(setup.levelIn), std::to_string(setup.levelOut), "3",
             refOut.string()},
            refOut, expected);
        Bytes output(volume.size());
        for (const int threads : {1, allThreads}) {
            // The seven runs write into the same buffer, so the check below sees what the last one
            // left.
            const double ours = vxbench::MedianSeconds(
                7, [&] { ApplyDensityLayer(output.data(), volume.data(), dims, setup, 0, threads); });
            const std::string name = "density_curve_" + n + "_t" + std::to_string(threads);
            // Vector comparison includes the length, so a reference file of the wrong size fails
            // even when the shared part matches; the message then shows 0 differing voxels and two
            // unequal sizes.
            if (output != expected) {
                size_t differing = 0;
                for (size_t i = 0; i < std::min(output.size(), expected.size()); ++i)
                    differing += output[i] != expected[i];
                std::fprintf(stderr, "bench_layers: %s differs from numpy in %zu voxels (sizes %zu, %zu)\n",
                             name.c_str(), differing, output.size(), expected.size());
                agrees = false;
            }
            vxbench::Report(name, ours, ref, {{"ref_name", "numpy"}, {"threads", std::to_string(threads)}});
            // With a single hardware thread both entries of the loop are 1, and the second pass
            // would report the same case again.
            if (allThreads == 1) break;
        }
    }

    // ---- centre of mass
    {
        const auto refOut = LayerTempPath("mass.txt");
        Bytes text;
        const double ref = RunLayerReference({"center_of_mass", raw.string(), n, n, n, "3", refOut.string()},
                                             refOut, text);
        std::istringstream numbers(std::string(text.begin(), text.end()));
        double expected[4] = {0, 0, 0, 0};
        numbers >> expected[0] >> expected[1] >> expected[2] >> expected[3];
        // One test after four reads is enough, because a failed extraction makes the later ones
        // fail too. Values not read stay 0, and the timings below are still reported.
        if (!numbers) {
            std::fprintf(stderr, "bench_layers: the reference wrote no centre of mass\n");
            agrees = false;
        }
        CenterOfMassRegion region;
        for (int axis = 0; axis < 3; ++axis) region.hi[axis] = size;
        for (const int threads : {1, allThreads}) {
            CenterOfMassResult result;
            const double ours =
                vxbench::MedianSeconds(9, [&] { result = MeasureCenterOfMass(volume.data(), dims, region, threads); });
            const std::string name = "center_of_mass_" + n + "_t" + std::to_string(threads);
            // The order must match the script's output: the three centroid coordinates, then the
            // mean.
            const double ourValues[4] = {result.centroid[0], result.centroid[1], result.centroid[2], result.mean};
            double worst = 0.0;
            // Keeps the largest relative difference of the four. With 0.5 expected, an error of
            // 1e-13 gives 2e-13 and passes. The floor of 1e-300 avoids dividing by zero; an
            // expected 0 then accepts practically nothing but 0.
            for (int i = 0; i < 4; ++i)
                worst = std::max(worst, std::abs(ourValues[i] - expected[i]) / std::max(std::abs(expected[i]), 1e-300));
            if (!(worst <= 1e-12)) {
                std::fprintf(stderr, "bench_layers: %s differs from scipy by %g (relative)\n", name.c_str(), worst);
                agrees = false;
            }
            vxbench::Report(name, ours, ref,
                            {{"ref_name", "scipy.ndimage.center_of_mass"},
                             {"threads", std::to_string(threads)},
                             {"relative_difference", Number(worst)}});
            if (allThreads == 1) break;
        }
    }
    // Both references read this file, so it can go only after the second one has run.
    std::filesystem::remove(raw);
    // The registered source is a local of main, so the pointer is withdrawn before that object is
    // destroyed.
    SetFilterThreadCountSource(nullptr);
    return agrees ? 0 : 1;
}
