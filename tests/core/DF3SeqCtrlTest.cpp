/*
 * Tests the controller of four data slots through a fixture that supplies the controller, the
 * scene time and numbered data files. Project text makes a round trip: the controller writes it,
 * and the helpers feed it back line by line, handing over the stream too so that a block can take
 * the lines that follow it. The other tests load sequences into slots, set the scene time and then
 * ask for frame indices, readiness, play steps, preparation or drawing order. Messages and posted
 * commands gather in one shared presenter, so a test that checks them after an earlier step resets
 * it first.
 */
#include <sstream>
#include <string>
#include <vector>

#include "DataControllerFixture.h"
#include "core/DownSize.h"
#include "support/FrameTestKit.h"
#include "support/RecordingPresenter.h"

namespace {

using ctrltest::DataController;

// Command id looked up in the presenter to tell a playback that was stopped from a step that
// merely returned false.
constexpr int kStopPlayback = 6022;

// Splits at line feeds. A final line feed adds no empty entry, but blank lines inside the text are
// kept: "a\n\nb\n" gives "a", "" and "b".
std::vector<wxString> Lines(const wxString& text)
{
    std::vector<wxString> lines;
    wxString rest = text;
    while (!rest.empty()) {
        lines.push_back(rest.BeforeFirst('\n'));
        rest = rest.AfterFirst('\n');
    }
    return lines;
}

// The parser gets the same stream the loop reads from, so lines it takes for a block are not
// offered again as lines of their own; the loop goes on after them.
void ReadProject(DF3SeqCtrl_cls& ctrl, const wxString& text)
{
    std::istringstream stream(std::string(text.ToUTF8()));
    std::string line;
    while (std::getline(stream, line)) ctrl.ParseConfigLine(stream, wxString::FromUTF8(line));
}

// Slots 0 and 2 are filled and 1 and 3 left empty, so a sequence read into the wrong slot shows up
// in either the filled or the empty ones.
TEST_F(DataController, ProjectTextWalksTheSlotsAndReadsBackWithTheSameActiveSlot)
{
    UseFakeFilterLists();
    Load(0, "a", 3);
    Load(2, "c", 2);
    ASSERT_TRUE(ctrl->SetActiveSlotIndex(2));
    const wxString text = ctrl->ToConfigText();
    // Writing visits every slot, yet must leave the selection where it was.
    EXPECT_EQ(ctrl->GetActiveSlotIndex(), 2);

    const std::vector<wxString> lines = Lines(text);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], wxT("DownSizeLayer=1 1 1"));
    EXPECT_EQ(lines[1], wxT("DownSizeSRC=1 1 1"));
    std::vector<wxString> activeLines;
    for (const wxString& line : lines)
        if (line.StartsWith(wxT("ActiveDataSlot="))) activeLines.push_back(line.AfterFirst('='));
    // Four lines introduce the blocks of slots 0 to 3, and the fifth selects slot 2 again. Without
    // that last line, reading would end with slot 3 active, because each block goes to whichever
    // slot is active when it is read.
    EXPECT_EQ(activeLines, (std::vector<wxString>{wxT("0"), wxT("1"), wxT("2"), wxT("3"), wxT("2")}));
    // Each slot's sequences and filter block stand after its own slot line.
    EXPECT_LT(text.Find(wxT("ActiveDataSlot=0")), text.Find(ctrltest::Name(File("a", 0))));
    EXPECT_LT(text.Find(ctrltest::Name(File("a", 0))), text.Find(wxT("--Filters of slot 0")));
    EXPECT_LT(text.Find(wxT("ActiveDataSlot=2")), text.Find(ctrltest::Name(File("c", 0))));

    Remake();
    ReadProject(*ctrl, text);
    EXPECT_EQ(ctrl->GetActiveSlotIndex(), 2);
    // Indices count from zero, so three files give a last frame of 2 and two files give 1.
    EXPECT_EQ(ctrl->GetSlot(0).GetLastFrameIndex(), 2);
    EXPECT_EQ(ctrl->GetSlot(0).GetFrame(0).GetFileName(), ctrltest::Name(File("a", 0)));
    EXPECT_EQ(ctrl->GetSlot(2).GetLastFrameIndex(), 1);
    EXPECT_EQ(ctrl->GetSlot(2).GetFrame(1).GetFileName(), ctrltest::Name(File("c", 1)));
    EXPECT_TRUE(ctrl->GetSlot(1).GetSequences().empty());
    EXPECT_TRUE(ctrl->GetSlot(3).GetSequences().empty());
    // Exactly one block per list, carrying the slot's own number, shows that the filter lines
    // followed the active slot while the text was read.
    for (int32_t slot = 0; slot < 4; ++slot)
        EXPECT_EQ(Filters(slot).readBlocks, std::vector<wxString>{wxString::Format(wxT("--Filters of slot %d"), slot)});
}

