/*
 * Holds the one shared tree state and answers questions about single nodes of the drawing-box
 * tree: where a node lies, what its path is, how the camera looks from it. Setters fill the state
 * with borrowed pointers, depth limits, focus and time; the queries then read it, so box corners
 * and angles follow the time set last rather than being passed in. Node geometry below a root
 * comes from the child index and the tree rule, while root geometry is evaluated from the box
 * parameters. The settings node reads and writes its items and the volume-box material's section
 * as project text.
 */
#include "view/DrawingBoxNode.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

#include <wx/intl.h>

#include "core/DF3SeqCtrl.h"
#include "core/Parameter.h"
#include "core/RefusedLines.h"
#include "core/TextCodec.h"
#include "filters/BoxCopy.h"
#include "filters/FilterData.h"
#include "filters/FilterKinds.h"
#include "view/DrawingBoxTreeCache.h"
#include "view/TreeBoxRule.h"

namespace {

// Minimum x, y, z, then maximum x, y, z, the layout GetBoxSizeNow fills in, so axis + 3 is the
// upper corner of an axis.
const double kDefaultBox[6] = {-1.0, -1.0, -1.0, 1.0, 1.0, 1.0};

DrawingBoxTreeState& State() { return GetDrawingBoxTreeState(); }

uint32_t TreeType()
{
    // The rule is null until InitDrawingBoxGlobals has stored one; the tree then counts as an octo
    // tree.
    const TreeBoxRule_cls* rule = State().treeRule;
    return rule ? rule->treeType.value : TreeBoxRule_cls::kOctoTree;
}

bool IsNested() { return TreeType() == TreeBoxRule_cls::kNestedGrid; }

// A face of the parent's centred unit box (-0.5 or 0.5) taken to the nest
// box's face: scaled by "TreeNestScale=" and shifted by "TreeNestOffset=".
double PlaceInNest(double face, int axis)
{
    const TreeBoxRule_cls* rule = State().treeRule;
    // Without a rule the nest box is half the parent about its centre. With scale 0.5 and offset
    // 0.25, the face -0.5 goes to 0 and 0.5 goes to 0.5.
    if (!rule) return face * 0.5;
    return face * rule->nestScale.value + rule->nestOffset.values[axis];
}

int32_t ClampDepth(int32_t depth) { return std::clamp(depth, 0, DrawingBoxNode_cls::kMaxTreeDepth); }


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
    // The material gets the address of a member of the static state, which stays valid when the
    // material is replaced; SetVolumeBoxMaterial links each new one to the same value.
    state.volumeBoxMaterial->LinkAlphaValue(&state.textureAlpha);
    state.volumeBoxMaterial->PresetForVolumeBox();
}

void SetDrawingBoxParameters(Parameter_cls* boxSize, Parameter_cls* boxRotate)
{
    State().boxSize = boxSize;
    State().boxRotate = boxRotate;
}

void SetDrawingBoxSettingsNode(DrawingBoxSettings_cls* node)
{
    State().settingsNode = node;
    // A kept tree may name the file checks of data that went with the old node.
    GetDrawingBoxTreeCache().Clear();
}

void SetDrawingBoxHotSpots(std::unique_ptr<DrawingBoxHotSpots_cls> hotSpots)
{
    // The pointer is replaced, not cleared, so code that uses the hot spots after this call needs
    // no null check.
    State().hotSpots = hotSpots ? std::move(hotSpots) : MakeNoDrawingBoxHotSpots();
}

std::unique_ptr<DrawingBoxHotSpots_cls> MakeNoDrawingBoxHotSpots()
{
    // Only Acts is overridden: it tells a build that it need not ask for weights, and a caller
    // that asks anyway gets the base class's 1.
    class None final : public DrawingBoxHotSpots_cls {
    public:
        bool Acts() override { return false; }
    };
    return std::make_unique<None>();
}

void SetVolumeBoxMaterial(std::unique_ptr<VolumeBoxMaterial_cls> material)
{
    DrawingBoxTreeState& state = State();
    state.volumeBoxMaterial = material ? std::move(material) : std::make_unique<VolumeBoxMaterial_cls>();
    // A new material knows nothing of the shared alpha until it is linked. Unlike
    // InitDrawingBoxGlobals, this neither resets the alpha nor applies the preset.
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
    // The range is opened to the full 0..1 and the box list emptied before the slots are asked, so
    // nothing is left from the last call. Without a data controller the volume stays unclipped.
    DrawingBoxTreeState& state = State();
    for (int axis = 0; axis < 3; ++axis) {
        state.clipMin[axis] = 0.0;
        state.clipMax[axis] = 1.0;
    }
    state.clipBoxes.clear();
    if (!state.dataController) return;
    const wxString target = wxGetTranslation(wxT("Volume"));
    // The same range and box list are handed from slot to slot, so each call sees what the earlier
    // ones left; only slot 0 is marked as the first.
    for (int32_t slot = 0; slot < DF3SeqCtrl_cls::kSlotCount; ++slot)
        state.dataController->GetSlotParams(slot).GetClipRange(target, state.clipMin, state.clipMax, slot == 0,
                                                               wxString(), nullptr, &state.clipBoxes);
}

