#pragma once
// The Volume entry (kind 4) of a filter list: where the list's voxels become
// the frame's filtered block, and the colour and media settings with which
// the slot's density is shown and rendered.
//
// This holds the entry's settings and its place in the list; the row of
// controls, the advanced dialog and the scene text join it with the scene
// objects. The entry changes no voxels and its settings never mark a frame
// as changed (its signature is constant).
//
// Besides the per-entry settings the kind owns the media-sampling settings
// that every volume entry and every fog share (PovVolumeCommon_cls, kept
// with the render settings): one
// set for the whole program, edited by the render settings' volume page and
// the drawing-box tree ("Split Box"). Every filter list's text ends with
// their nine lines, so a file holds them once per data slot; all copies
// are equal when the program writes them, and reading keeps the last. The
// render settings offer every line of a settings or project file to them.
//
// Choices read from a file (interpolation, sampling method; the entry's
// scatter type, noise and colouring slot) are held within their choices,
// and the counts within at least 1, so no reader of the settings indexes
// past a table.
#include <cstdint>
#include <istream>
#include <memory>
#include <string>
#include <vector>

#include "core/ConfItem.h"
#include "core/PovNodeValues.h"
#include "filters/FilterBase.h"
#include "filters/FilterData.h"
#include "povray/PovVolumeCommon.h"

class MultiNumericalInputs_cls;
class PovFog_cls;
class PovRay_cls;

class PovVolumeData_cls : public FilterData_cls {
public:
    static constexpr uint32_t kScatterTypeCount = 5; // isotropic, Mie haze, Mie murky, Rayleigh, Henyey-Greenstein
    static constexpr uint32_t kNoiseCount = 3;       // none, noise, agate
    static constexpr int32_t kColouringChoices = 5;  // own data, slot 0..3

    PovVolumeData_cls();
    PovVolumeData_cls& operator=(const PovVolumeData_cls& source) = default;

    void RegisterItems() override;
    FilterBase_cls* CreateFilter(int32_t index, FilterParamList_cls& list) override;
    std::unique_ptr<ComFilterParamBase_cls> MakeAddCommand(FilterParamList_cls& list, int32_t index) const override;

    // Brings the choices and counts a file may have spoilt into range.
    void ClampChoices() override;
    static constexpr int32_t kMostSamples = 2048;

    ConfItemINT_cls color;       // 0 own mono colour, 1-9 presets, 10 + k custom map k
    ConfItemFLOAT_cls emission;
    ConfItemFLOAT_cls absorption;
    ConfItemFLOAT_cls scattering;
    ConfItemUINT_cls scatterType;
    ConfItemUINT_cls noise;
    ConfItemFLOAT_cls noiseScale;
    ConfItemFLOAT_cls complementaryAbsorption;
    ConfItemFLOATARRAY_cls monoColor;
    ConfItemFLOATARRAY_cls scatterColor;
    ConfItemBOOL_cls useLocalSet;
    ConfItemINT_cls sampleMin;
    ConfItemINT_cls sampleMax;
    ConfItemINT_cls multiValue;
    ConfItemINT_cls dataForColoring; // 0 own data, k the data of slot k - 1
};

class PovVolume_cls : public FilterBase_cls {
public:
    // Copies the given settings; without any (or while a menu add runs) the
    // mono colour follows the slot: red, green, blue, else white.
    PovVolume_cls(FilterParamList_cls* list, const PovVolumeData_cls* settings);

    FilterData_cls* GetData() override { return &data; }
    wxString GetSignature() override { return wxT("PovVolume::"); }

    PovVolumeData_cls& GetVolumeData() { return data; }
    // The views draw the slot's volume by this entry's switch, colours and
    // factors: each of them changes their picture.
    void AppendDrawState(std::string& out, int32_t sceneFrame) override;

    // ---- GUI (PovVolumeGUI.cpp)
    // The row's "Coloring" texts and controls again (custom maps changed).
    void RefreshGUI() override;
    // Sampling override, scattering type and colour, noise.
    void ShowAdvancedSetting(wxWindow* parent) override;
    // The mono colour from the colour dialog placed at x, y; one undo step.
    void PickMonoColor(int x, int y);
    // The scattering colour of the open advanced dialog.
    void PickScatterColor();

