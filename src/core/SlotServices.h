#pragma once
// What a data slot asks of the parts around it that own or show it.
//
// The slot (DF3Seq.h) is the data side only. Four narrow links reach the rest
// of the program; each has defaults that let a slot work on its own (tests,
// tools) and is replaced by the part that owns the answer:
//  - SlotController_cls: the data controller that owns the four slots. It
//    holds the switches the slot reads (append type, quick show, prefetch),
//    the memory totals, limits and prefetch window of the memory policy, the
//    main window, the "BaseAlpha" parameter and the shared lists of frames
//    drawn together. Passed to the slot's constructor; null uses the defaults.
//  - SlotDialogs_cls: the colour-channel question asked when image files are
//    opened from the user interface. Installed once for the program.
//  - SlotFilterList_cls: the slot's own filter list, made for each slot by the
//    installed factory when the slot is built. The default list shows the
//    volume as it is and has no Volume entry.
//  - VolumeDrawer_cls: the volume renderer and its preview settings and colour
//    maps, as far as the slot draws and colours its volume. Installed once.
// GUI thread only.
#include <atomic>
#include <cstdint>
#include <functional>
#include <istream>
#include <memory>
#include <string>
#include <vector>

#include <wx/string.h>

#include "core/EyeDepthSlab.h"
#include "core/PovNodeValues.h"

class DF3Frame_cls;
class DF3Seq_cls;
class FilterBase_cls;
class FilterData_cls;
class FilterGUI_cls;
class wxWindow;
struct VolumeDrawArgs;

// Which user objects a draw takes. A view draws the opaque ones, with depth,
// before everything else it draws, and the ones that blend what lies behind
// them after every opaque surface, without depth, among the volume's slices
// (core/EyeDepthSlab.h): drawn in list order with depth, one would hide what
// is drawn after it behind it, which the render shows through it. Difference
// objects go with the opaque.
enum class ObjectPass { kAll, kOpaque, kBlended };

// Memory in whole MB of the three kinds the policy limits, in the order
// textures, x/y copies, voxel blocks with their copies (XY+Z).
struct SlotMemoryFigures {
    uint64_t total[3] = {0, 0, 0};
    uint64_t limit[3] = {100, 200, 400};
};

class SlotController_cls {
public:
    virtual ~SlotController_cls() = default;

    // "DF3SequenceAppendType=": 1 rescales the keys when a sequence is appended.
    virtual uint32_t GetAppendType() { return 0; }
    // Quick show: the slots draw the nearest complete frame and prepare nothing.
    virtual bool IsQuickShow() { return false; }
    // The parent of the slot's questions; the default is the top-level window.
    virtual wxWindow* GetMainWindow();
    // Shows or ends the busy cursor while a blocking preparation reads a frame.
    virtual void SetBusy(bool busy) {}
    // The "BaseAlpha" parameter's first component at the normalised time.
    virtual double GetBaseAlpha(double time) { return 1.0; }
    // Fills the frames drawn together with frame `frame` of the slot, and their
    // weights. The default draws that frame alone with weight 1.
    virtual void CollectDrawFrames(DF3Seq_cls& slot, int32_t frame, std::vector<DF3Frame_cls*>& frames,
                                   std::vector<double>& weights);
    // The current file name of slot `index` (entries of a four-slot draw list).
    virtual wxString GetSlotCurrentFileName(int32_t index) { return wxString(); }

    // Prefetch: frames around the current one are prepared in idle time.
    virtual bool IsPrefetchOn() { return false; }
    // The prefetch window in data-frame indices; play-list frames strictly
    // inside it are kept young.
    virtual void GetPrefetchWindow(int32_t& start, int32_t& end) { start = end = 0; }
    // The totals as last computed and the limits.
    virtual SlotMemoryFigures GetMemoryFigures() { return {}; }
};

