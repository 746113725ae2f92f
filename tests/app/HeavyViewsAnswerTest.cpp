// Views at the heaviest values their dialogs offer, on a software renderer,
// with the window pinged throughout: a timer on the window's own loop notes
// the longest time between two of its ticks, and the process's resident
// memory is read at each. An ensemble of the most samples is drawn a batch
// at a time, the picture so far shown, and a change starts it again at once;
// the Ensemble slider dragged end to end never holds the window; off-screen
// targets of 4096 in four views are lowered within the texture
// memory limit, said once, and draw what a view chosen at the lowered size
// draws.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/notebook.h>
#include <wx/slider.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/image.h>
#include <wx/uiaction.h>

#include "AnswerKit.h"
#include "SlotZeroWindow.h"
#include "app/CameraPathGUI.h"
#include "app/Main.h"
#include "app/Preference.h"
#include "app/PreferenceGUI.h"
#include "core/CommandIds.h"
#include "core/DF3SeqCtrl.h"
#include "render/PreviewProperty.h"
#include "scene/CameraPathCtrl.h"
#include "support/RealInput.h"
#include "support/ViewPixels.h"
#include "view/SnapshotSaver.h"
#include "widgets/MultiNumericalInputsPanel.h"

namespace {

using apptest::Flush;
using Clock = std::chrono::steady_clock;

// What the window may take to answer any input.
constexpr double kAnswerMs = 2000.0;

double MsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A timer on the window's loop every 20 ms: the longest wait between two
// ticks is the longest the window held any input back; each tick also reads
// the resident memory and lets the case watch what the views show.
class Ping {
public:
    explicit Ping(std::function<void()> onTick = {}) : onTick(std::move(onTick))
    {
        timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            const Clock::time_point now = Clock::now();
            longestMs = std::max(longestMs, std::chrono::duration<double, std::milli>(now - last).count());
            last = now;
            peakMB = std::max(peakMB, apptest::ResidentMegabytes());
            ++ticks;
            if (this->onTick) this->onTick();
        });
        last = Clock::now();
        timer.Start(20);
    }
    ~Ping() { timer.Stop(); }
    double longestMs = 0.0;
    double peakMB = 0.0;
    int ticks = 0;

private:
    std::function<void()> onTick;
    wxTimer timer;
    Clock::time_point last;
};

class HeavyViews : public apptest::SlotZeroWindow {
protected:
    // A 48-voxel cloud in slot 0, shown in one view of a 1000 x 800 window,
    // drawn off screen in camera-facing layers.
    MainGLCanvas_cls* ShowCloud(int layout)
    {
        ShowWithDataInSlotZero("cloud000.df3", 48, [](uint32_t x, uint32_t y, uint32_t z) {
            return (x * 3 + y * 5 + z * 7) % 200 + 30;
        });
        if (HasFatalFailure()) return nullptr;
        frame->SetSize(1000, 800);
        WidgetCommon_cls::PostCommandEvent(frame, cmd::PanelLayoutFirst + layout);
        Flush();
        MainGLCanvas_cls* view = frame->GetCanvas(0);
        EXPECT_TRUE(vxtest::WaitUntil([&] { return view->IsShownOnScreen() && view->GetClientSize().x > 150; }));
        PreviewProperty_cls& preview = *GetPreviewProperty();
        preview.previewType3D.value = 1;
        return view->IsShownOnScreen() ? view : nullptr;
    }
    void UseEnsemble(int samples)
    {
        cameras = frame->GetCameraPaths().GetList();
        ASSERT_NE(cameras, nullptr);
        cameras->ensembleSamples.value = samples;
        cameras->useEnsemble.flag = true;
    }
    // Asks the view for a new picture, as a change of what it shows does,
    // and runs the loop until its whole ensemble is drawn.
    bool DrawWhole(MainGLCanvas_cls* view, int limitMs = 120000)
    {
        view->GetWantedState().ForceRedraw();
        view->Refresh(false);
        const int before = view->GetSceneDrawCount();
        return vxtest::WaitUntil([&] { return view->GetSceneDrawCount() != before && !view->IsPaintDue(); }, limitMs);
    }

    CameraPathCtrl_cls* cameras = nullptr;
};

// The side of the "FBO Size" choice at `index`, and the index of a side.
int TargetSide(uint32_t index) { return 256 << index; }
uint32_t TargetIndex(int side)
{
    uint32_t index = 0;
    while (TargetSide(index) < side) ++index;
    return index;
}

