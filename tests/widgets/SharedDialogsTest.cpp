/*
 * Exercises a colour dialog wrapper and a file dialog wrapper against the real toolkit. The colour
 * tests pass custom colours through their text form, show the native dialog and end windows around
 * it; the file tests look at what one reused object hands to the dialogs it builds. File dialogs
 * are reached through a static show function, which a test replaces to answer in the dialog's
 * place or to watch it. A dialog shown for real blocks in ShowModal, so its answers are passed to
 * ShowWithTimer as callables.
 */
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <wx/colordlg.h>
#include <wx/filedlg.h>
#include <wx/timer.h>

#include "WidgetFixture.h"
#include "support/NativeDialogs.h"
#include "widgets/ColourDialogEX.h"
#include "widgets/FileDialogEX.h"

namespace {

using vxtest::Flush;

using vxtest::kGtkResponseCancel;
using vxtest::kGtkResponseOk;
using vxtest::RespondToNativeDialog;
using vxtest::ShowWithTimer;

class SharedDialogs : public vxtest::WidgetTest {
protected:
    void TearDown() override
    {
        // The show function is static and outlives the test, while some of the functions set here
        // capture a test's locals by reference, so it is removed first.
        FileDialogEX::SetShowFunction({});
        vxtest::WidgetTest::TearDown();
    }

