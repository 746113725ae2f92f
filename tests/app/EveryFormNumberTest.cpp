// Every number of every form a user can reach from the main window, set to
// the ends of what its control takes and to what a typed field can hold (a
// huge number either way, a million either way, zero, "nan", a word): the
// "Sim. Box", "Play" and "Down Size" pages and the window's other fields,
// the row of every kind the Filter menu adds and its advanced box, and every
// window the menus open. After each pass over a form every view draws in
// time and the process holds bounded memory. The forms and their numbers
// are found in the windows themselves (FormNumbers.h), so a form or a kind
// added later is walked too.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/menu.h>
#include <wx/timer.h>
#include <wx/toplevel.h>

#include "FormNumbersKit.h"
#include "app/FilterPanelPain.h"
#include "app/FilterPanels.h"
#include "core/CommandIds.h"
#include "filters/FilterBase.h"
#include "filters/FilterParamList.h"
#include "support/GtkLookUp.h"
#include "widgets/MultiNumericalInputs.h"
#include "widgets/MultiNumericalInputsPanel.h"

namespace {

using apptest::Extreme;
using apptest::FormNumber;
using apptest::Flush;
using apptest::KeptNumber;

class EveryFormNumber : public apptest::FormNumbersWindow {
protected:
    // Every form of slot 0's rows. The forms are found anew after each one:
    // a row may be rebuilt by a choice of its own.
    void WalkRows()
    {
        const size_t count = apptest::FormsIn(panel).size();
        ASSERT_GE(count, static_cast<size_t>(list->GetCount())) << "a form in each row";
        const wxWeakRef<wxWindow> column(panel);
        for (size_t i = 0; column; ++i) {
            const std::vector<apptest::FoundForm> forms = apptest::FormsIn(panel);
            if (i >= forms.size()) break;
            WalkForm(forms[i], "slot 0's rows, form " + std::to_string(i));
        }
        EXPECT_GT(walks, static_cast<int>(count));
        RecordProperty("numbers", numbersSet);
    }

    // The advanced box of every entry but the first (the data's own Volume),
    // for the kinds that have one.
    void WalkAdvancedBoxes()
    {
        int boxes = 0;
        for (int32_t i = 1; i < list->GetCount(); ++i) {
            const std::string where = "the advanced box of " + EntryName(i);
            const int before = walks;
            WalkModal([this, i] { list->GetAt(i)->OpenSettings(); }, where);
            boxes += walks > before;
        }
        RecordProperty("numbers", numbersSet);
        RecordProperty("advancedBoxes", boxes);
    }

    // The numbers of a modal dialog: its forms' and its other fields'.
    static std::vector<FormNumber> NumbersOfDialog(wxDialog* dialog)
    {
        std::vector<FormNumber> numbers;
        for (const apptest::FoundForm& found : apptest::FormsIn(dialog)) {
            const std::vector<FormNumber> own = apptest::NumbersOf(*found.form);
            numbers.insert(numbers.end(), own.begin(), own.end());
        }
        const std::vector<FormNumber> loose = apptest::LooseNumbersIn(dialog);
        numbers.insert(numbers.end(), loose.begin(), loose.end());
        return numbers;
    }
    // A modal window that `open` shows, its numbers set to each extreme in
    // turn and OK, each followed by the views; then its numbers put back.
    void WalkModal(const std::function<void()>& open, const std::string& where)
    {
        std::vector<KeptNumber> kept;
        for (apptest::Pass pass : apptest::kPasses) {
            int set = 0;
            watch.Step(where + " opened");
            const bool shown = InsideModal(open, [&](wxDialog* dialog) {
                const std::vector<FormNumber> numbers = NumbersOfDialog(dialog);
                if (kept.empty())
                    for (const FormNumber& number : numbers) kept.push_back(apptest::Keep(number));
                for (size_t i = 0; i < numbers.size(); ++i) {
                    const Extreme extreme = apptest::ExtremeOf(pass, i);
                    watch.Step(where + ": " + numbers[i].label + " set to " + apptest::ExtremeName(extreme));
                    if (apptest::SetExtreme(numbers[i], extreme)) ++set;
                }
                numbersSet += set;
                watch.Step(where + " set to " + apptest::PassName(pass) + ": OK");
            });
            if (!shown) return;
            if (set == 0) continue;
            const std::string step = where + " set to " + apptest::PassName(pass) + " and OK";
            watch.Step(step + ": the views drawing");
            ExpectAnswers(step);
            ++walks;
        }
        watch.Step(where + " put back");
        InsideModal(open, [&](wxDialog* dialog) {
            const std::vector<FormNumber> numbers = NumbersOfDialog(dialog);
            for (size_t i = 0; i < numbers.size() && i < kept.size(); ++i) apptest::PutBack(numbers[i], kept[i]);
        });
    }

