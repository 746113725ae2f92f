#pragma once
// The main window: the one receiver of the program's commands, and the
// program's main loop.
//
// Menus, keyboard shortcuts, panels and the program's own parts act by
// posting a command event with an id (CommandIds.h) to this window instead
// of calling it; the window's static event table routes every id to one
// handler, so a posted command always runs later, on the GUI thread, after
// the poster has returned (while a modal dialog is open, that dialog's own
// event loop dispatches it). Ids that only open sub-menus, and ids the table
// does not hold, reach no handler. The handlers are public so the table can
// be checked against them.
//
// Layout, top to bottom: the menu bar (built by FrameMainInitializer02_cls),
// a splitter with the preview panel above and the time-line pane below, the
// control-panel row, and the status bar. The preview panel (PreviewPanel_cls)
// holds the four views on the left and the control column on the right,
// whose upper notebook carries the window's own input pages "Sim. Box" (the
// data box), "Play" (play range, interval, frame period) and "Down Size" (the
// two reduction settings), each bound to its variables, and whose lower
// notebook one filter panel per data slot. Each place is made by one
// function (Create... below), so the part that owns it replaces only that
// function.
//
// The window owns the data controller (the four data slots), the keyboard
// shortcuts, the preferences and the preview settings, and holds the camera
// paths, the stereo settings, the POV-Ray controller, the views and the
// control panel through the links of ShellLinks.h.
//
// Main loop. The program delivers idle events only to windows that ask for
// them, and this window is the one that does; OnIdle: the first idle event
// reads the settings file, then pending focus and full-refresh requests and
// the end of a project load are served, then views that navigation left out
// of date are redrawn, or the scene plays one step, or the data controller
// frees memory and prefetches one step. Pacing: a redraw or a play step takes
// at least the frame period (25 ms by default) from the last tick, the rest
// slept. The loop asks the toolkit for another idle event only while the
// scene plays and when housekeeping, a prefetch step or the replay of
// deferred panel events did work: with nothing to do the program sleeps in
// the toolkit until an event comes.
//
// Status bar: three fields. SetStatus replaces the field's text (field 0
// starts with the local time "hh:mm:ss"); the same text twice changes
// nothing, and popping once returns to the field's text from before.
// GUI thread only.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <wx/frame.h>
#include <wx/stopwatch.h>
#include <wx/weakref.h>

#include "app/RunWindowHold.h"
#include "app/ShellLinks.h"
#include "core/ConfItem.h"
#include "core/DownSize.h"
#include "core/MultiThreadCtrl.h"
#include "core/SceneTimeLinks.h"
#include "platform/Clock.h"
#include "platform/Stopwatch.h"
#include "scene/PointListHost.h"
#include "widgets/WidgetCommon.h"

class DF3SeqCtrl_cls;
class DrawingBoxNode_cls;
class DrawingBoxTree_cls;
class ExportIsosurfSeq_cls;
class PovIsosurface_cls;
class FilterPanelPain_cls;
class FrameTextureGL_cls;
class FrameViews_cls;
class GLCanvasCtrl_cls;
class GLExtraFrame_cls;
class Main_cls;
class MainGLCanvas_cls;
class MultiNumericalInputsPanel_cls;
class Preference_cls;
class PreviewPanel_cls;
class PreviewProperty_cls;
class PreviewVolumeDrawer_cls;
class SceneTime_cls;
class ShortcutManager_cls;
class StereoGram_cls;
class wxMenu;
class wxNotebook;
class wxPanel;
class wxSplitterEvent;
class wxSplitterWindow;
class wxUpdateUIEvent;
class FrameMain_cls;

// The project file as the file commands reach it (Quit, the close box, the
// open and save commands): the default calls the window's own SaveProject,
// OpenProject and RefreshAfterProjectLoad; tests put a recorder in its place
// to see which file a command asks for without writing one.
class ProjectFileLink_cls {
public:
    virtual ~ProjectFileLink_cls() = default;
    virtual bool Save(FrameMain_cls& frame, const wxString& path, bool project);
    virtual bool Open(FrameMain_cls& frame, const wxString& path);
    virtual void RefreshAfterLoad(FrameMain_cls& frame);
};

