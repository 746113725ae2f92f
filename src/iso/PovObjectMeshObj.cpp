// The Wavefront OBJ reader of PovObjectMesh_cls.
#include <cstring>
#include <limits>

#include <wx/filename.h>
#include <wx/intl.h>

#include "core/TextCodec.h"
#include "iso/PovObjectMesh.h"

namespace {

// A number that is 0, unreadable or outside 32 bits names nothing: its face
// is dropped. A number the corner does not give at all is only missing.
constexpr std::int32_t kNoIndex = MeshGeometry_cls::kInvalidIndex;
constexpr std::int32_t kMissing = MeshGeometry_cls::kNotGiven;

bool IsObjBlank(char c) { return c == ' ' || c == '\t'; }

bool StartsStatement(std::string_view line, std::string_view statement)
{
    return line.size() > statement.size() && line.substr(0, statement.size()) == statement &&
           IsObjBlank(line[statement.size()]);
}

// How many lines start with each statement: the arrays are reserved from
// what the file holds, not from a guess or from any count written in it.
struct StatementCounts {
    std::int64_t vertices = 0, normals = 0, texCoords = 0, faces = 0;
};

StatementCounts CountStatements(const char* cursor, const char* end)
{
    StatementCounts counts;
    while (cursor < end) {
        while (cursor < end && IsObjBlank(*cursor)) ++cursor;
        if (end - cursor > 2) {
            if (cursor[0] == 'v') {
                if (IsObjBlank(cursor[1])) ++counts.vertices;
                else if (cursor[1] == 'n' && IsObjBlank(cursor[2])) ++counts.normals;
                else if (cursor[1] == 't' && IsObjBlank(cursor[2])) ++counts.texCoords;
            } else if (cursor[0] == 'f' && IsObjBlank(cursor[1])) {
                ++counts.faces;
            }
        }
        const void* lineEnd = std::memchr(cursor, '\n', static_cast<std::size_t>(end - cursor));
        if (!lineEnd) break;
        cursor = static_cast<const char*>(lineEnd) + 1;
    }
    return counts;
}

// Appends up to `count` numbers of the text; missing ones are 0, so every
// statement adds its item and the file's numbering holds.
void AppendFloats(std::string_view text, int count, std::vector<float>& out)
{
    const char* cursor = text.data();
    const char* end = cursor + text.size();
    for (int i = 0; i < count; ++i) out.push_back(AsciiReader_cls::ScanFloat(cursor, end));
}

// A face number: 1-based from the start, or negative from the items read
// so far.
std::int32_t Resolve(std::int32_t number, bool valid, std::int64_t itemCount)
{
    if (!valid || number == 0) return kNoIndex;
    const std::int64_t index = number > 0 ? std::int64_t{number} - 1 : itemCount + number;
    return index >= 0 && index <= std::numeric_limits<std::int32_t>::max() ? static_cast<std::int32_t>(index)
                                                                           : kNoIndex;
}

// Appends one corner's index to an array that only faces with such numbers
// fill: the corners before the first one are marked missing, so the arrays
// stay aligned corner by corner.
void AppendOptional(std::vector<std::int32_t>& indices, const std::vector<std::int32_t>& vertexIndices, bool given,
                    std::int32_t index)
{
    if (!given && indices.empty()) return;
    const std::size_t position = vertexIndices.size() - 1;
    if (indices.size() < position) {
        if (indices.empty()) MeshGeometry_cls::ReserveLarge(indices, static_cast<std::int64_t>(vertexIndices.capacity()));
        indices.resize(position, kMissing);
    }
    indices.push_back(given ? index : kMissing);
}

// "f" corners: v, v/t, v/t/n or v//n, separated by blanks or tabs.
std::int32_t ReadFace(std::string_view corners, MeshGeometry_cls& geometry)
{
    const char* cursor = corners.data();
    const char* end = cursor + corners.size();
    const std::int64_t vertexCount = static_cast<std::int64_t>(geometry.vertices.size() / 3);
    const std::int64_t texCoordCount = static_cast<std::int64_t>(geometry.texCoords.size() / 2);
    const std::int64_t normalCount = static_cast<std::int64_t>(geometry.normals.size() / 3);
    std::int32_t cornerCount = 0;
    while (true) {
        while (cursor < end && IsObjBlank(*cursor)) ++cursor;
        if (cursor >= end || cornerCount == std::numeric_limits<std::int32_t>::max()) break;
        bool vertexValid = false;
        bool texValid = false;
        bool normalValid = false;
        std::int32_t vertex = AsciiReader_cls::ScanInt(cursor, end, vertexValid);
        std::int32_t tex = 0;
        std::int32_t normal = 0;
        bool texGiven = false;
        bool normalGiven = false;
        if (cursor < end && *cursor == '/') {
            ++cursor;
            if (cursor < end && *cursor != '/') {
                texGiven = true;
                tex = AsciiReader_cls::ScanInt(cursor, end, texValid);
            }
            if (cursor < end && *cursor == '/') {
                ++cursor;
                normalGiven = true;
                normal = AsciiReader_cls::ScanInt(cursor, end, normalValid);
            }
        }
        // Anything else glued to the corner makes it unreadable.
        if (cursor < end && !IsObjBlank(*cursor)) {
            vertexValid = false;
            while (cursor < end && !IsObjBlank(*cursor)) ++cursor;
        }
        geometry.vertexIndices.push_back(Resolve(vertex, vertexValid, vertexCount));
        AppendOptional(geometry.texCoordIndices, geometry.vertexIndices, texGiven, Resolve(tex, texValid, texCoordCount));
        AppendOptional(geometry.normalIndices, geometry.vertexIndices, normalGiven,
                       Resolve(normal, normalValid, normalCount));
        ++cornerCount;
    }
    return cornerCount;
}

} // namespace

