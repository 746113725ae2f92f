/*
 * Checks the text form of animation parameters and their keys: the block a parameter writes and
 * reads back, the single key line, and the clipboard text. The block tests push a string through
 * ReadBlock and look both at the keys the parameter ends up with and at what is left in the
 * stream, so the exact place where reading stops is part of the contract. The paste tests start
 * from a fixture with three keys and also watch the shared command history, because a paste has to
 * be one undo step or leave no step.
 */
#include <sstream>
#include <string>

#include "AnimationFixture.h"
#include "core/RefusedLines.h"
#include "core/TextCodec.h"
#include "support/RecordingPresenter.h"
#include "support/TestEnv.h"

namespace {

using ParameterText = AnimationTest;

// Offers the first line to the parameter the way an owner's section reader
// does and hands it the rest as the stream.
void ReadBlock(Parameter_cls& p, const std::string& text, std::string* rest = nullptr)
{
    std::istringstream stream(text);
    std::string header;
    // The header has to be off the stream before ReadConfig runs: the parameter gets that line as
    // an argument and goes on reading from the line after it.
    std::getline(stream, header);
    StripTrailingCR(header);
    p.ReadConfig(stream, DecodeLenient(header));
    // What ReadConfig left unread is collected line by line. A newline is added after a last line
    // that had none, and an empty string means that the reader used up the stream.
    if (rest) {
        std::string line;
        rest->clear();
        while (std::getline(stream, line)) *rest += line + "\n";
    }
}

std::string Utf8(const wxString& text) { return EncodeUtf8(text); }

// ClearKeys with a value leaves one key at time 0. Its line reads as time 0, dimension 1, type 1,
// value 32 and two zero tangents. The setting lines end with a bare newline and the key line with
// CR LF, so the comparison is byte for byte.
TEST_F(ParameterText, ConstantBaseAlphaIsTheExactEightLineBlock)
{
    Parameter_cls alpha(1, wxT("BaseAlpha"));
    const double value = 32.0;
    alpha.ClearKeys(&value);
    EXPECT_EQ(Utf8(alpha.WriteConfig()), "Parameter_BaseAlpha\n"
                                         "dimension 1\n"
                                         "timeDepend 0\n"
                                         "visible 1\n"
                                         "show 1\n"
                                         "selectable 1\n"
                                         "itemnum 1\n"
                                         "0 1 1 32 0 0\r\n");
}

TEST_F(ParameterText, KeyLineHasNineSignificantDigitsAndEndsWithCrLf)
{
    // With three components the line is time, dimension, type, then three values, three first
    // tangents and three second tangents, twelve fields in all. HERMITE_AUTO is written as 1 and
    // STEP, below, as 4.
    KeyFrame_cls key(3);
    const double values[3] = {1, 2, 3};
    const double tangent[3] = {0.1, 0, 0};
    key.Set(0.5, KeyFrameType::HERMITE_AUTO, values, tangent, tangent, true);
    EXPECT_EQ(Utf8(key.ToText()), "0.5 3 1 1 2 3 0.1 0 0 0.1 0 0\r\n");

    // One third shows the cut at nine digits. The null tangents come out as zeros, and the comma
    // locale must not turn the decimal point into a comma, which would make the file depend on the
    // user's settings.
    KeyFrame_cls third(1);
    const double oneThird = 1.0 / 3;
    third.Set(oneThird, KeyFrameType::STEP, &oneThird, nullptr, nullptr, false);
    vxtest::WithCommaLocale([&] { EXPECT_EQ(Utf8(third.ToText()), "0.333333333 1 4 0.333333333 0 0\r\n"); });
}

TEST_F(ParameterText, BlockRoundTripKeepsKeysToNineDigitsAndTheSettings)
{
    // The keys go in out of time order, 0.25 before 1/7, and the parameter keeps them sorted.
    // Index 0 is therefore the key at 1/7 in both the source and the copy, which lets the loop
    // below compare them index by index.
    SetFrameCount(7);
    Parameter_cls source(3, wxT("CamPos"));
    source.SetTimeDependentFlag(true);
    source.SetVisible(false);
    source.SetShown(false);
    const double a[3] = {1.0 / 3, -2.5e-7, 123456789.123};
    const double b[3] = {-0.1, 1e300, 42.0};
    const double tangent[3] = {0.7, -1.0 / 7, 2.0};
    source.InsertKey(0.25, a, KeyFrameType::HERMITE, tangent, tangent);
    // Automatic tangents are recomputed from the read values, so the stored
    // kinds show the nine digits of every field.
    source.InsertKey(1.0 / 7, b, KeyFrameType::LINEAR, tangent, tangent);
    source.InsertKey(0.9, a, KeyFrameType::STEP, nullptr, nullptr);
    // Selection has no field in the key line, so this key serves to show that the flag is not
    // carried over to the copy.
    source.SetKeySelected(0, true);

    std::string written;
    // Writing and reading both run under the comma locale, since a mistake made the same way on
    // both sides would be caught only by the value checks further down.
    vxtest::WithCommaLocale([&] { written = Utf8(source.WriteConfig()); });
    Parameter_cls read(3, wxT("CamPos"));
    vxtest::WithCommaLocale([&] { ReadBlock(read, written); });

    // The second text must equal the first because a number already cut to nine digits gives the
    // same nine digits when it is written again.
    EXPECT_EQ(Utf8(read.WriteConfig()), written) << "every number reads back as written";
    EXPECT_TRUE(read.IsTimeDependent());
    EXPECT_FALSE(read.IsVisible());
    EXPECT_FALSE(read.IsShown());
    ASSERT_EQ(read.GetKeyCount(), 3);
    EXPECT_EQ(read.CountSelectedKeys(), 0) << "keys come back unselected";
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(read.GetKey(i)->type, source.GetKey(i)->type);
        // Nine significant digits leave a time below 1 off by at most 5e-10. The values span 1e-7
        // to 1e300, so their tolerance is relative: 123456789.123 is written as 123456789, an
        // error of 0.123 where about 1.23 is allowed.
        EXPECT_NEAR(read.GetKeyTime(i), source.GetKeyTime(i), 1e-9);
        for (int c = 0; c < 3; ++c) {
            const double expected = source.GetKeyValues(i)[c];
            EXPECT_NEAR(read.GetKeyValues(i)[c], expected, std::abs(expected) * 1e-8);
            EXPECT_NEAR(read.GetKeyTangent1(i)[c], source.GetKeyTangent1(i)[c], 1e-9);
        }
    }
}

