// The main window's cameras: the real camera list behind the window's
// camera-paths link.
#include <algorithm>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CoreFixture.h"
#include "animation/CameraTopKeys.h"
#include "app/FrameMain.h"
#include "app/ImportList.h"
#include "app/Main.h"
#include "core/AnimationContext.h"
#include "core/CommandIds.h"
#include "core/DF3SeqCtrl.h"
#include "core/SceneTime.h"
#include "core/SceneTimeLinks.h"
#include "core/TextCodec.h"
#include "scene/CameraPathCtrl.h"
#include "support/RecordingPresenter.h"
#include "support/TestEnv.h"

namespace {

using apptest::CoreTest;
using apptest::Flush;
using apptest::Name;

// The time-line rows the window binds and selects.
class RecordingTimeLine : public TimeLineLink_cls {
public:
    // Labels are kept in call order, and an empty label is recorded like the others, which is how
    // the deletion test sees a cleared row selection.
    void SelectRow(const wxString& label) override { selections.push_back(label); }
    void SetRowParameter(const wxString& label, Parameter_cls& parameter) override
    {
        // The address is stored, not a copy, because the tests compare which camera's parameter a
        // row was bound to, not its values. The parameter has to outlive the recorded row.
        rows.push_back({label, &parameter});
    }
    std::vector<wxString> selections;
    std::vector<std::pair<wxString, Parameter_cls*>> rows;
};

// One view navigated last, showing the free view at a record of the test's.
class OneView : public ViewsLink_cls {
public:
    int32_t GetLastNavigatedView() override { return 0; }
    bool ShowsFreeOrCameraView(int32_t view) override { return free; }
    bool GetViewRecord(int32_t view, CameraRecord_cls& out) override
    {
        // The record is filled in before the view is checked, so a caller asking for a view other
        // than 0 gets the data together with a false result.
        out = record;
        return view == 0;
    }
    bool GetAnchorPoint(double* point) override
    {
        std::copy(anchor, anchor + 3, point);
        return true;
    }
    bool free = true;
    // The set-key test reads some of these numbers back: the third one, 3, as the last value of
    // the position key, and 1 as the first value of the top key.
    CameraRecord_cls record{1, 2, 3, 0, 0, -1, 1, 0, 0, 0, -1, 0};
    double anchor[3] = {0.25, 0.5, -1};
};

// Overrides nothing, since the stereo test compares only the address the cameras are given.
class PlainStereo : public CameraStereoLink_cls {};

// The settings are a member, so the pointer handed out is valid only as long as this object, which
// the window owns once SetStereo has taken it.
class StereoWithCameras : public StereoLink_cls {
public:
    CameraStereoLink_cls* GetCameraStereo() override { return &settings; }
    PlainStereo settings;
};

// Runs the handler before it returns, so a test can check the result on the next line without
// flushing a queue.
void SendCameraCommand(FrameMain_cls& frame, int id)
{
    wxCommandEvent event(wxEVT_MENU, id);
    frame.ProcessWindowEvent(event);
}

class FrameCamerasTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        // A skip in the base set-up leaves only that function, so it has to be asked for here
        // before the window is used.
        if (IsSkipped()) return;
        list = frame->GetCameraPaths().GetList();
        // The controller receives a plain pointer to a member of the fixture. TearDown takes it
        // back before the member is destroyed.
        frame->GetDataController()->SetTimeLineGUI(&timeLine);
    }
    void TearDown() override
    {
        if (frame) frame->GetDataController()->SetTimeLineGUI(nullptr);
        // The active parameter is shared by the whole program and may point into the window's
        // cameras, so it is cleared before the base class takes the window down.
        SetActiveParameter(nullptr);
        CoreTest::TearDown();
    }

    // Borrowed from the window and null until SetUp has run. Slots address the whole pool, while
    // the count covers only the cameras in use.
    CameraPathCtrl_cls* list = nullptr;
    RecordingTimeLine timeLine;
};

