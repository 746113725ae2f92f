// Render runs: the ".ini" text, how POV-Ray is started, what a run reports
// to the main window, the sixteen snapshot slots and the animation queue.
//
// Most runs use a stand-in executable written by the test: a shell script
// that records its arguments and working directory, then does what the test
// put into its "control" file (exit, sleep, write the picture). The real
// POV-Ray renders the scenes of the last tests.
#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <wx/frame.h>
#include <wx/image.h>

#include "core/CFormat.h"
#include "core/CameraRecord.h"
#include "platform/Process.h"
#include "povray/PovFormatPage.h"
#include "povray/PovRadiosityPage.h"
#include "povray/PovRay.h"
#include "povray/PovSceneLink.h"
#include "support/EventLoop.h"
#include "support/MediaDefaults.h"
#include "support/PovRayCheck.h"
#include "support/RecordingPresenter.h"
#include "support/TestEnv.h"

namespace {

namespace fs = std::filesystem;

class StatusScene : public PovSceneLink_cls {
public:
    void SetStatus(const wxString& text, int field) override { statuses.emplace_back(field, text); }
    std::vector<std::pair<int, wxString>> statuses;
};

struct PostedEvent {
    int id;
    wxString text;
};

// Records its arguments and working directory, writes its process id, then
// runs the test's control lines. "picture" writes the picture the ".ini"
// argument stands for, as POV-Ray would.
constexpr const char* kStub = R"(#!/bin/sh
here=$(dirname "$0")
echo $$ > "$here/pid"
{ pwd; for a in "$@"; do printf '%s\n' "$a"; done; } > "$here/args"
ini=${1#\"}
ini=${ini%\"}
picture() { printf 'picture' > "${ini%.ini}.png"; }
. "$here/control"
)";

class PovRayRunTest : public testing::Test {
protected:
    // A main window and the controller's dialog: both need a display.
    void SetUp() override
    {
        VX_REQUIRE_GUI();
        vxtest::ResetSharedMediaSettings();
        SetPovSceneLink(&scene);
        frame = new wxFrame(nullptr, wxID_ANY, wxT("main"));
        frame->Bind(wxEVT_MENU, [this](wxCommandEvent& event) { events.push_back({event.GetId(), event.GetString()}); });
        povRay = std::make_unique<PovRay_cls>(frame, nullptr);
        // A blank, a quote and what a shell would expand: all must arrive whole.
        work = temp.Path() / "work 'dir $(x)";
        fs::create_directories(work);
        stub = temp.Path() / "stub pov";
        vxtest::WriteFileBytes(stub, kStub);
        fs::permissions(stub, fs::perms::owner_all);
        povRay->workingDir.SetValue(wxString::FromUTF8(work.string()));
        povRay->povRayPath.SetValue(wxString::FromUTF8(stub.string()));
        povRay->renderFlag = 1;
    }
    void TearDown() override
    {
        if (IsSkipped()) return;
        povRay.reset();
        frame->Destroy();
        vxtest::Flush();
        SetPovSceneLink(nullptr);
        vxtest::ResetSharedMediaSettings();
    }

    void Control(const std::string& lines) { vxtest::WriteFileBytes(temp / "control", lines + "\n"); }

    // Waits for every run, then lets the GUI thread take what they handed it.
    void Settle()
    {
        povRay->WaitForRenders();
        vxtest::Ui().RunPending();
        vxtest::Flush();
    }

    std::string Ini(const wxString& name)
    {
        std::string text;
        povRay->WriteIni(text, name);
        return text;
    }

    vxtest::TempDir temp;
    fs::path work;
    fs::path stub;
    StatusScene scene;
    wxFrame* frame = nullptr;
    std::vector<PostedEvent> events;
    std::unique_ptr<PovRay_cls> povRay;
};

TEST_F(PovRayRunTest, IniTextsForRenderAndExport)
{
    std::string format;
    povRay->GetFormatPage().WriteIniText(format);
    const std::string head = "Version=3.7\nDisplay_Gamma=1.000000\nFile_Gamma=1.000000\nRender_Block_Size=32\n"
                             "Max_Image_Buffer_Memory=128\n";
    EXPECT_EQ(Ini(wxT("povsnap0000")), head + format + "Input_File_Name=\"" + work.string() +
                                           "/povsnap0000.pov\"\nOutput_File_Name=\"./povsnap0000\"\n");
    // An export names its files relative to its folder, so the folder can be
    // rendered anywhere.
    povRay->renderFlag = 0;
    EXPECT_EQ(Ini(wxT("povsnap0000")),
              head + format + "Input_File_Name=\"povsnap0000.pov\"\nOutput_File_Name=\"./povsnap0000\"\n");

    povRay->renderFlag = 1;
    povRay->bufferSize.value = 3;
    povRay->boundingMethod.value = 1;
    povRay->renderBlockSize.value = 64;
    povRay->displayGamma.value = 2.2f;
    const std::string changed = Ini(wxT("f"));
    EXPECT_NE(changed.find("Display_Gamma=2.200000\nFile_Gamma=1.000000\nRender_Block_Size=64\n"
                           "Bounding_Method=2\nMax_Image_Buffer_Memory=0\n"),
              std::string::npos)
        << changed;
}

TEST_F(PovRayRunTest, WorkThreadsLineRules)
{
    const uint32_t half = std::max(1u, std::max(1u, std::thread::hardware_concurrency()) / 2);
    struct Case {
        uint32_t configured;
        uint8_t halfThreads;
        std::string line; // empty: no line
    };
    const Case cases[] = {
        {0, 0, ""},
        {6, 0, "Work_Threads=6\n"},
        {6, 1, "Work_Threads=3\n"},
        {1, 1, "Work_Threads=1\n"}, // half of one is still one thread
        {0, 1, "Work_Threads=" + std::to_string(half) + "\n"},
    };
    for (const Case& c : cases) {
        povRay->workThreads.value = c.configured;
        povRay->halfThreads = c.halfThreads;
        const std::string text = Ini(wxT("f"));
        const size_t at = text.find("Work_Threads=");
        if (c.line.empty()) {
            EXPECT_EQ(at, std::string::npos) << text;
        } else {
            EXPECT_NE(text.find("File_Gamma=1.000000\n" + c.line + "Render_Block_Size="), std::string::npos)
                << c.configured << " " << int(c.halfThreads) << "\n" << text;
        }
    }
}

TEST_F(PovRayRunTest, SnapshotRunGetsItsPathsWholeAndReportsSuccess)
{
    Control("picture; exit 0");
    ASSERT_TRUE(povRay->RenderSnap(0));
    Settle();
    const std::string args = vxtest::ReadFileBytes(temp / "args");
    EXPECT_EQ(args, work.string() + "\n\"" + work.string() + "/povsnap0000.ini\"\n");
    EXPECT_TRUE(fs::exists(work / "povsnap0000.png"));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].id, 6103);
    ASSERT_FALSE(scene.statuses.empty());
    EXPECT_EQ(scene.statuses.front().second, wxT("Render by Pov-Ray. Output to ") + wxString::FromUTF8(work.string()));
    EXPECT_EQ(scene.statuses.front().first, 0);

