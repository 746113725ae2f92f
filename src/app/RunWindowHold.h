#pragma once
// The windows a run holds while it writes its files.
//
// A run (a sequence played through the main loop, an export that serves
// events between its frames) writes what the scene holds at each frame.
// Rather than copy everything a frame writer reads, the program lets nobody
// change it meanwhile, as desktop programs do during an export: the main
// window's panels, views, time line and pages, every menu item, and every
// other top-level window are made insensitive, so a click, a key or a wheel
// on them reaches nothing. What the run keeps working is named by the
// caller: whole windows (a progress box with its Abort), single controls
// inside a window otherwise held (a sequence dialog's Abort button), and
// menu commands (those that show or stop the run).
//
// Modal boxes are never held: the run's own questions and the boxes that
// answer a refused key come and go while the rest stays held. A window shown
// after the hold began is held by the next Hold call, which the main window
// makes from its idle handler. A window or menu item the hold visited that
// other code makes sensitive again (a modal box gives back what it
// disabled, a menu asks its items whether they are available as it opens)
// is held again before the toolkit takes any more input: GTK tells of the
// change, and the hold runs again from a source of higher priority than the
// window system's events. Waiting for the idle handler would not do: input
// comes before idle time, and a busy machine (a view painting for seconds)
// would leave the window open meanwhile. A menu item is also made
// insensitive for GTK there and then: a submenu the keyboard opens enables
// its items and selects the first in one turn of the loop.
//
// Release gives back exactly what the hold took: a control that was
// insensitive before the run stays so, a window closed meanwhile is
// skipped. The keyboard: a disabled window gives the keyboard up, and a key
// with no window to go to reaches no handler, so the main window's key hook
// (which answers a key pressed during a run) would never hear of it. A
// one-pixel window of no use of its own holds the main window's keyboard
// while the hold lasts (while another window is active, it is the window
// the main window's keys go to once it is active again); afterwards the
// keyboard goes back where it was, or to the main window's first view.
//
// GUI thread only.
#include <memory>
#include <unordered_set>
#include <vector>

#include <wx/weakref.h>

class wxFrame;
class wxMenu;
class wxMenuItem;
class wxWindow;

class RunWindowHold_cls {
public:
    // What a run keeps working.
    struct Kept {
        // Windows left wholly alone.
        std::vector<wxWindow*> windows;
        // Controls left working inside windows otherwise held.
        std::vector<wxWindow*> controls;
        // Menu commands left working.
        std::vector<int> commands;
    };

    RunWindowHold_cls() = default;
    // A window going away takes its windows with it: nothing is given back.
    ~RunWindowHold_cls();
    RunWindowHold_cls(const RunWindowHold_cls&) = delete;
    RunWindowHold_cls& operator=(const RunWindowHold_cls&) = delete;

    // Holds the frame and every shown top-level window but what `kept`
    // names. Called again while holding, it holds what was shown or enabled
    // since; `kept` is the first call's (another run is held anew).
    void Hold(wxFrame& frame, const Kept& kept, wxWindow* firstView);
    // Gives everything back; nothing when nothing is held.
    void Release();
    bool IsHeld() const { return holding; }

private:
    // Disables the window when it is enabled, and remembers it.
    void Disable(wxWindow* window);
    // Disables the window's children but the ones holding a kept control.
    void HoldAllBut(wxWindow* window);
    bool HoldsKeptControl(wxWindow* window) const;
    void HoldMenuItems(wxMenu* menu);
    // Hears when GTK makes the widget sensitive while the hold lasts.
    void Watch(GtkWidget* widget, bool menuItem);
    void StopWatching();
    void HoldAgain();

    bool holding = false;
    wxWeakRef<wxFrame> frame;
    wxWeakRef<wxWindow> firstView;
    std::vector<wxWeakRef<wxWindow>> keptWindows;
    std::vector<wxWeakRef<wxWindow>> keptControls;
    std::vector<int> keptCommands;
    // What the hold made insensitive, and only that, is given back.
    std::vector<wxWeakRef<wxWindow>> disabled;
    std::vector<wxMenuItem*> items;
    // A widget watched and its handler; `gone` once GTK dropped the handler
    // (the widget was destroyed), so it is not disconnected twice. A menu
    // item is made insensitive for GTK as soon as it is enabled.
    struct Watched {
        RunWindowHold_cls* hold;
        GtkWidget* widget;
        bool menuItem;
        unsigned long handler;
        bool gone;
    };
    std::vector<std::unique_ptr<Watched>> watched;
    std::unordered_set<GtkWidget*> watchedWidgets;
    // The pending source that holds again; 0 when none is pending.
    unsigned holdAgainSource = 0;
    // The window that had the keyboard, and the one that keeps it meanwhile.
    wxWeakRef<wxWindow> focus;
    wxWeakRef<wxWindow> keyHolder;
};
