/*
 * Turns the raw arrays a reader filled into a mesh that can be drawn without checks per corner.
 * Keep walks the face list and the corner indices together, moves the usable faces to the front of
 * the same arrays and cuts off the rest. It then has FillNotGiven supply normals and texture
 * coordinates for corners that named none, which relies on the vertex indices being valid by then.
 * The other methods manage the arrays' memory.
 */
#include "iso/MeshGeometry.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/VecMath.h"

namespace {

// The two modes a batch record may carry; Keep stops reading at another one.
constexpr std::int32_t kBatchOfTriangles = 4;
constexpr std::int32_t kBatchOfQuads = 7;

// The swap hands the storage to a temporary that frees it at once; clear() would keep the
// capacity.
template <class T> void ReleaseArray(std::vector<T>& items) { std::vector<T>().swap(items); }


// Empty, or one valid entry per corner.
bool UsesIndices(const std::vector<std::int32_t>& indices, std::size_t corners, std::int64_t itemCount)
{
    // A list whose entries are all negative names nothing, so it counts as absent and Keep falls
    // back to values per vertex.
    if (indices.size() != corners || itemCount == 0) return false;
    return std::any_of(indices.begin(), indices.end(), [](std::int32_t index) { return index >= 0; });
}

} // namespace

void MeshGeometry_cls::FaceNormal(std::size_t corner, double normal[3]) const
{
    const float* p0 = &vertices[3 * static_cast<std::size_t>(vertexIndices[corner])];
    const float* p1 = &vertices[3 * static_cast<std::size_t>(vertexIndices[corner + 1])];
    const float* p2 = &vertices[3 * static_cast<std::size_t>(vertexIndices[corner + 2])];
    // Edges p0 to p1 and p1 to p2, subtracted in double so that large floats neither overflow nor
    // lose digits early. Corners (0,0,0), (1,0,0), (0,1,0) give a = (1,0,0), b = (-1,1,0) and the
    // normal (0,0,1).
    double a[3] = {double{p1[0]} - p0[0], double{p1[1]} - p0[1], double{p1[2]} - p0[2]};
    double b[3] = {double{p2[0]} - p1[0], double{p2[1]} - p1[1], double{p2[2]} - p1[2]};
    VecCross(a, b, normal);
    const double length = VecLength(normal);
    if (length != 0.0 && std::isfinite(length)) {
        VecSetLength(normal, 1.0);
        return;
    }
    normal[0] = normal[1] = 0.0;
    normal[2] = 1.0;
}