void GetBoxSizeNow(double* corners6)
{
    const DrawingBoxTreeState& state = State();
    // A parameter with fewer than six components could not fill both corners, so it is treated
    // like a missing one.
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
    // Signed: a box whose maximum lies below its minimum gives a negative extent.
    return corners[axis + 3] - corners[axis];
}

int32_t GetLevelFromFileName(const wxString& name)
{
    // The ending is part of the pattern, so "_12.df3" is not taken for level 1: "_1.df3" does not
    // occur in it. A result of 0 means either "_0.df3" or no match.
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
    // The cast gives null both for a null record and for one of another kind, so either returns
    // the defaults.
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

// ---- the settings node

DrawingBoxSettings_cls::DrawingBoxSettings_cls()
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

std::array<ConfItem_cls*, 8> DrawingBoxSettings_cls::Items()
{
    // This order is the order of the lines WriteConfig saves: the tree flags, then minimum and
    // maximum axis by axis.
    return {&useTree, &useTreeForCopy, &minimum[0], &maximum[0], &minimum[1], &maximum[1], &minimum[2], &maximum[2]};
}

wxString DrawingBoxSettings_cls::WriteConfig()
{
    wxString text;
    for (ConfItem_cls* item : Items()) text += item->ToLine();
    text += wxT("--TextureForVolumeBox\n");
    text += State().volumeBoxMaterial->WriteConfig();
    text += wxT("--END\n");
    return text;
}

bool DrawingBoxSettings_cls::ReadItems(const wxString& line)
{
    const std::wstring text = line.ToStdWstring();
    bool taken = false;
    // Parse stands left of the "or" so that every item is offered the line, even after another has
    // taken it.
    for (ConfItem_cls* item : Items()) taken = item->Parse(text) || taken;
    return taken;
}

void DrawingBoxSettings_cls::ReadTextureSection(std::istream& stream, const wxString& line)
{
    // Any other line returns before the stream is touched, so callers may offer each line. On the
    // header, the stream must stand just behind it.
    if (!IsTagLine(line, wxT("--TextureForVolumeBox"))) return;
    VolumeBoxMaterial_cls& material = *State().volumeBoxMaterial;
    material.BeginSection();
    std::string bytes;
    std::streampos start;
    // A section cut off by the end of the file ends there.
    while (ReadLineMarked(stream, bytes, start)) {
        // Lines from files with CRLF ends are stripped first, so that the material gets the same
        // text as from files with LF ends.
        StripTrailingCR(bytes);
        const wxString next = DecodeLenient(bytes);
        if (IsTagLine(next, wxT("--END"))) break;
        const RefusedLineWatch watch;
        material.ReadConfig(next);
        watch.CountIfRefused(next);
    }
}

void DrawingBoxSettings_cls::SortMinMax()
{
    for (int axis = 0; axis < 3; ++axis)
        if (maximum[axis].value < minimum[axis].value) std::swap(minimum[axis].value, maximum[axis].value);
}

// ---- display

void DrawingBoxNode_cls::SetDisplayFlags(bool wire, bool box, uint8_t highlightFlag)
{
    showWire = wire;
    showBox = box;
    highlight = highlightFlag;
}

void DrawingBoxSettings_cls::UpdateFromBoxSize()
{
    double corners[6];
    GetBoxSizeNow(corners);
    for (int axis = 0; axis < 3; ++axis) {
        boxMin[axis] = corners[axis];
        boxMax[axis] = corners[axis + 3];
    }
    // The corners are copied as evaluated, without sorting, and the same values go to the
    // material, so its mapping matches the box.
    primary = true;
    double angles[4];
    GetBoxRotateNow(angles);
    State().volumeBoxMaterial->SetMappingBox(boxMin, boxMax, angles);
}

// ---- queries

double DrawingBoxNode_cls::GetLocalMin(int axis) const
{
    // Bit `axis` of the index picks the half. Index 5 (binary 101) is the upper half in x and z
    // and the lower in y: minimum 0, -0.5, 0 and maximum 0.5, 0, 0.5.
    if (depth == 0 || index < 0) return -1.0;
    if (kind == kNested) return PlaceInNest(-0.5, axis);
    return ((index >> axis) & 1) != 0 ? 0.0 : -0.5;
}

double DrawingBoxNode_cls::GetLocalMax(int axis) const
{
    if (depth == 0 || index < 0) return 1.0;
    if (kind == kNested) return PlaceInNest(0.5, axis);
    return ((index >> axis) & 1) != 0 ? 0.5 : 0.0;
}

double DrawingBoxNode_cls::GetLocalCentre(int axis) const
{
    // A root takes its centre from "BoxSize", not from its own corners, so a box copy's shift is
    // not included. Corners -1 and 3 with a box shift of 0.25 give 1 + 0.25 x 4 = 2.
    if (depth > 0) return (GetLocalMin(axis) + GetLocalMax(axis)) / 2.0;
    double corners[6];
    GetBoxSizeNow(corners);
    const double extent = corners[axis + 3] - corners[axis];
    return (corners[axis] + corners[axis + 3]) / 2.0 + State().boxShift[axis] * extent;
}

double DrawingBoxNode_cls::GetLocalSize(int axis, bool absolute) const
{
    // Below a root this is a fraction of the parent; at a root it is the full extent in data-box
    // units. A negative nest scale makes the signed size negative.
    const double size = depth > 0 ? GetLocalMax(axis) - GetLocalMin(axis) : GetBoxSizeExtent(axis);
    return absolute ? std::abs(size) : size;
}

const DrawingBoxNode_cls& DrawingBoxNode_cls::GetRoot() const
{
    const DrawingBoxNode_cls* node = this;
    while (node->depth > 0 && node->Parent()) node = node->Parent();
    return *node;
}

wxString DrawingBoxNode_cls::GetPathName() const
{
    // The indices up the chain, read back root first.
    char digits[kMaxTreeDepth + 4];
    // A path has at most 16 entries, depths 0 to 15, and the bound on count guards the array.
    // Entries of -1 are left out.
    size_t count = 0;
    for (const DrawingBoxNode_cls* node = this; node && count < sizeof digits; node = node->Parent()) {
        if (node->index >= 0) digits[count++] = static_cast<char>('0' + node->index);
        if (node->depth == 0) break;
    }
    wxString name;
    while (count > 0) name << digits[--count];
    return name;
}

uint64_t DrawingBoxNode_cls::GetPathKey() const
{
    const DrawingBoxNode_cls* chain[kMaxTreeDepth + 4];
    size_t count = 0;
    for (const DrawingBoxNode_cls* node = this; node && count < std::size(chain); node = node->Parent()) {
        chain[count++] = node;
        if (node->depth == 0) break;
    }
    // The leading 1 keeps zeros at the front significant: "0" gives 8 and "00" gives 64. "053"
    // runs 1, 8, 69, 555. Sixteen entries take 49 bits, so the key fits.
    uint64_t key = 1;
    while (count > 0) key = AppendPathKey(key, chain[--count]->index);
    return key;
}

void DrawingBoxNode_cls::ApplyRepeat(int axis, int32_t n)
{
    // With a distance of 0 there are no numbers beside the node to write to. The repeat is
    // overwritten while the corners move on from where they are, so the two agree only with one
    // call per axis.
    if (repeat.distance != 0) repeat.Values()[axis] = n;
    // A box from -1 to 1 with n = 2 moves by 4, to 3 and 5.
    const double shift = n * (boxMax[axis] - boxMin[axis]);
    boxMin[axis] += shift;
    boxMax[axis] += shift;
}

bool DrawingBoxNode_cls::IsAboveDeepestLevel() const
{
    const DrawingBoxTreeState& state = State();
    // True only for a nested-grid node whose children lie at the maximum depth.
    return HasChildren() && IsNested() && depth >= state.minDepth && state.maxDepth == depth + 1;
}

CameraRecord_cls DrawingBoxNode_cls::ToBoxSpace(const CameraRecord_cls& record, const bool* mirrorFlags,
                                                bool multiply, bool ownBox) const
{
    CameraRecord_cls result = record;
    double angles[4];
    GetBoxRotateNow(angles);
    // Undoes the box rotation with negated angles, in the order 0 to 3. This must come before the
    // scaling, since the sizes belong to the box's own axes.
    result.RotateAboutZ(-angles[0]);
    result.RotateAboutX(-angles[1]);
    result.RotateAboutY(-angles[2]);
    result.RotateAboutZ(-angles[3]);
    double* vectors[4] = {result.position, result.frame.direction, result.frame.up, result.frame.side};
    for (int axis = 0; axis < 3; ++axis) {
        // The node's own size is in data-box units; the local size relates the node to its parent,
        // so repeated calls down a chain can build up the whole scale.
        const double size = ownBox ? GetSize(axis, false) : GetLocalSize(axis, false);
        // The frame vectors are scaled like the position, so they need not stay unit length or
        // perpendicular.
        for (double* v : vectors) {
            if (multiply) {
                v[axis] *= size;
            } else if (size != 0.0) {
                // An axis of size 0 keeps its value undivided, though it is still mirrored below.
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
        // The fractions of the data box become data-box coordinates, then fractions of this node.
        // In a box from -1 to 1, the range 0.25..0.75 is -0.5..0.5, which for a node from 0 to 1
        // becomes 0..0.5.
        const double lower = corners[axis] + lowerIn[axis] * extent;
        const double upper = corners[axis] + upperIn[axis] * extent;
        // Only the lower end is held at 0 and the upper at 1, so a range that misses the node
        // comes out with its upper end below its lower, which tells it from a thin one.
        lowerOut[axis] = std::max(0.0, (lower - boxMin[axis]) / size);
        upperOut[axis] = std::min(1.0, (upper - boxMin[axis]) / size);
    }
}
