#include "filters/PovFog.h"

#include "filters/FilterCommands.h"

#include <algorithm>
#include <memory>

#include "filters/FilterKinds.h"
#include "filters/FilterParamList.h"

PovFogData_cls::PovFogData_cls()
{
    RegisterItems();
    items.useDefaults = false;
}

void PovFogData_cls::RegisterItems()
{
    FilterData_cls::RegisterItems();
    items.Add(&emission, wxT("FogEmission="), wxT("0.1"));
    items.Add(&absorption, wxT("FogAbsorption="), wxT("0"));
    items.Add(&scattering, wxT("FogScattering="), wxT("0"));
    items.Add(&scatterType, wxT("FogScatterType="), wxT("0"));
    items.Add(&scatterColor, wxT("FogScatterColor="), wxT("1 1 1"));
    items.Add(&globalType, wxT("FogGlobalType="), wxT("0"));
    items.Add(&distance, wxT("FogDistance="), wxT("10"));
    items.Add(&globalContainer, wxT("FogGlobalContainer="), wxT("0"));
    items.Add(&layerOffset, wxT("FogLayerOffset="), wxT("-1"));
    items.Add(&layerScaleHeight, wxT("FogLayerScaleHeight="), wxT("0.1"));
    items.Add(&color, wxT("FogColor="), wxT("1 1 1"));
    items.Add(&target, wxT("FogTargetStr="), wxString());
    items.Add(&containerSize, wxT("FogContainerSize="), wxT("100 100 100"));
}

FilterBase_cls* PovFogData_cls::CreateFilter(int32_t index, FilterParamList_cls& list)
{
    return list.Insert(index, std::make_unique<PovFog_cls>(&list, this));
}

PovFog_cls::PovFog_cls(FilterParamList_cls* list, const PovFogData_cls* settings) : FilterBase_cls(list)
{
    if (settings) data = *settings;
    InitName(list, GetFilterDisplayName(kKindFog), kKindFog);
    refreshAfterOpen = true;
}

void PovFog_cls::GetGLFogColor(float colour[3])
{
    const float e = data.emission.value;
    const float a = data.absorption.value;
    const float h = data.containerSize.values[0];
    for (int i = 0; i < 3; ++i) {
        const float c = data.color.values[i];
        const float limit = e * c * h;
        if (a != 0.0f) {
            colour[i] = c == 0.0f ? 0.0f : std::min(e / a, limit);
        } else if (e != 0.0f) {
            colour[i] = std::min(c, limit);
        } else {
            colour[i] = 0.0f;
        }
    }
}

double PovFog_cls::GetGLFogDistance()
{
    const double e = data.emission.value;
    const double a = data.absorption.value;
    if (e == 0.0 && a == 0.0) return 9999.0;
    return 2.0 / std::max(e, a);
}

std::unique_ptr<ComFilterParamBase_cls> PovFogData_cls::MakeAddCommand(FilterParamList_cls& list, int32_t index) const
{
    return std::make_unique<ComFogParamAdd_cls>(&list, index, this);
}

std::string PovFog_cls::WriteMediaPov(const std::string&) { return {}; }

std::string PovFog_cls::WriteMediaRef() const { return "\tmedia { MediaFog" + GetIdSuffix().utf8_string() + " }\n"; }
