/*
 * Checks the text form of a camera record: a Position line of three numbers and a Direction line
 * of nine, written with six significant digits. The cases go from writing, through a round trip
 * under a comma-decimal locale, to the two line parsers, and end with ReadText on whole streams.
 * The parser and stream cases start from recognisable values, so a refused line shows as values
 * left alone. The stream cases also read one more line afterwards, because how much ReadText
 * consumes matters to whatever reads next.
 */
#include <array>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "core/CameraRecord.h"
#include "support/TestEnv.h"

namespace {

// Copies the position into a std::array so that one EXPECT_EQ compares all three numbers; built-in
// arrays would be compared by address.
std::array<double, 3> PositionOf(const CameraRecord_cls& record)
{
    return {record.position[0], record.position[1], record.position[2]};
}

TEST(CameraRecordText, WritesPositionThenDirectionAsSixDigitNumbers)
{
    CameraRecord_cls record(0.1234567, 0, -2, 0, 0, -1, 0, 1, 0, 1, 0, 0);
    EXPECT_EQ(record.ToText(), "Position=0.123457 0 -2\nDirection=0 0 -1 0 1 0 1 0 0\n");

    OrientFrame_cls frame;
    // Nine different numbers pin their order, and the first two pin the switch to exponents:
    // 123456789 keeps six digits as 1.23457e+08.
    frame.Set(1e-7, 123456789, -0.5, 2, 3, 4, 5, 6, 7);
    EXPECT_EQ(FormatDirectionLine(frame), "Direction=1e-07 1.23457e+08 -0.5 2 3 4 5 6 7\n");
    const double point[3] = {1.5, -0.25, 1e20};
    EXPECT_EQ(FormatPositionLine(point), "Position=1.5 -0.25 1e+20\n");
}

TEST(CameraRecordText, RoundTripsUnderACommaDecimalLocale)
{
    vxtest::WithCommaLocale([] {
        CameraRecord_cls record(1.5, -0.25, 1234.5, 0.6, 0, -0.8, 0, 1, 0, 0.8, 0, 0.6);
        const double anchor[3] = {9, 9, 9};
        record.SetAnchor(anchor);
        const std::string text = record.ToText();
        EXPECT_EQ(text, "Position=1.5 -0.25 1234.5\nDirection=0.6 0 -0.8 0 1 0 0.8 0 0.6\n");

        std::istringstream stream(text);
        // Differs from the written record in every position and frame number, so IsSame can hold
        // only if both lines were really taken over.
        CameraRecord_cls read(7, 7, 7, 1, 1, 1, 1, 1, 1, 1, 1, 1);
        EXPECT_TRUE(read.ReadText(stream));
        EXPECT_TRUE(read.IsSame(record));
        EXPECT_EQ(read.anchor[0], 0.0) << "the anchor is not part of the text";

        // Values with more digits come back rounded to six significant ones.
        CameraRecord_cls precise(0.1234567, 98765.4321, -1e-9, 0, 0, -1, 0, 1, 0, 1, 0, 0);
        std::istringstream rounded(precise.ToText());
        EXPECT_TRUE(read.ReadText(rounded));
        // The comparison is exact: the parsed decimals must give the same doubles as these
        // literals. The outer parentheses keep the commas in the braces from splitting the macro's
        // arguments.
        EXPECT_EQ(PositionOf(read), (std::array<double, 3>{0.123457, 98765.4, -1e-9}));
    });
}

TEST(CameraRecordText, OnlyWellFormedLinesAtTheStartChangeTheRecord)
{
    struct Case {
        const char* line;
        bool read;
        std::array<double, 3> position;
    };
    // A line counts as a whole or not at all: "Position=1 2" has two good numbers, yet 7, 8, 9
    // must all survive. Leading blanks and trailing words are accepted, but the third number must
    // end cleanly, so "3x" is refused.
    const Case cases[] = {
        {"Position=1 2 3", true, {1, 2, 3}},
        {"   Position=+1 -2e1 .5 trailing words", true, {1, -20, 0.5}},
        {"\tPosition=1\t2  3", true, {1, 2, 3}},
        {"LightPosition=1 2 3", false, {7, 8, 9}},
        {"Memo: Position=1 2 3", false, {7, 8, 9}},
        {"position=1 2 3", false, {7, 8, 9}},
        {"Position=1 2", false, {7, 8, 9}},
        {"Position=", false, {7, 8, 9}},
        {"Position=1 x 3", false, {7, 8, 9}},
        {"Position=1 2,5 3", false, {7, 8, 9}},
        {"Position=1 2 3x", false, {7, 8, 9}},
        {"Position=nan 0 0", false, {7, 8, 9}},
        {"Position=0 inf 0", false, {7, 8, 9}},
        {"Position=0 0 1e999", false, {7, 8, 9}},
        {"Position=+-1 0 0", false, {7, 8, 9}},
    };
    for (const Case& c : cases) {
        double position[3] = {7, 8, 9};
        EXPECT_EQ(ParsePositionLine(c.line, position), c.read) << c.line;
        EXPECT_EQ((std::array<double, 3>{position[0], position[1], position[2]}), c.position) << c.line;
    }

    OrientFrame_cls frame;
    frame.Set(5, 5, 5, 5, 5, 5, 5, 5, 5);
    EXPECT_FALSE(ParseDirectionLine("Direction=1 2 3 4 5 6 7 8", frame)) << "eight numbers";
    EXPECT_FALSE(ParseDirectionLine("Direction=1 2 3 4 5 6 7 8 nan", frame));
    EXPECT_FALSE(ParseDirectionLine("CamDirection=1 2 3 4 5 6 7 8 9", frame));
    // The refused lines all begin with 1, so a parser storing numbers as it goes would leave 1
    // here instead of 5.
    EXPECT_EQ(frame.direction[0], 5.0) << "nothing read, nothing changed";
    // Three axes of lengths 2, 3 and 4 show the order in the line: direction, then up, then side.
    EXPECT_TRUE(ParseDirectionLine("Direction=2 0 0 0 3 0 0 0 4", frame));
    EXPECT_EQ(frame.direction[0], 2.0) << "taken as read, not normalised";
    EXPECT_EQ(frame.up[1], 3.0);
    EXPECT_EQ(frame.side[2], 4.0);
}

TEST(CameraRecordText, ReadTextTakesItsTwoLinesAndLeavesOthersToTheNextReader)
{
    const CameraRecord_cls untouched(7, 8, 9, 0, 0, -1, 0, 1, 0, 1, 0, 0);
    struct Case {
        const char* what;
        const char* text;
        bool read;
        std::array<double, 3> position;
        double directionX;
        const char* nextLine; // what the next reader gets
    };
    // The first line is used up whatever it holds. The second is used up if it is a Direction
    // line, even a malformed one, but a line of another kind stays for the next reader.
    const Case cases[] = {
        {"both lines", "Position=1 2 3\nDirection=1 0 0 0 0 1 0 -1 0\nGridType0\n", true, {1, 2, 3}, 1, "GridType0"},
        {"CR LF lines", "Position=1 2 3\r\nDirection=1 0 0 0 0 1 0 -1 0\r\nnext\r\n", true, {1, 2, 3}, 1, "next\r"},
        // A Direction line alone is one consumed line and no record.
        {"direction alone", "Direction=1 0 0 0 0 1 0 -1 0\nPosition=1 2 3\n", false, {7, 8, 9}, 0,
         "Position=1 2 3"},
        {"other line first", "GridType0\nPosition=1 2 3\n", false, {7, 8, 9}, 0, "Position=1 2 3"},
        // A position without its direction: the position is taken, the
        // stranger stays in the stream.
        {"no direction after", "Position=1 2 3\n--AnchorPos\n", false, {1, 2, 3}, 0, "--AnchorPos"},
        {"malformed direction", "Position=1 2 3\nDirection=1 0 0\nnext\n", false, {1, 2, 3}, 0, "next"},
        {"position at the end", "Position=1 2 3", false, {1, 2, 3}, 0, ""},
        {"empty", "", false, {7, 8, 9}, 0, ""},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, since a read that returns false may still have changed the
        // position.
        CameraRecord_cls record = untouched;
        std::istringstream stream(c.text);
        EXPECT_EQ(record.ReadText(stream), c.read) << c.what;
        EXPECT_EQ(PositionOf(record), c.position) << c.what;
        EXPECT_EQ(record.frame.direction[0], c.directionX) << c.what;
        std::string next;
        // getline strips only the line feed, hence the carriage return left in "next\r"; at the
        // end of the stream next stays empty.
        std::getline(stream, next);
        EXPECT_EQ(next, c.nextLine) << c.what;
    }
}

} // namespace
