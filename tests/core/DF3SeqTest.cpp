/*
 * Exercises a data slot from numbered files on disk to frames, voxels, textures, project text and
 * draw calls. A typical case writes small files whose voxel values reveal their source, adds them
 * as a sequence, lets AssignFrames() hand the names to the frames and then drives PrepareFrame().
 * That call answers 1 after a preparation step or a failed read, 0 while an upload is unfinished,
 * 3 when a stepwise upload ends and 2 when nothing is left to do. The fixture's controller and
 * time steer the slot, and vxtest::Ui() supplies queued answers and records messages, so settings
 * and answers must be in place before the call that uses them.
 */
#include <algorithm>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <wx/image.h>

#include "DataSlotFixture.h"
#include "core/FileSequence.h"
#include "core/Parameter.h"
#include "core/TextCodec.h"
#include "support/FrameTestKit.h"
#include "support/ImageStackFixture.h"
#include "support/RecordingPresenter.h"

namespace {

using slottest::DataSlot;
using slottest::Name;

// Where a frame stands on its way from a file name to uploaded textures.
int Stage(const DF3Frame_cls& frame)
{
    // The checks run from the earliest state to the latest and the first one that fails decides
    // the number, so their order matters. Stage 4 means the ordered copies are finished but the
    // voxels still count as changed for the textures. A frame prepared for 3D textures has no
    // ordered copies, so this function would stop at 2 for it even after a finished upload.
    if (!frame.HasVolume()) return 0;
    if (!frame.IsBodyRead()) return 1;
    if (!frame.HasXY()) return 2;
    if (!frame.IsXYFinished()) return 3;
    if (frame.IsDataChanged()) return 4;
    if (!frame.HasTextures()) return 5;
    if (!frame.IsUploadDone()) return 6;
    return 7;
}

TEST_F(DataSlot, NumberedFilesFromTheChosenOneBecomeFrames)
{
    // The arguments are the name prefix, the first file number and the file count, so this writes
    // files 5 to 9. Later calls add the three sizes and a base value, and each voxel then holds
    // the base plus its z.
    WriteSequence("vol", 5, 5);
    DF3Seq_cls slot(0, &controller, &time);
    ASSERT_TRUE(slot.AddFileSequence(Name(File("vol", 5)), false, false));
    slot.AssignFrames();
    EXPECT_EQ(slot.GetLastFrameIndex(), 4);
    EXPECT_EQ(slot.GetFrame(0).GetFileName(), Name(File("vol", 5)));
    EXPECT_EQ(slot.GetFrame(4).GetFileName(), Name(File("vol", 9)));
    EXPECT_TRUE(slot.GetFrame(5).GetFileName().empty());
    // Scene length is the index of the last frame, not a count: five files give 4. The upper
    // limits of the work range and the active range follow it.
    EXPECT_EQ(time.GetSceneLength(), 4);
    EXPECT_EQ(time.workMax.value, 4);
    EXPECT_EQ(time.activeMax.value, 4);
    // One byte per data frame, 1 where playback visits it. Without a remap and with the default
    // step all five are visited.
    EXPECT_EQ(slot.playList, std::vector<uint8_t>(5, 1));
    // Stepping by 599 samples the fixed frame array over its whole range without checking every
    // entry. These links belong to the frames themselves and hold for frames without a file too;
    // std::min keeps the expected successor inside the array.
    for (int i = 0; i < DF3Seq_cls::kMaxFrames; i += 599) {
        EXPECT_EQ(slot.GetFrame(i).frameIndex, i);
        EXPECT_EQ(&slot.GetFrame(i).Owner(), &slot);
        EXPECT_EQ(slot.GetFrame(i).df3Job.frame, &slot.GetFrame(i));
        EXPECT_EQ(slot.GetFrame(i).nextFrame, &slot.GetFrame(std::min(i + 1, DF3Seq_cls::kMaxFrames - 1)));
    }

    // A name whose first file is missing adds nothing.
    EXPECT_FALSE(slot.AddFileSequence(Name(dir / "none0000.df3"), false, false));
    // A refused add must leave the slot as it was: the earlier sequence and its last index both
    // stand.
    EXPECT_EQ(slot.GetSequences().size(), 1u);
    EXPECT_EQ(slot.GetLastFrameIndex(), 4);
}

// Key times are fractions of the scene, so a longer scene moves a key to another frame unless its
// time is rescaled. With append type 1 the key stays on its frame: the first sequence ends at
// frame 4 and both together at 7, so the time is multiplied by 4/7. With type 0 the fraction is
// left alone.
TEST_F(DataSlot, AppendedSequenceRescalesKeysWhenAskedTo)
{
    WriteSequence("a", 0, 5);
    WriteSequence("b", 0, 3);
    Parameter_cls& moved = KeyedParameter(wxT("Moved"), 1.0);

    for (uint32_t appendType : {0u, 1u}) {
        controller.appendType = appendType;
        DF3Seq_cls slot(0, &controller, &time);
        ASSERT_TRUE(slot.AddFileSequence(Name(File("a", 0)), false, false));
        // Taken after the first add, so the expected value depends on the append alone and not on
        // what the previous pass left in the shared parameter.
        const double before = moved.GetKeyTime(1);
        ASSERT_TRUE(slot.AddFileSequence(Name(File("b", 0)), false, false));
        slot.AssignFrames();
        EXPECT_EQ(slot.GetLastFrameIndex(), 7);
        // The appended files follow directly: a fills frames 0 to 4, so the first file of b is
        // frame 5.
        EXPECT_EQ(slot.GetFrame(5).GetFileName(), Name(File("b", 0)));
        ASSERT_EQ(moved.GetKeyCount(), 2);
        EXPECT_DOUBLE_EQ(moved.GetKeyTime(1), appendType == 1 ? before * 4.0 / 7.0 : before);
    }
}

TEST_F(DataSlot, NonBlockingPreparationStepsInOrderToACompleteFrame)
{
    // 20 slices read in chunks of 8, copies of 4 and 5 slices, two calls for
    // the texture names and three for the upload.
    WriteSequence("v", 0, 2, 4, 5, 20, 40);
    // Declared before the slot, so it is destroyed after it and the backend outlives the frames
    // that use it.
    slottest::SteppedTextures textures;
    SetFrameTextureBackend(&textures);
    vxtest::SteppingClock clock;
    DF3Seq_cls slot(0, &controller, &time);
    ASSERT_TRUE(slot.AddFileSequence(Name(File("v", 0)), false, false));
    slot.AssignFrames();

    DF3Frame_cls& frame = slot.GetFrame(1);
    std::vector<int> answers, stages;
    // The limit of 100 calls ends the loop if preparation never reports completion; the assertion
    // on the last answer then fails instead of the test hanging.
    for (int call = 0; call < 100; ++call) {
        const int answer = slot.PrepareFrame(1, false, false);
        answers.push_back(answer);
        stages.push_back(Stage(frame));
        if (answer == 2) break;
    }
    ASSERT_EQ(answers.back(), 2);
    // Every call before the upload made one step of one kind, in order.
    size_t upload = 0;
    while (upload < answers.size() && answers[upload] == 1) ++upload;
    // After the run of 1s come the three upload calls, two unfinished (0, 0) and the one that
    // completes it (3), and then a call that finds nothing to do (2).
    EXPECT_EQ(std::vector<int>(answers.begin() + upload, answers.end()), (std::vector<int>{0, 0, 3, 2}));
    std::vector<int> seen;
    for (size_t i = 0; i < stages.size(); ++i) {
        // A stage may repeat, because one kind of work can take several calls, but it may not fall
        // back. The list of distinct stages below then shows that none was skipped either.
        if (i > 0) ASSERT_GE(stages[i], stages[i - 1]) << "call " << i;
        if (seen.empty() || seen.back() != stages[i]) seen.push_back(stages[i]);
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
    // The 20 slices are read as 8 + 8 + 4. The frame is at stage 1 after the header and after the
    // first two chunks, and the third chunk lifts it to stage 2.
    EXPECT_EQ(std::count(stages.begin(), stages.end(), 1), 3); // the header call and two of three body steps
    // A slice has 4 * 5 = 20 voxels, so index 380 is the first voxel of slice 19, and its value is
    // 40 + 19 = 59. It lies in the last chunk, which shows that the short final read arrived.
    EXPECT_EQ(frame.volume[4 * 5 * 19], 59);
    // The busy state belongs to blocking calls; stepwise preparation does not switch it on.
    EXPECT_TRUE(controller.busyCalls.empty());
    EXPECT_EQ(slot.GetFrame(0).HasVolume(), false);
}

TEST_F(DataSlot, BlockingPreparationFinishesInOneCall)
{
    WriteSequence("v", 0, 3, 3, 4, 9, 10);
    slottest::SteppedTextures textures;
    SetFrameTextureBackend(&textures);
    DF3Seq_cls slot(0, &controller, &time);
    ASSERT_TRUE(slot.AddFileSequence(Name(File("v", 0)), false, false));
    slot.AssignFrames();

    // An index above the last one works on the last frame.
    EXPECT_EQ(slot.PrepareFrame(100, true, false), 2);
    // The request for 100 was limited to index 2, the last of three files. GetFrame(100) is not
    // limited in that way and is a frame of its own, still without a volume.
    EXPECT_EQ(Stage(slot.GetFrame(2)), 7);
    EXPECT_FALSE(slot.GetFrame(100).HasVolume());
    // A blocking call sets the busy state once and takes it back once, however many steps it runs.
    EXPECT_EQ(controller.busyCalls, (std::vector<bool>{true, false}));
    // A completed frame answers 2 at once, also without blocking.
    EXPECT_EQ(slot.PrepareFrame(2, false, false), 2);

    // Without textures it stops after the copies.
    EXPECT_EQ(slot.PrepareFrame(1, true, true), 2);
    // The copies are ready, but the data still count as changed because no texture has taken them
    // over. A later call with textures can continue from here.
    EXPECT_EQ(Stage(slot.GetFrame(1)), 4);

    // An upload that runs out of time answers 0.
    textures.blockingUploadFails = true;
    EXPECT_EQ(slot.PrepareFrame(0, true, false), 0);
    // The textures exist but the upload is not done, so the frame must not pass for ready.
    EXPECT_EQ(Stage(slot.GetFrame(0)), 6);

    // With 3D textures no ordered copies are made.
    textures.blockingUploadFails = false;
    textures.use3D = true;
    // Frame 0 still has the ordered copies of the call before. They have to go first, or the check
    // for missing copies would see the old ones.
    slot.FreeAllFrames(255, false);
    EXPECT_EQ(slot.PrepareFrame(0, true, false), 2);
    // Stage() would report 2 here, since it asks for the ordered copies first, so the two
    // conditions are checked directly.
    EXPECT_FALSE(slot.GetFrame(0).HasXY());
    EXPECT_TRUE(slot.GetFrame(0).IsUploadDone());
}

TEST_F(DataSlot, PreparationLeavesFramesWithoutWorkAlone)
{
    WriteSequence("v", 0, 2);
    DF3Seq_cls slot(0, &controller, &time);
    EXPECT_EQ(slot.PrepareFrame(0, false, false), 2); // no file
    ASSERT_TRUE(slot.AddFileSequence(Name(File("v", 0)), false, false));
    slot.AssignFrames();

    // Quick show suppresses reading even for a blocking call. The answer is still 2, so a caller
    // does not wait for a frame that will not be read in this mode.
    controller.quickShow = true;
    EXPECT_EQ(slot.PrepareFrame(0, true, false), 2);
    EXPECT_FALSE(slot.GetFrame(0).HasVolume());
    controller.quickShow = false;

    // A file that is gone fails once, then the frame is left alone until it is freed.
    std::filesystem::remove(File("v", 1));
    // The failed attempt counts as a step and answers 1, and it marks the frame unusable. From
    // then on the answer is 2, which ends a caller's loop without a volume being there.
    EXPECT_EQ(slot.PrepareFrame(1, false, false), 1);
    EXPECT_FALSE(slot.GetFrame(1).IsUsable());
    EXPECT_EQ(slot.PrepareFrame(1, true, false), 2);
    // Freeing clears the unusable mark, and the next call may then try the file again.
    slot.FreeFrame(1, 2, false);
    EXPECT_TRUE(slot.GetFrame(1).IsUsable());
    // Writes file number 1 alone, with base value 70, so the voxel read below can only come from
    // the new file.
    WriteSequence("v", 1, 1, 2, 2, 2, 70);
    EXPECT_EQ(slot.PrepareFrame(1, true, false), 2);
    EXPECT_EQ(slot.GetFrame(1).volume[0], 70);
}

// A paint frees the current frame whenever its filter list counts as changed,
// which makes a failed frame usable again: it still fails without reading
// or telling again, until its file changes or the slot's data is read anew.
TEST_F(DataSlot, AFailedFrameFreedAgainIsNotReadAgainUntilItsFileChanges)
{
    WriteSequence("v", 0, 3);
    DF3Seq_cls slot(0, &controller, &time);
    ASSERT_TRUE(slot.AddFileSequence(Name(File("v", 0)), false, false));
    slot.AssignFrames();
    // Two different failures: seven bytes hold the six-byte DF3 header and a single voxel byte, so
    // file 1 breaks off in its body, while file 2 can not be opened at all.
    vxtest::WriteFileBytes(File("v", 1), vxtest::ReadFileBytes(File("v", 1)).substr(0, 7));
    std::filesystem::remove(File("v", 2));
    vxtest::Ui().Reset();
    for (int f : {1, 2}) {
        SCOPED_TRACE(f);
        // The first attempt reads, fails, tells the user and answers 1 even though it is a
        // blocking call.
        EXPECT_EQ(slot.PrepareFrame(f, true, false), 1);
        for (int paint = 0; paint < 5; ++paint) {
            // Each round stands for one paint. Freeing alone would make the frame look fresh, so
            // the slot has to remember the failure apart from the frame's usable mark; otherwise
            // every paint would read the file and show the message again.
            slot.FreeFrame(f, 3, false);
            EXPECT_EQ(slot.PrepareFrame(f, true, false), 2);
            EXPECT_FALSE(slot.GetFrame(f).IsUsable());
            EXPECT_FALSE(slot.GetFrame(f).HasVolume());
        }
    }
    EXPECT_EQ(vxtest::Ui().Messages().size(), 2u) << "each member told once";

    // Written again: read (and shown) again.
    WriteSequence("v", 1, 2, 2, 2, 2, 70);
    for (int f : {1, 2}) {
        // The frame is still marked unusable from the last failure, so it has to be freed before
        // the changed file gets its chance.
        slot.FreeFrame(f, 3, false);
        EXPECT_EQ(slot.PrepareFrame(f, true, false), 2);
        EXPECT_EQ(slot.GetFrame(f).volume[0], 70);
    }
    // Broken again and the slot's data read anew: told again.
    vxtest::WriteFileBytes(File("v", 1), std::string("\x00\x01", 2));
    // Freeing all frames starts the slot's data anew and forgets which failures were already told,
    // unlike FreeFrame() on a single frame.
    slot.FreeAllFrames(255, false);
    EXPECT_EQ(slot.PrepareFrame(1, true, false), 1);
    // After the new report the rule holds again: freeing this one frame leads to neither another
    // read nor another message.
    slot.FreeFrame(1, 3, false);
    EXPECT_EQ(slot.PrepareFrame(1, true, false), 2);
    // The messages were not reset since the first loop: two from there and one for the file broken
    // again.
    EXPECT_EQ(vxtest::Ui().Messages().size(), 3u);
    vxtest::Ui().Reset();
}

TEST_F(DataSlot, NewNamesAndStaleFramesAreReadAgain)
{
    // Both sequences have the same size, so only the voxel value, 10 or 90, can tell whose data a
    // frame holds.
    WriteSequence("a", 0, 2, 2, 2, 2, 10);
    WriteSequence("b", 0, 2, 2, 2, 2, 90);
    DF3Seq_cls slot(0, &controller, &time);
    ASSERT_TRUE(slot.AddFileSequence(Name(File("a", 0)), false, false));
    slot.AssignFrames();
    ASSERT_EQ(slot.PrepareFrame(0, true, false), 2);
    EXPECT_EQ(slot.GetFrame(0).volume[0], 10);

    // Clearing takes the names away but leaves the voxel blocks. What marks frame 0 as out of date
    // is the new data, not an absent volume.
    slot.Clear();
    EXPECT_TRUE(slot.GetFrame(0).GetFileName().empty());
    EXPECT_TRUE(slot.GetFrame(0).HasVolume()); // kept until prepared again
    ASSERT_TRUE(slot.AddFileSequence(Name(File("b", 0)), false, false));
    slot.AssignFrames();
    ASSERT_EQ(slot.PrepareFrame(0, true, false), 2);
    EXPECT_EQ(slot.GetFrame(0).volume[0], 90);

    WriteSequence("b", 0, 1, 2, 2, 2, 33);
    EXPECT_EQ(slot.PrepareFrame(0, true, false), 2); // nothing changed as far as the slot knows
    EXPECT_EQ(slot.GetFrame(0).volume[0], 90);
    // Tells the slot that its files may have changed. The names are the same as before, so without
    // this call the old voxels would go on being used.
    slot.InvalidateFrames();
    ASSERT_EQ(slot.PrepareFrame(0, true, false), 2);
    EXPECT_EQ(slot.GetFrame(0).volume[0], 33);
}

// The same names opened again after their files changed on disk, appended
// to, or reloaded: every frame read before is of the slot's old data, and
// each path that reads a frame's voxels reads the file again.
TEST_F(DataSlot, FramesReadBeforeTheSlotsDataChangedAreReadAgainByEveryReader)
{
    // One way for the slot's data to change. It is applied after the files were rewritten, and the
    // checks that follow are the same for each way.
    struct Change {
        const char* what;
        std::function<void(DF3Seq_cls&)> apply;
    };
    const std::vector<Change> changes = {
        {"opened again", [this](DF3Seq_cls& slot) {
             slot.Clear();
             ASSERT_TRUE(slot.AddFileSequence(Name(File("a", 0)), false, false));
             slot.AssignFrames();
         }},
        {"appended to", [this](DF3Seq_cls& slot) {
             ASSERT_TRUE(slot.AddFileSequence(Name(File("z", 0)), false, false));
             slot.AssignFrames();
         }},
        {"reloaded", [](DF3Seq_cls& slot) { slot.FreeAllFrames(2, true); }},
    };
    WriteSequence("z", 0, 1, 2, 2, 2, 200);
    // Base value of the files, raised by 40 in each pass: 10 to 50, 50 to 90 and 90 to 130. The
    // values stay within a byte, differ before and after the change, and also keep the output
    // names of the passes apart.
    uint32_t tag = 10;
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        WriteSequence("a", 0, 3, 2, 2, 2, tag);
        DF3Seq_cls slot(0, &controller, &time);
        ASSERT_TRUE(slot.AddFileSequence(Name(File("a", 0)), false, false));
        slot.AssignFrames();
        // Reads the three frames without textures, so that each holds voxels that can go out of
        // date.
        for (int f : {0, 1, 2}) ASSERT_EQ(slot.PrepareFrame(f, true, true), 2);
        // The generation number grows when the slot's data change. A frame's voxels count as
        // current only if they belong to the present generation, whatever its file name says.
        const uint64_t generation = slot.GetDataGeneration();

        tag += 40;
        WriteSequence("a", 0, 3, 2, 2, 2, tag);
        change.apply(slot);
        EXPECT_GT(slot.GetDataGeneration(), generation);
        for (int f : {0, 1, 2}) EXPECT_FALSE(slot.GetFrame(f).HoldsCurrentVoxels()) << f;

        // The slot's preparation, a DF3 export (which reads what it needs)
        // and an image-slice export (which refuses what is not read).
        ASSERT_EQ(slot.PrepareFrame(0, true, true), 2);
        EXPECT_EQ(slot.GetFrame(0).volume[0], tag);
        EXPECT_TRUE(slot.GetFrame(0).HoldsCurrentVoxels());
        const uint8_t noMirror[3] = {0, 0, 0};
        const std::filesystem::path written = dir / ("out" + std::to_string(tag) + ".df3");
        // Frame 1 was not prepared after the change, so the export itself has to notice the old
        // voxels and read the file. Comparing the written body with the source file shows that it
        // did.
        ASSERT_TRUE(slot.GetFrame(1).ExportDF3(Name(written), noMirror));
        EXPECT_EQ(vxtest::ReadDf3(written).body, vxtest::ReadDf3(File("a", 1)).body);
        const std::filesystem::path slices = dir / ("s" + std::to_string(tag));
        std::filesystem::create_directories(slices);
        vxtest::Ui().Reset();
        // Frame 2 is out of date as well, but this export does not read for itself. It must
        // refuse, write no image and say so once, rather than save slices of the old data.
        EXPECT_FALSE(slot.GetFrame(2).ExportImageSlices(FileSequence_cls(Name(slices / "old000.png")), nullptr));
        EXPECT_FALSE(std::filesystem::exists(slices / "old000.png"));
        EXPECT_EQ(vxtest::Ui().Messages().size(), 1u);
        // Once the frame is read again the same export goes through, so the refusal was due to the
        // old voxels alone.
        ASSERT_EQ(slot.PrepareFrame(2, true, true), 2);
        ASSERT_TRUE(slot.GetFrame(2).ExportImageSlices(FileSequence_cls(Name(slices / "z000.png")), nullptr));
        wxImage slice;
        ASSERT_TRUE(slice.LoadFile(Name(slices / "z001.png")));
        // File z001 holds slice 1, whose value is the base plus one, for example 51 in the first
        // pass.
        EXPECT_EQ(slice.GetRed(0, 0), tag + 1) << "slice z = 1 of the file as it is now";
    }
}

TEST_F(DataSlot, FreeingReturnsFramesToEarlierStates)
{
    WriteSequence("v", 0, 2, 3, 3, 3);
    DF3Seq_cls slot(0, &controller, &time);
    ASSERT_TRUE(slot.AddFileSequence(Name(File("v", 0)), false, false));
    slot.AssignFrames();
    ASSERT_EQ(slot.PrepareFrame(0, true, false), 2);
    ASSERT_EQ(slot.PrepareFrame(1, true, false), 2);

    // Level 1 drops the textures and keeps the volume and its copies, and the data do not count as
    // changed, so the frame returns to stage 5 and not to 4.
    slot.FreeFrame(0, 1, false); // textures only
    EXPECT_EQ(Stage(slot.GetFrame(0)), 5);
    // The way back from stage 5 without blocking takes three calls: one makes the textures, one
    // completes the upload and one finds nothing left.
    EXPECT_EQ(slot.PrepareFrame(0, false, false), 1);
    EXPECT_EQ(slot.PrepareFrame(0, false, false), 3);
    EXPECT_EQ(slot.PrepareFrame(0, false, false), 2);

    // Frame 0 is current: with keep-current its blocks stay for the next read.
    slot.FreeAllFrames(255, true);
    // Both frames fall back to stage 0, current or not. Keeping the current one saves its memory,
    // not its state.
    for (int i : {0, 1}) {
        EXPECT_EQ(Stage(slot.GetFrame(i)), 0);
        EXPECT_FALSE(slot.GetFrame(i).HasXY());
        EXPECT_TRUE(slot.GetFrame(i).IsUsable());
    }
    // HasVolume() is already false for both frames, so the pointer itself is looked at: frame 0
    // keeps its block for reuse, frame 1 has given it back.
    EXPECT_TRUE(slot.GetFrame(0).volume);
    EXPECT_FALSE(slot.GetFrame(1).volume);
    ASSERT_EQ(slot.PrepareFrame(0, true, false), 2);
    // Index 26 is the last voxel of the 3 x 3 x 3 volume, in slice z = 2, so the kept block was
    // filled completely.
    EXPECT_EQ(slot.GetFrame(0).volume[26], 2);
}

TEST_F(DataSlot, SceneFramesMapToDataFramesThroughTheRemap)
{
    WriteSequence("v", 0, 5);
    DF3Seq_cls slot(0, &controller, &time);
    ASSERT_TRUE(slot.AddFileSequence(Name(File("v", 0)), false, false));
    slot.AssignFrames();
    // Without a remap the scene frame is the data frame, and the phase between two data frames is
    // zero.
    time.SetCurrentFrame(3);
    EXPECT_EQ(slot.GetFrameIndex(), 3);
    EXPECT_EQ(slot.GetCurrentFileName(), Name(File("v", 3)));
    EXPECT_DOUBLE_EQ(slot.GetFramePhase(), 0.0);
    EXPECT_FALSE(slot.IsTimeRemapOn());

    time.useTimeRemap.flag = true;
    // A remap value with the data frame and the phase expected from it.
    struct Case {
        double value;
        int32_t index;
        double phase;
    };
    // The index is the whole part of the value, held within the data: 2.25 gives frame 2 and phase
    // 0.25. For 9.0 the index stops at 4 and the phase keeps the rest, 9 - 4 = 5, so a phase can
    // exceed 1. Below zero both index and phase are 0.
    for (const Case& c : {Case{2.25, 2, 0.25}, Case{9.0, 4, 5.0}, Case{-1.0, 0, 0.0}}) {
        // Clearing the keys with a value leaves a constant curve, so each scene frame maps to that
        // value.
        time.timeRemap.ClearKeys(&c.value);
        EXPECT_EQ(slot.GetFrameIndex(), c.index) << c.value;
        EXPECT_DOUBLE_EQ(slot.GetFramePhase(), c.phase) << c.value;
    }
    EXPECT_TRUE(slot.IsTimeRemapOn());

    const double one = 1.0;
    time.timeRemap.ClearKeys(&one);
    // With the curve constant at 1, the whole scene shows data frame 1 and no other frame is
    // marked. The list is a result of the time settings and has to be built again after they
    // change.
    slot.BuildPlayList();
    EXPECT_EQ(slot.playList, (std::vector<uint8_t>{0, 1, 0, 0, 0}));
    time.useTimeRemap.flag = false;
    // A step of 2 visits scene frames 0, 2 and 4 of the five.
    time.step.value = 2;
    slot.BuildPlayList();
    EXPECT_EQ(slot.playList, (std::vector<uint8_t>{1, 0, 1, 0, 1}));
}

TEST_F(DataSlot, QuickShowFindsTheNearestUploadedFrame)
{
    WriteSequence("v", 0, 5);
    DF3Seq_cls slot(0, &controller, &time);
    ASSERT_TRUE(slot.AddFileSequence(Name(File("v", 0)), false, false));
    slot.AssignFrames();
    time.SetCurrentFrame(2);
    EXPECT_EQ(slot.FindNearestReadyFrame(), 2); // nothing ready: the current one
    ASSERT_EQ(slot.PrepareFrame(3, true, false), 2);
    // Frame 3 is the only one uploaded and lies one after the current frame 2.
    EXPECT_EQ(slot.FindNearestReadyFrame(), 3);
    ASSERT_EQ(slot.PrepareFrame(1, true, false), 2);
    // Frames 1 and 3 are now equally far from frame 2, and the tie goes to the earlier one.
    EXPECT_EQ(slot.FindNearestReadyFrame(), 1); // backwards first
    time.SetCurrentFrame(0);
    // From frame 0 there is nothing before it, so the search goes forward and stops at 1 before it
    // reaches 3.
    EXPECT_EQ(slot.FindNearestReadyFrame(), 1);
}

TEST_F(DataSlot, ImageFilesInOneFolderMayFormOneVolume)
{
    for (int i = 0; i < 10; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "img%04d.png", i);
        // Each image is filled with its own number, so a voxel value names the image it came from.
        vxtest::WriteSliceImage(dir / name, 3, 2, [i](uint32_t, uint32_t, int) { return static_cast<uint8_t>(i); });
    }
    const wxString first = Name(dir / "img0000.png");
    {
        DF3Seq_cls slot(0, &controller, &time);
        // The channel applies to sequences added afterwards. It appears as Blue in the question
        // and is passed on to the image job of each frame.
        slot.nextChannel = 2;
        // The question comes up inside AddFileSequence(), so the answer has to be queued before
        // that call.
        vxtest::Ui().QueueAnswer(wxID_NO);
        ASSERT_TRUE(slot.AddFileSequence(first, false, false));
        slot.AssignFrames();
        EXPECT_EQ(slot.GetLastFrameIndex(), 9);
        const auto messages = vxtest::Ui().Messages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].caption, wxT("Query"));
        EXPECT_EQ(messages[0].text, first + wxT("\nReading Channnel: Blue\nRead ImgSequence for 1 data snap.\n"
                                                "Yes: the images are the slices of one volume.\n"
                                                "No: each image is a frame of its own."));
        EXPECT_EQ(slot.GetFrame(4).imgJob.channel, 2);
    }
    {
        DF3Seq_cls slot(0, &controller, &time);
        vxtest::Ui().QueueAnswer(wxID_YES);
        ASSERT_TRUE(slot.AddFileSequence(first, false, false));
        slot.AssignFrames();
        // Answered Yes, the ten images become one frame, and the number of images becomes its size
        // along z.
        EXPECT_EQ(slot.GetLastFrameIndex(), 0);
        EXPECT_EQ(slot.GetFrame(0).sourceKind, 1);
        ASSERT_EQ(slot.PrepareFrame(0, true, false), 2);
        EXPECT_EQ(slot.GetFrame(0).GetDim(2), 10u);
        // An image has 3 * 2 = 6 pixels, so index 42 is the first voxel of slice 7, which was
        // filled with 7.
        EXPECT_EQ(slot.GetFrame(0).volume[6 * 7], 7);
    }
    {
        // Asked for the channel (and not whether the images form one volume).
        slottest::FakeDialogs dialogs;
        SetSlotDialogs(&dialogs);
        DF3Seq_cls slot(0, &controller, &time);
        // Removes the question of the blocks above, so that the empty list checked below speaks
        // for this slot alone.
        vxtest::Ui().Reset();
        dialogs.accept = false;
        // The second argument asks for the channel and the third leaves out the question about one
        // volume. A cancelled channel dialog refuses the add and leaves no sequence behind.
        EXPECT_FALSE(slot.AddFileSequence(first, true, true));
        EXPECT_TRUE(slot.GetSequences().empty());
        dialogs.accept = true;
        dialogs.chosen = 1;
        ASSERT_TRUE(slot.AddFileSequence(first, true, true));
        slot.AssignFrames();
        // Once for the cancelled add and once for the accepted one.
        EXPECT_EQ(dialogs.asked, 2);
        EXPECT_TRUE(vxtest::Ui().Messages().empty());
        EXPECT_EQ(slot.GetLastFrameIndex(), 9);
        // The channel chosen in the dialog is stored with the sequence, so later adds with another
        // channel do not alter it.
        EXPECT_EQ(slot.GetSequences()[0].channel, 1u);
    }
}

