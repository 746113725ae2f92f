// "Custom Color" and "Preview Property" in the running main window: opened by
// their commands, pressed and typed into as a user does, every edit one undo
// step, and what they change seen in the dialogs' own pixels and in view 0.
// Commands the dialogs send the main window are recorded and then delivered
// to it, so each test also checks what was asked for.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <unistd.h>

#include <GL/gl.h>
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/colordlg.h>
#include <wx/combobox.h>
#include <wx/slider.h>

#include "CoreFixture.h"
#include "WindowActivation.h"
#include "app/FrameMain.h"
#include "core/AnimationContext.h"
#include "core/CommandHistory.h"
#include "core/CommandIds.h"
#include "core/DF3Frame.h"
#include "core/DF3Seq.h"
#include "core/DF3SeqCtrl.h"
#include "filters/FilterParamList.h"
#include "filters/LevelAndGamma.h"
#include "filters/PovVolume.h"
#include "render/CustomColor.h"
#include "render/PreviewProperty.h"
#include "scene/CustomColorGUI.h"
#include "scene/PreviewPropertyGUI.h"
#include "support/ComboChoice.h"
#include "support/Df3Fixture.h"
#include "support/EventLoop.h"
#include "support/KeyboardGrab.h"
#include "support/NativeDialogs.h"
#include "support/QuickInput.h"
#include "support/RecordingPresenter.h"
#include "support/ViewPixels.h"
#include "support/X11Windows.h"
#include "view/MainGLCanvas.h"
#include "widgets/ColourDialogEX.h"
#include "widgets/GraphPanel.h"
#include "widgets/IconSelector.h"
#include "widgets/MultiNumericalInputsPanel.h"
#include "widgets/WidgetCommon.h"

namespace {

using apptest::CoreTest;
using apptest::Flush;
using apptest::Name;

// Drives the Custom Color and Preview Property dialogs inside the running main window and checks
// the settings, the undo history and the pixels against one another. An edit leaves command ids in
// a recorder; Deliver empties it and passes the ids on to the window, so a test that checks them
// reads the recorder first or takes Deliver's result. A second fixture loads a cube of data into
// slot 0, through which map and texture changes can be followed into view 0. Dialog pixels are
// taken from the screen, so the loop must run before a capture.
constexpr uint32_t kSize = 24;

struct Rgb {
    int r, g, b;
};

class ColourDialogs : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(ShowWithOpenGL());
        // Commands recorded while the window came up are passed on here, so they are not taken for
        // the answer to a test's first edit.
        Deliver();
    }

    // What the dialogs asked of the main window, handed to it; answers the ids.
    std::vector<int> Deliver()
    {
        // The ids are copied before Reset clears them, and sent after it: a command recorded while
        // these are handled stays in the recorder for the next call instead of being wiped.
        std::vector<int> posted = vxtest::Ui().PostedCommands();
        vxtest::Ui().Reset();
        for (int id : posted) WidgetCommon_cls::PostCommandEvent(frame, id);
        Flush();
        return posted;
    }
    static bool Has(const std::vector<int>& ids, int id) { return std::count(ids.begin(), ids.end(), id) > 0; }

    void Command(int id)
    {
        WidgetCommon_cls::PostCommandEvent(frame, id);
        Flush();
    }

    CustomColor_cls& Colours() { return *core->GetCustomColours(); }
    CustomColorGUI_cls& ColourDialog()
    {
        auto* dialog = dynamic_cast<CustomColorGUI_cls*>(Colours().GetGUI());
        EXPECT_NE(dialog, nullptr);
        return *dialog;
    }
    CustomColorGUI_cls& OpenCustomColor()
    {
        Command(cmd::CustomColor);
        CustomColorGUI_cls& dialog = ColourDialog();
        // A capture needs a window that is on screen and painted, so the wait for the window is
        // followed by a stretch of the loop.
        EXPECT_TRUE(vxtest::WaitRealized(&dialog));
        Settle();
        return dialog;
    }
    // Sends the click straight to the dialog's handler under the button's id. The button itself is
    // passed by, so a disabled one does not stop the press; tests check the enabled state on their
    // own.
    void Press(wxWindow& dialog, int id)
    {
        wxCommandEvent click(wxEVT_BUTTON, id);
        click.SetEventObject(&dialog);
        dialog.GetEventHandler()->ProcessEvent(click);
        Flush();
    }
    // The loop runs a while so paints land.
    static void Settle() { vxtest::RunLoopUntil([] { return false; }, 150, true); }

    // The window as the X server shows it on screen, RGB rows top first.
    static std::vector<unsigned char> Shown(wxWindow* window)
    {
        wxTopLevelWindow* top = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(window));
        if (!top) return {};
        const std::string title = top->GetTitle().utf8_str().data();
        unsigned long id = 0;
        // The window is found by its title among those this process has mapped; if two share a
        // title, the later one in the list is taken. A window not yet mapped gives an empty image,
        // which callers can wait on.
        for (const vxtest::TopLevelWindow& each : vxtest::MappedWindowsOf(getpid()))
            if (each.title == title) id = each.id;
        if (!id) return {};
        // The capture is addressed from the top-level window's corner, so the child's screen
        // position is made relative to it.
        const wxPoint at = window->GetScreenPosition() - top->GetScreenPosition();
        const wxSize size = window->GetSize();
        return vxtest::ScreenImage(id, at.x, at.y, size.x, size.y);
    }
    static Rgb PixelOf(const std::vector<unsigned char>& image, const wxSize& size, int x, int y)
    {
        const size_t i = (static_cast<size_t>(y) * size.x + x) * 3;
        // An index past the end, as with an empty capture, gives -1 in each channel, which equals
        // no real colour. Inside, a picture 10 wide has point (2, 3) at byte (3 * 10 + 2) * 3 =
        // 96.
        if (i + 2 >= image.size()) return {-1, -1, -1};
        return {image[i], image[i + 1], image[i + 2]};
    }
    // Rows of the column where the pixel is that colour.
    static std::vector<int> RowsOf(const std::vector<unsigned char>& image, const wxSize& size, int x, Rgb colour)
    {
        std::vector<int> rows;
        for (int y = 0; y < size.y; ++y) {
            const Rgb p = PixelOf(image, size, x, y);
            if (p.r == colour.r && p.g == colour.g && p.b == colour.b) rows.push_back(y);
        }
        return rows;
    }
    // The row GraphPanel_cls draws a value at.
    static int RowOfValue(const GraphPanel_cls& graph, double value)
    {
        const int h = graph.GetClientSize().y;
        // With a height of 100 and a margin of 10, value 0 lies in row 89, 0.5 in row 49 and 1 in
        // row 9: larger values lie higher, and the margin is kept at both ends.
        return h - static_cast<int>(value * (h - 2 * graph.marginY) + graph.marginY) - 1;
    }

    static bool Enabled(MultiNumericalInputsPanel_cls& panel, int32_t item)
    {
        // An item without a window counts as disabled.
        wxWindow* window = panel.GetItemWindow(item);
        return window && window->IsEnabled();
    }
    // Header, slider and spin of an integer row, all enabled or all not.
    static int RowEnabled(MultiNumericalInputsPanel_cls& panel, int32_t header)
    {
        const bool slider = Enabled(panel, header + 1);
        const bool spin = Enabled(panel, header + 2);
        const bool label = panel.items[header].enabled;
        if (slider && spin && label) return 1;
        if (!slider && !spin && !label) return 0;
        // A mixed row gives -1, which fails a check for 1 as well as one for 0.
        return -1;
    }

    // Looked up at each call, so it follows the current map after an undo or a template. There
    // must be a map: with the count at 0 there is nothing to refer to.
    Parameter_cls& Map() { return *Colours().GetCurrent(); }
    std::vector<double> KeyTimes()
    {
        std::vector<double> times;
        for (const KeyFrame_cls& key : Map().GetKeys()) times.push_back(key.time);
        return times;
    }
    std::vector<std::vector<double>> KeyValues()
    {
        std::vector<std::vector<double>> values;
        for (const KeyFrame_cls& key : Map().GetKeys()) values.push_back(key.values);
        return values;
    }
    // The ids Deliver returns are dropped here, so a test that wants those of an edit must take
    // them before it undoes the edit.
    void Undo() { Command(cmd::Undo); Deliver(); }

    // Opens the colour dialog from the colour button and answers it.
    void PickColour(CustomColorGUI_cls& dialog, int red, int green, int blue, bool ok)
    {
        void* shown = GetColourDialogEX()->GetDialog()->GetHandle();
        // The press is handed over as a callback because the colour dialog is modal: the press
        // does not return until the dialog is answered. For the same reason the handle is fetched
        // beforehand.
        const bool answered = vxtest::AnswerColourDialog(
            shown, [&] { Press(dialog, CustomColorGUI_cls::kColourButtonId); }, red, green, blue, ok);
        EXPECT_TRUE(answered) << "the colour dialog was on screen";
        Flush();
    }

    vxtest::TempDir dir;
};

