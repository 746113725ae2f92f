// The main window's picture outputs: "Save snapshot" (6017) and "Copy
// snapshot" (6018) ask view 0 for its next picture; "Save image sequence"
// (6019) shows the sequence dialog, whose button starts the run (6020);
// playback then drives the run, view 0 saving each frame it draws, until it
// stops (6022). "About" (5014) shows the program's version and the system.
#include <algorithm>
#include <vector>

#include <GL/gl.h>

#include <wx/intl.h>

#include "app/AboutBox.h"
#include "app/CameraLinkQuestion.h"
#include "app/FrameMain.h"
#include "app/FrameViews.h"
#include "app/Main.h"
#include "app/ShellLinks.h"
#include "core/DF3Frame.h"
#include "core/DF3Seq.h"
#include "core/DF3SeqCtrl.h"
#include "core/MessageBox.h"
#include "core/ReplaceQuestion.h"
#include "core/SceneTime.h"
#include "core/WritableFolder.h"
#include "povray/PovRay.h"
#include "povray/PovRenderTypePage.h"
#include "render/PreviewProperty.h"
#include "view/ImgSequence.h"
#include "view/MainGLCanvas.h"
#include "view/PixelBuffer.h"
#include "view/RenderTarget.h"
#include "view/SnapshotSaver.h"

namespace {

// The first view camera a view is bound to in its mode list.
constexpr int kFirstCameraMode = 8;

ImgSequence_cls* ImageSequenceOf(FrameMain_cls& frame)
{
    Main_cls* core = frame.GetCore();
    return core ? core->GetImageSequence() : nullptr;
}

FrameViews_cls* FrameViewsOf(FrameMain_cls& frame) { return dynamic_cast<FrameViews_cls*>(&frame.GetViews()); }

} // namespace

// ---- where view 0's pictures go

bool FrameSnapshotWriter_cls::ChooseFile(bool stereo)
{
    Main_cls* core = frame->GetCore();
    if (!core) return false;
    SnapshotSaver& saver = core->GetSnapshotSaver();
    DF3SeqCtrl_cls* data = frame->GetDataController();
    const wxString dataFile = data ? data->GetSlotCurrentFileName(data->GetActiveSlotIndex()) : wxString();
    if (!saver.ChooseFile(SnapshotSaver::ProposeName(frame->lastOpenedIMG.GetValue(), dataFile))) return false;
    // The name typed is not always a name written: ".png" may be added, and
    // a stereo view writes its eyes' "L" and "R" files instead.
    std::vector<wxString> names;
    if (stereo) {
        for (int eye = 1; eye <= 2; ++eye) names.push_back(SnapshotFileName(EyeSuffixedName(saver.chosenName, eye)));
    } else {
        names.push_back(SnapshotFileName(saver.chosenName));
    }
    if (!ConfirmReplacing(frame, wxGetTranslation(wxT("Snapshot")), names)) return false;
    frame->lastOpenedIMG.SetValue(saver.chosenName);
    return true;
}

void FrameSnapshotWriter_cls::SaveToChosenFile(const ViewImage& image, int eye)
{
    Main_cls* core = frame->GetCore();
    if (!core) return;
    SnapshotSaver& saver = core->GetSnapshotSaver();
    if (eye != 0) saver.SetEyeSuffix(eye);
    saver.SaveToChosenFile(image);
}

void FrameSnapshotWriter_cls::CopyToClipboard(const ViewImage& image)
{
    if (Main_cls* core = frame->GetCore()) core->GetSnapshotSaver().CopyToClipboard(image);
}

