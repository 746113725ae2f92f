/*
 * Fills the table of callbacks through which the object preview reaches the views' shaders,
 * picture textures, shared display lists and text textures, or empties it again. The callbacks
 * look up the shader manager and the lists when they run, so they follow later changes to either.
 */
#include "view/PovObjectDrawLinksGL.h"

#include <memory>

#include <GL/gl.h>

#include "objects/PovObjectDrawLinks.h"
#include "view/GLTexture.h"
#include "view/ObjectPictureGL.h"
#include "view/ShaderManager.h"
#include "view/ViewShared.h"

namespace {

// Forwards to one GLTexture_cls, so the preview can use a drawn text through the abstract
// interface alone.
class TextTexture final : public PovObjectTextTexture {
public:
    wxMemoryDC* CreateDC(int width, int height) override { return texture.CreateDC(width, height); }
    void Upload() override { texture.UploadFromDC(true); }
    void Bind() override { glBindTexture(GL_TEXTURE_2D, texture.name); }
    unsigned GetName() const override { return texture.name; }
    void Delete() override { texture.Delete(); }

private:
    GLTexture_cls texture;
};

// Display list 0 is no list; false tells the caller that nothing was drawn.
bool CallList(GLuint list)
{
    if (!list) return false;
    glCallList(list);
    return true;
}

// Lives until the program ends, and its destructor deletes no textures, so they must be released
// on uninstall.
ObjectPictures_cls& ObjectPictures()
{
    static ObjectPictures_cls pictures;
    return pictures;
}

} // namespace

void InstallPovObjectDrawLinks(bool install)
{
    if (!install) {
        // The links go first, so that bindPicture is no longer reachable through them when the
        // textures are deleted.
        SetPovObjectDrawLinks({});
        // Uninstalled with the context current, as the views free their objects.
        ObjectPictures().Release();
        return;
    }
    PovObjectDrawLinks links;
    links.beginSurfaceShader = [](int lights, int dissolve) {
        if (ShaderManager_cls* shaders = GetShaderManager()) shaders->BeginPhong(lights, dissolve);
    };
    links.bindPicture = [](const wxString& file) { return ObjectPictures().Bind(file); };
    // False when there is no shader manager or the picture program does not begin.
    links.beginPictureShader = [](int lights, int dissolve, int mapType) {
        ShaderManager_cls* shaders = GetShaderManager();
        return shaders && shaders->BeginPhongPicture(lights, dissolve, mapType);
    };
    links.beginAlphaClip = [] {
        if (ShaderManager_cls* shaders = GetShaderManager()) shaders->BeginAlphaClip();
    };
    links.endShader = [] {
        if (ShaderManager_cls* shaders = GetShaderManager()) shaders->UseFixedFunction();
    };
    links.callSphereList = [] { return CallList(GetViewState().gl.sphereList); };
    links.callCylinderList = [] { return CallList(GetViewState().gl.coneLists[0]); };
    links.callConeList = [] { return CallList(GetViewState().gl.coneLists[2]); };
    links.makeTextTexture = [] { return std::unique_ptr<PovObjectTextTexture>(std::make_unique<TextTexture>()); };
    SetPovObjectDrawLinks(std::move(links));
}
