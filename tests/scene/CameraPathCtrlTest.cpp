/*
 * Runs a list of cameras held in a fixed pool through adds, deletes, undo, redo, clearing and text
 * reading, and checks what a user and the dialog would see. Cameras are compared by value
 * snapshots, because a delete moves content between slots while the slots stay where they are. The
 * fixture owns the stereo settings, the host and the list linked to both, and its preparation step
 * empties the history and the presenter so that a test counts just its own commands. Project text
 * goes through a small line loop that shares its stream with the list.
 */
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CameraFixture.h"
#include "core/TextCodec.h"
#include "scene/CameraPathCtrl.h"
#include "support/RecordingPresenter.h"
#include "support/TestEnv.h"

namespace {

// Ids compared with what the recording presenter collected. An add posts 6106 then 6103; deleting
// the active camera posts 6106, 6105, 6103. The tests compare whole vectors, so an extra or
// reordered post fails them.
constexpr int kFullRefresh = 6103;
constexpr int kBindCameraRows = 6105;
constexpr int kRefillViewChoices = 6106;

class RecordingHost : public CameraListHost_cls {
public:
    void ReleaseActiveParameter(const wxString& name) override
    {
        // The name is noted first and the base version still runs, so recording does not replace
        // the release that the list asks for.
        released.push_back(name);
        CameraListHost_cls::ReleaseActiveParameter(name);
    }
    std::vector<wxString> released;
};

// Turns dialog calls into words in a vector the test owns, so their order can be compared. It
// keeps a reference, so the vector must exist for as long as the list may call the dialog.
class RecordingDialog : public CameraDialogLink_cls {
public:
    explicit RecordingDialog(std::vector<std::string>& calls) : calls_(calls) {}
    void RefreshCameraChoices() override { calls_.push_back("choices"); }
    void RebindCameraPathPage() override { calls_.push_back("rebind"); }
    void UpdateControls() override { calls_.push_back("controls"); }

private:
    std::vector<std::string>& calls_;
};

// What tells cameras apart in these tests: the view angle, the position and
// top keys.
struct CameraState {
    double angle;
    KeyState position;
    KeyState top;
    // Compares the angles as exact doubles, so a camera that was moved, restored or reread must
    // give back the same value and not a near one.
    bool operator==(const CameraState&) const = default;
};

// Lets gtest print readable states when a comparison fails, also for vectors of them. It has to
// stay in the namespace of CameraState to be found by argument lookup.
std::ostream& operator<<(std::ostream& out, const CameraState& state)
{
    return out << "angle " << state.angle << " position " << state.position << " top " << state.top;
}

// Differences in the anchor, the turns, the sky or the geometry are not part of the snapshot, so
// equal states say nothing about those.
CameraState StateOfCamera(const CameraPath_cls& camera)
{
    return {camera.viewAngle.value, StateOf(camera.CamPos), StateOf(camera.CamTop)};
}

// The project reader's loop: every line is offered, a section's further lines
// come from the stream.
void ReadProject(CameraPathCtrl_cls& list, std::istream& stream)
{
    std::string bytes;
    while (std::getline(stream, bytes)) {
        StripTrailingCR(bytes);
        // The list may read on from the same stream, so the next getline starts after whatever the
        // section used up. Lines that belong to nobody are offered too and must be passed over.
        list.ReadConfig(stream, DecodeLenient(bytes));
    }
}

void ReadProjectText(CameraPathCtrl_cls& list, const std::string& text)
{
    std::istringstream stream(text);
    ReadProject(list, stream);
}

class CameraListTest : public CameraTest {
protected:
    CameraListTest() : list(&host, &stereo) {}