    // The eye letter reaches the name.
    povRay->snapCounter = 7;
    ASSERT_TRUE(povRay->RenderSnap(2));
    Settle();
    EXPECT_TRUE(fs::exists(work / "povsnapR0007.png"));
}

// A working directory given relative to the program's folder is that one
// folder for every file of a render: POV-Ray, which runs inside it, is given
// its settings file, scene, picture and scene folder by whole paths, or it
// looked for them in a folder of the same name inside and every render failed.
TEST_F(PovRayRunTest, ARelativeWorkingDirectoryIsOneFolderForEveryFileOfTheRun)
{
    const fs::path relative = fs::relative(work, fs::current_path());
    ASSERT_TRUE(!relative.empty() && relative.is_relative()) << relative;
    povRay->workingDir.SetValue(wxString::FromUTF8(relative.string()));
    Control("picture; exit 0");
    ASSERT_TRUE(povRay->RenderSnap(0));
    Settle();
    ASSERT_EQ(events.size(), 1u) << events[0].text;
    EXPECT_EQ(events[0].id, 6103);
    EXPECT_TRUE(fs::exists(work / "povsnap0000.png"));
    EXPECT_EQ(vxtest::ReadFileBytes(temp / "args"), work.string() + "\n\"" + work.string() + "/povsnap0000.ini\"\n");
    const std::string ini = Ini(wxT("povsnap0000"));
    EXPECT_NE(ini.find("Input_File_Name=\"" + work.string() + "/povsnap0000.pov\"\n"), std::string::npos) << ini;
    const std::string header = povRay->WritePovHeader();
    EXPECT_NE(header.find("#declare WORKINGDIR=\"" + work.string() + "/\"\n"), std::string::npos) << header;
    EXPECT_EQ(povRay->GetExportedFiles(wxT("povsnap0000"), true).back(), (work / "povsnap0000.png").string());

    // A radiosity cache named relative to the same folder is that file too.
    PovRadiosityPage_cls& radiosity = povRay->GetRadiosityPage();
    radiosity.type.value = 1;
    radiosity.reuse.value = 1;
    radiosity.cachePath.SetValue(wxString::FromUTF8((relative / "radiosity.txt").string()));
    const std::string cacheIni = Ini(wxT("povsnap0000"));
    EXPECT_NE(cacheIni.find("Radiosity_File_Name=\"./radiosity.txt\"\n"), std::string::npos) << cacheIni;
    povRay->GetFormatPage().fileAbsolute.flag = true;
    const std::string wholeIni = Ini(wxT("povsnap0000"));
    EXPECT_NE(wholeIni.find("Radiosity_File_Name=\"" + work.string() + "/radiosity.txt\"\n"), std::string::npos)
        << wholeIni;
    EXPECT_NE(wholeIni.find("Output_File_Name=\"" + work.string() + "/povsnap0000\"\n"), std::string::npos) << wholeIni;
}

