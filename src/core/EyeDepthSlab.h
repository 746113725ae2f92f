#pragma once
// Ranges of depth in the eye's space, in which a view draws a volume's slices
// and the entries that let light through, farthest range first: within each
// range the slices come first and then the entries, so that the media in
// front of a see-through surface cover it and those behind it show through
// it, as POV-Ray traces the two together. Drawn in one piece after the
// volume, such a surface would lie over all of its media, however deep
// inside them it is.
//
// Depth is the eye-space z, negative in front of the eye. A range keeps
// farthest <= z < nearest; the default keeps every depth.
//
// CutEyeDepth cuts the span a volume fills, [farthest, nearest], into
// `count` ranges of equal depth, and adds one range beyond each end, open
// towards it, for what lies behind the volume and what lies in front of it:
// count + 2 ranges, farthest first, each starting where the one before
// ended, so that every depth falls in exactly one. A span that is empty, not
// finite, or given no count is a single range of every depth. The error of
// the order is at most one range: what lies in the same range as a surface
// is drawn behind it.
#include <cmath>
#include <vector>

struct EyeDepthSlab {
    double farthest = -HUGE_VAL;
    double nearest = HUGE_VAL;
    bool Whole() const { return farthest == -HUGE_VAL && nearest == HUGE_VAL; }
    bool Holds(double z) const { return z >= farthest && z < nearest; }
    // Whether some depth of [low, high] lies in the range.
    bool Meets(double low, double high) const { return high >= farthest && low < nearest; }
};

std::vector<EyeDepthSlab> CutEyeDepth(double farthest, double nearest, int count);

// How many ranges a volume's span `depth` deep is cut into when its
// camera-facing layers stand 2/layers apart in the scene and it gets at most
// `mostLayers` of them: about one per layer, and never more than
// kMostEyeDepthSlabs. Every range draws each see-through entry once more and
// walks the volume's slices once more, so a count that followed a typed
// layer count of thousands would make one paint take seconds; the cap keeps
// what lies in a surface's range in front of it below a sixty-fourth of the
// volume's depth. A span of no depth takes a single range.
constexpr int kMostEyeDepthSlabs = 64;
int EyeDepthSlabCount(double depth, int layers, double mostLayers);
