/*
 * Checks how the art provider cuts bitmaps out of picture sheets and how pictures are resampled to
 * another size. The provider tests use either the shipped sheets or a generated one whose pixels
 * hold their own coordinates, so a wrong offset shows up as a wrong colour. Sheets are found
 * relative to the working directory, which is why one test moves into a temporary folder. The
 * resampling tests use small gradients whose averages can be worked out by hand.
 */
#include <cstdint>
#include <filesystem>
#include <cstring>

#include <gtest/gtest.h>
#include <wx/bitmap.h>
#include <wx/filefn.h>
#include <wx/image.h>

#include "support/TestEnv.h"
#include "widgets/MyArtProvider.h"

namespace {

// Runs a test inside a folder of its own, so "ICONS/" means the test's sheets.
class ScopedWorkingDirectory {
public:
    // The old directory is stored before the body changes it, and the destructor returns to it
    // even when an ASSERT leaves the test early.
    explicit ScopedWorkingDirectory(const std::filesystem::path& path) : previous_(wxGetCwd())
    {
        wxSetWorkingDirectory(path.string());
    }
    ~ScopedWorkingDirectory() { wxSetWorkingDirectory(previous_); }

private:
    wxString previous_;
};

// Red = x, green = y, blue = 7: every pixel tells where it came from.
wxImage CoordinateSheet(int width, int height)
{
    // Coordinates are stored in bytes, so neither side of the sheet may exceed 256.
    wxImage image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) image.SetRGB(x, y, x, y, 7);
    return image;
}

wxImage ImageOf(const wxBitmap& bitmap) { return bitmap.ConvertToImage(); }

bool SamePixels(const wxImage& a, const wxImage& b)
{
    // Sizes are compared first, because the memcmp calls below read as many bytes from b as a has.
    if (a.GetSize() != b.GetSize()) return false;
    const size_t count = static_cast<size_t>(a.GetWidth()) * a.GetHeight();
    if (std::memcmp(a.GetData(), b.GetData(), count * 3) != 0) return false;
    if (a.HasAlpha() != b.HasAlpha()) return false;
    return !a.HasAlpha() || std::memcmp(a.GetAlpha(), b.GetAlpha(), count) == 0;
}

TEST(ArtProvider, ShippedSheetsHoldEveryRegisteredCell)
{
    VX_REQUIRE_GUI();
    MyArtProvider provider;
    ASSERT_EQ(provider.GetCount(), 37u);
    for (size_t i = 0; i < provider.GetCount(); ++i) {
        const wxString id = provider.GetId(i);
        const wxBitmap bitmap = provider.CreateBitmap(id, wxART_OTHER, wxDefaultSize);
        ASSERT_TRUE(bitmap.IsOk()) << id;
        // An entry registered without a cell size has no fixed size to compare with.
        if (provider.GetCellSize(i) != wxDefaultSize) EXPECT_EQ(bitmap.GetSize(), provider.GetCellSize(i)) << id;
        // A blank cell would mean the drawing missed its place on the sheet.
        const wxImage image = ImageOf(bitmap);
        // Stops here if there is no alpha channel, since GetAlpha() would return null and the loop
        // below reads through it.
        ASSERT_TRUE(image.HasAlpha()) << id;
        int opaque = 0;
        for (int p = 0; p < image.GetWidth() * image.GetHeight(); ++p) opaque += image.GetAlpha()[p] > 128;
        EXPECT_GT(opaque, 8) << id;
    }
}

TEST(ArtProvider, IconPathOfKnownAndUnknownIds)
{
    MyArtProvider provider;
    EXPECT_EQ(provider.GetIconPath("wxART_VOLUME"), "ICONS/Volume.png");
    EXPECT_EQ(provider.GetIconPath("wxART_REPEAT"), "ICONS/PlayCtrls.png");
    EXPECT_EQ(provider.GetIconPath("wxART_NOT_OURS"), "");
    // The dialogs' window icons lie beside the pictures.
    for (const char* name : {"Volume", "Scene", "GL", "HSpot", "ImgSequence", "Numerical"}) {
        const wxString path = wxString::Format("ICONS/%s.ico", name);
        wxImage icon;
        EXPECT_TRUE(icon.LoadFile(path, wxBITMAP_TYPE_ICO)) << path;
    }
}

