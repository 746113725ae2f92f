// The three-view entry on a filter list: which passes compute which faces,
// its block and signature, what a menu add starts with, and its scene text:
// the exact lines of the defaults, the relief and the fillers, the images of
// a stereo pair, and the real POV-Ray parsing every form and rendering a
// corner blob where the face images put it.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/AnimationContext.h"
#include "core/CommandHistory.h"
#include "core/Parameter.h"
#include "core/PovNodeValues.h"
#include "core/SideImageWriter.h"
#include "filters/FilterCommands.h"
#include "filters/FilterGlobals.h"
#include "filters/FilterParamList.h"
#include "filters/FilterTestKit.h"
#include "objects/ObjectKinds.h"
#include "objects/PovThreeView.h"
#include "povray/PovRayNames.h"
#include "render/ColorMapTable.h"
#include "render/CustomColor.h"
#include "support/RedToBlueMap.h"
#include "support/TestEnv.h"
#include "support/PovRayCheck.h"
#include "support/RecordingPresenter.h"

namespace threeview {

namespace fs = std::filesystem;

// Keeps what the scene hands over instead of writing it; `failing` makes
// every image fail.
class CapturingWriter : public SideImageWriter_cls {
public:
    // One image as the scene passed it on: three bytes per pixel, rows in the order of the face
    // image. The path is only stored here; no file is made from it until ImageFiles writes its own
    // copy.
    struct Image {
        int32_t width, height;
        fs::path file;
        std::vector<uint8_t> rgb;
    };
    // The pixels arrive by value and are moved into the list, so they outlive the call and a test
    // can look at them after the text is written. Images stay in call order, which the stereo test
    // uses to match them to axes 0, 1 and 2.
    bool SaveBuffer(int32_t width, int32_t height, const fs::path& file, std::vector<uint8_t> rgb) override
    {
        images.push_back({width, height, file, std::move(rgb)});
        return true;
    }
    // SaveBuffer finishes its work inside the call, so nothing is ever pending and there are no
    // files to report.
    std::vector<fs::path> WaitForBuffers() override { return {}; }
    std::vector<Image> images;
};

// Shared ground for the tests: it puts the capturing writer and the presenter in place of the
// global ones, fixes the globals that image names are built from, and undoes this afterwards. The
// usual order in a test is AddFromMenu, Apply to compute the faces, then WritePov for one axis or
// BoxText for the whole entry.
class ThreeViewEntry : public ::testing::Test {
protected:
    void SetUp() override
    {
        GetCommandHistory().Clear();
        SetUserPresenter(&presenter);
        RegisterObjectKinds();
        InstallSideImageWriter(&writer);
        keptFlags = PovPassExportFlags;
        keptDir = PovOutputDir;
        PovOutputDir = wxT("./");
        // Directory and stem both show up in the expected text: "./" and "povsnap0003" give
        // "./povsnap0003_Frame_0_GEOM_THREE_VIEW_X_...png". Changing either breaks the literal
        // comparison in the default text test.
        PovSideFileStem = wxT("povsnap0003");
    }
    void TearDown() override
    {
        PovPassExportFlags = keptFlags;
        PovOutputDir = keptDir;
        PovSideFileStem.clear();
        // The writer and the presenter are members of the fixture, so the global pointers to them
        // have to be reset before the fixture is destroyed.
        InstallSideImageWriter(nullptr);
        GetCommandHistory().Clear();
        SetUserPresenter(nullptr);
        // A map left installed would leak into the next test, where a menu add would start with
        // colour type 1 instead of 0.
        GetColorMapTable().SetCustomColours(nullptr);
    }