// Two stacks in one slot, the second added with a first slice number (as a
// project holds it): each reads from its own first slice, and the question
// says where the second one starts before it is taken as one volume.
TEST_F(DataSlot, EachStackReadsFromItsOwnFirstSliceAndTheQuestionNamesIt)
{
    // Both stacks carry the same values 0 to 6, so the first voxel of a volume tells at which
    // slice its reading began.
    for (const char* prefix : {"a", "b"})
        for (int i = 0; i < 7; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "%s%04d.png", prefix, i);
            vxtest::WriteSliceImage(dir / name, 3, 2, [i](uint32_t, uint32_t, int) { return static_cast<uint8_t>(i); });
        }
    DF3Seq_cls slot(0, &controller, &time);
    vxtest::Ui().QueueAnswer(wxID_YES);
    ASSERT_TRUE(slot.AddFileSequence(Name(dir / "a0000.png"), false, false));
    // Set between the two adds, so it applies to b alone; a was stored with first slice 0 and must
    // keep it.
    slot.firstSliceNumber = 3;
    vxtest::Ui().QueueAnswer(wxID_YES);
    ASSERT_TRUE(slot.AddFileSequence(Name(dir / "b0000.png"), false, false));
    slot.AssignFrames();
    const auto asked = vxtest::Ui().Messages();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0].text.Find(wxT("start at slice")), wxNOT_FOUND) << "the first stack starts at the file chosen";
    EXPECT_NE(asked[1].text.Find(wxT("As one volume its slices start at slice 3: ") + Name(dir / "b0003.png") +
                                 wxT("\n")),
              wxNOT_FOUND)
        << asked[1].text;
    ASSERT_EQ(slot.GetLastFrameIndex(), 1);
    const struct {
        int32_t frame;
        uint32_t slices;
        uint8_t firstSlice;
    } stacks[] = {{0, 7, 0}, {1, 4, 3}};
    // Stack b starts at slice 3 of its 7 images, which leaves 7 - 3 = 4 slices, the first of them
    // filled with 3.
    for (const auto& stack : stacks) {
        SCOPED_TRACE(stack.frame);
        ASSERT_EQ(slot.PrepareFrame(stack.frame, true, true), 2);
        EXPECT_EQ(slot.GetFrame(stack.frame).GetDim(2), stack.slices);
        EXPECT_EQ(slot.GetFrame(stack.frame).volume[0], stack.firstSlice);
    }
}

