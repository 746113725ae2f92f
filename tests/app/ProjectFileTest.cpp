// The settings file and project files of the main window: what a save writes
// and in which order, that opening a saved project gives back the same scene
// (a second save writes the same bytes), that failed saves keep the old file,
// and that hostile files are refused before the scene is touched or read with
// every value in bounds.
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CoreFixture.h"
#include "animation/ParametersPanel.h"
#include "animation/ParametersPanelList.h"
#include "app/DF3SeqGUI.h"
#include "app/Preference.h"
#include "core/AnimationContext.h"
#include "core/CommandHistory.h"
#include "core/CommandIds.h"
#include "core/DF3Seq.h"
#include "core/DF3SeqCtrl.h"
#include "core/Parameter.h"
#include "core/SceneTime.h"
#include "core/TextCodec.h"
#include "filters/FilterKinds.h"
#include "filters/FilterParamList.h"
#include "filters/FilterWithParameter.h"
#include "povray/PovRay.h"
#include "render/CustomColor.h"
#include "render/PreviewProperty.h"
#include "scene/LightSRC.h"
#include "support/NativeDialogs.h"
#include "support/Df3Fixture.h"
#include "support/RecordingPresenter.h"
#include "support/TestEnv.h"
#include "view/MainGLCanvas.h"
#include "view/StereoGram.h"
#include "view/TreeBoxRule.h"
#include "view/ViewShared.h"
#include "widgets/ColourDialogEX.h"
#include "widgets/FileDialogEX.h"
#include "widgets/WidgetCommon.h"

namespace {

namespace fs = std::filesystem;
using apptest::CoreTest;
using apptest::Flush;
using apptest::Name;

constexpr char kSettingsFile[] = "VoxlumeConfigure.txt";

// Runs the body in the folder, then returns to the folder of before: the
// settings file lives in the working directory.
class ProjectWorkingDirectory {
public:
    explicit ProjectWorkingDirectory(const fs::path& folder) : old_(fs::current_path()) { fs::current_path(folder); }
    ~ProjectWorkingDirectory() { fs::current_path(old_); }

private:
    fs::path old_;
};

// Where each line begins in the text, for order checks of section heads.
size_t FindLine(const std::string& text, const std::string& head, size_t from)
{
    if (from == 0 && text.compare(0, head.size(), head) == 0) return 0;
    const size_t found = text.find("\n" + head, from == 0 ? 0 : from - 1);
    return found == std::string::npos ? found : found + 1;
}

std::string FirstLine(const wxString& text)
{
    const std::string bytes = EncodeUtf8(text);
    return bytes.substr(0, bytes.find('\n'));
}

std::vector<fs::path> FolderEntries(const fs::path& folder)
{
    std::vector<fs::path> entries;
    for (const auto& entry : fs::directory_iterator(folder)) entries.push_back(entry.path());
    std::sort(entries.begin(), entries.end());
    return entries;
}

class ProjectFileTest : public CoreTest {
protected:
    DF3SeqCtrl_cls& Data() { return *frame->GetDataController(); }
    FilterParamList_cls& List(int32_t slot) { return dynamic_cast<FilterParamList_cls&>(Data().GetSlotParams(slot)); }
    int32_t EntryCount()
    {
        int32_t count = 0;
        for (int32_t slot = 0; slot < DF3SeqCtrl_cls::kSlotCount; ++slot) count += List(slot).GetCount();
        return count;
    }
    PovRay_cls& Render() { return *frame->GetPovRay().GetController(); }
    std::string Read(const fs::path& path) { return vxtest::ReadFileBytes(path); }

    // A scene with data, three filter entries, two lights, a camera, an
    // animated box, a second custom colour map, time remap, a tree rule and
    // stereo, views and anchor moved, and a memo of two lines.
    void BuildScene()
    {
        vxtest::WriteDf3(dir / "cube000.df3", 6, 4, 2, 8, [](uint32_t x, uint32_t y, uint32_t z) { return x * 40 + y; });
        core->OpenData(Name(dir / "cube000.df3"));
        // The window starts with a Volume entry in slot 0.
        for (int id : {cmd::AddGaussBlur, cmd::AddClipping})
            WidgetCommon_cls::PostCommandEvent(frame, id);
        Flush();
        ASSERT_EQ(List(0).GetCount(), 3);
        core->GetLights().AddDefaultLight();
        core->GetCustomColours()->AddNewItem();

        SceneTime_cls& time = frame->GetSceneTime();
        time.SetUseTimeRemap(true);
        const double remap[1] = {0.25};
        time.GetTimeRemap().SetKeyAt(0.5, remap);
        const double corners[6] = {-2.0, -1.0, -0.5, 2.0, 1.0, 0.5};
        core->GetBoxSizeParam().SetKeyAt(0.5, corners);
        core->GetTreeRule().nestScale.value = 0.25f;

        frame->GetCanvas(3)->viewRecord.position[0] = 0.75;
        frame->GetCanvas(3)->gridType.value = 2;
        GetViewState().anchor.position[1] = -1.5;
        frame->GetStereoSettings()->type.value = 2;
        frame->memoString.SetValue(wxT("first line\nsecond line"));
        frame->GetPreviewSettings()->normalQuality.value = 7;
    }

