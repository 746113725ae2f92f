// The controller's render runs: the ".ini" of a frame, how POV-Ray is
// started for it, the sixteen snapshot slots and the animation queue.
//
// Snapshots render side by side, one thread per slot. An animation renders
// one frame at a time: each poll (the main loop's idle pass, each 6103)
// starts the next queued frame once the previous one has ended and its
// outcome has reached the GUI thread, so frames finish strictly in order and
// a failed frame stops the sequence before another one starts. Every run copies what it needs into its job
// before it starts; the runs themselves are ThreadPovRay's.
#include <algorithm>
#include <filesystem>
#include <system_error>
#include <thread>
#include <utility>

#include <wx/event.h>
#include <wx/intl.h>
#include <wx/window.h>

#include "core/CFormat.h"
#include "core/MessageBox.h"
#include "core/TextCodec.h"
#include "core/UserPresenter.h"
#include "povray/PovFormatPage.h"
#include "povray/PovRay.h"
#include "povray/PovRayNames.h"
#include "povray/PovSceneLink.h"
#include "povray/PovSettingsPage.h"
#include "povray/PovSerialize.h"

namespace {

constexpr int kRunFullRefresh = 6103;
constexpr int kRenderFailedCommand = 6075;

// The file extension POV-Ray gives each output type letter.
std::string PictureExtension(const std::string& typeLetter)
{
    if (typeLetter == "B") return ".bmp";
    if (typeLetter == "P") return ".ppm";
    if (typeLetter == "J") return ".jpg";
    if (typeLetter == "E") return ".exr";
    if (typeLetter == "H") return ".hdr";
    if (typeLetter == "T" || typeLetter == "C") return ".tga";
    return ".png";
}

// The picture POV-Ray writes for an output name: it adds the type's
// extension unless the name ends in it already, letter case counting
// ("shot.png" stays, "shot.PNG" becomes "shot.PNG.png"); a name ending in a
// dot gives that dot up to the extension.
std::string PictureFileName(const wxString& name, const std::string& typeLetter)
{
    const std::string text = name.utf8_string();
    const std::string extension = PictureExtension(typeLetter);
    if (text.size() > extension.size() && text.compare(text.size() - extension.size(), extension.size(), extension) == 0)
        return text;
    if (!text.empty() && text.back() == '.') return text.substr(0, text.size() - 1) + extension;
    return text + extension;
}

// On the GUI thread after every run: a failure reaches the main window with
// its text (6075), marked when it stopped the animation sequence, then the
// refresh that also paces an animation (6103). Both go to the same queue, so
// the failure is handled first.
void ReportRunEnd(const PovRenderOutcome& outcome, bool stoppedSequence)
{
    PovRay_cls* povRay = GetPovRay();
    if (!povRay) return;
    wxWindow* window = povRay->mainWindow;
    if (!window) {
        PostCommandToMain(kRunFullRefresh);
        return;
    }
    if (!outcome.succeeded) {
        auto* failed = new wxCommandEvent(wxEVT_MENU, kRenderFailedCommand);
        // POV-Ray echoes scene lines and file names in whatever encoding
        // they were written; a strict decode would drop the whole report.
        failed->SetString(DecodeLenient(outcome.failure));
        failed->SetInt(stoppedSequence ? 1 : 0);
        wxQueueEvent(window->GetEventHandler(), failed);
    }
    wxQueueEvent(window->GetEventHandler(), new wxCommandEvent(wxEVT_MENU, kRunFullRefresh));
}

void ReportSnapEnd(const PovRenderOutcome& outcome) { ReportRunEnd(outcome, false); }

} // namespace

std::string PovRay_cls::GetWorkingFolder() const
{
    // An empty one leaves every file in the program's folder; the scene's
    // folder string must name that one, not the root its "/" would.
    const std::string text = workingDir.GetValue().utf8_string();
    std::error_code error;
    if (text.empty()) {
        const std::filesystem::path current = std::filesystem::current_path(error);
        return error ? text : current.string();
    }
    return WholePathOnDisk(text);
}

