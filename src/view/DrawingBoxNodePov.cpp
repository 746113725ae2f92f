// The drawing-box tree's share of a POV-Ray scene: the volume box's material,
// each node's declarations, its nest box and transform, and the unions that
// place the objects.
#include "view/DrawingBoxNode.h"

#include "core/DF3SeqCtrl.h"

// Placeholders until the scene writer's tree texts land: a single root box
// without transform, so the density containers can already be tested.
std::string DrawingBoxNode_cls::WritePovBoxTexture() { return {}; }

void DrawingBoxNode_cls::WritePovDeclarations(DrawingBoxNode_cls&, std::ostream&, int32_t) {}

std::string DrawingBoxNode_cls::WritePovBox() const { return {}; }

std::string DrawingBoxNode_cls::WritePovTransform() const { return {}; }

std::string DrawingBoxNode_cls::WritePovUnion(const DrawingBoxNode_cls&, const std::string&, int32_t,
                                              const std::string&, const bool*, const bool*)
{
    return {};
}
