/*
 * Checks how a numbered file name turns into a pattern, how member names are built back from that
 * pattern, and how many members are found on disk. The table tests on names work on strings alone
 * and need no files. The MemberCount fixture writes one-byte files into a temporary directory, and
 * CalcMaxOffset then probes them from the sequence's start. The last tests split paths into parts,
 * double backslashes and pick an image type from the extension. W and S convert between UTF-8 and
 * wxString, so the expectations can stay plain char literals.
 */
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/FileSequence.h"
#include "support/RecordingPresenter.h"
#include "support/TestEnv.h"

namespace {

wxString W(const char* text) { return wxString::FromUTF8(text); }
// The bytes are copied while the temporary buffer from utf8_str still lives, so the result owns
// its text.
std::string S(const wxString& text) { return std::string(text.utf8_str().data()); }

TEST(FileSequence, NameBecomesPatternWithStartAndWidth)
{
    // The last digit run of the file name becomes the number field: vol0012.df3 gives vol%04d.df3
    // with start 12 and width 4. Digits in directories are left alone, and a dot in a directory
    // starts no extension. Width -1 means that the name has no field. A name that is already a
    // pattern keeps its text and starts at 0.
    struct Case {
        const char* name;
        const char* prefix;
        const char* pattern;
        const char* extension;
        int start;
        int width;
    };
    const Case cases[] = {
        {"C:\\data\\vol0012.df3", "C:\\data\\vol", "C:\\data\\vol%04d.df3", ".df3", 12, 4},
        {"/data/vol0012.df3", "/data/vol", "/data/vol%04d.df3", ".df3", 12, 4},
        {"slice7.png", "slice", "slice%01d.png", ".png", 7, 1},
        {"head.df3", "head", "head.df3", ".df3", 0, -1},
        {"out%03d.bmp", "out", "out%03d.bmp", ".bmp", 0, 3},
        {"0005.df3", "", "%04d.df3", ".df3", 5, 4},
        {"/my.data/vol3", "/my.data/vol", "/my.data/vol%01d", "", 3, 1},
        {"/my.data/vol", "/my.data/vol", "/my.data/vol", "", 0, -1},
        {"/v2/run.7/img000042.tif", "/v2/run.7/img", "/v2/run.7/img%06d.tif", ".tif", 42, 6},
        // Percent signs that are no number field stay ordinary characters.
        {"/d/100%.df3", "/d/100%", "/d/100%.df3", ".df3", 0, -1},
        {"a%s.df3", "a%s", "a%s.df3", ".df3", 0, -1},
        {"50%vol0012.df3", "50%vol", "50%vol%04d.df3", ".df3", 12, 4},
        {"a%0012.df3", "a%", "a%%04d.df3", ".df3", 12, 4},
        // Images numbered by directory: the leftmost field is the member's.
        {"/s/d%04d/img%03d.png", "/s/d", "/s/d%04d/img%03d.png", ".png", 0, 4},
        // More digits than a 32-bit number holds: the last nine count.
        {"img20240101123456.png", "img20240", "img20240%09d.png", ".png", 101123456, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FileSequence_cls sequence(W(c.name));
        EXPECT_EQ(S(sequence.GetName()), c.name);
        EXPECT_EQ(S(sequence.GetPrefix()), c.prefix);
        EXPECT_EQ(S(sequence.GetPattern()), c.pattern);
        EXPECT_EQ(S(sequence.GetExtension()), c.extension);
        EXPECT_EQ(sequence.start, c.start);
        EXPECT_EQ(sequence.width, c.width);
        EXPECT_EQ(sequence.channel, 0u);
        EXPECT_EQ(sequence.secondNumber, 0u);
        // Member 0 of a name taken from a member is the name itself.
        if (c.width != -1 && !std::string(c.name).empty() && std::string(c.name).find("%0") == std::string::npos)
            EXPECT_EQ(S(sequence.GetFileName(0)), c.name);
    }
}

TEST(FileSequence, MemberNamesAreBuiltBySubstitution)
{
    // The index is an offset from the start, so vol0012 with index 3 gives 0015. Variant 1 puts an
    // L and variant 2 an R before the first number, and neither has an effect on a name without a
    // field. The second number is used as it is, with no start added: 7 fills %03d as 007. With
    // fillBoth false the second field stays in the result as text, and a third field is not filled
    // in either case.
    struct Case {
        const char* name;
        int64_t index;
        int variant;
        bool fillBoth;
        uint32_t second;
        const char* expected;
    };
    const Case cases[] = {
        {"/data/vol0012.df3", 3, 0, true, 0, "/data/vol0015.df3"},
        {"/data/vol0012.df3", 9988, 0, true, 0, "/data/vol10000.df3"}, // wider than the field, as printf
        {"slice7.png", 5, 0, true, 0, "slice12.png"},
        {"img%04d.png", 12, 1, true, 0, "imgL0012.png"},
        {"img%04d.png", 12, 2, true, 0, "imgR0012.png"},
        {"head.df3", 4, 0, true, 0, "head.df3"},
        {"head.df3", 4, 1, true, 0, "head.df3"},
        {"/d/100%.df3", 2, 0, true, 0, "/d/100%.df3"},
        {"/d/100%.df3", 2, 2, true, 0, "/d/100%.df3"},
        {"a%s.df3", 1, 0, true, 0, "a%s.df3"},
        {"%n%x%s%%0012.df3", 1, 0, true, 0, "%n%x%s%%0013.df3"},
        {"50%vol0012.df3", 1, 0, true, 0, "50%vol0013.df3"},
        {"50%vol0012.df3", 1, 1, true, 0, "50%volL0013.df3"},
        {"a%0012.df3", 0, 0, true, 0, "a%0012.df3"},
        {"d%04d/img%03d.png", 2, 0, true, 7, "d0002/img007.png"},
        {"d%04d/img%03d.png", 2, 0, false, 7, "d0002/img%03d.png"},
        {"d%04d/img%03d.png", 2, 1, false, 7, "dL0002/img%03d.png"},
        {"x%02d_%02d_%02d.png", 1, 0, true, 5, "x01_05_%02d.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " #" + std::to_string(c.index));
        FileSequence_cls sequence(W(c.name));
        // Construction leaves the second number at 0, so it has to be set before a name is asked
        // for.
        sequence.secondNumber = c.second;
        EXPECT_EQ(S(sequence.GetFileName(c.index, c.variant, c.fillBoth)), c.expected);
    }
}

TEST(FileSequence, SlicePatternOfADirectoryKeepsItsSecondFieldAndReadsAsPattern)
{
    FileSequence_cls frames(W("/s/d%04d/img%03d.png"));
    frames.secondNumber = 3;
    // Only the directory field is filled here, so the 3 in secondNumber does not show up in the
    // result. The slice field survives and can be parsed again below.
    const wxString slicePattern = frames.GetFileName(1, 0, false);
    EXPECT_EQ(S(slicePattern), "/s/d0001/img%03d.png");
    const FileSequence_cls slices(slicePattern);
    EXPECT_EQ(slices.width, 3);
    EXPECT_EQ(slices.start, 0);
    // The slice pattern starts at 0, so the offset is the slice number itself: 3 + 2 gives img005.
    EXPECT_EQ(S(slices.GetFileName(3 + 2)), "/s/d0001/img005.png");
}

TEST(FileSequence, NumberFieldsAreCountedWithTheirOwnWidths)
{
    // A field is a percent sign, a zero, a width digit from 1 up and a d. So %d, %4d, %00d and %s
    // do not count. A percent sign in front does not escape the field: a%%04d still holds one of
    // width 4.
    struct Case {
        const char* pattern;
        std::vector<int> widths;
    };
    const Case cases[] = {
        {"d%04d/img%03d.png", {4, 3}},
        {"a%03d_%04d.png", {3, 4}},
        {"vol%08d.df3", {8}},
        {"100%.df3", {}},
        {"a%s%d%4d%00d.df3", {}},
        {"a%%04d.df3", {4}},
        {"%01d%02d%03d", {1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        // The stale 99 shows that the list is replaced and not appended to, also where a pattern
        // has no field and the list must come back empty.
        std::vector<int> widths = {99};
        EXPECT_EQ(FileSequence_cls::CountNumberFields(W(c.pattern), &widths), static_cast<int>(c.widths.size()));
        EXPECT_EQ(widths, c.widths);
    }
}

TEST(FileSequence, DisplayNameNumberTagAndChannelNames)
{
    FileSequence_cls sequence(W("vol0012.df3"));
    // No files are probed in this test, so the count is set by hand.
    sequence.count = 38;
    EXPECT_EQ(S(sequence.GetDisplayName()), "vol%04d.df3 (12-50)");
    EXPECT_EQ(S(FileSequence_cls(W("head.df3")).GetDisplayName()), "head.df3");

    // The tag goes before the extension, or at the end where there is none. The tagged sequence
    // starts at 0, so offset 3 gives head0003.df3.
    FileSequence_cls plain(W("/out/head.df3"));
    plain.AppendNumberTag();
    EXPECT_EQ(S(plain.GetPattern()), "/out/head%04d.df3");
    EXPECT_EQ(S(plain.GetFileName(3)), "/out/head0003.df3");
    // The percent sign already in the name stays an ordinary character next to the new field: 100%
    // becomes 100%%04d, and member 1 is 100%0001.png.
    FileSequence_cls percent(W("/out/100%.png"));
    percent.AppendNumberTag();
    EXPECT_EQ(S(percent.GetFileName(1)), "/out/100%0001.png");
    FileSequence_cls bare(W("/out/snap"));
    bare.AppendNumberTag();
    EXPECT_EQ(S(bare.GetFileName(2)), "/out/snap0002");

    const char* names[] = {"Red", "Green", "Blue", "Alpha (not implemented)", "", ""};
    // Channels past the fourth have an empty name. The largest unsigned value is among them
    // because it would pass an upper bound test if it were read as the signed number -1.
    const uint32_t channels[] = {0, 1, 2, 3, 4, 0xFFFFFFFFu};
    for (int i = 0; i < 6; ++i) {
        sequence.channel = channels[i];
        EXPECT_EQ(S(sequence.GetChannelName()), names[i]);
    }
}

// Each test gets its own fixture object and with it its own directory, so files of one test cannot
// lengthen the run counted in another.
class MemberCount : public testing::Test {
protected:
    void Touch(const std::string& name) { vxtest::WriteFileBytes(dir / name, "x"); }
    // Both ends are included, and numbers in the missing set are left out to make gaps. The stem
    // lets two separate runs share one directory.
    void TouchRange(int from, int to, const std::set<int>& missing = {}, const std::string& stem = "vol")
    {
        for (int i = from; i <= to; ++i)
            if (!missing.count(i)) Touch(stem + Padded(i) + ".df3");
    }
    static std::string Padded(int number)
    {
        char text[16];
        std::snprintf(text, sizeof text, "%04d", number);
        return text;
    }
    // The run is counted from the number in the given name, not from 0. CalcMaxOffset leaves its
    // result in the count member.
    int Count(const std::string& first)
    {
        FileSequence_cls sequence(wxString::FromUTF8((dir / first).string()));
        sequence.CalcMaxOffset();
        return sequence.count;
    }
    vxtest::TempDir dir;
};

TEST_F(MemberCount, CountsTheUnbrokenRunFromTheStart)
{
    TouchRange(0, 37);
    // Files 0 to 37 are 38 members. From 30 on there are 8 left, and from 37 only that one.
    EXPECT_EQ(Count("vol0000.df3"), 38);
    EXPECT_EQ(Count("vol0030.df3"), 8);
    EXPECT_EQ(Count("vol0037.df3"), 1);
    EXPECT_TRUE(vxtest::Ui().Messages().empty());
}

TEST_F(MemberCount, RunsOverHundredsAndThousands)
{
    // The total of 1235 is no multiple of 10, 100 or 1000, so the count has to find the exact end
    // and not just a round number near it.
    TouchRange(0, 1234);
    EXPECT_EQ(Count("vol0000.df3"), 1235);
}

TEST_F(MemberCount, GapsEndTheCountOnlyWhereAProbeLands)
{
    // The gap at 10 ends the run after 0 to 9, although file 11 exists.
    TouchRange(0, 11, {10}, "ten");
    EXPECT_EQ(Count("ten0000.df3"), 10);
    // The answer is 38 although only 37 files exist. A count is therefore no promise that every
    // member in the run can be opened.
    TouchRange(0, 37, {5}, "five");
    EXPECT_EQ(Count("five0000.df3"), 38); // no probe looks at 5
}

TEST_F(MemberCount, MissingFirstMemberIsReportedAndCountsNothing)
{
    // Files 1 to 9 exist, but the count does not move on to the first one present.
    TouchRange(1, 9);
    EXPECT_EQ(Count("vol0000.df3"), 0);
    const auto messages = vxtest::Ui().Messages();
    // This must stop the test on failure, since the lines below read the first message.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(S(messages[0].caption), "ファイルが読めません");
    EXPECT_EQ(S(messages[0].text), "FileSequence_cls::CalcMaxOffset\n" + (dir / "vol0000.df3").string() + "\nFile open fails");
}

TEST_F(MemberCount, NumberlessNameIsOneMemberAndDirectoriesAreNoMembers)
{
    // No head.df3 has been written: a name without a number counts as one member even when the
    // file is absent.
    EXPECT_EQ(Count("head.df3"), 1);
    TouchRange(0, 2);
    // A directory takes the name of the next member, so a test for mere existence would count 4.
    std::filesystem::create_directory(dir / "vol0003.df3");
    EXPECT_EQ(Count("vol0000.df3"), 3);
}

TEST_F(MemberCount, DirectoriesNumberTheMembersOfATwoFieldPattern)
{
    for (int d = 0; d < 3; ++d) {
        std::filesystem::create_directories(dir / ("d" + Padded(d)));
        Touch("d" + Padded(d) + "/img002.png");
    }
    Touch("d0003/img000.png"); // no slice 2: not a member
    FileSequence_cls sequence(wxString::FromUTF8((dir / "d%04d/img%03d.png").string()));
    // The second number is part of each probed name, so it must be set before the count: the
    // probes look for d0000/img002.png, d0001/img002.png and so on.
    sequence.secondNumber = 2;
    sequence.CalcMaxOffset();
    EXPECT_EQ(sequence.count, 3);
}

TEST(PathParts, SplitsAtEitherSeparatorAndTheLastDotOfTheName)
{
    // The directory part has no trailing separator, so it is empty for /x.df3. The last directory
    // keeps the separators on both sides and is empty when none stands before it, as in
    // data/x.df3. Only the last dot of the file name splits off an extension, so x.tar.gz has the
    // base x.tar. A path that ends in a separator has an empty base.
    struct Case {
        const char* path;
        const char* directory;
        const char* base;
        const char* extension;
        const char* withoutExtension;
        const char* part0;
        const char* part12;
        const char* lastDir;
    };
    const Case cases[] = {
        {"/work/data/x.df3", "/work/data", "x", ".df3", "/work/data/x", "/work/data/x.df3", "x.df3", "/data/"},
        {"C:\\work\\data\\x.df3", "C:\\work\\data", "x", ".df3", "C:\\work\\data\\x", "C:\\work\\data\\x.df3",
         "x.df3", "\\data\\"},
        {"/my.data/vol", "/my.data", "vol", "", "/my.data/vol", "/my.data/vol", "vol", "/my.data/"},
        {"C:\\my.data\\vol", "C:\\my.data", "vol", "", "C:\\my.data\\vol", "C:\\my.data\\vol", "vol", "\\my.data\\"},
        {"x.tar.gz", "", "x.tar", ".gz", "x.tar", "x.tar.gz", "x.tar.gz", ""},
        {"data/x.df3", "data", "x", ".df3", "data/x", "data/x.df3", "x.df3", ""},
        {"/x.df3", "", "x", ".df3", "/x", "/x.df3", "x.df3", ""},
        {"noext", "", "noext", "", "noext", "noext", "noext", ""},
        {"/a/b/", "/a/b", "", "", "/a/b/", "/a/b/", "", "/b/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const PathParts_cls parts(W(c.path));
        EXPECT_EQ(S(parts.GetPart(3)), c.directory);
        EXPECT_EQ(S(parts.GetPart(4)), c.base);
        EXPECT_EQ(S(parts.GetPart(8)), c.extension);
        EXPECT_EQ(S(parts.GetPart(7)), c.withoutExtension);
        EXPECT_EQ(S(parts.GetPart(0)), c.part0);
        EXPECT_EQ(S(parts.GetPart(12)), c.part12);
        EXPECT_EQ(S(parts.GetPart(5)), c.path);
        EXPECT_EQ(S(parts.GetLastDir()), c.lastDir);
        EXPECT_EQ(S(GetPathPart(W(c.path), 4)), c.base);
    }
}

TEST(PathParts, BackslashesDoubleAndPovImageTypesFollowTheExactExtension)
{
    EXPECT_EQ(S(EscapeBackslashes(W("C:\\a\\b.png"))), "C:\\\\a\\\\b.png");
    // Without the C++ escapes, two backslashes become four: each one is doubled, even when they
    // stand side by side.
    EXPECT_EQ(S(EscapePathBackslashes(W("\\\\x"))), "\\\\\\\\x");
    EXPECT_EQ(S(EscapeBackslashes(W("/plain/path"))), "/plain/path");

    // Extensions match in all lower or all upper case, so the mixed a.Png is unknown. The dot must
    // belong to the file name: a bare png has no extension, and neither has /x.png/a.
    const std::pair<const char*, const char*> types[] = {
        {"a.jpeg", "jpeg"}, {"a.jpg", "jpeg"}, {"a.JPEG", "jpeg"}, {"a.JPG", "jpeg"}, {"a.png", "png"},
        {"a.PNG", "png"},   {"a.gif", "gif"},  {"a.GIF", "gif"},   {"a.tga", "tga"},  {"a.TGA", "tga"},
        {"a.tiff", "tiff"}, {"a.tif", "tiff"}, {"a.TIFF", "tiff"}, {"a.TIF", "tiff"}, {"a.hdr", "hdr"},
        {"a.HDR", "hdr"},   {"a.exr", "exr"},  {"a.EXR", "exr"},   {"a.Png", "unknown_format"},
        {"a.bmp", "unknown_format"}, {"png", "unknown_format"}, {"/x.png/a", "unknown_format"},
    };
    for (const auto& [path, type] : types) EXPECT_EQ(S(GetPovImageType(PathParts_cls(W(path)))), type) << path;
}

} // namespace
