// The drawing-box tree's share of a POV-Ray scene: the volume box's material,
// each node's declarations, its nest box and transform, and the unions that
// place the objects.
//
// Objects are declared in the unit box centred on the origin. A union scales
// such an object by its node's extent inside the parent (a root: the extent
// of "BoxSize") and moves it to its centre inside the parent; a root then adds
// its repeat shift and the box rotation, so nested unions compose these steps
// from the leaves up. WritePovTransform is the inverse: the lines that take
// world coordinates into a node's data box, for the density containers.
#include "view/DrawingBoxNode.h"

#include "core/CFormat.h"
#include "core/DF3Seq.h"
#include "core/DF3SeqCtrl.h"
#include "filters/FilterWithTextureData.h"
#include "povray/PovSerialize.h"
#include "view/TreeBoxRule.h"

namespace {

DrawingBoxTreeState& PovTreeState() { return GetDrawingBoxTreeState(); }

// A state with no rule counts as not nested, so callers then follow the octo path.
bool IsNestedGrid()
{
    const TreeBoxRule_cls* rule = PovTreeState().treeRule;
    return rule && rule->treeType.value == TreeBoxRule_cls::kNestedGrid;
}

std::string PathText(const DrawingBoxNode_cls& node) { return std::string(node.GetPathName().utf8_str()); }

// "%g" keeps six significant digits, so a third is written as 0.333333.
std::string GText(double value) { return PovSerialize_cls::Format("%g", value); }

} // namespace

// Each path through here declares both BOX_TEX_FINISH and BOX_TEX, because WritePovUnion names
// BOX_TEX on its roots of kind 0. The finish comes first, as the pigment text is handed its name.
std::string DrawingBoxNode_cls::WritePovBoxTexture()
{
    DrawingBoxTreeState& state = PovTreeState();
    FilterWithTextureData_cls* material = state.volumeBoxMaterial ? state.volumeBoxMaterial->GetMaterial() : nullptr;
    // The default material knows no POV-Ray text: the box texture is then plain.
    if (!material) return "#declare BOX_TEX_FINISH=finish{\n}\n#declare BOX_TEX=texture{\n}\n";

    // The two branches use this value in opposite senses: with 0.3, the colour-mapped pigment and
    // its maps receive 0.7, while the plain pigment receives 0.3.
    const float alpha = static_cast<float>(state.textureAlpha);
    std::string text = "#declare BOX_TEX_FINISH=finish{\n" + material->GetPovFinish() + "}\n";
    text += "#declare BOX_TEX=texture{\n";
    if (material->colorType.value != 0) {
        const std::array<std::string, 4> maps = material->GetPovColorMaps(0, 1.0f - alpha);
        const MappingBox& box = GetMappingBox();
        double size[3];
        double centre[3];
        for (int axis = 0; axis < 3; ++axis) {
            size[axis] = box.max[axis] - box.min[axis];
            centre[axis] = (box.max[axis] + box.min[axis]) / 2.0;
        }
        // POV-Ray lays a density file in the cube from 0 to 1, so it is first centred, then sized,
        // then moved. For a box from 2 to 6 (size 4, centre 4), 0..1 becomes -0.5..0.5, then
        // -2..2, then 2..6. The box's own turn comes last; another order would scale or turn the
        // offset as well.
        std::string transform = "\ttranslate <-0.5, -0.5, -0.5>\n";
        transform += PovSerialize_cls::AppendVec3dN("\tscale", size, 12) + "\n";
        transform += PovSerialize_cls::AppendVec3dN("\ttranslate", centre, 12) + "\n";
        transform += PovSerialize_cls::RotateText("\t", box.angle);
        // The name stays empty when there is no data controller; the material still receives the
        // transform.
        wxString densityFile;
        if (state.dataController) densityFile = state.dataController->GetActiveFrame().GetFileName();
        material->SetDensityFile(std::string(densityFile.utf8_str()));
        material->SetDensityFileTransform(transform);
        text += material->GetPovPigment(1.0f - alpha, "BOX_TEX_FINISH", maps[0], 1.0f, 1.0f, 1.0f, true, 0, maps[1],
                                        maps[2], maps[3]);
    } else {
        text += material->GetPovPigment(alpha, "BOX_TEX_FINISH", "", 1.0f, 1.0f, 1.0f, true, -1, "", "", "");
    }
    text += "}\n";
    return text;
}

