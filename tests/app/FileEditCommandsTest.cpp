// The main window's file and edit commands, posted to the real window as the
// menus post them: Quit and the close box, the project commands, opening,
// appending and exporting data, undo and redo, the add-entry commands and
// the box rescale. The project file is a recorder here: these tests check
// which file each command asks for, not the file's contents.
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <wx/filedlg.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/mstream.h>
#include <wx/statusbr.h>
#include <wx/timer.h>

#include "CoreFixture.h"
#include "app/FrameMain.h"
#include "app/Main.h"
#include "core/AnimationContext.h"
#include "core/CommandHistory.h"
#include "core/CommandIds.h"
#include "core/DF3Seq.h"
#include "core/DF3SeqCtrl.h"
#include "core/Parameter.h"
#include "core/SceneTime.h"
#include "filters/BoxCopy.h"
#include "filters/FilterGlobals.h"
#include "filters/FilterKinds.h"
#include "filters/FilterParamList.h"
#include "filters/FilterTestKit.h"
#include "support/Df3Fixture.h"
#include "support/NativeDialogs.h"
#include "support/RealInput.h"
#include "support/RecordingPresenter.h"
#include "support/TestEnv.h"
#include "widgets/FileDialogEX.h"
#include "widgets/WidgetCommon.h"

namespace {

using apptest::CoreTest;
using apptest::Flush;
using apptest::Name;
namespace fs = std::filesystem;

// One call of Save as the window made it. The equality operator lets a test compare the whole list
// of calls with an expected list, so a wrong path, a wrong kind or an extra call all fail the same
// check.
struct SaveCall {
    wxString path;
    bool project;
    bool operator==(const SaveCall& other) const { return path == other.path && project == other.project; }
};

// Takes the place of the window's project file and does no file work. Each call is logged before
// the preset answer is returned, so a refused save or open still counts in the lists. The window
// owns the object through a unique_ptr, and the logs are shared with the fixture.
class RecordingProjectFile : public ProjectFileLink_cls {
public:
    bool Save(FrameMain_cls&, const wxString& path, bool project) override
    {
        // Logged before the answer is given: a test that sets saveAnswer to false still finds the
        // path that was asked for.
        saves->push_back({path, project});
        return saveAnswer;
    }
    bool Open(FrameMain_cls&, const wxString& path) override
    {
        opens->push_back(path);
        return openAnswer;
    }
    // Counts through the shared pointer, so the fixture reads the same counter that this object
    // raises.
    void RefreshAfterLoad(FrameMain_cls&) override { ++*refreshes; }

    // Kept by the test: the window that owns the recorder may be gone.
    std::shared_ptr<std::vector<SaveCall>> saves = std::make_shared<std::vector<SaveCall>>();
    std::shared_ptr<std::vector<wxString>> opens = std::make_shared<std::vector<wxString>>();
    std::shared_ptr<int> refreshes = std::make_shared<int>(0);
    // What Save reports back to the window. It stays true unless a test turns it off to play a
    // failed write.
    bool saveAnswer = true;
    // What Open reports back. A test sets it to false to play a project that could not be read,
    // and the call is still logged.
    bool openAnswer = true;
};

// What a file dialog looked like at the moment it was to be shown. The values are copied out,
// because the dialog object must not be used after the show function has returned.
struct ShownDialog {
    wxString message, wildcard, directory, fileName;
    bool save = false;
    bool askOverwrite = false;
};

// Puts the recorder into the window and answers file dialogs without showing them. A test sets
// fileAnswer, calls Run, and then reads the logs, the list of dialogs shown and the window's
// state.
class FileEditCommands : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        // Without a window there is nothing to install into, and the shared logs stay null. Code
        // added to this method that uses the frame belongs below this line.
        if (!frame) return;
        auto link = std::make_unique<RecordingProjectFile>();
        // The raw pointer is taken before the move hands ownership to the window. It is valid only
        // while the window keeps this link, so a test that installs another one must not use
        // project afterwards.
        project = link.get();
        saves = project->saves;
        opens = project->opens;
        refreshes = project->refreshes;
        frame->SetProjectFile(std::move(link));
        // Called in place of showing the dialog. The lambda records the dialog as the command
        // prepared it and then answers from fileAnswer, which is read at call time, so a test can
        // change the answer between two commands.
        FileDialogEX::SetShowFunction([this](wxFileDialog& dialog) {
            // Lets the native chooser take in its folder and name first, since the directory and
            // file name are read back from the dialog on the next lines.
            vxtest::LetFileChooserSettle(&dialog);
            shown.push_back({dialog.GetMessage(), dialog.GetWildcard(), dialog.GetDirectory(), dialog.GetFilename(),
                             dialog.HasFdFlag(wxFD_SAVE), dialog.HasFdFlag(wxFD_OVERWRITE_PROMPT)});
            // An empty fileAnswer stands for a user who cancels; a path stands for OK on that
            // path. The overwrite question of the native dialog is not played here, so OK on an
            // existing file means it was already confirmed.
            return FileDialogAnswer{fileAnswer.empty() ? wxID_CANCEL : wxID_OK, fileAnswer};
        });
        // The history is shared by the whole process. Clearing it here lets a test count steps
        // from zero.
        GetCommandHistory().Clear();
    }
    void TearDown() override
    {
        // These flags are globals that outlive the window. A test that opened a project leaves the
        // first one set, and the next test would start with a load still pending.
        ProjectLoadPending = false;
        ProjectLoadFinished = false;
        GetCommandHistory().Clear();
        CoreTest::TearDown();
    }
    // Posts the command and then works off the event queue, so the command's effects can be
    // checked as soon as this returns. Dialogs and questions met on the way take their answers
    // from fileAnswer and the queued answers, which must therefore be set before the call.
    void Run(int id)
    {
        WidgetCommon_cls::PostCommandEvent(frame, id);
        Flush();
    }
    // The window closed itself: the toolkit deletes it on the next idle pass.
    void LetTheClosedWindowGo()
    {
        wxTheApp->ProcessIdle();
        // Both pointers lead to objects that went with the window, the recorder being owned by it.
        // With frame at null the tear-down has no stale pointer to follow. The shared logs stay
        // readable.
        frame = nullptr;
        project = nullptr;
    }
    // Gives the concrete list behind a slot's parameters. The cast is to a reference, so a slot of
    // another type throws std::bad_cast and fails the test instead of yielding null.
    FilterParamList_cls& SlotList(int32_t slot)
    {
        return dynamic_cast<FilterParamList_cls&>(frame->GetDataController()->GetSlotParams(slot));
    }
    // Writes an 8-bit volume into the test's folder and returns its full name, ready to be used as
    // fileAnswer. The weights 1, 2 and 3 give each axis its own step, so swapped axes change the
    // bytes. For 40 x 30 x 20 the largest value is 39 + 58 + 57 = 154, which fits a byte.
    wxString WriteData(const std::string& name, uint32_t x, uint32_t y, uint32_t z)
    {
        vxtest::WriteDf3(dir / name, x, y, z, 8, [](uint32_t i, uint32_t j, uint32_t k) { return i + 2 * j + 3 * k; });
        return Name(dir / name);
    }
    // The captions of the messages shown so far, in order. Comparing the whole list also catches a
    // message that should not have come.
    std::vector<wxString> Captions() const
    {
        std::vector<wxString> captions;
        for (const vxtest::ShownMessage& message : vxtest::Ui().Messages()) captions.push_back(message.caption);
        return captions;
    }

    RecordingProjectFile* project = nullptr;
    std::shared_ptr<std::vector<SaveCall>> saves;
    std::shared_ptr<std::vector<wxString>> opens;
    std::shared_ptr<int> refreshes;
    // One entry for each file dialog answered by the function set in SetUp. Tests check its size
    // to prove that a command asked, or did not ask.
    std::vector<ShownDialog> shown;
    vxtest::TempDir dir;
};

