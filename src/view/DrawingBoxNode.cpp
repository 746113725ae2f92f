#include "view/DrawingBoxNode.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <wx/intl.h>

#include "core/DF3SeqCtrl.h"
#include "core/Parameter.h"
#include "core/RefusedLines.h"
#include "core/TextCodec.h"
#include "core/VecMath.h"
#include "filters/BoxCopy.h"
#include "filters/FilterData.h"
#include "filters/FilterKinds.h"
#include "view/DrawingBoxTreeCache.h"
#include "view/TreeBoxRule.h"

namespace {

const double kDefaultBox[6] = {-1.0, -1.0, -1.0, 1.0, 1.0, 1.0};

DrawingBoxTreeState& State() { return GetDrawingBoxTreeState(); }

uint32_t TreeType()
{
    const TreeBoxRule_cls* rule = State().treeRule;
    return rule ? rule->treeType.value : TreeBoxRule_cls::kOctoTree;
}

bool IsNested() { return TreeType() == TreeBoxRule_cls::kNestedGrid; }

float NestScale()
{
    const TreeBoxRule_cls* rule = State().treeRule;
    return rule ? rule->nestScale.value : 0.5f;
}

float NestOffset(int axis)
{
    const TreeBoxRule_cls* rule = State().treeRule;
    return rule ? rule->nestOffset.values[axis] : 0.0f;
}

int32_t ClampDepth(int32_t depth) { return std::clamp(depth, 0, DrawingBoxNode_cls::kMaxTreeDepth); }

FileExistCache_cls::Names FirstFourNames(const std::vector<wxString>& names)
{
    FileExistCache_cls::Names four;
    for (size_t i = 0; i < four.size() && i < names.size(); ++i) four[i] = names[i];
    return four;
}

wxString ReplaceEnding(const wxString& name, const wxString& oldEnding, const wxString& newEnding)
{
    wxString result = name;
    result.Replace(oldEnding, newEnding, true);
    return result;
}

// Room for `count` more nodes in the build under way; a refusal is remembered.
bool ReserveNodes(int64_t count)
{
    DrawingBoxTreeState& state = State();
    if (state.nodesMade + count > DrawingBoxNode_cls::kNodeLimit) {
        state.nodeLimitReached = true;
        return false;
    }
    state.nodesMade += count;
    return true;
}

} // namespace

// ---- shared state

DrawingBoxTreeState& GetDrawingBoxTreeState()
{
    static DrawingBoxTreeState state;
    return state;
}

wxString VolumeBoxMaterial_cls::WriteConfig()
{
    wxString text;
    for (const wxString& line : lines) text += line + wxT("\n");
    return text;
}

void InitDrawingBoxGlobals(wxWindow* mainWindow, DF3SeqCtrl_cls* dataController, SlotFilterList_cls* filterList,
                           TreeBoxRule_cls* treeRule)
{
    DrawingBoxTreeState& state = State();
    state.mainWindow = mainWindow;
    state.dataController = dataController;
    state.filterList = filterList;
    state.treeRule = treeRule;
    state.textureAlpha = 0.0;
    state.volumeBoxMaterial->LinkAlphaValue(&state.textureAlpha);
    state.volumeBoxMaterial->PresetForVolumeBox();
}

void SetDrawingBoxParameters(Parameter_cls* boxSize, Parameter_cls* boxRotate)
{
    State().boxSize = boxSize;
    State().boxRotate = boxRotate;
}

void SetDrawingBoxSettingsNode(DrawingBoxNode_cls* node)
{
    State().settingsNode = node;
    // A kept tree may name the file checks of data that went with the old node.
    GetDrawingBoxTreeCache().Clear();
}

void SetDrawingBoxHotSpots(std::unique_ptr<DrawingBoxHotSpots_cls> hotSpots)
{
    State().hotSpots = hotSpots ? std::move(hotSpots) : std::make_unique<DrawingBoxHotSpots_cls>();
}

