// The stream-line preview: every k-th line as a line strip from the stored
// arrays, one colour or a scrolling 1-D colour texture, and the moving points.
#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

#include <GL/gl.h>

#include "core/CFormat.h"
#include "core/DF3Frame.h"
#include "core/DF3Seq.h"
#include "core/DF3SeqCtrl.h"
#include "filters/FilterGlobals.h"
#include "filters/FilterParamList.h"
#include "objects/StreamLine.h"
#include "objects/VelocityMaterial.h"

namespace {

// Points of the colour map the picture key holds.
constexpr int kMapSamples = 64;

// The element list of every line strip.
const std::vector<GLuint>& StripIndices()
{
    // The list is filled on the first call and shared from then on. Entry i is i, so a draw of the
    // first n points reads entries 0..n-1, and n must not exceed kMaxStreamLength.
    static const std::vector<GLuint> indices = [] {
        std::vector<GLuint> all(static_cast<size_t>(kMaxStreamLength));
        std::iota(all.begin(), all.end(), 0u);
        return all;
    }();
    return indices;
}

// The preview draws its colour map itself through the texture coordinates
// of the lines; nothing is mapped by position.
class StreamLineTexture : public TextureMapping_cls {
public:
    bool UpdateMapping(FilterWithTextureData_cls*, const double*, const double*) override { return false; }
    bool UsesTexCoords() override { return true; }
};

} // namespace

// Level 0 gives 1, every line, and level 8 gives 0, no line at all. A level past the table gives
// -1, which UpdateDrawList takes as "keep the present spacing".
int32_t PovStreamLine_cls::SpacingOfIntensity(uint32_t level)
{
    static constexpr int32_t kSpacing[PovStreamLineData_cls::kIntensityLevels] = {1, 2, 3, 4, 6, 8, 10, 12, 0};
    return level < PovStreamLineData_cls::kIntensityLevels ? kSpacing[level] : -1;
}

// The step between moving points shrinks as the density at the seed grows, down to a floor of 30.
// With length 300, pointNumber 3 and density 16 the base is 100, the factor 8 / 16.01 = 0.4997,
// and the step 49.
int32_t PovStreamLine_cls::PointSpacing(int32_t length, int32_t pointNumber, double density)
{
    if (pointNumber <= 0) return 30;
    // This is an integer division: more points than the line has entries give a base of 0, which
    // the floor turns into 30.
    const int32_t base = length / pointNumber;
    // The added 0.01 keeps the quotient finite at density 0, where the factor is 800 and a base of
    // 100 gives a step of 80000.
    const float factor = static_cast<float>(8.0 / (density + 0.01));
    const double spacing = std::trunc(static_cast<double>(base) * static_cast<double>(factor));
    // A huge quotient must not overflow the integer; one point per line is all it means.
    if (spacing > 1.0e9) return 1000000000;
    return std::max(static_cast<int32_t>(spacing), 30);
}

// Reads the voxel that the first point of line s lies in. A result of -1 means there is no usable
// block; DrawGL tests for a negative value and then uses a fixed density and a common start.
double PovStreamLine_cls::SeedDensity(int32_t s)
{
    constexpr double kMissing = -1.0;
    DF3SeqCtrl_cls* controller = GetFilterGlobals().dataController;
    const int32_t slot = GetSlotIndex();
    const int32_t grid[3] = {nx, ny, nz};
    if (!controller || slot < 0 || nx < 1 || ny < 1 || nz < 1 || s < 0 || s >= arrays.GetSeedCount())
        return kMissing;
    // Only a block of the component grid's sizes is indexed with them.
    for (int axis = 0; axis < 3; ++axis)
        if (controller->GetFrameDim(axis, slot) != static_cast<uint32_t>(grid[axis])) return kMissing;
    DF3Frame_cls& frame = controller->GetSlot(slot).GetCurrentFrame();
    // This test has to come before the volume is read below.
    if (!frame.HoldsCurrentVoxels()) return kMissing;
    const float* p = arrays.GetLine(s);
    // Turns a 0..1 coordinate into a cell number. The clamp matters at the upper end: with n = 64
    // the coordinate 1.0 gives 64, one past the last cell, and is held at 63.
    const auto cell = [](float v, int32_t n) {
        const double t = std::trunc(static_cast<double>(v) * n);
        return static_cast<size_t>(std::clamp(t, 0.0, static_cast<double>(n - 1)));
    };
    // x runs fastest, then y, then z. In a 4 x 3 x 2 grid the cell (1, 2, 1) has the index 1 + 2 *
    // 4 + 1 * 12 = 21.
    const size_t index = cell(p[0], nx) + cell(p[1], ny) * static_cast<size_t>(nx) +
                         cell(p[2], nz) * static_cast<size_t>(nx) * static_cast<size_t>(ny);
    return frame.volume.get()[index];
}

