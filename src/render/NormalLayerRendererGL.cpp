/*
 * Sends the cut polygons to OpenGL in list order, farthest first. The polygons are the outer loop
 * and the frames the inner one, so overlapping volumes mix at each depth instead of one covering
 * the other whole. A polygon goes out up to four times per frame: absorbing fog, emitting fog,
 * shading, main colour. BuildLayers must have run for the current camera, and the changed GL state
 * is left to the caller to restore.
 */
#include <GL/gl.h>
#include <GL/glext.h>

#include "platform/GLEntryPoints.h"
#include "render/LatticeLayerRenderer.h"
#include "render/NormalLayerRenderer.h"
#include "render/PreviewProperty.h"
#include "render/VolumeLayerPlan.h"

void NormalLayerRenderer_cls::DrawLayer(size_t polygon, const double offset[3]) const
{
    if (polygon >= layers.size()) return;
    glBegin(GL_TRIANGLE_FAN);
    for (const Point& p : layers[polygon]) {
        // The offset moves only the texture coordinate, not the vertex, so the shading pass
        // samples a shifted volume on the same polygon. Without an offset, a corner at -0.5 reads
        // 0 and one at 0.5 reads 1.
        glTexCoord3d(p[0] + 0.5 - offset[0], p[1] + 0.5 - offset[1], p[2] + 0.5 - offset[2]);
        glVertex3f(p[0], p[1], p[2]);
    }
    glEnd();
}

void NormalLayerRenderer_cls::Draw(std::vector<NormalLayerFrame>& frames, uint32_t texFilter, double layerFactor,
                                   const double shadeOffset[3], const EyeDepthSlab& slab)
{
    static constexpr double kNoOffset[3] = {0.0, 0.0, 0.0};
    if (!Settings()) return;
    std::vector<std::array<float, 3>> shading(frames.size());
    for (size_t i = 0; i < frames.size(); ++i) {
        NormalLayerFrame& frame = frames[i];
        // Has to come before ShadingColour, which takes this colour; the white is written into the
        // caller's list.
        if (Settings()->IsRGBATexture() && frame.whiteInRGBA) frame.colour[0] = frame.colour[1] = frame.colour[2] = 1.0f;
        ShadingColour(frame.colour, frame.complement, Settings()->absorptionComplement.value, shading[i].data());
    }
    // Without the constant blend colour the absorbing fog cannot be drawn; the
    // emitting fog and the layers still are.
    const auto blendColour = platform::GLEntries().glBlendColor;
    const double q = layerFactor;
    double model[16] = {};
    if (!slab.Whole()) glGetDoublev(GL_MODELVIEW_MATRIX, model);
    const auto inSlab = [&](const Polygon& polygon) {
        if (slab.Whole()) return true;
        double z = 0.0;
        // Third row of the column-major matrix: the eye-space z, summed here and averaged over the
        // corners below.
        for (const Point& p : polygon) z += model[2] * p[0] + model[6] * p[1] + model[10] * p[2] + model[14];
        return !polygon.empty() && slab.Holds(z / static_cast<double>(polygon.size()));
    };
    for (size_t k = 0; k < layers.size(); ++k) {
        if (!inSlab(layers[k])) continue;
        for (size_t i = 0; i < frames.size(); ++i) {
            const NormalLayerFrame& frame = frames[i];
            // k counts the skipped polygons too, so drawing in ranges of depth puts the fog on the
            // same polygons as one full draw.
            if (k % 4 == 0) {
                const float* absorbed = frame.fogAbsorbed;
                const float* emitted = frame.fogEmitted;
                if ((absorbed[0] != 0.0f || absorbed[1] != 0.0f || absorbed[2] != 0.0f) && blendColour) {
                    // The picture is multiplied by the constant and the fragment's own colour by
                    // zero, so no colour is set. With absorbed 1 and q 0.05 the channel keeps
                    // 0.95.
                    glBlendFunc(GL_ZERO, GL_CONSTANT_COLOR);
                    glDisable(GL_TEXTURE_3D);
                    blendColour(static_cast<float>(1.0 - absorbed[0] * q), static_cast<float>(1.0 - absorbed[1] * q),
                                static_cast<float>(1.0 - absorbed[2] * q), 1.0f);
                    DrawLayer(k, kNoOffset);
                    glEnable(GL_TEXTURE_3D);
                }
                if (emitted[0] != 0.0f || emitted[1] != 0.0f || emitted[2] != 0.0f) {
                    glBlendFunc(GL_ONE, GL_ONE);
                    glDisable(GL_TEXTURE_3D);
                    glDisable(GL_TEXTURE_2D);
                    glColor4f(static_cast<float>(emitted[0] * q), static_cast<float>(emitted[1] * q),
                              static_cast<float>(emitted[2] * q), 1.0f);
                    DrawLayer(k, kNoOffset);
                    glEnable(GL_TEXTURE_2D);
                    glEnable(GL_TEXTURE_3D);
                }
            }
            // Comes after the fogs, so a slot without a valid volume still shows its fog.
            if (!frame.enabled) continue;
            glBindTexture(GL_TEXTURE_3D, frame.texture);
            glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(texFilter));
            glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(texFilter));
            const float alpha = static_cast<float>(frame.alpha);
            if (BeginShadingPass(*Settings()) && Settings()->absorption.value != 0.0f) {
                glColor4f(shading[i][0], shading[i][1], shading[i][2], alpha * Settings()->absorption.value);
                DrawLayer(k, shadeOffset);
            }
            SetAddBlendEquation();
            ApplyPreviewBlendFunc(Settings()->previewType.value);
            glColor4f(frame.colour[0], frame.colour[1], frame.colour[2], alpha);
            DrawLayer(k, kNoOffset);
        }
    }
}

const PreviewProperty_cls* NormalLayerRenderer_cls::Settings() const
{
    return settings ? settings : GetPreviewProperty();
}
