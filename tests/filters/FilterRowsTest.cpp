// The rows of the filter lists as real windows under the virtual display:
// one row per entry in its slot's panel, header and fold, selection across
// the slots, the context menu deleting the row it was opened on, and the
// row controls' edits recorded as undo steps.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/textdlg.h>
#include <wx/weakref.h>

#include "core/AnimationContext.h"
#include "core/DF3SeqCtrl.h"
#include "core/SceneTime.h"
#include "filters/BlurGauss.h"
#include "filters/BlurGaussGUI.h"
#include "filters/FilterCommands.h"
#include "filters/FilterGlobals.h"
#include "filters/FilterKindRegistry.h"
#include "filters/FilterParamList.h"
#include "filters/FilterRows.h"
#include "filters/PovFog.h"
#include "filters/PovVolume.h"
#include "FilterPanelsFixture.h"
#include "support/EventLoop.h"
#include "filters/FilterPanelTestHost.h"
#include "support/NativeDialogs.h"
#include "support/RecordingPresenter.h"
#include "support/TestEnv.h"
#include "widgets/AtoiComboCtrl.h"
#include "widgets/MultiNumericalInputsPanel.h"
#include "widgets/TextCtrlEX.h"

namespace {

using vxtest::Ui;
using Item = NumericalInputItem_cls;

// Click and PressFold hand their events straight to a window's handlers, so whatever the row does
// in answer has happened by the time they return. The slot lists, the panels in hosts, the time
// line and the controller come from the base fixture.
class FilterRows : public filtertest::FilterPanelsTest {
protected:
    // Adds through the command history, so the add is itself an undo step, and a test that counts
    // steps has to take its starting position afterwards. Index -1 appends, which is why the last
    // entry is the new blur and the unchecked cast holds. The pointer serves only while this entry
    // lives: after a delete and its undo, fetch the entry from the list again.
    BlurGauss_cls* AddBlur(int32_t slot, float width, uint32_t kernelType = 0)
    {
        BlurGaussData_cls settings;
        settings.kernelSize.value = width;
        settings.kernelType.value = kernelType;
        FilterParamList_cls& list = List(slot);
        PushMenuAdd(GetCommandHistory(), list, std::make_unique<ComBlurGaussParamAdd_cls>(&list, -1, &settings));
        return static_cast<BlurGauss_cls*>(list.GetAt(list.GetCount() - 1));
    }
    static MultiNumericalInputsPanel_cls* Inputs(FilterBase_cls* entry) { return entry->GetRow()->GetInputs(); }
    // False for an item without a control, such as a group header, as well as for a hidden one.
    // IsShown reads the window's own flag and not that of its parents, so a row counts as shown
    // even if its frame is not on screen.
    static bool Shown(FilterBase_cls* entry, int32_t item)
    {
        wxWindow* control = Inputs(entry)->items[item].control;
        return control && control->IsShown();
    }
    // The object and the id are filled in because a mouse event made by hand carries neither. The
    // handler may have taken the row out of its panel when ProcessEvent returns, so nothing here
    // uses the window after that.
    static void Click(wxWindow* panel, wxEventType type, bool shift = false)
    {
        wxMouseEvent mouse(type);
        mouse.SetEventObject(panel);
        mouse.SetId(panel->GetId());
        mouse.SetShiftDown(shift);
        panel->GetEventHandler()->ProcessEvent(mouse);
    }
    // A button click is a command event and travels up the parents when the button leaves it
    // unhandled, so it is found whether the handler is bound to the button or to the row's panel.
    static void PressFold(FilterBase_cls* entry)
    {
        wxWindow* button = Inputs(entry)->items[FilterGUI_cls::kFoldItem].control;
        wxCommandEvent click(wxEVT_BUTTON, button->GetId());
        click.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(click);
    }

};

} // namespace

