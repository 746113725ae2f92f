// The render pass of view 0 in the real main window: an 800 x 600 view shows
// the 256^3 blob volume (8 bits) with the default preview settings, which
// draw it as camera-facing 3D-texture layers ("Normal to Camera").
//
// Ours: each frame turns the view a small step about the box, so the render
// state changes and the full path runs (box tree, grid, box, volume, corner
// axes, pixel-buffer capture, status texts, swap); glFinish ends the frame.
// view_render_256_fbo does the same with "UseFBO=" on (the frame is drawn into
// a half-float target and composed). view_reuse_256 paints unchanged frames,
// which are drawn again from the pixel buffer.
//
// Reference, the limit of the approach: the same 3D texture, blend function,
// matrices and camera-facing polygons (taken from one of our frames) drawn
// back to front by a plain loop after a clear, then the swap and glFinish; no
// grid, box, text or capture. Both run alternately; medians of 50 frames.
// Goals: ratio <= 1.3, <= 1.6 with the target, <= 0.1 for reused frames.
//
// The off-screen path draws into a square target of the view's "FBOSize="
// edge (1024 by default), which has more pixels than the 800 x 600 window, so
// view_render_256_fbo_same_target also compares it with the plain loop drawn
// into a half-float target of that edge and laid into the window as one
// textured quad: the limit of the off-screen approach itself.
//
// Run under xvfb-run with a screen larger than the main window, e.g.
// -s "-screen 0 2400x1800x24".
#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/filedlg.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/utils.h>

#include "BenchReport.h"
#include "app/FrameMain.h"
#include "app/Main.h"
#include "core/CommandIds.h"
#include "core/DF3Seq.h"
#include "core/DF3SeqCtrl.h"
#include "core/SlotServices.h"
#include "core/UserPresenter.h"
#include "core/WxUserPresenter.h"
#include "platform/GLEntryPoints.h"
#include "render/NormalLayerRenderer.h"
#include "render/PreviewProperty.h"
#include "render/PreviewVolumeDrawer.h"
#include "support/BlobVolume.h"
#include "view/MainGLCanvas.h"
#include "view/RenderTarget.h"
#include "widgets/FileDialogEX.h"
#include "widgets/WidgetCommon.h"

namespace {

constexpr int kSize = 256;
constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kRuns = 50;
// Degrees the view turns per frame.
constexpr double kOrbitStep = 0.5;

class BenchApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

// No modal boxes in a timed run: messages go to stderr and questions are
// answered no; posted work runs as the program runs it.
class QuietPresenter : public UserPresenter {
public:
    int ShowMessage(wxWindow*, const wxString& caption, const wxString& text, long) override
    {
        std::fprintf(stderr, "bench_view_render: %s: %s\n", caption.utf8_str().data(), text.utf8_str().data());
        return wxID_NO;
    }
    void PostCommand(int commandId) override { GetWxUserPresenter().PostCommand(commandId); }
    void CallAfter(std::function<void()> work) override { GetWxUserPresenter().CallAfter(std::move(work)); }
};

// Passes every call to the program's drawer and keeps what the reference
// needs of the last camera-facing draw: the matrices, the texture and the
// alpha of the layers.
class CapturingDrawer : public VolumeDrawer_cls {
public:
    explicit CapturingDrawer(VolumeDrawer_cls& inner) : inner(inner) {}
    int32_t GetTextureType() override { return inner.GetTextureType(); }
    bool CompressesTextures() override { return inner.CompressesTextures(); }
    int32_t GetHidingMode() override { return inner.GetHidingMode(); }
    void BeginVolumeDraw() override { inner.BeginVolumeDraw(); }
    void EndVolumeDraw() override { inner.EndVolumeDraw(); }
    bool UsesFilteredData(int32_t slotIndex) override { return inner.UsesFilteredData(slotIndex); }
    void SetVolumeDrawExtent(const float extent[3]) override { inner.SetVolumeDrawExtent(extent); }
    void DrawVolumeAxis(DF3Frame_cls& frame, const VolumeDrawArgs& args, const std::vector<double>& alphas) override
    {
        if (capture && args.axis == 0) {
            glGetDoublev(GL_MODELVIEW_MATRIX, modelView);
            glGetDoublev(GL_PROJECTION_MATRIX, projection);
            texture = frame.texture3D;
            alpha = alphas.empty() ? 0.0 : alphas.front();
            captured = true;
        }
        inner.DrawVolumeAxis(frame, args, alphas);
    }
    int32_t GetLayerCount(int32_t map) override { return inner.GetLayerCount(map); }
    void GetLayerColor(float colour[3], int32_t layer, int32_t map) override
    {
        inner.GetLayerColor(colour, layer, map);
    }
    float GetLayerAlpha(int32_t layer, int32_t map) override { return inner.GetLayerAlpha(layer, map); }

