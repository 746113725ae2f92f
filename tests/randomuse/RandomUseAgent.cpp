// The random-use test's eyes inside the program: a GTK module (loaded by GTK
// itself from GTK_MODULES, as an accessibility bridge is) that tells the test
// what a user sees on the screen now: the program's windows, and in each
// the controls a user can click, type into, spin or drag, with their places
// on the screen, their kinds, texts and ranges, the pages of their tabbed
// forms, and the main window's status line and how many of its menu
// commands can be chosen. It acts on nothing: every click and key comes
// from the test, through the X server.
//
// The test listens on a Unix socket whose path it puts in
// VOXLUME_RANDOM_AGENT. The module connects at GTK's start and answers each
// line "list N" with one line per window and control, then "end N". It answers
// from the program's own main loop (any loop, a modal box's too), so a
// program whose loop is stuck leaves the question unanswered, as it leaves
// the user.
//
// GTK and GLib are looked up at run time (the program has them loaded; their
// headers need not be installed); the toolkit's own windows are read
// through wxWidgets, the program's toolkit, for their class names and the
// rows of its list controls.
#include <cxxabi.h>
#include <dlfcn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/toplevel.h>
#include <wx/window.h>

namespace {

using GType = unsigned long;
using Widget = void;

struct GList {
    void* data;
    GList* next;
    GList* prev;
};
struct Allocation {
    int x, y, width, height;
};

template <typename Function>
Function Find(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_DEFAULT, name));
}

// The calls this module makes, found once GTK is up.
struct Gtk {
    bool ready = false;
    int (*isA)(void*, GType) = nullptr;
    const char* (*typeName)(void*) = nullptr;
    GList* (*topLevels)() = nullptr;
    void (*freeList)(GList*) = nullptr;
    void (*forall)(void*, void (*)(Widget*, void*), void*) = nullptr;
    int (*visible)(Widget*) = nullptr;
    int (*mapped)(Widget*) = nullptr;
    int (*sensitive)(Widget*) = nullptr;
    void (*allocation)(Widget*, Allocation*) = nullptr;
    int (*translate)(Widget*, Widget*, int, int, int*, int*) = nullptr;
    void* (*windowOf)(Widget*) = nullptr;
    Widget* (*parentOf)(Widget*) = nullptr;
    int (*origin)(void*, int*, int*) = nullptr;
    unsigned long (*xid)(void*) = nullptr;
    const char* (*title)(Widget*) = nullptr;
    int (*modal)(Widget*) = nullptr;
    int (*windowType)(Widget*) = nullptr;
    const char* (*buttonLabel)(Widget*) = nullptr;
    const char* (*menuItemLabel)(Widget*) = nullptr;
    Widget* (*submenu)(Widget*) = nullptr;
    const char* (*labelText)(Widget*) = nullptr;
    const char* (*entryText)(Widget*) = nullptr;
    int (*editable)(Widget*) = nullptr;
    void (*spinRange)(Widget*, double*, double*) = nullptr;
    unsigned (*spinDigits)(Widget*) = nullptr;
    void* (*rangeAdjustment)(Widget*) = nullptr;
    double (*lower)(void*) = nullptr;
    double (*upper)(void*) = nullptr;
    int (*orientation)(Widget*) = nullptr;
    int (*pageCount)(Widget*) = nullptr;
    Widget* (*nthPage)(Widget*, int) = nullptr;
    Widget* (*tabLabel)(Widget*, Widget*) = nullptr;
    int (*currentPage)(Widget*) = nullptr;
    int (*toggled)(Widget*) = nullptr;
    int (*chooserAction)(Widget*) = nullptr;
    int (*comboHasEntry)(Widget*) = nullptr;
    int (*textViewEditable)(Widget*) = nullptr;
    unsigned (*unixFdAdd)(int, int, int (*)(int, int, void*), void*) = nullptr;
    GList* (*accelClosures)(Widget*) = nullptr;
    void* (*groupOfClosure)(void*) = nullptr;
    void* (*findInGroup)(void*, int (*)(void*, void*, void*), void*) = nullptr;
    const char* (*keyName)(unsigned) = nullptr;
    int (*ownSensitive)(Widget*) = nullptr;
    Widget* (*menuAttached)(Widget*) = nullptr;
    Widget* (*focusOf)(Widget*) = nullptr;
    unsigned (*timeoutAdd)(int, unsigned, int (*)(void*), void*, void (*)(void*)) = nullptr;
    long long (*monotonic)() = nullptr;
    GType window = 0, container = 0, button = 0, toggle = 0, check = 0, entry = 0, spin = 0, scale = 0,
          scrollbar = 0, combo = 0, notebook = 0, menuItem = 0, separatorItem = 0, menuBar = 0, menu = 0, label = 0,
          textView = 0, chooser = 0, messageDialog = 0, treeView = 0, range = 0;

