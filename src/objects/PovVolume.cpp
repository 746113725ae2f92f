/*
 * Keeps the settings of a volume entry and one program-wide set of media-sampling settings.
 * Settings text is parsed into registered items, ClampChoices then forces the choices into range,
 * and only after that are the values used. A record read from a stream becomes a list entry
 * through CreateFilter, and the entry works on its own copy. The media-sampling settings live in a
 * single object made on first use, which passes its interpolation mode on after each change it
 * makes itself.
 */
#include "objects/PovVolume.h"

#include <algorithm>
#include <memory>

#include "filters/FilterCommands.h"
#include "filters/FilterGlobals.h"
#include "filters/FilterKindRegistry.h"
#include "filters/FilterKinds.h"
#include "filters/FilterParamList.h"
#include "render/FilterWithTextureData.h"
#include "view/TreeBoxRule.h"

namespace {

// Both stay null until SetPovRayAndLights is called. They are borrowed pointers: nothing here
// deletes them.
PovRay_cls* sharedPovRay = nullptr;
LightSRC_cls* sharedLights = nullptr;

// A count that reaches POV-Ray or a loop is at least 1.
void AtLeastOne(ConfItemINT_cls& item) { item.value = std::max(item.value, 1); }

} // namespace

// ---- the entry's settings

PovVolumeData_cls::PovVolumeData_cls()
{
    // During construction a virtual call runs this class's own version, so a derived class's
    // override would not be reached from here.
    RegisterItems();
    items.useDefaults = false;
}

void PovVolumeData_cls::RegisterItems()
{
    FilterData_cls::RegisterItems();
    items.Add(&color, wxT("VolumeColor="), wxT("0"));
    items.Add(&emission, wxT("VolumeEmission="), wxT("1"));
    items.Add(&absorption, wxT("VolumeAbsorption="), wxT("1"));
    items.Add(&scattering, wxT("VolumeScattering="), wxT("0"));
    items.Add(&scatterType, wxT("VolumeScatterType="), wxT("0"));
    items.Add(&noise, wxT("VolumeNoise="), wxT("0"));
    items.Add(&noiseScale, wxT("VolumeNoiseScale="), wxT("0.01"));
    items.Add(&complementaryAbsorption, wxT("VolumeComplementaryAbsorption="), wxT("0.5"));
    items.Add(&monoColor, wxT("VolumeMonoColor="), wxT("1 0 0"));
    items.Add(&scatterColor, wxT("VolumeScatterColor="), wxT("1 1 1"));
    items.Add(&useLocalSet, wxT("VolumeUseLocalSet"), wxT("0"));
    items.Add(&sampleMin, wxT("VolumeSampleMin="), wxT("64"));
    items.Add(&sampleMax, wxT("VolumeSampleMax="), wxT("128"));
    items.Add(&multiValue, wxT("VolumeMultiValue="), wxT("0"));
    items.Add(&dataForColoring, wxT("VolumeDataForColoring="), wxT("0"));
}

// Clamping twice gives the same result as once, so the stream reader and the entry's constructor
// can both call it on the same settings.
void PovVolumeData_cls::ClampChoices()
{
    // Any negative colour, -1 included, becomes 0, the entry's own mono colour. No upper limit is
    // set here, as custom maps are numbered from 10 upwards.
    color.value = std::max(color.value, 0);
    // scatterType and noise are unsigned, so only their upper end needs a limit.
    scatterType.value = std::min(scatterType.value, kScatterTypeCount - 1);
    noise.value = std::min(noise.value, kNoiseCount - 1);
    // Choice k stands for slot k - 1 and 0 for the entry's own data, so the highest choice names
    // slot kColouringChoices - 2.
    dataForColoring.value = std::clamp(dataForColoring.value, 0, kColouringChoices - 1);
    AtLeastOne(sampleMin);
    AtLeastOne(sampleMax);
}

