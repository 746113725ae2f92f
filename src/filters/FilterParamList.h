#pragma once
// The filter list of one data slot: its entries in processing order.
//
// Applying. When a frame is prepared, ApplyFilters runs the entries over the
// frame's 8-bit voxels from first to last: each voxel filter reads what the
// entries before it produced, readers (isosurface, object, cross section,
// fix position, centre of mass, three-view) see the voxels as they stand at
// their place, and a Volume entry marks the point whose voxels become the
// frame's filtered block. A filter whose result goes straight to a Volume
// entry writes into the output block and saves the copy there; any other
// result, and the input mixed with the next frame when blending is on
// (single precision, truncated), goes into one of two scratch blocks of the
// frame's size, used in turn. A scratch block is made when a pass first
// needs it and kept while each pass uses it, so that playback through a
// list allocates nothing per frame; one that a pass did not use is freed at
// its end. A list that only hands the voxels on (a Volume entry, readers)
// thus holds none: a large picture takes its voxels and the filtered block,
// not twice that again. A scratch block the memory cannot hold leaves its
// filter (or the blending) out of the pass, told in one box.
//
// No filter ever runs with its input as its destination: when a voxel
// filter would write the output block that it is reading (two Volume entries
// with filters between them), its result goes to the next scratch block and
// the following Volume entry copies it, so the result equals applying the
// filters one after another out of place.
//
// The output holds the voxels as they stand at the last Volume entry; without
// any Volume entry it is not written.
//
// Change signatures. IsChanged builds the data position ("%g"), "::" and the
// signature of every entry in order (up to the asking entry when one is
// given), compares it with the signature stored for that frame or entry and
// stores it; dirty display objects before the asking entry also count. The
// first question for a frame answers true.
//
// Queries answer neutral values (none, 0, -1, false) when no entry fits;
// broadcasts visit the entries in order and call the named kinds' hooks.
// GUI thread only; voxel filters may run workers inside ApplyFilters.
#include <cstdint>
#include <istream>
#include <memory>
#include <string>
#include <vector>

#include <wx/string.h>

#include "core/SlotServices.h"
#include "core/VoxelBlock.h"
#include "filters/FilterBase.h"

class DF3Seq_cls;
class FilterPanelHost_cls;
class Parameter_cls;
class PovVolumeData_cls;

class FilterParamList_cls : public SlotFilterList_cls {
public:
    static constexpr int32_t kFrameSignatureCount = 2400;

    // The slot index comes from the sequence; without one (tools, tests) it
    // is the given index, held within 0..3.
    explicit FilterParamList_cls(DF3Seq_cls* sequence, int32_t slotIndex = 0);
    ~FilterParamList_cls() override;
    FilterParamList_cls(const FilterParamList_cls&) = delete;
    FilterParamList_cls& operator=(const FilterParamList_cls&) = delete;

    // Stores the panel that shows the rows and registers the list with it.
    void SetOwner(FilterPanelHost_cls* panel);
    FilterPanelHost_cls* GetOwner() const { return ownerPanel; }
    // A Volume entry from the settings (none: defaults) at the index, -1 appending.
    FilterBase_cls* AddVolume(int32_t index, const PovVolumeData_cls* settings);

    int32_t GetSlotIndex() const { return slotIndex; }
    DF3Seq_cls* GetSequence() const { return sequence; }

    // ---- processing
    void ApplyFilters(uint8_t* output, const uint8_t* input, const uint32_t dims[3], bool blend, double alpha,
                      const uint8_t* next);
    void ApplyFilters(uint8_t* output, const uint8_t* input, uint32_t sizeX, uint32_t sizeY, uint32_t sizeZ,
                      bool blend, double blendWeight, const uint8_t* next) override;
    // Whether a Volume entry follows the entry before any voxel filter does.
    bool OutputGoesToVolume(int32_t position);
    int32_t CountDataPasses() override;
    double ApplyLevelsToValue(double value, const FilterBase_cls* stop) override;
    bool IsChanged(int32_t frameIndex, double position, FilterBase_cls* entry);
    bool IsChanged(int32_t frameIndex, double position) override { return IsChanged(frameIndex, position, nullptr); }
    bool IsChangedUpToVolume(int32_t frameIndex, double position) override;