// The call expected when the window closes: the settings file, with the project flag off. Tests
// compare it with the full list of saves, so a second write or a project write on closing would
// fail.
const SaveCall kSettingsSave{wxT("VoxlumeConfigure.txt"), false};

// ---- quitting

TEST_F(FileEditCommands, QuitAsksAndOnlyYesWritesTheSettingsAndCloses)
{
    // No answer is queued here, and the checks below show that the question then counts as
    // answered with No.
    Run(cmd::Quit);
    ASSERT_EQ(vxtest::Ui().Messages().size(), 1u);
    EXPECT_EQ(vxtest::Ui().Messages()[0].caption, wxT("Query"));
    EXPECT_EQ(vxtest::Ui().Messages()[0].text, wxT("Really Quit ?"));
    EXPECT_TRUE(saves->empty()) << "No keeps everything as it is";
    EXPECT_FALSE(frame->IsBeingDeleted());

    vxtest::Ui().QueueAnswer(wxID_YES);
    Run(cmd::Quit);
    EXPECT_EQ(*saves, std::vector<SaveCall>{kSettingsSave});
    // The list still holds the question from the first Quit, so two means one question for each
    // command. Three would mean that the close started by Quit had asked again.
    EXPECT_EQ(vxtest::Ui().Messages().size(), 2u) << "the close that follows asks no more";
    LetTheClosedWindowGo();
}

TEST_F(FileEditCommands, TheCloseBoxGoesThroughQuit)
{
    // Close(false) allows the handler to veto, and the return value tells whether it did. It is
    // called directly, not posted, so the answer is known at once.
    EXPECT_FALSE(frame->Close(false)) << "No vetoes the close";
    EXPECT_EQ(Captions(), std::vector<wxString>{wxT("Query")});
    EXPECT_TRUE(saves->empty());
    EXPECT_FALSE(frame->IsBeingDeleted());

    vxtest::Ui().QueueAnswer(wxID_YES);
    EXPECT_TRUE(frame->Close(false));
    EXPECT_EQ(*saves, std::vector<SaveCall>{kSettingsSave});
    LetTheClosedWindowGo();
}

TEST_F(FileEditCommands, ACloseThatCannotBeRefusedKeepsTheSettingsWithoutAsking)
{
    // Close(true) tells the handler that a veto is not possible. A question would then have no
    // use, as No could not be honoured, but the settings must still be written once.
    frame->Close(true);
    EXPECT_TRUE(vxtest::Ui().Messages().empty());
    EXPECT_EQ(*saves, std::vector<SaveCall>{kSettingsSave});
    LetTheClosedWindowGo();
}

// ---- projects

TEST_F(FileEditCommands, OpenProjectOpensTheChosenFileAndRefreshesOnlyWhenItWasRead)
{
    // The last project's full name is what the dialog starts from: the checks below find it split
    // into folder and file name. The file itself does not exist, since only the name is used.
    frame->lastOpenedNBP.SetValue(Name(dir / "old.nbp"));
    Run(cmd::OpenProject);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].message, wxT("Select a project file"));
    EXPECT_EQ(shown[0].wildcard, wxT("Project file (*.nbp)|*.nbp"));
    EXPECT_EQ(shown[0].directory, Name(dir.Path()));
    EXPECT_EQ(shown[0].fileName, wxT("old.nbp"));
    EXPECT_FALSE(shown[0].save);
    EXPECT_TRUE(opens->empty()) << "a cancelled dialog opens nothing";
    EXPECT_FALSE(ProjectLoadPending);

    // No such file is written. The recorder only notes the name and answers true, which is enough
    // to drive the refresh and the pending flag.
    fileAnswer = Name(dir / "scene.nbp");
    Run(cmd::OpenProject);
    EXPECT_EQ(*opens, std::vector<wxString>{fileAnswer});
    EXPECT_EQ(*refreshes, 1);
    EXPECT_TRUE(ProjectLoadPending) << "the views wait for the load to finish";

    // A refused project leaves the scene as it was: nothing to refresh, and
    // the views must not wait for a load that never comes.
    ProjectLoadPending = false;
    // The refused open is logged too, so opens grows to 2 while refreshes stays at 1. The pending
    // flag was cleared just before, since the successful open had left it set and the last check
    // would otherwise prove nothing.
    project->openAnswer = false;
    Run(cmd::OpenProject);
    EXPECT_EQ(opens->size(), 2u);
    EXPECT_EQ(*refreshes, 1);
    EXPECT_FALSE(ProjectLoadPending);
}

