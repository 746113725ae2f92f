// Difference objects in the running main window, added from the Filter menu
// over a uniform volume in slot 0: view 0 masks the volume where the object
// is, and nothing for an object switched off or hidden; the row switches the
// type, shows "Shape Param" for the cylinder alone and hides the wire; under
// the manipulator the wire shows and a drag moves the object as one undo
// step; a project keeps the object with its keys.
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include <GL/glu.h>
#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>

#include "SlotZeroWindow.h"
#include "core/AnimationContext.h"
#include "core/CommandHistory.h"
#include "core/CommandIds.h"
#include "core/Parameter.h"
#include "filters/FilterGlobals.h"
#include "filters/FilterKinds.h"
#include "objects/PovDiffObject.h"
#include "objects/PovDiffObjectGUI.h"
#include "support/NativeDialogs.h"
#include "support/ComboChoice.h"
#include "view/ViewMouseKit.h"
#include "widgets/FileDialogEX.h"

namespace {

using apptest::Flush;
using Picture = std::vector<unsigned char>;

constexpr uint32_t kBallsSize = 24;
// Where the side balls lie in the world along x.
constexpr double kSideBall = 2.0 / 3.0;

class MainWindowDiffObject : public apptest::SlotZeroWindow {
protected:
    void SetUp() override
    {
        SlotZeroWindow::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(ShowWithOpenGL());
        // Three balls along x, at world -2/3, 0 and 2/3 of the box's -1..1.
        vxtest::WriteDf3(dir / "cube000.df3", kBallsSize, kBallsSize, kBallsSize, 8, [](uint32_t x, uint32_t y, uint32_t z) {
            for (const double cx : {3.5, 11.5, 19.5})
                if (std::hypot(x - cx, y - 11.5, z - 11.5) < 2.6) return 255u;
            return 0u;
        });
        OpenInSlotZero(dir / "cube000.df3");
    }

    MainGLCanvas_cls& View() { return *frame->GetCanvas(0); }
    void Post(int id)
    {
        WidgetCommon_cls::PostCommandEvent(frame, id);
        Flush();
    }

    // The pixels of the balls' red within the radius of where the world
    // point shows in view 0's last frame.
    long RedNear(const Picture& picture, double x, double y, double z, double radius = 6.0)
    {
        MainGLCanvas_cls& view = View();
        double wx = 0.0, wy = 0.0, wz = 0.0;
        gluProject(x, y, z, view.modelMatrix, view.projectionMatrix, view.viewport, &wx, &wy, &wz);
        const wxSize size = view.GetClientSize();
        if (picture.size() != static_cast<size_t>(size.x) * size.y * 3) return -1;
        long sum = 0;
        for (int py = 0; py < size.y; ++py)
            for (int px = 0; px < size.x; ++px)
                if (std::hypot(px - wx, py - wy) < radius) {
                    const unsigned char* p = &picture[(static_cast<size_t>(py) * size.x + px) * 3];
                    sum += p[0] > 180 && p[1] < 80 && p[2] < 80;
                }
        return sum;
    }

    // The view paints when its own reuse check says so, between turns of the
    // toolkit's loop; nothing forces it.
    bool LoopUntilPicture(const std::function<bool(const Picture&)>& passes, Picture& picture, int limitMs = 20000)
    {
        return vxtest::LoopUntilViewPicture(View(), [] { Flush(); }, passes, picture, limitMs);
    }

    PovDiffObject_cls* AddObject()
    {
        auto* object = AddFromMenu<PovDiffObject_cls>(cmd::AddDiffObject);
        if (object) SetActiveParameter(nullptr);
        return object;
    }

