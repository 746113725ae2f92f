// Which frames the memory and tick strips draw columns and ticks for, how the
// tick strip spaces and labels them, the active-area strip's picture, and
// the strips' behaviour on degenerate scenes.
#include <set>
#include <string>
#include <vector>

#include "animation/TimeLineStripFixture.h"
#include "animation/TLPanelAA.h"
#include "animation/TLPanelTics.h"
#include "app/TLPanelMemory.h"

namespace {

using striptest::ColourAt;
using striptest::LetterAt;
using striptest::RenderToImage;
using StripColumns = striptest::StripTest;

// Builds a strip on the fixture's panel, sets up a scene, renders into an image and then checks
// the recorded drawing or the pixels. Scene takes the length, the work area, the active area and
// the current frame, in that order. Marks, ticks and the current-frame line share one list of
// rectangles in the log, so the tests tell them apart by brush colour and height. Pixel positions
// assume a margin of 14 at both ends, so a strip 228 wide spreads its active area over 200 pixels.
const wxColour kBlack(0, 0, 0);
const wxColour kDark(32, 32, 32);
const wxColour kGrey(128, 128, 128);
const wxColour kRed(255, 0, 0);
const wxColour kBackground(216, 216, 216);

// The key-mark bars the memory strip drew: black, at rows 20..21.
std::vector<StripDrawLog::Rect> KeyMarks(const StripDrawLog& log)
{
    // Row and height are tested along with the colour so that another black rectangle in the log
    // is not counted. The result keeps drawing order, which lets a test compare neighbouring marks
    // from left to right.
    std::vector<StripDrawLog::Rect> marks;
    for (const StripDrawLog::Rect& r : log.rects)
        if (r.brush == kBlack && r.y == 20 && r.h == 2) marks.push_back(r);
    return marks;
}

std::vector<std::string> Labels(const StripDrawLog& log)
{
    // Drawing order is kept, so comparing with Numbers() checks the order and the count of the
    // labels as well as their text.
    std::vector<std::string> labels;
    for (const StripDrawLog::Text& t : log.texts) labels.push_back(t.text.ToStdString());
    return labels;
}

// Counts up to and including last when the stride lands on it: Numbers(0, 100, 10) ends with
// "100". The stride must be positive, or the loop would not advance towards last.
std::vector<std::string> Numbers(int first, int last, int every)
{
    std::vector<std::string> numbers;
    for (int f = first; f <= last; f += every) numbers.push_back(std::to_string(f));
    return numbers;
}

TEST_F(StripColumns, ACrowdedMemoryStripDoublesItsStrideToAPowerOfTwo)
{
    auto* strip = new TLPanelMemory_cls(panel, wxID_ANY, wxPoint(0, 0), wxSize(500, 22), time, nullptr);
    StripDrawLog log;
    strip->SetDrawLog(&log);
    Scene(10000, 0, 10000, 0, 10000, 5000);
    // 2 x (10000 / 500) = 40 frames per column at least: columns lie 64 apart.
    for (int32_t f : {32, 63, 64, 65, 128, 160, 9984, 10000}) time.MarkFrame(f);
    // The stride doubles 1, 2, 4 and so on until it reaches at least 40, which gives 64. Of the
    // marked frames, 64, 128 and 9984 (156 x 64) are multiples; 63 and 65 just miss, and 32, 160
    // and 10000 fall inside a column.
    RenderToImage(strip);
    const std::vector<StripDrawLog::Rect> marks = KeyMarks(log);
    // An ASSERT, because the lines below index marks[0] to marks[2].
    ASSERT_EQ(marks.size(), 3u) << "only frames 64, 128 and 9984 start columns";
    EXPECT_LT(marks[0].x, marks[1].x);
    EXPECT_LT(marks[1].x, marks[2].x);
    // Frame 9984 lies at 14 + 9984 x 472 / 10000, about 485, so the last column still starts on
    // the strip.
    EXPECT_LE(marks[2].x, 500);
    for (const StripDrawLog::Rect& r : marks) EXPECT_EQ(r.w, 3) << "64 frames of 472 / 10000 pixels each";
}

TEST_F(StripColumns, ColumnsStartFiveFramesBeforeTheActiveAreaOnTheStep)
{
    auto* memory = new TLPanelMemory_cls(panel, wxID_ANY, wxPoint(0, 0), wxSize(striptest::kWidth, 22), time, nullptr);
    auto* ticks = new TLPanelTics_cls(panel, wxID_ANY, wxPoint(0, 30), wxSize(striptest::kWidth, 12), time);
    StripDrawLog memoryLog;
    StripDrawLog tickLog;
    memory->SetDrawLog(&memoryLog);
    ticks->SetDrawLog(&tickLog);
    for (int32_t f : {0, 1, 2, 3, 5}) time.MarkFrame(f);

    // Each frame that starts a column and lies on the strip gets its mark;
    // frames 0..3 would all reach the strip.
    struct Case {
        // The step belongs to the scene time and spaces the memory strip's columns. The first
        // label comes from the tick strip, whose spacing follows the active span instead: in the
        // third case 100 - 8 = 92 frames give a label at multiples of 5, though frame 5 starts no
        // memory column.
        int32_t activeMin, activeMax, step;
        size_t marks;
        std::string firstLabel;
    };
    const Case cases[] = {
        {3, 50, 1, 5, "0"},   // 3 - 5 is below 0: from frame 0
        {10, 100, 1, 1, "5"}, // from frame 5: only its mark
        {8, 100, 2, 1, "5"},  // from 3, rounded down to 2, then every 2nd frame: 2 is marked, 3 and 5 are no columns
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.activeMin);
        time.step.value = c.step;
        Scene(200, 0, 200, c.activeMin, c.activeMax, 50);
        // Both strips are reused for the next case, so the logs are emptied to count this
        // rendering alone.
        memoryLog.Clear();
        tickLog.Clear();
        RenderToImage(memory);
        RenderToImage(ticks);
        EXPECT_EQ(KeyMarks(memoryLog).size(), c.marks);
        // Calling front() on an empty list is undefined, hence the ASSERT before it.
        ASSERT_FALSE(tickLog.texts.empty());
        EXPECT_EQ(tickLog.texts.front().text, c.firstLabel);
    }
}