TEST_F(FilterRows, EachEntryShowsItsRowWithHeaderAndKindItems)
{
    // The blur goes in first and so is entry 0 of slot 2, with the volume as entry 1. Slot 0 stays
    // empty to show that rows appear in their own slot's panel alone.
    BlurGauss_cls* blur = AddBlur(2, 3.0f);
    List(2).AddVolume(-1, nullptr);
    ASSERT_EQ(hosts[2]->PairPanels().size(), 2u);
    EXPECT_EQ(hosts[2]->SizerPanels(), hosts[2]->PairPanels());
    EXPECT_TRUE(hosts[0]->PairPanels().empty());

    // The header takes items 0 to 2 (group, check box, fold button) and the blur's own seven take
    // 3 to 9, which gives the ten counted below. The tests address controls by these indices, so a
    // new item in the middle shifts them all.
    MultiNumericalInputsPanel_cls* row = Inputs(blur);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->GetParent(), hosts[2]);
    EXPECT_EQ(row->items[0].type, Item::kGroup);
    EXPECT_EQ(row->items[FilterGUI_cls::kValidItem].type, Item::kBool);
    EXPECT_TRUE(static_cast<wxCheckBox*>(row->items[1].control)->GetValue());
    EXPECT_EQ(row->items[FilterGUI_cls::kFoldItem].control->GetLabel(), wxT("[+]") + blur->GetFilterName());
    // Kernel group, choice, width, axis group and three axis widths.
    ASSERT_EQ(row->items.size(), 10u);
    EXPECT_EQ(row->items[4].type, Item::kChoice);
    EXPECT_FLOAT_EQ(static_cast<AtofTextCtrl_cls*>(row->items[5].control)->GetValue(), 3.0f);
    // A sphere shows its one width and hides the widths per axis.
    EXPECT_TRUE(row->items[5].control->IsEnabled());
    EXPECT_FALSE(Shown(blur, 7));

    // The Volume's own row: "Coloring" beside its colour bar, "Coloring
    // Method", and four sliders with their fields.
    MultiNumericalInputsPanel_cls* volumeRow = Inputs(List(2).GetAt(1));
    ASSERT_EQ(volumeRow->items.size(), 19u);
    EXPECT_EQ(volumeRow->items[4].type, Item::kChoice);
    EXPECT_EQ(volumeRow->items[5].type, Item::kWindow);
    EXPECT_EQ(volumeRow->items[6].type, Item::kChoice);
}

TEST_F(FilterRows, FoldHidesTheKindItemsAndKeepsTheHeader)
{
    // Kernel type 1 shows the widths per axis. With type 0 items 7 to 9 would be hidden from the
    // start, and finding them hidden after the fold would prove nothing.
    BlurGauss_cls* blur = AddBlur(0, 2.0f, 1);
    ASSERT_TRUE(Shown(blur, 7));
    PressFold(blur);
    EXPECT_TRUE(blur->GetRow()->IsFolded());
    EXPECT_TRUE(Shown(blur, FilterGUI_cls::kValidItem));
    EXPECT_TRUE(Shown(blur, FilterGUI_cls::kFoldItem));
    const std::vector<int32_t> controls = {4, 5, 7, 8, 9}; // items 3 and 6 are group headers
    for (int32_t item : controls) EXPECT_FALSE(Shown(blur, item)) << item;
    // Folding selects the entry.
    EXPECT_TRUE(blur->IsSelected());
    EXPECT_TRUE(Ui().Posted(6108));

    // Unfolding has to restore what the kernel type asks for, which for type 1 is all five
    // controls.
    PressFold(blur);
    EXPECT_FALSE(blur->GetRow()->IsFolded());
    for (int32_t item : controls) EXPECT_TRUE(Shown(blur, item)) << item;
}

TEST_F(FilterRows, AClickSelectsAcrossTheSlotsAndARightClickAsksForTheMenu)
{
    BlurGauss_cls* first = AddBlur(0, 1.0f);
    BlurGauss_cls* second = AddBlur(1, 1.0f);
    first->SetSelected(true, true, true);
    // Forgets what the two adds and the first selection posted, so that the check after the click
    // sees the click's own notice.
    Ui().Reset();

    Click(second->GetRow()->GetPanel(), wxEVT_LEFT_DOWN);
    EXPECT_TRUE(second->IsSelected());
    EXPECT_FALSE(first->IsSelected());
    EXPECT_EQ(controller->GetActiveSlotIndex(), 1);
    EXPECT_TRUE(Ui().Posted(6108));
    // Stops the test here if nothing was selected, since back() on an empty vector is undefined.
    ASSERT_FALSE(timeLine.selected.empty());
    EXPECT_EQ(timeLine.selected.back(), second->GetFilterName());
    EXPECT_EQ(hosts[1]->popupRequests, 0);

    // The click has to move the selection to its own row as well as ask for the menu, because menu
    // commands such as DeleteSelected work on the selection.
    Click(first->GetRow()->GetPanel(), wxEVT_RIGHT_DOWN);
    EXPECT_TRUE(first->IsSelected());
    EXPECT_FALSE(second->IsSelected());
    EXPECT_EQ(hosts[0]->popupRequests, 1);
}

