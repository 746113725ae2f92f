/*
 * Checks the message boxes, questions, number dialog, text fitting and C-style formatting of the
 * program. Most box tests call one of the show or ask functions and then read back from
 * vxtest::Ui() the caption, text and style that reached the presenter. Answers have to be queued
 * before the question that takes them, and boxes that were put off appear only after RunPending.
 * The number dialog test instead opens the real dialog and drives it from a callback, and the line
 * and number formatting tests call their functions directly.
 */
#include <string>

#include <gtest/gtest.h>
#include <wx/defs.h>
#include <wx/numdlg.h>
#include <wx/spinctrl.h>

#include "core/CFormat.h"
#include "core/MessageBox.h"
#include "core/MessageLines.h"
#include "core/WxUserPresenter.h"
#include "support/NativeDialogs.h"
#include "support/RecordingPresenter.h"
#include "support/TestEnv.h"

namespace {

// The two functions take their strings in opposite order: ShowMessageBox has the text first,
// ShowMessageBoxStd the caption first. Swapping a pair compiles without complaint, so both are
// pinned here.
TEST(MessageBox, CaptionAndTextReachTheBoxInTheirOrder)
{
    ShowMessageBox(nullptr, wxT("the text"), wxT("the caption"));
    ShowMessageBoxStd(nullptr, "std caption", "std text");
    const auto shown = vxtest::Ui().Messages();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].caption, wxT("the caption"));
    EXPECT_EQ(shown[0].text, wxT("the text"));
    EXPECT_EQ(shown[0].style, wxOK);
    EXPECT_EQ(shown[1].caption, wxT("std caption"));
    EXPECT_EQ(shown[1].text, wxT("std text"));
}

TEST(MessageBox, QuestionsAnswerTrueOnlyForYes)
{
    // Queued answers are used up in order. The third question below finds the queue empty and has
    // to come back as false, just as the cancelled one does.
    vxtest::Ui().QueueAnswer(wxID_YES);
    vxtest::Ui().QueueAnswer(wxID_CANCEL); // closed with the window's close button
    EXPECT_TRUE(AskYesNo(nullptr, wxT("Quit"), wxT("Really Quit ?")));
    EXPECT_FALSE(AskYesNoStd(nullptr, "Quit", "Really Quit ?"));
    EXPECT_FALSE(AskYesNo(nullptr, wxT("Quit"), wxT("no answer left")));
    const auto shown = vxtest::Ui().Messages();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].style, wxYES_NO | wxICON_QUESTION);
    // The number pins the flag values themselves: wxYES_NO is 2 + 8 and wxICON_QUESTION is 1024,
    // together 1034.
    EXPECT_EQ(shown[0].style, 1034);
}

// The program's own presenter shows the toolkit's number dialog: what the
// user types within the range comes back, Cancel gives -1.
TEST(MessageBox, TheNumberDialogAnswersTheTypedNumberOrMinusOne)
{
    if (!vxtest::HasGui()) GTEST_SKIP() << "needs a display";
    for (const int button : {wxID_OK, wxID_CANCEL}) {
        wxString caption;
        // -1 lies outside the dialog's range of 0 to 99, so if no spin control is found the check
        // for the start value 3 fails.
        int shown = -1;
        const int answer = vxtest::ShowWithTimer(
            [] { return static_cast<int>(GetWxUserPresenter().AskNumber(nullptr, wxT("Frame"), wxString(), wxT("Input Frame"), 3, 0, 99)); },
            [&] {
                wxNumberEntryDialog* dialog = nullptr;
                // The callback runs while AskNumber is still blocked in its modal loop, so the
                // dialog can only be reached through the toolkit's list of top-level windows. The
                // modal check passes over a dialog that exists but is not being shown modally.
                for (wxWindow* window : wxTopLevelWindows)
                    if (auto* found = dynamic_cast<wxNumberEntryDialog*>(window); found && found->IsModal()) dialog = found;
                ASSERT_NE(dialog, nullptr);
                caption = dialog->GetTitle();
                for (wxWindow* child : dialog->GetChildren())
                    if (auto* spin = dynamic_cast<wxSpinCtrl*>(child)) {
                        shown = spin->GetValue();
                        // 42 is entered in both passes. With wxID_CANCEL the answer must still be
                        // -1, which shows that the typed number is thrown away and not returned.
                        spin->SetValue(42);
                    }
                // A made-up button event with the id of OK or Cancel stands in for the click;
                // handling it ends the modal loop and lets AskNumber return.
                wxCommandEvent click(wxEVT_BUTTON, button);
                click.SetEventObject(dialog);
                dialog->GetEventHandler()->ProcessEvent(click);
            },
            [] { ADD_FAILURE() << "the number dialog did not open"; });
        EXPECT_EQ(caption, wxT("Input Frame"));
        EXPECT_EQ(shown, 3);
        EXPECT_EQ(answer, button == wxID_OK ? 42 : -1);
    }
}

