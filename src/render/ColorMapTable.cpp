/*
 * Evaluates colour maps for on-screen use and writes them as POV-Ray text. GetColor is the common
 * source: it blends a preset's control colours or asks the custom colour object, and the text
 * writers sample it. A macro wraps a whole map, a map is a run of entries, and an entry applies
 * levels, weighting, shading and darkening in that order before it is formatted. The keyword and
 * the transmit value are settled together first, so the number of components written fits the
 * keyword.
 */
#include "render/ColorMapTable.h"

#include <algorithm>
#include <cmath>

#include "core/AnimationContext.h"
#include "core/CFormat.h"
#include "povray/PovSerialize.h"
#include "render/CustomColor.h"
#include "render/PreviewProperty.h"

namespace {

// The fourth number is the layer alpha, which GetLayerAlpha returns; the colour blend in GetColor
// uses only the first three.
constexpr ColorMapTable_cls::ControlColour kRed{1.0f, 0.0f, 0.0f, 1.0f};
constexpr ColorMapTable_cls::ControlColour kGreen{0.0f, 1.0f, 0.0f, 1.0f};
constexpr ColorMapTable_cls::ControlColour kBlue{0.0f, 0.0f, 1.0f, 1.0f};
constexpr ColorMapTable_cls::ControlColour kYellow{1.0f, 1.0f, 0.0f, 0.5f};
constexpr ColorMapTable_cls::ControlColour kMagenta{1.0f, 0.0f, 1.0f, 0.5f};
constexpr ColorMapTable_cls::ControlColour kCyan{0.0f, 1.0f, 1.0f, 0.5f};
constexpr ColorMapTable_cls::ControlColour kWhiteEnd{1.0f, 1.0f, 1.0f, 0.25f};
constexpr ColorMapTable_cls::ControlColour kWhite{1.0f, 1.0f, 1.0f, 1.0f};

float Length3(const float c[3]) { return std::sqrt(c[0] * c[0] + c[1] * c[1] + c[2] * c[2]); }

} // namespace

ColorMapTable_cls::ColorMapTable_cls()
{
    // The custom maps are parameters that unlink themselves from the
    // animation context when destroyed: make sure that context is built first,
    // so it is still there when this table is torn down at exit.
    AnimationContext::Get();
    // The position in this list is the map index. Preset 0 has one control colour and the other
    // nine have three, which is also the layer count reported for them.
    controlColours = {
        {kWhite},
        {kRed, kYellow, kWhiteEnd},
        {kRed, kMagenta, kWhiteEnd},
        {kRed, kCyan, kWhiteEnd},
        {kGreen, kCyan, kWhiteEnd},
        {kGreen, kYellow, kWhiteEnd},
        {kGreen, kMagenta, kWhiteEnd},
        {kBlue, kMagenta, kWhiteEnd},
        {kBlue, kCyan, kWhiteEnd},
        {kBlue, kYellow, kWhiteEnd},
    };
}

// Defined here because the header only declares CustomColor_cls, and the unique_ptr needs the
// complete type to delete it.
ColorMapTable_cls::~ColorMapTable_cls() = default;

void ColorMapTable_cls::SetCustomColours(std::unique_ptr<CustomColor_cls> colours)
{
    customColours = std::move(colours);
}

const std::vector<ColorMapTable_cls::ControlColour>& ColorMapTable_cls::GetPreset(int index) const
{
    // An index outside the list, -1 included, falls back to plain white, so the reference returned
    // is to an existing preset.
    if (index < 0 || index >= static_cast<int>(controlColours.size())) return controlColours[0];
    return controlColours[static_cast<size_t>(index)];
}

void ColorMapTable_cls::GetColor(float rgb[3], float x, int index, bool clamp) const
{
    rgb[0] = rgb[1] = rgb[2] = 0.0f;
    if (index >= 10) {
        for (int c = 0; c < 3; ++c) {
            // The clamp argument matters only on this path; presets ignore it.
            rgb[c] = customColours ? static_cast<float>(customColours->GetChannelValue(x, c, clamp, index - 10))
                                   : 0.5f;
        }
        return;
    }
    if (index == 0) {
        rgb[0] = rgb[1] = rgb[2] = 1.0f;
        return;
    }
    const std::vector<ControlColour>& preset = GetPreset(index);
    const float d = x - 0.5f;
    // The weights are (1, 0, 0) at x = 0, (0.75, 1, 0.25) at 0.5 and (0, 0, 1) at 1. Preset 1 at
    // 0.5 sums to (2, 1.25, 0.25), of length about 2.37, and so ends as about (0.84, 0.53, 0.11).
    const float weights[3] = {1.0f - x * x, 4.0f * (0.25f - d * d), x * x};
    for (size_t i = 0; i < preset.size(); ++i) {
        const float w = i < 3 ? weights[i] : 0.0f;
        for (int c = 0; c < 3; ++c) rgb[c] += w * preset[i][static_cast<size_t>(c)];
    }
    float length = Length3(rgb);
    // A sum of zero has no direction to scale and would divide by zero; it becomes white. Index -1
    // gets here at x = 1, where the only weight its single colour uses is 0.
    if (length == 0.0f) {
        rgb[0] = rgb[1] = rgb[2] = 1.0f;
        length = std::sqrt(3.0f);
    }
    for (int c = 0; c < 3; ++c) rgb[c] /= length;
}

