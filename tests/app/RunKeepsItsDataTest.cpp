// A run in progress keeps the data it started with. While an isosurface
// sequence, an image sequence or a POV-Ray animation export runs, the
// commands that would open, append, close or reload data or open a project,
// sent as a user sends them (menu items, keys, files dropped on the window),
// are refused with a message naming the run, before any file dialog; every
// file of the run is of the series it started on; and a run stopped early
// says how far it came. One run at a time owns the time line: a second run,
// a "Down Size" change, the frame keys, the play and step buttons, a click
// on the time line and a typed frame number change none of its files, which
// equal those of a run left alone byte for byte: the window's pages, time
// line and buttons are insensitive while it runs.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/statusbr.h>
#include <wx/menu.h>
#include <wx/uiaction.h>

#include "DownSizeClicks.h"
#include "RunHoldKit.h"
#include "SlotZeroWindow.h"
#include "app/ControlPanel.h"
#include "app/DF3SeqGUI.h"
#include "app/DnDFile.h"
#include "app/TLPanelMemory.h"
#include "widgets/wxCheckBoxEX.h"
#include "app/Main.h"
#include "app/ShortcutManager.h"
#include "core/CommandHistory.h"
#include "core/CommandIds.h"
#include "core/DownSize.h"
#include "core/SceneTime.h"
#include "iso/ExportIsosurfSeq.h"
#include "iso/PovIsosurface.h"
#include "povray/PovFormatPage.h"
#include "povray/PovRay.h"
#include "support/KeyboardGrab.h"
#include "support/RealInput.h"
#include "PovSnapKit.h"
#include "support/PovRayCheck.h"
#include "support/RecordingPresenter.h"
#include "support/TestEnv.h"
#include "view/ImgSequence.h"
#include "view/SnapshotSaver.h"

namespace {

using apptest::Flush;
using apptest::Name;
namespace fs = std::filesystem;

constexpr uint32_t kSeriesEdge = 16;
constexpr int kSeriesFrames = 10;
// The blob's centre moves this many voxels along x from file to file.
constexpr double kBlobStep = 0.8;

// The menu commands that change data, as the File and Edit menus send them.
constexpr int kMenuChanges[] = {cmd::OpenDataFile, cmd::AppendDataFile, cmd::OpenDataFileByName,
                                cmd::AppendDataFileByName, cmd::OpenProject, cmd::ImportCameraPath,
                                cmd::CloseActiveData, cmd::ReloadData};

class RunKeepsItsData : public apptest::SlotZeroWindow {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(ShowWithOpenGL());
        // Other data, and a project that holds it and its own export names.
        vxtest::WriteDf3(dir / "other000.df3", 20, 20, 20, 8,
                         [](uint32_t x, uint32_t, uint32_t) { return x < 4 ? 250u : 0u; });
        OpenInSlotZero(dir / "other000.df3");
        fs::create_directories(dir / "elsewhere");
        if (ExportIsosurfSeq_cls* sequence = frame->GetIsosurfaceSequenceExport())
            sequence->SetFileName(Name(dir / "elsewhere" / "iso0000.obj"));
        ASSERT_TRUE(frame->SaveProject(Name(dir / "other.nbp"), true));

        for (int f = 0; f < kSeriesFrames; ++f) {
            const double cx = 4.0 + kBlobStep * f;
            vxtest::WriteDf3(dir / ("blob00" + std::to_string(f) + ".df3"), kSeriesEdge, kSeriesEdge, kSeriesEdge, 8,
                             [cx](uint32_t x, uint32_t y, uint32_t z) {
                                 const double r = std::sqrt((x - cx) * (x - cx) + (y - 7.5) * (y - 7.5) +
                                                            (z - 7.5) * (z - 7.5));
                                 return static_cast<uint32_t>(
                                     std::lround(std::clamp(127.5 + 40.0 * (3.5 - r), 0.0, 255.0)));
                             });
        }
        OpenInSlotZero(dir / "blob000.df3");
        SceneTime_cls& time = frame->GetSceneTime();
        if (time.GetSceneLength() < kSeriesFrames - 1) time.SetSceneLength(kSeriesFrames - 1);
        time.workMin.value = 0;
        time.workMax.value = kSeriesFrames - 1;
        vxtest::Ui().Reset();
        fileQuestions.clear();
    }

    void TearDown() override
    {
        // The reduction is program-wide: later tests read at full size.
        SetDownSizeValues(DownSizeValues());
        SlotZeroWindow::TearDown();
    }

    wxString ShownFile() { return frame->GetDataController()->GetSlot(0).GetCurrentFileName(); }
    wxString LastMessage()
    {
        const auto messages = vxtest::Ui().Messages();
        return messages.empty() ? wxString() : messages.back().caption + wxT(": ") + messages.back().text;
    }

