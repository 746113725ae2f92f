/*
 * Splits a volume's depth span into back-to-back ranges and derives a fitting number of them from
 * the layer spacing.
 */
#include "core/EyeDepthSlab.h"

#include <algorithm>

std::vector<EyeDepthSlab> CutEyeDepth(double farthest, double nearest, int count)
{
    if (count < 1 || !std::isfinite(farthest) || !std::isfinite(nearest) || !(farthest < nearest)) return {{}};
    std::vector<EyeDepthSlab> slabs;
    slabs.reserve(static_cast<size_t>(count) + 2);
    double from = -HUGE_VAL;
    // For -10..-2 and count 4 the cuts are -10, -8, -6, -4, -2; pass 0 closes the open far range.
    for (int i = 0; i <= count; ++i) {
        // The last cut is the span's own end, not a sum that misses it.
        const double to = i == count ? nearest : farthest + (nearest - farthest) * i / count;
        slabs.push_back({from, to});
        from = to;
    }
    slabs.push_back({from, HUGE_VAL});
    return slabs;
}

int EyeDepthSlabCount(double depth, int layers, double mostLayers)
{
    if (!(depth > 0.0) || !std::isfinite(depth) || layers < 1) return 1;
    const double most = std::clamp(std::ceil(mostLayers), 1.0, static_cast<double>(kMostEyeDepthSlabs));
    // Depth 3 with 10 layers gives 15, unless `most` is lower.
    return static_cast<int>(std::clamp(std::ceil(depth * layers / 2.0), 1.0, most));
}