    // Cameras 0..n-1 made different: view angles 10, 20, ... and a view key
    // of their own.
    void MakeCameras(int32_t n)
    {
        while (list.GetCount() < n) list.InsertCamera(list.GetCount(), nullptr, false);
        // Camera 1, for example, gets angle 20, position (1, 1, 2) and top (0, 1, 1) at time 0.5,
        // besides the default key at time 0. A mix-up of two cameras therefore shows in their
        // states.
        for (int32_t i = 0; i < n; ++i) {
            CameraPathGLGUI_cls& camera = *list.GetCamera(i);
            camera.viewAngle.value = 10.0 * (i + 1);
            PutViewKey(camera, 0.5, {double(i), 1, 2}, {0, 1, double(i)});
        }
        // Preparation must leave no trace: the tests count undo steps and compare complete lists
        // of posted commands.
        GetCommandHistory().Clear();
        vxtest::Ui().Reset();
    }

    // Walks the cameras in use, in list order, so comparing two results checks count, order and
    // content at once.
    std::vector<CameraState> States()
    {
        std::vector<CameraState> states;
        for (int32_t i = 0; i < list.GetCount(); ++i) states.push_back(StateOfCamera(*list.GetCamera(i)));
        return states;
    }

    // Goes over the whole pool, not just the used cameras. Content is moved between slots, and a
    // link copied along with it would make a position key store its top key in a different camera.
    void ExpectOwnPartners()
    {
        for (int32_t i = 0; i < CameraPathCtrl_cls::kPoolSize; ++i) {
            CameraPathGLGUI_cls& camera = *list.GetSlot(i);
            EXPECT_EQ(camera.CamPos.GetPartner(), &camera.CamTop) << "slot " << i;
            EXPECT_EQ(camera.CamTop.GetPartnerOf(), &camera.CamPos) << "slot " << i;
        }
    }

    // The order of these three members matters: the list is constructed last from the addresses of
    // the other two and destroyed first, so its pointers stay valid throughout its life.
    FakeStereo stereo;
    RecordingHost host;
    CameraPathCtrl_cls list;
};

TEST_F(CameraListTest, StartsWithOneDefaultCameraOfSixteenLinkedToTheStereoSettings)
{
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list.GetActiveIndex(), 0);
    EXPECT_EQ(list.GetActiveCamera(), list.GetSlot(0));
    EXPECT_EQ(list.GetActiveCameraItem(), static_cast<DrawItem_cls*>(list.GetSlot(0)));
    // GetCamera is bounded by the count in use, GetSlot by the pool: with one camera, index 1
    // gives null here, while slot 1 exists and slot 16 does not.
    EXPECT_EQ(list.GetCamera(1), nullptr);
    EXPECT_EQ(list.GetSlot(16), nullptr);
    for (int32_t i = 0; i < CameraPathCtrl_cls::kPoolSize; ++i) {
        ASSERT_NE(list.GetSlot(i), nullptr);
        EXPECT_EQ(list.GetSlot(i)->GetStereoGram(), &stereo);
    }
    ExpectOwnPartners();
    EXPECT_EQ(list.useEnsemble.flag, false);
    EXPECT_EQ(list.ensembleSamples.value, 4);
}

TEST_F(CameraListTest, AddsUndoAndRedoOneCameraAtATime)
{
    MakeCameras(1);
    const CameraState first = StateOfCamera(*list.GetCamera(0));
    for (int i = 0; i < 3; ++i) list.AddCamera();
    ASSERT_EQ(list.GetCount(), 4);
    EXPECT_EQ(vxtest::Ui().PostedCommands(),
              (std::vector<int>{kRefillViewChoices, kFullRefresh, kRefillViewChoices, kFullRefresh,
                                kRefillViewChoices, kFullRefresh}));
    CameraPathGLGUI_cls fresh;
    // Added cameras start as default ones, whatever the existing camera 0 holds with its angle of
    // 10 and its extra key.
    for (int32_t i = 1; i < 4; ++i) EXPECT_EQ(StateOfCamera(*list.GetCamera(i)), StateOfCamera(fresh));

    CommandHistory_cls& history = GetCommandHistory();
    // Three adds are three separate steps, taking the count from 4 to 3, 2 and 1. The next Undo
    // returns false because the preparation left no commands behind.
    for (int32_t expected : {3, 2, 1}) {
        ASSERT_TRUE(history.Undo());
        EXPECT_EQ(list.GetCount(), expected);
    }
    EXPECT_FALSE(history.Undo());
    EXPECT_EQ(StateOfCamera(*list.GetCamera(0)), first);
    for (int32_t expected : {2, 3, 4}) {
        history.Redo();
        EXPECT_EQ(list.GetCount(), expected);
    }
    for (int32_t i = 1; i < 4; ++i) EXPECT_EQ(StateOfCamera(*list.GetCamera(i)), StateOfCamera(fresh));
    ExpectOwnPartners();
}