void FrameSnapshotWriter_cls::SaveSequenceFrame(const ViewImage& image, int32_t step, int eye)
{
    Main_cls* core = frame->GetCore();
    ImgSequence_cls* sequence = ImageSequenceOf(*frame);
    if (!core || !sequence) return;
    SnapshotSaver& saver = core->GetSnapshotSaver();
    if (step > sequence->GetLastSavedStep() && eye <= 1) frame->NoteImageSequenceFrameData();
    // A frame that cannot be queued counts as failed at the run's end.
    if (!sequence->SaveFrame(saver, image, step, eye)) frame->NoteImageSequenceFrameRefused();
    // The second eye ends a stereo frame; a mono frame ends at once.
    if (eye == 0 || eye == 2) sequence->NoteFrameSaved(step);
    const wxString written = saver.GetLastWritten();
    if (!written.empty()) frame->lastOpenedIMG.SetValue(written);
}

// ---- view 0 and the image sequence

bool FrameViews_cls::IsRecordingImageSequence()
{
    MainGLCanvas_cls* view = GetView(0);
    return view && view->recordingImages && FeedsImageSequence(*view);
}

bool FrameViews_cls::FeedsImageSequence(const MainGLCanvas_cls& view)
{
    return imageSequenceLinked && &view == GetView(0) && ImageSequenceOf(*frame);
}

void FrameViews_cls::DrawSequenceOutline(MainGLCanvas_cls& view)
{
    ImgSequence_cls* sequence = ImageSequenceOf(*frame);
    if (!sequence) return;
    const wxSize client = view.GetClientSize();
    glColor3f(1.0f, 0.4f, 0.4f);
    sequence->DrawOutline(client.x, client.y, view.projection);
}

int FrameViews_cls::GetSequenceOutputHeight(const MainGLCanvas_cls& view)
{
    ImgSequence_cls* sequence = ImageSequenceOf(*frame);
    return sequence && FeedsImageSequence(view) ? sequence->GetRunOutputHeight() : 0;
}

int FrameViews_cls::GetSequenceOutputWidth(const MainGLCanvas_cls& view)
{
    ImgSequence_cls* sequence = ImageSequenceOf(*frame);
    return sequence && FeedsImageSequence(view) ? sequence->GetRunOutputWidth() : 0;
}

void FrameViews_cls::OnViewResized(MainGLCanvas_cls& view)
{
    ImgSequence_cls* sequence = ImageSequenceOf(*frame);
    if (!sequence || !FeedsImageSequence(view)) return;
    const wxSize client = view.GetClientSize();
    sequence->SetSize(client.x, client.y, static_cast<float>(view.projection.angle), false);
}

// ---- commands

void FrameMain_cls::OnSaveSnapshot(wxCommandEvent&)
{
    MainGLCanvas_cls* view = GetCanvas(0);
    if (!view) return;
    view->snapshotRequest = true;
    RefreshCanvas(0, true);
}

void FrameMain_cls::OnCopySnapshot(wxCommandEvent&)
{
    MainGLCanvas_cls* view = GetCanvas(0);
    if (!view) return;
    view->snapshotRequest = true;
    view->snapshotToClipboard = true;
    RefreshCanvas(0, true);
}

void FrameMain_cls::OnSaveImageSequence(wxCommandEvent&)
{
    ImgSequence_cls* sequence = ImageSequenceOf(*this);
    MainGLCanvas_cls* view = GetCanvas(0);
    if (!sequence || !view) return;
    // During its own run the dialog is shown as it is, with its Abort
    // button: its name, size and first number are the run's.
    if (view->recordingImages) {
        sequence->ShowGUI(this);
        return;
    }
    const wxSize client = view->GetClientSize();
    sequence->SetSize(client.x, client.y, static_cast<float>(view->projection.angle), false);
    sequence->firstNumber.value =
        std::clamp(GetSceneTime().workMin.value, 0, ImgSequence_cls::kMaxFirstNumber);
    if (FrameViews_cls* views = FrameViewsOf(*this)) views->SetImageSequenceLinked(true);
    sequence->SetPath(lastOpenedIMG.GetValue());
    sequence->UpdateGUI(true);
    sequence->ShowGUI(this);
}

void FrameMain_cls::NoteImageSequenceFrameRefused() { ++imageRun.refused; }

