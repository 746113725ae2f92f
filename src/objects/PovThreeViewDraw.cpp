// The three-view in the OpenGL views: the relief grid of each shown face,
// lit by the face normals and coloured by the material, the flat fillers
// that close the gaps to faces at an offset, and the green layer frames.
#include <algorithm>
#include <cstdint>
#include <vector>

#include <GL/gl.h>

#include "core/Parameter.h"
#include "core/SlotServices.h"
#include "objects/PovThreeView.h"

namespace {

// In DrawFace a cell value w stands w * HeightScale() / 4096 above its face plane, so a value of
// 128 at a height scale of 1 rises 0.03125 of the box.
constexpr double kViewGridReliefUnit = 4096.0;
// Clip level times relief over this is the relief height of the level.
constexpr double kViewGridClipLift = 16.0;
// The frame keeps this far inside the box, so its lines are not hidden by
// the box's own edges.
constexpr double kFrameInset = 0.001;

// The image's column and row axes of each face.
constexpr int kColumnAxis[3] = {1, 0, 0};
// Face 0 has its columns along y and its rows along z, face 1 x and z, face 2 x and y. The two
// never name the face's own axis, so together with it they fill all three coordinates.
constexpr int kRowAxis[3] = {2, 2, 1};

// Leaves its changes in force: the next DrawFiller or DrawFace sets texture, lighting and colour
// again, and the glPopAttrib of DrawGL restores the rest.
void SetFrameLineStyle()
{
    glDisable(GL_CLIP_PLANE0);
    glDisable(GL_TEXTURE_1D);
    glDisable(GL_LIGHTING);
    glDisable(GL_LINE_SMOOTH);
    glColor4f(0.3f, 0.7f, 0.3f, 1.0f);
}

// Places a point given in the face's own terms: for face 1, along = 0.5, p = 0.2 and q = 0.7 give
// (0.2, 0.5, 0.7).
void Vertex(int axis, double along, double p, double q)
{
    double point[3];
    point[axis] = along;
    point[kColumnAxis[axis]] = p;
    point[kRowAxis[axis]] = q;
    glVertex3dv(point);
}

} // namespace

double PovThreeView_cls::FacePlane(int axis, int side)
{
    const double offset = ViewData().offset.values[axis];
    return side < 0 ? -offset : 1.0 + offset;
}

// Arrays of an unchanged size keep their old contents, so the caller has to write the vertices and
// normals in full, as DrawFace does. The indices hold two entries per column, enough for one strip
// between two rows.
void PovThreeView_cls::AllocGridArrays(ThreeViewFace& face, int32_t rows, int32_t columns)
{
    if (rows == face.gridRows && columns == face.gridColumns) return;
    const size_t count = static_cast<size_t>(rows) * static_cast<size_t>(columns);
    face.texCoords.assign(count, 0.0f);
    face.normals.assign(3 * count, 0.0f);
    face.vertices.assign(3 * count, 0.0f);
    face.indices.assign(2 * static_cast<size_t>(columns), 0u);
    face.gridRows = rows;
    face.gridColumns = columns;
}

// All early returns come before the first push, so the attribute and matrix stacks stay balanced
// on every path.
void PovThreeView_cls::DrawGL(const VolumeDrawArgs& args, int32_t)
{
    Parameter_cls* parameter = GetParameter();
    if (!IsValid() || !parameter || !parameter->IsVisible()) return;
    if (args.extent[0] == 0.0f || args.extent[1] == 0.0f || args.extent[2] == 0.0f) return;
    if (nx == 0 || ny == 0 || nz == 0) return;
    PovThreeViewData_cls& data = ViewData();
    const double size[3] = {args.extent[0], args.extent[1], args.extent[2]};

    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glColor4f(data.colorArray.values[0], data.colorArray.values[1], data.colorArray.values[2], 1.0f);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    // Everything below is laid out in 0..1 box coordinates; this puts the middle of the box at the
    // origin.
    glTranslated(-0.5, -0.5, -0.5);
    glEnable(GL_NORMALIZE);
    glEnable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    GLint depthFunction = GL_LESS;
    glGetIntegerv(GL_DEPTH_FUNC, &depthFunction);
    // Under a GL_GREATER depth test the faces are still tested but write no depth. The glPopAttrib
    // below brings the old mask back.
    glDepthMask(depthFunction == GL_GREATER ? GL_FALSE : GL_TRUE);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
    double origin[3];
    for (int k = 0; k < 3; ++k) origin[k] = args.centre[k] - size[k] / 2.0;
    SetGLMaterial(&data, 0.0f);
    SetupGLTexture(&data, origin, size, data.shade.flag, true, data.multiply.flag);
    // The faces farthest from the eye first: a face that lets light through
    // blends over those behind it, which its depth would otherwise hide, as
    // the render shows one face through another.
    GLdouble eye[16];
    // Read after the translation, so the matrix takes box coordinates. It is stored by columns:
    // elements 2, 6, 10 and 14 form the row that yields the eye-space z.
    glGetDoublev(GL_MODELVIEW_MATRIX, eye);
    struct Shown {
        int axis, side;
        double depth;
    };
    std::vector<Shown> shown;
    for (int side : {-1, 1}) {
        for (int axis = 0; axis < 3; ++axis) {
            const bool on = side < 0 ? data.showMinus.flags[axis] : data.showPlus.flags[axis];
            if (!on || !faces[axis].Computed()) continue;
            double centre[3] = {0.5, 0.5, 0.5};
            centre[axis] = FacePlane(axis, side);
            shown.push_back({axis, side, eye[2] * centre[0] + eye[6] * centre[1] + eye[10] * centre[2] + eye[14]});
        }
    }
    // The eye looks along negative z, so ascending order is far to near: -5 is drawn before -3.
    // Faces of equal depth keep the order in which they were added.
    std::stable_sort(shown.begin(), shown.end(), [](const Shown& a, const Shown& b) { return a.depth < b.depth; });
    for (const Shown& face : shown) {
        DrawFace(face.axis, face.side, size);
        if (data.addFiller.flag) DrawFiller(face.axis, face.side);
    }
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_FALSE);
    glDisable(GL_CLIP_PLANE0);
    glPopMatrix();
    glPopAttrib();
}