TEST_F(DataSlot, ImagesNotTakenAsOneVolumeAreOneFrameEach)
{
    constexpr int kImages = 6;
    for (int i = 0; i < kImages; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "img%04d.png", i);
        // The value encodes image, column and row: image 4 at x = 2, y = 1 gives 40 + 2 + 3 = 45.
        // A mix-up of images or pixels therefore shows in the voxel.
        vxtest::WriteSliceImage(dir / name, 3, 2, [i](uint32_t x, uint32_t y, int) {
            return static_cast<uint8_t>(10 * i + x + 3 * y);
        });
    }
    // Answered No, and added without the question: the same frames, whatever
    // the reader thread count and the slot's first slice number.
    for (bool asked : {true, false}) {
        for (long long threads : {1LL, 3LL}) {
            vxtest::ReaderThreadPreferences readers(true, threads);
            DF3Seq_cls slot(0, &controller, &time);
            // A first slice number has a meaning only for a stack. With one image per frame it
            // must not skip images or shift the frames.
            slot.firstSliceNumber = 2;
            // An answer is queued only when the question will come up; the third argument of the
            // add below suppresses it in the other passes.
            if (asked) vxtest::Ui().QueueAnswer(wxID_NO);
            ASSERT_TRUE(slot.AddFileSequence(Name(dir / "img0000.png"), false, !asked));
            slot.AssignFrames();
            ASSERT_EQ(slot.GetLastFrameIndex(), kImages - 1);
            for (int i = 0; i < kImages; ++i) {
                ASSERT_EQ(slot.PrepareFrame(i, true, true), 2) << i;
                const DF3Frame_cls& frame = slot.GetFrame(i);
                // Each frame is one slice deep. A larger size would mean that neighbouring images
                // were read into it as further slices.
                ASSERT_EQ(frame.GetDim(2), 1u) << "frame " << i << ", " << threads << " readers";
                EXPECT_EQ(frame.volume[0], 10 * i) << "frame " << i;
                // Index 5 is the last pixel of the 3 x 2 image, x = 2 and y = 1, hence 2 + 3 on
                // top of the image's tens.
                EXPECT_EQ(frame.volume[5], 10 * i + 2 + 3) << "frame " << i;
            }
        }
    }
    // Only the question may have been shown in the four passes; a read error would carry another
    // caption and fail here.
    const auto shown = vxtest::Ui().Messages();
    EXPECT_TRUE(std::all_of(shown.begin(), shown.end(),
                            [](const vxtest::ShownMessage& message) { return message.caption == wxT("Query"); }));
}

