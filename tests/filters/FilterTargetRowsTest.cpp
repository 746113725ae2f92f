// Target rows as real windows: what the choice offers for clipping, fog and
// isosurface rows, how the shown target survives changes of the list, and
// the clipping entry with its key-framed box, its text, its undo steps and
// its advanced dialog.
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/dialog.h>

#include "FilterPanelsFixture.h"
#include "core/TextCodec.h"
#include "filters/FilterClipping.h"
#include "filters/FilterCommands.h"
#include "filters/FilterFixPosition.h"
#include "filters/PovFog.h"
#include "support/ComboChoice.h"
#include "support/MoCatalog.h"
#include "support/NativeDialogs.h"
#include "widgets/AtoiComboCtrl.h"
#include "widgets/MultiNumericalInputs.h"

namespace {

using filtertest::FilterPanelsTest;
using filtertest::StandInTargetRow;
using TargetRows = FilterPanelsTest;

// Passes the translated label of "Volume" as the row's first target. An isosurface choice doesn't
// offer that text, which the first test below relies on.
std::unique_ptr<FilterGUI_cls> FogOrIsoRow(FilterBase_cls* entry)
{
    return std::make_unique<StandInTargetRow>(entry, FilterBase_cls::TargetNameToLabel(wxT("Volume")));
}

// The target's place among the items depends on the row, so it is asked for instead of being a
// fixed number. The cast is unchecked; the row must already have its controls.
AtoiComboCtrl_cls* Choice(FilterWithTargetGUI_cls* row)
{
    return static_cast<AtoiComboCtrl_cls*>(row->GetInputs()->items[row->GetTargetItem()].control);
}

// Reads the texts from the control in the order shown, so a test sees what the user would and not
// what the row meant to offer. A choice without texts gives an empty vector.
std::vector<wxString> Texts(FilterWithTargetGUI_cls* row)
{
    std::vector<wxString> texts;
    AtoiComboCtrl_cls* box = Choice(row);
    for (unsigned i = 0; i < box->GetCount(); ++i) texts.push_back(box->GetString(i));
    return texts;
}

// Null when the entry's row has no target choice, so callers assert on it or rely on the row they
// registered.
FilterWithTargetGUI_cls* TargetRowOf(FilterBase_cls* entry)
{
    return dynamic_cast<FilterWithTargetGUI_cls*>(entry->GetRow());
}

// Reads the text into the list as a project is read, then refills and
// restores the targets as the data controller does afterwards.
void ReadAsProject(FilterParamList_cls& list, const wxString& text)
{
    {
        // The guard covers the reading alone. Its block ends before the refill and the restore, so
        // these two run with loading over.
        FilterLoadGuard loading;
        std::istringstream stream(EncodeUtf8(text));
        std::string bytes;
        // Each line taken here is offered to ReadSection together with the stream, from which it
        // can read the rest of its block. The next getline then goes on behind that block. The
        // carriage return of a Windows line end is dropped first, as it would otherwise stay part
        // of the line.
        while (std::getline(stream, bytes)) {
            StripTrailingCR(bytes);
            list.ReadSection(stream, DecodeLenient(bytes));
        }
    }
    // The refill has to come first: a stored target can be selected again only once the choice
    // holds its text.
    list.RefillTargetChoices();
    list.RestoreTargetChoices();
}

class ClippingRows : public FilterPanelsTest {
protected:
    // The entry comes with its box and its time-line row, and the add is one undo step. The result
    // is null if the last entry is no clipping.
    FilterClipping_cls* AddClipping(int32_t slot)
    {
        FilterParamList_cls& list = List(slot);
        PushMenuAdd(GetCommandHistory(), list, std::make_unique<ComClippingParamAdd_cls>(&list, -1, nullptr));
        return dynamic_cast<FilterClipping_cls*>(list.GetAt(list.GetCount() - 1));
    }
    static void Choose(FilterClipping_cls* clipping, const wxString& text)
    {
        vxtest::ChooseComboText(Choice(clipping->GetTargetRow()), text);
    }
};

} // namespace

