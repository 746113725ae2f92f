// A cross section added in the running main window as a user adds it: from
// the Filter menu onto a volume with a bright half in slot 0, its layer typed
// into the key value dialog of its time-line row, then undone. View 0 shows
// the relief framed in green, moves it with the key and gives back the first
// picture on undo; its clipping cuts the volume at the slice; a project keeps it.
// Its row binds colour, axis, layer, relief, clip level and clipping, each
// edit one undo step, the layer's range the volume's; its box's OK is one
// step and its Cancel none.
#include <cstdint>
#include <functional>
#include <vector>

#include <gtest/gtest.h>
#include <wx/combobox.h>
#include <wx/slider.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include "SlotZeroWindow.h"
#include "core/AnimationContext.h"
#include "core/CommandHistory.h"
#include "core/CommandIds.h"
#include "core/Parameter.h"
#include "core/SceneTime.h"
#include "app/ControlPanel.h"
#include "filters/FilterGlobals.h"
#include "filters/FilterKinds.h"
#include "objects/PovCrossSection.h"
#include "objects/PovCrossSectionGUI.h"
#include "support/CheckBoxClick.h"
#include "widgets/MultiNumericalInputs.h"
#include "widgets/MultiNumericalInputsPanel.h"
#include "widgets/wxButtonEX.h"

namespace xsapp {

using apptest::Flush;

// Sixteen layers along each axis put the halves' border at x = 8, and make layer 8 lie at exactly
// 8 / 16 = 0.5, which the clipping test compares without tolerance.
constexpr uint32_t kSide = 16;

// The frame's green (0.3, 0.7, 0.3).
int FramePixels(const std::vector<unsigned char>& rgb)
{
    int n = 0;
    // A comparison adds 0 or 1 to the count. The channels are promoted to int before the
    // subtraction, so a value below the target gives a negative number for abs and doesn't wrap
    // round. With a tolerance under 12, red and blue pass from 65 to 87 and green from 167 to 189.
    // An empty picture gives 0, as i + 2 is never below its size.
    for (size_t i = 0; i + 2 < rgb.size(); i += 3)
        n += std::abs(rgb[i] - 76) < 12 && std::abs(rgb[i + 1] - 178) < 12 && std::abs(rgb[i + 2] - 76) < 12;
    return n;
}

// The bright half under the material's yellow, lit: red and green high, blue low.
int BrightReliefPixels(const std::vector<unsigned char>& rgb)
{
    int n = 0;
    // The frame's green can't be counted here: its red of about 76 is far below the 150 asked for.
    for (size_t i = 0; i + 2 < rgb.size(); i += 3) n += rgb[i] > 150 && rgb[i + 1] > 120 && rgb[i + 2] < 90;
    return n;
}

// Fixture for the tests that look at view 0's pixels. The volume is alike in every z layer, so
// moving a section along z changes where the relief lies and not what it shows.
class MainWindowCrossSection : public apptest::SlotZeroWindow {
protected:
    void SetUp() override
    {
        SlotZeroWindow::SetUp();
        // A skip raised in the base SetUp only leaves that function, so it has to be asked for
        // here before a window is opened.
        if (IsSkipped()) return;
        ASSERT_TRUE(ShowWithOpenGL());
        // Voxels with x from 8 to 15 get 230, those from 0 to 7 get 20. A slice across z therefore
        // shows both halves side by side.
        vxtest::WriteDf3(dir / "half000.df3", kSide, kSide, kSide, 8,
                         [](uint32_t x, uint32_t, uint32_t) { return x >= kSide / 2 ? 230u : 20u; });
        OpenInSlotZero(dir / "half000.df3");
    }

