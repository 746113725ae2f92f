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
#include <wx/menu.h>

#include "CoreFixture.h"
#include "animation/AnimationContext.h"
#include "animation/Parameter.h"
#include "animation/SceneTime.h"
#include "app/CommandIds.h"
#include "app/FrameMain.h"
#include "app/Main.h"
#include "core/CommandHistory.h"
#include "core/DF3Seq.h"
#include "core/DF3SeqCtrl.h"
#include "filters/BoxCopyMirror.h"
#include "filters/FilterGlobals.h"
#include "filters/FilterKinds.h"
#include "filters/FilterParamList.h"
#include "filters/FilterTestKit.h"
#include "support/Df3Fixture.h"
#include "support/RecordingPresenter.h"
#include "support/TestEnv.h"
#include "widgets/FileDialogEX.h"
#include "widgets/WidgetCommon.h"

namespace {

using apptest::CoreTest;
using apptest::Flush;
using apptest::Name;
namespace fs = std::filesystem;

struct SaveCall {
    wxString path;
    bool project;
    bool operator==(const SaveCall& other) const { return path == other.path && project == other.project; }
};

class RecordingProjectFile : public ProjectFileLink_cls {
public:
    bool Save(FrameMain_cls&, const wxString& path, bool project) override
    {
        saves->push_back({path, project});
        return saveAnswer;
    }
    bool Open(FrameMain_cls&, const wxString& path) override
    {
        opens->push_back(path);
        return openAnswer;
    }
    void RefreshAfterLoad(FrameMain_cls&) override { ++*refreshes; }

    // Kept by the test: the window that owns the recorder may be gone.
    std::shared_ptr<std::vector<SaveCall>> saves = std::make_shared<std::vector<SaveCall>>();
    std::shared_ptr<std::vector<wxString>> opens = std::make_shared<std::vector<wxString>>();
    std::shared_ptr<int> refreshes = std::make_shared<int>(0);
    bool saveAnswer = true;
    bool openAnswer = true;
};

struct ShownDialog {
    wxString message, wildcard, directory, fileName;
    bool save = false;
    bool askOverwrite = false;
};

class FileEditCommands : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        if (!frame) return;
        auto link = std::make_unique<RecordingProjectFile>();
        project = link.get();
        saves = project->saves;
        opens = project->opens;
        refreshes = project->refreshes;
        frame->SetProjectFile(std::move(link));
        FileDialogEX::SetShowFunction([this](wxFileDialog& dialog) {
            shown.push_back({dialog.GetMessage(), dialog.GetWildcard(), dialog.GetDirectory(), dialog.GetFilename(),
                             dialog.HasFdFlag(wxFD_SAVE), dialog.HasFdFlag(wxFD_OVERWRITE_PROMPT)});
            return FileDialogAnswer{fileAnswer.empty() ? wxID_CANCEL : wxID_OK, fileAnswer};
        });
        GetCommandHistory().Clear();
    }
    void TearDown() override
    {
        ProjectLoadPending = false;
        ProjectLoadFinished = false;
        GetCommandHistory().Clear();
        CoreTest::TearDown();
    }
    void Run(int id)
    {
        WidgetCommon_cls::PostCommandEvent(frame, id);
        Flush();
    }
    // The window closed itself: the toolkit deletes it on the next idle pass.
    void LetTheClosedWindowGo()
    {
        wxTheApp->ProcessIdle();
        frame = nullptr;
        project = nullptr;
    }
    FilterParamList_cls& SlotList(int32_t slot)
    {
        return dynamic_cast<FilterParamList_cls&>(frame->GetDataController()->GetSlotParams(slot));
    }
    wxString WriteData(const std::string& name, uint32_t x, uint32_t y, uint32_t z)
    {
        vxtest::WriteDf3(dir / name, x, y, z, 8, [](uint32_t i, uint32_t j, uint32_t k) { return i + 2 * j + 3 * k; });
        return Name(dir / name);
    }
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
    std::vector<ShownDialog> shown;
    vxtest::TempDir dir;
};

const SaveCall kSettingsSave{wxT("VoxlumeConfigure.txt"), false};