TEST_F(TargetRows, EachKindOffersItsOwnTextsFromItsOwnListInListOrder)
{
    FilterParamList_cls& list = List(1);
    AddStandIn(1, kKindIsosurface, wxT("Iso"));
    AddStandIn(1, kKindStreamLine, wxT("Flow"));
    AddStandIn(1, kKindFixPosition, wxT("Fix"));
    AddStandIn(1, kKindObject, wxT("Obj"));
    AddStandIn(1, kKindCenterOfMass, wxT("Com"));
    AddStandIn(1, kKindVelocityField, wxT("Vel"));
    FilterBase_cls* volume = list.AddVolume(-1, nullptr);
    AddStandIn(1, kKindBlurGauss, wxT("Blur"));
    // Entries of another slot are never offered.
    AddStandIn(0, kKindIsosurface, wxT("Elsewhere"));
    AddStandIn(0, kKindVolume, wxT("OtherVolume"));

    // These four come after the possible targets, yet Iso2, added after the clipping and the fog,
    // is expected in both their choices. An insertion therefore has to refill the rows that
    // already exist.
    FilterBase_cls* clipping = AddStandIn(1, kKindClipping, wxT("Clip"), -1, FogOrIsoRow);
    FilterBase_cls* fog = AddStandIn(1, kKindFog, wxT("Fog"), -1, FogOrIsoRow);
    FilterBase_cls* iso = AddStandIn(1, kKindIsosurface, wxT("Iso2"), -1, FogOrIsoRow);
    FilterBase_cls* blur = AddStandIn(1, kKindBlurGauss, wxT("Blur2"), -1, FogOrIsoRow);

    struct Case {
        FilterBase_cls* entry;
        std::vector<wxString> texts;
    };
    // A stream line gives a clipping two texts, its name with _Root and with _Clip. Obj is offered
    // to the fog but not to the clipping, and an isosurface is offered the volume by its full name
    // and no other isosurface. A blur offers nothing, though its row has a choice.
    const Case cases[] = {
        {clipping,
         {wxT("All"), wxT("Volume"), wxT("Object"), wxT("Iso"), wxT("Flow_Root"), wxT("Flow_Clip"), wxT("Fix"),
          wxT("Com"), wxT("Vel"), wxT("Iso2")}},
        {fog, {wxT("Volume"), wxT("Global"), wxT("Iso"), wxT("Obj"), wxT("Iso2")}},
        {iso, {wxT("Solid"), wxT("Empty"), volume->GetFullName()}},
        {blur, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.entry->GetFilterName());
        FilterWithTargetGUI_cls* row = TargetRowOf(c.entry);
        ASSERT_NE(row, nullptr);
        EXPECT_TRUE(c.entry->hasTargetChoice);
        EXPECT_EQ(Texts(row), c.texts);
        EXPECT_EQ(row->CollectTargetTexts(), c.texts);
    }
    EXPECT_EQ(TargetRowOf(fog)->GetTarget(), wxT("Volume"));
    // "Volume" is no isosurface target: it was not selected, and the refill
    // after the insertion showed the first text.
    EXPECT_EQ(TargetRowOf(iso)->GetTarget(), wxT("Solid"));
    EXPECT_EQ(TargetRowOf(iso)->GetTargetSelection(), 0);
}

TEST_F(TargetRows, ATargetThatMovesAheadOrBehindKeepsItsSelection)
{
    FilterParamList_cls& list = List(0);
    AddStandIn(0, kKindIsosurface, wxT("IsoA"));
    FilterBase_cls* target = AddStandIn(0, kKindIsosurface, wxT("IsoB"));
    FilterBase_cls* fog = AddStandIn(0, kKindFog, wxT("Fog"), -1, FogOrIsoRow);
    FilterWithTargetGUI_cls* row = TargetRowOf(fog);
    row->SetTarget(wxT("IsoB"));
    // The fog's texts are Volume, Global, IsoA, IsoB, which puts the target at 3. What has to
    // survive the following changes is the text; the number is expected to move with it.
    ASSERT_EQ(row->GetTargetSelection(), 3);

    AddStandIn(0, kKindObject, wxT("ObjAhead"), 0); // a text ahead of the target
    EXPECT_EQ(row->GetTarget(), wxT("IsoB"));
    EXPECT_EQ(row->GetTargetSelection(), 4);

    // The list is now ObjAhead, IsoA, IsoB, Fog, so place 1 is IsoA. Without it the texts are
    // Volume, Global, ObjAhead, IsoB and the target is back at 3.
    list.RemoveAt(1); // IsoA, ahead of the target
    EXPECT_EQ(row->GetTarget(), wxT("IsoB"));
    EXPECT_EQ(row->GetTargetSelection(), 3);

    // The target itself moves to the front; the next refill lists it first.
    list.SwapAndRefresh(list.IndexOf(target), -1);
    list.RefillTargetChoices();
    EXPECT_EQ(row->GetTarget(), wxT("IsoB"));
    EXPECT_EQ(row->GetTargetSelection(), 2);

    // An entry behind the target changes nothing.
    AddStandIn(0, kKindIsosurface, wxT("IsoBehind"));
    EXPECT_EQ(row->GetTarget(), wxT("IsoB"));
    EXPECT_EQ(row->GetTargetSelection(), 2);
}

