/*
 * Drives the program's main window and core as a user would and checks what the parts they wire
 * together show afterwards: the published global pointers, the undo history, the scene's length
 * and the files on disk. Questions to the user are answered from queues and fields, so a test
 * first prepares the answer, then calls the core, then reads the recorded questions and messages.
 * DF3 tests write small volumes into temporary folders, open them and in part export them again.
 * Import tests put recorders in place of the camera and POV-Ray links, which log the project lines
 * offered to them.
 */
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/regex.h>
#include <wx/statusbr.h>

#include "CoreFixture.h"
#include "app/FrameMain.h"
#include "app/Main.h"
#include "app/Preference.h"
#include "core/AnimationContext.h"
#include "core/DF3Seq.h"
#include "core/DF3SeqCtrl.h"
#include "core/FrameServices.h"
#include "core/PatternNoise.h"
#include "core/ProgramTitle.h"
#include "filters/FilterGlobals.h"
#include "filters/FilterParamList.h"
#include "povray/PovMaterialText.h"
#include "povray/PovSerialize.h"
#include "render/ColorMapTable.h"
#include "render/CustomColor.h"
#include "scene/LightSRC.h"
#include "support/Df3Fixture.h"
#include "support/RecordingPresenter.h"
#include "widgets/ChannelDialog.h"
#include "widgets/GlobalFonts.h"
#include "widgets/MyArtProvider.h"

