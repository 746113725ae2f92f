// The stream-line entry on a filter list: its block, its parameter row
// through add, delete and undo, the bounds held on hostile blocks, and the
// construction from three component volumes.
#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "core/AnimationContext.h"
#include "core/CommandHistory.h"
#include "core/Parameter.h"
#include "filters/FilterClipping.h"
#include "filters/FilterCommands.h"
#include "filters/FilterGlobals.h"
#include "filters/FilterParamList.h"
#include "filters/FilterTestKit.h"
#include "objects/ObjectKinds.h"
#include "objects/StreamLine.h"
#include "support/RecordingPresenter.h"

namespace {

using filtertest::ReadInto;


// Passing 0 as the escape character turns off wxSplit's default backslash escaping, so a backslash
// in a name stays as written. The vector form lets the tests compare iterator ranges.
std::vector<wxString> AllLines(const wxString& text)
{
    std::vector<wxString> lines;
    for (const wxString& line : wxSplit(text, '\n', 0)) lines.push_back(line);
    return lines;
}

// Takes the text by value, so the caller's block stays intact and can serve case after case.
// wxString::Replace changes every occurrence, and a key that is not found gives back the same
// text.
wxString Replace(wxString text, const wxString& from, const wxString& to)
{
    text.Replace(from, to);
    return text;
}

// Three component volumes of one size: (x, y, z) = (a, b, c) everywhere but
// for the given voxel functions.
struct Components {
    // Voxel counts along x, y and z, in the form ConstructStreams takes them.
    uint32_t size[3];
    std::vector<uint8_t> v[3];
    // These point into the vectors above, so a copied Components would still refer to the
    // original's voxels. A test may set one to null to stand for a component without data.
    const uint8_t* blocks[3];
    Components(uint32_t nx, uint32_t ny, uint32_t nz, uint8_t a, uint8_t b, uint8_t c) : size{nx, ny, nz}
    {
        const uint8_t values[3] = {a, b, c};
        for (int k = 0; k < 3; ++k) {
            // The cast comes first so that the whole product is computed in size_t and not in 32
            // bits.
            v[k].assign(size_t(nx) * ny * nz, values[k]);
            blocks[k] = v[k].data();
        }
    }
};

} // namespace

class StreamLineEntry : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The history is shared by the whole process, so it is emptied at both ends of a test. No
        // command is left for a later test to undo.
        GetCommandHistory().Clear();
        SetUserPresenter(&presenter);
        RegisterObjectKinds();
        // The half extents are global and some tests overwrite them, even with 0 and 1e-300. The
        // saved values are put back in TearDown.
        for (int a = 0; a < 3; ++a) savedHalf[a] = BoxHalfExtents[a];
    }
    void TearDown() override
    {
        GetCommandHistory().Clear();
        // The presenter is a member of the fixture and dies with it, so the global pointer must be
        // dropped first.
        SetUserPresenter(nullptr);
        for (int a = 0; a < 3; ++a) BoxHalfExtents[a] = savedHalf[a];
    }

    // Adds through the command history, as an undoable step, and returns the last entry of the
    // list. The result is null when that entry is of another kind, so tests that check it do so
    // before use.
    PovStreamLine_cls* AddFromMenu(FilterParamList_cls& list)
    {
        PushMenuAdd(GetCommandHistory(), list, std::make_unique<ComPovStreamLineParamAdd_cls>(&list, -1, nullptr));
        return dynamic_cast<PovStreamLine_cls*>(list.GetAt(list.GetCount() - 1));
    }

    double savedHalf[3];
    vxtest::RecordingPresenter presenter;
};

