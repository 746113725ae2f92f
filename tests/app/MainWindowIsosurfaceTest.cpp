// An isosurface added in the running main window as a user adds it: from the
// Filter menu onto a ball in slot 0, its level typed into the key value
// dialog of its time-line row, then undone. View 0 shows the lit surface,
// larger at the lower level, and the undo gives back the first picture.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <vector>

#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/slider.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include "SlotZeroWindow.h"
#include "app/ControlPanel.h"
#include "core/AnimationContext.h"
#include "core/CommandHistory.h"
#include "core/CommandIds.h"
#include "core/Parameter.h"
#include "filters/FilterGlobals.h"
#include "filters/FilterKinds.h"
#include "core/SceneTime.h"
#include "iso/ExportIsosurfSeq.h"
#include "iso/PovIsosurface.h"
#include "iso/PovIsosurfaceGUI.h"
#include "povray/PovIsosurfaceCommon.h"
#include "support/NativeDialogs.h"
#include "support/RecordingPresenter.h"
#include "widgets/FileDialogEX.h"
#include "widgets/MultiNumericalInputs.h"
#include "widgets/MultiNumericalInputsPanel.h"

namespace {

using apptest::Flush;
using apptest::Name;
namespace fs = std::filesystem;

// Also the divisor of nothing else here: the ball is a cube of 32 voxels a side, stored with 8
// bits a voxel.
constexpr uint32_t kIsoBallSize = 32;
// The middle of voxel indices 0 to 31 is (32 - 1) / 2 = 15.5, between two voxels, so the ball is
// symmetric in the grid along each axis.
constexpr double kIsoBallCentre = 15.5;

// Each test starts from a shown window with a ball in slot 0 whose volume entry is switched off,
// so the pale pixels it counts come from the isosurface. Tests add the surface themselves, because
// several of them need a picture or a setting from before it exists.
class MainWindowIsosurface : public apptest::SlotZeroWindow {
protected:
    // The base set-up may skip the test, and a skip there only leaves the base function, so
    // IsSkipped is asked before going on. Drawing needs the OpenGL window first, and the file has
    // to exist before slot 0 opens it.
    void SetUp() override
    {
        SlotZeroWindow::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(ShowWithOpenGL());
        // Density falling off from the centre: each level has its own sphere.
        vxtest::WriteDf3(dir / "ball000.df3", kIsoBallSize, kIsoBallSize, kIsoBallSize, 8, [](uint32_t x, uint32_t y, uint32_t z) {
            // The indices are unsigned, but subtracting the double centre makes each difference a
            // double, so voxels below 15.5 give a negative distance instead of wrapping round.
            const double r = std::sqrt((x - kIsoBallCentre) * (x - kIsoBallCentre) + (y - kIsoBallCentre) * (y - kIsoBallCentre) +
                                       (z - kIsoBallCentre) * (z - kIsoBallCentre));
            // The density is 255 at r = 0 and falls as a Gaussian. Half of it lies at r = 8 *
            // sqrt(ln 2), about 6.7 voxels, and 0.3 of it at about 8.8. Both spheres fit within
            // the 15.5 voxels to the border, so the surfaces close on their own.
            return static_cast<uint32_t>(std::lround(255.0 * std::exp(-(r / 8.0) * (r / 8.0))));
        });
        OpenInSlotZero(dir / "ball000.df3");
        // The volume would cover the surface: its entry is switched off.
        list->GetAt(0)->GetData()->SetValid(false);
        // The changed valid flag is followed by a texture reload sent as a menu command, and Flush
        // lets it run before the test body takes its first picture.
        WidgetCommon_cls::PostCommandEvent(frame, cmd::ReloadTextures);
        Flush();
    }

