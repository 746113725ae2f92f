// Reading the isosurface of the 256^3 blob volume (level 0.5, welded, normals
// on) back from the OBJ and mesh2 files that the isosurface export writes,
// from the page cache. Ours: PovObjectMesh_cls::LoadFile, a fresh object per
// run (the OBJ on one thread, the mesh2 vertex and normal sections on two
// threads beside the calling one), grouping and trimming included.
// References in the same run: VTK's vtkOBJReader on the OBJ (no packaged
// reader reads mesh2, so it stands for mesh2 as well), and the limit of a
// plain loop that reads the file and converts every number in it with
// strtod, on each file.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <unistd.h>

#include "BenchReport.h"
#include "core/CFormat.h"
#include "core/FilterThreadCount.h"
#include "iso/MarchingCube.h"
#include "iso/PovObjectMesh.h"
#include "support/BenchThreadCount.h"
#include "support/BenchFiles.h"
#include "support/BlobVolume.h"
#include "support/FilterReference.h"

namespace {

constexpr int kSize = 256;
constexpr int kRuns = 5;

// The file read and every number in it converted: what no reader can beat
// by much on one thread.
double StrtodLoop(const std::string& path, long long& numbers)
{
    const std::string bytes = vxbench::ReadAll(path);
    const char* p = bytes.c_str();
    const char* end = p + bytes.size();
    double sum = 0;
    numbers = 0;
    while (p < end) {
        if ((*p >= '0' && *p <= '9') || *p == '-' || *p == '.') {
            char* next = nullptr;
            const double value = std::strtod(p, &next);
            if (next != p) {
                sum += value;
                ++numbers;
                p = next;
                continue;
            }
        }
        ++p;
    }
    return sum;
}

} // namespace

int main()
{
    const std::vector<unsigned char> volume = vxbench::BlobVolume(kSize);
    vxbench::BenchThreadCount threadCount;
    threadCount.count = std::max(1, std::min(static_cast<int>(std::thread::hardware_concurrency()), kMaxWorkerThreads));
    SetFilterThreadCountSource(&threadCount);
    MarchingCube_cls cubes;
    cubes.level = 0.5f;
    if (!cubes.Build(volume.data(), kSize, kSize, kSize, false, true, false, false, true)) return 1;
    const auto folder = std::filesystem::temp_directory_path();
    const std::string tag = std::to_string(::getpid());
    const std::string objPath = (folder / ("voxlume-bench-read-" + tag + ".obj")).string();
    const std::string mesh2Path = (folder / ("voxlume-bench-read-" + tag + ".pov")).string();
    if (!cubes.SaveObjFile(objPath, false, true) || !cubes.SaveMesh2File(mesh2Path, "0", "0", true)) return 1;
    SetFilterThreadCountSource(nullptr);
    const long long exportedVertices = cubes.CountVertices();
    const long long exportedFaces = cubes.CountFaces();

    const vxbench::ReferenceLine vtkObj = vxbench::RunPythonReferenceLine(
        "bench_mesh_read", "mesh_read_reference.py", {objPath, std::to_string(kRuns)}, "vtkOBJReader");
    long long vertices = 0, triangles = 0, numbers = 0;
    bool allRead = true;
    for (const auto& [caseName, path, threads] :
         {std::tuple<std::string, std::string, int>{"obj_read", objPath, 1}, {"mesh2_read", mesh2Path, 3}}) {
        const wxString name = wxString::FromUTF8(path);
        // Alternating with the loop, so a load that comes and goes on a
        // shared machine weighs on both alike.
        const auto [ours, limit] = vxbench::PairedMedianSeconds(
            kRuns,
            [&] {
                PovObjectMesh_cls mesh;
                mesh.LoadFile(name);
                vertices = mesh.geometry.VertexCount();
                triangles = mesh.CountTriangles();
            },
            [&] { StrtodLoop(path, numbers); });
        allRead = allRead && vertices == exportedVertices && triangles == exportedFaces;
        const std::string mb = FormatC("%.1f", static_cast<double>(std::filesystem::file_size(path)) / 1e6);
        vxbench::Report(caseName, ours, vtkObj.seconds,
                        {{"ref_name", "vtkOBJReader"}, {"mb", mb}, {"threads", std::to_string(threads)},
                         {"vertices", std::to_string(vertices)}, {"triangles", std::to_string(triangles)},
                         {"ref_points", std::to_string(vtkObj.count)}});
        vxbench::Report(caseName + "_limit", ours, limit,
                        {{"ref_name", "strtod_loop"}, {"mb", mb}, {"numbers", std::to_string(numbers)}});
    }
    std::filesystem::remove(objPath);
    std::filesystem::remove(mesh2Path);
    if (!allRead) {
        std::fprintf(stderr, "bench_mesh_read: a file did not read back with the exported counts\n");
        return 1;
    }
    return 0;
}
