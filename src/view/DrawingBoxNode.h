#pragma once
// The drawing-box tree: the data box as a list of root boxes, each of which
// may be cut into a tree of smaller boxes.
//
// The data box is "BoxSize" (minimum x, y, z, maximum x, y, z) turned by
// "BoxRotate" (four angles). A build copies the settings node into the main
// root, then adds the copies a valid Box Copy entry asks for: every mirrored
// axis (x, y, z in turn) doubles the list, every copied axis adds, for each
// root so far, one copy per offset From..To (0 skipped), shifted by that many
// box lengths. Each root is then cut:
//  - octo tree ("TreeType=" 0): eight children, halves in x, y and z (bit 0
//    of the index picks the upper x half, bit 1 y, bit 2 z). A node splits
//    while crit = detail x weight x (mean signed size) / distance to the
//    focus is at least 1, or while it lies above the minimum depth;
//  - nested grid ("TreeType=" 1): one child per node, the parent scaled by
//    "TreeNestScale=" and shifted by "TreeNestOffset=", down to the maximum
//    depth whatever the distance.
// A hot spot acting on a node (weight other than 1) allows one more level.
//
// Every node has eight file names: the four slots' current-frame files
// (rewritten per level) and their next-frame files (kept). Level b of an octo
// tree replaces the ending "<b-1>.df3" by "<b>_<ii>/<b>.df3" (a sub-folder per
// level and child), a nested level by "<b>.df3"; b counts from the level of
// the first data file's "_<n>.df3". When a file-existence cache is given, a
// node's "files present" is the cache's answer for its path; with "require
// files" a child whose files are missing makes its parent a leaf.
//
// Storage: at the node limit a tree is built before the paint that shows an
// edit, and again for every camera step when the camera is the focus, so the
// roots of one build and all their nodes live in one array
// (DrawingBoxTree_cls): the roots first, then each root's nodes in the order
// the build made them, the children of a node side by side. A node finds its
// children and its parent by their distance from it in that array, so the
// array is copied or moved as one block and stays whole. A node holds only
// what its parent cannot give it cheaply: its corners, measure, depth, child
// index and flags (88 bytes); a root's box-copy shift lies beside the nodes. Its extent inside the parent follows from its index and
// the rule, its path from the chain of indices, its piece names from the
// tree's names, and the user's items live only in the settings node
// (DrawingBoxSettings_cls). A build without a file check does no text work
// per node, and the rotation's sines and cosines are taken once per build
// and once per culling, not per node.
//
// Bounds: depth limits are held to 0..15 (the levels piece names can have),
// and one build makes at most kNodeLimit nodes, roots included. A build that
// reaches the limit stops cutting (every node keeps all or none of its
// children) and copying, and sets the state's nodeLimitReached, which the
// caller shows. Without the bound a large depth or detail factor would hang
// the GUI thread before every redraw or exhaust memory.
//
// Coordinates: box minimum and maximum are in data-box coordinates (those of
// "BoxSize"). A node below the root lies in its parent's centred unit
// coordinates (-0.5..0.5) at GetLocalMin..GetLocalMax; the settings node's
// minimum and maximum items are user settings. Distances and culling use the
// box centre taken into world space: negated on the root's mirrored axes and
// turned by "BoxRotate", as the box is drawn.
//
// No GL here: the drawing is DrawingBoxNodeGL.cpp. GUI thread only.
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <istream>
#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include <wx/string.h>

#include "core/CameraRecord.h"
#include "core/ConfItem.h"
#include "core/FileExistCache.h"
#include "core/RefusedLines.h"
#include "core/SlotServices.h"

class DF3SeqCtrl_cls;
class FilterData_cls;
class FilterWithTextureData_cls;
class Parameter_cls;
class TreeBoxRule_cls;
class wxWindow;

