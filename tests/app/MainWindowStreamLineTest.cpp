// The stream-line entry in the main window: added from Filter > Velocity
// Field, integrated through three data slots loaded as Vx, Vy and Vz, its
// component slots chosen, refused with the reason in the status bar, and
// kept by a project saved and opened again with its keyed point size; its
// point colour chosen in the program's colour dialog. Pictures are read
// after the view decided by itself to draw (a paint as its paint event
// runs it, never forced), so a state the view's picture key misses shows.
#include <array>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/colordlg.h>
#include <wx/display.h>
#include <wx/combobox.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include "CoreFixture.h"
#include "PovSnapKit.h"
#include "app/FrameMain.h"
#include "app/Main.h"
#include "core/AnimationContext.h"
#include "core/CommandHistory.h"
#include "core/CommandIds.h"
#include "core/DF3SeqCtrl.h"
#include "filters/FilterGUI.h"
#include "filters/FilterGlobals.h"
#include "filters/FilterParamList.h"
#include "objects/StreamLine.h"
#include "objects/StreamLineGUI.h"
#include "support/CheckBoxClick.h"
#include "support/ComboChoice.h"
#include "support/Df3Fixture.h"
#include "support/EventLoop.h"
#include "support/NativeDialogs.h"
#include "support/RealInput.h"
#include "support/ViewPixels.h"
#include "view/MainGLCanvas.h"
#include "widgets/ColourDialogEX.h"
#include "widgets/MultiNumericalInputs.h"
#include "widgets/MultiNumericalInputsPanel.h"
#include "widgets/TextCtrlEX.h"
#include "widgets/WidgetCommon.h"

namespace {

namespace fs = std::filesystem;
using apptest::Name;
using vxtest::Flush;
using Picture = std::vector<unsigned char>;

// The point colours the tests choose: the default pink (1, 0.5, 0.5) and a
// pure green; nothing else in the view is drawn in either.
bool IsPink(const unsigned char* p) { return p[0] >= 230 && p[1] >= 100 && p[1] <= 156 && p[2] >= 100 && p[2] <= 156; }
bool IsGreen(const unsigned char* p) { return p[0] <= 40 && p[1] >= 200 && p[2] <= 40; }

// The tube segments of a scene, in the order written.
std::vector<std::string> TubeLines(const std::string& scene)
{
    std::vector<std::string> tubes;
    std::istringstream lines(scene);
    for (std::string line; std::getline(lines, line);)
        if (line.find("TUBE") != std::string::npos && line.find("#macro") == std::string::npos) tubes.push_back(line);
    return tubes;
}

// The modal dialog on screen, if any.
MultiNumericalInputs_cls* ShownInputsDialog()
{
    for (wxWindow* top : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<MultiNumericalInputs_cls*>(top); dialog && dialog->IsModal()) return dialog;
    return nullptr;
}

} // namespace

