#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "core/FileExistCache.h"
#include "support/TestEnv.h"

namespace {

using Names = FileExistCache_cls::Names;

wxString CachePathName(const std::filesystem::path& path) { return wxString::FromUTF8(path.string()); }

class FileExistCache : public testing::Test {
protected:
    std::filesystem::path Touch(const std::string& name)
    {
        vxtest::WriteFileBytes(dir / name, "x");
        return dir / name;
    }
    vxtest::TempDir dir;
};

// A file removed after the first question would answer false if it were
// opened again, so a cached true shows that it was not.
TEST_F(FileExistCache, SameNamesAreAnsweredWithoutOpeningAgain)
{
    const auto a = Touch("a.df3");
    const auto b = Touch("b.df3");
    FileCheckEntry root;
    const Names names = {CachePathName(a), CachePathName(b), wxString(), wxString()};
    EXPECT_TRUE(FilesExistCached(root, names, wxT("0"), wxT("0123")));
    ASSERT_TRUE(root);
    EXPECT_EQ(root->state, FileExistCache_cls::AllExist);

    std::filesystem::remove(a);
    EXPECT_TRUE(FilesExistCached(root, names, wxT("0"), wxT("0123")));

    // Another name at any position tests the node again, and finds a gone.
    const auto c = Touch("c.df3");
    const Names changed = {CachePathName(a), CachePathName(c), wxString(), wxString()};
    EXPECT_FALSE(FilesExistCached(root, changed, wxT("0"), wxT("0123")));
    EXPECT_EQ(root->names, changed);
    // The missing answer is remembered too: a restored file is not seen until a name changes.
    Touch("a.df3");
    EXPECT_FALSE(FilesExistCached(root, changed, wxT("0"), wxT("0123")));

    FileExistCache_cls::DeleteTree(root);
    EXPECT_FALSE(root);
    EXPECT_TRUE(FilesExistCached(root, changed, wxT("0"), wxT("0123")));
}

TEST_F(FileExistCache, SelectionIsASetOfSlotDigits)
{
    const wxString present = CachePathName(Touch("p.df3"));
    const wxString missing = CachePathName(dir / "missing.df3");
    const Names names = {present, missing, wxString(), present};
    struct Case {
        const wchar_t* selection;
        bool exists;
    };
    for (const Case& c : {Case{L"0123", false}, Case{L"0", true}, Case{L"1", false}, Case{L"10", false},
                          Case{L"03", true}, Case{L"2", true}, Case{L"", true}}) {
        FileCheckEntry root;
        EXPECT_EQ(FilesExistCached(root, names, wxT("0"), c.selection), c.exists) << wxString(c.selection);
    }

    // Nothing to test: every box exists, whatever the selection.
    FileCheckEntry root;
    EXPECT_TRUE(FilesExistCached(root, Names{}, wxT("0"), wxT("0123")));
}

TEST_F(FileExistCache, WiderSelectionTestsTheNodeAgain)
{
    const wxString present = CachePathName(Touch("p.df3"));
    const wxString missing = CachePathName(dir / "missing.df3");
    const Names names = {present, missing, wxString(), present};
    // One tree asked with the selection the user widens and narrows: every
    // answer is the one a fresh tree gives for that selection.
    FileCheckEntry root;
    struct Case {
        const wchar_t* selection;
        bool exists;
    };
    for (const Case& c : {Case{L"", true}, Case{L"0123", false}, Case{L"03", true}, Case{L"013", false},
                          Case{L"3", true}, Case{L"", true}, Case{L"1", false}}) {
        EXPECT_EQ(FilesExistCached(root, names, wxT("0"), c.selection), c.exists) << wxString(c.selection);
        EXPECT_EQ(FilesExistCached(root, names, wxT("05"), c.selection), c.exists) << wxString(c.selection);
    }
}

TEST_F(FileExistCache, KeysLeadToTheirOwnBoxes)
{
    const wxString present = CachePathName(Touch("p.df3"));
    const wxString missing = CachePathName(dir / "missing.df3");
    FileCheckEntry root;
    EXPECT_FALSE(FilesExistCached(root, Names{missing, wxString(), wxString(), wxString()}, wxT("01"), wxT("0")));
    ASSERT_TRUE(root->children);
    EXPECT_EQ(root->level, 0);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(root->GetChild(i)->level, 1);
        EXPECT_FALSE(root->GetChild(i)->children);
    }
    EXPECT_TRUE(FilesExistCached(root, Names{present, wxString(), wxString(), wxString()}, wxT("02"), wxT("0")));
    EXPECT_EQ(root->GetChild(1)->state, FileExistCache_cls::SomeMissing);
    EXPECT_EQ(root->GetChild(2)->state, FileExistCache_cls::AllExist);
    EXPECT_EQ(root->state, FileExistCache_cls::Unknown);

    EXPECT_TRUE(FilesExistCached(root, Names{present, wxString(), wxString(), wxString()}, wxT("035"), wxT("0")));
    EXPECT_EQ(root->GetChild(3)->GetChild(5)->level, 2);
    EXPECT_EQ(root->GetChild(3)->GetChild(5)->state, FileExistCache_cls::AllExist);

    // Digits 8 and 9 and other characters name no child: refused, nothing grows.
    for (const wchar_t* key : {L"08", L"0a", L"0 ", L"078"}) {
        FileCheckEntry fresh;
        EXPECT_FALSE(FilesExistCached(fresh, Names{present, wxString(), wxString(), wxString()}, key, wxT("0")))
            << wxString(key);
        EXPECT_FALSE(fresh->children) << wxString(key);
    }
}

} // namespace
