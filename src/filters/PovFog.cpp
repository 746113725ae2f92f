/*
 * Holds the settings of a fog entry and turns them into a preview colour and distance and into
 * POV-Ray scene text. WriteMediaPov declares the medium, adds a container object when the target
 * is global, and records the id in the entry's first cache, which IsMediaDeclared reads.
 * WriteMediaRef names the same medium through GetMediaId, so both have to be written while the
 * list order is unchanged. Before the entry is saved as text, the target shown is stored back into
 * the settings.
 */
#include "filters/PovFog.h"

#include "filters/FilterCommands.h"

#include <algorithm>
#include <memory>

#include <wx/intl.h>

#include "core/CFormat.h"
#include "filters/FilterKinds.h"
#include "filters/FilterParamList.h"
#include "povray/LightSphereText.h"
#include "povray/PovSerialize.h"

PovFogData_cls::PovFogData_cls()
{
    // A virtual call in a constructor reaches this class's version, not an override in a class
    // derived from it.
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

void PovFogData_cls::ClampChoices()
{
    // Type 1 selects the layered form; a larger stored number is brought down to it.
    globalType.value = std::min(globalType.value, 1u);
    for (ConfItemFLOAT_cls* number : {&emission, &absorption, &scattering, &distance, &layerOffset, &layerScaleHeight})
        HoldFinite(number->value, 0.0);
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

// The colour is bounded by the emission collected over the first container size h, e * c * h. With
// absorption the other bound is e / a, otherwise the colour itself. For e = 0.1, c = 1 and h = 100
// the limit is 10, so a = 0 gives 1 and a = 0.2 gives 0.5.
void PovFog_cls::GetGLFogColor(float colour[3])
{
    const float e = data.emission.value;
    const float a = data.absorption.value;
    const float h = data.containerSize.values[0];
    for (int i = 0; i < 3; ++i) {
        const float c = data.color.values[i];
        const float limit = e * c * h;
        if (a != 0.0f) {
            // Without this test a zero channel would rely on the limit alone; it is set to 0
            // directly.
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
    // Keeps the division below from a zero divisor. Otherwise the stronger of the two sets the
    // distance: 0.1 and 0 give about 20.
    if (e == 0.0 && a == 0.0) return 9999.0;
    return 2.0 / std::max(e, a);
}

std::unique_ptr<ComFilterParamBase_cls> PovFogData_cls::MakeAddCommand(FilterParamList_cls& list, int32_t index) const
{
    return std::make_unique<ComFogParamAdd_cls>(&list, index, this);
}

std::string PovFog_cls::GetMediaId() const
{
    // An entry outside a list counts as position 0. Slot 2 and position 3 give "23".
    const int32_t position = list ? list->IndexOf(this) : 0;
    return FormatC("%d%d", GetSlotIndex(), position);
}

std::string PovFog_cls::WriteMediaPov(const std::string& sampling)
{
    // Returning here also skips the cache entry, so a fog that is off does not count as declared.
    if (!IsValid()) return {};
    const std::string id = GetMediaId();
    // The target name is a translated label, so it is compared with the translation and not with
    // the stored "Global".
    const bool global = GetTargetName() == wxGetTranslation(wxT("Global"));
    const bool layered = global && data.globalType.value == 1;
    const float* colour = data.color.values;

    std::string text;
    if (layered) {
        const float offset = data.layerOffset.value;
        // The sign is written apart from the number, so the text never holds a double minus. An
        // offset of -1 gives exp(-(z + 1)): full density up to z = -1, about 0.37 at z = 0.
        const std::string term = offset <= 0.0f ? "+" + PovSerialize_cls::Format("%f", static_cast<double>(-offset))
                                                : "-" + PovSerialize_cls::Format("%f", static_cast<double>(offset));
        // The function comes before the medium because POV-Ray needs an identifier declared before
        // its use.
        text += "#declare FogFunction" + id + "=function{\nmax (0, min (1, exp(-(z" + term + "))))\n}\n\n";
    }
    text += "\n#declare MediaFog" + id + " = \nmedia {\n\tdensity { ";
    if (layered) {
        // The map turns density 0 into black and density 1 into the fog colour, so the colour
        // fades with the layer.
        text += "function { FogFunction" + id + "(x, y, z) }\n\t\tcolor_map { [0.0 rgb <0,0,0> ] [1.0 " +
                PovSerialize_cls::AppendVec3g("rgb", colour[0], colour[1], colour[2]) + "] } }\n";
    } else {
        text += PovSerialize_cls::AppendVec3g("color rgb", colour[0], colour[1], colour[2]) + "}\n";
    }
    text += sampling;
    text += PovSerialize_cls::Format("\temission %f\n", static_cast<double>(data.emission.value));
    text += PovSerialize_cls::Format("\tabsorption %f\n", static_cast<double>(data.absorption.value));
    // Zero strength leaves the block out. Otherwise the strength is multiplied into the colour:
    // 0.2 with 1 0.5 0 writes 0.2 0.1 0.
    if (data.scattering.value != 0.0f) {
        float scatter[3];
        for (int i = 0; i < 3; ++i) scatter[i] = data.scatterColor.values[i] * data.scattering.value;
        // The stored type counts from 0, POV-Ray's scattering types from 1.
        text += FormatC("\tscattering {%u", data.scatterType.value + 1) +
                PovSerialize_cls::AppendVec3fN(",rgb", scatter, 8) + "}\n";
    }
    text += "}\n\n";

    if (global) {
        text += "object {\n\tdifference {\n";
        // The first container size alone sets the extent, as a half size: 100 gives a box from
        // -100 to 100.
        const float h = data.containerSize.values[0];
        if (data.globalContainer.value == 0) {
            // A layered fog gets a box a tenth as high, -10 to 10 for a size of 100; the sphere
            // has no such flattening.
            const float zScale = data.globalType.value == 1 ? 10.0f : 1.0f;
            const float low[3] = {-h, -h, -h / zScale};
            const float high[3] = {h, h, h / zScale};
            text += "\t\tbox{ " + PovSerialize_cls::AppendVec3fN("", low, 8) +
                    PovSerialize_cls::AppendVec3fN(",", high, 8) + "}\n";
        } else {
            text += PovSerialize_cls::Format("\t\tsphere { <0, 0, 0>,%f}\n", static_cast<double>(h));
        }
        // Inside the difference, this cuts the light source sphere out of the container, and only
        // when the scene has text for it.
        if (!LightSphereText().empty()) text += "\t\tobject { LIGHTSRC_SPHERE() }\n";
        text += "\t}\n\tpigment { color rgbt < 0, 0, 0, 1> }\n"
                "\thollow\tphotons{ pass_through on reflection off refraction on collect off}\n"
                "\tinterior{\n\tmedia { MediaFog" +
                id + " } }\n}\n\n";
    }
    // The containers that reference the medium look here.
    caches[0].push_back(wxString::FromUTF8(id));
    return text;
}

std::string PovFog_cls::WriteMediaRef() const { return "\tmedia { MediaFog" + GetMediaId() + " }\n"; }

wxString PovFog_cls::ToText()
{
    // Must come first, or the text would carry the target from before the last choice in the row.
    StoreTargetName();
    return data.ToText(kKindFog);
}

void PovFog_cls::StoreTargetName()
{
    const wxString shown = GetTargetName();
    // An empty label means no target is shown, and storing it would erase the one from the file.
    if (!shown.empty()) data.target.SetValue(TargetLabelToName(shown));
}
