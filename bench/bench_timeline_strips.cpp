// One picture of the memory strip (1200 x 22 pixels) over a 2400-frame scene
// shown whole, with four slots whose tiny frames are in mixed states of
// preparation (nothing, partly read, read with partly built copies, complete
// with textures) and a key mark on every frame, so every column draws its
// mark and up to four bars of each kind.
//
// Reference, in the same run: a plain loop drawing the same rectangles,
// recorded from our pass, with the same pens and brushes on the same memory
// DC after the same background clear: the least that picture can cost. The
// goal is a ratio of at most 1.3 and a paint far below the 25 ms idle period.
//
// The 2400 numbered names are links to one file, as in bench_playback_memory;
// every slot reads the same names.
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/init.h>

#include "BenchReport.h"
#include "app/TLPanelMemory.h"
#include "core/DF3SeqCtrl.h"
#include "core/SceneTime.h"
#include "platform/Clock.h"
#include "support/LinkedFrames.h"

namespace {

constexpr int kFrames = 2400;
constexpr int kWidth = 1200;
constexpr int kHeight = 22;

class BenchApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

// Every reading is 30 ms after the last, so each preparation step does one
// unit of its job and frames can be left part-way.
class SteppingClock : public platform::Clock {
public:
    platform::SteadyTime Now() const override
    {
        return platform::SteadyTime{} + std::chrono::hours(1) + std::chrono::milliseconds(30) * ticks.fetch_add(1);
    }
    mutable std::atomic<int64_t> ticks{0};
};

// State by (frame + slot) % 4: 0 nothing, 1 a few slices read, 2 read with
// copies half built, 3 complete.
void PrepareMixed(DF3SeqCtrl_cls& ctrl)
{
    SteppingClock clock;
    platform::SetClock(&clock);
    for (int32_t s = 0; s < DF3SeqCtrl_cls::kSlotCount; ++s) {
        DF3Seq_cls& slot = ctrl.GetSlot(s);
        for (int32_t f = 0; f < kFrames; ++f) {
            const int state = (f + s) % 4;
            const int steps[4] = {0, 3, 12, 0};
            for (int i = 0; i < steps[state]; ++i) slot.PrepareFrame(f, false, false);
            if (state == 3) slot.PrepareFrame(f, true, false);
        }
    }
    platform::SetClock(nullptr);
}

double ThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

struct Pens {
    std::vector<wxPen> pens;
    std::vector<wxBrush> brushes;
};

Pens PensOf(const StripDrawLog& log)
{
    Pens made;
    for (const StripDrawLog::Rect& r : log.rects) {
        made.pens.push_back(r.pen.IsOk() ? wxPen(r.pen) : *wxTRANSPARENT_PEN);
        made.brushes.push_back(r.brush.IsOk() ? wxBrush(r.brush) : *wxTRANSPARENT_BRUSH);
    }
    return made;
}

} // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "bench_timeline_strips: needs a display (run under xvfb-run)\n");
        return 1;
    }
    wxApp::SetInstance(new BenchApp);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit()) return 1;

    const auto dir =
        std::filesystem::temp_directory_path() / ("voxlume-bench-strip-" + std::to_string(::getpid()));
    const auto first = vxbench::WriteLinkedFrames(dir, "strip", kFrames, 4, 4, 8,
                                                  [](size_t i, uint32_t z) { return static_cast<unsigned char>(i + z); });
    int status = 0;
    {
        SceneTime_cls time;
        DF3SeqCtrl_cls ctrl(nullptr, nullptr, &time);
        for (int32_t s = 0; s < DF3SeqCtrl_cls::kSlotCount; ++s) {
            DF3Seq_cls& slot = ctrl.GetSlot(s);
            if (!slot.AddFileSequence(wxString::FromUTF8(first.string()), false, true)) std::abort();
            slot.AssignFrames();
        }
        PrepareMixed(ctrl);
        time.currentFrame = 1200;
        time.Update(false);
        for (int32_t f = 0; f <= time.GetSceneLength(); ++f) time.MarkFrame(f);

        auto* frame = new wxFrame(nullptr, wxID_ANY, "bench");
        auto* strip = new TLPanelMemory_cls(frame, wxID_ANY, wxPoint(0, 0), wxSize(kWidth, kHeight), time, &ctrl);
        wxBitmap bitmap(kWidth, kHeight, 24);
        wxMemoryDC dc(bitmap);

        StripDrawLog log;
        strip->SetDrawLog(&log);
        strip->Render(dc);
        strip->SetDrawLog(nullptr);
        size_t columns = 0;
        for (const StripDrawLog::Rect& r : log.rects)
            if (r.y == 20 && r.h == 2 && r.brush == *wxBLACK) ++columns;
        const Pens pens = PensOf(log);

        const auto [ours, ref] = vxbench::PairedMedianSeconds(
            41, [&] { strip->Render(dc); },
            [&] {
                dc.SetBackground(wxBrush(wxColour(216, 216, 216)));
                dc.Clear();
                const wxPen* pen = nullptr;
                const wxBrush* brush = nullptr;
                for (size_t i = 0; i < log.rects.size(); ++i) {
                    const StripDrawLog::Rect& r = log.rects[i];
                    if (pen != &pens.pens[i] && (!pen || *pen != pens.pens[i])) dc.SetPen(*(pen = &pens.pens[i]));
                    if (brush != &pens.brushes[i] && (!brush || *brush != pens.brushes[i]))
                        dc.SetBrush(*(brush = &pens.brushes[i]));
                    dc.DrawRectangle(r.x, r.y, r.w, r.h);
                }
            });
        // On a shared machine the wall time of a paint includes waiting for a
        // core; the thread's own time tells what one paint costs.
        constexpr int kCpuRuns = 20;
        const double cpuStart = ThreadCpuSeconds();
        for (int i = 0; i < kCpuRuns; ++i) strip->Render(dc);
        const double paintCpu = (ThreadCpuSeconds() - cpuStart) / kCpuRuns;
        char paintMs[32];
        char paintCpuMs[32];
        std::snprintf(paintMs, sizeof paintMs, "%.3f", ours * 1000.0);
        std::snprintf(paintCpuMs, sizeof paintCpuMs, "%.3f", paintCpu * 1000.0);
        vxbench::Report("timeline_memory_strip_2400x4", ours, ref,
                        {{"columns", std::to_string(columns)},
                         {"paint_ms", paintMs},
                         {"paint_cpu_ms", paintCpuMs},
                         {"rects", std::to_string(log.rects.size())}});
        if (columns == 0) status = 1;
        dc.SelectObject(wxNullBitmap);
        frame->Destroy();
        wxTheApp->ProcessPendingEvents();
    }
    std::filesystem::remove_all(dir);
    wxEntryCleanup();
    return status;
}
