// The main window's event table and the handlers of its commands.
//
// Every command id of the program is bound here, each to one handler. A
// handler whose work belongs to a part of the program that has not joined
// the window yet (menus, views, dialogs, POV-Ray, the project file) does
// nothing; the binding stays as it is when that part fills it in.
#include <wx/intl.h>
#include <wx/tooltip.h>

#include "app/FilterPanelPain.h"
#include "app/FilterPanels.h"
#include "app/FrameMain.h"
#include "app/HelpLauncher.h"
#include "app/Main.h"
#include "app/Preference.h"
#include "app/ShortcutManager.h"
#include "core/AnimationContext.h"
#include "core/CommandIds.h"
#include "core/DF3SeqCtrl.h"
#include "core/FileSequence.h"
#include "core/MessageBox.h"
#include "core/SceneTime.h"
#include "filters/FilterCommands.h"
#include "filters/FilterGlobals.h"
#include "filters/FilterKinds.h"
#include "filters/FilterParamList.h"
#include "filters/TexPropertyCtrl.h"
#include "povray/PovRay.h"
#include "povray/PovRayGUI.h"
#include "render/CustomColor.h"
#include "render/PreviewProperty.h"
#include "view/TreeBoxRule.h"
#include "scene/CameraPathCtrl.h"
#include "view/MainGLCanvas.h"
#include "view/ViewShared.h"
#include "widgets/FieldCommit.h"
#include "widgets/FileDialogEX.h"
#include "widgets/FocusKeys.h"
#include "widgets/MultiNumericalInputs.h"

