// The main window's centre: the view layouts of the preview panel and the
// control column with its two notebooks and the slot panels' rows.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/notebook.h>
#include <wx/sizer.h>
#include <wx/splitter.h>

#include "CoreFixture.h"
#include "app/FilterPanelPain.h"
#include "app/FilterPanels.h"
#include "app/FrameMain.h"
#include "app/Main.h"
#include "app/PreviewPanel.h"
#include "core/CommandIds.h"
#include "core/DF3Seq.h"
#include "core/DF3SeqCtrl.h"
#include "filters/FilterGlobals.h"
#include "filters/FilterParamList.h"
#include "support/Df3Fixture.h"
#include "support/EventLoop.h"
#include "view/GLCanvasCtrl.h"
#include "widgets/MultiNumericalInputsPanel.h"
#include "widgets/RelayoutPanel.h"

namespace {

using apptest::CoreTest;
using apptest::Flush;
using apptest::Name;

// How one splitter stands: 'H' split horizontally (one above the other),
// 'V' vertically, '-' not split, 'x' off screen (an inner splitter the outer
// one no longer shows keeps its split, which nobody sees).
char SplitOf(wxSplitterWindow* splitter)
{
    // While the frame itself is hidden, every splitter gives 'x', so a test that reads splits has
    // to show the frame first.
    if (!splitter->IsShownOnScreen()) return 'x';
    if (!splitter->IsSplit()) return '-';
    return splitter->GetSplitMode() == wxSPLIT_HORIZONTAL ? 'H' : 'V';
}

// Both parts are text, so a failed comparison prints the whole arrangement. For example "HVV" with
// "0123" is the upper pair of views above the lower pair, the two views of each pair side by side.
struct LayoutState {
    std::string splits; // outer, upper, lower
    std::string shown;  // the views shown on screen, "0123" order
};

class PreviewPanelTest : public CoreTest {
protected:
    LayoutState Read()
    {
        PreviewPanel_cls* preview = frame->GetPreviewPanel();
        LayoutState state;
        // The braces build a three-character string; a letter's position tells which splitter it
        // belongs to.
        state.splits = {SplitOf(preview->GetOuterSplitter()), SplitOf(preview->GetUpperSplitter()),
                        SplitOf(preview->GetLowerSplitter())};
        for (int i = 0; i < 4; ++i)
            if (frame->GetCanvasPanel(i)->IsShownOnScreen()) state.shown += static_cast<char>('0' + i);
        return state;
    }

    // Records the id of every menu command that reaches the window, in order.
    void RecordCommands()
    {
        // The handler stays bound to the frame and is not removed here, so call this once per
        // test: a second call would record each id twice.
        frame->Bind(wxEVT_MENU, [this](wxCommandEvent& event) {
            commands.push_back(event.GetId());
            // Without Skip the recorder would swallow the command and the frame's own handlers
            // would not run.
            event.Skip();
        });
    }

    // The recorded moves of a filter entry; the window's own housekeeping
    // posts other commands meanwhile.
    std::vector<int> Moves() const
    {
        std::vector<int> moves;
        for (int id : commands)
            if (id == cmd::MoveFilterUp || id == cmd::MoveFilterDown) moves.push_back(id);
        return moves;
    }

    // Grows until a test clears it; the removal test does so between its two steps to count each
    // step's commands alone.
    std::vector<int> commands;
};

TEST_F(PreviewPanelTest, ViewsSitInTheSplittersAndTheControlColumnBesideThem)
{
    PreviewPanel_cls* preview = frame->GetPreviewPanel();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(frame->GetSplitter()->GetWindow1(), preview);
    // Indexed by view number: views 0 and 1 belong to the upper splitter, 2 and 3 to the lower.
    const std::vector<wxWindow*> parents = {preview->GetUpperSplitter(), preview->GetUpperSplitter(),
                                            preview->GetLowerSplitter(), preview->GetLowerSplitter()};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(frame->GetCanvasPanel(i)->GetParent(), parents[static_cast<size_t>(i)]) << i;
        EXPECT_EQ(frame->GetCanvasPanel(i)->GetName(), wxString::Format(wxT("MainGLCanvas %d"), i));
    }
    EXPECT_EQ(preview->GetControlArea(), frame->GetControlArea());
    EXPECT_EQ(frame->GetControlArea()->GetParent(), preview);