// The minus and plus side of an axis share one ThreeViewFace, so its arrays are refilled on each
// call and must be drawn before the next call.
void PovThreeView_cls::DrawFace(int axis, int side, const double size[3])
{
    PovThreeViewData_cls& data = ViewData();
    ThreeViewFace& face = faces[axis];
    const int u = kColumnAxis[axis];
    const int v = kRowAxis[axis];
    RescaleNormals(face.normalU, face.normalV, face.normalH, size, face.columns, face.rows, axis, u, v, axis);

    const bool textured = data.colorType.value != 0;
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    // Without a colour map there are no texture coordinates to give; the
    // face takes the material's colour alone.
    if (textured)
        glEnable(GL_TEXTURE_1D);
    else
        glDisable(GL_TEXTURE_1D);
    glEnable(GL_LIGHTING);

    const double hs = HeightScale();
    double pos = FacePlane(axis, side);
    if (data.transNull.flag) {
        // The face is pushed back by the height of the clip level, and the plane then cuts it
        // where the face stood. As 4096 / 16 is 256, a level of 0.5 cuts away the relief of values
        // below 128.
        const double shift = ClipValue() * hs / kViewGridClipLift;
        GLdouble plane[4] = {0.0, 0.0, 0.0, 0.0};
        // OpenGL keeps the points where the plane equation is not negative. The relief rises
        // towards the box for a positive height scale and away from it for a negative one, so the
        // kept half depends on the signs of both scale and side.
        if (hs * side >= 0.0) {
            plane[axis] = -1.0;
            plane[3] = pos;
        } else {
            plane[axis] = 1.0;
            plane[3] = -pos;
        }
        // The plane is transformed by the modelview matrix current at this call, so it has to be
        // set before the face's own shift and flip are applied.
        glClipPlane(GL_CLIP_PLANE0, plane);
        glEnable(GL_CLIP_PLANE0);
        pos += side * shift;
    }

    const double unit = hs / kViewGridReliefUnit;
    const int32_t W = face.columns;
    const int32_t H = face.rows;
    const int32_t C = W - 1;
    AllocGridArrays(face, H, C);
    const bool byValue = data.mappingType.value == 0;
    const bool patternSpace = data.mappingCoord.value == 0;
    size_t vertex = 0;
    for (int32_t j = 0; j < H; ++j) {
        const std::vector<uint8_t>& values = face.image[static_cast<size_t>(j)];
        // The vertex counter advances in the loop header, so the continue statements below cannot
        // let it fall behind the cell.
        for (int32_t i = 0; i < C; ++i, ++vertex) {
            const uint8_t w = values[static_cast<size_t>(i)];
            float* out = &face.vertices[3 * vertex];
            out[u] = static_cast<float>(static_cast<double>(i) / W);
            out[v] = static_cast<float>(static_cast<double>(j) / H);
            // Heights start at 0 here; the matrix set up after the loop carries them to the face
            // plane.
            out[axis] = static_cast<float>(unit * w);
            float* normal = &face.normals[3 * vertex];
            normal[u] = static_cast<float>(face.normalU[static_cast<size_t>(j)][static_cast<size_t>(i)]);
            normal[v] = static_cast<float>(face.normalV[static_cast<size_t>(j)][static_cast<size_t>(i)]);
            normal[axis] = static_cast<float>(face.normalH[static_cast<size_t>(j)][static_cast<size_t>(i)]);
            if (!textured) continue;
            if (byValue) {
                // Dividing by 256 keeps the full value 255 at 0.996, short of the end of the map
                // at 1.
                face.texCoords[vertex] = static_cast<float>(w) / 256.0f;
                continue;
            }
            float point[3] = {out[0], out[1], out[2]};
            point[axis] = static_cast<float>(pos + unit * w);
            if (patternSpace) {
                float mapped[3];
                ToPatternSpace(point, mapped);
                face.texCoords[vertex] = GetPatternValue(mapped);
            } else {
                face.texCoords[vertex] = GetPatternValue(point);
            }
        }
    }
    glPushMatrix();
    double shift[3] = {0.0, 0.0, 0.0};
    shift[axis] = pos;
    glTranslated(shift[0], shift[1], shift[2]);
    // The flip acts on the vertices before the shift does, so a height of 0.1 on a plus face at
    // 1.25 ends at 1.15, towards the box.
    if (side > 0) {
        double flip[3] = {1.0, 1.0, 1.0};
        flip[axis] = -1.0;
        glScaled(flip[0], flip[1], flip[2]);
    }
    {
        const SceneThrough through(data);
        DrawGrid(textured, static_cast<uint32_t>(C), static_cast<uint32_t>(H - 1), face.texCoords.data(),
                 face.normals.data(), face.vertices.data(), face.indices, side > 0);
    }
    glPopMatrix();

    // Drawn after the pop, because the frame lines are given in box coordinates and not relative
    // to the face.
    if (data.drawFrame.flag) DrawFrameLines(axis);
    // The filler drawn next lies in the face plane itself and must not be cut.
    glDisable(GL_CLIP_PLANE0);
}

