#pragma once
// The cross section (kind 11, tag "--CrossSection", shown as "Cross-section"):
// one slice of the slot's volume, as it stands at the entry's place in the
// list, across x, y or z, drawn in the views as a relief. Each pixel rises
// above the slice position by its value times the relief factor ("Emboss"),
// is shaded by its own normal and coloured by the entry's material, and a
// green frame outlines the slice. A colour map gives each pixel the map's
// colour at its value; "shade in clrmap" lights it by the material's ambient
// and diffuse, and without it the map shows as it is, unlit, in the views
// and in the scene alike.
//
// Parameter. "CrossSection" of four values: the layer in voxel units along
// the axis, the relief factor, the opacity (the material's alpha is channel
// 2) and the low-value clip level ("Crit", a fraction of the value range);
// one key (0, 1, 1, 0) at time 0. It lives in the kind's table of the slot,
// so a deleted entry brought back by undo finds its keys. The layer is held
// within 0..n-1 wherever it is used: extraction, drawing and clipping agree.
//
// Slices. Each pass of the list over the slot's current frame hands the
// entry its voxels and their sizes; it takes the slice again when the list
// before it, its axis, its layer or its relief changed (the signature), when
// the voxels are others than those of the slice (the slot's data generation
// or the data frame differ), when the data were reloaded, or when the sizes
// no longer fit the slice it has.
// Opacity, clip level, clipping mode and material edits take nothing. A
// volume one voxel thick across the slice has no slope to shade: no slice is
// kept and nothing is drawn. A pass over another frame (a sequence export)
// leaves the slice alone.
//
// Clipping. With "CrossSectionClipping=" 1 the list keeps what lies below
// the slice for the entries after it, with 2 what lies above; until a slice
// gave the sizes the entry cuts nothing.
//
// Row and box. The row (PovCrossSectionGUI_cls) binds the colour mode and
// bar, the axis, the layer, "Emboss", "Clip low value" and "Clipping";
// opening the entry shows the "Advanced Setting" box of the five switches,
// whose OK is one undo step and whose Cancel gives every switch back.
//
// Scene. The entry declares a POV-Ray height field read from a grey PNG of
// its slice, written beside the scene (PovCrossSectionPov.cpp): once per
// drawing-box node and scene, so the union can place it. The image goes
// through the side-image writer, whose results the exporter waits for.
// GUI thread only.
#include <cstdint>
#include <istream>
#include <memory>
#include <string>
#include <vector>

#include <wx/string.h>

#include "core/ConfItem.h"
#include "core/PovNodeValues.h"
#include "filters/FilterCommands.h"
#include "filters/FilterWithTextureData.h"
#include "filters/TextureMapping.h"
#include "objects/PovCrossSectionCommon.h"

class PovCrossSectionData_cls : public FilterWithParameterData_cls, public FilterWithTextureData_cls {
public:
    static constexpr int32_t kDimension = 4;
    static constexpr int32_t kAlphaChannel = 2;

    // With takeEntry, reserves a fresh parameter (0, 1, 1, 0); without, an
    // assignment from other settings follows.
    PovCrossSectionData_cls(FilterParamList_cls* owner, bool takeEntry);
    PovCrossSectionData_cls& operator=(const PovCrossSectionData_cls& source) = default;

    void RegisterItems() override;
    // The material's lines, then the parameter block.
    wxString WriteParameter() override;
    void ReadParameter(std::istream& stream, const wxString& line) override;
    FilterBase_cls* CreateFilter(int32_t index, FilterParamList_cls& list) override;
    std::unique_ptr<ComFilterParamBase_cls> MakeAddCommand(FilterParamList_cls& list, int32_t index) const override;

    // Brings the axis and the clipping mode a file may have spoilt back into their lists.
    void ClampChoices() override;
    // The parameter's four values; null without a parameter of four.
    const double* GetValues();

    ConfItemUINT_cls axis;        // "CrossSectionAxis=": 0 x, 1 y, 2 z
    ConfItemUINT_cls clipping;    // "CrossSectionClipping=": 0 none, 1 keep below, 2 keep above
    ConfItemBOOL_cls shade;       // "CrossSectionShade="
    ConfItemBOOL_cls transNull;   // "CrossSectionTransNull=" ("ClipBy Val.")
    ConfItemBOOL_cls smooth;      // "CrossSectionSmooth="
    ConfItemBOOL_cls postScene;   // "CrossSectionPostScene="
    ConfItemBOOL_cls drawFrame;   // "CrossSectionDrawFrame="
};

using ComCrossSectionParamAdd_cls = ComBoundParamAdd_cls<PovCrossSectionData_cls>;

class MultiNumericalInputs_cls;
class PovCrossSectionGUI_cls;

class PovCrossSection_cls : public PovCrossSectionCommon_cls, public TextureMapping_cls {
public:
    // Settings given: a copy sharing their parameter; none: a fresh one. One
    // added from the menu while a custom colour map exists starts on map 1.
    PovCrossSection_cls(FilterParamList_cls* owner, const PovCrossSectionData_cls* given);
    ~PovCrossSection_cls() override;

