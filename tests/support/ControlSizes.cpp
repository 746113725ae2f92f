/*
 * Asks GTK how large its widgets are and how large they need to be, and tells of those that fall
 * short. Calls() looks the GTK functions up by name once and gives null unless the whole set was
 * found. MapWindows ties GTK widgets to wx windows, then a Walk goes down GTK's own tree, compares
 * each widget's allocation with its least size and adds lines to the vector it refers to.
 * ControlsCutIn walks one window, SqueezedWidgets the process's top-level windows. ShownPixels and
 * ClickNotebookTab use the same functions to turn a widget's place into X server coordinates.
 */
#include "support/ControlSizes.h"

#include <cstddef>
#include <functional>
#include <map>
#include <sstream>

#include <wx/notebook.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>
#include <wx/window.h>

#include "support/EventLoop.h"
#include "support/GtkLookUp.h"
#include "support/RealInput.h"
#include "support/X11Windows.h"

namespace vxtest {

namespace {

using GtkTypeId = std::size_t;
// PangoRectangle and GdkRectangle, as the libraries lay them out.
struct Rectangle {
    // GTK and Pango fill these through a pointer, so the four ints must keep this order and type.
    int x, y, width, height;
};
using Visit = void (*)(void*, void*);
// GList, as GLib lays it out.
struct GList {
    void* data;
    GList* next;
    GList* prev;
};

// The function table: each pointer is looked up by its C name when the struct is built. The
// signatures are written by hand and the compiler cannot hold them against GTK's own, so a wrong
// one shows only when it is called.
struct Gtk {
    template <typename F>
    static F Get(const char* name)
    {
        return LookUpGtk<F>(name);
    }
    int (*isA)(void*, GtkTypeId) = Get<int (*)(void*, GtkTypeId)>("g_type_check_instance_is_a");
    const char* (*typeName)(void*) = Get<const char* (*)(void*)>("g_type_name_from_instance");
    GtkTypeId (*containerType)() = Get<GtkTypeId (*)()>("gtk_container_get_type");
    GtkTypeId (*entryType)() = Get<GtkTypeId (*)()>("gtk_entry_get_type");
    GtkTypeId (*checkButtonType)() = Get<GtkTypeId (*)()>("gtk_check_button_get_type");
    void (*forall)(void*, Visit, void*) = Get<void (*)(void*, Visit, void*)>("gtk_container_forall");
    int (*mapped)(void*) = Get<int (*)(void*)>("gtk_widget_get_mapped");
    int (*visible)(void*) = Get<int (*)(void*)>("gtk_widget_get_visible");
    void (*allocation)(void*, Rectangle*) = Get<void (*)(void*, Rectangle*)>("gtk_widget_get_allocation");
    GList* (*toplevels)() = Get<GList* (*)()>("gtk_window_list_toplevels");
    void (*freeList)(GList*) = Get<void (*)(GList*)>("g_list_free");
    void* (*parent)(void*) = Get<void* (*)(void*)>("gtk_widget_get_parent");
    int (*width)(void*) = Get<int (*)(void*)>("gtk_widget_get_allocated_width");
    int (*height)(void*) = Get<int (*)(void*)>("gtk_widget_get_allocated_height");
    void (*preferredWidth)(void*, int*, int*) = Get<void (*)(void*, int*, int*)>("gtk_widget_get_preferred_width");
    void (*preferredHeightFor)(void*, int, int*, int*) =
        Get<void (*)(void*, int, int*, int*)>("gtk_widget_get_preferred_height_for_width");
    void (*preferredHeight)(void*, int*, int*) = Get<void (*)(void*, int*, int*)>("gtk_widget_get_preferred_height");
    void* (*entryLayout)(void*) = Get<void* (*)(void*)>("gtk_entry_get_layout");
    void (*entryTextArea)(void*, Rectangle*) = Get<void (*)(void*, Rectangle*)>("gtk_entry_get_text_area");
    const char* (*entryText)(void*) = Get<const char* (*)(void*)>("gtk_entry_get_text");
    void (*layoutExtents)(void*, Rectangle*, Rectangle*) =
        Get<void (*)(void*, Rectangle*, Rectangle*)>("pango_layout_get_pixel_extents");
    void* (*nthPage)(void*, int) = Get<void* (*)(void*, int)>("gtk_notebook_get_nth_page");
    void* (*tabLabel)(void*, void*) = Get<void* (*)(void*, void*)>("gtk_notebook_get_tab_label");
    void* (*toplevel)(void*) = Get<void* (*)(void*)>("gtk_widget_get_toplevel");
    int (*translate)(void*, void*, int, int, int*, int*) =
        Get<int (*)(void*, void*, int, int, int*, int*)>("gtk_widget_translate_coordinates");
    void* (*gdkWindow)(void*) = Get<void* (*)(void*)>("gtk_widget_get_window");
    void (*origin)(void*, int*, int*) = Get<void (*)(void*, int*, int*)>("gdk_window_get_origin");
    unsigned long (*xid)(void*) = Get<unsigned long (*)(void*)>("gdk_x11_window_get_xid");

