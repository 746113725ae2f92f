// A run works from what its click chose. While an image sequence, an
// isosurface sequence or a POV-Ray animation export runs, every control of
// every open tool window (the run's own dialog among them, its Abort aside)
// is tried as a user would change it: each is insensitive, the run's files
// equal those of the same run left alone, byte for byte, and it ends with
// the same words. Two image sequences from one open dialog each write what
// their own click chose. And a run holds the data from its click on: a file
// dropped while one of its questions is up is refused, naming the run, and
// the dialog's fields take nothing typed meanwhile.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>

#include "OpenWindowEdits.h"
#include "RunHoldKit.h"
#include "PovSnapKit.h"
#include "SlotZeroWindow.h"
#include "app/DnDFile.h"
#include "app/Main.h"
#include "core/CommandIds.h"
#include "core/SceneTime.h"
#include "iso/ExportIsosurfSeq.h"
#include "iso/PovIsosurface.h"
#include "povray/PovRay.h"
#include "povray/PovRayGUI.h"
#include "support/KeyboardGrab.h"
#include "support/RealInput.h"
#include "support/RecordingPresenter.h"
#include "support/TestEnv.h"
#include "view/ImgSequence.h"
#include "view/SnapshotSaver.h"

namespace {

using apptest::Flush;
using apptest::Name;
namespace fs = std::filesystem;

constexpr uint32_t kRunEdge = 4;
constexpr int kRunFrames = 6;
// The edits are spread over the run: share k once it wrote k + 1 files.
constexpr int kEditShares = 4;

using OutputFiles = std::map<std::string, std::string>;

class RunWorksFromItsCopy : public apptest::SlotZeroWindow {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(ShowWithOpenGL());
        // Room beside the window for the tool windows, all on the screen.
        frame->SetSize(600, 460);
        ASSERT_TRUE(vxtest::WaitUntil([this] { return frame->GetSize() == wxSize(600, 460); }));
        vxtest::WriteDf3(dir / "other000.df3", kRunEdge, kRunEdge, kRunEdge, 8, [](uint32_t, uint32_t, uint32_t) { return 90u; });
        // A ramp along x that moves from file to file: every frame its own
        // picture and its own surface.
        for (int f = 0; f < kRunFrames; ++f)
            vxtest::WriteDf3(dir / ("ramp00" + std::to_string(f) + ".df3"), kRunEdge, kRunEdge, kRunEdge, 8,
                             [f](uint32_t x, uint32_t y, uint32_t) { return std::min(255u, 70u * x + 5u * y + 12u * f); });
        OpenInSlotZero(dir / "ramp000.df3");
        SceneTime_cls& time = frame->GetSceneTime();
        if (time.GetSceneLength() < kRunFrames - 1) time.SetSceneLength(kRunFrames - 1);
        time.workMin.value = 0;
        time.workMax.value = kRunFrames - 1;
        fs::create_directories(dir / "out");
        vxtest::Ui().Reset();
    }

    ImgSequence_cls& Images() { return *core->GetImageSequence(); }
    ExportIsosurfSeq_cls& Meshes() { return *frame->GetIsosurfaceSequenceExport(); }
    PovRayGUI_cls* RenderWindow() { return dynamic_cast<PovRayGUI_cls*>(frame->GetPovRay().GetController()->GetGUI()); }

    // The tool windows a user keeps open beside the window: both sequence
    // dialogs, and with `renderSettings` the render settings too, each
    // wholly on the screen.
    void OpenToolWindows(bool renderSettings)
    {
        std::vector<int> commands = {cmd::SaveImageSequence, cmd::ExportIsosurfaceSequence};
        if (renderSettings) commands.push_back(cmd::RenderingPreference);
        for (int command : commands) WidgetCommon_cls::PostCommandEvent(frame, command);
        Flush();
        std::vector<wxWindow*> tools = {Images().GetDialog(), Meshes().GetDialog()};
        if (renderSettings) tools.push_back(RenderWindow());
        const int right = frame->GetScreenRect().GetRight() + 8;
        for (wxWindow* tool : tools) {
            ASSERT_NE(tool, nullptr);
            ASSERT_TRUE(tool->IsShown());
            const wxSize size = tool->GetSize();
            ASSERT_TRUE(vxtest::MoveWindowTo(tool, wxPoint(std::max(0, std::min(right, 1280 - size.x)), 0)));
        }
    }

