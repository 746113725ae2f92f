// The texture property dialog under Xvfb, driven by the events its controls
// send: rows that follow the choices, edits that reach the material at once
// as one undo step each, the colour dialogs answered as a user would, and the
// POV-Ray text that follows.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/colordlg.h>
#include <wx/notebook.h>
#include <wx/slider.h>

#include "MaterialScene.h"
#include "PovPictures.h"
#include "core/AnimationContext.h"
#include "core/CommandHistory.h"
#include "filters/FilterParamList.h"
#include "filters/FilterTestKit.h"
#include "filters/FilterWithTextureData.h"
#include "filters/TexPropertyCtrl.h"
#include "filters/TexPropertyGUI.h"
#include "render/ColorMapTable.h"
#include "render/CustomColor.h"
#include "support/NativeDialogs.h"
#include "support/PovRayCheck.h"
#include "support/GtkLookUp.h"
#include "support/RealInput.h"
#include "support/RecordingPresenter.h"
#include "support/TestEnv.h"
#include "widgets/AtoWXSTextPathCtrl.h"
#include "widgets/AtoiComboCtrl.h"
#include "widgets/ColourDialogEX.h"
#include "widgets/GraphPanel.h"
#include "widgets/InputFormDriver.h"
#include "widgets/MultiNumericalInputsPanel.h"
#include "widgets/TextCtrlEX.h"
#include "widgets/WidgetFixture.h"

namespace {

using Material = FilterWithTextureData_cls;
using Panel = MultiNumericalInputsPanel_cls;
using Item = NumericalInputItem_cls;
using Gui = TexPropertyGUI_cls;
using vxtest::IsRowShown;
using vxtest::SelectChoice;

// Fixture that gives each test its own colour table with two custom maps, a shared colour dialog,
// a controller with its dialog, and a material whose alpha is linked to a plain double. Tests
// attach the material, send events to the dialog's controls through the helpers below, then
// compare the material, the undo history and the commands recorded by vxtest::Ui().
class TexPropertyDialog : public vxtest::WidgetTest {
protected:
    void SetUp() override
    {
        vxtest::WidgetTest::SetUp();
        // A skip raised in the base SetUp leaves only that function, so it has to be tested again
        // here. GoogleTest still runs TearDown after a skip, which is why TearDown copes with a
        // null controller and a null colour dialog.
        if (IsSkipped()) return;
        AnimationContext::Get().Reset();
        ColorMapTable_cls& table = GetColorMapTable();
        // The table owns the custom colours through the unique_ptr. `colours` is only a borrowed
        // pointer, good until TearDown puts nullptr in their place.
        table.SetCustomColours(std::make_unique<CustomColor_cls>(nullptr, &table));
        colours = table.GetCustomColours();
        // Two maps make a colour choice of three entries. Entry 0 is the mono colour and entry n
        // stands for map n - 1, so choosing 2 later selects map index 1.
        colours->AddNewItem();
        colours->AddNewItem();
        SetColourDialogEX(new ColourDialogEX(frame, *wxBLACK, true));
        controller = std::make_unique<TexPropertyCtrl_cls>(frame);
        dialog = controller->GetDialog();
        material.LinkAlphaValue(&linkedAlpha);
        // The history and the recorded commands are emptied last, so nothing done during set-up
        // counts. The tests rely on this when they compare absolute lengths and positions.
        GetCommandHistory().Clear();
        vxtest::Ui().Reset();
    }
    void TearDown() override
    {
        // The controller goes first because it was handed a pointer to `material`. By member order
        // alone the material would be destroyed before the controller, since it is declared later.
        controller.reset();
        if (ColourDialogEX* shared = GetColourDialogEX()) {
            // The shared pointer is cleared before the delete, so code that asks for the dialog
            // while it is being destroyed finds null and not a dying window.
            SetColourDialogEX(nullptr);
            delete shared;
        }
        GetColorMapTable().SetCustomColours(nullptr);
        AnimationContext::Get().Reset();
        vxtest::WidgetTest::TearDown();
    }

    void Attach(const wxString& name = wxT("Mat"))
    {
        // The target is set before the dialog is shown, so the rows already match the material.
        // Values a test writes into the material directly must therefore be set before this call,
        // or be followed by another Attach.
        controller->SetTarget(&material, name, nullptr);
        controller->ShowGUI(frame);
        vxtest::Flush();
    }
    Panel* Upper() const { return dialog->GetUpperPanel(); }
    Panel* Page(int32_t page) const { return dialog->GetPage(page); }
    const Gui::Rows& Rows() const { return dialog->GetRows(); }

