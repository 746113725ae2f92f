#pragma once
// The constant tables of the classic 256-case marching cubes, in the corner
// and edge numbering of the widely published edgeTable / triTable:
//
//   corners 0 (0,0,0) 1 (1,0,0) 2 (1,1,0) 3 (0,1,0)
//           4 (0,0,1) 5 (1,0,1) 6 (1,1,1) 7 (0,1,1)
//   edges   0: 0-1   1: 1-2   2: 2-3   3: 3-0     (bottom face)
//           4: 4-5   5: 5-6   6: 6-7   7: 7-4     (top face)
//           8: 0-4   9: 1-5  10: 2-6  11: 3-7     (verticals)
//
// A cube index has bit i set when corner i lies at or below the level. The
// triangle table is kept exactly as published (its winding and its choice
// among ambiguous cases are what the meshes have always looked like), so it
// is checked against a digest in the tests rather than edited.

namespace mc {

extern const int kCornerOffset[8][3];
extern const int kEdgeCorners[12][2];
// Second corner minus first corner.
extern const int kEdgeDirection[12][3];
// Per cube index, a 12-bit mask of the cut edges (corners on different sides).
extern const int kEdgeTable[256];
// Per cube index, up to five triangles as edge triples, padded with -1.
extern const int kTriTable[256][16];

} // namespace mc