TEST_F(StreamLineEntry, NewEntryWritesTheDefaultBlockAndReadsItBack)
{
    FilterParamList_cls list(nullptr, 1);
    PovStreamLine_cls* entry = AddFromMenu(list);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetKind(), kKindStreamLine);
    EXPECT_EQ(entry->GetSignature(), wxT("PovStreamLine::"));
    EXPECT_EQ(entry->GetTextureData(), &entry->StreamData().material);
    EXPECT_EQ(entry->GetTextureData()->GetOwnerEntry(), entry) << "the material's alpha is the parameter's";
    const double* values = entry->GetParameter()->GetValue();
    EXPECT_EQ(std::vector<double>(values, values + 3), (std::vector<double>{1, 1, 3})) << "a fresh entry's points are 3 wide";

    const wxString text = list.ToText();
    const std::vector<wxString> lines = AllLines(text);
    const std::vector<wxString> head = {wxT("--PovStreamLine"),
                                        wxT("FilterValid=1"),
                                        wxT("FilterName=") + entry->GetFullName(),
                                        wxT("PovStreamLineCompX=0"),
                                        wxT("PovStreamLineCompY=1"),
                                        wxT("PovStreamLineCompZ=2")};
    ASSERT_GT(lines.size(), 25u);
    EXPECT_EQ(std::vector<wxString>(lines.begin(), lines.begin() + 6), head) << text;
    const wxString keys[] = {wxT("PovStreamLineWidthIn="),      wxT("PovStreamShowPoints=0"),
                             wxT("PovStreamPointNum=1"),        wxT("PovStreamPointColor="),
                             wxT("PovStreamLineIntensityIn=3"), wxT("PovStreamLength=200"),
                             wxT("PovStreamSkip=2"),            wxT("PovStreamStepFactor=0.005"),
                             wxT("PovStreamClrStep=40"),        wxT("PovStreamAnimation=0"),
                             wxT("PovStreamPointType=0"),       wxT("PovStreamRandom=0"),
                             wxT("PovStreamInitAnim=0"),        wxT("PovStreamLineNumber=40 40 40")};
    // Only the start of each line is compared, so keys listed without a value check just their
    // place, and 0.005 also matches 0.005000.
    for (size_t k = 0; k < std::size(keys); ++k) EXPECT_TRUE(lines[6 + k].StartsWith(keys[k])) << lines[6 + k];
    EXPECT_TRUE(lines[20].StartsWith(wxT("TexColorType="))) << "the material follows the items";
    EXPECT_NE(text.Find(wxT("Parameter_StreamLine")), wxNOT_FOUND);

    FilterParamList_cls read(nullptr, 2);
    ReadInto(read, text);
    ASSERT_EQ(read.GetCount(), 1);
    auto* copy = dynamic_cast<PovStreamLine_cls*>(read.GetAt(0));
    ASSERT_NE(copy, nullptr);
    // Comparing the whole text covers each written setting at once, the name and the parameter row
    // included.
    EXPECT_EQ(read.ToText(), text);

    // A block without the seed counts keeps 40 40 40.
    FilterParamList_cls older(nullptr, 0);
    // The line goes together with its line break, so the older block has no blank line in its
    // place.
    ReadInto(older, Replace(text, wxT("PovStreamLineNumber=40 40 40\n"), wxString()));
    auto* old = dynamic_cast<PovStreamLine_cls*>(older.GetAt(0));
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(std::vector<int32_t>(old->StreamData().seedsPerAxis.values, old->StreamData().seedsPerAxis.values + 3),
              (std::vector<int32_t>{40, 40, 40}));
}

