// The cross section in a POV-Ray scene: a height field read from a grey PNG
// of the slice, lifted by the relief, turned onto the slicing axis and put
// at the slice position in the unit box that the union then places.
//
// POV-Ray lays a height field over x and z from 0 to 1 and raises it along y
// by the grey value over 255. The rotations below turn that y onto the
// slicing axis: the negated scale of x and z sections becomes +x and +z once
// turned, so the relief rises on the +axis side for every axis, as it does in
// the views. The image's top row is the slice's last one (the side-image
// writer stores rows bottom up), which is the row POV-Ray lays at z = 1.
//
// Declared only: the union of the drawing-box tree names OBJECT_C_SECTION_
// and, when CROSSTEXGLOBAL_ is declared, applies the texture in the box's
// coordinates. No wx GUI here.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "core/CFormat.h"
#include "core/PovNodeValues.h"
#include "core/SideImageWriter.h"
#include "filters/FilterParamList.h"
#include "objects/PovCrossSection.h"
#include "povray/PovRay.h"
#include "povray/PovRayNames.h"
#include "povray/PovSerialize.h"
#include "render/ColorMapTable.h"

namespace {

using Serial = PovSerialize_cls;

constexpr double kLeastPovRelief = 0.0003;
constexpr double kPovReliefScale = 0.0625;
constexpr int32_t kWriteImages = 1;
constexpr int32_t kRemoveImages = 2;

std::string G(double value) { return PovSerialize_cls::Format("%g", value); }

} // namespace

std::string PovCrossSection_cls::SliceImageName(const wxString& stem, int32_t frame, const std::string& suffix)
{
    return PovSideFileName(stem, frame, "GEOM_C_SECTION_" + suffix + ".png");
}

double PovCrossSection_cls::GetPovRelief(bool lookingAlongAxis)
{
    const double* values = SectionData().GetValues();
    const double relief = (values ? values[1] : 1.0) * kPovReliefScale;
    // Within the margin (NaN too) the field would be flat and its texture
    // scale 1/r infinite.
    if (!(relief <= -kLeastPovRelief || relief >= kLeastPovRelief))
        return lookingAlongAxis ? -kLeastPovRelief : kLeastPovRelief;
    return relief;
}

void PovCrossSection_cls::WritePovBoxText(std::string& out, const PovSlotBoxArgs& args)
{
    if (!args.node) return;
    out += WritePov(args.node->suffix, args.node->camera.direction, args.frame, args.node->size);
}

std::string PovCrossSection_cls::WritePov(const std::string& dataId, const double viewDirection[3], int32_t frame,
                                          const double boxSize[3])
{
    if (!IsValid() || IsClippedAway()) return {};
    // Once per data id: the writer asks again for every eye and caller.
    const wxString key = wxString::FromUTF8(dataId);
    std::vector<wxString>& written = caches[0];
    if (std::find(written.begin(), written.end(), key) != written.end()) return {};
    written.push_back(key);

    PovCrossSectionData_cls& data = SectionData();
    const uint32_t axis = std::min(data.axis.value, 2u);
    const std::string suffix = GetIdSuffix().utf8_string() + dataId;
    const bool lookingAlongAxis = viewDirection && viewDirection[axis] > 0.0;
    const double povRelief = GetPovRelief(lookingAlongAxis);
    const double clip = GetClipHeight();

    bool declared = false;
    std::string text = WriteHeightField("GEOM_C_SECTION_" + suffix, frame, suffix, declared);
    if (!declared) {
        // Nothing to show (no slice yet, or an image name the scene cannot
        // hold): an empty object keeps the union's name declared, and nothing
        // may follow its closing brace.
        return text + "#declare OBJECT_C_SECTION_" + suffix + "=object{\n\tbox{ <0, 0, 0> <0, 0, 0>}\n}\n";
    }
    // Without "shade in clrmap" the views light the map on a white material,
    // a light of at least 1 that leaves each texel as it is: unlit here too.
    const bool unshaded = !data.shade.flag && data.DrawsColourMapInViews();
    text += "#declare C_SECTION_FINISH_" + suffix + "=finish{\n" +
            (unshaded ? FilterWithTextureData_cls::GetPovUnlitFinish() : data.GetPovFinish()) + "}\n";
    text += WriteTextureDecl(suffix, povRelief);
    if (data.mappingType.value == 0)
        text += WriteObjectByValue(suffix, clip, povRelief);
    else
        text += WriteObjectMapped(suffix, clip, povRelief, boxSize);
    return text;
}

