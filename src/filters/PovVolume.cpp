/*
 * Keeps a volume entry's settings as keyed text items, holds them in range and creates entries
 * from them. Settings come from defaults, from a copy or from a stream; the copying constructor
 * and the stream reader both clamp before anything else uses the values. The pointer to the render
 * settings is shared by all volume entries.
 */
#include "filters/PovVolume.h"

#include <algorithm>
#include <memory>

#include "filters/FilterCommands.h"
#include "filters/FilterGlobals.h"
#include "filters/FilterKindRegistry.h"
#include "filters/FilterKinds.h"
#include "filters/FilterParamList.h"
#include "filters/FilterWithTextureData.h"

namespace {

// Not owned here: SetPovRay replaces the pointer and deletes nothing.
PovRay_cls* sharedPovRay = nullptr;

} // namespace

// ---- the entry's settings

PovVolumeData_cls::PovVolumeData_cls()
{
    // During construction a virtual call reaches this class's own version, which registers the
    // base items first and then the volume's.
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

void PovVolumeData_cls::ClampChoices()
{
    // Only the lower end is held, because values from 10 up select custom maps and their number is
    // not fixed here.
    color.value = std::max(color.value, 0);
    // These two are unsigned, so an upper limit is enough: a scatter type of 9 becomes 4.
    scatterType.value = std::min(scatterType.value, kScatterTypeCount - 1);
    noise.value = std::min(noise.value, kNoiseCount - 1);
    // Signed, so both ends are held: -2 becomes 0 (own data) and 7 becomes 4 (slot 3).
    dataForColoring.value = std::clamp(dataForColoring.value, 0, kColouringChoices - 1);
    // The advanced box's spins.
    HoldInRange(sampleMin.value, 1, kMostSamples);
    HoldInRange(sampleMax.value, 2, kMostSamples);
    for (ConfItemFLOAT_cls* number : {&emission, &absorption, &scattering, &noiseScale, &complementaryAbsorption})
        HoldFinite(number->value, 0.0);
}

FilterBase_cls* PovVolumeData_cls::CreateFilter(int32_t index, FilterParamList_cls& list)
{
    // The list takes ownership of the new entry; the returned pointer only refers to it.
    return list.Insert(index, std::make_unique<PovVolume_cls>(&list, this));
}

std::unique_ptr<ComFilterParamBase_cls> PovVolumeData_cls::MakeAddCommand(FilterParamList_cls& list, int32_t index) const
{
    return std::make_unique<ComVolumeParamAdd_cls>(&list, index, this);
}

// ---- the entry

PovVolume_cls::PovVolume_cls(FilterParamList_cls* list, const PovVolumeData_cls* settings) : FilterBase_cls(list)
{
    if (settings) data = *settings;
    data.ClampChoices();
    InitName(list, GetFilterDisplayName(kKindVolume), kKindVolume);
    refreshAfterOpen = true;
    // Must follow the copy of the settings, which would otherwise overwrite the slot's colour.
    // Slots outside 0 to 2, negative ones included, take index 3: slot 5 gives white.
    if (!settings || FreshAddFlag) {
        static const float kSlotColours[4][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}};
        const int32_t slot = GetSlotIndex();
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

void PovVolume_cls::AppendDrawState(std::string& out, int32_t)
{
    // The whole settings text goes in, so a change to a registered setting changes the draw state.
    // The frame number is unnamed because the result does not depend on it.
    out += "volume;";
    out += data.items.ToText().utf8_string();
}

void PovVolume_cls::SetPovRay(PovRay_cls* povRay) { sharedPovRay = povRay; }

PovRay_cls* PovVolume_cls::GetPovRay() { return sharedPovRay; }
