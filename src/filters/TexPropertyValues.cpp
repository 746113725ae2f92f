/*
 * Copies a material's texture settings to and from a plain set of values, keeps those values
 * within their limits, and decides from them which dialog rows are relevant. An editor loads the
 * values, changes them and stores them back whole, so loading and storing must cover the same
 * fields. Alpha is handled apart, because it may live in a key-framed parameter or a linked double
 * outside the material's own settings. The undo command stores a saved set back and then reports
 * the material through a single shared hook, so that a copy held elsewhere can be reloaded.
 */
#include "filters/TexPropertyValues.h"

#include <algorithm>

#include "core/Parameter.h"
#include "filters/FilterWithParameter.h"
#include "filters/FilterWithTextureData.h"

namespace {

// Indices are signed here so that Hold can recognise bad ones: a stored 0xFFFFFFFF becomes -1 and
// is replaced by the fallback.
int Int(uint32_t value) { return static_cast<int>(value); }
uint32_t Uint(int value) { return static_cast<uint32_t>(value); }

std::function<void(FilterWithTextureData_cls&)>& RestoredHook()
{
    // Being local, the hook is constructed on first use, so it can be set or tested during
    // start-up regardless of the order in which globals are initialised.
    static std::function<void(FilterWithTextureData_cls&)> hook;
    return hook;
}

} // namespace

// Values are taken as they are; limits are applied only by Hold. A field added here must be added
// to StoreInto too, or its edits never reach the material. One present only in StoreInto would
// overwrite the material with a stale value.
void TexPropertyValues::LoadFrom(const FilterWithTextureData_cls& m)
{
    colorType = Int(m.colorType.value);
    specular = m.specular.value;
    diffuse = m.diffuse.value;
    diffuseBack = m.diffuseBack.value;
    ambient = m.ambient.value;
    roughness = m.roughness.value;
    transmitType = Int(m.transmitType.value);
    for (int c = 0; c < 3; ++c) {
        monoColor[c] = m.colorArray.values[c];
        origin[c] = m.mappingPos.values[c];
        fadeColor[c] = m.fadeColorArray.values[c];
    }
    mappingType = Int(m.mappingType.value);
    mappingCoord = Int(m.mappingCoord.value);
    pattern = Int(m.patternType.value);
    plugin = Int(m.pluginType.value);
    scale = m.mappingScale.value;
    turbulence = m.mappingTurb.value;
    axis = Int(m.mappingAxis.value);
    repeat = m.mappingRepeat.flag;
    optional = m.mappingOptional.flag;
    // The material resolves where its alpha comes from, so this is a snapshot that goes stale when
    // that source changes.
    alpha = static_cast<float>(m.GetAlpha());
    subsurfaceFactor = m.subsurfaceFactor.value;
    renderType = Int(m.renderType.value);
    dissolve = Int(m.dissolve.value);
    fadeDistance = m.fadeDistance.value;
    ior = m.ior.value;
    dispersion = m.dispersion.value;
    reflectionType = Int(m.reflectionType.value);
    reflectionMin = m.reflectionMin.value;
    reflectionMax = m.reflectionMax.value;
    for (int n = 0; n < 2; ++n) {
        normalPattern[n] = Int(m.normalPattern[n].value);
        normalDegree[n] = m.normalDegree[n].value;
        normalScale[n] = m.normalScale[n].value;
        normalTurbulence[n] = m.normalTurbulence[n].value;
    }
    imagePath = m.imagePath.GetValue();
    imageMapping = Int(m.imageMapping.value);
    imageColoring = Int(m.imageColoring.value);
    showObject = m.imageOn.flag;
    castShadow = m.shadowOn.flag;
    calcRadiosity = m.radiosityOn.flag;
    showInMirror = m.reflectionOn.flag;
}

