// The running main window's views follow the drawing-box tree and the view
// commands as the user changes them: the tree cut around the active camera,
// Tree Configure and the typed Alpha value shown at once, one tree built per
// change for all views, an inertial orbit that turns on by itself, Toggle
// Perspective out of a fish-eye view, and view 4 in full screen. Everything
// runs through the window's own event loop; pictures are read from the X
// server, as the user sees them.
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include <gtest/gtest.h>
#include <wx/evtloop.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include "CoreFixture.h"
#include "app/FrameMain.h"
#include "app/GLExtraFrame.h"
#include "core/CommandIds.h"
#include "core/DF3SeqCtrl.h"
#include "scene/CameraPathCtrl.h"
#include "scene/CameraPathGLGUI.h"
#include "support/Df3Fixture.h"
#include "support/EventLoop.h"
#include "support/RealInput.h"
#include "support/ViewPixels.h"
#include "support/X11Windows.h"
#include "view/DrawingBoxNode.h"
#include "view/DrawingBoxTreeCache.h"
#include "view/GLCanvasCtrl.h"
#include "view/MainGLCanvas.h"
#include "view/RenderTarget.h"
#include "view/TreeBoxRule.h"
#include "view/TreeBoxRuleGUI.h"
#include "widgets/MultiNumericalInputsPanel.h"
#include "widgets/WidgetCommon.h"

namespace {

using apptest::CoreTest;
using apptest::Flush;
using apptest::Name;

int CountLeaves(const DrawingBoxNode_cls& node)
{
    if (node.Children().empty()) return 1;
    int n = 0;
    for (const DrawingBoxNode_cls& child : node.Children()) n += CountLeaves(child);
    return n;
}

int CountLeaves(const DrawingBoxTree_cls& roots)
{
    int n = 0;
    for (const DrawingBoxNode_cls& root : roots) n += CountLeaves(root);
    return n;
}

int CountNodes(const DrawingBoxNode_cls& node)
{
    int n = 1;
    for (const DrawingBoxNode_cls& child : node.Children()) n += CountNodes(child);
    return n;
}

class MainWindowTree : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(ShowWithOpenGL());
        // All four views, as the layout menu shows them.
        frame->SetPanelLayout(3);
        view = frame->GetCanvas(0);
        // The active camera at (0, 0, 1.5) looking at the origin.
        CameraPathGLGUI_cls& camera = *frame->GetCameraPaths().GetList()->GetActiveCamera();
        const double position[3] = {0.0, 0.0, 1.5};
        const double anchor[3] = {0.0, 0.0, 0.0};
        camera.CamPos.ClearKeys(position);
        camera.AncPos.ClearKeys(anchor);
        // Octo tree on the main box, three levels at most, no piece files.
        TreeBoxRule_cls& rule = core->GetTreeRule();
        for (const wxChar* line : {wxT("TreeType=0"), wxT("TreeDepthMax=3"), wxT("TreeDepthMin=0"),
                                   wxT("TreeCritScale=1"), wxT("TreeFocusType=0")})
            rule.ReadConfig(line);
        core->GetDrawingBoxSettings().ReadItems(wxT("DrawingBoxUse8TRee=1"));
        Command(cmd::FullRefresh);
        Settle();
    }
    void TearDown() override
    {
        if (view) view->inertia = false;
        CoreTest::TearDown();
    }

    void Command(int id) { WidgetCommon_cls::PostCommandEvent(frame, id); }

    // The window's own loop until view v drew its scene anew (not a reused
    // picture) after the count given.
    static bool RunUntilDrawn(MainGLCanvas_cls* v, int before, int limitMs = 30000)
    {
        return vxtest::RunLoopUntil([v, before] { return v->GetSceneDrawCount() > before; }, limitMs, true);
    }
    // The loop runs until the views stop drawing: what earlier steps queued
    // has landed.
    void Settle()
    {
        int last = -1;
        int quiet = 0;
        vxtest::RunLoopUntil(
            [&] {
                int sum = 0;
                for (int i = 0; i < 4; ++i) sum += frame->GetCanvas(i)->GetSceneDrawCount();
                quiet = sum == last ? quiet + 1 : 0;
                last = sum;
                return quiet >= 10;
            },
            30000, true);
    }
    std::vector<MainGLCanvas_cls*> ShownViews()
    {
        std::vector<MainGLCanvas_cls*> shown;
        for (int i = 0; i < 4; ++i)
            if (frame->GetCanvas(i)->IsShownOnScreen()) shown.push_back(frame->GetCanvas(i));
        return shown;
    }

    // View 0 as shown on screen.
    std::vector<unsigned char> Picture() { return vxtest::ScreenImage(view->GetXWindow()); }
    // Pixels that differ, leaving out the text lines along the top and bottom
    // edges (sizes, timings).
    int Differing(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b)
    {
        return vxtest::CountDifferingPixels(a, b, view->GetClientSize());
    }

    // A number typed into an input list's text field and committed with Enter.
    static void Type(MultiNumericalInputsPanel_cls& panel, int32_t item, const wxString& text)
    {
        auto* field = dynamic_cast<wxTextCtrl*>(panel.GetItemWindow(item));
        ASSERT_NE(field, nullptr) << "item " << item;
        field->ChangeValue(text);
        PostEnterChar(&panel, field->GetId());
    }

    TreeBoxRuleGUI_cls* OpenTreeConfigure()
    {
        Command(cmd::TreePreference);
        Flush();
        auto* dialog = dynamic_cast<TreeBoxRuleGUI_cls*>(core->GetTreeRule().GetGUI());
        EXPECT_TRUE(dialog && dialog->IsShown());
        return dialog;
    }

    MainGLCanvas_cls* view = nullptr;
    vxtest::TempDir dir;
};

