// The three-view in a POV-Ray scene: one colour map, and per axis a height
// field read from a PNG of the face image, a finish, a texture and the two
// face objects (minus and plus side) that the object union places when they
// are shown. The height field spans 0..1 on x (image columns), z (image
// rows) and y (the value); each face object turns it so that the value
// rises from the face plane towards the box, as the preview draws it.
//
// The PNGs go through the side-image writer, whose file gets the buffer's
// rows in reverse order: handed in the image's own row order, the image's
// first row ends at the file's bottom, which POV-Ray lays at z = 0, where the
// preview draws it. The export waits for them before it writes the scene.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/PovNodeValues.h"
#include "core/SideImageWriter.h"
#include "filters/FilterParamList.h"
#include "objects/PovThreeView.h"
#include "povray/PovRay.h"
#include "povray/PovRayNames.h"
#include "povray/PovSerialize.h"
#include "render/ColorMapTable.h"

namespace {

using Serial = PovSerialize_cls;

const char* const kAxisLetters[3] = {"X", "Y", "Z"};
// Below this the relief of the full value range counts as this, so no
// height field is flattened to nothing.
constexpr double kLeastFaceScale = 0.0003;
constexpr double kEmbossToBoxEdges = 0.0625;

std::string ViewG(double v)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", v);
    return buffer;
}

std::string Point(float x, float y, float z) { return Serial::AppendVec3g("", x, y, z); }

} // namespace

std::string PovThreeView_cls::FaceImageName(const wxString& stem, int axis, const std::string& name, int32_t frame)
{
    return PovSideFileName(stem, frame, std::string("GEOM_THREE_VIEW_") + kAxisLetters[axis] + "_" + name + ".png");
}

void PovThreeView_cls::WritePovBoxText(std::string& out, const PovSlotBoxArgs& args)
{
    if (!args.node) return;
    const PovNodeValues& node = *args.node;
    // Once per node and scene, whichever eye or caller asks again.
    const wxString key = wxString::FromUTF8(node.suffix);
    std::vector<wxString>& written = caches[0];
    if (std::find(written.begin(), written.end(), key) != written.end()) return;
    written.push_back(key);
    const std::string name = GetIdSuffix().utf8_string() + node.suffix;
    out += WriteColorMapPov(name);
    for (int axis = 0; axis < 3; ++axis) out += WritePov(axis, name, args.frame, node.size);
}

std::string PovThreeView_cls::WriteColorMapPov(const std::string& name)
{
    PovThreeViewData_cls& data = ViewData();
    const double* values = data.GetValues();
    const double alpha = values ? values[PovThreeViewData_cls::kAlphaChannel] : 1.0;
    const int darken = static_cast<int>(1.0 - alpha) != 0 ? 1 : 0;
    const std::string map =
        GetColorMapTable().GetPovColorMap(GetSlotIndex(), static_cast<int>(data.colorType.value) + 9, false, 0.0f,
                                          nullptr, data.multiply.flag, darken, 0.0f, 0, false, true, true);
    return "#declare THREE_VIEW_CLRMAP_" + name + "=" + map + "\n";
}

std::string PovThreeView_cls::WritePov(int axis, const std::string& name, int32_t frame, const double extents[3])
{
    if (axis < 0 || axis > 2 || !IsValid() || IsClippedAway()) return {};
    PovThreeViewData_cls& data = ViewData();
    const std::string A = kAxisLetters[axis];
    const bool byValue = data.mappingType.value == 0;
    std::string text = WriteHeightFieldPov(axis, name, frame);
    if (byValue)
        text += "#declare THREE_VIEW_FINISH_" + A + "_" + name + "=finish{\n" + data.GetPovFinish() + "}\n";
    else if (axis == 0)
        text += "#declare THREE_VIEW_FINISH_" + name + "=finish{\n" + data.GetPovFinish() + "}\n";
    if (byValue) {
        text += WriteTexturePov(axis, name);
        text += WriteFaceObjectByValue(axis, -1, name);
        text += WriteFaceObjectByValue(axis, 1, name);
    } else {
        if (axis == 0) text += WriteTexturePov(-1, name);
        text += WriteFaceObjectByPattern(axis, -1, name, extents);
        text += WriteFaceObjectByPattern(axis, 1, name, extents);
    }
    return text;
}

