// A Gauss blur added in the running main window as a user adds it: from the
// Filter menu, its width typed into its row, moved before the Volume entry
// from the row's context menu. View 0 shows a ball of dense voxels softened
// only while the blur stands before the Volume entry, and each step undoes
// on the command history the menu used.
#include <cmath>
#include <cstdint>
#include <vector>

#include <gtest/gtest.h>
#include <wx/combobox.h>

#include "CoreFixture.h"
#include "app/FilterPanelPain.h"
#include "app/FilterPanels.h"
#include "app/FrameMain.h"
#include "core/AnimationContext.h"
#include "core/CommandHistory.h"
#include "core/CommandIds.h"
#include "core/DF3Frame.h"
#include "core/DF3Seq.h"
#include "core/DF3SeqCtrl.h"
#include "core/FrameServices.h"
#include "filters/BlurGauss.h"
#include "filters/BlurGaussGUI.h"
#include "filters/FilterKinds.h"
#include "filters/FilterParamList.h"
#include "support/ComboChoice.h"
#include "support/Df3Fixture.h"
#include "support/EventLoop.h"
#include "support/ViewPixels.h"
#include "view/MainGLCanvas.h"
#include "widgets/MultiNumericalInputsPanel.h"
#include "widgets/TextCtrlEX.h"
#include "widgets/WidgetCommon.h"

namespace {

using apptest::CoreTest;
using apptest::Flush;
using apptest::Name;

constexpr uint32_t kSize = 32;
constexpr double kCentre = 15.5;
constexpr double kRadius = 9.0;

class MainWindowBlur : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(ShowWithOpenGL());

        vxtest::WriteDf3(dir / "ball000.df3", kSize, kSize, kSize, 8, [](uint32_t x, uint32_t y, uint32_t z) {
            const double r = std::sqrt((x - kCentre) * (x - kCentre) + (y - kCentre) * (y - kCentre) +
                                       (z - kCentre) * (z - kCentre));
            return r < kRadius ? 255u : 0u;
        });
        fileAnswer = Name(dir / "ball000.df3");
        WidgetCommon_cls::PostCommandEvent(frame, cmd::OpenDataFile);
        Flush();
        DF3SeqCtrl_cls& data = *frame->GetDataController();
        ASSERT_EQ(data.GetSlot(0).GetSequences().size(), 1u);
        list = dynamic_cast<FilterParamList_cls*>(&data.GetSlotParams(0));
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->GetCount(), 1);
        ASSERT_EQ(list->GetAt(0)->GetKind(), kKindVolume);
        panel = frame->GetControlArea()->GetSlotPanel(0);
    }

    // The volume alone: the cameras' glyphs and their manipulator follow the
    // time line's row and the parameter under the manipulator, which the
    // entries' edits and their undo change.
    std::vector<unsigned char> Paint()
    {
        frame->GetCanvas(0)->showItems.flag = false;
        SetActiveParameter(nullptr);
        return vxtest::PaintWhenReady(*frame->GetCanvas(0), [this] { Flush(); });
    }

    // Pixels that differ between two pictures of view 0, leaving out the
    // text lines along the top and bottom edges (sizes, timings).
    int Differing(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b)
    {
        return vxtest::CountDifferingPixels(a, b, frame->GetCanvas(0)->GetClientSize());
    }

    const DF3Frame_cls& Shown() { return frame->GetDataController()->GetSlot(0).GetCurrentFrame(); }
    uint8_t Filtered(uint32_t x, uint32_t y, uint32_t z) { return Shown().filtered.get()[Shown().GetVoxelIndex(x, y, z)]; }
    std::vector<uint8_t> FilteredBlock()
    {
        const uint8_t* block = Shown().filtered.get();
        return block ? std::vector<uint8_t>(block, block + Shown().GetVoxelCount()) : std::vector<uint8_t>();
    }
    std::vector<uint8_t> VolumeBlock()
    {
        const uint8_t* block = Shown().volume.get();
        return block ? std::vector<uint8_t>(block, block + Shown().GetVoxelCount()) : std::vector<uint8_t>();
    }
    // Voxels neither empty nor full: a soft edge.
    int SoftVoxels()
    {
        int n = 0;
        for (uint8_t v : FilteredBlock()) n += v != 0 && v != 255;
        return n;
    }

    // Filter > Data Filter > Gauss Blur: the entry lands at the end.
    BlurGauss_cls* AddBlurFromMenu()
    {
        const int32_t count = list->GetCount();
        WidgetCommon_cls::PostCommandEvent(frame, cmd::AddGaussBlur);
        Flush();
        EXPECT_EQ(list->GetCount(), count + 1);
        auto* blur = dynamic_cast<BlurGauss_cls*>(list->GetAt(list->GetCount() - 1));
        EXPECT_NE(blur, nullptr);
        if (blur) EXPECT_TRUE(panel->HasPanel(blur->GetRow()->GetPanel())) << "the row shows in slot 0's panel";
        return blur;
    }
    static MultiNumericalInputsPanel_cls& Inputs(BlurGauss_cls* blur) { return *blur->GetRow()->GetInputs(); }
    static BlurGaussGUI_cls& Row(BlurGauss_cls* blur) { return static_cast<BlurGaussGUI_cls&>(*blur->GetRow()); }

    // A number typed into one of the row's fields and committed.
    static void Type(BlurGauss_cls* blur, int32_t item, double value)
    {
        auto* field = dynamic_cast<AtofTextCtrl_cls*>(Inputs(blur).items[item].control);
        ASSERT_NE(field, nullptr);
        field->SetValue(value);
        Inputs(blur).TransferFromControls(item);
    }
    static void ChooseKernel(BlurGauss_cls* blur, const wxString& choice)
    {
        auto* box = dynamic_cast<wxComboBox*>(Inputs(blur).items[FilterGUI_cls::kFirstKindItem + 1].control);
        ASSERT_NE(box, nullptr);
        vxtest::ChooseComboText(box, choice);
    }
    // A left click on the row selects its entry; "Up" of the context menu
    // moves it one place towards the front.
    void MoveUpFromRowMenu(BlurGauss_cls* blur)
    {
        wxMouseEvent click(wxEVT_LEFT_DOWN);
        wxWindow* row = blur->GetRow()->GetPanel();
        click.SetEventObject(row);
        click.SetId(row->GetId());
        row->GetEventHandler()->ProcessEvent(click);
        ASSERT_TRUE(blur->IsSelected());
        wxCommandEvent up(wxEVT_MENU, FilterPanels_cls::kMenuUp);
        up.SetEventObject(panel);
        panel->ProcessWindowEvent(up);
        Flush();
    }
    // The X, Y, Z width fields as the user sees them.
    static int AxisFieldsShown(BlurGauss_cls* blur)
    {
        int shown = 0;
        for (int32_t axis = 1; axis <= 3; ++axis) {
            wxWindow* field = Inputs(blur).items[Row(blur).GetAxisGroupItem() + axis].control;
            shown += field && field->IsShownOnScreen();
        }
        return shown;
    }
    static bool WidthEnabled(BlurGauss_cls* blur)
    {
        return Inputs(blur).items[Row(blur).GetWidthItem()].control->IsEnabled();
    }

    vxtest::TempDir dir;
    FilterParamList_cls* list = nullptr;
    FilterPanels_cls* panel = nullptr;
};

