// The morphological filter and the level-and-gamma table on the blob volume
// of bench/support with 1% single bright voxels (specks) scattered over it.
//
// Morphology: a sphere of radius 2 at 256^3, 5 at 128^3 and 12 at 64^3;
// dilation, erosion and opening (the entry's types 0, 1 and 2), each on one
// thread and on all threads. Reference, on the same volume written to a raw
// file and timed by bench/filter_reference.py itself:
// scipy.ndimage.grey_dilation, grey_erosion and grey_opening with footprint =
// our element and mode='nearest', one thread. Its calls scan every cell of
// the element for every voxel and take seconds (radius 2) to minutes (radius
// 12), so each is timed once; ours are medians of five.
//
// Level: the table of a curve (window 0.2..0.6, gamma 1.5, smooth off) over
// the 256^3 volume, on one thread and with the two workers, against
// numpy.take(table, volume).
//
// Every result must equal the reference's bytes; otherwise the benchmark
// exits non-zero.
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
#include "filters/FilterParamList.h"
#include "filters/LevelCurve.h"
#include "filters/MorphOpenClose.h"
#include "filters/MorphPasses.h"
#include "platform/Process.h"
#include "support/BenchThreadCount.h"
#include "support/BlobVolume.h"
#include "support/FilterReference.h"

namespace {

using Bytes = std::vector<unsigned char>;

std::filesystem::path TempPath(const std::string& what)
{
    return std::filesystem::temp_directory_path() /
           ("voxlume-bench-morph-" + std::to_string(::getpid()) + "-" + what + ".raw");
}

void WriteRaw(const std::filesystem::path& path, const unsigned char* bytes, size_t count)
{
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(count));
    if (!file) {
        std::perror("bench_morphology");
        std::exit(1);
    }
}

// 1% of the voxels, at pseudo-random places, become single bright specks.
Bytes SpeckledBlobs(int size)
{
    Bytes volume = vxbench::BlobVolume(size);
    unsigned state = 2024;
    const size_t specks = volume.size() / 100;
    for (size_t i = 0; i < specks; ++i) {
        state = state * 1103515245u + 12345u;
        const size_t at = ((static_cast<size_t>(state) << 16) ^ (state >> 8)) % volume.size();
        volume[at] = 255;
    }
    return volume;
}

double RunReference(const std::vector<std::string>& arguments, const std::filesystem::path& out, Bytes& result)
{
    return vxbench::RunFilterReference("bench_morphology", arguments, out, result);
}

struct MorphCase {
    int size;
    int radius;
    int runs;    // ours
    int refRuns; // scipy's calls take seconds (radius 2) to minutes (radius 12)
};

struct Operation {
    uint32_t type;
    const char* caseWord;
    const char* scipyWord;
};

} // namespace

int main()
{
    const int allThreads = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, kMaxWorkerThreads);
    vxbench::BenchThreadCount threadCount;
    SetFilterThreadCountSource(&threadCount);
    bool identical = true;
    auto check = [&](const std::string& name, const Bytes& ours, const Bytes& ref) {
        if (ours == ref) return;
        identical = false;
        size_t differing = 0;
        for (size_t i = 0; i < std::min(ours.size(), ref.size()); ++i) differing += ours[i] != ref[i];
        std::fprintf(stderr, "bench_morphology: %s differs from the reference in %zu voxels\n", name.c_str(),
                     differing + (ours.size() > ref.size() ? ours.size() - ref.size() : ref.size() - ours.size()));
    };

    const MorphCase cases[] = {{256, 2, 5, 1}, {128, 5, 5, 1}, {64, 12, 5, 1}};
    const Operation operations[] = {
        {0, "dilate", "dilation"}, {1, "erode", "erosion"}, {2, "open", "opening"}};
    FilterParamList_cls list(nullptr, 0);
    for (const MorphCase& c : cases) {
        const Bytes volume = SpeckledBlobs(c.size);
        const auto raw = TempPath("in");
        WriteRaw(raw, volume.data(), volume.size());
        const int32_t none[3] = {0, 0, 0};
        const MorphElement element = MakeMorphElement(0, c.radius, none);
        const auto footprint = TempPath("element");
        WriteRaw(footprint, element.inside.data(), element.inside.size());
        const uint32_t dims[3] = {uint32_t(c.size), uint32_t(c.size), uint32_t(c.size)};
        const std::string n = std::to_string(c.size);
        for (const Operation& operation : operations) {
            Bytes expected;
            const auto out = TempPath("ref");
            const double ref = RunReference({"morph", operation.scipyWord, raw.string(), n, n, n, footprint.string(),
                                             std::to_string(element.kx), std::to_string(element.ky),
                                             std::to_string(element.kz), std::to_string(c.refRuns), out.string()},
                                            out, expected);
            MorphOpenCloseData_cls settings;
            settings.type.value = operation.type;
            settings.kernelSize.value = c.radius;
            MorphOpenClose_cls morph(&list, &settings);
            Bytes output(volume.size());
            for (const int threads : {1, allThreads}) {
                threadCount.count = threads;
                const double ours = vxbench::MedianSeconds(
                    c.runs, [&] { morph.Apply(output.data(), volume.data(), dims); });
                const std::string name = std::string("morph_") + operation.caseWord + "_r" +
                                         std::to_string(c.radius) + "_" + n + "_t" + std::to_string(threads);
                check(name, output, expected);
                vxbench::Report(name, ours, ref,
                                {{"ref_name", std::string("scipy.ndimage.grey_") + operation.scipyWord},
                                 {"threads", std::to_string(threads)},
                                 {"cells", std::to_string(element.CountCells())}});
                if (allThreads == 1) break;
            }
        }
        std::filesystem::remove(raw);
        std::filesystem::remove(footprint);
    }

    // The level table.
    {
        const int size = 256;
        const Bytes volume = SpeckledBlobs(size);
        const double values[6] = {0.2, 0.6, 0.0, 1.0, 1.5, 0.0};
        uint8_t table[256];
        BuildLevelTable(LevelCurve::FromValues(values, false), table);
        const auto raw = TempPath("in");
        const auto tablePath = TempPath("table");
        const auto out = TempPath("ref");
        WriteRaw(raw, volume.data(), volume.size());
        WriteRaw(tablePath, table, 256);
        const std::string n = std::to_string(size);
        Bytes expected;
        const double ref = RunReference({"level", raw.string(), n, n, n, tablePath.string(), "7", out.string()}, out,
                                        expected);
        std::filesystem::remove(raw);
        std::filesystem::remove(tablePath);
        Bytes output(volume.size());
        for (const int threads : {1, allThreads}) {
            const double ours = vxbench::MedianSeconds(
                9, [&] { ApplyLevelTable(output.data(), volume.data(), volume.size(), table, threads); });
            const std::string name = "level_" + n + "_t" + std::to_string(threads);
            check(name, output, expected);
            vxbench::Report(name, ours, ref,
                            {{"ref_name", "numpy.take"},
                             {"threads", std::to_string(threads)},
                             {"workers", std::to_string(threads >= 2 ? 2 : 1)}});
            if (allThreads == 1) break;
        }
    }
    SetFilterThreadCountSource(nullptr);
    if (!identical) return 1;
    return 0;
}
