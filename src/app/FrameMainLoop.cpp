// The main window's idle handler (the program's main loop), its redraw
// requests, the scene evaluation and the refresh commands other parts post.
//
// GTK delivers idle events only after other events, or when the last idle
// handler asked for more. The handler asks for more exactly while there is
// work it does itself step by step: playback, an inertial orbit that still
// turns, and background work that did something (freeing memory, a prefetch
// slice, replaying deferred panel events). Other redraws need no such
// request. So a program with nothing to do uses no CPU.
#include <algorithm>

#include <wx/dcclient.h>
#include <wx/menu.h>

#include "app/FrameMain.h"
#include "app/Main.h"
#include "core/AnimationContext.h"
#include "core/CommandIds.h"
#include "core/DF3Seq.h"
#include "core/DF3SeqCtrl.h"
#include "core/FrameHistogram.h"
#include "core/MessageBox.h"
#include "core/SceneTime.h"
#include "filters/FilterGlobals.h"
#include "filters/TexPropertyCtrl.h"
#include "povray/PovRay.h"
#include "povray/PovRayGUI.h"
#include "render/CustomColor.h"
#include "render/PreviewProperty.h"
#include "view/DrawingBoxNode.h"
#include "view/ImgSequence.h"
#include "widgets/MultiNumericalInputsPanel.h"
#include "widgets/OutsidePaint.h"

namespace {

constexpr wxChar kLoopSettingsFile[] = wxT("VoxlumeConfigure.txt");
constexpr int32_t kMinFramePeriodMs = 25;
constexpr int32_t kMaxFramePeriodMs = 1000;

} // namespace

void FrameMain_cls::SetFramePeriod(int32_t milliseconds)
{
    framePeriod = std::clamp(milliseconds, kMinFramePeriodMs, kMaxFramePeriodMs);
}

// ---- the idle handler

void FrameMain_cls::OnIdle(wxIdleEvent& event)
{
    // A run holds the windows shown or enabled again since (a box's own loop
    // comes here too), and gives them back once it has ended, however it ended.
    UpdateRunHold();
    // A message box shown from this step (a settings file that cannot be
    // read, a frame that fails to load) runs its own loop, and that loop
    // sends idle events here again: the step never runs inside itself, or
    // each box would open the next one.
    if (idleStepRunning) return;
    idleStepRunning = true;
    // Boxes of this step (a frame the prefetch cannot read, a render that
    // failed) come after it, once each.
    const DeferredMessageBoxes afterIdle;
    struct IdleStepEnd {
        bool& running;
        ~IdleStepEnd() { running = false; }
    } idleStepEnd{idleStepRunning};

    if (firstIdlePending) {
        firstIdlePending = false;
        LoadSettingsDeferred();
    }
    if (focusRequest) {
        SetFocus();
        focusRequest = false;
    }
    SceneTime_cls& time = GetSceneTime();
    if (fullRefreshRequest) {
        SyncViewsFromCameras();
        ApplySettings();
        RefreshCanvas(-1, true);
        time.Update(true);
        fullRefreshRequest = false;
        return;
    }
    if (ProjectLoadPending && ProjectLoadFinished) {
        ProjectLoadPending = false;
        Refresh(true);
        return;
    }

    if (time.GetCurrentFrame() != lastShownFrame) {
        lastShownFrame = time.GetCurrentFrame();
        ShowFrameFileName();
    }
    povRay->PollRenderAnim();
    playBudget = framePeriod;

    bool drawn = false;
    bool turning = false;
    for (int32_t view = 0; view < ViewsLink_cls::kViewCount; ++view) {
        if (!views->IsNavigationDirty(view)) continue;
        drawn = true;
        views->UpdateNavigation(view);
        RefreshCanvas(view, true);
        turning = turning || views->IsNavigationDirty(view);
    }
    // Clamped here too: the "Wait(ms)" controls write the period directly.
    framePeriod = std::clamp(framePeriod, kMinFramePeriodMs, kMaxFramePeriodMs);

    if (drawn && !time.playing) {
        PaceToFramePeriod();
        // A paint does not bring GTK's next idle event by itself: a view
        // turning on after a quick drag asks for it, or it would move only
        // when some other event came.
        if (turning) event.RequestMore();
        return;
    }
    if (time.playing) {
        event.Skip();
        PlayStep();
        if (time.playing) event.RequestMore();
        return;
    }
    if (RunBackgroundWork()) event.RequestMore();
    event.Skip();
}

