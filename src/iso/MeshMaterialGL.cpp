// The OpenGL side of mesh materials, apart so that the readers need no OpenGL.
#include <GL/gl.h>

#include "iso/MeshMaterial.h"

namespace {

MeshMaterialTextureFactory textureFactory = nullptr;

// Beside the program; drawn by tools/make_view_resources.
const char kWhiteImage[] = "Resource/White.png";

} // namespace

void SetMeshMaterialTextureFactory(MeshMaterialTextureFactory factory)
{
    textureFactory = factory;
}

void MeshMaterial_cls::Apply(bool useFileColours, const float* given)
{
    if (!texture && textureFactory) texture = textureFactory();
    if (texture)
        texture->LoadAndBind(textureFile.empty() ? std::string(kWhiteImage) : textureFile.utf8_string(), kWhiteImage);
    if (!useFileColours && !given) return;
    float colours[12];
    GetColours(colours, useFileColours ? nullptr : given);
    // The surface program lights the current colour as the object's own: the
    // file's diffuse colour is that, as the scene's diffuse layer shows it.
    if (useFileColours) glColor4fv(diffuse);
    // An image's layers are lit otherwise and keep their ambient.
    float shownAmbient[4] = {colours[0], colours[1], colours[2], colours[3]};
    if (!HasRenderedPicture()) MeshMaterialList_cls::RenderedAmbient(colours, shownAmbient);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, shownAmbient);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, colours + 4);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, colours + 8);
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 20.0f);
}

void MeshMaterialList_cls::Apply(std::int32_t index, bool useFileColours, const float* given)
{
    // No library gave a material: the scene writes the default one, so the
    // views draw it too (drawn without, the mesh would take whatever the
    // last draw left, black in the surface program).
    if (materials.empty()) {
        unnamedDefault.Apply(useFileColours, given);
        return;
    }
    if (index < 0 || static_cast<std::size_t>(index) >= materials.size()) return;
    materials[static_cast<std::size_t>(index)].Apply(useFileColours, given);
}
