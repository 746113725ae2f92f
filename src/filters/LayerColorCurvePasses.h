#pragma once
// The voxel work of the density-curve entry: a linear density gradient laid
// over a volume as a layer and composited into the voxels.
//
// Every voxel (j, i, k) of an n_x x n_y x n_z volume sits at the normalised
// point (j/n_x, i/n_y, k/n_z); its place t along the segment from the in
// point to the out point is the projection onto the segment, clamped to
// 0..1 (in = out gives t = 0 everywhere). The layer level is A + (B - A) t,
// truncated, in 1/32 density units (A, B = density x 255 x 32), so a layer
// value holds the 8-bit density above 5 fractional bits.
//
// Dither: along each slice, x fastest, then y (rows are not kept apart), the
// fractional bits of a value carry into the next one, so the integer parts
// alternate and average to the unquantised density. Levels are kept within
// 0..8160 (densities within 0..1), so value plus carry never leaves the
// range where the carry is exactly the fractional bits.
//
// Compositing takes q = layer / 32: 0 Add min(in + q, 255), 1 Substract
// max(in - q, 0), 2 Multiply in x layer / 8160 truncated (double precision),
// 3 Overwrite q. Any other mode passes the input through.
//
// Threads: one task per z slice (ThreadMakeLayer) builds, dithers and
// composites its own slice, on up to `threads` workers of the pool, in a
// slice-sized layer buffer of its worker; a slice never reads another, so
// every thread count gives the same bytes.
// No wx or GL here.
#include <cstdint>

struct DensityLayerSetup {
    double in[3] = {0.0, 0.0, 0.0};
    double out[3] = {1.0, 1.0, 0.0};
    // Layer levels at the in and the out point, 0..8160.
    int32_t levelIn = 0;
    int32_t levelOut = 816;
    bool dither = true;
};

constexpr int32_t kLayerFractionBits = 5;
constexpr int32_t kLayerFullLevel = 255 << kLayerFractionBits;

// A density (0..1; others held there, NaN as 0) as a layer level, computed
// in single precision and truncated.
int32_t DensityToLayerLevel(float density);

// One slice's share of the layer.
class ThreadMakeLayer {
public:
    ThreadMakeLayer(uint16_t* layer, const DensityLayerSetup& setup, const uint32_t dims[3], uint32_t slice);
    // Fills the slice's n_x x n_y layer values (dithered when asked).
    void Entry();

private:
    uint16_t* layer;
    const DensityLayerSetup& setup;
    uint32_t dims[3];
    uint32_t slice;
};

// Composites count voxels with their layer values; false for an unknown mode
// (nothing written).
bool CompositeDensityLayer(uint8_t* output, const uint8_t* input, const uint16_t* layer, uint64_t count,
                           uint32_t mode);

// The whole pass into output (distinct from input). Unknown modes copy the
// input. False when the layer could not be allocated (output untouched).
bool ApplyDensityLayer(uint8_t* output, const uint8_t* input, const uint32_t dims[3], const DensityLayerSetup& setup,
                       uint32_t mode, int threads);
