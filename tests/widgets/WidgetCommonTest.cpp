/*
 * Exercises the helpers that forward and post events, ask for a repaint, move the focus along a
 * Tab chain and split text at CRLF. The forwarding and posting tests watch the receiving windows
 * through the fixture's log, call a helper, then run Flush() so that receiver, id and order can be
 * read from what was delivered. The repaint test counts paints, and the Tab test feeds hand-made
 * key events and reads the real keyboard focus. The splitter needs no window, so its test stands
 * outside the fixture and runs without a display.
 */
#include <wx/button.h>
#include <wx/textctrl.h>

#include "WidgetFixture.h"
#include "widgets/WidgetCommon.h"
#include "widgets/wxButtonEX.h"

namespace {

using vxtest::Flush;
using vxtest::MakeKey;
using WidgetCommon = vxtest::WidgetTest;

TEST_F(WidgetCommon, ForwardModesRewriteTheIdAndPostToTheirTarget)
{
    // idAfter is the id left in the caller's own event, since forwarding rewrites it in place.
    // Mode 2 forwards nowhere, so the button's 55 stays.
    struct Case {
        int mode;
        bool reachesPanel;
        bool reachesFrame;
        int idAfter;
    };
    const Case cases[] = {
        {WidgetEX_cls::kForwardToParent, true, false, kPanelId},
        {WidgetEX_cls::kForwardToTop, false, true, kFrameId},
        {2, false, false, 55},
    };
    auto* button = new wxButtonEX(panel, 55, "b");
    log.Watch(panel, {wxEVT_KEY_DOWN});
    log.Watch(frame, {wxEVT_KEY_DOWN});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        log.Clear();
        button->SetForwardMode(c.mode);
        // Made anew for each case, because the previous forward changed the id.
        wxKeyEvent key = MakeKey(wxEVT_KEY_DOWN, 'A', button);
        button->ForwardEvent(key);
        EXPECT_EQ(key.GetId(), c.idAfter);
        EXPECT_TRUE(log.events.empty()) << "forwarded events are queued, never handled on the spot";
        Flush();
        const auto seen = log.Of(wxEVT_KEY_DOWN);
        ASSERT_EQ(seen.size(), (c.reachesPanel || c.reachesFrame) ? 1u : 0u);
        if (seen.empty()) continue;
        EXPECT_EQ(seen[0].receiver, c.reachesPanel ? static_cast<wxEvtHandler*>(panel) : frame);
        EXPECT_EQ(seen[0].id, c.reachesPanel ? kPanelId : kFrameId);
        EXPECT_EQ(seen[0].keyCode, 'A');
    }
}

// A handler pushed over a window, counting what reaches it and passing it on.
class CountingHandler : public wxEvtHandler {
public:
    // Skip() lets the command go on past this handler; without it a pushed handler would swallow
    // the menus it counts.
    CountingHandler() { Bind(wxEVT_MENU, [this](wxCommandEvent& e) { ++menus; e.Skip(); }); }
    int menus = 0;
};

TEST_F(WidgetCommon, PostsGoToThePushedHandlerOrToTheTopLevelWindow)
{
    auto* inner = new wxPanel(panel, 8);
    // Lives on the stack, so it must be popped before the test ends: the fixture deletes the panel
    // only after this object is gone.
    CountingHandler pushed;
    panel->PushEventHandler(&pushed);
    log.Watch(frame, {wxEVT_MENU, wxEVT_BUTTON, wxEVT_SCROLL_CHANGED});

    WidgetCommon_cls::PostCommandEvent(panel, 6103);
    EXPECT_EQ(pushed.menus, 0);
    Flush();
    EXPECT_EQ(pushed.menus, 1) << "a posted command goes through the pushed handler";

    // The skipped 6103 climbs from the panel to the watched frame as well, so the log is emptied
    // before the three posts are counted.
    log.Clear();
    PostCommandEventToTop(inner, 6108);
    WidgetCommon_cls::PostEventToTop(inner, wxEVT_SCROLL_CHANGED, 21);
    WidgetCommon_cls::PostButtonEvent(frame, 5101);
    Flush();
    ASSERT_EQ(log.events.size(), 3u);
    EXPECT_EQ(log.events[0].type, wxEVT_MENU);
    EXPECT_EQ(log.events[0].id, 6108);
    EXPECT_EQ(log.events[1].type, wxEVT_SCROLL_CHANGED);
    EXPECT_EQ(log.events[1].id, 21);
    EXPECT_EQ(log.events[2].type, wxEVT_BUTTON);
    EXPECT_EQ(log.events[2].id, 5101);

    // Posting to the window itself passes the pushed handler by.
    PostToWindow(panel, wxCommandEvent(wxEVT_MENU, 1));
    Flush();
    // Still 1: neither 6108, sent to the frame, nor this direct post went through the pushed
    // handler.
    EXPECT_EQ(pushed.menus, 1);
    panel->PopEventHandler();
}

