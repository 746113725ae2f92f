#pragma once
// The inverse-diffusion entry (kind 7, "Inverse Diffuse") of a filter list.
//
// It sharpens the frame across slices with the transport of
// InvDiffusePasses.h, "InvDiffuseIteration=" times: 1..6, as the row offers.
// A count read from a file is held there, since each iteration is a pass
// over the whole volume on the thread that filters (a count of millions
// would hold the program for hours). A
// volume of fewer than 5 slices passes through. When the working buffers
// cannot be allocated this is reported and the input passes through.
//
// Signature: "InvDiffuse::", the validity, then ":<iterations>:" when on,
// "::" when off.
// GUI thread only; the workers run inside Apply.
#include <cstdint>
#include <memory>

#include "core/ConfItem.h"
#include "filters/FilterBase.h"
#include "filters/FilterData.h"
#include "filters/FilterGUI.h"

class InvDiffuseData_cls : public FilterData_cls {
public:
    InvDiffuseData_cls();
    InvDiffuseData_cls& operator=(const InvDiffuseData_cls& source) = default;

    void RegisterItems() override;
    FilterBase_cls* CreateFilter(int32_t index, FilterParamList_cls& list) override;
    std::unique_ptr<ComFilterParamBase_cls> MakeAddCommand(FilterParamList_cls& list, int32_t index) const override;
    void ClampChoices() override;

    static constexpr int32_t kMinIterations = 1;
    static constexpr int32_t kMaxIterations = 6;
    ConfItemINT_cls iterations;
};

class InvDiffuse_cls : public FilterBase_cls {
public:
    InvDiffuse_cls(FilterParamList_cls* list, const InvDiffuseData_cls* settings);

    FilterData_cls* GetData() override { return &data; }
    InvDiffuseData_cls& GetDiffuseData() { return data; }
    wxString GetSignature() override;
    void ApplyToVoxels(uint8_t* destination, const uint8_t* input, const uint32_t dims[3]) override
    {
        Apply(destination, input, dims);
    }

    // True when it ran; false when switched off or short of memory, and
    // then the input is copied.
    bool Apply(uint8_t* output, const uint8_t* input, const uint32_t dims[3]);

private:
    InvDiffuseData_cls data;
};

class InvDiffuseGUI_cls : public FilterGUI_cls {
public:
    explicit InvDiffuseGUI_cls(InvDiffuse_cls* owner);

    void BuildRow(wxSizer* rowSizer, FilterPanelHost_cls* panels, int32_t index) override;
    void UpdateControls() override;

    int32_t GetIterationItem() const { return iterationItem; }

private:
    InvDiffuse_cls* diffuse;
    int32_t iterationItem = -1;
    // The group header points at its size.
    int32_t iterationGroupSize = 1;
};
