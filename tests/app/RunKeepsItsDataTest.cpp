// A run in progress keeps the data it started with. While an isosurface
// sequence, an image sequence or a POV-Ray animation export runs, the
// commands that would open, append, close or reload data or open a project,
// sent as a user sends them (menu items, keys, files dropped on the window),
// are refused with a message naming the run, before any file dialog; every
// file of the run is of the series it started on; and a run stopped early
// says how far it came.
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
#include <wx/menu.h>
#include <wx/uiaction.h>

#include "DownSizeClicks.h"
#include "SlotZeroWindow.h"
#include "app/DnDFile.h"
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
constexpr int kSeriesFrames = 6;
// The blob's centre moves this many voxels along x from file to file.
constexpr double kBlobStep = 1.5;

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
        list->GetAt(0)->GetData()->SetValid(false);
        auto* entry = AddFromMenu<PovIsosurface_cls>(cmd::AddIsosurface);
        EXPECT_NE(entry, nullptr);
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
        if (f > 0) EXPECT_NEAR(centre - previous, kBlobStep / kSeriesEdge, 0.01) << "the blob of its own file";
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

// "Abort" on either sequence's dialog after two frames: the end names how
// many frames of how many were written, and never says "finished".
TEST_F(RunKeepsItsData, AnAbortedSequenceSaysHowManyOfItsFramesItWrote)
{
    struct Case {
        const char* what;
        std::function<void()> start;
        std::function<void()> abort;
        std::function<int()> written;
        std::string prefix;
        wxString caption;
        wxString told;
    };
    const std::vector<Case> cases = {
        {"isosurface sequence", [&] { StartIsosurfaceSequence(dir / "cut0000.obj"); },
         [&] { ClickIsosurfaceButton(*frame->GetIsosurfaceSequenceExport()); },
         [&] { return frame->GetIsosurfaceSequenceExport() ? FilesNamed("cut") : 0; }, "cut",
         wxT("Export Isosurface Sequence"), wxT("The isosurface sequence stopped after %d of %d frames.")},
        {"image sequence", [&] { StartImageSequence(dir / "part%04d.png"); },
         [&] { ClickRenderButton(*core->GetImageSequence()); },
         [&] { return core->GetImageSequence()->GetSavedCount(); }, "part", wxT("Output Image Sequence"),
         wxT("The image sequence stopped after %d of %d frames.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vxtest::Ui().Reset();
        c.start();
        ASSERT_TRUE(RunWith([&] { return c.written() >= 2; }, c.abort));
        const int files = FilesNamed(c.prefix);
        EXPECT_GE(files, 2);
        EXPECT_LT(files, kSeriesFrames);
        EXPECT_EQ(LastMessage(), c.caption + wxT(": ") + wxString::Format(c.told, files, kSeriesFrames));
    }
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

} // namespace