    // All or nothing, which lets callers use any pointer without testing it. A member added above
    // has to be added here too, or a failed lookup goes unnoticed until the call.
    bool Complete() const
    {
        return isA && typeName && containerType && entryType && checkButtonType && forall && mapped && visible &&
               allocation && toplevels && freeList && parent && width && height &&
               preferredWidth && preferredHeightFor && preferredHeight && entryLayout && entryTextArea && entryText &&
               layoutExtents && nthPage && tabLabel && toplevel && translate && gdkWindow && origin && xid;
    }
};

const Gtk* Calls()
{
    // Built at the first call and kept for the life of the process, failed lookups included.
    static const Gtk calls;
    return calls.Complete() ? &calls : nullptr;
}

// The GTK widget of every wx window under the top, to name what GTK holds.
void MapWindows(wxWindow* window, std::map<void*, wxWindow*>& windows)
{
    // emplace keeps the first entry, so where two windows give the same handle the parent, visited
    // before its children, is the one named.
    if (window->GetHandle()) windows.emplace(window->GetHandle(), window);
    for (wxWindow* child : window->GetChildren()) MapWindows(child, windows);
}

// A button named "button" and labelled "Save" on a panel named "panel", in a window titled
// "Options", gives: wxButton "button" labelled "Save" in "panel" in "Options". Null is allowed, as
// OwnerOf may find no window.
std::string Describe(wxWindow* window)
{
    if (!window) return "no wx window";
    std::string text = window->GetClassInfo() ? wxString(window->GetClassInfo()->GetClassName()).utf8_string() : "";
    text += " \"" + window->GetName().utf8_string() + "\"";
    if (!window->GetLabel().empty()) text += " labelled \"" + window->GetLabel().utf8_string() + "\"";
    if (!window->GetToolTipText().empty()) text += " (tip \"" + window->GetToolTipText().utf8_string() + "\")";
    // Where it sits: its parents' names up to its window's title.
    for (wxWindow* up = window->GetParent(); up; up = up->GetParent()) {
        if (up->IsTopLevel()) {
            text += " in \"" + up->GetLabel().utf8_string() + "\"";
            break;
        }
        text += " in \"" + up->GetName().utf8_string() + "\"";
    }
    return text;
}

// Made by position in ControlsCutIn and SqueezedWidgets, so the order of the members counts. It
// holds references: the map and the vector must outlive the walk.
struct Walk {
    const Gtk& gtk;
    const std::map<void*, wxWindow*>& windows;
    std::vector<std::string>& cut;
    // Every shown widget that GTK has laid out, mapped or not yet, and only
    // its size: what a layout message of GTK's is about.
    bool laidOut = false;
    // Only widgets of this GTK type (its name), when given.
    std::string type;

    // Climbs from the widget to the nearest ancestor that is a wx window's own widget. The parts
    // GTK builds inside a control are not in the map and so are told under that control. Null when
    // the climb ends without a match.
    wxWindow* OwnerOf(void* widget) const
    {
        for (void* up = widget; up; up = gtk.parent(up))
            if (const auto found = windows.find(up); found != windows.end()) return found->second;
        return nullptr;
    }

    void Note(void* widget, const std::string& what) const
    {
        cut.push_back(std::string(gtk.typeName(widget)) + " of " + Describe(OwnerOf(widget)) + ": " + what);
    }

