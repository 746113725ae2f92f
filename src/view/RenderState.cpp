/*
 * Compares two records field by field and stops at the first difference. The force flags settle
 * the answer first, then come projection and output settings, then camera, data, box, lights and
 * objects. Plain arrays go through SameArray and the light lists through SameLights, which
 * normally looks no further than the lights in use.
 */
#include "view/RenderState.h"

#include <algorithm>

namespace {

template <typename T, std::size_t N>
bool SameArray(const T (&a)[N], const T (&b)[N])
{
    // Both arrays share the deduced N, so arrays of different lengths do not compile. A NaN is
    // unequal even to itself, so an array holding one never matches.
    return std::equal(a, a + N, b);
}

// The first count entries of four floats each.
bool SameLights(const std::vector<float>& a, const std::vector<float>& b, int count)
{
    const std::size_t n = static_cast<std::size_t>(count) * 4;
    // A list shorter than the count promises is compared whole, so nothing is read past its end:
    // with count 2, n is 8, and lists of 4 and 8 floats differ by size alone.
    if (a.size() < n || b.size() < n) return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
    return std::equal(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(n), b.begin());
}

} // namespace

bool RenderState_cls::IsSame(const RenderState_cls& other) const
{
    if (force || other.force) return false;
    if (treeGeneration != other.treeGeneration || boxHighlight != other.boxHighlight ||
        baseAlpha != other.baseAlpha || geometry != other.geometry || viewAngle != other.viewAngle ||
        !SameArray(lensFlags, other.lensFlags) || targetSize != other.targetSize ||
        ensembleSamples != other.ensembleSamples || focalKey != other.focalKey || lineWidth != other.lineWidth ||
        sequenceOutputHeight != other.sequenceOutputHeight || sequenceOutputWidth != other.sequenceOutputWidth ||
        overlayKey != other.overlayKey || displayObjectState != other.displayObjectState || !SameArray(fog, other.fog))
        return false;
    // The light counts are compared before the light lists, so the one count passed to SameLights
    // holds for both records.
    return camera.IsSame(other.camera) && anchor.SamePosition(other.anchor) && dataFrame == other.dataFrame &&
           width == other.width && height == other.height && viewMode == other.viewMode &&
           SameArray(showFlags, other.showFlags) && dataNames == other.dataNames &&
           dataGenerations == other.dataGenerations &&
           SameArray(axisSwitches, other.axisSwitches) && SameArray(boxCopyFlags, other.boxCopyFlags) &&
           SameArray(boxCopyValues, other.boxCopyValues) && SameArray(box, other.box) &&
           lightCount == other.lightCount && SameLights(lightPositions, other.lightPositions, lightCount) &&
           SameLights(lightColours, other.lightColours, lightCount) &&
           SameArray(volumeClipMin, other.volumeClipMin) && SameArray(volumeClipMax, other.volumeClipMax) &&
           clipCorners == other.clipCorners && objectState == other.objectState && SameArray(light0, other.light0) &&
           // the manipulator's drag
           gizmoParameter == other.gizmoParameter && SameArray(gizmoModes, other.gizmoModes) &&
           SameArray(gizmoDrag, other.gizmoDrag);
}
