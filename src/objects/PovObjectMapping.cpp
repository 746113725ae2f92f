// The user object's preview mesh and its texture coordinates: which mesh the
// kind needs, and the per-vertex values of a material mapped by the data's
// value or by a pattern. No OpenGL here.
#include <array>
#include <cmath>

#include "core/DF3Frame.h"
#include "core/DF3Seq.h"
#include "core/SampleVolume.h"
#include "filters/FilterGlobals.h"
#include "filters/FilterParamList.h"
#include "filters/FilterWithTextureData.h"
#include "objects/PovObject.h"

namespace {

using Evaluator = float (TextureMapping_cls::*)(const float*, const float*) const;

struct PatternEvaluators {
    Evaluator plain;
    Evaluator scaled;
};

// The patterns the preview shows; null for the others.
const PatternEvaluators* EvaluatorsOf(uint32_t pattern)
{
    static const PatternEvaluators table[] = {
        {&TextureMapping_cls::EvalAgate, &TextureMapping_cls::EvalAgateScaled},
        {&TextureMapping_cls::EvalBozo, &TextureMapping_cls::EvalBozoScaled},
        {&TextureMapping_cls::EvalChecker, &TextureMapping_cls::EvalCheckerScaled},
        {&TextureMapping_cls::EvalCylindrical, &TextureMapping_cls::EvalCylindricalScaled},
        {&TextureMapping_cls::EvalDents, &TextureMapping_cls::EvalDentsScaled},
        {&TextureMapping_cls::EvalGradient, &TextureMapping_cls::EvalGradientScaled},
        {&TextureMapping_cls::EvalGranite, &TextureMapping_cls::EvalGraniteScaled},
        {&TextureMapping_cls::EvalHexagon, &TextureMapping_cls::EvalHexagonScaled},
        {&TextureMapping_cls::EvalRadial, &TextureMapping_cls::EvalRadialScaled},
    };
    switch (pattern) {
    case TextureMapping_cls::kAgate: return &table[0];
    case TextureMapping_cls::kBozo: return &table[1];
    case TextureMapping_cls::kChecker: return &table[2];
    case TextureMapping_cls::kCylindrical: return &table[3];
    case TextureMapping_cls::kDents: return &table[4];
    case TextureMapping_cls::kGradient: return &table[5];
    case TextureMapping_cls::kGranite: return &table[6];
    case TextureMapping_cls::kHexagon: return &table[7];
    case TextureMapping_cls::kRadial: return &table[8];
    default: return nullptr;
    }
}

bool IsMeshKind(uint32_t kind) { return kind <= 3; }

// The four angles and the position of a placement; none turns and stands at 0.
void ReadPlacement(const double* placement, double angles[4], double position[3])
{
    for (int i = 0; i < 4; ++i) angles[i] = placement ? placement[6 + i] : 0.0;
    for (int i = 0; i < 3; ++i) position[i] = placement ? placement[i] : 0.0;
}

// The placement's four angles (degrees, pi as 3.14159 as in pattern space).
struct PlacementTurn {
    double c[4] = {1.0, 1.0, 1.0, 1.0};
    double s[4] = {0.0, 0.0, 0.0, 0.0};
    explicit PlacementTurn(const double angles[4])
    {
        for (int i = 0; i < 4; ++i) {
            c[i] = std::cos(angles[i] * 3.14159 / 180.0);
            s[i] = std::sin(angles[i] * 3.14159 / 180.0);
        }
    }
    // Turns p as the placement turns a model: by angle 3 about z, then 2
    // about y, 1 about x and 0 about z; `back` undoes it.
    void Apply(double p[3], bool back) const
    {
        const auto turn = [&](int k, int a, int b, double sign) {
            const double t = p[a] * c[k] - sign * p[b] * s[k];
            p[b] = sign * p[a] * s[k] + p[b] * c[k];
            p[a] = t;
        };
        const double sign = back ? -1.0 : 1.0;
        if (!back) {
            turn(3, 0, 1, sign);
            turn(2, 2, 0, sign);
            turn(1, 1, 2, sign);
            turn(0, 0, 1, sign);
        } else {
            turn(0, 0, 1, sign);
            turn(1, 1, 2, sign);
            turn(2, 2, 0, sign);
            turn(3, 0, 1, sign);
        }
    }
};

} // namespace