TEST_F(FileEditCommands, SaveProjectAsksForANameUntilTheProjectHasOne)
{
    frame->lastOpenedNBP.SetValue(Name(dir / "settings-kept.nbp"));
    const wxString titleBefore = frame->GetTitle();

    // Cancelled, then a save that fails: no name, no title, no flag.
    Run(cmd::SaveProject);
    // From here the dialog answers OK, but the recorder reports failure. This separates a chosen
    // name from a saved one: only a save that worked may name the project.
    fileAnswer = Name(dir / "first.nbp");
    project->saveAnswer = false;
    Run(cmd::SaveProject);
    ASSERT_EQ(shown.size(), 2u);
    for (const ShownDialog& dialog : shown) {
        EXPECT_EQ(dialog.message, wxT("Select a file"));
        EXPECT_EQ(dialog.wildcard, wxT("Project file (*.nbp)|*.nbp"));
        EXPECT_TRUE(dialog.save && dialog.askOverwrite);
        EXPECT_EQ(dialog.directory, Name(dir.Path()));
        EXPECT_EQ(dialog.fileName, wxT("settings-kept.nbp")) << "no data open: the last project's name";
    }
    // One entry for two commands: the cancelled dialog did not reach Save, and the failed save was
    // logged before it answered false.
    EXPECT_EQ(*saves, (std::vector<SaveCall>{{fileAnswer, true}}));
    EXPECT_FALSE(frame->IsProjectNamed());
    EXPECT_EQ(frame->lastOpenedNBP.GetValue(), Name(dir / "settings-kept.nbp"));
    EXPECT_EQ(frame->GetTitle(), titleBefore);

    // Saved: the project is named after its file, and Save writes there
    // without asking again.
    project->saveAnswer = true;
    Run(cmd::SaveProjectAs);
    EXPECT_TRUE(frame->IsProjectNamed());
    EXPECT_EQ(frame->lastOpenedNBP.GetValue(), fileAnswer);
    EXPECT_EQ(frame->GetTitle(), fileAnswer + wxT(" - Nimbra"));
    // The dialog would now cancel. Save project must still write, which it can do only by using
    // the project's own name without a dialog; the count of dialogs stays at 3.
    fileAnswer = wxString();
    Run(cmd::SaveProject);
    EXPECT_EQ(shown.size(), 3u);
    EXPECT_EQ(saves->back(), (SaveCall{Name(dir / "first.nbp"), true}));

    Run(cmd::SaveProjectAs);
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown.back().fileName, wxT("first.nbp")) << "the named project's own name is offered";
    // The three calls are the failed save, the Save As that worked and the plain Save. The last
    // Save As was cancelled and adds none.
    EXPECT_EQ(saves->size(), 3u);
}

// Opens the same kind of volume under three names. The question depends on the name, and the
// answer decides between the project reader and the data reader.
TEST_F(FileEditCommands, OpenDataFileOffersOnlyLowerCaseNbpAsAProject)
{
    struct Case {
        const char* name;
        int answer;
        bool asked;
        bool openedAsProject;
    };
    // Each file holds valid DF3 data whatever its name, so a file not read as a project can be
    // opened as data. The upper-case name is opened as data without the question, although Yes is
    // queued.
    const Case cases[] = {
        {"scene.nbp", wxID_YES, true, true},
        {"volume.nbp", wxID_NO, true, false},
        {"VOLUME.NBP", wxID_YES, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the messages of the case before. The check below looks at the first message only,
        // which must belong to this case.
        vxtest::Ui().Reset();
        opens->clear();
        // The last check of the loop takes an empty slot as the sign that no data was opened, so
        // data from an earlier case must not remain.
        frame->GetDataController()->GetActiveSlot().Clear();
        fileAnswer = WriteData(c.name, 2, 2, 2);
        vxtest::Ui().QueueAnswer(c.answer);
        Run(cmd::OpenDataFile);
        const std::vector<vxtest::ShownMessage> messages = vxtest::Ui().Messages();
        const bool asked = !messages.empty() && messages[0].caption == wxT("Opening .nbp File");
        EXPECT_EQ(asked, c.asked);
        if (asked) {
            EXPECT_EQ(messages[0].text, wxT("Read as a Project file?"));
        }
        EXPECT_EQ(!opens->empty(), c.openedAsProject);
        const DF3Seq_cls& slot = frame->GetDataController()->GetActiveSlot();
        // Both sides must agree. For scene.nbp the recorder loads nothing and the slot stays
        // empty; for the other two the volume itself is opened and the slot holds a sequence.
        EXPECT_EQ(slot.GetSequences().empty(), c.openedAsProject) << "data is opened unless read as a project";
        ProjectLoadPending = false;
    }
}

// What a new user does first: open a data file, then save the project. The
// dialog must offer a project name, and no answer may turn the data file
// into a project.
TEST_F(FileEditCommands, SaveProjectAfterOpenDataFileNeverWritesOverTheData)
{
    // Removes the recorder, so the saves below write files on disk that the test can read back.
    frame->SetProjectFile(nullptr);
    // With no project remembered, the proposed name has to come from the data file: vol_000.df3
    // gives vol_000.nbp.
    frame->lastOpenedNBP.SetValue(wxString());
    fileAnswer = WriteData("vol_000.df3", 40, 30, 20);
    Run(cmd::OpenDataFile);
    // The reference for the whole test. The data file is compared with these bytes after each
    // step, including the one that picks the data file as the target.
    const std::string dataBytes = vxtest::ReadFileBytes(dir / "vol_000.df3");
    ASSERT_EQ(shown.back().fileName, wxString()) << "the open dialog offers no name";

    // One trip through the save dialog. An empty written path means the step must write no
    // project, and an empty message means no message box may appear.
    struct Step {
        const char* name;
        int command;
        fs::path answer; // empty: the user cancels
        std::vector<int> answers;
        fs::path written;
        wxString offered;
        wxString message;
    };
    // The order matters, as each step starts from the state the one before left. Typing "first"
    // creates first.nbp and names the project, so the later steps are offered that name. Choosing
    // first.nbp itself asks nothing more, because the dialog has confirmed that name. Typing
    // "first" again leads to a file the dialog did not ask about, so the program asks, and No
    // keeps it.
    const Step steps[] = {
        {"cancelled", cmd::SaveProject, fs::path(), {}, fs::path(), wxT("vol_000.nbp"), wxString()},
        {"the data file itself, replace confirmed", cmd::SaveProject, dir / "vol_000.df3", {}, fs::path(),
         wxT("vol_000.nbp"), wxT("Save project")},
        {"a name typed without extension", cmd::SaveProjectAs, dir / "first", {}, dir / "first.nbp",
         wxT("vol_000.nbp"), wxString()},
        {"the named project again", cmd::SaveProjectAs, dir / "first.nbp", {}, dir / "first.nbp", wxT("first.nbp"),
         wxString()},
        {"a typed name whose project exists, not replaced", cmd::SaveProjectAs, dir / "first", {wxID_NO}, fs::path(),
         wxT("first.nbp"), wxT("Save project")},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        vxtest::Ui().Reset();
        for (int answer : step.answers) vxtest::Ui().QueueAnswer(answer);
        fileAnswer = step.answer.empty() ? wxString() : Name(step.answer);
        // Each step's scene differs by its memo, so a file shows which save wrote it.
        frame->memoString.SetValue(wxString::FromUTF8(step.name));
        // The line as it stands in a written project. The line break at its end makes the whole
        // memo match, not just the start of a longer one.
        const std::string memoLine = std::string("MemoString=") + step.name + "\n";
        const size_t before = shown.size();
        Run(step.command);
        // Exactly one more dialog for each step, even when the name is refused: the command does
        // not come back with a second dialog.
        ASSERT_EQ(shown.size(), before + 1);
        EXPECT_EQ(shown.back().fileName, step.offered);
        EXPECT_EQ(shown.back().directory, Name(dir.Path()));
        EXPECT_EQ(shown.back().wildcard, wxT("Project file (*.nbp)|*.nbp"));
        const std::vector<vxtest::ShownMessage> messages = vxtest::Ui().Messages();
        if (step.message.empty()) {
            EXPECT_TRUE(messages.empty());
        } else {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0].caption, step.message);
        }
        if (!step.written.empty()) {
            // Reading the file as a project and finding this step's memo are two checks. The first
            // alone would also pass on a file left by an earlier step.
            EXPECT_TRUE(FrameMain_cls::ReadsAsProject(Name(step.written)));
            EXPECT_NE(vxtest::ReadFileBytes(step.written).find(memoLine), std::string::npos);
            EXPECT_EQ(frame->lastOpenedNBP.GetValue(), Name(step.written));
            EXPECT_TRUE(frame->IsProjectNamed());
        } else if (fs::exists(dir / "first.nbp")) {
            // Runs for steps that must write nothing once first.nbp exists. The memo was changed
            // before the command, so finding it in the file would show that the refused save had
            // written after all.
            EXPECT_EQ(vxtest::ReadFileBytes(dir / "first.nbp").find(memoLine), std::string::npos)
                << "the project asked about was kept";
        }
        EXPECT_EQ(vxtest::ReadFileBytes(dir / "vol_000.df3"), dataBytes);
    }
    EXPECT_FALSE(fs::exists(dir / "first")) << "no file without the extension";
}