// With the camera at (0, 0, 1.5) the root splits once and its eight halves
// are far enough: eight leaves, not the hundred and more a focus stuck at
// the origin gives. The anchor, at the origin, as focus cuts deeper.
TEST_F(MainWindowTree, TheTreeIsCutAroundTheActiveCamerasChosenPoint)
{
    const DrawingBoxTreeState& state = GetDrawingBoxTreeState();
    EXPECT_DOUBLE_EQ(state.focus[2], 1.5);
    EXPECT_EQ(CountLeaves(frame->GetDrawingBoxTree(false, false)), 8);
    EXPECT_EQ(CountLeaves(frame->GetDrawingBoxTree(true, false)), 8) << "with the file checks of the export";

    const std::vector<unsigned char> camera = Picture();
    core->GetTreeRule().ReadConfig(wxT("TreeFocusType=2"));
    const int before = view->GetSceneDrawCount();
    Command(cmd::FullRefresh);
    ASSERT_TRUE(RunUntilDrawn(view, before));
    EXPECT_DOUBLE_EQ(state.focus[2], 0.0);
    EXPECT_GT(CountLeaves(frame->GetDrawingBoxTree(false, false)), 8);
    EXPECT_GT(Differing(camera, Picture()), 0) << "the finer cut shows its outlines";
}