void TexPropertyValues::StoreInto(FilterWithTextureData_cls& m, bool alphaEdited) const
{
    m.colorType.value = Uint(colorType);
    m.specular.value = specular;
    m.diffuse.value = diffuse;
    m.diffuseBack.value = diffuseBack;
    m.subsurfaceFactor.value = subsurfaceFactor;
    m.ambient.value = ambient;
    m.roughness.value = roughness;
    m.transmitType.value = Uint(transmitType);
    m.ior.value = ior;
    m.dispersion.value = dispersion;
    m.fadeDistance.value = fadeDistance;
    m.reflectionType.value = Uint(reflectionType);
    m.reflectionMin.value = reflectionMin;
    m.reflectionMax.value = reflectionMax;
    for (int c = 0; c < 3; ++c) {
        m.fadeColorArray.values[c] = fadeColor[c];
        m.colorArray.values[c] = monoColor[c];
        m.mappingPos.values[c] = origin[c];
    }
    m.mappingType.value = Uint(mappingType);
    m.mappingCoord.value = Uint(mappingCoord);
    m.patternType.value = Uint(pattern);
    m.pluginType.value = Uint(plugin);
    m.mappingScale.value = scale;
    m.mappingTurb.value = turbulence;
    m.mappingAxis.value = Uint(axis);
    m.mappingRepeat.flag = repeat;
    m.mappingOptional.flag = optional;
    for (int n = 0; n < 2; ++n) {
        m.normalPattern[n].value = Uint(normalPattern[n]);
        m.normalDegree[n].value = normalDegree[n];
        m.normalScale[n].value = normalScale[n];
        m.normalTurbulence[n].value = normalTurbulence[n];
    }
    m.imagePath.SetValue(imagePath);
    m.imageMapping.value = Uint(imageMapping);
    m.imageColoring.value = Uint(imageColoring);
    m.imageOn.flag = showObject;
    m.shadowOn.flag = castShadow;
    m.radiosityOn.flag = calcRadiosity;
    m.reflectionOn.flag = showInMirror;
    if (alphaEdited) {
        // An owner entry takes precedence over a linked double. If the owner has no parameter or
        // the channel is out of range, the alpha is not written at all, and the link is not tried
        // instead.
        if (FilterWithParameter_cls* owner = m.GetOwnerEntry()) {
            FilterWithParameterData_cls* settings = owner->GetParameterData();
            Parameter_cls* parameter = settings ? settings->GetParameter() : nullptr;
            // The channel is checked when the edit runs, not when it was linked.
            if (parameter && m.GetChannel() >= 0 && m.GetChannel() < parameter->GetDimension())
                owner->SetParameterComponent(m.GetChannel(), alpha);
        } else if (double* link = m.GetAlphaLink()) {
            *link = alpha;
        }
    }
    m.renderType.value = Uint(renderType);
    m.dissolve.value = Uint(dissolve);
}

// The entries point into this very object, so they are usable only while it lives and do not apply
// to a copy of it. A step of 0 marks a value that is typed into a field and has no slider.
std::vector<TexPropertyValues::Bound> TexPropertyValues::Bounds()
{
    // A mapping scale of 0 is refused by POV-Ray (it scales by 1 instead);
    // the origin and turbulence only need to stay where floats are exact.
    std::vector<Bound> bounds = {
        {&specular, 0.0f, 2.0f, 0.01f},        {&diffuse, 0.0f, 2.0f, 0.01f},
        {&ambient, 0.0f, 2.0f, 0.01f},         {&roughness, 0.005f, 0.5f, 0.005f},
        {&alpha, 0.0f, 1.0f, 0.01f},           {&subsurfaceFactor, 0.0f, 2.0f, 0.01f},
        {&diffuseBack, 0.0f, 2.0f, 0.01f},     {&fadeDistance, 0.0f, 1.0f, 0.01f},
        {&ior, 0.0f, 2.5f, 0.01f},             {&dispersion, 0.0f, 2.5f, 0.01f},
        {&reflectionMin, 0.0f, 1.0f, 0.01f},   {&reflectionMax, 0.0f, 1.0f, 0.01f},
        {&scale, 0.0001f, 1000.0f, 0.0f},      {&turbulence, 0.0f, 10.0f, 0.0f},
    };
    for (float& coordinate : origin) bounds.push_back({&coordinate, -1000.0f, 1000.0f, 0.0f});
    for (int n = 0; n < 2; ++n) {
        bounds.push_back({&normalDegree[n], 0.0f, 1.0f, 0.01f});
        bounds.push_back({&normalScale[n], 0.0001f, 2.0f, 0.0001f});
        bounds.push_back({&normalTurbulence[n], 0.0f, 1.0f, 0.01f});
    }
    return bounds;
}

TexPropertyValues::Bound TexPropertyValues::BoundOf(const float* value)
{
    for (const Bound& bound : Bounds())
        if (bound.value == value) return bound;
    // Reached when the address is not a bounded field of this object, even if it is the same field
    // of another copy. The result then has a null pointer and a step of 0.
    return {nullptr, 0.0f, 0.0f, 0.0f};
}