TEST(MessageBox, FormattedBoxesHaveNoParentAndCutLongText)
{
    ShowMessageBoxF(nullptr, "Error!", "%s frames of %d", "12", 40);
    // 5000 characters are far more than the format buffer holds. Of its 1024 places one goes to
    // the terminating zero, so 1023 characters arrive.
    const std::string huge(5000, 'x');
    ShowMessageBoxFW(nullptr, wxT("Wide"), "%s", huge.c_str());
    const auto shown = vxtest::Ui().Messages();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, wxT("12 frames of 40"));
    EXPECT_EQ(shown[0].style, wxOK | wxICON_INFORMATION);
    EXPECT_FALSE(shown[0].hadParent);
    EXPECT_EQ(shown[1].caption, wxT("Wide"));
    EXPECT_EQ(shown[1].text.length(), static_cast<size_t>(kMessageBoxFormatBuffer - 1));
}

TEST(MessageBox, CutTextEndsAtTheLastWholeCharacter)
{
    // A character of 2, 3 or 4 bytes that the cut at 1023 bytes splits is
    // left out; the text before it stays UTF-8 and is not decoded as a legacy
    // code page.
    const int kept = kMessageBoxFormatBuffer - 1;
    for (const std::string character : {std::string("\xc3\xa9"), std::string("\xe3\x83\x9c"),
                                        std::string("\xf0\x9f\x98\x80")}) {
        // split is how many bytes of the character still fit before the cut. For the two-byte
        // character it is 1: 1022 letters and the byte \xc3 fill the buffer, \xa9 falls outside,
        // and the half character has to go, leaving the 1022 letters.
        for (int split = 1; split < static_cast<int>(character.size()); ++split) {
            const std::string head(static_cast<size_t>(kept - split), 'a');
            const std::string text = head + character + "tail";
            vxtest::Ui().Reset();
            ShowMessageBoxF(nullptr, "Cut", "%s", text.c_str());
            const auto shown = vxtest::Ui().Messages();
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].text, wxString::FromUTF8(head)) << character.size() << "-byte character, " << split;
        }
        // A character that ends exactly at the cut stays.
        const std::string whole(static_cast<size_t>(kept) - character.size(), 'b');
        // For the three-byte character whole has 1020 letters, so the character fills bytes 1021
        // to 1023 and only "tail" is lost. Trimming the last character without looking whether it
        // is complete would fail here.
        vxtest::Ui().Reset();
        ShowMessageBoxFW(nullptr, wxT("Cut"), "%s%s%s", whole.c_str(), character.c_str(), "tail");
        EXPECT_EQ(vxtest::Ui().Messages().at(0).text, wxString::FromUTF8(whole + character));
    }

    // Text of an older code page is cut where the buffer ends and still shown whole.
    std::string latin;
    while (latin.size() < 2000) latin += "ab\xe9 "; // Latin-1; byte 1023 is an \xe9
    // The pattern repeats every four bytes with \xe9 third, and 1023 is 4 * 255 + 3, so the cut
    // falls right after an \xe9. That byte would open a three-byte character in UTF-8, yet here it
    // is a whole letter and must not be trimmed as a broken one.
    vxtest::Ui().Reset();
    ShowMessageBoxF(nullptr, "Cut", "%s", latin.c_str());
    const wxString shown = vxtest::Ui().Messages().at(0).text;
    // Each Latin-1 byte becomes one character, so the length equals the number of bytes kept.
    EXPECT_EQ(shown.length(), static_cast<size_t>(kept));
    EXPECT_EQ(shown.Last(), wxUniChar(0xe9));
}

