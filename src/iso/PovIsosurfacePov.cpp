// The isosurface entry's POV-Ray text and its mesh files.
//
// For a node suffix sfx and the entry's id, name = id + sfx. By the shared
// output type the entry declares
//   0  "ISOFUNC_" name, a function over the slot's DF3 file, and
//      "ISOSURF_" name, the isosurface of it at the threshold;
//   1  the string ISOLINK, a mesh2 file that declares "ISOSURF_" id "0",
//      and includes it;
//   2  "ISOSURF_" name, the mesh written into the scene;
// then "ISOFINISH_" name, "ISOTEX_" name and the object "ISOBOX_" name that
// the scene's union places (with "ISOTEXGLOBAL_" name when the texture
// follows the scene rather than the unit box).
//
// The threshold is the inverse of the level filters before the entry at the
// critical value, sampled in steps of 0.0025: the function reads the raw DF3
// file, the surface in the views the filtered voxels. By default the inside
// is the density above the threshold; "Inverse" swaps inside and outside.
#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include <wx/intl.h>

#include "core/CFormat.h"
#include "core/FileSequence.h"
#include "core/UserPresenter.h"
#include "filters/FilterParamList.h"
#include "filters/PovFog.h"
#include "iso/PovIsosurface.h"
#include "povray/PovIsosurfaceCommon.h"
#include "povray/PovRay.h"
#include "povray/PovRayNames.h"
#include "povray/PovSerialize.h"
#include "render/ColorMapTable.h"

namespace {

using Serial = PovSerialize_cls;

std::string Utf8(const wxString& text) { return text.utf8_string(); }

enum class MeshFormat { None, Mesh2, Obj };

// Exactly these spellings: a mixed case such as ".Pov" writes nothing.
MeshFormat FormatOfExtension(const wxString& extension)
{
    if (extension == wxT(".pov") || extension == wxT(".POV")) return MeshFormat::Mesh2;
    if (extension == wxT(".obj") || extension == wxT(".OBJ")) return MeshFormat::Obj;
    return MeshFormat::None;
}

wxString JoinDirectory(const wxString& directory, const wxString& name)
{
    if (directory.empty() || directory.EndsWith(wxT("/")) || directory.EndsWith(wxT("\\"))) return directory + name;
    return directory + wxT("/") + name;
}

} // namespace

void PovIsosurface_cls::WritePovBoxText(std::string& out, const PovSlotBoxArgs& args)
{
    if (!args.node) return;
    WritePov(out, args.node->suffix, args.slotFile, args.voxelScale, args.axisFactor, *args.node, args.frame);
}

