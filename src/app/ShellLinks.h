#pragma once
// What the core object and the main window ask of the parts they hold but
// that live in other folders of the program: the views, the stereo settings,
// the camera paths, the lights and hot spots, the drawing box with its tree
// rule, the POV-Ray controller, the scene-length dialog, the texture
// controller and the control panel.
//
// Each link is a narrow class whose defaults do nothing and know nothing
// (no parameters, no active view, every line left to the other readers), so
// the shell runs, and is tested, before those parts exist. A part joins the
// shell by a class of its own that derives from its link and is handed to
// the core or the frame; the shell never includes the part's headers, and
// the part never includes the shell's.
//
// Readers are offered one line of a settings or project file at a time; a
// reader that owns a block reads the block's further lines from the stream
// and leaves the first line that is not its own to the others.
//
// GUI thread only.
#include <cstdint>
#include <istream>
#include <memory>
#include <utility>
#include <vector>

#include <wx/string.h>

class CameraPathCtrl_cls;
class CameraRecord_cls;
class CameraStereoLink_cls;
class HotSpots_cls;
class LightSRC_cls;
class Parameter_cls;
class PovRay_cls;
class Preference_cls;
class ViewCamera_cls;
class TimeLineLink_cls;
class wxWindow;

// Puts the link in the slot; null puts the doing-nothing default there.
template <typename Link>
void ReplaceLink(std::unique_ptr<Link>& slot, std::unique_ptr<Link> link)
{
    slot = link ? std::move(link) : std::make_unique<Link>();
}

// Where a line a reader is offered comes from. A project (opened or
// imported) never decides which programs run: settings such as the POV-Ray
// executable are taken from the user's own settings file only.
enum class ConfigSource { SettingsFile, Project };

// The five views (four in the main window, one in the extra window).
// Views are numbered 0-4; 4 is the extra window's.
class ViewsLink_cls {
public:
    static constexpr int32_t kViewCount = 5;

    virtual ~ViewsLink_cls() = default;
    // Makes every view know the other four, in increasing order, and clears
    // each view panel's memo-edit guard.
    virtual void LinkViews() {}
    // The view that was activated last: it receives the view commands.
    virtual wxWindow* GetActiveView() { return nullptr; }

    // ---- what the main loop asks of each view
    // Mouse navigation moved the view's camera since its last step.
    virtual bool IsNavigationDirty(int32_t view) { return false; }
    // One navigation step (the camera glides on after the mouse).
    virtual void UpdateNavigation(int32_t view) {}
    // The next paint renders again instead of reusing its last picture.
    virtual void ForceRedraw(int32_t view) {}
    // Queues a paint of the view when it is shown.
    virtual void RequestPaint(int32_t view) {}
    // A view linked to a camera copies that camera's record.
    virtual void SyncViewFromCamera(int32_t view) {}
    // The view panel refills its view choice from the number of cameras.
    virtual void FillViewChoice(int32_t view) {}
    // Makes the views' shared OpenGL context current on view 0 when it is
    // shown; false when it is not (work that needs OpenGL then waits).
    virtual bool ActivateGLContext() { return false; }

    // ---- the main window's layout and the extra window
    // Arranges the main views for layout 0-4 in the preview area.
    virtual void SetLayout(int32_t layout) {}
    virtual void ShowExtraWindow() {}
    virtual void EnterFullScreen() {}
    virtual void LeaveFullScreen() {}
    // Gives every view its two mouse states, made from the preferences.
    virtual void CreateMouseStates(Preference_cls& preferences) {}
    // View 0 is recording a numbered image sequence.
    virtual bool IsRecordingImageSequence() { return false; }

    // ---- camera keys
    // The view navigated last, or -1.
    virtual int32_t GetLastNavigatedView() { return -1; }
    // Whether the view shows the free view or a camera's view (the views a
    // camera key can be taken from).
    virtual bool ShowsFreeOrCameraView(int32_t view) { return false; }

    // ---- settings and projects
    // The views' sections ("--GLCanvas" 0-4); the anchor's ("--AnchorPos")
    // has a place of its own in the project file.
    virtual void ReadConfig(std::istream& stream, const wxString& line) {}
    virtual wxString WriteConfig() { return wxString(); }
    // After a file was read: each panel's show buttons follow the loaded flags.
    virtual void UpdateCheckBoxes() {}
    // A copy of the view's own camera record; false when there is no such view.
    virtual bool GetViewRecord(int32_t view, CameraRecord_cls& record) { return false; }
    // The anchor point the views share (three values); false without views.
    virtual bool GetAnchorPoint(double* point) { return false; }
};

