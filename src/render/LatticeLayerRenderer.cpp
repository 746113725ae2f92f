/*
 * Draws one axis-aligned quad of a 3D-textured volume in immediate mode, in up to two blended
 * passes. DrawLayer picks the quad function by axis, and the free functions set the blend state
 * shared by both passes. Nothing here enables blending or binds a texture, so the caller must have
 * done both.
 */
#include "render/LatticeLayerRenderer.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include "platform/GLEntryPoints.h"
#include "render/PreviewProperty.h"

namespace {
// Texture coordinates equal the vertex, shifted back by the offset.
void Quad(const double (&corners)[4][3], const double offset[3])
{
    glBegin(GL_QUADS);
    for (const auto& c : corners) {
        // The coordinate must come before its vertex, because glVertex latches the current one.
        // The offset moves only the sample: a corner at 1.0 with offset 0.01 reads the texture at
        // 0.99.
        glTexCoord3d(c[0] - offset[0], c[1] - offset[1], c[2] - offset[2]);
        glVertex3d(c[0], c[1], c[2]);
    }
    glEnd();
}
} // namespace

void ApplyPreviewBlendFunc(uint32_t previewType)
{
    if (previewType == 0) glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    else if (previewType == 1) glBlendFunc(GL_SRC_ALPHA, GL_ONE);
}

bool BeginShadingPass(const PreviewProperty_cls& settings)
{
    const auto equation = platform::GLEntries().glBlendEquationEXT;
    if (settings.shading.value != 1 || !equation) return false;
    // The result is destination minus source: at fragment alpha 0.25, 0.8 on screen and 0.4 drawn
    // give 0.8 x 0.75 - 0.4 x 0.25 = 0.5.
    equation(GL_FUNC_REVERSE_SUBTRACT);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    return true;
}

void SetAddBlendEquation()
{
    if (const auto equation = platform::GLEntries().glBlendEquationEXT) equation(GL_FUNC_ADD);
}

LatticeLayerRenderer_cls::LatticeLayerRenderer_cls(DF3SeqCtrl_cls* dataControl, PreviewProperty_cls* settings)
    : dataControl(dataControl), settings(settings), quads{DrawLatticeQuadX, DrawLatticeQuadY, DrawLatticeQuadZ}
{
}

void LatticeLayerRenderer_cls::DrawLayer(int axis, double w, double u0, double u1, double v0, double v1,
                                         const float colour[3], const float shading[3], float alpha,
                                         const double shadeOffset[3]) const
{
    static constexpr double kNoOffset[3] = {0.0, 0.0, 0.0};
    if (axis < 0 || axis > 2 || !Settings()) return;
    // The call switches to subtraction even when absorption is zero and no quad follows, so the
    // main pass below resets the equation unconditionally.
    if (BeginShadingPass(*Settings()) && Settings()->absorption.value != 0.0f) {
        glColor4f(shading[0], shading[1], shading[2], alpha * Settings()->absorption.value);
        quads[axis](w, u0, u1, v0, v1, shadeOffset);
    }
    ApplyPreviewBlendFunc(Settings()->previewType.value);
    glColor4f(colour[0], colour[1], colour[2], alpha);
    SetAddBlendEquation();
    quads[axis](w, u0, u1, v0, v1, kNoOffset);
}

void LatticeLayerRenderer_cls::DrawLatticeQuadX(double w, double u0, double u1, double v0, double v1,
                                                const double offset[3])
{
    const double corners[4][3] = {{w, u0, v0}, {w, u1, v0}, {w, u1, v1}, {w, u0, v1}};
    Quad(corners, offset);
}

void LatticeLayerRenderer_cls::DrawLatticeQuadY(double w, double u0, double u1, double v0, double v1,
                                                const double offset[3])
{
    // The axes go round cyclically: here u runs along z and v along x.
    const double corners[4][3] = {{v0, w, u0}, {v0, w, u1}, {v1, w, u1}, {v1, w, u0}};
    Quad(corners, offset);
}

void LatticeLayerRenderer_cls::DrawLatticeQuadZ(double w, double u0, double u1, double v0, double v1,
                                                const double offset[3])
{
    const double corners[4][3] = {{u0, v0, w}, {u1, v0, w}, {u1, v1, w}, {u0, v1, w}};
    Quad(corners, offset);
}

const PreviewProperty_cls* LatticeLayerRenderer_cls::Settings() const
{
    return settings ? settings : GetPreviewProperty();
}
