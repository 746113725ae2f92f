#pragma once
// The main window shown with a small volume in slot 0 (and two more slots,
// so that the velocity entries have their components), four views looking
// each its own way, and the walk that sets every number of a window to its
// extremes (FormNumbers.h), one extreme at a time over all numbers of a
// form, each followed by a check that every view draws in time and the
// process holds no more memory than a bound; and the ways to every form: the
// Filter menu's kinds added as rows, and every window the menus open.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/menu.h>
#include <wx/timer.h>
#include <wx/toplevel.h>

#include "AnswerKit.h"
#include "FormNumbers.h"
#include "SlotZeroWindow.h"
#include "WindowsUp.h"
#include "core/CommandIds.h"
#include "core/DF3SeqCtrl.h"
#include "render/PreviewProperty.h"
#include "support/GtkLookUp.h"
#include "widgets/MultiNumericalInputs.h"

namespace apptest {

// A paint of a small volume takes some tens of milliseconds here, the
// heaviest of these forms about three seconds of processor time; ten tells
// a paint whose work grew with a number (a million typed is minutes of it)
// from a slow one. A busy machine holds a paint back for many seconds more:
// a view that answers late is painted again and timed by processor time
// (DrawShownViews). How many layers a box cuts is counted in the render tests.
inline constexpr double kAnswerMs = 10000.0;
// What the window's allocations may hold on top of what they held with its
// data open (HeldMegabytes). A view drawn off screen at the largest target
// size its settings take (a fish-eye or stereo view read from a project)
// holds for each of two eyes a 4096 x 4096 colour, depth and captured
// picture: 384 MiB. As much again covers the rest of this small scene at
// once (frames, their textures and filtered copies, the scene a project
// read replaces while it builds the new one). Work that grows with a
// number read or typed (a count of a million) holds gigabytes.
inline constexpr double kMemoryBoundMB = 768.0;
// Steps longer than this end the binary, naming the step.
inline constexpr int kHangSeconds = 60;

class FormNumbersWindow : public SlotZeroWindow {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(ShowWithOpenGL());
        // Small views draw fast: the walk draws them hundreds of times.
        frame->SetSize(760, 560);
        ASSERT_TRUE(vxtest::WaitUntil([this] { return frame->GetSize() == wxSize(760, 560); }));
        vxtest::Ui().DeliverCommandsTo(frame);
        // Slots 2 and 1 first, so that slot 0 is the active one at the end.
        for (int32_t slot : {2, 1, 0}) OpenSmallVolume(slot);
        TakeSlotZero();
        // The fewest camera-facing layers: the walk draws the views hundreds
        // of times, and the layers are most of a paint.
        GetPreviewProperty()->normalQuality.value = 0;
        WidgetCommon_cls::PostCommandEvent(frame, cmd::PanelLayoutFirst + 3);
        Flush();
        ASSERT_TRUE(vxtest::WaitUntil([this] { return frame->GetCanvas(3)->IsShownOnScreen(); }));
        ExpectAnswers("the data opened");
        baselineMB = HeldMegabytes();
    }

    void OpenSmallVolume(int32_t slot)
    {
        DF3SeqCtrl_cls& data = *frame->GetDataController();
        data.SetActiveSlotIndex(slot);
        const std::string name = "small" + std::to_string(slot) + "000.df3";
        for (uint32_t frame = 0; frame < volumeFrames; ++frame)
            vxtest::WriteDf3(dir / ("small" + std::to_string(slot) + "00" + std::to_string(frame) + ".df3"),
                             volumeSize[0], volumeSize[1], volumeSize[2], 8,
                             [slot, frame](uint32_t x, uint32_t y, uint32_t z) {
                                 return (x * 20 + y * 7 + z * 11 + static_cast<uint32_t>(slot) * 30 + frame * 9) % 230 + 20;
                             });
        fileAnswer = Name(dir / name);
        WidgetCommon_cls::PostCommandEvent(frame, cmd::OpenDataFile);
        Flush();
        fileAnswer.clear();
        ASSERT_EQ(data.GetSlot(slot).GetSequences().size(), 1u) << "slot " << slot;
    }

    // Every shown view draws anew within the answer time, and the process
    // holds no more than the bound above what it held with its data open.
    void ExpectAnswers(const std::string& after)
    {
        for (const ViewDraw& draw : DrawShownViews(frame, 30000, kAnswerMs)) {
            EXPECT_GE(draw.answeredMs, 0.0) << "view " << draw.view << " drew after " << after;
            EXPECT_LT(draw.paintMs, kAnswerMs) << "view " << draw.view << "'s paint after " << after;
        }
        if (baselineMB > 0.0)
            EXPECT_LT(HeldMegabytes() - baselineMB, kMemoryBoundMB) << "memory held after " << after;
    }

