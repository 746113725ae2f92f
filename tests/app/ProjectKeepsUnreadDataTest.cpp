// A project whose data cannot be had keeps naming them. Its data moved away,
// the project opens without them and says so; File > Save project then
// writes the data lines the project held, and once the data are back where
// it names them the saved project opens them again. Data refused because
// their volume cannot be had in memory are refused before they replace what
// the slot held: the slot, the scene length and the saved project stay as
// they were.
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "SlotZeroWindow.h"
#include "core/SceneTime.h"

namespace {

namespace fs = std::filesystem;
using apptest::Flush;
using apptest::Name;

// The data blocks of a project: each "DF3SequenceNumber=" line and the two
// lines of every sequence it counts, and the scene length.
std::string DataLinesOf(const std::string& project)
{
    std::istringstream in(project);
    std::string kept;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("DF3MaxFrame=", 0) == 0 || line.rfind("DF3WorkArea", 0) == 0) kept += line + "\n";
        if (line.rfind("DF3SequenceNumber=", 0) != 0) continue;
        kept += line + "\n";
        const int count = std::stoi(line.substr(18));
        for (int i = 0; i < 2 * count && std::getline(in, line); ++i) kept += line + "\n";
    }
    return kept;
}

// A DF3 file whose header claims more voxels than a frame may hold; the
// body is a hole, so it costs no disk.
void WriteHugeDf3(const fs::path& file, uint32_t x, uint32_t y, uint32_t z)
{
    const unsigned char header[6] = {static_cast<unsigned char>(x >> 8), static_cast<unsigned char>(x),
                                     static_cast<unsigned char>(y >> 8), static_cast<unsigned char>(y),
                                     static_cast<unsigned char>(z >> 8), static_cast<unsigned char>(z)};
    vxtest::WriteFileBytes(file, std::string(reinterpret_cast<const char*>(header), 6));
    fs::resize_file(file, 6 + uint64_t{x} * y * z);
}

class ProjectKeepsUnreadData : public apptest::SlotZeroWindow {
protected:
    void OpenSeries(const fs::path& folder, int32_t slot, int frames, uint32_t edge)
    {
        fs::create_directories(folder);
        for (int f = 0; f < frames; ++f)
            vxtest::WriteDf3(folder / ("s" + std::to_string(slot) + "00" + std::to_string(f) + ".df3"), edge, edge, edge,
                             8, [f](uint32_t x, uint32_t y, uint32_t z) { return (x * 7 + y * 3 + z + f * 20) % 256; });
        frame->GetDataController()->SetActiveSlotIndex(slot);
        OpenFile(folder / ("s" + std::to_string(slot) + "000.df3"));
        ASSERT_EQ(frame->GetDataController()->GetSlot(slot).GetLastFrameIndex(), frames - 1);
    }
    void OpenFile(const fs::path& file)
    {
        fileAnswer = Name(file);
        WidgetCommon_cls::PostCommandEvent(frame, cmd::OpenDataFile);
        Flush();
        fileAnswer.clear();
    }
    void Command(int id, const fs::path& file = {})
    {
        fileAnswer = file.empty() ? wxString() : Name(file);
        WidgetCommon_cls::PostCommandEvent(frame, id);
        Flush();
        fileAnswer.clear();
    }
    bool Told(const wxString& words)
    {
        for (const vxtest::ShownMessage& box : vxtest::Ui().Messages())
            if (box.text.Contains(words)) return true;
        return false;
    }
};