// Data opened into a scene that came from a project is not a new scene:
// Save project asks again, and offers that project's own name.
TEST_F(FileEditCommands, SaveProjectOffersTheScenesProjectAfterNewDataIsOpened)
{
    frame->SetProjectFile(nullptr);
    // The order of the two commands is needed: the first round writes scene.nbp to disk, and the
    // second opens that same file as a project. Both ways of naming a project must lead to the
    // same proposal.
    for (const int naming : {cmd::SaveProjectAs, cmd::OpenProject}) {
        SCOPED_TRACE(naming);
        frame->lastOpenedNBP.SetValue(wxString());
        frame->GetDataController()->GetActiveSlot().Clear();
        fileAnswer = WriteData("vol_000.df3", 4, 4, 4);
        Run(cmd::OpenDataFile);
        fileAnswer = Name(dir / "scene.nbp");
        Run(naming);
        // Opening a project sets this flag, and it is a global. It is cleared so that the commands
        // that follow do not run with a load pending.
        ProjectLoadPending = false;
        ASSERT_TRUE(FrameMain_cls::ReadsAsProject(Name(dir / "scene.nbp")));
        ASSERT_TRUE(frame->IsProjectNamed());

        // A second data file with another name. If the proposal came from the data, it would be
        // other_000.nbp; the check at the end expects the project's name instead.
        fileAnswer = WriteData("other_000.df3", 4, 4, 4);
        Run(cmd::OpenDataFile);
        EXPECT_FALSE(frame->IsProjectNamed()) << "Save project asks for the name again";
        fileAnswer = wxString();
        Run(cmd::SaveProject);
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.back().directory, Name(dir.Path()));
        EXPECT_EQ(shown.back().fileName, wxT("scene.nbp")) << "not other_000.nbp";
    }
}

// The same through GTK's own save dialog, answered as a user answers it: the
// name field holds the proposal, the user types a name without extension
// and presses Save.
TEST_F(FileEditCommands, TheRealSaveDialogOffersAProjectNameAndTheTypedNameGetsItsExtension)
{
    frame->SetProjectFile(nullptr);
    frame->lastOpenedNBP.SetValue(wxString());
    fileAnswer = WriteData("vol_000.df3", 8, 8, 8);
    Run(cmd::OpenDataFile);
    const std::string dataBytes = vxtest::ReadFileBytes(dir / "vol_000.df3");

    std::string offeredName, offeredFolder;
    // Replaces the fixture's function for this test, so nothing is added to shown. It captures
    // local variables by reference and must be taken out again before the test returns.
    FileDialogEX::SetShowFunction([&](wxFileDialog& dialog) {
        vxtest::LetFileChooserSettle(&dialog);
        FileDialogAnswer answer;
        // ShowModal blocks until the dialog is answered, so the reading and typing run from inside
        // its loop. The last function answers Cancel, which gives the loop a way to end without
        // the user's answer.
        answer.result = vxtest::ShowWithTimer([&] { return dialog.ShowModal(); },
                                              [&] {
                                                  void* chooser = dialog.GetHandle();
                                                  offeredName = vxtest::FileChooserName(chooser);
                                                  offeredFolder = vxtest::FileChooserFolder(chooser);
                                                  // The proposal and folder are read before this line,
                                                  // because typing changes the name field.
                                                  vxtest::TypeFileChooserName(chooser, "typed scene");
                                                  vxtest::RespondToNativeDialog(chooser, vxtest::kGtkResponseAccept);
                                              },
                                              [&] { vxtest::RespondToNativeDialog(&dialog, vxtest::kGtkResponseCancel); });
        vxtest::LetFileChooserSettle(&dialog);
        // The path is taken only on OK. After a cancel it stays empty, as it does in the fixture's
        // own answers.
        if (answer.result == wxID_OK) answer.path = dialog.GetPath();
        return answer;
    });
    Run(cmd::SaveProject);
    // The function refers to offeredName and offeredFolder, which end with this test. A later
    // dialog must not call it.
    FileDialogEX::SetShowFunction({});

    EXPECT_EQ(offeredName, "vol_000.nbp");
    EXPECT_EQ(offeredFolder, dir.Path().string());
    // The typed name has no extension, so the saved file differs from the name the dialog
    // returned. The checks look for both: the one with the extension must exist, the one without
    // must not.
    const fs::path saved = dir / "typed scene.nbp";
    EXPECT_TRUE(fs::exists(saved));
    EXPECT_TRUE(FrameMain_cls::ReadsAsProject(Name(saved)));
    EXPECT_FALSE(fs::exists(dir / "typed scene"));
    EXPECT_EQ(frame->lastOpenedNBP.GetValue(), Name(saved));
    EXPECT_EQ(vxtest::ReadFileBytes(dir / "vol_000.df3"), dataBytes);
}