// clang-format off
wxBEGIN_EVENT_TABLE(FrameMain_cls, wxFrame)
    EVT_CLOSE(FrameMain_cls::OnCloseWindow)
    EVT_PAINT(FrameMain_cls::OnPaint)
    EVT_KEY_DOWN(FrameMain_cls::OnKeyDown)
    EVT_CHAR_HOOK(FrameMain_cls::OnCharHook)
    EVT_IDLE(FrameMain_cls::OnIdle)
    EVT_BUTTON(cmd::ReferenceButton, FrameMain_cls::OnReferenceButton)

    EVT_MENU(cmd::Quit, FrameMain_cls::OnQuit)
    EVT_MENU(cmd::About, FrameMain_cls::OnAbout)
    EVT_MENU(cmd::OpenProject, FrameMain_cls::OnOpenProject)
    EVT_MENU(cmd::OpenDataFile, FrameMain_cls::OnOpenDataFile)
    EVT_MENU(cmd::SaveProject, FrameMain_cls::OnSaveProject)
    EVT_MENU(cmd::SaveProjectAs, FrameMain_cls::OnSaveProjectAs)
    EVT_MENU(cmd::AppendDataFile, FrameMain_cls::OnAppendDataFile)
    EVT_MENU(cmd::OpenDataFileByName, FrameMain_cls::OnOpenDataFileByName)
    EVT_MENU(cmd::AppendDataFileByName, FrameMain_cls::OnAppendDataFileByName)
    EVT_MENU(cmd::ImportCameraPath, FrameMain_cls::OnImportCameraPath)
    EVT_MENU(cmd::ImportRenderParameter, FrameMain_cls::OnImportRenderParameter)
    EVT_MENU(cmd::ExportDF3Snap, FrameMain_cls::OnExportDF3Snap)
    EVT_MENU(cmd::ExportDF3Sequence, FrameMain_cls::OnExportDF3Sequence)
    EVT_MENU(cmd::ExportImageSequence, FrameMain_cls::OnExportImageSequence)
    EVT_MENU(cmd::ExportIsosurface, FrameMain_cls::OnExportIsosurface)
    EVT_MENU(cmd::ExportIsosurfaceSequence, FrameMain_cls::OnExportIsosurfaceSequence)
    EVT_MENU(cmd::RunIsosurfaceSequence, FrameMain_cls::OnRunIsosurfaceSequence)
    EVT_MENU(cmd::SaveSnapshot, FrameMain_cls::OnSaveSnapshot)
    EVT_MENU(cmd::CopySnapshot, FrameMain_cls::OnCopySnapshot)
    EVT_MENU(cmd::SaveImageSequence, FrameMain_cls::OnSaveImageSequence)
    EVT_MENU(cmd::RunImageSequence, FrameMain_cls::OnRunImageSequence)
    EVT_MENU(cmd::CloseActiveData, FrameMain_cls::OnCloseActiveData)
    EVT_MENU(cmd::SequenceOutputEnded, FrameMain_cls::OnSequenceOutputEnded)
    EVT_MENU(cmd::Play, FrameMain_cls::OnPlay)
    EVT_MENU(cmd::PlayBackward, FrameMain_cls::OnPlayBackward)
    EVT_MENU(cmd::FitTimeLine, FrameMain_cls::OnFitTimeLine)
    EVT_MENU(cmd::Undo, FrameMain_cls::OnUndo)
    EVT_MENU(cmd::Redo, FrameMain_cls::OnRedo)
    EVT_MENU(cmd::MoveFrame, FrameMain_cls::OnMoveFrame)
    EVT_MENU(cmd::AutoRescale, FrameMain_cls::OnAutoRescale)
    EVT_MENU(cmd::ReloadData, FrameMain_cls::OnReloadData)
    EVT_MENU(cmd::SceneConfig, FrameMain_cls::OnSceneConfig)
    EVT_MENU(cmd::Preference, FrameMain_cls::OnPreference)
    EVT_MENU(cmd::UseTimeRemap, FrameMain_cls::OnUseTimeRemap)
    EVT_MENU(cmd::AddIsosurface, FrameMain_cls::OnAddFilterEntry)
    EVT_MENU(cmd::AddFog, FrameMain_cls::OnAddFilterEntry)
    EVT_MENU(cmd::AddBoxCopy, FrameMain_cls::OnAddFilterEntry)
    EVT_MENU(cmd::AddClipping, FrameMain_cls::OnAddFilterEntry)
    EVT_MENU(cmd::AddVolume, FrameMain_cls::OnAddFilterEntry)
    EVT_MENU(cmd::AddGaussBlur, FrameMain_cls::OnAddFilterEntry)
    EVT_MENU(cmd::AddLevelAndGamma, FrameMain_cls::OnAddFilterEntry)
    EVT_MENU(cmd::AddInverseDiffuse, FrameMain_cls::OnAddFilterEntry)
    EVT_MENU(cmd::AddFixPosition, FrameMain_cls::OnAddFilterEntry)
    EVT_MENU(cmd::AddDataRotate, FrameMain_cls::OnAddFilterEntry)
    EVT_MENU(cmd::AddDensityCurve, FrameMain_cls::OnAddFilterEntry)
    EVT_MENU(cmd::AddCrossSection, FrameMain_cls::OnAddFilterEntry)
    EVT_MENU(cmd::AddCenterOfMass, FrameMain_cls::OnAddFilterEntry)
    EVT_MENU(cmd::AddMorphologicalFilter, FrameMain_cls::OnAddFilterEntry)
    EVT_MENU(cmd::AddDiffObject, FrameMain_cls::OnAddFilterEntry)
    EVT_MENU_RANGE(cmd::AddPrimitiveFirst, cmd::AddPrimitiveLast, FrameMain_cls::OnAddPrimitive)
    EVT_MENU(cmd::AddThreeView, FrameMain_cls::OnAddFilterEntry)
    EVT_MENU(cmd::AddStreamLine, FrameMain_cls::OnAddFilterEntry)
    EVT_MENU(cmd::AddVelocityField, FrameMain_cls::OnAddFilterEntry)
    EVT_MENU(cmd::AdvancedFilterSetting, FrameMain_cls::OnAdvancedFilterSetting)
    EVT_MENU(cmd::RenderingPreference, FrameMain_cls::OnRenderingPreference)
    EVT_MENU(cmd::AdvancedPovRaySetting, FrameMain_cls::OnAdvancedPovRaySetting)
    EVT_MENU(cmd::PovExportSnap, FrameMain_cls::OnPovExportSnap)
    EVT_MENU(cmd::PovExportAnimation, FrameMain_cls::OnPovExportAnimation)
    EVT_MENU(cmd::PovRenderSnap, FrameMain_cls::OnPovRenderSnap)
    EVT_MENU(cmd::PovRenderAnimation, FrameMain_cls::OnPovRenderAnimation)
    EVT_MENU(cmd::PovRenderFailed, FrameMain_cls::OnPovRenderFailed)
    EVT_MENU(cmd::AddHotSpot, FrameMain_cls::OnAddHotSpot)
    EVT_MENU(cmd::AddLight, FrameMain_cls::OnAddLight)
    EVT_MENU_RANGE(cmd::PanelLayoutFirst, cmd::PanelLayoutLast, FrameMain_cls::OnPanelLayout)
    EVT_MENU(cmd::ExtraPanel, FrameMain_cls::OnExtraPanel)
    EVT_MENU(cmd::ToolTip, FrameMain_cls::OnToolTip)
    EVT_MENU(cmd::PreviewProperty, FrameMain_cls::OnPreviewProperty)
    EVT_MENU(cmd::ViewCameraConfig, FrameMain_cls::OnViewCameraConfig)
    EVT_MENU(cmd::StereogramPreference, FrameMain_cls::OnStereogramPreference)
    EVT_MENU(cmd::Texture, FrameMain_cls::OnTexture)
    EVT_MENU(cmd::CustomColor, FrameMain_cls::OnCustomColor)
    EVT_MENU(cmd::LightPreference, FrameMain_cls::OnLightPreference)
    EVT_MENU(cmd::TreePreference, FrameMain_cls::OnTreePreference)
    EVT_MENU(cmd::HotspotPreference, FrameMain_cls::OnHotspotPreference)
    EVT_MENU(cmd::Help, FrameMain_cls::OnHelp)
    EVT_MENU(cmd::FullScreen, FrameMain_cls::OnFullScreen)
    EVT_MENU(cmd::FullScreenOff, FrameMain_cls::OnFullScreenOff)
    EVT_MENU(cmd::SetCameraKeyPosition, FrameMain_cls::OnSetCameraKey)
    EVT_MENU(cmd::SetCameraKeyAnchor, FrameMain_cls::OnSetCameraKey)
    EVT_MENU(cmd::FullRefresh, FrameMain_cls::OnFullRefresh)
    EVT_MENU(cmd::RedrawViews, FrameMain_cls::OnRedrawViews)
    EVT_MENU(cmd::BindCameraRows, FrameMain_cls::OnBindCameraRows)
    EVT_MENU(cmd::RefillViewChoices, FrameMain_cls::OnRefillViewChoices)
    EVT_MENU(cmd::ReloadTextures, FrameMain_cls::OnReloadTextures)
    EVT_MENU(cmd::RefreshSettingsDialogs, FrameMain_cls::OnRefreshSettingsDialogs)
    EVT_MENU(cmd::ApplySettings, FrameMain_cls::OnApplySettings)
    EVT_MENU(cmd::RefreshRenderDialogs, FrameMain_cls::OnRefreshRenderDialogs)
    EVT_MENU(cmd::RefreshObjectPanels, FrameMain_cls::OnRefreshObjectPanels)
    EVT_MENU(cmd::RefreshColourDialogs, FrameMain_cls::OnRefreshColourDialogs)
    EVT_MENU(cmd::FocusRequest, FrameMain_cls::OnFocusRequest)
    EVT_MENU(cmd::FilterPanelRemoved, FrameMain_cls::OnFitTimeLine)
    EVT_MENU_RANGE(cmd::ViewCommandFirst, cmd::ViewCommandLast, FrameMain_cls::OnViewCommand)
    EVT_MENU(cmd::MoveFilterUp, FrameMain_cls::OnMoveFilter)
    EVT_MENU(cmd::MoveFilterDown, FrameMain_cls::OnMoveFilter)
    EVT_UPDATE_UI_RANGE(cmd::AddIsosurface, cmd::AddVelocityField, FrameMain_cls::OnUpdateAddCommand)