    FilterPanelPain_cls* column = frame->GetControlArea();
    std::vector<std::string> upper, lower;
    for (size_t i = 0; i < column->GetUpperNotebook()->GetPageCount(); ++i)
        upper.push_back(column->GetUpperNotebook()->GetPageText(i).utf8_string());
    for (size_t i = 0; i < column->GetLowerNotebook()->GetPageCount(); ++i)
        lower.push_back(column->GetLowerNotebook()->GetPageText(i).utf8_string());
    EXPECT_EQ(upper, (std::vector<std::string>{"Sim. Box", "Play", "Down Size"}));
    EXPECT_EQ(lower, (std::vector<std::string>{"Data0", "Data1", "Data2", "Data3"}));
    EXPECT_EQ(frame->GetFilterNotebook(), column->GetUpperNotebook());
    for (int slot = 0; slot < 4; ++slot) {
        FilterPanels_cls* panel = column->GetSlotPanel(slot);
        EXPECT_EQ(column->GetLowerNotebook()->GetPage(static_cast<size_t>(slot)), panel);
        // The cast works on the address, so a slot holding another kind of list gives null and
        // stops at the assertion instead of throwing. The two checks after it test the link from
        // both ends, list to panel and panel to list.
        auto* list = dynamic_cast<FilterParamList_cls*>(&frame->GetDataController()->GetSlotParams(slot));
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->GetOwner(), panel) << "slot " << slot;
        EXPECT_EQ(panel->GetFilterList(), list) << "slot " << slot;
    }
}

TEST_F(PreviewPanelTest, LayoutCommandsArrangeTheViewsAsTheTableSays)
{
    frame->Show();
    Flush();
    // The outer splitter shows only its upper half, that half shows only view 0, and the lower
    // splitter is off screen.
    EXPECT_EQ(Read().splits, "--x");
    EXPECT_EQ(Read().shown, "0") << "view 0 alone at start";

    // Each step from whatever the step before left; 7 is no layout.
    const struct {
        // The expected state depends on the type alone, not on the way there: layout 2 is reached
        // once from layout 1 and once from layout 3 and must read "-Vx" both times. Type 7 must
        // leave layout 1 standing, and the closing pair of zeros checks that choosing the current
        // layout again changes nothing.
        int type;
        LayoutState expected;
    } steps[] = {
        {3, {"HVV", "0123"}}, {0, {"--x", "0"}},   {4, {"VHH", "0123"}}, {1, {"-Hx", "01"}},
        {7, {"-Hx", "01"}},   {2, {"-Vx", "01"}},  {3, {"HVV", "0123"}}, {2, {"-Vx", "01"}},
        {1, {"-Hx", "01"}},   {4, {"VHH", "0123"}}, {0, {"--x", "0"}},  {0, {"--x", "0"}},
    };
    for (const auto& step : steps) {
        if (step.type <= 4) {
            // Relies on the layout command ids being consecutive, so type 3 is PanelLayoutFirst +
            // 3. Type 7 has no command in that range and goes straight to SetLayout in the other
            // branch.
            wxCommandEvent layout(wxEVT_MENU, cmd::PanelLayoutFirst + step.type);
            frame->ProcessWindowEvent(layout);
        } else {
            frame->GetPreviewPanel()->SetLayout(step.type);
        }
        Flush();
        const LayoutState state = Read();
        EXPECT_EQ(state.splits, step.expected.splits) << "type " << step.type;
        EXPECT_EQ(state.shown, step.expected.shown) << "type " << step.type;
    }

    // Layout 1 shows view 0 above view 1, layout 2 view 0 left of view 1.
    for (const auto& [type, above] : {std::pair{1, true}, std::pair{2, false}}) {
        wxCommandEvent layout(wxEVT_MENU, cmd::PanelLayoutFirst + type);
        frame->ProcessWindowEvent(layout);
        // GetPosition is relative to the upper splitter, whose corner (0, 0) is where the first
        // view sits, so view 1 has been placed once it is elsewhere. The result of the wait is not
        // checked, because the comparisons below decide.
        vxtest::YieldUntil([&] { return frame->GetCanvasPanel(1)->GetPosition() != wxPoint(0, 0); }, 50);
        const wxPoint first = frame->GetCanvasPanel(0)->GetScreenPosition();
        const wxPoint second = frame->GetCanvasPanel(1)->GetScreenPosition();
        if (above) {
            EXPECT_LT(first.y, second.y);
            EXPECT_EQ(first.x, second.x);
        } else {
            EXPECT_LT(first.x, second.x);
            EXPECT_EQ(first.y, second.y);
        }
    }
}

