// The render pass of a view: the skip rules, one frame with its eyes, faces
// and sub-passes, the off-screen targets and their composition, the stereo
// combination of the eyes, and the reuse of the last frame.
#include <algorithm>
#include <chrono>
#include <cmath>

#include <GL/gl.h>
#include <GL/glu.h>
#include <wx/dcclient.h>
#include <wx/toplevel.h>

#include "core/CommandIds.h"
#include "core/DF3SeqCtrl.h"
#include "core/MessageBox.h"
#include "core/PaintGuard.h"
#include "core/SceneTime.h"
#include "filters/FilterGlobals.h"
#include "platform/GLEntryPoints.h"
#include "render/PreviewProperty.h"
#include "view/DrawingBoxNode.h"
#include "view/DrawingBoxTreeCache.h"
#include "view/GLText.h"
#include "view/GLTexture.h"
#include "view/MainGLCanvas.h"
#include "view/OverlayIcon.h"
#include "view/QuadMesh.h"
#include "view/RenderTarget.h"
#include "view/ShaderManager.h"
#include "view/StereoGram.h"
#include "view/TargetComposition.h"
#include "view/TreeBoxRule.h"
#include "view/ViewShared.h"

namespace {

constexpr int kTargetSizes[MainGLCanvas_cls::kTargetSizeCount] = {256, 512, 1024, 2048, 4096};
// Fish-eye and panoramic faces are drawn square with a right angle.
constexpr int kFaceSize = 256;
constexpr double kFaceAngle = 90.0;

bool renderingFlag = false;
float lineScaleNow = 1.0f;

// The projection of the default POV-Ray camera: 45 degrees at 4:3.
double DefaultPovCameraAngle()
{
    const double half = std::tan(45.0 * 3.14159 / 180.0 / 2.0);
    return std::atan(std::sqrt(half * (4.0 / 3.0) * half * (4.0 / 3.0) + half * half));
}

} // namespace

// The filters see the camera of the view that renders (and the exported one).
void FillFilterCamera(const CameraRecord_cls& record)
{
    FilterCameraRecord& camera = GetFilterGlobals().camera;
    for (int i = 0; i < 3; ++i) {
        camera.position[i] = record.position[i];
        camera.anchor[i] = record.anchor[i];
        camera.direction[i] = record.frame.direction[i];
        camera.up[i] = record.frame.up[i];
        camera.side[i] = record.frame.side[i];
    }
}

void DrawTexturedRect(double x0, double y0, double x1, double y1)
{
    glBegin(GL_QUADS);
    glTexCoord2d(0, 0);
    glVertex2d(x0, y0);
    glTexCoord2d(1, 0);
    glVertex2d(x1, y0);
    glTexCoord2d(1, 1);
    glVertex2d(x1, y1);
    glTexCoord2d(0, 1);
    glVertex2d(x0, y1);
    glEnd();
}

namespace {

// The fish-eye grid laid over a composed image, in the current geometry.
template <typename DrawShape>
void DrawFishEyeGridOver(DrawShape drawShape)
{
    GLTexture_cls* grid = GetViewState().gl.fishEyeGridTexture.get();
    if (!grid) return;
    // The grid picture is white throughout with its lines in the alpha, so
    // the lines are laid over the image by their alpha, tinted pink at half
    // strength; blending by colour alone would wash the whole image pink.
    glEnable(GL_BLEND);
    glDisable(GL_LIGHTING);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glColor4f(1.0f, 0.5f, 0.5f, 0.5f);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    grid->Bind();
    glDisable(GL_DEPTH_TEST);
    drawShape();
}

} // namespace

bool IsViewRendering() { return renderingFlag; }

float GetViewLineScale() { return lineScaleNow; }

void SetViewRenderingFlag(bool on) { renderingFlag = on; }

double ViewHost_cls::GetPovCameraAngle() { return DefaultPovCameraAngle(); }

DrawingBoxTree_cls& ViewHost_cls::GetDrawingBoxTree()
{
    static DrawingBoxTree_cls none;
    DrawingBoxSettings_cls* settings = GetDrawingBoxTreeState().settingsNode;
    if (!settings) {
        none.Clear();
        return none;
    }
    return GetDrawingBoxTreeCache().Get(*settings, {}, nullptr, false);
}