// The right click selects the second row and asks for the menu, and the host's callback then
// deletes the selection while that row's own mouse handler is still running. The window must
// outlive the handler, so it is hidden and taken out of the panel at once but destroyed later.
TEST_F(FilterRows, DeleteFromTheRowsOwnMenuLeavesTheRowUntilItsEventReturns)
{
    AddBlur(3, 1.0f);
    BlurGauss_cls* doomed = AddBlur(3, 2.0f);
    FilterParamList_cls& list = List(3);
    hosts[3]->onPopup = [&] { list.DeleteSelected(); };
    // The weak reference turns null when the window is destroyed, which a plain pointer could not
    // show. From the click on, doomed itself must not be used.
    wxWeakRef<wxWindow> panel(doomed->GetRow()->GetPanel());

    Click(panel.get(), wxEVT_RIGHT_DOWN);
    EXPECT_EQ(list.GetCount(), 1);
    ASSERT_TRUE(panel);
    EXPECT_FALSE(panel->IsShown());
    EXPECT_EQ(hosts[3]->PairPanels().size(), 1u);
    EXPECT_EQ(hosts[3]->SizerPanels().size(), 1u);
    // Runs the event loop's pending work, which is where the hidden window is finally destroyed.
    vxtest::Flush();
    EXPECT_FALSE(panel);

    // Undo puts a row back in the panel, where it stood.
    GetCommandHistory().Undo();
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(hosts[3]->PairPanels().size(), 2u);
    EXPECT_EQ(hosts[3]->SizerPanels()[1], list.GetAt(1)->GetRow()->GetPanel());
}

TEST_F(FilterRows, DeleteInOnePanelWithTheSelectionInAnotherDeletesNothing)
{
    BlurGauss_cls* selected = AddBlur(0, 1.0f);
    AddBlur(1, 1.0f);
    List(0).SelectEntry(selected->GetRow(), false);
    // Comparing the position catches a delete that removes nothing but still records an empty undo
    // step.
    const int32_t position = GetCommandHistory().GetPosition();
    List(1).DeleteSelected();
    EXPECT_EQ(List(0).GetCount(), 1);
    EXPECT_EQ(List(1).GetCount(), 1);
    EXPECT_EQ(GetCommandHistory().GetPosition(), position);
}

TEST_F(FilterRows, OnlyVolumeAndFogRowsAskForARefreshWhenBuilt)
{
    struct Case {
        const char* kind;
        std::function<void(FilterParamList_cls&)> add;
        bool refresh;
    };
    const std::vector<Case> cases = {
        {"volume", [](FilterParamList_cls& list) { list.AddVolume(-1, nullptr); }, true},
        {"fog", [](FilterParamList_cls& list) { PovFogData_cls().CreateFilter(-1, list); }, true},
        {"blur", [](FilterParamList_cls& list) { BlurGaussData_cls().CreateFilter(-1, list); }, false},
    };
    // The entries pile up in slot 0, so each round resets the record first. Without that the blur,
    // coming last, would be charged with the refresh the fog asked for.
    for (const Case& c : cases) {
        Ui().Reset();
        c.add(List(0));
        EXPECT_EQ(Ui().Posted(6103), c.refresh) << c.kind;
    }
}