    // The surface's pale yellow, lit: red and green alike and well above
    // blue. The side away from the light shows the material's ambient share
    // of it (a fifth), as the render does; the data box's faces are tinted.
    static int LitPixels(const std::vector<unsigned char>& rgb)
    {
        // A pixel (200, 198, 150) counts: red and green differ by 2 and 150 + 15 is below 198. A
        // grey (200, 200, 200) fails the last condition. The bytes are promoted to int, so the
        // difference may be negative, and the loop bound leaves out an incomplete last triple.
        int n = 0;
        for (size_t i = 0; i + 2 < rgb.size(); i += 3)
            n += rgb[i] > 40 && rgb[i + 1] > 40 && std::abs(rgb[i] - rgb[i + 1]) < 8 && rgb[i + 2] + 15 < rgb[i + 1];
        return n;
    }

};

// The picture is taken in four states: without the surface, at level 0.5, at 0.3 and after the
// undo. The history position and the build count are read next to them, so that a right picture
// with a wrong undo step or a needless rebuild still fails.
TEST_F(MainWindowIsosurface, AddedFromTheMenuItsKeyedLevelRebuildsTheLitSurfaceAndUndoRestoresIt)
{
    // Taken before the entry is added: the pale pixels already there are subtracted from the later
    // counts, so overlays do not pass for surface.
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
    // Read after the paint that built the surface at 0.5, so the later comparison counts only what
    // the typed key causes.
    const int builds = entry->GetBuildCount();

    CommandHistory_cls& history = GetCommandHistory();
    // The undo has to return to exactly this position, which also shows that typing the value left
    // a single step in the history.
    const int32_t position = history.GetPosition();
    TypeKeyValue(entry->GetFilterName(), 1, "0.3");
    EXPECT_GT(history.GetPosition(), position);
    const std::vector<unsigned char> atLower = PaintVolume();
    EXPECT_NEAR(entry->GetBuiltLevel(), 0.3, 1e-6);
    // One typed value may cost one build only; a second one for the same level would be wasted
    // work that the picture does not show.
    EXPECT_EQ(entry->GetBuildCount(), builds + 1);
    // A lower level encloses more of the ball: the sphere grows.
    EXPECT_GT(LitPixels(atLower) - before, (half - before) * 3 / 2);

    // The sphere's visible area goes with the radius squared: ln(1 / 0.3) / ln 2 = 1.204 / 0.693,
    // about 1.74 times the area at 0.5. The factor 3 / 2 just above leaves room below that for
    // shading and edges.
    WidgetCommon_cls::PostCommandEvent(frame, cmd::Undo);
    Flush();
    EXPECT_EQ(history.GetPosition(), position);
    const std::vector<unsigned char> undone = PaintVolume();
    // 0.5 has an exact binary form and is compared exactly, while 0.3 typed as text was compared
    // with a tolerance.
    EXPECT_EQ(entry->GetBuiltLevel(), 0.5);
    EXPECT_NEAR(LitPixels(undone), half, half / 100);
    // The pixel count alone would accept a sphere of the right size in the wrong place, so the
    // pictures are compared too, measured against the change the key made.
    EXPECT_LT(Differing(undone, atHalf), Differing(atLower, atHalf) / 4);
}

// Three parts of the state go through the file: the entry's key, the settings shared by all
// isosurfaces, and the built surface that must follow from them. The second half counts builds,
// since a rebuild too many leaves the picture unchanged.
TEST_F(MainWindowIsosurface, AProjectReopensWithTheEntryItsKeysAndTheSharedSettingsAndAReloadRebuildsOnce)
{
    auto* entry = AddFromMenu<PovIsosurface_cls>(cmd::AddIsosurface);
    ASSERT_NE(entry, nullptr);
    const double keyed[2] = {0.3, 0.6};
    // Index 0 is the level and index 1 the opacity. Both differ from what a fresh entry shows for
    // its level, so values filled in by default on loading would be noticed.
    entry->GetParameter()->ClearKeys(keyed);
    PovIsosurfaceCommon_cls& common = GetPovIsosurfaceCommon();
    common.cullFace.flag = true;
    common.exportNormal.flag = false;
    common.hqNormal.flag = true;
    const wxString path = apptest::Name(dir / "iso.nbp");
    ASSERT_TRUE(frame->SaveProject(path, true));

    // The shared settings live outside the entry and would otherwise still hold the values set
    // above. Resetting them before the project opens means that the culling flag checked below has
    // to come from the file.
    common.SetDefaults();
    ASSERT_TRUE(frame->OpenProject(path));
    frame->RefreshAfterProjectLoad();
    Flush();
    // The old entry pointer is not used after the load. Slot 0 is taken again and the isosurface
    // is looked up anew at index 1, behind the volume at index 0.
    TakeSlotZero();
    ASSERT_EQ(list->GetCount(), 2);
    auto* back = dynamic_cast<PovIsosurface_cls*>(list->GetAt(1));
    ASSERT_NE(back, nullptr);
    // An exact comparison on purpose: saving and reading must bring back the same double, not a
    // rounded one.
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
    // The count was read after the paint that built the reopened surface, so that first build is
    // not mistaken for one made by the reload.
    WidgetCommon_cls::PostCommandEvent(frame, cmd::ReloadData);
    Flush();
    Paint();
    EXPECT_EQ(back->GetBuildCount(), builds + 1);
    // Later paints and a change of the opacity alone build nothing.
    back->SetParameterComponent(1, 0.2);
    // Component 1 was just changed. It affects how the surface is drawn and not its shape, so even
    // a full refresh followed by two paints must keep the build count.
    WidgetCommon_cls::PostCommandEvent(frame, cmd::FullRefresh);
    Flush();
    Paint();
    Paint();
    EXPECT_EQ(back->GetBuildCount(), builds + 1);
    // The settings object is reached through a global accessor and not through the fixture, so it
    // is put back for whatever uses it next.
    common.SetDefaults();
}

// ---- the row and the box

void ScrollSlider(wxSlider* slider, wxEventType type, int position)
{
    // Setting the position from code sends no scroll event, so the event is made by hand. The
    // position goes into both, because a handler may read it from either the slider or the event.
    slider->SetValue(position);
    wxScrollEvent event(type, slider->GetId(), position, wxHORIZONTAL);
    event.SetEventObject(slider);
    slider->HandleWindowEvent(event);
    Flush();
}

// The first half fixes the layout of the row, on which the item numbers used by the tests depend.
// The second half plays a drag through the slider found at one of those numbers.
TEST_F(MainWindowIsosurface, TheRowShowsItsItemsAndADragIsOneUndoStepThatRebuildsTheSurface)
{
    auto* entry = AddFromMenu<PovIsosurface_cls>(cmd::AddIsosurface);
    ASSERT_NE(entry, nullptr);
    auto* row = dynamic_cast<PovIsosurfaceGUI_cls*>(entry->GetRow());
    ASSERT_NE(row, nullptr);
    MultiNumericalInputsPanel_cls* inputs = row->GetInputs();
    ASSERT_NE(inputs, nullptr);

    // The header, then the kind's items in their order and bindings.
    using Item = NumericalInputItem_cls;
    // Index of the "Critical Value" group. The slider follows at + 1 and the number field at + 2,
    // the offset another test uses to find the field.
    const int32_t critical = row->GetCriticalItem();
    struct Expected {
        int32_t index;
        int32_t type;
        const wxChar* label;
        const void* var;
    };
    // The slider and the number field must both point at value[0]; with separate variables, one
    // would go on showing the old level after the other changed.
    double* value = entry->GetParameter()->GetValue();
    const Expected items[] = {
        {3, Item::kGroup, wxT(""), nullptr},
        {4, Item::kChoice, wxT(""), &entry->IsoData().colorType.value},
        {5, Item::kWindow, wxT(""), nullptr},
        {6, Item::kGroup, wxT("Critical Value"), nullptr},
        {7, Item::kSliderDouble, wxT(""), &value[0]},
        {8, Item::kDouble, wxT(""), &value[0]},
        {9, Item::kChoice, wxT("Interior"), nullptr},
        {10, Item::kBool, wxT("Force Close"), &entry->IsoData().closeSurface.flag},
    };
    // A fatal check, because the loop below indexes up to 10 without a bounds check of its own.
    // The table starts at 3, behind the three header items.
    ASSERT_EQ(inputs->items.size(), 11u);
    EXPECT_EQ(critical, 6);
    for (const Expected& e : items) {
        SCOPED_TRACE(e.index);
        const Item& item = inputs->items[static_cast<size_t>(e.index)];
        EXPECT_EQ(item.type, e.type);
        EXPECT_EQ(item.label, wxString(e.label));
        // A null var in the table means that the binding is not compared, not that the item must
        // have none.
        if (e.var) EXPECT_EQ(item.var, e.var);
    }
    auto* interior = dynamic_cast<wxComboBox*>(inputs->GetItemWindow(9));
    ASSERT_NE(interior, nullptr);
    ASSERT_EQ(interior->GetCount(), 3u);
    EXPECT_EQ(interior->GetString(0), wxT("Solid"));
    EXPECT_EQ(interior->GetString(1), wxT("Empty"));
    EXPECT_EQ(interior->GetString(2), list->GetAt(0)->GetFullName()) << "the volume entry";
    EXPECT_EQ(interior->GetValue(), wxT("Empty")) << "a fresh entry is hollow";
    EXPECT_EQ(inputs->GetItemWindow(10)->GetToolTipText(),
              wxT("Force isosurface to be closed, setting edge vlume data to 0. "));

    // This paint gives the picture at 0.5 for the later comparison and makes sure the surface
    // exists before the drag starts.
    const std::vector<unsigned char> atHalf = PaintVolume();
    CommandHistory_cls& history = GetCommandHistory();
    const int32_t position = history.GetPosition();
    auto* slider = dynamic_cast<wxSlider*>(inputs->GetItemWindow(7));
    ASSERT_NE(slider, nullptr);
    EXPECT_EQ(slider->GetMax(), 100) << "100 steps over the density fraction";
    // A drag as the control reports it: several tracking events, then the release and the final
    // change. With 100 steps, position 30 stands for 30 / 100 = 0.3.
    for (int at : {45, 38, 30}) ScrollSlider(slider, wxEVT_SCROLL_THUMBTRACK, at);
    ScrollSlider(slider, wxEVT_SCROLL_THUMBRELEASE, 30);
    ScrollSlider(slider, wxEVT_SCROLL_CHANGED, 30);
    // Only that something was recorded is checked here. That it is a single step follows further
    // down, when one undo returns to the old position.
    EXPECT_GT(history.GetPosition(), position);
    EXPECT_NEAR(value[0], 0.3, 1e-9);
    const std::vector<unsigned char> atDrag = PaintVolume();
    EXPECT_NEAR(entry->GetBuiltLevel(), 0.3, 1e-9) << "view 0 rebuilt the surface";
    EXPECT_GT(LitPixels(atDrag), LitPixels(atHalf) * 5 / 4);

    // One undo takes the whole drag back.
    WidgetCommon_cls::PostCommandEvent(frame, cmd::Undo);
    Flush();
    EXPECT_EQ(history.GetPosition(), position) << "the whole drag is one step";
    EXPECT_EQ(entry->GetParameter()->Evaluate(0.0)[0], 0.5);
    // The parameter is back at once, but the built level follows only when view 0 paints, so a
    // paint comes before the check.
    PaintVolume();
    EXPECT_EQ(entry->GetBuiltLevel(), 0.5);
}

// Guards against a rebuilt row that writes its starting values into the parameter on the first
// click of an unrelated control. The level 0.3 differs from the starting 0.5, so such a write
// would show.
TEST_F(MainWindowIsosurface, ALoadedCurveStaysAsItIsWhenForceCloseIsClicked)
{
    auto* entry = AddFromMenu<PovIsosurface_cls>(cmd::AddIsosurface);
    ASSERT_NE(entry, nullptr);
    const double keyed[2] = {0.3, 1.0};
    entry->GetParameter()->ClearKeys(keyed);
    // The row built again, as for an entry read from a project.
    entry->CloseGUI();
    // Closing is given time to finish before the row is opened again, so that the new row is not
    // mixed up with what remains of the old one.
    Flush();
    entry->OpenGUI(panel, -1);
    Flush();
    auto* row = dynamic_cast<PovIsosurfaceGUI_cls*>(entry->GetRow());
    ASSERT_NE(row, nullptr);
    // The critical group is item 6, so + 2 gives item 8, the number field bound to the level.
    auto* field = dynamic_cast<wxTextCtrl*>(row->GetInputs()->GetItemWindow(row->GetCriticalItem() + 2));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(wxAtof(field->GetValue()), 0.3) << field->GetValue();

    auto* box = dynamic_cast<wxCheckBox*>(row->GetInputs()->GetItemWindow(row->GetForceCloseItem()));
    ASSERT_NE(box, nullptr);
    box->SetValue(true);
    wxCommandEvent click(wxEVT_CHECKBOX, box->GetId());
    click.SetEventObject(box);
    click.SetInt(1);
    box->HandleWindowEvent(click);
    Flush();
    EXPECT_TRUE(entry->IsoData().closeSurface.flag);
    // ClearKeys left one key. A second key, or a changed value in the check below, would mean that
    // the click had stored more than its own flag.
    EXPECT_EQ(entry->GetParameter()->GetKeyCount(), 1) << "no key of the starting values";
    EXPECT_EQ(entry->GetParameter()->Evaluate(0.0)[0], 0.3);
}

// Runs the box as the filter panel opens it; `act` works on the open box.
void RunIsoBox(PovIsosurface_cls& entry, const std::function<int(MultiNumericalInputs_cls&)>& act)
{
    // OpenSettings does not return while the modal box is open, so the work on it is queued
    // beforehand and runs inside the box's own event loop. `act` returns the id of the button that
    // ends the box. The reference captures stay valid because the Flush after OpenSettings runs
    // the queued call even if no box came up.
    bool reached = false;
    wxTheApp->CallAfter([&] {
        MultiNumericalInputs_cls* box = entry.GetAdvancedInputs();
        // Without an open modal box nothing is pressed and `reached` stays false, which the check
        // at the end reports.
        if (!box || !box->IsModal()) return;
        reached = true;
        const int code = act(*box);
        wxCommandEvent press(wxEVT_BUTTON, code);
        wxWindow* button = box->FindWindow(code);
        press.SetEventObject(button);
        if (button) button->GetEventHandler()->ProcessEvent(press);
    });
    entry.OpenSettings();
    Flush();
    EXPECT_TRUE(reached) << "the box showed";
}

void Tick(MultiNumericalInputs_cls& box, int32_t item, bool value)
{
    // Setting a check box from code sends no event, so the click is sent by hand with the new
    // state in it. The fatal check below leaves only this helper, not the test that called it.
    auto* check = dynamic_cast<wxCheckBox*>(box.GetItemWindow(item));
    ASSERT_NE(check, nullptr);
    check->SetValue(value);
    wxCommandEvent click(wxEVT_CHECKBOX, check->GetId());
    click.SetEventObject(check);
    click.SetInt(value ? 1 : 0);
    check->HandleWindowEvent(click);
}

// Goes through the box once for each matter: layout and place, Cancel, undo of an own setting, the
// polygon message and the drawing mode. The item numbers used in between are positions in the
// label list checked first.
TEST_F(MainWindowIsosurface, TheAdvancedBoxKeepsItsPlaceCancelGivesBackAndLinesDrawLines)
{
    auto* entry = AddFromMenu<PovIsosurface_cls>(cmd::AddIsosurface);
    ASSERT_NE(entry, nullptr);
    PovIsosurfaceCommon_cls& common = GetPovIsosurfaceCommon();
    common.SetDefaults();

    // Its items, in order; then moved and resized, kept by OK.
    const wxRect placed(130, 90, 380, 360);
    RunIsoBox(*entry, [&](MultiNumericalInputs_cls& box) {
        std::vector<wxString> labels;
        for (const NumericalInputItem_cls& item : box.items) labels.push_back(item.label);
        const std::vector<wxString> expected = {wxT("polygon type"), wxT(""), wxT("Cull Backside Polygon"), wxT(""),
                                                wxT("Optimize at ReTex"), wxT("Offset at Export"), wxT(""),
                                                wxT("Smooth/Flat"), wxT("HQ Normal"), wxT(""), wxT("Inverse"),
                                                wxT("Clip for Periodic"), wxT("PolygonNumber"), wxT("Do optimize now")};
        // Counted from 0, this order gives the numbers used below: 0 polygon type, 2 culling, 4
        // optimizing, 10 inverse and 12 the polygon count.
        EXPECT_EQ(labels, expected);
        box.SetSize(placed);
        return wxID_OK;
    });
    RunIsoBox(*entry, [&](MultiNumericalInputs_cls& box) {
        EXPECT_EQ(box.GetRect(), placed) << "where it was closed";
        // Cancel gives every setting back, shared or the entry's own.
        Tick(box, 2, true);
        Tick(box, 4, false);
        Tick(box, 10, true);
        return wxID_CANCEL;
    });
    // Each of the three was ticked to the opposite of its default, so a value left behind by
    // Cancel would differ here. The first two are shared settings, the third belongs to the entry.
    EXPECT_FALSE(common.cullFace.flag);
    EXPECT_TRUE(common.reTexOptimize.flag);
    EXPECT_FALSE(entry->IsoData().inverse.flag);

    // "Inverse" by OK is one undo step.
    CommandHistory_cls& history = GetCommandHistory();
    const int32_t position = history.GetPosition();
    RunIsoBox(*entry, [&](MultiNumericalInputs_cls& box) {
        Tick(box, 10, true);
        return wxID_OK;
    });
    EXPECT_TRUE(entry->IsoData().inverse.flag);
    // Exactly one step more: the tick inside the box and the closing by OK must not be recorded
    // separately.
    EXPECT_EQ(history.GetPosition(), position + 1);
    WidgetCommon_cls::PostCommandEvent(frame, cmd::Undo);
    Flush();
    EXPECT_FALSE(entry->IsoData().inverse.flag);

    // "PolygonNumber" tells the counts of the surface shown.
    vxtest::Ui().Reset();
    RunIsoBox(*entry, [&](MultiNumericalInputs_cls& box) {
        wxWindow* button = box.GetItemWindow(12);
        wxCommandEvent press(wxEVT_BUTTON, button->GetId());
        press.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(press);
        return wxID_OK;
    });
    // Fatal, because back() on an empty list is undefined.
    ASSERT_FALSE(vxtest::Ui().Messages().empty());
    EXPECT_EQ(vxtest::Ui().Messages().back().caption, wxT("Polygon Information"));
    EXPECT_NE(vxtest::Ui().Messages().back().text.Find(wxString::Format(
                  wxT("%lld vertices"), static_cast<long long>(entry->GetMesh().CountRawVertices()))),
              wxNOT_FOUND);

    // Lines: an unwelded soup drawn as GL_LINES, the next paint after OK;
    // the triangles come back with "GL_TRIANGLES".
    common.reTexOptimize.flag = false;
    // A new level forces a build while optimizing is off, so the mesh drawn from here on has its
    // vertices unwelded. Changing the flag alone would leave the mesh built earlier.
    entry->SetParameterComponent(0, 0.45);
    const std::vector<unsigned char> filled = PaintVolume();
    auto choose = [&](int primitive) {
        RunIsoBox(*entry, [&](MultiNumericalInputs_cls& box) {
            auto* choice = dynamic_cast<wxComboBox*>(box.GetItemWindow(0));
            // ASSERT_NE returns without a value and does not compile in a lambda that returns int,
            // so a plain check is followed by an if.
            EXPECT_NE(choice, nullptr);
            if (choice) {
                choice->SetSelection(primitive);
                wxCommandEvent pick(wxEVT_COMBOBOX, choice->GetId());
                pick.SetEventObject(choice);
                pick.SetInt(primitive);
                choice->HandleWindowEvent(pick);
            }
            return wxID_OK;
        });
        // The selected index is itself the stored mode: 0 for triangles, 1 for lines.
        EXPECT_EQ(common.showMode.value, static_cast<uint32_t>(primitive));
    };
    choose(1);
    const std::vector<unsigned char> lines = PaintVolume();
    EXPECT_GT(LitPixels(filled), 2000);
    EXPECT_GT(Differing(lines, filled), LitPixels(filled) / 4) << "lines, not filled triangles";
    choose(0);
    // Going back must give nearly the first picture, within a fiftieth of the lit pixels, while
    // the lines had to differ by more than a quarter.
    EXPECT_LT(Differing(PaintVolume(), filled), LitPixels(filled) / 50);
    common.SetDefaults();
}

// ---- mesh export

TEST_F(MainWindowIsosurface, ExportIsosurfaceWritesAFilePerEntryAndAsksBeforeReplacing)
{
    auto* first = AddFromMenu<PovIsosurface_cls>(cmd::AddIsosurface);
    auto* second = AddFromMenu<PovIsosurface_cls>(cmd::AddIsosurface);
    ASSERT_TRUE(first && second);
    // Both surfaces are built by a paint before the first export asks for their meshes.
    PaintVolume();
    const fs::path out = dir / "out";
    fs::create_directories(out);
    // One dialog serves the whole export, however many entries are written, hence exactly one file
    // question per call.
    auto exported = [&](const std::string& chosen) {
        fileAnswer = Name(out / chosen);
        fileQuestions.clear();
        WidgetCommon_cls::PostCommandEvent(frame, cmd::ExportIsosurface);
        Flush();
        EXPECT_EQ(fileQuestions.size(), 1u);
    };
    exported("mesh.pov");
    // The entry's id suffix goes between the stem and the extension, so two entries never share a
    // file and the plain chosen name is not written at all.
    const fs::path one = out / ("mesh" + first->GetIdSuffix().utf8_string() + ".pov");
    const fs::path two = out / ("mesh" + second->GetIdSuffix().utf8_string() + ".pov");
    ASSERT_TRUE(fs::exists(one));
    ASSERT_TRUE(fs::exists(two));
    EXPECT_FALSE(fs::exists(out / "mesh.pov"));

    // The files exist now: declining the question leaves them as they are.
    fs::resize_file(one, 0);
    vxtest::Ui().Reset();
    vxtest::Ui().QueueAnswer(wxID_NO);
    // The file was cut to 0 bytes before, so its size tells whether it was written: still 0 after
    // No, above 0 after Yes.
    exported("mesh.pov");
    EXPECT_EQ(fs::file_size(one), 0u);
    ASSERT_FALSE(vxtest::Ui().Messages().empty());
    EXPECT_NE(vxtest::Ui().Messages().back().text.Find(Name(one)), wxNOT_FOUND);
    vxtest::Ui().QueueAnswer(wxID_YES);
    exported("mesh.pov");
    EXPECT_GT(fs::file_size(one), 0u);

    // The extension is accepted in upper case and kept as typed, unlike in the sequence export,
    // which turns down ".POV".
    exported("mesh.OBJ");
    EXPECT_TRUE(fs::exists(out / ("mesh" + first->GetIdSuffix().utf8_string() + ".OBJ")));
    vxtest::Ui().Reset();
    exported("mesh.txt");
    EXPECT_FALSE(fs::exists(out / ("mesh" + first->GetIdSuffix().utf8_string() + ".txt")));
    EXPECT_EQ(vxtest::Ui().Messages().size(), 1u) << "told why nothing was written";
}

// "Export isosurface" remembers the name the user gave it: the project
// keeps it through a save, a reopening and a second save, and the next
// export's dialog starts there; a sequence name chosen later takes over.
TEST_F(MainWindowIsosurface, ExportIsosurfaceRemembersTheChosenName)
{
    ASSERT_NE(AddFromMenu<PovIsosurface_cls>(cmd::AddIsosurface), nullptr);
    PaintVolume();
    const wxString chosen = Name(dir / "mine.obj");
    fileAnswer = chosen;
    WidgetCommon_cls::PostCommandEvent(frame, cmd::ExportIsosurface);
    Flush();
    // Saves the project and looks for the whole line, with a line break on both sides, so a longer
    // path that merely contains the name does not match.
    const auto kept = [&](const wxString& name) {
        const fs::path project = dir / "kept.nbp";
        EXPECT_TRUE(frame->SaveProject(Name(project), true));
        return vxtest::ReadFileBytes(project).find("\nMainLastExportFileISO=" + name.utf8_string() + "\n") !=
               std::string::npos;
    };
    EXPECT_TRUE(kept(chosen));
    ASSERT_TRUE(frame->OpenProject(Name(dir / "kept.nbp")));
    frame->RefreshAfterProjectLoad();
    Flush();
    EXPECT_TRUE(kept(chosen)) << "read back and saved again";

    wxString offered;
    FileDialogEX::SetShowFunction([&](wxFileDialog& dialog) {
        // The directory and the file name are read only after the chooser has settled. The answer
        // is Cancel, so this export leaves the remembered name alone.
        vxtest::LetFileChooserSettle(&dialog);
        offered = dialog.GetDirectory() + wxT("/") + dialog.GetFilename();
        return FileDialogAnswer{wxID_CANCEL, wxString()};
    });
    // Clears the name held by the shared dialog, so what it offers next has to come from the
    // remembered one.
    GetFileDialogEX()->ClearFileName();
    WidgetCommon_cls::PostCommandEvent(frame, cmd::ExportIsosurface);
    Flush();
    EXPECT_EQ(offered, chosen);

    ExportIsosurfSeq_cls* sequence = frame->GetIsosurfaceSequenceExport();
    ASSERT_NE(sequence, nullptr);
    // The sequence export stores its name under the same project key, so the later choice replaces
    // the earlier.
    sequence->SetFileName(Name(dir / "later0000.pov"));
    EXPECT_TRUE(kept(Name(dir / "later0000.pov")));
}

// ---- the sequence export

constexpr uint32_t kSeqSize = 32;

// A blob moving 3 voxels along x a frame, in three DF3 files.
class MainWindowIsosurfaceSequence : public apptest::SlotZeroWindow {
protected:
    // The three files must exist before the first is opened as a series. The work area is set to
    // frames 0 to 2, one per file, and the messages are cleared last, so that tests may count
    // their own from zero.
    void SetUp() override
    {
        SlotZeroWindow::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(ShowWithOpenGL());
        for (int f = 0; f < 3; ++f) {
            // The centres are at x = 12, 15 and 18.
            const double cx = 12.0 + 3.0 * f;
            vxtest::WriteDf3(dir / ("blob00" + std::to_string(f) + ".df3"), kSeqSize, kSeqSize, kSeqSize, 8,
                             [cx](uint32_t x, uint32_t y, uint32_t z) {
                                 const double r = std::sqrt((x - cx) * (x - cx) + (y - 15.5) * (y - 15.5) +
                                                            (z - 15.5) * (z - 15.5));
                                 // At r = 5 the density is 127.5, half of 255, so the default
                                 // level 0.5 gives a sphere of radius 5. It changes by 40 per
                                 // voxel and reaches 0 at about r = 8.2, so even the blob centred
                                 // at 18 ends near 26, inside the 32 voxels.
                                 return static_cast<uint32_t>(std::lround(std::clamp(127.5 + 40.0 * (5.0 - r), 0.0, 255.0)));
                             });
        }
        OpenInSlotZero(dir / "blob000.df3");
        list->GetAt(0)->GetData()->SetValid(false);
        SceneTime_cls& time = frame->GetSceneTime();
        if (time.GetSceneLength() < 2) time.SetSceneLength(2);
        time.workMin.value = 0;
        time.workMax.value = 2;
        entry = AddFromMenu<PovIsosurface_cls>(cmd::AddIsosurface);
        ASSERT_NE(entry, nullptr);
        sequence = frame->GetIsosurfaceSequenceExport();
        ASSERT_NE(sequence, nullptr);
        WidgetCommon_cls::PostCommandEvent(frame, cmd::ExportIsosurfaceSequence);
        Flush();
        ASSERT_TRUE(sequence->IsGUIShown()) << "6015 shows the dialog";
        vxtest::Ui().Reset();
    }

