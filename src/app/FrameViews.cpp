/*
 * Creates and owns the view panels and passes calls both ways between them and the main window.
 * The shell addresses a view by index, which GetPanel and GetView turn into a panel or canvas, or
 * into null where there is none. The views, for their part, ask this object for cameras, lights,
 * clipping boxes and selection, and it looks these up through the frame at the time of the call.
 * The active view, the anchor and the manipulator's drag are shared through GetViewState. The
 * panels have to exist before LinkViews and CreateMouseStates run, since both reach just the views
 * present at that moment.
 */
#include "app/FrameViews.h"

#include <algorithm>
#include <vector>

#include <GL/gl.h>
#include <wx/menu.h>

#include "app/CameraLinks.h"
#include "app/FrameLights.h"
#include "app/FrameMain.h"
#include "app/GLExtraFrame.h"
#include "app/Main.h"
#include "app/PreferenceMouseBindings.h"
#include "app/ShortcutManager.h"
#include "core/AnimationContext.h"
#include "core/DF3SeqCtrl.h"
#include "core/SceneTime.h"
#include "filters/FilterClipping.h"
#include "filters/FilterGlobals.h"
#include "filters/FilterKinds.h"
#include "filters/FilterParamList.h"
#include "filters/FilterWithParameter.h"
#include "objects/PovDiffObject.h"
#include "objects/PovObject.h"
#include "povray/PovRay.h"
#include "render/PreviewProperty.h"
#include "scene/CameraPathCtrl.h"
#include "scene/CameraPathGLGUI.h"
#include "scene/HotSpots.h"
#include "scene/LightSRC.h"
#include "scene/PathDrawParams.h"
#include "view/DrawingBoxNode.h"
#include "view/GLCanvasCtrl.h"
#include "view/Gizmo.h"
#include "view/MainGLCanvas.h"
#include "view/MouseState.h"
#include "view/StereoGram.h"
#include "view/StereoGramGUI.h"
#include "view/ViewShared.h"

namespace {

// The views' manipulator as the objects draw it.
class ViewObjectGizmo : public ObjectGizmo {
public:
    // Keeps a reference to the placement, so the adapter must not outlive it. DrawObjectGizmo
    // builds one on the stack for a single draw.
    explicit ViewObjectGizmo(GizmoPlacement& placement) : gizmo(placement) {}
    void SetScale(double x, double y, double z) override { gizmo.SetScale(x, y, z); }
    void Draw(const double* position, double size, int name, const double* axisScale, const CameraRecord_cls& record,
              int style, const double* angles) override
    {
        gizmo.Draw(position, size, name, axisScale, record, style, angles);
    }
    bool DrawAtSelectedKeys(Parameter_cls& placement, const double* offset, int style, const double* angles) override
    {
        return gizmo.DrawAtSelectedKeys(placement, nullptr, nullptr, offset, style, angles);
    }

private:
    GizmoPlacement& gizmo;
};

// Calls back with every entry of every slot's list; stops when it answers true.
template <typename Visit> void ForEachFilterEntry(DF3SeqCtrl_cls* data, Visit visit)
{
    if (!data) return;
    for (int32_t slot = 0; slot < DF3SeqCtrl_cls::kSlotCount; ++slot) {
        // A slot whose parameters are not a FilterParamList_cls has no entries to visit and is
        // passed over.
        auto* list = dynamic_cast<FilterParamList_cls*>(&data->GetSlotParams(slot));
        if (!list) continue;
        // Leaves the whole function, not just this slot, so a visitor that answers true sees no
        // entry of the later slots either.
        for (int32_t i = 0; i < list->GetCount(); ++i)
            if (visit(*list->GetAt(i))) return;
    }
}

// The user or difference object whose placement the parameter is.
FilterWithParameter_cls* FindObjectOf(DF3SeqCtrl_cls* data, const Parameter_cls& parameter)
{
    // The match is by address, not by name or value: two objects at the same position still have
    // separate parameters, and just the owner of this one is returned. The lambda answers true as
    // soon as it has a match, which ends the walk. Null means that no object entry owns the
    // parameter.
    FilterWithParameter_cls* found = nullptr;
    ForEachFilterEntry(data, [&](FilterBase_cls& entry) {
        if (entry.GetKind() != kKindObject && entry.GetKind() != kKindDiffObject) return false;
        auto* object = dynamic_cast<FilterWithParameter_cls*>(&entry);
        if (object && object->GetParameter() == &parameter) found = object;
        return found != nullptr;
    });
    return found;
}

// Views 0-3 of the main window start free, from +Z, from -X and from -Y.
constexpr int kMainViewCount = 4;
constexpr int kInitialModes[kMainViewCount] = {0, 6, 1, 3};

} // namespace

// No panel is made here; CreateMainViews does that once the parent windows exist. The frame is
// kept as a plain pointer that the methods follow without a test, so it has to outlive this
// object.
FrameViews_cls::FrameViews_cls(FrameMain_cls* frameIn) : frame(frameIn), snapshots(frameIn) {}


