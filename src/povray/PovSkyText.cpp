// The sky page's settings as POV-Ray scene text: the background or sky
// sphere, then the cloud layers or the star fields with their object.
#include <algorithm>
#include <string>

#include "core/CFormat.h"
#include "povray/PovSerialize.h"
#include "povray/PovSkyPage.h"

namespace {

// The outside package's object names, by nebula type 1..16. The choice shows
// entry 15 as "Metero1"; the package names it "Meteor1".
const char* const kNebulaNames[PovSkyPage_cls::kNebulaTypes - 1] = {
    "Nebula1", "Nebula2", "Nebula3", "Nebula4", "Nebula5", "Nebula6",  "Galaxy1", "Galaxy2",
    "Galaxy3", "Galaxy4", "Galaxy5", "Comet1",  "Comet2",  "Comet3",   "Meteor1", "Meteor2"};

// Turns that point the object along +x, -x, +y, -y, +z, -z.
const float kNebulaTurns[PovSkyPage_cls::kNebulaDirections][3] = {{0, 90, 0},  {0, -90, 0}, {-90, 0, 0},
                                                                   {90, 0, 0}, {0, 0, 0},   {180, 0, 0}};

const char kStarInclude[] = "#include \"galaxy/GALAXY.SF\"\n";
const char kObjectInclude[] = "#include \"galaxy/GALAXY.OBJ\"\n";

// A value read from an edited file, held within the table it indexes.
uint32_t HeldIndex(uint32_t value, uint32_t count) { return std::min(value, count - 1); }

std::string Rgb(const float colour[3]) { return PovSerialize_cls::AppendVec3fN("rgb", colour, 8); }

bool IsBlack(const float colour[3]) { return colour[0] == 0.0f && colour[1] == 0.0f && colour[2] == 0.0f; }

} // namespace

std::string PovSkyPage_cls::WriteBackground(bool radiosityOn) const
{
    std::string text;
    const uint32_t sphere = HeldIndex(skySphereType.value, kSkySphereTypes);
    if (sphere == 0) {
        text += "background { " + Rgb(bgColour0.values) + "}";
    } else {
        // The gradient runs along z from -1 to 1: colour 0 at the horizon,
        // colour 1 at the zenith and, for the full sphere, at the nadir too.
        text += "sky_sphere {\n\tpigment {\n\t\tgradient z\n\t\tcolor_map {\n";
        // Without this entry the map starts at 0.5, and POV-Ray uses the first entry for
        // everything below it, so the hemisphere keeps colour 0 under the horizon.
        if (sphere == 2)
            text += "\t\t\t[ 0.0 color " + Rgb(bgColour1.values) + "]\n";
        text += "\t\t\t[ 0.5 color " + Rgb(bgColour0.values) + "]\n";
        text += "\t\t\t[ 1.0 color " + Rgb(bgColour1.values) + "]\n";
        // The gradient covers 0 to 1; scaling by 2 and moving by -1 stretches that over z from -1
        // to 1. So z = -1 reads entry 0.0, z = 0 reads 0.5 and z = 1 reads 1.0.
        text += "\t\t}\n\t\tscale 2\n\t\ttranslate -1\n\t}\n}";
    }
    // Neither branch above ends its last line, so the first newline does that and the second
    // leaves the empty line.
    text += "\n\n";
    switch (HeldIndex(bgType.value, kBGTypes)) {
    case 1:
        text += WriteCloudLayers(radiosityOn);
        break;
    case 2:
        text += WriteStarField();
        break;
    default:
        break;
    }
    return text;
}

