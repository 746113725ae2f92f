// "View and Camera Configure" in the running window: opened by 6091 on the
// active view's page, its camera fields storing keys as single undo steps,
// its rows following the check boxes, its camera list, its colours and the
// view page a click in a view brings forward.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/colordlg.h>
#include <wx/combobox.h>
#include <wx/notebook.h>
#include <wx/textctrl.h>

#include "CoreFixture.h"
#include "app/CameraPathGUI.h"
#include "app/FrameCameraPaths.h"
#include "app/FrameMain.h"
#include "core/AnimationContext.h"
#include "core/CommandHistory.h"
#include "core/CommandIds.h"
#include "core/SceneTime.h"
#include "scene/CameraPathCtrl.h"
#include "support/CheckBoxClick.h"
#include "support/NativeDialogs.h"
#include "support/ViewPixels.h"
#include "view/MainGLCanvas.h"
#include "view/RenderTarget.h"
#include "view/ViewMouseKit.h"
#include "view/ViewShared.h"
#include "widgets/ColourDialogEX.h"
#include "widgets/MultiNumericalInputsPanel.h"

namespace {

using apptest::CoreTest;
using apptest::Flush;

// Drives the dialog through events and its panels' own transfer calls instead of real keys, with a
// Flush after each action before anything is checked. Tests that look at pixels also call
// ShowWithOpenGL first.
class CameraDialog : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        // A skip in the base SetUp returns from that function only, so it has to be asked for here
        // before the frame is used.
        if (IsSkipped()) return;
        list = frame->GetCameraPaths().GetList();
        ASSERT_NE(list, nullptr);
    }

    void Command(int id)
    {
        // ProcessWindowEvent runs the handlers before it returns, unlike a posted event.
        wxCommandEvent event(wxEVT_MENU, id);
        frame->ProcessWindowEvent(event);
        Flush();
    }

    // The dialog as 6091 opens it.
    CameraPathGUI_cls* Open()
    {
        Command(cmd::ViewCameraConfig);
        // The list knows its dialog through a holder. The result is null when there is no holder
        // of this type, so callers assert on it before going on.
        auto* hold = dynamic_cast<CameraDialogHold_cls*>(list->GetDialog());
        return hold ? hold->GetDialog() : nullptr;
    }

    // A click on one of the dialog's buttons, re-sent to the dialog as its
    // panels do.
    void Press(CameraPathGUI_cls& dialog, int id)
    {
        // The event goes straight to the dialog and the button window is not involved, so this
        // does not show whether the button is visible or enabled.
        wxCommandEvent click(wxEVT_BUTTON, id);
        dialog.GetEventHandler()->ProcessEvent(click);
        Flush();
    }

    // The user types into a field of the "Camera Path" page and leaves it.
    void Type(CameraPathGUI_cls& dialog, int32_t item, const wxString& text)
    {
        MultiNumericalInputsPanel_cls& page = *dialog.GetCameraPage();
        auto* field = dynamic_cast<wxTextCtrl*>(page.GetItemWindow(item));
        ASSERT_NE(field, nullptr);
        // ChangeValue sends no text event, so the page would not notice the new text;
        // TransferFromControls carries it into the bound value, as leaving the field would.
        field->ChangeValue(text);
        page.TransferFromControls(item);
        Flush();
    }

    // Borrowed from the frame and fetched anew by each SetUp.
    CameraPathCtrl_cls* list = nullptr;
};

TEST_F(CameraDialog, OpensOnTheActiveViewsPageWithTheGeometriesTheTargetsAllow)
{
    // The view is activated before the command because the dialog picks its page from the view
    // active at that moment.
    frame->GetCanvas(2)->Activate();
    CameraPathGUI_cls* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_EQ(dialog->GetTitle(), wxT("View and Camera Configure"));
    EXPECT_EQ(dialog->GetViewNotebook()->GetSelection(), 2);
    EXPECT_EQ(dialog->GetSelectedView(), frame->GetCanvas(2)) << "Advanced follows the page";
    // Two of the four geometries depend on render targets, so the expected number follows what
    // this machine's OpenGL offers.
    const size_t choices = RenderTargetsAvailable() ? 4u : 2u;
    for (int view = 0; view < CameraPathGUI_cls::kViewCount; ++view) {
        auto* geometry =
            dynamic_cast<wxComboBox*>(dialog->GetViewPage(view)->GetItemWindow(dialog->GetViewRows().geometry));
        ASSERT_NE(geometry, nullptr);
        EXPECT_EQ(geometry->GetCount(), choices) << "view " << view;
    }
    // 6091 again, another view active: the same dialog, on that view's page.
    frame->GetCanvas(1)->Activate();
    // The same pointer shows that the open dialog is reused and merely turned to the page of view
    // 1.
    EXPECT_EQ(Open(), dialog);
    EXPECT_EQ(dialog->GetViewNotebook()->GetSelection(), 1);
}

