/*
 * Keeps a list of editable colour curves, samples them by channel, writes them as POV-Ray colour
 * map entries and turns dialog input into key edits. Input arrives in the public edit fields;
 * CommitInputs or ApplyTemplate carries it to the current map's curve, then UpdateGUI moves the
 * version on and a main-window refresh may be posted. RefreshInputsFromCurve goes the other way,
 * from the curve at the current position back to the fields. Sampling and the POV-Ray text go
 * through MapAt, which settles which curve a map number means.
 */
#include "render/CustomColor.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/AnimationContext.h"
#include "core/UserPresenter.h"
#include "render/ColorMapTable.h"
#include "render/PreviewProperty.h"

namespace {

// Built on first call, so a factory can be installed during static initialisation of another
// source file, whatever the order of initialisation.
CustomColorViewFactory& CustomColorViews()
{
    static CustomColorViewFactory factory;
    return factory;
}

constexpr double kStep = 1.0 / 255.0;
constexpr int kColourRefreshCommand = 6107;

struct TemplateKey {
    double time;
    double r, g, b;
};

// The row number is the template choice and must match kTemplateLabels; row 0 is empty because it
// stands for no choice. Each filled row starts at time 0, since ApplyTemplate uses its first
// colour without its time.
const std::vector<std::vector<TemplateKey>>& Templates()
{
    static const std::vector<std::vector<TemplateKey>> templates = {
        {},
        {{0, 1, 0, 0}, {1, 1, 1, 0}},
        {{0, 0, 0, 1}, {1, 0, 1, 1}},
        {{0, 0, 1, 0}, {0.5, 1, 1, 0}, {1, 1, 0, 0}},
        {{0, 0, 0, 0}, {1, 1, 1, 1}},
        {{0, 0.5, 0.5, 0.5}, {1, 0.75, 0.75, 0.75}},
        {{0, 0.03, 0, 0.07},
         {0.167, 0.32, 0, 0.77},
         {0.333, 0, 0.31, 0.59},
         {0.5, 0, 0.78, 0},
         {0.666, 0.82, 0.56, 0},
         {0.833, 0.84, 0, 0},
         {1, 0.26, 0, 0}},
        {{0, 1, 0, 0}, {0.25, 0.5, 0, 0.5}, {0.5, 0, 0, 1}, {0.75, 0, 0.5, 0.5}, {1, 0, 1, 0}},
        {{0, 1, 0, 0},
         {0.167, 0.5, 0, 0.5},
         {0.333, 0, 0, 1},
         {0.5, 0, 0.5, 0.5},
         {0.666, 0, 1, 0},
         {0.833, 0.5, 0.5, 0},
         {1, 1, 0, 0}},
        {{0, 0, 0, 0}, {0.594, 0.73, 0, 0}, {0.8097, 1, 0.55, 0.2}, {0.8998, 0.97, 0.94, 0.07}, {1, 0.97, 0.97, 0.83}},
        {{0, 1, 1, 1}, {0.6477, 0.05, 0.02, 0.14}, {1, 0.36, 0.73, 0.76}},
    };
    return templates;
}

} // namespace

const char* const CustomColor_cls::kTemplateLabels[kTemplateCount] = {
    "-- select --", "Red Yellow",  "Cold Color",   "Green Red",    "Black White", "Modelate Gray",
    "Optical",      "SpectrumRBG", "SpectrumRBGR", "Incandescent", "Cold Steel",
};

// Views that exist already are not replaced: the constructor asks the factory, so install it
// before the object is built.
void SetCustomColorViewFactory(CustomColorViewFactory factory) { CustomColorViews() = std::move(factory); }

CustomColor_cls::CustomColor_cls(wxWindow* parent, ColorMapTable_cls* table)
    : MultiParameters_cls(wxT("CUSTOMCOLOR_NUM="), wxT("Color"), 4, false), colourTable(table)
{
    // The defaults are set before the view is made, so a factory that reads its owner finds them
    // in place.
    const double defaults[4] = {1.0, 0.0, 0.0, 1.0};
    SetDefaultValues(defaults);
    CreateGUI(parent);
}

CustomColor_cls::~CustomColor_cls() = default;

