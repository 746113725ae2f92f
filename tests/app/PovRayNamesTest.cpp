// Output names, the output directory, the name-pattern check and the stereo
// passes of the render-settings controller.
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "app/PovSceneLinkFrame.h"
#include "povray/PovFormatPage.h"
#include "povray/PovRay.h"
#include "povray/PovRayNames.h"
#include "povray/PovRenderTypePage.h"
#include "support/RecordingPresenter.h"
#include "view/StereoGram.h"

namespace {

// gtest builds a new fixture object for each test, so patterns, counter and page values set by one
// test do not reach the next. The controller is built on two null pointers, so the calls tested
// here have to work without them.
class PovRayNames : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The patterns take their keys where the controller binds them.
        if (pov.snapPattern.GetKey() != wxT("POV_SNAP_FILE="))
            pov.snapPattern.Init(wxT("POV_SNAP_FILE="), wxT("povsnap%04d"));
        if (pov.animPattern.GetKey() != wxT("POV_ANIM_FILE="))
            pov.animPattern.Init(wxT("POV_ANIM_FILE="), wxT("povanim%04d"));
        // The presenter is shared, so messages recorded earlier have to go before a test counts
        // its own.
        vxtest::Ui().Reset();
    }
    PovRay_cls pov{nullptr, nullptr};
};

// GetFilePattern places L for eye 1 or R for eye 2 in front of the number field, and FormatName
// then puts the number into that field. A field is %d, or %0 with a non-zero width and d, and the
// first one found counts. Other percent signs stay plain text, and without a field the letter goes
// at the end.
TEST_F(PovRayNames, NamesTakeTheEyeLetterBeforeTheirNumberAndNothingElseIsAFormat)
{
    struct Case {
        wxString pattern;
        int32_t eye;
        int32_t number;
        wxString filePattern;
        wxString name;
    };
    // Traced: x%02d_%04d with eye 2 and number 3 becomes xR%02d_%04d and then xR03_%04d, the
    // second field staying as text. The width is a minimum, so 123456 in %04d keeps its six
    // digits. Eyes 0 and 3 add no letter.
    const Case cases[] = {
        {wxT("povsnap%04d"), 0, 0, wxT("povsnap%04d"), wxT("povsnap0000")},
        {wxT("povsnap%04d"), 1, 0, wxT("povsnapL%04d"), wxT("povsnapL0000")},
        {wxT("povsnap%04d"), 2, 0, wxT("povsnapR%04d"), wxT("povsnapR0000")},
        {wxT("povsnap%04d"), 3, 12, wxT("povsnap%04d"), wxT("povsnap0012")},
        {wxT("frame_%d"), 2, 7, wxT("frame_R%d"), wxT("frame_R7")},
        {wxT("frame_%d"), 0, 12345, wxT("frame_%d"), wxT("frame_12345")},
        {wxT("100%_%04d"), 1, 7, wxT("100%_L%04d"), wxT("100%_L0007")},
        {wxT("%s_%n_%04d"), 1, 3, wxT("%s_%n_L%04d"), wxT("%s_%n_L0003")},
        {wxT("a%5d_%04d"), 0, 3, wxT("a%5d_%04d"), wxT("a%5d_0003")},
        {wxT("x%02d_%04d"), 2, 3, wxT("xR%02d_%04d"), wxT("xR03_%04d")},
        {wxT("x%00d"), 0, 3, wxT("x%00d"), wxT("x%00d")},
        {wxT("shot"), 1, 3, wxT("shotL"), wxT("shotL")},
        {wxT("shot%"), 2, 3, wxT("shot%R"), wxT("shot%R")},
        {wxT("povsnap%04d"), 0, 123456, wxT("povsnap%04d"), wxT("povsnap123456")},
    };
    for (const Case& c : cases) {
        pov.snapPattern.SetValue(c.pattern);
        // The prefix holds no percent sign, so the same expected values serve, and a mix-up of the
        // two patterns shows at once.
        pov.animPattern.SetValue(wxT("anim_") + c.pattern);
        const wxString filePattern = pov.GetFilePattern(false, c.eye);
        EXPECT_EQ(filePattern, c.filePattern) << c.pattern << " eye " << c.eye;
        EXPECT_EQ(pov.GetFilePattern(true, c.eye), wxT("anim_") + c.filePattern) << c.pattern;
        EXPECT_EQ(PovRay_cls::FormatName(filePattern, c.number), c.name) << c.pattern << " eye " << c.eye;
    }
}

