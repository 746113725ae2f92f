/*
 * Connects the blur passes to a filter list: stored widths become one kernel per axis, working
 * buffers are reserved, and the pass driver fills the output. ApplyToVoxels hands the preference
 * to Apply, which runs the float or the integer blur and copies the input when that one returns
 * false. Each path first releases the other's buffers, then reserves its own, and only then builds
 * kernels and raises the busy flag. The allocation limit is one value shared by every entry.
 */
#include "filters/BlurGauss.h"

#include <algorithm>

#include "filters/FilterCommands.h"

#include <array>
#include <atomic>
#include <cstring>
#include <new>

#include "core/CFormat.h"
#include "core/FilterThreadCount.h"
#include "core/MessageBox.h"
#include "filters/BlurGaussPasses.h"
#include "filters/FilterGlobals.h"
#include "filters/FilterKindRegistry.h"
#include "filters/FilterKinds.h"
#include "filters/FilterParamList.h"

namespace {

std::atomic<uint64_t> allocationLimit{0};

// Returns null instead of throwing, so callers can report and pass the data through. The division
// test comes first because count * sizeof(T) could wrap and slip under the limit. The elements are
// left uninitialised; the passes write them before reading.
template <typename T> std::unique_ptr<T[]> TryAllocate(uint64_t count)
{
    const uint64_t limit = allocationLimit.load();
    if (count > SIZE_MAX / sizeof(T)) return nullptr;
    if (limit != 0 && count * sizeof(T) > limit) return nullptr;
    return std::unique_ptr<T[]>(new (std::nothrow) T[static_cast<size_t>(count)]);
}

// Widened before multiplying: 2048 x 2048 x 2048 is 2^33, which 32 bits would turn into 0.
uint64_t VoxelCount(const uint32_t dims[3])
{
    return static_cast<uint64_t>(dims[0]) * static_cast<uint64_t>(dims[1]) * static_cast<uint64_t>(dims[2]);
}

std::array<BlurKernel, 3> KernelsOf(const BlurGaussData_cls& settings)
{
    return {MakeBlurKernel(settings.GetAxisWidth(0)), MakeBlurKernel(settings.GetAxisWidth(1)),
            MakeBlurKernel(settings.GetAxisWidth(2))};
}

const char kNoScratchText[] = "Memory Allocation for temporal buffer *pFrom fails. Ingnore Bluring";
const char kNoResultText[] = "Memory Allocation for temporal buffer *pTo fails. Ingnore Bluring";

} // namespace

// ---- settings

BlurGaussData_cls::BlurGaussData_cls()
{
    RegisterItems();
    items.useDefaults = false;
}

void BlurGaussData_cls::RegisterItems()
{
    FilterData_cls::RegisterItems();
    items.Add(&kernelType, wxT("GaussBlurKernelType="), wxT("0"));
    items.Add(&kernelSize, wxT("GaussBlurKernelSize="), wxT("0"));
    items.Add(&assymSize, wxT("GaussBlurAssymSize="), wxT("0 0 0"));
}

void BlurGaussData_cls::ClampChoices()
{
    kernelType.value = std::min(kernelType.value, 1u);
    kernelSize.value = ClampBlurWidth(kernelSize.value);
    for (int axis = 0; axis < 3; ++axis) assymSize.values[axis] = ClampBlurWidth(assymSize.values[axis]);
}

FilterBase_cls* BlurGaussData_cls::CreateFilter(int32_t index, FilterParamList_cls& list)
{
    return list.Insert(index, std::make_unique<BlurGauss_cls>(&list, this));
}

// An axis outside 0..2 gets width 0, whose kernel leaves the data unchanged. The value is clamped
// here again, so a width set without ClampChoices still gives a usable kernel.
float BlurGaussData_cls::GetAxisWidth(int32_t axis) const
{
    if (axis < 0 || axis > 2) return 0.0f;
    return ClampBlurWidth(kernelType.value != 0 ? assymSize.values[axis] : kernelSize.value);
}

// ---- entry

BlurGauss_cls::BlurGauss_cls(FilterParamList_cls* list, const BlurGaussData_cls* settings) : FilterBase_cls(list)
{
    if (settings) data = *settings;
    InitName(list, GetFilterDisplayName(kKindBlurGauss), kKindBlurGauss);
    SetRow(MakeFilterRow(*this));
}