TEST_F(TargetRows, ARenamedTargetIsFollowedAndAGoneOneFallsBackByPosition)
{
    FilterParamList_cls& list = List(2);
    AddStandIn(2, kKindIsosurface, wxT("IsoA"));
    FilterBase_cls* target = AddStandIn(2, kKindIsosurface, wxT("IsoB"));
    FilterBase_cls* clipping = AddStandIn(2, kKindClipping, wxT("Clip"), -1, FogOrIsoRow);
    FilterWithTargetGUI_cls* row = TargetRowOf(clipping);
    row->SetTarget(wxT("IsoB"));

    list.RenameEntry(target, wxT("Renamed"));
    EXPECT_EQ(row->GetTarget(), wxT("Renamed"));
    // All, Volume and Object take 0 to 2 and IsoA takes 3, so the renamed target keeps 4.
    EXPECT_EQ(row->GetTargetSelection(), 4);

    // The last text goes: its position is past the end, the first text shows.
    list.RemoveAt(list.IndexOf(target));
    EXPECT_EQ(row->GetTarget(), wxT("All"));
    EXPECT_EQ(row->GetTargetSelection(), 0);
}

// An unknown target leaves the choice without a text but with position 0 remembered. The refresh
// finds no text to keep and goes by that position, which is All; the earlier Object at 2 must not
// come back.
TEST_F(TargetRows, AnUnknownTargetShowsNothingAndTheNextRefreshShowsAll)
{
    FilterBase_cls* clipping = AddStandIn(3, kKindClipping, wxT("Clip"), -1, FogOrIsoRow);
    FilterWithTargetGUI_cls* row = TargetRowOf(clipping);
    row->SetTarget(wxT("Object"));
    ASSERT_EQ(row->GetTargetSelection(), 2);

    row->FillTargetChoice();
    row->SetTarget(wxT("Nowhere"));
    EXPECT_EQ(row->GetTarget(), wxString());
    EXPECT_EQ(row->GetTargetSelection(), 0);
    row->RefreshTargetChoice();
    EXPECT_EQ(row->GetTarget(), wxT("All"));
}

TEST_F(TargetRows, LabelsAreTranslatedAndNamesAndSuffixesAreNot)
{
    // The translations are in force before the rows are built, since the labels are put into the
    // choice at that time. The catalogue also translates "All" and "Flow" on purpose: both are
    // expected unchanged, the first as a fixed text and the second as part of an entry's name.
    vxtest::ScopedTranslations german(vxtest::BuildMoCatalog(
        {{"Volume", "Volumen"}, {"Object", "Objekt"}, {"All", "Alle"}, {"Flow", "Fluss"}}));
    ASSERT_TRUE(german.loaded);
    AddStandIn(0, kKindStreamLine, wxT("Flow"));
    FilterBase_cls* clipping = AddStandIn(0, kKindClipping, wxT("Clip"), -1, FogOrIsoRow);
    FilterWithTargetGUI_cls* row = TargetRowOf(clipping);
    EXPECT_EQ(Texts(row), (std::vector<wxString>{wxT("All"), wxT("Volumen"), wxT("Objekt"), wxT("Flow_Root"),
                                                 wxT("Flow_Clip")}));
    EXPECT_EQ(row->GetTarget(), wxT("Volumen"));
}

// ---- the clipping entry

TEST_F(ClippingRows, AMenuAddShowsTheRowItsTimeLineRowAndADefaultTargetOfVolume)
{
    // The table may already hold boxes from other entries of this slot, so the test counts the
    // growth and not the size.
    const int32_t tableBefore = SlotParameterTable::Size(kKindClipping, 1);
    FilterClipping_cls* clipping = AddClipping(1);
    ASSERT_NE(clipping, nullptr);
    EXPECT_EQ(SlotParameterTable::Size(kKindClipping, 1), tableBefore + 1);
    EXPECT_TRUE(clipping->hasParameter);
    EXPECT_TRUE(clipping->hasTargetChoice);
    EXPECT_FALSE(clipping->hasTexture);

    FilterWithTargetGUI_cls* row = clipping->GetTargetRow();
    ASSERT_NE(row, nullptr);
    ASSERT_NE(row->GetPanel(), nullptr);
    EXPECT_EQ(hosts[1]->PairPanels().size(), 1u);
    MultiNumericalInputsPanel_cls* inputs = row->GetInputs();
    // The row starts on Volume, the second text, and the entry's stored target has to agree with
    // it from the start, before anyone has chosen anything.
    EXPECT_EQ(inputs->items[row->GetTargetItem()].label, wxT("Clip target"));
    EXPECT_EQ(inputs->labelWidth, 80);
    EXPECT_EQ(Texts(row), (std::vector<wxString>{wxT("All"), wxT("Volume"), wxT("Object")}));
    EXPECT_EQ(row->GetTarget(), wxT("Volume"));
    EXPECT_EQ(clipping->GetStoredTarget(), wxT("Volume"));

    Parameter_cls* box = clipping->GetParameter();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->GetName(), wxT("ClippingBox"));
    EXPECT_EQ(box->GetDimension(), 6);
    EXPECT_EQ(timeLine.Find(clipping->GetFilterName()), box);

    // Renamed, the time-line row follows, and goes with the entry.
    List(1).RenameEntry(clipping, wxT("Cut"));
    EXPECT_EQ(timeLine.Find(wxT("Cut")), box);
    ASSERT_TRUE(GetCommandHistory().Undo());
    EXPECT_EQ(List(1).GetCount(), 0);
    EXPECT_TRUE(timeLine.rows.empty());
}