void FrameMain_cls::PaceToFramePeriod()
{
    const double elapsed = platform::ElapsedMs(lastTick);
    lastTick = platform::Now();
    if (elapsed < framePeriod) platform::SleepMs(static_cast<int>(framePeriod - elapsed));
}

bool FrameMain_cls::RunBackgroundWork()
{
    bool changed = dataController->Housekeep(-1, false);
    if (!changed) changed = dataController->PrefetchStep();
    if (changed) {
        if (TimeLineLink_cls* timeLine = dataController->GetTimeLineGUI()) timeLine->RefreshTimeLine(false);
    }
    const bool replayed = filterPanelArea->ReplayDeferredEvents();
    return changed || replayed;
}

void FrameMain_cls::PlayStep()
{
    SceneTime_cls& time = GetSceneTime();
    // A recorded image sequence ends at the end of the scene instead of
    // wrapping round.
    if ((views->IsRecordingImageSequence() || isoRun.active) && time.repeat.flag) time.repeat.flag = false;
    // An isosurface sequence writes every frame: the scene moves on only once
    // the current frame's file was written. The run writes it here, not from
    // a paint: a minimised window paints nothing, and the run goes on.
    if (isoRun.active && isoRun.exportedFrame != time.GetCurrentFrame()) {
        const bool done = ExportIsosurfaceFrame();
        RefreshCanvas(0, false);
        if (!done) {
            if (EndIsosurfaceRunWhenStuck()) return;
            platform::SleepMs(1);
        }
        return;
    }

    // So does a recorded image sequence: one picture per frame of the work area.
    if (views->IsRecordingImageSequence()) {
        const ImgSequence_cls* sequence = core->GetImageSequence();
        if (sequence && sequence->GetLastSavedStep() != time.GetStepIndex()) {
            RefreshCanvas(0, false);
            platform::SleepMs(1);
            return;
        }
    }

    if (!dataController->PlayStep()) {
        // Playback stopped (the stop command follows): a running isosurface
        // or image sequence is over now, reported once.
        if (isoRun.active && !time.playing) ReportIsosurfaceRunEnd();
        if (!time.playing) ReportImageSequenceEnd();
        platform::SleepMs(framePeriod / 4);
        return;
    }
    const int32_t next = time.StepFrame(time.playDirection == -1 ? -1 : 1, true, true);

    // The rest of the budget prepares the coming frame in every slot. The
    // repetition ends as soon as nothing is left to do, or when memory is
    // full and housekeeping can free nothing, instead of spinning through the
    // budget: the sleep below keeps the pace all the same.
    if (dataController->IsPrefetchOn()) {
        while (platform::ElapsedMs(lastTick) < playBudget) {
            bool workLeft = false;
            bool stuck = false;
            for (int32_t slot = 0; slot < DF3SeqCtrl_cls::kSlotCount; ++slot) {
                const int32_t frame = dataController->GetFrameIndex(slot, next);
                if (dataController->PrepareFrame(slot, frame, false, false)) continue;
                workLeft = true;
                if (!dataController->Housekeep(slot, false)) stuck = true;
            }
            if (!workLeft || stuck) break;
        }
    }
    PaceToFramePeriod();
}

void FrameMain_cls::LoadSettingsDeferred()
{
    LoadProject(kLoopSettingsFile);
    HandGLVersionToPreview();
    if (TimeLineLink_cls* timeLine = dataController->GetTimeLineGUI()) {
        timeLine->RebuildPanelChoice();
        timeLine->RefreshParameterPanels();
        timeLine->RefreshTimeLine(true);
        timeLine->SelectRow(wxT("[Cam XYZ]"));
    }
    if (wxMenuBar* bar = GetMenuBar()) {
        if (wxMenuItem* item = bar->FindItem(cmd::ToolTip)) item->Check(core->GetToolTipItem().flag);
    }
    povRay->SetLights(core->GetLights());
    PostCommandEvent(this, cmd::RefillViewChoices);
    FitTimeLinePane(true);
    // The settings file is part of what a program just started holds.
    KeepFreshScene();
}

