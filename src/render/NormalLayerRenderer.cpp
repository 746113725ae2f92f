#include "render/NormalLayerRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
double Dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

void Cross(const double* a, const double* b, double* out)
{
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

// The length without squaring the components whole: a box of 1e200 is
// still seen from some direction.
double Length(const double* v)
{
    const double largest = std::max({std::fabs(v[0]), std::fabs(v[1]), std::fabs(v[2])});
    if (!(largest > 0.0) || !std::isfinite(largest)) return largest;
    const double scaled[3] = {v[0] / largest, v[1] / largest, v[2] / largest};
    return largest * std::sqrt(Dot(scaled, scaled));
}

bool Normalise(double* v)
{
    const double length = Length(v);
    if (!(length > 0.0) || !std::isfinite(length)) return false;
    for (int i = 0; i < 3; ++i) v[i] /= length;
    return true;
}

constexpr double kFirstKey = -9.99e9;
// How far from the centre planes are cut: twice the centred cube's half
// diagonal, so a clip range reaching beyond the box (or not a number) still
// cuts a bounded number of planes.
constexpr double kFarthestPlane = 1.74;
constexpr double kLastKey = 9.99e9;
constexpr double kAboveKey = 9.9e9;
} // namespace

bool OrthonormalLayerFrame(const double direction[3], const double up[3], double outDirection[3], double outUp[3],
                           double outSide[3])
{
    for (int i = 0; i < 3; ++i) outDirection[i] = direction[i];
    if (!Normalise(outDirection)) return false;
    const double along = Dot(up, outDirection);
    for (int i = 0; i < 3; ++i) outUp[i] = up[i] - along * outDirection[i];
    if (!Normalise(outUp)) {
        // Any perpendicular will do for ordering the corners.
        const double helper[3] = {std::fabs(outDirection[0]) < 0.9 ? 1.0 : 0.0,
                                  std::fabs(outDirection[0]) < 0.9 ? 0.0 : 1.0, 0.0};
        Cross(outDirection, helper, outUp);
        Normalise(outUp);
    }
    Cross(outDirection, outUp, outSide);
    return true;
}

NormalLayerRenderer_cls::NormalLayerRenderer_cls(DF3SeqCtrl_cls* dataControl, PreviewProperty_cls* settings)
    : dataControl(dataControl), settings(settings)
{
}

double NormalLayerRenderer_cls::BuildLayers(const double direction[3], const double up[3], const double side[3],
                                            int layerCount, const double clipLower[3], const double clipUpper[3],
                                            const std::vector<std::array<double, 3>>* seen)
{
    (void)side;
    std::vector<double> from(direction, direction + 3);
    from.insert(from.end(), up, up + 3);
    from.push_back(layerCount);
    from.insert(from.end(), clipLower, clipLower + 3);
    from.insert(from.end(), clipUpper, clipUpper + 3);
    from.push_back(seen ? 1.0 : 0.0);
    if (seen)
        for (const std::array<double, 3>& point : *seen) from.insert(from.end(), point.begin(), point.end());
    // Compared bit for bit: a NaN never equals itself.
    const bool same = from.size() == builtFrom.size() &&
                      std::memcmp(from.data(), builtFrom.data(), from.size() * sizeof(double)) == 0;
    if (!same) {
        builtWeight = CutLayers(direction, up, layerCount, clipLower, clipUpper, seen);
        builtFrom = std::move(from);
    }
    return builtWeight;
}

