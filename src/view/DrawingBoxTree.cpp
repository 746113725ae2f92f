// Building, measuring, culling and counting the drawing-box tree (the rules
// are in DrawingBoxNode.h).
//
// These walks visit every node, up to the node limit, for every build and
// every paint of every view, so they take what does not change within one
// walk once at its start: the rule's kind, limits and nest geometry, the
// sines and cosines of "BoxRotate", the root's mirror flags and the camera.
// Per node a build only places the child boxes, measures the centre and
// applies the split rule. Text work is left to the builds that check piece
// files (the export, "Real Time" scanning), where a node's names and path
// are carried down the walk instead of being rebuilt from the root.
#include "view/DrawingBoxNode.h"

#include <algorithm>
#include <cmath>

#include "core/DF3SeqCtrl.h"
#include "core/VecMath.h"
#include "view/TreeBoxRule.h"

namespace {

DrawingBoxTreeState& TreeState() { return GetDrawingBoxTreeState(); }

bool TreeIsNested()
{
    const TreeBoxRule_cls* rule = TreeState().treeRule;
    return rule && rule->treeType.value == TreeBoxRule_cls::kNestedGrid;
}

} // namespace

// Outside the anonymous namespace: the walks' contexts, which the class
// declares, hold them.

// The turn that takes a box centre into world space: "BoxRotate" now, a3
// about Z, then a2 about Y, a1 about X and a0 about Z.
struct BoxTreeWorldTurn {
    AxisTurn turns[4];

    BoxTreeWorldTurn()
    {
        double angles[4];
        GetBoxRotateNow(angles);
        turns[0] = MakeAxisTurn(angles[3], 2);
        turns[1] = MakeAxisTurn(angles[2], 1);
        turns[2] = MakeAxisTurn(angles[1], 0);
        turns[3] = MakeAxisTurn(angles[0], 2);
    }
    void Apply(double* v) const
    {
        for (const AxisTurn& turn : turns) ApplyAxisTurn(v, turn);
    }
};

// Where the child boxes lie in their parent, from the rule of this build.
struct BoxTreeChildPlacement {
    bool nested = false;
    double scale = 0.5;
    double offset[3] = {0.0, 0.0, 0.0};

    BoxTreeChildPlacement()
    {
        const TreeBoxRule_cls* rule = TreeState().treeRule;
        nested = TreeIsNested();
        if (!rule) return;
        scale = rule->nestScale.value;
        for (int axis = 0; axis < 3; ++axis) offset[axis] = rule->nestOffset.values[axis];
    }
};

namespace {

// Children carry no mirror flags (their parent's transform mirrors them), so
// the root's flags say where a node really lies.
void WorldCentreOf(const DrawingBoxNode_cls& node, const bool* rootMirror, const BoxTreeWorldTurn& turn, double* centre)
{
    for (int axis = 0; axis < 3; ++axis) {
        centre[axis] = node.GetBoxCentre(axis);
        if (rootMirror[axis] || node.mirror[axis]) centre[axis] = -centre[axis];
    }
    turn.Apply(centre);
}

void MeasureNode(DrawingBoxNode_cls& node, const double* point, const bool* rootMirror, const BoxTreeWorldTurn& turn,
                 DrawingBoxHotSpots_cls& hotSpots)
{
    double centre[3];
    WorldCentreOf(node, rootMirror, turn, centre);
    node.distance = VecDistance(point, centre);
    node.weight = hotSpots.Attenuation(point, centre, node.GetSize(0, false));
}

// Room for `count` more nodes in the build under way; a refusal is remembered.
bool ReserveTreeNodes(int64_t count)
{
    DrawingBoxTreeState& state = TreeState();
    if (state.nodesMade + count > DrawingBoxNode_cls::kNodeLimit) {
        state.nodeLimitReached = true;
        return false;
    }
    state.nodesMade += count;
    return true;
}

// The piece names of a node one level below the names given: in the four
// current-frame names the ending of the level above becomes this level's.
void WriteLevelIntoNames(std::vector<wxString>& names, int32_t level, int32_t index, bool nested)
{
    names.resize(DrawingBoxNode_cls::kFileNameCount);
    const wxString oldEnding = wxString::Format(wxT("%d.df3"), level - 1);
    const wxString newEnding = nested ? wxString::Format(wxT("%d.df3"), level)
                                      : wxString::Format(wxT("%d_%02d/%d.df3"), level, index, level);
    for (int i = 0; i < 4; ++i) names[i].Replace(oldEnding, newEnding, true);
}

FileExistCache_cls::Names FirstFourNames(const std::vector<wxString>& names)
{
    FileExistCache_cls::Names four;
    for (size_t i = 0; i < four.size() && i < names.size(); ++i) four[i] = names[i];
    return four;
}

void PlaceChild(DrawingBoxNode_cls& child, DrawingBoxNode_cls::ChildKind kind, int32_t index,
                DrawingBoxNode_cls& parentNode, const BoxTreeChildPlacement& placement)
{
    child.parent = &parentNode;
    child.depth += 1;
    child.kind = kind;
    for (int axis = 0; axis < 3; ++axis) {
        double lo = -0.5;
        double hi = 0.5;
        if (kind == DrawingBoxNode_cls::kOcto) {
            const bool upper = ((index >> axis) & 1) != 0;
            lo = upper ? 0.0 : -0.5;
            hi = upper ? 0.5 : 0.0;
        }
        if (placement.nested) {
            lo = lo * placement.scale + placement.offset[axis];
            hi = hi * placement.scale + placement.offset[axis];
        }
        child.localMin[axis] = lo;
        child.localMax[axis] = hi;
        const double pmin = child.boxMin[axis];
        const double pmax = child.boxMax[axis];
        child.boxMin[axis] = pmin + (pmax - pmin) * (lo + 0.5);
        child.boxMax[axis] = pmax - (pmax - pmin) * (0.5 - hi);
    }
}

} // namespace

