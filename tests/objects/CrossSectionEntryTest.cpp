// The cross-section entry on a filter list: its signature and block, which
// edits take the slice again, its cut of the clip ranges, the relief kept off
// zero, the colour map a menu add picks, and its parameter through delete
// and undo.
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "core/AnimationContext.h"
#include "core/CommandHistory.h"
#include "core/Parameter.h"
#include "filters/FilterCommands.h"
#include "filters/FilterGlobals.h"
#include "filters/FilterParamList.h"
#include "filters/FilterTestKit.h"
#include "objects/ObjectKinds.h"
#include "objects/PovCrossSection.h"
#include "render/ColorMapTable.h"
#include "render/CustomColor.h"
#include "support/RecordingPresenter.h"

namespace xsentry {

using filtertest::ReadInto;

// Values rising along every axis, so each axis and layer gives another slice.
std::vector<uint8_t> Ramp(const uint32_t dims[3])
{
    // The cast on the first factor makes the whole product size_t, so large sizes do not wrap at
    // 32 bits.
    std::vector<uint8_t> voxels(static_cast<size_t>(dims[0]) * dims[1] * dims[2]);
    size_t k = 0;
    // x runs fastest, then y, then z, so voxel (x, y, z) sits at x + dims[0] * (y + dims[1] * z).
    // Values wrap at 256: (1, 2, 3) holds 3 + 10 + 33 = 46, while (15, 15, 15) holds 285 - 256 =
    // 29.
    for (uint32_t z = 0; z < dims[2]; ++z)
        for (uint32_t y = 0; y < dims[1]; ++y)
            for (uint32_t x = 0; x < dims[0]; ++x) voxels[k++] = static_cast<uint8_t>((x * 3 + y * 5 + z * 11) % 256);
    return voxels;
}


// Tests make their own list, add the entry through the undoable menu command and run a filter pass
// over the ramp, since it is the pass that takes the slice.
class CrossSectionEntry : public ::testing::Test {
protected:
    void SetUp() override
    {
        GetCommandHistory().Clear();
        SetUserPresenter(&presenter);
        RegisterObjectKinds();
    }
    // The add commands were given the address of a list local to the test body, so none may stay
    // in the global history for a later test. The presenter is unhooked before the fixture that
    // holds it goes away.
    void TearDown() override
    {
        GetCommandHistory().Clear();
        SetUserPresenter(nullptr);
        GetColorMapTable().SetCustomColours(nullptr);
    }

    // The command goes through the history, so the add can be undone like a user's. The new entry
    // is looked up as the last of the list, and the cast gives null should that be of another
    // kind.
    PovCrossSection_cls* AddFromMenu(FilterParamList_cls& list)
    {
        PushMenuAdd(GetCommandHistory(), list, std::make_unique<ComCrossSectionParamAdd_cls>(&list, -1, nullptr));
        return dynamic_cast<PovCrossSection_cls*>(list.GetAt(list.GetCount() - 1));
    }

    // The output is thrown away: the tests want the slice the entry takes during the pass. Both
    // buffers end with this call.
    void Apply(FilterParamList_cls& list, const uint32_t dims[3])
    {
        const std::vector<uint8_t> input = Ramp(dims);
        std::vector<uint8_t> output(input.size());
        list.ApplyFilters(output.data(), input.data(), dims, false, 0.0, nullptr);
    }

    // The order of the four values is fixed: layer, relief, alpha, crit. ClearKeys drops the keys
    // along with setting the values, so no keyed value from an earlier step takes part.
    static void SetValues(PovCrossSection_cls& entry, double layer, double relief, double alpha, double crit)
    {
        const double values[4] = {layer, relief, alpha, crit};
        entry.GetParameter()->ClearKeys(values);
    }

