#pragma once
// The command ids the main window answers, and the ids of the program's own
// panels that it sends on.
//
// The main window is the one receiver of commands: menus, keyboard shortcuts
// and the program's parts post a menu-command event with one of these ids to
// it instead of calling it, so the numbers are an interface between all parts
// of the program and never change. 6000-6114 are the main window's commands
// (quit and about are the toolkit's stock ids), 6500-6584 ids of the
// program's panels and views. Ids of sub-menus carry no command.
#include <wx/defs.h>

namespace cmd {

inline constexpr int Quit = wxID_EXIT; // 5006
inline constexpr int About = wxID_ABOUT; // 5014

inline constexpr int OpenProject = 6000;
inline constexpr int OpenDataFile = 6001;
inline constexpr int SaveProject = 6002;
inline constexpr int SaveProjectAs = 6003;
inline constexpr int AppendDataFile = 6004;
inline constexpr int OpenDataFileByName = 6005;
inline constexpr int AppendDataFileByName = 6006;
inline constexpr int ImportMenu = 6007; // sub-menu
inline constexpr int ImportCameraPath = 6008;
inline constexpr int ImportRenderParameter = 6009;
inline constexpr int ExportMenu = 6010; // sub-menu
inline constexpr int ExportDF3Snap = 6011;
inline constexpr int ExportDF3Sequence = 6012;
inline constexpr int ExportImageSequence = 6013;
inline constexpr int ExportIsosurface = 6014;
inline constexpr int ExportIsosurfaceSequence = 6015;
inline constexpr int RunIsosurfaceSequence = 6016;
inline constexpr int SaveSnapshot = 6017;
inline constexpr int CopySnapshot = 6018;
inline constexpr int SaveImageSequence = 6019;
inline constexpr int RunImageSequence = 6020;
inline constexpr int CloseActiveData = 6021;
inline constexpr int SequenceOutputEnded = 6022;
inline constexpr int Play = 6023;
inline constexpr int PlayBackward = 6024;
inline constexpr int FitTimeLine = 6025;
inline constexpr int Undo = 6026;
inline constexpr int Redo = 6027;
inline constexpr int MoveFrame = 6028;
inline constexpr int AutoRescale = 6029;
inline constexpr int ReloadData = 6030;
inline constexpr int SceneConfig = 6031;
inline constexpr int Preference = 6032;
inline constexpr int UseTimeRemap = 6034;
inline constexpr int AddIsosurface = 6035;
inline constexpr int ObjectFilterMenu = 6036; // sub-menu
inline constexpr int BoxFilterMenu = 6037;    // sub-menu
inline constexpr int DataFilterMenu = 6038;   // sub-menu
inline constexpr int AddPrimitiveMenu = 6039; // sub-menu
inline constexpr int AddFog = 6040;
inline constexpr int AddBoxCopy = 6041;
inline constexpr int AddClipping = 6042;
inline constexpr int AddVolume = 6043;
inline constexpr int AddGaussBlur = 6044;
inline constexpr int AddLevelAndGamma = 6045;
inline constexpr int AddInverseDiffuse = 6046;
inline constexpr int AddFixPosition = 6047;
inline constexpr int AddDataRotate = 6048;
inline constexpr int AddDensityCurve = 6049;
inline constexpr int AddCrossSection = 6050;
inline constexpr int AnalizerMenu = 6051; // sub-menu
inline constexpr int AddCenterOfMass = 6052;
inline constexpr int AddMorphologicalFilter = 6053;
inline constexpr int AddDiffObject = 6054;
inline constexpr int AddPrimitiveFirst = 6055; // "Plane"
inline constexpr int AddPrimitiveLast = 6063;  // "Plugin"
inline constexpr int AddThreeView = 6064;
inline constexpr int VelocityFieldMenu = 6065; // sub-menu
inline constexpr int AddStreamLine = 6066;
inline constexpr int AddVelocityField = 6067;
inline constexpr int AdvancedFilterSetting = 6068;
inline constexpr int RenderingPreference = 6069;
inline constexpr int AdvancedPovRaySetting = 6070;
inline constexpr int PovExportSnap = 6071;
inline constexpr int PovExportAnimation = 6072;
inline constexpr int PovRenderSnap = 6073;
inline constexpr int PovRenderAnimation = 6074;
inline constexpr int PovRenderFailed = 6075;
inline constexpr int AddHotSpot = 6077;
inline constexpr int AddPrimitive = 6078; // the view menu's item: the primitives pop up
inline constexpr int AddLight = 6079;
inline constexpr int PanelLayoutFirst = 6083; // "1 panel"
inline constexpr int PanelLayoutLast = 6087;  // "4 panelsB"
inline constexpr int ExtraPanel = 6088;
inline constexpr int ToolTip = 6089;
inline constexpr int PreviewProperty = 6090;
inline constexpr int ViewCameraConfig = 6091;
inline constexpr int StereogramPreference = 6092;
inline constexpr int Texture = 6093;
inline constexpr int CustomColor = 6094;
inline constexpr int LightPreference = 6095;
inline constexpr int TreePreference = 6096;
inline constexpr int HotspotPreference = 6097;
inline constexpr int Help = 6098;
inline constexpr int FullScreen = 6099;
inline constexpr int FullScreenOff = 6100;
inline constexpr int SetCameraKeyPosition = 6101;
inline constexpr int SetCameraKeyAnchor = 6102;
inline constexpr int FullRefresh = 6103;
inline constexpr int RedrawViews = 6104;
inline constexpr int BindCameraRows = 6105;
inline constexpr int RefillViewChoices = 6106;
inline constexpr int ReloadTextures = 6107;
inline constexpr int RefreshSettingsDialogs = 6108;
inline constexpr int ApplySettings = 6109;
inline constexpr int RefreshRenderDialogs = 6110;
inline constexpr int RefreshObjectPanels = 6111;
inline constexpr int RefreshColourDialogs = 6112;
inline constexpr int FocusRequest = 6113;
inline constexpr int FilterPanelRemoved = 6114;

// Ids of the program's panels and views.
inline constexpr int PlayBackwardButton = 6501;
inline constexpr int PlayButton = 6504;
inline constexpr int ReferenceButton = 6519; // "Reference" of the "Edit path" dialog
inline constexpr int AddLightButton = 6536;
inline constexpr int AddHotSpotButton = 6542;
inline constexpr int AddCustomColorButton = 6547;
inline constexpr int ViewCommandFirst = 6567;
inline constexpr int ViewCommandLast = 6577;
// The view's own commands, forwarded by the main window to the active view.
inline constexpr int ViewMoveToCamera = 6567;
inline constexpr int ViewSetCameraKey = 6568;
inline constexpr int ViewSetAnchorKey = 6569;
inline constexpr int ViewLinkCamera = 6570;
inline constexpr int ViewShowToolRow = 6574;
inline constexpr int ViewTogglePerspective = 6575;
inline constexpr int ViewCenterOrigin = 6576;
inline constexpr int ViewCenterItem = 6577;
inline constexpr int MoveFilterUp = 6579;
inline constexpr int MoveFilterDown = 6580;

} // namespace cmd