    // The files of the output folder, read and then removed, so the next run
    // writes the same names again.
    OutputFiles TakeFiles(const fs::path& folder)
    {
        OutputFiles files;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder))
            if (entry.is_regular_file()) files[entry.path().filename().string()] = vxtest::ReadFileBytes(entry.path());
        for (const auto& [name, bytes] : files) fs::remove(folder / name);
        return files;
    }
    int FileCount(const fs::path& folder)
    {
        return static_cast<int>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
    }
    wxString LastMessage()
    {
        const auto messages = vxtest::Ui().Messages();
        return messages.empty() ? wxString() : messages.back().caption + wxT(": ") + messages.back().text;
    }
    int BoxesNaming(const wxString& run)
    {
        int named = 0;
        for (const vxtest::ShownMessage& message : vxtest::Ui().Messages())
            named += message.caption == run && message.text.StartsWith(wxT("\"") + run + wxT("\" is running."));
        return named;
    }
    bool Running()
    {
        return frame->IsRecordingIsosurfaces() || frame->GetViews().IsRecordingImageSequence() ||
               frame->GetSceneTime().playing;
    }

    static void Click(wxWindow* dialog, wxButton* button)
    {
        wxCommandEvent click(wxEVT_BUTTON, button->GetId());
        click.SetEventObject(button);
        dialog->GetEventHandler()->ProcessEvent(click);
    }
    void StartImages(const fs::path& pattern)
    {
        Images().SetPath(Name(pattern));
        Images().firstNumber.value = 0;
        Images().outputWidth = 64;
        Images().outputHeight = 48;
        Images().UpdateGUI(true);
        Click(Images().GetDialog(), Images().GetDialog()->GetRenderButton());
    }
    void StartMeshes(const fs::path& name)
    {
        Meshes().SetFileName(Name(name));
        Click(Meshes().GetDialog(), Meshes().GetDialog()->GetExportButton());
    }

    // Runs the window's loop until the run is over.
    void RunToEnd()
    {
        bool started = false;
        EXPECT_TRUE(vxtest::RunLoopUntil(
            [&] {
                started = started || Running();
                return started && !Running();
            },
            60000, true));
        Flush();
        core->GetSnapshotSaver().Shutdown();
    }
    // Runs the window's loop until the run is over, trying every control of
    // the open tool windows meanwhile: share k of them once the run has
    // written k + 1 files and still runs.
    void RunChangingEveryControl(const fs::path& folder, wxWindow* abort)
    {
        std::unique_ptr<apptest::OpenWindowEdits> edits;
        int share = 0;
        bool started = false;
        bool lastShareInRun = false;
        vxtest::RunLoopUntil(
            [&] {
                started = started || Running();
                if (share < kEditShares && Running() && FileCount(folder) >= share + 1) {
                    if (!edits) edits = std::make_unique<apptest::OpenWindowEdits>(frame, std::vector<wxWindow*>{abort});
                    const size_t count = edits->Count();
                    for (size_t i = share * count / kEditShares; i < (share + 1) * count / kEditShares; ++i) edits->Change(i);
                    ++share;
                    lastShareInRun = Running();
                }
                return started && !Running();
            },
            120000, true);
        Flush();
        core->GetSnapshotSaver().Shutdown();
        ASSERT_NE(edits, nullptr) << "the run was caught while it ran";
        EXPECT_EQ(share, kEditShares);
        EXPECT_TRUE(lastShareInRun) << "every edit fell inside the run";
        EXPECT_EQ(edits->WindowCount(), 2u) << "the controls of each open tool window";
        EXPECT_GE(edits->Count(), 8u);
        EXPECT_EQ(edits->changed, 0) << "of " << edits->Count() << " controls, none took a change";
        EXPECT_GE(edits->insensitive, 8) << "insensitive for the user";
    }
    // "PovRay Export" of the animation (6072), or "Export and Render" (6075),
    // once left alone and once with every control of the tool windows tried
    // between the click and the first frame written: none takes a change,
    // and the scenes, settings and script, the pictures, and the end on the
    // status line, are the same.
    void CheckAnimationExportIgnoresEdits(int command)
    {
        const fs::path work = dir / "out";
        OpenToolWindows(true);
        PovRay_cls& povRay = apptest::RenderIntoWorkingDirectory(frame, work);
        const bool render = command == cmd::PovRenderAnimation;
        if (render) {
            // A stand-in POV-Ray whose picture is the frame's settings: a
            // render started from another path, size or format would differ.
            const fs::path stub = dir / "povray";
            vxtest::WriteFileBytes(stub, "#!/bin/sh\nini=${1#\\\"}\nini=${ini%\\\"}\ncp \"$ini\" \"${ini%.ini}.png\"\n");
            fs::permissions(stub, fs::perms::owner_all);
            povRay.povRayPath.SetValue(Name(stub));
        }
        // The smallest picture the render settings offer.
        povRay.GetFormatPage().width.value = PovFormatPage_cls::kMinWidth;
        povRay.GetFormatPage().height.value = PovFormatPage_cls::kMinHeight;
        povRay.UpdateGUI(true);
        const auto run = [&](const std::function<void()>& meanwhile) {
            vxtest::Ui().Reset();
            if (render) vxtest::Ui().QueueAnswer(wxID_YES); // "Execute it now?"
            vxtest::Ui().QueueAnswer(wxID_NO); // the camera link
            frame->SetStatus(wxT("-"), 0);
            WidgetCommon_cls::PostCommandEvent(frame, command);
            // Handled in the export's first turn of the loop, after its questions.
            if (meanwhile) frame->CallAfter(meanwhile);
            Flush();
            EXPECT_TRUE(vxtest::RunLoopUntil(
                [&] { return !povRay.exportRunning && !povRay.animRunning && !povRay.IsAnimThreadRunning(); },
                60000, true));
            povRay.WaitForRenders();
            Flush();
        };
        run(nullptr);
        // The status line begins with the time of day.
        const auto endText = [this] { return frame->GetStatusBar()->GetStatusText(0).AfterFirst(wxT('D')); };
        const wxString endAlone = endText();
        const OutputFiles alone = TakeFiles(work);
        EXPECT_GE(alone.size(), static_cast<size_t>(kRunFrames));
        if (render) EXPECT_TRUE(alone.count("povanim0005.png")) << "every frame rendered";
        EXPECT_TRUE(endAlone.StartsWith(wxT("isk Output Suceed."))) << endAlone;

        int changed = 0;
        int insensitive = 0;
        size_t count = 0;
        size_t windows = 0;
        bool inRun = false;
        run([&] {
            apptest::OpenWindowEdits edits(frame, {RenderWindow()->GetExportAnimButton(), RenderWindow()->GetRenderAnimButton()});
            for (size_t i = 0; i < edits.Count(); ++i) edits.Change(i);
            changed = edits.changed;
            insensitive = edits.insensitive;
            count = edits.Count();
            windows = edits.WindowCount();
            inRun = povRay.exportRunning != 0;
        });
        EXPECT_TRUE(inRun) << "the edits fell inside the export";
        EXPECT_EQ(windows, 3u);
        EXPECT_GE(count, 30u);
        EXPECT_EQ(changed, 0) << "of " << count << " controls, none took a change";
        EXPECT_GE(insensitive, 30) << "insensitive for the user";
        EXPECT_EQ(endText(), endAlone);
        ExpectSameFiles(alone, TakeFiles(work), "the export");
    }
    // A sequence run (started by `start`) left alone, then the same run with
    // every control of the open tool windows changed while it runs, its
    // `abort` aside: the same files, byte for byte, and the same end.
    void CheckSequenceIgnoresEdits(const std::function<void()>& start, wxWindow* abort, const wxString& end)
    {
        frame->SetFramePeriod(25);
        start();
        RunToEnd();
        const wxString endAlone = LastMessage();
        const OutputFiles alone = TakeFiles(dir / "out");
        ASSERT_EQ(alone.size(), static_cast<size_t>(kRunFrames));
        EXPECT_EQ(endAlone, end);

        vxtest::Ui().Reset();
        frame->SetFramePeriod(150);
        start();
        RunChangingEveryControl(dir / "out", abort);
        EXPECT_EQ(LastMessage(), endAlone);
        ExpectSameFiles(alone, TakeFiles(dir / "out"), "the run");
    }
    static void ExpectSameFiles(const OutputFiles& alone, const OutputFiles& tried, const std::string& run)
    {
        EXPECT_EQ(tried.size(), alone.size());
        for (const auto& [name, bytes] : alone) {
            ASSERT_TRUE(tried.count(name)) << name;
            EXPECT_TRUE(tried.at(name) == bytes) << name << " differs from " << run << " left alone";
        }
    }
};