class MainWindowStreamLine : public apptest::CoreTest {
protected:
    // Opens a uniform 8 x 6 x 5 volume of the value into the slot, as File >
    // Open data file does with that slot active, and reads its frame.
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
    }
    FilterParamList_cls& List(int32_t slot)
    {
        return dynamic_cast<FilterParamList_cls&>(frame->GetDataController()->GetSlotParams(slot));
    }
    // The step of the first line's first point along each axis.
    std::array<float, 3> FirstStep(PovStreamLine_cls& entry)
    {
        const float* line = entry.GetArrays().GetLine(0);
        return {line[3] - line[0], line[4] - line[1], line[5] - line[2]};
    }

    MainGLCanvas_cls& View() { return *frame->GetCanvas(0); }
    // The view paints as its paint event has it paint, between turns of the
    // toolkit's loop (posted commands and refreshes, idle work): nothing is
    // forced, the view decides itself whether its last picture still holds.
    // Until the picture passes or the time is up.
    bool LoopUntilPicture(const std::function<bool(const Picture&)>& passes, Picture& picture, int limitMs = 20000)
    {
        return vxtest::LoopUntilViewPicture(View(), [] { Flush(); }, passes, picture, limitMs);
    }
    // The picture once the view shows the same one over several turns.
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

    // Slot 0 holds Vx = +1 with its Volume entry off (so the lines stand on
    // the background), slots 1 and 2 hold 0, and the stream-line entry of
    // slot 0 has lines of 60 points, 3 pixels wide, not yet built.
    PovStreamLine_cls* AddOverThreeSlots()
    {
        if (!ShowWithOpenGL()) return nullptr;
        OpenUniform(0, "fx000.df3", 255);
        WidgetCommon_cls::PostCommandEvent(frame, cmd::AddStreamLine);
        Flush();
        OpenUniform(1, "fy000.df3", 128);
        OpenUniform(2, "fz000.df3", 128);
        FilterBase_cls* volume = List(0).GetAt(0);
        EXPECT_NE(volume->GetRow(), nullptr);
        if (!volume->GetRow()) return nullptr;
        volume->GetRow()->SetItemBool(FilterGUI_cls::kValidItem, false);
        auto* entry = dynamic_cast<PovStreamLine_cls*>(List(0).GetAt(1));
        EXPECT_NE(entry, nullptr);
        if (!entry) return nullptr;
        entry->StreamData().length.value = 60;
        entry->StreamData().lineWidth.value = 3.0f;
        return entry;
    }
    PovStreamLineGUI_cls* Row(PovStreamLine_cls& entry) { return dynamic_cast<PovStreamLineGUI_cls*>(entry.GetRow()); }
    static void ClickCheckBox(wxWindow* control, bool value)
    {
        vxtest::ClickCheckBox(control, value);
        Flush();
    }
    static void Click(wxWindow* button)
    {
        wxCommandEvent click(wxEVT_BUTTON, button->GetId());
        click.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(click);
        Flush();
    }
    // "Construct Streamlines" clicked in the row, and the loop until the
    // status bar says the lines it builds on the workers are there.
    void Construct(PovStreamLine_cls& entry)
    {
        frame->SetStatus(wxString(), 0);
        Click(entry.GetRow()->GetButton(0));
        const auto status = [this] { return frame->GetStatusBar()->GetStatusText(0); };
        EXPECT_TRUE(vxtest::WaitUntil([&] { return status().Find(wxT("lines built")) != wxNOT_FOUND; })) << status();
    }
    // A number typed into a row's field and committed, as leaving the field does.
    static void Type(FilterGUI_cls& row, int32_t item, double value)
    {
        auto* field = dynamic_cast<AtofTextCtrl_cls*>(row.GetInputs()->items[item].control);
        ASSERT_NE(field, nullptr);
        field->SetValue(value);
        row.GetInputs()->TransferFromControls(item);
        Flush();
    }
    static double Shows(FilterGUI_cls& row, int32_t item)
    {
        double value = -1.0;
        // The text the user reads in the field.
        auto* field = dynamic_cast<wxTextCtrl*>(row.GetInputs()->items[item].control);
        if (!field || !field->GetValue().ToCDouble(&value)) ADD_FAILURE() << "no number in the row's field";
        return value;
    }
    // The values the key dialog of the entry's time-line row shows, read
    // while it is on screen; the dialog is then cancelled.
    std::vector<double> TimeLineKeyValues(const wxString& label, int count)
    {
        std::vector<double> values;
        wxTheApp->CallAfter([&] {
            MultiNumericalInputs_cls* dialog = ShownInputsDialog();
            if (!dialog) return;
            for (int i = 1; i <= count; ++i) {
                auto* field = dynamic_cast<wxTextCtrl*>(dialog->GetItemWindow(i));
                double v = -1.0;
                if (field) field->GetValue().ToCDouble(&v);
                values.push_back(v);
            }
            dialog->EndModal(wxID_CANCEL);
        });
        wxTimer guard;
        guard.Bind(wxEVT_TIMER, [](wxTimerEvent&) {
            if (MultiNumericalInputs_cls* dialog = ShownInputsDialog()) dialog->EndModal(wxID_CANCEL);
        });
        guard.StartOnce(10000);
        GetFilterGlobals().timeLine->EditFilterKeyValues(label, 0, 0, 0, 0);
        guard.Stop();
        Flush();
        return values;
    }

    vxtest::TempDir dir;
};

