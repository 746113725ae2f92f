/*
 * Drives an isosurface filter entry through rebuilds, saving and loading, undo and its shared
 * settings, and checks texture coordinates on a bare marching-cube mesh. The entry tests add it
 * through the command history, change its level or options, run a filter pass over a small
 * synthetic volume, and then read the outcome from the build count, the dirty state and the raw
 * vertex count. A change by itself builds nothing: the pass does the work, so every check on a
 * mesh has to follow one. History, common settings and the reload and busy flags are shared by the
 * tests and are reset around them.
 */
#include <cmath>
#include <functional>
#include <cstdint>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "IsoTestVolumes.h"
#include "core/AnimationContext.h"
#include "core/CommandHistory.h"
#include "core/Parameter.h"
#include "core/TextCodec.h"
#include "filters/BlurGauss.h"
#include "filters/FilterCommands.h"
#include "filters/FilterGlobals.h"
#include "filters/FilterKindRegistry.h"
#include "filters/FilterParamList.h"
#include "iso/PovIsosurface.h"
#include "povray/PovIsosurfaceCommon.h"
#include "support/TestEnv.h"

namespace {

using isotest::Ball;
using isotest::Volume;

// Hands every line to the list as the project reader does.
void ReadInto(FilterParamList_cls& list, const wxString& text)
{
    // Held until the function returns, so the whole text is read under one guard.
    FilterLoadGuard loading;
    std::istringstream stream(EncodeUtf8(text));
    // The list gets the stream along with the line, so a section can take its own following lines;
    // the loop goes on wherever that reading stopped.
    std::string bytes;
    while (std::getline(stream, bytes)) list.ReadSection(stream, DecodeLenient(bytes));
}

// Tests keep their lists as locals, while the state reset here is global and would otherwise carry
// over from one test to the next.
class Isosurface : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterIsosurfaceKind();
        GetCommandHistory().Clear();
        GetPovIsosurfaceCommon().SetDefaults();
        DataReloadFlag = false;
        FilterBusyFlag = 0;
    }
    void TearDown() override
    {
        // The commands were made with a pointer to the test's own list, which is already destroyed
        // here, so none of them may remain to be undone.
        GetCommandHistory().Clear();
        DataReloadFlag = false;
        FilterBusyFlag = 0;
    }

    // Adds by the undoable command, with -1 as position and no settings to copy from. The new
    // entry is expected at the end of the list, and the list keeps ownership of the returned
    // pointer.
    static PovIsosurface_cls* Add(FilterParamList_cls& list)
    {
        PushMenuAdd(GetCommandHistory(), list, std::make_unique<ComIsosurfaceParamAdd_cls>(&list, -1, nullptr));
        return static_cast<PovIsosurface_cls*>(list.GetAt(list.GetCount() - 1));
    }
    // Runs one pass over the volume. The output only has to be as large as the input; the tests
    // judge the pass by the entry's mesh and counters, not by these bytes.
    void Apply(FilterParamList_cls& list, const Volume& volume)
    {
        const uint32_t dims[3] = {static_cast<uint32_t>(volume.nx), static_cast<uint32_t>(volume.ny),
                                  static_cast<uint32_t>(volume.nz)};
        output.assign(volume.voxels.size(), 0);
        list.ApplyFilters(output.data(), volume.voxels.data(), dims, false, 0.0, nullptr);
    }
    // The current values, open to direct writing: index 0 is the critical level, index 1 the
    // opacity.
    static double* Values(PovIsosurface_cls& entry) { return entry.GetParameter()->GetValue(); }

    std::vector<uint8_t> output;
    // Centre 7.5 and radius 4 span about 3.5 to 11.5 of the positions 0 to 15, so the surface
    // stays clear of the faces and is whole without the close option.
    Volume ball = Ball(16, 7.5, 7.5, 7.5, 4.0);
};

// A volume bright up to its faces: only the close option gives a surface
// near them.
Volume DenseAtFaces()
{
    // With one value everywhere no two neighbouring voxels lie on different sides of a level, so
    // only the border can give triangles.
    Volume volume(12, 12, 12);
    for (auto& voxel : volume.voxels) voxel = 200;
    return volume;
}

