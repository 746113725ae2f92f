// What a cross section writes into a POV-Ray scene: its declarations once
// per data id, the slice image and its removal by the stereo pass, the
// relief's sign and margin, the clip lines, where the texture goes, and what
// an entry without a slice or with an unwritable image name declares.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/image.h>

#include "core/CommandHistory.h"
#include "core/Parameter.h"
#include "core/SideImageWriter.h"
#include "filters/FilterCommands.h"
#include "filters/FilterParamList.h"
#include "objects/ObjectKinds.h"
#include "objects/PovCrossSection.h"
#include "povray/PovRay.h"
#include "povray/PovRayNames.h"
#include "support/TestEnv.h"
#include "support/RecordingPresenter.h"

namespace xsscene {

namespace fs = std::filesystem;

// Six is the largest side the test volume allows: its last voxel holds 10 * 5 + 40 * 5 + 5 = 255,
// and a seventh step would wrap in a byte and make pixels ambiguous.
constexpr uint32_t kSide = 6;

// Keeps what it was handed; answers refusals as told.
class RecordingImageWriter : public SideImageWriter_cls {
public:
    struct Image {
        int32_t width;
        int32_t height;
        fs::path file;
        std::vector<uint8_t> rgb;
    };
    // The image is kept even when the answer is a refusal, so a test can look at what was offered.
    bool SaveBuffer(int32_t width, int32_t height, const fs::path& file, std::vector<uint8_t> rgb) override
    {
        images.push_back({width, height, file, std::move(rgb)});
        return !refuse;
    }
    // Reports nothing of its own, so a failure that a test sees from WaitForSideImages comes from
    // the false answer of SaveBuffer.
    std::vector<fs::path> WaitForBuffers() override { return {}; }

    std::vector<Image> images;
    bool refuse = false;
};

// The search moves on by one character after each hit, so overlapping matches count as well.
size_t Count(const std::string& text, const std::string& what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

// The scene writer reads global state: the export flags, output folder, file stem, working
// directory and image writer. SetUp gives each a known value and TearDown puts back the shared
// ones.
class CrossSectionSceneText : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The POV-Ray settings build their dialog, which needs a display.
        VX_REQUIRE_GUI();
        povRay = std::make_unique<PovRay_cls>(nullptr, nullptr);
        GetCommandHistory().Clear();
        SetUserPresenter(&presenter);
        RegisterObjectKinds();
        InstallSideImageWriter(&writer);
        PovOutputDir.clear();
        // Bit 1 has the image written and bit 2 has its removal listed; 3 does both, as in a scene
        // rendered in a single pass.
        PovPassExportFlags = 3;
        PovSideFileStem = wxT("povsnap0007");
        povRay->workingDir.SetValue(wxString::FromUTF8(folder.Path().string()));
        PushMenuAdd(GetCommandHistory(), list, std::make_unique<ComCrossSectionParamAdd_cls>(&list, -1, nullptr));
        entry = dynamic_cast<PovCrossSection_cls*>(list.GetAt(0));
        ASSERT_NE(entry, nullptr);
    }
    void TearDown() override
    {
        // Without a display SetUp is left before povRay is made, and then nothing here was
        // installed.
        if (!povRay) return;
        InstallSideImageWriter(nullptr);
        // Picks up failures a test left unread, so the next test's wait starts with none.
        WaitForSideImages();
        PovPassExportFlags = 3;
        PovOutputDir.clear();
        PovSideFileStem.clear();
        GetCommandHistory().Clear();
        SetUserPresenter(nullptr);
    }

