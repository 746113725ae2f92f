/*
 * Wraps single toolkit calls in functions that check their arguments first, so a null or
 * unsuitable widget gives an empty answer instead of reaching GTK. Signal callbacks and main-loop
 * work arrive as std::function objects, are moved to the heap and travel through the C interfaces
 * as untyped pointers. From then on the toolkit owns them: a destroy function passed along with
 * each one frees it when the handler or the main-loop source goes away.
 */
#include "platform/GtkCalls.h"

#include <algorithm>
#include <memory>
#include <utility>

#include <gdk/gdkx.h>
#include <gtk/gtk.h>
#include <pango/pango.h>

namespace platform::gtk {

namespace {

// The X display of the program's screen; nullptr when GDK draws elsewhere.
Display* XDisplayOrNull()
{
    GdkDisplay* display = gdk_display_get_default();
    // The type check must come before the X11 call, which accepts only an X11 display; under
    // Wayland, for example, the answer is nullptr.
    return display && GDK_IS_X11_DISPLAY(display) ? gdk_x11_display_get_xdisplay(display) : nullptr;
}

// What a handler calls, owned by GTK's closure from its connection on.
struct Handler {
    std::function<void(GtkWidget*)> changed;
    std::function<void()> dropped;
};

void DropHandler(gpointer data, GClosure*)
{
    // Taking ownership first frees the handler on return, while `dropped` still runs with the
    // handler alive.
    std::unique_ptr<Handler> handler(static_cast<Handler*>(data));
    if (handler->dropped) handler->dropped();
}

void OnNotify(GObject* object, GParamSpec*, gpointer data)
{
    static_cast<Handler*>(data)->changed(GTK_WIDGET(object));
}

// Passes on the widget that gets the keys, not the window that sent the signal; it is null when
// the window's focus is cleared.
void OnSetFocus(GtkWindow*, GtkWidget* widget, gpointer data) { static_cast<Handler*>(data)->changed(widget); }

unsigned long Connect(GtkWidget* widget, const char* signal, GCallback call, std::function<void(GtkWidget*)> changed,
                      std::function<void()> dropped)
{
    // Returns before anything is allocated; `dropped` is not called here, nor when GTK refuses the
    // connection, so a caller that gets 0 must not wait for it.
    if (!widget || !changed) return 0;
    auto* handler = new Handler{std::move(changed), std::move(dropped)};
    const gulong id = g_signal_connect_data(widget, signal, call, handler, &DropHandler, GConnectFlags(0));
    // Refused (no such signal): GTK never calls the notify.
    if (id == 0) delete handler;
    return id;
}

// Returning G_SOURCE_REMOVE makes GLib drop the source after this one run, which in turn calls
// DropWork to free the function.
gboolean RunOnce(gpointer data)
{
    (*static_cast<std::function<void()>*>(data))();
    return G_SOURCE_REMOVE;
}

void DropWork(gpointer data) { delete static_cast<std::function<void()>*>(data); }

// Above the window system's events: GDK's priority is GLib's default.
constexpr int kBeforeInput = G_PRIORITY_DEFAULT - 100;

} // namespace

bool CanFocus(GtkWidget* widget) { return widget && gtk_widget_get_can_focus(widget); }

bool IsSensitive(GtkWidget* widget) { return widget && gtk_widget_is_sensitive(widget); }

bool GetOwnSensitive(GtkWidget* widget) { return widget && gtk_widget_get_sensitive(widget); }

void SetOwnSensitive(GtkWidget* widget, bool sensitive)
{
    if (widget) gtk_widget_set_sensitive(widget, sensitive);
}

bool IsVisible(GtkWidget* widget) { return widget && gtk_widget_is_visible(widget); }

bool IsInside(GtkWidget* widget, GtkWidget* ancestor)
{
    return widget && ancestor && gtk_widget_is_ancestor(widget, ancestor);
}

std::vector<GtkWidget*> Children(GtkWidget* widget)
{
    std::vector<GtkWidget*> children;
    if (!widget || !GTK_IS_CONTAINER(widget)) return children;
    // Unlike gtk_container_foreach, this also visits internal children. The lambda captures
    // nothing, as a C callback requires, so the vector is handed over through the data pointer.
    gtk_container_forall(
        GTK_CONTAINER(widget),
        [](GtkWidget* child, gpointer data) { static_cast<std::vector<GtkWidget*>*>(data)->push_back(child); },
        &children);
    return children;
}

GtkWidget* FocusWidget(GtkWidget* window)
{
    return window && GTK_IS_WINDOW(window) ? gtk_window_get_focus(GTK_WINDOW(window)) : nullptr;
}

void SetFocusWidget(GtkWidget* window, GtkWidget* widget)
{
    // A null `widget` is let through on purpose: it clears the window's focus.
    if (window && GTK_IS_WINDOW(window)) gtk_window_set_focus(GTK_WINDOW(window), widget);
}

void AddKeyGroup(GtkWidget* window, GtkAccelGroup* group)
{
    if (window && group && GTK_IS_WINDOW(window)) gtk_window_add_accel_group(GTK_WINDOW(window), group);
}

void RemoveKeyGroup(GtkWidget* window, GtkAccelGroup* group)
{
    if (window && group && GTK_IS_WINDOW(window)) gtk_window_remove_accel_group(GTK_WINDOW(window), group);
}

void AllocateAtWantedSize(GtkWidget* window)
{
    if (!window || !GTK_IS_WINDOW(window) || gtk_widget_get_realized(window)) return;
    GtkAllocation current;
    gtk_widget_get_allocation(window, &current);
    // Only the 1 by 1 placeholder is replaced; any other size means that a real allocation has
    // already been made and must stand.
    if (current.width != 1 || current.height != 1) return;
    int width = 0, height = 0;
    gtk_window_get_size(GTK_WINDOW(window), &width, &height);
    if (width < 1 || height < 1) return;
    GtkAllocation wanted{0, 0, width, height};
    // This only records the size in the widget; it lays out no children and sends no size-allocate
    // signal.
    gtk_widget_set_allocation(window, &wanted);
}

XWindowId XWindowOf(GtkWidget* window)
{
    // A widget has no GdkWindow before it is realized, so the answer is 0 until then.
    GdkWindow* drawn = window ? gtk_widget_get_window(window) : nullptr;
    return drawn && GDK_IS_X11_WINDOW(drawn) ? gdk_x11_window_get_xid(drawn) : 0;
}

XWindowId KeyboardFocus()
{
    Display* display = XDisplayOrNull();
    if (!display) return 0;
    Window focus = 0;
    int revertTo = 0;
    XGetInputFocus(display, &focus, &revertTo);
    return focus;
}

XWindowId RootXWindow()
{
    Display* display = XDisplayOrNull();
    return display ? DefaultRootWindow(display) : 0;
}

void GiveKeyboard(GtkWidget* window)
{
    // Time 0 is the X server's "now".
    if (GdkWindow* drawn = window ? gtk_widget_get_window(window) : nullptr) gdk_window_focus(drawn, 0);
}

unsigned long OnOwnSensitiveChange(GtkWidget* widget, std::function<void(GtkWidget*)> changed,
                                   std::function<void()> dropped)
{
    return Connect(widget, "notify::sensitive", G_CALLBACK(&OnNotify), std::move(changed), std::move(dropped));
}

unsigned long OnFocusWidgetChange(GtkWidget* window, std::function<void(GtkWidget*)> changed,
                                  std::function<void()> dropped)
{
    // "set-focus" exists on GtkWindow only; other widgets are turned away here, before GLib would
    // warn about an unknown signal.
    if (!window || !GTK_IS_WINDOW(window)) return 0;
    return Connect(window, "set-focus", G_CALLBACK(&OnSetFocus), std::move(changed), std::move(dropped));
}

void Disconnect(GtkWidget* widget, unsigned long handler)
{
    // Disconnecting releases the closure, which leads to DropHandler and so to the caller's
    // `dropped`.
    if (widget && handler != 0) g_signal_handler_disconnect(widget, handler);
}

unsigned CallBeforeInput(std::function<void()> work)
{
    if (!work) return 0;
    // GLib runs lower numbers first, so this idle source goes ahead of default-priority events.
    // DropWork frees the copy whether the work ran or RemoveCall took it away first.
    return g_idle_add_full(kBeforeInput, &RunOnce, new std::function<void()>(std::move(work)), &DropWork);
}

void RemoveCall(unsigned id)
{
    // The id must be of a call still waiting: once the work has run its source is gone, and GLib
    // warns about an id it cannot find.
    if (id != 0) g_source_remove(id);
}

int ApproximateCharWidth(const PangoFontDescription* font)
{
    GdkDisplay* display = gdk_display_get_default();
    if (!font || !display) return 0;
    PangoContext* context = gdk_pango_context_get_for_display(display);
    if (!context) return 0;
    int widest = 0;
    if (PangoFontMetrics* metrics = pango_context_get_metrics(context, font, nullptr)) {
        // With a letter width of 7168 and a digit width of 8192 the answer is 8192, which is 8
        // pixels.
        widest = std::max(pango_font_metrics_get_approximate_char_width(metrics),
                          pango_font_metrics_get_approximate_digit_width(metrics));
        pango_font_metrics_unref(metrics);
    }
    // The context was created for this call and is owned here, so it is released even when no
    // metrics came back.
    g_object_unref(context);
    return widest;
}

} // namespace platform::gtk