void FrameMain_cls::NoteImageSequenceFrameData()
{
    for (int32_t slot = 0; slot < DF3SeqCtrl_cls::kSlotCount; ++slot) {
        DF3Seq_cls& data = dataController->GetSlot(slot);
        if (data.GetSequences().empty() || data.GetCurrentFrame().IsUsable()) continue;
        imageRun.framesWithoutData.push_back(GetSceneTime().GetCurrentFrame());
        return;
    }
}

void FrameMain_cls::OnRunImageSequence(wxCommandEvent&)
{
    ImgSequence_cls* sequence = ImageSequenceOf(*this);
    MainGLCanvas_cls* view = GetCanvas(0);
    if (!sequence || !view || view->recordingImages) return;
    wxWindow* parent = sequence->GetGUI() ? static_cast<wxWindow*>(sequence->GetGUI()) : this;
    const wxString caption = wxGetTranslation(wxT("Output Image Sequence"));
    // From here on the run works from the settings its click took, and the
    // windows are held until it ends; a refusal or a No below gives them back.
    sequence->StartRun();
    UpdateRunHold();
    struct HoldAfterStart {
        FrameMain_cls& frame;
        ~HoldAfterStart() { frame.UpdateRunHold(); }
    } holdAfterStart{*this};

    // Checked first: a refused run asks nothing else.
    const wxSize client = view->GetClientSize();
    const wxString misfit = sequence->CheckOutputFits(client.x, client.y);
    if (!misfit.empty()) {
        sequence->ResetRenderButton();
        ShowMessageBox(parent, misfit, wxGetTranslation(wxT("Image Sequcnce Output")));
        return;
    }
    // Every frame would fail into a folder that is not there, is read-only
    // or is full: told before the first frame is drawn.
    if (const wxString missing = FolderWriteFailure(sequence->GetFrameFileName()); !missing.empty()) {
        sequence->ResetRenderButton();
        ShowMessageBox(parent, missing, caption);
        return;
    }
    // The run holds the data through its questions: a file dropped or
    // opened while one is up would be the scene the run then records.
    struct AskingScope {
        bool& flag;
        explicit AskingScope(bool& flag) : flag(flag) { flag = true; }
        ~AskingScope() { flag = false; }
    } asking(sequence->asking);
    if (view->GetViewMode() < kFirstCameraMode &&
        AskYesNo(parent, caption, CameraLinkQuestion())) {
        if (PovRay_cls* povRay = GetPovRay().GetController()) {
            const int32_t camera = povRay->GetRenderTypePage().GetRenderCamera();
            if (camera != -2) view->SetViewToCamera(camera);
        }
    }
    SceneTime_cls& time = GetSceneTime();
    if (time.GetStep() != 1 &&
        AskYesNo(parent, caption,
                 wxGetTranslation(wxT("Skipping number is: ")) + wxString::Format(wxT("%d"), time.GetStep()) + wxT("\n") +
                     wxGetTranslation(wxT("Change Skipping to 1 ?")))) {
        time.step.value = 1;
        RefreshPlayInputs();
    }

    // The whole work area, from its start: each frame writes one file, or
    // an "L" and an "R" file from a stereo view.
    time.SetCurrentFrame(time.workMin.value);
    time.ClampToWorkArea();
    const int32_t expected =
        std::max((time.workMax.value - time.GetCurrentFrame()) / std::max(time.GetStep(), 1) + 1, 1);
    std::vector<int> eyes{0};
    if (view->IsStereo()) eyes = {1, 2};
    std::vector<wxString> names;
    for (int32_t i = 0; i < expected; ++i)
        for (const int eye : eyes) names.push_back(sequence->GetRunFileName(i, eye));
    // Asked before the run records anything: the question's own loop paints.
    if (!ConfirmReplacing(parent, caption, names)) {
        sequence->ResetRenderButton();
        return;
    }

    if (FrameViews_cls* views = FrameViewsOf(*this)) views->SetImageSequenceLinked(true);
    view->snapshotRequest = true;
    view->recordingImages = true;
    imageRun = ImageSequenceRun();
    // Failures of an earlier run are not this run's.
    if (Main_cls* owner = GetCore()) owner->GetSnapshotSaver().TakeSequenceFailures();
    ForceRedraw(0);
    imageRun.expected = expected;
    // Quick show reads no frame and draws the nearest one in memory: the run
    // would write other frames' data. It reads every frame.
    dataController->quickShow = 0;
    time.playMode = 3;
    time.playDirection = 1;
    time.playing = 1;
    GetControlPanel().UpdateButtonColours();
    time.Update(true);
    RefreshCanvas(0, true);
}

