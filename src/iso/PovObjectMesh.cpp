#include "iso/PovObjectMesh.h"

#include <cmath>

#include "core/VecMath.h"

namespace {

constexpr std::int32_t kMaterialRecord = -1;
constexpr std::int32_t kBatchRecord = -2;
constexpr std::int32_t kTriangleMode = 4;
constexpr std::int32_t kQuadMode = 7;
// Shorter runs are drawn face by face: a glDrawElements call would cost more
// than it saves.
constexpr std::int32_t kShortestBatch = 16;

} // namespace

void PovObjectMesh_cls::LoadFile(const wxString& name)
{
    const int dot = name.Find(wxT('.'), true);
    const int slash = name.Find(wxT('/'), true);
    if (dot == wxNOT_FOUND || dot < slash) return;
    const wxString extension = name.Mid(static_cast<std::size_t>(dot) + 1);
    bool read = false;
    if (extension == wxT("pov") || extension == wxT("POV")) read = ReadMesh2(name);
    else if (extension == wxT("obj") || extension == wxT("OBJ")) read = ReadWavefront(name);
    if (!read) return;
    GroupFaces();
    geometry.ShrinkToFit();
}

void PovObjectMesh_cls::ApplyMaterial(std::int32_t index)
{
    materials.Apply(index, useFileColours);
}

void PovObjectMesh_cls::Clear()
{
    materials.Clear();
    geometry.Clear();
}

wxString PovObjectMesh_cls::TakeLoadFailure()
{
    wxString message;
    message.swap(pendingFailure);
    return message;
}

void PovObjectMesh_cls::NoteFailure(const wxString& name, const wxString& message)
{
    if (name == failedName) return;
    failedName = name;
    pendingFailure = message + wxT("\n") + name;
}

void PovObjectMesh_cls::ComputeNormals()
{
    const std::vector<float>& vertices = geometry.vertices;
    const std::vector<std::int32_t>& corners = geometry.vertexIndices;
    const std::vector<std::int32_t>& faces = geometry.faceList;
    std::vector<float>& normals = geometry.normals;
    normals.assign(vertices.size(), 0.0f);
    // Summing unit face normals and scaling at the end gives the direction of
    // their running mean, for any number of faces per vertex.
    const auto addFace = [&](std::size_t first, std::size_t count) {
        if (count < 3) return;
        const float* p0 = &vertices[3 * static_cast<std::size_t>(corners[first])];
        const float* p1 = &vertices[3 * static_cast<std::size_t>(corners[first + 1])];
        const float* p2 = &vertices[3 * static_cast<std::size_t>(corners[first + 2])];
        double a[3] = {double{p1[0]} - p0[0], double{p1[1]} - p0[1], double{p1[2]} - p0[2]};
        double b[3] = {double{p2[0]} - p1[0], double{p2[1]} - p1[1], double{p2[2]} - p1[2]};
        double n[3];
        VecCross(a, b, n);
        if (VecLength(n) != 0.0) {
            VecSetLength(n, 1.0);
        } else {
            n[0] = n[1] = 0.0;
            n[2] = 1.0;
        }
        for (std::size_t c = first; c < first + count; ++c) {
            float* normal = &normals[3 * static_cast<std::size_t>(corners[c])];
            for (int axis = 0; axis < 3; ++axis) normal[axis] += static_cast<float>(n[axis]);
        }
    };
    std::size_t corner = 0;
    for (std::size_t f = 0; f < faces.size(); ++f) {
        if (faces[f] == kMaterialRecord) {
            ++f;
        } else if (faces[f] == kBatchRecord && f + 2 < faces.size()) {
            const std::size_t perFace = faces[f + 1] == kQuadMode ? 4 : 3;
            for (std::int32_t i = 0; i < faces[f + 2]; ++i, corner += perFace) addFace(corner, perFace);
            f += 2;
        } else if (faces[f] > 0) {
            addFace(corner, static_cast<std::size_t>(faces[f]));
            corner += static_cast<std::size_t>(faces[f]);
        }
    }
    for (std::size_t v = 0; v < normals.size(); v += 3) {
        float* normal = &normals[v];
        if (VecLengthF(normal) == 0.0f || !std::isfinite(VecLengthF(normal))) {
            normal[0] = normal[1] = 0.0f;
            normal[2] = 1.0f;
        }
        VecSetLengthF(normal, 1.0f);
    }
    geometry.normalIndices.clear();
}

void PovObjectMesh_cls::GroupFaces()
{
    if (!geometry.normalIndices.empty() || !geometry.texCoordIndices.empty()) return;
    const std::vector<std::int32_t>& faces = geometry.faceList;
    std::vector<std::int32_t> grouped;
    grouped.reserve(faces.size());
    std::int32_t runCorners = 0;
    std::int32_t runLength = 0;
    const auto endRun = [&] {
        if (runLength >= kShortestBatch && (runCorners == 3 || runCorners == 4)) {
            grouped.insert(grouped.end(), {kBatchRecord, runCorners == 3 ? kTriangleMode : kQuadMode, runLength});
        } else {
            grouped.insert(grouped.end(), static_cast<std::size_t>(runLength), runCorners);
        }
        runLength = 0;
    };
    for (std::size_t f = 0; f < faces.size(); ++f) {
        const std::int32_t entry = faces[f];
        if (entry > 0) {
            if (runLength > 0 && entry != runCorners) endRun();
            runCorners = entry;
            ++runLength;
            continue;
        }
        endRun();
        const std::size_t recordLength = entry == kMaterialRecord ? 2 : entry == kBatchRecord ? 3 : 1;
        for (std::size_t i = f; i < f + recordLength && i < faces.size(); ++i) grouped.push_back(faces[i]);
        f += recordLength - 1;
    }
    endRun();
    geometry.faceList.swap(grouped);
}

std::int64_t PovObjectMesh_cls::CountTriangles() const
{
    const std::vector<std::int32_t>& faces = geometry.faceList;
    std::int64_t triangles = 0;
    for (std::size_t f = 0; f < faces.size(); ++f) {
        if (faces[f] == kMaterialRecord) {
            ++f;
        } else if (faces[f] == kBatchRecord) {
            if (f + 2 < faces.size()) triangles += std::int64_t{faces[f + 2]} * (faces[f + 1] == kQuadMode ? 2 : 1);
            f += 2;
        } else if (faces[f] >= 3) {
            triangles += faces[f] - 2;
        }
    }
    return triangles;
}
