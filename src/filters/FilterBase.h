#pragma once
// One entry of a data slot's filter list.
//
// An entry is one of nineteen kinds (FilterKinds.h): a voxel filter that
// rewrites the frame's 8-bit voxels, a tracking or analysis filter that reads
// them, or a display or export object that sits on the list to see the
// voxels at its place in the chain. Each kind is a behaviour derived from
// this class, a settings record derived from FilterData_cls (which is also
// the behaviour's factory) and a row of controls derived from FilterGUI_cls.
//
// Names. The full name (display name, then the id suffix: slot index and a
// number unique per kind in the list) is the entry's internal key for undo
// commands and time-line rows and never changes; "FilterName=" is what the
// user sees and renames. InitName gives a fresh record (FilterName "NONE")
// the full name, with "@" appended while another entry bears it as its
// FilterName; a record read from a file keeps its own.
//
// What the list asks of particular kinds while it applies, detects changes,
// broadcasts and draws is a set of virtual hooks with neutral defaults; the
// list calls each only on the kinds that answer it, so a kind overrides just
// the hooks that its own behaviour defines.
// GUI thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/string.h>

#include "filters/FilterData.h"
#include "filters/FilterGUI.h"
#include "filters/FilterKinds.h"

class FilterPanelHost_cls;
class FilterParamList_cls;
class FilterWithTextureData_cls;
class wxDialog;
class wxSizer;
class wxWindow;
struct FilterCameraRecord;
struct PovNodeValues;
struct PovSlotBoxArgs;
struct VolumeDrawArgs;

// How a cross section cuts the data box for clip ranges: mode 0 cuts
// nothing, 1 keeps the part below its slice, 2 the part above. The slice
// position is the slice index over the data size on the section's axis; shown
// is whether the section's frame is drawn.
struct FilterSectionClip {
    int32_t mode = 0;
    int32_t axis = 2;
    double slicePosition = 0.0;
    bool shown = false;
};

// The voxels a display object's product (mesh, slice, faces, measure) was
// made from: the slot's data generation and the data frame. The product is
// made again whenever the key of the voxels handed over differs.
struct FrameDataKey {
    uint64_t generation = 0;
    int32_t frame = -1;
    bool operator==(const FrameDataKey&) const = default;
};

// A copy of the values an advanced dialog edits outside the entry's record,
// those all entries of a kind share: `text` tells two copies apart, `restore`
// puts the values back as they were when the copy was taken, whichever entry
// is still there.
struct SharedDialogValues {
    wxString text;
    std::function<void()> restore;
};

class FilterBase_cls {
public:
    explicit FilterBase_cls(FilterParamList_cls* owner);
    virtual ~FilterBase_cls();
    FilterBase_cls(const FilterBase_cls&) = delete;
    FilterBase_cls& operator=(const FilterBase_cls&) = delete;

    // ---- the virtual slots of every kind
    virtual FilterData_cls* GetData() = 0;
    // Builds the kind's advanced-settings dialog; most kinds have none.
    virtual void ShowAdvancedSetting(wxWindow* parent) {}
    // Builds the kind's row of controls into the filter panel at the index;
    // the row object builds it (the header alone for a kind without its own).
    virtual void CreateGUI(wxSizer* sizer, FilterPanelHost_cls* panels, int32_t index);
    // Changes whenever anything that affects the entry's effect on the data,
    // or what it derives from the data, changes: a word of the kind, "::",
    // the validity and the settings that matter.
    virtual wxString GetSignature() = 0;
    virtual wxString ToText() { return GetData()->ToText(kind); }

