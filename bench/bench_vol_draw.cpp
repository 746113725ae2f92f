// A 256^3 frame (the blob volume) as a 3D ALPHA texture, drawn into a
// 512 x 512 window through the data controller's DrawVolumes for axes 0, 1
// and 2, the way a view paints: camera-facing layers at quality 4 (128
// layers), then lattice layers. The camera looks obliquely into the box, so
// all three lattice axes draw.
//
// Ours rebuilds the layers on every draw, as the program does. Reference:
// the same polygons and quads, computed once beforehand, drawn by a plain
// loop with the same OpenGL calls (the same state brackets, texture binds,
// blend settings, colours and vertices). Both clear the window first and end
// with glFinish; they run alternately and report medians. The goal is a
// ratio of at most 1.15: rebuilding the layers costs no frame rate.
//
// `build_s` is the median time of rebuilding the camera-facing layers
// alone. `same_pixels` tells whether the two left identical pixels, so the
// reference did the same drawing work; `lit_pixels` counts those the volume
// brightened.
#include <GL/gl.h>
#include <GL/glext.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/init.h>

#include "BenchReport.h"
#include "core/AnimationContext.h"
#include "core/DF3SeqCtrl.h"
#include "core/SceneTime.h"
#include "platform/GLEntryPoints.h"
#include "render/FrameTextureGL.h"
#include "render/NormalLayerRenderer.h"
#include "render/PreviewProperty.h"
#include "render/PreviewVolumeDrawer.h"
#include "render/VolumeLayerPlan.h"
#include "support/BenchGLContext.h"
#include "support/BlobVolume.h"
#include "support/VolumeShownList.h"

namespace {

constexpr int kSize = 256;
constexpr int kWindow = 512;
constexpr int kRuns = 15;

using Vec = std::array<double, 3>;

Vec Normalised(Vec v)
{
    const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    return {v[0] / length, v[1] / length, v[2] / length};
}

Vec Cross(const Vec& a, const Vec& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}

// The view: the eye looks along `direction` at the box centre, `up` upward.
struct View {
    Vec direction = Normalised({0.35, -0.5, -0.8});
    Vec up;
    Vec side;

    View()
    {
        const Vec roughUp{0.0, 1.0, 0.0};
        side = Normalised(Cross(direction, roughUp));
        up = Cross(side, direction);
    }

    void Apply() const
    {
        glViewport(0, 0, kWindow, kWindow);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-0.9, 0.9, -0.9, 0.9, -2.0, 2.0);
        glMatrixMode(GL_MODELVIEW);
        // Rows side, up and -direction: the direction becomes the view's -z.
        const double matrix[16] = {
            side[0], up[0], -direction[0], 0, side[1], up[1], -direction[1], 0, side[2], up[2], -direction[2], 0, 0, 0,
            0,       1};
        glLoadMatrixd(matrix);
    }

    VolumeDrawArgs Args() const
    {
        VolumeDrawArgs args;
        for (int i = 0; i < 3; ++i) {
            args.viewDirection[i] = direction[i];
            args.viewUp[i] = up[i];
            args.viewSide[i] = side[i];
        }
        return args;
    }
};

