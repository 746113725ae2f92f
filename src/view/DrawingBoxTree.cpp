// Building, measuring, culling and counting the drawing-box tree (the rules
// are in DrawingBoxNode.h), and the block that holds a built tree.
//
// These walks visit every node, up to the node limit, for every build and
// every camera step, so they take what does not change within one walk once
// at its start: the rule's kind, limits and nest geometry, the sines and
// cosines of "BoxRotate", the root's mirror flags and the camera. Per node a
// build only copies its parent's values into place, places the child's box,
// measures the centre and applies the split rule. Text work is left to the
// builds that check piece files (the export, "Real Time" scanning), where a
// node's names and path are carried down the walk instead of being rebuilt
// from the root.
#include "view/DrawingBoxNode.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <type_traits>

#include "core/DF3SeqCtrl.h"
#include "core/VecMath.h"
#include "view/TreeBoxRule.h"

// The block is copied and grown as bytes.
static_assert(std::is_trivially_copyable_v<DrawingBoxNode_cls>);
static_assert(std::is_trivially_destructible_v<DrawingBoxNode_cls>);
// What a node holds: its corners, measure, links, depth, index and flags.
static_assert(sizeof(DrawingBoxNode_cls) <= 88);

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
    // The axes are fixed, so each turn knows its plane when compiled.
    void Apply(double* v) const
    {
        Turn<2>(v, turns[0]);
        Turn<1>(v, turns[1]);
        Turn<0>(v, turns[2]);
        Turn<2>(v, turns[3]);
    }
    // ApplyAxisTurn about a known axis.
    template <int Axis>
    static void Turn(double* v, const AxisTurn& turn)
    {
        constexpr int first = (Axis + 1) % 3;
        constexpr int second = (Axis + 2) % 3;
        const double p = v[first];
        const double q = v[second];
        v[first] = turn.c * p - turn.s * q;
        v[second] = turn.s * p + turn.c * q;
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
    // Per axis and child index, the child's extent in the parent's centred
    // unit coordinates.
    void Extent(int32_t index, int axis, double& lo, double& hi) const
    {
        lo = -0.5;
        hi = 0.5;
        if (!nested) {
            const bool upper = ((index >> axis) & 1) != 0;
            lo = upper ? 0.0 : -0.5;
            hi = upper ? 0.5 : 0.0;
            return;
        }
        lo = lo * scale + offset[axis];
        hi = hi * scale + offset[axis];
    }
};

