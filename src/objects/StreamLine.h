#pragma once
// The stream-line entry (kind 17, "Streamline") of a data slot's filter list.
//
// It shows the flow of a velocity field whose components are the current
// frames of three data slots ("PovStreamLineCompX=" ...; VelocityComponents.h):
// seeds on a grid in its seed box (the unit box cut by the clipping entries
// that target "<name>_Root"), one line of "PovStreamLength=" points from each,
// integrated only when the user asks (ConstructStreams). The lines stay until
// the next construction, whatever the scene's time does meanwhile; but lines
// integrated from the slots' data are integrated again, once, when a
// component slot's data generation moved (a file opened, appended or
// reloaded), and are not drawn while they are of older data. The entry
// changes no voxels and its signature is constant, so its settings never
// re-filter.
//
// The lines themselves are not saved, but that they were built is, with what
// they were built from and with: the data frame of each component slot, the
// box the seeds were placed in, and the settings that shape the lines (the
// component slots, points per line, seeds per axis, step factor, seed
// placement and colour period), which the row and "Advanced Setting" may
// have changed since without another construction ("PovStreamLinesBuilt=1",
// "PovStreamLinesBuiltFrames=", "PovStreamLinesSeedMin=",
// "PovStreamLinesSeedMax=" and the "PovStreamLinesBuilt..." settings in the
// entry's block). An entry read so (from a project, an import, an undone
// removal) integrates its lines again from those frames, in that box, with
// those settings, as soon as the component slots hold their data, and draws
// and writes nothing before; so does an entry whose component slots' data
// changed. The lines therefore never depend on the frame the scene happens
// to show then (the clipping boxes and cross sections that cut the seed box
// may be keyed to move with it), nor on a setting edited, or undone, after
// they were built: a reopened project draws and writes the lines the saved
// one showed. A file from before the settings were kept builds with the
// row's settings, as it was built then.
//
// Every construction runs on a thread of its own (StreamBuildJob) with the
// progress in the status bar, the window answering; the entry draws and
// writes no line until it ends. A scene export first waits for it, or starts
// the lines it lacks and waits for them, with the window answering
// (StartReadyForScene), and tells the lines it could not build
// (MakeReadyForScene). Closing the data of a component slot stops a
// construction that reads them, and frees what it held.
//
// Its parameter "StreamLine" (line opacity, point opacity, point size) starts
// at (1, 1, 3); the material's alpha is component 0.
//
// Bounds the arithmetic needs are held when a record is read or edited:
// colour period and segment skip at least 1, points per line 1..800 and seeds
// per axis 0..80 (what "Advanced Setting" takes), slots and choices in their ranges, and the step factor,
// line width and point colour finite (else their defaults).
//
// The views draw every k-th line and the moving points (StreamLineDraw.cpp),
// the scene gets tubes and spheres (StreamLinePov.cpp), and the row of
// controls and "Advanced Setting" edit it (StreamLineGUI.cpp).
// GUI thread; the construction's workers only read their copy of the voxels
// and the seeds.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <wx/string.h>

#include "core/CommandHistory.h"
#include "core/ConfItem.h"
#include "filters/FilterCommands.h"
#include "filters/FilterWithParameter.h"
#include "filters/FilterWithTextureData.h"
#include "filters/TextureMapping.h"
#include "objects/StreamBuildJob.h"
#include "objects/StreamIntegration.h"
#include "objects/VelocityComponents.h"
#include "objects/VelocityMaterial.h"

using StreamLineMaterial = VelocityMaterial;

class MultiNumericalInputs_cls;

// What the point-colour button and "Advanced Setting" edit, as one value: an
// edit of any of them is one undo step that gives all of them back.
struct StreamLineEditable {
    float pointColour[3] = {1.0f, 0.5f, 0.5f};
    uint32_t random = 0;
    int32_t seedsPerAxis[3] = {40, 40, 40};
    int32_t length = 200;
    float stepFactor = 0.005f;
    int32_t colourStep = 40;
    uint32_t animation = 0;
    int32_t initAnimation = 0;
    int32_t skip = 2;
    uint32_t pointType = 0;
    bool operator==(const StreamLineEditable&) const = default;
};

// The settings that shape the lines of a construction.
struct StreamBuildSettings {
    std::array<uint32_t, 3> slots = {0, 1, 2};
    int32_t length = 200;
    int32_t seedsPerAxis[3] = {40, 40, 40};
    float stepFactor = 0.005f;
    uint32_t random = 0;
    int32_t colourStep = 40;
};