namespace {

using apptest::CoreTest;
using apptest::Name;
namespace fs = std::filesystem;

// A numbered DF3 sequence "<stem>000.df3".. of small volumes whose voxels
// tell the frame they belong to.
fs::path WriteSequence(const vxtest::TempDir& dir, const std::string& stem, int frames)
{
    for (int f = 0; f < frames; ++f) {
        char name[64];
        std::snprintf(name, sizeof name, "%s%03d.df3", stem.c_str(), f);
        // The coordinates add up to at most 3 + 2 + 1 = 6, less than the step of 10 between
        // frames, so no two frames share a voxel value: frame 0 holds 0 to 6 and frame 1 holds 10
        // to 16.
        vxtest::WriteDf3(dir / name, 4, 3, 2, 8, [f](uint32_t x, uint32_t y, uint32_t z) { return 10 * f + x + y + z; });
    }
    return dir / (stem + "000.df3");
}

// A numbered sequence and a single snapshot (a name without a number) in the folder.
struct SequenceAndSnapshot {
    wxString sequence;
    wxString snapshot;
};
SequenceAndSnapshot WriteSequenceAndSnapshot(const vxtest::TempDir& dir, int frames)
{
    vxtest::WriteDf3(dir / "snap.df3", 2, 2, 2, 8, [](uint32_t, uint32_t, uint32_t) { return 7; });
    return {Name(WriteSequence(dir, "seq", frames)), Name(dir / "snap.df3")};
}

std::vector<std::string> FilesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    // directory_iterator gives the entries in no defined order, so they are sorted before being
    // compared with a list.
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(CoreTest, StartUpWiresTheWindowAndTheSharedModels)
{
    EXPECT_EQ(frame->GetTitle(), wxString::FromUTF8(kProgramTitle));
    EXPECT_EQ(frame->GetRect(), ClampRectToDisplay(wxRect(10, 10, 1280, 960)));
    EXPECT_EQ(GetFrameMain(), frame);
    EXPECT_EQ(GetTopLevelWindow(), frame) << "messages of the data parts have the window as parent";
    EXPECT_TRUE(frame->GetExtraStyle() & wxWS_EX_PROCESS_IDLE);
    EXPECT_NE(GetInstalledArtProvider(), nullptr);
    EXPECT_NE(dynamic_cast<ChannelDialog_cls*>(&GetSlotDialogs()), nullptr);

    DF3SeqCtrl_cls* data = frame->GetDataController();
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(GetDF3SeqCtrl(), data);
    EXPECT_EQ(core->GetDataController(), data);
    const FilterGlobals& filters = GetFilterGlobals();
    EXPECT_EQ(filters.sseFilter, &frame->GetPreferences()->sseFilter);
    EXPECT_EQ(filters.dataController, data);
    EXPECT_EQ(filters.previewSettings, frame->GetPreviewSettings());
    for (int32_t slot = 0; slot < DF3SeqCtrl_cls::kSlotCount; ++slot)
        EXPECT_NE(dynamic_cast<FilterParamList_cls*>(&data->GetSlotParams(slot)), nullptr) << slot;

    // The box: published, from (-1, -1, -1) to (1, 1, 1), and what the data
    // controller hands the filters as half extents.
    ASSERT_EQ(GetBoxSizeParameter(), &core->GetBoxSizeParam());
    EXPECT_EQ(GetBoxRotateParameter(), &core->GetBoxRotateParam());
    const double* box = core->GetBoxSizeParam().GetValue();
    EXPECT_EQ(std::vector<double>(box, box + 6), (std::vector<double>{-1, -1, -1, 1, 1, 1}));
    // The first three numbers are one corner, the last three the opposite one. Moving x of the
    // second to 3 makes the box 4 wide, so its half extent is 4 / 2 = 2, while y stays at 2 / 2 =
    // 1. The filters get the new extents when ApplyFiltersToCurrentFrames runs.
    core->GetBoxSizeParam().GetValue()[3] = 3.0;
    data->ApplyFiltersToCurrentFrames();
    EXPECT_DOUBLE_EQ(BoxHalfExtents[0], 2.0);
    EXPECT_DOUBLE_EQ(BoxHalfExtents[1], 1.0);

    // One custom colour map, added as one undoable step, owned by the table.
    CustomColor_cls* colours = core->GetCustomColours();
    ASSERT_NE(colours, nullptr);
    EXPECT_EQ(GetColorMapTable().GetCustomColours(), colours);
    EXPECT_EQ(colours->GetCount(), 1);
    // Undo works backwards: the colour map was added last, so the first undo takes it away, the
    // second takes the light, and the third finds nothing. The order of the checks depends on
    // this.
    EXPECT_TRUE(GetCommandHistory().Undo());
    EXPECT_EQ(colours->GetCount(), 0);

    // One white light before it, with its row, also one undoable step that
    // takes both halves of the light.
    LightSRC_cls* lights = core->GetLights().GetList();
    ASSERT_NE(lights, nullptr);
    ASSERT_EQ(lights->GetCount(), 1);
    EXPECT_EQ(lights->GetLightColour(0), wxColour(255, 255, 255));
    EXPECT_NE(core->GetLights().WriteConfig().Find(wxT("\nLIGHTSRC_NUM=1\n")), wxNOT_FOUND);
    EXPECT_TRUE(GetCommandHistory().Undo());
    EXPECT_EQ(lights->GetCount(), 0);
    EXPECT_EQ(lights->GetRecordCount(), 0);
    EXPECT_FALSE(GetCommandHistory().Undo());

    EXPECT_TRUE(core->GetToolTipItem().flag);
    EXPECT_FALSE(core->IsSceneLengthAnswered());
    EXPECT_EQ(core->GetSceneTime().GetSceneLength(), 99);
    // The pattern previews find the noise tables made before their first draw.
    EXPECT_TRUE(AreNoiseTablesBuilt());
    // Material textures in scene text get the mesh materials' bodies.
    const float grey[12] = {0.5f, 0.5f, 0.5f, 1, 0.5f, 0.5f, 0.5f, 1, 0.5f, 0.5f, 0.5f, 1};
    std::string texture;
    // AppendTexture is called without an object and is handed no core, so the body has to come
    // through something published at start-up. GetPovMaterialTextBuilder must be null again once
    // the core is destroyed.
    PovSerialize_cls::AppendTexture(texture, "", 0, grey, 0.5f, "", "", false, false);
    EXPECT_NE(texture.find("\taverage\n"), std::string::npos) << texture;
}

TEST_F(CoreTest, ToolTipLineIsReadOnlyAtTheStartOfALine)
{
    // The key has to begin the line: "NoToolTip=0" contains "ToolTip=0" but is refused and leaves
    // the flag on. Accepting it would let another setting switch the tool tips.
    EXPECT_FALSE(core->ReadToolTipLine(wxT("NoToolTip=0")));
    EXPECT_TRUE(core->GetToolTipItem().flag);
    EXPECT_TRUE(core->ReadToolTipLine(wxT("ToolTip=0")));
    EXPECT_FALSE(core->GetToolTipItem().flag);
    wxString out;
    core->WriteToolTipLine(out);
    EXPECT_EQ(out, wxT("ToolTip=0\n"));
    core->ReadToolTipLine(wxT("ToolTip=1"));
}

TEST_F(CoreTest, DestroyingWindowAndCoreLeavesNoPublishedPointer)
{
    // The globals are plain pointers into objects that end with the window and the core, so they
    // have to be reset on destruction; otherwise later code would follow a pointer to freed
    // memory. The parameter list holds such pointers too and has to be emptied.
    DestroyCore();
    EXPECT_EQ(GetFrameMain(), nullptr);
    EXPECT_EQ(GetTopLevelWindow(), nullptr);
    EXPECT_EQ(GetBoxSizeParameter(), nullptr);
    EXPECT_EQ(GetBoxRotateParameter(), nullptr);
    EXPECT_EQ(GetFilterGlobals().dataController, nullptr);
    EXPECT_EQ(GetDF3SeqCtrl(), nullptr);
    EXPECT_TRUE(AllParameters().empty());
    EXPECT_EQ(GetPovMaterialTextBuilder(), nullptr);
}

TEST_F(CoreTest, ParameterListHoldsTheSceneParametersInOrder)
{
    auto cameras = std::make_unique<apptest::RecordingCameraPaths>();
    // The pointers are collected before each link is moved into its owner. They stay valid because
    // the move hands over the unique_ptr and leaves the object where it is. The order of the
    // push_back calls is the order the list must have.
    std::vector<Parameter_cls*> expected;
    expected.push_back(&core->GetSceneTime().GetTimeRemap());
    for (auto& parameter : cameras->parameters) expected.push_back(parameter.get());
    frame->SetCameraPaths(std::move(cameras));

    struct Eyes : StereoLink_cls {
        Parameter_cls distance{1, wxT("DistanceOfEyes")};
        Parameter_cls* GetEyeDistance() override { return &distance; }
    };
    auto eyes = std::make_unique<Eyes>();
    expected.push_back(&eyes->distance);
    frame->SetStereo(std::move(eyes));

    struct Points : LightsLink_cls, HotSpotsLink_cls {
        explicit Points(int count)
        {
            for (int i = 0; i < count; ++i) parameters.push_back(std::make_unique<Parameter_cls>(3, wxT("Light")));
        }
        void CollectParameters(std::vector<Parameter_cls*>& list) override
        {
            for (auto& parameter : parameters) list.push_back(parameter.get());
        }
        std::vector<std::unique_ptr<Parameter_cls>> parameters;
    };
    auto lights = std::make_unique<Points>(2);
    auto spots = std::make_unique<Points>(1);
    for (auto& parameter : lights->parameters) expected.push_back(parameter.get());
    for (auto& parameter : spots->parameters) expected.push_back(parameter.get());
    core->SetLights(std::unique_ptr<LightsLink_cls>(std::move(lights)));
    core->SetHotSpots(std::unique_ptr<HotSpotsLink_cls>(std::move(spots)));
    expected.push_back(&core->GetBoxSizeParam());
    expected.push_back(&frame->GetDataController()->GetBaseAlphaParameter());

    core->RebuildParameterList();
    EXPECT_EQ(AllParameters(), expected) << "the box rotation is not rescaled";
}

TEST_F(CoreTest, LoadingDataNamesTheWindowAfterTheFirstSequence)
{
    vxtest::TempDir dir;
    const fs::path first = WriteSequence(dir, "cloud", 3);
    core->OpenData(Name(first));

    const DF3Seq_cls& slot = core->GetActiveSlot();
    ASSERT_EQ(slot.GetSequences().size(), 1u);
    EXPECT_EQ(frame->GetTitle(), slot.GetSequences()[0].GetDisplayName() + wxT(" - Nimbra"));
    EXPECT_TRUE(frame->GetTitle().StartsWith(Name(dir / "cloud")));
    EXPECT_EQ(frame->lastOpenedDF3.GetValue(), Name(first));
    // The length is the number of the last frame, not the count: three files give frames 0 to 2.
    EXPECT_EQ(core->GetSceneTime().GetSceneLength(), 2);
    EXPECT_TRUE(vxtest::Ui().Messages().empty());
    // The status bar names the shown frame's file at once, not after the
    // frame number next changes.
    EXPECT_TRUE(frame->GetStatusBar()->GetStatusText(1).EndsWith(wxT("cloud000.df3")))
        << frame->GetStatusBar()->GetStatusText(1);
}

TEST_F(CoreTest, SnapshotAfterASequenceAsksOnceAndNoKeepsTheLength)
{
    vxtest::TempDir dir;
    const auto [sequence, snapshot] = WriteSequenceAndSnapshot(dir, 10);
    SceneTime_cls& scene = core->GetSceneTime();

    core->OpenData(sequence);
    ASSERT_EQ(scene.GetSceneLength(), 9);
    // The ranges are made narrower than 0 to 9 so that a No which still reset them would show.
    scene.workMin.value = 2;
    scene.workMax.value = 7;
    scene.activeMin.value = 2;
    scene.activeMax.value = 7;

    vxtest::Ui().QueueAnswer(wxID_NO);
    core->OpenData(snapshot);
    auto messages = vxtest::Ui().Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].caption, wxT("Query"));
    EXPECT_EQ(messages[0].text, wxT("Snap Shot is loaded. Set Scene Length to 0?"));
    EXPECT_EQ(scene.GetSceneLength(), 9);
    EXPECT_EQ(scene.workMin.value, 2);
    EXPECT_EQ(scene.workMax.value, 7);
    EXPECT_EQ(scene.activeMin.value, 2);
    EXPECT_EQ(scene.activeMax.value, 7);
    EXPECT_TRUE(core->IsSceneLengthAnswered());

    // From now on snapshots keep the length without a question.
    core->OpenData(snapshot);
    // The sequence gives the scene a length above 0 once more, the state that led to the question
    // before, yet the earlier No still holds.
    core->OpenData(sequence);
    core->OpenData(snapshot);
    EXPECT_EQ(vxtest::Ui().Messages().size(), 1u);
    EXPECT_EQ(scene.GetSceneLength(), 9);
}