// The list receives ownership of the new entry. The entry copies this record while it is
// constructed and keeps no pointer to it.
FilterBase_cls* PovVolumeData_cls::CreateFilter(int32_t index, FilterParamList_cls& list)
{
    return list.Insert(index, std::make_unique<PovVolume_cls>(&list, this));
}

std::unique_ptr<ComFilterParamBase_cls> PovVolumeData_cls::MakeAddCommand(FilterParamList_cls& list, int32_t index) const
{
    return std::make_unique<ComVolumeParamAdd_cls>(&list, index, this);
}

// ---- the shared media-sampling settings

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
    // The tree dialog's "Split Box" edits this item itself.
    SetSplitBoxVariable(&splitBox.value);
    Publish();
}

// Repeats the defaults given at registration, so a changed default has to be changed in both
// places. The periodic and split-box items keep their current values.
void PovVolumeCommon_cls::ResetMethod()
{
    interpolate.value = 1;
    samplingMethod.value = 3;
    intervals.value = 1;
    sampleMin.value = 64;
    sampleMax.value = 128;
    aaLevel.value = 4;
    aaThreshold.value = 0.05f;
    Publish();
}

// Returns false, with nothing clamped or published, when the items do not accept the line. After
// an accepted line the clamp comes before Publish, so an interpolation of 7 goes out as 2.
bool PovVolumeCommon_cls::ReadLine(const wxString& line)
{
    if (!items.ParseLine(line.ToStdWstring())) return false;
    ClampChoices();
    Publish();
    return true;
}

wxString PovVolumeCommon_cls::ToText() { return items.ToText(); }

// The threshold, the periodic item and the split box stay as read; the split box has a negative
// default, so a floor of 1 would destroy it.
void PovVolumeCommon_cls::ClampChoices()
{
    interpolate.value = std::min(interpolate.value, 2u);
    samplingMethod.value = std::clamp(samplingMethod.value, 1u, 3u);
    AtLeastOne(intervals);
    AtLeastOne(sampleMin);
    AtLeastOne(sampleMax);
    AtLeastOne(aaLevel);
}

void PovVolumeCommon_cls::Publish() { SetPovVolumeInterpolate(interpolate.value); }

// ---- the entry

PovVolume_cls::PovVolume_cls(FilterParamList_cls* list, const PovVolumeData_cls* settings) : FilterBase_cls(list)
{
    // Without settings the entry keeps the values its data was constructed with; the clamp below
    // covers both cases.
    if (settings) data = *settings;
    data.ClampChoices();
    InitName(list, GetFilterDisplayName(kKindVolume), kKindVolume);
    refreshAfterOpen = true;
    // During a menu add the slot's colour replaces the mono colour even when settings were given.
    // Otherwise given settings keep their stored colour.
    if (!settings || FreshAddFlag) {
        static const float kSlotColours[4][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}};
        const int32_t slot = GetSlotIndex();
        // Slot 1 gives green; a negative slot or one above 2 takes the last row, white.
        const float* colour = kSlotColours[slot >= 0 && slot < 3 ? slot : 3];
        for (int c = 0; c < 3; ++c) data.monoColor.values[c] = colour[c];
    }
}

std::unique_ptr<PovVolumeData_cls> PovVolume_cls::CreateDataFromStream(std::istream& stream)
{
    auto record = std::make_unique<PovVolumeData_cls>();
    ReadFilterBlock(stream, record.get());
    record->ClampChoices();
    return record;
}

// The object must stay at one address for the whole run, because its constructor hands out a
// pointer to its split-box value.
PovVolumeCommon_cls& PovVolume_cls::GetCommon()
{
    // Made on first use, so it exists before any settings line is read and
    // whatever the order in which the program's statics were built.
    static PovVolumeCommon_cls common;
    return common;
}

void PovVolume_cls::SetPovRayAndLights(PovRay_cls* povRay, LightSRC_cls* lights)
{
    sharedPovRay = povRay;
    sharedLights = lights;
}

PovRay_cls* PovVolume_cls::GetPovRay() { return sharedPovRay; }
LightSRC_cls* PovVolume_cls::GetLights() { return sharedLights; }
