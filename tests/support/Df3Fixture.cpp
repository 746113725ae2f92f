/*
 * Turns a voxel function into DF3 bytes, which one helper stores on disk and another splits back
 * into sizes and an undecoded body.
 */
#include "support/Df3Fixture.h"

#include "support/TestEnv.h"

namespace vxtest {

std::string MakeDf3Bytes(uint32_t sizeX, uint32_t sizeY, uint32_t sizeZ, int bitsPerVoxel, const VoxelFn& voxel)
{
    std::string bytes;
    for (uint32_t size : {sizeX, sizeY, sizeZ}) {
        // High byte first: a size of 300 becomes the bytes 1, 44.
        bytes.push_back(static_cast<char>((size >> 8) & 0xFF));
        bytes.push_back(static_cast<char>(size & 0xFF));
    }
    // Widened before multiplying, since the product of three 16-bit sizes can overflow 32 bits.
    const uint64_t count = uint64_t{sizeX} * sizeY * sizeZ;
    bytes.reserve(6 + count * (bitsPerVoxel == 16 ? 2 : 1));
    for (uint32_t z = 0; z < sizeZ; ++z)
        for (uint32_t y = 0; y < sizeY; ++y)
            for (uint32_t x = 0; x < sizeX; ++x) {
                const uint32_t value = voxel(x, y, z);
                // Any depth other than 16 stores one byte a voxel.
                if (bitsPerVoxel == 16) bytes.push_back(static_cast<char>((value >> 8) & 0xFF));
                bytes.push_back(static_cast<char>(value & 0xFF));
            }
    return bytes;
}

void WriteDf3(const std::filesystem::path& path, uint32_t sizeX, uint32_t sizeY, uint32_t sizeZ, int bitsPerVoxel,
              const VoxelFn& voxel)
{
    WriteFileBytes(path, MakeDf3Bytes(sizeX, sizeY, sizeZ, bitsPerVoxel, voxel));
}

Df3Contents ReadDf3(const std::filesystem::path& path)
{
    const std::string bytes = ReadFileBytes(path);
    Df3Contents contents;
    // Too short for a header: the sizes stay zero and the body empty.
    if (bytes.size() < 6) return contents;
    // The casts keep bytes of 0x80 and above from sign-extending where char is signed.
    for (int axis = 0; axis < 3; ++axis)
        contents.size[axis] = (static_cast<uint8_t>(bytes[2 * axis]) << 8) | static_cast<uint8_t>(bytes[2 * axis + 1]);
    contents.body = bytes.substr(6);
    return contents;
}

} // namespace vxtest