// Every step makes one change, checks that the need for a build shows before the pass, and then
// runs two passes: the first may build once, the second must not build at all.
TEST_F(Isosurface, RebuildsExactlyWhenItsLevelCloseOptionOrDataReloadChange)
{
    FilterParamList_cls list(nullptr, 0);
    PovIsosurface_cls& entry = *Add(list);
    EXPECT_EQ(entry.GetMesh().CountRawVertices(), 0);
    Apply(list, ball);
    ASSERT_EQ(entry.GetBuildCount(), 1);
    const int64_t atHalf = entry.GetMesh().CountRawVertices();
    EXPECT_GT(atHalf, 0);

    struct Step {
        const char* what;
        std::function<void()> change;
        int builds;
    };
    // The steps build on each other: the level stays at 0.3 and the close option stays on for
    // those after them, and the checks behind the loop rely on it.
    const Step steps[] = {
        {"nothing", [] {}, 0},
        {"opacity alone", [&] { Values(entry)[1] = 0.25; }, 0},
        {"critical value", [&] { Values(entry)[0] = 0.3; }, 1},
        {"Force Close", [&] { entry.IsoData().closeSurface.flag = true; }, 1},
        {"reload", [] { RaiseDataReload(); }, 1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const int before = entry.GetBuildCount();
        step.change();
        // A reload is raised in a global flag rather than on the entry, so either sign counts as a
        // pending build.
        EXPECT_EQ(step.builds != 0, entry.IsDirty() || DataReloadFlag);
        Apply(list, ball);
        EXPECT_EQ(entry.GetBuildCount() - before, step.builds);
        // A request still raised on the next pass was answered already.
        Apply(list, ball);
        // Lowered only after the second pass, so that pass still meets the raised flag; left up,
        // it would also reach the dense passes below.
        DataReloadFlag = false;
        EXPECT_EQ(entry.GetBuildCount() - before, step.builds) << "the next pass builds nothing";
        EXPECT_FALSE(entry.IsDirty());
    }
    // An exact comparison on purpose: a level that had gone through float would come back as about
    // 0.30000001 and fail.
    EXPECT_EQ(entry.GetBuiltLevel(), 0.3);
    EXPECT_NE(entry.GetMesh().CountRawVertices(), atHalf);

    // Dense to its faces: without the close option nothing is crossed.
    const Volume dense = DenseAtFaces();
    // Switching the option asks for the build by itself, so the new voxels need no reload request
    // here or below.
    entry.IsoData().closeSurface.flag = false;
    Apply(list, dense);
    EXPECT_EQ(entry.GetMesh().CountRawVertices(), 0);
    entry.IsoData().closeSurface.flag = true;
    Apply(list, dense);
    EXPECT_GT(entry.GetMesh().CountRawVertices(), 0);
}

TEST_F(Isosurface, ReloadedDataAtTheSameLevelShowItsOwnSurface)
{
    FilterParamList_cls list(nullptr, 0);
    PovIsosurface_cls& entry = *Add(list);
    Apply(list, Ball(16, 4.0, 4.0, 4.0, 3.0));
    const int64_t first = entry.GetMesh().CountRawVertices();
    // The same position, other voxels (a file changed on disk and reloaded):
    // the block ranges of the old voxels would skip most of the new ball.
    RaiseDataReload();
    // The first ball spans 1 to 7 on each axis and this one starts at 6, so they share hardly any
    // blocks.
    const Volume moved = Ball(16, 11.0, 11.0, 11.0, 5.0);
    Apply(list, moved);
    DataReloadFlag = false;

    // A mesh without a past is the reference: it has no ranges of older voxels to skip by. Its
    // level equals the entry's starting level of 0.5.
    MarchingCube_cls fresh;
    fresh.level = 0.5f;
    fresh.Build(moved.voxels.data(), 16, 16, 16, false, true, false, false, true);
    EXPECT_NE(entry.GetMesh().CountRawVertices(), first);
    EXPECT_EQ(entry.GetMesh().CountRawVertices(), fresh.CountRawVertices());
}

TEST_F(Isosurface, InvalidOrUnreachableLevelsAndOtherFramesLeaveNoStaleWork)
{
    FilterParamList_cls list(nullptr, 0);
    PovIsosurface_cls& entry = *Add(list);
    Apply(list, ball);
    const int64_t built = entry.GetMesh().CountRawVertices();

    // An entry switched off is never dirty.
    entry.IsoData().SetValid(false);
    Values(entry)[0] = 0.7;
    EXPECT_FALSE(entry.IsDirty());
    entry.IsoData().SetValid(true);
    // Back to the level already built, so switching the entry on again leaves nothing pending.
    Values(entry)[0] = 0.5;

    // A pass over another frame than the shown one keeps the shown mesh.
    Values(entry)[0] = 0.4;
    const uint32_t dims[3] = {16, 16, 16};
    const Volume other = Ball(16, 3.0, 3.0, 3.0, 2.0);
    // The level was just moved to 0.4, so a build is due; the refusal therefore comes from the
    // frame and not from an unchanged entry.
    EXPECT_FALSE(entry.UpdateData(other.voxels.data(), dims, false));
    EXPECT_EQ(entry.GetMesh().CountRawVertices(), built);
    Values(entry)[0] = 0.5;
    Apply(list, ball);

    // Levels the marching cannot use give the empty surface, once.
    for (double level : {std::numeric_limits<double>::quiet_NaN(), -0.1, 1.5,
                         std::numeric_limits<double>::infinity()}) {
        SCOPED_TRACE(level);
        // Each round starts from a real surface at 0.5; otherwise the empty mesh could be left
        // from the previous bad level and prove nothing.
        Values(entry)[0] = 0.5;
        Apply(list, ball);
        ASSERT_GT(entry.GetMesh().CountRawVertices(), 0);
        Values(entry)[0] = level;
        const int before = entry.GetBuildCount();
        Apply(list, ball);
        EXPECT_EQ(entry.GetBuildCount(), before + 1);
        EXPECT_EQ(entry.GetMesh().CountRawVertices(), 0);
        // NaN is the hard case: it differs even from itself, so a plain comparison of wanted and
        // built level would rebuild on every pass.
        Apply(list, ball);
        EXPECT_EQ(entry.GetBuildCount(), before + 1);
        EXPECT_FALSE(entry.IsDirty());
    }
}

TEST_F(Isosurface, ARebuildRefusedWhileBusyIsBuiltOnTheNextPass)
{
    FilterParamList_cls list(nullptr, 0);
    BlurGaussData_cls blurSettings;
    // Added first, the blur sits at index 0, ahead of the isosurface, so a change to it alters the
    // input of the isosurface.
    PushMenuAdd(GetCommandHistory(), list, std::make_unique<ComBlurGaussParamAdd_cls>(&list, -1, &blurSettings));
    PovIsosurface_cls& entry = *Add(list);
    Apply(list, ball);
    const int built = entry.GetBuildCount();

    struct Case {
        const char* what;
        std::function<void()> change;
    };
    // A valid blur lowers the busy flag after its own pass, so it is
    // switched off first, and then stays off.
    const Case cases[] = {
        // The list's signature of this pass is stored although nothing was built.
        {"entry before it", [&] { static_cast<BlurGauss_cls*>(list.GetAt(0))->GetBlurData().SetValid(false); }},
        {"level", [&] { Values(entry)[0] = 0.35; }},
    };
    // Builds expected so far. Starting from n, the first case sees n while busy and n + 1
    // afterwards, the second n + 1 and then n + 2.
    int expected = built;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        FilterBusyFlag = 1;
        Apply(list, ball);
        EXPECT_EQ(entry.GetBuildCount(), expected);
        // The refused pass must leave the entry dirty, or the next pass would have no reason to
        // catch up.
        EXPECT_TRUE(entry.IsDirty());
        FilterBusyFlag = 0;
        Apply(list, ball);
        EXPECT_EQ(entry.GetBuildCount(), ++expected);
        EXPECT_FALSE(entry.IsDirty());
    }
    EXPECT_EQ(entry.GetBuiltLevel(), 0.35);
}