// A working directory that goes up ("..") after a symbolic link is the folder
// the system finds there, beside the link's target, for every file of the
// run; taken as text it was a folder beside the link.
TEST_F(PovRayRunTest, AWorkingDirectoryGoingUpFromALinkIsTheFolderTheSystemFinds)
{
    const fs::path real = temp / "real";
    fs::create_directories(real / "deep");
    fs::create_directories(real / "out");
    fs::create_directory_symlink(real / "deep", temp / "link");
    const fs::path relative = fs::relative(temp.Path(), fs::current_path());
    povRay->workingDir.SetValue(wxString::FromUTF8((relative / "link" / ".." / "out").string()));
    Control("picture; exit 0");
    ASSERT_TRUE(povRay->RenderSnap(0));
    Settle();
    ASSERT_EQ(events.size(), 1u) << events[0].text;
    EXPECT_EQ(events[0].id, 6103);
    EXPECT_TRUE(fs::exists(real / "out" / "povsnap0000.png"));
    EXPECT_FALSE(fs::exists(temp / "out"));
    const std::string header = povRay->WritePovHeader();
    const std::string declared = "#declare WORKINGDIR=\"";
    const size_t start = header.find(declared);
    ASSERT_NE(start, std::string::npos) << header;
    const std::string folder = header.substr(start + declared.size(), header.find('"', start + declared.size()) -
                                                                          start - declared.size());
    std::error_code error;
    EXPECT_TRUE(fs::equivalent(folder, real / "out", error)) << folder;
}

TEST_F(PovRayRunTest, FailedRunsPost6075WithTheirReason)
{
    struct Case {
        const char* name;
        const char* control;
        bool stalePicture;
        bool missingExecutable;
        const char* reason;
    };
    const Case cases[] = {
        {"exit 1", "echo 'Parse Error: No matching } in camera' >&2; exit 1", false, false,
         "exit status 1.\nParse Error: No matching } in camera\n"},
        {"no picture", "exit 0", false, false, "wrote no picture"},
        {"stale picture", "exit 0", true, false, "wrote no picture"},
        {"signal", "kill -9 $$", false, false, "signal 9"},
        {"missing executable", "exit 0", false, true, "could not be started"},
    };
    for (const Case& c : cases) {
        events.clear();
        fs::remove(work / "povsnap0000.png");
        if (c.stalePicture) {
            vxtest::WriteFileBytes(work / "povsnap0000.png", "old");
            fs::last_write_time(work / "povsnap0000.png", fs::file_time_type::clock::now() - std::chrono::hours(1));
        }
        const fs::path program = c.missingExecutable ? temp / "no povray" : stub;
        povRay->povRayPath.SetValue(wxString::FromUTF8(program.string()));
        Control(c.control);
        ASSERT_TRUE(povRay->RenderSnap(0)) << c.name;
        Settle();
        ASSERT_EQ(events.size(), 2u) << c.name;
        EXPECT_EQ(events[0].id, 6075) << c.name;
        EXPECT_NE(events[0].text.utf8_string().find(c.reason), std::string::npos) << c.name << "\n" << events[0].text;
        EXPECT_NE(events[0].text.utf8_string().find(program.string()), std::string::npos) << "names the command";
        EXPECT_EQ(events[1].id, 6103) << c.name;
    }
}

// POV-Ray 3.7 gives up before it reads the scene when its worker threads
// do not start within its own short limit, as on a machine busy compiling:
// such a run is started again after a pause, up to five times, and only a
// run that fails otherwise, or five such runs, fail the render.
TEST_F(PovRayRunTest, ARunWhoseWorkersDidNotStartIsTriedAgain)
{
    struct Case {
        const char* what;
        int timeOuts;
        int runs;
        bool rendered;
    };
    const Case cases[] = {
        {"four time-outs", 4, 5, true},
        {"time-outs on every run", 9, 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        events.clear();
        fs::remove(work / "povsnap0000.png");
        fs::remove(temp / "runs");
        Control("echo run >> \"$here/runs\"\n"
                "if [ \"$(wc -l < \"$here/runs\")\" -le " + std::to_string(c.timeOuts) +
                " ]; then echo 'Timed out waiting for worker thread startup' >&2; exit 1; fi\npicture");
        ASSERT_TRUE(povRay->RenderSnap(0));
        Settle();
        const std::string runs = vxtest::ReadFileBytes(temp / "runs");
        EXPECT_EQ(std::count(runs.begin(), runs.end(), '\n'), c.runs);
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events[0].id, c.rendered ? 6103 : 6075) << events[0].text;
        EXPECT_EQ(fs::exists(work / "povsnap0000.png"), c.rendered);
    }
}