    vxtest::TempDir dir;
};

TEST_F(ProjectFileTest, TheSettingsFileReadsBackWhatItHoldsAndWritesTheSameBytes)
{
    ProjectWorkingDirectory working(dir.Path());
    Preference_cls& preferences = *frame->GetPreferences();
    preferences.zoomInvert.flag = true;
    frame->SetPanelLayout(3);
    frame->lastOpenedDF3.SetValue(wxString::FromUTF8("/data/grüße/a000.df3"));
    frame->lastOpenedNBP.SetValue(wxT("/projects/last.nbp"));
    frame->memoString.SetValue(wxT("one\ntwo"));
    Render().workingDir.SetValue(wxT("/srv/pov"));
    Render().povRayPath.SetValue(wxT("/opt/povray/bin/povray"));

    ASSERT_TRUE(frame->SaveProject(wxString::FromUTF8(kSettingsFile), false));
    const std::string written = Read(dir / kSettingsFile);
    EXPECT_NE(FindLine(written, "MainLastOpenedFileNBP=/projects/last.nbp\n", 0), std::string::npos)
        << "the settings file keeps the project path as it stands";
    EXPECT_NE(FindLine(written, "-ShortcutBegin", 0), std::string::npos);
    for (const char* projectOnly : {"--GLCanvas", "---CustomColors", "ActiveDataSlot=", "--AnchorPos", "--StereoGram"})
        EXPECT_EQ(FindLine(written, projectOnly, 0), std::string::npos) << projectOnly;

    preferences.zoomInvert.flag = false;
    frame->SetPanelLayout(0);
    frame->lastOpenedDF3.SetValue(wxString());
    frame->lastOpenedNBP.SetValue(wxT("/projects/other.nbp"));
    frame->memoString.SetValue(wxT("Memo"));
    Render().workingDir.SetValue(wxT("/tmp"));
    Render().povRayPath.SetValue(wxT("/usr/bin/povray"));

    ASSERT_TRUE(frame->LoadProject(wxString::FromUTF8(kSettingsFile)));
    EXPECT_TRUE(preferences.zoomInvert.flag);
    EXPECT_EQ(frame->panelLayout.value, 3u);
    EXPECT_EQ(frame->lastOpenedDF3.GetValue(), wxString::FromUTF8("/data/grüße/a000.df3"));
    EXPECT_EQ(frame->lastOpenedNBP.GetValue(), wxT("/projects/last.nbp"));
    EXPECT_EQ(frame->memoString.GetValue(), wxT("one\ntwo"));
    EXPECT_EQ(Render().workingDir.GetValue(), wxT("/srv/pov"));
    EXPECT_EQ(Render().povRayPath.GetValue(), wxT("/opt/povray/bin/povray")) << "the user's own file picks the program";

    ASSERT_TRUE(frame->SaveProject(wxString::FromUTF8(kSettingsFile), false));
    EXPECT_EQ(Read(dir / kSettingsFile), written);
    EXPECT_EQ(FolderEntries(dir.Path()), std::vector<fs::path>{dir / kSettingsFile}) << "no temporary file is left";
}

TEST_F(ProjectFileTest, AnOpenedProjectGivesBackTheSceneAndTheSameBytes)
{
    BuildScene();
    if (HasFatalFailure()) return;
    const fs::path folder = dir.Path() / fs::u8path("scène ü");
    fs::create_directory(folder);
    const wxString path = Name(folder / "projekt.nbp");

    ASSERT_TRUE(frame->SaveProject(path, true));
    EXPECT_EQ(frame->lastOpenedNBP.GetValue(), path) << "a project records its own path";
    const std::string written = Read(folder / "projekt.nbp");
    for (const char* section : {"--GLCanvas0", "--GLCanvas4", "---CustomColors", "--TimeRemap", "--StereoGram",
                                "--LightSource", "--AnchorPos", "--TextureForVolumeBox"})
        EXPECT_NE(FindLine(written, section, 0), std::string::npos) << section;
    EXPECT_EQ(FindLine(written, "-ShortcutBegin", 0), std::string::npos) << "the shortcuts are the user's, not the project's";

    const wxString boxText = core->GetBoxSizeParam().WriteConfig();
    const int32_t remapKeys = frame->GetSceneTime().GetTimeRemap().GetKeyCount();

    // Another scene before the project comes back.
    const double corners[6] = {-1.0, -1.0, -1.0, 1.0, 1.0, 1.0};
    core->GetBoxSizeParam().ClearKeys(corners);
    frame->GetCanvas(3)->viewRecord.position[0] = 0.0;
    GetViewState().anchor.position[1] = 0.0;
    frame->GetStereoSettings()->type.value = 0;
    frame->GetSceneTime().SetUseTimeRemap(false);
    frame->memoString.SetValue(wxT("Memo"));
    frame->lastOpenedNBP.SetValue(wxString());
    ASSERT_GT(GetCommandHistory().GetLength(), 0);

    ASSERT_TRUE(frame->OpenProject(path));
    frame->RefreshAfterProjectLoad();
    Flush();

    ASSERT_EQ(List(0).GetCount(), 3);
    EXPECT_EQ(List(0).GetAt(0)->GetKind(), kKindVolume);
    EXPECT_EQ(List(0).GetAt(1)->GetKind(), kKindBlurGauss);
    EXPECT_EQ(List(0).GetAt(2)->GetKind(), kKindClipping);
    EXPECT_EQ(core->GetLights().GetList()->GetCount(), 2);
    EXPECT_EQ(core->GetCustomColours()->GetCount(), 2);
    EXPECT_EQ(core->GetBoxSizeParam().WriteConfig(), boxText);
    EXPECT_EQ(frame->GetSceneTime().GetTimeRemap().GetKeyCount(), remapKeys);
    EXPECT_EQ(frame->GetCanvas(3)->viewRecord.position[0], 0.75);
    EXPECT_EQ(GetViewState().anchor.position[1], -1.5);
    EXPECT_EQ(frame->GetStereoSettings()->GetType(), 2u);
    EXPECT_TRUE(frame->GetSceneTime().IsTimeRemapOn());
    EXPECT_EQ(frame->memoString.GetValue(), wxT("first line\nsecond line"));
    EXPECT_EQ(frame->lastOpenedNBP.GetValue(), path);
    EXPECT_EQ(GetCommandHistory().GetLength(), 0) << "the old steps do not fit the new scene";
    EXPECT_TRUE(frame->IsProjectNamed());
    EXPECT_TRUE(frame->GetTitle().StartsWith(path + wxT(" @ "))) << frame->GetTitle();
    EXPECT_TRUE(frame->GetTitle().EndsWith(wxT(" - Nimbra")));

    // Saved, opened and saved again: the same bytes. (The first save came
    // before the time line had shown the remap row, whose flag it carries.)
    ASSERT_TRUE(frame->SaveProject(path, true));
    const std::string again = Read(folder / "projekt.nbp");
    ASSERT_TRUE(frame->OpenProject(path));
    frame->RefreshAfterProjectLoad();
    Flush();
    ASSERT_TRUE(frame->SaveProject(path, true));
    EXPECT_EQ(Read(folder / "projekt.nbp"), again);
}

TEST_F(ProjectFileTest, CrLfLineEndsReadAsLfAndALatin1NameIsKept)
{
    BuildScene();
    if (HasFatalFailure()) return;
    const fs::path file = dir / "scene.nbp";
    ASSERT_TRUE(frame->SaveProject(Name(file), true));
    const std::string written = Read(file);

    std::string crlf;
    for (char c : written) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    vxtest::WriteFileBytes(file, crlf);
    ASSERT_TRUE(frame->OpenProject(Name(file)));
    ASSERT_TRUE(frame->SaveProject(Name(file), true));
    EXPECT_EQ(Read(file), written);

    // A file from an older system: Latin-1 bytes, not UTF-8.
    const fs::path older = dir / "older.nbp";
    vxtest::WriteFileBytes(older, "MemoString=Caf\xe9 cr\xe8me\nMainLastOpenedFileIMG=/data/caf\xe9.png\n");
    ASSERT_TRUE(frame->OpenProject(Name(older)));
    EXPECT_EQ(frame->memoString.GetValue(), wxString::FromUTF8("Café crème"));
    EXPECT_EQ(frame->lastOpenedIMG.GetValue(), wxString::FromUTF8("/data/café.png"));
    ASSERT_TRUE(frame->SaveProject(Name(older), true));
    EXPECT_NE(FindLine(Read(older), "MemoString=Caf\xc3\xa9 cr\xc3\xa8me\n", 0), std::string::npos)
        << "written back as UTF-8";
}

// Every part's section begins after the one before it, in the fixed order
// of the file; parts that write nothing are skipped.
TEST_F(ProjectFileTest, BothFilesHoldTheirSectionsInTheirOrder)
{
    BuildScene();
    if (HasFatalFailure()) return;
    const std::vector<std::string> common = {
        FirstLine(Data().GetMemoryLimitText()),
        FirstLine(Data().GetAppendTypeText()),
        "MainLastOpenedFileDF3=",
        "MainLastOpenedFileNBP=",
        "MemoString=",
        "MainPreviewPanelType=",
        FirstLine(frame->GetPreferences()->ToConfigText()),
        "ToolTip=",
    };
    struct Case {
        bool project;
        std::vector<std::string> heads;
    };
    std::vector<Case> cases = {{false, common}, {true, common}};
    cases[0].heads.push_back(FirstLine(frame->GetPovRay().WriteConfig(false)));
    cases[0].heads.push_back(FirstLine(frame->GetCameraPaths().WriteConfig(false)));
    cases[0].heads.push_back("-ShortcutBegin");
    for (const std::string& head :
         {FirstLine(frame->GetPovRay().WriteConfig(true)), FirstLine(frame->GetCameraPaths().WriteConfig(true)),
          std::string("--AnchorPos"), FirstLine(core->GetCustomColours()->WriteConfig()), std::string("DownSizeLayer="),
          std::string("ActiveDataSlot=0"), FirstLine(frame->GetSceneTime().ToConfigText()),
          FirstLine(core->GetDrawingBox().GetTreeRuleText()), FirstLine(core->GetDrawingBox().GetItemsText()),
          std::string("--StereoGram"), std::string("--LightSource"), FirstLine(core->GetBoxSizeParam().WriteConfig()),
          FirstLine(core->GetBoxRotateParam().WriteConfig()),
          FirstLine(Data().GetBaseAlphaParameter().WriteConfig()), std::string("--GLCanvas0"),
          std::string("--GLCanvas1"), std::string("--GLCanvas2"), std::string("--GLCanvas3"),
          std::string("--GLCanvas4"), FirstLine(frame->GetPreviewSettings()->WriteConfig()),
          std::string("---CustomColors")})
        cases[1].heads.push_back(head);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.project ? "project" : "settings file");
        const std::string text = EncodeUtf8(frame->GetProjectText(c.project));
        size_t at = 0;
        for (const std::string& head : c.heads) {
            if (head.empty()) continue;
            const size_t found = FindLine(text, head, at);
            ASSERT_NE(found, std::string::npos) << head << " after position " << at;
            at = found + 1;
        }
    }
}

