// The filter column scrolled with the real mouse wheel away from the field
// that has the keyboard focus, then a file dialog opened (a row's "..", File
// > Open project) and cancelled through the toolkit's own dialog: the
// column stays where the user scrolled it, and a click at a row's place
// lands on that row.
#include <dlfcn.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

#include <gtest/gtest.h>
#include <wx/settings.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include "SlotZeroWindow.h"
#include "app/FilterPanelPain.h"
#include "app/FrameMain.h"
#include "core/CommandIds.h"
#include "objects/PovObject.h"
#include "objects/PovObjectGUI.h"
#include "support/NativeDialogs.h"
#include "support/RealInput.h"
#include "widgets/AtoWXSTextPathCtrl.h"
#include "widgets/FileDialogEX.h"
#include "widgets/MultiNumericalInputsPanel.h"

namespace {

using apptest::Flush;

constexpr uint32_t kScrolledColumnVolumeSize = 8;
constexpr uint32_t kColumnMeshObjectKind = 7;

// One notch of the mouse wheel (X buttons 4 up, 5 down) over the window's
// point, through XTest as the other real input goes. The toolkit has Xlib
// and XTest loaded; their headers' macros stay out of this unity batch.
bool TurnWheelNotch(wxWindow* window, const wxPoint& at, bool down)
{
    using OpenDisplayFn = void* (*)(const char*);
    using CloseDisplayFn = int (*)(void*);
    using FakeButtonFn = int (*)(void*, unsigned int, int, unsigned long);
    static auto* openDisplay = reinterpret_cast<OpenDisplayFn>(dlsym(RTLD_DEFAULT, "XOpenDisplay"));
    static auto* closeDisplay = reinterpret_cast<CloseDisplayFn>(dlsym(RTLD_DEFAULT, "XCloseDisplay"));
    static auto* fakeButton = reinterpret_cast<FakeButtonFn>(dlsym(RTLD_DEFAULT, "XTestFakeButtonEvent"));
    if (!openDisplay || !closeDisplay || !fakeButton) return false;
    wxUIActionSimulator input;
    input.MouseMove(window->ClientToScreen(at));
    vxtest::LetInputArrive();
    void* display = openDisplay(nullptr);
    if (!display) return false;
    const unsigned int button = down ? 5 : 4;
    fakeButton(display, button, 1, 0);
    fakeButton(display, button, 0, 0);
    closeDisplay(display);
    vxtest::LetInputArrive();
    return true;
}

// XSetInputFocus(PointerRoot, RevertToPointerRoot, CurrentTime), loaded as
// the wheel's calls are.
bool LetKeyboardFollowPointer()
{
    using OpenDisplayFn = void* (*)(const char*);
    using CloseDisplayFn = int (*)(void*);
    using SetInputFocusFn = int (*)(void*, unsigned long, int, unsigned long);
    static auto* openDisplay = reinterpret_cast<OpenDisplayFn>(dlsym(RTLD_DEFAULT, "XOpenDisplay"));
    static auto* closeDisplay = reinterpret_cast<CloseDisplayFn>(dlsym(RTLD_DEFAULT, "XCloseDisplay"));
    static auto* setInputFocus = reinterpret_cast<SetInputFocusFn>(dlsym(RTLD_DEFAULT, "XSetInputFocus"));
    if (!openDisplay || !closeDisplay || !setInputFocus) return false;
    void* display = openDisplay(nullptr);
    if (!display) return false;
    setInputFocus(display, 1, 1, 0);
    closeDisplay(display);
    return true;
}

class FilterColumnAfterFileDialog : public apptest::SlotZeroWindow {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        if (IsSkipped()) return;
        ShowWithDataInSlotZero("grey000.df3", kScrolledColumnVolumeSize,
                               [](uint32_t, uint32_t, uint32_t) { return 100u; });
        // The toolkit's own file dialog, as the program shows it.
        FileDialogEX::SetShowFunction({});
        // The keyboard follows the pointer, as a window manager gives it back
        // to the main window once a dialog closes; an earlier test may have
        // put it on a window of its own.
        ASSERT_TRUE(LetKeyboardFollowPointer());
        wxUIActionSimulator input;
        input.MouseMove(frame->GetControlArea()->GetScreenRect().GetPosition() + wxPoint(10, 10));
        ASSERT_TRUE(vxtest::YieldUntil([this] { return frame->IsActive(); }, 5000)) << "the main window is active";
    }

