#pragma once
// The geometry of a loaded mesh: flat arrays of positions, normals and
// texture coordinates, three arrays of corner indices and a face list.
//
// The face list is read left to right: a positive k is one face of k
// corners, taking the next k entries of each index array (one running corner
// position serves all three); "-1, m" switches to material m (the owner's
// ApplyMaterial is called while drawing); "-2, mode, n" is n faces drawn in
// one glDrawElements call, mode 4 (GL_TRIANGLES, 3 corners each) or 7
// (GL_QUADS, 4 corners each). Readers write faces and material records only.
//
// An empty normal (or texture) index array means the normals (or texture
// coordinates) belong to the vertices and are indexed like them. Keep makes
// a store that a reader filled safe to draw, count and write: afterwards
// every face has at least one corner, every corner index is inside its array,
// and per-vertex normals and texture coordinates cover every vertex (else
// they are dropped). Drawing trusts that and checks nothing per corner.
//
// A reader marks a corner index that names nothing (0, unreadable, outside
// its array) kInvalidIndex: Keep drops that face. A corner that gives no
// normal or texture number while other faces do is marked kNotGiven: files
// mix such faces freely, so Keep gives it a normal computed from the faces
// that lack theirs (the mean at each vertex, as for a file without normals)
// and the texture origin (0, 0), both appended to their arrays.
//
// The drawing members live in MeshGeometryGL.cpp, so the readers and their
// tests need no OpenGL.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "iso/CallBackMaterial.h"
#include "platform/PageMemory.h"

class MeshGeometry_cls {
public:
    static constexpr std::int32_t kInvalidIndex = -1;
    static constexpr std::int32_t kNotGiven = -2;

    explicit MeshGeometry_cls(CallBackMaterial_cls* owner) : owner(owner) {}

    // Both flags chosen by the caller from what the store holds. Faces drawn
    // one by one take texture coordinates only together with normals.
    void Draw(bool withNormals, bool withTexture);
    // n faces of `mode` from vertex arrays at corner position `corner`, which
    // moves past them.
    void DrawBatch(std::int32_t mode, std::int32_t faceCount, std::int64_t& corner, bool withNormals,
                   bool withTexture);

    void ReserveVectors(std::int64_t n);
    void ReserveIndices(std::int64_t n);
    void ShrinkToFit();
    void Clear();

    // The cleaning described above; answers the number of faces dropped.
    std::int64_t Keep();
    // The unit normal of the face whose corners start at `corner`, from its
    // first three corners ((0, 0, 1) when they span no plane); the face has
    // three corners or more, all inside the vertices.
    void FaceNormal(std::size_t corner, double normal[3]) const;
    // Calls visit(first corner, corner count) for every face of the list in
    // order, the faces of a batch one by one; material records are passed over.
    template <class Visit> void ForEachFace(Visit visit) const
    {
        std::size_t corner = 0;
        for (std::size_t f = 0; f < faceList.size(); ++f) {
            if (faceList[f] == -1) {
                ++f;
            } else if (faceList[f] == -2 && f + 2 < faceList.size()) {
                const std::size_t perFace = faceList[f + 1] == 7 ? 4 : 3;
                for (std::int32_t i = 0; i < faceList[f + 2]; ++i, corner += perFace) visit(corner, perFace);
                f += 2;
            } else if (faceList[f] > 0) {
                visit(corner, static_cast<std::size_t>(faceList[f]));
                corner += static_cast<std::size_t>(faceList[f]);
            }
        }
    }

    // Capacity for `count` items, whose pages are asked to be large ones: a
    // large mesh fills its arrays at once, and on a virtual machine a page
    // fault per 4 KiB costs more than the parsing.
    template <class T> static void ReserveLarge(std::vector<T>& items, std::int64_t count)
    {
        if (count <= 0) return;
        items.reserve(static_cast<std::size_t>(count));
        const auto start = reinterpret_cast<std::uintptr_t>(items.data());
        const std::uintptr_t unit = platform::kLargePageBytes;
        const std::uintptr_t first = (start + unit - 1) / unit * unit;
        const std::uintptr_t last = (start + items.capacity() * sizeof(T)) / unit * unit;
        if (last > first) platform::AdviseLargePages(reinterpret_cast<void*>(first), last - first);
    }

    std::int64_t VertexCount() const { return static_cast<std::int64_t>(vertices.size() / 3); }

    CallBackMaterial_cls* owner;
    std::vector<float> vertices;
    std::vector<float> normals;
    std::vector<float> texCoords;
    std::vector<std::int32_t> vertexIndices;
    std::vector<std::int32_t> normalIndices;
    std::vector<std::int32_t> texCoordIndices;
    std::vector<std::int32_t> faceList;

private:
    // Gives the corners marked kNotGiven their computed normal and the
    // texture origin.
    void FillNotGiven();
};
