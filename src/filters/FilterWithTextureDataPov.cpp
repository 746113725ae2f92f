// The POV-Ray text of a material: finish, pigment, normals, interior, flags,
// colour maps and the grass plug-in. No wx GUI here.
#include <cstring>

#include "core/CFormat.h"
#include "filters/FilterWithTextureData.h"
#include "povray/PovImageFile.h"
#include "povray/PovSerialize.h"
#include "povray/PovSubsurface.h"
#include "render/ColorMapTable.h"

namespace {

using P = PovSerialize_cls;

// The index is the stored pattern number, so the order of the entries is fixed by saved values.
// Entry 0 is only a placeholder: GetPovNormal lets through 1 to 11 alone. The last entry is a
// whole function rather than a keyword, and still works because POV-Ray takes either one at the
// start of a normal. A new entry also needs the upper limit in GetPovNormal raised.
const char* const kNormalWords[12] = {
    "no normal pattern", "agate", "bozo", "bumps", "brick", "cells", "checker", "crackle", "dents", "facets",
    "marble", "function { f_ridged_mf(x, y, z, 0.07, 2.2,  7, 0.6, 0.9, 1) }"};

// An axis outside x, y, z counts as z, the default.
unsigned Axis(uint32_t value) { return value > 2 ? 2u : value; }

// "%f" keeps six decimals, so 0.25 becomes 0.250000 and anything smaller than half a millionth is
// written as zero.
std::string MaterialFloat(float x) { return PovSerialize_cls::Format("%f", static_cast<double>(x)); }

} // namespace

// The finish and the pigment text both ask this, so the subsurface block and the adjusted colour
// channels appear together or not at all. An answer that differed between the two would put raw
// zero channels next to a subsurface block.
bool FilterWithTextureData_cls::HasSubsurface() const
{
    return SubsurfaceFactorTraced(subsurfaceFactor.value) && !MapsUnboundedImage();
}

bool FilterWithTextureData_cls::MapsUnboundedImage() const
{
    // Only a picture shown in its own colours counts. With image colouring on, the picture merely
    // selects from a colour map, so the range of its texels does not reach the pigment.
    if (mappingType.value != 2 || imageColoring.value != 0) return false;
    const std::string type = PovImageTypeOf(imagePath.GetValue());
    // HDR and EXR files can hold texels above 1, which no rewriting of the pigment text can bound.
    return type == "hdr" || type == "exr";
}

bool FilterWithTextureData_cls::MapsPictureInItsColours() const
{
    // Colour type 0 is the mono colour, which replaces the mapping altogether, so a picture chosen
    // earlier does not count then.
    if (colorType.value == 0 || mappingType.value != 2 || imageColoring.value != 0) return false;
    // As ImageToWrite decides, without telling of a name it refuses: the
    // views ask while they paint.
    return P::IsWritableFileName(imagePath.GetValue().utf8_string()) && !PovImageTypeOf(imagePath.GetValue()).empty();
}

std::string FilterWithTextureData_cls::GetPovFinish() const
{
    // The result is the inside of a finish block without its braces; GetPovPigment refers to a
    // finish by name only. The ambient amount is a grey: it multiplies a vector of ones.
    std::string text = "\tambient rgb " + MaterialFloat(ambient.value) + "*" + P::AppendVec3g("", 1.0f, 1.0f, 1.0f) + "\n";
    text += "\tspecular " + MaterialFloat(specular.value) + "\n";
    text += "\troughness " + MaterialFloat(roughness.value) + "\n";
    // POV-Ray's subsurface transport aborts the render on a diffuse amount
    // of 0 or above 1; the back side's amount does not enter it.
    const float front = HasSubsurface() ? SubsurfaceSafeReflectance(diffuse.value) : diffuse.value;
    text += "\tdiffuse " + MaterialFloat(front) + "," + MaterialFloat(diffuseBack.value) + "\n";
    if (HasSubsurface()) {
        // A channel that lets no light through (0, below, or no number)
        // aborts POV-Ray's single-scattering term as a dark diffuse does.
        float translucency[3];
        for (int c = 0; c < 3; ++c) translucency[c] = SubsurfaceSafeReflectance(subsurfaceColorArray.values[c]);
        // The factor scales all three translucency channels. It is written unchanged because
        // HasSubsurface has already put it through SubsurfaceFactorTraced.
        text += "\tsubsurface { translucency " + P::AppendVec3fN("", translucency, 8) + "*" +
                MaterialFloat(subsurfaceFactor.value) + "}\n";
    }
    // Type 0 switches reflection off, and so do two zero bounds, whatever the type. One nonzero
    // bound is enough to write the block.
    if (reflectionType.value != 0 && (reflectionMin.value != 0.0f || reflectionMax.value != 0.0f)) {
        text += "\treflection {" + MaterialFloat(reflectionMin.value) + "," + MaterialFloat(reflectionMax.value);
        // The word must come before the closing brace, since here it belongs to the reflection and
        // not to the finish as a whole.
        if (reflectionType.value == 2) text += "\tmetallic";
        text += " }\n";
    }
    return text;
}