void PovIsosurface_cls::WritePov(std::string& out, const std::string& sfx, const wxString& densityFile,
                                 const wxString& scale, const double clipLimit[3], const PovNodeValues& node,
                                 int32_t frame)
{
    if (!IsValid() || IsClippedAway()) return;
    const wxString key = wxString::FromUTF8(sfx);
    std::vector<wxString>& written = caches[0];
    if (std::find(written.begin(), written.end(), key) != written.end()) return;
    written.push_back(key);

    const PovIsosurfaceCommon_cls& common = GetPovIsosurfaceCommon();
    const std::string id = Utf8(GetIdSuffix());
    const std::string name = id + sfx;
    std::string text;
    bool empty = densityFile.empty();
    switch (common.outputType.value) {
    case PovIsosurfaceCommon_cls::kLinkDf3:
        text += WriteDensityFunction(name, densityFile, scale);
        text += WriteIsoFunction(name, clipLimit);
        break;
    case PovIsosurfaceCommon_cls::kLinkMesh2: {
        const wxString tag = common.mesh2Sequential.flag ? wxString::FromUTF8(FormatC("_%04d", frame)) : wxString();
        const wxString path = GetMesh2LinkName(tag, frame);
        // A declared string: POV-Ray reads its escapes, so the name is
        // written as a text string, whatever characters it holds.
        if (CanOpenForReading(path)) {
            text += "#declare ISOLINK=" + Serial::StringLiteral(Utf8(path)) + "\n";
            text += "#include ISOLINK\n";
            break;
        }
        if (CanOpenForReading(JoinDirectory(PovOutputDir, path))) {
            text += "#declare ISOLINK=concat(WORKINGDIR, " + Serial::StringLiteral(Utf8(path)) + ")\n";
            text += "#include ISOLINK\n";
            break;
        }
        // No mesh file has been exported under that name yet: POV-Ray would
        // stop at the include, so the surface goes into the scene itself.
        [[fallthrough]];
    }
    case PovIsosurfaceCommon_cls::kPackInPov:
        mesh.LightOptimize();
        mesh.MiddleOptimize();
        // POV-Ray refuses a mesh2 without vertices: a surface that crosses
        // no voxel is placed as the empty box a missing data file gives.
        if (mesh.CountFaces() == 0) {
            empty = true;
            break;
        }
        // A mesh that could not be written has been reported; the entry then
        // declares nothing, so the scene names nothing undeclared.
        if (!mesh.WriteMesh2(text, id, sfx, common.exportNormal.flag)) return;
        break;
    default: break;
    }

    PovIsosurfaceData_cls& material = IsoData();
    text += "#declare ISOFINISH_" + name + "=finish{\n" + material.GetPovFinish() + "}\n";
    text += WriteIsoTexture(name);
    text += WriteIsoBox(name, empty ? std::string("Empty") : sfx, node);
    out += text;
}

std::string PovIsosurface_cls::WriteDensityFunction(const std::string& name, const wxString& densityFile,
                                                    const wxString& scale)
{
    std::string text = "\n#declare ISOFUNC_" + name + "=function{\n";
    std::string literal;
    // A refused name has been reported; it reads as no data, as in the volumes.
    if (!densityFile.empty() && Serial::FileNameLiteral(Utf8(densityFile), literal)) {
        text += "\tpattern{\n\t\tdensity_file df3 " + literal + "\n\t\tinterpolate 1\n\t\tscale " + Utf8(scale) +
                "\n\t}\n";
    } else {
        text += "0";
    }
    return text + "}\n";
}

double PovIsosurface_cls::FindThreshold()
{
    const double level = CriticalValue();
    auto mapped = [this](double t) { return list ? list->ApplyLevelsToValue(t, this) : t; };
    const bool falling = mapped(0.0) >= level;
    // Accumulated as the steps go, so the values are those of the sampling.
    for (double t = 0.0; t < 1.0; t += 0.0025) {
        const double m = mapped(t);
        if (falling ? m <= level : m >= level) return t;
    }
    return 0.0;
}

