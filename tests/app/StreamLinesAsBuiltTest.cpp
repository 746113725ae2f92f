// Stream lines in a project are the lines that were shown: settings edited,
// or undone, after a construction reopen to the scene the saved project
// wrote; a project asking for the longest lines the dialog allows opens with
// the window answering while they are built, and they are the lines
// "Construct Streamlines" built; under QuickShow the export writes the lines
// of a project just read, and tells, instead of success, lines it cannot
// build.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/progdlg.h>
#include <wx/spinctrl.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include "PovSnapKit.h"
#include "SlotZeroWindow.h"
#include "app/ControlPanel.h"
#include "objects/StreamLine.h"
#include "platform/GtkCalls.h"
#include "support/CheckBoxClick.h"
#include "support/RealInput.h"
#include "support/ScopedThreadCount.h"
#include "widgets/wxCheckBoxEX.h"

namespace {

namespace fs = std::filesystem;
using apptest::Name;

// Seeds per axis of lines of 800 points whose building takes seconds.
constexpr int32_t kSlowSeeds = 28;
using vxtest::Flush;

// The tube segments of a scene, in the order written.
std::vector<std::string> TubeLines(const std::string& scene)
{
    std::vector<std::string> tubes;
    std::istringstream lines(scene);
    for (std::string line; std::getline(lines, line);)
        if (line.find("TUBE") != std::string::npos && line.find("#macro") == std::string::npos) tubes.push_back(line);
    return tubes;
}

// The points of every line, as bytes.
std::string LineBytes(const PovStreamLine_cls& entry)
{
    const StreamLineArrays& arrays = entry.GetArrays();
    const size_t count = size_t(arrays.GetSeedCount()) * 3u * size_t(arrays.GetLength());
    if (count == 0) return std::string();
    return std::string(reinterpret_cast<const char*>(arrays.GetLine(0)), count * sizeof(float));
}

} // namespace

