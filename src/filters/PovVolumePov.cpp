// The Volume entry's POV-Ray text: the slot's density as participating media.
//
// Per drawing-box node the entry declares two density functions over the
// slot's DF3 files, a density-profile macro on them (blended in time, nested
// into the child's finer data, or plain), the shade offset and an interior
// macro holding up to two media blocks; the data controller then wraps the
// interior calls of all slots into one density container per node.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "core/CFormat.h"
#include "core/DF3SeqCtrl.h"
#include "core/MessageBox.h"
#include "filters/FilterParamList.h"
#include "filters/PovFog.h"
#include "filters/PovVolume.h"
#include "povray/LightSphereText.h"
#include "povray/PovRay.h"
#include "povray/PovSerialize.h"
#include "render/PreviewProperty.h"

namespace {

std::string Utf8(const wxString& text) { return text.utf8_string(); }

// A name is written once per scene: true when it was new (and is now noted).
bool NoteOnce(std::vector<wxString>& names, const std::string& name)
{
    // The lists hold wxString while the scene text is built in UTF-8, so the name is converted
    // before the search. The lookup is linear and exact, and a name that is found leaves the list
    // as it was.
    const wxString key = wxString::FromUTF8(name);
    if (std::find(names.begin(), names.end(), key) != names.end()) return false;
    names.push_back(key);
    return true;
}

// An index past the end yields a reference to a static empty string, which the writers below read
// as "no data". Any other reference points into the caller's vector and lasts only as long as that
// vector stays unchanged.
const wxString& VolumeFileAt(const std::vector<wxString>& files, size_t index)
{
    static const wxString kNone;
    return index < files.size() ? files[index] : kNone;
}

bool PreviewShadingOn()
{
    // Without preview properties shading counts as off, and the absorption then stays in the first
    // medium unless a complement moves it.
    const PreviewProperty_cls* preview = GetPreviewProperty();
    return preview && preview->shading.value == 1;
}

// The product of the tree's depth factors of the levels above the node's.
float DepthFactor(int32_t depth)
{
    // Depth 2 gives depthFactors[0] * depthFactors[1]; depth 0, or no PovRay object, gives 1.
    // Levels past the fifth add no further factor, which keeps the index within 0 to 4.
    float k = 1.0f;
    const PovRay_cls* povRay = PovVolume_cls::GetPovRay();
    if (!povRay) return k;
    for (int32_t level = 0; level < std::min(depth, 5); ++level) k *= povRay->depthFactors[level];
    return k;
}

// The inset of the density container from the data box.
double BoxMargin()
{
    // The PovRay object's margin goes first. Without one the common setting serves as a power of
    // ten: -3 gives a margin of 0.001.
    if (const PovRay_cls* povRay = PovVolume_cls::GetPovRay()) return povRay->boxMargin;
    return std::pow(10.0, static_cast<double>(PovVolume_cls::GetCommon().splitBox.value));
}

float Sum3(const float v[3]) { return v[0] + v[1] + v[2]; }

// The nested form's coordinates into the child's data: s*x[+o] per axis.
std::string NestCoordinates(const PovNodeValues& node)
{
    // A scale of 2 with an offset of 0.5 on x reads 2*x+0.5. A negative offset brings its own
    // minus sign, so only a positive one needs the plus, and a zero offset is left out.
    static const char* const kAxes[3] = {"*x", "*y", "*z"};
    std::string text;
    for (int axis = 0; axis < 3; ++axis) {
        if (axis > 0) text += ",";
        text += PovSerialize_cls::NumberText(node.nestScale[axis]);
        text += kAxes[axis];
        const float offset = node.nestOffset[axis];
        if (offset > 0.0f) text += "+";
        if (offset != 0.0f) text += PovSerialize_cls::NumberText(offset);
    }
    return text;
}

// The multiplier of the noise coordinates: the integer part of 1 / scale,
// held within the int range; 0 (no noise) for a scale not above 0.
int32_t NoiseFactor(float scale)
{
    // Written as a negated comparison so that a NaN ends here too. A scale of 0.3 gives 3, while a
    // scale above 1 gives 0 and so also means no noise. The cap below matters for tiny scales,
    // whose reciprocal would not fit the cast.
    if (!(scale > 0.0f)) return 0;
    const double factor = std::floor(1.0 / static_cast<double>(scale));
    return static_cast<int32_t>(std::min(factor, static_cast<double>(std::numeric_limits<int32_t>::max())));
}

} // namespace