class PovStreamLineData_cls : public PovVelocityDataCommon_cls, public FilterWithParameterData_cls {
public:
    static constexpr uint32_t kIntensityLevels = 9; // "Very High" .. "No Line"
    static constexpr int32_t kMostPointNumber = 100;
    static constexpr uint32_t kAnimationChoices = 2;
    static constexpr uint32_t kPointTypeChoices = 3;
    static constexpr uint32_t kSeedPlacements = 2; // orderly, random
    static constexpr float kDefaultLineWidth = 1.0f; // "PovStreamLineWidthIn=" unset

    // With use-defaults, reserves a fresh parameter holding (1, 1, 1).
    PovStreamLineData_cls(FilterParamList_cls* owner, bool useDefaults);
    PovStreamLineData_cls& operator=(const PovStreamLineData_cls& source) = default;

    void RegisterItems() override;
    // The material's lines, then the parameter block.
    wxString WriteParameter() override;
    void ReadParameter(std::istream& stream, const wxString& line) override;
    FilterBase_cls* CreateFilter(int32_t index, FilterParamList_cls& list) override;
    std::unique_ptr<ComFilterParamBase_cls> MakeAddCommand(FilterParamList_cls& list, int32_t index) const override;

    // Brings what a file or an edit may have spoilt into range.
    void ClampValues();
    StreamLineEditable GetEditable() const;
    void SetEditable(const StreamLineEditable& values);
    // What the row and "Advanced Setting" hold now, and what the lines were
    // last built with (the row's settings when a file did not say).
    StreamBuildSettings GetRowBuildSettings() const;
    StreamBuildSettings GetBuiltSettings() const;
    // Records a construction's settings (the step factor as a project holds
    // it, so lines built again from a file are these lines).
    void SetBuiltSettings(const StreamBuildSettings& built);

    ConfItemFLOAT_cls lineWidth;
    ConfItemBOOL_cls showPoints;
    ConfItemINT_cls pointNumber;
    ConfItemFLOATARRAY_cls pointColour;
    ConfItemUINT_cls intensity;
    ConfItemINT_cls length;
    ConfItemINT_cls skip;
    ConfItemFLOAT_cls stepFactor;
    ConfItemINT_cls colourStep;
    ConfItemUINT_cls animation;
    ConfItemUINT_cls pointType;
    ConfItemUINT_cls random;
    ConfItemINT_cls initAnimation;
    ConfItemINTARRAY_cls seedsPerAxis;
    // Set once lines were integrated from the component slots, with the data
    // frame of each component they were integrated from; no settings of the
    // row, so the row's edits and their undo never touch them.
    ConfItemBOOL_cls linesBuilt;
    ConfItemINTARRAY_cls linesBuiltFrames;
    // The box the seeds were placed in, as the clipping entries left it when
    // the lines were built (unit box coordinates, as a project holds them).
    // Clipping boxes and cross sections may move with the scene time and
    // the tracked data, so lines integrated again start where they started.
    // A file without it (from before it was kept) seeds in the box of now.
    ConfItemFLOATARRAY_cls linesBuiltSeedMin;
    ConfItemFLOATARRAY_cls linesBuiltSeedMax;
    bool seedBoxKnown = false;
    // The settings the lines were built with; a file without them (from
    // before they were kept) was built with the row's settings.
    ConfItemINTARRAY_cls linesBuiltSlots;
    ConfItemINT_cls linesBuiltLength;
    ConfItemINTARRAY_cls linesBuiltSeeds;
    ConfItemFLOAT_cls linesBuiltStep;
    ConfItemUINT_cls linesBuiltRandom;
    ConfItemINT_cls linesBuiltColourStep;
    bool builtSettingsKnown = false;

    StreamLineMaterial material;
};

using ComPovStreamLineParamAdd_cls = ComBoundParamAdd_cls<PovStreamLineData_cls>;

class PovStreamLine_cls : public PovVelocityCommon_cls, public FilterWithParameter_cls {
public:
    PovStreamLine_cls(FilterParamList_cls* owner, const PovStreamLineData_cls* given);
    // Detaches the material dialog when it shows this entry's material.
    ~PovStreamLine_cls() override;