TEST_F(MainWindowBlur, ABlurBeforeTheVolumeEntrySoftensTheViewAndUndoBringsThePictureBack)
{
    CommandHistory_cls& history = GetCommandHistory();
    const std::vector<unsigned char> plain = Paint();
    ASSERT_FALSE(plain.empty());
    ASSERT_EQ(SoftVoxels(), 0);
    const int32_t start = history.GetPosition();

    BlurGauss_cls* blur = AddBlurFromMenu();
    ASSERT_NE(blur, nullptr);
    Type(blur, Row(blur).GetWidthItem(), 4.0);
    EXPECT_EQ(blur->GetBlurData().kernelSize.value, 4.0f);
    EXPECT_EQ(Differing(Paint(), plain), 0) << "behind the Volume entry the blur does not reach the view";

    MoveUpFromRowMenu(blur);
    ASSERT_EQ(list->GetAt(0), blur);
    ASSERT_EQ(list->GetAt(1)->GetKind(), kKindVolume);
    const std::vector<unsigned char> blurred = Paint();
    EXPECT_GT(SoftVoxels(), 1000) << "the ball's edge is soft";
    EXPECT_GT(Differing(blurred, plain), 100);
    ASSERT_EQ(history.GetPosition(), start + 3) << "add, width and move: one step each";

    // Each undo goes back one step; the picture is the plain one as soon as
    // the blur stands behind the Volume entry again.
    const char* steps[] = {"move", "width", "add"};
    for (const char* step : steps) {
        SCOPED_TRACE(step);
        ASSERT_TRUE(history.Undo());
        EXPECT_EQ(Differing(Paint(), plain), 0);
        EXPECT_EQ(SoftVoxels(), 0);
    }
    EXPECT_EQ(history.GetPosition(), start);
    ASSERT_EQ(list->GetCount(), 1);
    EXPECT_EQ(list->GetAt(0)->GetKind(), kKindVolume);

    for (int i = 0; i < 3; ++i) history.Redo();
    ASSERT_EQ(list->GetCount(), 2);
    ASSERT_EQ(list->GetAt(0)->GetKind(), kKindBlurGauss);
    EXPECT_EQ(Differing(Paint(), blurred), 0) << "redo gives the blurred picture again";
}