std::string PovRay_cls::WorkingPath(const wxString& fileName) const
{
    std::string path = GetWorkingFolder();
    if (!path.empty() && path.back() != '/') path += '/';
    return path + fileName.utf8_string();
}

void PovRay_cls::WriteIni(std::string& text, const wxString& name)
{
    text += "Version=3.7\n";
    text += PovSerialize_cls::Format("Display_Gamma=%f\n", static_cast<double>(displayGamma.value));
    text += PovSerialize_cls::Format("File_Gamma=%f\n", static_cast<double>(fileGamma.value));
    if (workThreads.value != 0 || halfThreads) {
        uint32_t threads = workThreads.value;
        if (halfThreads) {
            const uint32_t processors = std::max(1u, std::thread::hardware_concurrency());
            threads = threads != 0 ? threads / 2 : processors / 2;
        }
        text += FormatC("Work_Threads=%u\n", std::max(threads, 1u));
    }
    text += FormatC("Render_Block_Size=%u\n", renderBlockSize.value);
    if (boundingMethod.value == 1) text += "Bounding_Method=2\n";
    text += FormatC("Max_Image_Buffer_Memory=%d\n", GetBufferMemory());
    GetFormatPage().WriteIniText(text);
    // An export's ".ini" names its files relative to the folder it lies in,
    // so any frame renders alone wherever the folder is taken. Every file
    // name stands in double quotes: POV-Ray reads an unquoted value only up
    // to a ";" (a comment) and takes a leading "+" or "-" as a switch. The
    // names hold no double quote (the patterns and the working directory
    // refuse it).
    if (renderFlag) {
        text += "Input_File_Name=\"" + WorkingPath(name + wxT(".pov")) + "\"\n";
        text += "Output_File_Name=\"" + (GetOutputDir(false) + name).utf8_string() + "\"\n";
    } else {
        text += "Input_File_Name=\"" + name.utf8_string() + ".pov\"\n";
        text += "Output_File_Name=\"./" + name.utf8_string() + "\"\n";
    }
    if (const std::string radiosity = WriteRadiosityIni(); !radiosity.empty()) text += radiosity;
    if (removeFile.value == 1 && renderFlag) {
        postRemovals.emplace_back(WorkingPath(name + wxT(".pov")));
        postRemovals.emplace_back(WorkingPath(name + wxT(".ini")));
    }
}

platform::ProcessCommand PovRay_cls::GetCommandLine(const wxString& name)
{
    platform::ProcessCommand command;
    command.program = povRayPath.GetValue().utf8_string();
    command.arguments.push_back("\"" + WorkingPath(name + wxT(".ini")) + "\"");
    command.workingDirectory = GetWorkingFolder();
    return command;
}

PovRenderJob PovRay_cls::MakeRenderJob(const wxString& name)
{
    PovRenderJob job;
    job.command = GetCommandLine(name);
    job.picture = WorkingPath(wxString::FromUTF8(PictureFileName(name, GetFormatPage().GetTypeLetter())));
    job.removeFiles = postRemovals;
    return job;
}

std::vector<std::string> PovRay_cls::GetExportedFiles(const wxString& name, bool render) const
{
    std::vector<std::string> files{WorkingPath(name + wxT(".pov")), WorkingPath(name + wxT(".ini"))};
    if (render) files.push_back(WorkingPath(wxString::FromUTF8(PictureFileName(name, formatPage->GetTypeLetter()))));
    return files;
}

bool PovRay_cls::CheckRenderWorkingDir()
{
    const std::string folder = workingDir.GetValue().utf8_string();
    if (PovSerialize_cls::IsWritableFileName(folder) && !folder.empty()) return true;
    PovPagesDialogLink_cls* dialog = GetPovPagesDialog();
    ShowMessageBox(dialog ? dialog->GetWindow() : nullptr,
                wxT("The working directory cannot hold renders: its name must not be empty or hold a double "
                    "quote or a control character.\n") +
                    workingDir.GetValue(),
                wxT("Render by Pov-Ray"));
    return false;
}