// Returns the declarations of DF3A_ and, when blending, DF3B_ for one node. The name is the
// entry's id suffix followed by the node's, and the profile macro builds its function names the
// same way, so both must change together. A name already noted for this scene yields empty text
// instead of a second declaration.
std::string PovVolume_cls::WriteDensityFunctions(const std::string& suffix, const std::vector<wxString>& files,
                                                 bool blend, float fraction)
{
    const std::string name = Utf8(GetIdSuffix()) + suffix;
    if (!NoteOnce(DensityFunctionNames(), name)) return {};

    const size_t slot = static_cast<size_t>(GetSlotIndex());
    // An empty or refused file still produces a declaration, a function that is 0 everywhere, so
    // that a profile naming the identifier does not stop the scene from parsing.
    auto function = [&](const char* prefix, const wxString& file) {
        std::string text = std::string("#declare ") + prefix + name + "=function{\n\tpattern{\n";
        std::string literal;
        // A refused name has been reported; it reads as no data.
        if (file.empty() || !PovSerialize_cls::FileNameLiteral(Utf8(file), literal)) {
            text += "\t\tfunction { 0 }\n";
        } else {
            text += "\t\tdensity_file df3 " + literal + "\n";
            text += FormatC("\t\tinterpolate %u\n", GetCommon().interpolate.value);
        }
        text += "\t\t//scale <1.00392,1.00392,1.03226>\n";
        text += "\t} }\n";
        return text;
    };
    // The list holds the files of the first time at the slot's index and those of the second time
    // four places later: slot 1 reads entries 1 and 5. The second function is left out when its
    // weight would be 0.
    std::string text = function("DF3A_", VolumeFileAt(files, slot));
    if (blend && fraction != 0.0f) text += function("DF3B_", VolumeFileAt(files, slot + 4));
    return text;
}

// Tells whether the colouring slot has a Volume entry to supply the density functions that a CLR
// profile names. No colouring slot, or the entry's own slot, needs no lookup and counts as
// present.
bool PovVolume_cls::HasColouringSource()
{
    const int32_t colouring = GetColouringSlot();
    const int32_t own = GetSlotIndex();
    if (colouring < 0 || colouring == own) return true;
    // The first character of the id suffix is the slot digit: for "200" coloured by slot 0 the
    // entry looked for is "000".
    const wxString sourceId = wxString::Format(wxT("%d"), colouring) + GetIdSuffix().Mid(1);
    bool found = false;
    if (DF3SeqCtrl_cls* controller = GetDF3SeqCtrl()) {
        auto* source = dynamic_cast<FilterParamList_cls*>(&controller->GetSlotParams(colouring));
        found = source && source->FindVolumeById(sourceId);
    }
    // This check runs for the profile and again for each medium, so the id last warned about is
    // kept and the message appears once per missing source. Finding the source clears it, and a
    // later loss is told again.
    if (!found && warnedColouringId != sourceId) {
        warnedColouringId = sourceId;
        ShowMessageBox(nullptr,
                       wxString::Format(_("%s is coloured by data slot %d, which has no Volume entry %s: the scene "
                                          "colours it by its own data."),
                                        GetFilterName(), colouring, GetFilterDisplayName(kKindVolume) + sourceId),
                       _("POV-Ray"));
    }
    if (found) warnedColouringId.clear();
    return found;
}