    vxtest::RecordingPresenter presenter;
};

TEST_F(CrossSectionEntry, SignatureAndBlockFollowTheSettingsAndReadBack)
{
    FilterParamList_cls list(nullptr, 1);
    PovCrossSection_cls* entry = AddFromMenu(list);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetKind(), kKindCrossSection);
    EXPECT_EQ(entry->GetTextureData()->GetOwnerEntry(), entry) << "the material's alpha is the parameter's";
    const double* fresh = entry->GetParameter()->GetValue();
    EXPECT_EQ(std::vector<double>(fresh, fresh + 4), (std::vector<double>{0, 1, 1, 0}));
    SetValues(*entry, 37.5, 1.0, 1.0, 0.0);
    // The fields are the valid flag, axis 2, layer 37.5 and relief 1. Alpha and crit are left out,
    // so changing them does not count as a new slice; an invalid entry shortens to the flag alone.
    EXPECT_EQ(entry->GetSignature(), wxT("CrossSection::1:2:37.5:1::"));
    entry->GetData()->SetValid(false);
    EXPECT_EQ(entry->GetSignature(), wxT("CrossSection::0::"));
    entry->GetData()->SetValid(true);

    entry->SectionData().axis.value = 1;
    entry->SectionData().clipping.value = 2;
    const wxString text = list.ToText();
    std::vector<wxString> lines;
    // The escape character 0 switches escaping off, so a backslash in the text cannot swallow a
    // line break.
    for (const wxString& line : wxSplit(text, '\n', 0)) lines.push_back(line);
    const std::vector<wxString> head = {wxT("--CrossSection"),
                                        wxT("FilterValid=1"),
                                        wxT("FilterName=") + entry->GetFullName(),
                                        wxT("CrossSectionAxis=1"),
                                        wxT("CrossSectionClipping=2"),
                                        wxT("CrossSectionShade=1"),
                                        wxT("CrossSectionTransNull=0"),
                                        wxT("CrossSectionSmooth=1"),
                                        wxT("CrossSectionPostScene=1"),
                                        wxT("CrossSectionDrawFrame=1")};
    // Guards both the iterator range and the index head.size() used below.
    ASSERT_GT(lines.size(), head.size() + 1);
    EXPECT_EQ(std::vector<wxString>(lines.begin(), lines.begin() + static_cast<long>(head.size())), head) << text;
    EXPECT_TRUE(lines[head.size()].StartsWith(wxT("TexColorType="))) << "the material follows the items";
    EXPECT_NE(text.Find(wxT("Parameter_CrossSection")), wxNOT_FOUND);

    FilterParamList_cls read(nullptr, 2);
    for (const wxString& line : ReadInto(read, text)) EXPECT_FALSE(line.StartsWith(wxT("CrossSection"))) << line;
    ASSERT_EQ(read.GetCount(), 1);
    auto* copy = dynamic_cast<PovCrossSection_cls*>(read.GetAt(0));
    ASSERT_NE(copy, nullptr);
    // 37.5 has an exact binary form and a short decimal one, so the value can be compared exactly
    // after its trip through text.
    EXPECT_EQ(copy->GetParameter()->Evaluate(0.0)[0], 37.5);
    // Writing the copy again covers the material and parameter lines too, which are not compared
    // one by one.
    EXPECT_EQ(read.ToText(), text);

    // Choices outside their lists come back inside them.
    wxString spoilt = text;
    spoilt.Replace(wxT("CrossSectionAxis=1"), wxT("CrossSectionAxis=7"));
    spoilt.Replace(wxT("CrossSectionClipping=2"), wxT("CrossSectionClipping=9"));
    FilterParamList_cls hostile(nullptr, 0);
    ReadInto(hostile, spoilt);
    auto* held = dynamic_cast<PovCrossSection_cls*>(hostile.GetAt(0));
    ASSERT_NE(held, nullptr);
    // Neither choice simply goes to the nearest end by rule of thumb: axis 7 becomes 2, the last
    // axis, but clipping 9 becomes 0, which is no clipping, and not 2.
    EXPECT_EQ(held->SectionData().axis.value, 2u);
    EXPECT_EQ(held->SectionData().clipping.value, 0u);
}