TEST_F(ColourDialogs, AFreshWindowHoldsOneRedToYellowMapThatOneUndoRemoves)
{
    CustomColor_cls& colours = Colours();
    ASSERT_EQ(colours.GetCount(), 1);
    EXPECT_EQ(KeyTimes(), (std::vector<double>{0.0, 1.0}));
    EXPECT_EQ(KeyValues(), (std::vector<std::vector<double>>{{1, 0, 0, 1}, {1, 1, 0, 1}}));

    CustomColorGUI_cls& dialog = OpenCustomColor();
    EXPECT_EQ(dialog.GetTitle(), wxT("Custom Color"));
    // The icon of the map: red at the left, towards yellow at the right.
    ASSERT_EQ(dialog.GetMapIcons().size(), 1u);
    const wxImage icon = dialog.GetMapIcons()[0].ConvertToImage();
    // Column x shows the map at x / 16, so the icon stops short of the right end: column 15 stands
    // for 0.9375, where a straight run from red to yellow has a green of 239, not 255.
    for (int x : {0, 8, 15}) {
        SCOPED_TRACE(x);
        EXPECT_EQ(icon.GetRed(x, 3), 255);
        EXPECT_EQ(icon.GetGreen(x, 3), static_cast<int>(colours.GetChannelValue(x / 16.0, 1, true, 0) * 255.0));
        EXPECT_EQ(icon.GetGreen(x, 3), icon.GetGreen(x, 12)) << "every row of a column alike";
        EXPECT_EQ(icon.GetBlue(x, 3), 0);
    }
    EXPECT_LT(icon.GetGreen(0, 0), icon.GetGreen(15, 0));

    // The colour bar of pure colours shows red at its left end, yellow-ish
    // at its right, as the user sees it.
    PanelColorBar_cls* bar = dialog.GetColourBar();
    const wxSize barSize = bar->GetSize();
    const std::vector<unsigned char> shown = Shown(bar);
    // Checked before pixels are read; a failed capture then stops the test here instead of giving
    // -1 for the colours below.
    ASSERT_EQ(shown.size(), static_cast<size_t>(barSize.x) * barSize.y * 3);
    // Samples are taken 4 pixels in from each end, clear of the bar's edge. The map has moved on a
    // little there, hence the loose limits for green.
    const Rgb left = PixelOf(shown, barSize, 4, barSize.y / 2);
    const Rgb right = PixelOf(shown, barSize, barSize.x - 5, barSize.y / 2);
    EXPECT_GT(left.r, 240);
    EXPECT_LT(left.g, 40);
    EXPECT_GT(right.r, 240);
    EXPECT_GT(right.g, 200);

    Undo();
    EXPECT_EQ(colours.GetCount(), 0) << "map and yellow key went in one step";
}

