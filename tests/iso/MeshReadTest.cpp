/*
 * Feeds short OBJ, MTL and mesh2 texts to the mesh readers and checks the flat arrays that come
 * out. The first tests call the static parsers of AsciiReader_cls on bare bytes; the later ones
 * mostly write a text into a temporary folder, read it with PovObjectMesh_cls and compare its
 * geometry, materials and load message. Index arrays count from 0 and run corner by corner. In
 * faceList a positive entry is a face's corner count, -1 is followed by a material index, and -2
 * by a primitive kind and a face count. The last tests fill the geometry by hand and call
 * grouping, normal computation and face dropping directly. The mesh2 tests also take input from
 * the isosurface export and have POV-Ray render the files.
 */
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "IsoTestVolumes.h"
#include "MeshTestKit.h"
#include "iso/AsciiReader.h"
#include "iso/MarchingCube.h"
#include "iso/PovObjectMesh.h"
#include "support/PovRayCheck.h"
#include "support/TestEnv.h"

namespace {

using meshtest::Exact;
using meshtest::FileName;
using meshtest::Ints;
using vxtest::WriteFileBytes;

// The cursor stops at the delimiter, at a space or at the end of the data, and it gets there even
// when the value is unreadable: "abc," gives 0 with the cursor at 3. A leading space stops it at
// once although the number behind is still read, so " 12," gives 12 with the cursor at 0.
TEST(AsciiReader, ParsersStopWhereTheirTableSays)
{
    struct Case {
        const char* text;
        char delimiter;
        const char* parser; // "bool", "int", "float"
        // A double holds both int limits exactly, so one column serves the three parsers; the
        // comparison below is made in float.
        double value;
        int cursorAfter; // offset into the text
    };
    // A value past the float range counts as not finite: the largest float is about 3.4e38, so
    // 1e39 reads 0 while the thirty digits, about 1.2e29, are kept.
    const Case cases[] = {
        {"on,", ',', "bool", 1, 2},       {"1,", ',', "bool", 1, 1},        {"off,", ',', "bool", 0, 3},
        {"0,", ',', "bool", 0, 1},        {"yes,", ',', "bool", 0, 3},      {"On,", ',', "bool", 0, 2},
        {"-42/7", '/', "int", -42, 3},    {"+7 x", ',', "int", 7, 2},       {"abc,", ',', "int", 0, 3},
        {" 12,", ',', "int", 12, 0},      {"1.5e2 x", ' ', "float", 150, 5}, {"\t-2.5,", ',', "float", -2.5, 5},
        // The last byte of the data, with no delimiter behind it.
        {"7", ',', "int", 7, 1},          {"-", ',', "int", 0, 1},          {"1.5", ',', "float", 1.5, 3},
        {"on", ',', "bool", 1, 2},
        // Thirty digits saturate; numbers that are not finite read 0.
        {"123456789012345678901234567890,", ',', "int", 2147483647, 30},
        {"-123456789012345678901234567890,", ',', "int", -2147483648.0, 31},
        {"123456789012345678901234567890,", ',', "float", 1.2345679e29, 30},
        {"nan,", ',', "float", 0, 3},     {"-inf,", ',', "float", 0, 4},    {"1e999,", ',', "float", 0, 5},
        {"1e39,", ',', "float", 0, 4},    {"x1,", ',', "float", 0, 2},
    };
    for (const Case& c : cases) {
        // Exactly the text's bytes: reading one past them is an overflow the
        // sanitizer build reports.
        const auto bytes = Exact(c.text);
        const char* begin = bytes.get();
        // The end is one past the last character and leaves out the literal's closing zero, so a
        // parser cannot lean on a terminator.
        const char* end = begin + std::strlen(c.text);
        const char* cursor = begin;
        double value = 0;
        const std::string parser = c.parser;
        // The parsers take the cursor by reference and move it, which is why begin is kept apart
        // for the offset check.
        if (parser == "bool") value = AsciiReader_cls::ParseBool(cursor, c.delimiter, end);
        if (parser == "int") value = AsciiReader_cls::ParseInt(cursor, c.delimiter, end);
        if (parser == "float") value = AsciiReader_cls::ParseFloat(cursor, c.delimiter, end);
        EXPECT_FLOAT_EQ(static_cast<float>(value), static_cast<float>(c.value)) << c.parser << " " << c.text;
        EXPECT_EQ(cursor - begin, c.cursorAfter) << c.parser << " " << c.text;
    }
}

TEST(AsciiReader, FloatsReadTheCFormUnderACommaLocale)
{
    vxtest::WithCommaLocale([] {
        // The first call stops at the space, offset 4, so the second one reads " 3,5" with its
        // limit at offset 8. A parser that followed the locale would take the comma for a decimal
        // point and give 3.5, and would stop at the point in 0.25.
        const auto bytes = Exact("0.25 3,5");
        const char* cursor = bytes.get();
        EXPECT_FLOAT_EQ(AsciiReader_cls::ParseFloat(cursor, ' ', cursor + 8), 0.25f);
        EXPECT_FLOAT_EQ(AsciiReader_cls::ParseFloat(cursor, ',', cursor + 4), 3.0f);
    });
}

TEST(AsciiReader, LinesWordsAndSkipsStayInsideTheData)
{
    std::string line = "untouched";
    {
        const auto bytes = Exact("abc\r\nxyz");
        const char* cursor = bytes.get();
        // The line comes back without its CR, and the cursor rests on the LF at offset 4, not
        // behind it; the caller has to step over it before the next read.
        AsciiReader_cls::ReadLine(cursor, line, bytes.get() + 8);
        EXPECT_EQ(line, "abc");
        EXPECT_EQ(cursor - bytes.get(), 4);
        ++cursor;
        // "xyz" has no LF behind it: the cursor becomes null and the string keeps the earlier
        // "abc". A caller must therefore test the cursor before it uses the line.
        AsciiReader_cls::ReadLine(cursor, line, bytes.get() + 8);
        EXPECT_EQ(cursor, nullptr);
        EXPECT_EQ(line, "abc");
    }
    {
        // A line far longer than any fixed buffer.
        std::string longLine(1 << 20, 'n');
        longLine += '\n';
        const auto bytes = Exact(longLine);
        const char* cursor = bytes.get();
        // The line holds 1048576 characters, and its LF is the last byte of the data.
        AsciiReader_cls::ReadLine(cursor, line, bytes.get() + longLine.size());
        EXPECT_EQ(line.size(), std::size_t{1} << 20);
    }
    // A word matches when a blank or tab follows it. Consuming moves the cursor past the word's
    // six letters and leaves it on the separator; without a match the cursor stays where it was.
    struct WordCase {
        const char* text;
        bool consume;
        bool match;
        int cursorAfter;
    };
    // "newmtlx" shows that a prefix is not enough, and the bare "newmtl" that the end of the data
    // does not stand in for a separator.
    const WordCase words[] = {{"newmtl red\n", false, true, 0},
                              {"newmtl red\n", true, true, 6},
                              {"newmtl\tred\n", true, true, 6},
                              {"newmtlx red\n", true, false, 0},
                              {"newmtl", true, false, 0}};
    for (const WordCase& w : words) {
        const auto bytes = Exact(w.text);
        const char* cursor = bytes.get();
        EXPECT_EQ(AsciiReader_cls::MatchWord(cursor, "newmtl", bytes.get() + std::strlen(w.text), w.consume), w.match)
            << w.text;
        EXPECT_EQ(cursor - bytes.get(), w.cursorAfter) << w.text;
    }
    const auto bytes = Exact("abc");
    const char* cursor = bytes.get();
    // A character that is not found sets the cursor to null, as ReadLine does at an unfinished
    // line.
    EXPECT_FALSE(AsciiReader_cls::SkipTo(cursor, 'x', bytes.get() + 3));
    EXPECT_EQ(cursor, nullptr);
    // The answer is true when the third argument's character comes ahead of the second's. In "abc"
    // the b stands before the c, so ('c', 'b') is true and ('b', 'c') is false.
    EXPECT_TRUE(AsciiReader_cls::HasCharBefore(bytes.get(), 'c', 'b', bytes.get() + 3));
    EXPECT_FALSE(AsciiReader_cls::HasCharBefore(bytes.get(), 'b', 'c', bytes.get() + 3));
}

TEST(AsciiReader, LoadsRegularFilesWhole)
{
    vxtest::TempDir dir;
    AsciiReader_cls reader;
    // A value no file here has, so that the check below shows a failed load leaving the length
    // alone.
    reader.length = 77;
    EXPECT_EQ(reader.LoadFile(FileName(dir / "missing.obj")), nullptr);
    EXPECT_EQ(reader.LoadFile(FileName(dir.Path())), nullptr) << "a folder";
    EXPECT_EQ(reader.length, 77);

    WriteFileBytes(dir / "empty.obj", "");
    // An empty file is a successful load: the pointer is not null, the length is 0 and a closing
    // zero can be read at index 0.
    auto empty = reader.LoadFile(FileName(dir / "empty.obj"));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(reader.length, 0);
    EXPECT_EQ(empty[0], '\0');

    // The size is given because a string built from the bare literal would end at the zero byte
    // inside it.
    const std::string bytes("a\0b\nc", 5);
    WriteFileBytes(dir / "nul.obj", bytes);
    auto loaded = reader.LoadFile(FileName(dir / "nul.obj"));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(std::string(loaded.get(), 5), bytes);
    // The closing zero stands behind the file's five bytes, and the zero byte at index 1 does not
    // cut the data short.
    EXPECT_EQ(loaded[5], '\0');
}

// ---- OBJ and MTL ----

struct ObjCase {
    const char* name;
    const char* text;
    // Expected arrays, zero-based; an empty index array means that the mesh has no separate
    // numbers of that kind. With faces of three corners, faceList {3, 3} goes with six vertex
    // indices.
    std::vector<int> vertexIndices, texCoordIndices, normalIndices, faceList;
};

TEST(WavefrontReader, FaceFormsLineEndsAndSeparators)
{
    // Four vertices, three texture coordinates and three normals precede each case's faces. The
    // valid numbers are thus 1 to 4 for vertices and 1 to 3 for the others, and an entry added by
    // the reader gets index 3.
    const std::string items = "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\n"
                              "vt 0 0\nvt 1 0\nvt 0 1\n"
                              "vn 0 0 1\nvn 0 0 1\nvn 0 0 1\n";
    // Negative numbers count back from the last vertex read: with four vertices, -4 is index 0 and
    // -1 is index 3. One bad corner drops its whole face, so "f 1 2a 3" leaves no corner in any
    // array. Corners without a texture number share the single origin at index 3, while corners
    // without a normal get computed ones from index 3 on.
    const ObjCase cases[] = {
        {"plain", "f 1 2 3\n", {0, 1, 2}, {}, {}, {3}},
        {"texture", "f 1/1 2/2 3/3\n", {0, 1, 2}, {0, 1, 2}, {}, {3}},
        {"normal", "f 1//1 2//2 3//3\n", {0, 1, 2}, {}, {0, 1, 2}, {3}},
        {"both", "f 1/3/1 2/2/2 3/1/3\n", {0, 1, 2}, {2, 1, 0}, {0, 1, 2}, {3}},
        {"crlf", "f 1 2 3\r\n", {0, 1, 2}, {}, {}, {3}},
        {"blank before lf", "f 1 2 3 \n", {0, 1, 2}, {}, {}, {3}},
        {"tabs and runs", "f\t1  2\t\t3\n", {0, 1, 2}, {}, {}, {3}},
        {"last line without lf", "f 1 2 3", {0, 1, 2}, {}, {}, {3}},
        {"negative", "f -4 -3 -2 -1\n", {0, 1, 2, 3}, {}, {}, {4}},
        {"index 0 dropped", "f 1 2 3\nf 0 1 2\nf 2 3 4\n", {0, 1, 2, 1, 2, 3}, {}, {}, {3, 3}},
        {"past the end dropped", "f 1 2 5\nf 1 2 3\n", {0, 1, 2}, {}, {}, {3}},
        {"unreadable dropped", "f 1 2 x\nf 1 2a 3\nf 1 2 3\n", {0, 1, 2}, {}, {}, {3}},
        {"texture past the end", "f 1/9 2/1 3/2\nf 1/1 2/2 3/3\n", {0, 1, 2}, {0, 1, 2}, {}, {3}},
        // A face without the numbers others give gets normals computed
        // after the file's own and the texture origin after the file's.
        {"missing normal in a used array", "f 1//1 2//2 3//3\nf 2 3 4\n", {0, 1, 2, 1, 2, 3}, {}, {0, 1, 2, 3, 4, 5},
         {3, 3}},
        {"missing texture in a used array", "f 1/1 2/2 3/3\nf 2 3 4\n", {0, 1, 2, 1, 2, 3}, {0, 1, 2, 3, 3, 3}, {},
         {3, 3}},
        {"missing texture beside normals", "f 1/1/1 2/2/2 3/3/3\nf 2//1 3//1 4//1\n", {0, 1, 2, 1, 2, 3},
         {0, 1, 2, 3, 3, 3}, {0, 1, 2, 0, 0, 0}, {3, 3}},
        {"a normal past the end still drops its face", "f 1//1 2//9 3//1\nf 2 3 4\n", {1, 2, 3}, {}, {3, 4, 5}, {3}},
        {"comment", "# f 1 2 3\nf 1 2 3\n# last", {0, 1, 2}, {}, {}, {3}},
    };
    vxtest::TempDir dir;
    for (const ObjCase& c : cases) {
        const std::string path = (dir / "case.obj").string();
        WriteFileBytes(path, items + c.text);
        // A new mesh for each case, since the path is the same each time and nothing of the case
        // before may remain.
        PovObjectMesh_cls mesh;
        ASSERT_TRUE(mesh.ReadWavefront(FileName(path))) << c.name;
        EXPECT_EQ(Ints(mesh.geometry.vertexIndices), c.vertexIndices) << c.name;
        EXPECT_EQ(Ints(mesh.geometry.texCoordIndices), c.texCoordIndices) << c.name;
        EXPECT_EQ(Ints(mesh.geometry.normalIndices), c.normalIndices) << c.name;
        EXPECT_EQ(Ints(mesh.geometry.faceList), c.faceList) << c.name;
        // Four vertices of three floats: a dropped face takes no vertex with it, or the indices of
        // the other faces would shift.
        EXPECT_EQ(mesh.geometry.vertices.size(), 12u) << c.name;
    }
}

// Files mix faces with and without normal or texture numbers: every face
// that names only what the file holds is drawn, each lacking one shaded by
// normals computed from its neighbours.
TEST(WavefrontReader, FacesWithoutTheNumbersOthersGiveAreKept)
{
    vxtest::TempDir dir;
    // Three triangles in the plane z = 0, turned towards +z, and one that
    // gives its own normal.
    WriteFileBytes(dir / "mixed.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\nv 0 2 0\nvn 1 0 0\n"
                                      "f 1 2 3\nf 2 4 3\nf 3 4 5\nf 1//1 4//1 5//1\n");
    PovObjectMesh_cls mesh;
    ASSERT_TRUE(mesh.ReadWavefront(FileName(dir / "mixed.obj")));
    const MeshGeometry_cls& g = mesh.geometry;
    EXPECT_EQ(Ints(g.faceList), (std::vector<int>{3, 3, 3, 3}));
    EXPECT_EQ(Ints(g.vertexIndices), (std::vector<int>{0, 1, 2, 1, 3, 2, 2, 3, 4, 0, 3, 4}));
    // Once one face names a normal, the index array is in use and needs an entry for each of the
    // twelve corners, including the nine that had none in the file.
    ASSERT_EQ(g.normalIndices.size(), 12u);
    for (std::size_t c = 0; c < 12; ++c) {
        // A normal index counts triples of floats, so index 2 starts at float 6. The bound is
        // asserted before the iterators are formed.
        const std::size_t n = 3 * static_cast<std::size_t>(g.normalIndices[c]);
        ASSERT_LT(n + 2, g.normals.size()) << c;
        const std::vector<float> normal(g.normals.begin() + n, g.normals.begin() + n + 3);
        // Corners 0 to 8 belong to the three faces without normals and get the computed +z;
        // corners 9 to 11 keep the file's (1, 0, 0), although they share vertices with the other
        // faces.
        EXPECT_EQ(normal, (c < 9 ? std::vector<float>{0, 0, 1} : std::vector<float>{1, 0, 0})) << "corner " << c;
    }
    EXPECT_TRUE(mesh.TakeLoadMessage().empty()) << "nothing was left out";
}

// What a read could not use is told once, with the file's name.
TEST(MeshObject, WhatAReadLeavesOutIsToldOnce)
{
    struct Case {
        const char* name;
        const char* text;
        const wxChar* told; // nullptr: nothing
    };
    // The number in the message counts dropped faces. In broken.obj these are the face with vertex
    // 9 of three, the one with vertex 0 and the one with normal 4 of one, so 3; in brokenfaces.pov
    // it is the face with index 7, so 1.
    const Case cases[] = {
        {"empty.obj", "", wxT("holds no face")},
        {"comments.obj", "# made by hand\n# nothing else\n", wxT("holds no face")},
        {"points.obj", "v 0 0 0\nv 1 0 0\n", wxT("holds no face")},
        {"broken.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nvn 0 0 1\nf 1 2 9\nf 0 1 2\nf 1 2 3\nf 1//4 2//4 3//4\n",
         wxT("does not hold: 3")},
        {"sound.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n", nullptr},
        {"nofaces.pov", "#declare M=mesh2{vertex_vectors{3,<0,0,0>,<1,0,0>,<0,1,0>}}", wxT("holds no face")},
        {"brokenfaces.pov", "#declare M=mesh2{vertex_vectors{3,<0,0,0>,<1,0,0>,<0,1,0>}"
                            "face_indices{2,<0,1,2>,<0,1,7>}}",
         wxT("does not hold: 1")},
    };
    vxtest::TempDir dir;
    for (const Case& c : cases) {
        WriteFileBytes(dir / c.name, c.text);
        const wxString name = FileName(dir / c.name);
        PovObjectMesh_cls mesh;
        mesh.LoadFile(name);
        // The name is remembered even when the file gave nothing to draw, which keeps the second
        // load below from telling it again.
        EXPECT_EQ(mesh.sourceFile, name) << c.name;
        const wxString told = mesh.TakeLoadMessage();
        if (c.told) {
            EXPECT_NE(told.Find(c.told), wxNOT_FOUND) << c.name << ": " << told;
            EXPECT_NE(told.Find(name), wxNOT_FOUND) << c.name << ": " << told;
        } else {
            EXPECT_TRUE(told.empty()) << c.name << ": " << told;
        }
        // The same object loads the same unchanged file again; a second message would come back at
        // each redraw that calls LoadFile.
        mesh.LoadFile(name);
        EXPECT_TRUE(mesh.TakeLoadMessage().empty()) << c.name << ": told once";
    }
}

TEST(WavefrontReader, NumbersSeparatedByTabsAndRunsOfBlanks)
{
    vxtest::TempDir dir;
    // Covers an exponent (3e1 is 30), a fourth number behind a vertex, which is ignored, and a
    // statement that is indented.
    WriteFileBytes(dir / "v.obj", "v\t1.5  -2\t\t3e1\r\nv  4 5 6 1\nvn\t0 0 1\nvt 0.25\t0.75 0\n  v 7 8 9\n");
    PovObjectMesh_cls mesh;
    ASSERT_TRUE(mesh.ReadWavefront(FileName(dir / "v.obj")));
    EXPECT_EQ(mesh.geometry.vertices, (std::vector<float>{1.5f, -2, 30, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(mesh.geometry.texCoords, (std::vector<float>{}))
        << "one texture coordinate cannot belong to three vertices";
}

TEST(WavefrontReader, NormalsAreKeptOrComputed)
{
    vxtest::TempDir dir;
    // The fourth vertex belongs to no face, so no face normal is there to add up for it.
    WriteFileBytes(dir / "computed.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 5 5 5\nf 1 2 3\n");
    WriteFileBytes(dir / "kept.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nvn 1 0 0\nf 1//1 2//1 3//1\n");
    PovObjectMesh_cls computed;
    ASSERT_TRUE(computed.ReadWavefront(FileName(dir / "computed.obj")));
    EXPECT_EQ(computed.geometry.normals, (std::vector<float>{0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1}))
        << "the unused fourth vertex gets (0, 0, 1) too";
    // Without normal indices the normals run parallel to the vertices: four vertices, four
    // normals, twelve floats.
    EXPECT_TRUE(computed.geometry.normalIndices.empty());
    PovObjectMesh_cls kept;
    ASSERT_TRUE(kept.ReadWavefront(FileName(dir / "kept.obj")));
    EXPECT_EQ(kept.geometry.normals, (std::vector<float>{1, 0, 0}));
    // The file's single normal is stored once and shared by the three corners through index 0.
    EXPECT_EQ(Ints(kept.geometry.normalIndices), (std::vector<int>{0, 0, 0}));
}

TEST(WavefrontReader, MaterialsFromTheLibraries)
{
    vxtest::TempDir dir;
    std::filesystem::create_directories(dir / "textures");
    WriteFileBytes(dir / "textures" / "in_folder.png", "x");
    WriteFileBytes(dir / "beside.png", "x");
    // The material order here fixes the indices expected below: blue 0, red 1, bump 2, last 3. The
    // text mixes CRLF with LF and ends without a line end, so the last statement must still be
    // read.
    WriteFileBytes(dir / "lib.mtl", "# materials\r\n"
                                     "newmtl blue\r\nKd 0 0 1\r\nmap_Kd in_folder.png\r\n"
                                     "newmtl red\nKd 1 0 0\nd 0.25\nmap_Ka beside.png\n"
                                     "newmtl bump\n\tKs 0.1\t0.2  0.3\nmap_Bump b_d.png\nmap_Ks x.png\nmap_Kd none.png\n"
                                     "newmtl last\nTr 0.5");
    WriteFileBytes(dir / "mesh.obj", "mtllib lib.mtl\r\nv 0 0 0\nv 1 0 0\nv 0 1 0\n"
                                     "usemtl red\nf 1 2 3\nusemtl Red\nf 1 2 3\nusemtl bump\r\nf 1 2 3\n");
    PovObjectMesh_cls mesh;
    ASSERT_TRUE(mesh.ReadWavefront(FileName(dir / "mesh.obj")));
    // Each usemtl puts -1 and the material's index ahead of its faces. Names are compared with
    // their case, so "Red" finds nothing and falls back to material 0, while "bump" matches
    // despite the CR behind it.
    EXPECT_EQ(Ints(mesh.geometry.faceList), (std::vector<int>{-1, 1, 3, -1, 0, 3, -1, 2, 3}));
    const std::vector<MeshMaterial_cls>& list = mesh.materials.materials;
    ASSERT_EQ(list.size(), 4u);
    // Copies the four floats out, because comparing the bare pointers would compare addresses.
    const auto colour = [](const float* c) { return std::vector<float>(c, c + 4); };
    // The library gives a bare file name; the image is found in the textures folder next to the
    // mesh, and that full path is stored.
    EXPECT_EQ(list[0].textureFile, FileName(dir / "textures" / "in_folder.png"));
    EXPECT_EQ(colour(list[0].diffuse), (std::vector<float>{0, 0, 1, 1}));
    // The dissolve value becomes the fourth component of all three colours. That includes ambient
    // and specular, which this material does not set and which keep the default 0.5 in their first
    // three components.
    EXPECT_EQ(colour(list[1].diffuse), (std::vector<float>{1, 0, 0, 0.25f}));
    EXPECT_EQ(colour(list[1].ambient), (std::vector<float>{0.5f, 0.5f, 0.5f, 0.25f}));
    EXPECT_EQ(colour(list[1].specular), (std::vector<float>{0.5f, 0.5f, 0.5f, 0.25f}));
    EXPECT_EQ(list[1].textureFile, FileName(dir / "beside.png"));
    // map_Bump and map_Ks are statements of their own: no dissolve, no Ks.
    EXPECT_EQ(colour(list[2].specular), (std::vector<float>{0.1f, 0.2f, 0.3f, 1}));
    EXPECT_TRUE(list[2].textureFile.empty()) << "an image that is nowhere is no image";
    // The name is kept as the library wrote it, so that the missing image can be told to the user.
    EXPECT_EQ(list[2].missingImage, wxString("none.png"));
    EXPECT_FLOAT_EQ(list[3].dissolve, 0.5f);
    EXPECT_EQ(list[3].name, wxString("last"));
}

TEST(WavefrontReader, DefaultMaterialOnlyWithoutALibrary)
{
    vxtest::TempDir dir;
    WriteFileBytes(dir / "plain.obj", "v 0 0 0\n");
    WriteFileBytes(dir / "lost.obj", "mtllib nowhere.mtl\nv 0 0 0\n");
    PovObjectMesh_cls plain;
    ASSERT_TRUE(plain.ReadWavefront(FileName(dir / "plain.obj")));
    // With no mtllib line there is one grey material, 0.5 in all four components. A library that
    // is named but not found leaves the list empty instead, and the read still succeeds.
    ASSERT_EQ(plain.materials.materials.size(), 1u);
    for (const float* colour : {plain.materials.materials[0].diffuse, plain.materials.materials[0].ambient,
                                plain.materials.materials[0].specular})
        EXPECT_EQ(std::vector<float>(colour, colour + 4), (std::vector<float>{0.5f, 0.5f, 0.5f, 0.5f}));
    PovObjectMesh_cls lost;
    ASSERT_TRUE(lost.ReadWavefront(FileName(dir / "lost.obj")));
    EXPECT_TRUE(lost.materials.materials.empty());
}

// ---- mesh2 ----

struct BallExport {
    std::string text;
    // What the reader should give back: the export's batches joined into one list, with indices
    // that count across the joined vertices.
    std::vector<float> vertices, normals;
    std::vector<int> indices;
};

BallExport ExportBall(bool normals)
{
    MarchingCube_cls cubes;
    isotest::Volume ball = isotest::Ball(20, 9.7, 10.2, 9.9, 7.0);
    cubes.level = 0.5f;
    EXPECT_TRUE(cubes.Build(ball.voxels.data(), ball.nx, ball.ny, ball.nz, false, true, false, true, true));
    cubes.RunLightOptimize();
    cubes.RunMiddleOptimize();
    BallExport ballExport;
    // The flag decides whether the text carries normals. The expected normals are collected below
    // either way, so the caller has to allow for a text without them.
    EXPECT_TRUE(cubes.WriteMesh2(ballExport.text, "ball", "", normals));
    // Each batch numbers its vertices from 0, so its indices are shifted by the vertices already
    // joined. If the first batch holds 100 vertices, index 5 of the second becomes 105.
    int base = 0;
    for (std::size_t b = 0; b < cubes.middleVertices.size(); ++b) {
        ballExport.vertices.insert(ballExport.vertices.end(), cubes.middleVertices[b].begin(), cubes.middleVertices[b].end());
        ballExport.normals.insert(ballExport.normals.end(), cubes.middleNormals[b].begin(), cubes.middleNormals[b].end());
        for (const std::int32_t index : cubes.middleIndices[b]) ballExport.indices.push_back(base + index);
        base += static_cast<int>(cubes.middleVertices[b].size() / 3);
    }
    return ballExport;
}

// Right leaves the exported lines as they are, None removes them and Wrong overwrites their
// numbers. The integer values go into the labels and file names of the test below.
enum class Hints { Right, None, Wrong };

// The text without its two hint lines, or with both pointing at the head.
std::string WithHints(std::string text, Hints hints)
{
    for (const std::string hint : {"//normal_start_at=", "//index_start_at="}) {
        // Both lines must be in the text, with or without normals, since the position found is
        // used unchecked.
        const std::size_t at = text.find(hint);
        // The length runs through the line's LF: for a hint at 100 with its LF at 130, 31
        // characters go and no blank line stays behind.
        if (hints == Hints::None) text.erase(at, text.find('\n', at) + 1 - at);
        // Ten digits replace ten, so the text keeps its length and the sections stay where they
        // were; just the hint is wrong.
        if (hints == Hints::Wrong) text.replace(at + hint.size(), 10, "0000000040");
    }
    return text;
}

TEST(Mesh2Reader, ReadsTheIsosurfaceExportBack)
{
    vxtest::TempDir dir;
    for (const bool normals : {true, false}) {
        const BallExport ball = ExportBall(normals);
        // More than a hundred triangles, enough for the comparison to mean something and well past
        // the sixteen that grouping needs.
        ASSERT_GT(ball.indices.size(), 300u);
        // The result has to be the same for the three variants: a hint may speed up the search for
        // a section but must not decide what is read.
        for (const Hints hints : {Hints::Right, Hints::None, Hints::Wrong}) {
            const std::string label = std::string(normals ? "normals" : "no normals") + ", hints " +
                                      std::to_string(static_cast<int>(hints));
            const std::string path =
                (dir / (std::to_string(normals) + std::to_string(static_cast<int>(hints)) + ".pov")).string();
            WriteFileBytes(path, WithHints(ball.text, hints));
            PovObjectMesh_cls mesh;
            mesh.LoadFile(FileName(path));
            EXPECT_EQ(mesh.sourceFile, FileName(path));
            EXPECT_EQ(mesh.sourceMeshName, wxString("ISOSURF_ball")) << label;
            EXPECT_EQ(mesh.materials.materials.size(), 1u) << label;
            const MeshGeometry_cls& geometry = mesh.geometry;
            // Sizes are asserted before the loops, which index both arrays with one counter.
            ASSERT_EQ(geometry.vertices.size(), ball.vertices.size()) << label;
            for (std::size_t i = 0; i < ball.vertices.size(); ++i)
                ASSERT_NEAR(geometry.vertices[i], ball.vertices[i], 1e-6) << label << " coordinate " << i;
            // A text without normals leaves the array empty: unlike the OBJ reader, the mesh2 path
            // computes none here.
            ASSERT_EQ(geometry.normals.size(), normals ? ball.normals.size() : 0u) << label;
            for (std::size_t i = 0; i < geometry.normals.size(); ++i)
                ASSERT_NEAR(geometry.normals[i], ball.normals[i], 1e-3) << label << " normal " << i;
            EXPECT_EQ(Ints(geometry.vertexIndices), ball.indices) << label;
            EXPECT_EQ(mesh.CountTriangles(), static_cast<std::int64_t>(ball.indices.size() / 3)) << label;
            // LoadFile also groups the faces: -2 opens the batch, 4 stands for triangles, and the
            // count follows. The single run shows that no material change splits the mesh.
            EXPECT_EQ(Ints(geometry.faceList),
                      (std::vector<int>{-2, 4, static_cast<int>(ball.indices.size() / 3)}))
                << label << ": grouped into one batch";
        }
    }
}

TEST(Mesh2Reader, ZeroCountsAndMissingSections)
{
    struct Case {
        const char* name;
        const char* text;
        // The first two count floats, three to a vertex or normal; faces is the length of
        // faceList, which equals the number of faces as long as no run is grouped.
        std::size_t vertexFloats, normalFloats, faces;
    };
    // The declared count rules over what follows it: with 0 vertices the <1,2,3> is not read, and
    // the face naming vertex 0 is dropped. The 2 behind a face is its texture number and not a
    // second face. One normal for three vertices cannot be matched up, so the normals are
    // discarded as a whole.
    const Case cases[] = {
        {"zero vertices", "#declare M=mesh2{vertex_vectors{0,<1,2,3>}face_indices{1,<0,0,0>}}", 0, 0, 0},
        {"no normals no faces", "#declare M=mesh2{vertex_vectors{1,<1,2,3>}}", 3, 0, 0},
        {"several per line, blanks", "#declare M = mesh2 { vertex_vectors { 3, < 1, 2, 3>,<4,5,6>, <7,8,9> }\n"
                                     "normal_vectors{3,<0,0,1>,<0,0,1>,<0,0,1>}\nface_indices{ 1, < 0 , 1 ,2 >,2 }}",
         9, 9, 1},
        {"fewer normals than vertices", "#declare M=mesh2{vertex_vectors{3,<1,2,3>,<4,5,6>,<7,8,9>}"
                                        "normal_vectors{1,<0,0,1>}face_indices{1,<0,1,2>}}",
         9, 0, 1},
    };
    vxtest::TempDir dir;
    for (const Case& c : cases) {
        WriteFileBytes(dir / "m.pov", c.text);
        PovObjectMesh_cls mesh;
        // A vertex section is enough for success, even with a count of 0 or without faces; a mesh2
        // that lacks the section is refused in the once-per-name test below.
        ASSERT_TRUE(mesh.ReadMesh2(FileName(dir / "m.pov"))) << c.name;
        EXPECT_EQ(mesh.geometry.vertices.size(), c.vertexFloats) << c.name;
        EXPECT_EQ(mesh.geometry.normals.size(), c.normalFloats) << c.name;
        EXPECT_EQ(mesh.geometry.faceList.size(), c.faces) << c.name;
    }
}

// A tetrahedron in POV-Ray's full mesh2 form: every optional section, in
// POV-Ray's order or moved about, with comments and a file name holding
// braces. The view needs its vertices and faces whatever stands around them.
TEST(Mesh2Reader, FacesWhateverSectionsStandAroundThem)
{
    const std::string vertices = "vertex_vectors { 4, <0,0,0>, <1,0,0>, <0,1,0>, <0,0,1> }\n";
    const std::string normals = "normal_vectors { 4, <-1,-1,-1>, <1,0,0>, <0,1,0>, <0,0,1> }\n";
    const std::string uvs = "uv_vectors { 3, <0,0>, <1,0>, <0,1> }\n";
    // The image name holds an unbalanced brace pair inside quotes. A reader that counted braces
    // there would take the section to end too early.
    const std::string textures = "texture_list { 2, texture { pigment { rgb <1,0,0> } }\n"
                                 "  texture { pigment { image_map { png \"skin}{.png\" } } finish { ambient 1 } } }\n";
    // One texture number may follow a face, or three, one per corner, as behind <0,2,3>. They must
    // be skipped without being taken for faces or shifting the next triple.
    const std::string faces = "face_indices { 4, <0,1,2>, 0, <0,1,3>, 1, <0,2,3>, 0, 1, 0, <1,2,3>, 1 }\n";
    const std::string plainFaces = "face_indices { 4, <0,1,2>, <0,1,3>, <0,2,3>, <1,2,3> }\n";
    const std::string normalIndices = "normal_indices { 4, <0,1,2>, <0,1,3>, <0,2,3>, <1,2,3> }\n";
    const std::string uvIndices = "uv_indices { 4, <0,1,2>, <0,1,2>, <0,1,2>, <0,1,2> }\n";
    const std::string inside = "inside_vector <0.3, 0.2, 0.1>\n";
    // The braces in both comments do not balance the mesh's own, so comments have to be skipped
    // before braces are counted.
    const std::string modifiers = "texture { pigment { rgb 1 } } // a comment { with a brace\n"
                                  "/* and } another */ scale 1 translate <0,0,0>\n";
    struct Case {
        const char* name;
        std::string body;
        // 12 when the four normals can be used one per vertex. 0 when the mesh has none, or when
        // normal_indices gives the faces a numbering of their own, as in the case with every
        // section.
        std::size_t normalFloats;
        bool rendersInPovRay; // false: an order POV-Ray itself refuses
        std::string before = {}; // what the file declares ahead of the mesh
    };
    const Case cases[] = {
        {"texture list before faces", vertices + textures + faces, 0, true},
        {"uv vectors before faces", vertices + uvs + plainFaces + uvIndices, 0, true},
        {"every section, POV-Ray's order",
         vertices + normals + uvs + textures + faces + normalIndices + uvIndices + inside + modifiers, 0, true},
        {"normals per vertex with uv and textures",
         vertices + normals + uvs + textures + faces + uvIndices + inside + modifiers, 12, true},
        {"normals behind the faces", vertices + textures + faces + inside + normals, 12, false},
        {"comments between", vertices + "// no { here\n" + uvs + "/* { */" + plainFaces + uvIndices, 0, true},
        {"comments with braces among the vertices and faces",
         "vertex_vectors { 4, // corners {x, y}\n<0,0,0>, <1,0,0>, /* } */ <0,1,0>, <0,0,1> }\n"
         "face_indices { 4, <0,1,2>, // }\n<0,1,3>, <0,2,3>, <1,2,3> }\n",
         0, true},
        {"a texture and a number declared ahead of the mesh", vertices + plainFaces, 0, true,
         "#declare Skin_1 = texture { pigment { rgb <1,0,0> } }\n#declare Count = 4;\n"},
    };

    vxtest::TempDir dir;
    std::string scene = "#version 3.7;\nglobal_settings { assumed_gamma 1.0 }\nbackground { rgb 0 }\n"
                        "camera { orthographic location <3,3,-3> look_at <0.3,0.3,0.3> right x*2 up y*1.5 }\n"
                        "light_source { <0,0,-10> rgb 1 }\n";
    vxtest::PovRayRunOptions options;
    options.width = 16;
    options.height = 12;
    // The texture list names this image, so it has to exist for POV-Ray to accept the scenes.
    options.files.emplace_back("skin}{.png", vxtest::SolidPngBytes(0, 200, 0));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        // The names are numbered because the files are all included in one scene, where a shared
        // name would declare the same mesh again.
        const std::string meshName = "TETRA_" + std::to_string(i);
        const std::string fileName = "tetra" + std::to_string(i) + ".pov";
        const std::string text = c.before + "#declare " + meshName + " = mesh2 {\n" + c.body + "}\n";
        WriteFileBytes(dir / fileName, text);
        PovObjectMesh_cls mesh;
        mesh.LoadFile(FileName(dir / fileName));
        EXPECT_EQ(mesh.sourceMeshName, wxString(meshName)) << c.name;
        EXPECT_EQ(mesh.geometry.vertices, (std::vector<float>{0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1})) << c.name;
        EXPECT_EQ(mesh.CountTriangles(), 4) << c.name;
        EXPECT_EQ(mesh.geometry.normals.size(), c.normalFloats) << c.name;
        EXPECT_TRUE(mesh.TakeLoadMessage().empty()) << c.name;
        // The reader's checks above have run for this case too; just the rendering is skipped,
        // since one refused file would fail the whole scene.
        if (!c.rendersInPovRay) continue;
        options.files.emplace_back(fileName, text);
        scene += "#include \"" + fileName + "\"\nobject { " + meshName + " pigment { rgb 1 } }\n";
    }
    // The same files, all in one scene, are meshes POV-Ray reads.
    const vxtest::PovRayRun run = vxtest::RenderWithPovRay(scene, options);
    ASSERT_TRUE(run.Succeeded()) << run.Describe();
    // The pixel is the middle of the 16 by 12 image, where the camera looks at (0.3, 0.3, 0.3), a
    // point inside the tetrahedron. The background is black, so a sum above 0 means that a mesh
    // was hit.
    EXPECT_GT(run.Pixel(8, 6)[0] + run.Pixel(8, 6)[1], 0) << "the tetrahedra show";
}

TEST(MeshObject, LoadsOncePerNameAndTellsEachFailureOnce)
{
    vxtest::TempDir dir;
    const wxString obj = FileName(dir / "a.obj");
    WriteFileBytes(dir / "a.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
    PovObjectMesh_cls mesh;
    mesh.LoadFile(obj);
    // Other bytes under the same size and time: the file is not read again.
    const std::string before = vxtest::ReadFileBytes(dir / "a.obj");
    const auto written = std::filesystem::last_write_time(dir / "a.obj");
    // Keeps the size at 32 bytes: 9 for the vertex line and the hash, 22 blanks and the LF. It
    // holds a single vertex, so a second read would show as 3 floats in place of 9.
    WriteFileBytes(dir / "a.obj", "v 0 0 0\n#" + std::string(before.size() - 10, ' ') + "\n");
    // Writing has changed the time, so the old one is put back after it and not before.
    std::filesystem::last_write_time(dir / "a.obj", written);
    mesh.LoadFile(obj);
    EXPECT_EQ(mesh.geometry.vertices.size(), 9u) << "the same unchanged file is read once";
    // A file written since is read again.
    WriteFileBytes(dir / "a.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nv 1 1 0\nf 1 2 3\nf 2 4 3\n");
    // The text has grown from 32 to 48 bytes, so the change shows in the size even if the clock
    // has not moved on.
    mesh.LoadFile(obj);
    EXPECT_EQ(mesh.geometry.vertices.size(), 12u) << "a changed file is read again";
    mesh.LoadFile(FileName(dir / "a.Obj"));
    // The object still holds a.obj: an ignored name neither clears the mesh nor replaces the
    // remembered one.
    EXPECT_EQ(mesh.sourceFile, obj) << "mixed-case extensions are ignored";

    // A missing file is tried again on every call, and told once.
    const struct {
        const char* name;
        const char* text;
    } later[] = {{"later.pov", "#declare M=mesh2{vertex_vectors{1,<1,2,3>}}"}, {"later.obj", "v 1 2 3\n"}};
    for (const auto& file : later) {
        const wxString missing = FileName(dir / file.name);
        // On the first pass the object still holds the mesh of a.obj; a failed load has to clear
        // it, or the old shape would stay under the new name.
        mesh.LoadFile(missing);
        EXPECT_TRUE(mesh.geometry.vertices.empty()) << file.name;
        EXPECT_TRUE(mesh.sourceFile.empty()) << file.name;
        EXPECT_NE(mesh.TakeLoadMessage().Find(missing), wxNOT_FOUND) << file.name;
        mesh.LoadFile(missing);
        EXPECT_TRUE(mesh.TakeLoadMessage().empty()) << file.name << ": told once per name";
        WriteFileBytes(dir / file.name, file.text);
        // The empty sourceFile is what lets this call try again: the file exists by now and its
        // one vertex, three floats, is read.
        mesh.LoadFile(missing);
        EXPECT_EQ(mesh.geometry.vertices.size(), 3u) << file.name;
    }

    // A file read but holding no mesh is remembered.
    const struct {
        const char* name;
        const char* text;
    } notMeshes[] = {{"scene.pov", "camera{location <0,0,-5>}\nsphere{0,1}\n"},
                     {"novectors.pov", "#declare M=mesh2{face_indices{1,<0,1,2>}}"},
                     {"badname.pov", "#declare 3D=mesh2{vertex_vectors{1,<1,2,3>}}"},
                     {"quoted.pov", "#declare M\"x=mesh2{vertex_vectors{1,<1,2,3>}}"}};
    // The four texts have no mesh2 at all, no vertex section, a name that starts with a digit and
    // a name holding a quote.
    for (const auto& notMesh : notMeshes) {
        WriteFileBytes(dir / notMesh.name, notMesh.text);
        const wxString name = FileName(dir / notMesh.name);
        EXPECT_FALSE(mesh.ReadMesh2(name)) << notMesh.name;
        // In contrast to a missing file, the name is kept, so the second read below fails without
        // a new message.
        EXPECT_EQ(mesh.sourceFile, name) << notMesh.name;
        EXPECT_TRUE(mesh.geometry.vertices.empty()) << notMesh.name;
        EXPECT_FALSE(mesh.TakeLoadMessage().empty()) << notMesh.name;
        EXPECT_FALSE(mesh.ReadMesh2(name)) << notMesh.name;
        EXPECT_TRUE(mesh.TakeLoadMessage().empty()) << notMesh.name;
    }
}

// ---- the geometry store ----

std::vector<std::int32_t> Faces(std::initializer_list<std::pair<int, int>> runs)
{
    std::vector<std::int32_t> faces;
    // Each pair is an entry and how often it stands: {{4, 16}, {3, 3}} gives sixteen 4s and then
    // three 3s.
    for (const auto& [entry, count] : runs) faces.insert(faces.end(), static_cast<std::size_t>(count), entry);
    return faces;
}

TEST(MeshGeometry, GroupsRunsOfSixteenTrianglesOrQuads)
{
    struct Case {
        const char* name;
        std::vector<std::int32_t> faces;
        std::vector<std::int32_t> grouped;
        bool separateNormals;
    };
    // Ten triangles, a change to material 2 and ten more. Together they pass sixteen but neither
    // run does, and a run must not reach across a material change, so the list stays as it is.
    std::vector<std::int32_t> materialBetween = Faces({{3, 10}});
    materialBetween.insert(materialBetween.end(), {-1, 2});
    materialBetween.insert(materialBetween.end(), 10, 3);
    // Sixteen is the shortest run that is grouped: sixteen quads become -2, 7, 16, and the three
    // triangles behind them stay single. Pentagons are not grouped at any length.
    const Case cases[] = {
        {"twenty triangles", Faces({{3, 20}}), {-2, 4, 20}, false},
        {"fifteen triangles", Faces({{3, 15}}), Faces({{3, 15}}), false},
        {"quads then triangles", Faces({{4, 16}, {3, 3}}), {-2, 7, 16, 3, 3, 3}, false},
        {"material between two runs", materialBetween, materialBetween, false},
        {"pentagons", Faces({{5, 20}}), Faces({{5, 20}}), false},
        {"separate normals", Faces({{3, 20}}), Faces({{3, 20}}), true},
    };
    for (const Case& c : cases) {
        PovObjectMesh_cls mesh;
        mesh.geometry.faceList = c.faces;
        // One entry is enough: a mesh with separate normal indices keeps its faces single.
        if (c.separateNormals) mesh.geometry.normalIndices = {0};
        mesh.GroupFaces();
        EXPECT_EQ(mesh.geometry.faceList, c.grouped) << c.name;
    }
    PovObjectMesh_cls mesh;
    // The material pair adds nothing, sixteen quads give 32 triangles, the pentagon 3 and the
    // two-corner face 0, together 35.
    mesh.geometry.faceList = {-1, 0, -2, 7, 16, 5, 2};
    EXPECT_EQ(mesh.CountTriangles(), 35);
}

TEST(MeshGeometry, NormalsOfDegenerateAndCrowdedFaces)
{
    PovObjectMesh_cls mesh;
    MeshGeometry_cls& geometry = mesh.geometry;
    // Collinear corners, then a two-corner face that has no normal.
    geometry.vertices = {0, 0, 0, 1, 0, 0, 2, 0, 0, 5, 5, 5};
    // Five corners for the two faces: 0, 1, 2 on one line, then 3 and 0. No face has an area, so
    // each vertex ends with the default (0, 0, 1) and not with a division by a zero length.
    geometry.vertexIndices = {0, 1, 2, 3, 0};
    geometry.faceList = {3, 2};
    mesh.ComputeNormals();
    EXPECT_EQ(geometry.normals, (std::vector<float>{0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1}));

    // A fan of 300 triangles around vertex 0, tilted alike: every vertex,
    // the one shared by all, gets the faces' own normal.
    constexpr int kFan = 300;
    geometry.Clear();
    geometry.vertices = {0, 0, 0};
    // Writes 301 rim points, vertices 1 to 301, spaced so that the last does not fall on the
    // first.
    for (int i = 0; i <= kFan; ++i) {
        const double angle = 2 * 3.14159265358979 * i / (kFan + 1);
        geometry.vertices.insert(geometry.vertices.end(), {static_cast<float>(std::cos(angle)),
                                                           static_cast<float>(std::sin(angle)), 0.0f});
    }
    // Triangle i uses rim points i and i + 1, so the last one ends at vertex 301 and the fan stays
    // open between 301 and 1. Vertex 0 is a corner of all 300 triangles.
    for (int i = 1; i <= kFan; ++i) geometry.vertexIndices.insert(geometry.vertexIndices.end(), {0, i, i + 1});
    geometry.faceList.assign(kFan, 3);
    mesh.ComputeNormals();
    // Steps by three floats, so v / 3 in the messages is the vertex number.
    for (std::size_t v = 0; v < geometry.normals.size(); v += 3) {
        ASSERT_NEAR(geometry.normals[v], 0.0f, 1e-6) << v / 3;
        ASSERT_NEAR(geometry.normals[v + 1], 0.0f, 1e-6) << v / 3;
        ASSERT_NEAR(geometry.normals[v + 2], 1.0f, 1e-6) << v / 3;
    }
}

TEST(MeshGeometry, KeepDropsFacesWithTheirCornersInAllArrays)
{
    PovObjectMesh_cls mesh;
    MeshGeometry_cls& geometry = mesh.geometry;
    // Three vertices, two normals and one texture coordinate: the valid indices are 0 to 2, 0 to 1
    // and 0.
    geometry.vertices = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    geometry.normals = {0, 0, 1, 1, 0, 0};
    geometry.texCoords = {0, 0};
    // Four faces of three corners. The first is sound; the second names vertex 3, the third normal
    // 2 and the fourth texture coordinate -1, so each of the three arrays causes one drop.
    geometry.vertexIndices = {0, 1, 2, 0, 1, 3, 2, 1, 0, 0, 1, 2};
    geometry.normalIndices = {0, 0, 0, 1, 1, 1, 1, 1, 2, 1, 1, 1};
    geometry.texCoordIndices = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1};
    geometry.faceList = {3, -1, 4, 3, 3, 3};
    // Returns the number of dropped faces. The material pair -1, 4 stays in faceList although no
    // face is left behind it, and the three index arrays shrink together so that their corners
    // still match.
    EXPECT_EQ(geometry.Keep(), 3);
    EXPECT_EQ(Ints(geometry.faceList), (std::vector<int>{3, -1, 4}));
    EXPECT_EQ(Ints(geometry.vertexIndices), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(Ints(geometry.normalIndices), (std::vector<int>{0, 0, 0}));
    EXPECT_EQ(Ints(geometry.texCoordIndices), (std::vector<int>{0, 0, 0}));
}

} // namespace