std::string FilterWithTextureData_cls::GetPovUnlitFinish()
{
    // With ambient at 1 and no diffuse or specular part, light sources and shading do not change
    // the surface, and the pigment shows in its plain colour.
    return "\tambient rgb " + MaterialFloat(1.0f) + "*" + P::AppendVec3g("", 1.0f, 1.0f, 1.0f) + "\n\tspecular " +
           MaterialFloat(0.0f) + "\n\tdiffuse " + MaterialFloat(0.0f) + "\n";
}

std::string FilterWithTextureData_cls::ColourText(float opacity) const
{
    const char* keyword = "";
    switch (transmitType.value) {
    case 0: keyword = "color rgb"; break;
    case 1: keyword = "color rgbt"; break;
    case 2: keyword = "color rgbf"; break;
    default: break;
    }
    // The fourth component is the transmit, the complement of the opacity: an opacity of 0.3 is
    // written as 0.7.
    float c[4] = {colorArray.values[0], colorArray.values[1], colorArray.values[2], 0.0f};
    // An opacity above 1 means extra brightness. At 1.5 a channel of 0.4 becomes 0.6, and the
    // opacity is then set to 1 so that the transmit is 0 and not -0.5.
    if (opacity > 1.0f) {
        for (int i = 0; i < 3; ++i) c[i] *= opacity;
        opacity = 1.0f;
    }
    c[3] = 1.0f - opacity;
    // This has to follow the brightening, which can lift a channel above 1. The loop stops at
    // three because the transmit is not a reflectance and may well be 0.
    if (HasSubsurface())
        for (int i = 0; i < 3; ++i) c[i] = SubsurfaceSafeReflectance(c[i]);
    // The fourth component is written only when there is something to let through; at full opacity
    // three components suffice under each transmit type.
    if (transmitType.value != 0 && opacity != 1.0f) return P::AppendVec4f(keyword, c, 8);
    return P::AppendVec3fN(keyword, c, 8);
}

// Both outputs are meant for use only after a true answer. The literal is made first, so it may
// already be filled when an unknown image type turns the answer to false.
bool FilterWithTextureData_cls::ImageToWrite(std::string& type, std::string& literal) const
{
    const wxString path = imagePath.GetValue();
    if (!P::FileNameLiteral(path.utf8_string(), literal)) return false;
    type = PovImageTypeOf(path);
    return !type.empty();
}

namespace {

using PigmentThrough = FilterWithTextureData_cls::PigmentThrough;

// A colour written with `keyword` and `transmit` by the table's rule:
// " rgb" carries none, " rgbt" lets the transmit through as it is, " rgbf"
// tints it by the colour.
PigmentThrough ColourThrough(const std::string& keyword, float transmit, const float rgb[3])
{
    // The leading space is part of the keyword as the colour table gives it; without it the
    // comparison fails and the colour counts as letting nothing through.
    PigmentThrough through;
    if (keyword != " rgbt" && keyword != " rgbf") return through;
    through.opacity = 1.0 - transmit;
    // With a transmit of 0.4 and a red of 0.5, the opacity is 0.6 either way, but the red from
    // behind is weighted 0.4 under rgbt and 0.2 under rgbf.
    for (int c = 0; c < 3; ++c) through.behind[c] = keyword == " rgbt" ? transmit : transmit * rgb[c];
    return through;
}

} // namespace

