/*
 * Turns a material's twelve colour floats (ambient, diffuse, specular, four each) into POV-Ray
 * texture text. There are two ways: GetPovMaterialAverageTexture averages a diffuse entry with one
 * for emission and highlight, or goes to SubsurfaceSafeTexture when the finish has a subsurface
 * block, while GetPovMaterialPigmentFinish folds everything into one pigment and finish. The
 * smaller functions write the pieces, some of them for the image layers of MeshMaterialPov.cpp.
 * InstallMeshMaterialText registers an object that forwards to the two ways; apart from that
 * registration the functions only return strings and keep no state.
 */
#include "iso/MeshMaterialText.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "core/CFormat.h"
#include "povray/PovMaterialText.h"
#include "povray/PovSerialize.h"
#include "povray/PovSubsurface.h"

namespace {

// The object's finish put before a layer's own amounts, so that these hold.
std::string FinishFirst(const std::string& finish)
{
    // The blank keeps the finish's last word or number from running into the keyword behind it:
    // "phong 1" becomes "phong 1 ". The cast is needed because std::isspace is undefined for
    // negative char values.
    return finish.empty() || std::isspace(static_cast<unsigned char>(finish.back())) ? finish : finish + " ";
}

// POV-Ray 3.7's subsurface light transport aborts the render (an assertion
// in its diffuse term) when a lit channel reflects nothing or more than all:
// a diffuse amount above 1, or a colour channel of 0, under a finish with a
// subsurface block. Such a material is one layer, its diffuse colour lit by
// diffuse 1 and kept inside (0, 1], the ambient colour its emission and the
// highlight white by the specular colour's mean, as the views light it.
std::string SubsurfaceSafeTexture(const std::string& indent, const float colours[12], float roughness,
                                  const std::string& finish, const std::string& normal, bool filterAlpha,
                                  bool filtered)
{
    const float* ambient = colours;
    const float* diffuse = colours + 4;
    const float* specular = colours + 8;
    float lit[4] = {0.0f, 0.0f, 0.0f, diffuse[3]};
    // The emission below is divided by these values, because POV-Ray multiplies emission by the
    // pigment: ambient 0.1 over a lit channel of 0.5 gives 0.2, which shows as 0.1 again. The
    // divisor must therefore never be 0, which the lower bound of SubsurfaceSafeReflectance
    // ensures.
    for (int k = 0; k < 3; ++k) lit[k] = SubsurfaceSafeReflectance(diffuse[k]);
    // Specular 0.9 0.6 0.3 gives 0.6. The finish leaves out "metallic", which would tint the
    // highlight with the pigment; a negative mean is written as 0.
    const double highlight = (double{specular[0]} + specular[1] + specular[2]) / 3.0;
    return indent + "\t" + GetPovPigmentColour(lit, filterAlpha, filtered) + "\n" + indent + "\tfinish { " +
           FinishFirst(finish) +
           PovSerialize_cls::Format("ambient 0 emission <%.4f,%.4f,%.4f> diffuse 1 specular %f roughness %f}",
                   double{ambient[0]} / lit[0], double{ambient[1]} / lit[1], double{ambient[2]} / lit[2],
                   std::max(0.0, highlight), double{roughness}) +
           normal + "\n";
}

} // namespace

std::string GetPovPigmentColour(const float colour[4], bool filterAlpha, bool filtered)
{
    return "pigment { " + PovSerialize_cls::ColorText(colour, 4, 1, filterAlpha ? 1 : 0, filtered) + "}";
}

std::string GetPovTextureBlock(const std::string& indent, const std::string& pigment, const std::string& finish,
                               const std::string& extra)
{
    std::string text = indent + "texture {\n" + indent + "\tpigment {" + pigment + "}\n" + indent + finish + "\n";
    if (!extra.empty()) text += indent + extra + "\n";
    text += indent + "}\n";
    return text;
}

