#pragma once
// The one table that turns a density value in 0..1 into a colour.
//
// A colour map is chosen by an index: 0 plain white, 1-9 fixed presets of
// three control colours, 10 + k custom map k (CustomColor_cls). -1 means "no
// map" and is handled by the callers (only GetLayerAlpha accepts it).
//
// Presets blend their control colours with the weights 1 - x², 4(0.25 -
// (x - 0.5)²) and x² and then scale the sum to unit length, so a preset never
// saturates however the weights add up; custom maps are taken as their curves
// give them. All colour arithmetic is single precision.
//
// POV-Ray text: one colour, one colour_map line, a whole colour_map block
// (51 samples from 0 to 0.999, or only the keys of a custom map of at most two
// keys), and the macro "CLRMAP<slot><index>[SHADE][CLR]" the scene calls.
// Dark colours get more decimals (one more below 0.1, two below 0.01) so that
// the hue of a faint colour survives the rounding.
//
// The table owns the custom colour object, set once the program has built it;
// without one every custom index evaluates to grey. GUI thread only.
#include <array>
#include <memory>
#include <string>
#include <vector>

class CustomColor_cls;

class ColorMapTable_cls {
public:
    using ControlColour = std::array<float, 4>; // R, G, B, A

    ColorMapTable_cls();
    ~ColorMapTable_cls();
    ColorMapTable_cls(const ColorMapTable_cls&) = delete;
    ColorMapTable_cls& operator=(const ColorMapTable_cls&) = delete;

    // Takes the object over (the previous one is deleted); null removes it.
    void SetCustomColours(std::unique_ptr<CustomColor_cls> colours);
    CustomColor_cls* GetCustomColours() const { return customColours.get(); }

    // Index 10 and above (and below 0) give preset 0.
    const std::vector<ControlColour>& GetPreset(int index) const;
    void GetColor(float rgb[3], float x, int index, bool clamp) const;
    int GetLayerCount(int index) const;
    void GetLayerColor(float rgb[3], int layer, int index) const;
    float GetLayerAlpha(int layer, int index) const;

    // " rgb", " rgbt", " rgbf" or "" by mode; mode 0 whenever transmit is 0.
    static std::string PovColorKeyword(int mode, float transmit);
    // The fourth component a colour of that mode carries: none (0) under
    // " rgb", which POV-Ray reads as three components and would otherwise
    // warn about and take the fourth for a full filter.
    static float PovColorTransmit(int mode, float transmit);

    std::string GetPovColor(int index, float x, float transmit, int mode) const;
    std::string GetPovColorMap(int slot, int index, bool shade, float shadeAmount, const float* fixedColour,
                               bool weighted, int darken, float transmit, int mode, bool remap, bool levels,
                               bool keysOnly) const;
    std::string GetPovColorMapEntry(int index, int slot, float x, bool shade, float shadeAmount, bool weighted,
                                    float transmit, const std::string& keyword, bool remap, bool levels,
                                    bool darken, const float* fixedColour) const;
    // The values go through the level-and-gamma entries of levelSlot (-1:
    // the macro's own slot), so a volume coloured by another slot's data
    // maps them as that slot does.
    std::string GetPovColorMapMacro(int slot, int index, bool shade, float shadeAmount, const float* fixedColour,
                                    bool weighted, int shadingPattern, int levelSlot = -1) const;

private:
    std::unique_ptr<CustomColor_cls> customColours;
    std::vector<std::vector<ControlColour>> controlColours;
};

// The program's table, built on first use.
ColorMapTable_cls& GetColorMapTable();