// Answers how much the written pigment would let through without writing it. Its branches follow
// those of PigmentPart, ImagePigment and the colour map writers, so a change to what those write
// needs the same change here. A default PigmentThrough is the answer wherever no transmit is
// written.
FilterWithTextureData_cls::PigmentThrough FilterWithTextureData_cls::GetPigmentThrough(const float* isoLevel,
                                                                                        bool plainMaps) const
{
    const int mode = static_cast<int>(transmitType.value);
    // An alpha above 1 makes this negative: 1.5 gives -0.5.
    const float transmit = 1.0f - static_cast<float>(GetAlpha());
    // The mono colour as ColourText writes it: brightened, and opaque, above
    // an alpha of 1; no fourth component under "no transmit" or at 1.
    const auto mono = [&]() {
        // The negated comparison also catches a transmit that is not a number, not just zero and
        // negative ones.
        if ((mode != 1 && mode != 2) || !(transmit > 0.0f)) return PigmentThrough{};
        return ColourThrough(mode == 1 ? " rgbt" : " rgbf", transmit, colorArray.values);
    };
    // A single colour of the curve at x, as GetPovColor writes it.
    const auto single = [&](float x) {
        float rgb[3];
        // Colour type n stands at index n + 9 of the table, so type 1 is index 10. GetPovColorMaps
        // and GetPovPatternColorMaps use the same offset.
        GetColorMapTable().GetColor(rgb, x, static_cast<int>(colorType.value) + 9, true);
        return ColourThrough(ColorMapTable_cls::PovColorKeyword(mode, transmit),
                             ColorMapTable_cls::PovColorTransmit(mode, transmit), rgb);
    };
    // The entries of the colour map of the pattern maps; their colours do
    // not enter: the aoi's rgbt lets through whatever its colour.
    const auto entries = [&]() {
        // When the maps carry the material's opacity, the colour at the middle of the curve stands
        // for the whole map.
        if (mapsLetThrough) return single(0.5f);
        const float type = static_cast<float>(transmitType.value);
        const float none[3] = {0.0f, 0.0f, 0.0f};
        // plainMaps treats the aoi pattern like the others, whose entries are plain rgb and carry
        // no transmit.
        const int entryMode = IsAoiPattern() && !plainMaps ? 1 : 0;
        return ColourThrough(ColorMapTable_cls::PovColorKeyword(entryMode, type),
                             ColorMapTable_cls::PovColorTransmit(entryMode, type), none);
    };
    // Comes before the mapping, as the mono colour is written whatever the mapping type says.
    if (colorType.value == 0) return mono();
    switch (mappingType.value) {
    // With an iso level the whole surface has one colour, the curve's value at that level. Without
    // one the colours vary, and the middle of the curve stands for them if the maps let light
    // through at all.
    case 0: return isoLevel ? single(*isoLevel) : mapsLetThrough ? single(0.5f) : PigmentThrough{};
    case 1:
        switch (patternType.value) {
        // Brick, checker and hexagon are written with separate colours instead of a colour map.
        // Those colours follow the transmit type directly, so the map entries' rule does not apply
        // to them.
        case 3: case 5: case 11: return single(0.5f);
        default: return patternType.value <= 12 ? entries() : PigmentThrough{};
        }
    case 2: {
        // An iso level has no picture to show here, so the mono colour answers before the file
        // name is looked at.
        if (isoLevel) return mono();
        // As ImageToWrite decides, without telling of a name it refuses:
        // the views ask while they paint.
        const std::string path = imagePath.GetValue().utf8_string();
        if (!P::IsWritableFileName(path) || PovImageTypeOf(imagePath.GetValue()).empty()) return mono();
        // A picture that only selects from a colour map lets through what the map's entries do;
        // its own alpha is not asked for.
        if (imageColoring.value != 0) return entries();
        PigmentThrough through;
        // The file itself is checked only when the first test holds, since this runs during
        // painting.
        through.pictureAlpha = MapsPictureInItsColours() && CheckPovImage(imagePath.GetValue()).seeThrough;
        return through;
    }
    default: return isoLevel ? mono() : PigmentThrough{};
    }
}