    // ---- hooks the list calls on particular kinds
    // Voxel filters (kinds 5, 6, 7, 9, 10, 15): writes every destination
    // voxel from the input; the two blocks are always distinct.
    virtual void ApplyToVoxels(uint8_t* destination, const uint8_t* input, const uint32_t dims[3]) {}
    // Readers (kinds 0, 8, 11, 12, 13, 16): the voxels as they stand at the
    // entry's place, whatever its validity.
    virtual void ReadVoxels(const uint8_t* input, const uint32_t dims[3], int32_t sceneFrame) {}
    // What the list calls: ReadVoxels, told besides whether the voxels are
    // the slot's current frame (an export of a DF3 sequence filters others
    // while the scene stays at its frame), for kinds that keep a picture of it.
    virtual void ReadFrameVoxels(const uint8_t* input, const uint32_t dims[3], int32_t sceneFrame, bool currentFrame)
    {
        ReadVoxels(input, dims, sceneFrame);
    }
    // Display objects (kinds 0, 11, 12, 16): whether their own state changed
    // since they last rebuilt.
    virtual bool IsDirty() { return false; }
    // Cross sections (kind 11): their cut of the clip ranges.
    virtual FilterSectionClip GetSectionClip() { return {}; }
    // Level and gamma (kind 6): a density in the units of its output.
    virtual double MapValue(double value) { return value; }
    // Parameter-bound kinds: evaluates the parameter at the normalised time.
    virtual void EvaluateParameter(double time) {}
    virtual void ResetMesh() {}
    virtual void RefreshGUI() {}
    // Selects the stored target in the row's target choice.
    virtual void RestoreTargetName() {}
    // Writes the target the row's choice shows into the settings (before a
    // deletion keeps them for undo).
    virtual void StoreTargetName() {}
    // The stored target, for entries whose row has no choice open.
    virtual wxString GetStoredTarget() { return wxString(); }
    // The material of a textured display object; null for other kinds.
    virtual FilterWithTextureData_cls* GetTextureData() { return nullptr; }
    // What opening the selected entry from the filter panel does: the
    // advanced dialog, with the full refresh after it for fog, level and
    // gamma, rotation, object, stream line and velocity field, without for
    // volume and fix position; nothing for the other kinds. Kinds that open
    // a settings window of their own, or whose dialog edits more than their
    // record, override it.
    virtual void OpenSettings();
    // Kinds whose advanced dialog also edits values shared by all their
    // entries answer a copy of them; the base keeps them in the dialog's one
    // undo step and puts them back on Cancel.
    virtual SharedDialogValues TakeSharedDialogValues() { return {}; }
    virtual void DrawGL(const VolumeDrawArgs& args, int32_t sceneFrame) {}
    // Display objects: appends everything their DrawGL picture depends on
    // that the entry's signature leaves out, so the views do not reuse a
    // picture that changed (sceneFrame: the frame the list's scene shows).
    virtual void AppendDrawState(std::string& out, int32_t sceneFrame) {}
    virtual void DrawPovObjectGL(double time, const VolumeDrawArgs& args, const FilterCameraRecord& camera) {}
    // Display objects drawn by the user-object pass that let what lies
    // behind them through: the views draw them after every opaque surface,
    // without writing depth (ObjectPass).
    virtual bool DrawsBlendedInViews() { return false; }
    // Display objects drawn by the user-object pass: appends every number
    // their picture depends on, so a view redraws when one changes instead
    // of laying back its saved pixels.
    virtual void AppendPictureState(std::vector<double>& values) {}

    // ---- scene text (UTF-8). The kinds whose writers this program does not
    // have yet answer nothing, so a scene never names what it did not declare.
    // Isosurface, cross section, object, three-view, stream line and velocity
    // field: the entry's part of a drawing-box node's density box text.
    virtual void WritePovBoxText(std::string& out, const PovSlotBoxArgs& args) {}
    // Object: its declarations for the node, given the slot's DF3 file.
    virtual std::string WritePovDeclarations(const PovNodeValues& node, const wxString& slotFile) { return {}; }
    // Difference object: the object placed by the node's transform lines.
    virtual std::string WritePovDiffObject(const std::string& transform) { return {}; }
    // Display objects: the entry's clip box is empty.
    virtual bool IsClippedAway() { return false; }
    // Whether the entry declared its object in the scene being written: the
    // object unions name only those, as POV-Ray refuses a whole scene that
    // names an undeclared identifier. Kinds that know it from what they wrote
    // this scene answer for themselves.
    virtual bool IsPovObjectDeclared() { return !IsClippedAway(); }
    // Three-view: its minus and plus side flags; false for other kinds.
    virtual bool GetPovFaceFlags(bool minus[3], bool plus[3]) { return false; }
    // Display objects made from voxels (a mesh, a slice, faces, lines):
    // whether what they hold was made from other data than their slots show
    // now. A frame whose file cannot be read hands its entries no voxels, so
    // they still hold another frame's product; the views draw none of it and
    // the scene declares none of it. False for what made nothing yet.
    virtual bool HoldsProductOfOtherData() { return false; }
    // Called before a scene is written (GUI thread): an entry whose product
    // is built in the background or on demand makes it now. False, with the
    // reason, when a part the entry holds for the scene cannot be had: the
    // export tells the user it wrote the scene without it.
    virtual bool MakeReadyForScene(wxString& why)
    {
        (void)why;
        return true;
    }
    // Called before MakeReadyForScene (GUI thread): an entry whose product
    // is built in the background starts the build the scene needs, when none
    // runs yet, and answers how far it is (0..100), so that the export waits
    // for it with the window answering; -1 when nothing is under way.
    virtual int StartReadyForScene() { return -1; }
    // The data of the slot were closed (GUI thread): background work of the
    // entry that reads them stops, and says so.
    virtual void SlotDataClosed(int32_t slot) { (void)slot; }