TEST_F(FrameCamerasTest, TheWindowHoldsSixteenCamerasWithOneInUse)
{
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(frame->GetCameraPaths().GetCount(), 1);
    for (int32_t i = 0; i < CameraPathCtrl_cls::kPoolSize; ++i) EXPECT_NE(list->GetSlot(i), nullptr);

    // Every camera in use, each parameter once, is what the rescaling of key
    // times works on; a camera of the pool that is not in use is not.
    list->InsertCamera(1, nullptr, false);
    std::vector<Parameter_cls*> parameters;
    frame->GetCameraPaths().CollectPathParameters(parameters);
    // Two cameras in use with five parameters each give ten entries. The vectors are compared
    // whole, so the order within a camera and between cameras counts too.
    std::vector<Parameter_cls*> expected;
    for (int32_t i = 0; i < 2; ++i) {
        CameraPathGLGUI_cls& camera = *list->GetSlot(i);
        expected.insert(expected.end(),
                        {&camera.CamPos, &camera.CamTop, &camera.CamRotYPR, &camera.AncPos, &camera.CamSky});
    }
    EXPECT_EQ(parameters, expected);
    core->RebuildParameterList();
    for (Parameter_cls* parameter : parameters)
        EXPECT_EQ(std::count(AllParameters().begin(), AllParameters().end(), parameter), 1);
    // Slots 0 and 1 are in use after the insert, so slot 2 is the first one whose parameters must
    // stay out of the list.
    EXPECT_EQ(std::count(AllParameters().begin(), AllParameters().end(), &list->GetSlot(2)->CamPos), 0);

    // The window's evaluation reaches every camera of the pool.
    frame->ApplySettings();
    for (int32_t i = 0; i < CameraPathCtrl_cls::kPoolSize; ++i)
        EXPECT_EQ(list->GetSlot(i)->GetLastTime(), frame->GetSceneTime().GetTime());
}

TEST_F(FrameCamerasTest, StereoSettingsReachEveryCamera)
{
    auto stereo = std::make_unique<StereoWithCameras>();
    // Taken before the move empties the pointer. The object itself stays where it is, so the
    // address remains valid while the window owns it.
    CameraStereoLink_cls* settings = &stereo->settings;
    frame->SetStereo(std::move(stereo));
    for (int32_t i = 0; i < CameraPathCtrl_cls::kPoolSize; ++i) EXPECT_EQ(list->GetSlot(i)->GetStereoGram(), settings);
    // Without the link each slot has to drop its pointer, or a camera would keep the address of
    // settings it no longer shares with the window.
    frame->SetStereo(nullptr);
    for (int32_t i = 0; i < CameraPathCtrl_cls::kPoolSize; ++i) EXPECT_EQ(list->GetSlot(i)->GetStereoGram(), nullptr);
}

TEST_F(FrameCamerasTest, ImportedCamerasReadBackFromTheProjectFile)
{
    // Three cameras of another project, written as a project writes them.
    CameraPathCtrl_cls written(nullptr, nullptr);
    // The list starts with one camera, so inserts at 1 and 2 make three, with indices 0 to 2.
    written.InsertCamera(1, nullptr, false);
    written.InsertCamera(2, nullptr, false);
    for (int32_t i = 0; i < 3; ++i) {
        // Each camera gets its own numbers, angles 20, 21 and 22 and first position values 0, 1
        // and 2, so a lost or swapped camera shows up when they are read back.
        written.GetCamera(i)->viewAngle.value = 20.0 + i;
        const double position[3] = {double(i), 0, 4};
        // The parameter already has its starting key, so this one becomes key 1 and the count 2,
        // which is what the imported cameras are checked for.
        written.GetCamera(i)->CamPos.InsertKey(0.5, position, KeyFrameType::LINEAR, nullptr, nullptr);
    }
    const vxtest::TempDir folder;
    const auto file = folder / "other.nbp";
    {
        // The inner block closes the stream, so the whole text is on disk before the import opens
        // the file.
        std::ofstream out(file, std::ios::binary);
        out << "MemoString=other\n" << EncodeUtf8(written.WriteConfig(true));
    }
    // One camera plus three makes four. The import must leave three, which shows that it replaces
    // the list and does not append to it.
    list->AddCamera();
    list->AddCamera();
    list->AddCamera();
    fileAnswer = Name(file);
    core->ImportFromProject(ImportList_cls::kPresetCameraPath);
    ASSERT_EQ(list->GetCount(), 3);
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(list->GetCamera(i)->viewAngle.value, 20.0 + i);
        ASSERT_EQ(list->GetCamera(i)->CamPos.GetKeyCount(), 2);
        EXPECT_EQ(list->GetCamera(i)->CamPos.GetKeyValues(1)[0], double(i));
    }
    // The adds before the import belong to the cameras it replaced.
    while (GetCommandHistory().Undo()) {
    }
    // Undo has been called until nothing was left to take back. Had an add from before the import
    // survived in the history, the count would have changed.
    EXPECT_EQ(list->GetCount(), 3);
}

