/*
 * Checks a modal text editor dialog with a search, a line indicator and optional opening and
 * saving of files. The fixture builds the dialog on the base fixture's frame, registers its own
 * FileDialogEX as the program's shared one and sets the last text file to NONE. A test scripts the
 * file dialog with AnswerFileDialog, presses buttons through Click, and then looks at the editor,
 * the files on disk, the setting and the recorded messages. Tests of focus, real keys and the
 * modal loop also have to let events run.
 */
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/richtext/richtextctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/translation.h>
#include <wx/uiaction.h>

#include "WidgetFixture.h"
#include "core/ConfItem.h"
#include "support/NativeDialogs.h"
#include "support/MoCatalog.h"
#include "support/RecordingPresenter.h"
#include "widgets/FileDialogEX.h"
#include "widgets/GlobalFonts.h"
#include "widgets/TextEntryDialogEX.h"

namespace {

using vxtest::BuildMoCatalog;
using vxtest::Flush;
using vxtest::MakeKey;
using vxtest::ScopedTranslations;

// A click on the dialog's button, handled at once.
void PressButton(wxDialog& dialog, int id)
{
    // The event goes straight to the button and is handled on return. The button must exist:
    // FindWindow gives null for an unknown id, and the file buttons are there only when withFiles
    // is 1.
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(dialog.FindWindow(id));
    dialog.FindWindow(id)->HandleWindowEvent(click);
}

// Keeps track of what a test changes outside itself: the setting for the last file, the registered
// file dialog and the static show function. TearDown puts back or withdraws these.
class TextEntryDialog : public vxtest::WidgetTest {
protected:
    void SetUp() override
    {
        vxtest::WidgetTest::SetUp();
        // Without a frame there is nothing to build on. TearDown asks the same question before it
        // restores the setting, which was not saved in that case.
        if (!frame) return;
        LoadGlobalFonts(96, "Resource/FontList.txt");
        // The present value is kept for TearDown; NONE stands for no text file used so far.
        savedLastFile = LastTextFileItem().GetValue();
        LastTextFileItem().SetValue(wxT("NONE"));
        files.Create(frame);
        SetFileDialogEX(&files);
    }
    void TearDown() override
    {
        // The show function captures this fixture, and the registered pointer leads to its member
        // files, so both are withdrawn before the fixture ends.
        FileDialogEX::SetShowFunction({});
        SetFileDialogEX(nullptr);
        if (frame) LastTextFileItem().SetValue(savedLastFile);
        // The dialog is a child of the frame and is owned by this pointer as well. It has to go
        // before the base ends the frame, which would delete its children and leave the pointer to
        // delete the dialog a second time.
        dialog.reset();
        vxtest::WidgetTest::TearDown();
    }

    TextEntryDialogEX_cls& Make(const wxString& text, int32_t withFiles = 0, const wxString& message = wxT("msg"))
    {
        // The new dialog is built before the assignment ends the old one; after that, a reference
        // returned by an earlier call is dangling.
        dialog = std::make_unique<TextEntryDialogEX_cls>(frame, message, wxT("Text Editor"), text, withFiles);
        return *dialog;
    }
    // The file dialog answers with the path (or Cancel when empty) and
    // records what it was shown with.
    void AnswerFileDialog(const wxString& path)
    {
        // The path is captured by copy, since the function runs after this one has returned.
        FileDialogEX::SetShowFunction([this, path](wxFileDialog& shown) {
            vxtest::LetFileChooserSettle(&shown);
            asked.push_back({shown.GetMessage(), shown.GetWildcard(), ShownFiles().GetDirectory(),
                             ShownFiles().GetFilename(), shown.GetWindowStyle()});
            return FileDialogAnswer{path.empty() ? wxID_CANCEL : wxID_OK, path};
        });
    }
    // Gives the registered dialog, or the fixture's own when none is registered. In the latter
    // case the folder and name recorded belong to the fixture's object and not to the private
    // dialog that was shown.
    const FileDialogEX& ShownFiles() const { return GetFileDialogEX() ? *GetFileDialogEX() : files; }
    void Click(int id) { PressButton(*dialog, id); }
    void Idle()
    {
        // Hands the dialog an idle event directly, so the test decides when the line indicator is
        // brought up to date.
        wxIdleEvent idle;
        idle.SetEventObject(dialog.get());
        dialog->HandleWindowEvent(idle);
    }