TEST_F(ProjectFileTest, AFailedSaveIsReportedAndKeepsTheOldFileAndPath)
{
    fs::create_directory(dir / "folder.nbp");
    // The box says why, and that nothing was replaced.
    const std::string isAFolder = "The file could not be written.\n" + std::string(std::strerror(EISDIR)) +
                                  "; no file was written.";
    const struct {
        const char* name;
        fs::path target;
        bool project;
        std::string says;
    } cases[] = {
        {"missing folder", dir / "missing" / "p.nbp", true,
         "File open fails\nThe folder " + (dir / "missing").string() + " does not exist; no file was written."},
        {"target is a folder", dir / "folder.nbp", true, isAFolder},
        {"settings file is a folder", dir / "folder.nbp", false, isAFolder},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        vxtest::Ui().Reset();
        frame->lastOpenedNBP.SetValue(wxT("/before.nbp"));
        const std::vector<fs::path> before = FolderEntries(dir.Path());
        // The settings file has a fixed name: run where that name is a folder.
        const fs::path where = c.project ? fs::current_path() : dir / "folder.nbp";
        if (!c.project) fs::create_directory(where / kSettingsFile);
        {
            ProjectWorkingDirectory working(where);
            const wxString target = c.project ? Name(c.target) : wxString::FromUTF8(kSettingsFile);
            EXPECT_FALSE(frame->SaveProject(target, c.project));
            const auto messages = vxtest::Ui().Messages();
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0].text.utf8_string(), c.says);
            EXPECT_EQ(messages[0].caption, target);
        }
        EXPECT_EQ(frame->lastOpenedNBP.GetValue(), wxT("/before.nbp"));
        EXPECT_EQ(FolderEntries(dir.Path()), before) << "no temporary file is left";
        EXPECT_TRUE(fs::is_directory(dir / "folder.nbp"));
        EXPECT_EQ(FolderEntries(dir / "folder.nbp").size(), c.project ? 0u : 1u);
        if (!c.project) fs::remove(dir / "folder.nbp" / kSettingsFile);
    }
}