TEST_F(CrossSectionEntry, OnlyAxisLayerAndReliefTakeTheSliceAgain)
{
    FilterParamList_cls list(nullptr, 0);
    PovCrossSection_cls* entry = AddFromMenu(list);
    const uint32_t dims[3] = {6, 7, 8};
    SetValues(*entry, 3.0, 1.0, 1.0, 0.0);
    Apply(list, dims);
    EXPECT_EQ(entry->GetExtractCount(), 1);
    Apply(list, dims);
    EXPECT_EQ(entry->GetExtractCount(), 1) << "nothing changed";

    // The edits build on each other, so each row repeats the values set before it and changes one
    // thing: the alpha row keeps crit at 0.3, the relief row keeps layer 4.5. A reordered row
    // would change two at once, and the slice compared at the end needs layer 4.5 and axis 0.
    struct Edit {
        const char* what;
        std::function<void()> change;
        bool retakes;
    } edits[] = {
        {"crit", [&] { SetValues(*entry, 3.0, 1.0, 1.0, 0.3); }, false},
        {"alpha", [&] { SetValues(*entry, 3.0, 1.0, 0.4, 0.3); }, false},
        {"clipping", [&] { entry->SectionData().clipping.value = 1; }, false},
        {"clip by value", [&] { entry->SectionData().transNull.flag = true; }, false},
        {"frame", [&] { entry->SectionData().drawFrame.flag = false; }, false},
        {"material", [&] { entry->SectionData().diffuse.value = 0.1f; }, false},
        {"layer", [&] { SetValues(*entry, 4.5, 1.0, 0.4, 0.3); }, true},
        {"relief", [&] { SetValues(*entry, 4.5, 2.0, 0.4, 0.3); }, true},
        {"axis", [&] { entry->SectionData().axis.value = 0; }, true},
    };
    for (const Edit& edit : edits) {
        // Counting from just before the edit charges a retake to its own row, even after an
        // earlier row has failed.
        const int before = entry->GetExtractCount();
        edit.change();
        Apply(list, dims);
        EXPECT_EQ(entry->GetExtractCount(), before + (edit.retakes ? 1 : 0)) << edit.what;
    }
    // The last slice is the x slice at 4.5 of the ramp: 7 columns (y), 8 rows (z).
    EXPECT_EQ(entry->GetSliceColumns(), 7);
    EXPECT_EQ(entry->GetSliceRows(), 8);
    // The ramp depends on the sizes alone, so this is the same block the last pass was handed.
    const std::vector<uint8_t> ramp = Ramp(dims);
    SliceImage expected;
    const int32_t size[3] = {6, 7, 8};
    ExtractSlice(ramp.data(), size, 0, 4.5, expected);
    EXPECT_EQ(entry->GetSlice(), expected);
}

TEST_F(CrossSectionEntry, TheSliceTakesTheSizesOfTheBlockItIsHanded)
{
    FilterParamList_cls list(nullptr, 0);
    PovCrossSection_cls* entry = AddFromMenu(list);
    // Layer 30 lies beyond both blocks, so the position has to be held at the last layer each time
    // without the parameter changing.
    SetValues(*entry, 30.0, 1.0, 1.0, 0.0);
    const uint32_t large[3] = {16, 16, 16};
    Apply(list, large);
    EXPECT_EQ(entry->GetSliceColumns(), 16);
    // A smaller block at the same position and signatures: the slice follows
    // its sizes and its layer is held inside it (ASan watches the reads).
    const uint32_t small[3] = {5, 3, 4};
    Apply(list, small);
    EXPECT_EQ(entry->GetSliceColumns(), 5);
    EXPECT_EQ(entry->GetSliceRows(), 3);
    const std::vector<uint8_t> ramp = Ramp(small);
    SliceImage expected;
    const int32_t size[3] = {5, 3, 4};
    // The small block is 4 deep along z, so layer 30 is held at 3, its last index.
    ExtractSlice(ramp.data(), size, 2, 3.0, expected);
    EXPECT_EQ(entry->GetSlice(), expected);

    // One voxel thick across the slice: no slice is kept.
    for (const auto& thin : {std::vector<uint32_t>{1, 8, 8}, {8, 8, 1}}) {
        // The thin direction has to lie within the slice. For 1 x 8 x 8 a z slice is one column
        // wide; for 8 x 8 x 1 an x slice is one row high. The slice from the block before is still
        // held at this point, so -1 and an empty image show that it was dropped.
        entry->SectionData().axis.value = thin[0] == 1 ? 2 : 0;
        const uint32_t dims[3] = {thin[0], thin[1], thin[2]};
        Apply(list, dims);
        EXPECT_EQ(entry->GetSliceColumns(), -1);
        EXPECT_TRUE(entry->GetSlice().empty());
    }
}