// Picks every k-th seed along each axis, so the number of lines falls with about the cube of k. A
// k of 0 leaves the list empty.
void PovStreamLine_cls::BuildDrawList(int32_t k)
{
    drawList.clear();
    if (k <= 0) return;
    // From a spacing of 4 on, the picks start half a step in, which keeps them off the border. Ten
    // seeds on an axis give 0, 3, 6, 9 for k = 3, but 2 and 6 for k = 4.
    const int32_t o = k >= 4 ? k / 2 : 0;
    const int32_t nsx = arrays.GetPerAxis(0), nsy = arrays.GetPerAxis(1), nsz = arrays.GetPerAxis(2);
    // The numbers pushed here go straight to arrays.GetLine, so this order, x fastest, has to be
    // the one the lines are stored in.
    for (int32_t z = o; z < nsz; z += k)
        for (int32_t y = o; y < nsy; y += k)
            for (int32_t x = o; x < nsx; x += k) drawList.push_back(x + y * nsx + z * nsx * nsy);
}

// Keeps the list between draws and builds it anew when the spacing changes or rebuild is set. An
// empty list is also built again on every draw, which costs nothing for spacing 0 because
// BuildDrawList returns at once.
void PovStreamLine_cls::UpdateDrawList()
{
    const int32_t k = SpacingOfIntensity(StreamData().intensity.value);
    if (k >= 0) lineSpacing = k;
    if (lineSpacing != lastLineSpacing || rebuild || drawList.empty()) {
        BuildDrawList(lineSpacing);
        lastLineSpacing = lineSpacing;
        rebuild = false;
    }
}