// "FBO(HDR)" at 4096 x 4096, the largest "FBO Size", in each of four views:
// their targets together stay within the texture memory limit (each view
// draws at the largest size its share holds and the status line says so),
// the resident memory grows by no more than that, the window answers
// throughout, and a view lowered so draws what a view chosen at that size
// draws.
TEST_F(HeavyViews, FourViewsAtTheLargestTargetStayWithinTheMemoryLimitAndAnswer)
{
    MainGLCanvas_cls* view = ShowCloud(3);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(vxtest::WaitUntil([this] { return frame->GetCanvas(3)->IsShownOnScreen(); }));
    GetPreviewProperty()->normalQuality.value = 2;
    for (const apptest::ViewDraw& draw : apptest::DrawShownViews(frame, 60000, 60000))
        ASSERT_GE(draw.answeredMs, 0.0) << "view " << draw.view << " drew on screen";
    const double before = apptest::ResidentMegabytes();

    for (int i = 0; i < 4; ++i) {
        frame->GetCanvas(i)->useFBO.flag = true;
        frame->GetCanvas(i)->fboSize.value = TargetIndex(4096);
    }
    Ping ping;
    for (const apptest::ViewDraw& draw : apptest::DrawShownViews(frame, 120000, 120000))
        ASSERT_GE(draw.answeredMs, 0.0) << "view " << draw.view << " drew off screen";
    ASSERT_TRUE(vxtest::WaitUntil([&] { return ping.ticks > 3; }));
    const double limitMB = frame->GetDataController()->textureLimit.value;
    uint64_t held = 0;
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(frame->GetCanvas(i)->DrawsOffscreen()) << "view " << i;
        held += frame->GetCanvas(i)->GetHeldTargetBytes();
    }
    const int side = view->GetOffscreenSize();
    RecordProperty("longestMs", static_cast<int>(ping.longestMs));
    RecordProperty("grownMB", static_cast<int>(ping.peakMB - before));
    std::printf("four views at 4096: drawn at %d, longest answer %.0f ms, resident %.0f -> peak %.0f MB, targets %.0f MB\n",
                side, ping.longestMs, before, ping.peakMB, held / 1048576.0);
    EXPECT_LT(ping.longestMs, kAnswerMs) << "the window answered throughout";
    EXPECT_GT(held, 0u);
    EXPECT_LE(held / 1048576.0, limitMB) << "the targets held stay within the limit";
    EXPECT_LT(ping.peakMB - before, 2.0 * limitMB) << "and so does the memory the process took";
    ASSERT_LT(side, 4096);
    ASSERT_TRUE(vxtest::WaitUntil([&] {
        return frame->GetStatusBar()->GetStatusText(0).Find(wxString::Format(
                   wxT("draws off screen at %d x %d, not the FBO Size 4096 x 4096"), side, side)) != wxNOT_FOUND;
    })) << frame->GetStatusBar()->GetStatusText(0);

    const std::vector<unsigned char> lowered = vxtest::ReadViewPixels(*view);
    view->fboSize.value = TargetIndex(side);
    for (const apptest::ViewDraw& draw : apptest::DrawShownViews(frame, 120000, 120000))
        ASSERT_GE(draw.answeredMs, 0.0);
    EXPECT_EQ(view->GetOffscreenSize(), side);
    EXPECT_EQ(vxtest::CountDifferingPixels(lowered, vxtest::ReadViewPixels(*view), view->GetClientSize()), 0)
        << "the view lowered draws what the size chosen draws";
}