class StreamLinesAsBuilt : public apptest::SlotZeroWindow {
protected:
    // A field that turns: each component its own slope across the box, so
    // lines of other lengths, seeds or steps go elsewhere. Slot 0 holds Vx,
    // slot 1 Vy, slot 2 Vz; the stream-line entry sits in slot 0.
    void OpenField(uint32_t edge)
    {
        ASSERT_TRUE(ShowWithOpenGL());
        vxtest::Ui().DeliverCommandsTo(frame);
        const auto slope = [edge](uint32_t along, int sign) {
            return static_cast<uint32_t>(128 + sign * std::lround(90.0 * (2.0 * along / (edge - 1) - 1.0)));
        };
        const vxtest::VoxelFn components[3] = {
            [&](uint32_t, uint32_t y, uint32_t) { return slope(y, -1); },
            [&](uint32_t x, uint32_t, uint32_t) { return slope(x, 1); },
            [&](uint32_t x, uint32_t, uint32_t z) { return slope((x + z) / 2, 1) / 2 + 64; },
        };
        for (int32_t slot = 2; slot >= 0; --slot) {
            frame->GetDataController()->SetActiveSlotIndex(slot);
            const fs::path file = dir / ("v" + std::to_string(slot) + "000.df3");
            vxtest::WriteDf3(file, edge, edge, edge, 8, components[slot]);
            fileAnswer = Name(file);
            WidgetCommon_cls::PostCommandEvent(frame, cmd::OpenDataFile);
            Flush();
        }
        TakeSlotZero();
        work = dir / "work";
        apptest::UsePovWorkingDirectory(frame, work);
    }
    PovStreamLine_cls* AddStreamLine()
    {
        frame->GetDataController()->SetActiveSlotIndex(0);
        return AddFromMenu<PovStreamLine_cls>(cmd::AddStreamLine);
    }
    // Slot 0's stream-line entry; none while a read has not made it.
    PovStreamLine_cls* Entry()
    {
        auto* slotList = dynamic_cast<FilterParamList_cls*>(&frame->GetDataController()->GetSlotParams(0));
        for (int32_t i = 0; slotList && i < slotList->GetCount(); ++i)
            if (auto* entry = dynamic_cast<PovStreamLine_cls*>(slotList->GetAt(i))) return entry;
        return nullptr;
    }
    // "Construct Streamlines" clicked, and the loop until the status bar
    // says its lines are built.
    void Construct(PovStreamLine_cls* entry)
    {
        frame->SetStatus(wxString(), 0);
        wxWindow* button = entry->GetRow()->GetButton(0);
        wxCommandEvent click(wxEVT_BUTTON, button->GetId());
        click.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(click);
        EXPECT_TRUE(vxtest::WaitUntil([this] { return Status().Find(wxT("lines built")) != wxNOT_FOUND; }, 120000))
            << Status();
        Flush();
    }
    // A text typed into the field `offset` items after the group labelled
    // so in "Advanced Setting".
    struct Typed {
        const wchar_t* group;
        size_t offset;
        const wchar_t* text;
    };
    // Types each text into its field of the entry's "Advanced Setting",
    // leaving it by Tab, and clicks OK: one edit.
    void TypeInAdvanced(PovStreamLine_cls* entry, std::initializer_list<Typed> fields)
    {
        // A click in the window first, as the user's right click on the
        // row: the dialog then asks the keyboard with a time after the one
        // the last dialog's close gave it to the window below.
        vxtest::ClickMiddle(frame->GetStatusBar());
        InAdvancedDialog(entry, [&](MultiNumericalInputs_cls& dialog) {
            NumericalInputItemArray& items = dialog.items;
            // The dialog is opened by the row's menu command, not by an X
            // click: without a window manager nothing dates its request for
            // the keyboard after the hand-back of the dialog closed before,
            // so it is given the keyboard as a user's click would.
            platform::gtk::GiveKeyboard(dialog.GetHandle());
            vxtest::WaitUntil([&dialog] {
                return platform::gtk::KeyboardFocus() == platform::gtk::XWindowOf(dialog.GetHandle());
            });
            for (const Typed& typed : fields) {
                size_t at = 0;
                while (at < items.size() && items[at].label != typed.group) ++at;
                wxWindow* field = at + typed.offset < items.size() ? items[at + typed.offset].control : nullptr;
                EXPECT_NE(field, nullptr) << wxString(typed.group);
                if (!field) continue;
                // At the field's left end, away from a spin's buttons.
                vxtest::ClickAt(field, wxPoint(field->GetClientSize().y / 2, field->GetClientSize().y / 2));
                EXPECT_TRUE(vxtest::WaitUntil([field] { return field->HasFocus(); }));
                vxtest::TypeKey('A', wxMOD_CONTROL);
                vxtest::TypeText(typed.text);
                vxtest::TypeKey(WXK_TAB);
                EXPECT_TRUE(vxtest::WaitUntil([field] { return !field->HasFocus(); }));
            }
            vxtest::ClickMiddle(dialog.okButton);
            EXPECT_TRUE(vxtest::WaitUntil([&dialog] { return !dialog.IsModal(); })) << "OK";
        });
        Flush();
    }
    void TypeInAdvanced(PovStreamLine_cls* entry, const wchar_t* group, size_t offset, const wchar_t* text)
    {
        TypeInAdvanced(entry, {Typed{group, offset, text}});
    }
    void SaveAs(const fs::path& project)
    {
        fileAnswer = Name(project);
        WidgetCommon_cls::PostCommandEvent(frame, cmd::SaveProjectAs);
        Flush();
        ASSERT_TRUE(fs::exists(project));
    }
    void Open(const fs::path& project)
    {
        fileAnswer = Name(project);
        WidgetCommon_cls::PostCommandEvent(frame, cmd::OpenProject);
        Flush();
        fileAnswer.clear();
    }
    wxString Status() { return frame->GetStatusBar()->GetStatusText(0); }
    // "Construct Streamlines" clicked for lines of `length` points from
    // seeds^3 seeds, one line in six on each axis drawn and written (a small
    // scene): the lines are being built when this returns.
    PovStreamLine_cls* StartLines(int32_t seeds, int32_t length)
    {
        PovStreamLine_cls* entry = AddStreamLine();
        if (!entry) return nullptr;
        entry->StreamData().intensity.value = 4;
        for (int32_t& perAxis : entry->StreamData().seedsPerAxis.values) perAxis = seeds;
        entry->StreamData().length.value = length;
        wxWindow* button = entry->GetRow()->GetButton(0);
        wxCommandEvent click(wxEVT_BUTTON, button->GetId());
        click.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(click);
        EXPECT_TRUE(vxtest::WaitUntil([entry] { return entry->IsBuilding(); })) << Status();
        return entry;
    }
    // The project read: its lines are being built when this answers true.
    bool OpenWhileBuilding(const fs::path& project)
    {
        fileAnswer = Name(project);
        WidgetCommon_cls::PostCommandEvent(frame, cmd::OpenProject);
        const bool building = vxtest::WaitUntil([&] { return Entry() && Entry()->IsBuilding(); }, 60000);
        fileAnswer.clear();
        return building;
    }
    // The wait box of an export, when one is shown.
    static wxGenericProgressDialog* WaitBox()
    {
        for (wxWindow* top : wxTopLevelWindows)
            if (auto* box = dynamic_cast<wxGenericProgressDialog*>(top); box && box->IsShown()) return box;
        return nullptr;
    }
    // The snapshot's two files, removed first; a file not written is empty.
    std::string SnapFile(const char* extension) { return vxtest::ReadFileBytes(work / ("povsnap0000" + std::string(extension))); }
    void RemoveSnapFiles()
    {
        for (const char* extension : {".pov", ".ini"}) fs::remove(work / ("povsnap0000" + std::string(extension)));
    }