wxEND_EVENT_TABLE()
// clang-format on

// ---- the frame's own events

// A key the shortcuts take is consumed here, so GTK does not go on to run it
// as one of the window's mnemonics.
void FrameMain_cls::OnKeyDown(wxKeyEvent& event)
{
    // A run writes what the scene holds at each frame; no shortcut may
    // change it meanwhile, and a key bound to one says so.
    if (GetRunKind() != RunKind::None) {
        RefuseKeyDuringRun(event);
        return;
    }
    if (!RunShortcut(event)) event.Skip();
}

// Every key pressed inside the window comes here before the focused window
// sees it: many windows (text fields, colour bars, notebook tabs) would keep
// a key rather than pass it on, and after a file dialog or a new filter row
// the focus often rests in one of them. The focused window keeps only the
// keys it acts on itself; a key no entry takes goes on to it as well.
void FrameMain_cls::OnCharHook(wxKeyEvent& event)
{
    // An open menu of the bar hands the bar the keys it does not take
    // itself (Escape or an arrow while no item is lit): GTK closes or moves
    // the menu with them, and no shortcut may act behind it.
    if (GetMenuBar() && event.GetEventObject() == GetMenuBar()) {
        event.Skip();
        return;
    }
    // A key refused here is not offered again as a key-down: one box per press.
    if (GetRunKind() != RunKind::None) {
        // The run's own Abort keeps the keys a button acts on.
        if (wxWindow* focus = FindFocus(); focus && focus->IsEnabled() && FocusTakesKey(focus, event)) {
            event.Skip();
            return;
        }
        if (!RefuseKeyDuringRun(event)) event.Skip();
        return;
    }
    if (FocusTakesKey(FindFocus(), event) || !RunShortcut(event)) event.Skip();
}

