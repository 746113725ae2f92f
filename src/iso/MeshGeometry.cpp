#include "iso/MeshGeometry.h"

#include <algorithm>

namespace {

constexpr std::int32_t kBatchOfTriangles = 4;
constexpr std::int32_t kBatchOfQuads = 7;

template <class T> void ReleaseArray(std::vector<T>& items) { std::vector<T>().swap(items); }


// Empty, or one valid entry per corner.
bool UsesIndices(const std::vector<std::int32_t>& indices, std::size_t corners, std::int64_t itemCount)
{
    if (indices.size() != corners || itemCount == 0) return false;
    return std::any_of(indices.begin(), indices.end(), [](std::int32_t index) { return index >= 0; });
}

} // namespace

void MeshGeometry_cls::ReserveVectors(std::int64_t n)
{
    ReserveLarge(vertices, 3 * n);
    ReserveLarge(normals, 3 * n);
    ReserveLarge(texCoords, 2 * n);
}

void MeshGeometry_cls::ReserveIndices(std::int64_t n)
{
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
    const auto cornersValid = [&](std::size_t first, std::size_t count) {
        for (std::size_t c = first; c < first + count; ++c) {
            if (!inside(vertexIndices[c], vertexCount)) return false;
            if (withNormalIndices && !inside(normalIndices[c], normalCount)) return false;
            if (withTexCoordIndices && !inside(texCoordIndices[c], texCoordCount)) return false;
        }
        return true;
    };

    std::vector<std::int32_t> keptFaces;
    keptFaces.reserve(faceList.size());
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
            faceCorners = static_cast<std::size_t>(count) * (mode == kBatchOfQuads ? 4 : 3);
            recordLength = 3;
        } else if (entry > 0) {
            faceCorners = static_cast<std::size_t>(entry);
        } else {
            continue;
        }
        if (faceCorners > corners - read) break;
        if (cornersValid(read, faceCorners)) {
            keptFaces.insert(keptFaces.end(), faceList.begin() + static_cast<std::ptrdiff_t>(f),
                             faceList.begin() + static_cast<std::ptrdiff_t>(f + recordLength));
            keepCorners(faceCorners);
        } else {
            ++dropped;
        }
        read += faceCorners;
        f += recordLength - 1;
    }
    vertexIndices.resize(written);
    if (withNormalIndices) normalIndices.resize(written);
    if (withTexCoordIndices) texCoordIndices.resize(written);
    faceList.swap(keptFaces);

    if (normalIndices.empty() && normalCount < vertexCount) normals.clear();
    if (texCoordIndices.empty() && texCoordCount < vertexCount) texCoords.clear();
    return dropped;
}
