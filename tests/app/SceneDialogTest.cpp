// The "Scene" dialog, opened for real by the main window's command 6031 and
// answered from inside its modal loop: scene length, work area and key mode,
// with the keys of the box size as the fixture that shows what "fix key"
// keeps.
#include <functional>
#include <vector>

#include <wx/timer.h>

#include "CoreFixture.h"
#include "app/FrameMain.h"
#include "app/Scene.h"
#include "app/SceneGUI.h"
#include "core/AnimationContext.h"
#include "core/CommandHistory.h"
#include "core/Parameter.h"
#include "core/SceneTime.h"
#include "scene/CameraPathCtrl.h"
#include "support/TestEnv.h"
#include "widgets/AtoiComboCtrl.h"
#include "widgets/MultiNumericalInputsPanel.h"
#include "widgets/SpinCtrlEX.h"

namespace {

using apptest::CoreTest;
using apptest::Flush;
using apptest::Name;

constexpr int kSceneCommand = 6031;
// The dialog's input items: length, the work area's group and its two ends,
// the key mode.
constexpr int32_t kLengthItem = 0;
constexpr int32_t kWorkMinItem = 2;
constexpr int32_t kWorkMaxItem = 3;
constexpr int32_t kKeyModeItem = 4;

struct Answer {
    int length;
    int workMin;
    int workMax;
    int keyMode;
    int button; // wxID_OK or wxID_CANCEL
};

// A value typed into a spin field and left with Enter; true once the
// dialog's variable holds it.
bool TypeSpin(MultiNumericalInputsPanel_cls& inputs, int32_t item, int value, const int32_t& variable)
{
    if (variable == value) return true;
    auto* field = dynamic_cast<AtoiSpinCtrl_cls*>(inputs.GetItemWindow(item));
    if (!field) {
        ADD_FAILURE() << "item " << item << " is no spin field";
        return true;
    }
    field->SetValue(value);
    field->CommitValue(true);
    return false;
}

// A choice picked as the toolkit reports it.
bool ChooseEntry(MultiNumericalInputsPanel_cls& inputs, int32_t item, int value, const int32_t& variable)
{
    if (variable == value) return true;
    auto* combo = static_cast<AtoiComboCtrl_cls*>(inputs.GetItemWindow(item));
    combo->SetSelection(value);
    wxCommandEvent chosen(wxEVT_COMBOBOX, combo->GetId());
    chosen.SetEventObject(combo);
    chosen.SetInt(value);
    combo->HandleWindowEvent(chosen);
    return false;
}

// Runs the steps from inside the dialog's event loop, each one again on the
// next pass until it reports done, so every posted Enter is handled before
// the next field is typed.
void RunSteps(wxDialog* dialog, std::vector<std::function<bool()>>& steps, size_t next)
{
    if (next >= steps.size()) return;
    dialog->CallAfter([dialog, &steps, next] {
        // A guard that ended the loop leaves the steps behind.
        if (!dialog->IsModal()) return;
        RunSteps(dialog, steps, steps[next]() ? next + 1 : next);
    });
}

class SceneDialog : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        if (!frame) return;
        scene = &frame->GetSceneTime();
        scene->SetSceneLength(100);
        scene->workMin.value = 0;
        scene->workMax.value = 100;
        scene->ClampAreas();
        scene->SetCurrentFrame(0);
        scene->Update(false);
        controller = dynamic_cast<Scene_cls*>(&core->GetSceneDialog());
        ASSERT_NE(controller, nullptr);
        ASSERT_NE(controller->GetDialog(), nullptr);
        GetCommandHistory().Clear();
    }

    // A key of the box size at time t (set as the user would, one undo step).
    Parameter_cls& KeyedBoxSize(double t)
    {
        Parameter_cls& box = core->GetBoxSizeParam();
        const double corners[6] = {-2.0, -2.0, -2.0, 2.0, 2.0, 2.0};
        box.SetKeyAt(t, corners);
        return box;
    }

    // Opens the dialog through the main window; inside its modal loop the
    // answer is typed into the controls one after the other, as a user would
    // (each Enter rewrites the other fields from their variables), and the
    // button pressed.
    void Open(const Answer& answer)
    {
        SceneGUI_cls* dialog = controller->GetDialog();
        bool wasModal = false;
        dialog->CallAfter([this, dialog, &wasModal] {
            wasModal = dialog->IsModal();
            EXPECT_EQ(controller->sceneLength, scene->GetSceneLength()) << "read before the dialog opened";
        });
        MultiNumericalInputsPanel_cls& inputs = *dialog->GetInputs();
        std::vector<std::function<bool()>> steps = {
            [&] { return TypeSpin(inputs, kLengthItem, answer.length, controller->sceneLength); },
            [&] { return TypeSpin(inputs, kWorkMinItem, answer.workMin, controller->workAreaMin); },
            [&] { return TypeSpin(inputs, kWorkMaxItem, answer.workMax, controller->workAreaMax); },
            [&] { return ChooseEntry(inputs, kKeyModeItem, answer.keyMode, controller->keyMode); },
            [&] {
                wxCommandEvent press(wxEVT_BUTTON, answer.button);
                dialog->GetEventHandler()->ProcessEvent(press);
                return true;
            },
        };
        RunSteps(dialog, steps, 0);
        wxTimer guard;
        guard.Bind(wxEVT_TIMER, [dialog](wxTimerEvent&) {
            ADD_FAILURE() << "the modal loop was not ended";
            if (dialog->IsModal()) dialog->EndModal(wxID_ABORT);
        });
        guard.StartOnce(10000);
        wxCommandEvent command(wxEVT_MENU, kSceneCommand);
        frame->GetEventHandler()->ProcessEvent(command);
        guard.Stop();
        Flush();
        EXPECT_TRUE(wasModal);
        EXPECT_FALSE(dialog->IsShown());
    }

    SceneTime_cls* scene = nullptr;
    Scene_cls* controller = nullptr;
};

