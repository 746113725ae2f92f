/*
 * Holds a material's settings, moves them to and from project text, and works out its alpha and
 * lit colours; it also keeps the mapping box shared by the whole program. The item list points at
 * the members of its own object, so copying and writing both register the items again, with the
 * use-defaults flag deciding whether values survive. Text that is read passes through the parser,
 * then the limits, then the linked alpha. SetMappingBox precomputes what the point functions use,
 * so it has to run before them; until then their scale and offset are 0 and every point lands on
 * 0.
 */
#include "filters/FilterWithTextureData.h"

#include <cmath>

#include "core/Parameter.h"
#include "filters/FilterWithParameter.h"
#include "filters/TexPropertyValues.h"
#include "povray/PovSubsurface.h"
#include "povray/PovVolumeCommon.h"
#include "render/ColorMapTable.h"
#include "render/CustomColor.h"

FilterWithTextureData_cls::FilterWithTextureData_cls() { SetDefaults(); }

FilterWithTextureData_cls::FilterWithTextureData_cls(const FilterWithTextureData_cls& other)
{
    SetDefaults();
    *this = other;
}

FilterWithTextureData_cls& FilterWithTextureData_cls::operator=(const FilterWithTextureData_cls& other)
{
    if (this == &other) return *this;
    // The links are copied as plain pointers, so both materials then refer to the same double or
    // owner entry, and that target must outlive both.
    alphaLink = other.alphaLink;
    ownerEntry = other.ownerEntry;
    channel = other.channel;
    densityFile = other.densityFile;
    densityFileTransform = other.densityFileTransform;

    colorType = other.colorType;
    colorArray = other.colorArray;
    mappingType = other.mappingType;
    mappingCoord = other.mappingCoord;
    patternType = other.patternType;
    pluginType = other.pluginType;
    mappingPos = other.mappingPos;
    mappingScale = other.mappingScale;
    mappingTurb = other.mappingTurb;
    mappingAxis = other.mappingAxis;
    mappingRepeat = other.mappingRepeat;
    mappingOptional = other.mappingOptional;
    specular = other.specular;
    diffuse = other.diffuse;
    diffuseBack = other.diffuseBack;
    ambient = other.ambient;
    roughness = other.roughness;
    transmitType = other.transmitType;
    renderType = other.renderType;
    dissolve = other.dissolve;
    alpha = other.alpha;
    subsurfaceFactor = other.subsurfaceFactor;
    ior = other.ior;
    dispersion = other.dispersion;
    fadeDistance = other.fadeDistance;
    fadeColorArray = other.fadeColorArray;
    subsurfaceColorArray = other.subsurfaceColorArray;
    reflectionType = other.reflectionType;
    reflectionMin = other.reflectionMin;
    reflectionMax = other.reflectionMax;
    for (int n = 0; n < 2; ++n) {
        normalPattern[n] = other.normalPattern[n];
        normalDegree[n] = other.normalDegree[n];
        normalScale[n] = other.normalScale[n];
        normalTurbulence[n] = other.normalTurbulence[n];
    }
    imagePath = other.imagePath;
    imageMapping = other.imageMapping;
    imageColoring = other.imageColoring;
    shadowOn = other.shadowOn;
    radiosityOn = other.radiosityOn;
    imageOn = other.imageOn;
    reflectionOn = other.reflectionOn;

    // The copied list would point at the other material's items: rebuild it
    // over our own, keeping the values just copied.
    itemList.useDefaults = false;
    RegisterItems();
    // The flag is taken over only after the registration; set earlier, it would make the
    // registration put defaults over the copied values.
    itemList.useDefaults = other.itemList.useDefaults;
    return *this;
}