TEST_F(FilterRows, ASecondOpenIsReportedAndChangesNothing)
{
    BlurGauss_cls* blur = AddBlur(0, 1.0f);
    wxWindow* panel = blur->GetRow()->GetPanel();
    // The row is already open from the add. The second call must leave the same window in place,
    // hence the pointer comparison below and the single row in the panel.
    blur->OpenGUI(hosts[0], -1);
    ASSERT_EQ(Ui().Messages().size(), 1u);
    EXPECT_EQ(Ui().Messages()[0].caption, wxT("Exist"));
    EXPECT_EQ(Ui().Messages()[0].text, wxT("!!"));
    EXPECT_EQ(blur->GetRow()->GetPanel(), panel);
    EXPECT_EQ(hosts[0]->PairPanels().size(), 1u);
}

TEST_F(FilterRows, EveryControlEditIsOneUndoStep)
{
    BlurGauss_cls* blur = AddBlur(1, 2.0f);
    BlurGaussData_cls& data = blur->GetBlurData();
    MultiNumericalInputsPanel_cls* row = Inputs(blur);
    CommandHistory_cls& history = GetCommandHistory();

    struct Case {
        const char* what;
        std::function<void()> edit;
        std::function<bool()> edited;
        std::function<bool()> original;
    };
    // The controls and the data are looked up once and used across every undo and redo below, so
    // these steps have to change the entry in place. A step that rebuilt the row would leave these
    // pointers dangling.
    auto* box = static_cast<wxCheckBox*>(row->items[FilterGUI_cls::kValidItem].control);
    auto* choice = static_cast<AtoiComboCtrl_cls*>(row->items[4].control);
    auto* width = static_cast<AtofTextCtrl_cls*>(row->items[5].control);
    const std::vector<Case> cases = {
        {"flag",
         [&] {
             // SetValue on a check box sends no event, so the click is made by hand. Its integer
             // is the new state, 0 for unchecked, as a handler reads it through IsChecked.
             box->SetValue(false);
             wxCommandEvent click(wxEVT_CHECKBOX, box->GetId());
             click.SetEventObject(box);
             click.SetInt(0);
             box->GetEventHandler()->ProcessEvent(click);
         },
         [&] { return !data.IsValid() && !box->GetValue(); }, [&] { return data.IsValid() && box->GetValue(); }},
        {"integer",
         [&] {
             // Type 1 swaps the widths: the three per axis appear and the single one is disabled.
             // The undo has to put back this layout as well as the number, so both predicates look
             // at the controls too.
             choice->SetValue(1);
             wxCommandEvent pick(wxEVT_COMBOBOX, choice->GetId());
             pick.SetEventObject(choice);
             choice->GetEventHandler()->ProcessEvent(pick);
         },
         [&] { return data.kernelType.value == 1 && Shown(blur, 7) && !width->IsEnabled(); },
         [&] { return data.kernelType.value == 0 && !Shown(blur, 7) && width->IsEnabled(); }},
        {"float",
         [&] {
             // Both 5.5 and 2.0 are exact in a float, so the predicates can compare with ==.
             // Setting the field alone changes no data; the transfer of item 5 carries it over and
             // records the step.
             width->SetValue(5.5);
             row->TransferFromControls(5);
         },
         [&] { return data.kernelSize.value == 5.5f; },
         [&] { return data.kernelSize.value == 2.0f && width->GetValue() == 2.0f; }},
    };
    // From position n the edit leads to n + 1, the undo back to n, the redo to n + 1 and the last
    // undo to n again. Every case therefore starts from the original values, and its own before is
    // the same n.
    for (const Case& c : cases) {
        const int32_t before = history.GetPosition();
        c.edit();
        EXPECT_TRUE(c.edited()) << c.what;
        EXPECT_EQ(history.GetPosition(), before + 1) << c.what;
        history.Undo();
        EXPECT_TRUE(c.original()) << c.what;
        history.Redo();
        EXPECT_TRUE(c.edited()) << c.what;
        history.Undo();
        EXPECT_TRUE(c.original()) << c.what;
        // The next edit replaces the undone one.
    }
    // Writing the value the field already holds records nothing.
    const int32_t before = history.GetPosition();
    row->TransferFromControls(5);
    EXPECT_EQ(history.GetPosition(), before);
}

