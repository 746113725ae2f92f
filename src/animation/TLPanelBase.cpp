#include "animation/TLPanelBase.h"

#include <algorithm>

int32_t TLPanelBase_cls::FractionToX(float fraction) const
{
    const double x = static_cast<double>(fraction) * (width - 2.0 * margin) + margin;
    // A frame far outside a narrow range would overflow the conversion; held
    // a billion pixels out, it is still off every strip and one more pixel
    // (the width of an empty area) does not overflow either.
    return static_cast<int32_t>(std::clamp(x, -1.0e9, 1.0e9));
}

void TLPanelBase_cls::PlaceArea(int32_t start, int32_t length, int32_t low, int32_t high)
{
    float startFraction = 0.0f;
    float endFraction = 1.0f;
    float currentFraction = 0.0f;
    float pointerFraction = 0.0f;
    if (low != high) {
        const float span = static_cast<float>(high - low);
        startFraction = static_cast<float>(start - low) / span;
        endFraction = static_cast<float>(start - low + length) / span;
        currentFraction = static_cast<float>(currentFrame - low) / span;
        pointerFraction = static_cast<float>(pointerFrame - low) / span;
    }
    areaStartX = FractionToX(startFraction);
    areaEndX = FractionToX(endFraction);
    currentX = FractionToX(currentFraction);
    pointerX = FractionToX(pointerFraction);
    if (areaEndX == areaStartX) areaEndX = areaStartX + 1;
}