void FilterWithTextureData_cls::RegisterItems()
{
    ConfItemList_cls& list = itemList;
    // Registration happens again on each copy, reset and write, so the list is emptied first or
    // its lines would pile up.
    list.Clear();
    list.Add(&colorType, wxT("TexColorType="), wxT("0"));
    list.Add(&colorArray, wxT("TexColorArray="), wxT("1 1 0.5"));
    list.Add(&mappingType, wxT("TexMappingType="), wxT("0"));
    list.Add(&mappingCoord, wxT("TexMappingCoord="), wxT("0"));
    list.Add(&patternType, wxT("TexPatternType="), wxT("0"));
    list.Add(&pluginType, wxT("TexPluginType="), wxT("0"));
    list.Add(&mappingPos, wxT("TexMappingPos="), wxT("0 0 0"));
    list.Add(&mappingScale, wxT("TexMappingScale="), wxT("1"));
    list.Add(&mappingTurb, wxT("TexMappingTurb="), wxT("0"));
    list.Add(&mappingAxis, wxT("TexMappingAxis="), wxT("2"));
    list.Add(&mappingRepeat, wxT("TexMappingRepeat="), wxT("1"));
    list.Add(&mappingOptional, wxT("TexMappingOptional="), wxT("0"));
    list.Add(&specular, wxT("TexColorSpecular="), wxT("0.1"));
    list.Add(&diffuse, wxT("TexColorDiffuse="), wxT("0.8"));
    list.Add(&diffuseBack, wxT("TexColorDiffuseBack="), wxT("0"));
    list.Add(&ambient, wxT("TexColorAmbient="), wxT("0.2"));
    list.Add(&roughness, wxT("TexColorRoughness="), wxT("0.02"));
    list.Add(&transmitType, wxT("TexTransmitType="), wxT("0"));
    list.Add(&renderType, wxT("TexRenderType="), wxT("0"));
    list.Add(&dissolve, wxT("TexDissolve="), wxT("0"));
    list.Add(&alpha, wxT("TexAlpha="), wxT("0"));
    list.Add(&subsurfaceFactor, wxT("TexSubsurfaceFactor="), wxT("0"));
    list.Add(&ior, wxT("TexIOR="), wxT("1"));
    list.Add(&dispersion, wxT("TexDispersion="), wxT("1"));
    list.Add(&fadeDistance, wxT("TexFadeDistance="), wxT("0"));
    list.Add(&fadeColorArray, wxT("TexFadeColorArray="), wxT("0.5 1 1"));
    list.Add(&subsurfaceColorArray, wxT("TexSubsurfaceColorArray="), wxT("1 1 1"));
    list.Add(&reflectionType, wxT("TexColorReflectionType="), wxT("0"));
    list.Add(&reflectionMin, wxT("TexColorReflectionMin="), wxT("0"));
    list.Add(&reflectionMax, wxT("TexColorReflectionMax="), wxT("0"));
    // The first normal keeps the plain keys and the second adds a 1. The equals sign belongs to
    // the key, so "TexNormalPattern=" is not a prefix of "TexNormalPattern1=".
    list.Add(&normalPattern[0], wxT("TexNormalPattern="), wxT("0"));
    list.Add(&normalDegree[0], wxT("TexNormalDegree="), wxT("0.2"));
    list.Add(&normalScale[0], wxT("TexNormalScale="), wxT("0.1"));
    list.Add(&normalTurbulence[0], wxT("TexNormalTurbulence="), wxT("0"));
    list.Add(&normalPattern[1], wxT("TexNormalPattern1="), wxT("0"));
    list.Add(&normalDegree[1], wxT("TexNormalDegree1="), wxT("0.2"));
    list.Add(&normalScale[1], wxT("TexNormalScale1="), wxT("0.1"));
    list.Add(&normalTurbulence[1], wxT("TexNormalTurbulence1="), wxT("0"));
    list.Add(&imagePath, wxT("TexImagePath="), wxString());
    list.Add(&imageMapping, wxT("TexImageMapping="), wxT("0"));
    list.Add(&imageColoring, wxT("TexImageColoring="), wxT("0"));
    list.Add(&shadowOn, wxT("TexShadowOn="), wxT("1"));
    list.Add(&radiosityOn, wxT("TexRadiosityOn="), wxT("1"));
    list.Add(&imageOn, wxT("TexImageOn="), wxT("1"));
    list.Add(&reflectionOn, wxT("TexReflectionOn="), wxT("1"));
    // An empty default only renames a string item, so defaults clear the path here.
    if (list.useDefaults) imagePath.SetValue(wxString());
}

void FilterWithTextureData_cls::SetDefaults()
{
    itemList.useDefaults = true;
    RegisterItems();
    // Left off whatever it was before, so that a later registration keeps the values then held.
    itemList.useDefaults = false;
}

void FilterWithTextureData_cls::LinkAlphaParameter(FilterWithParameter_cls* owner, int32_t component)
{
    ownerEntry = owner;
    channel = component;
    // The two links exclude each other. The component is not checked here, since GetAlpha tests it
    // against the parameter's dimension at each reading.
    alphaLink = nullptr;
}

