#pragma once
// The material of one textured display object.
//
// Where the colour comes from (the mono colour or custom colour map k, which
// is colour-map table index 10 + k), how a colour map is laid on the surface
// (by value, by pattern, by image file, by the grass plug-in), the finish, two
// normal perturbations, the interior, reflection, transmission and four render
// flags. The 45 settings are configuration items in a fixed order, which is
// also the order of their lines in project text. The density-file path and
// its transform are set by the caller before a scene is written and are not
// persisted.
//
// Alpha (a transparency, 0 opaque) lives in one of three places: component
// `channel` of the owner entry's key-framed parameter, a linked double, or
// nowhere (0). "TexAlpha=" only mirrors the linked double in the text form.
// Neither the owner entry nor the linked double is owned.
//
// POV-Ray text: the finish body, the pigment with the normals and the finish
// reference, the interior, the object flags, the colour maps and the grass
// plug-in's declarations and layers. Every builder returns a new text and
// changes nothing; numbers are written in the "C" locale. Values outside a
// choice's list are kept as read and write valid text: an unknown pattern,
// projection, transmit or mapping type writes nothing for its part, a normal
// pattern above 11 writes no normal, an axis above 2 counts as z. File names
// go through the one POV-Ray file-name writer: a refused image or density
// file is left out (the mono colour stands in for an image), so the scene
// still parses.
//
// The mapping box is the one global description of the data box in which
// global mapping places textures; an axis with an empty extent counts that
// extent as 1, so no infinity reaches a scene or a preview.
//
// GUI thread only. Builds on the colour-map table and the custom maps.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include <wx/string.h>

#include "core/ConfItem.h"

class FilterWithParameter_cls;

class FilterWithTextureData_cls {
public:
    static constexpr int kItemCount = 45;

    FilterWithTextureData_cls();
    FilterWithTextureData_cls(const FilterWithTextureData_cls& other);
    FilterWithTextureData_cls& operator=(const FilterWithTextureData_cls& other);
    ~FilterWithTextureData_cls() = default;

    // Re-keys the 45 items in order; they take their defaults only while the
    // list's use-defaults flag is on.
    void RegisterItems();
    // Every item back to its default; links, channel and the density texts stay.
    void SetDefaults();
    void LinkAlphaParameter(FilterWithParameter_cls* owner, int32_t channel);
    void LinkAlphaValue(double* alpha);

    // Offers the line to the items; with an alpha link "TexAlpha=" sets it.
    void ReadConfig(const wxString& line);
    // The 45 lines in order (the linked alpha written into "TexAlpha=").
    wxString WriteConfig();

    double GetAlpha() const;
    // The opacity the scene gives the colour: the alpha where the colour
    // transmits or filters, else 1 ("color rgb" has no transmit).
    double GetShownOpacity() const { return transmitType.value != 0 ? GetAlpha() : 1.0; }
    // What the pigment the scene writes lets through, as POV-Ray renders it:
    // the weight of its own colour (1 - the fourth component POV-Ray reads,
    // below 0 where that is above 1) and the factor on each channel of what
    // lies behind it (a "filtered" colour tints it by its own colour). The
    // mono colour and the single colours of a brick, checker or hexagon let
    // through what the alpha and transmit type ask; the entries of a colour
    // map are plain rgb, but for the aoi pattern, whose entries carry the
    // transmit type's number under rgbt, and under SetMapsLetThrough, where
    // they let through as the single colours do (tinted by the curve's
    // middle under "filtered"); an image in its own colours, the
    // grass plug-in and a pattern outside the lists are opaque. An image the
    // scene leaves out gives way to the mono colour. An image in its own
    // colours lets light through texel by texel where the picture's own
    // alpha is below 1 (PovImageCheck::seeThrough), whatever the material's
    // alpha. `isoLevel` given: the
    // isosurface's texture, which lays a curve by value as the single colour
    // at that level and an image or plug-in as the mono colour.
    // `plainMaps`: the caller writes every colour map in plain rgb, the aoi's
    // too (the cross section's and the three-view's textures).
    struct PigmentThrough {
        double opacity = 1.0;
        std::array<float, 3> behind{0.0f, 0.0f, 0.0f};
        // The picture's alpha lets through 1 - alpha of what lies behind at
        // each texel; the opacity holds where it is 1.
        bool pictureAlpha = false;
        bool LetsLightThrough() const { return opacity < 1.0 || pictureAlpha; }
    };
    PigmentThrough GetPigmentThrough(const float* isoLevel = nullptr, bool plainMaps = false) const;
    double GetPigmentOpacity() const { return GetPigmentThrough().opacity; }
    // R, G, B times the factor, and A (the alpha for the mono colour, 1 for a map).
    std::array<float, 4> GetAmbient(float x) const;
    std::array<float, 4> GetDiffuse(float x) const;
    std::array<float, 4> GetSpecular(float x) const;
    bool HasGLPattern() const;
    // Whether the views draw a custom colour map on the object: by value, or
    // by a pattern they can evaluate. Otherwise they show the material's colour.
    bool DrawsColourMapInViews() const
    {
        return colorType.value != 0 && (mappingType.value == 0 || (mappingType.value == 1 && HasGLPattern()));
    }
    bool IsAoiPattern() const { return patternType.value == 1; }
    void SetDensityFile(const std::string& path) { densityFile = path; }
    void SetDensityFileTransform(const std::string& text) { densityFileTransform = text; }
    const std::string& GetDensityFile() const { return densityFile; }

