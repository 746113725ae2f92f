// The user object in a POV-Ray scene.
//
// One object declares, once per scene and with its id in every name:
//   "MESH_" id        the mesh of a "Mesh" object (its file included first
//                     when it is a mesh2 file);
//   "POVOBJ_GEOM_" id the shape, scaled, cut by the clip box under "Use
//                     Clipping", and turned and moved here when the texture
//                     is mapped globally (it then stays put in the scene);
//   "POVOBJ_FINISH_" id, "POVOBJ_TEX_" id
//                     the material, unless the object brings its own (mesh,
//                     tree);
//   "POVOBJ_" id      the object the scene's union places: shape, texture,
//                     flags, interior, photons, the fogs that target it, and
//                     with local mapping the turn and move (the texture then
//                     travels with it).
// The union names the object only when this scene declared it (cache 0).
//
// The shapes are centred on their origin, while the preview models kinds
// 0-3 in the unit cube and moves them by -0.5 only under "offset 0.5". So
// that render and preview agree, the clip box of those kinds is taken into
// the centred frame, and without the offset the shape moves by +0.5 as the
// preview's model does.
//
// Strings: text lines are POV-Ray text strings (quotes and backslashes
// escaped, so typed text can never add scene language); the font and the
// mesh include are file names, refused with a message when they cannot be
// written (the text then has no blocks, the mesh no include and an empty
// declaration).
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include <wx/arrstr.h>
#include <wx/intl.h>
#include <wx/tokenzr.h>

#include "core/CFormat.h"
#include "core/PovNodeValues.h"
#include "filters/FilterParamList.h"
#include "filters/PovFog.h"
#include "objects/PovObject.h"
#include "povray/PovRay.h"
#include "povray/PovSerialize.h"
#include "widgets/GlobalFonts.h"

namespace {

using Serial = PovSerialize_cls;

constexpr int32_t kObjectPlane = 0;
constexpr int32_t kObjectCylinder = 3;
constexpr int32_t kObjectWiredBox = 6;
constexpr int32_t kObjectMesh = 7;
constexpr int32_t kObjectPlugIn = 8;
// POV-Ray's own container of a clipped shape stays off the data box's faces.
constexpr double kObjectClipMargin = 0.0005;
// An axis no clipping narrowed is not cut: the box reaches far past any model.
constexpr double kObjectOpenExtent = 100000.0;

std::string ObjectUtf8(const wxString& text) { return text.utf8_string(); }

std::string ObjectGText(double value) { return PovSerialize_cls::Format("%g", value); }

bool IsObjectMesh2File(const wxString& name) { return name.EndsWith(wxT(".pov")) || name.EndsWith(wxT(".POV")); }

// The kinds the preview models in the unit cube.
bool IsUnitCubeModel(int32_t kind) { return kind >= kObjectPlane && kind <= kObjectCylinder; }

} // namespace

PovFontFace ParsePovFontDescription(const wxString& description)
{
    // The toolkit writes "Face Name [style words] size"; older files add an
    // encoding after the size. Words are taken off the end while they are a
    // size, an encoding or a style, and the rest is the face.
    static const wxString kBoldWords[] = {wxT("bold"), wxT("semi-bold"), wxT("semibold"), wxT("demi-bold"),
                                          wxT("ultra-bold"), wxT("extra-bold"), wxT("heavy"), wxT("black")};
    static const wxString kItalicWords[] = {wxT("italic"), wxT("oblique")};
    static const wxString kOtherWords[] = {wxT("normal"), wxT("regular"), wxT("light"), wxT("ultra-light"),
                                           wxT("medium"), wxT("book"), wxT("condensed"), wxT("expanded"),
                                           wxT("small-caps"), wxT("thin")};
    std::vector<wxString> words;
    wxStringTokenizer tokens(description, wxT(" \t"), wxTOKEN_STRTOK);
    while (tokens.HasMoreTokens()) words.push_back(tokens.GetNextToken());

    PovFontFace face;
    auto isNumber = [](const wxString& word) {
        double ignored = 0.0;
        return word.ToCDouble(&ignored);
    };
    auto inList = [](const wxString& word, const auto& list) {
        const wxString lower = word.Lower();
        return std::find(std::begin(list), std::end(list), lower) != std::end(list);
    };
    while (words.size() > 1) {
        const wxString& word = words.back();
        if (inList(word, kBoldWords)) {
            face.bold = true;
        } else if (inList(word, kItalicWords)) {
            face.italic = true;
        } else if (!isNumber(word) && !inList(word, kOtherWords) && !word.Lower().StartsWith(wxT("windows-")) &&
                   !word.Lower().StartsWith(wxT("iso-"))) {
            break;
        }
        words.pop_back();
    }
    for (size_t i = 0; i < words.size(); ++i) face.name += (i ? wxT(" ") : wxT("")) + words[i];
    return face;
}

