// The main window's POV-Ray commands: export the current frame (6071),
// export a frame range with its render script (6072), export and render the
// current frame (6073) or a frame range (6074), and the report of a failed
// POV-Ray run (6075).
//
// An export dispatches pending events between frames so its stop button
// works; while one runs, the commands that would start another export are
// refused (a second 6072 or 6074 stops the export instead).
#include <algorithm>
#include <filesystem>
#include <utility>
#include <vector>

#include <wx/choicdlg.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/intl.h>

#include "app/FrameMain.h"
#include "app/Main.h"
#include "app/RenderAnimScript.h"
#include "core/MessageBox.h"
#include "core/ReplaceFile.h"
#include "povray/PovRay.h"
#include "povray/PovRayNames.h"
#include "povray/PovRenderTypePage.h"
#include "povray/PovRunSettings.h"
#include "core/ReplaceQuestion.h"
#include "core/SceneTime.h"
#include "view/MainGLCanvas.h"
#include "view/StereoGram.h"

namespace {

constexpr uint32_t kStereoPair = 3;

// Set while any export command writes files.
bool exportBusy = false;

// The export holds the window from its click, through its questions, and
// gives it back as soon as it ends.
struct ExportBusyGuard {
    explicit ExportBusyGuard(FrameMain_cls& frame) : frame(frame)
    {
        exportBusy = true;
        frame.UpdateRunHold();
    }
    ~ExportBusyGuard()
    {
        exportBusy = false;
        frame.UpdateRunHold();
    }
    ExportBusyGuard(const ExportBusyGuard&) = delete;
    ExportBusyGuard& operator=(const ExportBusyGuard&) = delete;
    FrameMain_cls& frame;
};

// The render settings of the export's click stand while it writes (see
// PovRunSettings.h); the frame writer hands the user's back while it
// serves events.
class RunSettingsScope {
public:
    RunSettingsScope(Main_cls& core, PovRay_cls& povRay) : core(core), settings(povRay)
    {
        core.povRunSettings = &settings;
    }
    ~RunSettingsScope() { core.povRunSettings = nullptr; }
    RunSettingsScope(const RunSettingsScope&) = delete;
    RunSettingsScope& operator=(const RunSettingsScope&) = delete;

private:
    Main_cls& core;
    PovRunSettings settings;
};

FrameMain_cls::PovStereoChoiceAsker& StereoChoiceAsker()
{
    static FrameMain_cls::PovStereoChoiceAsker asker;
    return asker;
}

int AskStereoChoice(wxWindow* parent, const wxString& caption, const wxString& message)
{
    if (StereoChoiceAsker()) return StereoChoiceAsker()(parent, caption, message);
    wxArrayString choices;
    choices.Add(_("0: Take two stereogram snapshots."));
    choices.Add(_("1: Take only one snapshot."));
    choices.Add(_("2: Take two stereogram snapshots always."));
    choices.Add(_("3: Take only one snapshot always."));
    return wxGetSingleChoiceIndex(message, caption, choices, parent, 150, 120, false, 150, 120);
}

bool IsExportBusy(PovRay_cls* povRay) { return exportBusy || (povRay && povRay->exportRunning); }

} // namespace

void FrameMain_cls::SetPovStereoChoiceAsker(PovStereoChoiceAsker asker) { StereoChoiceAsker() = std::move(asker); }

bool FrameMain_cls::IsPovExportBusy() { return IsExportBusy(GetPovRay().GetController()); }