double NormalLayerRenderer_cls::CutLayers(const double direction[3], const double up[3], int layerCount,
                                          const double clipLower[3], const double clipUpper[3],
                                          const std::vector<std::array<double, 3>>* seen)
{
    layers.clear();
    const double length = Length(direction);
    if (layerCount <= 0 || !(length > 0.0) || !std::isfinite(length)) return 1.0;
    double normal[3], unitUp[3], unitSide[3];
    if (!OrthonormalLayerFrame(direction, up, normal, unitUp, unitSide)) return 1.0;
    // The unit cube's depth along the normal; the box's own depth is this
    // times the direction's length, as the direction carries the box's size.
    const double cubeDepth = std::fabs(normal[0]) + std::fabs(normal[1]) + std::fabs(normal[2]);
    const double nominalSpacing = 2.0 / (layerCount * length);
    // Only the planes that can meet the clip box are cut: the ones beyond it
    // add nothing, and a box deep along the view would have millions of them.
    double nearest = 0.0, farthest = 0.0;
    for (int i = 0; i < 3; ++i) {
        double lo = clipLower[i] - 0.5, hi = clipUpper[i] - 0.5;
        if (!std::isfinite(lo)) lo = -kFarthestPlane;
        if (!std::isfinite(hi)) hi = kFarthestPlane;
        nearest += std::min(normal[i] * lo, normal[i] * hi);
        farthest += std::max(normal[i] * lo, normal[i] * hi);
    }
    nearest = std::max(nearest, -kFarthestPlane);
    farthest = std::min(farthest, kFarthestPlane);
    double depth = cubeDepth;
    if (seen && !seen->empty()) {
        double seenNear = HUGE_VAL, seenFar = -HUGE_VAL;
        for (const std::array<double, 3>& point : *seen) {
            const double along = Dot(point.data(), normal);
            seenNear = std::min(seenNear, along);
            seenFar = std::max(seenFar, along);
        }
        // A view that cannot say what it sees (a matrix of no inverse) is
        // taken to see all of the box.
        if (std::isfinite(seenNear) && std::isfinite(seenFar)) {
            nearest = std::max(nearest, seenNear);
            farthest = std::min(farthest, seenFar);
            if (!(nearest <= farthest)) return 1.0;
            depth = std::min(depth, farthest - nearest);
        }
    }
    // Planes finer than this are not told apart in the corners' single
    // precision; the bound keeps the plane numbers below far within range.
    constexpr double kFinestSpacing = 1e-9;
    const double spacing =
        std::max({nominalSpacing, depth / (kMostLayersPerCount * layerCount), kFinestSpacing});
    const int64_t top = static_cast<int64_t>(std::floor(farthest / spacing)) + 1;
    const int64_t bottom = static_cast<int64_t>(std::ceil(nearest / spacing)) - 1;
    for (int64_t k = top; k >= bottom; --k) {
        const double point[3] = {normal[0] * spacing * k, normal[1] * spacing * k, normal[2] * spacing * k};
        CutPlane(normal, unitUp, unitSide, point, clipLower, clipUpper);
    }
    // Far beyond what makes every layer opaque, kept finite for the colours.
    return std::min(spacing / nominalSpacing, 1e9);
}

void NormalLayerRenderer_cls::CutPlane(const double normal[3], const double up[3], const double side[3],
                                       const double point[3], const double clipLower[3], const double clipUpper[3])
{
    // The list no longer is what it was built from.
    builtFrom.clear();
    double lo[3], hi[3];
    for (int i = 0; i < 3; ++i) {
        lo[i] = clipLower[i] - 0.5;
        hi[i] = clipUpper[i] - 0.5;
    }
    Polygon corners;
    // Edges parallel to axis `along`; the other two axes a, b walk the
    // corners (a0,b0), (a1,b0), (a1,b1), (a0,b1).
    const auto edges = [&](int along, int a, int b) {
        if (normal[along] == 0.0) return;
        const double as[4] = {lo[a], hi[a], hi[a], lo[a]};
        const double bs[4] = {lo[b], lo[b], hi[b], hi[b]};
        for (int c = 0; c < 4; ++c) {
            const float value = static_cast<float>(
                (normal[a] * (point[a] - as[c]) + normal[b] * (point[b] - bs[c])) / normal[along] + point[along]);
            if (!(lo[along] < value && value < hi[along])) continue;
            Point p;
            p[along] = value;
            p[a] = static_cast<float>(as[c]);
            p[b] = static_cast<float>(bs[c]);
            corners.push_back(p);
        }
    };
    edges(2, 0, 1);
    edges(0, 1, 2);
    edges(1, 2, 0);
    if (corners.empty()) return;

    std::vector<LayerVertexKey> keys(corners.size());
    size_t pivot = 0;
    for (size_t i = 0; i < corners.size(); ++i) {
        const double p[3] = {corners[i][0], corners[i][1], corners[i][2]};
        keys[i].pair[0] = static_cast<float>(Dot(p, side));
        keys[i].pair[1] = static_cast<float>(Dot(p, up));
        keys[i].pair[2] = static_cast<float>(Dot(p, normal));
        keys[i].index = static_cast<int32_t>(i);
        if (keys[i].pair[0] < keys[pivot].pair[0]) pivot = i;
    }
    const float pivotU = keys[pivot].pair[0];
    const float pivotV = keys[pivot].pair[1];
    keys[pivot].key = kFirstKey;
    for (size_t i = 0; i < keys.size(); ++i) {
        if (i == pivot) continue;
        const float u = keys[i].pair[0] - pivotU;
        const float v = keys[i].pair[1] - pivotV;
        keys[i].pair[0] = u;
        keys[i].pair[1] = v;
        if (u != 0.0f) {
            keys[i].key = double{v} / u;
        } else if (v < 0.0f) {
            keys[i].key = kFirstKey;
            keys[pivot].key = kLastKey;
        } else {
            keys[i].key = kAboveKey;
        }
    }
    keys[pivot].pair[0] = keys[pivot].pair[1] = 0.0f;
    std::stable_sort(keys.begin(), keys.end());
    Polygon ordered;
    ordered.reserve(keys.size());
    for (const LayerVertexKey& key : keys) ordered.push_back(corners[static_cast<size_t>(key.index)]);
    layers.push_back(std::move(ordered));
}