    // Every number of the form set to each extreme in turn, all of them
    // before the views are checked; then put back as they were. The form
    // may go while its numbers are set (a choice that rebuilds its row):
    // the walk then ends with what it did.
    void WalkForm(const FoundForm& found, const std::string& where)
    {
        if (!found.window) return;
        std::vector<FormNumber> numbers = NumbersOf(*found.form);
        WalkNumbers(numbers, where, found.window, &found);
    }

    void WalkNumbers(const std::vector<FormNumber>& numbers, const std::string& where,
                     const wxWeakRef<wxWindow>& owner, const FoundForm* form = nullptr)
    {
        if (numbers.empty()) return;
        std::vector<KeptNumber> kept;
        for (const FormNumber& number : numbers) kept.push_back(Keep(number));
        // Check boxes ticked, so that what they switch on is drawn with the numbers.
        if (form && form->window)
            for (const wxWeakRef<wxWindow>& box : CheckBoxesOf(*form->form))
                if (auto* check = dynamic_cast<wxCheckBox*>(box.get()); check && check->IsEnabled() && !check->GetValue()) {
                    vxtest::ClickCheckBox(check, true);
                    Flush();
                }
        for (Pass pass : kPasses) {
            int set = 0;
            std::string names;
            for (size_t i = 0; i < numbers.size() && owner; ++i) {
                const FormNumber& number = numbers[i];
                const Extreme extreme = ExtremeOf(pass, i);
                watch.Step(where + ": " + number.label + " set to " + ExtremeName(extreme));
                if (!SetExtreme(number, extreme)) continue;
                ++set;
                ++numbersSet;
                if (names.size() < 300) names += (names.empty() ? "" : ", ") + number.label;
                Flush();
            }
            if (set == 0) continue;
            const std::string step = where + " (" + names + ") set to " + PassName(pass);
            watch.Step(step + ": the views drawing");
            ExpectAnswers(step);
            ++walks;
        }
        for (size_t i = 0; i < numbers.size() && owner; ++i) {
            watch.Step(where + ": " + numbers[i].label + " put back");
            PutBack(numbers[i], kept[i]);
            Flush();
        }
    }

    // Every form under the window and its other number controls.
    void WalkWindow(wxWindow* top, const std::string& where)
    {
        const wxWeakRef<wxWindow> alive(top);
        std::vector<FoundForm> forms = FormsIn(top);
        for (size_t i = 0; i < forms.size() && alive; ++i)
            WalkForm(forms[i], where + ", form " + std::to_string(i));
        if (alive) WalkNumbers(LooseNumbersIn(top), where + ", its other fields", alive);
    }

    // The kinds the Filter menu adds, every `parts`-th from `part` on, added
    // to slot 0's list: a part of the kinds at a time keeps each paint short.
    void AddKinds(int part, int parts)
    {
        wxMenu* filters = nullptr;
        wxMenuBar* bar = frame->GetMenuBar();
        for (size_t i = 0; i < bar->GetMenuCount(); ++i)
            if (bar->GetMenuLabelText(i).StartsWith(wxT("Filter"))) filters = bar->GetMenu(i);
        ASSERT_NE(filters, nullptr);
        std::vector<wxMenuItem*> commands;
        MenuCommands(filters, commands);
        commands.erase(std::remove_if(commands.begin(), commands.end(),
                                      [](wxMenuItem* item) { return item->GetId() == cmd::AdvancedFilterSetting; }),
                       commands.end());
        int added = 0;
        for (size_t i = static_cast<size_t>(part); i < commands.size(); i += static_cast<size_t>(parts)) {
            frame->GetDataController()->SetActiveSlotIndex(0);
            watch.Step("Filter > " + commands[i]->GetItemLabelText().utf8_string());
            const int32_t before = list->GetCount();
            WidgetCommon_cls::PostCommandEvent(frame, commands[i]->GetId());
            Flush();
            added += list->GetCount() > before;
        }
        watch.Step("the entries added");
        ExpectAnswers("the kinds of the Filter menu added");
        // A kind that needs what the scene lacks (a mesh file) adds nothing.
        EXPECT_GE(added, static_cast<int>(commands.size()) / parts - 1) << "kinds added to slot 0's list";
    }

