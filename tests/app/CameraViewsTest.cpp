// The main window's cameras, views and stereo settings joined: a view looks
// through a real camera of the list, a camera key is taken from a real view,
// and the cameras and the views looking through them follow the one set of
// stereo settings.
#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>

#include <gtest/gtest.h>
#include <wx/combobox.h>

#include "CoreFixture.h"
#include "app/FrameCameraPaths.h"
#include "app/FrameMain.h"
#include "core/AnimationContext.h"
#include "core/CommandIds.h"
#include "core/SceneTime.h"
#include "scene/CameraPathCtrl.h"
#include "support/ComboChoice.h"
#include "support/RecordingPresenter.h"
#include "view/GLCanvasCtrl.h"
#include "view/MainGLCanvas.h"
#include "view/StereoGram.h"
#include "view/ViewShared.h"

namespace {

using apptest::CoreTest;

constexpr double kDegree = 3.14159 / 180.0;

void Send(FrameMain_cls& frame, int id)
{
    wxCommandEvent event(wxEVT_MENU, id);
    frame.ProcessWindowEvent(event);
}

// What the user does: picks the entry in the view panel's choice.
void Choose(GLCanvasCtrl_cls* panel, const wxString& text) { vxtest::ChooseComboText(panel->viewChoice, text); }

void ExpectPoint(const double* seen, double x, double y, double z, double tolerance = 1e-12)
{
    EXPECT_NEAR(seen[0], x, tolerance);
    EXPECT_NEAR(seen[1], y, tolerance);
    EXPECT_NEAR(seen[2], z, tolerance);
}

class CameraViewsTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        if (IsSkipped()) return;
        list = frame->GetCameraPaths().GetList();
        savedAnchor = GetViewState().anchor;
        // Camera 1 stands at (2, 1, 4) looking at (2, 1, 0), orthographic
        // with a 30 degree angle; camera 0 keeps the defaults.
        list->AddCamera();
        CameraPathGLGUI_cls& second = *list->GetSlot(1);
        const double position[3] = {2, 1, 4};
        const double anchor[3] = {2, 1, 0};
        second.CamPos.ClearKeys(position);
        second.AncPos.ClearKeys(anchor);
        second.viewAngle.value = 30.0;
        second.geometry.value = CameraPath_cls::Orthographic;
        frame->ApplySettings();
        Send(*frame, cmd::RefillViewChoices);
    }
    void TearDown() override
    {
        GetViewState().anchor = savedAnchor;
        CoreTest::TearDown();
    }

    CameraPathCtrl_cls* list = nullptr;
    CameraRecord_cls savedAnchor;
};

TEST_F(CameraViewsTest, AViewSwitchedToACameraShowsThatCamerasRecordAndFollowsIt)
{
    MainGLCanvas_cls* view = frame->GetCanvas(2);
    CameraPathGLGUI_cls& second = *list->GetSlot(1);
    Choose(frame->GetCanvasPanel(2), wxT("Cam1"));
    EXPECT_EQ(view->GetViewMode(), MainGLCanvas_cls::kFirstCameraMode + 1);
    ASSERT_NE(view->GetLinkedCamera(), nullptr);
    EXPECT_EQ(view->GetLinkedCamera(), frame->GetCameraPaths().GetViewCamera(1));
    EXPECT_EQ(view->GetCamera(), view->GetLinkedCamera());
    ExpectPoint(view->viewRecord.position, 2, 1, 4);
    ExpectPoint(view->viewRecord.frame.direction, 0, 0, -1);
    ExpectPoint(view->viewRecord.frame.up, 0, 1, 0);
    // The camera's projection, not the view's own.
    EXPECT_TRUE(view->IsOrtho());
    view->LimitViewAngle();
    EXPECT_EQ(view->projection.angle, 30.0);
    // The view orbits about the camera's anchor.
    view->SetViewAnchor();
    EXPECT_NEAR(view->viewRecord.AnchorDistance(), 4.0, 1e-12);

    // The camera moves and turns: the view follows at the next refresh, and
    // the other views keep their own records.
    const CameraRecord_cls free = frame->GetCanvas(0)->viewRecord;
    const double moved[3] = {-1, 1, 4};
    const double turns[3] = {90, 0, 0};
    second.CamPos.ClearKeys(moved);
    second.CamRotYPR.ClearKeys(turns);
    frame->RequestCameraReevaluation();
    frame->RefreshCanvas(-1, false);
    ExpectPoint(view->viewRecord.position, -1, 1, 4);
    // Looking at (2, 1, 0) along (0.6, 0, -0.8), then yawed onto the former
    // side vector.
    EXPECT_TRUE(view->viewRecord.IsSame(second.GetRecord()));
    ExpectPoint(view->viewRecord.frame.direction, 0.8, 0, 0.6, 1e-5);
    EXPECT_TRUE(frame->GetCanvas(0)->viewRecord.IsSame(free));

    // Views that are bound to no camera look through the active one.
    EXPECT_EQ(frame->GetCanvas(0)->GetCamera(), frame->GetCameraPaths().GetActiveViewCamera());
    list->SetActiveIndex(1);
    EXPECT_EQ(frame->GetCanvas(0)->GetCamera(), frame->GetCameraPaths().GetViewCamera(1));
    EXPECT_EQ(frame->GetCameraPaths().GetViewCamera(2), nullptr) << "only cameras in use";
    EXPECT_EQ(frame->GetCameraPaths().GetViewCamera(-1), nullptr);
}

