#pragma once
// The density-curve entry (kind 10, "Density Curve") of a filter list.
//
// It lays the linear density gradient of LayerColorCurvePasses.h over the
// frame: the in and the out point are the entry's key-framed parameter
// "DensityCurvePoints" (in x, y, z, out x, y, z in the data box's unit cube;
// defaults 0 0 0 1 1 0), moved on the time line and with the 3D
// manipulator. The density before and at the in point is
// "LayerColorCurveDensityIn=", at and beyond the out point
// "LayerColorCurveDensityOut=" (both used within 0..1);
// "LayerColorCurveType=" picks Add, Substract, Multiply or Overwrite (any
// other mode passes the input through) and "LayerColorCurveDither=" keeps
// fractional densities on average.
//
// Signature: "ColorCurve::", the validity, then the mode, dither, both
// densities ("%f") and the six point values ("%g"), closed by "::".
//
// The row: "Composite" with the mode and "Dither", "In/Out" with the two
// densities. A change of the mode asks for the colours to be rebuilt.
// GUI thread only; the slice workers run inside Apply on the filter batch
// size ("ThreadNumFilter=").
#include <cstdint>
#include <memory>

#include "core/ConfItem.h"
#include "filters/FilterGUI.h"
#include "filters/FilterWithParameter.h"

class ComFilterParamBase_cls;
struct DensityLayerSetup;

class LayerColorCurveData_cls : public FilterWithParameterData_cls {
public:
    // With use-defaults, reserves a fresh parameter holding 0 0 0 1 1 0.
    LayerColorCurveData_cls(FilterParamList_cls* owner, bool useDefaults);
    LayerColorCurveData_cls& operator=(const LayerColorCurveData_cls& source) = default;

    void RegisterItems() override;
    FilterBase_cls* CreateFilter(int32_t index, FilterParamList_cls& list) override;
    std::unique_ptr<ComFilterParamBase_cls> MakeAddCommand(FilterParamList_cls& list, int32_t index) const override;
    // A mode of the row's list; densities its fields take (no "nan").
    void ClampChoices() override;

    ConfItemUINT_cls type;
    ConfItemBOOL_cls dither;
    ConfItemFLOAT_cls densityIn;
    ConfItemFLOAT_cls densityOut;
};

class LayerColorCurve_cls : public FilterWithParameter_cls {
public:
    LayerColorCurve_cls(FilterParamList_cls* owner, const LayerColorCurveData_cls* given);

    void CreateGUI(wxSizer* sizer, FilterPanelHost_cls* panels, int32_t index) override;
    wxString GetSignature() override;
    void ApplyToVoxels(uint8_t* destination, const uint8_t* input, const uint32_t dims[3]) override
    {
        Apply(destination, input, dims);
    }

    // True when composited; switched off, the input is copied and it answers false.
    bool Apply(uint8_t* output, const uint8_t* input, const uint32_t dims[3]);
    // The points of the parameter's current value and the levels of the settings.
    DensityLayerSetup GetLayerSetup();

    LayerColorCurveData_cls& CurveData() { return static_cast<LayerColorCurveData_cls&>(*settings); }
    static void ReserveStatic(int32_t slot);
};

class LayerColorCurveGUI_cls : public FilterGUI_cls {
public:
    explicit LayerColorCurveGUI_cls(LayerColorCurve_cls* owner);

    void BuildRow(wxSizer* rowSizer, FilterPanelHost_cls* panels, int32_t index) override;
    void UpdateControls() override { RelayoutPanel(); }

    int32_t GetModeItem() const { return modeItem; }
    int32_t GetDitherItem() const { return modeItem + 1; }
    int32_t GetDensityInItem() const { return densityInItem; }
    int32_t GetDensityOutItem() const { return densityInItem + 1; }

private:
    LayerColorCurve_cls* curve;
    int32_t modeItem = -1;
    int32_t densityInItem = -1;
    // The group headers point at their sizes.
    int32_t compositeGroupSize = 2;
    int32_t inOutGroupSize = 2;
};