std::string PovThreeView_cls::WriteHeightFieldPov(int axis, const std::string& name, int32_t frame)
{
    const ThreeViewFace& face = faces[axis];
    geometryDeclared[axis] = false;
    if (!face.Computed()) return {};
    const std::string geometry = std::string("GEOM_THREE_VIEW_") + kAxisLetters[axis] + "_" + name;
    const std::string file = FaceImageName(PovSideFileStem, axis, name, frame);
    if (PovPassExportFlags & 1) {
        const size_t W = static_cast<size_t>(face.columns);
        const size_t H = static_cast<size_t>(face.rows);
        std::vector<uint8_t> rgb(W * H * 3);
        for (size_t j = 0; j < H; ++j)
            for (size_t i = 0; i < W; ++i) {
                const uint8_t v = face.image[j][i];
                uint8_t* pixel = &rgb[(j * W + i) * 3];
                pixel[0] = pixel[1] = pixel[2] = v;
            }
        // The file goes where POV-Ray runs, whatever the scene's own paths say.
        wxString directory = GetPovRay() ? GetPovRay()->GetOutputDir(true) : PovOutputDir;
        if (directory.empty()) directory = wxT("./");
        const std::filesystem::path path = std::filesystem::path(directory.utf8_string()) / file;
        GetSideImageWriter().SaveBuffer(face.columns, face.rows, path, std::move(rgb));
    }
    const wxString shownDirectory = PovOutputDir.empty() ? wxString(wxT("./")) : PovOutputDir;
    std::string literal;
    // A folder POV-Ray cannot be told leaves the face out (the message says
    // why); its objects fall back to the empty box.
    if (!Serial::FileNameLiteral(shownDirectory.utf8_string() + file, literal)) return {};
    geometryDeclared[axis] = true;
    std::string text = "#declare " + geometry + "=height_field{\n\tpng " + literal + "\n";
    if (ViewData().smooth.flag) text += "\tsmooth\n";
    return text + "}\n\n";
}

std::string PovThreeView_cls::WriteTexturePov(int axis, const std::string& name)
{
    PovThreeViewData_cls& data = ViewData();
    const std::string infix = axis >= 0 ? std::string(kAxisLetters[axis]) + "_" : std::string();
    const std::string T = "THREE_VIEW_TEX_" + infix + name;
    const std::string F = "THREE_VIEW_FINISH_" + infix + name;
    const double* values = data.GetValues();
    const double alpha = values ? values[PovThreeViewData_cls::kAlphaChannel] : 1.0;
    std::string text = "\n#declare " + T + "=texture{\n";
    std::string pigment;
    std::string colours[3];
    if (data.colorType.value != 0) {
        // The value 0..255 is the height 0..1; scaled as the preview's
        // value / 256, the full value stays below the gradient's wrap at 1,
        // which would paint the highest relief in the lowest colour.
        if (data.mappingType.value == 0) pigment += "\tgradient y scale 1.003922 translate -0.0001*y\n";
        pigment += "\tcolor_map { THREE_VIEW_CLRMAP_" + name + "}\n";
        const ColorMapTable_cls& table = GetColorMapTable();
        const int index = static_cast<int>(data.colorType.value) + 9;
        const float transmit = static_cast<float>(1.0 - alpha);
        const int mode = static_cast<int>(data.transmitType.value);
        colours[0] = table.GetPovColor(index, 0.0f, transmit, mode);
        colours[1] = table.GetPovColor(index, 1.0f, transmit, mode);
        colours[2] = table.GetPovColor(index, 0.5f, transmit, mode);
    }
    double f = (values ? values[PovThreeViewData_cls::kEmbossChannel] : 0.0) * kEmbossToBoxEdges;
    if (!(f <= -kLeastFaceScale || f >= kLeastFaceScale)) f = kLeastFaceScale;
    text += data.GetPovPigment(static_cast<float>(alpha), F, pigment, 1.0f, static_cast<float>(1.0 / f), 1.0f, false,
                               axis, colours[0], colours[1], colours[2]);
    return text + "}\n";
}

std::string PovThreeView_cls::FaceObjectHeader(int axis, int side, const std::string& name, bool inner)
{
    const std::string A = kAxisLetters[axis];
    std::string text = "#declare OBJECT_THREE_VIEW_" + A + (side < 0 ? "_MINUS_" : "_PLUS_") + name + "=object{\n";
    // The object the caller closes after the transform stays open in every
    // case, so the braces balance with or without an image.
    if (inner) text += "\tobject {\n";
    if (!geometryDeclared[axis]) return text + "\tbox{ <0, 0, 0> <0, 0, 0>}\n";
    const std::string geometry = "GEOM_THREE_VIEW_" + A + "_" + name;
    if (ViewData().transNull.flag) {
        text += "\tintersection {\n\t\tbox { <0, " + ViewG(ClipValue()) + ", 0> <1, 2, 1>\n";
        text += "\t\t\t pigment { rgbt < 1, 1, 1, 1> } }\n";
        text += "\t\t" + geometry + "\n\t}\n";
    } else {
        text += "\tunion {\n\t\tobject{ " + geometry + "}\n" + FillerPolygonsText(axis) + "\t}\n";
    }
    return text;
}