    struct Asked {
        wxString message, wildcard, directory, fileName;
        long style;
    };
    FileDialogEX files;
    std::vector<Asked> asked;
    std::unique_ptr<TextEntryDialogEX_cls> dialog;
    wxString savedLastFile;
};

TEST_F(TextEntryDialog, HeightGrowsWithTheLineBreaksOfMessageAndText)
{
    struct Case {
        int messageBreaks, textBreaks;
        int32_t withFiles;
        int height;
    };
    // Six breaks in sum still give 300, as none do, and seven give 360: compare 1 + 5 with 2 + 5.
    // The file buttons add 120, as from 360 to 480.
    const Case cases[] = {{2, 5, 0, 360}, {2, 5, 1, 480}, {1, 5, 0, 300}, {1, 5, 1, 420},
                          {0, 0, 0, 300}, {0, 13, 0, 420}, {12, 13, 1, 660}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.messageBreaks << "+" << c.textBreaks << " files " << c.withFiles);
        const wxString message = wxString(wxT('\n'), c.messageBreaks);
        const wxString text = wxString(wxT('\n'), c.textBreaks);
        EXPECT_EQ(TextEntryDialogHeight(message, text, c.withFiles == 1), c.height);
        TextEntryDialogEX_cls& made = Make(text, c.withFiles, message);
        EXPECT_EQ(made.GetSize(), wxSize(520, c.height));
        EXPECT_EQ(made.FindWindow(TextEntryDialogEX_cls::kOpenId) != nullptr, c.withFiles == 1);
        EXPECT_EQ(made.FindWindow(TextEntryDialogEX_cls::kSaveId) != nullptr, c.withFiles == 1);
    }
}

