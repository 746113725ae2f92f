#include "render/VoxelColorLUT.h"

#include <algorithm>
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

inline void StoreTexel(uint8_t* at, uint32_t texel) { std::memcpy(at, &texel, 4); }

} // namespace

void FillIndexedRGBA(uint8_t* texels, const uint8_t* voxels, uint64_t count, const VoxelColorLUT& table)
{
    uint32_t words[256];
    EntryWords(table, words);
    // A byte load, a table load and a 32-bit store per voxel, eight voxels to
    // a pass. Gathering the eight texels in a local array and copying it out
    // in one piece cost three times as much: the wide load has to wait for
    // the narrow stores before it, which cannot be forwarded to it.
    uint64_t i = 0;
    for (; i + 8 <= count; i += 8) {
#pragma GCC unroll 8
        for (int k = 0; k < 8; ++k) StoreTexel(texels + 4 * (i + k), words[voxels[i + k]]);
    }
    for (; i < count; ++i) StoreTexel(texels + 4 * i, words[voxels[i]]);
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
    for (int k = 0; k < 256; ++k) words[k] &= ~alphaMask;
    auto texel = [&](uint64_t i) { return words[colourVoxels[i]] | (uint32_t{alphaVoxels[i]} << alphaShift); };
    uint64_t i = 0;
    for (; i + 8 <= count; i += 8) {
#pragma GCC unroll 8
        for (int k = 0; k < 8; ++k) StoreTexel(texels + 4 * (i + k), texel(i + k));
    }
    for (; i < count; ++i) StoreTexel(texels + 4 * i, texel(i));
}