FrameViews_cls::~FrameViews_cls()
{
    // The views ask this object; they go first. Panel 4 goes with its window.
    if (extra) {
        // Deleted directly because Destroy on a top-level window just queues it for idle time,
        // when this object, which its view still asks, would be gone.
        extra->Hide();
        delete extra.get();
    }
    for (int i = 0; i < kMainViewCount; ++i) {
        // Destroy on a child window deletes it at once, so no canvas is left to call back after
        // this loop. Clearing the slot makes GetPanel answer null for a view already taken down
        // while the later ones follow.
        if (GLCanvasCtrl_cls* panel = panels[static_cast<std::size_t>(i)]) panel->Destroy();
        panels[static_cast<std::size_t>(i)] = nullptr;
    }
}

void FrameViews_cls::CreateMainViews(const std::array<wxWindow*, 4>& parents)
{
    for (int i = 0; i < kMainViewCount; ++i) {
        // wxWANTS_CHARS lets a panel receive keys such as the arrows, Tab and Enter, which the
        // window's keyboard navigation would otherwise take for itself.
        const long style = i == 3 ? wxWANTS_CHARS | wxNO_BORDER | wxCLIP_CHILDREN : wxWANTS_CHARS;
        panels[static_cast<std::size_t>(i)] =
            new GLCanvasCtrl_cls(parents[static_cast<std::size_t>(i)], this, style,
                                 wxString::Format(wxT("MainGLCanvas %d"), i), nullptr, i, kInitialModes[i]);
    }
    // The first view takes the view commands and the camera keys until
    // another one is used.
    ViewProcessState& state = GetViewState();
    state.activeView = state.lastNavigatedView = GetView(0);
}

void FrameViews_cls::CreateExtraWindow()
{
    // A second call keeps the window already there, so the panel pointers and links others hold to
    // it stay valid.
    if (extra) return;
    extra = new GLExtraFrame_cls(frame, this, nullptr);
}

GLCanvasCtrl_cls* FrameViews_cls::GetPanel(int32_t view) const
{
    // The extra view has no slot in panels, so its index is answered before the range test. Any
    // other index outside 0 to 3, such as -1, gives null instead of reading past the array.
    if (view == MainGLCanvas_cls::kExtraViewIndex) return extra ? extra->GetPanel() : nullptr;
    return view >= 0 && view < kMainViewCount ? panels[static_cast<std::size_t>(view)] : nullptr;
}

MainGLCanvas_cls* FrameViews_cls::GetView(int32_t view) const
{
    // Null covers both a bad index and a panel not created yet, so callers need a single test
    // before they use the canvas.
    GLCanvasCtrl_cls* panel = GetPanel(view);
    return panel ? panel->GetView() : nullptr;
}

// ---- the views as the shell sees them

void FrameViews_cls::LinkViews()
{
    // Goes over ordered pairs, so views 1 and 2 are linked once from each side. A view created
    // after this call is not linked until the method runs again.
    for (int32_t i = 0; i < kViewCount; ++i) {
        MainGLCanvas_cls* view = GetView(i);
        if (!view) continue;
        for (int32_t j = 0; j < kViewCount; ++j)
            if (j != i) view->LinkView(GetView(j));
        // The panel needs no test of its own: GetView(i) has just answered through it.
        GetPanel(i)->memoSyncOff = false;
    }
}

wxWindow* FrameViews_cls::GetActiveView() { return GetViewState().activeView; }

bool FrameViews_cls::ActivateGLContext()
{
    // Textures live in the context all views share; view 0 lends its window
    // once it is on screen and has made that context.
    MainGLCanvas_cls* canvas = GetView(0);
    // False means that no context is current, so a caller has to check the answer before it
    // creates or changes textures.
    return canvas && canvas->MakeCurrent();
}

bool FrameViews_cls::IsNavigationDirty(int32_t view)
{
    const MainGLCanvas_cls* canvas = GetView(view);
    return canvas && canvas->IsInertiaTurning();
}

void FrameViews_cls::UpdateNavigation(int32_t view)
{
    if (MainGLCanvas_cls* canvas = GetView(view)) canvas->UpdateNavigation(GetViewState().repaintLinked, true);
}

void FrameViews_cls::CreateMouseStates(Preference_cls& preferences)
{
    // This object owns the bindings, and the canvases are given a reference to them. A canvas that
    // does not exist yet is skipped and gets none later from here, so the views must be created
    // first.
    mouseBindings = std::make_unique<PreferenceMouseBindings_cls>(preferences);
    for (int32_t i = 0; i < kViewCount; ++i)
        if (MainGLCanvas_cls* canvas = GetView(i)) canvas->SetMouseBindings(*mouseBindings);
}

