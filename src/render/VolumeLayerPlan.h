#pragma once
// The arithmetic of drawing a volume as layers, apart from OpenGL so it is
// checked headless.
//
// One axis draw of a slice stack or of lattice layers looks at the view
// direction d divided by the box's world sizes (so a flat box tilts its
// slices as the eye sees them), normalised; a is its component along the
// axis. The layers are walked away from the eye: ascending unless a > 0, and
// reversed once more when the box mirrors the axis. Slices seen edge-on fade
// with the weight max(0, 1.2|a| - 0.2), and are gone below |a| = 1/6.
//
// A zero, infinite or NaN size or direction has no meaningful a: such a
// call plans nothing, rather than passing NaN weights on to the blending.
#include <cstdint>
#include <optional>
#include <vector>

struct VolumeAxisPlan {
    double weight = 0.0;
    bool ascending = true;
};

// Empty when the direction or the sizes cannot give a weight.
std::optional<VolumeAxisPlan> PlanVolumeAxis(const double direction[3], const float extent[3], int axis,
                                             uint8_t mirrored);

// The slices drawn along an axis of `count` slices, every `step`-th, inside
// the clip range lower..upper (fractions 0..1), in drawing order: ascending
// from trunc(lower*count), or descending from trunc(upper*count) - step.
std::vector<int32_t> LayerSlices(uint32_t count, double lower, double upper, uint32_t step, bool ascending);

// Slice-stack and lattice alphas: each times weight * |extent| / count,
// clamped to at most 1.
void ScaleAxisAlphas(std::vector<double>& alphas, double weight, double extent, uint32_t count);

// The complement k of a layer colour c: 1 - c/|c| per channel, rescaled to
// |c|; black stays black and a grey is its own complement.
void ComplementColour(const float colour[3], float complement[3]);

// The shading colour h = c + amount * (k - c).
void ShadingColour(const float colour[3], const float complement[3], double amount, float shading[3]);