bool PovObject_cls::IsObjectClippedAway()
{
    if (!ObjectData().useClipping.flag) return false;
    double min[3] = {0.0, 0.0, 0.0};
    double max[3] = {1.0, 1.0, 1.0};
    GetClipRange(min, max, wxGetTranslation(wxT("Object")));
    for (int axis = 0; axis < 3; ++axis)
        if (max[axis] <= min[axis]) return true;
    return false;
}

bool PovObject_cls::HasOwnTexture()
{
    const PovObjectData_cls& data = ObjectData();
    if (data.kind.value == kObjectMesh) return false;
    return !(data.kind.value == kObjectPlugIn && data.pluginType.value == 0);
}

FilterWithTextureData_cls::PigmentThrough PovObject_cls::GetShownThrough()
{
    const PovObjectData_cls& data = ObjectData();
    if (data.kind.value == kObjectPlugIn) return {};
    if (data.kind.value != kObjectMesh) {
        FilterWithTextureData_cls::PigmentThrough through = data.material.GetPigmentThrough();
        // Where the views show the material's colour in place of the picture,
        // they show it whole.
        if (through.pictureAlpha && !LaysPicture()) through.pictureAlpha = false;
        return through;
    }
    // Both layers of the average texture let through what the alpha leaves:
    // as it is under rgbt, through the diffuse and the specular colour
    // under rgbf, so a "filtered" mesh lets through their mean.
    FilterWithTextureData_cls::PigmentThrough through;
    float colours[12];
    GetMeshColours(colours);
    // ColorText writes plain rgb for an alpha of exactly 1 (or none at all).
    if (!(colours[7] < 1.0f || colours[7] > 1.0f)) return through;
    through.opacity = colours[7];
    const float transmit = 1.0f - colours[7];
    const bool filtered = data.material.transmitType.value == 2;
    for (int c = 0; c < 3; ++c)
        through.behind[c] = filtered ? transmit * (colours[4 + c] + colours[8 + c]) / 2.0f : transmit;
    return through;
}

void PovObject_cls::GetMeshColours(float colours[12])
{
    const FilterWithTextureData_cls& material = ObjectData().material;
    const std::array<float, 4> parts[3] = {material.GetAmbient(0.0f), material.GetDiffuse(0.0f),
                                           material.GetSpecular(0.0f)};
    for (int i = 0; i < 3; ++i) std::copy(parts[i].begin(), parts[i].end(), colours + 4 * i);
    // As every other kind writes it: "no transmit" is opaque whatever the alpha.
    for (int i = 0; i < 3; ++i) colours[4 * i + 3] = static_cast<float>(material.GetShownOpacity());
}

std::string PovObject_cls::WritePovDeclarations(const PovNodeValues& node, const wxString& slotFile)
{
    // The names carry no node suffix: one declaration serves the scene.
    if (IsPovObjectDeclared()) return {};
    std::string text = WritePov(0, node.camera, slotFile, node.frame);
    if (!text.empty()) caches[0].push_back(GetIdSuffix());
    return text;
}

void PovObject_cls::WritePovBoxText(std::string& out, const PovSlotBoxArgs& args)
{
    out += WritePov(1, args.node ? args.node->camera : PovCameraValues(), args.slotFile, args.frame);
}

bool PovObject_cls::IsPovObjectDeclared() { return !caches[0].empty(); }

std::string PovObject_cls::WritePov(int32_t mode, const PovCameraValues& camera, const wxString& densityFile,
                                    int32_t frame)
{
    if (mode == 1 || !IsValid() || IsObjectClippedAway()) return {};
    Parameter_cls* parameter = GetParameter();
    if (!parameter || parameter->GetDimension() < PovObjectData_cls::kDimension) return {};
    std::string text = WriteShape(frame);
    if (HasOwnTexture()) text += WriteFinishAndTexture(camera, densityFile);
    text += WriteObjectPart();
    return text;
}

std::string PovObject_cls::WritePlacement()
{
    const double* v = GetParameter()->GetValue();
    const double angles[4] = {v[6], v[7], v[8], v[9]};
    const double position[3] = {v[0], v[1], v[2]};
    return Serial::RotateText("\t", angles) + "\t" + Serial::AppendVec3dN("translate", position, 12) + "\n";
}

