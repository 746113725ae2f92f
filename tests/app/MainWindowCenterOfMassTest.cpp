// The centre of mass added in the running main window as a user adds it:
// from Filter > Analizer, its cross read back from view 0's pixels at the
// blob's centre, "Update" and the type choice clicked in its row, and the
// cross gone again with an undo of the add.
#include <cmath>
#include <cstdint>
#include <vector>

#include <GL/glu.h>
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/combobox.h>

#include "SlotZeroWindow.h"
#include "app/Main.h"
#include "core/CommandHistory.h"
#include "core/CommandIds.h"
#include "core/Parameter.h"
#include "filters/FilterCenterOfMass.h"
#include "support/ComboChoice.h"
#include "support/Df3Fixture.h"
#include "support/EventLoop.h"
#include "support/ViewPixels.h"
#include "view/MainGLCanvas.h"
#include "widgets/MultiNumericalInputsPanel.h"
#include "widgets/WidgetCommon.h"

namespace {

using apptest::CoreTest;
using apptest::Flush;

constexpr uint32_t kMassVolume = 32;
// Two balls, 20 voxels apart along x about this voxel: their centroid is the
// centre of the voxel, in the empty space between them where the cross shows.
constexpr int kBlob[3] = {16, 10, 16};
constexpr int kBlobSpread = 10;

class MainWindowCenterOfMass : public apptest::SlotZeroWindow {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(ShowWithOpenGL());
        vxtest::WriteDf3(dir / "blob000.df3", kMassVolume, kMassVolume, kMassVolume, 8,
                         [](uint32_t x, uint32_t y, uint32_t z) {
                             const double dx = std::abs(double(x) - kBlob[0]) - kBlobSpread;
                             const double r = std::hypot(dx, double(y) - kBlob[1], double(z) - kBlob[2]);
                             return r < 4.0 ? 200u : 0u;
                         });
        OpenInSlotZero(dir / "blob000.df3");
    }

    // Where a point of the data box's unit cube shows in view 0.
    wxPoint ProjectUnitPoint(const double* unit)
    {
        MainGLCanvas_cls* view = frame->GetCanvas(0);
        const double* box = core->GetBoxSizeParam().GetValue();
        double world[3];
        for (int axis = 0; axis < 3; ++axis) world[axis] = box[axis] + unit[axis] * (box[axis + 3] - box[axis]);
        double wx = 0.0, wy = 0.0, wz = 0.0;
        gluProject(world[0], world[1], world[2], view->modelMatrix, view->projectionMatrix, view->viewport, &wx, &wy,
                   &wz);
        return wxPoint(static_cast<int>(std::lround(wx)), static_cast<int>(std::lround(wy)));
    }

    // Pixels that differ, and the farthest of them from the point (rows bottom first).
    struct Change {
        int count = 0;
        double farthest = 0.0;
    };
    Change ChangedAround(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b, wxPoint at)
    {
        const wxSize size = frame->GetCanvas(0)->GetClientSize();
        Change change;
        if (a.size() != b.size() || a.size() != static_cast<size_t>(size.x) * size.y * 3) return change;
        for (int y = 24; y < size.y - 24; ++y)
            for (int x = 0; x < size.x; ++x) {
                const size_t i = (static_cast<size_t>(y) * size.x + x) * 3;
                if (a[i] == b[i] && a[i + 1] == b[i + 1] && a[i + 2] == b[i + 2]) continue;
                ++change.count;
                change.farthest = std::max(change.farthest, std::hypot(x - at.x, y - at.y));
            }
        return change;
    }

    void Click(wxWindow* control)
    {
        wxCommandEvent click(wxEVT_BUTTON, control->GetId());
        click.SetEventObject(control);
        control->GetEventHandler()->ProcessEvent(click);
        Flush();
    }
};

TEST_F(MainWindowCenterOfMass, TheCrossMarksTheBlobAndTheRowShowsItsPosition)
{
    CommandHistory_cls& history = GetCommandHistory();
    const std::vector<unsigned char> plain = Paint();
    ASSERT_FALSE(plain.empty());
    const int32_t start = history.GetPosition();

    auto* entry = AddFromMenu<FilterCenterOfMass_cls>(cmd::AddCenterOfMass);
    ASSERT_NE(entry, nullptr);
    const std::vector<unsigned char> crossed = Paint();
    const double want[3] = {(kBlob[0] + 0.5) / kMassVolume, (kBlob[1] + 0.5) / kMassVolume,
                            (kBlob[2] + 0.5) / kMassVolume};
    for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(entry->GetCurrentCentroid()[axis], want[axis], 1e-12) << axis;

    // The cross: new pixels, all of them close to where the centroid shows.
    const wxPoint at = ProjectUnitPoint(want);
    const Change change = ChangedAround(crossed, plain, at);
    EXPECT_GT(change.count, 10) << "the cross is drawn";
    EXPECT_LT(change.farthest, 30.0) << "around " << at.x << "," << at.y;
    vxtest::DumpViewPixels(crossed, frame->GetCanvas(0)->GetClientSize(), "center-of-mass");

    // "Update" shows the result; the mean is the blob's share of the volume.
    auto& row = static_cast<FilterCenterOfMassGUI_cls&>(*entry->GetRow());
    auto* update = dynamic_cast<wxButton*>(row.GetButton(0));
    ASSERT_NE(update, nullptr);
    EXPECT_EQ(update->GetLabel(), wxT("Update"));
    Click(update);
    EXPECT_TRUE(entry->GetDisplayText().StartsWith(wxT("<0.51562, 0.32812, 0.51562>\n"))) << entry->GetDisplayText();
    wxWindow* text = row.GetInputs()->items[row.GetTextItem()].control;
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->GetLabel(), entry->GetDisplayText()) << "the row shows the text";

    // "Display Coord.": the same point in the data box's scene coordinates,
    // at once and as one undo step.
    auto* choice = dynamic_cast<wxComboBox*>(row.GetInputs()->items[row.GetTypeItem()].control);
    ASSERT_NE(choice, nullptr);
    const int32_t beforeChoice = history.GetPosition();
    vxtest::ChooseComboText(choice, wxT("Display Coord."));
    Flush();
    EXPECT_EQ(entry->GetCenterData().type.value, 1u);
    EXPECT_EQ(history.GetPosition(), beforeChoice + 1);
    const double* box = core->GetBoxSizeParam().GetValue();
    double shown[3];
    for (int axis = 0; axis < 3; ++axis)
        shown[axis] = (want[axis] - 0.5) * (box[axis + 3] - box[axis]) + (box[axis] + box[axis + 3]) / 2.0;
    EXPECT_TRUE(entry->GetDisplayText().StartsWith(
        wxString::Format(wxT("<%0.5f, %0.5f, %0.5f>\n"), shown[0], shown[1], shown[2])))
        << entry->GetDisplayText();
    EXPECT_EQ(text->GetLabel(), entry->GetDisplayText());
    WidgetCommon_cls::PostCommandEvent(frame, cmd::Undo);
    Flush();
    EXPECT_EQ(entry->GetCenterData().type.value, 0u);

    // The add undone: the cross goes with the entry.
    WidgetCommon_cls::PostCommandEvent(frame, cmd::Undo);
    Flush();
    EXPECT_EQ(history.GetPosition(), start);
    EXPECT_EQ(list->GetCount(), 1);
    const std::vector<unsigned char> gone = Paint();
    EXPECT_LT(Differing(gone, plain), change.count / 4);
}

} // namespace
