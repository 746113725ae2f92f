// The data controller's POV-Ray text over the four slots: density boxes of a
// drawing-box node, colour maps, object unions, the active slot put back, and
// whole scenes rendered by the real POV-Ray from a 16^3 DF3 with a bright blob,
// or from a uniform one with difference objects cut out of it.
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/AnimationContext.h"
#include "core/CameraRecord.h"
#include "core/DF3SeqCtrl.h"
#include "core/SceneTime.h"
#include "core/SlotServices.h"
#include "filters/FilterParamList.h"
#include "filters/FilterTestKit.h"
#include "filters/PovFog.h"
#include "filters/PovVolume.h"
#include "objects/PovDiffObject.h"
#include "povray/LightSphereText.h"
#include "povray/PovRay.h"
#include "support/Df3Fixture.h"
#include "support/MediaDefaults.h"
#include "support/PovRayCheck.h"
#include "support/RecordingPresenter.h"
#include "support/TestEnv.h"
#include "view/DF3SeqCtrlPov.h"
#include "view/DrawingBoxNode.h"

namespace {

int Occurrences(const std::string& text, const std::string& part)
{
    int count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// A filter list whose clipping for "Volume" keeps the lower quarter in x.
class QuarterClippedList : public FilterParamList_cls {
public:
    using FilterParamList_cls::FilterParamList_cls;
    bool GetClipRange(const wxString& target, double min[3], double max[3], bool, const wxString&, bool*,
                      std::vector<ClipBoxEntry>*) override
    {
        if (!clip || target != wxT("Volume")) return false;
        max[0] = min[0] + 0.25 * (max[0] - min[0]);
        return true;
    }
    bool clip = false;
};

// An entry of a kind whose scene writer this program lacks, recording what it is asked.
class StandInEntry : public filtertest::SmearFilter {
public:
    StandInEntry(FilterParamList_cls* list, int32_t kind) : SmearFilter(list, nullptr, kind) {}
    void WritePovBoxText(std::string& out, const PovSlotBoxArgs& args) override
    {
        boxTexts.push_back(args.node->suffix);
        clipMax.push_back(args.clipMax[0]);
    }
    bool IsClippedAway() override { return clippedAway; }

    bool clippedAway = false;
    std::vector<std::string> boxTexts;
    std::vector<double> clipMax;
};

constexpr const char* kClearTexture = "texture { pigment { rgbt 1 } finish { ambient 0 diffuse 0 } }";

struct UnionCall {
    std::string node;
    int32_t kind;
    std::string name;
};

// A blob of 255 in the half of the 16^3 box on the chosen side in x, 0 elsewhere.
std::string BlobBytes(bool lowX, bool empty = false)
{
    return vxtest::MakeDf3Bytes(16, 16, 16, 8, [lowX, empty](uint32_t x, uint32_t y, uint32_t z) -> uint32_t {
        if (empty) return 0;
        const bool side = lowX ? x >= 2 && x < 7 : x >= 9 && x < 14;
        return side && y >= 5 && y < 11 && z >= 5 && z < 11 ? 255 : 0;
    });
}

class DensityBoxSceneTest : public testing::Test {
protected:
    // The POV-Ray controller builds its dialog, so every case needs a display.
    void SetUp() override
    {
        VX_REQUIRE_GUI();
        AnimationContext::Get().Reset();
        vxtest::ResetSharedMediaSettings();
        LightSphereText().clear();
        vxtest::Ui().Reset();
        SetSlotFilterListFactory([](DF3Seq_cls& slot) {
            return std::make_unique<QuarterClippedList>(&slot, slot.GetSlotIndex());
        });
        ctrl = std::make_unique<DF3SeqCtrl_cls>(nullptr, nullptr, &time);
        povRay = std::make_unique<PovRay_cls>(nullptr, nullptr);
        povRay->workingDir.SetValue(wxT("/tmp/"));
        for (float& factor : povRay->depthFactors) factor = 1.0f;
        // Every scene starts with the header, which sets the containers' margin.
        povRay->WritePovHeader();
        PovVolume_cls::SetPovRay(povRay.get());
        root.index = 0;
    }
    void TearDown() override
    {
        if (IsSkipped()) return;
        SetPovUnionWriter({});
        PovVolume_cls::SetPovRay(nullptr);
        povRay.reset();
        ctrl.reset();
        SetSlotFilterListFactory({});
        vxtest::ResetSharedMediaSettings();
        AnimationContext::Get().Reset();
    }

    FilterParamList_cls& List(int32_t slot) { return dynamic_cast<FilterParamList_cls&>(ctrl->GetSlotParams(slot)); }
    PovVolume_cls& AddVolume(int32_t slot)
    {
        return dynamic_cast<PovVolume_cls&>(*List(slot).AddVolume(-1, nullptr));
    }

    // The node's eight file names, current frames in 0..3.
    static std::vector<wxString> Files(const wxString& slot0, const wxString& slot1 = wxString())
    {
        std::vector<wxString> files(8);
        files[0] = slot0;
        files[1] = slot1;
        return files;
    }

    std::string DensityBox(DrawingBoxNode_cls& node, const std::string& name, const std::vector<wxString>& files)
    {
        std::ostringstream out;
        ctrl->GetPovStrDensityBox(out, name, files, wxT("<1.06667,1.06667,1.06667>"), node, Camera(), 0);
        return out.str();
    }

    static CameraRecord_cls Camera() { return CameraRecord_cls(0, 0, 5, 0, 0, -1, 0, 1, 0, 1, 0, 0); }

    // The scene as the scene writer assembles it: header, a light, camera,
    // fog media, colour maps, the root's density box and the union placing it.
    std::string Scene(const std::vector<wxString>& files)
    {
        ctrl->ClearFilterCaches();
        std::string scene = povRay->WritePovHeader();
        scene += "light_source { <0, 0, 20> rgb 1 }\n";
        povRay->WritePovCamera(scene, Camera(), "\tlocation <0, 0, 5>\n\tlook_at <0, 0, 0>\n\tsky <0, 1, 0>\n", 0.0);
        scene += ctrl->GetPovStrFogMedia();
        scene += ctrl->GetPovStrColorMaps();
        scene += DensityBox(root, "0", files);
        // The volume box's material is the tree's; a clear one stands in.
        scene += "union {\n\tobject { BOX_0 }\n\t" + std::string(kClearTexture) + "\n\tscale 2\n}\n";
        return scene;
    }

    static vxtest::PovRayRunOptions Options(std::vector<std::pair<std::string, std::string>> files)
    {
        vxtest::PovRayRunOptions options;
        options.files = std::move(files);
        options.extraArguments = {"+L/usr/share/povray-3.7/include"};
        return options;
    }

    // Red summed over the left and right halves of the picture.
    static std::pair<long, long> RedByHalf(const vxtest::PovRayRun& run)
    {
        long left = 0, right = 0;
        for (int y = 0; y < run.height; ++y)
            for (int x = 0; x < run.width; ++x) (x < run.width / 2 ? left : right) += run.Pixel(x, y)[0];
        return {left, right};
    }

    vxtest::TempDir dir;
    SceneTime_cls time;
    std::unique_ptr<DF3SeqCtrl_cls> ctrl;
    std::unique_ptr<PovRay_cls> povRay;
    DrawingBoxNode_cls root;
};

TEST_F(DensityBoxSceneTest, PovRayRendersTheBlobWhereTheDataHasIt)
{
    // The DF3 loaded into slot 0, which holds its Volume entry.
    vxtest::WriteDf3(dir / "blob0000.df3", 16, 16, 16, 8, [](uint32_t, uint32_t, uint32_t) { return 0u; });
    DF3Seq_cls& slot = ctrl->GetSlot(0);
    ASSERT_TRUE(slot.AddFileSequence(wxString::FromUTF8((dir / "blob0000.df3").string()), false, true));
    slot.AssignFrames();
    AddVolume(0);

    const std::string scene = Scene(Files(wxT("blob.df3")));
    EXPECT_EQ(Occurrences(scene, "#declare DF3A_000="), 1) << scene;
    EXPECT_EQ(Occurrences(scene, "#declare BOX_0="), 1) << scene;
    EXPECT_NE(scene.find("\tINTERIOR_000()\n"), std::string::npos) << scene;

    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {{"blob at low x", BlobBytes(true)}, {"blob at high x", BlobBytes(false)},
                 {"all zero", BlobBytes(true, true)}};
    std::pair<long, long> red[3];
    for (int i = 0; i < 3; ++i) {
        const vxtest::PovRayRun run = vxtest::RenderWithPovRay(scene, Options({{"blob.df3", cases[i].bytes}}));
        ASSERT_TRUE(run.Succeeded()) << cases[i].what << "\n" << run.Describe() << "\n" << scene;
        red[i] = RedByHalf(run);
        if (i == 2) {
            // No density: every pixel is the black background.
            for (int y = 0; y < run.height; ++y)
                for (int x = 0; x < run.width; ++x) ASSERT_EQ(run.Pixel(x, y), (vxtest::Rgb{0, 0, 0})) << x << "," << y;
        }
    }
    // The views show +x to the right; the blob's half is the bright one.
    EXPECT_GT(red[0].first, 10 * (red[0].second + 1)) << red[0].first << " " << red[0].second;
    EXPECT_GT(red[1].second, 10 * (red[1].first + 1)) << red[1].first << " " << red[1].second;
}

TEST_F(DensityBoxSceneTest, BlendedNestedAndColouredScenesRender)
{
    AddVolume(0);
    const std::vector<std::pair<std::string, std::string>> files = {
        {"blob.df3", BlobBytes(true)}, {"next.df3", BlobBytes(false)}, {"fine.df3", BlobBytes(true)}};

    // Blended in time, halfway to the next frame; and a nested grid whose
    // child holds the finer data, with noise.
    PovVolume_cls& volume = dynamic_cast<PovVolume_cls&>(*List(0).GetAt(0));
    volume.GetVolumeData().noise.value = 1;
    for (const bool nested : {false, true}) {
        ctrl->ClearFilterCaches();
        FilterParamList_cls& list = List(0);
        std::vector<wxString> names(8);
        names[0] = wxT("blob.df3");
        names[4] = wxT("next.df3");
        const PovNodeValues node = nested ? vxtest::NestedGridNode() : PovNodeValues{};
        std::string scene = povRay->WritePovHeader();
        povRay->WritePovCamera(scene, Camera(), "\tlocation <0, 0, 5>\n\tlook_at <0, 0, 0>\n", 0.0);
        scene += list.GetPovColorMaps();
        scene += list.GetPovDensityFunctions("0", names, !nested, 0.5f);
        if (nested) {
            std::vector<wxString> childNames(8);
            childNames[0] = wxT("fine.df3");
            scene += list.GetPovDensityFunctions("00", childNames, false, 0.0f);
        }
        list.GetPovDensityProfile(scene, names, node, !nested, 0.5f);
        PovSlotBoxArgs args;
        args.node = &node;
        args.voxelScale = wxT("<1,1,1>");
        std::vector<std::string> interiorLines;
        list.GetPovDensityBox(scene, args, interiorLines);
        const double lo[3] = {0, 0, 0}, hi[3] = {1, 1, 1};
        scene += PovVolume_cls::WriteDensityBox("BOX_0", lo, hi, false, {}, interiorLines, "", node);
        scene += "object { BOX_0 " + std::string(kClearTexture) + " scale 2 }\n";
        EXPECT_EQ(Occurrences(scene, nested ? "DF3A_0000(2*x-0.5" : "0.4998 * DF3A_000(x,y,z) + 0.5 * DF3B_000"), 1)
            << scene;
        const vxtest::PovRayRun run = vxtest::RenderWithPovRay(scene, Options(files));
        ASSERT_TRUE(run.Succeeded()) << (nested ? "nested" : "blended") << "\n" << run.Describe() << "\n" << scene;
        const auto [left, right] = RedByHalf(run);
        EXPECT_GT(left + right, 0) << (nested ? "nested" : "blended");
    }

    // Slot 1 coloured by slot 0: its "CLR" profile reads slot 0's functions.
    PovVolume_cls& coloured = AddVolume(1);
    coloured.GetVolumeData().dataForColoring.value = 1;
    testing::internal::CaptureStdout();
    const std::string scene = Scene(Files(wxT("blob.df3"), wxT("next.df3")));
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("Check!! 1 0\n"), std::string::npos) << printed;
    EXPECT_NE(printed.find("DF3SeqCtrl_cls::GetPovStrDensityBox 0\n"), std::string::npos) << printed;
    EXPECT_NE(scene.find("#macro DensityProfile_100CLR ( VTranslate, VScale, colorMap)\ndensity{\n"
                         "\tfunction {  DF3A_000(x,y,z) }\n"),
              std::string::npos)
        << scene;
    EXPECT_NE(scene.find("\t\tDensityProfile_100CLR (<0, 0, 0>, <1, 1, 1>, CLRMAP10CLR())\n"), std::string::npos);
    EXPECT_NE(scene.find("#macro CLRMAP10SHADECLR()\n"), std::string::npos);
    const vxtest::PovRayRun run = vxtest::RenderWithPovRay(scene, Options(files));
    ASSERT_TRUE(run.Succeeded()) << run.Describe() << "\n" << scene;
    EXPECT_TRUE(vxtest::Ui().Messages().empty());
}

TEST_F(DensityBoxSceneTest, ColouringSlotWithoutItsVolumeIsLeftOutAndToldOnce)
{
    AddVolume(0);
    PovVolume_cls& coloured = AddVolume(1);
    coloured.GetVolumeData().dataForColoring.value = 3; // slot 2, which has no Volume entry
    std::string scene;
    for (int pass = 0; pass < 2; ++pass) scene = Scene(Files(wxT("blob.df3"), wxT("blob.df3")));
    EXPECT_EQ(Occurrences(scene, "DensityProfile_100CLR"), 0) << scene;
    EXPECT_EQ(Occurrences(scene, "DF3A_200"), 0) << scene;
    EXPECT_EQ(vxtest::Ui().Messages().size(), 1u);
    const vxtest::PovRayRun run = vxtest::RenderWithPovRay(scene, Options({{"blob.df3", BlobBytes(true)}}));
    EXPECT_TRUE(run.Succeeded()) << run.Describe() << "\n" << scene;
}

TEST_F(DensityBoxSceneTest, EachNameOncePerSceneAndAgainAfterClearing)
{
    AddVolume(0);
    AddVolume(2);
    const std::vector<wxString> files = Files(wxT("a.df3"));
    const std::string first = DensityBox(root, "0", files);
    for (const char* name : {"#declare DF3A_000=", "#declare DF3A_200=", "#macro DensityProfile_000 ",
                             "#macro INTERIOR_200 ", "#declare ShadeOffset_000=", "#declare BOX_0="})
        EXPECT_EQ(Occurrences(first, name), 1) << name << first;
    EXPECT_NE(first.find("// Data0\n"), std::string::npos);
    EXPECT_NE(first.find("// Data3\n"), std::string::npos);
    EXPECT_NE(first.find("\tINTERIOR_000()\n\n\tINTERIOR_200()\n\n\tphotons"), std::string::npos) << first;

    // The same node again in the same scene: only the container again.
    const std::string again = DensityBox(root, "0", files);
    EXPECT_EQ(Occurrences(again, "DF3A_"), 0) << again;
    EXPECT_EQ(Occurrences(again, "#macro"), 0) << again;
    ctrl->ClearFilterCaches();
    EXPECT_EQ(DensityBox(root, "0", files), first);
}

TEST_F(DensityBoxSceneTest, ActiveSlotIsPutBackByEveryGatherer)
{
    AddVolume(0);
    AddVolume(3);
    ASSERT_TRUE(ctrl->SetActiveSlotIndex(2));
    const std::vector<wxString> files = Files(wxT("a.df3"));
    ctrl->GetPovStrColorMaps();
    EXPECT_EQ(ctrl->GetActiveSlotIndex(), 2);
    ctrl->GetPovStrFogMedia();
    EXPECT_EQ(ctrl->GetActiveSlotIndex(), 2);
    DensityBox(root, "0", files);
    EXPECT_EQ(ctrl->GetActiveSlotIndex(), 2);

    // The early stop of a nested child and the stop of a clipped-away node.
    DrawingBoxSettings_cls settings;
    settings.useTree.flag = true;
    settings.primary = true;
    DrawingBoxTreeState& state = GetDrawingBoxTreeState();
    const double focus[3] = {state.focus[0], state.focus[1], state.focus[2]};
    const int32_t maxDepth = state.maxDepth, minDepth = state.minDepth;
    SetDrawingBoxTreeParams(focus, 1, 1, state.detailFactor);
    DrawingBoxTree_cls tree;
    DrawingBoxNode_cls::Build(settings, tree, files, nullptr, false);
    SetDrawingBoxTreeParams(focus, maxDepth, minDepth, state.detailFactor);
    ASSERT_EQ(tree[0].Children().size(), 8u);
    DensityBox(tree[0].Children()[0], "00", files);
    EXPECT_EQ(ctrl->GetActiveSlotIndex(), 2);
    dynamic_cast<QuarterClippedList&>(List(1)).clip = true;
    DrawingBoxNode_cls upperHalf;
    upperHalf.depth = 1;
    upperHalf.boxMin[0] = 0.0;
    DensityBox(upperHalf, "01", files);
    EXPECT_EQ(ctrl->GetActiveSlotIndex(), 2);
}

TEST_F(DensityBoxSceneTest, ClipRangeMissingTheNodeWritesNoContainer)
{
    AddVolume(0);
    QuarterClippedList& slot0 = dynamic_cast<QuarterClippedList&>(List(0));
    slot0.clip = true;
    StandInEntry& iso = dynamic_cast<StandInEntry&>(
        *slot0.Insert(-1, std::make_unique<StandInEntry>(&slot0, kKindIsosurface)));
    const std::vector<wxString> files = Files(wxT("a.df3"));

    // The node holding the upper half in x lies outside x 0..0.25 of the box.
    DrawingBoxNode_cls upperHalf;
    upperHalf.depth = 1;
    upperHalf.boxMin[0] = 0.0;
    upperHalf.visible = true;
    const std::string outside = DensityBox(upperHalf, "01", files);
    EXPECT_NE(outside.find("#declare DF3A_0001="), std::string::npos) << outside;
    EXPECT_NE(outside.find("#macro DensityProfile_0001 "), std::string::npos) << outside;
    EXPECT_NE(outside.find("#macro INTERIOR_0001 "), std::string::npos) << outside;
    EXPECT_EQ(outside.find("BOX_"), std::string::npos) << outside;
    EXPECT_FALSE(upperHalf.visible);

    // The root meets the range: its box is cut to it. The list narrows the
    // range for its writers once, as the views show it.
    root.visible = true;
    const std::string inside = DensityBox(root, "0", files);
    EXPECT_NE(inside.find("box{<0.001000000000,0.001000000000,0.001000000000>,"
                          "<0.250000000000,0.999000000000,0.999000000000>}"),
              std::string::npos)
        << inside;
    EXPECT_TRUE(root.visible);
    ASSERT_EQ(iso.clipMax.size(), 2u);
    EXPECT_DOUBLE_EQ(iso.clipMax[1], 0.25);
    EXPECT_EQ(iso.boxTexts, (std::vector<std::string>{"01", "0"}));
}

TEST_F(DensityBoxSceneTest, UnionsPlaceObjectsOnceAndOtherKindsPerBox)
{
    std::vector<UnionCall> calls;
    SetPovUnionWriter([&calls](const DrawingBoxNode_cls& node, const std::string&, int32_t kind,
                               const std::string& name, const bool*, const bool*) {
        calls.push_back({node.GetPathName().utf8_string(), kind, name});
        return "U" + std::to_string(kind) + name + ";";
    });
    FilterParamList_cls& slot2 = List(2);
    slot2.Insert(-1, std::make_unique<StandInEntry>(&slot2, kKindObject));
    slot2.Insert(-1, std::make_unique<StandInEntry>(&slot2, kKindIsosurface));
    auto& hidden = dynamic_cast<StandInEntry&>(*slot2.Insert(-1, std::make_unique<StandInEntry>(&slot2, kKindCrossSection)));
    hidden.clippedAway = true;
    auto& off = dynamic_cast<StandInEntry&>(*slot2.Insert(-1, std::make_unique<StandInEntry>(&slot2, kKindStreamLine)));
    off.data.SetValid(false);
    slot2.Insert(-1, std::make_unique<StandInEntry>(&slot2, kKindBlurGauss));
    AddVolume(2);

    std::vector<DrawingBoxNode_cls> nodes(4);
    for (int i = 0; i < 4; ++i) nodes[static_cast<size_t>(i)].index = static_cast<int8_t>(i);
    const std::string text = ctrl->GetPovStrObjectUnions(nodes);
    EXPECT_EQ(text, "U320;U120;U120;U120;U120;");
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[0].node, "0");
    EXPECT_EQ(calls[0].kind, 3);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(calls[static_cast<size_t>(i) + 1].node, std::to_string(i));
        EXPECT_EQ(calls[static_cast<size_t>(i) + 1].kind, 1);
    }
}

