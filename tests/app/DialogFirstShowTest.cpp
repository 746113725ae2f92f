// Every window the menus open, and the advanced box of every kind the Filter
// menu adds, first shows whole: its client area holds what its controls
// need, and every control is laid out at no less than GTK needs to draw it. Under a window manager wx learns
// the frame's size only once the first window of a kind shows, and a window
// that had taken its size from a guessed frame lost the difference from its
// client area: Light Source Configure showed 303 x 193 of the 305 x 218 its
// rows need, "Area Light" cut in half and "Object Light" gone. The suite
// also runs under a window manager (tests/CMakeLists.txt).
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/sizer.h>

#include "FormNumbersKit.h"
#include "support/ControlSizes.h"
#include "support/RealInput.h"

namespace {

// What keeps the window from showing whole: the client area the X server
// shows, and the one wx lays the controls out in, smaller than the window's
// sizer needs; a control laid out below its least size (support/ControlSizes.h).
std::vector<std::string> CutParts(wxWindow* top)
{
    std::vector<std::string> cut;
    wxRect shown, outer;
    if (!vxtest::ScreenFrame(top, shown, outer)) return {"the X server does not show it"};
    if (wxSizer* sizer = top->GetSizer()) {
        const wxSize needed = sizer->ComputeFittingClientSize(top);
        const wxSize client = top->GetClientSize();
        const auto tell = [&](const char* what, const wxSize& size) {
            cut.push_back(std::string(what) + " is " + std::to_string(size.x) + " x " + std::to_string(size.y) +
                          ", its controls need " + std::to_string(needed.x) + " x " + std::to_string(needed.y));
        };
        if (client.x < needed.x || client.y < needed.y) tell("its client area", client);
        if (shown.width < needed.x || shown.height < needed.y) tell("what the X server shows of it", shown.GetSize());
    }
    for (const std::string& line : vxtest::ControlsCutIn(top)) cut.push_back(line);
    return cut;
}

class DialogsFirstShow : public apptest::FormNumbersWindow {
protected:
    // Once the X server shows the window, it is whole within a while (the
    // window manager's frame size comes in its own time).
    void ExpectWhole(wxWindow* top, const std::string& where)
    {
        ++looked;
        std::vector<std::string> cut;
        if (vxtest::WaitUntil(
                [&] {
                    if (!windowsUp.IsUp(top)) return false;
                    cut = CutParts(top);
                    return cut.empty();
                },
                5000))
            return;
        if (!windowsUp.IsUp(top)) ADD_FAILURE() << where << " did not show";
        for (const std::string& line : cut) ADD_FAILURE() << where << ": " << line;
    }

    int looked = 0;
};

TEST_F(DialogsFirstShow, EveryWindowTheMenusOpenAndEveryAdvancedBoxIsWhole)
{
    ForEachWindowTheMenusOpen(
        [&](const MenuWindow& menu) {
            InsideModal(menu.open, [&](wxDialog* dialog) { ExpectWhole(dialog, menu.where); }, wxID_CANCEL);
        },
        [&](wxWindow* top, const MenuWindow& menu) { ExpectWhole(top, menu.where); });
    EXPECT_GT(looked, 15) << "windows the menus open";
    const int windows = looked;
    AddKinds(0, 1);
    for (int32_t i = 1; i < list->GetCount(); ++i) {
        const std::string where = "the advanced box of entry " + std::to_string(i) + " \"" +
                                  list->GetAt(i)->GetFilterName().utf8_string() + "\"";
        watch.Step(where);
        InsideModal([this, i] { list->GetAt(i)->OpenSettings(); },
                    [&](wxDialog* dialog) { ExpectWhole(dialog, where); }, wxID_CANCEL);
    }
    EXPECT_GT(looked - windows, 10) << "kinds with an advanced box";
}

} // namespace
