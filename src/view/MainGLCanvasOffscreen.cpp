// The off-screen targets of a view, sized within the texture memory limit,
// and the camera ensemble drawn a batch of samples per turn of the event loop
// (MainGLCanvas.h, "Long pictures").
#include <algorithm>
#include <deque>

#include <GL/gl.h>
#include <GL/glu.h>
#include <wx/app.h>
#include <wx/intl.h>

#include "core/DF3SeqCtrl.h"
#include "platform/GLEntryPoints.h"
#include "view/MainGLCanvas.h"
#include "view/RenderTarget.h"
#include "view/ShaderManager.h"
#include "view/ViewShared.h"

namespace {

// The smallest "FBO Size": a view never draws off screen at less.
constexpr int kSmallestOffscreenSize = 256;
// A target's pixel: half-float colour as drivers keep it (four channels of
// two bytes, also for RGB) and a packed depth-and-stencil word.
constexpr uint64_t kTargetPixelBytes = 8 + 4;
// What one batch of ensemble samples may take before the loop turns again:
// well under what a hand waits for an answer, and long enough that the
// picture so far, laid into the window at every batch, costs little.
constexpr double kEnsembleStepSeconds = 0.25;
// A step that could not paint (another paint, a filter at work, an export)
// tries again after this long, instead of spinning through the loop.
constexpr int kIdleRetryMs = 100;

using TargetRow = std::array<std::unique_ptr<RenderTarget_cls>, 4>;

// The views with a batch due, in turn: one batch per pass of idle time,
// whichever view it is, so that several views drawing ensembles never hold
// the window for more than one batch between two turns of the loop.
std::deque<MainGLCanvas_cls*>& DueViews()
{
    static std::deque<MainGLCanvas_cls*> views;
    return views;
}

void StepNextDueView(wxIdleEvent& event)
{
    event.Skip();
    std::deque<MainGLCanvas_cls*>& due = DueViews();
    if (due.empty()) return;
    MainGLCanvas_cls* view = due.front();
    due.pop_front();
    view->TakeIdleTurn();
    if (!due.empty()) event.RequestMore();
}

bool FreeTarget(std::unique_ptr<RenderTarget_cls>& target)
{
    if (!target) return false;
    target->Destroy();
    target.reset();
    return true;
}

uint64_t HeldBytes(const std::unique_ptr<RenderTarget_cls>& target)
{
    if (!target || !target->IsCreated()) return 0;
    return static_cast<uint64_t>(target->GetAllocatedWidth()) * static_cast<uint64_t>(target->GetAllocatedHeight()) *
           kTargetPixelBytes;
}

} // namespace

// ---- targets

uint64_t MainGLCanvas_cls::TargetBytes(int size)
{
    const uint64_t side = static_cast<uint64_t>(std::max(size, 0));
    return side * side * kTargetPixelBytes;
}

int MainGLCanvas_cls::CountNeededTargets()
{
    const int faces = IsFishEye() || IsPanoramic() ? 4 : 1;
    // The rows a paint at rest draws: a paint for the mouse needs fewer, and
    // freeing the others for it would only make them again when it rests.
    const bool ensemble = EnsembleSamplesAtRest() > 1;
    const int rows = 1 + (ensemble ? 1 : 0) + (ensemble && IsStereo() ? 1 : 0);
    return faces * rows + (IsFishEye() ? 1 : 0);
}

int MainGLCanvas_cls::GetOffscreenSize()
{
    const int chosen = ChosenOffscreenSize();
    const DF3SeqCtrl_cls* data = GetViewState().dataController;
    if (!data) return chosen;
    uint64_t sharers = 1;
    for (MainGLCanvas_cls* other : linkedViews)
        if (other->IsShownOnScreen() && other->DrawsOffscreen()) ++sharers;
    const uint64_t share = static_cast<uint64_t>(data->textureLimit.value) * 1024u * 1024u / sharers;
    const uint64_t targets = static_cast<uint64_t>(CountNeededTargets());
    int size = chosen;
    while (size > kSmallestOffscreenSize && targets * TargetBytes(size) > share) size /= 2;
    return size;
}

uint64_t MainGLCanvas_cls::GetHeldTargetBytes() const
{
    uint64_t bytes = HeldBytes(composeTarget);
    for (const TargetRow* row : {&rowA, &rowB, &rowC})
        for (const auto& target : *row) bytes += HeldBytes(target);
    return bytes;
}

bool MainGLCanvas_cls::EnsureTargets(int size)
{
    const bool warped = IsFishEye() || IsPanoramic();
    const int faces = warped ? 4 : 1;
    const bool ensemble = EnsembleSamplesAtRest() > 1;
    const bool needed[3] = {true, ensemble, ensemble && IsStereo()};
    TargetRow* rows[3] = {&rowA, &rowB, &rowC};
    bool made = false;
    for (int r = 0; r < 3; ++r) {
        for (int face = 0; face < 4; ++face) {
            std::unique_ptr<RenderTarget_cls>& target = (*rows[r])[static_cast<std::size_t>(face)];
            if (!needed[r] || face >= faces) {
                FreeTarget(target);
                continue;
            }
            if (!target) target = std::make_unique<RenderTarget_cls>(size, size);
            made = made || !target->IsCreated() || target->GetAllocatedWidth() != size;
            target->SetSize(size, size);
            target->Create(false);
        }
    }
    if (!IsFishEye()) FreeTarget(composeTarget);
    // A hidden view keeps no targets: the memory is the shown views' to share.
    for (MainGLCanvas_cls* other : linkedViews)
        if (!other->IsShownOnScreen() && other->ReleaseTargets()) other->wanted.ForceRedraw();
    return made;
}

