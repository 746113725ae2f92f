// The main window's POV-Ray commands: export the current frame (6071),
// export a frame range with its render script (6072), export and render the
// current frame (6073) or a frame range (6074), and the report of a failed
// POV-Ray run (6075).
//
// An export dispatches pending events between frames so its stop button
// works; while one runs, the commands that would start another export are
// refused (a second 6074 stops the export instead).
#include <filesystem>
#include <utility>

#include <wx/choicdlg.h>
#include <wx/intl.h>

#include "app/FrameMain.h"
#include "app/Main.h"
#include "app/RenderAnimScript.h"
#include "core/MessageBox.h"
#include "core/ReplaceFile.h"
#include "povray/PovRay.h"
#include "povray/PovRayNames.h"
#include "povray/PovRenderTypePage.h"
#include "view/StereoGram.h"

namespace {

constexpr uint32_t kStereoPair = 3;

// Set while any export command writes files.
bool exportBusy = false;

struct BusyGuard {
    BusyGuard() { exportBusy = true; }
    ~BusyGuard() { exportBusy = false; }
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
    BusyGuard busy;
    povRay->renderFlag = render ? 1 : 0;
    const uint32_t keptEye = stereoSettings ? stereoSettings->GetEyeMode() : 0;

    PovRenderTypePage_cls& renderType = povRay->GetRenderTypePage();
    bool result = true;
    if (renderType.stereoEye.value == kStereoPair) {
        const wxString message = render ? _("Rendering with Stereogram.\nSelect Rendering type.")
                                        : _("Exporting with Stereogram.\nSelect Export type.");
        const int choice = AskStereoChoice(this, _("Stereogram Snapshot"), message);
        if (choice < 0) result = false;
        if (choice == 0 || choice == 2) {
            if (render) povRay->halfThreads = 1;
        } else if (choice == 1 || choice == 3) {
            renderType.stereoEye.value = 0;
        }
    }
    for (int32_t pass = 0; pass < 2 && result; ++pass) {
        const int32_t eye = povRay->GetPassEye(pass);
        if (eye < 0) continue;
        PovPassExportFlags = povRay->GetPassExportFlags(pass);
        if (stereoSettings) stereoSettings->SetEyeMode(static_cast<uint32_t>(eye));
        if (!core->ExportPovSnapshot(eye)) {
            result = false;
            break;
        }
        if (render) povRay->RenderSnap(eye);
    }
    if (stereoSettings) stereoSettings->SetEyeMode(keptEye);
    PovPassExportFlags = 3;
    povRay->halfThreads = 0;
    return result;
}

void FrameMain_cls::WriteAnimationScript()
{
    PovRay_cls* povRay = GetPovRay().GetController();
    if (!povRay || !core) return;
    {
        BusyGuard busy;
        povRay->renderFlag = 0;
        int32_t first = 0;
        int32_t last = -1;
        core->ExportPovSequence(first, last, true);
        povRay->ResetExportAnim();
    }
    const uint32_t eyeMode = stereoSettings ? stereoSettings->GetEyeMode() : 0;
    const int32_t eye = eyeMode == 1 || eyeMode == 2 ? static_cast<int32_t>(eyeMode) : 0;
    const std::string script = MakeRenderAnimScript(povRay->povRayPath.GetValue().utf8_string(),
                                                    povRay->GetFilePattern(true, eye));
    const std::filesystem::path path =
        std::filesystem::path(povRay->workingDir.GetValue().utf8_string()) / "RenderAnim.sh";
    if (!ReplaceFileContents(path, script)) return;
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
    if (IsExportBusy(GetPovRay().GetController())) return;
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
        if (AskYesNo(this, _("Render Anim by Pov-Ray"),
                     _("Rendering sequence is running.\nStop the rendering?\n(Rendering stops after the current "
                       "frame is finished.)")))
            povRay->ResetRenderAnim();
        return;
    }
    if (povRay->exportRunning) {
        // The export checks the flag before each frame and stops there.
        povRay->ResetExportAnim();
        return;
    }
    if (exportBusy) return;
    if (!AskYesNo(this, _("Render Anim by Pov-Ray"), _("You are goint to render sequence.\nExecute it now?"))) return;
    if (!povRay->CheckRenderWorkingDir()) return;
    bool exported = false;
    {
        BusyGuard busy;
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
    wxString text = _("Error is detected.\nInterrupted by user, or Pov-Ray is not installed or wrong path is set.\n"
                      "You can set path by configure dialog.");
    if (!event.GetString().empty()) text += wxT("\n") + event.GetString();
    PovRay_cls* povRay = GetPovRay().GetController();
    if (povRay && povRay->animRunning) {
        povRay->ResetRenderAnim();
        text += _("\nAnimation sequence is automatically stopped.");
    }
    ShowMessageBox(this, text, _("Failed to start or finish Pov-Ray."));
}