    fs::path work;
};

// A timer on the window's loop every 10 ms, from the test: the longest time
// between two ticks is the longest the window held its input back.
class LoopPing {
public:
    explicit LoopPing(std::function<void()> onTick = {}) : onTick(std::move(onTick))
    {
        last = std::chrono::steady_clock::now();
        timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            const auto now = std::chrono::steady_clock::now();
            longestMs = std::max(longestMs, std::chrono::duration<double, std::milli>(now - last).count());
            last = now;
            if (this->onTick) this->onTick();
        });
        timer.Start(10);
    }
    double longestMs = 0.0;

private:
    std::function<void()> onTick;
    wxTimer timer;
    std::chrono::steady_clock::time_point last;
};

// Built with lines of 40 points, then: the length halved in "Advanced
// Setting" without a construction; the length halved, a construction and
// Edit > Undo (the dialog gives 40 back, the lines stay of 20 points); the
// seeds and the step changed without one. Each time the export, the
// project saved and opened again, and the export again: the same tubes, and
// the row holds what the user left in it.
TEST_F(StreamLinesAsBuilt, SettingsEditedOrUndoneAfterABuildReopenToTheSameExport)
{
    OpenField(9);
    PovStreamLine_cls* entry = AddStreamLine();
    ASSERT_NE(entry, nullptr);
    // Few lines, every one drawn and written: a small scene.
    entry->StreamData().intensity.value = 0;
    TypeInAdvanced(entry, {{L"Stream Number", 1, L"4"}, {L"Stream Number", 2, L"3"}, {L"Stream Number", 3, L"3"}});
    const int32_t* seeds = entry->StreamData().seedsPerAxis.values;
    ASSERT_EQ(std::vector<int32_t>(seeds, seeds + 3), (std::vector<int32_t>{4, 3, 3}));

    struct Case {
        const char* name;
        std::function<void(PovStreamLine_cls*)> edit;
        int32_t rowLength;
    };
    const Case cases[] = {
        {"length edited", [&](PovStreamLine_cls* e) { TypeInAdvanced(e, L"Stream Length", 2, L"20"); }, 20},
        {"length edited, built and undone",
         [&](PovStreamLine_cls* e) {
             TypeInAdvanced(e, L"Stream Length", 2, L"20");
             Construct(e);
             EXPECT_EQ(e->GetArrays().GetLength(), 20);
             WidgetCommon_cls::PostCommandEvent(frame, cmd::Undo);
             Flush();
             EXPECT_EQ(e->StreamData().length.value, 40) << "the undo gives the row its length back";
             EXPECT_EQ(e->GetArrays().GetLength(), 20) << "and leaves the lines";
         },
         40},
        {"seeds and step edited",
         [&](PovStreamLine_cls* e) {
             TypeInAdvanced(e, {{L"Stream Number", 1, L"2"}, {L"integration step", 2, L"0.02"}});
         },
         40},
    };
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        entry = Entry();
        ASSERT_NE(entry, nullptr);
        // Each case starts from lines of 40 points built with the row.
        TypeInAdvanced(entry, L"Stream Length", 2, L"40");
        Construct(entry);
        ASSERT_EQ(entry->GetArrays().GetLength(), 40);
        c.edit(entry);
        const std::vector<std::string> shown = TubeLines(apptest::ExportSnapScene(frame, work));
        ASSERT_GT(shown.size(), 20u);

        const fs::path project = dir / ("edited" + std::to_string(round++) + ".nbp");
        SaveAs(project);
        Open(project);
        PovStreamLine_cls* reopened = Entry();
        ASSERT_NE(reopened, nullptr);
        EXPECT_EQ(reopened->StreamData().length.value, c.rowLength) << "the row as the user left it";
        EXPECT_EQ(TubeLines(apptest::ExportSnapScene(frame, work)), shown)
            << "the reopened project writes the lines the saved one wrote";
        EXPECT_EQ(Status().Find(wxT("without")), wxNOT_FOUND) << Status();
    }
}

