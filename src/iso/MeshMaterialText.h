#pragma once
// The POV-Ray text of mesh materials: colour layers and finishes that
// imitate OpenGL's ambient, diffuse and specular colours in POV-Ray's terms.
//
// Colours are twelve floats: ambient r, g, b, a, diffuse r, g, b, a,
// specular r, g, b, a. Every function reads only its arguments (the writer
// threads and the GUI thread call them alike) and writes numbers in the "C"
// locale. The finish and normal texts come from the user object's settings
// and are inserted as they are.
#include <string>

// "pigment { " + the colour (4 decimals, keyword) + "}"; with `filtered`
// the alpha filters ("rgbf") rather than transmits ("rgbt").
std::string GetPovPigmentColour(const float colour[4], bool filterAlpha, bool filtered = false);
// A "texture {" block of a pigment identifier, a finish line and an
// optional extra line, each behind `indent`.
std::string GetPovTextureBlock(const std::string& indent, const std::string& pigment, const std::string& finish,
                               const std::string& extra);
// One line: a texture of one "rgbft" colour whose filter is its alpha.
std::string GetPovColourLayerTexture(const std::string& indent, const float colour[4]);
std::string GetPovFinishText(const std::string& indent, const float emission[3], float diffuse, float specular,
                             float roughness, const std::string& extra);
// A finish lighting one channel (0 emission, 1 diffuse, 2 metallic specular)
// by `amount`.
std::string GetPovChannelFinish(const std::string& prefix, int channel, float roughness, const std::string& finish,
                                const std::string& normal, int amount);
// The ambient colour as emission relative to the specular colour.
std::string GetPovEmissionFinish(float roughness, const float ambient[4], const float specular[4],
                                 const std::string& finish, const std::string& normal);

// The body of an "average" texture of a diffuse layer and a highlight layer.
// Under a finish with a subsurface block it is one layer instead, lit within
// what POV-Ray's subsurface transport renders (no diffuse amount above 1, no
// colour channel of 0).
std::string GetPovMaterialAverageTexture(const std::string& indent, const float colours[12], float roughness,
                                         const std::string& finish, const std::string& normal, bool filterAlpha,
                                         bool filtered = false);
// A pigment line and a finish line; the caller's colours are not changed.
std::string GetPovMaterialPigmentFinish(const std::string& indent, const float colours[12], float roughness,
                                        const std::string& finish, bool filterAlpha, bool noDiffuse,
                                        bool filtered = false);

// Puts the two bodies above behind PovSerialize_cls::AppendTexture (true) or
// takes them away again (false). The program does it once at start-up and at
// exit.
void InstallMeshMaterialText(bool install);
