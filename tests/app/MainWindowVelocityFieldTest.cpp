// The velocity-field entry in the main window: added from Filter > Velocity
// Field over three data slots loaded as Vx, Vy and Vz, its arrows drawn in
// the view, its row's length, colour mode and component slots and its
// "Advanced Setting" each one undo step that redraws, a custom map coloring
// the arrows, the scene it exports rendered by POV-Ray, and a project saved
// and opened again keeping it. Pictures are read after the view decided by
// itself to draw (never forced), so a state its picture key misses shows.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>

#include "CoreFixture.h"
#include "app/FrameMain.h"
#include "app/Main.h"
#include "core/AnimationContext.h"
#include "core/CommandHistory.h"
#include "core/CommandIds.h"
#include "core/DF3SeqCtrl.h"
#include "filters/FilterGUI.h"
#include "filters/FilterGlobals.h"
#include "filters/FilterKinds.h"
#include "filters/FilterParamList.h"
#include "objects/VelocityField.h"
#include "objects/VelocityFieldGUI.h"
#include "render/CustomColor.h"
#include "scene/CustomColorGUI.h"
#include "support/ComboChoice.h"
#include "support/Df3Fixture.h"
#include "support/EventLoop.h"
#include "support/PovRayCheck.h"
#include "support/RecordingPresenter.h"
#include "support/ViewPixels.h"
#include "view/MainGLCanvas.h"
#include "widgets/MultiNumericalInputs.h"
#include "widgets/MultiNumericalInputsPanel.h"
#include "widgets/SpinCtrlEX.h"
#include "widgets/TextCtrlEX.h"
#include "widgets/WidgetCommon.h"

namespace {

using apptest::Name;
using vxtest::Flush;
using Picture = std::vector<unsigned char>;

// Pixels the arrows may be: anything clearly off the dark background.
bool IsLit(const unsigned char* p) { return p[0] + p[1] + p[2] > 240; }
// A custom map's colour at the arrows' speed differs from the white of one colour.
bool IsTinted(const unsigned char* p) { return IsLit(p) && (std::abs(p[0] - p[1]) > 40 || std::abs(p[1] - p[2]) > 40); }

void Click(wxWindow* button)
{
    wxCommandEvent click(wxEVT_BUTTON, button->GetId());
    click.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(click);
    Flush();
}

} // namespace

class MainWindowVelocityField : public apptest::CoreTest {
protected:
    // Opens a uniform 8 x 6 x 5 volume of the value into the slot, as File >
    // Open data file does with that slot active, reads its frame and turns
    // its Volume entry off, so the arrows stand on the background.
    void OpenUniform(int32_t slot, const char* name, uint8_t value)
    {
        DF3SeqCtrl_cls& data = *frame->GetDataController();
        data.SetActiveSlotIndex(slot);
        vxtest::WriteDf3(dir.Path() / name, 8, 6, 5, 8, [value](uint32_t, uint32_t, uint32_t) { return value; });
        fileAnswer = Name(dir.Path() / name);
        WidgetCommon_cls::PostCommandEvent(frame, cmd::OpenDataFile);
        Flush();
        ASSERT_EQ(data.GetSlot(slot).GetSequences().size(), 1u);
        data.PrepareFrame(slot, 0, true, true);
        ASSERT_TRUE(data.GetSlot(slot).GetCurrentFrame().HasVolume());
        for (int32_t i = 0; i < List(slot).GetCount(); ++i) {
            FilterBase_cls* entry = List(slot).GetAt(i);
            if (entry->GetKind() == kKindVolume && entry->GetRow()) entry->GetRow()->SetItemBool(FilterGUI_cls::kValidItem, false);
        }
        data.SetActiveSlotIndex(0);
    }
    FilterParamList_cls& List(int32_t slot)
    {
        return dynamic_cast<FilterParamList_cls&>(frame->GetDataController()->GetSlotParams(slot));
    }
    MainGLCanvas_cls& View() { return *frame->GetCanvas(0); }
    bool LoopUntilPicture(const std::function<bool(const Picture&)>& passes, Picture& picture, int limitMs = 20000)
    {
        return vxtest::LoopUntilViewPicture(View(), [] { Flush(); }, passes, picture, limitMs);
    }
    Picture Settled() { return vxtest::SettledViewPicture(View(), [] { Flush(); }); }
    int Differing(const Picture& a, const Picture& b)
    {
        return vxtest::CountDifferingPixels(a, b, View().GetClientSize());
    }
    static int Count(const Picture& picture, bool (*is)(const unsigned char*))
    {
        int n = 0;
        for (size_t i = 0; i + 2 < picture.size(); i += 3) n += is(&picture[i]);
        return n;
    }