// ---- paint

bool MainGLCanvas_cls::PaintView()
{
    if (!IsShownOnScreen()) return false;
    if (host->IsExportRunning() || ProjectLoadPending || renderingFlag || GetFilterGlobals().loadCounter != 0 ||
        FilterBusyFlag.load() != 0)
        return false;
    // A failure met while the frame is made (a member that cannot be read, a
    // texture OpenGL refuses) is told after the paint, not in a box whose own
    // loop would paint again.
    const DeferredMessageBoxes afterPaint;
    // The render pass only draws, also when a mouse handler runs it: what it
    // finds a control should show follows after it.
    const PaintScope painting;
    renderingFlag = true;
    host->MarkFrameStart();
    RefilterCurrentFrames();
    bool drawn = false;
    DF3SeqCtrl_cls* data = GetViewState().dataController;
    // What a layer and a sample cost is measured where the scene is drawn:
    // a paint that shows the kept picture again (an expose, a frame not read
    // yet) leaves the figures as they are.
    paintSamples = 0;
    auto start = std::chrono::steady_clock::now();
    if (showData.flag && data && !data->PrepareCurrentFrames()) {
        // The frame is not there yet: every view tries again later.
        if (wxWindow* top = wxGetTopLevelParent(this)) PostCommandEvent(top, cmd::RedrawViews);
    } else {
        // Preparing a frame (reading, filtering) is no part of what a layer costs.
        start = std::chrono::steady_clock::now();
        drawn = Render();
    }
    if (paintSamples > 0) {
        const PreviewProperty_cls* preview = GetPreviewProperty();
        const int layers = preview ? preview->GetNormalLayerCount() : 0;
        lastPaintLayerCap = preview ? preview->GetMotionLayerCap() : 0;
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (layers > 0) secondsPerLayer = seconds / (static_cast<double>(layers) * paintSamples);
        // A paint of fewer layers (for the mouse) says little of a whole sample.
        if (lastPaintLayerCap == 0) secondsPerSample = seconds / paintSamples;
    }
    renderingFlag = false;
    return drawn;
}

namespace {

// What a paint for the mouse may take: the hand that turns a wheel or drags
// waits no longer between two pictures. The fewest layers it draws are the
// fewest the preview offers.
constexpr double kMotionPaintSeconds = 0.2;
constexpr int kFewestMotionLayers = PreviewProperty_cls::kNormalLayerCounts[0];
// The mouse counts as resting once it has moved nothing for this long.
constexpr int kRestMs = 300;

} // namespace

void MainGLCanvas_cls::RequestMotionPaint()
{
    restTimer.Stop();
    if (motionPaintScheduled) return;
    motionPaintScheduled = true;
    // After every event that waits now: the toolkit hands over the input
    // it holds before the calls queued here.
    CallAfter(&MainGLCanvas_cls::PaintMotion);
}

void MainGLCanvas_cls::PaintMotion()
{
    motionPaintScheduled = false;
    PreviewProperty_cls* preview = GetPreviewProperty();
    int cap = 0;
    if (preview && secondsPerLayer > 0.0) {
        const int chosen = preview->GetChosenLayerCount();
        const int affordable = static_cast<int>(kMotionPaintSeconds / secondsPerLayer);
        if (affordable < chosen) cap = std::max(affordable, kFewestMotionLayers);
        if (cap >= chosen) cap = 0;
    }
    if (preview) preview->SetMotionLayerCap(cap);
    paintingMotion = true;
    PaintNow();
    paintingMotion = false;
    if (preview) preview->SetMotionLayerCap(0);
    restTimer.StartOnce(kRestMs);
}

void MainGLCanvas_cls::OnRestTimer(wxTimerEvent&)
{
    if (motionPaintScheduled) return;
    // The picture of fewer layers or samples is never kept as the view's last
    // frame; a snapshot asked meanwhile is taken of the picture at rest.
    if (lastPaintLayerCap != 0 || ensembleTotal < lastWantedSamples || snapshotRequest) {
        wanted.ForceRedraw();
        PaintNow();
    }
}

