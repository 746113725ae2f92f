#pragma once
// A velocity field as three ordinary 8-bit volumes, one per component, held
// in three of the four data slots: the value 128 is zero velocity, 0 is
// -128/255 and 255 is +127/255. The stream lines and the velocity field
// share these small parts:
//  - PovVelocityDataCommon_cls, in the entry's settings: which slot is Vx,
//    Vy and Vz (the owner registers the three items with its own keys);
//  - PovVelocityCommonInterp_cls: the strides of the component volumes and
//    the trilinear sample of one component;
//  - PovVelocityCommon_cls: the component sizes and the "\tscale" line that
//    maps voxel centres onto the unit box.
// The voxels sampled are the slot's current frame as read (its volume block),
// not the filtered block, in file order (x fastest).
//
// Nothing here includes a GUI header: the sample runs on worker threads.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/ConfItem.h"
#include "povray/PovSerialize.h"

class PovVelocityDataCommon_cls {
public:
    static constexpr uint32_t kSlotChoices = 4;

    // The component slots, each held within 0..3 (a file may hold any number).
    uint32_t GetSlot(int axis) const
    {
        const uint32_t slot = components[axis]->value;
        return slot < kSlotChoices ? slot : kSlotChoices - 1;
    }
    void ClampSlots()
    {
        for (int axis = 0; axis < 3; ++axis) components[axis]->value = GetSlot(axis);
    }

    // X, Y, Z; registered by the owning record right after its name.
    ConfItemUINT_cls compX;
    ConfItemUINT_cls compY;
    ConfItemUINT_cls compZ;
    ConfItemUINT_cls* const components[3] = {&compX, &compY, &compZ};

    PovVelocityDataCommon_cls() = default;
    PovVelocityDataCommon_cls(const PovVelocityDataCommon_cls& other)
        : compX(other.compX), compY(other.compY), compZ(other.compZ)
    {
    }
    PovVelocityDataCommon_cls& operator=(const PovVelocityDataCommon_cls& other)
    {
        compX = other.compX;
        compY = other.compY;
        compZ = other.compZ;
        return *this;
    }
};

class PovVelocityCommonInterp_cls {
public:
    // The trilinear interpolation of the cell whose lowest corner is at base,
    // in the voxels' own scale. No range check: the caller keeps the whole
    // 2x2x2 cell inside the block. Fractions outside 0..1 extrapolate.
    float Sample(const uint8_t* voxels, size_t base, float fx, float fy, float fz) const
    {
        return SampleCell(voxels + base, static_cast<size_t>(rowLength), static_cast<size_t>(sliceSize), fx, fy, fz);
    }
    // The same with the strides given: R the row, P the layer.
    [[gnu::always_inline]] static inline float SampleCell(const uint8_t* v, size_t R, size_t P, float fx, float fy,
                                                          float fz)
    {
        const float c000 = v[0], c100 = v[1], c010 = v[R], c110 = v[R + 1];
        const float c001 = v[P], c101 = v[P + 1], c011 = v[P + R], c111 = v[P + R + 1];
        const float gx = 1.0f - fx, gy = 1.0f - fy, gz = 1.0f - fz;
        return gz * (gy * (gx * c000 + fx * c100) + fy * (gx * c010 + fx * c110)) +
               fz * (gy * (gx * c001 + fx * c101) + fy * (gx * c011 + fx * c111));
    }

    // The signed component of a sampled value.
    static float ToComponent(float sample) { return (sample - 128.0f) / 255.0f; }

    int32_t sliceSize = 0; // nx * ny
    int32_t rowLength = 0; // nx
};

// Where a coordinate q (a box coordinate times the axis size) falls: the cell
// index, clamped to 0..n-2, and the fraction taken before the clamp. The
// index is clamped before the float becomes an integer, so a runaway line or
// a huge step factor never converts an out-of-range float; a float past 2^23
// has no fraction, and an infinite or NaN one gives a NaN fraction, as the
// plain truncation would.
struct VelocityCell {
    int32_t index;
    float fraction;
};

[[gnu::always_inline]] inline VelocityCell LocateVelocityCell(float q, int32_t n)
{
    constexpr float kNoFraction = 8388608.0f; // 2^23
    if (q > -kNoFraction && q < kNoFraction) {
        const int32_t t = static_cast<int32_t>(q);
        const int32_t index = t < 0 ? 0 : (t >= n - 1 ? n - 2 : t);
        return {index, q - static_cast<float>(t)};
    }
    return {q > 0.0f ? n - 2 : 0, q - q};
}

class PovVelocityCommon_cls : public PovSerialize_cls {
public:
    // "\tscale<nx/(nx-1),ny/(ny-1),nz/(nz-1)>\n" ("%g"); an axis of fewer
    // than two voxels counts its quotient as 1, so no infinity reaches a scene.
    std::string WriteScale() const;

    int32_t nx = 0;
    int32_t ny = 0;
    int32_t nz = 0;
};
