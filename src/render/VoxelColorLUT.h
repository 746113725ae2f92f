#pragma once
// The 256-entry colour table of a slot's RGBA volume textures, and the voxel
// kernels that turn 8-bit voxels into texels.
//
// Volume textures are drawn with the texture environment GL_BLEND and a zero
// constant colour, so a fragment gets (1 - texel colour) x the layer colour.
// The table therefore stores its colours inverted: entry k holds
// 255 - trunc(c x 255) for each component of the colour map at k / 255
// (clamped), and k itself as alpha, so the map's own colour reaches the screen.
//
// The kernels write texels for n voxels into a buffer the caller owns:
//   luminance-alpha   L = trunc((255 - v) x factor), A = v
//   indexed RGBA      the table's entry at v (what OpenGL's colour-index
//                     upload through pixel maps gives, built on the CPU)
//   two-source RGBA   colour of the table's entry at c[i], alpha a[i]
// No OpenGL here; the texture code uploads what these fill.
#include <cstdint>

struct VoxelColorLUT {
    uint8_t entries[256][4]; // R, G, B, A
};

// The table of colour map `map` of the program's colour-map table; -1 (no
// Volume entry) is taken as map 0, plain white.
VoxelColorLUT BuildVoxelColorLUT(int32_t map);

// A factor outside 0..1 (a hand-edited project) would wrap the byte; the
// luminance is held within 0..255.
void FillLuminanceAlpha(uint8_t* texels, const uint8_t* voxels, uint64_t count, float factor);
void FillIndexedRGBA(uint8_t* texels, const uint8_t* voxels, uint64_t count, const VoxelColorLUT& table);
void FillTwoSourceRGBA(uint8_t* texels, const uint8_t* colourVoxels, const uint8_t* alphaVoxels, uint64_t count,
                       const VoxelColorLUT& table);