TEST_F(DataSlot, MissingFileIsReportedWithoutAWindow)
{
    WriteSequence("gone", 0, 2);
    DF3Seq_cls slot(0, &controller, &time);
    ASSERT_TRUE(slot.AddFileSequence(Name(File("gone", 0)), false, false));
    slot.AssignFrames();
    // Makes sure of the condition under test: the messages below have no top-level window to
    // attach to.
    ASSERT_EQ(GetTopLevelWindow(), nullptr);
    std::filesystem::remove(File("gone", 1));
    // The length is passed along because the first byte is zero, and a string built from the
    // literal alone would end there.
    vxtest::WriteFileBytes(File("gone", 0), std::string("\x00\x02", 2)); // too short for a header

    // The voxel-scale query asks quietly.
    time.SetCurrentFrame(1);
    // The scale has to look into the header of the missing file, fails and falls back to the
    // neutral scale. It must neither show a message nor use up the one report that preparation
    // gives below.
    EXPECT_EQ(slot.GetPovStrVoxelScale(true), wxT("<1,1,1>"));
    EXPECT_TRUE(vxtest::Ui().Messages().empty());

    for (int f : {0, 1}) {
        vxtest::Ui().Reset();
        // Both kinds of failure, a short file and a missing one, take the same way: answer 1, an
        // unusable frame and one message with the header caption that begins with the file name.
        EXPECT_EQ(slot.PrepareFrame(f, false, false), 1);
        EXPECT_FALSE(slot.GetFrame(f).IsUsable());
        const auto shown = vxtest::Ui().Messages();
        ASSERT_EQ(shown.size(), 1u) << f;
        EXPECT_EQ(shown[0].caption, wxT("read error Header DF3"));
        EXPECT_TRUE(shown[0].text.StartsWith(Name(File("gone", f)))) << shown[0].text;
        // Not usable: the frame is left alone, and not reported again.
        EXPECT_EQ(slot.PrepareFrame(f, true, false), 2);
        EXPECT_EQ(vxtest::Ui().Messages().size(), 1u);
    }
    // The loop resets the messages at the start of each pass, so the first entry is the one for
    // the missing file.
    EXPECT_EQ(vxtest::Ui().Messages()[0].text, Name(File("gone", 1)) + wxT("can not open; the file does not exist"));
}

