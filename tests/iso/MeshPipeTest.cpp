// A mesh, or a material file a mesh names, that is a named pipe is never
// opened: reading it would wait for a writer, and the views would wait with it.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "MeshTestKit.h"
#include "iso/AsciiReader.h"
#include "iso/PovObjectMesh.h"
#include "support/PipeGuard.h"
#include "support/TestEnv.h"

namespace {

using meshtest::FileName;

// A mesh loaded by the name the way a user's object loads it; true when it
// was taken for a mesh (no message kept, which would name the file).
bool MeshLoadsFromThePipe(const std::filesystem::path&, const wxString& pipe)
{
    PovObjectMesh_cls mesh;
    mesh.LoadFile(pipe);
    const wxString failure = mesh.TakeLoadMessage();
    EXPECT_NE(failure.Find(pipe), wxNOT_FOUND) << "the message names the file: " << failure;
    return failure.empty();
}

TEST(MeshPipe, ANamedPipeIsNeitherAMeshNorAMaterial)
{
    vxtest::TempDir dir;
    const struct {
        const char* name;
        std::string pipe;
        // Reads what the case reads; true when the reader took the pipe for a file.
        bool (*read)(const std::filesystem::path& folder, const wxString& pipe);
    } cases[] = {
        {"the file reader", "pipe.obj",
         [](const std::filesystem::path&, const wxString& pipe) {
             AsciiReader_cls reader;
             return reader.LoadFile(pipe) != nullptr;
         }},
        {"a mesh2 scene", "pipe.pov", MeshLoadsFromThePipe},
        {"a Wavefront mesh", "pipe.obj", MeshLoadsFromThePipe},
        {"the material file of a mesh", "pipe.mtl",
         [](const std::filesystem::path& folder, const wxString&) {
             vxtest::WriteFileBytes(folder / "tri.obj", "mtllib pipe.mtl\nv 0 0 0\nv 1 0 0\nv 0 1 0\nusemtl red\nf 1 2 3\n");
             PovObjectMesh_cls mesh;
             mesh.LoadFile(FileName(folder / "tri.obj"));
             EXPECT_EQ(mesh.CountTriangles(), 1) << "the mesh itself is read";
             return false; // an empty pipe holds no material: the watch tells whether it was opened
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        vxtest::NamedPipe pipe(dir / c.pipe);
        vxtest::PipeWatch watch(pipe.Path());
        EXPECT_FALSE(c.read(dir.Path(), FileName(pipe.Path())));
        EXPECT_FALSE(watch.Released()) << "the reader waited in the pipe's open";
    }
}

} // namespace
