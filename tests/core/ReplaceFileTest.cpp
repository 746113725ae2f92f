#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/ReplaceFile.h"
#include "core/TextCodec.h"
#include "support/TestEnv.h"

namespace {

size_t EntriesIn(const std::filesystem::path& folder)
{
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++count;
    return count;
}

TEST(ReplaceFile, NewAndExistingTargetsHoldExactlyTheBytesAndNoTemporaryStays)
{
    vxtest::TempDir dir;
    const auto target = dir / "note.txt";
    const std::string first("line one\nline two");
    ASSERT_TRUE(ReplaceFileContents(target, first));
    EXPECT_EQ(vxtest::ReadFileBytes(target), first);

    const std::string shorter("x");
    ASSERT_TRUE(ReplaceFileContents(target, shorter));
    EXPECT_EQ(vxtest::ReadFileBytes(target), shorter) << "the old, longer content must not shine through";
    ASSERT_TRUE(ReplaceFileContents(target, std::string()));
    EXPECT_EQ(vxtest::ReadFileBytes(target), "");
    EXPECT_EQ(EntriesIn(dir.Path()), 1u);
}

TEST(ReplaceFile, AFailedWriteReportsAndLeavesTheOldFileAndNoTemporary)
{
    vxtest::TempDir dir;
    std::string reason;
    EXPECT_FALSE(ReplaceFileContents(dir / "missing-folder" / "a.txt", "data", &reason));
    EXPECT_FALSE(reason.empty());

    // A folder in the target's place cannot be replaced by a file.
    const auto blocked = dir / "blocked";
    std::filesystem::create_directory(blocked);
    vxtest::WriteFileBytes(blocked / "inside.txt", "keep");
    reason.clear();
    EXPECT_FALSE(ReplaceFileContents(blocked, "data", &reason));
    EXPECT_FALSE(reason.empty());
    EXPECT_TRUE(std::filesystem::is_directory(blocked));
    EXPECT_EQ(vxtest::ReadFileBytes(blocked / "inside.txt"), "keep");
    EXPECT_EQ(EntriesIn(dir.Path()), 1u) << "the temporary file was left behind";
}

// What a user's file system holds around a file that is saved again: a name
// as long as names go, a link to the real file, a private file, and the
// temporary a save left when it was killed.
TEST(ReplaceFile, KeepsWhatItReplaces)
{
    vxtest::TempDir dir;

    // 250 bytes of name, the last ones two-byte characters: the temporary
    // must still fit beside it.
    std::string longName(240, 'p');
    for (int i = 0; i < 3; ++i) longName += "\xc3\xa9";
    longName += ".nbp";
    ASSERT_EQ(longName.size(), 250u);
    const auto longTarget = dir / longName;
    ASSERT_TRUE(ReplaceFileContents(longTarget, "first"));
    ASSERT_TRUE(ReplaceFileContents(longTarget, "second"));
    EXPECT_EQ(vxtest::ReadFileBytes(longTarget), "second");
    EXPECT_EQ(EntriesIn(dir.Path()), 1u);

    // A link stays a link; the file it leads to gets the bytes.
    std::filesystem::create_directory(dir / "real");
    const auto real = dir / "real" / "settings.txt";
    vxtest::WriteFileBytes(real, "old");
    const auto link = dir / "link.txt";
    std::filesystem::create_symlink(std::filesystem::path("real") / "settings.txt", link);
    ASSERT_TRUE(ReplaceFileContents(link, "through the link"));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(vxtest::ReadFileBytes(real), "through the link");
    // A dangling link makes the file it names.
    std::filesystem::remove(real);
    ASSERT_TRUE(ReplaceFileContents(link, "made"));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(vxtest::ReadFileBytes(real), "made");

    // A private file stays private; a new one gets the usual permissions.
    const auto secret = dir / "private.txt";
    vxtest::WriteFileBytes(secret, "old");
    ASSERT_EQ(::chmod(secret.c_str(), 0600), 0);
    ASSERT_TRUE(ReplaceFileContents(secret, "new"));
    struct stat info;
    ASSERT_EQ(::stat(secret.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
    const mode_t mask = ::umask(022);
    ::umask(mask);
    const auto fresh = dir / "fresh.txt";
    ASSERT_TRUE(ReplaceFileContents(fresh, "new"));
    ASSERT_EQ(::stat(fresh.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0666u & ~mask);
}

// Links as a user's folders hold them, each saved through the name the user
// typed: the file the system reaches through that name gets the bytes, every
// link stays a link, and a file of the same name elsewhere is left alone. A
// loop leads to no file: the name typed becomes the file, as it always did.
// The first case is a relative link with "../" that lies in a linked folder:
// "../" leaves the folder the link really lies in, not the one typed.
TEST(ReplaceFile, ALinkLeadsTheSaveWhereTheSystemResolvesIt)
{
    namespace fs = std::filesystem;
    const struct {
        const char* name;
        std::vector<std::pair<std::string, std::string>> links; // name -> what the link holds
        std::vector<std::string> files;                           // made holding "old"
        std::string typed;
        std::string written; // the file that must hold the new bytes
    } cases[] = {
        {"a relative link with ../ in a linked folder",
         {{"A", "real/A"}, {"real/A/scene.nbp", "../B/scene.nbp"}},
         {"real/B/scene.nbp", "B/scene.nbp"},
         "A/scene.nbp",
         "real/B/scene.nbp"},
        {"the same without a folder B beside the link",
         {{"A", "real/A"}, {"real/A/scene.nbp", "../B/scene.nbp"}},
         {"real/B/scene.nbp"},
         "A/scene.nbp",
         "real/B/scene.nbp"},
        {"an absolute link through a linked folder and ../",
         {{"A", "real/A"}, {"link.nbp", "@/A/../B/scene.nbp"}},
         {"real/A/note", "real/B/scene.nbp", "B/scene.nbp"},
         "link.nbp",
         "real/B/scene.nbp"},
        {"a chain of relative links in linked folders",
         {{"A", "real/A"}, {"real/A/first.nbp", "../C/second.nbp"}, {"C", "B"}, {"real/C", "B"},
          {"real/B/second.nbp", "scene.nbp"}},
         {"real/B/scene.nbp", "B/scene.nbp"},
         "A/first.nbp",
         "real/B/scene.nbp"},
        {"a plain link", {{"link.txt", "real/settings.txt"}}, {"real/settings.txt"}, "link.txt", "real/settings.txt"},
        {"a dangling link makes the file it names", {{"link.txt", "real/made.txt"}}, {"real/keep"}, "link.txt",
         "real/made.txt"},
        {"a link loop", {{"a.txt", "b.txt"}, {"b.txt", "a.txt"}}, {}, "a.txt", "a.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        vxtest::TempDir dir;
        for (const std::string& file : c.files) {
            fs::create_directories((dir / file).parent_path());
            vxtest::WriteFileBytes(dir / file, "old");
        }
        for (const auto& [name, holds] : c.links) {
            fs::create_directories((dir / name).parent_path());
            const std::string text = holds[0] == '@' ? dir.Path().string() + holds.substr(1) : holds;
            fs::create_symlink(text, dir / name);
        }
        std::string reason;
        ASSERT_TRUE(ReplaceFileContents(dir / c.typed, "new", &reason)) << reason;
        EXPECT_EQ(vxtest::ReadFileBytes(dir / c.written), "new");
        EXPECT_EQ(vxtest::ReadFileBytes(dir / c.typed), "new");
        for (const std::string& file : c.files)
            if (file != c.written) EXPECT_EQ(vxtest::ReadFileBytes(dir / file), "old") << file;
        for (const auto& link : c.links)
            if (link.first != c.written) EXPECT_TRUE(fs::is_symlink(dir / link.first)) << link.first;
        // Nothing but what the case made and the new file is left behind.
        size_t entries = 0;
        for ([[maybe_unused]] const auto& entry : fs::recursive_directory_iterator(dir.Path())) ++entries;
        std::set<std::string> made{c.written};
        for (const std::string& file : c.files)
            for (fs::path part = file; !part.empty(); part = part.parent_path()) made.insert(part.string());
        for (const auto& link : c.links)
            for (fs::path part = link.first; !part.empty(); part = part.parent_path()) made.insert(part.string());
        EXPECT_EQ(entries, made.size()) << "a temporary file stayed";
    }
}

// UTF-8's decoder takes four bytes beyond U+10FFFF that its encoder cannot
// write back, and the encoder then gives nothing for the whole text. What is
// read becomes U+FFFD; a text that still holds such a character replaces no
// file, and the reason says why.
TEST(ReplaceFile, ATextThatCannotBeEncodedReplacesNothing)
{
    const std::string beyond("Memo \xF4\x90\x80\x80 note");
    const wxString read = DecodeLenient(beyond);
    EXPECT_EQ(read, wxString(L"Memo \uFFFD note"));
    EXPECT_EQ(EncodeUtf8(read), "Memo \xEF\xBF\xBD note");
    EXPECT_EQ(WithWritableCharacters(wxString::FromUTF8(beyond.data(), beyond.size())), read);

    vxtest::TempDir dir;
    const auto target = dir / "scene.nbp";
    vxtest::WriteFileBytes(target, "old");
    wxString text = wxT("MemoString=Memo ");
    text += wxUniChar(0x110000);
    std::string bytes = "stale";
    EXPECT_FALSE(EncodeUtf8(text, bytes));
    EXPECT_TRUE(bytes.empty());
    std::string reason;
    EXPECT_EQ(WriteTextReplacing(target, text, &reason), SaveFileResult::WriteFailed);
    EXPECT_EQ(errno, EILSEQ);
    EXPECT_FALSE(reason.empty());
    EXPECT_EQ(vxtest::ReadFileBytes(target), "old");
    EXPECT_EQ(EntriesIn(dir.Path()), 1u);
    EXPECT_EQ(WriteFailureReason(target, EILSEQ),
              wxString(wxT("A character cannot be written as UTF-8; the old file is kept where it is.")));
    EXPECT_EQ(WriteFailureReason(dir / "new.nbp", EILSEQ),
              wxString(wxT("A character cannot be written as UTF-8; no file was written.")));

    // An empty text is a text too: it makes an empty file.
    EXPECT_EQ(WriteTextReplacing(target, wxString()), SaveFileResult::Saved);
    EXPECT_EQ(vxtest::ReadFileBytes(target), "");
}

TEST(ReplaceFile, TheTemporaryOfAKilledSaveGoesWithTheNextSave)
{
    vxtest::TempDir dir;
    const auto target = dir / "scene.nbp";
    vxtest::WriteFileBytes(target, "old");
    // A process number that is sure to be free: a child that has ended.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) ::_exit(0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // What a save of that process leaves when it is killed between write
    // and rename.
    const std::string stale = "." + target.filename().string() + ".tmp" + std::to_string(child) + "-0";
    vxtest::WriteFileBytes(dir / stale, "half a save");
    // Another file's temporary and a temporary of a live process stay.
    const std::string otherFile = ".other.nbp.tmp" + std::to_string(child) + "-0";
    vxtest::WriteFileBytes(dir / otherFile, "not ours");
    const std::string live = "." + target.filename().string() + ".tmp" + std::to_string(::getppid()) + "-3";
    vxtest::WriteFileBytes(dir / live, "still being written");

    ASSERT_TRUE(ReplaceFileContents(target, "new"));
    EXPECT_EQ(vxtest::ReadFileBytes(target), "new");
    EXPECT_FALSE(std::filesystem::exists(dir / stale));
    EXPECT_TRUE(std::filesystem::exists(dir / otherFile));
    EXPECT_TRUE(std::filesystem::exists(dir / live));
}

// Under a file-size limit (ulimit -f) the system ends a process that writes
// past it with SIGXFSZ, unless the process ignores the signal as the program
// does at its start: then the save fails with its reason, the old file stays
// and no temporary is left. The save runs in a child with the limit set.
TEST(ReplaceFile, AWriteBeyondTheFileSizeLimitFailsWithItsReasonInsteadOfEndingTheProcess)
{
    vxtest::TempDir dir;
    const auto target = dir / "VoxlumeConfigure.txt";
    vxtest::WriteFileBytes(target, "old");
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(pipeEnds[0]);
        struct rlimit limit;
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = 4096;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        FailWritesBeyondTheFileSizeLimit();
        std::string reason;
        const SaveFileResult result = WriteTextReplacing(target, wxString(wxT('s'), 64 * 1024), &reason);
        const int error = errno;
        const std::string report = std::to_string(static_cast<int>(result)) + " " + std::to_string(error) + " " +
                                   reason + " | " + WriteFailureReason(target, error).utf8_string();
        [[maybe_unused]] const ssize_t written = ::write(pipeEnds[1], report.data(), report.size());
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    std::string report;
    char buffer[512];
    for (ssize_t got; (got = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) report.append(buffer, static_cast<size_t>(got));
    ::close(pipeEnds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(report.rfind(std::to_string(static_cast<int>(SaveFileResult::WriteFailed)) + " " + std::to_string(EFBIG) +
                               " cannot write: " + std::strerror(EFBIG),
                           0),
              0u)
        << report;
    EXPECT_NE(report.find(std::string(" | ") + std::strerror(EFBIG) + "; the old file is kept where it is."),
              std::string::npos)
        << report;
    EXPECT_EQ(vxtest::ReadFileBytes(target), "old");
    EXPECT_EQ(EntriesIn(dir.Path()), 1u) << "the temporary file was left behind";
}

} // namespace