// An edit in Tree Configure shows in every view at once, with the camera
// left where it is, and the tree of that very paint has the new depth.
TEST_F(MainWindowTree, ATreeConfigureEditRedrawsTheViewsAtOnce)
{
    TreeBoxRuleGUI_cls* dialog = OpenTreeConfigure();
    ASSERT_NE(dialog, nullptr);
    Settle();
    const std::vector<unsigned char> eight = Picture();
    const CameraRecord_cls record = view->viewRecord;
    std::vector<int> before;
    for (MainGLCanvas_cls* shown : ShownViews()) before.push_back(shown->GetSceneDrawCount());

    // Maximum depth 0: the root stays whole.
    Type(*dialog->GetTreePanel(), TreeBoxRuleGUI_cls::kDepthGroup + 2, wxT("0"));
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_TRUE(RunUntilDrawn(ShownViews()[i], before[i], 10000)) << "shown view " << i;
    Settle();
    EXPECT_EQ(core->GetTreeRule().depthMax.value, 0);
    EXPECT_EQ(CountLeaves(frame->GetDrawingBoxTree(false, false)), 1);
    EXPECT_TRUE(view->viewRecord.SamePosition(record));
    const std::vector<unsigned char> whole = Picture();
    EXPECT_GT(Differing(eight, whole), 0) << "the eight outlines are gone";

    // Back to depth 3: the eight leaves again, not the picture of depth 0
    // laid back.
    Type(*dialog->GetTreePanel(), TreeBoxRuleGUI_cls::kDepthGroup + 2, wxT("3"));
    Settle();
    EXPECT_EQ(Differing(eight, Picture()), 0);
    dialog->Hide();
}

// Min / Max 15 / 15, the deepest the dialog offers, cuts the box to the
// node limit: the edit's picture arrives while the user waits for it (it
// used to freeze the window for half a minute), the tree holds the leaves the
// limit leaves, and a repaint with nothing changed draws from the kept tree.
TEST_F(MainWindowTree, AnEditAtTheNodeLimitShowsItsPicture)
{
    frame->SetPanelLayout(0);
    Settle();
    TreeBoxRuleGUI_cls* dialog = OpenTreeConfigure();
    ASSERT_NE(dialog, nullptr);
    Settle();
    const std::vector<unsigned char> eight = Picture();

    Type(*dialog->GetTreePanel(), TreeBoxRuleGUI_cls::kDepthGroup + 1, wxT("15"));
    Settle();
    const int before = view->GetSceneDrawCount();
    Type(*dialog->GetTreePanel(), TreeBoxRuleGUI_cls::kDepthGroup + 2, wxT("15"));
    ASSERT_TRUE(RunUntilDrawn(view, before, 20000)) << "the edit's picture arrives";
    Settle();
    EXPECT_EQ(core->GetTreeRule().depthMin.value, 15);
    EXPECT_EQ(core->GetTreeRule().depthMax.value, 15);
    EXPECT_TRUE(GetDrawingBoxTreeState().nodeLimitReached);
    const DrawingBoxTree_cls& roots = frame->GetDrawingBoxTree(false, false);
    ASSERT_EQ(roots.size(), 1u);
    EXPECT_EQ(CountNodes(roots[0]), 99993);
    EXPECT_EQ(CountLeaves(roots), 87494);
    EXPECT_GT(Differing(eight, Picture()), 0) << "the deep cut shows its outlines";

    const int64_t builds = GetDrawingBoxTreeCache().GetBuildCount();
    const int redrawn = view->GetSceneDrawCount();
    Command(cmd::RedrawViews);
    ASSERT_TRUE(RunUntilDrawn(view, redrawn, 20000));
    EXPECT_EQ(GetDrawingBoxTreeCache().GetBuildCount(), builds) << "nothing changed, nothing built";
    dialog->Hide();
}