    // A click on a menu item: the menu sends its command to the window.
    void ChooseMenuItem(int id)
    {
        wxMenu* menu = nullptr;
        wxMenuItem* item = frame->GetMenuBar()->FindItem(id, &menu);
        ASSERT_NE(item, nullptr) << id;
        menu->SendEvent(id);
    }
    // The other series' first file and the project dropped on the window.
    void DropOtherFiles()
    {
        auto* target = dynamic_cast<DnDFile_cls*>(frame->GetDropTarget());
        ASSERT_NE(target, nullptr);
        for (const char* name : {"other000.df3", "other.nbp"}) {
            wxArrayString names;
            names.Add(Name(dir / name));
            target->OnDragOver(10, 10, wxDragMove);
            target->OnDropFiles(10, 10, names);
        }
    }
    // Everything a user may try while a run goes on whose menus are open: the
    // dialogs would answer with the other data. The number of refusals due.
    int TryDataChangesFromMenusAndDrops()
    {
        fileAnswer = Name(dir / "other000.df3");
        AnswerSequenceDialog({true, Name(dir / "other000.df3"), 0, 0});
        for (int id : kMenuChanges) ChooseMenuItem(id);
        DropOtherFiles();
        return static_cast<int>(std::size(kMenuChanges)) + 2;
    }
    // The refusals recorded: each names the run, and no file dialog opened.
    void ExpectRefusedNaming(const wxString& run, int due)
    {
        int named = 0;
        for (const vxtest::ShownMessage& message : vxtest::Ui().Messages()) {
            if (message.caption != run) continue;
            EXPECT_TRUE(message.text.StartsWith(wxT("\"") + run + wxT("\" is running."))) << message.text;
            ++named;
        }
        EXPECT_EQ(named, due) << LastMessage();
        EXPECT_TRUE(fileQuestions.empty()) << "no file dialog opened: " << fileQuestions.front();
        EXPECT_TRUE(sequenceQuestions.empty()) << "no \"Edit path\" dialog opened";
        EXPECT_EQ(ShownFile().Find(wxT("other")), wxNOT_FOUND) << ShownFile();
        EXPECT_FALSE(frame->GetDataController()->GetSlot(0).GetSequences().empty()) << "the data stays open";
    }

    // "Export isosurface sequence" shown, the name chosen and its button clicked.
    ExportIsosurfSeq_cls& StartIsosurfaceSequence(const fs::path& name)
    {
        AddIsosurfaceEntry();
        return StartIsosurfaceRun(name);
    }
    void AddIsosurfaceEntry()
    {
        list->GetAt(0)->GetData()->SetValid(false);
        auto* entry = AddFromMenu<PovIsosurface_cls>(cmd::AddIsosurface);
        EXPECT_NE(entry, nullptr);
    }
    ExportIsosurfSeq_cls& StartIsosurfaceRun(const fs::path& name)
    {
        ExportIsosurfSeq_cls& sequence = *frame->GetIsosurfaceSequenceExport();
        WidgetCommon_cls::PostCommandEvent(frame, cmd::ExportIsosurfaceSequence);
        Flush();
        sequence.SetFileName(Name(name));
        ClickIsosurfaceButton(sequence);
        return sequence;
    }
    static void ClickIsosurfaceButton(ExportIsosurfSeq_cls& sequence)
    {
        wxCommandEvent click(wxEVT_BUTTON, ExportIsosurfSeqGUI_cls::kExportButton);
        click.SetEventObject(sequence.GetDialog()->GetExportButton());
        sequence.GetDialog()->GetEventHandler()->ProcessEvent(click);
    }
    // "Save image sequence" shown, the pattern and size set and "Render Anim" clicked.
    ImgSequence_cls& StartImageSequence(const fs::path& pattern)
    {
        ImgSequence_cls& sequence = *core->GetImageSequence();
        WidgetCommon_cls::PostCommandEvent(frame, cmd::SaveImageSequence);
        Flush();
        sequence.SetPath(Name(pattern));
        sequence.outputWidth = 160;
        sequence.outputHeight = 120;
        sequence.UpdateGUI(true);
        ClickRenderButton(sequence);
        return sequence;
    }
    static void ClickRenderButton(ImgSequence_cls& sequence)
    {
        wxCommandEvent click(wxEVT_BUTTON, ImgSequenceGUI_cls::kRenderButton);
        click.SetEventObject(sequence.GetDialog()->GetRenderButton());
        sequence.GetDialog()->GetEventHandler()->ProcessEvent(click);
    }
    bool Running()
    {
        return frame->IsRecordingIsosurfaces() || frame->GetViews().IsRecordingImageSequence() ||
               frame->GetSceneTime().playing;
    }
    // Runs the window's loop until the run is over; once `midRun` holds
    // while it still runs, `act` is done once (from inside the loop).
    bool RunWith(const std::function<bool()>& midRun, const std::function<void()>& act)
    {
        bool acted = false;
        const bool over = vxtest::RunLoopUntil(
            [&] {
                if (!acted && Running() && midRun()) {
                    acted = true;
                    act();
                }
                return acted && !Running();
            },
            60000, true);
        Flush();
        core->GetSnapshotSaver().Shutdown();
        EXPECT_TRUE(acted) << "the run was caught while it ran";
        return over;
    }

    // The files a run wrote under the prefix, frame 0 on, in frame order.
    std::vector<std::string> RunFiles(const std::string& prefix, const char* extension)
    {
        std::vector<std::string> files;
        for (int f = 0; f < 100; ++f) {
            const fs::path file = dir / (prefix + wxString::Format(wxT("%04d"), f).utf8_string() + extension);
            if (fs::exists(file)) files.push_back(vxtest::ReadFileBytes(file));
        }
        return files;
    }

    // Runs the window's loop until the run is over; step k is taken, from
    // inside the loop, once the run has written k + 1 files and still runs.
    // Answers how many steps were taken.
    size_t RunWithSteps(const std::function<int()>& written, const std::vector<std::function<void()>>& steps)
    {
        size_t next = 0;
        bool started = false;
        vxtest::RunLoopUntil(
            [&] {
                started = started || Running();
                if (next < steps.size() && Running() && written() >= static_cast<int>(next) + 1) steps[next++]();
                return started && !Running();
            },
            120000, true);
        Flush();
        core->GetSnapshotSaver().Shutdown();
        return next;
    }