    // Takes the volume out of the picture so that the pixels counted afterwards come from the
    // section. The entry stays in the list, and the section can still take its slice from it. The
    // reload is a posted command, so it has acted only after the flush.
    void HideVolume()
    {
        list->GetAt(0)->GetData()->SetValid(false);
        WidgetCommon_cls::PostCommandEvent(frame, cmd::ReloadTextures);
        Flush();
    }

};

// Four pictures carry this test: without the section, with it at layer 0, with it at layer 12, and
// after the undo. Each one is judged by its difference from another, so no reference image is
// needed.
TEST_F(MainWindowCrossSection, AddedFromTheMenuItsKeyedLayerMovesTheFramedReliefAndUndoRestoresIt)
{
    HideVolume();
    const std::vector<unsigned char> without = PaintVolume();
    EXPECT_EQ(FramePixels(without), 0);

    auto* entry = AddFromMenu<PovCrossSection_cls>(cmd::AddCrossSection);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetKind(), kKindCrossSection);
    ASSERT_NE(GetFilterGlobals().timeLine, nullptr);
    EXPECT_TRUE(GetFilterGlobals().timeLine->HasRow(entry->GetFilterName())) << "its time-line row";
    // The slice is taken while painting, so this paint has to come before the column count is
    // asked for.
    const std::vector<unsigned char> atZero = PaintVolume();
    EXPECT_EQ(entry->GetSliceColumns(), 16) << "the slice was taken from slot 0's frame";
    EXPECT_GT(FramePixels(atZero), 100) << "the green frame";
    // Bright pixels already in the picture without the section are subtracted, leaving the gain
    // that the relief brings.
    EXPECT_GT(BrightReliefPixels(atZero) - BrightReliefPixels(without), 2000) << "the lit relief of the bright half";

    CommandHistory_cls& history = GetCommandHistory();
    const int32_t position = history.GetPosition();
    // The count is read before the key is typed and compared only after the next paint, because
    // that paint is what takes the slice at the new layer.
    const int extracts = entry->GetExtractCount();
    TypeKeyValue(entry->GetFilterName(), 1, "12");
    EXPECT_GT(history.GetPosition(), position);
    EXPECT_EQ(entry->GetParameter()->GetValue()[0], 12.0);
    const std::vector<unsigned char> moved = PaintVolume();
    EXPECT_GT(entry->GetExtractCount(), extracts) << "the layer is taken again";
    EXPECT_GT(Differing(moved, atZero), 500) << "the views drew the moved slice";

    WidgetCommon_cls::PostCommandEvent(frame, cmd::Undo);
    Flush();
    // Typing the key had only to raise the position, but a single undo must bring it back to
    // exactly where it was.
    EXPECT_EQ(history.GetPosition(), position);
    const std::vector<unsigned char> undone = PaintVolume();
    EXPECT_EQ(entry->GetParameter()->GetValue()[0], 0.0);
    // The undone picture needn't match to the pixel. With 600 pixels changed by the move, fewer
    // than 60 may still differ from the first picture.
    EXPECT_LT(Differing(undone, atZero), Differing(moved, atZero) / 10);
}