// With no project named and no data open there is no name to offer: the
// real dialog's name field holds no hidden ".nbp" (GTK turned it into
// ".nbp.nbp", which Save wrote as a hidden file), and a name typed with the
// keys and Enter gets its extension.
TEST_F(FileEditCommands, WithNothingToNameTheRealSaveDialogOffersNoHiddenName)
{
    frame->SetProjectFile(nullptr);
    frame->lastOpenedNBP.SetValue(wxString());
    ASSERT_TRUE(frame->GetDataController()->GetActiveSlot().GetSequences().empty());
    // Sets the folder with an empty name. The save then lands in the test's own folder, where the
    // last loop looks at every file.
    GetFileDialogEX()->SetPath(Name(dir.Path()), wxString());

    // The user reads the name field, looks at the dialog (the keys go to
    // the window under the pointer), types a name and, once the field shows
    // it, presses Enter a moment later; and again while the dialog stays
    // open: GTK's name field may not take an Enter that follows the typing
    // at once. The presses come from a timer of the dialog's own loop, which
    // then ends as Enter asks.
    std::string offeredName;
    // Set only while the dialog waits for Enter. The timer checks it, together with IsModal, so
    // that the key press is not sent when no dialog is there to take it.
    wxDialog* shownDialog = nullptr;
    wxTimer enter;
    enter.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (shownDialog && shownDialog->IsModal()) vxtest::TypeKey(WXK_RETURN);
    });
    FileDialogEX::SetShowFunction([&](wxFileDialog& dialog) {
        vxtest::LetFileChooserSettle(&dialog);
        FileDialogAnswer answer;
        answer.result = vxtest::ShowWithTimer([&] { return dialog.ShowModal(); },
                                              [&] {
                                                  void* chooser = dialog.GetHandle();
                                                  offeredName = vxtest::FileChooserName(chooser);
                                                  // Typed keys go to the window under the pointer. If
                                                  // the pointer cannot be placed, typing would reach
                                                  // some other window, so the function returns with
                                                  // the timer not started and the empty name then
                                                  // fails the checks or the dialog is cancelled.
                                                  if (!vxtest::PointAtNativeDialog(chooser)) return;
                                                  vxtest::TypeText(wxT("scene"));
                                                  EXPECT_TRUE(vxtest::WaitUntil(
                                                      [&] { return vxtest::FileChooserName(chooser) == "scene"; }))
                                                      << "the name field shows what was typed";
                                                  // Set after the field shows the full name. An Enter
                                                  // that came earlier could save under a part of it,
                                                  // such as "sc".
                                                  shownDialog = &dialog;
                                                  // The timer repeats every 500 milliseconds until it
                                                  // is stopped, which gives the repeated Enter.
                                                  enter.Start(500);
                                              },
                                              [&] { vxtest::RespondToNativeDialog(&dialog, vxtest::kGtkResponseCancel); });
        // Stopped as soon as the dialog has returned, and before the pointer is cleared: a late
        // tick would press Enter in whatever window is then in front.
        enter.Stop();
        shownDialog = nullptr;
        vxtest::LetFileChooserSettle(&dialog);
        if (answer.result == wxID_OK) answer.path = dialog.GetPath();
        return answer;
    });
    Run(cmd::SaveProjectAs);
    FileDialogEX::SetShowFunction({});

    EXPECT_EQ(offeredName, "") << "nothing names the project yet";
    EXPECT_TRUE(FrameMain_cls::ReadsAsProject(Name(dir / "scene.nbp")));
    // Looks at each name in the folder, not only the expected one, so a hidden file under any name
    // is found.
    for (const fs::directory_entry& entry : fs::directory_iterator(dir.Path()))
        EXPECT_NE(entry.path().filename().string().front(), '.') << entry.path();
}

// Export and Save project both go through a file dialog. The cancelled Save As comes first on
// purpose, to put a project name into play just before the export is asked for.
TEST_F(FileEditCommands, ExportDF3SnapNeverOffersTheProjectOrTheDataName)
{
    fileAnswer = WriteData("vol_000.df3", 4, 3, 2);
    Run(cmd::OpenDataFile);
    // Without a remembered export name there is nothing to propose, so the name field must be
    // empty. The data file's name would invite writing over the source.
    frame->lastExportDF3.SetValue(wxString());
    fileAnswer = wxString();
    Run(cmd::SaveProjectAs);
    ASSERT_EQ(shown.back().fileName, wxT("vol_000.nbp"));
    Run(cmd::ExportDF3Snap);
    EXPECT_EQ(shown.back().fileName, wxString());
    EXPECT_EQ(shown.back().wildcard, wxT("DF3(*.df3)|*.df3"));
}

// ---- data

TEST_F(FileEditCommands, NoVolumeIsAddedWhenStreamLinesUseTheData)
{
    int volumeCommands = 0;
    // Counts the add-volume commands that reach the window. Skip passes each event on to the
    // window's own handler; without it the counter would swallow the command and no volume would
    // be added.
    frame->Bind(wxEVT_MENU, [&](wxCommandEvent& event) { ++volumeCommands; event.Skip(); }, cmd::AddVolume);
    frame->GetDataController()->RemoveAllFilters();
    // The stream line sits in slot 3 and not in the slot the data is opened into, so the check
    // covers a search through the other slots.
    filtertest::AddSmear(SlotList(3), 1, true, kKindStreamLine);
    fileAnswer = WriteData("flow000.df3", 2, 2, 2);
    Run(cmd::OpenDataFile);
    EXPECT_EQ(volumeCommands, 0) << "a stream line in any slot reads the data";

    // An invalid stream line reads nothing: the data gets its volume.
    frame->GetDataController()->RemoveAllFilters();
    filtertest::AddSmear(SlotList(3), 1, false, kKindStreamLine);
    // The same file is opened again, as fileAnswer has not changed. Only the validity of the
    // stream line differs from the first round, so the count going from 0 to 1 is due to that
    // alone.
    Run(cmd::OpenDataFile);
    EXPECT_EQ(volumeCommands, 1);
}

TEST_F(FileEditCommands, ACancelledAppendKeepsTheUndoHistory)
{
    // Gives the history one step to lose. The dialog that follows is cancelled, since fileAnswer
    // is still empty.
    Run(cmd::AddGaussBlur);
    CommandHistory_cls& history = GetCommandHistory();
    ASSERT_EQ(history.GetLength(), 1);
    Run(cmd::AppendDataFile);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(history.GetLength(), 1);
    EXPECT_EQ(history.GetPosition(), 1);
    // The length alone does not show that the step still works. Undoing it moves the position from
    // 1 to 0.
    Run(cmd::Undo);
    EXPECT_EQ(history.GetPosition(), 0) << "the step still undoes";
}