    // Vx = +127/255 in slot 0, Vy = Vz = 0 in slots 1 and 2, the view empty;
    // then Filter > Velocity Field > "Velocity Field" in slot 0.
    PovVelField_cls* AddOverThreeSlots(Picture& empty)
    {
        if (!ShowWithOpenGL()) return nullptr;
        OpenUniform(0, "vx000.df3", 255);
        OpenUniform(1, "vy000.df3", 128);
        OpenUniform(2, "vz000.df3", 128);
        if (HasFatalFailure()) return nullptr;
        empty = Settled();
        frame->DoMenuUpdates();
        EXPECT_TRUE(frame->GetMenuBar()->IsEnabled(cmd::AddVelocityField));
        const int32_t before = List(0).GetCount();
        WidgetCommon_cls::PostCommandEvent(frame, cmd::AddVelocityField);
        Flush();
        EXPECT_EQ(List(0).GetCount(), before + 1);
        if (List(0).GetCount() != before + 1) return nullptr;
        return dynamic_cast<PovVelField_cls*>(List(0).GetAt(before));
    }
    PovVelFieldGUI_cls* Row(PovVelField_cls& entry) { return dynamic_cast<PovVelFieldGUI_cls*>(entry.GetRow()); }

    // "Advanced Setting" opened from the filter panel, as a double click on
    // the row does; the spins get the numbers, the width and head fields
    // their values, and then OK or Cancel is pressed.
    bool AnswerAdvanced(PovVelField_cls& entry, const int numbers[3], double width, double head, bool ok,
                        std::vector<double>* shown = nullptr)
    {
        bool answered = false;
        wxTheApp->CallAfter([&] {
            for (wxWindow* top : wxTopLevelWindows) {
                auto* dialog = dynamic_cast<MultiNumericalInputs_cls*>(top);
                if (!dialog || !dialog->IsModal() || dialog->GetTitle() != wxT("Advanced Setting")) continue;
                int spins = 0, fields = 0;
                for (auto& item : dialog->items) {
                    if (auto* spin = dynamic_cast<AtoiSpinCtrl_cls*>(item.control)) {
                        if (shown) shown->push_back(spin->GetValue());
                        if (spins < 3) spin->SetValue(numbers[spins]);
                        ++spins;
                    } else if (auto* field = dynamic_cast<AtofTextCtrl_cls*>(item.control)) {
                        if (shown) shown->push_back(field->GetValue());
                        field->SetValue(fields == 0 ? width : head);
                        ++fields;
                    }
                }
                wxButton* button = ok ? dialog->okButton : dialog->cancelButton;
                wxCommandEvent press(wxEVT_BUTTON, button->GetId());
                press.SetEventObject(button);
                button->GetEventHandler()->ProcessEvent(press);
                answered = spins == 3 && fields == 2;
                return;
            }
        });
        entry.OpenSettings();
        Flush();
        return answered;
    }

    vxtest::TempDir dir;
};

