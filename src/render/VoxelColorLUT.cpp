#include "render/VoxelColorLUT.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "render/ColorMapTable.h"

VoxelColorLUT BuildVoxelColorLUT(int32_t map)
{
    if (map < 0) map = 0;
    const ColorMapTable_cls& maps = GetColorMapTable();
    VoxelColorLUT table{};
    for (int k = 0; k < 256; ++k) {
        float colour[3];
        maps.GetColor(colour, static_cast<float>(k) / 255.0f, map, true);
        for (int c = 0; c < 3; ++c) {
            const auto level = static_cast<uint8_t>(static_cast<int>(colour[c] * 255.0f) & 0xFF);
            table.entries[k][c] = static_cast<uint8_t>(255 - level);
        }
        table.entries[k][3] = static_cast<uint8_t>(k);
    }
    return table;
}

void FillLuminanceAlpha(uint8_t* texels, const uint8_t* voxels, uint64_t count, float factor)
{
    // One multiplication per value, not per voxel.
    uint8_t luminance[256];
    for (int v = 0; v < 256; ++v) {
        const float scaled = std::trunc(static_cast<float>(255 - v) * factor);
        luminance[v] = static_cast<uint8_t>(std::clamp(scaled, 0.0f, 255.0f));
    }
    for (uint64_t i = 0; i < count; ++i) {
        texels[2 * i] = luminance[voxels[i]];
        texels[2 * i + 1] = voxels[i];
    }
}

namespace {

// The entries as whole words in memory order, so a texel is one load and one store.
void EntryWords(const VoxelColorLUT& table, uint32_t words[256])
{
    for (int k = 0; k < 256; ++k) std::memcpy(&words[k], table.entries[k], 4);
}

} // namespace

void FillIndexedRGBA(uint8_t* texels, const uint8_t* voxels, uint64_t count, const VoxelColorLUT& table)
{
    uint32_t words[256];
    EntryWords(table, words);
    uint64_t i = 0;
    // Eight voxels per load; the table stays in the first-level cache.
    for (; std::endian::native == std::endian::little && i + 8 <= count; i += 8) {
        uint64_t eight;
        std::memcpy(&eight, voxels + i, 8);
        uint32_t out[8];
        for (int k = 0; k < 8; ++k) out[k] = words[(eight >> (8 * k)) & 0xFF];
        std::memcpy(texels + 4 * i, out, sizeof out);
    }
    for (; i < count; ++i) std::memcpy(texels + 4 * i, &words[voxels[i]], 4);
}

void FillTwoSourceRGBA(uint8_t* texels, const uint8_t* colourVoxels, const uint8_t* alphaVoxels, uint64_t count,
                       const VoxelColorLUT& table)
{
    uint32_t words[256];
    EntryWords(table, words);
    // Byte 3 in memory is the alpha whatever the machine's byte order.
    uint32_t alphaMask = 0;
    const uint8_t alphaBytes[4] = {0, 0, 0, 0xFF};
    std::memcpy(&alphaMask, alphaBytes, 4);
    const int alphaShift = alphaMask == 0xFF000000u ? 24 : 0;
    for (uint64_t i = 0; i < count; ++i) {
        const uint32_t texel = (words[colourVoxels[i]] & ~alphaMask) | (uint32_t{alphaVoxels[i]} << alphaShift);
        std::memcpy(texels + 4 * i, &texel, 4);
    }
}