std::string PovCrossSection_cls::WriteHeightField(const std::string& name, int32_t frame, const std::string& suffix,
                                                  bool& declared)
{
    declared = false;
    const SliceImage& image = GetSlice();
    if (sliceColumns < 2 || sliceRows < 2 || image.size() != static_cast<size_t>(sliceRows)) return {};

    const std::string fileName = SliceImageName(PovSideFileStem, frame, suffix);
    // The scene reads the image from POV-Ray's output folder ("./" is the
    // working directory POV-Ray runs in); the program writes it there.
    const std::string sceneName = PovOutputDir.utf8_string() + fileName;
    std::string literal;
    if (!Serial::FileNameLiteral(sceneName, literal)) return {};
    PovRay_cls* povRay = GetPovRay();
    const std::filesystem::path diskPath =
        povRay ? std::filesystem::path(povRay->WorkingPath(wxString::FromUTF8(fileName)))
               : std::filesystem::path(sceneName);

    if (SectionData().postScene.flag && (PovPassExportFlags & kRemoveImages) != 0 && povRay)
        povRay->postRemovals.push_back(diskPath);
    if ((PovPassExportFlags & kWriteImages) != 0) {
        const size_t columns = static_cast<size_t>(sliceColumns);
        std::vector<uint8_t> rgb(columns * static_cast<size_t>(sliceRows) * 3);
        uint8_t* pixel = rgb.data();
        for (const std::vector<uint8_t>& row : image)
            for (size_t c = 0; c < columns; ++c) {
                const uint8_t value = c < row.size() ? row[c] : 0;
                pixel[0] = pixel[1] = pixel[2] = value;
                pixel += 3;
            }
        // A refusal is reported with the frame's other images once the
        // exporter has waited for them.
        SaveSideImage(sliceColumns, sliceRows, diskPath, std::move(rgb));
    }

    declared = true;
    std::string text = "#declare " + name + "=height_field{\n\tpng " + literal + "\n";
    if (SectionData().smooth.flag) text += "\tsmooth\n";
    return text + "}\n\n";
}

std::string PovCrossSection_cls::WriteTextureDecl(const std::string& suffix, double povRelief)
{
    PovCrossSectionData_cls& material = SectionData();
    const double* values = material.GetValues();
    const float opacity = static_cast<float>(values ? values[PovCrossSectionData_cls::kAlphaChannel] : 1.0);
    std::string texts[4];
    if (material.colorType.value != 0) {
        const ColorMapTable_cls& table = GetColorMapTable();
        const int index = static_cast<int>(material.colorType.value) + 9;
        const float transmit = 1.0f - opacity;
        const int mode = static_cast<int>(material.transmitType.value);
        // By value the height field's own y (the slice value, 0 to 1) picks
        // the colour at y 255/256 as the views' colour texture does: a value
        // of 0 just above the map's start, and the full value below 1, where
        // the gradient would start over at the map's first colour.
        if (material.mappingType.value == 0) texts[0] = "gradient y translate -0.001*y scale 256/255\n";
        // Plain rgb entries: the opacity is the texture's. The slice holds
        // the values as the list left them, so no level is applied again.
        texts[0] += table.GetPovColorMap(GetSlotIndex(), index, false, 0.0f, nullptr, false,
                                         static_cast<int>(transmit), 0.0f, 0, false, false, true);
        texts[1] = table.GetPovColor(index, 0.0f, transmit, mode);
        texts[2] = table.GetPovColor(index, 1.0f, transmit, mode);
        texts[3] = table.GetPovColor(index, 0.5f, transmit, mode);
    }
    std::string text = "\n#declare C_SECTION_TEX_" + suffix + "=texture{\n";
    text += material.GetPovPigment(opacity, "C_SECTION_FINISH_" + suffix, texts[0], 1.0f,
                                   static_cast<float>(1.0 / povRelief), 1.0f, material.shade.flag,
                                   static_cast<int>(std::min(material.axis.value, 2u)), texts[1], texts[2], texts[3]);
    return text + "}\n";
}

