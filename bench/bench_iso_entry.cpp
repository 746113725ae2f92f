// The isosurface entry of a data slot on the 256^3 blob volume.
//
// iso_relevel_256_tN: the critical value moved from 0.5 to 0.45 and the
// list applied, so the entry rebuilds through UpdateData: marching with the
// block ranges kept, normals on, then the light weld ("Optimize at ReTex")
// that gives shared vertices. Reference: VTK's vtkFlyingEdges3D at the same
// threshold (114.75) with normals on and the same thread count, timed by
// bench/mc_reference.py on the same voxels; its output shares its points
// too. Each timed run starts from the surface at 0.5, rebuilt untimed.
//
// iso_relevel_256_tN_busy1: the same on all threads while one core spins in
// a pinned busy loop (bench/support/BusyCore.h), which spins through our
// runs and the reference's alike: the figure for a machine where someone
// else's work holds one core.
//
// iso_draw_256: the welded surface drawn by the entry's DrawGL into an
// 800 x 600 window, against a plain glDrawElements per block on the same
// arrays with the same lighting; both clear first and end with glFinish,
// alternately.
//
// iso_draw_256_in_ranges: the same surface drawn as a view draws one that
// lets light through among a volume's slices: range of eye-space depth by
// range, farthest first, each clipped to its range, one range per two
// camera-facing layers of the default 128 across the box's depth. Against
// the same plain loop drawing the surface once: what the ranges cost, where
// the runs of triangles that span several ranges are sent in each.
#include <GL/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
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
#include "core/SlotServices.h"
#include "filters/FilterCommands.h"
#include "filters/FilterParamList.h"
#include "iso/PovIsosurface.h"
#include "platform/GLEntryPoints.h"
#include "platform/Process.h"
#include "render/DepthSlabClip.h"
#include "support/BenchGLContext.h"
#include "support/BenchThreadCount.h"
#include "support/BlobVolume.h"
#include "support/BusyCore.h"

namespace {

constexpr int kSize = 256;
constexpr int kRuns = 7;
constexpr int kWidth = 800;
constexpr int kHeight = 600;

struct FlyingEdges {
    double seconds = 0.0;
    long long triangles = 0;
};

FlyingEdges RunFlyingEdges(const std::filesystem::path& raw, double threshold, int threads)
{
    const std::filesystem::path script = std::filesystem::path(__FILE__).parent_path() / "mc_reference.py";
    platform::ProcessCommand command;
    command.program = "/usr/bin/python3";
    char level[32];
    std::snprintf(level, sizeof level, "%.4f", threshold);
    command.arguments = {script.string(), raw.string(), std::to_string(kSize),    std::to_string(kSize),
                         std::to_string(kSize), level,  std::to_string(threads), std::to_string(kRuns),
                         "vtkFlyingEdges3D"};
    command.output = platform::ProcessOutput::Capture();
    const platform::ProcessResult result = platform::Process::Run(command);
    if (!result.Succeeded()) {
        std::fprintf(stderr, "bench_iso_entry: %s failed\n", script.c_str());
        std::exit(1);
    }
    std::istringstream lines(result.output);
    std::string tag, name;
    int used = 0;
    FlyingEdges found;
    while (lines >> tag >> name >> used >> found.seconds >> found.triangles)
        if (tag == "REF" && name == "vtkFlyingEdges3D") return found;
    std::fprintf(stderr, "bench_iso_entry: no flying-edges line\n");
    std::exit(1);
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void Apply(FilterParamList_cls& list, const std::vector<unsigned char>& volume, std::vector<unsigned char>& output)
{
    const uint32_t dims[3] = {kSize, kSize, kSize};
    list.ApplyFilters(output.data(), volume.data(), dims, false, 0.0, nullptr);
}

void SetUpView()
{
    glViewport(0, 0, kWidth, kHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-0.8, 0.8, -0.6, 0.6, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glRotated(25.0, 1.0, 0.0, 0.0);
    glRotated(35.0, 0.0, 1.0, 0.0);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_DEPTH_TEST);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
}

} // namespace

int main()
{
    wxInitializer initializer;
    RegisterIsosurfaceKind();
    const int allThreads = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, kMaxWorkerThreads);
    const std::vector<unsigned char> volume = vxbench::BlobVolume(kSize);
    std::vector<unsigned char> output(volume.size());
    const auto raw = std::filesystem::temp_directory_path() /
                     ("voxlume-bench-iso-entry-" + std::to_string(::getpid()) + ".raw");
    {
        std::ofstream file(raw, std::ios::binary);
        file.write(reinterpret_cast<const char*>(volume.data()), static_cast<std::streamsize>(volume.size()));
    }