int ColorMapTable_cls::GetLayerCount(int index) const
{
    if (index >= 10) return 3;
    return static_cast<int>(GetPreset(index).size());
}

void ColorMapTable_cls::GetLayerColor(float rgb[3], int layer, int index) const
{
    if (index >= 10) {
        rgb[0] = rgb[1] = rgb[2] = 0.0f;
        // Layers 0, 1 and 2 sample the map at 1/3, 2/3 and 1.
        const double x = (layer + 1) / 3.0;
        for (int pass = 0; pass <= layer; ++pass) {
            for (int c = 0; c < 3; ++c) {
                // Each pass halves the sum and adds the same sample again, so a sample v gives v,
                // 1.5v and 1.75v for layers 0 to 2. The grey used without custom colours thus
                // gives 0.5, 0.75 and 0.875.
                rgb[c] *= 0.5f;
                rgb[c] += customColours ? static_cast<float>(customColours->GetChannelValue(x, c, true, index - 10))
                                        : 0.5f;
            }
        }
        return;
    }
    const std::vector<ControlColour>& preset = GetPreset(index);
    // A negative layer is raised to 0 before the cast, which would otherwise turn it into a huge
    // index; a layer past the end takes the last colour.
    const size_t i = index == 0 ? 0 : std::min(static_cast<size_t>(std::max(layer, 0)), preset.size() - 1);
    for (int c = 0; c < 3; ++c) rgb[c] = preset[i][static_cast<size_t>(c)];
}

float ColorMapTable_cls::GetLayerAlpha(int layer, int index) const
{
    if (index == 0 || index == -1) return 1.0f;
    // Custom maps carry no alpha of their own here: layers 0, 1 and 2 get 1/2, 1/3 and 1/6.
    if (index >= 10) return static_cast<float>(3 - layer) / 6.0f;
    const std::vector<ControlColour>& preset = GetPreset(index);
    const size_t i = std::min(static_cast<size_t>(std::max(layer, 0)), preset.size() - 1);
    return preset[i][3];
}

std::string ColorMapTable_cls::PovColorKeyword(int mode, float transmit)
{
    if (transmit == 0.0f) mode = 0;
    switch (mode) {
    case 0: return " rgb";
    case 1: return " rgbt";
    case 2: return " rgbf";
    default: return "";
    }
}

float ColorMapTable_cls::PovColorTransmit(int mode, float transmit)
{
    return PovColorKeyword(mode, transmit) == " rgb" ? 0.0f : transmit;
}

std::string ColorMapTable_cls::GetPovColor(int index, float x, float transmit, int mode) const
{
    const std::string keyword = PovColorKeyword(mode, transmit);
    // From here on a transmit of 0 means the three-component form, and any other value the
    // four-component one.
    transmit = PovColorTransmit(mode, transmit);
    float rgb[3];
    GetColor(rgb, x, index, true);
    if (transmit == 0.0f) return "color " + PovSerialize_cls::AppendVec3fN(keyword, rgb, 3);
    const float rgbt[4] = {rgb[0], rgb[1], rgb[2], transmit};
    return "color " + PovSerialize_cls::AppendVec4f(keyword, rgbt, 4);
}

