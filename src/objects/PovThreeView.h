#pragma once
// The three-view (kind 16, tag "--PovThreeView", shown as "Three-view"): the
// slot's volume, as it stands at the entry's place in the list, seen along
// each axis and shown as reliefs on faces parallel to the data box's sides.
// Each axis has one image (mean, largest or smallest value along the axis,
// or the slice at a layer; ThreeViewFaces.h) that can stand on the minus
// face, the plus face or both, at an offset from the box. The relief rises
// from the face towards the box by value times the relief factor.
//
// Parameter. "ThreeView" of six values: the layers along x, y and z (voxel
// units, cross-section mode), the relief factor ("Emboss": the value range
// raises the surface by factor / 16 box edges), the opacity (the material's
// alpha is channel 4) and the clip level ("Crit", a fraction of the range,
// used with "ClipBy Val."). One key (0, 0, 0, 0, 1, 0) at time 0, in the
// kind's table of the slot, so a deleted entry brought back by undo finds
// its keys.
//
// Images. Each pass of the list over the slot's current frame hands the
// entry its voxels and their sizes (those of the block, whatever frame the
// scene shows). The shown axes are computed again when the list before the
// entry, the mode, the relief, the sizes or a newly shown axis changed, when
// the voxels are others than last time (the slot's data generation or the
// data frame differ) or when the data were reloaded; an axis also when its
// layer moved. A hidden
// axis keeps its image. A face thinner than two pixels either way has no
// slope to shade and counts as not computed.
//
// The views draw the faces (PovThreeViewDraw.cpp); the scene gets per axis a
// height field read from a PNG of the face image, written through the side
// image writer, and two face objects (PovThreeViewPov.cpp); the row and
// "Advanced Setting" edit it (PovThreeViewGUI.cpp).
// GUI thread only.
#include <cstdint>
#include <istream>
#include <memory>
#include <string>
#include <vector>

#include <wx/string.h>

#include "core/ConfItem.h"
#include "filters/FilterCommands.h"
#include "filters/FilterWithTextureData.h"
#include "filters/TextureMapping.h"
#include "objects/PovCrossSectionCommon.h"
#include "objects/ThreeViewFaces.h"

class MultiNumericalInputs_cls;

class PovThreeViewData_cls : public FilterWithParameterData_cls, public FilterWithTextureData_cls {
public:
    static constexpr int32_t kDimension = 6;
    static constexpr int32_t kEmbossChannel = 3;
    static constexpr int32_t kAlphaChannel = 4;
    static constexpr int32_t kClipChannel = 5;

    // With takeEntry, reserves a fresh parameter (0, 0, 0, 0, 1, 0); without,
    // an assignment from other settings follows.
    PovThreeViewData_cls(FilterParamList_cls* owner, bool takeEntry);
    PovThreeViewData_cls& operator=(const PovThreeViewData_cls& source) = default;

    void RegisterItems() override;
    // The material's lines, then the parameter block.
    wxString WriteParameter() override;
    void ReadParameter(std::istream& stream, const wxString& line) override;
    FilterBase_cls* CreateFilter(int32_t index, FilterParamList_cls& list) override;
    std::unique_ptr<ComFilterParamBase_cls> MakeAddCommand(FilterParamList_cls& list, int32_t index) const override;

    // A mode a file may have spoilt becomes "Maximum", the default.
    void ClampChoices() override;
    // The parameter's six values; null without a parameter of six.
    const double* GetValues();

    ConfItemBOOL_cls shade;          // "ThreeViewShade="
    ConfItemBOOL_cls transNull;      // "ThreeViewTransNull=" ("ClipBy Val.")
    ConfItemBOOL_cls smooth;         // "ThreeViewSmooth="
    ConfItemBOOLARRAY_cls showMinus; // "ThreeViewShow0="
    ConfItemBOOLARRAY_cls showPlus;  // "ThreeViewShow1="
    ConfItemUINT_cls mode;           // "ThreeViewMode="
    ConfItemFLOATARRAY_cls offset;   // "ThreeViewOffset="
    ConfItemBOOL_cls multiply;       // "ThreeViewMultiply="
    ConfItemBOOL_cls drawFrame;      // "ThreeViewDrawFrame="
    ConfItemBOOL_cls addFiller;      // "ThreeViewAddFiller="
};

using ComThreeViewParamAdd_cls = ComBoundParamAdd_cls<PovThreeViewData_cls>;

// One axis' image with its normals and drawing arrays.
struct ThreeViewFace {
    int32_t columns = -1;
    int32_t rows = -1;
    SliceImage image;
    NormalRows normalU;
    NormalRows normalV;
    NormalRows normalH;
    int32_t gridRows = -1;
    int32_t gridColumns = -1;
    std::vector<float> texCoords;
    std::vector<float> normals;
    std::vector<float> vertices;
    std::vector<uint32_t> indices;
    bool Computed() const { return columns >= 2 && rows >= 2; }
};