TEST_F(SceneDialog, FixKeyKeepsTheFrameAndOneUndoRestoresTheTimeButNotTheLength)
{
    Parameter_cls& box = KeyedBoxSize(0.5);
    const int32_t before = GetCommandHistory().GetPosition();
    Open({200, 0, 100, Scene_cls::kFixKey, wxID_OK});
    EXPECT_EQ(scene->GetSceneLength(), 200);
    EXPECT_EQ(scene->lengthType.value, 1u);
    ASSERT_EQ(box.GetKeyCount(), 2);
    EXPECT_DOUBLE_EQ(box.GetKeyTime(1), 0.25);
    EXPECT_EQ(scene->FrameOfTime(box.GetKeyTime(1)), 50);

    ASSERT_TRUE(GetCommandHistory().Undo());
    EXPECT_EQ(GetCommandHistory().GetPosition(), before) << "the rescale is one undo step";
    EXPECT_DOUBLE_EQ(box.GetKeyTime(1), 0.5);
    EXPECT_EQ(scene->GetSceneLength(), 200);
}

TEST_F(SceneDialog, FlexibleKeyLeavesTheKeyTime)
{
    Parameter_cls& box = KeyedBoxSize(0.5);
    Open({200, 0, 100, Scene_cls::kFlexibleKey, wxID_OK});
    EXPECT_EQ(scene->GetSceneLength(), 200);
    ASSERT_EQ(box.GetKeyCount(), 2);
    EXPECT_DOUBLE_EQ(box.GetKeyTime(1), 0.5);
}

TEST_F(SceneDialog, ShorteningClampsAKeyBeyondTheEndWhereItMerges)
{
    Parameter_cls& box = KeyedBoxSize(0.9);
    KeyedBoxSize(1.0);
    ASSERT_EQ(box.GetKeyCount(), 3);
    Open({50, 0, 100, Scene_cls::kFixKey, wxID_OK});
    EXPECT_EQ(scene->GetSceneLength(), 50);
    ASSERT_EQ(box.GetKeyCount(), 2);
    EXPECT_DOUBLE_EQ(box.GetKeyTime(1), 1.0);
}

TEST_F(SceneDialog, AnswersThatMoveNoKey)
{
    struct Case {
        const char* what;
        int startLength;
        Answer answer;
        int expectedLength;
    };
    const Case cases[] = {
        {"OK without a length change", 100, {100, 0, 100, Scene_cls::kFixKey, wxID_OK}, 100},
        {"Cancel", 100, {200, 5, 60, Scene_cls::kFixKey, wxID_CANCEL}, 100},
        {"from a length of 0", 0, {100, 0, 100, Scene_cls::kFixKey, wxID_OK}, 100},
    };
    for (const Case& c : cases) {
        // The key is set on a scene of 100 frames, then the scene takes its
        // starting length.
        SetFrameCount(100);
        Parameter_cls& box = KeyedBoxSize(0.5);
        scene->SetSceneLength(c.startLength);
        scene->workMin.value = 0;
        scene->workMax.value = c.startLength;
        scene->lengthType.value = 0;
        const double keyTime = box.GetKeyTime(box.GetKeyCount() - 1);
        const int32_t position = GetCommandHistory().GetPosition();
        const int32_t length = GetCommandHistory().GetLength();

        Open(c.answer);
        EXPECT_EQ(scene->GetSceneLength(), c.expectedLength) << c.what;
        EXPECT_DOUBLE_EQ(box.GetKeyTime(box.GetKeyCount() - 1), keyTime) << c.what;
        EXPECT_EQ(GetCommandHistory().GetPosition(), position) << c.what;
        EXPECT_EQ(GetCommandHistory().GetLength(), length) << c.what;
        if (c.answer.button == wxID_CANCEL) {
            EXPECT_EQ(scene->workMin.value, 0) << c.what;
            EXPECT_EQ(scene->workMax.value, c.startLength) << c.what;
            EXPECT_EQ(scene->lengthType.value, 0u) << c.what;
        }
        const double reset[6] = {-1.0, -1.0, -1.0, 1.0, 1.0, 1.0};
        box.ClearKeys(reset);
    }
}