TEST_F(CameraListTest, DeletingTheMiddleCameraAndUndoingRestoresOrderAndContent)
{
    MakeCameras(3);
    const std::vector<CameraState> before = States();
    list.SetActiveIndex(1);
    list.DeleteActiveCamera();
    EXPECT_EQ(States(), (std::vector<CameraState>{before[0], before[2]}));
    // Deleting index 1 of A, B, C leaves A, C and makes the camera before the gap active.
    EXPECT_EQ(list.GetActiveIndex(), 0);
    EXPECT_EQ(vxtest::Ui().PostedCommands(), (std::vector<int>{kRefillViewChoices, kBindCameraRows, kFullRefresh}));
    EXPECT_EQ(host.released, (std::vector<wxString>{wxT("CamPos"), wxT("AncPos")}));

    CommandHistory_cls& history = GetCommandHistory();
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(States(), before);
    // Undo brings the camera back at index 1 but leaves the active index at 0; the selection is
    // not part of the command.
    EXPECT_EQ(list.GetActiveIndex(), 0);
    history.Redo();
    EXPECT_EQ(States(), (std::vector<CameraState>{before[0], before[2]}));
    // The add command's one copy serves every undo.
    ASSERT_TRUE(history.Undo());
    EXPECT_EQ(States(), before);
    ExpectOwnPartners();
}

TEST_F(CameraListTest, DeletingTheActiveFirstCameraMakesTheNewFirstActive)
{
    MakeCameras(3);
    const std::vector<CameraState> before = States();
    list.SetActiveIndex(0);
    list.DeleteActiveCamera();
    EXPECT_EQ(list.GetActiveIndex(), 0);
    // There is no camera before index 0, so the index stays. The slot pointer stays as well, and
    // B's content is now found in it.
    EXPECT_EQ(list.GetActiveCamera(), list.GetSlot(0));
    EXPECT_EQ(StateOfCamera(*list.GetActiveCamera()), before[1]);
}

TEST_F(CameraListTest, DeletingReleasesTheCameraParametersFromTheManipulator)
{
    MakeCameras(2);
    // The manipulator is given a parameter of the camera about to go; after the delete it must not
    // hold that parameter any more.
    SetActiveParameter(&list.GetSlot(1)->AncPos);
    list.SetActiveIndex(1);
    list.DeleteActiveCamera();
    EXPECT_EQ(GetActiveParameter(), nullptr);

    // A parameter that belongs to no camera has to stay active through a delete. Undo first
    // restores the second camera, since the last one left cannot be deleted.
    Parameter_cls box(6, wxT("BoxSize"));
    SetActiveParameter(&box);
    GetCommandHistory().Undo();
    list.DeleteActiveCamera();
    EXPECT_EQ(GetActiveParameter(), &box);
    // The box is a local variable, so the global pointer to it is reset before the test returns.
    SetActiveParameter(nullptr);
}

