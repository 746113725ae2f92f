/*
 * Keeps the two reduction items as function-local statics, built on first call, and moves their
 * values in and out together as one DownSizeValues. Text enters through ParseDownSizeLine, which
 * clamps it; SetDownSizeValues stores what it is given, so its caller keeps the range.
 */
#include "core/DownSize.h"

#include <algorithm>

ConfItemUINTARRAY_cls& DownSizeSRC()
{
    static ConfItemUINTARRAY_cls item(wxT("DownSizeSRC="), wxT("1 1 1"));
    return item;
}

ConfItemUINTARRAY_cls& DownSizeLayer()
{
    static ConfItemUINTARRAY_cls item(wxT("DownSizeLayer="), wxT("1 1 1"));
    return item;
}

namespace {

bool ParseWithinSteps(ConfItemUINTARRAY_cls& item, const std::wstring& line)
{
    if (!item.Parse(line)) return false;
    // Clamped in place once the item has taken the line: 0 becomes 1, 20 becomes 8.
    for (uint32_t i = 0; i < item.count; ++i) item.values[i] = std::clamp(item.values[i], 1u, kDownSizeMostStep);
    return true;
}

} // namespace

bool ParseDownSizeLine(const std::wstring& line)
{
    const bool layer = ParseWithinSteps(DownSizeLayer(), line);
    const bool source = ParseWithinSteps(DownSizeSRC(), line);
    return layer || source;
}

uint32_t GetSourceReduction(int axis)
{
    if (axis < 0 || axis > 2) return 1;
    return std::max<uint32_t>(DownSizeSRC().values[axis], 1u);
}

// Matches by address, not by content, so equal numbers on different axes are never confused.
uint32_t* DownSizeValues::FieldOf(const void* value)
{
    for (int axis = 0; axis < 3; ++axis) {
        if (value == &DownSizeLayer().values[axis]) return &layer[axis];
        if (value == &DownSizeSRC().values[axis]) return &source[axis];
    }
    return nullptr;
}

DownSizeValues GetDownSizeValues()
{
    DownSizeValues values;
    std::copy_n(DownSizeLayer().values, 3, values.layer);
    std::copy_n(DownSizeSRC().values, 3, values.source);
    return values;
}

void SetDownSizeValues(const DownSizeValues& values)
{
    std::copy_n(values.layer, 3, DownSizeLayer().values);
    std::copy_n(values.source, 3, DownSizeSRC().values);
}