    // Types the text into the field of a slider row (header + 2) and presses Enter.
    static void Type(Panel* panel, int32_t field, const wxString& text)
    {
        // A slider row takes three items: with the header at index r, the slider is r + 1 and the
        // number field r + 2. The cast is unchecked, so `field` must be the index of a number
        // field.
        auto* box = static_cast<AtofTextCtrl_cls*>(panel->GetItemWindow(field));
        box->ChangeValue(text);
        PostEnterChar(panel, box->GetId());
        vxtest::Flush();
    }
    static void Scroll(wxSlider* slider, wxEventType type, int position)
    {
        // Setting a wxSlider from code sends no scroll event, so one is built by hand. The slider
        // is moved first, so a handler sees the same position whether it asks the slider or the
        // event.
        slider->SetValue(position);
        wxScrollEvent event(type, slider->GetId(), position, wxHORIZONTAL);
        event.SetEventObject(slider);
        slider->HandleWindowEvent(event);
        vxtest::Flush();
    }
    // The row index of the slider group labelled so.
    static int32_t RowLabelled(Panel* panel, const wxString& label)
    {
        for (int32_t i = 0; i < static_cast<int32_t>(panel->items.size()); ++i)
            if (panel->items[i].label == label) return i;
        // ADD_FAILURE does not stop the test, so a missing label is reported and the caller goes
        // on with row 0. The index returned otherwise is that of the first item with the label,
        // the header from which the offsets + 1 and + 2 are counted.
        ADD_FAILURE() << "no row " << label;
        return 0;
    }
    void ClickColourBar()
    {
        // The mouse event is made by hand, so its id and source must be filled in as a real click
        // would have them. HandleWindowEvent is synchronous: if the click opens a modal dialog,
        // this call does not come back until that dialog is closed.
        PanelColorBar_cls* bar = dialog->GetColorBar();
        wxMouseEvent click(wxEVT_LEFT_DOWN);
        click.SetId(bar->GetId());
        click.SetEventObject(bar);
        click.m_x = 10;
        click.m_y = 5;
        bar->HandleWindowEvent(click);
        vxtest::Flush();
    }
    // Clicks the mono colour bar and answers the colour dialog with OK on
    // the colour, or with Cancel when `ok` is false.
    void PickMonoColour(int red, int green, int blue, bool ok)
    {
        // The handle is taken from the shared dialog made in SetUp. The click is passed on as a
        // lambda because it blocks while the dialog is open, so AnswerColourDialog has to arrange
        // the answer around it.
        void* shown = GetColourDialogEX()->GetDialog()->GetHandle();
        const bool answered = vxtest::AnswerColourDialog(shown, [this] { ClickColourBar(); }, red, green, blue, ok);
        EXPECT_TRUE(answered) << "the colour dialog was on screen";
        vxtest::Flush();
    }

    CustomColor_cls* colours = nullptr;
    std::unique_ptr<TexPropertyCtrl_cls> controller;
    Gui* dialog = nullptr;
    // Stands in for an alpha kept outside the material. The material gets its address, so an alpha
    // edit in the dialog shows up here.
    double linkedAlpha = 0.0;
    Material material;
};

TEST_F(TexPropertyDialog, ExistsHiddenFromTheStartAndIsTitledByItsTarget)
{
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->IsShown());
    EXPECT_EQ(dialog->GetTitle(), wxT("Texture Property Configure"));
    EXPECT_EQ(dialog->GetName(), wxT("dialogBox"));
    wxNotebook* notebook = dialog->GetNotebook();
    EXPECT_EQ(notebook->GetId(), Gui::kNotebookId);
    ASSERT_EQ(notebook->GetPageCount(), 4u);
    const wxString titles[] = {wxT("Bump Map"), wxT("Mirror"), wxT("Interior"), wxT("Options")};
    for (size_t page = 0; page < 4; ++page) EXPECT_EQ(notebook->GetPageText(page), titles[page]);
    EXPECT_FALSE(Upper()->IsEnabled()) << "nothing is attached yet";

    Attach(wxT("VolumeBox"));
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_EQ(dialog->GetTitle(), wxT("VolumeBox:Texture Property Configure"));
    EXPECT_TRUE(Upper()->IsEnabled());
    auto* choice = static_cast<AtoiComboCtrl_cls*>(Upper()->GetItemWindow(Rows().colorChoice));
    // One mono entry plus the two maps from SetUp. The labels count maps from zero, so the last of
    // the three entries reads "Color 1".
    ASSERT_EQ(choice->GetCount(), 3u);
    EXPECT_EQ(choice->GetString(2), wxT("Color 1"));

    // A map added while the dialog is open: the main window's refresh lengthens the choice.
    colours->AddNewItem();
    // `choice` was fetched before the refresh and is used again after it, so the refresh has to
    // refill the same control and must not build a new one.
    controller->RefreshColorChoice();
    EXPECT_EQ(choice->GetCount(), 4u);
    EXPECT_EQ(choice->GetString(3), wxT("Color 2"));