// 4 is the first index past the end, and 99999999999 does not fit 32 bits. The filter line comes
// last on purpose: it must reach slot 1, which shows that none of the refused lines moved the
// selection.
TEST_F(DataController, ActiveSlotOutsideTheFourIsIgnored)
{
    UseFakeFilterLists();
    ASSERT_TRUE(ctrl->SetActiveSlotIndex(1));
    std::istringstream none;
    for (const wchar_t* line : {L"ActiveDataSlot=4", L"ActiveDataSlot=-1", L"ActiveDataSlot=2147483647",
                                L"ActiveDataSlot=99999999999", L"--Filters of slot 9"})
        ctrl->ParseConfigLine(none, line);
    EXPECT_EQ(ctrl->GetActiveSlotIndex(), 1);
    EXPECT_EQ(Filters(1).readBlocks.size(), 1u);
    EXPECT_FALSE(ctrl->SetActiveSlotIndex(4));
    // Access by index clamps where selection refuses: 9 gives slot 3 and -5 gives slot 0, and
    // neither call changes the active slot.
    EXPECT_EQ(&ctrl->GetSlot(9), &ctrl->GetSlot(3));
    EXPECT_EQ(&ctrl->GetSlot(-5), &ctrl->GetSlot(0));
    EXPECT_EQ(ctrl->GetActiveSlotIndex(), 1);
}

// Offers every line to the readers of the data and the scene time, as the
// project reader does.
void ReadAsProject(DF3SeqCtrl_cls& ctrl, SceneTime_cls& time, const std::string& text)
{
    std::istringstream stream(text);
    std::string bytes;
    while (std::getline(stream, bytes)) {
        const wxString line = wxString::FromUTF8(bytes);
        ctrl.ParseConfigLine(stream, line);
        ctrl.ParseMemoryLimitLine(line);
        ctrl.ParseAppendTypeLine(line);
        time.ParseConfig(stream, line);
    }
}