TEST_F(CameraDialog, AFieldEditedBetweenKeysStoresOneKeyInOneUndoStep)
{
    CameraPathGLGUI_cls& camera = *list->GetActiveCamera();
    const double later[3] = {2, 1, 1.5};
    const double up[3] = {0, 1, 0};
    // A second key at time 1 for position and top gives both a curve, and the middle frame then
    // falls between two keys, where no key exists yet.
    camera.CamPos.InsertKey(1.0, later, KeyFrameType::LINEAR, nullptr, nullptr);
    camera.CamTop.InsertKey(1.0, up, KeyFrameType::LINEAR, nullptr, nullptr);
    SceneTime_cls& time = frame->GetSceneTime();
    time.SetCurrentFrame(time.GetSceneLength() / 2);
    frame->ApplySettings();
    Flush();
    const double t = time.GetTime();
    ASSERT_GT(t, 0.1);
    ASSERT_LT(t, 0.9);
    double curve[3];
    // Taken before the edit, since the new key changes what the curve yields at this time.
    camera.CamPos.EvaluateInto(t, curve);
    CameraPathGUI_cls* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    // Emptied so that the undo steps counted below come from the edit alone.
    GetCommandHistory().Clear();
    const CameraPathGUI_cls::CameraRows& rows = dialog->GetCameraRows();

    Type(*dialog, rows.position, wxT("7"));
    // Two keys plus the one stored by typing. Only x was typed, so y and z of the new key must be
    // the values the curve had there.
    ASSERT_EQ(camera.CamPos.GetKeyCount(), 3);
    const int32_t stored = camera.CamPos.FindKeyAt(t);
    ASSERT_GE(stored, 0);
    const double* values = camera.CamPos.GetKeyValues(stored);
    EXPECT_EQ(values[0], 7.0);
    EXPECT_NEAR(values[1], curve[1], 1e-9) << "the curve's y";
    EXPECT_NEAR(values[2], curve[2], 1e-9) << "the curve's z";
    EXPECT_EQ(camera.CamTop.GetKeyCount(), 3) << "with its top key";
    for (const Parameter_cls* untouched : {&camera.AncPos, &camera.CamRotYPR, &camera.CamSky})
        EXPECT_EQ(untouched->GetKeyCount(), 1) << untouched->GetName();

    // One undo has to remove the position key and the top key together, taking both from 3 back to
    // 2; the second undo then finds nothing left.
    EXPECT_TRUE(GetCommandHistory().Undo());
    Flush();
    EXPECT_EQ(camera.CamPos.GetKeyCount(), 2);
    EXPECT_EQ(camera.CamTop.GetKeyCount(), 2);
    EXPECT_FALSE(GetCommandHistory().Undo()) << "it was one step";
    // The undone step still counts in the length because it can be redone.
    const int32_t length = GetCommandHistory().GetLength();
    ASSERT_GT(length, 0);

    // The anchor's y typed as it stands on the curve stores nothing and keeps the redo.
    double anchor[3];
    camera.AncPos.EvaluateInto(t, anchor);
    // Components sit in consecutive rows, so + 1 is y. A command stored here would drop the step
    // waiting for redo and move the position away from 0.
    Type(*dialog, rows.anchor + 1, wxString::Format(wxT("%g"), anchor[1]));
    EXPECT_EQ(camera.AncPos.GetKeyCount(), 1);
    EXPECT_EQ(GetCommandHistory().GetPosition(), 0);
    EXPECT_EQ(GetCommandHistory().GetLength(), length) << "the redo survives";
}

