#pragma once
// The scene's clock.
//
// Frames run 0 .. length and a frame's normalised time is frame / length (0
// when the length is 0), the time every key-framed parameter is evaluated at.
// Two ranges sit inside the scene: the work area, which playback and
// rendering use, and the active area, which the time line shows. The current
// frame always stays on a multiple of the play step: stepping moves by whole
// steps and rounds down, and past an end it either stops there or, with
// repeat on, wraps to the other end.
//
// Time remap maps a scene frame to the data frame shown at it through the
// one-component curve "TimeRemap"; switching it on makes the identity map
// (key 0 at time 0, key length at time 1, both automatic) so nothing jumps.
// Data frames are never negative; the integer data frame takes a remap value
// a hair below a whole number (4.999995) as that number.
//
// The nine settings are configuration items, written as one line each, with
// the "--TimeRemap" block after them while remap is on. Values read from a
// file are kept usable: a step below 1 reads as 1, a negative length as 0 and
// a length above kMaxSceneLength as that limit (the key marks hold one flag
// per frame), and the area bounds are held within 0..kMaxSceneLength, so
// loops over an area stay finite and the zoom's arithmetic cannot overflow;
// ClampAreas then fits them to the scene.
//
// Changes are told to the time-line window through TimeLineLink_cls and the
// drawing values are published with PublishTimeLineGlobals. GUI thread only.
#include <cstdint>
#include <istream>
#include <vector>

#include <wx/string.h>

#include "core/ConfItem.h"
#include "core/Parameter.h"
#include "core/SceneTimeLinks.h"

constexpr int32_t kMaxSceneLength = 1000000;

class SceneTime_cls {
public:
    SceneTime_cls();
    SceneTime_cls(const SceneTime_cls&) = delete;
    SceneTime_cls& operator=(const SceneTime_cls&) = delete;

    // Links (not owned); null restores the defaults.
    void SetTimeLineLink(TimeLineLink_cls* link) { timeLine = link; }
    void SetFrameReadiness(FrameReadiness_cls* readiness) { frameReadiness = readiness; }
    void SetFrameHold(FrameHold_cls* hold) { frameHold = hold; }
    // Asked by the user's ways of moving the frame or the areas (keys,
    // buttons, the time line, the frame field), never by the runs.
    bool RefuseUserMove() { return frameHold && frameHold->RefuseFrameMove(); }

    // ---- frames and times (frame -1 is the current frame)
    double GetTime(int32_t f = -1) const;
    int32_t FrameOfTime(double t) const;
    void SetTime(double t) { currentFrame = FrameOfTime(t); }
    double GetActiveMinTime() const { return GetTime(activeMin.value); }
    double GetActiveMaxTime() const { return GetTime(activeMax.value); }
    double GetWorkAreaMinTime() const { return GetTime(workMin.value); }
    double GetWorkAreaMaxTime() const { return GetTime(workMax.value); }
    int32_t GetStepIndex() const;
    bool IsInWorkArea(int32_t f) const;
    static int32_t TickStep(int32_t span);
    double GetDataFrame(int32_t f = -1);
    int32_t GetDataFrameIndex(int32_t f = -1);

    // ---- moving the current frame
    // The frame n steps away, wrapped or clamped; changes nothing.
    int32_t StepFrame(int32_t n, bool inWorkArea, bool mayWrap) const;
    void SetFrame(int32_t n, bool inWorkArea);
    void SetCurrentFrame(int32_t f);
    void JumpToLoadBoundary(int32_t direction);
    void PrevKey();
    void NextKey();
    void ClampToWorkArea();

    // ---- areas and length
    void SetWorkAreaMin();
    void SetWorkAreaMax();
    void ZoomOut();
    void ZoomIn();
    void ClampAreas();
    void ResetAreas(int32_t n);
    void SetSceneLength(int32_t n);
    void OnSceneLengthChanged();
    void ResizeKeyMarks();
    void RemapKeyFrames(double factor);

    // ---- time remap, updating and text
    void SetUseTimeRemap(bool b);
    void Update(bool relayout);
    void PublishTimeGlobals();
    void ShowCurrentFrame();
    wxString ToConfigText();
    // Offers one line; reads the remap block from the stream after its tag.
    void ParseConfig(std::istream& stream, const wxString& line);

    // ---- accessors
    int32_t GetSceneLength() const { return length.value; }
    int32_t GetCurrentFrame() const { return currentFrame; }
    int32_t GetStep() const { return step.value < 1 ? 1 : step.value; }
    bool IsTimeRemapOn() const { return useTimeRemap.flag; }
    bool IsRepeatOn() const { return repeat.flag; }
    Parameter_cls& GetTimeRemap() { return timeRemap; }
    ConfItemList_cls& GetItems() { return items; }
    // Marks one frame in the key marks (ignored outside them).
    void MarkFrame(int32_t f);
    bool IsFrameMarked(int32_t f) const;

    uint8_t playing = 0;
    int32_t playMode = 3;      // 0 textures, 1 ordered copies, 2 voxels, 3 no wait
    int32_t playDirection = 1; // 1 forward, -1 backward
    Parameter_cls timeRemap;
    int32_t currentFrame = 0;
    ConfItemList_cls items;
    ConfItemINT_cls length;
    ConfItemINT_cls workMin;
    ConfItemINT_cls workMax;
    ConfItemINT_cls activeMin;
    ConfItemINT_cls activeMax;
    ConfItemBOOL_cls useTimeRemap;
    ConfItemINT_cls step;
    static constexpr int32_t kMostStep = 30;
    ConfItemBOOL_cls repeat;
    ConfItemUINT_cls lengthType; // 0 keys keep their times, 1 their frames
    // One flag per frame: the frames holding a key of a shown row.
    std::vector<uint8_t> keyMarks;
    int32_t previousLength = 99;

private:
    // Keeps values read from a file within what the clock can work with.
    void SanitizeItems();
    TimeLineLink_cls& TimeLine();
    bool IsReady(int32_t f);

    TimeLineLink_cls* timeLine = nullptr;
    FrameReadiness_cls* frameReadiness = nullptr;
    FrameHold_cls* frameHold = nullptr;
};