    // Runs `body` on the modal dialog that `open` shows, then ends it as a
    // click on its button of that id does (OK, or Cancel); false when no
    // modal dialog came.
    bool InsideModal(const std::function<void()>& open, const std::function<void(wxDialog*)>& body,
                     int answer = wxID_OK)
    {
        bool seen = false;
        bool inside = false;
        // Looks for the box from the modal loop itself, whenever it shows.
        wxTimer poll;
        poll.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            if (seen || inside) return;
            for (wxWindow* top : wxTopLevelWindows) {
                auto* dialog = dynamic_cast<wxDialog*>(top);
                if (!dialog || !dialog->IsModal()) continue;
                seen = inside = true;
                body(dialog);
                Flush();
                if (wxWindow* button = dialog->FindWindow(answer)) {
                    wxCommandEvent click(wxEVT_BUTTON, answer);
                    click.SetEventObject(button);
                    button->GetEventHandler()->ProcessEvent(click);
                }
                if (dialog->IsModal()) dialog->EndModal(answer);
                inside = false;
                return;
            }
        });
        poll.Start(10);
        open();
        poll.Stop();
        Flush();
        return seen;
    }
    // Whether GTK has the window on the screen.
    static bool Mapped(wxWindow* window)
    {
        using GetMapped = int (*)(void*);
        static const auto mapped = vxtest::LookUpGtk<GetMapped>("gtk_widget_get_mapped");
        return mapped && window->GetHandle() && mapped(window->GetHandle());
    }


    // A command of the menu bar that may open a window.
    struct MenuWindow {
        int id;
        std::string where;
        // Runs the command as a click on its menu item does: at once.
        std::function<void()> open;
    };

    // Every command of the menu bar that may open a window, run as a click
    // on its menu item. Commands that end the program or the data, start
    // an outside program or a run, switch a check item or the panel layout
    // open none; of the Filter menu, whose kinds add rows, only the
    // advanced box is taken. A command that opens a modal window is handed
    // to `modal` (which opens it as often as it needs); each top-level
    // window a command shows is handed to `shown` once GTK has it on the
    // screen, and is closed afterwards as its close box closes it.
    void ForEachWindowTheMenusOpen(const std::function<void(const MenuWindow&)>& modal,
                                   const std::function<void(wxWindow*, const MenuWindow&)>& shown)
    {
        const std::set<int> ends = {cmd::Quit,          cmd::CloseActiveData,    cmd::PovExportSnap,
                                    cmd::PovExportAnimation, cmd::PovRenderSnap, cmd::PovRenderAnimation,
                                    cmd::Help,          cmd::RunImageSequence,   cmd::RunIsosurfaceSequence};
        std::vector<wxMenuItem*> commands;
        wxMenuBar* bar = frame->GetMenuBar();
        for (size_t i = 0; i < bar->GetMenuCount(); ++i) {
            if (bar->GetMenuLabelText(i).StartsWith(wxT("Filter"))) {
                std::vector<wxMenuItem*> filters;
                MenuCommands(bar->GetMenu(i), filters);
                for (wxMenuItem* item : filters)
                    if (item->GetId() == cmd::AdvancedFilterSetting) commands.push_back(item);
                continue;
            }
            MenuCommands(bar->GetMenu(i), commands);
        }
        for (wxMenuItem* item : commands) {
            const int id = item->GetId();
            if (ends.count(id) || !item->IsEnabled() || item->IsCheckable()) continue;
            // Panel layouts keep the four views.
            if (id >= cmd::PanelLayoutFirst && id < cmd::PanelLayoutFirst + 5) continue;
            const MenuWindow menu{id,
                                  "the window of " + item->GetItemLabelText().utf8_string() + " (" +
                                      std::to_string(id) + ")",
                                  [this, id] {
                                      wxCommandEvent command(wxEVT_MENU, id);
                                      command.SetEventObject(frame);
                                      frame->GetEventHandler()->ProcessEvent(command);
                                      Flush();
                                  }};
            std::vector<wxWindow*> shownBefore;
            for (wxWindow* top : wxTopLevelWindows)
                if (top->IsShown()) shownBefore.push_back(top);
            watch.Step(menu.where + " opening");
            if (InsideModal(menu.open, [](wxDialog*) {}, wxID_CANCEL)) {
                modal(menu);
                continue;
            }
            for (wxWindow* top : std::vector<wxWindow*>(wxTopLevelWindows.begin(), wxTopLevelWindows.end())) {
                if (!top->IsShown() || top == frame ||
                    std::find(shownBefore.begin(), shownBefore.end(), top) != shownBefore.end())
                    continue;
                const wxWeakRef<wxWindow> window(top);
                // On the screen, as the X server's map event tells: wx marks
                // a window shown again at that event, so a window closed
                // before it came would count as shown from then on. GTK calls
                // a window mapped as soon as it asks the server to map it.
                EXPECT_TRUE(vxtest::WaitUntil([&] { return !window || windowsUp.IsUp(window); }))
                    << menu.where << " shows";
                shown(top, menu);
                // Closed as its close box closes it.
                if (window && window->IsShown()) window->Close();
                EXPECT_TRUE(
                    vxtest::WaitUntil([&] { return !window || (!window->IsShownOnScreen() && !Mapped(window)); }))
                    << menu.where << " closes (shown for wx: " << (window && window->IsShown())
                    << ", mapped for GTK: " << (window && Mapped(window)) << ")";
            }
        }
    }

    // The data each slot opens: a small volume of one frame draws fast for
    // walks that draw hundreds of times; a walk of numbers read from a file
    // takes a larger one, where work that grows with a number shows.
    uint32_t volumeSize[3] = {12, 10, 8};
    uint32_t volumeFrames = 1;
    WindowsUp windowsUp;
    HangWatch watch{kHangSeconds};
    double baselineMB = 0.0;
    int numbersSet = 0;
    int walks = 0;
};

} // namespace apptest