// Lines of 800 points, the longest "Advanced Setting" takes, from 24^3
// seeds: the read builds them on the workers while the window's loop keeps
// turning (a timer's ticks every 10 ms come while they are built, where the
// read once built them inside a paint and no tick came), the status bar
// tells the progress meanwhile, and they are byte for byte the lines
// "Construct Streamlines" built before the save.
TEST_F(StreamLinesAsBuilt, TheLongestLinesOfAProjectAreBuiltWhileTheWindowAnswers)
{
    OpenField(16);
    PovStreamLine_cls* entry = AddStreamLine();
    ASSERT_NE(entry, nullptr);
    TypeInAdvanced(entry, {{L"Stream Number", 1, L"24"}, {L"Stream Number", 2, L"24"}, {L"Stream Number", 3, L"24"},
                           {L"Stream Length", 2, L"800"}});
    ASSERT_EQ(entry->StreamData().length.value, 800);
    const int32_t* seeds = entry->StreamData().seedsPerAxis.values;
    ASSERT_EQ(std::vector<int32_t>(seeds, seeds + 3), (std::vector<int32_t>{24, 24, 24}));
    Construct(entry);
    ASSERT_TRUE(entry->GetConstructionMessage().empty()) << entry->GetConstructionMessage();
    const std::string built = LineBytes(*entry);
    ASSERT_EQ(built.size(), size_t(24 * 24 * 24) * 3 * 800 * sizeof(float));
    const fs::path project = dir / "long.nbp";
    SaveAs(project);
    // The read makes the entry anew.
    list->RemoveAt(list->IndexOf(entry));
    ASSERT_EQ(Entry(), nullptr);

    // The turns of the loop while the read's lines are being built (a
    // timer ticks every 10 ms), the longest time between two of them, and
    // whether the status bar told the progress meanwhile.
    using Clock = std::chrono::steady_clock;
    Clock::time_point last = Clock::now();
    int turnsWhileBuilding = 0;
    double longestGapMs = 0.0;
    bool progressTold = false;
    wxTimer ticks;
    ticks.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        const Clock::time_point now = Clock::now();
        PovStreamLine_cls* read = Entry();
        if (read && read->IsBuilding()) {
            ++turnsWhileBuilding;
            longestGapMs = std::max(longestGapMs, std::chrono::duration<double, std::milli>(now - last).count());
            progressTold = progressTold || Status().Find(wxT("Streamlines: building")) != wxNOT_FOUND;
        }
        last = now;
    });
    ticks.Start(10);
    fileAnswer = Name(project);
    WidgetCommon_cls::PostCommandEvent(frame, cmd::OpenProject);
    // Only the loop runs the read and the paints that start the build.
    PovStreamLine_cls* reopened = nullptr;
    EXPECT_TRUE(vxtest::WaitUntil(
        [&] {
            reopened = Entry();
            return reopened && !reopened->IsBuilding() && reopened->HoldsLinesOfShownData() &&
                   reopened->GetArrays().GetSeedCount() > 0;
        },
        120000))
        << "the read's lines were built";
    ticks.Stop();
    fileAnswer.clear();
    ASSERT_NE(reopened, nullptr);
    // Where the read built the lines inside a paint, no turn came while
    // they were built.
    EXPECT_GE(turnsWhileBuilding, 3) << "the window's loop turned while the read built lines of 800 points";
    EXPECT_LT(longestGapMs, 5000.0) << "the longest wait for a turn while they were built";
    EXPECT_TRUE(progressTold) << "the status bar told the building lines";
    EXPECT_EQ(reopened->GetArrays().GetLength(), 800);
    EXPECT_TRUE(LineBytes(*reopened) == built) << "the read built the lines Construct Streamlines built";
}

