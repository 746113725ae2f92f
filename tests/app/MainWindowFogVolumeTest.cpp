// The Fog and Volume entries' rows and advanced dialogs in the running main
// window: what the rows show, how the views follow their edits, and that
// each edit is one undo step whose undo gives back what it took.
#include <cmath>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/colordlg.h>
#include <wx/combobox.h>

#include "SlotZeroWindow.h"
#include "app/FrameMain.h"
#include "core/AnimationContext.h"
#include "core/CommandHistory.h"
#include "core/CommandIds.h"
#include "filters/FilterParamList.h"
#include "filters/PovFog.h"
#include "filters/PovFogGUI.h"
#include "filters/PovVolume.h"
#include "filters/PovVolumeGUI.h"
#include "render/CustomColor.h"
#include "render/PreviewProperty.h"
#include "support/ComboChoice.h"
#include "support/NativeDialogs.h"
#include "support/RecordingPresenter.h"
#include "support/SelfDrawnKit.h"
#include "widgets/TextCtrlEX.h"
#include "widgets/ColourDialogEX.h"
#include "widgets/GraphPanel.h"
#include "widgets/MultiNumericalInputsPanel.h"

namespace {

using apptest::Flush;
using apptest::Name;

// Drives the fog and volume entries of slot 0 through their real controls, with a small synthetic
// ball as data. Commands the rows post are only recorded by the test presenter, so the fixture
// forwards them to the main window, and it does so before a picture is taken. The tests share one
// pattern: note the history position, value or picture, make an edit through a control or dialog,
// compare, then often undo and compare with the noted state. Rows are addressed by item index and
// looked up in the row's input panel. Message answers and recorded messages live in the shared
// presenter.
constexpr uint32_t kFogBallSize = 24;

class MainWindowFogVolume : public apptest::SlotZeroWindow {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        // A skip raised in the base SetUp only returns from that function, so without this check
        // the window setup below would still run.
        if (IsSkipped()) return;
        ASSERT_TRUE(ShowWithOpenGL());
        vxtest::WriteDf3(dir / "ball000.df3", kFogBallSize, kFogBallSize, kFogBallSize, 8, [](uint32_t x, uint32_t y, uint32_t z) {
            // The centre is (24 - 1) / 2 = 11.5, between voxels 11 and 12, which keeps the ball
            // symmetric. Along an axis through the middle, voxels 4 to 19 lie 7.5 or less from it
            // and get 200; voxel 3 is 8.5 away and gets 0.
            const double c = (kFogBallSize - 1) / 2.0;
            const double r = std::sqrt((x - c) * (x - c) + (y - c) * (y - c) + (z - c) * (z - c));
            return r < 8.0 ? 200u : 0u;
        });
        OpenInSlotZero(dir / "ball000.df3");
        DeliverPosted();
    }

    // The commands the rows posted reach the main window, as the program's
    // own presenter delivers them.
    void DeliverPosted()
    {
        // The recorder returns the whole list of posted commands, so the loop starts at the first
        // one not yet forwarded. Commands that the handlers post during the Flush are not in this
        // list and wait for the next call.
        const std::vector<int> posted = vxtest::Ui().PostedCommands();
        for (size_t i = delivered; i < posted.size(); ++i) WidgetCommon_cls::PostCommandEvent(frame, posted[i]);
        delivered = posted.size();
        Flush();
    }
    std::vector<unsigned char> PaintNow()
    {
        // Pending commands go first; otherwise the picture could still show the state before the
        // last edit.
        DeliverPosted();
        return Paint();
    }
    void Undo()
    {
        // Undo goes through the main window's command rather than the history object, so its own
        // handling runs too. The second delivery passes on whatever the rows posted while their
        // values were put back.
        WidgetCommon_cls::PostCommandEvent(frame, cmd::Undo);
        Flush();
        DeliverPosted();
    }