// A click on each of Tree Configure's check boxes redraws every view at
// once, as a typed value does, without the camera moving; switching the
// tree off on the main box takes its outlines away.
TEST_F(MainWindowTree, TreeConfigureCheckBoxesRedrawTheViewsAtOnce)
{
    TreeBoxRuleGUI_cls* dialog = OpenTreeConfigure();
    ASSERT_NE(dialog, nullptr);
    // Beside the main window, where nothing lies over it.
    dialog->Move(frame->GetScreenRect().GetRight() + 10, 0);
    ASSERT_TRUE(vxtest::WaitRealized(dialog));
    Settle();
    MultiNumericalInputsPanel_cls& panel = *dialog->GetTreePanel();
    const auto box = [&panel](const wxString& label) -> wxWindow* {
        for (NumericalInputItem_cls& item : panel.items)
            if (item.label == label && item.type == NumericalInputItem_cls::kBool) return item.control;
        return nullptr;
    };
    const bool& mainBox = core->GetDrawingBoxSettings().useTree.flag;
    const bool& copies = core->GetDrawingBoxSettings().useTreeForCopy.flag;
    const bool& scan = core->GetTreeRule().scanFile.flag;
    struct Case {
        const wchar_t* label;
        const bool* flag;
        bool outlinesChange;
    };
    for (const Case& c : {Case{L"Main Box", &mainBox, true}, Case{L"Copied Boxes", &copies, false},
                          Case{L"Real Time", &scan, false}}) {
        SCOPED_TRACE(wxString(c.label));
        wxWindow* control = box(c.label);
        ASSERT_NE(control, nullptr);
        const bool was = *c.flag;
        const std::vector<unsigned char> before = Picture();
        const CameraRecord_cls record = view->viewRecord;
        std::vector<int> counts;
        for (MainGLCanvas_cls* shown : ShownViews()) counts.push_back(shown->GetSceneDrawCount());

        vxtest::ClickCheckBox(control);
        ASSERT_TRUE(vxtest::YieldUntil([&] { return *c.flag != was; })) << "the click reached the box";
        for (size_t i = 0; i < counts.size(); ++i)
            EXPECT_TRUE(RunUntilDrawn(ShownViews()[i], counts[i], 10000)) << "shown view " << i;
        Settle();
        EXPECT_TRUE(view->viewRecord.SamePosition(record));
        if (c.outlinesChange) EXPECT_GT(Differing(before, Picture()), 0) << "the tree's outlines are gone";
        vxtest::ClickCheckBox(control);
        ASSERT_TRUE(vxtest::YieldUntil([&] { return *c.flag == was; }));
        Settle();
        EXPECT_EQ(Differing(before, Picture()), 0) << "switched back, the picture is as before";
    }
    dialog->Hide();
}

// The typed Alpha of the Sim. Box page changes the volume in the view at
// once.
TEST_F(MainWindowTree, ATypedAlphaRedrawsTheVolumeAtOnce)
{
    constexpr uint32_t kSize = 24;
    vxtest::WriteDf3(dir / "ball000.df3", kSize, kSize, kSize, 8, [](uint32_t x, uint32_t y, uint32_t z) {
        const double r = std::sqrt((x - 11.5) * (x - 11.5) + (y - 11.5) * (y - 11.5) + (z - 11.5) * (z - 11.5));
        return r < 8.0 ? 255u : 0u;
    });
    fileAnswer = Name(dir / "ball000.df3");
    Command(cmd::OpenDataFile);
    Flush();
    ASSERT_EQ(frame->GetDataController()->GetSlot(0).GetSequences().size(), 1u);
    ASSERT_TRUE(vxtest::RunLoopUntil(
        [this] { return frame->GetDataController()->GetSlot(0).GetCurrentFrame().texture3D != 0; }, 30000, true));
    Settle();
    const std::vector<unsigned char> dense = Picture();

    MultiNumericalInputsPanel_cls& page = *frame->GetSimBoxPage();
    int32_t alpha = -1;
    for (int32_t i = 0; i < static_cast<int32_t>(page.items.size()); ++i)
        if (page.items[static_cast<size_t>(i)].label == wxT("Alpha")) alpha = i;
    ASSERT_GE(alpha, 0);
    const int before = view->GetSceneDrawCount();
    Type(page, alpha + 2, wxT("0"));
    ASSERT_TRUE(RunUntilDrawn(view, before, 10000)) << "the typed value redraws";
    Settle();
    EXPECT_DOUBLE_EQ(frame->GetDataController()->GetBaseAlphaParameter().GetValue()[0], 0.0);
    EXPECT_GT(Differing(dense, Picture()), 50) << "the ball fades out";
}

