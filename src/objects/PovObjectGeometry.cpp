/*
 * Fills the vertex, normal and index arrays for the plane, box, sphere and cylinder previews.
 * Build picks the builder by kind, and each builder first empties the arrays, then appends its
 * mesh and raises buildCount once. The plane and box lay grids of vertices and let AddGridIndices
 * join them, while the sphere and cylinder come from the shared shape functions and are then moved
 * into the unit cube.
 */
#include "objects/PovObjectGeometry.h"

#include "core/ShapeMeshes.h"

namespace {

constexpr int32_t kPatchSide = 100;
constexpr int32_t kCentrePatchSide = 200;
// The vertex count of one 100 x 100 patch, so it must stay the square of kPatchSide. The larger
// centre patch fits only because it comes last.
constexpr int32_t kPatchStride = 10000;
constexpr double kPatchWidth = 9.0;

// Swapping with an empty temporary frees the memory; clear() would keep the capacity.
void ReleaseMemory(std::vector<float>& values) { std::vector<float>().swap(values); }
void ReleaseMemory(std::vector<int32_t>& values) { std::vector<int32_t>().swap(values); }

// Model meshes of the view's shapes span [-1, 1]; the preview's span [0, 1].
void IntoUnitCube(std::vector<float>& vertices)
{
    // Maps -1 to 0, 0 to 0.5 and 1 to 1. The scale is the same on each axis, so the normals stay
    // valid untouched.
    for (float& value : vertices) value = value * 0.5f + 0.5f;
}

} // namespace

void PovObjectGeometry_cls::ClearMesh()
{
    ReleaseMemory(vertices);
    ReleaseMemory(normals);
    ReleaseMemory(vertexIndices);
    ReleaseMemory(normalIndices);
    ReleaseMemory(texCoords);
}

void PovObjectGeometry_cls::AddGridIndices(int32_t base, int32_t n)
{
    for (int32_t i = 0; i + 1 < n; ++i) {
        for (int32_t j = 0; j + 1 < n; ++j) {
            // Expects the vertices row by row with j running fastest. With base 10000, n = 100, i
            // = 1 and j = 2, c is 10102 and the triangles are (10102, 10103, 10202) and (10202,
            // 10103, 10203).
            const int32_t c = base + j + n * i;
            const int32_t corners[6] = {c, c + 1, c + n, c + n, c + 1, c + n + 1};
            vertexIndices.insert(vertexIndices.end(), corners, corners + 6);
            normalIndices.insert(normalIndices.end(), corners, corners + 6);
        }
    }
}

void PovObjectGeometry_cls::BuildPlaneMesh()
{
    ClearMesh();
    // The patch's lower x and y corner before the 0.5 shift, and its vertices per side.
    struct Patch {
        double a;
        double b;
        int32_t n;
    };
    // The outer ring first, the fine centre last at 80000.
    const Patch patches[9] = {{-13, -13, kPatchSide}, {-4, -13, kPatchSide}, {5, -13, kPatchSide},
                              {-13, -4, kPatchSide},  {5, -4, kPatchSide},   {-13, 5, kPatchSide},
                              {-4, 5, kPatchSide},    {5, 5, kPatchSide},    {-4, -4, kCentrePatchSide}};
    vertices.reserve(3 * (8 * kPatchSide * kPatchSide + kCentrePatchSide * kCentrePatchSide));
    normals.reserve(vertices.capacity());
    for (int k = 0; k < 9; ++k) {
        const Patch& patch = patches[k];
        const int32_t n = patch.n;
        for (int32_t i = 0; i < n; ++i) {
            for (int32_t j = 0; j < n; ++j) {
                // Dividing by n - 1 puts the last vertex exactly on the far edge: the patch at 5
                // ends at 5 + 9 + 0.5 = 14.5. Neighbouring patches therefore repeat their border
                // vertices.
                vertices.push_back(static_cast<float>(patch.a + kPatchWidth * j / (n - 1) + 0.5));
                vertices.push_back(static_cast<float>(patch.b + kPatchWidth * i / (n - 1) + 0.5));
                vertices.push_back(0.5f);
                normals.insert(normals.end(), {0.0f, 0.0f, 1.0f});
            }
        }
        AddGridIndices(k * kPatchStride, n);
    }
    ++buildCount;
}

void PovObjectGeometry_cls::BuildBoxMesh()
{
    ClearMesh();
    const int32_t n = kPatchSide;
    vertices.reserve(static_cast<size_t>(6 * 3 * n * n));
    normals.reserve(vertices.capacity());
    // The in-face axes are the other two in x, y, z order (inner, outer); the
    // outer runs backwards on the faces x = 0, y = 1 and z = 0, which turns
    // each face's triangles to face outwards.
    for (int face = 0; face < 6; ++face) {
        // Face 3, for example, has axis 1 and level 1, so it is y = 1 with x inner and z outer.
        const int axis = face / 2;
        const float level = static_cast<float>(face % 2);
        const int inner = axis == 0 ? 1 : 0;
        const int outer = axis == 2 ? 1 : 2;
        // A triangle's winding follows inner cross outer. On face 3, x cross z gives -y while the
        // normal is +y, so the outer axis has to be turned round.
        const bool reversed = face == 0 || face == 3 || face == 4;
        float normal[3] = {0.0f, 0.0f, 0.0f};
        normal[axis] = face % 2 ? 1.0f : -1.0f;
        for (int32_t i = 0; i < n; ++i) {
            for (int32_t j = 0; j < n; ++j) {
                float point[3];
                point[axis] = level;
                point[inner] = static_cast<float>(j) / (n - 1);
                const float t = static_cast<float>(i) / (n - 1);
                point[outer] = reversed ? 1.0f - t : t;
                // Faces share no vertices, so each corner keeps its own face's normal and the
                // edges stay sharp.
                vertices.insert(vertices.end(), point, point + 3);
                normals.insert(normals.end(), normal, normal + 3);
            }
        }
        AddGridIndices(face * kPatchStride, n);
    }
    ++buildCount;
}

void PovObjectGeometry_cls::BuildSphereMesh()
{
    ClearMesh();
    vertices.reserve(61560);
    normals.reserve(61560);
    // 20480 triangles with three corners each make 61440 indices.
    vertexIndices.reserve(61440);
    normalIndices.reserve(61440);
    BuildGeodesicSphereMesh(5, vertices, normals, vertexIndices, normalIndices);
    IntoUnitCube(vertices);
    ++buildCount;
}

void PovObjectGeometry_cls::BuildCylinderMesh(float topRadius, bool open)
{
    ClearMesh();
    vertices.reserve(120000);
    normals.reserve(120000);
    vertexIndices.reserve(120000);
    normalIndices.reserve(120000);
    BuildConeMesh(vertices, normals, vertexIndices, normalIndices, 120, 48, topRadius, open);
    // A top radius of 2 comes out as -0.5 to 1.5 across, wider than the unit cube.
    IntoUnitCube(vertices);
    ++buildCount;
}

void PovObjectGeometry_cls::Build(uint32_t kind, float shapeParameter, bool open)
{
    switch (kind) {
    case 0: BuildPlaneMesh(); break;
    case 1: BuildBoxMesh(); break;
    case 2: BuildSphereMesh(); break;
    case 3: BuildCylinderMesh(shapeParameter, open); break;
    // The arrays end up empty and buildCount stays as it was.
    default: ClearMesh(); break;
    }
}
