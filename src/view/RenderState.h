#pragma once
// What a view drew last and what it wants to draw now. A paint compares the
// two and reuses the last image when they are the same and neither is
// forced; everything a frame shows must therefore stand in the record:
// camera, anchor, data frame, size, mode, show flags, the per-axis layer
// switches, the first valid Box Copy entry, the box and its rotation, the
// lights, the clip boxes, the scene objects, the volume clip range, light 0, the data file
// names and the slots' data generations, the manipulator's drag and the global fog. Numbers compare exactly: a change in the last bit is a change.
//
// The view captures the wanted record once per frame after copying it into
// the drawn one (force flag included), so ForceRedraw makes exactly the next
// comparison fail. No GL or GUI here.
#include <cstdint>
#include <string>
#include <vector>

#include <wx/string.h>

#include "core/CameraRecord.h"

class RenderState_cls {
public:
    static constexpr int kShowFlagCount = 9;

    // Fails the next comparison.
    void ForceRedraw() { force = true; }
    bool IsSame(const RenderState_cls& other) const;

    bool force = false;
    CameraRecord_cls camera;
    CameraRecord_cls anchor;
    int32_t dataFrame = 0;
    int width = 0;
    int height = 0;
    int32_t viewMode = 0;
    // ShowData, ShowGrid, ShowBox, ShowWire, ShowItems, ShowOtherCam,
    // GridAntialias, UseFBO and the projection's perspective flag.
    bool showFlags[kShowFlagCount] = {};
    bool axisSwitches[3] = {};
    // Mirror flags, then copying flags; from-indices, then to-indices.
    bool boxCopyFlags[6] = {};
    int32_t boxCopyValues[6] = {};
    // "BoxSize" (six numbers), then "BoxRotate" (four).
    double box[10] = {};
    int lightCount = 0;
    std::vector<float> lightPositions;
    std::vector<float> lightColours;
    std::vector<double> clipCorners;
    // The user and difference objects' placements, kinds and switches.
    std::vector<double> objectState;
    double volumeClipMin[3] = {};
    double volumeClipMax[3] = {};
    double light0[3] = {};
    std::vector<wxString> dataNames;
    // Per slot: a file opened again under its name still gives other data.
    std::vector<uint64_t> dataGenerations;

    // The manipulator as the drag under way leaves it: the parameter under
    // it, its mode, axis lock and picked handle, and the drag's position,
    // previous position, scale factors and angles. A drag step moves only
    // the manipulator's picture, so without these the view laid back its
    // first step until the camera moved.
    const void* gizmoParameter = nullptr;
    int gizmoModes[3] = {};
    double gizmoDrag[13] = {};

    // The tree and the view's projection: the views' tree build (any edit of
    // the tree's settings, focus or limits builds it anew), the "[Box Size]"
    // highlight, the typed base alpha, the geometry (fish-eye and panorama
    // are perspective too) with its view angle, lens distortion and grid
    // (Distortion, FisheyeGrid), and the off-screen target size.
    int64_t treeGeneration = 0;
    uint8_t boxHighlight = 0;
    double baseAlpha = 0.0;
    int32_t geometry = 0;
    double viewAngle = 0.0;
    bool lensFlags[2] = {};
    uint32_t targetSize = 0;
    // The camera ensemble's samples a paint at rest draws: a picture of
    // another count was shown again after the "Ensemble" settings changed.
    int ensembleSamples = 1;
    // The focal blur values those samples are jittered by (empty while the
    // ensemble is off or blur is): the blur of the old settings stayed.
    std::vector<double> focalKey;
    // The "Line Width" all views draw their lines with.
    float lineWidth = 1.0f;
    // The output height of an image sequence under way (0 for none): it
    // widens the projection.
    int32_t sequenceOutputHeight = 0;
    int32_t sequenceOutputWidth = 0;

    // What the host's overlay items draw that the fields above miss: the
    // cameras' keys, curves, glyphs and highlights, the hot spots
    // (ViewHost_cls::AppendOverlayKey).
    std::vector<double> overlayKey;
    // What the display objects of the filter lists draw from (their meshes'
    // builds, levels, materials and switches).
    std::string displayObjectState;
    // The "Global" fog the scene is drawn through: its distance (or the
    // no-fog answer) and colour.
    double fog[4] = {};
};