TEST(ArtProvider, CellsAreCutFromTheFirstRegistrationOfAnId)
{
    VX_REQUIRE_GUI();
    // Declared before the directory guard, so it is destroyed after it: the test has left the
    // folder by the time it is removed.
    vxtest::TempDir folder;
    std::filesystem::create_directory(folder / "ICONS");
    ASSERT_TRUE(CoordinateSheet(40, 20).SaveFile((folder / "ICONS" / "sheet.png").string(), wxBITMAP_TYPE_PNG));
    ScopedWorkingDirectory inFolder(folder.Path());

    MyArtProvider provider;
    provider.Add("test_cell", "sheet.png", wxPoint(12, 3), wxSize(10, 6));
    // A second registration of the same id with another cell; the checks below show that the first
    // one is used.
    provider.Add("test_cell", "sheet.png", wxPoint(0, 0), wxSize(4, 4));
    provider.Add("test_whole", "sheet.png");
    provider.Add("test_missing", "nothing.png", wxPoint(0, 0), wxSize(4, 4));
    // The cell would end at column 36 + 8 = 44 on a sheet 40 wide, so no bitmap may come out of
    // it.
    provider.Add("test_outside", "sheet.png", wxPoint(36, 0), wxSize(8, 8));

    const wxImage cell = ImageOf(provider.CreateBitmap("test_cell", wxART_BUTTON, wxDefaultSize));
    ASSERT_EQ(cell.GetSize(), wxSize(10, 6));
    EXPECT_EQ(cell.GetRed(0, 0), 12);
    EXPECT_EQ(cell.GetGreen(0, 0), 3);
    // The last pixel of the cell comes from column 12 + 9 = 21 and row 3 + 5 = 8 of the sheet.
    EXPECT_EQ(cell.GetRed(9, 5), 21);
    EXPECT_EQ(cell.GetGreen(9, 5), 8);
    // Every client gets the same picture.
    EXPECT_TRUE(SamePixels(cell, ImageOf(provider.CreateBitmap("test_cell", wxART_MENU, wxDefaultSize))));

    EXPECT_EQ(provider.CreateBitmap("test_whole", wxART_OTHER, wxDefaultSize).GetSize(), wxSize(40, 20));
    EXPECT_EQ(provider.CreateBitmap("test_whole", wxART_OTHER, wxSize(40, 20)).GetSize(), wxSize(40, 20));

    // Silences wxWidgets' log messages for the failing requests until the end of the test.
    wxLogNull quiet;
    EXPECT_FALSE(provider.CreateBitmap("test_missing", wxART_OTHER, wxDefaultSize).IsOk());
    EXPECT_FALSE(provider.CreateBitmap("test_outside", wxART_OTHER, wxDefaultSize).IsOk());
    EXPECT_FALSE(provider.CreateBitmap("test_unknown", wxART_OTHER, wxDefaultSize).IsOk());
}

TEST(ArtProvider, OwnSizeAndWholeFactorsReproduceTheCell)
{
    VX_REQUIRE_GUI();
    MyArtProvider provider;
    wxImage sheet;
    ASSERT_TRUE(sheet.LoadFile("ICONS/PlayCtrls.png", wxBITMAP_TYPE_PNG));

    const wxImage repeat = ImageOf(provider.CreateBitmap("wxART_REPEAT", wxART_OTHER, wxSize(24, 16)));
    // Asked for at its own size, the cell has to come back byte for byte, alpha included.
    EXPECT_TRUE(SamePixels(repeat, sheet.GetSubImage(wxRect(96, 0, 24, 16))));

    const wxImage play = sheet.GetSubImage(wxRect(64, 0, 16, 16));
    const wxImage doubled = ImageOf(provider.CreateBitmap("wxART_PLAY", wxART_OTHER, wxSize(32, 32)));
    ASSERT_EQ(doubled.GetSize(), wxSize(32, 32));
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // At twice the size each source pixel fills a 2 x 2 block, so (x, y) comes from (x /
            // 2, y / 2).
            ASSERT_EQ(doubled.GetAlpha(x, y), play.GetAlpha(x / 2, y / 2)) << x << "," << y;
            // Colour is compared only where the source is fully opaque; elsewhere the test does
            // not fix it.
            if (play.GetAlpha(x / 2, y / 2) == 255) ASSERT_EQ(doubled.GetRed(x, y), play.GetRed(x / 2, y / 2));
        }
}

TEST(ArtProvider, OursWinOverTheToolkitsIdsOnceInstalled)
{
    VX_REQUIRE_GUI();
    MyArtProvider* provider = InstallArtProvider();
    ASSERT_EQ(GetInstalledArtProvider(), provider);
    const wxImage ours = ImageOf(provider->CreateBitmap("wxART_QUIT", wxART_OTHER, wxDefaultSize));
    // Goes through the toolkit's own lookup, so a match proves that the installed provider is
    // asked before the built-in ones.
    const wxImage shown = ImageOf(wxArtProvider::GetBitmap("wxART_QUIT", wxART_OTHER));
    EXPECT_TRUE(SamePixels(ours, shown));
    EXPECT_EQ(ArtIconPath("wxART_GL"), "ICONS/GL.png");
    UninstallArtProvider();
    EXPECT_EQ(GetInstalledArtProvider(), nullptr);
    // The path lookup does not depend on an installed provider and gives the same answer after the
    // removal.
    EXPECT_EQ(ArtIconPath("wxART_GL"), "ICONS/GL.png");
}

