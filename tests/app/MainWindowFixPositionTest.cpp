// A fix-position entry tracking a numbered DF3 sequence of a moving blob in
// the running main window: added from the Filter menu, "Do Calc" ticked in its
// row, the scene stepped frame by frame, "Copy Result" clicked. The result
// comes back as step keys in one undo step, MeanTrackingOffset follows the
// scene, and view 0 then shows the blob where it was on the first frame
// while the data box moves against the motion.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/image.h>

#include "CoreFixture.h"
#include "app/FilterPanelPain.h"
#include "app/FilterPanels.h"
#include "app/FrameMain.h"
#include "app/Main.h"
#include "core/AnimationContext.h"
#include "core/CommandHistory.h"
#include "core/CommandIds.h"
#include "core/DF3Seq.h"
#include "core/DF3SeqCtrl.h"
#include "core/FrameServices.h"
#include "core/SceneTime.h"
#include "filters/FilterFixPosition.h"
#include "filters/FilterGlobals.h"
#include "filters/FilterKinds.h"
#include "filters/FilterParamList.h"
#include "support/Df3Fixture.h"
#include "support/EventLoop.h"
#include "support/ViewPixels.h"
#include "view/MainGLCanvas.h"
#include "widgets/MultiNumericalInputsPanel.h"
#include "widgets/WidgetCommon.h"

namespace {

using apptest::CoreTest;
using apptest::Flush;
using apptest::Name;

constexpr uint32_t kSizeX = 48;
constexpr uint32_t kSizeY = 40;
constexpr uint32_t kSizeZ = 24;
constexpr int kFrames = 4;
constexpr double kStep = 3.0;
constexpr double kFirstX = 14.0;

struct Centroid {
    double x = 0.0, y = 0.0;
    int count = 0;
};

class MainWindowFixPosition : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(ShowWithOpenGL());

        // A dense ball moving kStep voxels along x per frame.
        for (int f = 0; f < kFrames; ++f) {
            char name[32];
            std::snprintf(name, sizeof name, "blob%03d.df3", f);
            const double cx = kFirstX + kStep * f;
            vxtest::WriteDf3(dir / name, kSizeX, kSizeY, kSizeZ, 8, [cx](uint32_t x, uint32_t y, uint32_t z) {
                const double r2 = (x - cx) * (x - cx) + (y - 20.0) * (y - 20.0) + (z - 12.0) * (z - 12.0);
                return static_cast<unsigned>(255.0 * std::exp(-r2 / 18.0));
            });
        }
        // Tracking follows the scene frame a frame is filtered at: frames
        // prepared ahead in idle time would all be filtered at frame 0.
        frame->GetDataController()->prefetch = 0;
        frame->GetDataController()->quickShow = 0;
        core->OpenData(Name(dir / "blob000.df3"));
        Flush();
        DF3SeqCtrl_cls& data = *frame->GetDataController();
        ASSERT_EQ(data.GetSlot(0).GetSequences().size(), 1u);
        ASSERT_EQ(frame->GetSceneTime().GetSceneLength(), kFrames - 1);
        list = dynamic_cast<FilterParamList_cls*>(&data.GetSlotParams(0));
        ASSERT_NE(list, nullptr);
        panel = frame->GetControlArea()->GetSlotPanel(0);
    }

    void TearDown() override
    {
        for (double& offset : MeanTrackingOffset) offset = 0.0;
        CoreTest::TearDown();
    }

    std::vector<unsigned char> Paint()
    {
        return vxtest::PaintWhenReady(*frame->GetCanvas(0), [this] { Flush(); });
    }

    // The scene at frame f, drawn: the frame is prepared, and filtered at f.
    std::vector<unsigned char> ShowFrame(int32_t f)
    {
        frame->GetSceneTime().SetCurrentFrame(f);
        WidgetCommon_cls::PostCommandEvent(frame, cmd::FullRefresh);
        Flush();
        return Paint();
    }

    // The centre of the blob's pixels: the volume shows the dense voxels in
    // strong red, which nothing else in the view (grid, box, texts) uses.
    Centroid BlobCentre(const std::vector<unsigned char>& pixels)
    {
        Centroid c;
        const wxSize size = frame->GetCanvas(0)->GetClientSize();
        if (pixels.size() != static_cast<size_t>(size.x) * size.y * 3) return c;
        for (int y = 0; y < size.y; ++y)
            for (int x = 0; x < size.x; ++x) {
                const size_t i = (static_cast<size_t>(y) * size.x + x) * 3;
                if (pixels[i] < 180 || pixels[i + 1] > 60 || pixels[i + 2] > 60) continue;
                c.x += x;
                c.y += y;
                ++c.count;
            }
        if (c.count) {
            c.x /= c.count;
            c.y /= c.count;
        }
        return c;
    }

    // With VOXLUME_DUMP_DIR set, the picture is kept there as a PNG to look at.
    void Dump(const std::vector<unsigned char>& pixels, const char* name)
    {
        vxtest::DumpViewPixels(pixels, frame->GetCanvas(0)->GetClientSize(), name);
    }

    static double Distance(const Centroid& a, const Centroid& b) { return std::hypot(a.x - b.x, a.y - b.y); }

    vxtest::TempDir dir;
    FilterParamList_cls* list = nullptr;
    FilterPanels_cls* panel = nullptr;
};

