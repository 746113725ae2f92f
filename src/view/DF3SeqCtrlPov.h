#pragma once
// The drawing-box node as the slots' POV-Ray writers see it, and the one
// writer of the object unions.
//
// The slots' filter lists and their entries live below the views; the data
// controller's scene code reads a node and the tree settings into plain
// values (PovNodeValues) before it asks the lists for text. The union text of
// a node for one object is the node's own writer; it can be replaced (tests
// count the unions asked for), an empty writer restoring the node's.
// GUI thread only.
#include <cstdint>
#include <functional>
#include <string>

#include "core/PovNodeValues.h"

class CameraRecord_cls;
class DrawingBoxNode_cls;

// The node's values: suffix `name`, its depth, detail level, nesting, texts,
// the shade offset toward the first light at `time`, the tree settings and
// the camera as seen from the box.
PovNodeValues MakePovNodeValues(const DrawingBoxNode_cls& node, const std::string& name,
                                const CameraRecord_cls& camera, int32_t option, double time);

using PovUnionWriter = std::function<std::string(const DrawingBoxNode_cls& node, const std::string& indent,
                                                 int32_t kind, const std::string& name, const bool* minusFaces,
                                                 const bool* plusFaces)>;
void SetPovUnionWriter(PovUnionWriter writer);
