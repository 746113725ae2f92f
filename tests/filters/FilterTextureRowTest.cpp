// The textured row base on a stand-in display object: the colour-mode
// choice, the colour bar's pixels, and the hand-over of the material to the
// texture property controller.
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/image.h>

#include "FilterPanelsFixture.h"
#include "filters/TexPropertyCtrl.h"
#include "filters/TexPropertyGUI.h"
#include "render/ColorMapTable.h"
#include "render/CustomColor.h"
#include "support/ComboChoice.h"
#include "widgets/AtoiComboCtrl.h"

namespace {

using filtertest::StandInTextureRow;
using filtertest::TexturedStandIn;

// 100 steps of 4 columns from column 4 (the bar's margin) in a 408-wide picture.
constexpr int kBarWidth = 408;
constexpr int kBarHeight = 20;
constexpr int kStepColumns = 4;
// Step s covers columns 4 + 4s to 7 + 4s, so step 99 ends at column 403 and four columns of margin
// remain on the right.
constexpr int kFirstColumn = 4;

// Truncates instead of rounding: 0.9 gives 229.5 and so 229. The mask keeps the result within one
// byte.
int Byte(double channel) { return static_cast<int>(channel * 255.0) & 0xff; }

// Gives each test its own set of custom colour maps in the shared colour table, and a texture
// controller only if the test asks for one through Controller().
class TextureRows : public filtertest::FilterPanelsTest {
protected:
    void SetUp() override
    {
        FilterPanelsTest::SetUp();
        if (!controller) return;
        ColorMapTable_cls& table = GetColorMapTable();
        table.SetCustomColours(std::make_unique<CustomColor_cls>(nullptr, &table));
    }
    // The global pointer is cleared before the control it refers to is destroyed, so filter code
    // is not left with a dangling one. The control was built on the fixture's frame and goes
    // before the base teardown.
    void TearDown() override
    {
        SetFilterTexPropertyCtrl(nullptr);
        textureControl.reset();
        FilterPanelsTest::TearDown();
        GetColorMapTable().SetCustomColours(nullptr);
    }

    CustomColor_cls& Colours() { return *GetColorMapTable().GetCustomColours(); }
    // Created and registered on first use; a test that never calls this runs without a texture
    // controller from this fixture.
    TexPropertyCtrl_cls& Controller()
    {
        if (!textureControl) {
            textureControl = std::make_unique<TexPropertyCtrl_cls>(frame);
            SetFilterTexPropertyCtrl(textureControl.get());
        }
        return *textureControl;
    }
    TexturedStandIn* AddTextured(int32_t slot)
    {
        auto entry = std::make_unique<TexturedStandIn>(&List(slot));
        // The row is built on the raw entry pointer, so this has to come before the entry is moved
        // into the list. The object's address stays the same through the move.
        entry->SetRow(std::make_unique<StandInTextureRow>(entry.get()));
        return static_cast<TexturedStandIn*>(List(slot).Insert(-1, std::move(entry)));
    }
    static FilterWithTextureGUI_cls* RowOf(FilterBase_cls* entry)
    {
        // Null when the entry's row is of another type or missing.
        return dynamic_cast<FilterWithTextureGUI_cls*>(entry->GetRow());
    }
    static std::vector<wxString> ModeTexts(FilterWithTextureGUI_cls* row)
    {
        auto* box = static_cast<AtoiComboCtrl_cls*>(row->GetInputs()->items[row->GetColorModeItem()].control);
        std::vector<wxString> texts;
        for (unsigned i = 0; i < box->GetCount(); ++i) texts.push_back(box->GetString(i));
        return texts;
    }
    static wxImage DrawBar(FilterWithTextureGUI_cls* row)
    {
        wxBitmap bitmap(kBarWidth, kBarHeight, 24);
        {
            // The inner scope ends the device context, which releases the bitmap before it is
            // converted. The white clear makes pixels the bar leaves undrawn stand out against the
            // expected colours.
            wxMemoryDC dc(bitmap);
            dc.SetBackground(*wxWHITE_BRUSH);
            dc.Clear();
            row->GetColorBar()->DrawGraph(dc);
        }
        return bitmap.ConvertToImage();
    }
    static wxColour At(const wxImage& image, int x, int y)
    {
        return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
    }

    std::unique_ptr<TexPropertyCtrl_cls> textureControl;
};

} // namespace

TEST_F(TextureRows, TheColourModeChoiceListsMonoColourAndEveryCustomMap)
{
    TexturedStandIn* entry = AddTextured(0);
    FilterWithTextureGUI_cls* row = RowOf(entry);
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(entry->hasTexture);
    EXPECT_EQ(ModeTexts(row), std::vector<wxString>{wxT("Mono Color")});

    for (int i = 0; i < 3; ++i) Colours().AddNewItem();
    // The box is refilled explicitly after maps are added. Mono colour holds position 0, so map n
    // stands at position n + 1.
    row->FillColorModeChoice();
    EXPECT_EQ(ModeTexts(row), (std::vector<wxString>{wxT("Mono Color"), wxT("Color 0"), wxT("Color 1"),
                                                     wxT("Color 2")}));

    // No cap: the thirtieth map is offered too.
    while (Colours().GetCount() < 30) Colours().AddNewItem();
    row->FillColorModeChoice();
    // Thirty maps plus the mono entry; map numbers start at 0, so the last is 29.
    ASSERT_EQ(ModeTexts(row).size(), 31u);
    EXPECT_EQ(ModeTexts(row).back(), wxT("Color 29"));
}