    // Chooses the name, clicks "Export Isosurface" and lets the program run
    // until the run is over.
    void Run(const fs::path& name)
    {
        // The name is set directly, without the file dialog. The click only posts the start, so a
        // Flush must come before the wait: until the start is handled, nothing records or plays
        // and the wait would end at once.
        sequence->SetFileName(Name(name));
        wxCommandEvent click(wxEVT_BUTTON, ExportIsosurfSeqGUI_cls::kExportButton);
        click.SetEventObject(sequence->GetDialog()->GetExportButton());
        sequence->GetDialog()->GetEventHandler()->ProcessEvent(click);
        // The dialog posted the start; the run then goes on with playback.
        Flush();
        // A run that is refused meets this condition straight away, so the helper also serves the
        // cases that never start. Playback is waited for as well, because it drives the run.
        vxtest::RunLoopUntil([this] { return !frame->IsRecordingIsosurfaces() && !frame->GetSceneTime().playing; },
                             30000, true);
        Flush();
    }
    wxString LastMessage()
    {
        // Gives caption and text in one string, or an empty one if nothing was shown, so it can be
        // used in failure texts without a check.
        const auto messages = vxtest::Ui().Messages();
        return messages.empty() ? wxString() : messages.back().caption + wxT(": ") + messages.back().text;
    }
    static double CentroidX(const fs::path& obj) { return MeanVertexX(obj); }