bool FrameMain_cls::ExportPovScene(bool render)
{
    PovRay_cls* povRay = GetPovRay().GetController();
    if (!povRay || !core) return false;
    ExportBusyGuard busy(*this);
    // A working directory POV-Ray cannot be given is refused before any
    // question or file.
    if (render && !povRay->CheckRenderWorkingDir()) return false;
    povRay->renderFlag = render ? 1 : 0;
    const uint32_t keptEye = stereoSettings ? stereoSettings->GetEyeMode() : 0;

    PovRenderTypePage_cls& renderType = povRay->GetRenderTypePage();
    bool result = true;
    bool pair = false;
    if (renderType.stereoEye.value == kStereoPair) {
        const wxString message = render ? _("Rendering with Stereogram.\nSelect Rendering type.")
                                        : _("Exporting with Stereogram.\nSelect Export type.");
        const int choice = AskStereoChoice(this, _("Stereogram Snapshot"), message);
        if (choice < 0) result = false;
        if (choice == 0 || choice == 2) {
            pair = true;
        } else if (choice == 1 || choice == 3) {
            renderType.stereoEye.value = 0;
        }
    }
    // Taken after the question: its answer is part of the settings.
    const RunSettingsScope runSettings(*core, *povRay);
    // Both eyes render at once on half the threads each, unless they share
    // one radiosity cache: then one after the other.
    const bool sharedCache = pair && povRay->SavesRadiosityCache();
    if (render && pair && !sharedCache) povRay->halfThreads = 1;
    povRay->eyesInTurn = render && sharedCache ? 1 : 0;
    // A render that would tear the radiosity cache of one that runs is
    // refused before any file, as what cannot or need not be exported is
    // said before any question about the files, once for both eyes.
    if (result && render) result = povRay->CheckRadiosityCacheFree();
    if (result) result = core->CheckPovExport();
    if (result) {
        const int32_t frame = core->GetSceneTime().GetCurrentFrame();
        result = core->ConfirmPovExportReplacing(false, frame, frame, render);
    }
    core->missingSceneParts.clear();
    for (int32_t pass = 0; pass < 2 && result; ++pass) {
        const int32_t eye = povRay->GetPassEye(pass);
        if (eye < 0) continue;
        PovPassExportFlags = povRay->GetPassExportFlags(pass);
        if (stereoSettings) stereoSettings->SetEyeMode(static_cast<uint32_t>(eye));
        povRay->secondEyeSharesCache = sharedCache && pass == 1 ? 1 : 0;
        if (!core->ExportPovSnapshot(eye)) {
            result = false;
            break;
        }
        if (render) povRay->RenderSnap(eye);
    }
    // Once for both eyes, whose scenes lack the same parts.
    core->TellMissingSceneParts();
    // An eye that was written renders, also when the other failed.
    if (povRay->eyesInTurn) povRay->StartEyesInTurn();
    if (stereoSettings) stereoSettings->SetEyeMode(keptEye);
    PovPassExportFlags = 3;
    povRay->halfThreads = 0;
    povRay->secondEyeSharesCache = 0;
    povRay->eyesInTurn = 0;
    return result;
}

void FrameMain_cls::WriteAnimationScript()
{
    PovRay_cls* povRay = GetPovRay().GetController();
    if (!povRay || !core) return;
    // The script names the files of the export: both from the settings of
    // the click.
    const RunSettingsScope runSettings(*core, *povRay);
    const std::filesystem::path path =
        std::filesystem::path(povRay->GetWorkingFolder()) / "RenderAnim.sh";
    // The range the export wrote: the script's own when it is run without one.
    int32_t first = 0;
    int32_t last = -1;
    bool wroteFrames = false;
    {
        ExportBusyGuard busy(*this);
        povRay->renderFlag = 0;
        Main_cls::PovReplaceCheck check = Main_cls::PovReplaceCheck::NotReached;
        core->ExportPovSequence(first, last, true, {wxString::FromUTF8(path.string())}, &check);
        povRay->ResetExportAnim();
        if (check == Main_cls::PovReplaceCheck::Declined) return;
        wroteFrames = check == Main_cls::PovReplaceCheck::Passed;
        // An export that ended before its question (a No to one of its own
        // questions, a refusal) still leaves the script, but never over one
        // the user has not let go.
        if (check == Main_cls::PovReplaceCheck::NotReached &&
            !ConfirmReplacing(this, _("Output .pov file"), {wxString::FromUTF8(path.string())}))
            return;
    }
    // The script names what the export wrote: one pattern per pass, by the
    // passes' eyes. The stereo settings' eye is no guide; the export put it
    // back as it found it. The export queued each frame it wrote, pass after
    // pass, first to last, passing over the frames whose data could not be
    // read: one stopped early (or at a frame it could not write) wrote only
    // the head of that, and the frames after it may be an older export's.
    // One that ended before its frames (a No, a refusal) wrote none.
    std::vector<RenderAnimPattern> patterns;
    int32_t queued = wroteFrames ? povRay->GetQueuedFrameCount() : 0;
    const int32_t perPass = std::max(last - first + 1, 0);
    for (int32_t pass = 0; pass < 2; ++pass) {
        const int32_t eye = povRay->GetPassEye(pass);
        if (eye < 0) continue;
        const std::vector<int32_t>& skipped = core->lastPovSkips[pass];
        const int32_t skips = wroteFrames ? static_cast<int32_t>(skipped.size()) : 0;
        const int32_t written = std::min(queued, perPass - skips);
        queued -= written;
        RenderAnimPattern pattern{povRay->GetFilePattern(true, eye), first, first + written + skips - 1, {}};
        if (wroteFrames) pattern.skipped = skipped;
        patterns.push_back(pattern);
    }
    const std::string script = MakeRenderAnimScript(povRay->povRayPath.GetValue().utf8_string(), patterns);
    // Replaced whole or not at all. A script that could not be written fails
    // the export however its frames went: an old one left in its place
    // names the ranges of its own export, not this one's.
    if (!ReplaceFileContents(path, script)) {
        core->ReportPovWriteFailure(path, errno);
        return;
    }
    std::error_code ignored;
    std::filesystem::permissions(path,
                                 std::filesystem::perms::owner_exec | std::filesystem::perms::group_exec |
                                     std::filesystem::perms::others_exec,
                                 std::filesystem::perm_options::add, ignored);
    SetStatus(wxT("field_2"), 2);
}

