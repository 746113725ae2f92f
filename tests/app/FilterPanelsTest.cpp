// What the user does on a slot's filter panel reaches the slot's list: the
// context menu, the keys and the row buttons, held back while a filter pass
// runs and replayed, in the order they were made, by the main window's idle
// housekeeping.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/textdlg.h>

#include "CoreFixture.h"
#include "app/FilterPanelPain.h"
#include "app/FilterPanels.h"
#include "app/FrameMain.h"
#include "core/AnimationContext.h"
#include "core/CommandIds.h"
#include "core/DF3SeqCtrl.h"
#include "filters/BlurGauss.h"
#include "filters/FilterCommands.h"
#include "filters/FilterGlobals.h"
#include "filters/FilterKindRegistry.h"
#include "filters/FilterParamList.h"
#include "support/EventLoop.h"
#include "support/NativeDialogs.h"
#include "widgets/MultiNumericalInputsPanel.h"

namespace {

using apptest::CoreTest;
using apptest::Flush;

// A blur row without controls of its own but with a button in slot 0, a
// real button on the panel, counting its presses.
class CountingRow : public FilterGUI_cls {
public:
    // Takes the entry it stands for and adds no controls; the panel never makes one of these
    // directly, since the factory registered in SetUp does that.
    explicit CountingRow(FilterBase_cls* owner) : FilterGUI_cls(owner) {}
    void OnButton0() override { ++presses; }
    int presses = 0;
};

// Each test starts with slot 1 active, three blur entries of widths 1, 2 and 3, and an empty
// command history. The widths differ so that they identify the entries: a test reads the order of
// the list, and which entry went missing, from Widths() alone.
class FilterPanelsTest : public CoreTest {
protected:
    static constexpr int32_t kSlot = 1;

    void SetUp() override
    {
        CoreTest::SetUp();
        // A skip in the base's SetUp returns only from that function, so this one has to stop by
        // itself before it uses the frame.
        if (IsSkipped()) return;
        // Registered before the entries are added, because the row button test casts an entry's
        // row to CountingRow.
        RegisterFilterRowFactory(kKindBlurGauss, [](FilterBase_cls& entry) {
            return std::unique_ptr<FilterGUI_cls>(std::make_unique<CountingRow>(&entry));
        });
        frame->GetDataController()->SetActiveSlotIndex(kSlot);
        list = dynamic_cast<FilterParamList_cls*>(&frame->GetDataController()->GetSlotParams(kSlot));
        panel = frame->GetControlArea()->GetSlotPanel(kSlot);
        for (float width : {1.0f, 2.0f, 3.0f}) {
            BlurGaussData_cls settings;
            settings.kernelSize.value = width;
            PushMenuAdd(GetCommandHistory(), *list,
                        std::make_unique<ComBlurGaussParamAdd_cls>(list, -1, &settings));
        }
        // The three adds are dropped from the history, so the positions the tests check count only
        // their own commands.
        GetCommandHistory().Clear();
    }

    // gtest runs this after a skipped or failed SetUp and after a failed ASSERT too, so it touches
    // neither the list nor the panel. The flag and the factory are global and would otherwise
    // carry over into the next test.
    void TearDown() override
    {
        FilterBusyFlag = 0;
        RegisterFilterRowFactory(kKindBlurGauss, nullptr);
        CoreTest::TearDown();
    }

    // Reads the list afresh at each call. The cast holds because SetUp fills the slot with blur
    // entries only.
    std::vector<float> Widths()
    {
        std::vector<float> widths;
        for (int32_t i = 0; i < list->GetCount(); ++i)
            widths.push_back(static_cast<BlurGauss_cls*>(list->GetAt(i))->GetBlurData().kernelSize.value);
        return widths;
    }

    // The index counts in the present order: once the middle entry of {1, 2, 3} is deleted,
    // Select(1) means width 3.
    void Select(int32_t index) { list->SelectByName(list->GetAt(index)->GetFullName(), true, true); }

    // Hands the command straight to the panel, with no menu popping up. The call returns once the
    // handlers have run, but what they queue is still waiting, so tests call Flush or Idle before
    // they look at the list.
    void Menu(int id)
    {
        wxCommandEvent menu(wxEVT_MENU, id);
        menu.SetEventObject(panel);
        panel->ProcessWindowEvent(menu);
    }

    // Needs no keyboard focus, as the event goes to the panel directly.
    void Key(int code)
    {
        wxKeyEvent key(wxEVT_KEY_DOWN);
        key.m_keyCode = code;
        key.SetEventObject(panel);
        panel->ProcessWindowEvent(key);
    }

    // The housekeeping of an idle main window, then what it queued.
    void Idle()
    {
        vxtest::SendIdle(frame);
        Flush();
    }