void Clear()
{
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

std::vector<unsigned char> ReadPixels()
{
    std::vector<unsigned char> pixels(size_t{kWindow} * kWindow * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kWindow, kWindow, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// One textured layer pass as the renderers make it: blend equation, blend
// function of "PreviewType=" 0, the colour, then the vertices.
void BeginMainPass(float alpha)
{
    if (const auto equation = platform::GLEntries().glBlendEquationEXT) equation(GL_FUNC_ADD);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(1.0f, 1.0f, 1.0f, alpha);
}

void BindLayerTexture(GLuint texture, GLint filter)
{
    glBindTexture(GL_TEXTURE_3D, texture);
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MIN_FILTER, filter);
}

struct LatticeQuad {
    double corners[4][3];
    float alpha;
};

// The lattice quads of the three axes, in drawing order, as the lattice
// renderer places them (unit cube, texture coordinates equal to the vertex).
std::vector<std::vector<LatticeQuad>> LatticeQuads(const View& view, double baseAlpha)
{
    std::vector<std::vector<LatticeQuad>> axes(3);
    const float extent[3] = {1.0f, 1.0f, 1.0f};
    const double direction[3] = {view.direction[0], view.direction[1], view.direction[2]};
    for (int axis = 0; axis < 3; ++axis) {
        const auto plan = PlanVolumeAxis(direction, extent, axis, 0);
        std::vector<double> alphas{baseAlpha};
        ScaleAxisAlphas(alphas, plan->weight, 1.0, kSize);
        if (!(alphas[0] > 0.0)) continue;
        for (int32_t s : LayerSlices(kSize, 0.0, 1.0, 1, plan->ascending)) {
            const double w = (s + 0.5) / kSize;
            LatticeQuad quad{};
            quad.alpha = static_cast<float>(alphas[0]);
            const double flat[3][4][3] = {
                {{w, 0, 0}, {w, 1, 0}, {w, 1, 1}, {w, 0, 1}},
                {{0, w, 0}, {0, w, 1}, {1, w, 1}, {1, w, 0}},
                {{0, 0, w}, {1, 0, w}, {1, 1, w}, {0, 1, w}},
            };
            for (int c = 0; c < 4; ++c)
                for (int i = 0; i < 3; ++i) quad.corners[c][i] = flat[axis][c][i];
            axes[static_cast<size_t>(axis)].push_back(quad);
        }
    }
    return axes;
}

} // namespace

int main()
{
    wxInitializer initializer;
    if (!vxbench::MakeGLContext(kWindow, kWindow, true)) {
        std::fprintf(stderr, "bench_vol_draw: no GLX context (run under xvfb-run)\n");
        return 1;
    }
    platform::LoadGLEntryPoints();
    AnimationContext::Get().Reset();

    const auto path = vxbench::WriteBlobDf3(vxbench::BlobVolume(kSize), kSize, "vol-draw");
    PreviewProperty_cls settings(nullptr, nullptr);
    settings.use3DTexture = 1;
    settings.textureType.value = 0;
    PreviewVolumeDrawer_cls drawer;
    SetVolumeDrawer(&drawer);
    SetSlotFilterListFactory([](DF3Seq_cls&) { return std::make_unique<vxbench::VolumeShownList>(); });
    int status = 0;
    {
        SceneTime_cls time;
        DF3SeqCtrl_cls ctrl(nullptr, nullptr, &time);
        FrameTextureGL_cls backend(&ctrl);
        SetFrameTextureBackend(&backend);
        DF3Seq_cls& slot = ctrl.GetSlot(0);
        if (!slot.AddFileSequence(wxString::FromUTF8(path.string()), false, true)) return 1;
        slot.AssignFrames();
        slot.PrepareFrame(0, true, true);
        DF3Frame_cls& frame = slot.GetFrame(0);
        if (!frame.GenTexturesStep(true, false) || !frame.UploadTexturesStep(true) || frame.texture3D == 0) {
            std::fprintf(stderr, "bench_vol_draw: no 3D texture\n");
            return 1;
        }
        std::filesystem::remove(path);

        const View view;
        const VolumeDrawArgs viewArgs = view.Args();
        const GLuint texture = frame.texture3D;
        const GLint filter = static_cast<GLint>(settings.GetTexFilter());
        const double baseAlpha = ctrl.GetBaseAlpha(time.GetTime(-1)) * slot.layerWeight;

        const auto ours = [&] {
            Clear();
            view.Apply();
            ctrl.BeginVolumeDraw();
            for (int axis = 0; axis < 3; ++axis) {
                VolumeDrawArgs args = viewArgs;
                args.axis = axis;
                ctrl.DrawVolumes(args);
            }
            ctrl.EndVolumeDraw();
            glFinish();
        };
        // The reference's frame: the same clearing, view and volume-draw state as ours.
        const auto framed = [&](const std::function<void()>& layers) {
            Clear();
            view.Apply();
            drawer.BeginVolumeDraw();
            layers();
            drawer.EndVolumeDraw();
            glFinish();
        };
        // The state bracket of one axis draw with 3D textures.
        const auto axisBracket = [](const std::function<void()>& layers) {
            glPushAttrib(GL_ALL_ATTRIB_BITS);
            glMatrixMode(GL_MODELVIEW);
            glPushMatrix();
            glEnable(GL_TEXTURE_3D);
            layers();
            glDisable(GL_TEXTURE_3D);
            glPopMatrix();
            glPopAttrib();
        };
        const auto report = [&](const std::string& caseName, const std::function<void()>& ref, size_t layers,
                                vxbench::Facts facts) {
            ours();
            const std::vector<unsigned char> ourPixels = ReadPixels();
            ref();
            const bool samePixels = ourPixels == ReadPixels();
            size_t lit = 0;
            for (size_t i = 0; i < ourPixels.size(); i += 4)
                lit += ourPixels[i] + ourPixels[i + 1] + ourPixels[i + 2] > 0;
            const auto [oursSeconds, refSeconds] = vxbench::PairedMedianSeconds(kRuns, ours, ref);
            facts.insert(facts.begin(), {{"layers", std::to_string(layers)},
                                         {"window", std::to_string(kWindow)},
                                         {"same_pixels", samePixels ? "1" : "0"},
                                         {"lit_pixels", std::to_string(lit)}});
            vxbench::Report(caseName, oursSeconds, refSeconds, facts);
            if (!samePixels) status = 1;
        };

        // Camera-facing layers: the polygons of one draw, kept.
        settings.previewType3D.value = 1;
        settings.normalQuality.value = 4;
        ours();
        const std::vector<NormalLayerRenderer_cls::Polygon> polygons = drawer.GetNormalRenderer().GetLayers();
        // What rebuilding the layers alone costs per draw.
        const int layerCount = settings.GetNormalLayerCount();
        const double buildSeconds = vxbench::MedianSeconds(kRuns, [&] {
            drawer.GetNormalRenderer().BuildLayers(viewArgs.viewDirection, viewArgs.viewUp, viewArgs.viewSide,
                                                   layerCount, viewArgs.clipMin, viewArgs.clipMax);
        });
        const float normalAlpha = static_cast<float>(baseAlpha * 1.7 / settings.GetNormalLayerCount());
        report("vol_draw_normal_256",
               [&] {
                   framed([&] {
                       axisBracket([&] {
                           for (const auto& polygon : polygons) {
                               BindLayerTexture(texture, filter);
                               BeginMainPass(normalAlpha);
                               glBegin(GL_TRIANGLE_FAN);
                               for (const auto& p : polygon) {
                                   glTexCoord3d(p[0] + 0.5, p[1] + 0.5, p[2] + 0.5);
                                   glVertex3f(p[0], p[1], p[2]);
                               }
                               glEnd();
                           }
                       });
                   });
               },
               polygons.size(), {{"build_s", std::to_string(buildSeconds)}});

        // Lattice layers: every quad of the three axes, kept.
        settings.previewType3D.value = 0;
        const std::vector<std::vector<LatticeQuad>> quads = LatticeQuads(view, baseAlpha);
        size_t quadCount = 0;
        for (const auto& axis : quads) quadCount += axis.size();
        report("vol_draw_lattice_256",
               [&] {
                   framed([&] {
                       for (const auto& axis : quads) {
                           if (axis.empty()) continue;
                           axisBracket([&] {
                               BindLayerTexture(texture, filter);
                               glTranslated(-0.5, -0.5, -0.5);
                               for (const LatticeQuad& quad : axis) {
                                   glBindTexture(GL_TEXTURE_3D, texture);
                                   glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                                   glColor4f(1.0f, 1.0f, 1.0f, quad.alpha);
                                   if (const auto equation = platform::GLEntries().glBlendEquationEXT)
                                       equation(GL_FUNC_ADD);
                                   glBegin(GL_QUADS);
                                   for (const auto& c : quad.corners) {
                                       glTexCoord3d(c[0], c[1], c[2]);
                                       glVertex3d(c[0], c[1], c[2]);
                                   }
                                   glEnd();
                               }
                           });
                       }
                   });
               },
               quadCount, {});
        SetFrameTextureBackend(nullptr);
    }
    SetSlotFilterListFactory({});
    SetVolumeDrawer(nullptr);
    return status;
}
