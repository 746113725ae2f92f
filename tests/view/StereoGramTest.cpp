/*
 * Checks stereo viewing from the eye geometry up to its settings dialog: where each eye stands and
 * looks, which colour channels it draws, how the settings are saved and read, and how the dialog
 * edits them. Tests set the type and eye values directly and then look at what the object computes
 * from them. An eye argument of 1 is the left eye and 2 the right, while -1 takes the eye from the
 * setting. The geometry and config tests need no window; the two fixtures supply a GL window or a
 * frame and skip without a display.
 */
#include <cmath>
#include <sstream>
#include <vector>

#include <GL/gl.h>
#include <gtest/gtest.h>
#include <wx/frame.h>

#include "core/AnimationContext.h"
#include "core/CameraRecord.h"
#include "support/GLTestWindow.h"
#include "support/RecordingPresenter.h"
#include "support/TestEnv.h"
#include "view/StereoGram.h"
#include "view/StereoGramGUI.h"
#include "view/ViewPanelFixture.h"
#include "widgets/MultiNumericalInputsPanel.h"
#include "widgets/TextCtrlEX.h"

namespace {

// The camera stands at z = 5 with its side vector along +x, so an eye's shift shows up in
// position[0] alone and can be compared as one number.
CameraRecord_cls SideWaysRecord()
{
    // Looking along -z with y up: the side vector is +x.
    CameraRecord_cls record(0, 0, 5, 0, 0, -1, 0, 1, 0, 1, 0, 0);
    return record;
}

TEST(StereoGram, EyesMoveHalfTheDistanceAlongTheSide)
{
    StereoGram_cls stereo(nullptr);
    CameraRecord_cls mono = SideWaysRecord();
    stereo.OffsetEye(mono, 1);
    EXPECT_TRUE(mono.IsSame(SideWaysRecord())) << "mono changes nothing";

    stereo.type.value = StereoGram_cls::kOffAxis;
    stereo.eye.value = StereoGram_cls::kLeft;
    struct Case {
        int eye;
        double x;
    };
    // With the default eye distance of 0.1, each eye moves 0.05, the left one towards -x. The last
    // case passes -1 and takes the left eye from the setting, so it must match eye 1.
    for (const Case c : {Case{1, -0.05}, Case{2, 0.05}, Case{-1, -0.05}}) {
        CameraRecord_cls record = SideWaysRecord();
        stereo.OffsetEye(record, c.eye);
        EXPECT_NEAR(record.position[0], c.x, 1e-15) << "eye " << c.eye;
        EXPECT_TRUE(record.frame.IsSame(SideWaysRecord().frame)) << "off-axis eyes stay parallel";
    }
}

TEST(StereoGram, ToeInTurnsTheEyesTowardsTheFocus)
{
    StereoGram_cls stereo(nullptr);
    stereo.type.value = StereoGram_cls::kToeIn;
    EXPECT_EQ(stereo.GetToeInAngle(1), 0.5);
    EXPECT_EQ(stereo.GetToeInAngle(2), -0.5);
    EXPECT_EQ(stereo.GetToeInAngle(-1), 0.0) << "eye setting 0";
    stereo.eye.value = StereoGram_cls::kRight;
    EXPECT_EQ(stereo.GetToeInAngle(-1), -0.5);
    // The focus is where the two turned lines of sight cross: half the eye distance over the
    // tangent of the angle, 0.05 / tan(0.5 degrees) = 5.72943.
    EXPECT_NEAR(stereo.GetFocusDistance(0.0), 5.72943, 1e-5);
    // This is the whole eye distance of 0.1, whereas OffsetEye moves an eye by half of it.
    EXPECT_NEAR(stereo.GetEyeOffset(-1), 0.1, 1e-15);

    // The left eye, turned by +0.5 degrees, looks at the focus point.
    CameraRecord_cls left = SideWaysRecord();
    stereo.OffsetEye(left, 1);
    const double focus = stereo.GetFocusDistance(0.0);
    // The focus lies straight ahead of the middle position, so seen from the left eye it is 0.05
    // to the right and 5.72943 forward. Normalised, the x part is about 0.00873, the sine of half
    // a degree.
    const double toFocus[3] = {-left.position[0], 0.0, -focus};
    const double length = std::sqrt(toFocus[0] * toFocus[0] + toFocus[2] * toFocus[2]);
    EXPECT_NEAR(left.frame.direction[0], toFocus[0] / length, 1e-5);

    // The toe-in angle is still 0.5 here, but it only counts for the toe-in type.
    stereo.type.value = StereoGram_cls::kOffAxis;
    EXPECT_EQ(stereo.GetToeInAngle(1), 0.0);
}

TEST(StereoGram, ParallelToeInHasNoFocus)
{
    StereoGram_cls stereo(nullptr);
    stereo.type.value = StereoGram_cls::kToeIn;
    stereo.eye.value = StereoGram_cls::kLeft;
    stereo.toeInAngle.value = 0.0;
    // With parallel lines of sight the division by the tangent would be by zero. A distance of 0
    // stands for no focus, and the cached and displayed values must follow it and stay finite.
    EXPECT_EQ(stereo.GetFocusDistance(0.0), 0.0);
    stereo.UpdateGUI(false);
    EXPECT_EQ(stereo.GetCachedFocusDistance(), 0.0f);
    EXPECT_TRUE(std::isfinite(stereo.focusDistance));
}

class StereoGL : public testing::Test {
protected:
    void SetUp() override
    {
        VX_REQUIRE_GUI();
        window = std::make_unique<vxtest::GLTestWindow>();
        ASSERT_TRUE(window->IsReady());
    }
    void TearDown() override
    {
        // TearDown also runs when SetUp stopped early, so the window may be null. The colour mask
        // is state of the GL context and has to be reset before the window goes.
        if (window && window->IsReady()) StereoGram_cls::ResetColorMask();
        window.reset();
    }
    static std::vector<int> Mask()
    {
        GLboolean mask[4];
        glGetBooleanv(GL_COLOR_WRITEMASK, mask);
        // The values are returned as int so that a failed comparison prints 0 and 1 and not
        // unprintable characters.
        return {mask[0], mask[1], mask[2], mask[3]};
    }
    std::unique_ptr<vxtest::GLTestWindow> window;
};

TEST_F(StereoGL, MasksFollowEyeSettingPassAndFlip)
{
    StereoGram_cls stereo(nullptr);
    struct Case {
        uint32_t type, eye;
        bool flip;
        int pass;
        std::vector<int> mask;
    };
    // Masks are red, green, blue, alpha, and alpha stays on throughout. Type 1 splits red from
    // green and blue, type 2 red and green from blue, and flip swaps the two passes. Type 0, eye
    // setting 3 and a pass beyond the second leave every channel on.
    const Case cases[] = {
        {0, 4, false, 0, {1, 1, 1, 1}}, {1, 4, false, 0, {1, 0, 0, 1}}, {1, 4, false, 1, {0, 1, 1, 1}},
        {1, 4, true, 0, {0, 1, 1, 1}},  {1, 4, true, 1, {1, 0, 0, 1}},  {2, 5, false, 0, {1, 1, 0, 1}},
        {2, 5, false, 1, {0, 0, 1, 1}}, {2, 5, true, 0, {0, 0, 1, 1}},  {1, 3, false, 0, {1, 1, 1, 1}},
        {1, 4, false, 2, {1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        // Starting with every channel off shows that SetColorMask really sets the mask, even in
        // the cases that expect all ones.
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        stereo.type.value = c.type;
        stereo.eye.value = c.eye;
        stereo.flip = c.flip;
        stereo.SetColorMask(c.pass);
        EXPECT_EQ(Mask(), c.mask) << "type " << c.type << " eye " << c.eye << " flip " << c.flip << " pass " << c.pass;
    }
    StereoGram_cls::ResetColorMask();
    EXPECT_EQ(Mask(), (std::vector<int>{1, 1, 1, 1}));
}

TEST_F(StereoGL, FocusMarkerOnlyWithAFocus)
{
    StereoGram_cls stereo(nullptr);
    const CameraRecord_cls record = SideWaysRecord();
    auto marks = [&] {
        return vxtest::CountFeedback(vxtest::CaptureFeedback([&] { stereo.DrawFocusMarker(record, 0.0, 10.0); }),
                                     GL_LINE_TOKEN);
    };
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Feedback reports only what survives clipping. The focus lies at about z = 5 - 5.73 = -0.73,
    // well inside this volume, so a count of 0 means that nothing was drawn.
    glOrtho(-10, 10, -10, 10, -20, 20);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    EXPECT_EQ(marks(), 0u) << "mono";
    stereo.type.value = StereoGram_cls::kToeIn;
    stereo.eye.value = StereoGram_cls::kLeft;
    EXPECT_EQ(marks(), 3u) << "the axis cross at the focus";
    stereo.toeInAngle.value = 0.0;
    EXPECT_EQ(marks(), 0u) << "no focus, no marker";
}

TEST(StereoGram, SectionRoundTripsAndItemsAreTakenAnywhere)
{
    StereoGram_cls source(nullptr);
    source.type.value = 2;
    source.eye.value = 5;
    source.toeInAngle.value = 1.25;
    source.pitchAngle.value = -3.5;
    const double distance[1] = {0.3};
    source.distanceOfEyes.ClearKeys(distance);
    wxString text;
    // Under a locale with a decimal comma, 1.25 must still be written with a point. Reading runs
    // under the same locale further down.
    vxtest::WithCommaLocale([&] { text = source.WriteConfig(); });
    EXPECT_TRUE(text.StartsWith("--StereoGram\nParameter_DistanceOfEyes\n"));
    EXPECT_TRUE(text.EndsWith("StereogramType=2\nStereogramEye=5\nStereoGramToeInAngle=1.25\n"
                              "StereoGramPitchAngle=-3.5\n"))
        << text;

    StereoGram_cls copy(nullptr);
    vxtest::WithCommaLocale([&] {
        std::istringstream stream(text.ToStdString());
        // ReadConfig gets the stream as well as the line, because a section head makes it read the
        // lines that follow by itself.
        for (std::string line; std::getline(stream, line);) copy.ReadConfig(stream, wxString::FromUTF8(line));
    });
    EXPECT_EQ(copy.WriteConfig(), text);

    // These items stand under another section's head. The pitch is taken, while type 9 and eye 6
    // are out of range and leave the copy's earlier 2 and 5 in place.
    std::istringstream other("--CameraPath\nStereoGramPitchAngle=7\nStereogramType=9\nStereogramEye=6\n");
    for (std::string line; std::getline(other, line);) copy.ReadConfig(other, wxString::FromUTF8(line));
    EXPECT_EQ(copy.GetPitchAngle(), 7.0);
    EXPECT_EQ(copy.GetType(), 2u) << "types outside the table are not taken";
    EXPECT_EQ(copy.GetEyeMode(), 5u);

    // A section head followed by something else leaves that line to others.
    std::istringstream cut("StereogramEye=1\n");
    copy.ReadConfig(cut, wxT("--StereoGram"));
    std::string left;
    std::getline(cut, left);
    EXPECT_EQ(left, "StereogramEye=1");
}

class StereoDialog : public testing::Test {
protected:
    void SetUp() override
    {
        VX_REQUIRE_GUI();
        frame = new viewtest::CommandFrame;
        frame->Show();
        stereo = std::make_unique<StereoGram_cls>(frame);
    }
    void TearDown() override
    {
        // The stereo object was built on the frame, so it goes first. Events still queued are then
        // processed before the frame is deleted.
        stereo.reset();
        viewtest::Flush();
        delete frame;
        wxTheApp->ProcessPendingEvents();
        AnimationContext::Get().Reset();
    }
    std::vector<bool> ShownRows()
    {
        StereoGramGUI_cls* dialog = stereo->GetDialog();
        std::vector<bool> rows;
        for (int32_t row : {dialog->typeRow, dialog->eyeRow, dialog->toeInRow, dialog->distanceRow, dialog->focusRow,
                            dialog->flipRow})
            rows.push_back(dialog->GetInputs()->GetItemWindow(row)->IsShown());
        return rows;
    }
    viewtest::CommandFrame* frame = nullptr;
    std::unique_ptr<StereoGram_cls> stereo;
};

TEST_F(StereoDialog, RowsFollowTypeAndEye)
{
    ASSERT_NE(stereo->GetDialog(), nullptr);
    EXPECT_EQ(stereo->GetDialog()->GetTitle(), "Stereogram Configure");
    EXPECT_FALSE(stereo->GetDialog()->IsShown());
    struct Case {
        uint32_t type, eye;
        std::vector<bool> rows; // type, eye, toe-in, distance, focus, flip
    };
    // The type row always shows and the eye row needs a type other than 0. Distance needs an eye
    // setting as well, toe-in and focus also need type 2, and flip appears for settings 3 and 5
    // but not for the single eye 1.
    const Case cases[] = {
        {0, 0, {true, false, false, false, false, false}}, {0, 4, {true, false, false, false, false, false}},
        {1, 0, {true, true, false, false, false, false}},  {1, 3, {true, true, false, true, false, true}},
        {2, 1, {true, true, true, true, true, false}},     {2, 5, {true, true, true, true, true, true}},
    };
    for (const Case& c : cases) {
        stereo->type.value = c.type;
        stereo->eye.value = c.eye;
        stereo->GetDialog()->UpdateControls();
        EXPECT_EQ(ShownRows(), c.rows) << "type " << c.type << " eye " << c.eye;
    }
}

TEST_F(StereoDialog, SetToDefaultAsksFirst)
{
    stereo->type.value = 2;
    stereo->toeInAngle.value = 3.0;
    stereo->flip = true;
    auto press = [this] {
        wxCommandEvent click(wxEVT_BUTTON, StereoGramGUI_cls::kDefaultButtonId);
        stereo->GetDialog()->GetEventHandler()->ProcessEvent(click);
    };
    // The answer must be queued before the press, since the question is asked while the click is
    // being handled.
    vxtest::Ui().QueueAnswer(wxID_NO);
    press();
    ASSERT_EQ(vxtest::Ui().Messages().size(), 1u);
    EXPECT_EQ(vxtest::Ui().Messages()[0].text, "Set to default ?");
    EXPECT_EQ(vxtest::Ui().Messages()[0].caption, "Query");
    EXPECT_EQ(stereo->GetType(), 2u);
    EXPECT_EQ(stereo->toeInAngle.value, 3.0);

    vxtest::Ui().QueueAnswer(wxID_YES);
    press();
    EXPECT_EQ(stereo->GetType(), 0u);
    EXPECT_EQ(stereo->toeInAngle.value, 0.5);
    EXPECT_TRUE(stereo->flip) << "flip is no setting";
    // The reset must leave the item list at four entries, neither losing any nor adding them a
    // second time.
    EXPECT_EQ(stereo->items.items.size(), 4u);
}

TEST_F(StereoDialog, ATypedDistanceIsOneUndoStepAndRefreshesTheFrame)
{
    stereo->type.value = 1;
    stereo->eye.value = 1;
    stereo->ShowDialog();
    StereoGramGUI_cls* dialog = stereo->GetDialog();
    ASSERT_TRUE(dialog->IsShown());
    auto* field = dynamic_cast<wxTextCtrl*>(dialog->GetInputs()->GetItemWindow(dialog->distanceRow));
    ASSERT_NE(field, nullptr);
    field->ChangeValue("0.25");
    // ChangeValue sends no change event, so the typed text has to be transferred explicitly. That
    // transfer is the single edit which the undo checks below count.
    dialog->GetInputs()->TransferFromControls(dialog->distanceRow);
    viewtest::Flush();
    EXPECT_EQ(stereo->distanceOfEyes.GetValue()[0], 0.25);
    EXPECT_EQ(stereo->distanceOfEyes.GetKeyValues(0)[0], 0.25);
    // The frame must receive exactly these two commands, once each and in this order.
    EXPECT_EQ(frame->commands, (std::vector<int>{6109, 6103}));
    ASSERT_TRUE(GetCommandHistory().Undo());
    EXPECT_EQ(stereo->distanceOfEyes.Evaluate(0.0)[0], 0.1);
    EXPECT_FALSE(GetCommandHistory().Undo()) << "one step";

    wxCommandEvent close(wxEVT_BUTTON, StereoGramGUI_cls::kCloseButtonId);
    dialog->GetEventHandler()->ProcessEvent(close);
    // Closing only hides the dialog, so the pointer stays valid for this check.
    EXPECT_FALSE(dialog->IsShown());
    EXPECT_FALSE(stereo->IsDialogShown());
}

} // namespace