class PovThreeView_cls : public PovCrossSectionCommon_cls, public TextureMapping_cls {
public:
    // Settings given: a copy sharing their parameter; none: a fresh one. One
    // added from the menu starts lit mostly by ambient light, on the first
    // custom colour map when there is one.
    PovThreeView_cls(FilterParamList_cls* owner, const PovThreeViewData_cls* given);
    ~PovThreeView_cls() override;

    void CreateGUI(wxSizer* sizer, FilterPanelHost_cls* panels, int32_t index) override;
    // "ThreeView::" + valid, and "::" when not valid.
    wxString GetSignature() override;
    wxString ToText() override { return GetData()->ToText(kKindThreeView); }
    void ReadFrameVoxels(const uint8_t* input, const uint32_t dims[3], int32_t sceneFrame, bool currentFrame) override
    {
        if (currentFrame) UpdateData(input, dims);
    }
    // The entry's own settings moved since the last update (see the head).
    bool IsDirty() override;
    FilterWithTextureData_cls* GetTextureData() override { return &ViewData(); }
    void DrawGL(const VolumeDrawArgs& args, int32_t sceneFrame) override;
    void AppendDrawState(std::string& out, int32_t sceneFrame) override;
    void ShowAdvancedSetting(wxWindow* parent) override;
    // "Advanced Setting" (one undo step on OK), then the row follows it.
    void OpenSettings() override;
    void RefreshGUI() override;

    bool UpdateMapping(FilterWithTextureData_cls* textureData, const double offset[3], const double scale[3]) override;
    bool UsesTexCoords() override { return false; }

    // Computes the faces that are due; answers how many it computed.
    int UpdateData(const uint8_t* voxels, const uint32_t dims[3]);
    // The relief factor, kept off 0 (within +-0.004 it is 0.004).
    double HeightScale();
    // The clip level: 0 unless "ClipBy Val." is on; then Crit, 0.004 for 0.
    double ClipValue();

    // ---- scene text
    void WritePovBoxText(std::string& out, const PovSlotBoxArgs& args) override;
    bool GetPovFaceFlags(bool minus[3], bool plus[3]) override;
    bool HoldsProductOfOtherData() override { return lastKey != FrameDataKey{} && lastKey != GetShownDataKey(); }
    // "#declare THREE_VIEW_CLRMAP_<name>=color_map {...}".
    std::string WriteColorMapPov(const std::string& name);
    // Everything of one axis for a node of the extents; empty when the entry
    // is off or clipped away. The face image goes to the side-image writer
    // when the pass writes images.
    std::string WritePov(int axis, const std::string& name, int32_t frame, const double extents[3]);
    // The PNG's name for the axis in the frame, in the scene whose side files
    // take that stem (PovRayNames.h).
    static std::string FaceImageName(const wxString& stem, int axis, const std::string& name, int32_t frame);

    PovThreeViewData_cls& ViewData() { return static_cast<PovThreeViewData_cls&>(*settings); }
    const ThreeViewFace& GetFace(int axis) const { return faces[axis]; }
    // Faces computed so far, per axis.
    int GetComputeCount(int axis) const { return computeCount[axis]; }
    static void ReserveStatic(int32_t slot);

private:
    void ComputeFace(int axis, const uint8_t* voxels);
    void DrawFace(int axis, int side, const double size[3]);
    void DrawFiller(int axis, int side);
    void DrawFrameLines(int axis);
    void AllocGridArrays(ThreeViewFace& face, int32_t rows, int32_t columns);
    double FacePlane(int axis, int side);

    std::string WriteHeightFieldPov(int axis, const std::string& name, int32_t frame);
    std::string WriteTexturePov(int axis, const std::string& name);
    std::string FaceObjectHeader(int axis, int side, const std::string& name, bool inner);
    std::string FaceTransformText(int axis, int side);
    std::string FillerPolygonsText(int axis);
    std::string WriteFaceObjectByValue(int axis, int side, const std::string& name);
    std::string WriteFaceObjectByPattern(int axis, int side, const std::string& name, const double extents[3]);

    ThreeViewFace faces[3];
    int computeCount[3] = {0, 0, 0};
    // What the last update saw.
    double lastHeightScale = 0.0;
    int64_t lastMode = -1;
    double lastLayers[3] = {-1.0, -1.0, -1.0};
    bool lastInUse[3] = {false, false, false};
    uint64_t reloadSeen = 0;
    FrameDataKey lastKey;
    // Whether the axis' height field is declared in the text being written.
    bool geometryDeclared[3] = {false, false, false};
    MultiNumericalInputs_cls* advancedInputs = nullptr;
};

// Makes the kind known to the list's text reader (RegisterObjectKinds calls it).
void RegisterThreeViewKind();