class FrameMain_cls : public wxFrame,
                      public MultiThreadCtrl_cls,
                      public WidgetCommon_cls,
                      public PointListHost_cls,
                      public FrameHold_cls {
public:
    static constexpr int kStatusFieldCount = 3;
    static constexpr int32_t kTimeLinePaneMaxHeight = 120;
    static constexpr int32_t kDefaultFramePeriodMs = 25;

    FrameMain_cls(const wxString& title, Main_cls* core, const wxPoint& position, const wxSize& size);
    ~FrameMain_cls() override;

    // The first show under a window manager lays the window out at its own
    // size, never at GTK's stand-in of a pixel (platform/GtkCalls.h).
    bool Show(bool show = true) override;

    Main_cls* GetCore() const { return core; }
    DF3SeqCtrl_cls* GetDataController() const { return dataController.get(); }
    Preference_cls* GetPreferences() const { return preferences.get(); }
    PreviewProperty_cls* GetPreviewSettings() const { return previewSettings.get(); }
    ShortcutManager_cls* GetShortcuts() const { return shortcuts.get(); }
    SceneTime_cls& GetSceneTime();

    // ---- the window's places (children; valid while the window exists)
    wxSplitterWindow* GetSplitter() const { return splitter; }
    // Above the time line: the views and the control column.
    wxPanel* GetPreviewArea() const { return previewArea; }
    PreviewPanel_cls* GetPreviewPanel() const { return previewPanel; }
    // The control column with its two notebooks.
    FilterPanelPain_cls* GetControlArea() const { return controlArea; }
    // The control column's upper notebook: "Sim. Box", "Play", "Down Size".
    wxNotebook* GetFilterNotebook() const { return filterNotebook; }
    wxWindow* GetTimeLinePane() const { return timeLinePane; }
    wxWindow* GetControlPanelWindow() const { return controlPanelWindow; }
    MultiNumericalInputsPanel_cls* GetSimBoxPage() const { return simBoxPage; }
    // The "Sim. Box" page's Alpha slider item; its fields follow it.
    int32_t GetSimBoxAlphaItem() const { return simBoxAlphaItem; }
    MultiNumericalInputsPanel_cls* GetPlayPage() const { return playPage; }
    MultiNumericalInputsPanel_cls* GetDownSizePage() const { return downSizePage; }

    // ---- menus (the menu bar owns them; null before the bar is built)
    wxMenu* GetEditMenu() const { return menuEdit; }
    wxMenu* GetFilterMenu() const { return menuFilter; }
    wxMenu* GetPovRayMenu() const { return menuPovRay; }
    wxMenu* GetPanelMenu() const { return menuPanel; }
    wxMenu* GetDialogMenu() const { return menuDialog; }
    wxMenu* GetHelpMenu() const { return menuHelp; }
    wxMenu* GetAddPrimitiveMenu() const { return menuAddPrimitive; }

    // ---- status bar (nothing happens while the window has none)
    void SetStatus(const wxString& text, int field);
    void PopStatus(int field);
    // Field 1: the last directory and the name of the active slot's current frame.
    void ShowFrameFileName();

    // ---- the drawing-box tree
    // The file of slot i's current frame, of the frame blended with it, and
    // of the active slot's current frame (empty without one).
    wxString GetSlotFrameFileName(int32_t slot);
    wxString GetSlotNextFrameFileName(int32_t slot);
    wxString GetActiveFrameFileName();
    // The roots and trees from the settings node and the tree rule's render
    // names, kept and shared until their inputs change (DrawingBoxTreeCache.h).
    // The current frames' file check is used when forced or when the rule
    // scans files in real time; with requireFiles a piece whose files are
    // missing makes its parent a leaf. A tree that reached the node limit
    // says so in the status bar.
    DrawingBoxTree_cls& GetDrawingBoxTree(bool force, bool requireFiles);
    // A copy of that tree.
    void BuildDrawingBoxTree(DrawingBoxTree_cls& roots, bool force, bool requireFiles);

    // ---- POV-Ray export and render commands (FramePovExport.cpp)
    // Writes the current frame (6071) or writes and renders it (6073), once
    // per eye of a stereo pair; false when a pass failed or was refused.
    bool ExportPovScene(bool render);
    // 6072: the render region's frames, then "RenderAnim.sh".
    void WriteAnimationScript();
    // The stereo-pair question of 6071 and 6073: the chosen index 0-3, or -1
    // for Cancel. Tests install their own answer; null restores the dialog.
    using PovStereoChoiceAsker = std::function<int(wxWindow* parent, const wxString& caption, const wxString& message)>;
    static void SetPovStereoChoiceAsker(PovStereoChoiceAsker asker);
    // An export command is writing files (it dispatches events between its
    // frames): commands that would start another export or quit are refused
    // meanwhile, and so is every change of the data (below).
    bool IsPovExportBusy();

    // ---- the data under a run (FrameRunLock.cpp)
    // The run in progress that reads the slots' data and steps the frames,
    // and its name (empty when none runs).
    enum class RunKind { None, IsosurfaceSequence, ImageSequence, PovAnimation, PovExport, DF3Sequence, ImageSlices };
    RunKind GetRunKind();
    wxString GetRunHoldingData();
    // While a run goes on, every window, row, page, menu item and tool
    // window but the run's own Abort (and the commands that show or stop
    // it) is insensitive, and the status line says why (RunWindowHold.h);
    // when none goes on, all of that is given back as it was. Called where
    // runs start and end, and from every idle event, which also holds the
    // windows shown since.
    void UpdateRunHold();
    bool IsRunHoldingWindows() const { return runHold.IsHeld(); }
    // The core's data exports (a DF3 sequence, the image slices of a frame)
    // run from here to EndDataExport; `progress` is their own box, left working.
    void BeginDataExport(RunKind kind, wxWindow* progress);
    void EndDataExport();
    // A box the run in progress shows while it waits (an export waiting for
    // stream lines being built), with the Abort that stops it: left working
    // as long as it is set (nullptr: none).
    void SetRunWaitWindow(wxWindow* box);
    // While such a run goes on: shows the message that names it and answers
    // true, and the caller opens, appends, reloads or closes nothing.
    // Commands reach it before their handlers; a drop asks it itself.
    bool RefuseWhileRunHoldsData();
    // The same with another message key, translated here; "%s" names the run.
    bool RefuseWhileRunHoldsData(const wxString& message);
    // The same for a command about to run (a menu item, a key's command):
    // true when it was refused, with the message of its kind. A run's own
    // commands (those that show or stop it) pass; every other run command
    // is refused before its dialog, so no second run starts, and so is every
    // other command of the menus (`fromKey`: with the message about keys).
    bool RefuseCommandWhileRunHoldsData(int commandId, bool fromKey = false);
    // The commands that show or stop the run: its dialog's menu item (and the
    // dialog's start, which then stops it), the animation export's stop.
    static bool IsOwnCommand(RunKind run, int commandId);
    // The frame, the work area and the time map move only with the run:
    // the scene time asks before a key, a button, the time line or the
    // frame field moves them. Refused with the run named on the status line.
    bool RefuseFrameMove() override;

    // ---- commands take the typed text first (FrameSceneReaders.cpp)
    // The command writes or shows what the scene holds: a save, an export,
    // a render, a snapshot or an image sequence. Such a command first
    // commits the field being typed in (CommitFocusedField), from a key, a
    // menu or a button alike, so it reads what the window shows.
    static bool ReadsScene(int commandId);
    // A command of the menu bar or the shortcut table, or one that reads
    // the scene: it commits the field being typed in before it runs.
    bool IsUserCommand(int commandId) const;
    // Commits the field being typed in when the event is such a command.
    // True when the event is spent: an Undo whose typing made no step.
    bool CommitFieldBeforeCommand(const wxEvent& event);

    // ---- layout
    // Stores the layout (0-4) and lets the views arrange themselves for it.
    void SetPanelLayout(int32_t layout);
    // Gives the time-line pane the height its rows need, at most 120 pixels.
    void FitTimeLinePane(bool force);

    // ---- refreshes other parts ask for
    // Checks the "Use time-remap" menu item when the scene time remaps.
    void UpdateTimeRemapCheck();
    // The render dialog and the camera dialog's camera choices.
    void RefreshRenderDialogs();
    // The "Sim. Box" page, the open tool dialogs and the layout of the
    // filter-panel area.
    void RefreshSettingsDialogs();
    // Controls of the "Play" page from their variables.
    void RefreshPlayInputs();
    // One item (or, with -1, every item) of the "Sim. Box" page from its variable.
    void RefreshSimBoxInputs(int32_t item);
    // A press on the "Sim. Box" page or its tab: the texture dialog works on
    // the volume box's material and the time line selects "[Box Size]".
    void OnSimBoxPressed();
    // The box inputs' change: "BaseAlpha", "BoxSize" and "BoxRotate" take the
    // edited values as keys at the current time (one undo step), then the
    // views redraw and the scene time updates.
    void OnBoxInputsChanged();
    // The "Down Size" page's change: one undo step that holds the layer steps
    // and source factors before and after it.
    void OnDownSizeChanged();
    // Both reduction settings as given, shown on the page; every frame is
    // read again and every view redraws at once (the page's edits, their undo
    // and redo).
    void ApplyDownSize(const DownSizeValues& values);
    // Kind 0: the active camera's position keys from the view navigated last
    // (only when it shows the free or a camera view); kind 1: its anchor key.
    void SetCameraKey(int32_t kind);
    // Releases the parameter under the 3D manipulator when the name is empty
    // or is that parameter's, and then deselects every time-line row.
    void ReleaseActiveParameter(const wxString& name);
    // The active camera's top keys orthogonal to their view directions again,
    // after a position key was stored; the editors below reach it through
    // AfterCameraKeyStored.
    void OrthogonalizeCameraTopKeys();

    // ---- isosurface mesh export (FrameIsosurfaceExport.cpp)
    // The core's sequence export: its start number becomes an item of the
    // settings, and projects keep the last isosurface file name exported
    // ("MainLastExportFileISO="): the name "Export isosurface" was given, or
    // the sequence's when that changed later.
    void SetIsosurfaceSequenceExport(ExportIsosurfSeq_cls* sequenceExport);
    ExportIsosurfSeq_cls* GetIsosurfaceSequenceExport() const { return isoSequenceExport; }
    // One frame of a running isosurface sequence, from the run's own step
    // of the main loop: the frame's data and surface are made here, as an
    // export makes them, so a window that paints nothing (minimised,
    // covered) does not stop the run. False while the surface is not there
    // yet; a frame written already writes nothing more.
    bool ExportIsosurfaceFrame();
    bool IsRecordingIsosurfaces() const { return isoRun.active; }
    // A frame of the image sequence could not even be queued.
    void NoteImageSequenceFrameRefused();
    // The image sequence is about to save the shown frame: a slot whose
    // frame could not be read draws no data, which the run's end names.
    void NoteImageSequenceFrameData();
    // The n-th isosurface entry of the active slot (valid or not), the first
    // valid one; null when there is none.
    // The n-th isosurface entry of the slot (-1: the active slot).
    PovIsosurface_cls* GetActiveIsosurface(int32_t n, bool validOnly, int32_t slot = -1);

    // ---- the main loop and its redraws
    void PlayStep();
    void LoadSettingsDeferred();
    // View 0-4, or -1 for all; forceRedraw makes the view render again.
    void RefreshCanvas(int32_t view, bool forceRedraw);
    void ForceRedraw(int32_t view);
    void SyncViewsFromCameras();
    // Brings every time-dependent setting to the current time; the controls
    // that show them follow in RefreshSettingControls, after the paint when
    // a view's paint applies the settings (a paint only draws).
    void ApplySettings();
    // The texture panel, and the open dialogs and the "Sim. Box" page that
    // the pending changes concern, show the values ApplySettings left.
    void RefreshSettingControls();
    // MeanTrackingOffset from the active slot's fix-position entry at the
    // current scene frame (kept when the slot has none).
    void UpdateMeanTrackingOffset();
    // Starts a new frame period; a view calls it when it starts to render.
    void MarkFrameStart() { lastTick = platform::Now(); }
    int32_t GetFramePeriod() const { return framePeriod; }
    // Kept within 25..1000 ms.
    void SetFramePeriod(int32_t milliseconds);
    // The load stopwatch the views show: restarted on every data or project load.
    wxStopWatch& GetLoadStopwatch() { return loadStopwatch; }
    // The play stopwatch: restarted when forward playback starts from the
    // play controls and paused when it stops there.
    platform::Stopwatch& GetPlayStopwatch() { return playStopwatch; }
    // A full refresh on the next idle event (a project was loaded).
    void RequestFullRefresh() { fullRefreshRequest = true; }
    bool IsFirstIdlePending() const { return firstIdlePending; }
    // Sets the camera re-evaluation request (camera keys or inputs changed);
    // the cameras are evaluated before the views' next repaint.
    void RequestCameraReevaluation() { cameraReevaluation = true; }
    // The point lists' view of the window: the time-line row of the label is
    // the active one; an edited point brings the cameras linked to it along
    // at the next paint.
    bool IsParameterSelected(const wxString& label) override;
    void RequestReevaluation() override { RequestCameraReevaluation(); }
    // What the first view found of OpenGL: version and extension strings,
    // the version as "%d.%d".
    struct GLVersionRecord {
        wxString version;
        wxString extensions;
        int major = 0;
        int minor = 0;
    };
    GLVersionRecord& GetGLVersion() { return glVersion; }
    // Hands the recorded version to the preview settings, which turn 3D
    // textures on for an OpenGL that has them.
    void HandGLVersionToPreview();

    // ---- settings and projects
    // Reads a settings or project file, offering every line to its readers;
    // false when the file cannot be read (missing, a folder, too large, a
    // binary project). Only the exact path "VoxlumeConfigure.txt" is read as
    // the user's settings file; any other path is a project. The settings
    // file is read line by line: unreadable lines are skipped with one
    // message, and a file that cannot be read at all is reported and kept
    // at once as "VoxlumeConfigure.txt.bak"; a name that is no regular file
    // (or a file that could not be kept) is reported and never replaced.
    bool LoadProject(const wxString& path);
    // Writes the settings file (project false) or a project through a
    // temporary file renamed over the target; false, after telling the user,
    // when the file could not be written (the old file and the project path
    // then stay).
    bool SaveProject(const wxString& path, bool project);
    // Loads a project into a cleared scene; false, after telling the user,
    // when it was refused (the scene, undo history and title then stay).
    bool OpenProject(const wxString& path);
    // Pushes a loaded state into the dialogs and views.
    void RefreshAfterProjectLoad();
    // What 6000 and 6001 do with the file their dialog gave (also for a
    // file dropped on the window): a project opened and shown; data opened
    // into the active slot, with a Volume entry when nothing shows it.
    void OpenProjectFromCommand(const wxString& path);
    void OpenDataFromCommand(const wxString& path);
    // The window's settings lines: its item list, then the layout line.
    wxString GetFrameItemsText();
    ConfItemList_cls& GetFrameItems() { return frameItems; }
    bool IsProjectNamed() const { return projectNamed; }
    // Where the project save dialog starts: the folder and name of the
    // project the scene came from (`named`: opened or saved in this session,
    // even when data was opened into it since); else, when data is open, the
    // data's folder and name with ".nbp"; else the last project's; else the
    // bare extension in the dialog's folder (an empty directory).
    struct SaveProposal {
        wxString directory;
        wxString fileName;
    };
    static SaveProposal ProposeProjectSave(const wxString& lastProject, bool named, const wxString& dataFile);
    // A chosen name without an extension gets ".nbp".
    static wxString WithProjectExtension(const wxString& path);
    // True when the file reads as a project (a regular file of sane size
    // without NUL bytes); what Open project would accept.
    static bool ReadsAsProject(const wxString& path);
    // ---- the project file's container (FrameProject.cpp)
    // The whole text SaveProject writes: every section of the settings file
    // (project false) or of a project, in their fixed order. Changes nothing.
    wxString GetProjectText(bool project);
    // Takes the scene as a program started now holds it (after its settings
    // file), which every project read starts from.
    void KeepFreshScene();
    // The window title of a project: its path, then " @ " and the display
    // name of slot 0's first sequence when there is one, " - Nimbra".
    void SetProjectTitle(const wxString& path);
    IsoSequenceNameLink_cls& GetIsoSequenceName() { return *isoSequenceName; }
    // Null restores the default.
    void SetIsoSequenceName(std::unique_ptr<IsoSequenceNameLink_cls> link);
    // Null restores the default.
    void SetProjectFile(std::unique_ptr<ProjectFileLink_cls> link) { ReplaceLink(projectFile, std::move(link)); }
    // The settings file, written when the program ends: in the working directory.
    static const wxChar* const kSettingsFileName;
    // A project or settings file is a few hundred kilobytes at most (key
    // lines, keyed parameters, 2400 file names); anything far beyond is none
    // and is not read.
    static constexpr std::uintmax_t kMaxProjectBytes = 64u * 1024u * 1024u;

    // ---- the parts of other folders (never null; the defaults do nothing)
    ViewsLink_cls& GetViews() { return *views; }
    StereoLink_cls& GetStereo() { return *stereo; }
    CameraPathsLink_cls& GetCameraPaths() { return *cameraPaths; }
    PovRayLink_cls& GetPovRay() { return *povRay; }
    FilterPanelAreaLink_cls& GetFilterPanelArea() { return *filterPanelArea; }
    ControlPanelLink_cls& GetControlPanel() { return controlPanel ? *controlPanel : noControlPanel; }
    // View 0-4 and its panel (4 in the extra window); null outside 0-4.
    MainGLCanvas_cls* GetCanvas(int32_t view) const;
    GLCanvasCtrl_cls* GetCanvasPanel(int32_t view) const;
    GLExtraFrame_cls* GetExtraWindow() const;
    StereoGram_cls* GetStereoSettings() const { return stereoSettings; }
    // Null restores the default.
    void SetViews(std::unique_ptr<ViewsLink_cls> link);
    void SetStereo(std::unique_ptr<StereoLink_cls> link);
    void SetCameraPaths(std::unique_ptr<CameraPathsLink_cls> link);
    void SetPovRay(std::unique_ptr<PovRayLink_cls> link);
    void SetFilterPanelArea(std::unique_ptr<FilterPanelAreaLink_cls> link);
    // The control panel is a child window: not owned.
    void SetControlPanel(ControlPanelLink_cls* link) { controlPanel = link; }

    // ---- the frame's items of the settings file
    ConfItemSTR_cls lastOpenedDF3;
    ConfItemSTR_cls lastOpenedNBP;
    ConfItemSTR_cls lastOpenedIMG;
    ConfItemSTR_cls lastExportDF3;
    ConfItemSTR_cls lastExportIMG;
    ConfItemSTR_cls lastExportISO;
    ConfItemSTR_cls memoString;
    // The view layout 0-4; the project file handles its line itself.
    ConfItemUINT_cls panelLayout;

    // ---- event handlers of the frame's own events
    void OnCloseWindow(wxCloseEvent& event);
    void OnPaint(wxPaintEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnCharHook(wxKeyEvent& event);
    // Hands the key to the shortcuts; true when an entry took it.
    bool RunShortcut(const wxKeyEvent& event);
    // While a run goes on, a key bound to a command is answered with the box
    // that names the run (a frame key of a sequence on the status line), but
    // the run's own commands; true when the key was taken.
    bool RefuseKeyDuringRun(const wxKeyEvent& event);
    void OnIdle(wxIdleEvent& event);
    void OnReferenceButton(wxCommandEvent& event);

    // ---- command handlers, in the order of their ids
    void OnQuit(wxCommandEvent& event);
    void OnAbout(wxCommandEvent& event);
    void OnOpenProject(wxCommandEvent& event);
    void OnOpenDataFile(wxCommandEvent& event);
    void OnSaveProject(wxCommandEvent& event);
    void OnSaveProjectAs(wxCommandEvent& event);
    void OnAppendDataFile(wxCommandEvent& event);
    void OnOpenDataFileByName(wxCommandEvent& event);
    void OnAppendDataFileByName(wxCommandEvent& event);
    void OnImportCameraPath(wxCommandEvent& event);
    void OnImportRenderParameter(wxCommandEvent& event);
    void OnExportDF3Snap(wxCommandEvent& event);
    void OnExportDF3Sequence(wxCommandEvent& event);
    void OnExportImageSequence(wxCommandEvent& event);
    void OnExportIsosurface(wxCommandEvent& event);
    void OnExportIsosurfaceSequence(wxCommandEvent& event);
    void OnRunIsosurfaceSequence(wxCommandEvent& event);
    void OnSaveSnapshot(wxCommandEvent& event);
    void OnCopySnapshot(wxCommandEvent& event);
    void OnSaveImageSequence(wxCommandEvent& event);
    void OnRunImageSequence(wxCommandEvent& event);
    void OnCloseActiveData(wxCommandEvent& event);
    void OnSequenceOutputEnded(wxCommandEvent& event);
    // View 0 stops recording the image sequence and the run's end is
    // reported (with its failed frames); nothing when none records.
    void ReportImageSequenceEnd();
    void OnPlay(wxCommandEvent& event);
    void OnPlayBackward(wxCommandEvent& event);
    // 6025 and 6114.
    void OnFitTimeLine(wxCommandEvent& event);
    void OnUndo(wxCommandEvent& event);
    void OnRedo(wxCommandEvent& event);
    void OnMoveFrame(wxCommandEvent& event);
    void OnAutoRescale(wxCommandEvent& event);
    void OnReloadData(wxCommandEvent& event);
    void OnSceneConfig(wxCommandEvent& event);
    void OnPreference(wxCommandEvent& event);
    void OnUseTimeRemap(wxCommandEvent& event);
    // Every add-entry command but the primitives; the id tells the kind.
    void OnAddFilterEntry(wxCommandEvent& event);
    // 6055-6063: a user object of the kind the id tells.
    void OnAddPrimitive(wxCommandEvent& event);
    void OnAdvancedFilterSetting(wxCommandEvent& event);
    void OnRenderingPreference(wxCommandEvent& event);
    void OnAdvancedPovRaySetting(wxCommandEvent& event);
    void OnPovExportSnap(wxCommandEvent& event);
    void OnPovExportAnimation(wxCommandEvent& event);
    void OnPovRenderSnap(wxCommandEvent& event);
    void OnPovRenderAnimation(wxCommandEvent& event);
    void OnPovRenderFailed(wxCommandEvent& event);
    void OnAddHotSpot(wxCommandEvent& event);
    void OnAddLight(wxCommandEvent& event);
    // 6083-6087: layout id - 6083.
    void OnPanelLayout(wxCommandEvent& event);
    void OnExtraPanel(wxCommandEvent& event);
    void OnToolTip(wxCommandEvent& event);
    void OnPreviewProperty(wxCommandEvent& event);
    void OnViewCameraConfig(wxCommandEvent& event);
    void OnStereogramPreference(wxCommandEvent& event);
    void OnTexture(wxCommandEvent& event);
    void OnCustomColor(wxCommandEvent& event);
    void OnLightPreference(wxCommandEvent& event);
    void OnTreePreference(wxCommandEvent& event);
    void OnHotspotPreference(wxCommandEvent& event);
    void OnHelp(wxCommandEvent& event);
    void OnFullScreen(wxCommandEvent& event);
    void OnFullScreenOff(wxCommandEvent& event);
    // 6101 position keys, 6102 anchor key.
    void OnSetCameraKey(wxCommandEvent& event);
    void OnFullRefresh(wxCommandEvent& event);
    void OnRedrawViews(wxCommandEvent& event);
    void OnBindCameraRows(wxCommandEvent& event);
    void OnRefillViewChoices(wxCommandEvent& event);
    void OnReloadTextures(wxCommandEvent& event);
    void OnRefreshSettingsDialogs(wxCommandEvent& event);
    void OnApplySettings(wxCommandEvent& event);
    void OnRefreshRenderDialogs(wxCommandEvent& event);
    void OnRefreshObjectPanels(wxCommandEvent& event);
    void OnRefreshColourDialogs(wxCommandEvent& event);
    void OnFocusRequest(wxCommandEvent& event);
    // 6567-6577: passed on unchanged to the active view.
    void OnViewCommand(wxCommandEvent& event);
    // 6579 up, 6580 down.
    void OnMoveFilter(wxCommandEvent& event);
    // Greys out the add-entry commands of kinds this program does not build.
    void OnUpdateAddCommand(wxUpdateUIEvent& event);
    // Whether the add-entry command (6035-6067) makes an entry in this program.
    static bool IsAddCommandAvailable(int id);
    // The object kind an "Add Primitive" item (6055-6063) adds.
    static uint32_t GetPrimitiveKind(int id);

protected:
    // Data-changing commands meet the run lock here, before any handler.
    bool TryBefore(wxEvent& event) override;
    // The status bar whose texts the paint guard sees.
    wxStatusBar* OnCreateStatusBar(int number, long style, wxWindowID id, const wxString& name) override;

public:
    // A menu item's help on the status line while the pointer or the keys
    // are on it; once the menu closes, the line the program gave last.
    void DoGiveHelp(const wxString& help, bool show) override;

protected:

private:
    // Shows the line on the status field as the given text, over what it showed.
    void PushStatus(const wxString& text, const wxString& line, int field);
    // A run's end: its text off the status line, the text from before back.
    void EndRunStatus();

    // The state of a running image sequence.
    struct ImageSequenceRun {
        int32_t refused = 0;
        // Frames of the work area at the run's step: a complete run saves them all.
        int32_t expected = 0;
        // Scene frames saved while a slot's file for them could not be read.
        std::vector<int32_t> framesWithoutData;
    };
    // The state of a running isosurface sequence.
    struct IsosurfaceRun {
        bool active = false;
        // The slot the run started on: making another slot the active one
        // meanwhile changes nothing the run writes.
        int32_t slot = 0;
        // The entry the click chose (the slot's first valid isosurface then):
        // only its surface is written, never another entry's. Compared, never
        // followed, once it may be gone.
        const PovIsosurface_cls* entry = nullptr;
        // The scene frame whose file was written last (-1: none yet).
        int32_t exportedFrame = -1;
        int32_t written = 0;
        // Frames of the work area at the run's step: a complete run writes them all.
        int32_t expected = 0;
        // Playback steps spent waiting for the current frame's surface.
        int32_t waitRounds = 0;
    };
    // Waiting steps after which a frame whose surface never came ends the run.
    static constexpr int32_t kIsosurfaceWaitRounds = 400;
    // Ends the run with one message naming the current frame when its
    // surface cannot be built: its data cannot be read, or it did not come
    // within the waiting steps. True when it ended the run.
    bool EndIsosurfaceRunWhenStuck();
    // Ends a running isosurface sequence: recording and playback stop, the
    // dialog's button resets; then the message, when there is one.
    void EndIsosurfaceRun(const wxString& message);
    // The end message of a run stopped by playback: "finished" only when every
    // frame was written.
    void ReportIsosurfaceRunEnd();

    friend class FrameMainInitializer01_cls;
    friend class FrameMainInitializer02_cls;
    // They build the views and the input pages into their own windows.
    friend class PreviewPanel_cls;
    friend class FilterPanelPain_cls;

    // ---- construction steps, each the place of one part of the window
    void ReadShortcutBlock();
    void SetProgramIcon();
    // Data and project files dropped on the window open (DnDFile.h).
    void CreateDropTarget();
    void CreateSplitter();
    // The preview settings, the volume renderer's texture answers and the
    // frames' OpenGL textures, made with view 0's context; the drawing
    // renderers join them here.
    void CreatePreviewRenderers();
    // The preview panel with the views and the control column; each data
    // slot's filter list gets its panel.
    void CreatePreviewArea();
    // The four views of the main window, each into its parent window.
    void CreateViews(const std::array<wxWindow*, 4>& parents);
    // "Sim. Box", "Play" and "Down Size" as pages of the notebook.
    void BuildInputPages(wxNotebook* notebook);
    wxWindow* CreateTimeLinePane(wxWindow* parent);
    wxWindow* CreateControlPanel(wxWindow* parent);
    // The hidden extra window with view 4.
    void CreateExtraWindow();
    // The one stereo settings object with its hidden dialog.
    void CreateStereoSettings();
    // The dialogs other parts show through their factories: "Preference",
    // "Edit path" and "Import".
    void CreatePreferenceDialog();
    void BuildSimBoxPage(wxWindow* parent);
    void BuildPlayPage(wxWindow* parent);
    void BuildDownSizePage(wxWindow* parent);
    // What the three pages do when they are shown or hidden.
    void OnInputPageShown();
    void OnSashMoved(wxSplitterEvent& event);
    // The time-line pane keeps the height its rows or the user's drag of
    // the sash gave it, whatever the window's size: a resize changes the
    // views' height (down to their least) and nothing else, so any shrink
    // and grow gives back the layout the window had at that size. wx kept
    // the sash where it stood, and a pane squeezed below its least height
    // pushed it up for good: the views lost what the window had lost.
    void KeepTimeLineHeight();
    // The window's least size: the views at their least (PreviewPanel_cls),
    // the time line at its least, the play row in as many lines as that
    // width needs. The window manager's frame drag, and SetSize, stop there.
    void HoldLeastSize();

    // ---- main loop
    // Evaluates the cameras and lets the linked views follow them, when a
    // camera change asked for it.
    void ReevaluateCamerasIfRequested();
    // Sleeps what is left of the frame period since the last tick, which
    // becomes now.
    void PaceToFramePeriod();
    // The two reload commands; false while a filter runs.
    bool ReloadFrames(uint32_t flags, bool keepCurrent);
    // Housekeeping, one prefetch step, the replay of deferred events; true
    // when any of them did work.
    bool RunBackgroundWork();
    // The shared file dialog set up for the two data commands: the message,
    // starting in the folder of the data file opened last.
    void PrepareDataFileDialog(const wxString& message);

    // ---- reading a settings or project file (FrameProject.cpp)
    // Offers every line of the text to the readers in their order, then
    // brings the dialogs and views up to date.
    void ReadProjectText(const std::string& bytes, ConfigSource source);
    // What a read that found no file still refreshes.
    void RefreshAfterFailedRead();
    // The one box about a settings file that is there but could not be read.
    void ReportUnreadableSettings(const wxString& path, bool noRegularFile);
    // Every filter entry of the four slots and every camera path removed,
    // and every setting a project names back at what a program just started
    // holds: a project read sets only what it names.
    void ClearSceneForProject();
    // The status line as a program just started shows it: no message of an
    // earlier scene stays over the project opened now.
    void ResetStatusLine();
    // One box naming the data a project just opened names but that could
    // not be opened.
    void ReportUnreadData();
    // ---- file and edit commands
    // Asks "Really Quit ?" when mayAsk, and on Yes (or without asking) writes
    // the settings file; false when the user declined.
    bool ConfirmQuit(bool mayAsk);
    // The file dialog of the two project commands.
    void PrepareProjectFileDialog(const wxString& message, bool save);
    // Whether a project may be written to the path the save dialog gave:
    // a file that is there and is not a project is refused with a message;
    // a name the ".nbp" was added to asks before replacing a project (the
    // dialog asked about another name).
    bool MayWriteProjectTo(const wxString& path, bool extensionAdded);
    // The refreshes after an undo or redo step; flags: what its entries ask for.
    void RefreshAfterHistoryStep(int32_t flags);
    // Per axis, whether the first Box Copy entry of the four slots mirrors it.
    void GetBoxCopyMirrors(bool mirrors[3]);

    Main_cls* core;
    std::unique_ptr<ShortcutManager_cls> shortcuts;
    std::unique_ptr<DF3SeqCtrl_cls> dataController;
    std::unique_ptr<CameraPathsLink_cls> cameraPaths;
    std::unique_ptr<PovRayLink_cls> povRay;
    std::unique_ptr<StereoLink_cls> stereo;
    std::unique_ptr<ViewsLink_cls> views;
    std::unique_ptr<FilterPanelAreaLink_cls> filterPanelArea;
    std::unique_ptr<IsoSequenceNameLink_cls> isoSequenceName = std::make_unique<IsoSequenceNameLink_cls>();
    // The sequence export's name when "MainLastExportFileISO=" last took it
    // or handed it over: the item follows the sequence only when its name
    // changed since, so the name an "Export isosurface" wrote is kept.
    wxString isoSequenceNameSeen;
    // Owned by the core.
    ExportIsosurfSeq_cls* isoSequenceExport = nullptr;
    IsosurfaceRun isoRun;
    ImageSequenceRun imageRun;
    // What a run holds, the run it holds for, and the text the status line
    // shows for it (popped when the run ends, unless another replaced it,
    // and the line's text from before the run given back: the text and the
    // line as it read, its time of day included).
    RunWindowHold_cls runHold;
    RunKind heldRun = RunKind::None;
    wxString runStatusText;
    wxString statusBeforeRun;
    wxString statusLineBeforeRun;
    // The core's data export in progress, and its progress box.
    RunKind dataExport = RunKind::None;
    wxWeakRef<wxWindow> dataExportWindow;
    // The run's waiting box, and the one the hold left working.
    wxWeakRef<wxWindow> runWaitWindow;
    wxWindow* heldWaitWindow = nullptr;
    // The objects behind the two links above, which the window builds.
    FrameViews_cls* frameViews = nullptr;
    StereoGram_cls* stereoSettings = nullptr;
    ControlPanelLink_cls* controlPanel = nullptr;
    ControlPanelLink_cls noControlPanel;
    std::unique_ptr<Preference_cls> preferences;
    std::unique_ptr<PreviewProperty_cls> previewSettings;
    std::unique_ptr<PreviewVolumeDrawer_cls> volumeDrawer;
    std::unique_ptr<FrameTextureGL_cls> frameTextures;

    wxSplitterWindow* splitter = nullptr;
    // The time-line pane's share of the splitter, its sash included.
    int timeLineHeight = 0;
    // A drag of the splitter's sash by the user is under way.
    bool sashDragged = false;
    wxPanel* previewArea = nullptr;
    PreviewPanel_cls* previewPanel = nullptr;
    FilterPanelPain_cls* controlArea = nullptr;
    wxNotebook* filterNotebook = nullptr;
    wxWindow* timeLinePane = nullptr;
    wxWindow* controlPanelWindow = nullptr;
    MultiNumericalInputsPanel_cls* simBoxPage = nullptr;
    MultiNumericalInputsPanel_cls* playPage = nullptr;
    MultiNumericalInputsPanel_cls* downSizePage = nullptr;
    // The page's values before the edit its controls are making (set by the
    // first item that changed, taken by the page's transfer).
    std::optional<DownSizeValues> downSizeBefore;
    int32_t simBoxAlphaItem = -1;

    wxMenu* menuEdit = nullptr;
    wxMenu* menuFilter = nullptr;
    wxMenu* menuPovRay = nullptr;
    wxMenu* menuPanel = nullptr;
    wxMenu* menuDialog = nullptr;
    wxMenu* menuHelp = nullptr;
    wxMenu* menuAddPrimitive = nullptr;
    wxMenuBar* builtMenuBar = nullptr;
    ConfItemList_cls frameItems;

    // Per status field: the last text given and how many texts were pushed.
    wxString statusTexts[kStatusFieldCount];
    int32_t statusCounts[kStatusFieldCount] = {0, 0, 0};
    // Per status field: the lines pushed on it over its first one; it shows
    // the last. The bar's own stack is not used: a text set on the bar
    // between a push and its pop (the help wx shows there while a menu is
    // open) makes the bar's pop keep what it shows, and a project read after
    // a command chosen from a menu would show the command's news.
    std::vector<wxString> statusLines[kStatusFieldCount];
    // The project text of the scene a program just started holds.
    std::string freshScene;

    bool projectNamed = false;
    // The scene was opened from or saved as lastOpenedNBP in this session;
    // opening data into it since leaves that so.
    bool sceneFromProject = false;
    // The settings file was there but is no regular file, or could not be
    // read nor kept under its backup name: no save replaces it.
    bool settingsFileKept = false;
    // Set once the user has confirmed Quit: the close that follows asks no more.
    bool quitConfirmed = false;
    std::unique_ptr<ProjectFileLink_cls> projectFile = std::make_unique<ProjectFileLink_cls>();
    bool focusRequest = false;
    bool fullRefreshRequest = false;
    bool cameraReevaluation = false;
    bool firstIdlePending = true;
    bool idleStepRunning = false;
    int32_t dialogRefreshCount = 0;
    // The count handed on to the next RefreshSettingControls.
    int32_t queuedDialogRefresh = 0;
    int32_t lastShownFrame = -1;
    platform::SteadyTime lastTick{};
    int32_t framePeriod = kDefaultFramePeriodMs;
    int32_t playBudget = kDefaultFramePeriodMs;
    wxStopWatch loadStopwatch;
    platform::Stopwatch playStopwatch;
    GLVersionRecord glVersion;

    wxDECLARE_EVENT_TABLE();
};

// The program's main window while it exists; null before and after.
FrameMain_cls* GetFrameMain();