TEST_F(MainWindowStreamLine, ConstructButtonDrawsTheLinesInTheViewAndEditsUndo)
{
    PovStreamLine_cls* entry = AddOverThreeSlots();
    ASSERT_NE(entry, nullptr);
    const Picture empty = Settled();
    ASSERT_FALSE(empty.empty());

    // "Construct Streamlines" clicked in the row.
    PovStreamLineGUI_cls* row = Row(*entry);
    ASSERT_NE(row, nullptr);
    ASSERT_NE(row->GetButton(0), nullptr);
    Construct(*entry);
    ASSERT_GT(entry->GetArrays().GetSeedCount(), 0) << "the button integrated the lines";
    Picture lines;
    EXPECT_TRUE(LoopUntilPicture([&](const Picture& p) { return Differing(empty, p) > 500; }, lines))
        << "the view draws the lines";
    vxtest::DumpViewPixels(lines, View().GetClientSize(), "streamlines");
    lines = Settled();

    // Line animation from frame 5 on: at frame 0 no line shows; one undo step
    // gives the lines back.
    CommandHistory_cls& history = GetCommandHistory();
    const int32_t position = history.GetPosition();
    StreamLineEditable before = entry->StreamData().GetEditable();
    entry->StreamData().animation.value = 1;
    entry->StreamData().initAnimation.value = 5;
    entry->CommitEditable(before);
    EXPECT_EQ(history.GetPosition(), position + 1);
    Picture picture;
    EXPECT_TRUE(LoopUntilPicture([&](const Picture& p) { return Differing(empty, p) < 50; }, picture))
        << "no line before its first frame";
    WidgetCommon_cls::PostCommandEvent(frame, cmd::Undo);
    Flush();
    EXPECT_EQ(history.GetPosition(), position);
    EXPECT_EQ(entry->StreamData().animation.value, 0u);
    EXPECT_TRUE(LoopUntilPicture([&](const Picture& p) { return Differing(lines, p) < 50; }, picture))
        << "undo shows the lines again";
    before = entry->StreamData().GetEditable();
    entry->CommitEditable(before);
    EXPECT_EQ(history.GetPosition(), position) << "nothing changed, no step";

    // "No Line" chosen in the row draws none, as one step.
    auto* intensity = dynamic_cast<wxComboBox*>(row->GetInputs()->items[row->GetIntensityItem()].control);
    ASSERT_NE(intensity, nullptr);
    vxtest::ChooseComboText(intensity, wxT("No Line"));
    Flush();
    EXPECT_EQ(entry->StreamData().intensity.value, 8u);
    EXPECT_EQ(history.GetPosition(), position + 1);
    EXPECT_TRUE(LoopUntilPicture([&](const Picture& p) { return Differing(empty, p) < 50; }, picture))
        << "no line at \"No Line\"";
    EXPECT_EQ(Count(picture, IsPink), 0);

    // "Show Points" ticked: the point groups show and the points are drawn
    // without lines; cleared, both go; its undo brings both back.
    wxWindow* colourButton = row->GetButton(1);
    ASSERT_NE(colourButton, nullptr);
    EXPECT_FALSE(colourButton->IsShown());
    struct Tick {
        bool value;
        bool undo;
    };
    for (const Tick& t : {Tick{true, false}, Tick{false, false}, Tick{true, true}}) {
        SCOPED_TRACE(t.undo ? "undo" : t.value ? "ticked" : "cleared");
        const int32_t steps = history.GetPosition();
        if (t.undo) {
            WidgetCommon_cls::PostCommandEvent(frame, cmd::Undo);
            Flush();
            EXPECT_EQ(history.GetPosition(), steps - 1);
        } else {
            ClickCheckBox(row->GetInputs()->items[row->GetShowPointsItem()].control, t.value);
            EXPECT_EQ(history.GetPosition(), steps + 1);
        }
        EXPECT_EQ(entry->StreamData().showPoints.flag, t.value);
        EXPECT_EQ(colourButton->IsShown(), t.value) << "the \"Point Color\" group";
        EXPECT_TRUE(LoopUntilPicture([&](const Picture& p) { return (Count(p, IsPink) > 20) == t.value; }, picture))
            << "the points";
    }
}

