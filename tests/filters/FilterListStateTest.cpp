/*
 * Checks what a slot's filter list tells its callers: whether a frame's result is out of date, how
 * entries are named and written as text, which parameters they own, and what the volume and fog
 * queries answer. Most tests build a list for a slot number, add entries with the helpers of
 * filtertest and change the settings directly, without a command history. Parameters live in
 * tables per kind and slot that outlast the lists, so sizes are compared with one read earlier in
 * the same test. The last test goes through the data controller and a sequence, and resets the
 * shared globals when it is done.
 */
#include <memory>
#include <sstream>

#include <gtest/gtest.h>

#include "core/AnimationContext.h"
#include "core/DF3Seq.h"
#include "core/DF3SeqCtrl.h"
#include "core/SceneTime.h"
#include "filters/FilterGlobals.h"
#include "filters/FilterParamList.h"
#include "filters/FilterTestKit.h"
#include "filters/PovFog.h"
#include "filters/PovVolume.h"

using namespace filtertest;

// ---- change signatures

TEST(FilterSignature, PerFrameAnswersTrueOnceThenOnlyOnChange)
{
    // Asking also stores: the first question about a frame finds no signature and answers true,
    // and the same question again answers false until the chain, its settings or the data position
    // differ.
    FilterParamList_cls list(nullptr, 0);
    SmearFilter& blur = AddSmear(list, 1);
    list.AddVolume(-1, nullptr);

    EXPECT_TRUE(list.IsChanged(3, 3.0));
    EXPECT_FALSE(list.IsChanged(3, 3.0));
    EXPECT_TRUE(list.IsChanged(4, 4.0)); // every frame keeps its own signature
    EXPECT_FALSE(list.IsChanged(3, 3.0));
    // Same frame number, but the position in the data went from 3.0 to 3.5, so the position is
    // part of the signature.
    EXPECT_TRUE(list.IsChanged(3, 3.5)); // a remapped data position
    // Settings are changed behind the list's back; the list has to notice by computing the
    // signature anew, not by being told.
    blur.data.add.value = 2;
    EXPECT_TRUE(list.IsChanged(3, 3.5));
    EXPECT_FALSE(list.IsChanged(3, 3.5));
    list.AddVolume(0, nullptr); // a constant signature still changes the chain
    EXPECT_TRUE(list.IsChanged(3, 3.5));
    // Frame numbers outside the table never leave it.
    EXPECT_TRUE(list.IsChanged(-5, 0.0));
    EXPECT_TRUE(list.IsChanged(100000, 0.0));
}

// The chain is smear, isosurface, asking isosurface, smear. Only the first two may influence the
// answer for the asking entry.
TEST(FilterSignature, PerEntrySeesOnlyWhatComesBeforeItAndDirtyDisplays)
{
    FilterParamList_cls list(nullptr, 0);
    SmearFilter& before = AddSmear(list, 1);
    IsoEntry& first = AddIso(list);
    IsoEntry& asking = AddIso(list);
    SmearFilter& after = AddSmear(list, 1);

    EXPECT_TRUE(list.IsChanged(0, 0.0, &asking));
    EXPECT_FALSE(list.IsChanged(0, 0.0, &asking));
    after.data.add.value = 9;
    // The changed smear sits behind the asking entry and does not feed it.
    EXPECT_FALSE(list.IsChanged(0, 0.0, &asking));
    before.data.add.value = 9;
    EXPECT_TRUE(list.IsChanged(0, 0.0, &asking));
    // The per-entry signature is not the per-frame one.
    EXPECT_TRUE(list.IsChanged(0, 0.0));
    // The per-frame question just before stored its own signature and must not have overwritten or
    // reset this one.
    EXPECT_FALSE(list.IsChanged(0, 0.0, &asking));

    first.dirty = true;
    EXPECT_TRUE(list.IsChanged(0, 0.0, &asking));
    // Dirtiness is not used up by asking: the answer stays true as long as the earlier display is
    // dirty, and becomes false again once the flag is cleared.
    EXPECT_TRUE(list.IsChanged(0, 0.0, &asking));
    first.dirty = false;
    asking.dirty = true; // the asking entry's own dirtiness is its own business
    EXPECT_FALSE(list.IsChanged(0, 0.0, &asking));
}