// Files that are no data are refused before the slot is touched: it keeps
// its data and the window its title, and one message names the file.
TEST_F(FileEditCommands, OpenDataFileRefusesWhatItCannotReadAndKeepsTheSlot)
{
    // A complete file to cut from: 6 bytes of header and 4 x 4 x 4 voxels of one byte, 70 bytes in
    // all. The cases below use its first 3 bytes, half a header, and its first 69, one voxel
    // short.
    const std::string df3 = vxtest::MakeDf3Bytes(4, 4, 4, 8, [](uint32_t x, uint32_t, uint32_t) { return x; });
    std::string png;
    {
        wxImage image(3, 2);
        image.SetRGB(0, 0, 200, 100, 50);
        wxMemoryOutputStream out;
        // A PNG made in memory, so the test needs no image file. Writing fails if no PNG handler
        // is installed, and the assertion stops the test there.
        ASSERT_TRUE(image.SaveFile(out, wxBITMAP_TYPE_PNG));
        png.resize(out.GetSize());
        out.CopyTo(png.data(), png.size());
    }
    // The broken image, the text files and the cut volumes fail in different ways. The complete
    // image named .df3 shows that the extension alone does not make a file acceptable, and cut.df3
    // that a good header is not enough.
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"shot.png", png.substr(0, png.size() / 2)},
        {"shot_png.df3", png},
        {"scene.nbp", "MainLastOpenedFileDF3=/data/a.df3\nMemoString=Memo\n"},
        {"short.df3", df3.substr(0, 3)},
        {"cut.df3", df3.substr(0, df3.size() - 1)},
        {"notes.txt", "a few words, nothing more\n"},
    };
    fileAnswer = WriteData("kept000.df3", 5, 4, 3);
    Run(cmd::OpenDataFile);
    // The reference is held across all cases, so the loop checks the same slot object the file was
    // first opened into.
    DF3Seq_cls& slot = frame->GetDataController()->GetActiveSlot();
    ASSERT_EQ(slot.GetSequences().size(), 1u);
    const wxString title = frame->GetTitle();
    const wxString sequence = slot.GetSequences().front().GetName();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        vxtest::Ui().Reset();
        vxtest::WriteFileBytes(dir / c.name, c.bytes);
        fileAnswer = Name(dir / c.name);
        vxtest::Ui().QueueAnswer(wxID_NO); // "Read as a Project file?"
        Run(cmd::OpenDataFile);
        ASSERT_EQ(slot.GetSequences().size(), 1u);
        EXPECT_EQ(slot.GetSequences().front().GetName(), sequence);
        EXPECT_EQ(frame->GetTitle(), title);
        std::vector<wxString> errors;
        // The project question for scene.nbp is no error and is left out. What remains must be a
        // single message for each file.
        for (const vxtest::ShownMessage& message : vxtest::Ui().Messages())
            if (message.caption != wxT("Opening .nbp File")) errors.push_back(message.text);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].Find(Name(dir / c.name)), wxNOT_FOUND) << errors[0];
    }
    EXPECT_EQ(slot.GetCurrentFileName(), Name(dir / "kept000.df3"));
}

// A single file whose name ends in digits is a sequence of one, numbered from
// its own number, whatever first number the slot's last project gave it.
TEST_F(FileEditCommands, ALoneNumberedFileOpensFromItsOwnNumber)
{
    DF3Seq_cls& slot = frame->GetDataController()->GetActiveSlot();
    // The digits in the name give both the pattern and the first number: w16 becomes w%02d
    // starting at 16, and t8 becomes t%01d starting at 8. With a count of one the title shows the
    // range as 16-17 and 8-9.
    const struct {
        const char* name;
        int32_t start;
        const char* title; // the display name's "(first-first+count)"
    } cases[] = {
        {"w16.df3", 16, "w%02d.df3 (16-17) - Nimbra"},
        {"t8.df3", 8, "t%01d.df3 (8-9) - Nimbra"},
    };
    vxtest::Ui().QueueAnswer(wxID_NO); // a snapshot keeps the scene length
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        vxtest::Ui().Reset();
        slot.startNumberOverride = 3; // as a project's sequence block leaves it
        fileAnswer = WriteData(c.name, 3, 3, 3);
        Run(cmd::OpenDataFile);
        // The first file brings up one question and the second none. Comparing the whole list
        // means that a read error for either file would fail here.
        EXPECT_EQ(Captions(), (c.start == 16 ? std::vector<wxString>{wxT("Query")} : std::vector<wxString>{}))
            << "no read error";
        ASSERT_EQ(slot.GetSequences().size(), 1u);
        EXPECT_EQ(slot.GetSequences().front().start, c.start);
        EXPECT_EQ(slot.GetSequences().front().count, 1);
        // The name is built back from pattern and number. If the leftover 3 were used as the
        // start, w%02d would give w03.df3, a file that does not exist.
        EXPECT_EQ(slot.GetCurrentFileName(), fileAnswer);
        EXPECT_EQ(frame->GetTitle(), Name(dir.Path()) + wxT("/") + wxString::FromUTF8(c.title));
    }
}

TEST_F(FileEditCommands, CloseActiveDataEmptiesOnlyTheActiveSlot)
{
    fileAnswer = WriteData("a000.df3", 2, 2, 2);
    Run(cmd::OpenDataFile);
    DF3SeqCtrl_cls& controller = *frame->GetDataController();
    // The second file goes into slot 1, which stays active when the close command runs. Slot 0
    // keeps its data, so a command that emptied every slot would be caught.
    controller.SetActiveSlotIndex(1);
    fileAnswer = WriteData("b000.df3", 2, 2, 2);
    Run(cmd::OpenDataFile);
    Run(cmd::CloseActiveData);
    EXPECT_TRUE(controller.GetSlot(1).GetSequences().empty());
    EXPECT_EQ(controller.GetSlot(0).GetSequences().size(), 1u);
}