TEST_F(MainWindowStreamLine, ColourButtonOkIsOneUndoStepAndCancelChangesNothing)
{
    PovStreamLine_cls* entry = AddOverThreeSlots();
    ASSERT_NE(entry, nullptr);
    PovStreamLineGUI_cls* row = Row(*entry);
    ASSERT_NE(row, nullptr);
    Construct(*entry);
    ASSERT_GT(entry->GetArrays().GetSeedCount(), 0);
    // Only the points, in their pink.
    PovStreamLineData_cls& data = entry->StreamData();
    data.intensity.value = 8;
    data.showPoints.flag = true;
    row->UpdateControls();
    entry->PostRefresh();
    Picture picture;
    ASSERT_TRUE(LoopUntilPicture([&](const Picture& p) { return Count(p, IsPink) > 20; }, picture));
    const Picture pink = Settled();

    wxWindow* button = row->GetButton(1);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->IsShown());
    EXPECT_EQ(button->GetBackgroundColour(), wxColour(255, 127, 127)) << "the swatch shows the colour";
    ASSERT_NE(GetColourDialogEX(), nullptr);
    void* shown = GetColourDialogEX()->GetDialog()->GetHandle();
    CommandHistory_cls& history = GetCommandHistory();
    const int32_t position = history.GetPosition();
    const wxString text = entry->ToText();

    // Cancel, or OK on the colour shown: nothing changes (0.5 stays 0.5),
    // no step, the view keeps its picture.
    struct Unchanged {
        int red, green, blue;
        bool ok;
    };
    for (const Unchanged& c : {Unchanged{0, 255, 0, false}, Unchanged{255, 127, 127, true}}) {
        SCOPED_TRACE(c.ok ? "OK on the shown colour" : "Cancel");
        EXPECT_TRUE(vxtest::AnswerColourDialog(shown, [&] { Click(button); }, c.red, c.green, c.blue, c.ok));
        Flush();
        EXPECT_EQ(entry->ToText(), text);
        EXPECT_EQ(history.GetPosition(), position);
        EXPECT_EQ(button->GetBackgroundColour(), wxColour(255, 127, 127));
        EXPECT_EQ(Differing(Settled(), pink), 0);
    }

    // OK: the green is the points' colour in one step, in the swatch and in
    // the view.
    EXPECT_TRUE(vxtest::AnswerColourDialog(shown, [&] { Click(button); }, 0, 255, 0, true));
    Flush();
    EXPECT_EQ(history.GetPosition(), position + 1);
    EXPECT_EQ(data.pointColour.values[0], 0.0f);
    EXPECT_EQ(data.pointColour.values[1], 1.0f);
    EXPECT_EQ(data.pointColour.values[2], 0.0f);
    EXPECT_EQ(button->GetBackgroundColour(), wxColour(0, 255, 0));
    EXPECT_TRUE(LoopUntilPicture([&](const Picture& p) { return Count(p, IsGreen) > 20 && Count(p, IsPink) == 0; },
                                 picture))
        << "the view draws the points green";

    // The same colour again: no step.
    EXPECT_TRUE(vxtest::AnswerColourDialog(shown, [&] { Click(button); }, 0, 255, 0, true));
    Flush();
    EXPECT_EQ(history.GetPosition(), position + 1);

    // Undo gives back the colour, the swatch and the picture; redo the green.
    WidgetCommon_cls::PostCommandEvent(frame, cmd::Undo);
    Flush();
    EXPECT_EQ(history.GetPosition(), position);
    EXPECT_EQ(entry->ToText(), text);
    EXPECT_EQ(button->GetBackgroundColour(), wxColour(255, 127, 127));
    EXPECT_TRUE(LoopUntilPicture([&](const Picture& p) { return Differing(pink, p) == 0; }, picture))
        << "undo shows the pink points again";
    WidgetCommon_cls::PostCommandEvent(frame, cmd::Redo);
    Flush();
    EXPECT_EQ(data.pointColour.values[1], 1.0f);
    EXPECT_EQ(button->GetBackgroundColour(), wxColour(0, 255, 0));
    EXPECT_TRUE(LoopUntilPicture([&](const Picture& p) { return Count(p, IsGreen) > 20; }, picture));
}