bool PovRay_cls::IsSlotRunning(int32_t slot) const
{
    return slot >= 0 && slot < kRenderSlots && renderSlots[slot] && renderSlots[slot]->IsRunning();
}

bool PovRay_cls::IsAnimThreadRunning() const { return animThread && animThread->IsRunning(); }

bool PovRay_cls::RenderSnap(int32_t eye)
{
    if (!CheckRenderWorkingDir()) return false;
    const wxString name = FormatName(GetFilePattern(false, eye), snapCounter);
    // POV-Ray runs in the working directory, so that is where the picture goes.
    GetPovSceneLink().SetStatus(_("Render by Pov-Ray. Output to ") + workingDir.GetValue(), 0);
    if (eyesInTurn) {
        // Run after one another in one slot: no removal waits for the other eye.
        heldEyeJobs.push_back(MakeRenderJob(name));
        return true;
    }
    const int32_t slot = FreeRenderSlot();
    if (slot < 0) return false;
    PovRenderJob job = MakeRenderJob(name);
    ShareStereoRemovals(job);
    if (renderSlots[slot]) renderSlots[slot].reset();
    slotCacheUse[slot] = GetRadiosityCacheUse();
    renderSlots[slot] = std::make_unique<ThreadPovRay>();
    renderSlots[slot]->Start(std::move(job), ReportSnapEnd);
    return true;
}

int32_t PovRay_cls::FreeRenderSlot()
{
    int32_t slot = 0;
    while (slot < kRenderSlots && IsSlotRunning(slot)) ++slot;
    if (slot < kRenderSlots) return slot;
    PovPagesDialogLink_cls* dialog = GetPovPagesDialog();
    ShowMessageBox(dialog ? dialog->GetWindow() : nullptr, wxT("thread max"), wxT("thread max"));
    return -1;
}

bool PovRay_cls::StartEyesInTurn()
{
    std::vector<PovRenderJob> jobs = std::move(heldEyeJobs);
    heldEyeJobs.clear();
    if (jobs.empty()) return true;
    const int32_t slot = FreeRenderSlot();
    if (slot < 0) return false;
    if (renderSlots[slot]) renderSlots[slot].reset();
    slotCacheUse[slot] = GetRadiosityCacheUse();
    renderSlots[slot] = std::make_unique<ThreadPovRay>();
    renderSlots[slot]->Start(std::move(jobs), ReportSnapEnd);
    return true;
}

bool PovRay_cls::CheckRadiosityCacheFree()
{
    const RadiosityCacheUse wanted = GetRadiosityCacheUse();
    if (wanted.file.empty()) return true;
    bool taken = (animRunning || IsAnimThreadRunning()) && wanted.Conflicts(animCacheUse);
    for (int32_t slot = 0; slot < kRenderSlots && !taken; ++slot)
        taken = IsSlotRunning(slot) && wanted.Conflicts(slotCacheUse[slot]);
    if (!taken) return true;
    PovPagesDialogLink_cls* dialog = GetPovPagesDialog();
    ShowMessageBox(dialog ? dialog->GetWindow() : nullptr,
                   _("A render that is running uses the radiosity cache\n") + wxString::FromUTF8(wanted.file) +
                       _("\nand one of the two runs saves it: at once they would tear the file. Render again when "
                         "that run has ended, or save the pretrace to another cache file."),
                   wxT("Render by Pov-Ray"));
    return false;
}

void PovRay_cls::ShareStereoRemovals(PovRenderJob& job)
{
    // Both eyes of a snapshot render at once: what the second pass lists for
    // removal (the first pass's images among it) waits for both runs.
    if (PovPassExportFlags == 1) {
        stereoRemovals = std::make_shared<PovRemovalGroup>();
        job.sharedRemovals = stereoRemovals;
    } else if (PovPassExportFlags == 2 && stereoRemovals) {
        stereoRemovals->marks = HoldPovFiles(job.removeFiles);
        job.removeFiles.clear();
        job.sharedRemovals = std::move(stereoRemovals);
    } else {
        stereoRemovals.reset();
    }
}

