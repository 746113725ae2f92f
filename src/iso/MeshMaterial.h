#pragma once
// The materials of a loaded mesh, read from Wavefront MTL libraries.
//
// A library is read line by line: a statement is the first token of its
// line (blanks and tabs, also runs of them, separate tokens); a line whose
// statement is not one of newmtl, Kd, Ka, Ks, d, Tr, map_Kd and map_Ka is
// passed over whole, so "map_Bump x_d.png" sets no dissolve and "map_Ks"
// reads no Ks. Lines are decoded leniently (UTF-8, else CP932, else
// Latin-1) and lose a trailing carriage return; names keep inner blanks.
//
// Colours start at 0.5 in all four components. A material read from a
// library has a dissolve of 1 unless "d" or "Tr" sets it (both set the one
// field), and the dissolve becomes the alpha of all three colours; the
// default material (empty name) keeps alpha 0.5. A colour statement with one
// number sets all three components to it, as the format allows.
//
// A texture name (map_Kd, else map_Ka) is looked up in the "textures" folder
// beside the library, then beside the library, then (an absolute name) as
// written; the file found is kept by its absolute name. A name found nowhere
// leaves the material without an image (it draws and renders in its colours)
// and is kept as missingImage, for the reader to tell. Paths join with "/",
// and a "\" in a name from an older file counts as "/".
//
// Apply (MeshMaterialGL.cpp) binds the material's image, "Resource/White.png"
// for a material without one, through a texture object that the view layer
// makes (SetMeshMaterialTextureFactory): the OpenGL textures live there.
// GUI thread only, with a view's context current.
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <wx/string.h>

#include "core/FileStamp.h"
#include "iso/AsciiReader.h"

// The OpenGL texture of one material, made by the installed factory.
class MeshMaterialTexture {
public:
    virtual ~MeshMaterialTexture() = default;
    // Loads the image when its name changed (flipped vertically) and binds it;
    // `plain` (a white image) is bound instead when the image cannot be had.
    virtual void LoadAndBind(const std::string& file, const std::string& plain) = 0;
};
using MeshMaterialTextureFactory = std::unique_ptr<MeshMaterialTexture> (*)();
// nullptr removes it; without a factory Apply binds nothing.
void SetMeshMaterialTextureFactory(MeshMaterialTextureFactory factory);

class MeshMaterial_cls {
public:
    MeshMaterial_cls() = default;
    // The material `name`, parsed from the cursor on up to the next "newmtl"
    // line (the cursor then stands at that line's start) or the end. An empty
    // name is the default material and reads nothing. `directory` ends with
    // "/" (or is empty).
    MeshMaterial_cls(const wxString& name, const wxString& directory, const char*& cursor, const char* end);

    wxString name;
    float diffuse[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    float ambient[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    float specular[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    float dissolve = 1.0f;
    wxString textureFile;
    // The image name the library gave when no such file was found.
    wxString missingImage;
    std::shared_ptr<MeshMaterialTexture> texture;

    // Binds the texture; with useFileColours also sets the OpenGL material
    // (ambient, diffuse, specular, shininess 20) on both faces and the
    // current colour to the diffuse one, and without it, from the colours
    // `given` (the object's 12) when there are any. The ambient is the one
    // the scene's texture shows (MeshMaterialList_cls::RenderedAmbient)
    // where the material has no image.
    void Apply(bool useFileColours, const float* given = nullptr);
    // The twelve colours: `given` when not nullptr, else this material's own.
    void GetColours(float destination[12], const float* given) const;
    // Whether the scene lays the material's picture: one it names that
    // POV-Ray does not refuse to render as it is meant (povray/
    // PovImageFile.h); a refused one the views leave out too.
    bool HasRenderedPicture() const;
    // The two layered textures of a material with an image; P is the name of
    // its declared pigment.
    static std::string WriteDiffuseTexture(const std::string& pigment, const float colours[12],
                                           const std::string& finish, const std::string& normal);
    static std::string WriteAmbientSpecularTexture(const std::string& pigment, const float colours[12],
                                                   const std::string& finish, const std::string& normal);
};

class MeshMaterialList_cls : public AsciiReader_cls {
public:
    void Clear()
    {
        materials.clear();
        loadedFiles.clear();
        libraryStamps.clear();
    }
    // Appends the materials of directory/name (directory without a trailing
    // separator; an absolute name stands alone). A library that cannot be
    // read adds nothing and is not reported. A file already loaded, under
    // whatever name, is not loaded again: an OBJ file naming one library a
    // million times must not hold a million copies of its materials.
    void LoadLibrary(const wxString& folder, const wxString& name);
    // The index of the first material of that name (case-sensitive), else 0.
    std::int32_t FindByName(const wxString& name) const;
    // One default material when the list is empty.
    void AddDefault();

    // Applies material `index`; an index outside the list does nothing, and
    // any index of an empty list applies the default material.
    void Apply(std::int32_t index, bool useFileColours, const float* given = nullptr);
    // One texture declaration per material, named N + "_Tex" + i. Colours
    // `given` (12 floats) serve every material, nullptr takes each one's own.
    // An image whose name cannot stand in a scene, whose extension has no
    // POV-Ray type, or that is no longer there, is left out (the material is
    // written without it): POV-Ray refuses the whole scene for it. So is one
    // POV-Ray cannot render as it is meant (povray/PovImageFile.h), which
    // the views then draw without too.
    // With `filtered` the alpha filters ("rgbf") rather than transmits.
    void WriteDeclarations(std::string& text, const std::string& meshName, const float* given,
                           const std::string& finish, const std::string& normal, bool filtered = false) const;
    // With two or more materials, the mesh2 "texture_list" section.
    void WriteTextureList(std::string& text, const std::string& meshName) const;
    // With exactly one material, the mesh's texture line.
    void WriteObjectTexture(std::string& text, const std::string& meshName) const;
    // 1 - sqrt(1 - a): POV-Ray's transmit reads stronger than OpenGL's alpha.
    static float AlphaCurve(float alpha);
    // The ambient colour the average texture of a material without an image
    // shows: its second layer emits 2 x ambient / (specular + 0.002) through
    // the specular colour, at half weight, so a channel whose specular is 0
    // shows no ambient light. The alpha is the ambient's.
    static void RenderedAmbient(const float colours[12], float ambient[4]);

    std::vector<MeshMaterial_cls> materials;
    // The folder of the last library loaded, ending with "/".
    wxString directory;
    // Each library path named since the last Clear (the first 16), once,
    // with its stamp when it was named (that of no file when it could not be
    // read).
    std::vector<std::pair<wxString, FileStamp>> libraryStamps;

private:
    // What an empty list draws with: the scene writes the default material
    // for a mesh whose libraries gave none.
    MeshMaterial_cls unnamedDefault;
    // Device and inode of each library loaded since the last Clear.
    std::set<std::pair<std::uint64_t, std::uint64_t>> loadedFiles;
};

// Shared by the OBJ and MTL readers.
namespace meshtext {

// The line from the cursor without its line end; the cursor moves onto the
// line feed (or the end).
std::string_view TakeLine(const char*& cursor, const char* end);
// The first token of a line and the rest behind the blanks that follow it.
std::string_view FirstToken(std::string_view line, std::string_view& rest);
// Blanks and tabs (and a carriage return) cut from both ends.
std::string_view Trimmed(std::string_view text);
// A name from a file: decoded leniently, "\" read as "/".
wxString FileName(std::string_view bytes);

} // namespace meshtext