TEST_F(CoreTest, SnapshotAnsweredYesGetsLengthZeroAndTheQuestionComesAgain)
{
    vxtest::TempDir dir;
    const auto [sequence, snapshot] = WriteSequenceAndSnapshot(dir, 4);
    SceneTime_cls& scene = core->GetSceneTime();

    core->OpenData(sequence);
    vxtest::Ui().QueueAnswer(wxID_YES);
    core->OpenData(snapshot);
    EXPECT_EQ(scene.GetSceneLength(), 0);
    // Unlike a No, a Yes is not remembered, so the next snapshot that follows a sequence asks
    // again.
    EXPECT_FALSE(core->IsSceneLengthAnswered());
    EXPECT_EQ(vxtest::Ui().Messages().size(), 1u);

    // A snapshot after a snapshot: the length was 0 already, nothing to ask.
    core->OpenData(snapshot);
    EXPECT_EQ(vxtest::Ui().Messages().size(), 1u);

    // Four frames bring the length to 3, so there is something to lose again and the question
    // returns. The messages pile up in the log, hence 2 in total.
    core->OpenData(sequence);
    EXPECT_EQ(scene.GetSceneLength(), 3);
    vxtest::Ui().QueueAnswer(wxID_NO);
    core->OpenData(snapshot);
    EXPECT_EQ(vxtest::Ui().Messages().size(), 2u);
    EXPECT_EQ(scene.GetSceneLength(), 3);
}