std::string PovVolume_cls::WriteDensityProfile(const std::vector<wxString>& files, const PovNodeValues& node,
                                               bool blend, float fraction)
{
    const std::string id = Utf8(GetIdSuffix());
    const std::string name = id + node.suffix;
    if (!NoteOnce(DensityProfileNames(), name)) return {};

    const int32_t slot = GetSlotIndex();
    // The entry's own profile uses one name for both the macro and its functions. The colouring
    // profile below differs: its macro keeps this entry's name plus CLR, but its functions are
    // those of the colouring slot.
    std::string text = WriteDensityProfileMacro(name, name, VolumeFileAt(files, static_cast<size_t>(slot)), node, blend,
                                                fraction);
    const int32_t colouring = GetColouringSlot();
    if (colouring >= 0) {
        // The colouring slot's entry of the same number bears this name with
        // the slot digit exchanged ("200" is coloured through "000").
        std::string colouringName = name;
        const std::string own = std::to_string(slot);
        if (const size_t at = colouringName.find(own); at != std::string::npos)
            colouringName.replace(at, own.size(), std::to_string(colouring));
        std::printf("Check!! %d %d\n", slot, colouring);
        std::fflush(stdout);
        // WriteMedia calls the CLR macro under the same test, so declaration and call appear or
        // vanish together. An entry coloured by its own slot passes too and gets a CLR macro over
        // its own functions.
        if (HasColouringSource()) {
            text += WriteDensityProfileMacro(name + "CLR", colouringName,
                                             VolumeFileAt(files, static_cast<size_t>(colouring)), node, blend, fraction);
        }
    }
    return text;
}

std::string PovVolume_cls::WriteDensityProfileMacro(const std::string& macroName, const std::string& functionName,
                                                    const wxString& file, const PovNodeValues& node, bool blend,
                                                    float fraction)
{
    // WriteInteriorMacro has the same condition, so an entry with neither valid data nor a valid
    // isosurface loses the profile and the interior that would call it together.
    if (!IsValid() && !(list && list->HasValidIsosurfaceOn(GetFullName()))) return {};
    // The two weights add up to 0.9998: a fraction of 0.25 gives 0.7498 and 0.25. The cap keeps
    // the first weight from going clearly negative as the fraction nears 1.
    if (fraction > 0.9998f) fraction = 0.9998f;

    const std::string& f = functionName;
    std::string text = "\n#macro DensityProfile_" + macroName + " ( VTranslate, VScale, colorMap)\ndensity{\n";
    // Without a file the density block stays empty, but the macro is still declared and a medium
    // can call it.
    if (!file.empty()) {
        // Blending in time applies only to nodes at the deepest level. A node above it takes the
        // nested form, which reads the DF3A functions alone.
        if (blend && fraction != 0.0f && !node.aboveDeepestLevel) {
            const float first = static_cast<float>(0.9998 - static_cast<double>(fraction));
            text += "\tfunction { " + PovSerialize_cls::NumberText(first) + " * DF3A_" + f + "(x,y,z) + " +
                    PovSerialize_cls::NumberText(fraction) + " * DF3B_" + f + "(x,y,z) }\n";
        } else if (node.aboveDeepestLevel) {
            auto n = [](float v) { return PovSerialize_cls::NumberText(v); };
            const float* lo = node.nestLower;
            const float* hi = node.nestUpper;
            // The two tests are exact complements, and each comparison counts as 1 or 0 in a
            // POV-Ray function. A point on a bound belongs to the outside, so every point takes
            // its density from exactly one of the two terms.
            const std::string outside = "(x<=" + n(lo[0]) + ")|(x>=" + n(hi[0]) + ")|(y<=" + n(lo[1]) + ")|(y>=" +
                                        n(hi[1]) + ")|(z<=" + n(lo[2]) + ")|(z>=" + n(hi[2]) + ")";
            const std::string inside = "(x>" + n(lo[0]) + ")&(x<" + n(hi[0]) + ")&(y>" + n(lo[1]) + ")&(y<" +
                                       n(hi[1]) + ")&(z>" + n(lo[2]) + ")&(z<" + n(hi[2]) + ")";
            text += "\tfunction {(\n";
            text += "\t\t(" + outside + ") * DF3A_" + f + "(x,y,z) +\n";
            // The child's function bears the parent's name with a 0 appended, so DF3A_200 hands
            // over to DF3A_2000 inside the nested box. That function has to be declared before the
            // macro is called.
            text += "\t\t(" + inside + ") * DF3A_" + f + "0(" + NestCoordinates(node) + "))\n";
            // The noise is part of the nested form only. It multiplies the density by 1 - 0.25 *
            // pattern, so a pattern value of 0.8 leaves 80 percent. Noise 2 picks f_agate, other
            // nonzero values f_noise3d.
            const int32_t q = NoiseFactor(data.noiseScale.value);
            if (q > 0 && data.noise.value != 0) {
                const std::string coordinates = FormatC("x*%d,y*%d,z*%d", q, q, q);
                const char* pattern = data.noise.value == 2 ? "f_agate(" : "f_noise3d(";
                text += std::string("\t\t* (1-") + pattern + coordinates + ")*0.25)\n";
            }
            text += "\t}\n";
        } else {
            text += "\tfunction {  DF3A_" + f + "(x,y,z) }\n";
        }
        // The scale comes before the translation, so the shade offset passed as VTranslate is not
        // scaled along with the data.
        text += "\tfrequency 0\n\tscale VScale\n\ttranslate VTranslate\n\tcolor_map { colorMap }\n";
    }
    text += "}\n#end\n";
    return text;
}