TEST_F(Isosurface, NewEntryTextAndRoundTripWithKeys)
{
    FilterParamList_cls list(nullptr, 0);
    PovIsosurface_cls& entry = *Add(list);
    const wxString text = entry.ToText();

    // The expected text comes from a separate parameter with the start values, level 0.5 and
    // opacity 1.0, so the entry is not compared with itself.
    Parameter_cls expectedParameter(2, wxT("Isosurface"));
    const double start[2] = {0.5, 1.0};
    expectedParameter.ClearKeys(start);
    FilterWithTextureData_cls defaultMaterial;
    // A new entry's material is the default one except for this alpha.
    defaultMaterial.alpha.value = 1.0f;
    const wxString expected = wxT("--Isosurface\nFilterValid=1\nFilterName=") + entry.GetFullName() +
                              wxT("\nIsosurfaceInverse=0\nIsosurfInteriorStr=Empty\nIsosurfaceCloseSurface=0\n") +
                              defaultMaterial.WriteConfig() + expectedParameter.WriteConfig() + wxT("--END\n");
    EXPECT_EQ(text.utf8_string(), expected.utf8_string());

    // Keys, a material change and the three items come back.
    const double later[2] = {0.3, 0.6};
    entry.GetParameter()->ClearKeys(later);
    entry.GetParameter()->Evaluate(0.0);
    entry.IsoData().inverse.flag = true;
    entry.IsoData().closeSurface.flag = true;
    entry.IsoData().interior.SetValue(wxT("Empty"));
    entry.IsoData().specular.value = 0.75f;
    // The text of the whole list, so the common lines behind the entry are read back too.
    const wxString saved = list.ToText();
    FilterParamList_cls reread(nullptr, 0);
    ReadInto(reread, saved);
    ASSERT_EQ(reread.GetCount(), 1);
    // The type now comes from the text, so it is checked at run time; a wrong kind gives null and
    // stops the test.
    auto* copy = dynamic_cast<PovIsosurface_cls*>(reread.GetAt(0));
    ASSERT_NE(copy, nullptr);
    // The program evaluates the parameters before anything reads them.
    EXPECT_EQ(copy->GetParameter()->Evaluate(0.0)[0], 0.3);
    EXPECT_EQ(reread.ToText().utf8_string(), saved.utf8_string());
    // Both lists are alive together; with a shared parameter, an edit in one would show in the
    // other.
    EXPECT_NE(copy->GetParameter(), entry.GetParameter());
    EXPECT_TRUE(copy->IsoData().closeSurface.flag);
}

