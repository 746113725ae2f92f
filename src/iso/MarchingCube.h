#pragma once
// The isosurface of one 8-bit volume frame at a level between 0 and 1, and
// the store of its triangles, block by block.
//
// Threshold and sides. T = level x 255 (a float product: level 0.5 gives
// 127.5). A voxel at or below T lies on the lower side, so level 0 wraps the
// non-zero voxels and level 1 gives nothing.
//
// Blocks. The volume is cut into 8 x 8 x 8 = 512 blocks; along an axis of
// size n block i holds the cells whose lower corner lies in [i*n/8, (i+1)*n/8)
// (truncating; with n below 8 some blocks are empty). Block number
// b = 64*iz + 8*iy + ix. The volume is periodic: the cells with lower corner
// n-1 belong to the last block and take their upper corners from layer 0, so
// a surface leaving one face comes back on the other. With the close option
// a copy with its six outer faces cleared to 0 is marched instead, and the
// surface closes inside the volume.
//
// Culling. Each block keeps the smallest and largest voxel over its corners
// (its cells' range plus one layer above; for the last block that layer is
// the wrapped layer 0). Only blocks with minimum <= int(T) <= maximum are
// marched. The ranges are recomputed when the caller asks, on the first
// build, and whenever the close option or the dimensions differ from the
// build that computed them; otherwise a level change reuses them.
//
// Output layout (what welding, drawing and mesh files read). For each block
// b in 0..511 (the arrays have kBlockEntries = 1024 entries, the rest stay
// empty):
//   rawVertices[b]  floats x, y, z per vertex, three vertices per triangle
//   rawNormals[b]   the unit normal of each of those vertices, same order
//   rawCounts[b]    the number of floats in each of the two (a multiple of
//                   9; 0 and no buffers when the block has no triangles)
// Positions are in unit coordinates: voxel i of an axis of size n lies at
// i/n, and the wrap cells reach 1.0. Triangles come slice by slice with
// rising z, then rows with rising y, then cells with rising x, and within a
// cell in the order of the triangle table, with its vertex order (which
// winds them consistently over the surface). Nothing is shared: a vertex
// appears once per triangle. Every edge point is computed from the edge's
// lower corner in double and rounded to float once, so the copies of one
// edge point are bit-identical within a block and across neighbouring
// blocks; exact float equality welds them. Normals point from higher
// towards lower voxel values (out of a bright blob).
//
// Threads. Build runs one task per block on up to the filter thread count
// of workers of the shared pool (core/WorkerPool.h; one of them the calling
// thread): the task computes the block's range when ranges are due, and
// marches the block when it is selected, so one start of the workers and one
// pass over a block's voxels serve both. Blocks that gave the most triangles
// in the last build are handed out first, so that the workers run out of
// work together. A worker with no block left takes the upper half of the
// slices another worker has not started in the block with most of them
// (iso/ThreadMarching.h, MarchingSpan), and so on while a piece of two
// slices or more is left: a worker that other programs keep off its core
// holds up the build by the slice it is in, not by the rest of its block.
// The worker that finishes a block's last piece joins the pieces' soups in
// slice order. Every slice is marched from the voxels alone, so the soups
// are the same bits for every thread count, every order and every split.
// Build returns when all are done. Workers read the voxels and write only
// the entries of the blocks whose last piece they finish.
//
// Light weld at build time. With lightWeld, Build leaves no raw soups: each
// block is welded as it is marched, vertex by vertex in soup order
// (iso/ThreadMarching.h, MarchWelded), into the light lists; a piece taken
// from another worker is marched into a soup that the joining worker welds
// on from where the block's first piece stopped (ThreadOptimizeA::Append).
// The lists, lightDone and the kept raw counts are those of a build without
// the weld followed by RunLightOptimize; rawCounts stay 0.
//
// Memory. The soups are cut from arenas (iso/SoupArena.h): each worker
// writes its blocks one after the other into a run of them, each block in
// place and at its exact size; a block marched in pieces is joined into a
// run of its exact size. A rebuild rewinds the arenas of the last build and
// writes over their pages rather than over fresh memory; an arena goes back
// to the system when the last soup cut from it is released (by the weld,
// Reset, the next build or the destructor). A welding rebuild writes each
// block's light lists into the memory of that block's last ones (unless
// they are far larger than needed); the lists of blocks it no longer
// marches are freed. When memory runs out the block is left without soup
// (or lists) and Build answers false so that the owner can tell the user.
// Nothing else is reported.
//
// Drawing (MarchingCubeGL.cpp). DrawGL draws every block once, at the most
// welded level it has: middle, else light, else its raw soup; a raw soup
// drawn with GL_LINES shows as line pairs, welded levels are always filled
// triangles. With vertex arrays a block's soup or index list goes out in one
// call; without them, triangle by triangle and with no texture coordinates.
// In a range of eye-space depth (the view's see-through pass among a
// volume's slices) only the blocks, and in them the runs of 1000 triangles,
// whose boxes reach into the range are sent. The owner sets the transform
// that places the unit cube (a shift of -0.5) and the GL state around the
// call.
//
// Texture coordinates. A material coloured by a previewable pattern draws
// with one coordinate per welded vertex (lightTexCoords, middleTexCoords,
// in vertex order): the pattern's value there. They are computed again when
// the mapping set changed, or when a welded level lacks them (a build or a
// weld leaves the new level's lists empty); otherwise they are kept.
//
// Mesh files. WriteMesh2 and WriteObj append the middle-level mesh (weld
// first) to a text: a POV-Ray mesh2 declaration or a Wavefront OBJ text.
// Their three sections (vertices, normals, faces) are formatted at once on
// three threads (iso/MeshWriters.h) and joined into the text in one go. The
// mesh2 head carries two seek hints, "//normal_start_at=" and
// "//index_start_at=", each ten decimal digits: the byte offsets, counted
// from the start of the text (the start of the file), of the lines
// "\tnormal_vectors{" and "\tface_indices{" (both the latter without
// normals). A mesh whose offsets need more digits is refused with a
// message. Face indices are global: each block's are shifted by the middle
// vertices of all earlier blocks (plus one in OBJ). SaveMesh2File and
// SaveObjFile weld, format and save a file of its own; a file that cannot be
// written completely is reported and leaves no trace.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/EyeDepthSlab.h"
#include "core/MultiThreadCtrl.h"
#include "filters/TextureMapping.h"
#include "iso/ThreadMarching.h"