void CustomColor_cls::CreateGUI(wxWindow* parent)
{
    if (!CustomColorViews()) return;
    view = CustomColorViews()(*this, parent);
    SetGUI(view ? view->GetDialog() : nullptr);
}

void CustomColor_cls::UpdateGUI(bool force)
{
    if (view) view->UpdateAllControls(force);
    // Counts up without a view too, since IsChangedSince is how cached textures learn of a change.
    ++version;
}

void CustomColor_cls::AfterItemInserted()
{
    if (view) view->UpdateFromData(false);
}

void CustomColor_cls::AfterItemRemoved()
{
    if (view) view->UpdateFromData(false);
}

void CustomColor_cls::ItemInsertedAt(int32_t index)
{
    // Flags past the end of the vector read as on.
    if (index >= 0 && static_cast<size_t>(index) < densityFlags.size())
        densityFlags.insert(densityFlags.begin() + index, 1);
}

void CustomColor_cls::ItemRemovedAt(int32_t index)
{
    // Later flags move down with their maps: removing map 1 from flags 1, 0, 1 leaves 1, 1.
    if (index >= 0 && static_cast<size_t>(index) < densityFlags.size())
        densityFlags.erase(densityFlags.begin() + index);
}

Parameter_cls* CustomColor_cls::MapAt(int map)
{
    if (GetCount() <= 0) return nullptr;
    if (map < 0 || map >= GetCount()) return GetCurrent();
    return &GetItem(map);
}

// The channel is not checked and indexes the (R, G, B, 1) values directly. Sampling also rewrites
// the curve's current value, so this is not a pure read.
double CustomColor_cls::GetChannelValue(double x, int channel, bool clamp, int map)
{
    Parameter_cls* curve = MapAt(map);
    if (!curve) return 0.5;
    double value = curve->Evaluate(x, kStep)[channel];
    if (clamp) value = std::clamp(value, 0.0, 1.0);
    return value;
}

// The factor applies after the clamp, so results may pass 1: a channel of 0.8 with factor 2 gives
// 1.6. Alpha is not scaled.
void CustomColor_cls::GetColorVector(float out[4], double x, bool clamp, int map, float factor)
{
    for (int c = 0; c < 3; ++c) out[c] = static_cast<float>(GetChannelValue(x, c, clamp, map)) * factor;
    out[3] = 1.0f;
}

bool CustomColor_cls::HasKeyAtPosition()
{
    Parameter_cls* curve = GetCurrent();
    return curve && curve->FindKeyAt(GetPositionValue(), kStep) >= 0;
}

bool CustomColor_cls::GetDensityFlag(int map) const
{
    if (map < 0 || static_cast<size_t>(map) >= densityFlags.size()) return true;
    return densityFlags[static_cast<size_t>(map)] != 0;
}

void CustomColor_cls::SetDensityFlag(int map, bool on)
{
    if (map < 0) return;
    // The gap is filled with 1, so maps in between stay on: switching map 3 off in an empty vector
    // gives 1, 1, 1, 0.
    if (static_cast<size_t>(map) >= densityFlags.size()) densityFlags.resize(static_cast<size_t>(map) + 1, 1);
    densityFlags[static_cast<size_t>(map)] = on ? 1 : 0;
}

bool CustomColor_cls::HasFewerThanThreeKeys(int map)
{
    Parameter_cls* curve = MapAt(map);
    return curve && curve->GetKeyCount() <= 2;
}

std::string CustomColor_cls::GetPovKeyEntries(int map, int slot, bool shade, float shadeAmount, bool weighted,
                                              float transmit, const std::string& keyword, bool remap, bool levels,
                                              bool darken)
{
    Parameter_cls* curve = MapAt(map);
    if (!curve || !colourTable) return std::string();
    // The entry evaluates the map, which rewrites the curve's current value,
    // not its keys; the times are taken first all the same.
    std::vector<float> times;
    for (int32_t i = 0; i < curve->GetKeyCount(); ++i) times.push_back(static_cast<float>(curve->GetKeyTime(i)));
    std::string text;
    for (float time : times) {
        // A key later than 0.998 is written at 0.998, so one at time 1 moves back slightly.
        text += colourTable->GetPovColorMapEntry(map + 10, slot, std::min(time, 0.998f), shade, shadeAmount, weighted,
                                                 transmit, keyword, remap, levels, darken, nullptr);
    }
    return text;
}