    int BoxesNaming(const wxString& run)
    {
        int named = 0;
        for (const vxtest::ShownMessage& message : vxtest::Ui().Messages())
            named += message.caption == run && message.text.StartsWith(wxT("\"") + run + wxT("\" is running."));
        return named;
    }
    bool StatusNames(const wxString& run)
    {
        return frame->GetStatusBar()->GetStatusText(0).Find(wxT("\"") + run + wxT("\" is running")) != wxNOT_FOUND;
    }

    // Everything that would move the frame, change the size the data is
    // read at or start a second run, each tried once while the run goes on,
    // as a user tries it. The window's pages, time line and buttons are
    // insensitive meanwhile, with the reason on the status line: a real
    // click on them reaches nothing and shows no box. The frame keys are
    // refused on the status line. `startOther` tries the other runs; the
    // boxes that name the run are counted into `boxesDue`.
    std::vector<std::function<void()>> TriesDuringRun(const wxString& run, const std::function<int()>& startOther,
                                                      int& boxesDue)
    {
        const auto refusedOnStatus = [this, run](const char* what, const std::function<void()>& input) {
            frame->SetStatus(wxT("-"), 0);
            input();
            EXPECT_TRUE(vxtest::WaitUntil([&] { return StatusNames(run); }, 5000))
                << what << " is refused naming the run: " << frame->GetStatusBar()->GetStatusText(0);
        };
        // The click goes out as it is; the run's files and boxes, checked
        // at its end, tell that it reached nothing.
        const auto reachesNothing = [this, run](const char* what, wxWindow* control, const std::function<void()>& input) {
            EXPECT_FALSE(apptest::SensitiveForUser(control)) << what << " is insensitive";
            EXPECT_TRUE(StatusNames(run)) << "the status line says why: " << frame->GetStatusBar()->GetStatusText(0);
            input();
        };
        DF3SeqGUI_cls* timeLine = dynamic_cast<DF3SeqGUI_cls*>(frame->GetTimeLinePane());
        auto* controls = dynamic_cast<ControlPanel_cls*>(GetControlPanelWindow());
        return {
            [=, this] {
                // A real "+" of "Source Date" x.
                const std::vector<wxSpinCtrl*> spins = apptest::DownSizeSpins(frame);
                ASSERT_EQ(spins.size(), 6u);
                reachesNothing("the \"+\" of \"Source Date\" x", spins[3],
                               [&] { vxtest::ClickSpinButton(spins[3], true); });
                EXPECT_EQ(DownSizeSRC().values[0], 1u);
                EXPECT_EQ(spins[3]->GetValue(), 1) << "the page shows the size the data is read at";
                EXPECT_EQ(frame->GetDataController()->GetFrameDim(0, 0), kSeriesEdge);
            },
            [=, this] {
                // The keyboard stays with the window: its keys reach its key hook.
                refusedOnStatus("Right", [] { wxUIActionSimulator().Char(WXK_RIGHT); });
                refusedOnStatus("Left", [] { wxUIActionSimulator().Char(WXK_LEFT); });
                refusedOnStatus("Space (play)", [] { wxUIActionSimulator().Char(WXK_SPACE); });
            },
            [=, this] {
                ASSERT_NE(timeLine, nullptr);
                wxWindow* strip = timeLine->GetMemoryStrip();
                reachesNothing("a click on the time line", strip, [strip] {
                    ClickNow(strip, wxPoint(strip->GetClientSize().x * 3 / 4, strip->GetClientSize().y / 2));
                });
                ASSERT_NE(controls, nullptr);
                for (const auto& [what, id] : {std::pair{"the play button", ControlPanel_cls::kPlayId},
                                               std::pair{"the step button", ControlPanel_cls::kStepForwardId}}) {
                    wxWindow* button = controls->FindWindow(id);
                    reachesNothing(what, button, [button] {
                        ClickNow(button, wxPoint(button->GetClientSize().x / 2, button->GetClientSize().y / 2));
                    });
                }
            },
            [=, this] {
                wxWindow* field = timeLine->GetFrameField();
                reachesNothing("a frame number typed into the frame field", field, [field] {
                    ClickNow(field, wxPoint(field->GetClientSize().x / 2, field->GetClientSize().y / 2));
                    wxUIActionSimulator keys;
                    keys.Char('2');
                    keys.Char(WXK_RETURN);
                });
            },
            [=, this, &boxesDue] {
                const int told = BoxesNaming(run);
                const int tried = startOther();
                ChooseMenuItem(cmd::PovExportAnimation);
                ChooseMenuItem(cmd::PovRenderSnap);
                Flush();
                EXPECT_EQ(BoxesNaming(run) - told, tried + 2) << "each other run refused, naming this one";
                boxesDue += tried + 2;
            },
        };
    }
    // Both sequence dialogs stand open beside the window, as after a user
    // used them before, named for a second run.
    void OpenBothSequenceDialogs(ImgSequence_cls& images, ExportIsosurfSeq_cls& meshes)
    {
        WidgetCommon_cls::PostCommandEvent(frame, cmd::SaveImageSequence);
        WidgetCommon_cls::PostCommandEvent(frame, cmd::ExportIsosurfaceSequence);
        Flush();
        images.SetPath(Name(dir / "second%04d.png"));
        meshes.SetFileName(Name(dir / "second0000.obj"));
        MoveDialogsAside(images, meshes);
    }
    // Showing a dialog again may put it back over the window.
    void MoveDialogsAside(ImgSequence_cls& images, ExportIsosurfSeq_cls& meshes)
    {
        const wxRect window = frame->GetScreenRect();
        int x = window.GetRight() + 4;
        for (wxWindow* dialog :
             {static_cast<wxWindow*>(images.GetDialog()), static_cast<wxWindow*>(meshes.GetDialog())}) {
            ASSERT_NE(dialog, nullptr);
            EXPECT_TRUE(vxtest::MoveWindowTo(dialog, wxPoint(std::min(x, 1280 - 40), 40)));
            x += 40;
        }
    }
    // A click sent as it is, without the rounds of the loop RealInput lets
    // pass after each part of it: a run steps on in every round.
    static void ClickNow(wxWindow* window, const wxPoint& at)
    {
        wxUIActionSimulator input;
        input.MouseMove(window->ClientToScreen(at));
        input.MouseDown();
        input.MouseUp();
    }
    wxWindow* GetControlPanelWindow() { return frame->GetControlPanel().GetWindow(); }

