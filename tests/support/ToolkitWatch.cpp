#include "support/ToolkitWatch.h"

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include <gtest/gtest.h>
#include <wx/thread.h>

#include "core/PaintGuard.h"
#include "support/ControlSizes.h"
#include "support/GtkLookUp.h"

namespace vxtest {

namespace {

// The few GLib shapes used here, as GLib lays them out.
using GType = std::size_t;
struct GValue {
    GType type;
    std::uint64_t data[2];
};
struct GSignalQuery {
    unsigned signalId;
    const char* signalName;
    GType itype;
    int signalFlags;
    GType returnType;
    unsigned paramCount;
    const GType* paramTypes;
};
using EmissionHook = int (*)(void* hint, unsigned valueCount, const GValue* values, void* data);
using LogFunc = void (*)(const char* domain, int level, const char* message, void* data);
struct GLogField {
    const char* key;
    const void* value;
    std::ptrdiff_t length;
};
using LogWriter = int (*)(int level, const GLogField* fields, std::size_t count, void* data);

constexpr int kSignalNoHooks = 1 << 6;
constexpr GType kFundamentalInterface = 2 << 2;
constexpr unsigned kStateInsensitive = 1 << 3;
constexpr int kLogCritical = 1 << 3;
constexpr int kLogWarning = 1 << 4;
constexpr int kLogFatal = 1 << 1;
constexpr int kLogRecursion = 1 << 0;

struct Glib {
    void* (*valuePointer)(const GValue*) = LookUpGtk<void* (*)(const GValue*)>("g_value_peek_pointer");
    unsigned (*valueFlags)(const GValue*) = LookUpGtk<unsigned (*)(const GValue*)>("g_value_get_flags");
    const char* (*typeNameOf)(void*) = LookUpGtk<const char* (*)(void*)>("g_type_name_from_instance");
    unsigned (*stateFlags)(void*) = LookUpGtk<unsigned (*)(void*)>("gtk_widget_get_state_flags");
    bool Complete() const { return valuePointer && valueFlags && typeNameOf && stateFlags; }
};

const Glib& GlibCalls()
{
    static const Glib calls;
    return calls;
}

void NoteToolkitWrite(void* instance, const char* what)
{
    std::string control = "GTK ";
    control += instance ? GlibCalls().typeNameOf(instance) : "widget";
    control += " (";
    control += what;
    control += ", by the toolkit)";
    NoteControlWrite(control.c_str());
}

// A write of the widget or model the signal belongs to.
int OnWriteSignal(void*, unsigned valueCount, const GValue* values, void* data)
{
    if (IsPainting() && valueCount > 0)
        NoteToolkitWrite(GlibCalls().valuePointer(&values[0]), static_cast<const char*>(data));
    return 1;
}

// Widget states change for many reasons (the pointer over it, the focus, a
// backdrop window); only sensitivity is a write of the program's.
int OnStateFlagsChanged(void*, unsigned valueCount, const GValue* values, void*)
{
    if (!IsPainting() || valueCount < 2) return 1;
    void* widget = GlibCalls().valuePointer(&values[0]);
    const unsigned before = GlibCalls().valueFlags(&values[1]);
    if (widget && ((before ^ GlibCalls().stateFlags(widget)) & kStateInsensitive) != 0)
        NoteToolkitWrite(widget, "enabled or disabled");
    return 1;
}

void Hook(const char* typeFunction, const char* signal, EmissionHook hook)
{
    using TypeGetter = GType (*)();
    using Lookup = unsigned (*)(const char*, GType);
    using Query = void (*)(unsigned, GSignalQuery*);
    using Fundamental = GType (*)(GType);
    using Ref = void* (*)(GType);
    using AddHook = unsigned long (*)(unsigned, unsigned, EmissionHook, void*, void (*)(void*));
    const auto getType = LookUpGtk<TypeGetter>(typeFunction);
    const auto lookup = LookUpGtk<Lookup>("g_signal_lookup");
    const auto query = LookUpGtk<Query>("g_signal_query");
    const auto fundamental = LookUpGtk<Fundamental>("g_type_fundamental");
    const auto classRef = LookUpGtk<Ref>("g_type_class_ref");
    const auto interfaceRef = LookUpGtk<Ref>("g_type_default_interface_ref");
    const auto addHook = LookUpGtk<AddHook>("g_signal_add_emission_hook");
    if (!getType || !lookup || !query || !fundamental || !classRef || !interfaceRef || !addHook) return;
    const GType type = getType();
    // A type's signals exist once its class (or interface) has been made.
    if (fundamental(type) == kFundamentalInterface)
        interfaceRef(type);
    else
        classRef(type);
    const unsigned id = lookup(signal, type);
    if (id == 0) {
        ADD_FAILURE() << "GTK has no signal \"" << signal << "\" on the type of " << typeFunction;
        return;
    }
    GSignalQuery facts{};
    query(id, &facts);
    if (facts.signalFlags & kSignalNoHooks) {
        ADD_FAILURE() << "GTK's signal \"" << signal << "\" takes no emission hook";
        return;
    }
    addHook(id, 0, hook, const_cast<char*>(signal), nullptr);
}

// The GTK type a layout message names ("... in GtkCheckButton", "owner
// GtkSpinButton)"), or empty.
std::string TypeNamedIn(const std::string& message)
{
    for (const char* lead : {"owner ", " in "}) {
        const std::size_t at = message.rfind(lead);
        if (at == std::string::npos) continue;
        std::size_t end = at + std::strlen(lead);
        while (end < message.size() && std::isalnum(static_cast<unsigned char>(message[end]))) ++end;
        const std::string name = message.substr(at + std::strlen(lead), end - at - std::strlen(lead));
        if (name.rfind("Gtk", 0) == 0) return name;
    }
    return {};
}

void FailOnMessage(const char* domain, const char* level, const std::string& message)
{
    std::fprintf(stderr, "\n(%s-%s): %s\n", domain ? domain : "?", level, message.c_str());
    std::string squeezed;
    // GTK names no widget; the one it lays out now already holds the size
    // it complains of, so the widgets below their least size are it.
    if (TellsOfASqueeze(message) && wxIsMainThread())
        for (const std::string& line : vxtest::SqueezedWidgets(TypeNamedIn(message)))
            squeezed += "\n  squeezed: " + line;
    ADD_FAILURE() << (domain ? domain : "?") << "-" << level << ": " << message << squeezed;
}

void OnCritical(const char* domain, int, const char* message, void*)
{
    FailOnMessage(domain, "CRITICAL", message ? message : "");
}

// GTK writes its own criticals and warnings (all of its layout ones) as
// structured messages, which pass no handler of g_log_set_handler's and go
// straight to the writer.
int WriteMessage(int level, const GLogField* fields, std::size_t count, void*)
{
    using DefaultWriter = int (*)(int, const GLogField*, std::size_t, void*);
    static const auto writeDefault = LookUpGtk<DefaultWriter>("g_log_writer_default");
    std::string domain, message;
    for (std::size_t i = 0; i < count; ++i) {
        const auto* text = static_cast<const char*>(fields[i].value);
        if (!text) continue;
        const std::string value = fields[i].length < 0 ? std::string(text) : std::string(text, fields[i].length);
        if (std::strcmp(fields[i].key, "GLIB_DOMAIN") == 0) domain = value;
        if (std::strcmp(fields[i].key, "MESSAGE") == 0) message = value;
    }
    if (level & kLogCritical) {
        FailOnMessage(domain.c_str(), "CRITICAL", message);
        return 1;
    }
    if ((level & kLogWarning) && (domain == "Gtk" || domain == "Gdk") && TellsOfASqueeze(message)) {
        FailOnMessage(domain.c_str(), "WARNING", message);
        return 1;
    }
    return writeDefault ? writeDefault(level, fields, count, nullptr) : 0;
}

} // namespace

void WatchToolkitWrites()
{
    static bool watching = false;
    if (watching || !GlibCalls().Complete()) return;
    watching = true;
    Hook("gtk_widget_get_type", "state-flags-changed", OnStateFlagsChanged);
    Hook("gtk_entry_buffer_get_type", "inserted-text", OnWriteSignal);
    Hook("gtk_entry_buffer_get_type", "deleted-text", OnWriteSignal);
    Hook("gtk_text_buffer_get_type", "changed", OnWriteSignal);
    Hook("gtk_tree_model_get_type", "row-inserted", OnWriteSignal);
    Hook("gtk_tree_model_get_type", "row-deleted", OnWriteSignal);
    Hook("gtk_tree_model_get_type", "row-changed", OnWriteSignal);
    Hook("gtk_tree_model_get_type", "rows-reordered", OnWriteSignal);
    Hook("gtk_combo_box_get_type", "changed", OnWriteSignal);
    Hook("gtk_toggle_button_get_type", "toggled", OnWriteSignal);
    Hook("gtk_range_get_type", "value-changed", OnWriteSignal);
    Hook("gtk_spin_button_get_type", "value-changed", OnWriteSignal);
    Hook("gtk_notebook_get_type", "switch-page", OnWriteSignal);
}

// GTK's own words when it lays a widget out smaller than it needs: the
// widget is drawn cut (a check box as a sliver, a spin button without its
// buttons) or not at all.
bool TellsOfASqueeze(const std::string& message)
{
    for (const char* words : {"gadget", "min-size", "Negative content", "allocate", "minimum width", "minimum height"})
        if (message.find(words) != std::string::npos) return true;
    return false;
}

void FailOnToolkitCriticals()
{
    static bool failing = false;
    using SetHandler = unsigned (*)(const char*, int, LogFunc, void*);
    using SetWriter = void (*)(LogWriter, void*, void (*)(void*));
    const auto setHandler = LookUpGtk<SetHandler>("g_log_set_handler");
    const auto setWriter = LookUpGtk<SetWriter>("g_log_set_writer_func");
    if (failing || !setHandler || !setWriter) return;
    failing = true;
    for (const char* domain : {"Gtk", "Gdk", "GLib", "GLib-GObject", "GLib-GIO", "Pango", "GdkPixbuf", "Atk"})
        setHandler(domain, kLogCritical | kLogFatal | kLogRecursion, OnCritical, nullptr);
    // GLib takes one writer for the process's life and aborts on a second;
    // wx sets none unless asked to (its diagnostics control).
    setWriter(WriteMessage, nullptr, nullptr);
}

} // namespace vxtest