TEST_F(CameraDialog, PointSkyShowsTheSkyVectorAndDeletingACameraShortensTheList)
{
    CameraPathGUI_cls* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    MultiNumericalInputsPanel_cls& page = *dialog->GetCameraPage();
    const CameraPathGUI_cls::CameraRows& rows = dialog->GetCameraRows();
    auto* pointSky = dynamic_cast<wxCheckBox*>(page.GetItemWindow(rows.pointSky));
    ASSERT_NE(pointSky, nullptr);
    // Clicks the box to the wanted state and flushes, since the rows are shown or hidden in
    // response to the click.
    const auto click = [&](bool on) {
        vxtest::ClickCheckBox(pointSky, on);
        Flush();
    };
    EXPECT_FALSE(page.GetItemWindow(rows.sky)->IsShown());
    click(true);
    EXPECT_TRUE(list->GetActiveCamera()->useSky.flag);
    EXPECT_TRUE(page.GetItemWindow(rows.sky)->IsShown());
    click(false);
    EXPECT_FALSE(page.GetItemWindow(rows.sky)->IsShown());

    auto* active = dynamic_cast<wxComboBox*>(page.GetItemWindow(rows.activePath));
    ASSERT_NE(active, nullptr);
    // Two additions to the one camera of the start make three, with indices 0 to 2.
    Press(*dialog, CameraPathGUI_cls::kAddCameraId);
    Press(*dialog, CameraPathGUI_cls::kAddCameraId);
    ASSERT_EQ(list->GetCount(), 3);
    EXPECT_EQ(active->GetCount(), 3u);
    EXPECT_EQ(active->GetString(2), wxT("Cam2"));
    list->SetActiveIndex(2);
    const double marked[3] = {5, 6, 7};
    list->GetSlot(1)->CamPos.ClearKeys(marked);
    // The active index was changed on the list and not through the page, so the page has to be
    // bound again before its fields belong to camera 2.
    dialog->RebindCameraPathPage();
    Flush();

    Press(*dialog, CameraPathGUI_cls::kDeleteCameraId);
    EXPECT_EQ(list->GetCount(), 2);
    EXPECT_EQ(active->GetCount(), 2u);
    // Camera 2 was active and is gone, so the active index has to move to one of the two cameras
    // that remain.
    const int32_t now = list->GetActiveIndex();
    ASSERT_LT(now, 2);
    auto* x = dynamic_cast<wxTextCtrl*>(page.GetItemWindow(rows.position));
    ASSERT_NE(x, nullptr);
    // Compares addresses, not numbers: the field must point at the storage of the camera now
    // active, or typing would change the removed one.
    EXPECT_EQ(page.items[static_cast<size_t>(rows.position)].var, list->GetSlot(now)->CamPos.GetValue())
        << "the page shows the new active camera";

    // Undo brings the camera back into the list, and the combo box has to follow without being
    // rebuilt by the test.
    GetCommandHistory().Undo();
    Flush();
    EXPECT_EQ(list->GetCount(), 3);
    EXPECT_EQ(active->GetCount(), 3u);
}

TEST_F(CameraDialog, BackgroundColourCancelledKeepsItAndOkRepaintsTheView)
{
    ASSERT_TRUE(ShowWithOpenGL());
    MainGLCanvas_cls& view = *frame->GetCanvas(0);
    // With grid, box, wire and items off, the middle of the view shows nothing but the background.
    view.showGrid.flag = view.showBox.flag = view.showWire.flag = view.showItems.flag = false;
    view.Activate();
    CameraPathGUI_cls* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->GetSelectedView(), &view);
    // A copy, because the dialog writes to the view's own array.
    const std::vector<float> before(view.bgColor0.values, view.bgColor0.values + 3);
    void* shown = GetColourDialogEX()->GetDialog()->GetHandle();

    // The press that opens the dialog is handed over as a function, so the helper can answer the
    // dialog while that press is still running. The last argument chooses between OK and Cancel.
    EXPECT_TRUE(vxtest::AnswerColourDialog(
        shown, [&] { Press(*dialog, CameraPathGUI_cls::kBackground0Id); }, 0, 0, 255, false));
    Flush();
    EXPECT_EQ(std::vector<float>(view.bgColor0.values, view.bgColor0.values + 3), before) << "cancelled";

    EXPECT_TRUE(vxtest::AnswerColourDialog(
        shown, [&] { Press(*dialog, CameraPathGUI_cls::kBackground0Id); }, 0, 0, 255, true));
    Flush();
    // Blue 255 in the dialog arrives as 1.0 in the view.
    EXPECT_EQ(view.bgColor0.values[2], 1.0f);
    std::vector<unsigned char> picture;
    const bool blue = vxtest::YieldUntil([&] {
        view.PaintView();
        picture = vxtest::ReadViewPixels(view);
        const wxSize size = view.GetClientSize();
        // Pixels lie row by row with three bytes each. In a view of 200 x 100 the middle starts at
        // (50 * 200 + 100) * 3 = 30300.
        const unsigned char* middle = &picture[(static_cast<size_t>(size.y / 2) * size.x + size.x / 2) * 3];
        // The limits leave room for small colour differences while still telling blue from any
        // other background used here.
        return middle[0] < 30 && middle[1] < 30 && middle[2] > 220;
    });
    EXPECT_TRUE(blue) << "the view shows the new background";

    // "Apply to All" gives the linked views the same settings.
    Press(*dialog, CameraPathGUI_cls::kApplyToAllId);
    // Views 1 to 4 must have taken the blue of view 0.
    for (int other = 1; other < 5; ++other) EXPECT_EQ(frame->GetCanvas(other)->bgColor0.values[2], 1.0f) << other;
}