// With the volume at index 0 the walk ends before the smear at index 1. The first answer is true
// only because nothing was stored yet.
TEST(FilterSignature, UpToVolumeStopsAtTheFirstVolumeEntry)
{
    FilterParamList_cls list(nullptr, 0);
    list.AddVolume(-1, nullptr);
    SmearFilter& after = AddSmear(list, 1);
    EXPECT_TRUE(list.IsChangedUpToVolume(0, 0.0));
    after.data.add.value = 4;
    EXPECT_FALSE(list.IsChangedUpToVolume(0, 0.0));
}

// ---- names and settings

TEST(FilterEntry, FreshRecordTakesTheFullNameAndAReadOneKeepsItsName)
{
    // "NONE" stands for a name not given yet; making an entry from such a record replaces it with
    // the full name, while any name read from text is kept.
    SmearData fresh;
    EXPECT_TRUE(fresh.IsValid());
    EXPECT_EQ(fresh.GetName(), wxT("NONE"));

    FilterParamList_cls list(nullptr, 2);
    AddSmear(list);
    SmearFilter& second = AddSmear(list);
    EXPECT_EQ(second.GetIdSuffix(), wxT("21"));
    EXPECT_EQ(second.GetFullName(), wxT("Gauss Blur21"));
    EXPECT_EQ(second.GetFilterName(), wxT("Gauss Blur21"));

    SmearData read;
    // The setting fits on its own line, so ParseLine needs nothing from the stream and an empty
    // one will do.
    std::istringstream empty;
    read.ParseLine(empty, wxT("FilterName=my blur"));
    // Numbers 20 and 21 are in use, so the entry gets 22, independent of the name that was read.
    auto* loaded = read.CreateFilter(-1, list);
    EXPECT_EQ(loaded->GetFilterName(), wxT("my blur"));
    EXPECT_EQ(loaded->GetFullName(), wxT("Gauss Blur22"));

    // The smallest free number comes back after a removal.
    list.RemoveAt(0);
    // The new entry goes to the end of the list but takes the number the removed first entry left
    // free.
    EXPECT_EQ(AddSmear(list).GetIdSuffix(), wxT("20"));
    EXPECT_TRUE(list.IsNameTaken(wxT("my blur"), nullptr));
    // The second argument leaves one entry out of the search, so an entry does not collide with
    // its own name.
    EXPECT_FALSE(list.IsNameTaken(wxT("my blur"), loaded));
}

TEST(FilterEntry, TextTwiceIsTheSameAndReadsBack)
{
    FilterParamList_cls list(nullptr, 0);
    // The arguments show up in the text below: 6 as SmearAdd, false as FilterValid=0.
    SmearFilter& blur = AddSmear(list, 6, false);
    const wxString text = blur.ToText();
    EXPECT_EQ(blur.ToText(), text);
    EXPECT_EQ(text, wxT("--BlurGauss\nFilterValid=0\nFilterName=Gauss Blur00\nSmearAdd=6\n--END\n"));

    SmearData copy;
    std::istringstream empty;
    wxArrayString lines = wxSplit(text, '\n');
    // The marker lines "--BlurGauss" and "--END" pass through ParseLine as well and must leave the
    // settings alone.
    for (const wxString& line : lines) copy.ParseLine(empty, line);
    EXPECT_FALSE(copy.IsValid());
    EXPECT_EQ(copy.add.value, 6);
    EXPECT_EQ(copy.GetName(), wxT("Gauss Blur00"));
}