TEST_F(RunWorksFromItsCopy, AnImageSequenceWritesWhatItsClickChoseWhateverIsChangedMeanwhile)
{
    OpenToolWindows(false);
    CheckSequenceIgnoresEdits([this] { StartImages(dir / "out" / "img%04d.png"); },
                              Images().GetDialog()->GetRenderButton(), wxT("Finished: Image sequence output finished."));
}

TEST_F(RunWorksFromItsCopy, AnIsosurfaceSequenceWritesWhatItsClickChoseWhateverIsChangedMeanwhile)
{
    list->GetAt(0)->GetData()->SetValid(false);
    ASSERT_NE(AddFromMenu<PovIsosurface_cls>(cmd::AddIsosurface), nullptr);
    OpenToolWindows(false);
    CheckSequenceIgnoresEdits([this] { StartMeshes(dir / "out" / "iso0000.obj"); },
                              Meshes().GetDialog()->GetExportButton(),
                              wxT("Finished: Isosurface sequence output finished."));
}

TEST_F(RunWorksFromItsCopy, AnAnimationExportWritesWhatItsClickChoseWhateverIsChangedMeanwhile)
{
    CheckAnimationExportIgnoresEdits(cmd::PovExportAnimation);
}

TEST_F(RunWorksFromItsCopy, AnAnimationRenderWritesAndRendersWhatItsClickChoseWhateverIsChangedMeanwhile)
{
    CheckAnimationExportIgnoresEdits(cmd::PovRenderAnimation);
}

