/*
 * Checks how building a drawing-box tree reacts to piece files that exist or are missing on disk.
 * A temporary folder is filled first, the tree is cut to one level, and the tests build it from
 * eight slot names, of which the first alone is set at the start. The cache and the requireFiles
 * flag given to Build decide the outcome: a missing piece is marked, its whole group of siblings
 * is dropped, or no file is looked at.
 */
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "DrawingBoxFixture.h"
#include "support/TestEnv.h"

namespace {

namespace fs = std::filesystem;
using boxtest::DrawingBoxTest;

// The root's file and the pieces of the first octo level, one child's left out.
class DrawingBoxFiles : public DrawingBoxTest {
protected:
    void SetUp() override
    {
        DrawingBoxTest::SetUp();
        vxtest::WriteFileBytes(dir / "vol_0.df3", "root");
        for (int k = 0; k < 8; ++k) {
            if (k == kMissing) continue;
            const fs::path folder = dir / ("vol_1_0" + std::to_string(k));
            fs::create_directories(folder);
            vxtest::WriteFileBytes(folder / "1.df3", "piece");
        }
        UseTree(true, false);
        // Maximum and minimum depth are both 1, so the root is split once into eight pieces.
        Focus(0.1, 0.1, 0.1, 1, 1, 1.0);
    }
    std::vector<wxString> Names() const
    {
        return {wxString::FromUTF8((dir / "vol_0.df3").string()), "", "", "", "", "", "", ""};
    }

    static constexpr int kMissing = 4;
    vxtest::TempDir dir;
};

TEST_F(DrawingBoxFiles, MissingPiecesAreMarkedOrDropTheirSiblings)
{
    FileCheckEntry shown;
    DrawingBoxTree_cls roots = Build(Names(), &shown, false);
    ASSERT_EQ(roots.size(), 1u);
    EXPECT_TRUE(roots[0].filesPresent);
    ASSERT_EQ(roots[0].Children().size(), 8u) << "the view keeps every piece and marks the missing one";
    for (int k = 0; k < 8; ++k) EXPECT_EQ(roots[0].Children()[static_cast<size_t>(k)].filesPresent, k != kMissing) << k;

    FileCheckEntry rendered;
    roots = Build(Names(), &rendered, true);
    ASSERT_EQ(roots.size(), 1u);
    EXPECT_TRUE(roots[0].Children().empty()) << "a missing child makes its parent a leaf";
    EXPECT_TRUE(roots[0].filesPresent);
}

TEST_F(DrawingBoxFiles, ARootWithoutFilesStays)
{
    fs::remove(dir / "vol_0.df3");
    FileCheckEntry rendered;
    const DrawingBoxTree_cls roots = Build(Names(), &rendered, true);
    ASSERT_EQ(roots.size(), 1u);
    EXPECT_FALSE(roots[0].filesPresent);
    EXPECT_TRUE(roots[0].Children().empty());
}

TEST_F(DrawingBoxFiles, OnlyTheChosenSlotsAreTested)
{
    std::vector<wxString> names = Names();
    // The fixture chooses the slots "0123", so slot 1's missing file marks the root although slot
    // 0's file exists.
    names[1] = wxString::FromUTF8((dir / "nowhere_0.df3").string());
    FileCheckEntry both;
    EXPECT_FALSE(Build(names, &both, false)[0].filesPresent);
    TreeBoxDataSlot().SetValue(wxT("0"));
    FileCheckEntry first;
    EXPECT_TRUE(Build(names, &first, false)[0].filesPresent);
}

TEST_F(DrawingBoxFiles, WithoutACacheEveryCutPieceCountsAsPresent)
{
    // Piece 4 is missing here too and files are required, yet with a null cache nothing is marked
    // or dropped.
    const DrawingBoxTree_cls roots = Build(Names(), nullptr, true);
    ASSERT_EQ(roots[0].Children().size(), 8u);
    for (const DrawingBoxNode_cls& child : roots[0].Children()) EXPECT_TRUE(child.filesPresent);
}

} // namespace
