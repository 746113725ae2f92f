// Data of another size opened at a frame other than 0 after data was open
// (through File > Open data file, a file dropped on the window or File >
// Open project, each of which opens at the frame shown): every scene and
// file written next holds the sizes of the data it names, never those a
// frame not read since kept from the old file. The isosurface's POV-Ray
// container is the new box, in the snapshot and in every frame of an
// animation whose work area does not start at 0, and POV-Ray renders the
// surface whole; the DF3 and image-slice exports have the new sizes; and the
// view's corner after a project whose data is missing reads as it does when
// that project is the first thing opened.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/image.h>

#include "PovSnapKit.h"
#include "SlotZeroWindow.h"
#include "app/DnDFile.h"
#include "core/SceneTime.h"
#include "iso/PovIsosurface.h"
#include "support/PovRayCheck.h"

namespace {

namespace fs = std::filesystem;
using apptest::Flush;
using apptest::Name;

constexpr uint32_t kOld[3] = {4, 5, 3};
constexpr uint32_t kNew[3] = {23, 31, 17};
constexpr int kFrames = 8;
constexpr int kShownFrame = 5;

// The container the views clip the surface to: the box up to the last voxel.
std::string ContainerOf(const uint32_t sizes[3])
{
    char text[160];
    std::snprintf(text, sizeof text, "contained_by { box { <0.0005,0.0005,0.0005>, <%g,%g,%g> } }",
                  1.0 - 1.0 / sizes[0], 1.0 - 1.0 / sizes[1], 1.0 - 1.0 / sizes[2]);
    return text;
}

std::vector<std::string> ContainersIn(const std::string& scene)
{
    std::vector<std::string> lines;
    for (size_t at = scene.find("contained_by"); at != std::string::npos; at = scene.find("contained_by", at + 1))
        lines.push_back(scene.substr(at, scene.find('\n', at) - at));
    return lines;
}

class DataOfAnotherSize : public apptest::SlotZeroWindow {
protected:
    void SetUp() override
    {
        SlotZeroWindow::SetUp();
        if (!core) return;
        ASSERT_TRUE(ShowWithOpenGL());
        vxtest::Ui().DeliverCommandsTo(frame);
        work = dir / "work";
        apptest::UsePovWorkingDirectory(frame, work);
    }

    // A numbered series of a ball of density whose surface reaches 0.15 to
    // 0.85 of the box along each axis: a container of the old 3/4 x 4/5 x
    // 2/3 cuts it.
    void WriteSeries(const std::string& prefix, const uint32_t sizes[3])
    {
        for (int f = 0; f < kFrames; ++f) {
            const uint32_t sx = sizes[0], sy = sizes[1], sz = sizes[2];
            vxtest::WriteDf3(dir / SeriesName(prefix, f), sx, sy, sz, 8, [=](uint32_t x, uint32_t y, uint32_t z) {
                const double dx = (x + 0.5) / sx - 0.5, dy = (y + 0.5) / sy - 0.5, dz = (z + 0.5) / sz - 0.5;
                const double r = std::sqrt(dx * dx + dy * dy + dz * dz);
                return static_cast<uint32_t>(std::lround(std::clamp(255.0 * (1.0 - r / 0.7), 0.0, 255.0)));
            });
        }
    }
    static std::string SeriesName(const std::string& prefix, int f)
    {
        char name[64];
        std::snprintf(name, sizeof name, "%s%03d.df3", prefix.c_str(), f);
        return name;
    }
    // The frame stepped to and drawn: the view reads it.
    void ShowFrame(int f)
    {
        SceneTime_cls& time = frame->GetSceneTime();
        time.SetCurrentFrame(f);
        time.Update(false);
        Paint();
    }
    // The old series opened (at the frame shown before) and drawn at frame
    // 0, then at the frame shown.
    void OldDataShownAtFrame()
    {
        OpenFromMenu(dir / SeriesName("old", 0));
        ShowFrame(0);
        ShowFrame(kShownFrame);
        ASSERT_EQ(frame->GetDataController()->GetFrameDim(0, 0), kOld[0]);
    }
    void OpenFromMenu(const fs::path& file)
    {
        fileAnswer = Name(file);
        WidgetCommon_cls::PostCommandEvent(frame, cmd::OpenDataFile);
        Flush();
        fileAnswer.clear();
    }
    void Drop(const fs::path& file)
    {
        auto* target = dynamic_cast<DnDFile_cls*>(frame->GetDropTarget());
        ASSERT_NE(target, nullptr);
        wxArrayString names;
        names.Add(Name(file));
        target->OnDragOver(10, 10, wxDragMove);
        target->OnDropFiles(10, 10, names);
        Flush();
    }
    void OpenProject(const fs::path& file)
    {
        fileAnswer = Name(file);
        WidgetCommon_cls::PostCommandEvent(frame, cmd::OpenProject);
        Flush();
        fileAnswer.clear();
    }
    // The scenes of PovRay Export (Animation) over work area 3 to 6.
    std::vector<std::string> ExportAnimation()
    {
        SceneTime_cls& time = frame->GetSceneTime();
        time.workMin.value = 3;
        time.workMax.value = 6;
        for (const fs::directory_entry& entry : fs::directory_iterator(work)) fs::remove(entry.path());
        WidgetCommon_cls::PostCommandEvent(frame, cmd::PovExportAnimation);
        Flush();
        std::vector<std::string> scenes;
        for (int f = 3; f <= 6; ++f) {
            char name[32];
            std::snprintf(name, sizeof name, "povanim%04d.pov", f);
            EXPECT_TRUE(fs::exists(work / name)) << name;
            scenes.push_back(fs::exists(work / name) ? vxtest::ReadFileBytes(work / name) : std::string());
        }
        return scenes;
    }

