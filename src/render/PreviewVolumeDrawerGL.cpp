/*
 * Draws the slots' volumes with fixed-function OpenGL as stacks of blended layers. DrawVolumeAxis,
 * called between BeginVolumeDraw and EndVolumeDraw, turns the given alphas into per-layer ones and
 * picks one path: 2D slices of the one frame, lattice layers of the frame list, or camera-facing
 * layers of the list. It saves matrix and attributes around the path and puts them back, since the
 * layer routines move the modelview and leave their blending behind. With a range of eye depth
 * set, layers outside it are left out.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <vector>

#include <GL/gl.h>
#include <GL/glext.h>

#include "core/DF3Frame.h"
#include "core/DF3Seq.h"
#include "core/DownSize.h"
#include "platform/GLEntryPoints.h"
#include "render/DepthSlabClip.h"
#include "render/LatticeLayerRenderer.h"
#include "render/NormalLayerRenderer.h"
#include "render/PreviewProperty.h"
#include "render/PreviewVolumeDrawer.h"
#include "render/VolumeLayerPlan.h"

namespace {
DF3Seq_cls* SlotOf(const DF3Frame_cls& frame) { return dynamic_cast<DF3Seq_cls*>(&frame.Owner()); }

uint32_t LayerStep(int axis) { return std::max<uint32_t>(1, DownSizeLayer().values[axis]); }

bool Uses3DTextures()
{
    const FrameTextureBackend_cls* backend = GetFrameTextureBackend();
    return backend && backend->Uses3DTexture();
}

// In-plane clip ranges of the slice stack: y, z for axis 0; x, z for axis 1; x, y for axis 2.
void SliceRanges(const VolumeDrawArgs& args, int axis, double& u0, double& u1, double& v0, double& v1)
{
    const int first = axis == 0 ? 1 : 0;
    const int second = axis == 2 ? 1 : 2;
    u0 = args.clipMin[first];
    u1 = args.clipMax[first];
    v0 = args.clipMin[second];
    v1 = args.clipMax[second];
}

// Whether a slice's four corners, in the coordinates the current modelview
// takes, reach into the range of eye-space depth: the slices wholly outside
// it are not sent, where the clip planes would cut them away whole.
bool SliceMeetsSlab(const GLdouble model[16], const double (&corners)[4][3], const EyeDepthSlab& slab)
{
    double low = HUGE_VAL;
    double high = -HUGE_VAL;
    for (const auto& c : corners) {
        const double z = model[2] * c[0] + model[6] * c[1] + model[10] * c[2] + model[14];
        low = std::min(low, z);
        high = std::max(high, z);
    }
    return slab.Meets(low, high);
}

// The corners of the view volume (near and far plane) in the coordinates of
// the current modelview: what the camera can show of the node. Empty when
// the matrices have no inverse.
std::vector<std::array<double, 3>> SeenCorners()
{
    double model[16], projection[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, model);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    // Column-major, as OpenGL keeps them: m[column * 4 + row].
    double m[4][8] = {};
    // The left four columns become projection times modelview, which takes node coordinates to
    // clip coordinates; the right four start as the identity.
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k) sum += projection[k * 4 + row] * model[column * 4 + k];
            m[row][column] = sum;
        }
        m[row][4 + row] = 1.0;
    }
    // Gauss-Jordan with partial pivoting: [m | I] to [I | m^-1].
    for (int column = 0; column < 4; ++column) {
        // Taking the largest entry left in the column keeps the division below from magnifying
        // rounding errors, and gets past a zero on the diagonal.
        int pivot = column;
        for (int row = column + 1; row < 4; ++row)
            if (std::fabs(m[row][column]) > std::fabs(m[pivot][column])) pivot = row;
        // Written as a negated comparison so that NaN fails too; a zero pivot means the matrix is
        // singular.
        if (!(std::fabs(m[pivot][column]) > 0.0) || !std::isfinite(m[pivot][column])) return {};
        if (pivot != column)
            for (int k = 0; k < 8; ++k) std::swap(m[pivot][k], m[column][k]);
        const double scale = 1.0 / m[column][column];
        for (int k = 0; k < 8; ++k) m[column][k] *= scale;
        // Clears the column above and below the pivot, so no back substitution is needed and the
        // right half ends as the inverse.
        for (int row = 0; row < 4; ++row) {
            if (row == column || m[row][column] == 0.0) continue;
            const double factor = m[row][column];
            for (int k = 0; k < 8; ++k) m[row][k] -= factor * m[column][k];
        }
    }
    std::vector<std::array<double, 3>> corners;
    for (int corner = 0; corner < 8; ++corner) {
        // The bits of the number choose the sides: corner 5 is binary 101, so x = 1, y = -1 and z
        // = 1, which is on the far plane. A z of -1 is the near plane.
        const double clip[4] = {corner & 1 ? 1.0 : -1.0, corner & 2 ? 1.0 : -1.0, corner & 4 ? 1.0 : -1.0, 1.0};
        double point[4] = {0.0, 0.0, 0.0, 0.0};
        for (int row = 0; row < 4; ++row)
            for (int k = 0; k < 4; ++k) point[row] += m[row][4 + k] * clip[k];
        // A w of 0 would put the corner at infinity. The list is given up whole, since the corners
        // left over would not bound the view.
        if (!(std::fabs(point[3]) > 0.0)) return {};
        std::array<double, 3> at{point[0] / point[3], point[1] / point[3], point[2] / point[3]};
        for (double c : at)
            if (!std::isfinite(c)) return {};
        corners.push_back(at);
    }
    return corners;
}
} // namespace

void GetLayerColors(const DF3Frame_cls& frame, float colour[3], float complement[3])
{
    const DF3Seq_cls* slot = SlotOf(frame);
    for (int c = 0; c < 3; ++c) colour[c] = slot ? slot->layerColour[c] : 1.0f;
    ComplementColour(colour, complement);
}

void PreviewVolumeDrawer_cls::BeginVolumeDraw()
{
    platform::EnsureGLEntryPoints();
    // Pushed before the matrix mode changes, so EndVolumeDraw gives the caller's mode back with
    // the other attributes.
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Layers are still tested against the depth buffer where the view has the test on, but do not
    // write to it, so one layer cannot hide another.
    glDepthMask(GL_FALSE);
    // The environment colour stays black: a fragment is (1 - texel) x colour,
    // which is why the frame textures are stored inverted.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_BLEND);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
}

void PreviewVolumeDrawer_cls::EndVolumeDraw()
{
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glPopAttrib();
}

void PreviewVolumeDrawer_cls::DrawVolumeAxis(DF3Frame_cls& frame, const VolumeDrawArgs& args,
                                             const std::vector<double>& alphas)
{
    // Reset ahead of the early returns, so a frame asked for counts as used even when nothing is
    // drawn.
    frame.textureAge = 0;
    frame.memoryAge = 0;
    const PreviewProperty_cls* settings = GetPreviewProperty();
    const int axis = args.axis;
    if (!settings || axis < 0 || axis > 2) return;
    const std::vector<DF3Frame_cls*> alone{&frame};
    const std::vector<DF3Frame_cls*>& frames = args.frames && !args.frames->empty() ? *args.frames : alone;
    std::vector<double> scaled(frames.size(), 0.0);
    // Too few alphas leave the remaining frames at 0 and surplus ones are ignored, so alphas and
    // frames match index by index.
    std::copy_n(alphas.begin(), std::min(alphas.size(), scaled.size()), scaled.begin());

    const std::optional<VolumeAxisPlan> plan = PlanVolumeAxis(args.viewDirection, extent, axis, args.mirror[axis]);
    if (!plan) return;
    const bool use3D = Uses3DTextures();

    if (use3D && settings->previewType3D.value == 1) {
        // The layers fill the entire box, so the calls for axes 1 and 2 must not draw it again.
        if (axis != 0) return;
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glEnable(GL_TEXTURE_3D);
        const int layerCount = settings->GetNormalLayerCount();
        // Keeps the summed alpha of n layers at 1.7 times the given one, whatever the count: n =
        // 128 gives a factor of about 0.0133, n = 64 about 0.0266. A cap on the layers during
        // motion therefore leaves the density about the same.
        for (double& alpha : scaled) alpha *= 1.7 / layerCount;
        DrawNormalLayers(frames, args, scaled);
        glDisable(GL_TEXTURE_3D);
        glPopMatrix();
        glPopAttrib();
        return;
    }
    if (use3D && settings->previewType3D.value != 0) return;

    ScaleAxisAlphas(scaled, plan->weight, extent[axis], frame.GetDim(axis));
    double sum = 0.0;
    for (double alpha : scaled) sum += alpha;
    if (!(sum > 0.0)) return;
    // Slices along a box axis run across depths: each range takes its part
    // of every slice.
    std::optional<DepthSlabClip> clip;
    if (!args.depthSlab.Whole()) clip.emplace(args.depthSlab);
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    if (!use3D) {
        if (axis == 0) {
            // Together the two turns send a slice point (u, v, w) to (w, u, v): w runs along x, u
            // along y and v along z, matching the ranges SliceRanges gives for axis 0.
            glRotated(90.0, 1.0, 0.0, 0.0);
            glRotated(90.0, 0.0, 1.0, 0.0);
        } else if (axis == 1) {
            // The turn alone gives (u, -w, v); mirroring w makes it (u, w, v), so slice numbers
            // rise with y.
            glRotated(90.0, 1.0, 0.0, 0.0);
            glScaled(1.0, 1.0, -1.0);
        }
        const auto own = std::find(frames.begin(), frames.end(), &frame);
        // This path shows the one frame, so it picks that frame's alpha out of the list; a frame
        // not listed takes the first alpha.
        const double alpha = own == frames.end() ? scaled[0] : scaled[static_cast<size_t>(own - frames.begin())];
        DrawSliceStack(frame, args, alpha, plan->ascending);
    } else {
        glEnable(GL_TEXTURE_3D);
        DrawLatticeLayers(frame.GetDim(axis), frames, args, scaled, plan->ascending);
        glDisable(GL_TEXTURE_3D);
    }
    glPopMatrix();
    glPopAttrib();
}

void PreviewVolumeDrawer_cls::DrawSliceStack(DF3Frame_cls& frame, const VolumeDrawArgs& args, double alpha,
                                             bool ascending)
{
    const PreviewProperty_cls& settings = *GetPreviewProperty();
    const int axis = args.axis;
    float colour[3], complement[3], shading[3];
    GetLayerColors(frame, colour, complement);
    ShadingColour(colour, complement, settings.absorptionComplement.value, shading);
    // Slices are laid out in 0..1 while the box is centred on the origin. Issued after the
    // caller's turns, the shift acts in the slice's own coordinates u, v, w.
    glTranslated(-0.5, -0.5, -0.5);
    const uint32_t count = frame.GetDim(axis);
    double u0, u1, v0, v1;
    SliceRanges(args, axis, u0, u1, v0, v1);
    glEnable(GL_TEXTURE_2D);
    const std::vector<uint32_t>& textures = frame.sliceTextures[axis];
    const float a = static_cast<float>(alpha);
    // Position and texture coordinate are the same numbers, so a narrower clip range crops the
    // image rather than squeezing it.
    const auto quad = [&](double w) {
        glBegin(GL_QUADS);
        glTexCoord2d(u0, v0);
        glVertex3d(u0, v0, w);
        glTexCoord2d(u1, v0);
        glVertex3d(u1, v0, w);
        glTexCoord2d(u1, v1);
        glVertex3d(u1, v1, w);
        glTexCoord2d(u0, v1);
        glVertex3d(u0, v1, w);
        glEnd();
    };
    GLdouble model[16] = {};
    // Read after the turns and the shift, so it takes the 0..1 corners below straight to eye
    // space.
    if (!args.depthSlab.Whole()) glGetDoublev(GL_MODELVIEW_MATRIX, model);
    for (int32_t s : LayerSlices(count, args.clipMin[axis], args.clipMax[axis], LayerStep(axis), ascending)) {
        // Slices still being named have no texture to show yet.
        if (static_cast<size_t>(s) >= textures.size()) continue;
        // The middle of the slice: with 64 slices, slice 0 lies at 0.0078 and slice 63 at 0.9922.
        const double w = (s + 0.5) / count;
        const double corners[4][3] = {{u0, v0, w}, {u1, v0, w}, {u1, v1, w}, {u0, v1, w}};
        if (!args.depthSlab.Whole() && !SliceMeetsSlab(model, corners, args.depthSlab)) continue;
        glBindTexture(GL_TEXTURE_2D, textures[static_cast<size_t>(s)]);
        if (BeginShadingPass(settings) && settings.absorption.value != 0.0f) {
            glColor4f(shading[0], shading[1], shading[2], a * settings.absorption.value);
            quad(w);
        }
        ApplyPreviewBlendFunc(settings.previewType.value);
        glColor4f(colour[0], colour[1], colour[2], a);
        SetAddBlendEquation();
        quad(w);
    }
}

void PreviewVolumeDrawer_cls::DrawLatticeLayers(uint32_t count, const std::vector<DF3Frame_cls*>& frames,
                                                const VolumeDrawArgs& args, std::vector<double>& alphas,
                                                bool ascending)
{
    const PreviewProperty_cls& settings = *GetPreviewProperty();
    const int axis = args.axis;
    const uint32_t filter = settings.GetTexFilter();
    // What a listed frame needs per layer, worked out once before the slice loop. A null frame
    // marks an entry to skip but keeps its place, so that listed[i] still goes with alphas[i].
    struct Layered {
        DF3Frame_cls* frame;
        float colour[3];
        float shading[3];
    };
    std::vector<Layered> listed;
    for (DF3Frame_cls* each : frames) {
        // A listed frame still without its texture would cover the box with its plain colour.
        Layered entry{each && each->texture3D != 0 ? each : nullptr, {}, {}};
        float complement[3] = {0.0f, 0.0f, 0.0f};
        if (entry.frame) {
            GetLayerColors(*each, entry.colour, complement);
            // RGBA texels hold the map's own colours, which a layer colour
            // would tint, as the camera-facing layers know too.
            DF3Seq_cls* slot = SlotOf(*each);
            if (settings.IsRGBATexture() && slot && slot->GetFilterList().GetVolumeColorMode() != 0) {
                // White leaves the texels' colours as they are; the complement is worked out anew
                // because the shading colour is mixed from both.
                std::fill_n(entry.colour, 3, 1.0f);
                ComplementColour(entry.colour, complement);
            }
            glBindTexture(GL_TEXTURE_3D, each->texture3D);
            glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(filter));
            glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(filter));
        }
        ShadingColour(entry.colour, complement, settings.absorptionComplement.value, entry.shading);
        listed.push_back(entry);
    }
    glTranslated(-0.5, -0.5, -0.5);
    const uint32_t step = LayerStep(axis);
    // Skipped layers are made up for by denser ones.
    for (double& alpha : alphas) alpha *= step;
    double u0, u1, v0, v1;
    // Axis 1 takes z as u and x as v, unlike the slice stack, which takes x and z: the lattice
    // layers go round the axes in cyclic order.
    if (axis == 1) {
        u0 = args.clipMin[2];
        u1 = args.clipMax[2];
        v0 = args.clipMin[0];
        v1 = args.clipMax[0];
    } else {
        SliceRanges(args, axis, u0, u1, v0, v1);
    }
    GLdouble model[16] = {};
    if (!args.depthSlab.Whole()) glGetDoublev(GL_MODELVIEW_MATRIX, model);
    // The drawing frame's slices: the list's first frame may belong to a slot never loaded.
    for (int32_t s : LayerSlices(count, args.clipMin[axis], args.clipMax[axis], step, ascending)) {
        const double w = (s + 0.5) / count;
        if (!args.depthSlab.Whole()) {
            // Laid out as the lattice quads of the axis are (LatticeLayerRenderer.cpp).
            double corners[4][3];
            const double u[4] = {u0, u1, u1, u0};
            const double v[4] = {v0, v0, v1, v1};
            for (int k = 0; k < 4; ++k) {
                // One row per axis: for axis 1 a corner is x = v, y = w, z = u.
                const double point[3][3] = {{w, u[k], v[k]}, {v[k], w, u[k]}, {u[k], v[k], w}};
                for (int c = 0; c < 3; ++c) corners[k][c] = point[axis][c];
            }
            if (!SliceMeetsSlab(model, corners, args.depthSlab)) continue;
        }
        for (size_t i = 0; i < listed.size(); ++i) {
            if (!listed[i].frame) continue;
            glBindTexture(GL_TEXTURE_3D, listed[i].frame->texture3D);
            latticeRenderer->DrawLayer(axis, w, u0, u1, v0, v1, listed[i].colour, listed[i].shading,
                                       static_cast<float>(alphas[i]), args.shadeOffset);
        }
    }
}

void PreviewVolumeDrawer_cls::DrawNormalLayers(const std::vector<DF3Frame_cls*>& frames, const VolumeDrawArgs& args,
                                               const std::vector<double>& alphas)
{
    const PreviewProperty_cls& settings = *GetPreviewProperty();
    const int layerCount = settings.GetNormalLayerCount();
    // Only what the view shows of the box gets layers: a box reaching far
    // beyond the far distance would leave the part near the eye bare.
    const std::vector<std::array<double, 3>> seen = SeenCorners();
    const double weight = normalRenderer->BuildLayers(args.viewDirection, args.viewUp, args.viewSide, layerCount,
                                                      args.clipMin, args.clipMax, &seen);
    std::vector<NormalLayerFrame> listed(frames.size());
    for (size_t i = 0; i < frames.size(); ++i) {
        NormalLayerFrame& entry = listed[i];
        // With a weight of 2 each layer stands for two, so it gets twice the alpha.
        entry.alpha = alphas[i] * weight;
        if (!frames[i]) continue;
        GetLayerColors(*frames[i], entry.colour, entry.complement);
        DF3Seq_cls* slot = SlotOf(*frames[i]);
        // Without a slot there is no filter list to ask: the texture alone decides, and the fog
        // stays at zero.
        if (!slot) {
            entry.enabled = frames[i]->texture3D != 0;
            entry.texture = frames[i]->texture3D;
            continue;
        }
        SlotFilterList_cls& list = slot->GetFilterList();
        // A frame still without its texture would cover the box with its plain colour.
        entry.enabled = list.IsVolumeValid() && frames[i]->texture3D != 0;
        entry.texture = entry.enabled ? frames[i]->texture3D : 0;
        entry.whiteInRGBA = list.GetVolumeColorMode() != 0;
        // Read even when the volume is not enabled, because Draw applies the fog before it looks
        // at that flag.
        list.GetVolumeFogLight(entry.fogAbsorbed, entry.fogEmitted);
    }
    // 6.8 is four times the 1.7 of the alphas, as the fog goes on every fourth polygon only. With
    // 128 layers and weight 1 the factor is about 0.053.
    normalRenderer->Draw(listed, settings.GetTexFilter(), 6.8 / layerCount * weight, args.shadeOffset,
                         args.depthSlab);
}