    static bool Shown(FilterGUI_cls& row, int32_t item)
    {
        // An item without a control counts as not shown. IsShown reports the control's own flag,
        // not whether its parents are visible, and the item index is not range checked.
        wxWindow* control = row.GetInputs()->items[item].control;
        return control && control->IsShown();
    }
    static wxComboBox* Combo(FilterGUI_cls& row, int32_t item)
    {
        return dynamic_cast<wxComboBox*>(row.GetInputs()->items[item].control);
    }
    // A number typed into a row's field and committed.
    static void Type(FilterGUI_cls& row, int32_t item, double value)
    {
        auto* field = dynamic_cast<AtofTextCtrl_cls*>(row.GetInputs()->items[item].control);
        ASSERT_NE(field, nullptr);
        // Setting the field's value alone does not commit it; TransferFromControls takes it into
        // the entry's value. A failed cast above returns from this helper only, so the calling
        // test goes on.
        field->SetValue(value);
        row.GetInputs()->TransferFromControls(item);
    }
    // Runs `open`, which shows the program's colour dialog, and answers it.
    void AnswerColour(const std::function<void()>& open, int red, int green, int blue, bool ok)
    {
        // The handle is read before `open` runs, so that the helper already knows which window it
        // has to answer.
        void* shown = GetColourDialogEX()->GetDialog()->GetHandle();
        EXPECT_TRUE(vxtest::AnswerColourDialog(shown, open, red, green, blue, ok)) << "the colour dialog was on screen";
        Flush();
    }
    // Opens the entry's advanced dialog as the filter panel does; `edit`
    // works on the shown dialog, then OK or Cancel closes it.
    void InAdvancedDialog(FilterBase_cls* entry, const std::function<void(MultiNumericalInputs_cls&)>& edit, bool ok)
    {
        bool done = false;
        // Queued before OpenSettings because that call blocks in the dialog's modal loop, and the
        // loop is what runs this lambda. Its captures are references to locals, so it has to run
        // before this function returns.
        frame->CallAfter([&] {
            for (wxWindow* top : wxTopLevelWindows) {
                auto* dialog = dynamic_cast<MultiNumericalInputs_cls*>(top);
                // Only a modal dialog is edited and closed; other top-level windows, including
                // dialogs of the same type that are not modal, are passed over.
                if (!dialog || !dialog->IsModal()) continue;
                edit(*dialog);
                dialog->EndModal(ok ? wxID_OK : wxID_CANCEL);
                done = true;
            }
        });
        entry->OpenSettings();
        ASSERT_TRUE(done) << "the dialog was shown";
        Flush();
    }

    // Index of the first recorded command not yet forwarded. It keeps a command from being sent to
    // the main window twice.
    size_t delivered = 0;
};