TEST_F(ProjectFileTest, HostileFilesAreRefusedUntouchedOrReadWithinBounds)
{
    const std::string longValue(1 << 20, 'x');
    const struct {
        const char* name;
        std::string bytes; // written to the file, unless it is a special case below
        bool refused;
        int linesLost = 0; // lines no reader could use, which the open reports once
    } cases[] = {
        {"missing file", "", true},
        {"folder", "", true},
        {"binary file", vxtest::MakeDf3Bytes(4, 4, 4, 8, [](uint32_t x, uint32_t, uint32_t) { return x; }), true},
        {"view block cut at end of file", "MemoString=cut\n--GLCanvas0\n", false},
        {"light block cut at end of file", "MemoString=cut\n--LightSource\n", false},
        {"colour block cut at end of file", "MemoString=cut\n---CustomColors\n12 34 56\n", false},
        {"box block cut at end of file", "MemoString=cut\nParameter_BoxSize\n", false},
        {"slot out of range", "ActiveDataSlot=9\n", false},
        {"camera count out of range", "CameraNum=99999\n", false},
        {"layout out of range", "MainPreviewPanelType=77\n", false},
        {"a 1 MB line", "MemoString=" + longValue + "\n" + std::string(1 << 20, 'y') + "\n", false, 1},
        {"executable in a project", "POVRAY_PATH=/tmp/not-povray\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        vxtest::Ui().Reset();
        const fs::path file = dir / "hostile.nbp";
        fs::remove_all(file);
        if (std::string(c.name) == "folder") fs::create_directory(file);
        else if (std::string(c.name) != "missing file") vxtest::WriteFileBytes(file, c.bytes);

        // An entry added through the menu: one step in the undo history.
        WidgetCommon_cls::PostCommandEvent(frame, cmd::AddGaussBlur);
        Flush();
        frame->SetTitle(wxT("before"));
        const int32_t entries = EntryCount();
        const int32_t steps = GetCommandHistory().GetLength();
        ASSERT_GT(steps, 0);

        const bool opened = frame->OpenProject(Name(file));
        EXPECT_EQ(opened, !c.refused);
        if (c.refused) {
            EXPECT_EQ(EntryCount(), entries);
            EXPECT_EQ(GetCommandHistory().GetLength(), steps);
            EXPECT_EQ(frame->GetTitle(), wxT("before"));
            const auto messages = vxtest::Ui().Messages();
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0].text, wxT("File open fails"));
            EXPECT_EQ(messages[0].caption, Name(file));
            continue;
        }
        frame->RefreshAfterProjectLoad();
        Flush();
        const auto messages = vxtest::Ui().Messages();
        if (c.linesLost == 0) {
            EXPECT_TRUE(messages.empty());
        } else {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0].text, wxString::Format(wxT("%d lines of %s could not be read; the rest of the "
                                                             "scene was opened"),
                                                         c.linesLost, Name(file)));
        }
        EXPECT_GE(Data().GetActiveSlotIndex(), 0);
        EXPECT_LT(Data().GetActiveSlotIndex(), DF3SeqCtrl_cls::kSlotCount);
        EXPECT_LE(frame->GetCameraPaths().GetCount(), 16);
        EXPECT_LE(frame->panelLayout.value, 4u);
        EXPECT_EQ(Render().povRayPath.GetValue(), wxT("/usr/bin/povray")) << "a project never picks the program";
        EXPECT_FALSE(frame->GetProjectText(true).empty());
        // A setting a project does not name is the one a program just
        // started holds, so the long line is looked at in its own case.
        if (std::string(c.name) == "a 1 MB line")
            EXPECT_EQ(frame->memoString.GetValue().length(), longValue.length()) << "the long line was read whole";
        else
            EXPECT_EQ(frame->memoString.GetValue(), c.refused ? wxString(frame->memoString.GetValue())
                                                              : wxString(c.bytes.rfind("MemoString=cut", 0) == 0
                                                                             ? wxT("cut")
                                                                             : wxT("Memo")));
    }
}