    static bool Shown(FilterGUI_cls& row, int32_t item)
    {
        wxWindow* control = row.GetInputs()->items[static_cast<size_t>(item)].control;
        return control && control->IsShown();
    }
};

// The wire's yellow (1, 1, 0.5) over its green: nothing else in the scene
// is drawn in it.
int WirePixels(const Picture& picture)
{
    int n = 0;
    for (size_t i = 0; i + 2 < picture.size(); i += 3)
        n += picture[i] >= 200 && picture[i + 1] >= 200 && picture[i + 2] >= 90 && picture[i + 2] <= 160;
    return n;
}

TEST_F(MainWindowDiffObject, ViewZeroMasksTheVolumeInsideTheObjectAndNothingForOneOffOrHidden)
{
    const Picture without = PaintVolume();
    vxtest::DumpViewPixels(without, View().GetClientSize(), "diff-without");
    const long centreBefore = RedNear(without, 0, 0, 0);
    const long sideBefore = RedNear(without, -kSideBall, 0, 0);
    const long rightBefore = RedNear(without, kSideBall, 0, 0);
    ASSERT_GT(centreBefore, 80) << "the balls show";
    ASSERT_GT(sideBefore, 80);
    ASSERT_GT(rightBefore, 80);
    EXPECT_FALSE(View().ShowsDifferenceObject());

    PovDiffObject_cls* object = AddObject();
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->DiffData().type.value, 1u) << "a Box";
    Parameter_cls* placement = object->GetParameter();
    ASSERT_NE(placement, nullptr);
    EXPECT_EQ(placement->GetName(), wxT("PovDiffObject"));
    EXPECT_TRUE(GetFilterGlobals().timeLine->HasRow(object->GetFilterName())) << "its time-line row";
    EXPECT_TRUE(View().ShowsDifferenceObject());

    // A centred box: the volume inside it is gone, beside it kept.
    const double centred[10] = {0, 0, 0, 0.6, 0.6, 0.6, 0, 0, 0, 0};
    placement->ClearKeys(centred);
    const Picture masked = PaintVolume();
    vxtest::DumpViewPixels(masked, View().GetClientSize(), "diff-masked");
    EXPECT_LT(RedNear(masked, 0, 0, 0), centreBefore / 10) << "masked inside";
    EXPECT_GE(RedNear(masked, -kSideBall, 0, 0), sideBefore * 9 / 10) << "kept beside it";

    // Moved along +x, the mask follows without a forced redraw: the views'
    // reuse check holds the placement.
    const double moved[10] = {kSideBall, 0, 0, 0.6, 0.6, 0.6, 0, 0, 0, 0};
    placement->ClearKeys(moved);
    Picture picture;
    EXPECT_TRUE(LoopUntilPicture(
        [&](const Picture& p) {
            return RedNear(p, kSideBall, 0, 0) < rightBefore / 10 && RedNear(p, -kSideBall, 0, 0) >= sideBefore * 9 / 10 &&
                   RedNear(p, 0, 0, 0) >= centreBefore * 9 / 10;
        },
        picture))
        << "the ball at +x is masked, the others kept";

    // Switched off, or its parameter hidden: no mask and the single pass.
    struct Case {
        const char* what;
        bool valid;
        bool visible;
    };
    for (const Case c : {Case{"off", false, true}, Case{"hidden", true, false}}) {
        SCOPED_TRACE(c.what);
        object->GetData()->SetValid(c.valid);
        placement->SetVisible(c.visible);
        EXPECT_FALSE(View().ShowsDifferenceObject());
        EXPECT_TRUE(LoopUntilPicture(
            [&](const Picture& p) { return RedNear(p, kSideBall, 0, 0) >= rightBefore * 9 / 10; },
            picture));
        object->GetData()->SetValid(true);
        placement->SetVisible(true);
    }
}