TEST_F(MainWindowFogVolume, AFogRowShowsWhatItsTargetUsesAndItsEmissionFogsTheViewInOneStep)
{
    CommandHistory_cls& history = GetCommandHistory();
    const std::vector<unsigned char> unfogged = PaintNow();
    ASSERT_FALSE(unfogged.empty());
    auto* fog = AddFromMenu<PovFog_cls>(cmd::AddFog);
    ASSERT_NE(fog, nullptr);
    // The new row takes room from the views: the picture to compare with is
    // the one after it.
    const std::vector<unsigned char> plain = PaintNow();
    auto& row = static_cast<PovFogGUI_cls&>(*fog->GetRow());
    wxComboBox* target = Combo(row, row.GetTargetItem());
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->GetValue(), wxT("Volume"));
    EXPECT_EQ(Differing(PaintNow(), plain), 0) << "a fog in the volume leaves the views alone";

    struct Case {
        const wchar_t* target;
        const wchar_t* type;
        bool typeShown;
        bool layerShown;
    };
    // The order matters, as each case starts from the state the one before left. Layered is first
    // chosen with a global target, then the target goes back to Volume, which must hide the layer
    // fields although the type is still layered. The last case leaves a constant global fog for
    // the pictures below.
    for (const Case& c : {Case{L"Volume", L"Constant", false, false}, Case{L"Global", L"Constant", true, false},
                          Case{L"Global", L"Layered", true, true}, Case{L"Volume", L"Layered", false, false},
                          Case{L"Global", L"Constant", true, false}}) {
        SCOPED_TRACE(wxString(c.target) + wxT(" ") + c.type);
        vxtest::ChooseComboText(target, c.target);
        if (Shown(row, row.GetFogTypeItem())) vxtest::ChooseComboText(Combo(row, row.GetFogTypeItem()), c.type);
        else fog->GetFogData().globalType.value = wxString(c.type) == wxT("Layered") ? 1u : 0u;
        Flush();
        EXPECT_EQ(Shown(row, row.GetFogTypeItem()), c.typeShown);
        EXPECT_EQ(Shown(row, row.GetOffsetItem() + 1), c.layerShown);
        EXPECT_EQ(Shown(row, row.GetScaleHeightItem() + 1), c.layerShown);
        EXPECT_FALSE(Shown(row, row.GetDistanceItem() + 1)) << "the distance factor is never shown";
    }
    ASSERT_EQ(fog->GetTargetName(), wxT("Global"));
    const std::vector<unsigned char> fogged = PaintNow();
    EXPECT_GT(Differing(fogged, plain), 100) << "a constant global fog tints the view";

    const int32_t before = history.GetPosition();
    // The number field lies two items after the index the row returns for the emission. The value
    // goes from 0.1 to 1.0, and the undo below has to bring back 0.1.
    Type(row, row.GetEmissionItem() + 2, 1.0);
    EXPECT_FLOAT_EQ(fog->GetFogData().emission.value, 1.0f);
    EXPECT_EQ(history.GetPosition(), before + 1);
    const std::vector<unsigned char> thick = PaintNow();
    EXPECT_GT(Differing(thick, fogged), 100) << "a stronger emission brings the fog closer";

    Undo();
    EXPECT_EQ(history.GetPosition(), before);
    EXPECT_FLOAT_EQ(fog->GetFogData().emission.value, 0.1f);
    EXPECT_EQ(Differing(PaintNow(), fogged), 0);
}

TEST_F(MainWindowFogVolume, ColoursChosenInTheRowsAreOneStepEachAndCancelChangesNothing)
{
    CommandHistory_cls& history = GetCommandHistory();
    auto* fog = AddFromMenu<PovFog_cls>(cmd::AddFog);
    ASSERT_NE(fog, nullptr);
    wxWindow* button = fog->GetRow()->GetButton(0);
    ASSERT_NE(button, nullptr);
    const auto press = [button] {
        wxCommandEvent click(wxEVT_BUTTON, button->GetId());
        click.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(click);
        Flush();
    };
    auto* volume = dynamic_cast<PovVolume_cls*>(list->GetAt(0));
    ASSERT_NE(volume, nullptr);
    auto& volumeRow = static_cast<PovVolumeGUI_cls&>(*volume->GetRow());
    PanelColorBar_cls* bar = volumeRow.GetColorBar();
    ASSERT_NE(bar, nullptr);
    const auto clickBar = [bar] {
        vxtest::SendMouse(bar, wxEVT_LEFT_DOWN, 10, 5, true);
        Flush();
    };
    EXPECT_EQ(bar->caption, wxT("Mono Color"));

    struct Case {
        const char* name;
        std::function<void()> open;
        // Points into the entry's live data, so each comparison reads the present colour. The
        // starting colour is therefore copied into a vector before the dialog opens.
        const float* colour;
    };
    for (const Case& c : {Case{"fog colour", press, fog->GetFogData().color.values},
                          Case{"mono colour", clickBar, volume->GetVolumeData().monoColor.values}}) {
        SCOPED_TRACE(c.name);
        const std::vector<float> start(c.colour, c.colour + 3);
        const int32_t before = history.GetPosition();
        // Cancel comes first, while colour and history are still untouched, and gets the same
        // colour as the OK below, so only the way of closing differs.
        AnswerColour(c.open, 255, 128, 0, false);
        EXPECT_EQ(history.GetPosition(), before) << "Cancel pushes nothing";
        EXPECT_EQ(std::vector<float>(c.colour, c.colour + 3), start);

        AnswerColour(c.open, 255, 128, 0, true);
        EXPECT_FLOAT_EQ(c.colour[0], 1.0f);
        // The dialog works in bytes and the entry in fractions: 128 / 255 = 0.50196, while 255
        // gives 1 and 0 gives 0.
        EXPECT_NEAR(c.colour[1], 0.50196f, 1e-5);
        EXPECT_FLOAT_EQ(c.colour[2], 0.0f);
        EXPECT_EQ(history.GetPosition(), before + 1);
        Undo();
        EXPECT_EQ(std::vector<float>(c.colour, c.colour + 3), start);
    }
}