    // Goes through the command history like a real menu add, so the add command sets the starting
    // values and the add is part of the history. The new entry is looked up at the end of the
    // list; the result is null if that entry is of another kind, which is why callers assert on
    // it.
    PovThreeView_cls* AddFromMenu(FilterParamList_cls& target)
    {
        PushMenuAdd(GetCommandHistory(), target, std::make_unique<ComThreeViewParamAdd_cls>(&target, -1, nullptr));
        return dynamic_cast<PovThreeView_cls*>(target.GetAt(target.GetCount() - 1));
    }
    // Runs a filter pass for its side effect on the entry's faces; the filtered volume itself is
    // thrown away. The voxel count must equal the product of dims.
    void Apply(const std::vector<uint8_t>& voxels, const uint32_t dims[3])
    {
        std::vector<uint8_t> output(voxels.size());
        list.ApplyFilters(output.data(), voxels.data(), dims, false, 0.0, nullptr);
    }
    // Neighbouring voxels differ strongly: 11, 48, 85 and so on, wrapping at 256 (k = 7 gives 270,
    // stored as 14). Since 37 is odd, the first 256 values are all different, so a swapped row or
    // column in these small volumes changes the image.
    static std::vector<uint8_t> Scattered(const uint32_t dims[3])
    {
        std::vector<uint8_t> voxels(static_cast<size_t>(dims[0]) * dims[1] * dims[2]);
        for (size_t k = 0; k < voxels.size(); ++k) voxels[k] = static_cast<uint8_t>((k * 37 + 11) % 256);
        return voxels;
    }
    // The six values are, in order, the layers along x, y and z, the relief, the opacity and the
    // clip level. ClearKeys takes a bare pointer without a length, so pass all six.
    static void SetValues(PovThreeView_cls& entry, std::initializer_list<double> values)
    {
        std::vector<double> v(values);
        entry.GetParameter()->ClearKeys(v.data());
    }
    // The counters are kept per axis, not per side: the plus and minus faces of an axis share one
    // image.
    static std::vector<int> Counts(const PovThreeView_cls& entry)
    {
        return {entry.GetComputeCount(0), entry.GetComputeCount(1), entry.GetComputeCount(2)};
    }
    // The entry's whole text for the root node, as the density box writes it.
    std::string BoxText(PovThreeView_cls& entry, int32_t frame = 0)
    {
        PovNodeValues node;
        PovSlotBoxArgs args;
        args.node = &node;
        args.frame = frame;
        // Clearing first makes each call write from the current settings and pass flags, so two
        // calls in one test can be compared.
        entry.ClearCaches();
        std::string out;
        entry.WritePovBoxText(out, args);
        return out;
    }
    // The face images the writer was handed, as PNG files for POV-Ray.
    std::vector<std::pair<std::string, std::string>> ImageFiles()
    {
        std::vector<std::pair<std::string, std::string>> files;
        for (const CapturingWriter::Image& image : writer.images) {
            const fs::path png = dir / image.file.filename().string();
            // This helper returns a value, so a failed write can only be an EXPECT here; gtest's
            // ASSERT needs a void function. The file is then read back because the POV-Ray runner
            // is given pairs of name and content, with the bare name that the scene text refers
            // to.
            EXPECT_TRUE(WriteSideImageFile(image.width, image.height, png, image.rgb));
            std::ifstream in(png, std::ios::binary);
            files.emplace_back(image.file.filename().string(),
                               std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
        }
        return files;
    }

    vxtest::RecordingPresenter presenter;
    CapturingWriter writer;
    vxtest::TempDir dir;
    FilterParamList_cls list{nullptr, 0};
    int32_t keptFlags = 3;
    wxString keptDir;
};

// ---- faces

TEST_F(ThreeViewEntry, PassesComputeTheShownFacesWhenDueAndAHiddenAxisKeepsItsImage)
{
    PovThreeView_cls* entry = AddFromMenu(list);
    ASSERT_NE(entry, nullptr);
    const uint32_t dims[3] = {4, 3, 2};
    const std::vector<uint8_t> voxels = Scattered(dims);
    Apply(voxels, dims);
    EXPECT_EQ(Counts(*entry), (std::vector<int>{1, 1, 1})) << "the plus faces are shown by default";
    // The 4 x 3 x 2 volume has three different sizes so that mixed-up axes show: the X face is y
    // by z (3 x 2), the Y face x by z (4 x 2), the Z face x by y (4 x 3).
    EXPECT_EQ(entry->GetFace(0).columns, 3);
    EXPECT_EQ(entry->GetFace(0).rows, 2);
    EXPECT_EQ(entry->GetFace(1).columns, 4);
    EXPECT_EQ(entry->GetFace(2).rows, 3);
    Apply(voxels, dims);
    EXPECT_EQ(Counts(*entry), (std::vector<int>{1, 1, 1})) << "nothing changed, nothing computed";

    PovThreeViewData_cls& data = entry->ViewData();
    // Minus is off by default, so without its plus face the Y axis has nothing to show. Hiding
    // alone must not cost a computation, for the other axes either.
    data.showPlus.flags[1] = false;
    Apply(voxels, dims);
    EXPECT_EQ(Counts(*entry), (std::vector<int>{1, 1, 1}));
    EXPECT_EQ(entry->GetFace(1).columns, 4) << "the hidden axis keeps its image";

    // The Y axis comes back through its other side. Its kept image is not reused: one axis
    // becoming visible takes the counts of all three from 1 to 2.
    data.showMinus.flags[1] = true;
    Apply(voxels, dims);
    EXPECT_EQ(Counts(*entry), (std::vector<int>{2, 2, 2})) << "a newly shown axis makes every shown face again";

    data.mode.value = kThreeViewCrossSection;
    Apply(voxels, dims);
    EXPECT_EQ(Counts(*entry), (std::vector<int>{3, 3, 3}));

    // Only the second value, the y layer, differs from the menu defaults, yet all three faces are
    // made again. The mode is the cross section by now, where the layers choose what is shown.
    SetValues(*entry, {0.0, 1.0, 0.0, 0.0, 1.0, 0.0});
    Apply(voxels, dims);
    EXPECT_EQ(Counts(*entry), (std::vector<int>{4, 4, 4})) << "a layer moved";

    const uint32_t bigger[3] = {5, 3, 2};
    Apply(Scattered(bigger), bigger);
    EXPECT_EQ(Counts(*entry), (std::vector<int>{5, 5, 5})) << "new sizes";
    EXPECT_EQ(entry->GetFace(1).columns, 5);

    // The opacity and the clip level take nothing.
    SetValues(*entry, {0.0, 1.0, 0.0, 0.0, 0.5, 0.3});
    // The values set just before keep the layers and the relief and change only opacity and clip
    // level; with clipping switched on as well, the counts must stay at 5.
    data.transNull.flag = true;
    Apply(Scattered(bigger), bigger);
    EXPECT_EQ(Counts(*entry), (std::vector<int>{5, 5, 5}));

    // Switched off, the entry is never dirty by itself.
    data.SetValid(false);
    // A change of mode forced a computation earlier in this test, so this shows that being
    // switched off wins over a change that would otherwise count.
    data.mode.value = kThreeViewAverage;
    EXPECT_FALSE(entry->IsDirty());
}

TEST_F(ThreeViewEntry, ReliefAndClipValuesStayOffZero)
{
    PovThreeView_cls* entry = AddFromMenu(list);
    ASSERT_NE(entry, nullptr);
    const struct {
        double emboss, crit;
        bool clip;
        double height, clipValue;
    } cases[] = {
        {0.0, 0.0, false, 0.004, 0.0},    {0.003, 0.5, false, 0.004, 0.0}, {-0.003, 0.0, true, 0.004, 0.004},
        {-0.5, 0.25, true, -0.5, 0.25},   {2.0, 0.0, true, 2.0, 0.004},
    };
    // A relief closer to zero than 0.004 is raised to 0.004, and its sign is lost: -0.003 gives
    // +0.004, while -0.5 passes unchanged. The clip value is 0 while clipping is off, whatever the
    // level (0.5 gives 0); once on, level 0 becomes 0.004 and 0.25 stays.
    for (const auto& c : cases) {
        SetValues(*entry, {0.0, 0.0, 0.0, c.emboss, 1.0, c.crit});
        entry->ViewData().transNull.flag = c.clip;
        EXPECT_EQ(entry->HeightScale(), c.height) << c.emboss;
        EXPECT_EQ(entry->ClipValue(), c.clipValue) << c.crit;
    }
}

// ---- block, signature, menu add

TEST_F(ThreeViewEntry, ABlockSettingOnlyTheModeReadsBackWithEveryOtherDefault)
{
    // The block names a single setting, so every other value checked below must come from the
    // defaults and not from the text.
    filtertest::ReadInto(list, wxT("--PovThreeView\nThreeViewMode=3\n--END\n"));
    ASSERT_EQ(list.GetCount(), 1);
    auto* entry = dynamic_cast<PovThreeView_cls*>(list.GetAt(0));
    ASSERT_NE(entry, nullptr);
    PovThreeViewData_cls& data = entry->ViewData();
    EXPECT_EQ(data.mode.value, kThreeViewCrossSection);
    for (int axis = 0; axis < 3; ++axis) {
        EXPECT_FALSE(data.showMinus.flags[axis]);
        EXPECT_TRUE(data.showPlus.flags[axis]);
        EXPECT_EQ(data.offset.values[axis], 0.0f);
    }
    EXPECT_TRUE(data.addFiller.flag);
    EXPECT_FALSE(data.drawFrame.flag);
    EXPECT_TRUE(data.smooth.flag);
    EXPECT_TRUE(data.shade.flag);
    EXPECT_FALSE(data.multiply.flag);
    EXPECT_FALSE(data.transNull.flag);
    // The mode read above leaves no trace in the signature; what changes it here is switching the
    // entry off.
    EXPECT_EQ(entry->GetSignature(), wxT("ThreeView::1"));
    data.SetValid(false);
    EXPECT_EQ(entry->GetSignature(), wxT("ThreeView::0::"));

    // Written and read again, it is the same entry with its keys.
    SetValues(*entry, {1.0, 2.0, 3.0, 1.5, 0.5, 0.25});
    // 0.125, like the 1.5, 0.5 and 0.25 among the keys, has an exact binary form, so the values
    // can be compared with EXPECT_EQ after the trip through text.
    data.offset.values[2] = 0.125f;
    const wxString text = entry->ToText();
    FilterParamList_cls other{nullptr, 0};
    filtertest::ReadInto(other, text);
    ASSERT_EQ(other.GetCount(), 1);
    auto* back = dynamic_cast<PovThreeView_cls*>(other.GetAt(0));
    ASSERT_NE(back, nullptr);
    // Comparing the whole text covers the settings that are not checked one by one below. The
    // entry is still switched off here, so that state has to survive the trip too.
    EXPECT_EQ(back->ToText().utf8_string(), text.utf8_string());
    EXPECT_EQ(back->GetParameter()->Evaluate(0.0)[3], 1.5);
    EXPECT_EQ(back->ViewData().offset.values[2], 0.125f);

    // A spoilt mode from a file becomes the default.
    FilterParamList_cls spoilt{nullptr, 0};
    // 9 is not a known mode. Reading must replace it instead of keeping the number or dropping the
    // entry, so the list still holds one.
    filtertest::ReadInto(spoilt, wxT("--PovThreeView\nThreeViewMode=9\n--END\n"));
    ASSERT_EQ(spoilt.GetCount(), 1);
    EXPECT_EQ(dynamic_cast<PovThreeView_cls*>(spoilt.GetAt(0))->ViewData().mode.value, kThreeViewMaximum);
}

TEST_F(ThreeViewEntry, AMenuAddStartsLitByAmbientLightAndOnTheFirstCustomMapWhenThereIsOne)
{
    PovThreeView_cls* plain = AddFromMenu(list);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->ViewData().colorType.value, 0u);
    EXPECT_FLOAT_EQ(plain->ViewData().diffuse.value, 0.2f);
    EXPECT_FLOAT_EQ(plain->ViewData().ambient.value, 0.8f);
    const double* values = plain->GetParameter()->Evaluate(0.0);
    EXPECT_EQ(std::vector<double>(values, values + 6), (std::vector<double>{0, 0, 0, 0, 1, 0}));