// Sets the value of the first line that starts with the key.
std::string WithValue(std::string text, const std::string& key, const std::string& value)
{
    const size_t at = FindLine(text, key, 0);
    if (at == std::string::npos) {
        ADD_FAILURE() << "no line " << key;
        return text;
    }
    const size_t end = text.find('\n', at);
    text.replace(at + key.size(), end - at - key.size(), value);
    return text;
}

// Puts lines in front of the first line that starts with the head.
std::string WithLinesBefore(std::string text, const std::string& head, const std::string& lines)
{
    const size_t at = FindLine(text, head, 0);
    if (at == std::string::npos) {
        ADD_FAILURE() << "no line " << head;
        return text;
    }
    return text.insert(at, lines);
}

// Hostile projects opened through File > Open project as a user opens them:
// a block never takes the lines after it, so what follows a damaged block
// is all kept, and the project saved after the open reads back to the same
// bytes.
TEST_F(ProjectFileTest, HostileProjectsOpenedFromTheMenuLoseNothingAfterTheDamage)
{
    BuildScene();
    if (HasFatalFailure()) return;
    Flush();
    const fs::path file = dir / "hostile.nbp";
    ASSERT_TRUE(frame->SaveProject(Name(file), true));
    const std::string original = Read(file);

    std::string withNul = original;
    withNul.insert(withNul.find("MemoString="), std::string(1, '\0'));
    const size_t lights = FindLine(original, "--LightSource", 0);
    ASSERT_NE(lights, std::string::npos);
    const size_t inLights = original.find("Parameter_", lights);
    const struct {
        const char* name;
        std::string bytes;
        bool same; // the save after the open equals the original
        bool refused;
    } cases[] = {
        {"colour maps claim a million", WithValue(original, "CUSTOMCOLOR_NUM=", "1000000"), true, false},
        {"lights claim a million", WithValue(original, "LIGHTSRC_NUM=", "1000000"), true, false},
        {"a slot claims a million sequences", WithValue(original, "DF3SequenceNumber=", "1000000"), true, false},
        {"a camera count far too high", WithValue(original, "CameraNum=", "1000000"), false, false},
        {"an unknown line of Latin-1 bytes", WithLinesBefore(original, "MemoString=", "Unknown=caf\xe9 cr\xe8me\n"), true,
         false},
        {"a 1 MB line", WithLinesBefore(original, "MemoString=", std::string(1 << 20, 'y') + "\n"), true, false},
        {"a NUL byte", withNul, false, true},
        {"cut inside the lights", original.substr(0, original.find('\n', inLights + 1) + 1), false, false},
    };
    wxString answer;
    FileDialogEX::SetShowFunction([&](wxFileDialog& dialog) {
        vxtest::LetFileChooserSettle(&dialog);
        return FileDialogAnswer{wxID_OK, answer};
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The scene as the original project gives it, then the hostile file.
        vxtest::WriteFileBytes(file, original);
        ASSERT_TRUE(frame->OpenProject(Name(file)));
        frame->RefreshAfterProjectLoad();
        Flush();
        vxtest::Ui().Reset();
        vxtest::WriteFileBytes(file, c.bytes);
        answer = Name(file);
        WidgetCommon_cls::PostCommandEvent(frame, cmd::OpenProject);
        Flush();
        ProjectLoadPending = false;
        if (c.refused) {
            const auto messages = vxtest::Ui().Messages();
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0].text, wxT("File open fails"));
            EXPECT_EQ(EncodeUtf8(frame->GetProjectText(true)), original) << "the scene is as it was";
            continue;
        }
        ASSERT_TRUE(frame->SaveProject(Name(file), true));
        const std::string first = Read(file);
        if (c.same) {
            EXPECT_EQ(first, original);
            EXPECT_EQ(List(0).GetCount(), 3);
            EXPECT_EQ(core->GetLights().GetList()->GetCount(), 2);
            EXPECT_EQ(core->GetCustomColours()->GetCount(), 2);
            EXPECT_EQ(frame->memoString.GetValue(), wxT("first line\nsecond line"));
        }
        WidgetCommon_cls::PostCommandEvent(frame, cmd::OpenProject);
        Flush();
        ProjectLoadPending = false;
        ASSERT_TRUE(frame->SaveProject(Name(file), true));
        EXPECT_EQ(Read(file), first) << "a second save equals the first";
    }
    FileDialogEX::SetShowFunction({});
}