void PovStreamLine_cls::DrawGL(const VolumeDrawArgs& args, int32_t frame)
{
    // Both tests stand before the first push, so leaving here keeps the attribute and matrix
    // stacks balanced.
    if (!IsValid() || !HoldsLinesOfShownData()) return;
    PovStreamLineData_cls& data = StreamData();
    double clipMin[3] = {0.0, 0.0, 0.0};
    double clipMax[3] = {1.0, 1.0, 1.0};
    GetClipRange(clipMin, clipMax, GetFilterName() + wxT("_Clip"));

    // This saves the server state that the calls below change. Client array switches are not part
    // of it, which is why each one enabled here is disabled again by hand.
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glDisable(GL_LIGHTING);
    glDisable(GL_CULL_FACE);
    const double alpha = data.material.GetShownOpacity();
    const float* colour = data.material.colorArray.values;
    glColor4f(colour[0], colour[1], colour[2], static_cast<float>(alpha));

    UpdateDrawList();

    if (!texture) texture = std::make_unique<StreamLineTexture>();
    texture->SetGLMaterial(&data.material, 0.0f);
    const double offset[3] = {0.0, 0.0, 0.0};
    const double scale[3] = {1.0, 1.0, 1.0};
    const bool coloured = data.material.colorType.value != 0;
    if (coloured) {
        texture->BindColorTexture(static_cast<int>(data.material.patternType.value),
                                  static_cast<int>(data.material.colorType.value), false, GL_REPEAT, false);
        // The texture coordinates run 0..1 over one colour period.
        glColor4f(1.0f, 1.0f, 1.0f, static_cast<float>(alpha));
    } else {
        texture->SetupGLTexture(&data.material, offset, scale, false, true, false);
        glDisable(GL_COLOR_MATERIAL);
        glColor4f(colour[0], colour[1], colour[2], static_cast<float>(alpha));
    }
    if (alpha < 1.0) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }

    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    // At least 2 per axis, because n - 1 is a divisor in the scale below.
    const int32_t n[3] = {std::max(nx, 2), std::max(ny, 2), std::max(nz, 2)};
    // Point i/n of the grid goes to i/(n-1) - 0.5, as in the scene and under
    // the arrows of the velocity field: voxel 0 and voxel n-1 on the box's faces.
    glTranslated(-0.5, -0.5, -0.5);
    // Vertices are scaled first and shifted second, the reverse of the call order. For n = 64 the
    // last voxel at 63/64 becomes 1 and then 0.5.
    glScaled(n[0] / (n[0] - 1.0), n[1] / (n[1] - 1.0), n[2] / (n[2] - 1.0));

    // The last voxel sits at (n - 1) / n, so the upper limit is drawn in to it: 0.984 for n = 64,
    // which the scale puts on the box's face.
    for (int axis = 0; axis < 3; ++axis) clipMax[axis] = std::min(clipMax[axis], (n[axis] - 1.0) / n[axis]);
    const GLdouble planes[6][4] = {{1, 0, 0, -clipMin[0]}, {-1, 0, 0, clipMax[0]}, {0, 1, 0, -clipMin[1]},
                                   {0, -1, 0, clipMax[1]}, {0, 0, 1, -clipMin[2]}, {0, 0, -1, clipMax[2]}};
    for (int i = 0; i < 6; ++i) {
        // GL transforms a plane by the modelview matrix in force at this call. Set after the shift
        // and scale, the planes are therefore in the lines' own 0..1 coordinates, like the clip
        // range.
        glClipPlane(GL_CLIP_PLANE0 + i, planes[i]);
        glEnable(GL_CLIP_PLANE0 + i);
    }

    glLineWidth(std::max(data.lineWidth.value, 1.0f));
    glEnableClientState(GL_VERTEX_ARRAY);
    const int32_t L = arrays.GetLength();
    // A growing line shows one more point per frame from initAnimation on: start 100 and frame 120
    // give 20 points. The clamp gives none before the start and the whole line once it is grown.
    int32_t shown = data.animation.value != 0 ? frame - data.initAnimation.value : L;
    shown = std::clamp(shown, 0, L);
    if (alpha != 0.0 && shown > 0 && arrays.GetSeedCount() > 0) {
        if (coloured && arrays.HasColourArrays())
            DrawLinesTextured(frame, shown);
        else
            DrawLines(shown);
    }
    glDisableClientState(GL_VERTEX_ARRAY);
    // The texture goes off before the points, which have a plain colour of their own.
    glDisable(GL_TEXTURE_1D);

    // Entry 1 is the point opacity and entry 2 the point size, the same entries the row edits.
    // Without a parameter both are 1.
    const double* value = GetFilterParameterValues(data);
    const double pointOpacity = value ? value[1] : 1.0;
    const double pointSize = value ? value[2] : 1.0;
    glPointSize(static_cast<float>(std::max(pointSize, 1.0)));
    const float* pointColour = data.pointColour.values;
    glColor4f(pointColour[0], pointColour[1], pointColour[2], static_cast<float>(pointOpacity));
    glBegin(GL_POINTS);
    if (data.pointNumber.value != 0 && pointOpacity > 0.0 && data.showPoints.flag && L > 0) {
        const int32_t seeds = arrays.GetSeedCount();
        // The points run over all seeds, not over drawList, so they stay visible when the line
        // intensity is set to no line.
        for (int32_t s = 0; s < seeds; ++s) {
            const double density = SeedDensity(s);
            const int32_t spacing = PointSpacing(L, data.pointNumber.value, density < 0.0 ? 16.0 : density);
            // Without the block the points of all lines move in step.
            const int32_t start = density < 0.0 ? frame % spacing : PointStart(s, spacing, frame);
            const float* p = arrays.GetLine(s);
            for (int32_t o = start; o < L; o += spacing) glVertex3fv(p + 3 * o);
        }
    }
    glEnd();
    glLineWidth(1.0f);
    glPointSize(1.0f);
    for (int i = 5; i >= 0; --i) glDisable(GL_CLIP_PLANE0 + i);
    // The matrix is popped while the modelview stack is still selected; glPopAttrib then brings
    // back the caller's matrix mode.
    glPopMatrix();
    glPopAttrib();
}