TEST_F(ParameterText, ReaderHandlesCountsTruncationAndOrder)
{
    Parameter_cls p(1, wxT("Isovalue"));
    const double v = 5.0;
    // Gives the parameter one key first, so that the count of zero below proves the old key was
    // removed and not merely that none was added.
    p.ClearKeys(&v);
    ReadBlock(p, "Parameter_Isovalue\r\ndimension 1\r\ntimeDepend 1\r\nitemnum 0\r\n");
    EXPECT_EQ(p.GetKeyCount(), 0) << "itemnum 0 gives a parameter without keys";

    std::string rest;
    // Three lines at 0.8, 0.2 and 0.2 must be sorted stably: the LINEAR key with type 0 stays
    // ahead of the STEP key with type 4 at the same time. The block also lacks the visible, show
    // and selectable lines, which are optional.
    ReadBlock(p,
              "Parameter_Isovalue\ndimension 1\ntimeDepend 1\nitemnum 3\n"
              "0.8 1 0 8 0 0\n0.2 1 0 2 0 0\n0.2 1 4 3 0 0\nNextSection=1\n",
              &rest);
    ASSERT_EQ(p.GetKeyCount(), 3);
    EXPECT_EQ(StateOf(p).times, (std::vector<double>{0.2, 0.2, 0.8})) << "sorted by time after reading";
    EXPECT_EQ(p.GetKey(0)->type, KeyFrameType::LINEAR) << "equal times keep their file order";
    EXPECT_EQ(rest, "NextSection=1\n") << "the reader takes exactly its block";

    // The block replaces the three keys from the previous read by the one it holds. The count is
    // an upper limit for the loop and no promise about the number of lines.
    ReadBlock(p, "Parameter_Isovalue\ndimension 1\nitemnum 100000000\n0.5 1 0 7 0 0\n");
    ASSERT_EQ(p.GetKeyCount(), 1) << "a count beyond the file ends at end of file";
    EXPECT_DOUBLE_EQ(p.GetKeyValues(0)[0], 7.0);

    // The word stands where the first tangent belongs. Unlike a nan or an infinity, which end the
    // block, it spoils just its own field, and the time and value read before it are kept.
    ReadBlock(p, "Parameter_Isovalue\ndimension 1\nitemnum 1\n0.5 1 0 7 junk 0\n");
    ASSERT_EQ(p.GetKeyCount(), 1);
    EXPECT_DOUBLE_EQ(p.GetKeyValues(0)[0], 7.0);
    EXPECT_EQ(p.GetKeyTangent1(0)[0], 0.0) << "an unreadable field leaves the key as allocated";
}