// Nothing shown still names closed data: not the title, not the status bar,
// not the sizes the views print.
TEST_F(FileEditCommands, CloseActiveDataLeavesNoNameOrSizeBehind)
{
    DF3SeqCtrl_cls& controller = *frame->GetDataController();
    const wxString titleBefore = frame->GetTitle();
    fileAnswer = WriteData("gone000.df3", 6, 5, 4);
    Run(cmd::OpenDataFile);
    DF3Seq_cls& slot = controller.GetSlot(0);
    // Loads the frame by hand, so that the slot has sizes to lose. Without this the zeros checked
    // after closing could have been there all along.
    ASSERT_TRUE(slot.GetFrame(0).ReadHeader(nullptr, true));
    ASSERT_TRUE(slot.GetFrame(0).AllocVolume());
    frame->ShowFrameFileName();
    // The title carries the sequence's pattern and the status bar the single frame's name. Both
    // are checked before closing, so their absence afterwards means something.
    ASSERT_NE(frame->GetTitle().Find(wxT("gone%03d.df3")), wxNOT_FOUND);
    ASSERT_NE(frame->GetStatusBar()->GetStatusText(1).Find(wxT("gone000.df3")), wxNOT_FOUND);
    ASSERT_EQ(controller.GetFrameDim(0, 0), 6u);

    Run(cmd::CloseActiveData);
    Flush();
    EXPECT_EQ(frame->GetTitle().Find(wxT("gone")), wxNOT_FOUND) << frame->GetTitle();
    // Stronger than the search above: the title must be the very one the window had before any
    // data was opened.
    EXPECT_EQ(frame->GetTitle(), titleBefore);
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(1).Trim(), wxString());
    EXPECT_EQ(frame->GetStatusBar()->GetStatusText(0).Find(wxT("gone000")), wxNOT_FOUND);
    for (int axis = 0; axis < 3; ++axis) EXPECT_EQ(controller.GetFrameDim(axis, 0), 0u) << axis;
    EXPECT_EQ(controller.GetTotalVoxelCount(), 0u);

    // A named project keeps its own title, without the data.
    fileAnswer = WriteData("again000.df3", 2, 2, 2);
    Run(cmd::OpenDataFile);
    fileAnswer = Name(dir / "named.nbp");
    // The recorder is still installed and answers true, so the project counts as named although no
    // file is written.
    Run(cmd::SaveProjectAs);
    ASSERT_TRUE(frame->IsProjectNamed());
    Run(cmd::CloseActiveData);
    EXPECT_EQ(frame->GetTitle(), fileAnswer + wxT(" - Nimbra"));
}

// ---- DF3 export

TEST_F(FileEditCommands, ExportDF3WritesNewFilesAndReplacesOnlyAConfirmedOne)
{
    const wxString source = WriteData("data000.df3", 4, 3, 2);
    fileAnswer = source;
    Run(cmd::OpenDataFile);
    // The export is expected to give back the same file, byte for byte: 6 bytes of header and 4 x
    // 3 x 2 voxels, 30 in all.
    const std::string sourceBytes = vxtest::ReadFileBytes(dir / "data000.df3");

    const fs::path fresh = dir / "fresh.df3";
    fileAnswer = Name(fresh);
    Run(cmd::ExportDF3Snap);
    // The first dialog is the one that opened the data, so the export's own dialog is at index 1.
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].message, wxT("Coose DF3 file"));
    EXPECT_EQ(shown[1].wildcard, wxT("DF3(*.df3)|*.df3"));
    EXPECT_TRUE(shown[1].save && shown[1].askOverwrite) << "the dialog asks before replacing";
    EXPECT_EQ(vxtest::ReadFileBytes(fresh), sourceBytes);
    EXPECT_EQ(frame->lastExportDF3.GetValue(), fileAnswer);

    // The dialog answered OK on a file that is there: the user confirmed
    // replacing it.
    const fs::path old = dir / "old.df3";
    vxtest::WriteFileBytes(old, "old bytes");
    fileAnswer = Name(old);
    Run(cmd::ExportDF3Snap);
    EXPECT_EQ(shown.back().directory, Name(dir.Path()));
    EXPECT_EQ(shown.back().fileName, wxT("fresh.df3")) << "the next export starts from the last name";
    EXPECT_EQ(vxtest::ReadFileBytes(old), sourceBytes);
    for (const wxString& caption : Captions()) EXPECT_NE(caption, wxT("Write Error"));

    // An export that fails (its data file is gone) keeps the old file.
    frame->GetDataController()->GetActiveSlot().FreeAllFrames(255, false);
    fs::remove(dir / "data000.df3");
    // The export before replaced this file, so its old content is put back. The answer still names
    // it, and the failing export aims at the same file.
    vxtest::WriteFileBytes(old, "old bytes");
    Run(cmd::ExportDF3Snap);
    EXPECT_EQ(vxtest::ReadFileBytes(old), "old bytes");

    // Nothing but the files the test made: no temporary is left behind.
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir.Path()))
        names.push_back(entry.path().filename().string());
    // A directory is listed in no fixed order. The source data was removed above, so just the two
    // exported names remain.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"fresh.df3", "old.df3"}));
}

// ---- adding entries, undo and redo

TEST_F(FileEditCommands, EveryEnabledAddCommandUndoesAndRedoesAndTheOthersAreGreyed)
{
    // Each command with the kind of entry it must create. The primitive commands form a range of
    // ids that share one kind, and three of them are tried: the first, the fifth and the last.
    const std::pair<int, int32_t> enabled[] = {{cmd::AddVolume, kKindVolume},
                                               {cmd::AddFog, kKindFog},
                                               {cmd::AddGaussBlur, kKindBlurGauss},
                                               {cmd::AddClipping, kKindClipping},
                                               {cmd::AddFixPosition, kKindFixPosition},
                                               {cmd::AddLevelAndGamma, kKindLevelAndGamma},
                                               {cmd::AddDensityCurve, kKindDensityCurve},
                                               {cmd::AddInverseDiffuse, kKindInvDiffuse},
                                               {cmd::AddDataRotate, kKindDataRotate},
                                               {cmd::AddCenterOfMass, kKindCenterOfMass},
                                               {cmd::AddBoxCopy, kKindBoxCopy},
                                               {cmd::AddMorphologicalFilter, kKindMorphOpenClose},
                                               {cmd::AddStreamLine, kKindStreamLine},
                                               {cmd::AddVelocityField, kKindVelocityField},
                                               {cmd::AddDiffObject, kKindDiffObject},
                                               {cmd::AddPrimitiveFirst, kKindObject},
                                               {cmd::AddPrimitiveFirst + 4, kKindObject},
                                               {cmd::AddPrimitiveLast, kKindObject},
                                               {cmd::AddIsosurface, kKindIsosurface},
                                               {cmd::AddCrossSection, kKindCrossSection},
                                               {cmd::AddThreeView, kKindThreeView}};
    // The commands add to the active slot. Slot 2 is used so that an entry put into the first slot
    // by mistake would leave this list's count unchanged.
    frame->GetDataController()->SetActiveSlotIndex(2);
    FilterParamList_cls& list = SlotList(2);
    CommandHistory_cls& history = GetCommandHistory();
    for (const auto& [id, kind] : enabled) {
        SCOPED_TRACE(id);
        // The count before adding is also the index of the new entry, as entries go to the end.
        // Each round leaves its entry in place after Redo, so the list grows by one for each row.
        const int32_t before = list.GetCount();
        Run(id);
        ASSERT_EQ(list.GetCount(), before + 1);
        // Kept to compare after Redo. The kind alone would not show whether a different entry of
        // the same kind came back.
        const wxString name = list.GetAt(before)->GetFullName();
        EXPECT_EQ(list.GetAt(before)->GetKind(), kind);
        Run(cmd::Undo);
        EXPECT_EQ(list.GetCount(), before);
        Run(cmd::Redo);
        ASSERT_EQ(list.GetCount(), before + 1);
        EXPECT_EQ(list.GetAt(before)->GetKind(), kind);
        EXPECT_EQ(list.GetAt(before)->GetFullName(), name) << "the same entry comes back";
        EXPECT_FALSE(FreshAddFlag);
    }

    // Every kind is built: its menu item and the sub-menus holding it are open.
    frame->DoMenuUpdates();
    wxMenuBar* bar = frame->GetMenuBar();
    for (const auto& [id, kind] : enabled) EXPECT_TRUE(bar->IsEnabled(id)) << id;
    for (int id : {cmd::ObjectFilterMenu, cmd::BoxFilterMenu, cmd::DataFilterMenu, cmd::AnalizerMenu,
                   cmd::VelocityFieldMenu, cmd::AddPrimitiveMenu})
        EXPECT_TRUE(bar->IsEnabled(id)) << id;
}