class SlotDialogs_cls {
public:
    virtual ~SlotDialogs_cls() = default;
    // "Select Color Channel": false on Cancel. The channel (0 red, 1 green,
    // 2 blue) comes in preset and goes out chosen. The default keeps it.
    virtual bool AskChannel(uint32_t& channel) { return true; }
    // Returns once `done` holds, while the work it waits for runs on worker
    // threads. The program keeps the window answering meanwhile and, when
    // the work takes longer than a moment, shows `title` with the percent
    // `percent` gives and a Cancel that sets `stop` (the work ends soon
    // after). The default only waits.
    virtual void WaitForWork(const wxString& title, const std::function<bool()>& done,
                             const std::function<int()>& percent, std::atomic<bool>& stop);
};

// One clipping entry's box, in data-box unit coordinates (0 to 1), with
// whether the entry is selected and whether its box is shown.
struct ClipBoxEntry {
    double lower[3] = {0.0, 0.0, 0.0};
    double upper[3] = {1.0, 1.0, 1.0};
    bool selected = false;
    bool shown = false;
};

class SlotFilterList_cls {
public:
    virtual ~SlotFilterList_cls() = default;
    // Writes the filtered volume into `output` (see FrameOwner_cls::ApplyFilters).
    virtual void ApplyFilters(uint8_t* output, const uint8_t* input, uint32_t sizeX, uint32_t sizeY, uint32_t sizeZ,
                              bool blend, double blendWeight, const uint8_t* next);
    // Whether the filter signature at that data frame and phase changed since
    // it was last asked for the frame.
    virtual bool IsChanged(int32_t frameIndex, double phase) { return false; }
    // The same, with the signature taken only up to the list's first Volume entry.
    virtual bool IsChangedUpToVolume(int32_t frameIndex, double phase) { return IsChanged(frameIndex, phase); }
    // Valid voxel filters, plus one when frames are blended.
    virtual int32_t CountDataPasses() { return 0; }
    // The value through every Level and Gamma entry before the stop entry
    // (null: through all of them).
    virtual double ApplyLevelsToValue(double value, const FilterBase_cls* stop) { return value; }
    // -1 no Volume entry, 0 a single colour, 1 and above a colour map.
    virtual int32_t GetVolumeColorMode() { return -1; }
    virtual float GetVolumeMonoColor(int component) { return 1.0f; }
    // The slot whose voxels colour this slot's RGBA textures, counted from 1;
    // 0 when the slot colours itself.
    virtual int32_t GetVolumeDataForColoring() { return 0; }