// With QuickShow ticked, a project read with built lines: "PovRay Export"
// at once writes its lines as they were saved. With a component's data of
// another size the lines cannot be built: the export writes the scene
// without them and says so, in the status bar and in a box, instead of "The
// files were written.".
TEST_F(StreamLinesAsBuilt, UnderQuickShowTheExportWritesTheReadLinesOrTellsThemMissing)
{
    OpenField(9);
    PovStreamLine_cls* entry = AddStreamLine();
    ASSERT_NE(entry, nullptr);
    entry->StreamData().intensity.value = 0;
    for (int32_t& seeds : entry->StreamData().seedsPerAxis.values) seeds = 3;
    Construct(entry);
    const std::vector<std::string> shown = TubeLines(apptest::ExportSnapScene(frame, work));
    ASSERT_GT(shown.size(), 20u);
    const fs::path project = dir / "quick.nbp";
    SaveAs(project);

    auto* controls = dynamic_cast<ControlPanel_cls*>(frame->GetControlPanelWindow());
    ASSERT_NE(controls, nullptr);
    wxWindow* quickShow = controls->GetQuickShowBox();
    vxtest::ClickCheckBox(quickShow, true);
    Flush();
    ASSERT_NE(frame->GetDataController()->quickShow, 0) << "QuickShow is ticked";
    Open(project);
    {
        // The status line is read as the command ends: news of the lines,
        // still on its way from the read, may write over it after.
        wxString told;
        wxEvtHandler atEnd;
        atEnd.Bind(wxEVT_MENU, [&](wxCommandEvent& event) {
            static_cast<wxEvtHandler*>(frame)->ProcessEvent(event);
            if (event.GetId() == cmd::PovExportSnap) told = Status();
        });
        frame->PushEventHandler(&atEnd);
        EXPECT_EQ(TubeLines(apptest::ExportSnapScene(frame, work)), shown);
        frame->PopEventHandler();
        EXPECT_NE(told.Find(wxT("Suceed")), wxNOT_FOUND) << told;
    }

    // Vy's file of another size, the project read again.
    vxtest::WriteDf3(dir / "v1000.df3", 9, 9, 8, 8, [](uint32_t, uint32_t, uint32_t) { return 128u; });
    vxtest::Ui().Reset();
    vxtest::Ui().DeliverCommandsTo(frame);
    Open(project);
    EXPECT_EQ(TubeLines(apptest::ExportSnapScene(frame, work)), std::vector<std::string>{});
    EXPECT_EQ(Status().Find(wxT("Suceed")), wxNOT_FOUND) << Status();
    EXPECT_NE(Status().Find(wxT("without")), wxNOT_FOUND) << Status();
    int told = 0;
    for (const vxtest::ShownMessage& message : vxtest::Ui().Messages())
        told += message.caption == wxT("Output .pov file") && message.text.Find(wxT("Streamline")) != wxNOT_FOUND;
    EXPECT_EQ(told, 1) << "one box names the stream lines the scene lacks";
    vxtest::ClickCheckBox(quickShow, false);
    Flush();
}

