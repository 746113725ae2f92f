#pragma once
// One slice of an 8-bit volume shown as a relief: the slice taken across an
// axis at a fractional layer, and a shading normal for every pixel of it.
//
// Volume. nx * ny * nz bytes, x fastest, then y, then z; voxel offsets are
// 64-bit. Slice image: rows of bytes, laid out by axis as
//   x at layer L: rows z (nz), columns y (ny), pixel [r][c] = voxel (L, c, r)
//   y at layer L: rows z (nz), columns x (nx), pixel [r][c] = voxel (c, L, r)
//   z at layer L: rows y (ny), columns x (nx), pixel [r][c] = voxel (c, r, L)
//
// Extraction. The layer is first held within 0..n-1 (n the size along the
// axis; NaN counts as 0), so a key curve overshooting the ends still reads
// inside the volume. k0 = layer + 1e-6 truncated, k1 = k0 + 1 held to n - 1,
// f = layer - k0 as a float. With f == 0 the slice is layer k0 unchanged;
// otherwise every pixel is (1 - f) v(k0) + f v(k1) in single precision,
// truncated (not rounded): 12.5 between 10 and 21 gives 15.
//
// Normals. The slice is a height field; X is the slope term along the
// columns, Y along the rows, Z across the slice. Inner pixels take central
// differences, the border rows and columns one-sided ones. Slopes are scaled
// by sx = scale * a / 4096 and sy = scale * b / 4096 (a columns, b rows),
// negated, and (X, Y, 1) normalised; invert negates all three. The inner rows
// run in ranges of 64 rows, N ranges a batch, every batch joined before the
// next starts, on the program's pool of parked workers (the caller is one of
// them, so one thread wakes no other). The two border rows are done on the
// caller's thread first. Each pixel's arithmetic is the same on any thread
// and in the vector paths (SSE2, AVX2 where the processor has it), so every
// thread count and every processor gives the same doubles.
//
// Rescaling. The normal arrays carry the box size they were last drawn in;
// a draw in another box multiplies each array by the ratio of the new side
// to the stored one for the component that array belongs to, once.
//
// Slices narrower or lower than 2 have no differences to take; the callers
// do not ask for them, and these functions leave the arrays empty if asked.
// No wx or GL here.
#include <cstdint>
#include <vector>

using SliceImage = std::vector<std::vector<uint8_t>>;
using NormalRows = std::vector<std::vector<double>>;

// Rows and columns of the slice across the axis (0 x, 1 y, 2 z) of a volume
// of the sizes.
void SliceShape(int axis, const int32_t size[3], int32_t& columns, int32_t& rows);

// The layer held within 0..n-1 (NaN: 0).
double HoldLayer(double layer, int32_t n);

// Takes the slice across the axis at the layer; the slice is resized to the
// shape of that axis. Nothing for an empty volume.
void ExtractSlice(const uint8_t* voxels, const int32_t size[3], int axis, double layer, SliceImage& slice);

// The worker of one row range: rows [firstRow, endRow) of the normal arrays
// from the slice, the rows next to the range read, only the range written;
// negate gives the inverted normals.
class ThreadCalcNormal {
public:
    void Prepare(const SliceImage* slice, NormalRows* x, NormalRows* y, NormalRows* z, int32_t width, int32_t firstRow,
                 int32_t endRow, double scaleX, double scaleY, bool negate = false);
    int Entry();

private:
    const SliceImage* slice = nullptr;
    NormalRows* normalX = nullptr;
    NormalRows* normalY = nullptr;
    NormalRows* normalZ = nullptr;
    int32_t a = 0;
    int32_t first = 0;
    int32_t end = 0;
    double sx = 0.0;
    double sy = 0.0;
    bool invert = false;
};

// The row ranges of the batches for b rows and N threads, as [first, end)
// pairs, batch after batch; batchSizes the number of ranges of each.
struct NormalBatchPlan {
    std::vector<std::pair<int32_t, int32_t>> ranges;
    std::vector<int32_t> batchSizes;
};
NormalBatchPlan PlanNormalBatches(int32_t rows, int32_t threads);

// Fills X, Y and Z (resized to b rows of a) from the slice of a columns and
// b rows. threads is held to 1..16. A worker that cannot be started ends the
// program (the pool's rule).
void CalcSliceNormals(const SliceImage& slice, NormalRows& x, NormalRows& y, NormalRows& z, int32_t a, int32_t b,
                      double scale, bool invert, int threads);

// The widest vector path the normals may take: 0 plain, 1 SSE2, 2 AVX2
// (the default; each only where the processor has it). All give the same
// doubles; tests compare them.
void LimitSliceNormalPaths(int widest);

// Brings the arrays from the stored box size to the new one (see above);
// stored becomes size. kx, ky, kz: the size component of each array.
void RescaleSliceNormals(NormalRows& x, NormalRows& y, NormalRows& z, const double size[3], int32_t columns,
                         int32_t rows, double stored[3], int kx, int ky, int kz);

// The indices of quad strip s of a grid w vertices wide: (lo + k, hi + k),
// or (hi + k, lo + k) reversed, with lo = s * w and hi = lo + w.
void FillStripIndices(uint32_t strip, uint32_t w, bool reversed, std::vector<uint32_t>& indices);
