// A cross section added in the running main window as a user adds it: from
// the Filter menu onto a volume with a bright half in slot 0, its layer typed
// into the key value dialog of its time-line row, then undone. View 0 shows
// the relief framed in green, moves it with the key and gives back the first
// picture on undo; its clipping cuts the volume at the slice; a project keeps it.
#include <cstdint>
#include <functional>
#include <vector>

#include <gtest/gtest.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include "SlotZeroWindow.h"
#include "core/AnimationContext.h"
#include "core/CommandHistory.h"
#include "core/CommandIds.h"
#include "core/Parameter.h"
#include "filters/FilterGlobals.h"
#include "filters/FilterKinds.h"
#include "objects/PovCrossSection.h"
#include "widgets/MultiNumericalInputs.h"

namespace xsapp {

using apptest::Flush;

constexpr uint32_t kSide = 16;

// The frame's green (0.3, 0.7, 0.3).
int FramePixels(const std::vector<unsigned char>& rgb)
{
    int n = 0;
    for (size_t i = 0; i + 2 < rgb.size(); i += 3)
        n += std::abs(rgb[i] - 76) < 12 && std::abs(rgb[i + 1] - 178) < 12 && std::abs(rgb[i + 2] - 76) < 12;
    return n;
}

// The bright half under the material's yellow, lit: red and green high, blue low.
int BrightReliefPixels(const std::vector<unsigned char>& rgb)
{
    int n = 0;
    for (size_t i = 0; i + 2 < rgb.size(); i += 3) n += rgb[i] > 150 && rgb[i + 1] > 120 && rgb[i + 2] < 90;
    return n;
}

class MainWindowCrossSection : public apptest::SlotZeroWindow {
protected:
    void SetUp() override
    {
        SlotZeroWindow::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(ShowWithOpenGL());
        vxtest::WriteDf3(dir / "half000.df3", kSide, kSide, kSide, 8,
                         [](uint32_t x, uint32_t, uint32_t) { return x >= kSide / 2 ? 230u : 20u; });
        OpenInSlotZero(dir / "half000.df3");
    }

    void HideVolume()
    {
        list->GetAt(0)->GetData()->SetValid(false);
        WidgetCommon_cls::PostCommandEvent(frame, cmd::ReloadTextures);
        Flush();
    }

};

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
    const std::vector<unsigned char> atZero = PaintVolume();
    EXPECT_EQ(entry->GetSliceColumns(), 16) << "the slice was taken from slot 0's frame";
    EXPECT_GT(FramePixels(atZero), 100) << "the green frame";
    EXPECT_GT(BrightReliefPixels(atZero) - BrightReliefPixels(without), 2000) << "the lit relief of the bright half";

    CommandHistory_cls& history = GetCommandHistory();
    const int32_t position = history.GetPosition();
    const int extracts = entry->GetExtractCount();
    TypeKeyValue(entry->GetFilterName(), 1, "12");
    EXPECT_GT(history.GetPosition(), position);
    EXPECT_EQ(entry->GetParameter()->GetValue()[0], 12.0);
    const std::vector<unsigned char> moved = PaintVolume();
    EXPECT_GT(entry->GetExtractCount(), extracts) << "the layer is taken again";
    EXPECT_GT(Differing(moved, atZero), 500) << "the views drew the moved slice";

    WidgetCommon_cls::PostCommandEvent(frame, cmd::Undo);
    Flush();
    EXPECT_EQ(history.GetPosition(), position);
    const std::vector<unsigned char> undone = PaintVolume();
    EXPECT_EQ(entry->GetParameter()->GetValue()[0], 0.0);
    EXPECT_LT(Differing(undone, atZero), Differing(moved, atZero) / 10);
}

TEST_F(MainWindowCrossSection, WhatTheSectionShowsRepaintsTheView)
{
    HideVolume();
    auto* entry = AddFromMenu<PovCrossSection_cls>(cmd::AddCrossSection);
    ASSERT_NE(entry, nullptr);
    MainGLCanvas_cls& view = *frame->GetCanvas(0);
    view.showItems.flag = false;
    SetActiveParameter(nullptr);
    const auto paintUnforced = [&] {
        Flush();
        wxYield();
        view.PaintView();
        return vxtest::ReadViewPixels(view);
    };
    // Nothing changed: once a picture is kept, the view lays it back.
    std::vector<unsigned char> before = paintUnforced();
    int drawn = -1;
    for (int tries = 0; tries < 5 && view.GetSceneDrawCount() != drawn; ++tries) {
        drawn = view.GetSceneDrawCount();
        before = paintUnforced();
    }
    const int settled = view.GetSceneDrawCount();
    EXPECT_EQ(Differing(paintUnforced(), before), 0);
    ASSERT_EQ(view.GetSceneDrawCount(), settled) << "an unchanged scene is not drawn again";

    struct Step {
        const char* what;
        std::function<void()> change;
    };
    PovCrossSectionData_cls& data = entry->SectionData();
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
        const int draws = view.GetSceneDrawCount();
        const std::vector<unsigned char> after = paintUnforced();
        EXPECT_GT(view.GetSceneDrawCount(), draws) << step.what;
        EXPECT_GT(Differing(after, before), 0) << step.what;
        before = after;
    }
}

TEST_F(MainWindowCrossSection, ClippingCutsTheVolumeAtTheSliceAndAProjectKeepsTheEntry)
{
    auto* entry = AddFromMenu<PovCrossSection_cls>(cmd::AddCrossSection);
    ASSERT_NE(entry, nullptr);
    entry->SectionData().drawFrame.flag = false;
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
    EXPECT_GT(Differing(above, below), 500) << "the other half";

    const wxString path = apptest::Name(dir / "section.nbp");
    ASSERT_TRUE(frame->SaveProject(path, true));
    entry->SectionData().clipping.value = 0;
    ASSERT_TRUE(frame->OpenProject(path));
    frame->RefreshAfterProjectLoad();
    Flush();
    TakeSlotZero();
    PovCrossSection_cls* read = nullptr;
    for (int32_t i = 0; i < list->GetCount(); ++i)
        if (auto* section = dynamic_cast<PovCrossSection_cls*>(list->GetAt(i))) read = section;
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->SectionData().clipping.value, 2u);
    EXPECT_EQ(read->GetParameter()->GetValue()[0], 8.0);
    EXPECT_FALSE(read->SectionData().drawFrame.flag);
    PaintVolume();
    const FilterSectionClip cut = read->GetSectionClip();
    EXPECT_EQ(cut.mode, 2) << "the reopened section took its slice and cuts again";
    EXPECT_EQ(cut.axis, 2);
    EXPECT_EQ(cut.slicePosition, 0.5);
}

} // namespace xsapp
