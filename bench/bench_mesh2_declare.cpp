// Writing a loaded mesh into the scene text: the isosurface of the 256^3 blob
// volume (level 0.5, welded, normals on) saved as OBJ with two materials (the
// first half of the faces in one, the rest in the other) and loaded as a
// "Mesh" object loads it. Ours: PovObjectMesh_cls::WriteDeclare (material
// declarations and the mesh2 block, its six sections on threads of their
// own) and the text written to a file in the page cache. Reference in the
// same run: VTK's vtkPOVExporter writing the same mesh (read by vtkOBJReader,
// untimed) from an off-screen render window, its Write alone. A plain
// single-threaded fprintf writer of our text is timed beside them as a fact.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include <unistd.h>

#include "BenchReport.h"
#include "core/CFormat.h"
#include "core/FilterThreadCount.h"
#include "iso/MarchingCube.h"
#include "iso/MeshMaterialText.h"
#include "iso/PovObjectMesh.h"
#include "support/BenchThreadCount.h"
#include "support/BenchFiles.h"
#include "support/BlobVolume.h"
#include "support/FilterReference.h"

namespace {

constexpr int kSize = 256;
constexpr int kRuns = 5;

// The OBJ with a library of two materials, the second taking over halfway
// through the faces.
void AddTwoMaterials(const std::string& objPath, const std::string& mtlPath)
{
    vxbench::WriteAll(mtlPath, "newmtl red\nKa 0.1 0 0\nKd 1 0 0\nKs 0.2 0.2 0.2\n"
                      "newmtl blue\nKa 0 0 0.1\nKd 0 0 1\nKs 0.2 0.2 0.2\n");
    std::string obj = vxbench::ReadAll(objPath);
    const std::size_t first = obj.find("\nf ") + 1;
    const std::size_t middle = obj.find("\nf ", first + (obj.size() - first) / 2) + 1;
    obj.insert(middle, "usemtl blue\n");
    obj.insert(first, "usemtl red\n");
    obj.insert(0, "mtllib " + std::filesystem::path(mtlPath).filename().string() + "\n");
    vxbench::WriteAll(objPath, obj);
}

// Our text, formatted by one fprintf per item on the calling thread.
void FprintfMesh2(const std::string& path, const PovObjectMesh_cls& mesh)
{
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (!file) std::abort();
    const MeshGeometry_cls& g = mesh.geometry;
    const auto vectors = [&](const char* head, const std::vector<float>& v, const char* format, int perLine) {
        std::fprintf(file, "\t%s{\n\t\t%zu,\n", head, v.size() / 3);
        std::size_t n = 0;
        for (std::size_t i = 0; i + 2 < v.size(); i += 3, ++n) {
            if (n % perLine == 0) std::fputc('\t', file);
            std::fprintf(file, format, v[i], v[i + 1], v[i + 2]);
            if ((n + 1) % perLine == 0) std::fputc('\n', file);
        }
        std::fprintf(file, "%s\t}\n", n % perLine ? "\t" : "");
    };
    std::fprintf(file, "#declare MESH_blob=mesh2{\n");
    vectors("vertex_vectors", g.vertices, "<%.6f,%.6f,%.6f>,", 3);
    vectors("normal_vectors", g.normals, "<%.3f,%.3f,%.3f>,", 4);
    std::fprintf(file, "\tface_indices{\n\t\t%lld,\n", static_cast<long long>(mesh.CountTriangles()));
    std::size_t corner = 0;
    long long n = 0;
    int material = 0;
    const auto triangle = [&](std::size_t a, std::size_t b, std::size_t c) {
        if (n % 5 == 0) std::fputc('\t', file);
        std::fprintf(file, "<%d,%d,%d>,%d,", g.vertexIndices[a], g.vertexIndices[b], g.vertexIndices[c], material);
        if (++n % 5 == 0) std::fputc('\n', file);
    };
    for (std::size_t f = 0; f < g.faceList.size(); ++f) {
        const std::int32_t entry = g.faceList[f];
        std::size_t faces = 1, corners = static_cast<std::size_t>(entry);
        if (entry == -1) {
            material = g.faceList[++f];
            continue;
        }
        if (entry == -2) {
            corners = g.faceList[f + 1] == 7 ? 4 : 3;
            faces = static_cast<std::size_t>(g.faceList[f + 2]);
            f += 2;
        }
        for (std::size_t k = 0; k < faces; ++k, corner += corners)
            for (std::size_t l = 1; l + 1 < corners; ++l) triangle(corner, corner + l, corner + l + 1);
    }
    std::fprintf(file, "%s\t}\n};\n", n % 5 ? "\t" : "");
    std::fclose(file);
}

} // namespace

int main()
{
    const std::vector<unsigned char> volume = vxbench::BlobVolume(kSize);
    vxbench::BenchThreadCount threadCount;
    threadCount.count = 6;
    SetFilterThreadCountSource(&threadCount);
    MarchingCube_cls cubes;
    cubes.level = 0.5f;
    if (!cubes.Build(volume.data(), kSize, kSize, kSize, false, true, false, false, true)) return 1;
    const auto folder = std::filesystem::temp_directory_path();
    const std::string tag = std::to_string(::getpid());
    const std::string objPath = (folder / ("voxlume-bench-declare-" + tag + ".obj")).string();
    const std::string mtlPath = (folder / ("voxlume-bench-declare-" + tag + ".mtl")).string();
    const std::string outPath = (folder / ("voxlume-bench-declare-" + tag + ".pov")).string();
    if (!cubes.SaveObjFile(objPath, false, true)) return 1;
    SetFilterThreadCountSource(nullptr);
    AddTwoMaterials(objPath, mtlPath);

    InstallMeshMaterialText(true);
    PovObjectMesh_cls mesh;
    mesh.LoadFile(wxString::FromUTF8(objPath));
    if (mesh.materials.materials.size() != 2 || mesh.CountTriangles() == 0) {
        std::fprintf(stderr, "bench_mesh2_declare: the OBJ did not load with its two materials\n");
        return 1;
    }
    const float colours[12] = {0.1f, 0.1f, 0.1f, 1, 0.8f, 0.8f, 0.8f, 1, 0.5f, 0.5f, 0.5f, 1};
    const vxbench::ReferenceLine vtkRef = vxbench::RunPythonReferenceLine(
        "bench_mesh2_declare", "mesh2_declare_reference.py", {objPath, outPath, std::to_string(kRuns)}, "vtkPOVExporter");
    std::size_t size = 0;
    const auto [ours, plain] = vxbench::PairedMedianSeconds(
        kRuns,
        [&] {
            std::string text;
            mesh.WriteDeclare(text, "blob", true, colours, "", "");
            vxbench::WriteAll(outPath, text);
            size = text.size();
        },
        [&] { FprintfMesh2(outPath, mesh); });
    vxbench::Report("mesh2_declare", ours, vtkRef.seconds,
                    {{"ref_name", "vtkPOVExporter"}, {"fprintf", FormatC("%.4f", plain)},
                     {"mb", FormatC("%.1f", static_cast<double>(size) / 1e6)}, {"threads", "6"},
                     {"ref_mb", FormatC("%.1f", static_cast<double>(vtkRef.count) / 1e6)}});
    InstallMeshMaterialText(false);
    for (const std::string& path : {objPath, mtlPath, outPath}) std::filesystem::remove(path);
    return 0;
}