TEST_F(ParameterText, HeaderMatchesTheWholeLine)
{
    // The box starts with value 1 and the block carries 9, so the value alone tells whether a
    // header was accepted.
    Parameter_cls box(1, wxT("Box"));
    const double v = 1.0;
    box.ClearKeys(&v);
    const std::string block = "dimension 1\nitemnum 1\n0 1 0 9 0 0\n";
    // The three headers contain the right text with something after or before it, so a prefix or
    // substring search would wrongly accept at least one of them. BoxSize is the practical case:
    // its name begins with that of another parameter.
    for (const char* header : {"Parameter_BoxSize", "xParameter_Box", "# Parameter_Box"}) {
        ReadBlock(box, std::string(header) + "\n" + block);
        EXPECT_DOUBLE_EQ(box.GetKeyValues(0)[0], 1.0) << header;
    }
    // ReadBlock strips the CR, and the parameter itself has to ignore the two blanks in front and
    // the one behind.
    ReadBlock(box, "  Parameter_Box \r\n" + block);
    EXPECT_DOUBLE_EQ(box.GetKeyValues(0)[0], 9.0) << "blanks around the header are allowed";
}

TEST_F(ParameterText, BlockOfAnotherDimensionIsRefusedWithAMessage)
{
    Parameter_cls p(3, wxT("CamPos"));
    const double values[3] = {1, 2, 3};
    p.ClearKeys(values);
    // The whole key state is saved, because a refused block must leave more than the number of
    // keys unchanged.
    const KeyState before = StateOf(p);
    std::string rest;
    // The second key line is far too short for 100 components, yet it is still skipped: refusing a
    // block means passing over its announced lines, so that they do not reach the next reader as
    // unknown text.
    ReadBlock(p,
              "Parameter_CamPos\ndimension 100\ntimeDepend 0\nitemnum 2\n"
              "0 100 1 1 2 3 4 5 6\n0.5 100 1 1 2 3\nAfter=1\n",
              &rest);
    EXPECT_EQ(StateOf(p), before) << "the keys it had stay";
    EXPECT_EQ(p.GetDimension(), 3);
    EXPECT_EQ(rest, "After=1\n") << "the refused block's key lines are passed over";
    ASSERT_EQ(vxtest::Ui().Messages().size(), 1u);
    EXPECT_NE(vxtest::Ui().Messages()[0].text.Find(wxT("dimension discrepancy")), wxNOT_FOUND);
    // The first 29 characters are the header with 16 letters and a newline, then the dimension
    // line with 11 and a newline. The dimension written later is still the parameter's own.
    EXPECT_EQ(Utf8(p.WriteConfig()).substr(0, 29), "Parameter_CamPos\ndimension 3\n");
}

