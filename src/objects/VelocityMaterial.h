#pragma once
// The material of a velocity entry's settings record (stream lines, velocity
// field). Its alpha is a channel of the entry's own parameter; a copy keeps
// the record's own link, so the copy an undo command keeps of a deleted
// entry never points at the entry.
#include <cstdint>
#include <vector>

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

// The numbers a velocity entry's picture takes from its material: colour,
// colour mode, transmit and alpha, and with a colour map the map sampled at
// mapSamples + 1 points as lines and arrows read it, so an edit of the map
// repaints them without touching the entry.
void AppendMaterialDrawKey(std::vector<double>& key, const FilterWithTextureData_cls& material, int mapSamples);
