/*
 * Joins the camera list to the main window, its views, the time line and the 3D manipulator. The
 * constructor pairs each pool slot with a view adapter of the same index and gives the list a
 * factory for its dialog. Later calls go through the list: lookups by index or active camera
 * return adapters, keys taken from a view go into the active camera, and the row bindings point
 * the time line at a camera's own parameters.
 */
#include "app/FrameCameraPaths.h"

#include <algorithm>

#include "app/CameraPathGUI.h"
#include "app/FrameMain.h"
#include "core/AnimationContext.h"
#include "core/CameraRecord.h"
#include "core/DF3SeqCtrl.h"
#include "core/SceneTimeLinks.h"

FrameCameraPaths_cls::FrameCameraPaths_cls(FrameMain_cls& mainFrame) : frame(mainFrame), list(this, nullptr)
{
    // The whole pool gets adapters, not only the cameras in use, so a slot that comes into use
    // later already has one.
    for (int32_t i = 0; i < CameraPathCtrl_cls::kPoolSize; ++i)
        viewCameras[static_cast<std::size_t>(i)] = std::make_unique<PathViewCamera_cls>(*list.GetSlot(i));
    list.SetDialogFactory([this](CameraPathCtrl_cls& cameras, wxWindow* parent) {
        const wxRect rect = cameras.GetSavedRect();
        auto* made = new CameraPathGUI_cls(cameras, frame, parent, rect.GetPosition(), rect.GetSize());
        made->SetRectStore(cameras.GetRectStore());
        // The list holds the dialog through this wrapper; ShowViewPage casts back to the wrapper
        // type to reach the dialog inside.
        return std::make_unique<CameraDialogHold_cls>(made);
    });
}

void FrameCameraPaths_cls::ShowViewPage(int32_t view)
{
    // The cast yields null for a null dialog as well as for another link type, so without an open
    // dialog the call does nothing.
    auto* hold = dynamic_cast<CameraDialogHold_cls*>(list.GetDialog());
    if (CameraPathGUI_cls* dialog = hold ? hold->GetDialog() : nullptr) dialog->ShowViewPage(view);
}

ViewCamera_cls* FrameCameraPaths_cls::GetViewCamera(int32_t index)
{
    // The bound is the count in use, not the pool size: with two cameras, index 2 gives null
    // although its adapter exists.
    if (index < 0 || index >= list.GetCount()) return nullptr;
    return viewCameras[static_cast<std::size_t>(index)].get();
}

ViewCamera_cls* FrameCameraPaths_cls::GetActiveViewCamera()
{
    if (list.GetCount() <= 0) return nullptr;
    return viewCameras[static_cast<std::size_t>(list.GetActiveIndex())].get();
}

void FrameCameraPaths_cls::CollectPathParameters(std::vector<Parameter_cls*>& parameters)
{
    for (int32_t i = 0; i < list.GetCount(); ++i) {
        CameraPathGLGUI_cls* camera = list.GetSlot(i);
        if (!camera) break;
        // Five pointers per camera in slot order, so two cameras append ten; the parameters stay
        // inside their slots.
        parameters.insert(parameters.end(),
                          {&camera->CamPos, &camera->CamTop, &camera->CamRotYPR, &camera->AncPos, &camera->CamSky});
    }
}

void FrameCameraPaths_cls::RefreshCameraChoices()
{
    if (CameraDialogLink_cls* dialog = list.GetDialog()) dialog->RefreshCameraChoices();
}

void FrameCameraPaths_cls::SetKeyFromView(int32_t kind, int32_t view, double time)
{
    CameraPathGLGUI_cls& camera = *list.GetActiveCamera();
    // Any kind but 0 stores an anchor key, and view is then ignored.
    if (kind == 0) {
        CameraRecord_cls record;
        if (frame.GetViews().GetViewRecord(view, record)) camera.SetViewKey(time, record);
    } else {
        double anchor[3];
        if (frame.GetViews().GetAnchorPoint(anchor)) camera.SetAnchorKey(time, anchor);
    }
}

// With no camera in use, point keeps what the caller put there.
void FrameCameraPaths_cls::GetTreeFocus(int32_t source, double point[3])
{
    // The active camera as evaluated at the scene's current time; a source
    // outside the three choices counts as the camera's position, as the
    // dialog shows it.
    if (list.GetCount() <= 0) return;
    const CameraPathGLGUI_cls& camera = *list.GetActiveCamera();
    const double* from = camera.GetRecord().position;
    if (source == 1) from = camera.GetFocusPoint();
    if (source == 2) from = camera.GetAnchorPoint();
    std::copy(from, from + 3, point);
}

void FrameCameraPaths_cls::BindCameraRows()
{
    CameraPathGLGUI_cls& active = *list.GetActiveCamera();
    DF3SeqCtrl_cls* data = frame.GetDataController();
    if (TimeLineLink_cls* timeLine = data ? data->GetTimeLineGUI() : nullptr) {
        timeLine->SetRowParameter(wxT("[Cam XYZ]"), active.CamPos);
        timeLine->SetRowParameter(wxT("[Anc XYZ]"), active.AncPos);
    }
    // A camera's position or anchor under the manipulator becomes the active
    // camera's.
    Parameter_cls* held = GetActiveParameter();
    if (!held) return;
    for (Parameter_cls* own : {&active.CamPos, &active.AncPos}) {
        // Matched by name, replaced by address: if slot 0's position is held when slot 1 becomes
        // active, slot 1's same-named parameter takes over.
        if (held != own && held->GetName() == own->GetName()) SetActiveParameter(own);
    }
}

void FrameCameraPaths_cls::BindFixedRows(TimeLineLink_cls& timeLine)
{
    // Only the position and anchor rows follow the active camera later (6105);
    // the turns stay the first camera's.
    CameraPathGLGUI_cls& first = *list.GetSlot(0);
    timeLine.SetRowParameter(wxT("[Cam XYZ]"), first.CamPos);
    timeLine.SetRowParameter(wxT("[Cam YPR]"), first.CamRotYPR);
    timeLine.SetRowParameter(wxT("[Anc XYZ]"), first.AncPos);
}

void FrameCameraPaths_cls::ReleaseActiveParameter(const wxString& name) { frame.ReleaseActiveParameter(name); }
