// The slot's share of the memory policy: readiness for playback, frame ages,
// eviction and prefetching. The controller (DF3SeqCtrl) holds the limits, the
// totals and the prefetch window and calls these for each slot in turn.
#include <algorithm>
#include <limits>

#include "core/DF3Seq.h"
#include "core/SceneTime.h"

namespace {

bool HasTextureMemory(const DF3Frame_cls& frame) { return frame.HasTextures() || frame.IsGeneratingTextures(); }

bool Uses3DTexture()
{
    const FrameTextureBackend_cls* backend = GetFrameTextureBackend();
    return backend && backend->Uses3DTexture();
}

// Ages stop at the top of their range instead of wrapping back to young.
uint32_t Older(uint32_t age, uint32_t increment)
{
    return age > std::numeric_limits<uint32_t>::max() - increment ? std::numeric_limits<uint32_t>::max() : age + increment;
}

int32_t OlderMemory(int32_t age, uint32_t increment)
{
    const uint32_t grown = Older(static_cast<uint32_t>(std::max(age, 0)), increment);
    return static_cast<int32_t>(std::min<uint32_t>(grown, std::numeric_limits<int32_t>::max()));
}

void MakeYoung(DF3Frame_cls& frame)
{
    frame.textureAge = 0;
    frame.memoryAge = 0;
}

} // namespace

bool DF3Seq_cls::IsFrameReady(int32_t sceneFrame)
{
    if (!sceneTime->IsInWorkArea(sceneFrame)) return false;
    if (Controller().IsQuickShow()) return true;
    if (sequences.empty()) return true;
    const DF3Frame_cls& frame = GetFrame(GetFrameIndex(sceneFrame));
    switch (sceneTime->playMode) {
    case 0:
        return frame.IsUploadDone();
    case 1:
        return frame.HasXY();
    case 2:
        return frame.HasVolume();
    default:
        return true;
    }
}

void DF3Seq_cls::UpdateAges()
{
    if (!sceneTime->playing) sceneTime->playDirection = 0;
    if (playList.size() != static_cast<size_t>(lastFrameIndex) + 1) BuildPlayList();
    MakeYoung(GetCurrentFrame());

    int32_t windowStart = 0;
    int32_t windowEnd = 0;
    Controller().GetPrefetchWindow(windowStart, windowEnd);
    const int32_t direction = sceneTime->playDirection;
    const int32_t currentScene = sceneTime->GetCurrentFrame();
    for (int32_t i = 0; i <= lastFrameIndex; ++i) {
        DF3Frame_cls& frame = frames[static_cast<size_t>(i)];
        const bool played = playList[static_cast<size_t>(i)] != 0;
        uint32_t increment = played ? 1 : 6;
        if ((direction == 1 && i < currentScene) || (direction == -1 && i > currentScene)) increment *= 3;
        if (HasTextureMemory(frame)) frame.textureAge = Older(frame.textureAge, increment);
        if (frame.HasVolume()) frame.memoryAge = OlderMemory(frame.memoryAge, increment);
        if (played && windowStart < i && i < windowEnd) MakeYoung(frame);
    }
}

bool DF3Seq_cls::EvictStep(bool margins)
{
    const int32_t current = GetFrameIndex(-1);
    if (current != lastEvictedFrame) UpdateAges();
    lastEvictedFrame = current;

    MaxPick texturePick;
    MaxPick copyPick;
    MaxPick blockPick;
    for (int32_t i = 0; i <= lastFrameIndex; ++i) {
        if (i == current) continue;
        const DF3Frame_cls& frame = frames[static_cast<size_t>(i)];
        const uint32_t memoryAge = static_cast<uint32_t>(std::max(frame.memoryAge, 0));
        if (HasTextureMemory(frame)) texturePick.Offer(i, frame.textureAge);
        if (frame.HasXY()) copyPick.Offer(i, memoryAge);
        if (frame.HasVolume()) blockPick.Offer(i, memoryAge);
    }

    // The margins keep housekeeping after a blocking preparation from
    // freeing frames for a few MB that the next idle call sorts out anyway.
    const uint64_t margin[3] = {margins ? 8u : 0u, margins ? 16u : 0u, margins ? 24u : 0u};
    const SlotMemoryFigures memory = Controller().GetMemoryFigures();
    auto over = [&](int kind) { return memory.total[kind] > memory.limit[kind] + margin[kind]; };

    int32_t freed = 0;
    if (over(0) && texturePick.index >= 0) {
        frames[static_cast<size_t>(texturePick.index)].DeleteTexturesStep(true, false);
        ++freed;
    }
    if (!Uses3DTexture() && over(1) && copyPick.index >= 0) {
        frames[static_cast<size_t>(copyPick.index)].FreeXY();
        ++freed;
    }
    if (over(2) && blockPick.index >= 0) {
        frames[static_cast<size_t>(blockPick.index)].FreeVolume();
        ++freed;
    }
    evictionPicks[0] = texturePick.index;
    evictionPicks[1] = copyPick.index;
    evictionPicks[2] = blockPick.index;
    evictionPicks[3] = freed;
    return freed != 0;
}

bool DF3Seq_cls::PrefetchStep()
{
    SlotController_cls& dataController = Controller();
    const bool prefetch = dataController.IsPrefetchOn();
    if (prefetch || playList.size() != static_cast<size_t>(lastFrameIndex) + 1) BuildPlayList();

    int32_t windowStart = 0;
    int32_t windowEnd = 0;
    dataController.GetPrefetchWindow(windowStart, windowEnd);
    const int32_t workMin = sceneTime->workMin.value;
    const int32_t workMax = sceneTime->workMax.value;

    // Answers true when a step other than "nothing to do" was made; an
    // unfinished upload counts too, so each call makes at most one step.
    auto visit = [&](int32_t i) {
        if (i < workMin || i > workMax || !playList[static_cast<size_t>(i)]) return false;
        MakeYoung(frames[static_cast<size_t>(i)]);
        return prefetch && PrepareFrame(i, false, false) != 2;
    };
    // The window is measured in frames of slot 0 and may reach past this
    // slot's last frame, which has no play-list entry.
    const int32_t current = GetFrameIndex(-1);
    const int32_t aheadEnd = std::min(windowEnd, lastFrameIndex + 1);
    for (int32_t i = current; i < aheadEnd; ++i)
        if (visit(i)) return true;
    const int32_t behindEnd = std::max(windowStart, -1);
    for (int32_t j = current; j > behindEnd; --j)
        if (visit(j)) return true;
    return false;
}
