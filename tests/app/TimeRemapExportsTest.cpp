// Under Edit > Use time-remap (keys 0 -> 0 and 11 -> 5 over six data
// frames) every scene frame between two data frames shows their blend at the
// weight the curve gives, and every sequence export of the project writes
// the same files whether it is made right after the project is opened or
// after each frame was shown in the view: the isosurface sequence, the DF3
// sequence, the image slices and the POV-Ray animation.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include <gtest/gtest.h>
#include <wx/menu.h>

#include "PovSnapKit.h"
#include "SlotZeroWindow.h"
#include "core/KeyFrame.h"
#include "core/SceneTime.h"
#include "iso/ExportIsosurfSeq.h"
#include "iso/PovIsosurface.h"

namespace {

namespace fs = std::filesystem;
using apptest::Flush;
using apptest::Name;

constexpr uint32_t kEdge = 12;
constexpr int kDataFrames = 6;
constexpr int kSceneLength = 11;

// The files of a folder by name, with their bytes.
std::map<std::string, std::string> FilesIn(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        files[entry.path().filename().string()] = vxtest::ReadFileBytes(entry.path());
    return files;
}

class TimeRemapExports : public apptest::SlotZeroWindow {
protected:
    void SetUp() override
    {
        SlotZeroWindow::SetUp();
        if (!core) return;
        ASSERT_TRUE(ShowWithOpenGL());
        vxtest::Ui().DeliverCommandsTo(frame);
    }