void MeshGeometry_cls::FillNotGiven()
{
    if (!texCoordIndices.empty() && std::find(texCoordIndices.begin(), texCoordIndices.end(), kNotGiven) !=
                                        texCoordIndices.end()) {
        // The index of the pair about to be appended, so it is taken before the insert: 6 floats
        // hold pairs 0 to 2, and the new one is 3. All marked corners share it.
        const auto origin = static_cast<std::int32_t>(texCoords.size() / 2);
        texCoords.insert(texCoords.end(), {0.0f, 0.0f});
        std::replace(texCoordIndices.begin(), texCoordIndices.end(), kNotGiven, origin);
    }
    if (normalIndices.empty() ||
        std::find(normalIndices.begin(), normalIndices.end(), kNotGiven) == normalIndices.end())
        return;
    // One new normal per vertex that such faces use: the mean of their unit
    // normals there, so they shade smoothly as a file without normals does.
    std::vector<std::int32_t> slotOfVertex(vertices.size() / 3, -1);
    // Three running sums per slot; slots are handed out in the order in which vertices are first
    // met.
    std::vector<double> sums;
    ForEachFace([&](std::size_t first, std::size_t count) {
        bool lacking = false;
        for (std::size_t c = first; c < first + count; ++c) lacking = lacking || normalIndices[c] == kNotGiven;
        if (!lacking) return;
        // A face of one or two corners has no plane and adds this default.
        double n[3] = {0.0, 0.0, 1.0};
        if (count >= 3) FaceNormal(first, n);
        for (std::size_t c = first; c < first + count; ++c) {
            // Corners with a normal of their own take no part, even in a face that lacks others.
            if (normalIndices[c] != kNotGiven) continue;
            std::int32_t& slot = slotOfVertex[static_cast<std::size_t>(vertexIndices[c])];
            if (slot < 0) {
                slot = static_cast<std::int32_t>(sums.size() / 3);
                sums.insert(sums.end(), {0.0, 0.0, 0.0});
            }
            for (int axis = 0; axis < 3; ++axis) sums[3 * static_cast<std::size_t>(slot) + axis] += n[axis];
        }
    });
    // Slots become indices by adding the count of normals already there: with 4 of them, slot 2
    // becomes normal 6.
    const std::size_t first = normals.size() / 3;
    for (std::size_t s = 0; s < sums.size(); s += 3) {
        double* sum = &sums[s];
        const double length = VecLength(sum);
        // Opposite faces can cancel to a zero sum, which has no direction to scale; such a vertex
        // gets (0, 0, 1).
        if (length != 0.0 && std::isfinite(length)) {
            VecSetLength(sum, 1.0);
        } else {
            sum[0] = sum[1] = 0.0;
            sum[2] = 1.0;
        }
        normals.insert(normals.end(), {static_cast<float>(sum[0]), static_cast<float>(sum[1]), static_cast<float>(sum[2])});
    }
    // The slot is set for each marked corner: Keep has cut the arrays to the corners of kept
    // faces, and the walk above visited those.
    for (std::size_t c = 0; c < normalIndices.size(); ++c)
        if (normalIndices[c] == kNotGiven)
            normalIndices[c] = static_cast<std::int32_t>(first) + slotOfVertex[static_cast<std::size_t>(vertexIndices[c])];
}

void MeshGeometry_cls::ReserveVectors(std::int64_t n)
{
    ReserveLarge(vertices, 3 * n);
    ReserveLarge(normals, 3 * n);
    ReserveLarge(texCoords, 2 * n);
}

void MeshGeometry_cls::ReserveIndices(std::int64_t n)
{
    // Room for n faces of four corners; this is capacity only, so the sizes stay as they are.
    ReserveLarge(vertexIndices, 4 * n);
    ReserveLarge(normalIndices, 4 * n);
    ReserveLarge(texCoordIndices, 4 * n);
}

void MeshGeometry_cls::ShrinkToFit()
{
    vertices.shrink_to_fit();
    normals.shrink_to_fit();
    texCoords.shrink_to_fit();
    vertexIndices.shrink_to_fit();
    normalIndices.shrink_to_fit();
    texCoordIndices.shrink_to_fit();
    faceList.shrink_to_fit();
}

void MeshGeometry_cls::Clear()
{
    ReleaseArray(vertices);
    ReleaseArray(normals);
    ReleaseArray(texCoords);
    ReleaseArray(vertexIndices);
    ReleaseArray(normalIndices);
    ReleaseArray(texCoordIndices);
    ReleaseArray(faceList);
}