// ---- building

struct DrawingBoxNode_cls::CutContext {
    const double* focus = nullptr;
    FileCheckEntry* cache = nullptr;
    bool requireFiles = false;
    int32_t minDepth = 0;
    int32_t maxDepth = 0;
    double detailFactor = 1.0;
    BoxTreeChildPlacement placement;
    BoxTreeWorldTurn turn;
    bool rootMirror[3] = {false, false, false};
    DrawingBoxHotSpots_cls* hotSpots = nullptr;
    wxString slots;
    // The roots of a build share their names, and so the names a root is
    // cut with: made once for all of them.
    std::shared_ptr<const std::vector<wxString>> rootNamesFrom;
    std::shared_ptr<const std::vector<wxString>> rootNames;
    int32_t rootNamesLevel = 0;
    int32_t rootNamesIndex = 0;

    CutContext(const DrawingBoxNode_cls& root, const double* focusPoint, FileCheckEntry* fileCheck, bool require)
        : focus(focusPoint), cache(fileCheck), requireFiles(require)
    {
        const DrawingBoxTreeState& state = TreeState();
        minDepth = state.minDepth;
        maxDepth = state.maxDepth;
        detailFactor = state.detailFactor;
        hotSpots = state.hotSpots.get();
        slots = TreeBoxDataSlot().GetValue();
        SetRoot(root);
    }
    void SetRoot(const DrawingBoxNode_cls& root)
    {
        for (int axis = 0; axis < 3; ++axis) rootMirror[axis] = root.mirror[axis];
    }
};

void DrawingBoxNode_cls::Build(DrawingBoxSettings_cls& settings, std::vector<DrawingBoxNode_cls>& roots,
                               const std::vector<wxString>& fileNames, FileCheckEntry* cache, bool requireFiles)
{
    DrawingBoxTreeState& state = TreeState();
    state.nodesMade = 0;
    state.nodeLimitReached = false;

    settings.index = -1;
    settings.children.clear();
    std::vector<wxString> names = fileNames;
    names.resize(kFileNameCount);
    settings.levelOffset = GetLevelFromFileName(names[0]);
    settings.fileNames = std::make_shared<const std::vector<wxString>>(std::move(names));
    settings.useTreeFlag = settings.useTree.flag;
    settings.useTreeForCopyFlag = settings.useTreeForCopy.flag;

    const BoxCopySettings copies = FindBoxCopySettings(state.dataController);
    // The list is made at its full length at once: thousands of copies moved
    // at every growth cost more than cutting them.
    int64_t rootCount = 1;
    for (int axis = 0; axis < 3; ++axis) {
        if (copies.mirror[axis]) rootCount *= 2;
        if (copies.copy[axis] && copies.to[axis] >= copies.from[axis]) {
            const int64_t span = static_cast<int64_t>(copies.to[axis]) - copies.from[axis] + 1;
            const bool withZero = copies.from[axis] <= 0 && copies.to[axis] >= 0;
            rootCount *= 1 + span - (withZero ? 1 : 0);
        }
        rootCount = std::min(rootCount, kNodeLimit);
    }
    roots.clear();
    roots.reserve(static_cast<size_t>(rootCount));
    ReserveTreeNodes(1);
    roots.push_back(static_cast<const DrawingBoxNode_cls&>(settings));

    for (int axis = 0; axis < 3; ++axis) {
        if (!copies.mirror[axis]) continue;
        const size_t count = roots.size();
        for (size_t k = 0; k < count && ReserveTreeNodes(1); ++k) {
            DrawingBoxNode_cls copy = roots[k];
            copy.primary = false;
            copy.mirror[axis] = true;
            roots.push_back(std::move(copy));
        }
    }
    for (int axis = 0; axis < 3; ++axis) {
        if (!copies.copy[axis]) continue;
        const size_t count = roots.size();
        // 64-bit steps: a range ending at the largest int must still end.
        for (size_t k = 0; k < count; ++k) {
            for (int64_t l = copies.from[axis]; l <= copies.to[axis]; ++l) {
                if (l == 0) continue;
                if (!ReserveTreeNodes(1)) break;
                DrawingBoxNode_cls copy = roots[k];
                copy.primary = false;
                copy.ApplyRepeat(axis, static_cast<int32_t>(l));
                roots.push_back(std::move(copy));
            }
        }
    }

    CutContext context(roots.front(), state.focus, cache, requireFiles);
    const wxString noPath;
    for (DrawingBoxNode_cls& root : roots) {
        if (cache) root.filesPresent = FilesExistCached(*cache, FirstFourNames(*root.fileNames), wxT("0"), context.slots);
        context.SetRoot(root);
        Cut(root, 0, context, nullptr, &noPath);
    }
}