namespace {

// Children carry no mirror flags (their parent's transform mirrors them), so
// the root's flags say where a node really lies: as signs, -1 on a mirrored
// axis.
void MirrorSigns(const bool* rootMirror, double* sign)
{
    for (int axis = 0; axis < 3; ++axis) sign[axis] = rootMirror[axis] ? -1.0 : 1.0;
}

inline void WorldCentreOf(const DrawingBoxNode_cls& node, const double* rootSign, const BoxTreeWorldTurn& turn,
                          double* centre)
{
    for (int axis = 0; axis < 3; ++axis) centre[axis] = rootSign[axis] * node.GetBoxCentre(axis);
    turn.Apply(centre);
}

// Hot spots that do not act weigh every node 1 without being asked.
inline void MeasureNode(DrawingBoxNode_cls& node, const double* point, const double* rootSign,
                        const BoxTreeWorldTurn& turn, DrawingBoxHotSpots_cls& hotSpots, bool hotSpotsAct)
{
    double centre[3];
    WorldCentreOf(node, rootSign, turn, centre);
    node.distance = VecDistance(point, centre);
    node.weight = hotSpotsAct ? hotSpots.Attenuation(point, centre, node.GetSize(0, false)) : 1.0;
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

// Whether a root is cut at all: the tree is on, and on for copies or the
// root is the main box. Every node below a cut root passes.
bool IsCut(const DrawingBoxNode_cls& node) { return node.useTreeFlag && (node.useTreeForCopyFlag || node.primary); }

} // namespace

// ---- the block

DrawingBoxTree_cls::DrawingBoxTree_cls(const DrawingBoxTree_cls& other) { CopyFrom(other); }

DrawingBoxTree_cls::DrawingBoxTree_cls(DrawingBoxTree_cls&& other) noexcept
    : block(other.block), headerBytes(other.headerBytes), nodes(other.nodes), count(other.count),
      capacity(other.capacity), rootCount(other.rootCount), givenNames(std::move(other.givenNames)),
      cutRootNames(std::move(other.cutRootNames)), levelOffset(other.levelOffset), culled(other.culled)
{
    std::copy(std::begin(other.culledWith), std::end(other.culledWith), culledWith);
    other.block = nullptr;
    other.nodes = nullptr;
    other.headerBytes = other.count = other.capacity = other.rootCount = 0;
    other.culled = false;
}

DrawingBoxTree_cls& DrawingBoxTree_cls::operator=(const DrawingBoxTree_cls& other)
{
    if (this != &other) CopyFrom(other);
    return *this;
}

DrawingBoxTree_cls& DrawingBoxTree_cls::operator=(DrawingBoxTree_cls&& other) noexcept
{
    if (this == &other) return *this;
    std::free(block);
    block = other.block;
    headerBytes = other.headerBytes;
    nodes = other.nodes;
    count = other.count;
    capacity = other.capacity;
    rootCount = other.rootCount;
    givenNames = std::move(other.givenNames);
    cutRootNames = std::move(other.cutRootNames);
    levelOffset = other.levelOffset;
    culled = other.culled;
    std::copy(std::begin(other.culledWith), std::end(other.culledWith), culledWith);
    other.block = nullptr;
    other.nodes = nullptr;
    other.headerBytes = other.count = other.capacity = other.rootCount = 0;
    other.culled = false;
    return *this;
}

DrawingBoxTree_cls::~DrawingBoxTree_cls() { std::free(block); }

void DrawingBoxTree_cls::Allocate(size_t repeatBytes, size_t nodeCapacity)
{
    std::free(block);
    block = nullptr;
    nodes = nullptr;
    headerBytes = capacity = count = 0;
    const size_t bytes = repeatBytes + nodeCapacity * sizeof(DrawingBoxNode_cls);
    if (bytes == 0) return;
    block = std::malloc(bytes);
    if (!block) throw std::bad_alloc();
    headerBytes = repeatBytes;
    capacity = nodeCapacity;
    nodes = reinterpret_cast<DrawingBoxNode_cls*>(static_cast<char*>(block) + headerBytes);
}

void DrawingBoxTree_cls::CopyFrom(const DrawingBoxTree_cls& other)
{
    if (headerBytes != other.headerBytes || capacity < other.count) Allocate(other.headerBytes, other.count);
    // The links are distances within the block, and the repeats lie at their
    // distance before it, so the copy is whole at once.
    if (other.block) std::memcpy(block, other.block, other.headerBytes + other.count * sizeof(DrawingBoxNode_cls));
    count = other.count;
    rootCount = other.rootCount;
    givenNames = other.givenNames;
    cutRootNames = other.cutRootNames;
    levelOffset = other.levelOffset;
    culled = other.culled;
    std::copy(std::begin(other.culledWith), std::end(other.culledWith), culledWith);
}

void DrawingBoxTree_cls::Reserve(size_t more)
{
    if (count + more <= capacity) return;
    size_t wanted = std::max<size_t>(capacity * 2, 256);
    while (wanted < count + more) wanted *= 2;
    // A build holds at most the node limit.
    wanted = std::max(std::min(wanted, static_cast<size_t>(DrawingBoxNode_cls::kNodeLimit)), count + more);
    void* grown = std::realloc(block, headerBytes + wanted * sizeof(DrawingBoxNode_cls));
    if (!grown) throw std::bad_alloc();
    block = grown;
    nodes = reinterpret_cast<DrawingBoxNode_cls*>(static_cast<char*>(block) + headerBytes);
    capacity = wanted;
}

void DrawingBoxTree_cls::PrepareRoots(size_t rootSlots)
{
    // Whole nodes stay aligned behind the repeats.
    constexpr size_t kAlign = alignof(DrawingBoxNode_cls) > 16 ? alignof(DrawingBoxNode_cls) : 16;
    const size_t wanted = (rootSlots * 3 * sizeof(int32_t) + kAlign - 1) / kAlign * kAlign;
    if (wanted != headerBytes) Allocate(wanted, capacity);
}

size_t DrawingBoxTree_cls::GetBytesHeld() const
{
    size_t bytes = headerBytes + capacity * sizeof(DrawingBoxNode_cls);
    for (const std::vector<wxString>* names : {&givenNames, &cutRootNames})
        for (const wxString& name : *names) bytes += sizeof(wxString) + name.length() * sizeof(wxChar);
    return bytes;
}

void DrawingBoxTree_cls::Clear()
{
    count = rootCount = 0;
    culled = false;
}

void DrawingBoxTree_cls::Release()
{
    Clear();
    Allocate(0, 0);
    givenNames.clear();
    cutRootNames.clear();
}

size_t DrawingBoxTree_cls::AppendChildren(size_t at, int32_t childCount, const BoxTreeChildPlacement& placement,
                                          const DrawingBoxNode_cls& model)
{
    Reserve(static_cast<size_t>(childCount));
    const DrawingBoxNode_cls& parent = nodes[at];
    const size_t first = count;
    for (int32_t k = 0; k < childCount; ++k) {
        // The model carries the flags every node of the root shares; the
        // parent, written just now, gives only what it must.
        DrawingBoxNode_cls& child = *::new (static_cast<void*>(nodes + count)) DrawingBoxNode_cls(model);
        for (int axis = 0; axis < 3; ++axis) {
            double lo, hi;
            placement.Extent(k, axis, lo, hi);
            const double pmin = parent.boxMin[axis];
            const double pmax = parent.boxMax[axis];
            child.boxMin[axis] = pmin + (pmax - pmin) * (lo + 0.5);
            child.boxMax[axis] = pmax - (pmax - pmin) * (0.5 - hi);
        }
        child.depth = parent.depth + 1;
        child.index = static_cast<int8_t>(k);
        child.repeat.distance = parent.repeat.distance;
        child.parentOffset = static_cast<int32_t>(count - at);
        // The root's repeats lie as far before the parent's as the child lies after it.
        child.repeat.distance -= static_cast<int32_t>((count - at) * sizeof(DrawingBoxNode_cls));
        ++count;
    }
    nodes[at].childOffset = static_cast<int32_t>(first - at);
    nodes[at].childCount = static_cast<uint8_t>(childCount);
    return first;
}

void DrawingBoxTree_cls::DropChildren(size_t at)
{
    DrawingBoxNode_cls& parent = nodes[at];
    if (parent.childCount == 0) return;
    // The children's own subtrees were made after them.
    count = at + static_cast<size_t>(parent.childOffset);
    parent.childOffset = 0;
    parent.childCount = 0;
}

std::vector<wxString> DrawingBoxTree_cls::GetFileNames(const DrawingBoxNode_cls& node) const
{
    const DrawingBoxNode_cls* chain[DrawingBoxNode_cls::kMaxTreeDepth + 4];
    size_t length = 0;
    const DrawingBoxNode_cls* root = &node;
    while (root->depth > 0 && root->Parent() && length < std::size(chain)) {
        chain[length++] = root;
        root = root->Parent();
    }
    std::vector<wxString> names = IsCut(*root) ? cutRootNames : givenNames;
    if (names.empty()) return names;
    while (length > 0) {
        const DrawingBoxNode_cls& below = *chain[--length];
        WriteLevelIntoNames(names, below.depth + levelOffset, below.index, below.kind == DrawingBoxNode_cls::kNested);
    }
    return names;
}

// ---- building

struct DrawingBoxNode_cls::CutContext {
    DrawingBoxTree_cls& tree;
    const double* focus = nullptr;
    FileCheckEntry* cache = nullptr;
    bool requireFiles = false;
    int32_t minDepth = 0;
    int32_t maxDepth = 0;
    double detailFactor = 1.0;
    BoxTreeChildPlacement placement;
    BoxTreeWorldTurn turn;
    double rootSign[3] = {1.0, 1.0, 1.0};
    // What every child below the root under way starts from.
    DrawingBoxNode_cls childModel;
    DrawingBoxHotSpots_cls* hotSpots = nullptr;
    bool hotSpotsAct = true;
    wxString slots;
    int64_t made = 0;
    bool limitReached = false;