// ---- quitting

TEST_F(FileEditCommands, QuitAsksAndOnlyYesWritesTheSettingsAndCloses)
{
    Run(cmd::Quit);
    ASSERT_EQ(vxtest::Ui().Messages().size(), 1u);
    EXPECT_EQ(vxtest::Ui().Messages()[0].caption, wxT("Query"));
    EXPECT_EQ(vxtest::Ui().Messages()[0].text, wxT("Really Quit ?"));
    EXPECT_TRUE(saves->empty()) << "No keeps everything as it is";
    EXPECT_FALSE(frame->IsBeingDeleted());

    vxtest::Ui().QueueAnswer(wxID_YES);
    Run(cmd::Quit);
    EXPECT_EQ(*saves, std::vector<SaveCall>{kSettingsSave});
    EXPECT_EQ(vxtest::Ui().Messages().size(), 2u) << "the close that follows asks no more";
    LetTheClosedWindowGo();
}

TEST_F(FileEditCommands, TheCloseBoxGoesThroughQuit)
{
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
    frame->Close(true);
    EXPECT_TRUE(vxtest::Ui().Messages().empty());
    EXPECT_EQ(*saves, std::vector<SaveCall>{kSettingsSave});
    LetTheClosedWindowGo();
}

// ---- projects

TEST_F(FileEditCommands, OpenProjectOpensTheChosenFileAndRefreshesOnlyWhenItWasRead)
{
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

    fileAnswer = Name(dir / "scene.nbp");
    Run(cmd::OpenProject);
    EXPECT_EQ(*opens, std::vector<wxString>{fileAnswer});
    EXPECT_EQ(*refreshes, 1);
    EXPECT_TRUE(ProjectLoadPending) << "the views wait for the load to finish";

    // A refused project leaves the scene as it was: nothing to refresh, and
    // the views must not wait for a load that never comes.
    ProjectLoadPending = false;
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
    fileAnswer = Name(dir / "first.nbp");
    project->saveAnswer = false;
    Run(cmd::SaveProject);
    ASSERT_EQ(shown.size(), 2u);
    for (const ShownDialog& dialog : shown) {
        EXPECT_EQ(dialog.message, wxT("Select a file"));
        EXPECT_EQ(dialog.wildcard, wxT("Project file (*.nbp)|*.nbp"));
        EXPECT_TRUE(dialog.save && dialog.askOverwrite);
        EXPECT_EQ(dialog.directory, Name(dir.Path()));
        EXPECT_EQ(dialog.fileName, wxT(".nbp")) << "no project named yet";
    }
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
    fileAnswer = wxString();
    Run(cmd::SaveProject);
    EXPECT_EQ(shown.size(), 3u);
    EXPECT_EQ(saves->back(), (SaveCall{Name(dir / "first.nbp"), true}));

    Run(cmd::SaveProjectAs);
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown.back().fileName, wxT("first.nbp")) << "the named project's own name is offered";
    EXPECT_EQ(saves->size(), 3u);
}

