// What an isosurface entry writes into a POV-Ray scene, exactly, and what the
// real POV-Ray makes of it: a ball's surface seen from the front is a disc,
// whichever way the scene carries it.
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "IsoTestVolumes.h"
#include "core/CommandHistory.h"
#include "core/Parameter.h"
#include "core/PovNodeValues.h"
#include "filters/FilterCommands.h"
#include "filters/FilterGlobals.h"
#include "filters/FilterParamList.h"
#include "filters/LevelAndGamma.h"
#include "filters/PovFog.h"
#include "iso/PovIsosurface.h"
#include "povray/PovIsosurfaceCommon.h"
#include "povray/PovMethodPages.h"
#include "povray/PovRayNames.h"
#include "support/Df3Fixture.h"
#include "support/PovRayCheck.h"
#include "support/RecordingPresenter.h"
#include "support/TestEnv.h"

namespace {

// Edge in voxels of the cubic ball volume; the mesh build and the DF3 file both use it, so
// function and mesh describe the same data.
constexpr int kSceneBall = 24;

// A scene around the entry's text that shows the unit box face on, the
// entry's object placed as the program's union places it.
std::string IsoBoxScene(const std::string& isoText, const std::string& name)
{
    // The orthographic view is 1.2 wide and high around a box of edge 1 centred on the origin,
    // which leaves a border of 0.1 on each side where only the black background shows. WORKINGDIR
    // is declared because a linked mesh may be named relative to it, and the texture is applied
    // only if the entry's text declared ISOTEXGLOBAL.
    return "global_settings { assumed_gamma 1.0 }\n"
           "#declare WORKINGDIR=\"\";\n"
           "camera { orthographic location <0, 0, -3> look_at <0, 0, 0> right x*1.2 up y*1.2 }\n"
           "light_source { <0, 0, -20> color rgb 1 }\n"
           "background { rgb <0, 0, 0> }\n" +
           isoText + "union {\n\tobject { ISOBOX_" + name + " }\n#ifdef (ISOTEXGLOBAL_" + name +
           ")\n\ttexture { ISOTEX_" + name + " }\n#end\n}\n";
}

bool IsoLit(const vxtest::Rgb& pixel) { return pixel[0] + pixel[1] + pixel[2] > 30; }

// Joins an isosurface entry, the ball it shows and the scene that renders it: AddIso makes the
// entry, Write gets its text, Render wraps that text and runs POV-Ray. Build is needed only where
// a mesh is exported, packed or linked. Between two Writes of one entry the tests call
// list.ClearTextCaches(), since a suffix already written gives an empty text.
class IsoSceneText : public testing::Test {
protected:
    void SetUp() override
    {
        RegisterIsosurfaceKind();
        GetCommandHistory().Clear();
        GetPovIsosurfaceCommon().SetDefaults();
        FilterBusyFlag = 0;
        PovOutputDir.clear();
        node.boxText.clear();
    }
    // The common settings and the output folder are globals that several tests change, so they are
    // put back for whatever runs next.
    void TearDown() override
    {
        GetCommandHistory().Clear();
        GetPovIsosurfaceCommon().SetDefaults();
        PovOutputDir.clear();
    }

    PovIsosurface_cls& AddIso()
    {
        PushMenuAdd(GetCommandHistory(), list, std::make_unique<ComIsosurfaceParamAdd_cls>(&list, -1, nullptr));
        return dynamic_cast<PovIsosurface_cls&>(*list.GetAt(list.GetCount() - 1));
    }
    // Builds the entry's mesh from the ball the scene's DF3 file holds.
    void Build(PovIsosurface_cls& entry)
    {
        const uint32_t dims[3] = {kSceneBall, kSceneBall, kSceneBall};
        std::vector<uint8_t> output(ball.voxels.size());
        list.ApplyFilters(output.data(), ball.voxels.data(), dims, false, 0.0, nullptr);
        ASSERT_GT(entry.GetMesh().CountRawVertices(), 0);
    }
    // The default density name is the one Render gives the ball's file, so a text written with it
    // can be rendered as it is.
    std::string Write(PovIsosurface_cls& entry, const wxString& density = wxT("ball.df3"), int32_t frame = 0)
    {
        std::string text;
        entry.WritePov(text, "0", density, wxT("<1,1,1>"), clipLimit, node, frame);
        return text;
    }
    // The ball's DF3 file, as the scene's density names it.
    std::string BallBytes() const
    {
        return vxtest::MakeDf3Bytes(kSceneBall, kSceneBall, kSceneBall, 8, [this](uint32_t x, uint32_t y, uint32_t z) {
            // Indexes the voxels with x running fastest, then y, then z; with an edge of 24 the
            // voxel (1, 2, 3) is number 1 + 24 * (2 + 24 * 3) = 1777.
            return static_cast<uint32_t>(ball.voxels[x + kSceneBall * (y + kSceneBall * z)]);
        });
    }
    vxtest::PovRayRun Render(const std::string& isoText, std::vector<std::pair<std::string, std::string>> extra = {})
    {
        vxtest::PovRayRunOptions options;
        options.files = {{"ball.df3", BallBytes()}};
        for (auto& file : extra) options.files.push_back(std::move(file));
        return vxtest::RenderWithPovRay(IsoBoxScene(isoText, "000"), options);
    }

