#pragma once
// Volume layers facing the camera: planes perpendicular to the viewing
// direction, cut from the clip box and drawn far to near with the frames' 3D
// textures.
//
// Building. With L = |d| and n layers, the planes pass through
// d^ * s * k for whole k, farthest first, s = 2 / (n L) apart: the direction
// carries the box's size (the camera's direction times the box's extent per
// axis), so the planes stand 2/n apart in the scene, and the default box,
// 2 wide, is cut into n layers seen along an axis and into at most sqrt(3) n
// seen along its diagonal. A box deeper than that along the view keeps that
// most, sqrt(3) n layers across its depth, each standing for the depth of
// several; the build answers how many (the layer weight), and the drawing
// makes each layer's alpha and fog that many times as strong, so the box
// looks as dense as one cut at 2/n. Whatever the box's size, a draw cuts
// about as many planes as the user's layer count asks for: only those that
// can meet the clip box are cut. When the view says what it sees (the eye
// to the far distance), that is the depth the layers are spread over: a box
// far deeper than the view reaches would otherwise spend its layers where
// no pixel shows them and leave the part near the eye one slab or none.
//
// Each plane meets the twelve edges of the clip box (centred cube
// coordinates, -0.5..0.5); a point counts only strictly inside its edge, so
// a plane grazing an edge or a corner adds nothing there. Planes that miss
// the box add no polygon.
//
// Ordering. The points of one plane form a convex polygon; they are put in
// fan order by angle around the leftmost point (smallest u along side, the
// first such point): each other point is keyed by the slope v/u seen from
// it, which grows monotonically with the angle. A point straight below the
// pivot goes first and then the pivot itself last, so two leftmost points
// of equal u run from the lower one. Coordinates are single precision.
//
// Drawing (NormalLayerRendererGL.cpp). Per polygon, far to near, per frame:
// on every fourth polygon the slot's volume fog (absorption through the
// constant blend colour, emission added), then, for a slot with a valid
// Volume entry, the emboss pass subtracting the shading colour at shifted
// texture coordinates and the main pass with the layer colour. Texture
// coordinates are the point + 0.5.
//
// A zero or non-finite direction builds no polygon, so the loop bound is
// never undefined. The polygon list is kept between draws and rebuilt by
// each; views paint one after another on the GUI thread.
#include <array>
#include <cstdint>
#include <vector>

#include "core/EyeDepthSlab.h"

class DF3SeqCtrl_cls;
class PreviewProperty_cls;

// The sort record of one polygon corner.
struct LayerVertexKey {
    // (u, v, depth) in the camera's side/up/direction frame, and a second triple left at zero.
    float pair[6] = {0, 0, 0, 0, 0, 0};
    int32_t index = 0;
    double key = 0.0;
    bool operator<(const LayerVertexKey& other) const { return key < other.key; }
};

// What one frame of the list brings to the camera-facing layers.
struct NormalLayerFrame {
    float colour[3] = {1.0f, 1.0f, 1.0f};
    float complement[3] = {0.0f, 0.0f, 0.0f};
    double alpha = 0.0;
    bool enabled = false;
    uint32_t texture = 0;
    // What the volume fogs of the frame's slot absorb and emit per channel.
    float fogAbsorbed[3] = {0.0f, 0.0f, 0.0f};
    float fogEmitted[3] = {0.0f, 0.0f, 0.0f};
    // True in RGBA mode for a slot coloured by a map: drawn white.
    bool whiteInRGBA = false;
};

class NormalLayerRenderer_cls {
public:
    using Point = std::array<float, 3>;
    using Polygon = std::vector<Point>;

    NormalLayerRenderer_cls(DF3SeqCtrl_cls* dataControl, PreviewProperty_cls* settings);

    // The most layers a box gets, per layer of the user's count.
    static constexpr double kMostLayersPerCount = 1.7320508075688772;

    // Camera frame in node coordinates; `layerCount` n. The list is cleared
    // first. Answers the layer weight: how many planes 2/n apart in the
    // scene each layer stands for (1 for every box up to the default box's
    // diagonal deep). `seen`, when given, holds points in node coordinates
    // that bound what the camera sees (the corners of its view volume): the
    // layers are spread over that part of the box's depth only.
    double BuildLayers(const double direction[3], const double up[3], const double side[3], int layerCount,
                       const double clipLower[3], const double clipUpper[3],
                       const std::vector<std::array<double, 3>>* seen = nullptr);
    // Appends the polygon of the plane through `point` (normal `normal`,
    // unit), with side and up orthonormal to it; nothing when it has no corner.
    void CutPlane(const double normal[3], const double up[3], const double side[3], const double point[3],
                  const double clipLower[3], const double clipUpper[3]);

    // GL: draws every polygon for every frame. `layerFactor` q scales the fog.
    // With a range of depth, only the polygons whose centre lies in it, at
    // the eye-space depth the current modelview gives: a layer faces the
    // camera, so it lies whole in the one range its centre falls in, and the
    // ranges of one paint draw each layer once.
    void Draw(std::vector<NormalLayerFrame>& frames, uint32_t texFilter, double layerFactor,
              const double shadeOffset[3], const EyeDepthSlab& slab = {});
    void DrawLayer(size_t polygon, const double offset[3]) const;

    const std::vector<Polygon>& GetLayers() const { return layers; }

private:
    double CutLayers(const double direction[3], const double up[3], int layerCount, const double clipLower[3],
                     const double clipUpper[3], const std::vector<std::array<double, 3>>* seen);
    // The bound settings, or the program's object when bound before it existed.
    const PreviewProperty_cls* Settings() const;

    DF3SeqCtrl_cls* dataControl;
    PreviewProperty_cls* settings;
    std::vector<Polygon> layers;
    // What the layers were last built from, and the weight they answered:
    // a view that draws see-through entries among the layers draws them in
    // ranges of depth, a hundred and more a paint, each asking for the same
    // layers again.
    std::vector<double> builtFrom;
    double builtWeight = 1.0;
};

// Direction, up and side made orthonormal (side = direction x up); false
// when the direction is zero or not finite. An up parallel to the direction
// is replaced by any perpendicular.
bool OrthonormalLayerFrame(const double direction[3], const double up[3], double outDirection[3], double outUp[3],
                           double outSide[3]);