std::string PovThreeView_cls::FaceTransformText(int axis, int side)
{
    PovThreeViewData_cls& data = ViewData();
    const double* values = data.GetValues();
    const double f = (values ? values[PovThreeViewData_cls::kEmbossChannel] : 0.0) * kEmbossToBoxEdges;
    double F = side < 0 ? f : -f;
    if (!(f <= -kLeastFaceScale || f >= kLeastFaceScale)) F = kLeastFaceScale;
    const double S = axis == 1 ? F : -F;
    const double pos = FacePlane(axis, side);
    static const char* const kRotations[3] = {"\trotate <0, 0, 90>", "\trotate <0, 0, 0>", "\trotate <-90, 0, 0>"};
    std::string text = "\ttranslate <0, " + ViewG(-ClipValue()) + ", 0>\n";
    text += "\tscale <1, " + ViewG(S) + ", 1>\n";
    text += std::string(kRotations[axis]) + "\n";
    switch (axis) {
    case 0: text += "\ttranslate <" + ViewG(pos) + ", 0, 0>\n"; break;
    case 1: text += "\ttranslate <0, " + ViewG(pos) + ", 0>\n"; break;
    default: text += "\ttranslate <0, 0, " + ViewG(pos) + ">\n"; break;
    }
    return text + "\ttranslate < -0.5, -0.5, -0.5 > ";
}

std::string PovThreeView_cls::FillerPolygonsText(int axis)
{
    PovThreeViewData_cls& data = ViewData();
    static constexpr int kColumnAxis[3] = {1, 0, 0};
    static constexpr int kRowAxis[3] = {2, 2, 1};
    const int p = kColumnAxis[axis];
    const int q = kRowAxis[axis];
    const float u = data.offset.values[p];
    const float w = data.offset.values[q];
    const bool minusP = data.showMinus.flags[p], plusP = data.showPlus.flags[p];
    const bool minusQ = data.showMinus.flags[q], plusQ = data.showPlus.flags[q];
    const float u1 = 1.0f + u;
    const float w1 = 1.0f + w;
    std::string text;
    const auto polygon = [&text](std::initializer_list<std::string> points) {
        text += "\t\tpolygon { 5";
        for (const std::string& point : points) text += "," + point;
        text += "}\n";
    };
    const bool hasU = u != 0.0f;
    const bool hasW = w != 0.0f;
    if (minusP && hasU) polygon({Point(0, 0, 0), Point(-u, 0, 0), Point(-u, 0, 1), Point(0, 0, 1), Point(0, 0, 0)});
    if (plusP && hasU) polygon({Point(1, 0, 0), Point(u1, 0, 0), Point(u1, 0, 1), Point(1, 0, 1), Point(1, 0, 0)});
    if (minusQ && hasW) polygon({Point(0, 0, 0), Point(0, 0, -w), Point(1, 0, -w), Point(1, 0, 0), Point(0, 0, 0)});
    if (plusQ && hasW) polygon({Point(0, 0, 1), Point(0, 0, w1), Point(1, 0, w1), Point(1, 0, 1), Point(0, 0, 1)});
    if (minusP && minusQ && hasU && hasW)
        polygon({Point(0, 0, -w), Point(-u, 0, -w), Point(-u, 0, 0), Point(0, 0, 0), Point(0, 0, -w)});
    if (minusP && plusQ && hasU && hasW)
        polygon({Point(0, 0, 1), Point(-u, 0, 1), Point(-u, 0, w1), Point(0, 0, w1), Point(0, 0, 1)});
    if (plusP && minusQ && hasU && hasW)
        polygon({Point(1, 0, -w), Point(u1, 0, -w), Point(u1, 0, 0), Point(1, 0, 0), Point(1, 0, -w)});
    if (plusP && plusQ && hasU && hasW)
        polygon({Point(1, 0, 1), Point(u1, 0, 1), Point(u1, 0, w1), Point(1, 0, w1), Point(1, 0, 1)});
    return text;
}

std::string PovThreeView_cls::WriteFaceObjectByValue(int axis, int side, const std::string& name)
{
    return "\n" + FaceObjectHeader(axis, side, name, false) + "\ttexture { THREE_VIEW_TEX_" + kAxisLetters[axis] +
           "_" + name + "\n\t}\n\thollow\n" + FaceTransformText(axis, side) + "}\n\n";
}

std::string PovThreeView_cls::WriteFaceObjectByPattern(int axis, int side, const std::string& name,
                                                       const double extents[3])
{
    PovThreeViewData_cls& data = ViewData();
    std::string text = FaceObjectHeader(axis, side, name, true) + FaceTransformText(axis, side) + "}\n";
    if (data.mappingCoord.value == 1) {
        float inverse[3];
        // An empty extent counts as 1, so no infinity reaches the scene.
        for (int k = 0; k < 3; ++k)
            inverse[k] = static_cast<float>(extents && extents[k] != 0.0 ? 1.0 / extents[k] : 1.0);
        text += "\ttexture { THREE_VIEW_TEX_" + name + "\n\t\t" +
                Serial::AppendVec3g("scale", inverse[0], inverse[1], inverse[2]) + "}\n";
    }
    text += "\thollow\n}\n";
    if (data.mappingCoord.value == 0) text += "#declare THREEVIEWGLOBAL_" + name + "=1;\n\n";
    return text;
}