    int ColumnTop()
    {
        int x = 0;
        int y = 0;
        frame->GetControlArea()->GetViewStart(&x, &y);
        return y;
    }
    // Where the window lies in the column's visible area.
    wxRect InColumn(wxWindow* window)
    {
        FilterPanelPain_cls* column = frame->GetControlArea();
        return wxRect(column->ScreenToClient(window->GetScreenPosition()), window->GetSize());
    }
    // Up and down only: the column never scrolls sideways.
    bool WhollyShown(wxWindow* window)
    {
        const wxRect place = InColumn(window);
        return place.GetTop() >= 0 && place.GetBottom() < frame->GetControlArea()->GetClientSize().y;
    }
    bool WhollyHidden(wxWindow* window)
    {
        const wxRect place = InColumn(window);
        return place.GetBottom() < 0 || place.GetTop() >= frame->GetControlArea()->GetClientSize().y;
    }
    PovObject_cls* AddMeshObject()
    {
        for (int id = cmd::AddPrimitiveFirst; id <= cmd::AddPrimitiveLast; ++id)
            if (FrameMain_cls::GetPrimitiveKind(id) == kColumnMeshObjectKind) return AddFromMenu<PovObject_cls>(id);
        ADD_FAILURE() << "no menu item adds a mesh object";
        return nullptr;
    }

    // Runs `open`, which shows the toolkit's file dialog; a timer inside the
    // dialog's loop presses its Cancel once it is up. Then waits until the
    // main window is active again and has the keyboard focus: the toolkit
    // gives the focus back then, after the dialog has gone.
    void CancelFileDialog(const std::function<void()>& open)
    {
        bool cancelled = false;
        bool activeAgain = false;
        const auto noteActivation = [&](wxActivateEvent& event) {
            event.Skip();
            if (event.GetActive() && cancelled) activeAgain = true;
        };
        frame->Bind(wxEVT_ACTIVATE, noteActivation);
        wxTimer answer;
        answer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            void* chooser = vxtest::FindShownFileChooser();
            if (!chooser || cancelled) return;
            cancelled = true;
            vxtest::RespondToNativeDialog(chooser, vxtest::kGtkResponseCancel);
        });
        answer.Start(50);
        wxTimer guard;
        guard.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            ADD_FAILURE() << "the file dialog was not cancelled";
            if (void* chooser = vxtest::FindShownFileChooser())
                vxtest::RespondToNativeDialog(chooser, vxtest::kGtkResponseCancel);
        });
        guard.StartOnce(20000);
        open();
        EXPECT_TRUE(vxtest::YieldUntil([&] { return cancelled && !vxtest::FindShownFileChooser(); }, 5000))
            << "the file dialog showed and closed";
        answer.Stop();
        guard.Stop();
        EXPECT_TRUE(vxtest::YieldUntil(
            [&] {
                wxWindow* focus = wxWindow::FindFocus();
                return activeAgain && focus && wxGetTopLevelParent(focus) == frame;
            },
            5000))
            << "the main window is active again (" << activeAgain << ") and has the keyboard focus";
        EXPECT_TRUE(frame->Unbind(wxEVT_ACTIVATE, noteActivation));
        Flush();
    }
};