void TexPropertyValues::Hold()
{
    for (const Bound& bound : Bounds()) {
        float& value = *bound.value;
        // A NaN fails the comparison and so becomes the lower limit, where an ordinary clamp could
        // let it through. For alpha, 1.7 becomes 1, and both -0.2 and NaN become 0.
        value = value >= bound.low ? std::min(value, bound.high) : bound.low;
    }
    // The dialog's lists; the writers index their words by these. The colour
    // choice is left: its list grows with the custom maps, which a project
    // may read after the material.
    struct Choice {
        int* value;
        int count, fallback;
    };
    // Each count must equal the length of the matching list in the dialog. A pattern of 12 is
    // kept, while 13 falls back to 0; a bad axis falls back to 2, which is z, and not to the first
    // entry.
    const Choice choices[] = {
        {&transmitType, 3, 0},    {&mappingType, 4, 0}, {&mappingCoord, 2, 0}, {&pattern, 13, 0},
        {&plugin, 1, 0},          {&axis, 3, 2},        {&renderType, 2, 0},   {&dissolve, 3, 0},
        {&reflectionType, 3, 0},  {&imageMapping, 3, 0}, {&imageColoring, 2, 0}, {&normalPattern[0], 12, 0},
        {&normalPattern[1], 12, 0},
    };
    for (const Choice& choice : choices)
        if (*choice.value < 0 || *choice.value >= choice.count) *choice.value = choice.fallback;
}

bool TexPropertyValues::SameItems(const TexPropertyValues& other) const
{
    // Levelling the alpha in a copy and comparing whole objects leaves the choice of compared
    // fields to operator==, so there is no second list to maintain here.
    TexPropertyValues withOtherAlpha = *this;
    withOtherAlpha.alpha = other.alpha;
    return withOtherAlpha == other;
}

ComTexPropertyEdit_cls::ComTexPropertyEdit_cls(FilterWithTextureData_cls& target, const TexPropertyValues& saved,
                                               bool linked)
    : material(&target), life(target.GetLifeToken()), state(saved), linkedAlpha(linked)
{
}

bool ComTexPropertyEdit_cls::Execute(bool)
{
    // The material may have died while the command stayed in the history. The raw pointer may be
    // used only after this check.
    if (life.expired()) return false;
    state.StoreInto(*material, false);
    // Written separately because StoreInto was told to leave the alpha alone. The link is asked
    // for again now, as it may have gone since the edit; a key-framed alpha is not touched here.
    if (double* link = material->GetAlphaLink(); link && linkedAlpha) *link = state.alpha;
    // Called last, so that a listener reloading from the material sees the restored alpha as well.
    // The test is needed because calling an empty std::function throws.
    if (RestoredHook()) RestoredHook()(*material);
    return false;
}

void SetTexPropertyRestoredHook(std::function<void(FilterWithTextureData_cls&)> hook)
{
    // There is one slot: a new hook replaces the previous one, and an empty function switches the
    // notice off.
    RestoredHook() = std::move(hook);
}

TexPropertyRows GetTexPropertyRows(const TexPropertyValues& v, bool attached, int attachedColorType)
{
    TexPropertyRows rows;
    // The mapping rows need an attached material whose own colour type is a map, since a mono
    // colour has nothing to map.
    const bool mapped = attached && attachedColorType != 0;
    const int p = v.pattern;
    rows.mapping = mapped;
    rows.pattern = mapped && v.mappingType == 1;
    // For example, with a map colour, mapping type 1 and pattern 9 (gradient), the mapping,
    // pattern, origin, axis and scale rows show, while image and plug-in do not. Pattern 1 (aoi)
    // shows neither origin nor scale.
    rows.origin = rows.pattern && (p == 9 || p == 12);
    rows.axisRepeat = v.mappingType == 1 && (p == 7 || p == 9 || p == 11);
    rows.scaleTurb = (rows.pattern && p != 1) || (mapped && v.mappingType == 3 && v.plugin == 0);
    rows.image = mapped && v.mappingType == 2;
    rows.plugin = mapped && v.mappingType == 3;
    // Transmission and the interior rows follow the same choice, so the alpha slider and the fade,
    // IOR and dispersion rows come and go together.
    rows.transmit = v.transmitType != 0;
    rows.reflection = v.reflectionType != 0;
    for (int n = 0; n < 2; ++n) rows.normal[n] = attached && v.normalPattern[n] != 0;
    rows.interior = v.transmitType != 0;
    return rows;
}