void MainGLCanvas_cls::OnPaint(wxPaintEvent& event)
{
    wxPaintDC dc(this);
    // Every paint draws the view as it stands: a view that showed its last
    // picture while others drew was out of date until the loop went idle,
    // which a busy loop may not be for a long time.
    WatchIdleTime();
    PaintView();
}

void MainGLCanvas_cls::OnSize(wxSizeEvent& event)
{
    const DeferredMessageBoxes afterSize;
    SetProjectionSizeFromClient();
    host->OnViewResized(*this);
    event.Skip();
}

void MainGLCanvas_cls::RefilterCurrentFrames()
{
    DF3SeqCtrl_cls* data = GetViewState().dataController;
    if (!data) return;
    for (int32_t slot = 0; slot < DF3SeqCtrl_cls::kSlotCount; ++slot) {
        if (!data->IsFilterChanged(slot, false)) continue;
        // Textures, copies and voxels: the frame is read and filtered anew.
        data->FreeFrame(slot, data->GetFrameIndex(slot, -1), 3, false);
        data->ForgetFileCheck(-1);
    }
    if (data->ApplyFiltersToCurrentFrames()) wanted.ForceRedraw();
}

// ---- one frame

bool MainGLCanvas_cls::DrawsOffscreen() { return UsesOffscreen() && RenderTargetsAvailable(); }

int MainGLCanvas_cls::ChosenOffscreenSize() const
{
    return kTargetSizes[std::min<uint32_t>(fboSize.value, kTargetSizeCount - 1)];
}

int MainGLCanvas_cls::EnsembleSamplesAtRest()
{
    return DrawsOffscreen() ? std::clamp(host->GetEnsembleSampleCount(), 1, 64) : 1;
}