    wxCommandEvent close(wxEVT_BUTTON, wxID_CANCEL);
    dialog->HandleWindowEvent(close);
    vxtest::Flush();
    EXPECT_FALSE(dialog->IsShown()) << "closing hides the dialog";
    EXPECT_EQ(controller->GetDialog(), dialog) << "and keeps it";
}

TEST_F(TexPropertyDialog, ChoosingAColourMapShowsTheMappingRowsAndPostsTheRefreshes)
{
    Attach();
    // The row indices differ in kind: `mapping` is a header whose choice control is one item
    // further, while `pattern` and `imagePath` are the controls themselves. This is why some
    // checks add 1 and others do not.
    EXPECT_FALSE(IsRowShown(Upper(), Rows().mapping + 1)) << "a mono material has no mapping";
    EXPECT_FALSE(IsRowShown(Upper(), Rows().pattern));
    EXPECT_FALSE(IsRowShown(Upper(), Rows().imagePath));
    EXPECT_FALSE(IsRowShown(Upper(), Rows().plugin));
    EXPECT_EQ(dialog->GetColorBar()->caption, wxT("Mono Color"));

    SelectChoice(Upper(), Rows().colorChoice, 1);
    EXPECT_EQ(material.colorType.value, 1u);
    EXPECT_TRUE(IsRowShown(Upper(), Rows().mapping + 1));
    EXPECT_EQ(dialog->GetColorBar()->caption, wxT("Color Curve"));
    const std::vector<int> posted = vxtest::Ui().PostedCommands();
    // At least three commands are needed for the checks below: the first must be the applied
    // command and the last two the map change followed by the full refresh. The guard also keeps
    // `end() - 2` valid. What is posted in between is left open.
    ASSERT_GE(posted.size(), 3u);
    EXPECT_EQ(posted.front(), TexPropertyCtrl_cls::kAppliedCommand);
    const std::vector<int> last(posted.end() - 2, posted.end());
    EXPECT_EQ(last, (std::vector<int>{TexPropertyCtrl_cls::kColourMapsChangedCommand,
                                      TexPropertyCtrl_cls::kFullRefreshCommand}));

    // By pattern with a gradient shows its placement; aoi hides it again.
    SelectChoice(Upper(), Rows().mapping + 1, 1);
    SelectChoice(Upper(), Rows().pattern, 9);
    EXPECT_TRUE(IsRowShown(Upper(), Rows().origin + 1));
    EXPECT_TRUE(IsRowShown(Upper(), Rows().scaleTurb + 1));
    EXPECT_TRUE(IsRowShown(Upper(), Rows().axisRepeat + 1));
    SelectChoice(Upper(), Rows().pattern, 1);
    EXPECT_FALSE(IsRowShown(Upper(), Rows().origin + 1));
    EXPECT_FALSE(IsRowShown(Upper(), Rows().scaleTurb + 1));
    EXPECT_FALSE(IsRowShown(Upper(), Rows().axisRepeat + 1));
    EXPECT_EQ(material.patternType.value, 1u);
}

TEST_F(TexPropertyDialog, NoTransmitHidesAlphaAndTheInteriorFadeRows)
{
    // Set before Attach so that the dialog opens with the alpha and fade rows visible. Without
    // this, finding them hidden later would not show that the choice had hidden them.
    material.transmitType.value = 1;
    Attach();
    Panel* interior = Page(Gui::kInteriorPage);
    EXPECT_TRUE(IsRowShown(Upper(), Rows().alpha + 1));
    EXPECT_TRUE(IsRowShown(interior, Rows().ior + 1));
    const int32_t transmit = RowLabelled(Upper(), wxT("Transmit Type"));
    SelectChoice(Upper(), transmit, 0);
    EXPECT_EQ(material.transmitType.value, 0u);
    EXPECT_FALSE(IsRowShown(Upper(), Rows().alpha + 1));
    EXPECT_FALSE(IsRowShown(Upper(), Rows().renderRow + 1));
    // `fadeColor` is the button itself and is tested directly, while the other three are headers
    // whose slider sits at + 1.
    for (int32_t row : {Rows().fadeColor, Rows().fadeDistance + 1, Rows().ior + 1, Rows().dispersion + 1})
        EXPECT_FALSE(IsRowShown(interior, row)) << row;
    // Only the rows that depend on transmission go. Subsurface scattering and back diffuse sit on
    // the same page and must stay, so hiding the whole page would fail here.
    EXPECT_TRUE(IsRowShown(interior, RowLabelled(interior, wxT("SSS Factor")) + 1));
    EXPECT_TRUE(IsRowShown(interior, RowLabelled(interior, wxT("Back Diffuse")) + 1));
}

