// The three-view's face images against a voxel-by-voxel reduction, its
// cross-section faces against the slice rule, and the fillers' patches and
// rows.
#include <algorithm>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "objects/ThreeViewFaces.h"

namespace {

// Compares the faces, filler patches and patch rows of the three-view with values worked out here
// by simpler means. Voxels lie x fastest, then y, then z, and both the reference reduction and the
// hand-filled cross-section volume rely on that order. A face image is first given its shape for
// the axis, then filled in place, then read as image[row][column]. The patch tests need no voxels:
// they go from offsets and shown sides to patches, and from a patch to rows of points.
uint8_t Voxel(const std::vector<uint8_t>& v, const int32_t s[3], int x, int y, int z)
{
    return v[static_cast<size_t>(x + s[0] * (y + s[1] * z))];
}

// The reduction spelt out: pixel (row, column) of the face of the axis.
uint8_t Reference(const std::vector<uint8_t>& v, const int32_t s[3], int axis, uint32_t mode, int row, int column)
{
    // 64 bits hold the sum for any int32_t depth: 2^31 voxels of 255 stay below 2^39.
    uint64_t sum = 0;
    uint8_t most = 0;
    uint8_t least = 255;
    for (int k = 0; k < s[axis]; ++k) {
        int p[3];
        p[axis] = k;
        // The lower of the two remaining axes runs along the columns and the higher along the
        // rows, so the face across y has x as its column and z as its row.
        if (axis == 0) {
            p[1] = column;
            p[2] = row;
        } else if (axis == 1) {
            p[0] = column;
            p[2] = row;
        } else {
            p[0] = column;
            p[1] = row;
        }
        const uint8_t value = Voxel(v, s, p[0], p[1], p[2]);
        sum += value;
        most = std::max(most, value);
        least = std::min(least, value);
    }
    // Integer division drops the fraction: values 31, 128, 225 and 71 sum to 455 and give 113, not
    // 114.
    if (mode == kThreeViewAverage) return static_cast<uint8_t>(sum / static_cast<uint64_t>(s[axis]));
    return mode == kThreeViewMaximum ? most : least;
}

// Returns a zeroed image with the outer index for rows and the inner one for columns, sized by
// what ThreeViewFaceShape reports for the axis.
SliceImage Shaped(int axis, const int32_t size[3])
{
    int32_t columns = 0, rows = 0;
    ThreeViewFaceShape(axis, size, columns, rows);
    return SliceImage(static_cast<size_t>(rows), std::vector<uint8_t>(static_cast<size_t>(columns), 0));
}

} // namespace

TEST(ThreeViewFaces, EveryModeOnEveryAxisMatchesTheVoxelByVoxelReduction)
{
    // Three different lengths, so a face with its axes swapped shows in its shape as well as in
    // its pixels.
    const int32_t size[3] = {4, 3, 2};
    std::vector<uint8_t> voxels(24);
    // Scattered values, so no axis' order happens to give the right answer.
    for (size_t k = 0; k < voxels.size(); ++k) voxels[k] = static_cast<uint8_t>((k * 97 + 31) % 251);
    const struct {
        int axis;
        int32_t columns, rows;
    } shapes[] = {{0, 3, 2}, {1, 4, 2}, {2, 4, 3}};
    for (const auto& shape : shapes)
        for (uint32_t mode : {kThreeViewAverage, kThreeViewMaximum, kThreeViewMinimum}) {
            SCOPED_TRACE(testing::Message() << "axis " << shape.axis << " mode " << mode);
            SliceImage image = Shaped(shape.axis, size);
            // Asserted, not expected, because the pixel loops below index the image with the
            // table's rows and columns.
            ASSERT_EQ(image.size(), static_cast<size_t>(shape.rows));
            ASSERT_EQ(image[0].size(), static_cast<size_t>(shape.columns));
            ComputeThreeViewFace(voxels.data(), size, shape.axis, mode, 0.0, image);
            for (int r = 0; r < shape.rows; ++r)
                for (int c = 0; c < shape.columns; ++c)
                    EXPECT_EQ(image[r][c], Reference(voxels, size, shape.axis, mode, r, c)) << r << "," << c;
        }
}

TEST(ThreeViewFaces, ACrossSectionBetweenTwoLayersTakesTheirTruncatedMeanAndAnUnknownModeWritesNothing)
{
    const int32_t size[3] = {16, 3, 2};
    std::vector<uint8_t> voxels(16 * 3 * 2, 0);
    for (int z = 0; z < 2; ++z)
        for (int y = 0; y < 3; ++y) {
            // Only the layers x = 10 and x = 11 hold values; reading any other layer would pull
            // the result towards 0.
            voxels[static_cast<size_t>(10 + 16 * (y + 3 * z))] = static_cast<uint8_t>(10 + y + z);
            voxels[static_cast<size_t>(11 + 16 * (y + 3 * z))] = static_cast<uint8_t>(21 + 2 * y + z);
        }
    SliceImage image = Shaped(0, size);
    // Position 10.5 lies halfway between the two filled layers. At y = 0, z = 0 they hold 10 and
    // 21, whose mean of 15.5 must come out as 15.
    ComputeThreeViewFace(voxels.data(), size, 0, kThreeViewCrossSection, 10.5, image);
    for (int z = 0; z < 2; ++z)
        for (int y = 0; y < 3; ++y) {
            const int low = 10 + y + z, high = 21 + 2 * y + z;
            EXPECT_EQ(image[z][y], static_cast<uint8_t>(0.5f * low + 0.5f * high)) << y << "," << z;
        }

    SliceImage kept = Shaped(0, size);
    // 77 differs from the zeros Shaped leaves, so even a write of 0 by the unknown mode 9 would be
    // noticed.
    for (auto& row : kept) std::fill(row.begin(), row.end(), 77);
    ComputeThreeViewFace(voxels.data(), size, 0, 9, 0.0, kept);
    for (const auto& row : kept)
        for (uint8_t value : row) EXPECT_EQ(value, 77);
}