    void Load()
    {
        auto type = [](const char* getter) -> GType {
            auto get = Find<GType (*)()>(getter);
            return get ? get() : 0;
        };
        isA = Find<decltype(isA)>("g_type_check_instance_is_a");
        typeName = Find<decltype(typeName)>("g_type_name_from_instance");
        topLevels = Find<decltype(topLevels)>("gtk_window_list_toplevels");
        freeList = Find<decltype(freeList)>("g_list_free");
        forall = Find<decltype(forall)>("gtk_container_forall");
        visible = Find<decltype(visible)>("gtk_widget_get_visible");
        mapped = Find<decltype(mapped)>("gtk_widget_get_mapped");
        sensitive = Find<decltype(sensitive)>("gtk_widget_is_sensitive");
        allocation = Find<decltype(allocation)>("gtk_widget_get_allocation");
        translate = Find<decltype(translate)>("gtk_widget_translate_coordinates");
        windowOf = Find<decltype(windowOf)>("gtk_widget_get_window");
        parentOf = Find<decltype(parentOf)>("gtk_widget_get_parent");
        origin = Find<decltype(origin)>("gdk_window_get_origin");
        xid = Find<decltype(xid)>("gdk_x11_window_get_xid");
        title = Find<decltype(title)>("gtk_window_get_title");
        modal = Find<decltype(modal)>("gtk_window_get_modal");
        windowType = Find<decltype(windowType)>("gtk_window_get_window_type");
        buttonLabel = Find<decltype(buttonLabel)>("gtk_button_get_label");
        menuItemLabel = Find<decltype(menuItemLabel)>("gtk_menu_item_get_label");
        submenu = Find<decltype(submenu)>("gtk_menu_item_get_submenu");
        labelText = Find<decltype(labelText)>("gtk_label_get_text");
        entryText = Find<decltype(entryText)>("gtk_entry_get_text");
        editable = Find<decltype(editable)>("gtk_editable_get_editable");
        spinRange = Find<decltype(spinRange)>("gtk_spin_button_get_range");
        spinDigits = Find<decltype(spinDigits)>("gtk_spin_button_get_digits");
        rangeAdjustment = Find<decltype(rangeAdjustment)>("gtk_range_get_adjustment");
        lower = Find<decltype(lower)>("gtk_adjustment_get_lower");
        upper = Find<decltype(upper)>("gtk_adjustment_get_upper");
        orientation = Find<decltype(orientation)>("gtk_orientable_get_orientation");
        pageCount = Find<decltype(pageCount)>("gtk_notebook_get_n_pages");
        nthPage = Find<decltype(nthPage)>("gtk_notebook_get_nth_page");
        tabLabel = Find<decltype(tabLabel)>("gtk_notebook_get_tab_label");
        currentPage = Find<decltype(currentPage)>("gtk_notebook_get_current_page");
        toggled = Find<decltype(toggled)>("gtk_toggle_button_get_active");
        chooserAction = Find<decltype(chooserAction)>("gtk_file_chooser_get_action");
        comboHasEntry = Find<decltype(comboHasEntry)>("gtk_combo_box_get_has_entry");
        textViewEditable = Find<decltype(textViewEditable)>("gtk_text_view_get_editable");
        unixFdAdd = Find<decltype(unixFdAdd)>("g_unix_fd_add");
        accelClosures = Find<decltype(accelClosures)>("gtk_widget_list_accel_closures");
        groupOfClosure = Find<decltype(groupOfClosure)>("gtk_accel_group_from_accel_closure");
        findInGroup = Find<decltype(findInGroup)>("gtk_accel_group_find");
        keyName = Find<decltype(keyName)>("gdk_keyval_name");
        ownSensitive = Find<decltype(ownSensitive)>("gtk_widget_get_sensitive");
        menuAttached = Find<decltype(menuAttached)>("gtk_menu_get_attach_widget");
        focusOf = Find<decltype(focusOf)>("gtk_window_get_focus");
        timeoutAdd = Find<decltype(timeoutAdd)>("g_timeout_add_full");
        monotonic = Find<decltype(monotonic)>("g_get_monotonic_time");
        window = type("gtk_window_get_type");
        container = type("gtk_container_get_type");
        button = type("gtk_button_get_type");
        toggle = type("gtk_toggle_button_get_type");
        check = type("gtk_check_button_get_type");
        entry = type("gtk_entry_get_type");
        spin = type("gtk_spin_button_get_type");
        scale = type("gtk_scale_get_type");
        scrollbar = type("gtk_scrollbar_get_type");
        range = type("gtk_range_get_type");
        combo = type("gtk_combo_box_get_type");
        notebook = type("gtk_notebook_get_type");
        menuItem = type("gtk_menu_item_get_type");
        separatorItem = type("gtk_separator_menu_item_get_type");
        menuBar = type("gtk_menu_bar_get_type");
        menu = type("gtk_menu_get_type");
        label = type("gtk_label_get_type");
        textView = type("gtk_text_view_get_type");
        chooser = type("gtk_file_chooser_get_type");
        messageDialog = type("gtk_message_dialog_get_type");
        treeView = type("gtk_tree_view_get_type");
        void* const needed[] = {reinterpret_cast<void*>(isA), reinterpret_cast<void*>(topLevels),
                                reinterpret_cast<void*>(forall), reinterpret_cast<void*>(translate),
                                reinterpret_cast<void*>(origin), reinterpret_cast<void*>(xid),
                                reinterpret_cast<void*>(unixFdAdd)};
        ready = window != 0;
        for (void* function : needed)
            if (!function) ready = false;
    }
    bool Is(void* object, GType type) const { return type != 0 && object && isA(object, type); }
};