TEST_F(FilterRows, MovesKeepRowsInListOrder)
{
    BlurGauss_cls* a = AddBlur(0, 1.0f);
    BlurGauss_cls* b = AddBlur(0, 2.0f);
    BlurGauss_cls* c = AddBlur(0, 3.0f);
    FilterParamList_cls& list = List(0);
    // Looks the windows up at the time of the call, so an entry brought back by an undo is
    // compared by the window it has now. The entries passed in must still be alive.
    const auto rowsOf = [](std::initializer_list<FilterBase_cls*> entries) {
        std::vector<wxWindow*> panels;
        for (FilterBase_cls* entry : entries) panels.push_back(entry->GetRow()->GetPanel());
        return panels;
    };
    // MoveBy works on the selection, which stays on the moved entry: a goes from place 0 to 1 and
    // then to 2 without being selected again. Each move is an undo step of its own, so two undos
    // restore a, b, c.
    list.SelectEntry(a->GetRow(), false);
    list.MoveBy(1);
    EXPECT_EQ(hosts[0]->SizerPanels(), rowsOf({b, a, c}));
    EXPECT_EQ(hosts[0]->PairPanels(), rowsOf({b, a, c}));
    list.MoveBy(1);
    EXPECT_EQ(hosts[0]->SizerPanels(), rowsOf({b, c, a}));
    GetCommandHistory().Undo();
    GetCommandHistory().Undo();
    EXPECT_EQ(hosts[0]->SizerPanels(), rowsOf({a, b, c}));

    // A row put back in the middle keeps its place at the next move.
    list.DeleteEntry(b);
    GetCommandHistory().Undo();
    FilterBase_cls* back = list.GetAt(1);
    list.SelectEntry(c->GetRow(), false);
    list.MoveBy(-1);
    EXPECT_EQ(hosts[0]->SizerPanels(), rowsOf({a, c, back}));
    EXPECT_EQ(hosts[0]->PairPanels(), rowsOf({a, c, back}));
}

TEST_F(FilterRows, RenameAsksAndTheHeaderFollows)
{
    BlurGauss_cls* blur = AddBlur(0, 1.0f);
    // The name is taken in slot 1 while the rename happens in slot 0, so the "@" below shows that
    // names are kept distinct across the slots and not just within one list.
    AddBlur(1, 1.0f)->GetData()->SetName(wxT("Taken"));
    FilterParamList_cls& list = List(0);
    const wxString fullName = blur->GetFullName();
    // RenameSelected blocks in a modal dialog, so the answer is given by a callback that runs
    // meanwhile. The dialog has to open with the present name. The last callback cancels a dialog
    // that is still modal, since otherwise RenameSelected would not return.
    const auto answer = [&](const wxString& text, int button) {
        vxtest::ShowWithTimer(
            [&] {
                list.RenameSelected();
                return 0;
            },
            [&] {
                for (wxWindow* window : wxTopLevelWindows)
                    if (auto* dialog = dynamic_cast<wxTextEntryDialog*>(window); dialog && dialog->IsModal()) {
                        EXPECT_EQ(dialog->GetValue(), blur->GetFilterName());
                        dialog->SetValue(text);
                        dialog->EndModal(button);
                    }
            },
            [] {
                for (wxWindow* window : wxTopLevelWindows)
                    if (auto* dialog = dynamic_cast<wxTextEntryDialog*>(window); dialog && dialog->IsModal())
                        dialog->EndModal(wxID_CANCEL);
            });
    };
    // Called without a timer: a dialog opened here would have no one to answer it.
    list.RenameSelected(); // nothing selected: no dialog
    list.SelectEntry(blur->GetRow(), false);

    answer(wxT("Taken"), wxID_OK);
    EXPECT_EQ(blur->GetFilterName(), wxT("Taken@"));
    EXPECT_EQ(Inputs(blur)->items[FilterGUI_cls::kFoldItem].control->GetLabel(), wxT("[+]Taken@"));
    // A rename changes the name that is shown and leaves the full name as it was.
    EXPECT_EQ(blur->GetFullName(), fullName);

    answer(wxT("Other"), wxID_CANCEL);
    EXPECT_EQ(blur->GetFilterName(), wxT("Taken@"));
    // Empty text confirmed with OK counts as no rename, just like Cancel.
    answer(wxString(), wxID_OK);
    EXPECT_EQ(blur->GetFilterName(), wxT("Taken@"));
}