std::string PovVolume_cls::WritePov(const std::string& suffix, const wxString& voxelScale, float detailLevel,
                                    int32_t depth, double baseAlpha, const PovNodeValues& node)
{
    const std::string name = Utf8(GetIdSuffix()) + suffix;
    if (!NoteOnce(InteriorNames(), name)) return {};
    // The offset must be declared under this very name, because the shade medium in the interior
    // macro refers to it as ShadeOffset_ plus the name.
    std::string text = PovSerialize_cls::Vec3dText("#declare ShadeOffset_" + name + "=", node.shadeOffset, 12);
    text += ";\n";
    text += WriteInteriorMacro(name, Utf8(voxelScale), detailLevel, depth, baseAlpha, node);
    return text;
}

std::string PovVolume_cls::WriteInteriorMacro(const std::string& name, const std::string& scale, float detailLevel,
                                              int32_t depth, double baseAlpha, const PovNodeValues& node)
{
    if (!IsValid() && !(list && list->HasValidIsosurfaceOn(GetFullName()))) return {};
    std::string text = "#macro INTERIOR_" + name + " ()\ninterior {\n";

    const bool shading = PreviewShadingOn();
    const double c = baseAlpha;
    const float k = DepthFactor(depth);
    const double emission = data.emission.value;
    const double absorption = data.absorption.value;
    const double complement = data.complementaryAbsorption.value;

    float e[3];
    float a[3];
    float s[3];
    for (int i = 0; i < 3; ++i) {
        e[i] = static_cast<float>(c * emission * k);
        // Absorption goes into one medium only. When shading is on or a complement is set it is
        // left out here and written to the shade medium below; keeping it in both would darken the
        // volume twice.
        a[i] = shading || absorption == 0.0 || complement != 0.0 ? 0.0f : static_cast<float>(c * absorption * k);
        s[i] = static_cast<float>(c * data.scatterColor.values[i] * data.scattering.value * k);
    }
    // Periodic data is drawn at unit scale, whatever voxel scale the caller passes.
    const std::string mediaScale = GetCommon().periodic.flag ? std::string("<1, 1, 1>") : scale;
    const std::string profile = "DensityProfile_" + name;
    text += WriteMedia(e, a, s, profile, mediaScale, "<0, 0, 0>", detailLevel, depth, false, node);

    if (shading || (complement != 0.0 && absorption != 0.0)) {
        // The complement strengthens the absorption along a curve that peaks at 1: 0 gives 1, 0.5
        // gives 1.375 and 1 gives 1.5. With shading on and no complement the absorption thus keeps
        // its plain strength and only moves to the shade medium.
        const float k2 = static_cast<float>(1.0 + complement - 0.5 * complement * complement) * DepthFactor(depth);
        const float none[3] = {0.0f, 0.0f, 0.0f};
        float shadeAbsorption[3];
        for (float& v : shadeAbsorption) v = absorption == 0.0 ? 0.0f : static_cast<float>(c * absorption * k2);
        text += WriteMedia(none, shadeAbsorption, none, profile, mediaScale, "ShadeOffset_" + name, detailLevel,
                           depth, true, node);
    }
    text += node.materialInterior + "\n";
    text += "}\n#end\n\n";
    return text;
}

