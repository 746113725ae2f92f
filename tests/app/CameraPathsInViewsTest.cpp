// The main window's cameras as view 0 shows them: a click picks the other
// camera or its anchor, and a change the camera or hot-spot drawing shows
// repaints the view through the toolkit's own loop.
#include <array>
#include <cmath>
#include <functional>
#include <vector>

#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include "CoreFixture.h"
#include "app/FrameCameraPaths.h"
#include "app/FrameMain.h"
#include "core/AnimationContext.h"
#include "core/SceneTime.h"
#include "scene/CameraPathCtrl.h"
#include "scene/HotSpots.h"
#include "support/EventLoop.h"
#include "support/ViewPixels.h"
#include "view/MainGLCanvas.h"
#include "view/ViewMouseKit.h"

namespace {

using apptest::CoreTest;
using apptest::Flush;
using Picture = std::vector<unsigned char>;

// Sets up a second camera with a known straight path, paints view 0 and reads its pixels back to
// see what the cameras and hot spots leave there. World points are projected to client points with
// the matrices the view holds, so a test paints first and then looks for a glyph or clicks on it.
// The paints are unforced: the view may lay back a kept picture, and its scene draw count tells
// the tests which of the two happened.
class CameraPathsInViews : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(ShowWithOpenGL());
        MainGLCanvas_cls& view = View();
        // Without the grid, box and wire, a lit pixel near a projected point comes from the glyph
        // that the test looks for.
        view.showGrid.flag = view.showBox.flag = view.showWire.flag = false;
        list = frame->GetCameraPaths().GetList();
        // Camera 1 goes from (1.2, 0, 0.8) at 0 to (-1.2, 0, 0.8) at 1,
        // looking at the origin.
        list->AddCamera();
        CameraPathGLGUI_cls& second = *list->GetSlot(1);
        const double start[3] = {1.2, 0, 0.8};
        const double end[3] = {-1.2, 0, 0.8};
        second.CamPos.ClearKeys(start);
        second.CamPos.InsertKey(1.0, end, KeyFrameType::LINEAR, nullptr, nullptr);
        // The up vector gets a key at 1 as well, a copy of its key at 0, so it stays the same
        // along the whole path.
        second.CamTop.InsertKey(1.0, second.CamTop.GetKeyValues(0), KeyFrameType::LINEAR, nullptr, nullptr);
        SetActiveParameter(nullptr);
        frame->ApplySettings();
    }
    void TearDown() override
    {
        // The last test makes camera 1's position the active parameter; it is cleared before the
        // base class takes its fixture down.
        SetActiveParameter(nullptr);
        CoreTest::TearDown();
    }

    MainGLCanvas_cls& View() { return *frame->GetCanvas(0); }

    // The view paints as a paint event has it paint, between turns of the
    // toolkit's loop: it decides itself whether its last picture still holds.
    Picture PaintUnforced()
    {
        Flush();
        wxYield();
        View().PaintView();
        return vxtest::ReadViewPixels(View());
    }

    // Gives the client point where a world point is drawn. gluProject counts y from the bottom and
    // the client area from the top, so y is flipped: in a view 400 high, a projected y of 100
    // becomes 300.
    wxPoint ToClient(const double* point)
    {
        MainGLCanvas_cls& view = View();
        double wx = 0.0, wy = 0.0, wz = 0.0;
        gluProject(point[0], point[1], point[2], view.modelMatrix, view.projectionMatrix, view.viewport, &wx, &wy,
                   &wz);
        return wxPoint(static_cast<int>(std::lround(wx)), view.GetClientSize().y - static_cast<int>(std::lround(wy)));
    }

    // Lit pixels (any channel above 60) in the square of the given half size
    // about a client point.
    int LitAround(const Picture& picture, wxPoint at, int half)
    {
        const wxSize size = View().GetClientSize();
        int n = 0;
        for (int y = at.y - half; y <= at.y + half; ++y)
            for (int x = at.x - half; x <= at.x + half; ++x) {
                // A square that hangs over the edge counts just its part inside the view.
                if (x < 0 || y < 0 || x >= size.x || y >= size.y) continue;
                // The picture's rows run bottom first. In a view 100 wide and 50 high, client
                // point (3, 0) lies in row 49, so its bytes start at (49 * 100 + 3) * 3 = 14709.
                const unsigned char* p = &picture[(static_cast<size_t>(size.y - 1 - y) * size.x + x) * 3];
                n += p[0] > 60 || p[1] > 60 || p[2] > 60 ? 1 : 0;
            }
        return n;
    }

    // Presses and releases the right button with Shift held at one point, without a move between,
    // and lets the loop handle both before the caller reads the pick result.
    void Pick(wxPoint at)
    {
        using namespace viewtest;
        PostMouse(&View(), wxEVT_RIGHT_DOWN, at.x, at.y, kRight, kShift);
        PostMouse(&View(), wxEVT_RIGHT_UP, at.x, at.y, 0, kShift);
        Flush();
    }

    CameraPathCtrl_cls* list = nullptr;
};

TEST_F(CameraPathsInViews, AClickPicksTheCameraOrItsAnchor)
{
    Picture picture = PaintUnforced();
    const CameraPathGLGUI_cls& second = *list->GetSlot(1);
    const wxPoint camera = ToClient(second.GetRecord().position);
    ASSERT_GT(LitAround(picture, camera, 4), 0) << "camera 1's glyph shows";

    Pick(camera);
    EXPECT_EQ(View().GetPickResult().kind, 2);
    // The camera stands in slot 1 and the index is still 0, so the pick's index must not be used
    // as a slot number.
    EXPECT_EQ(View().GetPickResult().index, 0);

    Pick(ToClient(second.GetAnchorPoint()));
    EXPECT_EQ(View().GetPickResult().kind, 3);
    EXPECT_EQ(View().GetPickResult().index, 0);
}

