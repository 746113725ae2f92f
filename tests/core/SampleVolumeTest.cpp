/*
 * Checks trilinear sampling of a byte volume whose coordinates run from 0 to 1 along each axis.
 * Random points are compared with a slow reference blend, while chosen points pin down the
 * borders, non-finite input and empty volumes. A last test maps a volume too large for 32-bit
 * indices. The voxel order, x fastest and z slowest, is shared by the reference and the sampler,
 * so both must change together.
 */
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include <sys/mman.h>

#include <gtest/gtest.h>

#include "core/SampleVolume.h"
#include "support/TestEnv.h"

namespace {

struct Volume {
    uint32_t nx, ny, nz;
    std::vector<uint8_t> voxels;

    // The index is computed in 32 bits, which is enough for the small volumes here; the test with
    // 2^33 voxels works out its own 64-bit index instead.
    uint8_t At(uint32_t i, uint32_t j, uint32_t k) const { return voxels[i + nx * (j + ny * k)]; }
};

// The fixed seed gives the same voxels on every run, so a failing point can be reproduced.
Volume RandomVolume(uint32_t nx, uint32_t ny, uint32_t nz, unsigned seed)
{
    Volume volume{nx, ny, nz, std::vector<uint8_t>(static_cast<size_t>(nx) * ny * nz)};
    std::mt19937 random(seed);
    for (uint8_t& v : volume.voxels) v = static_cast<uint8_t>(random() & 0xff);
    return volume;
}

// The blend written out corner by corner: each of the eight voxels around
// the point weighs the product of its closeness along the three axes.
double BruteForce(const Volume& volume, double x, double y, double z)
{
    const double scaled[3] = {x * volume.nx, y * volume.ny, z * volume.nz};
    const uint32_t counts[3] = {volume.nx, volume.ny, volume.nz};
    uint32_t cell[3];
    double fraction[3];
    bool lastCell = false;
    for (int a = 0; a < 3; ++a) {
        // The negated comparison also catches NaN, which fails every ordered comparison. Rejecting
        // large values here keeps the conversion to uint32_t below in range.
        if (!(scaled[a] >= 0.0) || scaled[a] >= counts[a]) return 0.0;
        cell[a] = static_cast<uint32_t>(std::floor(scaled[a]));
        fraction[a] = scaled[a] - cell[a];
        lastCell = lastCell || cell[a] + 1 == counts[a];
    }
    // One axis in its last cell is enough to drop the blend on all three, since an upper neighbour
    // would lie outside the volume.
    if (lastCell) return volume.At(cell[0], cell[1], cell[2]);
    double sum = 0.0;
    for (int corner = 0; corner < 8; ++corner) {
        double weight = 1.0;
        uint32_t at[3];
        for (int a = 0; a < 3; ++a) {
            // Bit a of corner picks the upper neighbour on axis a: corner 5, binary 101, is upper
            // in x and z and lower in y.
            const bool upper = (corner >> a) & 1;
            weight *= upper ? fraction[a] : 1.0 - fraction[a];
            at[a] = cell[a] + (upper ? 1 : 0);
        }
        sum += weight * volume.At(at[0], at[1], at[2]);
    }
    return sum;
}

TEST(SampleVolume, MatchesTheCornerByCornerBlendAtRandomPoints)
{
    const Volume volume = RandomVolume(7, 5, 4, 11);
    std::mt19937 random(3);
    // Reaching 0.1 past both ends makes some points fall outside, so the zero result is compared
    // as well as the blend.
    std::uniform_real_distribution<double> coordinate(-0.1, 1.1);
    for (int n = 0; n < 20000; ++n) {
        const double x = coordinate(random), y = coordinate(random), z = coordinate(random);
        ASSERT_NEAR(SampleVolumeTrilinear(volume.nx, volume.ny, volume.nz, x, y, z, volume.voxels.data()),
                    BruteForce(volume, x, y, z), 1e-9)
            << "at " << x << ", " << y << ", " << z;
    }
}

TEST(SampleVolume, EdgesAndOutsidePoints)
{
    const Volume volume = RandomVolume(6, 5, 4, 5);
    auto sample = [&volume](double x, double y, double z) {
        return SampleVolumeTrilinear(volume.nx, volume.ny, volume.nz, x, y, z, volume.voxels.data());
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The value 1.0 is already outside, as 1.0 * 6 gives cell 6 of 0..5. A tiny negative must not
    // be truncated into cell 0, and 5e9 * 4 does not fit 32 bits.
    for (const auto& [x, y, z] : {std::array{1.0, 0.5, 0.5}, {0.5, 1.0, 0.5}, {0.5, 0.5, 1.0}, {-1e-12, 0.5, 0.5},
                                  {nan, 0.5, 0.5}, {0.5, nan, 0.5}, {0.5, 0.5, -nan}, {inf, 0.5, 0.5},
                                  {0.5, -inf, 0.5}, {1e300, 0.5, 0.5}, {0.5, 0.5, 5e9}})
        EXPECT_EQ(sample(x, y, z), 0.0) << x << ", " << y << ", " << z;

    // In the last cell along any axis the voxel itself, no blend.
    EXPECT_EQ(sample(5.7 / 6, 1.3 / 5, 2.5 / 4), volume.At(5, 1, 2));
    // Only y is in its last cell (4.9 of 5), yet the fractions in x and z are ignored too.
    EXPECT_EQ(sample(2.2 / 6, 4.9 / 5, 0.1 / 4), volume.At(2, 4, 0));
    EXPECT_EQ(sample(0.0, 0.0, 3.99 / 4), volume.At(0, 0, 3));
    EXPECT_EQ(sample(0.0, 0.0, 0.0), volume.At(0, 0, 0)) << "a voxel's value stands at its lower corner";

    // At the centre of an interior cell, the mean of its eight corners.
    double mean = 0.0;
    // The point scales to (3.5, 2.5, 1.5): cells 3, 2 and 1 with fraction 0.5 on each axis, so
    // each corner weighs 1/8.
    for (uint32_t k = 1; k <= 2; ++k)
        for (uint32_t j = 2; j <= 3; ++j)
            for (uint32_t i = 3; i <= 4; ++i) mean += volume.At(i, j, k) / 8.0;
    EXPECT_NEAR(sample(3.5 / 6, 2.5 / 5, 1.5 / 4), mean, 1e-12);

    // An empty volume has nothing to read.
    EXPECT_EQ(SampleVolumeTrilinear(0, 5, 4, 0.0, 0.0, 0.0, nullptr), 0.0);
    // With a null pointer, the zero count must be noticed before any voxel is read.
    EXPECT_EQ(SampleVolumeTrilinear(6, 5, 0, 0.5, 0.5, 0.5, nullptr), 0.0);
}

TEST(SampleVolume, IndexesVolumesBeyondFourGigavoxels)
{
    // 65536 x 65536 x 2 voxels: the second slice starts at 2^32. Only the
    // pages read are ever touched.
    constexpr uint32_t n = 65536;
    const size_t bytes = static_cast<size_t>(n) * n * 2;
    const vxtest::RoomForUntouchedMemory room(bytes);
    void* mapping = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (mapping == MAP_FAILED) GTEST_SKIP() << "cannot reserve 8 GiB of address space";
    auto* voxels = static_cast<uint8_t*>(mapping);
    // This is voxel (5, 7, 1), index 4295426053; its low 32 bits are 458757, which is voxel (5, 7,
    // 0).
    const uint64_t inSecondSlice = 5 + static_cast<uint64_t>(n) * (7 + static_cast<uint64_t>(n));
    voxels[inSecondSlice] = 200;
    voxels[inSecondSlice & 0xffffffffu] = 17; // where a 32-bit index would land
    // z scales to 1.5, the last of two slices, so the voxel comes back unblended and the
    // comparison can be exact.
    EXPECT_EQ(SampleVolumeTrilinear(n, n, 2, 5.0 / n, 7.0 / n, 0.75, voxels), 200.0);
    munmap(mapping, bytes);
}

} // namespace