void FrameViews_cls::ForceRedraw(int32_t view)
{
    // Only marks the view's wanted state. Asking the window for a paint event is left to
    // RequestPaint.
    if (MainGLCanvas_cls* canvas = GetView(view)) canvas->GetWantedState().ForceRedraw();
}

void FrameViews_cls::RequestPaint(int32_t view)
{
    MainGLCanvas_cls* canvas = GetView(view);
    // Refresh queues a paint event and does not draw at once. False leaves the background
    // unerased, which would flicker under a picture that covers the whole canvas. A view that is
    // not on screen is left out.
    if (canvas && canvas->IsShownOnScreen()) canvas->Refresh(false);
}

void FrameViews_cls::SyncViewFromCamera(int32_t view)
{
    if (MainGLCanvas_cls* canvas = GetView(view)) canvas->SyncViewFromCamera();
}

void FrameViews_cls::FillViewChoice(int32_t view)
{
    GLCanvasCtrl_cls* panel = GetPanel(view);
    if (!panel) return;
    const int32_t count = frame->GetCameraPaths().GetCount();
    // A view looking through a camera the list no longer holds would show a
    // slot no choice names: it becomes free, before its choice is refilled.
    MainGLCanvas_cls* canvas = panel->GetView();
    // Camera indices start at 0, so a list of 3 cameras holds 0 to 2: a view on index 3 is freed,
    // one on index 2 keeps its camera.
    if (canvas->GetLinkedCamera() && canvas->pathIndex.value >= count) canvas->SetViewToCamera(-1);
    panel->FillViewChoice(count);
}

void FrameViews_cls::ShowExtraWindow()
{
    if (!extra) return;
    extra->Show();
    extra->Raise();
}

void FrameViews_cls::EnterFullScreen()
{
    if (extra) extra->EnterFullScreen();
}

void FrameViews_cls::LeaveFullScreen()
{
    if (extra) extra->LeaveFullScreen();
}

int32_t FrameViews_cls::GetLastNavigatedView()
{
    // The remembered pointer is compared with the views and not followed, so a view that is no
    // longer among them gives -1, as does a start with nothing navigated yet.
    const MainGLCanvas_cls* last = GetViewState().lastNavigatedView;
    for (int32_t i = 0; i < kViewCount; ++i)
        if (last && GetView(i) == last) return i;
    return -1;
}

bool FrameViews_cls::ShowsFreeOrCameraView(int32_t view)
{
    MainGLCanvas_cls* canvas = GetView(view);
    return canvas && (canvas->GetViewMode() == MainGLCanvas_cls::kModeFree || canvas->IsCameraView());
}

void FrameViews_cls::ReadConfig(std::istream& stream, const wxString& line)
{
    // Every panel is offered the line; the loop does not stop at one that recognises it, so each
    // panel must tell its own settings from the others'.
    for (int32_t i = 0; i < kViewCount; ++i)
        if (GLCanvasCtrl_cls* panel = GetPanel(i)) panel->ReadConfig(stream, line);
}

wxString FrameViews_cls::WriteConfig()
{
    wxString text;
    for (int32_t i = 0; i < kViewCount; ++i)
        if (GLCanvasCtrl_cls* panel = GetPanel(i)) text += panel->WriteConfig();
    return text;
}

void FrameViews_cls::UpdateCheckBoxes()
{
    for (int32_t i = 0; i < kViewCount; ++i)
        if (GLCanvasCtrl_cls* panel = GetPanel(i)) panel->UpdateCheckBoxes();
}

bool FrameViews_cls::GetViewRecord(int32_t view, CameraRecord_cls& record)
{
    MainGLCanvas_cls* canvas = GetView(view);
    if (!canvas) return false;
    // Written only when the view exists. On false the caller's record keeps what it held.
    record = canvas->viewRecord;
    return true;
}

bool FrameViews_cls::GetAnchorPoint(double* point)
{
    // The anchor belongs to the shared view state and not to a view, so there is an answer even
    // before a view exists. The caller provides room for three doubles.
    const double* anchor = GetViewState().anchor.position;
    std::copy(anchor, anchor + 3, point);
    return true;
}

void FrameViews_cls::RelinkCameras()
{
    // Frees each view that looks through a camera and sets up no new link. Unlike FillViewChoice,
    // which frees a view only when its index has fallen off the list's end, this also frees views
    // whose index is still in range, since the same index may now name another camera.
    for (int32_t i = 0; i < kViewCount; ++i) {
        MainGLCanvas_cls* canvas = GetView(i);
        if (canvas && canvas->GetLinkedCamera()) canvas->SetViewToCamera(-1);
    }
}

// ---- the main window as the views see it

wxWindow* FrameViews_cls::GetCommandWindow() { return frame; }

int FrameViews_cls::GetCameraCount() { return frame->GetCameraPaths().GetCount(); }

ViewCamera_cls* FrameViews_cls::GetCameraAt(int index) { return frame->GetCameraPaths().GetViewCamera(index); }

StereoGram_cls* FrameViews_cls::GetStereo() { return frame->GetStereoSettings(); }

