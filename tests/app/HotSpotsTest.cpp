// The program's hot spots: made with the main window, added and removed in
// their dialog and from the menu with their time-line rows, weighting the
// drawing-box tree, written into projects and read back.
#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/textctrl.h>

#include "CoreFixture.h"
#include "app/FrameMain.h"
#include "app/Main.h"
#include "core/AnimationContext.h"
#include "core/CameraRecord.h"
#include "core/CommandHistory.h"
#include "core/CommandIds.h"
#include "core/DF3SeqCtrl.h"
#include "animation/ParametersPanelList.h"
#include "animation/TimeLineRowLinks.h"
#include "scene/HotSpotGUI.h"
#include "scene/HotSpots.h"
#include "support/RealInput.h"
#include "support/RecordingPresenter.h"
#include "support/ViewPixels.h"
#include "view/MainGLCanvas.h"
#include "view/DrawingBoxNode.h"
#include "view/TreeBoxRule.h"
#include "widgets/MultiNumericalInputsPanel.h"
#include "widgets/WidgetCommon.h"

namespace {

using apptest::CoreTest;
using apptest::Flush;
using apptest::Name;
using vxtest::Ui;

// Fixture whose tests reach the same hot spots from two sides: they change them through the dialog
// or the frame's commands and check the result through the list, the time-line rows or the written
// text.
class HotSpotsTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        // A skip in the base SetUp only returns from that function, so without this check the
        // lines below would go on with a fixture that was not set up.
        if (IsSkipped()) return;
        spots = core->GetHotSpots().GetList();
        ASSERT_NE(spots, nullptr);
        dialog = spots->GetHotSpotDialog();
        ASSERT_NE(dialog, nullptr) << "the dialog is made at start-up";
        // Empties the undo history so that the tests can count steps from 0.
        GetCommandHistory().Clear();
    }

    void Command(int id)
    {
        wxCommandEvent event(wxEVT_MENU, id);
        frame->ProcessWindowEvent(event);
        Flush();
    }

    // A click on the dialog's "+" or "-".
    void Press(int itemIndex)
    {
        // The index counts the selector panel's items, as GetAddIndex and GetRemoveIndex give it;
        // it is not a window id.
        wxWindow* button = dialog->GetSelectorPanel()->GetItemWindow(itemIndex);
        // A failed ASSERT leaves only this helper. The calling test goes on, so each caller checks
        // the count afterwards.
        ASSERT_NE(button, nullptr);
        wxCommandEvent click(wxEVT_BUTTON, button->GetId());
        // A hand-made event carries no sender, so the button is set as one, as in a real click.
        // Being a command event, it also travels up from the button to its parents' handlers.
        click.SetEventObject(button);
        button->HandleWindowEvent(click);
        Flush();
    }

    // A hot spot with the value, at time 0 (not undoable).
    void Put(std::initializer_list<double> value)
    {
        // Inserting at GetCount appends, so the new hot spot is the one at GetCount() - 1 in the
        // next lines.
        dialog->InsertItem(nullptr, dialog->GetCount());
        // Only a pointer is passed, without a length, so the list must hold all five numbers: x,
        // y, z, radius and strength.
        dialog->GetItem(dialog->GetCount() - 1).ClearKeys(std::data(value));
        dialog->GetItem(dialog->GetCount() - 1).Evaluate(0.0);
    }

    // Collects the labels of the hot spots' time-line rows. Sorting makes the comparison
    // independent of the order of the rows; without a time-line window or row list the result is
    // empty.
    std::vector<wxString> Rows()
    {
        std::vector<wxString> labels;
        TimeLineRowsHost_cls* window = GetTimeLineWindow();
        ParametersPanelList_cls* rows = window ? window->GetRowList() : nullptr;
        for (int32_t i = 0; rows && i < rows->GetPanelCount(); ++i)
            if (rows->GetLabelAt(i).StartsWith("[HSpot]")) labels.push_back(rows->GetLabelAt(i));
        std::sort(labels.begin(), labels.end());
        return labels;
    }

    // Both pointers are borrowed from the core in SetUp and are not deleted here.
    HotSpots_cls* spots = nullptr;
    HotSpotGUI_cls* dialog = nullptr;
};