// A block never trusts its count: reading ends at the first line that is not
// a key (or holds a number that is not finite), says so naming the parameter,
// and leaves that line to the readers after it. A block that loses every key
// so leaves the parameter as it was, and one refused for its dimension takes
// none of its settings either.
TEST_F(ParameterText, KeyLinesEndAtTheFirstLineThatIsNotAKey)
{
    // The times are those the parameter holds afterwards, the rest is what the next reader would
    // find, and the last flag says whether one message is expected.
    struct Case {
        const char* name;
        std::string block;
        std::vector<double> times;
        bool timeDependent;
        std::string rest;
        bool reported;
    };
    // The head switches time dependence on, which a new parameter has off. A true flag afterwards
    // therefore shows that the settings were taken even where no key was.
    const std::string head = "Parameter_Iso\ndimension 1\ntimeDepend 1\n";
    // An expected time of 0.7 means that the parameter kept the key it was seeded with. The block
    // cut before its count line announces no keys, so none are missing and it is not reported,
    // although its settings still apply.
    const Case cases[] = {
        {"count beyond the key lines", head + "itemnum 3\n0.2 1 0 2 0 0\nIsoColor=1\n--Volume\n", {0.2}, true,
         "IsoColor=1\n--Volume\n", true},
        {"a value that is not a number", head + "itemnum 2\n0.2 1 0 2 0 0\n0.5 1 0 nan 0 0\nAfter=1\n", {0.2}, true,
         "0.5 1 0 nan 0 0\nAfter=1\n", true},
        // A block that loses all its keys leaves the parameter with the keys it had.
        {"an infinite time", head + "itemnum 1\ninf 1 0 2 0 0\nAfter=1\n", {0.7}, true, "inf 1 0 2 0 0\nAfter=1\n",
         true},
        {"an infinite tangent", head + "itemnum 1\n0.3 1 0 2 -inf 0\n", {0.7}, true, "0.3 1 0 2 -inf 0\n", true},
        {"a value that is no number", head + "itemnum 1\n0 1 1 nan 0 0\n", {0.7}, true, "0 1 1 nan 0 0\n", true},
        {"the exact count", head + "itemnum 1\n0.2 1 0 2 0 0\nAfter=1\n", {0.2}, true, "After=1\n", false},
        {"cut before its count line", head + "IsoColor=1\n--Volume\n", {0.7}, true, "IsoColor=1\n--Volume\n", false},
        {"refused for its dimension",
         "Parameter_Iso\ndimension 2\ntimeDepend 1\nvisible 0\nshow 0\nselectable 0\nitemnum 2\n"
         "0 2 1 1 2 0 0 0 0\n--Volume\n",
         {0.7}, false, "--Volume\n", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The presenter is shared by the rows, so messages of an earlier row would be counted
        // again without this reset.
        vxtest::Ui().Reset();
        Parameter_cls p(1, wxT("Iso"));
        const double v = 7.0;
        p.InsertKey(0.7, &v, KeyFrameType::LINEAR, nullptr, nullptr);
        std::string rest;
        ReadBlock(p, c.block, &rest);
        EXPECT_EQ(StateOf(p).times, c.times);
        EXPECT_EQ(rest, c.rest);
        EXPECT_EQ(p.IsTimeDependent(), c.timeDependent);
        // Only the block refused for its dimension gets here. It carries visible 0, show 0 and
        // selectable 0, so flags that are still true prove that none of its settings leaked in.
        if (!c.timeDependent) {
            EXPECT_TRUE(p.IsVisible());
            EXPECT_TRUE(p.IsShown());
            EXPECT_TRUE(p.IsSelectable());
        }
        const auto messages = vxtest::Ui().Messages();
        EXPECT_EQ(messages.size(), c.reported ? 1u : 0u);
        if (c.reported && !messages.empty())
            EXPECT_NE(messages[0].text.Find(wxT("Parameter_Iso")), wxNOT_FOUND) << messages[0].text;
    }
}

// While a file is read its refused lines are counted for the one message at
// the end instead of each block saying so: the lines of a block refused
// whole are counted here, a key line left to the other readers is not (it is
// counted where nobody takes it).
TEST_F(ParameterText, RefusedLinesAreCountedInsteadOfReportedWhileAFileIsRead)
{
    // The first row counts to 6: the header, the dimension, timeDepend and itemnum lines and two
    // key lines. The line After=1 belongs to somebody else and is not included.
    const struct {
        const char* name;
        std::string block;
        int counted;
    } cases[] = {
        {"refused for its dimension", "Parameter_Iso\ndimension 2\ntimeDepend 1\nitemnum 2\n0 2 1 1 2 0 0 0 0\n"
                                      "0.5 2 1 1 2 0 0 0 0\nAfter=1\n", 6},
        {"a key line that is no key", "Parameter_Iso\ndimension 1\nitemnum 2\n0.2 1 0 2 0 0\n0.5 1 0 nan 0 0\n", 0},
        {"a whole block", "Parameter_Iso\ndimension 1\nitemnum 1\n0.2 1 0 2 0 0\n", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        vxtest::Ui().Reset();
        Parameter_cls p(1, wxT("Iso"));
        const double v = 7.0;
        p.InsertKey(0.7, &v, KeyFrameType::LINEAR, nullptr, nullptr);
        // The counter has to exist before the block is read, because its presence is what turns
        // the messages into a count. Without it the first two rows would each raise a message, as
        // the previous test shows.
        RefusedLineCount refused;
        ReadBlock(p, c.block);
        EXPECT_EQ(refused.Lines(), c.counted);
        EXPECT_TRUE(vxtest::Ui().Messages().empty());
    }
}

TEST_F(ParameterText, KeyLineNeverFillsMoreThanTheKeyHolds)
{
    KeyFrame_cls key(2);
    // The line announces five components: values 1 to 5, first tangents 6 to 10, second tangents
    // 11 to 15. The key holds two, so it takes the first two of each group and answers false.
    // Counting by its own size would have read 3 and 4 as tangents.
    EXPECT_FALSE(key.FromText(wxT("0.5 5 3 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15")));
    EXPECT_EQ(key.values, (std::vector<double>{1, 2}));
    EXPECT_EQ(key.tangent1, (std::vector<double>{6, 7})) << "fields are found by the line's own layout";
    EXPECT_EQ(key.tangent2, (std::vector<double>{11, 12}));
    EXPECT_EQ(key.GetDimension(), 2u);

    KeyFrame_cls other(2);
    // The dimension 4000000000 does not fit a signed 32-bit integer and must be refused before it
    // is used to work out field positions. The last line shows that tabs, double blanks and a
    // trailing blank are harmless.
    EXPECT_FALSE(other.FromText(wxT("0.5 4000000000 1 1 2")));
    EXPECT_FALSE(other.FromText(wxT("")));
    EXPECT_TRUE(other.FromText(wxT("\t0.25  2 0 1 2 3 4 5 6 ")));
    EXPECT_EQ(other.time, 0.25);
}

// ---- clipboard text

class ParameterPaste : public AnimationTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first because the frame count and keys are built on the state it
        // prepares. The set-up must leave no command in the history, since tests below compare its
        // position with 0.
        AnimationTest::SetUp();
        SetFrameCount(100);
        p.SetTimeDependentFlag(true);
        AddKeys(p, {{0.0, 0.0}, {0.2, 2.0}, {0.3, 3.0}}, KeyFrameType::LINEAR);
    }
    Parameter_cls p{1, wxT("Iso")};
};