std::string GetPovColourLayerTexture(const std::string& indent, const float colour[4])
{
    // Filter and transmit add up to 1, so the layer hides nothing: the filter share of the light
    // from below is tinted with the colour and the rest passes unchanged. With 1 everything is
    // tinted, with 0 nothing.
    const float rgbft[5] = {colour[0], colour[1], colour[2], colour[3], 1.0f - colour[3]};
    return indent + "texture { pigment { " + PovSerialize_cls::ColorRgbftText(rgbft, 3) + "}}\n";
}

std::string GetPovFinishText(const std::string& indent, const float emission[3], float diffuse, float specular,
                             float roughness, const std::string& extra)
{
    // Three decimals are written, so a roughness of 0.024336 reaches the scene as 0.024.
    // "metallic" gives the highlight the colour of the pigment.
    return indent + "finish { " + FinishFirst(extra) +
           PovSerialize_cls::Format("ambient 0 emission <%.3f,%.3f,%.3f> diffuse %.3f specular %.3f metallic roughness %.3f",
                   double{emission[0]}, double{emission[1]}, double{emission[2]}, double{diffuse},
                   double{specular}, double{roughness}) +
           "}";
}

std::string GetPovChannelFinish(const std::string& prefix, int channel, float roughness, const std::string& finish,
                                const std::string& normal, int amount)
{
    // The object's finish comes first: a layer's own amounts follow it and
    // hold, or each layer would be lit alike and the colours averaged away.
    // The ambient colour is the emission of the second layer alone.
    std::string text = prefix + "finish { " + FinishFirst(finish);
    // Channel 0 is emission, 1 diffuse and any other value specular. The two amounts not wanted
    // are written as 0 rather than left out, since the object's finish in front may have set them.
    // The roughness matters to the specular channel only.
    if (channel == 0) text += FormatC("ambient 0 emission %d diffuse 0 specular 0", amount);
    else if (channel == 1) text += FormatC("ambient 0 emission 0 diffuse %d specular 0", amount);
    else
        text += PovSerialize_cls::Format("ambient 0 emission 0 diffuse 0 specular %d metallic roughness %f", amount, double{roughness});
    return text + "}" + normal;
}

std::string GetPovEmissionFinish(float roughness, const float ambient[4], const float specular[4],
                                 const std::string& finish, const std::string& normal)
{
    double e[3];
    // This entry's pigment is the specular colour, which POV-Ray multiplies into the emission, so
    // it is divided out here. The 0.002 keeps a specular of 0 from dividing by zero: ambient 0.2
    // then gives 200, which the black pigment turns to nothing. RenderedAmbient repeats this
    // formula for the views.
    for (int k = 0; k < 3; ++k) e[k] = (2.0 * ambient[k]) / (double{specular[k]} + 0.002);
    return "finish { " + FinishFirst(finish) +
           PovSerialize_cls::Format("ambient 0 emission rgb <%.4f,%.4f,%.4f> diffuse 0 specular 2 metallic roughness %f ", e[0],
                   e[1], e[2], double{roughness}) +
           "}" + normal;
}

std::string GetPovMaterialAverageTexture(const std::string& indent, const float colours[12], float roughness,
                                         const std::string& finish, const std::string& normal, bool filterAlpha,
                                         bool filtered)
{
    const float* ambient = colours;
    const float* diffuse = colours + 4;
    const float* specular = colours + 8;
    // Decided before anything is written, because the average below lights its first entry with
    // diffuse 2, which subsurface transport does not bear. Both ways return only the inside of a
    // texture; the caller writes the braces around it.
    if (FinishHasSubsurface(finish))
        return SubsurfaceSafeTexture(indent, colours, roughness, finish, normal, filterAlpha, filtered);
    const std::string inner = indent + "\t";
    // The normal goes into both entries, one through each finish helper. The diffuse and specular
    // amounts of 2 come down to 1 when the two entries are averaged.
    return inner + "average\n" + inner + "texture_map {\n" + inner + "\t[" + GetPovPigmentColour(diffuse, filterAlpha, filtered) +
           GetPovChannelFinish(" ", 1, roughness, finish, normal, 2) + "]\n" + inner + "\t[" +
           GetPovPigmentColour(specular, filterAlpha, filtered) + " " +
           GetPovEmissionFinish(roughness, ambient, specular, finish, normal) + "]\n" + inner + "}\n";
}

