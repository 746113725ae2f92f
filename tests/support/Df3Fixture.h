#pragma once
// Tiny DF3 files for tests.
//
//   vxtest::WriteDf3(dir / "a.df3", 2, 3, 4, 8, [](uint32_t x, uint32_t y, uint32_t z) { return x + 10 * y; });
//
// The voxel function is called for every (x, y, z) in file order (x fastest).
// An 8-bit file stores the low byte of its value, a 16-bit file the low 16
// bits, high byte first. Sizes are written as given (each must fit 16 bits).
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

namespace vxtest {

using VoxelFn = std::function<uint32_t(uint32_t x, uint32_t y, uint32_t z)>;

// The whole file as bytes: six header bytes, then the voxels.
std::string MakeDf3Bytes(uint32_t sizeX, uint32_t sizeY, uint32_t sizeZ, int bitsPerVoxel, const VoxelFn& voxel);

void WriteDf3(const std::filesystem::path& path, uint32_t sizeX, uint32_t sizeY, uint32_t sizeZ, int bitsPerVoxel,
              const VoxelFn& voxel);

// A DF3 file read back: header sizes and the body bytes as stored.
struct Df3Contents {
    uint32_t size[3] = {0, 0, 0};
    std::string body;
};
Df3Contents ReadDf3(const std::filesystem::path& path);

} // namespace vxtest