TEST_F(StreamLineEntry, HostileBlocksAreHeldWithinWhatTheArithmeticNeeds)
{
    FilterParamList_cls list(nullptr, 0);
    // The lambda runs at once and hands back only the entry's own block, which each case below
    // then edits in one place.
    const wxString text = [&] {
        PovStreamLine_cls* entry = AddFromMenu(list);
        return entry->ToText();
    }();
    // One edit of the block: the text to find, what replaces it, the setting to look at afterwards
    // and the value it must be held at.
    struct Case {
        const wxString from, to;
        // The settings differ in type, so each is widened to int64_t for one common comparison.
        std::function<int64_t(PovStreamLineData_cls&)> read;
        int64_t expected;
    };
    const Case cases[] = {
        {wxT("PovStreamClrStep=40"), wxT("PovStreamClrStep=0"), [](auto& d) { return d.colourStep.value; }, 1},
        {wxT("PovStreamSkip=2"), wxT("PovStreamSkip=0"), [](auto& d) { return d.skip.value; }, 1},
        {wxT("PovStreamLength=200"), wxT("PovStreamLength=0"), [](auto& d) { return d.length.value; }, 1},
        {wxT("PovStreamLength=200"), wxT("PovStreamLength=5000"), [](auto& d) { return d.length.value; }, 800},
        {wxT("PovStreamLength=200"), wxT("PovStreamLength=801"), [](auto& d) { return d.length.value; }, 800},
        {wxT("PovStreamLineNumber=40 40 40"), wxT("PovStreamLineNumber=-3 500 7"),
         [](auto& d) {
             // Packs three counts into one number. With -3 500 7 held at 0, 80 and 7 this gives 0
             // + 8000 + 7 = 8007; a count stays below 100, so the digits do not mix.
             const int32_t* n = d.seedsPerAxis.values;
             return n[0] * 10000 + n[1] * 100 + n[2];
         },
         0 * 10000 + 80 * 100 + 7},
        {wxT("PovStreamLineCompY=1"), wxT("PovStreamLineCompY=9"), [](auto& d) { return d.compY.value; }, 3},
        {wxT("PovStreamLineIntensityIn=3"), wxT("PovStreamLineIntensityIn=77"),
         [](auto& d) { return d.intensity.value; }, 8},
        {wxT("PovStreamRandom=0"), wxT("PovStreamRandom=4"), [](auto& d) { return d.random.value; }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.to);
        const wxString hostile = Replace(text, c.from, c.to);
        // An edit that found nothing would leave the default block, and the case would test
        // nothing.
        ASSERT_NE(hostile, text);
        FilterParamList_cls read(nullptr, 0);
        ReadInto(read, hostile);
        auto* entry = dynamic_cast<PovStreamLine_cls*>(read.GetAt(0));
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(c.read(entry->StreamData()), c.expected);
        // What was held constructs cleanly (on a few seeds: the length stays).
        for (int32_t& seeds : entry->StreamData().seedsPerAxis.values) seeds = std::min(seeds, 2);
        // Byte 128 stands for no movement, so this field leaves each line at its seed.
        Components still(3, 3, 3, 128, 128, 128);
        // In the seed count case the counts are now 0, 2 and 2, so a construction without a single
        // seed must succeed too.
        EXPECT_TRUE(entry->ConstructStreams(still.blocks, still.size, 2));
    }
}