TEST_F(CoreTest, OpeningEmptiesTheUndoHistory)
{
    vxtest::TempDir dir;
    core->OpenData(Name(WriteSequence(dir, "seq", 2)));
    // After start-up two steps could be undone, so a failing undo here means that opening the data
    // cleared them.
    EXPECT_FALSE(GetCommandHistory().Undo()) << "the start-up colour map is no longer undoable";
}

TEST_F(CoreTest, OpenByNameReplacesOrAppendsWithTheEditedPathAndNumbers)
{
    vxtest::TempDir dir;
    const fs::path first = WriteSequence(dir, "a", 3);
    const fs::path second = WriteSequence(dir, "b", 5);
    core->OpenData(Name(first));
    DF3Seq_cls& slot = core->GetActiveSlot();
    const wxString firstPattern = slot.GetSequences()[0].GetPattern();

    // Without the dialog nothing is asked and nothing changes.
    core->OpenDataByName(wxT("Open Data file"), true);
    EXPECT_EQ(slot.GetSequences().size(), 1u);

    apptest::SequenceAnswer answer;
    answer.confirm = false;
    AnswerSequenceDialog(answer);
    core->OpenDataByName(wxT("Open Data file"), true);
    ASSERT_EQ(sequenceQuestions.size(), 1u);
    EXPECT_EQ(sequenceQuestions[0].caption, wxT("Open Data file"));
    EXPECT_EQ(sequenceQuestions[0].path, firstPattern);
    EXPECT_TRUE(sequenceQuestions[0].editFirst);
    EXPECT_TRUE(sequenceQuestions[0].editLast);
    EXPECT_FALSE(sequenceQuestions[0].saveStyle);
    EXPECT_EQ(sequenceQuestions[0].helpText, wxT("Tooltip for Open Data"));
    EXPECT_EQ(slot.GetSequences().size(), 1u) << "a cancelled dialog changes nothing";

    // The 1 is the first number: b000 to b004 are on disk, starting at 1 leaves four frames, so
    // the length becomes 3. The true passed to OpenDataByName replaces the old sequence.
    answer = {true, Name(second), 1, 0};
    AnswerSequenceDialog(answer);
    core->OpenDataByName(wxT("Open Data file"), true);
    ASSERT_EQ(slot.GetSequences().size(), 1u);
    EXPECT_EQ(slot.GetSequences()[0].start, 1) << "the first number replaces the sequence's start";
    EXPECT_EQ(core->GetSceneTime().GetSceneLength(), 3) << "b001..b004";
    EXPECT_EQ(slot.GetCurrentFileName(), Name(dir / "b001.df3"));

    answer = {true, Name(first), 0, 0};
    AnswerSequenceDialog(answer);
    // With false the sequence is appended: four frames of b and three of a make seven, numbered 0
    // to 6.
    core->OpenDataByName(wxT("Append Data file"), false);
    EXPECT_EQ(slot.GetSequences().size(), 2u);
    EXPECT_EQ(sequenceQuestions.back().firstNumber, 1) << "the dialog starts from the slot's numbers";
    EXPECT_EQ(core->GetSceneTime().GetSceneLength(), 6);
    EXPECT_FALSE(GetCommandHistory().Undo());
}