// "PovRay Export" asked while a project's lines are being built: it waits
// for them with the window's loop turning (ticks every 10 ms keep coming,
// where the export waited on the window's thread) and a box telling their
// progress, then writes the very files an export writes once they are
// built. The box's Abort stops the export before any file, and the lines
// go on.
TEST_F(StreamLinesAsBuilt, AnExportDuringTheBuildWaitsWithTheWindowAnsweringAndWritesTheSameFiles)
{
    OpenField(16);
    // One worker: the lines take seconds to build, on any machine.
    const vxtest::ScopedThreadCount oneWorker(1);
    // A project saved as its lines are being built says they were built.
    ASSERT_NE(StartLines(kSlowSeeds, 800), nullptr);
    ASSERT_TRUE(vxtest::WaitUntil([&] { return !Entry()->IsBuilding(); }, 60000));
    const fs::path project = dir / "export.nbp";
    SaveAs(project);

    struct Export {
        std::string scene, ini;
        double longestMs = 0.0;
        int boxPercent = -1;
        bool stopTold = false;
    };
    // "PovRay Export" from the menu; with `abort`, the box's Abort clicked
    // through the X server as soon as it shows.
    const auto exportSnap = [&](bool abort) {
        RemoveSnapFiles();
        Export result;
        bool abortSent = false;
        LoopPing ping([&] {
            result.stopTold = result.stopTold || Status().Find(wxT("PovRay Export stopped")) != wxNOT_FOUND;
            wxGenericProgressDialog* box = WaitBox();
            if (!box) return;
            result.boxPercent = std::max(result.boxPercent, box->GetValue());
            wxWindow* button = box->FindWindow(wxID_CANCEL);
            if (!abort || abortSent || !button || !button->IsShownOnScreen()) return;
            wxUIActionSimulator input;
            input.MouseMove(button->ClientToScreen(wxPoint(button->GetClientSize().x / 2, button->GetClientSize().y / 2)));
            input.MouseClick();
            abortSent = true;
        });
        // The command runs here, and within it the loop while it waits; the
        // status line is read as the command ends, before the lines' progress
        // writes over it.
        wxEvtHandler atEnd;
        atEnd.Bind(wxEVT_MENU, [&](wxCommandEvent& event) {
            static_cast<wxEvtHandler*>(frame)->ProcessEvent(event);
            if (event.GetId() == cmd::PovExportSnap)
                result.stopTold = result.stopTold || Status().Find(wxT("PovRay Export stopped")) != wxNOT_FOUND;
        });
        frame->PushEventHandler(&atEnd);
        WidgetCommon_cls::PostCommandEvent(frame, cmd::PovExportSnap);
        Flush();
        frame->PopEventHandler();
        result.longestMs = ping.longestMs;
        result.scene = SnapFile(".pov");
        result.ini = SnapFile(".ini");
        return result;
    };

    ASSERT_TRUE(OpenWhileBuilding(project));
    const Export waited = exportSnap(false);
    EXPECT_LT(waited.longestMs, 2000.0) << "the window answered while the export waited";
    EXPECT_GE(waited.boxPercent, 0) << "a box told the lines' progress";
    ASSERT_FALSE(Entry()->IsBuilding());
    const Export after = exportSnap(false);
    EXPECT_EQ(after.boxPercent, -1) << "nothing to wait for";
    ASSERT_GT(TubeLines(after.scene).size(), 1000u) << "the lines are in the scene";
    EXPECT_TRUE(waited.scene == after.scene) << "the scene the export wrote once the lines were there";
    EXPECT_TRUE(waited.ini == after.ini);

    ASSERT_TRUE(OpenWhileBuilding(project));
    const Export aborted = exportSnap(true);
    EXPECT_LT(aborted.longestMs, 2000.0);
    EXPECT_GE(aborted.boxPercent, 0);
    EXPECT_TRUE(aborted.scene.empty() && aborted.ini.empty()) << "an export stopped while it waits writes nothing";
    EXPECT_TRUE(aborted.stopTold) << "the status bar said so";
    EXPECT_TRUE(Entry()->IsBuilding()) << "the lines go on";
}

// Vx's data closed while stream lines are being built from it: the
// construction stops at once (it went on to its end, and said it built its
// lines, for an empty slot), the status bar says why, its memory goes, and
// view 0 draws none of the closed volume (the slots' own colours: Vx's red
// goes, Vy's green and Vz's blue stay).
TEST_F(StreamLinesAsBuilt, ClosingAComponentsDataStopsItsBuildAndTheViewDrawsNoneOfIt)
{
    OpenField(16);
    PovStreamLine_cls* entry = StartLines(kSlowSeeds, 800);
    ASSERT_NE(entry, nullptr);
    MainGLCanvas_cls* view = frame->GetCanvas(0);
    const auto red = [](const std::vector<unsigned char>& rgb) {
        size_t count = 0;
        for (size_t i = 0; i + 2 < rgb.size(); i += 3) count += rgb[i] > 100 && rgb[i] > rgb[i + 1] + rgb[i + 2];
        return count * 100 / std::max<size_t>(rgb.size() / 3, 1);
    };
    ASSERT_GT(red(PaintVolume()), 5u) << "Vx's volume is drawn red";
    ASSERT_TRUE(entry->IsBuilding());

    frame->GetDataController()->SetActiveSlotIndex(0);
    WidgetCommon_cls::PostCommandEvent(frame, cmd::CloseActiveData);
    EXPECT_TRUE(vxtest::WaitUntil([&] { return !entry->IsBuilding(); }, 5000)) << "the construction stopped";
    EXPECT_TRUE(vxtest::WaitUntil([&] { return Status().Find(wxT("Data0 was closed")) != wxNOT_FOUND; })) << Status();
    EXPECT_EQ(entry->GetArrays().GetSeedCount(), 0) << "the half-built lines are freed";
    ASSERT_TRUE(vxtest::WaitUntil([&] { return !view->IsPaintDue(); }));
    EXPECT_EQ(red(vxtest::ReadViewPixels(*view)), 0u) << "the picture the view shows";
    EXPECT_EQ(red(PaintVolume()), 0u) << "a picture drawn anew";
}