// Two image sequences from one open dialog: the second's name and first
// number are typed into the dialog after the first ended, and its click
// asks whether to add a number and whether to link the camera. A .df3 and
// a project dropped while each question is up are refused, naming the run;
// each run writes the files its own click chose, the same pictures.
TEST_F(RunWorksFromItsCopy, TwoImageSequencesFromOneDialogEachWriteWhatTheirClickChose)
{
    const fs::path out = dir / "out";
    ASSERT_TRUE(frame->SaveProject(Name(dir / "other.nbp"), true));
    WidgetCommon_cls::PostCommandEvent(frame, cmd::SaveImageSequence);
    Flush();
    frame->SetFramePeriod(25);
    StartImages(out / "a%04d.png");
    RunToEnd();
    EXPECT_EQ(LastMessage(), wxT("Finished: Image sequence output finished."));
    const OutputFiles first = TakeFiles(out);
    ASSERT_EQ(first.size(), static_cast<size_t>(kRunFrames));
    EXPECT_TRUE(first.count("a0000.png") && first.count("a0005.png"));

    const wxString run = wxT("Save image sequence");
    vxtest::Ui().Reset();
    const auto dropWhileAsked = [&](int answer) {
        return [this, answer] {
            auto* target = dynamic_cast<DnDFile_cls*>(frame->GetDropTarget());
            EXPECT_NE(target, nullptr);
            if (!target) return answer;
            for (const char* name : {"other000.df3", "other.nbp"}) {
                wxArrayString names;
                names.Add(Name(dir / name));
                target->OnDragOver(10, 10, wxDragCopy);
                target->OnDropFiles(10, 10, names);
            }
            Flush();
            return answer;
        };
    };
    vxtest::Ui().QueueAnswer(dropWhileAsked(wxID_YES)); // "Not Sequence. Append 4-digit tag ?"
    vxtest::Ui().QueueAnswer(dropWhileAsked(wxID_NO));  // the camera link

    // The dialog's name and first number typed, as a user types them.
    ImgSequenceGUI_cls* dialog = Images().GetDialog();
    wxTextCtrl* name = nullptr;
    wxTextCtrl* number = nullptr;
    for (NumericalInputItem_cls& item : dialog->GetInputs()->items) {
        auto* text = dynamic_cast<wxTextCtrl*>(item.control);
        if (text && item.var == &Images().patternText) name = text;
        if (text && item.var == &Images().firstNumber.value) number = text;
    }
    ASSERT_TRUE(name && number);
    dialog->Raise();
    {
        vxtest::KeyboardGrab grab(dialog);
        ASSERT_TRUE(grab.IsHeld());
        for (const auto& [field, typed] : {std::pair{number, wxString(wxT("40"))}, std::pair{name, Name(out / "b.png")}}) {
            field->SetFocus();
            ASSERT_TRUE(vxtest::WaitUntil([field = field] { return wxWindow::FindFocus() == field; }, 5000));
            field->SelectAll();
            vxtest::TypeText(typed);
            vxtest::TypeKey(WXK_RETURN);
        }
    }
    Click(dialog, dialog->GetRenderButton());
    RunToEnd();
    EXPECT_EQ(BoxesNaming(run), 4) << "each drop refused while a question was up";
    const wxString shown = frame->GetDataController()->GetSlot(0).GetCurrentFileName();
    EXPECT_NE(shown.Find(wxT("ramp")), wxNOT_FOUND) << "the data stays the run's: " << shown;
    EXPECT_EQ(LastMessage(), wxT("Finished: Image sequence output finished."));
    const OutputFiles second = TakeFiles(out);
    ASSERT_EQ(second.size(), static_cast<size_t>(kRunFrames));
    for (int f = 0; f < kRunFrames; ++f) {
        const std::string a = wxString::Format(wxT("a%04d.png"), f).utf8_string();
        const std::string b = wxString::Format(wxT("b%04d.png"), 40 + f).utf8_string();
        ASSERT_TRUE(second.count(b)) << b;
        EXPECT_TRUE(second.at(b) == first.at(a)) << b << " shows what " << a << " shows";
    }
}