TEST_F(CoreTest, DF3ExportOfAOneFrameWorkAreaWritesOneFile)
{
    vxtest::TempDir dir;
    vxtest::TempDir out;
    const fs::path source = WriteSequence(dir, "seq", 3);
    core->OpenData(Name(source));
    core->GetSceneTime().workMin.value = 1;
    core->GetSceneTime().workMax.value = 1;

    AnswerSequenceDialog({true, Name(out / "part000.df3"), 0, 0});
    core->ExportDF3Sequence();

    ASSERT_EQ(sequenceQuestions.size(), 1u);
    EXPECT_EQ(sequenceQuestions[0].caption, wxT("Exoprt DF3"));
    EXPECT_TRUE(sequenceQuestions[0].editFirst);
    EXPECT_FALSE(sequenceQuestions[0].editLast);
    EXPECT_TRUE(sequenceQuestions[0].saveStyle);
    EXPECT_EQ(sequenceQuestions[0].helpText, wxT("Tooltip for Export DF3 Sequence"));
    // The number in the name is the first number plus the frame: 0 + 1 gives part001.
    EXPECT_EQ(FilesIn(out.Path()), std::vector<std::string>{"part001.df3"});
    // Equal bodies prove that frame 1 was exported, because its voxel values lie 10 above those of
    // frame 0.
    EXPECT_EQ(vxtest::ReadDf3(out / "part001.df3").body, vxtest::ReadDf3(dir / "seq001.df3").body);
    EXPECT_EQ(frame->lastExportDF3.GetValue(), Name(out / "part000.df3"));
    EXPECT_TRUE(vxtest::Ui().Messages().empty());
}