// The weight of the hot spots at a node's centre. The default knows no hot
// spot and answers 1.
class DrawingBoxHotSpots_cls {
public:
    virtual ~DrawingBoxHotSpots_cls() = default;
    virtual double Attenuation(const double* focus, const double* centre, double size) { return 1.0; }
    // Whether some node may weigh other than 1. A build that knows none does
    // not ask for every node's weight.
    virtual bool Acts() { return true; }
    // What the weights depend on (points, radii, strengths): a kept tree is
    // built again when it changes (DrawingBoxTreeCache.h).
    virtual void AppendKey(std::vector<double>& key) {}
};

// The material of the volume box, saved in the "--TextureForVolumeBox"
// section. The default keeps the section's lines as read and writes them back;
// the program installs the real material (TexturedVolumeBoxMaterial_cls).
class VolumeBoxMaterial_cls {
public:
    virtual ~VolumeBoxMaterial_cls() = default;
    // A new section starts: what was read before is dropped.
    virtual void BeginSection() { lines.clear(); }
    virtual void ReadConfig(const wxString& line)
    {
        lines.push_back(line);
        NoteLineTaken();
    }
    virtual wxString WriteConfig();
    // The data box and its four angles at the current time.
    virtual void SetMappingBox(const double* lower, const double* upper, const double* angles) {}
    // The material's alpha is kept in the tree state.
    virtual void LinkAlphaValue(double* alpha) {}
    // "TexTransmitType=" 1 and "TexColorSpecular=" 0 for a new program.
    virtual void PresetForVolumeBox() {}
    // The material the texture dialog edits; none for the default.
    virtual FilterWithTextureData_cls* GetMaterial() { return nullptr; }

    std::vector<wxString> lines;
};

// The hot spots of a program that has none.
std::unique_ptr<DrawingBoxHotSpots_cls> MakeNoDrawingBoxHotSpots();

class DrawingBoxSettings_cls;

// What the whole program shares about the tree.
struct DrawingBoxTreeState {
    double focus[3] = {0.0, 0.0, 0.0};
    int32_t maxDepth = 3;
    int32_t minDepth = 0;
    double detailFactor = 1.0;
    DF3SeqCtrl_cls* dataController = nullptr;
    // Kept for the box code; not read by the tree.
    SlotFilterList_cls* filterList = nullptr;
    TreeBoxRule_cls* treeRule = nullptr;
    wxWindow* mainWindow = nullptr;
    // The key-framed box and its rotation (not owned).
    Parameter_cls* boxSize = nullptr;
    Parameter_cls* boxRotate = nullptr;
    // The drawing-box settings node the core owns (not owned).
    DrawingBoxSettings_cls* settingsNode = nullptr;
    // Mean fix-position shift of the data in box units.
    double boxShift[3] = {0.0, 0.0, 0.0};
    double currentTime = 0.0;
    CameraRecord_cls sceneCamera;
    double clipMin[3] = {0.0, 0.0, 0.0};
    double clipMax[3] = {1.0, 1.0, 1.0};
    std::vector<ClipBoxEntry> clipBoxes;
    std::unique_ptr<VolumeBoxMaterial_cls> volumeBoxMaterial = std::make_unique<VolumeBoxMaterial_cls>();
    double textureAlpha = 0.0;
    // Path keys of the leaves counted so far (DrawingBoxNode_cls::GetPathKey).
    std::unordered_set<uint64_t> countedLeafNames;
    std::unique_ptr<DrawingBoxHotSpots_cls> hotSpots = MakeNoDrawingBoxHotSpots();
    // Nodes made by the build under way, and whether the last build hit the limit.
    int64_t nodesMade = 0;
    bool nodeLimitReached = false;
};

DrawingBoxTreeState& GetDrawingBoxTreeState();

// Stores the pointers, sets the texture alpha to 0, makes the volume-box
// material (the default keeps its lines) and links its alpha.
void InitDrawingBoxGlobals(wxWindow* mainWindow, DF3SeqCtrl_cls* dataController, SlotFilterList_cls* filterList,
                           TreeBoxRule_cls* treeRule);
