// A series of three blobs whose member 1 holds only its header, an
// isosurface on slot 0: stepped to frame 1 with the play controls, view 0
// draws no surface (frame 0's stays behind otherwise) and its size label no
// longer reads as a size; "Export isosurface" there is refused with a
// message naming the frame and writes nothing; "PovRay Export" there
// writes no scene (none with frame 0's mesh beside member 1) and says why.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PovSnapKit.h"
#include "SlotZeroWindow.h"
#include "app/ControlPanel.h"
#include "core/SceneTime.h"
#include "iso/PovIsosurface.h"
#include "povray/PovIsosurfaceCommon.h"
#include "support/RealInput.h"

namespace {

namespace fs = std::filesystem;
using apptest::Flush;
using apptest::Name;
using DamagedPicture = std::vector<unsigned char>;

constexpr uint32_t kDamagedSeriesEdge = 24;

class DamagedFrameSurface : public apptest::SlotZeroWindow {
protected:
    void SetUp() override
    {
        SlotZeroWindow::SetUp();
        if (IsSkipped() || !core) return;
        ASSERT_TRUE(ShowWithOpenGL());
        vxtest::Ui().DeliverCommandsTo(frame);
        for (int f = 0; f < 3; ++f) {
            const double cx = 9.0 + 3.0 * f;
            vxtest::WriteDf3(dir / ("blob00" + std::to_string(f) + ".df3"), kDamagedSeriesEdge, kDamagedSeriesEdge,
                             kDamagedSeriesEdge, 8, [cx](uint32_t x, uint32_t y, uint32_t z) {
                                 const double r = std::sqrt((x - cx) * (x - cx) + (y - 11.5) * (y - 11.5) +
                                                            (z - 11.5) * (z - 11.5));
                                 return static_cast<uint32_t>(std::lround(std::clamp(127.5 + 40.0 * (5.0 - r), 0.0, 255.0)));
                             });
        }
        // Member 1 ends after its header: its voxels cannot be read.
        const std::string whole = vxtest::ReadFileBytes(dir / "blob001.df3");
        vxtest::WriteFileBytes(dir / "blob001.df3", whole.substr(0, 6));
        OpenInSlotZero(dir / "blob000.df3");
        // The volume would cover the surface: its row's check box is cleared.
        TickRow(list->GetAt(0), FilterGUI_cls::kValidItem, false);
        work = dir / "work";
        apptest::UsePovWorkingDirectory(frame, work);
        // The mesh packed into the scene.
        GetPovIsosurfaceCommon().outputType.value = PovIsosurfaceCommon_cls::kPackInPov;
    }
    void TearDown() override
    {
        GetPovIsosurfaceCommon().SetDefaults();
        SlotZeroWindow::TearDown();
    }

    // The surface's pale yellow, lit (as the isosurface tests see it).
    static int LitPixels(const DamagedPicture& rgb)
    {
        int n = 0;
        for (size_t i = 0; i + 2 < rgb.size(); i += 3)
            n += rgb[i] > 40 && rgb[i + 1] > 40 && std::abs(rgb[i] - rgb[i + 1]) < 8 && rgb[i + 2] + 15 < rgb[i + 1];
        return n;
    }
    // The leftmost column of the white text in the right third of the view's
    // top line, where the data's size stands; -1 without any.
    int SizeLabelLeft(const DamagedPicture& rgb)
    {
        const wxSize size = frame->GetCanvas(0)->GetClientSize();
        if (rgb.size() != static_cast<size_t>(size.x) * size.y * 3) return -1;
        int left = -1;
        // Rows bottom first: the top line is the last 20 rows.
        for (int y = size.y - 20; y < size.y; ++y)
            for (int x = size.x * 2 / 3; x < size.x; ++x) {
                const unsigned char* p = &rgb[(static_cast<size_t>(y) * size.x + x) * 3];
                if (p[0] > 200 && p[1] > 200 && p[2] > 200 && (left < 0 || x < left)) left = x;
            }
        return left;
    }
    bool LoopUntilPicture(const std::function<bool(const DamagedPicture&)>& passes, DamagedPicture& picture)
    {
        return vxtest::LoopUntilViewPicture(*frame->GetCanvas(0), [] { Flush(); }, passes, picture);
    }
    // "Export isosurface" answered with the name; the file the entry writes.
    fs::path ExportSurface(const std::string& chosen)
    {
        fileAnswer = Name(dir / chosen);
        WidgetCommon_cls::PostCommandEvent(frame, cmd::ExportIsosurface);
        Flush();
        return dir / (fs::path(chosen).stem().string() + entry->GetIdSuffix().utf8_string() + ".obj");
    }
    std::string ExportScene() { return apptest::ExportSnapScene(frame, work); }
    // "PovRay Export" at the frame whose data cannot be read: no scene, and
    // a box naming the frame and its file.
    void ExpectNoSceneAtTheUnreadableFrame()
    {
        vxtest::Ui().Reset();
        for (const char* file : {"povsnap0000.pov", "povsnap0000.ini"}) fs::remove(work / file);
        WidgetCommon_cls::PostCommandEvent(frame, cmd::PovExportSnap);
        Flush();
        EXPECT_FALSE(fs::exists(work / "povsnap0000.pov")) << "no scene of frame 1, with or without frame 0's objects";
        const std::vector<vxtest::ShownMessage> told = MessagesCaptioned(wxT("Output .pov file"));
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].text, wxT("Frame 1 could not be written: its data could not be read (") +
                                    Name(dir / "blob001.df3") + wxT(")."));
    }
    // A click on a step button of the play controls, until the frame is shown.
    bool StepTo(int32_t target, int button)
    {
        wxWindow* step = frame->GetControlPanelWindow()->FindWindow(button);
        EXPECT_NE(step, nullptr);
        if (!step) return false;
        vxtest::ClickMiddle(step);
        const bool reached =
            vxtest::RunLoopUntil([&] { return frame->GetSceneTime().GetCurrentFrame() == target; }, 10000, true);
        EXPECT_TRUE(reached) << "the step button moved to frame " << target;
        return reached;
    }
    std::vector<vxtest::ShownMessage> MessagesCaptioned(const wxString& caption)
    {
        std::vector<vxtest::ShownMessage> own;
        for (const vxtest::ShownMessage& message : vxtest::Ui().Messages())
            if (message.caption == caption) own.push_back(message);
        return own;
    }

    PovIsosurface_cls* entry = nullptr;
    fs::path work;
};

