#include "core/EyeDepthSlab.h"

std::vector<EyeDepthSlab> CutEyeDepth(double farthest, double nearest, int count)
{
    if (count < 1 || !std::isfinite(farthest) || !std::isfinite(nearest) || !(farthest < nearest)) return {{}};
    std::vector<EyeDepthSlab> slabs;
    slabs.reserve(static_cast<size_t>(count) + 2);
    double from = -HUGE_VAL;
    for (int i = 0; i <= count; ++i) {
        // The last cut is the span's own end, not a sum that misses it.
        const double to = i == count ? nearest : farthest + (nearest - farthest) * i / count;
        slabs.push_back({from, to});
        from = to;
    }
    slabs.push_back({from, HUGE_VAL});
    return slabs;
}
