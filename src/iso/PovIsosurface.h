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
// (the critical value or "Force Close" differ from the last build) or when
// the data were reloaded (DataReloadFlag, once per request); the block ranges are computed
// again for the first and the last of these, since their voxels are new. A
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
// The shared settings are PovIsosurfaceCommon_cls (povray/). The entry's row,
// its advanced box, its scene text and mesh export come later; it writes no
// scene text yet (the base's neutral answers), and its row is the header.
// GUI thread only; the build runs the mesh's workers.
#include <cstdint>
#include <functional>
#include <istream>
#include <memory>
#include <string>

#include <wx/string.h>

#include "core/ConfItem.h"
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
    void AppendDrawState(std::string& out, int32_t sceneFrame) override;
    void ResetMesh() override;
    FilterWithTextureData_cls* GetTextureData() override { return &IsoData(); }
    wxString GetStoredTarget() override { return IsoData().interior.GetValue(); }

    // Rebuilds the mesh from the voxels when due (see the head of the file);
    // true when it built.
    bool UpdateData(const uint8_t* voxels, const uint32_t dims[3], bool currentFrame);

    PovIsosurfaceData_cls& IsoData() { return static_cast<PovIsosurfaceData_cls&>(*settings); }
    MarchingCube_cls& GetMesh() { return mesh; }
    // Builds so far, the empty ones of an invalid level included.
    int GetBuildCount() const { return buildCount; }
    double GetBuiltLevel() const { return builtLevel; }
    static void ReserveStatic(int32_t slot);

private:
    double CriticalValue();

    MarchingCube_cls mesh;
    double builtLevel = 0.0;
    bool builtClose = false;
    // No build yet: the first pass builds whatever the signatures say.
    bool everBuilt = false;
    // A build refused for the busy flag, and whether its ranges were due.
    bool pendingBuild = false;
    bool pendingRanges = false;
    int buildCount = 0;
    // The reload request the last build answered.
    uint64_t reloadSeen = 0;
};

// Makes the kind known to the list's text reader and its global lines to the
// list's text. The program calls it once at start-up; tests call it too.
void RegisterIsosurfaceKind();
