/*
 * Pins down how configuration items turn into lines of text and back. An item prints its key
 * directly followed by its value, and parsing recognises the key at the start of a line and reads
 * the rest by the item's type. A list prints its items in the order they were added and offers an
 * incoming line to them. EveryKind registers typed items with a key and a default text, and
 * ParseText feeds a whole text through such a list. Expected results are mostly exact strings, so
 * a changed number format or escape rule shows up here at once.
 */
#include <gtest/gtest.h>

#include "core/ConfItem.h"
#include "core/TextCodec.h"
#include "support/TestEnv.h"

namespace {

// One owner with an item of every kind, as a component registers them.
struct EveryKind {
    ConfItemBOOL_cls flag;
    ConfItemINT_cls count;
    ConfItemUINT_cls mask;
    ConfItemFLOAT_cls alpha;
    ConfItemDOUBLE_cls scale;
    ConfItemSTR_cls name;
    ConfItemBOOLARRAY_cls axes;
    ConfItemINTARRAY_cls sizes;
    ConfItemUINTARRAY_cls colours;
    ConfItemFLOATARRAY_cls weights;
    // Keeps the addresses of the members above, so an EveryKind has to stay where it was built
    // while its list is in use.
    ConfItemList_cls list;

    EveryKind()
    {
        list.Add(&flag, wxT("FilterValid="), wxT("1"));
        list.Add(&count, wxT("ThreadNumFilter="), wxT("4"));
        // The largest 32-bit unsigned value; read as a signed number it would stop at 2147483647.
        list.Add(&mask, wxT("SlotMask="), wxT("4294967295"));
        list.Add(&alpha, wxT("BaseAlpha="), wxT("0.5"));
        // Has more digits than are printed: six significant ones give 3.14159 in the text below.
        list.Add(&scale, wxT("TimeScale="), wxT("3.14159265"));
        list.Add(&name, wxT("FilterName="), wxT("Iso 1"));
        // The default of an array also fixes its number of elements, three here.
        list.Add(&axes, wxT("Axes="), wxT("1 0 1"));
        list.Add(&sizes, wxT("Sizes="), wxT("16 15 18 1"));
        list.Add(&colours, wxT("Colours="), wxT("7 8"));
        // The key ends in a blank instead of an equals sign: the separator is simply part of the
        // key, and nothing is put between key and value.
        list.Add(&weights, wxT("dimension "), wxT("0.25 -1.5 1e-3"));
    }
};

const char* const kEveryKindText =
    "FilterValid=1\n"
    "ThreadNumFilter=4\n"
    "SlotMask=4294967295\n"
    "BaseAlpha=0.500000\n"
    "TimeScale=3.14159\n"
    "FilterName=Iso 1\n"
    "Axes=1 0 1\n"
    "Sizes=16 15 18 1\n"
    "Colours=7 8\n"
    "dimension 0.250000 -1.500000 0.001000\n";

void ParseText(ConfItemList_cls& list, const wxString& text)
{
    // wxSplit treats a backslash before the separator as an escape by default. Passing a null
    // character turns that off, so backslashes reach the items unchanged.
    for (const wxString& line : wxSplit(text, wxT('\n'), wxT('\0'))) list.ParseLine(line.ToStdWstring());
}

TEST(ConfItem, EveryKindPrintsTheExactLines)
{
    EveryKind owner;
    EXPECT_EQ(owner.list.ToText(), wxString(kEveryKindText));
}

TEST(ConfItem, EveryKindRoundTripsByteForByte)
{
    EveryKind source;
    // The changed values differ from the defaults the target starts with, so the texts can only
    // agree if the lines were really parsed.
    source.flag.flag = false;
    source.count.value = -17;
    source.mask.value = 3000000000u;
    // 0.125 fits into six decimals and 1e-7 into six significant digits, so neither loses anything
    // when printed. A value with more digits would not come back equal.
    source.alpha.value = 0.125f;
    source.scale.value = 1e-7;
    // Combines a line break, which would split the line, with an equals sign and a backslash,
    // which must not be taken for a key separator or an escape.
    source.name.SetValue(wxT("two\nlines = \\ back"));
    source.sizes.values[2] = -3;
    source.weights.values[1] = 2.5f;
    const wxString written = source.list.ToText();

    EveryKind target;
    ParseText(target.list, written);
    EXPECT_EQ(target.list.ToText(), written);
    EXPECT_EQ(target.mask.value, 3000000000u);
    EXPECT_EQ(target.name.GetValue(), wxT("two\nlines = \\ back"));
    EXPECT_DOUBLE_EQ(target.scale.value, 1e-7);
}

TEST(ConfItem, SameBytesUnderACommaDecimalLocale)
{
    // Number formatting and parsing of the C library follow the locale, which would give 0,500000
    // here. The files must stay readable across locales, so printing and parsing are both checked
    // inside the callback.
    vxtest::WithCommaLocale([] {
        EveryKind owner;
        EXPECT_EQ(owner.list.ToText(), wxString(kEveryKindText));
        ParseText(owner.list, wxT("BaseAlpha=0.75\nTimeScale=2.5e-3\ndimension 1.5 2.5 3.5\n"));
        EXPECT_FLOAT_EQ(owner.alpha.value, 0.75f);
        EXPECT_DOUBLE_EQ(owner.scale.value, 2.5e-3);
        EXPECT_FLOAT_EQ(owner.weights.values[2], 3.5f);
        EXPECT_EQ(owner.alpha.ToLine(), wxT("BaseAlpha=0.750000\n"));
    });
}

TEST(ConfItem, KeyMatchesOnlyAtTheStartOfTheLine)
{
    ConfItemINT_cls jitter(wxT("Jitter="), wxT("0"));
    EXPECT_FALSE(jitter.Parse(L"PovJitter=5"));
    EXPECT_EQ(jitter.value, 0);
    // The key also occurs inside the value of another item, which must not count as a match.
    EXPECT_FALSE(jitter.Parse(L"FilterName=Jitter=9"));
    EXPECT_EQ(jitter.value, 0);
    // Blanks before the key are skipped, while the letters in PovJitter above are not.
    EXPECT_TRUE(jitter.Parse(L"  Jitter=7"));
    EXPECT_EQ(jitter.value, 7);
    EXPECT_TRUE(jitter.Parse(L"Jitter=3\r"));
    EXPECT_EQ(jitter.value, 3);
    EXPECT_EQ(jitter.GetValueText(), wxT("3"));
}

TEST(ConfItem, ListOffersTheLineToEveryItem)
{
    ConfItemINT_cls first, second, other;
    ConfItemList_cls list;
    list.Add(&first, wxT("Size="), wxT("1"));
    list.Add(&second, wxT("Size="), wxT("2"));
    list.Add(&other, wxT("Other="), wxT("3"));
    // The search does not stop at the first match, so two items sharing a key both take the value.
    // The answer is true when some item recognised the line.
    EXPECT_TRUE(list.ParseLine(L"Size=9"));
    EXPECT_EQ(first.value, 9);
    EXPECT_EQ(second.value, 9);
    EXPECT_EQ(other.value, 3);
    EXPECT_FALSE(list.ParseLine(L"Unknown=1"));
}

TEST(ConfItem, ValueTextKeepsEverythingBehindTheKey)
{
    ConfItemSTR_cls name(wxT("FilterName="), wxT("x"));
    // Only the first key is removed. The blank after it and the second occurrence of the key
    // belong to the value.
    ASSERT_TRUE(name.Parse(L"FilterName= FilterName=b"));
    EXPECT_EQ(name.GetValue(), wxT(" FilterName=b"));
}

struct NumberCase {
    const wchar_t* valueText;
    int32_t asInt;
    uint32_t asUInt;
    bool asBool;
};

TEST(ConfItem, NumbersReadLikeTheCLibrary)
{
    // Reading stops at the first character that is no digit, so 12abc gives 12 and abc gives 0.
    // Out of range values are clamped: 4294967295 becomes 2147483647 as a signed number. A
    // negative number wraps when read as unsigned, so -1 gives 4294967295, and -99999999999 ends
    // at that same maximum.
    const NumberCase cases[] = {
        {L"12abc", 12, 12u, true},
        {L"", 0, 0u, false},
        {L" 7", 7, 7u, true},
        {L"abc", 0, 0u, false},
        {L"5", 5, 5u, true},
        {L"-1", -1, 4294967295u, true},
        {L"+42", 42, 42u, true},
        {L"4294967295", 2147483647, 4294967295u, true},
        {L"99999999999", 2147483647, 4294967295u, true},
        {L"-99999999999", INT32_MIN, 4294967295u, true},
    };
    for (const NumberCase& c : cases) {
        ConfItemINT_cls number(wxT("N="), wxT("0"));
        ConfItemUINT_cls unsignedNumber(wxT("N="), wxT("0"));
        ConfItemBOOL_cls flag(wxT("N="), wxT("0"));
        const std::wstring line = std::wstring(L"N=") + c.valueText;
        // True means that the key matched, not that a number followed: the empty text and abc are
        // accepted as well and read as 0.
        EXPECT_TRUE(number.Parse(line));
        EXPECT_TRUE(unsignedNumber.Parse(line));
        EXPECT_TRUE(flag.Parse(line));
        EXPECT_EQ(number.value, c.asInt) << line;
        EXPECT_EQ(unsignedNumber.value, c.asUInt) << line;
        EXPECT_EQ(flag.flag, c.asBool) << line;
    }
}

TEST(ConfItem, PrintedFormsMatchTheCLibrary)
{
    // Any number but 0 reads as true, and true is printed as 1, so the 5 is not kept.
    ConfItemBOOL_cls flag(wxT("B="), wxT("5"));
    EXPECT_EQ(flag.ToLine(), wxT("B=1\n"));
    ConfItemFLOAT_cls tenth(wxT("F="), wxT("0.1"));
    EXPECT_EQ(tenth.ToLine(), wxT("F=0.100000\n"));
    // Six fixed decimals cannot show 0.0000001, so a float this small is written as zero.
    ConfItemFLOAT_cls tiny(wxT("F="), wxT("0.0000001"));
    EXPECT_EQ(tiny.ToLine(), wxT("F=0.000000\n"));
    ConfItemDOUBLE_cls pi(wxT("D="), wxT("3.14159265"));
    EXPECT_EQ(pi.ToLine(), wxT("D=3.14159\n"));
    // Eight digits before the point exceed the six significant ones, which switches the output to
    // an exponent and rounds 1.2345678 to 1.23457.
    ConfItemDOUBLE_cls large(wxT("D="), wxT("12345678"));
    EXPECT_EQ(large.ToLine(), wxT("D=1.23457e+07\n"));
    ConfItemUINT_cls all(wxT("U="), wxT("-1"));
    EXPECT_EQ(all.ToLine(), wxT("U=4294967295\n"));
    // Parse takes a line without its line break, so the one added by ToLine is cut off first.
    ASSERT_TRUE(all.Parse(all.ToLine().BeforeLast(wxT('\n')).ToStdWstring()));
    EXPECT_EQ(all.value, 4294967295u); // a printed value reads back as itself
}

TEST(ConfItem, StringEscapesLineBreaksAndSkips)
{
    ConfItemSTR_cls memo(wxT("Memo="), wxT("x"));
    memo.SetValue(wxT("a\nb"));
    EXPECT_EQ(memo.ToLine(), wxT("Memo=a\\nb\n"));
    EXPECT_EQ(memo.GetValueStr(), wxT("a\nb"));
    ASSERT_TRUE(memo.Parse(L"Memo=c\\nd"));
    EXPECT_EQ(memo.GetValue(), wxT("c\nd"));

    // This value keeps the item out of the written text altogether, while GetValueStr still
    // returns it.
    memo.SetValue(wxT("!!SKIP!!"));
    EXPECT_EQ(memo.ToLine(), wxT(""));
    EXPECT_EQ(memo.GetValueStr(), wxT("!!SKIP!!"));
    ConfItemList_cls list;
    ConfItemINT_cls after;
    // Put into the list directly, because Add would give the item a key and default of its own and
    // replace the value set above.
    list.items.push_back(&memo);
    list.Add(&after, wxT("After="), wxT("2"));
    EXPECT_EQ(list.ToText(), wxT("After=2\n"));
}

TEST(ConfItem, StringValuesReadBackAsWritten)
{
    // Backslashes next to the letter n, in paths and in text, must not turn
    // into line breaks on the way through a file, nor carriage returns that
    // end a value pass for the CR of a CR LF line end, which every line
    // reader drops.
    for (const wxString value : {wxString(wxT("C:\\new\\data")), wxString(wxT("#debug \"\\n\"")),
                                 wxString(wxT("/home/u/a\\nb.df3")), wxString(wxT("two\nlines\\\n")),
                                 wxString(wxT("\\\\server\\share\\")), wxString(wxT("\\")), wxString(wxT("\r\r\r")),
                                 wxString(wxT("ends\r")), wxString(wxT("back\\\r")), wxString(wxT("in\rside")),
                                 wxString(wxT("C:\\dir\\r")), wxString(wxT("\\r\r"))}) {
        ConfItemSTR_cls written(wxT("Path="), wxT("x"));
        written.SetValue(value);
        const wxString line = written.ToLine();
        // The one line break is the terminator, so the value itself contributed none.
        EXPECT_EQ(line.Freq(wxT('\n')), 1) << line << " is one line";
        std::wstring readLine = line.BeforeLast(wxT('\n')).ToStdWstring();
        // Does what a line reader does to CR LF ends. A value ending in a carriage return only
        // survives if it was written in a form this call leaves alone.
        StripTrailingCR(readLine);
        // Starts with another value, so a Parse that changes nothing cannot pass.
        ConfItemSTR_cls read(wxT("Path="), wxT("y"));
        ASSERT_TRUE(read.Parse(readLine));
        EXPECT_EQ(read.GetValue(), value) << line;
        EXPECT_EQ(read.ToLine(), line);
    }

    // Lines of older files read as before, except that a doubled backslash is one.
    struct Case {
        const wchar_t* line;
        const wchar_t* value;
    };
    // Backslash and n become a line break, and a doubled backslash becomes one. Pairs are taken
    // from the left: two backslashes and n give a backslash and the letter n, while three and n
    // give a backslash and a line break. A backslash before another letter, as in the data and rgb
    // paths, or at the end stays as it is.
    for (const Case& c : {Case{L"Path=a\\nb", L"a\nb"}, Case{L"Path=C:\\data\\x", L"C:\\data\\x"},
                          Case{L"Path=C:\\\\data", L"C:\\data"}, Case{L"Path=end\\", L"end\\"},
                          Case{L"Path=\\\\n", L"\\n"}, Case{L"Path=\\\\\\n", L"\\\n"},
                          Case{L"Path=C:\\rgb\\x", L"C:\\rgb\\x"}, Case{L"Path=a\r", L"a"}}) {
        ConfItemSTR_cls item(wxT("Path="), wxT("x"));
        ASSERT_TRUE(item.Parse(c.line));
        EXPECT_EQ(item.GetValue(), wxString(c.value)) << wxString(c.line);
    }
}

TEST(ConfItem, ArraysReadTheirCountAndStopAtTheFirstBadElement)
{
    ConfItemFLOATARRAY_cls floats(wxT("F="), wxT("9 9 9"));
    ASSERT_EQ(floats.count, 3u);
    // Two values for three elements leave the third at its default of 9.
    floats.Parse(L"F=1 2");
    EXPECT_EQ(floats.GetValueStr(), wxT("1.000000 2.000000 9.000000"));
    floats.Parse(L"F=1 2 3 4 5");
    EXPECT_EQ(floats.GetValueStr(), wxT("1.000000 2.000000 3.000000"));
    // The x ends the reading, so the 8 is never reached, and elements two and three keep what the
    // line before gave them.
    floats.Parse(L"F=7 x 8");
    EXPECT_EQ(floats.GetValueStr(), wxT("7.000000 2.000000 3.000000"));

    ConfItemBOOLARRAY_cls flags(wxT("B="), wxT("0 0 0"));
    // Only 0 and 1 are valid elements here, unlike in a single flag, so the 2 stops the reading.
    flags.Parse(L"B=1 2 1");
    EXPECT_EQ(flags.GetValueStr(), wxT("1 0 0"));

    ConfItemUINTARRAY_cls unsignedValues(wxT("U="), wxT("1 2"));
    unsignedValues.Parse(L"U=  4000000000 5");
    EXPECT_EQ(unsignedValues.ToLine(), wxT("U=4000000000 5\n"));
}

// The count is one plus the blanks from the second character on. Two adjacent blanks therefore
// count twice, which gives 3 for two numbers, while a leading blank counts for nothing and an
// empty text still gives 1.
TEST(ConfItem, CountTokensCountsBlanksAfterTheFirstCharacter)
{
    EXPECT_EQ(ConfArray_cls::CountTokens(wxT("1 1 1")), 3);
    EXPECT_EQ(ConfArray_cls::CountTokens(wxT("")), 1);
    EXPECT_EQ(ConfArray_cls::CountTokens(wxT("1  2")), 3);
    EXPECT_EQ(ConfArray_cls::CountTokens(wxT(" 1")), 1);
}

TEST(ConfItem, EmptyDefaultRenamesAndKeepsTheValue)
{
    ConfItemSTR_cls fresh;
    fresh.Init(wxT("Name="), wxT(""));
    // An empty default sets the key only, so the value from construction stays.
    EXPECT_EQ(fresh.GetValueText(), wxT("NONE"));
    EXPECT_EQ(fresh.GetKey(), wxT("Name="));

    ConfItemINT_cls value(wxT("Old="), wxT("5"));
    ConfItemList_cls list;
    // Without defaults, Add still assigns the new key but leaves the value at 5 instead of 9.
    list.useDefaults = false;
    list.Add(&value, wxT("New="), wxT("9"));
    EXPECT_EQ(value.ToLine(), wxT("New=5\n"));
}

TEST(ConfItem, CopiedListPointsAtTheSourceItems)
{
    ConfItemINT_cls value(wxT("V="), wxT("1"));
    ConfItemList_cls source;
    source.Add(&value, wxT("V="), wxT("1"));
    ConfItemList_cls copy;
    // The copy shares the item pointers, so a line parsed through it changes the original item.
    copy = source;
    copy.ParseLine(L"V=8");
    EXPECT_EQ(value.value, 8);
}

TEST(ConfItem, DefaultConstructedItemsSayNone)
{
    ConfItemSTR_cls text;
    ConfItemINTARRAY_cls array;
    EXPECT_EQ(text.GetKey(), wxT("NONE"));
    EXPECT_EQ(text.GetValue(), wxT("NONE"));
    EXPECT_EQ(array.count, 0u);
    EXPECT_EQ(array.GetValueStr(), wxT(""));
}

} // namespace