// The lines between two lines of the text, both given by their start: the
// block that begins with the first, up to the second.
std::string BlockBetween(const std::string& text, const std::string& head, const std::string& next)
{
    const size_t at = FindLine(text, head, 0);
    const size_t end = FindLine(text, next, at);
    if (at == std::string::npos || end == std::string::npos) {
        ADD_FAILURE() << "no block " << head;
        return std::string();
    }
    return text.substr(at, end - at);
}

// Where the "Parameter_" block that starts at `head` ends: after its count
// line and as many key lines as that says.
size_t EndOfParameterBlock(const std::string& text, size_t head)
{
    const size_t countLine = FindLine(text, "itemnum ", head);
    size_t end = text.find('\n', countLine) + 1;
    for (int key = std::stoi(text.substr(countLine + 8)); key > 0; --key) end = text.find('\n', end) + 1;
    return end;
}

// Damaged projects opened through File > Open project as a user opens them:
// what can be read is read, every line that no reader could use is counted,
// and the open ends with one message saying how many there were. A refused
// key line leaves the curve its keys, a filter name holding control
// characters becomes the entry's own name, a time-remap tag without its block
// takes no line from the readers after it, and a string that ends in carriage
// returns reads back as written.
TEST_F(ProjectFileTest, ADamagedProjectOpensAsFarAsItCanAndSaysOnceHowManyLinesItLost)
{
    BuildScene();
    if (HasFatalFailure()) return;
    WidgetCommon_cls::PostCommandEvent(frame, cmd::AddLevelAndGamma);
    Flush();
    ASSERT_EQ(List(0).GetCount(), 4);
    frame->memoString.SetValue(wxT("three returns\r\r\r"));
    const fs::path file = dir / "damaged.nbp";
    ASSERT_TRUE(frame->SaveProject(Name(file), true));
    const std::string original = Read(file);
    // About halfway, between two sections.
    const size_t middle = FindLine(original, "--StereoGram", 0);
    ASSERT_NE(middle, std::string::npos);
    const size_t remapBlock = FindLine(original, "Parameter_TimeRemap", 0);
    ASSERT_NE(remapBlock, std::string::npos);
    const size_t afterRemap = EndOfParameterBlock(original, remapBlock);
    std::string levelNan = original;
    {
        // The Level and Gamma entry's one key, its values not numbers.
        const size_t block = FindLine(levelNan, "Parameter_LevelAndGamma", 0);
        const size_t key = levelNan.find('\n', FindLine(levelNan, "itemnum 1", block)) + 1;
        levelNan.replace(key, levelNan.find('\n', key) - key, "0 6 1 nan nan nan nan nan nan 0 0 0 0 0 0 0 0 0 0 0 0");
    }
    const struct {
        const char* name;
        std::string bytes;
        int refused;
    } cases[] = {
        {"the project as saved", original, 0},
        {"garbage lines in the middle", original.substr(0, middle) + "\x01\x02 garbage\n%%%%\n" + original.substr(middle),
         2},
        {"cut in half, garbage after the cut", original.substr(0, middle) + "#~~~\n\x7f\x7f\n\x05\n", 3},
        {"a garbage filter block", original + "--BlurGauss\nFilterName=bad\x01name\n\x05\x06\x07\n--END\n", 2},
        {"a key line that is no number", levelNan, 1},
        {"a time-remap tag without its block",
         original.substr(0, remapBlock) + "DF3MaxFrame=50\n" + original.substr(afterRemap), 1},
    };
    wxString answer;
    FileDialogEX::SetShowFunction([&](wxFileDialog& dialog) {
        vxtest::LetFileChooserSettle(&dialog);
        return FileDialogAnswer{wxID_OK, answer};
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        vxtest::WriteFileBytes(file, c.bytes);
        vxtest::Ui().Reset();
        answer = Name(file);
        WidgetCommon_cls::PostCommandEvent(frame, cmd::OpenProject);
        Flush();
        ProjectLoadPending = false;
        const auto messages = vxtest::Ui().Messages();
        if (c.refused == 0) {
            EXPECT_TRUE(messages.empty()) << (messages.empty() ? wxString() : messages[0].text);
        } else {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0].text, wxString::Format(wxT("%d lines of %s could not be read; the rest of the "
                                                             "scene was opened"),
                                                         c.refused, Name(file)));
        }
        EXPECT_EQ(frame->memoString.GetValue(), wxT("three returns\r\r\r")) << "the lines before the damage";
        EXPECT_EQ(frame->lastOpenedNBP.GetValue(), Name(file));
        for (int32_t i = 0; i < List(0).GetCount(); ++i) {
            const wxString entry = List(0).GetAt(i)->GetFilterName();
            EXPECT_FALSE(HasControlCharacter(entry)) << entry;
        }
    }
    FileDialogEX::SetShowFunction({});

    // After the last case: the tag took no line, so the length read after it stands.
    EXPECT_EQ(frame->GetSceneTime().GetSceneLength(), 50);

    // The refused key line: the curve keeps its key, and a save writes it.
    vxtest::WriteFileBytes(file, levelNan);
    ASSERT_TRUE(frame->OpenProject(Name(file)));
    frame->RefreshAfterProjectLoad();
    Flush();
    auto* level = dynamic_cast<FilterWithParameter_cls*>(List(0).GetAt(3));
    ASSERT_NE(level, nullptr);
    ASSERT_EQ(level->GetParameter()->GetKeyCount(), 1);
    EXPECT_DOUBLE_EQ(level->GetParameter()->GetKeyValues(0)[1], 1.0) << "InMax keeps its default";
    ASSERT_TRUE(frame->SaveProject(Name(file), true));
    EXPECT_EQ(BlockBetween(Read(file), "Parameter_LevelAndGamma", "--END"),
              BlockBetween(original, "Parameter_LevelAndGamma", "--END"));

    // The garbage block: a Gauss blur under its own default name.
    vxtest::WriteFileBytes(file, cases[3].bytes);
    ASSERT_TRUE(frame->OpenProject(Name(file)));
    ASSERT_EQ(List(0).GetCount(), 5);
    EXPECT_TRUE(List(0).GetAt(4)->GetFilterName().StartsWith(wxT("Gauss Blur"))) << List(0).GetAt(4)->GetFilterName();
}