bool DrawingBoxNode_cls::MakeChildren(DrawingBoxNode_cls& node, const double* focus, int32_t index,
                                      FileCheckEntry* cache, bool requireFiles)
{
    CutContext context(node.GetRoot(), focus, cache, requireFiles);
    return Cut(node, index, context, nullptr, nullptr);
}

bool DrawingBoxNode_cls::Cut(DrawingBoxNode_cls& node, int32_t index, CutContext& context,
                             const std::vector<wxString>* parentNames, const wxString* parentPath)
{
    node.children.clear();
    node.index = static_cast<int8_t>(index);

    if (!node.useTreeFlag || (!node.useTreeForCopyFlag && !node.primary)) return true;

    const bool nested = context.placement.nested;
    const int32_t level = node.depth + node.levelOffset;
    // A node that holds names (a root) has them rewritten for its level; a
    // node below derives its names when asked, and here only when they are
    // checked.
    const std::vector<wxString>* names = nullptr;
    std::vector<wxString> derived;
    if (node.fileNames || node.depth == 0) {
        if (!node.fileNames || node.fileNames != context.rootNamesFrom || level != context.rootNamesLevel ||
            index != context.rootNamesIndex) {
            std::vector<wxString> rewritten = node.fileNames ? *node.fileNames : std::vector<wxString>();
            WriteLevelIntoNames(rewritten, level, index, nested);
            context.rootNamesFrom = node.fileNames;
            context.rootNamesLevel = level;
            context.rootNamesIndex = index;
            context.rootNames = std::make_shared<const std::vector<wxString>>(std::move(rewritten));
        }
        node.fileNames = context.rootNames;
        names = node.fileNames.get();
    } else if (context.cache) {
        derived = parentNames ? *parentNames : node.parent ? node.parent->GetFileNames() : std::vector<wxString>();
        WriteLevelIntoNames(derived, level, index, nested);
        names = &derived;
    }

    node.filesPresent = true;
    wxString path;
    if (context.cache) {
        path = parentPath ? *parentPath : node.depth > 0 && node.parent ? node.parent->GetPathName() : wxString();
        path << index;
        node.filesPresent = FilesExistCached(*context.cache, FirstFourNames(*names), path, context.slots);
        if (!node.filesPresent && context.requireFiles) return false;
    }

    MeasureNode(node, context.focus, context.rootMirror, context.turn, *context.hotSpots);

    if (!nested) {
        const float meanSize =
            static_cast<float>(node.GetSize(0, false) + node.GetSize(1, false) + node.GetSize(2, false)) / 3.0f;
        const float scaled = static_cast<float>(context.detailFactor * node.weight * meanSize);
        // The focus on the centre itself is as near as can be: always fine enough to split.
        const float crit = node.distance > 0.0 ? scaled / static_cast<float>(node.distance) : INFINITY;
        if (crit < 1.0f && node.depth >= context.minDepth) return true;
    }

    const int32_t limit = node.weight != 1.0 ? context.maxDepth + 1 : context.maxDepth;
    if (node.depth >= limit) return true;
    const int32_t count = nested ? 1 : 8;
    // A node keeps all of its children or none.
    if (!ReserveTreeNodes(count)) return true;

    node.children.resize(static_cast<size_t>(count));
    for (int32_t k = 0; k < count; ++k) {
        DrawingBoxNode_cls& child = node.children[static_cast<size_t>(k)];
        child.CopyValues(node);
        for (bool& flag : child.mirror) flag = false;
        PlaceChild(child, nested ? kNested : kOcto, k, node, context.placement);
        if (!Cut(child, k, context, names, &path)) {
            node.children.clear();
            break;
        }
    }
    return true;
}