TEST_F(WidgetCommon, SendPaintEventRepaintsTheWindowLater)
{
    int paints = 0;
    auto* canvas = new wxPanel(panel, wxID_ANY, wxPoint(0, 0), wxSize(50, 50));
    canvas->Bind(wxEVT_PAINT, [&](wxPaintEvent& e) {
        ++paints;
        e.Skip();
    });
    // The first paint must be over, or it would pass for the one requested below.
    ASSERT_TRUE(vxtest::WaitUntil([&] { return canvas->IsShownOnScreen() && paints > 0; })) << "no first paint";
    const int before = paints;
    WidgetCommon_cls::SendPaintEvent(canvas);
    EXPECT_EQ(paints, before);
    EXPECT_TRUE(vxtest::WaitUntil([&] { return paints > before; }));
}

TEST_F(WidgetCommon, TabChainFocusesTheFirstShownWindow)
{
    auto* field = new wxTextCtrl(panel, wxID_ANY, "");
    auto* hidden = new wxTextCtrl(panel, wxID_ANY, "");
    auto* hiddenPanel = new wxPanel(panel);
    // Not hidden itself, only its parent is, so the chain has to look at the ancestors too.
    auto* insideHidden = new wxTextCtrl(hiddenPanel, wxID_ANY, "");
    auto* shown = new wxTextCtrl(panel, wxID_ANY, "");
    auto* disabled = new wxTextCtrl(panel, wxID_ANY, "");
    hidden->Hide();
    hiddenPanel->Hide();
    disabled->Disable();

    TabCtrl_cls chain;
    const wxKeyEvent tab = MakeKey(wxEVT_CHAR, WXK_TAB, field);
    const wxKeyEvent shiftTab = MakeKey(wxEVT_CHAR, WXK_TAB, field, true);
    const wxKeyEvent ctrlTab = MakeKey(wxEVT_CHAR, WXK_TAB, field, false, true);
    EXPECT_FALSE(chain.OnTabKey(tab)) << "empty list";

    chain.AddForward(hidden);
    chain.AddForward(insideHidden);
    EXPECT_FALSE(chain.OnTabKey(tab)) << "only hidden windows, one of them inside a hidden panel";

    chain.AddForward(shown);
    field->SetFocus();
    EXPECT_TRUE(chain.OnTabKey(tab));
    EXPECT_EQ(wxWindow::FindFocus(), shown);

    // The forward list still holds a shown window here, so false proves there is no fallback to
    // it.
    EXPECT_FALSE(chain.OnTabKey(shiftTab)) << "Shift consults only the empty backward list";
    chain.AddBackward(disabled);
    EXPECT_TRUE(chain.OnTabKey(ctrlTab)) << "Ctrl goes backward; disabled windows count";
}

TEST(PopLineCRLF, SplitsAtCarriageReturnLineFeedOnly)
{
    {
        wxString text = "one\r\ntwo\r\n", line;
        ASSERT_TRUE(PopLineCRLF(text, line));
        EXPECT_EQ(line, "one");
        EXPECT_EQ(text, "two\r\n");
        ASSERT_TRUE(PopLineCRLF(text, line));
        EXPECT_EQ(line, "two");
        EXPECT_TRUE(text.empty());
        EXPECT_FALSE(PopLineCRLF(text, line));
        EXPECT_EQ(line, "two") << "an empty text leaves the line alone";
    }
    struct Case {
        const char* text;
        const char* onlyLine;
    };
    const Case cases[] = {
        {"no line end", "no line end"},
        {"\r\n", ""},
        {"a\nb", "a\nb"},
        {"a\rb\r", "a\rb\r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The start value shows that the line is really written, even for "\r\n", where the call
        // succeeds with an empty line. Callers must therefore test the return value, not the line.
        wxString text = c.text, line = "untouched";
        ASSERT_TRUE(PopLineCRLF(text, line));
        EXPECT_EQ(line, c.onlyLine);
        EXPECT_TRUE(text.empty());
        EXPECT_FALSE(PopLineCRLF(text, line));
    }
}

} // namespace
