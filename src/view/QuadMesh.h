#pragma once
// The lens-distortion mesh: a fixed grid of textured quads through which a
// view can show its picture, read from "Resource/distortion.obj".
//
// The file is a small subset of Wavefront OBJ in a fixed layout: three lines
// of anything, then "v", "vt" and "vn" lines (other words are ignored) up to
// an "s" line, one line that is always skipped, and the faces, each four
// corners "v/vt/vn". Texture coordinates are clamped to 0..1 as they are
// read. The mesh's x and z extents are measured from the origin outwards,
// and Draw scales them so that a mesh centred on the origin covers the
// orthographic view of SetupCamera exactly.
//
// Reading trusts nothing in the file: a first word longer than seven
// characters makes its line ignored; missing vertex or texture numbers read
// as 0, so the later indices keep pointing where the file meant; a face
// without its twelve indices, or with an index outside its list (1-based;
// normals counted by their "vn" lines), is dropped. No bad file reads or
// writes out of bounds.
//
// Loading includes no GL header and runs headless; SetupCamera and Draw need
// a current context.
#include <string>
#include <string_view>
#include <vector>

class QuadMesh_cls {
public:
    QuadMesh_cls() = default;

    // Loaded when the file could be opened; a missing file is no error.
    void Load(const std::string& file);
    // Reads the mesh from text already in memory (what Load does with the
    // file's contents).
    void LoadText(std::string_view text);

    void SetupCamera(int viewWidth, int viewHeight) const;
    // flipMode -1 flips the texture's v (images loaded from files), any other
    // value keeps it (the rendered view). Nothing without a loaded mesh of
    // some extent.
    void Draw(double aspect, double uScale, int flipMode) const;

    bool IsLoaded() const { return loaded; }
    std::size_t FaceCount() const { return vertexIndex.size() / 4; }

    bool loaded = false;
    float width = 0;
    float depth = 0;
    std::vector<float> x, y, z;
    std::vector<float> u, v;
    std::vector<int> vertexIndex, texIndex, normalIndex;
};