TEST_F(MainWindowStreamLine, AReopenedRowKeepsItsKeyedPointSize)
{
    ASSERT_TRUE(ShowWithOpenGL());
    OpenUniform(0, "vx000.df3", 255);
    WidgetCommon_cls::PostCommandEvent(frame, cmd::AddStreamLine);
    Flush();
    auto* entry = dynamic_cast<PovStreamLine_cls*>(List(0).GetAt(1));
    ASSERT_NE(entry, nullptr);
    PovStreamLineGUI_cls* row = Row(*entry);
    ASSERT_NE(row, nullptr);
    ASSERT_GE(row->GetPointSizeItem(), 0);
    EXPECT_EQ(Shows(*row, row->GetPointSizeItem()), 3.0) << "a new entry's points are 3 pixels";

    // Typed into the row: one step that keys the size at the current time.
    CommandHistory_cls& history = GetCommandHistory();
    const int32_t position = history.GetPosition();
    Type(*row, row->GetPointSizeItem(), 7.0);
    EXPECT_EQ(history.GetPosition(), position + 1);
    EXPECT_EQ(entry->GetParameter()->Evaluate(GetCurrentTime())[2], 7.0);

    const wxString path = Name(dir.Path() / "sized.nbp");
    ASSERT_TRUE(frame->SaveProject(path, true));
    List(0).RemoveAll();
    ASSERT_TRUE(frame->OpenProject(path));
    frame->RefreshAfterProjectLoad();
    Flush();
    ASSERT_EQ(List(0).GetCount(), 2);
    auto* reopened = dynamic_cast<PovStreamLine_cls*>(List(0).GetAt(1));
    ASSERT_NE(reopened, nullptr);
    PovStreamLineGUI_cls* reopenedRow = Row(*reopened);
    ASSERT_NE(reopenedRow, nullptr);
    EXPECT_EQ(Shows(*reopenedRow, reopenedRow->GetPointSizeItem()), 7.0) << "the row shows the keyed size";
    ASSERT_NE(GetFilterGlobals().timeLine, nullptr);
    const std::vector<double> keyed = TimeLineKeyValues(reopened->GetFilterName(), 3);
    ASSERT_EQ(keyed.size(), 3u) << "the key dialog of the time-line row opened";
    EXPECT_EQ(keyed[2], 7.0) << "the time line shows the keyed size";

    // The next edit of the row keys the user's size, not one the row set.
    Type(*reopenedRow, reopenedRow->GetPointOpacityItem(), 0.5);
    const double* value = reopened->GetParameter()->Evaluate(GetCurrentTime());
    EXPECT_EQ(value[1], 0.5);
    EXPECT_EQ(value[2], 7.0);
}