TEST_F(CameraListTest, PoolBoundsMakeAddAndDeleteDoNothing)
{
    // One camera: "Delete" is refused without a message and pushes nothing.
    list.DeleteActiveCamera();
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_EQ(GetCommandHistory().GetLength(), 0);

    // Starting from one camera, 15 of the 20 adds fit into the pool of 16. The other five push no
    // command, hence the history length of 15.
    for (int i = 0; i < 20; ++i) list.AddCamera();
    EXPECT_EQ(list.GetCount(), 16);
    EXPECT_EQ(GetCommandHistory().GetLength(), 15);

    // An active index the list does not use is not deleted.
    list.Clear();
    ReadProjectText(list, "CameraNum=3\n");
    // Index 7 lies within the pool but beyond the three cameras in use, so the delete must leave
    // both count and history alone.
    list.SetActiveIndex(7);
    const int32_t length = GetCommandHistory().GetLength();
    list.DeleteActiveCamera();
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_EQ(GetCommandHistory().GetLength(), length);
    EXPECT_TRUE(vxtest::Ui().Messages().empty());
}

TEST_F(CameraListTest, KeysSetOnOneCameraNeverReachAnother)
{
    MakeCameras(3);
    const std::vector<CameraState> before = States();
    CameraRecord_cls view(5, 5, 5, 0, 0, -1, 0, 1, 0, 1, 0, 0);

    list.SetActiveIndex(0);
    list.DeleteActiveCamera(); // B, C
    // B already has keys at 0 and 0.5, so this one makes three. C stands in the next slot and must
    // still equal its earlier snapshot.
    list.GetCamera(0)->SetViewKey(0.8, view);
    EXPECT_EQ(StateOfCamera(*list.GetCamera(1)), before[2]);
    list.AddCamera(); // B', C, new
    list.GetCamera(2)->SetViewKey(0.3, view);
    EXPECT_EQ(StateOfCamera(*list.GetCamera(1)), before[2]);
    EXPECT_EQ(list.GetCamera(0)->CamTop.GetKeyCount(), 3);

    CommandHistory_cls& history = GetCommandHistory();
    // Undoing key, add, key and delete in reverse order must lead back to A, B, C exactly, which
    // also shows that each key edit finds its camera after the moves.
    while (history.Undo()) {
    }
    EXPECT_EQ(States(), before);
    ExpectOwnPartners();
}

// The undo of a delete owns a copy of the deleted camera; dropping it leaves
// every camera of the pool whole and where it stood.
TEST_F(CameraListTest, DroppingTheKeptCopyLeavesThePoolIntact)
{
    MakeCameras(3);
    CameraPathGLGUI_cls& first = *list.GetSlot(0);
    // Lists four parameters of slot 0 globally, in a known order. Destroying the kept copy must
    // neither remove nor replace these pointers.
    AllParameters() = {&first.CamPos, &first.CamTop, &first.CamRotYPR, &first.AncPos};
    const std::vector<Parameter_cls*> listed = AllParameters();
    list.SetActiveIndex(0);
    list.DeleteActiveCamera();
    GetCommandHistory().Undo();
    const std::vector<CameraState> restored = States();
    GetCommandHistory().Clear();
    EXPECT_EQ(AllParameters(), listed);
    ExpectOwnPartners();
    EXPECT_EQ(States(), restored);
    CameraRecord_cls view(5, 5, 5, 0, 0, -1, 0, 1, 0, 1, 0, 0);
    first.SetViewKey(0.9, view);
    EXPECT_EQ(first.CamTop.GetKeyCount(), 3);
    // The list is global while the cameras belong to the fixture, so the pointers are taken out
    // before the fixture goes.
    AllParameters().clear();
}