TEST_F(CameraDialog, AClickInAViewShowsItsPage)
{
    ASSERT_TRUE(ShowWithOpenGL());
    WidgetCommon_cls::PostCommandEvent(frame, cmd::PanelLayoutFirst + 3);
    Flush();
    // The layout command is only posted, so view 3 may take a moment to appear; it must be on
    // screen before it can be clicked.
    ASSERT_TRUE(vxtest::YieldUntil([this] { return frame->GetCanvas(3)->IsShownOnScreen(); }));
    CameraPathGUI_cls* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    // Two different views in turn, so at least one click has to change the page and a page that
    // merely happened to be right cannot pass.
    for (int v : {3, 1}) {
        MainGLCanvas_cls* view = frame->GetCanvas(v);
        const wxSize size = view->GetClientSize();
        viewtest::PostMouse(view, wxEVT_LEFT_DOWN, size.x / 2, size.y / 2, viewtest::kLeft, 0);
        // The release reports no button held, which ends the click before the next view gets its
        // own.
        viewtest::PostMouse(view, wxEVT_LEFT_UP, size.x / 2, size.y / 2, 0, 0);
        Flush();
        EXPECT_EQ(dialog->GetViewNotebook()->GetSelection(), v);
        EXPECT_EQ(dialog->GetSelectedView(), view);
    }
}

TEST_F(CameraDialog, LineWidthDrawsTheViewsLinesThatWideAtOnce)
{
    ASSERT_TRUE(ShowWithOpenGL());
    MainGLCanvas_cls& view = *frame->GetCanvas(0);
    // Only grid and box stay on, so the pictures differ by the width of their lines.
    view.showWire.flag = view.showItems.flag = false;
    view.showGrid.flag = view.showBox.flag = true;
    view.Activate();
    CameraPathGUI_cls* dialog = Open();
    ASSERT_NE(dialog, nullptr);
    MultiNumericalInputsPanel_cls& page = *dialog->GetAdvancedPage();
    const int32_t item = dialog->GetAdvancedRows().lineWidth;
    auto* field = dynamic_cast<wxTextCtrl*>(page.GetItemWindow(item));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->GetValue().ToStdString().substr(0, 1), "1");
    const wxSize size = view.GetClientSize();
    const auto flush = [] { Flush(); };

    std::vector<unsigned char> thin;
    // Any picture that is not empty will do; it becomes the reference for width 1.
    ASSERT_TRUE(vxtest::LoopUntilViewPicture(
        view, flush, [](const std::vector<unsigned char>& p) { return !p.empty(); }, thin));
    auto type = [&](const wxString& text) {
        field->ChangeValue(text);
        page.TransferFromControls(item);
        Flush();
    };
    // The view is not asked to draw: its own paint must see each new width.
    std::vector<unsigned char> picture;
    type(wxT("5"));
    EXPECT_EQ(GetViewState().lineWidth, 5.0f);
    // Wider lines must change more than 2000 pixels, far beyond the fewer than 50 allowed below
    // when the width returns to 1.
    EXPECT_TRUE(vxtest::LoopUntilViewPicture(
        view, flush,
        [&](const std::vector<unsigned char>& p) { return vxtest::CountDifferingPixels(thin, p, size) > 2000; },
        picture))
        << vxtest::CountDifferingPixels(thin, picture, size) << " pixels changed";
    // Kept apart because the next loop overwrites `picture`.
    const std::vector<unsigned char> wide = picture;

    // Back to 1: the first picture again. A width OpenGL refuses draws the
    // narrowest lines, narrower than the wide ones.
    type(wxT("1"));
    EXPECT_TRUE(vxtest::LoopUntilViewPicture(
        view, flush,
        [&](const std::vector<unsigned char>& p) { return vxtest::CountDifferingPixels(thin, p, size) < 50; },
        picture))
        << vxtest::CountDifferingPixels(thin, picture, size);
    type(wxT("0"));
    EXPECT_TRUE(vxtest::LoopUntilViewPicture(
        view, flush,
        [&](const std::vector<unsigned char>& p) {
            // Nearer to the thin picture than to the wide one is enough, so the exact width drawn
            // need not be known.
            return vxtest::CountDifferingPixels(wide, p, size) > vxtest::CountDifferingPixels(thin, p, size);
        },
        picture));
    // The width lives in the state that GetViewState() returns, not in this view, so it is set
    // back for whatever uses that state next.
    type(wxT("1"));
}

} // namespace
