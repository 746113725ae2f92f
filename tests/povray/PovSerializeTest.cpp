/*
 * Calls the PovSerialize_cls functions with fixed inputs and compares what they write with literal
 * strings. The main table is built anew by FormatterCases for each of two tests, one under the
 * usual locale and one under a comma-decimal locale, so both runs must give the same bytes.
 * Further tests cover trimming, indents, zero angles, escaping and file names. Refusals show up as
 * messages in the recording presenter, which the tests count. The last test registers a fake
 * material builder through a global setter and has to unregister it before it ends.
 */
#include <cmath>
#include <limits>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "povray/PovMaterialText.h"
#include "povray/PovSerialize.h"
#include "support/RecordingPresenter.h"
#include "support/TestEnv.h"

namespace {

using P = PovSerialize_cls;

// An alpha or opacity of NaN has to come out as opaque: the cases expect plain rgb and an image
// map without a transmit clause.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// The text in got is formatted while the table is built, so the locale that counts is the one in
// force when FormatterCases is called, not when the strings are compared.
struct Case {
    std::string got;
    std::string expected;
};

// Every text the formatter writes for a few inputs; run once in the "C" locale
// and once under a comma-decimal locale, which must give the same bytes.
std::vector<Case> FormatterCases()
{
    const float tube[3] = {1.0f, 2.5f, -0.25f};
    const float location[3] = {1.0f, 2.0f, 3.0f};
    const double locationD[3] = {1.0, 2.0, 3.0};
    const double scale[3] = {1.0, 0.5, -2.0};
    const float scaleF[3] = {1.0f, 0.5f, -2.0f};
    const float v4[4] = {1.0f, 0.0f, 0.0f, 0.5f};
    const float orange[4] = {1.0f, 0.5f, 0.0f, 1.0f};
    const float orangeQuarter[4] = {1.0f, 0.5f, 0.0f, 0.25f};
    // Just below 1, so the rgbt form is still chosen although 1 - 0.9999 prints as 0.000 at three
    // decimals. The choice rests on the value, not on the rounded text.
    const float almostOpaque[4] = {1.0f, 0.5f, 0.0f, 0.9999f};
    const float unknownAlpha[4] = {1.0f, 0.5f, 0.0f, kNaN};
    const float white[5] = {1.0f, 1.0f, 1.0f, 0.0f, 0.5f};
    // Slot 3 is written first as a turn about z, slot 1 next about x, and slot 0 last, about z
    // again. Slot 2 turns about y and is zero here, so it gives no line. POV-Ray applies rotations
    // in the order written, so the order of the lines matters.
    const double angles[4] = {10.0, 20.0, 0.0, 45.0};
    std::string tubeText;
    // The text ends with the vector's ">"; the parenthesis opened by the prefix is left for the
    // caller to close.
    P::AppendVec3f(tubeText, "\tTUBE(", tube, 6);
    std::string imageMap;
    // Opacity turns into transmittance: 0.25 gives "transmit all 0.750", while the full opacity of
    // the next map drops the clause altogether.
    P::AppendImageMap(imageMap, "slice.png", 0.25f, 2.2f);
    std::string opaqueMap;
    P::AppendImageMap(opaqueMap, "slice.png", 1.0f, 2.2f);
    std::string unknownOpacityMap;
    P::AppendImageMap(unknownOpacityMap, "slice.png", kNaN, 1.0f);
    // ColorText writes transmit as 1 - alpha, so alpha 0.25 gives 0.750. With the FilterAlpha flag
    // set the sum is left for POV-Ray to work out, and the fourth component then appears even for
    // alpha 1. AppendVec3g keeps six significant digits, which turns 1234567 into 1.23457e+06.
    return {
        {tubeText, "\tTUBE(<1.000000,2.500000,-0.250000>"},
        {P::AppendVec3fN("location ", location, 3), "location <1.000,2.000,3.000>"},
        {P::AppendVec3dN("location ", locationD, 3), "location <1.000,2.000,3.000>"},
        {P::Vec3dText("scale ", scale, 3), "scale <1,0.5,-2>"},
        {P::AppendVec3fTrimmed("scale ", scaleF, 3), "scale <1,0.5,-2>"},
        {P::AppendVec4f("", v4, 3), "<1.000,0.000,0.000,0.500>"},
        {P::AppendVec3g("rotate", 0, 0, 45), "rotate<0,0,45>"},
        {P::AppendVec3g("", 1234567.0f, 0.0001f, -2.5f), "<1.23457e+06,0.0001,-2.5>"},
        {P::FloatText(0.3f, 2), "0.30"},
        {P::FloatText(-1.5f, 0), "-2"},
        {P::AppendFloat(" gamma ", 2.2f, 2), " gamma 2.20"},
        {P::NumberText(0.25f), "0.25"},
        {P::NumberText(3.0f), "3"},
        {P::NumberText(-1e-9f), "-0"},
        {P::ColorText(orange, 3, 1, 0), "rgb <1.000,0.500,0.000>"},
        {P::ColorText(orangeQuarter, 3, 1, 0), "rgbt <1.000,0.500,0.000,0.750>"},
        {P::ColorText(orangeQuarter, 3, 1, 1), "rgbt <1.000,0.500,0.000,1-0.250*FilterAlpha>"},
        {P::ColorText(orangeQuarter, 3, 0, 0), "<1.000,0.500,0.000,0.750>"},
        {P::ColorText(orange, 3, 0, 1), "<1.000,0.500,0.000,1-1.000*FilterAlpha>"},
        {P::ColorText(almostOpaque, 3, 1, 0), "rgbt <1.000,0.500,0.000,0.000>"},
        {P::ColorText(unknownAlpha, 3, 1, 0), "rgb <1.000,0.500,0.000>"},
        // Flags count only when they equal 1.
        {P::ColorText(orangeQuarter, 4, 2, 2), "<1.0000,0.5000,0.0000,0.7500>"},
        {P::ColorText(orangeQuarter, 3, 1, 0, true), "rgbf <1.000,0.500,0.000,0.750>"},
        {P::ColorText(orange, 3, 1, 0, true), "rgb <1.000,0.500,0.000>"},
        {P::ColorRgbftText(white, 2), "rgbft <1.00,1.00,1.00,0.00,0.50>"},
        {P::RotateText("\t", angles), "\trotate<0,0,45>\n\trotate<20,0,0>\n\trotate<0,0,10>\n"},
        {imageMap, "uv_mapping image_map { png \"slice.png\" gamma 2.20 interpolate 2 transmit all 0.750}"},
        {opaqueMap, "uv_mapping image_map { png \"slice.png\" gamma 2.20 interpolate 2}"},
        {unknownOpacityMap, "uv_mapping image_map { png \"slice.png\" gamma 1.00 interpolate 2}"},
    };
}

TEST(PovSerialize, WritesNumbersVectorsColoursRotationsAndImageMapsByteForByte)
{
    const std::vector<Case> cases = FormatterCases();
    for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(cases[i].got, cases[i].expected) << "case " << i;
}

TEST(PovSerialize, NumbersIgnoreACommaDecimalLocale)
{
    // The table must be built inside the callback; strings formatted before the locale changed
    // would match whatever the formatter did.
    vxtest::WithCommaLocale([] {
        const std::vector<Case> cases = FormatterCases();
        for (size_t i = 0; i < cases.size(); ++i) EXPECT_EQ(cases[i].got, cases[i].expected) << "case " << i;
    });
}

TEST(PovSerialize, TrimZerosNeverTouchesDigitsBeforeThePoint)
{
    // Zeros go only when they follow a decimal point: "100" and "1e+10" have none and stay whole,
    // while "100." loses just its bare point.
    const std::pair<std::string, std::string> cases[] = {
        {"100", "100"},       {"2.500000", "2.5"}, {"3.000000", "3"}, {"10.000", "10"},
        {"-0.000000", "-0"},  {"0.000", "0"},      {"1.05", "1.05"},  {"100.", "100"},
        {"1e+10", "1e+10"},   {"", ""},
    };
    for (const auto& [text, trimmed] : cases) EXPECT_EQ(P::TrimZeros(text), trimmed) << text;
}

TEST(PovSerialize, IndentGivesOneToSevenTabsAndNothingElse)
{
    // A depth of 8 gives no tabs at all; it is not cut down to 7.
    const std::pair<int, std::string> cases[] = {{-1, ""}, {0, ""}, {1, "\t"}, {3, "\t\t\t"}, {7, "\t\t\t\t\t\t\t"},
                                                 {8, ""}};
    for (const auto& [n, tabs] : cases) EXPECT_EQ(P::Indent(n), tabs) << n;
}

TEST(PovSerialize, RotateTextSkipsZeroAndNaNAngles)
{
    // Negative zero equals zero and NaN is no usable angle, so neither may leave a rotate line
    // behind.
    const double none[4] = {0.0, -0.0, std::nan(""), 0.0};
    EXPECT_EQ(P::RotateText("\t", none), "");
    const double aboutX[4] = {0.0, 30.0, 0.0, -0.0};
    EXPECT_EQ(P::RotateText("", aboutX), "rotate<30,0,0>\n");
    const double aboutY[4] = {0.0, 0.0, -12.5, 0.0};
    EXPECT_EQ(P::RotateText("  ", aboutY), "  rotate<0,-12.5,0>\n");
}

TEST(PovSerialize, StringLiteralEscapesBackslashAndQuoteOnly)
{
    EXPECT_EQ(P::StringLiteral(""), "\"\"");
    // The trailing backslash is doubled too, or it would escape the closing quote.
    EXPECT_EQ(P::StringLiteral("say \"hi\" C:\\new\\"), "\"say \\\"hi\\\" C:\\\\new\\\\\"");
    // Line breaks, tabs and the two UTF-8 bytes of a non-ASCII letter pass through raw.
    EXPECT_EQ(P::StringLiteral("two\nlines\t\xc3\xa4"), "\"two\nlines\t\xc3\xa4\"");
}

TEST(PovSerialize, FileNamesGoOutAsTheyStandOrAreRefusedWithAMessage)
{
    // Names are written without escapes, so those holding a quote or a control character are
    // refused. Backslashes at the end pass only in even number: two are accepted, one or three are
    // not, as an odd one would be left next to the closing quote.
    const std::pair<std::string, bool> cases[] = {
        {"my data\\x.df3", true},   {"C:\\new\\t.png", true},  {"dir\\\\", true},        {"\xc3\xa4.df3", true},
        {"a\"b.df3", false},        {"tab\there.df3", false},  {"line\nbreak", false},   {"del\x7f", false},
        {"dir\\", false},           {"dir\\\\\\", false},
    };
    int refused = 0;
    for (const auto& [name, writable] : cases) {
        EXPECT_EQ(P::IsWritableFileName(name), writable) << name;
        // Starts filled to prove that a refusal empties the output instead of leaving the earlier
        // text in it.
        std::string literal = "old";
        EXPECT_EQ(P::FileNameLiteral(name, literal), writable) << name;
        EXPECT_EQ(literal, writable ? "\"" + name + "\"" : "") << name;
        if (!writable) ++refused;
    }
    // Each name went through both functions, yet there is one message per refused name, so the
    // IsWritableFileName check adds none of its own.
    const auto shown = vxtest::Ui().Messages();
    ASSERT_EQ(shown.size(), static_cast<size_t>(refused));
    EXPECT_NE(shown[0].text.Find(wxT("a\"b.df3")), wxNOT_FOUND) << shown[0].text;
}

// POV-Ray reads an image by the type word: a JPEG announced as "png" stops the parse.
TEST(PovSerialize, ImageMapTypeFollowsTheExtension)
{
    const struct {
        const char* file;
        const char* expected;
    } cases[] = {
        {"a.png", "uv_mapping image_map { png \"a.png\" gamma 1.00 interpolate 2}"},
        {"dir/b.JPG", "uv_mapping image_map { jpeg \"dir/b.JPG\" gamma 1.00 interpolate 2}"},
        {"c.jpeg", "uv_mapping image_map { jpeg \"c.jpeg\" gamma 1.00 interpolate 2}"},
        {"d.tif", "uv_mapping image_map { tiff \"d.tif\" gamma 1.00 interpolate 2}"},
        {"e.TIFF", "uv_mapping image_map { tiff \"e.TIFF\" gamma 1.00 interpolate 2}"},
        {"f.xyz", ""},
        {"no_extension", ""},
    };
    for (const auto& c : cases) {
        std::string text;
        EXPECT_EQ(P::AppendImageMap(text, c.file, 1.0f, 1.0f), *c.expected != '\0') << c.file;
        EXPECT_EQ(text, c.expected) << c.file;
    }
    // An unknown extension is refused silently, unlike a name that cannot be written, which brings
    // up a message.
    EXPECT_TRUE(vxtest::Ui().Messages().empty());
}

TEST(PovSerialize, RefusedImageMapAppendsNothing)
{
    std::string text = "pigment{";
    // An empty name counts as success with nothing to append; callers can't take true to mean that
    // a map was written.
    EXPECT_TRUE(P::AppendImageMap(text, "", 0.5f, 1.0f));
    EXPECT_EQ(text, "pigment{");
    EXPECT_FALSE(P::AppendImageMap(text, "bad\"name.png", 0.5f, 1.0f));
    EXPECT_EQ(text, "pigment{");
    EXPECT_EQ(vxtest::Ui().Messages().size(), 1u);
}

TEST(PovSerialize, RefusalOnAWorkerThreadIsShownOnTheGuiThread)
{
    std::string literal;
    bool written = true;
    // The refusal only queues its message here. After the join nothing has been shown yet, and
    // RunPending, called on the test's own thread, then delivers exactly one.
    std::thread worker([&] { written = P::FileNameLiteral("a\"b", literal); });
    worker.join();
    EXPECT_FALSE(written);
    EXPECT_TRUE(vxtest::Ui().Messages().empty());
    EXPECT_EQ(vxtest::Ui().RunPending(), 1);
    EXPECT_EQ(vxtest::Ui().Messages().size(), 1u);
}

// Echoes its arguments, so the expected text shows which body was chosen and what reached it.
// Entries 4 and 11 of the colours hold different values, 0.5 and 0.75, to tell the two bodies
// apart.
class FakeMaterialText : public PovMaterialTextBuilder {
public:
    // Gets no normal text, so in this form AppendTexture has to write the normal line itself;
    // AverageTexture is handed it instead.
    std::string PigmentFinish(const std::string& indent, const float colours[12], float roughness,
                              const std::string& finish, bool filterAlpha, bool noDiffuse, bool) const override
    {
        return indent + "PF(" + P::NumberText(colours[4]) + "," + P::NumberText(roughness) + "," + finish + "," +
               (filterAlpha ? "1" : "0") + (noDiffuse ? "1" : "0") + ")\n";
    }
    std::string AverageTexture(const std::string& indent, const float colours[12], float roughness,
                               const std::string& finish, const std::string& normal, bool filterAlpha,
                               bool noDiffuse, bool) const override
    {
        return indent + "AV(" + P::NumberText(colours[11]) + "," + finish + "," + normal + "," +
               (filterAlpha ? "1" : "0") + (noDiffuse ? "1" : "0") + ")\n";
    }
};

TEST(PovSerialize, AppendTextureWrapsTheChosenMaterialBody)
{
    FakeMaterialText builder;
    // The registered pointer refers to a local object, so it must be cleared before the test
    // returns. The checks in between are EXPECTs, which don't leave the function early.
    SetPovMaterialTextBuilder(&builder);
    float colours[12] = {0, 0, 0, 1, 0.5f, 0, 0, 1, 0, 0, 0, 0.75f};

    // The leading X shows that the block is appended to the text and doesn't replace it.
    std::string pigmentForm = "X";
    P::AppendTexture(pigmentForm, "\t", 1, colours, 0.25f, "fin", "normal{bumps}\n", true, false);
    EXPECT_EQ(pigmentForm, "X\ttexture {\n\tPF(0.5,0.25,fin,10)\n\tnormal{bumps}\n\t}\n");

    std::string pigmentNoSecond;
    P::AppendTexture(pigmentNoSecond, "", 1, colours, 0.25f, "", "", false, true);
    EXPECT_EQ(pigmentNoSecond, "texture {\nPF(0.5,0.25,,01)\n}\n");

    // Form 1 alone selects the pigment body among the forms tried; 0 and 2 both give the average.
    for (int form : {0, 2}) {
        std::string average;
        P::AppendTexture(average, "", form, colours, 0.024336f, "fin", "nor", false, false);
        EXPECT_EQ(average, "texture {\nAV(0.75,fin,nor,00)\n}\n") << form;
    }

    // Without a builder the texture block is still opened and closed, only with an empty body.
    SetPovMaterialTextBuilder(nullptr);
    std::string bare;
    P::AppendTexture(bare, "\t", 0, colours, 0.0f, "fin", "nor", false, false);
    EXPECT_EQ(bare, "\ttexture {\n\t}\n");
}

} // namespace