TEST_F(TexPropertyDialog, DetachingDisablesThePanelsAndNothingIsApplied)
{
    Attach();
    // The state is recorded before detaching and compared afterwards, because this page is
    // expected to be left alone, not to be disabled with the others.
    const bool interiorEnabled = Page(Gui::kInteriorPage)->IsEnabled();
    controller->SetTarget(nullptr, wxT("No Item is Linked"), nullptr);
    EXPECT_FALSE(Upper()->IsEnabled());
    for (int32_t page : {Gui::kBumpPage, Gui::kMirrorPage, Gui::kOptionsPage}) EXPECT_FALSE(Page(page)->IsEnabled());
    EXPECT_EQ(Page(Gui::kInteriorPage)->IsEnabled(), interiorEnabled) << "the interior page keeps its state";
    EXPECT_EQ(dialog->GetTitle(), wxT("Mat:Texture Property Configure")) << "the title stays";

    vxtest::Ui().Reset();
    const int32_t length = GetCommandHistory().GetLength();
    // Two ways of editing are tried without a target: changing the controller's values and
    // applying them directly, and typing into the interior page. The material must keep its
    // initial specular of 0.1 and IOR of 1, with no undo step and no command posted.
    controller->values.specular = 1.75f;
    controller->Apply();
    Type(Page(Gui::kInteriorPage), RowLabelled(Page(Gui::kInteriorPage), wxT("IOR")) + 2, wxT("2"));
    EXPECT_FLOAT_EQ(material.specular.value, 0.1f);
    EXPECT_FLOAT_EQ(material.ior.value, 1.0f);
    EXPECT_EQ(GetCommandHistory().GetLength(), length);
    EXPECT_TRUE(vxtest::Ui().PostedCommands().empty());
}

TEST_F(TexPropertyDialog, EveryEditIsOneUndoStepAndAnUnchangedOneNone)
{
    Attach();
    CommandHistory_cls& history = GetCommandHistory();
    const int32_t specular = RowLabelled(Upper(), wxT("Specular"));

    Type(Upper(), specular + 2, wxT("3"));
    EXPECT_FLOAT_EQ(material.specular.value, 3.0f) << "a typed value beyond the slider is taken";
    EXPECT_EQ(history.GetPosition(), 1);
    Type(Upper(), specular + 2, wxT("3"));
    EXPECT_EQ(history.GetLength(), 1) << "the same value again pushes nothing";

    // A drag over three positions is one step (the slider's own block).
    auto* slider = static_cast<wxSlider*>(Upper()->GetItemWindow(specular + 1));
    // Each track event changes the material at once, but the whole drag must fold into one step.
    // Position 200 stands for 2.0, and the release and changed events repeat it without adding a
    // step. One undo further down therefore lands on 3, not on a position passed during the drag.
    Scroll(slider, wxEVT_SCROLL_THUMBTRACK, 50);
    Scroll(slider, wxEVT_SCROLL_THUMBTRACK, 120);
    Scroll(slider, wxEVT_SCROLL_THUMBTRACK, 200);
    Scroll(slider, wxEVT_SCROLL_THUMBRELEASE, 200);
    Scroll(slider, wxEVT_SCROLL_CHANGED, 200);
    EXPECT_FLOAT_EQ(material.specular.value, 2.0f) << "the slider's end is exactly 2";

    // A check box on the options page.
    auto* shadow = Page(Gui::kOptionsPage)->GetItemWindow(2);
    // SetValue on a check box sends no event, so the click is made by hand. SetInt(0) carries the
    // unchecked state for handlers that read it from the event and not from the control.
    static_cast<wxCheckBox*>(shadow)->SetValue(false);
    wxCommandEvent click(wxEVT_CHECKBOX, shadow->GetId());
    click.SetEventObject(shadow);
    click.SetInt(0);
    shadow->HandleWindowEvent(click);
    vxtest::Flush();
    EXPECT_FALSE(material.shadowOn.flag);
    // Three steps by now: the typed 3, the drag to 2 and the check box.
    const int32_t length = history.GetLength();

    // Undo puts the material back and the dialog with it, so the next edit
    // starts from the undone state.
    history.Undo();
    EXPECT_TRUE(material.shadowOn.flag);
    EXPECT_TRUE(controller->values.castShadow);
    history.Undo();
    EXPECT_FLOAT_EQ(material.specular.value, 3.0f) << "the whole drag in one step";
    EXPECT_FLOAT_EQ(controller->values.specular, 3.0f);
    EXPECT_EQ(static_cast<AtofTextCtrl_cls*>(Upper()->GetItemWindow(specular + 2))->GetValue(), 3.0f);
    history.Undo();
    EXPECT_FLOAT_EQ(material.specular.value, 0.1f);
    EXPECT_EQ(history.GetPosition(), 0);
    // One redo after three undos leaves position 1 with two steps still to redo. Typing the 3 that
    // is already there must push nothing, because a push would cut those two off and the length
    // would no longer be 3.
    history.Redo();
    EXPECT_FLOAT_EQ(material.specular.value, 3.0f);
    Type(Upper(), specular + 2, wxT("3"));
    EXPECT_EQ(history.GetLength(), length) << "an edit that changes nothing keeps the redo tail";

    // The alpha of the linked double is part of its edit, undone with it.
    material.transmitType.value = 1;
    // The transmit type was written straight into the material, so it is attached again to bring
    // the alpha row and the controller's values up to date.
    Attach();
    Type(Upper(), Rows().alpha + 2, wxT("0.25"));
    // The dialog holds the alpha as a float, so the expected value takes the same path before it
    // is compared as a double.
    EXPECT_DOUBLE_EQ(linkedAlpha, static_cast<double>(0.25f));
    history.Undo();
    EXPECT_DOUBLE_EQ(linkedAlpha, 0.0);
    EXPECT_FLOAT_EQ(controller->values.alpha, 0.0f);
}

