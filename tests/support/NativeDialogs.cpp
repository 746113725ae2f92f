#include "support/NativeDialogs.h"

#include <cstddef>

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>
#include <wx/window.h>

#include "support/EventLoop.h"
#include "support/GtkLookUp.h"
#include "support/X11Windows.h"
#include "support/RealInput.h"

namespace vxtest {

namespace {

// GdkRGBA: four doubles 0..1.
struct GdkColour {
    double red, green, blue, alpha;
};

} // namespace

void RespondToNativeDialog(wxWindow* dialog, int response) { RespondToNativeDialog(dialog->GetHandle(), response); }

void RespondToNativeDialog(void* handle, int response)
{
    using Respond = void (*)(void*, int);
    const auto respond = LookUpGtk<Respond>("gtk_dialog_response");
    ASSERT_NE(respond, nullptr);
    respond(handle, response);
}

// wxWidgets 3.2 on GTK 3 builds its colour dialog on GtkColorSelectionDialog
// and reads the chosen colour back from its selection widget.
void ChooseNativeColour(void* handle, int red, int green, int blue)
{
    using GetSelection = void* (*)(void*);
    using SetRgba = void (*)(void*, const GdkColour*);
    const auto selectionOf = LookUpGtk<GetSelection>("gtk_color_selection_dialog_get_color_selection");
    const auto set = LookUpGtk<SetRgba>("gtk_color_selection_set_current_rgba");
    ASSERT_NE(selectionOf, nullptr);
    ASSERT_NE(set, nullptr);
    void* selection = selectionOf(handle);
    ASSERT_NE(selection, nullptr);
    const GdkColour colour{red / 255.0, green / 255.0, blue / 255.0, 1.0};
    set(selection, &colour);
}

namespace {

// A native dialog shown by its own modal loop is known to GTK only: the
// visible top-level window of the GTK type that `typeGetter` names.
void* FindShownDialogOfType(const char* typeGetter)
{
    struct List {
        void* data;
        List* next;
        List* prev;
    };
    using TopLevels = List* (*)();
    using FreeList = void (*)(List*);
    using GetType = unsigned long (*)();
    using IsA = int (*)(void*, unsigned long);
    using IsVisible = int (*)(void*);
    const auto topLevels = LookUpGtk<TopLevels>("gtk_window_list_toplevels");
    const auto freeList = LookUpGtk<FreeList>("g_list_free");
    const auto dialogType = LookUpGtk<GetType>(typeGetter);
    const auto isA = LookUpGtk<IsA>("g_type_check_instance_is_a");
    const auto visible = LookUpGtk<IsVisible>("gtk_widget_get_visible");
    if (!topLevels || !freeList || !dialogType || !isA || !visible) return nullptr;
    List* windows = topLevels();
    void* found = nullptr;
    for (List* item = windows; item && !found; item = item->next)
        if (isA(item->data, dialogType()) && visible(item->data)) found = item->data;
    freeList(windows);
    return found;
}

} // namespace

void* FindShownColourDialog() { return FindShownDialogOfType("gtk_color_selection_dialog_get_type"); }

void* FindShownFileChooser() { return FindShownDialogOfType("gtk_file_chooser_dialog_get_type"); }

void* FindShownMessageDialog() { return FindShownDialogOfType("gtk_message_dialog_get_type"); }

bool NativeDialogMiddle(void* handle, int& x, int& y)
{
    using GetWindow = void* (*)(void*);
    using GetOrigin = int (*)(void*, int*, int*);
    using GetSize = int (*)(void*);
    const auto windowOf = LookUpGtk<GetWindow>("gtk_widget_get_window");
    const auto origin = LookUpGtk<GetOrigin>("gdk_window_get_origin");
    const auto width = LookUpGtk<GetSize>("gdk_window_get_width");
    const auto height = LookUpGtk<GetSize>("gdk_window_get_height");
    if (!windowOf || !origin || !width || !height || !handle) return false;
    void* window = windowOf(handle);
    if (!window) return false;
    int left = 0, top = 0;
    origin(window, &left, &top);
    x = left + width(window) / 2;
    y = top + height(window) / 2;
    return true;
}

bool PointAtNativeDialog(void* handle)
{
    using IsActive = int (*)(void*);
    const auto isActive = LookUpGtk<IsActive>("gtk_window_is_active");
    if (!isActive) {
        ADD_FAILURE() << "GTK is not loaded";
        return false;
    }
    // Again while GTK still places the dialog: its middle moves with it. The
    // pointer goes there through the X server itself: with the program's
    // windows hidden, wx's input simulation has no window to ask its scale.
    const bool active = WaitUntil([&] {
        int x = 0, y = 0;
        if (!NativeDialogMiddle(handle, x, y)) return false;
        MovePointerTo(x, y);
        LetInputArrive();
        return isActive(handle) != 0;
    });
    EXPECT_TRUE(active) << "the dialog under the pointer never became active";
    return active;
}

namespace {

// The first widget at or below `widget` that is a `type`.
void* FindWidgetOfType(void* widget, std::size_t type)
{
    using IsA = int (*)(void*, std::size_t);
    using TypeOf = std::size_t (*)();
    using Children = void* (*)(void*);
    using ListFree = void (*)(void*);
    struct List {
        void* data;
        List* next;
        List* previous;
    };
    const auto isA = LookUpGtk<IsA>("g_type_check_instance_is_a");
    const auto containerType = LookUpGtk<TypeOf>("gtk_container_get_type");
    const auto children = LookUpGtk<Children>("gtk_container_get_children");
    const auto listFree = LookUpGtk<ListFree>("g_list_free");
    if (!widget || !isA || !containerType || !children || !listFree) return nullptr;
    if (isA(widget, type)) return widget;
    if (!isA(widget, containerType())) return nullptr;
    auto* list = static_cast<List*>(children(widget));
    void* found = nullptr;
    for (List* item = list; item && !found; item = item->next) found = FindWidgetOfType(item->data, type);
    listFree(list);
    return found;
}

} // namespace

void LetFileChooserSettle(wxWindow* dialog)
{
    if (dialog) LetFileChooserSettle(dialog->GetHandle());
}

void LetFileChooserSettle(void* handle)
{
    using TypeOf = std::size_t (*)();
    using FindSource = void* (*)(void*, void*);
    const auto chooserType = LookUpGtk<TypeOf>("gtk_file_chooser_widget_get_type");
    const auto findSource = LookUpGtk<FindSource>("g_main_context_find_source_by_user_data");
    if (!chooserType || !findSource) return;
    void* chooser = FindWidgetOfType(handle, chooserType());
    if (!chooser) return;
    EXPECT_TRUE(WaitUntil([&] { return findSource(nullptr, chooser) == nullptr; }, 5000))
        << "GTK's file chooser kept work of its own pending";
}

void SelectInFileChooser(void* handle, const std::string& path)
{
    using Select = int (*)(void*, const char*);
    const auto select = LookUpGtk<Select>("gtk_file_chooser_select_filename");
    ASSERT_NE(select, nullptr);
    select(handle, path.c_str());
}

namespace {

// What a chooser's string getter answers (GTK's copy, freed here); empty
// when it answers none, or when GTK is not loaded.
std::string ChooserString(void* handle, const char* getter)
{
    using Get = char* (*)(void*);
    using Free = void (*)(void*);
    const auto get = LookUpGtk<Get>(getter);
    const auto release = LookUpGtk<Free>("g_free");
    if (!get || !release) return std::string();
    char* text = get(handle);
    std::string result = text ? text : "";
    release(text);
    return result;
}

} // namespace

std::string FileChooserSelection(void* handle) { return ChooserString(handle, "gtk_file_chooser_get_filename"); }

std::string FileChooserName(void* handle)
{
    if (!LookUpGtk<void*>("gtk_file_chooser_get_current_name")) {
        ADD_FAILURE() << "GTK's file chooser is not loaded";
        return std::string();
    }
    return ChooserString(handle, "gtk_file_chooser_get_current_name");
}

void TypeFileChooserName(void* handle, const std::string& name)
{
    using SetName = void (*)(void*, const char*);
    const auto set = LookUpGtk<SetName>("gtk_file_chooser_set_current_name");
    ASSERT_NE(set, nullptr);
    set(handle, name.c_str());
}

std::string FileChooserFolder(void* handle) { return ChooserString(handle, "gtk_file_chooser_get_current_folder"); }

namespace {

// Whether a modal dialog is on the screen: one of wx's own in its modal
// loop, or GTK's file chooser, colour or message dialog in GTK's.
bool ModalDialogUp()
{
    for (wxWindow* top : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<wxDialog*>(top); dialog && dialog->IsModal() && dialog->IsShownOnScreen())
            return true;
    return FindShownFileChooser() || FindShownColourDialog() || FindShownMessageDialog();
}

} // namespace

int ShowWithTimer(const std::function<int()>& show, const std::function<void()>& during,
                  const std::function<void()>& giveUp)
{
    // `during` waits for the dialog, not for a time: a busy machine may take
    // seconds to build and show it.
    wxTimer step;
    step.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (!ModalDialogUp()) return;
        step.Stop();
        during();
    });
    step.Start(20);
    wxTimer guard;
    guard.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        ADD_FAILURE() << "the modal dialog was not ended";
        giveUp();
    });
    // Only a dialog left open ends here: the dialog's own steps may wait
    // for it, as long as any wait after a user's input.
    guard.StartOnce(kWaitLimitMs + 5000);
    const int result = show();
    step.Stop();
    guard.Stop();
    return result;
}

bool AnswerColourDialog(void* shown, const std::function<void()>& open, int red, int green, int blue, bool ok)
{
    bool answered = false;
    ShowWithTimer(
        [&] {
            open();
            return 0;
        },
        [&] {
            answered = FindShownColourDialog() == shown;
            ChooseNativeColour(shown, red, green, blue);
            RespondToNativeDialog(shown, ok ? kGtkResponseOk : kGtkResponseCancel);
        },
        [&] { RespondToNativeDialog(shown, kGtkResponseCancel); });
    return answered;
}

} // namespace vxtest
