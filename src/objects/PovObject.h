#pragma once
// The user object (filter-list kind 12, tag "--PovObject", shown as
// "Object"): one simple shape, block of text, loaded mesh or plug-in tree
// placed in the scene, with its own material and a key-framed placement.
//
// Kinds ("PovObjectType="): 0 Plane, 1 Box, 2 Sphere, 3 Cylinder/Cone,
// 4 Arrow, 5 Text, 6 Wired Box, 7 Mesh, 8 PlugIn. A kind read from a file
// outside 0..8 reads as a Box, since the scene text has no shape for it; the
// other choices (text adjust, material, plug-in type, tree, quality) are held
// within their lists in the same way, so no later table lookup goes astray.
//
// Placement. The parameter "PovObject" of 11 channels: X, Y, Z, scaleX,
// scaleY, scaleZ, rotY, rotP, rotR, rotY2 and Alpha, starting at position 0,
// scale 1, no rotation, alpha 1. It lives in the slot's SlotParameterTable;
// every copy of the settings shares it, so a deletion undone brings the
// object back on the same parameter with its keys. Nothing releases a table
// row. The material's alpha is bound to channel 10.
//
// Text form: "--PovObject", the two base items, the fourteen items below in
// their order, the material's "Tex" lines, the parameter block, "--END".
//
// The object never changes a frame's filtered voxels: its signature is the
// constant "PovObject::". It asks for a new apply pass only while its
// material maps colours by the data's value and the data position moved
// since the mapping was applied.
//
// Preview (PovObjectDraw.cpp). The simple kinds draw their mesh of
// PovObjectGeometry.h, built on the first pass or draw and rebuilt when the
// kind changes (and, for the cylinder, its shape parameter or open ends).
// A material mapped by value colours the mesh from the voxels the list's
// pass hands to ReadVoxels: they are sampled during that call, and a draw
// samples the slot's current filtered block when it is loaded, so no
// pointer to voxels is kept between calls. Text is drawn as one texture
// per block, made in a paint once per change of text or font. A mesh file
// name may hold one "%0Nd" field, which the frame number fills; failures to
// read are told once, outside the paint. The tree plug-in draws its
// stand-in (PovObjectPlugin.h). The scene text is in PovObjectPov.cpp, the
// row in PovObjectGUI.cpp. GUI thread only.
#include <cstdint>
#include <istream>
#include <memory>
#include <string>
#include <vector>

#include "core/ConfItem.h"
#include "filters/FilterCommands.h"
#include "filters/FilterGlobals.h"
#include "filters/FilterWithParameter.h"
#include "filters/FilterWithTextureData.h"
#include "filters/TextureMapping.h"
#include "iso/PovObjectMesh.h"
#include "objects/PovObjectCommon.h"
#include "objects/PovObjectDrawLinks.h"
#include "objects/PovObjectGeometry.h"
#include "objects/PovObjectPlugin.h"
#include "objects/PovObjectText.h"

class MultiNumericalInputs_cls;
struct PovCameraValues;
class wxWindow;

class PovObjectData_cls : public FilterWithParameterData_cls {
public:
    static constexpr uint32_t kKindCount = 9;
    static constexpr uint32_t kDefaultKind = 1; // Box
    static constexpr uint32_t kKindWiredBox = 6;
    static constexpr int32_t kDimension = 11;
    static constexpr int32_t kAlphaChannel = 10;

    // With reserve, takes a fresh placement in the slot's table; without, an
    // assignment from other settings follows and shares theirs.
    PovObjectData_cls(FilterParamList_cls* owner, bool reserve, uint32_t kind = kDefaultKind);
    PovObjectData_cls& operator=(const PovObjectData_cls& source) = default;

    void RegisterItems() override;
    FilterBase_cls* CreateFilter(int32_t index, FilterParamList_cls& list) override;
    std::unique_ptr<ComFilterParamBase_cls> MakeAddCommand(FilterParamList_cls& list, int32_t index) const override;
    // The material's lines, then the parameter block.
    wxString WriteParameter() override;
    void ReadParameter(std::istream& stream, const wxString& line) override;

    // Brings choices a file may have spoilt back into their lists.
    void ClampChoices() override;
    uint32_t GetObjectKind() const { return kind.value; }

    ConfItemUINT_cls kind;
    ConfItemUINT_cls textAdjustType;
    ConfItemBOOL_cls textFaceCamera;
    ConfItemSTR_cls text;
    ConfItemSTR_cls textFont;
    ConfItemSTR_cls meshPath;
    ConfItemBOOL_cls useClipping;
    ConfItemBOOL_cls meshOffset;
    ConfItemBOOL_cls open;
    ConfItemFLOAT_cls shapeParameter;
    ConfItemUINT_cls materialType;
    ConfItemUINT_cls pluginType;
    ConfItemUINT_cls pluginTree;
    ConfItemUINT_cls pluginQuality;

    FilterWithTextureData_cls material;
};

