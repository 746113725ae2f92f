#include "support/NativeDialogs.h"

#include <dlfcn.h>

#include <gtest/gtest.h>
#include <wx/colordlg.h>
#include <wx/timer.h>
#include <wx/toplevel.h>

namespace vxtest {

namespace {

// GdkRGBA: four doubles 0..1.
struct GdkColour {
    double red, green, blue, alpha;
};

template <typename Function>
Function LookUpGtk(const char* name)
{
    return reinterpret_cast<Function>(dlsym(RTLD_DEFAULT, name));
}

} // namespace

void RespondToNativeDialog(wxWindow* dialog, int response)
{
    using Respond = void (*)(void*, int);
    const auto respond = LookUpGtk<Respond>("gtk_dialog_response");
    ASSERT_NE(respond, nullptr);
    respond(dialog->GetHandle(), response);
}

void ChooseNativeColour(wxWindow* dialog, int red, int green, int blue)
{
    using SetRgba = void (*)(void*, const GdkColour*);
    const auto set = LookUpGtk<SetRgba>("gtk_color_chooser_set_rgba");
    ASSERT_NE(set, nullptr);
    const GdkColour colour{red / 255.0, green / 255.0, blue / 255.0, 1.0};
    set(dialog->GetHandle(), &colour);
}

wxWindow* FindShownColourDialog()
{
    for (wxWindow* window : wxTopLevelWindows)
        if (dynamic_cast<wxColourDialog*>(window) && window->IsShown()) return window;
    return nullptr;
}

int ShowWithTimer(const std::function<int()>& show, const std::function<void()>& during,
                  const std::function<void()>& giveUp)
{
    wxTimer step;
    step.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { during(); });
    step.StartOnce(300);
    wxTimer guard;
    guard.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        ADD_FAILURE() << "the modal dialog was not ended";
        giveUp();
    });
    guard.StartOnce(10000);
    const int result = show();
    step.Stop();
    guard.Stop();
    return result;
}

} // namespace vxtest