std::string PovVolume_cls::WriteMedia(const float emission[3], const float absorption[3], const float scattering[3],
                                      const std::string& profileName, const std::string& scale,
                                      const std::string& translate, float detailLevel, int32_t depth, bool shade,
                                      const PovNodeValues& node)
{
    // A medium without any effect is dropped rather than written empty. The sums stand for "all
    // channels are zero", which supposes that no channel is negative.
    if (Sum3(emission) == 0.0f && Sum3(absorption) == 0.0f && Sum3(scattering) == 0.0f) return {};
    std::string text = "\tmedia {\n";
    text += "\t\t" + profileName + WriteColorMapCall(translate, scale, shade, false);
    // POV-Ray multiplies the densities of one medium, so the CLR profile colours the medium while
    // the entry's own profile still shapes it.
    if (GetColouringSlot() >= 0 && HasColouringSource())
        text += "\t\t" + profileName + "CLR" + WriteColorMapCall(translate, scale, shade, true);
    text += WriteNodeSampling("\t\t", detailLevel, depth, node);
    if (Sum3(emission) != 0.0f)
        text += PovSerialize_cls::AppendVec3fTrimmed("\t\temission rgb", emission, 4) + "\n";
    if (Sum3(absorption) != 0.0f)
        text += PovSerialize_cls::AppendVec3fTrimmed("\t\tabsorption rgb", absorption, 4) + "\n";
    if (Sum3(scattering) != 0.0f) {
        // The setting counts the scattering types from 0, POV-Ray from 1.
        text += FormatC("\t\tscattering {%u", data.scatterType.value + 1);
        text += PovSerialize_cls::AppendVec3fTrimmed(",rgb", scattering, 4) + " }\n";
    }
    text += "\t}\n";
    return text;
}

std::string PovVolume_cls::WriteColorMapCall(const std::string& translate, const std::string& scale, bool shade,
                                             bool colouring)
{
    // Slot 2 with colour 5 gives CLRMAP25, and CLRMAP25SHADECLR for a colouring profile in the
    // shade medium. The order of the endings is part of the macro's name and must match its
    // declaration.
    std::string map = FormatC("CLRMAP%d%d", GetSlotIndex(), data.color.value);
    if (shade) map += "SHADE";
    if (colouring) map += "CLR";
    return " (" + translate + ", " + scale + ", " + map + "())\n";
}

namespace {

// The sampling lines of a medium, the same in the volume's own media and in
// the media set for every box.
std::string SamplingLines(const PovVolumeCommon_cls& common, const std::string& prefix, int32_t low, int32_t high)
{
    std::string text = FormatC("%sintervals %d\n", prefix.c_str(), common.intervals.value);
    // POV-Ray refuses a minimum above the maximum; the settings keep their values.
    text += FormatC("%ssamples %d,%d\n", prefix.c_str(), std::min(low, high), high);
    text += FormatC("%saa_level %d\n", prefix.c_str(), common.aaLevel.value);
    text += prefix + "aa_threshold " + PovSerialize_cls::NumberText(common.aaThreshold.value) + "\n";
    text += FormatC("%smethod %u\n", prefix.c_str(), common.samplingMethod.value);
    return text;
}

} // namespace

std::string PovVolume_cls::WriteNodeSampling(const std::string& prefix, float detailLevel, int32_t depth,
                                             const PovNodeValues& node)
{
    const PovVolumeCommon_cls& common = GetCommon();
    // More detail raises the sample counts up to double: with a detail level of 0.5 a count of 10
    // becomes 15, and levels above 1 add nothing more.
    const double x = std::min(detailLevel, 1.0f);
    int32_t low = data.useLocalSet.flag ? data.sampleMin.value : common.sampleMin.value;
    int32_t high = data.useLocalSet.flag ? data.sampleMax.value : common.sampleMax.value;
    low = static_cast<int32_t>(low * (1.0 + x));
    high = static_cast<int32_t>(high * (1.0 + x));
    // In a nested grid the counts shrink once per level and are cut to whole numbers each time.
    // Quality 0 at depth 2 takes 15 to 7 and then to 3; quality 4 or more divides by 1 and keeps
    // them.
    if (node.nestedGrid) {
        static const double kDivisors[5] = {2.0, 1.75, 1.5, 1.25, 1.0};
        const double divisor = kDivisors[std::min<uint32_t>(node.volumeQuality, 4)];
        for (int32_t level = 0; level < depth; ++level) {
            low = static_cast<int32_t>(low / divisor);
            high = static_cast<int32_t>(high / divisor);
        }
    }
    // The repeated division can reach 0, so at least one sample is kept.
    low = std::max(low, 1);
    high = std::max(high, 1);

    return SamplingLines(common, prefix, low, high);
}