TEST_F(MainWindowStreamLine, ThreeSlotsGiveTheVelocityTheDialogPicksAndAProjectKeepsTheEntry)
{
    ASSERT_TRUE(ShowWithOpenGL());
    OpenUniform(0, "vx000.df3", 255);
    ASSERT_EQ(List(0).GetCount(), 1) << "the first data comes with its Volume entry";

    frame->DoMenuUpdates();
    EXPECT_TRUE(frame->GetMenuBar()->IsEnabled(cmd::VelocityFieldMenu));
    EXPECT_TRUE(frame->GetMenuBar()->IsEnabled(cmd::AddStreamLine));
    WidgetCommon_cls::PostCommandEvent(frame, cmd::AddStreamLine);
    Flush();
    ASSERT_EQ(List(0).GetCount(), 2);
    auto* entry = dynamic_cast<PovStreamLine_cls*>(List(0).GetAt(1));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetFilterName(), entry->GetFullName());
    ASSERT_NE(entry->GetTimeLineRow(), nullptr) << "the entry's parameter has its time-line row";

    // While stream lines use the slots, the components come without Volume entries.
    OpenUniform(1, "vy000.df3", 128);
    OpenUniform(2, "vz000.df3", 0);
    EXPECT_EQ(List(1).GetCount(), 0);
    EXPECT_EQ(List(2).GetCount(), 0);

    ASSERT_TRUE(entry->ConstructStreams());
    entry->WaitForBuild();
    EXPECT_EQ(entry->GetArrays().GetSeedCount(), 40 * 40 * 40);
    const double up = 127.0 / 255.0 * 0.005, down = -128.0 / 255.0 * 0.005;
    std::array<float, 3> step = FirstStep(*entry);
    EXPECT_NEAR(step[0], up, 1e-7);
    EXPECT_EQ(step[1], 0.0f);
    EXPECT_NEAR(step[2], down, 1e-7);

    // The slots the "VxVyVz Setting" chooses: Vx from slot 2, Vz from slot 0.
    PovStreamLineData_cls& data = entry->StreamData();
    data.compX.value = 2;
    data.compZ.value = 0;
    data.length.value = 20;
    ASSERT_TRUE(entry->ConstructStreams());
    entry->WaitForBuild();
    step = FirstStep(*entry);
    EXPECT_NEAR(step[0], down, 1e-7);
    EXPECT_NEAR(step[2], up, 1e-7);

    // A component slot without data (so of no size): nothing changes, the
    // status bar says why.
    data.compY.value = 3;
    EXPECT_FALSE(entry->ConstructStreams());
    Flush();
    EXPECT_NE(frame->GetStatusBar()->GetStatusText(0).Find(wxT("differ in size")), wxNOT_FOUND)
        << frame->GetStatusBar()->GetStatusText(0);
    EXPECT_EQ(FirstStep(*entry), step);
    data.compY.value = 1;

    // Undo and redo of the add, then a project saved and opened again.
    const wxString text = entry->ToText();
    GetCommandHistory().Clear();
    const wxString path = Name(dir.Path() / "flow.nbp");
    ASSERT_TRUE(frame->SaveProject(path, true));
    List(0).RemoveAll();
    ASSERT_TRUE(frame->OpenProject(path));
    frame->RefreshAfterProjectLoad();
    Flush();
    ASSERT_EQ(List(0).GetCount(), 2);
    auto* reopened = dynamic_cast<PovStreamLine_cls*>(List(0).GetAt(1));
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->ToText(), text);
    EXPECT_EQ(reopened->StreamData().compX.value, 2u);
}

// Lines built when a project was saved are there once it is read: the view
// draws them and "PovRay Export" writes their tubes, integrated again from
// the project's own data as soon as the slots hold it, never from the data
// the slots held before the project was opened (flowing the other way here).
TEST_F(MainWindowStreamLine, LinesBuiltWhenTheProjectWasSavedAreBuiltAgainFromItsDataWhenItIsRead)
{
    PovStreamLine_cls* entry = AddOverThreeSlots();
    ASSERT_NE(entry, nullptr);
    const fs::path work = dir.Path() / "work";
    apptest::UsePovWorkingDirectory(frame, work);
    const Picture empty = Settled();
    ASSERT_FALSE(empty.empty());
    Click(Row(*entry)->GetButton(0));
    Picture lines;
    ASSERT_TRUE(LoopUntilPicture([&](const Picture& p) { return Differing(empty, p) > 500; }, lines));
    lines = Settled();
    const std::vector<std::string> tubes = TubeLines(apptest::ExportSnapScene(frame, work));
    ASSERT_GT(tubes.size(), 100u) << "the scene of the built lines has their tubes";

    const fs::path project = dir.Path() / "built.nbp";
    fileAnswer = Name(project);
    WidgetCommon_cls::PostCommandEvent(frame, cmd::SaveProjectAs);
    Flush();
    ASSERT_TRUE(fs::exists(project));

    // What the slots hold before the project is opened: a flow towards -x.
    OpenUniform(0, "gx000.df3", 0);
    OpenUniform(1, "gy000.df3", 128);
    OpenUniform(2, "gz000.df3", 128);
    fileAnswer = Name(project);
    WidgetCommon_cls::PostCommandEvent(frame, cmd::OpenProject);
    Flush();
    auto* reopened = dynamic_cast<PovStreamLine_cls*>(List(0).GetAt(1));
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(TubeLines(apptest::ExportSnapScene(frame, work)), tubes)
        << "the export writes the tubes of the lines the project was saved with";
    // The pixels the lines drew show them again; the light's glyph and the
    // texts around them are of the window's state and may differ.
    const auto drawsTheLines = [&](const Picture& p) {
        if (p.size() != lines.size() || p.size() != empty.size()) return false;
        int lit = 0, again = 0;
        for (size_t i = 0; i + 2 < p.size(); i += 3) {
            int fromEmpty = 0, fromLines = 0;
            for (size_t c = 0; c < 3; ++c) {
                fromEmpty += std::abs(int(lines[i + c]) - int(empty[i + c]));
                fromLines += std::abs(int(p[i + c]) - int(lines[i + c]));
            }
            if (fromEmpty < 60) continue;
            ++lit;
            again += fromLines < 30;
        }
        return lit > 500 && again * 10 > lit * 9;
    };
    Picture picture;
    EXPECT_TRUE(LoopUntilPicture(drawsTheLines, picture)) << "the view draws the lines as before the save";

    // A project whose lines were never built builds none.
    frame->GetDataController()->SetActiveSlotIndex(0);
    WidgetCommon_cls::PostCommandEvent(frame, cmd::AddStreamLine);
    Flush();
    ASSERT_EQ(List(0).GetCount(), 3);
    List(0).RemoveAt(1);
    fileAnswer = Name(dir.Path() / "unbuilt.nbp");
    WidgetCommon_cls::PostCommandEvent(frame, cmd::SaveProjectAs);
    Flush();
    WidgetCommon_cls::PostCommandEvent(frame, cmd::OpenProject);
    Flush();
    EXPECT_EQ(TubeLines(apptest::ExportSnapScene(frame, work)), std::vector<std::string>{});
    auto* unbuilt = dynamic_cast<PovStreamLine_cls*>(List(0).GetAt(1));
    ASSERT_NE(unbuilt, nullptr);
    EXPECT_EQ(unbuilt->GetArrays().GetSeedCount(), 0);
}

