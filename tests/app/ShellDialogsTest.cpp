// The shell's smaller doors: the "Edit path" dialog of the by-name and
// sequence commands, files dropped on the window, the Help command, the
// "Import" dialog, and the right press that asks for the Filter menu.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/filename.h>
#include <wx/filesys.h>
#include <wx/menu.h>
#include <wx/textctrl.h>

#include "CoreFixture.h"
#include "app/DnDFile.h"
#include "app/FilterPanelPain.h"
#include "app/FilterPanels.h"
#include "app/FrameMain.h"
#include "app/HelpLauncher.h"
#include "app/ImportList.h"
#include "app/ImportListGUI.h"
#include "app/Main.h"
#include "app/PreviewPanel.h"
#include "app/SequenceOpenerDialog.h"
#include "core/CommandIds.h"
#include "core/DF3Seq.h"
#include "core/DF3SeqCtrl.h"
#include "core/ProgramTitle.h"
#include "platform/Browser.h"
#include "support/Df3Fixture.h"
#include "support/EventLoop.h"
#include "support/RecordingPresenter.h"
#include "support/TestEnv.h"
#include "view/MainGLCanvas.h"
#include "widgets/MultiNumericalInputs.h"
#include "widgets/MultiNumericalInputsPanel.h"
#include "widgets/WidgetCommon.h"

namespace shelldialogs {

namespace fs = std::filesystem;
using apptest::CoreTest;
using apptest::Name;
using vxtest::Flush;

// The voxel value is 10 * f + x + y + z on a 4 x 3 x 2 grid, so frame 0 holds 0 to 6, frame 1
// holds 10 to 16, and no two frames share a value. Mixed-up frames therefore show in a comparison
// of bodies. Up to frame 24 (at most 246) the values fit the 8 bits asked for. The returned path
// is that of frame 000, the name a sequence is opened by.
fs::path WriteDf3Sequence(const fs::path& dir, const std::string& stem, int frames)
{
    for (int f = 0; f < frames; ++f) {
        char name[64];
        std::snprintf(name, sizeof name, "%s%03d.df3", stem.c_str(), f);
        vxtest::WriteDf3(dir / name, 4, 3, 2, 8, [f](uint32_t x, uint32_t y, uint32_t z) { return 10 * f + x + y + z; });
    }
    return dir / (stem + "000.df3");
}

// The click is queued, not handled here, so a caller inside a dialog's callback returns first and
// the loop ends the dialog afterwards. wxQueueEvent takes ownership of the event, which is why it
// is allocated with new and never deleted.
void Press(wxWindow* button)
{
    auto* click = new wxCommandEvent(wxEVT_BUTTON, button->GetId());
    click->SetEventObject(button);
    wxQueueEvent(button, click);
}

// Acts on the modal dialog once its loop runs: the act is handed to the
// loop again until the dialog is modal (for up to half a minute).
void WhenModal(const std::function<wxDialog*()>& find, const std::function<void(wxDialog&)>& act, int tries = 6000)
{
    // Both functions are captured by value: the caller's temporaries are gone by the time the loop
    // runs this, and each retry hands copies on to the next.
    wxTheApp->CallAfter([find, act, tries] {
        wxDialog* dialog = find();
        // Existing is not enough: an installed dialog can be found before its command has shown
        // it, and pressing a button then would end nothing.
        if (dialog && dialog->IsModal()) {
            act(*dialog);
        } else if (tries > 0) {
            // 6000 tries of 5 ms each give the half minute. The pause keeps the retries from using
            // up the tries before the dialog has had time to come up.
            wxMilliSleep(5);
            // This queues another call and returns, so the tries don't nest and the loop can
            // handle the events that bring the dialog up.
            WhenModal(find, act, tries - 1);
        } else {
            ADD_FAILURE() << "the modal dialog never came";
        }
    });
}

// The modal dialog of the type on screen now, or null.
template <class Dialog>
Dialog* ShownModal()
{
    // The dynamic_cast passes over the main frame and other top-level windows; a dialog of the
    // right type that is hidden or not modal is passed over as well.
    for (wxWindow* top : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<Dialog*>(top); dialog && dialog->IsModal()) return dialog;
    return nullptr;
}

// ---- "Edit path"

// What the dialog showed when it came up.
struct EditPathSeen {
    wxString title;
    wxString path;
    // Taken from item 2, the number of the first file.
    bool firstEnabled = false;
    // Taken from item 3, the second number, which the export commands lock.
    bool lastEnabled = false;
    // The line under the numbers that says what they are.
    wxString numbersText;
};

// Drives the dialog through the real menu commands. The items are addressed by position: 0 is the
// path, 2 and 3 are the two numbers, 4 is the button that asks for a file, and 5 is the explaining
// line. A change of that order in the dialog has to be followed here.
class EditPathTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        // The base SetUp can end without a core; the dialog is then left out.
        if (core) InstallSequenceOpenerDialog();
    }

    // Runs the command; `during` acts inside the dialog, which it must end.
    EditPathSeen Run(int command, const std::function<void(MultiNumericalInputs_cls&)>& during)
    {
        EditPathSeen seen;
        // The command has to be posted and not run on the spot: the modal dialog would otherwise
        // hold this thread before WhenModal had queued the act that ends it. Both are waiting when
        // Flush starts the loop.
        WidgetCommon_cls::PostCommandEvent(frame, command);
        WhenModal([] { return GetSequenceOpenerDialog(); },
                  [&](wxDialog&) {
                      MultiNumericalInputs_cls* dialog = GetSequenceOpenerDialog();
                      // Read before `during` runs, since that may change the fields or press a
                      // button. The explaining line is looked up with care, so a dialog without it
                      // yields an empty text and a failed expectation, not a crash.
                      seen = {dialog->GetTitle(), static_cast<wxTextCtrl*>(dialog->GetItemWindow(0))->GetValue(),
                              dialog->GetItemWindow(2)->IsEnabled(), dialog->GetItemWindow(3)->IsEnabled(),
                              dialog->items.size() > 5 && dialog->items[5].control ? dialog->items[5].control->GetLabel()
                                                                                      : wxString()};
                      during(*dialog);
                  });
        // The act above refers to `seen` and `during` by reference, so the dialog must come and go
        // within this call.
        Flush();
        return seen;
    }
};

