// A project read into a program that has been in use, and saved, gives the
// project the same program saves when nothing came before it: with its data
// moved away and put back, after data of other sizes and entries of another
// project, and after the undo of an edit.
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/menu.h>

#include "PovSnapKit.h"
#include "SlotZeroWindow.h"
#include "app/ControlPanel.h"
#include "iso/PovIsosurface.h"
#include "support/CheckBoxClick.h"
#include "support/FirstDifferingLine.h"
#include "core/KeyFrame.h"
#include "core/SceneTime.h"

namespace {

namespace fs = std::filesystem;
using apptest::Flush;
using apptest::Name;

// The first line where two texts differ, with both lines; empty when equal.
std::string FirstLineApart(const std::string& a, const std::string& b)
{
    return vxtest::FirstDifferingLine(a, b, "expected", "written");
}

class ProjectReadAfterUse : public apptest::SlotZeroWindow {
protected:
    void ShowFrame(int f)
    {
        SceneTime_cls& time = frame->GetSceneTime();
        time.SetCurrentFrame(f);
        time.Update(false);
        Paint();
    }
    void ChooseMenuItem(int id, bool checked)
    {
        wxMenu* menu = nullptr;
        wxMenuItem* item = frame->GetMenuBar()->FindItem(id, &menu);
        ASSERT_NE(item, nullptr);
        item->Check(checked);
        menu->SendEvent(id, checked ? 1 : 0);
        Flush();
    }
    void SetUp() override
    {
        SlotZeroWindow::SetUp();
        if (!core) return;
        ASSERT_TRUE(ShowWithOpenGL());
        vxtest::Ui().DeliverCommandsTo(frame);
    }
    void Series(const fs::path& folder, int32_t slot, int frames, uint32_t x, uint32_t y, uint32_t z)
    {
        fs::create_directories(folder);
        for (int f = 0; f < frames; ++f)
            vxtest::WriteDf3(folder / ("s" + std::to_string(slot) + "00" + std::to_string(f) + ".df3"), x, y, z, 8,
                             [f](uint32_t i, uint32_t j, uint32_t k) { return (i * 7 + j * 3 + k * 11 + f * 20) % 256; });
    }
    void OpenSeries(const fs::path& folder, int32_t slot, int frames, uint32_t x, uint32_t y, uint32_t z)
    {
        Series(folder, slot, frames, x, y, z);
        frame->GetDataController()->SetActiveSlotIndex(slot);
        Command(cmd::OpenDataFile, folder / ("s" + std::to_string(slot) + "000.df3"));
        ASSERT_EQ(frame->GetDataController()->GetSlot(slot).GetLastFrameIndex(), frames - 1);
    }
    void Command(int id, const fs::path& file = {})
    {
        fileAnswer = file.empty() ? wxString() : Name(file);
        WidgetCommon_cls::PostCommandEvent(frame, id);
        Flush();
        fileAnswer.clear();
    }
    // The project as the program writes it at `file`.
    std::string SavedAs(const fs::path& file)
    {
        std::error_code ignored;
        fs::remove(file, ignored);
        Command(cmd::SaveProjectAs, file);
        return vxtest::ReadFileBytes(file);
    }
    // Every kind of the Filter menu added to slot 0.
    void AddEveryKind()
    {
        std::vector<wxMenuItem*> kinds;
        wxMenuBar* bar = frame->GetMenuBar();
        for (size_t i = 0; i < bar->GetMenuCount(); ++i)
            if (bar->GetMenuLabelText(i).StartsWith(wxT("Filter"))) MenuCommands(bar->GetMenu(i), kinds);
        for (wxMenuItem* item : kinds) {
            if (item->GetId() == cmd::AdvancedFilterSetting || !item->IsEnabled()) continue;
            frame->GetDataController()->SetActiveSlotIndex(0);
            Command(item->GetId());
        }
    }
};

// A project over data that are moved away, opened and saved, and opened
// again once the data are back, saves what the project saved.
TEST_F(ProjectReadAfterUse, DataMovedAwayAndBackSaveTheProjectAsItWas)
{
    const fs::path data = dir / "data", away = dir / "away";
    OpenSeries(data, 1, 4, 6, 9, 5);
    OpenSeries(data, 0, 7, 11, 8, 13);
    if (HasFatalFailure()) return;
    TakeSlotZero();
    AddEveryKind();
    frame->GetSceneTime().SetCurrentFrame(4);
    frame->GetSceneTime().Update(false);
    Paint();
    const fs::path project = dir / "p.nbp", saved = dir / "saved.nbp";
    SavedAs(project);
    Command(cmd::OpenProject, project);
    const std::string expected = SavedAs(saved);

    fs::rename(data, away);
    Command(cmd::OpenProject, project);
    SavedAs(dir / "q.nbp");
    fs::rename(away, data);
    Command(cmd::OpenProject, dir / "q.nbp");
    EXPECT_EQ(FirstLineApart(expected, SavedAs(saved)), "");
}

// An edit undone after a project read leaves the project as it was read,
// also when another project with entries and edits was open before.
TEST_F(ProjectReadAfterUse, EditUndoneAfterAProjectReadSavesTheProject)
{
    OpenSeries(dir / "b", 0, 3, 6, 5, 4);
    if (HasFatalFailure()) return;
    TakeSlotZero();
    ASSERT_NE(AddFromMenu<FilterBase_cls>(cmd::AddBoxCopy), nullptr);
    const fs::path b = dir / "b.nbp", saved = dir / "saved.nbp";
    SavedAs(b);
    OpenSeries(dir / "a", 0, 5, 9, 8, 7);
    OpenSeries(dir / "a", 1, 2, 4, 4, 4);
    if (HasFatalFailure()) return;
    TakeSlotZero();
    AddEveryKind();
    const fs::path a = dir / "a.nbp";
    SavedAs(a);

    Command(cmd::OpenProject, b);
    const std::string expected = SavedAs(saved);
    for (const fs::path& before : {a, b}) {
        SCOPED_TRACE("after " + before.filename().string());
        Command(cmd::OpenProject, before);
        Command(cmd::AddIsosurface);
        Command(cmd::OpenProject, b);
        Command(cmd::Undo);
        EXPECT_EQ(FirstLineApart(expected, SavedAs(saved)), "") << "Undo right after the read";
        Command(cmd::AddIsosurface);
        Command(cmd::Undo);
        EXPECT_EQ(FirstLineApart(expected, SavedAs(saved)), "") << "an entry added and undone";
    }
}

// PovRay Export (Animation) writes the same files with QuickShow ticked,
// which lets the view draw the nearest frame in memory, as without it: no
// frame's isosurface is left out because its frame was not read.
TEST_F(ProjectReadAfterUse, AnimationExportIsTheSameWithQuickShow)
{
    OpenSeries(dir / "data", 0, 6, 9, 7, 8);
    if (HasFatalFailure()) return;
    TakeSlotZero();
    list->GetAt(0)->GetData()->SetValid(false);
    ASSERT_NE(AddFromMenu<PovIsosurface_cls>(cmd::AddIsosurface), nullptr);
    ShowFrame(0);
    const fs::path work = dir / "work";
    apptest::UsePovWorkingDirectory(frame, work);
    std::map<std::string, std::string> files[2];
    for (const bool quick : {false, true}) {
        wxWindow* box = frame->GetControlPanelWindow()->FindWindow(ControlPanel_cls::kQuickShowId);
        ASSERT_NE(box, nullptr);
        vxtest::ClickCheckBox(box, quick);
        Flush();
        ASSERT_EQ(frame->GetDataController()->quickShow != 0, quick);
        SceneTime_cls& time = frame->GetSceneTime();
        time.workMin.value = 0;
        time.workMax.value = 5;
        for (const fs::directory_entry& entry : fs::directory_iterator(work)) fs::remove(entry.path());
        WidgetCommon_cls::PostCommandEvent(frame, cmd::PovExportAnimation);
        Flush();
        EXPECT_EQ(frame->GetDataController()->quickShow != 0, quick) << "QuickShow stays as ticked";
        for (const fs::directory_entry& entry : fs::directory_iterator(work))
            files[quick][entry.path().filename().string()] = vxtest::ReadFileBytes(entry.path());
    }
    EXPECT_FALSE(files[0].empty());
    for (const auto& [name, bytes] : files[0]) {
        const auto found = files[1].find(name);
        ASSERT_NE(found, files[1].end()) << name;
        EXPECT_EQ(FirstLineApart(bytes, found->second), "") << name;
    }
}

// Export DF3 sequence writes data frames 0 to 5 of the work area; under
// time remap (scene frames 0 to 11 over them) each file is its data frame,
// whichever scene frame the view shows while the export runs.
TEST_F(ProjectReadAfterUse, DF3SequenceUnderTimeRemapIsTheDataFramesWhateverFrameIsShown)
{
    const fs::path data = dir / "data";
    OpenSeries(data, 0, 6, 7, 6, 5);
    if (HasFatalFailure()) return;
    TakeSlotZero();
    SceneTime_cls& time = frame->GetSceneTime();
    time.SetSceneLength(11);
    time.workMin.value = time.activeMin.value = 0;
    time.workMax.value = time.activeMax.value = 11;
    time.Update(true);
    ChooseMenuItem(cmd::UseTimeRemap, true);
    ASSERT_TRUE(time.IsTimeRemapOn());
    KeyFrame_cls last(1);
    last.time = 1.0;
    last.values[0] = 5;
    last.type = KeyFrameType::HERMITE_AUTO;
    time.GetTimeRemap().ReplaceKey(last, KeyFrame_cls(), 0.0);
    for (const int shown : {0, 3, 9}) {
        SCOPED_TRACE("scene frame " + std::to_string(shown) + " shown");
        ShowFrame(shown);
        const std::vector<unsigned char> view = Paint();
        const fs::path out = dir / ("out" + std::to_string(shown));
        fs::create_directories(out);
        time.workMin.value = 0;
        time.workMax.value = 5;
        AnswerSequenceDialog({true, Name(out / "e000.df3"), 0, 0});
        WidgetCommon_cls::PostCommandEvent(frame, cmd::ExportDF3Sequence);
        Flush();
        time.workMax.value = 11;
        for (int f = 0; f < 6; ++f) {
            const vxtest::Df3Contents own = vxtest::ReadDf3(data / ("s000" + std::to_string(f) + ".df3"));
            const vxtest::Df3Contents written = vxtest::ReadDf3(out / ("e00" + std::to_string(f) + ".df3"));
            EXPECT_TRUE(written.body == own.body) << "e00" << f << ".df3 holds data frame " << f;
        }
        EXPECT_EQ(time.GetCurrentFrame(), shown);
        EXPECT_EQ(Differing(view, Paint()), 0) << "the view shows its frame as before the export";
    }
}

} // namespace