void SetVolumeBoxMaterial(std::unique_ptr<VolumeBoxMaterial_cls> material)
{
    DrawingBoxTreeState& state = State();
    state.volumeBoxMaterial = material ? std::move(material) : std::make_unique<VolumeBoxMaterial_cls>();
    state.volumeBoxMaterial->LinkAlphaValue(&state.textureAlpha);
}

void SetDrawingBoxTreeParams(const double* focus, int32_t maxDepth, int32_t minDepth, double detailFactor)
{
    DrawingBoxTreeState& state = State();
    for (int axis = 0; axis < 3; ++axis) state.focus[axis] = focus[axis];
    state.maxDepth = ClampDepth(maxDepth);
    state.minDepth = ClampDepth(minDepth);
    state.detailFactor = detailFactor;
}

void SetDrawingBoxTime(double time) { State().currentTime = time; }

void UpdateVolumeClipBox()
{
    DrawingBoxTreeState& state = State();
    for (int axis = 0; axis < 3; ++axis) {
        state.clipMin[axis] = 0.0;
        state.clipMax[axis] = 1.0;
    }
    state.clipBoxes.clear();
    if (!state.dataController) return;
    const wxString target = wxGetTranslation(wxT("Volume"));
    for (int32_t slot = 0; slot < DF3SeqCtrl_cls::kSlotCount; ++slot)
        state.dataController->GetSlotParams(slot).GetClipRange(target, state.clipMin, state.clipMax, slot == 0,
                                                               wxString(), nullptr, &state.clipBoxes);
}

void GetBoxSizeNow(double* corners6)
{
    const DrawingBoxTreeState& state = State();
    if (state.boxSize && state.boxSize->GetDimension() >= 6) {
        state.boxSize->EvaluateInto(state.currentTime, corners6);
        return;
    }
    std::copy(kDefaultBox, kDefaultBox + 6, corners6);
}

void GetBoxRotateNow(double* angles4)
{
    const DrawingBoxTreeState& state = State();
    if (state.boxRotate && state.boxRotate->GetDimension() >= 4) {
        state.boxRotate->EvaluateInto(state.currentTime, angles4);
        return;
    }
    std::fill(angles4, angles4 + 4, 0.0);
}

double GetBoxSizeExtent(int axis)
{
    double corners[6];
    GetBoxSizeNow(corners);
    return corners[axis + 3] - corners[axis];
}

int32_t GetLevelFromFileName(const wxString& name)
{
    for (int32_t n = 0; n <= DrawingBoxNode_cls::kMaxTreeDepth; ++n)
        if (name.Find(wxString::Format(wxT("_%d.df3"), n)) != wxNOT_FOUND) return n;
    return 0;
}

wxString GetDrawingBoxLimitText()
{
    return wxString::Format(_("Drawing box tree stopped at %d boxes"), static_cast<int>(DrawingBoxNode_cls::kNodeLimit));
}

BoxCopySettings ReadBoxCopySettings(const FilterData_cls* record)
{
    BoxCopySettings settings;
    const auto* boxCopy = dynamic_cast<const BoxCopyData_cls*>(record);
    if (!boxCopy || !boxCopy->IsValid()) return settings;
    for (int axis = 0; axis < 3; ++axis) {
        settings.mirror[axis] = boxCopy->mirror.flags[axis];
        settings.copy[axis] = boxCopy->copy.flags[axis];
        settings.from[axis] = boxCopy->from.values[axis];
        settings.to[axis] = boxCopy->to.values[axis];
    }
    return settings;
}

BoxCopySettings FindBoxCopySettings(DF3SeqCtrl_cls* dataController)
{
    const BoxCopyData_cls* boxCopy = FindBoxCopyInForce(dataController);
    return boxCopy ? ReadBoxCopySettings(boxCopy) : BoxCopySettings{};
}

