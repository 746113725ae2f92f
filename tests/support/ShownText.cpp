/*
 * Finds what a wx field shows by asking GTK about the field's own widget; wx serves to find that
 * widget and, in one check, to give the text to compare with. A window is first narrowed to its
 * text control, then to the GTK entry or text view holding the text, and the reading, the
 * comparison and the pixel count all start from there. The GTK functions sit in one table filled
 * on first use. When one of them is missing, HasShownText answers false, ShownText an empty
 * string, ShowsItsOwnBuffer true and InkPixels -1.
 */
#include "support/ShownText.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <map>
#include <vector>

#include <wx/combobox.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>

#include "support/GtkLookUp.h"
#include "support/X11Windows.h"

namespace vxtest {

namespace {

using GtkTypeId = std::size_t;
// GtkTextIter is a plain record of some 80 bytes, filled in by GTK.
struct alignas(16) TextIter {
    unsigned char bytes[160];
};

// Each pointer's initialiser looks its function up by name, so building one object fills the
// table. The signatures repeat GTK's by hand and nothing checks them against the library: a wrong
// type still compiles and goes wrong only at the call.
struct TextGtk {
    template <typename F>
    static F Get(const char* name)
    {
        return LookUpGtk<F>(name);
    }
    int (*isA)(void*, GtkTypeId) = Get<int (*)(void*, GtkTypeId)>("g_type_check_instance_is_a");
    GtkTypeId (*textViewType)() = Get<GtkTypeId (*)()>("gtk_text_view_get_type");
    GtkTypeId (*entryType)() = Get<GtkTypeId (*)()>("gtk_entry_get_type");
    GtkTypeId (*binType)() = Get<GtkTypeId (*)()>("gtk_bin_get_type");
    void* (*binChild)(void*) = Get<void* (*)(void*)>("gtk_bin_get_child");
    void* (*viewBuffer)(void*) = Get<void* (*)(void*)>("gtk_text_view_get_buffer");
    void (*bounds)(void*, TextIter*, TextIter*) = Get<void (*)(void*, TextIter*, TextIter*)>("gtk_text_buffer_get_bounds");
    char* (*bufferText)(void*, const TextIter*, const TextIter*, int) =
        Get<char* (*)(void*, const TextIter*, const TextIter*, int)>("gtk_text_buffer_get_text");
    const char* (*entryText)(void*) = Get<const char* (*)(void*)>("gtk_entry_get_text");
    void (*free)(void*) = Get<void (*)(void*)>("g_free");
    int (*isSensitive)(void*) = Get<int (*)(void*)>("gtk_widget_is_sensitive");
    void* (*toplevel)(void*) = Get<void* (*)(void*)>("gtk_widget_get_toplevel");
    int (*translate)(void*, void*, int, int, int*, int*) =
        Get<int (*)(void*, void*, int, int, int*, int*)>("gtk_widget_translate_coordinates");
    void* (*gdkWindow)(void*) = Get<void* (*)(void*)>("gtk_widget_get_window");
    unsigned long (*xid)(void*) = Get<unsigned long (*)(void*)>("gdk_x11_window_get_xid");
    int (*width)(void*) = Get<int (*)(void*)>("gtk_widget_get_allocated_width");
    int (*height)(void*) = Get<int (*)(void*)>("gtk_widget_get_allocated_height");