TEST_F(ClippingRows, SignaturesFollowValidityAndTheCurrentBox)
{
    FilterClipping_cls* clipping = AddClipping(0);
    // The validity flag and the six box values stand together without a separator: "1" followed by
    // "0:0:0:1:1:1". With the first value at 0.25 the text therefore reads "10.25". An invalid
    // entry has "0" and leaves out the box.
    EXPECT_EQ(clipping->GetSignature(), wxT("Clipping::10:0:0:1:1:1::"));
    // Written straight into the current values without a commit, because the signature has to
    // follow what the box holds now and not its keys.
    clipping->GetParameter()->GetValue()[0] = 0.25;
    clipping->GetParameter()->GetValue()[5] = 0.5;
    EXPECT_EQ(clipping->GetSignature(), wxT("Clipping::10.25:0:0:1:1:0.5::"));
    clipping->GetData()->SetValid(false);
    EXPECT_EQ(clipping->GetSignature(), wxT("Clipping::0::"));
}

TEST_F(ClippingRows, ATargetChangeIsOneUndoStepOnTheSameBox)
{
    FilterClipping_cls* clipping = AddClipping(0);
    Parameter_cls* box = clipping->GetParameter();
    // Taken after the add, so the add's own step is not counted. Length and not position is
    // compared, which shows that no further step was stored.
    const int32_t length = GetCommandHistory().GetLength();

    Choose(clipping, wxT("Object"));
    EXPECT_EQ(GetCommandHistory().GetLength(), length + 1);
    EXPECT_EQ(clipping->GetTargetName(), wxT("Object"));
    Choose(clipping, wxT("Object")); // no change, no step
    EXPECT_EQ(GetCommandHistory().GetLength(), length + 1);

    ASSERT_TRUE(GetCommandHistory().Undo());
    EXPECT_EQ(clipping->GetTargetName(), wxT("Volume"));
    GetCommandHistory().Redo();
    EXPECT_EQ(clipping->GetTargetName(), wxT("Object"));
    // The target edit works on the living entry, so its undo and redo must leave the box alone and
    // clipping stays a valid pointer.
    EXPECT_EQ(clipping->GetParameter(), box);
}

TEST_F(ClippingRows, DeleteAndUndoBringBackTheTargetAndTheSameBox)
{
    FilterParamList_cls& list = List(2);
    AddStandIn(2, kKindIsosurface, wxT("IsoA"));
    FilterClipping_cls* clipping = AddClipping(2);
    AddStandIn(2, kKindBlurGauss, wxT("After"));
    Parameter_cls* box = clipping->GetParameter();
    // The fourth value starts at 1, so 0.5 tells a kept box from a fresh one. CommitValue makes
    // the change count for time 0.0.
    box->GetValue()[3] = 0.5;
    box->CommitValue(0.0, true);
    Choose(clipping, wxT("IsoA"));
    // Copied now, because the entry can't be asked for its name once it is deleted.
    const wxString label = clipping->GetFilterName();

    list.DeleteEntry(clipping);
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(timeLine.Find(label), nullptr);

    ASSERT_TRUE(GetCommandHistory().Undo());
    ASSERT_EQ(list.GetCount(), 3);
    // The undo makes a new entry, again at place 1 between the isosurface and the blur, and gives
    // it the old box. The old clipping pointer must not be used from here on.
    auto* back = dynamic_cast<FilterClipping_cls*>(list.GetAt(1));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetParameter(), box);
    EXPECT_EQ(back->GetParameter()->GetValue()[3], 0.5);
    EXPECT_EQ(back->GetTargetName(), wxT("IsoA"));
    EXPECT_EQ(back->GetFilterName(), label);
    EXPECT_EQ(timeLine.Find(label), box);

    // Redo and undo once more: still the same box.
    GetCommandHistory().Redo();
    ASSERT_TRUE(GetCommandHistory().Undo());
    EXPECT_EQ(dynamic_cast<FilterClipping_cls*>(list.GetAt(1))->GetParameter(), box);
}