std::string PovObject_cls::WriteShape(int32_t frame)
{
    PovObjectData_cls& data = ObjectData();
    const int32_t kind = static_cast<int32_t>(data.kind.value);
    const std::string id = ObjectUtf8(GetIdSuffix());
    const double* v = GetParameter()->GetValue();
    const float s = data.shapeParameter.value;
    std::string text;

    if (kind == kObjectMesh) {
        const wxString file = GetMeshFileName(frame);
        bool loaded = false;
        if (!file.empty()) {
            sceneMesh.LoadFile(file);
            loaded = sceneMesh.sourceFile == file;
        }
        // A mesh2 file is wrapped by its own identifier, so it must be
        // included; one whose name cannot be written is left out whole.
        const bool mesh2 = loaded && IsObjectMesh2File(file) && !sceneMesh.sourceMeshName.empty();
        std::string literal;
        const bool included = mesh2 && Serial::FileNameLiteral(ObjectUtf8(file), literal);
        if (included) text += "#include " + literal + "\n";
        if (!loaded || (mesh2 && !included)) {
            // Whatever an earlier frame left is not this frame's mesh.
            sceneMesh.Clear();
            sceneMesh.sourceFile.clear();
            sceneMesh.sourceMeshName.clear();
        }
        const FilterWithTextureData_cls& material = data.material;
        float colours[12];
        GetMeshColours(colours);
        // Under "filtered" the alpha filters, as in every other kind's colour.
        sceneMesh.WriteDeclare(text, id, data.materialType.value == 1, colours, material.GetPovFinish(),
                               material.GetPovNormal(1.0f, 1.0f, 1.0f, true, 0), material.transmitType.value == 2);
    }
    if (kind == kObjectPlugIn) text += WritePluginDeclarations();

    text += "#declare POVOBJ_GEOM_" + id + "=";
    const bool clipped = data.useClipping.flag;
    if (clipped) text += "intersection {\n";
    const std::string p = clipped ? "\t" : "";
    switch (kind) {
    case 0: text += p + "plane{ z, 0\n"; break;
    case 1: text += p + "box{\n" + p + "\t<-0.5, -0.5, -0.5> <0.5, 0.5, 0.5>\n"; break;
    case 2: text += p + "sphere{ <0, 0, 0>, 0.5\n"; break;
    case 3:
        // The comma keeps a radius of a sign from being read as taken off the
        // corner before it; a radius below 0 is none.
        text += p + "cone{ <0, 0, -0.5>, 0.5, <0, 0, 0.5>, " + ObjectGText(std::max(0.0, 0.5 * s)) +
                (data.open.flag ? " open" : "") + "\n";
        break;
    case 4: {
        const double g = 0.6 - 0.6 * s;
        text += p + "object {\n" + p + "\tunion {\n";
        text += p + "\t\tcylinder { <0, 0, -0.6>, <0, 0, " + ObjectGText(g + 0.001) + " >, 0.1 }\n";
        text += p + "\t\tcone { <0, 0, " + ObjectGText(g - 0.001) + " >, 0.25, <0, 0, 0.6>, 0 }\n";
        text += p + "\t}\n";
        break;
    }
    case 5: text += p + "union {\n" + WriteTextObjects(p); break;
    case 6: {
        // The scale lives in the corners so that it does not thicken the wire.
        const float lo[3] = {static_cast<float>(-0.5 * v[3]), static_cast<float>(-0.5 * v[4]),
                             static_cast<float>(-0.5 * v[5])};
        const float hi[3] = {-lo[0], -lo[1], -lo[2]};
        text += p + "object { \n";
        text += "Wire_Box(" + Serial::AppendVec3fN("", lo, 8) + Serial::AppendVec3fN(",", hi, 8) + "," +
                ObjectGText(0.003 * s) + ", 1)\n";
        break;
    }
    case 7: text += p + "object{\n" + p + "\tMESH_" + id + "\n"; break;
    case 8: text += WritePluginGeometry(); break;
    default: break;
    }

    if (clipped) {
        double min[3] = {0.0, 0.0, 0.0};
        double max[3] = {1.0, 1.0, 1.0};
        GetClipRange(min, max, wxGetTranslation(wxT("Object")));
        const double shift = IsUnitCubeModel(kind) ? -0.5 : 0.0;
        for (int axis = 0; axis < 3; ++axis) {
            // The views cut only the axes a clipping narrowed; a box over the
            // model's 0..1 would keep a corner of the shapes centred on their
            // origin.
            if (min[axis] == 0.0 && max[axis] == 1.0) {
                min[axis] = -kObjectOpenExtent;
                max[axis] = kObjectOpenExtent;
                continue;
            }
            min[axis] = std::max(min[axis], kObjectClipMargin) + shift;
            max[axis] = std::min(max[axis], 1.0 - kObjectClipMargin) + shift;
        }
        text += "\t}\n\tbox {\n" + Serial::AppendVec3dN("", min, 12) + Serial::AppendVec3dN("", max, 12) + "\n}\n";
    }
    if (kind == kObjectMesh && data.meshOffset.flag) text += "\ttranslate <-0.5, -0.5, -0.5>\n";
    // The preview draws these models at 0..1 when they are not offset.
    if (IsUnitCubeModel(kind) && !data.meshOffset.flag) text += "\ttranslate <0.5, 0.5, 0.5>\n";
    if (kind != kObjectWiredBox) {
        const double scale[3] = {v[3], v[4], v[5]};
        text += Serial::AppendVec3dN("\tscale", scale, 12) + "\n";
    }
    if (data.material.mappingCoord.value == 0) text += WritePlacement();
    text += "}\n";
    return text;
}