TEST(FilterEntry, TargetWordsWithoutCatalogueStayAsTheyAre)
{
    // With no translation loaded, both directions hand the word back, so the stored form survives
    // a round trip.
    const wxString stored = wxT("Volume and Global");
    EXPECT_EQ(FilterBase_cls::TargetNameToLabel(stored), stored);
    EXPECT_EQ(FilterBase_cls::TargetLabelToName(FilterBase_cls::TargetNameToLabel(stored)), stored);
}

// ---- parameter tables

TEST(ParameterTable, ParametersKeepTheirAddressesPastTheReservedRoom)
{
    // Holds a raw parameter pointer while the table grows by 40, so growing must not move the
    // parameters that are already there.
    FilterParamList_cls list(nullptr, 3);
    IsoEntry& first = AddIso(list);
    Parameter_cls* parameter = first.GetParameter();
    ASSERT_NE(parameter, nullptr);
    EXPECT_EQ(parameter->GetName(), wxT("Isosurface"));
    EXPECT_EQ(parameter->GetDimension(), 2);
    EXPECT_EQ(parameter->GetValue()[0], 128.0);

    // Read first, because the table may already hold parameters from other lists of slot 3; only
    // the growth is checked.
    const int32_t before = SlotParameterTable::Size(kKindIsosurface, 3);
    for (int i = 0; i < 40; ++i) AddIso(list);
    EXPECT_EQ(SlotParameterTable::Size(kKindIsosurface, 3), before + 40);
    // Still the same object (an address sanitizer run would catch a moved one).
    EXPECT_EQ(first.GetParameter(), parameter);
    // Written through the pointer from before the growth and read through a fresh lookup, so both
    // must reach the same object.
    parameter->GetValue()[1] = 7.0;
    EXPECT_EQ(parameter->GetName(), wxT("Isosurface"));
    EXPECT_EQ(first.GetParameter()->GetValue()[1], 7.0);
}

TEST(ParameterTable, CopiedSettingsShareTheParameterAndNeverReserve)
{
    // Keys and the current time depend on the shared animation state, so the test starts from a
    // reset one with ten frames.
    AnimationContext::Get().Reset();
    SetFrameCount(10);
    FilterParamList_cls list(nullptr, 1);
    IsoData source(&list, true);
    // Taken after the source record has its parameter, so any growth from here on would come from
    // making entries.
    const int32_t size = SlotParameterTable::Size(kKindIsosurface, 1);

    auto* entry = static_cast<IsoEntry*>(source.CreateFilter(-1, list));
    EXPECT_EQ(SlotParameterTable::Size(kKindIsosurface, 1), size);
    ASSERT_EQ(entry->GetParameter(), source.GetParameter());

    // A key committed through the entry is seen through the source record.
    Parameter_cls* shared = source.GetParameter();
    // Needed before the next line: with the flag set, changing a component is expected to leave a
    // key at the current time.
    shared->SetTimeDependentFlag(true);
    entry->SetParameterComponent(0, 42.0);
    // Evaluated again so that the 42 read below comes from the key.
    source.GetParameter()->Evaluate(GetCurrentTime());
    EXPECT_EQ(GetFilterParameterValues(source)[0], 42.0);
    EXPECT_GE(shared->GetKeyCount(), 1);

    // Deleting the entry leaves the parameter with its keys for a later copy.
    list.RemoveAll();
    auto* again = static_cast<IsoEntry*>(source.CreateFilter(-1, list));
    // The source record still refers to the same parameter, so an entry made from it after the
    // removal finds it with its keys.
    EXPECT_EQ(again->GetParameter(), shared);
    EXPECT_EQ(again->GetParameter()->GetKeyCount(), shared->GetKeyCount());

    // The same index in another slot is another parameter.
    FilterParamList_cls other(nullptr, 2);
    IsoData elsewhere(&other, true);
    EXPECT_NE(elsewhere.GetParameter(), shared);

    // The parameter block travels with the entry's text.
    EXPECT_NE(again->ToText().Find(wxT("Parameter_Isosurface")), wxNOT_FOUND);
    // The animation context is shared by the process, so the ten frames set above are dropped for
    // later tests.
    AnimationContext::Get().Reset();
}