    // What the data controller asks of every slot's list (the default list
    // is empty: no entries, nothing found, nothing drawn).
    // True when the list holds a Volume entry that is switched on.
    virtual bool IsVolumeValid() { return false; }
    // Absorption and emission of the valid Fog entry on the target "Volume"; 0 without one.
    virtual double GetVolumeFogAbsorption() { return 0.0; }
    virtual double GetVolumeFogEmission() { return 0.0; }
    // What the valid Fog entries on the target "Volume" together absorb and
    // emit, per channel (colour times coefficient, summed: the scene names
    // each fog's medium in the volume's box). By default the one fog that
    // GetFogForTarget, GetVolumeFogAbsorption and GetVolumeFogEmission give.
    virtual void GetVolumeFogLight(float absorbed[3], float emitted[3])
    {
        float colour[3] = {0.0f, 0.0f, 0.0f};
        const bool fog = GetFogForTarget(colour, wxT("Volume")) >= 0.0;
        const double absorption = fog ? GetVolumeFogAbsorption() : 0.0;
        const double emission = fog ? GetVolumeFogEmission() : 0.0;
        for (int c = 0; c < 3; ++c) {
            absorbed[c] = static_cast<float>(colour[c] * absorption);
            emitted[c] = static_cast<float>(colour[c] * emission);
        }
    }
    // 0 emission, 1 absorption, 2 scattering of the valid Volume entry; 0 without one.
    virtual double GetVolumeCoefficient(int which) { return 0.0; }
    // The valid Volume entry, or a Fog entry on the target "Volume".
    virtual bool UsesVolumeMedia() { return false; }
    virtual FilterGUI_cls* FindGUIByPanel(wxWindow* panel) { return nullptr; }
    // "all" deselects every entry.
    virtual void DeselectByName(const wxString& name) {}
    virtual FilterBase_cls* FindByName(const wxString& fullName) { return nullptr; }
    virtual bool IsNameTaken(const wxString& name, const FilterBase_cls* ignore) { return false; }
    // Distance of the first valid Fog entry on the target, its colour written; -1 when none.
    virtual double GetFogForTarget(float colour[3], const wxString& target) { return -1.0; }
    // Narrows min and max by the clipping entries on the target; `askingName`
    // ends the walk at that entry and sets *stop when stop is given. When
    // boxes is given, each clipping entry on the target appends its box.
    virtual bool GetClipRange(const wxString& target, double min[3], double max[3], bool first,
                              const wxString& askingName, bool* stop, std::vector<ClipBoxEntry>* boxes = nullptr)
    {
        return false;
    }
    virtual bool HasValidOfType(int32_t kind) { return false; }
    // Whether an entry keeps something derived from the shown frame's voxels
    // (a mesh, a slice, faces, a measure) that a pass over it must renew.
    virtual bool HasFrameReaders() { return false; }
    // A valid entry of the kind that the views draw: one bound to a
    // parameter only while the parameter is shown.
    virtual bool HasShownOfType(int32_t kind) { return HasValidOfType(kind); }
    virtual FilterData_cls* GetDataOfType(int32_t kind) { return nullptr; }
    // Empties the lists that collect text while a POV-Ray scene is written.
    virtual void ClearTextCaches() {}
    virtual void RefillTargetChoices() {}
    virtual void RestoreTargetChoices() {}
    virtual void RemoveAll() {}
    virtual void RefreshObjectGUIs() {}
    virtual void RefreshColorBars() {}
    virtual void EvaluateParameters(double time) {}
    // Previews of the object entries (time given) and of the isosurface,
    // cross-section, marker, three-view, stream-line and velocity entries.
    // The view draws user objects and difference objects in separate layers
    // (culling and stencil differ), so it asks for each kind on its own, and
    // the user objects and isosurfaces that blend in a pass of their own
    // (ObjectPass).
    virtual void DrawPovObjectsGL(double time, const VolumeDrawArgs& args, bool userObjects, bool differenceObjects,
                                  ObjectPass pass)
    {
    }
    virtual void DrawObjectsGL(const VolumeDrawArgs& args, ObjectPass pass) {}
    // Whether a valid entry the views draw (a user object or an entry drawn
    // in the data box) lets light through, so that the blended pass has
    // something to draw.
    virtual bool HasSeeThroughEntries() { return false; }
    // The list's block of the project text, and the reader of its lines.
    virtual wxString GetSettingsText() { return wxString(); }
    virtual void ReadConfig(std::istream& stream, const wxString& line) {}

    // ---- POV-Ray text of the list's entries while a scene is written
    // (UTF-8). The default list has no entries and writes nothing.
    // The colour-map macros of the Volume entries.
    virtual std::string GetPovColorMaps() { return {}; }
    // The media declarations of the Fog entries.
    virtual std::string GetPovMediaText() { return {}; }
    // The object entries' declarations for the node; `files` holds the
    // node's eight DF3 names (four current, four next).
    virtual std::string GetPovObjectsText(const PovNodeValues& node, const std::vector<wxString>& files)
    {
        return {};
    }
    virtual std::string GetPovDensityFunctions(const std::string& suffix, const std::vector<wxString>& files,
                                               bool blend, float fraction)
    {
        return {};
    }
    virtual void GetPovDensityProfile(std::string& out, const std::vector<wxString>& files, const PovNodeValues& node,
                                      bool blend, float fraction)
    {
    }
    // The slot's share of one node's density box; each valid Volume entry
    // adds its interior call to `interiorLines`.
    virtual void GetPovDensityBox(std::string& out, const PovSlotBoxArgs& args, std::vector<std::string>& interiorLines)
    {
    }
    virtual std::string GetPovDiffObjectsText(const std::string& transform) { return {}; }
    // The valid Fog entries on the target, one after the other: restart on
    // this list first, and do not go on after null.
    virtual FilterBase_cls* NextFogForTarget(const wxString& target, bool restart) { return nullptr; }
    // The entries in list order, for the scene's unions.
    virtual std::vector<FilterBase_cls*> GetEntriesInOrder() { return {}; }
};