    // A volume whose value at (x, y, z) is 10 x + 40 y + z: every pixel of a
    // slice tells where it came from.
    void TakeSlice(double layer)
    {
        // Relief 1 and alpha 1 with crit 0; tests that need other values set them after the slice
        // is taken.
        const double values[4] = {layer, 1.0, 1.0, 0.0};
        entry->GetParameter()->ClearKeys(values);
        const uint32_t dims[3] = {kSide, kSide, kSide};
        std::vector<uint8_t> voxels(kSide * kSide * kSide);
        for (uint32_t z = 0; z < kSide; ++z)
            for (uint32_t y = 0; y < kSide; ++y)
                for (uint32_t x = 0; x < kSide; ++x) voxels[x + kSide * (y + kSide * z)] = uint8_t(10 * x + 40 * y + z);
        std::vector<uint8_t> output(voxels.size());
        list.ApplyFilters(output.data(), voxels.data(), dims, false, 0.0, nullptr);
        // ASSERT_ returns from the function it stands in, so this helper has to stay void.
        ASSERT_EQ(entry->GetSliceColumns(), int32_t(kSide));
    }
    // A null view stands for looking along -z. The three sizes differ so that a swapped axis would
    // show in the text, and frame 7 turns up in the image name.
    std::string Write(const std::string& id = "0", const double* view = nullptr, int32_t frame = 7)
    {
        static const double kAway[3] = {0.0, 0.0, -1.0};
        const double size[3] = {2.0, 4.0, 8.0};
        return entry->WritePov(id, view ? view : kAway, frame, size);
    }
    // The entry's own suffix followed by the data id ends each name declared in the scene, which
    // keeps entries and nodes apart.
    std::string Suffix(const std::string& id = "0") { return entry->GetIdSuffix().utf8_string() + id; }

    vxtest::RecordingPresenter presenter;
    RecordingImageWriter writer;
    vxtest::TempDir folder;
    std::unique_ptr<PovRay_cls> povRay;
    FilterParamList_cls list{nullptr, 1};
    PovCrossSection_cls* entry = nullptr;
};

TEST_F(CrossSectionSceneText, DeclaresEachDataIdOnceUntilTheCachesAreCleared)
{
    TakeSlice(2.0);
    const std::string first = Write("0");
    EXPECT_EQ(Count(first, "#declare GEOM_C_SECTION_" + Suffix() + "=height_field{"), 1u) << first;
    EXPECT_EQ(Count(first, "#declare OBJECT_C_SECTION_" + Suffix() + "=object{"), 1u);
    EXPECT_EQ(Write("0"), "") << "asked again for the same node";
    EXPECT_NE(Write("1"), "") << "another node";
    entry->ClearCaches();
    EXPECT_EQ(Write("0"), first) << "the next scene declares it again";

    // Without this the empty answer below could come from the id having been declared already, not
    // from the entry being switched off.
    entry->ClearCaches();
    entry->GetData()->SetValid(false);
    EXPECT_EQ(Write("0"), "") << "an entry switched off";
}

TEST_F(CrossSectionSceneText, TheStereoPassesWriteTheImageFirstAndListItsRemovalSecond)
{
    TakeSlice(2.0);
    const fs::path image = folder.Path() / PovCrossSection_cls::SliceImageName(PovSideFileStem, 7, Suffix());
    // Flags 1 and 2 are the two stereo passes: the first must write the image and leave it for the
    // second, which lists the removal. The last row, with removal switched off, writes the image
    // and keeps it.
    struct Case {
        int32_t flags;
        bool remove;
        size_t written;
        size_t removals;
    } cases[] = {{1, true, 1, 0}, {2, true, 0, 1}, {3, true, 1, 1}, {3, false, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "flags " << c.flags << " remove " << c.remove);
        // The data id stays the same in all rows, so without clearing, the second row would get no
        // text at all.
        entry->ClearCaches();
        writer.images.clear();
        povRay->postRemovals.clear();
        PovPassExportFlags = c.flags;
        entry->SectionData().postScene.flag = c.remove;
        const std::string text = Write();
        // The scene names the image in each row, also with flags 2, where it relies on the file
        // from the first pass.
        EXPECT_NE(text.find("\tpng \"povsnap0007_Frame_7_GEOM_C_SECTION_" + Suffix() + ".png\"\n"), std::string::npos)
            << text;
        // Asserted before the first image is indexed, as a missing one would be read past the end.
        ASSERT_EQ(writer.images.size(), c.written);
        if (c.written) EXPECT_EQ(writer.images[0].file, image) << "in the working directory";
        ASSERT_EQ(povRay->postRemovals.size(), c.removals);
        if (c.removals) EXPECT_EQ(povRay->postRemovals[0], image);
    }
}

