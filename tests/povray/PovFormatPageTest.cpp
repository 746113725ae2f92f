// The output format page: its .ini lines, as POV-Ray reads them, its items in
// and out of the settings text, and its panel's size row.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/uiaction.h>

#include "povray/PovFormatPage.h"
#include "support/ComboChoice.h"
#include "support/EventLoop.h"
#include "support/KeyboardGrab.h"
#include "support/PovRayCheck.h"
#include "support/RecordingPresenter.h"
#include "support/TestEnv.h"
#include "widgets/SpinCtrlEX.h"
#include "widgets/MultiNumericalInputsPanel.h"

namespace {

std::string IniOf(const PovFormatPage_cls& page)
{
    std::string text;
    page.WriteIniText(text);
    return text;
}

void ReadLines(PovFormatPage_cls& page, const wxString& text)
{
    // The '\0' turns off wxSplit's escape character, which is a backslash by default and would
    // swallow line ends after one. A text ending in a newline yields a last empty piece, which is
    // skipped.
    for (const wxString& line : wxSplit(text, '\n', '\0'))
        if (!line.empty()) page.ReadConfig(line);
}

TEST(PovFormatPage, DefaultsWriteTheEightLines)
{
    PovFormatPage_cls page(nullptr);
    // The whole text is compared, so the order of the lines counts too. Format 0 writes no
    // Bits_Per_Color line.
    EXPECT_EQ(IniOf(page), "width=640\nheight=480\nAntialias=0\nJitter=0\nDISPLAY=on\nPause_When_Done=off\n"
                           "Output_File_Type=N\nOutput_Alpha=0\n");
}

TEST(PovFormatPage, AntialiasAndJitterWriteTheirParametersOnlyWhenOn)
{
    PovFormatPage_cls page(nullptr);
    // The amounts are set while both switches are off, to show that the switch and not a changed
    // value brings the lines out.
    page.antialiasThreshold.value = 0.3f;
    page.antialiasDepth.value = 5;
    page.jitterAmount.value = 0.5f;
    const std::string off = IniOf(page);
    EXPECT_EQ(off.find("Antialias_Threshold="), std::string::npos);
    EXPECT_EQ(off.find("Antialias_Depth="), std::string::npos);
    EXPECT_EQ(off.find("Jitter_Amount="), std::string::npos);

    page.antialias.flag = true;
    page.jitter.flag = true;
    page.display.flag = false;
    page.pauseWhenDone.flag = true;
    page.outputAlpha.flag = true;
    // The two fractions are printed differently: the threshold with six decimals, the jitter
    // amount in its short form.
    EXPECT_EQ(IniOf(page), "width=640\nheight=480\nAntialias=1\nAntialias_Threshold=0.300000\nAntialias_Depth=5\n"
                           "Jitter=1\nJitter_Amount=0.5\nDISPLAY=off\nPause_When_Done=on\nOutput_File_Type=N\n"
                           "Output_Alpha=1\n");
}

// What each format choice writes after "Pause_When_Done=", and the file
// POV-Ray makes of it: name and leading bytes.
struct FormatCase {
    uint32_t format;
    std::string lines;
    std::string file;
    // The magic is compared by its own length, so the entries may be two bytes, as "BM", or four,
    // as "\x89PNG".
    std::string magic;
};

const std::vector<FormatCase>& FormatCases()
{
    // Choices 0 to 2 share the letter N and the name out.png and differ only in the depth line, so
    // the file name alone cannot tell them apart. The render test reads the PNG header for that.
    static const std::vector<FormatCase> cases = {
        {0, "Output_File_Type=N\n", "out.png", "\x89PNG"},
        {1, "Bits_Per_Color=12\nOutput_File_Type=N\n", "out.png", "\x89PNG"},
        {2, "Bits_Per_Color=16\nOutput_File_Type=N\n", "out.png", "\x89PNG"},
        {3, "Output_File_Type=B\n", "out.bmp", "BM"},
        {4, "Output_File_Type=P\n", "out.ppm", "P6"},
        {5, "Output_File_Type=J\n", "out.jpg", "\xFF\xD8"},
        {6, "Output_File_Type=E\n", "out.exr", std::string("\x76\x2f\x31\x01", 4)},
        {7, "Output_File_Type=H\n", "out.hdr", "#?"},
    };
    return cases;
}

TEST(PovFormatPage, EachFormatWritesItsDepthAndLetter)
{
    for (const FormatCase& c : FormatCases()) {
        // A new page for each format keeps one choice from affecting the next.
        PovFormatPage_cls page(nullptr);
        page.format.value = c.format;
        const std::string ini = IniOf(page);
        // The search text starts with the line before and ends with the line after, so a
        // superfluous depth line, say for choice 3, makes the test fail just as a missing one
        // does.
        EXPECT_NE(ini.find("Pause_When_Done=off\n" + c.lines + "Output_Alpha=0\n"), std::string::npos)
            << "format " << c.format << ":\n" << ini;
    }
}

uint32_t BigEndian32(const std::string& bytes, size_t at)
{
    uint32_t value = 0;
    // The cast to unsigned char keeps bytes from 0x80 up from being sign-extended over the higher
    // bits. The bytes 00 00 00 28 give 0x28 = 40. The caller has to make sure that four bytes
    // follow at.
    for (size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// The page's lines are the whole .ini of a real run: its size, type and
// depth, not the harness's own options, make the picture.
TEST(PovFormatPage, PovRayRendersEachFormatChoiceIntoItsFileType)
{
    // A background is enough of a scene, because only the type, size and depth of the file are
    // looked at.
    const std::string scene = "#version 3.7;\nglobal_settings { assumed_gamma 1.0 }\n"
                              "camera { location <0,0,-3> look_at <0,0,0> }\nbackground { rgb <1,0.5,0> }\n";
    for (const FormatCase& c : FormatCases()) {
        PovFormatPage_cls page(nullptr);
        page.format.value = c.format;
        // 40 by 30 is the smallest size the page accepts when reading settings, and it keeps the
        // eight runs short.
        page.width.value = 40;
        page.height.value = 30;
        // With the display on, POV-Ray may try to open a preview window during the run.
        page.display.flag = false;
        vxtest::PovRayRunOptions options;
        options.files = {{"format.ini", IniOf(page)}};
        // "+Oout" names the output without an extension. POV-Ray appends the one that fits the
        // file type, which is how out.png or out.jpg comes about.
        options.extraArguments = {"format.ini", "+Oout"};
        const vxtest::PovRayRun run = vxtest::RenderWithPovRay(scene, options);
        ASSERT_EQ(run.ExitCode(), 0) << "format " << c.format << "\n" << run.Describe();
        const std::string* picture = run.LeftFile(c.file);
        // The pointer is null when the run left no such file, and it is dereferenced from here on.
        ASSERT_NE(picture, nullptr) << "format " << c.format << " left: " << run.LeftFileNames();
        EXPECT_EQ(picture->substr(0, c.magic.size()), c.magic) << "format " << c.format;
        if (c.magic == "\x89PNG") {
            // The highest byte read below is number 24, so the size is checked before the header
            // is indexed.
            ASSERT_GT(picture->size(), 25u);
            // A PNG starts with 8 signature bytes, then 4 for the chunk length and 4 for the name
            // IHDR. The width therefore stands at 16, the height at 20 and the bit depth at 24.
            EXPECT_EQ(BigEndian32(*picture, 16), 40u);
            EXPECT_EQ(BigEndian32(*picture, 20), 30u);
            // IHDR bit depth: 16 bits a channel for the deep choices.
            EXPECT_EQ(static_cast<int>((*picture)[24]), c.format == 0 ? 8 : 16) << "format " << c.format;
        }
    }
}

TEST(PovFormatPage, AllThirteenItemsRoundTripThroughTheSettingsText)
{
    PovFormatPage_cls written(nullptr);
    // A value equal to its default would survive the round trip even if its line were ignored on
    // reading, so an item added here needs a value that differs from its default.
    written.format.value = 6;
    written.width.value = 1000;
    written.height.value = 500;
    written.antialias.flag = true;
    written.display.flag = false;
    written.pauseWhenDone.flag = true;
    written.jitter.flag = true;
    written.outputAlpha.flag = true;
    written.antialiasThreshold.value = 0.25f;
    written.antialiasDepth.value = 4;
    written.jitterAmount.value = 0.75f;
    written.fastColoring.flag = false;
    written.fileAbsolute.flag = true;
    wxString text;
    written.WriteConfig(text);
    EXPECT_EQ(wxSplit(text, '\n', '\0').size(), 14u) << text; // thirteen lines and the empty rest

    PovFormatPage_cls read(nullptr);
    ReadLines(read, text);
    wxString again;
    read.WriteConfig(again);
    // Writing the second page again and comparing the texts covers each written item without
    // naming it.
    EXPECT_EQ(again, text);
    // 1000 x 500 is no preset, so reading it has to leave the choice on entry 0, the custom size.
    EXPECT_EQ(read.presets.current, 0);
}

TEST(PovFormatPage, ReadValuesAreHeldToWhatTheControlsAndCameraTake)
{
    struct Case {
        wxString line;
        int32_t width, height;
        uint32_t format;
    };
    // Width is held to 40..8192 and height to 30..8192, and a size within the range, such as 41,
    // is not rounded. The format is unsigned, so -1 becomes a huge number and ends at the upper
    // bound 7, not at 0. The key "PovOutputFomat" has to be spelled just so to be recognised.
    const Case cases[] = {
        {wxT("PovCameraWidth=0"), 40, 480, 0},       {wxT("PovCameraWidth=100000"), 8192, 480, 0},
        {wxT("PovCameraHeight=0"), 640, 30, 0},      {wxT("PovCameraHeight=-5"), 640, 30, 0},
        {wxT("PovCameraHeight=9000"), 640, 8192, 0}, {wxT("PovOutputFomat=8"), 640, 480, 7},
        {wxT("PovOutputFomat=-1"), 640, 480, 7},     {wxT("PovCameraWidth=41"), 41, 480, 0},
    };
    for (const Case& c : cases) {
        PovFormatPage_cls page(nullptr);
        // The result tells that the line was recognised, so it is true for a value that had to be
        // corrected as well.
        EXPECT_TRUE(page.ReadConfig(c.line));
        EXPECT_EQ(page.width.value, c.width) << c.line;
        EXPECT_EQ(page.height.value, c.height) << c.line;
        EXPECT_EQ(page.format.value, c.format) << c.line;
    }
}

TEST(PovFormatPage, PresetFollowsTheSizeReadAndTheReset)
{
    PovFormatPage_cls page(nullptr);
    EXPECT_EQ(page.presets.current, 4); // 640x480
    // The lines arrive one at a time, so the size is 512 x 480 in between. The preset has to be
    // found again after the second line.
    ReadLines(page, wxT("PovCameraWidth=512\nPovCameraHeight=512\n"));
    EXPECT_EQ(page.presets.current, 13);
    ReadLines(page, wxT("PovCameraWidth=1000\nPovCameraHeight=500\n"));
    EXPECT_EQ(page.presets.current, 0);
    // UpdateVisibility copies the chosen preset's size into the page. For entry 0 there is nothing
    // to copy, and the size read must survive.
    page.UpdateVisibility();
    EXPECT_EQ(page.width.value, 1000);
    EXPECT_EQ(page.height.value, 500);

    // A preset chosen before a reset must not pull the default size back.
    page.presets.current = 6;
    page.UpdateVisibility();
    EXPECT_EQ(page.width.value, 1920);
    // RegisterItems puts the defaults back and must return the preset to the entry for 640x480
    // with them, since the next UpdateVisibility copies from whatever entry is current.
    page.RegisterItems();
    page.UpdateVisibility();
    EXPECT_EQ(page.width.value, 640);
    EXPECT_EQ(page.height.value, 480);
}

class FormatPanel : public ::testing::Test {
protected:
    void SetUp() override
    {
        VX_REQUIRE_GUI();
        frame = new wxFrame(nullptr, wxID_ANY, wxT("format"), wxPoint(30, 30), wxSize(420, 300));
        frame->SetSizer(new wxBoxSizer(wxVERTICAL));
    }
    void TearDown() override
    {
        // googletest calls TearDown even when SetUp ended early, and then there is no frame.
        if (!frame) return;
        // wxWidgets puts off deleting a top-level window until events are handled, so the flush
        // lets it go before the next test.
        frame->Destroy();
        vxtest::Flush();
    }
    // Building is kept out of SetUp so that a test can read settings into the page before its
    // controls exist.
    void Build()
    {
        BuildFormatPage(page, frame);
        frame->Show();
        vxtest::Flush();
    }
    // The panel exists only after Build, and the cast is unchecked, so presetChoice must stay the
    // index of a combo box.
    wxComboBox* PresetBox() { return static_cast<wxComboBox*>(page.panel->GetItemWindow(page.presetChoice)); }
    // The spin controls are found by their place after sizeRow, width at + 1 and height at + 2.
    // Items inserted into that row would shift them.
    wxWindow* WidthSpin() { return page.panel->GetItemWindow(page.sizeRow + 1); }
    wxWindow* HeightSpin() { return page.panel->GetItemWindow(page.sizeRow + 2); }
    bool SizeRowShown() { return WidthSpin()->IsShown() && HeightSpin()->IsShown(); }

    wxFrame* frame = nullptr;
    // The page outlives the controls built on it: TearDown destroys the frame before the fixture's
    // members go.
    PovFormatPage_cls page{nullptr};
};

TEST_F(FormatPanel, PresetSetsTheSizeAndHidesTheRowCustomShowsIt)
{
    Build();
    EXPECT_FALSE(SizeRowShown()); // 640 x 480 is a preset
    vxtest::ChooseComboText(PresetBox(), wxT("1920x1080"));
    EXPECT_EQ(page.width.value, 1920);
    EXPECT_EQ(page.height.value, 1080);
    EXPECT_FALSE(SizeRowShown());

    vxtest::ChooseComboText(PresetBox(), page.presets.GetLabel(0));
    EXPECT_EQ(page.presets.current, 0);
    EXPECT_TRUE(SizeRowShown());
    // The spin controls were hidden while the preset set the size, so this shows that they were
    // filled with 1920 x 1080 and not left at 640 x 480.
    EXPECT_EQ(static_cast<AtoiSpinCtrl_cls*>(WidthSpin())->GetValue(), 1920);
    EXPECT_EQ(static_cast<AtoiSpinCtrl_cls*>(HeightSpin())->GetValue(), 1080);
    EXPECT_EQ(page.width.value, 1920);
}

// A size typed over the preset box (Ctrl+A, the size, then Tab or Enter), as
// a user types it.
TEST_F(FormatPanel, ASizeTypedOverThePresetBoxIsTakenOrRefusedWithAMessage)
{
    Build();
    ASSERT_TRUE(vxtest::WaitRealized(frame));
    // The simulator's keys go to whichever window has the focus, so the frame must be on screen
    // and the grab held before anything is typed.
    vxtest::KeyboardGrab grab(frame);
    ASSERT_TRUE(grab.IsHeld());
    struct Case {
        const char* typed;
        int key;
        int width;
        int height;
        const char* shown;
        bool rowShown;
        bool refused;
    };
    // The rows run in order on one panel: the three refused ones expect 800 x 600 because the row
    // before them set it. Blanks, a capital X and a comma are accepted. A typed size that is a
    // preset takes the preset's label and hides the row, and another size shows "Custom".
    const Case cases[] = {
        {"240x180", WXK_TAB, 240, 180, "Custom", true, false},
        {" 320 x 240 ", WXK_RETURN, 320, 240, "320x240", false, false},
        {"1000x500", WXK_TAB, 1000, 500, "Custom", true, false},
        {"1920,1080", WXK_RETURN, 1920, 1080, "1920x1080", false, false},
        {"800X600", WXK_TAB, 800, 600, "800x600", false, false},
        {"20x10", WXK_TAB, 800, 600, "800x600", false, true},
        {"9000x100", WXK_RETURN, 800, 600, "800x600", false, true},
        {"wide", WXK_TAB, 800, 600, "800x600", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // Starts each row without messages, so the count below belongs to this row alone.
        vxtest::Ui().Reset();
        wxComboBox* box = PresetBox();
        box->SetFocus();
        ASSERT_TRUE(vxtest::YieldUntil([&] { return wxWindow::FindFocus() == box; }));
        wxUIActionSimulator keys;
        // Selecting everything first makes the typed text replace the old label instead of joining
        // it.
        keys.Char('A', wxMOD_CONTROL);
        keys.Text(c.typed);
        // The keys arrive asynchronously. Tab or Enter sent before the whole text is in the box
        // would commit only part of it.
        ASSERT_TRUE(vxtest::YieldUntil([&] { return box->GetValue() == wxString::FromUTF8(c.typed); }))
            << box->GetValue() << ": the box takes typing";
        keys.Char(c.key);
        // A refused size must both restore the label and give a message, and the two need not
        // arrive in the same turn of the event loop.
        EXPECT_TRUE(vxtest::YieldUntil([&] {
            return box->GetValue() == wxString::FromUTF8(c.shown) && (!c.refused || !vxtest::Ui().Messages().empty());
        })) << box->GetValue();
        vxtest::Flush();
        EXPECT_EQ(page.width.value, c.width);
        EXPECT_EQ(page.height.value, c.height);
        EXPECT_EQ(SizeRowShown(), c.rowShown);
        const std::vector<vxtest::ShownMessage> messages = vxtest::Ui().Messages();
        // The count is asserted because messages[0] is read next. Exactly one message also rules
        // out a second refusal when the box loses the focus.
        ASSERT_EQ(messages.size(), c.refused ? 1u : 0u);
        if (c.refused) {
            EXPECT_EQ(messages[0].caption, wxT("Output Format"));
            EXPECT_EQ(messages[0].text, wxString::FromUTF8(c.typed) +
                                            wxT(" is no image size.\nType the width and the height as in 240x180: "
                                                "width 40 to 8192, height 30 to 8192."));
        }
    }
    vxtest::Ui().Reset();
}

TEST_F(FormatPanel, SizeReadBeforeBuildingPicksCustomOrThePreset)
{
    ReadLines(page, wxT("PovCameraWidth=1000\nPovCameraHeight=500\n"));
    Build();
    EXPECT_EQ(PresetBox()->GetSelection(), 0);
    EXPECT_TRUE(SizeRowShown());
    EXPECT_EQ(page.width.value, 1000);

    ReadLines(page, wxT("PovCameraWidth=512\nPovCameraHeight=512\n"));
    // The panel already exists this time, so the new values are carried to the controls by these
    // two calls before the box and the row are looked at.
    page.UpdateControls();
    page.UpdateVisibility();
    EXPECT_EQ(PresetBox()->GetStringSelection(), wxT("512x512"));
    EXPECT_FALSE(SizeRowShown());
}

} // namespace