void FilterWithTextureData_cls::LinkAlphaValue(double* link)
{
    alphaLink = link;
    // GetAlpha asks the owner entry first, so one left in place would hide the new link.
    ownerEntry = nullptr;
    channel = 0;
}

void FilterWithTextureData_cls::ReadConfig(const wxString& line)
{
    // When the parser reports false, neither the limits nor the linked alpha are touched.
    if (!itemList.ParseLine(line.ToStdWstring())) return;
    // A number from a file is held where the dialog holds a typed one.
    TexPropertyValues values;
    // The whole material goes through the limits, not just the item the line set: load, hold, then
    // store back.
    values.LoadFrom(*this);
    values.Hold();
    values.StoreInto(*this, false);
    // The translucency colour has no control; it is held as the scene writes it.
    for (int c = 0; c < 3; ++c)
        subsurfaceColorArray.values[c] = SubsurfaceSafeReflectance(subsurfaceColorArray.values[c]);
    // Comes last, so the linked double receives the alpha as it stands after the holding.
    if (alphaLink) *alphaLink = alpha.value;
}

wxString FilterWithTextureData_cls::WriteConfig()
{
    const bool flag = itemList.useDefaults;
    // With the flag on, registering would reset the material just before it is written; the
    // caller's setting is put back afterwards.
    itemList.useDefaults = false;
    RegisterItems();
    itemList.useDefaults = flag;
    if (alphaLink) {
        // The double is narrowed to a float here, so the text carries the linked alpha in float
        // precision only.
        alpha.value = static_cast<float>(*alphaLink);
    }
    return itemList.ToText();
}

double FilterWithTextureData_cls::GetAlpha() const
{
    if (ownerEntry) {
        FilterWithParameterData_cls* settings = ownerEntry->GetParameterData();
        Parameter_cls* parameter = settings ? settings->GetParameter() : nullptr;
        // An owner entry without a usable component gives 0 and does not fall back to the link.
        // With a dimension of 3, channels 0 to 2 are read and channel 3 gives 0.
        if (!parameter || channel < 0 || channel >= parameter->GetDimension()) return 0.0;
        return parameter->GetValue()[channel];
    }
    if (alphaLink) return *alphaLink;
    return 0.0;
}

std::array<float, 4> FilterWithTextureData_cls::ScaledColour(float x, float factor) const
{
    std::array<float, 4> out{};
    if (colorType.value != 0) {
        CustomColor_cls* maps = GetColorMapTable().GetCustomColours();
        if (maps) {
            // Colour type 0 is the mono colour, so type 1 selects custom map 0.
            maps->GetColorVector(out.data(), x, true, static_cast<int>(colorType.value) - 1, factor);
        } else {
            // Without the custom maps every custom index is grey, as in the colour table.
            for (int c = 0; c < 3; ++c) out[c] = 0.5f * factor;
            out[3] = 1.0f;
        }
        return out;
    }
    // The position x plays no part for the mono colour. The default colour 1 1 0.5 under the
    // default ambient of 0.2 gives 0.2 0.2 0.1, while the alpha below is not scaled.
    for (int c = 0; c < 3; ++c) out[c] = colorArray.values[c] * factor;
    out[3] = static_cast<float>(GetAlpha());
    return out;
}

std::array<float, 4> FilterWithTextureData_cls::GetAmbient(float x) const { return ScaledColour(x, ambient.value); }
std::array<float, 4> FilterWithTextureData_cls::GetDiffuse(float x) const { return ScaledColour(x, diffuse.value); }
std::array<float, 4> FilterWithTextureData_cls::GetSpecular(float x) const
{
    return ScaledColour(x, specular.value);
}

bool FilterWithTextureData_cls::HasGLPattern() const
{
    // Patterns 1, 3, 4 and 6 and those above 12 are refused; DrawsColourMapInViews then answers
    // false for a map laid by pattern.
    switch (patternType.value) {
    case 0: case 2: case 5: case 7: case 8: case 9: case 10: case 11: case 12: return true;
    default: return false;
    }
}

// ---- mapping box

namespace {

// Built at the first call, so its use does not depend on the order in which static objects are
// initialised. Outside this file it can be read by const reference but changed only through
// SetMappingBox.
MappingBox& Box()
{
    static MappingBox box;
    return box;
}

} // namespace