class FilterWithTextureData_cls;

class MarchingCube_cls : public TextureMapping_cls, public MultiThreadCtrl_cls {
public:
    static constexpr int kBlocksPerAxis = 8;
    static constexpr int kBlockCount = kBlocksPerAxis * kBlocksPerAxis * kBlocksPerAxis;
    static constexpr int kBlockEntries = 1024;

    MarchingCube_cls();
    ~MarchingCube_cls();
    MarchingCube_cls(const MarchingCube_cls&) = delete;
    MarchingCube_cls& operator=(const MarchingCube_cls&) = delete;

    // Rebuilds the whole surface of one frame at the current level. The
    // voxels (nx*ny*nz, x fastest, then y, then z) are only read, and only
    // during the call. sseVariant forces high-quality normals. An empty axis
    // gives no surface, and so does the close option with an axis below two
    // voxels. lightWeld leaves the light lists in place of the soups (see
    // "Light weld at build time"). Answers false when a block's soup (or the
    // closed copy) could not be allocated; the surface then lacks those
    // blocks.
    bool Build(const unsigned char* voxels, int nx, int ny, int nz, bool sseVariant, bool recomputeRanges,
               bool lightWeld, bool closeSurface, bool highQualityNormals);

    // Drops every soup, counts and done flags; the block ranges stay.
    void Reset();

    // Welding (see iso/VertexWeld.h). The guarded forms do nothing while a
    // filter or another isosurface computation runs.
    void LightOptimize();
    void MiddleOptimize();
    void RunLightOptimize();
    void RunMiddleOptimize();
    void ResetLightLevel();
    void ResetMiddleLevel();

    // Middle-level totals.
    std::int64_t CountVertices() const;
    std::int64_t CountFaces() const;
    // The kept raw counts / 3 (the marched vertices, welded or not).
    std::int64_t CountRawVertices() const;
    std::int64_t CountLightVertices() const;
    // Kept raw floats per voxel; the largest block's kept raw floats per
    // voxel of a slice (0 without dimensions). The kept counts, because a
    // weld zeroes the current ones and the surface is still there.
    float MeanDensity() const;
    float MaxDensity() const;

    // ---- drawing (GL; the program's context current)
    // The whole surface inside the box (centre and size per axis): material
    // colours at the level (at 0.5 when mapped), the colour texture bound
    // through the mapping, back faces culled when asked, raw soups in the
    // mode (GL_TRIANGLES or GL_LINES), with `alpha` for the surface's (the
    // caller's blending decides what it lets through). With a range of
    // eye-space depth (the caller clips to it), only the blocks that reach
    // into it. `startShading` runs once the material and the texture are set
    // and before the first triangle: a surface program started there sees
    // the texture.
    void DrawGL(const double centre[3], const double size[3], bool cull, unsigned mode,
                FilterWithTextureData_cls* material, float drawLevel, float alpha, bool useVertexArrays,
                const EyeDepthSlab& slab = {}, const std::function<void()>& startShading = {});
    // `runs`: which runs of 1000 triangles to draw (null: all).
    void DrawTriangles(unsigned mode, const float* vertices, const float* normals, std::int64_t triangles,
                       bool useVertexArrays, const std::vector<char>* runs = nullptr);
    void DrawIndexed(const std::vector<float>& vertices, const std::vector<float>& normals,
                     const std::vector<float>* texCoords, const std::vector<std::int32_t>& indices,
                     bool useVertexArrays, const std::vector<char>* runs = nullptr);

