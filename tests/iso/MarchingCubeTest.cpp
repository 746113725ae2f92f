/*
 * Checks the marching-cubes surface builder on small synthetic volumes, mostly by demanding the
 * same bits from two ways of getting one surface. BuildOn sets the level and builds, SoupOf copies
 * the triangles out block by block and SameBits compares them, against a slow cell-by-cell
 * marcher, a fresh object, another thread count or split blocks. Weld, TopologyOf and
 * AreaAndAgreeingFaces instead turn a surface into shared points and judge its shape. A builder
 * keeps soups, welded lists and block value ranges from one build to the next, so several tests
 * reuse one object to see that nothing old shines through.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <numeric>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "core/FilterThreadCount.h"
#include "iso/MarchingCube.h"
#include "IsoTestVolumes.h"
#include "iso/MarchingCubeTables.h"
#include "support/Md5.h"
#include "support/ScopedThreadCount.h"

namespace {

using isotest::Ball;
using isotest::Volume;
using vxtest::ScopedThreadCount;

// Smooth waves that cut cells in many different ways, including at the
// faces of the volume.
Volume Waves(int nx, int ny, int nz)
{
    // 127.5 + 90 + 37 is 254.5 and 127.5 - 90 - 37 is 0.5, so the values fill nearly the whole
    // byte range and clamp is only a guard. The bounds are long because lround returns long and
    // clamp wants one type.
    Volume volume(nx, ny, nz);
    for (int z = 0; z < nz; ++z) {
        for (int y = 0; y < ny; ++y) {
            for (int x = 0; x < nx; ++x) {
                const double v = 127.5 + 90.0 * std::sin(0.9 * x + 0.3 * y) * std::cos(0.7 * y - 0.5 * z) +
                                 37.0 * std::sin(1.3 * z + 0.4 * x);
                volume.At(x, y, z) = static_cast<unsigned char>(std::clamp(std::lround(v), 0L, 255L));
            }
        }
    }
    return volume;
}

// The tests fill this by position, so the order of the fields matters: {false, true, c.close,
// c.highQuality} is sse, recompute, close, highQuality. With recompute false a build may go on
// with the block ranges of the build before.
struct BuildOptions {
    bool sse = false;
    bool recompute = true;
    bool close = false;
    bool highQuality = true;
};

void BuildOn(MarchingCube_cls& cubes, Volume& volume, float level, BuildOptions options = {})
{
    // Build takes the level from the member, so it is set first. The fixed false among the
    // arguments is the weld switch; left off, the triangles stay in rawVertices and rawNormals,
    // where SoupOf reads them.
    cubes.level = level;
    EXPECT_TRUE(cubes.Build(volume.voxels.data(), volume.nx, volume.ny, volume.nz, options.sse, options.recompute,
                            false, options.close, options.highQuality));
}

using Soup = std::vector<std::vector<float>>; // per block: positions then normals

Soup SoupOf(const MarchingCube_cls& cubes)
{
    Soup soup(MarchingCube_cls::kBlockEntries);
    for (int b = 0; b < MarchingCube_cls::kBlockEntries; ++b) {
        // rawCounts counts floats, three for a vertex and nine for a triangle. A block without
        // triangles has null buffers, so it is skipped and its list stays empty.
        const auto count = static_cast<size_t>(cubes.rawCounts[b]);
        if (count == 0) continue;
        soup[b].assign(cubes.rawVertices[b].get(), cubes.rawVertices[b].get() + count);
        soup[b].insert(soup[b].end(), cubes.rawNormals[b].get(), cubes.rawNormals[b].get() + count);
    }
    return soup;
}

// Compares bytes, not values: 0.0 and -0.0 differ here, and a rounding step of one unit in the
// last place fails. Empty lists are passed over because their data pointer may be null.
bool SameBits(const Soup& a, const Soup& b)
{
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].size() != b[i].size()) return false;
        if (!a[i].empty() && std::memcmp(a[i].data(), b[i].data(), a[i].size() * sizeof(float)) != 0) return false;
    }
    return true;
}

int64_t TriangleCount(const MarchingCube_cls& cubes)
{
    int64_t floats = 0;
    for (int64_t count : cubes.rawCounts) floats += count;
    return floats / 9;
}

// ---- The literal cell algorithm, cell by cell with the full trilinear
// sampler, as the reference for the edge-cached, culled, threaded workers.

struct ReferenceMarcher {
    const Volume& volume;
    double threshold;
    bool highQuality;

    // The volume repeats along each axis. The remainder of a negative number is negative in C++,
    // so n is added before the second one: with n = 13, index -1 becomes 12 and 13 becomes 0.
    double V(int x, int y, int z) const
    {
        auto wrap = [](int i, int n) { return ((i % n) + n) % n; };
        return volume.voxels[wrap(x, volume.nx) +
                             static_cast<size_t>(volume.nx) * (wrap(y, volume.ny) + static_cast<size_t>(volume.ny) * wrap(z, volume.nz))];
    }

    double F(int ix, int iy, int iz, double fx, double fy, double fz) const
    {
        return (1 - fz) * ((1 - fy) * ((1 - fx) * V(ix, iy, iz) + fx * V(ix + 1, iy, iz)) +
                           fy * ((1 - fx) * V(ix, iy + 1, iz) + fx * V(ix + 1, iy + 1, iz))) +
               fz * ((1 - fy) * ((1 - fx) * V(ix, iy, iz + 1) + fx * V(ix + 1, iy, iz + 1)) +
                     fy * ((1 - fx) * V(ix, iy + 1, iz + 1) + fx * V(ix + 1, iy + 1, iz + 1)));
    }

    // Finds where the surface cuts one edge of the cell and the normal there. Everything is worked
    // out from the edge's lower end, so cells that share the edge get the same bits.
    void EdgePoint(int cx, int cy, int cz, int edge, float* position, float* normal) const
    {
        int a = mc::kEdgeCorners[edge][0];
        int b = mc::kEdgeCorners[edge][1];
        int axis = 0;
        while (mc::kEdgeDirection[edge][axis] == 0) ++axis;
        if (mc::kEdgeDirection[edge][axis] < 0) std::swap(a, b);
        const int lower[3] = {cx + mc::kCornerOffset[a][0], cy + mc::kCornerOffset[a][1], cz + mc::kCornerOffset[a][2]};
        const int upper[3] = {cx + mc::kCornerOffset[b][0], cy + mc::kCornerOffset[b][1], cz + mc::kCornerOffset[b][2]};
        const double va = V(lower[0], lower[1], lower[2]);
        const double vb = V(upper[0], upper[1], upper[2]);
        // Share of the way from a to b at which the value meets the threshold: 100 and 200 at
        // 127.5 give 0.275. Equal ends would divide by zero and take the middle.
        const double mu = va == vb ? 0.5 : (threshold - va) / (vb - va);
        const int dims[3] = {volume.nx, volume.ny, volume.nz};
        double fraction[3] = {0, 0, 0};
        fraction[axis] = mu;
        // Positions are fractions of the volume. In the wrap cell lower is n - 1 and is not
        // brought back to 0, so with 16 layers a middle cut lies at 15.5 / 16.
        for (int k = 0; k < 3; ++k) position[k] = static_cast<float>((lower[k] + fraction[k]) / dims[k]);
        double gradient[3];
        for (int k = 0; k < 3; ++k) {
            int lowIndex[3] = {lower[0], lower[1], lower[2]};
            int highIndex[3] = {lower[0], lower[1], lower[2]};
            double lowFraction[3] = {fraction[0], fraction[1], fraction[2]};
            double highFraction[3] = {fraction[0], fraction[1], fraction[2]};
            // High quality takes the values half a voxel below and above the point. A fraction of
            // 0.3 gives -0.2, moved to 0.8 in the cell before, and 0.8 in the same cell. The plain
            // way compares the point with the one a whole voxel further on.
            if (highQuality) {
                lowFraction[k] -= 0.5;
                if (lowFraction[k] < 0) {
                    lowFraction[k] += 1;
                    lowIndex[k] -= 1;
                }
                highFraction[k] += 0.5;
                if (highFraction[k] > 1) {
                    highFraction[k] -= 1;
                    highIndex[k] += 1;
                }
            } else {
                highIndex[k] += 1;
            }
            // Low minus high, so the vector points towards darker values, out of a bright body.
            gradient[k] = F(lowIndex[0], lowIndex[1], lowIndex[2], lowFraction[0], lowFraction[1], lowFraction[2]) -
                          F(highIndex[0], highIndex[1], highIndex[2], highFraction[0], highFraction[1], highFraction[2]);
        }
        // Positions are divided by the dimensions, so the differences per voxel are multiplied by
        // them to give the slope in the same space; without it normals would lean on volumes that
        // are not cubes.
        const double g[3] = {gradient[0] * dims[0], gradient[1] * dims[1], gradient[2] * dims[2]};
        const double length = std::sqrt(g[0] * g[0] + g[1] * g[1] + g[2] * g[2]);
        // A flat spot has no direction and gets (0, 0, 1) instead of a division by zero.
        for (int k = 0; k < 3; ++k) normal[k] = length == 0 ? (k == 2 ? 1.0f : 0.0f) : static_cast<float>(g[k] / length);
    }

    // Walks the 8 x 8 x 8 blocks and the cells in each with x fastest, since SameBits also
    // compares the order of the triangles. Cells of the last layer reach over to layer 0 through
    // V.
    Soup Run() const
    {
        Soup soup(MarchingCube_cls::kBlockEntries);
        for (int iz = 0; iz < 8; ++iz)
            for (int iy = 0; iy < 8; ++iy)
                for (int ix = 0; ix < 8; ++ix) {
                    std::vector<float> positions, normals;
                    for (int z = MarchingCube_cls::BlockStart(volume.nz, iz); z < MarchingCube_cls::BlockStart(volume.nz, iz + 1); ++z)
                        for (int y = MarchingCube_cls::BlockStart(volume.ny, iy); y < MarchingCube_cls::BlockStart(volume.ny, iy + 1); ++y)
                            for (int x = MarchingCube_cls::BlockStart(volume.nx, ix); x < MarchingCube_cls::BlockStart(volume.nx, ix + 1); ++x) {
                                int index = 0;
                                for (int c = 0; c < 8; ++c) {
                                    const double v = V(x + mc::kCornerOffset[c][0], y + mc::kCornerOffset[c][1], z + mc::kCornerOffset[c][2]);
                                    // A voxel equal to the threshold counts as below it, so at
                                    // level 1 a voxel of 255 gives no surface.
                                    if (v <= threshold) index |= 1 << c;
                                }
                                // A table row lists edges in threes and ends at a negative entry;
                                // rows for 0 and 255, cells wholly on one side, are empty.
                                for (int k = 0; k < 16 && mc::kTriTable[index][k] >= 0; ++k) {
                                    float p[3], n[3];
                                    EdgePoint(x, y, z, mc::kTriTable[index][k], p, n);
                                    positions.insert(positions.end(), p, p + 3);
                                    normals.insert(normals.end(), n, n + 3);
                                }
                            }
                    std::vector<float>& block = soup[64 * iz + 8 * iy + ix];
                    block = positions;
                    block.insert(block.end(), normals.begin(), normals.end());
                }
        return soup;
    }
};

// ---- Meshes welded by exact position, for topology checks.

struct WeldedMesh {
    std::vector<std::array<float, 3>> points;
    std::vector<std::array<int, 3>> faces;
    std::vector<std::array<float, 3>> faceNormals; // the soup's normals, averaged over the face
};

// Gives one number to equal positions, in the order they first appear. This joins neighbouring
// cells because they compute a shared edge's point to the same bits; points on the two sides of
// the wrap, near 0 and near 1, stay apart.
WeldedMesh Weld(const MarchingCube_cls& cubes)
{
    WeldedMesh mesh;
    std::map<std::array<float, 3>, int> ids;
    for (int b = 0; b < MarchingCube_cls::kBlockEntries; ++b) {
        const float* v = cubes.rawVertices[b].get();
        const float* n = cubes.rawNormals[b].get();
        for (int64_t f = 0; f < cubes.rawCounts[b]; f += 9) {
            std::array<int, 3> face{};
            std::array<float, 3> normal{0, 0, 0};
            for (int k = 0; k < 3; ++k) {
                const std::array<float, 3> p{v[f + 3 * k], v[f + 3 * k + 1], v[f + 3 * k + 2]};
                auto [it, added] = ids.emplace(p, static_cast<int>(mesh.points.size()));
                if (added) mesh.points.push_back(p);
                face[k] = it->second;
                for (int a = 0; a < 3; ++a) normal[a] += n[f + 3 * k + a];
            }
            mesh.faces.push_back(face);
            mesh.faceNormals.push_back(normal);
        }
    }
    return mesh;
}

struct Topology {
    bool closedAndOriented = true; // every directed edge once, its reverse once
    int64_t euler = 0;
};

// Counts each face edge in its walking direction. On a closed surface with one winding two faces
// share an edge and walk it in opposite directions, so every direction occurs once together with
// its reverse.
Topology TopologyOf(const WeldedMesh& mesh)
{
    std::map<std::pair<int, int>, int> directed;
    for (const auto& f : mesh.faces) {
        for (int k = 0; k < 3; ++k) ++directed[{f[k], f[(k + 1) % 3]}];
    }
    Topology topology;
    int64_t undirected = 0;
    for (const auto& [edge, count] : directed) {
        const auto reverse = directed.find({edge.second, edge.first});
        if (count != 1 || reverse == directed.end() || reverse->second != 1) topology.closedAndOriented = false;
        // Counts a pair once, at the direction with the smaller number first: (2, 5) counts and
        // (5, 2) does not. An edge with no reverse counts where it is met.
        if (edge.first < edge.second || reverse == directed.end()) ++undirected;
    }
    // Points minus edges plus faces: a tetrahedron gives 4 - 6 + 4 = 2, as does any surface shaped
    // like a sphere.
    topology.euler = static_cast<int64_t>(mesh.points.size()) - undirected + static_cast<int64_t>(mesh.faces.size());
    return topology;
}

// Area in voxel units, and the faces whose winding normal agrees with the soup normals.
std::pair<double, int64_t> AreaAndAgreeingFaces(const WeldedMesh& mesh, int n)
{
    double area = 0;
    int64_t agreeing = 0;
    for (size_t i = 0; i < mesh.faces.size(); ++i) {
        const auto& p0 = mesh.points[mesh.faces[i][0]];
        const auto& p1 = mesh.points[mesh.faces[i][1]];
        const auto& p2 = mesh.points[mesh.faces[i][2]];
        double e1[3], e2[3];
        for (int a = 0; a < 3; ++a) {
            // Positions are fractions of an edge of n voxels, so n brings them back to voxels; one
            // factor serves because the volume is a cube.
            e1[a] = (p1[a] - p0[a]) * n;
            e2[a] = (p2[a] - p0[a]) * n;
        }
        const double c[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0]};
        area += 0.5 * std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]);
        const auto& fn = mesh.faceNormals[i];
        if (c[0] * fn[0] + c[1] * fn[1] + c[2] * fn[2] > 0) ++agreeing;
    }
    return {area, agreeing};
}

} // namespace

TEST(MarchingCubeTables, MatchThePublishedTables)
{
    std::string bytes;
    for (const auto& row : mc::kTriTable) {
        for (int value : row) {
            const auto u = static_cast<uint32_t>(value);
            for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
        }
    }
    EXPECT_EQ(vxtest::Md5Hex(bytes), "3f829ed68c1a240817600e85b5017651");

    // Each row uses exactly the edges that its mask calls cut.
    for (int index = 0; index < 256; ++index) {
        int used = 0;
        for (int k = 0; k < 16 && mc::kTriTable[index][k] >= 0; ++k) used |= 1 << mc::kTriTable[index][k];
        EXPECT_EQ(used, mc::kEdgeTable[index]) << "cube index " << index;
    }
    // 0x109 has bits 0, 3 and 8, the three edges that meet at corner 0; index 254 is the opposite
    // case, all corners but that one, and cuts the same edges. For index 3 edge 0 lies between two
    // marked corners, so bit 0 is gone and 0x30a holds 1, 3, 8 and 9.
    EXPECT_EQ(mc::kEdgeTable[1], 0x109);
    EXPECT_EQ(mc::kEdgeTable[254], 0x109);
    EXPECT_EQ(mc::kEdgeTable[3], 0x30a);
    for (int e = 0; e < 12; ++e) {
        for (int a = 0; a < 3; ++a) {
            EXPECT_EQ(mc::kEdgeDirection[e][a],
                      mc::kCornerOffset[mc::kEdgeCorners[e][1]][a] - mc::kCornerOffset[mc::kEdgeCorners[e][0]][a]);
        }
    }
}

TEST(MarchingCube, MatchesTheCellByCellAlgorithm)
{
    ScopedThreadCount threads(3);
    struct Case {
        int nx, ny, nz;
        float level;
        bool close, highQuality;
    };
    // Includes axes shorter than the eight blocks, which leaves blocks without cells, and a single
    // layer, where each cell wraps onto its own layer.
    const Case cases[] = {
        {13, 11, 9, 0.5f, false, true},  {13, 11, 9, 0.5f, false, false}, {13, 11, 9, 0.3f, true, true},
        {20, 17, 10, 0.62f, false, true}, {7, 6, 1, 0.5f, false, true},    {17, 3, 16, 0.45f, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.nx << "x" << c.ny << "x" << c.nz << " level " << c.level << " close "
                                        << c.close << " hq " << c.highQuality);
        Volume volume = Waves(c.nx, c.ny, c.nz);
        MarchingCube_cls cubes;
        BuildOn(cubes, volume, c.level, {false, true, c.close, c.highQuality});
        // The reference knows no close option; a copy whose outermost voxels are set to 0 takes
        // its place, as closing is expected to act like that.
        Volume marched = volume;
        if (c.close) {
            for (int z = 0; z < c.nz; ++z)
                for (int y = 0; y < c.ny; ++y)
                    for (int x = 0; x < c.nx; ++x)
                        if (x == 0 || y == 0 || z == 0 || x == c.nx - 1 || y == c.ny - 1 || z == c.nz - 1) marched.At(x, y, z) = 0;
        }
        // level * 255.0f is rounded as a float before it widens to double; the bits of the cut
        // points depend on it.
        const Soup expected = ReferenceMarcher{marched, c.level * 255.0f, c.highQuality}.Run();
        EXPECT_GT(TriangleCount(cubes), 0);
        EXPECT_TRUE(SameBits(SoupOf(cubes), expected));
        EXPECT_EQ(cubes.keptRawCounts, cubes.rawCounts);
    }
}

TEST(MarchingCube, SameSoupForEveryThreadCount)
{
    Volume volume = Waves(45, 38, 29);
    Soup first;
    // The run with one thread has to come first, as the others are compared with its soup.
    for (int count : {1, 2, 8}) {
        ScopedThreadCount threads(count);
        MarchingCube_cls cubes;
        BuildOn(cubes, volume, 0.5f);
        if (count == 1) {
            first = SoupOf(cubes);
            EXPECT_GT(TriangleCount(cubes), 1000);
        } else {
            EXPECT_TRUE(SameBits(SoupOf(cubes), first)) << count << " threads";
        }
    }
}

TEST(MarchingCube, SphereIsClosedOrientedAndTrue)
{
    ScopedThreadCount threads(4);
    const int n = 56;
    const double radius = 20.0;
    // The ball reaches from 7.3 to 47.3 on an axis of 56, so no part of it wraps round and the
    // surface must be one closed sphere.
    const double centre = 27.3;
    Volume volume = Ball(n, centre, centre, centre, radius);
    for (const bool highQuality : {true, false}) {
        SCOPED_TRACE(highQuality ? "high-quality normals" : "plain normals");
        MarchingCube_cls cubes;
        BuildOn(cubes, volume, 0.5f, {false, true, false, highQuality});
        const WeldedMesh mesh = Weld(cubes);
        ASSERT_GT(mesh.faces.size(), 1000u);
        const Topology topology = TopologyOf(mesh);
        EXPECT_TRUE(topology.closedAndOriented);
        EXPECT_EQ(topology.euler, 2);
        const auto [area, agreeing] = AreaAndAgreeingFaces(mesh, n);
        // The sphere's area is about 5026.5 square voxels at radius 20, so the triangles may
        // differ by some 50.
        EXPECT_NEAR(area, 4 * M_PI * radius * radius, 0.01 * 4 * M_PI * radius * radius);
        // One winding for the whole surface, the one the normals point along.
        EXPECT_EQ(agreeing, static_cast<int64_t>(mesh.faces.size()));
        // Normals point out of the bright ball.
        int64_t outward = 0;
        for (int b = 0; b < MarchingCube_cls::kBlockEntries; ++b) {
            for (int64_t f = 0; f < cubes.rawCounts[b]; f += 3) {
                double dot = 0;
                // Scaled by n the vertex is in voxels; minus the centre it is the direction
                // outwards, with which the normal must have a positive product.
                for (int a = 0; a < 3; ++a) dot += (cubes.rawVertices[b][f + a] * n - centre) * cubes.rawNormals[b][f + a];
                if (dot > 0) ++outward;
            }
        }
        EXPECT_EQ(outward, TriangleCount(cubes) * 3);
    }
}

TEST(MarchingCube, RebuildGivesTheSoupOfAFreshBuild)
{
    ScopedThreadCount threads(3);
    Volume waves = Waves(33, 30, 27);
    Volume ball = Ball(33, 16, 15, 14, 9);
    MarchingCube_cls reused;
    // Growing, shrinking and vanishing block soups written over the last ones.
    const std::pair<Volume*, float> steps[] = {{&waves, 0.5f}, {&waves, 0.3f}, {&waves, 0.7f},
                                               {&ball, 0.5f},  {&waves, 0.5f}, {&waves, 1.0f}, {&ball, 0.4f}};
    // At level 1.0 no voxel lies above the threshold, so that step empties every block and the
    // next has to fill some again.
    for (const auto& [volume, level] : steps) {
        SCOPED_TRACE(testing::Message() << "level " << level);
        BuildOn(reused, *volume, level);
        MarchingCube_cls fresh;
        BuildOn(fresh, *volume, level);
        EXPECT_TRUE(SameBits(SoupOf(reused), SoupOf(fresh)));
        EXPECT_EQ(reused.keptRawCounts, fresh.rawCounts);
        for (int b = 0; b < MarchingCube_cls::kBlockEntries; ++b) {
            EXPECT_EQ(reused.rawCounts[b] == 0, reused.rawVertices[b] == nullptr) << "block " << b;
        }
    }
}

TEST(MarchingCube, SoupOutlivingItsStoreIsNotWrittenOver)
{
    ScopedThreadCount threads(3);
    Volume volume = Waves(33, 30, 27);
    MarchingCube_cls cubes;
    BuildOn(cubes, volume, 0.5f);
    int kept = 0;
    while (cubes.rawCounts[kept] == 0) ++kept;
    const auto count = static_cast<size_t>(cubes.rawCounts[kept]);
    RawFloatBuffer keptVertices = std::move(cubes.rawVertices[kept]);
    RawFloatBuffer keptNormals = std::move(cubes.rawNormals[kept]);
    const std::vector<float> before(keptVertices.get(), keptVertices.get() + count);
    const std::vector<float> beforeNormals(keptNormals.get(), keptNormals.get() + count);
    // Taken out of the store, the soup holds its memory: the rebuild must
    // not rewind it, and the store's end must not take it away.
    cubes.rawCounts[kept] = 0;
    BuildOn(cubes, volume, 0.35f);
    MarchingCube_cls fresh;
    BuildOn(fresh, volume, 0.35f);
    EXPECT_TRUE(SameBits(SoupOf(cubes), SoupOf(fresh)));
    cubes.Reset();
    EXPECT_EQ(0, std::memcmp(keptVertices.get(), before.data(), count * sizeof(float)));
    EXPECT_EQ(0, std::memcmp(keptNormals.get(), beforeNormals.data(), count * sizeof(float)));
}

TEST(MarchingCube, WeldedSoupsLeaveTheRebuildIntact)
{
    ScopedThreadCount threads(4);
    Volume volume = Waves(40, 36, 30);
    MarchingCube_cls cubes;
    BuildOn(cubes, volume, 0.5f);
    // The weld releases the soups block by block on its workers.
    cubes.RunLightOptimize();
    for (int b = 0; b < MarchingCube_cls::kBlockEntries; ++b) ASSERT_EQ(cubes.rawVertices[b], nullptr);
    for (const float level : {0.45f, 0.45f, 0.6f}) {
        BuildOn(cubes, volume, level);
        MarchingCube_cls fresh;
        BuildOn(fresh, volume, level);
        EXPECT_TRUE(SameBits(SoupOf(cubes), SoupOf(fresh))) << "level " << level;
    }
}

// The light weld done while marching against ThreadOptimizeA on the soup,
// on the thread counts and levels where the two ways could part: levels
// whose threshold is an integer (two edges then meet at a voxel equal to it,
// and equal points come from different edges), one a float step off an
// integer, and ordinary ones; the welding store is rebuilt from level to
// level, so each block also writes over its last lists or drops them.
TEST(MarchingCube, WeldWhileMarchingGivesTheLightWeldOfTheSoup)
{
    Volume waves = Waves(40, 36, 30);
    Volume ball = Ball(37, 18.2, 17.9, 18.4, 13.0);
    struct Step {
        Volume* volume;
        float level;
        bool close;
        bool highQuality;
    };
    // 51 / 255 is level 0.2; the next float above it puts the threshold at or just over 51, where
    // rounding could decide a voxel's side.
    const float nearInteger = std::nextafter(51.0f / 255.0f, 1.0f);
    const Step steps[] = {{&waves, 0.45f, false, true},   {&waves, 0.2f, false, true},     {&waves, nearInteger, false, false},
                          {&waves, 0.5f, true, false},    {&waves, 0.0f, false, true},     {&ball, 128.0f / 255, false, true},
                          {&ball, 0.45f, true, true},     {&waves, 0.6f, false, true},     {&waves, 0.45f, false, true}};
    for (const int count : {1, 8}) {
        ScopedThreadCount threads(count);
        MarchingCube_cls welding;
        for (const Step& step : steps) {
            SCOPED_TRACE(testing::Message() << count << " threads, level " << step.level << " close " << step.close);
            Volume& volume = *step.volume;
            MarchingCube_cls soup;
            BuildOn(soup, volume, step.level, {false, true, step.close, step.highQuality});
            // Counted before RunLightOptimize, which releases the soups.
            const int64_t soupFloats = std::accumulate(soup.rawCounts.begin(), soup.rawCounts.end(), int64_t{0});
            soup.RunLightOptimize();

            welding.level = step.level;
            // Build is called directly because BuildOn leaves the weld switch off. Recompute is
            // false on every step; the voxels change only where the size changes too, and the
            // builder has to notice that and a switch of close by itself.
            ASSERT_TRUE(welding.Build(volume.voxels.data(), volume.nx, volume.ny, volume.nz, false, false, true,
                                      step.close, step.highQuality));
            EXPECT_EQ(welding.keptRawCounts, soup.keptRawCounts);
            EXPECT_EQ(welding.CountRawVertices() * 3, soupFloats);
            EXPECT_EQ(welding.lightDone, soup.lightDone);
            EXPECT_EQ(welding.lightFloatCounts, soup.lightFloatCounts);
            EXPECT_TRUE(welding.lightLevelPrepared);
            int64_t shared = 0;
            for (int b = 0; b < MarchingCube_cls::kBlockEntries; ++b) {
                ASSERT_EQ(welding.rawCounts[b], 0) << "block " << b;
                ASSERT_EQ(welding.rawVertices[b], nullptr) << "block " << b;
                ASSERT_EQ(welding.lightIndices[b], soup.lightIndices[b]) << "block " << b;
                ASSERT_TRUE(SameBits({welding.lightVertices[b], welding.lightNormals[b]},
                                     {soup.lightVertices[b], soup.lightNormals[b]}))
                    << "block " << b;
                // Indices minus distinct points is the number of corners that reuse a point: two
                // triangles with a common edge have 6 indices and 4 points, so 2. It shows that
                // the weld joined something; at level 0 no surface is demanded.
                shared += static_cast<int64_t>(welding.lightIndices[b].size() - welding.lightVertices[b].size() / 3);
            }
            if (step.level > 0.0f) EXPECT_GT(shared, 1000);
        }
    }
}

// Blocks split between workers: whichever worker marches which slices, the
// joined soups and the welded lists are those of one worker. The workers
// split others' blocks before taking their own here, and a build is
// repeated until pieces were really taken (a worker may wake only after the
// others have done everything).
TEST(MarchingCube, BlocksSplitBetweenWorkersGiveTheSurfaceOfOneWorker)
{
    Volume volume = Waves(44, 37, 64);
    MarchingCube_cls single;
    BuildOn(single, volume, 0.45f);
    // Copied before RunLightOptimize, which empties the blocks; single then serves as the welded
    // reference as well.
    const Soup soup = SoupOf(single);
    single.RunLightOptimize();
    for (const int count : {3, 8}) {
        ScopedThreadCount threads(count);
        for (const bool welded : {false, true}) {
            SCOPED_TRACE(testing::Message() << count << " threads, welded " << welded);
            MarchingCube_cls split;
            split.splitFirst = true;
            split.level = 0.45f;
            int stolen = 0;
            // At least three builds run, and up to 200 while no piece was taken; the results are
            // checked on every one.
            for (int build = 0; build < 200 && (build < 3 || stolen == 0); ++build) {
                ASSERT_TRUE(split.Build(volume.voxels.data(), volume.nx, volume.ny, volume.nz, false, build == 0,
                                        welded, false, true));
                stolen += split.StolenPieces();
                EXPECT_EQ(split.keptRawCounts, single.keptRawCounts);
                if (!welded) {
                    ASSERT_TRUE(SameBits(SoupOf(split), soup));
                    continue;
                }
                EXPECT_EQ(split.lightDone, single.lightDone);
                for (int b = 0; b < MarchingCube_cls::kBlockEntries; ++b) {
                    ASSERT_EQ(split.lightIndices[b], single.lightIndices[b]) << "block " << b;
                    ASSERT_TRUE(SameBits({split.lightVertices[b], split.lightNormals[b]},
                                         {single.lightVertices[b], single.lightNormals[b]}))
                        << "block " << b;
                }
            }
            // Without a taken piece the comparisons would say nothing about split blocks.
            EXPECT_GT(stolen, 0);
        }
    }
}

// Blocks marched into runs far shorter than their soups and arenas of a few
// runs: each block moves to new runs and arenas many times, two workers
// interleave their runs, and the soups must still be the store's bits.
TEST(MarchingCube, SoupsMovedToNewRunsAndArenasKeepTheirBits)
{
    Volume volume = Waves(36, 33, 30);
    MarchingCube_cls cubes;
    BuildOn(cubes, volume, 0.5f);
    const Soup expected = SoupOf(cubes);

    // Declared outside the inner scope so that the soups are still there after the arenas object
    // is destroyed.
    std::vector<MarchingBlockSoup> soups(MarchingCube_cls::kBlockCount);
    {
        SoupArenaSet arenas(3000, 50, false, {});
        ThreadMarching first(volume.voxels.data(), volume.nx, volume.ny, volume.nz, cubes.threshold, true, arenas);
        ThreadMarching second(volume.voxels.data(), volume.nx, volume.ny, volume.nz, cubes.threshold, true, arenas);
        for (int b = 0; b < MarchingCube_cls::kBlockCount; ++b) {
            // Undoes b = ix + 8 iy + 64 iz: block 83 is ix 3, iy 2, iz 1.
            const int ix = b % 8, iy = b / 8 % 8, iz = b / 64;
            MarchingBlockRange range;
            range.xFirst = MarchingCube_cls::BlockStart(volume.nx, ix);
            range.xEnd = MarchingCube_cls::BlockStart(volume.nx, ix + 1);
            range.yFirst = MarchingCube_cls::BlockStart(volume.ny, iy);
            range.yEnd = MarchingCube_cls::BlockStart(volume.ny, iy + 1);
            range.zFirst = MarchingCube_cls::BlockStart(volume.nz, iz);
            range.zEnd = MarchingCube_cls::BlockStart(volume.nz, iz + 1);
            // Every third block goes to the second worker, so both draw runs from the same arenas
            // in turn.
            ASSERT_TRUE((b % 3 == 0 ? second : first).March(range, soups[b]));
        }
    }
    // Read once the set has let its arenas go: the soups hold them.
    Soup marched(MarchingCube_cls::kBlockEntries);
    for (int b = 0; b < MarchingCube_cls::kBlockCount; ++b) {
        const auto count = static_cast<size_t>(soups[b].floatCount);
        EXPECT_EQ(count == 0, soups[b].vertices == nullptr) << "block " << b;
        if (count == 0) continue;
        marched[b].assign(soups[b].vertices.get(), soups[b].vertices.get() + count);
        marched[b].insert(marched[b].end(), soups[b].normals.get(), soups[b].normals.get() + count);
    }
    EXPECT_GT(TriangleCount(cubes), 3000);
    EXPECT_TRUE(SameBits(marched, expected));
}

TEST(MarchingCube, SseVariantUsesHighQualityNormals)
{
    Volume volume = Waves(19, 14, 12);
    MarchingCube_cls viaSse, viaFlag, plain;
    BuildOn(viaSse, volume, 0.5f, {true, true, false, false});
    BuildOn(viaFlag, volume, 0.5f, {false, true, false, true});
    BuildOn(plain, volume, 0.5f, {false, true, false, false});
    EXPECT_TRUE(SameBits(SoupOf(viaSse), SoupOf(viaFlag)));
    // Plain normals must differ, or the equality above would prove nothing.
    EXPECT_FALSE(SameBits(SoupOf(plain), SoupOf(viaFlag)));
}

TEST(MarchingCube, PeriodicSlabAtFirstLayerIsCutOnBothSides)
{
    const int n = 16;
    Volume volume(n, n, n);
    for (int z = 0; z < n; ++z)
        for (int y = 0; y < n; ++y) volume.At(0, y, z) = 255;
    MarchingCube_cls cubes;
    BuildOn(cubes, volume, 0.5f);
    // Two planes across the whole periodic y-z extent: one between layers 0
    // and 1, one in the wrap cells between layer n-1 and layer 0.
    int64_t low = 0, high = 0;
    for (int b = 0; b < MarchingCube_cls::kBlockEntries; ++b) {
        for (int64_t f = 0; f < cubes.rawCounts[b]; f += 3) {
            const float x = cubes.rawVertices[b][f];
            // Exact comparison works here because 255 and 0 at threshold 127.5 cut in the middle,
            // and 0.5 / 16 = 0.03125 and 15.5 / 16 = 0.96875 have exact floats.
            if (x == 0.5f / n) {
                ++low;
                EXPECT_EQ(b % 8, 0);
            } else if (x == (n - 0.5f) / n) {
                ++high;
                EXPECT_EQ(b % 8, 7);
                EXPECT_LT(cubes.rawNormals[b][f], -0.99f); // from the bright layer 0 (as n) to the dark n - 1
            } else {
                ADD_FAILURE() << "vertex at x = " << x;
            }
        }
    }
    // Each of the n * n cells along a plane gives two triangles of three vertices, 1536 in all for
    // n = 16.
    EXPECT_EQ(low, 2 * 3 * n * n);
    EXPECT_EQ(high, 2 * 3 * n * n);
}

TEST(MarchingCube, CloseOptionClosesTheSurfaceInsideTheVolume)
{
    ScopedThreadCount threads(2);
    const int n = 24;
    // A ball through the face x = n - 1, kept to the upper half so that
    // nothing of it comes round to x = 0.
    Volume volume = Ball(n, n - 1, 12, 12, 6.5);
    for (int z = 0; z < n; ++z)
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n / 2; ++x) volume.At(x, y, z) = 0;
    float maxX = 0, minX = 1;
    auto spanX = [&](const MarchingCube_cls& cubes) {
        maxX = 0;
        minX = 1;
        for (int b = 0; b < MarchingCube_cls::kBlockEntries; ++b) {
            for (int64_t f = 0; f < cubes.rawCounts[b]; f += 3) {
                maxX = std::max(maxX, cubes.rawVertices[b][f]);
                minX = std::min(minX, cubes.rawVertices[b][f]);
            }
        }
    };

    MarchingCube_cls periodic;
    BuildOn(periodic, volume, 0.5f);
    spanX(periodic);
    EXPECT_GT(maxX, (n - 1.0f) / n); // the wrap cells close it against layer 0

    MarchingCube_cls closed;
    BuildOn(closed, volume, 0.5f, {false, true, true, true});
    spanX(closed);
    // Closing takes the outermost layer as 0, so the surface ends before layer n - 1, at less than
    // 23 / 24, and it is one closed sphere-like piece.
    EXPECT_LT(maxX, (n - 1.0f) / n);
    EXPECT_GT(minX, 0.5f);
    const Topology topology = TopologyOf(Weld(closed));
    EXPECT_TRUE(topology.closedAndOriented);
    EXPECT_EQ(topology.euler, 2);
}

TEST(MarchingCube, BlocksSplitAnAxisOfHundredAsTruncatedEighths)
{
    // 100 * i / 8 cut down: 12.5 becomes 12 and 37.5 becomes 37.
    const int starts[9] = {0, 12, 25, 37, 50, 62, 75, 87, 100};
    for (int i = 0; i <= 8; ++i) EXPECT_EQ(MarchingCube_cls::BlockStart(100, i), starts[i]);

    // Every x-edge is cut: a plane at every half layer.
    Volume volume(100, 2, 2);
    for (int z = 0; z < 2; ++z)
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 100; x += 2) volume.At(x, y, z) = 255;
    MarchingCube_cls cubes;
    BuildOn(cubes, volume, 0.5f);
    for (int ix = 0; ix < 8; ++ix) {
        float lowest = 2, highest = -1;
        // Three y-z block positions, (0, 0), (7, 7) and (3, 3). Two layers split in eighths leave
        // cells only in blocks 3 and 7 of an axis, since 2 * i / 8 steps up just after those.
        for (int iyz : {0, 7 * 8 + 7 * 64, 3 * 8 + 3 * 64}) {
            const int b = ix + iyz;
            for (int64_t f = 0; f < cubes.rawCounts[b]; f += 3) {
                lowest = std::min(lowest, cubes.rawVertices[b][f]);
                highest = std::max(highest, cubes.rawVertices[b][f]);
            }
        }
        // Block 1 has cells 12 to 24, so its cuts run from 12.5 to 24.5; the last block ends at
        // 99.5, in the cell that wraps to layer 0. The start values 2 and -1 make an empty block
        // fail.
        EXPECT_FLOAT_EQ(lowest, (starts[ix] + 0.5f) / 100) << "block " << ix;
        EXPECT_FLOAT_EQ(highest, (starts[ix + 1] - 0.5f) / 100) << "block " << ix;
    }
}

TEST(MarchingCube, LevelsAndSizesWithoutSurface)
{
    struct Case {
        const char* name;
        int nx, ny, nz;
        unsigned char background, spot;
        float level;
        bool close;
        int64_t triangles;
    };
    // A lone spot touches eight cells and cuts one corner off each, 8 triangles. In the single
    // periodic layer only four cells touch it, each with the spot above and below, which gives two
    // triangles each, again 8. A voxel of 255 at level 1 is not above the threshold, and closing
    // two layers clears both.
    const Case cases[] = {
        {"level 0 without zero voxels", 6, 6, 6, 1, 200, 0.0f, false, 0},
        {"level 1", 6, 6, 6, 0, 255, 1.0f, false, 0},
        {"level 0 wraps a voxel of 1", 6, 6, 6, 0, 1, 0.0f, false, 8},
        {"just below a voxel of 128", 6, 6, 6, 127, 128, 127.5f / 255, false, 8},
        {"close with a single layer", 6, 6, 1, 0, 255, 0.5f, true, 0},
        {"close with two layers", 6, 6, 2, 0, 255, 0.5f, true, 0},
        {"periodic single layer", 6, 6, 1, 0, 255, 0.5f, false, 8},
        {"empty axis", 6, 0, 6, 0, 255, 0.5f, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Volume volume(c.nx, c.ny, c.nz);
        std::fill(volume.voxels.begin(), volume.voxels.end(), c.background);
        if (!volume.voxels.empty()) volume.At(c.nx / 2, c.ny / 2, c.nz / 2) = c.spot;
        MarchingCube_cls cubes;
        BuildOn(cubes, volume, c.level, {false, true, c.close, true});
        EXPECT_EQ(TriangleCount(cubes), c.triangles);
    }
    MarchingCube_cls cubes;
    // A null source with no size is accepted and gives no triangles.
    EXPECT_TRUE(cubes.Build(nullptr, 0, 0, 0, false, true, false, false, true));
    EXPECT_EQ(TriangleCount(cubes), 0);
}

// The threshold is level x 255 cast to an integer for the block culling; a
// level outside 0..1, or not a number, is taken as the nearest end instead.
TEST(MarchingCube, LevelOutsideZeroToOneIsTakenAsTheNearestEnd)
{
    struct Case {
        const char* name;
        float level;
        float sameAs;
    };
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {"below 0", -0.5f, 0.0f},
        {"minus infinity", -inf, 0.0f},
        {"not a number", std::numeric_limits<float>::quiet_NaN(), 0.0f},
        {"above 1", 1.5f, 1.0f},
        {"infinity", inf, 1.0f},
        {"far above 1", 1e10f, 1.0f},
    };
    // At level 0 both spots show against the dark; at level 1 the 255 is not above the threshold,
    // so the cases above 1 must come out empty.
    Volume volume(6, 6, 6);
    volume.At(3, 3, 3) = 200;
    volume.At(0, 1, 2) = 255;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MarchingCube_cls reference;
        BuildOn(reference, volume, c.sameAs);
        MarchingCube_cls cubes;
        BuildOn(cubes, volume, c.level);
        EXPECT_TRUE(SameBits(SoupOf(cubes), SoupOf(reference)));
        EXPECT_EQ(TriangleCount(cubes), TriangleCount(reference));
    }
}

TEST(MarchingCube, BlockRangesKeptUntilAskedOrTheSourceChanges)
{
    const int n = 24;
    Volume dark(n, n, n);
    Volume ball = Ball(n, 12, 12, 12, 5);
    MarchingCube_cls cubes;

    BuildOn(cubes, dark, 0.5f);
    EXPECT_EQ(TriangleCount(cubes), 0);
    // Only the level is said to change: the dark volume's ranges cull every block.
    BuildOn(cubes, ball, 0.5f, {false, false, false, true});
    EXPECT_EQ(TriangleCount(cubes), 0);
    BuildOn(cubes, ball, 0.5f, {false, true, false, true});
    const int64_t full = TriangleCount(cubes);
    EXPECT_GT(full, 100);
    // Switching the close option recomputes them even when not asked.
    BuildOn(cubes, dark, 0.5f, {false, true, false, true});
    // The ball reaches from 7 to 17 of 24 layers, so clearing the outermost voxels takes nothing
    // from it and the count must be the full one.
    BuildOn(cubes, ball, 0.5f, {false, false, true, true});
    EXPECT_EQ(TriangleCount(cubes), full);

    // Reset drops the soup and keeps the ranges.
    cubes.Reset();
    EXPECT_EQ(TriangleCount(cubes), 0);
    EXPECT_EQ(cubes.rawCounts.size(), static_cast<size_t>(MarchingCube_cls::kBlockEntries));
    // Block 4 starts at voxel 24 * 4 / 8 = 12, the ball's centre, so its maximum is above half;
    // dark ranges would show 0.
    EXPECT_GT(cubes.blockMaximum[4][4][4], 127);
    BuildOn(cubes, ball, 0.5f, {false, false, true, true});
    EXPECT_EQ(TriangleCount(cubes), full);
}