TEST_F(TexPropertyDialog, TheMonoColourChosenInTheColourDialogIsStoredOrCancelled)
{
    Attach();
    // The written configuration serves as a snapshot of the material's settings, so a cancelled
    // dialog that altered some setting other than the colour would be caught as well.
    const wxString before = material.WriteConfig();
    PickMonoColour(10, 20, 30, false);
    EXPECT_EQ(material.WriteConfig(), before) << "Cancel leaves the material as it was";
    EXPECT_EQ(GetCommandHistory().GetLength(), 0);

    vxtest::Ui().Reset();
    PickMonoColour(255, 128, 0, true);
    EXPECT_FLOAT_EQ(material.colorArray.values[0], 1.0f);
    // Colour bytes are divided by 255: 128 / 255 = 0.50196, while 255 gives exactly 1 and 0 gives
    // 0.
    EXPECT_NEAR(material.colorArray.values[1], 0.50196f, 1e-5);
    EXPECT_FLOAT_EQ(material.colorArray.values[2], 0.0f);
    EXPECT_EQ(GetCommandHistory().GetLength(), 1);
    EXPECT_TRUE(vxtest::Ui().Posted(TexPropertyCtrl_cls::kFullRefreshCommand));
    EXPECT_TRUE(vxtest::Ui().Posted(TexPropertyCtrl_cls::kColourMapsChangedCommand));

    // A map's bar opens the custom colour dialog on that map instead.
    SelectChoice(Upper(), Rows().colorChoice, 2);
    vxtest::Ui().Reset();
    ClickColourBar();
    // Entry 2 of the choice is map index 1. The comparison below is with the complete list of
    // commands, so opening the custom colour dialog must not count as an edit or trigger a
    // refresh.
    EXPECT_EQ(colours->GetCurrentIndex(), 1);
    EXPECT_EQ(vxtest::Ui().PostedCommands(), std::vector<int>{TexPropertyCtrl_cls::kCustomColorCommand});
}

TEST_F(TexPropertyDialog, TheFadeColourButtonTakesTheChosenColour)
{
    material.transmitType.value = 2;
    Attach();
    Panel* interior = Page(Gui::kInteriorPage);
    wxWindow* button = interior->GetItemWindow(Rows().fadeColor);
    ASSERT_TRUE(button->IsShown());
    bool answered = false;
    // The click blocks while the colour dialog is open, so the answer has to come from the second
    // function while the first is still running. The third cancels a dialog that is still on
    // screen, so a failed answer does not leave the test hanging.
    vxtest::ShowWithTimer(
        [&] {
            wxCommandEvent click(wxEVT_BUTTON, button->GetId());
            click.SetEventObject(button);
            button->HandleWindowEvent(click);
            vxtest::Flush();
            return 0;
        },
        [&] {
            void* shown = vxtest::FindShownColourDialog();
            // An ASSERT inside a lambda leaves only the lambda. `answered` is set after it and
            // checked outside, so the test notices when no dialog was found.
            ASSERT_NE(shown, nullptr);
            answered = true;
            vxtest::ChooseNativeColour(shown, 0, 255, 51);
            vxtest::RespondToNativeDialog(shown, vxtest::kGtkResponseOk);
        },
        [&] {
            if (void* shown = vxtest::FindShownColourDialog())
                vxtest::RespondToNativeDialog(shown, vxtest::kGtkResponseCancel);
        });
    vxtest::Flush();
    EXPECT_TRUE(answered);
    EXPECT_FLOAT_EQ(material.fadeColorArray.values[0], 0.0f);
    EXPECT_FLOAT_EQ(material.fadeColorArray.values[1], 1.0f);
    // 51 / 255 = 0.2, and the button must show the same three bytes again.
    EXPECT_FLOAT_EQ(material.fadeColorArray.values[2], 0.2f);
    EXPECT_EQ(button->GetBackgroundColour(), wxColour(0, 255, 51)) << "the button shows the fade colour";
}

