/*
 * Keeps the scene's cameras in a fixed pool of slots, of which the first count.value are in use.
 * Inserting and deleting copy contents between slots with CopyFrom and leave the camera objects
 * where they are, so a slot keeps its stereo link whatever camera it holds. User edits go through
 * the undo history: AddCamera and DeleteActiveCamera push a pair of opposite commands, and running
 * those calls InsertCamera or DeleteCamera. Reading a project fills the list directly, one camera
 * per section, without the history. The dialog is optional, and calls to it are skipped while
 * there is none.
 */
#include "scene/CameraPathCtrl.h"

#include <algorithm>
#include <string>

#include "core/AnimationContext.h"
#include "core/TextCodec.h"
#include "core/UserPresenter.h"
#include "scene/PathDrawParams.h"

namespace {

// Ids of the main window's commands.
constexpr int kPathFullRefresh = 6103;
constexpr int kBindCameraRowsCommand = 6105;
constexpr int kRefillViewChoicesCommand = 6106;

const wxString kCameraPathHeader = wxT("--CameraPath");

bool IsCameraPathHeader(const wxString& line) { return IsTagLine(line, kCameraPathHeader); }

// A parameter that is no longer the one the commands made before were made
// for: they find it gone and do nothing.
void RenewIdentity(Parameter_cls& parameter)
{
    // Built only to obtain a new identity; the parameter's own keys and values stay as they are.
    const Parameter_cls fresh(parameter.GetDimension(), parameter.GetName());
    parameter.SetIdentity(fresh.GetIdentity());
}

} // namespace

// An empty name releases whatever parameter is held. Otherwise the match is by name alone, so it
// applies whichever camera the parameter belongs to.
void CameraListHost_cls::ReleaseActiveParameter(const wxString& name)
{
    Parameter_cls* held = GetActiveParameter();
    if (held && (name.empty() || held->GetName() == name)) SetActiveParameter(nullptr);
}

// ---- construction

CameraPathCtrl_cls::CameraPathCtrl_cls(CameraListHost_cls* listHost, CameraStereoLink_cls* stereo)
    : host(listHost ? listHost : &defaultHost)
{
    for (auto& camera : cameras) camera = std::make_unique<CameraPathGLGUI_cls>();
    // Every slot gets the link, used or not, because CopyFrom will not bring one along later.
    SetStereoGram(stereo);
    items.Add(&count, wxT("CameraNum="), wxT("1"));
    items.Add(&useEnsemble, wxT("UseEnsemble="), wxT("0"));
    items.Add(&ensembleSamples, wxT("EnsembleSampleNum="), wxT("4"));
}

// The dialog is destroyed while the cameras still exist, and gui is cleared because CreateGUI gave
// it that dialog's window.
CameraPathCtrl_cls::~CameraPathCtrl_cls()
{
    dialog.reset();
    gui = nullptr;
}

// ---- lookups

CameraPathGLGUI_cls* CameraPathCtrl_cls::GetActiveCamera()
{
    // Deleting the first camera while it is active leaves -1 here. The index is held to the pool,
    // not to the count, so the result is never null, even with an empty list.
    if (activeIndex < 0) activeIndex = 0;
    return cameras[static_cast<size_t>(std::min(activeIndex, kPoolSize - 1))].get();
}

void CameraPathCtrl_cls::SetActiveIndex(int32_t index) { activeIndex = std::clamp(index, 0, kPoolSize - 1); }

CameraPathGLGUI_cls* CameraPathCtrl_cls::GetCamera(int32_t index)
{
    return index >= 0 && index < count.value ? cameras[static_cast<size_t>(index)].get() : nullptr;
}

// Unlike GetCamera, this also reaches slots beyond the cameras in use.
CameraPathGLGUI_cls* CameraPathCtrl_cls::GetSlot(int32_t index)
{
    return index >= 0 && index < kPoolSize ? cameras[static_cast<size_t>(index)].get() : nullptr;
}