TEST_F(DataSlot, FilesBeyondTheLastFrameAreDroppedWithAMessage)
{
    // Three files more than there are frames, each a single voxel to keep the many files small.
    WriteSequence("m", 0, DF3Seq_cls::kMaxFrames + 3, 1, 1, 1);
    DF3Seq_cls slot(0, &controller, &time);
    ASSERT_TRUE(slot.AddFileSequence(Name(File("m", 0)), false, false));
    slot.AssignFrames();
    // The excess is cut off at the last possible frame, and the scene length is cut with it.
    EXPECT_EQ(slot.GetLastFrameIndex(), DF3Seq_cls::kMaxFrames - 1);
    EXPECT_EQ(time.GetSceneLength(), DF3Seq_cls::kMaxFrames - 1);
    EXPECT_EQ(slot.GetFrame(DF3Seq_cls::kMaxFrames - 1).GetFileName(), Name(File("m", DF3Seq_cls::kMaxFrames - 1)));
    ASSERT_EQ(vxtest::Ui().Messages().size(), 1u);
    // The number in the message is written out here while the checks around it follow kMaxFrames,
    // so this line needs a look when that limit changes.
    EXPECT_NE(vxtest::Ui().Messages()[0].text.Find(wxT("2403")), wxNOT_FOUND);
    // The same limiting of the index as with short sequences, here at the end of the frame array,
    // where a step too far would leave it.
    EXPECT_EQ(slot.PrepareFrame(5000, true, false), 2);
    EXPECT_TRUE(slot.GetFrame(DF3Seq_cls::kMaxFrames - 1).HasVolume());
}

