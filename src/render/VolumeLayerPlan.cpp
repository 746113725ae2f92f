/*
 * Turns a view direction and box sizes into a draw order and a fade weight, lists the slices to
 * draw, and scales alphas and shading colours for them. A plan's ascending flag fits LayerSlices
 * and its weight fits ScaleAxisAlphas, while ComplementColour gives the second colour that
 * ShadingColour blends towards. The functions share no state, so each result depends on the
 * arguments alone.
 */
#include "render/VolumeLayerPlan.h"

#include <algorithm>
#include <cmath>

std::optional<VolumeAxisPlan> PlanVolumeAxis(const double direction[3], const float extent[3], int axis,
                                             uint8_t mirrored)
{
    if (axis < 0 || axis > 2) return std::nullopt;
    double scaled[3];
    double length2 = 0.0;
    for (int i = 0; i < 3; ++i) {
        if (!std::isfinite(extent[i]) || extent[i] == 0.0f || !std::isfinite(direction[i])) return std::nullopt;
        // The sign of the size is kept, so a negative size flips this component and with it the
        // walking order.
        scaled[i] = direction[i] / extent[i];
        length2 += scaled[i] * scaled[i];
    }
    const double length = std::sqrt(length2);
    // Finite inputs can still overflow when squared, hence the second test.
    if (!(length > 0.0) || !std::isfinite(length)) return std::nullopt;
    const double a = scaled[axis] / length;
    VolumeAxisPlan plan;
    plan.ascending = mirrored == 0;
    if (a > 0.0) plan.ascending = !plan.ascending;
    // Direction (0.6, 0, 0.8) with sizes (1, 1, 0.1) scales to (0.6, 0, 8): z gets a weight near
    // 1, x has a about 0.07 and gets 0.
    plan.weight = std::max(0.0, 1.2 * std::fabs(a) - 0.2);
    return plan;
}

std::vector<int32_t> LayerSlices(uint32_t count, double lower, double upper, uint32_t step, bool ascending)
{
    std::vector<int32_t> slices;
    if (count == 0) return slices;
    step = std::max<uint32_t>(step, 1);
    // A clip range outside 0..1 must not reach past the texture list.
    const auto slice = [count](double fraction) {
        const double at = std::trunc(std::clamp(fraction, 0.0, 1.0) * count);
        return static_cast<int64_t>(at);
    };
    const int64_t first = slice(lower);
    const int64_t last = slice(upper);
    if (ascending) {
        for (int64_t s = first; s < last; s += step) slices.push_back(static_cast<int32_t>(s));
    } else {
        // Signed 64-bit values let s fall below zero and end the loop. Ten slices with step 3 give
        // 7, 4, 1 here, but 0, 3, 6, 9 ascending.
        for (int64_t s = last - step; s >= first; s -= step) slices.push_back(static_cast<int32_t>(s));
    }
    return slices;
}

void ScaleAxisAlphas(std::vector<double>& alphas, double weight, double extent, uint32_t count)
{
    const double factor = count ? weight * std::fabs(extent) / count : 0.0;
    for (double& alpha : alphas) alpha = std::min(1.0, alpha * factor);
}

void ComplementColour(const float colour[3], float complement[3])
{
    const double length = std::sqrt(double{colour[0]} * colour[0] + double{colour[1]} * colour[1] +
                                    double{colour[2]} * colour[2]);
    if (length == 0.0) {
        complement[0] = complement[1] = complement[2] = 0.0f;
        return;
    }
    double k[3];
    double kLength2 = 0.0;
    for (int c = 0; c < 3; ++c) {
        // Pure red (1, 0, 0) gives k = (0, 1, 1), rescaled to about (0, 0.71, 0.71).
        k[c] = 1.0 - colour[c] / length;
        kLength2 += k[c] * k[c];
    }
    const double kLength = std::sqrt(kLength2);
    for (int c = 0; c < 3; ++c) complement[c] = static_cast<float>(kLength > 0.0 ? k[c] * length / kLength : 0.0);
}

void ShadingColour(const float colour[3], const float complement[3], double amount, float shading[3])
{
    // The amount is not clamped: 0 gives the colour, 1 the complement, and values outside that
    // range extrapolate.
    for (int c = 0; c < 3; ++c)
        shading[c] = static_cast<float>(colour[c] + amount * (complement[c] - colour[c]));
}