TEST_F(PovRayNames, NamesAreNeverCut)
{
    const wxString pattern = wxString('n', 80) + wxT("%04d");
    EXPECT_EQ(PovRay_cls::FormatName(pattern, 5), wxString('n', 80) + wxT("0005"));
    // Cut at 84 characters, the name for 10000 would end in 1000 and equal the other one, so two
    // frames would share a file.
    EXPECT_NE(PovRay_cls::FormatName(pattern, 10000), PovRay_cls::FormatName(pattern, 1000));
}

// The cases cover four rules: a name of at most 62 characters, no path separator, no quote or
// control character, and, for an animation, a number field.
TEST_F(PovRayNames, CheckResetsOnlyPatternsThatCannotNameFiles)
{
    struct Case {
        wxString pattern;
        bool animation;
        int32_t counter;
        bool kept;
    };
    const wxString fiftyEight(wxString('a', 58));
    // 58 letters and four digits make 62 characters, the longest name kept. Counter 10000 needs
    // five digits, so the pattern that passed at 0 is refused there: the length is judged on the
    // formatted name.
    const Case cases[] = {
        {fiftyEight + wxT("%04d"), false, 0, true},     // 62 characters
        {fiftyEight + wxT("b%04d"), false, 0, false},   // 63
        {fiftyEight + wxT("%04d"), false, 10000, false}, // the counter makes it 63
        {fiftyEight + wxT("%d"), true, 1234, true},
        {wxT("frame_%d"), true, 0, true},
        {wxT("100%_%04d"), true, 0, true},
        {wxT("povsnap"), false, 0, true},               // one snapshot file is fine
        {wxT("povanim"), true, 0, false},               // every frame one file is not
        {wxT("povanim%5d"), true, 0, false},
        {wxT("sub/povsnap%04d"), false, 0, false},
        {wxT("..\\povsnap%04d"), false, 0, false},
        {wxT("pov\"snap%04d"), false, 0, false},
        {wxT("pov\tsnap%04d"), false, 0, false},
        {wxT("pov\nsnap%04d"), true, 0, false},
        {wxT("%s%04d"), false, 0, true},                // a literal, never a format
    };
    for (const Case& c : cases) {
        vxtest::Ui().Reset();
        // Both patterns start valid, so a message can come from the case's own pattern alone.
        pov.snapPattern.SetValue(wxT("povsnap%04d"));
        pov.animPattern.SetValue(wxT("povanim%04d"));
        ConfItemSTRWXGUI_cls& item = c.animation ? pov.animPattern : pov.snapPattern;
        item.SetValue(c.pattern);
        pov.snapCounter = c.counter;
        pov.CheckNamePatterns();
        const wxString expected = c.kept ? c.pattern : (c.animation ? wxT("povanim%04d") : wxT("povsnap%04d"));
        EXPECT_EQ(item.GetValue(), expected) << c.pattern;
        const auto messages = vxtest::Ui().Messages();
        ASSERT_EQ(messages.size(), c.kept ? 0u : 1u) << c.pattern;
        if (!c.kept) {
            EXPECT_EQ(messages[0].text, wxT("Illegal File Format. Reset to default"));
            EXPECT_EQ(messages[0].caption, wxT("Warning"));
        }
    }
}

TEST_F(PovRayNames, PatternsReadFromAProjectAreCheckedAsTheyArrive)
{
    EXPECT_TRUE(pov.ReadNamePatternLine(wxT("POV_SNAP_FILE=shot_%d")));
    // The result tells whether the key was recognised, not whether the value was kept. "anim" has
    // no number field, so the call answers true, yet the default stays and one message appears.
    EXPECT_TRUE(pov.ReadNamePatternLine(wxT("POV_ANIM_FILE=anim")));
    EXPECT_FALSE(pov.ReadNamePatternLine(wxT("PovStereoEye=1")));
    EXPECT_EQ(pov.snapPattern.GetValue(), wxT("shot_%d"));
    EXPECT_EQ(pov.animPattern.GetValue(), wxT("povanim%04d"));
    EXPECT_EQ(vxtest::Ui().Messages().size(), 1u);

    EXPECT_TRUE(pov.ReadNamePatternLine(wxT("POV_SNAP_FILE=../../etc/x%04d")));
    EXPECT_EQ(pov.snapPattern.GetValue(), wxT("povsnap%04d"));
    EXPECT_EQ(vxtest::Ui().Messages().size(), 2u);
}