TEST_F(MainWindowVelocityField, MenuAddsArrowsAndEachEditOfTheRowIsOneUndoStep)
{
    Picture empty;
    PovVelField_cls* entry = AddOverThreeSlots(empty);
    ASSERT_NE(entry, nullptr);
    ASSERT_FALSE(empty.empty());
    vxtest::DumpViewPixels(empty, View().GetClientSize(), "velocityfield-empty");
    EXPECT_EQ(entry->GetFilterName(), entry->GetFullName());
    ASSERT_NE(entry->GetTimeLineRow(), nullptr) << "the entry's parameter has its time-line row";

    Picture arrows;
    ASSERT_TRUE(LoopUntilPicture([&](const Picture& p) { return Differing(empty, p) > 200; }, arrows))
        << "the view draws the arrows";
    vxtest::DumpViewPixels(arrows, View().GetClientSize(), "velocityfield");
    arrows = Settled();
    EXPECT_TRUE(entry->GetGridMessage().empty()) << entry->GetGridMessage();

    // The row: "Mono Color" and the length 0.2.
    PovVelFieldGUI_cls* row = Row(*entry);
    ASSERT_NE(row, nullptr);
    auto* mode = dynamic_cast<wxComboBox*>(row->GetInputs()->items[row->GetColorModeItem()].control);
    ASSERT_NE(mode, nullptr);
    EXPECT_EQ(mode->GetValue(), wxT("Mono Color"));
    auto* length = dynamic_cast<AtofTextCtrl_cls*>(row->GetInputs()->items[row->GetLengthItem()].control);
    ASSERT_NE(length, nullptr);
    EXPECT_EQ(static_cast<wxTextCtrl*>(length)->GetValue(), wxT("0.2")) << "the text the user reads";
    ASSERT_NE(row->GetButton(0), nullptr);
    EXPECT_EQ(row->GetButton(0)->GetLabel(), wxT("Set VxVyVz"));

    // Length 1.5 typed: longer arrows in one step, and its undo gives
    // the picture back.
    CommandHistory_cls& history = GetCommandHistory();
    const int32_t position = history.GetPosition();
    length->SetValue(1.5);
    row->GetInputs()->TransferFromControls(row->GetLengthItem());
    Flush();
    EXPECT_EQ(history.GetPosition(), position + 1);
    EXPECT_EQ(entry->FieldData().arrowLength.value, 1.5f);
    Picture picture;
    EXPECT_TRUE(LoopUntilPicture([&](const Picture& p) { return Differing(arrows, p) > 500; }, picture))
        << "longer arrows";
    vxtest::DumpViewPixels(picture, View().GetClientSize(), "velocityfield-long");
    WidgetCommon_cls::PostCommandEvent(frame, cmd::Undo);
    Flush();
    EXPECT_EQ(history.GetPosition(), position);
    EXPECT_EQ(entry->FieldData().arrowLength.value, 0.2f);
    EXPECT_TRUE(LoopUntilPicture([&](const Picture& p) { return Differing(arrows, p) == 0; }, picture))
        << "undo draws the arrows again";

    // A new custom map adds a choice; choosing it colours the arrows by |v|
    // as one step.
    const unsigned choices = mode->GetCount();
    WidgetCommon_cls::PostCommandEvent(frame, cmd::CustomColor);
    Flush();
    auto* colours = dynamic_cast<CustomColorGUI_cls*>(core->GetCustomColours()->GetGUI());
    ASSERT_NE(colours, nullptr);
    vxtest::Ui().Reset();
    wxCommandEvent add(wxEVT_BUTTON, CustomColorGUI_cls::kAddMapId);
    add.SetEventObject(colours);
    colours->GetEventHandler()->ProcessEvent(add);
    Flush();
    // What the dialog asked of the main window, handed to it.
    const std::vector<int> posted = vxtest::Ui().PostedCommands();
    vxtest::Ui().Reset();
    for (int id : posted) WidgetCommon_cls::PostCommandEvent(frame, id);
    Flush();
    EXPECT_EQ(mode->GetCount(), choices + 1)
        << "the new map is offered; maps " << core->GetCustomColours()->GetCount();
    const int32_t beforeMode = history.GetPosition();
    vxtest::ChooseComboText(mode, wxT("Color 0"));
    Flush();
    EXPECT_EQ(entry->FieldData().material.colorType.value, 1u);
    EXPECT_EQ(history.GetPosition(), beforeMode + 1);
    EXPECT_TRUE(LoopUntilPicture([&](const Picture& p) { return Count(p, IsTinted) > 50; }, picture))
        << "the map colours the arrows";
    WidgetCommon_cls::PostCommandEvent(frame, cmd::Undo);
    Flush();
    EXPECT_EQ(entry->FieldData().material.colorType.value, 0u);
    EXPECT_TRUE(LoopUntilPicture([&](const Picture& p) { return Differing(arrows, p) == 0; }, picture));

    // "Set VxVyVz": Vx taken from slot 1 (zero) leaves no arrow, in one step.
    const int32_t beforeSlots = history.GetPosition();
    bool answered = false;
    // The row's button reaches the dialog through a posted command: the
    // answer waits until the dialog runs modally.
    int tries = 0;
    std::function<void()> answer = [&] {
        MultiNumericalInputs_cls* dialog = row->GetDialog();
        if (!dialog || !dialog->IsModal()) {
            if (++tries < 200) wxTheApp->CallAfter([&] { answer(); });
            return;
        }
        auto* comp = dynamic_cast<wxComboBox*>(dialog->items[0].control);
        if (comp) vxtest::ChooseComboText(comp, wxT("DataSlot1"));
        Click(dialog->okButton);
        answered = comp != nullptr;
    };
    wxTheApp->CallAfter([&] { answer(); });
    Click(row->GetButton(0));
    ASSERT_TRUE(answered) << "the component dialog showed";
    EXPECT_EQ(entry->FieldData().compX.value, 1u);
    EXPECT_EQ(history.GetPosition(), beforeSlots + 1);
    EXPECT_TRUE(LoopUntilPicture([&](const Picture& p) { return Differing(empty, p) == 0; }, picture))
        << "no velocity, no arrows";
    WidgetCommon_cls::PostCommandEvent(frame, cmd::Undo);
    Flush();
    EXPECT_EQ(entry->FieldData().compX.value, 0u);
    EXPECT_TRUE(LoopUntilPicture([&](const Picture& p) { return Differing(arrows, p) == 0; }, picture));

    // A component slot without data: no arrows, and the status bar says why.
    entry->FieldData().compY.value = 3;
    entry->PostRefresh();
    EXPECT_TRUE(LoopUntilPicture([&](const Picture& p) { return Differing(empty, p) == 0; }, picture));
    EXPECT_NE(frame->GetStatusBar()->GetStatusText(0).Find(wxT("Velocity field")), wxNOT_FOUND)
        << frame->GetStatusBar()->GetStatusText(0);
    entry->FieldData().compY.value = 1;
    entry->PostRefresh();
    EXPECT_TRUE(LoopUntilPicture([&](const Picture& p) { return Differing(arrows, p) == 0; }, picture));
}