void PovObject_cls::UpdateMesh()
{
    const PovObjectData_cls& data = ObjectData();
    const uint32_t kind = data.kind.value;
    bool rebuild = static_cast<int64_t>(kind) != builtKind;
    // Only the cylinder's mesh depends on its shape and open ends.
    if (kind == 3) rebuild = rebuild || data.shapeParameter.value != builtShape || data.open.flag != builtOpen;
    if (IsMeshKind(kind) && (rebuild || preview.IsEmpty())) {
        // Building drops the coordinates too: new vertices get new ones on
        // the next mapping, whatever the mapping set says.
        preview.Build(kind, data.shapeParameter.value, data.open.flag);
    } else if (!IsMeshKind(kind) && !preview.IsEmpty()) {
        preview.ClearMesh();
    }
    builtKind = kind;
    builtShape = data.shapeParameter.value;
    builtOpen = data.open.flag;
}

void PovObject_cls::GetMappingFrame(double offset[3], double scale[3])
{
    const double* placement = GetFilterParameterValues(ObjectData());
    for (int axis = 0; axis < 3; ++axis) {
        scale[axis] = placement ? placement[3 + axis] : 1.0;
        offset[axis] = placement ? placement[axis] : 0.0;
        if (ObjectData().meshOffset.flag) offset[axis] -= 0.5 * scale[axis];
    }
}

void PovObject_cls::ReadFrameVoxels(const uint8_t* input, const uint32_t dims[3], int32_t sceneFrame,
                                    bool currentFrame)
{
    // An export pass over another frame must not recolour what the views show.
    if (currentFrame) ReadVoxels(input, dims, sceneFrame);
}

void PovObject_cls::ReadVoxels(const uint8_t* input, const uint32_t dims[3], int32_t)
{
    if (ProjectLoadPending) return;
    UpdateMesh();
    if (IsMeshKind(ObjectData().kind.value)) {
        SetVolume(input, dims);
        return;
    }
    // Kinds without a preview mesh have nothing to colour, but the mapping
    // is brought to the frame all the same, or the list would find the
    // object stale on every later check.
    double offset[3];
    double scale[3];
    GetMappingFrame(offset, scale);
    SetObjectMappingParams(ObjectData().material, offset, scale);
    CommitMappingParams(&ObjectData().material);
}

void PovObject_cls::SetVolume(const uint8_t* voxels, const uint32_t dims[3])
{
    double offset[3];
    double scale[3];
    GetMappingFrame(offset, scale);
    // The block is the list's scratch or a cached frame: it is read during
    // this call only and never kept.
    lentVoxels = voxels;
    for (int axis = 0; axis < 3; ++axis) lentDims[axis] = voxels ? dims[axis] : 0;
    UpdateMapping(&ObjectData().material, offset, scale);
    lentVoxels = nullptr;
    for (uint32_t& size : lentDims) size = 0;
}

bool PovObject_cls::GetCurrentVolume(const uint8_t*& voxels, uint32_t dims[3])
{
    voxels = nullptr;
    DF3Seq_cls* sequence = list ? list->GetSequence() : nullptr;
    if (!sequence) return false;
    DF3Frame_cls& frame = sequence->GetCurrentFrame();
    // A filtered block of data the slot no longer shows is not lent.
    if (!frame.HoldsCurrentVoxels() || !frame.filteredValid || frame.filteredGeneration != frame.loadedGeneration ||
        !frame.filtered.get())
        return false;
    for (int axis = 0; axis < 3; ++axis) {
        if (frame.dim[axis] == 0) return false;
        dims[axis] = frame.dim[axis];
    }
    voxels = frame.filtered.get();
    return true;
}