TEST_F(FilterColumnAfterFileDialog, ACancelledFileDialogLeavesTheColumnWhereTheUserScrolledIt)
{
    FilterPanelPain_cls* column = frame->GetControlArea();
    // The "Sim. Box" page's xmin field heads the column.
    auto* topField = dynamic_cast<wxTextCtrl*>(frame->GetSimBoxPage()->GetItemWindow(1));
    ASSERT_NE(topField, nullptr);
    std::vector<PovObject_cls*> objects;
    for (int i = 0; i < 10 && column->GetVirtualSize().y <= 2 * column->GetClientSize().y; ++i) {
        const int before = column->GetVirtualSize().y;
        objects.push_back(AddMeshObject());
        ASSERT_NE(objects.back(), nullptr);
        ASSERT_TRUE(vxtest::WaitUntil([&] { return column->GetVirtualSize().y > before; }))
            << "the new row lengthens the column";
    }
    ASSERT_GT(column->GetVirtualSize().y, 2 * column->GetClientSize().y) << "the column scrolls";
    const auto pathOf = [](PovObject_cls* object) {
        auto& row = dynamic_cast<PovObjectGUI_cls&>(*object->GetRow());
        return dynamic_cast<AtoWXSTextPathCtrl_cls*>(row.GetInputs()->GetItemWindow(row.GetPathItem()));
    };

    const int barWidth = std::max(wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, column), 6);
    const wxPoint overScrollBar(column->GetClientSize().x - barWidth / 2, column->GetClientSize().y / 2);
    // Turns the wheel at the column's right edge, where its scroll bar shows
    // and no field reaches (over a field the wheel would step the field's
    // value), down while `down` holds, until `there` does.
    const auto wheelUntil = [&](const std::function<bool()>& there, const std::function<bool()>& down) {
        for (int notch = 0; notch < 200 && !there(); ++notch) {
            const int before = ColumnTop();
            if (!TurnWheelNotch(column, overScrollBar, down())) return false;
            if (!vxtest::YieldUntil([&] { return ColumnTop() != before; }, 1000)) {
                ADD_FAILURE() << "the wheel did not scroll the column from " << before;
                return false;
            }
        }
        return there();
    };
    // The row scrolled to, in the middle of the column.
    AtoWXSTextPathCtrl_cls* path = pathOf(objects[objects.size() / 2]);
    ASSERT_NE(path, nullptr);
    struct Case {
        const char* how;
        bool browse; // the row's "..", else File > Open project by its key
    };
    const Case cases[] = {{"File > Open project", false}, {"the row's \"..\"", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        // The user scrolls to the top and clicks the field there, so it has
        // the focus.
        ASSERT_TRUE(wheelUntil([&] { return ColumnTop() == 0; }, [] { return false; })) << "scrolled to the top";
        ASSERT_TRUE(WhollyShown(topField)) << "the top field shows at " << InColumn(topField).GetTop() << ".."
                                           << InColumn(topField).GetBottom() << " in a column "
                                           << column->GetClientSize().y << " high";
        vxtest::ClickMiddle(topField);
        ASSERT_TRUE(vxtest::YieldUntil([&] { return topField->HasFocus(); })) << "the clicked field has the focus";

        // Then turns the wheel until the field is gone from sight and the
        // row's path shows whole.
        ASSERT_TRUE(wheelUntil([&] { return WhollyHidden(topField) && WhollyShown(path); },
                               [&] {
                                   return !WhollyHidden(topField) ||
                                          InColumn(path).GetBottom() >= column->GetClientSize().y;
                               }))
            << "scrolled to the row";
        ASSERT_TRUE(topField->HasFocus()) << "the wheel leaves the focus where it was";
        const int scrolledTop = ColumnTop();
        const wxRect pathPlace = InColumn(path);

        if (c.browse) {
            CancelFileDialog([&] { vxtest::ClickMiddle(path->GetBrowseButton()); });
        } else {
            CancelFileDialog([&] { vxtest::TypeKey('O', wxMOD_CONTROL); });
        }
        EXPECT_EQ(ColumnTop(), scrolledTop) << "the column stays where the user scrolled it";
        EXPECT_EQ(InColumn(path), pathPlace) << "the row stays where it was";

        // A click where the row's path field showed lands in that field.
        wxWindow* field = path->GetTextField();
        vxtest::ClickAt(column, pathPlace.GetPosition() + wxPoint(field->GetSize().x / 2, field->GetSize().y / 2));
        EXPECT_TRUE(vxtest::YieldUntil([&] { return field->HasFocus(); }))
            << "the click landed on the row's path field";
    }
}

} // namespace
