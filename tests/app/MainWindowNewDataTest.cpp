// New data opened into a slot that was in use, in the running main window:
// what the slot draws, derives and exports afterwards is the data open now.
// Files are opened with the real commands (File > Open data file, Open data
// file by name), frames are stepped with the play controls' buttons, and
// the exports are the menu commands; view 0 is read after it decided by
// itself to draw (its paint as its paint event runs it, never forced), so a
// picture laid back from saved pixels shows.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/image.h>

#include "SlotZeroWindow.h"
#include "app/ControlPanel.h"
#include "core/SceneTime.h"
#include "filters/FilterCenterOfMass.h"
#include "filters/FilterWithParameter.h"
#include "iso/PovIsosurface.h"
#include "objects/PovCrossSection.h"
#include "objects/PovThreeView.h"
#include "objects/StreamLine.h"
#include "objects/StreamLineGUI.h"
#include "objects/VelocityField.h"
#include "support/RecordingPresenter.h"
#include "support/TestEnv.h"

namespace {

namespace fs = std::filesystem;
using apptest::Flush;
using apptest::Name;
using Picture = std::vector<unsigned char>;

constexpr uint32_t kSize = 24;

double Distance(double x, double y, double z, double cx, double cy, double cz)
{
    return std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy) + (z - cz) * (z - cz));
}

uint32_t Shell(double r, double radius) { return static_cast<uint32_t>(std::clamp(128.0 + 60.0 * (radius - r), 0.0, 255.0)); }

// A ring round the middle of the box, in the x-y plane.
uint32_t Torus(uint32_t x, uint32_t y, uint32_t z)
{
    const double c = (kSize - 1) / 2.0;
    const double ring = std::hypot(x - c, y - c) - 7.0;
    return Shell(std::hypot(ring, z - c), 2.5);
}

// A large ball low in the box and a small one high up: another shape and
// another centre of mass than the ring.
uint32_t Blobs(uint32_t x, uint32_t y, uint32_t z)
{
    return std::max(Shell(Distance(x, y, z, 8, 8, 9), 5.0), Shell(Distance(x, y, z, 17, 16, 15), 3.0));
}

class MainWindowNewData : public apptest::SlotZeroWindow {
protected:
    void SetUp() override
    {
        SlotZeroWindow::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(ShowWithOpenGL());
    }

    // File > Open data file, the dialog answered with the file.
    void OpenFromMenu(const fs::path& file)
    {
        fileAnswer = Name(file);
        WidgetCommon_cls::PostCommandEvent(frame, cmd::OpenDataFile);
        Flush();
    }
    MainGLCanvas_cls& View() { return *frame->GetCanvas(0); }
    // The picture once view 0, painting as its paint event has it paint,
    // shows the same one over several turns of the toolkit's loop. Stream
    // lines of the data opened now are built on the workers meanwhile, the
    // view showing none of the old ones: their picture is the one with them.
    Picture Settled()
    {
        EXPECT_TRUE(vxtest::WaitUntil([this] {
            auto* slotList = dynamic_cast<FilterParamList_cls*>(&frame->GetDataController()->GetSlotParams(0));
            for (int32_t i = 0; slotList && i < slotList->GetCount(); ++i)
                if (auto* lines = dynamic_cast<PovStreamLine_cls*>(slotList->GetAt(i)))
                    if (lines->IsValid() && (lines->IsBuilding() || !lines->HoldsLinesOfShownData())) return false;
            return true;
        })) << "the stream lines of the data open now were built";
        return vxtest::SettledViewPicture(View(), [] { Flush(); });
    }
    void VolumeOff()
    {
        list->GetAt(0)->GetRow()->SetItemBool(FilterGUI_cls::kValidItem, false);
        Flush();
    }
    DF3Seq_cls& Slot() { return frame->GetDataController()->GetSlot(0); }
};

// ---- the DF3 and image exports after another series was opened

std::string SeriesName(const std::string& prefix, int number)
{
    char digits[8];
    std::snprintf(digits, sizeof digits, "%03d", number);
    return prefix + digits + ".df3";
}

// 4 x 3 x 2 voxels whose values tell the series and the frame apart.
void WriteSeries(const fs::path& dir, const std::string& prefix, int first, int count, uint32_t base)
{
    for (int f = 0; f < count; ++f)
        vxtest::WriteDf3(dir / SeriesName(prefix, first + f), 4, 3, 2, 8,
                         [base, f](uint32_t x, uint32_t y, uint32_t z) { return base + 7 * f + x + 4 * y + 12 * z; });
}

