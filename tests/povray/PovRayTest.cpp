// The render-settings controller as a settings holder: its lines in a
// project and in the settings file, its defaults, the shared media settings
// it reads, and the steps it asks of its dialog.
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <wx/filefn.h>
#include <wx/frame.h>
#include <wx/tokenzr.h>

#include "povray/PovVolumeCommon.h"
#include "povray/PovRay.h"
#include "povray/PovSettingsPage.h"
#include "support/EventLoop.h"
#include "support/MediaDefaults.h"
#include "support/TestEnv.h"

namespace {

// Offers every line of the text, as the project reader does.
void ReadPovRayLines(PovRay_cls& povRay, const wxString& text, bool fromUserSettings)
{
    // A delimiter set of whitespace alone makes the tokenizer work like strtok: empty lines are
    // dropped and each token comes without its newline. ReadConfig's result is not looked at, so a
    // line it does not know passes silently here.
    wxStringTokenizer lines(text, wxT("\n"));
    while (lines.HasMoreTokens()) povRay.ReadConfig(lines.GetNextToken(), fromUserSettings);
}

// Every value away from its default, so a lost line shows.
void ChangeEverything(PovRay_cls& povRay)
{
    povRay.povRayPath.SetValue(wxT("/opt/povray 3.7/bin/povray"));
    // One backslash in the value, which the text must hold as two. The space in the executable's
    // path above likewise checks that a value runs to the end of its line.
    povRay.workingDir.SetValue(wxT("/tmp/render\\out"));
    povRay.snapPattern.SetValue(wxT("shot%03d"));
    povRay.animPattern.SetValue(wxT("frame%05d"));
    povRay.maxTraceLevel.value = 20;
    povRay.assumedGamma.value = 1.8f;
    povRay.workThreads.value = 6;
    povRay.renderBlockSize.value = 64;
    povRay.boundingMethod.value = 1;
    // A choice, not a size: GetBufferMemory() turns the default choice 1 into 128 and this choice
    // 3 into 0.
    povRay.bufferSize.value = 3;
    povRay.sssQuality1.value = 11;
    // A single digit on purpose: its line becomes PovSSSQuality27, where key and value run
    // together.
    povRay.sssQuality2.value = 7;
    povRay.fileGamma.value = 2.2f;
    povRay.displayGamma.value = 1.5f;
    povRay.removeFile.value = 1;
    povRay.showTweaks.value = 1;
    povRay.subsetRow.flag = true;
    povRay.startRow.value = 33;
    povRay.endRow.value = 99;

    // These settings live outside the controller, so the changes below outlast it. A test that
    // wants to see them restored from text has to reset them first.
    PovVolumeCommon_cls& common = GetPovVolumeCommon();
    common.interpolate.value = 2;
    common.samplingMethod.value = 1;
    common.intervals.value = 9;
    common.sampleMin.value = 16;
    common.sampleMax.value = 512;
    common.aaLevel.value = 6;
    // An exact binary fraction, so its text is exactly 0.125 and can be searched for.
    common.aaThreshold.value = 0.125f;
    common.periodic.flag = false;
    common.splitBox.value = -2.5f;
}

// The media settings are the program's, shared by every test: each test
// starts from their defaults.
class PovRayTest : public testing::Test {
protected:
    // Every case makes a controller, which builds its dialog: they need a
    // display.
    void SetUp() override
    {
        // When this skips the case, SetUp ends here and the reset below does not run.
        VX_REQUIRE_GUI();
        vxtest::ResetSharedMediaSettings();
    }
    void TearDown() override
    {
        // GoogleTest calls TearDown even when SetUp skipped the case, so the skip has to be
        // checked again here.
        if (IsSkipped()) return;
        vxtest::ResetSharedMediaSettings();
    }

};

// The inner block ends the controller's life before the last check: constructing it sets the
// global pointer, destroying it clears the pointer again.
TEST_F(PovRayTest, DefaultsAreThisSystemsAndTheGlobalPointsAtTheController)
{
    {
        PovRay_cls povRay(nullptr, nullptr);
        EXPECT_EQ(GetPovRay(), &povRay);
        EXPECT_EQ(povRay.povRayPath.GetValue(), wxT("/usr/bin/povray"));
        // The default is built from the current directory, so the expectation asks for it at run
        // time and does not fix a path.
        EXPECT_EQ(povRay.workingDir.GetValue(), wxGetCwd() + wxT("/POV"));
        EXPECT_EQ(povRay.snapPattern.GetValue(), wxT("povsnap%04d"));
        EXPECT_EQ(povRay.animPattern.GetValue(), wxT("povanim%04d"));
        EXPECT_EQ(povRay.snapCounter, 0);
        EXPECT_EQ(povRay.GetBufferMemory(), 128);
        EXPECT_EQ(povRay.WriteConfig(true).BeforeFirst('\n'), wxT("POV_SNAP_FILE=povsnap%04d"));
    }
    EXPECT_EQ(GetPovRay(), nullptr);
}

// Writes from one controller and reads into a second one. The first is destroyed before the second
// is made, so the text is the only thing that carries its values over.
TEST_F(PovRayTest, ProjectTextRestoresEveryItemAndPathAndWritesTheSameBytes)
{
    wxString written;
    {
        PovRay_cls povRay(nullptr, nullptr);
        ChangeEverything(povRay);
        // A project holds the media lines after the filter lists' blocks.
        written = povRay.WriteConfig(true) + GetPovVolumeCommon().ToText();
    }
    // The order of the first lines is part of the check. The four backslashes in this literal are
    // two characters in the text, the escaped form of the single one in the working directory.
    EXPECT_TRUE(written.StartsWith(wxT("POV_SNAP_FILE=shot%03d\nPOV_ANIM_FILE=frame%05d\n"
                                       "WORKING_DIR=/tmp/render\\\\out\nPOVRAY_PATH=/opt/povray 3.7/bin/povray\n"
                                       "PovMaxTraceLevel=20\nPovAssumedGamma=")))
        << written;
    // The leading and trailing newlines pin the whole line: key PovSSSQuality2, value 7, nothing
    // between them.
    EXPECT_NE(written.Find(wxT("\nPovSSSQuality27\nPovFileGamma=")), wxNOT_FOUND) << written;
    EXPECT_NE(written.Find(wxT("\nPovEnRow=99\n")), wxNOT_FOUND) << written;

    // Without this reset the shared settings would still hold the changed values, and a media line
    // lost in reading would go unnoticed.
    vxtest::ResetSharedMediaSettings();
    PovRay_cls povRay(nullptr, nullptr);
    // The flag has to be true here, because POVRAY_PATH is ignored in lines that do not come from
    // the user's settings. The media lines also go in through the controller's ReadConfig.
    ReadPovRayLines(povRay, written, true);
    EXPECT_EQ(povRay.povRayPath.GetValue(), wxT("/opt/povray 3.7/bin/povray"));
    EXPECT_EQ(povRay.workingDir.GetValue(), wxT("/tmp/render\\out"));
    EXPECT_EQ(povRay.snapPattern.GetValue(), wxT("shot%03d"));
    EXPECT_EQ(povRay.animPattern.GetValue(), wxT("frame%05d"));
    EXPECT_EQ(povRay.maxTraceLevel.value, 20);
    EXPECT_FLOAT_EQ(povRay.assumedGamma.value, 1.8f);
    EXPECT_EQ(povRay.workThreads.value, 6u);
    EXPECT_EQ(povRay.renderBlockSize.value, 64u);
    EXPECT_EQ(povRay.boundingMethod.value, 1u);
    EXPECT_EQ(povRay.GetBufferMemory(), 0);
    EXPECT_EQ(povRay.sssQuality1.value, 11);
    EXPECT_EQ(povRay.sssQuality2.value, 7);
    EXPECT_FLOAT_EQ(povRay.fileGamma.value, 2.2f);
    EXPECT_FLOAT_EQ(povRay.displayGamma.value, 1.5f);
    EXPECT_EQ(povRay.removeFile.value, 1u);
    EXPECT_EQ(povRay.showTweaks.value, 1u);
    EXPECT_TRUE(povRay.subsetRow.flag);
    EXPECT_EQ(povRay.startRow.value, 33);
    EXPECT_EQ(povRay.endRow.value, 99);
    const PovVolumeCommon_cls& common = GetPovVolumeCommon();
    EXPECT_EQ(common.intervals.value, 9);
    EXPECT_FALSE(common.periodic.flag);
    EXPECT_FLOAT_EQ(common.splitBox.value, -2.5f);

    // Writing again and comparing all the text also covers the media items not checked one by one
    // above, such as the sample limits and the anti-aliasing values.
    EXPECT_EQ(povRay.WriteConfig(true) + GetPovVolumeCommon().ToText(), written);
}

// With false, WriteConfig gives these two path lines and nothing else, and the whole string is
// compared, so an added item or a swapped order fails.
TEST_F(PovRayTest, SettingsFileHoldsTheWorkingDirectoryThenTheExecutable)
{
    PovRay_cls povRay(nullptr, nullptr);
    povRay.workingDir.SetValue(wxT("/home/me/pov"));
    povRay.povRayPath.SetValue(wxT("/usr/local/bin/povray"));
    EXPECT_EQ(povRay.WriteConfig(false), wxT("WORKING_DIR=/home/me/pov\nPOVRAY_PATH=/usr/local/bin/povray\n"));

    // A project's lines move the working directory but never the program
    // that runs; the user's settings file does both.
    ReadPovRayLines(povRay, wxT("WORKING_DIR=/srv/scenes\nPOVRAY_PATH=/tmp/evil\n"), false);
    EXPECT_EQ(povRay.workingDir.GetValue(), wxT("/srv/scenes"));
    // The same call that moved the working directory left the executable as it was.
    EXPECT_EQ(povRay.povRayPath.GetValue(), wxT("/usr/local/bin/povray"));
    ReadPovRayLines(povRay, wxT("POVRAY_PATH=/opt/povray\n"), true);
    EXPECT_EQ(povRay.povRayPath.GetValue(), wxT("/opt/povray"));
}

TEST_F(PovRayTest, KeysWithoutSeparatorWriteTheValueRightBehindAndReadItBack)
{
    PovRay_cls povRay(nullptr, nullptr);
    povRay.sssQuality2.value = 7;
    EXPECT_NE(povRay.WriteConfig(true).Find(wxT("\nPovSSSQuality27\n")), wxNOT_FOUND);
    // Read as key PovSSSQuality2 and value 123. The key must be matched as a whole and only the
    // rest taken as the number; the digit 2 belongs to the key.
    povRay.ReadConfig(wxT("PovSSSQuality2123"), false);
    EXPECT_EQ(povRay.sssQuality2.value, 123);
    EXPECT_EQ(povRay.sssQuality1.value, 50) << "the first quality keeps its own line";
}

// SetDefaults is not a full reset: items it leaves alone keep what ChangeEverything gave them, so
// the expected values here are a mix of defaults and changed ones.
TEST_F(PovRayTest, DefaultsResetTheCounterAndMethodButKeepPatternsPeriodicAndSplitBox)
{
    PovRay_cls povRay(nullptr, nullptr);
    ChangeEverything(povRay);
    // The counter is not among the values ChangeEverything sets, so it gets its own value away
    // from 0.
    povRay.snapCounter = 41;
    povRay.SetDefaults();

    EXPECT_EQ(povRay.snapCounter, 0);
    EXPECT_EQ(povRay.snapPattern.GetValue(), wxT("shot%03d"));
    EXPECT_EQ(povRay.animPattern.GetValue(), wxT("frame%05d"));
    EXPECT_EQ(povRay.povRayPath.GetValue(), wxT("/usr/bin/povray"));
    EXPECT_EQ(povRay.workingDir.GetValue(), wxGetCwd() + wxT("/POV"));
    EXPECT_EQ(povRay.maxTraceLevel.value, 12);
    EXPECT_EQ(povRay.sssQuality2.value, 50);
    EXPECT_EQ(povRay.endRow.value, 480);

    // The controller's SetDefaults reaches into the shared media settings too. Seven of them
    // return to their defaults, while periodic and splitBox keep the changed values.
    const PovVolumeCommon_cls& common = GetPovVolumeCommon();
    EXPECT_EQ(common.interpolate.value, 1u);
    EXPECT_EQ(common.samplingMethod.value, 3u);
    EXPECT_EQ(common.intervals.value, 1);
    EXPECT_EQ(common.sampleMin.value, 64);
    EXPECT_EQ(common.sampleMax.value, 128);
    EXPECT_EQ(common.aaLevel.value, 4);
    EXPECT_FLOAT_EQ(common.aaThreshold.value, 0.05f);
    EXPECT_FALSE(common.periodic.flag);
    EXPECT_FLOAT_EQ(common.splitBox.value, -2.5f);
}

// Out-of-range numbers are moved to the nearest end of the choices, as 4000 threads become 16 and
// interpolation 9 becomes 2. A buffer size of -1 ends at 3, the top choice, not at 0.
TEST_F(PovRayTest, HostileValuesAreHeldWithinTheirChoices)
{
    PovRay_cls povRay(nullptr, nullptr);
    struct Case {
        const wxChar* line;
        uint32_t bufferSize, workThreads, interpolate, method;
        int32_t intervals, aaLevel;
    };
    // Each row holds one line and the complete state expected after it. The columns the line does
    // not touch show the defaults 1, 0, 1, 3, 1, 4, so a line that spills into another item fails
    // as well.
    const Case cases[] = {
        {wxT("PovBufferSize=7"), 3, 0, 1, 3, 1, 4},
        {wxT("PovBufferSize=-1"), 3, 0, 1, 3, 1, 4},
        {wxT("PovWorkThread=4000"), 1, 16, 1, 3, 1, 4},
        {wxT("PovVolumeInterpolate=9"), 1, 0, 2, 3, 1, 4},
        {wxT("PovVolumeSamplingMethod=0"), 1, 0, 1, 1, 1, 4},
        {wxT("PovVolumeSamplingMethod=12"), 1, 0, 1, 3, 1, 4},
        {wxT("PovVolumeIntervals=0"), 1, 0, 1, 3, 1, 4},
        {wxT("PovVolumeAALevel=-5"), 1, 0, 1, 3, 1, 2}, // the lowest the page's spin control offers
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(wxString(c.line).utf8_string());
        // One controller serves all rows, so each starts from the defaults. Otherwise the buffer
        // size 3 left by the second row would break the third, which expects 1.
        povRay.SetDefaults();
        povRay.ReadConfig(c.line, true);
        const PovVolumeCommon_cls& common = GetPovVolumeCommon();
        EXPECT_EQ(povRay.bufferSize.value, c.bufferSize);
        EXPECT_EQ(povRay.workThreads.value, c.workThreads);
        EXPECT_EQ(common.interpolate.value, c.interpolate);
        EXPECT_EQ(common.samplingMethod.value, c.method);
        EXPECT_EQ(common.intervals.value, c.intervals);
        EXPECT_EQ(common.aaLevel.value, c.aaLevel);
        EXPECT_GE(povRay.GetBufferMemory(), 0);
    }
}

// Numbers in the text use a point whatever the locale, so a project written on one system reads
// the same on another.
TEST_F(PovRayTest, CommaLocaleWritesAndReadsTheSameBytes)
{
    PovRay_cls povRay(nullptr, nullptr);
    ChangeEverything(povRay);
    // Written before the locale changes; this text is the reference for both comparisons inside.
    const wxString written = povRay.WriteConfig(true) + GetPovVolumeCommon().ToText();
    EXPECT_NE(written.Find(wxT("PovVolumeAAThreshold=0.125")), wxNOT_FOUND) << written;
    vxtest::WithCommaLocale([&] {
        EXPECT_EQ(povRay.WriteConfig(true) + GetPovVolumeCommon().ToText(), written);
        povRay.SetDefaults();
        ReadPovRayLines(povRay, written, true);
        // A reader that followed the locale would stop at the point in 1.5 and give 1.
        EXPECT_FLOAT_EQ(povRay.displayGamma.value, 1.5f);
        EXPECT_FLOAT_EQ(GetPovVolumeCommon().aaThreshold.value, 0.125f);
        EXPECT_EQ(povRay.WriteConfig(true) + GetPovVolumeCommon().ToText(), written);
    });
}

// Stands in for the render settings dialog and records what it is asked.
class RecordingDialog : public PovPagesDialogLink_cls {
public:
    explicit RecordingDialog(wxWindow* window) : window(window) {}
    void FitNotebooks() override { calls.push_back("fit"); }
    wxWindow* GetWindow() override { return window; }
    // The answer is always true, so the controller goes on as if the paths were in order; the log
    // keeps whether the executable was asked for.
    bool CheckPaths(bool needExecutable) override
    {
        calls.push_back(needExecutable ? "check executable" : "check");
        return true;
    }
    void UpdatePathControls() override { calls.push_back("paths"); }
    void TransferFromControls() override { calls.push_back("transfer"); }
    void SetCounter(int32_t value) override { calls.push_back("counter " + std::to_string(value)); }
    void Close() override { calls.push_back("close"); }
    // Not owned: the test that creates the window also destroys it.
    wxWindow* window;
    // The steps in the order they were asked for. Tests clear it between actions, so each
    // comparison sees one action alone.
    std::vector<std::string> calls;
};

TEST_F(PovRayTest, WithoutADialogEveryDialogStepIsSkipped)
{
    // A link left behind by an earlier test would make the rest of this one meaningless, so it
    // stops here.
    ASSERT_EQ(GetPovPagesDialog(), nullptr);
    PovRay_cls povRay(nullptr, nullptr);
    EXPECT_NE(povRay.GetGUI(), nullptr) << "the controller builds its dialog";
    // With the dialog's link gone (as while the dialog is destroyed) the
    // controller reaches no dialog.
    SetPovPagesDialog(nullptr);
    // There is nothing to compare after these four calls: the check is that they return with no
    // dialog to reach, and that none of them puts a link back.
    povRay.UpdateGUI(true);
    povRay.UpdateGUI();
    povRay.OnPathEnter();
    povRay.OnDialogClose();
    EXPECT_EQ(GetPovPagesDialog(), nullptr);
}

TEST_F(PovRayTest, TheDialogIsRefreshedClosedAndReadBackThroughItsLink)
{
    VX_REQUIRE_GUI();
    auto* window = new wxFrame(nullptr, wxID_ANY, wxT("render settings"));
    RecordingDialog dialog(window);
    {
        // The controller builds its own dialog; the stand-in takes its link.
        PovRay_cls povRay(nullptr, nullptr);
        // This has to follow the construction, during which the controller's own dialog sets the
        // link.
        SetPovPagesDialog(&dialog);
        povRay.UpdateGUI();
        // Called without an argument, UpdateGUI only applies the show rules; with true it checks
        // the paths, refreshes their controls and passes on the counter, in that order.
        EXPECT_EQ(dialog.calls, (std::vector<std::string>{"fit"})) << "the show rules fit the dialog";

        dialog.calls.clear();
        povRay.snapCounter = 5;
        povRay.UpdateGUI(true);
        EXPECT_EQ(dialog.calls, (std::vector<std::string>{"check executable", "paths", "counter 5"}));

        dialog.calls.clear();
        povRay.OnPathEnter();
        EXPECT_EQ(dialog.calls, (std::vector<std::string>{"transfer"}));

        // While an animation export runs "Close" only refreshes.
        dialog.calls.clear();
        povRay.exportRunning = 1;
        povRay.OnDialogClose();
        EXPECT_EQ(dialog.calls, (std::vector<std::string>{"check executable", "paths", "counter 5"}));
        dialog.calls.clear();
        povRay.exportRunning = 0;
        povRay.OnDialogClose();
        // The same refresh as during an export, and only then the close.
        EXPECT_EQ(dialog.calls, (std::vector<std::string>{"check executable", "paths", "counter 5", "close"}));
    }
    SetPovPagesDialog(nullptr);
    // Destroy() only queues a frame for deletion; the event loop has to run once more before it is
    // really gone.
    window->Destroy();
    vxtest::Flush();
}

} // namespace