TEST_F(MainWindowFogVolume, AdvancedDialogsKeepTheirEditsAsOneStepOnOkAndNoneOnCancel)
{
    CommandHistory_cls& history = GetCommandHistory();
    auto* fog = AddFromMenu<PovFog_cls>(cmd::AddFog);
    ASSERT_NE(fog, nullptr);
    auto* volume = dynamic_cast<PovVolume_cls*>(list->GetAt(0));
    ASSERT_NE(volume, nullptr);
    PovFogData_cls& fogData = fog->GetFogData();
    PovVolumeData_cls& volumeData = volume->GetVolumeData();

    // The fog: container, half size, scattering type.
    const auto editFog = [](MultiNumericalInputs_cls& dialog) {
        vxtest::ChooseComboText(dynamic_cast<wxComboBox*>(dialog.items[0].control), wxT("SPHERE"));
        auto* half = dynamic_cast<AtofTextCtrl_cls*>(dialog.items[1].control);
        // A failure here leaves only this lambda; InAdvancedDialog still closes the dialog, so the
        // modal loop ends and the test does not hang.
        ASSERT_NE(half, nullptr);
        half->SetValue(50.0);
        dialog.TransferFromControls(1);
        vxtest::ChooseComboText(dynamic_cast<wxComboBox*>(dialog.items[3].control), wxT("Rayleigh"));
    };
    // The volume: local sampling on, the minimum and the noise.
    const auto editVolume = [](MultiNumericalInputs_cls& dialog) {
        dialog.items[1].SetValueBool(true);
        *static_cast<int32_t*>(dialog.items[3].var) = 32;
        // The minimum was written through the item's variable pointer, past its control, so the
        // controls are brought in step before the next choice. The cast has no check: item 3 has
        // to stay bound to a 32-bit integer.
        dialog.UpdateAllControls(true);
        vxtest::ChooseComboText(dynamic_cast<wxComboBox*>(dialog.items[9].control), wxT("agate"));
    };
    const int32_t start = history.GetPosition();
    // The cancelled runs come first, so the checks that follow compare with the starting values,
    // and the same edits are then repeated with OK.
    InAdvancedDialog(fog, editFog, false);
    InAdvancedDialog(volume, editVolume, false);
    EXPECT_EQ(history.GetPosition(), start);
    EXPECT_EQ(fogData.globalContainer.value, 0u);
    EXPECT_FLOAT_EQ(fogData.containerSize.values[0], 100.0f);
    EXPECT_EQ(fogData.scatterType.value, 0u);
    EXPECT_FALSE(volumeData.useLocalSet.flag);
    EXPECT_EQ(volumeData.sampleMin.value, 64);
    EXPECT_EQ(volumeData.noise.value, 0u);

    InAdvancedDialog(fog, editFog, true);
    // Container, half size and scattering type were all changed, yet the history moves by one: the
    // step belongs to the dialog, not to the single field.
    EXPECT_EQ(history.GetPosition(), start + 1);
    EXPECT_EQ(fogData.globalContainer.value, 1u);
    EXPECT_FLOAT_EQ(fogData.containerSize.values[0], 50.0f);
    EXPECT_EQ(fogData.scatterType.value, 3u);
    InAdvancedDialog(volume, editVolume, true);
    EXPECT_EQ(history.GetPosition(), start + 2);
    EXPECT_TRUE(volumeData.useLocalSet.flag);
    EXPECT_EQ(volumeData.sampleMin.value, 32);
    EXPECT_EQ(volumeData.noise.value, 2u);
    // OK on a dialog left as it was pushes nothing.
    InAdvancedDialog(volume, [](MultiNumericalInputs_cls&) {}, true);
    EXPECT_EQ(history.GetPosition(), start + 2);

    // Steps come back in reverse order: the first undo restores the volume's three values, the
    // second the fog's.
    Undo();
    EXPECT_FALSE(volumeData.useLocalSet.flag);
    EXPECT_EQ(volumeData.sampleMin.value, 64);
    EXPECT_EQ(volumeData.noise.value, 0u);
    Undo();
    EXPECT_EQ(fogData.globalContainer.value, 0u);
    EXPECT_FLOAT_EQ(fogData.containerSize.values[0], 100.0f);
    EXPECT_EQ(fogData.scatterType.value, 0u);
}