    // ---- queries
    FilterBase_cls* FindFirstOfType(int32_t kind);
    FilterData_cls* GetDataOfType(int32_t kind) override;
    bool GetNthOfType(int32_t kind, bool includeInvalid, FilterBase_cls** found, int32_t n);
    bool HasValidOfType(int32_t kind) override;
    bool HasFrameReaders() override;
    bool HasShownOfType(int32_t kind) override;
    bool IsVolumeValid() override;
    int32_t GetVolumeColorMode() override;
    float GetVolumeMonoColor(int component) override;
    int32_t GetVolumeDataForColoring() override;
    double GetVolumeCoefficient(int which) override;
    double GetVolumeFogAbsorption() override;
    double GetVolumeFogEmission() override;
    void GetVolumeFogLight(float absorbed[3], float emitted[3]) override;
    bool UsesVolumeMedia() override;
    double GetFogForTarget(float colour[3], const wxString& target) override;
    bool HasValidIsosurfaceOn(const wxString& target);
    // The scene's fractional data position, capped at the slot's last frame.
    double GetDataPosition();
    std::vector<Parameter_cls*> CollectParameters();

    // ---- broadcasts
    void EvaluateParameters(double time) override;
    void ResetIsosurfaces();
    void RefillTargetChoices() override;
    void RestoreTargetChoices() override;
    void RefreshObjectGUIs() override;
    void RefreshColorBars() override;
    void DrawObjectsGL(const VolumeDrawArgs& args, ObjectPass pass) override;
    bool HasSeeThroughEntries() override;
    // What the display objects' pictures depend on, entry after entry.
    void AppendDrawState(std::string& out);
    void DrawPovObjectsGL(double time, const VolumeDrawArgs& args, bool userObjects, bool differenceObjects,
                          ObjectPass pass) override;
    void ClearTextCaches() override;

    // ---- elementary editing and names (FilterParamListEdit.cpp)
    // Takes the entry into the list before the entry at the index (-1 or
    // past the end: appended) and answers it.
    FilterBase_cls* Insert(int32_t index, std::unique_ptr<FilterBase_cls> entry);
    void RemoveAt(int32_t index);
    void RemoveAll() override;
    // Opens the settings of the selected entry, the way its kind opens them;
    // nothing without a selection or for a kind that has no settings to open.
    void OpenSelected();
    // The smallest "<slot><n>" that no entry of the kind bears.
    wxString MakeUniqueId(int32_t kind);
    bool IsNameTaken(const wxString& name, const FilterBase_cls* ignore) override;
    FilterBase_cls* FindByName(const wxString& fullName) override;
    int32_t IndexOfName(const wxString& fullName);
    int32_t IndexOf(const FilterBase_cls* entry);
    wxString GetIdOfName(const wxString& fullName);
    int32_t GetCount() const { return static_cast<int32_t>(entries.size()); }
    FilterBase_cls* GetAt(int32_t index);
    // The next MakeUniqueId of the kind answers this id when no entry of the
    // kind bears it: an entry brought back by undo keeps its former name.
    void PreferIdOnce(int32_t kind, const wxString& id)
    {
        preferredKind = kind;
        preferredId = id;
    }
    // Exchanges the entry at the index with its neighbour before (-1) or
    // after (+1); nothing at either end.
    void SwapNeighbour(int32_t index, int32_t direction);
    // The swap, with the rows moved alike in the filter panel.
    void SwapAndRefresh(int32_t index, int32_t direction);

    // ---- recorded editing, selection and renaming (FilterParamListSelect.cpp)
    // Pushes (remove, add back with the entry's settings) and runs it.
    void DeleteEntry(FilterBase_cls* entry);
    // Deletes the first selected entry of this list only.
    void DeleteSelected();
    // Moves the selected entry by one place as one undo step; nothing at
    // either end or without a selection.
    void MoveBy(int32_t offset);
    // Item n of the entry with that full name receives the value; an unknown
    // name changes nothing.
    void SetConfBool(const wxString& fullName, int32_t item, bool value);
    void SetConfInt(const wxString& fullName, int32_t item, int32_t value);
    void SetConfFloat(const wxString& fullName, int32_t item, float value);
    void SetConfString(const wxString& fullName, int32_t item, const wxString& value);