std::string PovObject_cls::WriteFinishAndTexture(const PovCameraValues& camera, const wxString& densityFile)
{
    FilterWithTextureData_cls& material = ObjectData().material;
    const std::string id = ObjectUtf8(GetIdSuffix());
    const std::string finishName = "POVOBJ_FINISH_" + id;
    const float alpha = static_cast<float>(GetParameter()->GetValue()[PovObjectData_cls::kAlphaChannel]);
    std::string text = "#declare " + finishName + "=finish{\n" + material.GetPovFinish() + "}\n";
    text += "#declare POVOBJ_TEX_" + id + "=texture{\n";
    const bool curve = material.colorType.value != 0;
    std::array<std::string, 4> colours;
    if (curve) {
        colours = material.GetPovColorMaps(GetSlotIndex(), 1.0f - alpha);
        const MappingBox& box = GetMappingBox();
        double size[3];
        double centre[3];
        for (int axis = 0; axis < 3; ++axis) {
            size[axis] = box.max[axis] - box.min[axis];
            centre[axis] = (box.max[axis] + box.min[axis]) / 2.0;
        }
        const std::string transform = "\ttranslate <-0.5, -0.5, -0.5>\n" + Serial::AppendVec3dN("\tscale", size, 12) +
                                      "\n" + Serial::AppendVec3dN("\ttranslate", centre, 12) + "\n" +
                                      Serial::RotateText("\t", box.angle);
        material.SetDensityFile(ObjectUtf8(densityFile));
        material.SetDensityFileTransform(transform);
        text += material.GetPovPigment(alpha, finishName, colours[0], 1.0f, 1.0f, 1.0f, true, 0, colours[1],
                                       colours[2], colours[3]);
    } else {
        text += material.GetPovPigment(alpha, finishName, std::string(), 1.0f, 1.0f, 1.0f, true, -1, std::string(),
                                       std::string(), std::string());
    }
    text += "}\n";
    if (curve && material.mappingType.value == 3)
        text += material.GetPovGrassDeclares(camera.position, colours[1], colours[2], colours[3]);
    return text;
}

std::string PovObject_cls::WriteObjectPart()
{
    PovObjectData_cls& data = ObjectData();
    FilterWithTextureData_cls& material = data.material;
    const std::string id = ObjectUtf8(GetIdSuffix());
    const double alpha = GetParameter()->GetValue()[PovObjectData_cls::kAlphaChannel];
    std::string text = "#declare POVOBJ_" + id + "=\nobject {\n\tPOVOBJ_GEOM_" + id + "\n";
    if (HasOwnTexture()) text += "\ttexture { POVOBJ_TEX_" + id + "}\n";
    const std::string flags = material.GetPovObjectFlags();
    if (!flags.empty()) text += "\t" + flags + "\n";
    if (HasOwnTexture() && material.colorType.value != 0 && material.mappingType.value == 3)
        text += material.GetPovGrassTexture("POVOBJ_FINISH_" + id);
    const std::string interior = material.GetPovInterior();
    if (!interior.empty()) text += "\tinterior { " + interior + "}\n";
    text += PovRay_cls::AppendObjectPhotons(alpha, material.reflectionMin.value, material.reflectionMin.value,
                                            data.kind.value == kObjectPlane);
    if (list) {
        // Fogs list their targets by the name the user sees; only a medium
        // this scene declared may be named.
        const wxString shownName = GetFilterName();
        for (FilterBase_cls* entry = list->NextFogForTarget(shownName, true); entry;
             entry = list->NextFogForTarget(shownName, false)) {
            auto* fog = dynamic_cast<PovFog_cls*>(entry);
            if (fog && fog->IsMediaDeclared()) text += "\tinterior{\n\t" + fog->WriteMediaRef() + "\t}\n";
        }
    }
    if (material.mappingCoord.value == 1) text += WritePlacement();
    text += "\thollow\n}\n";
    return text;
}