class PovObject_cls : public FilterWithParameter_cls, public TextureMapping_cls, public PovObjectCommon_cls {
public:
    // Settings given: a copy sharing their placement; none: a Box on a fresh one.
    PovObject_cls(FilterParamList_cls* owner, const PovObjectData_cls* given);
    ~PovObject_cls() override;

    void ShowAdvancedSetting(wxWindow* parent) override;
    void CreateGUI(wxSizer* sizer, FilterPanelHost_cls* panels, int32_t index) override;
    // The custom colour maps changed: the row offers them anew.
    void RefreshGUI() override;
    wxString GetSignature() override { return wxT("PovObject::"); }
    wxString ToText() override { return GetData()->ToText(kKindObject); }
    bool IsDirty() override;
    // The list's pass: builds the preview mesh when needed and maps it by
    // these voxels (only those of the frame the scene shows).
    void ReadVoxels(const uint8_t* input, const uint32_t dims[3], int32_t sceneFrame) override;
    void ReadFrameVoxels(const uint8_t* input, const uint32_t dims[3], int32_t sceneFrame, bool currentFrame) override;
    FilterWithTextureData_cls* GetTextureData() override { return &ObjectData().material; }
    void DrawPovObjectGL(double time, const VolumeDrawArgs& args, const FilterCameraRecord& camera) override;
    bool DrawsBlendedInViews() override;
    void AppendPictureState(std::vector<double>& values) override;
    // What the scene's texture of the object lets through, which the views
    // draw it with: its pigment's (FilterWithTextureData_cls::
    // GetPigmentThrough), a mesh's two colour layers' averaged, and nothing
    // for the tree, which brings its own materials. A picture's own alpha
    // counts where the views lay the picture (LaysPicture).
    FilterWithTextureData_cls::PigmentThrough GetShownThrough();
    // Whether the views lay the material's picture on the object as the
    // scene's image map does: the plane, box, sphere, cylinder and arrow, in
    // the picture's own colours. Text and the wired box show the material's
    // colour, as before.
    bool LaysPicture();
    double GetShownOpacity() { return GetShownThrough().opacity; }
    // A mesh's 12 colours in the object's own material (ambient, diffuse,
    // specular RGBA), as its scene writes them.
    void GetMeshColours(float colours[12]);

    bool UpdateMapping(FilterWithTextureData_cls* textureData, const double offset[3], const double scale[3]) override;
    bool UsesTexCoords() override;
    // Places key keyIndex of the parameter: its position plus the offset,
    // in the default frame.
    void SetKeyTransform(const Parameter_cls& parameter, int32_t keyIndex, const double* offset,
                         int32_t positionOnly) override;

    // Lays the material's picture for the next draw: the picture bound, the
    // texture matrix from eye coordinates to the image map's pattern space
    // (the scene's world, or with local mapping the frame the placement
    // turns and moves, both given as modelviews), and the surface program
    // started. False, with nothing changed, when it cannot be had; the
    // caller then pops the texture matrix only when it answered true.
    bool BeginPicture(const double worldModelview[16], const double placedModelview[16]);
    static void EndPicture();

    // The selected object in a view: the outline of its kind at the current
    // placement and the manipulator (see PovObjectCommon_cls::DrawShape).
    void DrawWire(ObjectGizmo& gizmo, const double* offset, double size, int style, const double* extraScale,
                  const double* extraAngles);

    PovObjectData_cls& ObjectData() { return static_cast<PovObjectData_cls&>(*settings); }
    static void ReserveStatic(int32_t slot);

    // The blocks of a "Text" object's text (see PovObjectText.h); the views
    // and the scene text cut it the same way.
    static std::vector<PovObjectTextLine> ParseTextLines(const wxString& text)
    {
        return ParsePovObjectTextLines(text);
    }

    // ---- preview (PovObjectDraw.cpp)
    // Builds the preview mesh when the kind (or the cylinder's shape) changed.
    void UpdateMesh();
    // Maps the mesh from these voxels now (the list's pass, or a draw).
    void SetVolume(const uint8_t* voxels, const uint32_t dims[3]);
    // The texture offset and scale of the current placement.
    void GetMappingFrame(double offset[3], double scale[3]);
    // The mesh file for the frame: the name's "%0Nd" field filled, else the name.
    wxString GetMeshFileName(int32_t frame);
    void RefreshTextTextures();
    void BuildTextTextures();
    void DropTextTextures();
    // The text frame of a block (offset, and the orientation of the last
    // camera or the fixed one) as a column-major matrix.
    void GetTextFrame(const PovObjectTextLine& block, double matrix[16]);
    double SetTextTransform(const PovObjectTextLine& block);
    void DrawText();
    void DrawTextOutlines(const double* placement, const double* extraAngles);