bool FrameMain_cls::RunShortcut(const wxKeyEvent& event)
{
    int32_t modifiers = 0;
    if (event.AltDown()) modifiers |= ShortcutManager_cls::kModifierAlt;
    if (event.ControlDown()) modifiers |= ShortcutManager_cls::kModifierCtrl;
    if (event.ShiftDown()) modifiers |= ShortcutManager_cls::kModifierShift;
    // A key that acts by itself (a frame step, a view's mode) refreshes the
    // windows from the model as a menu command does: the typing is taken first.
    if (shortcuts->CommandOfKey(modifiers, event.GetKeyCode()) == 0) CommitFocusedField();
    return shortcuts->OnKey(modifiers, event.GetKeyCode());
}

void FrameMain_cls::OnReferenceButton(wxCommandEvent&)
{
    core->GetSequenceDialog().ChooseFirstFile(lastOpenedDF3.GetValue());
}

// ---- file and data commands

// Quit, the close box, projects, opening and appending data: FrameFileCommands.cpp.
// About, snapshots and the image sequence: FrameImageOutput.cpp.

void FrameMain_cls::OnOpenDataFileByName(wxCommandEvent&)
{
    core->OpenDataByName(wxGetTranslation(wxT("Open Data file")), true);
}

void FrameMain_cls::OnAppendDataFileByName(wxCommandEvent&)
{
    core->OpenDataByName(wxGetTranslation(wxT("Append Data file")), false);
}

namespace {

// What both imports do after reading: the filter entries find their targets
// again among the entries read, and the scene shows the imported state.
void AfterImport(FrameMain_cls& frame)
{
    frame.GetDataController()->RestoreTargetNames();
    frame.RefreshPlayInputs();
    frame.RefreshSettingsDialogs();
    frame.GetSceneTime().Update(true);
}

} // namespace

void FrameMain_cls::OnImportCameraPath(wxCommandEvent&)
{
    core->ImportFromProject(ImportList_cls::kPresetCameraPath);
    AfterImport(*this);
}

void FrameMain_cls::OnImportRenderParameter(wxCommandEvent&)
{
    core->ImportFromProject(ImportList_cls::kPresetRenderParameters);
    AfterImport(*this);
}

void FrameMain_cls::OnExportDF3Sequence(wxCommandEvent&) { core->ExportDF3Sequence(); }
void FrameMain_cls::OnExportImageSequence(wxCommandEvent&) { core->ExportImageSequence(); }

// ---- playback

// Posted when playing stops. The isosurface and image sequences, which end
// with playback, report their ends here; the play buttons always show the
// new state.
void FrameMain_cls::OnSequenceOutputEnded(wxCommandEvent&)
{
    if (isoRun.active) ReportIsosurfaceRunEnd();
    ReportImageSequenceEnd();
    GetControlPanel().UpdateButtonColours();
}