// Walks depth first, so children are declared before their parent. In a nested grid each level
// declares its own box; in an octo tree the leaves alone do.
void DrawingBoxNode_cls::WritePovDeclarations(const DrawingBoxTree_cls& tree, DrawingBoxNode_cls& node,
                                              std::ostream& file, int32_t eye)
{
    const bool nested = IsNestedGrid();
    if (nested || node.HasChildren()) {
        for (DrawingBoxNode_cls& child : node.Children()) WritePovDeclarations(tree, child, file, eye);
        // An octo node with children is only the sum of its leaves.
        if (!nested && node.HasChildren()) return;
    }

    DrawingBoxTreeState& state = PovTreeState();
    CameraRecord_cls inBox = node.ToBoxSpace(state.sceneCamera, node.mirror, true, false);
    const std::string path = PathText(node);
    // A culled root still enters, since its object declarations do not depend on visibility. The
    // density box does, and is tested again inside.
    if (state.dataController && (node.visible || path == "0")) {
        const std::vector<wxString> names = tree.GetFileNames(node);
        if (node.visible) {
            const wxString voxelScale = state.dataController->GetSlot(0).GetPovStrVoxelScale(
                GetPovVolumeInterpolate() != 0);
            state.dataController->GetPovStrDensityBox(file, path, names, voxelScale, node, inBox, eye);
        }
        // Every root writes them: copies share the path name "0".
        if (path == "0") file << state.dataController->GetPovStrObjectDeclarations("0", state.sceneCamera, names);
    }
    file << "\n";
}

// Gives text for nested grids only, and none at the level just above the rule's deepest: with
// depthMax 4, a node of depth 3 returns an empty string, as does one without children. Callers
// must accept the empty result.
std::string DrawingBoxNode_cls::WritePovBox() const
{
    const TreeBoxRule_cls* rule = PovTreeState().treeRule;
    if (!rule || rule->treeType.value != TreeBoxRule_cls::kNestedGrid) return {};
    if (rule->depthMax.value == depth + 1 || !HasChildren()) return {};

    float lower[3];
    float upper[3];
    rule->GetNestBox(lower, upper);
    // Each side moves out by 0.0002, so that the written faces do not coincide with those of the
    // nest box itself: -0.25..0.25 becomes -0.2502..0.2502.
    for (int axis = 0; axis < 3; ++axis) {
        lower[axis] -= 0.0002f;
        upper[axis] += 0.0002f;
    }
    const std::string corners =
        PovSerialize_cls::AppendVec3fN("", lower, 8) + "," + PovSerialize_cls::AppendVec3fN("", upper, 8);
    // The curve is relative to the nested box, hence the factor: a curve of 0.1 at scale 0.5 gives
    // a radius of 0.05. Round_Box_Merge is a macro from POV-Ray's shapes.inc, which the scene has
    // to include before this text.
    if (rule->nestRoundCurve.value != 0.0f) {
        const float radius = rule->nestRoundCurve.value * rule->nestScale.value;
        return "\t\tRound_Box_Merge ( " + corners + ", " + PovSerialize_cls::Format("%f", radius) + " )\n";
    }
    return "\t\tbox { " + corners + " }\n";
}

