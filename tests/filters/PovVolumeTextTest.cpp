// The Volume entry's POV-Ray text and the filter list's gathering of it: the
// exact texts of functions, profiles, media and the density container, that
// each name is declared once per scene, and which entries each gatherer
// visits. Whole scenes go through the real POV-Ray in DensityBoxSceneTest.
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/PovNodeValues.h"
#include "filters/FilterKinds.h"
#include "filters/FilterParamList.h"
#include "filters/PovFog.h"
#include "filters/PovVolume.h"
#include "povray/LightSphereText.h"
#include "support/MediaDefaults.h"
#include "support/RecordingPresenter.h"

namespace {

// The search resumes one character after each hit, so overlapping hits would count separately. A
// part also counts inside longer names: "#macro CLRMAP10" matches the SHADE macro too.
int CountText(const std::string& text, const std::string& part)
{
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// Slot 0 holds the file of the current step and slot 4 the one it is blended with. An empty name
// means that there is no file.
std::vector<wxString> Files(const wxString& current, const wxString& next = wxString())
{
    std::vector<wxString> files(8);
    files[0] = current;
    files[4] = next;
    return files;
}

// The cast to a reference throws if the entry is of another kind, so a test does not go on with a
// wrong type.
PovVolume_cls& AddVolume(FilterParamList_cls& list)
{
    return dynamic_cast<PovVolume_cls&>(*list.AddVolume(-1, nullptr));
}

// Target and valid flag are set before the entry is created, so entries that are switched off can
// be put in the list as well.
PovFog_cls& AddFog(FilterParamList_cls& list, const wxString& target, bool valid)
{
    PovFogData_cls settings;
    settings.target.SetValue(target);
    settings.SetValid(valid);
    return dynamic_cast<PovFog_cls&>(*settings.CreateFilter(-1, list));
}


// The common volume settings and the light sphere text are shared by the whole program, so they
// are put back around each test. The list is new for each test, and with it the record of what a
// scene has already declared.
class PovVolumeTextTest : public testing::Test {
protected:
    void SetUp() override
    {
        vxtest::ResetSharedMediaSettings();
        LightSphereText().clear();
    }
    // Tests change shared settings such as the interpolation and the periodic flag; without this
    // reset later tests would start from those values.
    void TearDown() override { vxtest::ResetSharedMediaSettings(); }

    FilterParamList_cls list{nullptr, 0};
};

// The expected text for node "0" with a file. The name ends in the node's id, which keeps the
// functions of different nodes apart.
constexpr const char* kFunctionA = "#declare DF3A_000=function{\n"
                                   "\tpattern{\n"
                                   "\t\tdensity_file df3 \"/data/blob 0.df3\"\n"
                                   "\t\tinterpolate 1\n"
                                   "\t\t//scale <1.00392,1.00392,1.03226>\n"
                                   "\t} }\n";
// Without a file the function is still declared, as a constant 0, so that text calling DF3A_000
// still finds it. The interpolation line goes, as there is no file to interpolate.
constexpr const char* kFunctionNone = "#declare DF3A_000=function{\n"
                                      "\tpattern{\n"
                                      "\t\tfunction { 0 }\n"
                                      "\t\t//scale <1.00392,1.00392,1.03226>\n"
                                      "\t} }\n";

// ClearTextCaches stands for the start of a new scene. Within a scene a repeated request for a
// node returns an empty text, so that no name is declared twice.
TEST_F(PovVolumeTextTest, DensityFunctionsReadTheSlotsFilesOncePerScene)
{
    PovVolume_cls& volume = AddVolume(list);
    // Blending adds a second function, DF3B, for the next step's file after the unchanged first
    // one.
    const std::string blended = std::string(kFunctionA) +
                                "#declare DF3B_000=function{\n\tpattern{\n"
                                "\t\tdensity_file df3 \"/data/blob 1.df3\"\n\t\tinterpolate 1\n"
                                "\t\t//scale <1.00392,1.00392,1.03226>\n\t} }\n";
    struct Case {
        const char* what;
        wxString current;
        bool blend;
        float fraction;
        std::string expected;
    } cases[] = {
        {"plain", wxT("/data/blob 0.df3"), false, 0.5f, kFunctionA},
        {"blend at 0 needs no second file", wxT("/data/blob 0.df3"), true, 0.0f, kFunctionA},
        {"blended", wxT("/data/blob 0.df3"), true, 0.5f, blended},
        {"no file", wxString(), false, 0.0f, kFunctionNone},
    };
    for (const Case& c : cases) {
        // Without this each case after the first would get an empty text, since they all ask for
        // node "0".
        list.ClearTextCaches();
        EXPECT_EQ(volume.WriteDensityFunctions("0", Files(c.current, wxT("/data/blob 1.df3")), c.blend, c.fraction),
                  c.expected)
            << c.what;
    }

    // Once per scene and node; the next scene writes it again.
    EXPECT_EQ(volume.WriteDensityFunctions("0", Files(wxT("/data/blob 0.df3")), false, 0.0f), "");
    // Node "01" has its own place in the record and is written although "0" is done. The empty
    // answer just before came after a case without a file, so the record goes by node and not by
    // file name.
    EXPECT_NE(volume.WriteDensityFunctions("01", Files(wxT("/data/blob 0.df3")), false, 0.0f), "");
    list.ClearTextCaches();
    EXPECT_EQ(volume.WriteDensityFunctions("0", Files(wxT("/data/blob 0.df3")), false, 0.0f), kFunctionA);

    // The interpolation is the shared setting; the comment stays as it is.
    PovVolume_cls::GetCommon().interpolate.value = 2;
    // The functions were just written, so the new setting shows only after the record is cleared.
    list.ClearTextCaches();
    const std::string cubic = volume.WriteDensityFunctions("0", Files(wxT("/data/blob 0.df3")), false, 0.0f);
    EXPECT_NE(cubic.find("\t\tinterpolate 2\n\t\t//scale <1.00392,1.00392,1.03226>\n"), std::string::npos) << cubic;
}

// A double quote would end the string literal in the scene text. The name is therefore left out,
// the function falls back to the constant 0, and one message names the file.
TEST_F(PovVolumeTextTest, AFileNameThatCannotStandInASceneIsRefusedAndReadsAsNoData)
{
    PovVolume_cls& volume = AddVolume(list);
    // The presenter is shared between tests, so earlier messages are dropped before counting.
    vxtest::Ui().Reset();
    EXPECT_EQ(volume.WriteDensityFunctions("0", Files(wxT("/data/say \"hi\".df3")), false, 0.0f), kFunctionNone);
    // Fatal on failure, because the first message is read next.
    ASSERT_EQ(vxtest::Ui().Messages().size(), 1u);
    EXPECT_TRUE(vxtest::Ui().Messages()[0].text.Contains(wxT("say \"hi\".df3")));
}

// The profile is a macro taking translation, scale and colour map, so the main media and the
// shifted shade media can use the same density. Each case sets the form of its function line:
// plain, blended, or nested with optional noise.
TEST_F(PovVolumeTextTest, DensityProfileForms)
{
    PovVolume_cls& volume = AddVolume(list);
    const std::string head = "\n#macro DensityProfile_000 ( VTranslate, VScale, colorMap)\ndensity{\n";
    const std::string tail = "\tfrequency 0\n\tscale VScale\n\ttranslate VTranslate\n\tcolor_map { colorMap }\n}\n#end\n";
    // The child grid fills the middle half of its parent: 2*x-0.5 turns 0.25 into 0 and 0.75 into
    // 1. The first mask takes the border values and the second leaves them out, so just one of the
    // two functions counts at any point.
    const std::string nestedStart =
        "\tfunction {(\n"
        "\t\t((x<=0.25)|(x>=0.75)|(y<=0.25)|(y>=0.75)|(z<=0.25)|(z>=0.75)) * DF3A_000(x,y,z) +\n"
        "\t\t((x>0.25)&(x<0.75)&(y>0.25)&(y<0.75)&(z>0.25)&(z<0.75)) * DF3A_0000(2*x-0.5,2*y-0.5,2*z-0.5))\n";
    // The blend weights add up to 0.9998 rather than 1: a fraction of 0.25 leaves 0.7498 for the
    // current step. Noise 1 is f_noise3d and 2 is f_agate, with coordinates multiplied by the
    // inverse of the scale, so 0.01 gives 100 and 0.25 gives 4.
    struct Case {
        const char* what;
        bool blend;
        float fraction;
        bool nested;
        uint32_t noise;
        float noiseScale;
        std::string function;
    } cases[] = {
        {"plain", false, 0.5f, false, 0, 0.01f, "\tfunction {  DF3A_000(x,y,z) }\n"},
        {"blend off ignores the fraction", false, 1.0f, false, 0, 0.01f, "\tfunction {  DF3A_000(x,y,z) }\n"},
        {"blended at 0 is plain", true, 0.0f, false, 0, 0.01f, "\tfunction {  DF3A_000(x,y,z) }\n"},
        {"blended", true, 0.25f, false, 0, 0.01f,
         "\tfunction { 0.7498 * DF3A_000(x,y,z) + 0.25 * DF3B_000(x,y,z) }\n"},
        // 1 is held at the float 0.9998; 0.9998 minus that float is a hair below 0.
        {"blended at 1", true, 1.0f, false, 0, 0.01f,
         "\tfunction { -0 * DF3A_000(x,y,z) + 0.9998 * DF3B_000(x,y,z) }\n"},
        {"nested", false, 0.0f, true, 0, 0.01f, nestedStart + "\t}\n"},
        {"nested wins over blending", true, 0.5f, true, 0, 0.01f, nestedStart + "\t}\n"},
        {"nested with noise", false, 0.0f, true, 1, 0.01f,
         nestedStart + "\t\t* (1-f_noise3d(x*100,y*100,z*100)*0.25)\n\t}\n"},
        {"nested with agate", false, 0.0f, true, 2, 0.25f, nestedStart + "\t\t* (1-f_agate(x*4,y*4,z*4)*0.25)\n\t}\n"},
        {"no noise for a scale of 0", false, 0.0f, true, 1, 0.0f, nestedStart + "\t}\n"},
        {"no noise for a negative scale", false, 0.0f, true, 2, -0.5f, nestedStart + "\t}\n"},
        {"plain never has noise", false, 0.0f, false, 1, 0.01f, "\tfunction {  DF3A_000(x,y,z) }\n"},
    };
    for (const Case& c : cases) {
        // Set anew for each case, since one volume serves them all and would carry the last noise
        // over.
        volume.GetVolumeData().noise.value = c.noise;
        volume.GetVolumeData().noiseScale.value = c.noiseScale;
        const PovNodeValues node = c.nested ? vxtest::NestedGridNode() : PovNodeValues();
        list.ClearTextCaches();
        EXPECT_EQ(volume.WriteDensityProfile(Files(wxT("a.df3"), wxT("b.df3")), node, c.blend, c.fraction),
                  head + c.function + tail)
            << c.what;
    }

    // A tiny noise scale keeps its factor within the int range.
    volume.GetVolumeData().noise.value = 1;
    // The inverse would be 1e30, so it is held at 2147483647.
    volume.GetVolumeData().noiseScale.value = 1e-30f;
    list.ClearTextCaches();
    const std::string huge = volume.WriteDensityProfile(Files(wxT("a.df3")), vxtest::NestedGridNode(), false, 0.0f);
    EXPECT_NE(huge.find("f_noise3d(x*2147483647,y*2147483647,z*2147483647)"), std::string::npos) << huge;

    // Without a file the density block is empty (no density); once per scene.
    list.ClearTextCaches();
    // The macro is still declared, so that an interior calling it can be parsed.
    EXPECT_EQ(volume.WriteDensityProfile(Files(wxString()), PovNodeValues(), false, 0.0f), head + "}\n#end\n");
    // The empty form counts as written too, so a second request returns nothing.
    EXPECT_EQ(volume.WriteDensityProfile(Files(wxString()), PovNodeValues(), false, 0.0f), "");
}

// Each level of a nested grid divides the sample counts and the detail raises them. The other
// lines come from the common settings and stay the same in all cases.
TEST_F(PovVolumeTextTest, SamplesFollowDetailDepthAndTreeQuality)
{
    PovVolume_cls& volume = AddVolume(list);
    const auto lines = [](const std::string& samples) {
        return "\t\tintervals 1\n\t\tsamples " + samples + "\n\t\taa_level 4\n\t\taa_threshold 0.05\n\t\tmethod 3\n";
    };
    // With quality 0 each level halves the counts: 64,128 at depth 3 gives 8,16, and at depth 7
    // the 0.5 is held at 1. Quality 4 divides by nothing. The detail multiplies by 1 + detail, at
    // most 2, so 64,128 becomes 128,256.
    struct Case {
        bool nested;
        uint32_t quality;
        float detail;
        int32_t depth;
        bool local;
        const char* samples;
    } cases[] = {
        {true, 0, 0.0f, 3, false, "8,16"},
        {true, 0, 0.0f, 7, false, "1,1"},
        {true, 0, 1.0f, 0, false, "128,256"},
        {true, 0, 5.0f, 0, false, "128,256"}, // the detail counts at most once
        {true, 1, 0.0f, 2, false, "20,41"},   // 64 / 1.75 = 36, / 1.75 = 20; 128 -> 73 -> 41
        {true, 4, 0.0f, 6, false, "64,128"},
        {false, 0, 0.0f, 5, false, "64,128"}, // an octo tree divides nothing
        {false, 0, 0.0f, 0, true, "10,20"},
    };
    // The volume's own counts stay set throughout, but they apply only in the case that turns the
    // local set on.
    volume.GetVolumeData().sampleMin.value = 10;
    volume.GetVolumeData().sampleMax.value = 20;
    for (const Case& c : cases) {
        PovNodeValues node;
        node.nestedGrid = c.nested;
        node.volumeQuality = c.quality;
        // Written in each case, so that the flag does not carry over from one row to the next.
        volume.GetVolumeData().useLocalSet.flag = c.local;
        EXPECT_EQ(volume.WriteNodeSampling("\t\t", c.detail, c.depth, node), lines(c.samples))
            << c.nested << " " << c.quality << " " << c.detail << " " << c.depth;
    }

    // The fog's lines: common settings, no tree division and no minimum.
    PovVolumeCommon_cls& common = PovVolume_cls::GetCommon();
    // The last case left the volume's local set on, and the result is still 64,128: this static
    // function does not look at a volume's own counts.
    EXPECT_EQ(PovVolume_cls::WriteMediaSampling("\t", 0.0f),
              "\tintervals 1\n\tsamples 64,128\n\taa_level 4\n\taa_threshold 0.05\n\tmethod 3\n");
    common.intervals.value = 2;
    common.aaThreshold.value = 0.125f;
    common.samplingMethod.value = 1;
    // A detail of 3 counts as 1 here too, which doubles 64,128 to 128,256.
    EXPECT_EQ(PovVolume_cls::WriteMediaSampling("\t", 3.0f),
              "\tintervals 2\n\tsamples 128,256\n\taa_level 4\n\taa_threshold 0.125\n\tmethod 1\n");
}

// The macro's body calls the density profile and the colour maps by name. Their text comes from
// WriteDensityProfile and GetPovColorMaps, so a scene needs those declarations as well.
TEST_F(PovVolumeTextTest, InteriorMacroWithComplementaryAbsorption)
{
    PovVolume_cls& volume = AddVolume(list);
    const std::string sampling = "\t\tintervals 1\n\t\tsamples 64,128\n\t\taa_level 4\n\t\taa_threshold 0.05\n\t\tmethod 3\n";
    // Complement 0.5, absorption 1, base alpha 2: the absorption leaves the
    // main media for the shifted shade media, 2 x 1.375 strong.
    EXPECT_EQ(volume.WritePov("0", wxT("<1.06667,1.06667,1.06667>"), 0.0f, 0, 2.0, PovNodeValues()),
              "#declare ShadeOffset_000=<0,0,0>;\n"
              "#macro INTERIOR_000 ()\n"
              "interior {\n"
              "\tmedia {\n"
              "\t\tDensityProfile_000 (<0, 0, 0>, <1, 1, 1>, CLRMAP00())\n" +
                  sampling +
                  "\t\temission rgb<2,2,2>\n"
                  "\t}\n"
                  "\tmedia {\n"
                  "\t\tDensityProfile_000 (ShadeOffset_000, <1, 1, 1>, CLRMAP00SHADE())\n" +
                  sampling +
                  "\t\tabsorption rgb<2.75,2.75,2.75>\n"
                  "\t}\n"
                  "\n"
                  "}\n"
                  "#end\n"
                  "\n");
    // Empty although the voxel scale differs: the interior is written once for the node, whatever
    // the later arguments are.
    EXPECT_EQ(volume.WritePov("0", wxT("<1,1,1>"), 0.0f, 0, 2.0, PovNodeValues()), "");

    // Without the complement the absorption stays in the main media; not
    // periodic, the profile takes the voxel scale; scattering by type.
    PovVolumeData_cls& data = volume.GetVolumeData();
    // A complement of 0 removes the second media block, and its absorption returns to the first.
    data.complementaryAbsorption.value = 0.0f;
    data.scattering.value = 0.5f;
    // The scene counts scattering types from 1, so the stored 2 is written as 3.
    data.scatterType.value = 2;
    // The green part is halved and then multiplied by the strength 0.5, which gives the 0.25 in
    // the expected colour.
    data.scatterColor.values[1] = 0.5f;
    // The colour choice is the last digit of the colour map's name, hence CLRMAP03.
    data.color.value = 3;
    // A periodic volume uses <1, 1, 1> whatever scale it is given; switched off, the scale passed
    // in appears unchanged.
    PovVolume_cls::GetCommon().periodic.flag = false;
    PovNodeValues node;
    // The offset is declared even though no shade media uses it in this case.
    node.shadeOffset[0] = 0.25;
    // The material's own lines are expected after the media block, inside the same interior.
    node.materialInterior = "\tior 1.1\n";
    list.ClearTextCaches();
    EXPECT_EQ(volume.WritePov("0", wxT("<1.06667,1.06667,1.06667>"), 0.0f, 0, 1.0, node),
              "#declare ShadeOffset_000=<0.25,0,0>;\n"
              "#macro INTERIOR_000 ()\n"
              "interior {\n"
              "\tmedia {\n"
              "\t\tDensityProfile_000 (<0, 0, 0>, <1.06667,1.06667,1.06667>, CLRMAP03())\n" +
                  sampling +
                  "\t\temission rgb<1,1,1>\n"
                  "\t\tabsorption rgb<1,1,1>\n"
                  "\t\tscattering {3,rgb<0.5,0.25,0.5> }\n"
                  "\t}\n"
                  "\tior 1.1\n"
                  "\n"
                  "}\n"
                  "#end\n"
                  "\n");

    // Nothing to emit, absorb or scatter: no media block at all.
    data.emission.value = 0.0f;
    // All three strengths have to be 0 for the media block to go. The macro remains with an empty
    // interior, so calls to it still work.
    data.absorption.value = 0.0f;
    data.scattering.value = 0.0f;
    list.ClearTextCaches();
    EXPECT_EQ(volume.WritePov("0", wxT("<1,1,1>"), 0.0f, 0, 1.0, PovNodeValues()),
              "#declare ShadeOffset_000=<0,0,0>;\n#macro INTERIOR_000 ()\ninterior {\n\n}\n#end\n\n");
}

// The container is a box in the unit cube with shapes cut out of it, carrying the interior calls,
// and it is moved by -0.5 at the end so that its centre lies at the origin.
TEST_F(PovVolumeTextTest, RootDensityContainerIsExact)
{
    const double clipMin[3] = {0.0, 0.0, 0.0};
    const double clipMax[3] = {1.0, 1.0, 1.0};
    // Sides at 0 and 1 are drawn in by 0.001, which gives 0.001 to 0.999. The difference block is
    // there even when nothing is cut away, and the interior line is placed after "hollow" as
    // given.
    EXPECT_EQ(PovVolume_cls::WriteDensityBox("BOX_0", clipMin, clipMax, false, {}, {"\tINTERIOR_000()\n"}, "",
                                             PovNodeValues()),
              "#declare BOX_0=\n"
              "object {\n"
              "\tdifference {\n"
              "\t\tbox{<0.001000000000,0.001000000000,0.001000000000>,<0.999000000000,0.999000000000,0.999000000000>}\n"
              "\t}\n"
              "\thollow\n"
              "\tINTERIOR_000()\n"
              "\n"
              "\tphotons{ pass_through on reflection off refraction on collect off}\n"
              "\ttranslate < -0.5, -0.5, -0.5 >\n"
              "}\n"
              "\n");

    // Clipped: the box is cut to the clip range, the margin kept inside.
    const double lower[3] = {0.5, 0.0, 0.25};
    // Just the sides on the cube's faces get the margin: 0.5, 0.25 and 0.75 stay as they are,
    // while 0 becomes 0.001 and 1 becomes 0.999. The sphere text follows the box inside the
    // difference, so it is cut away from it.
    const double upper[3] = {1.0, 0.75, 1.0};
    const std::string clipped =
        PovVolume_cls::WriteDensityBox("BOX_0", lower, upper, true, {}, {}, "\t\tsphere{0,1}\n", PovNodeValues());
    EXPECT_NE(clipped.find("\t\tbox{<0.500000000000,0.001000000000,0.250000000000>,"
                           "<0.999000000000,0.750000000000,0.999000000000>}\n\t\tsphere{0,1}\n\t}\n"),
              std::string::npos)
        << clipped;

    // A rounded nested child: merged box, intersected with the clip box when clipped.
    PovNodeValues child;
    child.nestedGrid = true;
    child.nestRoundCurve = 0.1f;
    child.depth = 1;
    // The rounded shape spans the full box even when clipped; the clip range comes in through a
    // separate box.
    const std::string merged = "Round_Box_Merge( <0.001000000000,0.001000000000,0.001000000000>,"
                               "<0.999000000000,0.999000000000,0.999000000000>,0.100000)";
    EXPECT_NE(PovVolume_cls::WriteDensityBox("BOX_00", clipMin, clipMax, false, {}, {}, "", child)
                  .find("\t\t" + merged + "\n\t}\n"),
              std::string::npos);
    // Intersecting keeps the rounding where it was, whereas clipped corners passed to
    // Round_Box_Merge would round the cut faces.
    EXPECT_NE(PovVolume_cls::WriteDensityBox("BOX_00", lower, upper, true, {}, {}, "", child)
                  .find("\t\tintersection {\n\t\t\t" + merged + "\n\t\t\tbox{"),
              std::string::npos);

    // The light spheres, when the light text declared them, are cut away too.
    LightSphereText() = "\tsphere { <0,0,0>,0.1}\n";
    // The node's transform is written before the shift by 0.5, so it acts about the origin. That
    // shift cancels the container's closing -0.5, and the spheres end up where the lights are.
    PovNodeValues root;
    root.transformText = "\t\t\tscale 2\n";
    EXPECT_NE(PovVolume_cls::WriteDensityBox("BOX_0", clipMin, clipMax, false, {}, {}, "", root)
                  .find("\t\tobject{\n\t\t\tLIGHTSRC_SPHERE()\n\t\t\tscale 2\n\t\t\ttranslate <0.5, 0.5, 0.5>\n\t\t}\n\t}\n"),
              std::string::npos);
    // TearDown resets the media settings but not this text, so the test empties it itself.
    LightSphereText().clear();
}

// An invalid volume keeps its density functions and its shade offset, while the profile, the
// interior macro and the call to it are left out together. A call without its macro would stop the
// scene.
TEST_F(PovVolumeTextTest, InvalidVolumeDeclaresFunctionsButNoMacrosOrInteriorCall)
{
    PovVolume_cls& volume = AddVolume(list);
    volume.GetVolumeData().SetValid(false);
    PovSlotBoxArgs args;
    const PovNodeValues node;
    // The arguments hold a pointer, so the node has to outlive the calls made with them.
    args.node = &node;
    args.voxelScale = wxT("<1,1,1>");
    std::vector<std::string> interiorLines;
    std::string text;
    list.GetPovDensityProfile(text, Files(wxT("a.df3")), node, false, 0.0f);
    EXPECT_EQ(text, "");
    list.GetPovDensityBox(text, args, interiorLines);
    // The comment line carries the list's number, here 0.
    EXPECT_EQ(text, "// Data0\n#declare ShadeOffset_000=<0,0,0>;\n");
    EXPECT_TRUE(interiorLines.empty());
    // A result of 0 from rfind with position 0 means that the text starts with this declaration.
    EXPECT_EQ(list.GetPovDensityFunctions("0", Files(wxT("a.df3")), false, 0.0f).rfind("#declare DF3A_000=", 0), 0u);

    volume.GetVolumeData().SetValid(true);
    // The offset counts as written in this scene, so a new scene is begun before the valid volume
    // is asked.
    list.ClearTextCaches();
    text.clear();
    list.GetPovDensityBox(text, args, interiorLines);
    EXPECT_NE(text.find("#macro INTERIOR_000 ()\n"), std::string::npos);
    // The call is handed back apart from the declarations because it belongs inside the container
    // object, where WriteDensityBox puts it.
    EXPECT_EQ(interiorLines, std::vector<std::string>{"\tINTERIOR_000()\n"});
}

// Shows which gatherer passes over which kind: a fog gives no colour maps or density functions but
// does declare a medium, and a volume gives the colour maps.
TEST_F(PovVolumeTextTest, ListGatherersVisitTheirKinds)
{
    // A slot of filters only: its number and nothing else.
    FilterParamList_cls filtersOnly(nullptr, 1);
    AddFog(filtersOnly, wxT("Global"), true);
    PovSlotBoxArgs args;
    const PovNodeValues node;
    args.node = &node;
    std::vector<std::string> interiorLines;
    std::string text;
    filtersOnly.GetPovDensityBox(text, args, interiorLines);
    EXPECT_EQ(text, "// Data1\n");
    EXPECT_EQ(filtersOnly.GetPovColorMaps(), "");
    EXPECT_EQ(filtersOnly.GetPovDensityFunctions("0", Files(wxT("a.df3")), false, 0.0f), "");

    // A volume of slot 1 in mono colour, coloured by its own data: two macros.
    FilterParamList_cls slot1(nullptr, 1);
    AddVolume(slot1);
    const std::string maps = slot1.GetPovColorMaps();
    // Counts the macros as a whole, because CLRMAP10 is also the beginning of the other macros'
    // names.
    EXPECT_EQ(CountText(maps, "#macro "), 2) << maps;
    EXPECT_NE(maps.find("#macro CLRMAP10()\n"), std::string::npos) << maps;
    EXPECT_NE(maps.find("#macro CLRMAP10SHADE()\n"), std::string::npos) << maps;
    // Slot 1's default mono colour is green, and the macro is weighted by the value.
    EXPECT_NE(maps.find("\t[0.500 rgb<0.000,0.500,0.000>]\n"), std::string::npos) << maps;

    // Coloured by another slot: the white pair, then the coloured "CLR" pair.
    dynamic_cast<PovVolume_cls&>(*slot1.GetAt(0)).GetVolumeData().dataForColoring.value = 1;
    // Asked again without clearing the record, and the full text must come back: the colour maps
    // follow the changed setting at once.
    const std::string coloured = slot1.GetPovColorMaps();
    const std::vector<std::string> names = {"#macro CLRMAP10()\n", "#macro CLRMAP10SHADE()\n",
                                            "#macro CLRMAP10CLR()\n", "#macro CLRMAP10SHADECLR()\n"};
    // Each name is searched from the start of the text and must not lie before the previous one,
    // which fixes the order of the four macros. The closing "()" in the names keeps the shorter
    // ones from matching the longer ones.
    size_t last = 0;
    for (const std::string& name : names) {
        const size_t at = coloured.find(name);
        // Fatal on failure, since a missing name would spoil the position compared in the next
        // round.
        ASSERT_NE(at, std::string::npos) << name << coloured;
        EXPECT_GE(at, last) << name;
        last = at;
    }
    EXPECT_EQ(CountText(coloured, "#macro "), 4);

    // Fog media: slot 1's first entry declares its medium.
    EXPECT_NE(filtersOnly.GetPovMediaText().find("#declare MediaFog10 = "), std::string::npos);
}

// The walk has to pass over an invalid fog, a fog on another target and a volume, and return the
// other two in the order they were added.
TEST_F(PovVolumeTextTest, FogWalkReturnsTheValidFogsOnTheTarget)
{
    PovFog_cls& first = AddFog(list, wxT("Volume"), true);
    AddFog(list, wxT("Volume"), false);
    AddFog(list, wxT("Global"), true);
    PovFog_cls& second = AddFog(list, wxT("Volume"), true);
    AddVolume(list);

    // The list remembers its place between calls: true starts over, false goes on from the last
    // fog returned. A second walk begun inside the first would therefore move its place.
    EXPECT_EQ(list.NextFogForTarget(wxT("Volume"), true), &first);
    EXPECT_EQ(list.NextFogForTarget(wxT("Volume"), false), &second);
    EXPECT_EQ(list.NextFogForTarget(wxT("Volume"), false), nullptr);
    // Restarting begins at the first entry again.
    EXPECT_EQ(list.NextFogForTarget(wxT("Volume"), true), &first);

    // A fog whose medium the scene did not declare stays out of the container.
    const double clipMin[3] = {0.0, 0.0, 0.0};
    const double clipMax[3] = {1.0, 1.0, 1.0};
    // Empty places in the vector stand for slots without a fog and have to be skipped.
    const std::vector<PovFog_cls*> fogs = {&first, nullptr, &second, nullptr};
    // Both fogs are valid, yet neither has a declared medium in its cache, so no media line may
    // refer to one.
    EXPECT_EQ(CountText(PovVolume_cls::WriteDensityBox("BOX_0", clipMin, clipMax, false, fogs, {}, "", PovNodeValues()),
                    "MediaFog"),
              0);
    // Enters the medium as declared for the second fog alone. It is the fourth entry of list 0,
    // counted from 0, hence 03.
    second.caches[0].push_back(wxT("MediaFog03"));
    const std::string box =
        PovVolume_cls::WriteDensityBox("BOX_0", clipMin, clipMax, false, fogs, {}, "", PovNodeValues());
    // With no interior lines passed in, the fog gets an interior of its own between the photons
    // line and the closing translate.
    EXPECT_NE(box.find("\tphotons{ pass_through on reflection off refraction on collect off}\n"
                       "\tinterior{\n\t\tmedia { MediaFog" +
                       second.GetMediaId() + " }\n\t}\n\ttranslate"),
              std::string::npos)
        << box;
    // The first fog still has an empty cache and stays out, so the name appears once.
    EXPECT_EQ(CountText(box, "MediaFog"), 1);
}

} // namespace

// Key and value run together in one word, so both writing and reading must treat the last
// character as the flag. A separator added on one side would break the exchange between the two.
TEST(PovVolumeRecordText, TheLocalSetKeyHasNoSeparator)
{
    PovVolumeData_cls record;
    record.useLocalSet.flag = true;
    // The line breaks on both sides make sure that the line holds nothing but the key and its
    // digit.
    EXPECT_NE(record.ToText(kKindVolume).Find(wxT("\nVolumeUseLocalSet1\n")), wxNOT_FOUND);
    PovVolumeData_cls read;
    // An empty stream is enough, because the value is part of the line itself and no further line
    // is needed.
    std::istringstream none;
    read.ParseLine(none, wxT("VolumeUseLocalSet1"));
    EXPECT_TRUE(read.useLocalSet.flag);
    // Read into the same record, where the flag is now on, so the 0 must really switch it off.
    read.ParseLine(none, wxT("VolumeUseLocalSet0"));
    EXPECT_FALSE(read.useLocalSet.flag);
}