bool MainGLCanvas_cls::Render()
{
    if (!MakeCurrent()) return false;
    InitGL();
    ViewProcessState& shared = GetViewState();
    if (shared.gl.shaderManager) shared.gl.shaderManager->ResetFogCache();
    const wxSize client = GetClientSize();
    const int width = std::max(client.x, 1);
    const int height = std::max(client.y, 1);
    // The toolkit gives a view its new client size at once but resizes its
    // window on its next frame: drawn before that, the picture lands in a
    // surface of the old size (nothing at all for a view just shown) and was
    // kept for reuse, so the view showed it until something else changed.
    int surfaceWidth = width, surfaceHeight = height;
    const bool surfaceSettled = !platform::CurrentDrawableSize(surfaceWidth, surfaceHeight) ||
                                (surfaceWidth == width && surfaceHeight == height);
    if (GetViewMode() == kModeCopyOfView0)
        for (MainGLCanvas_cls* other : linkedViews)
            if (other->GetPanelIndex() == 0) viewRecord = other->viewRecord;

    // The time step first: the tree's focus, depth limits and detail factor,
    // and the camera it culls with, are those of this paint, so an edit shows
    // in the picture and the "Box=" count of the same paint.
    host->ApplySettings();
    CameraRecord_cls cullRecord;
    if (ViewCamera_cls* active = host->GetActiveCamera()) cullRecord = active->GetCameraRecord();
    if (IsFishEye()) ApplyStereoPitch(&cullRecord);
    BoxRootList nodes;
    PrepareBoxTree(nodes, cullRecord);

    const double distance = GetAnchorDistance();
    double sceneScale = 0.0001;
    while (sceneScale * 10.0 < distance) sceneScale *= 10.0;

    SetTextWindowSize(width, height);
    projection.perspective = !IsOrtho();
    LimitViewAngle();

    DF3SeqCtrl_cls* data = shared.dataController;
    const int sceneFrame = data ? data->GetSceneTime().GetCurrentFrame() : 0;
    if (sceneFrame != drawnSceneFrame) SyncViewFromCamera();
    if (linkedCamera && GetViewMode() == kModeFree) viewRecord.LookAt(shared.anchor.position);

    const CameraRecord_cls saved = viewRecord;
    // Fills the light arrays as well.
    CaptureRenderState(width, height);
    drawnSceneFrame = sceneFrame;
    const bool stereo = IsStereo();
    const int eyes = stereo ? 2 : 1;
    const bool same = wanted.IsSame(drawn) && surfaceSettled;
    // Without pixel buffers there is nothing to reuse.
    bool reusable = same && BufferObjectsAvailable();
    for (int eye = 0; eye < eyes; ++eye) reusable = reusable && eyeBuffers[eye].IsCaptured();
    // The rest of an ensemble under way, while nothing it shows changed: its
    // next samples over the picture so far (also for an expose the kept
    // picture cannot serve).
    const bool stepping = same && IsEnsembleDue() && (ensembleStepping || !reusable);
    const bool reuse = reusable && !stepping;
    // Shown, but not kept: the next paint draws again.
    if (!surfaceSettled) wanted.ForceRedraw();

    if (!reuse) {
        const bool offscreen = DrawsOffscreen();
        const int size = offscreen ? GetOffscreenSize() : 0;
        bool remade = false;
        if (offscreen) {
            NoteLoweredSize(ChosenOffscreenSize(), size);
            remade = EnsureTargets(size);
        } else {
            ReleaseTargets();
        }
        // A target made anew holds none of the samples so far.
        if (!stepping || remade) {
            ++sceneDrawCount;
            StartEnsemble();
        }
        const int first = ensembleDone;
        const int batch = EnsembleBatch();
        const bool warped = offscreen && (IsFishEye() || IsPanoramic());
        for (int eye = 0; eye < eyes; ++eye) {
            viewRecord = saved;
            if (stereo) OffsetViewForEye(eye + 1);
            const int faces = warped ? 4 : 1;
            float lineScale = ViewLineWidth();
            if (offscreen) lineScale *= rowA[0]->GetLineScale(std::max(width, height));
            lineScaleNow = lineScale;
            const double angle = projection.angle;
            RenderEye(eye, faces, lineScale, distance, sceneScale, saved, nodes, first, batch);
            projection.angle = angle;
            projection.SetSize(width, height);
            // While an image sequence records, the warped picture fills the
            // region it saves, at the output size.
            const std::array<int, 4> region = RecordedRegion(width, height);
            const int regionWidth = region[2], regionHeight = region[3];
            if (warped && IsFishEye()) {
                if (!composeTarget) composeTarget = std::make_unique<RenderTarget_cls>(size, size);
                composeTarget->SetSize(size, size);
                composeTarget->Create(false);
                composeTarget->Begin(1);
                ComposeEyeTargets(eye, size, size);
                EndRenderTarget(composeTarget.get());
                glViewport(0, 0, width, height);
                SetClearColour(1);
                glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
                glViewport(region[0], region[1], regionWidth, regionHeight);
                glDisable(GL_TEXTURE_1D);
                glEnable(GL_TEXTURE_2D);
                glDisable(GL_LIGHTING);
                glDisable(GL_CULL_FACE);
                const QuadMesh_cls* mesh = shared.lensMesh.get();
                if (distortion.flag && mesh) {
                    const double aspect = static_cast<double>(regionWidth) / regionHeight;
                    composeTarget->Bind();
                    glColor4f(1, 1, 1, 1);
                    mesh->SetupCamera(regionWidth, regionHeight);
                    glViewport(region[0], region[1], regionWidth, regionHeight);
                    mesh->Draw(aspect, 1.0, 0);
                    glEnable(GL_BLEND);
                    if (fisheyeGrid.flag) DrawFishEyeGridOver([&] { mesh->Draw(aspect, 1.0, -1); });
                    glColor4f(1, 1, 1, 1);
                    glBlendFunc(GL_ZERO, GL_SRC_COLOR);
                    if (GLTexture_cls* mask = shared.gl.maskTexture.get()) {
                        mask->Bind();
                        mesh->Draw(aspect, 1.0, -1);
                    }
                } else {
                    Begin2DOverlay(regionWidth, regionHeight);
                    glViewport(region[0], region[1], regionWidth, regionHeight);
                    glDisable(GL_DEPTH_TEST);
                    composeTarget->Bind();
                    glColor4f(1, 1, 1, 1);
                    const double left = (regionWidth - regionHeight) / 2.0;
                    DrawTexturedRect(left, 0, left + regionHeight, regionHeight);
                    if (fisheyeGrid.flag)
                        DrawFishEyeGridOver([&] { DrawTexturedRect(left, 0, left + regionHeight, regionHeight); });
                    End2DOverlay();
                }
                glViewport(0, 0, width, height);
                glBindTexture(GL_TEXTURE_2D, 0);
                glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                glDisable(GL_BLEND);
                glDisable(GL_TEXTURE_2D);
                glEnable(GL_DEPTH_TEST);
            } else if (warped) {
                ComposeEyeTargets(eye, regionWidth, regionHeight, region[0], region[1]);
                glViewport(0, 0, width, height);
            } else {
                ComposeEyeTargets(eye, width, height);
            }
            eyeBuffers[eye].Capture(width, height);
        }
        ensembleDone = first + batch;
        viewRecord = saved;
        BeginProjection();
        LoadProjection();
        LoadViewMatrix();
        if (stereo) ComposeStereo(width, height, false);
    } else {
        viewRecord = saved;
        BeginProjection();
        LoadProjection();
        LoadViewMatrix();
        if (stereo)
            ComposeStereo(width, height, true);
        else
            eyeBuffers[0].Draw(width, height, 0, 0);
    }
    lineScaleNow = 1.0f;

    if (showItems.flag) DrawCornerAxes(saved);
    SaveFrameImages(width, height);

    viewRecord = saved;
    const double angle = projection.angle;
    if (IsFishEye() || IsPanoramic()) {
        const double whole = std::trunc(angle);
        projection.angle = whole - whole * whole / 360.0;
    }
    BeginProjection();
    LoadProjection();
    LoadViewMatrix();
    projection.angle = angle;

    glLineWidth(1);
    glClearDepth(1);
    // With the stencil, which nothing after this reads, the clear fills
    // whole depth-stencil words (PixelBuffer_cls::Draw says why).
    glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    DrawStatusText(width, height);

    if (shared.activeView == this) {
        ManipulatorIcons& icons = GetManipulatorIcons();
        const int mode = shared.gizmo.mode;
        Begin2DOverlay(width, height);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_LIGHTING);
        icons.scale.Draw(width, mode == ManipulatorIcons::kScaleMode);
        icons.rotation.Draw(width, mode == ManipulatorIcons::kRotationMode);
        icons.translation.Draw(width, mode == ManipulatorIcons::kTranslationMode);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_BLEND);
        glEnable(GL_DEPTH_TEST);
        End2DOverlay();
    }

    // A view left to idle time shows this picture at paint events meanwhile.
    if (!reuse && shownPicture.Capture(width, height)) {
        shownWidth = width;
        shownHeight = height;
    }
    SwapBuffers();
    drawnSceneFrame = sceneFrame;
    // Also after an expose that showed the picture so far: a step that found
    // the view hidden left the rest for when it is shown again.
    if (IsEnsembleDue()) QueueIdleTurn();
    return true;
}

