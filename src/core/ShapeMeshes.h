#pragma once
// The closed cone (frustum) and the geodesic sphere as triangle meshes, for
// the scene objects that are drawn and exported as meshes. The same shapes
// are drawn immediately or into display lists by GLShapes.h.
//
// Frustum: radius 1 at z = -1 to the top radius t at z = 1, in `stacks`
// rows of `segments` quads; every row repeats its first point at 360 degrees
// so that texture coordinates can run round without a jump. Caps are discs
// of `stacks` rings: the bottom always, the top only when t is not 0, none
// with noCaps. Side normals lean by the slope atan2(1 - t, 2).
//
// Geodesic sphere: the regular twenty-sided solid of unit circumradius whose
// faces are cut into four, `depth` times, the new points pushed out onto the
// unit sphere (in single precision). Every face keeps its own vertices, so
// depth d gives 20 x 4^d triangles and 60 + 20 (4^d - 1) vertices; positions
// and normals are equal.
//
// Meshes are appended to the arrays: three floats per vertex and per normal,
// three indices per triangle, written identically into both index arrays
// (the callers keep one for drawing and one for export). Triangles wind
// counter-clockwise seen from outside. No GL here.
#include <cstdint>
#include <vector>

// The shapes have always been built with pi taken as 3.1416.
constexpr double kShapeDegreesToRadians = 3.1416 / 180.0;

// Vertex i (0..11) of the twenty-sided solid: vertex 0 is (0, 0, 1),
// vertex 11 (0, 0, -1), the two rings of five between at heights +-0.4472136.
const double* IcosahedronVertex(int i);
// The twenty faces as vertex triples, counter-clockwise from outside.
extern const int kIcosahedronFaces[20][3];

// The slope of the frustum's side: the side normal at azimuth theta is
// (cos a cos theta, cos a sin theta, sin a) with a = atan2(1 - t, 2).
double ConeSlopeAngle(double topRadius);

// Segments and stacks below 1 count as 1.
void BuildConeMesh(std::vector<float>& vertices, std::vector<float>& normals, std::vector<int32_t>& indicesA,
                   std::vector<int32_t>& indicesB, int segments, int stacks, double topRadius, bool noCaps);

// Depths below 0 count as 0.
void BuildGeodesicSphereMesh(int depth, std::vector<float>& vertices, std::vector<float>& normals,
                             std::vector<int32_t>& indicesA, std::vector<int32_t>& indicesB);
