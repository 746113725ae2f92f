// The stream lines as the views and the scene get them: the draw list of
// each intensity, the tube segments along a line for skip, frame and line
// animation, the clipping of a segment at the box, the point spacing and
// colour, the text's independence of the worker count, and the real POV-Ray
// parsing and rendering what is written.
#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/AnimationContext.h"
#include "core/CommandHistory.h"
#include "core/Parameter.h"
#include "core/PovNodeValues.h"
#include "filters/FilterCommands.h"
#include "filters/FilterGlobals.h"
#include "filters/FilterParamList.h"
#include "filters/FilterTestKit.h"
#include "objects/ObjectKinds.h"
#include "objects/StreamLine.h"
#include "support/PovRayCheck.h"
#include "support/RecordingPresenter.h"

namespace {

size_t CountOf(const std::string& text, const std::string& word)
{
    size_t n = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + word.size())) ++n;
    return n;
}

// A uniform field of (a, b, c) on n^3 voxels.
struct UniformField {
    uint32_t size[3];
    std::vector<uint8_t> v[3];
    const uint8_t* blocks[3];
    UniformField(uint32_t n, uint8_t a, uint8_t b, uint8_t c) : size{n, n, n}
    {
        const uint8_t values[3] = {a, b, c};
        for (int k = 0; k < 3; ++k) {
            v[k].assign(size_t(n) * n * n, values[k]);
            blocks[k] = v[k].data();
        }
    }
};

const double kUnitExt[3] = {1.0, 1.0, 1.0};
const double kCamera[3] = {0.0, 0.0, -3.0};

} // namespace

class StreamLineOutput : public ::testing::Test {
protected:
    void SetUp() override
    {
        GetCommandHistory().Clear();
        SetUserPresenter(&presenter);
        RegisterObjectKinds();
        for (int a = 0; a < 3; ++a) savedHalf[a] = BoxHalfExtents[a];
        for (int a = 0; a < 3; ++a) BoxHalfExtents[a] = 1.0;
    }
    void TearDown() override
    {
        GetCommandHistory().Clear();
        SetUserPresenter(nullptr);
        for (int a = 0; a < 3; ++a) BoxHalfExtents[a] = savedHalf[a];
    }

    PovStreamLine_cls* Add()
    {
        PushMenuAdd(GetCommandHistory(), list, std::make_unique<ComPovStreamLineParamAdd_cls>(&list, -1, nullptr));
        return dynamic_cast<PovStreamLine_cls*>(list.GetAt(list.GetCount() - 1));
    }
    // One entry whose lines come from a uniform field on n^3 voxels.
    PovStreamLine_cls* Built(uint32_t n, uint8_t vx, int32_t perAxis, int32_t length, uint32_t intensity = 0)
    {
        PovStreamLine_cls* entry = Add();
        EXPECT_NE(entry, nullptr);
        PovStreamLineData_cls& data = entry->StreamData();
        for (int a = 0; a < 3; ++a) data.seedsPerAxis.values[a] = perAxis;
        data.length.value = length;
        data.intensity.value = intensity;
        const UniformField field(n, vx, 128, 128);
        EXPECT_TRUE(entry->ConstructStreams(field.blocks, field.size, 2));
        return entry;
    }
    std::string Text(PovStreamLine_cls& entry, int32_t frame, int threads = 2)
    {
        std::string text;
        EXPECT_TRUE(entry.WritePov(text, "0", frame, kUnitExt, kCamera, threads));
        return text;
    }

    FilterParamList_cls list{nullptr, 1};
    vxtest::RecordingPresenter presenter;
    double savedHalf[3];
};

TEST_F(StreamLineOutput, DrawListTakesEveryKthSeedNearTheMiddleOfItsBlock)
{
    PovStreamLine_cls* entry = Add();
    ASSERT_NE(entry, nullptr);
    const int32_t perAxis[3] = {40, 40, 40};
    ASSERT_TRUE(entry->AllocateStreams(4, perAxis, 40));
    struct Case {
        uint32_t level;
        size_t lines;
        int32_t first;
    };
    const Case cases[] = {{3, 1000, 2 + 2 * 40 + 2 * 1600}, {1, 8000, 0}, {8, 0, -1}, {0, 64000, 0}};
    for (const Case& c : cases) {
        entry->BuildDrawList(PovStreamLine_cls::SpacingOfIntensity(c.level));
        const std::vector<int32_t>& drawn = entry->GetDrawList();
        EXPECT_EQ(drawn.size(), c.lines) << "level " << c.level;
        if (c.first >= 0 && !drawn.empty()) EXPECT_EQ(drawn.front(), c.first) << "level " << c.level;
    }
    // "Middle": x, y and z all in 2, 6, ..., 38.
    entry->BuildDrawList(4);
    for (int32_t s : entry->GetDrawList()) {
        ASSERT_EQ(s % 40 % 4, 2);
        ASSERT_EQ(s / 40 % 40 % 4, 2);
        ASSERT_EQ(s / 1600 % 4, 2);
    }
    EXPECT_EQ(PovStreamLine_cls::SpacingOfIntensity(9), -1) << "a level past the table keeps the spacing";
}