// ---- one eye

void MainGLCanvas_cls::RenderEye(int eye, int faces, float lineScale, double distance, double sceneScale,
                                 const CameraRecord_cls& eyeRecord, BoxRootList& nodes, int first, int drawn)
{
    FillFilterCamera(eyeRecord);
    ViewProcessState& shared = GetViewState();
    const bool offscreen = DrawsOffscreen();
    const int count = ensembleTotal;
    auto& targets = count == 1 ? rowA : rowB;
    const bool warped = offscreen && (IsFishEye() || IsPanoramic());
    const bool stereo = IsStereo();
    StereoGram_cls* stereoSettings = GetStereo();
    const double eyeSeparation = stereoSettings ? stereoSettings->distanceOfEyes.GetValue()[0] : 0.0;
    const int size = offscreen ? GetOffscreenSize() : 0;
    const wxSize client = GetClientSize();
    paintSamples += drawn;

    for (int face = 0; face < faces; ++face) {
        CameraRecord_cls faceRecord = viewRecord;
        if (warped) {
            const CameraRecord_cls view = viewRecord;
            viewRecord = eyeRecord;
            if (stereo) OffsetViewForEye(eye + 1);
            ApplyStereoPitch(&viewRecord);
            faceRecord = viewRecord;
            viewRecord = view;
            if (IsPanoramic())
                TurnPanoramaFace(faceRecord, face);
            else
                TurnFishEyeFace(faceRecord, face);
        }
        for (int sample = first; sample < first + drawn; ++sample) {
            if (warped) {
                projection.angle = kFaceAngle;
                projection.SetSize(kFaceSize, kFaceSize);
            }
            if (shared.gl.shaderManager) shared.gl.shaderManager->SetEnsembleSample(sample);
            viewRecord = faceRecord;
            if (sample > 0) host->GetFocalSample(viewRecord, shared.anchor, sample, count, eyeSeparation);
            BeginProjection();
            LoadProjection();
            SetProjectionSizeFromClient();
            LoadViewMatrix();
            if (warped) projection.SetSize(client.x, client.y);
            RenderTarget_cls* target = offscreen ? targets[static_cast<std::size_t>(face)].get() : nullptr;
            if (target) {
                targetSize = size;
                target->SetSize(size, size);
                target->Begin(1);
            }
            glLineWidth(lineScale);
            glPointSize(lineScale);
            glColorMask(1, 1, 1, 1);
            ClearBackground();
            if (stereo && stereoSettings) stereoSettings->SetColorMask(eye);
            DrawSceneLayers(distance, sceneScale, nodes);
            glClearDepth(1);
            glClear(GL_DEPTH_BUFFER_BIT);
            glDepthFunc(GL_LEQUAL);
            DrawOverlayItems(distance);
            DrawAnchorPoint(distance);
            DrawActiveGizmo(distance);
            StereoGram_cls::ResetColorMask();
            if (target) {
                EndRenderTarget(target);
                if (count > 1) AccumulateSubPass(eye, face, sample);
            }
        }
    }
    if (shared.gl.shaderManager) shared.gl.shaderManager->SetEnsembleSample(0);
}