    const PovObjectGeometry_cls& GetPreview() const { return preview; }
    const std::vector<PovObjectTextLine>& GetTextBlocks() const { return textBlocks; }
    int GetTextTextureBuilds() const { return textTextureBuilds; }
    const PovObjectMesh_cls& GetMesh() const { return mesh; }
    // The mesh file the last draw used, for the scene text's include line.
    const wxString& GetDrawnMeshFile() const { return drawnMeshFile; }
    const FilterCameraRecord& GetLastCamera() const { return lastCamera; }
    // How often the mapping by value sampled voxels.
    int GetVolumeSamplings() const { return volumeSamplings; }
    // How often the pattern mapping was computed.
    int GetPatternMappings() const { return patternMappings; }

    // ---- scene text (PovObjectPov.cpp)
    // The object's declarations, once per scene (the first node asks).
    std::string WritePovDeclarations(const PovNodeValues& node, const wxString& slotFile) override;
    // The density-box pass: the object writes nothing there.
    void WritePovBoxText(std::string& out, const PovSlotBoxArgs& args) override;
    // Whether this scene declared "POVOBJ_" + id (cache 0 holds the id then).
    bool IsPovObjectDeclared() override;
    // Mode 0: the declarations; mode 1 (the density box): nothing. The
    // camera is the scene's (the grass plug-in), the density file the
    // slot's DF3 in the scene (a colour curve), the frame the scene frame
    // whose mesh file a numbered path names.
    std::string WritePov(int32_t mode, const PovCameraValues& camera, const wxString& densityFile, int32_t frame);
    // Meshes and trees bring their own materials.
    bool HasOwnTexture();
    // True when "Use Clipping" is on and the clip range of "Object" is empty.
    bool IsObjectClippedAway();

    // ---- row buttons (PovObjectGUI.cpp); each change is one undo step
    // "Editor": the text in the text editor; OK with another text changes it.
    void EditText(wxWindow* parent);
    // "Font": the font dialog; a chosen font's description replaces the old.
    void ChooseFont(wxWindow* parent);
    // "Auto Resize": position to the data box's centre and scale to its
    // size, as one key at the current time.
    void FitToBox(wxWindow* panel);

private:
    // The filtered block of the slot's current frame, when it is loaded.
    bool GetCurrentVolume(const uint8_t*& voxels, uint32_t dims[3]);
    void FillValueMapping(const uint8_t* voxels, const uint32_t dims[3], const double offset[3],
                          const double scale[3]);
    // The mapping set of the object's material with the object's own angles,
    // its offset moved so that pattern space turns about the object's position.
    bool SetObjectMappingParams(const FilterWithTextureData_cls& material, const double offset[3],
                                const double scale[3]);

    MultiNumericalInputs_cls* advancedInputs = nullptr;
    PovObjectGeometry_cls preview;
    int64_t builtKind = -1;
    float builtShape = -9999.0f;
    bool builtOpen = false;
    // Lent for one UpdateMapping call only.
    const uint8_t* lentVoxels = nullptr;
    uint32_t lentDims[3] = {0, 0, 0};
    int volumeSamplings = 0;
    int patternMappings = 0;
    std::vector<PovObjectTextLine> textBlocks;
    std::vector<std::unique_ptr<PovObjectTextTexture>> textTextures;
    wxString texturedText;
    wxString texturedFont;
    bool textTexturesMade = false;
    int textTextureBuilds = 0;
    FilterCameraRecord lastCamera;
    PovObjectMesh_cls mesh;
    wxString drawnMeshFile;

    // ---- scene text (PovObjectPov.cpp)
    std::string WriteShape(int32_t frame);
    std::string WriteFinishAndTexture(const PovCameraValues& camera, const wxString& densityFile);
    std::string WriteObjectPart();
    std::string WriteTextObjects(const std::string& indent);
    std::string WritePluginDeclarations();
    std::string WritePluginGeometry();
    std::string WriteTextMatrix(const PovObjectTextLine& block);
    // The blocks as the views measured them for this text and font; parsed
    // anew (unmeasured) when the views have not drawn them.
    std::vector<PovObjectTextLine> TextBlocksForScene();
    // The rotation and translation lines of the placement.
    std::string WritePlacement();

    // The mesh of the exported frame; the preview keeps its own, which may
    // show another frame.
    PovObjectMesh_cls sceneMesh;
};

// A font description's face and style, as the scene's font table wants
// them ("DejaVu Sans Bold Italic 24" is DejaVu Sans, bold and italic).
struct PovFontFace {
    wxString name;
    bool bold = false;
    bool italic = false;
};
PovFontFace ParsePovFontDescription(const wxString& description);

// The add command: without given settings a Box on a fresh placement.
using ComPovObjectParamAdd_cls = ComBoundParamAdd_cls<PovObjectData_cls>;

// The menu's add of an object of the kind (0..8) to the list's end, one undo
// step; the new entry is selected.
void PushObjectAdd(CommandHistory_cls& history, FilterParamList_cls& list, uint32_t kind);

// The user object's block reader (RegisterObjectKinds registers it).
void RegisterPovObjectKind();