// An undone add leaves its box in the slot's table, where the redo finds it. When a new add drops
// that redo, the first box still keeps its index and its value, and the second entry gets a place
// of its own behind it.
TEST_F(ClippingRows, UndoingAnAddAndAddingAgainDropsTheRedoAndKeepsTheFirstBoxInItsTable)
{
    FilterClipping_cls* first = AddClipping(3);
    Parameter_cls* firstBox = first->GetParameter();
    const int32_t firstIndex = first->GetParameterData()->GetParameterIndex();
    firstBox->GetValue()[0] = 0.125;

    ASSERT_TRUE(GetCommandHistory().Undo());
    GetCommandHistory().Redo();
    auto* again = dynamic_cast<FilterClipping_cls*>(List(3).GetAt(0));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetParameter(), firstBox) << "a redo makes the entry on the same box";

    ASSERT_TRUE(GetCommandHistory().Undo());
    // Taken after the undo: the count still includes the first box, so the second add has to bring
    // it to one more.
    const int32_t tableBefore = SlotParameterTable::Size(kKindClipping, 3);
    FilterClipping_cls* second = AddClipping(3);
    EXPECT_EQ(SlotParameterTable::Size(kKindClipping, 3), tableBefore + 1);
    EXPECT_NE(second->GetParameter(), firstBox);
    EXPECT_EQ(GetCommandHistory().GetPosition(), GetCommandHistory().GetLength()) << "nothing left to redo";
    // Looked up by index and not by entry, since the entry is gone. Should a box leave the table,
    // the indices of those behind it would no longer hold.
    EXPECT_EQ(SlotParameterTable::At(kKindClipping, 3, firstIndex), firstBox);
    EXPECT_EQ(firstBox->GetValue()[0], 0.125);
}

TEST_F(ClippingRows, TheManipulatorKeepsTheBoxWithinTheUnitBox)
{
    FilterClipping_cls* clipping = AddClipping(0);
    Parameter_cls* box = clipping->GetParameter();
    const double move[3] = {0.75, -0.5, 2.0};
    const double scale[3] = {3.0, 3.0, 3.0};
    const double rotation[4] = {0.0, 0.0, 0.0, 0.0};
    // The box is not reset between the handles, so each one starts from what the last left behind.
    // The move alone would carry a value past the limits, 1 + 2.0 upwards and 0 - 0.5 downwards,
    // and the scale of 3 adds to that.
    for (int32_t handle : {0, 1, 2}) {
        SCOPED_TRACE(handle);
        box->ApplyGizmo(move, scale, rotation, handle);
        for (int i = 0; i < 6; ++i) {
            EXPECT_GE(box->GetValue()[i], 0.0) << i;
            EXPECT_LE(box->GetValue()[i], 1.0) << i;
        }
    }
}

TEST_F(ClippingRows, TextKeepsKeysAndTheUntranslatedTargetAndReadsBackTheSameChoice)
{
    vxtest::ScopedTranslations german(vxtest::BuildMoCatalog({{"Volume", "Volumen"}, {"Object", "Objekt"}}));
    ASSERT_TRUE(german.loaded);
    FilterParamList_cls& list = List(0);
    AddStandIn(0, kKindIsosurface, wxT("Iso Volume"));
    FilterClipping_cls* toVolume = AddClipping(0);
    FilterClipping_cls* toIso = AddClipping(0);
    EXPECT_EQ(toVolume->GetTargetName(), wxT("Volumen"));
    Choose(toIso, wxT("Iso Volume"));
    // The isosurface goes last, so that a reader meets it after the
    // clipping entries: only the restore after reading can select it.
    list.SwapAndRefresh(0, 1);
    list.SwapAndRefresh(1, 1);
    Parameter_cls* box = toIso->GetParameter();
    const double keyed[6] = {0.1, 0.2, 0.3, 0.9, 0.8, 0.7};
    // The box has one key from the start, so the key at 0.5 makes two. The six values all differ,
    // so a mix-up in their order would show in the text.
    box->SetKeyAt(0.5, keyed);
    ASSERT_EQ(box->GetKeyCount(), 2);
    // The texts and names are copied because RemoveAll takes the entries they come from.
    const wxString parameterText = box->WriteConfig();
    const wxString volumeName = toVolume->GetFilterName();
    const wxString isoName = toIso->GetFilterName();

    const wxString text = list.ToText();
    EXPECT_NE(text.Find(wxT("--ClipBox\nFilterValid=1\nFilterName=") + volumeName +
                        wxT("\nClippingTargetStr=Volume\n")),
              wxNOT_FOUND)
        << text;
    // A name is stored as it stands, even where it holds a translatable word.
    EXPECT_NE(text.Find(wxT("\nClippingTargetStr=Iso Volume\n")), wxNOT_FOUND) << text;
    EXPECT_EQ(text.Find(wxT("Volumen")), wxNOT_FOUND);
    EXPECT_EQ(text.Find(wxT("ClippingFollowTracking")), wxNOT_FOUND);

    list.RemoveAll();
    ASSERT_EQ(list.GetCount(), 0);
    RegisterFilterBlockReader(kKindIsosurface,
                              [](FilterParamList_cls& into) { return std::make_unique<filtertest::IsoData>(&into, true); });
    ReadAsProject(list, text);
    RegisterFilterBlockReader(kKindIsosurface, {});
    ASSERT_EQ(list.GetCount(), 3);
    auto* readVolume = dynamic_cast<FilterClipping_cls*>(list.GetAt(0));
    auto* readIso = dynamic_cast<FilterClipping_cls*>(list.GetAt(1));
    ASSERT_TRUE(readVolume && readIso);
    EXPECT_EQ(readVolume->GetFilterName(), volumeName);
    EXPECT_EQ(readIso->GetFilterName(), isoName);
    // Stored as "Volume" and translated again on reading, so the entry shows the German label it
    // had before.
    EXPECT_EQ(readVolume->GetTargetName(), wxT("Volumen"));
    EXPECT_EQ(readIso->GetTargetName(), wxT("Iso Volume"));
    EXPECT_EQ(readIso->GetParameter()->WriteConfig(), parameterText);
    EXPECT_NE(readIso->GetParameter(), box) << "a block read takes a new place in the table";
    EXPECT_EQ(timeLine.Find(isoName), readIso->GetParameter());
}