std::string DrawingBoxNode_cls::WritePovTransform() const
{
    const std::string lead = "\t\t\t";
    std::string text;
    double angles[4];
    GetBoxRotateNow(angles);
    // The box turns by a3 about Z, a2 about Y, a1 about X and a0 about Z, so the way back starts
    // with -a0 and ends with -a3. Each rotate holds a single angle because POV-Ray applies a
    // combined vector in the fixed order X, Y, Z.
    const float turns[4][3] = {{0.0f, 0.0f, static_cast<float>(-angles[0])},
                               {static_cast<float>(-angles[1]), 0.0f, 0.0f},
                               {0.0f, static_cast<float>(-angles[2]), 0.0f},
                               {0.0f, 0.0f, static_cast<float>(-angles[3])}};
    for (int i = 0; i < 4; ++i) {
        if (angles[i] == 0.0) continue;
        text += PovSerialize_cls::AppendVec3g(lead + "rotate", turns[i][0], turns[i][1], turns[i][2]) + "\n";
    }

    const DrawingBoxNode_cls& root = GetRoot();
    double centre[3];
    for (int axis = 0; axis < 3; ++axis) {
        centre[axis] = root.GetLocalCentre(axis);
        if (mirror[axis]) centre[axis] = -centre[axis];
    }
    if (centre[0] != 0.0 || centre[1] != 0.0 || centre[2] != 0.0)
        text += lead + "translate <" + GText(-centre[0]) + "," + GText(-centre[1]) + "," + GText(-centre[2]) + ">\n";
    // With the centre now at the origin, dividing by the extent gives the unit box: an extent of 4
    // takes -2..2 to -0.5..0.5. No extent may be zero.
    text += lead + "scale <" + GText(1.0 / GetBoxSizeExtent(0)) + "," + GText(1.0 / GetBoxSizeExtent(1)) + "," +
            GText(1.0 / GetBoxSizeExtent(2)) + ">\n";

    const TreeBoxRule_cls* rule = PovTreeState().treeRule;
    if (rule && rule->treeType.value == TreeBoxRule_cls::kNestedGrid) {
        const float* offset = rule->nestOffset.values;
        const bool shifted = offset[0] != 0.0f || offset[1] != 0.0f || offset[2] != 0.0f;
        // One pass undoes one level of nesting, offset first and scale second. With scale 0.5 and
        // offset 0.1 the child fills -0.15..0.35 of its parent; the translate makes that
        // -0.25..0.25 and the scale of 2 makes it -0.5..0.5. A root has depth 0 and adds nothing.
        for (int32_t level = 0; level < depth; ++level) {
            text += lead;
            if (shifted) text += PovSerialize_cls::AppendVec3fN("translate -1 *", offset, 8);
            text += "scale " + PovSerialize_cls::NumberText(1.0f / rule->nestScale.value) + "\n";
        }
    }
    // A mirror is its own inverse. It can come last because the box is centred on the origin by
    // now and flips in place.
    if (mirror[2]) text += lead + "\tscale <1, 1, -1>\n";
    if (mirror[1]) text += lead + "\tscale <1, -1, 1>\n";
    if (mirror[0]) text += lead + "\tscale <-1, 1, 1>\n";
    return text;
}