    // Which of the widget's least sizes it must have: what draws something
    // (a label, a picture, an arrow, a slider) is cut below either, and a
    // button narrower than its frame and padding needs leaves its label
    // less (the label then tells); a check box below either is squeezed,
    // and GTK logs criticals. A typed field is judged by its text instead:
    // wx lays entries out lower than GTK's least height, and the text fits.
    void Needs(void* widget, bool& width, bool& height) const
    {
        // isA counts derived types as well. A label needs both sizes, an entry or a spin button
        // its width alone, a plain button neither, and a check box both although it is a
        // container.
        const bool check = gtk.isA(widget, gtk.checkButtonType());
        const bool leaf = !gtk.isA(widget, gtk.containerType());
        width = leaf || check;
        height = (leaf && !gtk.isA(widget, gtk.entryType())) || check;
    }

    void Check(void* widget) const
    {
        // Compares the exact type name, not the ancestry: "GtkCheckButton" leaves out a
        // GtkRadioButton, though that derives from it.
        if (!type.empty() && type != gtk.typeName(widget)) return;
        bool needsWidth = false, needsHeight = false;
        Needs(widget, needsWidth, needsHeight);
        const int width = gtk.width(widget);
        const int height = gtk.height(widget);
        int leastWidth = 0, naturalWidth = 0, leastHeight = 0, naturalHeight = 0;
        gtk.preferredWidth(widget, &leastWidth, &naturalWidth);
        // Measured for its own width only when that is no less than its
        // least: GTK warns of a measure below it, and the width is told.
        if (width >= leastWidth)
            gtk.preferredHeightFor(widget, width, &leastHeight, &naturalHeight);
        else
            gtk.preferredHeight(widget, &leastHeight, &naturalHeight);
        // A label laid out 40 x 17 whose least size is 52 x 17 is noted, since 40 < 52. A plain
        // button of the same sizes passes here, and its label is judged when the walk reaches it.
        if ((needsWidth && width < leastWidth) || (needsHeight && height < leastHeight)) {
            std::ostringstream sizes;
            sizes << "laid out " << width << " x " << height << ", GTK needs at least " << leastWidth << " x "
                  << leastHeight;
            Note(widget, sizes.str());
        }
        // The text is judged in the walk over mapped widgets alone. An entry there can give two
        // lines, one for its width and one for its text.
        if (laidOut || !gtk.isA(widget, gtk.entryType())) return;
        Rectangle ink{}, text{}, room{};
        // The logical extents are compared, not the ink, which is asked for but left unused. The
        // layout belongs to the entry and must not be released here.
        gtk.layoutExtents(gtk.entryLayout(widget), &ink, &text);
        gtk.entryTextArea(widget, &room);
        // Text of 31 x 17 pixels in a room of 24 x 20 is noted, because 31 > 24; one side too
        // small is enough.
        if (text.width > room.width || text.height > room.height) {
            std::ostringstream sizes;
            sizes << "its text \"" << gtk.entryText(widget) << "\" takes " << text.width << " x " << text.height
                  << " pixels, the field shows " << room.width << " x " << room.height;
            Note(widget, sizes.str());
        }
    }