TEST_F(ProjectKeepsUnreadData, MovedDataAreSavedAsNamedAndOpenOnceBack)
{
    ASSERT_TRUE(ShowWithOpenGL());
    vxtest::Ui().DeliverCommandsTo(frame);
    const fs::path data = dir / "series", away = dir / "series-away";
    OpenSeries(data, 1, 4, 6);
    OpenSeries(data, 0, 3, 5);
    if (HasFatalFailure()) return;
    const fs::path project = dir / "moved.nbp";
    Command(cmd::SaveProjectAs, project);
    const std::string named = DataLinesOf(vxtest::ReadFileBytes(project));
    ASSERT_NE(named.find((data / "s1000.df3").string()), std::string::npos) << named;

    fs::rename(data, away);
    vxtest::Ui().Reset();
    vxtest::Ui().DeliverCommandsTo(frame);
    Command(cmd::OpenProject, project);
    EXPECT_TRUE(frame->GetDataController()->GetSlot(1).GetSequences().empty()) << "the data are not there";
    EXPECT_TRUE(Told(Name(data / "s1000.df3"))) << "the open names the data it could not open";
    Command(cmd::SaveProject);
    EXPECT_EQ(DataLinesOf(vxtest::ReadFileBytes(project)), named) << "File > Save project keeps the data lines";

    fs::rename(away, data);
    Command(cmd::OpenProject, project);
    EXPECT_EQ(frame->GetDataController()->GetSlot(0).GetLastFrameIndex(), 2);
    EXPECT_EQ(frame->GetDataController()->GetSlot(1).GetLastFrameIndex(), 3);
    EXPECT_EQ(frame->GetDataController()->GetSlot(1).GetSequences().size(), 1u) << "back, the data open again";

    // Other data opened in the slot are the slot's data from then on.
    OpenSeries(dir / "other", 1, 2, 4);
    if (HasFatalFailure()) return;
    Command(cmd::SaveProjectAs, project);
    EXPECT_NE(DataLinesOf(vxtest::ReadFileBytes(project)).find((dir / "other" / "s1000.df3").string()), std::string::npos);
}

TEST_F(ProjectKeepsUnreadData, DataRefusedForMemoryLeaveTheSlotAndTheSavedProject)
{
    ASSERT_TRUE(ShowWithOpenGL());
    vxtest::Ui().DeliverCommandsTo(frame);
    OpenSeries(dir / "series", 0, 3, 5);
    OpenSeries(dir / "series", 1, 7, 5);
    if (HasFatalFailure()) return;
    const fs::path project = dir / "memory.nbp";
    Command(cmd::SaveProjectAs, project);
    const std::string named = DataLinesOf(vxtest::ReadFileBytes(project));
    ASSERT_EQ(frame->GetSceneTime().GetSceneLength(), 6);

    // 2^31 voxels and more: no frame may hold them.
    const fs::path huge = dir / "huge.df3";
    WriteHugeDf3(huge, 2048, 1024, 1025);
    vxtest::Ui().Reset();
    vxtest::Ui().DeliverCommandsTo(frame);
    frame->GetDataController()->SetActiveSlotIndex(1);
    OpenFile(huge);
    EXPECT_TRUE(Told(wxT("Too big data size"))) << "the refusal is told";
    ASSERT_EQ(frame->GetDataController()->GetSlot(1).GetSequences().size(), 1u);
    EXPECT_EQ(frame->GetDataController()->GetSlot(1).GetLastFrameIndex(), 6) << "slot 1 keeps its series";
    EXPECT_EQ(frame->GetSceneTime().GetSceneLength(), 6) << "the time line keeps its range";
    Command(cmd::SaveProject);
    EXPECT_EQ(DataLinesOf(vxtest::ReadFileBytes(project)), named) << "the refused data are not the slot's saved data";

    // A project that names such data keeps naming them.
    std::string text = vxtest::ReadFileBytes(project);
    const std::string series = (dir / "series" / "s1000.df3").string();
    text.replace(text.find(series), series.size(), huge.string());
    vxtest::WriteFileBytes(project, text);
    const std::string hugeNamed = DataLinesOf(text);
    Command(cmd::OpenProject, project);
    Command(cmd::SaveProject);
    EXPECT_EQ(DataLinesOf(vxtest::ReadFileBytes(project)), hugeNamed) << "the project keeps the data it names";
}

} // namespace