// "Tex Crit" typed in Preferences > Memory while a view draws lowered below
// its "FBO Size": raised, the view draws at the chosen size again at once (the
// dialog open, nothing else asking for a paint) and the status line no longer
// says it is lowered; lowered again, the view follows the other way.
TEST_F(HeavyViews, TheTextureLimitTypedInPreferencesResizesTheTargetsAtOnceAndTheStatusLineFollows)
{
    MainGLCanvas_cls* view = ShowCloud(0);
    ASSERT_NE(view, nullptr);
    DF3SeqCtrl_cls& data = *frame->GetDataController();
    const uint32_t limitBefore = data.textureLimit.value;
    struct LimitBack {
        DF3SeqCtrl_cls& data;
        uint32_t value;
        ~LimitBack() { data.textureLimit.value = value; }
    } limitBack{data, limitBefore};
    // One target of 1024 takes 12 MB, one of 512 3 MB.
    data.textureLimit.value = 4;
    view->useFBO.flag = true;
    view->fboSize.value = TargetIndex(1024);
    ASSERT_TRUE(DrawWhole(view));
    ASSERT_EQ(view->GetOffscreenSize(), 512);
    const wxString lowered = wxT("draws off screen at 512 x 512, not the FBO Size 1024 x 1024");
    ASSERT_TRUE(vxtest::WaitUntil([&] { return frame->GetStatusBar()->GetStatusText(0).Find(lowered) != wxNOT_FOUND; }));

    WidgetCommon_cls::PostCommandEvent(frame, cmd::Preference);
    Flush();
    auto* dialog = dynamic_cast<PreferenceGUI_cls*>(frame->GetPreferences()->GetDialog());
    ASSERT_NE(dialog, nullptr);
    wxNotebook* book = dialog->GetNotebook();
    for (size_t page = 0; page < book->GetPageCount(); ++page)
        if (book->GetPageText(page) == wxT("Memory")) book->SetSelection(page);
    auto* texCrit = dynamic_cast<wxTextCtrl*>(dialog->GetMemoryPage()->GetItemWindow(1));
    ASSERT_NE(texCrit, nullptr);
    ASSERT_TRUE(vxtest::WaitUntil([&] { return texCrit->IsShownOnScreen(); }));
    const auto type = [&](const wxString& value) {
        vxtest::ClickMiddle(texCrit);
        vxtest::WaitUntil([&] { return texCrit->HasFocus(); });
        texCrit->SelectAll();
        vxtest::TypeText(value);
        vxtest::TypeKey(WXK_RETURN);
    };
    const struct {
        const char* typed;
        int side;
        bool saysLowered;
    } steps[] = {{"100", 1024, false}, {"4", 512, true}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.typed);
        type(wxString::FromUTF8(step.typed));
        ASSERT_TRUE(vxtest::WaitUntil([&] { return data.textureLimit.value == static_cast<uint32_t>(std::stoi(step.typed)); }));
        EXPECT_TRUE(vxtest::WaitUntil([&] {
            return view->GetHeldTargetBytes() == view->CountNeededTargets() * MainGLCanvas_cls::TargetBytes(step.side) &&
                   !view->IsPaintDue();
        }, 10000)) << "the view draws at " << step.side << " without another reason to paint";
        EXPECT_TRUE(vxtest::WaitUntil([&] {
            return (frame->GetStatusBar()->GetStatusText(0).Find(lowered) != wxNOT_FOUND) == step.saysLowered;
        })) << frame->GetStatusBar()->GetStatusText(0);
    }
    dialog->Close();
    Flush();
}

// An ensemble at the slider's end (255, of which a view draws 64) of a
// view whose sample takes a good part of a second: drawn a batch at a time
// with the window answering, the picture so far shown at several counts on
// the way; a change meanwhile starts it again at once, not after the
// samples left of the old picture; and the whole picture is the one a
// whole paint draws.
TEST_F(HeavyViews, AnEnsembleIsDrawnInBatchesWithTheWindowAnsweringAndAChangeStartsItAgain)
{
    MainGLCanvas_cls* view = ShowCloud(0);
    ASSERT_NE(view, nullptr);
    view->useFBO.flag = true;
    view->fboSize.value = TargetIndex(512);
    GetPreviewProperty()->normalQuality.value = 2;
    UseEnsemble(255);
    if (HasFatalFailure()) return;

    std::set<int> shownCounts;
    {
        Ping ping([&] {
            if (view->IsEnsembleDue()) shownCounts.insert(view->GetEnsembleDone());
        });
        const Clock::time_point start = Clock::now();
        ASSERT_TRUE(DrawWhole(view));
        RecordProperty("wholeMs", static_cast<int>(MsSince(start)));
        RecordProperty("longestMs", static_cast<int>(ping.longestMs));
        std::printf("ensemble of 64: whole %.0f ms, longest answer %.0f ms, %zu counts shown, peak %.0f MB\n",
                    MsSince(start), ping.longestMs, shownCounts.size(), ping.peakMB);
        EXPECT_LT(ping.longestMs, kAnswerMs) << "the window answered throughout";
    }
    EXPECT_EQ(view->GetLastPaintSampleCount(), 64);
    EXPECT_GE(shownCounts.size(), 3u) << "the picture so far was shown on the way";

    // The picture started anew, then the samples asked for changed halfway.
    view->GetWantedState().ForceRedraw();
    view->Refresh(false);
    ASSERT_TRUE(vxtest::WaitUntil([&] { return view->IsEnsembleDue() && view->GetEnsembleDone() > 0; }));
    const int doneBefore = view->GetEnsembleDone();
    cameras->ensembleSamples.value = 16;
    frame->RefreshCanvas(-1, false);
    const Clock::time_point changed = Clock::now();
    ASSERT_TRUE(vxtest::WaitUntil([&] { return view->GetEnsembleTotal() == 16; }, 60000));
    const double restartMs = MsSince(changed);
    RecordProperty("restartMs", static_cast<int>(restartMs));
    EXPECT_LT(restartMs, kAnswerMs) << "started again after " << doneBefore << " of 64 samples";
    ASSERT_TRUE(vxtest::WaitUntil([&] { return !view->IsPaintDue(); }, 60000));
    EXPECT_EQ(view->GetLastPaintSampleCount(), 16);

    const std::vector<unsigned char> shown = vxtest::ReadViewPixels(*view);
    ASSERT_TRUE(DrawWhole(view));
    EXPECT_EQ(vxtest::CountDifferingPixels(shown, vxtest::ReadViewPixels(*view), view->GetClientSize()), 0)
        << "the ensemble drawn in batches is the one drawn whole";
}