    // Both are filled by SetUp and only borrowed; the fixture does not delete them.
    PovIsosurface_cls* entry = nullptr;
    ExportIsosurfSeq_cls* sequence = nullptr;
};

TEST_F(MainWindowIsosurfaceSequence, EachFrameWritesItsOwnSurfaceNumberedFromTheChosenName)
{
    // The start number 7 with frames 0 to 2 gives x0007, x0008 and x0009.
    Run(dir / "x0007.obj");
    EXPECT_EQ(LastMessage(), wxT("Finished: Isosurface sequence output finished."));
    EXPECT_FALSE(sequence->exporting) << "the button is reset";
    double previous = 0.0;
    for (int f = 0; f < 3; ++f) {
        const fs::path file = dir / ("x000" + std::to_string(7 + f) + ".obj");
        SCOPED_TRACE(file.string());
        ASSERT_TRUE(fs::exists(file));
        const double centre = CentroidX(file);
        // The exported x runs over the volume's width, so 3 voxels of 32 are 0.09375. The
        // tolerance 0.01 is about a third of a voxel.
        if (f > 0) EXPECT_NEAR(centre - previous, 3.0 / kSeqSize, 0.01) << "three voxels on";
        previous = centre;
    }
    // x0010 would be a fourth frame, and x0014 the first file if the 7 were added twice.
    EXPECT_FALSE(fs::exists(dir / "x0010.obj"));
    EXPECT_FALSE(fs::exists(dir / "x0014.obj")) << "the chosen number counts once";
}

// The file dialog asks about the first name only: files that a run would
// replace further on are named in one question before it starts.
TEST_F(MainWindowIsosurfaceSequence, ARunAsksBeforeItReplacesFilesFurtherOn)
{
    const fs::path second = dir / "r0001.obj";
    // The text marks the file: it survives a declined run and is gone after an accepted one.
    vxtest::WriteFileBytes(second, "kept");
    vxtest::Ui().QueueAnswer(wxID_NO);
    Run(dir / "r0000.obj");
    auto messages = vxtest::Ui().Messages();
    // One question and nothing after it: a declined run ends without a further message.
    ASSERT_EQ(messages.size(), 1u) << LastMessage();
    EXPECT_NE(messages[0].text.Find(Name(second)), wxNOT_FOUND) << messages[0].text;
    EXPECT_EQ(messages[0].text.Find(Name(dir / "r0002.obj")), wxNOT_FOUND) << "only what exists is named";
    EXPECT_EQ(vxtest::ReadFileBytes(second), "kept");
    EXPECT_FALSE(fs::exists(dir / "r0000.obj")) << "No writes nothing";
    EXPECT_FALSE(sequence->exporting);

    vxtest::Ui().Reset();
    vxtest::Ui().QueueAnswer(wxID_YES);
    Run(dir / "r0000.obj");
    EXPECT_EQ(LastMessage(), wxT("Finished: Isosurface sequence output finished."));
    EXPECT_NE(vxtest::ReadFileBytes(second), "kept");
    EXPECT_TRUE(fs::exists(dir / "r0002.obj"));
}

// Three reasons to fail at different points: the name is refused, there is nothing to export, and
// the first file cannot be written. Each must leave the export idle again, so that the next case
// can start.
TEST_F(MainWindowIsosurfaceSequence, ARunThatCannotStartOrWriteEndsWithOneMessage)
{
    struct Case {
        const char* what;
        std::function<void()> setUp;
        fs::path name;
        const wxChar* told;
    };
    // The order matters. The second case switches the entry off, and the third switches it on
    // again to get as far as writing.
    const std::vector<Case> cases = {
        {"upper-case extension", [] {}, dir / "y0000.POV", wxT(".obj")},
        {"no valid isosurface", [this] { entry->GetData()->SetValid(false); }, dir / "z0000.obj", wxT("isosurface")},
        {"a folder that is not there", [this] { entry->GetData()->SetValid(true); }, dir / "missing" / "w0000.obj",
         wxT("Frame 0: ")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vxtest::Ui().Reset();
        c.setUp();
        Run(c.name);
        const auto messages = vxtest::Ui().Messages();
        ASSERT_EQ(messages.size(), 1u) << LastMessage();
        EXPECT_NE(messages[0].text.Find(c.told), wxNOT_FOUND) << messages[0].text;
        EXPECT_EQ(messages[0].text.Find(wxT("finished")), wxNOT_FOUND);
        EXPECT_FALSE(sequence->exporting);
        EXPECT_FALSE(frame->IsRecordingIsosurfaces());
    }
    // A missing folder is reported and not created.
    EXPECT_FALSE(fs::exists(dir / "missing"));
}

// Next frame, then previous frame: frame 0 shown again shows its own
// surface, Export isosurface writes it, and a run started there writes
// every frame of the work area.
TEST_F(MainWindowIsosurfaceSequence, AFrameShownAgainShowsItsOwnSurfaceAndARunFromThereWritesEveryFrame)
{
    // Returns the path really written, which carries the entry's id suffix, for example first,
    // then the suffix, then .obj.
    const auto exportNow = [&](const std::string& chosen) {
        fileAnswer = Name(dir / chosen);
        WidgetCommon_cls::PostCommandEvent(frame, cmd::ExportIsosurface);
        Flush();
        const fs::path written = dir / (fs::path(chosen).stem().string() + entry->GetIdSuffix().utf8_string() + ".obj");
        EXPECT_TRUE(fs::exists(written)) << written;
        return written;
    };

    const std::vector<unsigned char> first = PaintVolume();
    const double firstCentre = CentroidX(exportNow("first.obj"));
    ClickPlayControl(ControlPanel_cls::kStepForwardId);
    ASSERT_EQ(frame->GetSceneTime().GetCurrentFrame(), 1);
    const std::vector<unsigned char> atNext = PaintVolume();
    const int moved = Differing(atNext, first);
    // Fatal, because the later limit is moved / 20: without a clear difference between the frames,
    // that check would say nothing.
    ASSERT_GT(moved, 100) << "frame 1 shows its blob further on";
    ClickPlayControl(ControlPanel_cls::kStepBackwardId);
    ASSERT_EQ(frame->GetSceneTime().GetCurrentFrame(), 0);
    const std::vector<unsigned char> back = PaintVolume();
    EXPECT_LT(Differing(back, first), moved / 20) << "frame 0 shows its own surface again";
    // The mesh is compared as well as the picture, since the export could still hold the surface
    // of frame 1 while view 0 shows frame 0.
    EXPECT_NEAR(CentroidX(exportNow("again.obj")), firstCentre, 1e-6);

    Run(dir / "x0000.obj");
    EXPECT_EQ(LastMessage(), wxT("Finished: Isosurface sequence output finished."));
    for (int f = 0; f < 3; ++f) EXPECT_TRUE(fs::exists(dir / ("x000" + std::to_string(f) + ".obj"))) << f;
    // The first file of the run must hold the surface of frame 0, not one left over from the frame
    // shown before.
    EXPECT_NEAR(CentroidX(dir / "x0000.obj"), firstCentre, 1e-6);
}

// A member cut to its header after the series was opened: the run stops at
// that frame with one message of its own naming the frame, instead of
// waiting for a surface that never comes.
TEST_F(MainWindowIsosurfaceSequence, ARunEndsWithOneMessageNamingAFrameWhoseDataCannotBeRead)
{
    const std::string whole = vxtest::ReadFileBytes(dir / "blob001.df3");
    // The first 6 bytes of a DF3 file are its three 16-bit sizes, so the header still reads well
    // and only the voxels are missing.
    vxtest::WriteFileBytes(dir / "blob001.df3", whole.substr(0, 6));
    Run(dir / "c0000.obj");
    EXPECT_FALSE(frame->IsRecordingIsosurfaces());
    EXPECT_FALSE(sequence->exporting);
    std::vector<vxtest::ShownMessage> own;
    // Reading the damaged file may bring messages of its own, so only those with the export's
    // caption are counted.
    for (const vxtest::ShownMessage& message : vxtest::Ui().Messages())
        if (message.caption == wxT("Export Isosurface Sequence")) own.push_back(message);
    ASSERT_EQ(own.size(), 1u) << LastMessage();
    EXPECT_TRUE(own[0].text.StartsWith(wxT("Frame 1: "))) << own[0].text;
    EXPECT_NE(own[0].text.Find(Name(dir / "blob001.df3")), wxNOT_FOUND) << own[0].text;
    // Frame 0 was complete before the bad one was reached, so its file stays.
    EXPECT_TRUE(fs::exists(dir / "c0000.obj"));
    EXPECT_FALSE(fs::exists(dir / "c0001.obj"));
    vxtest::WriteFileBytes(dir / "blob001.df3", whole);
}

// Minimised or covered, the window paints nothing; the run writes its
// frames all the same, the same files a run in the shown window writes.
TEST_F(MainWindowIsosurfaceSequence, ARunGoesOnWhileTheWindowPaintsNothing)
{
    MainGLCanvas_cls& view = *frame->GetCanvas(0);
    // The run in the shown window comes first and gives the files that the hidden run is compared
    // with.
    Run(dir / "s0000.obj");
    ASSERT_EQ(LastMessage(), wxT("Finished: Isosurface sequence output finished."));

    vxtest::Ui().Reset();
    frame->Hide();
    // Waiting until the view is really off the screen keeps a late paint from being counted.
    ASSERT_TRUE(vxtest::WaitUntil([&view] { return !view.IsShownOnScreen(); }));
    int drawn = 0;
    view.Bind(wxEVT_PAINT, [&drawn, &view](wxPaintEvent& event) {
        drawn += view.IsShownOnScreen();
        // Skip passes the event on to the canvas's own handler; without it this counter would
        // itself stop the painting it is meant to observe.
        event.Skip();
    });
    Run(dir / "h0000.obj");
    EXPECT_EQ(drawn, 0) << "the window painted";
    EXPECT_EQ(LastMessage(), wxT("Finished: Isosurface sequence output finished."));
    for (int f = 0; f < 3; ++f) {
        const std::string number = "000" + std::to_string(f) + ".obj";
        SCOPED_TRACE(number);
        ASSERT_TRUE(fs::exists(dir / ("h" + number)));
        EXPECT_EQ(vxtest::ReadFileBytes(dir / ("h" + number)), vxtest::ReadFileBytes(dir / ("s" + number)));
    }
    frame->Show();
}

TEST_F(MainWindowIsosurfaceSequence, AProjectKeepsTheSequencesName)
{
    sequence->SetFileName(Name(dir / "kept0003.pov"));
    const wxString path = Name(dir / "seq.nbp");
    ASSERT_TRUE(frame->SaveProject(path, true));
    // Another name is set after saving, so the one found after opening can only come from the
    // project.
    sequence->SetFileName(Name(dir / "other0000.obj"));
    ASSERT_TRUE(frame->OpenProject(path));
    frame->RefreshAfterProjectLoad();
    Flush();
    EXPECT_EQ(sequence->GetFileName(), Name(dir / "kept0003.pov"));
    // The start number is taken from the digits at the end of the name, 0003, and so comes back
    // with it.
    EXPECT_EQ(sequence->startNumber.value, 3);
    EXPECT_NE(vxtest::ReadFileBytes(dir / "seq.nbp").find("MainLastExportFileISO=" + (dir / "kept0003.pov").string()),
              std::string::npos);
}

} // namespace
