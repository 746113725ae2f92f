// A tool window open while File > Open project reads a project shows the
// rows the project's values call for, as the same window closed and opened
// again shows them. The windows are those of the "Dialog" menu and the
// render settings, each opened by its command. Project A holds the values
// the windows start with; project B those after every choice of every
// window took its last entry and every check box was turned (as a user's
// click gives them, one after the other, each window showing the rows its
// own choice calls for). With all windows open, Ctrl+O typed into the main
// window reads A, then B, and after each every window shows, control for
// control, what it showed for those values when it was opened afresh.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/menu.h>

#include "SlotZeroWindow.h"
#include "WindowActivation.h"
#include "core/CommandIds.h"
#include "support/QuickInput.h"
#include "support/RecordingPresenter.h"
#include "widgets/wxDialogEXKey.h"

namespace dialogrows {

namespace fs = std::filesystem;
using apptest::Flush;
using apptest::Name;
using apptest::ShownToolWindows;

// What a window shows: its controls in order, each with whether it is
// shown on the screen.
using ShownControls = std::vector<std::pair<wxString, bool>>;
// The same for every window, in the order of the windows.
using ShownWindows = std::vector<ShownControls>;

class DialogRowsAfterProjectRead : public apptest::SlotZeroWindow {
protected:
    void SetUp() override
    {
        SlotZeroWindow::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(ShowWithOpenGL());
        frame->SetSize(600, 480);
        vxtest::Ui().DeliverCommandsTo(frame);
        vxtest::WriteDf3(dir / "rows.df3", 8, 8, 8, 8,
                         [](uint32_t x, uint32_t y, uint32_t z) { return x * 30 + y + z; });
        OpenInSlotZero(dir / "rows.df3");
        // The view draws nothing: what the windows' changes turn on (fog,
        // stereo passes, a tree of boxes) would cost every paint dearly.
        frame->GetCanvas(0)->SetViewMode(MainGLCanvas_cls::kModeMemo, false);
    }

    // The commands of the "Dialog" menu and the render settings' one.
    std::vector<int> WindowCommands()
    {
        std::vector<int> commands{cmd::RenderingPreference};
        const std::function<void(wxMenu*)> collect = [&](wxMenu* menu) {
            for (wxMenuItem* item : menu->GetMenuItems()) {
                if (item->IsSubMenu())
                    collect(item->GetSubMenu());
                else if (!item->IsSeparator() && item->IsEnabled())
                    commands.push_back(item->GetId());
            }
        };
        collect(frame->GetDialogMenu());
        return commands;
    }

    // Opens the windows of the commands; the command of each window found.
    void OpenWindows()
    {
        for (int command : WindowCommands()) {
            const std::vector<wxDialogEXKey*> before = ShownToolWindows();
            WidgetCommon_cls::PostCommandEvent(frame, command);
            Flush();
            for (wxDialogEXKey* tool : ShownToolWindows())
                if (std::find(before.begin(), before.end(), tool) == before.end()) windows.emplace_back(tool, command);
        }
        for (const auto& [tool, command] : windows) ASSERT_TRUE(vxtest::WaitRealized(tool));
    }
    // Every window closed as its Close does and opened again by its command.
    void ReopenWindows()
    {
        for (const auto& [tool, command] : windows) {
            tool->CloseDialog(wxID_CANCEL);
            Flush();
            WidgetCommon_cls::PostCommandEvent(frame, command);
            Flush();
            ASSERT_TRUE(tool->IsShown()) << tool->GetTitle() << " opened again by its command";
        }
    }

    static ShownControls ShownIn(wxWindow* tool)
    {
        ShownControls shown;
        const std::function<void(wxWindow*)> walk = [&](wxWindow* window) {
            for (wxWindow* child : window->GetChildren()) {
                if (child->IsTopLevel()) continue;
                if (dynamic_cast<wxControl*>(child))
                    shown.emplace_back(wxString(child->GetClassInfo()->GetClassName()) + wxT(" ") + child->GetLabel(),
                                       child->IsShownOnScreen());
                walk(child);
            }
        };
        walk(tool);
        return shown;
    }
    ShownWindows ShownInAll()
    {
        ShownWindows all;
        for (const auto& [tool, command] : windows) all.push_back(ShownIn(tool));
        return all;
    }