    // Has the shape of GTK's callback, with the Walk passed as data. The callers start it on a
    // top-level widget and it then hands itself to GTK for the children.
    static void Each(void* widget, void* data)
    {
        const Walk& walk = *static_cast<const Walk*>(data);
        if (walk.laidOut) {
            // A widget GTK has not laid out yet holds the allocation it was
            // made with, -1, -1, 1 x 1.
            Rectangle at{};
            walk.gtk.allocation(widget, &at);
            // Returning here leaves out everything below the widget as well.
            if (!walk.gtk.visible(widget) || (at.x == -1 && at.y == -1 && at.width == 1 && at.height == 1)) return;
        } else if (!walk.gtk.mapped(widget)) {
            return;
        }
        walk.Check(widget);
        // forall also visits the internal children a container made for itself, which GTK's
        // foreach would skip.
        if (walk.gtk.isA(widget, walk.gtk.containerType())) walk.gtk.forall(widget, &Walk::Each, data);
    }
};

// A parent is looked at before its children, so a notebook nested in a page is listed after the
// one that holds it.
void FindNotebooks(wxWindow* window, std::vector<NotebookPages>& found)
{
    if (auto* notebook = dynamic_cast<wxNotebook*>(window))
        found.push_back({notebook, static_cast<int>(notebook->GetPageCount())});
    for (wxWindow* child : window->GetChildren()) FindNotebooks(child, found);
}

} // namespace

std::vector<std::string> ControlsCutIn(wxWindow* top)
{
    std::vector<std::string> cut;
    const Gtk* gtk = Calls();
    if (!gtk || !top || !top->GetHandle()) return cut;
    std::map<void*, wxWindow*> windows;
    MapWindows(top, windows);
    Walk walk{*gtk, windows, cut};
    // A window that is not mapped gives an empty list, the same answer as one whose controls are
    // all whole, so it has to be shown first.
    if (gtk->mapped(top->GetHandle())) Walk::Each(top->GetHandle(), &walk);
    return cut;
}

std::vector<std::string> SqueezedWidgets(const std::string& type)
{
    std::vector<std::string> squeezed;
    const Gtk* gtk = Calls();
    if (!gtk) return squeezed;
    std::map<void*, wxWindow*> windows;
    // GTK's list below covers the whole process, so the windows of every wx top-level window are
    // mapped for naming.
    for (wxWindow* top : wxTopLevelWindows) MapWindows(top, windows);
    Walk walk{*gtk, windows, squeezed, true, type};
    // The list is the caller's to free, the windows in it are not. The walk just reads, so no
    // window goes away under it.
    GList* tops = gtk->toplevels();
    for (GList* top = tops; top; top = top->next) Walk::Each(top->data, &walk);
    gtk->freeList(tops);
    return squeezed;
}

std::vector<NotebookPages> NotebooksIn(wxWindow* top)
{
    std::vector<NotebookPages> found;
    if (top) FindNotebooks(top, found);
    return found;
}

std::vector<unsigned char> ShownPixels(wxWindow* control, int& width, int& height)
{
    // Zeroed first, so that each early return leaves 0 x 0 beside its empty result.
    width = height = 0;
    const Gtk* gtk = Calls();
    void* widget = control ? control->GetHandle() : nullptr;
    if (!gtk || !widget || !control->IsShownOnScreen() || !gtk->mapped(widget)) return {};
    // The picture is read from the top-level's X window, because many GTK widgets have none of
    // their own; the widget's corner is translated into that window's coordinates.
    void* top = gtk->toplevel(widget);
    void* topWindow = top ? gtk->gdkWindow(top) : nullptr;
    int x = 0, y = 0;
    if (!topWindow || !gtk->translate(widget, top, 0, 0, &x, &y)) return {};
    width = gtk->width(widget);
    height = gtk->height(widget);
    std::vector<unsigned char> rgb = ScreenImage(gtk->xid(topWindow), x, y, width, height);
    // Keeps size and bytes in step: without pixels the caller sees no size either.
    if (rgb.empty()) width = height = 0;
    return rgb;
}

bool ClickNotebookTab(wxWindow* window, int page)
{
    const Gtk* gtk = Calls();
    auto* notebook = dynamic_cast<wxNotebook*>(window);
    if (!gtk || !notebook || !notebook->GetHandle() || !notebook->IsShownOnScreen()) return false;
    // The page is already up, so no click is sent.
    if (notebook->GetSelection() == page) return true;
    void* book = notebook->GetHandle();
    // A page number past the last gives null, which the next lines pass on until the test of
    // topWindow returns false.
    void* child = gtk->nthPage(book, page);
    void* tab = child ? gtk->tabLabel(book, child) : nullptr;
    void* top = tab ? gtk->toplevel(tab) : nullptr;
    void* topWindow = top ? gtk->gdkWindow(top) : nullptr;
    int x = 0, y = 0, left = 0, upper = 0;
    // Aims at the middle of the tab's label. A label of 60 x 20 at 100, 8 in a window whose origin
    // is 300, 200 gives x = 130 and y = 18, and the pointer goes to 430, 218.
    if (!topWindow || !gtk->translate(tab, top, gtk->width(tab) / 2, gtk->height(tab) / 2, &x, &y)) return false;
    gtk->origin(topWindow, &left, &upper);
    wxUIActionSimulator input;
    input.MouseMove(left + x, upper + y);
    // The move is let through before the click, so that the press finds the pointer on the tab.
    LetInputArrive();
    input.MouseClick();
    LetInputArrive();
    // The selection is tested first, so GetPage is asked only once the notebook itself has
    // reported that page.
    return WaitUntil([&] { return notebook->GetSelection() == page && notebook->GetPage(page)->IsShownOnScreen(); });
}

} // namespace vxtest
