/*
 * Picks a reader by the file's extension, remembers the state of the files a mesh came from, and
 * prepares its faces for drawing. LoadFile hands the name to the reader, and only a successful
 * read goes on to be grouped and trimmed. NoteRead and NoteFailure store the stamps that
 * SourceUnchanged compares on a later load, and leave text that TakeLoadMessage hands out once.
 * GroupFaces and CountTriangles walk the same face list, where a positive entry is one face's
 * corner count and a negative one opens a material or batch record.
 */
#include "iso/PovObjectMesh.h"

#include <algorithm>
#include <cmath>

#include <wx/intl.h>

#include "core/VecMath.h"

namespace {

// One entry follows: the material's index.
constexpr std::int32_t kMaterialRecord = -1;
// Two entries follow, the mode and the number of faces: -2, 4, 20 stands for 20 triangles.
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
    // A dot ahead of the last slash belongs to a directory: "a.b/mesh" has its dot at 1 and its
    // slash at 3, so it has no extension.
    if (dot == wxNOT_FOUND || dot < slash) return;
    const wxString extension = name.Mid(static_cast<std::size_t>(dot) + 1);
    // The readers pass over the name they hold; a file that changed since is
    // read again.
    if (name == sourceFile && !SourceUnchanged()) sourceFile.clear();
    bool read = false;
    if (extension == wxT("pov") || extension == wxT("POV")) read = ReadMesh2(name);
    else if (extension == wxT("obj") || extension == wxT("OBJ")) read = ReadWavefront(name);
    // False also comes when the mesh already held is current; it was grouped and trimmed when it
    // was read.
    if (!read) return;
    GroupFaces();
    geometry.ShrinkToFit();
}

void PovObjectMesh_cls::ApplyMaterial(std::int32_t index)
{
    materials.Apply(index, useFileColours, useFileColours ? nullptr : drawnColours);
}

void PovObjectMesh_cls::Clear()
{
    // sourceFile and the stamps stay, so clearing alone does not make LoadFile read an unchanged
    // file again.
    materials.Clear();
    geometry.Clear();
}

wxString PovObjectMesh_cls::TakeLoadMessage()
{
    wxString message;
    message.swap(pendingMessage);
    return message;
}

void PovObjectMesh_cls::NoteFailure(const wxString& name, const wxString& message)
{
    // A file remembered as holding no mesh is looked at again once it changes.
    sourceStamps.assign(1, FileStamp::Of(name));
    // An unreadable file is tried at each load; returning here keeps its message from coming back
    // every time.
    if (name == failedName) return;
    failedName = name;
    pendingMessage = message + wxT("\n") + name;
}

void PovObjectMesh_cls::NoteRead(const wxString& name, std::int64_t droppedFaces, bool heldFaces)
{
    failedName.clear();
    // The mesh file's stamp must come first and the libraries' after it in list order:
    // SourceUnchanged pairs them by position.
    sourceStamps.assign(1, FileStamp::Of(name));
    for (const auto& library : materials.libraryStamps) sourceStamps.push_back(library.second);
    // Each read is told once: the next one comes only with another name or
    // a changed file.
    wxString told;
    if (!heldFaces) told += wxT("\n") + wxGetTranslation(wxT("The file holds no face: nothing of it is drawn."));
    if (droppedFaces > 0)
        told += wxT("\n") + wxGetTranslation(wxT("Faces left out, as they name vertices, normals or texture "
                                                  "coordinates that the file does not hold: ")) +
                wxString::Format(wxT("%lld"), static_cast<long long>(droppedFaces));
    std::vector<wxString> images;
    for (const MeshMaterial_cls& material : materials.materials)
        if (!material.missingImage.empty() &&
            std::find(images.begin(), images.end(), material.missingImage) == images.end())
            images.push_back(material.missingImage);
    for (const wxString& image : images)
        told += wxT("\n") + wxGetTranslation(wxT("Texture image not found; its material is drawn and rendered "
                                                  "without it: ")) +
                image;
    if (!told.empty()) pendingMessage = name + wxT(":") + told;
}