TEST_F(ParameterPaste, CopiedKeysLandFromTheCurrentTimeAndBeyondOneAreDropped)
{
    p.SetKeySelected(1, true);
    p.SetKeySelected(2, true);
    // The copied text holds just the header, dimension, count and selected keys. The settings
    // lines of a full block are left out, so a paste cannot change them.
    const wxString text = p.CopyKeysText();
    EXPECT_EQ(Utf8(text), "Parameter_Iso\ndimension 1\nitemnum 2\n0.2 1 0 2 0 0\r\n0.3 1 0 3 0 0\r\n");

    Parameter_cls target(1, wxT("Iso"));
    const double zero = 0.0;
    target.ClearKeys(&zero);
    target.SetTimeDependentFlag(true);
    // The first copied key lands on the given time and the others keep their distance to it: the
    // shift is 0.5 - 0.2 = 0.3, which takes 0.3 to 0.6. The target's own key at 0 makes three.
    target.PasteKeysText(text, 0.5);
    ASSERT_EQ(target.GetKeyCount(), 3);
    EXPECT_DOUBLE_EQ(target.GetKeyTime(1), 0.5);
    EXPECT_DOUBLE_EQ(target.GetKeyTime(2), 0.6);
    EXPECT_DOUBLE_EQ(target.GetKeyValues(2)[0], 3.0);
    EXPECT_EQ(target.CountSelectedKeys(), 0);

    GetCommandHistory().Undo();
    EXPECT_EQ(target.GetKeyCount(), 1) << "one undo removes the whole paste";

    target.PasteKeysText(text, 0.95);
    ASSERT_EQ(target.GetKeyCount(), 2) << "the key that would land at 1.05 is dropped";
    EXPECT_DOUBLE_EQ(target.GetKeyTime(1), 0.95);
}

TEST_F(ParameterPaste, PasteOntoAKeyOverwritesItAndUndoRestoresIt)
{
    const KeyState before = StateOf(p);
    // The key's own time 0.7 does not matter, as it is the first one and lands on 0.2, where index
    // 1 already sits. The count stays 3, and undo has to bring back the overwritten value as well.
    p.PasteKeysText(wxT("Parameter_Iso\r\ndimension 1\r\nitemnum 1\r\n0.7 1 0 9 0 0\r\n"), 0.2);
    ASSERT_EQ(p.GetKeyCount(), 3);
    EXPECT_DOUBLE_EQ(p.GetKeyValues(1)[0], 9.0);
    GetCommandHistory().Undo();
    EXPECT_EQ(StateOf(p), before);
}

TEST_F(ParameterPaste, ForeignOrEmptyTextChangesNothing)
{
    const KeyState before = StateOf(p);
    // In turn: nothing at all, text without a header, a header that merely begins with this
    // parameter's name, and a header with no count line.
    for (const wxString& text : {wxString(), wxString(wxT("hello")),
                                 wxString(wxT("Parameter_IsoX\ndimension 1\nitemnum 1\n0.5 1 0 9 0 0\n")),
                                 wxString(wxT("Parameter_Iso\ndimension 1\n"))}) {
        p.PasteKeysText(text, 0.5);
        EXPECT_EQ(StateOf(p), before) << text;
    }
    // A paste that does nothing must not leave an empty step, or the user's next undo would appear
    // to have no effect.
    EXPECT_EQ(GetCommandHistory().GetPosition(), 0);
}

