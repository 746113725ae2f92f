#pragma once
// What the face-list walk calls when the list switches material: the owner
// of a mesh geometry (the mesh object) applies material `index` of its list.
// The index comes from the file and may name no material; the owner checks it.
#include <cstdint>

class CallBackMaterial_cls {
public:
    virtual void ApplyMaterial(std::int32_t index) = 0;

protected:
    ~CallBackMaterial_cls() = default;
};
