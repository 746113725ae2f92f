/*
 * Turns a camera record into POV-Ray text, returned as strings for the caller to place. The three
 * writers run independently and keep nothing between calls, but the mask's text uses MatrixYZ2Cam,
 * so the matrix text must stand earlier in the scene before the mask can be uncommented.
 */
#include "view/ViewPovCamera.h"

#include <cmath>
#include <numbers>

#include "core/CFormat.h"
#include "core/CameraRecord.h"
#include "povray/PovSerialize.h"

namespace {

// With the six significant digits of %g, 12.5 + 0.00001 would print as 12.5 and the mask would
// fall onto the eye; twelve decimals keep that offset.
constexpr unsigned kVectorDecimals = 12;

// The position moved `amount` along the view direction.
std::string PointAhead(const CameraRecord_cls& record, double amount)
{
    const double point[3] = {record.position[0] + amount * record.frame.direction[0],
                             record.position[1] + amount * record.frame.direction[1],
                             record.position[2] + amount * record.frame.direction[2]};
    return PovSerialize_cls::AppendVec3dN("", point, kVectorDecimals);
}

std::string RowText(const char* lead, const double* v)
{
    return PovSerialize_cls::Format("%s%g,%g,%g,\n", lead, v[0], v[1], v[2]);
}

} // namespace

std::string WriteViewPovCamera(const CameraRecord_cls& record)
{
    std::string text = PovSerialize_cls::AppendVec3dN("\tlocation", record.position, kVectorDecimals) + "\n";
    text += "\tlook_at" + PointAhead(record, 1.0) + "\n";
    text += PovSerialize_cls::AppendVec3dN("\tsky", record.frame.up, kVectorDecimals) + "\n";
    return text;
}

std::string WriteViewPovCameraMatrix(const CameraRecord_cls& record, double anchorDistance)
{
    std::string text = "#macro MatrixYZ2Cam()\n";
    text += RowText("matrix < ", record.frame.direction);
    text += RowText("\t", record.frame.side);
    text += RowText("\t", record.frame.up);
    text += "0, 0, 0>\n";
    text += "#end\n";
    text += PovSerialize_cls::Format("#declare SCALE=%g;\n", anchorDistance);
    return text;
}

std::string WriteViewPovRowMask(const CameraRecord_cls& record, int firstRow, int lastRow, int imageHeight,
                                double viewAngle)
{
    // Dividing by 360 instead of 180 halves the angle while converting it to radians: 90 degrees
    // gives tan(45 degrees) = 1.
    const double halfTan = std::tan(viewAngle * std::numbers::pi / 360.0);
    // A zero height would divide by zero; the mask is only a comment then anyway.
    const float rows = static_cast<float>(imageHeight != 0 ? imageHeight : 1);
    // Rows count from 1 and both ends are included, hence firstRow - 1 here but lastRow below.
    // Rows 1 to 50 of 100 at 90 degrees give top 1 and bottom 0, the upper half.
    const float top = static_cast<float>((rows - 2.0f * static_cast<float>(firstRow - 1)) / rows * halfTan);
    const float bottom = static_cast<float>((rows - 2.0f * static_cast<float>(lastRow)) / rows * halfTan);

    std::string text = PovSerialize_cls::Format("//%d,%d,%d,%g\n", firstRow, lastRow, imageHeight, viewAngle);
    text += "/*\n";
    text += "polygon {\n";
    // Ten points form two closed outlines, each repeating its first point; POV-Ray leaves a hole
    // where the second overlaps the first.
    text += "\t10, <0, -3, -2>, <0, 3, -2>, <0, 3, 2>, <0, -3, 2>, <0, -3, -2>,\n";
    text += "\t" + PovSerialize_cls::AppendVec3g("", 0.0f, -2.0f, bottom) + ",";
    text += PovSerialize_cls::AppendVec3g("", 0.0f, 2.0f, bottom) + ",";
    text += PovSerialize_cls::AppendVec3g("", 0.0f, 2.0f, top) + ",";
    text += PovSerialize_cls::AppendVec3g("", 0.0f, -2.0f, top) + ",";
    text += PovSerialize_cls::AppendVec3g("", 0.0f, -2.0f, bottom) + "\n";
    text += "\thollow\n";
    text += "\ttexture { pigment { color rgb <0, 0, 0> } }\n";
    text += "\tMatrixYZ2Cam()\n";
    // Scale and distance are both 0.00001, so the tangents keep their angles seen from the eye.
    // Scaling after the translate would shrink the camera position too.
    text += "\tscale 0.00001\n";
    text += "\ttranslate" + PointAhead(record, 0.00001) + "\n";
    text += "}\n\n";
    text += "plane {\n";
    text += "\t-x, 0\n";
    text += "\tMatrixYZ2Cam()\n";
    text += "\ttranslate" + PointAhead(record, 0.00002) + "\n";
    text += "}\n\n";
    text += "*/\n";
    return text;
}