bool MainGLCanvas_cls::ReleaseTargets()
{
    bool released = FreeTarget(composeTarget);
    for (TargetRow* row : {&rowA, &rowB, &rowC})
        for (auto& target : *row) released = FreeTarget(target) || released;
    return released;
}

void MainGLCanvas_cls::NoteLoweredSize(int chosen, int size)
{
    // Named as View and Camera Configure names the view's page.
    const wxString view = panelIndex == kExtraViewIndex ? wxString(wxT("Extra")) : wxString::Format(wxT("View%d"), panelIndex);
    if (size >= chosen) {
        // The line that said it was lowered would stay, and be wrong.
        if (loweredFrom != 0)
            CallAfter([this, text = wxString::Format(_("%s draws off screen at the FBO Size %d x %d again."), view,
                                                      chosen, chosen)] { host->SetStatus(text, 0); });
        loweredFrom = loweredTo = 0;
        return;
    }
    if (loweredFrom == chosen && loweredTo == size) return;
    loweredFrom = chosen;
    loweredTo = size;
    const DF3SeqCtrl_cls* data = GetViewState().dataController;
    const unsigned limit = data ? static_cast<unsigned>(data->textureLimit.value) : 0u;
    const wxString text =
        wxString::Format(_("%s draws off screen at %d x %d, not the FBO Size %d x %d: the views' off-screen "
                           "pictures stay within the texture memory limit (Tex Crit, %u MB)."),
                         view, size, size, chosen, chosen, limit);
    // A paint only draws: the status bar is written after it.
    CallAfter([this, text] { host->SetStatus(text, 0); });
}

// ---- the ensemble, in steps

std::array<std::unique_ptr<RenderTarget_cls>, 4>& MainGLCanvas_cls::MeanRow(int eye)
{
    return eye == 1 && ensembleTotal > 1 && rowC[0] ? rowC : rowA;
}

void MainGLCanvas_cls::StartEnsemble()
{
    lastWantedSamples = EnsembleSamplesAtRest();
    // A paint for the mouse draws the plain sample alone; the ensemble comes
    // back at rest.
    ensembleTotal = paintingMotion ? 1 : lastWantedSamples;
    ensembleDone = 0;
}

int MainGLCanvas_cls::EnsembleBatch()
{
    const int left = std::max(ensembleTotal - ensembleDone, 1);
    if (secondsPerSample <= 0.0) return 1;
    const int eyes = IsStereo() ? 2 : 1;
    const int fit = static_cast<int>(kEnsembleStepSeconds / (secondsPerSample * eyes));
    return std::clamp(fit, 1, left);
}

void MainGLCanvas_cls::QueueIdleTurn()
{
    if (idleTurnQueued || idleRetryTimer.IsRunning() || !wxTheApp) return;
    idleTurnQueued = true;
    // At idle time: the toolkit hands over its input and its paints before
    // it goes idle, so the loop turns between two batches. (Calls queued
    // with CallAfter would not do: the queue is run until it is empty, and
    // each batch queues the next.)
    WatchIdleTime();
    DueViews().push_back(this);
    wxWakeUpIdle();
}

void WatchIdleTime()
{
    static bool bound = false;
    if (bound || !wxTheApp) return;
    wxTheApp->Bind(wxEVT_IDLE, &StepNextDueView);
    bound = true;
}

void MainGLCanvas_cls::LeaveIdleQueue()
{
    std::deque<MainGLCanvas_cls*>& due = DueViews();
    due.erase(std::remove(due.begin(), due.end(), this), due.end());
    idleTurnQueued = false;
}

void MainGLCanvas_cls::TakeIdleTurn()
{
    idleTurnQueued = false;
    // A hidden view goes on once it is shown again: its paint asks.
    if (!IsShownOnScreen()) {
        paintAtIdle = false;
        return;
    }
    if (!paintAtIdle && !IsEnsembleDue()) return;
    // A paint left here draws as the paint event would have (the rest of an
    // ensemble from where it stands, or a picture anew).
    ensembleStepping = !paintAtIdle;
    paintAtIdle = false;
    const bool painted = PaintView();
    ensembleStepping = false;
    if (painted || idleTurnQueued) return;
    // Skipped (another paint, a filter at work, an export, a frame being
    // read): once more a little later.
    if (!IsEnsembleDue()) paintAtIdle = true;
    idleRetryTimer.StartOnce(kIdleRetryMs);
}

void MainGLCanvas_cls::AccumulateSubPass(int eye, int face, int subPass)
{
    RenderTarget_cls* mean = MeanRow(eye)[static_cast<std::size_t>(face)].get();
    RenderTarget_cls* sample = rowB[static_cast<std::size_t>(face)].get();
    if (!mean || !sample) return;
    glDisable(GL_STENCIL_TEST);
    mean->Begin(subPass == 0 ? 1 : 0);
    // The mean of the k samples before this one becomes that of k + 1: the
    // new sample weighs 1 / (k + 1), the mean so far the rest. So the target
    // shows a whole picture after every batch, and after the last it holds
    // the mean of all samples.
    const platform::GLEntryTable& gl = platform::GLEntries();
    glEnable(GL_BLEND);
    if (gl.glBlendFuncSeparate)
        gl.glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ZERO);
    else
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glColor4f(1, 1, 1, 1.0f / static_cast<float>(subPass + 1));
    ShaderManager_cls* shaders = GetViewState().gl.shaderManager;
    if (shaders && shaders->IsAvailable()) shaders->BeginBaseColor();
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    gluOrtho2D(0, 1, 0, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    sample->Bind();
    DrawTexturedRect(0, 0, 1, 1);
    glBindTexture(GL_TEXTURE_2D, 0);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    if (shaders && shaders->IsAvailable()) shaders->UseFixedFunction();
    EndRenderTarget(mean);
}