void MainGLCanvas_cls::ComposeEyeTargets(int eye, int width, int height, int x, int y)
{
    auto& row = MeanRow(eye);
    if (!DrawsOffscreen() || !row[0]) return;
    // The targets are laid in as they are: nothing the scene left switched on
    // may light, fog or blend them.
    glDisable(GL_LIGHTING);
    glDisable(GL_FOG);
    glDisable(GL_BLEND);
    glDisable(GL_STENCIL_TEST);
    SetClearColour(1);
    ViewProjection_cls copy = projection;
    copy.SetSize(width, height);
    const FaceTargets targets = {row[0].get(), row[1].get(), row[2].get(), row[3].get()};
    const bool warped = IsFishEye() || IsPanoramic();
    ComposeTargets(targets, warped ? 4 : 1, copy, IsPanoramic(), x, y);
}

void MainGLCanvas_cls::ComposeStereo(int width, int height, bool reuse)
{
    StereoGram_cls* stereo = GetStereo();
    if (!stereo) return;
    // The full path ends its eyes with the right eye's picture in the back
    // buffer, which its pixel buffer holds exactly; a reused frame puts it
    // back first, so both paths combine the eyes over the same picture.
    if (reuse) eyeBuffers[1].Draw(width, height, 0, 0);
    switch (stereo->GetEyeMode()) {
    case StereoGram_cls::kLeft:
        eyeBuffers[0].Draw(width, height, 0, 0);
        break;
    case StereoGram_cls::kLineByLine:
        eyeBuffers[0].Draw(width, height, 1, stereo->flip ? 1 : 0);
        break;
    case StereoGram_cls::kRedCyan:
    case StereoGram_cls::kYellowBlue:
        stereo->SetColorMask(1);
        eyeBuffers[1].Draw(width, height, 0, 0);
        stereo->SetColorMask(0);
        eyeBuffers[0].Draw(width, height, 2, 0);
        StereoGram_cls::ResetColorMask();
        break;
    default:
        break;
    }
}

// ---- matrix steps

void MainGLCanvas_cls::BeginProjection() { projection.BeginProjection(); }

void MainGLCanvas_cls::LoadProjection()
{
    // While an image sequence is recorded the saved region (the output's
    // height, centred) keeps the view angle: the whole view shows the
    // output's part of a taller picture.
    const int outputHeight = RecordedOutputHeight();
    if (outputHeight <= 0 || IsFishEye() || IsPanoramic()) {
        projection.ApplyProjection(viewRecord);
        return;
    }
    const double kept = projection.angle;
    const double halfAngle = kept * 3.14159 / 360.0;
    projection.angle = 2.0 * std::atan(std::tan(halfAngle) / outputHeight * projection.height) * 180.0 / 3.14159;
    projection.ApplyProjection(viewRecord);
    projection.angle = kept;
}