// A negative scale mirrors the object, which POV-Ray subtracts as the same
// solid: the view masks the same volume whichever axes are mirrored, one,
// two (no mirror in all) or three, and a scene without any mirror after it
// masks as before.
TEST_F(MainWindowDiffObject, AMirroredObjectMasksTheVolumeInsideItAsTheUnmirroredOne)
{
    const Picture without = PaintVolume();
    const long centreBefore = RedNear(without, 0, 0, 0);
    const long sideBefore = RedNear(without, -kSideBall, 0, 0);
    ASSERT_GT(centreBefore, 80) << "the balls show";
    PovDiffObject_cls* object = AddObject();
    ASSERT_NE(object, nullptr);
    Parameter_cls* placement = object->GetParameter();
    ASSERT_NE(placement, nullptr);
    struct Case {
        const char* what;
        uint32_t type;
        double scale[3];
    };
    const Case cases[] = {
        {"box mirrored in x", 1, {-0.6, 0.6, 0.6}},
        {"box mirrored in y and z", 1, {0.6, -0.6, -0.6}},
        {"box mirrored in all three", 1, {-0.6, -0.6, -0.6}},
        {"sphere mirrored in z", 2, {0.6, 0.6, -0.6}},
        {"cylinder mirrored in y", 3, {0.6, -0.6, 0.6}},
        {"box as modelled", 1, {0.6, 0.6, 0.6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        object->DiffData().type.value = c.type;
        const double values[10] = {0, 0, 0, c.scale[0], c.scale[1], c.scale[2], 0, 0, 0, 0};
        placement->ClearKeys(values);
        Picture picture;
        EXPECT_TRUE(LoopUntilPicture(
            [&](const Picture& p) {
                return RedNear(p, 0, 0, 0) < centreBefore / 10 && RedNear(p, -kSideBall, 0, 0) >= sideBefore * 9 / 10;
            },
            picture))
            << "centre " << RedNear(picture, 0, 0, 0) << " of " << centreBefore << ", beside it "
            << RedNear(picture, -kSideBall, 0, 0) << " of " << sideBefore;
        vxtest::DumpViewPixels(picture, View().GetClientSize(), std::string("diff-mirrored-") + c.what);
    }
}

TEST_F(MainWindowDiffObject, TheRowSwitchesTheTypeAsOneUndoStepAndShowsShapeParamForTheCylinderAlone)
{
    PovDiffObject_cls* object = AddObject();
    ASSERT_NE(object, nullptr);
    auto* row = dynamic_cast<PovDiffObjectGUI_cls*>(object->GetRow());
    ASSERT_NE(row, nullptr);
    ASSERT_NE(row->GetInputs(), nullptr);
    auto* type = dynamic_cast<wxComboBox*>(row->GetInputs()->items[static_cast<size_t>(row->GetTypeItem())].control);
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->GetCount(), 4u);
    EXPECT_EQ(type->GetStringSelection(), wxT("Box"));
    EXPECT_TRUE(Shown(*row, row->GetHideWireItem()));

    CommandHistory_cls& history = GetCommandHistory();
    struct Case {
        const char* choice;
        uint32_t value;
        bool shapeShown;
    };
    for (const Case c : {Case{"Cylinder/Cone", 3, true}, Case{"Sphere", 2, false}, Case{"Plane", 0, false},
                         Case{"Box", 1, false}}) {
        SCOPED_TRACE(c.choice);
        const uint32_t before = object->DiffData().type.value;
        const bool shownBefore = Shown(*row, row->GetShapeGroup() + 1);
        const int32_t position = history.GetPosition();
        vxtest::ChooseComboText(type, c.choice);
        Flush();
        EXPECT_EQ(object->DiffData().type.value, c.value);
        EXPECT_EQ(Shown(*row, row->GetShapeGroup() + 1), c.shapeShown);
        EXPECT_EQ(Shown(*row, row->GetShapeGroup() + 2), c.shapeShown);
        EXPECT_EQ(history.GetPosition(), position + 1) << "one undo step";
        Post(cmd::Undo);
        EXPECT_EQ(object->DiffData().type.value, before);
        EXPECT_EQ(Shown(*row, row->GetShapeGroup() + 1), shownBefore) << "the undo shows the row as it was";
        Post(cmd::Redo);
        EXPECT_EQ(object->DiffData().type.value, c.value);
    }
}

TEST_F(MainWindowDiffObject, UnderTheManipulatorTheWireShowsUnlessHiddenAndADragIsOneUndoStep)
{
    PovDiffObject_cls* object = AddObject();
    ASSERT_NE(object, nullptr);
    Parameter_cls* placement = object->GetParameter();
    // Off the centre, where the camera's anchor would take the click.
    const double aside[10] = {0.5, 0.5, 0, 0.4, 0.4, 0.4, 0, 0, 0, 0};
    placement->ClearKeys(aside);
    const Picture plain = PaintVolume();
    EXPECT_LT(WirePixels(plain), 20) << "no wire without the manipulator";

    View().showItems.flag = true;
    SetActiveParameter(placement);
    View().SetGizmoTranslate();
    Picture wired;
    EXPECT_TRUE(LoopUntilPicture([&](const Picture& p) { return WirePixels(p) > 100; }, wired)) << "the wire shape";

    // Hidden, the wire goes and the manipulator stays.
    object->DiffData().hideWire.flag = true;
    Picture hidden;
    EXPECT_TRUE(LoopUntilPicture([&](const Picture& p) { return WirePixels(p) < 20; }, hidden));
    SetActiveParameter(nullptr);
    Picture bare;
    EXPECT_TRUE(LoopUntilPicture([&](const Picture& p) { return p != hidden; }, bare)) << "the manipulator was there";
    object->DiffData().hideWire.flag = false;
    SetActiveParameter(placement);
    View().SetGizmoTranslate();
    EXPECT_TRUE(LoopUntilPicture([&](const Picture& p) { return WirePixels(p) > 100; }, wired));

    // A drag of the manipulator's centre moves the object as one undo step.
    CommandHistory_cls& history = GetCommandHistory();
    history.Clear();
    double wx = 0.0, wy = 0.0, wz = 0.0;
    gluProject(0.5, 0.5, 0, View().modelMatrix, View().projectionMatrix, View().viewport, &wx, &wy, &wz);
    // Pressed below and left of the object, off the manipulator's arrows
    // (they point up and right): no axis is locked and the drag moves the
    // object in the view's plane.
    const int x = static_cast<int>(wx) - 40;
    const int y = View().GetClientSize().y - static_cast<int>(wy) + 40;
    using viewtest::kLeft;
    using viewtest::kShift;
    viewtest::PostMouse(&View(), wxEVT_LEFT_DOWN, x, y, kLeft, kShift);
    for (int i = 1; i <= 4; ++i) viewtest::PostMouse(&View(), wxEVT_MOTION, x + 15 * i, y, kLeft, kShift);
    viewtest::PostMouse(&View(), wxEVT_LEFT_UP, x + 60, y, 0, kShift);
    Flush();
    double value[10];
    placement->EvaluateInto(frame->GetSceneTime().GetTime(), value);
    EXPECT_NE(value[0], 0.5) << "the drag moved the object";
    EXPECT_EQ(value[3], 0.4) << "a move keeps the size";
    EXPECT_GT(history.GetPosition(), 0);
    Post(cmd::Undo);
    EXPECT_EQ(history.GetPosition(), 0) << "the drag was one undo step";
    placement->EvaluateInto(frame->GetSceneTime().GetTime(), value);
    EXPECT_EQ(value[0], 0.5);
    SetActiveParameter(nullptr);
}

TEST_F(MainWindowDiffObject, AProjectKeepsTheObjectWithItsKeys)
{
    PovDiffObject_cls* object = AddObject();
    ASSERT_NE(object, nullptr);
    object->DiffData().type.value = 3;
    object->DiffData().shapeParameter.value = 0.5f;
    object->DiffData().hideWire.flag = true;
    Parameter_cls* placement = object->GetParameter();
    placement->SetTimeDependentFlag(true);
    placement->GetValue()[2] = 0.25;
    ASSERT_TRUE(placement->CommitValue(0.5, false));
    const int32_t count = list->GetCount();

    const std::filesystem::path file = dir / "diff.nbp";
    ASSERT_TRUE(frame->SaveProject(apptest::Name(file), true));
    const std::string first = vxtest::ReadFileBytes(file);
    EXPECT_NE(first.find("--PovDiffObject\n"), std::string::npos);
    FileDialogEX::SetShowFunction([&](wxFileDialog& dialog) {
        vxtest::LetFileChooserSettle(&dialog);
        return FileDialogAnswer{wxID_OK, apptest::Name(file)};
    });
    Post(cmd::OpenProject);
    ProjectLoadPending = false;
    FileDialogEX::SetShowFunction({});
    FilterParamList_cls& reread = dynamic_cast<FilterParamList_cls&>(frame->GetDataController()->GetSlotParams(0));
    ASSERT_EQ(reread.GetCount(), count);
    auto* read = dynamic_cast<PovDiffObject_cls*>(reread.GetAt(count - 1));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->DiffData().type.value, 3u);
    EXPECT_FLOAT_EQ(read->DiffData().shapeParameter.value, 0.5f);
    EXPECT_TRUE(read->DiffData().hideWire.flag);
    EXPECT_EQ(read->GetParameter()->GetKeyCount(), 2);
    ASSERT_TRUE(frame->SaveProject(apptest::Name(file), true));
    EXPECT_EQ(vxtest::ReadFileBytes(file), first);
}

} // namespace