TEST_F(TexPropertyDialog, AnEditAtAnotherFrameKeysNoStaleAlpha)
{
    FilterParamList_cls list(nullptr, 0);
    filtertest::IsoEntry& owner = filtertest::AddIso(list);
    Parameter_cls& parameter = *owner.GetParameter();
    // The parameter carries two values and the material's alpha is linked to index 1. ClearKeys
    // leaves one key with alpha 0 and InsertKey adds one at time 1 with alpha 1, so the count
    // starts at 2.
    const double first[2] = {128.0, 0.0};
    const double last[2] = {128.0, 1.0};
    parameter.ClearKeys(first);
    parameter.SetTimeDependentFlag(true);
    parameter.InsertKey(1.0, last, KeyFrameType::LINEAR, nullptr, nullptr);
    Material owned;
    owned.transmitType.value = 1;
    owned.LinkAlphaParameter(&owner, 1);

    SetFrameCount(100);
    SetCurrentTime(0.0);
    parameter.Evaluate(0.0);
    controller->SetTarget(&owned, wxT("Iso"), nullptr);
    EXPECT_FLOAT_EQ(controller->values.alpha, 0.0f);
    // At time 0.5 the linear keys give an alpha of 0.5, while the dialog still holds the 0 it read
    // at time 0. If a specular edit stored every value it held, it would key that old 0 here and
    // the count would rise to 3.
    SetCurrentTime(0.5);
    parameter.Evaluate(0.5);
    const int32_t specular = RowLabelled(Upper(), wxT("Specular"));
    Type(Upper(), specular + 2, wxT("1.5"));
    EXPECT_FLOAT_EQ(owned.specular.value, 1.5f);
    EXPECT_EQ(parameter.GetKeyCount(), 2) << "the alpha was not edited";

    // An alpha edit keys the owner's parameter at the current time, as one step.
    const int32_t position = GetCommandHistory().GetPosition();
    Type(Upper(), Rows().alpha + 2, wxT("0.75"));
    EXPECT_EQ(parameter.GetKeyCount(), 3);
    EXPECT_NEAR(owned.GetAlpha(), 0.75, 1e-6);
    GetCommandHistory().Undo();
    EXPECT_EQ(GetCommandHistory().GetPosition(), position);
    EXPECT_EQ(parameter.GetKeyCount(), 2);
    // `owned`, its owner and the list are locals that end before TearDown runs, so the controller
    // has to let go of them here.
    controller->SetTarget(nullptr, wxT("No Item is Linked"), nullptr);
}

TEST_F(TexPropertyDialog, TheWrittenPovRayTextFollowsTheDialog)
{
    // The assignment replaces the whole material, so the alpha link from SetUp is made again
    // before the dialog reads the material.
    material = vxtest::FlatMaterial();
    material.LinkAlphaValue(&linkedAlpha);
    Attach();
    const std::string finishBefore = material.GetPovFinish();
    SelectChoice(Page(Gui::kMirrorPage), 0, 2);
    Type(Page(Gui::kMirrorPage), Rows().reflexMin + 2, wxT("0.1"));
    Type(Page(Gui::kMirrorPage), Rows().reflexMax + 2, wxT("0.5"));
    const std::string finish = material.GetPovFinish();
    EXPECT_EQ(finishBefore.find("reflection"), std::string::npos);
    EXPECT_NE(finish.find("\treflection {0.100000,0.500000\tmetallic }\n"), std::string::npos) << finish;

    // The mono colour picked in the dialog is the colour POV-Ray renders.
    PickMonoColour(255, 0, 255, true);
    // The sphere is left without its closing brace so that the material can be written inside it.
    // It sits at the origin, and the pixel tested below falls in the middle of it.
    const std::string scene = vxtest::MaterialScene(material, "sphere { <0,0,0>, 0.8");
    const vxtest::PovRayRun run = vxtest::RenderWithPovRay(scene);
    ASSERT_TRUE(run.Succeeded()) << run.Describe() << "\n---- scene ----\n" << scene;
    const vxtest::Rgb centre = run.Pixel(16, 16);
    EXPECT_NEAR(centre[0], 255, 3);
    EXPECT_NEAR(centre[1], 0, 3);
    EXPECT_NEAR(centre[2], 255, 3);
}

