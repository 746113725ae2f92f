/*
 * Turns a selection buffer into one pick and a mouse drag into one step, as pure functions that
 * keep no state between calls.
 */
#include "view/GizmoMath.h"

#include <cmath>

const double kGizmoAxisMask[5][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}, {1, 1, 1}};

namespace {

constexpr double kOnOrigin = 1e-9;
constexpr uint32_t kFirstItemName = 1;
constexpr uint32_t kLastItemName = 7;

} // namespace

GizmoPickResult ApplyGizmoHitRule(const uint32_t* buffer, int bufferSize, int hitCount)
{
    GizmoPickResult result;
    int at = 0;
    for (int record = 0; record < hitCount; ++record) {
        if (at + 3 > bufferSize) break;
        const uint32_t names = buffer[at];
        // Subtracting on the buffer side keeps a huge name count from overflowing the sum; with
        // 100 entries and a record at 95, at most 2 names fit.
        if (names > static_cast<uint32_t>(bufferSize - at - 3)) break;
        if (names >= 1) {
            const uint32_t first = buffer[at + 3];
            const uint32_t second = names == 2 ? buffer[at + 4] : 0;
            if (first >= kFirstItemName && first <= kLastItemName) {
                result.kind = static_cast<int>(first);
                result.index = static_cast<int>(second);
            }
        }
        at += static_cast<int>(names) + 3;
    }
    return result;
}

double GizmoRotateStep(double dx, double dy, double rx, double ry)
{
    const double distance = std::sqrt(rx * rx + ry * ry);
    // A drag of (0, 0.1) with the mouse at (0.5, 0) gives -0.1, so turning from x toward y counts
    // as negative.
    return distance < kOnOrigin ? 0.0 : (dx * ry - dy * rx) / distance;
}

double GizmoScaleStep(double dx, double dy, double rx, double ry)
{
    const double distance = std::sqrt(rx * rx + ry * ry);
    // A drag of (0.1, 0) at (0.5, 0) gives 0.1; moving toward the origin gives a negative step.
    return distance < kOnOrigin ? 0.0 : (dx * rx + dy * ry) / distance;
}