std::string PovIsosurface_cls::WriteIsoFunction(const std::string& name, const double clipLimit[3])
{
    const PovIsosurfaceCommon_cls& common = GetPovIsosurfaceCommon();
    const double threshold = FindThreshold();
    std::string text = "\n#declare ISOSURF_" + name + "=isosurface{\n";
    if (IsoData().inverse.flag) {
        text += "\tfunction { + ISOFUNC_" + name + "(x, y, z) }\n";
        text += PovSerialize_cls::Format("\tthreshold %g\n", threshold);
    } else {
        text += "\tfunction { - ISOFUNC_" + name + "(x, y, z) }\n";
        text += PovSerialize_cls::Format("\tthreshold %g\n", -threshold);
    }
    text += PovSerialize_cls::Format("\taccuracy %f\n", static_cast<double>(common.accuracy.value));
    // POV-Ray starts a dynamic gradient from max_gradient. The field is
    // disabled then, so a small value left in it would hide the surface
    // whatever least gradient "evaluate" names: start from at least that one.
    const bool dynamic = common.typeGradient.value == PovIsosurfaceCommon_cls::kDynamic;
    const float startGradient =
        dynamic ? std::max(common.maxGradient.value, common.evaluateParm.values[0]) : common.maxGradient.value;
    text += PovSerialize_cls::Format("\tmax_gradient %f\n", static_cast<double>(startGradient));
    if (dynamic) {
        const float* e = common.evaluateParm.values;
        text += PovSerialize_cls::Format("\tevaluate %f, %f, %f\n", static_cast<double>(e[0]), static_cast<double>(e[1]),
                        static_cast<double>(e[2]));
    }
    if (common.maxTrace.value != 0)
        text += FormatC("\tmax_trace %d\n", common.maxTrace.value);
    else
        text += "\tall_intersections\n";
    if (!IsoData().closeSurface.flag) text += "\topen\n";
    // The surface stays inside the data box as the views clip it: POV-Ray's
    // own container would let an inverted surface fill the space around the
    // box, and the density file wraps round beyond its last voxels.
    double low[3] = {0.0, 0.0, 0.0};
    double high[3] = {1.0, 1.0, 1.0};
    GetClipRange(low, high, wxString());
    for (int axis = 0; axis < 3; ++axis) {
        const double limit = common.clipForPeriodic.flag && clipLimit ? std::min(clipLimit[axis], 1.0) : 1.0;
        low[axis] = std::max(low[axis], 0.0005);
        high[axis] = std::min({high[axis], limit, 0.9995});
    }
    text += PovSerialize_cls::Format("\tcontained_by { box { <%g,%g,%g>, <%g,%g,%g> } }\n", low[0], low[1], low[2], high[0], high[1],
                    high[2]);
    return text + "}\n";
}

wxString PovIsosurface_cls::GetMesh2LinkName(const wxString& sequenceTag, int32_t frame)
{
    const PovIsosurfaceCommon_cls& common = GetPovIsosurfaceCommon();
    wxString p = common.mesh2Path.GetValue();
    if (common.mesh2Sequential.flag) {
        FileSequence_cls sequence(p);
        if (sequence.width < 0) sequence.AppendNumberTag();
        // The file of the frame being written: each frame links its own surface.
        p = sequence.GetFileName(frame - sequence.start);
    }
    if (CanOpenForReading(p)) return p;
    const PathParts_cls parts(p);
    const wxString q = parts.base + GetIdSuffix() + sequenceTag + parts.extension;
    if (CanOpenForReading(JoinDirectory(PovOutputDir, q))) return q;
    return wxT("Isosurface.pov");
}

std::string PovIsosurface_cls::WriteIsoTexture(const std::string& name)
{
    PovIsosurfaceData_cls& material = IsoData();
    const float opacity = static_cast<float>(Opacity());
    std::string texts[4];
    if (material.colorType.value != 0) {
        const float transmit = 1.0f - opacity;
        if (material.mappingType.value == 0) {
            texts[0] = "MONOCOLOR";
            texts[1] = GetColorMapTable().GetPovColor(static_cast<int>(material.colorType.value) + 9,
                                                      static_cast<float>(CriticalValue()), transmit,
                                                      static_cast<int>(material.transmitType.value));
        } else if (material.mappingType.value == 1) {
            const std::array<std::string, 4> maps = material.GetPovPatternColorMaps(GetSlotIndex(), transmit);
            for (int i = 0; i < 4; ++i) texts[i] = maps[static_cast<size_t>(i)];
        }
    }
    std::string text = "\n#declare ISOTEX_" + name + "=texture{\n";
    text += material.GetPovPigment(opacity, "ISOFINISH_" + name, texts[0], 1.0f, 1.0f, 1.0f, true,
                                   material.colorType.value == 0 ? -1 : 0, texts[1], texts[2], texts[3]);
    return text + "}\n";
}