TEST_F(CameraViewsTest, ViewsNeverLookThroughACameraTheListNoLongerHolds)
{
    MainGLCanvas_cls* view = frame->GetCanvas(2);
    GLCanvasCtrl_cls* panel = frame->GetCanvasPanel(2);
    Choose(panel, wxT("Cam1"));
    ASSERT_NE(view->GetLinkedCamera(), nullptr);

    // Camera 1 is deleted: the commands the list posts free the view.
    vxtest::Ui().Reset();
    list->SetActiveIndex(1);
    list->DeleteActiveCamera();
    for (int id : vxtest::Ui().PostedCommands()) Send(*frame, id);
    EXPECT_EQ(view->GetLinkedCamera(), nullptr);
    EXPECT_EQ(view->GetViewMode(), MainGLCanvas_cls::kModeFree);
    EXPECT_EQ(panel->viewChoice->GetSelection(), 0);
    EXPECT_EQ(panel->viewChoice->FindString(wxT("Cam1")), wxNOT_FOUND);

    Choose(panel, wxT("Cam0"));
    ASSERT_NE(view->GetLinkedCamera(), nullptr);

    // A fresh list: the view looks through its first camera, never the old one's.
    frame->SetCameraPaths(std::make_unique<FrameCameraPaths_cls>(*frame));
    EXPECT_EQ(view->GetLinkedCamera(), frame->GetCameraPaths().GetViewCamera(0));
    EXPECT_EQ(view->GetViewMode(), MainGLCanvas_cls::kFirstCameraMode);
    frame->RefreshCanvas(-1, false);
    ExpectPoint(view->viewRecord.position, 0, 0, 1.5);

    // No list: the view is free again.
    frame->SetCameraPaths(nullptr);
    EXPECT_EQ(view->GetLinkedCamera(), nullptr);
    EXPECT_EQ(view->GetViewMode(), MainGLCanvas_cls::kModeFree);
}

TEST_F(CameraViewsTest, ACameraKeyTakenFromAViewStoresTheViewsRecordAndTheAnchor)
{
    frame->GetSceneTime().SetSceneLength(10);
    frame->GetSceneTime().SetCurrentFrame(5);
    const double now = frame->GetSceneTime().GetTime();
    CameraPathGLGUI_cls& active = *list->GetActiveCamera();
    ViewProcessState& state = GetViewState();

    struct Case {
        const char* what;
        int view;
        const char* choice; // null: the view keeps its mode
        bool stored;
        double position[3];
        double up[3];
    };
    // View 0 is free at a record of the test's; view 1 shows an axis view,
    // which gives no key; view 2 looks through camera 1.
    const Case cases[] = {
        {"free view", 0, nullptr, true, {1, 2, 3}, {1, 0, 0}},
        {"axis view", 1, nullptr, false, {}, {}},
        {"camera view", 2, "Cam1", true, {2, 1, 4}, {0, 1, 0}},
    };
    frame->GetCanvas(0)->viewRecord = CameraRecord_cls(1, 2, 3, 0, 0, -1, 1, 0, 0, 0, -1, 0);
    CommandHistory_cls& history = GetCommandHistory();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MainGLCanvas_cls* view = frame->GetCanvas(c.view);
        if (c.choice) Choose(frame->GetCanvasPanel(c.view), wxString(c.choice));
        state.lastNavigatedView = view;
        ASSERT_EQ(frame->GetViews().GetLastNavigatedView(), c.view);
        const int32_t length = history.GetLength();

        Send(*frame, cmd::SetCameraKeyPosition);
        if (!c.stored) {
            EXPECT_EQ(history.GetLength(), length);
            EXPECT_EQ(active.CamPos.GetKeyCount(), 1);
            continue;
        }
        ASSERT_EQ(active.CamPos.GetKeyCount(), 2);
        EXPECT_EQ(active.CamPos.GetKeyTime(1), now);
        ExpectPoint(active.CamPos.GetKeyValues(1), c.position[0], c.position[1], c.position[2]);
        ExpectPoint(active.CamTop.GetKeyValues(1), c.up[0], c.up[1], c.up[2]);
        ASSERT_TRUE(history.Undo()) << "one step";
        EXPECT_EQ(active.CamPos.GetKeyCount(), 1);
        EXPECT_EQ(active.CamTop.GetKeyCount(), 1);
    }

    // The anchor key comes from the anchor the views share, from any view.
    const double anchor[3] = {0.25, 0.5, -1};
    std::copy(anchor, anchor + 3, state.anchor.position);
    Send(*frame, cmd::SetCameraKeyAnchor);
    ASSERT_EQ(active.AncPos.GetKeyCount(), 2);
    ExpectPoint(active.AncPos.GetKeyValues(1), 0.25, 0.5, -1);
    EXPECT_EQ(list->GetSlot(1)->AncPos.GetKeyCount(), 1) << "only the active camera takes the key";
}