    FilterParamList_cls list{nullptr, 0};
    PovNodeValues node;
    double clipLimit[3] = {1.0, 1.0, 1.0};
    // Centred, radius a quarter of the box.
    isotest::Volume ball = isotest::Ball(kSceneBall, 11.5, 11.5, 11.5, 6.0);
};

// Replaces each `from` (which must be there) by `to`.
std::string IsoEdited(std::string text, const std::vector<std::pair<std::string, std::string>>& edits)
{
    // The edits run in order and each replaces the first match only, so a pattern has to be long
    // enough to hit the right place. A missing pattern fails the test but lets the other edits go
    // on.
    for (const auto& [from, to] : edits) {
        const size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << "the default text holds " << from;
        if (at != std::string::npos) text.replace(at, from.size(), to);
    }
    return text;
}

TEST_F(IsoSceneText, TheDeclarationsFollowTheSettingsExactly)
{
    // This first entry only supplies the finish and pigment texts, so the test fixes where they
    // stand and not what they hold. Both strings are complete before RemoveAll, because material
    // refers into the entry.
    PovIsosurface_cls& probe = AddIso();
    PovIsosurfaceData_cls& material = probe.IsoData();
    const std::string finish = "#declare ISOFINISH_000=finish{\n" + material.GetPovFinish() + "}\n";
    const std::string texture = "\n#declare ISOTEX_000=texture{\n" +
                                material.GetPovPigment(1.0f, "ISOFINISH_000", "", 1, 1, 1, true, -1, "", "", "") +
                                "}\n";
    list.RemoveAll();
    const std::string function = "\n#declare ISOFUNC_000=function{\n\tpattern{\n\t\tdensity_file df3 \"ball.df3\"\n"
                                 "\t\tinterpolate 1\n\t\tscale <1,1,1>\n\t}\n}\n";
    // POV-Ray counts points whose function value is below the threshold as inside. With the
    // function negated, -f below -0.5 is f above 0.5, so the bright ball is the inside; Inverse
    // changes both signs.
    const std::string surface = "\n#declare ISOSURF_000=isosurface{\n\tfunction { - ISOFUNC_000(x, y, z) }\n"
                                "\tthreshold -0.5\n\taccuracy 0.001000\n\tmax_gradient 200.000000\n"
                                "\tevaluate 100.000000, 1.200000, 0.800000\n\tmax_trace 1\n\topen\n"
                                "\tcontained_by { box { <0.0005,0.0005,0.0005>, <0.9995,0.9995,0.9995> } }\n}\n";
    const std::string box = "\n#declare ISOBOX_000=object{\n\tdifference { \n\tobject { ISOSURF_000 }\n\n\t}\n"
                            "\thollow\n\ttranslate < -0.5, -0.5, -0.5 >\n}\n\n#declare ISOTEXGLOBAL_000=1;\n\n";
    // POV-Ray must know a name before it is used, hence function before surface, finish before
    // texture and surface before box.
    const std::string defaults = function + surface + finish + texture + box;

    // One setting and the differences it makes: setUp changes the new entry or the shared state,
    // and edits turn the default text into the expected one. No edits means that the setting must
    // leave the text as it was.
    struct Case {
        const char* what;
        std::function<void(PovIsosurface_cls&)> setUp;
        wxString density;
        std::vector<std::pair<std::string, std::string>> edits;
    };
    const std::vector<Case> cases = {
        {"defaults", [](PovIsosurface_cls&) {}, wxT("ball.df3"), {}},
        {"Inverse", [](PovIsosurface_cls& e) { e.IsoData().inverse.flag = true; }, wxT("ball.df3"),
         {{"function { - ", "function { + "}, {"threshold -0.5", "threshold 0.5"}}},
        {"critical value 0.3", [](PovIsosurface_cls& e) { e.GetParameter()->GetValue()[0] = 0.3; }, wxT("ball.df3"),
         {{"threshold -0.5", "threshold -0.3"}}},
        {"no density file", [](PovIsosurface_cls&) {}, wxString(),
         {{"\tpattern{\n\t\tdensity_file df3 \"ball.df3\"\n\t\tinterpolate 1\n\t\tscale <1,1,1>\n\t}\n", "0"},
          {"\tobject { ISOSURF_000 }", "\t\tbox{ <0, 0, 0> <0, 0, 0> }"}}},
        {"max_trace 0", [](PovIsosurface_cls&) { GetPovIsosurfaceCommon().maxTrace.value = 0; }, wxT("ball.df3"),
         {{"\tmax_trace 1\n", "\tall_intersections\n"}}},
        {"static gradient, closed",
         [](PovIsosurface_cls& e) {
             // A static gradient needs no evaluate line, and a closed surface has no open keyword.
             GetPovIsosurfaceCommon().typeGradient.value = 0;
             e.IsoData().closeSurface.flag = true;
         },
         wxT("ball.df3"), {{"\tevaluate 100.000000, 1.200000, 0.800000\n", ""}, {"\topen\n", ""}}},
        {"level filter before it",
         [this](PovIsosurface_cls& e) {
             // IN from 0.301 to 1: the value 0.5 comes out of 0.6505, and the
             // first step of 0.0025 above that is 0.6525.
             PushMenuAdd(GetCommandHistory(), list, std::make_unique<ComLevelAndGammaParamAdd_cls>(&list, 0, nullptr));
             // 0.301 + 0.5 * 0.699 gives 0.6505. Counted in steps of 0.0025, 260 steps reach 0.65,
             // still too low, and 261 reach 0.6525, the expected threshold.
             const double curve[6] = {0.301, 1.0, 0.0, 1.0, 1.0, 0.0};
             dynamic_cast<LevelAndGamma_cls&>(*list.GetAt(0)).GetParameter()->ClearKeys(curve);
             list.EvaluateParameters(0.0);
             // The filter went in at index 0 and moved the entry to 1; it has to stand before the
             // entry to change the values the entry sees.
             ASSERT_EQ(list.GetAt(1), &e);
         },
         wxT("ball.df3"), {{"threshold -0.5", "threshold -0.6525"}}},
        {"solid interior", [](PovIsosurface_cls& e) { e.IsoData().interior.SetValue(wxT("Solid")); }, wxT("ball.df3"),
         {{"\thollow\n", ""}}},
        {"a fog aimed at it, its medium not declared",
         [this](PovIsosurface_cls& e) {
             // Solid alone would drop the hollow line, as in the case before; the fog aimed at the
             // entry keeps it, so no edit is expected.
             e.IsoData().interior.SetValue(wxT("Solid"));
             PovFogData_cls fog;
             fog.target.SetValue(e.GetFilterName());
             fog.CreateFilter(-1, list);
         },
         wxT("ball.df3"), {}},
        {"periodic clip at the data's last voxels",
         [this](PovIsosurface_cls&) {
             // Limits below 0.9995 replace the far corner of the box axis by axis; z stays at 1.0
             // and so keeps 0.9995.
             clipLimit[0] = 0.75;
             clipLimit[1] = 0.875;
         },
         wxT("ball.df3"), {{"<0.9995,0.9995,0.9995>", "<0.75,0.875,0.9995>"}}},
        {"no periodic clip",
         [this](PovIsosurface_cls&) {
             // With the flag off the limit of 0.75 must have no effect.
             clipLimit[0] = 0.75;
             GetPovIsosurfaceCommon().clipForPeriodic.flag = false;
         },
         wxT("ball.df3"), {}},
        {"a volume interior that is not in the list",
         [](PovIsosurface_cls& e) { e.IsoData().interior.SetValue(wxT("Volume07")); }, wxT("ball.df3"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        list.RemoveAll();
        GetPovIsosurfaceCommon().SetDefaults();
        vxtest::Ui().Reset();
        // The set-ups write to the fixture's clipLimit and to the common settings, so both start
        // afresh; resetting the recorded messages leaves only the last case's for the check after
        // the loop.
        clipLimit[0] = clipLimit[1] = clipLimit[2] = 1.0;
        PovIsosurface_cls& entry = AddIso();
        c.setUp(entry);
        EXPECT_EQ(Write(entry, c.density), IsoEdited(defaults, c.edits));
        EXPECT_EQ(Write(entry, c.density), "") << "a suffix written already adds nothing";
    }
    // The missing volume was told once, in the last case.
    ASSERT_EQ(vxtest::Ui().Messages().size(), 1u);
    EXPECT_NE(vxtest::Ui().Messages()[0].text.Find(wxT("Volume07")), wxNOT_FOUND);
}

TEST_F(IsoSceneText, InvalidAndClippedAwayEntriesWriteNothing)
{
    PovIsosurface_cls& entry = AddIso();
    entry.IsoData().SetValid(false);
    EXPECT_EQ(Write(entry), "");
    // The text comes without clearing the caches, so the refused write did not mark the suffix as
    // written.
    entry.IsoData().SetValid(true);
    EXPECT_NE(Write(entry), "");
}

TEST_F(IsoSceneText, PovRaySeesTheBallAsADiscAndInverseSwapsInsideAndOut)
{
    PovIsosurface_cls& entry = AddIso();
    const vxtest::PovRayRun plain = Render(Write(entry));
    ASSERT_TRUE(plain.Succeeded()) << plain.Describe();
    EXPECT_TRUE(IsoLit(plain.Pixel(16, 16))) << "the ball's front at the centre";
    EXPECT_FALSE(IsoLit(plain.Pixel(3, 3))) << "nothing at the corner";
    // Dark here and lit below with Inverse: the pixel lies above the ball but inside the box, so
    // it shows the swap.
    EXPECT_FALSE(IsoLit(plain.Pixel(16, 3))) << "above the ball";

    // Inverse: the surface now bounds the thin region outside the ball, so
    // the box's faces are seen everywhere, the ball only through them.
    list.ClearTextCaches();
    entry.IsoData().inverse.flag = true;
    // With open, POV-Ray leaves out the surface of the containing box; closed, the box faces are
    // drawn wherever the volume reaches them.
    entry.IsoData().closeSurface.flag = true;
    const vxtest::PovRayRun inverse = Render(Write(entry));
    ASSERT_TRUE(inverse.Succeeded()) << inverse.Describe();
    EXPECT_TRUE(IsoLit(inverse.Pixel(16, 3))) << "the outside fills the box";
    EXPECT_FALSE(IsoLit(inverse.Pixel(1, 1))) << "nothing beyond the box";
}

// The surface written as a function is the reference; the same entry is then written with its mesh
// in the scene and with its mesh in a file. Only lit against dark is compared, so small
// differences in shading do not count.
TEST_F(IsoSceneText, TheLinkedAndThePackedMeshGiveTheFunctionsSilhouette)
{
    PovIsosurface_cls& entry = AddIso();
    Build(entry);
    const vxtest::PovRayRun reference = Render(Write(entry));
    ASSERT_TRUE(reference.Succeeded()) << reference.Describe();

    auto silhouette = [](const vxtest::PovRayRun& run) {
        std::string mask;
        for (int y = 0; y < run.height; ++y)
            for (int x = 0; x < run.width; ++x) mask += IsoLit(run.Pixel(x, y)) ? '#' : '.';
        return mask;
    };
    auto differing = [](const std::string& a, const std::string& b) {
        int n = 0;
        for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) n += a[i] != b[i];
        return n;
    };
    const std::string shape = silhouette(reference);

    // Packed: the mesh is in the scene.
    GetPovIsosurfaceCommon().outputType.value = PovIsosurfaceCommon_cls::kPackInPov;
    list.ClearTextCaches();
    const std::string packedText = Write(entry);
    EXPECT_NE(packedText.find("#declare ISOSURF_000"), std::string::npos);
    EXPECT_EQ(packedText.find("ISOFUNC_"), std::string::npos);
    const vxtest::PovRayRun packed = Render(packedText);
    ASSERT_TRUE(packed.Succeeded()) << packed.Describe();
    EXPECT_LE(differing(silhouette(packed), shape), 24) << "the edge pixels alone";

    // Linked: the mesh file of the entry, as "Export isosurface" writes it.
    vxtest::TempDir dir;
    const std::filesystem::path file = dir / "surface.pov";
    // Exported without the id, the file keeps exactly the name that mesh2Path is given below; with
    // it the name would be surface00.pov.
    ASSERT_TRUE(entry.ExportMesh(wxString::FromUTF8(file.string()), false));
    GetPovIsosurfaceCommon().outputType.value = PovIsosurfaceCommon_cls::kLinkMesh2;
    GetPovIsosurfaceCommon().mesh2Path.SetValue(wxString::FromUTF8(file.string()));
    list.ClearTextCaches();
    const std::string linkedText = Write(entry);
    EXPECT_NE(linkedText.find("#declare ISOLINK=\"" + file.string() + "\"\n#include ISOLINK\n"), std::string::npos)
        << linkedText.substr(0, 200);
    const vxtest::PovRayRun linked = Render(linkedText);
    ASSERT_TRUE(linked.Succeeded()) << linked.Describe();
    EXPECT_LE(differing(silhouette(linked), shape), 24);
}

TEST_F(IsoSceneText, TheMeshLinkFallsBackAndItsNameReadsBackInPovRay)
{
    PovIsosurface_cls& entry = AddIso();
    Build(entry);
    GetPovIsosurfaceCommon().outputType.value = PovIsosurfaceCommon_cls::kLinkMesh2;
    vxtest::TempDir dir;
    // A name with a blank, a double quote and a backslash: a text string to
    // POV-Ray. (Paths split at a backslash too, so the fallback, which takes
    // the name apart, gets a name without one.)
    const std::filesystem::path direct = dir / "my \"iso\\surf.pov";
    const std::filesystem::path plain = dir / "my \"iso surf.pov";

    struct Case {
        const char* what;
        std::function<void()> setUp;
        std::string expectedLine;
    };
    // The cases build on each other and must keep their order. The first links the file set before
    // the loop, the second points mesh2Path at a file that does not exist and writes only the
    // numbered one, and the third removes that too.
    const std::vector<Case> cases = {
        {"the named file",
         [&] { ASSERT_TRUE(entry.ExportMesh(wxString::FromUTF8(direct.string()), false)); },
         "#declare ISOLINK=\"" + dir.Path().string() + "/my \\\"iso\\\\surf.pov\"\n"},
        {"the entry's file in the output folder",
         [&] {
             GetPovIsosurfaceCommon().mesh2Path.SetValue(wxString::FromUTF8(plain.string()));
             PovOutputDir = wxString::FromUTF8(dir.Path().string());
             // With the id true the file written is my "iso surf00.pov, so the link cannot find
             // the plain name and has to look in PovOutputDir.
             ASSERT_TRUE(entry.ExportMesh(wxString::FromUTF8(plain.string()), true));
         },
         "#declare ISOLINK=concat(WORKINGDIR, \"my \\\"iso surf00.pov\")\n"},
        // No file to link: an include of it would stop POV-Ray, so the
        // surface is packed into the scene.
        {"neither", [&] { std::filesystem::remove(dir / "my \"iso surf00.pov"); }, ""},
    };
    GetPovIsosurfaceCommon().mesh2Path.SetValue(wxString::FromUTF8(direct.string()));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.setUp();
        list.ClearTextCaches();
        const std::string text = Write(entry);
        // An empty expectation stands for no link: the text must then hold the mesh itself.
        if (!c.expectedLine.empty()) {
            EXPECT_EQ(text.substr(0, text.find("#include")), c.expectedLine);
            continue;
        }
        EXPECT_EQ(text.find("ISOLINK"), std::string::npos) << text.substr(0, 200);
        EXPECT_NE(text.find("=mesh2{"), std::string::npos) << text.substr(0, 200);
        const vxtest::PovRayRun packed = Render(text);
        EXPECT_TRUE(packed.Succeeded()) << packed.Describe();
    }

    // What POV-Ray reads out of the string is the name on disk.
    GetPovIsosurfaceCommon().mesh2Path.SetValue(wxString::FromUTF8(direct.string()));
    list.ClearTextCaches();
    const std::string text = Write(entry);
    // Only the declaration goes into the small scene, not the include after it: POV-Ray parses the
    // string, prints it between the markers, and the printed name must equal the path on disk.
    const std::string declare = text.substr(0, text.find("\n") + 1);
    const vxtest::PovRayRun run = vxtest::RenderWithPovRay(
        "#declare WORKINGDIR=\"\";\n" + declare + "#debug concat(\"<<\", ISOLINK, \">>\\n\")\n"
        "background { rgb 0 }\n");
    ASSERT_TRUE(run.Succeeded()) << run.Describe();
    EXPECT_EQ(run.Between("<<", ">>"), direct.string());
}

TEST_F(IsoSceneText, ASequentialLinkNamesTheFileOfTheFrameBeingWritten)
{
    PovIsosurface_cls& entry = AddIso();
    Build(entry);
    vxtest::TempDir dir;
    PovIsosurfaceCommon_cls& common = GetPovIsosurfaceCommon();
    common.outputType.value = PovIsosurfaceCommon_cls::kLinkMesh2;
    common.mesh2Sequential.flag = true;
    common.mesh2Path.SetValue(wxString::FromUTF8((dir / "seq.pov").string()));
    // All three files exist, so linking the wrong frame would show as a wrong name rather than as
    // the packed fallback. The frame number has four digits before the extension: frame 2 is
    // seq0002.pov.
    for (int frame : {0, 1, 2}) {
        const std::filesystem::path file = dir / ("seq000" + std::to_string(frame) + ".pov");
        ASSERT_TRUE(entry.ExportMesh(wxString::FromUTF8(file.string()), false));
    }
    for (int frame : {0, 2}) {
        SCOPED_TRACE(frame);
        list.ClearTextCaches();
        const std::string text = Write(entry, wxT("ball.df3"), frame);
        EXPECT_EQ(text.substr(0, text.find('\n')),
                  "#declare ISOLINK=\"" + (dir / ("seq000" + std::to_string(frame) + ".pov")).string() + "\"");
    }
}

TEST_F(IsoSceneText, InteriorMacrosAndPhotonsParse)
{
    // A material with an index of refraction writes an interior block.
    PovIsosurface_cls& entry = AddIso();
    entry.IsoData().ior.value = 1.3f;
    entry.IsoData().interior.SetValue(wxT("Solid"));
    const std::string text = Write(entry);
    EXPECT_NE(text.find("\tinterior { ior 1.3"), std::string::npos) << text;
    const vxtest::PovRayRun run = Render(text);
    ASSERT_TRUE(run.Succeeded()) << run.Describe();
    EXPECT_TRUE(IsoLit(run.Pixel(16, 16)));
}

// Every number of the render settings' isosurface page, at each end of the
// range the page holds it to, with a static and with a dynamic gradient: the
// isosurface POV-Ray reads parses, renders in a moment, and is still the ball.
TEST_F(IsoSceneText, EveryIsosurfaceSettingAtEachEndOfItsRangeRenders)
{
    PovIsosurfacePage_cls page(nullptr);
    // With no bounds the loops below would render nothing and the test would pass.
    ASSERT_FALSE(page.bounds.bounds.empty());
    PovIsosurface_cls& entry = AddIso();
    // The ball's density changes by 40/255 a voxel over 24 voxels: about 4 a unit.
    constexpr float kBallGradient = 4.0f;
    struct Case {
        std::string label;
        std::string scene;
        bool showsBall;
    };
    std::vector<Case> cases;
    // Each bound gives four scenes, its low and high end with either gradient type. bound has to
    // be a reference, because its index for the label comes from its address.
    for (const PovValueBound& bound : page.bounds.bounds) {
        for (const double end : {bound.low, bound.high}) {
            for (const uint32_t gradient : {0u, static_cast<uint32_t>(PovIsosurfaceCommon_cls::kDynamic)}) {
                // The bound's value pointer writes straight into a setting, so the defaults come
                // back first; otherwise the last extreme would stay for the next scene.
                GetPovIsosurfaceCommon().SetDefaults();
                GetPovIsosurfaceCommon().typeGradient.value = gradient;
                if (bound.integer)
                    *static_cast<int32_t*>(bound.value) = static_cast<int32_t>(end);
                else
                    *static_cast<float*>(bound.value) = static_cast<float>(end);
                list.ClearTextCaches();
                const std::string label = "bound #" + std::to_string(&bound - page.bounds.bounds.data()) + " = " +
                                          std::to_string(end) + ", gradient type " + std::to_string(gradient);
                // A static max_gradient the user sets below the data's own
                // gradient misses the surface, as POV-Ray documents; every
                // other value must find it.
                const bool belowData = gradient == PovIsosurfaceCommon_cls::kStatic &&
                                       GetPovIsosurfaceCommon().maxGradient.value < kBallGradient;
                // The scene is stored as finished text, because the settings it came from change
                // in the next round and all rendering comes after the loops.
                cases.push_back({label, IsoBoxScene(Write(entry), "000"), !belowData});
            }
        }
    }
    GetPovIsosurfaceCommon().SetDefaults();

    std::vector<vxtest::PovRayJob> jobs;
    for (const Case& c : cases) {
        vxtest::PovRayJob job{c.scene, {}};
        job.options.width = 16;
        job.options.height = 12;
        job.options.files = {{"ball.df3", BallBytes()}};
        jobs.push_back(job);
    }
    const std::vector<vxtest::PovRayRun> runs = vxtest::RenderAllWithPovRay(jobs, 4);
    // Runs come back in the order of the jobs, so index i leads to the case's label and scene.
    for (size_t i = 0; i < runs.size(); ++i) {
        const vxtest::PovRayRun& run = runs[i];
        ASSERT_TRUE(run.Succeeded()) << cases[i].label << "\n" << run.Describe() << "\n---- scene ----\n"
                                     << cases[i].scene;
        if (cases[i].showsBall)
            EXPECT_TRUE(IsoLit(run.Pixel(8, 6))) << cases[i].label << ": the ball's front at the centre";
        // On 16 by 12 pixels the centre of pixel (0, 0) lies at x -0.5625 and y 0.55, outside the
        // box, which ends at 0.5.
        EXPECT_FALSE(IsoLit(run.Pixel(0, 0))) << cases[i].label << ": nothing at the corner";
    }
}

} // namespace