Gtk gtk;
int channel = -1;
std::string pending;

// The longest the program's main loop went without turning since the last
// question, in microseconds: a tick every 50 ms at the loop's first
// priority notes each gap between two turns. A paint or a handler that
// holds the loop for seconds keeps the user waiting though every question
// that comes after it is answered at once.
long long lastTurn = 0;
long long longestHold = 0;

int OnTick(void*)
{
    const long long now = gtk.monotonic();
    if (lastTurn != 0) longestHold = std::max(longestHold, now - lastTurn);
    lastTurn = now;
    return 1;
}

// The longest hold since the last call, up to now.
long long TakeLongestHold()
{
    if (!gtk.monotonic || lastTurn == 0) return 0;
    const long long now = gtk.monotonic();
    const long long held = std::max(longestHold, now - lastTurn);
    longestHold = 0;
    lastTurn = now;
    return held;
}

std::string Clean(const char* text)
{
    std::string clean;
    if (!text) return clean;
    for (const char* c = text; *c; ++c) {
        // Fields are tab-separated, one line each; GTK's mnemonic marks are
        // not what the user reads.
        if (*c == '\t' || *c == '\n' || *c == '\r') clean += ' ';
        else if (*c != '_') clean += *c;
    }
    return clean;
}

// A text as it stands (a field's, the status line's): one line, nothing left out.
std::string Plain(const char* text)
{
    std::string plain = text ? text : "";
    for (char& c : plain)
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    return plain;
}

std::string ClassName(const wxWindow* window)
{
    const char* mangled = typeid(*window).name();
    int status = 0;
    char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && plain ? plain : mangled;
    std::free(plain);
    return name;
}