// "Save Snapshot" asked while an ensemble is drawn, then the view turned by
// a drag before the last batch: the file holds the whole ensemble at rest,
// the picture a snapshot asked at rest saves (not the one sample of fewer
// layers a paint for the mouse draws).
TEST_F(HeavyViews, ASnapshotAskedDuringAnEnsembleHoldsTheWholeEnsembleThoughTheMouseTurnsTheView)
{
    namespace fs = std::filesystem;
    MainGLCanvas_cls* view = ShowCloud(0);
    ASSERT_NE(view, nullptr);
    view->useFBO.flag = true;
    view->fboSize.value = TargetIndex(512);
    view->showOtherCam.flag = false;
    GetPreviewProperty()->normalQuality.value = 2;
    UseEnsemble(16);
    if (HasFatalFailure()) return;
    const auto snapshot = [&](const fs::path& file, const std::function<void()>& meanwhile) {
        fileAnswer = wxString(file.string());
        WidgetCommon_cls::PostCommandEvent(frame, cmd::SaveSnapshot);
        meanwhile();
        EXPECT_TRUE(vxtest::WaitUntil([&] { return fs::exists(file); }, 120000)) << file;
        core->GetSnapshotSaver().Shutdown();
        fileAnswer.clear();
        wxImage image;
        return image.LoadFile(wxString(file.string()), wxBITMAP_TYPE_PNG) ? image : wxImage();
    };
    // The drag is under way (a paint for the mouse drawn) when the snapshot
    // is asked; it moves on once the snapshot's ensemble has started.
    wxUIActionSimulator input;
    const wxSize size = view->GetClientSize();
    const auto moveTo = [&](int step) {
        input.MouseMove(view->ClientToScreen(wxPoint(size.x / 2 + 10 * step, size.y / 2)));
        vxtest::LetInputArrive();
    };
    moveTo(0);
    input.MouseDown();
    moveTo(1);
    ASSERT_TRUE(vxtest::WaitUntil([&] { return !view->IsEnsembleDue(); }));
    int doneAtMove = -1;
    const wxImage turned = snapshot(dir / "turned.png", [&] {
        ASSERT_TRUE(vxtest::WaitUntil([&] { return view->GetEnsembleTotal() == 16 && view->IsEnsembleDue(); }));
        doneAtMove = view->GetEnsembleDone();
        for (int step = 2; step <= 4; ++step) moveTo(step);
        input.MouseUp();
        vxtest::LetInputArrive();
    });
    EXPECT_LT(doneAtMove, 16);
    ASSERT_TRUE(vxtest::WaitUntil([&] { return !view->IsPaintDue(); }, 120000));
    ASSERT_TRUE(turned.IsOk());
    const wxImage atRest = snapshot(dir / "rest.png", [] {});
    ASSERT_TRUE(atRest.IsOk());
    ASSERT_EQ(turned.GetSize(), atRest.GetSize());
    int differing = 0;
    const unsigned char* a = turned.GetData();
    const unsigned char* b = atRest.GetData();
    for (int i = 0; i < turned.GetWidth() * turned.GetHeight() * 3; ++i) differing += std::abs(a[i] - b[i]) > 2;
    EXPECT_EQ(differing, 0) << "the snapshot asked before the drag is the whole ensemble the view rests at";
}

