#include <algorithm>
#include <string>
#include <vector>

#include "DataControllerFixture.h"

namespace {

using ctrltest::DataController;

void SetLimits(DF3SeqCtrl_cls& ctrl, uint32_t texture, uint32_t xy, uint32_t xyz)
{
    ctrl.textureLimit.value = texture;
    ctrl.xyLimit.value = xy;
    ctrl.xyzLimit.value = xyz;
}

TEST_F(DataController, PrefetchWindowPutsAQuarterBehind)
{
    Load(0, "a", 60);
    struct Case {
        uint32_t limit;
        uint64_t stepMB;
        int32_t stride;
        int32_t start;
        int32_t end;
    };
    // n = limit / step - 1 capped to 0..200; b = (n + 1) / 4 behind.
    for (const Case& c : {Case{100, 10, 1, 18, 27},   // n = 9: 2 behind, 7 ahead
                          Case{100, 9, 1, 18, 28},    // n = 10: 2 and 8
                          Case{100, 25, 1, 19, 22},   // n = 3: 1 and 2
                          Case{100, 30, 1, 20, 22},   // n = 2: 0 and 2
                          Case{5, 10, 1, 20, 20},     // limit below one step: n = 0
                          Case{100, 10, 2, 16, 34},   // steps of two frames
                          Case{10000, 1, 1, -1, 170}, // n = 200: 50 behind, held at the table's start
                          Case{4000000000u, 1, 1, -1, 170}}) {
        ctrl->textureLimit.value = c.limit;
        time.step.value = c.stride;
        time.SetCurrentFrame(20);
        ctrl->UpdatePrefetchWindow(c.stepMB);
        EXPECT_EQ(ctrl->prefetchStart, c.start) << c.limit << "/" << c.stepMB;
        EXPECT_EQ(ctrl->prefetchEnd, c.end) << c.limit << "/" << c.stepMB;
    }
}

TEST_F(DataController, StepEstimateFollowsTheTextureKind)
{
    ctrltest::RecordingDrawer drawer;
    SetVolumeDrawer(&drawer);
    ctrltest::InstantTextures textures;
    SetFrameTextureBackend(&textures);
    Load(0, "a", 1, 128, 128, 64); // one million voxels
    EXPECT_EQ(ctrl->GetStepMemoryMB(), 0u); // nothing read yet: eviction and prefetching rest
    EXPECT_FALSE(ctrl->Housekeep(-1, false));
    ASSERT_EQ(ctrl->GetSlot(0).PrepareFrame(0, false, false), 1);

    struct Case {
        bool use3D;
        int32_t type;
        bool compress;
        uint64_t mb;
    };
    for (const Case& c : {Case{false, 0, false, 3}, Case{false, 1, false, 6}, Case{false, 2, false, 12},
                          Case{false, 2, true, 3}, Case{false, 1, true, 6}, Case{true, 0, false, 1},
                          Case{true, 2, false, 4}, Case{true, 2, true, 1}}) {
        textures.use3D = c.use3D;
        drawer.textureType = c.type;
        drawer.compress = c.compress;
        EXPECT_EQ(ctrl->GetStepMemoryMB(), c.mb) << c.use3D << " " << c.type << " " << c.compress;
    }

    // A frame whose textures need less than 1 MB still counts as 1 MB, so
    // small frames never switch eviction off.
    textures.use3D = false;
    drawer.textureType = 0;
    Remake();
    Load(1, "b", 1, 16, 16, 16);
    ASSERT_EQ(ctrl->GetSlot(1).PrepareFrame(0, false, false), 1);
    EXPECT_EQ(ctrl->GetStepMemoryMB(), 1u);
}

TEST_F(DataController, PrefetchServesTheCurrentFrameThenAheadThenBehind)
{
    Load(0, "a", 30);
    ctrl->textureLimit.value = 10; // tiny frames count 1 MB a step: 2 behind, 7 ahead
    time.SetCurrentFrame(20);
    ctrl->prefetch = 1;
    EXPECT_FALSE(ctrl->PrefetchStep()); // the current frame has no voxels yet: nothing to measure
    EXPECT_FALSE(ctrl->GetSlot(0).GetFrame(21).HasVolume());

    ASSERT_TRUE(ctrl->PrepareFrame(0, 20, true, false));
    std::vector<int32_t> completed;
    int calls = 0;
    while (ctrl->PrefetchStep() && ++calls < 1000) {
        for (int32_t i = 0; i < 30; ++i) {
            const DF3Frame_cls& frame = ctrl->GetSlot(0).GetFrame(i);
            if (i != 20 && frame.IsUploadDone() && std::find(completed.begin(), completed.end(), i) == completed.end())
                completed.push_back(i);
        }
    }
    EXPECT_EQ(ctrl->prefetchStart, 18);
    EXPECT_EQ(ctrl->prefetchEnd, 27);
    EXPECT_EQ(completed, (std::vector<int32_t>{21, 22, 23, 24, 25, 26, 19}));
    for (int32_t i : {17, 18, 27, 28}) EXPECT_FALSE(ctrl->GetSlot(0).GetFrame(i).HasVolume()) << i;

    // Off, the switch stops every step.
    ctrl->prefetch = 0;
    time.SetCurrentFrame(10);
    EXPECT_FALSE(ctrl->PrefetchStep());
    EXPECT_FALSE(ctrl->GetSlot(0).GetFrame(11).HasVolume());
}

TEST_F(DataController, PrefetchStaysInsideTheWorkAreaAndTheLastFrame)
{
    Load(0, "a", 6);
    ctrl->textureLimit.value = 100; // a window of 24 behind and 75 ahead
    time.workMin.value = 2;
    time.SetCurrentFrame(3);
    ASSERT_TRUE(ctrl->PrepareFrame(0, 3, true, false));
    ctrl->prefetch = 1;
    int calls = 0;
    while (ctrl->PrefetchStep() && ++calls < 1000) {
    }
    EXPECT_LT(calls, 1000);
    const DF3Seq_cls& slot = ctrl->GetSlot(0);
    for (int32_t i : {2, 4, 5}) EXPECT_TRUE(ctrl->GetSlot(0).GetFrame(i).IsUploadDone()) << i;
    for (int32_t i : {0, 1, 6}) EXPECT_FALSE(ctrl->GetSlot(0).GetFrame(i).HasVolume()) << i;
    EXPECT_EQ(slot.playList.size(), 6u);
}

// Frames 0-3 and the current frame 5 complete; each 64^3 frame holds 768 KB of
// textures, 512 KB of copies and 1 MB of voxels with copies: together 3 MB,
// 2 MB and 5 MB.
class Eviction : public DataController {
protected:
    void PrepareFiveFrames()
    {
        Remake();
        Load(0, "e", 6, 64, 64, 64);
        time.SetCurrentFrame(5);
        for (int32_t i : {0, 1, 2, 3, 5}) ASSERT_TRUE(ctrl->PrepareFrame(0, i, true, false)) << i;
    }
    DF3Frame_cls& Frame(int32_t i) { return ctrl->GetSlot(0).GetFrame(i); }
};

TEST_F(Eviction, EachKindOverItsLimitLosesTheOldestFrame)
{
    struct Case {
        uint32_t texture, xy, xyz;
        bool margins;
        bool freed;
        bool keepsTextures, keepsCopies, keepsVolume;
    };
    // Texture limits of 3 MB and below keep the prefetch window from making frames 0-3 young.
    for (const Case& c : {Case{2, 2, 5, false, true, false, true, true},
                          Case{3, 1, 5, false, true, true, false, true},
                          Case{3, 2, 4, false, true, true, false, false},
                          Case{3, 2, 5, false, false, true, true, true},
                          Case{0, 0, 0, true, false, true, true, true},
                          Case{0, 0, 0, false, true, false, false, false}}) {
        PrepareFiveFrames();
        SetLimits(*ctrl, c.texture, c.xy, c.xyz);
        const std::string what = std::to_string(c.texture) + "/" + std::to_string(c.xy) + "/" +
                                 std::to_string(c.xyz) + (c.margins ? " margins" : "");
        EXPECT_EQ(ctrl->Housekeep(-1, c.margins), c.freed) << what;
        EXPECT_EQ(ctrl->textureTotalMB, 3u);
        EXPECT_EQ(ctrl->xyTotalMB, 2u);
        EXPECT_EQ(ctrl->xyzTotalMB, 5u);
        // On equal ages the lowest frame goes first.
        EXPECT_EQ(Frame(0).HasTextures(), c.keepsTextures) << what;
        EXPECT_EQ(Frame(0).HasXY(), c.keepsCopies) << what;
        EXPECT_EQ(Frame(0).HasVolume(), c.keepsVolume) << what;
        EXPECT_TRUE(Frame(1).HasTextures() && Frame(1).HasXY() && Frame(1).HasVolume()) << what;
    }
}

TEST_F(Eviction, CurrentAndYoungFramesAreNeverEvicted)
{
    PrepareFiveFrames();
    SetLimits(*ctrl, 0, 0, 0);
    int calls = 0;
    while (ctrl->Housekeep(-1, false) && ++calls < 100) {
    }
    EXPECT_EQ(calls, 4); // one frame of each kind per call
    for (int32_t i : {0, 1, 2, 3}) EXPECT_FALSE(Frame(i).HasTextures() || Frame(i).HasVolume()) << i;
    EXPECT_TRUE(Frame(5).IsUploadDone() && Frame(5).HasXY() && Frame(5).HasVolume());

    // Age 0: not a candidate, however far over the limits.
    ASSERT_TRUE(ctrl->PrepareFrame(0, 2, true, false));
    Frame(2).memoryAge = 0;
    Frame(2).textureAge = 0;
    EXPECT_FALSE(ctrl->Housekeep(-1, false));
    EXPECT_TRUE(Frame(2).IsUploadDone() && Frame(2).HasVolume());
}

TEST_F(Eviction, CopiesStayWhenVolumesAreShownAsOneTexture)
{
    ctrltest::InstantTextures textures;
    SetFrameTextureBackend(&textures);
    for (bool use3D : {false, true}) {
        textures.use3D = false;
        PrepareFiveFrames();
        textures.use3D = use3D;
        SetLimits(*ctrl, 3, 0, 1000);
        EXPECT_NE(ctrl->Housekeep(-1, false), use3D) << use3D;
        EXPECT_EQ(Frame(0).HasXY(), use3D) << use3D;
        EXPECT_TRUE(Frame(0).HasVolume());
    }
}

TEST_F(DataController, FramesAgeByPlayListAndDirection)
{
    Load(0, "a", 10);
    time.step.value = 2; // the play list marks the even frames
    ctrl->GetSlot(0).BuildPlayList();
    for (int32_t i = 0; i < 10; ++i) ASSERT_TRUE(ctrl->PrepareFrame(0, i, true, true));
    time.SetCurrentFrame(4);
    ctrl->prefetchStart = 5;
    ctrl->prefetchEnd = 8;

    struct Case {
        uint8_t playing;
        int32_t direction;
        std::vector<int32_t> ages;
    };
    // Passed frames age three times faster, frames off the play list six
    // times; play-list frames strictly inside the window stay young.
    for (const Case& c : {Case{1, 1, {3, 18, 3, 18, 1, 6, 0, 6, 1, 6}},
                          Case{1, -1, {1, 6, 1, 6, 1, 18, 0, 18, 3, 18}},
                          Case{0, 1, {1, 6, 1, 6, 1, 6, 0, 6, 1, 6}}}) {
        time.playing = c.playing;
        time.playDirection = c.direction;
        for (int32_t i = 0; i < 10; ++i) ctrl->GetSlot(0).GetFrame(i).memoryAge = 0;
        ctrl->GetSlot(0).UpdateAges();
        std::vector<int32_t> ages;
        for (int32_t i = 0; i < 10; ++i) ages.push_back(ctrl->GetSlot(0).GetFrame(i).memoryAge);
        EXPECT_EQ(ages, c.ages) << int(c.playing) << " " << c.direction;
    }
    EXPECT_EQ(time.playDirection, 0); // stopped play has no direction
}

} // namespace
