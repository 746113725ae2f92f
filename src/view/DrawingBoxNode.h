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
// Size: at the node limit a tree is built before the paint that shows an
// edit, and again for every camera step when the camera is the focus, so a
// node holds only what its parent cannot give it cheaply. The names are kept
// on the roots and written out for a node below when asked (GetFileNames);
// the path is the chain of child indices up to the root; the user's items
// live only in the settings node (DrawingBoxSettings_cls). A build without a
// file check does no text work per node, and the rotation's sines and
// cosines are taken once per build and once per culling, not per node.
//
// Bounds: depth limits are held to 0..15 (the levels piece names can have),
// and one build makes at most kNodeLimit nodes, roots included. A build that
// reaches the limit stops cutting (every node keeps all or none of its
// children) and copying, and sets the state's nodeLimitReached, which the
// caller shows. Without the bound a large depth or detail factor would hang
// the GUI thread before every redraw or exhaust memory.
//
// A node is a plain value: copying copies its subtree, and every copy or move
// points its children's parent pointers at itself, so lists of roots can be
// sorted and trees copied safely.
//
// Coordinates: box minimum and maximum are in data-box coordinates (those of
// "BoxSize"). localMin and localMax of a node below the root hold its extent
// in its parent's centred unit coordinates (-0.5..0.5); the settings node's
// minimum and maximum items are user settings. Distances and culling use the box
// centre taken into world space: negated on the root's mirrored axes and
// turned by "BoxRotate", as the box is drawn.
//
// No GL here: the drawing is DrawingBoxNodeGL.cpp. GUI thread only.
#include <array>
#include <cstddef>
#include <cstdint>
#include <istream>
#include <memory>
#include <ostream>
#include <string>
#include <unordered_set>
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
    std::unique_ptr<DrawingBoxHotSpots_cls> hotSpots = std::make_unique<DrawingBoxHotSpots_cls>();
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

class DrawingBoxSettings_cls;

// Storage for the children lists of the tree's nodes. A build at the node
// limit makes twelve thousand lists of eight (octo) or ninety thousand lists
// of one (nested), and drops as many of the tree before; from malloc they
// cost more than the whole build. Freed lists of up to eight nodes are kept
// for the next build on the same thread, at most a tree's worth of each size.
void* TakeDrawingBoxChildBlock(size_t count, size_t bytes);
void GiveDrawingBoxChildBlock(void* block, size_t count);

template <class T>
struct DrawingBoxChildAllocator {
    using value_type = T;
    DrawingBoxChildAllocator() = default;
    template <class U>
    DrawingBoxChildAllocator(const DrawingBoxChildAllocator<U>&)
    {
    }
    T* allocate(size_t count) { return static_cast<T*>(TakeDrawingBoxChildBlock(count, count * sizeof(T))); }
    void deallocate(T* block, size_t count) { GiveDrawingBoxChildBlock(block, count); }
    template <class U>
    bool operator==(const DrawingBoxChildAllocator<U>&) const
    {
        return true;
    }
};

class DrawingBoxNode_cls {
public:
    static constexpr int kFileNameCount = 8;
    static constexpr int32_t kMaxTreeDepth = 15;
    static constexpr int64_t kNodeLimit = 100000;
    enum ChildKind : uint8_t { kOcto = 0, kNested = 1 };

    DrawingBoxNode_cls() = default;
    DrawingBoxNode_cls(const DrawingBoxNode_cls& other);
    DrawingBoxNode_cls(DrawingBoxNode_cls&& other) noexcept;
    DrawingBoxNode_cls& operator=(const DrawingBoxNode_cls& other);
    DrawingBoxNode_cls& operator=(DrawingBoxNode_cls&& other) noexcept;
    ~DrawingBoxNode_cls() = default;

    void SetDisplayFlags(bool wire, bool box, uint8_t highlightFlag);
    // The same on the node and its whole subtree: a view's own flags on a
    // tree the views share.
    static void ApplyDisplayFlags(DrawingBoxNode_cls& node, bool wire, bool box, uint8_t highlightFlag);
    // Box corners from "BoxSize" now; primary; the mapping box of the material.
    void UpdateFromBoxSize();

