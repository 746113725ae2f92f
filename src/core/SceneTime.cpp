#include "core/SceneTime.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "core/AnimationContext.h"
#include "core/KeyFrame.h"
#include "core/RefusedLines.h"
#include "core/TextCodec.h"

namespace {

const wxString kTimeRemapTag = wxT("--TimeRemap");
const wxString kTimeRemapRow = wxT("[Time Remap]");

TimeLineGlobals& PublishedGlobals()
{
    static TimeLineGlobals values;
    return values;
}

// The table of StepFrame: where a frame that left [lower, upper] goes.
int32_t BoundFrame(int32_t f, int32_t lower, int32_t upper, int32_t n, bool wrap)
{
    if (f > upper) {
        if (n >= 0) return wrap ? lower : upper;
        return wrap ? upper : lower;
    }
    if (f < lower) {
        if (n > 0) return wrap ? lower : upper;
        return wrap ? upper : lower;
    }
    return f;
}

// Whole frames of a remap value; values beyond the 32-bit range are held at its ends.
int32_t WholeFrames(double v)
{
    if (!(v > 0.0)) return 0;
    if (v >= 2147483647.0) return 2147483647;
    return static_cast<int32_t>(v);
}

// The remap curve at time t. Frames other than the current one are looked up
// while the views draw and frames are prepared; the curve's current value is
// the current frame's, which its time-line row shows and commits.
double RemapValueAt(const Parameter_cls& timeRemap, double t)
{
    std::vector<double> values(static_cast<size_t>(std::max(timeRemap.GetDimension(), 1)), 0.0);
    timeRemap.EvaluateInto(t, values.data());
    return values[0];
}

} // namespace

void PublishTimeLineGlobals(const TimeLineGlobals& values) { PublishedGlobals() = values; }
const TimeLineGlobals& GetTimeLineGlobals() { return PublishedGlobals(); }

SceneTime_cls::SceneTime_cls() : timeRemap(1, wxT("TimeRemap"))
{
    timeRemap.SetSelectable(false);
    const double zero = 0.0;
    timeRemap.ClearKeys(&zero);
    items.Add(&length, wxT("DF3MaxFrame="), wxT("99"));
    items.Add(&workMin, wxT("DF3WorkAreaMin="), wxT("0"));
    items.Add(&workMax, wxT("DF3WorkAreaMax="), wxT("99"));
    items.Add(&activeMin, wxT("DF3ActiveAreaMin="), wxT("0"));
    items.Add(&activeMax, wxT("DF3ActiveAreaMax="), wxT("99"));
    items.Add(&useTimeRemap, wxT("DF3SequenceUseTimeRemap="), wxT("0"));
    items.Add(&step, wxT("DF3SequenceStep="), wxT("1"));
    items.Add(&repeat, wxT("DF3SequenceRepeat="), wxT("0"));
    items.Add(&lengthType, wxT("DF3SequenceSceneLengthType="), wxT("0"));
    // A key at time 1 marks the last frame, so there is one flag more than the length.
    keyMarks.assign(static_cast<size_t>(length.value) + 1, 0);
}

TimeLineLink_cls& SceneTime_cls::TimeLine()
{
    static TimeLineLink_cls none;
    return timeLine ? *timeLine : none;
}

bool SceneTime_cls::IsReady(int32_t f) { return frameReadiness ? frameReadiness->IsFrameReady(f) : true; }

// ---- frames and times

double SceneTime_cls::GetTime(int32_t f) const
{
    if (f == -1) f = currentFrame;
    if (length.value == 0) return 0.0;
    return static_cast<double>(f) / length.value;
}

int32_t SceneTime_cls::FrameOfTime(double t) const
{
    if (length.value == 0) return 0;
    // The 0.1 takes a time that lies a rounding error below frame f to f.
    const double frames = t * length.value + 0.1;
    if (!(std::fabs(frames) < 2147483647.0)) return frames > 0 ? 2147483647 : 0;
    return static_cast<int32_t>(frames);
}

int32_t SceneTime_cls::GetStepIndex() const { return (currentFrame - workMin.value) / GetStep(); }