void BlurGauss_cls::SetAllocationLimit(uint64_t bytes) { allocationLimit.store(bytes); }

// Holds the settings as stored: a valid sphere of width 4 gives
// "BlurGauss::1:0:4.000000:0.000000:0.000000:0.000000:::", an invalid entry "BlurGauss::0::". The
// axis widths are included for the sphere too, so changing them alters the text though not the
// blur.
wxString BlurGauss_cls::GetSignature()
{
    std::string text = FormatC("BlurGauss::%d", data.IsValid() ? 1 : 0);
    if (!data.IsValid()) {
        text += "::";
    } else {
        text += FormatC(":%u:%f:%f:%f:%f:::", data.kernelType.value, data.kernelSize.value, data.assymSize.values[0],
                        data.assymSize.values[1], data.assymSize.values[2]);
    }
    return wxString::FromUTF8(text);
}

void BlurGauss_cls::ApplyToVoxels(uint8_t* destination, const uint8_t* input, const uint32_t dims[3])
{
    Apply(destination, input, dims, VoxelCount(dims), IsSSEFilterOn());
}

void BlurGauss_cls::Apply(uint8_t* output, const uint8_t* input, const uint32_t dims[3], uint64_t voxelCount,
                          bool sse)
{
    const bool written = sse ? BluringF(output, input, dims) : Bluring(output, input, dims);
    // With output and input the same block, the unblurred data is already in place.
    if (!written && output != input) std::memcpy(output, input, static_cast<size_t>(voxelCount));
}

void BlurGauss_cls::ReportAllocationFailure(const char* text)
{
    wxWindow* parent = row ? row->GetPanel() : nullptr;
    ShowMessageBoxStd(parent, std::bad_alloc().what(), text);
}

// A buffer kept between calls: reused while the count stays, else replaced.
template <typename T> bool BlurGauss_cls::KeptBuffer<T>::Reserve(uint64_t wanted)
{
    // The old block is released before the new one is requested, so both are never held together.
    // Contents do not survive a change of size, and a failure leaves count at 0.
    if (data && count == wanted) return true;
    Release();
    data = TryAllocate<T>(wanted);
    if (!data) return false;
    count = wanted;
    return true;
}

template <typename T> void BlurGauss_cls::KeptBuffer<T>::Release()
{
    data.reset();
    count = 0;
}

bool BlurGauss_cls::Bluring(uint8_t* output, const uint8_t* input, const uint32_t dims[3])
{
    const uint64_t count = VoxelCount(dims);
    if (!data.IsValid() || count == 0) return false;
    // Only the path in use keeps memory.
    floatVolume.Release();
    floatSlices.Release();
    if (!scratch.Reserve(count)) {
        ReportAllocationFailure(kNoScratchText);
        return false;
    }
    const std::array<BlurKernel, 3> kernels = KernelsOf(data);
    // Raised only after the reservation succeeded, so the failure message above appears before
    // this call marks itself busy.
    FilterBusyScope busy;
    BlurVolumeInteger(output, input, scratch.data.get(), dims, kernels.data(), GetFilterThreadCount());
    return true;
}

bool BlurGauss_cls::BluringF(uint8_t* output, const uint8_t* input, const uint32_t dims[3])
{
    const uint64_t count = VoxelCount(dims);
    if (!data.IsValid() || count == 0) return false;
    scratch.Release();
    // Read once: the slice buffer is sized for this number and the driver hands out one slice per
    // worker, so a different number below could run past the buffer.
    const int threads = GetFilterThreadCount();
    if (!floatVolume.Reserve(count)) {
        ReportAllocationFailure(kNoScratchText);
        return false;
    }
    if (!floatSlices.Reserve(BlurFloatSliceCount(dims, threads))) {
        // The volume is useless without the slices, so its 4 bytes a voxel are not kept after the
        // failure.
        floatVolume.Release();
        ReportAllocationFailure(kNoResultText);
        return false;
    }
    const std::array<BlurKernel, 3> kernels = KernelsOf(data);
    FilterBusyScope busy;
    BlurVolumeFloat(output, input, floatVolume.data.get(), floatSlices.data.get(), dims, kernels.data(), threads);
    return true;
}

std::unique_ptr<ComFilterParamBase_cls> BlurGaussData_cls::MakeAddCommand(FilterParamList_cls& list, int32_t index) const
{
    return std::make_unique<ComBlurGaussParamAdd_cls>(&list, index, this);
}
