// Mouse events posted to real views under a display: what navigation, the
// wheel, inertia and the key forwarding do to the views' records.
#include <algorithm>
#include <array>
#include <cmath>

#include <gtest/gtest.h>
#include <wx/frame.h>

#include "app/Preference.h"
#include "app/PreferenceMouseBindings.h"
#include "core/CommandIds.h"
#include "view/MouseState.h"
#include "view/ViewMouseKit.h"
#include "view/ViewPanelFixture.h"

namespace {

using viewtest::kAlt;
using viewtest::kCtrl;
using viewtest::kLeft;
using viewtest::PostMouse;
using viewtest::ViewPanels;
using vxtest::Flush;

// Reads exactly three doubles from each pointer. Besides positions, the tests pass frame
// directions and up vectors through it, and with a zero vector as `b` it gives the length of `a`.
double Distance(const double* a, const double* b)
{
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// The anchor is read from the shared view state at each call, so a before and after comparison
// measures the camera's own movement as long as the anchor stays put in between.
double AnchorDistance(MainGLCanvas_cls* view) { return Distance(view->viewRecord.position, GetViewState().anchor.position); }

// Reads as the size of a change between two states of one vector, be it a position or a frame
// axis.
double Change(const double* a, const double* b) { return Distance(a, b); }

// Press, a few motion steps to (x1, y1), release, all with the same buttons
// and modifiers.
void Drag(MainGLCanvas_cls* view, int x0, int y0, int x1, int y1, int buttons, int modifiers, int steps = 3)
{
    PostMouse(view, wxEVT_LEFT_DOWN, x0, y0, buttons, modifiers);
    // Multiplying before dividing makes the last step land exactly on (x1, y1) in integer
    // arithmetic: 40 pixels in 3 steps give offsets 13, 26 and 40.
    for (int i = 1; i <= steps; ++i)
        PostMouse(view, wxEVT_MOTION, x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps, buttons, modifiers);
    // The release reports no button held but keeps the modifiers, so a Ctrl drag ends with Ctrl
    // still down.
    PostMouse(view, wxEVT_LEFT_UP, x1, y1, 0, modifiers);
}

TEST_F(ViewPanels, OrbitKeepsTheAnchorDistanceAndAsksForSettings)
{
    ASSERT_TRUE(ShowViews());
    LinkViews();
    MainGLCanvas_cls* view = View(0);
    const wxSize size = view->GetClientSize();
    // A copy by value, since the drag changes the view's own record.
    const CameraRecord_cls before = view->viewRecord;
    const double distance = AnchorDistance(view);

    // The drag starts in the middle of the view, because one that starts at the border rolls a
    // free view instead of orbiting it.
    Drag(view, size.x / 2, size.y / 2, size.x / 2 + 40, size.y / 2 + 20, kLeft, 0);
    EXPECT_GT(Change(view->viewRecord.position, before.position), 1e-3) << "the view orbited";
    EXPECT_NEAR(AnchorDistance(view), distance, 1e-6);
    EXPECT_EQ(GetViewState().activeView, view);
    EXPECT_EQ(GetViewState().lastNavigatedView, view);
    EXPECT_FALSE(view->HasCapture()) << "the release gives the mouse back";
    EXPECT_FALSE(view->inertia);
    // The commands are looked at after the pending events have been handled.
    Flush();
    EXPECT_NE(std::find(commands->commands.begin(), commands->commands.end(), cmd::ApplySettings),
              commands->commands.end());
}

TEST_F(ViewPanels, BorderDragRollsAFreeViewAboutItsLineOfSight)
{
    ASSERT_TRUE(ShowViews());
    MainGLCanvas_cls* view = View(0);
    const wxSize size = view->GetClientSize();
    const CameraRecord_cls before = view->viewRecord;

    // Two pixels from the left edge counts as the border. The pointer moves straight down along
    // it.
    Drag(view, 2, size.y / 2, 2, size.y / 2 + 30, kLeft, 0);
    // Position and line of sight must both hold, so the turned up vector checked below can come
    // from nothing but a roll.
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(view->viewRecord.position[i], before.position[i], 1e-12) << i;
        EXPECT_NEAR(view->viewRecord.frame.direction[i], before.frame.direction[i], 1e-9) << i;
    }
    EXPECT_GT(Change(view->viewRecord.frame.up, before.frame.up), 1e-3) << "the top turned";
}

TEST_F(ViewPanels, OneWheelNotchScalesTheDistanceByTenPercent)
{
    ASSERT_TRUE(ShowViews());
    MainGLCanvas_cls* view = View(0);
    const wxSize size = view->GetClientSize();
    const double distance = AnchorDistance(view);
    // A wheel rotation of 120 is one notch in wxWidgets.
    PostMouse(view, wxEVT_MOUSEWHEEL, size.x / 2, size.y / 2, 0, 0, 120);
    EXPECT_NEAR(AnchorDistance(view), 1.1 * distance, 1e-6);

    // With the preferences' zoom inversion the notch goes the other way.
    Preference_cls preferences(nullptr, nullptr);
    ASSERT_TRUE(preferences.ParseConfig(wxT("GUI_ZOOM_INVERT=1")));
    PreferenceMouseBindings_cls bindings(preferences);
    view->SetMouseBindings(bindings);
    // A new baseline: the inverted notch takes 10 percent off the distance already zoomed to. The
    // two notches therefore do not cancel; together they leave 1.1 * 0.9 = 0.99 of the first
    // distance.
    const double zoomed = AnchorDistance(view);
    PostMouse(view, wxEVT_MOUSEWHEEL, size.x / 2, size.y / 2, 0, 0, 120);
    EXPECT_NEAR(AnchorDistance(view), 0.9 * zoomed, 1e-6);
    // Gives the view its default bindings back while the local preferences and bindings still
    // exist.
    view->SetMouseBindings(DefaultMouseBindings());
}

TEST_F(ViewPanels, AxisViewPansAtHalfSpeedAndStaysStillForABorderDrag)
{
    ASSERT_TRUE(ShowViews());
    MainGLCanvas_cls* view = View(2); // from -X
    ASSERT_EQ(view->GetViewMode(), 1);
    const wxSize size = view->GetClientSize();
    const int x0 = size.x / 2;
    const int y0 = size.y / 2;
    // Set before the record is copied, so that the expected pan below takes its depth from the
    // same anchor as the view's pan.
    view->SetViewAnchor();
    const CameraRecord_cls before = view->viewRecord;

    // A single motion step, to match the single Pan call that computes the expected move.
    Drag(view, x0, y0, x0 + 12, y0 + 6, kLeft, 0, 1);
    // The same step at full speed.
    CameraRecord_cls full = before;
    // The scale and the horizontal factor go in before Pan, which turns the normalised mouse step
    // into a move of the copy; the view's record is not touched.
    full.SetMoveScale(full.AnchorDepth());
    full.SetHorizontalFactor(view->GetAspect());
    full.Pan(NormaliseMouseX(x0, size.x), NormaliseMouseY(y0, size.y), NormaliseMouseX(x0 + 12, size.x),
             NormaliseMouseY(y0 + 6, size.y), 4, nullptr);
    double fullMove = 0.0;
    for (int i = 0; i < 3; ++i) {
        const double moved = view->viewRecord.position[i] - before.position[i];
        const double wanted = full.position[i] - before.position[i];
        EXPECT_NEAR(moved, 0.5 * wanted, 1e-9) << i;
        fullMove += std::fabs(wanted);
    }
    // Without a real move the half-speed check would pass on zeros, since half of nothing is
    // nothing.
    EXPECT_GT(fullMove, 1e-3);

    const CameraRecord_cls panned = view->viewRecord;
    // The same border drag that rolls a free view must leave this one's position as the pan left
    // it.
    Drag(view, 2, y0, 2, y0 + 30, kLeft, 0);
    EXPECT_TRUE(view->viewRecord.SamePosition(panned));
}

TEST_F(ViewPanels, InertiaKeepsTurningUntilTwoStillStepsBeforeRelease)
{
    ASSERT_TRUE(ShowViews());
    MainGLCanvas_cls* view = View(0);
    const wxSize size = view->GetClientSize();
    const int x = size.x / 2;
    const int y = size.y / 2;
    bool repaintLinked = false;

    // Ctrl held through the drag is what leaves the inertia on after the release.
    Drag(view, x, y, x + 30, y, kLeft, kCtrl);
    ASSERT_TRUE(view->inertia);
    const double distance = AnchorDistance(view);
    for (int step = 0; step < 3; ++step) {
        // Taken anew in each round, so every idle step has to turn the view further and not just
        // differ from the release.
        const CameraRecord_cls before = view->viewRecord;
        EXPECT_TRUE(view->UpdateNavigation(repaintLinked, true));
        EXPECT_GT(Change(view->viewRecord.position, before.position), 1e-4) << "idle step " << step;
        EXPECT_NEAR(AnchorDistance(view), distance, 1e-6);
    }

    // Held still for two idle steps before the release: the turn stops.
    PostMouse(view, wxEVT_LEFT_DOWN, x, y, kLeft, kCtrl);
    PostMouse(view, wxEVT_MOTION, x + 20, y, kLeft, kCtrl);
    // Two navigation steps with no motion event between them count as holding still, though the
    // button is still down.
    view->UpdateNavigation(repaintLinked, true);
    view->UpdateNavigation(repaintLinked, true);
    PostMouse(view, wxEVT_LEFT_UP, x + 20, y, 0, kCtrl);
    const CameraRecord_cls stopped = view->viewRecord;
    // One more idle step after the release would carry the turn on if any were left.
    view->UpdateNavigation(repaintLinked, true);
    EXPECT_LT(Change(view->viewRecord.position, stopped.position), 1e-12);

    // A plain orbit ends the inertia.
    Drag(view, x, y, x + 10, y, kLeft, 0);
    EXPECT_FALSE(view->inertia);
}

TEST_F(ViewPanels, WheelOverAnotherViewMovesTheFocusThere)
{
    ASSERT_TRUE(ShowViews());
    LinkViews();
    MainGLCanvas_cls* view = View(0);
    MainGLCanvas_cls* other = View(1);
    view->Activate();
    const double distance = AnchorDistance(view);
    // A point 20 pixels inside the other view, expressed in the first view's client coordinates:
    // the event goes to the first view while the cursor lies over the other.
    const wxPoint inOther = view->ScreenToClient(other->GetScreenRect().GetPosition() + wxPoint(20, 20));
    PostMouse(view, wxEVT_MOUSEWHEEL, inOther.x, inOther.y, 0, 0, 120);
    EXPECT_EQ(GetViewState().activeView, other);
    EXPECT_NEAR(AnchorDistance(view), distance, 1e-12) << "the view under the cursor takes the wheel";
}

TEST_F(ViewPanels, AltLeftDragZoomsAsTheMiddleButton)
{
    ASSERT_TRUE(ShowViews());
    MainGLCanvas_cls* view = View(0);
    const wxSize size = view->GetClientSize();
    const CameraRecord_cls before = view->viewRecord;
    const double distance = AnchorDistance(view);
    Drag(view, size.x / 2, size.y / 2, size.x / 2, size.y / 2 + 20, kLeft, kAlt);
    EXPECT_LT(AnchorDistance(view), distance - 1e-3) << "dragging down comes closer";
    // An unchanged line of sight tells the zoom from an orbit, which would also move the camera.
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(view->viewRecord.frame.direction[i], before.frame.direction[i], 1e-9);
}

TEST_F(ViewPanels, KeysFromEveryViewReachTheMainWindow)
{
    ASSERT_TRUE(ShowViews());
    int mainKeys = 0;
    frame->Bind(wxEVT_KEY_DOWN, [&mainKeys](wxKeyEvent&) { ++mainKeys; });
    // Key events are not command events, so wxWidgets does not pass them up to parent windows by
    // itself; the count rises only if the view forwards them.
    wxKeyEvent key(wxEVT_KEY_DOWN);
    key.m_keyCode = 'P';
    View(0)->GetEventHandler()->ProcessEvent(key);
    // Exactly one, so a key forwarded twice fails as well.
    EXPECT_EQ(mainKeys, 1);

    // View 4 lives in a window of its own whose parent is the main window.
    auto* owner = new wxFrame(nullptr, wxID_ANY, "main");
    int ownerKeys = 0;
    owner->Bind(wxEVT_KEY_DOWN, [&ownerKeys](wxKeyEvent&) { ++ownerKeys; });
    auto* extraWindow = new wxFrame(owner, wxID_ANY, "Extra");
    auto* panel = new GLCanvasCtrl_cls(extraWindow, &host, 0, wxT("Extra"), nullptr, 4, 0);
    wxKeyEvent extraKey(wxEVT_KEY_DOWN);
    extraKey.m_keyCode = 'P';
    panel->GetView()->GetEventHandler()->ProcessEvent(extraKey);
    EXPECT_EQ(ownerKeys, 1);
    // The child window goes first: deleting the owner would destroy it too, and this pointer would
    // then dangle.
    delete extraWindow;
    delete owner;
}

TEST_F(ViewPanels, NavigationCommandsMoveTheAnchorAndToggleThePerspective)
{
    ASSERT_TRUE(ShowViews());
    MainGLCanvas_cls* view = View(0);
    // ProcessEvent handles the command before it returns, so each result can be checked right
    // after the call.
    const auto run = [view](int id) {
        wxCommandEvent event(wxEVT_MENU, id);
        event.SetEventObject(view);
        view->GetEventHandler()->ProcessEvent(event);
    };
    Flush();
    // Drops what showing the views has queued, so that the count of two below belongs to the two
    // toggles.
    commands->commands.clear();
    run(cmd::ViewTogglePerspective);
    EXPECT_EQ(view->geometry.value, 1);
    run(cmd::ViewTogglePerspective);
    EXPECT_EQ(view->geometry.value, 0);
    Flush();
    EXPECT_EQ(std::count(commands->commands.begin(), commands->commands.end(), cmd::ApplySettings), 2);

    // Center Item: the anchor goes to the manipulator's position.
    host.boxSize.ClearKeys(std::array<double, 6>{0.0, 0.0, 0.0, 1.0, 1.0, 1.0}.data());
    SetActiveParameter(&host.boxSize);
    // A reference into the shared view state, so the position written here is the one the command
    // finds.
    GizmoEditState& gizmo = GetViewState().gizmo;
    // Three different values, so mixed-up axes would show. The anchor must equal them exactly,
    // without a tolerance.
    gizmo.position[0] = 0.25;
    gizmo.position[1] = 0.5;
    gizmo.position[2] = -1.0;
    run(cmd::ViewCenterItem);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(GetViewState().anchor.position[i], gizmo.position[i]);
    const double* aim = view->viewRecord.frame.direction;
    double toAnchor[3];
    for (int i = 0; i < 3; ++i) toAnchor[i] = GetViewState().anchor.position[i] - view->viewRecord.position[i];
    // The distance from the zero vector is the length of toAnchor; dividing by it gives the unit
    // vector that the view's direction is compared with.
    const double length = Distance(toAnchor, std::array<double, 3>{0, 0, 0}.data());
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(aim[i], toAnchor[i] / length, 1e-9) << "the view aims at it";
    // The anchor is away from the origin on every axis by now, so reaching zero takes a real move.
    run(cmd::ViewCenterOrigin);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(GetViewState().anchor.position[i], 0.0);
    // Clears the shared active parameter, which would otherwise keep pointing at this fixture's
    // host.
    SetActiveParameter(nullptr);
}

} // namespace