bool IsKindOf(const wxWindow* window, const char* className)
{
    for (const wxClassInfo* info = window->GetClassInfo(); info; info = info->GetBaseClass1())
        if (wxString(info->GetClassName()) == wxString::FromAscii(className)) return true;
    return false;
}

struct Rect {
    int x = 0, y = 0, w = 0, h = 0;
    bool Empty() const { return w < 3 || h < 3; }
};

Rect Intersect(const Rect& a, const Rect& b)
{
    const int left = std::max(a.x, b.x), top = std::max(a.y, b.y);
    const int right = std::min(a.x + a.w, b.x + b.w), bottom = std::min(a.y + a.h, b.y + b.h);
    return Rect{left, top, std::max(0, right - left), std::max(0, bottom - top)};
}

class Lister {
public:
    std::string Run(const std::string& number)
    {
        MapWxWindows();
        GList* windows = gtk.topLevels();
        for (GList* item = windows; item; item = item->next) {
            Widget* top = item->data;
            if (!gtk.visible(top) || !gtk.mapped(top)) continue;
            ListWindow(top);
        }
        gtk.freeList(windows);
        Status();
        out_ += "end " + number + "\n";
        return out_;
    }

private:
    // What the main window's status line says, and how many of its menu
    // commands can be chosen: a run that holds the windows leaves only its
    // own ones.
    void Status()
    {
        auto* frame = wxTheApp ? dynamic_cast<wxFrame*>(wxTheApp->GetTopWindow()) : nullptr;
        if (!frame || frame->IsBeingDeleted()) return;
        std::string text;
        if (wxStatusBar* bar = frame->GetStatusBar()) text = Plain(bar->GetStatusText(0).utf8_str().data());
        int enabled = 0, all = 0;
        if (wxMenuBar* bar = frame->GetMenuBar())
            for (size_t i = 0; i < bar->GetMenuCount(); ++i) CountCommands(bar->GetMenu(i), enabled, all);
        // Where the main window's keyboard focus stands: the control of
        // the program's that holds it, and the toolkit's widget inside it.
        std::string focus = "-";
        if (Widget* focused = gtk.focusOf && frame->m_widget ? gtk.focusOf(frame->m_widget) : nullptr) {
            focus = gtk.typeName ? gtk.typeName(focused) : "?";
            for (Widget* up = focused; up; up = gtk.parentOf(up)) {
                const auto known = wx_.find(up);
                if (known == wx_.end()) continue;
                focus = ClassName(known->second) + " (" + focus + ")";
                break;
            }
        }
        out_ += "status\t" + text + "\t" + std::to_string(enabled) + "\t" + std::to_string(all) + "\t" + focus +
                "\t" + std::to_string(TakeLongestHold() / 1000) + "\n";
    }
    static void CountCommands(const wxMenu* menu, int& enabled, int& all)
    {
        if (!menu) return;
        for (const wxMenuItem* item : menu->GetMenuItems()) {
            if (item->IsSeparator()) continue;
            if (item->IsSubMenu()) {
                CountCommands(item->GetSubMenu(), enabled, all);
                continue;
            }
            ++all;
            enabled += item->IsEnabled() ? 1 : 0;
        }
    }

    // The text of the label before the field in its form (the row's name):
    // the nearest label to its left on its line, else the last one above.
    static std::string LabelOf(const wxWindow* field)
    {
        const wxWindow* parent = field ? field->GetParent() : nullptr;
        if (!parent) return "";
        const wxRect place = field->GetScreenRect();
        const wxWindow* left = nullptr;
        const wxWindow* above = nullptr;
        for (const wxWindow* sibling : parent->GetChildren()) {
            if (sibling == field || ClassName(sibling).find("StaticText") == std::string::npos || !sibling->IsShown())
                continue;
            const wxRect label = sibling->GetScreenRect();
            const int middle = label.y + label.height / 2;
            if (label.GetRight() <= place.x && middle >= place.y && middle <= place.GetBottom()) {
                if (!left || label.x > left->GetScreenRect().x) left = sibling;
            } else if (label.GetBottom() <= place.y && label.x <= place.x) {
                if (!above || label.y > above->GetScreenRect().y) above = sibling;
            }
        }
        const wxWindow* label = left ? left : above;
        return label ? Clean(label->GetLabel().utf8_str().data()) : "";
    }

