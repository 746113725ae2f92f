// The POV-Ray text of the four data slots, gathered from their filter lists in
// slot order for the scene writer and the drawing-box tree. It lives with the
// views because it walks the drawing-box tree, which the data model must not see.
//
// Every gatherer that makes the slots active in turn puts the active slot back
// on every way out, so writing a scene never changes what the user addresses.
#include "view/DF3SeqCtrlPov.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <wx/intl.h>

#include "core/CameraRecord.h"
#include "core/DF3SeqCtrl.h"
#include "core/SceneTime.h"
#include "filters/FilterBase.h"
#include "filters/FilterKinds.h"
#include "filters/FilterWithTextureData.h"
#include "filters/PovFog.h"
#include "filters/PovVolume.h"
#include "povray/PovSceneLink.h"
#include "render/PreviewProperty.h"
#include "view/DrawingBoxNode.h"
#include "view/TreeBoxRule.h"

namespace {

PovUnionWriter& UnionWriter()
{
    // A function-local static is built on first use, so a writer can be installed even during
    // static initialisation. It starts empty, which WriteUnion takes to mean the built-in writer.
    static PovUnionWriter writer;
    return writer;
}

std::string WriteUnion(const DrawingBoxNode_cls& node, int32_t kind, const std::string& name, const bool* minus,
                       const bool* plus)
{
    // An installed writer replaces the tree's own one completely and gets the same arguments. Null
    // minus and plus mean that the entry has no face flags.
    if (UnionWriter()) return UnionWriter()(node, std::string(), kind, name, minus, plus);
    return DrawingBoxNode_cls::WritePovUnion(node, std::string(), kind, name, minus, plus);
}

// Puts the controller's active slot back when it goes out of scope.
class PovActiveSlotGuard {
public:
    // The slot is read when the guard is made, so it must be declared before the first
    // SetActiveSlotIndex of its scope. The destructor then covers early returns and exceptions
    // alike.
    explicit PovActiveSlotGuard(DF3SeqCtrl_cls& controller)
        : controller(controller), saved(controller.GetActiveSlotIndex())
    {
    }
    ~PovActiveSlotGuard() { controller.SetActiveSlotIndex(saved); }
    int32_t Saved() const { return saved; }
    PovActiveSlotGuard(const PovActiveSlotGuard&) = delete;
    PovActiveSlotGuard& operator=(const PovActiveSlotGuard&) = delete;

private:
    DF3SeqCtrl_cls& controller;
    int32_t saved;
};

// The integer part of the octo tree's refinement measure at the node (a
// nested grid refines by depth alone and measures nothing).
float DetailLevel(const DrawingBoxNode_cls& node, bool nested)
{
    if (nested) return 0.0f;
    const DrawingBoxTreeState& state = GetDrawingBoxTreeState();
    const double meanSize = (node.GetSize(0, false) + node.GetSize(1, false) + node.GetSize(2, false)) / 3.0;
    const double scaled = state.detailFactor * node.weight * meanSize;
    // The focus on the centre is as fine as the measure goes; the writers cap it at 1.
    if (!(node.distance > 0.0)) return 1.0f;
    // Clamping comes before rounding down, so a negative measure gives 0 and a tiny distance
    // cannot give more than a million. With a detail factor of 2, a weight of 1, a mean size of
    // 0.5 and a distance of 0.4, the quotient is 2.5 and the level 2.
    return static_cast<float>(std::floor(std::clamp(scaled / node.distance, 0.0, 1.0e6)));
}

} // namespace

void SetPovUnionWriter(PovUnionWriter writer) { UnionWriter() = std::move(writer); }

// Collects in one plain structure what the text writers need to know of a node, so that they need
// neither the tree nor the settings objects. The node itself is only read.
PovNodeValues MakePovNodeValues(const DrawingBoxNode_cls& node, const std::string& name,
                                const CameraRecord_cls& camera, int32_t option, double time)
{
    PovNodeValues values;
    values.suffix = name;
    values.depth = node.depth;
    values.aboveDeepestLevel = node.IsAboveDeepestLevel();
    values.transformText = node.WritePovTransform();
    values.boxText = node.WritePovBox();

    // Without a rule the nest fields keep their constructed values.
    if (const TreeBoxRule_cls* rule = GetTreeBoxRule()) {
        values.nestedGrid = rule->IsNestedGrid();
        values.nestRoundCurve = rule->nestRoundCurve.value;
        values.volumeQuality = rule->volumeQuality.value;
        rule->GetNestBox(values.nestLower, values.nestUpper);
        rule->GetNestTransform(values.nestScale, values.nestOffset);
    }
    // Has to follow the rule block, because nestedGrid decides whether anything is measured.
    values.detailLevel = DetailLevel(node, values.nestedGrid);

    // The shade media are shifted toward the first light, in the node's box
    // (or, with the box-space shading coordinates, the root's scale).
    const PreviewProperty_cls* preview = GetPreviewProperty();
    CameraRecord_cls light;
    // The light is looked up only for shading 1, "Emboss Shading". Otherwise the record keeps its
    // constructed position, and the shade offset is the box-space image of that.
    if (preview && preview->shading.value == 1) {
        GetPovSceneLink().GetFirstLightPosition(light.position, time);
    }
    const bool ownBox = preview && preview->shadingCoord.value == 1;
    const CameraRecord_cls mapped = node.ToBoxSpace(light, node.mirror, false, ownBox);
    std::copy(mapped.position, mapped.position + 3, values.shadeOffset);

    // The interior text stays as constructed when the box material yields no material.
    if (FilterWithTextureData_cls* material = GetDrawingBoxTreeState().volumeBoxMaterial->GetMaterial())
        values.materialInterior = material->GetPovInterior();

    // The camera goes in exactly as the caller gave it, unlike the light above, which was mapped
    // into box space.
    std::copy(camera.position, camera.position + 3, values.camera.position);
    std::copy(camera.anchor, camera.anchor + 3, values.camera.anchor);
    std::copy(camera.frame.direction, camera.frame.direction + 3, values.camera.direction);
    std::copy(camera.frame.up, camera.frame.up + 3, values.camera.up);
    std::copy(camera.frame.side, camera.frame.side + 3, values.camera.side);
    for (int axis = 0; axis < 3; ++axis) values.size[axis] = node.GetSize(axis, false);
    values.option = option;
    return values;
}

