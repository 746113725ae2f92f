#pragma once
// What the slots' POV-Ray writers need of one drawing-box node, as plain
// values.
//
// The density box of a node is gathered over the four slots' filter lists,
// whose entries live below the views and must not see the drawing-box tree.
// The data controller's scene code (which sits with the views) reads the node
// and the tree settings once and hands these values down; the writers read
// nothing else of the node. GUI thread only, while a scene is written.
#include <cstdint>
#include <string>

#include <wx/string.h>

// The scene camera as seen from the node's box, for the object writers.
struct PovCameraValues {
    double position[3] = {0.0, 0.0, 0.0};
    double anchor[3] = {0.0, 0.0, 0.0};
    double direction[3] = {0.0, 0.0, -1.0};
    double up[3] = {0.0, 1.0, 0.0};
    double side[3] = {1.0, 0.0, 0.0};
};

struct PovNodeValues {
    // The node's path text ("0" for the root); every declared name ends in it.
    std::string suffix = "0";
    // Levels below the root.
    int32_t depth = 0;
    // The integer part of the node's refinement measure.
    float detailLevel = 0.0f;
    // A nested-grid node whose child holds the finer data.
    bool aboveDeepestLevel = false;
    // The lines that take world coordinates into the node's data box, and
    // the node's own box text (the nest box of a nested-grid node).
    std::string transformText;
    std::string boxText;
    // The first light (or the origin) in the node's box space: the shift of
    // the shade media.
    double shadeOffset[3] = {0.0, 0.0, 0.0};
    // The interior text of the volume box's material.
    std::string materialInterior;

    // The drawing-box tree's settings.
    bool nestedGrid = false;
    float nestRoundCurve = 0.0f;
    uint32_t volumeQuality = 0;
    float nestLower[3] = {0.0f, 0.0f, 0.0f};
    float nestUpper[3] = {1.0f, 1.0f, 1.0f};
    float nestScale[3] = {1.0f, 1.0f, 1.0f};
    float nestOffset[3] = {0.0f, 0.0f, 0.0f};

    PovCameraValues camera;
    // The node's extents along x, y, z (signed, as its size is set).
    double size[3] = {1.0, 1.0, 1.0};
    // The scene writer's option, passed on to the object writers unchanged.
    int32_t option = 0;
    // The scene frame being written (numbers the mesh files an object reads).
    int32_t frame = 0;
};

// What one slot's entries are handed while a node's density box is written.
struct PovSlotBoxArgs {
    const PovNodeValues* node = nullptr;
    // The slot's DF3 file of this node and slot 0's voxel scale vector.
    wxString slotFile;
    wxString voxelScale;
    double baseAlpha = 1.0;
    double time = 0.0;
    // The scene frame being written (numbers the files a frame links).
    int32_t frame = 0;
    // Per axis 1 - 1/size of the slot's data (1 without data), and the clip
    // range of the target "Volume" in the data box.
    double axisFactor[3] = {1.0, 1.0, 1.0};
    double clipMin[3] = {0.0, 0.0, 0.0};
    double clipMax[3] = {1.0, 1.0, 1.0};
};
