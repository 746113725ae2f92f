#include "widgets/WindowKeys.h"

#include <memory>
#include <utility>

#include <wx/app.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include "platform/GtkCalls.h"

namespace gtk = platform::gtk;

namespace {

// The widget that takes the keys for the widget: its own, or the first of
// its inner widgets that can (a combo box takes them in its entry or its
// button, never itself); only a shown, sensitive one, since GTK refuses the
// focus to the others. nullptr when none can.
GtkWidget* KeyWidgetIn(GtkWidget* widget)
{
    if (!widget || !gtk::IsVisible(widget) || !gtk::IsSensitive(widget)) return nullptr;
    if (gtk::CanFocus(widget)) return widget;
    for (GtkWidget* child : gtk::Children(widget))
        if (GtkWidget* found = KeyWidgetIn(child)) return found;
    return nullptr;
}

GtkWidget* FocusWidgetOf(const wxWindow* topLevel)
{
    return topLevel ? gtk::FocusWidget(topLevel->GetHandle()) : nullptr;
}

struct Watch {
    wxWeakRef<wxWindow> window;
    KeysFallback fallback;
    bool checkPending = false;
};

void GiveLostKeysBack(const Watch& watch)
{
    wxWindow* top = watch.window.get();
    if (!top || top->IsBeingDeleted() || !top->IsShown() || HasWindowKeys(top)) return;
    wxWindow* wanted = watch.fallback ? watch.fallback() : nullptr;
    if (wanted && wanted != top && wxGetTopLevelParent(wanted) == top && GiveWindowKeys(wanted)) return;
    GiveWindowKeys(top);
}

// GTK's "set-focus" of a top-level window: the widget is null when the
// focus went with no successor. Whatever took it away is still at work (a
// run disabling row after row hands the keys to its own holder at the end,
// a rebuilt row takes them itself): the window is looked at once it is done.
void OnFocusWidgetChange(const std::shared_ptr<Watch>& watch, GtkWidget* widget)
{
    if (widget) return;
    wxWindow* top = watch->window.get();
    if (!top || top->IsBeingDeleted() || watch->checkPending) return;
    watch->checkPending = true;
    top->CallAfter([watch] {
        watch->checkPending = false;
        GiveLostKeysBack(*watch);
    });
}

gtk::XWindowId XidOf(const wxWindow* topLevel) { return topLevel ? gtk::XWindowOf(topLevel->GetHandle()) : 0; }

bool CanTakeKeyboard(const wxWindow* topLevel)
{
    return topLevel && topLevel->IsTopLevel() && topLevel->IsShown() && !topLevel->IsBeingDeleted() &&
           topLevel->GetHandle();
}

} // namespace

void KeepWindowKeys(wxWindow* topLevel, KeysFallback fallback)
{
    if (!topLevel || !topLevel->GetHandle()) return;
    auto watch = std::make_shared<Watch>();
    watch->window = topLevel;
    watch->fallback = std::move(fallback);
    // The handler lives as long as the toolkit's window, which frees the
    // watch with it.
    gtk::OnFocusWidgetChange(
        topLevel->GetHandle(), [watch](GtkWidget* widget) { OnFocusWidgetChange(watch, widget); }, nullptr);
}

bool GiveWindowKeys(wxWindow* window)
{
    wxWindow* top = window ? wxGetTopLevelParent(window) : nullptr;
    // A hidden window keeps the widget, unreferenced, for when it is shown
    // again, when the widget may be gone: its keys are given once it shows.
    if (!top || !top->GetHandle() || !top->IsShown() || top->IsBeingDeleted()) return false;
    GtkWidget* widget = KeyWidgetIn(window->GetHandle());
    if (!widget) return false;
    gtk::SetFocusWidget(top->GetHandle(), widget);
    return gtk::FocusWidget(top->GetHandle()) == widget;
}

wxWindow* KeyboardWindow()
{
    // A round trip: the server has every request made so far, a window just
    // hidden among them, when it answers.
    const gtk::XWindowId focus = gtk::KeyboardFocus();
    if (focus == 0) return nullptr;
    for (wxWindow* top : wxTopLevelWindows)
        if (CanTakeKeyboard(top) && XidOf(top) == focus) return top;
    return nullptr;
}

void GiveLostKeyboardTo(wxWindow* topLevel)
{
    if (!CanTakeKeyboard(topLevel)) return;
    // The root window (where the X server puts the keyboard of a window
    // that goes, as GDK gives it) or none. The keyboard following the
    // pointer (PointerRoot, 1) is how the user of a display without a
    // window manager works: it stays so.
    const gtk::XWindowId focus = gtk::KeyboardFocus();
    if (focus != 0 && focus != gtk::RootXWindow()) return;
    // The current time stands for the user's last input: the window that
    // closed was the one the user worked in.
    gtk::GiveKeyboard(topLevel->GetHandle());
}

KeyboardAfterModal::KeyboardAfterModal(wxWindow* belowIn) : before(KeyboardWindow()), below(belowIn) {}

KeyboardAfterModal::~KeyboardAfterModal()
{
    wxWindow* to = before.get();
    if (!CanTakeKeyboard(to)) to = below.get();
    if (!CanTakeKeyboard(to) && wxTheApp) to = wxTheApp->GetTopWindow();
    GiveLostKeyboardTo(to);
}

bool HoldsWindowKeys(const wxWindow* window)
{
    if (!window || !window->GetHandle()) return false;
    GtkWidget* focus = FocusWidgetOf(wxGetTopLevelParent(const_cast<wxWindow*>(window)));
    return focus && (focus == window->GetHandle() || gtk::IsInside(focus, window->GetHandle()));
}

bool HasWindowKeys(const wxWindow* topLevel) { return FocusWidgetOf(topLevel) != nullptr; }