bool SceneTime_cls::IsInWorkArea(int32_t f) const
{
    return workMin.value <= f && f <= workMax.value && f <= length.value;
}

int32_t SceneTime_cls::TickStep(int32_t span)
{
    if (span > 1000) return 10;
    if (span > 500) return 5;
    if (span > 200) return 2;
    return 1;
}

double SceneTime_cls::GetDataFrame(int32_t f)
{
    if (f == -1) f = currentFrame;
    double data = f;
    if (useTimeRemap.flag) data = RemapValueAt(timeRemap, GetTime(f));
    return data > 0.0 ? data : 0.0;
}

int32_t SceneTime_cls::GetDataFrameIndex(int32_t f)
{
    if (f == -1) f = currentFrame;
    if (!useTimeRemap.flag) return f > 0 ? f : 0;
    return WholeFrames(RemapValueAt(timeRemap, GetTime(f)) + 0.00001);
}

// ---- moving the current frame

int32_t SceneTime_cls::StepFrame(int32_t n, bool inWorkArea, bool mayWrap) const
{
    const int32_t frameStep = GetStep();
    const bool wrap = repeat.flag && mayWrap;
    int64_t target = static_cast<int64_t>(currentFrame) + static_cast<int64_t>(n) * frameStep;
    target = std::clamp<int64_t>(target, -2147483647, 2147483647);
    int32_t f = BoundFrame(static_cast<int32_t>(target), 0, length.value, n, wrap);
    if (n != 0 && inWorkArea) f = BoundFrame(f, workMin.value, workMax.value, n, wrap);
    return (f / frameStep) * frameStep;
}

void SceneTime_cls::SetFrame(int32_t n, bool inWorkArea)
{
    currentFrame = StepFrame(n, inWorkArea, true);
    Update(true);
}

void SceneTime_cls::SetCurrentFrame(int32_t f)
{
    currentFrame = f;
    currentFrame = StepFrame(0, true, true);
    ClampAreas();
}

void SceneTime_cls::JumpToLoadBoundary(int32_t direction)
{
    int32_t f = StepFrame(direction, true, false);
    const bool startReady = IsReady(f);
    while (IsReady(f) == startReady) {
        currentFrame = f;
        const int32_t next = StepFrame(direction, true, false);
        if (next == currentFrame) break; // the work-area bound is reached
        f = next;
    }
    // From frames that are not ready the run ends on the first ready one.
    if (!startReady) currentFrame = f;
    ClampToWorkArea();
}

void SceneTime_cls::PrevKey()
{
    int32_t found = 0;
    const int32_t last = static_cast<int32_t>(keyMarks.size()) - 1;
    for (int32_t f = std::min(currentFrame - GetStep(), last); f >= 1; --f) {
        if (keyMarks[static_cast<size_t>(f)]) {
            found = f;
            break;
        }
    }
    currentFrame = found;
    ClampAreas();
    Update(true);
}

void SceneTime_cls::NextKey()
{
    int32_t found = length.value;
    const int32_t last = std::min(length.value - 1, static_cast<int32_t>(keyMarks.size()) - 1);
    for (int32_t f = std::max(currentFrame + GetStep(), 0); f <= last; ++f) {
        if (keyMarks[static_cast<size_t>(f)]) {
            found = f;
            break;
        }
    }
    currentFrame = found;
    ClampAreas();
    Update(true);
}

void SceneTime_cls::ClampToWorkArea()
{
    if (currentFrame < workMin.value) currentFrame = workMin.value;
    if (currentFrame > workMax.value) currentFrame = workMax.value;
}

void SceneTime_cls::MarkFrame(int32_t f)
{
    if (f >= 0 && static_cast<size_t>(f) < keyMarks.size()) keyMarks[static_cast<size_t>(f)] = 1;
}

bool SceneTime_cls::IsFrameMarked(int32_t f) const
{
    return f >= 0 && static_cast<size_t>(f) < keyMarks.size() && keyMarks[static_cast<size_t>(f)] != 0;
}

// ---- areas and length