TEST_F(FrameCamerasTest, DeletingACameraReleasesTheManipulatorAndTheRowSelection)
{
    list->AddCamera();
    list->SetActiveIndex(1);
    SetActiveParameter(&list->GetSlot(1)->CamPos);
    // Adding and activating the camera may select rows as well, so the record is emptied to leave
    // only what the deletion does.
    timeLine.selections.clear();
    list->DeleteActiveCamera();
    EXPECT_EQ(GetActiveParameter(), nullptr);
    EXPECT_EQ(timeLine.selections, (std::vector<wxString>{wxString()}));

    // Another parameter under the manipulator stays there.
    Parameter_cls& box = core->GetBoxSizeParam();
    SetActiveParameter(&box);
    // A name releases the manipulator only from a parameter of that name, while the empty name
    // below releases whichever parameter is active.
    frame->ReleaseActiveParameter(wxT("CamPos"));
    EXPECT_EQ(GetActiveParameter(), &box);
    frame->ReleaseActiveParameter(wxString());
    EXPECT_EQ(GetActiveParameter(), nullptr);
}

TEST_F(FrameCamerasTest, BindingTheCameraRowsFollowsTheActiveCamera)
{
    list->AddCamera();
    list->SetActiveIndex(1);
    CameraPathGLGUI_cls& active = *list->GetSlot(1);
    // The manipulator starts on the anchor of camera 0 while camera 1 is active, so the command
    // has to move it to the same parameter of the active camera.
    SetActiveParameter(&list->GetSlot(0)->AncPos);
    SendCameraCommand(*frame, cmd::BindCameraRows);
    EXPECT_EQ(timeLine.rows, (std::vector<std::pair<wxString, Parameter_cls*>>{{wxT("[Cam XYZ]"), &active.CamPos},
                                                                              {wxT("[Anc XYZ]"), &active.AncPos}}));
    EXPECT_EQ(GetActiveParameter(), &active.AncPos);

    Parameter_cls& box = core->GetBoxSizeParam();
    SetActiveParameter(&box);
    SendCameraCommand(*frame, cmd::BindCameraRows);
    EXPECT_EQ(GetActiveParameter(), &box);
}

TEST_F(FrameCamerasTest, SetKeyCommandsStoreTheViewsCameraAsOneStep)
{
    auto views = std::make_unique<OneView>();
    OneView& view = *views;
    frame->SetViews(std::move(views));
    frame->GetSceneTime().SetSceneLength(10);
    // The time must lie away from the starting key, so that the command adds a second key at index
    // 1 and does not overwrite the first.
    frame->GetSceneTime().SetCurrentFrame(5);
    const double now = frame->GetSceneTime().GetTime();
    CameraPathGLGUI_cls& camera = *list->GetActiveCamera();
    CommandHistory_cls& history = GetCommandHistory();
    const int32_t before = history.GetPosition();

    SendCameraCommand(*frame, cmd::SetCameraKeyPosition);
    ASSERT_EQ(camera.CamPos.GetKeyCount(), 2);
    EXPECT_EQ(camera.CamPos.GetKeyTime(1), now);
    EXPECT_EQ(camera.CamPos.GetKeyValues(1)[2], 3.0);
    EXPECT_EQ(camera.CamTop.GetKeyValues(1)[0], 1.0);
    // The command stored a key in both CamPos and CamTop, yet one undo has to remove the two and
    // bring the history back to its earlier position.
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(camera.CamPos.GetKeyCount(), 1);
    EXPECT_EQ(camera.CamTop.GetKeyCount(), 1);
    EXPECT_EQ(history.GetPosition(), before);

    SendCameraCommand(*frame, cmd::SetCameraKeyAnchor);
    ASSERT_EQ(camera.AncPos.GetKeyCount(), 2);
    EXPECT_EQ(camera.AncPos.GetKeyValues(1)[1], 0.5);

    // An axis or memo view gives no position key.
    view.free = false;
    // The length is compared because even an empty step would make the history longer.
    const int32_t length = history.GetLength();
    SendCameraCommand(*frame, cmd::SetCameraKeyPosition);
    EXPECT_EQ(history.GetLength(), length);
    EXPECT_EQ(camera.CamPos.GetKeyCount(), 1);
}

TEST_F(FrameCamerasTest, FixedRowsShowTheFirstCameraAndOnlyPositionAndAnchorFollowTheActiveOne)
{
    list->AddCamera();
    list->SetActiveIndex(1);
    CameraPathGLGUI_cls& first = *list->GetSlot(0);
    frame->GetCameraPaths().BindFixedRows(timeLine);
    EXPECT_EQ(timeLine.rows, (std::vector<std::pair<wxString, Parameter_cls*>>{{wxT("[Cam XYZ]"), &first.CamPos},
                                                                              {wxT("[Cam YPR]"), &first.CamRotYPR},
                                                                              {wxT("[Anc XYZ]"), &first.AncPos}}));

    // The turns row is never rebound: it keeps the first camera's.
    timeLine.rows.clear();
    SendCameraCommand(*frame, cmd::BindCameraRows);
    for (const auto& [label, parameter] : timeLine.rows) {
        EXPECT_NE(label, wxT("[Cam YPR]"));
        EXPECT_NE(parameter, &first.CamPos);
    }
}

