// The resumable texture steps, their trackers, progress and memory, and the
// life of the OpenGL names.
#include <algorithm>
#include <memory>

#include "FrameTextureFixture.h"
#include "support/FrameTestKit.h"
#include "support/RecordingPresenter.h"

namespace textest {
namespace {

// Drives a frame's generation, upload and deletion steps, directly and through PrepareFrame, and
// checks the trackers, progress, memory count and OpenGL names they leave. GenTexturesStep makes
// the names, UploadTexturesStep fills them, and DeleteTexturesStep removes them or, when asked to
// keep, leaves them for the next generation to take over. A step that answers false has work left
// and has to be called again. Tests save the names before a deletion and ask OpenGL about them
// afterwards, because the frame may have forgotten them by then.
std::vector<GLuint> AllNames(const DF3Frame_cls& frame)
{
    std::vector<GLuint> names;
    for (const auto& axisNames : frame.sliceTextures)
        for (GLuint name : axisNames)
            if (name != 0) names.push_back(name);
    if (frame.texture3D != 0) names.push_back(frame.texture3D);
    return names;
}

// glIsTexture answers true for a name that has been bound as a texture and not deleted since, so a
// name that was merely generated counts as not live here. An empty list answers false.
bool AnyLive(const std::vector<GLuint>& names)
{
    return std::any_of(names.begin(), names.end(), [](GLuint name) { return glIsTexture(name) == GL_TRUE; });
}

// The clock moves 5 ms per reading. A step reads it once per tracker start
// (three readings) and once after each slice, so the first tracker's 25 ms
// are up after its third slice: every non-blocking step does three slices
// of axis 0 while it lasts.
TEST_F(FrameTextures, StepsStopAfterTwentyFiveMillisecondsAndResume)
{
    settings->use3DTexture = 0;
    DF3Frame_cls& frame = Load(0, 8, 8, 8);
    vxtest::SteppingClock clock(5.0);

    EXPECT_FALSE(frame.GenTexturesStep(false, false));
    EXPECT_TRUE(frame.IsGeneratingTextures());
    EXPECT_EQ(frame.texGen[0].step, 3u);
    EXPECT_EQ(frame.texGen[1].step, 0u);
    const std::vector<GLuint> firstNames(frame.sliceTextures[0].begin(), frame.sliceTextures[0].begin() + 3);
    EXPECT_EQ(std::count(firstNames.begin(), firstNames.end(), 0u), 0);
    EXPECT_EQ(frame.sliceTextures[0][3], 0u);

    EXPECT_FALSE(frame.GenTexturesStep(false, false));
    EXPECT_EQ(frame.texGen[0].step, 6u);
    EXPECT_TRUE(std::equal(firstNames.begin(), firstNames.end(), frame.sliceTextures[0].begin()))
        << "resumed, not started again";

    // Two steps are already done. At three slices a step the 24 slices take 8 steps, so the limit
    // of 20 is there to end the loop if the steps stop making headway.
    int calls = 2;
    while (!frame.GenTexturesStep(false, false)) ASSERT_LT(++calls, 20);
    EXPECT_TRUE(frame.HasTextures());
    EXPECT_EQ(frame.textureAge, 1u);
    std::vector<GLuint> names = AllNames(frame);
    // std::unique finds equal neighbours only, so the names are sorted first. A repeated name
    // would mean two slices sharing one image.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names.size(), 24u);
    EXPECT_EQ(std::unique(names.begin(), names.end()), names.end()) << "one name per slice";

    EXPECT_FALSE(frame.UploadTexturesStep(false));
    EXPECT_EQ(frame.texBind[0].step, 3u);
    calls = 1;
    while (!frame.UploadTexturesStep(false)) ASSERT_LT(++calls, 20);
    EXPECT_TRUE(frame.IsUploadDone());
    for (int axis = 0; axis < 3; ++axis)
        for (uint32_t slice = 0; slice < 8; ++slice) {
            // The block holds the voxels in this axis's order, slice after slice. A slice is 8 x 8
            // bytes, so slice 2 starts at byte 128.
            const uint8_t* expected = frame.GetSliceBlock(axis) + 64 * slice;
            ASSERT_EQ(ReadTexture(GL_TEXTURE_2D, frame.sliceTextures[axis][slice], GL_ALPHA, 1),
                      std::vector<uint8_t>(expected, expected + 64));
        }

    EXPECT_FALSE(frame.DeleteTexturesStep(false, false));
    EXPECT_TRUE(frame.IsDeletingTextures());
    calls = 1;
    while (!frame.DeleteTexturesStep(false, false)) ASSERT_LT(++calls, 20);
    EXPECT_FALSE(frame.HasTextures());
    EXPECT_FALSE(AnyLive(names));
}

// One reading moves this clock by 30 ms, more than the 25 ms a non-blocking step allows itself, so
// a step that heeded the time would stop early. With true as the first argument a single call must
// finish, for slice stacks (0) and for the 3D texture (1).
TEST_F(FrameTextures, BlockingStepsRunToTheEndWhateverTheClock)
{
    for (uint8_t use3D : {0, 1}) {
        SCOPED_TRACE(int{use3D});
        settings->use3DTexture = use3D;
        DF3Frame_cls& frame = Load(0, 8, 8, 8);
        vxtest::SteppingClock clock(30.0);
        EXPECT_TRUE(frame.GenTexturesStep(true, false));
        EXPECT_TRUE(frame.UploadTexturesStep(true));
        EXPECT_EQ(DF3Frame_cls::GetTextureProgress(frame), 100);
        EXPECT_EQ(frame.texture3D != 0, use3D == 1);
        EXPECT_TRUE(frame.DeleteTexturesStep(true, false));
        EXPECT_TRUE(AllNames(frame).empty());
    }
}

TEST_F(FrameTextures, PreparationStreamsAFrameInStepsToItsTextures)
{
    settings->textureType.value = 1;
    DF3Frame_cls& frame = Load(0, 24, 16, 8);
    // Load has prepared the frame in blocking mode. Freeing it again leaves the preparation to the
    // non-blocking calls in the loop.
    ctrl->GetSlot(0).FreeFrame(0, 3, false);
    vxtest::SteppingClock clock(5.0);
    int calls = 0;
    int lastProgress = 0;
    // The loop ends when the answer has the bit of value 2, and the check for 100 after it
    // confirms that the textures are complete by then. Progress may stand still between two calls
    // but must not fall back.
    while ((ctrl->GetSlot(0).PrepareFrame(0, false, false) & 2) == 0) {
        ASSERT_LT(++calls, 200);
        const int progress = DF3Frame_cls::GetTextureProgress(frame);
        EXPECT_GE(progress, lastProgress);
        lastProgress = progress;
    }
    EXPECT_GT(calls, 3) << "several idle steps, not one";
    EXPECT_EQ(DF3Frame_cls::GetTextureProgress(frame), 100);
    const std::vector<uint8_t> texels = Read3D(frame, GL_LUMINANCE_ALPHA, 2);
    ASSERT_EQ(texels.size(), 2 * frame.GetVoxelCount());
    // A texel is a luminance byte followed by an alpha byte, and the alpha is the voxel itself. 24
    // x 16 x 8 = 3072 voxels give 6144 bytes, the 6 KB expected below.
    for (uint64_t i = 0; i < frame.GetVoxelCount(); ++i) ASSERT_EQ(texels[2 * i + 1], frame.volume[i]);
    EXPECT_EQ(frame.GetTextureMemoryKB(), 2 * frame.GetVoxelCount() / 1024);
}

TEST_F(FrameTextures, ProgressWeighsNamesUploadAndDeletion)
{
    DF3Frame_cls frame;
    auto setJobs = [](FrameJob_cls* jobs, uint32_t step, uint32_t total) {
        for (int axis = 0; axis < 3; ++axis) {
            jobs[axis].Start(total);
            jobs[axis].step = step;
        }
    };
    setJobs(frame.texGen, 2, 4);
    // Half of the generation gives 9 points per tracker, so the finished generation is worth 54
    // and the upload the other 46. Half way through the upload each tracker adds 7 whole points,
    // hence 54 + 21 = 75.
    EXPECT_EQ(DF3Frame_cls::GetTextureProgress(frame), 27) << "three generation trackers at 50 %";
    setJobs(frame.texGen, 4, 4);
    for (auto& job : frame.texGen) job.Finish();
    setJobs(frame.texBind, 1, 2);
    EXPECT_EQ(DF3Frame_cls::GetTextureProgress(frame), 54 + 21);
    for (auto& job : frame.texBind) job.Finish();
    EXPECT_EQ(DF3Frame_cls::GetTextureProgress(frame), 100);
    setJobs(frame.texDelete, 0, 4);
    EXPECT_EQ(DF3Frame_cls::GetTextureProgress(frame), 100) << "a deletion that has just started";
    setJobs(frame.texDelete, 2, 4);
    // A deletion counts down from 100: each tracker at 2 of 4 takes off 16, which leaves 52.
    EXPECT_EQ(DF3Frame_cls::GetTextureProgress(frame), 100 - 3 * 16);
}

TEST_F(FrameTextures, MemoryCountsThreeSliceStacksOrTheThreeDimensionalBytes)
{
    for (uint8_t use3D : {0, 1}) {
        SCOPED_TRACE(int{use3D});
        settings->use3DTexture = use3D;
        DF3Frame_cls& frame = Load(0, 100, 100, 100);
        EXPECT_EQ(frame.GetTextureMemoryKB(), 0u);
        ASSERT_TRUE(frame.GenTexturesStep(true, false));
        // The two modes start counting at different times. Slice stacks count once they have
        // names: 3 x 1,000,000 bytes / 1024 = 2929. A 3D texture counts from its upload: 1,000,000
        // / 1024 = 976. Both divisions drop the remainder.
        EXPECT_EQ(frame.GetTextureMemoryKB(), use3D ? 0u : 2929u) << "counted from the names on";
        ASSERT_TRUE(frame.UploadTexturesStep(true));
        EXPECT_EQ(frame.GetTextureMemoryKB(), use3D ? 976u : 2929u);
        ASSERT_TRUE(frame.DeleteTexturesStep(true, false));
        EXPECT_EQ(frame.GetTextureMemoryKB(), 0u);
    }
}

TEST_F(FrameTextures, TheCurrentFrameKeepsItsTextureForTheNextBlockingGeneration)
{
    DF3Frame_cls& frame = Load(0, 8, 4, 2);
    ASSERT_TRUE(MakeTextures(frame, true));
    const GLuint kept = frame.texture3D;
    const std::vector<uint8_t> oldTexels = Read3D(frame, GL_ALPHA, 1);

    // A non-keeping deletion deletes the name.
    ASSERT_TRUE(frame.DeleteTexturesStep(true, false));
    EXPECT_EQ(frame.texture3D, 0u);
    EXPECT_FALSE(glIsTexture(kept));

    ASSERT_TRUE(MakeTextures(frame, true));
    const GLuint current = frame.texture3D;
    // This deletion is asked to keep. The name and its image stay in OpenGL, yet the frame counts
    // as having neither textures nor an upload, so a generation and an upload must follow before
    // it is complete again.
    ASSERT_TRUE(frame.DeleteTexturesStep(true, true));
    EXPECT_TRUE(frame.keepTextures);
    EXPECT_EQ(frame.texture3D, current);
    EXPECT_TRUE(glIsTexture(current));
    EXPECT_FALSE(frame.HasTextures());
    EXPECT_FALSE(frame.IsUploadDone());

    ASSERT_TRUE(frame.GenTexturesStep(true, true));
    EXPECT_EQ(frame.texture3D, current) << "no new name";
    EXPECT_FALSE(frame.keepTextures);
    EXPECT_EQ(Read3D(frame, GL_ALPHA, 1), oldTexels) << "the old image until the upload";
    ASSERT_TRUE(frame.UploadTexturesStep(true));
    EXPECT_EQ(frame.texture3D, current);
}

TEST_F(FrameTextures, AKeptTextureIsReleasedWhenNotTakenOver)
{
    DF3Frame_cls& frame = Load(0, 8, 4, 2);
    // A generation of a frame that is not the current one makes a new name,
    // and the kept one goes.
    ASSERT_TRUE(MakeTextures(frame, true));
    ASSERT_TRUE(frame.DeleteTexturesStep(true, true));
    const GLuint kept = frame.texture3D;
    ASSERT_TRUE(frame.GenTexturesStep(false, false));
    EXPECT_NE(frame.texture3D, kept);
    EXPECT_FALSE(glIsTexture(kept));
    EXPECT_FALSE(frame.keepTextures);

    // A deletion that need not keep releases a kept texture.
    ASSERT_TRUE(frame.UploadTexturesStep(true));
    ASSERT_TRUE(frame.DeleteTexturesStep(true, true));
    const GLuint keptAgain = frame.texture3D;
    ASSERT_TRUE(frame.DeleteTexturesStep(true, false));
    EXPECT_EQ(frame.texture3D, 0u);
    EXPECT_FALSE(glIsTexture(keptAgain));

    // A non-blocking generation of the current frame takes it over.
    ASSERT_TRUE(MakeTextures(frame, true));
    ASSERT_TRUE(frame.DeleteTexturesStep(true, true));
    const GLuint keptForCurrent = frame.texture3D;
    ASSERT_TRUE(frame.GenTexturesStep(false, true));
    EXPECT_EQ(frame.texture3D, keptForCurrent);
}

TEST_F(FrameTextures, KeptImagesReceiveTheNewTexels)
{
    for (uint8_t use3D : {0, 1}) {
        SCOPED_TRACE(int{use3D});
        settings->use3DTexture = use3D;
        DF3Frame_cls& frame = Load(0, 12, 6, 5);
        ASSERT_TRUE(MakeTextures(frame, true));
        std::vector<GLuint> names = AllNames(frame);
        ASSERT_TRUE(frame.DeleteTexturesStep(true, true));
        EXPECT_EQ(AllNames(frame), names) << "kept";
        EXPECT_TRUE(std::all_of(names.begin(), names.end(), [](GLuint name) { return glIsTexture(name); }));

        // The voxels change between the deletion and the new generation, so texels left over from
        // the first upload would not match.
        for (uint64_t i = 0; i < frame.GetVoxelCount(); ++i) frame.volume[i] = static_cast<uint8_t>(i * 3 + 1);
        ASSERT_TRUE(MakeTextures(frame, true));
        EXPECT_EQ(AllNames(frame), names) << "taken over";
        if (use3D) {
            EXPECT_EQ(Read3D(frame, GL_ALPHA, 1), Voxels(frame));
        } else {
            // The stack across z is the one compared, as its slices lie in frame.volume in their
            // stored order: 12 x 6 = 72 bytes each, so slice 2 starts at byte 144. Load built the
            // ordered copies before the voxels changed.
            for (uint32_t slice = 0; slice < 5; ++slice) {
                const uint8_t* expected = frame.volume.get() + 72 * slice;
                ASSERT_EQ(ReadTexture(GL_TEXTURE_2D, frame.sliceTextures[2][slice], GL_ALPHA, 1),
                          std::vector<uint8_t>(expected, expected + 72));
            }
        }
    }
}

TEST_F(FrameTextures, NoNameOutlivesItsFrame)
{
    std::vector<GLuint> names;
    settings->use3DTexture = 0;
    ASSERT_TRUE(MakeTextures(Load(0, 6, 5, 4)));
    settings->use3DTexture = 1;
    DF3Frame_cls& kept = Load(1, 6, 5, 4);
    ASSERT_TRUE(MakeTextures(kept));
    ASSERT_TRUE(kept.DeleteTexturesStep(true, true));
    ASSERT_TRUE(kept.keepTextures);
    // Slot 0 holds 6 + 5 + 4 slice names and slot 1 one kept 3D name, 16 together. They are
    // collected now because the frames, and with them the reference kept, are gone after
    // ctrl.reset().
    names = AllNames(ctrl->GetSlot(0).GetFrame(0));
    names.push_back(kept.texture3D);
    ASSERT_EQ(names.size(), 6u + 5 + 4 + 1);
    EXPECT_TRUE(std::all_of(names.begin(), names.end(), [](GLuint name) { return glIsTexture(name); }));

    // Destroying the controller destroys its frames, which must delete their names, a kept one
    // included. The backend and the window have to be alive at this point; TearDown later finds
    // ctrl already empty.
    ctrl.reset();
    EXPECT_FALSE(AnyLive(names));
}

TEST_F(FrameTextures, WithoutTexImage3DTheRunUsesSliceStacks)
{
    // The entry is cleared before Load because the preparation already depends on it when it
    // builds the ordered copies. use3DTexture stays 1, so the absent entry alone decides for slice
    // stacks. TearDown loads the entry points again.
    platform::GLEntries().glTexImage3D = nullptr;
    EXPECT_FALSE(backend->Uses3DTexture());
    DF3Frame_cls& frame = Load(0, 6, 5, 4);
    EXPECT_TRUE(frame.IsXYFinished()) << "the preparation built the ordered copies";
    ASSERT_TRUE(MakeTextures(frame));
    EXPECT_EQ(frame.texture3D, 0u);
    EXPECT_EQ(AllNames(frame).size(), 6u + 5 + 4);
    EXPECT_EQ(frame.GetTextureMemoryKB(), 6u * 5 * 4 * 3 / 1024);
}

// A volume OpenGL makes no 3D texture of is told once for each data a slot
// opens: after one too-wide volume was told, another of the same size, or
// the same file opened again, showed an empty view and no word. Textures
// made again for the same data (a refilter) are not told again.
TEST_F(FrameTextures, ARefusedUploadIsToldForEachDataOpened)
{
    GLint largest = 0;
    glGetIntegerv(GL_MAX_3D_TEXTURE_SIZE, &largest);
    if (largest <= 0 || largest >= 8192) GTEST_SKIP() << "OpenGL takes 3D textures of " << largest;
    // Both widths are over the driver's limit: with a limit of 2048 they are 2049 and 2148.
    const auto wide = static_cast<uint32_t>(largest) + 1;
    const auto wider = static_cast<uint32_t>(largest) + 100;
    vxtest::Ui().Reset();
    const auto told = [] {
        std::vector<std::string> texts;
        for (const auto& message : vxtest::Ui().Messages())
            if (message.text.Find(wxT("3D texture")) != wxNOT_FOUND) texts.push_back(message.text.utf8_string());
        return texts;
    };
    const auto refusal = [](uint32_t width) {
        return "OpenGL could not make a 3D texture of " + std::to_string(width) +
               " x 3 x 3 voxels; the volume is not shown.";
    };
    // The third pass opens the first width again, so a rule that remembered sizes would lose a
    // message. Each pass makes the textures twice from the same data, which gives six refused
    // uploads but three messages.
    for (const uint32_t width : {wide, wider, wide}) {
        DF3Frame_cls& frame = Load(0, width, 3, 3, [](uint32_t, uint32_t, uint32_t) { return 200u; });
        MakeTextures(frame);
        EXPECT_EQ(frame.texture3D, 0u);
        ASSERT_TRUE(frame.DeleteTexturesStep(true, false));
        MakeTextures(frame);
        EXPECT_EQ(frame.texture3D, 0u);
    }
    EXPECT_EQ(told(), (std::vector<std::string>{refusal(wide), refusal(wider), refusal(wide)}));
    vxtest::Ui().Reset();
}

TEST_F(FrameTextures, WithNoViewShownAStepWaitsAndLeavesItsTrackers)
{
    // Shared with the activator, which the fixture still holds after this body ends.
    auto shown = std::make_shared<bool>(false);
    // The activator's answer tells the backend whether a context can be made current. The test
    // window's own context is untouched by it, which is why glIsTexture can still be asked while
    // shown is false.
    backend->SetContextActivator([shown] { return *shown; });
    DF3Frame_cls& frame = Load(0, 8, 4, 2);

    EXPECT_FALSE(frame.GenTexturesStep(false, false));
    EXPECT_FALSE(frame.GenTexturesStep(true, false));
    EXPECT_FALSE(frame.IsGeneratingTextures());
    EXPECT_EQ(frame.texGen[0].step, 0u);
    EXPECT_EQ(frame.texture3D, 0u);
    // The preparation has nothing more to do until a view is shown, so the
    // idle loop's prefetching falls quiet.
    EXPECT_EQ(ctrl->GetSlot(0).PrepareFrame(0, false, false), 2);
    EXPECT_FALSE(frame.texGen[0].IsRunning());

    *shown = true;
    ASSERT_TRUE(frame.GenTexturesStep(true, false));
    *shown = false;
    EXPECT_FALSE(frame.UploadTexturesStep(false));
    EXPECT_FALSE(frame.texBind[0].IsRunning());
    *shown = true;
    ASSERT_TRUE(frame.UploadTexturesStep(false));

    *shown = false;
    const GLuint name = frame.texture3D;
    EXPECT_FALSE(frame.DeleteTexturesStep(false, false));
    EXPECT_TRUE(frame.HasTextures());
    // A blocking deletion (a frame evicted or going away) cannot wait: the
    // frame forgets its textures and the name goes with the next step.
    EXPECT_TRUE(frame.DeleteTexturesStep(true, false));
    EXPECT_FALSE(frame.HasTextures());
    EXPECT_EQ(frame.texture3D, 0u);
    EXPECT_TRUE(glIsTexture(name));
    *shown = true;
    // A view is shown again, so this step also carries out the deletion that was put off above.
    ASSERT_TRUE(frame.GenTexturesStep(true, false));
    EXPECT_FALSE(glIsTexture(name));
}

} // namespace
} // namespace textest