// Keys at frames 0 and 10 of a 99-frame scene, with values that come from
// single-precision edits (0.1 and 0.6 as floats): the automatic tangents are
// written as the reader computes them from the times and values it reads, so
// the save after an open writes what the first save wrote (the tangent of
// the unrounded keys, 4.95000022, came back as 4.95000023).
TEST_F(ProjectFileTest, AKeyedRowSavesTheSameBytesOnItsFirstRoundTrip)
{
    BuildScene();
    if (HasFatalFailure()) return;
    SceneTime_cls& time = frame->GetSceneTime();
    time.SetSceneLength(99);
    SetFrameCount(99);
    Parameter_cls& box = core->GetBoxSizeParam();
    const double start[6] = {-1.0, 0.1f, -1.0, 1.0, 1.0, 1.0};
    const double later[6] = {-1.0, 0.6f, -1.0, 1.5, 1.0, 1.0};
    box.ClearKeys(start);
    box.SetKeyAt(time.GetTime(10), later);
    ASSERT_EQ(box.GetKeyCount(), 2);

    const fs::path file = dir / "keys.nbp";
    wxString answer = Name(file);
    FileDialogEX::SetShowFunction([&](wxFileDialog& dialog) {
        vxtest::LetFileChooserSettle(&dialog);
        return FileDialogAnswer{wxID_OK, answer};
    });
    WidgetCommon_cls::PostCommandEvent(frame, cmd::SaveProjectAs);
    Flush();
    const std::string first = Read(file);
    ASSERT_FALSE(first.empty());
    const std::string firstBlock = BlockBetween(first, "Parameter_BoxSize", "Parameter_BoxRotate");
    ASSERT_NE(firstBlock.find("itemnum 2\n"), std::string::npos) << firstBlock;

    vxtest::Ui().Reset();
    WidgetCommon_cls::PostCommandEvent(frame, cmd::OpenProject);
    Flush();
    ProjectLoadPending = false;
    EXPECT_TRUE(vxtest::Ui().Messages().empty());
    WidgetCommon_cls::PostCommandEvent(frame, cmd::SaveProject);
    Flush();
    FileDialogEX::SetShowFunction({});
    const std::string second = Read(file);
    EXPECT_EQ(BlockBetween(second, "Parameter_BoxSize", "Parameter_BoxRotate"), firstBlock);
    EXPECT_TRUE(second == first) << "a second save equals the first";
}

// Quit with time remap on, start again, open the project: the remap row is
// back and selectable, and the next save writes what the first one did.
TEST_F(ProjectFileTest, TheTimeRemapRowComesBackWithTheProject)
{
    BuildScene();
    if (HasFatalFailure()) return;
    Flush();
    const wxString path = Name(dir / "remap.nbp");
    ASSERT_TRUE(frame->SaveProject(path, true));
    const std::string first = Read(dir / "remap.nbp");
    ASSERT_NE(first.find("--TimeRemap\n"), std::string::npos);

    // What a fresh start has: remap off, its row hidden.
    SceneTime_cls& time = frame->GetSceneTime();
    time.SetUseTimeRemap(false);
    Flush();
    auto* window = dynamic_cast<DF3SeqGUI_cls*>(frame->GetTimeLinePane());
    ASSERT_NE(window, nullptr);
    ParametersPanel_cls* row = window->GetRowList()->FindPanel(wxT("[Time Remap]"));
    ASSERT_NE(row, nullptr);
    ASSERT_FALSE(row->IsShown());

    ASSERT_TRUE(frame->OpenProject(path));
    frame->RefreshAfterProjectLoad();
    Flush();
    EXPECT_TRUE(time.IsTimeRemapOn());
    EXPECT_TRUE(frame->GetMenuBar()->IsChecked(cmd::UseTimeRemap));
    EXPECT_TRUE(row->IsShown());
    EXPECT_TRUE(time.GetTimeRemap().IsSelectable());
    ASSERT_TRUE(frame->SaveProject(path, true));
    EXPECT_EQ(Read(dir / "remap.nbp"), first);

    // A project without remap hides the row again.
    const fs::path plain = dir / "plain.nbp";
    std::string off = first;
    off.replace(off.find("DF3SequenceUseTimeRemap=1"), 25, "DF3SequenceUseTimeRemap=0");
    off.erase(off.find("--TimeRemap\n"), off.find("Parameter_TimeRemap") - off.find("--TimeRemap\n"));
    vxtest::WriteFileBytes(plain, off);
    ASSERT_TRUE(frame->OpenProject(Name(plain)));
    frame->RefreshAfterProjectLoad();
    Flush();
    EXPECT_FALSE(time.IsTimeRemapOn());
    EXPECT_FALSE(row->IsShown());
    EXPECT_FALSE(time.GetTimeRemap().IsSelectable());
}