TEST_F(DataSlot, VoxelScaleStretchesByVoxelDistances)
{
    // The sizes give the expected scales: an axis of n voxels spans n - 1 distances and is
    // stretched by n / (n - 1), so 40 gives 40/39 = 1.02564 and 10 gives 10/9 = 1.11111.
    vxtest::WriteDf3(dir / "s0000.df3", 40, 40, 10, 8, [](uint32_t, uint32_t, uint32_t) { return 0; });
    vxtest::WriteDf3(dir / "t0000.df3", 40, 1, 10, 8, [](uint32_t, uint32_t, uint32_t) { return 0; });
    DF3Seq_cls slot(0, &controller, &time);
    EXPECT_EQ(slot.GetPovStrVoxelScale(true), wxT("<1,1,1>")); // no file
    ASSERT_TRUE(slot.AddFileSequence(Name(dir / "s0000.df3"), false, false));
    slot.AssignFrames();
    EXPECT_EQ(slot.GetPovStrVoxelScale(false), wxT("<1,1,1>"));
    EXPECT_EQ(slot.GetPovStrVoxelScale(true), wxT("<1.02564,1.02564,1.11111>")); // from the header alone
    // The scale came from a look at the header, which does not count as reading the frame, so the
    // slot still has no size.
    EXPECT_EQ(slot.GetDim(0), 0u);
    {
        // Halves each axis while this object lives: 40 becomes 20 and 10 becomes 5, so the scales
        // are 20/19 = 1.05263 and 5/4 = 1.25. The frame is read inside this scope and therefore
        // takes the reduced size.
        vxtest::SourceReduction half(2, 2, 2);
        EXPECT_EQ(slot.GetPovStrVoxelScale(true), wxT("<1.05263,1.05263,1.25>"));
        ASSERT_EQ(slot.PrepareFrame(0, true, true), 2);
    }
    EXPECT_EQ(slot.GetDim(0), 20u); // the read frame keeps its own reduction
    // The reduction is over, yet the answer is not the 40/39 of the header: once a frame is read,
    // its own size decides.
    EXPECT_EQ(slot.GetPovStrVoxelScale(true), wxT("<1.05263,1.05263,1.25>"));

    // An axis of one voxel is not stretched, from the header or from the read frame.
    DF3Seq_cls flat(1, &controller, &time);
    // For the y axis with one voxel n / (n - 1) would divide by zero, so the factor is 1.
    ASSERT_TRUE(flat.AddFileSequence(Name(dir / "t0000.df3"), false, false));
    flat.AssignFrames();
    EXPECT_EQ(flat.GetPovStrVoxelScale(true), wxT("<1.02564,1,1.11111>"));
    ASSERT_EQ(flat.PrepareFrame(0, true, true), 2);
    EXPECT_EQ(flat.GetPovStrVoxelScale(true), wxT("<1.02564,1,1.11111>"));
}

// Other data opened at frame 5 after frames 0, 5 and 7 of a longer series
// of another size were read: the slot's sizes and voxel scale are the new
// file's, never the old frame 0's, and the frames past the new data hold
// nothing of the old.
TEST_F(DataSlot, SizesAreThoseOfTheDataOpenNow)
{
    // The two series differ in each of the three sizes and in length, 8 files against 6, so a size
    // taken from the wrong one shows on any axis, and frames 6 and 7 have no file in the new data.
    WriteSequence("a", 0, 8, 4, 5, 3);
    WriteSequence("b", 0, 6, 23, 31, 17);
    DF3Seq_cls slot(0, &controller, &time);
    ASSERT_TRUE(slot.AddFileSequence(Name(File("a", 0)), false, false));
    slot.AssignFrames();
    for (int32_t f : {0, 5, 7}) ASSERT_EQ(slot.PrepareFrame(f, true, true), 2);
    time.SetCurrentFrame(5);
    ASSERT_EQ(slot.GetDim(0), 4u);

    slot.Clear();
    ASSERT_TRUE(slot.AddFileSequence(Name(File("b", 0)), false, false));
    slot.AssignFrames();
    // The current frame survives the change of data, being the last of the six new ones. Sizes are
    // therefore asked for at a frame that held an old volume.
    ASSERT_EQ(time.GetCurrentFrame(), 5);
    ASSERT_TRUE(slot.GetFrame(0).HasVolume()) << "frame 0 still holds the old voxels until it is read again";
    for (int axis = 0; axis < 3; ++axis) {
        // An old block in memory must not answer for the new data, so the sizes are zero until a
        // frame of this data is read.
        EXPECT_EQ(slot.GetDim(axis), 0u) << "no frame of the new data is read yet";
        EXPECT_EQ(slot.GetFrame(0).GetDataDim(axis), 0u);
    }
    // From the header of frame 5's new file, though frame 5 held an old volume.
    EXPECT_EQ(slot.GetPovStrVoxelScale(true), wxT("<1.04545,1.03333,1.0625>"));
    // Frame 7 gets no new name and would not be prepared again, so its old volume has to be
    // dropped at the assignment, while frame 0 may keep its block until it is read anew.
    EXPECT_FALSE(slot.GetFrame(7).HasVolume()) << "past the new data nothing of the old is kept";
    EXPECT_TRUE(slot.GetFrame(7).GetFileName().empty());

    ASSERT_EQ(slot.PrepareFrame(5, true, true), 2);
    const uint32_t sizes[3] = {23, 31, 17};
    for (int axis = 0; axis < 3; ++axis) EXPECT_EQ(slot.GetDim(axis), sizes[axis]) << axis;
    EXPECT_EQ(slot.GetFrame(5).GetDim(0), 23u) << "the voxels read are the new file's";
    // The scale is the same as from the header alone: 23/22, 31/30 and 17/16.
    EXPECT_EQ(slot.GetPovStrVoxelScale(true), wxT("<1.04545,1.03333,1.0625>"));
}