TEST_F(CameraListTest, ClearLeavesSlotZeroActiveAndRetiresEarlierCommands)
{
    MakeCameras(2);
    list.SetActiveIndex(1);
    list.AddCamera();
    CameraRecord_cls view(5, 5, 5, 0, 0, -1, 0, 1, 0, 1, 0, 0);
    list.GetCamera(0)->SetViewKey(0.8, view);
    list.Clear();
    EXPECT_EQ(list.GetCount(), 0);
    // Even with a count of 0 the active camera is slot 0 and not null, so callers still have a
    // camera to work with.
    EXPECT_EQ(list.GetActiveCamera(), list.GetSlot(0));

    // A camera read after the clear is not what the commands were made for.
    ReadProjectText(list, EncodeUtf8(CameraPathGLGUI_cls().WriteConfig()) + "CameraNum=1\n");
    const std::vector<CameraState> read = States();
    CommandHistory_cls& history = GetCommandHistory();
    // The old commands may still be in the history, but undoing them must not touch the camera
    // that now occupies the slot.
    while (history.Undo()) {
    }
    EXPECT_EQ(States(), read);
    EXPECT_EQ(list.GetCount(), 1);
}

TEST_F(CameraListTest, DialogFollowsInsertsAndDeletes)
{
    std::vector<std::string> calls;
    list.UpdateGUI(true); // no dialog yet: nothing
    list.CreateGUI(nullptr);
    EXPECT_EQ(list.GetDialog(), nullptr) << "no factory, no dialog";

    list.SetDialogFactory([&calls](CameraPathCtrl_cls&, wxWindow*) { return std::make_unique<RecordingDialog>(calls); });
    list.CreateGUI(nullptr);
    ASSERT_NE(list.GetDialog(), nullptr);
    list.AddCamera();
    list.InsertCamera(2, nullptr, false);
    // Only AddCamera reached the dialog. InsertCamera with a false last argument changes the list
    // without telling it.
    EXPECT_EQ(calls, (std::vector<std::string>{"choices"}));
    list.SetActiveIndex(2);
    list.DeleteActiveCamera();
    EXPECT_EQ(calls, (std::vector<std::string>{"choices", "rebind", "choices"}));

    PutViewKey(*list.GetActiveCamera(), 0.5, {4, 0, 1.5}, {0, 1, 0});
    SetCurrentTime(0.5);
    // Besides refreshing the controls, the update evaluates the active camera at the current time;
    // 0.5 is exactly on the key, so the position is compared without tolerance.
    list.UpdateGUI(false);
    EXPECT_EQ(calls.back(), "controls");
    ExpectNear3(list.GetActiveCamera()->CamPos.GetValue(), {4, 0, 1.5}, 0, "position at the current time");
}

// ---- text

TEST_F(CameraListTest, ProjectFileReadAfterClearGivesTheSameCamerasInOrder)
{
    MakeCameras(4);
    // A fractional angle is needed here: under a comma locale a locale-dependent writer would
    // produce 32,5 and the text search below would fail.
    list.GetCamera(2)->viewAngle.value = 32.5;
    list.useEnsemble.flag = true;
    list.ensembleSamples.value = 9;
    const vxtest::TempDir folder;
    const std::filesystem::path file = folder / "cameras.nbp";
    std::string text;
    // Numbers are written and read with a point whatever the user's locale.
    vxtest::WithCommaLocale([&] {
        text = EncodeUtf8(list.WriteConfig(true));
        std::ofstream out(file, std::ios::binary);
        // Foreign lines before and after the cameras check that the list ignores what it does not
        // know.
        out << "Other=1\n" << text << "Trailing=2\n";
    });
    EXPECT_NE(text.find("CameraVAngle=32.5\n"), std::string::npos);
    EXPECT_NE(text.find("--END\nCameraNum=4\nUseEnsemble=1\nEnsembleSampleNum=9\n"), std::string::npos);

    FakeStereo otherStereo;
    CameraPathCtrl_cls read(nullptr, &otherStereo);
    // The reading list is made to hold two cameras before it is cleared, so leftovers would show
    // up in the count or the states.
    read.InsertCamera(1, nullptr, false);
    read.Clear();
    vxtest::WithCommaLocale([&] {
        std::ifstream in(file, std::ios::binary);
        ReadProject(read, in);
    });
    ASSERT_EQ(read.GetCount(), 4);
    for (int32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(StateOfCamera(*read.GetCamera(i)), StateOfCamera(*list.GetCamera(i))) << "camera " << i;
        // The stereo link is not part of the text; cameras that were read use the settings of the
        // list that read them.
        EXPECT_EQ(read.GetCamera(i)->GetStereoGram(), &otherStereo);
    }
    EXPECT_TRUE(read.useEnsemble.flag);
    EXPECT_EQ(read.ensembleSamples.value, 9);
    // Writing the reread list must reproduce the text byte for byte, which also covers parameters
    // outside the state snapshot.
    EXPECT_EQ(EncodeUtf8(read.WriteConfig(true)), text);
}

