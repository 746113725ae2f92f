#pragma once
// The level-and-gamma entry (kind 6, "Level Gamma") of a filter list.
//
// It remaps every density of the frame through the curve of LevelCurve.h:
// an input window crossed by a linear or smooth ramp, a gamma, an offset and
// an output window. The six numbers are the entry's key-framed parameter
// "LevelAndGamma" (InMin, InMax, OutMin, OutMax, gamma, offset; defaults
// 0 1 0 1 1 0), so the curve can change over the scene time; "Smooth"
// ("FilterLevelSmooth", written without a separator) picks the ramp. The
// table is built anew from the parameter's current value at every
// application.
//
// The same curve serves single densities (MapValue): the list passes a
// density through the level entries before a given one
// (FilterParamList_cls::ApplyLevelsToValue), so colour maps and POV-Ray
// colouring speak of filtered densities.
//
// Signature: "LevelAndGamma::", the validity, the six values ("%g") and
// "::", then "FilterLevelSmooth" and the flag: the ramp changes the voxels,
// so a toggle alone must filter the frame again.
//
// The row: IN and OUT each a text, a two-thumb slider (0..1 in steps of
// 0.01) and a text; Gamma with gamma and offset. An edit keys the values at
// the current time; a slider drag is one undo step however many values it
// passes. The advanced dialog holds "Smooth".
// GUI thread only; the two workers run inside Apply.
#include <cstdint>
#include <memory>

#include "core/ConfItem.h"
#include "filters/FilterGUI.h"
#include "filters/FilterWithParameter.h"
#include "filters/LevelCurve.h"

class ComFilterParamBase_cls;
class MultiNumericalInputs_cls;
class NumericalInputItem_cls;

class LevelAndGammaData_cls : public FilterWithParameterData_cls {
public:
    // With use-defaults, reserves a fresh parameter holding 0 1 0 1 1 0.
    LevelAndGammaData_cls(FilterParamList_cls* owner, bool useDefaults);
    LevelAndGammaData_cls& operator=(const LevelAndGammaData_cls& source) = default;

    void RegisterItems() override;
    FilterBase_cls* CreateFilter(int32_t index, FilterParamList_cls& list) override;
    std::unique_ptr<ComFilterParamBase_cls> MakeAddCommand(FilterParamList_cls& list, int32_t index) const override;

    ConfItemBOOL_cls smooth;
};

class LevelAndGamma_cls : public FilterWithParameter_cls {
public:
    LevelAndGamma_cls(FilterParamList_cls* owner, const LevelAndGammaData_cls* given);

    void ShowAdvancedSetting(wxWindow* parent) override;
    void CreateGUI(wxSizer* sizer, FilterPanelHost_cls* panels, int32_t index) override;
    wxString GetSignature() override;
    void ApplyToVoxels(uint8_t* destination, const uint8_t* input, const uint32_t dims[3]) override
    {
        Apply(destination, input, dims);
    }
    // The curve at the density; the density itself while switched off.
    double MapValue(double value) override;

    // True when the table was applied; switched off, the input is copied.
    bool Apply(uint8_t* output, const uint8_t* input, const uint32_t dims[3]);
    void BuildTable(uint8_t table[256]);
    // The curve of the parameter's current value and the ramp setting.
    LevelCurve GetCurve();

    LevelAndGammaData_cls& LevelData() { return static_cast<LevelAndGammaData_cls&>(*settings); }
    static void ReserveStatic(int32_t slot);

private:
    // Cleared by the dialog when it goes.
    MultiNumericalInputs_cls* advancedInputs = nullptr;
};

class LevelAndGammaGUI_cls : public FilterGUI_cls {
public:
    explicit LevelAndGammaGUI_cls(LevelAndGamma_cls* owner);
    // A drag cut off by the row's going still ends its undo step.
    ~LevelAndGammaGUI_cls() override;

    void BuildRow(wxSizer* rowSizer, FilterPanelHost_cls* panels, int32_t index) override;
    void UpdateControls() override { RelayoutPanel(); }

    // The row's values were transferred from the item (null: all of them).
    void OnParameterEdit(const NumericalInputItem_cls* item);
    // A slider reports a step of its drag, or its end.
    void OnSliderTrack();
    void OnSliderChanged();

    int32_t GetFirstValueItem() const { return firstValueItem; }
    int32_t GetInSliderItem() const { return inSliderItem; }
    int32_t GetOutSliderItem() const { return outSliderItem; }

private:
    void EndDragBlock();

    LevelAndGamma_cls* level;
    int32_t firstValueItem = -1;
    int32_t inSliderItem = -1;
    int32_t outSliderItem = -1;
    // The group headers point at their sizes.
    int32_t inGroupSize = 3;
    int32_t outGroupSize = 3;
    int32_t gammaGroupSize = 2;
    // Open from a drag's first step to the transfer of its end.
    bool dragBlockOpen = false;
    bool dragEnding = false;
};