    // ---- mapping (TextureMapping_cls)
    bool UpdateMapping(FilterWithTextureData_cls* material, const double offset[3], const double scale[3]) override;
    bool UsesTexCoords() override;
    // Whether the material colours by a pattern the preview shows.
    static bool UsesTexCoordsFor(const FilterWithTextureData_cls* material);
    // Whether every welded level holds one coordinate per vertex.
    bool HasAllTexCoords() const;
    std::int64_t CountTexCoords() const;
    // How often the coordinates were computed.
    int GetTexCoordBuilds() const { return texCoordBuilds; }
    // The data time the mapping set is compared with; the owner sets it.
    double mappingTime = 0.0;

    // Append to the text, or answer false (after a message) and leave it as
    // it was. The mesh2 object is "ISOSURF_" namePart1 namePart2; offset
    // shifts the OBJ vertices by -0.5 to centre the unit box on the origin.
    bool WriteMesh2(std::string& text, const std::string& namePart1, const std::string& namePart2,
                    bool normals) const;
    bool WriteObj(std::string& text, bool offset, bool normals) const;
    // Weld, then write the file at the path (UTF-8). With writeFailure
    // given, a file that cannot be written is described there (a short
    // English reason) instead of reported, for callers that tell more.
    // Without syncToDisk the file is not flushed to the disk before it
    // replaces the target (timing the writing alone).
    bool SaveMesh2File(const std::string& path, const std::string& namePart1, const std::string& namePart2,
                       bool normals, std::string* writeFailure = nullptr, bool syncToDisk = true);
    bool SaveObjFile(const std::string& path, bool offset, bool normals, std::string* writeFailure = nullptr,
                     bool syncToDisk = true);

    // Smallest and largest voxel over the corner range [first, end) of each
    // axis of the volume of the current dimensions; an end of n+1 takes in
    // the wrapped layer 0. An empty range answers 255 and 0.
    void BlockMinMax(const unsigned char* voxels, int zFirst, int zEnd, int yFirst, int yEnd, int xFirst, int xEnd,
                     unsigned char& minimum, unsigned char& maximum) const;

    // The cells of block i along an axis of size n: [i*n/8, (i+1)*n/8).
    static int BlockStart(int n, int blockIndex);

    // Level 0..1, set by the owner before each build.
    float level = 0.5f;

    // For tests: workers split the blocks of others before they take new
    // ones, so that most blocks are marched in several pieces.
    bool splitFirst = false;
    // Pieces taken from other workers' blocks in the last build.
    int StolenPieces() const { return stolenPieces_; }

    unsigned char blockMinimum[kBlocksPerAxis][kBlocksPerAxis][kBlocksPerAxis] = {};
    unsigned char blockMaximum[kBlocksPerAxis][kBlocksPerAxis][kBlocksPerAxis] = {};

    std::vector<RawFloatBuffer> rawVertices;
    std::vector<RawFloatBuffer> rawNormals;
    std::vector<std::int64_t> rawCounts;
    // rawCounts as marched; welding does not clear these.
    std::vector<std::int64_t> keptRawCounts;
    std::vector<unsigned char> lightDone;
    std::vector<unsigned char> middleDone;
    std::vector<std::int64_t> lightFloatCounts;
    std::vector<std::vector<float>> lightVertices;
    std::vector<std::vector<float>> lightNormals;
    std::vector<std::vector<std::int32_t>> lightIndices;
    std::vector<std::vector<float>> middleVertices;
    std::vector<std::vector<float>> middleNormals;
    std::vector<std::vector<std::int32_t>> middleIndices;
    std::vector<std::vector<float>> lightTexCoords;
    std::vector<std::vector<float>> middleTexCoords;
    bool lightLevelPrepared = false;
    bool middleLevelPrepared = false;

    // Of the last build.
    int nx = 0;
    int ny = 0;
    int nz = 0;
    float threshold = 0.0f;

private:
    // Calls draw(first, count) for each stretch of neighbouring runs shown.
    template <typename Draw>
    static void ForEachRun(std::int64_t triangles, const std::vector<char>* runs, const Draw& draw);
    // Per block, the boxes of its runs of triangles, for the draws in ranges of depth.
    std::vector<std::vector<std::array<float, 6>>> runBoxes;
    int texCoordBuilds = 0;
    int stolenPieces_ = 0;
    // What the block ranges were computed from.
    bool rangesValid_ = false;
    bool rangesClosed_ = false;
    int rangeDims_[3] = {0, 0, 0};

    struct LightLists {
        std::vector<std::vector<float>> vertices;
        std::vector<std::vector<float>> normals;
        std::vector<std::vector<std::int32_t>> indices;
    };

    MarchingBlockRange BlockCells(int block) const;
    void ComputeBlockRange(const unsigned char* voxels, int block);
    bool StartMarching(const unsigned char* voxels, bool sseVariant, bool lightWeld, bool highQualityNormals,
                       bool computeRanges, const std::vector<std::int64_t>& previousCounts, SoupArenaSet& arenas,
                       LightLists& previousLight);
    template <class Work> void ForBlocks(const std::vector<int>& blocks, Work work);
};