std::string FilterWithTextureData_cls::ImagePigment(const std::string& colourMap, float opacity) const
{
    std::string type;
    std::string literal;
    // A refused name, or a file POV-Ray cannot read, leaves the image out;
    // the mono colour keeps the scene whole.
    if (!ImageToWrite(type, literal)) return "\tpigment {" + ColourText(opacity) + " }\n";
    const std::string mapping = FormatC("%u", imageMapping.value);
    std::string body = "\n";
    if (imageColoring.value == 0) {
        // "gamma 1" makes POV-Ray take the file's values as linear instead of decoding them.
        body += "\t\timage_map { " + type + " " + literal + "\n\t\tgamma 1\n\t\tmap_type " + mapping + "}\n\t";
    } else {
        // Here the picture is a pattern whose values pick colours, so the colour map has to follow
        // it inside the same pigment.
        body += "\t\timage_pattern { " + type + " " + literal + "\n\t\tgamma 1\n\t\tmap_type " + mapping + "}\n" +
                colourMap + "\n\t";
    }
    std::string text = PigmentBlock(body);
    switch (imageMapping.value) {
    // POV-Ray lays a flat image over 0 to 1 in x and y; the shift centres it on the origin, from
    // -0.5 to 0.5.
    case 0: text += "\ttranslate <-0.5, -0.5, 0>"; break;
    // The poles of a spherical map lie on POV-Ray's y axis; a quarter turn about x brings them
    // onto z.
    case 1: text += "\trotate <90, 0, 0>\n"; break;
    case 2:
        if (Axis(mappingAxis.value) == 1) text += "\trotate <0, 0, 90>\n";
        // For the z axis, the cylinder's height of 0 to 1 along y is first turned onto z, and the
        // translation below then centres it at -0.5 to 0.5. POV-Ray applies transforms in the
        // order written, so the two cannot change places.
        if (Axis(mappingAxis.value) == 2) text += "\trotate <90, 0, 0>\n";
        text += "\ttranslate <0, 0, -0.5>";
        break;
    default: break;
    }
    return text;
}

// Colours that arrive here are already text, so they are corrected in the text; ColourText
// corrects its numbers before writing them.
std::string FilterWithTextureData_cls::GetPovPigmentBody(const std::string& body) const
{
    // Colour maps, patterns, images and per-point colours may hold channels of
    // 0 (black ends of a map, black texels), which POV-Ray's subsurface
    // transport cannot render.
    return HasSubsurface() ? SubsurfaceSafePigmentBody(body) : body;
}

// Each pigment that is not the plain mono colour should be closed here, as this is where its body
// passes the subsurface correction.
std::string FilterWithTextureData_cls::PigmentBlock(const std::string& body) const
{
    return "\tpigment {" + GetPovPigmentBody(body) + "}\n";
}

// An empty colourMap asks for the mono colour and overrides the mapping; otherwise the mapping
// type decides. The colour map and the three colours are the four strings GetPovColorMaps returns,
// in that order.
std::string FilterWithTextureData_cls::PigmentPart(float opacity, const std::string& colourMap,
                                                   const std::string& colour0, const std::string& colour1,
                                                   const std::string& colour2) const
{
    if (colourMap.empty()) return "\tpigment {" + ColourText(opacity) + " }\n";
    // "MONOCOLOR" is a marker and never reaches the scene: colour0 then holds the complete pigment
    // body.
    if (mappingType.value == 0 && colourMap == "MONOCOLOR") return PigmentBlock(colour0);
    if (mappingType.value == 0) {
        std::string text = "\n";
        std::string literal;
        // A missing or refused density file drops only the density lines; the colour map is still
        // written.
        if (!densityFile.empty() && P::FileNameLiteral(densityFile, literal)) {
            text += "\tdensity_file df3 " + literal + "\n";
            text += "\tinterpolate " + FormatC("%u", GetPovVolumeInterpolate()) + "\n";
            // The transform stands inside the pigment, before the colour map, so it places the
            // density pattern within the volume.
            text += densityFileTransform + "\n";
        }
        return PigmentBlock(text + colourMap);
    }
    if (mappingType.value == 1) {
        std::string body = " " + GetPovPatternText(colourMap, colour0, colour1, colour2);
        // The warp belongs to the pattern and so goes in before the pigment's brace is closed.
        if (mappingTurb.value != 0.0f) body += "\t\twarp { turbulence " + MaterialFloat(mappingTurb.value) + "}\n";
        std::string text = PigmentBlock(body + "\t");
        const float s = mappingScale.value;
        // Scale comes before translation so that the position is not scaled too: with scale 2 and
        // position 1 the pattern is moved by 1, in the other order by 2.
        text += "\tscale" + P::AppendVec3g("", s, s, s) + "\n";
        text += "\ttranslate" + P::AppendVec3fN("", mappingPos.values, 8) + "\n";
        // Brick and hexagon have no axis in their own text and are built around y, so x and z need
        // a quarter turn. Cylinder and gradient name their axis in GetPovPatternText instead.
        if (patternType.value == 3 || patternType.value == 11) {
            if (mappingAxis.value == 0) text += "\trotate" + P::AppendVec3g("", 0.0f, 0.0f, 90.0f) + "\n";
            if (mappingAxis.value == 2) text += "\trotate" + P::AppendVec3g("", 90.0f, 0.0f, 0.0f) + "\n";
        }
        return text;
    }
    if (mappingType.value == 2) return ImagePigment(colourMap, opacity);
    return {};
}

