// Isosurface extraction of 8-bit volumes of smooth blobs at level 0.5
// (threshold 127.5, which sits between two integers, so every implementation
// puts each voxel on the same side), normals on, block ranges recomputed as
// for a new frame, on one thread and on all threads: a 256^3 volume and the
// same blobs at 512^3, a user's large volume. References, on the same volume
// written to a raw file and timed by bench/mc_reference.py itself: VTK's
// vtkFlyingEdges3D (shared points, threaded) and, at 256^3, vtkMarchingCubes
// (one thread) and scikit-image's marching_cubes (one thread). Ours writes
// an unshared soup of three positions and three normals per triangle. The
// main cases rebuild one store, as a level change does, so each block's soup
// is written over its previous one; the "_fresh" cases build a new store
// each run and so also pay for fresh output memory. The lines of all threads
// carry the thread scaling (one-thread time / all-threads time) of both
// sides. The "_busy1" cases rebuild on all threads against flying edges
// while one core spins in a pinned busy loop (bench/support/BusyCore.h)
// through both sides' runs: a machine where someone else's work holds one
// core.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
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
#include "support/BusyCore.h"

namespace {

constexpr float kLevel = 0.5f;

struct Reference {
    int threads = 0;
    double seconds = 0;
    long long triangles = 0;
};

// Runs the reference script for one volume and thread count; answers
// name -> result.
std::map<std::string, Reference> RunReferences(const std::filesystem::path& raw, int size, int threads, int runs,
                                               const std::vector<std::string>& names)
{
    const char* overridePath = std::getenv("VOXLUME_MC_REFERENCE");
    const std::filesystem::path script =
        overridePath ? std::filesystem::path(overridePath) : std::filesystem::path(__FILE__).parent_path() / "mc_reference.py";
    platform::ProcessCommand command;
    command.program = "/usr/bin/python3";
    command.arguments = {script.string(),         raw.string(), std::to_string(size), std::to_string(size),
                         std::to_string(size),    "127.5",      std::to_string(threads), std::to_string(runs)};
    command.arguments.insert(command.arguments.end(), names.begin(), names.end());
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

struct Case {
    int size;
    int runs;
    int referenceRuns;
    std::vector<std::string> references; // empty: all the script has
};

std::string Ratio(double numerator, double denominator)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", denominator > 0 ? numerator / denominator : 0.0);
    return text;
}

void RunCase(const Case& sizeCase, int allThreads)
{
    const int size = sizeCase.size;
    const std::vector<unsigned char> volume = vxbench::BlobVolume(size);
    const auto raw = std::filesystem::temp_directory_path() /
                     ("voxlume-bench-mc-" + std::to_string(::getpid()) + "-" + std::to_string(size) + ".raw");
    {
        std::ofstream file(raw, std::ios::binary);
        file.write(reinterpret_cast<const char*>(volume.data()), static_cast<std::streamsize>(volume.size()));
        if (!file) {
            std::perror("bench_marching_cubes");
            std::exit(1);
        }
    }

    vxbench::BenchThreadCount threadCount;
    SetFilterThreadCountSource(&threadCount);
    std::map<std::string, Reference> singleThreadRefs;
    double singleOurs = 0;
    double singleOursFresh = 0;
    for (const int threads : {1, allThreads}) {
        threadCount.count = threads;
        MarchingCube_cls cubes;
        cubes.level = kLevel;
        const double ours = vxbench::MedianSeconds(sizeCase.runs, [&] {
            if (!cubes.Build(volume.data(), size, size, size, false, true, false, false, true)) std::abort();
        });
        long long triangles = 0;
        for (long long count : cubes.rawCounts) triangles += count / 9;
        // A new store every run: the soups go to fresh memory instead of
        // over the last build's, as for the first surface of a frame.
        const double oursFresh = vxbench::MedianSeconds(sizeCase.runs, [&] {
            MarchingCube_cls fresh;
            fresh.level = kLevel;
            if (!fresh.Build(volume.data(), size, size, size, false, true, false, false, true)) std::abort();
        });

        std::map<std::string, Reference> refs =
            RunReferences(raw, size, threads, sizeCase.referenceRuns, sizeCase.references);
        if (threads == 1) {
            singleThreadRefs = refs;
            singleOurs = ours;
            singleOursFresh = oursFresh;
        }
        // scikit-image has no thread setting: its one-thread time stands for every count.
        if (!refs.count("skimage.marching_cubes") && singleThreadRefs.count("skimage.marching_cubes")) {
            refs["skimage.marching_cubes"] = singleThreadRefs["skimage.marching_cubes"];
        }
        const std::string caseName = "mc_" + std::to_string(size) + "_t" + std::to_string(threads);
        auto report = [&](const std::string& reportedCase, const std::string& name, double oursSeconds,
                          double oursSingle, const Reference& ref) {
            vxbench::Facts facts = {{"ref_name", name},
                                    {"triangles", std::to_string(triangles) + "/" + std::to_string(ref.triangles)},
                                    {"threads", std::to_string(threads)},
                                    {"ref_threads", std::to_string(ref.threads)}};
            if (threads > 1) {
                facts.push_back({"scaling", Ratio(oursSingle, oursSeconds)});
                if (const auto single = singleThreadRefs.find(name); single != singleThreadRefs.end()) {
                    facts.push_back({"ref_scaling", Ratio(single->second.seconds, ref.seconds)});
                }
            }
            vxbench::Report(reportedCase, oursSeconds, ref.seconds, facts);
        };
        for (const char* name : {"vtkFlyingEdges3D", "vtkMarchingCubes", "skimage.marching_cubes"}) {
            const auto found = refs.find(name);
            if (found != refs.end()) report(caseName, name, ours, singleOurs, found->second);
        }
        if (const auto flying = refs.find("vtkFlyingEdges3D"); flying != refs.end()) {
            report(caseName + "_fresh", "vtkFlyingEdges3D", oursFresh, singleOursFresh, flying->second);
        }
        if (allThreads == 1) break;
    }
    if (allThreads > 1) {
        threadCount.count = allThreads;
        MarchingCube_cls cubes;
        cubes.level = kLevel;
        std::optional<vxbench::BusyCore> busy;
        busy.emplace();
        const double ours = vxbench::MedianSeconds(sizeCase.runs, [&] {
            if (!cubes.Build(volume.data(), size, size, size, false, true, false, false, true)) std::abort();
        });
        long long triangles = 0;
        for (long long count : cubes.rawCounts) triangles += count / 9;
        const std::map<std::string, Reference> refs =
            RunReferences(raw, size, allThreads, sizeCase.referenceRuns, {"vtkFlyingEdges3D"});
        const int busyCore = busy->Core();
        busy.reset();
        if (const auto flying = refs.find("vtkFlyingEdges3D"); flying != refs.end()) {
            vxbench::Report("mc_" + std::to_string(size) + "_t" + std::to_string(allThreads) + "_busy1", ours,
                            flying->second.seconds,
                            {{"ref_name", "vtkFlyingEdges3D"},
                             {"triangles", std::to_string(triangles) + "/" + std::to_string(flying->second.triangles)},
                             {"threads", std::to_string(allThreads)},
                             {"ref_threads", std::to_string(flying->second.threads)},
                             {"busy_core", std::to_string(busyCore)}});
        }
    }
    SetFilterThreadCountSource(nullptr);
    std::filesystem::remove(raw);
}

} // namespace

int main()
{
    const int allThreads = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, kMaxWorkerThreads);
    // At 512^3 the one-thread references would take minutes; flying edges,
    // the one to beat, is enough there.
    RunCase({256, 9, 7, {}}, allThreads);
    RunCase({512, 7, 5, {"vtkFlyingEdges3D"}}, allThreads);
    return 0;
}