// ---- the node as a value

DrawingBoxNode_cls::DrawingBoxNode_cls()
{
    useTree.Init(wxT("DrawingBoxUse8TRee="), wxT("0"));
    useTreeForCopy.Init(wxT("DrawingBoxUse8TReeForCopy="), wxT("0"));
    const wxString minKeys[3] = {wxT("DrawingBoxMinX="), wxT("DrawingBoxMinY="), wxT("DrawingBoxMinZ=")};
    const wxString maxKeys[3] = {wxT("DrawingBoxMaxX="), wxT("DrawingBoxMaxY="), wxT("DrawingBoxMaxZ=")};
    for (int axis = 0; axis < 3; ++axis) {
        minimum[axis].Init(minKeys[axis], wxT("-1"));
        maximum[axis].Init(maxKeys[axis], wxT("1"));
    }
}

// Members are copied straight into place: a node's copy is the inner loop
// of every build, and default-made items overwritten afterwards cost twice.
DrawingBoxNode_cls::DrawingBoxNode_cls(const DrawingBoxNode_cls& other)
    : parent(other.parent), depth(other.depth), levelOffset(other.levelOffset), children(other.children),
      path(other.path), filesPresent(other.filesPresent), fileNames(other.fileNames), showWire(other.showWire),
      showBox(other.showBox), highlight(other.highlight), useTree(other.useTree),
      useTreeForCopy(other.useTreeForCopy), minimum{other.minimum[0], other.minimum[1], other.minimum[2]},
      maximum{other.maximum[0], other.maximum[1], other.maximum[2]}, primary(other.primary),
      visible(other.visible), weight(other.weight), distance(other.distance)
{
    CopyPlainArrays(other);
    AdoptChildren();
}

DrawingBoxNode_cls::DrawingBoxNode_cls(DrawingBoxNode_cls&& other) noexcept
    : parent(other.parent), depth(other.depth), levelOffset(other.levelOffset), children(std::move(other.children)),
      path(std::move(other.path)), filesPresent(other.filesPresent), fileNames(std::move(other.fileNames)),
      showWire(other.showWire), showBox(other.showBox), highlight(other.highlight), useTree(other.useTree),
      useTreeForCopy(other.useTreeForCopy), minimum{other.minimum[0], other.minimum[1], other.minimum[2]},
      maximum{other.maximum[0], other.maximum[1], other.maximum[2]}, primary(other.primary),
      visible(other.visible), weight(other.weight), distance(other.distance)
{
    CopyPlainArrays(other);
    AdoptChildren();
}

DrawingBoxNode_cls& DrawingBoxNode_cls::operator=(const DrawingBoxNode_cls& other)
{
    if (this != &other) {
        DrawingBoxNode_cls copy(other);
        *this = std::move(copy);
    }
    return *this;
}

DrawingBoxNode_cls& DrawingBoxNode_cls::operator=(DrawingBoxNode_cls&& other) noexcept
{
    if (this == &other) return *this;
    parent = other.parent;
    depth = other.depth;
    levelOffset = other.levelOffset;
    children = std::move(other.children);
    path = std::move(other.path);
    filesPresent = other.filesPresent;
    fileNames = std::move(other.fileNames);
    showWire = other.showWire;
    showBox = other.showBox;
    highlight = other.highlight;
    useTree = other.useTree;
    useTreeForCopy = other.useTreeForCopy;
    for (int axis = 0; axis < 3; ++axis) {
        minimum[axis] = other.minimum[axis];
        maximum[axis] = other.maximum[axis];
    }
    primary = other.primary;
    visible = other.visible;
    weight = other.weight;
    distance = other.distance;
    CopyPlainArrays(other);
    AdoptChildren();
    return *this;
}

