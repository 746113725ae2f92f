/*
 * Binds nine settings to their text keys and default texts, and turns lines into values and back
 * through one item list. A line goes to the list first and the choices are clamped right after it,
 * so an out-of-range choice or count does not outlive the read. Callers share a single instance
 * through the accessor at the end.
 */
#include "povray/PovVolumeCommon.h"

#include <algorithm>

namespace {

// A count that reaches POV-Ray or a loop is at least 1.
void AtLeastOne(ConfItemINT_cls& item) { item.value = std::max(item.value, 1); }

} // namespace

PovVolumeCommon_cls::PovVolumeCommon_cls()
{
    items.Add(&interpolate, wxT("PovVolumeInterpolate="), wxT("1"));
    items.Add(&samplingMethod, wxT("PovVolumeSamplingMethod="), wxT("3"));
    items.Add(&intervals, wxT("PovVolumeIntervals="), wxT("1"));
    items.Add(&sampleMin, wxT("PovVolumeSampleMin="), wxT("64"));
    items.Add(&sampleMax, wxT("PovVolumeSampleMax="), wxT("128"));
    items.Add(&aaLevel, wxT("PovVolumeAALevel="), wxT("4"));
    items.Add(&aaThreshold, wxT("PovVolumeAAThreshold="), wxT("0.05"));
    items.Add(&periodic, wxT("PovVolumePeriodic="), wxT("1"));
    items.Add(&splitBox, wxT("PovVolumeSplitBox="), wxT("-3"));
}

void PovVolumeCommon_cls::ResetMethod()
{
    // These numbers repeat the texts the constructor gives for the same seven items; a default
    // changed in one place must be changed in the other.
    interpolate.value = 1;
    samplingMethod.value = 3;
    intervals.value = 1;
    sampleMin.value = 64;
    sampleMax.value = 128;
    aaLevel.value = 4;
    aaThreshold.value = 0.05f;
}

bool PovVolumeCommon_cls::ReadLine(const wxString& line)
{
    if (!items.ParseLine(line.ToStdWstring())) return false;
    ClampChoices();
    return true;
}

wxString PovVolumeCommon_cls::ToText() { return items.ToText(); }

void PovVolumeCommon_cls::ClampChoices()
{
    // The value is unsigned, so only the upper end needs holding: 7 becomes 2.
    interpolate.value = std::min(interpolate.value, 2u);
    samplingMethod.value = std::clamp(samplingMethod.value, 1u, 3u);
    AtLeastOne(intervals);
    AtLeastOne(sampleMin);
    AtLeastOne(sampleMax);
    AtLeastOne(aaLevel);
    HoldInRange(splitBox.value, kFinestSplit, kCoarsestSplit, -3.0);
}

PovVolumeCommon_cls& GetPovVolumeCommon()
{
    static PovVolumeCommon_cls common;
    return common;
}