TEST_F(MainWindowNewData, ExportsAfterAnotherSeriesWasOpenedWriteTheFramesOfTheSeriesOpenNow)
{
    struct Case {
        const char* what;
        std::function<void()> openSecond;
        std::string prefix;
        int first;
    };
    const std::vector<Case> cases = {
        {"File > Open data file", [this] { OpenFromMenu(dir / "b000.df3"); }, "b", 0},
        {"Open data file by name with another first number",
         [this] {
             AnswerSequenceDialog({true, Name(dir / "a000.df3"), 200, 0});
             WidgetCommon_cls::PostCommandEvent(frame, cmd::OpenDataFileByName);
             Flush();
         },
         "a", 200},
    };
    WriteSeries(dir.Path(), "a", 0, 7, 1);
    WriteSeries(dir.Path(), "a", 200, 7, 130);
    WriteSeries(dir.Path(), "b", 0, 7, 70);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OpenFromMenu(dir / "a000.df3");
        ASSERT_EQ(Slot().GetLastFrameIndex(), 6);
        // Every frame of the first series shown once, so each holds its voxels.
        Settled();
        for (int f = 1; f <= 6; ++f) {
            ClickPlayControl(ControlPanel_cls::kStepForwardId);
            Settled();
        }
        ASSERT_EQ(frame->GetSceneTime().GetCurrentFrame(), 6);

        c.openSecond();
        ASSERT_EQ(Slot().GetLastFrameIndex(), 6);
        ASSERT_EQ(Slot().GetFrame(0).GetFileName(), Name(dir / SeriesName(c.prefix, c.first)));

        // Export image sequence for a snap at once, before any view drew
        // the new frame: the z slices of the shown frame of the new series.
        const fs::path images = dir / ("slices_" + c.prefix);
        fs::create_directories(images);
        AnswerSequenceDialog({true, Name(images / "z000.png"), 0, 0});
        WidgetCommon_cls::PostCommandEvent(frame, cmd::ExportImageSequence);
        Flush();
        const vxtest::Df3Contents shownFile = vxtest::ReadDf3(dir / SeriesName(c.prefix, c.first + 6));
        for (int z = 0; z < 2; ++z) {
            wxImage slice;
            ASSERT_TRUE(slice.LoadFile(Name(images / ("z00" + std::to_string(z) + ".png")))) << z;
            ASSERT_EQ(slice.GetWidth(), 4);
            ASSERT_EQ(slice.GetHeight(), 3);
            for (int y = 0; y < 3; ++y)
                for (int x = 0; x < 4; ++x)
                    EXPECT_EQ(slice.GetRed(x, y), static_cast<unsigned char>(shownFile.body[x + 4 * y + 12 * z]))
                        << "slice " << z << " at " << x << "," << y;
        }

        // The views show the new series; then Export DF3 sequence.
        Settled();
        const fs::path out = dir / ("out_" + c.prefix);
        fs::create_directories(out);
        AnswerSequenceDialog({true, Name(out / "e000.df3"), 0, 0});
        WidgetCommon_cls::PostCommandEvent(frame, cmd::ExportDF3Sequence);
        Flush();
        for (int f = 0; f <= 6; ++f) {
            const fs::path written = out / SeriesName("e", f);
            ASSERT_TRUE(fs::exists(written)) << written;
            EXPECT_EQ(vxtest::ReadDf3(written).body, vxtest::ReadDf3(dir / SeriesName(c.prefix, c.first + f)).body)
                << "frame " << f << " of the series open now";
        }
        frame->GetSceneTime().SetCurrentFrame(0);
    }
    EXPECT_TRUE(vxtest::Ui().Messages().empty()) << vxtest::Ui().Messages().front().text;
}

// ---- every product the entries derive from the voxels

struct ProductKind {
    const char* what;
    int command;
    // Readies the entry just added (its view settings; the lines built).
    std::function<void(FilterBase_cls&)> ready;
};

void UseSlotZeroForEveryComponent(PovVelocityDataCommon_cls& components)
{
    for (ConfItemUINT_cls* component : components.components) component->value = 0;
}

std::vector<ProductKind> ProductKinds()
{
    return {
        {"isosurface", cmd::AddIsosurface, [](FilterBase_cls&) {}},
        {"cross section through the middle", cmd::AddCrossSection,
         [](FilterBase_cls& entry) {
             auto& section = dynamic_cast<PovCrossSection_cls&>(entry);
             section.SetParameterComponent(0, kSize / 2.0);
         }},
        {"three-view faces", cmd::AddThreeView, [](FilterBase_cls&) {}},
        {"centre of mass", cmd::AddCenterOfMass, [](FilterBase_cls&) {}},
        {"velocity-field arrows", cmd::AddVelocityField,
         [](FilterBase_cls& entry) { UseSlotZeroForEveryComponent(dynamic_cast<PovVelField_cls&>(entry).FieldData()); }},
        {"stream lines", cmd::AddStreamLine,
         [](FilterBase_cls& entry) {
             auto& stream = dynamic_cast<PovStreamLine_cls&>(entry);
             UseSlotZeroForEveryComponent(stream.StreamData());
             stream.StreamData().lineWidth.value = 3.0f;
             // "Construct Streamlines" clicked in the row.
             auto* row = dynamic_cast<PovStreamLineGUI_cls*>(stream.GetRow());
             ASSERT_NE(row, nullptr);
             wxWindow* button = row->GetButton(0);
             wxCommandEvent click(wxEVT_BUTTON, button->GetId());
             click.SetEventObject(button);
             button->GetEventHandler()->ProcessEvent(click);
             Flush();
             // Built on the workers while the window's loop turns.
             EXPECT_TRUE(vxtest::WaitUntil([&stream] { return !stream.IsBuilding(); }));
             EXPECT_GT(stream.GetArrays().GetSeedCount(), 0) << "the lines were built";
         }},
    };
}