TEST_F(ColourDialogs, WithoutMapsTheKeyButtonsAreOffTheButtonGreyAndTheCurvesAtOneHalf)
{
    CustomColorGUI_cls& dialog = OpenCustomColor();
    // Removing a map asks first, so the Yes has to be waiting before the press.
    vxtest::Ui().QueueAnswer(wxID_YES);
    Press(dialog, CustomColorGUI_cls::kRemoveMapId);
    const std::vector<int> posted = Deliver();
    ASSERT_EQ(Colours().GetCount(), 0);
    EXPECT_TRUE(Has(posted, 6111) && Has(posted, 6112) && Has(posted, 6103));
    Settle();

    EXPECT_FALSE(dialog.GetAddKeyButton()->IsEnabled());
    EXPECT_FALSE(dialog.GetRemoveKeyButton()->IsEnabled());
    EXPECT_FALSE(dialog.GetColourButton()->IsEnabled());
    EXPECT_EQ(dialog.GetColourButton()->GetBackgroundColour(), wxColour(wxT("GRAY")));

    GraphPanel_cls* graph = dialog.GetGraph();
    const wxSize size = graph->GetSize();
    const std::vector<unsigned char> shown = Shown(graph);
    ASSERT_EQ(shown.size(), static_cast<size_t>(size.x) * size.y * 3);
    // The three curves lie on one another; blue is drawn last.
    const int middle = RowOfValue(*graph, 0.5);
    // Two columns far apart show that the curve is level. The first and the last blue row must
    // both lie within one row of the middle, which also rules out blue elsewhere in the column.
    for (int x : {size.x / 4, size.x * 3 / 4}) {
        SCOPED_TRACE(x);
        const std::vector<int> rows = RowsOf(shown, size, x, {0, 0, 255});
        ASSERT_FALSE(rows.empty());
        EXPECT_LE(std::abs(rows.front() - middle), 1);
        EXPECT_LE(std::abs(rows.back() - middle), 1);
    }
}

TEST_F(ColourDialogs, AtAKeyTheRowsOpenTheSquaresShowAndPageDownStopsAtTheLastKey)
{
    CustomColorGUI_cls& dialog = OpenCustomColor();
    MultiNumericalInputsPanel_cls& inputs = *dialog.GetInputPanel();
    // At 0 the red key stands.
    for (int32_t row : {dialog.GetIndexRow(), dialog.GetRedRow(), dialog.GetGreenRow(), dialog.GetBlueRow()})
        EXPECT_EQ(RowEnabled(inputs, row), 1) << row;
    EXPECT_TRUE(dialog.GetRemoveKeyButton()->IsEnabled());

    // 128 of 255 is about 0.502, between the keys at 0 and 1, so no key stands there.
    dialog.SetPositionSlider(128, false);
    Deliver();
    for (int32_t row : {dialog.GetIndexRow(), dialog.GetRedRow(), dialog.GetGreenRow(), dialog.GetBlueRow()})
        EXPECT_EQ(RowEnabled(inputs, row), 0) << row;
    EXPECT_FALSE(dialog.GetRemoveKeyButton()->IsEnabled());

    // "*density" at a free position only clears the map's flag: the key
    // visited last stays where it is.
    auto* density = dynamic_cast<wxCheckBox*>(inputs.GetItemWindow(inputs.GetLastIndex()));
    ASSERT_NE(density, nullptr);
    // SetValue sends no event in wxWidgets, so the click is built by hand and carries the same
    // state, 0, in its int.
    density->SetValue(false);
    wxCommandEvent clicked(wxEVT_CHECKBOX, density->GetId());
    clicked.SetEventObject(density);
    clicked.SetInt(0);
    density->GetEventHandler()->ProcessEvent(clicked);
    Flush();
    EXPECT_FALSE(Colours().GetDensityFlag(0));
    EXPECT_EQ(KeyTimes(), (std::vector<double>{0.0, 1.0}));

    // The baseline for two presses at one position: the first adds a key and one step, the second
    // finds the key there and must leave the history alone.
    const int32_t history = GetCommandHistory().GetPosition();
    Press(dialog, CustomColorGUI_cls::kAddKeyId);
    EXPECT_EQ(GetCommandHistory().GetPosition(), history + 1);
    ASSERT_EQ(Map().GetKeyCount(), 3);
    Press(dialog, CustomColorGUI_cls::kAddKeyId);
    EXPECT_EQ(GetCommandHistory().GetPosition(), history + 1) << "the same key again pushes nothing";
    for (int32_t row : {dialog.GetIndexRow(), dialog.GetRedRow(), dialog.GetGreenRow(), dialog.GetBlueRow()})
        EXPECT_EQ(RowEnabled(inputs, row), 1) << row;
    // The new key's square on each of the three curves.
    GraphPanel_cls* graph = dialog.GetGraph();
    for (size_t c = 0; c < 3; ++c) {
        const auto& dots = graph->GetDots(c);
        EXPECT_EQ(dots.size(), 3u);
        // Dots lie on the 0..1 scale of the map, so slider position 128 is looked for at 128 /
        // 255. The tolerance merely takes up rounding.
        EXPECT_TRUE(std::any_of(dots.begin(), dots.end(),
                                [](const auto& dot) { return std::abs(dot.first - 128.0 / 255.0) < 1e-9; }));
    }
    Deliver();
    Settle();
    const wxSize size = graph->GetSize();
    const std::vector<unsigned char> shown = Shown(graph);
    ASSERT_EQ(shown.size(), static_cast<size_t>(size.x) * size.y * 3);
    // MapRect leaves its result in the graph's own fields. A rectangle without width or height is
    // passed, so x0 is the pixel column of the key.
    graph->MapRect(128.0 / 255.0, 0.0, 128.0 / 255.0, 0.0);
    const int keyX = graph->x0;
    const int greenRow = RowOfValue(*graph, Colours().GetChannelValue(128.0 / 255.0, 1, true, -1));
    // Around the key the green curve is drawn thicker than a line: the square.
    int greenAround = 0;
    // Looks at 7 by 7 pixels. A level line one pixel thick would fill 7 of them, so 8 or more
    // means that something thicker is drawn.
    for (int dx = -3; dx <= 3; ++dx)
        for (int dy = -3; dy <= 3; ++dy) {
            const Rgb p = PixelOf(shown, size, keyX + dx, greenRow + dy);
            greenAround += p.r == 0 && p.g == 255 && p.b == 0;
        }
    EXPECT_GE(greenAround, 8) << "a square of the green curve at the key";

    // Page down walks to the key at 1 and stays there.
    wxScrollEvent pageDown(wxEVT_SCROLL_PAGEDOWN, dialog.GetPositionSlider()->GetId());
    pageDown.SetEventObject(dialog.GetPositionSlider());
    // The first press goes from 128 to the key at 255; the other two find no later key and must
    // leave the position there.
    for (int i = 0; i < 3; ++i) {
        dialog.GetPositionSlider()->GetEventHandler()->ProcessEvent(pageDown);
        Flush();
        EXPECT_EQ(Colours().position, 255);
    }
    // From 255 the step back ends at the key added at 128, not at the start of the map.
    wxScrollEvent pageUp(wxEVT_SCROLL_PAGEUP, dialog.GetPositionSlider()->GetId());
    pageUp.SetEventObject(dialog.GetPositionSlider());
    dialog.GetPositionSlider()->GetEventHandler()->ProcessEvent(pageUp);
    Flush();
    EXPECT_EQ(Colours().position, 128);
    EXPECT_EQ(dialog.GetPositionSlider()->GetValue(), 128);
}