TEST_F(HotSpotsTest, AttenuationMultipliesTheStrengthsOfTheHotSpotsInReach)
{
    const CameraRecord_cls camera;
    struct Case {
        const char* what;
        std::vector<std::vector<double>> hotSpots;
        double point[3];
        double size;
        double expected;
    };
    const std::vector<double> standard{0, 0, 0, 0.25, 2};
    const std::vector<double> weak{1, 0, 0, 0.25, 0.5};
    const Case cases[] = {
        {"no hot spot", {}, {0, 0, 0}, 1.0, 1.0},
        {"0.9 from the default hot spot: within 0.7 + 0.25", {standard}, {0.9, 0, 0}, 1.0, 2.0},
        {"0.95 from it: out of reach", {standard}, {0, 0.95, 0}, 1.0, 1.0},
        {"a smaller node reaches less", {standard}, {0.5, 0, 0}, 0.25, 1.0},
        {"both overlapping", {standard, weak}, {0.5, 0, 0}, 1.0, 1.0},
        {"only the strong one", {standard, weak}, {-0.6, 0, 0}, 1.0, 2.0},
        {"only the weak one", {standard, weak}, {1.6, 0, 0}, 1.0, 0.5},
        {"strength 0 gives 0", {{0, 0, 0, 0.25, 0}}, {0.1, 0, 0}, 1.0, 0.0},
    };
    for (const Case& c : cases) {
        // Each case starts from an empty list. Going from the last item down keeps the remaining
        // indices valid while items disappear.
        for (int32_t i = dialog->GetCount() - 1; i >= 0; --i) dialog->RemoveItem(i);
        for (const std::vector<double>& value : c.hotSpots) {
            dialog->InsertItem(nullptr, dialog->GetCount());
            dialog->GetItem(dialog->GetCount() - 1).ClearKeys(value.data());
            dialog->GetItem(dialog->GetCount() - 1).Evaluate(0.0);
        }
        EXPECT_DOUBLE_EQ(spots->Attenuation(camera, c.point, c.size), c.expected) << c.what;
    }
}

TEST_F(HotSpotsTest, AHotSpotAtABoxCornerDeepensTheTreeThere)
{
    TreeBoxRule_cls& rule = core->GetTreeRule();
    // The plain tree is expected to reach this maximum of 2, so a level 3 later on can only come
    // from the hot spot.
    rule.ReadConfig(wxT("TreeDepthMax=2"));
    rule.ReadConfig(wxT("TreeDepthMin=0"));
    rule.ReadConfig(wxT("TreeCritScale=1000"));
    core->GetDrawingBoxSettings().ReadItems(wxT("DrawingBoxUse8TRee=1"));
    const double box[6] = {-1, -1, -1, 1, 1, 1};
    core->GetBoxSizeParam().ClearKeys(box);
    frame->ApplySettings();

    // The deepest level and where its nodes lie.
    const auto deepest = [this](std::vector<double>& centre) {
        // The tree lives only for this call, so the centre is copied out rather than kept as a
        // reference to a node.
        DrawingBoxTree_cls roots;
        frame->BuildDrawingBoxTree(roots, false, false);
        int32_t level = -1;
        // A std::function, because the lambda has to call itself for the children.
        std::function<void(const DrawingBoxNode_cls&)> walk = [&](const DrawingBoxNode_cls& node) {
            // Strictly greater, so the first node met on the deepest level gives the centre and
            // later ones of equal depth do not replace it. Starting at -1 lets a root of depth 0
            // count; a tree without roots returns -1.
            if (node.depth > level) {
                level = node.depth;
                centre.assign(3, 0.0);
                double c[3];
                node.GetWorldCentre(c);
                centre.assign(c, c + 3);
            }
            for (const DrawingBoxNode_cls& child : node.Children()) walk(child);
        };
        for (const DrawingBoxNode_cls& root : roots) walk(root);
        return level;
    };
    std::vector<double> centre;
    const int32_t plain = deepest(centre);
    ASSERT_EQ(plain, 2);

    Put({-1, -1, -1, 0.1, 2});
    frame->ApplySettings();
    EXPECT_EQ(deepest(centre), 3) << "one level more near the hot spot";
    ASSERT_EQ(centre.size(), 3u);
    // The box runs from -1 to 1, so below -0.5 on every axis means the outer quarter next to the
    // hot spot's corner. This shows that the extra level lies there and not elsewhere in the tree.
    for (int i = 0; i < 3; ++i) EXPECT_LT(centre[static_cast<size_t>(i)], -0.5) << "axis " << i;
}