    void MapWxWindows()
    {
        for (wxWindowList::compatibility_iterator node = wxTopLevelWindows.GetFirst(); node; node = node->GetNext())
            MapTree(node->GetData());
        if (wxTheApp && wxTheApp->GetTopWindow()) mainWidget_ = wxTheApp->GetTopWindow()->m_widget;
    }
    void MapTree(wxWindow* window)
    {
        if (!window || window->IsBeingDeleted()) return;
        if (window->m_widget) wx_[window->m_widget] = window;
        if (window->m_wxwindow && window->m_wxwindow != window->m_widget) wx_[window->m_wxwindow] = window;
        for (wxWindowList::compatibility_iterator node = window->GetChildren().GetFirst(); node;
             node = node->GetNext())
            MapTree(node->GetData());
    }

    void ListWindow(Widget* top)
    {
        void* gdkWindow = gtk.windowOf(top);
        if (!gdkWindow) return;
        Allocation size{};
        gtk.allocation(top, &size);
        int x = 0, y = 0;
        gtk.origin(gdkWindow, &x, &y);
        topOrigin_ = {x, y};
        top_ = top;
        const unsigned long id = gtk.xid(gdkWindow);
        std::string kind = "window";
        bool walk = true;
        if (gtk.windowType && gtk.windowType(top) == 1) {
            kind = HasMenu(top) ? "menu" : "popup";
            if (kind == "popup") walk = false;
        } else if (gtk.Is(top, gtk.chooser)) {
            const int action = gtk.chooserAction ? gtk.chooserAction(top) : 0;
            kind = action == 1 ? "file-save" : action == 0 ? "file-open" : "file-folder";
            // The file chooser's places and folders lead out of the test's
            // folder; the test answers it as a whole (a name, or Cancel).
            walk = false;
        } else if (gtk.Is(top, gtk.messageDialog)) {
            kind = "message";
        } else if (top == mainWidget_) {
            kind = "main";
        }
        const auto known = wx_.find(top);
        std::string wxClass = known != wx_.end() ? ClassName(known->second) : "-";
        // A combo box's list pops up as a menu too; its items choose a
        // value, not a command.
        if (kind == "menu" && gtk.menuAttached) {
            Widget* owner = gtk.menuAttached(FindMenu(top));
            while (owner && !gtk.Is(owner, gtk.combo)) owner = gtk.parentOf(owner);
            if (owner) wxClass = "combo";
        }
        char line[512];
        std::snprintf(line, sizeof line, "window\t%lu\t%s\t%d\t%d\t%d\t%d\t%d\t", id, kind.c_str(),
                      gtk.modal ? gtk.modal(top) : 0, x, y, size.width, size.height);
        out_ += line;
        out_ += Clean(gtk.title ? gtk.title(top) : nullptr) + "\t" + wxClass + "\n";
        windowId_ = id;
        if (walk) Walk(top, Rect{x, y, size.width, size.height});
    }

    bool HasMenu(Widget* widget) { return FindMenu(widget) != nullptr; }

    Widget* FindMenu(Widget* widget)
    {
        if (gtk.Is(widget, gtk.menu)) return widget;
        if (!gtk.Is(widget, gtk.container)) return nullptr;
        struct Search {
            Lister* self;
            Widget* found;
        } search{this, nullptr};
        gtk.forall(
            widget,
            [](Widget* child, void* data) {
                auto* search = static_cast<Search*>(data);
                if (!search->found) search->found = search->self->FindMenu(child);
            },
            &search);
        return search.found;
    }

    // The part of the widget the user sees: its allocation, cut by every
    // ancestor's (a scrolled panel shows only part of its children).
    Rect ScreenRect(Widget* widget, const Rect& clip)
    {
        Allocation size{};
        gtk.allocation(widget, &size);
        int x = 0, y = 0;
        if (!gtk.translate(widget, top_, 0, 0, &x, &y)) return Rect{};
        return Intersect(Rect{topOrigin_.x + x, topOrigin_.y + y, size.width, size.height}, clip);
    }