TEST(ArtResample, WiderPictureKeepsFullWidthAndTheMiddleRows)
{
    // 24 x 16 asked at 16 x 16: the rows span only 2.67 .. 13.33 of the
    // source, the columns its whole width.
    wxImage rows(24, 16), columns(24, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 24; ++x) {
            rows.SetRGB(x, y, y * 10, 0, 0);
            columns.SetRGB(x, y, x * 10, 0, 0);
        }
    const wxImage byRow = ResampleImage(rows, wxSize(16, 16));
    ASSERT_EQ(byRow.GetSize(), wxSize(16, 16));
    EXPECT_FALSE(byRow.HasAlpha());
    EXPECT_EQ(byRow.GetRed(5, 0), 20);   // source row 2 only
    EXPECT_EQ(byRow.GetRed(5, 15), 120); // source row 12 only
    // Between the two ends the rows must never run backwards, whatever the exact averages are.
    for (int i = 1; i < 16; ++i) EXPECT_GE(byRow.GetRed(5, i), byRow.GetRed(5, i - 1));

    const wxImage byColumn = ResampleImage(columns, wxSize(16, 16));
    // One result column covers 24 / 16 = 1.5 source columns. The mean is (0 * 1 + 10 * 0.5) / 1.5
    // = 3.33, which is cut to 3.
    EXPECT_EQ(byColumn.GetRed(0, 8), 3);    // columns 0 (weight 1) and 1 (weight 0.5)
    // Columns 22 and 23, half each; the single-precision mean may fall a
    // hair short of 225 before it is cut.
    EXPECT_GE(byColumn.GetRed(15, 8), 224);
    EXPECT_LE(byColumn.GetRed(15, 8), 225);
}

TEST(ArtResample, TallerBandOutsideTheSourceIsBlackAndTransparent)
{
    // 16 x 16 asked at 32 x 16: a = 2, the band reaches 8 rows above and
    // below the source.
    wxImage source(16, 16);
    source.SetAlpha();
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            source.SetRGB(x, y, 100 + x, 10 * y, 50);
            source.SetAlpha(x, y, 200);
        }
    const wxImage result = ResampleImage(source, wxSize(32, 16));
    ASSERT_TRUE(result.HasAlpha());
    for (int x = 0; x < 32; ++x) {
        // Each result row covers two source rows, so the 8 missing rows above and below become
        // four result rows at either end.
        for (int y : {0, 1, 2, 3, 12, 13, 14, 15}) {
            EXPECT_EQ(result.GetRed(x, y), 0) << x << "," << y;
            EXPECT_EQ(result.GetAlpha(x, y), 0) << x << "," << y;
        }
        for (int y = 4; y < 12; ++y) {
            // Result rows 4 to 11 map to source rows 0 to 15 in pairs. For y = 5 the pair is 2 and
            // 3, with a green of (20 + 30) / 2 = 25.
            const int top = 2 * (y - 4);
            EXPECT_EQ(result.GetRed(x, y), 100 + x / 2);
            EXPECT_EQ(result.GetGreen(x, y), (10 * top + 10 * (top + 1)) / 2);
            EXPECT_EQ(result.GetAlpha(x, y), 200);
        }
    }
}

TEST(ArtResample, MaskColourBecomesTransparencyBeforeAveraging)
{
    wxImage masked(2, 1);
    masked.SetRGB(0, 0, 255, 0, 255);
    masked.SetRGB(1, 0, 10, 20, 30);
    masked.SetMaskColour(255, 0, 255);
    wxImage converted = masked.Copy();
    // Standard output is captured because MaskToAlpha reports a clash there; a mask without alpha
    // has to stay silent.
    testing::internal::CaptureStdout();
    MaskToAlpha(converted);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_FALSE(converted.HasMask());
    ASSERT_TRUE(converted.HasAlpha());
    EXPECT_EQ(converted.GetAlpha(0, 0), 0);
    EXPECT_EQ(converted.GetAlpha(1, 0), 255);

    // Alpha and mask together: the mask decides, and the clash is reported.
    wxImage both = masked.Copy();
    both.SetAlpha();
    // The alpha values contradict the mask on purpose: the masked pixel is opaque and the other
    // one nearly transparent. The result shows which of the two counts.
    both.SetAlpha(0, 0, 255);
    both.SetAlpha(1, 0, 7);
    testing::internal::CaptureStdout();
    MaskToAlpha(both);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "!!");
    EXPECT_EQ(both.GetAlpha(0, 0), 0);
    EXPECT_EQ(both.GetAlpha(1, 0), 255);

    // The mask is handed over unconverted, so the resampling has to turn it into alpha by itself.
    // Each source pixel becomes a 2 x 2 block, and (3, 1) keeps the blue of 30 with none of the
    // mask colour mixed in.
    const wxImage doubled = ResampleImage(masked, wxSize(4, 2));
    ASSERT_TRUE(doubled.HasAlpha());
    EXPECT_EQ(doubled.GetAlpha(0, 0), 0);
    EXPECT_EQ(doubled.GetAlpha(3, 1), 255);
    EXPECT_EQ(doubled.GetBlue(3, 1), 30);
}

} // namespace
