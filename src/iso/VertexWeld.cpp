/*
 * Merges equal vertices of a triangle soup in two passes and gives indexed lists. The first pass
 * compares each soup vertex with only the last few light vertices, so it is cheap but leaves
 * duplicates that lie further apart. The second pass takes the light lists, looks positions up in
 * a hash map and redirects the indices to the vertices it keeps. Both match positions exactly,
 * without a tolerance, and a merged vertex keeps the normal of the one it joins.
 */
#include "iso/VertexWeld.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>

void ThreadOptimizeA::Run(const float* rawVertices, const float* rawNormals, std::int64_t count,
                          std::vector<float>& lightVertices, std::vector<float>& lightNormals,
                          std::vector<std::int32_t>& lightIndices)
{
    lightVertices.clear();
    lightNormals.clear();
    lightIndices.clear();
    Append(rawVertices, rawNormals, count, 0, lightVertices, lightNormals, lightIndices);
}

// count is in floats, three per vertex, while soupVertices is the number of soup vertices already
// welded into these lists. The raw pointers must not point into the light lists, which may
// reallocate as they grow.
void ThreadOptimizeA::Append(const float* rawVertices, const float* rawNormals, std::int64_t count,
                             std::int64_t soupVertices, std::vector<float>& lightVertices,
                             std::vector<float>& lightNormals, std::vector<std::int32_t>& lightIndices)
{
    if (count <= 0) return;
    const std::int64_t vertexCount = count / 3;
    lightIndices.reserve(lightIndices.size() + static_cast<std::size_t>(vertexCount));
    for (std::int64_t k = 0; k < vertexCount; ++k) {
        const std::int64_t v = soupVertices + k;
        const float* p = rawVertices + 3 * k;
        const std::int64_t f = static_cast<std::int64_t>(lightVertices.size());
        std::int64_t found = -1;
        // The first three vertices of the whole soup, not of each call, are added without a
        // search, even if two of them coincide.
        if (v >= 3) {
            // Looks at the last nine light vertices, oldest first, so the lowest matching index
            // wins. With 12 vertices f is 36 and j starts at 9, which is vertex 3.
            for (std::int64_t j = std::max<std::int64_t>(0, f - 27); j < f; j += 3) {
                if (lightVertices[j] == p[0] && lightVertices[j + 1] == p[1] && lightVertices[j + 2] == p[2]) {
                    found = j / 3;
                    break;
                }
            }
        }
        if (found >= 0) {
            lightIndices.push_back(static_cast<std::int32_t>(found));
            continue;
        }
        lightIndices.push_back(static_cast<std::int32_t>(f / 3));
        lightVertices.insert(lightVertices.end(), p, p + 3);
        lightNormals.insert(lightNormals.end(), rawNormals + 3 * k, rawNormals + 3 * k + 3);
    }
}

namespace {

struct PositionKey {
    std::uint32_t bits[3];
    bool operator==(const PositionKey& o) const { return std::memcmp(bits, o.bits, sizeof bits) == 0; }
};

struct PositionHash {
    std::size_t operator()(const PositionKey& k) const
    {
        std::uint64_t h = k.bits[0] * 0x9E3779B97F4A7C15ull;
        h ^= (h >> 29) + k.bits[1] * 0xC2B2AE3D27D4EB4Full;
        h ^= (h >> 31) + k.bits[2] * 0x165667B19E3779F9ull;
        return static_cast<std::size_t>(h ^ (h >> 32));
    }
};

PositionKey KeyOf(const float* p)
{
    PositionKey key;
    // +0 and -0 compare equal as floats, so they must share a key.
    for (int a = 0; a < 3; ++a) {
        const float value = p[a] == 0.0f ? 0.0f : p[a];
        std::memcpy(&key.bits[a], &value, sizeof(float));
    }
    return key;
}

} // namespace

void ThreadOptimizeFull::Run(const std::vector<float>& lightVertices, const std::vector<float>& lightNormals,
                             const std::vector<std::int32_t>& lightIndices, double nz,
                             std::vector<float>& middleVertices, std::vector<float>& middleNormals,
                             std::vector<std::int32_t>& middleIndices)
{
    // The outputs are emptied before the inputs are read, so they must be different vectors from
    // the light lists.
    middleVertices.clear();
    middleNormals.clear();
    middleIndices.clear();
    const std::size_t lightCount = lightVertices.size() / 3;
    std::vector<std::int32_t> remap(lightCount);
    // Most recent middle vertex of each position.
    std::unordered_map<PositionKey, std::int32_t, PositionHash> latest;
    latest.reserve(lightCount);
    // Indices of the middle vertices whose z is below that of every later
    // one: the lowest z after index m is that of the first entry past m.
    std::vector<std::int32_t> suffixMinima;
    // With nz = 100 the window is 0.03. A point at z 0.50 is kept apart from its earlier twin if a
    // vertex added since then lies at 0.46 (0.50 > 0.49), but joins it if the lowest is 0.48.
    const double window = (1.0 / nz) * 3;
    std::int32_t middleCount = 0;
    for (std::size_t k = 0; k < lightCount; ++k) {
        const float* p = &lightVertices[3 * k];
        const PositionKey key = KeyOf(p);
        auto it = latest.find(key);
        bool matched = false;
        if (it != latest.end()) {
            const std::int32_t m = it->second;
            auto after = std::upper_bound(suffixMinima.begin(), suffixMinima.end(), m);
            // Every vertex after m differs from p; the search stops at one
            // lying too far below before it reaches m.
            matched = after == suffixMinima.end() ||
                      !(static_cast<double>(p[2]) > static_cast<double>(middleVertices[3 * *after + 2]) + window);
            if (matched) remap[k] = m;
        }
        if (matched) continue;
        remap[k] = middleCount;
        // Replaces an older vertex at the same position, so later twins are tested against the
        // newest one only.
        latest[key] = middleCount;
        while (!suffixMinima.empty() && middleVertices[3 * suffixMinima.back() + 2] >= p[2]) suffixMinima.pop_back();
        // Heights 0.2, 0.5, 0.3 leave entries 0 and 2. Indices and heights both rise along the
        // list, which the binary search above needs.
        suffixMinima.push_back(middleCount);
        middleVertices.insert(middleVertices.end(), p, p + 3);
        middleNormals.insert(middleNormals.end(), &lightNormals[3 * k], &lightNormals[3 * k] + 3);
        ++middleCount;
    }
    middleIndices.reserve(lightIndices.size());
    // Order and number of indices stay as they were, so triangles are kept even if their corners
    // merge.
    for (std::int32_t index : lightIndices) middleIndices.push_back(remap[static_cast<std::size_t>(index)]);
}