// Every paint of every view used to build its own tree; now repaints share
// the one built tree until something it is made of changes.
TEST_F(MainWindowTree, TheTreeIsBuiltOncePerChangeForAllViews)
{
    const DrawingBoxTreeCache_cls& cache = GetDrawingBoxTreeCache();
    const int64_t builds = cache.GetBuildCount();
    const std::vector<MainGLCanvas_cls*> views = ShownViews();
    ASSERT_GE(views.size(), 2u) << "the window's layout shows several views";
    for (int round = 0; round < 3; ++round) {
        std::vector<int> before;
        for (MainGLCanvas_cls* shown : views) before.push_back(shown->GetSceneDrawCount());
        Command(cmd::RedrawViews);
        for (size_t i = 0; i < views.size(); ++i) ASSERT_TRUE(RunUntilDrawn(views[i], before[i])) << "view " << i;
    }
    EXPECT_EQ(cache.GetBuildCount(), builds) << "three paints of every view, no build";

    TreeBoxRuleGUI_cls* dialog = OpenTreeConfigure();
    ASSERT_NE(dialog, nullptr);
    const int before = views.back()->GetSceneDrawCount();
    Type(*dialog->GetTreePanel(), TreeBoxRuleGUI_cls::kDepthGroup + 2, wxT("2"));
    ASSERT_TRUE(RunUntilDrawn(views.back(), before));
    Settle();
    EXPECT_EQ(cache.GetBuildCount(), builds + 1) << "one edit, one build for all views";
    dialog->Hide();
}

// A quick Ctrl+drag (the inertia binding) leaves view 0 turning with no
// further input: the main loop keeps stepping it.
TEST_F(MainWindowTree, AQuickDragKeepsTheViewTurning)
{
    const auto post = [this](wxEventType type, int x, bool leftDown) {
        wxMouseEvent event(type);
        event.SetEventObject(view);
        event.SetId(view->GetId());
        event.m_x = x;
        event.m_y = 100;
        event.m_leftDown = leftDown;
        event.m_controlDown = true;
        view->GetEventHandler()->QueueEvent(event.Clone());
    };
    post(wxEVT_LEFT_DOWN, 100, true);
    post(wxEVT_MOTION, 112, true);
    post(wxEVT_LEFT_UP, 112, false);
    ASSERT_TRUE(vxtest::WaitUntil([this] { return view->inertia; })) << "the drag left no inertia";
    // Nothing but the loop runs now: no input, no timer ticking (a single
    // one-shot gives up on a view that stopped), so only the window's own
    // requests bring the steps. A stretch ends at its fifth draw, however
    // long a busy machine takes for them.
    for (int stretch = 0; stretch < 3; ++stretch) {
        const CameraRecord_cls before = view->viewRecord;
        const std::vector<unsigned char> picture = Picture();
        const int draws = view->GetSceneDrawCount();
        wxEventLoop loop;
        wxTimer end;
        end.Bind(wxEVT_TIMER, [&loop](wxTimerEvent&) { loop.Exit(); });
        end.StartOnce(vxtest::kWaitLimitMs);
        // Read when the loop falls idle after a step; asking for nothing
        // more, it brings no step of its own.
        const auto counted = [&](wxIdleEvent& event) {
            event.Skip();
            if (view->GetSceneDrawCount() - draws >= 5) loop.Exit();
        };
        view->Bind(wxEVT_IDLE, counted);
        loop.Run();
        view->Unbind(wxEVT_IDLE, counted);
        end.Stop();
        EXPECT_GE(view->GetSceneDrawCount() - draws, 5) << "stretch " << stretch << ": the view turns on, step by step";
        EXPECT_FALSE(view->viewRecord.SamePosition(before)) << "stretch " << stretch;
        EXPECT_GT(Differing(picture, Picture()), 0) << "stretch " << stretch;
    }
}