TEST_F(MainWindowFogVolume, TheVolumeRowRecoloursTheViewAndUndoBringsItBack)
{
    CommandHistory_cls& history = GetCommandHistory();
    auto* volume = dynamic_cast<PovVolume_cls*>(list->GetAt(0));
    ASSERT_NE(volume, nullptr);
    auto& row = static_cast<PovVolumeGUI_cls&>(*volume->GetRow());
    // Colouring 0 is mono colour. The method control appears once a map is chosen and has to
    // vanish again when the undo returns to 0.
    EXPECT_FALSE(Shown(row, row.GetMethodItem())) << "mono colour has no colouring method";
    const std::vector<unsigned char> plain = PaintNow();

    const int32_t before = history.GetPosition();
    vxtest::ChooseComboText(Combo(row, row.GetColoringItem()), wxT("Red-Yellow"));
    EXPECT_EQ(volume->GetVolumeData().color.value, 1);
    EXPECT_EQ(history.GetPosition(), before + 1);
    EXPECT_TRUE(Shown(row, row.GetMethodItem()));
    EXPECT_EQ(row.GetColorBar()->caption, wxT("Pseudo Color"));
    const std::vector<unsigned char> recoloured = PaintNow();
    EXPECT_GT(Differing(recoloured, plain), 100);

    Undo();
    EXPECT_EQ(volume->GetVolumeData().color.value, 0);
    EXPECT_FALSE(Shown(row, row.GetMethodItem()));
    EXPECT_EQ(Differing(PaintNow(), plain), 0);
}

TEST_F(MainWindowFogVolume, CustomMapsAreListedAndTheRgbaQuestionComesOncePerRun)
{
    auto* volume = dynamic_cast<PovVolume_cls*>(list->GetAt(0));
    ASSERT_NE(volume, nullptr);
    auto& row = static_cast<PovVolumeGUI_cls&>(*volume->GetRow());
    CustomColor_cls& colours = *core->GetCustomColours();
    while (colours.GetCount() < 5) colours.AddNewItem();
    // The maps were added to the store directly, so the row has to rebuild its list. Five custom
    // maps, Color 0 to Color 4, follow ten other entries, which makes 15 in all and puts Color 2
    // at index 10 + 2 = 12.
    volume->RefreshGUI();
    ASSERT_EQ(row.GetColoringTexts().size(), 15u);
    EXPECT_EQ(row.GetColoringTexts().back(), wxT("Color 4"));
    wxComboBox* coloring = Combo(row, row.GetColoringItem());
    EXPECT_EQ(coloring->GetCount(), 15u);

    PreviewProperty_cls* preview = frame->GetPreviewSettings();
    ASSERT_NE(preview, nullptr);
    preview->textureType.value = 0;
    // The flag is shared by all rows for the whole run, so a test that ran earlier in the same
    // process could have used up the question.
    PovVolumeGUI_cls::RgbaQuestionAsked() = false;
    const size_t shown = vxtest::Ui().Messages().size();
    // Only one answer is queued, though two custom maps are chosen. The message count may grow by
    // one, and the No must leave the texture type at 0.
    vxtest::Ui().QueueAnswer(wxID_NO);
    vxtest::ChooseComboText(coloring, wxT("Color 2"));
    EXPECT_EQ(volume->GetVolumeData().color.value, 12);
    EXPECT_EQ(row.GetColorBar()->caption, wxT("Color Curve"));
    vxtest::ChooseComboText(coloring, wxT("Color 3"));
    ASSERT_EQ(vxtest::Ui().Messages().size(), shown + 1) << "asked once, even after no";
    EXPECT_EQ(vxtest::Ui().Messages().back().text, wxT("To use color curvem, preview mode must be RGBA"));
    EXPECT_EQ(preview->textureType.value, 0u);
    EXPECT_TRUE(vxtest::Ui().Posted(6103));
}

