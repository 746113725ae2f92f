/*
 * Keeps a list of pointers to numeric settings, each with its closed range; Hold writes through
 * those pointers, so the values must stay at their addresses as long as the list is used.
 */
#include "povray/PovValueBounds.h"

#include <algorithm>

void PovValueBounds_cls::Add(ConfItemINT_cls& item, int32_t low, int32_t high)
{
    bounds.push_back({&item.value, true, static_cast<double>(low), static_cast<double>(high)});
}

void PovValueBounds_cls::Add(ConfItemUINT_cls& item, int32_t low, int32_t high)
{
    // The dialog's controls bind the unsigned item as a 32-bit int.
    bounds.push_back({&item.value, true, static_cast<double>(low), static_cast<double>(high)});
}

void PovValueBounds_cls::Add(float& value, double low, double high)
{
    bounds.push_back({&value, false, low, high});
}

void PovValueBounds_cls::Hold() const
{
    for (const PovValueBound& bound : bounds) {
        if (bound.integer) {
            // An unsigned item is read here as signed: 4294967295 reads as -1 and, with a low end
            // of 1, becomes 1.
            auto& value = *static_cast<int32_t*>(bound.value);
            value = std::clamp(value, static_cast<int32_t>(bound.low), static_cast<int32_t>(bound.high));
        } else {
            auto& value = *static_cast<float*>(bound.value);
            const auto low = static_cast<float>(bound.low);
            const auto high = static_cast<float>(bound.high);
            // Comparisons with NaN are false, so NaN falls to the low end.
            value = value >= low ? std::min(value, high) : low;
        }
    }
}

const PovValueBound* PovValueBounds_cls::Find(const void* value) const
{
    // Matches by address, not by content; the pointer returned holds until the next Add or Clear.
    for (const PovValueBound& bound : bounds)
        if (bound.value == value) return &bound;
    return nullptr;
}