// ---- difference objects

// A uniform 16^3 volume; its glow is well below saturation, so any stretch
// of it cut away darkens the picture.
std::string UniformBytes() { return vxtest::MakeDf3Bytes(16, 16, 16, 8, [](uint32_t, uint32_t, uint32_t) { return 3u; }); }

// The red of the picture at (x, y) in units of its width and height from the
// centre, +x to the right and +y up.
int RedAt(const vxtest::PovRayRun& run, double x, double y)
{
    const int px = static_cast<int>(std::lround((0.5 + x) * (run.width - 1)));
    const int py = static_cast<int>(std::lround((0.5 - y) * (run.height - 1)));
    return run.Pixel(px, py)[0];
}

TEST_F(DensityBoxSceneTest, DifferenceObjectsOfAnySlotCutHolesWhereTheyArePlaced)
{
    AddVolume(0);
    FilterParamList_cls& slot2 = List(2);
    vxtest::PovRayRunOptions options = Options({{"uniform.df3", UniformBytes()}});
    options.width = options.height = 48;
    const auto render = [&](const char* what) {
        const std::string scene = Scene(Files(wxT("uniform.df3")));
        const vxtest::PovRayRun run = vxtest::RenderWithPovRay(scene, options);
        EXPECT_TRUE(run.Succeeded()) << what << "\n" << run.Describe() << "\n" << scene;
        return run;
    };
    const vxtest::PovRayRun uncut = render("uncut");
    ASSERT_TRUE(uncut.Succeeded());
    const int centre = RedAt(uncut, 0, 0);
    ASSERT_GT(centre, 30) << "the volume glows";
    ASSERT_LT(centre, 230) << "below saturation";

    PovDiffObjectData_cls record(&slot2, true);
    auto& object = dynamic_cast<PovDiffObject_cls&>(*record.CreateFilter(-1, slot2));
    struct Case {
        const char* what;
        uint32_t type;
        std::vector<double> placement;
        // Where the picture darkens, and where it keeps the uncut glow.
        double cutX, cutY, keptX, keptY;
    };
    // The data box spans about the middle third of the picture: its world
    // size is 2, so a position of 0.25 is an eighth of its width.
    const Case cases[] = {
        {"centred box", 1, {0, 0, 0, 0.5, 0.5, 2, 0, 0, 0, 0}, 0, 0, 0.13, 0.13},
        {"centred sphere", 2, {0, 0, 0, 1.2, 1.2, 1.2, 0, 0, 0, 0}, 0, 0, 0.15, 0},
        {"cylinder along z", 3, {0, 0, 0, 0.4, 0.4, 2, 0, 0, 0, 0}, 0, 0, 0, 0.13},
        // The half-space z < 0 moved to the far face: a thin slab is cut
        // everywhere but beyond the box.
        {"plane", 0, {0, 0, 0.3, 1, 1, 1, 0, 0, 0, 0}, 0, 0, 0.5, 0.5},
        {"box moved along +x", 1, {0.25, 0, 0, 0.4, 2, 2, 0, 0, 0, 0}, 0.08, 0, -0.08, 0},
        // A slit along x turned by rotY 90 stands upright, by 45 along the
        // diagonal from lower left to upper right.
        {"slit turned by rotY 90", 1, {0, 0, 0, 2, 0.15, 2, 90, 0, 0, 0}, 0, 0.1, 0.1, 0},
        {"slit turned by rotY 45", 1, {0, 0, 0, 2, 0.15, 2, 45, 0, 0, 0}, 0.08, 0.08, 0.08, -0.08},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        object.DiffData().type.value = c.type;
        object.GetParameter()->ClearKeys(c.placement.data());
        const vxtest::PovRayRun cut = render(c.what);
        ASSERT_TRUE(cut.Succeeded());
        EXPECT_LT(RedAt(cut, c.cutX, c.cutY), RedAt(uncut, c.cutX, c.cutY) * 3 / 4) << "a hole there";
        if (c.keptX != 0.5) EXPECT_NEAR(RedAt(cut, c.keptX, c.keptY), RedAt(uncut, c.keptX, c.keptY), 6) << "no hole there";
    }
    object.GetData()->SetValid(false);
    const vxtest::PovRayRun off = render("switched off");
    ASSERT_TRUE(off.Succeeded());
    EXPECT_EQ(off.rgb, uncut.rgb) << "an entry that is off cuts nothing";
}

} // namespace