// Over 0..100 on 1028 pixels (1000 between the margins) ticks lie 10 pixels apart.
TEST_F(StripColumns, TicksAreLabelledEveryFifthFrameUpToSpan100AndEveryTenthAbove)
{
    auto* strip = new TLPanelTics_cls(panel, wxID_ANY, wxPoint(0, 0), wxSize(1028, 12), time);
    StripDrawLog log;
    strip->SetDrawLog(&log);

    Scene(300, 0, 300, 0, 100, 50);
    wxImage image = RenderToImage(strip);
    // Frame 101 lies at 14 + 1010 = 1024, inside the 1028 pixels, while 102 would lie at 1034.
    // That is why no label 105 appears although the columns run on that far.
    EXPECT_EQ(Labels(log), Numbers(0, 100, 5)) << "frames up to 105 are columns, the strip ends at 101";
    ASSERT_EQ(log.rects.size(), 102u + 1u) << "a tick for each frame 0..101 and the current-frame line";
    // The index doubles as the frame number: columns begin at frame 0, the minor spacing is 1 at
    // this span, and ticks are logged from left to right.
    for (int32_t f = 0; f <= 101; ++f) {
        SCOPED_TRACE(f);
        const StripDrawLog::Rect& tick = log.rects[static_cast<size_t>(f)];
        EXPECT_EQ(tick.h, f % 5 == 0 ? 6 : 3);
        EXPECT_EQ(tick.brush, f % 5 == 0 ? kDark : kGrey);
    }
    // The current-frame line comes last in the log, so it is painted over a tick at the same
    // place.
    EXPECT_EQ(log.rects.back().brush, kRed);
    EXPECT_EQ(log.rects.back().x, 14 + 500);
    // Row 7 tells the two heights apart: a tick of 6 rows covers it, while one of 3 rows leaves
    // background there and shows at row 10.
    EXPECT_EQ(ColourAt(image, 14 + 50, 7), kDark) << "frame 5: a tall tick";
    EXPECT_EQ(ColourAt(image, 14 + 70, 7), kBackground) << "frame 7: a short one";
    EXPECT_EQ(ColourAt(image, 14 + 70, 10), kGrey);

    log.Clear();
    // One frame more moves the span from 100 to 101, where the spacing becomes 10, 5 and 1: labels
    // on tens, dark ticks on fives, grey ones between.
    Scene(300, 0, 300, 0, 101, 50);
    image = RenderToImage(strip);
    EXPECT_EQ(Labels(log), Numbers(0, 100, 10));
    for (const StripDrawLog::Rect& tick : log.rects) {
        if (tick.brush == kRed) continue;
        // The check runs in one direction: a tall tick must be dark, but a dark tick need not be
        // tall, as frame 5 shows below.
        if (tick.h == 6) {
            EXPECT_EQ(tick.brush, kDark) << "labelled ticks fall on the darker ones";
        }
    }
    // Frame 5 at x = 14 + 5 * 1000 / 101: dark but short.
    const int x5 = 14 + 5 * 1000 / 101;
    // 5000 / 101 truncates to 49, so x5 is 63. Frame 5 is a multiple of the middle spacing, which
    // gives the dark colour, but not of the major one, which would give the height.
    EXPECT_EQ(ColourAt(image, x5, 7), kBackground);
    EXPECT_EQ(ColourAt(image, x5, 10), kDark);
}