    // The map is installed between the two adds, so the same command is seen without and with a
    // custom map. The colour type is chosen at the moment of the add.
    vxtest::UseRedToBlueMap();
    PovThreeView_cls* coloured = AddFromMenu(list);
    ASSERT_NE(coloured, nullptr);
    EXPECT_EQ(coloured->ViewData().colorType.value, 1u);
    EXPECT_NE(coloured->GetParameter(), plain->GetParameter());

    // Deleted and brought back, the entry finds its parameter again.
    Parameter_cls* parameter = coloured->GetParameter();
    // From here on the old entry pointer is not used again: after the undo the entry is fetched
    // from the list anew, and only the address of its parameter is compared.
    list.DeleteEntry(coloured);
    EXPECT_EQ(list.GetCount(), 1);
    GetCommandHistory().Undo();
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(dynamic_cast<PovThreeView_cls*>(list.GetAt(1))->GetParameter(), parameter);
}

// ---- scene text

TEST_F(ThreeViewEntry, TheDefaultTextOfAnAxisReadsAsWritten)
{
    PovThreeView_cls* entry = AddFromMenu(list);
    ASSERT_NE(entry, nullptr);
    const uint32_t dims[3] = {4, 3, 2};
    Apply(Scattered(dims), dims);
    PovPassExportFlags = 0;
    // The trailing 0 is not the frame number: the stereo test builds the same suffix while writing
    // frame 7.
    const std::string n = entry->GetIdSuffix().utf8_string() + "0";
    const double extents[3] = {1, 1, 1};
    const std::string x = entry->WritePov(0, n, 0, extents);

    const std::string field = "#declare GEOM_THREE_VIEW_X_" + n +
                              "=height_field{\n\tpng \"./povsnap0003_Frame_0_GEOM_THREE_VIEW_X_" + n +
                              ".png\"\n\tsmooth\n}\n\n";
    EXPECT_EQ(x.substr(0, field.size()), field);
    EXPECT_NE(x.find("#declare THREE_VIEW_FINISH_X_" + n + "=finish{\n"), std::string::npos);
    EXPECT_NE(x.find("\n#declare THREE_VIEW_TEX_X_" + n + "=texture{\n"), std::string::npos);
    // The minus object is expected although that side is hidden by default: both sides are
    // declared whatever is shown. A height field rises along y from 0 to 1; scaled by -0.0003 and
    // turned 90 degrees about z, its top lands at x = +0.0003, just inside the box, and the last
    // translate centres the box on the origin. The "-0" parts are negated zero offsets and belong
    // to the exact text.
    const std::string minus = "\n#declare OBJECT_THREE_VIEW_X_MINUS_" + n + "=object{\n\tunion {\n\t\tobject{ GEOM_THREE_VIEW_X_" +
                              n + "}\n\t}\n\ttexture { THREE_VIEW_TEX_X_" + n +
                              "\n\t}\n\thollow\n\ttranslate <0, -0, 0>\n\tscale <1, -0.0003, 1>\n\trotate <0, 0, "
                              "90>\n\ttranslate <-0, 0, 0>\n\ttranslate < -0.5, -0.5, -0.5 > }\n\n";
    EXPECT_NE(x.find(minus), std::string::npos) << x;
    EXPECT_NE(x.find("\ttranslate <1, 0, 0>\n"), std::string::npos) << "the plus face on x = 1";
    EXPECT_EQ(x.find("polygon"), std::string::npos) << "no filler without offsets";
    EXPECT_TRUE(writer.images.empty()) << "a pass without the image flag writes none";

    // Off, or with nothing of its clip range, only the colour map is left.
    entry->ViewData().SetValid(false);
    const std::string off = BoxText(*entry);
    // rfind with position 0 can match only at the very start, so this is a test for a prefix.
    EXPECT_EQ(off.rfind("#declare THREE_VIEW_CLRMAP_", 0), 0u);
    EXPECT_EQ(off.find("GEOM_"), std::string::npos);
}

TEST_F(ThreeViewEntry, TheReliefScalesEachFaceTowardsTheBoxAndOffsetsWriteTheirFillers)
{
    PovThreeView_cls* entry = AddFromMenu(list);
    ASSERT_NE(entry, nullptr);
    const uint32_t dims[3] = {4, 3, 2};
    Apply(Scattered(dims), dims);
    PovPassExportFlags = 0;
    const double extents[3] = {1, 1, 1};
    const std::string n = "N";
    // Cuts the y scale out of the first scale line after the object's name. The searched text is
    // 11 characters long, so "scale <1, -0.0003, 1>" yields "-0.0003".
    const auto scaleOf = [&](int axis, const char* side) {
        const std::string text = entry->WritePov(axis, n, 0, extents);
        const std::string object = std::string("OBJECT_THREE_VIEW_") + "XYZ"[axis] + side;
        const size_t at = text.find("\tscale <1, ", text.find(object));
        return text.substr(at + 11, text.find(',', at + 11) - at - 11);
    };
    const struct {
        double emboss;
        int axis;
        const char* side;
        const char* scale;
    } cases[] = {
        {16, 0, "_MINUS_", "-1"}, {16, 0, "_PLUS_", "1"}, {16, 1, "_MINUS_", "1"}, {16, 1, "_PLUS_", "-1"},
        {16, 2, "_MINUS_", "-1"}, {0, 0, "_MINUS_", "-0.0003"}, {0, 0, "_PLUS_", "-0.0003"},
        {0, 1, "_MINUS_", "0.0003"}, {0, 1, "_PLUS_", "0.0003"}, {0, 2, "_PLUS_", "-0.0003"},
    };
    // The numbers fit relief / 16: 16 gives 1, and relief 0, raised to 0.004, gives 0.00025,
    // written as 0.0003. At relief 16 the two sides of an axis have opposite signs, because each
    // must rise into the box; at relief 0 both sides keep the same sign.
    for (const auto& c : cases) {
        SetValues(*entry, {0, 0, 0, c.emboss, 1, 0});
        EXPECT_EQ(scaleOf(c.axis, c.side), c.scale) << c.emboss << " " << c.axis << c.side;
    }

    // Offsets (0.1, 0, 0): the Y and Z faces get the polygon beyond x = 1
    // (plus shown), then also the one before x = 0 (minus shown); X gets none.
    PovThreeViewData_cls& data = entry->ViewData();
    data.offset.values[0] = 0.1f;
    // The filler switch is off and the polygons are still expected, so the scene text does not
    // depend on it, unlike the GL drawing.
    data.addFiller.flag = false;
    const auto polygons = [&](int axis) {
        const std::string text = entry->WritePov(axis, n, 0, extents);
        const std::string object = std::string("OBJECT_THREE_VIEW_") + "XYZ"[axis] + "_MINUS_";
        const std::string block = text.substr(text.find(object), text.find("hollow", text.find(object)) - text.find(object));
        std::vector<std::string> found;
        // Searches only between the object's name and its "hollow" keyword, so polygons of the
        // plus object are not counted. Each match is taken to the end of its line.
        for (size_t at = block.find("polygon"); at != std::string::npos; at = block.find("polygon", at + 1))
            found.push_back(block.substr(at, block.find('\n', at) - at));
        return found;
    };
    EXPECT_TRUE(polygons(0).empty());
    // A POV-Ray polygon starts with its number of points and repeats the first one to close, hence
    // 5 for a rectangle. With the x offset 0.1 it spans x = 1 to 1.1.
    const std::string two = "polygon { 5,<1,0,0>,<1.1,0,0>,<1.1,0,1>,<1,0,1>,<1,0,0>}";
    EXPECT_EQ(polygons(1), (std::vector<std::string>{two}));
    EXPECT_EQ(polygons(2), (std::vector<std::string>{two}));
    data.showMinus.flags[0] = true;
    const std::string one = "polygon { 5,<0,0,0>,<-0.1,0,0>,<-0.1,0,1>,<0,0,1>,<0,0,0>}";
    // Order matters in this comparison: the polygon before x = 0 is written ahead of the one
    // beyond x = 1.
    EXPECT_EQ(polygons(1), (std::vector<std::string>{one, two}));
    // Cut by value, a face is an intersection and has no fillers.
    data.transNull.flag = true;
    EXPECT_TRUE(polygons(1).empty());
}

TEST_F(ThreeViewEntry, PatternMappingDeclaresTheSharedFinishAndTextureOnTheXAxisOnly)
{
    PovThreeView_cls* entry = AddFromMenu(list);
    ASSERT_NE(entry, nullptr);
    const uint32_t dims[3] = {4, 3, 2};
    Apply(Scattered(dims), dims);
    PovPassExportFlags = 0;
    PovThreeViewData_cls& data = entry->ViewData();
    data.mappingType.value = 1;
    data.mappingCoord.value = 0;
    const double extents[3] = {2, 1, 1};
    const std::string n = "N";
    const std::string x = entry->WritePov(0, n, 0, extents);
    const std::string y = entry->WritePov(1, n, 0, extents);
    EXPECT_NE(x.find("#declare THREE_VIEW_FINISH_N=finish{"), std::string::npos);
    EXPECT_NE(x.find("#declare THREE_VIEW_TEX_N=texture{"), std::string::npos);
    EXPECT_NE(x.find("#declare THREEVIEWGLOBAL_N=1;"), std::string::npos);
    // The Y text uses names that only the X text declares, so the X axis has to come first in the
    // scene.
    EXPECT_EQ(y.find("THREE_VIEW_FINISH_"), std::string::npos);
    EXPECT_EQ(y.find("#declare THREE_VIEW_TEX_"), std::string::npos);
    data.mappingCoord.value = 1;
    // With this coordinate setting the face refers to the shared texture itself and scales it: the
    // box is 2 wide in x, which gives 1 / 2 = 0.5 there.
    EXPECT_NE(entry->WritePov(1, n, 0, extents).find("\ttexture { THREE_VIEW_TEX_N\n\t\tscale<0.5,1,1>}\n"),
              std::string::npos);
}

TEST_F(ThreeViewEntry, AStereoPairWritesTheImagesInItsFirstPassAndBothTextsNameThem)
{
    PovThreeView_cls* entry = AddFromMenu(list);
    ASSERT_NE(entry, nullptr);
    const uint32_t dims[3] = {4, 3, 2};
    Apply(Scattered(dims), dims);
    // Flag 1 stands for the first pass of the pair, which writes the images; flag 2 further down
    // is the second pass, and 0 in the other tests writes none.
    PovPassExportFlags = 1;
    const std::string first = BoxText(*entry, 7);
    ASSERT_EQ(writer.images.size(), 3u);
    const std::string n = entry->GetIdSuffix().utf8_string() + "0";
    for (int axis = 0; axis < 3; ++axis) {
        const CapturingWriter::Image& image = writer.images[static_cast<size_t>(axis)];
        EXPECT_EQ(image.file.filename().string(), PovThreeView_cls::FaceImageName(PovSideFileStem, axis, n, 7));
        EXPECT_EQ(image.width, entry->GetFace(axis).columns);
        EXPECT_EQ(image.height, entry->GetFace(axis).rows);
        // Grey pixels in the image's row order: the writer puts the last row first.
        ASSERT_EQ(image.rgb.size(), static_cast<size_t>(image.width * image.height * 3));
        // Byte 3 is the red of the second pixel in the first row, and the last byte belongs to the
        // last pixel of the last row. For the 3 x 2 X face that is byte 17 of 18. Together they
        // catch a flipped or transposed image.
        EXPECT_EQ(image.rgb[3], entry->GetFace(axis).image[0][1]);
        EXPECT_EQ(image.rgb[4], image.rgb[3]);
        EXPECT_EQ(image.rgb.back(), entry->GetFace(axis).image.back().back());
        EXPECT_NE(first.find("\"./" + image.file.filename().string() + "\""), std::string::npos);
    }
    PovPassExportFlags = 2;
    const std::string second = BoxText(*entry, 7);
    EXPECT_EQ(writer.images.size(), 3u) << "the second eye writes nothing";
    // The second eye must name the very files the first one wrote, down to the frame number, or it
    // would look for images that do not exist.
    EXPECT_EQ(second, first);
}

// ---- the real POV-Ray

std::string SceneAround(const std::string& body, int axis)
{
    // Orthographic, from the plus side of the axis onto the box: the picture's
    // columns run along the face's image columns, its rows up its image rows.
    static const char* const kCameras[3] = {
        "camera { orthographic location <5,0,0> direction <-1,0,0> right <0,1.2,0> up <0,0,1.2> }\n",
        "camera { orthographic location <0,5,0> direction <0,-1,0> right <1.2,0,0> up <0,0,1.2> }\n",
        "camera { orthographic location <0,0,5> direction <0,0,-1> right <1.2,0,0> up <0,1.2,0> }\n"};
    // The view is 1.2 wide around a box of 1, which leaves a margin of 0.1 on each side. The two
    // lights stand opposite each other, so a face is lit whichever way it points.
    return "global_settings { assumed_gamma 1.0 }\nbackground { rgb <0,0,0> }\n"
           "light_source { <3,4,5> rgb 1 }\nlight_source { <-3,-4,-5> rgb 1 }\n" +
           std::string(kCameras[axis]) + body;
}

TEST_F(ThreeViewEntry, POVRayParsesEveryFormOfTheText)
{
    vxtest::UseRedToBlueMap();
    const uint32_t dims[3] = {6, 5, 4};
    const std::vector<uint8_t> voxels = Scattered(dims);
    const struct {
        uint32_t mapping, coord;
        bool clip, computed, coloured;
    } cases[] = {
        {0, 0, false, true, true},  {0, 0, true, true, true},   {0, 0, false, true, false}, {1, 0, false, true, true},
        {1, 1, true, true, true},   {1, 1, false, true, false}, {0, 0, false, false, true}, {1, 0, false, false, true},
        {1, 1, true, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "mapping " << c.mapping << " coord " << c.coord << " clip " << c.clip
                                        << " computed " << c.computed << " coloured " << c.coloured);
        // A list per case, so each entry starts from the menu defaults and no settings carry over
        // from the case before.
        FilterParamList_cls own{nullptr, 0};
        PovThreeView_cls* entry = AddFromMenu(own);
        ASSERT_NE(entry, nullptr);
        PovThreeViewData_cls& data = entry->ViewData();
        for (int axis = 0; axis < 3; ++axis) data.showMinus.flags[axis] = true;
        data.offset.values[1] = 0.1f;
        data.offset.values[2] = 0.2f;
        data.mappingType.value = c.mapping;
        data.mappingCoord.value = c.coord;
        data.patternType.value = TextureMapping_cls::kBozo;
        data.transNull.flag = c.clip;
        data.colorType.value = c.coloured ? 1 : 0;
        SetValues(*entry, {0, 0, 0, 8, 1, 0.2});
        // Without a pass the entry has no face images. Its text must parse even then, because the
        // union below still names all six objects.
        if (c.computed) {
            std::vector<uint8_t> output(voxels.size());
            own.ApplyFilters(output.data(), voxels.data(), dims, false, 0.0, nullptr);
        }
        // The writer is shared by all cases; without this the images of earlier ones would be
        // counted and handed to POV-Ray again.
        writer.images.clear();
        PovPassExportFlags = 1;
        const std::string text = BoxText(*entry);
        std::string body = text + "union {\n";
        const std::string n = entry->GetIdSuffix().utf8_string() + "0";
        for (const char* face : {"X_MINUS_", "Y_MINUS_", "Z_MINUS_", "X_PLUS_", "Y_PLUS_", "Z_PLUS_"})
            body += std::string("\tobject { OBJECT_THREE_VIEW_") + face + n + "}\n";
        // The shared texture is applied from outside only if the entry's text declared the marker.
        // The check is left to POV-Ray, so one body serves every case.
        body += "#ifdef (THREEVIEWGLOBAL_" + n + ")\n\ttexture { THREE_VIEW_TEX_" + n + " }\n#end\n}\n";
        vxtest::PovRayRunOptions options;
        options.files = ImageFiles();
        // Six faces are shown but three images are enough, since both sides of an axis use the
        // same one.
        EXPECT_EQ(options.files.size(), c.computed ? 3u : 0u);
        const vxtest::PovRayRun run = vxtest::RenderWithPovRay(SceneAround(body, 2), options);
        EXPECT_TRUE(run.Succeeded()) << run.Describe() << "\n" << body;
    }
}

TEST_F(ThreeViewEntry, POVRayShowsACornerBlobInTheSameCornerOfEachPlusFace)
{
    vxtest::UseRedToBlueMap();
    PovThreeView_cls* entry = AddFromMenu(list);
    ASSERT_NE(entry, nullptr);
    PovThreeViewData_cls& data = entry->ViewData();
    data.colorType.value = 1;
    SetValues(*entry, {0, 0, 0, 2, 1, 0});
    // Bright at high x, low y and high z; dark everywhere else.
    const uint32_t dims[3] = {8, 8, 8};
    // 512 is 8 x 8 x 8. The blob fills voxels 5 to 7 in x and z and 0 to 2 in y, so its centre
    // lies at 6.5 / 8 = 0.81 and 1.5 / 8 = 0.19, the fractions used below.
    std::vector<uint8_t> voxels(512, 0);
    for (uint32_t z = 5; z < 8; ++z)
        for (uint32_t y = 0; y < 3; ++y)
            for (uint32_t x = 5; x < 8; ++x) voxels[x + 8 * (y + 8 * z)] = 255;
    Apply(voxels, dims);
    PovPassExportFlags = 1;
    const std::string text = BoxText(*entry);
    const std::string n = entry->GetIdSuffix().utf8_string() + "0";
    vxtest::PovRayRunOptions options;
    options.files = ImageFiles();
    options.width = 48;
    options.height = 48;
    // Where the blob lies on each face, as (column, row) fractions of the
    // face: X (y, z), Y (x, z), Z (x, y).
    const struct {
        int axis;
        double u, v;
    } faces[] = {{0, 0.19, 0.81}, {1, 0.81, 0.81}, {2, 0.81, 0.19}};
    for (const auto& face : faces) {
        SCOPED_TRACE(testing::Message() << "axis " << face.axis);
        const std::string body = text + "object { OBJECT_THREE_VIEW_" + "XYZ"[face.axis] + "_PLUS_" + n + " }\n";
        const vxtest::PovRayRun run = vxtest::RenderWithPovRay(SceneAround(body, face.axis), options);
        ASSERT_TRUE(run.Succeeded()) << run.Describe();
        // Box fraction f lies at (f - 0.5) / 1.2 + 0.5 of the picture.
        const auto at = [&](double u, double v) {
            // For u = 0.81 this gives (0.31 / 1.2 + 0.5) * 48 = 36.4, column 36. Rows count from
            // the top of the picture, so v is subtracted: 0.81 gives 11.6, row 11.
            const int column = static_cast<int>(((u - 0.5) / 1.2 + 0.5) * options.width);
            const int row = static_cast<int>((0.5 - (v - 0.5) / 1.2) * options.height);
            return run.Pixel(column, row);
        };
        const vxtest::Rgb blob = at(face.u, face.v);
        // The point mirrored through the face's centre. If the image were flipped both ways the
        // two colours would trade places, and if flipped one way the blob would be missing from
        // its spot.
        const vxtest::Rgb across = at(1.0 - face.u, 1.0 - face.v);
        // The map runs from red for low to blue for high values. Comparing the two channels with a
        // margin of 40 keeps the check independent of the exact shade the lighting gives.
        EXPECT_GT(blob[2], blob[0] + 40) << "blue where the blob is";
        EXPECT_GT(across[0], across[2] + 40) << "red across the face";
    }
}

} // namespace threeview