TEST_F(MainWindowBlur, TheRowSwitchesBetweenSphereAndEllipsoidInOneUndoStep)
{
    CommandHistory_cls& history = GetCommandHistory();
    BlurGauss_cls* blur = AddBlurFromMenu();
    ASSERT_NE(blur, nullptr);
    Type(blur, Row(blur).GetWidthItem(), 3.0);
    MoveUpFromRowMenu(blur);
    ASSERT_EQ(list->GetAt(0), blur);
    Paint();
    const std::vector<uint8_t> sphere = FilteredBlock();
    ASSERT_NE(sphere, VolumeBlock());
    EXPECT_EQ(AxisFieldsShown(blur), 0);
    EXPECT_TRUE(WidthEnabled(blur));

    // A column outside the ball's disc holds no voxel on any slice; one
    // inside crosses the ball's top and bottom.
    const uint32_t outsideX = static_cast<uint32_t>(kCentre + kRadius + 1.0);
    const uint32_t middle = static_cast<uint32_t>(kCentre);
    const uint32_t top = static_cast<uint32_t>(kCentre + kRadius);
    ASSERT_GT(Filtered(outsideX, middle, middle), 0) << "the sphere spreads across x";

    int32_t before = history.GetPosition();
    ChooseKernel(blur, wxT("Ellipsoid"));
    EXPECT_EQ(history.GetPosition(), before + 1);
    EXPECT_EQ(AxisFieldsShown(blur), 3) << "the X, Y, Z fields";
    EXPECT_FALSE(WidthEnabled(blur));
    Paint();
    EXPECT_EQ(FilteredBlock(), VolumeBlock()) << "an ellipsoid of widths 0 changes nothing";

    before = history.GetPosition();
    Type(blur, Row(blur).GetAxisGroupItem() + 3, 3.0);
    EXPECT_EQ(history.GetPosition(), before + 1);
    Paint();
    for (uint32_t z = 0; z < kSize; ++z) ASSERT_EQ(Filtered(outsideX, middle, z), 0) << "z " << z;
    EXPECT_NE(Filtered(middle, middle, top), VolumeBlock()[Shown().GetVoxelIndex(middle, middle, top)])
        << "softened along z";

    // Undo the z width, then the choice: the sphere's rows and data again.
    ASSERT_TRUE(history.Undo());
    Paint();
    EXPECT_EQ(FilteredBlock(), VolumeBlock());
    EXPECT_EQ(AxisFieldsShown(blur), 3);
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(blur->GetBlurData().kernelType.value, 0u);
    EXPECT_EQ(AxisFieldsShown(blur), 0);
    EXPECT_TRUE(WidthEnabled(blur));
    Paint();
    EXPECT_EQ(FilteredBlock(), sphere);

    // Redo both, then back to the sphere from the choice itself.
    history.Redo();
    history.Redo();
    EXPECT_EQ(AxisFieldsShown(blur), 3);
    EXPECT_EQ(blur->GetBlurData().assymSize.values[2], 3.0f);
    before = history.GetPosition();
    ChooseKernel(blur, wxT("Sphere"));
    EXPECT_EQ(history.GetPosition(), before + 1);
    EXPECT_EQ(AxisFieldsShown(blur), 0);
    EXPECT_TRUE(WidthEnabled(blur));
    Paint();
    EXPECT_EQ(FilteredBlock(), sphere);
}

// Filters show only in 3D textures, which the OpenGL version allows. On a
// slow start the first idle event comes before view 0's first paint has
// learnt the version; the version still decides when it arrives.
TEST_F(CoreTest, TheOpenGLVersionChoosesTheTextureModeEvenAfterTheFirstIdleEvent)
{
    ASSERT_TRUE(frame->IsFirstIdlePending());
    vxtest::SendIdle(frame);
    ASSERT_FALSE(frame->IsFirstIdlePending());
    ASSERT_EQ(frame->GetGLVersion().major, 0) << "no view has painted yet";
    frame->SetSize(900, 700);
    frame->Show();
    ASSERT_TRUE(vxtest::YieldUntil([this] { return frame->GetGLVersion().major > 0; }));
    EXPECT_TRUE(GetFrameTextureBackend()->Uses3DTexture());
}

} // namespace