TEST_F(SceneDialog, WorkAreaEndsFollowStayOrComeBackOrdered)
{
    struct Case {
        const char* what;
        Answer answer;
        int expectedMin;
        int expectedMax;
    };
    const Case cases[] = {
        {"an end left at the old length follows", {150, 10, 100, 0, wxID_OK}, 10, 150},
        {"a typed end stays", {150, 10, 80, 0, wxID_OK}, 10, 80},
        {"an end beyond the new length is clamped", {50, 10, 90, 0, wxID_OK}, 10, 50},
        {"a reversed area comes back ordered", {100, 70, 30, 0, wxID_OK}, 30, 70},
    };
    for (const Case& c : cases) {
        scene->SetSceneLength(100);
        scene->workMin.value = 0;
        scene->workMax.value = 100;
        Open(c.answer);
        EXPECT_EQ(scene->workMin.value, c.expectedMin) << c.what;
        EXPECT_EQ(scene->workMax.value, c.expectedMax) << c.what;
        EXPECT_LE(scene->workMax.value, scene->GetSceneLength()) << c.what;
    }
}

// The five key-framed parameters of a camera.
std::vector<Parameter_cls*> CameraParameters(CameraPathGLGUI_cls& camera)
{
    return {&camera.CamPos, &camera.CamTop, &camera.AncPos, &camera.CamRotYPR, &camera.CamSky};
}

TEST_F(SceneDialog, FixKeyKeepsTheFramesOfEveryCameraReadFromAProject)
{
    // A project of 50 frames with two cameras, every parameter of each keyed
    // at frame 25, saved and opened again as a user does.
    CameraPathCtrl_cls& cameras = *frame->GetCameraPaths().GetList();
    scene->SetSceneLength(50);
    scene->workMax.value = 50;
    scene->activeMax.value = 50;
    scene->ClampAreas();
    cameras.InsertCamera(1, nullptr, false);
    for (int32_t i = 0; i < 2; ++i) {
        for (Parameter_cls* parameter : CameraParameters(*cameras.GetCamera(i))) {
            const double values[3] = {1.0 + i, 2.0, 3.0};
            parameter->SetTimeDependentFlag(true);
            parameter->InsertKey(0.5, values, KeyFrameType::LINEAR, nullptr, nullptr);
        }
    }
    const vxtest::TempDir folder;
    const wxString project = Name(folder / "two cameras.nbp");
    ASSERT_TRUE(frame->SaveProject(project, true));
    scene->SetSceneLength(100);
    ASSERT_TRUE(frame->OpenProject(project));
    ASSERT_EQ(cameras.GetCount(), 2);
    ASSERT_EQ(scene->GetSceneLength(), 50);
    ASSERT_EQ(scene->workMax.value, 50);
    ASSERT_EQ(scene->activeMax.value, 50);

    Open({100, 0, 50, Scene_cls::kFixKey, wxID_OK});
    EXPECT_EQ(scene->GetSceneLength(), 100);
    EXPECT_EQ(scene->workMax.value, 100) << "the work area's end stood at the length read";
    EXPECT_EQ(scene->activeMax.value, 100) << "so did the active area's";
    for (int32_t i = 0; i < 2; ++i) {
        for (Parameter_cls* parameter : CameraParameters(*cameras.GetCamera(i))) {
            ASSERT_EQ(parameter->GetKeyCount(), 2) << "camera " << i << " " << parameter->GetName();
            EXPECT_DOUBLE_EQ(parameter->GetKeyTime(1), 0.25) << "camera " << i << " " << parameter->GetName();
        }
    }

    ASSERT_TRUE(GetCommandHistory().Undo());
    EXPECT_FALSE(GetCommandHistory().Undo()) << "the rescale is one undo step";
    for (int32_t i = 0; i < 2; ++i) {
        for (Parameter_cls* parameter : CameraParameters(*cameras.GetCamera(i)))
            EXPECT_DOUBLE_EQ(parameter->GetKeyTime(1), 0.5) << "camera " << i << " " << parameter->GetName();
    }
}

} // namespace