// Each damaged block is followed by two intact settings. A reader that trusts the count, or
// swallows the line at which it gives up, would eat them, and the values 50 and 3 would not
// arrive.
TEST_F(DataController, DamagedSlotBlocksLeaveTheSettingsAfterThem)
{
    Load(1, "a", 3);
    const std::string a = File("a", 0).string();
    // The file really exists, so its refusal comes from the tab in its name and not from a failed
    // open.
    const auto tab = dir / "tab\there0000.df3";
    vxtest::WriteDf3(tab, 2, 2, 2, 8, [](uint32_t, uint32_t, uint32_t) { return 1; });
    const std::string tail = "DF3CritTexMemoryMB=50\nDF3SequenceStep=3\n";
    struct Case {
        std::string block;
        size_t sequences;
        size_t messages;
    };
    // The second case claims 4294967295 sequences but holds two; reading has to end at the first
    // line that is no number triple and keep both. In the last case the bad name is skipped with
    // one message, and the entry after it is still read.
    const Case cases[] = {
        {"DF3SequenceNumber=7\n0 0 0\n" + a + "\n", 1, 0},                  // count too large
        {"DF3SequenceNumber=4294967295\n0 0 0\n" + a + "\n0 0 0\n" + a + "\n", 2, 0},
        {"DF3SequenceNumber=2\n0 0 0\n" + a + "\n0 0\n", 1, 0},             // two numbers
        {"DF3SequenceNumber=2\n0 0 0\n" + a + "\n1 2 x\n", 1, 0},           // not a number
        {"DF3SequenceNumber=2\n0 0 0\n" + a + "\n1 -2 3\n", 1, 0},          // signed
        {"DF3SequenceNumber=2\n0 0 0\n" + a + "\n1 2 3 4\n", 1, 0},         // four numbers
        {"DF3SequenceNumber=1\n", 0, 0},                                    // no numbers at all
        {"DF3SequenceNumber=2\n0 0 0\n" + tab.string() + "\n0 0 0\n" + a + "\n", 1, 1}, // control character
    };
    for (const Case& c : cases) {
        Remake();
        // Set to another value than the tail's 3, so that the 3 checked below can only come from
        // reading the line.
        time.step.value = 1;
        vxtest::Ui().Reset();
        ReadAsProject(*ctrl, time, c.block + tail);
        EXPECT_EQ(ctrl->GetSlot(0).GetSequences().size(), c.sequences) << c.block;
        EXPECT_EQ(ctrl->textureLimit.value, 50u) << c.block;
        EXPECT_EQ(time.GetStep(), 3) << c.block;
        const auto shown = vxtest::Ui().Messages();
        ASSERT_EQ(shown.size(), c.messages) << c.block;
        if (c.messages) EXPECT_NE(shown[0].text.Find(ctrltest::Name(tab)), wxNOT_FOUND) << shown[0].text;
    }

    // A name that would split the block is refused when it is added, so no
    // project ever holds it.
    for (const std::string name : {"x\nDF3CritTexMemoryMB=1\nv0000.df3", "bell\a0000.df3", "del\x7f" "0000.df3"}) {
        // Written out, the first name would become three lines, the middle one a memory limit of
        // 1. The last literal is split after \x7f because a hex escape takes in every hex digit
        // that follows, here the zeros.
        const auto path = dir / name;
        vxtest::WriteDf3(path, 2, 2, 2, 8, [](uint32_t, uint32_t, uint32_t) { return 1; });
        vxtest::Ui().Reset();
        DF3Seq_cls& slot = ctrl->GetSlot(2);
        EXPECT_FALSE(slot.AddFileSequence(ctrltest::Name(path), false, true));
        EXPECT_TRUE(slot.GetSequences().empty());
        ASSERT_EQ(vxtest::Ui().Messages().size(), 1u) << name;
        EXPECT_EQ(ctrl->ToConfigText().Find(wxT("DF3CritTexMemoryMB")), wxNOT_FOUND);
    }
}

// Each case changes one of the two reductions, and both are checked, so a line must not spill over
// into the other key.
TEST_F(DataController, NumbersThatDivideOrLoopAreKeptUsableOnRead)
{
    struct Case {
        const char* line;
        uint32_t layer[3];
        uint32_t source[3];
    };
    // Values end up between 1 and 8 on each axis: 0 becomes 1, while 70000 and 4294967295 become
    // 8. A signed -1 also ends at 8, not at 1.
    const Case cases[] = {
        {"DownSizeLayer=0 0 0", {1, 1, 1}, {1, 1, 1}},
        // Held to what the page's spins take.
        {"DownSizeLayer=4294967295 2 70000", {8, 2, 8}, {1, 1, 1}},
        {"DownSizeLayer=-1 3 1", {8, 3, 1}, {1, 1, 1}},
        {"DownSizeSRC=0 3 4294967295", {1, 1, 1}, {1, 3, 8}},
        {"DownSizeSRC=2 2 2", {1, 1, 1}, {2, 2, 2}}, // values the program writes stay
    };
    vxtest::SourceReduction restoreSource(1, 1, 1);
    for (const Case& c : cases) {
        // Both reductions go back to 1 first, so no case inherits values from the one before.
        ReadAsProject(*ctrl, time, "DownSizeLayer=1 1 1\nDownSizeSRC=1 1 1\n" + std::string(c.line) + "\n");
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_EQ(DownSizeLayer().values[axis], c.layer[axis]) << c.line << " axis " << axis;
            EXPECT_EQ(DownSizeSRC().values[axis], c.source[axis]) << c.line << " axis " << axis;
        }
    }
    // The reductions are reached without the controller and so outlive it; this keeps the layer
    // reduction at 1 whichever case stands last.
    ReadAsProject(*ctrl, time, "DownSizeLayer=1 1 1\n");

    // Areas far outside any scene: the zoom and the clamping must still work
    // on them without overflowing.
    ReadAsProject(*ctrl, time,
                  "DF3MaxFrame=50\nDF3WorkAreaMin=-5\nDF3WorkAreaMax=2147483647\nDF3ActiveAreaMin=-2147483648\n"
                  "DF3ActiveAreaMax=99999999999\n");
    for (const ConfItemINT_cls* area : {&time.workMin, &time.workMax, &time.activeMin, &time.activeMax}) {
        EXPECT_GE(area->value, 0) << area->GetKey();
        EXPECT_LE(area->value, kMaxSceneLength) << area->GetKey();
    }
    time.ZoomOut();
    // Zooming out spans 0 to 50, the DF3MaxFrame read above, and the end of the work area is held
    // to 50 as well.
    EXPECT_EQ(time.activeMin.value, 0);
    EXPECT_EQ(time.activeMax.value, 50);
    EXPECT_EQ(time.workMax.value, 50);

    // What the program writes reads back unchanged.
    ReadAsProject(*ctrl, time, "DF3WorkAreaMin=10\nDF3WorkAreaMax=20\nDF3ActiveAreaMin=5\nDF3ActiveAreaMax=40\n");
    EXPECT_EQ(time.workMin.value, 10);
    EXPECT_EQ(time.workMax.value, 20);
    EXPECT_EQ(time.activeMin.value, 5);
    EXPECT_EQ(time.activeMax.value, 40);
}

