#pragma once
// A mesh read from a file for a "Mesh" user object: a POV-Ray mesh2 file
// (".pov"/".POV") or a Wavefront OBJ file (".obj"/".OBJ") with its MTL
// materials. Other extensions, other capitalisations included, are ignored.
//
// LoadFile is called before every paint with the object's file name, so it
// costs one string comparison and a look at the files' sizes and times while
// the name stays what was last loaded and the mesh file and its libraries
// are unchanged; a changed file is read again. A file that could not be
// opened or read is tried again on the next call; a file that was read but
// holds no mesh this class reads (a mesh2 file without "#declare",
// "vertex_vectors" or a POV-Ray identifier as its name) is remembered and
// not read again until another name comes or it changes. Each failure is
// kept as a message, once per name, for TakeLoadMessage, and so is what a
// read left out (faces that name nothing, texture images that are not
// there) or a file without any face: the paint that loads must not open a
// message box.
//
// Readers (PovObjectMeshObj.cpp, PovObjectMeshMesh2.cpp) trust nothing in
// the file: the whole file is read into one buffer and every scan stops at
// its end; counts only bound loops, never size memory beyond what the file
// holds; a face whose index is 0, unreadable or outside its array is dropped
// with all its corners (see MeshGeometry_cls::Keep); a face that gives no
// normal or texture number where others do is kept. Negative OBJ indices
// count back from the items read so far. OBJ files are parsed on the calling
// thread; in a mesh2 file the vertex and normal sections are parsed on two
// threads while the calling thread reads the triangles. The seek hints of
// the mesh2 head ("//normal_start_at=", "//index_start_at=") are used only
// when they point inside the file at the section's keyword; otherwise the
// sections are found by scanning for their closing brace.
//
// After a successful load the faces are grouped into batches (runs of 16 or
// more triangles or quads with no separate normal or texture indices), and
// the arrays are trimmed. An OBJ without normals gets one normal per vertex,
// the mean of the unit normals of its faces; a mesh2 file keeps the normals
// it has (or draws from positions only).
//
// Materials: the geometry calls ApplyMaterial whenever the face list
// switches material (and Draw applies material 0 first), which binds the
// material's texture and, with useFileColours, sets its colours; an index
// that names no material does nothing.
//
// Scene text: WriteDeclare declares "MESH_" + the object name (characters
// that cannot stand in a POV-Ray identifier become "_"). A mesh read from a
// mesh2 file is wrapped (the scene must include that file); one read from an
// OBJ file is written in full as a mesh2 block, its six sections formatted
// on threads of their own; a mesh that gives no triangle is the empty union.
#include <cstdint>
#include <vector>

#include <wx/string.h>

#include "iso/AsciiReader.h"
#include "iso/CallBackMaterial.h"
#include "iso/MeshGeometry.h"
#include "iso/MeshMaterial.h"
#include "povray/PovSerialize.h"

class PovObjectMesh_cls : public CallBackMaterial_cls, public AsciiReader_cls, public PovSerialize_cls {
public:
    PovObjectMesh_cls() : geometry(this) {}
    PovObjectMesh_cls(const PovObjectMesh_cls&) = delete;
    PovObjectMesh_cls& operator=(const PovObjectMesh_cls&) = delete;

    // Loads the file when its name differs from sourceFile (above).
    void LoadFile(const wxString& name);
    // Draws in the current OpenGL context; an empty mesh changes no state.
    // A wrapped mesh2 file has no colours of its own: it is drawn in the
    // object's, as the scene writes it, whatever useFileColours says. The
    // object's 12 colours (ambient, diffuse, specular RGBA, as WriteDeclare
    // takes them), when given, light what is not drawn in the file's.
    void Draw(bool useFileColours, const float* objectColours = nullptr);
    // Whether the scene wraps the mesh2 file the mesh came from (rather
    // than writing the mesh out); such a mesh renders in the object's colours.
    bool WrapsMesh2File() const;
    void ApplyMaterial(std::int32_t index) override;
    void Clear();

    // Appends the material declarations and the declaration of the mesh.
    // `colours` are the object's 12 (ambient, diffuse, specular RGBA); with
    // useFileColours an OBJ mesh takes each material's own instead. With
    // `filtered` the alpha filters ("rgbf") rather than transmits.
    void WriteDeclare(std::string& text, const std::string& objectName, bool useFileColours,
                      const float colours[12], const std::string& finish, const std::string& normal,
                      bool filtered = false);
    void WriteMesh2(std::string& text, bool useFileColours, const float colours[12], const std::string& finish,
                    const std::string& normal, bool filtered = false);

    void ComputeNormals();
    void GroupFaces();
    std::int64_t CountTriangles() const;

    // Each answers false, reading nothing, when the name equals sourceFile.
    bool ReadMesh2(const wxString& name);
    bool ReadWavefront(const wxString& name);

    // The message of the last load that failed or left something out, once;
    // empty when there is none.
    wxString TakeLoadMessage();
    // Appends the sizes and times of the files the mesh was read from, so a
    // picture of it is keyed on them.
    void AppendSourceState(std::vector<double>& values) const;

    MeshMaterialList_cls materials;
    MeshGeometry_cls geometry;
    bool useFileColours = false;
    // The object's colours while Draw runs.
    const float* drawnColours = nullptr;
    wxString sourceFile;
    wxString sourceMeshName;
    wxString declaredName;

private:
    void NoteFailure(const wxString& name, const wxString& message);
    // After a read that answered true: keys the mesh on its files and keeps
    // what could not be used as the message.
    void NoteRead(const wxString& name, std::int64_t droppedFaces, bool heldFaces);
    // Whether the file and the libraries it was read with are still those.
    bool SourceUnchanged() const;

    wxString failedName;
    wxString pendingMessage;
    // The mesh file's and then each library's identity, size and time.
    std::vector<FileStamp> sourceStamps;
};