TEST_F(TextEntryDialog, FindNextStepsThroughOccurrencesAndWraps)
{
    struct Case {
        const char* name;
        const char* text;
        const char* needle;
        long start;
        bool wrapped;
        bool found;
        long end;
    };
    // The search begins one past the insertion point: in "xab ab ab", with occurrences at 1, 4 and
    // 7, a start at 1 leads to 4 and a start at 7 wraps to 1. An occurrence right at the point is
    // therefore reached only by wrapping, as with the single one at 0. A line break counts as one
    // position, which puts the last "two" at 14. With wrapped set, the text before the point is
    // not tried.
    const Case cases[] = {
        {"from the start", "xab ab ab", "ab", 0, false, true, 1},
        {"at an occurrence steps to the next", "xab ab ab", "ab", 1, false, true, 4},
        {"after the last wraps to the first", "xab ab ab", "ab", 7, false, true, 1},
        {"wraps to the very first character", "ab ab", "ab", 3, false, true, 0},
        {"the only occurrence at 0 is found again", "ab cd", "ab", 0, false, true, 0},
        {"across lines", "one\ntwo\nthree two", "two", 4, false, true, 14},
        {"case counts", "ab AB", "AB", 4, false, true, 3},
        {"not found keeps the point", "ab ab", "zz", 4, false, false, 4},
        {"case differs: not found", "ab ab", "Ab", 2, false, false, 2},
        {"wrapped search does not wrap again", "ab ab", "ab", 3, true, false, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextEntryDialogEX_cls& made = Make(wxString::FromUTF8(c.text));
        made.GetSearchField()->ChangeValue(c.needle);
        made.GetEditor()->SetInsertionPoint(c.start);
        EXPECT_EQ(made.FindNext(c.wrapped), c.found);
        EXPECT_EQ(made.GetEditor()->GetInsertionPoint(), c.end);
        EXPECT_EQ(made.GetEditor()->GetValue(), wxString::FromUTF8(c.text)) << "searching changes no text";
        EXPECT_FALSE(made.GetEditor()->HasSelection()) << "the occurrence is not selected";
    }
    // Repeated searches walk the occurrences in a cycle.
    TextEntryDialogEX_cls& made = Make(wxT("ab-ab-ab"));
    made.GetSearchField()->ChangeValue(wxT("ab"));
    std::vector<long> visited;
    // The point starts at 0, itself an occurrence, so the first search goes on to 3; the third
    // wraps to 0 and the fourth begins the round again.
    for (int i = 0; i < 4; ++i) {
        made.FindNext(false);
        visited.push_back(made.GetEditor()->GetInsertionPoint());
    }
    EXPECT_EQ(visited, (std::vector<long>{3, 6, 0, 3}));
}

TEST_F(TextEntryDialog, EmptySearchTextOnlyFocusesTheSearchField)
{
    TextEntryDialogEX_cls& made = Make(wxT("some text"));
    // The window must be on the screen to take the focus, and the focus moves only as events are
    // handled, hence the waiting.
    made.Show();
    ASSERT_TRUE(vxtest::YieldUntil([&] { return made.IsShownOnScreen(); }));
    made.GetEditor()->SetInsertionPoint(3);
    made.GetEditor()->SetFocus();
    EXPECT_FALSE(made.FindNext(false));
    EXPECT_EQ(made.GetEditor()->GetInsertionPoint(), 3);
    EXPECT_TRUE(vxtest::YieldUntil([&] { return wxWindow::FindFocus() == made.GetSearchField(); }));
}

TEST_F(TextEntryDialog, ReturnInTheSearchFieldAndCtrlFInTheEditorSearch)
{
    TextEntryDialogEX_cls& made = Make(wxT("fa fb fc"));
    made.GetSearchField()->ChangeValue(wxT("f"));
    wxKeyEvent enter = MakeKey(wxEVT_KEY_DOWN, WXK_RETURN, made.GetSearchField());
    EXPECT_TRUE(made.GetSearchField()->HandleWindowEvent(enter)) << "Return is consumed";
    EXPECT_EQ(made.GetEditor()->GetInsertionPoint(), 3);

    // Real keys: Ctrl+F searches, F alone is typed.
    made.Show();
    ASSERT_TRUE(vxtest::YieldUntil([&] { return made.IsShownOnScreen(); }));
    made.GetEditor()->SetFocus();
    ASSERT_TRUE(vxtest::YieldUntil([&] { return made.GetEditor()->HasFocus(); }))
        << "no keyboard focus under this display";
    // Simulated keys go to whichever window has the focus, so the editor must hold it before the
    // first one is sent.
    wxUIActionSimulator keys;
    keys.Char('f', wxMOD_CONTROL);
    EXPECT_TRUE(vxtest::YieldUntil([&] { return made.GetEditor()->GetInsertionPoint() == 6; }));
    EXPECT_EQ(made.GetEditor()->GetValue(), wxT("fa fb fc"));
    // Typed at position 6, the letter leaves the point at 7, and "f" now stands at 0, 3, 6 and 7.
    // The search after it finds nothing beyond 7 and wraps to 0.
    keys.Char('f');
    EXPECT_TRUE(vxtest::YieldUntil([&] { return made.GetEditor()->GetValue() == wxT("fa fb ffc"); }))
        << made.GetEditor()->GetValue();
    keys.Char('f', wxMOD_CONTROL | wxMOD_SHIFT);
    EXPECT_TRUE(vxtest::YieldUntil([&] { return made.GetEditor()->GetInsertionPoint() == 0; }))
        << "other modifiers beside Ctrl do not stop the search";
    EXPECT_EQ(made.GetEditor()->GetValue(), wxT("fa fb ffc"));
}

TEST_F(TextEntryDialog, LineIndicatorFollowsTheInsertionPointAtIdle)
{
    TextEntryDialogEX_cls& made = Make(wxT("one\ntwo\nthree\nfour"));
    wxStaticText* indicator = made.GetLineIndicator();
    EXPECT_EQ(indicator->GetLabel(), wxT("line: 1"));
    made.GetEditor()->SetInsertionPoint(8); // start of "three"
    EXPECT_EQ(indicator->GetLabel(), wxT("line: 1")) << "only idle time refreshes it";
    Idle();
    EXPECT_EQ(indicator->GetLabel(), wxT("line: 3"));
    EXPECT_EQ(made.GetCurrentLine(), 3);

    // Within the same line the label is not touched again.
    indicator->SetLabel(wxT("untouched"));
    made.GetEditor()->SetInsertionPoint(11);
    Idle();
    EXPECT_EQ(indicator->GetLabel(), wxT("untouched"));
    made.GetEditor()->SetInsertionPoint(made.GetEditor()->GetLastPosition());
    Idle();
    EXPECT_EQ(indicator->GetLabel(), wxT("line: 4"));
}

TEST_F(TextEntryDialog, OpeningATwoLineFileAndSavingItBack)
{
    vxtest::TempDir dir;
    const auto source = dir / "script.txt";
    // The CR LF does not survive the round trip: the text is saved with plain line feeds and
    // without the break at its end.
    vxtest::WriteFileBytes(source, "first line\r\nsecond\tline\n");
    TextEntryDialogEX_cls& made = Make(wxT("old text"), 1);

    AnswerFileDialog(wxString(source.string()));
    Click(TextEntryDialogEX_cls::kOpenId);
    // The rich text control keeps paragraphs: the text put in ends with an
    // empty third line, and the control reports no break after its last line.
    EXPECT_EQ(made.GetValue(), wxT("first line\nsecond\tline\n"));
    EXPECT_EQ(made.GetEditor()->GetNumberOfLines(), 3);
    EXPECT_EQ(LastTextFileItem().GetValue(), wxString(source.string()));

    const auto target = dir / "saved.txt";
    // Replaces the answer given to the open dialog, while asked goes on collecting both showings.
    AnswerFileDialog(wxString(target.string()));
    Click(TextEntryDialogEX_cls::kSaveId);
    EXPECT_EQ(vxtest::ReadFileBytes(target), "first line\nsecond\tline");
    EXPECT_EQ(LastTextFileItem().GetValue(), wxString(target.string()));

    ASSERT_EQ(asked.size(), 2u);
    for (const Asked& a : asked) {
        EXPECT_EQ(a.message, wxT("Select Text Script"));
        EXPECT_EQ(a.wildcard, wxT("Script (*.txt)|*.txt;*.TXT"));
    }
    EXPECT_EQ(asked[0].style & wxFD_SAVE, 0);
    EXPECT_EQ(asked[1].style & (wxFD_SAVE | wxFD_OVERWRITE_PROMPT), wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    // The save dialog starts at the file opened last.
    EXPECT_EQ(asked[1].directory, wxString(dir.Path().string()));
    EXPECT_EQ(asked[1].fileName, wxT("script.txt"));
    EXPECT_EQ(files.GetWildcard(), wxT("*")) << "the shared dialog is left neutral";
    EXPECT_TRUE(vxtest::Ui().Messages().empty());
}

TEST_F(TextEntryDialog, CancelledMissingOrUnwritableFilesLeaveTheEditor)
{
    vxtest::TempDir dir;
    TextEntryDialogEX_cls& made = Make(wxT("kept"), 1);

    // An empty path makes the file dialog answer Cancel, here for opening and for saving.
    AnswerFileDialog(wxEmptyString);
    Click(TextEntryDialogEX_cls::kOpenId);
    Click(TextEntryDialogEX_cls::kSaveId);
    // The dialog answers OK this time, but there is no such file. Nothing is loaded or remembered,
    // and the single message counted further down shows that this is not reported either.
    AnswerFileDialog(wxString((dir / "absent.txt").string()));
    Click(TextEntryDialogEX_cls::kOpenId);
    EXPECT_EQ(made.GetValue(), wxT("kept"));
    EXPECT_EQ(LastTextFileItem().GetValue(), wxT("NONE"));
    EXPECT_EQ(asked.size(), 3u);

    // Without the program's shared dialog a private one is used.
    SetFileDialogEX(nullptr);
    const auto unwritable = dir / "no-such-folder" / "out.txt";
    AnswerFileDialog(wxString(unwritable.string()));
    Click(TextEntryDialogEX_cls::kSaveId);
    EXPECT_EQ(asked.size(), 4u);
    const auto shown = vxtest::Ui().Messages();
    ASSERT_EQ(shown.size(), 1u) << "a failed save is reported";
    EXPECT_TRUE(shown[0].text.Contains(wxString(unwritable.string())));
    EXPECT_EQ(LastTextFileItem().GetValue(), wxString(unwritable.string())) << "remembered all the same";
    EXPECT_EQ(made.GetValue(), wxT("kept"));
}

TEST_F(TextEntryDialog, FileDialogsOfferNoFileNameBeforeATextFileWasUsed)
{
    vxtest::TempDir dir;
    // Another use of the shared dialog left its folder and a file of another kind.
    files.SetPath(wxString(dir.Path().string()), wxT("volume.df3"));
    Make(wxT("text"), 1);
    AnswerFileDialog(wxEmptyString);
    Click(TextEntryDialogEX_cls::kOpenId);
    Click(TextEntryDialogEX_cls::kSaveId);
    ASSERT_EQ(asked.size(), 2u);
    for (const Asked& a : asked) {
        // FileDialogEX::SetPath keeps the old name when it is given an empty one, so that call
        // alone would still offer volume.df3.
        EXPECT_EQ(a.fileName, wxEmptyString);
        EXPECT_EQ(a.directory, wxString(dir.Path().string())) << "the folder of the last use stays";
    }
    EXPECT_EQ(LastTextFileItem().GetValue(), wxT("NONE"));
}

TEST_F(TextEntryDialog, SearchButtonFindsTheNextMatch)
{
    TextEntryDialogEX_cls& made = Make(wxT("ab ab ab"));
    made.GetSearchField()->ChangeValue(wxT("ab"));
    made.GetEditor()->SetInsertionPoint(0);
    // The search is done when Click returns, so the point can be read at once; the occurrences are
    // at 0, 3 and 6.
    Click(TextEntryDialogEX_cls::kSearchButtonId);
    EXPECT_EQ(made.GetEditor()->GetInsertionPoint(), 3);
    Click(TextEntryDialogEX_cls::kSearchButtonId);
    EXPECT_EQ(made.GetEditor()->GetInsertionPoint(), 6);
    Click(TextEntryDialogEX_cls::kSearchButtonId);
    EXPECT_EQ(made.GetEditor()->GetInsertionPoint(), 0) << "and wraps";
}

TEST_F(TextEntryDialog, OpenOverEditedTextAsksFirst)
{
    vxtest::TempDir dir;
    const auto source = dir / "script.txt";
    vxtest::WriteFileBytes(source, "from file");
    const wxString path(source.string());
    TextEntryDialogEX_cls& made = Make(wxT("start"), 1);
    AnswerFileDialog(path);

    made.GetEditor()->SetValue(wxT("edited"));
    // The answer is queued first, because the question is put while Click is still running.
    vxtest::Ui().QueueAnswer(wxID_NO);
    Click(TextEntryDialogEX_cls::kOpenId);
    auto shown = vxtest::Ui().Messages();
    ASSERT_EQ(shown.size(), 1u) << "edited text is not dropped without a question";
    EXPECT_EQ(shown[0].style & wxYES_NO, wxYES_NO);
    EXPECT_EQ(made.GetValue(), wxT("edited"));
    EXPECT_EQ(LastTextFileItem().GetValue(), wxT("NONE")) << "nothing was opened";

    vxtest::Ui().QueueAnswer(wxID_YES);
    Click(TextEntryDialogEX_cls::kOpenId);
    EXPECT_EQ(vxtest::Ui().Messages().size(), 2u);
    // The editor is given the line with two breaks after it, and the control reports one of them.
    EXPECT_EQ(made.GetValue(), wxT("from file\n"));
    EXPECT_EQ(LastTextFileItem().GetValue(), path);

    // Text just opened, or as the dialog began, is replaced without a question.
    Click(TextEntryDialogEX_cls::kOpenId);
    // This ends the first dialog, so made must not be used from here on.
    TextEntryDialogEX_cls& fresh = Make(wxT("start"), 1);
    Click(TextEntryDialogEX_cls::kOpenId);
    EXPECT_EQ(fresh.GetValue(), wxT("from file\n"));
    EXPECT_EQ(vxtest::Ui().Messages().size(), 2u);
}

TEST_F(TextEntryDialog, AnUnreadableFileIsReportedAndLeavesTheEditor)
{
    // A file that exists and opens, but whose reading fails (even for root).
    const wxString unreadable = wxT("/proc/self/mem");
    ASSERT_TRUE(wxFileName::FileExists(unreadable));
    TextEntryDialogEX_cls& made = Make(wxT("kept"), 1);
    AnswerFileDialog(unreadable);
    Click(TextEntryDialogEX_cls::kOpenId);
    EXPECT_EQ(made.GetValue(), wxT("kept"));
    const auto shown = vxtest::Ui().Messages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_TRUE(shown[0].text.Contains(unreadable)) << shown[0].text;
    // Unlike a failed save, a failed open is not remembered.
    EXPECT_EQ(LastTextFileItem().GetValue(), wxT("NONE"));
}

TEST(TextEntryFiles, EncodingIsDetectedAndEveryLineEndsWithOneBreakPlusOne)
{
    struct Case {
        const char* name;
        std::string bytes;
        const char* editorUtf8;
    };
    // Each line gets one break and one more follows at the end, so two lines end with two breaks,
    // and an empty file, having no line, consists of one. CR LF, a lone CR and LF count alike.
    // Without a signature, text that is not valid UTF-8 is read as 8-bit characters. Cases with
    // zero bytes state their length, since a plain literal would end at the first zero, and
    // literals are split where the next letter would be taken into the hexadecimal escape.
    const Case cases[] = {
        {"empty file", "", "\n"},
        {"no final break", "a\nb", "a\nb\n\n"},
        {"final break adds no line", "a\n", "a\n\n"},
        {"empty line inside", "a\n\nb", "a\n\nb\n\n"},
        {"CR LF and lone CR", "a\r\nb\rc", "a\nb\nc\n\n"},
        {"UTF-8", "caf\xc3\xa9\n", "caf\xc3\xa9\n\n"},
        {"UTF-8 signature", "\xef\xbb\xbf" "caf\xc3\xa9", "caf\xc3\xa9\n\n"},
        {"UTF-16 LE signature", std::string("\xff\xfe" "a\0\n\0\xe9\0", 8), "a\n\xc3\xa9\n\n"},
        {"UTF-16 BE signature", std::string("\xfe\xff\0a\0\n\0\xe9", 8), "a\n\xc3\xa9\n\n"},
        {"older 8-bit text is not lost", "caf\xe9", "caf\xc3\xa9\n\n"},
        // Numbers beyond U+10FFFF, which no save could write back, read as U+FFFD.
        {"UTF-8 beyond U+10FFFF", "a\xf4\x90\x80\x80" "b", "a\xef\xbf\xbd" "b\n\n"},
        {"UTF-32 LE beyond U+10FFFF", std::string("\xff\xfe\0\0a\0\0\0\0\0\x11\0b\0\0\0", 16),
         "a\xef\xbf\xbd" "b\n\n"},
        {"UTF-32 BE beyond U+10FFFF", std::string("\0\0\xfe\xff\0\0\0a\0\x11\0\0\0\0\0b", 16),
         "a\xef\xbf\xbd" "b\n\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EditorTextFromFile(DecodeTextFile(c.bytes)), wxString::FromUTF8(c.editorUtf8));
    }
}

TEST_F(TextEntryDialog, OkCancelAndTheCloseBoxEndTheModalLoop)
{
    struct Case {
        const char* name;
        std::function<void(TextEntryDialogEX_cls&)> end;
        int result;
        // After the close box GetEditor returns null, while GetValue still returns the text as it
        // was last.
        bool editorKept;
    };
    const Case cases[] = {
        {"OK", [](TextEntryDialogEX_cls& d) { PressButton(d, wxID_OK); }, wxID_OK, true},
        {"Cancel", [](TextEntryDialogEX_cls& d) { PressButton(d, wxID_CANCEL); }, wxID_CANCEL, true},
        {"close box", [](TextEntryDialogEX_cls& d) { d.Close(); }, wxID_CANCEL, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextEntryDialogEX_cls& made = Make(wxT("start"));
        wxString atTheEnd;
        // The call is queued and runs once ShowModal handles events. The references it captures
        // stay valid, because ShowModal does not return before the dialog has been ended from in
        // here.
        made.CallAfter([&made, &c, &atTheEnd] {
            made.GetEditor()->SetValue(wxT("edited\nlines  "));
            atTheEnd = made.GetEditor()->GetValue();
            c.end(made);
        });
        EXPECT_EQ(made.ShowModal(), c.result);
        EXPECT_EQ(made.GetEditor() != nullptr, c.editorKept);
        EXPECT_EQ(atTheEnd, wxT("edited\nlines  "));
        EXPECT_EQ(made.GetValue(), atTheEnd) << "the text survives the editor";
        Idle(); // idle after the close must not touch the forgotten editor
        EXPECT_FALSE(made.FindNext(false));
    }
}

TEST_F(TextEntryDialog, OkAndCancelStayEnglishUnderATranslation)
{
    // OK and Cancel have entries too, so their English labels below cannot come from a gap in the
    // catalog. The entry for the line indicator is the prefix with its blank, to which the number
    // is added.
    static const std::string catalog = BuildMoCatalog({{"Open", "\xc3\x96" "ffnen"},
                                                       {"Save", "Speichern"},
                                                       {"line: ", "Zeile: "},
                                                       {"OK", "Jawohl"},
                                                       {"Cancel", "Abbrechen"}});
    // The translation has to be in force before Make builds the labels.
    ScopedTranslations german(catalog);
    ASSERT_TRUE(german.loaded);
    ASSERT_EQ(_("Save"), wxT("Speichern")) << "the catalog is in force";

    TextEntryDialogEX_cls& made = Make(wxT("x\ny"), 1);
    EXPECT_EQ(made.FindWindow(wxID_OK)->GetLabel(), wxT("OK"));
    EXPECT_EQ(made.FindWindow(wxID_CANCEL)->GetLabel(), wxT("Cancel"));
    EXPECT_EQ(made.FindWindow(TextEntryDialogEX_cls::kOpenId)->GetLabel(), wxString::FromUTF8("\xc3\x96" "ffnen"));
    EXPECT_EQ(made.FindWindow(TextEntryDialogEX_cls::kSaveId)->GetLabel(), wxT("Speichern"));
    EXPECT_EQ(made.GetLineIndicator()->GetLabel(), wxT("Zeile: 1"));
    made.GetEditor()->SetInsertionPointEnd();
    Idle();
    EXPECT_EQ(made.GetLineIndicator()->GetLabel(), wxT("Zeile: 2"));
}

} // namespace