    CutContext(DrawingBoxTree_cls& built, const double* focusPoint, FileCheckEntry* fileCheck, bool require)
        : tree(built), focus(focusPoint), cache(fileCheck), requireFiles(require)
    {
        const DrawingBoxTreeState& state = TreeState();
        minDepth = state.minDepth;
        maxDepth = state.maxDepth;
        detailFactor = state.detailFactor;
        hotSpots = state.hotSpots.get();
        hotSpotsAct = hotSpots->Acts();
        slots = TreeBoxDataSlot().GetValue();
    }
    // Room for `more` nodes in the build under way; a refusal is remembered.
    bool Make(int64_t more)
    {
        if (made + more > kNodeLimit) {
            limitReached = true;
            return false;
        }
        made += more;
        return true;
    }
};

void DrawingBoxNode_cls::Build(const DrawingBoxSettings_cls& settings, DrawingBoxTree_cls& tree,
                               const std::vector<wxString>& fileNames, FileCheckEntry* cache, bool requireFiles)
{
    DrawingBoxTreeState& state = TreeState();
    tree.Clear();
    tree.givenNames = fileNames;
    tree.givenNames.resize(kFileNameCount);
    tree.levelOffset = GetLevelFromFileName(tree.givenNames[0]);
    const bool nested = TreeIsNested();
    tree.cutRootNames = tree.givenNames;
    WriteLevelIntoNames(tree.cutRootNames, tree.levelOffset, 0, nested);

    CutContext context(tree, state.focus, cache, requireFiles);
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
    tree.PrepareRoots(static_cast<size_t>(rootCount));
    tree.Reserve(static_cast<size_t>(rootCount));
    auto appendRoot = [&tree](const DrawingBoxNode_cls& from) -> DrawingBoxNode_cls& {
        int32_t* repeat = reinterpret_cast<int32_t*>(static_cast<void*>(tree.nodes)) - 3 * (tree.count + 1);
        for (int axis = 0; axis < 3; ++axis) repeat[axis] = from.repeat[axis];
        DrawingBoxNode_cls* root = ::new (static_cast<void*>(tree.nodes + tree.count)) DrawingBoxNode_cls(from);
        root->index = -1;
        root->depth = 0;
        root->parentOffset = root->childOffset = 0;
        root->childCount = 0;
        root->repeat.distance = static_cast<int32_t>(reinterpret_cast<const char*>(repeat) -
                                                     reinterpret_cast<const char*>(&root->repeat));
        ++tree.count;
        return *root;
    };
    // The repeats have room for the roots counted above, which the node limit
    // bounds as it bounds the copies.
    const auto makeRoot = [&] { return tree.count < static_cast<size_t>(rootCount) && context.Make(1); };
    context.Make(1);
    DrawingBoxNode_cls& main = appendRoot(settings);
    main.useTreeFlag = settings.useTree.flag;
    main.useTreeForCopyFlag = settings.useTreeForCopy.flag;

    for (int axis = 0; axis < 3; ++axis) {
        if (!copies.mirror[axis]) continue;
        const size_t before = tree.count;
        for (size_t k = 0; k < before && makeRoot(); ++k) {
            DrawingBoxNode_cls& copy = appendRoot(tree.nodes[k]);
            copy.primary = false;
            copy.mirror[axis] = true;
        }
    }
    for (int axis = 0; axis < 3; ++axis) {
        if (!copies.copy[axis]) continue;
        const size_t before = tree.count;
        // 64-bit steps: a range ending at the largest int must still end.
        for (size_t k = 0; k < before; ++k) {
            for (int64_t l = copies.from[axis]; l <= copies.to[axis]; ++l) {
                if (l == 0) continue;
                if (!makeRoot()) break;
                DrawingBoxNode_cls& copy = appendRoot(tree.nodes[k]);
                copy.primary = false;
                copy.ApplyRepeat(axis, static_cast<int32_t>(l));
            }
        }
    }
    tree.rootCount = tree.count;

    for (size_t r = 0; r < tree.rootCount; ++r) {
        DrawingBoxNode_cls& root = tree.nodes[r];
        if (cache) root.filesPresent = FilesExistCached(*cache, FirstFourNames(tree.givenNames), wxT("0"), context.slots);
        root.index = 0;
        MirrorSigns(root.mirror, context.rootSign);
        // A root's nodes share its flags but are not mirrored themselves.
        context.childModel = root;
        for (bool& flag : context.childModel.mirror) flag = false;
        context.childModel.kind = nested ? kNested : kOcto;
        context.childModel.filesPresent = true;
        Cut(context, r, 0, nullptr);
    }
    state.nodesMade = context.made;
    state.nodeLimitReached = context.limitReached;
}

// The piece names of a node and its path, made only by the builds that check files.
struct DrawingBoxNode_cls::PieceCheck {
    std::vector<wxString> names;
    wxString path;
};

bool DrawingBoxNode_cls::CheckPieces(CutContext& context, size_t at, int32_t index, const PieceCheck* parentCheck,
                                     PieceCheck& check)
{
    DrawingBoxTree_cls& tree = context.tree;
    const DrawingBoxNode_cls& node = tree.nodes[at];
    if (node.depth == 0) {
        check.names = tree.cutRootNames;
    } else {
        check.names = parentCheck ? parentCheck->names : tree.GetFileNames(*node.Parent());
        WriteLevelIntoNames(check.names, node.depth + tree.levelOffset, index, context.placement.nested);
    }
    check.path = parentCheck ? parentCheck->path : node.depth > 0 ? node.Parent()->GetPathName() : wxString();
    check.path << index;
    return FilesExistCached(*context.cache, FirstFourNames(check.names), check.path, context.slots);
}

bool DrawingBoxNode_cls::Cut(CutContext& context, size_t at, int32_t index, const PieceCheck* parentCheck)
{
    DrawingBoxTree_cls& tree = context.tree;
    DrawingBoxNode_cls& node = tree.nodes[at];
    // A node comes with no children and its index (AppendChildren, Build).
    if (!IsCut(node)) return true;

    const bool nested = context.placement.nested;
    // A node's names and path are made only when they are checked; the
    // others derive theirs when asked.
    std::optional<PieceCheck> check;
    if (context.cache) {
        check.emplace();
        node.filesPresent = CheckPieces(context, at, index, parentCheck, *check);
        if (!node.filesPresent && context.requireFiles) return false;
    } else if (!node.filesPresent) {
        // A child comes with it set.
        node.filesPresent = true;
    }

    MeasureNode(node, context.focus, context.rootSign, context.turn, *context.hotSpots, context.hotSpotsAct);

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
    const int32_t childCount = nested ? 1 : 8;
    // A node keeps all of its children or none.
    if (!context.Make(childCount)) return true;

    // The block may move as children are added: the node is found again by
    // its place.
    const size_t first = tree.AppendChildren(at, childCount, context.placement, context.childModel);
    for (int32_t k = 0; k < childCount; ++k) {
        if (!Cut(context, first + static_cast<size_t>(k), k, check ? &*check : nullptr)) {
            tree.DropChildren(at);
            break;
        }
    }
    return true;
}

// ---- distances and culling

void DrawingBoxNode_cls::GetWorldCentre(double* centre) const
{
    double sign[3];
    MirrorSigns(GetRoot().mirror, sign);
    WorldCentreOf(*this, sign, BoxTreeWorldTurn(), centre);
}

void DrawingBoxNode_cls::MeasureFromFocus(DrawingBoxNode_cls& node, const double* point)
{
    DrawingBoxHotSpots_cls& hotSpots = *TreeState().hotSpots;
    double sign[3];
    MirrorSigns(node.GetRoot().mirror, sign);
    MeasureNode(node, point, sign, BoxTreeWorldTurn(), hotSpots, hotSpots.Acts());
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
    double rootSign[3] = {1.0, 1.0, 1.0};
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
    MirrorSigns(root.mirror, context.rootSign);
    Cull(node, context);
}

void DrawingBoxNode_cls::Cull(DrawingBoxNode_cls& node, const CullContext& context)
{
    bool visible = true;
    double centre[3];
    WorldCentreOf(node, context.rootSign, context.turn, centre);
    double offset[3];
    for (int axis = 0; axis < 3; ++axis) offset[axis] = centre[axis] - context.position[axis];
    const double* direction = context.direction;
    const double t = offset[0] * direction[0] + offset[1] * direction[1] + offset[2] * direction[2];
    const double reach = 0.867 * std::abs(node.GetSize(0, false));
    if (!(t >= -reach)) visible = false;
    if (context.geometry == 0) {
        double foot[3];
        for (int axis = 0; axis < 3; ++axis) foot[axis] = context.position[axis] + t * direction[axis];
        const double r = VecDistance(centre, foot);
        if (r > t * context.spread + reach) visible = false;
    }
    if (context.nested && node.depth < context.minDepth) visible = false;
    if (context.angle > 1.57) visible = true;
    node.visible = visible;
    for (DrawingBoxNode_cls& child : node.Children()) Cull(child, context);
}

void DrawingBoxTree_cls::CullOnce(const CameraRecord_cls& camera, int32_t geometry, double angle)
{
    double with[8];
    for (int axis = 0; axis < 3; ++axis) {
        with[axis] = camera.position[axis];
        with[3 + axis] = camera.frame.direction[axis];
    }
    with[6] = geometry;
    with[7] = angle;
    if (culled && std::equal(std::begin(with), std::end(with), culledWith)) return;
    for (DrawingBoxNode_cls& root : *this) DrawingBoxNode_cls::CullByCamera(root, camera, geometry, angle);
    std::copy(std::begin(with), std::end(with), culledWith);
    culled = true;
}

// ---- counting

int32_t DrawingBoxNode_cls::CountLeaves(bool onlyWithFiles) { return CountLeavesAt(onlyWithFiles, GetPathKey()); }

int32_t DrawingBoxNode_cls::CountLeavesAt(bool onlyWithFiles, uint64_t key)
{
    int32_t n = 0;
    // Copies of the main box share its paths: a leaf counts once over all roots.
    if (!HasChildren() && visible && TreeState().countedLeafNames.insert(key).second)
        if (!onlyWithFiles || filesPresent) ++n;
    int32_t sum = 0;
    for (DrawingBoxNode_cls& child : Children()) sum += child.CountLeavesAt(onlyWithFiles, AppendPathKey(key, child.index));
    n += sum;
    if (HasChildren() && sum == 0) ++n;
    return n;
}