TEST_F(PreviewPanelTest, ChoosingDataTwoOpensTheNextFileIntoSlotTwo)
{
    vxtest::TempDir dir;
    vxtest::WriteDf3(dir / "cloud.df3", 3, 3, 2, 8, [](uint32_t x, uint32_t y, uint32_t z) { return x + y + z; });
    DF3SeqCtrl_cls& data = *frame->GetDataController();
    ASSERT_EQ(data.GetActiveSlotIndex(), 0);

    // SetSelection sends the page-change events, which ChangeSelection would not, so the slot
    // change is driven as by a click on the tab.
    frame->GetControlArea()->GetLowerNotebook()->SetSelection(2);
    Flush();
    EXPECT_EQ(data.GetActiveSlotIndex(), 2);
    // OpenData is given no slot; the file has to land in the active one, and slot 0 must stay
    // empty.
    core->OpenData(Name(dir / "cloud.df3"));
    EXPECT_EQ(data.GetSlot(2).GetCurrentFileName(), Name(dir / "cloud.df3"));
    EXPECT_TRUE(data.GetSlot(0).GetCurrentFileName().empty());

    // The upper notebook's pages choose no slot.
    frame->GetControlArea()->GetUpperNotebook()->SetSelection(1);
    Flush();
    EXPECT_EQ(data.GetActiveSlotIndex(), 2);
}

// Plain row panels of a given height, added to the slot panel's sizer as a
// filter entry's row is, with their pairs.
std::vector<wxWindow*> AddRows(FilterPanels_cls& panel, int count, int height)
{
    // Each row is registered twice, in the sizer that lays it out and in the panel's list of
    // pairs, since the tests compare the two. The entry half of the pair is null because only the
    // windows matter here.
    std::vector<wxWindow*> rows;
    for (int i = 0; i < count; ++i) {
        auto* row = new wxPanel(&panel, wxID_ANY, wxDefaultPosition, wxSize(200, height), 0,
                                wxString::Format(wxT("row%d"), i));
        // The sizer lays its items out by their minimum size, so this is what keeps the row at the
        // wanted height.
        row->SetMinSize(wxSize(200, height));
        AddWindowToSizer(row, panel.GetRowSizer(), -1);
        panel.AddPanel(nullptr, row);
        rows.push_back(row);
    }
    return rows;
}

std::vector<wxWindow*> SizerWindows(wxSizer* sizer)
{
    // Spacers have no window and are left out, so the result can be compared directly with a list
    // of rows even when a spacer stands among them.
    std::vector<wxWindow*> windows;
    for (wxSizerItem* item : sizer->GetChildren())
        if (item->GetWindow()) windows.push_back(item->GetWindow());
    return windows;
}