// The user's settings file: a damaged line costs that line only, and a file
// that cannot be read at all is kept under a backup name before Quit writes.
TEST_F(ProjectFileTest, TheSettingsFileIsNeverSilentlyReplacedByDefaults)
{
    ProjectWorkingDirectory working(dir.Path());
    const wxString settings = wxString::FromUTF8(kSettingsFile);
    std::string damaged = "MemoString=kept memo\nbroken#line\nPOVRAY_PATH=/opt/pov/bin/povray\n"
                          "MainPreviewPanelType=3\n";
    damaged.replace(damaged.find("broken") + 6, 1, std::string(1, '\0'));
    vxtest::WriteFileBytes(dir / kSettingsFile, damaged);
    vxtest::Ui().Reset();
    ASSERT_TRUE(frame->LoadProject(settings));
    auto messages = vxtest::Ui().Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].text.Find(wxT("1 unreadable lines")), wxNOT_FOUND) << messages[0].text;
    EXPECT_EQ(frame->memoString.GetValue(), wxT("kept memo"));
    EXPECT_EQ(Render().povRayPath.GetValue(), wxT("/opt/pov/bin/povray"));
    EXPECT_EQ(frame->panelLayout.value, 3u);
    ASSERT_TRUE(frame->SaveProject(settings, false));
    EXPECT_NE(Read(dir / kSettingsFile).find("MemoString=kept memo\n"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir / "VoxlumeConfigure.txt.bak")) << "a file that was read needs no backup";

    // Too large to be read: reported, then kept whole beside the new file.
    vxtest::WriteFileBytes(dir / kSettingsFile, "MemoString=lost?\n");
    fs::resize_file(dir / kSettingsFile, 65u << 20);
    vxtest::Ui().Reset();
    EXPECT_FALSE(frame->LoadProject(settings));
    messages = vxtest::Ui().Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].text.Find(wxT("VoxlumeConfigure.txt.bak")), wxNOT_FOUND) << messages[0].text;
    ASSERT_TRUE(frame->SaveProject(settings, false));
    EXPECT_EQ(fs::file_size(dir / "VoxlumeConfigure.txt.bak"), 65u << 20);
    EXPECT_EQ(Read(dir / "VoxlumeConfigure.txt.bak").substr(0, 17), "MemoString=lost?\n");
    EXPECT_LT(fs::file_size(dir / kSettingsFile), 1u << 20);
    // Only the first write keeps it.
    vxtest::WriteFileBytes(dir / "VoxlumeConfigure.txt.bak", "the kept file");
    ASSERT_TRUE(frame->SaveProject(settings, false));
    EXPECT_EQ(Read(dir / "VoxlumeConfigure.txt.bak"), "the kept file");

    // No file at all is a first start: nothing to say, nothing to keep.
    fs::remove(dir / kSettingsFile);
    fs::remove(dir / "VoxlumeConfigure.txt.bak");
    vxtest::Ui().Reset();
    EXPECT_FALSE(frame->LoadProject(settings));
    EXPECT_TRUE(vxtest::Ui().Messages().empty());
    ASSERT_TRUE(frame->SaveProject(settings, false));
    EXPECT_FALSE(fs::exists(dir / "VoxlumeConfigure.txt.bak"));
}

// A part that fails on its own lines while a project is read.
class FailingHotSpots : public HotSpotsLink_cls {
public:
    void ReadConfig(std::istream&, const wxString& line) override
    {
        if (line == wxT("--Unreadable")) throw std::runtime_error("unreadable hot spot");
    }
};

TEST_F(ProjectFileTest, AReaderThatFailsLeavesTheSceneAsItWas)
{
    BuildScene();
    if (HasFatalFailure()) return;
    core->SetHotSpots(std::make_unique<FailingHotSpots>());
    frame->SetTitle(wxT("before"));
    const wxString before = frame->GetProjectText(true);

    vxtest::Ui().Reset();
    const fs::path file = dir / "failing.nbp";
    vxtest::WriteFileBytes(file, "MemoString=changed\nActiveDataSlot=1\n--Unreadable\nMainLastOpenedFileIMG=x\n");
    EXPECT_FALSE(frame->OpenProject(Name(file)));

    EXPECT_EQ(frame->GetProjectText(true), before) << "the scene is read back from its own text";
    EXPECT_EQ(List(0).GetCount(), 3);
    EXPECT_EQ(frame->GetTitle(), wxT("before"));
    const auto messages = vxtest::Ui().Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, wxT("File open fails"));
    core->SetHotSpots(nullptr);
}

} // namespace