// POV-Ray redraws its progress line with carriage returns: one failed run
// printed 299 of them in one line, and the box showing the failure grew
// taller than the screen. The report holds the command, the reason and at
// most eight short lines of what POV-Ray printed last.
TEST_F(PovRayRunTest, FailureTextKeepsEightShortLinesOfTheOutput)
{
    const std::string longWord(400, 'x');
    const std::string fileAndLine = " File: scene.pov Line: 12";
    struct Case {
        const char* what;
        std::string control;
        std::vector<std::string> lastLines;
    };
    const Case cases[] = {
        {"progress redrawn with CR",
         "printf 'banner\\n'; i=0; while [ $i -lt 300 ]; do printf 'Parsing %d\\r' $i; i=$((i+1)); done; "
         "printf 'Parse Error: last\\n'; exit 1",
         {"Parsing 293", "Parsing 294", "Parsing 295", "Parsing 296", "Parsing 297", "Parsing 298", "Parsing 299",
          "Parse Error: last"}},
        {"a long line is cut in the middle and keeps its file and line, CR LF ends one line",
         "printf 'a\\r\\nb\\r\\n\\r\\n%s\\r\\nParse Error: last\\r\\n' '" + longWord + fileAndLine + "'; exit 1",
         {"a", "b", std::string(80, 'x') + "..." + std::string(80 - fileAndLine.size(), 'x') + fileAndLine,
          "Parse Error: last"}},
    };
    for (const Case& c : cases) {
        events.clear();
        Control(c.control);
        ASSERT_TRUE(povRay->RenderSnap(0)) << c.what;
        Settle();
        ASSERT_EQ(events.size(), 2u) << c.what;
        ASSERT_EQ(events[0].id, 6075) << c.what;
        const std::string text = events[0].text.utf8_string();
        std::vector<std::string> lines;
        for (const wxString& line : wxSplit(events[0].text, '\n', '\0')) lines.push_back(line.utf8_string());
        while (!lines.empty() && lines.back().empty()) lines.pop_back();
        ASSERT_EQ(lines.size(), 2 + c.lastLines.size()) << c.what << "\n" << text;
        EXPECT_NE(lines[0].find(stub.string()), std::string::npos) << "the command: " << text;
        EXPECT_EQ(lines[1], "POV-Ray ended with exit status 1.") << text;
        EXPECT_EQ(std::vector<std::string>(lines.begin() + 2, lines.end()), c.lastLines) << c.what;
        EXPECT_EQ(text.find('\r'), std::string::npos) << c.what;
    }

    // A byte that is not UTF-8 (a Latin-1 file name in POV-Ray's message)
    // must not cost the whole report.
    events.clear();
    Control("printf 'Cannot open caf\\351.inc\\nParse Error: last\\n'; exit 1");
    ASSERT_TRUE(povRay->RenderSnap(0));
    Settle();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_TRUE(events[0].text.Contains(wxT("Cannot open caf"))) << events[0].text;
    EXPECT_TRUE(events[0].text.Contains(wxT("Parse Error: last"))) << events[0].text;
}

TEST_F(PovRayRunTest, RemovalsFollowEveryRunFailedOrNot)
{
    for (const bool succeed : {true, false}) {
        for (const uint32_t remove : {0u, 1u}) {
            povRay->removeFile.value = remove;
            povRay->postRemovals.clear();
            const std::string ini = Ini(wxT("povsnap0000"));
            vxtest::WriteFileBytes(work / "povsnap0000.ini", ini);
            vxtest::WriteFileBytes(work / "povsnap0000.pov", "scene");
            Control(succeed ? "picture; exit 0" : "exit 1");
            ASSERT_TRUE(povRay->RenderSnap(0));
            Settle();
            EXPECT_EQ(fs::exists(work / "povsnap0000.ini"), remove == 0) << succeed << remove;
            EXPECT_EQ(fs::exists(work / "povsnap0000.pov"), remove == 0) << succeed << remove;
        }
    }
    // An export never removes its files.
    povRay->renderFlag = 0;
    povRay->postRemovals.clear();
    Ini(wxT("povsnap0000"));
    EXPECT_TRUE(povRay->postRemovals.empty());
}