void DrawingBoxNode_cls::CopyPlainArrays(const DrawingBoxNode_cls& other)
{
    for (int axis = 0; axis < 3; ++axis) {
        mirror[axis] = other.mirror[axis];
        repeat[axis] = other.repeat[axis];
        boxMin[axis] = other.boxMin[axis];
        boxMax[axis] = other.boxMax[axis];
    }
}

void DrawingBoxNode_cls::AdoptChildren()
{
    // Each child's own copy or move has already adopted the grandchildren.
    for (DrawingBoxNode_cls& child : children) child.parent = this;
}

// ---- settings

std::array<ConfItem_cls*, 8> DrawingBoxNode_cls::Items()
{
    return {&useTree, &useTreeForCopy, &minimum[0], &maximum[0], &minimum[1], &maximum[1], &minimum[2], &maximum[2]};
}

wxString DrawingBoxNode_cls::WriteConfig()
{
    wxString text;
    for (ConfItem_cls* item : Items()) text += item->ToLine();
    text += wxT("--TextureForVolumeBox\n");
    text += State().volumeBoxMaterial->WriteConfig();
    text += wxT("--END\n");
    return text;
}

bool DrawingBoxNode_cls::ReadItems(const wxString& line)
{
    const std::wstring text = line.ToStdWstring();
    bool taken = false;
    for (ConfItem_cls* item : Items()) taken = item->Parse(text) || taken;
    return taken;
}

void DrawingBoxNode_cls::ReadTextureSection(std::istream& stream, const wxString& line)
{
    if (!IsTagLine(line, wxT("--TextureForVolumeBox"))) return;
    VolumeBoxMaterial_cls& material = *State().volumeBoxMaterial;
    material.BeginSection();
    std::string bytes;
    std::streampos start;
    // A section cut off by the end of the file ends there.
    while (ReadLineMarked(stream, bytes, start)) {
        StripTrailingCR(bytes);
        const wxString next = DecodeLenient(bytes);
        if (IsTagLine(next, wxT("--END"))) break;
        const RefusedLineWatch watch;
        material.ReadConfig(next);
        watch.CountIfRefused(next);
    }
}

void DrawingBoxNode_cls::SortMinMax()
{
    for (int axis = 0; axis < 3; ++axis)
        if (maximum[axis].value < minimum[axis].value) std::swap(minimum[axis].value, maximum[axis].value);
}

void DrawingBoxNode_cls::SetDisplayFlags(bool wire, bool box, uint8_t highlightFlag)
{
    showWire = wire;
    showBox = box;
    highlight = highlightFlag;
}

void DrawingBoxNode_cls::ApplyDisplayFlags(DrawingBoxNode_cls& node, bool wire, bool box, uint8_t highlightFlag)
{
    node.SetDisplayFlags(wire, box, highlightFlag);
    for (DrawingBoxNode_cls& child : node.children) ApplyDisplayFlags(child, wire, box, highlightFlag);
}

void DrawingBoxNode_cls::UpdateFromBoxSize()
{
    double corners[6];
    GetBoxSizeNow(corners);
    for (int axis = 0; axis < 3; ++axis) {
        boxMin[axis] = corners[axis];
        boxMax[axis] = corners[axis + 3];
    }
    primary = true;
    double angles[4];
    GetBoxRotateNow(angles);
    State().volumeBoxMaterial->SetMappingBox(boxMin, boxMax, angles);
}

// ---- building