// The drawing call's arguments that the slot passes through unchanged.
struct VolumeDrawArgs {
    const void* camera = nullptr; // the view's camera record, in the box's space
    float extent[3] = {1.0f, 1.0f, 1.0f};
    int32_t axis = 2;
    uint8_t axisFlags[3] = {1, 1, 1};
    int32_t further[3] = {0, 0, 0};
    // What the drawing-box root hands on: the centre of the box it draws in
    // (display objects), the volume pass 0..2, its mirrored axes, the clip
    // range of the volume (0 to 1) and the first light's record in the
    // box's space (null without one).
    double centre[3] = {0.0, 0.0, 0.0};
    int32_t pass = 0;
    uint8_t mirror[3] = {0, 0, 0};
    double clipMin[3] = {0.0, 0.0, 0.0};
    double clipMax[3] = {1.0, 1.0, 1.0};
    const void* light = nullptr;
    // The faces a user object that lets light through draws: 0 all, 1 those
    // turned away from the eye, 2 those turned to it. A view draws the far
    // sides before the isosurfaces that let light through and the near sides
    // after them: an object around such a surface shows its far side behind
    // it, as the render does, and not over it.
    int32_t faces = 0;
    // The view camera's frame in the box's space, as plain numbers so the
    // renderers below the views can read it: direction (eye into the scene,
    // not normalised, its length counts), up and side.
    double viewDirection[3] = {0.0, 0.0, -1.0};
    double viewUp[3] = {0.0, 1.0, 0.0};
    double viewSide[3] = {1.0, 0.0, 0.0};
    // Texture-space shift of the emboss shading pass.
    double shadeOffset[3] = {0.0, 0.0, 0.0};
    // The frames drawn together, set by the slot that draws (null: the drawn frame alone).
    const std::vector<DF3Frame_cls*>* frames = nullptr;
    // The eye-space depths drawn (core/EyeDepthSlab.h): a view that draws
    // see-through entries among the volume's slices draws both range by
    // range; by default all.
    EyeDepthSlab depthSlab;
};

class VolumeDrawer_cls {
public:
    virtual ~VolumeDrawer_cls() = default;
    // "PreviewTextureType=": 0 alpha, 1 luminance-alpha, 2 RGBA.
    virtual int32_t GetTextureType() { return 0; }
    // The preferences' "Compress Texture" choice: 1 shrinks RGBA textures to a quarter.
    virtual bool CompressesTextures() { return false; }
    // "PreviewHiding=": 0 mutual hide, 1 no hide, 2 inverse hide.
    virtual int32_t GetHidingMode() { return 0; }
    // Push and pop the OpenGL state of volume drawing.
    virtual void BeginVolumeDraw() {}
    virtual void EndVolumeDraw() {}
    // True when the slot is shown and exported through its filtered block.
    virtual bool UsesFilteredData(int32_t slotIndex) { return false; }
    virtual void SetVolumeDrawExtent(const float extent[3]) {}
    // Draws the listed frames of one viewing axis with their alphas.
    virtual void DrawVolumeAxis(DF3Frame_cls& frame, const VolumeDrawArgs& args, const std::vector<double>& alphas) {}
    // Colour maps: layer count, colour and alpha of a layer of map `map`.
    virtual int32_t GetLayerCount(int32_t map) { return 1; }
    virtual void GetLayerColor(float colour[3], int32_t layer, int32_t map);
    virtual float GetLayerAlpha(int32_t layer, int32_t map) { return 1.0f; }
};

using SlotFilterListFactory = std::function<std::unique_ptr<SlotFilterList_cls>(DF3Seq_cls& slot)>;

// Installed links (not owned); null restores the defaults.
SlotDialogs_cls& GetSlotDialogs();
void SetSlotDialogs(SlotDialogs_cls* dialogs);
VolumeDrawer_cls& GetVolumeDrawer();
void SetVolumeDrawer(VolumeDrawer_cls* drawer);
// An empty factory restores the default filter list.
void SetSlotFilterListFactory(SlotFilterListFactory factory);
std::unique_ptr<SlotFilterList_cls> MakeSlotFilterList(DF3Seq_cls& slot);
