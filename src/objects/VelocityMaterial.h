#pragma once
// The material of a velocity entry's settings record (stream lines, velocity
// field). Its alpha is a channel of the entry's own parameter; a copy keeps
// the record's own link, so the copy an undo command keeps of a deleted
// entry never points at the entry.
#include <cstdint>

#include "filters/FilterWithTextureData.h"

class VelocityMaterial : public FilterWithTextureData_cls {
public:
    VelocityMaterial() = default;
    VelocityMaterial(const VelocityMaterial&) = delete;
    VelocityMaterial& operator=(const VelocityMaterial& other)
    {
        FilterWithParameter_cls* owner = GetOwnerEntry();
        const int32_t channel = GetChannel();
        FilterWithTextureData_cls::operator=(other);
        LinkAlphaParameter(owner, channel);
        return *this;
    }
};