    FilterParamList_cls* list = nullptr;
    FilterPanels_cls* panel = nullptr;
};

TEST_F(FilterPanelsTest, MovesQueuedDuringAFilterPassEndOnePlaceDown)
{
    Select(0);
    FilterBusyFlag = 1;
    // Replayed in order, width 1 goes {2, 1, 3}, {2, 3, 1}, {2, 1, 3}, which needs the selection
    // to follow the moved entry. In reverse order the up would do nothing on the first place and
    // the two downs would end at {2, 3, 1}.
    for (int id : {cmd::MoveFilterDown, cmd::MoveFilterDown, cmd::MoveFilterUp}) Menu(id);
    Idle();
    EXPECT_EQ(Widths(), (std::vector<float>{1.0f, 2.0f, 3.0f})) << "nothing moves while the filter runs";
    EXPECT_EQ(GetCommandHistory().GetPosition(), 0);

    FilterBusyFlag = 0;
    Idle();
    EXPECT_EQ(Widths(), (std::vector<float>{2.0f, 1.0f, 3.0f}));
    EXPECT_EQ(list->GetSelectedIndex(), 1);
    EXPECT_EQ(GetCommandHistory().GetPosition(), 3) << "each move one step";
    EXPECT_EQ(panel->GetDeferredCount(), 0u);
}

TEST_F(FilterPanelsTest, UpOnTheFirstAndDownOnTheLastChangeNothing)
{
    for (const auto& [index, id] : {std::pair{0, cmd::MoveFilterUp}, std::pair{2, cmd::MoveFilterDown}}) {
        Select(index);
        Menu(id);
        Flush();
        EXPECT_EQ(Widths(), (std::vector<float>{1.0f, 2.0f, 3.0f})) << id;
        // Catches a move that leaves the order alone but still records an undo step.
        EXPECT_EQ(GetCommandHistory().GetPosition(), 0) << id;
    }
    // A move without a selection changes nothing either.
    list->DeselectByName(wxT("all"));
    Menu(cmd::MoveFilterDown);
    Flush();
    EXPECT_EQ(Widths(), (std::vector<float>{1.0f, 2.0f, 3.0f}));
}

TEST_F(FilterPanelsTest, DeleteFromTheMenuDeletesTheSelectedEntryOnlyAndNamesItByFullName)
{
    list->DeselectByName(wxT("all"));
    Menu(FilterPanels_cls::kMenuDelete);
    Flush();
    EXPECT_EQ(list->GetCount(), 3) << "nothing selected, nothing deleted";
    EXPECT_EQ(GetCommandHistory().GetPosition(), 0);

    // Queued while a filter runs, the delete acts after it, on the entry
    // selected when the user chose it.
    Select(1);
    FilterBusyFlag = 1;
    Menu(FilterPanels_cls::kMenuDelete);
    Flush();
    // The selection changes from width 2 to width 3 while the delete waits. Were the selection
    // read at replay, {1, 2} would remain instead of {1, 3}.
    Select(2);
    EXPECT_EQ(list->GetCount(), 3);
    FilterBusyFlag = 0;
    Idle();
    EXPECT_EQ(Widths(), (std::vector<float>{1.0f, 3.0f}));

    // A delete whose entry went meanwhile deletes no other.
    const wxString gone = list->GetAt(1)->GetFullName();
    Select(1);
    Menu(FilterPanels_cls::kMenuDelete);
    // Two requests to delete width 3 with no Flush between them; the second must not fall on width
    // 1.
    Key(WXK_DELETE);
    Flush();
    EXPECT_EQ(Widths(), (std::vector<float>{1.0f}));
    // One step for the earlier delete and one for this pair; a second recorded delete would make
    // it 3.
    EXPECT_EQ(GetCommandHistory().GetPosition(), 2);
    GetCommandHistory().Undo();
    EXPECT_EQ(Widths(), (std::vector<float>{1.0f, 3.0f}));
    EXPECT_EQ(list->GetAt(1)->GetFullName(), gone);
}

TEST_F(FilterPanelsTest, KeysActOnTheSelectionAndWaitForTheFilterToo)
{
    Select(0);
    FilterBusyFlag = 1;
    Key(WXK_DELETE);
    EXPECT_EQ(list->GetCount(), 3);
    FilterBusyFlag = 0;
    Idle();
    EXPECT_EQ(Widths(), (std::vector<float>{2.0f, 3.0f}));

    // Other keys do nothing, selected or not.
    Select(0);
    for (int code : {static_cast<int>(WXK_BACK), static_cast<int>('D'), static_cast<int>(WXK_F3)}) Key(code);
    Flush();
    EXPECT_EQ(list->GetCount(), 2);
}

TEST_F(FilterPanelsTest, F2OnAControlOfARowRenamesTheSelection)
{
    Select(1);
    FilterBase_cls* entry = list->GetAt(1);
    wxWindow* validBox = entry->GetRow()->GetInputs()->items[FilterGUI_cls::kValidItem].control;
    ASSERT_NE(validBox, nullptr);
    int asked = 0;
    vxtest::ShowWithTimer(
        [&] {
            wxKeyEvent key(wxEVT_KEY_DOWN);
            key.m_keyCode = WXK_F2;
            key.SetId(validBox->GetId());
            key.SetEventObject(validBox);
            // Key events do not climb to parent windows as command events do, so sending this one
            // to the check box tests that F2 works from a control inside the row.
            validBox->GetEventHandler()->ProcessEvent(key);
            Flush();
            return 0;
        },
        [&] {
            // The rename dialog runs its own modal loop while the first function is still busy, so
            // it has to be answered from here. The IsModal test keeps a dialog that was already
            // ended from being answered and counted again.
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* dialog = dynamic_cast<wxTextEntryDialog*>(window); dialog && dialog->IsModal()) {
                    ++asked;
                    dialog->SetValue(wxT("Typed"));
                    dialog->EndModal(wxID_OK);
                }
        },
        [] {
            for (wxWindow* window : wxTopLevelWindows)
                if (auto* dialog = dynamic_cast<wxTextEntryDialog*>(window); dialog && dialog->IsModal())
                    dialog->EndModal(wxID_CANCEL);
        });
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(entry->GetFilterName(), wxT("Typed"));
    EXPECT_EQ(list->GetCount(), 3);
}

