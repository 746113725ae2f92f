// An isosurface added in the running main window as a user adds it: from the
// Filter menu onto a ball in slot 0, its level typed into the key value
// dialog of its time-line row, then undone. View 0 shows the lit surface,
// larger at the lower level, and the undo gives back the first picture.
#include <cmath>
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
#include "iso/PovIsosurface.h"
#include "povray/PovIsosurfaceCommon.h"
#include "widgets/MultiNumericalInputs.h"

namespace {

using apptest::Flush;

constexpr uint32_t kIsoBallSize = 32;
constexpr double kIsoBallCentre = 15.5;

MultiNumericalInputs_cls* OpenIsoKeyDialog()
{
    for (wxWindow* top : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<MultiNumericalInputs_cls*>(top); dialog && dialog->IsModal()) return dialog;
    return nullptr;
}

class MainWindowIsosurface : public apptest::SlotZeroWindow {
protected:
    void SetUp() override
    {
        SlotZeroWindow::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(ShowWithOpenGL());
        // Density falling off from the centre: each level has its own sphere.
        vxtest::WriteDf3(dir / "ball000.df3", kIsoBallSize, kIsoBallSize, kIsoBallSize, 8, [](uint32_t x, uint32_t y, uint32_t z) {
            const double r = std::sqrt((x - kIsoBallCentre) * (x - kIsoBallCentre) + (y - kIsoBallCentre) * (y - kIsoBallCentre) +
                                       (z - kIsoBallCentre) * (z - kIsoBallCentre));
            return static_cast<uint32_t>(std::lround(255.0 * std::exp(-(r / 8.0) * (r / 8.0))));
        });
        OpenInSlotZero(dir / "ball000.df3");
        // The volume would cover the surface: its entry is switched off.
        list->GetAt(0)->GetData()->SetValid(false);
        WidgetCommon_cls::PostCommandEvent(frame, cmd::ReloadTextures);
        Flush();
    }

    // The surface's pale yellow, lit: red and green alike and well above blue.
    static int LitPixels(const std::vector<unsigned char>& rgb)
    {
        int n = 0;
        for (size_t i = 0; i + 2 < rgb.size(); i += 3)
            n += rgb[i] > 90 && rgb[i + 1] > 90 && std::abs(rgb[i] - rgb[i + 1]) < 24 && rgb[i + 2] + 30 < rgb[i + 1];
        return n;
    }

    // Types the value into the key value dialog of the entry's time-line row, then OK.
    void TypeKeyValue(const wxString& label, const char* value)
    {
        bool reached = false;
        wxTheApp->CallAfter([&] {
            MultiNumericalInputs_cls* dialog = OpenIsoKeyDialog();
            if (!dialog) return;
            static_cast<wxTextCtrl*>(dialog->GetItemWindow(1))->ChangeValue(value);
            wxWindow* ok = dialog->FindWindow(wxID_OK);
            wxCommandEvent click(wxEVT_BUTTON, wxID_OK);
            click.SetEventObject(ok);
            ok->HandleWindowEvent(click);
            reached = true;
        });
        wxTimer guard;
        guard.Bind(wxEVT_TIMER, [](wxTimerEvent&) {
            if (MultiNumericalInputs_cls* dialog = OpenIsoKeyDialog()) dialog->EndModal(wxID_CANCEL);
        });
        guard.StartOnce(10000);
        GetFilterGlobals().timeLine->EditFilterKeyValues(label, 0, 0, 0, 0);
        guard.Stop();
        Flush();
        EXPECT_TRUE(reached) << "the key value dialog opened";
    }
};

TEST_F(MainWindowIsosurface, AddedFromTheMenuItsKeyedLevelRebuildsTheLitSurfaceAndUndoRestoresIt)
{
    const std::vector<unsigned char> without = PaintVolume();
    const int before = LitPixels(without);
    EXPECT_LT(before, 200) << "a few pale pixels of the overlays";

    auto* entry = AddFromMenu<PovIsosurface_cls>(cmd::AddIsosurface);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->GetKind(), kKindIsosurface);
    ASSERT_NE(GetFilterGlobals().timeLine, nullptr);
    EXPECT_TRUE(GetFilterGlobals().timeLine->HasRow(entry->GetFilterName())) << "its time-line row";
    const std::vector<unsigned char> atHalf = PaintVolume();
    const int half = LitPixels(atHalf);
    EXPECT_GT(half - before, 2000) << "view 0 shows the lit surface";
    const int builds = entry->GetBuildCount();