// Puts the parts of a texture body in order: pigment, normals, finish. The name must belong to a
// finish the scene has declared before this text; sx, sy and sz only affect the scale of the
// normals.
std::string FilterWithTextureData_cls::GetPovPigment(float opacity, const std::string& finishName,
                                                     const std::string& colourMap, float sx, float sy, float sz,
                                                     bool uniform, int order, const std::string& colour0,
                                                     const std::string& colour1, const std::string& colour2) const
{
    std::string text = PigmentPart(opacity, colourMap, colour0, colour1, colour2);
    text += GetPovNormal(sx, sy, sz, uniform, order);
    text += "\tfinish { " + finishName + "}\n";
    return text;
}

// Unless uniform, each component is divided by the mapping box's extent along its axis: a value of
// 2 over an extent of 4 gives 0.5. The extents are divisors and must not be 0. The order tells
// which extent belongs to which component: 0 swaps x and y, 2 swaps y and z, and others keep them.
std::array<float, 3> FilterWithTextureData_cls::GetNormalScale(double v, bool uniform, int order) const
{
    const auto f = [](double x) { return static_cast<float>(x); };
    if (uniform) return {f(v), f(v), f(v)};
    const double ex = GetMappingBoxExtent(0);
    const double ey = GetMappingBoxExtent(1);
    const double ez = GetMappingBoxExtent(2);
    if (order == 0) return {f(v / ey), f(v / ex), f(v / ez)};
    if (order == 2) return {f(v / ex), f(v / ez), f(v / ey)};
    return {f(v / ex), f(v / ey), f(v / ez)};
}

// Reads the word table without a range check, so the caller must first make sure that the pattern
// number is in the list, as GetPovNormal does.
std::string FilterWithTextureData_cls::GetPovNormalEntry(int n, const float scale[3]) const
{
    return std::string(kNormalWords[normalPattern[n].value]) + " " + MaterialFloat(normalDegree[n].value) + " scale" +
           P::AppendVec3fN("", scale, 8) + " turbulence " + MaterialFloat(normalTurbulence[n].value);
}

std::string FilterWithTextureData_cls::GetPovNormal(float sx, float sy, float sz, bool uniform, int order) const
{
    // A pattern outside the list writes no normal rather than an unknown word.
    const auto active = [this](int n) { return normalPattern[n].value != 0 && normalPattern[n].value <= 11; };
    const auto scaled = [&](int n) {
        // The caller's factors go on top of the box scaling, one per axis, also when the scale is
        // uniform.
        std::array<float, 3> s = GetNormalScale(normalScale[n].value, uniform, order);
        s[0] *= sx;
        s[1] *= sy;
        s[2] *= sz;
        return s;
    };
    // Two active patterns share one normal block, averaged with equal weights of 1.00, so that
    // both shape the surface.
    if (active(0) && active(1)) {
        const std::array<float, 3> s0 = scaled(0);
        const std::array<float, 3> s1 = scaled(1);
        return "\tnormal {\n\t\taverage\n\t\t\tnormal_map {\n\t\t\t [ 1.00 " + GetPovNormalEntry(0, s0.data()) +
               " ]\n\t\t\t [ 1.00 " + GetPovNormalEntry(1, s1.data()) + " ]\n\t\t}\n\t}\n";
    }
    std::string text;
    // At most one pattern is active from here on, so at most one block results, and none gives an
    // empty text. The temporary array lives until the call that reads it has returned.
    for (int n = 0; n < 2; ++n)
        if (active(n)) text += "\tnormal {" + GetPovNormalEntry(n, scaled(n).data()) + " }\n";
    return text;
}

