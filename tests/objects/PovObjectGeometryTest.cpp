// The user object's preview meshes and their texture coordinates, without a
// window: what each kind builds, when it builds again, and the values a
// material mapped by value or by pattern gives each vertex.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>

#include "core/Parameter.h"
#include "core/SampleVolume.h"
#include "filters/FilterParamList.h"
#include "filters/FilterWithTextureData.h"
#include "objects/ObjectKinds.h"
#include "objects/PovObject.h"
#include "objects/PovObjectGeometry.h"

namespace {

// One row of the mesh table. A count of 0 in vertices or triangles means that count is not checked
// for the row, and only x and y have bounds here because the z range depends on the kind alone.
struct MeshCase {
    uint32_t kind;
    float shape;
    bool open;
    size_t vertices;
    size_t triangles;
    float low[2];  // bounds of x and y
    float high[2];
};

TEST(PovObjectGeometry, EveryKindBuildsAClosedIndexedMeshInItsBounds)
{
    // A grid of 100 by 100 vertices has 99 by 99 cells of two triangles, so 19602 triangles. The
    // plane's row adds eight such grids to one of 200 by 200 vertices, 120000 vertices in all.
    const size_t grid = 99 * 99 * 2;
    const MeshCase cases[] = {
        {0, 1.0f, false, 8 * 100 * 100 + 200 * 200, 8 * grid + 199 * 199 * 2, {-12.5f, -12.5f}, {14.5f, 14.5f}},
        {1, 1.0f, false, 6 * 100 * 100, 6 * grid, {0, 0}, {1, 1}},
        {2, 1.0f, false, 20520, 20480, {0, 0}, {1, 1}},
        {3, 1.0f, false, 0, 0, {0, 0}, {1, 1}},
        {3, 0.0f, false, 0, 0, {0, 0}, {1, 1}},
        {3, 1.0f, true, 0, 0, {0, 0}, {1, 1}},
    };
    for (const MeshCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " shape " << c.shape << " open " << c.open);
        PovObjectGeometry_cls mesh;
        mesh.Build(c.kind, c.shape, c.open);
        const size_t count = mesh.VertexCount();
        if (c.vertices) EXPECT_EQ(count, c.vertices);
        if (c.triangles) EXPECT_EQ(mesh.vertexIndices.size(), 3 * c.triangles);
        EXPECT_TRUE(mesh.HasNormalPerVertex());
        // Vertices and normals share one index list, which lets the facing check below look up a
        // normal by its vertex index.
        EXPECT_EQ(mesh.vertexIndices, mesh.normalIndices);
        ASSERT_FALSE(mesh.vertexIndices.empty());
        // The asserts on this line and the one before end the whole test on failure, because the
        // loops below use these indices as offsets into the vertex array without checking them
        // again.
        for (int32_t index : mesh.vertexIndices) ASSERT_TRUE(index >= 0 && static_cast<size_t>(index) < count) << index;
        float low[3] = {1e9f, 1e9f, 1e9f};
        float high[3] = {-1e9f, -1e9f, -1e9f};
        for (size_t v = 0; v < count; ++v)
            for (int axis = 0; axis < 3; ++axis) {
                low[axis] = std::min(low[axis], mesh.vertices[3 * v + axis]);
                high[axis] = std::max(high[axis], mesh.vertices[3 * v + axis]);
            }
        for (int axis = 0; axis < 2; ++axis) {
            EXPECT_NEAR(low[axis], c.low[axis], 1e-4);
            EXPECT_NEAR(high[axis], c.high[axis], 1e-4);
        }
        // The plane is flat at z 0.5, while the solid kinds fill 0 to 1 on z.
        if (c.kind == 0) {
            EXPECT_FLOAT_EQ(low[2], 0.5f);
            EXPECT_FLOAT_EQ(high[2], 0.5f);
        } else {
            EXPECT_NEAR(low[2], 0.0f, 1e-4);
            EXPECT_NEAR(high[2], 1.0f, 1e-4);
        }
        // Every triangle faces the way its vertices' normals point: outwards.
        for (size_t t = 0; t < mesh.vertexIndices.size(); t += 3) {
            const float* a = &mesh.vertices[3 * mesh.vertexIndices[t]];
            const float* b = &mesh.vertices[3 * mesh.vertexIndices[t + 1]];
            const float* d = &mesh.vertices[3 * mesh.vertexIndices[t + 2]];
            const float u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
            const float w[3] = {d[0] - a[0], d[1] - a[1], d[2] - a[2]};
            // The cross product of two edges leaving the first corner. Its direction follows the
            // winding, so a positive dot product with the normal means the corners run
            // counterclockwise seen from the side the normal points to. Only the first corner's
            // normal is compared.
            const float n[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
            const float* normal = &mesh.normals[3 * mesh.vertexIndices[t]];
            // A triangle whose corners coincide or lie on one line has a cross product of zero and
            // faces nowhere, so the strict comparison below would fail for it.
            if (std::fabs(n[0]) + std::fabs(n[1]) + std::fabs(n[2]) < 1e-9f) continue;
            ASSERT_GT(n[0] * normal[0] + n[1] * normal[1] + n[2] * normal[2], 0.0f) << "triangle " << t / 3;
        }
    }
}

TEST(PovObjectGeometry, OpenEndsDropTheCapsAndAConeHasNoTopCap)
{
    // Counts the vertices of a cap: those at height z whose normal points straight along the axis,
    // up for the top and down for the bottom. Height alone would not do, since the side wall has
    // vertices at both ends too.
    auto capVertices = [](float shape, bool open, float z) {
        PovObjectGeometry_cls mesh;
        mesh.BuildCylinderMesh(shape, open);
        int n = 0;
        for (size_t v = 0; v < mesh.VertexCount(); ++v)
            if (std::fabs(mesh.normals[3 * v + 2] - (z > 0.5f ? 1.0f : -1.0f)) < 1e-5f &&
                std::fabs(mesh.vertices[3 * v + 2] - z) < 1e-5f)
                ++n;
        return n;
    };
    EXPECT_GT(capVertices(1.0f, false, 0.0f), 0);
    EXPECT_GT(capVertices(1.0f, false, 1.0f), 0);
    EXPECT_EQ(capVertices(1.0f, true, 0.0f), 0);
    EXPECT_EQ(capVertices(1.0f, true, 1.0f), 0);
    EXPECT_GT(capVertices(0.0f, false, 0.0f), 0);
    // At shape 0 the top radius is zero, which leaves no disc to close, although the ends are not
    // open.
    EXPECT_EQ(capVertices(0.0f, false, 1.0f), 0);
}

// ---- the object: rebuilds and mapping

class PovObjectPreview : public ::testing::Test {
protected:
    // The mapping box is set outside the fixture, so each test sets it again. With a unit box and
    // no turn, an object's position is directly a fraction of the volume, which the reference
    // calculation below relies on.
    void SetUp() override
    {
        RegisterObjectKinds();
        const double min[3] = {0.0, 0.0, 0.0};
        const double max[3] = {1.0, 1.0, 1.0};
        const double angles[4] = {0.0, 0.0, 0.0, 0.0};
        SetMappingBox(min, max, angles);
    }
    // The record lives only for this call, so tests change settings through the object's own
    // ObjectData(). The cast is unchecked and needs a kind whose CreateFilter makes a
    // PovObject_cls.
    PovObject_cls& Add(uint32_t kind)
    {
        PovObjectData_cls record(&list, true, kind);
        return static_cast<PovObject_cls&>(*record.CreateFilter(-1, list));
    }
    // Overwrites the leading channels and leaves the rest at their defaults: 0 to 2 position, 3 to
    // 5 size, 6 to 9 turns in degrees, 10 alpha. Ten values therefore leave alpha at 1. More than
    // eleven would write past the array.
    void Place(PovObject_cls& object, std::initializer_list<double> values)
    {
        double placement[11] = {0, 0, 0, 1, 1, 1, 0, 0, 0, 0, 1};
        std::copy(values.begin(), values.end(), placement);
        object.GetParameter()->ClearKeys(placement);
    }
    FilterParamList_cls list{nullptr, 0};
};

TEST_F(PovObjectPreview, MeshesAreRebuiltOnlyWhenTheirShapeChanged)
{
    PovObject_cls& object = Add(1);
    PovObjectData_cls& data = object.ObjectData();
    // The counter is cumulative, so the numbers expected below are running totals and a new step
    // in the middle shifts those after it.
    const auto builds = [&] { return object.GetPreview().buildCount; };
    object.UpdateMesh();
    EXPECT_EQ(builds(), 1);
    object.UpdateMesh();
    EXPECT_EQ(builds(), 1) << "nothing changed";
    data.shapeParameter.value = 0.5f;
    object.UpdateMesh();
    EXPECT_EQ(builds(), 1) << "a box ignores the shape parameter";
    data.kind.value = 2;
    object.UpdateMesh();
    data.kind.value = 1;
    object.UpdateMesh();
    // One build for the sphere and one for the box again, on top of the first: the earlier box
    // mesh is not kept for reuse.
    EXPECT_EQ(builds(), 3) << "box to sphere to box builds twice";
    data.kind.value = 3;
    object.UpdateMesh();
    EXPECT_EQ(builds(), 4);
    // The shape is already 0.5 from the box step above, so it takes another value here to count as
    // a change.
    data.shapeParameter.value = 0.25f;
    object.UpdateMesh();
    EXPECT_EQ(builds(), 5) << "the cylinder follows its shape";
    data.open.flag = true;
    object.UpdateMesh();
    EXPECT_EQ(builds(), 6) << "and its open ends";
    data.kind.value = 4;
    object.UpdateMesh();
    EXPECT_TRUE(object.GetPreview().IsEmpty()) << "an arrow has no preview mesh";
}

TEST_F(PovObjectPreview, MappingByValueSamplesTheVolumeAtTheTurnedVertices)
{
    PovObject_cls& object = Add(2);
    FilterWithTextureData_cls& material = object.ObjectData().material;
    material.mappingType.value = 0;
    material.colorType.value = 1;
    Place(object, {0.5, 0.4, 0.6, 0.5, 0.3, 0.4, 30, 20, 10, 40});

    // A ramp along x and a step along z, 6 x 5 x 4: every axis counts.
    const uint32_t dims[3] = {6, 5, 4};
    // Voxels are stored with x running fastest, then y, then z: voxel (1, 2, 3) is at 1 + 6 * (2 +
    // 5 * 3) = 103. Three different sizes make a swapped axis show up as wrong values.
    std::vector<uint8_t> voxels(6 * 5 * 4);
    for (uint32_t z = 0; z < 4; ++z)
        for (uint32_t y = 0; y < 5; ++y)
            for (uint32_t x = 0; x < 6; ++x) voxels[x + 6 * (y + 5 * z)] = static_cast<uint8_t>(40 * x + 7 * y + (z > 1 ? 30 : 0));
    // No UpdateMesh call comes first: this pass builds the sphere's mesh as well as giving its
    // vertices their values.
    object.ReadVoxels(voxels.data(), dims, 0);
    const PovObjectGeometry_cls& mesh = object.GetPreview();
    ASSERT_EQ(mesh.texCoords.size(), mesh.VertexCount());

    // The reference: the object's own placement, applied as OpenGL would.
    const double* p = object.GetParameter()->GetValue();
    const double k = 3.14159 / 180.0;
    // Turns the pair (a, b) in place from a towards b, so (1, 0) by 90 degrees becomes (0, 1). The
    // temporary is needed because the new b is computed from the old a.
    auto turn = [](double& a, double& b, double angle) {
        const double c = std::cos(angle), s = std::sin(angle);
        const double t = a * c - b * s;
        b = a * s + b * c;
        a = t;
    };
    int differing = 0;
    // The stride checks 212 of the sphere's 20520 vertices, spread over the whole mesh.
    for (size_t v = 0; v < mesh.VertexCount(); v += 97) {
        // The mesh spans 0 to 1, so it is centred before scaling and turning; the position is
        // added only when sampling. A vertex at x 1 with size 0.5 starts at 0.25.
        double x = (mesh.vertices[3 * v] - 0.5) * p[3];
        double y = (mesh.vertices[3 * v + 1] - 0.5) * p[4];
        double z = (mesh.vertices[3 * v + 2] - 0.5) * p[5];
        // OpenGL applies the transformation issued last to the vertex first, hence the angles from
        // channel 9 down to 6. Turns about different axes do not commute, so another order gives
        // other sample points. The pair (z, x) keeps the turn about y right-handed.
        turn(x, y, p[9] * k);  // about z
        turn(z, x, p[8] * k);  // about y
        turn(y, z, p[7] * k);  // about x
        turn(x, y, p[6] * k);  // about z
        // The scaling keeps byte values just inside the ends of the colour range: 0 gives 0.004
        // and 255 gives about 0.996.
        const double expected =
            SampleVolumeTrilinear(6, 5, 4, x + p[0], y + p[1], z + p[2], voxels.data()) / 257.0 + 0.004;
        ASSERT_NEAR(mesh.texCoords[v], expected, 1e-4) << "vertex " << v;
        // Guards against a comparison that passes on constant data: more than ten samples must
        // differ from the first vertex by over 0.01, about 2.6 grey levels.
        if (std::fabs(mesh.texCoords[v] - mesh.texCoords[0]) > 0.01) ++differing;
    }
    EXPECT_GT(differing, 10) << "the values follow the data";
    EXPECT_FALSE(object.IsDirty());
}

TEST_F(PovObjectPreview, EveryKindIsUpToDateAfterThePassThatReadItsFrame)
{
    const uint32_t dims[3] = {2, 2, 2};
    const uint8_t voxels[8] = {9, 9, 9, 9, 9, 9, 9, 9};
    // The bound comes from the class, so a kind added later is tested too. The range includes the
    // arrow, which has no preview mesh and must still end the pass up to date.
    for (uint32_t kind = 0; kind < PovObjectData_cls::kKindCount; ++kind) {
        PovObject_cls& object = Add(kind);
        object.ObjectData().material.mappingType.value = 0;
        object.ReadVoxels(voxels, dims, 0);
        EXPECT_FALSE(object.IsDirty()) << "kind " << kind;
    }
}

TEST_F(PovObjectPreview, WithoutAVolumeEveryValueIsOneHalfAndNoBlockIsKept)
{
    PovObject_cls& object = Add(1);
    object.ObjectData().material.mappingType.value = 0;
    object.UpdateMesh();
    object.SetVolume(nullptr, nullptr);
    const PovObjectGeometry_cls& mesh = object.GetPreview();
    ASSERT_EQ(mesh.texCoords.size(), mesh.VertexCount());
    // The exact comparison works because 0.5 is representable in a float. The size check before it
    // matters, as all_of is also true for an empty list.
    EXPECT_TRUE(std::all_of(mesh.texCoords.begin(), mesh.texCoords.end(), [](float t) { return t == 0.5f; }));

    // A block handed to one pass is read during it only: after it is gone
    // the object keeps its values and never reads it again.
    const uint32_t dims[3] = {2, 2, 2};
    auto block = std::make_unique<std::vector<uint8_t>>(8, 200);
    object.ReadVoxels(block->data(), dims, 0);
    // This has to be a copy, since mesh refers to the object's live geometry and a reference would
    // be compared with itself.
    const std::vector<float> kept = mesh.texCoords;
    block.reset();
    const int samplings = object.GetVolumeSamplings();
    double offset[3], scale[3];
    object.GetMappingFrame(offset, scale);
    // Same material and same frame as in the pass, so nothing needs sampling. The unchanged
    // counter shows that the freed block was not read, which equal values alone would not prove.
    object.UpdateMapping(&object.ObjectData().material, offset, scale);
    EXPECT_EQ(object.GetVolumeSamplings(), samplings);
    EXPECT_EQ(mesh.texCoords, kept);
}

TEST_F(PovObjectPreview, PatternsMapOnlyWhenPreviewableAndOnlyWhenTheirSetChanged)
{
    struct PatternCase {
        uint32_t pattern;
        bool previewable;
    };
    const PatternCase cases[] = {{0, true},  {1, false}, {2, true},  {3, false}, {4, false},
                                 {5, true},  {6, false}, {7, true},  {8, true},  {9, true},
                                 {10, true}, {11, true}, {12, true}};
    for (const PatternCase& c : cases) {
        SCOPED_TRACE(c.pattern);
        // A new object for each pattern, so no coordinates are left over from the pattern before.
        PovObject_cls& object = Add(1);
        FilterWithTextureData_cls& material = object.ObjectData().material;
        material.colorType.value = 1;
        material.mappingType.value = 1;
        material.patternType.value = c.pattern;
        // The mesh must exist before the mapping, which gives each vertex one coordinate.
        object.UpdateMesh();
        double offset[3], scale[3];
        object.GetMappingFrame(offset, scale);
        object.UpdateMapping(&material, offset, scale);
        const PovObjectGeometry_cls& mesh = object.GetPreview();
        EXPECT_EQ(mesh.texCoords.size(), c.previewable ? mesh.VertexCount() : 0u);
        EXPECT_EQ(object.UsesTexCoords(), c.previewable);
        if (!c.previewable) continue;
        const int mappings = object.GetPatternMappings();
        // The return value tells whether the coordinates were computed anew: false for an
        // unchanged set, true once the scale below differs.
        EXPECT_FALSE(object.UpdateMapping(&material, offset, scale));
        EXPECT_EQ(object.GetPatternMappings(), mappings) << "the same set is not computed again";
        // Doubling counts as a change only while the default scale is not zero.
        material.mappingScale.value *= 2.0f;
        EXPECT_TRUE(object.UpdateMapping(&material, offset, scale));
        EXPECT_EQ(object.GetPatternMappings(), mappings + 1);
    }
}

} // namespace