void PovThreeView_cls::DrawFrameLines(int axis)
{
    PovThreeViewData_cls& data = ViewData();
    SetFrameLineStyle();
    const double* values = data.GetValues();
    const int32_t dims[3] = {nx, ny, nz};
    double at[3];
    // Layer 32 of 128 voxels lies at 0.25. Without parameter values the frame is drawn at 0.
    for (int k = 0; k < 3; ++k) at[k] = (values ? values[k] : 0.0) / std::max(dims[k], 1);
    static const double kCorners[5][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}};
    glBegin(GL_LINE_STRIP);
    for (const auto& c : kCorners) {
        const double p = c[0] == 0 ? kFrameInset : 1.0 - kFrameInset;
        const double q = c[1] == 0 ? kFrameInset : 1.0 - kFrameInset;
        Vertex(axis, at[axis], p, q);
    }
    glEnd();
    // Where two layers cross, the face of the lower axis draws the line, so no crossing is drawn
    // by two different axes: face 0 takes those with layers 1 and 2, face 1 the one with layer 2,
    // and face 2 none.
    const auto inUse = [&](int k) { return data.showMinus.flags[k] || data.showPlus.flags[k]; };
    glBegin(GL_LINES);
    if (axis == 0 && inUse(1)) {
        glVertex3d(at[0], at[1], 0.0);
        glVertex3d(at[0], at[1], 1.0);
    }
    if (axis == 0 && inUse(2)) {
        glVertex3d(at[0], 0.0, at[2]);
        glVertex3d(at[0], 1.0, at[2]);
    }
    if (axis == 1 && inUse(2)) {
        glVertex3d(0.0, at[1], at[2]);
        glVertex3d(1.0, at[1], at[2]);
    }
    glEnd();
}

void PovThreeView_cls::DrawFiller(int axis, int side)
{
    PovThreeViewData_cls& data = ViewData();
    const int p = kColumnAxis[axis];
    const int q = kRowAxis[axis];
    const int32_t dims[3] = {nx, ny, nz};
    // Colour, texture and lighting are set anew, since the frame lines of the same face may just
    // have changed them.
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    if (data.colorType.value != 0)
        glEnable(GL_TEXTURE_1D);
    else
        glDisable(GL_TEXTURE_1D);
    glEnable(GL_LIGHTING);
    const double pos = FacePlane(axis, side);
    double normal[3] = {0.0, 0.0, 0.0};
    // The normal points away from the box: -1 along the axis for the minus face, +1 for the plus
    // face.
    normal[axis] = side;
    const std::vector<ThreeViewPatch> patches = ThreeViewFillerPatches(
        dims[p], dims[q], data.showMinus.flags[p], data.showPlus.flags[p], data.offset.values[p],
        data.showMinus.flags[q], data.showPlus.flags[q], data.offset.values[q]);
    // Which of the pair comes first keeps each face's strips turning the
    // same way as its relief.
    const bool qaFirst = (axis == 1) ? side > 0 : side < 0;
    const SceneThrough through(data);
    for (const ThreeViewPatch& patch : patches) {
        for (const ThreeViewPatchRow& row : ThreeViewPatchRows(patch, dims[p], dims[q])) {
            glBegin(GL_QUAD_STRIP);
            for (double at : row.ps) {
                // The filler takes the start of the colour map, which is also where a cell of
                // value 0 falls when the face is coloured by value.
                glTexCoord1f(0.0f);
                glNormal3dv(normal);
                Vertex(axis, pos, at, qaFirst ? row.qa : row.qb);
                glTexCoord1f(0.0f);
                glNormal3dv(normal);
                Vertex(axis, pos, at, qaFirst ? row.qb : row.qa);
            }
            glEnd();
        }
    }
}