std::string PovIsosurface_cls::WriteIsoBox(const std::string& name, const std::string& tag, const PovNodeValues& node)
{
    PovIsosurfaceData_cls& material = IsoData();
    std::string text = "\n#declare ISOBOX_" + name + "=object{\n\tdifference { \n";
    if (tag == "Empty")
        text += "\t\tbox{ <0, 0, 0> <0, 0, 0> }";
    else
        text += "\tobject { ISOSURF_" + name + " }";
    text += "\n" + node.boxText + "\n\t}\n";
    if (material.mappingCoord.value == 1) {
        const auto inverse = [](double size) { return static_cast<float>(size != 0.0 ? 1.0 / size : 1.0); };
        text += "\ttexture { ISOTEX_" + name + "\n";
        text += Serial::AppendVec3g("\t\tscale", inverse(node.size[0]), inverse(node.size[1]), inverse(node.size[2])) +
                "\n";
        text += Serial::AppendVec3g("\t\ttranslate", 0.5f, 0.5f, 0.5f) + "\n }\n";
    }

    // Fogs list the entries by the name the user sees.
    const wxString shownName = GetFilterName();
    std::vector<PovFog_cls*> fogs;
    if (list) {
        for (FilterBase_cls* fog = list->NextFogForTarget(shownName, true); fog;
             fog = list->NextFogForTarget(shownName, false))
            if (auto* asFog = dynamic_cast<PovFog_cls*>(fog)) fogs.push_back(asFog);
    }
    const wxString interior = GetTargetName();
    const wxString solid = wxGetTranslation(wxT("Solid"));
    const wxString empty = wxGetTranslation(wxT("Empty"));
    if (!fogs.empty() || interior != solid) text += "\thollow\n";
    if (interior != solid && interior != empty) {
        // Only a valid volume of this list declares the macro; naming another
        // would stop the scene inside POV-Ray.
        const wxString volumeId = list ? list->GetIdOfName(TargetLabelToName(interior)) : wxString();
        FilterBase_cls* volume = list && !volumeId.empty() ? list->FindVolumeById(volumeId) : nullptr;
        if (volume && volume->IsValid()) {
            text += "\tINTERIOR_" + Utf8(volumeId) + tag + "()\n";
            missingInteriorTold = false;
        } else if (!missingInteriorTold) {
            missingInteriorTold = true;
            GetUserPresenter().ShowMessage(
                nullptr, _("Isosurface"),
                wxString::Format(_("The interior of %s names %s, which is no valid volume entry of its list; the "
                                   "scene gives it none."),
                                 GetFilterName(), interior),
                wxOK);
        }
    }
    // Only a medium the scene declared may be named.
    for (PovFog_cls* fog : fogs)
        if (fog->IsMediaDeclared()) text += "\tinterior{\n\t" + fog->WriteMediaRef() + "\t}\n";
    const std::string interiorText = material.GetPovInterior();
    if (!interiorText.empty()) text += "\tinterior { " + interiorText + "}\n";
    text += PovRay_cls::AppendObjectPhotons(Opacity(), material.reflectionMin.value, material.reflectionMin.value, false);
    text += "\ttranslate < -0.5, -0.5, -0.5 >\n}\n\n";
    if (material.mappingCoord.value == 0) text += "#declare ISOTEXGLOBAL_" + name + "=1;\n\n";
    return text;
}

// ---- mesh files

wxString PovIsosurface_cls::MeshFileName(const wxString& path, bool withId)
{
    const PathParts_cls parts(path);
    if (FormatOfExtension(parts.extension) == MeshFormat::None) return wxString();
    return withId ? parts.withoutExtension + GetIdSuffix() + parts.extension : path;
}

bool PovIsosurface_cls::ExportMesh(const wxString& path, bool withId, std::string* writeFailure, bool syncToDisk)
{
    const MeshFormat format = FormatOfExtension(PathParts_cls(path).extension);
    if (format == MeshFormat::None) return false;
    const std::string file = Utf8(MeshFileName(path, withId));
    const PovIsosurfaceCommon_cls& common = GetPovIsosurfaceCommon();
    if (format == MeshFormat::Mesh2)
        return mesh.SaveMesh2File(file, Utf8(GetIdSuffix()), "0", common.exportNormal.flag, writeFailure,
                                  syncToDisk);
    return mesh.SaveObjFile(file, common.offsetAtExport.flag, common.exportNormal.flag, writeFailure, syncToDisk);
}