// Two snapshots of one frame list the same side image. The second export
// writes a new file under the name; the first run, ending first, must not
// take it from the second. A file both runs hold as it is goes with the last.
TEST_F(PovRayRunTest, ASideImageSharedByTwoRunsGoesWithTheRunThatReadsItLast)
{
    const fs::path side = work / "Frame_0_GEOM_C_SECTION_0.png";
    // Snapshot 0 waits for "go0", snapshot 1 for "go1".
    Control("n=${ini%.ini}; n=${n##*povsnap000}; while [ ! -f \"$here/go$n\" ]; do sleep 0.02; done; picture; exit 0");
    auto writeSide = [&](const char* bytes) {
        vxtest::WriteFileBytes(work / "side.tmp", bytes);
        fs::rename(work / "side.tmp", side); // as the side-image writer saves: a new file
    };
    auto snap = [&](int32_t counter) {
        povRay->snapCounter = counter;
        povRay->postRemovals = {side};
        ASSERT_TRUE(povRay->RenderSnap(0));
    };
    auto finish = [&](int32_t counter, int32_t slot) {
        vxtest::WriteFileBytes(temp / ("go" + std::to_string(counter)), "");
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (povRay->IsSlotRunning(slot) && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_FALSE(povRay->IsSlotRunning(slot));
    };

    // A failed assertion must not leave a run waiting for ever.
    struct LetRunsEnd {
        fs::path dir;
        ~LetRunsEnd()
        {
            for (const char* go : {"go0", "go1"}) vxtest::WriteFileBytes(dir / go, "");
        }
    } letRunsEnd{temp.Path()};
    for (const bool rewritten : {true, false}) {
        SCOPED_TRACE(rewritten);
        for (int go : {0, 1}) fs::remove(temp / ("go" + std::to_string(go)));
        writeSide("first");
        snap(0);
        if (rewritten) writeSide("second");
        snap(1);
        finish(0, 0);
        ASSERT_TRUE(fs::exists(side)) << "the first run took the file the second one reads";
        if (rewritten) EXPECT_EQ(vxtest::ReadFileBytes(side), "second");
        finish(1, 1);
        Settle();
        EXPECT_FALSE(fs::exists(side)) << "the last run leaves the side image behind";
    }
}

TEST_F(PovRayRunTest, SeventeenthSnapshotFindsNoSlot)
{
    Control("sleep 2; picture");
    for (int32_t i = 0; i < PovRay_cls::kRenderSlots; ++i) {
        povRay->snapCounter = i;
        ASSERT_TRUE(povRay->RenderSnap(0)) << i;
    }
    povRay->snapCounter = 16;
    EXPECT_FALSE(povRay->RenderSnap(0));
    const std::vector<vxtest::ShownMessage> messages = vxtest::Ui().Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].caption, wxT("thread max"));
    EXPECT_EQ(messages[0].text, wxT("thread max"));
    Settle();
    // A finished slot is taken again.
    EXPECT_TRUE(povRay->RenderSnap(0));
    Settle();
}

TEST_F(PovRayRunTest, WorkingDirectoryWithQuoteIsRefusedForRenders)
{
    povRay->workingDir.SetValue(wxT("/tmp/a\"b"));
    Control("picture");
    EXPECT_FALSE(povRay->RenderSnap(0));
    EXPECT_EQ(vxtest::Ui().Messages().size(), 1u);
    Settle();
    EXPECT_TRUE(events.empty());
}

