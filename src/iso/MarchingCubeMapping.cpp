/*
 * Gives each vertex of the light and middle levels one texture coordinate, the value of the
 * material's pattern there, with which the draw addresses the colour texture. UpdateMapping
 * refills the lists when the mapping parameters changed or a level lacks coordinates. It picks the
 * pattern's pair of member functions once, then calls one of the two per vertex. UsesTexCoordsFor
 * tells whether a material calls for such coordinates.
 */
#include <algorithm>

#include "filters/FilterWithTextureData.h"
#include "iso/MarchingCube.h"

namespace {

using Evaluator = float (TextureMapping_cls::*)(const float*, const float*) const;

// plain is given the point in pattern space and the mapping position as it stands; scaled is given
// the vertex as stored and the mapping position brought into the vertices' frame. UpdateMapping
// chooses by mappingCoord.
struct PatternEvaluators {
    Evaluator plain;
    Evaluator scaled;
};

// The patterns the preview shows; null for the others.
const PatternEvaluators* EvaluatorsOf(int pattern)
{
    // Static, so the pointer handed back stays valid after the call.
    static const PatternEvaluators agate{&TextureMapping_cls::EvalAgate, &TextureMapping_cls::EvalAgateScaled};
    static const PatternEvaluators bozo{&TextureMapping_cls::EvalBozo, &TextureMapping_cls::EvalBozoScaled};
    static const PatternEvaluators checker{&TextureMapping_cls::EvalChecker, &TextureMapping_cls::EvalCheckerScaled};
    static const PatternEvaluators cylindrical{&TextureMapping_cls::EvalCylindrical,
                                               &TextureMapping_cls::EvalCylindricalScaled};
    static const PatternEvaluators dents{&TextureMapping_cls::EvalDents, &TextureMapping_cls::EvalDentsScaled};
    static const PatternEvaluators gradient{&TextureMapping_cls::EvalGradient, &TextureMapping_cls::EvalGradientScaled};
    static const PatternEvaluators granite{&TextureMapping_cls::EvalGranite, &TextureMapping_cls::EvalGraniteScaled};
    static const PatternEvaluators hexagon{&TextureMapping_cls::EvalHexagon, &TextureMapping_cls::EvalHexagonScaled};
    static const PatternEvaluators radial{&TextureMapping_cls::EvalRadial, &TextureMapping_cls::EvalRadialScaled};
    switch (pattern) {
    case TextureMapping_cls::kAgate: return &agate;
    case TextureMapping_cls::kBozo: return &bozo;
    case TextureMapping_cls::kChecker: return &checker;
    case TextureMapping_cls::kCylindrical: return &cylindrical;
    case TextureMapping_cls::kDents: return &dents;
    case TextureMapping_cls::kGradient: return &gradient;
    case TextureMapping_cls::kGranite: return &granite;
    case TextureMapping_cls::kHexagon: return &hexagon;
    case TextureMapping_cls::kRadial: return &radial;
    default: return nullptr;
    }
}

bool LevelHasCoords(const std::vector<float>& vertices, const std::vector<float>& coords)
{
    // One coordinate per vertex of three floats: 12 floats need 4 coordinates. An empty block
    // passes, 0 against 0.
    return coords.size() == vertices.size() / 3;
}

} // namespace

bool MarchingCube_cls::UsesTexCoordsFor(const FilterWithTextureData_cls* material)
{
    // Of the mapping types, 1 alone takes coordinates; a null material answers false.
    return material && material->colorType.value != 0 && material->mappingType.value == 1 &&
           material->HasGLPattern();
}

bool MarchingCube_cls::UsesTexCoords() { return UsesTexCoordsFor(GetTextureData()); }

std::int64_t MarchingCube_cls::CountTexCoords() const
{
    // A total of zero tells UpdateMapping that nothing is filled yet; HasAllTexCoords alone
    // cannot, as it also holds for levels without vertices.
    std::int64_t total = 0;
    for (const auto& list : lightTexCoords) total += static_cast<std::int64_t>(list.size());
    for (const auto& list : middleTexCoords) total += static_cast<std::int64_t>(list.size());
    return total;
}

bool MarchingCube_cls::HasAllTexCoords() const
{
    // The four lists run in step, one entry per block, so the size of one bounds the index into
    // the others.
    for (size_t b = 0; b < lightVertices.size(); ++b) {
        if (!LevelHasCoords(lightVertices[b], lightTexCoords[b])) return false;
        if (!LevelHasCoords(middleVertices[b], middleTexCoords[b])) return false;
    }
    return true;
}

bool MarchingCube_cls::UpdateMapping(FilterWithTextureData_cls* material, const double offset[3],
                                     const double scale[3])
{
    if (!material) return false;
    const bool changed = SetMappingParamsOf(*material, mappingTime, offset, scale);
    // A weld or a build leaves its new level without coordinates: those
    // must be made even when the mapping stayed the same.
    if (!changed && CountTexCoords() != 0 && HasAllTexCoords()) return false;

    // Emptied first: a pattern without evaluators then leaves no stale values behind, and
    // DrawIndexed, finding the sizes unequal, draws without coordinates.
    for (auto& list : lightTexCoords) list.clear();
    for (auto& list : middleTexCoords) list.clear();
    float origin[3];
    for (int axis = 0; axis < 3; ++axis) {
        // The mapping position in the vertices' frame: position 5, offset 1 and scale 2 give (5 -
        // 1) / 2 = 2. A zero scale divides by 1 instead.
        const double size = scale[axis] != 0.0 ? scale[axis] : 1.0;
        origin[axis] = static_cast<float>((material->mappingPos.values[axis] - offset[axis]) / size);
    }
    const bool local = material->mappingCoord.value != 0;
    if (const PatternEvaluators* evaluators = EvaluatorsOf(static_cast<int>(material->patternType.value))) {
        auto fill = [&](const std::vector<float>& vertices, std::vector<float>& coords) {
            const size_t count = vertices.size() / 3;
            coords.resize(count);
            for (size_t v = 0; v < count; ++v) {
                const float* p = &vertices[3 * v];
                if (local) {
                    coords[v] = (this->*evaluators->scaled)(p, origin);
                } else {
                    float q[3];
                    ToPatternSpace(p, q);
                    coords[v] = (this->*evaluators->plain)(q, material->mappingPos.values);
                }
            }
        };
        for (size_t b = 0; b < lightVertices.size(); ++b) {
            fill(lightVertices[b], lightTexCoords[b]);
            fill(middleVertices[b], middleTexCoords[b]);
        }
    }
    // Counts the rebuilds, including one that left the lists empty.
    ++texCoordBuilds;
    CommitMappingParams(material);
    return true;
}