    bool Complete() const
    {
        return isA && textViewType && entryType && binType && binChild && viewBuffer && bounds && bufferText &&
               entryText && free && isSensitive && toplevel && translate && gdkWindow && xid && width && height;
    }
};

// Built on the first call and kept, even when a lookup gave null then. Code that got a widget from
// TextWidgetOf may use the result untested, since a widget is returned only with a complete table.
const TextGtk* TextCalls()
{
    static const TextGtk calls;
    return calls.Complete() ? &calls : nullptr;
}

// The text control standing for the window: itself, or the first text
// control inside a panel (a path field's).
wxTextCtrl* TextControlOf(wxWindow* window)
{
    if (auto* text = dynamic_cast<wxTextCtrl*>(window)) return text;
    // A spin control or combo box stands for itself: its children are not searched, and
    // TextWidgetOf goes on with its own handle.
    if (!window || dynamic_cast<wxSpinCtrl*>(window) || dynamic_cast<wxComboBox*>(window)) return nullptr;
    for (wxWindow* child : window->GetChildren())
        if (auto* text = dynamic_cast<wxTextCtrl*>(child)) return text;
    return nullptr;
}

// The GTK widget holding the field's text: a text view or an entry.
void* TextWidgetOf(wxWindow* window, bool& multiLine)
{
    const TextGtk* gtk = TextCalls();
    multiLine = false;
    if (!gtk || !window) return nullptr;
    if (wxTextCtrl* text = TextControlOf(window)) window = text;
    void* widget = window->GetHandle();
    if (!widget) return nullptr;
    // An entry may be the handle itself or the one child of a GtkBin; a text view is looked for
    // only as that child.
    if (gtk->isA(widget, gtk->entryType())) return widget;
    if (!gtk->isA(widget, gtk->binType())) return nullptr;
    void* child = gtk->binChild(widget);
    if (!child) return nullptr;
    if (gtk->isA(child, gtk->textViewType())) {
        multiLine = true;
        return child;
    }
    return gtk->isA(child, gtk->entryType()) ? child : nullptr;
}

wxString BufferText(void* buffer)
{
    const TextGtk* gtk = TextCalls();
    TextIter start, end;
    gtk->bounds(buffer, &start, &end);
    // The last argument asks for hidden characters too. GTK returns a newly allocated string,
    // which goes back through g_free once wxString has copied it.
    char* text = gtk->bufferText(buffer, &start, &end, 1);
    const wxString shown = wxString::FromUTF8(text ? text : "");
    gtk->free(text);
    return shown;
}

} // namespace

bool HasShownText(wxWindow* window)
{
    bool multiLine = false;
    return TextWidgetOf(window, multiLine) != nullptr;
}

wxString ShownText(wxWindow* window)
{
    bool multiLine = false;
    void* widget = TextWidgetOf(window, multiLine);
    if (!widget) return wxString();
    if (multiLine) return BufferText(TextCalls()->viewBuffer(widget));
    const char* text = TextCalls()->entryText(widget);
    return wxString::FromUTF8(text ? text : "");
}

bool ShowsItsOwnBuffer(wxWindow* window, std::string& why)
{
    bool multiLine = false;
    void* view = TextWidgetOf(window, multiLine);
    wxTextCtrl* text = TextControlOf(window);
    if (!view || !multiLine || !text) return true;
    const wxString shown = BufferText(TextCalls()->viewBuffer(view));
    const wxString held = text->GetValue();
    if (shown != held) {
        why = "its text view shows \"" + shown.utf8_string() + "\" while the field holds \"" + held.utf8_string() +
              "\"";
        return false;
    }
    // Reached only when the texts agree, so `why` names a differing text first. A disabled field
    // is expected to take no input and passes.
    if (text->IsEnabled() && !TextCalls()->isSensitive(view)) {
        why = "the field is enabled, but its text view takes no input";
        return false;
    }
    return true;
}

int InkPixels(wxWindow* window)
{
    const TextGtk* gtk = TextCalls();
    bool multiLine = false;
    void* widget = TextWidgetOf(window, multiLine);
    if (!gtk || !widget || !window->IsShownOnScreen()) return -1;
    // The widget's corner is turned into the toplevel's coordinates, because the picture is read
    // from the toplevel's X window.
    void* top = gtk->toplevel(widget);
    void* topWindow = top ? gtk->gdkWindow(top) : nullptr;
    int x = 0, y = 0;
    if (!topWindow || !gtk->translate(widget, top, 0, 0, &x, &y)) return -1;
    const int width = gtk->width(widget), height = gtk->height(widget);
    // A frame of two pixels stays out: the entry's border is no ink.
    const int inset = 2;
    if (width <= 2 * inset || height <= 2 * inset) return -1;
    const std::vector<unsigned char> rgb =
        ScreenImage(gtk->xid(topWindow), x + inset, y + inset, width - 2 * inset, height - 2 * inset);
    if (rgb.empty()) return -1;
    std::map<std::array<int, 3>, int> counts;
    for (std::size_t i = 0; i + 2 < rgb.size(); i += 3) ++counts[{rgb[i], rgb[i + 1], rgb[i + 2]}];
    // The most frequent exact colour counts as the background, so the theme need not be known.
    const auto background =
        std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.second < b.second; })
            ->first;
    int ink = 0;
    for (std::size_t i = 0; i + 2 < rgb.size(); i += 3) {
        const int difference = std::abs(rgb[i] - background[0]) + std::abs(rgb[i + 1] - background[1]) +
                               std::abs(rgb[i + 2] - background[2]);
        // The sum runs from 0 to 765. On white, a grey of 205 differs by 3 x 50 = 150 and is not
        // counted; one of 204 differs by 153 and is.
        if (difference > 150) ++ink;
    }
    return ink;
}

} // namespace vxtest