TEST_F(PreviewPanelTest, ThirtyRowsScrollIntoViewToTheLast)
{
    // Thirty rows of 40 pixels make 1200, twice the height of this window, so the rows cannot fit
    // without scrolling.
    frame->SetSize(900, 600);
    frame->Show();
    Flush();
    FilterPanelPain_cls* column = frame->GetControlArea();
    FilterPanels_cls* panel = column->GetSlotPanel(1);
    column->GetLowerNotebook()->SetSelection(1);
    const std::vector<wxWindow*> rows = AddRows(*panel, 30, 40);
    RelayoutPanel(panel);
    ASSERT_TRUE(vxtest::YieldUntil([&] { return rows.back()->GetSize().y == 40; }));

    // The column keeps its place in the window and scrolls instead of growing.
    const wxRect visible = column->GetScreenRect();
    EXPECT_LE(visible.GetBottom(), frame->GetPreviewPanel()->GetScreenRect().GetBottom());
    // Goes from screen to client coordinates and then adds the scroll offset, which gives the
    // row's place in the whole scrolled area, comparable with the virtual size.
    const int lastBottom = column->CalcUnscrolledPosition(column->ScreenToClient(rows.back()->GetScreenRect().GetBottomLeft())).y;
    EXPECT_GE(column->GetVirtualSize().y, lastBottom);
    EXPECT_GT(lastBottom, visible.height) << "thirty rows of 40 pixels need scrolling";

    int unitsX = 0, unitsY = 0;
    column->GetScrollPixelsPerUnit(&unitsX, &unitsY);
    EXPECT_EQ(unitsX, 0);
    EXPECT_EQ(unitsY, 5);
    // Scroll counts in units of 5 pixels, not in pixels. A virtual height of 1200 would give 241
    // units, just past the end, and wxWidgets stops at the last possible position.
    column->Scroll(0, column->GetVirtualSize().y / 5 + 1);
    ASSERT_TRUE(vxtest::YieldUntil([&] { return rows.back()->GetScreenRect().GetBottom() <= visible.GetBottom(); }));
    // With the bottom edge already inside, a top edge below the column's top means the last row is
    // visible in full.
    EXPECT_GT(rows.back()->GetScreenRect().GetTop(), visible.GetTop());
}

TEST_F(PreviewPanelTest, RemovePanelDetachesByWindowAndAlwaysPostsTheRelayout)
{
    FilterPanels_cls* panel = frame->GetControlArea()->GetSlotPanel(3);
    wxSizer* sizer = panel->GetRowSizer();
    // A spacer before the rows shifts every position by one.
    sizer->Add(10, 10);
    const std::vector<wxWindow*> rows = AddRows(*panel, 3, 20);
    // A child of the panel that was never added to the sizer or to the pairs. As a local object it
    // is destroyed at the end of the test and takes itself off its parent then.
    wxPanel stranger(panel);
    // Delivers whatever adding the rows has posted before the recorder is bound, so the exact
    // comparisons below see only the removals.
    Flush();
    RecordCommands();

    panel->RemovePanel(&stranger);
    Flush();
    EXPECT_EQ(commands, std::vector<int>{cmd::FilterPanelRemoved});
    EXPECT_EQ(SizerWindows(sizer), rows);
    EXPECT_EQ(panel->GetRowPanels(), rows);

    commands.clear();
    // With the spacer in front, this row is pair 1 but sizer item 2. Detaching by the pair's index
    // would take rows[0] out of the sizer instead.
    panel->RemovePanel(rows[1]);
    Flush();
    EXPECT_EQ(commands, std::vector<int>{cmd::FilterPanelRemoved});
    EXPECT_EQ(SizerWindows(sizer), (std::vector<wxWindow*>{rows[0], rows[2]}));
    EXPECT_EQ(panel->GetRowPanels(), (std::vector<wxWindow*>{rows[0], rows[2]}));
    EXPECT_FALSE(panel->HasPanel(rows[1]));
    EXPECT_TRUE(panel->HasPanel(rows[2]));
    EXPECT_TRUE(rows[1]->IsBeingDeleted() == false) << "the row window is its entry's to destroy";
    // RemovePanel only detaches the window, and no filter entry stands behind this row, so the
    // test destroys it.
    rows[1]->Destroy();
}