TEST_F(StreamLineOutput, SegmentsFollowSkipFrameAndLineAnimation)
{
    // One line along +x, its points a small step apart.
    PovStreamLine_cls* entry = Built(8, 140, 1, 200);
    ASSERT_NE(entry, nullptr);
    PovStreamLineData_cls& data = entry->StreamData();
    data.skip.value = 2;
    struct Case {
        uint32_t animation;
        int32_t frame;
        size_t tubes;  // "\tTUBE(": open segments
        size_t closes; // "\tTUBEFIN(": the closing segment
    };
    const Case cases[] = {
        {0, 0, 99, 1},  // 0-2, ..., 194-196, then 196-199
        {0, 3, 100, 1}, // 0-1, 1-3, ..., 195-197, then 197-199
        {1, 1, 0, 0},   // one point shown: nothing
        {1, 2, 0, 1},   // two points: the closing segment alone
        {1, 0, 0, 0},
    };
    for (const Case& c : cases) {
        data.animation.value = c.animation;
        const std::string text = Text(*entry, c.frame);
        EXPECT_EQ(CountOf(text, "\tTUBE("), c.tubes) << "animation " << c.animation << " frame " << c.frame;
        EXPECT_EQ(CountOf(text, "\tTUBEFIN("), c.closes) << "animation " << c.animation << " frame " << c.frame;
    }
    // The closing segment of frame 0 runs from point 196 to point 199.
    data.animation.value = 0;
    const std::string text = Text(*entry, 0);
    const float* line = entry->GetArrays().GetLine(0);
    char expected[200];
    std::snprintf(expected, sizeof expected, "\tTUBEFIN(<%.6f,%.6f,%.6f>,<%.6f,%.6f,%.6f>,", line[3 * 196],
                  line[3 * 196 + 1], line[3 * 196 + 2], line[3 * 199], line[3 * 199 + 1], line[3 * 199 + 2]);
    EXPECT_NE(text.find(expected), std::string::npos) << expected;
}

TEST_F(StreamLineOutput, SegmentInsideCountsPickWholeClippedOrNothing)
{
    struct Case {
        float a[3], b[3];
        int inside;
    };
    const float r = 0.01f;
    const Case cases[] = {
        {{0.5f, 0.5f, 0.5f}, {0.6f, 0.5f, 0.5f}, 4},    // whole
        {{0.5f, 0.5f, 0.5f}, {0.995f, 0.5f, 0.5f}, 3},  // one end within r of a face
        {{0.5f, 0.5f, 0.5f}, {1.5f, 0.5f, 0.5f}, 2},    // one end outside
        {{1.005f, 0.5f, 0.5f}, {1.5f, 0.5f, 0.5f}, 1},  // within r outside, and beyond
        {{-0.5f, 0.5f, 0.5f}, {1.5f, 0.5f, 0.5f}, 0},   // crossing the box: left out
    };
    for (const Case& c : cases) EXPECT_EQ(StreamSegmentInside(c.a, c.b, r), c.inside) << c.b[0];

    // A line leaving the box writes clipped tubes, then nothing.
    PovStreamLine_cls* entry = Built(8, 255, 1, 200);
    ASSERT_NE(entry, nullptr);
    entry->StreamData().stepFactor.value = 0.05f;
    const UniformField field(8, 255, 128, 128);
    ASSERT_TRUE(entry->ConstructStreams(field.blocks, field.size, 1));
    const std::string text = Text(*entry, 0);
    EXPECT_GT(CountOf(text, "\tintersection {"), 0u);
    EXPECT_LT(CountOf(text, "\tTUBE("), 99u);
}