void DrawingBoxNode_cls::Build(DrawingBoxNode_cls& settings, std::vector<DrawingBoxNode_cls>& roots,
                               const std::vector<wxString>& fileNames, FileCheckEntry* cache, bool requireFiles)
{
    DrawingBoxTreeState& state = State();
    state.nodesMade = 0;
    state.nodeLimitReached = false;

    settings.path.clear();
    settings.children.clear();
    settings.fileNames = fileNames;
    settings.fileNames.resize(kFileNameCount);
    settings.levelOffset = GetLevelFromFileName(settings.fileNames[0]);

    roots.clear();
    ReserveNodes(1);
    roots.push_back(settings);

    const BoxCopySettings copies = FindBoxCopySettings(state.dataController);
    for (int axis = 0; axis < 3; ++axis) {
        if (!copies.mirror[axis]) continue;
        const size_t count = roots.size();
        for (size_t k = 0; k < count && ReserveNodes(1); ++k) {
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
                if (!ReserveNodes(1)) break;
                DrawingBoxNode_cls copy = roots[k];
                copy.primary = false;
                copy.ApplyRepeat(axis, static_cast<int32_t>(l));
                roots.push_back(std::move(copy));
            }
        }
    }

    const wxString& slots = TreeBoxDataSlot().GetValue();
    for (DrawingBoxNode_cls& root : roots) {
        if (cache) root.filesPresent = FilesExistCached(*cache, FirstFourNames(root.fileNames), wxT("0"), slots);
        MakeChildren(root, state.focus, 0, cache, requireFiles);
    }
}

bool DrawingBoxNode_cls::MakeChildren(DrawingBoxNode_cls& node, const double* focus, int32_t index,
                                      FileCheckEntry* cache, bool requireFiles)
{
    DrawingBoxTreeState& state = State();
    node.children.clear();
    node.path.push_back(index);

    if (!node.useTree.flag || (!node.useTreeForCopy.flag && !node.primary)) return true;

    const bool nested = IsNested();
    const int32_t level = node.depth + node.levelOffset;
    const wxString oldEnding = wxString::Format(wxT("%d.df3"), level - 1);
    const wxString newEnding = nested ? wxString::Format(wxT("%d.df3"), level)
                                      : wxString::Format(wxT("%d_%02d/%d.df3"), level, index, level);
    node.fileNames.resize(kFileNameCount);
    for (int i = 0; i < 4; ++i) node.fileNames[i] = ReplaceEnding(node.fileNames[i], oldEnding, newEnding);

    node.filesPresent = true;
    if (cache) {
        node.filesPresent = FilesExistCached(*cache, FirstFourNames(node.fileNames), node.GetPathName(),
                                             TreeBoxDataSlot().GetValue());
        if (!node.filesPresent && requireFiles) return false;
    }

    MeasureFromFocus(node, focus);

    if (!nested) {
        const float meanSize =
            static_cast<float>(node.GetSize(0, false) + node.GetSize(1, false) + node.GetSize(2, false)) / 3.0f;
        const float scaled = static_cast<float>(state.detailFactor * node.weight * meanSize);
        // The focus on the centre itself is as near as can be: always fine enough to split.
        const float crit = node.distance > 0.0 ? scaled / static_cast<float>(node.distance) : INFINITY;
        if (crit < 1.0f && node.depth >= state.minDepth) return true;
    }

    const int32_t limit = node.weight != 1.0 ? state.maxDepth + 1 : state.maxDepth;
    if (node.depth >= limit) return true;
    // A node keeps all of its children or none.
    if (!ReserveNodes(nested ? 1 : 8)) return true;

    DrawingBoxNode_cls pattern = node;
    for (bool& flag : pattern.mirror) flag = false;
    if (nested) {
        node.children.reserve(1);
        node.children.push_back(pattern);
        InitChild(node.children.back(), kNested, 0, node);
        if (!MakeChildren(node.children.back(), focus, 0, cache, requireFiles)) node.children.clear();
        return true;
    }
    node.children.reserve(8);
    for (int32_t k = 0; k < 8; ++k) {
        node.children.push_back(pattern);
        InitChild(node.children.back(), kOcto, k, node);
        if (!MakeChildren(node.children.back(), focus, k, cache, requireFiles)) {
            node.children.clear();
            break;
        }
    }
    return true;
}