TEST_F(DataController, FramesAreCappedAtEachSlotsLastFrame)
{
    // An empty controller answers 0, just as one with only slot 0 filled does, so the result alone
    // does not show that there is data.
    EXPECT_EQ(ctrl->GetLastUsedSlot(), 0);
    Load(0, "a", 3);
    EXPECT_EQ(ctrl->GetLastUsedSlot(), 0);
    Load(1, "b", 6);
    EXPECT_EQ(ctrl->GetLastUsedSlot(), 1);
    time.SetCurrentFrame(5);
    ASSERT_EQ(time.GetCurrentFrame(), 5);
    // A frame of -1 means the current one, here 5. Slot 0 ends at frame 2, so 5 is cut to 2; slot
    // 1 has six files and reaches 5 exactly.
    EXPECT_EQ(ctrl->GetFrameIndex(0, -1), 2);
    EXPECT_EQ(ctrl->GetFrameIndex(1, -1), 5);
    EXPECT_EQ(ctrl->GetFrameIndex(-1, -1), 5);
    EXPECT_DOUBLE_EQ(ctrl->GetFramePosition(0, -1), 2.0);
    EXPECT_EQ(ctrl->GetCurrentFileNames()[0], ctrltest::Name(File("a", 2)));
    EXPECT_EQ(ctrl->GetCurrentFileNames()[1], ctrltest::Name(File("b", 5)));
    EXPECT_TRUE(ctrl->GetCurrentFileNames()[2].empty());

    time.useTimeRemap.flag = true;
    const double remapped = 4.5;
    // Leaves a curve that gives 4.5 at every scene frame. The position keeps the fraction and the
    // index drops it, so slot 1 gives 4.5 and 4, even when asked for frame 0, while slot 0 stays
    // capped at 2.
    time.timeRemap.ClearKeys(&remapped);
    EXPECT_DOUBLE_EQ(ctrl->GetFramePosition(0, -1), 2.0);
    EXPECT_DOUBLE_EQ(ctrl->GetFramePosition(1, -1), 4.5);
    EXPECT_EQ(ctrl->GetFrameIndex(-1, -1), 4);
    EXPECT_EQ(ctrl->GetFrameIndex(1, 0), 4);
}