TEST_F(PovRayNames, PassTablesFollowTheStereoEye)
{
    struct Case {
        uint32_t stereoEye;
        int32_t eye0, eye1, flags0, flags1;
    };
    // Eyes 0 to 2 take one pass that carries both export flags, 1 | 2 = 3. Eye 3 takes a left pass
    // with flag 1, then a right pass with flag 2. An eye of -1 marks a pass that does not exist,
    // and its flags are 0.
    const Case cases[] = {
        {0, 0, -1, 3, 0}, {1, 1, -1, 3, 0}, {2, 2, -1, 3, 0}, {3, 1, 2, 1, 2},
        {7, 1, 2, 1, 2}, // a value set past the choices counts as the last row
    };
    for (const Case& c : cases) {
        pov.GetRenderTypePage().stereoEye.value = c.stereoEye;
        EXPECT_EQ(pov.GetPassEye(0), c.eye0) << c.stereoEye;
        EXPECT_EQ(pov.GetPassEye(1), c.eye1) << c.stereoEye;
        EXPECT_EQ(pov.GetPassExportFlags(0), c.flags0) << c.stereoEye;
        EXPECT_EQ(pov.GetPassExportFlags(1), c.flags1) << c.stereoEye;
        EXPECT_EQ(pov.GetPassEye(2), -1);
        EXPECT_EQ(pov.GetPassEye(-1), -1);
        EXPECT_EQ(pov.GetPassExportFlags(2), 0);
    }
    EXPECT_EQ(PovPassExportFlags, 3);
}

// With the argument true the working directory is given whatever the flag says; with false the
// flag chooses between it and "./". The result ends in one slash, added when the setting has none.
TEST_F(PovRayNames, OutputDirIsTheWorkingDirectoryOnlyWhenAbsolute)
{
    pov.workingDir.SetValue(wxT("/tmp/voxlume work"));
    PovFormatPage_cls& format = pov.GetFormatPage();
    format.fileAbsolute.flag = false;
    EXPECT_EQ(pov.GetOutputDir(false), wxT("./"));
    EXPECT_EQ(pov.GetOutputDir(true), wxT("/tmp/voxlume work/"));
    format.fileAbsolute.flag = true;
    EXPECT_EQ(pov.GetOutputDir(false), wxT("/tmp/voxlume work/"));
    pov.workingDir.SetValue(wxT("/tmp/"));
    EXPECT_EQ(pov.GetOutputDir(false), wxT("/tmp/"));
}

TEST_F(PovRayNames, ApplyStereoEyeSetsTheStereoSettingsEye)
{
    StereoGram_cls stereo(nullptr);
    PovSceneLinkFrame_cls link(&stereo, nullptr, nullptr);
    SetPovSceneLink(&link);
    stereo.SetEyeMode(StereoGram_cls::kRedCyan);
    // Each value differs from the one before it, so a call that did nothing would be caught.
    for (uint32_t eye : {2u, 1u, 3u, 0u}) {
        pov.GetRenderTypePage().stereoEye.value = eye;
        pov.ApplyStereoEye();
        EXPECT_EQ(stereo.GetEyeMode(), eye);
    }
    pov.GetRenderTypePage().stereoEye.value = 9;
    pov.ApplyStereoEye();
    EXPECT_EQ(stereo.GetEyeMode(), 3u);
    // The link is reachable from outside this test and points at locals, so it is cleared before
    // they go out of scope.
    SetPovSceneLink(nullptr);

    // Without a scene nothing is there to take the eye, and nothing breaks.
    pov.ApplyStereoEye();
    EXPECT_EQ(stereo.GetEyeMode(), 3u);
}

} // namespace