void FrameMain_cls::OnPovExportSnap(wxCommandEvent&)
{
    if (IsExportBusy(GetPovRay().GetController())) return;
    ExportPovScene(false);
}

void FrameMain_cls::OnPovExportAnimation(wxCommandEvent&)
{
    PovRay_cls* povRay = GetPovRay().GetController();
    if (povRay && povRay->exportRunning) {
        // A toggle, as 6074 is: the export checks the flag before each frame
        // and stops there, keeping the frames written.
        povRay->ResetExportAnim();
        return;
    }
    if (IsExportBusy(povRay)) return;
    if (povRay && povRay->animRunning) {
        // The export would rewrite the frames POV-Ray is reading and refill
        // the queue under the running sequence.
        ShowMessageBox(this, _("Rendering sequence is running.\nStop it before exporting the animation."),
                       _("Render Anim by Pov-Ray"));
        return;
    }
    WriteAnimationScript();
}

void FrameMain_cls::OnPovRenderSnap(wxCommandEvent&)
{
    PovRay_cls* povRay = GetPovRay().GetController();
    if (!povRay || IsExportBusy(povRay)) return;
    ExportPovScene(true);
    ++povRay->snapCounter;
    povRay->UpdateGUI(false);
}

void FrameMain_cls::OnPovRenderAnimation(wxCommandEvent&)
{
    PovRay_cls* povRay = GetPovRay().GetController();
    if (!povRay || !core) return;
    if (povRay->animRunning) {
        // The question's box runs the main loop, whose idle passes would
        // start the next frame while the user is deciding to stop.
        povRay->PauseRenderAnim();
        const bool stop = AskYesNo(this, _("Render Anim by Pov-Ray"),
                                   _("Rendering sequence is running.\nStop the rendering?\n(Rendering stops after "
                                     "the current frame is finished.)"));
        povRay->ResumeRenderAnim();
        if (stop)
            povRay->ResetRenderAnim();
        else
            povRay->PollRenderAnim();
        return;
    }
    if (povRay->exportRunning) {
        // The export checks the flag before each frame and stops there.
        povRay->ResetExportAnim();
        return;
    }
    if (exportBusy) return;
    // The run holds the data and its settings from the click, through its
    // questions.
    const RunSettingsScope runSettings(*core, *povRay);
    bool exported = false;
    {
        ExportBusyGuard busy(*this);
        if (!AskYesNo(this, _("Render Anim by Pov-Ray"), _("You are goint to render sequence.\nExecute it now?"))) return;
        if (!povRay->CheckRenderWorkingDir() || !povRay->CheckRadiosityCacheFree()) return;
        povRay->renderFlag = 1;
        povRay->SetWaiting(true);
        int32_t first = 0;
        int32_t last = -1;
        exported = core->ExportPovSequence(first, last, false);
        povRay->ResetExportAnim();
        povRay->SetWaiting(false);
    }
    if (exported && povRay->GetQueuedFrameCount() > 0) povRay->StartRenderAnim();
}

void FrameMain_cls::OnPovRenderFailed(wxCommandEvent& event)
{
    PovRay_cls* povRay = GetPovRay().GetController();
    // The render settings dialog holds the executable's path; the box names
    // the field and what it holds now.
    wxString text = _("Error is detected.\nInterrupted by user, or Pov-Ray is not installed or wrong path is set.\n"
                      "You can set the path in Pov-Ray > Rendering preference:");
    if (povRay) text += wxT("\n") + _("Pov-Ray Path=") + povRay->povRayPath.GetValue();
    if (!event.GetString().empty()) text += wxT("\n") + event.GetString();
    // A failed animation frame has stopped its sequence already (marked 1);
    // any other failure stops a sequence that runs.
    bool stopped = event.GetInt() == 1;
    if (povRay && povRay->animRunning) {
        povRay->ResetRenderAnim();
        stopped = true;
    }
    if (stopped) text += _("\nAnimation sequence is automatically stopped.");
    ShowMessageBox(this, text, _("Failed to start or finish Pov-Ray."));
}