TEST_F(DataController, FileChecksAreForgottenPerFrameAndAllAtOnce)
{
    Load(0, "a", 5);
    const FileExistCache_cls::Names names;
    // The names are empty because only the filling of the entries matters here; 2399 is the last
    // entry of the table.
    for (int32_t i : {1, 3, 10, 2399}) FilesExistCached(ctrl->GetFileCheck(i), names, wxT("0"), wxT("0123"));
    time.SetCurrentFrame(3);
    EXPECT_EQ(&ctrl->GetCurrentFileCheck(), &ctrl->GetFileCheck(3));
    // -1 stands for the current frame, so entry 3 goes and entry 1 must stay.
    ctrl->ForgetFileCheck(-1);
    EXPECT_FALSE(ctrl->GetFileCheck(3));
    EXPECT_TRUE(ctrl->GetFileCheck(1));
    ctrl->ForgetFileCheck(1);
    EXPECT_FALSE(ctrl->GetFileCheck(1));
    EXPECT_TRUE(ctrl->GetFileCheck(10));

    // A remapped data frame beyond the table still finds an entry.
    time.useTimeRemap.flag = true;
    const double far = 5000.0;
    time.timeRemap.ClearKeys(&far);
    // Comparing addresses shows that position 5000 is held to the last entry and does not index
    // past the table.
    EXPECT_EQ(&ctrl->GetCurrentFileCheck(), &ctrl->GetFileCheck(2399));

    // Freeing the frames also drops the remaining file checks.
    ctrl->FreeAllFrames(255, false);
    EXPECT_FALSE(ctrl->GetFileCheck(10));
    EXPECT_FALSE(ctrl->GetFileCheck(2399));
}

TEST_F(DataController, ReadinessFollowsThePlayMode)
{
    Load(0, "a", 5);
    // Frame 1: volume allocated; 2: copies, no textures; 3: complete.
    ASSERT_EQ(ctrl->GetSlot(0).PrepareFrame(1, false, false), 1);
    ASSERT_EQ(ctrl->GetSlot(0).PrepareFrame(2, true, true), 2);
    ASSERT_EQ(ctrl->GetSlot(0).PrepareFrame(3, true, false), 2);
    struct Case {
        int32_t mode;
        bool ready[4];
    };
    // Columns are frames 0 to 3, from untouched to complete. Mode 0 asks for textures, 1 for the
    // copies, 2 for an allocated volume and 3 for nothing; the unknown mode 7 behaves like 3.
    for (const Case& c : {Case{0, {false, false, false, true}}, Case{1, {false, false, true, true}},
                          Case{2, {false, true, true, true}}, Case{3, {true, true, true, true}},
                          Case{7, {true, true, true, true}}}) {
        time.playMode = c.mode;
        for (int32_t f = 0; f < 4; ++f) EXPECT_EQ(ctrl->IsFrameReady(f), c.ready[f]) << c.mode << " " << f;
        // Outside the work area no frame is ready, whatever the mode.
        time.workMax.value = 2;
        EXPECT_FALSE(ctrl->IsFrameReady(3)) << c.mode;
        // Back to 4, the last of the five frames, so that the next mode is checked over the whole
        // range.
        time.workMax.value = 4;
    }

    time.playMode = 0;
    // Lifts the demand of mode 0 for the untouched frame 0, but not the range: frame 5 lies past
    // the last one.
    ctrl->quickShow = 1;
    EXPECT_TRUE(ctrl->IsFrameReady(0));
    EXPECT_FALSE(ctrl->IsFrameReady(5));
    ctrl->quickShow = 0;

    // Slots without a sequence never hold playback up.
    EXPECT_TRUE(ctrl->GetSlot(1).IsFrameReady(0));
}