// Sampling for media that belong to no single node: it takes the common settings, not an entry's
// local override, and does not thin the counts by depth.
std::string PovVolume_cls::WriteMediaSampling(const std::string& prefix, float x)
{
    const PovVolumeCommon_cls& common = GetCommon();
    const double weight = 1.0 + std::min(x, 1.0f);
    const int32_t low = static_cast<int32_t>(common.sampleMin.value * weight);
    const int32_t high = static_cast<int32_t>(common.sampleMax.value * weight);
    return SamplingLines(common, prefix, low, high);
}

std::string PovVolume_cls::WriteDensityBox(const std::string& containerName, const double clipMin[3],
                                           const double clipMax[3], bool clipped,
                                           const std::vector<PovFog_cls*>& fogs,
                                           const std::vector<std::string>& interiorLines, const std::string& objects,
                                           const PovNodeValues& node)
{
    const double m = BoxMargin();
    const double lo[3] = {m, m, m};
    const double hi[3] = {1.0 - m, 1.0 - m, 1.0 - m};
    double clippedLo[3];
    double clippedHi[3];
    for (int axis = 0; axis < 3; ++axis) {
        // Clipping can only shrink the box. With a margin of 0.001, a clip from -1 to 0.4 leaves
        // 0.001 to 0.4 on that axis.
        clippedLo[axis] = clipped ? std::max(lo[axis], clipMin[axis]) : lo[axis];
        clippedHi[axis] = clipped ? std::min(hi[axis], clipMax[axis]) : hi[axis];
    }

    std::string text = "#declare " + containerName + "=\nobject {\n\tdifference {\n";
    const std::string merged = "Round_Box_Merge( " + PovSerialize_cls::AppendVec3dN("", lo, 12) +
                               PovSerialize_cls::AppendVec3dN(",", hi, 12) + "," +
                               PovSerialize_cls::Format("%f", static_cast<double>(node.nestRoundCurve)) + ")";
    const std::string box =
        "box{" + PovSerialize_cls::AppendVec3dN("", clippedLo, 12) + PovSerialize_cls::AppendVec3dN(",", clippedHi, 12) + "}";
    // Only nested nodes below the top level get rounded edges. The rounded box is built at full
    // size and cut by the clipped box, so clipping leaves flat faces and does not move the
    // rounding.
    if (node.nestedGrid && node.nestRoundCurve != 0.0f && node.depth >= 1) {
        if (clipped) {
            text += "\t\tintersection {\n\t\t\t" + merged + "\n\t\t\t" + box + "\n\t\t}\n";
        } else {
            text += "\t\t" + merged + "\n";
        }
    } else {
        text += "\t\t" + box + "\n";
    }
    // These objects follow the box inside the difference, so they are cut out of the container, as
    // is the light sphere after them.
    text += objects;
    if (!LightSphereText().empty()) {
        text += "\t\tobject{\n\t\t\tLIGHTSRC_SPHERE()\n";
        text += node.transformText;
        // The sphere is placed about the origin and then moved by 0.5 into the box's 0 to 1
        // coordinates; the last translate of the container takes that shift back for everything.
        text += "\t\t\ttranslate <0.5, 0.5, 0.5>\n\t\t}\n";
    }
    // POV-Ray shows media only inside hollow objects, so without this keyword the interiors below
    // would have no effect.
    text += "\t}\n\thollow\n";
    for (const std::string& line : interiorLines) text += line + "\n";
    text += "\tphotons{ pass_through on reflection off refraction on collect off}\n";
    for (PovFog_cls* fog : fogs) {
        // A fog whose media this scene does not declare would name an unknown identifier.
        if (!fog || !fog->IsMediaDeclared()) continue;
        text += "\tinterior{\n\t" + fog->WriteMediaRef() + "\t}\n";
    }
    text += "\ttranslate < -0.5, -0.5, -0.5 >\n}\n\n";
    return text;
}