TEST_F(TextureRows, TheColourBarShowsTheMonoColourFlatAndACustomMapInHundredSteps)
{
    for (int i = 0; i < 3; ++i) Colours().AddNewItem();
    Colours().SetCurrentIndex(1);
    Parameter_cls* map = Colours().GetCurrent();
    const double start[4] = {0.0, 0.9, 0.2, 1.0};
    const double end[4] = {1.0, 0.1, 0.6, 1.0};
    // Map 1 becomes a ramp from time 0 to 1: red rises, green falls and blue rises. The tangents
    // are recomputed once both keys are in place, since they depend on the neighbouring keys.
    map->ClearKeys(start);
    map->SetTimeDependentFlag(true);
    map->InsertKey(1.0, end, KeyFrameType::HERMITE_AUTO, nullptr, nullptr);
    map->RecomputeAutoTangents();

    TexturedStandIn* entry = AddTextured(1);
    FilterWithTextureGUI_cls* row = RowOf(entry);
    ASSERT_NE(row->GetColorBar(), nullptr);
    EXPECT_EQ(row->GetColorBar()->caption, wxT("Texture"));
    EXPECT_EQ(row->GetColorBar()->GetParent(), row->GetPanel());

    FilterWithTextureData_cls& material = entry->material;
    material.colorType.value = 0;
    material.colorArray.values[0] = 0.2f;
    material.colorArray.values[1] = 0.4f;
    material.colorArray.values[2] = 0.6f;
    const wxImage mono = DrawBar(row);
    // Uses the same float values as the material, so both sides start from identical numbers: 51,
    // 102, 153.
    const wxColour flat(Byte(0.2f), Byte(0.4f), Byte(0.6f));
    // Columns left of the caption and right of it, top and bottom rows.
    for (int x : {5, 12, 19, 200, 300, 402})
        for (int y : {3, 16}) EXPECT_EQ(At(mono, x, y), flat) << x << "," << y;

    material.colorType.value = 2; // custom map 1
    const wxImage ramp = DrawBar(row);
    int distinct = 0;
    // Starts as an unset colour, so the first step counts as a change.
    wxColour previous;
    for (int step = 0; step < 100; ++step) {
        const int x = kFirstColumn + kStepColumns * step;
        // Skips steps 4 to 38, whose first columns are 20 to 156. That leaves 65 steps to compare,
        // and more than 50 of them must differ from the compared step before.
        if (x >= 20 && x < 160) continue; // the caption
        const double t = step / 100.0;
        const wxColour expected(Byte(Colours().GetChannelValue(t, 0, true, 1)),
                                Byte(Colours().GetChannelValue(t, 1, true, 1)),
                                Byte(Colours().GetChannelValue(t, 2, true, 1)));
        // The middle columns of the step: its edges may round either way.
        EXPECT_EQ(At(ramp, x + 1, 3), expected) << step;
        EXPECT_EQ(At(ramp, x + 2, 16), expected) << step;
        if (expected != previous) ++distinct;
        previous = expected;
    }
    EXPECT_GT(distinct, 50) << "a ramp, not a flat bar";
    // Column 402 lies in step 99, so this compares the two ends of the ramp.
    EXPECT_NE(At(ramp, kFirstColumn + 1, 3), At(ramp, kBarWidth - 6, 3));
}

TEST_F(TextureRows, AClickOnTheRowOrASelectionAttachesTheControllerToTheMaterial)
{
    TexPropertyCtrl_cls& texture = Controller();
    TexturedStandIn* first = AddTextured(0);
    TexturedStandIn* second = AddTextured(2);
    // Starts at mono colour, so the choice of a map further down is a real change.
    first->material.colorType.value = 0;

    // Selecting loads the material without showing the dialog.
    List(2).SelectEntry(second->GetRow(), false);
    // Compares addresses: the controller has to point at the entry's own material, not at a copy.
    EXPECT_EQ(texture.GetTarget(), &second->material);
    EXPECT_EQ(texture.GetTargetName(), second->GetFilterName());
    EXPECT_FALSE(texture.IsGUIShown());

    // A click on the row's colour bar shows it, on the clicked row's material.
    PanelColorBar_cls* bar = RowOf(first)->GetColorBar();
    wxMouseEvent press(wxEVT_LEFT_DOWN);
    // A hand-made event carries no source, so the object and id are set as a real click on the bar
    // would have them.
    press.SetEventObject(bar);
    press.SetId(bar->GetId());
    bar->GetEventHandler()->ProcessEvent(press);
    // The bar hands its clicks on to the row panel through the event queue.
    vxtest::Flush();
    EXPECT_EQ(texture.GetTarget(), &first->material);
    EXPECT_TRUE(vxtest::YieldUntil([&] { return texture.IsGUIShown(); }));

    // A colour-mode change reaches the material and the controller.
    Colours().AddNewItem();
    // Without the refill the new map would not be in the box to choose. Map 0 sits at position 1,
    // which is the colour type expected below.
    RowOf(first)->FillColorModeChoice();
    auto* mode = static_cast<wxComboBox*>(RowOf(first)->GetInputs()->items[RowOf(first)->GetColorModeItem()].control);
    vxtest::ChooseComboText(mode, wxT("Color 0"));
    EXPECT_EQ(first->material.colorType.value, 1u);
    EXPECT_EQ(texture.values.colorType, 1);

    // The row's entry goes: the controller lets go of its material.
    List(0).RemoveAt(0);
    // The entry and its material are gone by now, so `first` must not be used from here on.
    EXPECT_EQ(texture.GetTarget(), nullptr);
    // The click left the dialog showing; it is hidden before the fixture tears down.
    texture.GetDialog()->Hide();
}
