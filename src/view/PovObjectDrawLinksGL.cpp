#include "view/PovObjectDrawLinksGL.h"

#include <memory>

#include <GL/gl.h>

#include "objects/PovObjectDrawLinks.h"
#include "view/GLTexture.h"
#include "view/ShaderManager.h"
#include "view/ViewShared.h"

namespace {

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

bool CallList(GLuint list)
{
    if (!list) return false;
    glCallList(list);
    return true;
}

} // namespace

void InstallPovObjectDrawLinks(bool install)
{
    if (!install) {
        SetPovObjectDrawLinks({});
        return;
    }
    PovObjectDrawLinks links;
    links.beginSurfaceShader = [](int lights, int dissolve) {
        if (ShaderManager_cls* shaders = GetShaderManager()) shaders->BeginPhong(lights, dissolve);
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
    links.callBoxOutlineList = [] { return CallList(GetViewState().gl.boxOutlineLists[4]); };
    links.makeTextTexture = [] { return std::unique_ptr<PovObjectTextTexture>(std::make_unique<TextTexture>()); };
    SetPovObjectDrawLinks(std::move(links));
}