// POV-Ray's subsurface transport aborts the render on a lit channel that
// reflects nothing or more than everything: with Subsurface on, a diffuse
// amount above 1 and a pure colour the surface still renders, in its colour,
// with the plain colour and with the colour curve's value at the level.
TEST_F(IsoSceneText, ASubsurfaceFinishWithABrightDiffuseAndAPureColourRenders)
{
    PovIsosurface_cls& entry = AddIso();
    PovIsosurfaceData_cls& material = entry.IsoData();
    material.ambient.value = 0.1f;
    material.diffuse.value = 1.9f;
    material.subsurfaceFactor.value = 0.5f;
    material.colorArray.values[0] = 0.0f;
    material.colorArray.values[1] = 1.0f;
    material.colorArray.values[2] = 0.0f;
    for (uint32_t colorType : {0u, 1u}) {
        SCOPED_TRACE(testing::Message() << "colour type " << colorType);
        list.ClearTextCaches();
        material.colorType.value = colorType;
        std::string text = Write(entry);
        // The subsurface settings come in a global_settings block of their own, which IsoBoxScene
        // places after its first one.
        const vxtest::PovRayRun run =
            Render("global_settings { subsurface { samples 10, 10 } }\n" + text);
        ASSERT_TRUE(run.Succeeded()) << run.Describe() << text;
        EXPECT_TRUE(IsoLit(run.Pixel(16, 16))) << "the ball's front at the centre";
        // Only the plain colour is set to green above; the curve has its own colours, so its run
        // is checked for light alone.
        if (colorType != 0) continue;
        const vxtest::Rgb centre = run.Pixel(16, 16);
        EXPECT_LT(centre[0], centre[1] / 4) << "green where it is lit";
        EXPECT_LT(centre[2], centre[1] / 4);
    }
}