class PovRayQueueTest : public PovRayRunTest {
protected:
    void QueueFrames(int32_t count)
    {
        povRay->ClearAnimQueue();
        for (int32_t frame = 0; frame < count; ++frame) povRay->AddAnimFrame(0, frame);
    }
    // Polls as the main loop does until the queue has run out and its last
    // frame has ended.
    void PollUntilDone()
    {
        const auto start = std::chrono::steady_clock::now();
        while ((povRay->animRunning || povRay->IsAnimThreadRunning()) &&
               std::chrono::steady_clock::now() - start < std::chrono::seconds(30)) {
            // The main loop hands each frame's outcome over between its
            // polls; the next frame waits for it.
            vxtest::Ui().RunPending();
            povRay->PollRenderAnim();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        Settle();
    }
    std::string Log() { return fs::exists(temp / "log") ? vxtest::ReadFileBytes(temp / "log") : std::string(); }
    std::vector<wxString> RenderStatuses()
    {
        std::vector<wxString> texts;
        for (const auto& [field, text] : scene.statuses)
            if (field == 2) texts.push_back(text);
        return texts;
    }
};

constexpr const char* kLoggingFrame =
    "name=$(basename \"$ini\" .ini); echo \"start $name\" >> \"$here/log\"; sleep 0.2; "
    "echo \"end $name\" >> \"$here/log\"; picture";

TEST_F(PovRayQueueTest, FramesRenderStrictlyInOrder)
{
    Control(kLoggingFrame);
    QueueFrames(3);
    povRay->StartRenderAnim();
    PollUntilDone();
    EXPECT_EQ(Log(), "start povanim0000\nend povanim0000\nstart povanim0001\nend povanim0001\n"
                     "start povanim0002\nend povanim0002\n");
    std::vector<wxString> statuses = RenderStatuses();
    // The poll that finds the last frame ended may already say so.
    if (!statuses.empty() && statuses.back() == wxT("not rendering")) statuses.pop_back();
    EXPECT_EQ(statuses, (std::vector<wxString>{wxT("PovRendering 1/3"), wxT("PovRendering 2/3"),
                                               wxT("PovRendering 3/3")}));
    povRay->PollRenderAnim();
    EXPECT_EQ(RenderStatuses().back(), wxT("not rendering"));
    for (int32_t frame = 0; frame < 3; ++frame)
        EXPECT_TRUE(fs::exists(work / FormatC("povanim%04d.png", frame))) << frame;
}

TEST_F(PovRayQueueTest, StoppingLetsOnlyTheRunningFrameFinish)
{
    Control(kLoggingFrame);
    QueueFrames(3);
    povRay->StartRenderAnim();
    povRay->PollRenderAnim();
    EXPECT_TRUE(povRay->IsAnimThreadRunning());
    povRay->ResetRenderAnim();
    PollUntilDone();
    EXPECT_EQ(Log(), "start povanim0000\nend povanim0000\n");
}

TEST_F(PovRayQueueTest, APausedQueueStartsNoFrameUntilResumed)
{
    Control(kLoggingFrame);
    QueueFrames(3);
    povRay->StartRenderAnim();
    povRay->PollRenderAnim();
    ASSERT_TRUE(povRay->IsAnimThreadRunning());
    povRay->PauseRenderAnim();
    povRay->PauseRenderAnim(); // a second question while the first is open
    povRay->WaitForRenders();
    for (int i = 0; i < 3; ++i) povRay->PollRenderAnim();
    povRay->ResumeRenderAnim();
    povRay->PollRenderAnim();
    EXPECT_FALSE(povRay->IsAnimThreadRunning());
    EXPECT_EQ(Log(), "start povanim0000\nend povanim0000\n") << "paused, the running frame ends and none follows";
    EXPECT_TRUE(povRay->animRunning);

    povRay->ResumeRenderAnim();
    PollUntilDone();
    EXPECT_EQ(Log(), "start povanim0000\nend povanim0000\nstart povanim0001\nend povanim0001\n"
                     "start povanim0002\nend povanim0002\n");
}

TEST_F(PovRayQueueTest, EmptyQueueStartsNothing)
{
    povRay->ClearAnimQueue();
    povRay->StartRenderAnim();
    EXPECT_TRUE(povRay->animRunning);
    povRay->PollRenderAnim();
    EXPECT_FALSE(povRay->animRunning);
    EXPECT_FALSE(povRay->IsAnimThreadRunning());
    EXPECT_TRUE(RenderStatuses().empty());
}

TEST_F(PovRayRunTest, DestroyingTheControllerWaitsForItsRunsAndLeavesNoChild)
{
    Control("sleep 1; echo done > \"$here/done\"; picture");
    ASSERT_TRUE(povRay->RenderSnap(0));
    ASSERT_TRUE(vxtest::YieldUntil([&] { return fs::exists(temp / "pid"); }, 20000));
    std::string pidText = vxtest::ReadFileBytes(temp / "pid");
    ASSERT_TRUE(vxtest::YieldUntil(
        [&] {
            pidText = vxtest::ReadFileBytes(temp / "pid");
            return !pidText.empty() && pidText.back() == '\n';
        },
        20000));
    const pid_t child = static_cast<pid_t>(std::stol(pidText));
    povRay.reset();
    EXPECT_TRUE(fs::exists(temp / "done")) << "the run finished before the controller went";
    errno = 0;
    EXPECT_EQ(::kill(child, 0), -1);
    EXPECT_EQ(errno, ESRCH) << "no child, not even a zombie, is left";
}

// ---- the real POV-Ray

constexpr const char* kSphereScene =
    "light_source { <0, 0, 20> rgb 1 }\n";

CameraRecord_cls FrontRecord() { return CameraRecord_cls(0, 0, 5, 0, 0, -1, 0, 1, 0, 1, 0, 0); }
const std::string kViewText = "\tlocation <0, 0, 5>\n\tlook_at <0, 0, 0>\n\tsky <0, 1, 0>\n";

// Header, light, camera and a sphere at x: a scene as the scene writer lays it out.
std::string SphereScene(PovRay_cls& povRay, double x)
{
    std::string scene = povRay.WritePovHeader() + kSphereScene;
    povRay.WritePovCamera(scene, FrontRecord(), kViewText, 0.0);
    return scene + FormatC("sphere { <%f, 0, 0>, 1 pigment { rgb <1, 0, 0> } finish { ambient 1 diffuse 0 } }\n", x);
}

// The run folder needs the header's include files; this machine's POV-Ray
// comes without them, and the scenes use nothing of theirs.
void WriteIncludeStandIns(const fs::path& folder)
{
    vxtest::WriteFileBytes(folder / "functions.inc", "\n");
    vxtest::WriteFileBytes(folder / "shapes.inc", "\n");
}

std::vector<unsigned char> Pixels(const fs::path& picture, int& width, int& height)
{
    wxImage image;
    if (!image.LoadFile(wxString::FromUTF8(picture.string()), wxBITMAP_TYPE_PNG)) return {};
    width = image.GetWidth();
    height = image.GetHeight();
    return std::vector<unsigned char>(image.GetData(), image.GetData() + width * height * 3);
}

TEST_F(PovRayRunTest, RealPovRayRendersTheSnapshotIntoTheWorkingDirectory)
{
    povRay->povRayPath.SetValue(wxString::FromUTF8(vxtest::kPovRayExecutable));
    povRay->GetFormatPage().width.value = 64;
    povRay->GetFormatPage().height.value = 48;
    WriteIncludeStandIns(work);
    vxtest::WriteFileBytes(work / "povsnap0000.pov", SphereScene(*povRay, 0.0));
    vxtest::WriteFileBytes(work / "povsnap0000.ini", Ini(wxT("povsnap0000")));
    ASSERT_TRUE(povRay->RenderSnap(0));
    Settle();
    ASSERT_EQ(events.size(), 1u) << events[0].text;
    EXPECT_EQ(events[0].id, 6103);
    int width = 0, height = 0;
    const std::vector<unsigned char> pixels = Pixels(work / "povsnap0000.png", width, height);
    ASSERT_FALSE(pixels.empty());
    EXPECT_EQ(width, 64);
    EXPECT_EQ(height, 48);
    const size_t centre = (24 * 64 + 32) * 3;
    EXPECT_GT(pixels[centre], 200);
    EXPECT_LT(pixels[centre + 1], 30);

    // A scene POV-Ray cannot parse fails with POV-Ray's own error line.
    events.clear();
    vxtest::WriteFileBytes(work / "povsnap0000.pov", "camera { nonsense }\n");
    ASSERT_TRUE(povRay->RenderSnap(0));
    Settle();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].id, 6075);
    EXPECT_NE(events[0].text.Lower().Find(wxT("error")), wxNOT_FOUND) << events[0].text;
}