    vxbench::BenchThreadCount threadCount;
    SetFilterThreadCountSource(&threadCount);
    FilterParamList_cls list(nullptr, 0);
    PushMenuAdd(GetCommandHistory(), list, std::make_unique<ComIsosurfaceParamAdd_cls>(&list, -1, nullptr));
    auto* entry = static_cast<PovIsosurface_cls*>(list.GetAt(0));
    double* level = entry->GetParameter()->GetValue();

    struct Load {
        int threads;
        bool busyCore;
    };
    std::vector<Load> loads = {{1, false}};
    if (allThreads > 1) {
        loads.push_back({allThreads, false});
        loads.push_back({allThreads, true});
    }
    for (const Load& load : loads) {
        const int threads = load.threads;
        threadCount.count = threads;
        std::optional<vxbench::BusyCore> busy;
        if (load.busyCore) busy.emplace();
        std::vector<double> times;
        for (int run = 0; run <= kRuns; ++run) {
            level[0] = 0.5;
            Apply(list, volume, output);
            level[0] = 0.45;
            const auto start = std::chrono::steady_clock::now();
            Apply(list, volume, output);
            const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
            if (run > 0) times.push_back(took.count());
        }
        long long triangles = 0;
        for (const auto& indices : entry->GetMesh().lightIndices) triangles += static_cast<long long>(indices.size() / 3);
        const FlyingEdges reference = RunFlyingEdges(raw, 0.45 * 255.0, threads);
        vxbench::Facts facts = {{"threads", std::to_string(threads)},
                                {"triangles", std::to_string(triangles) + "/" + std::to_string(reference.triangles)}};
        if (busy) facts.push_back({"busy_core", std::to_string(busy->Core())});
        vxbench::Report("iso_relevel_256_t" + std::to_string(threads) + (busy ? "_busy1" : ""), Median(times),
                        reference.seconds, facts);
    }
    std::filesystem::remove(raw);

    if (!vxbench::MakeGLContext(kWidth, kHeight, true)) {
        std::fprintf(stderr, "bench_iso_entry: no GL context, drawing not timed\n");
        return 0;
    }
    platform::LoadGLEntryPoints();
    MarchingCube_cls& mesh = entry->GetMesh();
    mesh.RunMiddleOptimize();
    VolumeDrawArgs args;
    const auto plainLoop = [&] {
        SetUpView();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glPushMatrix();
        glTranslated(-0.5, -0.5, -0.5);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_NORMAL_ARRAY);
        for (size_t b = 0; b < mesh.middleIndices.size(); ++b) {
            if (mesh.middleIndices[b].empty()) continue;
            glVertexPointer(3, GL_FLOAT, 0, mesh.middleVertices[b].data());
            glNormalPointer(GL_FLOAT, 0, mesh.middleNormals[b].data());
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(mesh.middleIndices[b].size()), GL_UNSIGNED_INT,
                           mesh.middleIndices[b].data());
        }
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisableClientState(GL_NORMAL_ARRAY);
        glPopMatrix();
        glFinish();
    };
    const auto [ours, ref] = vxbench::PairedMedianSeconds(
        15,
        [&] {
            SetUpView();
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            entry->DrawGL(args, 0);
            glFinish();
        },
        plainLoop);
    vxbench::Report("iso_draw_256", ours, ref,
                    {{"faces", std::to_string(mesh.CountFaces())}, {"size", "800x600"}});

    // The box's depths under the view, as the view takes its volume's.
    SetUpView();
    GLdouble model[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, model);
    double farthest = HUGE_VAL;
    double nearest = -HUGE_VAL;
    for (int corner = 0; corner < 8; ++corner) {
        const double p[3] = {corner & 1 ? 0.5 : -0.5, corner & 2 ? 0.5 : -0.5, corner & 4 ? 0.5 : -0.5};
        const double z = model[2] * p[0] + model[6] * p[1] + model[10] * p[2] + model[14];
        farthest = std::min(farthest, z);
        nearest = std::max(nearest, z);
    }
    const std::vector<EyeDepthSlab> slabs =
        CutEyeDepth(farthest, nearest, static_cast<int>(std::ceil((nearest - farthest) * 128.0 / 2.0)));
    const auto [ranged, plain] = vxbench::PairedMedianSeconds(
        15,
        [&] {
            SetUpView();
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            for (const EyeDepthSlab& slab : slabs) {
                const DepthSlabClip clip(slab);
                VolumeDrawArgs inRange;
                inRange.depthSlab = slab;
                entry->DrawGL(inRange, 0);
            }
            glFinish();
        },
        plainLoop);
    vxbench::Report("iso_draw_256_in_ranges", ranged, plain,
                    {{"faces", std::to_string(mesh.CountFaces())}, {"ranges", std::to_string(slabs.size())},
                     {"size", "800x600"}});
    GetCommandHistory().Clear();
    SetFilterThreadCountSource(nullptr);
    return 0;
}
