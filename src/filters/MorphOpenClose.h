#pragma once
// The morphological entry (kind 15, "Morph Filter") of a filter list.
//
// Grey-scale erosion (each voxel the minimum of its neighbourhood) and
// dilation (the maximum) with the sphere or ellipsoid of MorphPasses.h, alone
// or in the sequences of an opening or a closing:
//   0 "Dilation(Expand)"       D
//   1 "Erosion(Shirink)"       E
//   2 "Opening(Remove Noise)"  E, D   removes bright specks smaller than the element
//   3 "Closing(Fill Gaps)"     D, E   fills dark holes smaller than it
//   4 "Opening(EEDD)"          E, E, D, D
//   5 "Closing(DDEE)"          D, D, E, E
// Any other operation (a damaged file) passes the input through. The passes
// run on the filter thread count; FilterBusyFlag is raised meanwhile. When the
// working volumes cannot be allocated this is reported and the input passes
// through.
//
// Settings: "MorphOpenCloseType=", "MorphOpenCloseKernelType=" (0 sphere,
// 1 ellipsoid), "MorphOpenCloseKernelSize=" (the sphere's radius) and
// "MorphOpenCloseAsymSize=" (the ellipsoid's radii x, y, z); radii are used
// within 0..12 whatever a file holds.
//
// The row: the operation, the kernel choice with the radius beside it, then
// the three radii, shown only for the ellipsoid (the radius is greyed out
// then).
// GUI thread only; the workers run inside Apply.
#include <cstdint>
#include <memory>

#include "core/ConfItem.h"
#include "filters/FilterBase.h"
#include "filters/FilterData.h"
#include "filters/FilterGUI.h"

class MorphOpenCloseData_cls : public FilterData_cls {
public:
    MorphOpenCloseData_cls();
    MorphOpenCloseData_cls& operator=(const MorphOpenCloseData_cls& source) = default;

    void RegisterItems() override;
    FilterBase_cls* CreateFilter(int32_t index, FilterParamList_cls& list) override;
    std::unique_ptr<ComFilterParamBase_cls> MakeAddCommand(FilterParamList_cls& list, int32_t index) const override;
    // What a file brings is held to what the row offers: an operation and a
    // kernel of its lists, the radius 1..12 and the axes' radii 0..12.
    void ClampChoices() override;

    bool IsEllipsoid() const { return kernelType.value == 1; }

    ConfItemUINT_cls type;
    ConfItemUINT_cls kernelType;
    ConfItemINT_cls kernelSize;
    ConfItemINTARRAY_cls asymSize;
};

class MorphOpenClose_cls : public FilterBase_cls {
public:
    MorphOpenClose_cls(FilterParamList_cls* list, const MorphOpenCloseData_cls* settings);

    FilterData_cls* GetData() override { return &data; }
    MorphOpenCloseData_cls& GetMorphData() { return data; }
    wxString GetSignature() override;
    void ApplyToVoxels(uint8_t* destination, const uint8_t* input, const uint32_t dims[3]) override
    {
        Apply(destination, input, dims);
    }

    // False when switched off (the input is copied); true otherwise.
    bool Apply(uint8_t* output, const uint8_t* input, const uint32_t dims[3]);

    // Working volumes larger than this many bytes count as not allocatable
    // (0: no limit), so the failure path can be exercised.
    static void SetAllocationLimit(uint64_t bytes);

private:
    MorphOpenCloseData_cls data;
};

class MorphOpenCloseGUI_cls : public FilterGUI_cls {
public:
    explicit MorphOpenCloseGUI_cls(MorphOpenClose_cls* owner);

    void BuildRow(wxSizer* rowSizer, FilterPanelHost_cls* panels, int32_t index) override;
    // While unfolded: the three radii for the ellipsoid, the radius otherwise.
    void UpdateControls() override;

    int32_t GetRadiusItem() const { return radiusItem; }
    int32_t GetAxisGroupItem() const { return axisGroupItem; }

private:
    MorphOpenClose_cls* morph;
    int32_t radiusItem = -1;
    int32_t axisGroupItem = -1;
    // The group headers point at their sizes.
    int32_t kernelGroupSize = 2;
    int32_t axisGroupSize = 3;
};