// What the lines were built of and with comes back with the block, apart
// from the row's settings, which the user may have edited since; a block
// from before the settings were kept was built with the row's; numbers no
// dialog gives are held as the row's are.
TEST_F(StreamLineEntry, TheSettingsTheLinesWereBuiltWithComeBackWithTheBlock)
{
    FilterParamList_cls list(nullptr, 0);
    const wxString text = AddFromMenu(list)->ToText();
    // Puts the given lines just before the material, where the entry itself writes them. Each must
    // end in a line break, or it would run into the TexColorType key.
    const auto readWith = [&](const wxString& built) {
        // The list lives on the heap because the callers keep using its entries after the lambda
        // returns.
        FilterParamList_cls* read = new FilterParamList_cls(nullptr, 0);
        ReadInto(*read, Replace(text, wxT("TexColorType="), built + wxT("TexColorType=")));
        return std::unique_ptr<FilterParamList_cls>(read);
    };
    // Uses EXPECT and a fallback value because gtest's ASSERT macros return void and cannot stand
    // in a lambda that returns settings.
    const auto builtOf = [](FilterParamList_cls& read) {
        auto* entry = dynamic_cast<PovStreamLine_cls*>(read.GetAt(0));
        EXPECT_NE(entry, nullptr);
        return entry ? entry->StreamData().GetBuiltSettings() : StreamBuildSettings{};
    };
    // Compares field by field and exactly, floats included. A field added to StreamBuildSettings
    // must be added here as well, or a difference in it goes unnoticed.
    const auto same = [](const StreamBuildSettings& a, const StreamBuildSettings& b) {
        return a.slots == b.slots && a.length == b.length &&
               std::equal(a.seedsPerAxis, a.seedsPerAxis + 3, b.seedsPerAxis) && a.stepFactor == b.stepFactor &&
               a.random == b.random && a.colourStep == b.colourStep;
    };
    // The values differ from the row's defaults, for example length 100 against 200, so a mix-up
    // of the two sets shows. The frames are not part of the comparison above; the text written
    // back covers them.
    const wxString built = wxT("PovStreamLinesBuilt=1\nPovStreamLinesBuiltFrames=2 2 2\n"
                               "PovStreamLinesBuiltComp=2 1 0\nPovStreamLinesBuiltLength=100\n"
                               "PovStreamLinesBuiltNumber=3 4 5\nPovStreamLinesBuiltStep=0.010000\n"
                               "PovStreamLinesBuiltRandom=1\nPovStreamLinesBuiltClrStep=7\n");
    const std::unique_ptr<FilterParamList_cls> current = readWith(built);
    StreamBuildSettings expected;
    expected.slots = {2, 1, 0};
    expected.length = 100;
    expected.seedsPerAxis[0] = 3;
    expected.seedsPerAxis[1] = 4;
    expected.seedsPerAxis[2] = 5;
    expected.stepFactor = 0.01f;
    expected.random = 1;
    expected.colourStep = 7;
    EXPECT_TRUE(same(builtOf(*current), expected));
    auto* entry = dynamic_cast<PovStreamLine_cls*>(current->GetAt(0));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->StreamData().length.value, 200) << "the row keeps its own";
    EXPECT_EQ(entry->ToText().utf8_string(), Replace(text, wxT("TexColorType="), built + wxT("TexColorType=")).utf8_string())
        << "written back as read";

    // Before they were kept: the row's settings, written from then on.
    const std::unique_ptr<FilterParamList_cls> older = readWith(wxT("PovStreamLinesBuilt=1\n"));
    // Default build settings equal those of a fresh row, which is what this block holds.
    EXPECT_TRUE(same(builtOf(*older), StreamBuildSettings{}));
    EXPECT_NE(older->GetAt(0)->ToText().Find(wxT("PovStreamLinesBuiltLength=200\n")), wxNOT_FOUND);

    // Each number is outside its range except the last component and the last seed count, which
    // must come through unchanged beside their held neighbours.
    const std::unique_ptr<FilterParamList_cls> hostile = readWith(
        wxT("PovStreamLinesBuilt=1\nPovStreamLinesBuiltComp=9 -1 2\nPovStreamLinesBuiltLength=5000\n"
            "PovStreamLinesBuiltNumber=-3 500 7\nPovStreamLinesBuiltStep=nan\n"
            "PovStreamLinesBuiltRandom=4\nPovStreamLinesBuiltClrStep=0\n"));
    // The step factor is not set below: nan must read as the default, which a new
    // StreamBuildSettings already has.
    StreamBuildSettings held;
    held.slots = {3, 0, 2};
    held.length = 800;
    held.seedsPerAxis[0] = 0;
    held.seedsPerAxis[1] = 80;
    held.seedsPerAxis[2] = 7;
    held.random = 1;
    held.colourStep = 1;
    const StreamBuildSettings read = builtOf(*hostile);
    EXPECT_TRUE(same(read, held)) << read.slots[0] << read.slots[1] << read.slots[2] << " " << read.length << " "
                                  << read.seedsPerAxis[0] << " " << read.seedsPerAxis[1] << " " << read.stepFactor
                                  << " " << read.random << " " << read.colourStep;
}

