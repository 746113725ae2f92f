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

void FillIndexedRGBA(uint8_t* texels, const uint8_t* voxels, uint64_t count, const VoxelColorLUT& table)
{
    for (uint64_t i = 0; i < count; ++i) std::memcpy(texels + 4 * i, table.entries[voxels[i]], 4);
}

void FillTwoSourceRGBA(uint8_t* texels, const uint8_t* colourVoxels, const uint8_t* alphaVoxels, uint64_t count,
                       const VoxelColorLUT& table)
{
    for (uint64_t i = 0; i < count; ++i) {
        std::memcpy(texels + 4 * i, table.entries[colourVoxels[i]], 3);
        texels[4 * i + 3] = alphaVoxels[i];
    }
}