// Checks both sides of the view's picture keeping: an unchanged scene must not be drawn again, and
// each change to the section must cause a new draw without anything else asking for one.
TEST_F(MainWindowCrossSection, WhatTheSectionShowsRepaintsTheView)
{
    HideVolume();
    auto* entry = AddFromMenu<PovCrossSection_cls>(cmd::AddCrossSection);
    ASSERT_NE(entry, nullptr);
    MainGLCanvas_cls& view = *frame->GetCanvas(0);
    view.showItems.flag = false;
    SetActiveParameter(nullptr);
    // Handles the pending events and then paints directly, posting no reload or refresh of its
    // own. Whether the scene is drawn again is thus left to the view, which the draw count
    // reveals.
    const auto paintUnforced = [&] {
        Flush();
        wxYield();
        view.PaintView();
        return vxtest::ReadViewPixels(view);
    };
    // Nothing changed: once a picture is kept, the view lays it back.
    std::vector<unsigned char> before = paintUnforced();
    // Starts at -1 so that the loop runs at least once. It ends when a paint leaves the draw count
    // alone: at count 3 a paint may raise it to 4, the next leaves it at 4, and the loop stops.
    // Five tries bound it if the view never settles.
    int drawn = -1;
    for (int tries = 0; tries < 5 && view.GetSceneDrawCount() != drawn; ++tries) {
        drawn = view.GetSceneDrawCount();
        before = paintUnforced();
    }
    const int settled = view.GetSceneDrawCount();
    // The call inside the check is one more paint, so the count compared next covers a paint made
    // after the view had settled.
    EXPECT_EQ(Differing(paintUnforced(), before), 0);
    ASSERT_EQ(view.GetSceneDrawCount(), settled) << "an unchanged scene is not drawn again";

    struct Step {
        const char* what;
        std::function<void()> change;
    };
    PovCrossSectionData_cls& data = entry->SectionData();
    // The changes are made directly on the data and the parameter, past the row and the undo
    // history. None is put back, so they add up from one step to the next.
    const Step steps[] = {
        {"the frame switched off", [&] { data.drawFrame.flag = false; }},
        {"the material made red", [&] {
             data.colorType.value = 0;
             data.colorArray.values[1] = 0.0f;
         }},
        {"the relief raised", [&] {
             const double values[4] = {0.0, 40.0, 1.0, 0.0};
             entry->GetParameter()->ClearKeys(values);
         }},
        {"the parameter hidden", [&] { entry->GetParameter()->SetVisible(false); }},
    };
    for (const Step& step : steps) {
        step.change();
        // Read after the change but before the paint, so that the paint alone has to account for
        // the higher count.
        const int draws = view.GetSceneDrawCount();
        const std::vector<unsigned char> after = paintUnforced();
        EXPECT_GT(view.GetSceneDrawCount(), draws) << step.what;
        EXPECT_GT(Differing(after, before), 0) << step.what;
        // The next step is compared with this picture. Against the first one, an earlier change
        // would already make the pictures differ and hide a step that had no effect.
        before = after;
    }
}

TEST_F(MainWindowCrossSection, ClippingCutsTheVolumeAtTheSliceAndAProjectKeepsTheEntry)
{
    auto* entry = AddFromMenu<PovCrossSection_cls>(cmd::AddCrossSection);
    ASSERT_NE(entry, nullptr);
    // With the frame off, the differences below come from the cut. It also gives the project a
    // switch to keep that differs from a new section's, which has its frame drawn.
    entry->SectionData().drawFrame.flag = false;
    // The first value is the layer, the second the height of the relief and the last the clip low
    // value. Layer 8 of 16 puts the cut through the middle of the volume.
    const double values[4] = {8.0, 1.0, 1.0, 0.0};
    entry->GetParameter()->ClearKeys(values);
    // Kept after the volume, the section would cut only what follows it.
    MoveUpFromRowMenu(entry);
    ASSERT_EQ(list->GetAt(0), entry);
    const std::vector<unsigned char> plain = PaintVolume();
    entry->SectionData().clipping.value = 1;
    const std::vector<unsigned char> below = PaintVolume();
    entry->SectionData().clipping.value = 2;
    const std::vector<unsigned char> above = PaintVolume();
    EXPECT_GT(Differing(below, plain), 500) << "half the volume is cut away";
    EXPECT_GT(Differing(above, plain), 500);
    // Both cuts differ from the whole volume, which would also hold if they removed the same half.
    // Comparing them with each other rules that out.
    EXPECT_GT(Differing(above, below), 500) << "the other half";

    const wxString path = apptest::Name(dir / "section.nbp");
    ASSERT_TRUE(frame->SaveProject(path, true));
    // The project was saved with clipping 2. Setting the entry to 0 afterwards means that a 2
    // found after opening must have come from the file.
    entry->SectionData().clipping.value = 0;
    ASSERT_TRUE(frame->OpenProject(path));
    frame->RefreshAfterProjectLoad();
    Flush();
    TakeSlotZero();
    // The pointer from before the opening says nothing about what was read, so the section is
    // looked up again by its type. If the list held several, the last would be taken.
    PovCrossSection_cls* read = nullptr;
    for (int32_t i = 0; i < list->GetCount(); ++i)
        if (auto* section = dynamic_cast<PovCrossSection_cls*>(list->GetAt(i))) read = section;
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->SectionData().clipping.value, 2u);
    EXPECT_EQ(read->GetParameter()->GetValue()[0], 8.0);
    EXPECT_FALSE(read->SectionData().drawFrame.flag);
    // The section clip depends on a slice having been taken, and after opening that happens in a
    // paint. Asking for the clip before this line would be too early.
    PaintVolume();
    const FilterSectionClip cut = read->GetSectionClip();
    EXPECT_EQ(cut.mode, 2) << "the reopened section took its slice and cuts again";
    EXPECT_EQ(cut.axis, 2);
    EXPECT_EQ(cut.slicePosition, 0.5);
}

