#pragma once
// The three separable passes of the Gaussian blur of an 8-bit volume.
//
// Width. The width s of an axis is a variance, not a standard deviation:
// the weights are exp(-l^2 / (2 s)) for l = -r..r with the radius
// r = trunc(s) + 1, each computed in double, stored as float and divided by
// their float sum (taken in tap order). A width of 4 is therefore sigma 2 on
// a radius of 5. Width 0 is the single tap 1 (radius 0): the identity.
// Stored projects hold widths in this sense, so it stays. Widths are kept
// within 0..65535 (NaN and negative widths read 0), so no radius overflows.
//
// Passes. x, then y, then z, each a weighted sum of 2r + 1 taps along its
// axis: 3 (2r + 1) taps per voxel instead of (2r + 1)^3. Every sum starts at
// 0 in float and adds weight x value in tap order; only that order fixes the
// result, so the SIMD code (16 bytes or 16 floats at once, unaligned loads)
// gives the bits of the scalar code. The source is built with
// -ffp-contract=off: a fused multiply-add would round differently in one
// path than in the other.
//
// Integer blur (ThreadBluring): every pass truncates to 8 bits. Input to
// output along x for r <= x < dx - r, the first and last r voxels of a row
// copied; output to scratch along y for rows r < y < dy - r (row r itself is
// copied, row dy - r - 1 is blurred); scratch to output along z for slices
// r < z < dz - r. Everything outside those ranges keeps the stage before.
//
// Float blur (ThreadBluringF): input to float A, then along x into a slice
// of the worker's own with the row's end voxels repeated past its ends
// (every voxel is blurred), back into A along y and from A to the output
// along z with the integer blur's copied borders; only the final conversion
// truncates. One float volume and a slice per worker: half the memory of two
// float volumes, with the same sums.
//
// Threads. The volume is cut into T slabs of z slices (slab i holds slices
// i dz / T .. (i + 1) dz / T); a slab of no slices does nothing. Phase one
// runs the x and y passes of every slab, which touch only the slab's own
// slices; phase two, started when phase one has ended, runs the z pass,
// which reads the neighbouring slabs. Each slab writes only its own slices,
// so any thread count gives the same bytes. The slabs run as tasks on the
// worker pool (core/WorkerPool.h). No wx or GL header here.
#include <cstddef>
#include <cstdint>
#include <vector>

constexpr float kMaxBlurWidth = 65535.0f;

// The width as the passes use it: NaN and negatives 0, at most 65535.
float ClampBlurWidth(float width);

struct BlurKernel {
    int32_t radius = 0;
    std::vector<float> weights; // 2 radius + 1 taps; tap i weighs offset i - radius
};

BlurKernel MakeBlurKernel(float width);

// What every slab worker is handed: the three kernels (x, y, z), the volumes
// it reads and writes, its slices z0 <= z < z1 and its pass (0: x and y,
// 3: z).
struct BlurSlab {
    const BlurKernel* kernels;
    uint8_t* output;
    const uint8_t* input;
    uint32_t dims[3];
    uint32_t z0, z1;
    int32_t pass;
    bool simd;
};

// One slab of the integer blur, with the scratch volume between y and z.
class ThreadBluring {
public:
    ThreadBluring(const BlurSlab& slab, uint8_t* scratch) : slab(slab), scratch(scratch) {}
    void Run();

private:
    BlurSlab slab;
    uint8_t* scratch;
};

// One slab of the float blur, with the float volume A and a slice of its
// own: pass 0 converts the input into A and runs x (A to the slice) and y
// (the slice back to A), pass 3 runs z over A and writes the truncated sums.
class ThreadBluringF {
public:
    ThreadBluringF(const BlurSlab& slab, float* volume, float* slice) : slab(slab), a(volume), slice(slice) {}
    void Run();

private:
    BlurSlab slab;
    float* a;
    float* slice;
};

// The whole blur with the three kernels (x, y, z) on up to `threads` workers
// (clamped to 1..16). scratch holds dx dy dz bytes; volume holds dx dy dz
// floats and slices BlurFloatSliceCount floats. simd off takes the scalar
// sums (same result, for checking).
void BlurVolumeInteger(uint8_t* output, const uint8_t* input, uint8_t* scratch, const uint32_t dims[3],
                       const BlurKernel kernels[3], int threads, bool simd = true);
void BlurVolumeFloat(uint8_t* output, const uint8_t* input, float* volume, float* slices, const uint32_t dims[3],
                     const BlurKernel kernels[3], int threads, bool simd = true);
// One slice of dx dy floats per worker.
uint64_t BlurFloatSliceCount(const uint32_t dims[3], int threads);
