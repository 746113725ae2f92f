// The main window's save keys, typed through the X server as a user types
// them: Save project as through a link that lies in a linked folder writes
// the file the system reaches through that name, and Ctrl+S over a project
// that held a character UTF-8 cannot write keeps the project.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <wx/uiaction.h>

#include "CoreFixture.h"
#include "filters/FilterGlobals.h"
#include "core/CommandIds.h"
#include "support/Df3Fixture.h"
#include "support/EventLoop.h"
#include "support/KeyboardGrab.h"
#include "support/RecordingPresenter.h"
#include "support/TestEnv.h"
#include "widgets/WidgetCommon.h"

namespace {

namespace fs = std::filesystem;
using apptest::CoreTest;
using apptest::Flush;
using apptest::Name;

class SaveKeys : public CoreTest {
protected:
    void TearDown() override
    {
        grab.reset();
        ProjectLoadPending = false;
        CoreTest::TearDown();
    }

    // Shown and holding the keyboard, so keys typed through the X server
    // reach it as a user's would.
    bool ShowForKeys()
    {
        frame->SetSize(900, 700);
        frame->Show();
        frame->Raise();
        if (!vxtest::WaitRealized(frame)) return false;
        if (!vxtest::WaitUntil([this] { return !frame->IsFirstIdlePending(); })) return false;
        Flush();
        grab = std::make_unique<vxtest::KeyboardGrab>(frame);
        return grab->IsHeld();
    }

    // Types the key and lets the window's loop run until done() holds.
    static bool Press(int key, int modifiers, const std::function<bool()>& done)
    {
        wxUIActionSimulator keys;
        keys.Char(key, modifiers);
        const bool held = vxtest::WaitUntil(done);
        Flush();
        return held;
    }

    std::string Read(const fs::path& path) { return vxtest::ReadFileBytes(path); }

