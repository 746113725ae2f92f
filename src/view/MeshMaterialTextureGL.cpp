#include "view/MeshMaterialTextureGL.h"

#include <memory>
#include <mutex>
#include <vector>

#include <GL/gl.h>

#include <wx/intl.h>
#include <wx/string.h>

#include "core/FileStamp.h"
#include "core/MessageBox.h"
#include "iso/MeshMaterial.h"
#include "platform/GLEntryPoints.h"
#include "povray/PovImageFile.h"
#include "view/GLTexture.h"

namespace {

// Texture names of materials that went while no context was current (a mesh
// reloaded by a reader thread, or at exit): the next material bound in a
// paint deletes them, so reloading a textured mesh does not pile up textures.
std::mutex orphanGuard;
std::vector<GLuint> orphanNames;

void DeleteOrphanNames()
{
    std::vector<GLuint> names;
    {
        std::lock_guard<std::mutex> lock(orphanGuard);
        names.swap(orphanNames);
    }
    if (!names.empty()) glDeleteTextures(static_cast<GLsizei>(names.size()), names.data());
}

class MeshMaterialGLTexture final : public MeshMaterialTexture {
public:
    ~MeshMaterialGLTexture() override
    {
        if (texture.name == 0) return;
        if (platform::HasCurrentGLContext()) {
            texture.Delete();
            return;
        }
        std::lock_guard<std::mutex> lock(orphanGuard);
        orphanNames.push_back(texture.name);
        texture.name = 0;
    }

    void LoadAndBind(const std::string& file, const std::string& plain) override
    {
        DeleteOrphanNames();
        const wxString name = wxString::FromUTF8(file);
        // A picture left out for POV-Ray is not read again while its file
        // stays as it was.
        const bool leftOut = !refusedFile.empty() && file == refusedFile && FileStamp::Of(name) == refusedStamp;
        const bool loaded = !leftOut && texture.LoadFromFile(file, true);
        // Told after the draw that met it, once: the texture does not try the
        // file again while it stays as it is.
        if (texture.LastLoadFailedToDecode()) {
            const wxString problem = texture.LastLoadProblem();
            ShowMessageBoxLater(
                nullptr,
                problem.empty()
                    ? wxString::Format(wxGetTranslation(wxT("The mesh texture %s could not be read: it is no image "
                                                            "this program can decode. The mesh is drawn without it.")),
                                       name)
                    : wxString::Format(wxGetTranslation(wxT("The mesh texture %s %s. The mesh is drawn without it.")),
                                       name, problem),
                wxGetTranslation(wxT("Texture")));
        }
        // A picture that decodes here but that POV-Ray cannot render as it is
        // meant: the scene leaves it out, so the views do too, told once.
        if (loaded && file != plain) {
            const PovImageCheck check = CheckPovImage(name);
            if (check.opened && check.type.empty()) {
                refusedFile = file;
                refusedStamp = FileStamp::Of(name);
                ShowMessageBoxLater(nullptr,
                                    wxString::Format(wxGetTranslation(wxT("The mesh texture %s is left out of the "
                                                                          "scene and the views: %s")),
                                                     name, check.refusal),
                                    wxGetTranslation(wxT("Texture")));
                texture.LoadFromFile(plain, true);
            }
        }
        // A texture without an image samples black: a material whose picture
        // cannot be had is drawn with the plain one, in its own colours.
        if ((leftOut || texture.GetSourceFile().empty()) && file != plain) texture.LoadFromFile(plain, true);
        texture.Bind();
    }

private:
    GLTexture_cls texture;
    // The picture POV-Ray cannot render, as it was when it was looked at.
    std::string refusedFile;
    FileStamp refusedStamp;
};

std::unique_ptr<MeshMaterialTexture> MakeMeshMaterialTexture()
{
    return std::make_unique<MeshMaterialGLTexture>();
}

} // namespace

size_t CountOrphanMeshMaterialTextures()
{
    std::lock_guard<std::mutex> lock(orphanGuard);
    return orphanNames.size();
}

void InstallMeshMaterialTextures(bool install)
{
    SetMeshMaterialTextureFactory(install ? &MakeMeshMaterialTexture : nullptr);
}