// Toggle Perspective on a fish-eye view: the next picture has no warp, the
// same picture a plain perspective view draws.
TEST_F(MainWindowTree, TogglePerspectiveDropsTheFishEyeWarpAtOnce)
{
    if (!RenderTargetsAvailable()) GTEST_SKIP() << "no off-screen targets for the fish-eye";
    view->geometry.value = 2;
    int before = view->GetSceneDrawCount();
    Command(cmd::RedrawViews);
    ASSERT_TRUE(RunUntilDrawn(view, before));
    Settle();
    const std::vector<unsigned char> fishEye = Picture();

    before = view->GetSceneDrawCount();
    wxCommandEvent toggle(wxEVT_MENU, cmd::ViewTogglePerspective);
    view->GetEventHandler()->QueueEvent(toggle.Clone());
    EXPECT_TRUE(RunUntilDrawn(view, before, 10000)) << "drawn anew, not the fish-eye picture laid back";
    Settle();
    EXPECT_EQ(view->geometry.value, 0);
    const std::vector<unsigned char> toggled = Picture();
    EXPECT_GT(Differing(fishEye, toggled), 0);

    before = view->GetSceneDrawCount();
    Command(cmd::RedrawViews);
    ASSERT_TRUE(RunUntilDrawn(view, before));
    Settle();
    EXPECT_EQ(Differing(toggled, Picture()), 0) << "the toggled picture is the plain perspective one";
}

// In full screen view 4 fills its window from the top edge: the hidden tool
// row leaves no bar over the view and its status line.
TEST_F(MainWindowTree, ViewFourInFullScreenStartsAtTheTopEdge)
{
    Command(cmd::ExtraPanel);
    GLExtraFrame_cls* extra = frame->GetExtraWindow();
    ASSERT_NE(extra, nullptr);
    MainGLCanvas_cls* four = frame->GetCanvas(4);
    ASSERT_TRUE(vxtest::RunLoopUntil([four] { return four->IsShownOnScreen(); }, 10000, true));
    Settle();
    const int shownTop = four->GetScreenPosition().y - extra->GetPanel()->GetScreenPosition().y;
    EXPECT_GT(shownTop, 0) << "the tool row stands above the view";

    Command(cmd::FullScreen);
    ASSERT_TRUE(vxtest::RunLoopUntil([extra] { return extra->IsFullScreen(); }, 10000, true));
    Settle();
    GLCanvasCtrl_cls* panel = extra->GetPanel();
    EXPECT_EQ(four->GetScreenPosition().y, panel->GetScreenPosition().y);
    EXPECT_EQ(four->GetClientSize().y, panel->GetClientSize().y);
    // The top rows on screen, the status line among them, are what the view
    // drew: nothing lies over them. (The window may reach a pixel past the
    // screen's edges.)
    const wxSize size = four->GetClientSize();
    constexpr int kRows = 30;
    constexpr int kInset = 4;
    const int width = size.x - 2 * kInset;
    const std::vector<unsigned char> shown = vxtest::ScreenImage(four->GetXWindow(), kInset, kInset, width, kRows);
    const std::vector<unsigned char> drawn = vxtest::ReadViewPixels(*four);
    ASSERT_EQ(shown.size(), static_cast<size_t>(width) * kRows * 3);
    int covered = 0;
    for (int y = 0; y < kRows; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c) {
                const size_t onScreen = (static_cast<size_t>(y) * width + x) * 3 + c;
                const size_t inBuffer = (static_cast<size_t>(size.y - 1 - kInset - y) * size.x + x + kInset) * 3 + c;
                covered += shown[onScreen] != drawn[inBuffer];
            }
    EXPECT_EQ(covered, 0);

    Command(cmd::FullScreenOff);
    ASSERT_TRUE(vxtest::RunLoopUntil([extra] { return !extra->IsFullScreen(); }, 10000, true));
    Settle();
    EXPECT_TRUE(panel->toolRowShown);
    EXPECT_EQ(four->GetScreenPosition().y - panel->GetScreenPosition().y, shownTop) << "the row is back";
    extra->Hide();
}

} // namespace
