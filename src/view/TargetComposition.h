#pragma once
// Composition of off-screen targets into the window, and the warp grids of
// the fish-eye and panoramic views.
//
// Mode 1 lays target 0 over the view unchanged. Mode 4 warps four targets
// rendered with a 90-degree opening angle:
//   - fish-eye: the targets are the faces of a square prism around the eye
//     (0 turned left by 45 degrees, 1 right, 2 looking up, 3 down), and each
//     texel lands where the equidistant fish-eye puts its direction: its
//     distance from the centre is proportional to its angle from the viewing
//     direction, and half the opening angle falls on radius 0.5, the rim of
//     the disc mask. Grids of 80 x 80 quads per face are kept in display
//     lists, rebuilt when the whole-degree opening angle changes; thin seam
//     strips with nearest filtering hide the cracks between faces.
//   - panorama: the four faces side by side around the eye (yaw -45, -135,
//     45, 135), 40 strips each, screen x and y proportional to azimuth and
//     elevation in degrees, masked to the band that all faces cover.
// The composition works in the orthographic view of a scratch record: y from
// -0.5 to 0.5, x from -0.5 to 0.5 times the view's aspect.
//
// The lists hold geometry only; every face's target is bound when it is
// drawn, so a target remade with a new texture never leaves a list binding
// the old one. GUI thread only, with a view's context current and a stencil
// buffer in the window.
#include <array>

class RenderTarget_cls;
class ViewProjection_cls;

using FaceTargets = std::array<RenderTarget_cls*, 4>;

// Composes into the viewport of the projection's size, its lower left corner
// at (x, y) of the window; the whole window is cleared first.
void ComposeTargets(const FaceTargets& targets, int mode, ViewProjection_cls projection, bool panoramic, int x = 0,
                    int y = 0);
void FishEyeWarp(const FaceTargets& targets, double angle, bool noSeams);
void PanoramaWarp(const FaceTargets& targets, double angle);

// The lists of the four faces, bound in turn, drawn as they are built.
void MakeFishEyeGridLists(const FaceTargets& targets, double angle);
void MakeFishEyeSeamLists(const FaceTargets& targets, double angle);
// Two vertices of a warp strip, the upper row (v1, p1) first.
void EmitWarpVertexPair(double u, double v0, double v1, const double* p0, const double* p1, double angle);

// The direction that texel (u, v) of fish-eye face k shows.
void FishEyeFaceDirection(int face, double u, double v, double* direction);
// Where the fish-eye puts a direction: radius proportional to its angle from
// the viewing direction (z), 0.5 at half the opening angle.
void FishEyeScreenPoint(const double* direction, double angle, double* x, double* y);