// Every number the dialog lets the user enter gives a material POV-Ray
// renders: each field and slider of the dialog is found, held to a range,
// and the material at each end of that range (and at 0 where it takes 0),
// with every effect the number belongs to turned on, renders small.
TEST_F(TexPropertyDialog, EveryNumberAtEachEndOfItsRangeRenders)
{
    // Starts from a flat material and switches on a mapping, a pattern, transmission, reflection,
    // two normal patterns and subsurface scattering, so that a number under test actually reaches
    // the scene text.
    material = vxtest::FlatMaterial();
    material.colorType.value = 1;
    material.mappingType.value = 1;
    material.patternType.value = 5;
    material.transmitType.value = 1;
    material.reflectionType.value = 2;
    material.normalPattern[0].value = 3;
    material.normalPattern[1].value = 7;
    material.subsurfaceFactor.value = 0.5f;
    material.LinkAlphaValue(&linkedAlpha);
    Attach();

    std::vector<const Item*> numbers;
    std::vector<Panel*> panels = {Upper()};
    for (int32_t page = 0; page < Gui::kPageCount; ++page) panels.push_back(Page(page));
    for (Panel* panel : panels)
        for (const Item& item : panel->items)
            if ((item.type == Item::kFloat || item.type == Item::kSliderFloat) && item.var) {
                // A range of 0 to 0 means that no limit was set. Sliders are checked for a range
                // too, but only number fields are collected for rendering. The list keeps pointers
                // into the panels' item vectors, so these must not grow while it is in use.
                EXPECT_TRUE(item.min != 0.0 || item.max != 0.0) << item.label << " takes any number";
                if (item.type == Item::kFloat) numbers.push_back(&item);
            }
    ASSERT_GT(numbers.size(), 20u) << "the dialog's numbers are found";

    struct Case {
        std::string label;
        std::string scene;
    };
    std::vector<Case> cases;
    std::vector<vxtest::PovRayJob> jobs;
    TexPropertyValues& values = controller->values;
    for (const Item* number : numbers) {
        auto* value = static_cast<float*>(number->var);
        // The old value is put back after both ends were tried, so each scene differs from the
        // starting material in one number only.
        const float kept = *value;
        std::vector<double> ends = {number->min, number->max};
        // A range of -1 to 1 gives the cases -1, 1 and 0. A range of 0 to 2 gives just 0 and 2,
        // since its minimum is already zero.
        if (number->min < 0.0 && number->max > 0.0) ends.push_back(0.0);
        for (const double end : ends) {
            *value = static_cast<float>(end);
            values.StoreInto(material, true);
            std::string scene = vxtest::MaterialScene(material, "sphere { <0,0,0>, 0.8",
                                                      "color_map { [0 rgb <1,0,0>] [1 rgb <0,0,1>] }\n",
                                                      "color rgb<1,0,0>", "color rgb<0,0,1>");
            // The settings go in after the scene's first line. If there were no line break, find
            // would return npos, and npos + 1 wraps to 0, which puts them at the very start. The
            // low sample count and the tiny picture keep the many renders short.
            scene.insert(scene.find('\n') + 1, "global_settings { subsurface { samples 4,4 } }\n");
            vxtest::PovRayJob job{scene, {}};
            job.options.width = 16;
            job.options.height = 12;
            jobs.push_back(job);
            cases.push_back({(number->label.empty() ? wxString(wxT("field")) : number->label).utf8_string() +
                                 " at " + std::to_string(end),
                             scene});
        }
        *value = kept;
        values.StoreInto(material, true);
    }
    // The renders run as one batch after all scenes are written. Results are matched by index, so
    // `jobs` and `cases` must always be filled in pairs.
    const std::vector<vxtest::PovRayRun> runs = vxtest::RenderAllWithPovRay(jobs, 6);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_TRUE(runs[i].Succeeded()) << cases[i].label << "\n" << runs[i].Describe() << "\n---- scene ----\n"
                                         << cases[i].scene;
        EXPECT_EQ(runs[i].messages.find("Parse Error"), std::string::npos) << cases[i].label;
    }
}

// A material read from a file holds its numbers where the dialog would.
TEST(MaterialSettingsRead, NumbersOutsideTheDialogsRangeAreHeld)
{
    Material material;
    // Each line holds one value outside its range: 0 scale becomes 0.0001, an IOR of -4 becomes 0
    // and 0 roughness becomes 0.005. The nan needs care of its own, as it compares false with any
    // limit and can slip through a plain range check; it must end up as 0.
    for (const wchar_t* line : {L"TexMappingScale=0", L"TexIOR=-4", L"TexColorRoughness=0", L"TexColorSpecular=nan"})
        material.ReadConfig(wxString(line));
    EXPECT_FLOAT_EQ(material.mappingScale.value, 0.0001f);
    EXPECT_FLOAT_EQ(material.ior.value, 0.0f);
    EXPECT_FLOAT_EQ(material.roughness.value, 0.005f);
    EXPECT_FLOAT_EQ(material.specular.value, 0.0f);
}