TEST_F(ColourDialogs, TheColourButtonStoresAKeyOnlyOnOkAsOneStep)
{
    CustomColorGUI_cls& dialog = OpenCustomColor();
    // Position 64 is about 0.251, where the fresh map has no key, so an OK has to add one.
    dialog.SetPositionSlider(64, false);
    Deliver();
    const int32_t history = GetCommandHistory().GetPosition();

    PickColour(dialog, 255, 128, 0, false);
    EXPECT_EQ(Map().GetKeyCount(), 2) << "Cancel stores nothing";
    EXPECT_EQ(GetCommandHistory().GetPosition(), history);

    PickColour(dialog, 255, 128, 0, true);
    ASSERT_EQ(Map().GetKeyCount(), 3);
    // A key within one slider step, 1 / 255, of the position is accepted. A negative index means
    // that none was found, and it must not reach GetKeyValues.
    const int32_t key = Map().FindKeyAt(64.0 / 255.0, 1.0 / 255.0);
    ASSERT_GE(key, 0);
    EXPECT_DOUBLE_EQ(Map().GetKeyValues(key)[0], 1.0);
    EXPECT_DOUBLE_EQ(Map().GetKeyValues(key)[1], 128.0 / 255.0);
    EXPECT_DOUBLE_EQ(Map().GetKeyValues(key)[2], 0.0);
    EXPECT_EQ(GetCommandHistory().GetPosition(), history + 1) << "one step";
    const std::vector<int> posted = Deliver();
    // The texture type is still the one the window started with, where the map's colours do not
    // call for this refresh.
    EXPECT_FALSE(Has(posted, 6107)) << "no colour refresh with ALPHA textures";
    Settle();
    EXPECT_EQ(dialog.GetColourButton()->GetBackgroundColour(), wxColour(255, 128, 0));

    // At the key now: OK recolours it, again one step.
    PickColour(dialog, 0, 0, 255, true);
    // Still three keys: the colour went into the key at this position, and no second one was laid
    // beside it.
    EXPECT_EQ(Map().GetKeyCount(), 3);
    EXPECT_DOUBLE_EQ(Map().GetKeyValues(key)[2], 1.0);
    EXPECT_EQ(GetCommandHistory().GetPosition(), history + 2);

    // The two undos peel off the two edits in turn: first the blue gives way to the orange, then
    // the key itself goes.
    Undo();
    EXPECT_DOUBLE_EQ(Map().GetKeyValues(key)[1], 128.0 / 255.0);
    Undo();
    EXPECT_EQ(Map().GetKeyCount(), 2);
}