    fs::path work;
};

// 3.6 s: three ways, each with a snapshot, four animation frames and one
// POV-Ray render.
TEST_F(DataOfAnotherSize, EveryExportHoldsTheSizesOfTheDataItNames)
{
    WriteSeries("old", kOld);
    WriteSeries("new", kNew);
    // The surface alone, from the new data, and a project of it the program writes.
    OpenFromMenu(dir / SeriesName("new", 0));
    TakeSlotZero();
    list->GetAt(0)->GetData()->SetValid(false);
    auto* entry = AddFromMenu<PovIsosurface_cls>(cmd::AddIsosurface);
    ASSERT_NE(entry, nullptr);
    ShowFrame(kShownFrame);
    ASSERT_TRUE(frame->SaveProject(Name(dir / "new.nbp"), true));
    const std::string container = ContainerOf(kNew);

    struct Way {
        const char* what;
        std::function<void()> open;
    };
    const Way ways[] = {
        {"File > Open data file", [&] { OpenFromMenu(dir / SeriesName("new", 0)); }},
        {"a file dropped on the window", [&] { Drop(dir / SeriesName("new", 0)); }},
        {"File > Open project", [&] { OpenProject(dir / "new.nbp"); }},
    };
    bool rendered = false;
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        OldDataShownAtFrame();
        if (HasFatalFailure()) return;
        way.open();
        TakeSlotZero();
        ASSERT_EQ(frame->GetSceneTime().GetCurrentFrame(), kShownFrame) << "the data opens at the frame shown";
        ASSERT_EQ(frame->GetDataController()->GetSlot(0).GetCurrentFileName(), Name(dir / SeriesName("new", 5)));

        const std::string scene = apptest::ExportSnapScene(frame, work);
        EXPECT_EQ(ContainersIn(scene), std::vector<std::string>{container}) << "PovRay Export (Snap)";
        const std::vector<std::string> frames = ExportAnimation();
        for (size_t i = 0; i < frames.size(); ++i)
            EXPECT_EQ(ContainersIn(frames[i]), std::vector<std::string>{container})
                << "PovRay Export (Animation), frame " << i + 3;

        // POV-Ray draws the whole surface: the scene as written renders as
        // it does with a container as large as the data box.
        if (!rendered && !scene.empty()) {
            rendered = true;
            const std::vector<std::string> written = ContainersIn(scene);
            ASSERT_EQ(written.size(), 1u);
            std::string uncut = scene;
            uncut.replace(uncut.find(written[0]), written[0].size(), "contained_by { box { <0,0,0>, <1,1,1> } }");
            vxtest::PovRayRunOptions options;
            options.width = 48;
            options.height = 48;
            const std::vector<vxtest::PovRayRun> runs =
                vxtest::RenderAllWithPovRay({{scene, options}, {uncut, options}}, 2);
            ASSERT_TRUE(runs[0].Succeeded()) << runs[0].Describe();
            ASSERT_TRUE(runs[1].Succeeded()) << runs[1].Describe();
            int differing = 0, surface = 0;
            for (int y = 0; y < options.height; ++y)
                for (int x = 0; x < options.width; ++x) {
                    differing += runs[0].Pixel(x, y) != runs[1].Pixel(x, y);
                    surface += runs[1].Pixel(x, y) != runs[1].Pixel(0, 0);
                }
            EXPECT_GT(surface, 100) << "the surface shows in the picture";
            EXPECT_EQ(differing, 0) << "the surface as written is not cut";
        }
    }