// The one stereo settings object.
class StereoLink_cls {
public:
    virtual ~StereoLink_cls() = default;
    virtual void ReadConfig(std::istream& stream, const wxString& line) {}
    // The key-framed "DistanceOfEyes"; null without one.
    virtual Parameter_cls* GetEyeDistance() { return nullptr; }
    // Refreshes the stereo dialog when it is shown.
    virtual void RefreshDialog() {}
    // The "--StereoGram" section.
    virtual wxString WriteConfig() { return wxString(); }
    // Shows the stereo dialog ("Stereogram Configure").
    virtual void ShowDialog() {}
    // What the cameras read of the stereo settings; null: a plain view.
    virtual CameraStereoLink_cls* GetCameraStereo() { return nullptr; }
};

// The camera paths.
class CameraPathsLink_cls {
public:
    virtual ~CameraPathsLink_cls() = default;
    // Removes every camera path.
    virtual void Clear() {}
    virtual void ReadConfig(std::istream& stream, const wxString& line) {}
    // "CamPos", "CamTop", "CamRotYPR", "AncPos" and "CamSky" of every camera
    // path in use, camera by camera, appended to the list: a change of the
    // scene length that keeps keys on their frames moves every camera's keys.
    virtual void CollectPathParameters(std::vector<Parameter_cls*>& list) {}
    // Refreshes the camera dialog's camera choices when the dialog exists.
    virtual void RefreshCameraChoices() {}
    // Refreshes the camera dialog when it exists.
    virtual void RefreshDialog() {}
    // The camera dialog, when it exists, shows the page of the view (0-4).
    virtual void ShowViewPage(int32_t view) {}
    // Every camera path of the pool evaluates its keys at the normalised time.
    virtual void EvaluateAt(double time) {}
    // Kind 0: the active camera's position and top keys at the time from the
    // view's camera record; kind 1: its anchor key from the global anchor.
    // The caller makes it one undo step.
    virtual void SetKeyFromView(int32_t kind, int32_t view, double time) {}
    // The number of cameras in use.
    virtual int32_t GetCount() { return 0; }
    // The focus of the drawing-box tree: source 0 the active camera's
    // position, 1 its stereo focus point, 2 its anchor. The default leaves
    // the point as it is.
    virtual void GetTreeFocus(int32_t source, double point[3]) {}
    // A camera as the views see it (the one a view binds to); null for an
    // index the list does not hold.
    virtual ViewCamera_cls* GetViewCamera(int32_t index) { return nullptr; }
    // The active camera as the views see it; null without cameras.
    virtual ViewCamera_cls* GetActiveViewCamera() { return nullptr; }
    // The camera list itself (views, scene writer, dialogs); null without one.
    virtual CameraPathCtrl_cls* GetList() { return nullptr; }
    // Links every camera to the stereo settings (null: a plain view).
    virtual void LinkStereo(CameraStereoLink_cls* stereo) {}
    // The time-line rows "[Cam XYZ]" and "[Anc XYZ]" show the active camera's
    // position and anchor, and the 3D manipulator follows them (command 6105).
    virtual void BindCameraRows() {}
    // The fixed time-line rows "[Cam XYZ]", "[Cam YPR]" and "[Anc XYZ]" show
    // the first camera's "CamPos", "CamRotYPR" and "AncPos".
    virtual void BindFixedRows(TimeLineLink_cls& timeLine) {}
    // The active camera's top keys become orthogonal to their view
    // directions; one undo step, none when no key changes.
    virtual void OrthogonalizeTopKeys() {}
    // The cameras' part of a project (with the cameras) or of the settings
    // file (without).
    virtual wxString WriteConfig(bool withCameras) { return wxString(); }
};

// The light sources.
class LightsLink_cls {
public:
    virtual ~LightsLink_cls() = default;
    // Adds one light of colour 255, 255, 255 as one undoable step.
    virtual void AddDefaultLight() {}
    // Shows the light dialog with the parent (created the first time).
    virtual void ShowDialog(wxWindow* parent) {}
    // Replaces the light list when the line opens the lights' block.
    virtual void ReadConfig(std::istream& stream, const wxString& line) {}
    // The parameter of each light, in list order, appended to the list.
    virtual void CollectParameters(std::vector<Parameter_cls*>& list) {}
    // The light positions at the normalised time.
    virtual void EvaluateAt(double time) {}
    // A view picked the light: it becomes the list's selected point and is
    // selected on the time line.
    virtual void SelectPoint(int32_t index) {}
    // The selected light; -1 for none.
    virtual int32_t GetSelectedPoint() { return -1; }
    // A move in the world turned into the frame the light's position keys
    // are stored in (a light may ride with the camera).
    virtual void ToCameraFrame(int32_t index, double* delta) {}
    // Where the manipulator of the selected light starts a drag, when the
    // parameter is the lights'; false otherwise.
    virtual bool GetGizmoStart(const Parameter_cls& parameter, double time, double* position) { return false; }
    // The light list itself (views, scene writer, tests); null without one.
    virtual LightSRC_cls* GetList() { return nullptr; }
    // The "--LightSource" section.
    virtual wxString WriteConfig() { return wxString(); }
};

