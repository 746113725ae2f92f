#pragma once
// The preview geometry of the simple user-object kinds: an indexed triangle
// list in the object's model space, built in the unit cube [0, 1]^3 (the
// object's drawing moves it by -0.5 on each axis when "offset 0.5" is on).
//
//   Plane     a flat grid at z = 0.5, normal +z, of nine 9 x 9 patches: the
//             centre patch at (-4, -4) has 200 x 200 vertices, the eight
//             round it 100 x 100, so the plane covers x and y from -12.5 to
//             14.5 and is finest where the object stands.
//   Box       six faces (x = 0, x = 1, y = 0, y = 1, z = 0, z = 1), each a
//             100 x 100 grid with the face's outward normal. Fine grids give
//             the per-vertex colours of a mapping room to vary over a face.
//   Sphere    the geodesic sphere of depth 5 (20480 triangles).
//   Cylinder  the frustum of 120 slices and 48 stacks, top radius the shape
//             parameter (0 a cone), without caps when open.
//
// Grid patches are indexed cell by cell, two triangles (c, c + 1, c + n)
// and (c + n, c + 1, c + n + 1) per cell, wound counter-clockwise seen from
// the side the normal points to. Every vertex has its own normal, so the
// normal indices equal the vertex indices and the mesh draws with one
// indexed call. No OpenGL here: the drawing is PovObjectDraw.cpp.
#include <cstdint>
#include <vector>

class PovObjectGeometry_cls {
public:
    // Gives all five arrays' memory back.
    void ClearMesh();
    void BuildPlaneMesh();
    void BuildBoxMesh();
    void BuildSphereMesh();
    void BuildCylinderMesh(float topRadius, bool open);
    // Builds the kind's mesh (0 plane, 1 box, 2 sphere, 3 cylinder); other
    // kinds clear it.
    void Build(uint32_t kind, float shapeParameter, bool open);
    // The two triangles of each cell of an n x n grid whose first vertex is base.
    void AddGridIndices(int32_t base, int32_t n);

    size_t VertexCount() const { return vertices.size() / 3; }
    bool HasNormalPerVertex() const { return !vertices.empty() && normals.size() == vertices.size(); }
    bool IsEmpty() const { return vertices.empty(); }

    std::vector<float> vertices;
    std::vector<float> normals;
    std::vector<int32_t> vertexIndices;
    std::vector<int32_t> normalIndices;
    // One per vertex when the material draws with texture coordinates.
    std::vector<float> texCoords;
    // How often a mesh was built, for the tests that guard the rebuild rule.
    int buildCount = 0;
};
