/*
 * Builds a DF3 file of about 2.3 GB in a temporary directory, loads it reduced by four on each
 * axis, and compares voxels with the pattern written. The header goes first, then the file is
 * stretched, then one late slice is filled, so a wrong offset shows up as wrong voxel values.
 */
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "core/DF3Frame.h"
#include "support/FrameTestKit.h"
#include "support/RecordingPresenter.h"
#include "support/TestEnv.h"

namespace {

// A DF3 body larger than 2 GB lies sparse on disk: only the header and the
// marked slice take blocks. Offsets past 2^31 must go through 64-bit file
// positions, also in the 32-bit program.
TEST(DF3LargeFile, SlicesPastTwoGigabytesAreReadWhereTheyLie)
{
    constexpr uint32_t kX = 2048, kY = 1024, kZ = 1100;
    constexpr uint64_t kSlice = uint64_t{kX} * kY;
    constexpr uint32_t kMarkedZ = 1096; // the last slice a reduction of 4 samples
    constexpr uint64_t kMarkedOffset = 6 + kMarkedZ * kSlice;
    static_assert(kMarkedOffset > (uint64_t{1} << 31));

    vxtest::TempDir dir;
    const auto path = dir / "large.df3";
    {
        std::ofstream out(path, std::ios::binary);
        // Each dimension is two bytes, high byte first: 1100 becomes 0x04, 0x4C.
        const char header[6] = {char(kX >> 8), char(kX & 0xFF), char(kY >> 8), char(kY & 0xFF), char(kZ >> 8),
                                char(kZ & 0xFF)};
        out.write(header, 6);
    }
    std::filesystem::resize_file(path, 6 + kSlice * kZ);
    ASSERT_GT(std::filesystem::file_size(path), uint64_t{1} << 31);
    {
        // Opening with in as well as out keeps the stretched file; out alone would truncate it.
        std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
        out.seekp(static_cast<std::streamoff>(kMarkedOffset));
        std::string marked(kSlice, '\0');
        // Only columns divisible by 4 vary, from 1 to 200; the others hold 1, so sampling a
        // neighbouring column gives mismatches.
        for (uint64_t i = 0; i < kSlice; ++i) marked[i] = static_cast<char>(1 + (i % 4 == 0 ? (i / 4) % 200 : 0));
        out.write(marked.data(), static_cast<std::streamsize>(marked.size()));
        ASSERT_TRUE(out.good());
    }

    vxtest::SourceReduction reduction(4, 4, 4);
    DF3Frame_cls frame;
    ASSERT_TRUE(vxtest::LoadFrame(frame, path));
    EXPECT_TRUE(vxtest::Ui().Messages().empty());
    ASSERT_EQ(frame.GetDim(2), kZ / 4);
    // 1100 / 4 gives 275 slices, so the last index 274 maps to source slice 1096.
    const uint32_t lastZ = kZ / 4 - 1;
    EXPECT_EQ(frame.volume[frame.GetVoxelIndex(0, 0, lastZ - 1)], 0);
    for (uint32_t y : {0u, 7u, 255u})
        for (uint32_t x : {0u, 1u, 300u, 511u}) {
            // For x = 300, y = 7 the source index is 58544, and 1 + 14636 % 200 gives 37.
            const uint64_t source = uint64_t{y} * 4 * kX + uint64_t{x} * 4;
            EXPECT_EQ(frame.volume[frame.GetVoxelIndex(x, y, lastZ)], 1 + (source / 4) % 200) << x << "," << y;
        }
}

} // namespace