ViewCamera_cls* FrameViews_cls::GetActiveCamera() { return frame->GetCameraPaths().GetActiveViewCamera(); }

void FrameViews_cls::OnGLVersionQueried(const GLVersionInfo_cls& version)
{
    FrameMain_cls::GLVersionRecord& record = frame->GetGLVersion();
    // FromUTF8 gives an empty string for bytes that are not valid UTF-8, so an empty text in the
    // record does not prove that the driver reported none.
    record.version = wxString::FromUTF8(version.versionText);
    record.extensions = wxString::FromUTF8(version.extensionText);
    record.major = version.majorVersion;
    record.minor = version.minorVersion;
    // On a slow start the first idle event (which hands the version to the
    // preview settings) can come before the first paint; the version must
    // still decide the texture mode then.
    if (!frame->IsFirstIdlePending()) frame->HandGLVersionToPreview();
}

Parameter_cls* FrameViews_cls::GetBoxSize() { return &frame->GetCore()->GetBoxSizeParam(); }

Parameter_cls* FrameViews_cls::GetBoxRotate() { return &frame->GetCore()->GetBoxRotateParam(); }

void FrameViews_cls::GetClipCorners(std::vector<double>& corners)
{
    for (const ClipBoxEntry& box : GetDrawingBoxTreeState().clipBoxes) {
        // Each box adds eight numbers: three for the lower corner, three for the upper, then the
        // selected and shown flags as 1 or 0. Two boxes make 16. A reader steps through the vector
        // by that stride, so a value added here changes the layout for it too. What the vector
        // held before is kept.
        corners.insert(corners.end(), box.lower, box.lower + 3);
        corners.insert(corners.end(), box.upper, box.upper + 3);
        corners.push_back(box.selected ? 1.0 : 0.0);
        corners.push_back(box.shown ? 1.0 : 0.0);
    }
}

void FrameViews_cls::GetVolumeClipRange(double* minimum, double* maximum)
{
    const DrawingBoxTreeState& state = GetDrawingBoxTreeState();
    std::copy(state.clipMin, state.clipMin + 3, minimum);
    std::copy(state.clipMax, state.clipMax + 3, maximum);
}

void FrameViews_cls::SelectTimeLineRow(const wxString& label)
{
    if (TimeLineLink_cls* timeLine = frame->GetDataController()->GetTimeLineGUI()) timeLine->SelectRow(label);
}

wxString FrameViews_cls::GetMemo() { return frame->memoString.GetValue(); }

void FrameViews_cls::SetMemo(const wxString& text) { frame->memoString.SetValue(text); }

void FrameViews_cls::MarkFrameStart() { frame->MarkFrameStart(); }

long FrameViews_cls::GetLoadStopwatchTime() { return frame->GetLoadStopwatch().Time(); }

void FrameViews_cls::ApplySettings() { frame->ApplySettings(); }

DrawingBoxTree_cls& FrameViews_cls::GetDrawingBoxTree() { return frame->GetDrawingBoxTree(false, false); }

bool FrameViews_cls::IsExportRunning() { return frame->GetPovRay().IsExportRunning(); }

int FrameViews_cls::GetEnsembleSampleCount()
{
    CameraPathCtrl_cls* list = frame->GetCameraPaths().GetList();
    // The result is at least 1, so it can serve as a loop count or a divisor. A stored count of 8
    // gives 8 with the ensemble on and 1 with it off; a stored 0 gives 1.
    if (!list || !list->useEnsemble.flag) return 1;
    return std::max(list->ensembleSamples.value, 1);
}

int FrameViews_cls::GetPovCameraType()
{
    PovRay_cls* povRay = ::GetPovRay();
    // Without a PovRay object the base class answers. The ViewHost_cls qualifier is needed there:
    // a plain GetPovCameraType() would call this method again without end.
    return povRay ? povRay->GetCameraType() : ViewHost_cls::GetPovCameraType();
}

double FrameViews_cls::GetPovCameraAngle()
{
    PovRay_cls* povRay = ::GetPovRay();
    return povRay ? povRay->GetCameraAngle() : ViewHost_cls::GetPovCameraAngle();
}

void FrameViews_cls::GetFocalSample(CameraRecord_cls& record, const CameraRecord_cls& anchor, int k, int n,
                                    double eyeSeparation)
{
    (void)n;
    // The record is both input and result: it is read for the shift of sample k and then
    // overwritten. A caller that still needs the record it passed in has to keep its own copy. The
    // sample count n plays no part in the result.
    record = PovRay_cls::GetFocalPoint(record, anchor.position, k, eyeSeparation);
}

void FrameViews_cls::AppendFocalSampleKey(std::vector<double>& key) { PovRay_cls::AppendFocalSampleKey(key); }

// ---- stereo settings