void FrameMain_cls::HandGLVersionToPreview()
{
    if (!previewSettings) return;
    const bool had3D = previewSettings->use3DTexture != 0;
    previewSettings->SetGLVersion(glVersion.major, glVersion.minor);
    if (had3D || previewSettings->use3DTexture == 0) return;
    // Frames textured before the version was handed over (data opened
    // before the first idle event, or an idle prefetch that borrowed a
    // view's context) hold slice textures, which a view in 3D mode never
    // draws. They are released whole, not kept for reuse as a current
    // frame's would be (the slices would stay in video memory beside the 3D
    // texture), and made again.
    bool released = false;
    for (int32_t slot = 0; slot < DF3SeqCtrl_cls::kSlotCount; ++slot) {
        DF3Seq_cls& data = dataController->GetSlot(slot);
        if (data.GetSequences().empty()) continue;
        for (int32_t f = 0; f <= data.GetLastFrameIndex(); ++f) {
            DF3Frame_cls& frame = data.GetFrame(f);
            if (!frame.HasTextureNames() && !frame.HasTextures() && !frame.IsGeneratingTextures()) continue;
            frame.DeleteTexturesStep(true, false);
            released = true;
        }
    }
    if (released) PostCommandEvent(this, cmd::FullRefresh);
}

// ---- redraws

void FrameMain_cls::ForceRedraw(int32_t view)
{
    if (view >= 0) {
        views->ForceRedraw(view);
        return;
    }
    for (int32_t i = 0; i < ViewsLink_cls::kViewCount; ++i) views->ForceRedraw(i);
}

void FrameMain_cls::ReevaluateCamerasIfRequested()
{
    if (!cameraReevaluation) return;
    cameraPaths->EvaluateAt(GetSceneTime().GetTime());
    SyncViewsFromCameras();
    cameraReevaluation = false;
}

void FrameMain_cls::RefreshCanvas(int32_t view, bool forceRedraw)
{
    ReevaluateCamerasIfRequested();
    if (forceRedraw) ForceRedraw(view);
    if (view >= 0) {
        views->RequestPaint(view);
        return;
    }
    for (int32_t i = 0; i < ViewsLink_cls::kViewCount; ++i) views->RequestPaint(i);
}

void FrameMain_cls::SyncViewsFromCameras()
{
    for (int32_t view = 0; view < ViewsLink_cls::kViewCount; ++view) views->SyncViewFromCamera(view);
}

void FrameMain_cls::ApplySettings()
{
    SceneTime_cls& time = GetSceneTime();
    const double t = time.GetTime();
    if (TimeLineLink_cls* timeLine = dataController->GetTimeLineGUI()) dialogRefreshCount += timeLine->TakeChangeCount();
    SetCurrentTime(t);
    cameraPaths->EvaluateAt(t);
    SetCurrentHistogram(&dataController->GetActiveFrame().histogram);
    dataController->EvaluateFilterParams(t);
    UpdateMeanTrackingOffset();
    // The clip boxes follow the entries just evaluated and the tracking
    // shift; the views draw and compare what this leaves.
    UpdateVolumeClipBox();
    if (TexPropertyCtrl_cls* texture = core->GetTextureSettings()) texture->UpdateAlpha();
    core->GetDrawingBox().ApplyAtCurrentTime();

    core->GetLights().EvaluateAt(t);
    // Every time, not only after an edit: the drawing-box tree weighs its
    // nodes by the hot spots' current values.
    core->GetHotSpots().EvaluateAt(t);

    dataController->GetBaseAlphaParameter().Evaluate(t);
    core->GetBoxSizeParam().Evaluate(t);
    core->GetBoxRotateParam().Evaluate(t);

    queuedDialogRefresh = std::max(queuedDialogRefresh, dialogRefreshCount);
    dialogRefreshCount = 0;
    // Each queued refresh wakes the loop once more: queued only when a
    // control has something new to show, so that an idle program stays idle.
    const TexPropertyCtrl_cls* texture = core->GetTextureSettings();
    if (queuedDialogRefresh > 0 || (texture && !texture->ShowsCurrentAlpha()))
        RunOutsidePaint(&queuedDialogRefresh, this, [this] { RefreshSettingControls(); });
}

