// The velocity field in a POV-Ray scene: its finish, texture and colour
// macro, and one union of a cylinder (the shaft) and a cone (the head) per
// arrow, laid out in the unit box and mapped onto the drawing box the way
// the preview maps it (voxel 0 and voxel n-1 on the box's faces).
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <system_error>
#include <vector>

#include "core/PovNodeValues.h"
#include "filters/FilterParamList.h"
#include "objects/VelocityField.h"
#include "povray/PovSerialize.h"

namespace {

using Serial = PovSerialize_cls;

std::string ArrowGText(double v)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", Serial::Writable(v));
    return buffer;
}

// Whether two vector texts "<x,y,z>" name the same point, as POV-Ray reads them.
bool SamePoint(const std::string& a, const std::string& b)
{
    const auto parse = [](const std::string& text, double out[3]) {
        const char* at = text.data() + 1;
        const char* end = text.data() + text.size();
        for (int k = 0; k < 3; ++k) {
            const auto result = std::from_chars(at, end, out[k]);
            if (result.ec != std::errc()) return false;
            at = result.ptr + 1;
        }
        return true;
    };
    double pa[3], pb[3];
    if (!parse(a, pa) || !parse(b, pb)) return a == b;
    return pa[0] == pb[0] && pa[1] == pb[1] && pa[2] == pb[2];
}

} // namespace

std::string PovVelField_cls::WritePovTexture(const std::string& sfx)
{
    PovVelFieldData_cls& data = FieldData();
    const double* value = GetFilterParameterValues(data);
    const float alpha = value ? static_cast<float>(value[0]) : 1.0f;
    std::string text = "#declare VELOCITYFIELD_FINISH_" + sfx + "=finish{\n";
    text += data.material.GetPovFinish() + "}\n\n";
    text += "#declare VELOCITYFIELD_TEX_" + sfx + "=texture{\n";
    text += data.material.GetPovPigment(alpha, "VELOCITYFIELD_FINISH_" + sfx, "", 1.0f, 1.0f, 1.0f, true, -1, "", "",
                                        "");
    text += "}\n";
    text += "#macro VF_MACRO_TEX" + sfx + "(CLR)\ntexture{\n\tpigment {" +
            data.material.GetPovPigmentBody("color rgb CLR") + "}\n\tfinish { VELOCITYFIELD_FINISH_" + sfx +
            "}\n}\n#end\n";
    return text;
}

void PovVelField_cls::WritePovBoxText(std::string& out, const PovSlotBoxArgs& args)
{
    if (!args.node || !IsValid()) return;
    const PovNodeValues& node = *args.node;
    // Only the root of the drawing-box tree carries the arrows.
    if (node.depth > 0) return;
    const wxString key = wxString::FromUTF8(node.suffix);
    std::vector<wxString>& written = caches[0];
    if (std::find(written.begin(), written.end(), key) != written.end()) return;
    written.push_back(key);
    if (WritePov(out, node.suffix, node.size)) caches[1].push_back(key);
}

bool PovVelField_cls::WritePov(std::string& out, const std::string& suffix, const double size[3])
{
    if (!IsValid()) return false;
    VelocityGridInput in;
    if (!PrepareGrid(in)) return false;
    return WritePov(out, suffix, size, in);
}

bool PovVelField_cls::WritePov(std::string& out, const std::string& suffix, const double sizeIn[3],
                               const VelocityGridInput& in)
{
    if (!IsValid()) return false;
    PovVelFieldData_cls& data = FieldData();
    double size[3], inv[3];
    for (int a = 0; a < 3; ++a) {
        // An empty extent counts as 1, so no infinity reaches the scene.
        size[a] = std::isfinite(sizeIn[a]) && sizeIn[a] != 0.0 ? sizeIn[a] : 1.0;
        inv[a] = 1.0 / size[a];
    }
    const std::string sfx = std::string(GetIdSuffix().utf8_str()) + suffix;
    std::string text = WritePovTexture(sfx) + "\n";
    text += "#declare OBJECT_VELOCITYFIELD_" + sfx + "=union{\n";

    const double W = data.arrowWidth.value;
    const double H = data.arrowHeadSize.value;
    const uint32_t mode = data.material.colorType.value;
    const double headLength = H * W * 0.01;
    const std::string shaftRadius = ArrowGText(0.01 * W);
    const std::string headRadius = ArrowGText(W * (0.015 + 0.01 * H));
    // A radius of nothing draws nothing, and POV-Ray takes a cone of two
    // zero radii, or of no length, as degenerate: a head of no length (head
    // size or width 0) is left out, not written as a flat disc.
    const bool shafts = 0.01 * W > 0.0;
    const bool heads = W * (0.015 + 0.01 * H) > 0.0 && headLength > 0.0;
    WalkVelocityGrid(in, [&](const float pIn[3], const float v[3], const float tIn[3]) {
        const double length = std::sqrt(double(v[0]) * v[0] + double(v[1]) * v[1] + double(v[2]) * v[2]);
        float p[3], t[3], e[3], f[3];
        double dot = 0.0;
        for (int a = 0; a < 3; ++a) {
            const double u = v[a] / length;
            e[a] = static_cast<float>(tIn[a] - u * headLength);
            f[a] = static_cast<float>(tIn[a] - u * headLength * 0.99);
            dot += u * (static_cast<double>(e[a]) - pIn[a]);
        }
        for (int a = 0; a < 3; ++a) {
            p[a] = static_cast<float>(pIn[a] * size[a]);
            t[a] = static_cast<float>(tIn[a] * size[a]);
            e[a] = static_cast<float>(e[a] * size[a]);
            f[a] = static_cast<float>(f[a] * size[a]);
        }
        std::string colour;
        if (mode != 0) {
            float rgb[3];
            SpeedColour(static_cast<float>(length), mode, rgb);
            colour = " VF_MACRO_TEX" + sfx + "(" + Serial::AppendVec3fN("", rgb, 3) + ")";
        }
        // POV-Ray stops on a cylinder or cone whose ends are the same point.
        if (dot > 0.0 && shafts) {
            const std::string from = Serial::AppendVec3fN("", p, 6);
            const std::string to = Serial::AppendVec3fN("", f, 8);
            if (!SamePoint(from, to))
                text += "cylinder{" + from + "," + to + "," + shaftRadius + colour + "}\n";
        }
        if (heads) {
            const std::string tip = Serial::AppendVec3fN("", t, 6);
            const std::string base = Serial::AppendVec3fN("", e, 8);
            if (!SamePoint(tip, base))
                text += "cone{" + tip + ",0," + base + "," + headRadius + colour + "}\n";
        }
    });
    text += Serial::AppendVec3dN("\tscale", inv, 12) + "\n";
    text += WriteScale();
    text += "\ttranslate <-0.5, -0.5, -0.5>\n";
    text += "}\n";
    out += text;
    return true;
}