TEST(TickSpacing, FollowsTheActiveSpan)
{
    struct Case {
        int32_t span, major, middle, minor;
    };
    // Spans on both sides of a limit show that the limit belongs to the finer spacing: 100 still
    // gives 5, 101 gives 10. A span of 0 gets 1, so no spacing is zero, and the last row shows
    // that nothing grows beyond 5001. In each row major is a multiple of middle and middle of
    // minor, so a labelled frame is also a tick.
    const Case cases[] = {
        {0, 1, 1, 1},       {20, 1, 1, 1},      {21, 2, 1, 1},       {50, 2, 1, 1},     {51, 5, 5, 1},
        {100, 5, 5, 1},     {101, 10, 5, 1},    {201, 20, 10, 2},    {501, 50, 25, 5},  {1001, 100, 50, 10},
        {2001, 200, 100, 20}, {5000, 200, 100, 20}, {5001, 500, 250, 50}, {1000000, 500, 250, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.span);
        const TickSpacing spacing = TLPanelTics_cls::SpacingForSpan(c.span);
        EXPECT_EQ(spacing.major, c.major);
        EXPECT_EQ(spacing.middle, c.middle);
        EXPECT_EQ(spacing.minor, c.minor);
    }
}

// Work area 10..90 and active area 20..60 over 0..100 on 228 pixels: x = 14 + 2 f.
TEST_F(StripColumns, TheActiveAreaStripShowsBothAreasTheMarkerAndTheFrame)
{
    auto* strip = new TLPanelAA_cls(panel, wxID_ANY, wxPoint(0, 0), wxSize(striptest::kWidth, 12), time);
    StripDrawLog log;
    strip->SetDrawLog(&log);
    Scene(100, 10, 90, 20, 60, 40);
    const wxImage image = RenderToImage(strip);
    // The work area covers x 34..194 and the active area 54..134. The probes sit on both sides of
    // these edges, and at rows 1, 5, 8 and 9 to find the band's top and bottom.
    EXPECT_EQ(LetterAt(image, 20, 5), 'g') << "before the work area";
    EXPECT_EQ(LetterAt(image, 40, 1), 'W') << "work area, above the active band";
    EXPECT_EQ(LetterAt(image, 40, 5), 'W') << "work area, outside the active area";
    EXPECT_EQ(LetterAt(image, 70, 1), 'W');
    EXPECT_EQ(LetterAt(image, 70, 5), 'B') << "active area";
    EXPECT_EQ(LetterAt(image, 120, 8), 'B');
    EXPECT_EQ(LetterAt(image, 120, 9), 'W') << "the active band is 6 rows high";
    EXPECT_EQ(LetterAt(image, 190, 5), 'W') << "active area ends at 134";
    EXPECT_EQ(LetterAt(image, 200, 5), 'g') << "work area ends at 194";
    EXPECT_EQ(LetterAt(image, 94, 0), 'R') << "the current-frame line, under the icon between";
    EXPECT_EQ(LetterAt(image, 94, 11), 'R');
    // wxWidgets has its own value for this name, unlike the CSS colour (127, 255, 212), so it is
    // pinned before the handles are probed.
    EXPECT_EQ(wxTheColourDatabase->Find("AQUAMARINE"), wxColour(112, 219, 147));
    EXPECT_EQ(LetterAt(image, 50, 8), 'A') << "left handle, 4 pixels left of the active area";
    EXPECT_EQ(LetterAt(image, 138, 10), 'A') << "right handle, under the frame text";

    ASSERT_EQ(log.texts.size(), 1u);
    EXPECT_EQ(log.texts[0].text, "40 / 100");
    // This is x 98, close to the marker at 94. During the drag below the text moves to 24, which
    // leaves room for the label at 104 + 15 = 119.
    EXPECT_EQ(log.texts[0].x, 228 / 2 - 16);
    EXPECT_EQ(log.texts[0].colour, kGrey);

    // While the marker is dragged the frame under the mouse shows beside it,
    // and the frame text makes way.
    WaitShown(strip);
    // Frame 40 is the current frame, so this press takes hold of the marker and not of the active
    // area around it.
    striptest::Press(strip, striptest::XOfFrame(40));
    striptest::DragTo(strip, striptest::XOfFrame(45));
    log.Clear();
    RenderToImage(strip);
    ASSERT_EQ(log.texts.size(), 2u);
    EXPECT_EQ(log.texts[0].text, "45");
    EXPECT_EQ(log.texts[0].colour, kRed);
    EXPECT_EQ(log.texts[0].x, striptest::XOfFrame(45) + 15);
    EXPECT_EQ(log.texts[1].x, 24);
    striptest::Release(strip, striptest::XOfFrame(45));
    log.Clear();
    RenderToImage(strip);
    EXPECT_EQ(log.texts.size(), 1u) << "no label once the drag ended";
}