    std::string LabelBelow(Widget* widget)
    {
        if (gtk.Is(widget, gtk.label)) return Clean(gtk.labelText(widget));
        if (!gtk.Is(widget, gtk.container)) return "";
        struct Search {
            Lister* self;
            std::string text;
        } search{this, ""};
        gtk.forall(
            widget,
            [](Widget* child, void* data) {
                auto* search = static_cast<Search*>(data);
                if (search->text.empty()) search->text = search->self->LabelBelow(child);
            },
            &search);
        return search.text;
    }

    void Item(const char* role, const Rect& rect, const std::string& name, const std::string& extra,
              const std::string& label = "", const std::string& text = "")
    {
        // A control GTK reaches twice (a scrolled window's frame and its
        // inside, a combo box's entry) is one control to the user.
        char key[128];
        std::snprintf(key, sizeof key, "%lu %s %d %d %d %d ", windowId_, role, rect.x, rect.y, rect.w, rect.h);
        if (!listed_.insert(key + (rect.w == 0 ? name + extra : std::string())).second) return;
        char line[256];
        std::snprintf(line, sizeof line, "item\t%lu\t%s\t%d\t%d\t%d\t%d\t", windowId_, role, rect.x, rect.y, rect.w,
                      rect.h);
        out_ += line;
        out_ += name + "\t" + extra + "\t" + label + "\t" + text + "\n";
    }

    void Walk(Widget* widget, const Rect& clip)
    {
        if (!gtk.visible(widget) || !gtk.mapped(widget)) return;
        const Rect rect = ScreenRect(widget, clip);
        if (rect.Empty()) return;
        const bool active = gtk.sensitive(widget);
        const auto known = wx_.find(widget);
        const wxWindow* wxWindowHere = known != wx_.end() ? known->second : nullptr;
        const std::string wxClass = wxWindowHere ? ClassName(wxWindowHere) : "-";
        char extra[160];
        if (gtk.Is(widget, gtk.menuItem)) {
            if (gtk.Is(widget, gtk.separatorItem) || !active) return;
            const bool title = gtk.Is(gtk.parentOf(widget), gtk.menuBar);
            const bool opensMenu = gtk.submenu && gtk.submenu(widget);
            std::string label = Clean(gtk.menuItemLabel ? gtk.menuItemLabel(widget) : nullptr);
            if (label.empty()) label = LabelBelow(widget);
            Item(title ? "menutitle" : opensMenu ? "submenu" : "menuitem", rect, label, "-");
            if (title && opensMenu) Shortcuts(gtk.submenu(widget));
            return;
        }
        if (gtk.Is(widget, gtk.spin)) {
            if (!active) return;
            double low = 0, high = 0;
            gtk.spinRange(widget, &low, &high);
            std::snprintf(extra, sizeof extra, "%.17g %.17g %u", low, high, gtk.spinDigits(widget));
            const std::string text = Plain(gtk.entryText(widget));
            Item("spin", rect, wxClass + " " + text, extra, LabelOf(wxWindowHere), text);
            return;
        }
        if (gtk.Is(widget, gtk.entry)) {
            if (!active || (gtk.editable && !gtk.editable(widget))) return;
            const std::string text = Plain(gtk.entryText(widget));
            Item("entry", rect, wxClass + " " + text, "-", LabelOf(wxWindowHere), text);
            return;
        }
        if (gtk.Is(widget, gtk.scale) || gtk.Is(widget, gtk.scrollbar)) {
            if (!active) return;
            void* adjustment = gtk.rangeAdjustment(widget);
            std::snprintf(extra, sizeof extra, "%.17g %.17g %d", gtk.lower(adjustment), gtk.upper(adjustment),
                          gtk.orientation ? gtk.orientation(widget) : 0);
            Item(gtk.Is(widget, gtk.scale) ? "scale" : "scrollbar", rect, wxClass, extra);
            return;
        }
        if (gtk.Is(widget, gtk.combo)) {
            if (!active) return;
            Item("combo", rect, wxClass + " " + LabelBelow(widget), "-");
            if (gtk.comboHasEntry && gtk.comboHasEntry(widget)) WalkChildren(widget, rect);
            return;
        }
        if (gtk.Is(widget, gtk.button)) {
            if (!active) return;
            std::string label = Clean(gtk.buttonLabel(widget));
            if (label.empty()) label = LabelBelow(widget);
            const bool box = gtk.Is(widget, gtk.check) || gtk.Is(widget, gtk.toggle);
            Item(box ? "check" : "button", rect, wxClass + " " + label, box ? (gtk.toggled(widget) ? "on" : "off") : "-");
            return;
        }
        if (gtk.Is(widget, gtk.notebook)) {
            const int pages = gtk.pageCount(widget);
            const int current = gtk.currentPage(widget);
            // The page shown, named by its tab: what stands inside its
            // place belongs to that page.
            if (Widget* shown = current >= 0 ? gtk.nthPage(widget, current) : nullptr) {
                Widget* tab = gtk.tabLabel(widget, shown);
                const Rect pageRect = ScreenRect(shown, rect);
                if (!pageRect.Empty()) Item("page", pageRect, tab ? LabelBelow(tab) : "", std::to_string(current));
            }
            for (int page = 0; page < pages && active; ++page) {
                Widget* tab = gtk.tabLabel(widget, gtk.nthPage(widget, page));
                if (!tab || !gtk.mapped(tab) || page == current) continue;
                const Rect tabRect = ScreenRect(tab, rect);
                if (!tabRect.Empty()) Item("tab", tabRect, LabelBelow(tab), std::to_string(page));
            }
            WalkChildren(widget, rect);
            return;
        }
        if (gtk.Is(widget, gtk.textView)) {
            if (active && gtk.textViewEditable(widget)) Item("text", rect, wxClass, "-");
            return;
        }
        if (wxWindowHere && wxWindowHere->m_wxwindow && active && !gtk.Is(widget, gtk.window)) {
            // A window the program draws itself: a view, the time line, a
            // colour bar, a graph, a panel between controls.
            const wxListCtrl* list = dynamic_cast<const wxListCtrl*>(wxWindowHere);
            if (list) ListRows(list, rect);
            const char* role = IsKindOf(wxWindowHere, "wxGLCanvas") ? "canvas"
                               : wxWindowHere->GetChildren().IsEmpty() ? "area"
                                                                      : "panel";
            Item(role, rect, wxClass, "-");
        }
        WalkChildren(widget, rect);
    }

