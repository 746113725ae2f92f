#pragma once
// The main window: the one receiver of the program's commands.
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
// The window owns the data controller (the four data slots), the
// preferences and the preview settings, and holds the camera paths, the
// stereo settings, the POV-Ray controller, the views and the control panel
// through the links of ShellLinks.h. It is the parent of the program's
// messages and the receiver of the commands posted through the presenter,
// from its construction until its destruction.
//
// Idle events: the program delivers them only to windows that ask for them,
// and this window is the one that does; its idle handler is the program's
// main loop.
//
// Status bar: three fields. SetStatus replaces the field's text (field 0
// starts with the local time "hh:mm:ss"); the same text twice changes
// nothing, and popping once returns to the field's text from before.
// GUI thread only.
#include <cstdint>
#include <memory>

#include <wx/frame.h>

#include "app/ShellLinks.h"
#include "core/ConfItem.h"
#include "core/MultiThreadCtrl.h"
#include "widgets/WidgetCommon.h"

class DF3SeqCtrl_cls;
class Main_cls;
class Preference_cls;
class PreviewProperty_cls;
class SceneTime_cls;

class FrameMain_cls : public wxFrame, public MultiThreadCtrl_cls, public WidgetCommon_cls {
public:
    static constexpr int kStatusFieldCount = 3;

    FrameMain_cls(const wxString& title, Main_cls* core, const wxPoint& position, const wxSize& size);
    ~FrameMain_cls() override;

    Main_cls* GetCore() const { return core; }
    DF3SeqCtrl_cls* GetDataController() const { return dataController.get(); }
    Preference_cls* GetPreferences() const { return preferences.get(); }
    PreviewProperty_cls* GetPreviewSettings() const { return previewSettings.get(); }
    SceneTime_cls& GetSceneTime();

    // ---- status bar (nothing happens while the window has none)
    void SetStatus(const wxString& text, int field);
    void PopStatus(int field);

    // ---- refreshes other parts ask for
    // Checks the "Use time-remap" menu item when the scene time remaps.
    void UpdateTimeRemapCheck();
    // The render dialog and the camera dialog's camera choices.
    void RefreshRenderDialogs();
    // The open tool dialogs and the layout of the filter-panel area.
    void RefreshSettingsDialogs();
    // Controls of the "Play" page from their variables.
    void RefreshPlayInputs();
    // One item (or, with -1, every item) of the "Sim. Box" page from its variable.
    void RefreshSimBoxInputs(int32_t item);

    // ---- the parts of other folders (never null; the defaults do nothing)
    ViewsLink_cls& GetViews() { return *views; }
    StereoLink_cls& GetStereo() { return *stereo; }
    CameraPathsLink_cls& GetCameraPaths() { return *cameraPaths; }
    PovRayLink_cls& GetPovRay() { return *povRay; }
    ControlPanelLink_cls& GetControlPanel() { return controlPanel ? *controlPanel : noControlPanel; }
    // Null restores the default.
    void SetViews(std::unique_ptr<ViewsLink_cls> link);
    void SetStereo(std::unique_ptr<StereoLink_cls> link);
    void SetCameraPaths(std::unique_ptr<CameraPathsLink_cls> link);
    void SetPovRay(std::unique_ptr<PovRayLink_cls> link);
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

private:
    // The program's one file dialog and colour dialog, made on this window.
    void CreateSharedDialogs();
    void DeleteSharedDialogs();

    Main_cls* core;
    std::unique_ptr<DF3SeqCtrl_cls> dataController;
    std::unique_ptr<CameraPathsLink_cls> cameraPaths;
    std::unique_ptr<PovRayLink_cls> povRay;
    std::unique_ptr<StereoLink_cls> stereo;
    std::unique_ptr<ViewsLink_cls> views;
    ControlPanelLink_cls* controlPanel = nullptr;
    ControlPanelLink_cls noControlPanel;
    std::unique_ptr<Preference_cls> preferences;
    std::unique_ptr<PreviewProperty_cls> previewSettings;
    // Per status field: the last text given and how many texts were pushed.
    wxString statusTexts[kStatusFieldCount];
    int32_t statusCounts[kStatusFieldCount] = {0, 0, 0};

    wxDECLARE_EVENT_TABLE();
};

// The program's main window while it exists; null before and after.
FrameMain_cls* GetFrameMain();