// The Ensemble samples slider of View and Camera Configure dragged end to
// end through the X server, as a hand drags it: the window answers
// throughout (each step asks the views for a repaint; the asks that come
// before a paint make one, and a paint draws one batch), and the view ends
// with the whole ensemble of the slider's end.
TEST_F(HeavyViews, DraggingTheEnsembleSliderEndToEndLeavesTheWindowAnswering)
{
    MainGLCanvas_cls* view = ShowCloud(0);
    ASSERT_NE(view, nullptr);
    view->useFBO.flag = true;
    view->fboSize.value = TargetIndex(512);
    GetPreviewProperty()->normalQuality.value = 2;
    UseEnsemble(1);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(DrawWhole(view));

    WidgetCommon_cls::PostCommandEvent(frame, cmd::ViewCameraConfig);
    Flush();
    auto* hold = dynamic_cast<CameraDialogHold_cls*>(cameras->GetDialog());
    ASSERT_NE(hold, nullptr) << "View and Camera Configure is open";
    wxNotebook* book = hold->GetDialog()->GetCameraNotebook();
    wxSlider* slider = nullptr;
    for (size_t page = 0; page < book->GetPageCount(); ++page) {
        if (book->GetPageText(page) != wxT("Ensemble")) continue;
        book->SetSelection(page);
        for (wxWindow* child : book->GetPage(page)->GetChildren())
            if (auto* found = dynamic_cast<wxSlider*>(child)) slider = found;
    }
    ASSERT_NE(slider, nullptr) << "the Ensemble page has its slider";
    ASSERT_TRUE(vxtest::WaitUntil([&] { return slider->IsShownOnScreen(); }));
    ASSERT_EQ(slider->GetMax(), 255);

    const int drawsBefore = view->GetSceneDrawCount();
    Ping ping;
    wxUIActionSimulator input;
    const wxSize size = slider->GetClientSize();
    const int y = size.y / 2;
    const auto moveTo = [&](int x) { input.MouseMove(slider->ClientToScreen(wxPoint(x, y))); };
    // Pressed in the middle (the knob jumps there) and moved at once: a
    // press held still turns GTK's slider to fine steps. Then past the left
    // end and on past the right end, the loop running between two moves.
    moveTo(size.x / 2);
    vxtest::LetInputArrive();
    input.MouseDown();
    moveTo(size.x / 2 - 10);
    vxtest::LetInputArrive();
    constexpr int kSteps = 20;
    for (int step = 1; step <= kSteps / 4; ++step) {
        moveTo(size.x / 2 - 10 - (size.x / 2 + 10) * step / (kSteps / 4));
        vxtest::LetInputArrive();
    }
    const int leftEnd = cameras->ensembleSamples.value;
    for (int step = 1; step <= kSteps; ++step) {
        moveTo(-20 + (size.x + 40) * step / kSteps);
        vxtest::LetInputArrive();
    }
    input.MouseUp();
    EXPECT_EQ(leftEnd, 1) << "the knob went to the left end";
    ASSERT_TRUE(vxtest::WaitUntil([&] { return cameras->ensembleSamples.value == 255; })) << cameras->ensembleSamples.value;
    const Clock::time_point released = Clock::now();
    ASSERT_TRUE(vxtest::WaitUntil([&] { return view->GetEnsembleTotal() == 64 && !view->IsPaintDue(); }, 120000));
    const int draws = view->GetSceneDrawCount() - drawsBefore;
    RecordProperty("longestMs", static_cast<int>(ping.longestMs));
    std::printf("slider dragged: longest answer %.0f ms, %d pictures started, whole %.0f ms after the release, peak %.0f MB\n",
                ping.longestMs, draws, MsSince(released), ping.peakMB);
    EXPECT_LT(ping.longestMs, kAnswerMs) << "the window answered throughout";
    EXPECT_EQ(view->GetLastPaintSampleCount(), 64);
    EXPECT_LE(draws, kSteps + kSteps / 4 + 2) << "no more pictures than steps";
}

} // namespace