TEST(ParameterTable, ClippingBoxDefaultsToTheUnitBoxAndEntriesAreNotClippedAway)
{
    FilterParamList_cls list(nullptr, 0);
    // The smallest record that owns a clipping parameter. It is never turned into an entry, so
    // CreateFilter may return null.
    struct ClipData : FilterWithParameterData_cls {
        explicit ClipData(FilterParamList_cls* l) : FilterWithParameterData_cls(l, kKindClipping)
        {
            // Called from this constructor because a virtual call made in a base constructor would
            // not reach the override below.
            RegisterItems();
            ReserveParameter();
        }
        void RegisterItems() override { FilterData_cls::RegisterItems(); }
        FilterBase_cls* CreateFilter(int32_t, FilterParamList_cls&) override { return nullptr; }
    } clip(&list);
    const double* box = GetFilterParameterValues(clip);
    ASSERT_NE(box, nullptr);
    // Six values, the lower corner first and then the upper one.
    EXPECT_EQ((std::vector<double>(box, box + 6)), (std::vector<double>{0, 0, 0, 1, 1, 1}));
    EXPECT_FALSE(AddIso(list).IsClippedAway());
}

// ---- queries

TEST(FilterQueries, VolumeAndFogAnswers)
{
    FilterParamList_cls list(nullptr, 1);
    // An empty list answers with its fallbacks: -1 for no colour mode, 0 for numbers and false for
    // the rest.
    EXPECT_EQ(list.GetVolumeColorMode(), -1);
    EXPECT_EQ(list.GetVolumeMonoColor(0), 0.0f);
    EXPECT_FALSE(list.IsVolumeValid());
    EXPECT_FALSE(list.UsesVolumeMedia());

    PovVolumeData_cls first;
    first.color.value = 3;
    // A volume that is switched off counts as none, so neither its colour mode 3 nor a coefficient
    // is reported.
    first.SetValid(false);
    list.AddVolume(-1, &first);
    EXPECT_FALSE(list.IsVolumeValid());
    EXPECT_EQ(list.GetVolumeCoefficient(0), 0.0);

    PovVolumeData_cls second;
    second.color.value = 5;
    second.scattering.value = 0.5f;
    list.AddVolume(-1, &second);
    // The answer comes from the second entry, the first valid one; the invalid entry ahead of it
    // is skipped.
    EXPECT_EQ(list.GetVolumeColorMode(), 5);
    EXPECT_EQ(list.GetVolumeCoefficient(2), 0.5);
    // Given settings keep their colour; a default entry takes the slot's.
    EXPECT_EQ(list.GetVolumeMonoColor(0), 1.0f);
    FilterParamList_cls green(nullptr, 1);
    green.AddVolume(-1, nullptr);
    // Made without settings in slot 1, the entry gets that slot's colour: component 1 is full and
    // component 0 is empty.
    EXPECT_EQ(green.GetVolumeMonoColor(1), 1.0f);
    EXPECT_EQ(green.GetVolumeMonoColor(0), 0.0f);

    PovFogData_cls fogSettings;
    fogSettings.target.SetValue(wxT("Volume"));
    fogSettings.absorption.value = 2.0f;
    PovFog_cls& fog = static_cast<PovFog_cls&>(*fogSettings.CreateFilter(-1, green));
    EXPECT_EQ(green.GetVolumeFogAbsorption(), 2.0);
    fog.GetData()->SetValid(false);
    // The fog's absorption counts only while the fog is valid; the list still reports volume
    // media.
    EXPECT_EQ(green.GetVolumeFogAbsorption(), 0.0);
    EXPECT_TRUE(green.UsesVolumeMedia());

    fog.GetData()->SetValid(true);
    fog.GetFogData().target.SetValue(wxT("Global"));
    float colour[3] = {9, 9, 9};
    EXPECT_EQ(green.GetFogForTarget(colour, wxT("Global")), 1.0); // 2 / max(0.1, 2)
    // The fog now aims at "Global", so a question for "Volume" finds none, which is reported as -1
    // and not as zero fog.
    EXPECT_EQ(green.GetFogForTarget(colour, wxT("Volume")), -1.0);

    FilterBase_cls* found = nullptr;
    // Numbers count from 0, and true includes entries that are switched off, so number 1 is the
    // second volume. With false only the valid one counts, as number 0, and number 1 does not
    // exist.
    EXPECT_TRUE(list.GetNthOfType(kKindVolume, true, &found, 1));
    EXPECT_EQ(found, list.GetAt(1));
    EXPECT_FALSE(list.GetNthOfType(kKindVolume, false, &found, 1));
}