std::string FilterWithTextureData_cls::GetPovPatternText(const std::string& colourMap, const std::string& colour0,
                                                         const std::string& colour1,
                                                         const std::string& colour2) const
{
    static const char* const kAxisWords[3] = {"x", "y", "z"};
    // Each function is the distance from the axis: for x, a point with y 0.3 and z 0.4 gives 0.5,
    // whatever its x.
    static const char* const kCylinders[3] = {"function { pow(y*y + z*z, 0.5) }", "function { pow(z*z + x*x, 0.5) }",
                                              "function { pow(x*x + y*y, 0.5) }"};
    // Brick, checker and hexagon take a comma-separated list of colours; the others take the
    // colour map. The numbers are those IsAoiPattern's users and GetPigmentThrough rely on, and a
    // number outside the list gives an empty text.
    switch (patternType.value) {
    case 0: return "agate " + colourMap;
    case 1: return "aoi " + colourMap;
    case 2: return "bozo " + colourMap;
    case 3: return "brick " + colour0 + "," + colour1 + "\n";
    case 4: return "cells " + colourMap + "\n";
    case 5: return "checker " + colour0 + "," + colour1 + "\n";
    case 6: return "crackle " + colourMap;
    case 7: return std::string(kCylinders[Axis(mappingAxis.value)]) + "\n" + colourMap + "\n";
    case 8: return "dents " + colourMap;
    case 9: return std::string("gradient ") + kAxisWords[Axis(mappingAxis.value)] + " " + colourMap;
    case 10: return "granite " + colourMap;
    case 11: return "hexagon " + colour0 + "," + colour1 + "," + colour2 + "\n";
    case 12: return "function { pow(x*x + y*y + z*z, 0.5) }\n" + colourMap + "\n";
    default: return {};
    }
}

std::string FilterWithTextureData_cls::GetPovInterior() const
{
    std::string text;
    // Dispersion is written only along with an index of refraction, because it spreads that index;
    // at an index of 1 it is left out even if set.
    if (ior.value != 1.0f) {
        text += "ior " + MaterialFloat(ior.value);
        if (dispersion.value != 1.0f) text += " dispersion " + MaterialFloat(dispersion.value);
    }
    // A distance of 0 means no fading, and the fade colour is then left out too.
    if (fadeDistance.value != 0.0f)
        text += " fade_power 1 fade_distance " + MaterialFloat(fadeDistance.value) + "\n\t\t\tfade_color" +
                P::AppendVec3fN("", fadeColorArray.values, 8);
    return text;
}

std::string FilterWithTextureData_cls::GetPovObjectFlags() const
{
    // Only what is switched off is written, as POV-Ray's default is on. Each word ends in a space
    // so that they can follow one another.
    std::string text;
    if (!imageOn.flag) text += "no_image ";
    if (!shadowOn.flag) text += "no_shadow ";
    if (!radiosityOn.flag) text += "no_radiosity ";
    if (!reflectionOn.flag) text += "no_reflection ";
    return text;
}

// Returns the colour map first, then the colours for colour0, colour1 and colour2. Mapping type 0
// needs only the map. An unknown mapping type returns four empty strings, which PigmentPart takes
// as a request for the mono colour.
std::array<std::string, 4> FilterWithTextureData_cls::GetPovColorMaps(int slot, float opacity) const
{
    if (mappingType.value == 0) {
        // Mode 0: the transmit type stands as a transmit that plain rgb does
        // not carry, so the entries are three components.
        const int mode = mapsLetThrough ? static_cast<int>(transmitType.value) : 0;
        const float transmit = mapsLetThrough ? opacity : static_cast<float>(transmitType.value);
        const std::string map = GetColorMapTable().GetPovColorMap(slot, static_cast<int>(colorType.value) + 9, false,
                                                                  0.0f, nullptr, false, static_cast<int>(opacity),
                                                                  transmit, mode, true, true, true);
        return {map, {}, {}, {}};
    }
    if (mappingType.value <= 3) return GetPovPatternColorMaps(slot, opacity);
    return {};
}