    // ---- names
    // Stores the kind, takes a new id suffix from the list and sets the full
    // name; a fresh record's FilterName becomes the full name.
    void InitName(FilterParamList_cls* owner, const wxString& displayName, int32_t kindId);
    const wxString& GetFullName() const { return fullName; }
    const wxString& GetIdSuffix() const { return idSuffix; }
    wxString GetFilterName() { return GetData()->GetName(); }

    // ---- where the entry stands
    FilterParamList_cls* GetList() const { return list; }
    int32_t GetKind() const { return kind; }
    bool ModifiesVoxels() const { return modifiesVoxels; }
    bool HasParameter() const { return hasParameter; }
    bool IsValid() { return GetData()->IsValid(); }
    int32_t GetSlotIndex() const;
    // The slot's fractional data position and integer data frame at the
    // current scene frame, both capped at the slot's last frame.
    double GetFramePosition() const;
    int32_t GetFrameIndex() const;
    // The slot's data generation (0 for a list without a slot) and the
    // current data frame: the key of the voxels a pass over the shown frame
    // hands the entry.
    FrameDataKey GetShownDataKey() const;

    // ---- row and target
    // Builds the row in the filter panel at the index (-1 appends); a row the
    // panel already holds is reported ("Exist") and left alone. An entry
    // without a row object takes one from its kind's row factory first.
    void OpenGUI(FilterPanelHost_cls* panels, int32_t index);
    // Deletes the row object, whose panel goes once the event being handled
    // has returned.
    void CloseGUI();
    // The full refresh (6103) to the main window.
    void PostRefresh();
    // Builds the advanced dialog under the row panel, shows it modally and
    // deletes it. What it changed in the record and in the shared values is
    // one undo step on OK and is taken back on Cancel; with refresh, the
    // full refresh follows.
    // Nothing for a kind without an advanced dialog. Answers how the dialog
    // ended (0 without one).
    int RunAdvancedSetting(bool refresh);
    FilterGUI_cls* GetRow() const { return row.get(); }
    void SetRow(std::unique_ptr<FilterGUI_cls> newRow) { row = std::move(newRow); }
    bool IsSelected() const { return row && row->IsSelected(); }
    // Stores the flag in the row and lights its buttons; selecting without
    // quiet also selects the time-line row labelled with the FilterName.
    void SetSelected(bool selected, bool clearOthers, bool quiet);
    // The text the row's target choice shows; without a row open, the label
    // of the stored target; "" for kinds without a target.
    wxString GetTargetName();
    // Between the stored form of a target and the form shown in choices: the
    // words "Solid", "Empty", "Volume", "Isosurface", "FixPosition",
    // "Global", "Object", "Streamline" and "VelocityField" and their
    // translations, in this order, every occurrence.
    static wxString TargetNameToLabel(const wxString& text);
    static wxString TargetLabelToName(const wxString& text);

    const wxString& GetLastSignature() const { return lastSignature; }
    void SetLastSignature(const wxString& text) { lastSignature = text; }
    void ClearCaches();

    // Fields, in the order of the entry record.
    bool hasParameter = false;
    bool hasTargetChoice = false;
    bool hasTexture = false;
    bool refreshAfterOpen = false;

protected:
    FilterParamList_cls* list;
    wxString fullName;
    wxString idSuffix;
    int32_t kind = kNoKind;
    bool modifiesVoxels = false;
    wxSizer* rowSizer = nullptr;
    std::unique_ptr<FilterGUI_cls> row;
    wxString lastSignature;
    wxDialog* advancedDialog = nullptr;

public:
    // Per-kind caches (names written once per scene and the like).
    std::vector<wxString> caches[3];
};