// The picture a render waits for, and the one its replace question names,
// is the file POV-Ray really writes, whatever the name pattern ends in: a
// wrong guess reported every such render as failed and let the real picture
// be replaced unasked.
TEST_F(PovRayRunTest, ThePictureNamedIsTheOneRealPovRayWritesForEveryPatternEnding)
{
    povRay->povRayPath.SetValue(wxString::FromUTF8(vxtest::kPovRayExecutable));
    povRay->GetFormatPage().width.value = 32;
    povRay->GetFormatPage().height.value = 24;
    WriteIncludeStandIns(work);
    struct Case {
        const char* pattern;
        uint32_t format; // the index of the Output Format choice
        const char* picture;
    };
    const Case cases[] = {
        {"shot%02d.png", 0, "shot00.png"}, {"a.b%02d.PNG", 0, "a.b00.PNG.png"}, {"shot%02d.", 5, "shot00.jpg"},
        {"shot%02d.png", 5, "shot00.png.jpg"}, {"a%02d.hdr", 7, "a00.hdr"},
    };
    povRay->workThreads.value = 1; // a tiny picture; one thread starts soonest
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        for (const fs::directory_entry& entry : fs::directory_iterator(work))
            if (entry.path().extension() != ".inc") fs::remove(entry.path());
        events.clear();
        povRay->snapPattern.SetValue(wxString::FromUTF8(c.pattern));
        povRay->GetFormatPage().format.value = c.format;
        const wxString name = PovRay_cls::FormatName(povRay->GetFilePattern(false, 0), 0);
        vxtest::WriteFileBytes(work / (name.utf8_string() + ".pov"), SphereScene(*povRay, 0.0));
        vxtest::WriteFileBytes(work / (name.utf8_string() + ".ini"), Ini(name));
        const std::vector<std::string> listed = povRay->GetExportedFiles(name, true);
        ASSERT_EQ(listed.size(), 3u);
        EXPECT_EQ(listed[2], (work / c.picture).string());
        ASSERT_TRUE(povRay->RenderSnap(0));
        Settle();
        ASSERT_EQ(events.size(), 1u) << events[0].text;
        EXPECT_EQ(events[0].id, 6103);
        std::vector<std::string> written;
        for (const fs::directory_entry& entry : fs::directory_iterator(work)) {
            const std::string file = entry.path().filename().string();
            if (file != name.utf8_string() + ".pov" && file != name.utf8_string() + ".ini" &&
                entry.path().extension() != ".inc")
                written.push_back(file);
        }
        EXPECT_EQ(written, std::vector<std::string>{c.picture});
    }
}

// The radiosity cache a render writes is the file the user named: given from
// "./" only when it lies in the working directory, whatever its path repeats
// of that directory's further on.
TEST_F(PovRayRunTest, RealPovRayWritesTheRadiosityCacheWhereItIsNamed)
{
    povRay->povRayPath.SetValue(wxString::FromUTF8(vxtest::kPovRayExecutable));
    povRay->GetFormatPage().width.value = 32;
    povRay->GetFormatPage().height.value = 24;
    povRay->workThreads.value = 1;
    PovRadiosityPage_cls& radiosity = povRay->GetRadiosityPage();
    radiosity.type.value = 1;
    radiosity.reuse.value = 1;
    WriteIncludeStandIns(work);
    const fs::path caches[] = {
        work / "d" / work.relative_path() / "cache.rca",
        temp / "elsewhere" / work.relative_path() / "cache.rca",
    };
    for (const fs::path& cache : caches) {
        SCOPED_TRACE(cache.string());
        fs::create_directories(cache.parent_path());
        radiosity.cachePath.SetValue(wxString::FromUTF8(cache.string()));
        events.clear();
        vxtest::WriteFileBytes(work / "povsnap0000.pov", SphereScene(*povRay, 0.0));
        vxtest::WriteFileBytes(work / "povsnap0000.ini", Ini(wxT("povsnap0000")));
        ASSERT_TRUE(povRay->RenderSnap(0));
        Settle();
        ASSERT_EQ(events.size(), 1u) << events[0].text;
        EXPECT_EQ(events[0].id, 6103);
        EXPECT_TRUE(fs::exists(cache)) << vxtest::ReadFileBytes(work / "povsnap0000.ini");
    }
}