TEST_F(MainWindowFogVolume, ColouringByASlotOfAnotherSizeIsRefusedAndLeavesTheHistoryAlone)
{
    CommandHistory_cls& history = GetCommandHistory();
    DF3SeqCtrl_cls& controller = *frame->GetDataController();
    vxtest::WriteDf3(dir / "small000.df3", 8, 8, 8, 8, [](uint32_t, uint32_t, uint32_t) { return 50u; });
    // The slot is made active before the open command, so the 8-voxel cube lands in slot 1 while
    // slot 0 keeps its 24-voxel ball.
    controller.SetActiveSlotIndex(1);
    fileAnswer = Name(dir / "small000.df3");
    WidgetCommon_cls::PostCommandEvent(frame, cmd::OpenDataFile);
    Flush();
    PaintNow();
    auto& slot1 = dynamic_cast<FilterParamList_cls&>(controller.GetSlotParams(1));
    ASSERT_EQ(slot1.GetCount(), 1);
    auto* volume = dynamic_cast<PovVolume_cls*>(slot1.GetAt(0));
    ASSERT_NE(volume, nullptr);
    auto& row = static_cast<PovVolumeGUI_cls&>(*volume->GetRow());
    // A map has to be chosen first, as the method control is hidden for mono colour.
    vxtest::ChooseComboText(Combo(row, row.GetColoringItem()), wxT("Pink"));
    ASSERT_TRUE(Shown(row, row.GetMethodItem()));

    struct Case {
        const wchar_t* method;
        bool refused;
    };
    // Slot 0 is refused because 24 differs from 8, and slot 2 because no data was opened there.
    // The accepted choices between them differ from each other, so each one adds a step.
    for (const Case& c : {Case{L"color by Slot0", true}, Case{L"color by Slot1", false}, Case{L"color by this", false},
                          Case{L"color by Slot2", true}}) {
        SCOPED_TRACE(c.method);
        vxtest::Ui().Reset();
        const int32_t before = history.GetPosition();
        // Read anew in each pass: after a refusal both the stored value and the combo's selection
        // must be back at the last accepted choice, not at the first one.
        const int32_t previous = volume->GetVolumeData().dataForColoring.value;
        vxtest::ChooseComboText(Combo(row, row.GetMethodItem()), c.method);
        if (c.refused) {
            ASSERT_EQ(vxtest::Ui().Messages().size(), 1u);
            EXPECT_EQ(vxtest::Ui().Messages()[0].text, wxT("Size of target slot is not the same."));
            EXPECT_EQ(volume->GetVolumeData().dataForColoring.value, previous);
            EXPECT_EQ(Combo(row, row.GetMethodItem())->GetSelection(), previous);
            EXPECT_EQ(history.GetPosition(), before);
        } else {
            EXPECT_TRUE(vxtest::Ui().Messages().empty()) << "the own slot never compares";
            EXPECT_EQ(history.GetPosition(), before + 1);
        }
    }
}

} // namespace