TEST_F(HotSpotsTest, AddRemoveUndoAndRedoKeepTheRowsInStep)
{
    Command(cmd::AddHotSpot);
    EXPECT_TRUE(dialog->IsShown()) << "6077 shows the dialog";
    ASSERT_EQ(spots->GetCount(), 1);
    const double* value = spots->GetHotSpot(0)->GetValue();
    // A new hot spot starts at the origin with radius 0.25 and strength 2.
    EXPECT_EQ(std::vector<double>(value, value + 5), (std::vector<double>{0, 0, 0, 0.25, 2}));
    Press(dialog->GetAddIndex());
    EXPECT_EQ(spots->GetCount(), 2);
    EXPECT_EQ(Rows(), (std::vector<wxString>{wxT("[HSpot]0"), wxT("[HSpot]1")}));
    EXPECT_EQ(GetCommandHistory().GetPosition(), 2) << "one step each";

    // The answer has to be queued before the press, because the question is asked while the click
    // is being handled.
    Ui().QueueAnswer(wxID_NO);
    Press(dialog->GetRemoveIndex());
    EXPECT_EQ(spots->GetCount(), 2) << "declined";
    Ui().QueueAnswer(wxID_YES);
    Press(dialog->GetRemoveIndex());
    EXPECT_EQ(spots->GetCount(), 1);
    EXPECT_EQ(Rows(), std::vector<wxString>{wxT("[HSpot]0")});

    GetCommandHistory().Undo();
    Flush();
    EXPECT_EQ(spots->GetCount(), 2);
    EXPECT_EQ(Rows().size(), 2u);
    // Two additions are left to take back, so one of the three calls is surplus and must do no
    // harm.
    for (int i = 0; i < 3; ++i) GetCommandHistory().Undo();
    Flush();
    EXPECT_EQ(spots->GetCount(), 0);
    EXPECT_TRUE(Rows().empty());
    // From the start of the history one Redo repeats just the first addition, hence one hot spot
    // and not two.
    GetCommandHistory().Redo();
    Flush();
    EXPECT_EQ(spots->GetCount(), 1);
    EXPECT_EQ(Rows(), std::vector<wxString>{wxT("[HSpot]0")});

    // 6097 shows the same dialog.
    dialog->Hide();
    Command(cmd::HotspotPreference);
    EXPECT_TRUE(dialog->IsShown());
    dialog->Hide();
}

TEST_F(HotSpotsTest, KeyedHotSpotsComeBackWithTheProject)
{
    Put({0.5, 0, 0, 0.3, 3});
    Put({0, 0.5, 0, 0.2, 0.5});
    const double later[5] = {0.5, 0.5, 0.5, 0.3, 4};
    // Gives the first hot spot a second key, so the round trip covers an animated value as well as
    // a constant one.
    dialog->GetItem(0).InsertKey(0.5, later, KeyFrameType::LINEAR, nullptr, nullptr);
    const wxString text = core->GetHotSpots().WriteConfig();
    // Makes sure the reference text really holds both hot spots; otherwise the comparison at the
    // end could match two empty results.
    ASSERT_NE(text.Find(wxT("HOTSPOT_NUM=2")), wxNOT_FOUND);

    vxtest::TempDir dir;
    const wxString path = Name(dir / "spots.nbp");
    ASSERT_TRUE(frame->SaveProject(path, true));
    // Empties the list first, so that what is found after loading can only come from the file.
    for (int32_t i = dialog->GetCount() - 1; i >= 0; --i) dialog->RemoveItem(i);
    ASSERT_EQ(spots->GetCount(), 0);
    ASSERT_TRUE(frame->OpenProject(path));
    frame->RefreshAfterProjectLoad();
    Flush();
    EXPECT_EQ(core->GetHotSpots().WriteConfig(), text);
    EXPECT_EQ(Rows().size(), 2u);
}