TEST_F(MainWindowVelocityField, AdvancedSettingCancelKeepsOkStoresAndUndoTakesBack)
{
    Picture empty;
    PovVelField_cls* entry = AddOverThreeSlots(empty);
    ASSERT_NE(entry, nullptr);
    Picture arrows;
    ASSERT_TRUE(LoopUntilPicture([&](const Picture& p) { return Differing(empty, p) > 200; }, arrows));
    arrows = Settled();
    PovVelFieldData_cls& data = entry->FieldData();
    CommandHistory_cls& history = GetCommandHistory();
    const int32_t position = history.GetPosition();
    const wxString text = entry->ToText();

    // Cancel: the dialog showed 10, 10, 10, width 1 and head 1, and nothing changes.
    const int one[3] = {1, 1, 1};
    std::vector<double> shown;
    ASSERT_TRUE(AnswerAdvanced(*entry, one, 4.0, 2.0, false, &shown));
    EXPECT_EQ(shown, (std::vector<double>{10, 10, 10, 1, 1}));
    EXPECT_EQ(entry->ToText(), text);
    EXPECT_EQ(history.GetPosition(), position);

    // OK: one arrow, 4 wide; one step, redrawn.
    ASSERT_TRUE(AnswerAdvanced(*entry, one, 4.0, 2.0, true));
    EXPECT_EQ(data.arrowNumber.values[0], 1);
    EXPECT_EQ(data.arrowNumber.values[2], 1);
    EXPECT_EQ(data.arrowWidth.value, 4.0f);
    EXPECT_EQ(data.arrowHeadSize.value, 2.0f);
    EXPECT_EQ(history.GetPosition(), position + 1);
    Picture picture;
    const int drawn = Differing(empty, arrows);
    EXPECT_TRUE(LoopUntilPicture(
        [&](const Picture& p) { return Differing(empty, p) > 0 && Differing(empty, p) < drawn / 4; }, picture))
        << "one arrow left";

    WidgetCommon_cls::PostCommandEvent(frame, cmd::Undo);
    Flush();
    EXPECT_EQ(entry->ToText(), text);
    EXPECT_TRUE(LoopUntilPicture([&](const Picture& p) { return Differing(arrows, p) == 0; }, picture))
        << "undo gives the grid back";
}

