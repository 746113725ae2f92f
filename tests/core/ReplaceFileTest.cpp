#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "core/ReplaceFile.h"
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

} // namespace