TEST_F(CoreTest, DF3ExportStopsAtAnExistingFileWithAMessageNamingFrameAndFile)
{
    vxtest::TempDir dir;
    vxtest::TempDir out;
    core->OpenData(Name(WriteSequence(dir, "seq", 4)));
    core->GetSceneTime().workMin.value = 0;
    core->GetSceneTime().workMax.value = 3;
    // The blocker stands at the third of four frames. Frames 0 and 1 are written before it is met,
    // part003 must be missing afterwards, and the blocker's own content must survive.
    const fs::path existing = out / "part002.df3";
    vxtest::WriteFileBytes(existing, "keep me");

    AnswerSequenceDialog({true, Name(out / "part000.df3"), 0, 0});
    core->ExportDF3Sequence();

    EXPECT_EQ(FilesIn(out.Path()), (std::vector<std::string>{"part000.df3", "part001.df3", "part002.df3"}));
    EXPECT_EQ(vxtest::ReadFileBytes(existing), "keep me");
    const auto messages = vxtest::Ui().Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].text.Contains(wxT("Frame 2"))) << messages[0].text;
    EXPECT_TRUE(messages[0].text.Contains(Name(existing))) << messages[0].text;

    // The next export starts from the path used last; a start number moves
    // the names.
    AnswerSequenceDialog({true, Name(out / "next000.df3"), 10, 0});
    core->ExportDF3Sequence();
    // The path of the stopped export is offered, so it is stored even when not all frames could be
    // written.
    EXPECT_EQ(sequenceQuestions.back().path, Name(out / "part000.df3"));
    for (const char* name : {"next010.df3", "next011.df3", "next012.df3", "next013.df3"})
        EXPECT_TRUE(fs::exists(out / name)) << name;
}

TEST_F(CoreTest, DF3ExportPastTheSlotsDataStopsWithAMessage)
{
    vxtest::TempDir dir;
    vxtest::TempDir out;
    core->OpenData(Name(WriteSequence(dir, "seq", 2)));
    // Two files give a length of 1; raising it to 5 lets the work area reach past the data. Frames
    // 0 and 1 are written, and frame 2 is the first without a volume.
    core->GetSceneTime().SetSceneLength(5);
    core->GetSceneTime().workMin.value = 0;
    core->GetSceneTime().workMax.value = 5;

    AnswerSequenceDialog({true, Name(out / "part000.df3"), 0, 0});
    core->ExportDF3Sequence();
    EXPECT_EQ(FilesIn(out.Path()), (std::vector<std::string>{"part000.df3", "part001.df3"}));
    const auto messages = vxtest::Ui().Messages();
    ASSERT_FALSE(messages.empty());
    EXPECT_TRUE(messages.back().text.Contains(wxT("Frame 2"))) << messages.back().text;
}

