// Isosurface extraction of a 256^3 8-bit volume of smooth blobs at level 0.5
// (threshold 127.5, which sits between two integers, so every implementation
// puts each voxel on the same side), normals on, block ranges recomputed as
// for a new frame, on one thread and on all threads. References, on the same
// volume written to a raw file and timed by bench/mc_reference.py itself:
// VTK's vtkFlyingEdges3D (shared points, threaded) and vtkMarchingCubes (one
// thread), and scikit-image's marching_cubes (one thread). Ours writes an
// unshared soup of three positions and three normals per triangle. The main
// cases rebuild one store, as a level change does, so each block's soup is
// written over its previous one; the "_fresh" cases build a new store each
// run and so also pay for fresh output memory.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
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
#include "iso/MarchingCube.h"
#include "platform/Process.h"
#include "support/BenchThreadCount.h"
#include "support/BlobVolume.h"

namespace {

constexpr int kSize = 256;
constexpr float kLevel = 0.5f;
constexpr int kRuns = 9;

struct Reference {
    int threads = 0;
    double seconds = 0;
    long long triangles = 0;
};

// Runs the reference script for one thread count; answers name -> result.
std::map<std::string, Reference> RunReferences(const std::filesystem::path& raw, int threads)
{
    const char* overridePath = std::getenv("VOXLUME_MC_REFERENCE");
    const std::filesystem::path script =
        overridePath ? std::filesystem::path(overridePath) : std::filesystem::path(__FILE__).parent_path() / "mc_reference.py";
    platform::ProcessCommand command;
    command.program = "/usr/bin/python3";
    command.arguments = {script.string(), raw.string(), std::to_string(kSize), std::to_string(kSize),
                         std::to_string(kSize), "127.5", std::to_string(threads), std::to_string(7)};
    command.output = platform::ProcessOutput::Capture();
    const platform::ProcessResult result = platform::Process::Run(command);
    if (!result.Succeeded()) {
        std::fprintf(stderr, "bench_marching_cubes: %s failed (%s)\n", script.c_str(),
                     result.started ? "non-zero exit" : result.startError.c_str());
        std::exit(1);
    }
    std::map<std::string, Reference> references;
    std::istringstream lines(result.output);
    std::string tag, name;
    Reference reference;
    while (lines >> tag >> name >> reference.threads >> reference.seconds >> reference.triangles) {
        if (tag == "REF") references[name] = reference;
    }
    return references;
}

} // namespace

int main()
{
    const std::vector<unsigned char> volume = vxbench::BlobVolume(kSize);
    const auto raw = std::filesystem::temp_directory_path() / ("voxlume-bench-mc-" + std::to_string(::getpid()) + ".raw");
    {
        std::ofstream file(raw, std::ios::binary);
        file.write(reinterpret_cast<const char*>(volume.data()), static_cast<std::streamsize>(volume.size()));
        if (!file) {
            std::perror("bench_marching_cubes");
            return 1;
        }
    }

    vxbench::BenchThreadCount threadCount;
    SetFilterThreadCountSource(&threadCount);
    const int allThreads = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, kMaxWorkerThreads);
    std::map<std::string, Reference> singleThreadRefs;
    for (const int threads : {1, allThreads}) {
        threadCount.count = threads;
        MarchingCube_cls cubes;
        cubes.level = kLevel;
        const double ours = vxbench::MedianSeconds(kRuns, [&] {
            if (!cubes.Build(volume.data(), kSize, kSize, kSize, false, true, false, false, true)) std::abort();
        });
        long long triangles = 0;
        for (long long count : cubes.rawCounts) triangles += count / 9;
        // A new store every run: the soups go to fresh memory instead of
        // over the last build's, as for the first surface of a frame.
        const double oursFresh = vxbench::MedianSeconds(kRuns, [&] {
            MarchingCube_cls fresh;
            fresh.level = kLevel;
            if (!fresh.Build(volume.data(), kSize, kSize, kSize, false, true, false, false, true)) std::abort();
        });

        std::map<std::string, Reference> refs = RunReferences(raw, threads);
        if (threads == 1) singleThreadRefs = refs;
        // scikit-image has no thread setting: its one-thread time stands for every count.
        if (!refs.count("skimage.marching_cubes") && singleThreadRefs.count("skimage.marching_cubes")) {
            refs["skimage.marching_cubes"] = singleThreadRefs["skimage.marching_cubes"];
        }
        const std::string caseName = "mc_256_t" + std::to_string(threads);
        for (const char* name : {"vtkFlyingEdges3D", "vtkMarchingCubes", "skimage.marching_cubes"}) {
            const auto found = refs.find(name);
            if (found == refs.end()) continue;
            const Reference& ref = found->second;
            vxbench::Report(caseName, ours, ref.seconds,
                            {{"ref_name", name},
                             {"triangles", std::to_string(triangles) + "/" + std::to_string(ref.triangles)},
                             {"threads", std::to_string(threads)},
                             {"ref_threads", std::to_string(ref.threads)}});
        }
        if (const auto flying = refs.find("vtkFlyingEdges3D"); flying != refs.end()) {
            vxbench::Report(caseName + "_fresh", oursFresh, flying->second.seconds,
                            {{"ref_name", "vtkFlyingEdges3D"},
                             {"triangles", std::to_string(triangles) + "/" + std::to_string(flying->second.triangles)},
                             {"threads", std::to_string(threads)},
                             {"ref_threads", std::to_string(flying->second.threads)}});
        }
        if (threads == allThreads && allThreads == 1) break;
    }
    SetFilterThreadCountSource(nullptr);
    std::filesystem::remove(raw);
    return 0;
}