    // The keys of a menu's commands, shown beside them: a user presses them
    // without opening the menu. Read from the menu whether it is open or not:
    // the key GTK shows beside an item is the one of its accelerator.
    void Shortcuts(Widget* menu)
    {
        if (!gtk.accelClosures || !gtk.groupOfClosure || !gtk.findInGroup || !gtk.keyName ||
            !gtk.Is(menu, gtk.container))
            return;
        gtk.forall(
            menu,
            [](Widget* item, void* data) {
                auto* self = static_cast<Lister*>(data);
                if (!gtk.Is(item, gtk.menuItem) || gtk.Is(item, gtk.separatorItem)) return;
                if (gtk.ownSensitive && !gtk.ownSensitive(item)) return;
                if (Widget* inner = gtk.submenu(item)) {
                    self->Shortcuts(inner);
                    return;
                }
                // GtkAccelKey: the key, then its modifiers.
                struct AccelKey {
                    unsigned key;
                    unsigned modifiers;
                    unsigned flags;
                };
                const AccelKey* found = nullptr;
                GList* closures = gtk.accelClosures(item);
                for (GList* closure = closures; closure && !found; closure = closure->next) {
                    void* group = gtk.groupOfClosure(closure->data);
                    if (!group) continue;
                    found = static_cast<const AccelKey*>(gtk.findInGroup(
                        group, [](void*, void* candidate, void* wanted) { return candidate == wanted ? 1 : 0; },
                        closure->data));
                }
                gtk.freeList(closures);
                const char* name = found && found->key ? gtk.keyName(found->key) : nullptr;
                if (!name) return;
                // GDK's Shift, Control and Alt (Mod1) bits.
                const unsigned modifiers = found->modifiers;
                const unsigned held = ((modifiers & 1) ? 1 : 0) | ((modifiers & 4) ? 2 : 0) | ((modifiers & 8) ? 4 : 0);
                std::string label = Clean(gtk.menuItemLabel ? gtk.menuItemLabel(item) : nullptr);
                if (label.empty()) label = self->LabelBelow(item);
                self->Item("shortcut", Rect{}, label, std::string(name) + " " + std::to_string(held));
            },
            this);
    }

