// The scene text of a loaded mesh: the material declarations and a mesh2
// block (or a wrapper of the mesh2 file it came from).
#include <cctype>

#include "core/MessageBox.h"
#include "iso/MeshWriters.h"
#include "iso/PovObjectMesh.h"

namespace {

// The prefix makes the result start with a letter whatever the object is called, and a character
// other than a letter, digit or underscore is replaced: "my mesh-1" becomes MESH_my_mesh_1.
std::string MeshIdentifier(const std::string& objectName)
{
    std::string name = "MESH_" + objectName;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') c = '_';
    return name;
}

// Opens the block and writes its count but no closing brace, so the body has to bring both the
// entries and the brace that ends them.
void AppendSection(std::string& text, const char* head, std::int64_t count, const std::string& body)
{
    text += head;
    text += "{\n\t\t";
    text += std::to_string(count);
    text += ",\n";
    text += body;
}

} // namespace

bool PovObjectMesh_cls::WrapsMesh2File() const
{
    // Searches from the end, so "a.b.pov" yields "pov"; a name without a dot yields an empty
    // extension and is not wrapped. Only the all-lower and all-upper spellings match.
    const int dot = sourceFile.Find(wxT('.'), true);
    const wxString extension = dot == wxNOT_FOUND ? wxString() : sourceFile.Mid(static_cast<std::size_t>(dot) + 1);
    return !sourceFile.empty() && (extension == wxT("pov") || extension == wxT("POV")) && !sourceMeshName.empty();
}

void PovObjectMesh_cls::WriteDeclare(std::string& text, const std::string& objectName, bool withFileColours,
                                     const float colours[12], const std::string& finish, const std::string& normal,
                                     bool filtered)
{
    const std::string name = MeshIdentifier(objectName);
    // WriteMesh2 reads the identifier from this member, so it has to be set before that call.
    declaredName = wxString::FromUTF8(name);
    // A mesh whose libraries gave nothing draws and writes in the default material.
    materials.AddDefault();
    if (WrapsMesh2File()) {
        materials.WriteDeclarations(text, name, colours, finish, normal, filtered);
        text += "#declare " + name + "=object{\n\t" + sourceMeshName.utf8_string() + "\n";
        materials.WriteObjectTexture(text, name);
        text += "};\n";
        return;
    }
    if (geometry.vertices.empty() || CountTriangles() == 0) {
        // POV-Ray refuses a mesh2 without triangles; the empty union keeps the scene valid.
        text += "#declare " + name + "=union{};\n";
        return;
    }
    WriteMesh2(text, withFileColours, colours, finish, normal, filtered);
}

void PovObjectMesh_cls::WriteMesh2(std::string& text, bool withFileColours, const float colours[12],
                                   const std::string& finish, const std::string& normal, bool filtered)
{
    const std::string name = declaredName.utf8_string();
    materials.AddDefault();
    materials.WriteDeclarations(text, name, withFileColours ? nullptr : colours, finish, normal, filtered);
    text += "#declare " + name + "=mesh2{\n";

    const MeshGeometry_cls& g = geometry;
    const bool withNormals = !g.normals.empty();
    const bool withUV = !g.texCoords.empty();
    // An index list is written only along with the vectors it points into. When vectors have no
    // list of their own, the section is left out and POV-Ray applies face_indices to them.
    const bool withNormalIndices = withNormals && !g.normalIndices.empty();
    const bool withUVIndices = withUV && !g.texCoordIndices.empty();
    const auto materialCount = static_cast<std::int32_t>(materials.materials.size());

    // Declared before the writers and so destroyed after them: a writer never outlives the string
    // it was given.
    std::string vertexText, normalText, uvText, faceText, normalIndexText, uvIndexText;
    ThreadWriterVectors3_cls vertexWriter, normalWriter;
    ThreadWriterVectors2_cls uvWriter;
    ThreadWriterFaces_cls faceWriter, normalIndexWriter, uvIndexWriter;
    vertexWriter.Start(vertexText, g.vertices, 6, 3);
    normalWriter.Start(normalText, g.normals, 3, 4);
    uvWriter.Start(uvText, g.texCoords, 6, 5);
    faceWriter.Start(faceText, g.faceList, g.vertexIndices, materialCount, 5);
    if (withNormalIndices) normalIndexWriter.Start(normalIndexText, g.faceList, g.normalIndices, 1, 5);
    if (withUVIndices) uvIndexWriter.Start(uvIndexText, g.faceList, g.texCoordIndices, 1, 5);
    bool complete = vertexWriter.Wait();
    // Wait() stands left of && so that an earlier failure cannot skip it: each writer is waited
    // for before its string is read.
    complete = normalWriter.Wait() && complete;
    complete = uvWriter.Wait() && complete;
    complete = faceWriter.Wait() && complete;
    // The two index writers may not have been started. Wait() has to return true for them then, or
    // a mesh without such indices would end in the error below.
    complete = normalIndexWriter.Wait() && complete;
    complete = uvIndexWriter.Wait() && complete;
    if (!complete) FatalErrorExit(nullptr, "Error!", "Out of memory");

    const std::int64_t triangles = CountTriangles();
    text.reserve(text.size() + vertexText.size() + normalText.size() + uvText.size() + faceText.size() +
                 normalIndexText.size() + uvIndexText.size() + 1024 + 64 * materials.materials.size());
    // Counts are in vectors, not floats: 12 floats make 4 vertices.
    AppendSection(text, "\tvertex_vectors", static_cast<std::int64_t>(g.vertices.size() / 3), vertexText);
    if (withNormals) AppendSection(text, "\tnormal_vectors", static_cast<std::int64_t>(g.normals.size() / 3), normalText);
    if (withUV) AppendSection(text, "\tuv_vectors", static_cast<std::int64_t>(g.texCoords.size() / 2), uvText);
    materials.WriteTextureList(text, name);
    // Comes after the texture list because faces refer to its entries by number. The index
    // sections share one triangle count, since they run parallel triangle by triangle.
    AppendSection(text, "\tface_indices", triangles, faceText);
    if (withNormalIndices) AppendSection(text, "\tnormal_indices", triangles, normalIndexText);
    if (withUVIndices) AppendSection(text, "\tuv_indices", triangles, uvIndexText);
    materials.WriteObjectTexture(text, name);
    text += "};\n";
}