void DrawingBoxNode_cls::InitChild(DrawingBoxNode_cls& child, ChildKind kind, int32_t index,
                                   DrawingBoxNode_cls& parentNode)
{
    child.parent = &parentNode;
    child.depth += 1;
    const bool nested = IsNested();
    for (int axis = 0; axis < 3; ++axis) {
        double lo = -0.5;
        double hi = 0.5;
        if (kind == kOcto) {
            const bool upper = ((index >> axis) & 1) != 0;
            lo = upper ? 0.0 : -0.5;
            hi = upper ? 0.5 : 0.0;
        }
        if (nested) {
            lo = lo * NestScale() + NestOffset(axis);
            hi = hi * NestScale() + NestOffset(axis);
        }
        child.minimum[axis].value = lo;
        child.maximum[axis].value = hi;
        const double pmin = child.boxMin[axis];
        const double pmax = child.boxMax[axis];
        child.boxMin[axis] = pmin + (pmax - pmin) * (lo + 0.5);
        child.boxMax[axis] = pmax - (pmax - pmin) * (0.5 - hi);
    }
}

// ---- distances and culling

void DrawingBoxNode_cls::GetWorldCentre(double* centre) const
{
    // Children carry no mirror flags (their parent's transform mirrors
    // them), so the root's flags say where a node really lies.
    const DrawingBoxNode_cls& root = GetRoot();
    for (int axis = 0; axis < 3; ++axis) {
        centre[axis] = GetBoxCentre(axis);
        if (root.mirror[axis] || mirror[axis]) centre[axis] = -centre[axis];
    }
    double angles[4];
    GetBoxRotateNow(angles);
    VecRotateAxis(centre, angles[3], 2);
    VecRotateAxis(centre, angles[2], 1);
    VecRotateAxis(centre, angles[1], 0);
    VecRotateAxis(centre, angles[0], 2);
}

void DrawingBoxNode_cls::MeasureFromFocus(DrawingBoxNode_cls& node, const double* point)
{
    double centre[3];
    node.GetWorldCentre(centre);
    node.distance = VecDistance(point, centre);
    node.weight = State().hotSpots->Attenuation(point, centre, node.GetSize(0, false));
}

bool DrawingBoxNode_cls::IsFartherThan(const DrawingBoxNode_cls& a, const DrawingBoxNode_cls& b)
{
    return a.distance > b.distance;
}

void DrawingBoxNode_cls::CullByCamera(DrawingBoxNode_cls& node, const CameraRecord_cls& camera, int32_t geometry,
                                      double angle)
{
    node.visible = true;
    double centre[3];
    node.GetWorldCentre(centre);
    double offset[3];
    for (int axis = 0; axis < 3; ++axis) offset[axis] = centre[axis] - camera.position[axis];
    const double* direction = camera.frame.direction;
    const double t = offset[0] * direction[0] + offset[1] * direction[1] + offset[2] * direction[2];
    const double reach = 0.867 * std::abs(node.GetSize(0, false));
    if (!(t >= -reach)) node.visible = false;
    if (geometry == 0) {
        double foot[3];
        for (int axis = 0; axis < 3; ++axis) foot[axis] = camera.position[axis] + t * direction[axis];
        const double r = VecDistance(centre, foot);
        const double spread = static_cast<double>(std::tan(static_cast<float>(angle)));
        if (r > t * spread + reach) node.visible = false;
    }
    if (IsNested() && node.depth < State().minDepth) node.visible = false;
    if (angle > 1.57) node.visible = true;
    for (DrawingBoxNode_cls& child : node.children) CullByCamera(child, camera, geometry, angle);
}

int32_t DrawingBoxNode_cls::CountLeaves(bool onlyWithFiles)
{
    std::vector<wxString>& counted = State().countedLeafNames;
    int32_t n = 0;
    if (children.empty() && visible) {
        const wxString name = GetPathName();
        if (std::find(counted.begin(), counted.end(), name) == counted.end()) {
            if (!onlyWithFiles || filesPresent) ++n;
            counted.push_back(name);
        }
    }
    int32_t sum = 0;
    for (DrawingBoxNode_cls& child : children) sum += child.CountLeaves(onlyWithFiles);
    n += sum;
    if (!children.empty() && sum == 0) ++n;
    return n;
}