// An empty working directory exports into the program's folder; the scene's
// folder string names that folder, so what the scene reads through it (a
// linked mesh) is found. It named the root of the disk.
TEST_F(PovRayRunTest, AnEmptyWorkingDirectoryGivesTheSceneTheProgramsFolder)
{
    struct CurrentFolder {
        explicit CurrentFolder(const fs::path& folder) : kept(fs::current_path()) { fs::current_path(folder); }
        ~CurrentFolder() { fs::current_path(kept); }
        fs::path kept;
    };
    const CurrentFolder inWork(work);
    povRay->workingDir.SetValue(wxString());
    povRay->renderFlag = 0;
    povRay->GetFormatPage().width.value = 32;
    povRay->GetFormatPage().height.value = 24;
    WriteIncludeStandIns(work);
    vxtest::WriteFileBytes(work / "part.inc",
                           "sphere { <0, 0, 0>, 1 pigment { rgb <1, 0, 0> } finish { ambient 1 diffuse 0 } }\n");
    std::string scene = povRay->WritePovHeader() + kSphereScene;
    povRay->WritePovCamera(scene, FrontRecord(), kViewText, 0.0);
    scene += "#include concat(WORKINGDIR, \"part.inc\")\n";
    vxtest::WriteFileBytes(work / "povsnap0000.pov", scene);
    vxtest::WriteFileBytes(work / "povsnap0000.ini", Ini(wxT("povsnap0000")));
    platform::ProcessCommand command;
    command.program = vxtest::kPovRayExecutable;
    command.arguments = {"\"povsnap0000.ini\""};
    command.workingDirectory = work;
    command.output = platform::ProcessOutput::Discard();
    command.errors = platform::ProcessOutput::Capture();
    const platform::ProcessResult result = platform::Process::Run(command);
    ASSERT_TRUE(result.Succeeded()) << result.errors;
    int width = 0, height = 0;
    const std::vector<unsigned char> pixels = Pixels(work / "povsnap0000.png", width, height);
    ASSERT_EQ(pixels.size(), 32u * 24u * 3u);
    const size_t centre = (12 * 32 + 16) * 3;
    EXPECT_GT(pixels[centre], 200);
    EXPECT_LT(pixels[centre + 1], 30);
}

TEST_F(PovRayRunTest, ExportedFramesRenderAloneInAnyOrder)
{
    povRay->renderFlag = 0;
    povRay->GetFormatPage().width.value = 40;
    povRay->GetFormatPage().height.value = 30;
    WriteIncludeStandIns(work);
    for (int frame = 0; frame < 3; ++frame) {
        const wxString name = wxString::Format(wxT("povanim%04d"), frame);
        vxtest::WriteFileBytes(work / (name.utf8_string() + ".pov"), SphereScene(*povRay, frame - 1.0));
        vxtest::WriteFileBytes(work / (name.utf8_string() + ".ini"), Ini(name));
    }
    // The same folder taken elsewhere and rendered backwards.
    const fs::path moved = temp / "moved";
    fs::copy(work, moved);
    auto render = [](const fs::path& folder, int frame) {
        platform::ProcessCommand command;
        command.program = vxtest::kPovRayExecutable;
        command.arguments = {FormatC("\"povanim%04d.ini\"", frame)};
        command.workingDirectory = folder;
        command.output = platform::ProcessOutput::Discard();
        command.errors = platform::ProcessOutput::Capture();
        return platform::Process::Run(command);
    };
    for (int frame = 2; frame >= 0; --frame) {
        const platform::ProcessResult result = render(moved, frame);
        ASSERT_TRUE(result.Succeeded()) << result.errors;
    }
    for (int frame = 0; frame < 3; ++frame) {
        const platform::ProcessResult result = render(work, frame);
        ASSERT_TRUE(result.Succeeded()) << result.errors;
    }
    std::vector<unsigned char> previous;
    for (int frame = 0; frame < 3; ++frame) {
        const std::string picture = FormatC("povanim%04d.png", frame);
        int width = 0, height = 0;
        const std::vector<unsigned char> inOrder = Pixels(work / picture, width, height);
        const std::vector<unsigned char> backwards = Pixels(moved / picture, width, height);
        ASSERT_FALSE(inOrder.empty()) << frame;
        EXPECT_EQ(inOrder, backwards) << frame;
        EXPECT_NE(inOrder, previous) << "each frame shows its own scene";
        previous = inOrder;
    }
}

} // namespace
