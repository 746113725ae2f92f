#pragma once
// The transport of the inverse diffusion: density moves along z towards the
// denser side, so edges across slices become steeper.
//
// Per iteration every voxel of slices 2..dz-3 with value v gives the fraction
// c of v to its neighbour one slice up (c > 0) or -c to the one below, and
// keeps v (1 - |c|). c is the z gradient over three slices each side (two at
// slices 2, 3 and dz-3) divided by 768 (512), weighted by (256 - v) / 128,
// at most 1, and halved at slices 2 and dz-3. Slices 0, 1, dz-2 and dz-1
// keep their values plus what flows in. After each iteration the values are
// held within 0..255 (not a number: 255); the result is truncated to bytes.
//
// All sums are single-precision floats, but a voxel's own share
// target + v (1 - c), which is summed in double. A target voxel receives its
// shares from below, its own, and from above, in this order, whatever the
// thread count; the file is compiled without fused multiply-adds, so every
// thread count gives the same bytes.
//
// Threads. The volume is cut into bands of rows along y (the transport never
// leaves a column), band i holding rows i dy / T .. (i + 1) dy / T; each band
// works in two float buffers of its own size, so the pass needs 8 bytes per
// voxel however many threads run. No wx or GL header here.
#include <cstdint>

enum class InvDiffuseResult {
    kDone,
    // The input was copied: fewer than 5 slices, or nothing to do.
    kPassedThrough,
    // A band's buffer could not be allocated (the first, or the second of
    // the pair); the input was copied.
    kNoSourceBuffer,
    kNoTargetBuffer,
};

// Iterations below 1 count as 1. Output and input do not overlap.
InvDiffuseResult InvDiffuseVolume(uint8_t* output, const uint8_t* input, const uint32_t dims[3], int32_t iterations,
                                  int threads);

// Buffers larger than this many bytes count as not allocatable (0: no
// limit), so the failure path can be exercised.
void SetInvDiffuseAllocationLimit(uint64_t bytes);