void DrawingBoxNode_cls::InitChild(DrawingBoxNode_cls& child, ChildKind kind, int32_t index,
                                   DrawingBoxNode_cls& parentNode)
{
    PlaceChild(child, kind, index, parentNode, BoxTreeChildPlacement());
}

std::vector<wxString> DrawingBoxNode_cls::GetFileNames() const
{
    if (fileNames) return *fileNames;
    if (depth == 0 || !parent) return {};
    std::vector<wxString> names = parent->GetFileNames();
    WriteLevelIntoNames(names, depth + levelOffset, index, kind == kNested);
    return names;
}

void DrawingBoxNode_cls::SetFileNames(const std::vector<wxString>& names)
{
    fileNames = std::make_shared<const std::vector<wxString>>(names);
}

// ---- distances and culling

void DrawingBoxNode_cls::GetWorldCentre(double* centre) const
{
    WorldCentreOf(*this, GetRoot().mirror, BoxTreeWorldTurn(), centre);
}

void DrawingBoxNode_cls::MeasureFromFocus(DrawingBoxNode_cls& node, const double* point)
{
    MeasureNode(node, point, node.GetRoot().mirror, BoxTreeWorldTurn(), *TreeState().hotSpots);
}

bool DrawingBoxNode_cls::IsFartherThan(const DrawingBoxNode_cls& a, const DrawingBoxNode_cls& b)
{
    return a.distance > b.distance;
}

struct DrawingBoxNode_cls::CullContext {
    const double* position = nullptr;
    const double* direction = nullptr;
    int32_t geometry = 0;
    double angle = 0.0;
    double spread = 0.0;
    bool nested = false;
    int32_t minDepth = 0;
    BoxTreeWorldTurn turn;
    bool rootMirror[3] = {false, false, false};
};

void DrawingBoxNode_cls::CullByCamera(DrawingBoxNode_cls& node, const CameraRecord_cls& camera, int32_t geometry,
                                      double angle)
{
    CullContext context;
    context.position = camera.position;
    context.direction = camera.frame.direction;
    context.geometry = geometry;
    context.angle = angle;
    context.spread = static_cast<double>(std::tan(static_cast<float>(angle)));
    context.nested = TreeIsNested();
    context.minDepth = TreeState().minDepth;
    const DrawingBoxNode_cls& root = node.GetRoot();
    for (int axis = 0; axis < 3; ++axis) context.rootMirror[axis] = root.mirror[axis];
    Cull(node, context);
}

void DrawingBoxNode_cls::Cull(DrawingBoxNode_cls& node, const CullContext& context)
{
    node.visible = true;
    double centre[3];
    WorldCentreOf(node, context.rootMirror, context.turn, centre);
    double offset[3];
    for (int axis = 0; axis < 3; ++axis) offset[axis] = centre[axis] - context.position[axis];
    const double* direction = context.direction;
    const double t = offset[0] * direction[0] + offset[1] * direction[1] + offset[2] * direction[2];
    const double reach = 0.867 * std::abs(node.GetSize(0, false));
    if (!(t >= -reach)) node.visible = false;
    if (context.geometry == 0) {
        double foot[3];
        for (int axis = 0; axis < 3; ++axis) foot[axis] = context.position[axis] + t * direction[axis];
        const double r = VecDistance(centre, foot);
        if (r > t * context.spread + reach) node.visible = false;
    }
    if (context.nested && node.depth < context.minDepth) node.visible = false;
    if (context.angle > 1.57) node.visible = true;
    for (DrawingBoxNode_cls& child : node.children) Cull(child, context);
}

// ---- counting

int32_t DrawingBoxNode_cls::CountLeaves(bool onlyWithFiles) { return CountLeavesAt(onlyWithFiles, GetPathKey()); }

int32_t DrawingBoxNode_cls::CountLeavesAt(bool onlyWithFiles, uint64_t key)
{
    int32_t n = 0;
    // Copies of the main box share its paths: a leaf counts once over all roots.
    if (children.empty() && visible && TreeState().countedLeafNames.insert(key).second)
        if (!onlyWithFiles || filesPresent) ++n;
    int32_t sum = 0;
    for (DrawingBoxNode_cls& child : children) sum += child.CountLeavesAt(onlyWithFiles, AppendPathKey(key, child.index));
    n += sum;
    if (!children.empty() && sum == 0) ++n;
    return n;
}