std::string PovSkyPage_cls::WriteCloudLayers(bool radiosityOn) const
{
    // The noise level at which cloud begins: cloudyness 0.8 gives 0.2, so more of the noise lies
    // above it and more sky is covered.
    const float crit0 = 1.0f - cloudyness.value;
    const uint32_t type = HeldIndex(cloudType.value, kCloudTypes);
    // The brace stays open here; each case below has to close it.
    std::string text = "#declare CloudFunction = function {";
    switch (HeldIndex(cloudFade.value, kCloudFades)) {
    case 0:
        text += "f_bozo(x,y,z) }";
        break;
    case 1:
        // Divides the noise by a term that grows with distance from the z axis. With cloudScale 1
        // the divisor at distance 100 is 2, so the noise is halved there and clouds thin out far
        // away.
        text += PovSerialize_cls::Format("f_bozo(x,y,z) / (%g*sqrt(x*x + y*y)+1) }", 0.01 * cloudScale.value);
        break;
    default:
        // Fades the gap below 1 instead, so distant sky fills with cloud. With cloudScale 1 the
        // divisor at distance 100 is 3, and a noise of 0.4 becomes 1 - 0.6 / 3 = 0.8.
        text += PovSerialize_cls::Format("1 - (1 - f_bozo(x,y,z)) / (%g*sqrt(x*x + y*y)+1) }", 0.02 * cloudScale.value);
        break;
    }
    text += "\n";

    text += "#macro CloudLayer(Height, CloudCrit)\n";
    text += "plane{<0,0,1>,0 hollow\n";
    // Adding 0.01*Height to z makes each layer sample a different slice of the noise, so stacked
    // layers differ gradually instead of repeating one pattern.
    text += PovSerialize_cls::Format("\ttexture{ pigment{ function { CloudFunction (x,y,z + 0.01*Height) } turbulence %f scale %f\n",
                    static_cast<double>(cloudTurbulence.value), static_cast<double>(cloudScale.value));
    text += "\t\tcolor_map {\n";
    // Under radiosity the clouds are lit by the scene, so they start white;
    // otherwise they start in the background colour and carry their own light.
    const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    const float horizon[4] = {bgColour0.values[0], bgColour0.values[1], bgColour0.values[2], 1.0f};
    // The fourth component is transmittance, 1 in both colours, so a cloud's edge starts fully
    // clear and only its tint differs.
    text += "\t\t\t[ CloudCrit rgbt" + PovSerialize_cls::AppendVec4f("", radiosityOn ? white : horizon, 8) + "]\n";
    // A single layer must look solid by itself and transmits only 0.1; stacked layers add up, so
    // each transmits 0.8 or 0.85. Every case closes the color_map and the pigment but leaves the
    // texture open for the finish line below.
    switch (type) {
    case 0:
        text += "\t\t\t[CloudCrit+0.1 rgbt <1,1,1,0.1>]\n";
        text += "\t\t\t[1.0 rgbt <0.5,0.5,0.5,0.1>]} }\n";
        break;
    case 1:
        text += "\t\t\t[CloudCrit+0.1 rgbt <1,1,1,0.8>]} }\n";
        break;
    default:
        text += "\t\t\t[CloudCrit+0.1 rgbt <1,1,1,0.85>]} }\n";
        break;
    }
    if (type != 0)
        text += PovSerialize_cls::Format("\t\tfinish {ambient 0 diffuse 0,%f} }\n", static_cast<double>(radiosityOn ? 0.6f : 2.0f));
    else if (radiosityOn)
        text += "\t\tfinish {ambient 0 diffuse 0,1} }\n";
    else
        text += "\t\tfinish {ambient 1 diffuse 0} }\n";
    // The plane still passes through the origin here, so scaling enlarges its pattern without
    // moving it. The translation must come after, or the height would be scaled too.
    text += "\tscale 100 + Height*0.6\n";
    text += "\ttranslate z*(100+Height) }\n";
    text += "#end\n\n";

    if (type == 0) {
        text += PovSerialize_cls::Format("CloudLayer(0, %f)\n", static_cast<double>(crit0));
        return text;
    }
    // The stacked layers bring their own parallel light, so that the scene's
    // lights neither light them nor are shadowed by them.
    text += "light_group{\n";
    text += "\tlight_source{\n";
    text += "\t\t< 288675, 288675, 288675 >\n";
    text += radiosityOn ? "\t\tcolor rgb < 2.4, 2.4, 2.4 >\n" : "\t\tcolor rgb < 1.2, 1.2, 1.2 >\n";
    text += "\t\tparallel\n";
    text += "\t}\n";
    if (type == 1) {
        // Height and threshold rise together, so higher layers cover less and the clouds narrow
        // upwards. With crit0 0.5 the last of these eight calls is CloudLayer(28,0.78); the
        // twelve-layer variant ends with CloudLayer(33,0.83).
        for (int j = 0; j < 8; ++j) text += PovSerialize_cls::Format("\tCloudLayer(%d,%g)\n", 4 * j, crit0 + 0.04 * j);
    } else {
        for (int k = 0; k < 12; ++k) text += PovSerialize_cls::Format("\tCloudLayer(%d,%g)\n", 3 * k, crit0 + 0.03 * k);
    }
    text += "\tglobal_lights off\n";
    text += "}\n";
    return text;
}

