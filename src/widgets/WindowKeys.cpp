#include "widgets/WindowKeys.h"

#include <cstddef>
#include <memory>
#include <utility>

#include <dlfcn.h>

#include <wx/app.h>
#include <wx/toplevel.h>
#include <wx/utils.h>
#include <wx/weakref.h>
#include <wx/window.h>

namespace {

template <typename Function>
Function LookUp(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_DEFAULT, name));
}

struct Gtk {
    using WidgetTest = int (*)(void*);
    using TypeGetter = std::size_t (*)();
    using IsA = int (*)(void*, std::size_t);
    using Visit = void (*)(void*, void*);
    using ForAll = void (*)(void*, Visit, void*);
    using GetFocus = void* (*)(void*);
    using SetFocus = void (*)(void*, void*);
    using IsAncestor = int (*)(void*, void*);
    using Callback = void (*)();
    using Notify = void (*)(void*, void*);
    using Connect = unsigned long (*)(void*, const char*, Callback, void*, Notify, int);
    using GetWindow = void* (*)(void*);
    using FocusWindow = void (*)(void*, unsigned);
    using GetXid = unsigned long (*)(void*);
    using GetInputFocus = int (*)(void*, unsigned long*, int*);
    using RootWindow = unsigned long (*)(void*);

    WidgetTest canFocus = LookUp<WidgetTest>("gtk_widget_get_can_focus");
    WidgetTest isSensitive = LookUp<WidgetTest>("gtk_widget_is_sensitive");
    WidgetTest isVisible = LookUp<WidgetTest>("gtk_widget_is_visible");
    TypeGetter containerType = LookUp<TypeGetter>("gtk_container_get_type");
    IsA isA = LookUp<IsA>("g_type_check_instance_is_a");
    ForAll forAll = LookUp<ForAll>("gtk_container_forall");
    GetFocus getFocus = LookUp<GetFocus>("gtk_window_get_focus");
    SetFocus setFocus = LookUp<SetFocus>("gtk_window_set_focus");
    IsAncestor isAncestor = LookUp<IsAncestor>("gtk_widget_is_ancestor");
    Connect connect = LookUp<Connect>("g_signal_connect_data");
    GetWindow windowOf = LookUp<GetWindow>("gtk_widget_get_window");
    FocusWindow focusWindow = LookUp<FocusWindow>("gdk_window_focus");
    GetXid xidOf = LookUp<GetXid>("gdk_x11_window_get_xid");
    GetInputFocus inputFocus = LookUp<GetInputFocus>("XGetInputFocus");
    RootWindow rootOf = LookUp<RootWindow>("XDefaultRootWindow");

    bool Works() const
    {
        return canFocus && isSensitive && isVisible && containerType && isA && forAll && getFocus && setFocus &&
               isAncestor && connect;
    }
};

const Gtk& GetGtk()
{
    static const Gtk gtk;
    return gtk;
}

// The widget that takes the keys for the widget: its own, or the first of
// its inner widgets that can (a combo box takes them in its entry or its
// button, never itself); only a shown, sensitive one, since GTK refuses the
// focus to the others. nullptr when none can.
void* KeyWidgetIn(void* widget)
{
    const Gtk& gtk = GetGtk();
    if (!widget || !gtk.Works() || !gtk.isVisible(widget) || !gtk.isSensitive(widget)) return nullptr;
    if (gtk.canFocus(widget)) return widget;
    if (!gtk.isA(widget, gtk.containerType())) return nullptr;
    void* found = nullptr;
    const Gtk::Visit visit = [](void* child, void* data) {
        void*& first = *static_cast<void**>(data);
        if (!first) first = KeyWidgetIn(child);
    };
    gtk.forAll(widget, visit, &found);
    return found;
}