namespace {
// A row whose one button deletes its own entry.
class DroppingRow : public FilterGUI_cls {
public:
    using FilterGUI_cls::FilterGUI_cls;
    // AddButtonItem gives an index into the items, and the button's window is read through it
    // after Realize. SetButton makes that window button 0, which is the one OnButton0 answers for.
    void BuildRow(wxSizer* rowSizer, FilterPanelHost_cls* panels, int32_t index) override
    {
        MultiNumericalInputsPanel_cls* panel = CreatePanel(panels);
        const int32_t button = panel->AddButtonItem(kFirstButtonCommand, wxT("Drop"));
        panel->Realize(rowSizer, true, index);
        SetButton(0, panel->items[button].control);
        BindPanelHandlers(panel, nullptr);
    }
    // Runs inside the button's own click, so nothing may use the entry or this row after the
    // delete.
    void OnButton0() override { entry->GetList()->DeleteEntry(entry); }
};
} // namespace

TEST_F(FilterRows, TheRowsButtonAndItsDeleteKeyRemoveTheirOwnEntry)
{
    // Registered before the add, because the fog's row is made along with the entry.
    RegisterFilterRowFactory(kKindFog, [](FilterBase_cls& entry) { return std::make_unique<DroppingRow>(&entry); });
    FilterParamList_cls& list = List(2);
    PushMenuAdd(GetCommandHistory(), list, std::make_unique<ComFogParamAdd_cls>(&list, -1, nullptr));
    ASSERT_EQ(list.GetCount(), 1);
    wxWeakRef<wxWindow> panel(list.GetAt(0)->GetRow()->GetPanel());
    wxWindow* button = list.GetAt(0)->GetRow()->GetButton(0);
    ASSERT_NE(button, nullptr);

    wxCommandEvent click(wxEVT_BUTTON, button->GetId());
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
    vxtest::Flush();
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_FALSE(panel);
    EXPECT_TRUE(hosts[2]->PairPanels().empty());

    // The undo gives back an entry with a new row, so the row and its window are fetched afresh
    // for the key press.
    ASSERT_TRUE(GetCommandHistory().Undo());
    ASSERT_EQ(list.GetCount(), 1);
    FilterBase_cls* back = list.GetAt(0);
    list.SelectEntry(back->GetRow(), false);
    wxWindow* row = back->GetRow()->GetPanel();
    wxKeyEvent key(wxEVT_KEY_DOWN);
    key.m_keyCode = WXK_DELETE;
    key.SetEventObject(row);
    row->GetEventHandler()->ProcessEvent(key);
    vxtest::Flush();
    EXPECT_EQ(list.GetCount(), 0);
    ASSERT_TRUE(GetCommandHistory().Undo());
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_EQ(hosts[2]->PairPanels().size(), 1u);
}

TEST_F(FilterRows, EntriesMadeBeforeThePanelGetTheirRowsWhenItComes)
{
    FilterParamList_cls& list = List(1);
    // With no owner the list still takes entries and gives them row objects, but these have no
    // window until an owner comes. The volume is added before the blur, and the later panel has to
    // show them in that order.
    list.SetOwner(nullptr);
    list.AddVolume(-1, nullptr);
    AddBlur(1, 1.0f);
    EXPECT_EQ(list.GetAt(1)->GetRow()->GetPanel(), nullptr);
    list.SetOwner(hosts[1]);
    EXPECT_EQ(hosts[1]->GetFilterList(), &list);
    ASSERT_EQ(hosts[1]->PairPanels().size(), 2u);
    EXPECT_EQ(hosts[1]->SizerPanels()[0], list.GetAt(0)->GetRow()->GetPanel());
    EXPECT_EQ(hosts[1]->SizerPanels()[1], list.GetAt(1)->GetRow()->GetPanel());
    list.SetOwner(hosts[1]); // again: nothing doubled, nothing reported
    EXPECT_EQ(hosts[1]->PairPanels().size(), 2u);
    EXPECT_TRUE(Ui().Messages().empty());
}