std::array<std::string, 4> FilterWithTextureData_cls::GetPovPatternColorMaps(int slot, float opacity) const
{
    const ColorMapTable_cls& table = GetColorMapTable();
    const int index = static_cast<int>(colorType.value) + 9;
    const int mode = static_cast<int>(transmitType.value);
    std::array<std::string, 4> maps;
    // Only the aoi pattern's entries carry the transmit type, under rgbt.
    const int entryMode = mapsLetThrough ? mode : IsAoiPattern() ? 1 : 0;
    const float entryTransmit = mapsLetThrough ? opacity : static_cast<float>(transmitType.value);
    maps[0] = table.GetPovColorMap(slot, index, false, 0.0f, nullptr, false, static_cast<int>(opacity), entryTransmit,
                                   entryMode, false, true, true);
    // The two ends of the curve come first because brick and checker use only those two; the
    // middle, 0.5, is the third colour of hexagon.
    maps[1] = table.GetPovColor(index, 0.0f, opacity, mode);
    maps[2] = table.GetPovColor(index, 1.0f, opacity, mode);
    maps[3] = table.GetPovColor(index, 0.5f, opacity, mode);
    return maps;
}

// Writes the settings the grass textures read, so this text has to stand in the scene ahead of
// GetPovGrassTexture's. Plug-in types other than 0 write nothing in either method.
std::string FilterWithTextureData_cls::GetPovGrassDeclares(const double camera[3], const std::string& ground,
                                                           const std::string& flower,
                                                           const std::string& grass) const
{
    if (pluginType.value != 0) return {};
    // The program's z axis is POV-Ray's y axis.
    const double location[3] = {camera[0], camera[2], -camera[1]};
    const double scale = mappingScale.value;
    std::string text = "#include \"grasstex/grasstex.inc\"\n";
    text += "#declare camera_location=" + P::AppendVec3dN("", location, 8) + ";\n";
    // Blade height and pattern size grow together with the mapping scale: a scale of 2 gives 0.15
    // here and 0.06 below.
    text += "#declare gt_height =" + PovSerialize_cls::Format("%g", 0.075 * scale) + ";\n";
    text += "#declare gt_scale =" + PovSerialize_cls::Format("%g", 0.03 * scale) + ";\n";
    text += "#declare gt_color =" + grass + ";\n";
    text += "#declare gt_flowercolor =" + flower + ";\n";
    text += "#declare gt_groundcolors = color_map {\n";
    text += "\t[1.0 " + ground + "]\n";
    text += "}\n";
    text += "#declare gt_offset = 0.05;\n";
    text += "#declare gt_samples = 25;\n";
    text += "#declare gt_turb = " + MaterialFloat(mappingTurb.value) + ";\n";
    // Each grass object writes these; POV-Ray refuses a function declared twice.
    text += "#ifndef (gt_heightmap)\n#declare gt_heightmap=function {0.3 + 0.7 * f_bozo(x*5,y*5,z*5)}\n#end\n";
    return text;
}

std::string FilterWithTextureData_cls::GetPovGrassTexture(const std::string& finishName) const
{
    if (pluginType.value != 0) return {};
    // The second brace closes the texture that each line below opens, so those lines must leave
    // theirs open.
    const std::string finish = "\t\tfinish {" + finishName + "} }\n";
    // The textures are layers, and POV-Ray puts later ones on top: ground first, then grass, then
    // the optional flowers. The turns about x stand the y-based pattern up along z.
    std::string text = "\ttexture { gt_ground() rotate x*90 normal {bumps 0.5 scale 0.01}\n" + finish;
    text += "\ttexture { gt_grass () rotate x*90 normal {bumps 0.5 scale 2 warp {turbulence 2} scale 1}\n" + finish;
    if (mappingOptional.flag) text += "\ttexture { gt_flowers () rotate x*90 scale 0.3\n" + finish;
    return text;
}
