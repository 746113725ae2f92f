/*
 * Queues the addresses of window pointers in a pending event list and counts the focus and size
 * events that reach the windows after each flush. Since an entry refers to a place and not to a
 * window, changing the pointer kept there is enough to make the entry stale or valid again. Each
 * flush is followed by processing the application's pending events, so the counters are read only
 * after delivery.
 */
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/panel.h>

#include "support/TestEnv.h"
#include "view/PendEventList.h"

namespace {

struct Counted {
    // The handlers hold this, so a counter must stay where it was built until its window is gone.
    explicit Counted(wxWindow* window)
    {
        window->Bind(wxEVT_CHILD_FOCUS, [this](wxChildFocusEvent&) { ++focus; });
        window->Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
            ++size;
            event.Skip();
        });
    }
    int focus = 0;
    int size = 0;
};

TEST(PendEventList, FlushResendsAndDropsOneStaleEntryAtATime)
{
    VX_REQUIRE_GUI();
    auto* frame = new wxFrame(nullptr, wxID_ANY, "pending");
    wxWindow* a = new wxPanel(frame);
    wxWindow* b = new wxPanel(frame);
    wxWindow* c = new wxPanel(frame);
    Counted countA(a), countB(b), countC(c);
    wxWindow* placeA = a;
    wxWindow* placeB = b;
    wxWindow* placeC = c;

    PendEventList_cls list;
    list.Add(&placeA, PendEventList_cls::kChildFocus);
    list.Add(&placeB, PendEventList_cls::kSize);
    list.Add(&placeC, 7);
    auto flush = [&] {
        list.Flush();
        for (int i = 0; i < 3; ++i) wxTheApp->ProcessPendingEvents();
    };
    flush();
    flush();
    EXPECT_EQ(countA.focus, 2) << "posted entries stay queued";
    EXPECT_EQ(countB.size, 2);
    EXPECT_EQ(countC.focus + countC.size, 0) << "other kinds are ignored";
    EXPECT_EQ(list.Count(), 3u);

    // Two places now hold other windows: one stale entry goes per flush, the
    // last one first, and the rest are still sent.
    placeA = c;
    placeB = nullptr;
    // Both a's and b's entries are stale now, but only b's goes: 3 entries become 2.
    flush();
    EXPECT_EQ(list.Count(), 2u) << "the entry of b went";
    EXPECT_EQ(countA.focus, 2);
    EXPECT_EQ(countC.focus, 0) << "a stale entry sends nothing";
    placeA = a;
    flush();
    EXPECT_EQ(list.Count(), 2u) << "a holds its window again";
    EXPECT_EQ(countA.focus, 3);
    EXPECT_EQ(countB.size, 2);
    placeA = nullptr;
    flush();
    EXPECT_EQ(list.Count(), 1u);
    delete frame;
}

} // namespace