bool PovObjectMesh_cls::ReadWavefront(const wxString& name)
{
    if (name == sourceFile) return false;
    const AsciiBuffer buffer = AsciiReader_cls::LoadFile(name);
    Clear();
    if (!buffer) {
        sourceFile.clear();
        NoteFailure(name, wxGetTranslation(wxT("The mesh file cannot be read:")));
        return false;
    }
    const char* cursor = buffer.get();
    const char* end = cursor + AsciiReader_cls::length;
    const StatementCounts counts = CountStatements(cursor, end);
    MeshGeometry_cls& store = geometry;
    MeshGeometry_cls::ReserveLarge(store.vertices, 3 * counts.vertices);
    MeshGeometry_cls::ReserveLarge(store.normals, 3 * counts.normals);
    MeshGeometry_cls::ReserveLarge(store.texCoords, 2 * counts.texCoords);
    MeshGeometry_cls::ReserveLarge(store.faceList, counts.faces);
    MeshGeometry_cls::ReserveLarge(store.vertexIndices, 3 * counts.faces);

    const wxString folder = wxFileName(name).GetPath(wxPATH_GET_VOLUME, wxPATH_UNIX);
    bool namedLibrary = false;
    while (cursor < end) {
        std::string_view line = meshtext::TakeLine(cursor, end);
        if (cursor < end) ++cursor;
        while (!line.empty() && IsObjBlank(line.front())) line.remove_prefix(1);
        if (line.size() < 2) continue;
        if (line[0] == 'v') {
            if (IsObjBlank(line[1])) AppendFloats(line.substr(2), 3, store.vertices);
            else if (StartsStatement(line, "vn")) AppendFloats(line.substr(3), 3, store.normals);
            else if (StartsStatement(line, "vt")) AppendFloats(line.substr(3), 2, store.texCoords);
        } else if (line[0] == 'f' && IsObjBlank(line[1])) {
            const std::int32_t corners = ReadFace(line.substr(2), store);
            if (corners > 0) store.faceList.push_back(corners);
        } else if (StartsStatement(line, "usemtl")) {
            const wxString material = DecodeLenient(meshtext::Trimmed(line.substr(7)));
            store.faceList.insert(store.faceList.end(), {-1, materials.FindByName(material)});
        } else if (StartsStatement(line, "mtllib")) {
            const std::string_view library = meshtext::Trimmed(line.substr(7));
            if (!library.empty()) materials.LoadLibrary(folder, meshtext::FileName(library));
            namedLibrary = true;
        }
    }

    for (std::vector<std::int32_t>* optional : {&store.texCoordIndices, &store.normalIndices})
        if (!optional->empty()) optional->resize(store.vertexIndices.size(), kMissing);
    sourceFile = name;
    const bool heldFaces = !store.vertexIndices.empty();
    const std::int64_t dropped = store.Keep();
    if (store.normals.empty()) ComputeNormals();
    if (!namedLibrary) materials.AddDefault();
    NoteRead(name, dropped, heldFaces);
    return true;
}
