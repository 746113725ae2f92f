/*
 * Counts a frame's voxel bytes into 256 bins and serves them as a curve on a logarithmic scale.
 * The graph's callback builds the chosen histogram on demand, so choosing one costs nothing until
 * it is drawn. The chosen pointer is not owned and must stay valid until another is set.
 */
#include "core/FrameHistogram.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/DF3Frame.h"

namespace {
FrameHistogram_cls* currentHistogram = nullptr;
constexpr int kBins = 256;
} // namespace

FrameHistogram_cls::FrameHistogram_cls(const FrameHistogram_cls& other)
    : frame(other.frame), allocated(other.allocated), built(other.built)
{
    if (other.values) {
        values.reset(new double[kBins]);
        std::memcpy(values.get(), other.values.get(), sizeof(double) * kBins);
    }
}

void FrameHistogram_cls::Build()
{
    if (!values) {
        values.reset(new double[kBins]());
        allocated = 1;
    }
    // Returning here leaves built at 0, so the next callback tries again once the body is read.
    if (!frame || !frame->IsBodyRead() || frame->GetVoxelCount() == 0 || !frame->volume) return;

    std::vector<uint64_t> counts(kBins, 0);
    const uint8_t* voxels = frame->volume.get();
    const uint64_t count = frame->GetVoxelCount();
    for (uint64_t i = 0; i < count; ++i) ++counts[voxels[i]];
    const uint64_t most = *std::max_element(counts.begin(), counts.end());
    if (most != 0) {
        // A bin with a hundredth of the largest count gets log10(99.99 + 1) / 4, about 0.501, so
        // rare values stay visible.
        for (int i = 0; i < kBins; ++i)
            values[i] = std::log10(9999.0 * static_cast<double>(counts[i]) / static_cast<double>(most) + 1.0) / 4.0;
    }
    built = 1;
}

void FrameHistogram_cls::Free()
{
    values.reset();
    allocated = 0;
    built = 0;
}

void SetCurrentHistogram(FrameHistogram_cls* histogram) { currentHistogram = histogram; }

double HistogramCallback(double x)
{
    if (!currentHistogram) return 0.2;
    if (!currentHistogram->IsBuilt()) currentHistogram->Build();
    if (!currentHistogram->IsBuilt()) return 0.5;
    const double scaled = x * 255.0;
    // Clamp before converting: a far-out x must not overflow the integer.
    const int index = scaled >= 255.0 ? 255 : scaled > 0.0 ? static_cast<int>(scaled) : 0;
    return currentHistogram->GetValue(index);
}