// Includes the same star file three times, with the declarations ahead of each include acting as
// its arguments. Their order therefore matters: a declaration moved below its include would miss
// that pass.
std::string PovSkyPage_cls::WriteStarField() const
{
    const int32_t stars = starCount.value;
    std::string text;
    // A starCount of 20 gives 2000 stars in this pass, then 500 and 200 in the two that follow.
    text += FormatC("#declare star_count = %d;\n", 100 * stars);
    text += "#declare star_scale = .4;\n";
    text += kStarInclude;
    text += "#declare galaxy_seed = 2;\n";
    text += FormatC("#declare star_count = %d;\n", 25 * stars);
    text += "#declare star_colour = <1, .6, .5>;\n";
    text += "#declare star_scale = 0.5;\n";
    text += kStarInclude;
    text += "#declare galaxy_seed = 5;\n";
    text += FormatC("#declare star_count = %d;\n", 10 * stars);
    text += "#declare star_type = 3;\n";
    text += "#declare star_colour = <.7, .9, 1>;\n";
    text += "#declare star_scale = 0.75;\n";
    text += kStarInclude;

    const uint32_t type = HeldIndex(nebulaType.value, kNebulaTypes);
    // Leaving here keeps the object include out of the scene when no object is chosen.
    if (type == 0)
        return text;
    text += "#declare galaxy_declare_only = true;\n";
    text += "#declare galaxy_colour1 = 1.2 * " + PovSerialize_cls::AppendVec3fN("", nebulaColour1.values, 8) + ";\n";
    // Colour 1 is written in any case, but a black colour 2 or 3 gets no declaration. Colour 3 is
    // black by default, so its line is normally absent.
    if (!IsBlack(nebulaColour2.values))
        text += "#declare galaxy_colour2 = " + PovSerialize_cls::AppendVec3fN("", nebulaColour2.values, 8) + ";\n";
    if (!IsBlack(nebulaColour3.values))
        text += "#declare galaxy_colour3 = " + PovSerialize_cls::AppendVec3fN("", nebulaColour3.values, 8) + ";\n";
    text += "#declare galaxy_pattern_origin = x * 1;\n";
    text += "#declare galaxy_turb_origin = x * -4;\n";
    // Type 0 has returned above, so the index cannot fall below 0; type 7 reads entry 6,
    // "Galaxy1".
    text += std::string("#declare galaxy_object_name = \"") + kNebulaNames[type - 1] + "\"\n";
    text += PovSerialize_cls::Format("#declare galaxy_object_scale = %f;\n", static_cast<double>(nebulaScale.value));
    text += PovSerialize_cls::Format("#declare galaxy_object_flatten = %f;\n", static_cast<double>(nebulaFlat.value));
    text += "#declare galaxy_object_position = <0, 0, 0>;\n";
    text += "#declare galaxy_cluster_name = \"\"\n";
    text += kObjectInclude;
    text += "object {\n";
    text += "\t_GX_object scale galaxy_object_scale * <1, 1-galaxy_object_flatten, 0>\n";
    text += "translate z rotate <-1, 1, 0> * galaxy_object_position\n";
    const float* turn = kNebulaTurns[HeldIndex(nebulaDirection.value, kNebulaDirections)];
    // The roll about z comes first, while the object still lies on that axis; the turn then points
    // it in its direction. In the other order the roll would swing it away from that direction.
    // For +y the turn is <-90, 0, 0>.
    text += "scale galaxy_distance rotate " + PovSerialize_cls::AppendVec3g("", 0.0f, 0.0f, nebulaRotate.value) +
            " rotate " + PovSerialize_cls::AppendVec3g("", turn[0], turn[1], turn[2]) + " }\n";
    return text;
}
