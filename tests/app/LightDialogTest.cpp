// "Light Source Configure": which rows a light shows, its icons, the empty
// list, the buttons as the user presses them, and the colour dialog.
#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include <unistd.h>

#include <wx/colordlg.h>
#include <wx/combobox.h>
#include <wx/image.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "app/LightFixture.h"
#include "support/ComboChoice.h"
#include "support/NativeDialogs.h"
#include "support/X11Windows.h"
#include "widgets/ColourDialogEX.h"
#include "widgets/MultiNumericalInputsPanel.h"

namespace {

using vxtest::Flush;
using vxtest::Ui;
using Row = LightSRCGUI_cls::Row;

// The tests drive the real dialog on a shown frame: they change a light through its controls, its
// buttons or its record in lights, let the event loop run with Flush, and then read back the rows,
// the icons or the records. Item and Shown look a row up by its Row name, while Press and
// PickColour stand in for the user. A record written directly is not a control edit, so such tests
// call BindSelectedPoint or RefreshIcons before they look at the dialog.
class LightDialog : public vxtest::LightListTest {
protected:
    void SetUp() override
    {
        vxtest::LightListTest::SetUp();
        // A skip in the base SetUp only returns from that function. Without this test the lines
        // below would run with lights still null.
        if (IsSkipped()) return;
        SetColourDialogEX(new ColourDialogEX(frame, *wxBLACK, true));
        lights->ShowGUI(frame);
        Flush();
    }
    void TearDown() override
    {
        // The shared pointer is cleared before the delete so that GetColourDialogEX cannot hand
        // out a dead object. Both steps come before the base TearDown, which destroys the frame
        // the dialog was made with. After a skipped set-up there may be nothing to delete.
        if (ColourDialogEX* shared = GetColourDialogEX()) {
            SetColourDialogEX(nullptr);
            delete shared;
        }
        vxtest::LightListTest::TearDown();
    }