TEST_F(ColourDialogs, ShiftInvertAndTemplatesEachUndoInOneStep)
{
    CustomColorGUI_cls& dialog = OpenCustomColor();
    const auto times = KeyTimes();
    const auto values = KeyValues();

    Press(dialog, CustomColorGUI_cls::kClrShiftId);
    // The second key is yellow, (1, 1, 0). Taking green, blue and red in that order gives (1, 0,
    // 1), magenta; alpha stays 1.
    EXPECT_EQ(KeyValues()[1], (std::vector<double>{1, 0, 1, 1})) << "(R, G, B) := (G, B, R)";
    Undo();
    EXPECT_EQ(KeyValues(), values) << "one undo step";
    // Each shift moves the channels one place round, so three of them bring every key back to its
    // start.
    for (int i = 0; i < 3; ++i) Press(dialog, CustomColorGUI_cls::kClrShiftId);
    EXPECT_EQ(KeyValues(), values);

    Press(dialog, CustomColorGUI_cls::kInvertId);
    // Inverting mirrors the map, so the colour of the key at 1 now stands at 0. A second inversion
    // must give back times and values exactly.
    EXPECT_EQ(KeyValues()[0], values[1]) << "yellow first";
    Undo();
    EXPECT_EQ(KeyTimes(), times) << "one undo step";
    EXPECT_EQ(KeyValues(), values);
    Press(dialog, CustomColorGUI_cls::kInvertId);
    Press(dialog, CustomColorGUI_cls::kInvertId);
    EXPECT_EQ(KeyTimes(), times);
    EXPECT_EQ(KeyValues(), values);

    // "Green Red" from the template choice, as a user picks it.
    auto* choice = dynamic_cast<wxComboBox*>(dialog.GetInputPanel()->GetItemWindow(0));
    ASSERT_NE(choice, nullptr);
    vxtest::ChooseComboText(choice, wxT("Green Red"));
    Flush();
    // This template has a key in the middle as well, so the times alone show that the two-key map
    // was replaced.
    EXPECT_EQ(KeyTimes(), (std::vector<double>{0.0, 0.5, 1.0}));
    EXPECT_EQ(choice->GetSelection(), 0) << "the choice goes back to \"-- select --\"";
    Undo();
    EXPECT_EQ(KeyTimes(), times) << "one undo step";
    EXPECT_EQ(KeyValues(), values);
}

// The template box with the keyboard in it: Down steps through the list and
// no step replaces the map; the entry stepped to is applied once the user
// takes it (Tab, a click into another field), as one undo step, the map the
// list's pick of that entry gives; and the box starts from "-- select --"
// again, so every template is reached so, the last one too.
TEST_F(ColourDialogs, TheTemplateKeysStepToATemplateThatAppliesOnceTaken)
{
    CustomColorGUI_cls& dialog = OpenCustomColor();
    auto* choice = dynamic_cast<wxComboBox*>(dialog.GetInputPanel()->GetItemWindow(0));
    ASSERT_NE(choice, nullptr);
    // A row's header is followed by its slider and then its spin field, so + 2 is the field that
    // can be typed or clicked into.
    wxWindow* index = dialog.GetInputPanel()->GetItemWindow(dialog.GetIndexRow() + 2);
    ASSERT_NE(index, nullptr);
    const auto times = KeyTimes();
    const auto values = KeyValues();
    struct Case {
        int steps;
        bool byTab;
    };
    // Label 0 is "-- select --", so the number of Down presses is also the index of the entry
    // reached: 3 presses end on label 3, and one less than the label count ends on the last.
    for (const Case& c : {Case{3, true}, Case{6, false}, Case{CustomColor_cls::kTemplateCount - 1, true}}) {
        const wxString name = CustomColor_cls::kTemplateLabels[c.steps];
        SCOPED_TRACE(name.utf8_string() + (c.byTab ? ", taken by Tab" : ", taken by a click into the index field"));
        // The list's own pick supplies the map to compare with. It is undone before the keyboard
        // is used, so both ways start from the same map.
        vxtest::ChooseComboText(choice, name);
        Flush();
        const auto pickedTimes = KeyTimes();
        const auto picked = KeyValues();
        // If the template gave the starting map, the wait for it further down would pass without
        // anything having been applied.
        ASSERT_NE(picked, values);
        Undo();
        ASSERT_EQ(KeyValues(), values);

        // The window active, where the toolkit gives a control the focus.
        ASSERT_TRUE(apptest::ActivateWindow(&dialog));
        choice->SetFocus();
        ASSERT_TRUE(vxtest::WaitUntil([choice] { return wxWindow::FindFocus() == choice; }));
        // A user types once the window has handled the focus change (the
        // field left commits).
        Flush();
        {
            // The grab keeps the typed keys with this window. It is held for this block alone and
            // let go before the undo and the closing checks.
            const vxtest::KeyboardGrab grab(&dialog);
            ASSERT_TRUE(grab.IsHeld());
            for (int i = 0; i < c.steps; ++i) vxtest::TypeKeyQuickly(WXK_DOWN);
            // Typed keys arrive through the loop, so the box is given time to reach the entry;
            // leaving it sooner would take an earlier one.
            ASSERT_TRUE(vxtest::WaitUntil([&] { return choice->GetStringSelection() == name; }, 5000))
                << "the box shows \"" << choice->GetStringSelection() << "\"";
            Flush();
            EXPECT_EQ(KeyTimes(), times) << "a step replaced the map";
            EXPECT_EQ(KeyValues(), values) << "a step replaced the map";
            if (c.byTab)
                vxtest::TypeTab();
            else
                vxtest::ClickQuickly(index, wxPoint(index->GetClientSize().x / 4, index->GetClientSize().y / 2));
            // Just the values are waited for. The times and the reset of the box are checked after
            // the flush, once the change has been handled in full.
            EXPECT_TRUE(vxtest::WaitUntil([&] { return KeyValues() == picked; }, 5000)) << "the entry taken applied";
        }
        Flush();
        EXPECT_EQ(KeyTimes(), pickedTimes);
        EXPECT_EQ(choice->GetSelection(), 0) << "the box starts from \"-- select --\" again";
        Undo();
        EXPECT_EQ(KeyTimes(), times) << "one undo step";
        EXPECT_EQ(KeyValues(), values) << "one undo step";
    }
}