TEST_F(CameraViewsTest, StereoSettingsReachTheCamerasAndTheViewsLookingThroughThem)
{
    StereoGram_cls* stereo = frame->GetStereoSettings();
    ASSERT_NE(stereo, nullptr);
    CameraPathGLGUI_cls& second = *list->GetSlot(1);
    for (int32_t i = 0; i < CameraPathCtrl_cls::kPoolSize; ++i)
        EXPECT_EQ(list->GetSlot(i)->GetStereoGram(), frame->GetStereo().GetCameraStereo());
    MainGLCanvas_cls* view = frame->GetCanvas(2);
    Choose(frame->GetCanvasPanel(2), wxT("Cam1"));
    EXPECT_EQ(view->GetStereo(), stereo);
    EXPECT_EQ(view->GetLinkedCamera()->GetStereoSettings(), stereo);

    // The settings as a project sets them: off-axis, left eye, pitch 15,
    // toe-in 5 degrees; eye distance 0.1 from the start.
    std::istringstream none;
    for (const char* line : {"StereogramType=1", "StereogramEye=1", "StereoGramPitchAngle=15",
                             "StereoGramToeInAngle=5"})
        frame->GetStereo().ReadConfig(none, wxString(line));
    frame->ApplySettings();

    // The pitch turns the camera's eye record about its side vector.
    EXPECT_EQ(second.GetStereoPitch(), 15.0);
    CameraRecord_cls pitched = view->viewRecord;
    view->ApplyStereoPitch(&pitched);
    ExpectPoint(pitched.frame.direction, 0, std::sin(15 * kDegree), -std::cos(15 * kDegree), 1e-12);

    // The left eye moves half the eye distance against the side vector, in
    // the camera's own offset and in the view looking through it.
    CameraRecord_cls eye = second.GetRecord();
    second.OffsetEye(eye);
    ExpectPoint(eye.position, 2 - 0.05, 1, 4);
    view->SyncViewFromCamera();
    view->OffsetViewForEye(1);
    ExpectPoint(view->viewRecord.position, 2 - 0.05, 1, 4);
    EXPECT_EQ(stereo->GetEyeMode(), 1u) << "the eye setting is restored";

    // The focus lies where the eyes turned in by 5 degrees meet.
    const double focus = 0.05 / std::tan(5 * std::acos(-1.0) / 180.0);
    EXPECT_NEAR(second.GetFocusDistance(), focus, 1e-9);
    ExpectPoint(second.GetFocusPoint(), 2, 1, 4 - focus, 1e-9);

    // Toe-in turns each eye inwards: the left one by +5 degrees of yaw.
    frame->GetStereo().ReadConfig(none, wxT("StereogramType=2"));
    view->SyncViewFromCamera();
    view->OffsetViewForEye(1);
    EXPECT_NEAR(view->viewRecord.frame.direction[0], std::sin(5 * kDegree), 1e-12);

    // Without the settings the cameras and views are plain again.
    frame->SetStereo(nullptr);
    EXPECT_EQ(second.GetStereoGram(), nullptr);
    EXPECT_EQ(second.GetStereoPitch(), 0.0);
    EXPECT_EQ(view->GetStereo(), nullptr);
}

} // namespace