TEST(ThreeViewFaces, FillersCoverTheGapsOfTheShownSidesAndCornersOnlyWhereBothNeighboursShow)
{
    // No offsets: only the last column's and row's strips, up to the box edge.
    std::vector<ThreeViewPatch> none = ThreeViewFillerPatches(10, 8, false, true, 0.0, false, true, 0.0);
    // The side strips come first and their corner last. With 10 columns and 8 rows the expected
    // starts are 8/10 for the p strip, 7/8 for the q strip and 9/10 for the corner.
    ASSERT_EQ(none.size(), 3u);
    EXPECT_DOUBLE_EQ(none[0].p0, 0.8);
    EXPECT_DOUBLE_EQ(none[0].p1, 1.0);
    EXPECT_DOUBLE_EQ(none[1].q0, 0.875);
    EXPECT_DOUBLE_EQ(none[1].q1, 1.0);
    EXPECT_DOUBLE_EQ(none[2].p0, 0.9) << "the corner";

    // Each shown side gives one patch, and each corner between two shown sides one more. Two
    // opposite sides share no corner and give 2, two adjacent ones give 3, and all four give 4 + 4
    // = 8.
    const struct {
        bool minusP, plusP, minusQ, plusQ;
        size_t patches;
    } cases[] = {
        {false, false, false, false, 0}, {true, false, false, false, 1}, {true, true, false, false, 2},
        {true, false, true, false, 3},   {true, true, true, true, 8},    {false, true, true, false, 3},
    };
    for (const auto& c : cases) {
        const auto patches = ThreeViewFillerPatches(10, 10, c.minusP, c.plusP, 0.2, c.minusQ, c.plusQ, 0.3);
        EXPECT_EQ(patches.size(), c.patches) << c.minusP << c.plusP << c.minusQ << c.plusQ;
    }
    // With every side shown, indices 0 to 3 are the sides and 4 to 7 the corners, from the
    // minus-minus corner at 4 to the plus-plus corner at 7.
    const auto all = ThreeViewFillerPatches(10, 10, true, true, 0.2, true, true, 0.3);
    EXPECT_DOUBLE_EQ(all[4].p0, -0.2);
    EXPECT_DOUBLE_EQ(all[4].q0, -0.3);
    EXPECT_DOUBLE_EQ(all[7].p1, 1.2);
    EXPECT_DOUBLE_EQ(all[7].q1, 1.3);
}

TEST(ThreeViewFaces, APatchIsCutIntoRowsOfTwoVoxelStepsEndingOnItsBorders)
{
    // 0.5 of 10 voxels: two steps of 0.2 and the end at 0.5.
    const auto rows = ThreeViewPatchRows({0.0, 0.5, 0.0, 0.4}, 10, 10);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_DOUBLE_EQ(rows[0].qa, 0.0);
    EXPECT_DOUBLE_EQ(rows[0].qb, 0.2);
    EXPECT_DOUBLE_EQ(rows[2].qb, 0.4);
    ASSERT_EQ(rows[0].ps.size(), 3u);
    EXPECT_DOUBLE_EQ(rows[0].ps[1], 0.2);
    // Three points mean that the last interval runs from 0.2 straight to 0.5: the border is kept
    // exactly, at the price of one longer step.
    EXPECT_DOUBLE_EQ(rows[0].ps[2], 0.5);
    // An absurd extent from a file is cut, not allocated.
    const auto huge = ThreeViewPatchRows({0.0, 1e12, 0.0, 0.1}, 10, 10);
    // Steps of 0.2 over 1e12 would need 5e12 points; 65537 points are 65536 intervals and the
    // closing border.
    EXPECT_LE(huge[0].ps.size(), 65537u);
}

TEST(ThreeViewFaces, AFillerFarOutOnBothAxesKeepsItsPointsBoundedAndItsBorders)
{
    // A corner filler of offsets a million wide on both axes, as a project
    // may hold them: evenly longer steps, still from border to border.
    const ThreeViewPatch corners[] = {{-1e6, 0.0, -1e6, 0.0}, {1.0, 1e6, 1.0, 1e6}, {-0.5, 0.0, -1e12, 0.0}};
    for (const ThreeViewPatch& patch : corners) {
        const auto rows = ThreeViewPatchRows(patch, 64, 48);
        // Counted over all rows, since a patch wide on both axes multiplies its rows by the points
        // in each.
        size_t points = 0;
        for (const ThreeViewPatchRow& row : rows) {
            points += row.ps.size();
            ASSERT_FALSE(row.ps.empty());
            EXPECT_DOUBLE_EQ(row.ps.front(), patch.p0);
            EXPECT_DOUBLE_EQ(row.ps.back(), patch.p1);
        }
        // The limit is shared by the whole patch, with room on top for the two borders that each
        // row keeps.
        EXPECT_LE(points, 65536u + 2 * rows.size());
        ASSERT_FALSE(rows.empty());
        EXPECT_DOUBLE_EQ(rows.front().qa, patch.q0);
        EXPECT_DOUBLE_EQ(rows.back().qb, patch.q1);
    }
}