// The rows' panels in the order the panel's sizer holds them, and in the
// order of the list's entries.
std::vector<wxWindow*> SizerRows(FilterPanels_cls& panel)
{
    std::vector<wxWindow*> rows;
    // Spacers and nested sizers have no window and are left out.
    for (wxSizerItem* item : panel.GetRowSizer()->GetChildren())
        if (item->GetWindow()) rows.push_back(item->GetWindow());
    return rows;
}

std::vector<wxWindow*> ListRows(FilterParamList_cls& list)
{
    std::vector<wxWindow*> rows;
    for (int32_t i = 0; i < list.GetCount(); ++i) rows.push_back(list.GetAt(i)->GetRow()->GetPanel());
    return rows;
}

TEST_F(FilterPanelsTest, RowsFollowTheListThroughDeleteUndoAndMove)
{
    // Without this, two empty lists would compare equal below.
    ASSERT_EQ(ListRows(*list).size(), 3u);
    EXPECT_EQ(SizerRows(*panel), ListRows(*list));
    EXPECT_EQ(panel->GetRowPanels(), ListRows(*list));

    Select(1);
    Menu(FilterPanels_cls::kMenuDelete);
    Flush();
    ASSERT_EQ(Widths(), (std::vector<float>{1.0f, 3.0f}));
    EXPECT_EQ(SizerRows(*panel), ListRows(*list));

    // The entry comes back in the middle; its row stands there too.
    GetCommandHistory().Undo();
    ASSERT_EQ(Widths(), (std::vector<float>{1.0f, 2.0f, 3.0f}));
    EXPECT_EQ(SizerRows(*panel), ListRows(*list));
    EXPECT_EQ(panel->GetRowPanels(), ListRows(*list));

    Select(1);
    Menu(cmd::MoveFilterDown);
    Flush();
    ASSERT_EQ(Widths(), (std::vector<float>{1.0f, 3.0f, 2.0f}));
    EXPECT_EQ(SizerRows(*panel), ListRows(*list));
    EXPECT_EQ(panel->GetRowPanels(), ListRows(*list));
    Select(0);
    Menu(cmd::MoveFilterDown);
    Flush();
    // From {1, 3, 2}, width 1 moves down past width 3.
    ASSERT_EQ(Widths(), (std::vector<float>{3.0f, 1.0f, 2.0f}));
    EXPECT_EQ(SizerRows(*panel), ListRows(*list));
}

TEST_F(FilterPanelsTest, RowButtonPressedDuringAFilterPassRunsAfterIt)
{
    // The cast relies on the factory from SetUp.
    auto* row = static_cast<CountingRow*>(list->GetAt(2)->GetRow());
    ASSERT_NE(row, nullptr);
    auto* button = new wxButton(panel, FilterPanels_cls::kRowButtonFirst, wxT("b"));
    row->SetButton(0, button);

    FilterBusyFlag = 1;
    wxCommandEvent press(wxEVT_BUTTON, FilterPanels_cls::kRowButtonFirst);
    press.SetEventObject(button);
    // A button press is a command event, so it climbs from the button to its parent, the panel.
    button->ProcessWindowEvent(press);
    Flush();
    EXPECT_EQ(row->presses, 0);
    // An idle round during the pass must neither run the press nor lose it.
    Idle();
    EXPECT_EQ(row->presses, 0) << "the flag is still set";

    FilterBusyFlag = 0;
    Idle();
    EXPECT_EQ(row->presses, 1);
    Idle();
    EXPECT_EQ(row->presses, 1) << "replayed once";
    button->Destroy();
}

} // namespace