// An entry reaches its parameter through an index into a table kept per slot, so undo has to
// restore both the index and the very same object, keys included.
TEST_F(Isosurface, DeleteAndUndoGiveBackTheSameParameterAndSlotsIndexApart)
{
    FilterParamList_cls list(nullptr, 1);
    PovIsosurface_cls* entry = Add(list);
    Parameter_cls* parameter = entry->GetParameter();
    const double keyed[2] = {0.2, 0.4};
    parameter->ClearKeys(keyed);
    // Noted before the deletion, because the entry is looked up again after the undo and the old
    // pointer is not used any more.
    const int32_t index = entry->IsoData().GetParameterIndex();
    list.DeleteEntry(entry);
    ASSERT_EQ(list.GetCount(), 0);
    ASSERT_TRUE(GetCommandHistory().Undo());
    ASSERT_EQ(list.GetCount(), 1);
    auto* back = static_cast<PovIsosurface_cls*>(list.GetAt(0));
    EXPECT_EQ(back->GetParameter(), parameter);
    EXPECT_EQ(back->IsoData().GetParameterIndex(), index);
    EXPECT_EQ(back->GetParameter()->Evaluate(0.0)[1], 0.4);

    FilterParamList_cls slot3(nullptr, 3);
    // The tables may already hold parameters, such as the one added above, so the expected indices
    // count on from the present size: with 1 in use, the next three are 1, 2 and 3.
    const int32_t size1 = SlotParameterTable::Size(kKindIsosurface, 1);
    const int32_t size3 = SlotParameterTable::Size(kKindIsosurface, 3);
    std::vector<int32_t> indices1;
    std::vector<int32_t> indices3;
    for (int k = 0; k < 3; ++k) indices1.push_back(Add(list)->IsoData().GetParameterIndex());
    for (int k = 0; k < 2; ++k) indices3.push_back(Add(slot3)->IsoData().GetParameterIndex());
    EXPECT_EQ(indices1, (std::vector<int32_t>{size1, size1 + 1, size1 + 2}));
    EXPECT_EQ(indices3, (std::vector<int32_t>{size3, size3 + 1}));
    // The values 0.2 and 0.4 keyed in slot 1 must not show up in slot 3, which begins with the
    // start values.
    EXPECT_EQ(static_cast<PovIsosurface_cls*>(slot3.GetAt(0))->GetParameter()->GetValue()[0], 0.5);
    EXPECT_EQ(static_cast<PovIsosurface_cls*>(slot3.GetAt(0))->GetParameter()->GetValue()[1], 1.0);
}

