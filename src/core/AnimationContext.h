#pragma once
// The process-wide state of key-frame animation, kept in one object so that a
// test can put it back to its start with Reset():
//  - the frame count and frame step (1/count of the normalised scene time):
//    the step is the default tolerance of every key lookup, the count the
//    default grid of SnapTime;
//  - the current normalised time, written by the main window whenever it
//    re-applies its settings;
//  - the all-parameters list: the scene's key-framed parameters (not owned),
//    rebuilt by the core object before a data load; a parameter leaves it
//    when destroyed and hands its entry to a copy made of it;
//  - the table of interpolation names, filled once while the main window is
//    built;
//  - the parameter attached to the 3D manipulator, and the hook through which
//    the 3D view takes up a newly attached parameter;
//  - the one undo history of the program.
//
// The object lives for the whole run and is never destroyed, so parameters and
// commands released during static destruction still find it. The program
// empties the history itself at exit (GetCommandHistory().DeleteAll()).
// GUI thread only.
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include <wx/string.h>

#include "core/CommandHistory.h"
#include "core/KeyFrame.h"

class Parameter_cls;

class AnimationContext {
public:
    static AnimationContext& Get();

    // Back to the state at program start: history emptied with block depth 0,
    // one frame of step 1, time 0, no parameters listed, no names, nothing
    // attached to the manipulator and no manipulator hook.
    void Reset();

    int32_t frameCount = 1;
    double frameStep = 1.0;
    double currentTime = 0.0;
    std::vector<Parameter_cls*> allParameters;
    std::array<wxString, kKeyFrameTypeCount> interpolationNames;
    Parameter_cls* activeParameter = nullptr;
    std::function<void(Parameter_cls*)> manipulatorHook;
    CommandHistory_cls history;

private:
    AnimationContext() = default;
};

// Short forms used all over the program.
CommandHistory_cls& GetCommandHistory();

// Count n and step 1/n; the step is 1 when n is below 1.
void SetFrameCount(int32_t n);
int32_t GetFrameCount();
double GetFrameStep();
void SetCurrentTime(double t);
double GetCurrentTime();

// t rounded to the nearest of n frames, halves up; n = 0 takes the frame
// count; 0 when there is no frame to snap to.
double SnapTime(double t, int32_t n = 0);

std::vector<Parameter_cls*>& AllParameters();
// Every key time of every listed parameter times a/b.
void RescaleAllKeyTimes(double a, double b);

void InitInterpolationNames();
// The display name of a type, empty for a type outside the five kinds or
// before the names were filled.
wxString GetInterpolationName(KeyFrameType type);

// Attaches the parameter to the 3D manipulator (null releases it) and tells
// the manipulator hook, when one is installed.
void SetActiveParameter(Parameter_cls* parameter);
Parameter_cls* GetActiveParameter();
// The 3D view installs this to copy an attached parameter's first values into
// its reference values (or reset them when released).
void SetManipulatorHook(std::function<void(Parameter_cls*)> hook);
