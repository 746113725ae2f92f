/*
 * Keeps a key's three arrays as long as its dimension: Alloc sizes them, Free empties them, and
 * the copying and filling methods write in place without resizing. Those methods therefore rely on
 * the arrays having been allocated before.
 */
#include "core/KeyFrame.h"

#include <algorithm>

void KeyFrame_cls::Alloc(uint32_t dim)
{
    dimension = dim;
    type = KeyFrameType::HERMITE_AUTO;
    selected = 0;
    values.assign(dim, 0.0);
    tangent1.assign(dim, 0.0);
    tangent2.assign(dim, 0.0);
}

void KeyFrame_cls::Init()
{
    Free();
    dimension = 0;
    type = KeyFrameType::HERMITE_AUTO;
    selected = 0;
    time = 0.0;
}

void KeyFrame_cls::AssignSameDim(const KeyFrame_cls& other)
{
    // Tested before any member is written, so a throw leaves this key as it was.
    if (other.dimension != dimension) throw KeyDimensionError();
    if (&other == this) return;
    selected = other.selected;
    type = other.type;
    time = other.time;
    std::copy(other.values.begin(), other.values.end(), values.begin());
    std::copy(other.tangent1.begin(), other.tangent1.end(), tangent1.begin());
    std::copy(other.tangent2.begin(), other.tangent2.end(), tangent2.begin());
}

void KeyFrame_cls::Set(double newTime, KeyFrameType newType, const double* newValues, const double* newTangent1,
                       const double* newTangent2, bool isSelected)
{
    time = newTime;
    type = newType;
    selected = isSelected ? 1 : 0;
    SetValues(newValues);
    auto fill = [this](std::vector<double>& target, const double* source) {
        if (source)
            std::copy(source, source + dimension, target.begin());
        else
            std::fill(target.begin(), target.end(), 0.0);
    };
    fill(tangent1, newTangent1);
    fill(tangent2, newTangent2);
}

void KeyFrame_cls::SetValues(const double* newValues)
{
    // Null leaves the old values standing, whereas a null tangent in Set gives zeros.
    if (newValues) std::copy(newValues, newValues + dimension, values.begin());
}

void KeyFrame_cls::Free()
{
    // No arrays means no components: nothing may index them afterwards.
    dimension = 0;
    values.clear();
    tangent1.clear();
    tangent2.clear();
    // clear() alone would keep the capacity; shrink_to_fit asks for the memory back.
    values.shrink_to_fit();
    tangent1.shrink_to_fit();
    tangent2.shrink_to_fit();
}

bool KeyFrame_cls::HitTest(double t, double tolerance, bool keepSelection)
{
    // With open bounds a tolerance of 0 hits nothing, not even t equal to time. A miss never
    // deselects the key.
    const bool hit = time - tolerance < t && t < time + tolerance;
    if (hit && !keepSelection) selected = 1;
    return hit;
}
