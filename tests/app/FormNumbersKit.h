#pragma once
// The main window shown with a small volume in slot 0 (and two more slots,
// so that the velocity entries have their components), four views looking
// each its own way, and the walk that sets every number of a window to its
// extremes (FormNumbers.h), one extreme at a time over all numbers of a
// form, each followed by a check that every view draws in time and the
// process holds no more memory than a bound.
#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/menu.h>
#include <wx/toplevel.h>

#include "AnswerKit.h"
#include "FormNumbers.h"
#include "SlotZeroWindow.h"
#include "core/CommandIds.h"
#include "core/DF3SeqCtrl.h"
#include "render/PreviewProperty.h"
#include "widgets/MultiNumericalInputs.h"

namespace apptest {

// A paint of a small volume takes some tens of milliseconds here, the
// heaviest of these forms about three seconds of processor time; ten tells
// a paint whose work grew with a number (a million typed is minutes of it)
// from a slow one. A busy machine holds a paint back for many seconds more:
// a view that answers late is painted again and timed by processor time
// (DrawShownViews). How many layers a box cuts is counted in the render tests.
inline constexpr double kAnswerMs = 10000.0;
// What the window may hold on top of what it held with its data open.
inline constexpr double kMemoryBoundMB = 600.0;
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
        baselineMB = ResidentMegabytes();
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
            EXPECT_LT(ResidentMegabytes() - baselineMB, kMemoryBoundMB) << "memory after " << after;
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

    // The data each slot opens: a small volume of one frame draws fast for
    // walks that draw hundreds of times; a walk of numbers read from a file
    // takes a larger one, where work that grows with a number shows.
    uint32_t volumeSize[3] = {12, 10, 8};
    uint32_t volumeFrames = 1;
    HangWatch watch{kHangSeconds};
    double baselineMB = 0.0;
    int numbersSet = 0;
    int walks = 0;
};

} // namespace apptest