    std::string EntryName(int32_t index)
    {
        FilterBase_cls* entry = list->GetAt(index);
        return entry ? "entry " + std::to_string(index) + " \"" + entry->GetFilterName().utf8_string() + "\""
                     : "entry " + std::to_string(index);
    }
};

TEST_F(EveryFormNumber, PagesAndTheMainWindowsOwnFields)
{
    // The "Sim. Box", "Play" and "Down Size" pages and every other form of
    // the window but the slots' rows, which the kinds' tests walk.
    const auto inSlotRows = [this](wxWindow* window) {
        for (int32_t slot = 0; slot < 4; ++slot)
            for (wxWindow* up = window; up; up = up->GetParent())
                if (up == frame->GetControlArea()->GetSlotPanel(slot)) return true;
        return false;
    };
    std::vector<apptest::FoundForm> forms;
    for (const apptest::FoundForm& found : apptest::FormsIn(frame))
        if (!inSlotRows(found.window)) forms.push_back(found);
    for (MultiNumericalInputsPanel_cls* page :
         {frame->GetSimBoxPage(), frame->GetPlayPage(), frame->GetDownSizePage()})
        EXPECT_TRUE(std::any_of(forms.begin(), forms.end(), [page](const apptest::FoundForm& found) {
            return found.form == page;
        })) << "a page is found among the window's forms";
    for (size_t i = 0; i < forms.size(); ++i)
        WalkForm(forms[i], "the main window's form " + std::to_string(i) + " (" +
                               forms[i].window->GetParent()->GetName().utf8_string() + ")");
    // The time line's fields, the views' choices and whatever else the
    // window holds outside a form.
    WalkNumbers(apptest::LooseNumbersIn(frame), "the main window's other fields", frame);
    EXPECT_GT(walks, 10);
    RecordProperty("numbers", numbersSet);
}

// The kinds in four parts, each its own suite, so that the parts run side
// by side where there are cores.
constexpr int kParts = 4;
class KindsPart1 : public EveryFormNumber {};
class KindsPart2 : public EveryFormNumber {};
class KindsPart3 : public EveryFormNumber {};
class KindsPart4 : public EveryFormNumber {};

TEST_F(KindsPart1, EveryNumberOfTheirRowsAndAdvancedBoxes)
{
    AddKinds(0, kParts);
    WalkRows();
    WalkAdvancedBoxes();
}

TEST_F(KindsPart2, EveryNumberOfTheirRowsAndAdvancedBoxes)
{
    AddKinds(1, kParts);
    WalkRows();
    WalkAdvancedBoxes();
}

TEST_F(KindsPart3, EveryNumberOfTheirRowsAndAdvancedBoxes)
{
    AddKinds(2, kParts);
    WalkRows();
    WalkAdvancedBoxes();
}

TEST_F(KindsPart4, EveryNumberOfTheirRowsAndAdvancedBoxes)
{
    AddKinds(3, kParts);
    WalkRows();
    WalkAdvancedBoxes();
}

TEST_F(EveryFormNumber, EveryWindowTheMenusOpen)
{
    int windows = 0;
    ForEachWindowTheMenusOpen(
        [&](const MenuWindow& menu) {
            const int before = walks;
            WalkModal(menu.open, menu.where);
            windows += walks > before;
        },
        [&](wxWindow* top, const MenuWindow& menu) {
            const int before = walks;
            WalkWindow(top, menu.where);
            windows += walks > before;
        });
    EXPECT_GT(windows, 8) << "windows with numbers";
    RecordProperty("numbers", numbersSet);
}

} // namespace