// Builds the union from the leaves up: own objects, then the children's unions, then this node's
// transformations, which POV-Ray applies to all of them in written order. The face flags matter
// for kind 4 alone and may be null.
std::string DrawingBoxNode_cls::WritePovUnion(const DrawingBoxNode_cls& node, const std::string& indent, int32_t kind,
                                              const std::string& name, const bool* minusFaces, const bool* plusFaces)
{
    const std::string path = PathText(node);
    const std::string s = name + path;
    const bool root = node.depth == 0;
    const std::string header = indent + "union {\n";
    std::string body;
    bool userObject = false;

    if (IsNestedGrid() || !node.HasChildren()) {
        if (node.visible) {
            switch (kind) {
            case 0: body += indent + "\tobject { BOX_" + s + "}\n"; break;
            case 1: body += indent + "\tobject { ISOBOX_" + s + " }\n"; break;
            case 2: body += indent + "\tobject { OBJECT_C_SECTION_" + s + " }\n"; break;
            case 4: {
                static const char* const kFaces[6] = {"X_MINUS_", "Y_MINUS_", "Z_MINUS_",
                                                      "X_PLUS_",  "Y_PLUS_",  "Z_PLUS_"};
                for (int face = 0; face < 6; ++face) {
                    // The first three faces read minusFaces, the others plusFaces: face 4 is
                    // Y_PLUS_ and reads plusFaces[1].
                    const bool* flags = face < 3 ? minusFaces : plusFaces;
                    if (flags && flags[face % 3])
                        body += indent + "\tobject { OBJECT_THREE_VIEW_" + kFaces[face] + s + "}\n";
                }
                break;
            }
            case 5:
                // Limited to roots, so a nested grid places the stream lines once per root and not
                // again at each level.
                if (!root) break;
                body += indent + "\tobject { OBJECT_STREAM_LINES_" + s + "\n";
                // POV-Ray decides this while parsing the scene: the texture is applied only if the
                // identifier has been declared by then.
                body += "#ifdef (STREAMLINETEXGLOBAL_" + s + ")\n";
                body += "\t\ttexture { STREAMLINE_TEX_" + s + " }\n";
                body += "#end\n";
                body += " \t} \n";
                body += "#ifdef (OBJECT_STREAM_POINTS_" + s + ")";
                body += indent + "\tobject { OBJECT_STREAM_POINTS_" + s + "}\n";
                body += "#end\n";
                break;
            case 6:
                if (!root) break;
                body += indent + "\tobject { OBJECT_VELOCITYFIELD_" + s + "\n";
                body += "\t\ttexture { VELOCITYFIELD_TEX_" + s + " }\n";
                body += "\t}\n";
                break;
            default: break;
            }
        }
    }
    // A user object is placed once per root whatever the tree below it: the
    // roots of an octo tree with children would otherwise drop it.
    if (kind == 3 && path == "0") {
        // Visibility is not asked here, so a culled root still places its user object.
        body += indent + "\tPOVOBJ_" + name + "\n";
        userObject = true;
    }

    if (node.HasChildren() && !node.IsAboveDeepestLevel()) {
        // The children get the top call's faces: without them a tree drops
        // the three-view faces.
        for (const DrawingBoxNode_cls& child : node.Children())
            body += WritePovUnion(child, indent + "\t", kind, name, minusFaces, plusFaces);
    }
    // A node with nothing to show, itself or below, leaves no empty union behind, and its parent
    // may vanish in the same way.
    if (body.empty()) return {};
    // Returning before the scale, shift and turn leaves a user object in its own coordinates.
    if (userObject) return header + body + "}\n";

    // Mirror, scale and move must keep this order. At size 4 and centre 3 on a mirrored axis, the
    // unit box becomes -2..2 and, with the centre negated, ends at -5..-1. Build clears the flags
    // on children, so a mirror acts once, at the root.
    if (node.mirror[0]) body += indent + "\tscale <-1, 1, 1>\n";
    if (node.mirror[1]) body += indent + "\tscale <1, -1, 1>\n";
    if (node.mirror[2]) body += indent + "\tscale <1, 1, -1>\n";
    body += indent + "\tscale <" + GText(node.GetLocalSize(0, false)) + "," + GText(node.GetLocalSize(1, false)) +
            "," + GText(node.GetLocalSize(2, false)) + ">\n";
    double centre[3];
    for (int axis = 0; axis < 3; ++axis) {
        centre[axis] = node.GetLocalCentre(axis);
        if (node.mirror[axis]) centre[axis] = -centre[axis];
    }
    if (centre[0] != 0.0 || centre[1] != 0.0 || centre[2] != 0.0)
        body += indent + "\ttranslate <" + GText(centre[0]) + "," + GText(centre[1]) + "," + GText(centre[2]) + ">\n";
    if (root) {
        // Copies step by whole box sizes: repeat 2 at size 4 shifts by 8. The shift precedes the
        // rotation, so the copies line up along the turned axes of the box.
        float shift[3];
        for (int axis = 0; axis < 3; ++axis)
            shift[axis] = static_cast<float>(node.repeat[axis]) * static_cast<float>(node.GetLocalSize(axis, false));
        if (shift[0] != 0.0f || shift[1] != 0.0f || shift[2] != 0.0f)
            body += indent + PovSerialize_cls::AppendVec3fTrimmed("\ttranslate", shift, 8) + "\n";
        double angles[4];
        GetBoxRotateNow(angles);
        body += PovSerialize_cls::RotateText("\t", angles);
    }
    // A texture written after the transformations is not moved by those of its own union. BOX_TEX
    // relies on this, since WritePovBoxTexture has already placed its pattern.
    switch (kind) {
    case 1: body += "#ifdef (ISOTEXGLOBAL_" + s + ")\n\ttexture { ISOTEX_" + s + " }\n#end\n"; break;
    case 2: body += "#ifdef (CROSSTEXGLOBAL_" + s + ")\n\ttexture { C_SECTION_TEX_" + s + " }\n#end\n"; break;
    case 4: body += "#ifdef (THREEVIEWGLOBAL_" + s + ")\n\ttexture { THREE_VIEW_TEX_" + s + " }\n#end\n"; break;
    case 0:
        // Child objects without a texture take that of the enclosing union, so the root's is
        // enough.
        if (root) body += "\ttexture { BOX_TEX }\n";
        break;
    default: break;
    }
    body += indent + "}\n";
    return header + body;
}
