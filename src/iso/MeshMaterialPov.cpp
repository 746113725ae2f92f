// The POV-Ray declarations of mesh materials: one texture per material, built
// from the colour layers of MeshMaterialText.
#include <cmath>

#include <wx/filename.h>

#include "iso/MeshMaterial.h"
#include "iso/MeshMaterialText.h"
#include "povray/PovImageFile.h"
#include "povray/PovSerialize.h"
#include "povray/PovSubsurface.h"

namespace {

// The roughness of the highlight that matches OpenGL's shininess of 20.
constexpr float kMaterialRoughness = 0.024336f;

// "M" and 2 give "M_Tex2". The declarations, the texture list and the object's texture line all
// take their names from here and must agree.
std::string TextureName(const std::string& meshName, std::size_t index)
{
    return meshName + "_Tex" + std::to_string(index);
}

} // namespace

bool MeshMaterial_cls::HasRenderedPicture() const
{
    if (textureFile.empty()) return false;
    const PovImageCheck check = CheckPovImage(textureFile);
    // Only a file that was opened and given no type is refused. One that could not be opened still
    // counts as a picture, so WriteDeclarations tests for existence by itself.
    return !check.opened || !check.type.empty();
}

void MeshMaterial_cls::GetColours(float destination[12], const float* given) const
{
    // The order is ambient at 0, diffuse at 4 and specular at 8, four floats each. The OpenGL
    // drawing and the texture writers index by these offsets.
    if (given) {
        for (int i = 0; i < 12; ++i) destination[i] = given[i];
        return;
    }
    for (int i = 0; i < 4; ++i) {
        destination[i] = ambient[i];
        destination[4 + i] = diffuse[i];
        destination[8 + i] = specular[i];
    }
}

std::string MeshMaterial_cls::WriteDiffuseTexture(const std::string& pigment, const float colours[12],
                                                  const std::string& finish, const std::string& normal)
{
    const float* diffuse = colours + 4;
    const float black[3] = {0.0f, 0.0f, 0.0f};
    // The image is lit with diffuse 2, because the average of two textures later halves it, and
    // the layer above tints it with the diffuse colour. A diffuse alpha of 0.75 becomes 0.5
    // through AlphaCurve.
    const float layer[4] = {diffuse[0], diffuse[1], diffuse[2], MeshMaterialList_cls::AlphaCurve(diffuse[3])};
    return GetPovTextureBlock("", pigment, GetPovFinishText("\t", black, 2.0f, 0.0f, 0.0f, finish), normal) +
           GetPovColourLayerTexture("", layer);
}

std::string MeshMaterial_cls::WriteAmbientSpecularTexture(const std::string& pigment, const float colours[12],
                                                          const std::string& finish, const std::string& normal)
{
    const float* ambient = colours;
    const float* specular = colours + 8;
    const float t = MeshMaterialList_cls::AlphaCurve(specular[3]);
    float s[3];
    float emission[3];
    for (int k = 0; k < 3; ++k) {
        // The floor keeps the division below from meeting zero: a specular of 0 gives s = 0.02 and
        // a layer colour of 0.01. The emission is divided by that same layer colour, so the
        // product of the two is 2 x ambient x t whatever the specular is, and the average halves
        // it to ambient x t.
        s[k] = std::fmax(2.0f * specular[k], 0.02f);
        emission[k] = (2.0f * ambient[k]) / (s[k] / 2.0f) * t;
    }
    const float layer[4] = {s[0] / 2.0f, s[1] / 2.0f, s[2] / 2.0f, t};
    return GetPovTextureBlock("", pigment,
                              GetPovFinishText("\t", emission, 0.0f, 2.0f * t, kMaterialRoughness, finish), normal) +
           GetPovColourLayerTexture("", layer);
}

void MeshMaterialList_cls::RenderedAmbient(const float colours[12], float ambient[4])
{
    for (int k = 0; k < 3; ++k) {
        const double specular = colours[8 + k];
        // Must stay in step with GetPovEmissionFinish, or views and renders part. Ambient 0.2 with
        // specular 0.5 gives an emission of 0.797 and a shown ambient of 0.199; with specular 0 it
        // shows 0.
        const double emission = 2.0 * colours[k] / (specular + 0.002);
        ambient[k] = static_cast<float>(0.5 * emission * specular);
    }
    ambient[3] = colours[3];
}

float MeshMaterialList_cls::AlphaCurve(float alpha)
{
    // 0 stays 0 and 1 stays 1, while 0.75 becomes 0.5.
    return static_cast<float>(1.0 - std::sqrt(1.0 - double{alpha}));
}

void MeshMaterialList_cls::WriteDeclarations(std::string& text, const std::string& meshName, const float* given,
                                             const std::string& finish, const std::string& normal,
                                             bool filtered) const
{
    for (std::size_t i = 0; i < materials.size(); ++i) {
        const MeshMaterial_cls& material = materials[i];
        const std::string name = TextureName(meshName, i);
        float colours[12];
        material.GetColours(colours, given);
        std::string imageMap;
        const std::string pigment = name + "_PIGMENT";
        // Existence is tested before HasRenderedPicture, which accepts a file it cannot open.
        // Whichever test fails, the material is still declared under the same name, from its
        // colours alone, so that references to it hold.
        if (material.textureFile.empty() || !wxFileName::FileExists(material.textureFile) ||
            !material.HasRenderedPicture() ||
            !PovSerialize_cls::AppendImageMap(imageMap, material.textureFile.utf8_string(), AlphaCurve(colours[3]),
                                              1.0f)) {
            text += "#declare " + name + "=\n";
            PovSerialize_cls::AppendTexture(text, "", 0, colours, kMaterialRoughness, finish, normal, false, false, filtered);
            continue;
        }
        // An image's black texels reflect nothing, which POV-Ray's subsurface
        // transport cannot render: an image material is lit without it.
        const std::string imageFinish = FinishWithoutSubsurface(finish);
        // The pigment comes first because POV-Ray resolves names in the order of the text; both
        // layered textures below use it.
        text += "#declare " + pigment + "=pigment{" + imageMap + "}\n";
        text += "#declare " + name + "_DIFFUSE=\n" +
                MeshMaterial_cls::WriteDiffuseTexture(pigment, colours, imageFinish, normal) + ";\n";
        text += "#declare " + name + "_AMBIENT_SPECULAR=\n" +
                MeshMaterial_cls::WriteAmbientSpecularTexture(pigment, colours, imageFinish, normal) + ";\n";
        // The two entries weigh the same, half each, which is why their diffuse and specular
        // amounts are written doubled.
        text += "#declare " + name + "=\ntexture {\n\taverage\n\ttexture_map {\n\t\t[ " + name + "_DIFFUSE ]\n\t\t[ " +
                name + "_AMBIENT_SPECULAR ]\n\t}\n};\n";
    }
}

void MeshMaterialList_cls::WriteTextureList(std::string& text, const std::string& meshName) const
{
    // A single material is named by WriteObjectTexture instead, so at most one of the two writes
    // anything. The entries keep the order of the list, since a position in it is what a material
    // index means.
    if (materials.size() < 2) return;
    text += "\ttexture_list {\n\t" + std::to_string(materials.size()) + ",\n";
    for (std::size_t i = 0; i < materials.size(); ++i) text += "\ttexture { " + TextureName(meshName, i) + "}\n";
    text += "\t}\n";
}

void MeshMaterialList_cls::WriteObjectTexture(std::string& text, const std::string& meshName) const
{
    if (materials.size() == 1) text += "\ttexture { " + TextureName(meshName, 0) + "}\n";
}
