// An isosurface sequence exported as Wavefront OBJ files, frame by frame.
//
// iso_seq_obj_128x20_tN: 20 frames of the 128^3 blob volume, shifted one
// voxel along x a frame. Ours: for each frame the filter list is applied (the
// isosurface entry rebuilds its surface at 0.5, normals on, light weld), then
// the entry's ExportMesh writes the frame's OBJ file (middle weld, the three
// sections formatted on their threads, the file saved). Reference: VTK's
// vtkFlyingEdges3D at the same threshold (127.5) with normals on, then
// vtkOBJWriter, per frame, with the same thread count, timed by
// bench/iso_sequence_reference.py on the same voxels. Neither side flushes
// the files to the disk. mb= is what our run wrote, ref_mb= VTK's.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>
#include <wx/init.h>

#include "BenchReport.h"
#include "core/AnimationContext.h"
#include "core/CommandHistory.h"
#include "core/FilterThreadCount.h"
#include "filters/FilterCommands.h"
#include "filters/FilterGlobals.h"
#include "filters/FilterParamList.h"
#include "iso/PovIsosurface.h"
#include "platform/Process.h"
#include "support/BenchThreadCount.h"
#include "support/BlobVolume.h"

namespace {

namespace fs = std::filesystem;

constexpr int kSize = 128;
constexpr int kFrames = 20;
constexpr int kRuns = 3;

// The blob volume moved `shift` voxels towards +x; the vacated columns are empty.
std::vector<unsigned char> Shifted(const std::vector<unsigned char>& volume, int shift)
{
    std::vector<unsigned char> moved(volume.size(), 0);
    for (size_t row = 0; row < static_cast<size_t>(kSize) * kSize; ++row) {
        const unsigned char* from = volume.data() + row * kSize;
        std::copy(from, from + (kSize - shift), moved.data() + row * kSize + shift);
    }
    return moved;
}

struct Reference {
    double seconds = 0.0;
    long long bytes = 0;
};

Reference RunReference(const fs::path& raw, const fs::path& out, int threads)
{
    const fs::path script = fs::path(__FILE__).parent_path() / "iso_sequence_reference.py";
    platform::ProcessCommand command;
    command.program = "/usr/bin/python3";
    command.arguments = {script.string(),         raw.string(),           std::to_string(kSize),
                         std::to_string(kSize),   std::to_string(kSize),  std::to_string(kFrames),
                         "127.5",                 std::to_string(threads), std::to_string(kRuns),
                         out.string()};
    command.output = platform::ProcessOutput::Capture();
    const platform::ProcessResult result = platform::Process::Run(command);
    if (!result.Succeeded()) {
        std::fprintf(stderr, "bench_iso_sequence: %s failed\n", script.c_str());
        std::exit(1);
    }
    std::istringstream lines(result.output);
    std::string tag, name;
    int used = 0;
    Reference found;
    while (lines >> tag >> name >> used >> found.seconds >> found.bytes)
        if (tag == "REF") return found;
    std::fprintf(stderr, "bench_iso_sequence: no reference line\n");
    std::exit(1);
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::string Megabytes(long long bytes)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(bytes) / (1024.0 * 1024.0));
    return text;
}

} // namespace

int main()
{
    wxInitializer initializer;
    RegisterIsosurfaceKind();
    const int allThreads = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, kMaxWorkerThreads);
    const std::vector<unsigned char> blob = vxbench::BlobVolume(kSize);
    std::vector<std::vector<unsigned char>> frames;
    for (int f = 0; f < kFrames; ++f) frames.push_back(Shifted(blob, f));

    const fs::path work = fs::temp_directory_path() / ("voxlume-bench-iso-seq-" + std::to_string(::getpid()));
    fs::create_directories(work / "ours");
    fs::create_directories(work / "ref");
    const fs::path raw = work / "frames.raw";
    {
        std::ofstream file(raw, std::ios::binary);
        for (const auto& frame : frames)
            file.write(reinterpret_cast<const char*>(frame.data()), static_cast<std::streamsize>(frame.size()));
    }

    vxbench::BenchThreadCount threadCount;
    SetFilterThreadCountSource(&threadCount);
    FilterParamList_cls list(nullptr, 0);
    PushMenuAdd(GetCommandHistory(), list, std::make_unique<ComIsosurfaceParamAdd_cls>(&list, -1, nullptr));
    auto* entry = static_cast<PovIsosurface_cls*>(list.GetAt(0));
    std::vector<unsigned char> output(blob.size());
    const uint32_t dims[3] = {kSize, kSize, kSize};

    for (const int threads : {1, allThreads}) {
        threadCount.count = threads;
        long long bytes = 0;
        auto sequence = [&] {
            bytes = 0;
            for (int f = 0; f < kFrames; ++f) {
                // New voxels under the same list: as a new frame does in the
                // program, the entry rebuilds with its block ranges anew.
                RaiseDataReload();
                list.ApplyFilters(output.data(), frames[static_cast<size_t>(f)].data(), dims, false, 0.0, nullptr);
                const fs::path file = work / "ours" / ("frame" + std::to_string(f) + ".obj");
                std::string failure;
                if (!entry->ExportMesh(wxString::FromUTF8(file.string()), false, &failure, false)) {
                    std::fprintf(stderr, "bench_iso_sequence: %s: %s\n", file.c_str(), failure.c_str());
                    std::exit(1);
                }
                DataReloadFlag = false;
                bytes += static_cast<long long>(fs::file_size(file));
            }
        };
        std::vector<double> times;
        for (int run = 0; run <= kRuns; ++run) {
            const auto start = std::chrono::steady_clock::now();
            sequence();
            const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
            if (run > 0) times.push_back(took.count());
        }
        const Reference reference = RunReference(raw, work / "ref", threads);
        vxbench::Report("iso_seq_obj_128x20_t" + std::to_string(threads), Median(times), reference.seconds,
                        {{"threads", std::to_string(threads)},
                         {"mb", Megabytes(bytes)},
                         {"ref_mb", Megabytes(reference.bytes)}});
        if (allThreads == 1) break;
    }
    fs::remove_all(work);
    GetCommandHistory().Clear();
    SetFilterThreadCountSource(nullptr);
    return 0;
}