void FrameMain_cls::ReportImageSequenceEnd()
{
    MainGLCanvas_cls* view = GetCanvas(0);
    if (!view || !view->recordingImages) return;
    view->recordingImages = false;
    view->snapshotRequest = false;
    GetSceneTime().playing = 0;
    ImgSequence_cls* sequence = ImageSequenceOf(*this);
    if (sequence) sequence->ResetRenderButton();
    UpdateRunHold();
    // Every frame handed over is written (or failed) before the run is judged.
    wxString firstFailure;
    const int32_t failed =
        (GetCore() ? GetCore()->GetSnapshotSaver().TakeSequenceFailures(&firstFailure) : 0) + imageRun.refused;
    ForceRedraw(0);
    RefreshCanvas(0, true);
    // An abort, or playback stopped some other way, ends the run early: the
    // end says how far it came, never that it finished.
    const int32_t saved = sequence ? sequence->GetSavedCount() : 0;
    const bool stopped = saved < imageRun.expected;
    const std::vector<int32_t>& empty = imageRun.framesWithoutData;
    if (failed == 0 && !stopped && empty.empty()) {
        ShowMessageBox(this, wxGetTranslation(wxT("Image sequence output finished.")), wxGetTranslation(wxT("Finished")));
        return;
    }
    wxString text;
    if (stopped)
        text = wxString::Format(wxGetTranslation(wxT("The image sequence stopped after %d of %d frames.")), saved,
                                imageRun.expected);
    if (failed > 0) {
        if (!text.empty()) text += wxT("\n");
        text += wxString::Format(wxGetTranslation(wxT("The image sequence ended; %d of its images could not be written.")),
                                 failed);
        if (!firstFailure.empty()) text += wxT("\n") + firstFailure;
    }
    if (!empty.empty()) {
        // Their pictures show the box without data: the user must know
        // which ones they are.
        wxString frames;
        for (size_t i = 0; i < empty.size(); ++i) {
            if (i == kListedNames) {
                frames += wxString::Format(wxGetTranslation(wxT(" and %d more")), static_cast<int>(empty.size() - i));
                break;
            }
            frames += wxString::Format(i == 0 ? wxT("%d") : wxT(", %d"), empty[i]);
        }
        if (!text.empty()) text += wxT("\n");
        text += empty.size() == 1
                    ? wxString::Format(wxGetTranslation(wxT("The image sequence ended; frame %s had no data (its file could "
                                                            "not be read), and its image shows none.")),
                                       frames)
                    : wxString::Format(wxGetTranslation(wxT("The image sequence ended; frames %s had no data (their files "
                                                            "could not be read), and their images show none.")),
                                       frames);
    }
    ShowMessageBox(this, text, wxGetTranslation(wxT("Output Image Sequence")));
}

void FrameMain_cls::OnAbout(wxCommandEvent&)
{
    const GLVersionRecord& version = GetGLVersion();
    const PreviewProperty_cls* preview = GetPreviewSettings();
    const AboutFacts facts = GatherAboutFacts(version.major, version.minor, preview && preview->use3DTexture != 0,
                                              BufferObjectsAvailable(), RenderTargetsAvailable());
    AboutBox_cls box(this, -1, wxGetTranslation(wxT("About Voxlume Nimbra")), ComposeAboutText(facts));
    box.ShowModal();
}