// The hot spots.
class HotSpotsLink_cls {
public:
    virtual ~HotSpotsLink_cls() = default;
    // Adds one hot spot as one undoable step.
    virtual void AddHotSpot() {}
    virtual void ShowDialog(wxWindow* parent) {}
    virtual void ReadConfig(std::istream& stream, const wxString& line) {}
    virtual void CollectParameters(std::vector<Parameter_cls*>& list) {}
    // The hot spots' positions at the normalised time.
    virtual void EvaluateAt(double time) {}
    // Where the manipulator of the selected hot spot starts a drag, when the
    // parameter is the hot spots'; false otherwise.
    virtual bool GetGizmoStart(const Parameter_cls& parameter, double time, double* position) { return false; }
    // The hot-spot list itself (views, drawing-box tree, tests); null without one.
    virtual HotSpots_cls* GetList() { return nullptr; }
    // The hot spots' part of a project.
    virtual wxString WriteConfig() { return wxString(); }
};

// The settings node of the drawing-box tree and the rule that cuts it.
class DrawingBoxLink_cls {
public:
    virtual ~DrawingBoxLink_cls() = default;
    // The tree rule's settings lines.
    virtual void ReadTreeRule(std::istream& stream, const wxString& line) {}
    // The drawing box's own items.
    virtual void ReadItems(const wxString& line) {}
    // The volume-box texture section.
    virtual void ReadTextureSection(std::istream& stream, const wxString& line) {}
    // Refreshes the tree-rule dialog's alias preview when the dialog is shown.
    virtual void RefreshAliasPreview() {}
    // The tree rule's settings lines, then the drawing box's (with the
    // volume-box material's section), as the project writer places them.
    virtual wxString GetTreeRuleText() { return wxString(); }
    virtual wxString GetItemsText() { return wxString(); }
    // Puts each corner's smaller coordinates first after a box edit.
    virtual void SortMinMax() {}
    // Brings the tree's parameters and the box's corners ("BoxSize",
    // "BoxRotate") to the current time.
    virtual void ApplyAtCurrentTime() {}
};

// The POV-Ray controller.
class PovRayLink_cls {
public:
    virtual ~PovRayLink_cls() = default;
    // A line from a project never sets the POV-Ray executable.
    virtual void ReadConfig(std::istream& stream, const wxString& line, ConfigSource source) {}
    // The controller's lines: a project's (full) or the settings file's.
    virtual wxString WriteConfig(bool full) { return wxString(); }
    // The controller itself; null without one.
    virtual PovRay_cls* GetController() { return nullptr; }
    // An animation export is running: the views do not paint meanwhile.
    virtual bool IsExportRunning() { return false; }
    // Refills the render dialog's camera-view choice and refreshes the
    // dialog, when it exists.
    virtual void RefreshDialog() {}
    // Collects finished renders and starts the next frame of a running
    // render sequence.
    virtual void PollRenderAnim() {}
    // The volumes' scene writer reads the render settings and the lights.
    virtual void SetLights(LightsLink_cls& lights) {}
};

// The scene-length dialog.
class SceneDialogLink_cls {
public:
    virtual ~SceneDialogLink_cls() = default;
    // Copies the scene time into the dialog's inputs.
    virtual void ReadSceneTime() {}
    // Shows the dialog modally; true when it ended with OK.
    virtual bool ShowModal(wxWindow* parent) { return false; }
    // Writes the dialog's inputs into the scene time.
    virtual void ApplyToSceneTime() {}
};

// The filter-panel area beside the views: one filter panel per data slot,
// and the input pages of the main window.
class FilterPanelAreaLink_cls {
public:
    virtual ~FilterPanelAreaLink_cls() = default;
    // Every slot's panel queues the events it deferred while a filter ran, in
    // the order they were made; true when there were any.
    virtual bool ReplayDeferredEvents() { return false; }
    // Lays the slot's filter panel out again after its rows changed.
    virtual void RelayoutSlotPanel(int32_t slot) {}
};

// The play controls under the time line.
class ControlPanelLink_cls {
public:
    virtual ~ControlPanelLink_cls() = default;
    // The window whose play buttons (ids 6504 forward, 6501 backward)
    // receive the clicks the keyboard shortcuts forward; null when none.
    virtual wxWindow* GetWindow() { return nullptr; }
    // Play buttons highlighted while playing in their direction, the repeat
    // button while repeat is on.
    virtual void UpdateButtonColours() {}
};

// The isosurface-sequence export, as far as projects keep its file name
// ("MainLastExportFileISO="): read from it before a file is written, handed
// to it after a file was read. Without an export the item keeps its text.
class IsoSequenceNameLink_cls {
public:
    virtual ~IsoSequenceNameLink_cls() = default;
    // False when there is no export to ask.
    virtual bool GetFileName(wxString& name) { return false; }
    virtual void SetFileName(const wxString& name) {}
};
