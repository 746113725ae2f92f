/*
 * Formats the scale line from the three component sizes.
 */
#include "objects/VelocityComponents.h"

namespace {

float ScaleQuotient(int32_t n)
{
    if (n < 2) return 1.0f;
    // For n = 5 this is 5 / 4 = 1.25.
    return static_cast<float>(n) / static_cast<float>(n - 1);
}

} // namespace

std::string PovVelocityCommon_cls::WriteScale() const
{
    return AppendVec3g("\tscale", ScaleQuotient(nx), ScaleQuotient(ny), ScaleQuotient(nz)) + "\n";
}
