#pragma once
// The two texture bodies of a mesh material, as the mesh code builds them.
//
// PovSerialize_cls::AppendTexture wraps one of these bodies in a "texture {"
// block, but the bodies themselves (colour layers and finishes that imitate
// ambient, diffuse and specular colours) belong to the mesh materials. The
// mesh code installs its builder here at start-up; until one is installed the
// texture block is written with an empty body, which POV-Ray reads as its
// default texture.
//
// Colours are twelve floats: ambient r, g, b, a, diffuse r, g, b, a, specular
// r, g, b, a; `filtered` writes the alpha as a filter ("rgbf") rather than
// as transmit. The builder is called from the GUI thread and from writer
// threads alike, so it keeps no state.
#include <string>

class PovMaterialTextBuilder {
public:
    virtual ~PovMaterialTextBuilder() = default;

    // A pigment line and a finish line (GetPovMaterialPigmentFinish).
    virtual std::string PigmentFinish(const std::string& indent, const float colours[12], float roughness,
                                      const std::string& finish, bool filterAlpha, bool noDiffuse,
                                      bool filtered) const = 0;

    // An "average" texture map of two layers (GetPovMaterialAverageTexture).
    virtual std::string AverageTexture(const std::string& indent, const float colours[12], float roughness,
                                       const std::string& finish, const std::string& normal, bool filterAlpha,
                                       bool noDiffuse, bool filtered) const = 0;
};

// The installed builder, or nullptr.
const PovMaterialTextBuilder* GetPovMaterialTextBuilder();
// Installs a builder (not owned); nullptr removes it.
void SetPovMaterialTextBuilder(const PovMaterialTextBuilder* builder);