// Each construction writes its own outcome into the status bar: a refusal
// while two components are missing, the lines built once they are there,
// the refusal no longer shown then. The button is clicked with the mouse.
TEST_F(MainWindowStreamLine, EachConstructionTellsItsOwnOutcome)
{
    ASSERT_TRUE(ShowWithOpenGL());
    // Tall enough for the rows to show without scrolling, and wholly on the
    // screen wherever an earlier case left the window: a click below the
    // screen's edge reaches nothing.
    frame->SetSize(900, 980);
    frame->Move(0, 0);
    ASSERT_TRUE(vxtest::WaitUntil([this] { return frame->GetScreenPosition() == wxPoint(0, 0); }))
        << "the window stands at " << frame->GetScreenPosition().x << "," << frame->GetScreenPosition().y;
    OpenUniform(0, "ox000.df3", 255);
    WidgetCommon_cls::PostCommandEvent(frame, cmd::AddStreamLine);
    Flush();
    auto* entry = dynamic_cast<PovStreamLine_cls*>(List(0).GetAt(1));
    ASSERT_NE(entry, nullptr);
    entry->StreamData().length.value = 20;
    wxWindow* construct = entry->GetRow()->GetButton(0);
    ASSERT_NE(construct, nullptr);
    ASSERT_TRUE(vxtest::WaitUntil([construct] {
        return construct->IsShownOnScreen() && wxGetClientDisplayRect().Contains(construct->GetScreenRect());
    })) << "the Construct button shows on the screen";
    const auto status = [this] { return frame->GetStatusBar()->GetStatusText(0); };
    // The click, then the window's loop until the status bar tells the outcome.
    const auto clickConstruct = [&](const wxString& told) {
        vxtest::ClickMiddle(construct);
        vxtest::WaitUntil([&] { return status().Find(told) != wxNOT_FOUND; });
    };

    clickConstruct(wxT("differ in size"));
    EXPECT_NE(status().Find(wxT("differ in size")), wxNOT_FOUND) << status();
    OpenUniform(1, "oy000.df3", 128);
    OpenUniform(2, "oz000.df3", 128);
    const int32_t built = entry->GetArrays().GetSeedCount();
    clickConstruct(wxT("lines built"));
    EXPECT_EQ(status().Find(wxT("differ in size")), wxNOT_FOUND) << status();
    EXPECT_NE(status().Find(wxT("lines built")), wxNOT_FOUND) << status();
    EXPECT_GT(entry->GetArrays().GetSeedCount(), built) << "the lines were built";
}