std::string DF3SeqCtrl_cls::GetPovStrFogMedia()
{
    std::string text;
    // The lists are asked directly here, without making their slots active, so no guard is needed.
    for (int32_t i = 0; i < kSlotCount; ++i) text += GetSlotParams(i).GetPovMediaText();
    return text;
}

std::string DF3SeqCtrl_cls::GetPovStrColorMaps()
{
    // The colour maps are asked with their own slot active, hence the guard ahead of the loop.
    PovActiveSlotGuard restore(*this);
    std::string text;
    for (int32_t i = 0; i < kSlotCount; ++i) {
        SetActiveSlotIndex(i);
        text += GetSlotParams(i).GetPovColorMaps();
    }
    return text;
}

std::string DF3SeqCtrl_cls::GetPovStrObjectDeclarations(const std::string& boxName, const CameraRecord_cls& camera,
                                                        const std::vector<wxString>& fileNames)
{
    std::string text;
    for (int32_t i = 0; i < kSlotCount; ++i) {
        // Every slot gets its own copies: an object writer may adjust them.
        PovNodeValues node;
        node.suffix = boxName;
        node.frame = povSceneFrame;
        const CameraRecord_cls copy = camera;
        std::copy(copy.position, copy.position + 3, node.camera.position);
        std::copy(copy.anchor, copy.anchor + 3, node.camera.anchor);
        std::copy(copy.frame.direction, copy.frame.direction + 3, node.camera.direction);
        std::copy(copy.frame.up, copy.frame.up + 3, node.camera.up);
        std::copy(copy.frame.side, copy.frame.side + 3, node.camera.side);
        const std::vector<wxString> names = fileNames;
        text += GetSlotParams(i).GetPovObjectsText(node, names);
    }
    return text;
}

// Writes by slot, then by list entry, then by node, so all nodes of one entry stand together in
// the text. The kind is translated into the code from 1 to 6 that the union writer takes.
std::string DF3SeqCtrl_cls::GetPovStrObjectUnions(std::span<const DrawingBoxNode_cls> nodes)
{
    std::string text;
    for (int32_t i = 0; i < kSlotCount; ++i) {
        for (FilterBase_cls* entry : GetSlotParams(i).GetEntriesInOrder()) {
            if (!entry->IsValid()) continue;
            const int32_t kind = entry->GetKind();
            const std::string name = entry->GetIdSuffix().utf8_string();
            int32_t code = 0;
            bool firstOnly = false;
            switch (kind) {
            case kKindIsosurface: code = 1; break;
            case kKindCrossSection: code = 2; break;
            case kKindObject:
                // An object is written for the first node alone, while the other kinds get a union
                // for every node given.
                code = 3;
                firstOnly = true;
                break;
            case kKindThreeView: code = 4; break;
            case kKindStreamLine: code = 5; break;
            case kKindVelocityField: code = 6; break;
            // Inside the switch this continues the loop over the entries, so a kind without a code
            // writes nothing.
            default: continue;
            }
            if (!entry->IsPovObjectDeclared() || entry->HoldsProductOfOtherData()) continue;
            bool minus[3] = {false, false, false};
            bool plus[3] = {false, false, false};
            // The face flags are asked for only with code 4. If the entry reports none, null
            // pointers are passed instead of the two arrays.
            const bool faces = code == 4 && entry->GetPovFaceFlags(minus, plus);
            for (const DrawingBoxNode_cls& node : nodes) {
                text += WriteUnion(node, code, name, faces ? minus : nullptr, faces ? plus : nullptr);
                if (firstOnly) break;
            }
        }
    }
    return text;
}