TEST_F(DamagedFrameSurface, AFrameWhoseDataCannotBeReadShowsAndExportsNoSurfaceOfAnotherFrame)
{
    DamagedPicture empty;
    ASSERT_TRUE(vxtest::LoopUntilViewSettles(*frame->GetCanvas(0), [] { Flush(); }, empty));
    const wxSize size = frame->GetCanvas(0)->GetClientSize();
    entry = AddFromMenu<PovIsosurface_cls>(cmd::AddIsosurface);
    ASSERT_NE(entry, nullptr);
    // Frame 0: its surface in the view, in its mesh file and in the scene.
    DamagedPicture picture;
    ASSERT_TRUE(LoopUntilPicture(
        [&](const DamagedPicture& p) { return LitPixels(p) > 200 && vxtest::CountDifferingPixels(p, empty, size) > 300; },
        picture))
        << "frame 0 shows its surface";
    const int sizeLabelAtFirst = SizeLabelLeft(picture);
    ASSERT_GE(sizeLabelAtFirst, 0) << "the size of frame 0's data stands in the view";
    const fs::path firstMesh = ExportSurface("first.obj");
    ASSERT_TRUE(fs::exists(firstMesh));
    const std::string firstMeshBytes = vxtest::ReadFileBytes(firstMesh);
    const std::string firstScene = ExportScene();
    ASSERT_NE(firstScene.find("vertex_vectors"), std::string::npos) << "frame 0's mesh is packed into its scene";

    ASSERT_TRUE(StepTo(1, ControlPanel_cls::kStepForwardId));
    EXPECT_TRUE(LoopUntilPicture(
        [&](const DamagedPicture& p) { return vxtest::CountDifferingPixels(p, empty, size) < 20; }, picture))
        << "frame 1 shows no surface; pixels differing: " << vxtest::CountDifferingPixels(picture, empty, size);
    EXPECT_LT(SizeLabelLeft(picture), sizeLabelAtFirst) << "the label says the data cannot be read, not a size";

    vxtest::Ui().Reset();
    vxtest::Ui().DeliverCommandsTo(frame);
    const fs::path secondMesh = ExportSurface("second.obj");
    const std::vector<vxtest::ShownMessage> refused = MessagesCaptioned(wxT("Export isosurface"));
    ASSERT_EQ(refused.size(), 1u) << "one message";
    EXPECT_TRUE(refused[0].text.StartsWith(wxT("Frame 1: "))) << refused[0].text;
    EXPECT_NE(refused[0].text.Find(Name(dir / "blob001.df3")), wxNOT_FOUND) << refused[0].text;
    EXPECT_FALSE(fs::exists(secondMesh) && vxtest::ReadFileBytes(secondMesh) == firstMeshBytes)
        << "frame 0's surface written as frame 1's";
    EXPECT_FALSE(fs::exists(secondMesh));

    ExpectNoSceneAtTheUnreadableFrame();
}

} // namespace

namespace {

// The slice of a cross section taken at frame 0 stays in its entry at frame
// 1: it is not drawn there, and no scene of frame 1 is written.
TEST_F(DamagedFrameSurface, ASliceOfAnotherFrameIsNeitherDrawnNorWrittenWhereTheDataCannotBeRead)
{
    DamagedPicture empty;
    ASSERT_TRUE(vxtest::LoopUntilViewSettles(*frame->GetCanvas(0), [] { Flush(); }, empty));
    const wxSize size = frame->GetCanvas(0)->GetClientSize();
    struct Case {
        const char* kind;
        int command;
        const char* declared;
    };
    for (const Case& c : {Case{"cross section", cmd::AddCrossSection, "OBJECT_C_SECTION_"}}) {
        SCOPED_TRACE(c.kind);
        FilterBase_cls* added = AddFromMenu<FilterBase_cls>(c.command);
        ASSERT_NE(added, nullptr);
        DamagedPicture picture;
        ASSERT_TRUE(LoopUntilPicture(
            [&](const DamagedPicture& p) { return vxtest::CountDifferingPixels(p, empty, size) > 300; }, picture))
            << "frame 0 shows the entry";
        ASSERT_NE(ExportScene().find(c.declared), std::string::npos) << "and its scene holds it";

        ASSERT_TRUE(StepTo(1, ControlPanel_cls::kStepForwardId));
        EXPECT_TRUE(LoopUntilPicture(
            [&](const DamagedPicture& p) { return vxtest::CountDifferingPixels(p, empty, size) < 20; }, picture))
            << "frame 1 shows nothing of frame 0's; pixels differing: "
            << vxtest::CountDifferingPixels(picture, empty, size);
        ExpectNoSceneAtTheUnreadableFrame();

        ASSERT_TRUE(StepTo(0, ControlPanel_cls::kStepBackwardId));
        WidgetCommon_cls::PostCommandEvent(frame, cmd::Undo);
        Flush();
        ASSERT_EQ(list->GetCount(), 1) << "the entry's add undone";
    }
}

} // namespace