TEST_F(DataController, PlayStepStopsAtTheEndAndAtFramesThatAreNotReady)
{
    Load(0, "a", 5);
    time.playing = 1;
    time.playDirection = 1;
    // In this mode unprepared frames count as ready, so only the end of the sequence can stop
    // playback.
    time.playMode = 3;
    time.SetCurrentFrame(3);
    // Reaching the last frame is still a successful step; the end is noticed by the next call,
    // which stays on 4, posts the stop and clears the playing flag.
    EXPECT_TRUE(ctrl->PlayStep());
    EXPECT_EQ(time.GetCurrentFrame(), 4);
    EXPECT_FALSE(vxtest::Ui().Posted(kStopPlayback));

    EXPECT_FALSE(ctrl->PlayStep());
    EXPECT_EQ(time.GetCurrentFrame(), 4);
    EXPECT_TRUE(vxtest::Ui().Posted(kStopPlayback));
    EXPECT_EQ(time.playing, 0);

    time.repeat.flag = true;
    // The stop above cleared the flag. With repeat on, the step from frame 4 now wraps to 0.
    time.playing = 1;
    EXPECT_TRUE(ctrl->PlayStep());
    EXPECT_EQ(time.GetCurrentFrame(), 0);

    // On Texture: frame 1 is not uploaded, so playback stops on frame 0.
    vxtest::Ui().Reset();
    time.playMode = 0;
    EXPECT_FALSE(ctrl->PlayStep());
    EXPECT_EQ(time.GetCurrentFrame(), 0);
    EXPECT_TRUE(vxtest::Ui().Posted(kStopPlayback));

    // Frame 1 ready, frame 2 not: one step, then the answer that the next one is not.
    vxtest::Ui().Reset();
    ASSERT_TRUE(ctrl->PrepareFrame(0, 1, true, false));
    // False here does not mean that nothing moved: the frame advances to 1, and no stop is posted.
    // A caller must not take the result alone as the end of playback.
    EXPECT_FALSE(ctrl->PlayStep());
    EXPECT_EQ(time.GetCurrentFrame(), 1);
    EXPECT_FALSE(vxtest::Ui().Posted(kStopPlayback));

    time.playDirection = -1;
    // Frame 0 was not prepared in this test, so under mode 0 it is quickShow that lets playback
    // step back onto it.
    ctrl->quickShow = 1;
    EXPECT_TRUE(ctrl->PlayStep());
    EXPECT_EQ(time.GetCurrentFrame(), 0);
}

TEST_F(DataController, PreparationCountsASlotWithoutVolumeAsDone)
{
    UseFakeFilterLists();
    Load(0, "a", 3);
    EXPECT_FALSE(ctrl->PrepareFrame(0, 1, false, false)); // header and allocation only
    // The same call with the same arguments now succeeds: a slot whose filters yield no valid
    // volume must not hold up preparation.
    Filters(0).volumeValid = false;
    EXPECT_TRUE(ctrl->PrepareFrame(0, 1, false, false));
    Filters(0).volumeValid = true;
    // With the volume valid again, success has to come with a finished upload, which the next line
    // checks on the frame itself.
    EXPECT_TRUE(ctrl->PrepareCurrentFrames());
    EXPECT_TRUE(ctrl->GetSlot(0).GetCurrentFrame().IsUploadDone());
}

TEST_F(DataController, VolumesAreDrawnInTheOrderOfTheHidingMode)
{
    UseFakeFilterLists();
    ctrltest::RecordingDrawer drawer;
    SetVolumeDrawer(&drawer);
    for (int32_t slot = 0; slot < 4; ++slot) Load(slot, std::string(1, static_cast<char>('a' + slot)), 2);
    ASSERT_TRUE(ctrl->PrepareCurrentFrames());
    Filters(1).volumeValid = false;
    // Gives slot 2 a weight of its own, so that a mix-up of slots shows in the alphas below.
    Filters(2).scattering = 1.0;

    struct Case {
        int32_t hiding;
        std::vector<int32_t> drawn;
    };
    // Mode 1 draws the slots upwards and mode 2 downwards; slot 1 is left out of both because its
    // volume is not valid.
    for (const Case& c : {Case{1, {0, 2, 3}}, Case{2, {3, 2, 0}}}) {
        drawer.hiding = c.hiding;
        drawer.drawnSlots.clear();
        ctrl->DrawVolumes(VolumeDrawArgs{});
        EXPECT_EQ(drawer.drawnSlots, c.drawn) << c.hiding;
    }

    // Mutual hide: slot 0 draws the four current frames together, each
    // weighed by its emission and half its scattering under "BaseAlpha" 32.
    drawer.hiding = 0;
    drawer.drawnSlots.clear();
    drawer.drawnAlphas.clear();
    ctrl->DrawVolumes(VolumeDrawArgs{});
    EXPECT_EQ(drawer.drawnSlots, std::vector<int32_t>{0});
    ASSERT_EQ(drawer.drawnAlphas.size(), 1u);
    // Slot 2 gets 32 * (1 + 1.0 / 2) = 48, and the others, without scattering, 32. Slot 1 keeps
    // its place in the list although its volume is not valid, so positions still match slot
    // numbers.
    EXPECT_EQ(drawer.drawnAlphas[0], (std::vector<double>{32.0, 32.0, 48.0, 32.0}));
    EXPECT_EQ(ctrl->GetMaxColorLayers(), 1);
}

} // namespace