TEST_F(MainWindowFixPosition, TrackedBlobStaysInPlaceAfterCopyResultAndOneUndoTakesTheKeysBack)
{
    CommandHistory_cls& history = GetCommandHistory();
    const int32_t count = list->GetCount();
    WidgetCommon_cls::PostCommandEvent(frame, cmd::AddFixPosition);
    Flush();
    ASSERT_EQ(list->GetCount(), count + 1);
    auto* entry = dynamic_cast<FilterFixPosition_cls*>(list->GetAt(list->GetCount() - 1));
    ASSERT_NE(entry, nullptr);
    auto* row = dynamic_cast<FilterFixPositionGUI_cls*>(entry->GetRow());
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(panel->HasPanel(row->GetPanel())) << "the row shows in slot 0's panel";
    MultiNumericalInputsPanel_cls& inputs = *row->GetInputs();

    const std::vector<unsigned char> first = ShowFrame(0);
    ASSERT_FALSE(first.empty());
    Dump(first, "start");
    const Centroid start = BlobCentre(first);
    ASSERT_GT(start.count, 200) << "the blob shows";

    // "Do Calc" ticked in the row: one undo step like every row value.
    auto* doCalc = dynamic_cast<wxCheckBox*>(inputs.items[row->GetDoCalcItem()].control);
    ASSERT_NE(doCalc, nullptr);
    int32_t before = history.GetPosition();
    doCalc->SetValue(true);
    inputs.TransferFromControls(row->GetDoCalcItem());
    EXPECT_TRUE(entry->IsDoCalc());
    EXPECT_EQ(history.GetPosition(), before + 1);

    std::vector<unsigned char> last;
    for (int32_t f = 1; f < kFrames; ++f) last = ShowFrame(f);
    for (int32_t f = 1; f < kFrames; ++f) {
        SCOPED_TRACE(f);
        EXPECT_EQ(entry->GetShift(f)[0], -kStep);
        EXPECT_EQ(entry->GetShift(f)[1], 0.0);
        EXPECT_EQ(entry->GetShift(f)[2], 0.0);
    }
    Dump(last, "moved");
    const Centroid moved = BlobCentre(last);
    EXPECT_GT(Distance(moved, start), 15.0) << "without the result the blob moves across view 0: " << start.x
                                            << "," << start.y << " (" << start.count << ") to " << moved.x << ","
                                            << moved.y << " (" << moved.count << ")";
    EXPECT_EQ(MeanTrackingOffset[0], 0.0);

    // "Copy Result", clicked as the user clicks it.
    auto* copy = dynamic_cast<wxButton*>(row->GetButton(0));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetLabel(), wxT("Copy Result"));
    before = history.GetPosition();
    wxCommandEvent click(wxEVT_BUTTON, copy->GetId());
    click.SetEventObject(copy);
    copy->GetEventHandler()->ProcessEvent(click);
    Flush();
    const int32_t afterCopy = history.GetPosition();
    EXPECT_GT(afterCopy, before);
    Parameter_cls& parameter = *entry->GetParameter();
    ASSERT_EQ(parameter.GetKeyCount(), 2) << "a key at 0 and one where the shift first changes";
    EXPECT_DOUBLE_EQ(parameter.GetKeyTime(1), 1.0 / (kFrames - 1));
    EXPECT_EQ(parameter.GetKey(1)->type, KeyFrameType::STEP);
    EXPECT_EQ(parameter.GetKeyValues(1)[0], -kStep);

    // The main window's scene update keeps the accumulated shift.
    const std::vector<unsigned char> fixed = ShowFrame(kFrames - 1);
    EXPECT_NEAR(MeanTrackingOffset[0], -kStep * (kFrames - 1) / kSizeX, 1e-12);
    EXPECT_EQ(MeanTrackingOffset[1], 0.0);
    Dump(fixed, "held");
    const Centroid held = BlobCentre(fixed);
    EXPECT_LT(Distance(held, start), Distance(moved, start) / 3.0)
        << "the data box moves against the motion and the blob stays near where it was: " << held.x << ","
        << held.y << " (" << held.count << ")";
    EXPECT_GT(Distance(held, moved), 12.0);

    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(history.GetPosition(), before) << "the keys are one undo step";
    EXPECT_EQ(parameter.GetKeyCount(), 1);
    const std::vector<unsigned char> undone = ShowFrame(kFrames - 1);
    EXPECT_EQ(MeanTrackingOffset[0], 0.0);
    EXPECT_LT(Distance(BlobCentre(undone), moved), 3.0) << "undo brings the moving picture back";
}

} // namespace