TEST_F(StreamLineOutput, PointSpacingColourAndRadius)
{
    struct Case {
        int32_t length, number;
        double density;
        int32_t spacing;
    };
    const Case cases[] = {{200, 1, 0.0, 160000}, {200, 1, 255.0, 30}, {200, 1, 16.0, 99}, {2400, 2, 1.0, 9504}};
    for (const Case& c : cases)
        EXPECT_EQ(PovStreamLine_cls::PointSpacing(c.length, c.number, c.density), c.spacing) << c.density;

    PovStreamLine_cls* entry = Built(8, 130, 2, 20);
    ASSERT_NE(entry, nullptr);
    PovStreamLineData_cls& data = entry->StreamData();
    data.showPoints.flag = true;
    double* value = entry->GetParameter()->GetValue();
    value[1] = 2.0; // opacity above 1 brightens the colour instead
    std::string text = Text(*entry, 0);
    EXPECT_NE(text.find("\tpigment { rgbt<2.000,1.000,1.000,0.000>}"), std::string::npos) << text;
    EXPECT_EQ(CountOf(text, "#declare OBJECT_STREAM_POINTS_"), 1u);
    // No block in the entry's slot: density 16, so spacing 30 and at most
    // one point per line, where the line's phase puts it.
    size_t expected = 0;
    for (int32_t s = 0; s < entry->GetArrays().GetSeedCount(); ++s)
        expected += entry->PointStart(s, 30, 0) < 20;
    EXPECT_EQ(CountOf(text, "\tsphere {"), expected);
    EXPECT_EQ(PovStreamLine_cls::PointSpacing(20, 1, 16.0), 30);

    value[1] = 0.0;
    text = Text(*entry, 0);
    EXPECT_EQ(CountOf(text, "OBJECT_STREAM_POINTS_"), 0u) << "no points without opacity";
}

TEST_F(StreamLineOutput, TextIsTheSameForEveryWorkerCount)
{
    PovStreamLine_cls* entry = Built(8, 140, 10, 40, 0);
    ASSERT_NE(entry, nullptr);
    entry->StreamData().showPoints.flag = true;
    entry->StreamData().material.colorType.value = 1;
    const std::string one = Text(*entry, 5, 1);
    EXPECT_GT(CountOf(one, "\tTUBECLR("), 1000u);
    for (int threads : {2, 3, 4, 16}) EXPECT_EQ(Text(*entry, 5, threads), one) << threads << " workers";
}

TEST_F(StreamLineOutput, PovRayParsesAndRendersTubesWherePlaced)
{
    struct Case {
        const char* name;
        bool construct;
        uint32_t colourType;
        uint8_t vx;
    };
    const Case cases[] = {
        {"never constructed", false, 0, 140},
        {"mono", true, 0, 255},
        {"coloured", true, 1, 255},
        {"stalled", true, 0, 128}, // every segment of no length is left out
    };
    for (const Case& c : cases) {
        PovStreamLine_cls* entry = c.construct ? Built(8, c.vx, 2, 20) : Add();
        ASSERT_NE(entry, nullptr);
        PovStreamLineData_cls& data = entry->StreamData();
        data.material.colorType.value = c.colourType;
        data.lineWidth.value = 40.0f;
        data.showPoints.flag = c.vx != 128;
        if (c.construct) {
            data.stepFactor.value = 0.1f;
            const UniformField field(8, c.vx, 128, 128);
            ASSERT_TRUE(entry->ConstructStreams(field.blocks, field.size, 1));
        }
        std::string text;
        PovNodeValues node;
        node.camera.position[2] = -3.0;
        PovSlotBoxArgs args;
        args.node = &node;
        entry->caches[0].clear();
        entry->WritePovBoxText(text, args);
        ASSERT_FALSE(text.empty()) << c.name;
        std::string again;
        entry->WritePovBoxText(again, args);
        EXPECT_TRUE(again.empty()) << c.name << ": once per scene";

        const std::string sfx = std::string(entry->GetIdSuffix().utf8_str()) + "0";
        std::string scene = "global_settings { assumed_gamma 1.0 }\nbackground { rgb 0 }\n"
                            "camera { orthographic location <0,0,-3> look_at <0,0,0> right x*1.2 up y*1.2 }\n"
                            "light_source { <0,0,-10> rgb 1 }\n";
        scene += text;
        scene += "object { OBJECT_STREAM_LINES_" + sfx + "\n#ifdef (STREAMLINETEXGLOBAL_" + sfx +
                 ")\ntexture { STREAMLINE_TEX_" + sfx + " }\n#end\n}\n";
        scene += "#ifdef (OBJECT_STREAM_POINTS_" + sfx + ") object { OBJECT_STREAM_POINTS_" + sfx + " } #end\n";
        vxtest::PovRayRunOptions options;
        options.width = options.height = 60;
        const vxtest::PovRayRun run = vxtest::RenderWithPovRay(scene, options);
        ASSERT_TRUE(run.Succeeded()) << c.name << "\n" << run.Describe();
        int lit = 0;
        for (size_t i = 0; i < run.rgb.size(); i += 3) lit += run.rgb[i] + run.rgb[i + 1] + run.rgb[i + 2] > 30;
        if (!c.construct || c.vx == 128) {
            EXPECT_EQ(lit, 0) << c.name;
            EXPECT_EQ(CountOf(text, "TUBE"), 4u) << c.name << ": the macros alone";
            continue;
        }
        EXPECT_GT(lit, 0) << c.name;
        // The first line, along +x from its seed: its middle point lies on a
        // lit pixel where the scene places it (p * n/(n-1) - 0.5).
        const float* line = entry->GetArrays().GetLine(0);
        const double wx = line[3 * 10] * 8.0 / 7.0 - 0.5, wy = line[3 * 10 + 1] * 8.0 / 7.0 - 0.5;
        const int px = static_cast<int>((wx / 1.2 + 0.5) * 60), py = static_cast<int>((0.5 - wy / 1.2) * 60);
        const vxtest::Rgb at = run.Pixel(px, py);
        EXPECT_GT(at[0] + at[1] + at[2], 30) << c.name << " at " << px << "," << py;
        // Nothing lies far from the lines: the corner stays dark.
        const vxtest::Rgb corner = run.Pixel(1, 1);
        EXPECT_EQ(corner[0] + corner[1] + corner[2], 0) << c.name;
    }
}