TEST_F(HotSpotsTest, ACountAboveTheBlocksPresentReadsThoseAndLeavesTheNextSection)
{
    Put({0.5, 0, 0, 0.3, 3});
    const wxString block = dialog->GetItem(0).WriteConfig();
    // The count promises 99 blocks but one follows, and then another section's header, where
    // reading has to stop.
    const std::string text = std::string("HOTSPOT_NUM=99\n") + block.utf8_string() + "--LightSource\nLIGHTSRC_NUM=0\n";
    std::istringstream stream(text);
    core->GetHotSpots().ReadConfig(stream, wxT("--MultiParameter:HSpot"));
    // The hot spot from Put is still in the list when reading begins, so a count of 1 also shows
    // that reading replaces the list instead of adding to it.
    EXPECT_EQ(spots->GetCount(), 1);
    std::string next;
    // The reader must look at the header line to see that it is no further block, so it has to
    // leave it unread for this getline to return it.
    std::getline(stream, next);
    EXPECT_EQ(next, "--LightSource") << "the next section is left to its reader";
}

// Each hot spot is drawn where it stands, the current one highlighted:
// after "+" twice, each placed by a typed x, and after the removal of one
// is undone. Clicks and keys are the real ones, pictures read from the
// screen after the window's own loop drew them.
TEST_F(HotSpotsTest, EveryHotSpotIsDrawnAndTheCurrentOneHighlighted)
{
    ASSERT_TRUE(ShowWithOpenGL());
    Ui().DeliverCommandsTo(frame);
    MainGLCanvas_cls* view = frame->GetCanvas(0);
    const auto settled = [view] { return vxtest::SettledScreenPicture(*view, [] { Flush(); }); };
    settled();
    // Read once; each later picture must match this size, so the view may not be resized during
    // the test.
    const wxSize size = view->GetClientSize();
    // Pixels of a hot spot's two colours in the left and the right half of
    // the view: (1, 0.5, 0.5) highlighted, (0.6, 0.2, 0.2) not.
    struct Half {
        int plain = 0;
        int highlighted = 0;
    };
    // Colour parts are scaled to 0..255: 0.6 gives 153, 0.2 gives 51 and 0.5 about 128. The
    // tolerance of 12 absorbs rounding, while the two reds, 153 and 255, stay too far apart for a
    // pixel to count as both.
    const auto near = [](unsigned char value, int wanted) { return std::abs(value - wanted) <= 12; };
    const auto halves = [&](const std::vector<unsigned char>& picture) {
        std::array<Half, 2> found{};
        if (picture.size() != static_cast<size_t>(size.x) * size.y * 3) {
            // ASSERT cannot be used in a lambda that returns a value, so the failure is recorded
            // and zero counts are returned.
            ADD_FAILURE() << "no picture of the view";
            return found;
        }
        for (int y = 0; y < size.y; ++y)
            for (int x = 0; x < size.x; ++x) {
                // Three bytes a pixel, row after row without padding: in a view 400 wide, x = 10
                // and y = 2 start at byte (800 + 10) * 3 = 2430.
                const unsigned char* p = &picture[(static_cast<size_t>(y) * size.x + x) * 3];
                Half& half = found[x < size.x / 2 ? 0 : 1];
                if (near(p[0], 153) && near(p[1], 51) && near(p[2], 51)) ++half.plain;
                if (near(p[0], 255) && near(p[1], 128) && near(p[2], 128)) ++half.highlighted;
            }
        return found;
    };

    Command(cmd::AddHotSpot);
    ASSERT_TRUE(vxtest::WaitRealized(dialog));
    // Puts the dialog 10 pixels right of the main window, or against the screen's right edge where
    // there is no room: with the frame ending at 1000, a display of 1280 and a dialog of 400, x is
    // 880.
    ASSERT_TRUE(vxtest::MoveWindowTo(
        dialog, wxPoint(std::min(frame->GetScreenRect().GetRight() + 10, wxGetDisplaySize().x - dialog->GetSize().x), 0)));
    // The current (last) hot spot's x typed into the dialog, then Enter,
    // until the spot stands there.
    const auto typeX = [&](const wxString& x, double value) {
        wxWindow* field = dialog->GetPointPanel()->GetItemWindow(0);
        vxtest::ClickMiddle(field);
        // Real keys go to whichever window has the focus, so typing must wait until the field has
        // it.
        ASSERT_TRUE(vxtest::WaitUntil([field] { return field->HasFocus(); }));
        // Selects the old number, so that the typed text replaces it instead of being added to it.
        vxtest::TypeKey('A', wxMOD_CONTROL);
        vxtest::TypeText(x);
        vxtest::TypeKey(WXK_RETURN);
        // Reads the last hot spot, which is the current one only just after an addition; typeX is
        // therefore called right after each.
        const auto current = [&] { return spots->GetHotSpot(spots->GetCount() - 1)->GetValue()[0]; };
        ASSERT_TRUE(vxtest::WaitUntil([&] { return std::abs(current() - value) < 1e-6; })) << "x is " << current();
    };
    typeX(wxT("-0.6"), -0.6);
    vxtest::ClickMiddle(dialog->GetSelectorPanel()->GetItemWindow(dialog->GetAddIndex()));
    // The click arrives through the window system after the call returns, so the count is waited
    // for.
    ASSERT_TRUE(vxtest::WaitUntil([&] { return spots->GetCount() == 2; })) << spots->GetCount() << " hot spots";
    typeX(wxT("0.6"), 0.6);
    // Typing the second x must not have changed the first hot spot.
    ASSERT_NEAR(spots->GetHotSpot(0)->GetValue()[0], -0.6, 1e-6);
    ASSERT_NEAR(spots->GetHotSpot(1)->GetValue()[0], 0.6, 1e-6);
    std::array<Half, 2> seen = halves(settled());
    EXPECT_GT(seen[0].plain, 20) << "the first hot spot, left";
    EXPECT_EQ(seen[0].highlighted, 0);
    EXPECT_GT(seen[1].highlighted, 20) << "the second, right, current as just added";

    // "-" takes the current (right) one away; the left one becomes current.
    Ui().QueueAnswer(wxID_YES);
    vxtest::ClickMiddle(dialog->GetSelectorPanel()->GetItemWindow(dialog->GetRemoveIndex()));
    Flush();
    ASSERT_EQ(spots->GetCount(), 1);
    seen = halves(settled());
    EXPECT_GT(seen[0].highlighted, 20);
    EXPECT_EQ(seen[1].plain + seen[1].highlighted, 0) << "nothing left on the right";

    // The command is posted, so it runs only when Flush handles the waiting events.
    WidgetCommon_cls::PostCommandEvent(frame, cmd::Undo);
    Flush();
    ASSERT_EQ(spots->GetCount(), 2);
    seen = halves(settled());
    // Unlike an addition, the undone removal does not make the returning hot spot current: the
    // highlight stays on the left.
    EXPECT_GT(seen[0].highlighted, 20) << "the current one, left, highlighted";
    EXPECT_GT(seen[1].plain, 20) << "the right one, back";
    EXPECT_EQ(seen[0].plain, 0);
    EXPECT_EQ(seen[1].highlighted, 0);
    dialog->Hide();
}

} // namespace