TEST(MessageLines, RowsWiderThanTheBoxAreBrokenAtBlanksElseInsideTheRun)
{
    // Ten pixels a character, rows of at most 8 characters, 3 rows a line.
    const TextWidth width = [](const wxString& row) { return static_cast<int>(row.length()) * 10; };
    struct Case {
        const char* text;
        const char* fitted;
    };
    // A row breaks at a blank, which is dropped: "one two three" gives "one two" and "three". A
    // run without a usable blank is cut after 8 characters. When the third row would still be too
    // long it becomes "..." and the last 5 characters, as "qrstuvwxyz" turns into "...vwxyz". The
    // limit of 3 rows counts for each line of the input, so the last case may have four rows in
    // all.
    const Case cases[] = {
        {"short", "short"},
        {"12345678", "12345678"},
        {"", ""},
        {"a\n\nb", "a\n\nb"},
        {"one two three", "one two\nthree"},
        {"abcdefghij", "abcdefgh\nij"},
        {"abcdefgh ij", "abcdefgh\nij"},
        {" abcdefghij", " abcdefg\nhij"},
        {"abcdefghijklmnopqrstuvwxyz", "abcdefgh\nijklmnop\n...vwxyz"},
        // Cut in the middle: the end names the file and line of an error.
        {"/a/b/c/d/e/f/scene.pov:12", "/a/b/c/d\n/e/f/sce\n...ov:12"},
        {"ok\nabcdefghijkl\nok", "ok\nabcdefgh\nijkl\nok"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FitLinesToWidth(wxString::FromUTF8(c.text), 80, 3, width), wxString::FromUTF8(c.fitted)) << c.text;
    EXPECT_EQ(FitLinesToWidth(wxT("abcdefghij"), 80, 1, width), wxT("...fghij")) << "one row keeps the end";
}

TEST(MessageBox, NarrowTextFromAnOlderSystemIsNotLost)
{
    // The caption is not valid UTF-8, and a strict conversion would give an empty string. Only
    // that something is left is required of it, while the text, being valid UTF-8, must come
    // through exactly.
    ShowMessageBoxStd(nullptr, "caf\xe9", "\xe3\x83\x9c\xe3\x83\xaa"); // Latin-1, then UTF-8
    const auto shown = vxtest::Ui().Messages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_FALSE(shown[0].caption.empty());
    EXPECT_EQ(shown[0].text, wxString::FromUTF8("\xe3\x83\x9c\xe3\x83\xaa"));
}

// Inside a paint, idle or size handler (a DeferredMessageBoxes scope) an OK
// box waits until the handler returned; equal boxes met meanwhile, or while
// it is open, give one box; questions are still asked at once.
TEST(MessageBox, BoxesFromAHandlerComeAfterItOnceWhileOneIsUp)
{
    vxtest::Ui().Reset();
    {
        // The scope lasts as long as this object, so the closing brace below ends the handler. The
        // boxes are still waiting then and need RunPending.
        const DeferredMessageBoxes inHandler;
        EXPECT_TRUE(AreMessageBoxesDeferred());
        // Three rounds of four boxes are twelve calls, but each round repeats the same four, so
        // four boxes remain, in the order they were first met.
        for (int paint = 0; paint < 3; ++paint) {
            ShowMessageBox(nullptr, wxT("m001.df3 can not open"), wxT("read error Header DF3"));
            ShowMessageBoxStd(nullptr, "read Error Main", "m003.df3 read failed");
            ShowMessageBoxF(nullptr, "Error!", "%d voxels", 8);
            ShowMessageBoxStyled(nullptr, wxT("Error!"), wxT("no memory"), wxOK | wxICON_ERROR);
        }
        vxtest::Ui().QueueAnswer(wxID_YES);
        EXPECT_TRUE(AskYesNo(nullptr, wxT("Query"), wxT("asked at once")));
        EXPECT_EQ(vxtest::Ui().Messages().size(), 1u) << "only the question, inside the handler";
    }
    EXPECT_FALSE(AreMessageBoxesDeferred());
    vxtest::Ui().RunPending();
    auto shown = vxtest::Ui().Messages();
    // The question, asked at once, is entry 0; the four boxes that waited follow from entry 1.
    ASSERT_EQ(shown.size(), 5u);
    EXPECT_EQ(shown[1].caption, wxT("read error Header DF3"));
    EXPECT_EQ(shown[1].text, wxT("m001.df3 can not open"));
    EXPECT_EQ(shown[1].style, wxOK);
    EXPECT_EQ(shown[2].text, wxT("m003.df3 read failed"));
    EXPECT_EQ(shown[3].text, wxT("8 voxels"));
    EXPECT_EQ(shown[3].style, wxOK | wxICON_INFORMATION);
    EXPECT_EQ(shown[4].style, wxOK | wxICON_ERROR);

    // While the box is open its loop paints again and meets the cause again.
    vxtest::Ui().Reset();
    int metWhileOpen = 0;
    vxtest::Ui().WhileMessageOpen([&metWhileOpen] {
        // Only the first call posts anything. Without this stop, a box wrongly let through would
        // post again each time it opened and the test might not end.
        if (metWhileOpen++ > 0) return;
        const DeferredMessageBoxes paintUnderTheBox;
        ShowMessageBox(nullptr, wxT("again"), wxT("caption"));
        ShowMessageBoxLater(nullptr, wxT("again"), wxT("caption"));
    });
    ShowMessageBoxLater(nullptr, wxT("again"), wxT("caption"));
    vxtest::Ui().RunPending();
    EXPECT_EQ(vxtest::Ui().Messages().size(), 1u) << "dropped while its equal was open";
    // Closed, the same cause met anew is told anew.
    ShowMessageBoxLater(nullptr, wxT("again"), wxT("caption"));
    vxtest::Ui().RunPending();
    // The count goes from 1 to 2 because the record was not reset in between: closing the first
    // box freed its text for a new one.
    EXPECT_EQ(vxtest::Ui().Messages().size(), 2u);

    // A box dropped unshown keeps no equal out.
    ShowMessageBoxLater(nullptr, wxT("dropped"), wxT("caption"));
    // Reset throws away the box still waiting. If the mark that holds back equal boxes outlived
    // it, the next call would be swallowed and the count below would be 0.
    vxtest::Ui().Reset();
    ShowMessageBoxLater(nullptr, wxT("dropped"), wxT("caption"));
    vxtest::Ui().RunPending();
    EXPECT_EQ(vxtest::Ui().Messages().size(), 1u);
    vxtest::Ui().Reset();
}

TEST(MessageBoxDeathTest, FatalErrorExitEndsWithAFailureStatus)
{
    // In this style the child process starts the test program afresh and runs only this test,
    // instead of going on from a fork of a process that may already have threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(FatalErrorExit(nullptr, "Error!", "Can't create thread"), testing::ExitedWithCode(1), "");
}

TEST(CFormat, MatchesTheCLibraryUnderAnyLocale)
{
    auto check = [] {
        EXPECT_EQ(FormatC("%f", 0.5), "0.500000");
        EXPECT_EQ(FormatC("%g", 3.14159265), "3.14159");
        // The widened 0.1f shows its float error at nine digits, 42 is padded with zeros to ten
        // places, and 4294967295 is the largest 32-bit unsigned value, which would print as -1 if
        // taken as signed.
        EXPECT_EQ(FormatC("%.3f|%.9g|%010d|%u", 2.0 / 3.0, static_cast<double>(0.1f), 42, 4294967295u), "0.667|0.100000001|0000000042|4294967295");
        EXPECT_EQ(FormatC("%s", std::string(600, 'a').c_str()).size(), 600u);
        EXPECT_DOUBLE_EQ(ParseDoubleC(std::string_view(" -1.5e2xyz")), -150.0);
        // A comma ends the number, so "0,5" reads as 0. Under a comma locale the plain library
        // call would read 0.5 instead.
        EXPECT_DOUBLE_EQ(ParseDoubleC(std::wstring_view(L"0,5")), 0.0);
        EXPECT_EQ(ParseInt32C(std::string_view("  -12abc")), -12);
    };
    check();
    // The same checks run a second time with a comma as the decimal sign, where formatting that
    // follows the locale would print "0,500000".
    vxtest::WithCommaLocale(check);
}

} // namespace