// The box parameters the tree reads, and the core's settings node; null clears.
void SetDrawingBoxParameters(Parameter_cls* boxSize, Parameter_cls* boxRotate);
void SetDrawingBoxSettingsNode(DrawingBoxSettings_cls* node);
// Null restores the defaults.
void SetDrawingBoxHotSpots(std::unique_ptr<DrawingBoxHotSpots_cls> hotSpots);
void SetVolumeBoxMaterial(std::unique_ptr<VolumeBoxMaterial_cls> material);
// The depth limits are held to 0..kMaxTreeDepth.
void SetDrawingBoxTreeParams(const double* focus, int32_t maxDepth, int32_t minDepth, double detailFactor);
void SetDrawingBoxTime(double time);
// Clip range (0..1) and clip boxes of the volume, from the four slots' lists.
void UpdateVolumeClipBox();
// "BoxSize" and "BoxRotate" at the tree's current time; the defaults without parameters.
void GetBoxSizeNow(double* corners6);
void GetBoxRotateNow(double* angles4);
double GetBoxSizeExtent(int axis);
// The smallest n in 0..15 for which "_<n>.df3" occurs in the name; 0 when none.
int32_t GetLevelFromFileName(const wxString& name);
// The status text of a build that reached the node limit.
wxString GetDrawingBoxLimitText();

// The per-axis settings of the box copy in force (filters/BoxCopy.h).
struct BoxCopySettings {
    bool mirror[3] = {false, false, false};
    bool copy[3] = {false, false, false};
    int32_t from[3] = {-1, -1, -1};
    int32_t to[3] = {1, 1, 1};
};
// All flags off when the record is no Box Copy record or not valid.
BoxCopySettings ReadBoxCopySettings(const FilterData_cls* record);
BoxCopySettings FindBoxCopySettings(DF3SeqCtrl_cls* dataController);

class DrawingBoxTree_cls;
struct BoxTreeChildPlacement;

// A root's box-copy shift in box lengths per axis, read as repeat[axis] on
// every node of its tree. Only roots are shifted, so the three numbers lie
// once per root, beside the nodes in the tree's block, and a node holds only
// how far they lie from it. A node of no tree reads 0.
class DrawingBoxRepeat {
public:
    int32_t operator[](int axis) const { return distance != 0 ? Values()[axis] : 0; }

private:
    friend class DrawingBoxNode_cls;
    friend class DrawingBoxTree_cls;
    int32_t* Values() const
    {
        // The numbers lie in the same block as the node that holds this.
        const char* at = reinterpret_cast<const char*>(this) + distance;
        return reinterpret_cast<int32_t*>(const_cast<char*>(at));
    }
    // Bytes from here to the numbers; 0: none.
    int32_t distance = 0;
};

class DrawingBoxNode_cls {
public:
    static constexpr int kFileNameCount = 8;
    static constexpr int32_t kMaxTreeDepth = 15;
    static constexpr int64_t kNodeLimit = 100000;
    enum ChildKind : uint8_t { kOcto = 0, kNested = 1 };

    // A node on its own: a root of no tree, with no parent and no children.
    DrawingBoxNode_cls() = default;
    ~DrawingBoxNode_cls() = default;

    // A root's flags hold for its whole tree: the views that share a tree set
    // their own on the roots before they draw.
    void SetDisplayFlags(bool wire, bool box, uint8_t highlightFlag);

    // ---- building and culling (DrawingBoxTree.cpp)
    // Replaces the tree with the roots of the settings node and their trees.
    static void Build(const DrawingBoxSettings_cls& settings, DrawingBoxTree_cls& tree,
                      const std::vector<wxString>& fileNames, FileCheckEntry* cache, bool requireFiles);
    // Sets visible on the node and its subtree.
    static void CullByCamera(DrawingBoxNode_cls& node, const CameraRecord_cls& camera, int32_t geometry,
                             double angle);
    static void MeasureFromFocus(DrawingBoxNode_cls& node, const double* point);
    static bool IsFartherThan(const DrawingBoxNode_cls& a, const DrawingBoxNode_cls& b);
    int32_t CountLeaves(bool onlyWithFiles);