    void CreateGUI(wxSizer* sizer, FilterPanelHost_cls* panels, int32_t index) override;
    // The "Advanced Setting" box of the five switches (PovCrossSectionGUI.cpp).
    void ShowAdvancedSetting(wxWindow* parent) override;
    // Runs the box: OK keeps its edits as one undo step, Cancel none; then the
    // full refresh and the row's controls follow what the box set.
    void OpenSettings() override;
    // Refills the row's colour-mode choice from the custom maps.
    void RefreshGUI() override;
    // The box while it is shown, else null.
    MultiNumericalInputs_cls* GetAdvancedInputs() const { return advancedInputs; }
    PovCrossSectionGUI_cls* GetSectionRow() const;
    // "CrossSection::" + valid + (":" axis ":" layer ":" relief "::" when valid, else "::").
    wxString GetSignature() override;
    wxString ToText() override { return GetData()->ToText(kKindCrossSection); }
    void ReadFrameVoxels(const uint8_t* input, const uint32_t dims[3], int32_t sceneFrame, bool currentFrame) override
    {
        if (currentFrame) UpdateNormals(input, dims);
    }
    // The entry never asks for a pass by itself.
    bool IsDirty() override { return false; }
    FilterSectionClip GetSectionClip() override;
    FilterWithTextureData_cls* GetTextureData() override { return &SectionData(); }
    void DrawGL(const VolumeDrawArgs& args, int32_t sceneFrame) override;
    // One that lets light through is drawn with the entries that do
    // (ObjectPass), without depth: written, its depth would hide what is
    // drawn after it behind it, which the render shows through it.
    bool DrawsBlendedInViews() override { return SectionData().GetShownOpacity() < 1.0; }
    void AppendDrawState(std::string& out, int32_t sceneFrame) override;

    bool UpdateMapping(FilterWithTextureData_cls* textureData, const double offset[3], const double scale[3]) override;
    bool UsesTexCoords() override { return false; }

    // Takes the slice when due (see the head of the file); true when it took one.
    bool UpdateNormals(const uint8_t* voxels, const uint32_t dims[3]);
    // The relief factor, kept off 0 (within +-0.004 it is 0.004).
    double GetEmboss();
    // The clip level: 0 unless "ClipBy Val." is on; then Crit, 0.004 for 0.
    double GetClipHeight();
    // The layer held within the volume along the axis.
    double GetLayer();
    // The slice position on the axis as a box fraction, 0.001 off the slice
    // for the bounds 0.0001 (lower) and 0.9999 (upper); x on other axes.
    double GetSlicePos(int32_t axis, double x);
    // Hands the layer range of the volume along the axis to the row.
    void SetLayerRange(int32_t first, int32_t last);

    // ---- scene text (PovCrossSectionPov.cpp)
    // The declarations for the node: its suffix is the data id, its camera
    // gives the view flag, its size the texture scale in box coordinates.
    void WritePovBoxText(std::string& out, const PovSlotBoxArgs& args) override;
    // The height field, finish, texture and object of the data id, once per
    // data id until the caches are cleared; empty for an entry switched off
    // or clipped away. viewDirection: the scene camera's, in box axes.
    std::string WritePov(const std::string& dataId, const double viewDirection[3], int32_t frame,
                         const double boxSize[3]);
    // "<stem>_Frame_<frame>_GEOM_C_SECTION_<suffix>.png": the slice image of
    // a frame in the scene whose side files take that stem (PovRayNames.h).
    static std::string SliceImageName(const wxString& stem, int32_t frame, const std::string& suffix);
    // The relief as the scene writes it: relief / 16, never within +-0.0003
    // of 0 (negative when the camera looks along the slicing axis).
    double GetPovRelief(bool lookingAlongAxis);

    PovCrossSectionData_cls& SectionData() { return static_cast<PovCrossSectionData_cls&>(*settings); }
    const SliceImage& GetSlice() const { return slice; }
    const NormalRows& GetNormalsX() const { return normalX; }
    const NormalRows& GetNormalsY() const { return normalY; }
    const NormalRows& GetNormalsZ() const { return normalZ; }
    int32_t GetSliceColumns() const { return sliceColumns; }
    int32_t GetSliceRows() const { return sliceRows; }
    // Slices taken so far.
    int GetExtractCount() const { return extractCount; }
    bool HoldsProductOfOtherData() override { return extractCount > 0 && extractedKey != GetShownDataKey(); }
    static void ReserveStatic(int32_t slot);

private:
    std::string WriteHeightField(const std::string& name, int32_t frame, const std::string& suffix, bool& declared);
    std::string WriteTextureDecl(const std::string& suffix, double povRelief);
    std::string WriteObjectHead(const std::string& suffix, double clip, bool inner);
    std::string WritePlacement(double clip, double povRelief);
    std::string WriteObjectByValue(const std::string& suffix, double clip, double povRelief);
    std::string WriteObjectMapped(const std::string& suffix, double clip, double povRelief, const double boxSize[3]);

    void ResizeSlice(int32_t columns, int32_t rows);
    void DropSlice();
    void DrawSlice(int axis, const double centre[3], const double size[3]);
    void AllocGridBuffers(int32_t rows, int32_t columns);
    static void SetFrameColor();

    int32_t sliceColumns = -1;
    int32_t sliceRows = -1;
    SliceImage slice;
    NormalRows normalX;
    NormalRows normalY;
    NormalRows normalZ;
    int32_t gridRows = -1;
    int32_t gridColumns = -1;
    std::vector<float> texCoords;
    std::vector<float> gridNormals;
    std::vector<float> vertices;
    std::vector<uint32_t> indices;
    int extractCount = 0;
    // The reload request and the voxels the last slice answered.
    uint64_t reloadSeen = 0;
    FrameDataKey extractedKey;
    // The box, owned by the base's run while it is shown.
    MultiNumericalInputs_cls* advancedInputs = nullptr;
};

// Makes the kind known to the list's text reader (RegisterObjectKinds calls it).
void RegisterCrossSectionKind();