TEST_F(CameraPathsInViews, WhatTheCameraDrawingShowsRepaintsTheView)
{
    CameraPathGLGUI_cls& second = *list->GetSlot(1);
    Picture before = PaintUnforced();
    const wxPoint key = ToClient(second.CamPos.GetKeyValues(1));
    ASSERT_GT(LitAround(before, key, 4), 0) << "the glyph of the key at time 1 shows";
    // Nothing changed: once a picture is kept (one drawn while the window
    // still followed a new size is not), the view lays it back.
    int drawn = -1;
    // Ends after a paint that left the count alone. With a count of 3 at first, one paint may
    // raise it to 4; the next leaves it at 4, which equals the number noted before that paint.
    // Five tries at most, and the last picture stays in before.
    for (int tries = 0; tries < 5 && View().GetSceneDrawCount() != drawn; ++tries) {
        drawn = View().GetSceneDrawCount();
        before = PaintUnforced();
    }
    const int settled = View().GetSceneDrawCount();
    EXPECT_EQ(vxtest::CountDifferingPixels(PaintUnforced(), before, View().GetClientSize()), 0);
    ASSERT_EQ(View().GetSceneDrawCount(), settled) << "an unchanged scene is not drawn again";

    struct Step {
        const char* what;
        std::function<void()> change;
    };
    const Step steps[] = {
        {"the position hidden", [&] { second.CamPos.SetVisible(false); }},
        {"the position shown again", [&] { second.CamPos.SetVisible(true); }},
        {"the key at time 1 moved", [&] {
             const double start[3] = {1.2, 0, 0.8};
             const double moved[3] = {-1.2, 0.6, 0.8};
             second.CamPos.ClearKeys(start);
             second.CamPos.InsertKey(1.0, moved, KeyFrameType::LINEAR, nullptr, nullptr);
         }},
        {"the camera made fish-eye", [&] { second.geometry.value = CameraPath_cls::FishEye; }},
        {"the key selected", [&] { second.CamPos.SetKeySelected(1, true); }},
        {"a hot spot added", [&] { core->GetHotSpots().AddHotSpot(); }},
        {"the hot spot widened", [&] {
             Parameter_cls* spot = core->GetHotSpots().GetList()->GetHotSpot(0);
             const double wide[5] = {0, 0, 0, 0.6, 2};
             spot->ClearKeys(wide);
         }},
    };
    // The steps build on one another and each picture is compared with the one before, so their
    // order counts: the position is hidden before it is shown, and the hot spot is added before it
    // is widened.
    for (const Step& step : steps) {
        step.change();
        // Read after the change and before the paint, so the rise has to come from the paint
        // itself.
        const int draws = View().GetSceneDrawCount();
        const Picture after = PaintUnforced();
        EXPECT_GT(View().GetSceneDrawCount(), draws) << step.what;
        EXPECT_GT(vxtest::CountDifferingPixels(after, before, View().GetClientSize()), 0) << step.what;
        before = after;
    }
}

// The values at 0 and 1 differ, so one left at a key's time shows up. At a time of 1/3, for
// example, camera 1's x is 1.2 - 2.4 / 3 = 0.4, neither 1.2 nor -1.2.
TEST_F(CameraPathsInViews, APaintLeavesEveryDrawnValueAtTheSceneTime)
{
    CameraPathGLGUI_cls& second = *list->GetSlot(1);
    const double anchorLater[3] = {0.5, 0.5, 0};
    second.AncPos.SetTimeDependentFlag(true);
    second.AncPos.InsertKey(1.0, anchorLater, KeyFrameType::LINEAR, nullptr, nullptr);
    second.CamPos.SetKeySelected(0, true);
    core->GetHotSpots().AddHotSpot();
    Parameter_cls* spot = core->GetHotSpots().GetList()->GetHotSpot(0);
    ASSERT_NE(spot, nullptr);
    const double spotLater[5] = {1, 1, 1, 0.5, 3};
    spot->InsertKey(1.0, spotLater, KeyFrameType::LINEAR, nullptr, nullptr);
    SetActiveParameter(&second.CamPos);
    SceneTime_cls& time = frame->GetSceneTime();
    time.SetCurrentFrame(time.GetSceneLength() / 3);
    frame->ApplySettings();
    PaintUnforced();
    PaintUnforced();

    const double t = time.GetTime();
    std::vector<Parameter_cls*> drawn = {spot};
    for (int32_t i = 0; i < list->GetCount(); ++i) {
        CameraPathGLGUI_cls& camera = *list->GetSlot(i);
        drawn.insert(drawn.end(), {&camera.CamPos, &camera.CamTop, &camera.AncPos, &camera.CamRotYPR});
    }
    for (Parameter_cls* parameter : drawn) {
        // EvaluateInto writes through a bare pointer, so the buffer gets the parameter's dimension
        // first. The comparison is exact because both sides should come from the same evaluation
        // at the same time.
        std::vector<double> expected(static_cast<size_t>(parameter->GetDimension()));
        parameter->EvaluateInto(t, expected.data());
        EXPECT_EQ(std::vector<double>(parameter->GetValue(), parameter->GetValue() + parameter->GetDimension()),
                  expected)
            << parameter->GetName();
    }
}

} // namespace
