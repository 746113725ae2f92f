// Memory held while 400 frames of 128^3 play through the data controller
// under the default limits (textures 100 MB, copies 200 MB, XY+Z 400 MB).
//
// The loop stands in for the main window's idle handler: each step completes
// the current frame of every slot by non-blocking preparation steps, runs
// housekeeping for a slot (no margins) whenever its step answers that the
// frame is not complete yet, then plays one step. The texture part reports
// its memory but finishes at once (no OpenGL). The case reports the largest
// XY+Z total seen against the limit; the goal is a ratio of at most 1.1 with
// every frame shown.
//
// The 400 numbered names are links to one file, so the disk holds 2 MB while
// every frame is read on its own.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <wx/init.h>

#include "core/AnimationContext.h"
#include "core/DF3SeqCtrl.h"
#include "core/SceneTime.h"
#include "support/LinkedFrames.h"
#include "support/VolumeShownList.h"

namespace {

constexpr uint32_t kSize = 128;
constexpr int kFrames = 400;

} // namespace

int main()
{
    wxInitializer initializer;
    const auto dir = std::filesystem::temp_directory_path() / ("voxlume-bench-play-" + std::to_string(::getpid()));
    const auto first = vxbench::WriteLinkedFrames(dir, "play", kFrames, kSize, kSize, kSize, [](size_t i, uint32_t z) {
        return static_cast<unsigned char>((i * 13 + z * 5) & 0xFF);
    });

    SetSlotFilterListFactory([](DF3Seq_cls&) { return std::make_unique<vxbench::VolumeShownList>(); });
    uint64_t peakMB = 0;
    int shown = 0;
    int steps = 0;
    {
        SceneTime_cls time;
        DF3SeqCtrl_cls ctrl(nullptr, nullptr, &time);
        DF3Seq_cls& slot = ctrl.GetSlot(0);
        if (!slot.AddFileSequence(wxString::FromUTF8(first.string()), false, true)) std::abort();
        slot.AssignFrames();
        time.playing = 1;
        time.playDirection = 1;
        time.playMode = 3;

        auto observe = [&] {
            ctrl.UpdateMemoryUsage();
            peakMB = std::max(peakMB, ctrl.xyzTotalMB);
        };
        for (;;) {
            for (int32_t s = 0; s < DF3SeqCtrl_cls::kSlotCount; ++s) {
                while (!ctrl.PrepareFrame(s, ctrl.GetFrameIndex(s, -1), false, false)) {
                    observe();
                    ctrl.Housekeep(s, false);
                    ++steps;
                }
            }
            observe();
            if (slot.GetCurrentFrame().IsUploadDone()) ++shown;
            if (!ctrl.PlayStep()) break;
        }
    }
    SetSlotFilterListFactory({});
    std::filesystem::remove_all(dir);

    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    const uint64_t limitMB = 400;
    std::printf("BENCH playback_memory peak_mb=%llu limit_mb=%llu ratio=%.3f\n", static_cast<unsigned long long>(peakMB),
                static_cast<unsigned long long>(limitMB), static_cast<double>(peakMB) / static_cast<double>(limitMB));
    std::fflush(stdout);
    std::fprintf(stderr, "playback_memory frames_shown=%d/%d preparation_steps=%d max_rss_mb=%ld\n", shown, kFrames,
                 steps, usage.ru_maxrss / 1024);
    return shown == kFrames ? 0 : 1;
}