    FilterWithParameter_cls* GetOwnerEntry() const { return ownerEntry; }
    double* GetAlphaLink() const { return alphaLink; }
    int32_t GetChannel() const { return channel; }
    // Expires when this material dies; edits kept in the undo history check
    // it before they touch the material. A copy gets a token of its own.
    std::weak_ptr<const void> GetLifeToken() const { return life; }

    // ---- POV-Ray text
    // Under a subsurface block (an SSS factor other than 0) the finish and the
    // pigments below keep every lit channel inside what POV-Ray's subsurface
    // transport renders: a diffuse amount in (0, 1], no colour channel of 0 or
    // above 1 (povray/PovSubsurface.h).
    std::string GetPovFinish() const;
    // An image whose texels may exceed 1 (HDR, OpenEXR) cannot be lit under
    // it, however its pigment is averaged: such a material renders without
    // subsurface, as the views show every material.
    // A factor written as 0 is none: POV-Ray aborts on it.
    bool HasSubsurface() const;
    // Whether the pigment is an image map of a format without a top texel.
    bool MapsUnboundedImage() const;
    // Whether the scene lays the image in its own colours: an image map of a
    // picture it names (not left out for its name or its file).
    bool MapsPictureInItsColours() const;
    // A pigment body of the caller's (a colour, a macro's colour argument) as
    // it is, or lifted off 0 under a subsurface block.
    std::string GetPovPigmentBody(const std::string& body) const;
    // The body of a finish that shows the pigment as it is, whatever the
    // light: the views' colour map drawn without shading.
    static std::string GetPovUnlitFinish();
    std::string GetPovPigment(float opacity, const std::string& finishName, const std::string& colourMap, float sx,
                              float sy, float sz, bool uniform, int order, const std::string& colour0,
                              const std::string& colour1, const std::string& colour2) const;
    std::string GetPovNormal(float sx, float sy, float sz, bool uniform, int order) const;
    std::string GetPovNormalEntry(int n, const float scale[3]) const;
    std::array<float, 3> GetNormalScale(double value, bool uniform, int order) const;
    std::string GetPovPatternText(const std::string& colourMap, const std::string& colour0,
                                  const std::string& colour1, const std::string& colour2) const;
    std::string GetPovInterior() const;
    std::string GetPovObjectFlags() const;
    // [0] colour map, [1..3] colours at 0, 1 and 0.5; empty where they do not
    // apply. `opacity` is what the callers hand over: 1 - the object's alpha.
    // The map's entries are plain rgb (the aoi pattern's excepted), so a
    // curve by value renders opaque whatever the alpha; the single colours
    // let `opacity` through under "transmit" and "filtered".
    // With SetMapsLetThrough the map's entries carry `opacity` (there the
    // transmit) under the transmit type, as the single colours do.
    std::array<std::string, 4> GetPovColorMaps(int slot, float opacity) const;
    std::array<std::string, 4> GetPovPatternColorMaps(int slot, float opacity) const;
    // The colour maps of this material let through what the transmit type
    // and alpha ask, as its mono colour does: the volume box's, which
    // encloses the volume the views show and must not close it. A property
    // of where the material sits: an assignment keeps it, a copy has it off.
    void SetMapsLetThrough(bool on) { mapsLetThrough = on; }
    std::string GetPovGrassDeclares(const double camera[3], const std::string& ground, const std::string& flower,
                                    const std::string& grass) const;
    std::string GetPovGrassTexture(const std::string& finishName) const;