bool PovObjectMesh_cls::SourceUnchanged() const
{
    if (sourceStamps.empty()) return true;
    if (!(sourceStamps[0] == FileStamp::Of(sourceFile))) return false;
    const auto& libraries = materials.libraryStamps;
    // Library i belongs to stamp i + 1. After NoteFailure there is a single stamp, so only the
    // mesh file is compared.
    for (std::size_t i = 0; i < libraries.size() && i + 1 < sourceStamps.size(); ++i)
        if (!(sourceStamps[i + 1] == FileStamp::Of(libraries[i].first))) return false;
    return true;
}

void PovObjectMesh_cls::AppendSourceState(std::vector<double>& values) const
{
    FileStamp::Of(sourceFile).AppendTo(values);
    for (const auto& library : materials.libraryStamps) FileStamp::Of(library.first).AppendTo(values);
}

void PovObjectMesh_cls::ComputeNormals()
{
    const std::vector<float>& vertices = geometry.vertices;
    const std::vector<std::int32_t>& corners = geometry.vertexIndices;
    std::vector<float>& normals = geometry.normals;
    normals.assign(vertices.size(), 0.0f);
    // Summing unit face normals and scaling at the end gives the direction of
    // their running mean, for any number of faces per vertex.
    const auto addFace = [&](std::size_t first, std::size_t count) {
        if (count < 3) return;
        double n[3];
        geometry.FaceNormal(first, n);
        for (std::size_t c = first; c < first + count; ++c) {
            // The index is not checked here, so faces with corners outside the vertices must have
            // been dropped before.
            float* normal = &normals[3 * static_cast<std::size_t>(corners[c])];
            for (int axis = 0; axis < 3; ++axis) normal[axis] += static_cast<float>(n[axis]);
        }
    };
    geometry.ForEachFace(addFace);
    for (std::size_t v = 0; v < normals.size(); v += 3) {
        float* normal = &normals[v];
        // A vertex that no face uses, or whose face normals cancel out, has no direction to scale;
        // it gets +z.
        if (VecLengthF(normal) == 0.0f || !std::isfinite(VecLengthF(normal))) {
            normal[0] = normal[1] = 0.0f;
            normal[2] = 1.0f;
        }
        VecSetLengthF(normal, 1.0f);
    }
    // Normals now run parallel to the vertices, so indices of their own would pick wrong ones;
    // left in place, they would also stop GroupFaces.
    geometry.normalIndices.clear();
}

void PovObjectMesh_cls::GroupFaces()
{
    // A batch shares one index per corner among all arrays, which separate normal or texture
    // indices rule out.
    if (!geometry.normalIndices.empty() || !geometry.texCoordIndices.empty()) return;
    const std::vector<std::int32_t>& faces = geometry.faceList;
    std::vector<std::int32_t> grouped;
    grouped.reserve(faces.size());
    std::int32_t runCorners = 0;
    std::int32_t runLength = 0;
    const auto endRun = [&] {
        // Ten triangles stay ten entries of 3, and faces of five or more corners are never
        // batched. An empty run adds nothing, so endRun may be called at any time.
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
        // The run has to be written before the record, or its faces would move behind a material
        // change.
        endRun();
        const std::size_t recordLength = entry == kMaterialRecord ? 2 : entry == kBatchRecord ? 3 : 1;
        // Records are copied whole, so their operands are not taken for corner counts; the bound
        // covers a list that ends inside one.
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
            // Each quad counts as two triangles: a batch of 20 quads adds 40.
            if (f + 2 < faces.size()) triangles += std::int64_t{faces[f + 2]} * (faces[f + 1] == kQuadMode ? 2 : 1);
            f += 2;
        } else if (faces[f] >= 3) {
            // A polygon of n corners splits into n - 2 triangles, a pentagon into three.
            triangles += faces[f] - 2;
        }
    }
    return triangles;
}