    int FilesNamed(const std::string& prefix)
    {
        int n = 0;
        for (const fs::directory_entry& entry : fs::directory_iterator(dir.Path()))
            n += entry.path().filename().string().rfind(prefix, 0) == 0;
        return n;
    }
};

// Menus, a key (Ctrl+O, "Open project") and drops during the run: refused,
// and every frame's surface is of its own member of the series.
TEST_F(RunKeepsItsData, AnIsosurfaceSequenceRefusesEveryDataChangeAndWritesOnlyItsSeries)
{
    frame->Raise();
    ASSERT_TRUE(vxtest::WaitRealized(frame));
    vxtest::KeyboardGrab grab(frame);
    ASSERT_TRUE(grab.IsHeld());
    int due = 0;
    StartIsosurfaceSequence(dir / "iso0000.obj");
    const wxString run = wxT("Export isosurface sequence");
    ASSERT_TRUE(RunWith([&] { return fs::exists(dir / "iso0000.obj"); },
                        [&] {
                            due = TryDataChangesFromMenusAndDrops();
                            wxUIActionSimulator keys;
                            keys.Char('O', wxMOD_CONTROL);
                            ++due;
                        }));
    EXPECT_EQ(LastMessage(), wxT("Finished: Isosurface sequence output finished."));
    ExpectRefusedNaming(run, due);
    double previous = 0.0;
    for (int f = 0; f < kSeriesFrames; ++f) {
        const fs::path file = dir / ("iso000" + std::to_string(f) + ".obj");
        SCOPED_TRACE(file.string());
        ASSERT_TRUE(fs::exists(file));
        const double centre = MeanVertexX(file);
        // Another member's blob stands a whole step (or more) away.
        if (f > 0) EXPECT_NEAR(centre - previous, kBlobStep / kSeriesEdge, 0.4 * kBlobStep / kSeriesEdge)
            << "the blob of its own file";
        previous = centre;
    }
    EXPECT_TRUE(fs::is_empty(dir / "elsewhere")) << "nothing written under the project's names";
}

TEST_F(RunKeepsItsData, AnImageSequenceRefusesEveryDataChangeAndSavesOnlyItsSeries)
{
    ImgSequence_cls& sequence = StartImageSequence(dir / "img%04d.png");
    int due = 0;
    ASSERT_TRUE(RunWith([&] { return sequence.GetSavedCount() >= 1; }, [&] { due = TryDataChangesFromMenusAndDrops(); }));
    EXPECT_EQ(LastMessage(), wxT("Finished: Image sequence output finished."));
    ExpectRefusedNaming(wxT("Save image sequence"), due);
    std::set<std::string> pictures;
    for (int f = 0; f < kSeriesFrames; ++f) {
        const fs::path file = dir / wxString::Format(wxT("img%04d.png"), f).utf8_string();
        ASSERT_TRUE(fs::exists(file)) << file;
        pictures.insert(vxtest::ReadFileBytes(file));
    }
    EXPECT_EQ(pictures.size(), static_cast<size_t>(kSeriesFrames)) << "each frame its own picture of the blob";
}