    // ---- building and culling (DrawingBoxTreeBuild.cpp)
    static void Build(DrawingBoxSettings_cls& settings, std::vector<DrawingBoxNode_cls>& roots,
                      const std::vector<wxString>& fileNames, FileCheckEntry* cache, bool requireFiles);
    static bool MakeChildren(DrawingBoxNode_cls& node, const double* focus, int32_t index, FileCheckEntry* cache,
                             bool requireFiles);
    static void InitChild(DrawingBoxNode_cls& child, ChildKind kind, int32_t index, DrawingBoxNode_cls& parent);
    static void CullByCamera(DrawingBoxNode_cls& node, const CameraRecord_cls& camera, int32_t geometry,
                             double angle);
    static void MeasureFromFocus(DrawingBoxNode_cls& node, const double* point);
    static bool IsFartherThan(const DrawingBoxNode_cls& a, const DrawingBoxNode_cls& b);
    int32_t CountLeaves(bool onlyWithFiles);

    // ---- queries
    double GetBoxCentre(int axis) const { return (boxMin[axis] + boxMax[axis]) / 2.0; }
    double GetSize(int axis, bool absolute) const;
    double GetLocalCentre(int axis) const;
    double GetLocalSize(int axis, bool absolute) const;
    const DrawingBoxNode_cls& GetRoot() const;
    // The path's entries, root first, without separators ("0", "05", "053").
    wxString GetPathName() const;
    // The same path as a number: 1, then three bits per entry.
    uint64_t GetPathKey() const;
    void ApplyRepeat(int axis, int32_t n);
    // The eight piece names: those set on the node, or else its parent's
    // with this node's level and index written in.
    std::vector<wxString> GetFileNames() const;
    void SetFileNames(const std::vector<wxString>& names);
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
    static void WritePovDeclarations(DrawingBoxNode_cls& node, std::ostream& file, int32_t eye);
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
    static void DrawGL(const DrawingBoxNode_cls& node, CameraRecord_cls camera, bool drawData, bool firstLayer,
                       const double* lightPoint);
    static void DrawFaces(const DrawingBoxNode_cls& node);
    static void DrawFrame(const DrawingBoxNode_cls& node);
    static void DrawClipBoxes(const DrawingBoxNode_cls& node);

    // ---- fields
    DrawingBoxNode_cls* parent = nullptr;
    std::vector<DrawingBoxNode_cls, DrawingBoxChildAllocator<DrawingBoxNode_cls>> children;
    // Lower and upper corner in data-box coordinates.
    double boxMin[3] = {-1.0, -1.0, -1.0};
    double boxMax[3] = {1.0, 1.0, 1.0};
    // Below a root: the extent inside the parent, in the parent's centred
    // unit coordinates (-0.5 its lower face, 0.5 its upper face).
    double localMin[3] = {-1.0, -1.0, -1.0};
    double localMax[3] = {1.0, 1.0, 1.0};
    double weight = 1.0;
    double distance = 0.0;
    int32_t depth = 0;
    int32_t levelOffset = 0;
    int32_t repeat[3] = {0, 0, 0};
    // The node's own entry of its path: the child index, 0 for a root; -1
    // until a build placed the node.
    int8_t index = -1;
    // How the node was cut from its parent: says how its piece names read.
    ChildKind kind = kOcto;
    bool filesPresent = false;
    bool showWire = true;
    bool showBox = true;
    uint8_t highlight = 0;
    // "DrawingBoxUse8TRee=" and "DrawingBoxUse8TReeForCopy=" as the build found them.
    bool useTreeFlag = false;
    bool useTreeForCopyFlag = false;
    bool mirror[3] = {false, false, false};
    bool primary = false;
    bool visible = false;

private:
    struct CutContext;
    struct CullContext;
    static bool Cut(DrawingBoxNode_cls& node, int32_t index, CutContext& context,
                    const std::vector<wxString>* parentNames, const wxString* parentPath);
    static void Cull(DrawingBoxNode_cls& node, const CullContext& context);
    int32_t CountLeavesAt(bool onlyWithFiles, uint64_t key);
    static uint64_t AppendPathKey(uint64_t key, int8_t entry)
    {
        return entry < 0 ? key : key * 8 + static_cast<uint64_t>(entry);
    }
    void AdoptChildren();
    void CopyValues(const DrawingBoxNode_cls& other);

    // Set on roots and the settings node, and shared by the roots of one
    // build; the nodes below derive theirs.
    std::shared_ptr<const std::vector<wxString>> fileNames;
};

// The drawing-box settings node: the node every root is copied from, with the
// user's items, saved and read with the project.
class DrawingBoxSettings_cls : public DrawingBoxNode_cls {
public:
    DrawingBoxSettings_cls();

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