FrameStereo_cls::FrameStereo_cls(FrameMain_cls* frame)
    : settings(std::make_unique<StereoGram_cls>(frame)),
      cameraStereo(std::make_unique<StereoCameraLink_cls>(*settings))
{
    // cameraStereo is built from *settings, so settings has to be declared first in the class:
    // members are initialised in the order of declaration, whatever this constructor's list says.
    // Both callbacks capture the frame pointer and ask it when called, so the time is the current
    // one, and the frame has to live as long as they can be called.
    settings->currentTime = [frame] { return frame->GetSceneTime().GetTime(); };
    settings->requestCameraRefresh = [frame] { frame->RequestCameraReevaluation(); };
}

// Defaulted here because a unique_ptr can delete only a complete type, which a forward declaration
// in a header would not give.
FrameStereo_cls::~FrameStereo_cls() = default;

void FrameStereo_cls::ReadConfig(std::istream& stream, const wxString& line) { settings->ReadConfig(stream, line); }

Parameter_cls* FrameStereo_cls::GetEyeDistance() { return &settings->distanceOfEyes; }

void FrameStereo_cls::RefreshDialog()
{
    if (!settings->IsDialogShown()) return;
    settings->UpdateGUI(false);
    // A project or an import may bring another type or eye: the rows they
    // call for, as the dialog shows them when it opens.
    if (StereoGramGUI_cls* dialog = settings->GetDialog()) dialog->UpdateControls();
}

wxString FrameStereo_cls::WriteConfig() { return settings->WriteConfig(); }

void FrameStereo_cls::ShowDialog() { settings->ShowDialog(); }

CameraStereoLink_cls* FrameStereo_cls::GetCameraStereo() { return cameraStereo.get(); }

void FrameViews_cls::SetStatus(const wxString& text, int field) { frame->SetStatus(text, field); }

void FrameViews_cls::RefreshTimeLine()
{
    if (TimeLineLink_cls* timeLine = frame->GetDataController()->GetTimeLineGUI()) timeLine->RefreshTimeLine(false);
}

namespace {

// Null stands for a missing list as well as for no active camera. The camera edits below then do
// nothing, and the parameter lookup answers null.
CameraPath_cls* ActiveCameraPath(FrameMain_cls& frame)
{
    CameraPathCtrl_cls* list = frame.GetCameraPaths().GetList();
    return list ? list->GetActiveCamera() : nullptr;
}

} // namespace

Parameter_cls* FrameViews_cls::GetActiveCameraParameter(const wxString& name)
{
    CameraPath_cls* camera = ActiveCameraPath(*frame);
    if (!camera) return nullptr;
    // The names must be spelled as here, capitals included; any other gives null. The pointer
    // leads into the camera itself, so it must not be kept beyond the camera's life.
    if (name == wxT("CamPos")) return &camera->CamPos;
    if (name == wxT("CamTop")) return &camera->CamTop;
    if (name == wxT("AncPos")) return &camera->AncPos;
    if (name == wxT("CamRotYPR")) return &camera->CamRotYPR;
    return nullptr;
}

void FrameViews_cls::UpdateCameraTopFromSky()
{
    if (CameraPath_cls* camera = ActiveCameraPath(*frame)) camera->UpdateTopFromSky();
}

void FrameViews_cls::UpdateCameraTopKeysFromSky()
{
    if (CameraPath_cls* camera = ActiveCameraPath(*frame)) camera->UpdateTopKeysFromSky();
}

void FrameViews_cls::RollCameraSelectedKeys(double degrees)
{
    if (CameraPath_cls* camera = ActiveCameraPath(*frame)) camera->RollSelectedKeys(degrees);
}

void FrameViews_cls::OrthogonalizeCameraTopKeys() { frame->OrthogonalizeCameraTopKeys(); }

Parameter_cls* FrameViews_cls::GetCameraPositionParameter(int index)
{
    CameraPathCtrl_cls* list = frame->GetCameraPaths().GetList();
    // An index kept from before a camera was removed may lie past the end: with 2 cameras, 0 and 1
    // pass, and 2 or -1 gives null.
    if (!list || index < 0 || index >= list->GetCount()) return nullptr;
    CameraPath_cls* camera = list->GetCamera(index);
    return camera ? &camera->CamPos : nullptr;
}

void FrameViews_cls::ShowViewInCameraDialog(MainGLCanvas_cls& view)
{
    frame->GetCameraPaths().ShowViewPage(view.GetPanelIndex());
}

void FrameViews_cls::SelectPickedLight(int index) { frame->GetCore()->GetLights().SelectPoint(index); }

void FrameViews_cls::ClearTimeLineSelection() { SelectTimeLineRow(wxString()); }

int FrameViews_cls::GetSelectedLight() { return frame->GetCore()->GetLights().GetSelectedPoint(); }

void FrameViews_cls::LightDeltaToCameraFrame(int index, double* delta)
{
    frame->GetCore()->GetLights().ToCameraFrame(index, delta);
}