// Data the lines do not read (a fourth slot) closed during their build: the
// build goes on to its end. Then Vy's data closed after the build: an export
// writes no line of it; Vy's file opened again: the lines are built again,
// and the export writes the scene and the points of before.
TEST_F(StreamLinesAsBuilt, ClosingOtherDataLetsTheBuildGoOnAndReopenedDataBuildsTheSameLinesAgain)
{
    OpenField(16);
    const fs::path other = dir / "other000.df3";
    vxtest::WriteDf3(other, 8, 8, 8, 8, [](uint32_t x, uint32_t, uint32_t) { return x * 20; });
    frame->GetDataController()->SetActiveSlotIndex(3);
    fileAnswer = Name(other);
    WidgetCommon_cls::PostCommandEvent(frame, cmd::OpenDataFile);
    Flush();
    fileAnswer.clear();
    ASSERT_FALSE(frame->GetDataController()->GetSlot(3).GetSequences().empty());
    const vxtest::ScopedThreadCount oneWorker(1);
    PovStreamLine_cls* entry = StartLines(kSlowSeeds, 800);
    ASSERT_NE(entry, nullptr);

    // The percent the status bar tells ("building N lines, P %"), -1 when
    // it tells none: a construction stopped and started anew goes back.
    const auto percent = [this] {
        const wxString text = Status();
        const int comma = text.Find(wxT("lines, "));
        long value = -1;
        if (comma == wxNOT_FOUND || !text.Mid(comma + 7).BeforeFirst(wxT(' ')).ToLong(&value)) return -1L;
        return value;
    };
    ASSERT_TRUE(vxtest::WaitUntil([&] { return percent() >= 10; }, 60000)) << Status();
    long told = percent();
    bool wentBack = false;
    {
        LoopPing watch([&] {
            const long now = percent();
            wentBack = wentBack || (now >= 0 && now < told);
            told = std::max(told, now);
        });
        frame->GetDataController()->SetActiveSlotIndex(3);
        WidgetCommon_cls::PostCommandEvent(frame, cmd::CloseActiveData);
        Flush();
        ASSERT_TRUE(frame->GetDataController()->GetSlot(3).GetSequences().empty());
        EXPECT_TRUE(entry->IsBuilding()) << "closing data the lines do not read leaves them building";
        ASSERT_TRUE(vxtest::WaitUntil([&] { return !entry->IsBuilding(); }, 60000));
    }
    EXPECT_FALSE(wentBack) << "the construction went on from where it stood";
    EXPECT_TRUE(vxtest::WaitUntil([&] { return Status().Find(wxT("lines built")) != wxNOT_FOUND; })) << Status();
    EXPECT_EQ(entry->GetArrays().GetSeedCount(), kSlowSeeds * kSlowSeeds * kSlowSeeds);
    const std::string points = LineBytes(*entry);
    const std::string scene = apptest::ExportSnapScene(frame, work);
    ASSERT_GT(TubeLines(scene).size(), 100u);

    frame->GetDataController()->SetActiveSlotIndex(1);
    WidgetCommon_cls::PostCommandEvent(frame, cmd::CloseActiveData);
    Flush();
    EXPECT_TRUE(TubeLines(apptest::ExportSnapScene(frame, work)).empty()) << "no line of data that is gone";
    fileAnswer = Name(dir / "v1000.df3");
    WidgetCommon_cls::PostCommandEvent(frame, cmd::OpenDataFile);
    Flush();
    fileAnswer.clear();
    const std::string again = apptest::ExportSnapScene(frame, work);
    EXPECT_FALSE(entry->IsBuilding());
    EXPECT_TRUE(LineBytes(*entry) == points) << "the lines built again are those of before";
    EXPECT_TRUE(again == scene) << "and so is the scene";
}