TEST_F(Isosurface, GlobalLinesKeepTheLastSetAndTheNormalSwitchesApart)
{
    PovIsosurfaceCommon_cls& common = GetPovIsosurfaceCommon();
    auto readAll = [&](const wxString& text) {
        std::istringstream stream(EncodeUtf8(text));
        std::string line;
        while (std::getline(stream, line)) common.ReadLine(DecodeLenient(line));
    };
    // Four slots' sets: the last one read wins.
    wxString four;
    // The last set, 3, leaves trace 3, accuracy 0.004, export normal off, high-quality normal on
    // and mesh3.pov. The two normal switches are opposite in every set, so one following the other
    // would be noticed.
    for (int set = 0; set < 4; ++set) {
        common.SetDefaults();
        common.maxTrace.value = set;
        common.accuracy.value = 0.001f * static_cast<float>(set + 1);
        common.exportNormal.flag = set % 2 == 0;
        common.hqNormal.flag = set % 2 != 0;
        common.mesh2Path.SetValue(wxString::Format(wxT("mesh%d.pov"), set));
        four += common.ToText();
    }
    // Under a locale with a decimal comma, number reading or writing that follows the locale would
    // break the accuracy value.
    vxtest::WithCommaLocale([&] {
        common.SetDefaults();
        readAll(four);
        EXPECT_EQ(common.maxTrace.value, 3);
        EXPECT_FLOAT_EQ(common.accuracy.value, 0.004f);
        EXPECT_FALSE(common.exportNormal.flag);
        EXPECT_TRUE(common.hqNormal.flag);
        EXPECT_EQ(common.mesh2Path.GetValue(), wxT("mesh3.pov"));
        // Writing the settings again must give exactly the last quarter of the text, the set that
        // won.
        EXPECT_EQ(common.ToText(), four.Mid(four.length() - common.ToText().length()));
    });

    // A lone line sets both.
    common.SetDefaults();
    readAll(wxT("PovIsosurfaceExportNormal=0\nPovIsosurfaceShowMode=7\n"));
    EXPECT_FALSE(common.exportNormal.flag);
    EXPECT_FALSE(common.hqNormal.flag);
    EXPECT_EQ(common.showMode.value, 1u) << "held to its two choices";

    // The list text ends with the thirteen lines (and the mesh file's two).
    common.SetDefaults();
    FilterParamList_cls list(nullptr, 0);
    const wxString text = list.ToText();
    EXPECT_NE(text.Find(common.ToText()), wxNOT_FOUND);
    EXPECT_TRUE(common.ToText().StartsWith(wxT("PovIsosurfaceMaxTrace=1\nPovIsosurfaceTypeGradient=1\n")));
}