    // DF3 and image-slice exports of the frame shown: the new sizes.
    OldDataShownAtFrame();
    OpenFromMenu(dir / SeriesName("new", 0));
    fileAnswer = Name(dir / "shown.df3");
    WidgetCommon_cls::PostCommandEvent(frame, cmd::ExportDF3Snap);
    Flush();
    const vxtest::Df3Contents written = vxtest::ReadDf3(dir / "shown.df3");
    EXPECT_EQ(std::vector<uint32_t>(written.size, written.size + 3), std::vector<uint32_t>(kNew, kNew + 3));
    const fs::path slices = dir / "slices";
    fs::create_directories(slices);
    AnswerSequenceDialog({true, Name(slices / "z000.png"), 0, 0});
    WidgetCommon_cls::PostCommandEvent(frame, cmd::ExportImageSequence);
    Flush();
    int count = 0;
    for (const fs::directory_entry& file : fs::directory_iterator(slices)) {
        wxImage slice;
        ASSERT_TRUE(slice.LoadFile(Name(file.path())));
        EXPECT_EQ(slice.GetWidth(), static_cast<int>(kNew[0]));
        EXPECT_EQ(slice.GetHeight(), static_cast<int>(kNew[1]));
        ++count;
    }
    EXPECT_EQ(count, static_cast<int>(kNew[2])) << "one picture per z slice";
}

// 2 s. The sizes in the view's top right corner after a project whose data
// cannot be read are those the same project shows when it is the first
// thing the program opens, not those of the data open before.
TEST_F(DataOfAnotherSize, TheCornerAfterAProjectWithoutItsDataIsThatOfTheProjectAlone)
{
    WriteSeries("old", kOld);
    WriteSeries("gone", kNew);
    OpenFromMenu(dir / SeriesName("gone", 0));
    ASSERT_TRUE(frame->SaveProject(Name(dir / "gone.nbp"), true));
    for (int f = 0; f < kFrames; ++f) fs::remove(dir / SeriesName("gone", f));
    // The top right corner of view 0 (rows bottom first).
    const auto corner = [this] {
        const std::vector<unsigned char> picture = Paint();
        const wxSize size = frame->GetCanvas(0)->GetClientSize();
        std::vector<unsigned char> part;
        if (picture.size() != static_cast<size_t>(size.x) * size.y * 3) return part;
        for (int y = size.y - 20; y < size.y; ++y)
            part.insert(part.end(), picture.begin() + (static_cast<ptrdiff_t>(y) * size.x + size.x / 2) * 3,
                        picture.begin() + (static_cast<ptrdiff_t>(y) + 1) * size.x * 3);
        return part;
    };
    OpenProject(dir / "gone.nbp");
    const std::vector<unsigned char> alone = corner();
    ASSERT_FALSE(alone.empty());

    OldDataShownAtFrame();
    EXPECT_NE(corner(), alone) << "the old data's sizes show in the corner";
    OpenProject(dir / "gone.nbp");
    EXPECT_EQ(corner(), alone) << "the corner reads as after the project alone";
}

} // namespace
