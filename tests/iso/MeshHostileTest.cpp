// Mesh files from anywhere: cut, corrupted and lying files must leave a mesh
// that draws, counts and writes without indexing outside its arrays, with
// finite numbers and memory in proportion to the file. Run under the
// sanitizer build as well, where any read outside a buffer fails the test.
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "MeshTestKit.h"
#include "iso/MarchingCube.h"
#include "iso/PovObjectMesh.h"
#include "support/TestEnv.h"

namespace {

using meshtest::FileName;
using vxtest::WriteFileBytes;

// Counts what a vector has reserved, not what it holds, so memory set aside for a false count
// shows even if no element followed.
template <class T> std::size_t CapacityBytes(const std::vector<T>& items) { return items.capacity() * sizeof(T); }

// What every later use of the mesh relies on.
void ExpectSound(PovObjectMesh_cls& mesh, std::size_t fileBytes, const std::string& label)
{
    const MeshGeometry_cls& g = mesh.geometry;
    SCOPED_TRACE(label);
    // The arrays are flat: three floats to a vertex or normal, two to a texture coordinate. A
    // remainder would mean an entry was left half read.
    ASSERT_EQ(g.vertices.size() % 3, 0u);
    ASSERT_EQ(g.normals.size() % 3, 0u);
    ASSERT_EQ(g.texCoords.size() % 2, 0u);
    for (const auto* floats : {&g.vertices, &g.normals, &g.texCoords})
        for (const float value : *floats) ASSERT_TRUE(std::isfinite(value));
    const std::size_t corners = g.vertexIndices.size();
    // The index arrays run in parallel, one entry per face corner. Normals and texture coordinates
    // may do without indices, but a partly filled array would be read past its end.
    ASSERT_TRUE(g.normalIndices.empty() || g.normalIndices.size() == corners);
    ASSERT_TRUE(g.texCoordIndices.empty() || g.texCoordIndices.size() == corners);
    const auto inRange = [](const std::vector<std::int32_t>& indices, std::size_t count) {
        for (const std::int32_t index : indices)
            if (index < 0 || static_cast<std::size_t>(index) >= count) return false;
        return true;
    };
    ASSERT_TRUE(inRange(g.vertexIndices, g.vertices.size() / 3));
    ASSERT_TRUE(inRange(g.normalIndices, g.normals.size() / 3));
    ASSERT_TRUE(inRange(g.texCoordIndices, g.texCoords.size() / 2));
    // Without indices of their own, normals and texture coordinates are looked up by vertex
    // number, so there must be at least one for each vertex.
    if (g.normalIndices.empty() && !g.normals.empty()) ASSERT_GE(g.normals.size(), g.vertices.size());
    if (g.texCoordIndices.empty() && !g.texCoords.empty()) ASSERT_GE(g.texCoords.size() / 2, g.vertices.size() / 3);
    // In the face list -1 is followed by a material index, and any other entry is the corner count
    // of one face. The list {-1, 0, 3, -1, 1, 3, 3, 4} therefore walks 3 + 3 + 3 + 4 = 13 corners,
    // and vertexIndices must hold exactly that many. The batch marker -2 is not accepted here, as
    // the faces are not grouped yet.
    std::size_t walked = 0;
    for (std::size_t f = 0; f < g.faceList.size(); ++f) {
        if (g.faceList[f] == -1) {
            ASSERT_LT(f + 1, g.faceList.size());
            ++f;
        } else {
            ASSERT_GT(g.faceList[f], 0);
            walked += static_cast<std::size_t>(g.faceList[f]);
        }
    }
    ASSERT_EQ(walked, corners);
    // Read straight from the file, before any trimming: what a reader
    // reserved must be in proportion to the bytes it was given.
    const std::size_t held = CapacityBytes(g.vertices) + CapacityBytes(g.normals) + CapacityBytes(g.texCoords) +
                             CapacityBytes(g.vertexIndices) + CapacityBytes(g.normalIndices) +
                             CapacityBytes(g.texCoordIndices) + CapacityBytes(g.faceList);
    // A file of 1000 bytes may hold up to 68096 bytes. The constant leaves room for small first
    // allocations when the file is tiny or empty.
    ASSERT_LE(held, 64 * fileBytes + 4096);
    // What runs after a load must hold too.
    mesh.ComputeNormals();
    // Grouping comes after the checks above because those describe the face list as the reader
    // left it.
    mesh.GroupFaces();
    ASSERT_GE(mesh.CountTriangles(), 0);
}

// Reads the bytes as the kind of file the extension says.
void ReadAs(const std::string& extension, const std::string& bytes, const vxtest::TempDir& dir,
            const std::string& label)
{
    // The same file name is written anew for each input, in the folder where the callers put
    // lib.mtl, so that a relative mtllib finds it. The reader's result is not looked at: it may
    // refuse the file, but the mesh it leaves must be sound either way.
    const std::string path = (dir / ("hostile." + extension)).string();
    WriteFileBytes(path, bytes);
    PovObjectMesh_cls mesh;
    if (extension == "obj") mesh.ReadWavefront(FileName(path));
    else mesh.ReadMesh2(FileName(path));
    ExpectSound(mesh, bytes.size(), label);
}

// The faces cover the ways to write a corner: all three numbers, a negative number counted back
// from the latest vertex (-1 is vertex 4 here), no texture number, and the vertex alone. The cases
// below replace pieces of this text literally, so a change here must keep those pieces.
const char kObj[] = "# a cube corner\nmtllib lib.mtl\no corner\nv 0 0 0\nv 1 0 0\nv 0 1 0\nv 0 0 1\n"
                    "vt 0 0\nvt 1 0\nvt 0 1\nvn 0 0 1\nvn 0 1 0\nvn 1 0 0\ng side\nusemtl red\ns off\n"
                    "f 1/1/1 2/2/1 3/3/1\nusemtl blue\nf 1/1/2 -1/2/2 2/3/2\nf 1//3 3//3 4//3\nf 1 2 3 4\n";
const char kMtl[] = "newmtl red\nKd 1 0 0\nKa 0.1 0 0\nd 0.5\nmap_Kd red.png\n"
                    "newmtl blue\nKs 0 0 1\nTr 0.25\nmap_Bump b_d.png\n";

// Has MarchingCube_cls write a real mesh2 text of four vertices and two triangles that share the
// edge 0 to 2. Its counts 4 and 2 and the face <0,1,2> are what the damaged cases search for.
std::string SmallMesh2(bool normals)
{
    MarchingCube_cls cubes;
    cubes.ResetMiddleLevel();
    cubes.middleVertices[0] = {0, 0, 0, 0.5f, 0, 0, 0, 0.25f, 0, 1, 1, 1};
    cubes.middleNormals[0] = {0, 0, 1, 0, -0.6f, 0.8f, 1, 0, 0, -1, 0, 0};
    cubes.middleIndices[0] = {0, 1, 2, 0, 2, 3};
    std::string text;
    // An ASSERT cannot stand in a function that returns a value, so a failed write is reported and
    // the text is returned all the same.
    EXPECT_TRUE(cubes.WriteMesh2(text, "S", "", normals));
    return text;
}

TEST(HostileMeshFiles, EveryPrefixOfValidFiles)
{
    vxtest::TempDir dir;
    WriteFileBytes(dir / "lib.mtl", kMtl);
    const std::string obj = kObj;
    // The bounds take in both ends: cut 0 is the empty file and the last cut is the whole one.
    for (std::size_t cut = 0; cut <= obj.size(); ++cut) ReadAs("obj", obj.substr(0, cut), dir, "obj cut " + std::to_string(cut));
    const std::string mtl = kMtl;
    for (std::size_t cut = 0; cut <= mtl.size(); ++cut) {
        // Now the mesh stays whole and only its library is cut.
        WriteFileBytes(dir / "lib.mtl", mtl.substr(0, cut));
        ReadAs("obj", obj, dir, "mtl cut " + std::to_string(cut));
    }
    for (const bool normals : {true, false}) {
        const std::string mesh2 = SmallMesh2(normals);
        for (std::size_t cut = 0; cut <= mesh2.size(); ++cut)
            ReadAs("pov", mesh2.substr(0, cut), dir, "mesh2 cut " + std::to_string(cut));
    }
}

// The text with `from` (which must occur) replaced by `to`.
std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    // Only the first match is replaced, so replacing the same text twice reaches the second one.
    // Text that is not found fails the test, as the case would otherwise run on an undamaged file.
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

TEST(HostileMeshFiles, LyingCountsHintsIndicesAndNumbers)
{
    vxtest::TempDir dir;
    WriteFileBytes(dir / "lib.mtl", kMtl);
    const std::string mesh2 = SmallMesh2(true);
    // The offsets 18 and 17 are the lengths of the two markers, and a hint is ten characters wide.
    // The false hints are ten wide as well, so nothing behind them moves.
    const std::string normalHint = mesh2.substr(mesh2.find("//normal_start_at=") + 18, 10);
    const std::string indexHint = mesh2.substr(mesh2.find("//index_start_at=") + 17, 10);
    struct Case {
        const char* kind;
        std::string bytes;
        const char* label;
    };
    // Strings with a NUL inside carry their length, since a plain literal would end at the first
    // one; "0.5" with five NULs is 8 bytes, as long as the number it replaces. The swapped hints
    // are replaced together with their markers, so the second replacement cannot hit the value
    // just put in by the first.
    const Case cases[] = {
        {"pov", Replaced(mesh2, "\t\t4,", "\t\t-1,"), "vertex count -1"},
        {"pov", Replaced(mesh2, "\t\t4,", "\t\t2147483647,"), "vertex count 2147483647"},
        {"pov", Replaced(Replaced(mesh2, "\t\t4,", "\t\t2147483647,"), "\t\t4,", "\t\t2147483647,"),
         "normal count 2147483647"},
        {"pov", Replaced(mesh2, "\t\t2,", "\t\t2147483647,"), "face count 2147483647"},
        {"pov", Replaced(mesh2, "\t\t2,", "\t\t-1,"), "face count -1"},
        {"pov", Replaced(mesh2, normalHint, "9999999999"), "normal hint past the end"},
        {"pov", Replaced(mesh2, indexHint, "9999999999"), "index hint past the end"},
        {"pov", Replaced(mesh2, normalHint, "0000000005"), "normal hint off its keyword"},
        {"pov",
         Replaced(Replaced(mesh2, "//normal_start_at=" + normalHint, "//normal_start_at=" + indexHint),
                  "//index_start_at=" + indexHint, "//index_start_at=" + normalHint),
         "hints swapped"},
        {"pov", Replaced(mesh2, "<0,1,2>", "<0,0,2>"), "repeated corner"},
        {"pov", Replaced(mesh2, "<0,1,2>", "<-1,1,2>"), "index -1"},
        {"pov", Replaced(mesh2, "<0,1,2>", "<0,1,4>"), "index past the end"},
        {"pov", Replaced(mesh2, "<0,1,2>", "<0,1,99999999999>"), "index beyond 32 bits"},
        {"pov", Replaced(mesh2, "<0,1,2>", "<0,1>"), "two corners"},
        {"pov", Replaced(mesh2, "<0.000000,0.000000,0.000000>", "<nan,1e999,-inf>"), "nan and 1e999"},
        {"pov", Replaced(mesh2, "<0.000,0.000,1.000>", "<nan,nan,nan>"), "nan normal"},
        {"pov", Replaced(mesh2, "vertex_vectors", std::string("vertex_vectors\0", 15)), "NUL after a keyword"},
        {"pov", Replaced(mesh2, "0.500000", std::string("0.5\0\0\0\0\0", 8)), "NUL inside a number"},
        {"pov", Replaced(mesh2, "}\n\tnormal_vectors", "\n\tnormal_vectors"), "no closing brace"},
        {"obj", Replaced(kObj, "f 1 2 3 4", "f 0 1 2"), "obj index 0"},
        {"obj", Replaced(kObj, "f 1 2 3 4", "f -1 -2 -99"), "obj index before the first"},
        {"obj", Replaced(kObj, "f 1 2 3 4", "f 1 2 2147483647"), "obj index at the 32-bit limit"},
        {"obj", Replaced(kObj, "f 1 2 3 4", "f 1/2147483647/-2147483648 2/1/1 3/1/1"), "obj texture index limits"},
        {"obj", Replaced(kObj, "f 1 2 3 4", "f -2147483648 -2147483647 -1"), "obj most negative"},
        {"obj", Replaced(kObj, "f 1 2 3 4", "f"), "obj face without corners"},
        {"obj", Replaced(kObj, "f 1 2 3 4", "f ////// / //"), "obj slashes only"},
        {"obj", Replaced(kObj, "v 0 0 1", "v nan 1e999 -inf"), "obj nan and 1e999"},
        {"obj", Replaced(kObj, "vn 0 0 1", "vn nan 0 0"), "obj nan normal"},
        {"obj", Replaced(kObj, "v 0 0 1", std::string("v 0\0 0 1", 8)), "obj NUL inside"},
        {"obj", Replaced(kObj, "mtllib lib.mtl", "mtllib ."), "obj library is a folder"},
        {"obj", Replaced(kObj, "mtllib lib.mtl", "mtllib /dev/zero"), "obj library is a device"},
        {"obj", Replaced(kObj, "usemtl red", "usemtl"), "obj usemtl without a name"},
        {"obj", Replaced(kObj, "mtllib lib.mtl", "mtllib lib.mtl\nmtllib ./lib.mtl\nmtllib lib.mtl"),
         "obj one library named thrice"},
        {"obj", Replaced(kObj, "vt 0 1\n", "vt 0 1\nvt\nvn\n"), "obj empty statements"},
    };
    for (const Case& c : cases) ReadAs(c.kind, c.bytes, dir, c.label);

    // However often and under whatever name a library is named, its
    // materials are there once.
    std::string manyNames = kObj;
    // With the fixture's own line the library is named 2001 times under two spellings, yet only
    // red and blue may be listed.
    for (int i = 0; i < 2000; ++i) manyNames.insert(0, i % 2 ? "mtllib ./lib.mtl\n" : "mtllib lib.mtl\n");
    WriteFileBytes(dir / "many.obj", manyNames);
    PovObjectMesh_cls mesh;
    ASSERT_TRUE(mesh.ReadWavefront(FileName(dir / "many.obj")));
    EXPECT_EQ(mesh.materials.materials.size(), 2u);
}

// The fixture whole: four valid faces, two giving every number, one no
// texture number and one none at all; all four are kept.
TEST(HostileMeshFiles, TheWholeFixtureKeepsEveryValidFace)
{
    vxtest::TempDir dir;
    WriteFileBytes(dir / "lib.mtl", kMtl);
    WriteFileBytes(dir / "corner.obj", kObj);
    PovObjectMesh_cls mesh;
    ASSERT_TRUE(mesh.ReadWavefront(FileName(dir / "corner.obj")));
    // The switch to red is -1, 0 and the switch to blue is -1, 1; the other entries are the corner
    // counts of the four faces.
    EXPECT_EQ(meshtest::Ints(mesh.geometry.faceList), (std::vector<int>{-1, 0, 3, -1, 1, 3, 3, 4}));
    ExpectSound(mesh, sizeof kObj, "whole fixture");
}

TEST(HostileMeshFiles, RandomByteDamage)
{
    vxtest::TempDir dir;
    WriteFileBytes(dir / "lib.mtl", kMtl);
    // The seed is fixed and the standard defines this generator's output, so a round number in a
    // failure message leads back to the same bytes.
    std::mt19937 random(1234);
    // Mostly characters that mean something to the two formats, so that damage often still parses
    // in part. The length 31 includes the literal's own terminator, which makes NUL two of the 32
    // choices.
    const std::string alphabet = std::string("0123456789-+./<>,{}#eE \t\r\nfvnt", 31) + std::string(1, '\0');
    const struct {
        const char* kind;
        std::string text;
    } sources[] = {{"obj", kObj}, {"pov", SmallMesh2(true)}, {"pov", SmallMesh2(false)}};
    for (const auto& source : sources) {
        for (int round = 0; round < 300; ++round) {
            std::string bytes = source.text;
            const int damage = 1 + static_cast<int>(random() % 4);
            for (int d = 0; d < damage; ++d) {
                // The text cannot run empty here: four changes remove at most 4 * 8 = 32 bytes,
                // far fewer than any source has.
                const std::size_t at = random() % bytes.size();
                switch (random() % 3) {
                case 0: bytes[at] = alphabet[random() % alphabet.size()]; break;
                // Near the end of the text erase stops at the last byte, so fewer than the drawn 1
                // to 8 may go.
                case 1: bytes.erase(at, 1 + random() % 8); break;
                default: bytes.insert(at, 1, alphabet[random() % alphabet.size()]); break;
                }
            }
            ReadAs(source.kind, bytes, dir, std::string(source.kind) + " round " + std::to_string(round));
        }
    }
}

} // namespace