// A step back over a "Down Size" change reads every frame again at another
// size: Ctrl+Z, Edit > Undo and Edit > Redo during the run are refused,
// naming it, and every saved picture is of the data the run began with.
// Afterwards Undo takes the change back.
TEST_F(RunKeepsItsData, UndoAndRedoWaitUntilTheRunEnds)
{
    frame->Raise();
    ASSERT_TRUE(vxtest::WaitRealized(frame));
    vxtest::KeyboardGrab grab(frame);
    ASSERT_TRUE(grab.IsHeld());
    CommandHistory_cls& history = GetCommandHistory();
    apptest::ClickUpperTab(frame, wxT("Down Size"));
    const std::vector<wxSpinCtrl*> spins = apptest::DownSizeSpins(frame);
    ASSERT_EQ(spins.size(), 6u);
    apptest::StepSpinUp(spins[3]);
    ASSERT_EQ(DownSizeSRC().values[0], 2u) << "\"Source Date\" x steps to 2";
    const int32_t stepped = history.GetPosition();
    const uint32_t width = kSeriesEdge / 2;
    ASSERT_TRUE(vxtest::WaitUntil([&] { return frame->GetDataController()->GetFrameDim(0, 0) == width; }));
    vxtest::Ui().Reset();
    // Ctrl+Z typed into the spin's field stays there; it is typed with
    // view 0 focused, where a click into the view puts the focus.
    wxWindow* view = frame->GetCanvas(0);
    view->SetFocus();
    ASSERT_TRUE(vxtest::WaitUntil([view] { return wxWindow::FindFocus() == view; }));

    ImgSequence_cls& sequence = StartImageSequence(dir / "half%04d.png");
    bool stepKept = true;
    ASSERT_TRUE(RunWith([&] { return sequence.GetSavedCount() >= 1; },
                        [&] {
                            // Each is checked by itself: a Redo after an Undo
                            // would put the step back.
                            const auto kept = [&] {
                                return history.GetPosition() == stepped && DownSizeSRC().values[0] == 2u;
                            };
                            const size_t told = vxtest::Ui().Messages().size();
                            wxUIActionSimulator keys;
                            keys.Char('Z', wxMOD_CONTROL);
                            vxtest::WaitUntil([&] { return vxtest::Ui().Messages().size() > told || !kept(); });
                            stepKept = kept();
                            ChooseMenuItem(cmd::Undo);
                            Flush();
                            stepKept = stepKept && kept();
                            ChooseMenuItem(cmd::Redo);
                            Flush();
                            stepKept = stepKept && kept();
                        }));
    EXPECT_EQ(LastMessage(), wxT("Finished: Image sequence output finished."));
    ExpectRefusedNaming(wxT("Save image sequence"), 3);
    EXPECT_TRUE(stepKept) << "the \"Down Size\" step stayed during the run";
    EXPECT_EQ(history.GetPosition(), stepped);
    EXPECT_EQ(DownSizeSRC().values[0], 2u);
    for (int f = 0; f < kSeriesFrames; ++f)
        EXPECT_TRUE(fs::exists(dir / wxString::Format(wxT("half%04d.png"), f).utf8_string())) << f;

    WidgetCommon_cls::PostCommandEvent(frame, cmd::Undo);
    EXPECT_TRUE(vxtest::WaitUntil([&] { return DownSizeSRC().values[0] == 1u; })) << "Undo works once the run ended";
    EXPECT_EQ(history.GetPosition(), stepped - 1);
}

// The export serves events between its frames, with its menus greyed: the
// keys of the open commands and drops reach the window, and are refused.
TEST_F(RunKeepsItsData, AnAnimationExportRefusesDataChangesFromKeysAndDrops)
{
    const fs::path work = dir / "work";
    PovRay_cls& povRay = apptest::RenderIntoWorkingDirectory(frame, work);
    vxtest::Ui().QueueAnswer(wxID_NO); // "Panel 0 is not linked to camera"

    int due = 0;
    WidgetCommon_cls::PostCommandEvent(frame, cmd::PovExportAnimation);
    frame->CallAfter([&] {
        ASSERT_TRUE(povRay.exportRunning) << "the export runs";
        fileAnswer = Name(dir / "other000.df3");
        ShortcutManager_cls& keys = *frame->GetShortcuts();
        const int32_t ctrl = ShortcutManager_cls::kModifierCtrl;
        const int32_t altCtrl = ShortcutManager_cls::kModifierAlt | ctrl;
        for (const auto& [modifiers, key] : {std::pair{ctrl, 'O'}, std::pair{altCtrl, 'O'}, std::pair{ctrl, 'W'}}) {
            EXPECT_TRUE(keys.OnKey(modifiers, key));
            ++due;
        }
        DropOtherFiles();
        due += 2;
    });
    Flush();
    EXPECT_FALSE(povRay.exportRunning);
    EXPECT_GT(due, 0) << "the export served events";
    ExpectRefusedNaming(wxT("PovRay Export Animation"), due);
    for (int f = 0; f < kSeriesFrames; ++f) {
        const fs::path scene = work / wxString::Format(wxT("povanim%04d.pov"), f).utf8_string();
        ASSERT_TRUE(fs::exists(scene)) << scene;
        EXPECT_EQ(vxtest::ReadFileBytes(scene).find("other000"), std::string::npos) << scene;
    }
}