// The keyboard's play commands act as clicks on the control panel's buttons.
void FrameMain_cls::OnPlay(wxCommandEvent&) { PostButtonEvent(GetControlPanel().GetWindow(), cmd::PlayButton); }

void FrameMain_cls::OnPlayBackward(wxCommandEvent&)
{
    PostButtonEvent(GetControlPanel().GetWindow(), cmd::PlayBackwardButton);
}

// ---- edit, scene and filter commands

// Undo, redo, auto rescale and the add-entry commands: FrameEditCommands.cpp.
void FrameMain_cls::OnMoveFrame(wxCommandEvent&)
{
    SceneTime_cls& time = GetSceneTime();
    // The dialog refuses a number outside the scene; Cancel leaves the frame.
    const long chosen = AskNumber(this, wxGetTranslation(wxT("Frame")), wxString(), wxGetTranslation(wxT("Input Frame")),
                                  time.GetCurrentFrame(), 0, time.GetSceneLength());
    if (chosen < 0 || chosen > time.GetSceneLength()) return;
    time.SetCurrentFrame(static_cast<int32_t>(chosen));
    time.Update(true);
}
void FrameMain_cls::OnSceneConfig(wxCommandEvent&)
{
    SceneDialogLink_cls& dialog = core->GetSceneDialog();
    // "fix key" rescales every animated parameter: the list must know them all.
    core->RebuildParameterList();
    dialog.ReadSceneTime();
    if (dialog.ShowModal(this)) dialog.ApplyToSceneTime();
    RefreshCanvas(-1, false);
    SceneTime_cls& time = GetSceneTime();
    time.ShowCurrentFrame();
    time.Update(false);
}
void FrameMain_cls::OnPreference(wxCommandEvent&) { preferences->ShowGUI(this); }

void FrameMain_cls::OnUseTimeRemap(wxCommandEvent& event) { GetSceneTime().SetUseTimeRemap(event.IsChecked()); }
void FrameMain_cls::UpdateMeanTrackingOffset()
{
    auto* list = dynamic_cast<FilterParamList_cls*>(&dataController->GetActiveSlotParams());
    if (!list) return;
    const int32_t slot = dataController->GetActiveSlotIndex();
    const uint32_t dims[3] = {dataController->GetFrameDim(0, slot), dataController->GetFrameDim(1, slot),
                              dataController->GetFrameDim(2, slot)};
    list->GetMeanFixPosition(MeanTrackingOffset, dataController->GetCurrentStep(), dataController->GetSceneLength(),
                             dims);
}
void FrameMain_cls::OnAdvancedFilterSetting(wxCommandEvent&)
{
    if (auto* list = dynamic_cast<FilterParamList_cls*>(&dataController->GetActiveSlotParams())) list->OpenSelected();
}
void FrameMain_cls::OnMoveFilter(wxCommandEvent& event)
{
    auto* list = dynamic_cast<FilterParamList_cls*>(&dataController->GetActiveSlotParams());
    if (!list) return;
    list->MoveBy(event.GetId() == cmd::MoveFilterUp ? -1 : 1);
    // The chain's order changed: the views paint again, and a paint filters
    // the frames whose chain no longer matches what they were filtered with.
    RefreshCanvas(-1, true);
}

// ---- POV-Ray commands

void FrameMain_cls::OnRenderingPreference(wxCommandEvent&)
{
    PovRay_cls* controller = povRay ? povRay->GetController() : nullptr;
    if (!controller) return;
    controller->ShowGUI(this);
    controller->UpdateGUI();
    if (auto* dialog = dynamic_cast<PovRayGUI_cls*>(controller->GetGUI())) {
        dialog->FillCameraViewChoice();
        dialog->CheckPaths(true);
    }
}

void FrameMain_cls::OnAdvancedPovRaySetting(wxCommandEvent&)
{
    PovRay_cls* controller = povRay ? povRay->GetController() : nullptr;
    auto* dialog = controller ? dynamic_cast<PovRayGUI_cls*>(controller->GetGUI()) : nullptr;
    if (!dialog || !dialog->GetAdvancedDialog()) return;
    dialog->GetAdvancedDialog()->ShowModalNotify();
    controller->UpdateGUI();
}
// The POV-Ray export and render commands 6071-6075 are in FramePovExport.cpp.