TEST_F(CrossSectionEntry, TakingNormalsGivesTheBusyFlagBackAsItFoundIt)
{
    FilterParamList_cls list(nullptr, 0);
    PovCrossSection_cls* entry = AddFromMenu(list);
    // Four rows of five columns, which is why the call below passes 5 before 4.
    const SliceImage slice(4, std::vector<uint8_t>(5, 9));
    // Both values are needed: 1 would catch a call that clears the flag on its way out, 0 one that
    // leaves it set.
    for (uint8_t found : {uint8_t{0}, uint8_t{1}}) {
        FilterBusyFlag.store(found);
        NormalRows x, y, z;
        entry->CalcNormals(slice, x, y, z, 5, 4, 1.0, false);
        EXPECT_EQ(FilterBusyFlag.load(), found) << "a filter pass holding the flag keeps it";
        EXPECT_EQ(z.size(), 4u);
    }
    // The flag is global and the last round leaves it at 1, so it is lowered for the tests that
    // follow.
    FilterBusyFlag.store(0);
}

TEST_F(CrossSectionEntry, ClippingCutsAHairOffTheSliceAndNothingBeforeAnySlice)
{
    FilterParamList_cls list(nullptr, 0);
    PovCrossSection_cls* entry = AddFromMenu(list);
    // Layer 32 of the 64 used below puts the plane at 32 / 64 = 0.5.
    SetValues(*entry, 32.0, 1.0, 1.0, 0.0);
    entry->SectionData().clipping.value = 1;
    // The bounds start again from 0..1 on each call, so a cut from one case cannot carry over into
    // the next.
    const auto range = [&](double min[3], double max[3]) {
        for (int k = 0; k < 3; ++k) min[k] = 0.0, max[k] = 1.0;
        return list.GetClipRange(wxT("_FILTER_ALLINFO"), min, max, false, wxString(), nullptr);
    };
    double min[3], max[3];
    EXPECT_FALSE(range(min, max)) << "no slice yet: nothing to divide by";
    EXPECT_EQ(entry->GetSectionClip().mode, 0);

    const uint32_t dims[3] = {8, 10, 64};
    Apply(list, dims);
    // Mode 1 keeps the part below the plane, up to 0.5 - 0.001 = 0.499, and mode 2 the part above,
    // from 0.501. The other bounds move in by 0.0001 from the faces of the box.
    struct Case {
        uint32_t mode;
        double lower[3];
        double upper[3];
    } cases[] = {{1, {0.0001, 0.0001, 0.0001}, {0.9999, 0.9999, 0.499}},
                 {2, {0.0001, 0.0001, 0.501}, {0.9999, 0.9999, 0.9999}}};
    for (const Case& c : cases) {
        entry->SectionData().clipping.value = c.mode;
        ASSERT_TRUE(range(min, max));
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(min[k], c.lower[k], 1e-12) << c.mode << " axis " << k;
            EXPECT_NEAR(max[k], c.upper[k], 1e-12) << c.mode << " axis " << k;
        }
    }
    // The mode is still 2, yet both sides answer: the bound passed in picks the side, 0.9999
    // giving 0.499 and 0.0001 giving 0.501. On an axis other than the slice's the bound comes back
    // unchanged.
    EXPECT_NEAR(entry->GetSlicePos(2, 0.9999), 0.499, 1e-12);
    EXPECT_NEAR(entry->GetSlicePos(2, 0.0001), 0.501, 1e-12);
    EXPECT_EQ(entry->GetSlicePos(0, 0.9999), 0.9999);
    entry->SectionData().clipping.value = 0;
    EXPECT_FALSE(range(min, max));
}