const MappingBox& GetMappingBox() { return Box(); }

double GetMappingBoxExtent(int axis)
{
    const double extent = Box().max[axis] - Box().min[axis];
    // Only an extent of exactly 0 is replaced; a maximum below the minimum keeps its negative
    // extent.
    return extent == 0.0 ? 1.0 : extent;
}

void SetMappingBox(const double min[3], const double max[3], const double angles[4])
{
    MappingBox& box = Box();
    for (int i = 0; i < 3; ++i) {
        box.min[i] = min[i];
        box.max[i] = max[i];
        // Reads the shared box, so this axis's minimum and maximum have to be stored first.
        const double extent = GetMappingBoxExtent(i);
        box.scale[i] = 1.0 / extent;
        // Scale and offset take the box to 0..1. From -2 to 6 the extent is 8, the scale 0.125 and
        // the offset 0.25, so -2 gives 0 and 6 gives 1. An empty axis at 3 has scale 1 and offset
        // -3, so 3 gives 0.
        box.offset[i] = -min[i] / extent;
        box.centre[i] = (max[i] + min[i]) / 2.0;
    }
    for (int k = 0; k < 4; ++k) {
        // Kept in degrees as given, for the exact comparison with 0 in IsMappingBoxRotated.
        box.angle[k] = angles[k];
        // The rounded pi keeps previews and scenes of older projects in step.
        const double radians = angles[k] * 3.14159 / 180.0;
        // With this pi a quarter turn leaves a cosine of about 0.0000013 rather than 0, so turned
        // points are slightly off the axes.
        box.cos[k] = std::cos(radians);
        box.sin[k] = std::sin(radians);
    }
}

// Turns the point about the box centre by the four angles in order, about z, x, y and z again,
// then scales it as ScaleToBoxCoords does. Turns do not commute, so the steps cannot be swapped.
// The result is not clamped: a corner of a turned box may fall outside 0..1.
std::array<double, 3> MapToBoxCoords(const double point[3])
{
    const MappingBox& b = Box();
    const double dx = point[0] - b.centre[0];
    const double dy = point[1] - b.centre[1];
    const double dz = point[2] - b.centre[2];
    // The point is expressed in axes turned by the angle: at 90 degrees a point one unit along x
    // from the centre comes out at about -1 on y.
    const double x1 = dx * b.cos[0] + dy * b.sin[0];
    const double y1 = -dx * b.sin[0] + dy * b.cos[0];
    const double y2 = y1 * b.cos[1] + dz * b.sin[1];
    const double z1 = -y1 * b.sin[1] + dz * b.cos[1];
    // The signs look swapped because a turn about y runs from z to x; the sense is the same as in
    // the other turns.
    const double x2 = -z1 * b.sin[2] + x1 * b.cos[2];
    const double z2 = z1 * b.cos[2] + x1 * b.sin[2];
    const double x3 = x2 * b.cos[3] + y2 * b.sin[3];
    const double y3 = -x2 * b.sin[3] + y2 * b.cos[3];
    // The centre is added back before scaling, because scale and offset apply to positions in the
    // data's own coordinates. The centre itself therefore gives 0.5 on an axis with an extent,
    // whatever the angles.
    const double q[3] = {x3 + b.centre[0], y3 + b.centre[1], z2 + b.centre[2]};
    return {b.scale[0] * q[0] + b.offset[0], b.scale[1] * q[1] + b.offset[1], b.scale[2] * q[2] + b.offset[2]};
}

std::array<double, 3> ScaleToBoxCoords(const double point[3])
{
    const MappingBox& b = Box();
    // Agrees with MapToBoxCoords, apart from rounding, when all four angles are 0.
    return {b.scale[0] * point[0] + b.offset[0], b.scale[1] * point[1] + b.offset[1],
            b.scale[2] * point[2] + b.offset[2]};
}

bool IsMappingBoxRotated()
{
    // Tests the angles, not their combined effect: 360 degrees counts as rotated, and so do 30 and
    // -30 that cancel out.
    for (double a : Box().angle)
        if (a != 0.0) return true;
    return false;
}

// Returned as stored, without a range check, so callers have to cope with a number above 2.
uint32_t GetPovVolumeInterpolate() { return GetPovVolumeCommon().interpolate.value; }
