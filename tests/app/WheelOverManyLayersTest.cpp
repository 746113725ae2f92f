// Wheel notches over a view whose paint grows with the camera-facing layer
// count, sent through the X server faster than the view paints: the window
// keeps answering (a call posted behind them is handled without waiting for
// a paint per notch), the notches are drawn together, and the picture the
// view shows once the wheel rests has every layer.
#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/notebook.h>

#include "AnswerKit.h"
#include "SlotZeroWindow.h"
#include "app/CameraPathGUI.h"
#include "core/CommandIds.h"
#include "povray/PovFocalBlurPage.h"
#include "povray/PovRay.h"
#include "povray/PovRayGUI.h"
#include "render/PreviewProperty.h"
#include "scene/CameraPathCtrl.h"
#include "support/ComboChoice.h"
#include "support/RealInput.h"
#include "support/ViewPixels.h"

namespace {

using apptest::Flush;

class ManyLayers : public apptest::SlotZeroWindow {
protected:
    // A 64-voxel cloud in slot 0, shown in one view of a 1200 x 900 window.
    MainGLCanvas_cls* ShowCloudInOneView()
    {
        ShowWithDataInSlotZero("cloud000.df3", 64, [](uint32_t x, uint32_t y, uint32_t z) {
            return (x * 3 + y * 5 + z * 7) % 200 + 30;
        });
        if (HasFatalFailure()) return nullptr;
        frame->SetSize(1200, 900);
        WidgetCommon_cls::PostCommandEvent(frame, cmd::PanelLayoutFirst);
        Flush();
        MainGLCanvas_cls* view = frame->GetCanvas(0);
        EXPECT_TRUE(vxtest::WaitUntil([&] { return view->IsShownOnScreen() && view->GetClientSize().x > 600; }));
        return view->IsShownOnScreen() ? view : nullptr;
    }
    // The cloud's view drawn off screen in 128 camera-facing layers, with
    // the cameras' ensemble of `samples`, on or off.
    void ShowEnsembleView(int samples, bool on)
    {
        view = ShowCloudInOneView();
        ASSERT_NE(view, nullptr) << "view 0 is shown";
        PreviewProperty_cls& preview = *GetPreviewProperty();
        preview.previewType3D.value = 1;
        preview.normalQuality.value = 4;
        ASSERT_EQ(preview.GetNormalLayerCount(), 128);
        view->useFBO.flag = true;
        cameras = frame->GetCameraPaths().GetList();
        ASSERT_NE(cameras, nullptr);
        cameras->ensembleSamples.value = samples;
        cameras->useEnsemble.flag = on;
    }
    // The loop runs until the view has shown its whole picture: the paint
    // for the mouse, the one at rest and every batch of its ensemble.
    bool WaitForWholePicture(int limitMs = 120000)
    {
        return vxtest::WaitUntil([&] { return !view->IsPaintDue(); }, limitMs);
    }
    // A whole paint from where the view stands: forced, and every batch of
    // its ensemble drawn through the loop.
    bool PaintWhole()
    {
        view->GetWantedState().ForceRedraw();
        return view->PaintView() && WaitForWholePicture();
    }