TEST_F(CrossSectionEntry, AZeroReliefShadesAsTheLeastRelief)
{
    FilterParamList_cls list(nullptr, 0);
    PovCrossSection_cls* entry = AddFromMenu(list);
    // Anything closer to zero than 0.004 becomes +0.004, even -0.0039, whose sign is lost; -0.004
    // itself is kept. NaN also ends at 0.004 instead of spreading into the normals.
    struct Case {
        double relief, emboss;
    } cases[] = {{0.0, 0.004}, {0.003, 0.004}, {-0.0039, 0.004}, {-0.004, -0.004}, {2.5, 2.5}, {NAN, 0.004}};
    for (const Case& c : cases) {
        SetValues(*entry, 1.0, c.relief, 1.0, 0.0);
        EXPECT_EQ(entry->GetEmboss(), c.emboss) << c.relief;
    }
    SetValues(*entry, 2.0, 0.0, 1.0, 0.0);
    const uint32_t dims[3] = {9, 6, 5};
    Apply(list, dims);
    NormalRows x, y, z;
    CalcSliceNormals(entry->GetSlice(), x, y, z, 9, 6, 0.004, true, 1);
    EXPECT_EQ(entry->GetNormalsX(), x);
    EXPECT_EQ(entry->GetNormalsZ(), z);

    // Crit is the clip level only with "ClipBy Val." on; 0 counts as 0.004.
    SetValues(*entry, 2.0, 1.0, 1.0, 0.0);
    EXPECT_EQ(entry->GetClipHeight(), 0.0);
    entry->SectionData().transNull.flag = true;
    EXPECT_EQ(entry->GetClipHeight(), 0.004);
    SetValues(*entry, 2.0, 1.0, 1.0, 0.5);
    EXPECT_EQ(entry->GetClipHeight(), 0.5);
}

TEST_F(CrossSectionEntry, AMenuAddTakesTheFirstCustomMapAndALoadKeepsTheFilesColour)
{
    ColorMapTable_cls& table = GetColorMapTable();
    table.SetCustomColours(std::make_unique<CustomColor_cls>(nullptr, &table));
    CustomColor_cls& maps = *table.GetCustomColours();
    // The menu add can only pick a custom map if there is one, so an empty set gets its first
    // here.
    if (maps.GetCount() == 0) maps.InsertItem(nullptr, 0);
    ASSERT_GT(maps.GetCount(), 0);

    FilterParamList_cls list(nullptr, 0);
    PovCrossSection_cls* added = AddFromMenu(list);
    EXPECT_EQ(added->SectionData().colorType.value, 1u);
    // The line breaks on both sides keep a value such as 10 from matching.
    EXPECT_NE(list.ToText().Find(wxT("\nTexColorType=1\n")), wxNOT_FOUND);

    // The custom map stays installed, so a load that chose its colour as a menu add does would
    // come back with 1.
    added->SectionData().colorType.value = 0;
    const wxString text = list.ToText();
    FilterParamList_cls read(nullptr, 1);
    ReadInto(read, text);
    auto* loaded = dynamic_cast<PovCrossSection_cls*>(read.GetAt(0));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->SectionData().colorType.value, 0u);
}

TEST_F(CrossSectionEntry, DeleteAndUndoKeepTheParameterWithItsKeys)
{
    FilterParamList_cls list(nullptr, 3);
    CommandHistory_cls& history = GetCommandHistory();
    PovCrossSection_cls* first = AddFromMenu(list);
    // The pointer is kept across the delete to show that undo brings back this very parameter and
    // not an equal copy.
    Parameter_cls* parameter = first->GetParameter();
    SetValues(*first, 5.0, 3.0, 0.5, 0.25);
    parameter->SetKeyAt(0.5, nullptr);
    const int32_t keys = parameter->GetKeyCount();
    // Copied out before the delete; from there on the entry is fetched from the list again and the
    // old pointer is left alone.
    const wxString name = first->GetFullName();

    list.DeleteEntry(first);
    ASSERT_EQ(list.GetCount(), 0);
    history.Undo();
    ASSERT_EQ(list.GetCount(), 1);
    auto* back = dynamic_cast<PovCrossSection_cls*>(list.GetAt(0));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetFullName(), name);
    EXPECT_EQ(back->GetParameter(), parameter);
    EXPECT_EQ(back->GetParameter()->GetKeyCount(), keys);
    EXPECT_EQ(back->GetParameter()->GetValue()[1], 3.0);
    // The material takes its alpha through its owner, so the link must lead to the entry now in
    // the list.
    EXPECT_EQ(back->GetTextureData()->GetOwnerEntry(), back);
}

} // namespace xsentry
