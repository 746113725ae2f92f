#pragma once
// The main window's camera paths: the one camera list (sixteen cameras, one
// in use at start) joined to the window.
//
// The window reaches the list through its camera-paths link; the list reaches
// the window back for the one thing it needs of it, releasing the parameter
// under the 3D manipulator before a camera's slot is overwritten. Camera keys
// taken from a view read the view's own record and the views' shared anchor
// through the window's views link: without views nothing is stored.
//
// The views see the cameras through one adapter per pool slot, made with the
// list and gone just before it; the window removes its views before this
// object, and binds them again when it replaces this object.
// GUI thread only.
#include <array>
#include <cstdint>
#include <istream>
#include <memory>
#include <vector>

#include <wx/string.h>

#include "app/CameraLinks.h"
#include "app/ShellLinks.h"
#include "scene/CameraPathCtrl.h"

class FrameMain_cls;

class FrameCameraPaths_cls : public CameraPathsLink_cls, private CameraListHost_cls {
public:
    explicit FrameCameraPaths_cls(FrameMain_cls& frame);

    void Clear() override { list.Clear(); }
    void ReadConfig(std::istream& stream, const wxString& line) override { list.ReadConfig(stream, line); }
    void CollectPathParameters(std::vector<Parameter_cls*>& parameters) override;
    void RefreshCameraChoices() override;
    void RefreshDialog() override { list.UpdateGUI(false); }
    void ShowViewPage(int32_t view) override;
    void EvaluateAt(double time) override { list.EvaluateAll(time); }
    void SetKeyFromView(int32_t kind, int32_t view, double time) override;
    int32_t GetCount() override { return list.GetCount(); }
    void GetTreeFocus(int32_t source, double point[3]) override;
    ViewCamera_cls* GetViewCamera(int32_t index) override;
    ViewCamera_cls* GetActiveViewCamera() override;
    CameraPathCtrl_cls* GetList() override { return &list; }
    void LinkStereo(CameraStereoLink_cls* stereo) override { list.SetStereoGram(stereo); }
    void BindCameraRows() override;
    void BindFixedRows(TimeLineLink_cls& timeLine) override;
    void OrthogonalizeTopKeys() override { list.GetActiveCamera()->OrthogonalizeTopKeys(); }
    wxString WriteConfig(bool withCameras) override { return list.WriteConfig(withCameras); }

private:
    void ReleaseActiveParameter(const wxString& name) override;

    FrameMain_cls& frame;
    CameraPathCtrl_cls list;
    // After the list: they read its cameras.
    std::array<std::unique_ptr<PathViewCamera_cls>, CameraPathCtrl_cls::kPoolSize> viewCameras;
};