// An entry that asks for the colours to be rebuilt when it runs.
class FlaggedCommand : public CommandItem_cls {
public:
    // Takes the flag bits as given: kColourRefresh for an entry that asks for the rebuild, 0 for a
    // plain one.
    explicit FlaggedCommand(int32_t flagBits) { flags = flagBits; }
    // Changes nothing. Only the flags matter here, so any rebuild counted comes from how the
    // window handles the step.
    bool Execute(bool) override { return false; }
};

TEST_F(FileEditCommands, UndoAndRedoRebuildTheColoursWhenAnyEntryOfTheStepAsks)
{
    int rebuilds = 0;
    // Each rebuild arrives as a command event. It is not skipped, so it ends here and is only
    // counted.
    frame->Bind(wxEVT_MENU, [&](wxCommandEvent&) { ++rebuilds; }, cmd::ReloadTextures);
    CommandHistory_cls& history = GetCommandHistory();
    // A block whose colour entry is not its last one, then a plain step.
    history.BeginBlock();
    // Push takes a pair of items, and both carry the flag, so the step asks for the rebuild in
    // either direction.
    history.Push(std::make_unique<FlaggedCommand>(CommandItem_cls::kColourRefresh),
                 std::make_unique<FlaggedCommand>(CommandItem_cls::kColourRefresh));
    // Each Push is followed by Redo, so the history stands at its end and the first Undo below has
    // a step to take back.
    history.Redo();
    history.Push(std::make_unique<FlaggedCommand>(0), std::make_unique<FlaggedCommand>(0));
    history.Redo();
    history.EndBlock();
    history.Push(std::make_unique<FlaggedCommand>(0), std::make_unique<FlaggedCommand>(0));
    history.Redo();

    struct Step {
        int command;
        int rebuilds;
    };
    // The numbers are running totals. Undoing the plain step leaves 0 and undoing the block gives
    // 1, one rebuild for the whole block. Redoing the block gives 2, and redoing the plain step
    // adds none. The last Redo has nothing left to do and adds none either.
    const Step steps[] = {{cmd::Undo, 0}, {cmd::Undo, 1}, {cmd::Redo, 2}, {cmd::Redo, 2}, {cmd::Redo, 2}};
    for (const Step& step : steps) {
        Run(step.command);
        EXPECT_EQ(rebuilds, step.rebuilds);
    }
    EXPECT_EQ(history.GetPosition(), history.GetLength());
}

TEST_F(FileEditCommands, AutoRescaleFitsTheBoxToTheDataAsOneUndoStep)
{
    Parameter_cls& box = core->GetBoxSizeParam();
    // Reads the box at the current scene time as six numbers, the lower corner and then the upper
    // one. They are copied into a vector, so a value taken before a command can be compared after
    // it.
    const auto BoxAtNow = [&] {
        const double* values = box.Evaluate(frame->GetSceneTime().GetTime());
        return std::vector<double>(values, values + 6);
    };
    CommandHistory_cls& history = GetCommandHistory();
    Run(cmd::AutoRescale);
    EXPECT_EQ(history.GetLength(), 0) << "without data nothing happens";

    fileAnswer = WriteData("box000.df3", 100, 50, 25);
    Run(cmd::OpenDataFile);
    Flush();
    // Opening data may leave steps of its own. They are dropped, so the counts below belong to the
    // rescale alone.
    history.Clear();
    DF3Seq_cls& slot = frame->GetDataController()->GetSlot(0);
    ASSERT_EQ(slot.GetLastFrameIndex(), 0);
    // As the main loop prepares it: header read, volume allocated.
    if (slot.GetDim(0) == 0) {
        ASSERT_TRUE(slot.GetFrame(0).ReadHeader(nullptr, true));
        ASSERT_TRUE(slot.GetFrame(0).AllocVolume());
    }
    ASSERT_EQ(slot.GetDim(0), 100u);

    struct Case {
        bool mirrorX;
        std::vector<double> box;
    };
    // The longest side spans 2 and the others keep their proportion: 100, 50 and 25 voxels give
    // half sides of 1, 0.5 and 0.25. With x mirrored the width stays 2, but the box runs from 0 to
    // 2 instead of from -1 to 1.
    const Case cases[] = {{false, {-1, -0.5, -0.25, 1, 0.5, 0.25}}, {true, {0, -0.5, -0.25, 2, 0.5, 0.25}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mirrorX);
        history.Clear();
        if (c.mirrorX) {
            BoxCopyData_cls mirrorX;
            mirrorX.mirror.flags[0] = true;
            // The mirror goes into slot 1 while the data is in slot 0, so the rescale has to take
            // account of filters outside the data's own slot.
            mirrorX.CreateFilter(-1, SlotList(1));
        }
        // In the second case this is the box the first case left after its Redo. It does not fit
        // the mirrored scene, so the rescale again has something to record.
        const std::vector<double> before = BoxAtNow();
        Run(cmd::AutoRescale);
        EXPECT_EQ(history.GetPosition(), 1);
        std::vector<double> fitted = BoxAtNow();
        for (int i = 0; i < 6; ++i) EXPECT_NEAR(fitted[i], c.box[i], 1e-9) << i;
        Run(cmd::AutoRescale);
        EXPECT_EQ(history.GetLength(), 1) << "a box that already fits records nothing";

        Run(cmd::Undo);
        // Compared exactly, unlike the fitted values: undo must put back the stored numbers, while
        // the fit is computed and gets a tolerance of 1e-9.
        EXPECT_EQ(BoxAtNow(), before);
        Run(cmd::Redo);
        fitted = BoxAtNow();
        for (int i = 0; i < 6; ++i) EXPECT_NEAR(fitted[i], c.box[i], 1e-9) << i;
    }
}

} // namespace