TEST_F(FileEditCommands, OpenDataFileOffersOnlyLowerCaseNbpAsAProject)
{
    struct Case {
        const char* name;
        int answer;
        bool asked;
        bool openedAsProject;
    };
    const Case cases[] = {
        {"scene.nbp", wxID_YES, true, true},
        {"volume.nbp", wxID_NO, true, false},
        {"VOLUME.NBP", wxID_YES, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vxtest::Ui().Reset();
        opens->clear();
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
        EXPECT_EQ(slot.GetSequences().empty(), c.openedAsProject) << "data is opened unless read as a project";
        ProjectLoadPending = false;
    }
}

// ---- data

TEST_F(FileEditCommands, NoVolumeIsAddedWhenStreamLinesUseTheData)
{
    int volumeCommands = 0;
    frame->Bind(wxEVT_MENU, [&](wxCommandEvent& event) { ++volumeCommands; event.Skip(); }, cmd::AddVolume);
    frame->GetDataController()->RemoveAllFilters();
    filtertest::AddSmear(SlotList(3), 1, true, kKindStreamLine);
    fileAnswer = WriteData("flow000.df3", 2, 2, 2);
    Run(cmd::OpenDataFile);
    EXPECT_EQ(volumeCommands, 0) << "a stream line in any slot reads the data";

    // An invalid stream line reads nothing: the data gets its volume.
    frame->GetDataController()->RemoveAllFilters();
    filtertest::AddSmear(SlotList(3), 1, false, kKindStreamLine);
    Run(cmd::OpenDataFile);
    EXPECT_EQ(volumeCommands, 1);
}

TEST_F(FileEditCommands, ACancelledAppendKeepsTheUndoHistory)
{
    Run(cmd::AddGaussBlur);
    CommandHistory_cls& history = GetCommandHistory();
    ASSERT_EQ(history.GetLength(), 1);
    Run(cmd::AppendDataFile);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(history.GetLength(), 1);
    EXPECT_EQ(history.GetPosition(), 1);
    Run(cmd::Undo);
    EXPECT_EQ(history.GetPosition(), 0) << "the step still undoes";
}

TEST_F(FileEditCommands, CloseActiveDataEmptiesOnlyTheActiveSlot)
{
    fileAnswer = WriteData("a000.df3", 2, 2, 2);
    Run(cmd::OpenDataFile);
    DF3SeqCtrl_cls& controller = *frame->GetDataController();
    controller.SetActiveSlotIndex(1);
    fileAnswer = WriteData("b000.df3", 2, 2, 2);
    Run(cmd::OpenDataFile);
    Run(cmd::CloseActiveData);
    EXPECT_TRUE(controller.GetSlot(1).GetSequences().empty());
    EXPECT_EQ(controller.GetSlot(0).GetSequences().size(), 1u);
}

// ---- DF3 export

TEST_F(FileEditCommands, ExportDF3WritesNewFilesAndReplacesOnlyAConfirmedOne)
{
    const wxString source = WriteData("data000.df3", 4, 3, 2);
    fileAnswer = source;
    Run(cmd::OpenDataFile);
    const std::string sourceBytes = vxtest::ReadFileBytes(dir / "data000.df3");

    const fs::path fresh = dir / "fresh.df3";
    fileAnswer = Name(fresh);
    Run(cmd::ExportDF3Snap);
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
    vxtest::WriteFileBytes(old, "old bytes");
    Run(cmd::ExportDF3Snap);
    EXPECT_EQ(vxtest::ReadFileBytes(old), "old bytes");

    // Nothing but the files the test made: no temporary is left behind.
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir.Path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"fresh.df3", "old.df3"}));
}

// ---- adding entries, undo and redo