// The template box stepped through by the keys that move a closed box's
// entry (Down, Up, Page Down), then Escape, the window's Cancel: the entry
// stepped to is thrown away, not applied; the map and the history stay as
// they were, and the box shows "-- select --" when the window opens again.
TEST_F(ColourDialogs, EscapeAfterTemplateStepsKeepsTheMap)
{
    struct Case {
        std::vector<int> keys;
        const char* name;
    };
    const Case cases[] = {{{WXK_DOWN, WXK_DOWN}, "Down, Down"},
                          {{WXK_DOWN, WXK_DOWN, WXK_DOWN, WXK_UP}, "Down three times, Up"},
                          {{WXK_PAGEDOWN}, "Page Down"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Escape hides the window, so each case opens it anew. The box's entry is checked after
        // the window has closed.
        CustomColorGUI_cls& dialog = OpenCustomColor();
        auto* choice = dynamic_cast<wxComboBox*>(dialog.GetInputPanel()->GetItemWindow(0));
        ASSERT_NE(choice, nullptr);
        const auto times = KeyTimes();
        const auto values = KeyValues();
        const int32_t steps = GetCommandHistory().GetPosition();
        // The window active, where the toolkit gives a control the focus.
        ASSERT_TRUE(apptest::ActivateWindow(&dialog));
        choice->SetFocus();
        ASSERT_TRUE(vxtest::WaitUntil([choice] { return wxWindow::FindFocus() == choice; }));
        Flush();
        {
            const vxtest::KeyboardGrab grab(&dialog);
            ASSERT_TRUE(grab.IsHeld());
            for (int key : c.keys) vxtest::TypeKeyQuickly(key);
            // Escape may be typed only after a step has landed; otherwise the case would cancel a
            // box that never left entry 0 and prove nothing.
            ASSERT_TRUE(vxtest::WaitUntil([&] { return choice->GetSelection() > 0; }, 5000))
                << "the box shows \"" << choice->GetStringSelection() << "\"";
            vxtest::TypeKeyQuickly(WXK_ESCAPE);
            ASSERT_TRUE(vxtest::WaitUntil([&] { return !dialog.IsShown(); }, 5000)) << "Escape closed no window";
        }
        Flush();
        EXPECT_EQ(KeyTimes(), times) << "the template stepped to was applied";
        EXPECT_EQ(KeyValues(), values) << "the template stepped to was applied";
        // The position is compared as well as the map, since an edit that was applied and then
        // taken back could leave the map equal.
        EXPECT_EQ(GetCommandHistory().GetPosition(), steps) << "an undo step was made";
        EXPECT_EQ(choice->GetSelection(), 0) << "the box shows a template";
    }
}

TEST_F(ColourDialogs, ColourEditsAskForIconsAndOnlyWithRGBATexturesForAColourRefresh)
{
    CustomColorGUI_cls& dialog = OpenCustomColor();
    PreviewProperty_cls& preview = *frame->GetPreviewSettings();
    for (uint32_t type : {0u, 2u}) {
        SCOPED_TRACE(type);
        // Set directly in the settings, not through the preview dialog, so no ids of that dialog
        // mix with those of the shift.
        preview.textureType.value = type;
        Press(dialog, CustomColorGUI_cls::kClrShiftId);
        std::vector<int> posted = Deliver();
        EXPECT_TRUE(Has(posted, 6112));
        // Compares two truths: the id must be there with type 2 and must be absent with type 0.
        EXPECT_EQ(Has(posted, 6107), type == 2);
        EXPECT_FALSE(Has(posted, 6111));

        Press(dialog, CustomColorGUI_cls::kAddMapId);
        posted = Deliver();
        EXPECT_TRUE(Has(posted, 6111) && Has(posted, 6112) && Has(posted, 6103));
    }
    // One map from the start and one added in each of the two passes.
    EXPECT_EQ(Colours().GetCount(), 3);
    EXPECT_EQ(dialog.GetMapIcons().size(), 3u);
    preview.textureType.value = 0;
}

// ---- end to end: a volume coloured by the map in the view

class ColourDialogsWithData : public ColourDialogs {
protected:
    void SetUp() override
    {
        ColourDialogs::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone, so the fatal failure
        // has to be asked for here as well.
        if (IsSkipped() || HasFatalFailure()) return;
        vxtest::WriteDf3(dir / "cube000.df3", kSize, kSize, kSize, 8, [](uint32_t x, uint32_t y, uint32_t z) {
            // The bounds are exclusive: 5 to 18 on each axis is inside, 14 of 24 voxels, with a
            // rim of zeros all round.
            const bool inside = x > 4 && x < 19 && y > 4 && y < 19 && z > 4 && z < 19;
            return inside ? 250u : 0u;
        });
        // Set before the command, which takes this name as the answer to its question for a file.
        fileAnswer = Name(dir / "cube000.df3");
        Command(cmd::OpenDataFile);
        Deliver();
        DF3SeqCtrl_cls& data = *frame->GetDataController();
        list = dynamic_cast<FilterParamList_cls*>(&data.GetSlotParams(0));
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->GetCount(), 1);
        volume = dynamic_cast<PovVolume_cls*>(list->GetAt(0));
        ASSERT_NE(volume, nullptr);
    }
    std::vector<unsigned char> Paint()
    {
        // Commands from the dialogs reach the window just when a test delivers them, so the wait
        // delivers them as it goes. The recorder may therefore be empty afterwards.
        return vxtest::PaintWhenReady(*frame->GetCanvas(0), [this] { Deliver(); });
    }
    int Differing(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b)
    {
        return vxtest::CountDifferingPixels(a, b, frame->GetCanvas(0)->GetClientSize());
    }
    PreviewPropertyGUI_cls& OpenPreview()
    {
        Command(cmd::PreviewProperty);
        auto* dialog = dynamic_cast<PreviewPropertyGUI_cls*>(frame->GetPreviewSettings()->GetGUI());
        EXPECT_NE(dialog, nullptr);
        EXPECT_TRUE(vxtest::WaitRealized(dialog));
        return *dialog;
    }
    void ChooseTextureType(PreviewPropertyGUI_cls& dialog, const wxString& text)
    {
        auto* box = dynamic_cast<wxComboBox*>(
            dialog.GetTexturePanel()->GetItemWindow(dialog.TextureItem(PreviewPropertyGUI_cls::kTextureType)));
        ASSERT_NE(box, nullptr);
        vxtest::ChooseComboText(box, text);
        Flush();
    }
    // Colour sums of the picture's pixels, leaving out the text lines.
    std::array<long, 3> ColourSums(const std::vector<unsigned char>& picture)
    {
        const wxSize size = frame->GetCanvas(0)->GetClientSize();
        std::array<long, 3> sums{0, 0, 0};
        // The text lies in the top and bottom 24 rows; left in, its colour would be added to both
        // sums of a comparison.
        for (int y = 24; y < size.y - 24; ++y)
            for (int x = 0; x < size.x; ++x)
                for (int c = 0; c < 3; ++c) sums[c] += picture[(static_cast<size_t>(y) * size.x + x) * 3 + c];
        return sums;
    }

    FilterParamList_cls* list = nullptr;
    PovVolume_cls* volume = nullptr;
};