    CommandHistory_cls& history = GetCommandHistory();
    const int32_t position = history.GetPosition();
    TypeKeyValue(entry->GetFilterName(), "0.3");
    EXPECT_GT(history.GetPosition(), position);
    const std::vector<unsigned char> atLower = PaintVolume();
    EXPECT_NEAR(entry->GetBuiltLevel(), 0.3, 1e-6);
    EXPECT_EQ(entry->GetBuildCount(), builds + 1);
    // A lower level encloses more of the ball: the sphere grows.
    EXPECT_GT(LitPixels(atLower) - before, (half - before) * 3 / 2);

    WidgetCommon_cls::PostCommandEvent(frame, cmd::Undo);
    Flush();
    EXPECT_EQ(history.GetPosition(), position);
    const std::vector<unsigned char> undone = PaintVolume();
    EXPECT_EQ(entry->GetBuiltLevel(), 0.5);
    EXPECT_NEAR(LitPixels(undone), half, half / 100);
    EXPECT_LT(Differing(undone, atHalf), Differing(atLower, atHalf) / 4);
}

TEST_F(MainWindowIsosurface, AProjectReopensWithTheEntryItsKeysAndTheSharedSettingsAndAReloadRebuildsOnce)
{
    auto* entry = AddFromMenu<PovIsosurface_cls>(cmd::AddIsosurface);
    ASSERT_NE(entry, nullptr);
    const double keyed[2] = {0.3, 0.6};
    entry->GetParameter()->ClearKeys(keyed);
    PovIsosurfaceCommon_cls& common = GetPovIsosurfaceCommon();
    common.cullFace.flag = true;
    common.exportNormal.flag = false;
    common.hqNormal.flag = true;
    const wxString path = apptest::Name(dir / "iso.nbp");
    ASSERT_TRUE(frame->SaveProject(path, true));

    common.SetDefaults();
    ASSERT_TRUE(frame->OpenProject(path));
    frame->RefreshAfterProjectLoad();
    Flush();
    TakeSlotZero();
    ASSERT_EQ(list->GetCount(), 2);
    auto* back = dynamic_cast<PovIsosurface_cls*>(list->GetAt(1));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetParameter()->Evaluate(0.0)[0], 0.3);
    EXPECT_EQ(back->GetParameter()->Evaluate(0.0)[1], 0.6);
    EXPECT_TRUE(common.cullFace.flag);
    EXPECT_FALSE(common.exportNormal.flag);
    EXPECT_TRUE(common.hqNormal.flag);
    Paint();
    EXPECT_NEAR(back->GetBuiltLevel(), 0.3, 1e-9) << "the reopened surface is built at its key";

    // "Reload data" rebuilds every isosurface once, even while the request
    // waits for other frames.
    const int builds = back->GetBuildCount();
    WidgetCommon_cls::PostCommandEvent(frame, cmd::ReloadData);
    Flush();
    Paint();
    EXPECT_EQ(back->GetBuildCount(), builds + 1);
    // Later paints and a change of the opacity alone build nothing.
    back->SetParameterComponent(1, 0.2);
    WidgetCommon_cls::PostCommandEvent(frame, cmd::FullRefresh);
    Flush();
    Paint();
    Paint();
    EXPECT_EQ(back->GetBuildCount(), builds + 1);
    common.SetDefaults();
}

} // namespace