    void CreateGUI(wxSizer* sizer, FilterPanelHost_cls* panels, int32_t index) override;
    wxString GetSignature() override { return wxT("PovStreamLine::"); }
    FilterWithTextureData_cls* GetTextureData() override { return &StreamData().material; }

    PovStreamLineData_cls& StreamData() { return static_cast<PovStreamLineData_cls&>(*settings); }
    static void ReserveStatic(int32_t slot);

    // "Construct Streamlines": integrates every line with the row's settings
    // from the current frames of the component slots (read first where
    // needed, under QuickShow too) on the preference's worker count, on a
    // thread of its own, and answers whether it started. False (nothing
    // changed: the old lines, what they were built with and the grid size
    // kept, the reason in the status text) when the components differ in
    // size, one has no voxels, an axis has fewer than 2 voxels, or the lines
    // would not fit in memory (which is also told in a message). A
    // construction still running is given up for the new one. The status
    // text tells its progress and its outcome; once the lines are there the
    // next preview draw rebuilds its list and the views refresh.
    bool ConstructStreams();
    // As above from blocks the caller holds (the three components, x fastest,
    // of the given common size), on the given worker count, to its end.
    bool ConstructStreams(const uint8_t* const components[3], const uint32_t size[3], int threads);
    // Waits for a running construction and takes its lines.
    void WaitForBuild();
    bool IsBuilding() const { return job != nullptr; }
    // Whether the lines the entry draws and writes are there: not being
    // built, and of the component slots' data now. Lines that a read or a
    // change of that data asks for are started after the event being handled
    // (never inside a paint), once the component slots hold their data and
    // the views read their frames; lines made from blocks the caller held
    // always count as current.
    bool HoldsLinesOfShownData();
    bool HoldsProductOfOtherData() override { return !HoldsLinesOfShownData(); }
    // Before a scene is written: starts the lines a read or a data change
    // asks for, and answers the percent of the construction running (-1
    // without one, or once it is done).
    int StartReadyForScene() override;
    // Then: waits for a running construction and builds (to its end) the
    // lines still asked for. False, with the reason, when lines were built
    // and cannot be had now.
    bool MakeReadyForScene(wxString& why) override;
    // A construction reading the slot stops; the status bar says so.
    void SlotDataClosed(int32_t slot) override;
    // (Re)allocates the arrays for the shape the settings ask for; false when
    // they cannot be had (the old ones stay).
    bool AllocateStreams(int32_t length, const int32_t perAxis[3], int32_t colourPeriod);

    // ---- preview (GUI thread, the program's context current)
    void DrawGL(const VolumeDrawArgs& args, int32_t sceneFrame) override;
    // The construction count, the drawing settings, the parameter and the
    // frame while the lines grow or carry moving colours or points.
    void AppendDrawState(std::string& out, int32_t sceneFrame) override;
    // The lines the preview and the scene draw: every k-th seed on each axis,
    // near the middle of each k-cell block for k >= 4; none for k = 0.
    void BuildDrawList(int32_t k);
    // Rebuilds the list when the intensity's spacing changed or the lines did.
    void UpdateDrawList();
    const std::vector<int32_t>& GetDrawList() const { return drawList; }
    // Line spacing of an intensity level; -1 above the table (spacing kept).
    static int32_t SpacingOfIntensity(uint32_t level);
    // Points of a line: the spacing between them for the density at its seed
    // (16 when the entry's slot holds no usable block) and the first one.
    static int32_t PointSpacing(int32_t length, int32_t pointNumber, double density);
    // The density under the first point of line s; -1 without a block of
    // the component grid's sizes in the entry's own slot.
    double SeedDensity(int32_t s);
    // The first point shown on line s for the spacing, moving with the frame.
    int32_t PointStart(int32_t s, int32_t spacing, int32_t frame) const;

    // ---- scene text
    void WritePovBoxText(std::string& out, const PovSlotBoxArgs& args) override;
    // Stream lines are written whatever their clipping says, but only when
    // they were written into this scene: lines of data the slots no longer
    // hold, or a text that did not fit, declare nothing.
    bool IsPovObjectDeclared() override { return !caches[0].empty(); }
    // Appends the whole text for one scene frame, the drawing box's extents
    // ext and the camera in box space, the names ending in the entry's id and
    // the suffix; nothing when the entry is off. False (nothing appended, the
    // user told) when the text does not fit in memory.
    bool WritePov(std::string& out, const std::string& suffix, int32_t frame, const double ext[3],
                  const double camera[3], int threads);
    std::string WriteTextureDeclaration(const std::string& sfx);
    void ComputePointColours(uint32_t colourType, int32_t frame);