TEST_F(CameraListTest, SettingsFileCarriesNoCameras)
{
    MakeCameras(3);
    const std::string text = EncodeUtf8(list.WriteConfig(false));
    EXPECT_EQ(text.find("--CameraPath"), std::string::npos);
    EXPECT_EQ(text.find("CameraNum="), std::string::npos);
    EXPECT_EQ(text, "");
}

TEST_F(CameraListTest, ReadCountsStayWithinThePool)
{
    const std::string section = EncodeUtf8(CameraPathGLGUI_cls().WriteConfig());
    std::string seventeen;
    for (int i = 0; i < 17; ++i) seventeen += section;
    struct Case {
        const char* what;
        std::string text;
        int32_t count;
    };
    // Counts are clamped to the range 0 to 16: 99 becomes 16 and -3 becomes 0. A section counts as
    // soon as its header is read, so one complete and one cut section give 2.
    const Case cases[] = {
        {"a count beyond the pool", "CameraNum=99\n", 16},
        {"no cameras", "CameraNum=0\n", 0},
        {"a negative count", "CameraNum=-3\n", 0},
        {"seventeen sections, then the lines after them", seventeen + "CameraNum=17\nUseEnsemble=1\n", 16},
        {"a file cut inside its second section", section + section.substr(0, section.size() / 2), 2},
        {"a file cut right after a header", "--CameraPath\n", 1},
    };
    for (const Case& c : cases) {
        FakeStereo caseStereo;
        CameraPathCtrl_cls read(nullptr, &caseStereo);
        read.Clear();
        ReadProjectText(read, c.text);
        EXPECT_EQ(read.GetCount(), c.count) << c.what;
        for (int32_t i = 0; i < read.GetCount(); ++i) {
            // A camera read from a cut section must still evaluate to finite numbers, since its
            // missing parts keep usable values.
            read.GetCamera(i)->EvaluateAt(0.5);
            EXPECT_TRUE(Finite3(read.GetCamera(i)->GetRecord().position)) << c.what;
        }
    }
    FakeStereo caseStereo;
    CameraPathCtrl_cls read(nullptr, &caseStereo);
    ReadProjectText(read, seventeen + "UseEnsemble=1\nEnsembleSampleNum=0\n");
    EXPECT_TRUE(read.useEnsemble.flag) << "the line after the dropped section is still read";
    // A sample number of 0 is raised to 1, the smallest value the option takes from text.
    EXPECT_EQ(read.ensembleSamples.value, 1);
}

TEST_F(CameraListTest, EveryCameraOfThePoolIsEvaluated)
{
    MakeCameras(2);
    list.EvaluateAll(0.5);
    // Evaluation includes slots beyond the two cameras in use, so the last time is checked over
    // the whole pool.
    for (int32_t i = 0; i < CameraPathCtrl_cls::kPoolSize; ++i) EXPECT_EQ(list.GetSlot(i)->GetLastTime(), 0.5);
    ExpectNear3(list.GetCamera(1)->GetRecord().position, {1, 1, 2}, 1e-12, "camera 1 at its key");
}

} // namespace
