// The main window's layout follows its size alone: shrunk and grown back, in
// one step (SetSize), by a window manager's frame drag (many small steps)
// or by a maximise, it shows the views, the control column, the time line
// and the play row as the same window set to that size at once; and it
// stops at a least size at which every control is whole. GTK's layout
// warnings ("Negative content height") fail every case (TestMain). Under a
// window manager (tests/CMakeLists.txt) the frame drags and the maximise
// come from openbox itself, as the user's mouse makes them.
#include <algorithm>
#include <array>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/splitter.h>
#include <wx/uiaction.h>

#include "CoreFixture.h"
#include "app/FilterPanelPain.h"
#include "app/PreviewPanel.h"
#include "core/CommandIds.h"
#include "support/ControlSizes.h"
#include "support/RealInput.h"
#include "view/GLCanvasCtrl.h"

namespace {

using apptest::CoreTest;
using apptest::Flush;

// What the user sees of the window's parts: each view's size (0 x 0 for one
// the layout does not show), the control column, the time line, the play row.
struct Layout {
    std::array<wxSize, 4> views;
    wxSize column, timeLine, playRow;

    bool operator==(const Layout& other) const
    {
        return views == other.views && column == other.column && timeLine == other.timeLine &&
               playRow == other.playRow;
    }
    bool operator!=(const Layout& other) const { return !(*this == other); }
};

std::string SizeText(const wxSize& size) { return std::to_string(size.x) + " x " + std::to_string(size.y); }

std::ostream& operator<<(std::ostream& out, const Layout& layout)
{
    out << "views";
    for (const wxSize& view : layout.views) out << " " << SizeText(view);
    return out << ", column " << SizeText(layout.column) << ", time line " << SizeText(layout.timeLine)
               << ", play row " << SizeText(layout.playRow);
}

class MainWindowResize : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(ShowWithOpenGL());
        ASSERT_TRUE(vxtest::MoveWindowTo(frame, wxPoint(0, 0)));
        wxRect shown, outer;
        ASSERT_TRUE(vxtest::ScreenFrame(frame, shown, outer));
        managed = outer.GetSize() != shown.GetSize();
        frameAround = frame->GetSize() - shown.GetSize();
        bars = shown.GetSize() - frame->GetClientSize();
    }

    Layout Now() const
    {
        Layout layout;
        for (int i = 0; i < 4; ++i) {
            wxWindow* view = frame->GetCanvasPanel(i);
            layout.views[static_cast<size_t>(i)] = view && view->IsShownOnScreen() ? view->GetSize() : wxSize();
        }
        layout.column = frame->GetControlArea()->GetSize();
        layout.timeLine = frame->GetTimeLinePane()->GetSize();
        layout.playRow = frame->GetControlPanelWindow()->GetSize();
        return layout;
    }

    // The size of the window's own X window (menu bar to status bar), as
    // the X server shows it.
    wxSize Shown() const
    {
        wxRect shown, outer;
        return vxtest::ScreenFrame(frame, shown, outer) ? shown.GetSize() : wxSize();
    }

    // Waits until the X server shows the window at the size (any size when
    // none is given), the window knows it has it, and its layout has come
    // to rest there; the layout.
    Layout Settle(const wxSize& size = wxDefaultSize)
    {
        Layout last = Now();
        int still = 0;
        const bool settled = vxtest::WaitUntil([&] {
            const Layout now = Now();
            still = now == last ? still + 1 : 0;
            last = now;
            const wxSize shown = Shown();
            return (size == wxDefaultSize || shown == size) && frame->GetClientSize() + bars == shown && still >= 3;
        });
        EXPECT_TRUE(settled) << "the window shows " << SizeText(Shown()) << ", asked for " << SizeText(size)
                             << "; its client area is " << SizeText(frame->GetClientSize()) << "; " << last;
        return last;
    }

    // SetSize, for the window's own X window to have the size.
    Layout PlainResize(const wxSize& size)
    {
        frame->SetSize(size + frameAround);
        return Settle(size);
    }

    // The frame's lower right corner dragged with the mouse, by the window
    // manager, until the window has the size: in small steps, as a hand
    // drags. The window manager stops at the window's least size.
    Layout DragTo(const wxSize& size)
    {
        wxRect shown, outer;
        EXPECT_TRUE(vxtest::ScreenFrame(frame, shown, outer));
        const wxPoint grip(outer.GetRight() - 2, outer.GetBottom() - 1);
        const wxSize change = size - shown.GetSize();
        wxUIActionSimulator input;
        input.MouseMove(grip);
        vxtest::LetInputArrive();
        input.MouseDown();
        vxtest::LetInputArrive();
        const int steps = 6;
        for (int step = 1; step <= steps; ++step) {
            input.MouseMove(grip + wxPoint(change.x * step / steps, change.y * step / steps));
            vxtest::LetInputArrive();
        }
        input.MouseUp();
        vxtest::LetInputArrive();
        // The window manager holds the window to its least size.
        const wxSize least = frame->GetMinSize() - (frame->GetSize() - Shown());
        return Settle(wxSize(std::max(size.x, least.x), std::max(size.y, least.y)));
    }

    Layout Maximise(bool maximise)
    {
        frame->Maximize(maximise);
        vxtest::WaitUntil([&] { return frame->IsMaximized() == maximise; }, 5000);
        return Settle();
    }

    // Every control of the window whole, and inside the window.
    void ExpectWhole(const std::string& where)
    {
        for (const std::string& line : vxtest::ControlsCutIn(frame)) ADD_FAILURE() << where << ": " << line;
        const wxRect client(frame->GetClientSize());
        for (wxWindow* part : std::initializer_list<wxWindow*>{frame->GetSplitter(), frame->GetControlPanelWindow()})
            EXPECT_TRUE(client.Contains(part->GetRect()))
                << where << ": " << part->GetName() << " at " << part->GetPosition().x << ", "
                << part->GetPosition().y << ", " << SizeText(part->GetSize()) << " in a client area of "
                << SizeText(client.GetSize());
    }

    bool managed = false;
    // What wx counts in the window's size beyond its own X window: the
    // window manager's frame as wx knows it.
    wxSize frameAround;
    // The menu bar and the status bar: what the window's own X window holds
    // beyond its client area.
    wxSize bars;
};

