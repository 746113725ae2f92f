/*
 * Drives three self-drawn controls with synthetic mouse events, and draws them into images to
 * compare pixels with known colours. A control's own state, such as a position or selection,
 * changes during the call and is read at once. The events it reports are posted, so the tests call
 * Flush before they count log entries. Watching starts before the first mouse event, and the log
 * is cleared between steps so that each count covers one gesture. Pixel positions follow from the
 * fixed sizes given to the controls.
 */
#include <wx/dcmemory.h>
#include <wx/image.h>

#include "WidgetFixture.h"
#include "support/SelfDrawnKit.h"
#include "widgets/BitmapPanel.h"
#include "widgets/DualSlider.h"
#include "widgets/IconSelector.h"

namespace {

using vxtest::ColourAt;
using vxtest::Flush;
using vxtest::RenderToImage;
using SelfDrawn = vxtest::WidgetTest;

// The height is fixed at 10, which lies inside the 24-pixel-high controls used here, so only x
// decides what is hit. The last argument is the state of the left button during the event: true
// for a press or drag, false for a release.
void Send(wxWindow* window, wxEventType type, int x, bool leftHeld)
{
    vxtest::SendMouse(window, type, x, 10, leftHeld);
}

// Needs an exact colour match, so blended edge pixels do not count. It suits drawings such as
// text, whose exact pixels are not known in advance.
bool HasColour(const wxImage& image, const wxColour& colour, wxRect area)
{
    for (int y = area.y; y < area.GetBottom(); ++y)
        for (int x = area.x; x < area.GetRight(); ++x)
            if (ColourAt(image, x, y) == colour) return true;
    return false;
}

// ---- dual slider: 110 pixels wide, so the track is 100 pixels from x = 5
// and position p (of 0..100) lies at pixel 5 + p.

DualSlider_cls* MakeDualSlider(wxWindow* parent, int p0, int p1)
{
    auto* slider = new DualSlider_cls(parent, 70, p0, p1, 0, 100, wxPoint(0, 0), wxSize(110, 24));
    // With 100 steps a position is a hundredth of the value's scale: position 25 reads back as
    // 0.25.
    slider->SetRange(0, 100, 100);
    return slider;
}

TEST_F(SelfDrawn, DualSliderMapsValuesAndPicksTheNearThumb)
{
    auto* slider = MakeDualSlider(panel, 0, 0);
    // 0.257 times 100 is 25.7, which is cut to 25 and not rounded to 26. The value read back is
    // therefore 0.25.
    slider->SetValues(0.257, 1.0);
    EXPECT_EQ(slider->GetPosition(0), 25);
    EXPECT_EQ(slider->GetPosition(1), 100);
    EXPECT_DOUBLE_EQ(slider->GetValue(0), 0.25);
    EXPECT_DOUBLE_EQ(slider->GetValue(1), 1.0);
    EXPECT_EQ(slider->ValueToPixel(25), 30);
    EXPECT_EQ(slider->PixelToValue(30), 25);
    EXPECT_EQ(slider->PixelToValue(-40), 0) << "clamped to the bounds";
    EXPECT_EQ(slider->PixelToValue(500), 100);

    struct Case {
        double v0, v1;
        int x;
        int hit;
    };
    // A thumb reaches 3 pixels to either side. At 0.25 its centre is pixel 30, so 27 hits while 26
    // and 34 miss. When both thumbs share pixel 55, thumb 1 wins.
    const Case cases[] = {
        {0.25, 1.0, 30, 0},  {0.25, 1.0, 27, 0},  {0.25, 1.0, 26, -1}, {0.25, 1.0, 34, -1},
        {0.25, 1.0, 105, 1}, {0.5, 0.5, 55, 1},   {0.5, 0.5, 52, 1},   {0.5, 0.5, 51, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        slider->SetValues(c.v0, c.v1);
        EXPECT_EQ(slider->HitTest(c.x), c.hit);
    }
}

TEST_F(SelfDrawn, DualSliderDragsLikeAToolkitSlider)
{
    auto* slider = MakeDualSlider(panel, 25, 50);
    ASSERT_TRUE(vxtest::YieldUntil([&] { return slider->IsShownOnScreen(); }));
    // Limited to two event types, so the exact counts below are not disturbed by other events.
    log.Watch(panel, {wxEVT_SCROLL_THUMBTRACK, wxEVT_SCROLL_CHANGED});

    Send(slider, wxEVT_LEFT_DOWN, 30, true);
    EXPECT_TRUE(slider->IsDragging());
    EXPECT_EQ(slider->GetActiveThumb(), 0);
    // Pixel 85 is position 80, beyond thumb 1 at 50. The thumbs may cross, and the dragged one
    // stays active.
    Send(slider, wxEVT_MOTION, 85, true); // past thumb 1: allowed
    Send(slider, wxEVT_MOTION, 85, true); // no change, no event
    Send(slider, wxEVT_MOTION, 400, true);
    EXPECT_EQ(slider->GetPosition(0), 100) << "stops at the bound";
    EXPECT_EQ(slider->GetPosition(1), 50);
    Send(slider, wxEVT_LEFT_UP, 400, false);
    EXPECT_FALSE(slider->IsDragging());
    EXPECT_EQ(slider->GetActiveThumb(), -1);
    EXPECT_FALSE(slider->HasCapture());
    EXPECT_TRUE(log.events.empty()) << "reports are posted, not handled on the spot";
    Flush();
    // Three reports: the move to 80, the move to the bound at 100, and the release. The repeated
    // motion at 85 adds none.
    ASSERT_EQ(log.events.size(), 3u);
    EXPECT_EQ(log.events[0].type, wxEVT_SCROLL_THUMBTRACK);
    EXPECT_EQ(log.events[1].type, wxEVT_SCROLL_THUMBTRACK);
    EXPECT_EQ(log.events[2].type, wxEVT_SCROLL_CHANGED);
    for (const auto& e : log.events) EXPECT_EQ(e.id, 70);

    log.Clear();
    // The first drag left the thumbs at 100 and 50, so pixel 55 now hits thumb 1, and pixel 70
    // further down is 15 pixels from the nearest thumb.
    Send(slider, wxEVT_LEFT_DOWN, 55, true);
    EXPECT_EQ(slider->GetActiveThumb(), 1);
    Send(slider, wxEVT_LEFT_UP, 55, false);
    Send(slider, wxEVT_LEFT_DOWN, 70, true); // on no thumb
    EXPECT_FALSE(slider->IsDragging());
    Send(slider, wxEVT_LEFT_UP, 70, false);
    Flush();
    ASSERT_EQ(log.events.size(), 1u) << "a press and release without motion: one scroll-changed only";
    EXPECT_EQ(log.events[0].type, wxEVT_SCROLL_CHANGED);
}

TEST_F(SelfDrawn, DualSliderEndsADragWhoseCaptureWasLost)
{
    auto* slider = MakeDualSlider(panel, 25, 50);
    ASSERT_TRUE(vxtest::YieldUntil([&] { return slider->IsShownOnScreen(); }));
    log.Watch(panel, {wxEVT_SCROLL_CHANGED});
    Send(slider, wxEVT_LEFT_DOWN, 30, true);
    ASSERT_TRUE(slider->IsDragging());
    // Delivered by hand in place of a release. No left-up follows, so the single scroll-changed
    // event can only come from the loss of the capture.
    wxMouseCaptureLostEvent lost(slider->GetId());
    lost.SetEventObject(slider);
    slider->HandleWindowEvent(lost);
    EXPECT_FALSE(slider->IsDragging());
    EXPECT_EQ(slider->GetActiveThumb(), -1);
    Flush();
    EXPECT_EQ(log.Of(wxEVT_SCROLL_CHANGED).size(), 1u) << "the owner still hears that the move ended";
}

TEST_F(SelfDrawn, DualSliderSurvivesDegenerateRangesAndWidths)
{
    // The track is the width less 10 pixels, which at a width of 8 leaves none; each pixel must
    // still map to a position within the bounds.
    auto* narrow = new DualSlider_cls(panel, 71, 0, 0, 0, 100, wxPoint(0, 40), wxSize(8, 24));
    narrow->SetRange(0, 100, 100);
    EXPECT_EQ(narrow->PixelToValue(3), 0);
    // Lower and upper bound are equal, so the span is 0 and cannot be divided by. The thumb stays
    // at the track's left end, pixel 5, and the value is the bound itself.
    auto* flat = new DualSlider_cls(panel, 72, 5, 5, 5, 5, wxPoint(0, 80), wxSize(110, 24));
    flat->SetRange(5, 5, 0);
    EXPECT_EQ(flat->ValueToPixel(5), 5);
    EXPECT_EQ(flat->GetValue(0), 5.0);
    // Nothing is compared here: the drawing code just has to get through both degenerate sliders.
    RenderToImage(narrow);
    RenderToImage(flat);
}

TEST_F(SelfDrawn, DualSliderDrawsBlackAndWhiteThumbsAndTheDragValue)
{
    auto* slider = MakeDualSlider(panel, 25, 75);
    const wxColour wheat = wxTheColourDatabase->Find("WHEAT");
    wxImage image = RenderToImage(slider);
    EXPECT_EQ(ColourAt(image, 30, 16), *wxBLACK) << "thumb 0 under pixel 30";
    EXPECT_EQ(ColourAt(image, 80, 16), *wxWHITE) << "thumb 1 under pixel 80";
    // A point between the thumbs and low in the control, where only the background shows.
    EXPECT_EQ(ColourAt(image, 55, 20), wheat);
    EXPECT_FALSE(HasColour(image, *wxRED, wxRect(0, 0, 110, 24)));

    ASSERT_TRUE(vxtest::YieldUntil([&] { return slider->IsShownOnScreen(); }));
    Send(slider, wxEVT_LEFT_DOWN, 30, true);
    Send(slider, wxEVT_MOTION, 45, true);
    image = RenderToImage(slider);
    // The thumb now stands at pixel 45, so the search starts one pixel to its right. Red was
    // absent from the whole slider before the drag.
    EXPECT_TRUE(HasColour(image, *wxRED, wxRect(46, 8, 40, 16))) << "the value right of the active thumb";
    // Ends the drag so that the slider does not still hold the mouse when it is destroyed.
    Send(slider, wxEVT_LEFT_UP, 45, false);
}

// ---- icon selector

std::vector<wxBitmap> SolidBitmaps(int count)
{
    // One distinct colour for each index, so a pixel tells which bitmap was drawn. The count must
    // not exceed these five.
    static const wxColour colours[] = {wxColour(200, 0, 0), wxColour(0, 200, 0), wxColour(0, 0, 200),
                                       wxColour(200, 0, 200), wxColour(0, 200, 200)};
    std::vector<wxBitmap> bitmaps;
    for (int i = 0; i < count; ++i) {
        wxImage image(16, 16);
        image.SetRGB(wxRect(0, 0, 16, 16), colours[i].Red(), colours[i].Green(), colours[i].Blue());
        bitmaps.emplace_back(image);
    }
    return bitmaps;
}

TEST_F(SelfDrawn, IconSelectorPicksTheCellUnderALeftPress)
{
    auto* selector = new IconSelector_cls(panel, 73, 0, 5, SolidBitmaps(5), wxPoint(0, 0), wxSize(160, 24));
    log.Watch(panel, {wxEVT_COMBOBOX});
    // A right press on the same cell must do nothing; the single event counted at the end shows
    // it.
    Send(selector, wxEVT_RIGHT_DOWN, 45, false);
    // Cells are 20 pixels wide, so 45 falls in cell 2. The five cells end at pixel 100, which puts
    // 101 outside although the window is 160 wide.
    Send(selector, wxEVT_LEFT_DOWN, 45, true);
    EXPECT_EQ(selector->GetSelection(), 2);
    Send(selector, wxEVT_LEFT_DOWN, 101, true); // right of the last cell
    EXPECT_EQ(selector->GetSelection(), 2);
    Flush();
    ASSERT_EQ(log.events.size(), 1u);
    EXPECT_EQ(log.events[0].id, 73);
}

TEST_F(SelfDrawn, IconSelectorDrawsImagesPerCellOnlyForOneOrOnePerCell)
{
    const std::vector<wxBitmap> five = SolidBitmaps(5);
    auto* selector = new IconSelector_cls(panel, 74, 1, 5, five, wxPoint(0, 0), wxSize(160, 24));
    // Cells are 20 pixels from y0 = (24 - 20) / 2 = 2; icons sit 2 pixels in.
    auto iconCentre = [](int cell) { return wxPoint(cell * 20 + 10, 12); };
    const wxColour grey(128, 128, 128), yellow(255, 255, 0);

    wxImage image = RenderToImage(selector);
    for (int i = 0; i < 5; ++i) {
        const wxImage icon = five[i].ConvertToImage();
        EXPECT_EQ(ColourAt(image, iconCentre(i).x, iconCentre(i).y), ColourAt(icon, 8, 8)) << "cell " << i;
    }
    // One pixel inside the corner of cell 1 and still outside its icon, so this reads the border.
    EXPECT_EQ(ColourAt(image, 20 + 1, 3), yellow) << "the selected cell's border";
    EXPECT_EQ(ColourAt(image, 1, 3), grey);

    // A single icon is repeated in all five cells.
    selector->SetIcons(SolidBitmaps(1));
    image = RenderToImage(selector);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(ColourAt(image, iconCentre(i).x, iconCentre(i).y), wxColour(200, 0, 0));

    // Three icons for five cells fit neither rule, so none is drawn.
    selector->SetIcons(SolidBitmaps(3));
    selector->SetSelection(-1);
    image = RenderToImage(selector);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(ColourAt(image, iconCentre(i).x, iconCentre(i).y), grey) << "no icons";
    EXPECT_FALSE(HasColour(image, yellow, wxRect(0, 0, 100, 24))) << "no cell highlighted";
    // The caption shows the selection as an unsigned 32-bit number, which turns -1 into
    // 4294967295.
    EXPECT_EQ(selector->CaptionText(), "4294967295/5");
}

// ---- bitmap panel

TEST_F(SelfDrawn, BitmapPanelAdvancesItsStateOnEveryClick)
{
    // The bitmaps are handed over by address; the const vector keeps them in place for the whole
    // test.
    const std::vector<wxBitmap> pictures = SolidBitmaps(2);
    auto* toggle = new BitmapPanel_cls(panel, 75, wxPoint(0, 0), wxSize(24, 24));
    toggle->AddBitmap(&pictures[0]);
    toggle->AddBitmap(&pictures[1]);
    log.Watch(panel, {wxEVT_LEFT_UP});

    Send(toggle, wxEVT_LEFT_DOWN, 5, true);
    EXPECT_TRUE(toggle->IsPressed());
    Send(toggle, wxEVT_LEFT_UP, 5, false);
    // The state moves on at the release, not at the press.
    EXPECT_EQ(toggle->state, 1);
    Flush();
    EXPECT_EQ(log.events.size(), 1u);

    // A double-click as GTK reports it: press, release, press, double-click, release.
    log.Clear();
    const std::pair<wxEventType, bool> doubleClick[] = {{wxEVT_LEFT_DOWN, true},
                                                        {wxEVT_LEFT_UP, false},
                                                        {wxEVT_LEFT_DOWN, true},
                                                        {wxEVT_LEFT_DCLICK, true},
                                                        {wxEVT_LEFT_UP, false}};
    for (const auto& [type, held] : doubleClick) Send(toggle, type, 5, held);
    // The state enters as 1; the first release wraps it to 0 and the second brings it back to 1.
    // The double-click event between them advances nothing.
    EXPECT_EQ(toggle->state, 1) << "two clicks on a toggle end where they started";
    Flush();
    ASSERT_EQ(log.events.size(), 2u);
    EXPECT_EQ(log.events[0].id, 75);

    // Pressed, then left with the button held and released outside.
    log.Clear();
    Send(toggle, wxEVT_LEFT_DOWN, 5, true);
    // Leaving cancels the press even with the button held, so the release that follows is no
    // click: the state stays and nothing is posted.
    Send(toggle, wxEVT_LEAVE_WINDOW, 40, true);
    EXPECT_FALSE(toggle->IsPressed());
    Send(toggle, wxEVT_LEFT_UP, 40, false);
    EXPECT_EQ(toggle->state, 1);
    Flush();
    EXPECT_TRUE(log.events.empty());

    auto* single = new BitmapPanel_cls(panel, 76, wxPoint(30, 0), wxSize(24, 24));
    single->AddBitmap(&pictures[0]);
    Send(single, wxEVT_LEFT_DOWN, 5, true);
    Send(single, wxEVT_LEFT_UP, 5, false);
    // With one bitmap the step from 0 wraps straight back to 0.
    EXPECT_EQ(single->state, 0);
    Flush();
    EXPECT_EQ(log.events.size(), 1u) << "a one-state panel still posts every click";
}

TEST_F(SelfDrawn, BitmapPanelDrawsTheStateOrTheDisabledBitmap)
{
    const std::vector<wxBitmap> pictures = SolidBitmaps(3);
    auto* button = new BitmapPanel_cls(panel, 77, wxPoint(0, 0), wxSize(24, 24));
    const wxColour background(10, 10, 10);
    auto draw = [&] {
        wxBitmap bitmap(24, 24, 24);
        {
            // The inner block ends the memory DC before the conversion, since a bitmap should not
            // be read while it is still selected into a DC.
            wxMemoryDC dc(bitmap);
            dc.SetBackground(wxBrush(background));
            dc.Clear();
            button->Render(dc);
        }
        return bitmap.ConvertToImage();
    };
    // Checked before any bitmap is added; the known background colour is what reveals that nothing
    // was drawn.
    EXPECT_EQ(ColourAt(draw(), 8, 8), background) << "no bitmaps, nothing drawn";
    button->AddBitmap(&pictures[0]);
    button->AddBitmap(&pictures[1]);
    button->SetDisabledBitmap(&pictures[2]);
    EXPECT_EQ(ColourAt(draw(), 0, 0), background) << "drawn at the offset (1, 2)";
    // The bitmap's top left pixel lands here, while (0, 0) above still shows the background.
    EXPECT_EQ(ColourAt(draw(), 1, 2), wxColour(200, 0, 0));
    button->state = 1;
    EXPECT_EQ(ColourAt(draw(), 8, 8), wxColour(0, 200, 0));
    button->state = 7;
    EXPECT_EQ(ColourAt(draw(), 8, 8), background) << "a state without bitmap draws nothing";
    button->Disable();
    // The disabled bitmap does not depend on the state, which is still 7 and has no bitmap of its
    // own.
    EXPECT_EQ(ColourAt(draw(), 8, 8), wxColour(0, 0, 200));
}

} // namespace