void PovObject_cls::FillValueMapping(const uint8_t* voxels, const uint32_t dims[3], const double offset[3],
                                     const double scale[3])
{
    double angles[4];
    double position[3];
    ReadPlacement(GetFilterParameterValues(ObjectData()), angles, position);
    const bool turned = angles[0] != 0.0 || angles[1] != 0.0 || angles[2] != 0.0 || angles[3] != 0.0;
    const PlacementTurn turn(angles);
    const bool rotatedBox = IsMappingBoxRotated();
    const std::vector<float>& vertices = preview.vertices;
    const size_t count = preview.VertexCount();
    for (size_t v = 0; v < count; ++v) {
        double w[3];
        for (int axis = 0; axis < 3; ++axis) w[axis] = vertices[3 * v + axis] * scale[axis] + offset[axis];
        if (turned) {
            // About the object's position, as the placement turns it.
            for (int axis = 0; axis < 3; ++axis) w[axis] -= position[axis];
            turn.Apply(w, false);
            for (int axis = 0; axis < 3; ++axis) w[axis] += position[axis];
        }
        const std::array<double, 3> box = rotatedBox ? MapToBoxCoords(w) : ScaleToBoxCoords(w);
        const double sample = SampleVolumeTrilinear(dims[0], dims[1], dims[2], box[0], box[1], box[2], voxels);
        preview.texCoords.push_back(static_cast<float>(sample / 257.0 + 0.004));
    }
    ++volumeSamplings;
}

bool PovObject_cls::SetObjectMappingParams(const FilterWithTextureData_cls& material, const double offset[3],
                                           const double scale[3])
{
    double angles[4];
    double pivot[3];
    ReadPlacement(GetFilterParameterValues(ObjectData()), angles, pivot);
    // Pattern space turns about the world's origin (the model point scaled,
    // moved by the offset, then turned), the scene turns the object about its
    // position: the offset takes the position turned back, so that both put
    // a model point at the same place in the world, where a global pattern is.
    double back[3] = {pivot[0], pivot[1], pivot[2]};
    PlacementTurn(angles).Apply(back, true);
    double turnedOffset[3];
    for (int i = 0; i < 3; ++i) turnedOffset[i] = offset[i] - pivot[i] + back[i];
    return SetMappingParamsOf(material, GetFramePosition(), turnedOffset, scale, angles);
}

bool PovObject_cls::UpdateMapping(FilterWithTextureData_cls* textureData, const double offset[3],
                                  const double scale[3])
{
    if (!textureData) return false;
    const uint32_t mappingType = textureData->mappingType.value;
    const bool changed = SetObjectMappingParams(*textureData, offset, scale);
    const bool haveCoords = !preview.texCoords.empty() && preview.texCoords.size() == preview.VertexCount();
    if (mappingType != 0 && !changed && haveCoords) return false;
    // Without a block to sample, a draw keeps what the last pass computed.
    if (mappingType == 0 && !lentVoxels && haveCoords) return false;

    preview.texCoords.clear();
    preview.texCoords.reserve(preview.VertexCount());
    if (mappingType == 0) {
        if (lentVoxels)
            FillValueMapping(lentVoxels, lentDims, offset, scale);
        else
            preview.texCoords.assign(preview.VertexCount(), 0.5f);
    } else if (mappingType == 1) {
        if (const PatternEvaluators* evaluators = EvaluatorsOf(textureData->patternType.value)) {
            const bool local = textureData->mappingCoord.value != 0;
            // A local pattern is laid on the shape before it is turned and
            // moved, as the scene does: it moves with the object, so the
            // object's position is no part of its origin.
            double angles[4];
            double position[3];
            ReadPlacement(GetFilterParameterValues(ObjectData()), angles, position);
            float origin[3];
            for (int axis = 0; axis < 3; ++axis) {
                const double size = scale[axis] != 0.0 ? scale[axis] : 1.0;
                const double shift = local ? offset[axis] - position[axis] : offset[axis];
                origin[axis] = static_cast<float>((textureData->mappingPos.values[axis] - shift) / size);
            }
            const size_t count = preview.VertexCount();
            for (size_t v = 0; v < count; ++v) {
                const float* p = &preview.vertices[3 * v];
                if (local) {
                    preview.texCoords.push_back((this->*evaluators->scaled)(p, origin));
                } else {
                    float q[3];
                    ToPatternSpace(p, q);
                    preview.texCoords.push_back((this->*evaluators->plain)(q, textureData->mappingPos.values));
                }
            }
            ++patternMappings;
        }
    }
    CommitMappingParams(textureData);
    return true;
}