TEST_F(Isosurface, TexCoordsFollowTheWeldedVerticesAndTheMapping)
{
    struct UseCase {
        unsigned colour, mapping, pattern;
        bool uses;
    };
    // Most rows change one field of {1, 1, 9}: colour 0, mapping 0 or 2, and pattern 1 or 3 each
    // turn the coordinates off, while pattern 12 keeps them.
    const UseCase uses[] = {
        {0, 1, 9, false}, {1, 0, 9, false}, {1, 1, 9, true}, {2, 1, 0, true},
        {1, 1, 1, false}, {1, 1, 3, false}, {1, 2, 9, false}, {1, 1, 12, true},
    };
    for (const UseCase& u : uses) {
        FilterWithTextureData_cls material;
        material.colorType.value = u.colour;
        material.mappingType.value = u.mapping;
        material.patternType.value = u.pattern;
        EXPECT_EQ(MarchingCube_cls::UsesTexCoordsFor(&material), u.uses) << u.colour << u.mapping << u.pattern;
    }

    MarchingCube_cls mesh;
    // Counts cannot be negative, so a sum of 0 shows that all four are 0 before any build.
    EXPECT_EQ(mesh.CountRawVertices() + mesh.CountLightVertices() + mesh.CountVertices() + mesh.CountFaces(), 0);
    EXPECT_EQ(mesh.MeanDensity(), 0.0f);
    mesh.level = 0.5f;
    mesh.Build(ball.voxels.data(), 16, 16, 16, false, true, true, false, true);
    // The kept counts are in floats, three to a vertex, hence the factor below.
    int64_t kept = 0;
    for (int64_t c : mesh.keptRawCounts) kept += c;
    EXPECT_EQ(mesh.CountRawVertices() * 3, kept);
    EXPECT_GT(mesh.CountLightVertices(), 0);
    EXPECT_LT(mesh.CountLightVertices(), mesh.CountRawVertices());
    EXPECT_GT(mesh.MaxDensity(), 0.0f) << "kept counts, whatever the weld cleared";

    FilterWithTextureData_cls material;
    material.colorType.value = 1;
    material.mappingType.value = 1;
    material.mappingCoord.value = 1;
    material.patternType.value = TextureMapping_cls::kGradient;
    material.mappingPos.values[0] = 0.25f;
    const double offset[3] = {-1.0, -1.0, -1.0};
    const double size[3] = {2.0, 2.0, 2.0};
    ASSERT_TRUE(mesh.UpdateMapping(&material, offset, size));
    EXPECT_EQ(mesh.CountTexCoords(), mesh.CountLightVertices());
    // The mapping position is taken into the unit cube as (position - offset) / size: 0.25 gives
    // 1.25 / 2 = 0.625, and 0 on the other axes gives 0.5.
    const float origin[3] = {(0.25f + 1.0f) / 2.0f, 0.5f, 0.5f};
    // Vertices are stored as three floats and coordinates as one value, so coordinate v belongs to
    // the floats from 3 * v. The equal counts checked above keep this loop from passing on empty
    // lists.
    for (size_t b = 0; b < mesh.lightVertices.size(); ++b)
        for (size_t v = 0; v < mesh.lightTexCoords[b].size(); ++v)
            ASSERT_EQ(mesh.lightTexCoords[b][v], mesh.EvalGradientScaled(&mesh.lightVertices[b][3 * v], origin));

    const int builds = mesh.GetTexCoordBuilds();
    EXPECT_FALSE(mesh.UpdateMapping(&material, offset, size)) << "the same mapping keeps them";
    // The weld to the middle level leaves its lists without coordinates.
    mesh.RunMiddleOptimize();
    // The mapping is unchanged, yet the update has work to do, since the newly welded lists have
    // no coordinates.
    EXPECT_TRUE(mesh.UpdateMapping(&material, offset, size));
    // Sums the vertices of both weld levels, as the coordinates must cover whichever lists hold
    // any.
    int64_t welded = 0;
    for (size_t b = 0; b < mesh.lightVertices.size(); ++b)
        welded += static_cast<int64_t>(mesh.lightVertices[b].size() + mesh.middleVertices[b].size()) / 3;
    EXPECT_GT(mesh.CountVertices(), 0);
    EXPECT_EQ(mesh.CountTexCoords(), welded);
    material.mappingScale.value = 3.0f;
    EXPECT_TRUE(mesh.UpdateMapping(&material, offset, size));
    // Two more builds: one after the middle weld and one for the new scale. The refused update in
    // between does not count.
    EXPECT_EQ(mesh.GetTexCoordBuilds(), builds + 2);
}

} // namespace