// The window set to a size at once is the reference; shrunk to the other
// size and grown back by each way, it shows what it showed there.
TEST_F(MainWindowResize, ShrinkAndGrowGiveBackTheLayoutOfThatSize)
{
    const wxSize large(1000, 760);
    // A frame drag that takes height only, and one that takes both.
    const std::array<wxSize, 2> smaller = {wxSize(1000, 600), wxSize(860, 560)};
    // Every layout, each chosen while the window already has the large
    // size (but the first): what it shows then is what it shows after a
    // resize away and back.
    for (int layout = 0; layout < PreviewPanel_cls::kLayoutCount; ++layout) {
        SCOPED_TRACE("panel layout " + std::to_string(layout));
        WidgetCommon_cls::PostCommandEvent(frame, cmd::PanelLayoutFirst + layout);
        Flush();
        const Layout atLarge = PlainResize(large);
        // One view, and four in rows: both sizes; the others the one that
        // takes from both lengths.
        for (const wxSize& small : layout == 0 || layout == 3 ? std::vector<wxSize>(smaller.begin(), smaller.end())
                                                              : std::vector<wxSize>{smaller[1]}) {
            std::ostringstream sizes;
            sizes << "shrunk from " << SizeText(large) << " to " << SizeText(small);
            SCOPED_TRACE(sizes.str());
            const Layout atSmall = PlainResize(small);
            EXPECT_NE(atSmall, atLarge) << "the parts follow the size";
            EXPECT_EQ(PlainResize(large), atLarge) << "SetSize grown back";
            ExpectWhole("at " + sizes.str());
            // The window manager's ways for the two layouts of one splitter
            // and of three.
            if (!managed || (layout != 0 && layout != 3)) continue;
            EXPECT_EQ(DragTo(small), atSmall) << "a frame drag";
            EXPECT_EQ(SizeText(Shown()), SizeText(small));
            EXPECT_EQ(DragTo(large), atLarge) << "a frame drag back";
        }
        if (!managed || (layout != 0 && layout != 3)) continue;
        // Maximised straight away, and after a frame drag took some height.
        const Layout maximised = Maximise(true);
        EXPECT_EQ(Maximise(false), atLarge) << "restored from maximised";
        DragTo(smaller[0]);
        EXPECT_EQ(Maximise(true), maximised) << "maximised after a drag shrank the window";
        Maximise(false);
        PlainResize(large);
    }
}

// Dragged or set far below what the layout needs, the window stops at its
// least size: every control whole, the views and the time line at no less
// than their least; grown back it is as before.
TEST_F(MainWindowResize, StopsAtTheLeastSizeAtWhichItsLayoutHolds)
{
    const wxSize large(1000, 760);
    const wxSize tiny(300, 100);
    const Layout atLarge = PlainResize(large);
    struct Way {
        const char* name;
        bool drag;
    };
    Layout first;
    bool haveFirst = false;
    for (const Way& way : {Way{"SetSize", false}, Way{"a frame drag", true}}) {
        if (way.drag && !managed) continue;
        SCOPED_TRACE(way.name);
        Layout least;
        if (way.drag) {
            least = DragTo(tiny);
        } else {
            frame->SetSize(tiny);
            least = Settle();
        }
        const wxSize shown = Shown();
        EXPECT_GT(shown.x, tiny.x);
        EXPECT_GT(shown.y, tiny.y);
        ExpectWhole(std::string("at the least size, reached by ") + way.name);
        EXPECT_GE(least.views[0].x, PreviewPanel_cls::kLeastViewWidth) << least;
        EXPECT_GE(least.views[0].y, PreviewPanel_cls::kLeastViewHeight) << least;
        EXPECT_GE(least.timeLine.y, frame->GetSplitter()->GetMinimumPaneSize() - frame->GetSplitter()->GetSashSize())
            << least;
        if (haveFirst) EXPECT_EQ(least, first) << "the same least layout as by SetSize";
        first = least;
        haveFirst = true;
        EXPECT_EQ(PlainResize(large), atLarge) << "grown back";
    }
}