    // A record read from the lines after a "--Volume" tag up to its "--END"
    // (or to the end of the text, or to the next tag line, which is left in
    // the stream).
    static std::unique_ptr<PovVolumeData_cls> CreateDataFromStream(std::istream& stream);

    // The shared media-sampling settings.
    static PovVolumeCommon_cls& GetCommon() { return GetPovVolumeCommon(); }
    static bool ReadGlobalConfig(const wxString& line) { return GetCommon().ReadLine(line); }
    static wxString WriteGlobalConfig() { return GetCommon().ToText(); }

    // The render settings the scene text reads; null in tests, or before the
    // settings file was read.
    static void SetPovRay(PovRay_cls* povRay);
    static PovRay_cls* GetPovRay();

    // The names written in the current scene, so each declaration is written
    // once; the data controller empties them before every scene.
    std::vector<wxString>& DensityFunctionNames() { return caches[0]; }
    std::vector<wxString>& DensityProfileNames() { return caches[1]; }
    std::vector<wxString>& InteriorNames() { return caches[2]; }

    // ---- scene text (PovVolumePov.cpp), UTF-8. Names are the entry's id
    // followed by the node's suffix ("000" for slot 0's first entry in the
    // root box); each declaration is written once per scene, a second
    // request answers empty text.
    //
    // "DF3A_" (and, while frames are blended, "DF3B_") functions over the
    // slot's current (next) DF3 file among the node's eight names. Written
    // whatever the entry's validity. A file name that cannot stand in a scene
    // is refused with a message and written as no file ("function { 0 }").
    std::string WriteDensityFunctions(const std::string& suffix, const std::vector<wxString>& files, bool blend,
                                      float fraction);
    // The "DensityProfile_" macro, and its "CLR" twin over the colouring
    // slot's functions when the entry is coloured by another slot. A
    // colouring slot without a volume entry of the derived name gets no twin
    // (and no media call of it), and the user is told once.
    std::string WriteDensityProfile(const std::vector<wxString>& files, const PovNodeValues& node, bool blend,
                                    float fraction);
    // "ShadeOffset_" and the "INTERIOR_" macro with the media blocks.
    std::string WritePov(const std::string& suffix, const wxString& voxelScale, float detailLevel, int32_t depth,
                         double baseAlpha, const PovNodeValues& node);
    // The density container of a node: the data box (inset by the box
    // margin, cut to the clip range when clipped), minus the objects and
    // light spheres, hollow, with the interior calls and the fog media whose
    // declarations this scene holds. Null fog entries are skipped.
    static std::string WriteDensityBox(const std::string& containerName, const double clipMin[3],
                                       const double clipMax[3], bool clipped, const std::vector<PovFog_cls*>& fogs,
                                       const std::vector<std::string>& interiorLines, const std::string& objects,
                                       const PovNodeValues& node);
    // The five sampling lines of the fog media, from the shared settings.
    static std::string WriteMediaSampling(const std::string& prefix, float x);

    std::string WriteDensityProfileMacro(const std::string& macroName, const std::string& functionName,
                                         const wxString& file, const PovNodeValues& node, bool blend, float fraction);
    std::string WriteInteriorMacro(const std::string& name, const std::string& scale, float detailLevel,
                                   int32_t depth, double baseAlpha, const PovNodeValues& node);
    std::string WriteMedia(const float emission[3], const float absorption[3], const float scattering[3],
                           const std::string& profileName, const std::string& scale, const std::string& translate,
                           float detailLevel, int32_t depth, bool shade, const PovNodeValues& node);
    std::string WriteColorMapCall(const std::string& translate, const std::string& scale, bool shade,
                                  bool colouring);
    std::string WriteNodeSampling(const std::string& prefix, float detailLevel, int32_t depth,
                                  const PovNodeValues& node);

    // The colouring slot (0..3) of an entry coloured by another slot, -1
    // for an entry coloured by its own data.
    int32_t GetColouringSlot() const { return data.dataForColoring.value - 1; }

private:
    // Whether the colouring slot holds the volume entry whose functions the
    // "CLR" macro reads; tells the user once per missing name when not.
    bool HasColouringSource();

    PovVolumeData_cls data;
    wxString warnedColouringId;
    // Cleared by the dialog when it goes.
    MultiNumericalInputs_cls* advancedInputs = nullptr;
    int32_t scatterColourItem = -1;
};