    // Every choice shown in the windows takes its last entry and every check
    // box shown turns, one control after the other.
    void ChangeEverything()
    {
        for (const auto& [tool, command] : windows) {
            std::vector<wxWindow*> controls;
            const std::function<void(wxWindow*)> collect = [&](wxWindow* window) {
                for (wxWindow* child : window->GetChildren()) {
                    if (child->IsTopLevel()) continue;
                    if (dynamic_cast<wxComboBox*>(child) || dynamic_cast<wxChoice*>(child) ||
                        dynamic_cast<wxCheckBox*>(child))
                        controls.push_back(child);
                    collect(child);
                }
            };
            collect(tool);
            for (wxWindow* control : controls) {
                if (!control->IsShownOnScreen() || !control->IsEnabled()) continue;
                if (auto* combo = dynamic_cast<wxComboBox*>(control); combo && combo->GetCount() > 1) {
                    const int last = static_cast<int>(combo->GetCount()) - 1;
                    combo->SetSelection(last);
                    wxCommandEvent select(wxEVT_COMBOBOX, combo->GetId());
                    select.SetEventObject(combo);
                    select.SetInt(last);
                    combo->GetEventHandler()->ProcessEvent(select);
                } else if (auto* choice = dynamic_cast<wxChoice*>(control); choice && choice->GetCount() > 1) {
                    const int last = static_cast<int>(choice->GetCount()) - 1;
                    choice->SetSelection(last);
                    wxCommandEvent select(wxEVT_CHOICE, choice->GetId());
                    select.SetEventObject(choice);
                    select.SetInt(last);
                    choice->GetEventHandler()->ProcessEvent(select);
                } else if (auto* box = dynamic_cast<wxCheckBox*>(control)) {
                    vxtest::ClickCheckBox(box, !box->GetValue());
                }
                Flush();
            }
        }
    }

    // File > Open project by its key, typed into the main window.
    void OpenProjectByKey(const fs::path& project)
    {
        fileAnswer = Name(project);
        ASSERT_TRUE(apptest::ActivateWindow(frame));
        const wxString title = frame->GetTitle();
        ASSERT_TRUE(vxtest::TypeKeyQuickly('O', wxMOD_CONTROL));
        ASSERT_TRUE(vxtest::WaitUntil([&] {
            return frame->GetTitle() != title && frame->GetTitle().Contains(Name(project));
        })) << "Ctrl+O read " << project;
        Flush();
    }

    void ExpectSame(const ShownWindows& expected, const ShownWindows& now)
    {
        ASSERT_EQ(now.size(), windows.size());
        for (size_t w = 0; w < windows.size(); ++w) {
            wxDialogEXKey* tool = windows[w].first;
            const ShownControls& shown = expected[w];
            const ShownControls& read = now[w];
            ASSERT_EQ(read.size(), shown.size()) << tool->GetTitle() << ": its controls";
            for (size_t i = 0; i < shown.size(); ++i)
                EXPECT_EQ(read[i].second, shown[i].second)
                    << tool->GetTitle() << ": \"" << shown[i].first << "\" is " << (read[i].second ? "" : "not ")
                    << "shown after the read, " << (shown[i].second ? "" : "not ") << "shown when opened afresh";
        }
    }

    // The windows opened, each with its command.
    std::vector<std::pair<wxDialogEXKey*, int>> windows;
};

TEST_F(DialogRowsAfterProjectRead, EveryOpenWindowShowsTheRowsOfTheValuesRead)
{
    OpenWindows();
    if (HasFatalFailure()) return;
    ASSERT_GE(windows.size(), 5u) << "the windows of the \"Dialog\" menu and the render settings";
    const fs::path a = dir / "a.nbp";
    const fs::path b = dir / "b.nbp";
    ASSERT_TRUE(frame->SaveProject(Name(a), true));
    ReopenWindows();
    const auto shownForA = ShownInAll();
    ChangeEverything();
    ASSERT_TRUE(frame->SaveProject(Name(b), true));
    ReopenWindows();
    const auto shownForB = ShownInAll();
    ASSERT_NE(shownForA, shownForB) << "the changes call for other rows";

    OpenProjectByKey(a);
    if (HasFatalFailure()) return;
    {
        SCOPED_TRACE("project A read");
        ExpectSame(shownForA, ShownInAll());
    }
    OpenProjectByKey(b);
    if (HasFatalFailure()) return;
    {
        SCOPED_TRACE("project B read");
        ExpectSame(shownForB, ShownInAll());
    }
}

} // namespace dialogrows