void CameraPathCtrl_cls::DrawCameras(const CameraRecord_cls& view, bool positionActive, bool anchorActive)
{
    for (int32_t i = 0; i < count.value; ++i) {
        CameraPathGLGUI_cls& camera = *cameras[static_cast<size_t>(i)];
        // The camera whose record equals the view is the one being looked through, so its own path
        // is not drawn.
        if (camera.GetRecord().IsSame(view)) continue;
        camera.DrawPath(positionActive, anchorActive);
    }
}

// Appends the values the drawing of the used cameras depends on, so that two keys can be compared
// to detect a change. CamSky is not listed; with the sky option it shows in the record's up
// vector.
void CameraPathCtrl_cls::AppendDrawKey(std::vector<double>& key) const
{
    key.push_back(count.value);
    key.push_back(activeIndex);
    for (int32_t i = 0; i < count.value; ++i) {
        const CameraPathGLGUI_cls& camera = *cameras[static_cast<size_t>(i)];
        key.push_back(camera.geometry.value);
        key.push_back(camera.viewAngle.value);
        const CameraRecord_cls& record = camera.GetRecord();
        key.insert(key.end(), record.position, record.position + 3);
        key.insert(key.end(), record.frame.direction, record.frame.direction + 3);
        key.insert(key.end(), record.frame.up, record.frame.up + 3);
        key.insert(key.end(), camera.GetAnchorPoint(), camera.GetAnchorPoint() + 3);
        for (const Parameter_cls* parameter : {&camera.CamPos, &camera.CamTop, &camera.AncPos, &camera.CamRotYPR})
            AppendPathDrawKey(*parameter, key);
    }
}

// ---- list operations

void CameraPathCtrl_cls::NewIdentities()
{
    for (auto& camera : cameras) {
        for (Parameter_cls* parameter :
             {&camera->CamPos, &camera->CamTop, &camera->AncPos, &camera->CamRotYPR, &camera->CamSky})
            RenewIdentity(*parameter);
    }
}

// Slots keep their old contents; InsertCamera overwrites a slot before it counts as used again.
void CameraPathCtrl_cls::Clear()
{
    count.value = 0;
    activeIndex = 0;
    ++reading;
    NewIdentities();
}

void CameraPathCtrl_cls::AddCamera()
{
    if (count.value >= kPoolSize) return;
    const int32_t index = count.value;
    CommandHistory_cls& history = GetCommandHistory();
    history.Push(std::make_unique<ComCameraAdd_cls>(this, index, nullptr),
                 std::make_unique<ComCameraDelete_cls>(this, index));
    // The insertion happens here, by running the command just pushed, so the first run and a later
    // redo take the same path.
    history.Redo();
}

void CameraPathCtrl_cls::DeleteActiveCamera()
{
    // The last remaining camera cannot be deleted.
    if (count.value <= 1) return;
    const int32_t index = GetActiveIndex();
    if (index >= count.value) return;
    CommandHistory_cls& history = GetCommandHistory();
    // The undo command copies the camera in its constructor, before Redo shifts other contents
    // into the slot.
    history.Push(std::make_unique<ComCameraDelete_cls>(this, index),
                 std::make_unique<ComCameraAdd_cls>(this, index, cameras[static_cast<size_t>(index)].get()));
    history.Redo();
}

void CameraPathCtrl_cls::InsertCamera(int32_t index, const CameraPathGLGUI_cls* source, bool refresh)
{
    const int32_t n = count.value;
    if (index < 0 || index > n || n >= kPoolSize) return;
    // Runs from the top down so that each slot is copied before it is overwritten. With three
    // cameras and index 1, slot 3 takes slot 2, slot 2 takes slot 1, and slot 1 is then free for
    // the new one. Records are not copied and stay stale until the next evaluation.
    for (int32_t i = kPoolSize - 1; i > index; --i) cameras[static_cast<size_t>(i)]->CopyFrom(*cameras[i - 1]);
    CameraPathGLGUI_cls& slot = *cameras[static_cast<size_t>(index)];
    if (source)
        slot.CopyFrom(*source);
    else
        slot.SetDefaults();
    count.value = n + 1;
    if (refresh && dialog) dialog->RefreshCameraChoices();
    PostCommandToMain(kRefillViewChoicesCommand);
    PostCommandToMain(kPathFullRefresh);
}