    // Deselects every entry of all four slots and selects the row's entry.
    void SelectEntry(FilterGUI_cls* row, bool keepOthers);
    void SelectLast();
    void SelectByName(const wxString& fullName, bool clearOthers, bool quiet);
    void DeselectByName(const wxString& name) override;
    FilterBase_cls* GetSelected();
    int32_t GetSelectedIndex();
    FilterGUI_cls* FindGUIByPanel(wxWindow* panel) override;
    // Runs button k of the first row holding the control in that slot.
    void OnGUIButton(wxWindow* control, int32_t k);
    // The answer of the rename prompt applied to the entry: empty keeps the
    // name, else it is made unique over all slots and becomes the
    // FilterName; the full name stays.
    void RenameEntry(FilterBase_cls* entry, const wxString& answer);
    // Asks for the selected entry's new name ("Rename") and applies the answer.
    void RenameSelected();

    // The name, with "@" appended as often as an entry of any slot or a
    // time-line row already bears it (as its full name or its FilterName).
    wxString MakeNameUnique(const wxString& name, const FilterBase_cls* ignore);

    // ---- clip ranges and tracking (FilterParamListClip.cpp)
    // Narrows the box by the valid clipping entries on the target (its name
    // shown in their target choice, or "All"; "_FILTER_ALLINFO" takes every
    // one) and the valid cross sections that cut, in list order, each
    // appending its box to boxes when given. A clipping entry or cross
    // section bearing the stop name (full name or FilterName) ends the walk:
    // *stopped is set and the answer is false. With applyTracking and
    // "Follow Tracking" off, the bounds other than 0 and 1 are moved back by
    // MeanTrackingOffset and clamped to 0..1, and the first box listed
    // becomes the result. True when an entry narrowed the box.
    bool GetClipRange(const wxString& target, double min[3], double max[3], bool applyTracking,
                      const wxString& stopName, bool* stopped, std::vector<ClipBoxEntry>* boxes = nullptr) override;
    // The first valid fix-position entry's mean shift (FilterFixPosition.h)
    // into offset; without one the offset stays as it was and the answer is false.
    bool GetMeanFixPosition(double offset[3], int32_t current, int32_t length, const uint32_t dims[3]);

    // ---- POV-Ray text of the entries (FilterParamListPov.cpp)
    std::string GetPovColorMaps() override;
    std::string GetPovMediaText() override;
    std::string GetPovObjectsText(const PovNodeValues& node, const std::vector<wxString>& files) override;
    std::string GetPovDensityFunctions(const std::string& suffix, const std::vector<wxString>& files, bool blend,
                                       float fraction) override;
    void GetPovDensityProfile(std::string& out, const std::vector<wxString>& files, const PovNodeValues& node,
                              bool blend, float fraction) override;
    void GetPovDensityBox(std::string& out, const PovSlotBoxArgs& args,
                          std::vector<std::string>& interiorLines) override;
    std::string GetPovDiffObjectsText(const std::string& transform) override;
    // One position for all lists (see SlotFilterList_cls): restart first.
    FilterBase_cls* NextFogForTarget(const wxString& target, bool restart) override;
    std::vector<FilterBase_cls*> GetEntriesInOrder() override;
    // The volume entry with the id in this list; null when there is none.
    FilterBase_cls* FindVolumeById(const wxString& id);

    // ---- text form (FilterParamListText.cpp)
    // The entries' blocks in list order, then the kinds' global lines.
    wxString ToText();
    wxString GetSettingsText() override { return ToText(); }
    // When the line is a whole tag line, reads the block that follows it from
    // the stream and appends its entry (or drops the block of a kind that has
    // no reader); answers whether the line was a tag. Other lines are left
    // to the other readers.
    bool ReadSection(std::istream& stream, const wxString& line);
    void ReadConfig(std::istream& stream, const wxString& line) override { ReadSection(stream, line); }

    // The scene frame the sequence's time stands at (0 without one).
    int32_t CurrentSceneFrame();

private:
    // Lets the filter panel lay its rows out again after rows came or went.
    void RelayoutOwner();
    bool IsBlendOn();
    // Scratch block 0 or 1 of the pass's voxel count, made when missing. Not
    // zeroed: a filter writes the whole of its destination, as it must the
    // output block. Null when the memory cannot hold it, told once a pass.
    uint8_t* Scratch(int32_t which);

    int32_t slotIndex;
    int32_t preferredKind = kNoKind;
    wxString preferredId;
    DF3Seq_cls* sequence;
    FilterPanelHost_cls* ownerPanel = nullptr;
    VoxelBlock scratch[2];
    bool scratchUsed[2] = {false, false};
    bool scratchMissing = false;
    size_t scratchCount = 0;
    int32_t nextBuffer = 0;
    std::vector<wxString> frameSignatures;
    std::vector<std::unique_ptr<FilterBase_cls>> entries;
};