TEST_F(ColourDialogsWithData, RecolouringAKeyOfTheVolumesMapChangesTheViewInRGBA)
{
    PreviewPropertyGUI_cls& preview = OpenPreview();
    ChooseTextureType(preview, wxT("RGBA (High Quality)"));
    ASSERT_TRUE(frame->GetPreviewSettings()->IsRGBATexture());
    volume->GetVolumeData().color.value = 10;
    // The colour was set in the data directly, without a dialog to ask for anything, so the
    // textures are reloaded by command before the first picture.
    Command(cmd::ReloadTextures);
    const std::vector<unsigned char> red = Paint();
    ASSERT_FALSE(red.empty());
    const std::array<long, 3> before = ColourSums(red);

    // Both keys blue: the whole map turns blue.
    CustomColorGUI_cls& dialog = OpenCustomColor();
    // Positions 0 and 255 are where the map's two keys stand. Both are recoloured and none is
    // added, so no red is left between them.
    for (int at : {0, 255}) {
        dialog.SetPositionSlider(at, false);
        PickColour(dialog, 0, 0, 255, true);
    }
    // Read before the next paint, which delivers what is recorded and would leave nothing to
    // check.
    const std::vector<int> posted = vxtest::Ui().PostedCommands();
    EXPECT_TRUE(Has(posted, 6107));
    const std::vector<unsigned char> blue = Paint();
    ASSERT_FALSE(blue.empty());
    const std::array<long, 3> after = ColourSums(blue);
    EXPECT_GT(Differing(red, blue), 100);
    EXPECT_GT(after[2], before[2]) << "more blue";
    EXPECT_LT(after[0], before[0]) << "less red";
}

TEST_F(ColourDialogsWithData, ATextureTypeFreesEveryFrameAndGivesRGBATexels)
{
    PreviewPropertyGUI_cls& preview = OpenPreview();
    EXPECT_EQ(preview.GetTitle(), wxT("Preview Property"));
    // With 3D textures the camera-facing layers stay, with their count.
    EXPECT_EQ(frame->GetPreviewSettings()->previewType3D.value, 1u);
    EXPECT_TRUE(Enabled(*preview.GetTexturePanel(), preview.TextureItem(PreviewPropertyGUI_cls::kLayerCount)));
    // An OpenGL 1.1 run: "Lattice like" is forced and the count is off.
    frame->GetPreviewSettings()->use3DTexture = 0;
    // The settings were changed behind the dialog's back; running its command again makes the open
    // dialog take them up.
    Command(cmd::PreviewProperty);
    EXPECT_EQ(frame->GetPreviewSettings()->previewType3D.value, 0u);
    EXPECT_FALSE(Enabled(*preview.GetTexturePanel(), preview.TextureItem(PreviewPropertyGUI_cls::kLayerCount)));
    frame->GetPreviewSettings()->use3DTexture = 1;
    // Forcing the lattice wrote 0 into this value, so turning the 3D textures on again is not
    // enough: the type is put back too.
    frame->GetPreviewSettings()->previewType3D.value = 1;
    Command(cmd::PreviewProperty);
    ASSERT_FALSE(Paint().empty());
    DF3Frame_cls& shown = frame->GetDataController()->GetSlot(0).GetCurrentFrame();
    // The textures must be there before the type is changed, or finding none afterwards would not
    // show that they were freed.
    ASSERT_TRUE(shown.IsUploadDone());

    ChooseTextureType(preview, wxT("RGBA (High Quality)"));
    // The ids are read and not delivered yet: the next paint builds the textures anew, so the
    // freed state can be seen just before it.
    std::vector<int> posted = vxtest::Ui().PostedCommands();
    EXPECT_TRUE(Has(posted, 6103));
    EXPECT_FALSE(shown.HasTextures()) << "textures freed";
    EXPECT_TRUE(shown.HasVolume()) << "the current frame keeps its voxels";

    ASSERT_FALSE(Paint().empty());
    ASSERT_TRUE(shown.IsUploadDone());
    // The query below goes to whichever context is current, and the texture belongs to the view's.
    frame->GetCanvas(0)->MakeCurrent();
    glBindTexture(GL_TEXTURE_3D, shown.texture3D);
    GLint format = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_3D, 0, GL_TEXTURE_INTERNAL_FORMAT, &format);
    glBindTexture(GL_TEXTURE_3D, 0);
    // A driver may name the format with or without its size, so both forms are accepted.
    EXPECT_TRUE(format == GL_RGBA || format == GL_RGBA8) << std::hex << format;

    // A blend method only asks for the refresh.
    vxtest::Ui().Reset();
    auto* blend = dynamic_cast<wxComboBox*>(
        preview.GetTexturePanel()->GetItemWindow(preview.TextureItem(PreviewPropertyGUI_cls::kBlend)));
    ASSERT_NE(blend, nullptr);
    vxtest::ChooseComboText(blend, wxT("1: Add"));
    Flush();
    EXPECT_EQ(frame->GetPreviewSettings()->previewType.value, 1u);
    EXPECT_TRUE(Has(vxtest::Ui().PostedCommands(), 6103));
    EXPECT_TRUE(shown.HasTextures()) << "nothing freed";

    // Both panels one width.
    EXPECT_EQ(preview.GetTexturePanel()->GetSize().x, preview.GetShadePanel()->GetSize().x);
}