class MainWindowNewDataProducts : public MainWindowNewData {
protected:
    // Opens the file into slot 0, shows only the entry of the kind, added
    // from its menu and readied, and answers view 0's settled picture.
    Picture ShowKindOn(const ProductKind& kind, const fs::path& file)
    {
        OpenInSlotZero(file);
        VolumeOff();
        auto* entry = AddFromMenu<FilterBase_cls>(kind.command);
        if (!entry) return {};
        // The views have read the file, as they do right after it opened.
        Settled();
        kind.ready(*entry);
        WidgetCommon_cls::PostCommandEvent(frame, cmd::FullRefresh);
        Flush();
        return Settled();
    }
    // A window of its own, as after starting the program again.
    void StartAgain()
    {
        DestroyCore();
        core = std::make_unique<Main_cls>();
        frame = core->GetFrame();
        SequenceOpener_cls::SetShowFunction({});
        ImportList_cls::SetConfirmFunction({});
        ASSERT_TRUE(ShowWithOpenGL());
    }
};

TEST_F(MainWindowNewDataProducts, OpeningAFileIntoAUsedSlotRebuildsWhatEveryEntryDerives)
{
    vxtest::WriteDf3(dir / "torus.df3", kSize, kSize, kSize, 8, Torus);
    vxtest::WriteDf3(dir / "blobs.df3", kSize, kSize, kSize, 8, Blobs);
    for (const ProductKind& kind : ProductKinds()) {
        SCOPED_TRACE(kind.what);
        // What the entry shows of each data when opened first.
        const Picture blobs = ShowKindOn(kind, dir / "blobs.df3");
        StartAgain();
        const Picture torus = ShowKindOn(kind, dir / "torus.df3");
        const int apart = Differing(torus, blobs);
        ASSERT_GT(apart, 40) << "the entry shows the two data differently";

        // Another file opened over the data in use.
        OpenFromMenu(dir / "blobs.df3");
        const Picture opened = Settled();
        EXPECT_LT(Differing(opened, blobs), apart / 20) << "the entry shows the file opened now";

        // The same name opened again after the file changed on disk.
        vxtest::WriteDf3(dir / "blobs.df3", kSize, kSize, kSize, 8, Torus);
        OpenFromMenu(dir / "blobs.df3");
        const Picture reopened = Settled();
        EXPECT_LT(Differing(reopened, torus), apart / 20) << "the entry shows the file as it is now";
        vxtest::WriteDf3(dir / "blobs.df3", kSize, kSize, kSize, 8, Blobs);
        StartAgain();
    }
}

TEST_F(MainWindowNewDataProducts, ExportIsosurfaceAfterAnotherFileWasOpenedWritesTheSurfaceOfTheFileOpenNow)
{
    vxtest::WriteDf3(dir / "torus.df3", kSize, kSize, kSize, 8, Torus);
    vxtest::WriteDf3(dir / "blobs.df3", kSize, kSize, kSize, 8, Blobs);
    const ProductKind isosurface = ProductKinds().front();
    auto exportMesh = [this](const fs::path& chosen) {
        fileAnswer = Name(chosen);
        WidgetCommon_cls::PostCommandEvent(frame, cmd::ExportIsosurface);
        Flush();
        auto* entry = dynamic_cast<PovIsosurface_cls*>(list->GetAt(1));
        const fs::path written = dir / (chosen.stem().string() + entry->GetIdSuffix().utf8_string() + ".pov");
        EXPECT_TRUE(fs::exists(written)) << written;
        return vxtest::ReadFileBytes(written);
    };
    ShowKindOn(isosurface, dir / "blobs.df3");
    const std::string blobs = exportMesh(dir / "blobsmesh.pov");
    StartAgain();
    ShowKindOn(isosurface, dir / "torus.df3");
    const std::string torus = exportMesh(dir / "torusmesh.pov");
    ASSERT_NE(torus, blobs);

    // Opened and exported at once, before a view drew the new file.
    OpenFromMenu(dir / "blobs.df3");
    EXPECT_EQ(exportMesh(dir / "nowmesh.pov"), blobs);
}

} // namespace
