#pragma once
// The isosurface entry (kind 0, "Isosurface"): the surface of the slot's
// voxels, as they stand at the entry's place in the list, at a critical
// value, drawn lit in the views.
//
// Parameter. "Isosurface" of two values, the critical value (a density
// fraction 0..1) and the opacity, starting as one key (0.5, 1) at time 0; it
// lives in the kind's table of the slot, so a deleted entry brought back by
// undo finds its keys. The material's alpha is channel 1 of it.
//
// Rebuilds. Each time the list is applied to the slot's current frame the
// entry rebuilds its mesh when the list before it changed, when it is dirty
// (the critical value or "Force Close" differ from the last build), when the
// voxels are others than those of the last build (the slot's data generation
// or the data frame differ: a file opened, appended or reloaded, a frame
// shown again) or when the data were reloaded (DataReloadFlag, once per
// request); the block ranges are computed again for all but the dirty case,
// since their voxels are new. A
// change of the opacity alone rebuilds nothing. A pass over another frame
// (a DF3 sequence export) leaves the mesh as it is. A rebuild refused because
// another filter computation runs keeps the entry dirty, so the next pass
// builds it, with the ranges due then. A critical value that is not a
// finite number within 0..1 gives an empty surface without marching.
//
// Drawing. A valid, visible entry draws its mesh inside the unit box the
// view has set up, narrowed by the clipping entries that target it; nothing
// for a box of size 0 on any axis.
//
// Row and box (PovIsosurfaceGUI.h). The row shows the colour mode and bar,
// "Critical Value", "Interior" and "Force Close"; opening the entry shows the
// "Advanced Setting" box over the shared settings and the entry's "Inverse".
//
// Scene text (PovIsosurfacePov.cpp). Per drawing-box node the entry declares
// its surface by the shared output type (an isosurface over the slot's DF3
// file, an included mesh2 file or a packed mesh2), then a finish, a texture
// and the object "ISOBOX_" the scene's union places; once per node suffix
// and scene.
//
// Mesh files. ExportMesh welds and writes the mesh as mesh2 (".pov", ".POV")
// or Wavefront OBJ (".obj", ".OBJ"); other extensions write nothing.
//
// The shared settings are PovIsosurfaceCommon_cls (povray/).
// GUI thread only; the build runs the mesh's workers.
#include <cstdint>
#include <functional>
#include <istream>
#include <memory>
#include <string>

#include <wx/string.h>

#include "core/ConfItem.h"
#include "core/PovNodeValues.h"
#include "filters/FilterCommands.h"
#include "filters/FilterWithParameter.h"
#include "filters/FilterWithTextureData.h"
#include "iso/MarchingCube.h"

class PovIsosurfaceData_cls : public FilterWithParameterData_cls, public FilterWithTextureData_cls {
public:
    // With use-defaults, reserves a fresh parameter (0.5, 1); without, an
    // assignment from other settings follows.
    PovIsosurfaceData_cls(FilterParamList_cls* owner, bool useDefaults);
    PovIsosurfaceData_cls& operator=(const PovIsosurfaceData_cls& source) = default;

    void RegisterItems() override;
    // The material's lines, then the parameter's block.
    wxString WriteParameter() override;
    void ReadParameter(std::istream& stream, const wxString& line) override;
    FilterBase_cls* CreateFilter(int32_t index, FilterParamList_cls& list) override;
    std::unique_ptr<ComFilterParamBase_cls> MakeAddCommand(FilterParamList_cls& list, int32_t index) const override;

    // The parameter's values (critical value, opacity); null without one.
    const double* GetValues();

    ConfItemBOOL_cls inverse;       // "IsosurfaceInverse="
    ConfItemSTR_cls interior;       // "IsosurfInteriorStr=": "Solid", "Empty" or a volume's full name
    ConfItemBOOL_cls closeSurface;  // "IsosurfaceCloseSurface=" ("Force Close")
};

using ComIsosurfaceParamAdd_cls = ComBoundParamAdd_cls<PovIsosurfaceData_cls>;

// What the isosurfaces ask of the parts above them: the surface shader and
// the "UseVertexArray=" preference. Without links they draw fixed-function
// with vertex arrays.
struct IsosurfaceDrawLinks {
    // Starts the lit surface program with the light count and the dissolve mode.
    std::function<void(int lights, int dissolve)> beginSurfaceShader;
    std::function<void()> endSurfaceShader;
    std::function<bool()> useVertexArrays;
};

void SetIsosurfaceDrawLinks(IsosurfaceDrawLinks links);

class MultiNumericalInputs_cls;

class PovIsosurface_cls : public FilterWithParameter_cls {
public:
    PovIsosurface_cls(FilterParamList_cls* owner, const PovIsosurfaceData_cls* given);
    ~PovIsosurface_cls() override;

