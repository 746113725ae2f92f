// The cross section in the OpenGL views: the relief grid of its slice, lit
// by the slice normals, coloured by the material, and its green frame.
#include <algorithm>
#include <cstdint>
#include <vector>

#include <GL/gl.h>

#include "core/Parameter.h"
#include "core/SlotServices.h"
#include "objects/PovCrossSection.h"

namespace {

constexpr double kGridReliefUnit = 4096.0;
// Clip level times relief over this is the lift that puts the level on the slice plane.
constexpr double kGridClipLift = 16.0;

// Which size component the X, Y and Z normal arrays belong to, and where
// each of them goes in the written normal, by axis.
struct AxisLayout {
    int sizeOf[3];
    int writtenAt[3];
};
constexpr AxisLayout kLayouts[3] = {
    {{1, 2, 0}, {1, 2, 0}}, // x: normal (Z, X, Y)
    {{0, 2, 1}, {0, 2, 1}}, // y: normal (X, Z, Y)
    {{0, 1, 2}, {0, 1, 2}}, // z: normal (X, Y, Z)
};

} // namespace

void PovCrossSection_cls::SetFrameColor() { glColor4f(0.3f, 0.7f, 0.3f, 1.0f); }

void PovCrossSection_cls::AllocGridBuffers(int32_t rows, int32_t columns)
{
    if (rows == gridRows && columns == gridColumns) return;
    const size_t count = static_cast<size_t>(rows) * static_cast<size_t>(columns);
    texCoords.assign(count, 0.0f);
    gridNormals.assign(3 * count, 0.0f);
    vertices.assign(3 * count, 0.0f);
    indices.assign(2 * static_cast<size_t>(columns), 0u);
    gridRows = rows;
    gridColumns = columns;
}

void PovCrossSection_cls::DrawGL(const VolumeDrawArgs& args, int32_t)
{
    Parameter_cls* parameter = GetParameter();
    if (!IsValid() || !parameter || !parameter->IsVisible()) return;
    if (args.extent[0] == 0.0f || args.extent[1] == 0.0f || args.extent[2] == 0.0f) return;
    if (nx == 0 || ny == 0 || nz == 0 || sliceColumns < 2 || sliceRows < 2) return;
    PovCrossSectionData_cls& data = SectionData();
    const double size[3] = {args.extent[0], args.extent[1], args.extent[2]};

    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glColor4f(data.colorArray.values[0], data.colorArray.values[1], data.colorArray.values[2], 1.0f);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glTranslated(-0.5, -0.5, -0.5);
    glEnable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(DrawsBlendedInViews() ? GL_FALSE : GL_TRUE);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
    double corner[3];
    for (int k = 0; k < 3; ++k) corner[k] = args.centre[k] - size[k] / 2.0;
    SetGLMaterial(&data, 1.0f);
    // "shade in clrmap" lights the map by the material's grey; the map itself
    // is the colour of each value, never darkened by it, as the scene's is.
    SetupGLTexture(&data, corner, size, data.shade.flag, true, false);
    DrawSlice(static_cast<int>(std::min(data.axis.value, 2u)), args.centre, size);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_FALSE);
    glDisable(GL_CLIP_PLANE0);
    glPopMatrix();
    glPopAttrib();
}

void PovCrossSection_cls::DrawSlice(int axis, const double*, const double size[3])
{
    PovCrossSectionData_cls& data = SectionData();
    const int32_t volume[3] = {nx, ny, nz};
    const int32_t columns = sliceColumns;
    const int32_t rows = sliceRows;
    const AxisLayout& layout = kLayouts[axis];
    RescaleNormals(normalX, normalY, normalZ, size, columns, rows, 0, layout.sizeOf[0], layout.sizeOf[1],
                   layout.sizeOf[2]);

    const double relief = GetEmboss();
    const double h = relief / kGridReliefUnit;
    const double p = GetLayer() / volume[axis];
    double lift = 0.0;
    if (data.transNull.flag) {
        lift = GetClipHeight() * relief / kGridClipLift;
        // Keeps what rises above the plane through the slice: along +axis for
        // a positive relief, along -axis for a negative one.
        GLdouble plane[4] = {0.0, 0.0, 0.0, -p};
        plane[axis] = 1.0;
        if (relief < 0.0)
            for (GLdouble& term : plane) term = -term;
        glClipPlane(GL_CLIP_PLANE0, plane);
        glEnable(GL_CLIP_PLANE0);
    }
    const double base = p - lift;

    // The last column is left out; every row is kept.
    const int32_t w = columns - 1;
    AllocGridBuffers(rows, w);
    const bool textured = data.colorType.value != 0;
    const bool byValue = data.mappingType.value == 0;
    const bool patternSpace = data.mappingCoord.value == 0;
    size_t vertex = 0;
    for (int32_t j = 0; j < rows; ++j) {
        const std::vector<uint8_t>& values = slice[static_cast<size_t>(j)];
        const std::vector<double>* arrays[3] = {&normalX[static_cast<size_t>(j)], &normalY[static_cast<size_t>(j)],
                                                &normalZ[static_cast<size_t>(j)]};
        for (int32_t i = 0; i < w; ++i, ++vertex) {
            const uint8_t v = values[static_cast<size_t>(i)];
            float position[3];
            position[axis] = static_cast<float>(base + h * v);
            position[axis == 0 ? 1 : 0] = static_cast<float>(static_cast<double>(i) / columns);
            position[axis == 2 ? 1 : 2] = static_cast<float>(static_cast<double>(j) / rows);
            float* out = &vertices[3 * vertex];
            std::copy(position, position + 3, out);
            float* normal = &gridNormals[3 * vertex];
            for (int k = 0; k < 3; ++k)
                normal[layout.writtenAt[k]] = static_cast<float>((*arrays[k])[static_cast<size_t>(i)]);
            if (!textured) continue;
            if (byValue) {
                texCoords[vertex] = static_cast<float>(v) / 256.0f;
            } else if (patternSpace) {
                float mapped[3];
                ToPatternSpace(position, mapped);
                texCoords[vertex] = GetPatternValue(mapped);
            } else {
                texCoords[vertex] = GetPatternValue(position);
            }
        }
    }
    {
        const SceneThrough through(data);
        DrawGrid(textured, static_cast<uint32_t>(w), static_cast<uint32_t>(rows - 1), texCoords.data(),
                 gridNormals.data(), vertices.data(), indices, false);
    }

    if (!data.drawFrame.flag) return;
    glDisable(GL_CLIP_PLANE0);
    glDisable(GL_TEXTURE_1D);
    glDisable(GL_LIGHTING);
    SetFrameColor();
    // The four corners of the slice plane, round to the first again.
    static const int kCorners[5][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
    glBegin(GL_LINE_STRIP);
    for (const auto& c : kCorners) {
        double point[3];
        point[axis] = p;
        point[axis == 0 ? 1 : 0] = c[0];
        point[axis == 2 ? 1 : 2] = c[1];
        glVertex3dv(point);
    }
    glEnd();
}