    MainGLCanvas_cls* view = nullptr;
    CameraPathCtrl_cls* cameras = nullptr;
};

double Since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

TEST_F(ManyLayers, WheelNotchesFasterThanAPaintLeaveTheWindowAnsweringAndEndWithEveryLayer)
{
    MainGLCanvas_cls* view = ShowCloudInOneView();
    ASSERT_NE(view, nullptr) << "view 0 is shown";
    // Camera-facing layers, the most the preview offers.
    PreviewProperty_cls& preview = *GetPreviewProperty();
    ASSERT_NE(preview.use3DTexture, 0) << "software OpenGL has 3D textures";
    preview.previewType3D.value = 1;
    preview.normalQuality.value = 12;
    ASSERT_EQ(preview.GetNormalLayerCount(), 2048);

    // One paint of every layer, as the view's own loop makes it.
    double paintMs = 0.0;
    for (const apptest::ViewDraw& draw : apptest::DrawShownViews(frame, 60000, 60000)) {
        ASSERT_GE(draw.answeredMs, 0.0) << "view " << draw.view << " drew";
        paintMs = std::max(paintMs, draw.paintMs);
    }
    ASSERT_EQ(view->GetLastPaintLayerCap(), 0) << "the paint drew every layer";
    ASSERT_TRUE(vxtest::WaitUntil([&] { return !view->IsMotionPaintDue(); }));
    const int drawsBefore = view->GetSceneDrawCount();
    RecordProperty("paintMs", static_cast<int>(paintMs));

    constexpr int kNotches = 10;
    const wxPoint centre(view->GetClientSize().x / 2, view->GetClientSize().y / 2);
    ASSERT_TRUE(vxtest::WheelNotchesAt(view, centre, kNotches, true));
    const auto sent = std::chrono::steady_clock::now();
    double answeredMs = -1.0;
    frame->CallAfter([&] { answeredMs = Since(sent); });
    ASSERT_TRUE(vxtest::WaitUntil([&] { return answeredMs >= 0.0; }, 120000)) << "the window answered";
    // Ten paints of every layer would hold it for ten times a paint; the
    // notches are taken in at once and drawn after.
    EXPECT_LT(answeredMs, 2.0 * paintMs + 1000.0) << "one paint of every layer takes " << paintMs << " ms";

    // The paint for the wheel, then the one at rest.
    ASSERT_TRUE(vxtest::WaitUntil([&] { return view->GetSceneDrawCount() > drawsBefore; }, 120000));
    if (paintMs > 1000.0)
        EXPECT_GT(view->GetLastPaintLayerCap(), 0) << "a paint of " << paintMs << " ms draws fewer layers while the wheel turns";
    ASSERT_TRUE(vxtest::WaitUntil([&] { return !view->IsMotionPaintDue(); }, 120000));
    EXPECT_EQ(view->GetLastPaintLayerCap(), 0) << "at rest the view shows every layer";
    EXPECT_LE(view->GetSceneDrawCount() - drawsBefore, 3) << kNotches << " notches drawn together";

    // What it shows at rest is what a paint of every layer from there shows.
    const std::vector<unsigned char> atRest = vxtest::ReadViewPixels(*view);
    view->GetWantedState().ForceRedraw();
    ASSERT_TRUE(view->PaintView());
    const std::vector<unsigned char> full = vxtest::ReadViewPixels(*view);
    EXPECT_EQ(view->GetLastPaintLayerCap(), 0);
    EXPECT_EQ(vxtest::CountDifferingPixels(atRest, full, view->GetClientSize()), 0) << "the picture at rest has every layer";
}

// The camera's ensemble draws every layer once per sample, up to 64 times a
// paint: notches over such a view draw the plain sample alone while the
// wheel turns, so a paint for the wheel costs what its few layers cost, and
// the ensemble comes back once the wheel rests.
TEST_F(ManyLayers, WheelNotchesOverAnEnsembleDrawOneSampleUntilTheWheelRests)
{
    constexpr int kSamples = 32;
    ShowEnsembleView(kSamples, true);
    if (HasFatalFailure()) return;

    // The whole ensemble, batch after batch through the loop.
    const auto asked = std::chrono::steady_clock::now();
    for (const apptest::ViewDraw& draw : apptest::DrawShownViews(frame, 120000, 120000))
        ASSERT_GE(draw.answeredMs, 0.0) << "view " << draw.view << " drew";
    ASSERT_TRUE(WaitForWholePicture());
    const double paintMs = Since(asked);
    ASSERT_EQ(view->GetLastPaintSampleCount(), kSamples) << "the view drew the whole ensemble";
    RecordProperty("paintMs", static_cast<int>(paintMs));

    const int drawsBefore = view->GetSceneDrawCount();
    const wxPoint centre(view->GetClientSize().x / 2, view->GetClientSize().y / 2);
    ASSERT_TRUE(vxtest::WheelNotchesAt(view, centre, 3, true));
    const auto sent = std::chrono::steady_clock::now();
    ASSERT_TRUE(vxtest::WaitUntil([&] { return view->GetSceneDrawCount() > drawsBefore; }, 120000));
    const double motionMs = Since(sent);
    RecordProperty("motionMs", static_cast<int>(motionMs));
    // The fewest layers of every sample would take a quarter of a whole paint.
    EXPECT_LT(motionMs, paintMs / 8.0 + 250.0)
        << "the paint for the wheel; one of every layer and sample takes " << paintMs << " ms";
    // An expose before the wheel rests shows the kept picture again: the
    // picture at rest is still the whole ensemble.
    EXPECT_TRUE(view->PaintView());
    EXPECT_EQ(view->GetSceneDrawCount(), drawsBefore + 1) << "the expose drew no scene of its own";

    ASSERT_TRUE(WaitForWholePicture());
    EXPECT_EQ(view->GetLastPaintLayerCap(), 0) << "at rest the view shows every layer";
    EXPECT_EQ(view->GetLastPaintSampleCount(), kSamples) << "and every sample of the ensemble";
}

// The "Ensemble" box of View and Camera Configure, ticked or cleared by a
// click: the views draw with the samples it asks for at once, and a paint
// after (an expose) never shows again the picture of the other count.
TEST_F(ManyLayers, TheEnsembleBoxRedrawsTheViewWithItsSamples)
{
    constexpr int kSamples = 8;
    ShowEnsembleView(kSamples, false);
    if (HasFatalFailure()) return;

    WidgetCommon_cls::PostCommandEvent(frame, cmd::ViewCameraConfig);
    Flush();
    auto* hold = dynamic_cast<CameraDialogHold_cls*>(cameras->GetDialog());
    ASSERT_NE(hold, nullptr) << "View and Camera Configure is open";
    wxNotebook* book = hold->GetDialog()->GetCameraNotebook();
    wxCheckBox* box = nullptr;
    for (size_t page = 0; page < book->GetPageCount(); ++page) {
        if (book->GetPageText(page) != wxT("Ensemble")) continue;
        book->SetSelection(page);
        for (wxWindow* child : book->GetPage(page)->GetChildren())
            if (auto* found = dynamic_cast<wxCheckBox*>(child)) box = found;
    }
    ASSERT_NE(box, nullptr) << "the Ensemble page has its box";
    ASSERT_TRUE(vxtest::WaitUntil([&] { return box->IsShownOnScreen(); }));

    for (const bool on : {true, false}) {
        SCOPED_TRACE(on ? "ticked" : "cleared");
        for (const apptest::ViewDraw& draw : apptest::DrawShownViews(frame, 60000, 60000))
            ASSERT_GE(draw.answeredMs, 0.0) << "view " << draw.view << " drew";
        ASSERT_TRUE(WaitForWholePicture());
        ASSERT_EQ(view->GetLastPaintSampleCount(), on ? 1 : kSamples);
        const int drawsBefore = view->GetSceneDrawCount();
        vxtest::ClickCheckBox(box);
        ASSERT_TRUE(vxtest::WaitUntil([&] { return cameras->useEnsemble.flag == on; })) << "the click reached the box";
        EXPECT_TRUE(vxtest::WaitUntil([&] { return view->GetSceneDrawCount() > drawsBefore; }, 20000))
            << "the view drew after the click";
        view->Refresh(false);
        view->Update();
        ASSERT_TRUE(WaitForWholePicture());
        EXPECT_EQ(view->GetLastPaintSampleCount(), on ? kSamples : 1) << "the picture shown has the samples asked for";

        const std::vector<unsigned char> shown = vxtest::ReadViewPixels(*view);
        ASSERT_TRUE(PaintWhole());
        EXPECT_EQ(vxtest::CountDifferingPixels(shown, vxtest::ReadViewPixels(*view), view->GetClientSize()), 0)
            << "the view shows what a whole paint from there shows";
    }
}

// The focal blur of the render settings, changed in its choices while the
// views draw a camera ensemble: each sample is swung by that blur, so the
// view draws again at once, and the picture shown after (an expose) is the
// one a whole paint of the new settings makes, never the old blur.
TEST_F(ManyLayers, FocalBlurChoicesRedrawTheEnsembleAtOnce)
{
    constexpr int kSamples = 8;
    ShowEnsembleView(kSamples, true);
    if (HasFatalFailure()) return;

    PovRay_cls& povRay = *frame->GetPovRay().GetController();
    PovFocalBlurPage_cls& focal = povRay.GetFocalBlurPage();
    // An aperture wide enough to move the samples by whole pixels, and a
    // distance that puts the focus elsewhere than the origin.
    focal.scale.value = 5.0f;
    focal.distance.value = 1.0f;
    WidgetCommon_cls::PostCommandEvent(frame, cmd::RenderingPreference);
    Flush();
    auto* settings = dynamic_cast<PovRayGUI_cls*>(povRay.GetGUI());
    ASSERT_TRUE(settings && vxtest::WaitRealized(settings)) << "the render settings are open";
    // Beside the main window, as a user keeps it to see the view change.
    ASSERT_TRUE(vxtest::MoveWindowTo(settings, wxPoint(frame->GetScreenRect().GetRight() + 10, 0)));
    ASSERT_NE(focal.panel, nullptr) << "the focal blur page is built";
    for (const apptest::ViewDraw& draw : apptest::DrawShownViews(frame, 60000, 60000))
        ASSERT_GE(draw.answeredMs, 0.0) << "view " << draw.view << " drew";
    ASSERT_TRUE(WaitForWholePicture());
    ASSERT_EQ(view->GetLastPaintSampleCount(), kSamples);

    const struct Step {
        const char* what;
        int32_t row;
        const wxString entry;
    } steps[] = {{"blur on, focus at the origin", focal.rows.blur, wxT("Use Focal Blur")},
                 {"focus at a distance", focal.rows.locationType, wxT("Distance")}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        ASSERT_TRUE(WaitForWholePicture());
        const std::vector<unsigned char> before = vxtest::ReadViewPixels(*view);
        const int drawsBefore = view->GetSceneDrawCount();
        auto* box = dynamic_cast<wxComboBox*>(focal.panel->GetItemWindow(step.row));
        ASSERT_NE(box, nullptr);
        vxtest::ChooseComboText(box, step.entry);
        EXPECT_TRUE(vxtest::WaitUntil([&] { return view->GetSceneDrawCount() > drawsBefore; }, 20000))
            << "the view drew after the choice";
        view->Refresh(false);
        view->Update();
        ASSERT_TRUE(WaitForWholePicture());
        EXPECT_EQ(view->GetLastPaintSampleCount(), kSamples);

        const std::vector<unsigned char> shown = vxtest::ReadViewPixels(*view);
        EXPECT_GT(vxtest::CountDifferingPixels(before, shown, view->GetClientSize()), 0) << "the blur moved the picture";
        ASSERT_TRUE(PaintWhole());
        EXPECT_EQ(vxtest::CountDifferingPixels(shown, vxtest::ReadViewPixels(*view), view->GetClientSize()), 0)
            << "the view shows what a whole paint from there shows";
    }
}

} // namespace