    void ShowAdvancedSetting(wxWindow* parent) override;
    // Stores the values as one undo step (none when nothing changed) and
    // refreshes the views.
    void CommitEditable(const StreamLineEditable& before);

    const StreamLineArrays& GetArrays() const { return arrays; }
    // Set by a construction; the preview clears it when it rebuilt its list.
    bool NeedsRebuild() const { return rebuild; }
    void ClearRebuild() { rebuild = false; }
    // Why the last construction did nothing; empty after one that ran.
    const wxString& GetConstructionMessage() const { return constructionMessage; }

    // Line spacing from the intensity level, for the preview and the scene.
    int32_t lineSpacing = 0;
    int32_t lastLineSpacing = 0;

private:
    // Where the lines of a construction come from: the component slots'
    // frames and data generations, or blocks the caller holds (none).
    struct BuildOrigin {
        std::array<int32_t, 3> frames = {0, 0, 0};
        std::array<uint64_t, 3> generations = {0, 0, 0};
    };

    bool Refuse(const wxString& why);
    // The data frames the lines were last integrated from (as saved).
    std::array<int32_t, 3> BuiltFrames();
    // Reads the frames of the slots the settings name and starts.
    bool Construct(const StreamBuildSettings& shape, const std::array<int32_t, 3>& frames, bool inBuiltBox, bool wait);
    // The checks, the arrays and the seeds, then the job; `inBuiltBox`: the
    // seeds go where the lines' own box puts them, not where the clipping
    // entries put them now.
    bool StartJob(const uint8_t* const blocks[3], const uint32_t size[3], const StreamBuildSettings& shape,
                  bool inBuiltBox, int threads, const BuildOrigin* origin, bool wait);
    void FinishBuild();
    // Fills the seeds and phases over the seed box.
    void PlaceSeeds(StreamLineArrays& into, bool inBuiltBox);
    // Whether a read or a change of the component slots' data asks for lines.
    bool NeedsBuild();
    // Starts those lines after the event being handled.
    void ScheduleBuild();
    // Starts them when the slots hold their data (`now`: whatever they hold;
    // `wait`: to the end of the construction).
    void BuildAsked(bool now, bool wait);

    void DrawLines(int32_t shown);
    void DrawLinesTextured(int32_t frame, int32_t shown);

    MultiNumericalInputs_cls* advancedInputs = nullptr;
    StreamLineArrays arrays;
    std::vector<int32_t> drawList;
    std::unique_ptr<TextureMapping_cls> texture;
    bool rebuild = false;
    // Counts the constructions, for the views' picture key.
    int64_t constructions = 0;
    // The lines were integrated from the component slots, under these data
    // generations; the generations when lines asked for were last tried.
    bool fromSlots = false;
    std::array<uint64_t, 3> builtGenerations = {0, 0, 0};
    std::array<uint64_t, 3> triedGenerations = {0, 0, 0};
    bool tried = false;
    // A read with lines built, or the component slots' data changed: the
    // lines are to be integrated again from what they were built of.
    bool pendingBuild = false;
    bool buildScheduled = false;
    // Building for a scene being written: the export tells the outcome.
    bool forScene = false;
    // The construction running, and its number: news from an earlier one
    // that comes late is not taken for this one's.
    std::unique_ptr<StreamBuildJob> job;
    uint64_t buildSerial = 0;
    // Alive as long as the entry: work handed to the GUI thread looks here.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    wxString constructionMessage;
};

// Sets the editable values of the named entry of the list; nothing when the
// entry is gone.
class ComStreamLineEdit_cls : public CommandItem_cls {
public:
    ComStreamLineEdit_cls(FilterParamList_cls* list, const wxString& entryName, const StreamLineEditable& values)
        : list(list), entryName(entryName), values(values)
    {
    }
    bool Execute(bool undo) override;

private:
    FilterParamList_cls* list;
    wxString entryName;
    StreamLineEditable values;
};

// Where a tube segment from a to b of radius r lies in the unit box: one for
// each end inside the box shrunk by r and one for each end inside the box
// grown by r (4 whole, 1..3 clipped, 0 outside).
int StreamSegmentInside(const float a[3], const float b[3], float r);

// The stream line's block reader (RegisterObjectKinds registers it).
void RegisterStreamLineKind();
