#pragma once
// The two start-up steps of the main window's construction.
//
// FrameMainInitializer01_cls gives the window its background colour
// ("WHEAT") and creates the program's one shared colour dialog (initial
// colour "BLACK", full choice) and one shared file dialog.
// FrameMainInitializer02_cls builds the menu bar: the seven menus "File(&F)",
// "Edit(&E)", "Filter(&L)", "Pov-Ray(&P)", "Panel(&D)", "Dialog(&D)" and
// "Help(&H)" with their sub-menus, every command item made by the shortcut
// table (label, tab, key), and registers the window's settings items: seven
// remembered file names, the memo text and, apart from the list, the view
// layout "MainPreviewPanelType=".
//
// Both run their body on the GUI thread (the toolkit's windows and menus
// are made and used there only); each sets the caller's done flag as its
// last act, and the window goes on once it is set. The window installs the
// menu bar later in its construction.
#include <cstdint>

class FrameMain_cls;
class SceneTime_cls;
class ShortcutManager_cls;
class wxMenu;
class wxMenuBar;

// The menus the main window keeps (the menu bar owns them all).
struct MainMenus {
    wxMenuBar* bar = nullptr;
    wxMenu* edit = nullptr;
    wxMenu* filter = nullptr;
    wxMenu* povRay = nullptr;
    wxMenu* panel = nullptr;
    wxMenu* dialog = nullptr;
    wxMenu* help = nullptr;
    wxMenu* addPrimitive = nullptr;
};

// Builds the whole menu bar with the shortcut table's texts; "Use
// time-remap" is checked when the scene time remaps. The caller owns the bar.
MainMenus BuildMainMenus(ShortcutManager_cls& keys, const SceneTime_cls& time);

class FrameMainInitializer01_cls {
public:
    FrameMainInitializer01_cls(FrameMain_cls* frame, uint8_t* done) : done(done), frame(frame) {}
    int Entry();

private:
    uint8_t* done;
    FrameMain_cls* frame;
};

class FrameMainInitializer02_cls {
public:
    FrameMainInitializer02_cls(FrameMain_cls* frame, uint8_t* done) : done(done), frame(frame) {}
    int Entry();

private:
    uint8_t* done;
    FrameMain_cls* frame;
};
