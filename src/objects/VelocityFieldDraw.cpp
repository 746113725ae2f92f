// The velocity-field preview: every arrow as three lines (shaft and the two
// strokes of its head) in one GL_LINES batch, recomputed at every paint. The
// head strokes spread across the line of sight of the camera the view is
// drawn with, so the heads are seen open whichever way the view turns.
#include <algorithm>
#include <cmath>
#include <vector>

#include <GL/gl.h>

#include "core/CFormat.h"
#include "core/DF3Frame.h"
#include "core/DF3Seq.h"
#include "core/DF3SeqCtrl.h"
#include "filters/FilterGlobals.h"
#include "filters/FilterParamList.h"
#include "objects/VelocityField.h"
#include "objects/VelocityMaterial.h"
#include "objects/VelocitySources.h"

namespace {

// Points of the colour map the picture key holds.
constexpr int kArrowMapSamples = 64;

} // namespace

void PovVelField_cls::BuildArrowLines(const VelocityGridInput& in, const double direction[3],
                                      std::vector<float>& vertices, std::vector<float>& colours)
{
    PovVelFieldData_cls& data = FieldData();
    const uint32_t mode = data.material.colorType.value;
    const double head = data.arrowHeadSize.value;
    double inverseHalf[3];
    for (int a = 0; a < 3; ++a) inverseHalf[a] = 1.0 / UsableHalfExtent(in.halfExtent[a]);
    vertices.clear();
    colours.clear();
    WalkVelocityGrid(in, [&](const float p[3], const float v[3], const float t[3]) {
        const double u[3] = {v[0], v[1], v[2]};
        double w[3] = {u[1] * direction[2] - u[2] * direction[1], u[2] * direction[0] - u[0] * direction[2],
                       u[0] * direction[1] - u[1] * direction[0]};
        const double ul = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
        const double wl = std::sqrt(w[0] * w[0] + w[1] * w[1] + w[2] * w[2]);
        // Seen end on, an arrow has no side for its head to open to.
        if (ul == 0.0 || wl == 0.0) return;
        float a[3], b[3];
        for (int k = 0; k < 3; ++k) {
            const double back = 0.04 * u[k] / ul;
            const double side = 0.02 * w[k] / wl;
            a[k] = static_cast<float>(t[k] + (side - back) * inverseHalf[k] * head);
            b[k] = static_cast<float>(t[k] + (-side - back) * inverseHalf[k] * head);
        }
        const float* ends[6] = {p, t, t, a, t, b};
        for (const float* e : ends) vertices.insert(vertices.end(), e, e + 3);
        if (mode != 0) {
            float rgb[3];
            SpeedColour(static_cast<float>(ul), mode, rgb);
            for (int k = 0; k < 6; ++k) {
                colours.insert(colours.end(), rgb, rgb + 3);
                colours.push_back(1.0f);
            }
        }
    });
}

void PovVelField_cls::DrawGL(const VolumeDrawArgs& args, int32_t sceneFrame)
{
    if (!IsValid()) return;
    PovVelFieldData_cls& data = FieldData();
    VelocityGridInput in;
    if (!PrepareGrid(in)) return;

    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    const double alpha = data.material.GetShownOpacity();
    const float* colour = data.material.colorArray.values;
    glColor4f(colour[0], colour[1], colour[2], static_cast<float>(alpha));
    if (alpha < 1.0) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }

    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    // Voxel i of n sits at i/n in the grid's box coordinates; the scene maps
    // them by p n/(n-1) - 0.5, which puts voxel 0 and voxel n-1 on the faces
    // of the data box, and the views map them the same way, so an arrow is
    // drawn where it is rendered.
    glTranslated(-0.5, -0.5, -0.5);
    glScaled(nx / (nx - 1.0), ny / (ny - 1.0), nz / (nz - 1.0));

    const int32_t n[3] = {nx, ny, nz};
    double clipMax[3];
    for (int a = 0; a < 3; ++a) clipMax[a] = std::min(in.max[a], (n[a] - 1.0) / n[a]);
    const GLdouble planes[6][4] = {{1, 0, 0, -in.min[0]}, {-1, 0, 0, clipMax[0]}, {0, 1, 0, -in.min[1]},
                                   {0, -1, 0, clipMax[1]}, {0, 0, 1, -in.min[2]}, {0, 0, -1, clipMax[2]}};
    for (int i = 0; i < 6; ++i) {
        glClipPlane(GL_CLIP_PLANE0 + i, planes[i]);
        glEnable(GL_CLIP_PLANE0 + i);
    }
    glLineWidth(data.arrowWidth.value > 0.0f ? data.arrowWidth.value : 1.0f);
    glDisable(GL_TEXTURE_1D);

    std::vector<float> vertices, colours;
    BuildArrowLines(in, GetFilterGlobals().camera.direction, vertices, colours);
    if (!vertices.empty()) {
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(3, GL_FLOAT, 0, vertices.data());
        const bool coloured = colours.size() / 4 == vertices.size() / 3;
        if (coloured) {
            glEnableClientState(GL_COLOR_ARRAY);
            glColorPointer(4, GL_FLOAT, 0, colours.data());
        }
        glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(vertices.size() / 3));
        if (coloured) glDisableClientState(GL_COLOR_ARRAY);
        glDisableClientState(GL_VERTEX_ARRAY);
    }

    glLineWidth(1.0f);
    for (int i = 5; i >= 0; --i) glDisable(GL_CLIP_PLANE0 + i);
    glPopMatrix();
    glPopAttrib();
}

void PovVelField_cls::AppendDrawState(std::string& out, int32_t sceneFrame)
{
    PovVelFieldData_cls& data = FieldData();
    const FilterWithTextureData_cls& material = data.material;
    std::vector<double> key;
    key.push_back(IsValid() ? 1.0 : 0.0);
    // The component frames the arrows are sampled from: which slot, which
    // frame, the slot's data generation, whether its voxels are there yet
    // and their sizes.
    if (DF3SeqCtrl_cls* controller = GetFilterGlobals().dataController) {
        const VelocitySources sources = GatherVelocitySources(controller, data);
        for (int c = 0; c < 3; ++c) {
            const int32_t slot = static_cast<int32_t>(data.GetSlot(c));
            key.push_back(slot);
            key.push_back(controller->GetSlot(slot).GetFrameIndex(-1));
            key.push_back(static_cast<double>(sources.generations[static_cast<size_t>(c)]));
            key.push_back(sources.blocks[c] ? 1.0 : 0.0);
            for (int axis = 0; axis < 3; ++axis) key.push_back(sources.sizes[c][axis]);
        }
    }
    AppendMaterialDrawKey(key, material, kArrowMapSamples);
    for (int a = 0; a < 3; ++a) key.push_back(BoxHalfExtents[a]);
    // The heads open across the line of sight, which the view's own camera
    // in its picture key already holds.
    double clipMin[3] = {0.0, 0.0, 0.0};
    double clipMax[3] = {1.0, 1.0, 1.0};
    GetClipRange(clipMin, clipMax, GetFilterName());
    key.insert(key.end(), clipMin, clipMin + 3);
    key.insert(key.end(), clipMax, clipMax + 3);
    out += "velfield";
    for (double value : key) out += FormatC(" %.17g", value);
    // The arrow settings and slots as the record holds them.
    out += ' ';
    out += data.items.ToText().utf8_string();
    out += ';';
}