std::string PovObject_cls::WritePluginDeclarations()
{
    const PovObjectData_cls& data = ObjectData();
    return PovObjectPlugin_cls::WriteDeclarations(data.pluginType.value, data.pluginTree.value,
                                                  data.pluginQuality.value);
}

std::string PovObject_cls::WritePluginGeometry()
{
    const PovObjectData_cls& data = ObjectData();
    return PovObjectPlugin_cls::WriteGeometry(data.pluginType.value, data.pluginTree.value);
}

std::string PovObject_cls::WriteTextObjects(const std::string&)
{
    PovObjectData_cls& data = ObjectData();
    const PovFontFace face = ParsePovFontDescription(data.textFont.GetValue());
    std::string fontFile;
    // A font POV-Ray cannot be told about gives the union without blocks.
    if (!Serial::FileNameLiteral(ObjectUtf8(FindFontFile(face.name, face.bold, face.italic)), fontFile)) return {};

    std::string text;
    for (const PovObjectTextLine& block : TextBlocksForScene()) {
        const wxArrayString lines = wxSplit(block.text, wxT('\n'), wxT('\0'));
        const int n = static_cast<int>(lines.size());
        const float d = block.descentRatio;
        text += "union {\n\tunion {\n";
        for (int k = 0; k < n; ++k) {
            wxString line = lines[static_cast<size_t>(k)];
            line.Trim(true);
            text += "\t\ttext { ttf " + fontFile + " " + Serial::StringLiteral(ObjectUtf8(line)) + " 0.01, 0 scale " +
                    Serial::FloatText(1.0f - d, 4) + " translate <0," + Serial::FloatText(d - static_cast<float>(k), 4) +
                    ",0>}\n";
        }
        // A block the views never measured is centred on its left edge.
        const float aspect = block.height > 0 ? static_cast<float>(block.width) / static_cast<float>(block.height) : 0.0f;
        const float centre[3] = {-0.5f * aspect * static_cast<float>(n), 0.5f * static_cast<float>(n) - 1.0f, 0.0f};
        text += "\t\t\t" + Serial::AppendVec3fN("translate ", centre, 4) + "\n";
        text += "\t\t}\n";
        const double scale[3] = {0.1 * block.scale[0], 0.1 * block.scale[1], 0.1 * block.scale[2]};
        text += "\t" + Serial::AppendVec3dN("scale ", scale, 4) + "\n";
        text += WriteTextMatrix(block);
        text += "\t}\n";
    }
    return text;
}

std::string PovObject_cls::WriteTextMatrix(const PovObjectTextLine& block)
{
    // With "Face Camera" the text is turned to the camera of the view that
    // drew it last: x along its side, y along its up, z towards the eye.
    double rows[4][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {block.offset[0], block.offset[1], block.offset[2]}};
    if (ObjectData().textFaceCamera.flag) {
        const FilterCameraRecord& camera = lastCamera;
        for (int i = 0; i < 3; ++i) {
            rows[0][i] = camera.side[i];
            rows[1][i] = camera.up[i];
            rows[2][i] = -camera.direction[i];
        }
    }
    std::string text = "\tmatrix <\n";
    for (int r = 0; r < 4; ++r) {
        text += "\t\t";
        for (int c = 0; c < 3; ++c) {
            text += Serial::FloatText(static_cast<float>(rows[r][c]), 4);
            text += c < 2 ? "," : (r < 3 ? ",\n" : ">\n");
        }
    }
    return text;
}

std::vector<PovObjectTextLine> PovObject_cls::TextBlocksForScene()
{
    const PovObjectData_cls& data = ObjectData();
    if (textTexturesMade && data.text.GetValue() == texturedText && data.textFont.GetValue() == texturedFont)
        return textBlocks;
    return ParseTextLines(data.text.GetValue());
}