    // ---- the tree around the node
    std::span<DrawingBoxNode_cls> Children() { return {this + childOffset, childCount}; }
    std::span<const DrawingBoxNode_cls> Children() const { return {this + childOffset, childCount}; }
    bool HasChildren() const { return childCount != 0; }
    // Null for a root.
    const DrawingBoxNode_cls* Parent() const { return parentOffset != 0 ? this - parentOffset : nullptr; }

    // ---- queries
    double GetBoxCentre(int axis) const { return (boxMin[axis] + boxMax[axis]) / 2.0; }
    double GetSize(int axis, bool absolute) const
    {
        const double size = boxMax[axis] - boxMin[axis];
        return absolute ? std::abs(size) : size;
    }
    // The node's extent in its parent's centred unit coordinates: its half
    // (octo tree) or the nest box (nested grid). A node in no parent (a root,
    // or one no build placed) answers -1 and 1.
    double GetLocalMin(int axis) const;
    double GetLocalMax(int axis) const;
    double GetLocalCentre(int axis) const;
    double GetLocalSize(int axis, bool absolute) const;
    const DrawingBoxNode_cls& GetRoot() const;
    // The path's entries, root first, without separators ("0", "05", "053").
    wxString GetPathName() const;
    // The same path as a number: 1, then three bits per entry.
    uint64_t GetPathKey() const;
    // Shifts a root by n box lengths; a node of no tree keeps no repeat.
    void ApplyRepeat(int axis, int32_t n);
    bool IsAboveDeepestLevel() const;
    CameraRecord_cls ToBoxSpace(const CameraRecord_cls& record, const bool* mirrorFlags, bool multiply,
                                bool ownBox) const;
    void ToNodeCoordinates(const double* lowerIn, const double* upperIn, double* lowerOut, double* upperOut) const;
    // The box centre in world space: negated on the root's mirrored axes and
    // turned by "BoxRotate".
    void GetWorldCentre(double* centre) const;

    // ---- POV-Ray text (DrawingBoxNodePov.cpp). Text is UTF-8.
    // The volume box's material declarations; once per scene, on the first root.
    std::string WritePovBoxTexture();
    // The declarations of the node and its subtree; the tree gives the piece names.
    static void WritePovDeclarations(const DrawingBoxTree_cls& tree, DrawingBoxNode_cls& node, std::ostream& file,
                                     int32_t eye);
    // The nest box of a nested-grid node, or empty.
    std::string WritePovBox() const;
    // The lines that take world coordinates into the node's data box.
    std::string WritePovTransform() const;
    // One union block for one object kind (0 volume box, 1 isosurface, 2 cross
    // section, 3 user object, 4 three-view, 5 stream lines, 6 velocity field).
    // The face flags are the three-view's minus and plus sides, or null.
    static std::string WritePovUnion(const DrawingBoxNode_cls& node, const std::string& indent, int32_t kind,
                                     const std::string& name, const bool* minusFaces, const bool* plusFaces);

    // ---- drawing (DrawingBoxNodeGL.cpp)
    // The node's faces, frame and volumes (unless the caller draws them
    // apart), and at a root the entries drawn in its data box (isosurfaces,
    // cross sections...) that are opaque.
    static void DrawGL(const DrawingBoxNode_cls& node, CameraRecord_cls camera, bool drawData, bool firstLayer,
                       const double* lightPoint, bool volumes = true);
    // At a root, the volumes alone, in a range of eye-space depth.
    static void DrawVolumesGL(const DrawingBoxNode_cls& node, CameraRecord_cls camera, bool drawData,
                              const double* lightPoint, const EyeDepthSlab& slab);
    // At a root, the entries drawn in its data box that let light through:
    // after every opaque surface, without depth, in a range of eye-space
    // depth after the volumes' slices in it.
    static void DrawBlendedGL(const DrawingBoxNode_cls& node, bool drawData, const EyeDepthSlab& slab = {});
    // The eye-space depths the node's box spans under the current modelview.
    static bool GetEyeDepthSpan(const DrawingBoxNode_cls& node, double& farthest, double& nearest);
    static void DrawFaces(const DrawingBoxNode_cls& node);
    static void DrawFrame(const DrawingBoxNode_cls& node);
    static void DrawClipBoxes(const DrawingBoxNode_cls& node);