    ConfItemList_cls itemList;

    ConfItemUINT_cls colorType;
    ConfItemFLOATARRAY_cls colorArray;
    ConfItemUINT_cls mappingType;
    ConfItemUINT_cls mappingCoord;
    ConfItemUINT_cls patternType;
    ConfItemUINT_cls pluginType;
    ConfItemFLOATARRAY_cls mappingPos;
    ConfItemFLOAT_cls mappingScale;
    ConfItemFLOAT_cls mappingTurb;
    ConfItemUINT_cls mappingAxis;
    ConfItemBOOL_cls mappingRepeat;
    ConfItemBOOL_cls mappingOptional;
    ConfItemFLOAT_cls specular;
    ConfItemFLOAT_cls diffuse;
    ConfItemFLOAT_cls diffuseBack;
    ConfItemFLOAT_cls ambient;
    ConfItemFLOAT_cls roughness;
    ConfItemUINT_cls transmitType;
    ConfItemUINT_cls renderType;
    ConfItemUINT_cls dissolve;
    ConfItemFLOAT_cls alpha;
    ConfItemFLOAT_cls subsurfaceFactor;
    ConfItemFLOAT_cls ior;
    ConfItemFLOAT_cls dispersion;
    ConfItemFLOAT_cls fadeDistance;
    ConfItemFLOATARRAY_cls fadeColorArray;
    ConfItemFLOATARRAY_cls subsurfaceColorArray;
    ConfItemUINT_cls reflectionType;
    ConfItemFLOAT_cls reflectionMin;
    ConfItemFLOAT_cls reflectionMax;
    ConfItemUINT_cls normalPattern[2];
    ConfItemFLOAT_cls normalDegree[2];
    ConfItemFLOAT_cls normalScale[2];
    ConfItemFLOAT_cls normalTurbulence[2];
    ConfItemSTR_cls imagePath;
    ConfItemUINT_cls imageMapping;
    ConfItemUINT_cls imageColoring;
    ConfItemBOOL_cls shadowOn;
    ConfItemBOOL_cls radiosityOn;
    ConfItemBOOL_cls imageOn;
    ConfItemBOOL_cls reflectionOn;

private:
    std::array<float, 4> ScaledColour(float x, float factor) const;
    std::string ColourText(float opacity) const;
    std::string PigmentPart(float opacity, const std::string& colourMap, const std::string& colour0,
                            const std::string& colour1, const std::string& colour2) const;
    std::string ImagePigment(const std::string& colourMap, float opacity) const;
    // The image's POV-Ray type word and its name as a literal; false when
    // the scene leaves the image out.
    bool ImageToWrite(std::string& type, std::string& literal) const;
    // "\tpigment {" + GetPovPigmentBody(body) + "}\n".
    std::string PigmentBlock(const std::string& body) const;

    double* alphaLink = nullptr;
    bool mapsLetThrough = false;
    FilterWithParameter_cls* ownerEntry = nullptr;
    int32_t channel = 0;
    std::string densityFile;
    std::string densityFileTransform;
    std::shared_ptr<const void> life = std::make_shared<int>(0);
};

// ---- the mapping box (one for the program)
struct MappingBox {
    double min[3] = {0.0, 0.0, 0.0};
    double max[3] = {0.0, 0.0, 0.0};
    double angle[4] = {0.0, 0.0, 0.0, 0.0};
    double scale[3] = {0.0, 0.0, 0.0};
    double offset[3] = {0.0, 0.0, 0.0};
    double centre[3] = {0.0, 0.0, 0.0};
    double cos[4] = {1.0, 1.0, 1.0, 1.0};
    double sin[4] = {0.0, 0.0, 0.0, 0.0};
};

const MappingBox& GetMappingBox();
void SetMappingBox(const double min[3], const double max[3], const double angles[4]);
// max - min, an empty (or reversed-to-zero) extent counting as 1.
double GetMappingBoxExtent(int axis);
std::array<double, 3> MapToBoxCoords(const double point[3]);
std::array<double, 3> ScaleToBoxCoords(const double point[3]);
bool IsMappingBoxRotated();

// "PovVolumeInterpolate=" of the shared media settings (0 none,
// 1 tri-linear, 2 tri-cubic).
uint32_t GetPovVolumeInterpolate();