std::string GetPovMaterialPigmentFinish(const std::string& indent, const float colours[12], float roughness,
                                        const std::string& finish, bool filterAlpha, bool noDiffuse, bool filtered)
{
    const float* diffuse = colours + 4;
    const float* specular = colours + 8;
    const double diffuseLength = std::sqrt(double{diffuse[0]} * diffuse[0] + double{diffuse[1]} * diffuse[1] +
                                           double{diffuse[2]} * diffuse[2]);
    const double specularLength = std::sqrt(double{specular[0]} * specular[0] + double{specular[1]} * specular[1] +
                                            double{specular[2]} * specular[2]);
    // The one metallic highlight takes the diffuse colour, so only its strength can follow the
    // specular colour: diffuse 0.6 0 0.8 (length 1) and specular 0.3 0.4 0 (length 0.5) give 0.5.
    // A black diffuse colour gets no highlight, which also avoids a division by zero.
    const double ratio = diffuseLength == 0.0 ? 0.0 : specularLength / diffuseLength;
    std::string colour;
    // FilterAlpha is written as a name for POV-Ray to work out, so the scene must declare it ahead
    // of this text. With a diffuse alpha of 1 and FilterAlpha 1 the fourth component is 0, which
    // is opaque.
    if (filterAlpha)
        colour = PovSerialize_cls::Format(filtered ? "rgbf <%f,%f,%f,1-%f*FilterAlpha>" : "rgbt <%f,%f,%f,1-%f*FilterAlpha>", double{diffuse[0]}, double{diffuse[1]},
                         double{diffuse[2]}, double{diffuse[3]});
    else
        colour = PovSerialize_cls::ColorText(diffuse, 4, 1, 0, filtered);
    float emission[3];
    // The pigment multiplies the emission, so the ambient is divided by the diffuse colour: 0.1
    // over 0.5 gives 0.2. A channel with diffuse 0 keeps its ambient undivided.
    for (int k = 0; k < 3; ++k) emission[k] = diffuse[k] != 0.0f ? colours[k] / diffuse[k] : colours[k];
    std::string text = indent + "\tpigment {" + colour + "}\n" + indent + "\tfinish {" +
                       PovSerialize_cls::Format(" emission <%.4f,%.4f,%.4f> diffuse %f specular %f", double{emission[0]},
                               double{emission[1]}, double{emission[2]}, noDiffuse ? 0.0 : 1.0, ratio);
    // Continues the specular number just written, as in "specular 0.500000*FilterAlpha", so
    // nothing may be put between the two.
    if (filterAlpha) text += "*FilterAlpha ";
    text += PovSerialize_cls::Format(" metallic roughness %f", double{roughness});
    // Here the object's finish comes last, unlike in the functions that use FinishFirst: where
    // both name the same amount, the object's holds.
    return text + finish + "}\n";
}

namespace {

// Lets the povray code reach the functions above through its own interface. It holds no data, so
// one constant object serves every caller.
class MeshMaterialTextBuilder_cls final : public PovMaterialTextBuilder {
public:
    std::string PigmentFinish(const std::string& indent, const float colours[12], float roughness,
                              const std::string& finish, bool filterAlpha, bool noDiffuse,
                              bool filtered) const override
    {
        return GetPovMaterialPigmentFinish(indent, colours, roughness, finish, filterAlpha, noDiffuse, filtered);
    }
    // The unnamed flag is not passed on: the average texture has no variant for it.
    std::string AverageTexture(const std::string& indent, const float colours[12], float roughness,
                               const std::string& finish, const std::string& normal, bool filterAlpha,
                               bool, bool filtered) const override
    {
        return GetPovMaterialAverageTexture(indent, colours, roughness, finish, normal, filterAlpha, filtered);
    }
};

const MeshMaterialTextBuilder_cls meshMaterialTextBuilder;

} // namespace

void InstallMeshMaterialText(bool install)
{
    // Only the address is handed over. The builder has static storage, so the pointer holds while
    // the program runs and nobody may delete it; false puts nullptr in its place.
    SetPovMaterialTextBuilder(install ? &meshMaterialTextBuilder : nullptr);
}