// Each run with every other input tried during it: the Down Size page, the
// frame keys, the time line, the play and step buttons, the frame field and
// the other runs. The files equal those of the
// same run left alone, frame by frame, and no other run wrote any.
TEST_F(RunKeepsItsData, OneRunOwnsTheTimeLineAndTheData)
{
    frame->Raise();
    ASSERT_TRUE(vxtest::WaitRealized(frame));
    vxtest::KeyboardGrab grab(frame);
    ASSERT_TRUE(grab.IsHeld());
    // A longer series than the other cases': the tries, each made as a user
    // makes it, take a few frames each.
    constexpr int kFrames = 30;
    for (int f = 0; f < kFrames; ++f) {
        const double cx = 4.0 + 0.3 * f;
        vxtest::WriteDf3(dir / wxString::Format(wxT("long%03d.df3"), f).utf8_string(), kSeriesEdge, kSeriesEdge,
                         kSeriesEdge, 8, [cx](uint32_t x, uint32_t y, uint32_t z) {
                             const double r =
                                 std::sqrt((x - cx) * (x - cx) + (y - 7.5) * (y - 7.5) + (z - 7.5) * (z - 7.5));
                             return static_cast<uint32_t>(
                                 std::lround(std::clamp(127.5 + 40.0 * (3.5 - r), 0.0, 255.0)));
                         });
    }
    OpenInSlotZero(dir / "long000.df3");
    SceneTime_cls& time = frame->GetSceneTime();
    if (time.GetSceneLength() < kFrames - 1) time.SetSceneLength(kFrames - 1);
    time.workMin.value = 0;
    time.workMax.value = kFrames - 1;
    AddIsosurfaceEntry();
    apptest::ClickUpperTab(frame, wxT("Down Size"));
    // GTK's notebook may take the first press after its tab was clicked: a
    // step of "Layer" x up and back takes it.
    {
        const std::vector<wxSpinCtrl*> spins = apptest::DownSizeSpins(frame);
        ASSERT_EQ(spins.size(), 6u);
        apptest::StepSpinUp(spins[0]);
        ASSERT_EQ(DownSizeLayer().values[0], 2u);
        vxtest::ClickSpinButton(spins[0], false);
        ASSERT_TRUE(vxtest::WaitUntil([] { return DownSizeLayer().values[0] == 1u; }));
    }
    // Both dialogs stand open, as after a user used them before.
    ImgSequence_cls& images = *core->GetImageSequence();
    ExportIsosurfSeq_cls& meshes = *frame->GetIsosurfaceSequenceExport();
    OpenBothSequenceDialogs(images, meshes);

    struct Case {
        const char* what;
        wxString run;
        const char* extension;
        std::function<void(const std::string&)> start;
        std::function<int(const std::string&)> written;
        // Tries the other runs; answers how many it tried.
        std::function<int()> startOther;
        wxString finished;
    };
    const std::vector<Case> cases = {
        {"isosurface sequence", wxT("Export isosurface sequence"), ".obj",
         [&](const std::string& prefix) { StartIsosurfaceRun(dir / (prefix + "0000.obj")); },
         [&](const std::string& prefix) { return FilesNamed(prefix); },
         [&] {
             ChooseMenuItem(cmd::SaveImageSequence);
             ClickRenderButton(images);
             // The tab of another slot is insensitive too: the run's slot
             // stays the active one.
             wxNotebook* slots = frame->GetControlArea()->GetLowerNotebook();
             EXPECT_FALSE(apptest::SensitiveForUser(slots));
             for (int x = 2; x < slots->GetClientSize().x; x += 4)
                 if (slots->HitTest(wxPoint(x, 10)) == 1) {
                     ClickNow(slots, wxPoint(x, 10));
                     break;
                 }
             vxtest::LetInputArrive();
             EXPECT_EQ(frame->GetDataController()->GetActiveSlotIndex(), 0) << "the tab \"Data1\" took no click";
             return 2;
         },
         wxT("Finished: Isosurface sequence output finished.")},
        {"image sequence", wxT("Save image sequence"), ".png",
         [&](const std::string& prefix) { StartImageSequence(dir / (prefix + "%04d.png")); },
         [&](const std::string&) { return images.GetSavedCount(); },
         [&] {
             ChooseMenuItem(cmd::ExportIsosurfaceSequence);
             ClickIsosurfaceButton(meshes);
             // View 0's snapshots are the sequence's frames.
             ChooseMenuItem(cmd::SaveSnapshot);
             ChooseMenuItem(cmd::CopySnapshot);
             return 4;
         },
         wxT("Finished: Image sequence output finished.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string alone = std::string("alone_") + c.extension[1];
        const std::string tried = std::string("tried_") + c.extension[1];
        vxtest::Ui().Reset();
        frame->SetFramePeriod(25);
        c.start(alone);
        RunWithSteps([] { return 0; }, {});
        const std::vector<std::string> expected = RunFiles(alone, c.extension);
        ASSERT_EQ(expected.size(), static_cast<size_t>(kFrames));

        vxtest::Ui().Reset();
        frame->SetFramePeriod(300);
        // The field of "Source Date" x has the keyboard, as after a user
        // clicked it: its "+" would step at the first press.
        apptest::DownSizeSpins(frame)[3]->SetFocus();
        c.start(tried);
        MoveDialogsAside(images, meshes);
        const std::function<int()> written = [&] { return c.written(tried); };
        int boxesDue = 0;
        const std::vector<std::function<void()>> tries = TriesDuringRun(c.run, c.startOther, boxesDue);
        EXPECT_EQ(RunWithSteps(written, tries), tries.size()) << "every try fell inside the run";
        EXPECT_EQ(BoxesNaming(c.run), boxesDue) << "the clicks showed no box";
        EXPECT_EQ(LastMessage(), c.finished);
        EXPECT_EQ(FilesNamed(tried), kFrames) << "one file per frame, no more";
        const std::vector<std::string> files = RunFiles(tried, c.extension);
        ASSERT_EQ(files.size(), expected.size());
        for (size_t f = 0; f < files.size(); ++f) EXPECT_TRUE(files[f] == expected[f]) << "frame " << f;
        EXPECT_EQ(FilesNamed("second"), 0) << "no second run wrote a file";
        EXPECT_EQ(DownSizeSRC().values[0], 1u);
        EXPECT_EQ(frame->GetDataController()->GetFrameDim(0, 0), kSeriesEdge) << "no frame kept at another size";
    }
}

// While an animation export writes its frames, each key bound to a command
// (open, undo, close, a frame step) is answered with one box naming the
// export, and the other runs' buttons are refused the same way.
TEST_F(RunKeepsItsData, AnAnimationExportAnswersEachRefusedKeyWithOneBox)
{
    frame->Raise();
    ASSERT_TRUE(vxtest::WaitRealized(frame));
    vxtest::KeyboardGrab grab(frame);
    ASSERT_TRUE(grab.IsHeld());
    AddIsosurfaceEntry();
    ImgSequence_cls& images = *core->GetImageSequence();
    ExportIsosurfSeq_cls& meshes = *frame->GetIsosurfaceSequenceExport();
    OpenBothSequenceDialogs(images, meshes);
    const fs::path work = dir / "work";
    PovRay_cls& povRay = apptest::RenderIntoWorkingDirectory(frame, work);
    vxtest::Ui().Reset();
    vxtest::Ui().QueueAnswer(wxID_NO); // "Panel 0 is not linked to camera"

    const wxString run = wxT("PovRay Export Animation");
    struct Key {
        int code;
        int modifiers;
    };
    const Key keys[] = {{'O', wxMOD_CONTROL | wxMOD_ALT}, {'Z', wxMOD_CONTROL}, {'O', wxMOD_CONTROL},
                        {'W', wxMOD_CONTROL},             {WXK_RIGHT, 0}};
    std::vector<int> boxesPerKey;
    int otherRunsRefused = 0;
    int32_t frameBefore = -1;
    bool frameKept = true;
    WidgetCommon_cls::PostCommandEvent(frame, cmd::PovExportAnimation);
    frame->CallAfter([&] {
        ASSERT_TRUE(povRay.exportRunning) << "the export runs";
        frameBefore = frame->GetSceneTime().GetCurrentFrame();
        for (const Key& key : keys) {
            const int told = BoxesNaming(run);
            wxUIActionSimulator input;
            input.Char(key.code, key.modifiers);
            vxtest::WaitUntil([&] { return BoxesNaming(run) > told; }, 5000);
            // A second box for the same press would come with the key-down.
            vxtest::RunLoopUntil([] { return false; }, 200);
            boxesPerKey.push_back(BoxesNaming(run) - told);
        }
        frameKept = frame->GetSceneTime().GetCurrentFrame() == frameBefore;
        const int told = BoxesNaming(run);
        ClickIsosurfaceButton(meshes);
        ClickRenderButton(images);
        vxtest::WaitUntil([&] { return BoxesNaming(run) >= told + 2; }, 5000);
        otherRunsRefused = BoxesNaming(run) - told;
    });
    Flush();
    ASSERT_TRUE(vxtest::WaitUntil([&] { return !povRay.exportRunning; }));
    EXPECT_EQ(boxesPerKey, std::vector<int>(std::size(keys), 1)) << "one box per key press";
    EXPECT_TRUE(frameKept) << "the frame key moved nothing";
    EXPECT_EQ(otherRunsRefused, 2);
    EXPECT_EQ(FilesNamed("second"), 0);
    EXPECT_TRUE(frame->GetDataController()->GetSlot(0).GetCurrentFileName().Find(wxT("blob")) != wxNOT_FOUND);
    for (int f = 0; f < kSeriesFrames; ++f) {
        const fs::path scene = work / wxString::Format(wxT("povanim%04d.pov"), f).utf8_string();
        EXPECT_TRUE(fs::exists(scene)) << scene;
    }
}

// The play interval, stepped up with a real click during an image
// sequence, stays 1: the page is insensitive, and every frame of the work
// area gets its picture.
TEST_F(RunKeepsItsData, ThePlayIntervalStaysWhileARunSteps)
{
    frame->Raise();
    ASSERT_TRUE(vxtest::WaitRealized(frame));
    apptest::ClickUpperTab(frame, wxT("Play"));
    wxSpinCtrl* interval = nullptr;
    for (NumericalInputItem_cls& item : frame->GetPlayPage()->items)
        if (auto* spin = dynamic_cast<wxSpinCtrl*>(item.control); spin && !interval) interval = spin;
    ASSERT_NE(interval, nullptr);
    ASSERT_EQ(frame->GetSceneTime().step.value, 1);
    frame->SetFramePeriod(300);
    ImgSequence_cls& sequence = StartImageSequence(dir / "img%04d.png");
    interval->SetFocus();
    const wxString run = wxT("Save image sequence");
    bool held = false;
    ASSERT_TRUE(RunWith([&] { return sequence.GetSavedCount() >= 1; },
                        [&] {
                            held = !apptest::SensitiveForUser(interval) && StatusNames(run);
                            vxtest::ClickSpinButton(interval, true);
                        }));
    EXPECT_TRUE(held) << "insensitive, the reason on the status line";
    EXPECT_EQ(frame->GetSceneTime().step.value, 1);
    EXPECT_EQ(interval->GetValue(), 1);
    EXPECT_EQ(LastMessage(), wxT("Finished: Image sequence output finished."));
    EXPECT_EQ(FilesNamed("img"), kSeriesFrames) << "no frame skipped";
}

// The "Play Range" chosen with a click and the keyboard during an image
// sequence, and the time line's own play-mode menu: a range other than
// "Full" would stop the play at the first frame not yet in memory, ending
// the run early. The page is insensitive.
TEST_F(RunKeepsItsData, ThePlayRangeStaysWhileARunSteps)
{
    frame->Raise();
    ASSERT_TRUE(vxtest::WaitRealized(frame));
    apptest::ClickUpperTab(frame, wxT("Play"));
    wxChoice* range = nullptr;
    for (NumericalInputItem_cls& item : frame->GetPlayPage()->items)
        if (auto* choice = dynamic_cast<wxChoice*>(item.control); choice && !range) range = choice;
    ASSERT_NE(range, nullptr);
    frame->SetFramePeriod(300);
    // Without prefetching, the next frame is read only once the play steps to it.
    frame->GetDataController()->prefetch = 0;
    ImgSequence_cls& sequence = StartImageSequence(dir / "rng%04d.png");
    ASSERT_EQ(frame->GetSceneTime().playMode, 3);
    const wxString run = wxT("Save image sequence");
    bool held = false;
    bool popupKept = false;
    ASSERT_TRUE(RunWith([&] { return sequence.GetSavedCount() >= 1; },
                        [&] {
                            held = !apptest::SensitiveForUser(range) && StatusNames(run);
                            ClickNow(range, wxPoint(range->GetClientSize().x / 2, range->GetClientSize().y / 2));
                            wxUIActionSimulator().Char(WXK_UP);
                            wxUIActionSimulator().Char(WXK_RETURN);
                            vxtest::LetInputArrive();
                            // The strip's menu item "On Texture", as its click sends it.
                            DF3SeqGUI_cls* timeLine = dynamic_cast<DF3SeqGUI_cls*>(frame->GetTimeLinePane());
                            auto* strip = dynamic_cast<TLPanelMemory_cls*>(timeLine->GetMemoryStrip());
                            ASSERT_NE(strip, nullptr);
                            wxMenu& popup = strip->GetPopupMenu();
                            popup.Check(TLPanelMemory_cls::kPlayModeFirstId, true);
                            wxCommandEvent click(wxEVT_MENU, TLPanelMemory_cls::kPlayModeFirstId);
                            click.SetEventObject(&popup);
                            click.SetInt(1);
                            strip->GetEventHandler()->ProcessEvent(click);
                            popupKept = frame->GetSceneTime().playMode == 3;
                        }));
    EXPECT_TRUE(held) << "insensitive, the reason on the status line";
    EXPECT_TRUE(popupKept);
    EXPECT_EQ(range->GetSelection(), 3);
    EXPECT_EQ(LastMessage(), wxT("Finished: Image sequence output finished."));
    EXPECT_EQ(FilesNamed("rng"), kSeriesFrames) << "the run went to its end";
}

// "QuickShow" ticked with a click during an image sequence: it would stop
// the frames from being read and draw the nearest frame in memory instead,
// so the pictures from then on would show other frames' data. The box is
// insensitive.
TEST_F(RunKeepsItsData, QuickShowStaysOffWhileARunSteps)
{
    frame->Raise();
    ASSERT_TRUE(vxtest::WaitRealized(frame));
    auto* controls = dynamic_cast<ControlPanel_cls*>(GetControlPanelWindow());
    ASSERT_NE(controls, nullptr);
    wxCheckBoxEX* quickShow = controls->GetQuickShowBox();
    ASSERT_FALSE(quickShow->GetValue());
    frame->SetFramePeriod(300);
    frame->GetDataController()->prefetch = 0;
    ImgSequence_cls& sequence = StartImageSequence(dir / "qs%04d.png");
    const wxString run = wxT("Save image sequence");
    bool held = false;
    ASSERT_TRUE(RunWith([&] { return sequence.GetSavedCount() >= 1; },
                        [&] {
                            held = !apptest::SensitiveForUser(quickShow) && StatusNames(run);
                            vxtest::ClickCheckBox(quickShow);
                        }));
    EXPECT_TRUE(held) << "insensitive, the reason on the status line";
    EXPECT_EQ(frame->GetDataController()->quickShow, 0u);
    EXPECT_FALSE(quickShow->GetValue());
    EXPECT_EQ(LastMessage(), wxT("Finished: Image sequence output finished."));
    EXPECT_EQ(FilesNamed("qs"), kSeriesFrames);
    // The blob moves from file to file: each picture shows its own frame.
    const std::vector<std::string> pictures = RunFiles("qs", ".png");
    for (size_t f = 1; f < pictures.size(); ++f)
        EXPECT_TRUE(pictures[f] != pictures[f - 1]) << "frame " << f << " shows the frame before";
}

// "QuickShow" ticked before an image sequence starts: the run switches it
// off, as the box then shows, and reads every frame of its own.
TEST_F(RunKeepsItsData, ARunStartedUnderQuickShowReadsEveryFrame)
{
    frame->Raise();
    ASSERT_TRUE(vxtest::WaitRealized(frame));
    auto* controls = dynamic_cast<ControlPanel_cls*>(GetControlPanelWindow());
    ASSERT_NE(controls, nullptr);
    vxtest::ClickCheckBox(controls->GetQuickShowBox());
    ASSERT_TRUE(vxtest::WaitUntil([&] { return frame->GetDataController()->quickShow != 0; }, 5000));
    frame->SetFramePeriod(100);
    frame->GetDataController()->prefetch = 0;
    StartImageSequence(dir / "uq%04d.png");
    // The click starts the run from the window's loop: its end is looked for
    // only once it has started.
    bool started = false;
    vxtest::RunLoopUntil(
        [&] {
            started = started || Running();
            return started && !Running();
        },
        60000, true);
    EXPECT_TRUE(started) << "the run started";
    Flush();
    core->GetSnapshotSaver().Shutdown();
    EXPECT_FALSE(controls->GetQuickShowBox()->GetValue());
    EXPECT_EQ(FilesNamed("uq"), kSeriesFrames);
    const std::vector<std::string> pictures = RunFiles("uq", ".png");
    for (size_t f = 1; f < pictures.size(); ++f)
        EXPECT_TRUE(pictures[f] != pictures[f - 1]) << "frame " << f << " shows the frame before";
}

// The isosurface entry switched off during its sequence: the frames from
// then on have no surface to write, and the run says it stopped instead of
// counting them as written and ending "finished".
TEST_F(RunKeepsItsData, AnIsosurfaceSequenceWhoseEntryIsSwitchedOffSaysWhereItStopped)
{
    StartIsosurfaceSequence(dir / "off0000.obj");
    PovIsosurface_cls* entry = frame->GetActiveIsosurface(0, true);
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(RunWith([&] { return FilesNamed("off") >= 2; }, [&] { entry->GetData()->SetValid(false); }));
    const int files = FilesNamed("off");
    EXPECT_LT(files, kSeriesFrames);
    EXPECT_TRUE(LastMessage().Contains(wxString::Format(wxT("stopped after %d of %d frames."), files, kSeriesFrames)))
        << LastMessage();
}

} // namespace