    VolumeDrawer_cls& inner;
    bool capture = false;
    bool captured = false;
    double modelView[16] = {};
    double projection[16] = {};
    GLuint texture = 0;
    double alpha = 0.0;
};

// The texture of a 256^3 frame is made in the main loop's steps; on a loaded
// machine that takes far longer than on a quiet one. The wait drives the
// loop (posted events, GTK's events) for as long as it takes up
// to the cap, so the cases report whenever the machine gets there at all.
constexpr std::chrono::seconds kLoadCap{900};

template <typename Condition>
bool WaitUntil(Condition condition, std::chrono::seconds cap)
{
    const auto end = std::chrono::steady_clock::now() + cap;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        wxTheApp->ProcessPendingEvents();
        wxYield();
        wxMilliSleep(10);
    }
    return true;
}

template <typename Condition>
bool WaitFor(Condition condition, int rounds)
{
    for (int i = 0; i < rounds; ++i) {
        if (condition()) return true;
        wxTheApp->ProcessPendingEvents();
        wxYield();
        wxMilliSleep(10);
    }
    return condition();
}

int Run()
{
    const std::filesystem::path path =
        vxbench::WriteBlobDf3(vxbench::BlobVolume(kSize), kSize, "view-render");
    const wxString name = wxString::FromUTF8(path.string());
    FileDialogEX::SetShowFunction([name](wxFileDialog&) { return FileDialogAnswer{wxID_OK, name}; });

    auto core = std::make_unique<Main_cls>();
    FrameMain_cls* frame = core->GetFrame();
    frame->SetSize(kWidth * 2 + 400, kHeight * 2 + 400);
    frame->Show();
    MainGLCanvas_cls* view = frame->GetCanvas(0);
    int status = 0;
    if (!WaitFor([view] { return view->IsShownOnScreen(); }, 500)) {
        std::fprintf(stderr, "bench_view_render: view 0 never came on screen\n");
        status = 1;
    }
    // The window around the views has its own layout: grow it until view 0
    // has the asked size.
    for (int i = 0; i < 8 && status == 0; ++i) {
        const wxSize client = view->GetClientSize();
        if (client == wxSize(kWidth, kHeight)) break;
        frame->SetSize(frame->GetSize() + wxSize(kWidth, kHeight) - client);
        WaitFor([&] { return view->GetClientSize() != client; }, 50);
    }
    if (status == 0 && view->GetClientSize() != wxSize(kWidth, kHeight)) {
        std::fprintf(stderr, "bench_view_render: view 0 is %d x %d (screen too small?)\n", view->GetClientSize().x,
                     view->GetClientSize().y);
        status = 1;
    }

    DF3SeqCtrl_cls* data = frame->GetDataController();
    if (status == 0) {
        WidgetCommon_cls::PostCommandEvent(frame, cmd::OpenDataFile);
        const auto start = std::chrono::steady_clock::now();
        const bool loaded = WaitUntil(
            [&] {
                const bool painted = view->PaintView();
                const bool opened = !data->GetSlot(0).GetSequences().empty();
                const bool ready = opened && data->GetSlot(0).GetCurrentFrame().texture3D != 0;
                // A long wait says what it waits for.
                static auto lastNote = std::chrono::steady_clock::now();
                if (std::chrono::steady_clock::now() - lastNote > std::chrono::seconds(30)) {
                    lastNote = std::chrono::steady_clock::now();
                    const PreviewProperty_cls* settings = frame->GetPreviewSettings();
                    std::fprintf(stderr,
                                 "bench_view_render: waiting (drawn %d, opened %d, OpenGL %d, first idle pending %d, "
                                 "3D textures %d, texture type %u, textures made %d)\n",
                                 painted, opened, frame->GetGLVersion().major, frame->IsFirstIdlePending(),
                                 settings ? settings->use3DTexture : -1, settings ? settings->textureType.value : 99u,
                                 opened && data->GetSlot(0).GetCurrentFrame().HasTextures());
                }
                return ready;
            },
            kLoadCap);
        const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!loaded) {
            std::fprintf(stderr, "bench_view_render: the volume did not become a 3D texture in %.0f s\n", waited);
            status = 1;
        } else {
            std::fprintf(stderr, "bench_view_render: the volume became a 3D texture after %.1f s\n", waited);
        }
    }
    std::filesystem::remove(path);

    auto* preview = dynamic_cast<PreviewVolumeDrawer_cls*>(&GetVolumeDrawer());
    if (status == 0 && !preview) {
        std::fprintf(stderr, "bench_view_render: no preview drawer\n");
        status = 1;
    }
    if (status == 0) {
        CapturingDrawer drawer(*preview);
        SetVolumeDrawer(&drawer);
        const auto full = [&] {
            view->viewRecord.RotateAboutZ(kOrbitStep);
            view->PaintView();
            glFinish();
        };
        const auto reused = [&] {
            view->PaintView();
            glFinish();
        };
        std::vector<NormalLayerRenderer_cls::Polygon> polygons;
        const auto capture = [&] {
            drawer.capture = true;
            drawer.captured = false;
            full();
            drawer.capture = false;
            polygons = preview->GetNormalRenderer().GetLayers();
        };
        const auto drawLayers = [&] {
            glMatrixMode(GL_PROJECTION);
            glLoadMatrixd(drawer.projection);
            glMatrixMode(GL_MODELVIEW);
            glLoadMatrixd(drawer.modelView);
            glDisable(GL_DEPTH_TEST);
            glDisable(GL_LIGHTING);
            glDisable(GL_CULL_FACE);
            glEnable(GL_BLEND);
            if (const auto equation = platform::GLEntries().glBlendEquationEXT) equation(GL_FUNC_ADD);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glEnable(GL_TEXTURE_3D);
            glBindTexture(GL_TEXTURE_3D, drawer.texture);
            glColor4f(1.0f, 1.0f, 1.0f, static_cast<float>(drawer.alpha));
            // The renderer keeps its polygons back to front.
            for (const auto& polygon : polygons) {
                glBegin(GL_TRIANGLE_FAN);
                for (const auto& p : polygon) {
                    glTexCoord3d(p[0] + 0.5, p[1] + 0.5, p[2] + 0.5);
                    glVertex3f(p[0], p[1], p[2]);
                }
                glEnd();
            }
            glDisable(GL_TEXTURE_3D);
            glDisable(GL_BLEND);
        };
        const auto ref = [&] {
            view->MakeCurrent();
            glViewport(0, 0, kWidth, kHeight);
            glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            drawLayers();
            view->SwapBuffers();
            glFinish();
        };
        constexpr int kTargetEdges[] = {256, 512, 1024, 2048, 4096};
        const int targetEdge = kTargetEdges[std::min<uint32_t>(view->fboSize.value, 4)];
        std::unique_ptr<RenderTarget_cls> target;
        const auto refTarget = [&] {
            view->MakeCurrent();
            if (!target) {
                target = std::make_unique<RenderTarget_cls>(targetEdge, targetEdge);
                target->Create(false);
            }
            target->Begin(1);
            drawLayers();
            EndRenderTarget(target.get());
            glViewport(0, 0, kWidth, kHeight);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            glMatrixMode(GL_PROJECTION);
            glLoadIdentity();
            glMatrixMode(GL_MODELVIEW);
            glLoadIdentity();
            glEnable(GL_TEXTURE_2D);
            glBindTexture(GL_TEXTURE_2D, target->name);
            glBegin(GL_QUADS);
            glTexCoord2f(0, 0);
            glVertex2f(-1, -1);
            glTexCoord2f(1, 0);
            glVertex2f(1, -1);
            glTexCoord2f(1, 1);
            glVertex2f(1, 1);
            glTexCoord2f(0, 1);
            glVertex2f(-1, 1);
            glEnd();
            glDisable(GL_TEXTURE_2D);
            view->SwapBuffers();
            glFinish();
        };
        const std::string size = std::to_string(kWidth) + "x" + std::to_string(kHeight);
        const auto report = [&](const std::string& caseName, const std::function<void()>& ours,
                                const std::function<void()>& reference = {}) {
            const auto [oursSeconds, refSeconds] =
                vxbench::PairedMedianSeconds(kRuns, ours, reference ? reference : ref);
            vxbench::Report(caseName, oursSeconds, refSeconds,
                            {{"fps", std::to_string(oursSeconds > 0 ? 1.0 / oursSeconds : 0.0)},
                             {"size", size},
                             {"layers", std::to_string(polygons.size())},
                             {"target", reference ? std::to_string(targetEdge) + "x" + std::to_string(targetEdge)
                                                  : std::string("window")}});
        };

        capture();
        if (!drawer.captured || polygons.empty()) {
            std::fprintf(stderr, "bench_view_render: the view drew no camera-facing layers\n");
            status = 1;
        } else {
            report("view_render_256", full);
            view->useFBO.flag = true;
            capture();
            report("view_render_256_fbo", full);
            if (RenderTargetsAvailable()) report("view_render_256_fbo_same_target", full, refTarget);
            view->useFBO.flag = false;
            full();
            report("view_reuse_256", reused);
        }
        if (target) {
            view->MakeCurrent();
            target.reset();
        }
        SetVolumeDrawer(preview);
    }
    FileDialogEX::SetShowFunction({});
    delete frame;
    core.reset();
    wxTheApp->ProcessPendingEvents();
    return status;
}

} // namespace

int main(int argc, char** argv)
{
    wxApp::SetInstance(new BenchApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) {
        std::fprintf(stderr, "bench_view_render: no display (run under xvfb-run)\n");
        return 1;
    }
    delete wxLog::SetActiveTarget(new wxLogStderr);
    wxInitAllImageHandlers();
    std::setlocale(LC_ALL, "");
    std::setlocale(LC_NUMERIC, "C");
    QuietPresenter presenter;
    SetUserPresenter(&presenter);
    const int status = Run();
    SetUserPresenter(nullptr);
    wxTheApp->OnExit();
    wxEntryCleanup();
    return status;
}