void PovRay_cls::AddAnimFrame(int32_t eye, int32_t frame)
{
    animQueue.push_back(MakeRenderJob(FormatName(GetFilePattern(true, eye), frame)));
}

void PovRay_cls::ClearAnimQueue()
{
    animQueue.clear();
    animIndex = 0;
}

void PovRay_cls::ShowAnimButtons()
{
    PovPagesDialogLink_cls* dialog = GetPovPagesDialog();
    if (!dialog) return;
    dialog->SetAnimButtonLabels(exportButtonLabel, renderButtonLabel);
    dialog->SetAnimButtonColours(exportButtonStop, renderButtonStop);
}

void PovRay_cls::StartExportAnim()
{
    exportRunning = 1;
    exportButtonLabel = wxT("StopExport");
    exportButtonStop = true;
    ShowAnimButtons();
}

void PovRay_cls::ResetExportAnim()
{
    exportRunning = 0;
    exportButtonLabel = wxT("ExportAnim");
    exportButtonStop = false;
    ShowAnimButtons();
}

void PovRay_cls::SetWaiting(bool on)
{
    renderButtonLabel = on ? wxT("Waiting...") : wxT("RenderAnim");
    ShowAnimButtons();
}

void PovRay_cls::StartRenderAnim()
{
    // The sequence's frames were written with the settings in force now.
    animCacheUse = GetRadiosityCacheUse();
    animIndex = 0;
    // An outcome still on its way belongs to an earlier sequence; the new
    // one waits for that run's thread, not for its report.
    animOutcomePending = false;
    animRunning = 1;
    renderButtonLabel = wxT("StopAnim");
    renderButtonStop = true;
    ShowAnimButtons();
}

void PovRay_cls::ResetRenderAnim()
{
    animRunning = 0;
    renderButtonLabel = wxT("RenderAnim");
    renderButtonStop = false;
    ShowAnimButtons();
}

void PovRay_cls::PollRenderAnim()
{
    if (!animRunning) {
        if (animThread && !animThread->IsRunning()) GetPovSceneLink().SetStatus(wxT("not rendering"), 2);
        return;
    }
    // The thread ends before its outcome reaches this thread: until the
    // outcome is in, the frame that ran may still stop the sequence.
    if (IsAnimThreadRunning() || animOutcomePending || IsRenderAnimPaused()) return;
    // An empty queue, or an index a new export left behind, starts nothing.
    if (animIndex < 0 || animIndex >= GetQueuedFrameCount()) {
        ResetRenderAnim();
        return;
    }
    animThread.reset();
    animThread = std::make_unique<ThreadPovRay>();
    const uint64_t run = ++animRunCount;
    animOutcomePending = true;
    animThread->Start(animQueue[static_cast<size_t>(animIndex)], [run](const PovRenderOutcome& outcome) {
        PovRay_cls* povRay = GetPovRay();
        ReportRunEnd(outcome, povRay && povRay->EndAnimFrame(run, outcome));
    });
    GetPovSceneLink().SetStatus(wxString::FromUTF8(FormatC("PovRendering %d/%d", animIndex + 1, GetQueuedFrameCount())), 2);
    ++animIndex;
    if (animIndex >= GetQueuedFrameCount()) ResetRenderAnim();
}

bool PovRay_cls::EndAnimFrame(uint64_t run, const PovRenderOutcome& outcome)
{
    if (run != animRunCount) return false;
    animOutcomePending = false;
    if (outcome.succeeded || !animRunning) return false;
    ResetRenderAnim();
    return true;
}

void PovRay_cls::WaitForRenders()
{
    for (std::unique_ptr<ThreadPovRay>& slot : renderSlots)
        if (slot) slot->Wait();
    if (animThread) animThread->Wait();
}