bool FrameViews_cls::GetGizmoStart(Parameter_cls& parameter, double time, double* position)
{
    Main_cls& core = *frame->GetCore();
    // The hot spots are asked only when the lights do not know the parameter, and the objects only
    // after both have declined.
    if (core.GetLights().GetGizmoStart(parameter, time, position) ||
        core.GetHotSpots().GetGizmoStart(parameter, time, position))
        return true;
    // An object's drag starts at its position at the time.
    if (parameter.GetDimension() < 3 || !FindObjectOf(frame->GetDataController(), parameter)) return false;
    // The buffer is as long as the parameter, because the evaluation fills in more than the
    // position when an object's placement holds further values, while the caller's array needs
    // room for three. The dimension test above keeps the copy of three from reading past the end
    // of a shorter one.
    std::vector<double> value(static_cast<size_t>(parameter.GetDimension()));
    parameter.EvaluateInto(time, value.data());
    std::copy(value.begin(), value.begin() + 3, position);
    return true;
}

void FrameViews_cls::GetObjectPictureState(std::vector<double>& values)
{
    // The visitor answers false throughout, so the walk reaches the entries of all slots.
    // Answering true would end it at the first, and changes in later entries would be missed.
    ForEachFilterEntry(frame->GetDataController(), [&](FilterBase_cls& entry) {
        entry.AppendPictureState(values);
        return false;
    });
}

LightSRC_cls* FrameViews_cls::GetLightList()
{
    // Null while there is no core or no light list. The drawing calls below test for it and then
    // do nothing or use the base class's answer, so a view can be painted without lights.
    Main_cls* core = frame->GetCore();
    return core ? core->GetLights().GetList() : nullptr;
}

int FrameViews_cls::GetLightArrays(float* positions, float* colours, float* linearFade, float* quadraticFade)
{
    if (LightSRC_cls* lights = GetLightList()) return lights->GetLightArrays(positions, colours, linearFade, quadraticFade);
    return ViewHost_cls::GetLightArrays(positions, colours, linearFade, quadraticFade);
}

void FrameViews_cls::GetFirstLightPosition(double* point, double time)
{
    // Without a light list the point is left as it was, so the caller should set a default before
    // the call.
    if (LightSRC_cls* lights = GetLightList()) lights->GetFirstLightPosition(point, time);
}

void FrameViews_cls::SetLightParentCamera(const CameraRecord_cls& record)
{
    if (LightSRC_cls* lights = GetLightList()) lights->SetParentCamera(record);
}

void FrameViews_cls::SetupGLLight(int glLight, int index, const float* position, const float* colour)
{
    if (LightSRC_cls* lights = GetLightList()) lights->SetupGLLights(glLight, index, position, colour);
}

void FrameViews_cls::DrawLights(double size, const CameraRecord_cls& view)
{
    constexpr int kLightDrawMode = 3;
    if (LightSRC_cls* lights = GetLightList()) lights->DrawGL(kLightDrawMode, size, view);
}

void FrameViews_cls::DrawCameras(const CameraRecord_cls& view)
{
    CameraPathCtrl_cls* list = frame->GetCameraPaths().GetList();
    if (!list) return;
    // The two flags tell whether the time line rows of the camera position and the anchor are
    // active. AppendOverlayKey uses the same labels, and the two places have to stay in step.
    list->DrawCameras(view, IsParameterSelected(wxT("[Cam XYZ]")), IsParameterSelected(wxT("[Anc XYZ]")));
}

void FrameViews_cls::SetPathDrawScale(double distance) { SetPathDrawParamsFromScene(frame->GetSceneTime(), distance); }

void FrameViews_cls::DrawHotSpots()
{
    // Wire cubes, a quarter unit wide at radius 0, growing slowly (on a
    // log scale) with the radius, so they never hide the data they weight.
    constexpr int kHotSpotPrimitive = 4;
    constexpr double kHotSpotGlyphScale = 0.25;
    if (HotSpots_cls* hotSpots = frame->GetCore()->GetHotSpots().GetList())
        hotSpots->Draw(kHotSpotPrimitive, kHotSpotGlyphScale, -1);
}

void FrameViews_cls::AppendOverlayKey(std::vector<double>& key)
{
    // Gathers as numbers what the overlays depend on: the time range, the active rows, the cameras
    // and the hot spots. Whatever else comes to change how an overlay looks belongs here too; left
    // out, two different pictures would give the same key. Values are appended, so the caller's
    // earlier part of the key stays.
    const SceneTime_cls& time = frame->GetSceneTime();
    key.push_back(time.GetWorkAreaMinTime());
    key.push_back(time.GetWorkAreaMaxTime());
    key.push_back(time.GetSceneLength());
    for (const wxChar* row : {wxT("[Cam XYZ]"), wxT("[Anc XYZ]")}) key.push_back(IsParameterSelected(row) ? 1.0 : 0.0);
    if (CameraPathCtrl_cls* list = frame->GetCameraPaths().GetList()) list->AppendDrawKey(key);
    if (HotSpots_cls* hotSpots = frame->GetCore()->GetHotSpots().GetList()) {
        for (int32_t i = 0; i < hotSpots->GetCount(); ++i) {
            AppendPathDrawKey(*hotSpots->GetHotSpot(i), key);
            key.push_back(IsParameterSelected(hotSpots->PointName(i)) ? 1.0 : 0.0);
        }
    }
}