// ---- the row and the box, over a volume of 16 x 24 x 64

class CrossSectionRow : public apptest::SlotZeroWindow {
protected:
    void SetUp() override
    {
        SlotZeroWindow::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(ShowWithOpenGL());
        // The three sides differ, so the layer slider's maximum tells which axis is in use: 63 for
        // z and 23 for y. The values change along z too, for instance by 4 from one layer to the
        // next before the remainder, so a moved layer also shows another pattern.
        vxtest::WriteDf3(dir / "tall000.df3", 16, 24, 64, 8,
                         [](uint32_t x, uint32_t y, uint32_t z) { return (x * 7 + y * 3 + z * 4) % 256; });
        OpenInSlotZero(dir / "tall000.df3");
        list->GetAt(0)->GetData()->SetValid(false);
        WidgetCommon_cls::PostCommandEvent(frame, cmd::ReloadTextures);
        Flush();
    }

    static PovCrossSectionGUI_cls* Row(PovCrossSection_cls& entry) { return entry.GetSectionRow(); }
    static wxSlider* Slider(PovCrossSectionGUI_cls& row, int32_t item)
    {
        return dynamic_cast<wxSlider*>(row.GetInputs()->GetItemWindow(item));
    }
    // SetSelection changes the box without sending an event, so the event that a user's pick would
    // cause is built and sent by hand. The assertion leaves only this helper; the calling test
    // goes on and fails at its own checks.
    static void Choose(PovCrossSectionGUI_cls& row, int32_t item, int choice)
    {
        auto* box = dynamic_cast<wxComboBox*>(row.GetInputs()->GetItemWindow(item));
        ASSERT_NE(box, nullptr);
        box->SetSelection(choice);
        wxCommandEvent pick(wxEVT_COMBOBOX, box->GetId());
        pick.SetEventObject(box);
        pick.SetInt(choice);
        box->HandleWindowEvent(pick);
        Flush();
    }
    // ToCDouble reads a decimal point whatever the locale. A function returning a value can't use
    // a fatal assertion, so a missing or unreadable field is recorded as a failure and the value
    // stays as it was.
    static double Shows(PovCrossSectionGUI_cls& row, int32_t item)
    {
        double value = -1.0;
        auto* field = dynamic_cast<wxTextCtrl*>(row.GetInputs()->GetItemWindow(item));
        if (!field || !field->GetValue().ToCDouble(&value)) ADD_FAILURE() << "no number in the row's field";
        return value;
    }
    // Opens the box as the filter panel does; `act` works on it and answers the button.
    static void RunBox(PovCrossSection_cls& entry, const std::function<int(MultiNumericalInputs_cls&)>& act)
    {
        bool reached = false;
        // Queued before the box is opened, because OpenSettings doesn't return while the box is
        // modal. The box's own event loop runs this, and the captured locals are still alive then.
        wxTheApp->CallAfter([&] {
            MultiNumericalInputs_cls* box = entry.GetAdvancedInputs();
            if (!box || !box->IsModal()) return;
            reached = true;
            // The answer serves twice: wxID_OK or wxID_CANCEL is the code of the outcome and also
            // the id by which the button is found. Pressing that button is what ends the modal
            // loop.
            const int code = act(*box);
            wxWindow* button = box->FindWindow(code);
            wxCommandEvent press(wxEVT_BUTTON, code);
            press.SetEventObject(button);
            if (button) button->GetEventHandler()->ProcessEvent(press);
        });
        entry.OpenSettings();
        Flush();
        // Without this check a box that never opened would leave the caller's expectations inside
        // `act` unrun, and the test could pass unnoticed.
        EXPECT_TRUE(reached) << "the box showed";
    }
    static void Tick(MultiNumericalInputs_cls& box, int32_t item, bool value)
    {
        vxtest::ClickCheckBox(box.GetItemWindow(item), value);
    }
};