TEST_F(StreamLineEntry, ParameterRowSurvivesDeleteAndUndoAndASecondEntryTakesTheNext)
{
    FilterParamList_cls list(nullptr, 3);
    CommandHistory_cls& history = GetCommandHistory();
    PovStreamLine_cls* first = AddFromMenu(list);
    Parameter_cls* parameter = first->GetParameter();
    // Kept as a starting point, so the test does not depend on which row the first entry gets.
    const int32_t row = first->StreamData().GetParameterIndex();
    // All three are exact in binary, so the value can be compared with EXPECT_EQ after the undo.
    const double half[3] = {0.5, 0.25, 4.0};
    parameter->ClearKeys(half);
    const wxString name = first->GetFullName();

    PovStreamLine_cls* second = AddFromMenu(list);
    EXPECT_EQ(second->StreamData().GetParameterIndex(), row + 1);

    // A copy of the settings shares the parameter but not the material's link.
    PovStreamLineData_cls copy(&list, false);
    // Assignment must carry over the parameter but leave the material without an owner entry, as
    // only the entry's own material belongs to it.
    copy = first->StreamData();
    EXPECT_EQ(copy.GetParameter(), parameter);
    EXPECT_EQ(copy.material.GetOwnerEntry(), nullptr);

    // From here on the test no longer uses the old entry pointer; it fetches the entry from the
    // list again after the undo.
    list.DeleteEntry(first);
    ASSERT_EQ(list.GetCount(), 1);
    history.Undo();
    ASSERT_EQ(list.GetCount(), 2);
    // Index 0 and not the end: undo puts the entry back in front of the second one.
    auto* back = dynamic_cast<PovStreamLine_cls*>(list.GetAt(0));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetFullName(), name);
    EXPECT_EQ(back->StreamData().GetParameterIndex(), row);
    // The same object and not just an equal one, so the parameter must outlive the deletion of its
    // entry.
    EXPECT_EQ(back->GetParameter(), parameter) << "bound to its old row";
    EXPECT_EQ(back->GetParameter()->GetValue()[2], 4.0) << "with its keys";
    EXPECT_EQ(back->GetTextureData()->GetOwnerEntry(), back);
}