TEST_F(CrossSectionSceneText, TheImageHoldsTheSliceGreyAndTheFileStoresItsRowsBottomUp)
{
    TakeSlice(3.0);
    Write();
    ASSERT_EQ(writer.images.size(), 1u);
    const RecordingImageWriter::Image& handed = writer.images[0];
    ASSERT_EQ(handed.width, int32_t(kSide));
    ASSERT_EQ(handed.height, int32_t(kSide));
    // Axis z at layer 3: row r, column c is voxel (c, r, 3).
    for (uint32_t r = 0; r < kSide; ++r)
        for (uint32_t c = 0; c < kSide; ++c)
            for (int channel = 0; channel < 3; ++channel)
                ASSERT_EQ(handed.rgb[(r * kSide + c) * 3 + channel], 10 * c + 40 * r + 3) << r << " " << c;

    // The program's writer: the file's top row is the slice's last one.
    InstallSideImageWriter(nullptr);
    // The id was declared by the first Write, so it has to be forgotten before the image is
    // written again. The recorder is out of the way by now and still holds the first image, whose
    // path is used below.
    entry->ClearCaches();
    Write();
    // The wait comes before the load so that the file is complete on disk; an empty answer means
    // no image failed.
    EXPECT_TRUE(WaitForSideImages().empty());
    wxImage file;
    ASSERT_TRUE(file.LoadFile(wxString::FromUTF8(writer.images[0].file.string()), wxBITMAP_TYPE_PNG));
    ASSERT_EQ(file.GetWidth(), int(kSide));
    // Column 1 at the top of the file comes from slice row 5: 10 + 200 + 3 = 213. At the bottom it
    // is row 0 with 13.
    for (uint32_t top = 0; top < kSide; ++top)
        EXPECT_EQ(file.GetRed(1, int(top)), 10 * 1 + 40 * (kSide - 1 - top) + 3) << top;
}

TEST_F(CrossSectionSceneText, AnImageTheWriterRefusesIsReportedByTheWaitAndTheTextStillNamesIt)
{
    TakeSlice(2.0);
    writer.refuse = true;
    const std::string text = Write();
    EXPECT_NE(text.find("povsnap0007_Frame_7_GEOM_C_SECTION_" + Suffix() + ".png"), std::string::npos);
    const std::vector<fs::path> failed = WaitForSideImages();
    // The refusal does not show in the scene text, so this list is the only place here where the
    // lost image can be noticed.
    ASSERT_EQ(failed.size(), 1u);
    EXPECT_EQ(failed[0].filename().string(), "povsnap0007_Frame_7_GEOM_C_SECTION_" + Suffix() + ".png");
    EXPECT_TRUE(WaitForSideImages().empty()) << "reported once";
}

