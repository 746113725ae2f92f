/*
 * Runs a job that fills a texel buffer on another thread, chunk by chunk, through a fill function
 * given to Start. A Recipe identifies what the texels are made from, and IsFor compares a job with
 * one. Wait returns the texels, or null when there are none, and Stop drops the job together with
 * its result. The tests cover a complete run, a stop halfway and starts that are refused.
 */
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/FrameTexelJob.h"

namespace {

// Two texels per voxel: the voxel and its double.
void Doubles(const std::vector<uint8_t>& voxels, uint8_t* texels, uint64_t first, uint64_t count)
{
    // The index first counts from the start of the volume, while texels points at the chunk's own
    // output, so only the voxel side adds it.
    for (uint64_t i = 0; i < count; ++i) {
        texels[2 * i] = voxels[first + i];
        texels[2 * i + 1] = static_cast<uint8_t>(2 * voxels[first + i]);
    }
}

TEST(FrameTexelJob, MakesEveryTexelForItsRecipeOnly)
{
    // Three chunks, the last one short.
    std::vector<uint8_t> voxels(2 * FrameTexelJob_cls::kChunkVoxels + 77);
    // As a byte, i * 31 repeats every 256 voxels. The second term breaks that period, so a chunk
    // filled from the wrong offset does not pass unnoticed.
    for (size_t i = 0; i < voxels.size(); ++i) voxels[i] = static_cast<uint8_t>(i * 31 + i / 251);
    const FrameTexelJob_cls::Recipe recipe{voxels.data(), voxels.size(), 2, 42};

    FrameTexelJob_cls job;
    EXPECT_EQ(job.Wait(), nullptr) << "no job was started";
    ASSERT_TRUE(job.Start(recipe, [&](uint8_t* texels, uint64_t first, uint64_t count) {
        Doubles(voxels, texels, first, count);
    }));
    EXPECT_TRUE(job.IsFor(recipe));
    EXPECT_EQ(job.GetBytes(), 2 * voxels.size());
    FrameTexelJob_cls::Recipe otherTable = recipe;
    // Only the digest differs, and that alone makes it another recipe.
    otherTable.digest = 43;
    EXPECT_FALSE(job.IsFor(otherTable));

    const uint8_t* texels = job.Wait();
    ASSERT_NE(texels, nullptr);
    EXPECT_TRUE(job.IsReady());
    std::vector<uint8_t> expected(2 * voxels.size());
    Doubles(voxels, expected.data(), 0, voxels.size());
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), texels));

    job.Stop();
    EXPECT_FALSE(job.IsFor(recipe));
    EXPECT_FALSE(job.IsReady());
    EXPECT_EQ(job.GetBytes(), 0u);
}

TEST(FrameTexelJob, StopCancelsARunningJobAtItsNextChunk)
{
    // The fill reads nothing: only the chunk count matters.
    static const uint8_t voxel = 0;
    const FrameTexelJob_cls::Recipe recipe{&voxel, 64 * FrameTexelJob_cls::kChunkVoxels, 1, 0};
    std::atomic<int> chunks{0};
    std::atomic<bool> entered{false};
    FrameTexelJob_cls job;
    ASSERT_TRUE(job.Start(recipe, [&](uint8_t*, uint64_t, uint64_t) {
        entered = true;
        ++chunks;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }));
    while (!entered) std::this_thread::yield();
    // The loop above has seen the fill running, so this stops a job in progress and not one still
    // to begin.
    job.Stop();
    EXPECT_LT(chunks.load(), 64) << "the job ran to its end";
    EXPECT_FALSE(job.IsReady());
    EXPECT_EQ(job.Wait(), nullptr);
}

TEST(FrameTexelJob, AJobThatCannotHaveItsMemoryDoesNotStart)
{
    static const uint8_t voxel = 0;
    auto fill = [](uint8_t*, uint64_t, uint64_t) {};
    FrameTexelJob_cls job;
    // In the second case 2^62 voxels of 8 bytes make 2^65, which is 0 in 64 bits and would look
    // like a tiny request. The third case has no voxels, and that is refused too.
    const FrameTexelJob_cls::Recipe cases[] = {
        {&voxel, uint64_t{1} << 60, 4, 0}, // more than any machine has
        {&voxel, uint64_t{1} << 62, 8, 0}, // the byte count would wrap
        {&voxel, 0, 4, 0},
    };
    for (const auto& recipe : cases) {
        SCOPED_TRACE(recipe.count);
        EXPECT_FALSE(job.Start(recipe, fill));
        EXPECT_FALSE(job.IsFor(recipe));
        EXPECT_EQ(job.GetBytes(), 0u);
    }
}

} // namespace
