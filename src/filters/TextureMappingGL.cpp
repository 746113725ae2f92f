#include "filters/TextureMapping.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <GL/gl.h>

#include "filters/FilterWithTextureData.h"
#include "platform/GLEntryPoints.h"
#include "render/ColorMapTable.h"
#include "render/CustomColor.h"

namespace {

// Names of objects that went while no context was current; the next build,
// which has one, deletes them.
std::vector<GLuint>& OrphanColorTextures()
{
    static std::vector<GLuint> names;
    return names;
}

void DeleteOrphanColorTextures()
{
    std::vector<GLuint>& names = OrphanColorTextures();
    if (names.empty()) return;
    glDeleteTextures(static_cast<GLsizei>(names.size()), names.data());
    names.clear();
}

// 255 x a value held to 0..1, truncated; NaN counts as 0.
GLubyte TexelByte(double value)
{
    if (!(value >= 0.0)) return 0;
    return static_cast<GLubyte>(255.0 * std::min(value, 1.0));
}

CustomColor_cls* CustomMaps() { return GetColorMapTable().GetCustomColours(); }

} // namespace

TextureMapping_cls::~TextureMapping_cls()
{
    if (colorTexture == 0) return;
    if (platform::HasCurrentGLContext())
        glDeleteTextures(1, &colorTexture);
    else
        OrphanColorTextures().push_back(colorTexture);
}

void TextureMapping_cls::SetupGLTexture(FilterWithTextureData_cls* material, const double offset[3],
                                        const double scale[3], bool lit, bool enable, bool shadeByValue)
{
    textureData = material;
    colorCurve = material ? static_cast<int>(material->colorType.value) : 0;
    if (!enable) return;
    glDisable(GL_COLOR_MATERIAL);
    glDisable(GL_TEXTURE_3D);
    glDisable(GL_TEXTURE_2D);
    // A material that was mapped on the last draw left the 1-D texture on;
    // a single colour must not be tinted by it.
    glDisable(GL_TEXTURE_1D);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindTexture(GL_TEXTURE_3D, 0);
    if (!material || !material->DrawsColourMapInViews()) return;
    BindColorTexture(static_cast<int>(material->patternType.value), colorCurve, lit, GL_CLAMP_TO_EDGE, shadeByValue);
    UpdateMapping(material, offset, scale);
    if (lit) SetGreyMaterial(material->diffuse.value, material->ambient.value);
}

void TextureMapping_cls::SetGLMaterial(const FilterWithTextureData_cls* material, float value)
{
    if (!material) return;
    const std::array<float, 4> ambient = material->GetAmbient(value);
    const std::array<float, 4> diffuse = material->GetDiffuse(value);
    const std::array<float, 4> specular = material->GetSpecular(value);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ambient.data());
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse.data());
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular.data());
    // OpenGL refuses a shininess outside 0..128 and keeps the previous one,
    // which a roughness below about 0.01 would ask for.
    float shininess = 0.005f / material->roughness.value * 254.0f;
    if (!(shininess >= 0.0f)) shininess = 0.0f;
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, std::min(shininess, 128.0f));
}

void TextureMapping_cls::BuildColorTexture(int curve, bool shade)
{
    if (curve == 0 || !textureData) return;
    DeleteOrphanColorTextures();
    if (colorTexture == 0) glGenTextures(1, &colorTexture);
    CustomColor_cls* maps = CustomMaps();
    colorMapsVersion = maps ? maps->GetVersion() : -1;
    builtColorCurve = curve;
    builtShade = shade;
    builtAlpha = textureData->GetAlpha();

    GLubyte texels[256 * 4];
    const GLubyte alpha = TexelByte(builtAlpha);
    for (int i = 0; i < 256; ++i) {
        const double t = i / 256.0;
        GLubyte* texel = texels + 4 * i;
        for (int c = 0; c < 3; ++c) {
            // Without the custom maps every map is grey, as in the colour table.
            texel[c] = TexelByte(maps ? maps->GetChannelValue(t, c, true, curve - 1) : 0.5);
            if (shade) texel[c] = static_cast<GLubyte>(texel[c] * t);
        }
        texel[3] = alpha;
    }
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glBindTexture(GL_TEXTURE_1D, colorTexture);
    glTexImage1D(GL_TEXTURE_1D, 0, GL_RGBA, 256, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    ++colorTextureBuilds;
}

void TextureMapping_cls::BindColorTexture(int patternType, int curve, bool lit, int wrapMode, bool shade)
{
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_TEXTURE_1D);
    CustomColor_cls* maps = CustomMaps();
    const int mapsVersion = maps ? maps->GetVersion() : -1;
    // The alpha and shading are compared with what the texture was built
    // with: the applied alpha moves only when the mapping changes, so an
    // alpha edit alone would otherwise rebuild on every draw.
    const double alpha = textureData ? textureData->GetAlpha() : builtAlpha;
    if (colorTexture == 0 || curve != builtColorCurve || patternType != applied.patternType ||
        alpha < builtAlpha || alpha > builtAlpha || shade != builtShade || mapsVersion != colorMapsVersion)
        BuildColorTexture(curve, shade);
    glBindTexture(GL_TEXTURE_1D, colorTexture);
    glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_WRAP_S, wrapMode);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    if (!lit) glEnable(GL_COLOR_MATERIAL);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
}

void TextureMapping_cls::SetGreyMaterial(double diffuse, double ambient)
{
    const GLfloat a = static_cast<GLfloat>(ambient);
    const GLfloat d = static_cast<GLfloat>(diffuse);
    const GLfloat ambientColour[4] = {a, a, a, 1.0f};
    const GLfloat diffuseColour[4] = {d, d, d, 1.0f};
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ambientColour);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuseColour);
}

void TextureMapping_cls::BlendAsPigment(const std::array<float, 3>& behind)
{
    glEnable(GL_BLEND);
    const auto blendColour = platform::GLEntries().glBlendColor;
    if (!blendColour) {
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        return;
    }
    // The constant is held to 0..1 by a fixed-point colour buffer, as the
    // render's picture is.
    blendColour(behind[0], behind[1], behind[2], 1.0f);
    glBlendFunc(GL_SRC_ALPHA, GL_CONSTANT_COLOR);
}