void FrameViews_cls::DrawActiveGizmo(MainGLCanvas_cls& view, double distance)
{
    constexpr double kLightGizmoScale = 0.03;
    // The active parameter's name decides which manipulator is drawn, at most one per call. A name
    // that none of the branches knows draws nothing.
    Parameter_cls* parameter = GetActiveParameter();
    if (!parameter) return;
    const wxString& name = parameter->GetName();
    // Objects branch off before the shift is worked out, as DrawObjectGizmo computes its own, and
    // they alone take their size from the view's distance.
    if (name == wxT("PovObject") || name == wxT("PovDiffObject")) {
        DrawObjectGizmo(view, *parameter, distance);
        return;
    }
    const GizmoEditState& state = GetViewState().gizmo;
    double delta[3];
    // How far the drag in progress has moved the manipulator: a position of 5 with a previous 3.5
    // shifts the marker by 1.5 on that axis. With the two equal, it is drawn where the item
    // stands.
    for (int i = 0; i < 3; ++i) delta[i] = state.position[i] - state.previous[i];

    if (name == wxT("CamPos") || name == wxT("CamRotYPR") || name == wxT("AncPos")) {
        CameraPathCtrl_cls* list = frame->GetCameraPaths().GetList();
        if (!list || list->GetCount() <= 0) return;
        CameraPathGLGUI_cls& camera = *list->GetActiveCamera();
        // The anchor comes before the test for the view's own eye, so it stays visible and can be
        // dragged in a view that looks through this camera.
        if (name == wxT("AncPos")) {
            camera.DrawAnchorMarker(view.GetGizmo(0), delta, state.mode);
            return;
        }
        // A view looking through the active camera would draw the marker
        // over its own eye.
        if (camera.GetRecord().IsSame(view.viewRecord)) return;
        // The camera's position uses gizmo 1 and its rotation gizmo 2, and
        // IsCameraGizmoAxisTowardViewer reads the same two back. Changing a number in one place
        // would make the other ask the wrong manipulator. Position follows the mode of the edit
        // state, while rotation is drawn in rotate mode whatever that state says.
        if (name == wxT("CamPos")) {
            camera.DrawCameraMarker(view.GetGizmo(1), delta, state.mode, state.angles);
        } else {
            double angles[4];
            std::copy(state.angles, state.angles + 4, angles);
            camera.DrawCameraMarker(view.GetGizmo(2), delta, GizmoEditState::kRotate, angles);
        }
        return;
    }

    if (name == wxT("HSpot")) {
        HotSpots_cls* hotSpots = frame->GetCore()->GetHotSpots().GetList();
        // A missing list gives -1 just as an empty selection does, so the next test can follow
        // hotSpots without checking it again.
        const int32_t index = hotSpots ? hotSpots->FirstSelectedIndex() : -1;
        if (index < 0 || !hotSpots->GetDialog()) return;
        // DrawItemGizmo is not handed the drag's shift, so the matrix carries it. Push and pop
        // have to stay paired, with no return between them, or all that is drawn afterwards would
        // be shifted too.
        glPushMatrix();
        glTranslated(delta[0], delta[1], delta[2]);
        CameraRecord_cls axes;
        hotSpots->GetDialog()->DrawItemGizmo(view.GetGizmo(0), nullptr, 1.0, index, axes);
        glPopMatrix();
        return;
    }

    LightSRC_cls* lights = GetLightList();
    if (!lights || name != wxT("Light")) return;
    const int32_t index = lights->FirstSelectedIndex();
    if (index < 0) return;
    lights->DrawGizmo(view.GetGizmo(0), delta, kLightGizmoScale, index);
}

bool FrameViews_cls::IsCameraGizmoAxisTowardViewer(const wxString& name)
{
    // The question goes to the active view, since each view has its own manipulators and sees the
    // axis from its own side.
    MainGLCanvas_cls* view = GetViewState().activeView;
    if (!view) return false;
    if (name == wxT("CamPos")) return view->GetGizmo(1).IsAxisTowardViewer();
    if (name == wxT("CamRotYPR")) return view->GetGizmo(2).IsAxisTowardViewer();
    return false;
}