std::array<int, 4> MainGLCanvas_cls::RecordedRegion(int width, int height)
{
    const int outputHeight = RecordedOutputHeight();
    const int outputWidth = outputHeight > 0 ? host->GetSequenceOutputWidth(*this) : 0;
    if (outputHeight <= 0 || outputWidth <= 0) return {0, 0, width, height};
    // Where the sequence reads its pictures (ImgSequence_cls::CentreOutput).
    return {(width - outputWidth) / 2, (height - outputHeight) / 2, outputWidth, outputHeight};
}

int MainGLCanvas_cls::RecordedOutputHeight()
{
    if (!snapshotRequest || !recordingImages || !host->FeedsImageSequence(*this)) return 0;
    return host->GetSequenceOutputHeight(*this);
}

void MainGLCanvas_cls::SetProjectionSizeFromClient()
{
    const wxSize client = GetClientSize();
    projection.SetSize(std::max(client.x, 1), std::max(client.y, 1));
}

void MainGLCanvas_cls::LoadViewMatrix()
{
    viewRecord.LoadViewMatrix(GL_MODELVIEW);
    glGetDoublev(GL_MODELVIEW_MATRIX, modelMatrix);
    glGetDoublev(GL_PROJECTION_MATRIX, projectionMatrix);
    glGetIntegerv(GL_VIEWPORT, viewport);
}

void MainGLCanvas_cls::SetClearColour(int i)
{
    const float* rgb = i == 1 ? bgColor1.values : bgColor0.values;
    glClearColor(rgb[0], rgb[1], rgb[2], 1.0f);
}

double MainGLCanvas_cls::GetAnchorDistance() const
{
    const double* anchor = GetViewState().anchor.position;
    double sum = 0.0;
    for (int i = 0; i < 3; ++i) sum += (viewRecord.position[i] - anchor[i]) * (viewRecord.position[i] - anchor[i]);
    return std::sqrt(sum);
}

// ---- box tree

void MainGLCanvas_cls::PrepareBoxTree(BoxRootList& nodes, const CameraRecord_cls& camera)
{
    DrawingBoxTreeState& state = GetDrawingBoxTreeState();
    const uint8_t highlight = host->IsParameterSelected(wxT("[Box Size]")) ? 1 : 0;
    if (state.settingsNode) state.settingsNode->SetDisplayFlags(showWire.flag, showBox.flag, highlight);
    // The tree is shared: this view's flags (on the roots, which hold them
    // for their trees), distances and order are set on it anew before every
    // drawing. The culling is the camera's, the same for every view that
    // culls with it, so it is made once per camera step.
    DrawingBoxTree_cls& roots = host->GetDrawingBoxTree();
    nodes.assign(roots.begin(), roots.end());
    for (DrawingBoxNode_cls& node : nodes) {
        node.SetDisplayFlags(showWire.flag, showBox.flag, highlight);
        DrawingBoxNode_cls::MeasureFromFocus(node, viewRecord.position);
    }
    std::stable_sort(nodes.begin(), nodes.end(), [](const DrawingBoxNode_cls& a, const DrawingBoxNode_cls& b) {
        return DrawingBoxNode_cls::IsFartherThan(a, b);
    });
    roots.CullOnce(camera, host->GetPovCameraType(), host->GetPovCameraAngle());
    leafCount = CountLeaves(nodes, false);
    const TreeBoxRule_cls* rule = state.treeRule;
    flaggedLeafCount = rule && rule->scanFile.flag ? CountLeaves(nodes, true) : leafCount;
}

int32_t MainGLCanvas_cls::CountLeaves(BoxRootList& nodes, bool onlyWithFiles)
{
    GetDrawingBoxTreeState().countedLeafNames.clear();
    int32_t count = 0;
    for (DrawingBoxNode_cls& node : nodes) count += node.CountLeaves(onlyWithFiles);
    return count;
}