// Imports project files into a core whose camera and POV-Ray links are recorders, so a test can
// see which lines each link was offered and whether the camera paths were cleared.
class ImportTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        // A failed assertion in the base SetUp returns from that function and not from this one,
        // so the missing core has to be checked here.
        if (!core) return;
        auto cameraLink = std::make_unique<apptest::RecordingCameraPaths>();
        // The raw pointer is taken before the move, after which the frame owns the recorder. It
        // may be used as long as the frame keeps the link.
        cameras = cameraLink.get();
        frame->SetCameraPaths(std::move(cameraLink));
        auto povLink = std::make_unique<apptest::RecordingPovRay>();
        povRay = povLink.get();
        frame->SetPovRay(std::move(povLink));
    }

    // A project whose box differs from the core's, with a CR LF line, and
    // (the recorder reads none of it) the start of a camera section.
    fs::path WriteProject(bool withCameras = true)
    {
        Parameter_cls box(6, wxT("BoxSize"));
        const double corners[6] = {-4, -3, -2, 4, 3, 2};
        box.ClearKeys(corners);
        // "CameraNum=" is written in both variants; the section header is what counts as holding
        // cameras. Its surrounding blanks and the CR must not keep it from being recognised.
        const std::string text = "CameraNum=2\r\nWORKING_DIR=/tmp/render\n" + std::string(box.WriteConfig().utf8_str()) +
                                 (withCameras ? " --CameraPath \r\n" : "");
        vxtest::WriteFileBytes(project, text);
        return project;
    }

    vxtest::TempDir dir;
    fs::path project = dir / "other.nbp";
    apptest::RecordingCameraPaths* cameras = nullptr;
    apptest::RecordingPovRay* povRay = nullptr;
};

TEST_F(ImportTest, AFileThatCannotBeOpenedIsReportedAndKeepsTheCameraPaths)
{
    for (const fs::path& unreadable : {dir / "missing.nbp", dir.Path()}) {
        SCOPED_TRACE(unreadable.string());
        // Messages are kept between rounds, so without the reset the second round would count two.
        vxtest::Ui().Reset();
        fileAnswer = Name(unreadable);
        EXPECT_FALSE(core->ImportFromProject(ImportList_cls::kPresetCameraPath));
        // The old cameras may be cleared only after the file has been opened; otherwise a failed
        // import would lose them.
        EXPECT_EQ(cameras->clears, 0);
        EXPECT_TRUE(cameras->lines.empty());
        const auto messages = vxtest::Ui().Messages();
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_TRUE(messages[0].text.StartsWith(Name(unreadable)));
    }
}

TEST_F(ImportTest, CameraPathPresetReadsTheSceneParts)
{
    fileAnswer = Name(WriteProject());
    // The result is false here too, though the parts are read, so it does not tell success from
    // failure.
    EXPECT_FALSE(core->ImportFromProject(ImportList_cls::kPresetCameraPath));

    ASSERT_EQ(fileQuestions.size(), 1u);
    EXPECT_EQ(fileQuestions[0], wxT("Select a file"));
    EXPECT_EQ(cameras->clears, 1);
    ASSERT_GE(cameras->lines.size(), 2u);
    EXPECT_EQ(cameras->lines[0], wxT("CameraNum=2")) << "the line end's CR is dropped";
    EXPECT_TRUE(povRay->lines.empty());
    const double* box = core->GetBoxSizeParam().Evaluate(0.5);
    EXPECT_EQ(std::vector<double>(box, box + 6), (std::vector<double>{-4, -3, -2, 4, 3, 2}));
}

TEST_F(ImportTest, CamerasAreReplacedOnlyByAFileThatHoldsSome)
{
    fileAnswer = Name(WriteProject(false));
    core->ImportFromProject(ImportList_cls::kPresetCameraPath);
    EXPECT_EQ(cameras->clears, 0) << "a project without cameras leaves them";
    EXPECT_FALSE(cameras->lines.empty()) << "its other camera lines are still offered";
    fileAnswer = Name(WriteProject(true));
    core->ImportFromProject(ImportList_cls::kPresetCameraPath);
    EXPECT_EQ(cameras->clears, 1);
}

TEST_F(ImportTest, RenderParameterPresetMarksLinesAsProjectLines)
{
    fileAnswer = Name(WriteProject());
    core->ImportFromProject(ImportList_cls::kPresetRenderParameters);

    EXPECT_EQ(cameras->clears, 0);
    EXPECT_TRUE(cameras->lines.empty());
    ASSERT_GE(povRay->lines.size(), 2u);
    EXPECT_EQ(povRay->lines[1], wxT("WORKING_DIR=/tmp/render"));
    for (ConfigSource source : povRay->sources) EXPECT_EQ(source, ConfigSource::Project);
    const double* box = core->GetBoxSizeParam().Evaluate(0.5);
    EXPECT_EQ(box[0], -1.0) << "the box belongs to the scene parts";
}