TEST_F(FrameCamerasTest, DeletingACameraRebindsTheRowsThroughTheCommandsItPosts)
{
    list->AddCamera();
    list->AddCamera();
    list->SetActiveIndex(2);
    // Drops the commands posted by the adds above, so that only those of the deletion are
    // compared.
    vxtest::Ui().Reset();
    list->DeleteActiveCamera();
    const std::vector<int> posted = vxtest::Ui().PostedCommands();
    EXPECT_EQ(posted, (std::vector<int>{cmd::RefillViewChoices, cmd::BindCameraRows, cmd::FullRefresh}));

    timeLine.rows.clear();
    // The presenter only records posted commands, so the test delivers them itself, in the order
    // in which they were posted.
    for (int id : posted) SendCameraCommand(*frame, id);
    CameraPathGLGUI_cls& active = *list->GetActiveCamera();
    // Of cameras 0 to 2 the last was active and is deleted, so the active index has to fall back
    // to 1.
    EXPECT_EQ(list->GetActiveIndex(), 1);
    EXPECT_EQ(timeLine.rows, (std::vector<std::pair<wxString, Parameter_cls*>>{{wxT("[Cam XYZ]"), &active.CamPos},
                                                                              {wxT("[Anc XYZ]"), &active.AncPos}}));
}

// An editor below the window (the time line's key box, the key value dialog,
// the manipulator) stores a position key with a top key that leans towards
// the view, as the key value dialog does, and then tells the window.
TEST_F(FrameCamerasTest, APositionKeyFromAnEditorStraightensTheActiveCamerasTopKeysInTheSameStep)
{
    list->AddCamera();
    list->SetActiveIndex(1);
    CameraPathGLGUI_cls& first = *list->GetSlot(0);
    CameraPathGLGUI_cls& active = *list->GetSlot(1);
    CommandHistory_cls& history = GetCommandHistory();
    const int32_t before = history.GetPosition();

    struct Case {
        const char* edited;
        bool straightened;
    };
    const Case cases[] = {{"CamPos", true}, {"AncPos", false}, {"CamTop", false}, {"CamRotYPR", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edited);
        const Parameter_cls* edited = nullptr;
        for (const Parameter_cls* parameter : {&active.CamPos, &active.AncPos, &active.CamTop, &active.CamRotYPR})
            if (parameter->GetName() == wxString(c.edited)) edited = parameter;
        ASSERT_NE(edited, nullptr);

        // The block joins the replaced key and the work done by AfterCameraKeyStored, so the
        // single undo below takes back both.
        history.BeginBlock();
        KeyFrame_cls position(3);
        KeyFrame_cls top(3);
        active.CamPos.MakeKeyAt(position, 0.5);
        active.CamTop.MakeKeyAt(top, 0.5);
        const double at[3] = {0, 0, 2};
        // Leaning (0, 1, 1) without its part along the third axis is (0, 1, 0), the value expected
        // after straightening. The third value stays 1 when the key is left alone.
        const double leaning[3] = {0, 1, 1};
        position.SetValues(at);
        top.SetValues(leaning);
        active.CamPos.ReplaceKey(position, top);
        // Only the parameter passed here differs between the cases. The stored keys are the same,
        // so the name alone decides whether the top key is straightened.
        AfterCameraKeyStored(*edited);
        history.EndBlock();

        ASSERT_EQ(active.CamTop.GetKeyCount(), 2);
        const double* stored = active.CamTop.GetKeyValues(1);
        if (c.straightened) {
            EXPECT_NEAR(stored[0], 0.0, 1e-12);
            EXPECT_NEAR(stored[1], 1.0, 1e-12);
            EXPECT_NEAR(stored[2], 0.0, 1e-12);
        } else {
            EXPECT_EQ(stored[2], 1.0);
        }
        // The key and the straightening are one step.
        ASSERT_TRUE(history.Undo());
        EXPECT_EQ(history.GetPosition(), before);
        EXPECT_EQ(active.CamPos.GetKeyCount(), 1);
        EXPECT_EQ(active.CamTop.GetKeyCount(), 1);
        EXPECT_EQ(first.CamTop.GetKeyCount(), 1);
    }
}

TEST_F(FrameCamerasTest, APositionKeyStoredAfterTheWindowIsGoneReachesNothing)
{
    DestroyCore();
    const int32_t length = GetCommandHistory().GetLength();
    // A parameter that belongs to no camera but bears the name that triggers straightening, so
    // only the absence of the window can keep the call from doing anything.
    const Parameter_cls position(3, wxT("CamPos"));
    AfterCameraKeyStored(position);
    EXPECT_EQ(GetCommandHistory().GetLength(), length);
}

} // namespace
