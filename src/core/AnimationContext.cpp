#include "core/AnimationContext.h"

#include <cmath>

#include <wx/translation.h>

#include "core/Parameter.h"

AnimationContext& AnimationContext::Get()
{
    // Never destroyed: parameters and commands that die during static
    // destruction still unlink themselves from it.
    static AnimationContext* context = new AnimationContext;
    return *context;
}

void AnimationContext::Reset()
{
    // The history first: its commands may own parameters that look at the
    // lists below while they are destroyed.
    history.DeleteAll();
    history.SetBlockDepth(0);
    frameCount = 1;
    frameStep = 1.0;
    currentTime = 0.0;
    allParameters.clear();
    for (wxString& name : interpolationNames) name.clear();
    activeParameter = nullptr;
    manipulatorHook = nullptr;
}

CommandHistory_cls& GetCommandHistory() { return AnimationContext::Get().history; }

void SetFrameCount(int32_t n)
{
    AnimationContext& context = AnimationContext::Get();
    context.frameCount = n;
    context.frameStep = n < 1 ? 1.0 : 1.0 / n;
}

int32_t GetFrameCount() { return AnimationContext::Get().frameCount; }
double GetFrameStep() { return AnimationContext::Get().frameStep; }
void SetCurrentTime(double t) { AnimationContext::Get().currentTime = t; }
double GetCurrentTime() { return AnimationContext::Get().currentTime; }

double SnapTime(double t, int32_t n)
{
    if (n == 0) n = GetFrameCount();
    if (n <= 0) return 0.0;
    // Counting half frames and rounding the count up makes exact halves go up.
    const double halfFrames = t * n * 2;
    if (!(std::fabs(halfFrames) < 9.0e18)) return t; // no integer holds it (or not a number)
    const auto k = static_cast<int64_t>(halfFrames);
    return static_cast<double>((k + 1) / 2) / n;
}

std::vector<Parameter_cls*>& AllParameters() { return AnimationContext::Get().allParameters; }

void RescaleAllKeyTimes(double a, double b)
{
    for (Parameter_cls* parameter : AllParameters()) {
        if (parameter) parameter->ScaleKeyTimes(a, b);
    }
}

void InitInterpolationNames()
{
    auto& names = AnimationContext::Get().interpolationNames;
    names[0] = wxGetTranslation(wxT("LINEAR"));
    names[1] = wxGetTranslation(wxT("HERMITE (AUTO)"));
    names[2] = wxGetTranslation(wxT("HERMITE (SEMIAUTO)"));
    names[3] = wxGetTranslation(wxT("HERMITE"));
    names[4] = wxGetTranslation(wxT("STEP"));
}

wxString GetInterpolationName(KeyFrameType type)
{
    const auto index = static_cast<int32_t>(type);
    if (index < 0 || index >= kKeyFrameTypeCount) return wxString();
    return AnimationContext::Get().interpolationNames[static_cast<size_t>(index)];
}

void SetActiveParameter(Parameter_cls* parameter)
{
    AnimationContext& context = AnimationContext::Get();
    context.activeParameter = parameter;
    if (context.manipulatorHook) context.manipulatorHook(parameter);
}

Parameter_cls* GetActiveParameter() { return AnimationContext::Get().activeParameter; }

void SetManipulatorHook(std::function<void(Parameter_cls*)> hook)
{
    AnimationContext::Get().manipulatorHook = std::move(hook);
}
