#pragma once
// The Gaussian blur entry (kind 5, "Gauss Blur") of a filter list.
//
// It smooths the 8-bit volume with a separable kernel (BlurGaussPasses.h):
// "Sphere" (type 0) uses one width for the three axes, "Ellipsoid" (type 1)
// a width per axis. The width is a variance (width 4 is sigma 2, radius 5),
// as stored projects expect; width 0, the default, leaves the data as it is.
//
// Two paths, chosen per call by the preference "SSEFilter=": the integer
// blur truncates to 8 bits after every pass and leaves the first and last
// radius voxels of each axis as the stage before had them; the float blur
// keeps float intermediates, repeats the end voxels of each row for the x
// pass and truncates once at the end. Both run on the filter thread count in
// z slabs and set FilterBusyFlag while their workers run; it is clear again
// on every way out. A buffer that cannot be allocated is reported and the
// input passes through unchanged. The path in use keeps its buffers between
// calls of the same size (1 byte a voxel for the integer path, 4 and a slice
// per worker for the float path): a frame of the same size costs no new
// memory, whose first touch would cost more than the blur itself.
//
// The row of controls (kernel choice, width, per-axis widths) is built by
// the filter panel's row factory for this kind (FilterKindRegistry.h); the
// entry works without one.
// GUI thread only; the workers run inside Apply.
#include <cstdint>
#include <memory>

#include "core/ConfItem.h"
#include "filters/FilterBase.h"
#include "filters/FilterData.h"

class BlurGaussData_cls : public FilterData_cls {
public:
    BlurGaussData_cls();
    BlurGaussData_cls& operator=(const BlurGaussData_cls& source) = default;

    void RegisterItems() override;
    FilterBase_cls* CreateFilter(int32_t index, FilterParamList_cls& list) override;
    std::unique_ptr<ComFilterParamBase_cls> MakeAddCommand(FilterParamList_cls& list, int32_t index) const override;

    // The width the passes use for axis 0..2 (x, y, z), clamped to 0..65535.
    float GetAxisWidth(int32_t axis) const;
    bool IsEllipsoid() const { return kernelType.value == 1; }

    // Held as the row and the kernel hold them: a kernel of the list, widths
    // of 0 to the widest kernel (no number: 0).
    void ClampChoices() override;

    ConfItemUINT_cls kernelType;    // 0 "Sphere", 1 "Ellipsoid"
    ConfItemFLOAT_cls kernelSize;   // the width of all axes for the sphere
    ConfItemFLOATARRAY_cls assymSize; // the widths x, y, z for the ellipsoid
};

class BlurGauss_cls : public FilterBase_cls {
public:
    BlurGauss_cls(FilterParamList_cls* list, const BlurGaussData_cls* settings);

    FilterData_cls* GetData() override { return &data; }
    BlurGaussData_cls& GetBlurData() { return data; }
    wxString GetSignature() override;
    // The list's voxel step: Apply with the "SSEFilter=" preference.
    void ApplyToVoxels(uint8_t* destination, const uint8_t* input, const uint32_t dims[3]) override;

    // The float blur when sse is set, else the integer one; when that writes
    // nothing (not valid, no memory) the input is copied to the output.
    void Apply(uint8_t* output, const uint8_t* input, const uint32_t dims[3], uint64_t voxelCount, bool sse);
    // True when they wrote the output.
    bool Bluring(uint8_t* output, const uint8_t* input, const uint32_t dims[3]);
    bool BluringF(uint8_t* output, const uint8_t* input, const uint32_t dims[3]);

    // Buffers larger than this many bytes count as not allocatable (0: no
    // limit). Lets the failure path be exercised without exhausting memory.
    static void SetAllocationLimit(uint64_t bytes);

private:
    void ReportAllocationFailure(const char* text);

    template <typename T> struct KeptBuffer {
        std::unique_ptr<T[]> data;
        uint64_t count = 0;
        // False when the memory cannot be had; the buffer is then empty.
        bool Reserve(uint64_t wanted);
        void Release();
    };

    BlurGaussData_cls data;
    // The integer path's volume between y and z; the float path's volume and
    // one slice per worker.
    KeptBuffer<uint8_t> scratch;
    KeptBuffer<float> floatVolume;
    KeptBuffer<float> floatSlices;
};