TEST_F(FileEditCommands, EveryEnabledAddCommandUndoesAndRedoesAndTheOthersAreGreyed)
{
    const std::pair<int, int32_t> enabled[] = {{cmd::AddVolume, kKindVolume},
                                               {cmd::AddFog, kKindFog},
                                               {cmd::AddGaussBlur, kKindBlurGauss},
                                               {cmd::AddClipping, kKindClipping},
                                               {cmd::AddFixPosition, kKindFixPosition}};
    frame->GetDataController()->SetActiveSlotIndex(2);
    FilterParamList_cls& list = SlotList(2);
    CommandHistory_cls& history = GetCommandHistory();
    for (const auto& [id, kind] : enabled) {
        SCOPED_TRACE(id);
        const int32_t before = list.GetCount();
        Run(id);
        ASSERT_EQ(list.GetCount(), before + 1);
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

    // The menus grey out what this program cannot add yet; a key that still
    // reaches such a command adds nothing and records nothing.
    frame->DoMenuUpdates();
    wxMenuBar* bar = frame->GetMenuBar();
    for (const auto& [id, kind] : enabled) EXPECT_TRUE(bar->IsEnabled(id)) << id;
    for (int id : {cmd::ObjectFilterMenu, cmd::BoxFilterMenu, cmd::DataFilterMenu}) EXPECT_TRUE(bar->IsEnabled(id)) << id;
    const int greyed[] = {cmd::AddIsosurface, cmd::AddBoxCopy,     cmd::AddLevelAndGamma, cmd::AddInverseDiffuse,
                          cmd::AddDataRotate, cmd::AddDensityCurve, cmd::AddCrossSection,
                          cmd::AddCenterOfMass, cmd::AddMorphologicalFilter, cmd::AddDiffObject, cmd::AddThreeView,
                          cmd::AddStreamLine, cmd::AddVelocityField, cmd::AddPrimitiveMenu, cmd::AnalizerMenu,
                          cmd::VelocityFieldMenu, 6055, 6059, 6063};
    const int32_t count = list.GetCount();
    const int32_t length = history.GetLength();
    for (int id : greyed) {
        EXPECT_FALSE(bar->IsEnabled(id)) << id;
        Run(id);
    }
    EXPECT_EQ(list.GetCount(), count);
    EXPECT_EQ(history.GetLength(), length);
}

// An entry that asks for the colours to be rebuilt when it runs.
class FlaggedCommand : public CommandItem_cls {
public:
    explicit FlaggedCommand(int32_t flagBits) { flags = flagBits; }
    bool Execute(bool) override { return false; }
};

TEST_F(FileEditCommands, UndoAndRedoRebuildTheColoursWhenAnyEntryOfTheStepAsks)
{
    int rebuilds = 0;
    frame->Bind(wxEVT_MENU, [&](wxCommandEvent&) { ++rebuilds; }, cmd::ReloadTextures);
    CommandHistory_cls& history = GetCommandHistory();
    // A block whose colour entry is not its last one, then a plain step.
    history.BeginBlock();
    history.Push(std::make_unique<FlaggedCommand>(CommandItem_cls::kColourRefresh),
                 std::make_unique<FlaggedCommand>(CommandItem_cls::kColourRefresh));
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
    const Step steps[] = {{cmd::Undo, 0}, {cmd::Undo, 1}, {cmd::Redo, 2}, {cmd::Redo, 2}, {cmd::Redo, 2}};
    for (const Step& step : steps) {
        Run(step.command);
        EXPECT_EQ(rebuilds, step.rebuilds);
    }
    EXPECT_EQ(history.GetPosition(), history.GetLength());
}

// A Box Copy entry as far as others see it: it mirrors x.
class MirrorXData : public filtertest::SmearData, public BoxCopyMirror_cls {
public:
    bool MirrorsAxis(int axis) const override { return axis == 0; }
};

class MirrorXEntry : public FilterBase_cls {
public:
    explicit MirrorXEntry(FilterParamList_cls* list) : FilterBase_cls(list)
    {
        InitName(list, GetFilterDisplayName(kKindBoxCopy), kKindBoxCopy);
    }
    FilterData_cls* GetData() override { return &data; }
    wxString GetSignature() override { return wxT("MirrorX"); }
    MirrorXData data;
};

TEST_F(FileEditCommands, AutoRescaleFitsTheBoxToTheDataAsOneUndoStep)
{
    Parameter_cls& box = core->GetBoxSizeParam();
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
    const Case cases[] = {{false, {-1, -0.5, -0.25, 1, 0.5, 0.25}}, {true, {0, -0.5, -0.25, 2, 0.5, 0.25}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mirrorX);
        history.Clear();
        if (c.mirrorX) SlotList(1).Insert(-1, std::make_unique<MirrorXEntry>(&SlotList(1)));
        const std::vector<double> before = BoxAtNow();
        Run(cmd::AutoRescale);
        EXPECT_EQ(history.GetPosition(), 1);
        std::vector<double> fitted = BoxAtNow();
        for (int i = 0; i < 6; ++i) EXPECT_NEAR(fitted[i], c.box[i], 1e-9) << i;
        Run(cmd::AutoRescale);
        EXPECT_EQ(history.GetLength(), 1) << "a box that already fits records nothing";

        Run(cmd::Undo);
        EXPECT_EQ(BoxAtNow(), before);
        Run(cmd::Redo);
        fitted = BoxAtNow();
        for (int i = 0; i < 6; ++i) EXPECT_NEAR(fitted[i], c.box[i], 1e-9) << i;
    }
}

} // namespace
