#include "render/VoxelColorLUT.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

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

#if defined(__x86_64__) && defined(__GNUC__)
#define VOXLUME_TEXELS_VBMI 1

namespace {

// How each byte of a texel is found: looked up in its plane of the table,
// the same for every voxel, the voxel itself (the program's alpha), or the
// same as an earlier byte (a grey map's R, G and B).
enum class PlaneWay : uint8_t { kLookUp, kConstant, kVoxel, kSameAsR, kSameAsG };

// 64 voxels to a pass on processors with byte permutes across 512-bit
// registers (AVX-512 VBMI): each byte of a texel that needs a look-up is
// found in its own 256-byte plane of the table held in four registers (two
// 128-byte permutes chosen by the voxel's high bit), and the four planes are
// interleaved into texels. Two to four times as fast as a load per voxel,
// which made the table expansion cost more than OpenGL's own copy of the
// texels, and the uploading thread does both whenever the pool's threads are
// held back.
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) uint64_t FillIndexedRGBAWide(uint8_t* texels,
                                                                                   const uint8_t* voxels,
                                                                                   uint64_t count,
                                                                                   const VoxelColorLUT& table)
{
    alignas(64) uint8_t planes[4][256];
    for (int k = 0; k < 256; ++k)
        for (int c = 0; c < 4; ++c) planes[c][k] = table.entries[k][c];
    PlaneWay way[4];
    for (int c = 0; c < 4; ++c) {
        bool constant = true, voxel = true, sameR = c > 0, sameG = c > 1;
        for (int k = 0; k < 256; ++k) {
            constant = constant && planes[c][k] == planes[c][0];
            voxel = voxel && planes[c][k] == k;
            sameR = sameR && planes[c][k] == planes[0][k];
            sameG = sameG && planes[c][k] == planes[1][k];
        }
        way[c] = constant ? PlaneWay::kConstant
                 : voxel  ? PlaneWay::kVoxel
                 : sameR  ? PlaneWay::kSameAsR
                 : sameG  ? PlaneWay::kSameAsG
                          : PlaneWay::kLookUp;
    }
    __m512i quarter[4][4];
    for (int c = 0; c < 4; ++c)
        for (int q = 0; q < 4; ++q) quarter[c][q] = _mm512_load_si512(planes[c] + 64 * q);
    // The unpacks below work within 128-bit lanes: byte 16L + 4j + m of a
    // plane ends up as texel 4L + m of output register j. The voxels are put
    // in that order first (a 4 x 4 transpose of groups of four), so each
    // output register holds 16 consecutive texels.
    alignas(64) uint8_t order[64];
    for (int lane = 0; lane < 4; ++lane)
        for (int j = 0; j < 4; ++j)
            for (int m = 0; m < 4; ++m) order[16 * lane + 4 * j + m] = static_cast<uint8_t>(16 * j + 4 * lane + m);
    const __m512i transpose = _mm512_load_si512(order);
    uint64_t i = 0;
    for (; i + 64 <= count; i += 64) {
        const __m512i index = _mm512_permutexvar_epi8(transpose, _mm512_loadu_si512(voxels + i));
        const __mmask64 high = _mm512_movepi8_mask(index);
        __m512i plane[4];
        for (int c = 0; c < 4; ++c) {
            switch (way[c]) {
            case PlaneWay::kConstant: plane[c] = quarter[c][0]; break;
            case PlaneWay::kVoxel: plane[c] = index; break;
            case PlaneWay::kSameAsR: plane[c] = plane[0]; break;
            case PlaneWay::kSameAsG: plane[c] = plane[1]; break;
            case PlaneWay::kLookUp: {
                const __m512i low = _mm512_permutex2var_epi8(quarter[c][0], index, quarter[c][1]);
                const __m512i upper = _mm512_permutex2var_epi8(quarter[c][2], index, quarter[c][3]);
                plane[c] = _mm512_mask_blend_epi8(high, low, upper);
                break;
            }
            }
        }
        const __m512i rgLow = _mm512_unpacklo_epi8(plane[0], plane[1]);
        const __m512i rgHigh = _mm512_unpackhi_epi8(plane[0], plane[1]);
        const __m512i baLow = _mm512_unpacklo_epi8(plane[2], plane[3]);
        const __m512i baHigh = _mm512_unpackhi_epi8(plane[2], plane[3]);
        uint8_t* out = texels + 4 * i;
        _mm512_storeu_si512(out, _mm512_unpacklo_epi16(rgLow, baLow));
        _mm512_storeu_si512(out + 64, _mm512_unpackhi_epi16(rgLow, baLow));
        _mm512_storeu_si512(out + 128, _mm512_unpacklo_epi16(rgHigh, baHigh));
        _mm512_storeu_si512(out + 192, _mm512_unpackhi_epi16(rgHigh, baHigh));
    }
    return i;
}

bool HasWideByteTables()
{
    static const bool has = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                            __builtin_cpu_supports("avx512vbmi");
    return has;
}

} // namespace
#endif

void FillIndexedRGBA(uint8_t* texels, const uint8_t* voxels, uint64_t count, const VoxelColorLUT& table)
{
    uint64_t i = 0;
#if defined(VOXLUME_TEXELS_VBMI)
    if (count >= 64 && HasWideByteTables()) i = FillIndexedRGBAWide(texels, voxels, count, table);
    if (i == count) return;
#endif
    uint32_t words[256];
    EntryWords(table, words);
    // A byte load, a table load and a 32-bit store per voxel, eight voxels to
    // a pass. Gathering the eight texels in a local array and copying it out
    // in one piece cost three times as much: the wide load has to wait for
    // the narrow stores before it, which cannot be forwarded to it.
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