void* FocusWidgetOf(const wxWindow* topLevel)
{
    const Gtk& gtk = GetGtk();
    if (!topLevel || !topLevel->GetHandle() || !gtk.Works()) return nullptr;
    return gtk.getFocus(topLevel->GetHandle());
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
void OnSetFocus(void*, void* widget, void* data)
{
    if (widget) return;
    const std::shared_ptr<Watch>& watch = *static_cast<std::shared_ptr<Watch>*>(data);
    wxWindow* top = watch->window.get();
    if (!top || top->IsBeingDeleted() || watch->checkPending) return;
    watch->checkPending = true;
    top->CallAfter([watch] {
        watch->checkPending = false;
        GiveLostKeysBack(*watch);
    });
}

void ForgetWatch(void* data, void*) { delete static_cast<std::shared_ptr<Watch>*>(data); }

// The X server's keyboard focus: 0 (none) when it cannot be asked.
unsigned long KeyboardFocus()
{
    const Gtk& gtk = GetGtk();
    void* display = wxGetDisplay();
    if (!display || !gtk.inputFocus) return 0;
    unsigned long focus = 0;
    int revertTo = 0;
    // A round trip: the server has every request made so far, a window
    // just hidden among them, when it answers.
    gtk.inputFocus(display, &focus, &revertTo);
    return focus;
}

unsigned long XidOf(const wxWindow* topLevel)
{
    const Gtk& gtk = GetGtk();
    if (!topLevel || !topLevel->GetHandle() || !gtk.windowOf || !gtk.xidOf) return 0;
    void* drawn = gtk.windowOf(topLevel->GetHandle());
    return drawn ? gtk.xidOf(drawn) : 0;
}

bool CanTakeKeyboard(const wxWindow* topLevel)
{
    return topLevel && topLevel->IsTopLevel() && topLevel->IsShown() && !topLevel->IsBeingDeleted() &&
           topLevel->GetHandle();
}

} // namespace

void KeepWindowKeys(wxWindow* topLevel, KeysFallback fallback)
{
    const Gtk& gtk = GetGtk();
    if (!topLevel || !topLevel->GetHandle() || !gtk.Works()) return;
    auto* watch = new std::shared_ptr<Watch>(std::make_shared<Watch>());
    (*watch)->window = topLevel;
    (*watch)->fallback = std::move(fallback);
    // The handler lives as long as the toolkit's window, which frees the
    // watch with it.
    gtk.connect(topLevel->GetHandle(), "set-focus", reinterpret_cast<Gtk::Callback>(&OnSetFocus), watch, &ForgetWatch,
                0);
}

bool GiveWindowKeys(wxWindow* window)
{
    const Gtk& gtk = GetGtk();
    wxWindow* top = window ? wxGetTopLevelParent(window) : nullptr;
    // A hidden window keeps the widget, unreferenced, for when it is shown
    // again, when the widget may be gone: its keys are given once it shows.
    if (!top || !top->GetHandle() || !top->IsShown() || top->IsBeingDeleted() || !gtk.Works()) return false;
    void* widget = KeyWidgetIn(window->GetHandle());
    if (!widget) return false;
    gtk.setFocus(top->GetHandle(), widget);
    return gtk.getFocus(top->GetHandle()) == widget;
}

wxWindow* KeyboardWindow()
{
    const unsigned long focus = KeyboardFocus();
    if (focus == 0) return nullptr;
    for (wxWindow* top : wxTopLevelWindows)
        if (CanTakeKeyboard(top) && XidOf(top) == focus) return top;
    return nullptr;
}

void GiveLostKeyboardTo(wxWindow* topLevel)
{
    const Gtk& gtk = GetGtk();
    void* display = wxGetDisplay();
    if (!CanTakeKeyboard(topLevel) || !display || !gtk.windowOf || !gtk.focusWindow || !gtk.rootOf) return;
    // The root window (where the X server puts the keyboard of a window
    // that goes, as GDK gives it) or none. The keyboard following the
    // pointer (PointerRoot, 1) is how the user of a display without a
    // window manager works: it stays so.
    const unsigned long focus = KeyboardFocus();
    if (focus != 0 && focus != gtk.rootOf(display)) return;
    // The current time stands for the user's last input: the window that
    // closed was the one the user worked in.
    if (void* drawn = gtk.windowOf(topLevel->GetHandle())) gtk.focusWindow(drawn, 0);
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
    void* focus = FocusWidgetOf(wxGetTopLevelParent(const_cast<wxWindow*>(window)));
    return focus && (focus == window->GetHandle() || GetGtk().isAncestor(focus, window->GetHandle()));
}

bool HasWindowKeys(const wxWindow* topLevel) { return FocusWidgetOf(topLevel) != nullptr; }