TEST_F(CrossSectionRow, TheRowBindsItsItemsAndItsLayerRangeFollowsTheSlice)
{
    auto* entry = AddFromMenu<PovCrossSection_cls>(cmd::AddCrossSection);
    ASSERT_NE(entry, nullptr);
    PovCrossSectionGUI_cls* row = Row(*entry);
    ASSERT_NE(row, nullptr);
    MultiNumericalInputsPanel_cls& inputs = *row->GetInputs();
    using Item = NumericalInputItem_cls;
    PovCrossSectionData_cls& data = entry->SectionData();
    double* value = entry->GetParameter()->GetValue();
    // One expected row item. `var` is compared as an address, which shows that the control edits
    // the section's own value and not a copy; null means that the binding isn't checked.
    struct Expected {
        int32_t index;
        int32_t type;
        const wxChar* label;
        const void* var;
    };
    // Slider and number field of a pair must point to the same value, as items 8 and 9 both do to
    // the layer. The list begins at index 3, and the items before it are covered only by the total
    // of 17.
    const Expected items[] = {
        {3, Item::kGroup, wxT(""), nullptr},
        {4, Item::kChoice, wxT(""), &data.colorType.value},
        {5, Item::kWindow, wxT(""), nullptr},
        {6, Item::kGroup, wxT(""), nullptr},
        {7, Item::kChoice, wxT(""), &data.axis.value},
        {8, Item::kSliderDouble, wxT(""), &value[0]},
        {9, Item::kDouble, wxT(""), &value[0]},
        {10, Item::kGroup, wxT("Emboss"), nullptr},
        {11, Item::kSliderDouble, wxT(""), &value[1]},
        {12, Item::kDouble, wxT(""), &value[1]},
        {13, Item::kGroup, wxT("Clip low value"), nullptr},
        {14, Item::kSliderDouble, wxT(""), &value[3]},
        {15, Item::kDouble, wxT(""), &value[3]},
        {16, Item::kChoice, wxT("Clipping"), &data.clipping.value},
    };
    // Fatal, since the loop below indexes up to 16 without asking again.
    ASSERT_EQ(inputs.items.size(), 17u);
    for (const Expected& e : items) {
        SCOPED_TRACE(e.index);
        const Item& item = inputs.items[static_cast<size_t>(e.index)];
        EXPECT_EQ(item.type, e.type);
        EXPECT_EQ(item.label, wxString(e.label));
        if (e.var) EXPECT_EQ(item.var, e.var);
    }
    auto* axes = dynamic_cast<wxComboBox*>(inputs.GetItemWindow(row->GetAxisItem()));
    ASSERT_NE(axes, nullptr);
    EXPECT_EQ(axes->GetString(1), wxT("y aixs"));
    EXPECT_EQ(axes->GetValue(), wxT("z axis"));
    EXPECT_EQ(Slider(*row, row->GetEmbossGroup() + 1)->GetMin(), -40000) << "-400..400 in hundredths";
    EXPECT_FALSE(inputs.GetItemWindow(row->GetClipGroup() + 1)->IsShown()) << "only with ClipBy Val.";

    // The slice taken gives the layers along z.
    const std::vector<unsigned char> atZero = PaintVolume();
    wxSlider* layer = Slider(*row, row->GetLayerItem());
    ASSERT_NE(layer, nullptr);
    // Right after the paint that took it: a paint only draws.
    EXPECT_TRUE(vxtest::WaitUntil([&] { return layer->GetMax() == 63; })) << layer->GetMax();
    EXPECT_EQ(layer->GetMin(), 0);

    // A drag of the layer is one step and moves the relief in view 0.
    CommandHistory_cls& history = GetCommandHistory();
    const int32_t start = history.GetPosition();
    // Three positions make up one drag. If each were recorded by itself, a single undo would
    // return to layer 25 and leave the history two steps too far.
    DragSlider(layer, {10, 25, 40});
    EXPECT_EQ(entry->GetParameter()->Evaluate(GetCurrentTime())[0], 40.0);
    EXPECT_GT(Differing(PaintVolume(), atZero), 300) << "the relief moved";
    WidgetCommon_cls::PostCommandEvent(frame, cmd::Undo);
    Flush();
    EXPECT_EQ(history.GetPosition(), start) << "one undo takes the whole drag back";
    EXPECT_EQ(entry->GetParameter()->Evaluate(GetCurrentTime())[0], 0.0);

    // The axis: one step; the slice taken again gives the range along y.
    Choose(*row, row->GetAxisItem(), 1);
    // The undo before this brought the history back to `start`, so one step for the axis is
    // exactly `start + 1`.
    EXPECT_EQ(history.GetPosition(), start + 1);
    EXPECT_EQ(data.axis.value, 1u);
    // The new range is known only once a slice has been taken along the new axis. This paint takes
    // it, and the wait gives the row time to follow: 24 layers along y make the maximum 23.
    PaintVolume();
    EXPECT_TRUE(vxtest::WaitUntil([&] { return layer->GetMax() == 23; })) << layer->GetMax();
    WidgetCommon_cls::PostCommandEvent(frame, cmd::Undo);
    Flush();
    EXPECT_EQ(data.axis.value, 2u);
    PaintVolume();
    EXPECT_TRUE(vxtest::WaitUntil([&] { return layer->GetMax() == 63; }))
        << layer->GetMax() << ": set again when the slice is retaken";

    // Clipping: one step, undone.
    const int32_t beforeClipping = history.GetPosition();
    Choose(*row, row->GetClippingItem(), 2);
    EXPECT_EQ(data.clipping.value, 2u);
    EXPECT_EQ(history.GetPosition(), beforeClipping + 1);
    WidgetCommon_cls::PostCommandEvent(frame, cmd::Undo);
    Flush();
    EXPECT_EQ(data.clipping.value, 0u);
}