std::string ColorMapTable_cls::GetPovColorMapEntry(int index, int slot, float x, bool shade, float shadeAmount,
                                                   bool weighted, float transmit, const std::string& keyword,
                                                   bool remap, bool levels, bool darken,
                                                   const float* fixedColour) const
{
    float v = x;
    if (levels) v = static_cast<float>(PreviewProperty_cls::ApplySlotLevels(x, slot));
    // The entry at 1 closes the map with the colour of value 0.
    if (x == 1.0f) v = 0.0f;

    float colour[3];
    // A fixed colour overrides the map, and index 0 is full white here, not the unit-length colour
    // that a preset gives.
    if (fixedColour || index == 0) {
        static constexpr float kWhiteRgb[3] = {1.0f, 1.0f, 1.0f};
        const float* fixed = fixedColour ? fixedColour : kWhiteRgb;
        std::copy(fixed, fixed + 3, colour);
    } else {
        GetColor(colour, v, index, true);
    }
    if (weighted) {
        // The factor is the value after the levels, not the position x, so the colour fades to
        // black as the mapped value nears 0.
        for (float& c : colour) c *= v;
    }
    if (shade) {
        const float length = Length3(colour);
        // Shading moves the colour towards its complement of equal length. Red (1, 0, 0) has the
        // complement (0, 0.707, 0.707), and a shadeAmount of 0.5 gives about (0.5, 0.354, 0.354).
        // Black has no direction and stays as it is.
        if (length != 0.0f) {
            float w[3];
            for (int c = 0; c < 3; ++c) w[c] = 1.0f - colour[c] / length;
            const float wLength = Length3(w);
            if (wLength != 0.0f) {
                for (int c = 0; c < 3; ++c) {
                    const float complement = w[c] / wLength * length;
                    colour[c] = colour[c] + shadeAmount * (complement - colour[c]);
                }
            }
        }
        if (darken) {
            // Darkening happens only along with shading: the factor falls from 1 at value 0 to 0.5
            // at value 1.
            for (float& c : colour) c *= 1.0f - v * 0.5f;
        }
    }

    // The largest channel decides the extra decimals: 0.05 adds one and 0.005 adds two, while pure
    // black adds none, having no hue to keep.
    float largest = 0.0f;
    for (float c : colour) largest = std::max(largest, c);
    unsigned extra = 0;
    if (largest < 0.1f) extra = 1;
    if (largest < 0.01f) extra = 2;
    if (largest == 0.0f) extra = 0;

    // Remapping squeezes the map into the upper half: 0 goes to 0.5, 0.5 to 0.75, and 1 stays 1.
    // Only the written position moves; the colour still comes from x.
    const float position = remap ? x / 2.0f + 0.5f : x;
    std::string text = "\t[" + PovSerialize_cls::Format("%.3f", static_cast<double>(position));
    if (transmit == 0.0f) {
        text += PovSerialize_cls::AppendVec3fN(keyword, colour, 3 + extra);
    } else {
        const float rgbt[4] = {colour[0], colour[1], colour[2], transmit};
        text += PovSerialize_cls::AppendVec4f(keyword, rgbt, 4 + extra);
    }
    text += "]\n";
    return text;
}

std::string ColorMapTable_cls::GetPovColorMap(int slot, int index, bool shade, float shadeAmount,
                                              const float* fixedColour, bool weighted, int darken, float transmit,
                                              int mode, bool remap, bool levels, bool keysOnly) const
{
    const std::string keyword = PovColorKeyword(mode, transmit);
    transmit = PovColorTransmit(mode, transmit);
    std::string text = "color_map {\n";
    // Writing just the keys is limited to unweighted custom maps with fewer than three keys; other
    // maps are sampled below.
    if (!weighted && keysOnly && index >= 10 && customColours &&
        customColours->HasFewerThanThreeKeys(index - 10)) {
        const std::string entries = customColours->GetPovKeyEntries(index - 10, slot, shade, shadeAmount, false,
                                                                    transmit, keyword, remap, levels, darken != 0);
        // A map left without keys (a file's keys that could not be read) is
        // sampled as any other: POV-Ray refuses a colour map without colours.
        if (!entries.empty()) return text + entries + "}";
    }
    // A custom map's density flag can switch off the weighting the caller asked for; presets, and
    // custom indices without a colour object, follow the caller.
    const bool density = index >= 10 ? (customColours ? customColours->GetDensityFlag(index - 10) : true) : true;
    // The step is added up in single precision, so the limit lies slightly above 1 to let the last
    // step in despite rounding.
    for (float x = 0.0f; static_cast<double>(x) <= 1.001; x += 0.02f) {
        // Held below 1 so that the last sample keeps its own colour: an x of exactly 1 would make
        // the entry take the colour of value 0.
        const float sample = x >= 0.999f ? 0.999f : x;
        text += GetPovColorMapEntry(index, slot, sample, shade, shadeAmount, weighted && density, transmit, keyword,
                                    remap, levels, darken != 0, fixedColour);
    }
    // Only an unweighted map gets the closing entry at exactly 1; a weighted one ends at 0.999.
    if (!weighted) {
        text += GetPovColorMapEntry(index, slot, 1.0f, shade, shadeAmount, false, transmit, keyword, remap, levels,
                                    darken != 0, fixedColour);
    }
    text += "}\n";
    return text;
}

std::string ColorMapTable_cls::GetPovColorMapMacro(int slot, int index, bool shade, float shadeAmount,
                                                   const float* fixedColour, bool weighted, int shadingPattern,
                                                   int levelSlot) const
{
    std::string text = FormatC("// clrindex=%d%d\n", slot, index);
    // The name is built from the macro's own slot even when levelSlot picks other levels. Slot 1
    // and index 4, shaded and unweighted, give CLRMAP14SHADECLR; a scene must call it by the same
    // rules.
    text += FormatC("#macro CLRMAP%d%d", slot, index);
    if (shade) text += "SHADE";
    if (!weighted) text += "CLR";
    text += "()\n";
    // With a transmit of 0 the colours are written as " rgb" whatever the mode, so the 2 passed
    // here has no effect on the text.
    text += GetPovColorMap(levelSlot < 0 ? slot : levelSlot, index, shade, shadeAmount, fixedColour, weighted,
                           shadingPattern, 0.0f, 2, false, true, true);
    text += "#end\n";
    return text;
}

ColorMapTable_cls& GetColorMapTable()
{
    static ColorMapTable_cls table;
    return table;
}