TEST_F(ClippingRows, FollowTrackingIsEditedInTheDialogAndNeverReadFromAFile)
{
    ASSERT_TRUE(ClippingFollowTracking.flag) << "on at every start";
    FilterParamList_cls& list = List(0);
    // The key stands once inside the block and once after it, so both the entry's reader and the
    // line loop meet it. Neither may change the flag.
    ReadAsProject(list, wxT("--ClipBox\nFilterValid=1\nClippingFollowTracking=0\n--END\nClippingFollowTracking=0\n"));
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_TRUE(ClippingFollowTracking.flag);
    EXPECT_EQ(list.ToText().Find(wxT("ClippingFollowTracking")), wxNOT_FOUND);

    list.SelectEntry(list.GetAt(0)->GetRow(), false);
    vxtest::Ui().Reset();
    wxString title;
    bool shownChecked = false;
    // OpenSelected blocks in the modal dialog. The second callback works the dialog while it is
    // open, and the last one reports a failure if none appeared.
    const int result = vxtest::ShowWithTimer(
        [&] {
            list.OpenSelected();
            return 0;
        },
        [&] {
            // Under a virtual display the active window need not be the dialog, so the top-level
            // windows are searched for a modal one if the first attempt fails.
            auto* dialog = dynamic_cast<MultiNumericalInputs_cls*>(wxGetActiveWindow());
            if (!dialog) {
                for (wxWindow* window : wxTopLevelWindows)
                    if (auto* found = dynamic_cast<MultiNumericalInputs_cls*>(window); found && found->IsModal())
                        dialog = found;
            }
            ASSERT_NE(dialog, nullptr);
            title = dialog->GetTitle();
            auto* box = dynamic_cast<wxCheckBox*>(dialog->items[0].control);
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(dialog->items[0].label, wxT("Follow Tracking"));
            shownChecked = box->GetValue();
            box->SetValue(false);
            // The flag is taken over when OK is handled, so the unchecked box alone is not enough;
            // the event also ends the dialog and lets OpenSelected return.
            wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
            ok.SetEventObject(dialog);
            dialog->GetEventHandler()->ProcessEvent(ok);
        },
        [] { ADD_FAILURE() << "the advanced dialog did not open"; });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(title, wxT("Advanced Setting"));
    EXPECT_TRUE(shownChecked);
    EXPECT_FALSE(ClippingFollowTracking.flag);
    EXPECT_FALSE(vxtest::Ui().Posted(6103)) << "no refresh after the clipping dialog";
    // The flag is shared by the whole process, so it is put back for the tests that follow.
    ClippingFollowTracking.flag = true;
}

// ---- names and what an undo gives back

TEST_F(ClippingRows, ANewEntryNeverTakesANameAnotherBearsAndADeleteTakesOnlyItsOwnRow)
{
    FilterParamList_cls& list = List(0);
    FilterClipping_cls* first = AddClipping(0);
    ASSERT_EQ(first->GetFilterName(), wxT("Clipping00"));
    // The first entry takes the very name that the next add would give. The counter doesn't know
    // of it, so the second entry has to be told apart by the "@".
    list.RenameEntry(first, wxT("Clipping01"));
    ASSERT_EQ(first->GetFilterName(), wxT("Clipping01"));

    FilterClipping_cls* second = AddClipping(0);
    EXPECT_EQ(second->GetFullName(), wxT("Clipping01"));
    EXPECT_EQ(second->GetFilterName(), wxT("Clipping01@")) << "the name the renamed entry bears stays its own";
    EXPECT_EQ(timeLine.Find(wxT("Clipping01")), first->GetParameter());
    EXPECT_EQ(timeLine.Find(wxT("Clipping01@")), second->GetParameter());

    Choose(second, wxT("All"));
    list.DeleteEntry(second);
    ASSERT_EQ(list.GetCount(), 1);
    // Both entries have Clipping01 somewhere in their names: the first as its shown name, the
    // second as its full name. A delete that looked up the time line by the full name would take
    // the first entry's row.
    ASSERT_EQ(timeLine.rows.size(), 1u);
    EXPECT_EQ(timeLine.Find(wxT("Clipping01")), first->GetParameter());

    ASSERT_TRUE(GetCommandHistory().Undo());
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetAt(1)->GetFilterName(), wxT("Clipping01@"));
    EXPECT_EQ(timeLine.rows.size(), 2u);
}