TEST_F(ImportTest, DeclinedPartsAskForNoFile)
{
    std::vector<bool> pathLineOnOffer;
    // The function stands in for the dialog. It gets the list with the preset already applied, so
    // pathLine is on for the camera path preset and off for the render one. Returning false
    // declines.
    ImportList_cls::SetConfirmFunction([&](ImportList_cls& list, wxWindow* parent) {
        pathLineOnOffer.push_back(list.pathLine.flag);
        EXPECT_EQ(parent, frame);
        return false;
    });
    fileAnswer = Name(WriteProject());
    core->ImportFromProject(ImportList_cls::kPresetCameraPath);
    core->ImportFromProject(ImportList_cls::kPresetRenderParameters);
    EXPECT_EQ(pathLineOnOffer, (std::vector<bool>{true, false}));
    // The parts are confirmed before the file is chosen, so a refusal ends the import without a
    // file question.
    EXPECT_TRUE(fileQuestions.empty());
    EXPECT_EQ(cameras->clears, 0);
}

TEST(ImportList, PresetsSwitchTheSceneOrTheRenderParts)
{
    ImportList_cls list;
    // One character per part, in a fixed order: the seven scene parts first, then the sequence,
    // POV-Ray, filters and custom colours. The two presets are each other's complement.
    auto flags = [&list] {
        std::string bits;
        for (const ConfItemBOOL_cls* item : {&list.pathLine, &list.stereo, &list.hotSpot, &list.light, &list.boxSize,
                                             &list.alpha, &list.sceneInfo, &list.df3Seq, &list.povray, &list.filters,
                                             &list.customColor})
            bits += item->flag ? '1' : '0';
        return bits;
    };
    EXPECT_EQ(flags(), "11111111111");
    list.RegisterItems(ImportList_cls::kPresetRenderParameters);
    EXPECT_EQ(flags(), "00000001111");
    list.RegisterItems(ImportList_cls::kPresetCameraPath);
    EXPECT_EQ(flags(), "11111110000");
    // 7 is neither preset, and such a value switches all parts on. The list held only the scene
    // parts before, so the old state does not carry over.
    list.RegisterItems(7);
    EXPECT_EQ(flags(), "11111111111");
}

TEST_F(CoreTest, StatusTextReplacesInsteadOfStacking)
{
    // The window's own bar: three fields, "field_1" and "field_2" at the
    // bottom of the last two.
    wxStatusBar* bar = frame->GetStatusBar();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->GetFieldsCount(), 3);
    EXPECT_EQ(bar->GetStatusWidth(2), 180);
    EXPECT_EQ(bar->GetStatusText(2), wxT("field_2"));
    EXPECT_EQ(bar->GetStatusText(1), wxT("field_1"));
    frame->SetStatus(wxT("a"), 1);
    EXPECT_EQ(bar->GetStatusText(1), wxT(" a"));
    frame->SetStatus(wxT("a"), 1);
    // Three texts were set, yet a single pop brings back the bottom one, so SetStatus replaces its
    // earlier text instead of pushing on top of it.
    frame->SetStatus(wxT("b"), 1);
    EXPECT_EQ(bar->GetStatusText(1), wxT(" b"));
    frame->PopStatus(1);
    EXPECT_EQ(bar->GetStatusText(1), wxT("field_1"));
    frame->PopStatus(1);
    EXPECT_EQ(bar->GetStatusText(1), wxT("field_1")) << "the bottom text is never popped";
    // "b" was also the last text set before the pop. If the pop did not forget it, a check for
    // repeated text could swallow this call.
    frame->SetStatus(wxT("b"), 1);
    EXPECT_EQ(bar->GetStatusText(1), wxT(" b")) << "after a pop the same text shows again";

    // Field 0 also gets the time of day in front. The time can't be known in advance, so its shape
    // is matched.
    frame->SetStatus(wxT("Open file x"), 0);
    EXPECT_TRUE(wxRegEx(wxT("^ [0-2][0-9]:[0-5][0-9]:[0-5][0-9] Open file x$")).Matches(bar->GetStatusText(0)))
        << bar->GetStatusText(0);
}

} // namespace
