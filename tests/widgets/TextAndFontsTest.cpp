/*
 * Checks text helpers of the widgets: fonts sized from the screen resolution, the table that leads
 * from a face and style to a font file, the fitting of a window into the work area, and the
 * splitting of text into lines. Parsing and lookup run on tables held in memory, then on a small
 * file, and at last on the program's own list, whose fonts POV-Ray has to render.
 */
#include <filesystem>
#include <fstream>

#include <wx/frame.h>

#include "WidgetFixture.h"
#include "support/PovRayCheck.h"
#include "widgets/FontFileTable.h"
#include "widgets/GlobalFonts.h"
#include "widgets/TextLines.h"

namespace {

TEST(GlobalFonts, PointSizesKeepThePixelHeightAtAnyResolution)
{
    VX_REQUIRE_GUI();
    struct Case {
        int ppi;
        int small, large, rowHeight;
    };
    // The heights to keep are 12 and 16 pixels, which are 9 and 12 points at 96 per inch. At 120
    // that makes 12 * 72 / 120 = 7.2 and 9.6, cut to 7 and 9; at 2000 both fall below one and are
    // held at 1; 0 gives the sizes of 96. The row height does not scale along: it is either 17 or
    // 21.
    const Case cases[] = {{96, 9, 12, 17}, {120, 7, 9, 21}, {72, 12, 16, 17}, {0, 9, 12, 17}, {2000, 1, 1, 21}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ppi);
        LoadGlobalFonts(c.ppi, "no-such-folder/FontList.txt");
        EXPECT_EQ(GetGlobalFont(0).GetPointSize(), c.small);
        EXPECT_EQ(GetGlobalFont(1).GetPointSize(), c.large);
        EXPECT_EQ(GetGlobalFont(2).GetPointSize(), c.small);
        EXPECT_EQ(GetGlobalFont(3).GetPointSize(), c.large);
        EXPECT_EQ(GetRowHeight(), c.rowHeight);
        for (int i = 0; i < 4; ++i) EXPECT_TRUE(GetGlobalFont(i).IsOk());
    }
    EXPECT_TRUE(FindFontFile("DejaVu Sans", false, false).empty()) << "a missing list leaves the table empty";
    // The last case left both sizes at one point, so usable fonts are loaded again before widths
    // are compared.
    LoadGlobalFonts(96, "no-such-folder/FontList.txt");
    EXPECT_GT(GetTextWidth(0, "wide text"), GetTextWidth(0, "w"));
    EXPECT_GT(GetTextWidth(1, "wide text"), GetTextWidth(0, "wide text"));
    EXPECT_GT(GetMMPerPixel(), 0.0f);
}

TEST(FontFileTable, LinesSplitAtCommasAndRepeatAFieldWithoutOne)
{
    // The second line ends at the lone CR, so the CR LF after it closes an empty line, which gets
    // an entry of its own. A field with no comma after it is repeated: "Arial, arial.ttf" names
    // the same file for the four styles. The last line needs no break.
    const std::vector<FontFileEntry> table = ParseFontFileList(
        " Arial , a.ttf,ab.ttf , ai.ttf, abi.ttf \r\n"
        "Arial, arial.ttf\r" // a lone CR ends a line, too
        "\r\n"
        "Lonely\n"
        "Comma, x.ttf, y.ttf, z.ttf, w.ttf, extra");
    ASSERT_EQ(table.size(), 5u);
    auto fields = [](const FontFileEntry& e) {
        return std::vector<wxString>{e.face, e.regular, e.bold, e.italic, e.boldItalic};
    };
    EXPECT_EQ(fields(table[0]), (std::vector<wxString>{"Arial", "a.ttf", "ab.ttf", "ai.ttf", "abi.ttf"}));
    EXPECT_EQ(fields(table[1]), (std::vector<wxString>{"Arial", "arial.ttf", "arial.ttf", "arial.ttf", "arial.ttf"}));
    EXPECT_EQ(fields(table[2]), (std::vector<wxString>{"", "", "", "", ""})) << "an empty line";
    EXPECT_EQ(fields(table[3]), (std::vector<wxString>{"Lonely", "Lonely", "Lonely", "Lonely", "Lonely"}));
    EXPECT_EQ(table[4].boldItalic, "w.ttf, extra") << "the rest of the line";
}

TEST(FontFileTable, LookupFallsBackFromBoldItalicToBoldToRegular)
{
    FontFileEntry first{"Arial", "r1", "b1", "i1", "bi1"};
    const FontFileEntry second{"Arial", "r2", "b2", "i2", "bi2"};
    const FontFileEntry other{"Other", "ro", "bo", "io", "bio"};
    std::vector<FontFileEntry> table{first, second, other};
    EXPECT_EQ(FindFontFileIn(table, "Arial", true, true), "bi1");
    EXPECT_EQ(FindFontFileIn(table, "Arial", true, false), "b1");
    EXPECT_EQ(FindFontFileIn(table, "Arial", false, true), "i1");
    EXPECT_EQ(FindFontFileIn(table, "Arial", false, false), "r1");
    EXPECT_EQ(FindFontFileIn(table, "arial", false, false), "r1") << "no match by case: the first regular";
    // With an unknown face the style asked for is ignored: the first entry's regular file answers,
    // even for bold italic.
    EXPECT_EQ(FindFontFileIn(table, "Missing", true, true), "r1");
    EXPECT_EQ(FindFontFileIn(table, "Other", true, true), "bio");

    // The files are cleared one after another and stay cleared, so each check starts a step
    // further down: bold, then regular, then the second Arial entry with its own bold italic.
    table[0].boldItalic.clear();
    EXPECT_EQ(FindFontFileIn(table, "Arial", true, true), "b1");
    table[0].bold.clear();
    EXPECT_EQ(FindFontFileIn(table, "Arial", true, true), "r1") << "never the italic file";
    table[0].regular.clear();
    EXPECT_EQ(FindFontFileIn(table, "Arial", true, true), "bi2") << "an entry without a file lets the next answer";

    EXPECT_TRUE(FindFontFileIn({}, "Arial", false, false).empty());
}