    vxtest::TempDir dir;
    std::unique_ptr<vxtest::KeyboardGrab> grab;
};

// real/A holds scene.* -> ../B/scene.*, and A -> real/A. Saved as
// A/scene.*, the file goes to real/B/scene.*, where the system leads that
// name; a folder B beside A, which the name as typed seems to point at, is
// left alone, and without it the save works all the same. Save project as
// comes from its key, Export DF3 snap from its menu item.
TEST_F(SaveKeys, SavesThroughALinkInALinkedFolderWriteTheFileTheLinkNames)
{
    ASSERT_TRUE(ShowForKeys());
    vxtest::WriteDf3(dir / "cube000.df3", 6, 4, 2, 8, [](uint32_t x, uint32_t y, uint32_t) { return x * 40 + y; });
    ASSERT_TRUE(core->OpenData(Name(dir / "cube000.df3")));
    Flush();
    frame->memoString.SetValue(wxT("saved through the link"));
    const struct {
        const char* name;
        const char* extension;
        std::function<void()> save;
        std::string startsWith; // what the file written starts with
        std::string holds;      // and holds
    } saves[] = {
        {"Save project as", ".nbp", [] { wxUIActionSimulator().Char('S', wxMOD_CONTROL | wxMOD_SHIFT); },
         "DF3CritTexMemoryMB=", "\nMemoString=saved through the link\n"},
        {"Export DF3 snap", ".df3", [this] { WidgetCommon_cls::PostCommandEvent(frame, cmd::ExportDF3Snap); },
         std::string("\0\6\0\4\0\2", 6), ""},
    };
    for (const auto& save : saves) {
        for (const bool besideFolder : {true, false}) {
            SCOPED_TRACE(std::string(save.name) + (besideFolder ? ", a folder B beside A" : ", no folder B beside A"));
            vxtest::TempDir place;
            const std::string scene = std::string("scene") + save.extension;
            fs::create_directories(place / "real" / "A");
            fs::create_directories(place / "real" / "B");
            const fs::path meant = place / "real" / "B" / scene;
            vxtest::WriteFileBytes(meant, "MemoString=the file the link names\n");
            if (besideFolder) {
                fs::create_directories(place / "B");
                vxtest::WriteFileBytes(place / "B" / scene, "MemoString=someone else's file\n");
            }
            fs::create_directory_symlink("real/A", place / "A");
            fs::create_symlink("../B/" + scene, place / "real" / "A" / scene);
            vxtest::Ui().Reset();
            fileAnswer = Name(place / "A" / scene);

            save.save();
            EXPECT_TRUE(vxtest::WaitUntil([&] {
                return Read(meant).compare(0, save.startsWith.size(), save.startsWith) == 0 ||
                       !vxtest::Ui().Messages().empty();
            }));
            Flush();
            EXPECT_TRUE(vxtest::Ui().Messages().empty()) << vxtest::Ui().Messages()[0].text;
            const std::string written = Read(meant);
            EXPECT_EQ(written.compare(0, save.startsWith.size(), save.startsWith), 0);
            EXPECT_NE(written.find(save.holds), std::string::npos);
            EXPECT_TRUE(fs::is_symlink(place / "A"));
            EXPECT_TRUE(fs::is_symlink(place / "real" / "A" / scene)) << "the link stays a link";
            if (besideFolder) EXPECT_EQ(Read(place / "B" / scene), "MemoString=someone else's file\n");
            if (!besideFolder) EXPECT_FALSE(fs::exists(place / "B")) << "nothing is made where the name seems to point";
            if (std::string(save.extension) == ".nbp")
                EXPECT_TRUE(frame->GetTitle().StartsWith(fileAnswer)) << frame->GetTitle();
        }
    }
}

// A project whose memo holds the four bytes F4 90 80 80 (beyond U+10FFFF)
// opens with that character as U+FFFD, and Ctrl+S writes the whole project
// again. A text that still holds such a character (it cannot come from a
// file any more) is not written: the box says why and the project stays.
TEST_F(SaveKeys, CtrlSOverAProjectHoldingACharacterBeyondUnicodeKeepsTheProject)
{
    ASSERT_TRUE(ShowForKeys());
    const fs::path project = dir / "scene.nbp";
    ASSERT_TRUE(frame->SaveProject(Name(project), true));
    std::string bytes = Read(project);
    const size_t memo = bytes.find("\nMemoString=");
    ASSERT_NE(memo, std::string::npos);
    bytes.replace(memo + 1, bytes.find('\n', memo + 1) - memo - 1, "MemoString=Memo \xF4\x90\x80\x80 note");
    vxtest::WriteFileBytes(project, bytes);

    vxtest::Ui().Reset();
    fileAnswer = Name(project);
    const wxString shown(L"Memo \uFFFD note");
    EXPECT_TRUE(Press('O', wxMOD_CONTROL, [&] { return frame->memoString.GetValue() == shown; }))
        << "the memo reads " << frame->memoString.GetValue().length() << " characters";
    ProjectLoadPending = false;
    EXPECT_TRUE(vxtest::Ui().Messages().empty()) << vxtest::Ui().Messages()[0].text;

    vxtest::WriteFileBytes(project, "MemoString=before the save\n");
    EXPECT_TRUE(Press('S', wxMOD_CONTROL, [&] { return Read(project).size() > 1000; }))
        << "Ctrl+S wrote " << Read(project).size() << " bytes";
    const std::string written = Read(project);
    EXPECT_NE(written.find("\nMemoString=Memo \xEF\xBF\xBD note\n"), std::string::npos);
    EXPECT_NE(written.find("--GLCanvas"), std::string::npos) << "a whole project";
    EXPECT_TRUE(vxtest::Ui().Messages().empty()) << vxtest::Ui().Messages()[0].text;

    wxString beyond = wxT("Memo ");
    beyond += wxUniChar(0x110000);
    frame->memoString.SetValue(beyond);
    EXPECT_TRUE(Press('S', wxMOD_CONTROL, [&] { return !vxtest::Ui().Messages().empty(); }));
    const auto messages = vxtest::Ui().Messages();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, wxString(wxT("The file could not be written.\nA character cannot be written as "
                                             "UTF-8; the old file is kept where it is.")));
    EXPECT_EQ(messages[0].caption, Name(project));
    EXPECT_EQ(Read(project), written) << "the project stays as it was";
    EXPECT_EQ(frame->lastOpenedNBP.GetValue(), Name(project));
}

} // namespace