TEST_F(MainWindowVelocityField, ExportedSceneRendersTheArrowsAndAProjectKeepsTheEntry)
{
    Picture empty;
    PovVelField_cls* entry = AddOverThreeSlots(empty);
    ASSERT_NE(entry, nullptr);
    PovVelFieldData_cls& data = entry->FieldData();
    for (int a = 0; a < 3; ++a) data.arrowNumber.values[a] = 2;
    data.arrowWidth.value = 5.0f;
    data.arrowLength.value = 1.0f;
    // The Volume entries are off: the scene holds the arrows and a light.
    struct Case {
        const char* name;
        uint32_t colourType;
        float head;
        uint32_t compY; // 3: a slot without data
    };
    const Case cases[] = {
        {"mono", 0, 1.0f, 1}, {"coloured", 1, 1.0f, 1}, {"head size 0", 0, 0.0f, 1}, {"empty slot", 0, 1.0f, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        data.material.colorType.value = c.colourType;
        data.arrowHeadSize.value = c.head;
        data.compY.value = c.compY;
        const std::string scene = core->WritePovScene(0);
        const std::string object = "object { OBJECT_VELOCITYFIELD_" + entry->GetIdSuffix().utf8_string();
        EXPECT_EQ(scene.find(object) != std::string::npos, c.compY != 3) << scene;
        vxtest::PovRayRunOptions options;
        options.width = 64;
        options.height = 48;
        options.extraArguments = {"+L/usr/share/povray-3.7/include"};
        const vxtest::PovRayRun run = vxtest::RenderWithPovRay(scene, options);
        ASSERT_TRUE(run.Succeeded()) << run.Describe() << "\n" << scene;
        int lit = 0;
        for (size_t i = 0; i < run.rgb.size(); i += 3) lit += run.rgb[i] + run.rgb[i + 1] + run.rgb[i + 2] > 60;
        if (c.compY == 3)
            EXPECT_EQ(lit, 0) << "nothing but the background";
        else
            EXPECT_GT(lit, 10) << "the arrows are rendered";
    }
    data.compY.value = 1;
    data.material.colorType.value = 0;
    data.arrowHeadSize.value = 1.0f;

    // A project saved and opened again keeps the entry and its keys.
    const wxString text = entry->ToText();
    EXPECT_NE(text.Find(wxT("Parameter_")), wxNOT_FOUND);
    GetCommandHistory().Clear();
    const wxString path = Name(dir.Path() / "field.nbp");
    ASSERT_TRUE(frame->SaveProject(path, true));
    const int32_t count = List(0).GetCount();
    List(0).RemoveAll();
    ASSERT_TRUE(frame->OpenProject(path));
    frame->RefreshAfterProjectLoad();
    Flush();
    ASSERT_EQ(List(0).GetCount(), count);
    PovVelField_cls* reopened = nullptr;
    for (int32_t i = 0; i < List(0).GetCount(); ++i)
        if (auto* field = dynamic_cast<PovVelField_cls*>(List(0).GetAt(i))) reopened = field;
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->ToText(), text);
    EXPECT_EQ(reopened->FieldData().arrowNumber.values[1], 2);
}

// Whenever the components' grid changes, the status bar tells what it now
// gives: the reason for no arrows is told again when the third component
// opened is of another size (after the file's own "Open file" text), and the
// size of the grid once the components match.
TEST_F(MainWindowVelocityField, TheStatusTextTellsWhatTheComponentsGiveNow)
{
    ASSERT_TRUE(ShowWithOpenGL());
    OpenUniform(0, "wx000.df3", 255);
    WidgetCommon_cls::PostCommandEvent(frame, cmd::AddVelocityField);
    Flush();
    OpenUniform(1, "wy000.df3", 128);
    const auto status = [this] { return frame->GetStatusBar()->GetStatusText(0); };
    const auto says = [&](const wxString& words) {
        return vxtest::RunLoopUntil([&] { return status().Find(words) != wxNOT_FOUND; }, 10000, true);
    };
    EXPECT_TRUE(says(wxT("differ in size"))) << status();

    // Vz of 4 x 4 x 4 opened into slot 2 as File > Open data file does.
    DF3SeqCtrl_cls& data = *frame->GetDataController();
    data.SetActiveSlotIndex(2);
    vxtest::WriteDf3(dir.Path() / "small000.df3", 4, 4, 4, 8, [](uint32_t, uint32_t, uint32_t) { return 128u; });
    fileAnswer = Name(dir.Path() / "small000.df3");
    WidgetCommon_cls::PostCommandEvent(frame, cmd::OpenDataFile);
    Flush();
    data.SetActiveSlotIndex(0);
    EXPECT_TRUE(says(wxT("differ in size"))) << status();

    OpenUniform(2, "wz000.df3", 128);
    EXPECT_TRUE(says(wxT("arrows over 8 x 6 x 5 voxels"))) << status();
}
