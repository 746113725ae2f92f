#pragma once
// The step counter of a long job cut into 25 ms slices.
//
// Reading a frame, building its ordered copies and making its textures must
// not freeze the views, so each of these jobs works one slice per call and
// remembers how far it came. A step function follows one protocol:
//   1. Start(total) - the total may change between calls; the step is kept,
//      so a started job resumes where it stopped;
//   2. do one unit, set the step to the next unit's index (a step function may
//      advance by a whole chunk and pass the total);
//   3. after each unit - never before the first - ask IsTimeUp(blocking) and
//      stop when it answers true or the total is reached;
//   4. when IsDone, call Finish.
// A non-blocking call therefore always does at least one unit; in blocking
// mode the slice never ends, so the same code runs the job to its end in one
// call. The owner calls Reset whenever the data the job produces is dropped.
//
// The slice is measured on the replaceable platform clock (a steady clock in
// the program, a hand-driven one in tests).
//
// A counter is written by one thread at a time: the GUI thread, or the one
// worker that carries the job; the GUI thread reads it only after that worker
// has ended.
#include <cstdint>

#include "platform/Clock.h"

class DF3Frame_cls;

class ResumableProgress_cls {
public:
    ResumableProgress_cls() = default;
    ResumableProgress_cls(const ResumableProgress_cls&) = default;
    ResumableProgress_cls& operator=(const ResumableProgress_cls&) = default;
    virtual ~ResumableProgress_cls() = default;

    virtual bool IsDone() { return step >= total; }
    // Running from now on; the step stays, so a started job resumes. A
    // finished job stays finished: step functions test IsFinished first.
    virtual void Start(uint32_t newTotal);

    bool IsTimeUp(bool blocking) const;
    void Finish()
    {
        running = 0;
        finished = 1;
    }
    // Back to idle from any state; the total stays.
    void Reset()
    {
        finished = 0;
        running = 0;
        step = 0;
    }
    bool IsFinished() const { return finished != 0; }
    bool IsRunning() const { return running != 0; }
    // 100 when finished, when the step passed the total or the total is 0;
    // 0 when not running.
    int GetPercent() const;

    int32_t sliceLengthMs = 25;
    uint8_t finished = 0;
    uint8_t running = 0;
    platform::SteadyTime sliceStart{};
    uint32_t step = 0;
    uint32_t total = 0;
};

// A job that works on one frame; the owner points it at its frame.
class FrameJob_cls : public ResumableProgress_cls {
public:
    DF3Frame_cls* frame = nullptr;
};

// Building the X- or the Y-ordered copy of a frame: one slice across the axis per unit.
class ConstructXY_cls : public FrameJob_cls {};

// The texture jobs of one axis of a frame (one slice texture per unit); the
// volume renderer drives them.
class TexObjectGen_cls : public FrameJob_cls {};
class TexObjectBind_cls : public FrameJob_cls {};
class TexObjectDelete_cls : public FrameJob_cls {};