TEST_F(PreviewPanelTest, MovePanelSwapsNeighboursAndRebuildSizerFollowsThePairs)
{
    FilterPanels_cls* panel = frame->GetControlArea()->GetSlotPanel(2);
    const std::vector<wxWindow*> rows = AddRows(*panel, 3, 20);
    wxWindow* const a = rows[0];
    wxWindow* const b = rows[1];
    wxWindow* const c = rows[2];
    const struct {
        // Direction -1 is up and +1 is down. The moves build on each other: index 9 is taken as 2,
        // so +1 leaves b, a, c alone and -1 then swaps c with a to give b, c, a.
        int index, direction;
        std::vector<wxWindow*> expected;
    } moves[] = {
        {0, -1, {a, b, c}}, // the first cannot go up
        {2, +1, {a, b, c}}, // the last cannot go down
        {0, +1, {b, a, c}}, {1, +1, {b, c, a}}, {2, -1, {b, a, c}},
        {9, +1, {b, a, c}}, // past the end counts as the end
        {9, -1, {b, c, a}},
    };
    for (const auto& move : moves) {
        panel->MovePanel(move.index, move.direction);
        // The sizer is compared only after the rebuild, which takes its order from the pairs that
        // MovePanel has swapped.
        panel->RebuildSizer();
        EXPECT_EQ(panel->GetRowPanels(), move.expected) << move.index << " " << move.direction;
        EXPECT_EQ(SizerWindows(panel->GetRowSizer()), move.expected) << move.index << " " << move.direction;
    }
    // The rebuilt sizer holds the rows only, each with its 2-pixel border.
    EXPECT_EQ(panel->GetRowSizer()->GetItemCount(), 3u);
    // The typed zero picks the overload by index; a plain 0 could also be a null window or sizer
    // pointer and would be ambiguous.
    EXPECT_EQ(panel->GetRowSizer()->GetItem(size_t{0})->GetBorder(), 2);
}

TEST_F(PreviewPanelTest, MenuMovesQueuedDuringAFilterPassReplayInTheOrderMade)
{
    FilterPanels_cls* panel = frame->GetControlArea()->GetSlotPanel(0);
    RecordCommands();
    // The flag is global and must be 0 again before another test runs. The checks up to the reset
    // are EXPECTs, so a failure among them does not skip it.
    FilterBusyFlag = 1;
    for (int id : {cmd::MoveFilterDown, cmd::MoveFilterDown, cmd::MoveFilterUp}) {
        wxCommandEvent menu(wxEVT_MENU, id);
        // Command events climb from the panel to its parents, so a move the panel did not hold
        // back would show up in the frame's recorder.
        panel->ProcessWindowEvent(menu);
    }
    Flush();
    // The two equal Down commands count separately; repeated moves are not merged.
    EXPECT_EQ(panel->GetDeferredCount(), 3u);
    EXPECT_TRUE(Moves().empty()) << "nothing moves while a filter runs";
    vxtest::SendIdle(frame);
    Flush();
    EXPECT_EQ(panel->GetDeferredCount(), 3u) << "no replay while the flag is set";
    EXPECT_TRUE(Moves().empty());

    FilterBusyFlag = 0;
    // The idle event goes to the frame, not to the panel, and a true result means that more idle
    // time was requested.
    EXPECT_TRUE(vxtest::SendIdle(frame)) << "the housekeeping replayed and asks for more";
    Flush();
    EXPECT_EQ(Moves(), (std::vector<int>{cmd::MoveFilterDown, cmd::MoveFilterDown, cmd::MoveFilterUp}));
    EXPECT_EQ(panel->GetDeferredCount(), 0u);
}

} // namespace