// A keyed layer played as the user plays it: the views draw each frame at
// its layer, and the row's layer field shows the frames' values as they
// come, written after the paints that evaluated them, never inside one.
TEST_F(CrossSectionRow, PlayingAKeyedLayerShowsTheFramesValuesInItsField)
{
    auto* entry = AddFromMenu<PovCrossSection_cls>(cmd::AddCrossSection);
    ASSERT_NE(entry, nullptr);
    PovCrossSectionGUI_cls* row = Row(*entry);
    ASSERT_NE(row, nullptr);
    auto* field = dynamic_cast<wxTextCtrl*>(row->GetInputs()->GetItemWindow(row->GetLayerItem() + 1));
    ASSERT_NE(field, nullptr);
    auto* controls = dynamic_cast<ControlPanel_cls*>(frame->GetControlPanelWindow());
    ASSERT_NE(controls, nullptr);

    SceneTime_cls& scene = frame->GetSceneTime();
    // A short scene with the work area on frames 0 to 4. Repeat is switched off so that playing
    // ends by itself; the wait below depends on that.
    scene.SetSceneLength(4);
    scene.workMin.value = 0;
    scene.workMax.value = 4;
    scene.ClampAreas();
    scene.repeat.flag = false;
    scene.SetCurrentFrame(0);
    Parameter_cls& layer = *entry->GetParameter();
    layer.SetTimeDependent(true);
    // A key holds all components, so the current values are copied and only the layer is replaced.
    // Relief and clip value stay the same in both keys.
    std::vector<double> key(layer.GetValue(), layer.GetValue() + layer.GetDimension());
    key[0] = 2.0;
    layer.SetKeyAt(scene.GetTime(0), key.data());
    key[0] = 10.0;
    // From 2 at frame 0 to 10 at frame 4 the layer gains 2 a frame: 4, 6 and 8 in between. These
    // whole numbers are what the field may show.
    layer.SetKeyAt(scene.GetTime(4), key.data());
    WidgetCommon_cls::PostCommandEvent(frame, cmd::FullRefresh);
    // Waits for the first key's value before the recording is bound, so this 2 isn't among the
    // values recorded while playing.
    ASSERT_TRUE(vxtest::WaitUntil([&] { return field->GetValue() == wxT("2"); })) << field->GetValue();

    std::vector<wxString> shown;
    // Skip passes the event on, so the row's own handling of the text goes on as without the
    // recorder.
    const auto record = [&](wxCommandEvent& event) {
        shown.push_back(field->GetValue());
        event.Skip();
    };
    field->Bind(wxEVT_TEXT, record);
    wxCommandEvent play(wxEVT_BUTTON, ControlPanel_cls::kPlayId);
    play.SetEventObject(controls->GetPlayButton());
    controls->GetEventHandler()->ProcessEvent(play);
    // Both conditions are needed: the field is written after the paint, so playing may have
    // stopped before the last value arrives.
    EXPECT_TRUE(vxtest::WaitUntil([&] { return !scene.playing && field->GetValue() == wxT("10"); }))
        << "frame " << scene.GetCurrentFrame() << ", the field shows " << field->GetValue();
    // The recorder refers to locals of this test, and the field may still change while the window
    // closes. It is taken off before they go out of scope.
    field->Unbind(wxEVT_TEXT, record);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.back(), wxT("10"));
    // A frame may be missing from the record, but a value between two frames, such as 5, fails.
    for (const wxString& value : shown)
        EXPECT_TRUE(value == wxT("4") || value == wxT("6") || value == wxT("8") || value == wxT("10"))
            << value << " is no frame's layer";
}