// A project may hold a stream setting that is no finite number (written by
// hand, or by an older program): it reads as its default, so the lines and
// the scene stay finite and POV-Ray renders them.
TEST_F(StreamLineOutput, NonFiniteSettingsReadAsTheirDefaultsAndTheSceneRenders)
{
    const wxString text = Add()->ToText();
    struct Case {
        const wxChar* key;
        const wxChar* value;
        float step; // as held
    };
    const Case cases[] = {
        {wxT("PovStreamStepFactor="), wxT("nan"), 0.005f},
        {wxT("PovStreamStepFactor="), wxT("-inf"), 0.005f},
        {wxT("PovStreamStepFactor="), wxT("1e999"), 0.005f},
        {wxT("PovStreamLineWidthIn="), wxT("nan"), 0.005f},
        {wxT("PovStreamPointColor="), wxT("inf nan 0.5"), 0.005f},
        // Finite, but far too large: the lines leave the box at once, and
        // what lies beyond it is left out.
        {wxT("PovStreamStepFactor="), wxT("1e30"), 1e30f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(wxString(c.key) + c.value);
        wxString hostile;
        for (const wxString& line : wxSplit(text, '\n', 0))
            hostile += (line.StartsWith(c.key) ? wxString(c.key) + c.value : line) + wxT("\n");
        ASSERT_NE(hostile.Find(wxString(c.key) + c.value + wxT("\n")), wxNOT_FOUND);
        FilterParamList_cls read(nullptr, 1);
        filtertest::ReadInto(read, hostile);
        auto* entry = dynamic_cast<PovStreamLine_cls*>(read.GetAt(0));
        ASSERT_NE(entry, nullptr);
        PovStreamLineData_cls& data = entry->StreamData();
        EXPECT_EQ(data.stepFactor.value, c.step);
        EXPECT_EQ(data.lineWidth.value, 1.0f);
        EXPECT_EQ(std::vector<float>(data.pointColour.values, data.pointColour.values + 3),
                  (std::vector<float>{1.0f, 0.5f, 0.5f}));

        for (int32_t& seeds : data.seedsPerAxis.values) seeds = 2;
        data.length.value = 20;
        data.intensity.value = 0;
        data.showPoints.flag = true;
        const UniformField field(8, 255, 128, 128);
        ASSERT_TRUE(entry->ConstructStreams(field.blocks, field.size, 1));
        // However the lines were made, a point that is no number ends its
        // line there: the seed of line 0 stays inside the box.
        float* line = const_cast<float*>(entry->GetArrays().GetLine(0));
        line[4] = std::numeric_limits<float>::quiet_NaN();
        line[8] = std::numeric_limits<float>::infinity();
        std::string scene = "global_settings { assumed_gamma 1.0 }\nbackground { rgb 0 }\n"
                            "camera { orthographic location <0,0,-3> look_at <0,0,0> right x*1.2 up y*1.2 }\n"
                            "light_source { <0,0,-10> rgb 1 }\n";
        const std::string lines = Text(*entry, 0);
        EXPECT_EQ(lines.find("nan"), std::string::npos);
        EXPECT_EQ(lines.find("inf"), std::string::npos);
        if (c.step < 1.0f) EXPECT_GT(CountOf(lines, "TUBE"), 4u) << "segments beside the macros";
        const std::string sfx = std::string(entry->GetIdSuffix().utf8_str()) + "0";
        scene += lines + "object { OBJECT_STREAM_LINES_" + sfx + " texture { STREAMLINE_TEX_" + sfx + " } }\n";
        const vxtest::PovRayRun run = vxtest::RenderWithPovRay(scene);
        EXPECT_TRUE(run.Succeeded()) << run.Describe();
    }
}