// ---- dialogs, panels and views

void FrameMain_cls::OnAddHotSpot(wxCommandEvent&)
{
    HotSpotsLink_cls& hotSpots = core->GetHotSpots();
    hotSpots.ShowDialog(this);
    hotSpots.AddHotSpot();
    hotSpots.EvaluateAt(GetSceneTime().GetTime());
}
void FrameMain_cls::OnAddLight(wxCommandEvent&)
{
    LightsLink_cls& lights = core->GetLights();
    lights.ShowDialog(this);
    lights.AddDefaultLight();
    lights.EvaluateAt(GetSceneTime().GetTime());
}
void FrameMain_cls::OnPanelLayout(wxCommandEvent& event) { SetPanelLayout(event.GetId() - cmd::PanelLayoutFirst); }
void FrameMain_cls::OnExtraPanel(wxCommandEvent&) { views->ShowExtraWindow(); }

void FrameMain_cls::OnToolTip(wxCommandEvent& event)
{
    ConfItemBOOL_cls& toolTip = core->GetToolTipItem();
    toolTip.flag = event.IsChecked();
    wxToolTip::Enable(toolTip.flag);
}

void FrameMain_cls::OnPreviewProperty(wxCommandEvent&)
{
    if (!previewSettings) return;
    previewSettings->blendEquationAvailable = HasBlendEquation() ? 1 : 0;
    previewSettings->ShowGUI(this);
    if (PreviewPropertyView_cls* view = previewSettings->GetView()) view->UpdateEnableState();
}
void FrameMain_cls::OnViewCameraConfig(wxCommandEvent&)
{
    CameraPathCtrl_cls* list = cameraPaths->GetList();
    if (!list) return;
    list->ShowGUI(this);
    if (MainGLCanvas_cls* active = GetViewState().activeView) cameraPaths->ShowViewPage(active->GetPanelIndex());
}
void FrameMain_cls::OnStereogramPreference(wxCommandEvent&) { stereo->ShowDialog(); }
void FrameMain_cls::OnTexture(wxCommandEvent&)
{
    TexPropertyCtrl_cls* texture = core->GetTextureSettings();
    if (!texture) return;
    texture->RefreshColorChoice();
    texture->SetTarget(texture->GetTarget(), texture->GetTargetName(), nullptr);
    FilterPanels_cls* slotPanel = controlArea ? controlArea->GetSlotPanel(0) : nullptr;
    texture->ShowGUI(slotPanel ? static_cast<wxWindow*>(slotPanel) : this);
}
void FrameMain_cls::OnCustomColor(wxCommandEvent&)
{
    CustomColor_cls* colours = core->GetCustomColours();
    if (!colours) return;
    colours->ShowGUI(this);
    if (CustomColorView_cls* view = colours->GetView()) view->UpdateFromData(false);
}
void FrameMain_cls::OnLightPreference(wxCommandEvent&) { core->GetLights().ShowDialog(this); }
void FrameMain_cls::OnTreePreference(wxCommandEvent&) { core->GetTreeRule().ShowGUI(this); }
void FrameMain_cls::OnHotspotPreference(wxCommandEvent&) { core->GetHotSpots().ShowDialog(this); }
void FrameMain_cls::OnHelp(wxCommandEvent&) { help::OpenHelp(this); }
void FrameMain_cls::OnFullScreen(wxCommandEvent&) { views->EnterFullScreen(); }
void FrameMain_cls::OnFullScreenOff(wxCommandEvent&) { views->LeaveFullScreen(); }

void FrameMain_cls::OnSetCameraKey(wxCommandEvent& event)
{
    SetCameraKey(event.GetId() == cmd::SetCameraKeyPosition ? 0 : 1);
}

// The view commands belong to the view that was activated last, the extra
// window's view included; the event goes on as it came. A command the view
// leaves unhandled travels back up to this window and ends here instead of
// going round again.
void FrameMain_cls::OnViewCommand(wxCommandEvent& event)
{
    wxWindow* view = GetViews().GetActiveView();
    if (!view || event.GetEventObject() == view) return;
    wxCommandEvent forwarded(event);
    forwarded.SetEventObject(view);
    wxPostEvent(view->GetEventHandler(), forwarded);
}