TEST_F(ParameterPaste, HostileTextReadsOnlyKeysThatFit)
{
    Parameter_cls cam(3, wxT("CamPos"));
    const double zero[3] = {0, 0, 0};
    cam.ClearKeys(zero);
    cam.SetTimeDependentFlag(true);
    wxString text = wxT("Parameter_CamPos\ndimension 100\nitemnum 2000000000\n");
    // With 100 components and 300 numbers this line is complete in itself and agrees with the
    // dimension line, but it does not fit a key of three. The others fail by missing fields, by a
    // negative dimension and by being no key.
    wxString wide = wxT("0.1 100 1");
    for (int c = 0; c < 300; ++c) wide += wxT(" 7");
    text += wide + wxT("\n0.2 3 0 1 2\n0.2 -3 0 1 2 3 0 0 0 0 0 0\nnonsense\n");
    cam.PasteKeysText(text, 0.5);
    EXPECT_EQ(cam.GetKeyCount(), 1) << "no line of it fits a three-component key";
    EXPECT_EQ(GetCommandHistory().GetPosition(), 0);

    // Paste skips unfitting lines and goes on, where the block reader would stop at the first. The
    // shift is taken from the first fitting key, 0.3 to 0.5, so 0.4 goes to 0.6.
    cam.PasteKeysText(text + wxT("0.3 3 0 1 2 3 0 0 0 0 0 0\n0.4 3 0 4 5 6 0 0 0 0 0 0"), 0.5);
    ASSERT_EQ(cam.GetKeyCount(), 3) << "the fitting lines are pasted, the first of them at the current time";
    EXPECT_DOUBLE_EQ(cam.GetKeyTime(1), 0.5);
    EXPECT_DOUBLE_EQ(cam.GetKeyTime(2), 0.6);
    EXPECT_EQ(cam.GetKeys()[2].values, (std::vector<double>{4, 5, 6}));
    EXPECT_TRUE(vxtest::Ui().Messages().empty());
}

TEST_F(ParameterPaste, PartnerKeysTravelWithTheirLead)
{
    Parameter_cls lead(3, wxT("CamPos"));
    Parameter_cls top(3, wxT("CamTop"));
    // The two are linked before they get keys, so that the key of one has its counterpart in the
    // other at the same index.
    Parameter_cls::LinkPartner(lead, top);
    const double pos[3] = {1, 2, 3};
    const double up[3] = {0, 1, 0};
    lead.ClearKeys(pos);
    top.ClearKeys(up);
    lead.SetTimeDependentFlag(true);
    top.SetTimeDependentFlag(true);
    lead.SetKeySelected(0, true);

    const std::string text = Utf8(lead.CopyKeysText());
    EXPECT_EQ(text, "Parameter_CamPos\ndimension 3\nitemnum 1\n"
                    "0 3 1 1 2 3 0 0 0 0 0 0\r\n0 3 1 0 1 0 0 0 0 0 0 0\r\n")
        << "the count is the lead's, the partner's key line follows its lead";

    // The values differ from those already present, so the checks can tell which line went to
    // which parameter. A reader that took the count of 1 as the number of lines would lose the
    // partner's key.
    const std::string moved = "Parameter_CamPos\ndimension 3\nitemnum 1\n"
                              "0 3 1 4 5 6 0 0 0 0 0 0\r\n0 3 1 0 0 1 0 0 0 0 0 0\r\n";
    lead.PasteKeysText(wxString::FromUTF8(moved.c_str()), 0.5);
    ASSERT_EQ(lead.GetKeyCount(), 2);
    ASSERT_EQ(top.GetKeyCount(), 2);
    EXPECT_EQ(lead.GetKeys()[1].values, (std::vector<double>{4, 5, 6}));
    EXPECT_EQ(top.GetKeys()[1].values, (std::vector<double>{0, 0, 1}));
    EXPECT_DOUBLE_EQ(top.GetKeyTime(1), 0.5);
    // A single undo must take the key from both, otherwise lead and partner would no longer match
    // index by index.
    GetCommandHistory().Undo();
    EXPECT_EQ(lead.GetKeyCount(), 1);
    EXPECT_EQ(top.GetKeyCount(), 1);
}

} // namespace