TEST_F(CrossSectionRow, TheBoxKeepsItsSwitchesAsOneStepOnOkAndNoneOnCancel)
{
    auto* entry = AddFromMenu<PovCrossSection_cls>(cmd::AddCrossSection);
    ASSERT_NE(entry, nullptr);
    PovCrossSectionGUI_cls* row = Row(*entry);
    ASSERT_NE(row, nullptr);
    PovCrossSectionData_cls& data = entry->SectionData();
    wxWindow* clipSlider = row->GetInputs()->GetItemWindow(row->GetClipGroup() + 1);
    CommandHistory_cls& history = GetCommandHistory();
    const int32_t start = history.GetPosition();

    // The first round turns one switch on and another off, each against its starting state, so a
    // change that slipped through Cancel would show in either direction.
    RunBox(*entry, [&](MultiNumericalInputs_cls& box) {
        EXPECT_EQ(box.GetTitle(), wxT("Advanced Setting"));
        std::vector<wxString> labels;
        for (const NumericalInputItem_cls& item : box.items) labels.push_back(item.label);
        EXPECT_EQ(labels, (std::vector<wxString>{wxT("shade in clrmap"), wxT("ClipBy Val."), wxT("smooth"),
                                                 wxT("Draw Frame"), wxT("Auto remove tmpfile")}));
        EXPECT_EQ(box.GetItemWindow(4)->GetToolTipText(),
                  wxT("Removes the slice images of the scene once POV-Ray has rendered it."));
        Tick(box, 1, true);
        Tick(box, 2, false);
        return wxID_CANCEL;
    });
    EXPECT_FALSE(data.transNull.flag);
    EXPECT_TRUE(data.smooth.flag);
    EXPECT_EQ(history.GetPosition(), start) << "Cancel records nothing";
    EXPECT_FALSE(clipSlider->IsShown());

    // The second round starts from untouched data. Item 1 sets `transNull` and item 3 clears
    // `drawFrame`, and OK must bring both into the data together.
    RunBox(*entry, [&](MultiNumericalInputs_cls& box) {
        Tick(box, 1, true);
        Tick(box, 3, false);
        return wxID_OK;
    });
    EXPECT_TRUE(data.transNull.flag);
    EXPECT_FALSE(data.drawFrame.flag);
    EXPECT_EQ(history.GetPosition(), start + 1) << "both switches in one step";
    EXPECT_TRUE(clipSlider->IsShown()) << "Clip low value shows with ClipBy Val.";

    // One undo has to restore both switches, though they were changed in opposite directions.
    WidgetCommon_cls::PostCommandEvent(frame, cmd::Undo);
    Flush();
    EXPECT_FALSE(data.transNull.flag);
    EXPECT_TRUE(data.drawFrame.flag);
    EXPECT_EQ(history.GetPosition(), start);
}