TEST_F(StreamLineEntry, ConstructionFollowsTheFieldTheBoxAndTheSeedBox)
{
    FilterParamList_cls list(nullptr, 0);
    PovStreamLine_cls* entry = AddFromMenu(list);
    PovStreamLineData_cls& data = entry->StreamData();
    data.seedsPerAxis.values[0] = 3;
    data.seedsPerAxis.values[1] = 2;
    data.seedsPerAxis.values[2] = 2;
    // With 3 * 2 * 2 = 12 seeds, 20 points a line and 3 floats a point, the lines hold 12 * 60 =
    // 720 floats, the amount compared further down.
    data.length.value = 20;

    // x = 255 everywhere: each step moves 127/255 * factor / half extent.
    BoxHalfExtents[0] = 2.0;
    BoxHalfExtents[1] = 0.0; // an empty extent counts as 1
    // Bytes map to (b - 128) / 255, so x moves forward, y moves back and z stands still. Three
    // different sizes would expose swapped axes.
    Components east(6, 5, 4, 255, 0, 128);
    ASSERT_TRUE(entry->ConstructStreams(east.blocks, east.size, 3));
    EXPECT_TRUE(entry->NeedsRebuild());
    EXPECT_EQ(presenter.PostedCommands(), std::vector<int>{6103}) << "the views refresh";
    EXPECT_EQ(entry->nx, 6);
    // A reference, read again after each later construction. It relies on the entry refilling the
    // same arrays object and not replacing it.
    const StreamLineArrays& lines = entry->GetArrays();
    ASSERT_EQ(lines.GetSeedCount(), 12);
    const float* line = lines.GetLine(5);
    // Floats 0 to 2 are the first point and 3 to 5 the second. Here the step is 127/255 * 0.005 /
    // 2, about 0.001245.
    EXPECT_NEAR(line[3] - line[0], 127.0 / 255.0 * 0.005 / 2.0, 1e-7);
    EXPECT_NEAR(line[4] - line[1], -128.0 / 255.0 * 0.005, 1e-7);
    // Exact equality holds because byte 128 adds nothing along z.
    EXPECT_EQ(line[5], line[2]);

    // The seed box is the unit box cut by the clipping entries aimed at
    // "<name>_Root": a flat z keeps every seed at one z.
    FilterClippingData_cls clip(&list, true);
    clip.target.SetValue(entry->GetFilterName() + wxT("_Root"));
    // Lower corner first, then the upper one; both have z = 0.5, which makes the box flat.
    const double box[6] = {0.0, 0.0, 0.5, 1.0, 1.0, 0.5};
    clip.GetParameter()->ClearKeys(box);
    clip.CreateFilter(0, list);
    ASSERT_TRUE(entry->ConstructStreams(east.blocks, east.size, 1));
    // Positions are scaled by (n - 1) / n along an axis of n voxels, so with 4 voxels 0.5 becomes
    // 0.375.
    for (int32_t s = 0; s < lines.GetSeedCount(); ++s) EXPECT_FLOAT_EQ(lines.seedZ[s], 0.5f * 3 / 4) << s;

    // A construction that cannot run changes nothing: not the lines, not the
    // grid size, and says why.
    const std::vector<float> kept(lines.GetLine(0), lines.GetLine(0) + 12 * 60);
    // Cleared here so that a refused construction which still asked for a rebuild would show
    // below.
    entry->ClearRebuild();
    Components flat(6, 1, 4, 128, 128, 128);
    EXPECT_FALSE(entry->ConstructStreams(flat.blocks, flat.size, 1));
    EXPECT_NE(entry->GetConstructionMessage().Find(wxT("2 or more voxels")), wxNOT_FOUND);
    // The size differs from the 6 voxels built before, so a grid size stored too early would show
    // as 7.
    Components partial(7, 5, 4, 128, 128, 128);
    partial.blocks[2] = nullptr;
    EXPECT_FALSE(entry->ConstructStreams(partial.blocks, partial.size, 1));
    EXPECT_NE(entry->GetConstructionMessage().Find(wxT("no data")), wxNOT_FOUND);
    EXPECT_EQ(entry->nx, 6);
    EXPECT_FALSE(entry->NeedsRebuild());
    EXPECT_EQ(std::vector<float>(lines.GetLine(0), lines.GetLine(0) + 12 * 60), kept);

    // Lines past the memory limit are refused with a message; the old stay.
    SetStreamMemoryLimit(1000);
    // Now 30 * 2 * 2 = 120 lines of 20 points, 7200 coordinates in all, which is beyond the limit
    // just set.
    data.seedsPerAxis.values[0] = 30;
    EXPECT_FALSE(entry->ConstructStreams(east.blocks, east.size, 1));
    // The limit is global and TearDown does not restore it, so it is reset before anything else is
    // constructed.
    SetStreamMemoryLimit(0);
    // Exactly one: the two refusals above only set the construction message, while this one also
    // reaches the user.
    EXPECT_EQ(presenter.Messages().size(), 1u);
    EXPECT_EQ(lines.GetSeedCount(), 12);
    EXPECT_EQ(std::vector<float>(lines.GetLine(0), lines.GetLine(0) + 12 * 60), kept);

    // A zero box and a huge factor stay defined (clean under the sanitizers).
    data.seedsPerAxis.values[0] = 3;
    data.stepFactor.value = 1e30f;
    // With all three extents at 0, each must count as 1, or the step would be divided by zero.
    BoxHalfExtents[0] = BoxHalfExtents[1] = BoxHalfExtents[2] = 0.0;
    EXPECT_TRUE(entry->ConstructStreams(east.blocks, east.size, 2));
    // Not zero, so the replacement by 1 may not apply, yet 1e30 / 1e-300 is beyond the range of a
    // double. The construction must still succeed.
    BoxHalfExtents[0] = 1e-300;
    EXPECT_TRUE(entry->ConstructStreams(east.blocks, east.size, 2));
}