    // Answers a reference into the panel's own items, so a label or colour read through it is the
    // live one. RowIndex turns the row name into the position in that list.
    NumericalInputItem_cls& Item(Row row) { return Dialog().GetPointPanel()->items[Dialog().RowIndex(row)]; }
    // IsShown is the window's own flag, not that of its parents, so this tells whether the row
    // itself was hidden. A row without a window counts as hidden.
    bool Shown(Row row)
    {
        wxWindow* window = Item(row).GetWindow();
        return window && window->IsShown();
    }
    // A click on a button of the item selector, re-sent to the dialog as the
    // panel does.
    void Press(int id)
    {
        // ProcessEvent calls the handler before it returns, so what the handler does directly is
        // finished when Flush starts.
        wxCommandEvent click(wxEVT_BUTTON, id);
        Dialog().GetEventHandler()->ProcessEvent(click);
        Flush();
    }
    // Opens the colour dialog from the light's button and answers it.
    void PickColour(int red, int green, int blue, bool ok)
    {
        // The native handle is fetched first and the press is passed as a callback, so the helper
        // already knows which window to answer when the button opens it.
        void* shown = GetColourDialogEX()->GetDialog()->GetHandle();
        const bool answered =
            vxtest::AnswerColourDialog(shown, [this] { Press(LightSRCGUI_cls::kColourId); }, red, green, blue, ok);
        EXPECT_TRUE(answered) << "the colour dialog was on screen";
        Flush();
    }
};

TEST_F(LightDialog, RowsFollowTypeTargetAreaAndObject)
{
    Add();
    // The types are 0 point, 1 spot, 2 cylinder and 3 parallel. The target row belongs to types 1
    // and 2, and the position row also needs target 2 or 3. A cylinder with target 2 thus shows
    // target, position and beam radius, while a parallel light with the same target shows none of
    // them.
    struct Case {
        const char* name;
        uint32_t type, target, fade;
        bool area, object;
        // fade distance, spot target, spot position, spot angle, beam radius, area rows, object rows
        bool shown[7];
    };
    const std::vector<Case> cases = {
        {"point", 0, 0, 0, false, false, {false, false, false, false, false, false, false}},
        {"point with a fade", 0, 0, 1, false, false, {true, false, false, false, false, false, false}},
        {"spot at the origin", 1, 0, 0, false, false, {false, true, false, true, false, false, false}},
        {"spot at numbers", 1, 2, 0, false, false, {false, true, true, true, false, false, false}},
        {"spot relative", 1, 3, 0, false, false, {false, true, true, true, false, false, false}},
        {"cylinder at the anchor", 2, 1, 0, false, false, {false, true, false, false, true, false, false}},
        {"cylinder at numbers", 2, 2, 0, false, false, {false, true, true, false, true, false, false}},
        {"parallel aimed at numbers", 3, 2, 0, false, false, {false, false, false, false, false, false, false}},
        {"area light", 0, 0, 0, true, false, {false, false, false, false, false, true, false}},
        {"object light", 0, 0, 2, false, true, {true, false, false, false, false, false, true}},
    };
    // The order must match the columns of Case::shown, since the loop below pairs them by index.
    // kSpotX, kAreaSize and kObjectSize each stand for a group of rows.
    const Row rows[7] = {LightSRCGUI_cls::kFadeField, LightSRCGUI_cls::kSpotTarget, LightSRCGUI_cls::kSpotX,
                         LightSRCGUI_cls::kAngleField, LightSRCGUI_cls::kBeamField, LightSRCGUI_cls::kAreaSize,
                         LightSRCGUI_cls::kObjectSize};
    // The cases share light 0 and differ in which rows they show, so a row left over from the case
    // before fails as well as a missing one.
    for (const Case& c : cases) {
        LightSourceItem_cls& light = lights->GetRecord(0);
        light.type.value = c.type;
        light.spotTarget.value = c.target;
        light.fadeType.value = c.fade;
        light.area.flag = c.area;
        light.object.flag = c.object;
        // The fields above were written straight into the record; binding the light again makes
        // the rows take them up.
        Dialog().BindSelectedPoint();
        Flush();
        for (int r = 0; r < 7; ++r) EXPECT_EQ(Shown(rows[r]), c.shown[r]) << c.name << " row " << r;
        EXPECT_EQ(Shown(LightSRCGUI_cls::kJitter), c.area) << c.name;
        EXPECT_EQ(Shown(LightSRCGUI_cls::kAreaQuality), c.area) << c.name;
        // The type and object rows are the switches for the others, so they must stay on screen
        // even when what they control is hidden.
        EXPECT_TRUE(Shown(LightSRCGUI_cls::kLightType)) << c.name;
        EXPECT_TRUE(Shown(LightSRCGUI_cls::kObject)) << c.name;
    }
}

TEST_F(LightDialog, EditsInTheRowsReachTheSelectedLight)
{
    Add();
    Add();
    // The second of two lights is selected, so an edit that went to the first record by mistake
    // would show. The rows work on the selected light only after the bind.
    Dialog().SetCurrentIndex(1);
    Dialog().BindSelectedPoint();
    EXPECT_EQ(Item(LightSRCGUI_cls::kLightType).label, "Light Type");
    EXPECT_EQ(Item(LightSRCGUI_cls::kX).label, "x");
    // The user picks "Spot Light" in the type choice.
    auto* type = dynamic_cast<wxComboBox*>(Item(LightSRCGUI_cls::kLightType).GetWindow());
    ASSERT_NE(type, nullptr);
    vxtest::ChooseComboText(type, "Spot Light");
    Flush();
    EXPECT_EQ(lights->GetRecord(1).type.value, 1u);
    EXPECT_EQ(lights->GetRecord(0).type.value, 0u) << "only the selected light changes";
    EXPECT_TRUE(Shown(LightSRCGUI_cls::kAngleField));
    // IsSameAs compares the shared bitmap data, not pixels: the picture has to be the very icon
    // from GetIcons.
    EXPECT_TRUE(Dialog().GetItemPictures()[1].IsSameAs(Dialog().GetIcons()[1])) << "its icon is the spot's";
    auto* target = dynamic_cast<wxComboBox*>(Item(LightSRCGUI_cls::kSpotTarget).GetWindow());
    ASSERT_NE(target, nullptr);
    vxtest::ChooseComboText(target, "Numeric Abs.");
    Flush();
    EXPECT_TRUE(Shown(LightSRCGUI_cls::kSpotX));
    // The type pointer was taken before the rows changed twice, so this also relies on the panel
    // keeping the same control while rows come and go.
    vxtest::ChooseComboText(type, "Cylinder Light");
    Flush();
    EXPECT_FALSE(Shown(LightSRCGUI_cls::kAngleField));
    EXPECT_TRUE(Shown(LightSRCGUI_cls::kBeamField));

    // The x field edits the current value, which becomes a key at the scene time.
    auto* x = dynamic_cast<wxTextCtrl*>(Item(LightSRCGUI_cls::kX).GetWindow());
    ASSERT_NE(x, nullptr);
    // ChangeValue sends no text event, unlike SetValue, so the panel has to be told to read the
    // field by the call below.
    x->ChangeValue("-2.5");
    Dialog().GetPointPanel()->TransferFromControls(Dialog().RowIndex(LightSRCGUI_cls::kX));
    Flush();
    EXPECT_EQ(lights->GetLightParameter(1)->GetKeys()[0].values[0], -2.5);
    // Light 0 still has its starting x of 1.2, which shows that the edit stayed with the selected
    // light.
    EXPECT_EQ(lights->GetLightParameter(0)->GetKeys()[0].values[0], 1.2);
}

TEST_F(LightDialog, TheSpotIconDiffers)
{
    const std::array<wxBitmap, 2>& icons = Dialog().GetIcons();
    ASSERT_TRUE(icons[0].IsOk());
    ASSERT_TRUE(icons[1].IsOk());
    const wxImage point = icons[0].ConvertToImage();
    const wxImage spot = icons[1].ConvertToImage();
    // memcmp reads three bytes per pixel from both images, so equal pixel counts are needed to
    // keep it within the shorter buffer.
    ASSERT_EQ(point.GetWidth() * point.GetHeight(), spot.GetWidth() * spot.GetHeight());
    EXPECT_NE(std::memcmp(point.GetData(), spot.GetData(), 3u * point.GetWidth() * point.GetHeight()), 0);

    // One light of each type from 0 to 3. The types are set after the adds, directly in the
    // records, so the pictures are out of date until RefreshIcons.
    for (int i = 0; i < 4; ++i) {
        Add();
        lights->GetRecord(i).type.value = static_cast<uint32_t>(i);
    }
    Dialog().RefreshIcons();
    const std::vector<wxBitmap>& pictures = Dialog().GetItemPictures();
    ASSERT_EQ(pictures.size(), 4u);
    // Only type 1 has an icon of its own; cylinder and parallel lights share the point light's.
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(pictures[i].IsSameAs(icons[i == 1 ? 1 : 0])) << "light of type " << i;
}

TEST_F(LightDialog, WithoutLightsRowsAreDashesAndRemoveDoesNothing)
{
    EXPECT_EQ(Item(LightSRCGUI_cls::kX).label, "-");
    EXPECT_EQ(Item(LightSRCGUI_cls::kEmission).label, "-");
    EXPECT_EQ(Item(LightSRCGUI_cls::kLightType).label, "-");
    EXPECT_EQ(Item(LightSRCGUI_cls::kFadeType).label, "-");
    EXPECT_EQ(Item(LightSRCGUI_cls::kShadow).label, "cast shadow") << "check boxes keep their text";
    EXPECT_EQ(Item(LightSRCGUI_cls::kArea).label, "");
    EXPECT_EQ(Item(LightSRCGUI_cls::kObjectSize).label, "Object Size");
    // The colour row holds a pointer to the floats it shows, so with no light it has to be null
    // instead of pointing into a record that is gone.
    EXPECT_EQ(Item(LightSRCGUI_cls::kColour).colour, nullptr);
    for (Row row : {LightSRCGUI_cls::kFadeField, LightSRCGUI_cls::kSpotTarget, LightSRCGUI_cls::kSpotX,
                    LightSRCGUI_cls::kAngleField, LightSRCGUI_cls::kBeamField, LightSRCGUI_cls::kAreaSize,
                    LightSRCGUI_cls::kObjectSize})
        EXPECT_FALSE(Shown(row)) << row;

    // The position is taken before the press because a remove on an empty list must leave neither
    // a question in the recorder nor a step in the history.
    const int32_t position = GetCommandHistory().GetPosition();
    Press(LightSRCGUI_cls::kRemoveId);
    EXPECT_TRUE(Ui().Messages().empty()) << "nothing is asked";
    EXPECT_EQ(GetCommandHistory().GetPosition(), position) << "nothing is pushed";

    Press(LightSRCGUI_cls::kAddId);
    ASSERT_EQ(Dialog().GetCount(), 1);
    ASSERT_EQ(lights->GetRecordCount(), 1);
    EXPECT_EQ(Item(LightSRCGUI_cls::kX).label, "x");
    // This compares addresses, not colours: the row points into the record itself. A list change
    // that moves the records therefore calls for a new bind.
    EXPECT_EQ(Item(LightSRCGUI_cls::kColour).colour, lights->GetRecord(0).colour.values);
    // The dialog's items and the light records are separate lists of equal length. One undo step
    // has to shorten both, or their indexes would no longer agree.
    ASSERT_TRUE(GetCommandHistory().Undo());
    Flush();
    EXPECT_EQ(Dialog().GetCount(), 0) << "one undo takes both halves";
    EXPECT_EQ(lights->GetRecordCount(), 0);
    EXPECT_EQ(Item(LightSRCGUI_cls::kX).label, "-");
}

TEST_F(LightDialog, ThePlusAndMinusButtonsShowTheirSigns)
{
    Add();
    Flush();
    std::vector<vxtest::TopLevelWindow> shown;
    // The window appears on the X server some time after ShowGUI, hence the wait. The list is
    // emptied on each try so that it holds one reading, not a sum of several.
    vxtest::WaitUntil([&] {
        shown.clear();
        for (const vxtest::TopLevelWindow& window : vxtest::MappedWindowsOf(getpid()))
            if (window.title == "Light Source Configure") shown.push_back(window);
        return !shown.empty();
    });
    ASSERT_EQ(shown.size(), 1u) << "the dialog is on screen";
    Flush();
    MultiNumericalInputsPanel_cls* selector = Dialog().GetSelectorPanel();
    for (int32_t index : {Dialog().GetAddIndex(), Dialog().GetRemoveIndex()}) {
        wxWindow* button = selector->items[index].control;
        ASSERT_NE(button, nullptr);
        // Inside its frame an empty button face is one flat colour; the
        // sign is drawn in the text colour, far darker. A dialog just mapped
        // may not have painted its buttons yet: wait until it has.
        int lightest = -1;
        // Both start one step outside the possible sums of 0 to 765. If no pixel can be read the
        // difference is -1 - 766 = -767, which cannot pass for a drawn sign.
        int darkest = 3 * 255 + 1;
        const auto readFace = [&] {
            // ScreenPixel takes the dialog's window id, so the button's place is worked out
            // relative to the dialog.
            const wxPoint origin = button->GetScreenPosition() - Dialog().GetScreenPosition();
            const wxSize size = button->GetSize();
            lightest = -1;
            darkest = 3 * 255 + 1;
            // Four pixels are left out on each side to keep the frame's dark lines out of the
            // reading. A button of 8 pixels or less would leave nothing to read.
            for (int y = 4; y < size.y - 4; ++y)
                for (int x = 4; x < size.x - 4; ++x) {
                    const std::array<int, 3> rgb = vxtest::ScreenPixel(shown[0].id, origin.x + x, origin.y + y);
                    // A negative red marks a pixel that could not be read; counting it would make
                    // the face look darker than it is.
                    if (rgb[0] < 0) continue;
                    lightest = std::max(lightest, rgb[0] + rgb[1] + rgb[2]);
                    darkest = std::min(darkest, rgb[0] + rgb[1] + rgb[2]);
                }
            return lightest - darkest > 200;
        };
        // The wait's result is not used. After a timeout the last readings remain, and the two
        // checks below tell a button that could not be read from one that shows no sign.
        vxtest::WaitUntil(readFace, 30000);
        ASSERT_GE(lightest, 0) << "the button's pixels can be read";
        EXPECT_GT(lightest - darkest, 200) << "button " << index << " shows its label";
    }
}

TEST_F(LightDialog, UndoAndRedoOfAnAddGiveBackTheTypeChosenSince)
{
    Add();
    Press(LightSRCGUI_cls::kAddId);
    ASSERT_EQ(lights->GetRecordCount(), 2);
    Dialog().SetCurrentIndex(1);
    Dialog().BindSelectedPoint();
    auto* type = dynamic_cast<wxComboBox*>(Item(LightSRCGUI_cls::kLightType).GetWindow());
    ASSERT_NE(type, nullptr);
    vxtest::ChooseComboText(type, "Spot Light");
    Flush();
    // The angle goes straight into the record, after the add was pushed. A redo that replayed the
    // light as first added would lose both this and the type.
    lights->GetRecord(1).spotAngle.value = 20.0f;
    ASSERT_EQ(lights->GetRecord(1).type.value, 1u);

    CommandHistory_cls& history = GetCommandHistory();
    // The second round shows that a light brought back by a redo can be taken away and brought
    // back again with the same values.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ASSERT_TRUE(history.Undo());
        Flush();
        // The counts are asserted, not just expected, because GetRecord(1) below needs a second
        // record.
        ASSERT_EQ(lights->GetRecordCount(), 1);
        ASSERT_EQ(Dialog().GetCount(), 1);
        history.Redo();
        Flush();
        ASSERT_EQ(lights->GetRecordCount(), 2);
        EXPECT_EQ(lights->GetRecord(1).type.value, 1u) << "still a spot";
        EXPECT_EQ(lights->GetRecord(1).spotAngle.value, 20.0f);
        EXPECT_EQ(lights->GetRecord(0).type.value, 0u);
    }
    // The remove's undo brings the spot back as well.
    Ui().QueueAnswer(wxID_YES);
    // The answer has to be queued before the press, since the question comes up while the click is
    // being handled.
    Press(LightSRCGUI_cls::kRemoveId);
    ASSERT_EQ(lights->GetRecordCount(), 1);
    ASSERT_TRUE(history.Undo());
    Flush();
    ASSERT_EQ(lights->GetRecordCount(), 2);
    EXPECT_EQ(lights->GetRecord(1).type.value, 1u);
}