TEST_F(CrossSectionSceneText, ReliefClipAndTextureLinesFollowTheSettings)
{
    TakeSlice(3.0);
    PovCrossSectionData_cls& data = entry->SectionData();
    Parameter_cls& parameter = *entry->GetParameter();
    const double towardsZ[3] = {0.0, 0.0, 1.0};
    // Relief 16 scales the field by 1, and relief 0 still leaves 0.0003, so the field never goes
    // flat. The sign follows the view in these rows: minus along -z, plus along +z, where relief
    // -16 gives plus as well.
    struct Case {
        const char* what;
        double relief;
        const double* view;
        const char* scaleLine;
    } reliefs[] = {
        {"relief 0", 0.0, nullptr, "\tscale <1, -0.0003, 1>\n"},
        {"relief 0 seen along +z", 0.0, towardsZ, "\tscale <1, 0.0003, 1>\n"},
        {"relief 16", 16.0, nullptr, "\tscale <1, -1, 1>\n"},
        {"relief -16 seen along +z", -16.0, towardsZ, "\tscale <1, 1, 1>\n"},
    };
    for (const Case& c : reliefs) {
        const double values[4] = {3.0, c.relief, 1.0, 0.0};
        parameter.ClearKeys(values);
        entry->ClearCaches();
        const std::string text = Write("0", c.view);
        EXPECT_NE(text.find(c.scaleLine), std::string::npos) << c.what << "\n" << text;
    }

    // Clipping off translates by the negated zero; on, by Crit after the box cut.
    entry->ClearCaches();
    std::string text = Write();
    EXPECT_NE(text.find("\ttranslate <0, -0, 0>\n\tscale"), std::string::npos) << text;
    EXPECT_EQ(text.find("intersection"), std::string::npos);
    // Layer 3 of 6 puts the plane at 3 / 6 = 0.5 of the unit box, and the last step centres that
    // box on the origin.
    EXPECT_NE(text.find("\trotate <-90, 0, 0>\n\ttranslate <0, 0, 0.5>\n\ttranslate < -0.5, -0.5, -0.5 > }"),
              std::string::npos)
        << text;
    data.transNull.flag = true;
    const double clipped[4] = {3.0, 1.0, 1.0, 0.25};
    parameter.ClearKeys(clipped);
    entry->ClearCaches();
    text = Write();
    // The box keeps heights from 0.25 up, and the translation by -0.25 brings the cut down to
    // height 0.
    EXPECT_NE(text.find("\tintersection {\n\t\tbox { <0, 0.25, 0> <1, 2, 1>\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\ttranslate <0, -0.25, 0>\n"), std::string::npos);
    data.transNull.flag = false;

    // By value the texture sits in the object; mapped in global coordinates
    // the union applies it; mapped in the box's, the object scales it.
    struct Mapping {
        uint32_t type;
        uint32_t coord;
        bool global;
        bool inObject;
    } mappings[] = {{0, 0, false, true}, {1, 0, true, false}, {1, 1, false, true}};
    // Exactly one of the two places holds the texture in each row; in both it would be applied
    // twice, in neither the section would have none.
    for (const Mapping& m : mappings) {
        SCOPED_TRACE(testing::Message() << "mapping " << m.type << " coord " << m.coord);
        data.mappingType.value = m.type;
        data.mappingCoord.value = m.coord;
        entry->ClearCaches();
        text = Write();
        EXPECT_EQ(Count(text, "CROSSTEXGLOBAL_"), m.global ? 1u : 0u) << text;
        EXPECT_EQ(Count(text, "\ttexture { C_SECTION_TEX_" + Suffix()), m.inObject ? 1u : 0u);
        // The factors are one over the sizes 2, 4 and 8 handed over by Write.
        if (m.type == 1 && m.coord == 1) EXPECT_NE(text.find("\t\tscale<0.5,0.25,0.125> }\n"), std::string::npos);
    }
}

TEST_F(CrossSectionSceneText, WithoutASliceOrWithAnUnwritableNameOnlyTheEmptyObjectIsDeclared)
{
    // The object keeps its name with a box of no size, so a scene that refers to it still parses.
    const std::string empty =
        "#declare OBJECT_C_SECTION_" + Suffix() + "=object{\n\tbox{ <0, 0, 0> <0, 0, 0>}\n}\n";
    EXPECT_EQ(Write(), empty) << "no slice taken yet";
    EXPECT_TRUE(writer.images.empty());

    TakeSlice(2.0);
    // The quote would end the file name early in the scene's png line.
    PovOutputDir = wxT("out\"put/");
    // The empty object was declared under the same id above, so the id is forgotten first;
    // otherwise Write would return no text.
    entry->ClearCaches();
    EXPECT_EQ(Write(), empty);
    EXPECT_TRUE(writer.images.empty()) << "no image for a scene that cannot read it";
    EXPECT_TRUE(povRay->postRemovals.empty());
    EXPECT_FALSE(presenter.Messages().empty()) << "the name was refused with a message";
}

} // namespace xsscene