void SceneTime_cls::SetWorkAreaMin()
{
    workMin.value = currentFrame;
    ClampAreas();
    PublishTimeGlobals();
    TimeLine().RefreshTimeLine(false);
    TimeLine().RefreshParameterPanels();
}

void SceneTime_cls::SetWorkAreaMax()
{
    workMax.value = currentFrame;
    ClampAreas();
    PublishTimeGlobals();
    TimeLine().RefreshTimeLine(false);
    TimeLine().RefreshParameterPanels();
}

void SceneTime_cls::ZoomOut()
{
    const int32_t below = currentFrame - activeMin.value;
    const int32_t above = activeMax.value - currentFrame;
    activeMin.value = std::max(currentFrame - (below == 0 ? 2 : 2 * below), 0);
    activeMax.value = currentFrame + (above == 0 ? 2 : 2 * above);
    ClampAreas();
    Update(false);
}

void SceneTime_cls::ZoomIn()
{
    activeMin.value = currentFrame - (currentFrame - activeMin.value) / 2;
    activeMax.value = currentFrame + (activeMax.value - currentFrame) / 2;
    ClampAreas();
    Update(false);
}

void SceneTime_cls::ClampAreas()
{
    // Starts below 0 only come from damaged files; no frame lies there.
    workMin.value = std::max(workMin.value, 0);
    activeMin.value = std::max(activeMin.value, 0);
    workMax.value = std::min(workMax.value, length.value);
    if (workMin.value > workMax.value) std::swap(workMin.value, workMax.value);
    activeMax.value = std::min(activeMax.value, length.value);
    if (activeMin.value > activeMax.value) std::swap(activeMin.value, activeMax.value);
    currentFrame = std::clamp(currentFrame, activeMin.value, activeMax.value);
    currentFrame = StepFrame(0, true, true);
    ShowCurrentFrame();
}

void SceneTime_cls::ResetAreas(int32_t n)
{
    workMin.value = 0;
    workMax.value = n;
    activeMin.value = 0;
    activeMax.value = n;
    SetFrameCount(length.value);
}

void SceneTime_cls::SetSceneLength(int32_t n)
{
    length.value = std::clamp(n, 0, kMaxSceneLength);
    if (length.value < currentFrame) currentFrame = 0;
    OnSceneLengthChanged();
}

void SceneTime_cls::OnSceneLengthChanged()
{
    if (length.value != previousLength) {
        if (activeMax.value == previousLength) activeMax.value = length.value;
        if (workMax.value == previousLength) workMax.value = length.value;
        activeMax.value = std::min(activeMax.value, length.value);
        previousLength = length.value;
    }
    keyMarks.resize(static_cast<size_t>(std::max(length.value, 0)) + 1, 0);
}

void SceneTime_cls::ResizeKeyMarks() { keyMarks.assign(static_cast<size_t>(std::max(length.value, 0)) + 1, 0); }

void SceneTime_cls::RemapKeyFrames(double factor)
{
    SetFrameCount(length.value);
    CommandHistory_cls& history = GetCommandHistory();
    // Every animated parameter keeps its frames, not only those with a row:
    // the rows and the all-parameters list, each parameter once. A partner
    // whose lead is among them moves with the lead's keys.
    std::vector<Parameter_cls*> targets;
    auto collect = [&targets](Parameter_cls* parameter) {
        if (parameter && std::find(targets.begin(), targets.end(), parameter) == targets.end())
            targets.push_back(parameter);
    };
    for (Parameter_cls* parameter : TimeLine().ShownParameters()) collect(parameter);
    for (Parameter_cls* parameter : AllParameters()) collect(parameter);
    history.BeginBlock();
    for (Parameter_cls* parameter : targets) {
        Parameter_cls* lead = parameter->GetPartnerOf();
        if (lead && std::find(targets.begin(), targets.end(), lead) != targets.end()) continue;
        parameter->RescaleKeyTimes(factor);
    }
    history.EndBlock();
}

// ---- time remap, updating and text