    // ---- fields
    // Lower and upper corner in data-box coordinates.
    double boxMin[3] = {-1.0, -1.0, -1.0};
    double boxMax[3] = {1.0, 1.0, 1.0};
    double weight = 1.0;
    double distance = 0.0;
    int32_t depth = 0;
    // Set on a root; its nodes read their root's.
    DrawingBoxRepeat repeat;

private:
    static void DrawNodeVolumes(const DrawingBoxNode_cls& node, const CameraRecord_cls& camera, bool drawData,
                                const double* lightPoint, const EyeDepthSlab& slab);
    // How far back the parent lies (0: none) and how far on the first child.
    int32_t parentOffset = 0;
    int32_t childOffset = 0;

public:
    // The node's own entry of its path: the child index, 0 for a root; -1
    // until a build placed the node.
    int8_t index = -1;
    uint8_t highlight = 0;
    bool mirror[3] = {false, false, false};
    // How the node was cut from its parent: says where it lies and how its
    // piece names read.
    ChildKind kind : 1 = kOcto;
    bool filesPresent : 1 = false;
    bool showWire : 1 = true;
    bool showBox : 1 = true;
    // "DrawingBoxUse8TRee=" and "DrawingBoxUse8TReeForCopy=" as the build found them.
    bool useTreeFlag : 1 = false;
    bool useTreeForCopyFlag : 1 = false;
    bool primary : 1 = false;
    bool visible : 1 = false;

private:
    uint8_t childCount = 0;

    friend class DrawingBoxTree_cls;
    struct CutContext;
    struct CullContext;
    struct PieceCheck;
    // A node of a tree finds its family by where it lies, so a copy of it
    // alone would point at nothing: trees are copied whole, and only the
    // tree copies nodes, into their places (a parent's values into its new
    // children).
    DrawingBoxNode_cls(const DrawingBoxNode_cls&) = default;
    DrawingBoxNode_cls& operator=(const DrawingBoxNode_cls&) = default;
    static bool Cut(CutContext& context, size_t at, int32_t index, const PieceCheck* parentCheck);
    static bool CheckPieces(CutContext& context, size_t at, int32_t index, const PieceCheck* parentCheck,
                            PieceCheck& check);
    static void Cull(DrawingBoxNode_cls& node, const CullContext& context);
    int32_t CountLeavesAt(bool onlyWithFiles, uint64_t key);
    static uint64_t AppendPathKey(uint64_t key, int8_t entry)
    {
        return entry < 0 ? key : key * 8 + static_cast<uint64_t>(entry);
    }
};

// The roots of one build, each with its tree below it, read as the list of
// roots. All nodes live in one block: the roots first, then each root's
// nodes in the order the build made them. Only roots are shifted by a box
// copy, so their repeats are kept apart from the nodes, before the first
// node in the same block, the first root's last. The block is reused by the
// next build into the same tree, so a kept tree is built again without
// asking the allocator, and a copy is one copy of the block.
class DrawingBoxTree_cls {
public:
    DrawingBoxTree_cls() = default;
    DrawingBoxTree_cls(const DrawingBoxTree_cls& other);
    DrawingBoxTree_cls(DrawingBoxTree_cls&& other) noexcept;
    DrawingBoxTree_cls& operator=(const DrawingBoxTree_cls& other);
    DrawingBoxTree_cls& operator=(DrawingBoxTree_cls&& other) noexcept;
    ~DrawingBoxTree_cls();

    // ---- the roots, as a list
    size_t size() const { return rootCount; }
    bool empty() const { return rootCount == 0; }
    DrawingBoxNode_cls& operator[](size_t i) { return nodes[i]; }
    const DrawingBoxNode_cls& operator[](size_t i) const { return nodes[i]; }
    DrawingBoxNode_cls* begin() { return nodes; }
    DrawingBoxNode_cls* end() { return nodes + rootCount; }
    const DrawingBoxNode_cls* begin() const { return nodes; }
    const DrawingBoxNode_cls* end() const { return nodes + rootCount; }
    DrawingBoxNode_cls& front() { return nodes[0]; }
    DrawingBoxNode_cls& back() { return nodes[rootCount - 1]; }
    const DrawingBoxNode_cls& front() const { return nodes[0]; }
    const DrawingBoxNode_cls& back() const { return nodes[rootCount - 1]; }

