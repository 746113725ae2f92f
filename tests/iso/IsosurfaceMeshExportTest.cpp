// The isosurface entry's mesh files as "Export isosurface" and the sequence
// export write them, and the figures of its "Polygon Information".
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "IsoTestVolumes.h"
#include "core/CommandHistory.h"
#include "filters/FilterCommands.h"
#include "filters/FilterGlobals.h"
#include "filters/FilterParamList.h"
#include "iso/PovIsosurface.h"
#include "povray/PovIsosurfaceCommon.h"
#include "support/RecordingPresenter.h"
#include "support/TestEnv.h"

namespace {

namespace fs = std::filesystem;

// Each test gets its own list, ball and temporary folder from this fixture, while the command
// history, the common settings, the busy flag and the recorded messages are shared by the process
// and have to be reset.
class IsoMeshExport : public testing::Test {
protected:
    void SetUp() override
    {
        RegisterIsosurfaceKind();
        GetCommandHistory().Clear();
        GetPovIsosurfaceCommon().SetDefaults();
        FilterBusyFlag = 0;
        vxtest::Ui().Reset();
    }
    // Runs before the fixture's members are destroyed, so the commands holding &list go while the
    // list still exists.
    void TearDown() override { GetCommandHistory().Clear(); }

    // Pushes the add command, takes the last entry of the list and runs the filters so that its
    // mesh exists; the output voxels are thrown away. The list keeps the entry, and the cast
    // throws if the last one is of another kind.
    PovIsosurface_cls& AddBuilt()
    {
        PushMenuAdd(GetCommandHistory(), list, std::make_unique<ComIsosurfaceParamAdd_cls>(&list, -1, nullptr));
        auto& entry = dynamic_cast<PovIsosurface_cls&>(*list.GetAt(list.GetCount() - 1));
        const uint32_t dims[3] = {16, 16, 16};
        std::vector<uint8_t> output(ball.voxels.size());
        list.ApplyFilters(output.data(), ball.voxels.data(), dims, false, 0.0, nullptr);
        return entry;
    }
    static wxString Name(const fs::path& path) { return wxString::FromUTF8(path.string()); }
    std::vector<std::string> Files() const
    {
        std::vector<std::string> names;
        for (const auto& file : fs::directory_iterator(dir.Path())) names.push_back(file.path().filename().string());
        // A directory iterator gives no fixed order; sorted names can be compared with a written
        // list.
        std::sort(names.begin(), names.end());
        return names;
    }

    FilterParamList_cls list{nullptr, 0};
    isotest::Volume ball = isotest::Ball(16, 7.5, 7.5, 7.5, 4.0);
    vxtest::TempDir dir;
};

TEST_F(IsoMeshExport, TheExtensionChoosesTheFormatAndTheIdNamesEachEntrysFile)
{
    PovIsosurface_cls& first = AddBuilt();
    PovIsosurface_cls& second = AddBuilt();
    ASSERT_EQ(first.GetIdSuffix(), wxT("00"));
    ASSERT_EQ(second.GetIdSuffix(), wxT("01"));

    struct Case {
        const char* chosen;
        bool withId;
        std::vector<std::string> written;
    };
    // The id goes between stem and extension and the extension keeps its spelling, iso.OBJ to
    // iso00.OBJ; mixed case as in iso.Pov is refused like an unknown extension.
    const std::vector<Case> cases = {
        {"iso.pov", true, {"iso00.pov", "iso01.pov"}},
        {"iso.OBJ", true, {"iso00.OBJ", "iso01.OBJ"}},
        {"one.obj", false, {"one.obj"}},
        {"iso.txt", true, {}},
        {"iso.Pov", true, {}},
        {"iso", true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.chosen);
        fs::remove_all(dir.Path());
        fs::create_directories(dir.Path());
        const bool wrote = first.ExportMesh(Name(dir / c.chosen), c.withId);
        // Without the id both entries would write one.obj, so the second exports only with it.
        if (c.withId) second.ExportMesh(Name(dir / c.chosen), true);
        EXPECT_EQ(wrote, !c.written.empty());
        EXPECT_EQ(Files(), c.written);
    }
    EXPECT_TRUE(vxtest::Ui().Messages().empty()) << "a refused extension is told by the command, not here";

    // The files hold the entry's own declaration and its counts.
    fs::remove_all(dir.Path());
    fs::create_directories(dir.Path());
    ASSERT_TRUE(first.ExportMesh(Name(dir / "m.pov"), true));
    EXPECT_NE(vxtest::ReadFileBytes(dir / "m00.pov").find("#declare ISOSURF_000"), std::string::npos);
    ASSERT_TRUE(first.ExportMesh(Name(dir / "m.obj"), false));
    std::istringstream obj(vxtest::ReadFileBytes(dir / "m.obj"));
    int64_t vertices = 0;
    int64_t faces = 0;
    for (std::string line; std::getline(obj, line);) {
        // rfind at position 0 is a prefix test whose result adds 0 or 1; the blank after v keeps
        // vn lines out.
        vertices += line.rfind("v ", 0) == 0;
        faces += line.rfind("f ", 0) == 0;
    }
    EXPECT_EQ(vertices, first.GetMesh().CountVertices());
    EXPECT_EQ(faces, first.GetMesh().CountFaces());
    // Two empty counts would also be equal, so the mesh must have a real size.
    EXPECT_GT(faces, 100);
}

TEST_F(IsoMeshExport, AFileThatCannotBeWrittenIsDescribedToTheCallerThatAsks)
{
    PovIsosurface_cls& entry = AddBuilt();
    const fs::path missing = dir / "no-such-folder" / "x.obj";
    std::string failure;
    EXPECT_FALSE(entry.ExportMesh(Name(missing), false, &failure));
    EXPECT_FALSE(failure.empty());
    EXPECT_TRUE(vxtest::Ui().Messages().empty());
    // Without the question the writer tells the user itself.
    EXPECT_FALSE(entry.ExportMesh(Name(missing), false));
    // One message in total: the call above with a failure string added none.
    EXPECT_EQ(vxtest::Ui().Messages().size(), 1u);
}

TEST(PolygonInformation, FiguresAreSixtyFourBitAndSizesTruncateToWholeMegabytes)
{
    struct Case {
        int64_t raw, light, middle;
        const char* expected;
    };
    // Sizes are 12 bytes a vertex over 1048576, cut down: 100000 vertices are 1200000 bytes, 1.14
    // and so 1 MB; 300000000 are 3433.2 and so 3433 MB. Triangles are the raw vertices over three,
    // 100000 to 33333.
    const Case cases[] = {
        {100000, 40000, 20000,
         "33333 triangles\n100000 vertices (1 MB)\n40000 vertices (0 MB) light optimize\n"
         "20000 vertices (0 MB) middle optimize\nmean density=0.250000\nmax density=1.500000\n"},
        // Past 178 million vertices 32-bit sizes would overflow.
        {300000000, 200000000, 100000000,
         "100000000 triangles\n300000000 vertices (3433 MB)\n200000000 vertices (2288 MB) light optimize\n"
         "100000000 vertices (1144 MB) middle optimize\nmean density=0.250000\nmax density=1.500000\n"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PolygonInformationText(c.raw, c.light, c.middle, 0.25, 1.5), wxString::FromUTF8(c.expected));
}

} // namespace