TEST_F(ClippingRows, UndoingTheDeleteOfATargetGivesItsClippingRowsTheirTargetBack)
{
    FilterParamList_cls& list = List(1);
    CommandHistory_cls& history = GetCommandHistory();
    // Entry 0 is the target and the clipping, added next, is entry 1. The clipping is not deleted
    // here, so its pointer holds throughout, while the target is a new object after each undo.
    PushMenuAdd(history, list, std::make_unique<ComFixPositionParamAdd_cls>(&list, -1, nullptr));
    FilterBase_cls* tracker = list.GetAt(0);
    const wxString target = tracker->GetFilterName();
    FilterClipping_cls* clipping = AddClipping(1);
    Choose(clipping, target);
    ASSERT_EQ(clipping->GetTargetName(), target);

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // Fetched from the list each time: in the second round tracker is long gone, and the entry
        // to delete is one that an undo made.
        list.DeleteEntry(list.GetAt(0));
        ASSERT_EQ(list.GetCount(), 1);
        EXPECT_NE(clipping->GetTargetName(), target) << "the choice no longer offers it";

        ASSERT_TRUE(history.Undo());
        ASSERT_EQ(list.GetCount(), 2);
        EXPECT_EQ(list.GetAt(0)->GetFilterName(), target);
        EXPECT_EQ(clipping->GetTargetName(), target);
        // What a save writes now.
        EXPECT_NE(clipping->ToText().Find(wxT("ClippingTargetStr=") + target), wxNOT_FOUND) << clipping->ToText();
        // Deletes and restores once more, so the second round starts from what a redo and its undo
        // left, not from the first undo.
        history.Redo();
        ASSERT_TRUE(history.Undo());
    }
}

TEST_F(ClippingRows, WhatChangedAfterAnAddOrADeleteComesBackWithTheEntry)
{
    FilterParamList_cls& list = List(2);
    CommandHistory_cls& history = GetCommandHistory();

    // Undo and redo of its add: the name and target chosen since come back,
    // on the same box.
    FilterClipping_cls* added = AddClipping(2);
    Parameter_cls* box = added->GetParameter();
    list.RenameEntry(added, wxT("Cut"));
    Choose(added, wxT("Object"));
    // Two undos empty the list: the first takes back the target and the second the add. The rename
    // between them recorded no step.
    ASSERT_TRUE(history.Undo());
    ASSERT_TRUE(history.Undo());
    ASSERT_EQ(list.GetCount(), 0);
    history.Redo();
    ASSERT_EQ(list.GetCount(), 1);
    auto* again = dynamic_cast<FilterClipping_cls*>(list.GetAt(0));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetFilterName(), wxT("Cut"));
    EXPECT_EQ(again->GetTargetName(), wxT("Volume")) << "the target edit is undone still";
    // The step was recorded with the first entry, which no longer exists. Its redo has to reach
    // the entry that the redone add put in that place.
    history.Redo();
    EXPECT_EQ(again->GetTargetName(), wxT("Object"));
    EXPECT_EQ(again->GetParameter(), box);
    EXPECT_EQ(timeLine.Find(wxT("Cut")), box);

    // Redo and undo of a delete after the entry was renamed.
    list.DeleteEntry(again);
    ASSERT_TRUE(history.Undo());
    auto* back = dynamic_cast<FilterClipping_cls*>(list.GetAt(0));
    // Renamed after the undo, so the delete step still knows the older name Cut. The redo has to
    // note the name anew when it removes the entry, or the next undo would bring Cut back.
    list.RenameEntry(back, wxT("Renamed"));
    history.Redo();
    ASSERT_EQ(list.GetCount(), 0);
    ASSERT_TRUE(history.Undo());
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.GetAt(0)->GetFilterName(), wxT("Renamed"));
    EXPECT_EQ(timeLine.Find(wxT("Renamed")), box);

    // A name another entry took meanwhile gets the "@" a rename would give.
    FilterClipping_cls* other = AddClipping(2);
    // With the entry gone its name is free, and other takes it without an "@". The returning entry
    // then finds the name taken and is the one that has to give way.
    list.DeleteEntry(list.GetAt(0));
    list.RenameEntry(other, wxT("Renamed"));
    ASSERT_EQ(other->GetFilterName(), wxT("Renamed"));
    ASSERT_TRUE(history.Undo());
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetAt(0)->GetFilterName(), wxT("Renamed@"));
    EXPECT_EQ(other->GetFilterName(), wxT("Renamed"));
}