    // A ball whose centre moves along x from file to file.
    void WriteSeries()
    {
        for (int f = 0; f < kDataFrames; ++f) {
            const double cx = 0.3 + 0.08 * f;
            vxtest::WriteDf3(dir / DataName(f), kEdge, kEdge, kEdge, 8, [cx](uint32_t x, uint32_t y, uint32_t z) {
                const double dx = (x + 0.5) / kEdge - cx, dy = (y + 0.5) / kEdge - 0.5, dz = (z + 0.5) / kEdge - 0.5;
                const double r = std::sqrt(dx * dx + dy * dy + dz * dz);
                return static_cast<uint32_t>(std::lround(std::clamp(255.0 * (1.0 - r / 0.45), 0.0, 255.0)));
            });
        }
    }
    static std::string DataName(int f)
    {
        char name[32];
        std::snprintf(name, sizeof name, "r%03d.df3", f);
        return name;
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
    void ShowFrame(int f)
    {
        SceneTime_cls& time = frame->GetSceneTime();
        time.SetCurrentFrame(f);
        time.Update(false);
        Paint();
    }
    void OpenProject(const fs::path& file)
    {
        fileAnswer = Name(file);
        WidgetCommon_cls::PostCommandEvent(frame, cmd::OpenProject);
        Flush();
        fileAnswer.clear();
        TakeSlotZero();
    }

    // Every sequence export, each into its own folder under `out`.
    void ExportEverySequence(const fs::path& out)
    {
        SceneTime_cls& time = frame->GetSceneTime();
        for (const char* folder : {"iso", "df3", "slices", "pov"}) fs::create_directories(out / folder);

        // Export isosurface sequence, scene frames 0 to 11.
        ExportIsosurfSeq_cls& sequence = *frame->GetIsosurfaceSequenceExport();
        WidgetCommon_cls::PostCommandEvent(frame, cmd::ExportIsosurfaceSequence);
        Flush();
        sequence.SetFileName(Name(out / "iso" / "iso0000.obj"));
        wxCommandEvent click(wxEVT_BUTTON, ExportIsosurfSeqGUI_cls::kExportButton);
        click.SetEventObject(sequence.GetDialog()->GetExportButton());
        sequence.GetDialog()->GetEventHandler()->ProcessEvent(click);
        bool started = false;
        EXPECT_TRUE(vxtest::RunLoopUntil(
            [&] {
                const bool running = frame->IsRecordingIsosurfaces();
                started = started || running;
                return started && !running;
            },
            60000, true));
        Flush();
        if (sequence.GetDialog()) sequence.GetDialog()->Hide();

        // At scene frame 3 (data frame 1.36): the DF3 sequence of data
        // frames 0 to 5 and the image slices of the frame shown.
        ShowFrame(3);
        time.workMin.value = 0;
        time.workMax.value = kDataFrames - 1;
        AnswerSequenceDialog({true, Name(out / "df3" / "e000.df3"), 0, 0});
        WidgetCommon_cls::PostCommandEvent(frame, cmd::ExportDF3Sequence);
        Flush();
        AnswerSequenceDialog({true, Name(out / "slices" / "z000.png"), 0, 0});
        WidgetCommon_cls::PostCommandEvent(frame, cmd::ExportImageSequence);
        Flush();
        time.workMax.value = kSceneLength;

        // PovRay Export (Animation) of the whole work area, in one working
        // directory, as the scenes name it.
        const fs::path work = dir / "work";
        apptest::UsePovWorkingDirectory(frame, work);
        WidgetCommon_cls::PostCommandEvent(frame, cmd::PovExportAnimation);
        Flush();
        for (const fs::directory_entry& entry : fs::directory_iterator(work))
            fs::rename(entry.path(), out / "pov" / entry.path().filename());
    }
};

// 6 s: two rounds of four exports, and twelve frames shown.
TEST_F(TimeRemapExports, EachSequenceExportIsTheSameBeforeAndAfterTheFramesWereShown)
{
    WriteSeries();
    fileAnswer = Name(dir / DataName(0));
    WidgetCommon_cls::PostCommandEvent(frame, cmd::OpenDataFile);
    Flush();
    TakeSlotZero();
    SceneTime_cls& time = frame->GetSceneTime();
    time.SetSceneLength(kSceneLength);
    time.workMin.value = time.activeMin.value = 0;
    time.workMax.value = time.activeMax.value = kSceneLength;
    time.Update(true);
    ChooseMenuItem(cmd::UseTimeRemap, true);
    ASSERT_TRUE(time.IsTimeRemapOn());
    // The last key holds data frame 5 instead of 11.
    KeyFrame_cls last(1);
    last.time = 1.0;
    last.values[0] = kDataFrames - 1;
    last.type = KeyFrameType::HERMITE_AUTO;
    time.GetTimeRemap().ReplaceKey(last, KeyFrame_cls(), 0.0);
    list->GetAt(0)->GetData()->SetValid(false);
    ASSERT_NE(AddFromMenu<PovIsosurface_cls>(cmd::AddIsosurface), nullptr);
    const fs::path project = dir / "remap.nbp";
    ASSERT_TRUE(frame->SaveProject(Name(project), true));

    OpenProject(project);
    ASSERT_TRUE(time.IsTimeRemapOn());
    ExportEverySequence(dir / "fresh");

    // Every scene frame shown: the frame drawn blends the next data frame at
    // the curve's weight, voxel for voxel.
    std::vector<vxtest::Df3Contents> data;
    for (int f = 0; f < kDataFrames; ++f) data.push_back(vxtest::ReadDf3(dir / DataName(f)));
    int blended = 0;
    for (int f = 0; f <= kSceneLength; ++f) {
        SCOPED_TRACE("scene frame " + std::to_string(f));
        ShowFrame(f);
        const double position = time.GetDataFrame(f);
        const int shown = std::min(static_cast<int>(position + 0.00001), kDataFrames - 1);
        ASSERT_EQ(Shown().frameIndex, shown);
        const float weight = static_cast<float>(position - shown);
        ASSERT_TRUE(Shown().filteredValid);
        int wrong = 0;
        const uint64_t count = uint64_t{kEdge} * kEdge * kEdge;
        for (uint64_t k = 0; k < count; ++k) {
            const auto own = static_cast<uint8_t>(data[static_cast<size_t>(shown)].body[k]);
            uint8_t expected = own;
            if (weight != 0.0f && shown + 1 < kDataFrames) {
                const auto next = static_cast<uint8_t>(data[static_cast<size_t>(shown) + 1].body[k]);
                expected = static_cast<uint8_t>(own * (1.0f - weight) + next * weight);
            }
            wrong += Shown().filtered.get()[k] != expected;
        }
        EXPECT_EQ(wrong, 0) << "voxels of frame " << shown << " blended at " << weight;
        blended += weight > 0.01f;
    }
    EXPECT_GE(blended, 8) << "most scene frames lie between two data frames";

    ExportEverySequence(dir / "shown");
    for (const char* folder : {"iso", "df3", "slices", "pov"}) {
        SCOPED_TRACE(folder);
        const std::map<std::string, std::string> fresh = FilesIn(dir / "fresh" / folder);
        const std::map<std::string, std::string> shown = FilesIn(dir / "shown" / folder);
        EXPECT_FALSE(fresh.empty());
        ASSERT_EQ(fresh.size(), shown.size());
        for (const auto& [name, bytes] : fresh) {
            const auto found = shown.find(name);
            ASSERT_NE(found, shown.end()) << name;
            EXPECT_TRUE(found->second == bytes) << name << " differs after the frames were shown";
        }
    }
    // No export stopped or left out a frame.
    for (const vxtest::ShownMessage& message : vxtest::Ui().Messages())
        for (const wxChar* failed : {wxT("stopped"), wxT("could not"), wxT("fail")})
            EXPECT_EQ(message.text.Find(failed), wxNOT_FOUND) << message.text;
    EXPECT_EQ(FilesIn(dir / "fresh" / "iso").size(), static_cast<size_t>(kSceneLength) + 1);
    EXPECT_EQ(FilesIn(dir / "fresh" / "df3").size(), static_cast<size_t>(kDataFrames));
}

} // namespace