// Gives the first point of line s, within 0..spacing-1. The line's phase sets its offset and each
// frame adds one: phase 16384 with spacing 50 gives a shift of 25, and frame 40 gives 65 % 50 =
// 15. On the wrap to 0 the point ahead has just reached the next place, so the motion looks
// unbroken.
int32_t PovStreamLine_cls::PointStart(int32_t s, int32_t spacing, int32_t frame) const
{
    const double phase = arrays.phase.empty() ? 0.0 : arrays.phase[static_cast<size_t>(s)];
    // The sum is taken in 64 bits so that a large frame number cannot overflow it.
    const int64_t shift = static_cast<int64_t>(std::trunc(phase / 32767.0 * spacing));
    const int64_t start = (shift + frame) % spacing;
    return static_cast<int32_t>(start < 0 ? start + spacing : start);
}

void PovStreamLine_cls::DrawLines(int32_t shown)
{
    const GLuint* indices = StripIndices().data();
    for (int32_t s : drawList) {
        if (s < 0 || s >= arrays.GetSeedCount()) continue;
        glVertexPointer(3, GL_FLOAT, 0, arrays.GetLine(s));
        glDrawElements(GL_LINE_STRIP, shown, GL_UNSIGNED_INT, indices);
    }
}

// Slides a window of L coordinates back by one entry per frame, so the colours travel towards the
// end of the line. The caller ensures L > 0, which the modulo needs.
void PovStreamLine_cls::DrawLinesTextured(int32_t frame, int32_t shown)
{
    const int32_t L = arrays.GetLength();
    // The result lies in 1..L, for negative frames too: with L = 100, frame 30 gives 70 and frame
    // -30 gives 30. The table must thus hold up to 2 * L entries; a shorter one falls back to
    // plain lines.
    const int32_t first = L - ((frame % L) + L) % L;
    if (arrays.texCoords.size() < static_cast<size_t>(first + L)) return DrawLines(shown);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    const GLuint* indices = StripIndices().data();
    for (int32_t s : drawList) {
        if (s < 0 || s >= arrays.GetSeedCount()) continue;
        glVertexPointer(3, GL_FLOAT, 0, arrays.GetLine(s));
        glTexCoordPointer(1, GL_FLOAT, 0, arrays.texCoords.data() + first);
        glDrawElements(GL_LINE_STRIP, shown, GL_UNSIGNED_INT, indices);
    }
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
}

// Appends what the picture depends on as text, so that two equal strings stand for the same
// picture. A new setting that DrawGL reads has to be added here as well, or a change of it goes
// unnoticed.
void PovStreamLine_cls::AppendDrawState(std::string& out, int32_t frame)
{
    std::vector<double> key;
    PovStreamLineData_cls& data = StreamData();
    const FilterWithTextureData_cls& material = data.material;
    key.push_back(IsValid() ? 1.0 : 0.0);
    key.push_back(static_cast<double>(constructions));
    key.push_back(data.intensity.value);
    key.push_back(data.lineWidth.value);
    key.push_back(data.animation.value);
    key.push_back(data.initAnimation.value);
    key.push_back(data.showPoints.flag ? 1.0 : 0.0);
    key.push_back(data.pointNumber.value);
    for (int c = 0; c < 3; ++c) key.push_back(data.pointColour.values[c]);
    AppendMaterialDrawKey(key, material, kMapSamples);
    if (const double* value = GetFilterParameterValues(data))
        for (int c = 0; c < 3; ++c) key.push_back(value[c]);
    // The scene frame moves growing lines, coloured lines and the points.
    const bool moves = data.animation.value != 0 || material.colorType.value != 0 || data.showPoints.flag;
    // When nothing moves a constant 0 stands in for the frame, so the key stays the same from
    // frame to frame.
    key.push_back(moves ? frame : 0);
    double clipMin[3] = {0.0, 0.0, 0.0};
    double clipMax[3] = {1.0, 1.0, 1.0};
    GetClipRange(clipMin, clipMax, GetFilterName() + wxT("_Clip"));
    key.insert(key.end(), clipMin, clipMin + 3);
    key.insert(key.end(), clipMax, clipMax + 3);
    out += "stream";
    // Seventeen significant digits tell any two different doubles apart.
    for (double value : key) out += FormatC(" %.17g", value);
    // Every material setting the line colour, pattern and texture read.
    out += ' ';
    out += data.material.WriteConfig().utf8_string();
    out += ';';
}
