#pragma once
// The closed frustum and the geodesic sphere drawn with normals into the
// current context, immediately or into a new display list: list mode
// GL_COMPILE or GL_COMPILE_AND_EXECUTE records a list and answers its name,
// any other mode draws at once and answers 0. The shapes are those of
// core/ShapeMeshes.h.
//
// The frustum is drawn as one strip of quads per stack round the side, whole
// degrees apart (360 / segments, so 12 segments give 13 points per strip,
// 0 and 360 degrees both, and 12 quads), and as fans and rings of quads on
// the caps; the top cap only when the top radius is not 0. Quads and fans are
// sent as triangles: Mesa's display lists lose or crash on a list that mixes
// strips and fans when it is drawn in selection or feedback mode. The view's set-up keeps a closed
// cylinder (90, 4, 1), an open tube (90, 4, 1, no caps), a cone with base
// (90, 4, 0) and a coarse cone (12, 1, 0).
//
// The sphere is drawn one triangle at a time with texture coordinates of
// longitude and latitude; a triangle that crosses the seam or touches a
// pole has its coordinates shifted so that the texture does not run back
// across the whole sphere.
#include <GL/gl.h>

// Segments and stacks below 1 count as 1.
GLuint MakeConeList(int segments, int stacks, double topRadius, bool noCaps, GLenum listMode);

GLuint MakeGeodesicSphereList(int depth, GLenum listMode);