// Every picture a user may choose for an image material through the
// field's browse button: one POV-Ray reads is taken as one undo step; one it
// cannot read is refused with a message saying why, and the material, the
// undo history and the field's own text keep the picture it had.
TEST_F(TexPropertyDialog, APictureChosenThatPovRayCannotReadIsRefusedWithAMessage)
{
    const vxtest::TempDir dir;
    const wxString first = wxString::FromUTF8((dir / "first.png").string());
    // The starting picture is a real file, so the material begins with a picture that a refusal
    // can fall back to.
    vxtest::WriteFileBytes(dir / "first.png", vxtest::SolidPngBytes(10, 20, 30));
    material.colorType.value = 1;
    material.mappingType.value = 2;
    material.imagePath.SetValue(first);
    Attach();
    auto* pathPanel = static_cast<AtoWXSTextPathCtrl_cls*>(Upper()->GetItemWindow(Rows().imagePath));
    ASSERT_NE(pathPanel, nullptr);
    ASSERT_TRUE(vxtest::WaitUntil([&] { return pathPanel->GetBrowseButton()->IsShownOnScreen(); }));
    using EntryText = const char* (*)(void*);
    // The text is read from the native GTK entry, so the checks see what is on screen and not a
    // value the wrapper may have stored.
    const auto entryText = vxtest::LookUpGtk<EntryText>("gtk_entry_get_text");
    ASSERT_NE(entryText, nullptr);
    const auto shownText = [&] { return std::string(entryText(pathPanel->GetTextField()->GetHandle())); };
    CommandHistory_cls& history = GetCommandHistory();

    std::vector<vxtest::PovPicture> pictures = vxtest::PovPictures();
    // An entry with no bytes is never written to disk, so this one tests a path to a file that
    // does not exist.
    pictures.push_back({"not there.png", std::string(), ""});
    for (const vxtest::PovPicture& picture : pictures) {
        SCOPED_TRACE(picture.name);
        const std::filesystem::path file = dir / picture.name;
        if (!picture.bytes.empty()) vxtest::WriteFileBytes(file, picture.bytes);
        const wxString chosen = wxString::FromUTF8(file.string());
        // Read anew in each round, because an accepted picture becomes the one that the next
        // refusal must keep.
        const wxString before = material.imagePath.GetValue();
        const int32_t steps = history.GetLength();
        bool asked = false;
        // Takes the place of the file dialog and returns the chosen path at once. It captures
        // variables of this round by reference, so each round has to install its own before
        // clicking.
        pathPanel->SetFileChooser([&](AtoWXSTextPathCtrl_cls&, const wxString&, const wxString&, wxString& path) {
            asked = true;
            path = chosen;
            return true;
        });
        vxtest::Ui().Reset();
        vxtest::ClickMiddle(pathPanel->GetBrowseButton());
        ASSERT_TRUE(vxtest::WaitUntil([&] { return asked; })) << "the browse button was clicked";
        // A picture with a type and some bytes is expected to be accepted; an empty type marks one
        // that must be refused. Acceptance must add exactly one undo step and show no message.
        if (!picture.type.empty() && picture.bytes.size()) {
            ASSERT_TRUE(vxtest::WaitUntil([&] { return material.imagePath.GetValue() == chosen; }));
            EXPECT_EQ(history.GetLength(), steps + 1);
            EXPECT_TRUE(vxtest::Ui().Messages().empty()) << testing::PrintToString(vxtest::Ui().Messages());
            EXPECT_EQ(shownText(), file.string());
            continue;
        }
        ASSERT_TRUE(vxtest::WaitUntil([&] { return !vxtest::Ui().Messages().empty(); })) << "a message is shown";
        const std::vector<vxtest::ShownMessage> messages = vxtest::Ui().Messages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].caption, wxT("POV-Ray cannot read this picture"));
        EXPECT_TRUE(messages[0].text.StartsWith(chosen + wxT("\n"))) << messages[0].text;
        // The message begins with the path and a line break. Requiring more than ten characters
        // beyond the path makes sure a reason follows, without fixing its wording.
        EXPECT_GT(messages[0].text.length(), chosen.length() + 10) << "it says why";
        EXPECT_EQ(material.imagePath.GetValue(), before);
        EXPECT_EQ(history.GetLength(), steps) << "a refused picture is no undo step";
        // The field may get its old text back later than the message appears, so this check waits
        // where the material and the history are compared at once.
        EXPECT_TRUE(vxtest::WaitUntil([&] { return shownText() == before.utf8_string(); }))
            << "the field shows " << shownText();
    }
}

} // namespace