// ---- the fog entry

namespace {

class FogRows : public FilterPanelsTest {
protected:
    // Null if the last entry is no fog, which the tests check before they use it.
    PovFog_cls* AddFog(int32_t slot)
    {
        FilterParamList_cls& list = List(slot);
        PushMenuAdd(GetCommandHistory(), list, std::make_unique<ComFogParamAdd_cls>(&list, -1, nullptr));
        return dynamic_cast<PovFog_cls*>(list.GetAt(list.GetCount() - 1));
    }
    // Returns the target's line from the entry's saved text, key included and without the line
    // end, for instance "FogTargetStr=Volume". Empty when the text has no such line, so a missing
    // line fails the comparison.
    static wxString StoredLine(PovFog_cls* fog)
    {
        const wxString text = fog->ToText();
        const int at = text.Find(wxT("FogTargetStr="));
        return at == wxNOT_FOUND ? wxString() : text.Mid(static_cast<size_t>(at)).BeforeFirst(wxT('\n'));
    }
};

} // namespace

TEST_F(FogRows, ARenamedIsosurfaceStaysTheTargetThroughSaveReloadDeleteAndUndo)
{
    FilterParamList_cls& list = List(1);
    FilterBase_cls* iso = AddStandIn(1, kKindIsosurface, wxT("IsoA"));
    PovFog_cls* fog = AddFog(1);
    ASSERT_NE(fog, nullptr);
    auto* row = TargetRowOf(fog);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(Texts(row), (std::vector<wxString>{wxT("Volume"), wxT("Global"), wxT("IsoA")}));
    vxtest::ChooseComboText(Choice(row), wxT("IsoA"));
    // The fog holds its target as a name, so the rename has to reach the shown choice and the text
    // that is saved; a stale IsoA would match nothing when read back.
    list.RenameEntry(iso, wxT("Cloud"));
    EXPECT_EQ(fog->GetTargetName(), wxT("Cloud"));
    EXPECT_EQ(StoredLine(fog), wxT("FogTargetStr=Cloud"));

    // Saved and read as a project is read, into another slot's list that
    // holds an isosurface of that name.
    const wxString saved = fog->ToText();
    // Slot 2 has its own isosurface called Cloud, because a choice offers the entries of its own
    // list alone. It is entry 0 and the fog read from the text comes behind it as entry 1.
    FilterParamList_cls& other = List(2);
    AddStandIn(2, kKindIsosurface, wxT("Cloud"));
    ReadAsProject(other, saved);
    ASSERT_EQ(other.GetCount(), 2);
    auto* reread = dynamic_cast<PovFog_cls*>(other.GetAt(1));
    ASSERT_NE(reread, nullptr);
    EXPECT_EQ(reread->GetTargetName(), wxT("Cloud"));

    // Deleted and brought back.
    list.DeleteEntry(fog);
    ASSERT_EQ(list.GetCount(), 1);
    ASSERT_TRUE(GetCommandHistory().Undo());
    auto* back = dynamic_cast<PovFog_cls*>(list.GetAt(1));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetTargetName(), wxT("Cloud"));
    // Looks the fog up by its target, so the lookup must also find the entry that the undo made,
    // not just the choice show the right text.
    EXPECT_EQ(list.NextFogForTarget(wxT("Cloud"), true), back);
}

TEST_F(FogRows, TheTranslatedVolumeIsStoredInEnglish)
{
    vxtest::ScopedTranslations german(vxtest::BuildMoCatalog({{"Volume", "Volumen"}, {"Global", "Weltweit"}}));
    ASSERT_TRUE(german.loaded);
    PovFog_cls* fog = AddFog(0);
    ASSERT_NE(fog, nullptr);
    auto* row = TargetRowOf(fog);
    EXPECT_EQ(row->GetTarget(), wxT("Volumen"));
    EXPECT_EQ(StoredLine(fog), wxT("FogTargetStr=Volume"));
    // The German word is chosen as the user sees it, and the saved line must still hold the
    // English one, so that a project reads the same under any language.
    vxtest::ChooseComboText(Choice(row), wxT("Weltweit"));
    EXPECT_EQ(StoredLine(fog), wxT("FogTargetStr=Global"));
    // The translated word still makes it a global fog with its own container.
    EXPECT_NE(fog->WriteMediaPov("").find("\tmedia { MediaFog00 } }"), std::string::npos);
}
