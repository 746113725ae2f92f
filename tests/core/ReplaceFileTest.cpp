#include <filesystem>
#include <string>

#include <gtest/gtest.h>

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

} // namespace