void SceneTime_cls::SetUseTimeRemap(bool b)
{
    useTimeRemap.flag = b;
    if (b) {
        timeRemap.SetSelectable(true);
        TimeLine().ShowRow(kTimeRemapRow, true);
        // The key tolerance is a frame of this scene.
        SetFrameCount(length.value);
        CommandHistory_cls& history = GetCommandHistory();
        history.BeginBlock();
        // A curve that is not time-dependent answers its first key at every
        // time, so the identity map needs the flag as well as the two keys.
        if (!timeRemap.IsTimeDependent()) timeRemap.SetTimeDependent(true, true);
        const double zero = 0.0;
        timeRemap.SetConstant(&zero);
        KeyFrame_cls last(1);
        last.time = GetTime(length.value);
        last.values[0] = length.value;
        last.type = KeyFrameType::HERMITE_AUTO;
        timeRemap.ReplaceKey(last, KeyFrame_cls(), 0.0);
        history.EndBlock();
    } else {
        timeRemap.SetSelectable(false);
        TimeLine().ShowRow(kTimeRemapRow, false);
    }
    TimeLine().RebuildPanelChoice();
    Update(true);
}

void SceneTime_cls::Update(bool relayout)
{
    PublishTimeGlobals();
    timeRemap.Evaluate(GetTime(-1));
    TimeLine().RefreshTimeLine(relayout);
}

void SceneTime_cls::PublishTimeGlobals()
{
    SetFrameCount(length.value);
    TimeLineGlobals values;
    values.sceneLength = length.value;
    values.activeMin = activeMin.value;
    values.activeMax = activeMax.value;
    values.currentTime = GetTime(-1);
    values.activeMinTime = GetActiveMinTime();
    values.activeMaxTime = GetActiveMaxTime();
    values.workMinTime = GetWorkAreaMinTime();
    values.workMaxTime = GetWorkAreaMaxTime();
    PublishTimeLineGlobals(values);
}

void SceneTime_cls::ShowCurrentFrame() { TimeLine().ShowFrame(currentFrame); }

wxString SceneTime_cls::ToConfigText()
{
    wxString text = items.ToText();
    if (useTimeRemap.flag) text += kTimeRemapTag + wxT("\n") + timeRemap.WriteConfig();
    return text;
}

void SceneTime_cls::ParseConfig(std::istream& stream, const wxString& line)
{
    const bool remapBefore = useTimeRemap.flag;
    const bool taken = items.ParseLine(line.ToStdWstring());
    bool remapRead = taken && useTimeRemap.flag != remapBefore;
    // The play page's interval takes 1..kMostStep.
    if (taken) HoldInRange(step.value, 1, kMostStep);
    if (IsTagLine(line, kTimeRemapTag)) {
        // Only the curve's own block belongs to the tag; any other line (a
        // file cut after the tag) is left to the readers after this one.
        std::string bytes;
        std::streampos start;
        if (ReadLineMarked(stream, bytes, start)) {
            const wxString header = DecodeLenient(bytes);
            if (IsTagLine(header, wxT("Parameter_") + timeRemap.GetName())) {
                timeRemap.ReadConfig(stream, header);
            } else {
                HandBackLine(stream, start);
                CountRefusedLines();
            }
        } else {
            CountRefusedLines();
        }
        remapRead = true;
    }
    // The row and whether its keys can be picked follow the switch just
    // read, as switching it from the menu does; the keys stay as read.
    if (remapRead) {
        timeRemap.SetSelectable(useTimeRemap.flag);
        timeRemap.SetShown(useTimeRemap.flag);
        TimeLine().ShowRow(kTimeRemapRow, useTimeRemap.flag);
    }
    SanitizeItems();
    // The length read is the one the areas were saved with: a later change of
    // length moves the area ends that stood at it.
    previousLength = length.value;
    SetFrameCount(length.value);
}

void SceneTime_cls::SanitizeItems()
{
    if (step.value < 1) step.value = 1;
    length.value = std::clamp(length.value, 0, kMaxSceneLength);
    for (ConfItemINT_cls* bound : {&workMin, &workMax, &activeMin, &activeMax})
        bound->value = std::clamp(bound->value, 0, kMaxSceneLength);
}