TEST_F(StripColumns, DegenerateScenesDrawWithoutDividingByZero)
{
    auto* memory = new TLPanelMemory_cls(panel, wxID_ANY, wxPoint(0, 0), wxSize(striptest::kWidth, 22), time, nullptr);
    auto* ticks = new TLPanelTics_cls(panel, wxID_ANY, wxPoint(0, 30), wxSize(striptest::kWidth, 12), time);
    auto* overview = new TLPanelAA_cls(panel, wxID_ANY, wxPoint(0, 50), wxSize(striptest::kWidth, 12), time);
    std::vector<TLPanel_cls*> strips{memory, ticks, overview};
    StripDrawLog log;
    // The three strips write to one log, so it has to be cleared between renderings to know which
    // strip drew what.
    for (TLPanel_cls* strip : strips) strip->SetDrawLog(&log);

    // A step of 0 from a damaged settings line counts as 1.
    time.step.value = 0;
    Scene(100, 0, 100, 0, 100, 30);
    for (int32_t f = 0; f <= 100; ++f) time.MarkFrame(f);
    RenderToImage(memory);
    // One mark for each of the frames 0..100 shows that the columns advance by 1.
    EXPECT_EQ(KeyMarks(log).size(), 101u);
    log.Clear();
    RenderToImage(ticks);
    EXPECT_EQ(Labels(log), Numbers(0, 100, 5));

    // An active area of one frame: every column over the full width.
    Scene(100, 50, 50, 50, 50, 50);
    for (TLPanel_cls* strip : strips) {
        log.Clear();
        RenderToImage(strip);
        // With low and high both 50 there is no range to divide by, and a width of 0 would make a
        // column vanish.
        for (const StripDrawLog::Rect& r : log.rects) EXPECT_GE(r.w, 1);
    }

    // Strips no wider than their margins draw their background only.
    for (TLPanel_cls* strip : strips) {
        // The margins take 28 pixels, so these widths leave 0 and -27 between them.
        for (int width : {28, 1}) {
            strip->SetSize(wxSize(width, strip->GetSize().y));
            log.Clear();
            const wxImage image = RenderToImage(strip);
            // The background is not logged as a rectangle, so empty lists mean that nothing was
            // drawn on top of it. The pixel loop then confirms that the background itself was
            // painted.
            EXPECT_TRUE(log.rects.empty());
            EXPECT_TRUE(log.texts.empty());
            for (int x = 0; x < image.GetWidth(); ++x)
                for (int y = 0; y < image.GetHeight(); ++y) ASSERT_EQ(ColourAt(image, x, y), kBackground);
        }
    }
}

} // namespace