// Writes the density functions of all slots, then their profiles and box texts, and last the box
// object. It can end early at two places, and it changes the node by hiding it when the clip range
// misses it.
void DF3SeqCtrl_cls::GetPovStrDensityBox(std::ostream& out, const std::string& name,
                                         const std::vector<wxString>& fileNames, const wxString& voxelScale,
                                         DrawingBoxNode_cls& node, const CameraRecord_cls& camera, int32_t option)
{
    std::printf("DF3SeqCtrl_cls::GetPovStrDensityBox %s\n", name.c_str());
    std::fflush(stdout);

    const double time = sceneTime->GetTime(-1);
    const double baseAlpha = GetBaseAlpha(time);
    const bool blend = sceneTime->IsTimeRemapOn();
    const PovNodeValues values = MakePovNodeValues(node, name, camera, option, time);
    float fractions[kSlotCount];
    // The fraction is how far the position lies past its frame index: position 12.25 with index 12
    // gives 0.25. The functions and the profiles get the same values, so both blend alike.
    for (int32_t i = 0; i < kSlotCount; ++i)
        fractions[i] = static_cast<float>(GetFramePosition(i, -1) - GetFrameIndex(i, -1));

    {
        PovActiveSlotGuard restore(*this);
        // Every node that writes profiles needs its functions, and a nested
        // child's functions are what its parent's profile reads.
        for (int32_t i = 0; i < kSlotCount; ++i) {
            SetActiveSlotIndex(i);
            out << GetSlotParams(i).GetPovDensityFunctions(name, fileNames, blend, fractions[i]);
        }
        // A nested child's data is reached through its parent's function.
        if (node.Parent() && node.Parent()->IsAboveDeepestLevel()) return;

        // Profiles and box texts share this string but are gathered in two loops, so the profiles
        // of all slots stand before the first box text.
        std::string text;
        for (int32_t j = 0; j < kSlotCount; ++j) {
            SetActiveSlotIndex(j);
            GetSlotParams(j).GetPovDensityProfile(text, fileNames, values, blend, fractions[j]);
        }
        std::vector<std::string> interiorLines;
        for (int32_t k = 0; k < kSlotCount; ++k) {
            SetActiveSlotIndex(k);
            PovSlotBoxArgs args;
            args.node = &values;
            // There may be fewer file names than slots; a slot past the end gets an empty name
            // instead of reading beyond the vector.
            args.slotFile = static_cast<size_t>(k) < fileNames.size() ? fileNames[static_cast<size_t>(k)] : wxString();
            args.voxelScale = voxelScale;
            args.baseAlpha = baseAlpha;
            args.time = time;
            args.frame = povSceneFrame;
            GetSlotParams(k).GetPovDensityBox(text, args, interiorLines);
        }
        // Written before the clip test, so a node hidden below still leaves its functions and
        // profiles in the output and lacks only its box object.
        out << text;

        // The rest asks the lists without making them active.
        SetActiveSlotIndex(restore.Saved());
        double clipMin[3] = {0.0, 0.0, 0.0};
        double clipMax[3] = {1.0, 1.0, 1.0};
        bool clipped = false;
        // The call stands left of the "or" on purpose: with clipped first, the lists after the
        // first clipping one would not be asked and could not narrow the range.
        for (int32_t i = 0; i < kSlotCount; ++i)
            clipped = GetSlotParams(i).GetClipRange(_("Volume"), clipMin, clipMax, i == 0, wxString(), nullptr) ||
                      clipped;
        double low[3];
        double high[3];
        node.ToNodeCoordinates(clipMin, clipMax, low, high);
        for (int axis = 0; axis < 3; ++axis) {
            // One axis outside is enough: a high of -0.2 hides the node, while exactly 0 still
            // touches it and lets it be written.
            if (low[axis] > 1.0 || high[axis] < 0.0) {
                node.visible = false;
                return;
            }
        }

        std::vector<PovFog_cls*> fogs;
        const wxString volumeLabel = _("Volume");
        for (int32_t i = 0; i < kSlotCount; ++i) {
            SlotFilterList_cls& list = GetSlotParams(i);
            // The true call starts the search and the false calls carry it on, so the list must
            // not be searched for anything else in between.
            for (FilterBase_cls* fog = list.NextFogForTarget(volumeLabel, true); fog;
                 fog = list.NextFogForTarget(volumeLabel, false))
                fogs.push_back(dynamic_cast<PovFog_cls*>(fog));
            // A null closes each slot's run, also an empty one, so the reader can tell which slot
            // a fog belongs to. Two fogs in the first of four slots give two pointers and then
            // four nulls.
            fogs.push_back(nullptr);
        }

        std::string objects;
        for (int32_t i = 0; i < kSlotCount; ++i) objects += GetSlotParams(i).GetPovDiffObjectsText(values.transformText);
        // The node's own box follows the slots' objects, and the whole goes into the object named
        // "BOX_" plus the node's name.
        objects += values.boxText;
        out << PovVolume_cls::WriteDensityBox("BOX_" + name, low, high, clipped, fogs, interiorLines, objects, values);
    }
}