    // ---- every node, roots first
    std::span<DrawingBoxNode_cls> AllNodes() { return {nodes, count}; }
    std::span<const DrawingBoxNode_cls> AllNodes() const { return {nodes, count}; }
    size_t NodeCount() const { return count; }
    // The block the nodes take, and the names.
    size_t GetBytesHeld() const;

    // The eight piece names of a node of this tree: the names the build was
    // given, with each level's ending written in down to the node.
    std::vector<wxString> GetFileNames(const DrawingBoxNode_cls& node) const;
    // The n of the first data file's "_<n>.df3".
    int32_t GetLevelOffset() const { return levelOffset; }

    // Culls every root with the camera, unless the last culling of this
    // build was made with the same camera: the views that share the tree and
    // the camera cull it once per step.
    void CullOnce(const CameraRecord_cls& camera, int32_t geometry, double angle);
    // Drops the nodes; the block is kept for the next build.
    void Clear();
    // Drops the nodes and the block.
    void Release();

private:
    friend class DrawingBoxNode_cls;
    // Room for `more` nodes; pointers into the block may move.
    void Reserve(size_t more);
    // Room for the repeats of as many roots, in a tree without nodes; root i's
    // lie i + 1 records before the first node.
    void PrepareRoots(size_t rootSlots);
    // A new block of that many bytes of repeats and room for that many nodes.
    void Allocate(size_t repeatBytes, size_t nodeCapacity);
    // The node's children, made from the model in their places, after the last node.
    size_t AppendChildren(size_t at, int32_t childCount, const BoxTreeChildPlacement& placement,
                          const DrawingBoxNode_cls& model);
    // The node's children and all that came after them are dropped.
    void DropChildren(size_t at);
    void CopyFrom(const DrawingBoxTree_cls& other);

    void* block = nullptr;
    size_t headerBytes = 0;
    // The first node, headerBytes into the block.
    DrawingBoxNode_cls* nodes = nullptr;
    size_t count = 0;
    size_t capacity = 0;
    size_t rootCount = 0;
    // The names the build was given, and the same written for a cut root.
    std::vector<wxString> givenNames;
    std::vector<wxString> cutRootNames;
    int32_t levelOffset = 0;
    // The camera of the last CullOnce, and whether it still holds.
    bool culled = false;
    double culledWith[8] = {};
};

// The drawing-box settings node: the node every root is copied from, with the
// user's items, saved and read with the project.
class DrawingBoxSettings_cls : public DrawingBoxNode_cls {
public:
    DrawingBoxSettings_cls();

    // Box corners from "BoxSize" now; primary; the mapping box of the material.
    void UpdateFromBoxSize();

    // The eight items, then the volume-box material's section.
    wxString WriteConfig();
    // Offers the line to the eight items; true when one took it.
    bool ReadItems(const wxString& line);
    // On the section's header line, reads the section from the stream up to
    // and including "--END", or to the end of the stream.
    void ReadTextureSection(std::istream& stream, const wxString& line);
    void SortMinMax();

    ConfItemBOOL_cls useTree;
    ConfItemBOOL_cls useTreeForCopy;
    ConfItemDOUBLE_cls minimum[3];
    ConfItemDOUBLE_cls maximum[3];

private:
    // The eight items in the order of the settings text.
    std::array<ConfItem_cls*, 8> Items();
};

// Six segments at the inset x: the corner ticks of a rounded nested box.
void DrawRoundedFrameTicks(double inset);
// The outline lists (styles 0-4) and face lists (styles 0-3) of the unit box
// are built on first use in the shared context. The owner of the shared GL
// objects releases them, with the context current, when the last view goes.
void ReleaseDrawingBoxLists();