// Under time remap the shown frame blends the next data frame at the phase
// the curve gives, whether or not that frame was held before: its filtered
// voxels never depend on what was shown earlier.
TEST_F(DataSlot, TheBlendOfAFrameFollowsTheRemapCurveAlone)
{
    // Blends as the filter list does, and says what it was handed.
    class BlendingList : public SlotFilterList_cls {
    public:
        // Mixes input and next by the weight, or copies the input when there is nothing to blend
        // with. It records weight 0 in that case, so a next frame that was not handed over becomes
        // visible even where the voxels might hide it.
        void ApplyFilters(uint8_t* output, const uint8_t* input, uint32_t sizeX, uint32_t sizeY, uint32_t sizeZ,
                          bool blend, double weight, const uint8_t* next) override
        {
            const uint64_t count = uint64_t{sizeX} * sizeY * sizeZ;
            for (uint64_t k = 0; k < count; ++k)
                output[k] = blend && next ? static_cast<uint8_t>(input[k] * (1.0 - weight) + next[k] * weight)
                                          : input[k];
            weights.push_back(blend && next ? weight : 0.0);
        }
        std::vector<double> weights;
    };
    // Written file by file because each needs its own base value: 0, 40, 80 and 120 for data
    // frames 0 to 3.
    for (int f = 0; f < 4; ++f) WriteSequence("r", f, 1, 2, 2, 2, 40 * static_cast<uint32_t>(f));
    DF3Seq_cls slot(0, &controller, &time);
    // The slot takes ownership with the reset below. The plain pointer is kept to read the
    // recorded weights and stays valid as long as the slot keeps this list.
    auto* list = new BlendingList;
    slot.filterList.reset(list);
    ASSERT_TRUE(slot.AddFileSequence(Name(File("r", 0)), false, false));
    slot.AssignFrames();
    // Scene frames 0..6 over data frames 0..3: the remap curve 0 -> 0, 6 -> 3.
    time.SetSceneLength(6);
    time.SetUseTimeRemap(true);
    // The end key of the curve: time 1.0 is the end of the scene and the value 3.0 the last data
    // frame.
    KeyFrame_cls last(1);
    last.time = 1.0;
    last.values[0] = 3.0;
    last.type = KeyFrameType::HERMITE_AUTO;
    time.GetTimeRemap().ReplaceKey(last, KeyFrame_cls(), 0.0);

    // A scene frame to show, and whether the data frame after the shown one is read beforehand.
    struct Case {
        const char* what;
        int32_t sceneFrame;
        bool nextHeldBefore;
    };
    // If the curve runs straight, scene frame 1 lies at 0.5, between data frames 0 and 1, and its
    // first voxel is 0 * 0.5 + 40 * 0.5 = 20. Scene frame 5 lies at 2.5 and gives 80 * 0.5 + 120 *
    // 0.5 = 100. Scene frame 2 falls on data frame 1 and has nothing to blend.
    const Case cases[] = {{"halfway, the next frame not read", 1, false},
                          {"halfway, the next frame held", 1, true},
                          {"on a data frame", 2, true},
                          {"halfway to the last frame, not read", 5, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Drops what the previous case read; otherwise a case that claims the next frame is not
        // read could find it in memory.
        slot.FreeAllFrames(255, false);
        time.SetCurrentFrame(c.sceneFrame);
        const int32_t shown = slot.GetFrameIndex(-1);
        // The phase is taken from the curve itself, so the expectation holds whatever values the
        // key's interpolation gives between the ends.
        const double phase = time.GetDataFrame(-1) - shown;
        if (c.nextHeldBefore) ASSERT_EQ(slot.PrepareFrame(shown + 1, true, true), 2);
        ASSERT_EQ(slot.PrepareFrame(shown, true, true), 2);
        list->weights.clear();
        DF3Frame_cls& frame = slot.GetFrame(shown);
        // In the cases without the next frame only the shown one was prepared, so filtering has to
        // fetch the other by itself to reach the full weight.
        ASSERT_TRUE(frame.ApplyFilters());
        ASSERT_EQ(list->weights.size(), 1u);
        EXPECT_DOUBLE_EQ(list->weights[0], phase);
        // Voxel value = 40 * frame + z.
        const double expected = 40.0 * shown + 40.0 * phase;
        // The cast cuts off the fraction just as the filter list does, so both sides round alike.
        EXPECT_EQ(frame.filtered.get()[0], static_cast<uint8_t>(expected)) << "voxel (0, 0, 0)";
        EXPECT_FALSE(frame.ApplyFilters()) << "the block stands while nothing changes";
    }
}

TEST_F(DataSlot, ReadingAProjectBlockNeverMovesKeys)
{
    WriteSequence("a", 0, 5);
    WriteSequence("b", 0, 3);
    WriteSequence("c", 0, 2);
    // A key in the middle of the scene would move with each rescaling, and append type 1 is the
    // setting that rescales when data are added.
    Parameter_cls& camera = KeyedParameter(wxT("CameraKeys"), 0.5);
    controller.appendType = 1;

    // A block is a line with the number of sequences, then two lines for each: three numbers and
    // the name of its file.
    const std::string block = "DF3SequenceNumber=3\n0 0 0\n" + File("a", 0).string() + "\n0 0 0\n" +
                              File("b", 0).string() + "\n0 0 0\n" + File("c", 0).string() + "\n";
    DF3Seq_cls slot(0, &controller, &time);
    ASSERT_TRUE(slot.AddFileSequence(Name(File("c", 0)), false, false)); // a slot that held data before
    // Reads the block repeatedly into a slot that already has data. A rescaling by mistake would
    // add up from one read to the next.
    for (int read = 0; read < 3; ++read) {
        std::istringstream stream(block);
        std::string first;
        // The caller takes the first line off the stream and passes it decoded; ReadConfig()
        // fetches the remaining lines of the block itself.
        std::getline(stream, first);
        slot.ReadConfig(stream, DecodeLenient(first));
        // 5 + 3 + 2 files make ten frames. The earlier sequence was replaced, not added to, and no
        // separate AssignFrames() is needed after a read.
        ASSERT_EQ(slot.GetLastFrameIndex(), 9);
        ASSERT_EQ(camera.GetKeyCount(), 2);
        EXPECT_DOUBLE_EQ(camera.GetKeyTime(1), 0.5) << "read " << read;
    }
    // Adding data by hand still keeps the keys on their frames.
    ASSERT_TRUE(slot.AddFileSequence(Name(File("c", 0)), false, false));
    // The two files of c take the last frame from 9 to 11. The key on frame 4.5 stays there, so
    // its time becomes 0.5 * 9 / 11.
    EXPECT_DOUBLE_EQ(camera.GetKeyTime(1), 0.5 * 9.0 / 11.0);
}

TEST_F(DataSlot, ProjectBlockReadsBackTheSameFrames)
{
    WriteSequence("a", 0, 5);
    WriteSequence("b", 0, 3);
    DF3Seq_cls slot(0, &controller, &time);
    // Starts the sequence at file 2 though file 0 is named, so a contributes files 2 to 4. Back at
    // zero, the number in the name counts again and b starts at file 1; together that makes five
    // frames.
    slot.startNumberOverride = 2;
    ASSERT_TRUE(slot.AddFileSequence(Name(File("a", 0)), false, false));
    slot.startNumberOverride = 0;
    slot.nextChannel = 2;
    slot.firstSliceNumber = 4;
    ASSERT_TRUE(slot.AddFileSequence(Name(File("b", 1)), false, false));
    slot.AssignFrames();
    ASSERT_EQ(slot.GetLastFrameIndex(), 4);

    // Each sequence keeps the first slice number it was added with.
    const std::string text = EncodeUtf8(slot.ToConfigText());
    // The three numbers are the start number, the channel and the first slice. The name is written
    // as it was given, so a0000 goes with start number 2, and the start of b is written as the 1
    // from its own name.
    EXPECT_EQ(text, "DF3SequenceNumber=2\n2 0 0\n" + File("a", 0).string() + "\n1 2 4\n" + File("b", 1).string() +
                        "\n");

    DF3Seq_cls read(1, &controller, &time);
    ASSERT_TRUE(read.AddFileSequence(Name(File("b", 0)), false, false)); // replaced by the block
    read.AssignFrames();
    // The extra line stands for the setting that follows in a project. It must still be in the
    // stream after the read, which shows that the block's reader stops at its own end.
    std::istringstream stream(text + "NextSetting=1\n");
    std::string first;
    std::getline(stream, first);
    read.ReadConfig(stream, DecodeLenient(first));
    ASSERT_EQ(read.GetLastFrameIndex(), 4);
    // Runs two frames past the last one, so that leftovers of the replaced data would show as
    // names where there should be none.
    for (int i = 0; i <= 6; ++i) {
        EXPECT_EQ(read.GetFrame(i).GetFileName(), slot.GetFrame(i).GetFileName()) << i;
        EXPECT_EQ(read.GetFrame(i).imgJob.channel, slot.GetFrame(i).imgJob.channel) << i;
    }
    EXPECT_EQ(read.GetFrame(0).GetFileName(), Name(File("a", 2)));
    // The channel for the next add returns to 0 after a read, while the first slice number stays
    // at that of the last sequence.
    EXPECT_EQ(read.nextChannel, 0u);
    EXPECT_EQ(read.firstSliceNumber, 4u);
    EXPECT_EQ(EncodeUtf8(read.ToConfigText()), text);
    std::string rest;
    std::getline(stream, rest);
    EXPECT_EQ(rest, "NextSetting=1");

    // Another line, or a truncated block, never reads past the text.
    read.ReadConfig(stream, wxT("XDF3SequenceNumber=1"));
    // The key has to match from the start of the line. A line that only contains it is ignored,
    // and the slot keeps its data.
    EXPECT_EQ(read.GetLastFrameIndex(), 4);
    // The block promises three sequences but ends within the numbers of the second. The complete
    // first one is kept: starting at file 3 it gives files 3 and 4, so the last index is 1.
    std::istringstream truncated("DF3SequenceNumber=3\n3 0 0\n" + File("a", 0).string() + "\n0 0");
    std::getline(truncated, first);
    read.ReadConfig(truncated, DecodeLenient(first));
    EXPECT_EQ(read.GetLastFrameIndex(), 1);
    EXPECT_EQ(read.GetSequences().size(), 1u);
}

// Stands in for the drawing code: it keeps the arguments of the last calls for the test to
// compare, and its layer colours and alphas are made from the layer and map numbers, so that a
// result shows which ones were asked for.
class RecordingDrawer : public VolumeDrawer_cls {
public:
    int32_t GetTextureType() override { return textureType; }
    void SetVolumeDrawExtent(const float extent[3]) override { lastExtent = extent[0]; }
    void DrawVolumeAxis(DF3Frame_cls& frame, const VolumeDrawArgs& args, const std::vector<double>& alphas) override
    {
        drawn = &frame;
        drawnAlphas = alphas;
        drawnAxis = args.axis;
    }
    int32_t GetLayerCount(int32_t map) override { return 5; }
    void GetLayerColor(float colour[3], int32_t layer, int32_t map) override
    {
        colour[0] = static_cast<float>(layer);
        colour[1] = static_cast<float>(map);
        colour[2] = 0.5f;
    }
    float GetLayerAlpha(int32_t layer, int32_t map) override { return map == 0 ? 1.0f : 0.25f; }

    int32_t textureType = 0;
    float lastExtent = 0.0f;
    // Refers to a frame inside the slot and does not own it.
    DF3Frame_cls* drawn = nullptr;
    std::vector<double> drawnAlphas;
    // No axis has this value, so it means that nothing was drawn yet.
    int32_t drawnAxis = -1;
};

// Filter list with a fixed colour mode. Its single colour differs per component, 0.1, 0.2 and 0.3,
// so swapped components show.
class ColourFilters : public SlotFilterList_cls {
public:
    explicit ColourFilters(int32_t colourMode) : mode(colourMode) {}
    int32_t GetVolumeColorMode() override { return mode; }
    float GetVolumeMonoColor(int c) override { return 0.1f * static_cast<float>(c + 1); }
    int32_t mode;
};

TEST_F(DataSlot, DrawingWeighsEachVolumeByAlphaAndLayer)
{
    WriteSequence("v", 0, 3);
    RecordingDrawer drawer;
    SetVolumeDrawer(&drawer);
    DF3Seq_cls slot(0, &controller, &time);
    ASSERT_TRUE(slot.AddFileSequence(Name(File("v", 0)), false, false));
    slot.AssignFrames();
    time.SetCurrentFrame(1);
    controller.baseAlpha = 0.5;
    slot.layerWeight = 0.5f;
    VolumeDrawArgs args;
    args.extent[0] = 3.0f;
    args.axis = 1;

    // The extent is handed to the drawer even when there is no frame to draw, and the result then
    // tells the caller that nothing was drawn.
    EXPECT_FALSE(slot.DrawVolume(args)); // not read yet
    EXPECT_EQ(drawer.lastExtent, 3.0f);
    ASSERT_EQ(slot.PrepareFrame(1, true, false), 2);
    ASSERT_TRUE(slot.DrawVolume(args));
    EXPECT_EQ(drawer.drawn, &slot.GetFrame(1));
    EXPECT_EQ(drawer.drawnAxis, 1);
    // Base alpha times layer weight, 0.5 * 0.5 = 0.25. Without draw weights there is a single
    // entry.
    EXPECT_EQ(drawer.drawnAlphas, std::vector<double>{0.25});

    // One weight per slot, each multiplied by the 0.25 from before. The third would give 0.0625,
    // but that slot has no name, and an unnamed slot counts as 0 while keeping its place in the
    // list.
    controller.drawWeights = {1.0, 0.5, 0.25, 1.0};
    controller.slotNames = {wxT("a"), wxT("b"), wxT(""), wxT("d")};
    ASSERT_TRUE(slot.DrawVolume(args));
    EXPECT_EQ(drawer.drawnAlphas, (std::vector<double>{0.25, 0.125, 0.0, 0.25}));

    controller.drawWeights.clear();
    // Frame 2 was not read, and in the normal mode that would draw nothing. Quick show takes frame
    // 1 instead, the nearest one that is uploaded.
    controller.quickShow = true;
    time.SetCurrentFrame(2);
    ASSERT_TRUE(slot.DrawVolume(args)); // the nearest uploaded frame
    EXPECT_EQ(drawer.drawn, &slot.GetFrame(1));
}

TEST_F(DataSlot, ColourLayersFollowTheVolumeEntry)
{
    struct Case {
        int32_t textureType, mode, count;
        float colour[3];
        float weight;
    };
    // All cases ask for layer 2. Mode -1 gives white at full weight, mode 0 the list's single
    // colour, and mode 3 the drawer's colour for layer 2 of map 3, hence 2, 3 and 0.5. Texture
    // type 0 then has the drawer's five layers and its alpha 0.25, while type 2 has a single layer
    // and a weight of 0.5.
    const Case cases[] = {
        {0, -1, 0, {1.0f, 1.0f, 1.0f}, 1.0f},  {0, 0, 1, {0.1f, 0.2f, 0.3f}, 1.0f},
        {0, 3, 5, {2.0f, 3.0f, 0.5f}, 0.25f}, {2, 3, 1, {2.0f, 3.0f, 0.5f}, 0.5f},
        {2, -1, 1, {1.0f, 1.0f, 1.0f}, 1.0f},
    };
    RecordingDrawer drawer;
    SetVolumeDrawer(&drawer);
    for (const Case& c : cases) {
        drawer.textureType = c.textureType;
        // Set before the slot is made, so that the slot's list comes from it. The mode is captured
        // by value, because the factory may outlive this pass of the loop.
        SetSlotFilterListFactory([mode = c.mode](DF3Seq_cls&) { return std::make_unique<ColourFilters>(mode); });
        DF3Seq_cls slot(0, &controller, &time);
        EXPECT_EQ(slot.GetColorLayerCount(), c.count) << c.textureType << " " << c.mode;
        slot.SetColorLayer(2);
        for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(slot.layerColour[k], c.colour[k]) << c.mode;
        EXPECT_FLOAT_EQ(slot.layerWeight, c.weight) << c.textureType << " " << c.mode;
    }
}

} // namespace

