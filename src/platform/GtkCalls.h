#pragma once
// The calls the program makes below wxWidgets, to GTK, GDK, Pango, GLib and
// Xlib, for what wx does not offer: which widget of a window holds its keys
// and handing them on, the X server's keyboard focus, a widget's own
// sensitivity and word of its changes, a window's menu key groups, a font's
// character width as GTK's labels measure it, and a call on the main loop
// ahead of the window system's events.
//
// Only GtkCalls.cpp includes the toolkit's headers, so the compiler checks
// each call against them; the program passes the toolkit's objects as wx
// hands them out (a window's GetHandle(), a native font's description),
// through the opaque types wx itself declares. A null widget is refused by
// every call (false, nullptr, 0 or nothing). The X calls answer 0 where the
// display is no X server.
//
// GUI thread only.
#include <functional>
#include <vector>

#include <wx/defs.h>

namespace platform::gtk {

// ---- widgets
bool CanFocus(GtkWidget* widget);
// Sensitive with all its parents, as GTK decides whether it takes input.
bool IsSensitive(GtkWidget* widget);
// The widget's own sensitivity, whatever its parents'.
bool GetOwnSensitive(GtkWidget* widget);
void SetOwnSensitive(GtkWidget* widget, bool sensitive);
// Shown with all its parents.
bool IsVisible(GtkWidget* widget);
bool IsInside(GtkWidget* widget, GtkWidget* ancestor);
// A container's children, the inner ones GTK builds it of included (a
// combo box's entry and button); none for a widget that is no container.
std::vector<GtkWidget*> Children(GtkWidget* widget);

// ---- top-level windows
// The widget that takes the window's keys; nullptr when none does.
GtkWidget* FocusWidget(GtkWidget* window);
void SetFocusWidget(GtkWidget* window, GtkWidget* widget);
void AddKeyGroup(GtkWidget* window, GtkAccelGroup* group);
// Before a window's first show: gives it, as GTK's allocation, the size GTK
// will ask the window manager for, in place of GTK's stand-in of a pixel.
// Under a window manager wx realizes the window and shows it only once the
// manager has told the size of its frame, and GTK then allocates the window
// its current allocation until the manager's size arrives: the stand-in
// would squeeze everything inside (a menu bar above the client area among
// them) into a pixel or two. Nothing for a window shown or realized before.
void AllocateAtWantedSize(GtkWidget* window);
void RemoveKeyGroup(GtkWidget* window, GtkAccelGroup* group);

// ---- the X server
using XWindowId = unsigned long;
// The window's X window; 0 while it has none.
XWindowId XWindowOf(GtkWidget* window);
// Asks the X server (a round trip) which window has the keyboard: 0 for
// none, 1 for the window under the pointer.
XWindowId KeyboardFocus();
XWindowId RootXWindow();
// Gives the window the keyboard as a click of the user's last input would.
void GiveKeyboard(GtkWidget* window);

// ---- signals and the main loop
// `changed` runs each time the widget's own sensitivity changes (GTK's
// "notify::sensitive"); `dropped` once the handler is gone, with the widget
// or by Disconnect. The handler's id, 0 when GTK refused it.
unsigned long OnOwnSensitiveChange(GtkWidget* widget, std::function<void(GtkWidget*)> changed,
                                   std::function<void()> dropped);
// `changed` runs each time the window's key widget changes (GTK's
// "set-focus"), with the new one or nullptr; `dropped` as above.
unsigned long OnFocusWidgetChange(GtkWidget* window, std::function<void(GtkWidget*)> changed,
                                  std::function<void()> dropped);
void Disconnect(GtkWidget* widget, unsigned long handler);

// Runs `work` once from the main loop, ahead of the window system's events
// (at GLib's priority -100; GDK's is 0). Its id, for RemoveCall.
unsigned CallBeforeInput(std::function<void()> work);
void RemoveCall(unsigned id);

// ---- text
// The approximate width of a character of the font, the wider of a letter's
// and a digit's, in Pango units (1024 to a pixel); 0 when Pango cannot tell.
int ApproximateCharWidth(const PangoFontDescription* font);

} // namespace platform::gtk
