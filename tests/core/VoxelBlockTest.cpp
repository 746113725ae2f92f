/*
 * Checks which freed voxel blocks are kept for reuse and how much memory they may hold. The cache
 * outlives the blocks, so the test empties it before and after.
 */
#include <gtest/gtest.h>

#include "core/VoxelBlock.h"

namespace {

TEST(VoxelBlock, FreedLargeBlocksAreReusedForTheSameSizeOnlyAndBounded)
{
    ReleaseVoxelBlockCache();
    constexpr uint64_t kBig = 3u << 20;
    uint8_t* first = nullptr;
    {
        VoxelBlock block = AllocateVoxelBlock(kBig);
        ASSERT_TRUE(block);
        first = block.get();
        first[kBig - 1] = 7;
    }
    EXPECT_EQ(VoxelBlockCacheBytes(), kBig);
    VoxelBlock other = AllocateVoxelBlock(kBig + 1); // another size never takes it
    EXPECT_NE(other.get(), first);
    VoxelBlock again = AllocateVoxelBlock(kBig);
    EXPECT_EQ(again.get(), first);
    // Handing the block out again takes its bytes off the count.
    EXPECT_EQ(VoxelBlockCacheBytes(), 0u);

    {
        VoxelBlock small = AllocateVoxelBlock(1000); // small blocks go straight back
    }
    EXPECT_EQ(VoxelBlockCacheBytes(), 0u);
    for (int i = 0; i < 6; ++i) VoxelBlock dropped = AllocateVoxelBlock((2u << 20) + i);
    // Six blocks of different sizes were freed in turn; at most four of them may still be held.
    EXPECT_LE(VoxelBlockCacheBytes(), 4 * ((2u << 20) + 5));
    EXPECT_GT(VoxelBlockCacheBytes(), 0u);
    {
        VoxelBlock huge = AllocateVoxelBlock(uint64_t{300} << 20); // above the cache's total
    }
    EXPECT_LE(VoxelBlockCacheBytes(), uint64_t{256} << 20);
    ReleaseVoxelBlockCache();
    EXPECT_EQ(VoxelBlockCacheBytes(), 0u);
}

} // namespace