std::string PovCrossSection_cls::WriteObjectHead(const std::string& suffix, double clip, bool inner)
{
    std::string text = "#declare OBJECT_C_SECTION_" + suffix + "=object{\n";
    if (inner) text += "\tobject {\n";
    if (SectionData().transNull.flag) {
        // The field spans 0 to 1 in y: the box keeps what lies at or above the clip level.
        text += "\tintersection {\n\t\tbox { <0, " + G(clip) + ", 0> <1, 2, 1>\n";
        text += "\t\t\t pigment { rgbt < 1, 1, 1, 1> } }\n";
        text += "\t\tGEOM_C_SECTION_" + suffix + "\n\t}\n";
    } else {
        text += "\tGEOM_C_SECTION_" + suffix + "\n";
    }
    return text;
}

std::string PovCrossSection_cls::WritePlacement(double clip, double povRelief)
{
    const uint32_t axis = std::min(SectionData().axis.value, 2u);
    const int32_t size[3] = {nx, ny, nz};
    const double position = size[axis] > 0 ? GetLayer() / size[axis] : 0.0;
    std::string text = "\ttranslate <0, " + G(-clip) + ", 0>\n";
    switch (axis) {
    case 0:
        text += "\tscale <1, " + G(-povRelief) + ", 1>\n\trotate <0, 0, 90>\n";
        text += "\ttranslate <" + G(position) + ", 0, 0>\n";
        break;
    case 1:
        text += "\tscale <1, " + G(povRelief) + ", 1>\n\trotate <0, 0, 0>\n";
        text += "\ttranslate <0, " + G(position) + ", 0>\n";
        break;
    default:
        text += "\tscale <1, " + G(-povRelief) + ", 1>\n\trotate <-90, 0, 0>\n";
        text += "\ttranslate <0, 0, " + G(position) + ">\n";
        break;
    }
    return text + "\ttranslate < -0.5, -0.5, -0.5 > ";
}

std::string PovCrossSection_cls::WriteObjectByValue(const std::string& suffix, double clip, double povRelief)
{
    std::string text = "\n" + WriteObjectHead(suffix, clip, false);
    text += "\ttexture { C_SECTION_TEX_" + suffix + "\n\t}\n\thollow\n";
    return text + WritePlacement(clip, povRelief) + "}\n\n";
}

std::string PovCrossSection_cls::WriteObjectMapped(const std::string& suffix, double clip, double povRelief,
                                                   const double boxSize[3])
{
    PovCrossSectionData_cls& material = SectionData();
    std::string text = WriteObjectHead(suffix, clip, true) + WritePlacement(clip, povRelief) + "}\n";
    if (material.mappingCoord.value == 1) {
        // An empty extent counts as 1, so no infinity reaches the scene.
        const auto inverse = [boxSize](int axis) {
            return static_cast<float>(boxSize && boxSize[axis] != 0.0 ? 1.0 / boxSize[axis] : 1.0);
        };
        text += "\ttexture { C_SECTION_TEX_" + suffix + "\n\t\t" +
                Serial::AppendVec3g("scale", inverse(0), inverse(1), inverse(2)) + " }\n";
    }
    text += "\thollow\n}\n";
    if (material.mappingCoord.value == 0) text += "#declare CROSSTEXGLOBAL_" + suffix + "=1;\n\n";
    return text;
}