// ---- queries

double DrawingBoxNode_cls::GetSize(int axis, bool absolute) const
{
    const double size = boxMax[axis] - boxMin[axis];
    return absolute ? std::abs(size) : size;
}

double DrawingBoxNode_cls::GetLocalCentre(int axis) const
{
    if (depth > 0) return (minimum[axis].value + maximum[axis].value) / 2.0;
    double corners[6];
    GetBoxSizeNow(corners);
    const double extent = corners[axis + 3] - corners[axis];
    return (corners[axis] + corners[axis + 3]) / 2.0 + State().boxShift[axis] * extent;
}

double DrawingBoxNode_cls::GetLocalSize(int axis, bool absolute) const
{
    const double size = depth > 0 ? maximum[axis].value - minimum[axis].value : GetBoxSizeExtent(axis);
    return absolute ? std::abs(size) : size;
}

const DrawingBoxNode_cls& DrawingBoxNode_cls::GetRoot() const
{
    const DrawingBoxNode_cls* node = this;
    while (node->depth > 0 && node->parent) node = node->parent;
    return *node;
}

wxString DrawingBoxNode_cls::GetPathName() const
{
    wxString name;
    for (int32_t index : path) name << index;
    return name;
}

void DrawingBoxNode_cls::ApplyRepeat(int axis, int32_t n)
{
    repeat[axis] = n;
    const double shift = n * (boxMax[axis] - boxMin[axis]);
    boxMin[axis] += shift;
    boxMax[axis] += shift;
}

bool DrawingBoxNode_cls::IsAboveDeepestLevel() const
{
    const DrawingBoxTreeState& state = State();
    return !children.empty() && IsNested() && depth >= state.minDepth && state.maxDepth == depth + 1;
}

CameraRecord_cls DrawingBoxNode_cls::ToBoxSpace(const CameraRecord_cls& record, const bool* mirrorFlags,
                                                bool multiply, bool ownBox) const
{
    CameraRecord_cls result = record;
    double angles[4];
    GetBoxRotateNow(angles);
    result.RotateAboutZ(-angles[0]);
    result.RotateAboutX(-angles[1]);
    result.RotateAboutY(-angles[2]);
    result.RotateAboutZ(-angles[3]);
    double* vectors[4] = {result.position, result.frame.direction, result.frame.up, result.frame.side};
    for (int axis = 0; axis < 3; ++axis) {
        const double size = ownBox ? GetSize(axis, false) : GetLocalSize(axis, false);
        for (double* v : vectors) {
            if (multiply) {
                v[axis] *= size;
            } else if (size != 0.0) {
                v[axis] /= size;
            }
            if (mirrorFlags && mirrorFlags[axis]) v[axis] = -v[axis];
        }
    }
    return result;
}

void DrawingBoxNode_cls::ToNodeCoordinates(const double* lowerIn, const double* upperIn, double* lowerOut,
                                           double* upperOut) const
{
    if (depth == 0) {
        std::copy(lowerIn, lowerIn + 3, lowerOut);
        std::copy(upperIn, upperIn + 3, upperOut);
        return;
    }
    double corners[6];
    GetBoxSizeNow(corners);
    for (int axis = 0; axis < 3; ++axis) {
        const double extent = corners[axis + 3] - corners[axis];
        const double size = boxMax[axis] - boxMin[axis];
        const double lower = corners[axis] + lowerIn[axis] * extent;
        const double upper = corners[axis] + upperIn[axis] * extent;
        lowerOut[axis] = std::max(0.0, (lower - boxMin[axis]) / size);
        upperOut[axis] = std::min(1.0, (upper - boxMin[axis]) / size);
    }
}