    void CreateGUI(wxSizer* sizer, FilterPanelHost_cls* panels, int32_t index) override;
    // Constant: the entry's own changes are told by IsDirty.
    wxString GetSignature() override { return wxT("PovIsosurface::"); }
    wxString ToText() override;
    void ReadFrameVoxels(const uint8_t* input, const uint32_t dims[3], int32_t sceneFrame,
                         bool currentFrame) override
    {
        UpdateData(input, dims, currentFrame);
    }
    bool IsDirty() override;
    void DrawGL(const VolumeDrawArgs& args, int32_t sceneFrame) override;
    // What the surface's scene texture lets through (WriteIsoTexture), which
    // the views draw it with; one that lets light through is drawn after
    // every opaque surface, without depth.
    FilterWithTextureData_cls::PigmentThrough GetShownThrough();
    bool DrawsBlendedInViews() override;
    void AppendDrawState(std::string& out, int32_t sceneFrame) override;
    void ResetMesh() override;
    FilterWithTextureData_cls* GetTextureData() override { return &IsoData(); }
    // A fresh entry's interior is "Empty", as its row first shows.
    wxString GetStoredTarget() override;
    void StoreTargetName() override;
    void RestoreTargetName() override;
    void RefreshGUI() override;

    // ---- the "Advanced Setting" box (PovIsosurfaceGUI.cpp)
    void ShowAdvancedSetting(wxWindow* parent) override;
    // The box, modal: OK keeps its edits, "Inverse" and the settings all
    // isosurfaces share, as one undo step; Cancel gives every setting back;
    // then the full refresh.
    void OpenSettings() override;
    SharedDialogValues TakeSharedDialogValues() override;
    // "PolygonNumber": the counts of the mesh in a message box.
    void OnPolygonInfo();
    // "Do optimize now": both welds of the mesh.
    void OnOptimizeNow();
    MultiNumericalInputs_cls* GetAdvancedInputs() const { return advancedInputs; }

    // ---- scene text and mesh files (PovIsosurfacePov.cpp)
    void WritePovBoxText(std::string& out, const PovSlotBoxArgs& args) override;
    // The declarations of the entry for the node suffix (see the head of the
    // file); nothing for an invalid or clipped-away entry or a suffix
    // written already. `clipLimit` is per axis the upper bound the surface
    // may reach (1 - 1/n of the data sizes: beyond it POV-Ray's interpolation
    // wraps round to the first voxels); `frame` numbers a sequential mesh link.
    void WritePov(std::string& out, const std::string& sfx, const wxString& densityFile, const wxString& scale,
                  const double clipLimit[3], const PovNodeValues& node, int32_t frame);
    // The file of a mode-1 link (see the .cpp for the fallbacks).
    wxString GetMesh2LinkName(const wxString& sequenceTag, int32_t frame);
    // Writes the mesh file; with the id flag the entry's id goes before the
    // extension. False when nothing was written. With writeFailure given, a
    // file that cannot be written is described there instead of reported.
    // syncToDisk false skips the flush to the disk (benchmarks).
    bool ExportMesh(const wxString& path, bool withId, std::string* writeFailure = nullptr, bool syncToDisk = true);
    // The name ExportMesh writes for the path; empty for an extension it refuses.
    wxString MeshFileName(const wxString& path, bool withId);

    // Rebuilds the mesh from the voxels when due (see the head of the file);
    // true when it built.
    bool UpdateData(const uint8_t* voxels, const uint32_t dims[3], bool currentFrame);

    PovIsosurfaceData_cls& IsoData() { return static_cast<PovIsosurfaceData_cls&>(*settings); }
    MarchingCube_cls& GetMesh() { return mesh; }
    // Builds so far, the empty ones of an invalid level included.
    int GetBuildCount() const { return buildCount; }
    double GetBuiltLevel() const { return builtLevel; }
    // The data frame of the last build (-1 before the first).
    int32_t GetBuiltFrame() const { return builtKey.frame; }
    // The mesh was built from the voxels the slot shows now.
    bool IsBuiltFromShownData() const { return everBuilt && builtKey == GetShownDataKey(); }
    bool HoldsProductOfOtherData() override { return everBuilt && builtKey != GetShownDataKey(); }
    static void ReserveStatic(int32_t slot);

private:
    double CriticalValue();
    double Opacity();
    // The threshold of the density function: the inverse of the level
    // filters before the entry at the critical value.
    double FindThreshold();
    std::string WriteDensityFunction(const std::string& name, const wxString& densityFile, const wxString& scale);
    std::string WriteIsoFunction(const std::string& name, const double clipLimit[3]);
    std::string WriteIsoTexture(const std::string& name);
    std::string WriteIsoBox(const std::string& name, const std::string& tag, const PovNodeValues& node);

    MarchingCube_cls mesh;
    double builtLevel = 0.0;
    bool builtClose = false;
    FrameDataKey builtKey;
    // No build yet: the first pass builds whatever the signatures say.
    bool everBuilt = false;
    // A build refused for the busy flag, and whether its ranges were due.
    bool pendingBuild = false;
    bool pendingRanges = false;
    int buildCount = 0;
    // The reload request the last build answered.
    uint64_t reloadSeen = 0;
    // Cleared by the box when it goes.
    MultiNumericalInputs_cls* advancedInputs = nullptr;
    // The interior named a volume the scene does not declare, and the user
    // was told so; told again only after it named a declared one.
    bool missingInteriorTold = false;
};

// The text of "Polygon Information" for the raw, light and middle vertex
// counts and the density figures; sizes in MB of 12 bytes per vertex.
wxString PolygonInformationText(int64_t raw, int64_t light, int64_t middle, double mean, double max);

// Makes the kind known to the list's text reader and its global lines to the
// list's text. The program calls it once at start-up; tests call it too.
void RegisterIsosurfaceKind();