void FrameMain_cls::RefreshSettingControls()
{
    const int32_t refresh = queuedDialogRefresh;
    queuedDialogRefresh = 0;
    if (TexPropertyCtrl_cls* texture = core->GetTextureSettings()) texture->UpdateGUI(false);
    if (refresh > 0) {
        if (previewSettings && previewSettings->IsGUIShown()) previewSettings->UpdateGUI(false);
        stereo->RefreshDialog();
        cameraPaths->RefreshDialog();
    }
    if (refresh > 1) core->RefreshTreeRuleAliasPreview();
    if (refresh > 0) RefreshSimBoxInputs(-1);
}

// GTK brings the frame a paint whenever one of its children repaints, the
// views and the control panel included, so a frame that repainted them from
// here would paint itself and them without end. The views get their own
// paints when they are uncovered; from here they are repainted only after
// the cameras that move them were re-evaluated (the cameras are re-evaluated
// wherever the views' repaint is requested, RefreshCanvas, and here).
void FrameMain_cls::OnPaint(wxPaintEvent& event)
{
    wxPaintDC dc(this);
    const DeferredMessageBoxes afterPaint;
    if (cameraReevaluation) RefreshCanvas(-1, false);
    event.Skip();
}

// ---- refresh commands

void FrameMain_cls::OnFitTimeLine(wxCommandEvent&) { FitTimeLinePane(false); }

// Frees what the flags name in every frame and has everything shown again.
// While a filter runs the request is dropped, not queued: the filter's
// workers read the frames.
bool FrameMain_cls::ReloadFrames(uint32_t flags, bool keepCurrent)
{
    if (FilterBusyFlag) return false;
    dataController->FreeAllFrames(flags, keepCurrent);
    GetSceneTime().Update(true);
    RaiseDataReload();
    PostCommandEvent(this, cmd::FullRefresh);
    return true;
}

void FrameMain_cls::OnReloadData(wxCommandEvent&) { ReloadFrames(255, false); }

void FrameMain_cls::OnFullRefresh(wxCommandEvent&)
{
    ApplySettings();
    RefreshCanvas(-1, true);
    GetSceneTime().Update(false);
    povRay->PollRenderAnim();
}

void FrameMain_cls::OnRedrawViews(wxCommandEvent&) { RefreshCanvas(-1, true); }

void FrameMain_cls::OnBindCameraRows(wxCommandEvent&) { cameraPaths->BindCameraRows(); }

void FrameMain_cls::OnRefillViewChoices(wxCommandEvent&)
{
    for (int32_t view = 0; view < ViewsLink_cls::kViewCount; ++view) views->FillViewChoice(view);
    // The camera list changed: the render dialog offers its cameras too.
    PovRay_cls* controller = povRay->GetController();
    if (auto* dialog = controller ? dynamic_cast<PovRayGUI_cls*>(controller->GetGUI()) : nullptr)
        dialog->FillCameraViewChoice();
}

void FrameMain_cls::OnReloadTextures(wxCommandEvent&)
{
    if (ReloadFrames(1, true)) loadStopwatch.Start();
}

void FrameMain_cls::OnRefreshSettingsDialogs(wxCommandEvent&) { RefreshSettingsDialogs(); }

void FrameMain_cls::OnApplySettings(wxCommandEvent&)
{
    ApplySettings();
    cameraPaths->RefreshDialog();
}

void FrameMain_cls::OnRefreshRenderDialogs(wxCommandEvent&) { RefreshRenderDialogs(); }

void FrameMain_cls::OnRefreshObjectPanels(wxCommandEvent&)
{
    dataController->RefreshObjectPanels();
    if (TexPropertyCtrl_cls* texture = core->GetTextureSettings()) {
        // A custom map added or removed changes the colour choice's length.
        texture->RefreshColorChoice();
        texture->UpdateGUI(false);
    }
}

void FrameMain_cls::OnRefreshColourDialogs(wxCommandEvent&)
{
    if (CustomColor_cls* colours = core->GetCustomColours()) colours->RefreshGUI();
    if (TexPropertyCtrl_cls* texture = core->GetTextureSettings()) texture->RefreshGUI();
    dataController->RefreshColorBars();
}

void FrameMain_cls::OnFocusRequest(wxCommandEvent&) { focusRequest = true; }