namespace {

// A block whose data are not all there: the slot opens what it can and
// writes back the block as it read it, the data added since after it,
// until it is cleared for other data.
TEST_F(DataSlot, ProjectBlockWithDataThatAreNotThereIsWrittenBackAsRead)
{
    WriteSequence("a", 0, 3);
    WriteSequence("c", 0, 2);
    // The folder is never created, so the second sequence can not be opened. Its numbers 7, 1 and
    // 3 are all different from zero, so losing any of them would show in the text written back.
    const std::string missing = (File("a", 0).parent_path() / "moved" / "b000.df3").string();
    const std::string block = "DF3SequenceNumber=2\n0 0 0\n" + File("a", 0).string() + "\n7 1 3\n" + missing + "\n";
    DF3Seq_cls slot(0, &controller, &time);
    std::istringstream stream(block);
    std::string first;
    std::getline(stream, first);
    slot.ReadConfig(stream, DecodeLenient(first));
    EXPECT_EQ(slot.GetSequences().size(), 1u) << "what is there is opened";
    EXPECT_EQ(slot.GetLastFrameIndex(), 2);
    // The sequence that could not be opened is kept apart by name, so a caller can say what is
    // missing while the frames come from the first one alone.
    ASSERT_EQ(slot.GetUnreadNames().size(), 1u);
    EXPECT_EQ(slot.GetUnreadNames()[0], wxString::FromUTF8(missing));
    // Saving must not lose the entry just because its files are away at the moment: the text
    // equals the block, including the count of 2.
    EXPECT_EQ(EncodeUtf8(slot.ToConfigText()), block);

    // As a file picked in the dialog is added: from its own number and slice.
    slot.startNumberOverride = 0;
    // Reading a block leaves its numbers in these fields, and they would otherwise apply to the
    // file added next.
    slot.firstSliceNumber = 0;
    ASSERT_TRUE(slot.AddFileSequence(Name(File("c", 0)), false, false));
    EXPECT_EQ(EncodeUtf8(slot.ToConfigText()),
              "DF3SequenceNumber=3\n0 0 0\n" + File("a", 0).string() + "\n7 1 3\n" + missing + "\n0 0 0\n" +
                  File("c", 0).string() + "\n")
        << "appended data follow the block";

    // Clearing drops the remembered block together with the data; from here on the text describes
    // only what is added afterwards.
    slot.Clear();
    ASSERT_TRUE(slot.AddFileSequence(Name(File("c", 0)), false, false));
    EXPECT_TRUE(slot.GetUnreadNames().empty());
    EXPECT_EQ(EncodeUtf8(slot.ToConfigText()), "DF3SequenceNumber=1\n0 0 0\n" + File("c", 0).string() + "\n")
        << "other data opened in the slot are its data";
}

} // namespace
