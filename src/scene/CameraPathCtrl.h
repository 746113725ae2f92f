#pragma once
// The one list of cameras: a fixed pool of sixteen cameras of which the
// first n are in use, the active camera, the ensemble settings, and the
// controller of the camera dialog.
//
// The pool never grows or shrinks: views, the time line and the manipulator
// hold the cameras' parameters by address, so inserting and deleting move
// camera contents between the slots (CopyFrom) instead of the objects. Slots
// at or after n keep whatever they last held and are shown nowhere.
//
// Bounds: an add at sixteen cameras does nothing, as does a delete of the
// last camera; a seventeenth "--CameraPath" section is read and dropped;
// "CameraNum=" is kept within 0..16; the active index within the pool.
//
// Undo: add and delete are do/undo pairs of ComCameraAdd_cls and
// ComCameraDelete_cls on the one history. The add command of a delete's undo
// keeps its own independent copy of the deleted camera. The commands check
// their index when they run, and Clear (before a project is opened or its
// cameras imported) starts a new reading: commands made before it do
// nothing afterwards, neither the list's nor the key commands of the
// cameras' parameters.
//
// Every insert posts 6106 (view choices) and 6103 (full refresh), every
// delete 6106, 6105 (camera rows rebound) and 6103, to the main window.
//
// Text: project files carry each camera's section, slot 0 first, then
// "CameraNum=", "UseEnsemble=" and "EnsembleSampleNum="; the settings file
// carries nothing of the list. Read after Clear, the sections fill slots
// 0..n-1 and "CameraNum=" then sets the same n.
//
// The list reaches the main window and its dialog through the two small
// interfaces below.
// GUI thread only.
#include <array>
#include <cstdint>
#include <functional>
#include <istream>
#include <memory>
#include <vector>

#include <wx/string.h>

#include "core/CommandHistory.h"
#include "core/ConfItem.h"
#include "scene/CameraPathGLGUI.h"
#include "widgets/DialogControl.h"

class wxDialogEXKey;
class wxWindow;

// What the list asks of the main window.
class CameraListHost_cls {
public:
    virtual ~CameraListHost_cls() = default;
    // Releases the parameter under the 3D manipulator when it has this name.
    // The default releases it from the manipulator only; the main window
    // also clears its time-line selection.
    virtual void ReleaseActiveParameter(const wxString& name);
};

// What the list asks of its dialog. The defaults do nothing.
class CameraDialogLink_cls {
public:
    virtual ~CameraDialogLink_cls() = default;
    // The dialog window, registered with the controller; null for none.
    virtual wxDialogEXKey* GetWindow() { return nullptr; }
    virtual void RefreshCameraChoices() {}
    // Binds the "Camera Path" page to the (new) active camera.
    virtual void RebindCameraPathPage() {}
    // Controls of the "Camera Path" page, the five view pages and the
    // "Advanced" page from their variables.
    virtual void UpdateControls() {}
};

class CameraPathCtrl_cls : public DialogControl_cls {
public:
    static constexpr int32_t kPoolSize = 16;
    using DialogFactory = std::function<std::unique_ptr<CameraDialogLink_cls>(CameraPathCtrl_cls& list,
                                                                              wxWindow* parent)>;

    // Neither link is owned; null host: the default one; null stereo: plain
    // settings.
    CameraPathCtrl_cls(CameraListHost_cls* host, CameraStereoLink_cls* stereo);
    ~CameraPathCtrl_cls() override;

    // Never null. An index of -1 reads as 0; the index is not compared with n.
    CameraPathGLGUI_cls* GetActiveCamera();
    DrawItem_cls* GetActiveCameraItem() { return GetActiveCamera(); }
    int32_t GetActiveIndex() const { return activeIndex < 0 ? 0 : activeIndex; }
    // Kept within the pool.
    void SetActiveIndex(int32_t index);
    int32_t GetCount() const { return count.value; }
    // Camera i in use, null otherwise.
    CameraPathGLGUI_cls* GetCamera(int32_t index);
    // The slot's camera whether in use or not, null outside the pool.
    CameraPathGLGUI_cls* GetSlot(int32_t index);

    // n = 0 and active 0; a new reading starts (see above).
    void Clear();
    // The dialog's "Add" and "Delete" buttons: one undo step each.
    void AddCamera();
    void DeleteActiveCamera();
    // The plain operations the commands and the reader run; index 0..n
    // (with room in the pool) and 0..n-1, else nothing.
    void InsertCamera(int32_t index, const CameraPathGLGUI_cls* source, bool refresh);
    void DeleteCamera(int32_t index);

    // Every camera of the pool (all sixteen) at time t.
    void EvaluateAll(double t);
    // Every camera in use, slot 0 first, but the one the view looks through
    // (the one whose record is the view's); see CameraPathGLGUI_cls::DrawPath.
    void DrawCameras(const CameraRecord_cls& view, bool positionActive, bool anchorActive);
    // What DrawCameras and the markers show, for the views' picture-reuse key.
    void AppendDrawKey(std::vector<double>& key) const;
    // Links all sixteen cameras to the stereo settings (null: a plain view).
    void SetStereoGram(CameraStereoLink_cls* stereo);

    void ReadConfig(std::istream& stream, const wxString& line);
    wxString WriteConfig(bool withCameras);

    // Commands made for an older reading do nothing.
    uint64_t GetReading() const { return reading; }

    // How CreateGUI makes the dialog; without one no dialog is made.
    void SetDialogFactory(DialogFactory factory) { dialogFactory = std::move(factory); }
    CameraDialogLink_cls* GetDialog() const { return dialog.get(); }

    void CreateGUI(wxWindow* parent) override;
    // Nothing without a dialog; else the active camera's position at the
    // current time and every control of the dialog from its variable.
    void UpdateGUI(bool force) override;

    ConfItemList_cls items;
    ConfItemINT_cls count;
    ConfItemBOOL_cls useEnsemble;
    ConfItemINT_cls ensembleSamples;
    // What the settings file carries: nothing.
    ConfItemList_cls settingsItems;

private:
    void ClampCount();
    void NewIdentities();

    CameraListHost_cls* host;
    CameraListHost_cls defaultHost;
    std::array<std::unique_ptr<CameraPathGLGUI_cls>, kPoolSize> cameras;
    std::unique_ptr<CameraDialogLink_cls> dialog;
    DialogFactory dialogFactory;
    int32_t activeIndex = 0;
    uint64_t reading = 0;
};

class ComCameraBase_cls : public CommandItem_cls {
public:
    ComCameraBase_cls(CameraPathCtrl_cls* cameraList, int32_t cameraIndex)
        : list(cameraList), index(cameraIndex), reading(cameraList->GetReading())
    {
    }

protected:
    bool SameReading() const { return list->GetReading() == reading; }

    CameraPathCtrl_cls* list;
    int32_t index;
    uint64_t reading;
};

class ComCameraAdd_cls : public ComCameraBase_cls {
public:
    // Keeps a copy of the camera when one is given, else adds a default camera.
    ComCameraAdd_cls(CameraPathCtrl_cls* cameraList, int32_t cameraIndex, const CameraPathGLGUI_cls* camera);
    bool Execute(bool undo) override;

private:
    std::unique_ptr<CameraPathGLGUI_cls> copy;
};

class ComCameraDelete_cls : public ComCameraBase_cls {
public:
    ComCameraDelete_cls(CameraPathCtrl_cls* cameraList, int32_t cameraIndex)
        : ComCameraBase_cls(cameraList, cameraIndex)
    {
    }
    bool Execute(bool undo) override;
};