    // Writes values that differ from seed to seed straight into the dialog's data. With seed 40,
    // colour 0 is (40, 120, 255) and colour 1 is (56, 121, 248); the masks bring sums past 255
    // back into a byte, as 40 + 14 * 16 = 264 becomes 8.
    static void SetCustomColours(ColourDialogEX& colours, int seed)
    {
        for (int i = 0; i < ColourDialogEX::kCustomColourCount; ++i)
            colours.GetDialog()->GetColourData().SetCustomColour(
                i, wxColour((seed + i * 16) & 255, (seed * 3 + i) & 255, (255 - i * 7) & 255));
    }
    static wxColour Custom(const ColourDialogEX& colours, int i)
    {
        return colours.GetDialog()->GetColourData().GetCustomColour(i);
    }
    // A failed read gives a marker text, so the end of the stream cannot be mistaken for an empty
    // line.
    static std::string NextLine(std::istream& stream)
    {
        std::string line;
        if (!std::getline(stream, line)) return "<end of file>";
        return line;
    }
};

// ---- colour dialog

TEST_F(SharedDialogs, CustomColourBlockReadsBackIntoTheDialogShownNext)
{
    ColourDialogEX written(frame, *wxBLACK, true);
    SetCustomColours(written, 40);
    const wxString block = written.WriteCustomColours();
    ASSERT_TRUE(block.StartsWith(wxT("---CustomColors\n40 120 255\n56 121 248\n")));
    EXPECT_TRUE(block.EndsWith(wxT("\n---END\n")));
    // One tag line, sixteen colours and the end line, each closed by a line feed: 1 + 16 + 1 = 18.
    EXPECT_EQ(block.Freq(wxT('\n')), 18);

    ColourDialogEX read(frame, *wxBLACK, true);
    // Older files end their lines with CR LF.
    wxString crlf = block;
    crlf.Replace(wxT("\n"), wxT("\r\n"));
    for (const wxString& text : {block, crlf}) {
        SCOPED_TRACE(text.length());
        // Another seed overwrites what the pass before has read, so equal colours can only come
        // from this read.
        SetCustomColours(read, 0);
        std::istringstream settings(std::string(text.ToAscii()) + "MainLastOpenedFileTXT=/x.txt\n");
        std::string tag;
        // The caller takes the tag line off the stream and passes it on; reading continues with
        // the line after it. In the CR LF pass the tag still ends with the CR, which std::getline
        // leaves in place.
        std::getline(settings, tag);
        ASSERT_TRUE(read.ReadCustomColours(settings, wxString::FromAscii(tag.c_str())));
        for (int i = 0; i < ColourDialogEX::kCustomColourCount; ++i) EXPECT_EQ(Custom(read, i), Custom(written, i));
        EXPECT_EQ(NextLine(settings).substr(0, 22), "MainLastOpenedFileTXT=");
    }
    EXPECT_EQ(read.WriteCustomColours(), block);
}

TEST_F(SharedDialogs, AShortOrDamagedBlockKeepsWhatItReadAndHandsTheRestBack)
{
    struct Case {
        const char* name;
        std::string afterTag;
        int coloursRead;
        const char* nextLine;
    };
    std::string sixteen;
    // Line i reads "i 1 2", so the colour expected from it is wxColour(i, 1, 2).
    for (int i = 0; i < 16; ++i) sixteen += std::to_string(i) + " 1 2\n";
    // A line that does not hold three numbers ends the block and stays in the stream: after "0 1
    // 2", the line "7 8" is the next one read. The end line is swallowed when it is there, and it
    // may be missing.
    const Case cases[] = {
        {"three colours then a setting", "0 1 2\n1 1 2\n2 1 2\nJitter=1\n", 3, "Jitter=1"},
        {"no end line", sixteen + "Jitter=1\n", 16, "Jitter=1"},
        {"end line read", sixteen + "---END\nJitter=1\n", 16, "Jitter=1"},
        {"end of file inside", "0 1 2\n1 1 2\n", 2, "<end of file>"},
        {"two numbers are no colour", "0 1 2\n7 8\nJitter=1\n", 1, "7 8"},
        {"a word is no colour", "0 1 2\n1 x 2\n", 1, "1 x 2"},
        {"the next block at once", "---CustomColors\n", 0, "---CustomColors"},
    };
    ColourDialogEX colours(frame, *wxBLACK, true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One object serves the whole table, so it is refilled; before, filled alike, supplies the
        // values to be kept by the colours that the block does not reach.
        SetCustomColours(colours, 99);
        ColourDialogEX before(frame, *wxBLACK, true);
        SetCustomColours(before, 99);
        std::istringstream settings(c.afterTag);
        // True means that the tag was recognised, not that the block was whole: the last case
        // reads no colour and still returns true.
        ASSERT_TRUE(colours.ReadCustomColours(settings, wxT("---CustomColors")));
        for (int i = 0; i < ColourDialogEX::kCustomColourCount; ++i) {
            const wxColour expected = i < c.coloursRead ? wxColour(i, 1, 2) : Custom(before, i);
            EXPECT_EQ(Custom(colours, i), expected) << "colour " << i;
        }
        EXPECT_EQ(NextLine(settings), c.nextLine);
    }
}

TEST_F(SharedDialogs, ColourComponentsKeepTheirLowEightBitsAndOtherLinesAreIgnored)
{
    ColourDialogEX colours(frame, *wxBLACK, true);
    SetCustomColours(colours, 5);
    const wxString untouched = colours.WriteCustomColours();
    std::istringstream other("1 2 3\n");
    EXPECT_FALSE(colours.ReadCustomColours(other, wxT("Jitter=---CustomColors")));
    EXPECT_FALSE(colours.ReadCustomColours(other, wxT("ColorName=x")));
    EXPECT_EQ(NextLine(other), "1 2 3") << "a line that is not the tag reads nothing";
    EXPECT_EQ(colours.WriteCustomColours(), untouched);

    // The numbers are cut to their low eight bits: 256 becomes 0, -1 becomes 255 and 511 becomes
    // 255. Blanks and tabs around the numbers, and around the tag below, make no difference.
    std::istringstream settings("256 -1 511\n  7\t8 9  \n");
    ASSERT_TRUE(colours.ReadCustomColours(settings, wxT("  ---CustomColors  ")));
    EXPECT_EQ(Custom(colours, 0), wxColour(0, 255, 255));
    EXPECT_EQ(Custom(colours, 1), wxColour(7, 8, 9));
    EXPECT_EQ(Custom(colours, 0).Alpha(), 255);
}

TEST_F(SharedDialogs, TheColourSetIsTheOneTheDialogOpensWithAndReturns)
{
    ColourDialogEX colours(frame, wxColour(wxT("BLACK")), true);
    EXPECT_TRUE(colours.GetDialog()->GetColourData().GetChooseFull());
    EXPECT_EQ(colours.GetRed() + colours.GetGreen() + colours.GetBlue(), 0);
    colours.SetColourRGB(255, 0, 51);
    EXPECT_EQ(colours.GetRed(), 255);
    EXPECT_EQ(colours.GetGreen(), 0);
    EXPECT_EQ(colours.GetBlue(), 51);
    // The components are divided by 255, so 51 comes back as 0.2.
    const std::array<float, 3> rgb = colours.GetRGB();
    EXPECT_FLOAT_EQ(rgb[0], 1.0f);
    EXPECT_FLOAT_EQ(rgb[1], 0.0f);
    EXPECT_FLOAT_EQ(rgb[2], 0.2f);

    // Shown for real and answered with OK untouched: the colour chosen is the
    // one it was opened with, and the custom colours survive the showing.
    SetCustomColours(colours, 17);
    const wxString custom = colours.WriteCustomColours();
    colours.SetColour(wxColour(10, 200, 30));
    // ShowModal returns only when the dialog has ended, so the OK has to be sent from within the
    // wait; the last callable answers Cancel instead.
    const int result = ShowWithTimer([&] { return colours.ShowModal(); },
                                     [&] { RespondToNativeDialog(colours.GetDialog(), kGtkResponseOk); },
                                     [&] { RespondToNativeDialog(colours.GetDialog(), kGtkResponseCancel); });
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(colours.GetRed(), 10);
    EXPECT_EQ(colours.GetGreen(), 200);
    EXPECT_EQ(colours.GetBlue(), 30);
    EXPECT_EQ(colours.WriteCustomColours(), custom);
}

// The dialog is built on a hidden window (the main window builds it before
// it shows, and hides at times) while another window is shown: GTK's
// dialogs then take that window as their parent. A tool window that ends
// before the one the dialog was built on would leave the dialog a parent
// gone before it, reached when the dialog ends with its own window.
TEST_F(SharedDialogs, TheColourDialogBuiltOnAHiddenWindowOutlivesTheOtherWindows)
{
    auto* tool = new wxFrame(nullptr, wxID_ANY, "tool window", wxPoint(100, 100), wxSize(200, 120));
    const wxWeakRef<wxWindow> toolAlive(tool);
    tool->Show();
    ASSERT_TRUE(vxtest::WaitRealized(tool));
    // The window the toolkit turns to when the dialog's own is hidden and
    // none of the program's is active.
    wxTheApp->SetTopWindow(tool);
    frame->Hide();
    Flush();
    {
        // A plain dialog built in the same situation is the control: only if the toolkit really
        // places it over tool does the rest prove something about the wrapper. The scope ends it
        // before tool goes.
        wxColourDialog bare(frame);
        ASSERT_EQ(bare.GetParent(), tool) << "the toolkit puts a dialog built on a hidden window over a shown one";
    }

    auto colours = std::make_unique<ColourDialogEX>(frame, *wxBLACK, true);
    const wxWeakRef<wxWindow> dialog(colours->GetDialog());
    // Read while the dialog is known to exist; further down the pointer is compared but not
    // followed.
    wxWindow* const parent = dialog->GetParent();
    EXPECT_EQ(parent, frame) << "the dialog belongs to the window it was built on";
    // Destroy only schedules the end of a frame, so the test waits until the weak reference turns
    // null.
    tool->Destroy();
    ASSERT_TRUE(vxtest::WaitUntil([&] { return !toolAlive; }));
    EXPECT_TRUE(dialog) << "the dialog outlives the tool window";
    if (!dialog || parent == tool) {
        // Ending it now would end a dialog already gone, or reach for the
        // window gone before it.
        (void)colours.release();
        return;
    }
    colours.reset();
    EXPECT_FALSE(dialog) << "the dialog ends with its shared record";
    frame->Show();
}

// ---- file dialog

struct BuiltDialog {
    wxString message, wildcard;
    long style = 0;
};

BuiltDialog Inspect(wxFileDialog& dialog)
{
    return {dialog.GetMessage(), dialog.GetWildcard(), dialog.GetWindowStyle()};
}

TEST_F(SharedDialogs, ASaveDialogsWildcardAndStyleDoNotLeakIntoTheNextUse)
{
    vxtest::TempDir dir;
    FileDialogEX files;
    files.Create(frame);
    // A new object starts with *.*, whereas after a showing the wildcard is put back to *, which
    // is what the second dialog below gets.
    EXPECT_EQ(files.GetMessage(), wxT("FileDialogEX"));
    EXPECT_EQ(files.GetWildcard(), wxT("*.*"));
    EXPECT_EQ(files.GetStyle(), FileDialogEX::kStyleOpen);

    std::vector<BuiltDialog> built;
    const wxString chosen = wxString((dir / "b.txt").string());
    // Stands in for the showing: it gets the finished wxFileDialog, notes its settings and answers
    // OK with the same path both times.
    FileDialogEX::SetShowFunction([&](wxFileDialog& dialog) {
        vxtest::LetFileChooserSettle(&dialog);
        built.push_back(Inspect(dialog));
        return FileDialogAnswer{wxID_OK, chosen};
    });
    files.SetMessage(wxT("Save the script"));
    files.SetPath(wxString(dir.Path().string()), wxT("a.txt"));
    files.SetWildcard(wxT("Script (*.txt)|*.txt;*.TXT"));
    files.SetStyle(FileDialogEX::kStyleSaveAskOverwrite);
    ASSERT_EQ(files.ShowModal(), wxID_OK);
    EXPECT_EQ(files.GetPath(), chosen);

    // Only the message is set here, so the second dialog's wildcard and style show what the first
    // use left behind.
    files.SetMessage(wxT("Open something"));
    ASSERT_EQ(files.ShowModal(), wxID_OK);

    ASSERT_EQ(built.size(), 2u);
    EXPECT_EQ(built[0].message, wxT("Save the script"));
    EXPECT_EQ(built[0].wildcard, wxT("Script (*.txt)|*.txt;*.TXT"));
    EXPECT_EQ(built[0].style & (wxFD_SAVE | wxFD_OVERWRITE_PROMPT), wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    EXPECT_EQ(built[1].wildcard, wxT("*"));
    EXPECT_EQ(built[1].style & (wxFD_OPEN | wxFD_SAVE | wxFD_OVERWRITE_PROMPT), wxFD_OPEN);
    // The next use starts where the last one chose.
    EXPECT_EQ(files.GetDirectory(), wxString(dir.Path().string()));
    EXPECT_EQ(files.GetFilename(), wxT("b.txt"));
}

TEST_F(SharedDialogs, CancelAndAnEmptyFileNameKeepTheFolderAndName)
{
    FileDialogEX files;
    files.Create(frame);
    files.SetPath(wxT("/tmp"), wxT("kept.txt"));
    // An empty name changes the folder and keeps the name given before.
    files.SetPath(wxT("/var"), wxEmptyString);
    EXPECT_EQ(files.GetDirectory(), wxT("/var"));
    EXPECT_EQ(files.GetFilename(), wxT("kept.txt"));

    FileDialogEX::SetShowFunction([](wxFileDialog& dialog) {
        vxtest::LetFileChooserSettle(&dialog);
        // The cancelled answer still carries a path, and neither the path nor the folder may take
        // it over.
        return FileDialogAnswer{wxID_CANCEL, wxT("/elsewhere/x")};
    });
    files.SetWildcard(wxT("Image (*.png)|*.png"));
    files.SetStyle(FileDialogEX::kStyleSaveAskOverwrite);
    EXPECT_EQ(files.ShowModal(), wxID_CANCEL);
    EXPECT_TRUE(files.GetPath().empty());
    EXPECT_EQ(files.GetDirectory(), wxT("/var"));
    EXPECT_EQ(files.GetFilename(), wxT("kept.txt"));
    EXPECT_EQ(files.GetWildcard(), wxT("*")) << "a cancelled dialog is reset too";
    EXPECT_EQ(files.GetStyle(), FileDialogEX::kStyleOpen);
}

TEST_F(SharedDialogs, TheRealFileDialogShowsInItsModeAndCanBeCancelled)
{
    FileDialogEX files;
    files.Create(frame);
    // The real modal showing, only watched: the test learns which dialog is up.
    wxFileDialog* shown = nullptr;
    // The pointer is set only while the dialog is up and goes back to null before the answer is
    // returned, so the callables below do not reach for a dialog that has ended.
    FileDialogEX::SetShowFunction([&shown](wxFileDialog& dialog) {
        vxtest::LetFileChooserSettle(&dialog);
        shown = &dialog;
        FileDialogAnswer answer{dialog.ShowModal(), wxString()};
        vxtest::LetFileChooserSettle(&dialog);
        shown = nullptr;
        return answer;
    });
    for (const long style : {FileDialogEX::kStyleSaveAskOverwrite, FileDialogEX::kStyleOpen}) {
        SCOPED_TRACE(style);
        files.SetStyle(style);
        files.SetWildcard(wxT("Script (*.txt)|*.txt"));
        long shownStyle = 0;
        bool wasShown = false;
        const int result = ShowWithTimer(
            [&] { return files.ShowModal(); },
            [&] {
                // A failed ASSERT in a lambda leaves only the lambda; wasShown then stays false,
                // and the check after the showing fails as well.
                ASSERT_NE(shown, nullptr);
                wasShown = shown->IsShown();
                shownStyle = shown->GetWindowStyle();
                RespondToNativeDialog(shown, kGtkResponseCancel);
            },
            [&] {
                if (shown) RespondToNativeDialog(shown, kGtkResponseCancel);
            });
        EXPECT_EQ(result, wxID_CANCEL);
        EXPECT_TRUE(wasShown);
        EXPECT_EQ(shownStyle & wxFD_SAVE, style == FileDialogEX::kStyleOpen ? 0 : wxFD_SAVE);
        EXPECT_EQ(files.GetWildcard(), wxT("*"));
        EXPECT_EQ(files.GetStyle(), FileDialogEX::kStyleOpen);
        Flush();
    }
}

} // namespace