std::int64_t MeshGeometry_cls::Keep()
{
    // Cuts an incomplete tuple off the end, 10 floats to 9, so that the counts below match the
    // arrays.
    vertices.resize(vertices.size() / 3 * 3);
    normals.resize(normals.size() / 3 * 3);
    texCoords.resize(texCoords.size() / 2 * 2);
    const std::int64_t vertexCount = VertexCount();
    const std::int64_t normalCount = static_cast<std::int64_t>(normals.size() / 3);
    const std::int64_t texCoordCount = static_cast<std::int64_t>(texCoords.size() / 2);
    const std::size_t corners = vertexIndices.size();
    const bool withNormalIndices = UsesIndices(normalIndices, corners, normalCount);
    const bool withTexCoordIndices = UsesIndices(texCoordIndices, corners, texCoordCount);
    if (!withNormalIndices) normalIndices.clear();
    if (!withTexCoordIndices) texCoordIndices.clear();

    const auto inside = [](std::int32_t index, std::int64_t count) { return index >= 0 && index < count; };
    // A corner that gave no number passes here, as FillNotGiven serves it later; kInvalidIndex
    // fails.
    const auto usable = [&](std::int32_t index, std::int64_t count) {
        return index == kNotGiven || inside(index, count);
    };
    const auto cornersValid = [&](std::size_t first, std::size_t count) {
        for (std::size_t c = first; c < first + count; ++c) {
            if (!inside(vertexIndices[c], vertexCount)) return false;
            if (withNormalIndices && !usable(normalIndices[c], normalCount)) return false;
            if (withTexCoordIndices && !usable(texCoordIndices[c], texCoordCount)) return false;
        }
        return true;
    };

    std::vector<std::int32_t> keptFaces;
    keptFaces.reserve(faceList.size());
    // written never runs ahead of read, so the corners can be moved within the same arrays without
    // overwriting unread ones.
    std::size_t read = 0;
    std::size_t written = 0;
    std::int64_t dropped = 0;
    const auto keepCorners = [&](std::size_t count) {
        for (std::size_t c = read; c < read + count; ++c, ++written) {
            vertexIndices[written] = vertexIndices[c];
            if (withNormalIndices) normalIndices[written] = normalIndices[c];
            if (withTexCoordIndices) texCoordIndices[written] = texCoordIndices[c];
        }
    };
    for (std::size_t f = 0; f < faceList.size(); ++f) {
        const std::int32_t entry = faceList[f];
        std::size_t faceCorners = 0;
        std::size_t recordLength = 1;
        // A material record takes no corners and is kept whatever becomes of its faces. One cut
        // short at the end of the list ends the walk.
        if (entry == -1) {
            if (f + 1 >= faceList.size()) break;
            keptFaces.insert(keptFaces.end(), {-1, faceList[f + 1]});
            ++f;
            continue;
        }
        if (entry == -2) {
            if (f + 2 >= faceList.size()) break;
            const std::int32_t mode = faceList[f + 1];
            const std::int32_t count = faceList[f + 2];
            if ((mode != kBatchOfTriangles && mode != kBatchOfQuads) || count < 0) break;
            // A batch is tested as one block of corners, and so kept or dropped whole.
            faceCorners = static_cast<std::size_t>(count) * (mode == kBatchOfQuads ? 4 : 3);
            recordLength = 3;
        } else if (entry > 0) {
            faceCorners = static_cast<std::size_t>(entry);
        } else {
            // Zero and the remaining negative entries are left out and use up no corners.
            continue;
        }
        // Written as a subtraction, which cannot wrap because read never passes corners. A face
        // that wants more corners than are left ends the walk, since nothing after it could be
        // matched to its corners.
        if (faceCorners > corners - read) break;
        if (cornersValid(read, faceCorners)) {
            keptFaces.insert(keptFaces.end(), faceList.begin() + static_cast<std::ptrdiff_t>(f),
                             faceList.begin() + static_cast<std::ptrdiff_t>(f + recordLength));
            keepCorners(faceCorners);
        } else {
            ++dropped;
        }
        // Moves on for dropped faces too, or the next face would take their corners. Faces of 3, 4
        // and 3 corners with the second one bad: read goes 3, 7, 10 and written 3, 3, 6.
        read += faceCorners;
        // The loop itself adds the last step, so a batch record of 3 entries skips 2 here.
        f += recordLength - 1;
    }
    vertexIndices.resize(written);
    if (withNormalIndices) normalIndices.resize(written);
    if (withTexCoordIndices) texCoordIndices.resize(written);
    // Must come before FillNotGiven, which walks faceList against the compacted indices.
    faceList.swap(keptFaces);
    FillNotGiven();

    // Without indices the normals are addressed by vertex number: 5 normals for 8 vertices would
    // be read past their end, so they go.
    if (normalIndices.empty() && normalCount < vertexCount) normals.clear();
    if (texCoordIndices.empty() && texCoordCount < vertexCount) texCoords.clear();
    return dropped;
}