TEST_F(ColourDialogsWithData, FoldedShadeRowsKeepTheirStatesUntilShownAgain)
{
    PreviewPropertyGUI_cls& preview = OpenPreview();
    PreviewProperty_cls& settings = *frame->GetPreviewSettings();
    MultiNumericalInputsPanel_cls& shade = *preview.GetShadePanel();
    // The item after the row's header is the control whose state is checked, hence + 1.
    const int32_t absorption = preview.ShadeItem(PreviewPropertyGUI_cls::kAbsorption) + 1;
    const int32_t coord = preview.ShadeItem(PreviewPropertyGUI_cls::kShadingCoord);
    ASSERT_EQ(settings.shading.value, 0u);
    EXPECT_FALSE(Enabled(shade, absorption)) << "no Emboss";
    EXPECT_FALSE(Enabled(shade, coord));

    // "[+]Shade Settings" folds the rows away; Emboss chosen meanwhile
    // leaves them as they were.
    Press(preview, PreviewPropertyGUI_cls::kShadeToggleId);
    EXPECT_FALSE(preview.AreShadeRowsShown());
    EXPECT_FALSE(shade.GetItemWindow(absorption)->IsShown());
    // Emboss is switched on while the rows are folded. The refresh must leave the hidden rows
    // disabled, and unfolding them then brings them up to date.
    settings.shading.value = 1;
    Command(cmd::PreviewProperty);
    EXPECT_FALSE(Enabled(shade, absorption));

    Press(preview, PreviewPropertyGUI_cls::kShadeToggleId);
    EXPECT_TRUE(preview.AreShadeRowsShown());
    EXPECT_TRUE(Enabled(shade, absorption));
    EXPECT_TRUE(Enabled(shade, coord));
    settings.shading.value = 0;
}

} // namespace

TEST_F(ColourDialogsWithData, ALevelEntryBendsThePreviewGraphsCurve)
{
    PreviewPropertyGUI_cls& preview = OpenPreview();
    GraphPanel_cls* graph = preview.GetGraph();
    ASSERT_NE(graph, nullptr);
    // The graph may not be on screen yet, and a capture is empty until it is. An empty picture as
    // the straight one would make the later comparison pass at once.
    ASSERT_TRUE(vxtest::YieldUntil([&] { return !Shown(graph).empty(); }));
    const wxSize size = graph->GetSize();
    const std::vector<unsigned char> straight = Shown(graph);

    // A level entry of slot 0, its IN window 0.2..0.6, edited as its row
    // edits it: the row's edit refreshes the preview settings.
    Command(cmd::AddLevelAndGamma);
    auto* level = dynamic_cast<LevelAndGamma_cls*>(list->GetAt(list->GetCount() - 1));
    ASSERT_NE(level, nullptr);
    level->SetParameterComponent(0, 0.2);
    level->SetParameterComponent(1, 0.6);
    // The window 0.2..0.6 is stretched to 0..1, so 0.4 becomes (0.4 - 0.2) / (0.6 - 0.2) = 0.5.
    EXPECT_NEAR(frame->GetPreviewSettings()->ApplyActiveSlotLevels(0.4), 0.5, 1e-9);
    // The components were set without their row, so the refresh that the row's edit would bring is
    // called by hand.
    frame->GetPreviewSettings()->UpdateGUI(false);
    Deliver();
    std::vector<unsigned char> bent;
    // The repaint comes at some later turn of the loop, so captures are repeated until one differs
    // from the straight picture. The last capture is kept in bent for the count.
    ASSERT_TRUE(vxtest::YieldUntil([&] {
        bent = Shown(graph);
        return !bent.empty() && bent != straight;
    })) << "the graph is drawn again with the level curve";

    // The curve is flat at the bottom left of 0.2 and at the top right of
    // 0.6: the columns there differ from the straight line's.
    int changedColumns = 0;
    for (int x = 0; x < size.x; ++x) {
        bool differs = false;
        // One differing pixel settles a column, so the inner loop stops there and each column is
        // counted once.
        for (int y = 0; y < size.y && !differs; ++y) {
            const Rgb a = PixelOf(straight, size, x, y);
            const Rgb b = PixelOf(bent, size, x, y);
            differs = a.r != b.r || a.g != b.g || a.b != b.b;
        }
        changedColumns += differs;
    }
    // The flat parts cover 0.2 at the left and 0.4 at the right, together about 60 percent of the
    // curve's width. A quarter leaves room for the margins and for columns where the two curves
    // meet.
    EXPECT_GT(changedColumns, size.x / 4);
}
