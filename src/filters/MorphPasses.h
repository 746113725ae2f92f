#pragma once
// Grey-scale erosion and dilation of an 8-bit volume with a sphere- or
// ellipsoid-shaped structuring element of at most 25 x 25 x 25 cells.
//
// Element. kx = 2 rx + 1 cells along x (likewise y, z); a cell is inside when
// its offsets, each scaled to the units of the longest axis (kL cells,
// truncated toward zero) and squared, sum to less than (kL / 2 + 0.5)^2. So a
// sphere of radius r holds the cells at squared distance at most r^2 + r
// (19 for r = 1, 81 for r = 2, no corners). Where x is the longest axis this
// is the element stored projects were made with; scaling to x alone when x is
// shorter gave nearly a box. Radii are used within 0..12, and any kernel type
// but the ellipsoid is a sphere.
//
// Passes. Erosion writes the minimum of the source over the element centred
// on each voxel, dilation the maximum over the mirrored element; cells that
// fall outside the volume are left out (no padding with 0 or 255). The
// element's rows along x are centred runs, so each pass is a min (max) over
// its rows of the source rows filtered along x with the run's half width w:
// filtering a slice with w follows from w - 1 in one step
// (M_w[x] = min(M_{w-1}[x-1], M_{w-1}[x+1]) for w >= 2), and folding a filtered
// row into the output is one vector min over the row. The cost per voxel is
// about (rows of the element + rx (kz + 7) / 8) / 16 byte operations, against
// the cells of the element (up to 15625) for a direct scan.
//
// Threads. The output is cut into chunks of 8 slices (one chunk of all slices
// on one thread); a chunk reads the source slices within rz of it and writes
// only its own. Min and max are exact, so every thread count and chunking
// gives the same bytes. The chunks run as tasks on the worker pool
// (core/WorkerPool.h). No wx or GL header here.
#include <cstddef>
#include <cstdint>
#include <vector>

constexpr int32_t kMorphMaxRadius = 12;
constexpr int32_t kMorphMaxCells = 2 * kMorphMaxRadius + 1;

struct MorphElement {
    int32_t kx = 1;
    int32_t ky = 1;
    int32_t kz = 1;
    // kz * ky * kx flags, x fastest.
    std::vector<uint8_t> inside;

    bool IsInside(int32_t x, int32_t y, int32_t z) const
    {
        return inside[static_cast<size_t>((z * ky + y) * kx + x)] != 0;
    }
    int32_t CountCells() const;
};

// Kernel type 1: the ellipsoid of radii (ax, ay, az); any other: the sphere
// of the radius. Radii are clamped to 0..12.
MorphElement MakeMorphElement(uint32_t kernelType, int32_t radius, const int32_t radii[3]);

// One pass over the whole volume; source and destination do not overlap.
// False, with nothing written, when the workers' two slices each cannot be
// allocated.
bool MorphErode(const uint8_t* source, uint8_t* destination, const uint32_t dims[3], const MorphElement& element,
                int threads);
bool MorphDilate(const uint8_t* source, uint8_t* destination, const uint32_t dims[3], const MorphElement& element,
                 int threads);

// The slices of one chunk: 8, or all of them on one thread.
uint32_t MorphChunkSlices(uint32_t depth, int threads);