void CameraPathCtrl_cls::DeleteCamera(int32_t index)
{
    const int32_t n = count.value;
    if (index < 0 || index >= n) return;
    // Released before the contents shift, since the same parameter object will afterwards hold
    // another camera's keys.
    host->ReleaseActiveParameter(wxT("CamPos"));
    host->ReleaseActiveParameter(wxT("AncPos"));
    for (int32_t j = index; j < kPoolSize - 1; ++j) cameras[static_cast<size_t>(j)]->CopyFrom(*cameras[j + 1]);
    count.value = n - 1;
    // Keeps the same camera active when an earlier one goes: active 2 with index 1 deleted becomes
    // 1. If the active camera itself goes, the one before it takes over.
    if (activeIndex >= index) --activeIndex;
    if (dialog) {
        dialog->RebindCameraPathPage();
        dialog->RefreshCameraChoices();
    }
    PostCommandToMain(kRefillViewChoicesCommand);
    PostCommandToMain(kBindCameraRowsCommand);
    PostCommandToMain(kPathFullRefresh);
}

void CameraPathCtrl_cls::EvaluateAll(double t)
{
    for (auto& camera : cameras) camera->EvaluateAt(t);
}

void CameraPathCtrl_cls::SetStereoGram(CameraStereoLink_cls* stereo)
{
    for (auto& camera : cameras) camera->SetStereoGram(stereo);
}

// ---- text

void CameraPathCtrl_cls::ClampCount() { count.value = std::clamp(count.value, 0, kPoolSize); }

void CameraPathCtrl_cls::ReadConfig(std::istream& stream, const wxString& line)
{
    if (IsCameraPathHeader(line)) {
        const int32_t index = count.value;
        if (index >= 0 && index < kPoolSize) {
            // Appends with defaults first, so that settings the section lacks do not come from the
            // slot's previous camera.
            InsertCamera(index, nullptr, false);
            cameras[static_cast<size_t>(index)]->ReadConfig(stream, line);
        } else {
            // No slot is left: the section is read past and dropped.
            CameraPathGLGUI_cls dropped;
            dropped.ReadConfig(stream, line);
        }
    }
    items.ParseLine(line.ToStdWstring());
    settingsItems.ParseLine(line.ToStdWstring());
    ClampCount();
    ensembleSamples.value = std::clamp(ensembleSamples.value, 1, 255);
}

wxString CameraPathCtrl_cls::WriteConfig(bool withCameras)
{
    if (!withCameras) return settingsItems.ToText();
    wxString text;
    for (int32_t i = 0; i < count.value; ++i) text += cameras[static_cast<size_t>(i)]->WriteConfig();
    // The count must follow the sections, because the reader appends at the current count:
    // "CameraNum=2" read first would send two sections to slots 2 and 3.
    text += items.ToText();
    return text;
}

// ---- dialog

void CameraPathCtrl_cls::CreateGUI(wxWindow* parent)
{
    // A factory that returns null leaves dialog empty, so a later call tries again.
    if (dialog || !dialogFactory) return;
    dialog = dialogFactory(*this, parent);
    if (dialog) SetGUI(dialog->GetWindow());
}

void CameraPathCtrl_cls::UpdateGUI(bool force)
{
    if (!dialog) return;
    // Brings the position's current value to the current time before the controls are updated.
    GetActiveCamera()->CamPos.Evaluate(GetCurrentTime());
    dialog->UpdateControls();
}

// ---- commands

ComCameraAdd_cls::ComCameraAdd_cls(CameraPathCtrl_cls* cameraList, int32_t cameraIndex,
                                   const CameraPathGLGUI_cls* camera)
    : ComCameraBase_cls(cameraList, cameraIndex),
      copy(camera ? std::make_unique<CameraPathGLGUI_cls>(*camera) : nullptr)
{
}

bool ComCameraAdd_cls::Execute(bool)
{
    // After another reading the index could mean a different camera, so the command then does
    // nothing. A null copy inserts a default camera.
    if (SameReading()) list->InsertCamera(index, copy.get(), true);
    return false;
}

bool ComCameraDelete_cls::Execute(bool)
{
    if (SameReading()) list->DeleteCamera(index);
    return false;
}
