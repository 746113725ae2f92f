// The texel kernels against the colour table read voxel by voxel, and the
// slab ring against every thread count.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "core/WorkerPool.h"
#include "render/TexelSlabs.h"
#include "render/VoxelColorLUT.h"

namespace {

VoxelColorLUT MixedTable()
{
    VoxelColorLUT table{};
    for (int k = 0; k < 256; ++k) {
        table.entries[k][0] = static_cast<uint8_t>(255 - k);
        table.entries[k][1] = static_cast<uint8_t>(k * 7 + 3);
        table.entries[k][2] = static_cast<uint8_t>(k ^ 0x5A);
        table.entries[k][3] = static_cast<uint8_t>(k);
    }
    return table;
}

std::vector<uint8_t> Voxels(size_t count, uint32_t seed)
{
    std::vector<uint8_t> voxels(count);
    for (uint8_t& v : voxels) {
        seed = seed * 1664525u + 1013904223u;
        v = static_cast<uint8_t>(seed >> 24);
    }
    return voxels;
}

TEST(VoxelTexels, KernelsGiveTheTableEntryOfEveryVoxelAtAnyOffsetAndLength)
{
    // Lengths around the eight- and 64-voxel passes, from unaligned starts;
    // the texel after the last one must stay untouched. Tables whose bytes
    // are looked up, the same for every voxel, the voxel itself, or equal to
    // an earlier byte (a grey map) go other ways on some processors.
    VoxelColorLUT otherAlpha = MixedTable(), grey = MixedTable(), flat = MixedTable();
    for (int k = 0; k < 256; ++k) {
        otherAlpha.entries[k][3] = static_cast<uint8_t>((k * 13) ^ 0xC3);
        otherAlpha.entries[k][2] = static_cast<uint8_t>(k * 7 + 3); // the same as G
        grey.entries[k][1] = grey.entries[k][2] = grey.entries[k][0];
        flat.entries[k][0] = flat.entries[k][1] = 200;
        flat.entries[k][3] = 9;
    }
    const std::vector<uint8_t> voxels = Voxels(200, 1);
    const std::vector<uint8_t> colours = Voxels(200, 2);
    for (const VoxelColorLUT& table : {MixedTable(), otherAlpha, grey, flat}) {
        for (size_t first : {0, 1, 3, 7}) {
            for (size_t count : {0, 1, 7, 8, 9, 15, 16, 17, 63, 64, 65, 128, 131, 193}) {
                SCOPED_TRACE(testing::Message() << "first " << first << ", count " << count);
                std::vector<uint8_t> indexed(4 * count + 4, 0xEE);
                std::vector<uint8_t> twoSource(4 * count + 4, 0xEE);
                FillIndexedRGBA(indexed.data(), voxels.data() + first, count, table);
                FillTwoSourceRGBA(twoSource.data(), colours.data() + first, voxels.data() + first, count, table);
                for (size_t i = 0; i < count; ++i) {
                    const uint8_t* entry = table.entries[voxels[first + i]];
                    ASSERT_EQ(std::memcmp(&indexed[4 * i], entry, 4), 0) << i;
                    ASSERT_EQ(std::memcmp(&twoSource[4 * i], table.entries[colours[first + i]], 3), 0) << i;
                    ASSERT_EQ(twoSource[4 * i + 3], voxels[first + i]) << i;
                }
                for (size_t b = 4 * count; b < 4 * count + 4; ++b) {
                    EXPECT_EQ(indexed[b], 0xEE);
                    EXPECT_EQ(twoSource[b], 0xEE);
                }
            }
        }
    }
}

// Slab s is filled with bytes s * 31 + i; the consumer copies what it gets
// into the whole image, as the upload writes it into the texture.
struct SlabRun {
    std::vector<uint8_t> image;
    std::vector<uint32_t> order;
    bool consumedOffThread = false;
};

SlabRun RunSlabs(int threads, uint32_t slabCount, uint64_t slabBytes, std::vector<uint8_t>& ring, bool slowFills)
{
    SlabRun run;
    run.image.assign(slabCount * slabBytes, 0);
    const std::thread::id caller = std::this_thread::get_id();
    RunTexelSlabs(
        threads, slabCount, slabBytes, ring,
        [&](uint32_t slab, uint8_t* texels) {
            // Some slabs late, so the caller waits for them and the pool
            // threads for a free slot.
            if (slowFills && slab % 5 == 0) std::this_thread::sleep_for(std::chrono::microseconds(300));
            for (uint64_t i = 0; i < slabBytes; ++i) texels[i] = static_cast<uint8_t>(slab * 31 + i);
        },
        [&](uint32_t slab, const uint8_t* texels) {
            if (std::this_thread::get_id() != caller) run.consumedOffThread = true;
            run.order.push_back(slab);
            std::memcpy(run.image.data() + slab * slabBytes, texels, slabBytes);
        });
    return run;
}

void ExpectWholeImage(const SlabRun& run, uint32_t slabCount, uint64_t slabBytes)
{
    EXPECT_FALSE(run.consumedOffThread) << "only the calling thread may consume";
    std::vector<uint32_t> order = run.order;
    std::sort(order.begin(), order.end());
    ASSERT_EQ(order.size(), slabCount);
    for (uint32_t slab = 0; slab < slabCount; ++slab) {
        ASSERT_EQ(order[slab], slab) << "every slab once";
        for (uint64_t i = 0; i < slabBytes; ++i)
            ASSERT_EQ(run.image[slab * slabBytes + i], static_cast<uint8_t>(slab * 31 + i))
                << "slab " << slab << " byte " << i;
    }
}

TEST(TexelSlabs, EverySlabReachesTheCallerOnceWhateverTheThreadCount)
{
    const uint64_t slabBytes = 4096;
    std::vector<uint8_t> ring;
    for (int threads : {1, 2, 3, 4, 8, 0, 40}) {
        for (uint32_t slabCount : {0u, 1u, 2u, 5u, 37u}) {
            for (bool slow : {false, true}) {
                SCOPED_TRACE(testing::Message() << threads << " threads, " << slabCount << " slabs, slow " << slow);
                ExpectWholeImage(RunSlabs(threads, slabCount, slabBytes, ring, slow), slabCount, slabBytes);
            }
        }
    }
    EXPECT_LE(ring.size(), (2 * 15 + 1) * slabBytes) << "two slots per pool thread and the caller's own";
}

TEST(TexelSlabs, RunsOnTheCallingThreadWhileThePoolRunsAnotherJob)
{
    // Started from inside a pool task, the run gets no pool threads: the
    // caller fills and consumes everything itself.
    std::vector<std::vector<uint8_t>> rings(4);
    std::vector<SlabRun> runs(4);
    RunWorkerTasks(4, 4, [&](int, int task) {
        runs[static_cast<size_t>(task)] = RunSlabs(4, 9, 1000, rings[static_cast<size_t>(task)], task % 2 == 0);
    });
    for (const SlabRun& run : runs) ExpectWholeImage(run, 9, 1000);
}

} // namespace