// Runs each command, cancels at once and judges what the dialog showed on opening. The opening
// commands use both numbers; the exports use the first only, so the second is locked and its
// explanation missing.
TEST_F(EditPathTest, EachCommandAsksWithItsCaptionAndLocksWhatItDoesNotUse)
{
    vxtest::TempDir dir;
    const struct {
        int command;
        const char* title;
        bool lastEnabled;
    } cases[] = {
        {cmd::OpenDataFileByName, "Open Data file-Edit path", true},
        {cmd::AppendDataFileByName, "Append Data file-Edit path", true},
        {cmd::ExportDF3Sequence, "Exoprt DF3-Edit path", false},
        {cmd::ExportImageSequence, "Exoprt IMG-Edit path", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        // Cancel is the button here so that no command goes on to open or write anything; the slot
        // is checked for that after the loop.
        const EditPathSeen seen = Run(c.command, [](MultiNumericalInputs_cls& dialog) { Press(dialog.cancelButton); });
        EXPECT_EQ(seen.title.utf8_string(), c.title);
        EXPECT_TRUE(seen.firstEnabled);
        EXPECT_EQ(seen.lastEnabled, c.lastEnabled);
        // The second number is named only where it applies.
        EXPECT_EQ(seen.numbersText.Contains(wxT("first slice of each image stack")), c.lastEnabled) << seen.numbersText;
        EXPECT_TRUE(seen.numbersText.StartsWith(wxT("The first file's number"))) << seen.numbersText;
    }
    EXPECT_TRUE(core->GetActiveSlot().GetSequences().empty()) << "Cancel leaves the slot";
    // 480 wide, or as wide as its fields need to show whole.
    EXPECT_EQ(GetSequenceOpenerDialog()->GetSize().GetWidth(),
              std::max(480, GetSequenceOpenerDialog()->GetMinSize().GetWidth()));
}

// Goes through the dialog twice, first with a file picker that is cancelled, then with one that
// answers. typed000.df3 is never written, so the current file checked at the end can only come
// from the second round.
TEST_F(EditPathTest, ReferenceFillsThePathAndACancelledPickerKeepsTheTypedOne)
{
    vxtest::TempDir dir;
    const fs::path chosen = WriteDf3Sequence(dir.Path(), "picked", 2);
    const wxString typed = Name(dir / "typed000.df3");
    for (bool pick : {false, true}) {
        SCOPED_TRACE(pick);
        fileAnswer = pick ? Name(chosen) : wxString();
        // Cleared in each round, so that the count of one below speaks for this round alone.
        fileQuestions.clear();
        wxString shownAfter;
        Run(cmd::OpenDataFileByName, [&](MultiNumericalInputs_cls& dialog) {
            auto* path = static_cast<wxTextCtrl*>(dialog.GetItemWindow(0));
            // ChangeValue sets the text without sending a text event, unlike SetValue.
            path->ChangeValue(typed);
            Press(dialog.GetItemWindow(4));
            // The frame answers the button's command while the dialog stays open.
            const wxString wanted = pick ? Name(chosen) : typed;
            // Both conditions are needed. In the cancelled round the path equals the typed one
            // from the start, so only the recorded question shows that the button was answered; in
            // the other round the path must also have changed.
            vxtest::WaitUntil([&] { return !fileQuestions.empty() && path->GetValue() == wanted; });
            // Kept now, because OK ends the dialog and the check comes after it.
            shownAfter = path->GetValue();
            Press(dialog.okButton);
        });
        ASSERT_EQ(fileQuestions.size(), 1u);
        EXPECT_EQ(fileQuestions[0], wxT("Choose first file"));
        EXPECT_EQ(shownAfter, pick ? Name(chosen) : typed);
    }
    // The picked sequence was opened by OK.
    ASSERT_EQ(core->GetActiveSlot().GetSequences().size(), 1u);
    EXPECT_EQ(core->GetActiveSlot().GetCurrentFileName(), Name(chosen));
}

// Exports three frames under new names and compares each with its source. As every frame has its
// own range of values, a frame written under the wrong number is noticed.
TEST_F(EditPathTest, TheDF3ExportWritesTheNumberedFilesItWasGiven)
{
    vxtest::TempDir dir;
    vxtest::TempDir out;
    ASSERT_TRUE(core->OpenData(Name(WriteDf3Sequence(dir.Path(), "seq", 3))));
    // The range to export includes both ends: 0 to 2 are the three files part000 to part002 read
    // below.
    core->GetSceneTime().workMin.value = 0;
    core->GetSceneTime().workMax.value = 2;
    Run(cmd::ExportDF3Sequence, [&](MultiNumericalInputs_cls& dialog) {
        static_cast<wxTextCtrl*>(dialog.GetItemWindow(0))->ChangeValue(Name(out / "part000.df3"));
        Press(dialog.okButton);
    });
    for (int f = 0; f < 3; ++f) {
        char name[32];
        std::snprintf(name, sizeof name, "part%03d.df3", f);
        char source[32];
        std::snprintf(source, sizeof source, "seq%03d.df3", f);
        // Only the bodies are compared, so a difference in the header alone would not fail here.
        EXPECT_EQ(vxtest::ReadDf3(out / name).body, vxtest::ReadDf3(dir / source).body) << name;
    }
    // The frame keeps the path that was typed, with its number, as the last export.
    EXPECT_EQ(frame->lastExportDF3.GetValue(), Name(out / "part000.df3"));
}

// ---- dropping files

TEST_F(CoreTest, DroppedFilesOpenByTheirExtensionOnly)
{
    vxtest::TempDir dir;
    const fs::path a = WriteDf3Sequence(dir.Path(), "a", 1);
    const fs::path b = WriteDf3Sequence(dir.Path(), "b", 1);
    // The content is a valid volume, as is that of picture.png below, so a refusal can only come
    // from the name.
    vxtest::WriteDf3(dir / "mixed.Df3", 2, 2, 2, 8, [](uint32_t, uint32_t, uint32_t) { return 1; });
    vxtest::WriteDf3(dir / "picture.png", 2, 2, 2, 8, [](uint32_t, uint32_t, uint32_t) { return 1; });
    // The length is given because the first byte is zero: taken as a plain C string the content
    // would be empty. Three control bytes and the six letters make 9.
    vxtest::WriteFileBytes(dir / "broken.nbp", std::string("\0\1\2binary", 9));
    auto* target = dynamic_cast<DnDFile_cls*>(frame->GetDropTarget());
    ASSERT_NE(target, nullptr) << "the window takes dropped files";
    DF3SeqCtrl_cls& data = *frame->GetDataController();

    // Calls the drop target directly, without a real drag. The target must echo the proposed kind,
    // copy or move, and must report the drop as taken even when it then ignores the file, as it
    // does for the mixed-case name and the picture. Flush runs what the drop left for the loop.
    const auto drop = [&](std::vector<fs::path> files, wxDragResult kind) {
        wxArrayString names;
        for (const fs::path& file : files) names.Add(Name(file));
        EXPECT_EQ(target->OnDragOver(10, 10, kind), kind);
        EXPECT_TRUE(target->OnDropFiles(10, 10, names));
        Flush();
    };

    // A copy lands in the active slot, whichever it is.
    ASSERT_TRUE(data.SetActiveSlotIndex(2));
    drop({a}, wxDragCopy);
    ASSERT_EQ(data.GetSlot(2).GetSequences().size(), 1u);
    EXPECT_EQ(data.GetSlot(2).GetCurrentFileName(), Name(a));
    // Slot 0 is checked to show that the drop followed the active slot and did not go to the first
    // one.
    EXPECT_TRUE(data.GetSlot(0).GetSequences().empty());

    // Of three files only the first counts; a move replaces the slot's data.
    drop({b, a, a}, wxDragMove);
    // One sequence, and it is b: the earlier a is gone, and the two further files were not added.
    ASSERT_EQ(data.GetSlot(2).GetSequences().size(), 1u);
    EXPECT_EQ(data.GetSlot(2).GetCurrentFileName(), Name(b));

    // Mixed-case data and pictures are not taken; a project that cannot be
    // read is reported and the scene stays.
    vxtest::Ui().Reset();
    // A marker in the scene: a project that was read, even in part, could replace it.
    frame->memoString.SetValue(wxT("before"));
    drop({dir / "mixed.Df3"}, wxDragCopy);
    drop({dir / "picture.png"}, wxDragMove);
    EXPECT_TRUE(vxtest::Ui().Messages().empty());
    drop({dir / "broken.nbp"}, wxDragMove);
    // The messages were reset before the refused drops and were still empty after them, so this
    // one belongs to the broken project.
    EXPECT_EQ(vxtest::Ui().Messages().size(), 1u);
    EXPECT_EQ(data.GetSlot(2).GetCurrentFileName(), Name(b));
    EXPECT_EQ(frame->memoString.GetValue(), wxT("before"));

    // A readable project opens.
    frame->memoString.SetValue(wxT("saved"));
    ASSERT_TRUE(frame->SaveProject(Name(dir / "scene.nbp"), true));
    // Changed after saving, so that "saved" can come back only from the file.
    frame->memoString.SetValue(wxT("changed"));
    drop({dir / "scene.nbp"}, wxDragCopy);
    EXPECT_EQ(frame->memoString.GetValue(), wxT("saved"));
}

// ---- help

// Records the addresses instead of starting a browser.
class RecordingBrowser : public platform::Browser {
public:
    // `opened` is kept by reference and must outlive the browser. With `starts` false, Open fails
    // at once; with a non-empty `lateFailure`, Open succeeds but also reports that failure through
    // the callback.
    RecordingBrowser(std::vector<std::string>& opened, bool starts, std::string lateFailure)
        : opened_(opened), starts_(starts), lateFailure_(std::move(lateFailure))
    {
    }
    bool Open(const std::string& url, std::string& error, LateFailure late) override
    {
        // Recorded before the outcome is decided, so addresses of failed attempts are seen too.
        opened_.push_back(url);
        if (!starts_) {
            error = "no opener";
            return false;
        }
        // The callback is called before Open returns true, so the caller has to cope with a
        // failure that arrives while it is still inside the call.
        if (!lateFailure_.empty()) late(lateFailure_);
        return true;
    }

private:
    std::vector<std::string>& opened_;
    bool starts_;
    std::string lateFailure_;
};

class HelpTest : public CoreTest {
protected:
    void TearDown() override
    {
        // The installed browser refers to this fixture's `opened`, so it is taken out before the
        // fixture goes.
        platform::SetBrowser(nullptr);
        CoreTest::TearDown();
    }
    // Starts a new record with each browser, so the counts in a test run from the latest call.
    void UseBrowser(bool starts, const std::string& lateFailure = std::string())
    {
        opened.clear();
        platform::SetBrowser(std::make_unique<RecordingBrowser>(opened, starts, lateFailure));
    }
    std::vector<std::string> opened;
};

TEST_F(HelpTest, HelpOpensOurPageOrTheHomePageAndReportsABrowserThatFails)
{
    // Run from a folder with a blank in its name that holds the pages.
    vxtest::TempDir dir;
    // The blank has to be encoded in the file address, which is what the check of the address
    // below is after.
    const fs::path home = dir / "with blank";
    fs::create_directories(home / "Resource/HELP");
    vxtest::WriteFileBytes(home / "Resource/HELP/index.html", "<html></html>");
    const wxString before = wxGetCwd();
    // The help pages are looked for from the working directory. That belongs to the whole process,
    // so the former one is put back at the end.
    ASSERT_TRUE(wxSetWorkingDirectory(Name(home)));

    UseBrowser(true);
    vxtest::Ui().Reset();
    WidgetCommon_cls::PostCommandEvent(frame, cmd::Help);
    WidgetCommon_cls::PostCommandEvent(frame, cmd::Help);
    Flush();
    ASSERT_EQ(opened.size(), 2u) << "nothing is kept: Help opens the page each time";
    EXPECT_TRUE(opened[0].rfind("file://", 0) == 0) << opened[0];
    // The address is turned back into a file name and compared as a path, so the check doesn't
    // depend on how the blank was encoded.
    EXPECT_EQ(wxFileSystem::URLToFileName(wxString::FromUTF8(opened[0])).GetFullPath(),
              Name(home / "Resource/HELP/index.html"))
        << "the blank's address leads to the page";
    EXPECT_TRUE(vxtest::Ui().Messages().empty());

    // With the page gone, the same command has to fall back to the home page; the browser that
    // refuses to start covers the immediate failure in the same step.
    fs::remove(home / "Resource/HELP/index.html");
    UseBrowser(false);
    WidgetCommon_cls::PostCommandEvent(frame, cmd::Help);
    Flush();
    ASSERT_EQ(opened, std::vector<std::string>{kHomePageUrl}) << "without the page, the home page";
    ASSERT_EQ(vxtest::Ui().Messages().size(), 1u) << "a browser that does not start is reported";
    EXPECT_TRUE(vxtest::Ui().Messages()[0].text.Contains(wxString::FromUTF8(kHomePageUrl)));

    // An opener that fails after it started is reported once it tells.
    vxtest::Ui().Reset();
    UseBrowser(true, "no browser configured");
    WidgetCommon_cls::PostCommandEvent(frame, cmd::Help);
    Flush();
    // The report of a late failure may come after Flush has returned, so the loop is run until a
    // message is there.
    vxtest::YieldUntil([] { return !vxtest::Ui().Messages().empty(); });
    ASSERT_EQ(vxtest::Ui().Messages().size(), 1u);
    EXPECT_TRUE(vxtest::Ui().Messages()[0].text.Contains(wxT("no browser configured")));
    // Done before the temporary folder is removed at the end of the scope, so the process does not
    // stand in a deleted folder.
    wxSetWorkingDirectory(before);
}

// Reads the pages in the source tree as text and follows each href and src: the file must exist, a
// part after '#' must be an id in it, and each page must be linked from the index itself, not
// merely from another page.
TEST(HelpPages, EveryLinkOfTheShippedPagesResolves)
{
    const fs::path pages = fs::path(VOXLUME_SOURCE_DIR) / "runtime/Resource/HELP";
    ASSERT_TRUE(fs::exists(pages / "index.html"));
    // The delimiter "re" is needed because the pattern itself contains )" which would end a plain
    // raw string.
    static const std::regex link(R"re((?:href|src)="([^"]*)")re");
    static const std::regex anchor(R"re(id="([^"]*)")re");
    int links = 0;
    std::set<std::string> shipped;
    std::set<std::string> linkedFromIndex;
    for (const auto& entry : fs::directory_iterator(pages)) {
        if (entry.path().extension() != ".html") continue;
        shipped.insert(entry.path().filename().string());
        SCOPED_TRACE(entry.path().filename().string());
        std::ifstream in(entry.path());
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The default-made iterator `end` marks the end of any search, so the inner loop over the
        // ids uses it too.
        for (std::sregex_iterator found(text.begin(), text.end(), link), end; found != end; ++found) {
            const std::string target = (*found)[1].str();
            ++links;
            ASSERT_EQ(target.find("://"), std::string::npos) << target << ": the pages work without a network";
            // "page.html#part" gives "page.html"; without a '#' the whole target is kept; "#part"
            // gives an empty name, which below stands for the page it is written in.
            const std::string file = target.substr(0, target.find('#'));
            // Links of the index to its own parts have no file name and don't count as leading to
            // a page.
            if (entry.path().filename() == "index.html" && !file.empty()) linkedFromIndex.insert(file);
            const fs::path page = file.empty() ? entry.path() : pages / file;
            ASSERT_TRUE(fs::is_regular_file(page)) << target;
            // Without a '#' the existing file is all there is to check.
            if (target.find('#') == std::string::npos) continue;
            std::ifstream linked(page);
            const std::string body((std::istreambuf_iterator<char>(linked)), std::istreambuf_iterator<char>());
            std::set<std::string> ids;
            for (std::sregex_iterator id(body.begin(), body.end(), anchor); id != end; ++id) ids.insert((*id)[1].str());
            // For "page.html#part" this looks for id="part" in the linked page.
            EXPECT_TRUE(ids.count(target.substr(target.find('#') + 1))) << target;
        }
    }
    // Guards the test itself: if the pattern stopped matching, the loop would find nothing and
    // every check in it would pass unseen.
    EXPECT_GT(links, 10);
    for (const std::string& page : shipped)
        EXPECT_TRUE(page == "index.html" || linkedFromIndex.count(page)) << page << ": no link of the contents leads there";
}

// ---- import

class ImportDialogTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        // Without a core there is nothing to attach the recorders to.
        if (!core) return;
        InstallImportListDialog();
        auto cameraLink = std::make_unique<apptest::RecordingCameraPaths>();
        // The plain pointer is taken before the move, as the unique_ptr is empty afterwards. The
        // frame owns the recorder; the fixture only looks at it.
        cameras = cameraLink.get();
        frame->SetCameraPaths(std::move(cameraLink));
        auto povLink = std::make_unique<apptest::RecordingPovRay>();
        povRay = povLink.get();
        frame->SetPovRay(std::move(povLink));
        // Three lines, which is the count the tests expect from a recorder that is offered the
        // file.
        vxtest::WriteFileBytes(project, "--CameraPath\nCameraNum=1\nWORKING_DIR=/tmp/render\n");
        fileAnswer = Name(project);
    }

    // Runs the command; inside the dialog, reads the boxes, lets `change`
    // act on the panel and presses Import or Cancel.
    std::vector<bool> Run(int command, bool import,
                          const std::function<void(MultiNumericalInputsPanel_cls&)>& change = nullptr)
    {
        std::vector<bool> shown;
        WidgetCommon_cls::PostCommandEvent(frame, command);
        // The dialog is searched for by its type among the windows on screen, so this works only
        // while it is modal.
        WhenModal([] { return ShownModal<ImportListGUI_cls>(); }, [&](wxDialog& found) {
            auto* dialog = static_cast<ImportListGUI_cls*>(&found);
            EXPECT_EQ(dialog->GetTitle(), wxT("Import"));
            MultiNumericalInputsPanel_cls& panel = *dialog->GetPanel();
            // The boxes are read in panel order, the order of the expected lists in the tests, and
            // before `change` can touch them.
            for (int32_t i = 0; i < static_cast<int32_t>(panel.items.size()); ++i)
                shown.push_back(static_cast<wxCheckBox*>(panel.GetItemWindow(i))->GetValue());
            // What `change` queues on a box goes in ahead of the button's press, so the dialog
            // hears of the new tick before it closes.
            if (change) change(panel);
            Press(dialog->FindWindow(import ? wxID_OK : wxID_CANCEL));
        });
        Flush();
        return shown;
    }

    vxtest::TempDir dir;
    // Built from `dir`, so it has to stay declared after it: members are initialized in the order
    // of their declaration.
    fs::path project = dir / "other.nbp";
    apptest::RecordingCameraPaths* cameras = nullptr;
    apptest::RecordingPovRay* povRay = nullptr;
};

TEST_F(ImportDialogTest, TheBoxesShowThePresetAndCancelAsksForNoFile)
{
    // Path Line, Stereo, Hot Spot, Light, Box Size, Scene Info, DF3Info,
    // PovRay Info, Filters Info, Custom Color.
    const std::vector<bool> cameraPath = {true, true, true, true, true, true, false, false, false, false};
    // The exact opposite of the camera preset: each part belongs to one of the two. Running both
    // in turn also shows that the first preset's ticks don't linger in the second.
    const std::vector<bool> renderParameters = {false, false, false, false, false, false, true, true, true, true};
    EXPECT_EQ(Run(cmd::ImportCameraPath, false), cameraPath);
    EXPECT_EQ(Run(cmd::ImportRenderParameter, false), renderParameters);
    // The file is asked for only after Import; a cancelled dialog must neither ask nor clear the
    // cameras.
    EXPECT_TRUE(fileQuestions.empty());
    EXPECT_EQ(cameras->clears, 0);
    EXPECT_TRUE(povRay->lines.empty());
}

TEST_F(ImportDialogTest, ImportReadsOnlyTheTickedParts)
{
    Run(cmd::ImportRenderParameter, true);
    ASSERT_EQ(fileQuestions.size(), 1u);
    EXPECT_EQ(cameras->clears, 0);
    EXPECT_TRUE(cameras->lines.empty());
    // The PovRay reader is offered all lines of the file, the camera lines included; picking its
    // own is left to the reader.
    EXPECT_EQ(povRay->lines.size(), 3u);

    // "Path Line" unticked in the dialog: the cameras stay.
    Run(cmd::ImportCameraPath, true, [](MultiNumericalInputsPanel_cls& panel) {
        auto* pathLine = static_cast<wxCheckBox*>(panel.GetItemWindow(0));
        pathLine->SetValue(false);
        // SetValue changes the tick without sending an event, so the click is sent by hand for the
        // dialog to take note of it.
        auto* click = new wxCommandEvent(wxEVT_CHECKBOX, pathLine->GetId());
        click->SetEventObject(pathLine);
        wxQueueEvent(pathLine, click);
    });
    EXPECT_EQ(cameras->clears, 0);
    EXPECT_TRUE(cameras->lines.empty());
    // The choice made in the dialog is kept in the core's list, which is why the whole project
    // read next is worth checking.
    EXPECT_FALSE(core->GetImportList().pathLine.flag);
    // A whole project read afterwards takes every part again, its first line too.
    ASSERT_TRUE(frame->LoadProject(Name(project)));
    // All three lines arrive although "Path Line" is still unticked: the list limits an import,
    // not the loading of a project.
    ASSERT_EQ(cameras->lines.size(), 3u);
    EXPECT_EQ(cameras->lines[0], wxT("--CameraPath"));
    // Emptied so that the three lines counted at the end are those of the last import.
    cameras->lines.clear();

    Run(cmd::ImportCameraPath, true);
    // The count runs over the whole test, so 1 also says that loading the project above did not
    // add to it.
    EXPECT_EQ(cameras->clears, 1) << "ticked again by the preset, and the file holds cameras";
    EXPECT_EQ(cameras->lines.size(), 3u);
}

// Readers that write down, in one log, which of them a line reached.
struct ReaderLog {
    // In order of arrival. All readers of a test write to the same list, which is what makes their
    // order comparable.
    std::vector<std::string> entries;
};
// Notes the call and leaves the stream alone, so the next reader is offered the same line. In
// log(log) the outer name is the member and the inner one the parameter.
struct LoggingCameras : CameraPathsLink_cls {
    explicit LoggingCameras(ReaderLog& log) : log(log) {}
    void ReadConfig(std::istream&, const wxString&) override { log.entries.push_back("cameras"); }
    ReaderLog& log;
};
struct LoggingStereo : StereoLink_cls {
    explicit LoggingStereo(ReaderLog& log) : log(log) {}
    void ReadConfig(std::istream&, const wxString&) override { log.entries.push_back("stereo"); }
    ReaderLog& log;
};
struct LoggingLights : LightsLink_cls {
    explicit LoggingLights(ReaderLog& log) : log(log) {}
    void ReadConfig(std::istream&, const wxString&) override { log.entries.push_back("lights"); }
    ReaderLog& log;
};
struct LoggingHotSpots : HotSpotsLink_cls {
    explicit LoggingHotSpots(ReaderLog& log) : log(log) {}
    void ReadConfig(std::istream&, const wxString&) override { log.entries.push_back("hot spots"); }
    ReaderLog& log;
};
// Has three entry points where the other readers have one, and each writes its own name, so their
// order among themselves is checked too.
struct LoggingDrawingBox : DrawingBoxLink_cls {
    explicit LoggingDrawingBox(ReaderLog& log) : log(log) {}
    void ReadTreeRule(std::istream&, const wxString&) override { log.entries.push_back("tree rule"); }
    void ReadItems(const wxString&) override { log.entries.push_back("box items"); }
    void ReadTextureSection(std::istream&, const wxString&) override { log.entries.push_back("box texture"); }
    ReaderLog& log;
};
struct LoggingPovRay : PovRayLink_cls {
    explicit LoggingPovRay(ReaderLog& log) : log(log) {}
    void ReadConfig(std::istream&, const wxString&, ConfigSource) override { log.entries.push_back("povray"); }
    ReaderLog& log;
};

// Replaces every reader by one that only logs, then imports a file under each preset. The whole
// log is compared, so a reader that is missing, added or out of turn fails alike.
TEST_F(CoreTest, EachPresetOffersItsLinesOnlyToItsReadersFiltersBeforePovRay)
{
    ReaderLog log;
    frame->SetCameraPaths(std::make_unique<LoggingCameras>(log));
    frame->SetStereo(std::make_unique<LoggingStereo>(log));
    frame->SetPovRay(std::make_unique<LoggingPovRay>(log));
    core->SetLights(std::make_unique<LoggingLights>(log));
    core->SetHotSpots(std::make_unique<LoggingHotSpots>(log));
    core->SetDrawingBox(std::make_unique<LoggingDrawingBox>(log));
    vxtest::TempDir dir;
    // One line only, so that each reader appears once per import and the log is simply the order
    // in which the line was offered.
    vxtest::WriteFileBytes(dir / "one.nbp", "OneLine=1\n");
    fileAnswer = Name(dir / "one.nbp");
    using Log = std::vector<std::string>;
    const struct {
        int32_t preset;
        Log offered;
    } cases[] = {
        {ImportList_cls::kPresetRenderParameters, {"tree rule", "box items", "box texture", "povray"}},
        {ImportList_cls::kPresetCameraPath, {"cameras", "stereo", "hot spots", "lights"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.preset);
        log.entries.clear();
        // The core is called directly with the preset, not through a menu command.
        core->ImportFromProject(c.preset);
        EXPECT_EQ(log.entries, c.offered);
    }
}

// ---- the right press on the panels' free space

TEST_F(CoreTest, ARightPressOnAPanelsOwnAreaAsksForTheFilterMenu)
{
    frame->SetSize(900, 700);
    frame->Show();
    // The presses are sent only once the window is really there, with its panels laid out.
    vxtest::WaitRealized(frame);
    std::vector<wxWindow*> asked;
    // Takes the place of the real popup, which would wait for someone to choose from the menu. It
    // notes the window that asked.
    SetFilterMenuPopup([&](wxWindow* window, wxMenu& menu) {
        EXPECT_NE(menu.FindItem(cmd::AddVolume), nullptr) << "a copy of the Filter menu";
        asked.push_back(window);
    });
    // Builds the mouse event by hand and queues it on the window itself, so no pointer has to be
    // moved.
    const auto press = [&](wxWindow* window, wxEventType type, bool ctrl) {
        auto* event = new wxMouseEvent(type);
        event->SetId(window->GetId());
        event->SetEventObject(window);
        event->SetPosition(wxPoint(3, 3));
        event->SetControlDown(ctrl);
        wxQueueEvent(window, event);
        Flush();
    };
    wxWindow* panels[] = {frame->GetPreviewPanel(), frame->GetControlArea(),
                          frame->GetControlArea()->GetSlotPanel(0)};
    for (wxWindow* panel : panels) {
        SCOPED_TRACE(panel->GetName().utf8_string());
        asked.clear();
        press(panel, wxEVT_RIGHT_DOWN, false);
        // Exactly one request, and from the pressed panel: a parent that asked as well would show
        // as a second entry.
        EXPECT_EQ(asked, std::vector<wxWindow*>{panel});
        press(panel, wxEVT_LEFT_DOWN, false);
        EXPECT_EQ(asked.size(), 1u) << "only the right press";
    }

    // A view keeps its own presses: the panel around it asks for nothing.
    MainGLCanvas_cls* view = frame->GetCanvas(0);
    int reached = 0;
    // Skip passes the event on to the view's other handlers, so the counter watches without
    // changing what the view does.
    view->Bind(wxEVT_RIGHT_DOWN, [&](wxMouseEvent& event) {
        ++reached;
        event.Skip();
    });
    asked.clear();
    // Ctrl: no binding of the view's own menu takes it.
    press(view, wxEVT_RIGHT_DOWN, true);
    press(view, wxEVT_RIGHT_UP, true);
    // Shows that the press did arrive at the view; without this, an event that got lost would also
    // leave `asked` empty.
    EXPECT_EQ(reached, 1);
    EXPECT_TRUE(asked.empty());
    // The recorder refers to locals of this test and must be taken out before they go.
    SetFilterMenuPopup(nullptr);
}

} // namespace shelldialogs