void CustomColor_cls::RefreshInputsFromCurve()
{
    const double v = GetPositionValue();
    int* inputs[3] = {&red, &green, &blue};
    int* swatch[3] = {&swatchRed, &swatchGreen, &swatchBlue};
    // Inputs take the unclamped value and the swatch the clamped one: an overshoot to 1.1 shows
    // 280 in the input and 255 in the swatch. The added 0.1 keeps a value stored as n / 255.0 from
    // being truncated to n - 1 by rounding error.
    for (int c = 0; c < 3; ++c) {
        *inputs[c] = static_cast<int>(GetChannelValue(v, c, false, -1) * 255.0 + 0.1);
        *swatch[c] = static_cast<int>(GetChannelValue(v, c, true, -1) * 255.0);
    }
    currentDensityFlag = GetDensityFlag(GetCurrentIndex()) ? 1 : 0;
}

void CustomColor_cls::PostColourRefreshIfRGBA()
{
    PreviewProperty_cls* preview = GetPreviewProperty();
    if (preview && preview->IsRGBATexture()) PostCommandToMain(kColourRefreshCommand);
}

// Does one of two edits: with the position unchanged it recolours the key there, otherwise it
// moves the key from previousPosition and ignores the colour inputs. The density flag is stored
// first, so it is kept even when no key is found.
void CustomColor_cls::CommitInputs()
{
    Parameter_cls* curve = GetCurrent();
    if (!curve) return;
    SetDensityFlag(GetCurrentIndex(), currentDensityFlag != 0);
    const double colour[4] = {red / 255.0, green / 255.0, blue / 255.0, 1.0};
    if (position == previousPosition) {
        const int32_t keyIndex = curve->FindKeyAt(position / 255.0, kStep);
        if (keyIndex < 0) return;
        const double* values = curve->GetKeyValues(keyIndex);
        // Exact comparison works for keys written here, because both sides come from the same
        // division; an unchanged colour then adds no command. A template value such as 0.73 reads
        // back as 186, and 186 / 255 differs from it, so committing rewrites that key.
        if (values[0] == colour[0] && values[1] == colour[1] && values[2] == colour[2]) return;
        KeyFrame_cls key(4);
        key.Set(position / 255.0, KeyFrameType::HERMITE_AUTO, colour, nullptr, nullptr, false);
        curve->ReplaceKey(key, KeyFrame_cls(), kStep);
        if (view) view->UpdateFromData(true);
    } else {
        const int32_t keyIndex = curve->FindKeyAt(previousPosition / 255.0, kStep);
        if (keyIndex < 0) return;
        // The shift is signed and in map units: from 51 to 102 it is 0.2.
        curve->MoveKey(keyIndex, (position - previousPosition) / 255.0, 255);
        if (view) view->SetPositionSlider(position, true);
    }
    UpdateGUI(false);
    PostColourRefreshIfRGBA();
}

void CustomColor_cls::ApplyTemplate(int choice)
{
    if (choice <= 0 || choice >= kTemplateCount) return;
    Parameter_cls* curve = GetCurrent();
    if (!curve) return;
    SetFrameCount(256);
    CommandHistory_cls& history = GetCommandHistory();
    history.BeginBlock();
    const std::vector<TemplateKey>& keys = Templates()[static_cast<size_t>(choice)];
    for (size_t i = 0; i < keys.size(); ++i) {
        const double colour[4] = {keys[i].r, keys[i].g, keys[i].b, 1.0};
        // The first colour becomes the constant and the rest are keys on top of it: choice 3 sets
        // green, then yellow at 0.5 and red at 1.
        if (i == 0) {
            curve->SetConstant(colour);
        } else {
            curve->SetKeyAt(keys[i].time, colour);
        }
    }
    // Choice 0 returns at once above, so being called again with it changes nothing.
    if (view) view->SetTemplateChoice(0);
    history.EndBlock();
    // The fields must follow the new curve before UpdateGUI, which loads the controls from them.
    RefreshInputsFromCurve();
    RefreshGUI();
    UpdateGUI(true);
    if (view) view->UpdateFromData(false);
    PostColourRefreshIfRGBA();
}

void CustomColor_cls::RefreshGUI()
{
    if (view) view->RefreshMaps();
}