// Guards the parameter's other components: dragging one of them must not write back a layer that
// differs from the one the project was saved with.
TEST_F(CrossSectionRow, AfterAProjectKeyedTheLayerAtThirtyAnEmbossDragKeepsItInOneStep)
{
    auto* added = AddFromMenu<PovCrossSection_cls>(cmd::AddCrossSection);
    ASSERT_NE(added, nullptr);
    const double keyed[4] = {30.0, 1.0, 1.0, 0.0};
    added->GetParameter()->ClearKeys(keyed);
    const wxString path = apptest::Name(dir / "keyed.nbp");
    ASSERT_TRUE(frame->SaveProject(path, true));
    // With the list emptied first, a section found after the opening can only come from the
    // project.
    list->RemoveAll();
    ASSERT_TRUE(frame->OpenProject(path));
    frame->RefreshAfterProjectLoad();
    Flush();
    TakeSlotZero();
    PovCrossSection_cls* entry = nullptr;
    for (int32_t i = 0; i < list->GetCount(); ++i)
        if (auto* section = dynamic_cast<PovCrossSection_cls*>(list->GetAt(i))) entry = section;
    ASSERT_NE(entry, nullptr);
    PovCrossSectionGUI_cls* row = Row(*entry);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(Shows(*row, row->GetLayerItem() + 1), 30.0) << "the row shows the keyed layer";

    CommandHistory_cls& history = GetCommandHistory();
    const int32_t start = history.GetPosition();
    // The relief slider counts in hundredths, so the drag's end at 250 means 2.5. The stop at 150
    // makes it a drag of more than one event, which must still be a single undo step.
    DragSlider(Slider(*row, row->GetEmbossGroup() + 1), {150, 250});
    const double* value = entry->GetParameter()->Evaluate(GetCurrentTime());
    EXPECT_EQ(value[1], 2.5);
    EXPECT_EQ(value[0], 30.0) << "the layer stays as keyed";
    WidgetCommon_cls::PostCommandEvent(frame, cmd::Undo);
    Flush();
    // Evaluated again after the undo, so that the check doesn't rest on the values fetched before
    // it.
    value = entry->GetParameter()->Evaluate(GetCurrentTime());
    EXPECT_EQ(value[1], 1.0);
    EXPECT_EQ(value[0], 30.0);
    EXPECT_EQ(history.GetPosition(), start) << "the drag was one undo step";
}

} // namespace xsapp