TEST(FilterQueries, CountsPassesAndCollectsParameters)
{
    FilterParamList_cls list(nullptr, 0);
    AddSmear(list, 1);
    AddSmear(list, 1, false);
    IsoEntry& iso = AddIso(list);
    list.AddVolume(-1, nullptr);
    // Only the valid smear is a data pass: the switched-off smear, the isosurface and the volume
    // add none.
    EXPECT_EQ(list.CountDataPasses(), 1);
    EXPECT_EQ(list.CollectParameters(), std::vector<Parameter_cls*>{iso.GetParameter()});
}

// ---- wiring into the data slots

TEST(FilterWiring, EverySlotOwnsItsList)
{
    // Declared outside the inner block because the controller and the later sequence both use it,
    // so it must outlive both.
    SceneTime_cls sceneTime;
    {
        DF3SeqCtrl_cls early(nullptr, nullptr, &sceneTime);
        // The controller is built before the globals are filled in, and its four slots must still
        // hold filter lists afterwards.
        InitFilterGlobals(nullptr, &early, nullptr, nullptr, nullptr);
        for (int32_t i = 0; i < 4; ++i) {
            // The slot hands out a base reference; casting its address gives null on a wrong type,
            // which the assertion can report, where a reference cast would throw.
            auto* list = dynamic_cast<FilterParamList_cls*>(&early.GetSlotParams(i));
            ASSERT_NE(list, nullptr);
            EXPECT_EQ(list->GetSlotIndex(), i);
        }
        EXPECT_EQ(GetFilterGlobals().frameNumbers.size(), 2400u);
        EXPECT_EQ(GetFilterGlobals().frameNumbers[2399], 2399);
    }
    // The controller is gone; new entries ask the one the globals hold
    // whether their names are taken.
    GetFilterGlobals().dataController = nullptr;
    // Made on its own, with no controller in the globals, a sequence must still get a list that
    // knows its slot and its owner.
    DF3Seq_cls later(2, nullptr, &sceneTime);
    auto* list = dynamic_cast<FilterParamList_cls*>(&later.GetFilterList());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetSlotIndex(), 2);
    EXPECT_EQ(list->GetSequence(), &later);

    // The slot's filter step runs through its list.
    AddSmear(*list, 4);
    list->AddVolume(-1, nullptr);
    // 2 x 2 x 2 voxels make 8 bytes. The smear adds 4 to each 20, giving 24, and the volume entry
    // leaves the data alone. The output starts at 0, so untouched bytes would show.
    std::vector<uint8_t> input(8, 20), output(8, 0);
    later.ApplyFilters(output.data(), input.data(), 2, 2, 2, false, 0.0, nullptr);
    EXPECT_EQ(output, std::vector<uint8_t>(8, 24));
    // The factory and the globals outlive this test, so both are emptied to keep later tests
    // independent of it.
    SetSlotFilterListFactory({});
    GetFilterGlobals() = FilterGlobals();
}
