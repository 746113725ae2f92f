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

uint32_t GetSourceReduction(int axis)
{
    if (axis < 0 || axis > 2) return 1;
    return std::max<uint32_t>(DownSizeSRC().values[axis], 1u);
}
