// The Volume entry's settings block and the media settings every volume
// shares: their lines in a project, how a block is read, the mono colour a
// new entry takes, and the choices a file cannot push out of range.
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "core/AnimationContext.h"
#include "core/CommandHistory.h"
#include "core/TextCodec.h"
#include "filters/FilterCommands.h"
#include "filters/FilterGlobals.h"
#include "filters/FilterKindRegistry.h"
#include "filters/FilterParamList.h"
#include "filters/FilterWithTextureData.h"
#include "filters/PovVolume.h"
#include "support/MediaDefaults.h"
#include "support/TestEnv.h"
#include "view/TreeBoxRule.h"

namespace {

int CountIn(const wxString& text, const wxString& part)
{
    int count = 0;
    // The search goes on one character after each hit, so overlapping matches count too: "aa" is
    // found twice in "aaa".
    for (size_t at = text.find(part); at != wxString::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

// The index must name an existing entry, which is why tests that read a project check GetCount
// first. An entry of another kind makes the reference cast throw std::bad_cast, which fails the
// test.
PovVolume_cls& VolumeAt(FilterParamList_cls& list, int32_t index)
{
    return dynamic_cast<PovVolume_cls&>(*list.GetAt(index));
}

// Offers every line as the project reader does: a list takes the blocks it
// reads, and every line also reaches the shared media settings.
void ReadProject(FilterParamList_cls& list, const wxString& text)
{
    FilterLoadGuard loading;
    std::istringstream stream(EncodeUtf8(text));
    std::string bytes;
    while (std::getline(stream, bytes)) {
        const wxString line = DecodeLenient(bytes);
        // The list gets the stream as well as the line, so on a block's tag it can read on to the
        // end of that block. The loop then continues with the line after it.
        list.ReadSection(stream, line);
        PovVolume_cls::ReadGlobalConfig(line);
    }
}

class PovVolumeTest : public testing::Test {
protected:
    // The media settings are one object shared by the whole process. Resetting them before and
    // after each test keeps the values checked here independent of the order in which tests run.
    void SetUp() override { vxtest::ResetSharedMediaSettings(); }
    void TearDown() override
    {
        // The lists are locals of the test bodies and are gone by now, so commands made for them
        // must not stay in the history for the next test.
        GetCommandHistory().DeleteAll();
        vxtest::ResetSharedMediaSettings();
    }
};

TEST_F(PovVolumeTest, EachSlotsTextHoldsTheNineLinesAndReadingKeepsTheLast)
{
    PovVolumeCommon_cls& common = PovVolume_cls::GetCommon();
    EXPECT_EQ(common.ToText(), wxT("PovVolumeInterpolate=1\nPovVolumeSamplingMethod=3\nPovVolumeIntervals=1\n"
                                   "PovVolumeSampleMin=64\nPovVolumeSampleMax=128\nPovVolumeAALevel=4\n"
                                   "PovVolumeAAThreshold=0.050000\nPovVolumePeriodic=1\nPovVolumeSplitBox=-3.000000\n"));

    // Each of the four slots writes its own entry and its own copy of the shared settings. The
    // copies hold intervals 5, 5, 5 and 7, and since each one read replaces the one before, 7
    // remains.
    wxString project;
    for (int32_t slot = 0; slot < 4; ++slot) {
        FilterParamList_cls list(nullptr, slot);
        list.AddVolume(-1, nullptr);
        // The last slot's copy differs: a reader must keep it.
        common.intervals.value = slot == 3 ? 7 : 5;
        project += list.ToText();
    }
    EXPECT_EQ(CountIn(project, wxT("--Volume\n")), 4);
    // The newline in front of the key counts it only at the start of a line.
    for (const wxChar* key : {wxT("PovVolumeInterpolate="), wxT("PovVolumeIntervals="), wxT("PovVolumeSplitBox=")})
        EXPECT_EQ(CountIn(project, wxString(wxT("\n")) + key), 4) << key;

    // Moves the setting away from 7, so that only the project text can bring it back.
    common.intervals.value = 1;
    FilterParamList_cls read(nullptr, 0);
    ReadProject(read, project);
    EXPECT_EQ(read.GetCount(), 4);
    EXPECT_EQ(common.intervals.value, 7);
}

// The entry's key VolumeSampleMin is the tail of the shared key PovVolumeSampleMin. Different
// numbers on the two sides, 32 and 100, show up any reader that takes one line for the other.
TEST_F(PovVolumeTest, ALocalSampleCountBesideTheCommonOneKeepsBoth)
{
    FilterParamList_cls written(nullptr, 2);
    written.AddVolume(-1, nullptr);
    PovVolumeData_cls& data = VolumeAt(written, 0).GetVolumeData();
    data.useLocalSet.flag = true;
    data.sampleMin.value = 32;
    data.sampleMax.value = 40;
    PovVolumeCommon_cls& common = PovVolume_cls::GetCommon();
    common.sampleMin.value = 100;
    common.sampleMax.value = 300;
    const wxString text = written.ToText();
    // Puts the shared counts back to 64 and 128, so the 100 and 300 expected below must come from
    // the text.
    vxtest::ResetSharedMediaSettings();

    FilterParamList_cls read(nullptr, 2);
    ReadProject(read, text);
    ASSERT_EQ(read.GetCount(), 1);
    const PovVolumeData_cls& back = VolumeAt(read, 0).GetVolumeData();
    EXPECT_TRUE(back.useLocalSet.flag);
    EXPECT_EQ(back.sampleMin.value, 32);
    EXPECT_EQ(back.sampleMax.value, 40);
    EXPECT_EQ(common.sampleMin.value, 100);
    EXPECT_EQ(common.sampleMax.value, 300);
    EXPECT_EQ(read.ToText(), text);
}

TEST_F(PovVolumeTest, AShuffledBlockIsReadToItsEndAndACutOneToTheEndOfTheText)
{
    // The keys come in no fixed order, one of them is unknown, and the end mark has blanks around
    // it. The unknown line is passed over, and a key that is absent, such as the emission, keeps
    // its default of 1.
    std::istringstream shuffled("VolumeNoise=2\n"
                                "SomethingNew=5\n"
                                "VolumeScatterColor=0.5 0.25 1\n"
                                "VolumeColor=3\n"
                                "FilterName=dust\n"
                                "  --END  \n"
                                "PovVolumeIntervals=4\n");
    std::unique_ptr<PovVolumeData_cls> record = PovVolume_cls::CreateDataFromStream(shuffled);
    EXPECT_EQ(record->noise.value, 2u);
    EXPECT_EQ(record->color.value, 3);
    EXPECT_FLOAT_EQ(record->scatterColor.values[1], 0.25f);
    EXPECT_EQ(record->GetName(), wxT("dust"));
    EXPECT_FLOAT_EQ(record->emission.value, 1.0f);
    std::string next;
    // The reader must stop right behind the end mark: reading one line more would swallow a shared
    // setting.
    ASSERT_TRUE(std::getline(shuffled, next));
    EXPECT_EQ(next, "PovVolumeIntervals=4") << "the line after the block is the other readers'";

    // The text stops without an end mark or a final newline, and its last line still counts.
    std::istringstream cut("VolumeEmission=0.5\nVolumeAbsorption=0.25");
    record = PovVolume_cls::CreateDataFromStream(cut);
    EXPECT_FLOAT_EQ(record->emission.value, 0.5f);
    EXPECT_FLOAT_EQ(record->absorption.value, 0.25f);

    // Another block's tag ends this one and is left for its own reader.
    std::istringstream cutByTag("VolumeEmission=2\n--BlurGauss\nGaussBlurKernelType=1\n--END\n");
    record = PovVolume_cls::CreateDataFromStream(cutByTag);
    EXPECT_FLOAT_EQ(record->emission.value, 2.0f);
    // The tag had to be read to be recognised, yet the next reader must still find it as a whole
    // line.
    ASSERT_TRUE(std::getline(cutByTag, next));
    EXPECT_EQ(next, "--BlurGauss");
}

TEST_F(PovVolumeTest, ANewEntryTakesTheSlotsColourAndAStoredOneIsKept)
{
    // One row for each slot: red, green, blue, then white.
    const float expected[5][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}, {1, 1, 1}};
    for (int32_t slot = 0; slot < 4; ++slot) {
        SCOPED_TRACE(slot);
        FilterParamList_cls list(nullptr, slot);
        list.AddVolume(-1, nullptr);
        for (int c = 0; c < 3; ++c) EXPECT_EQ(VolumeAt(list, 0).GetVolumeData().monoColor.values[c], expected[slot][c]);
    }

    // Slot 1 would colour a new entry green, (0, 1, 0), so the blue part of 0.4 can only be the
    // stored one.
    FilterParamList_cls list(nullptr, 1);
    ReadProject(list, wxT("--Volume\nVolumeMonoColor=0.2 0.3 0.4\n--END\n"));
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_FLOAT_EQ(VolumeAt(list, 0).GetVolumeData().monoColor.values[2], 0.4f) << "a project's colour is kept";

    // Deleting and undoing brings the entry back with the colour it had.
    list.DeleteEntry(list.GetAt(0));
    EXPECT_EQ(list.GetCount(), 0);
    GetCommandHistory().Undo();
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_FLOAT_EQ(VolumeAt(list, 0).GetVolumeData().monoColor.values[0], 0.2f);
    EXPECT_FLOAT_EQ(VolumeAt(list, 0).GetVolumeData().monoColor.values[2], 0.4f);

    // The menu's add of a copy colours it by the slot all the same.
    PovVolumeData_cls copy;
    copy.monoColor.values[0] = 0.7f;
    // Position -1 appends, so the copy becomes entry 1. Its red of 0.7 gives way to slot 1's
    // green.
    PushMenuAdd(GetCommandHistory(), list, copy.MakeAddCommand(list, -1));
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(VolumeAt(list, 1).GetVolumeData().monoColor.values[0], 0.0f);
    EXPECT_EQ(VolumeAt(list, 1).GetVolumeData().monoColor.values[1], 1.0f);
}

// Each line sets one value out of range while the other columns keep their defaults. Too large a
// number ends at the top of its range, such as 5 at 4 for the colouring. A negative one ends at 0
// in the signed fields, but at the top, 4, for the unsigned scatter type.
TEST_F(PovVolumeTest, HostileChoicesAreHeldWithinTheirTables)
{
    struct Case {
        const char* line;
        uint32_t scatterType, noise;
        int32_t colouring, colour, sampleMin;
    };
    const Case cases[] = {
        {"VolumeScatterType=9", 4, 0, 0, 0, 64},
        {"VolumeScatterType=-1", 4, 0, 0, 0, 64},
        {"VolumeNoise=3", 0, 2, 0, 0, 64},
        {"VolumeDataForColoring=5", 0, 0, 4, 0, 64},
        {"VolumeDataForColoring=-2", 0, 0, 0, 0, 64},
        {"VolumeColor=-7", 0, 0, 0, 0, 64},
        {"VolumeSampleMin=0", 0, 0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Through the block reader and through the list, which makes the entry.
        std::istringstream stream(std::string(c.line) + "\n--END\n");
        std::unique_ptr<PovVolumeData_cls> record = PovVolume_cls::CreateDataFromStream(stream);
        FilterParamList_cls list(nullptr, 0);
        ReadProject(list, wxString::FromUTF8(std::string("--Volume\n") + c.line + "\n--END\n"));
        ASSERT_EQ(list.GetCount(), 1);
        for (const PovVolumeData_cls* data : {record.get(), &VolumeAt(list, 0).GetVolumeData()}) {
            EXPECT_EQ(data->scatterType.value, c.scatterType);
            EXPECT_EQ(data->noise.value, c.noise);
            EXPECT_EQ(data->dataForColoring.value, c.colouring);
            EXPECT_EQ(data->color.value, c.colour);
            EXPECT_EQ(data->sampleMin.value, c.sampleMin);
        }
    }
}

TEST_F(PovVolumeTest, TheSharedSettingsReachTheDensityFilesAndTheTreeDialog)
{
    PovVolumeCommon_cls& common = PovVolume_cls::GetCommon();
    // Compares addresses, not values: equal numbers in two separate variables would not make an
    // edit reach the shared settings.
    EXPECT_EQ(&SplitBoxValue(), &common.splitBox.value) << "\"Split Box\" edits the shared item";
    PovVolume_cls::ReadGlobalConfig(wxT("PovVolumeInterpolate=2"));
    EXPECT_EQ(GetPovVolumeInterpolate(), 2u);
    // An interpolation out of range is ignored and the earlier 2 stays; it is not moved to the
    // nearest limit as the entry's own choices are.
    PovVolume_cls::ReadGlobalConfig(wxT("PovVolumeInterpolate=5"));
    EXPECT_EQ(GetPovVolumeInterpolate(), 2u);
    common.ResetMethod();
    EXPECT_EQ(GetPovVolumeInterpolate(), 1u);
    // Keys match only at the start of a line: the entry's own sample line
    // is no common one.
    EXPECT_FALSE(PovVolume_cls::ReadGlobalConfig(wxT("VolumeSampleMin=8")));
    EXPECT_EQ(common.sampleMin.value, 64);
}

// Numbers must be written and read with a point whatever the locale says. A reader following a
// comma locale would stop at the point and turn 0.125 into 0.
TEST_F(PovVolumeTest, TheSameBytesUnderACommaLocale)
{
    FilterParamList_cls list(nullptr, 0);
    PovVolume_cls& volume = dynamic_cast<PovVolume_cls&>(*list.AddVolume(-1, nullptr));
    volume.GetVolumeData().noiseScale.value = 0.125f;
    volume.GetVolumeData().scatterColor.values[0] = 0.5f;
    PovVolume_cls::GetCommon().aaThreshold.value = 0.25f;
    const wxString text = list.ToText();
    EXPECT_NE(text.Find(wxT("VolumeNoiseScale=0.125")), wxNOT_FOUND) << text;
    vxtest::WithCommaLocale([&] {
        EXPECT_EQ(list.ToText(), text);
        FilterParamList_cls read(nullptr, 0);
        // Changed after the text was made, so the comparison below passes only if the reader takes
        // 0.25 from the text.
        PovVolume_cls::GetCommon().aaThreshold.value = 1.0f;
        ReadProject(read, text);
        EXPECT_EQ(read.ToText(), text);
    });
}

} // namespace