void FrameViews_cls::DrawObjectGizmo(MainGLCanvas_cls& view, Parameter_cls& parameter, double distance)
{
    // Half the view's distance: the object kit draws its manipulator at
    // twice the size it is given, as large as the box's rotation rings.
    constexpr double kObjectGizmoShare = 0.5;
    FilterWithParameter_cls* object = FindObjectOf(frame->GetDataController(), parameter);
    // The name alone does not make an object: when no slot's list holds an entry with this
    // parameter, nothing is drawn.
    if (!object) return;
    const GizmoEditState& state = GetViewState().gizmo;
    double delta[3];
    for (int i = 0; i < 3; ++i) delta[i] = state.position[i] - state.previous[i];
    ViewObjectGizmo gizmo(view.GetGizmo(0));
    // At a view distance of 10 the object is given 5, which the doubling brings back to 10. Tied
    // to the distance, the manipulator keeps its apparent size as the view moves nearer or
    // farther.
    const double size = kObjectGizmoShare * distance;
    // DrawWire is reached through each class separately. Another kind of object needs a branch
    // here as well as its kind in FindObjectOf, or it gets no manipulator.
    if (auto* user = dynamic_cast<PovObject_cls*>(object))
        user->DrawWire(gizmo, delta, size, state.mode, state.scale, state.angles);
    else if (auto* difference = dynamic_cast<PovDiffObject_cls*>(object))
        difference->DrawWire(gizmo, delta, size, state.mode, state.scale, state.angles);
}

bool FrameViews_cls::IsParameterSelected(const wxString& label) { return IsTimeLineRowActive(*frame, label); }

wxString FrameViews_cls::GetCommandLabel(int id)
{
    ShortcutManager_cls* shortcuts = frame->GetShortcuts();
    return shortcuts ? shortcuts->GetMenuText(id) : ViewHost_cls::GetCommandLabel(id);
}

std::unique_ptr<wxMenu> FrameViews_cls::CopyMenuItems(const wxMenu& source)
{
    // New items are built because a wxMenuItem belongs to one menu. They keep their ids, so a
    // choice in the copy posts the same command as the original.
    auto copy = std::make_unique<wxMenu>();
    for (const wxMenuItem* item : source.GetMenuItems()) {
        if (item->IsSeparator()) {
            copy->AppendSeparator();
            continue;
        }
        // Sub-menu heads keep their ids too, so the update-UI handlers that
        // grey them in the menu bar grey them here as well.
        wxMenuItem* made = nullptr;
        // The parent menu takes ownership of the appended sub-menu, hence the release: a
        // unique_ptr that kept it would delete it a second time. The recursion copies menus of any
        // depth.
        if (const wxMenu* sub = item->GetSubMenu())
            made = copy->Append(item->GetId(), item->GetItemLabel(), CopyMenuItems(*sub).release(), item->GetHelp());
        else
            made = copy->Append(item->GetId(), item->GetItemLabel(), item->GetHelp(), item->GetKind());
        made->Enable(item->IsEnabled());
    }
    return copy;
}

void FrameViews_cls::ShowPrimitiveMenu(int screenX, int screenY)
{
    const wxMenu* primitives = frame->GetAddPrimitiveMenu();
    if (!primitives) return;
    // PopupMenu returns once the menu is closed, so the copy can be freed at the end of this
    // function. The position is converted because PopupMenu expects the frame's client
    // coordinates, not the screen's.
    std::unique_ptr<wxMenu> popup = CopyMenuItems(*primitives);
    frame->PopupMenu(popup.get(), frame->ScreenToClient(wxPoint(screenX, screenY)));
}

bool FrameViews_cls::GetClippingFrame(const Parameter_cls& parameter, double* minimum, double* maximum,
                                      double* shift)
{
    DF3SeqCtrl_cls* data = frame->GetDataController();
    if (!data) return false;
    for (int32_t slot = 0; slot < DF3SeqCtrl_cls::kSlotCount; ++slot) {
        auto* list = dynamic_cast<FilterParamList_cls*>(&data->GetSlotParams(slot));
        if (!list) continue;
        FilterBase_cls* found = nullptr;
        // Here n counts the clipping entries, not positions in the list, and the loop ends at the
        // first n for which there is none. An entry of another parameter is skipped with continue,
        // which still raises n.
        for (int32_t n = 0; list->GetNthOfType(kKindClipping, true, &found, n); ++n) {
            auto* entry = dynamic_cast<FilterWithParameter_cls*>(found);
            if (!entry || entry->GetParameter() != &parameter) continue;
            // The range is looked up by the entry's target and filter names, and only after the
            // parameter has matched by address. The shift then carries the mean tracking offset:
            // an offset of 2 along x moves the box by 2 with the follow flag on and by 0 with it
            // off.
            data->GetClipping(minimum, maximum, entry->GetTargetName(), entry->GetFilterName());
            // A box that follows the tracking is drawn where the tracked data
            // has moved; one that does not stays put in the scene.
            for (int axis = 0; axis < 3; ++axis)
                shift[axis] = ClippingFollowTracking.flag ? MeanTrackingOffset[axis] : 0.0;
            return true;
        }
    }
    // No clipping entry owns the parameter. The three output arrays have not been written, so the
    // caller must not read them after false.
    return false;
}