// The replace question belongs to the run's click too. The click takes
// "c%04d.png" from 40; while the camera question is up 70 is typed into the
// dialog's first number, while the replace question is up 90, and a .df3 is
// dropped. The field is insensitive and takes neither number; the one
// question lists exactly the click's names that exist, Yes replaces exactly
// those, and the drop is refused.
TEST_F(RunWorksFromItsCopy, AnImageSequenceAsksAboutAndReplacesTheFilesItsClickNamed)
{
    const fs::path out = dir / "out";
    WidgetCommon_cls::PostCommandEvent(frame, cmd::SaveImageSequence);
    Flush();
    ImgSequenceGUI_cls* dialog = Images().GetDialog();
    ASSERT_NE(dialog, nullptr);
    wxTextCtrl* number = nullptr;
    for (NumericalInputItem_cls& item : dialog->GetInputs()->items)
        if (auto* text = dynamic_cast<wxTextCtrl*>(item.control); text && item.var == &Images().firstNumber.value)
            number = text;
    ASSERT_NE(number, nullptr);
    const std::string old = "old picture";
    std::vector<std::string> clicked;
    for (int f = 0; f < kRunFrames; ++f) clicked.push_back(wxString::Format(wxT("c%04d.png"), 40 + f).utf8_string());
    for (const std::string& name : clicked) vxtest::WriteFileBytes(out / name, old);
    // Files the typed numbers would name: no question may spare them either.
    vxtest::WriteFileBytes(out / "c0070.png", old);
    vxtest::WriteFileBytes(out / "c0090.png", old);

    const auto typeFirstNumber = [this, dialog, number](const wxString& typed, bool drop, int answer) {
        return [this, dialog, number, typed, drop, answer] {
            dialog->Raise();
            vxtest::KeyboardGrab grab(dialog);
            EXPECT_TRUE(grab.IsHeld());
            EXPECT_FALSE(apptest::SensitiveForUser(number)) << "the dialog's field waits for the run";
            vxtest::ClickMiddle(number);
            vxtest::TypeText(typed);
            vxtest::TypeKey(WXK_RETURN);
            EXPECT_EQ(Images().firstNumber.value, 40) << "the dialog took nothing of " << typed;
            if (drop) {
                auto* target = dynamic_cast<DnDFile_cls*>(frame->GetDropTarget());
                EXPECT_NE(target, nullptr);
                if (target) {
                    wxArrayString names;
                    names.Add(Name(dir / "other000.df3"));
                    target->OnDragOver(10, 10, wxDragCopy);
                    target->OnDropFiles(10, 10, names);
                }
            }
            Flush();
            return answer;
        };
    };
    vxtest::Ui().Reset();
    vxtest::Ui().QueueAnswer(typeFirstNumber(wxT("70"), false, wxID_NO)); // the camera link
    vxtest::Ui().QueueAnswer(typeFirstNumber(wxT("90"), true, wxID_YES)); // the files that exist
    frame->SetFramePeriod(25);
    Images().SetPath(Name(out / "c%04d.png"));
    Images().firstNumber.value = 40;
    Images().outputWidth = 64;
    Images().outputHeight = 48;
    Images().UpdateGUI(true);
    Click(dialog, dialog->GetRenderButton());
    RunToEnd();

    std::vector<wxString> asked;
    for (const vxtest::ShownMessage& shown : vxtest::Ui().Messages())
        if (shown.text.StartsWith(wxT("These files exist already:"))) asked.push_back(shown.text);
    ASSERT_EQ(asked.size(), 1u) << LastMessage();
    wxString expected = wxT("These files exist already:\n");
    for (const std::string& name : clicked) expected += Name(out / name) + wxT("\n");
    EXPECT_EQ(asked[0], expected + wxT("Replace them?"));
    int dropsRefused = 0;
    for (const vxtest::ShownMessage& message : vxtest::Ui().Messages())
        dropsRefused += message.text.StartsWith(wxT("\"Save image sequence\" is running.\nData files"));
    EXPECT_EQ(dropsRefused, 1) << "the drop while the question was up";
    const wxString shown = frame->GetDataController()->GetSlot(0).GetCurrentFileName();
    EXPECT_NE(shown.Find(wxT("ramp")), wxNOT_FOUND) << "the data stays the run's: " << shown;
    EXPECT_EQ(LastMessage(), wxT("Finished: Image sequence output finished."));
    const OutputFiles written = TakeFiles(out);
    EXPECT_EQ(written.size(), clicked.size() + 2);
    for (const std::string& name : clicked) {
        ASSERT_TRUE(written.count(name)) << name;
        EXPECT_EQ(written.at(name).substr(0, 4), "\x89PNG") << name << " was not replaced by a picture after Yes";
    }
    for (const char* untouched : {"c0070.png", "c0090.png"}) {
        ASSERT_TRUE(written.count(untouched)) << untouched;
        EXPECT_EQ(written.at(untouched), old) << untouched << " is no name of the click";
    }
    EXPECT_EQ(Images().firstNumber.value, 40) << "nothing typed while the run held the dialog";
    EXPECT_TRUE(apptest::SensitiveForUser(number)) << "the dialog's field takes input again";
}

} // namespace
