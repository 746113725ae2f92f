#pragma once
// The data-rotation entry (kind 9, "Data Rotate") of a filter list.
//
// It turns every frame's voxels about the volume's X, Y or Z axis
// ("DataRotateAxis=") by the key-framed angle of its parameter "DataRotate"
// (one value, degrees), in the proportions of the data box (BoxHalfExtents),
// with the resampling of DataRotatePasses.h. "DataRotateTrim=" sets voxels
// whose source lies outside to 0 (else the border repeats) and
// "DataRotateBilinear=" picks trilinear interpolation over the nearest voxel;
// both sit in the advanced dialog.
//
// Signature: "DataRotate::", the validity, then ":<axis>:<angle %g>::" when
// on ("::" when off), then the trim and interpolation flags: switching
// either changes the voxels, so it must filter the frame again.
//
// The row: the axis choice and the angle, which an edit keys at the current
// time. GUI thread only; the workers run inside Apply.
#include <algorithm>
#include <cstdint>
#include <memory>

#include "core/ConfItem.h"
#include "filters/DataRotatePasses.h"
#include "filters/FilterGUI.h"
#include "filters/FilterWithParameter.h"

class ComFilterParamBase_cls;
class MultiNumericalInputs_cls;
class NumericalInputItem_cls;

class DataRotateData_cls : public FilterWithParameterData_cls {
public:
    // With use-defaults, reserves a fresh parameter holding the angle 0.
    DataRotateData_cls(FilterParamList_cls* owner, bool useDefaults);
    DataRotateData_cls& operator=(const DataRotateData_cls& source) = default;

    void RegisterItems() override;
    FilterBase_cls* CreateFilter(int32_t index, FilterParamList_cls& list) override;
    std::unique_ptr<ComFilterParamBase_cls> MakeAddCommand(FilterParamList_cls& list, int32_t index) const override;
    // An axis of the row's list.
    void ClampChoices() override { axis.value = std::min(axis.value, 2u); }

    ConfItemUINT_cls axis;
    ConfItemBOOL_cls trim;
    ConfItemBOOL_cls bilinear;
};

class DataRotate_cls : public FilterWithParameter_cls {
public:
    DataRotate_cls(FilterParamList_cls* owner, const DataRotateData_cls* given);

    void ShowAdvancedSetting(wxWindow* parent) override;
    void CreateGUI(wxSizer* sizer, FilterPanelHost_cls* panels, int32_t index) override;
    wxString GetSignature() override;
    void ApplyToVoxels(uint8_t* destination, const uint8_t* input, const uint32_t dims[3]) override
    {
        Apply(destination, input, dims);
    }

    // True when rotated; switched off (or a volume thinner than 2 voxels),
    // the input is copied.
    bool Apply(uint8_t* output, const uint8_t* input, const uint32_t dims[3]);
    // The parameter's current angle, the settings and the box's proportions.
    RotateSettings GetRotateSettings();

    DataRotateData_cls& RotateData() { return static_cast<DataRotateData_cls&>(*settings); }
    static void ReserveStatic(int32_t slot);

private:
    RotateSourceMaps maps;
    // Cleared by the dialog when it goes.
    MultiNumericalInputs_cls* advancedInputs = nullptr;
};

class DataRotateGUI_cls : public FilterGUI_cls {
public:
    explicit DataRotateGUI_cls(DataRotate_cls* owner);

    void BuildRow(wxSizer* rowSizer, FilterPanelHost_cls* panels, int32_t index) override;
    void UpdateControls() override { RelayoutPanel(); }

    // The row's values were transferred from the item (null: all of them).
    void OnParameterEdit(const NumericalInputItem_cls* item);

    int32_t GetAxisItem() const { return axisItem; }
    int32_t GetAngleItem() const { return angleItem; }

private:
    DataRotate_cls* rotate;
    int32_t axisItem = -1;
    int32_t angleItem = -1;
    // The group header points at its size.
    int32_t groupSize = 2;
};