TEST_F(LightDialog, TheColourDialogOpensOnTheLightsColourAndCancelKeepsIt)
{
    Add();
    const float old[3] = {1.0f, 0.5f, 0.25f};
    lights->SetLightColour(0, old);
    // The bytes are cut off, not rounded: 0.5 * 255 = 127.5 gives 127 and 0.25 * 255 = 63.75 gives
    // 63.
    EXPECT_EQ(lights->GetLightColour(0), wxColour(255, 127, 63));
    PickColour(10, 20, 30, false);
    // The floats must be untouched, not merely close: a colour that had gone through bytes and
    // back would return 127 / 255, about 0.498, for 0.5.
    EXPECT_EQ(std::vector<float>(lights->GetRecord(0).colour.values, lights->GetRecord(0).colour.values + 3),
              std::vector<float>(old, old + 3));

    PickColour(10, 20, 30, true);
    EXPECT_EQ(lights->GetLightColour(0), wxColour(10, 20, 30));
    EXPECT_FLOAT_EQ(lights->GetRecord(0).colour.values[2], 30.0f / 255.0f);

    // An older file's 0..255 colour opens as itself, not wrapped.
    const float bytes[3] = {255.0f, 128.0f, 0.5f};
    lights->SetLightColour(0, bytes);
    // The scale is chosen for each component: 255 and 128 are above 1 and stay as they are, while
    // 0.5 still counts as a fraction and becomes 127.
    EXPECT_EQ(lights->GetLightColour(0), wxColour(255, 128, 127));
}

} // namespace