    void WalkChildren(Widget* widget, const Rect& clip)
    {
        if (!gtk.Is(widget, gtk.container)) return;
        struct Walker {
            Lister* self;
            Rect clip;
        } walker{this, clip};
        gtk.forall(
            widget, [](Widget* child, void* data) {
                auto* walker = static_cast<Walker*>(data);
                walker->self->Walk(child, walker->clip);
            },
            &walker);
    }

    void ListRows(const wxListCtrl* list, const Rect& clip)
    {
        const long first = list->GetTopItem();
        const long count = list->GetItemCount();
        const long last = std::min(count, first + list->GetCountPerPage() + 1);
        for (long row = std::max(0L, first); row < last; ++row) {
            wxRect bounds;
            if (!const_cast<wxListCtrl*>(list)->GetItemRect(row, bounds)) continue;
            const wxPoint corner = list->ClientToScreen(bounds.GetTopLeft());
            const Rect rect = Intersect(Rect{corner.x, corner.y, bounds.width, bounds.height}, clip);
            if (!rect.Empty()) Item("row", rect, Clean(list->GetItemText(row).utf8_str().data()), std::to_string(row));
        }
    }

    std::map<void*, wxWindow*> wx_;
    std::set<std::string> listed_;
    void* mainWidget_ = nullptr;
    Widget* top_ = nullptr;
    struct {
        int x, y;
    } topOrigin_{0, 0};
    unsigned long windowId_ = 0;
    std::string out_;
};

int OnRequest(int fd, int, void*)
{
    char buffer[256];
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got <= 0) {
        if (got < 0 && (errno == EAGAIN || errno == EINTR)) return 1;
        // The test has gone: nothing more to answer.
        close(fd);
        channel = -1;
        return 0;
    }
    pending.append(buffer, static_cast<size_t>(got));
    size_t end;
    while ((end = pending.find('\n')) != std::string::npos) {
        const std::string request = pending.substr(0, end);
        pending.erase(0, end + 1);
        // "list N": the answer ends with "end N", so a late answer to an
        // earlier question is told apart.
        const std::string number = request.rfind("list ", 0) == 0 ? request.substr(5) : "";
        std::string reply = Lister().Run(number);
        size_t sent = 0;
        while (sent < reply.size()) {
            const ssize_t wrote = write(fd, reply.data() + sent, reply.size() - sent);
            if (wrote < 0 && errno == EINTR) continue;
            if (wrote <= 0) return 1;
            sent += static_cast<size_t>(wrote);
        }
    }
    return 1;
}

} // namespace

extern "C" __attribute__((visibility("default"))) void gtk_module_init(int*, char***)
{
    const char* path = std::getenv("VOXLUME_RANDOM_AGENT");
    if (!path || !*path) return;
    gtk.Load();
    if (!gtk.ready) {
        std::fprintf(stderr, "random-use agent: GTK calls not found\n");
        return;
    }
    channel = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path, sizeof address.sun_path - 1);
    if (channel < 0 || connect(channel, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        std::fprintf(stderr, "random-use agent: cannot reach %s: %s\n", path, std::strerror(errno));
        if (channel >= 0) close(channel);
        channel = -1;
        return;
    }
    // G_IO_IN | G_IO_HUP | G_IO_ERR
    gtk.unixFdAdd(channel, 1 | 16 | 8, OnRequest, nullptr);
    // G_PRIORITY_HIGH: the tick runs as soon as the loop turns.
    if (gtk.timeoutAdd && gtk.monotonic) gtk.timeoutAdd(-100, 50, OnTick, nullptr, nullptr);
}