TEST(FontFileTable, ReadsAFileAndToleratesAMissingOne)
{
    vxtest::TempDir dir;
    vxtest::WriteFileBytes(dir / "FontList.txt", "Caf\xc3\xa9, cafe.ttf\n");
    const auto table = ReadFontFileList(wxString((dir / "FontList.txt").string()));
    ASSERT_EQ(table.size(), 1u);
    EXPECT_EQ(table[0].face, wxString::FromUTF8("Caf\xc3\xa9"));
    EXPECT_TRUE(ReadFontFileList(wxString((dir / "missing.txt").string())).empty());
}

TEST(FontFileTable, ShippedListNamesFontsPovRayRenders)
{
    // The build lays the run-time files beside the tests' working directory.
    const auto table = ReadFontFileList("Resource/FontList.txt");
    ASSERT_FALSE(table.empty());
    std::string scene =
        "global_settings { assumed_gamma 1.0 }\n"
        "camera { orthographic location <0, 0, -10> look_at 0 right x * 8 up y * 8 }\n"
        "light_source { <0, 0, -20> rgb 1 }\n";
    int objects = 0;
    // The files become small text objects of a single scene, so one render covers the whole list,
    // and a font that cannot be loaded fails the run.
    for (const FontFileEntry& entry : table) {
        for (const wxString& file : {entry.regular, entry.bold, entry.italic, entry.boldItalic}) {
            SCOPED_TRACE(file.ToStdString());
            EXPECT_TRUE(std::filesystem::is_regular_file(file.ToStdString())) << entry.face;
            scene += "text { ttf \"" + file.ToStdString() + "\" \"W\" 0.1, 0 pigment { rgb 1 } scale 0.1 }\n";
            ++objects;
        }
    }
    EXPECT_EQ(FindFontFileIn(table, "Arial", true, true),
              "/usr/share/fonts/truetype/liberation/LiberationSans-BoldItalic.ttf");
    const vxtest::PovRayRun run = vxtest::RenderWithPovRay(scene);
    ASSERT_TRUE(run.Succeeded()) << run.Describe();
    EXPECT_EQ(objects, static_cast<int>(table.size()) * 4);
}

TEST(ClampRectToDisplay, MovesThenShrinksIntoTheWorkArea)
{
    struct Case {
        wxRect rect, area, expected;
    };
    // The first rectangle reaches to 1400 and moves left by 120. The second would move to 10 - 266
    // = -256; it loses 256 on both sides instead, which leaves x at 256 and a width of 1280 - 512
    // = 768. In the fourth, 60 from both sides is more than the width of 100 holds, so it shrinks
    // to 0 at its middle, 50. A left edge at -50 with no overflow on the right stays as it is.
    const Case cases[] = {
        {{900, 500, 500, 400}, {0, 0, 1280, 1024}, {780, 500, 500, 400}},
        {{10, 10, 1280, 960}, {0, 0, 1024, 728}, {256, 232, 768, 496}},
        {{100, 100, 200, 200}, {0, 0, 1024, 728}, {100, 100, 200, 200}},
        {{0, 0, 100, 50}, {0, 0, 40, 728}, {50, 0, 0, 50}}, // narrower than twice the overflow
        {{-50, 0, 100, 50}, {0, 0, 1024, 728}, {-50, 0, 100, 50}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rect.x << "," << c.rect.y);
        const wxRect clamped = ClampRectToArea(c.rect, c.area);
        EXPECT_EQ(clamped, c.expected) << clamped.x << " " << clamped.y << " " << clamped.width << " "
                                       << clamped.height;
    }
}

TEST(ClampRectToDisplay, KeepsAWindowOnTheScreen)
{
    VX_REQUIRE_GUI();
    const wxRect area = wxGetClientDisplayRect();
    auto* frame = new wxFrame(nullptr, wxID_ANY, "off screen", wxPoint(area.GetRight() - 100, area.y + 10),
                              wxSize(300, 200));
    const wxRect expected = ClampRectToDisplay(frame->GetRect());
    KeepWindowOnScreen(frame);
    EXPECT_EQ(frame->GetPosition(), expected.GetPosition());
    EXPECT_EQ(frame->GetSize(), wxSize(300, 200));
    EXPECT_LE(frame->GetRect().GetRight(), area.GetRight());
    // Ends the frame at once, where Destroy would leave it to the event loop.
    delete frame;
}

TEST(TextLines, PopsLinesAtLineFeeds)
{
    struct Case {
        const char* text;
        std::vector<const char*> lines;
    };
    // Only the line feed splits: a CR before it stays in the line, and a line feed at the very end
    // opens no further empty line.
    const Case cases[] = {
        {"single", {"single"}},
        {"a\nb\n", {"a", "b"}},
        {"a\r\nb", {"a\r", "b"}},
        {"\n\nx", {"", "", "x"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TextLines_cls lines(c.text);
        std::vector<wxString> popped;
        while (!lines.IsEmpty()) popped.push_back(lines.PopLine());
        ASSERT_EQ(popped.size(), c.lines.size());
        for (size_t i = 0; i < popped.size(); ++i) EXPECT_EQ(popped[i], c.lines[i]);
        EXPECT_EQ(lines.PopLine(), "");
    }
}

} // namespace