// A view's sash dragged by the user moves that sash alone: the time line
// and the other splitters keep their room, the views stay split and each at
// no less than its least, at the size of the drag and at the least size;
// resized away and back, the window shows the views as the user left them.
TEST_F(MainWindowResize, AViewSashDraggedMovesThatSashAlone)
{
    const wxSize large(1000, 760);
    // Four views in rows: the upper splitter's sash lies inside the outer
    // splitter, inside the frame's.
    WidgetCommon_cls::PostCommandEvent(frame, cmd::PanelLayoutFirst + 3);
    Flush();
    const Layout atLarge = PlainResize(large);
    wxSplitterWindow* upper = frame->GetPreviewPanel()->GetUpperSplitter();
    struct Drag {
        const char* name;
        int to;
    };
    for (const Drag& drag : {Drag{"to a third", upper->GetClientSize().x / 3}, Drag{"onto the edge", 1}}) {
        SCOPED_TRACE(std::string("the upper views' sash dragged ") + drag.name);
        wxUIActionSimulator input;
        const wxPoint grip =
            upper->ClientToScreen(wxPoint(upper->GetSashPosition() + upper->GetSashSize() / 2, upper->GetClientSize().y / 2));
        input.MouseMove(grip);
        vxtest::LetInputArrive();
        input.MouseDown();
        vxtest::LetInputArrive();
        const int steps = 4;
        for (int step = 1; step <= steps; ++step) {
            input.MouseMove(grip + wxPoint((drag.to - upper->GetSashPosition()) * step / steps, 0));
            vxtest::LetInputArrive();
        }
        input.MouseUp();
        vxtest::LetInputArrive();
        const Layout dragged = Settle();
        EXPECT_TRUE(upper->IsSplit()) << dragged;
        EXPECT_NE(dragged.views[0], atLarge.views[0]) << "the drag moved the sash";
        EXPECT_GE(dragged.views[0].x, PreviewPanel_cls::kLeastViewWidth) << dragged;
        for (size_t other : {size_t{2}, size_t{3}})
            EXPECT_EQ(SizeText(dragged.views[other]), SizeText(atLarge.views[other])) << "view " << other;
        EXPECT_EQ(SizeText(dragged.timeLine), SizeText(atLarge.timeLine)) << "the time line";
        PlainResize(wxSize(860, 560));
        EXPECT_EQ(PlainResize(large), dragged) << "resized away and back";
        frame->SetSize(wxSize(300, 100));
        const Layout least = Settle();
        ExpectWhole(std::string("at the least size after a drag ") + drag.name);
        for (const wxSize& view : least.views) {
            EXPECT_GE(view.x, PreviewPanel_cls::kLeastViewWidth) << least;
            EXPECT_GE(view.y, PreviewPanel_cls::kLeastViewHeight) << least;
        }
        PlainResize(large);
    }
    // The next cases' window as they expect it.
    WidgetCommon_cls::PostCommandEvent(frame, cmd::PanelLayoutFirst);
    Flush();
}

// The time line's sash dragged up as far as the mouse goes stops where the
// views (two rows of them) keep their least height; resized away and back,
// the window shows what the drag left.
TEST_F(MainWindowResize, TheTimeLineSashStopsAtTheViewsLeastHeight)
{
    const wxSize large(1000, 760);
    WidgetCommon_cls::PostCommandEvent(frame, cmd::PanelLayoutFirst + 3);
    Flush();
    const Layout atLarge = PlainResize(large);
    wxSplitterWindow* split = frame->GetSplitter();
    wxUIActionSimulator input;
    const wxPoint grip =
        split->ClientToScreen(wxPoint(split->GetClientSize().x / 3, split->GetSashPosition() + split->GetSashSize() / 2));
    input.MouseMove(grip);
    vxtest::LetInputArrive();
    input.MouseDown();
    vxtest::LetInputArrive();
    const int steps = 4;
    for (int step = 1; step <= steps; ++step) {
        input.MouseMove(grip - wxPoint(0, (split->GetSashPosition() - 2) * step / steps));
        vxtest::LetInputArrive();
    }
    input.MouseUp();
    vxtest::LetInputArrive();
    const Layout dragged = Settle();
    EXPECT_GT(dragged.timeLine.y, atLarge.timeLine.y) << "the drag moved the sash";
    for (const wxSize& view : dragged.views) EXPECT_GE(view.y, PreviewPanel_cls::kLeastViewHeight) << dragged;
    PlainResize(wxSize(860, 560));
    EXPECT_EQ(PlainResize(large), dragged) << "resized away and back";
    WidgetCommon_cls::PostCommandEvent(frame, cmd::PanelLayoutFirst);
    Flush();
}

} // namespace
