// The drawing-box tree in OpenGL: each root sets up its transform (mirror,
// repeat shift, centre and size), so that the unit box centred on the origin
// covers it, draws its faces, outline and the volume's clip boxes, hands the
// volumes and display objects of the four slots the box's space, and lets
// its children add their own faces and outlines inside it.
//
// A tree at the node limit has some ninety thousand leaves. Drawn as every
// node's own transform and display lists, each leaf cost the software
// renderer two draws and their state changes: seconds per picture. Below a
// root the nodes are therefore placed on the CPU: each node's box in the
// root's centred unit coordinates is composed from its parents' centres and
// sizes, and its faces and outline are sent in the same order, with the same
// colours and states, as the lists would draw them, so that the driver
// gathers them into a few large draws.
#include <algorithm>
#include <cmath>
#include <vector>

#include <GL/gl.h>

#include "core/DF3SeqCtrl.h"
#include "core/GLBox.h"
#include "view/DrawingBoxNode.h"
#include "view/TreeBoxRule.h"

namespace {

constexpr int kOutlineStyles = 5;
constexpr int kFaceStyles = 4;

struct BoxLists {
    GLuint outline[kOutlineStyles] = {0, 0, 0, 0, 0};
    GLuint faces[kFaceStyles] = {0, 0, 0, 0};
};

BoxLists& Storage()
{
    static BoxLists lists;
    return lists;
}

// Built on first use in the shared context, and again after a release.
BoxLists& Lists()
{
    BoxLists& lists = Storage();
    if (lists.outline[0] == 0) {
        for (int i = 0; i < kOutlineStyles; ++i) lists.outline[i] = GLBoxOutlineList(GL_COMPILE, i);
        for (int i = 0; i < kFaceStyles; ++i) lists.faces[i] = GLBoxFacesList(GL_COMPILE, i);
    }
    return lists;
}

const TreeBoxRule_cls* Rule() { return GetDrawingBoxTreeState().treeRule; }

bool IsNestedTree()
{
    const TreeBoxRule_cls* rule = Rule();
    return rule && rule->treeType.value == TreeBoxRule_cls::kNestedGrid;
}

float RoundCurve()
{
    const TreeBoxRule_cls* rule = Rule();
    return rule ? rule->nestRoundCurve.value : 0.0f;
}

VolumeDrawArgs RootArgs(const DrawingBoxNode_cls& node)
{
    const DrawingBoxTreeState& state = GetDrawingBoxTreeState();
    VolumeDrawArgs args;
    for (int axis = 0; axis < 3; ++axis) {
        args.centre[axis] = node.GetLocalCentre(axis);
        args.extent[axis] = static_cast<float>(node.GetLocalSize(axis, false));
        args.mirror[axis] = node.mirror[axis] ? 1 : 0;
        args.clipMin[axis] = state.clipMin[axis];
        args.clipMax[axis] = state.clipMax[axis];
    }
    return args;
}

// The node's box in the parent's space: mirrored, repeated at a root,
// centred and sized.
void MultNodeFrame(const DrawingBoxNode_cls& node)
{
    if (node.mirror[2]) glScalef(1.0f, 1.0f, -1.0f);
    if (node.mirror[1]) glScalef(1.0f, -1.0f, 1.0f);
    if (node.mirror[0]) glScalef(-1.0f, 1.0f, 1.0f);
    if (node.depth == 0) {
        glTranslatef(static_cast<float>(node.repeat[0] * node.GetLocalSize(0, false)),
                     static_cast<float>(node.repeat[1] * node.GetLocalSize(1, false)),
                     static_cast<float>(node.repeat[2] * node.GetLocalSize(2, false)));
    }
    glTranslated(node.GetLocalCentre(0), node.GetLocalCentre(1), node.GetLocalCentre(2));
    glScaled(node.GetLocalSize(0, false), node.GetLocalSize(1, false), node.GetLocalSize(2, false));
}

// The entries drawn in a root's data box, of one pass.
void DrawRootEntries(const DrawingBoxNode_cls& node, DF3SeqCtrl_cls& data, ObjectPass pass,
                     const EyeDepthSlab& slab = {})
{
    // A mirrored box turns its surfaces' triangles the other way round on
    // screen: without this their faces turned to the eye would count as
    // back faces, be culled or lit from inside, where POV-Ray lights the
    // mirrored surface as any other.
    GLint front = GL_CCW;
    glGetIntegerv(GL_FRONT_FACE, &front);
    const bool flips = (node.mirror[0] != node.mirror[1]) != node.mirror[2];
    if (flips) glFrontFace(front == GL_CCW ? GL_CW : GL_CCW);
    VolumeDrawArgs args = RootArgs(node);
    args.depthSlab = slab;
    data.DrawFilterObjectsGL(args, pass);
    glFrontFace(static_cast<GLenum>(front));
}

const GLfloat kFrameColours[4][4] = {
    {1.0f, 1.0f, 1.0f, 0.4f}, {1.0f, 0.5f, 0.5f, 0.6f}, {1.0f, 0.5f, 0.5f, 0.6f}, {1.0f, 0.5f, 0.5f, 1.0f}};

// What a node shows of itself: an octo tree only its leaves, a nested grid
// every node. The display flags are its root's.
bool ShowsFaces(const DrawingBoxNode_cls& node, const DrawingBoxNode_cls& root)
{
    return root.showBox && node.visible && (IsNestedTree() || !node.HasChildren());
}

bool ShowsFrame(const DrawingBoxNode_cls& node, const DrawingBoxNode_cls& root)
{
    return root.showWire && node.visible && (IsNestedTree() || !node.HasChildren());
}

// Deeper nodes use denser faces.
int FaceStyle(const DrawingBoxNode_cls& node) { return node.useTreeFlag ? std::min(node.depth, kFaceStyles - 1) : 1; }

int FrameColour(const DrawingBoxNode_cls& node, const DrawingBoxNode_cls& root)
{
    return node.filesPresent ? 0 : (root.highlight ? 3 : 1);
}

bool DrawsTicks(const DrawingBoxNode_cls& node) { return IsNestedTree() && RoundCurve() > 0.02f && node.depth > 0; }

// Whether a nested child's box lies within its parent's on every axis.
bool NestInsideParent()
{
    const TreeBoxRule_cls* rule = Rule();
    if (!rule) return true;
    for (int axis = 0; axis < 3; ++axis) {
        const double half = 0.5 * std::abs(static_cast<double>(rule->nestScale.value));
        if (std::abs(static_cast<double>(rule->nestOffset.values[axis])) + half > 0.5) return false;
    }
    return true;
}

// The corner ticks of a rounded box at the inset x in the centred unit box,
// in drawing order: six segments.
void TickPoints(double inset, double points[12][3])
{
    const double a = inset - 0.5;
    const double e = 0.5 - inset;
    const double table[12][3] = {{a, -0.5, a}, {a, -0.5, e}, {a, -0.5, a}, {e, -0.5, a},
                                 {-0.5, a, a}, {-0.5, a, e}, {-0.5, a, a}, {-0.5, e, a},
                                 {a, a, -0.5}, {a, e, -0.5}, {a, a, -0.5}, {e, a, -0.5}};
    for (int i = 0; i < 12; ++i)
        for (int axis = 0; axis < 3; ++axis) points[i][axis] = table[i][axis];
}

// Where a node below a root lies: a point u of its centred unit box is
// offset + scale u in the root's centred unit coordinates.
struct BelowRootPlace {
    double offset[3] = {0.0, 0.0, 0.0};
    double scale[3] = {1.0, 1.0, 1.0};

    // The child's mirroring, centre and size, as its own transform applies them.
    BelowRootPlace Child(const DrawingBoxNode_cls& node) const
    {
        BelowRootPlace place;
        for (int axis = 0; axis < 3; ++axis) {
            const double sign = node.mirror[axis] ? -1.0 : 1.0;
            place.offset[axis] = offset[axis] + scale[axis] * (sign * node.GetLocalCentre(axis));
            place.scale[axis] = scale[axis] * (sign * node.GetLocalSize(axis, false));
        }
        return place;
    }
    void Point(const double* u, double* p) const
    {
        for (int axis = 0; axis < 3; ++axis) p[axis] = offset[axis] + scale[axis] * u[axis];
    }
};

// The ticks turned as the four sets are: none, 180 degrees about z, then
// about x, then about z again; 48 points, segment by segment.
template <class Emit>
void TicksAt(const BelowRootPlace& place, Emit emit)
{
    static const double kTurns[4][3] = {{1, 1, 1}, {-1, -1, 1}, {-1, 1, -1}, {1, -1, -1}};
    double points[12][3];
    TickPoints(0.02, points);
    for (const auto& turn : kTurns) {
        for (const auto& point : points) {
            const double turned[3] = {turn[0] * point[0], turn[1] * point[1], turn[2] * point[2]};
            double p[3];
            place.Point(turned, p);
            emit(p);
        }
    }
}

// Where a box lands in the window: the rectangle its corners span. Unknown
// when a corner lies at or behind the eye, where the window position says
// nothing.
struct WindowSpan {
    // The box lies wholly beyond a side of the view volume, or beyond its
    // left, right, lower or upper side by more than a smooth line reaches:
    // nothing of it is drawn.
    bool outside = false;
    bool known = false;
    double low[2] = {0.0, 0.0};
    double high[2] = {0.0, 0.0};
};

// What a box can change in the window. Faces make a fragment only where they
// cover a pixel centre; a box whose corners span no pixel centre across or
// none down makes none. A smooth line lights a pixel by the part of the
// pixel it covers, at most its length times its width, times its colour's
// alpha; below half a step of the eight-bit colour the blend rounds back to
// the colour that was there. The segments of a box lie inside its window
// rectangle, so a box whose rectangle's diagonal keeps every segment below
// that changes no pixel with its outline. Most leaves of a tree at the node
// limit are far smaller than a pixel: leaving out what cannot show changes
// no pixel and spares the renderer most of its smooth lines. With the camera
// as the tree's focus the deepest boxes gather around the eye, most of them
// behind it or beside the view: boxes wholly outside the view are left out
// before the driver clips them line by line.
class BoxReach {
public:
    BoxReach()
    {
        // Feedback and selection report every primitive, covered or not.
        GLint mode = GL_RENDER;
        glGetIntegerv(GL_RENDER_MODE, &mode);
        active = mode == GL_RENDER;
        if (!active) return;
        GLdouble model[16];
        GLdouble projection[16];
        glGetDoublev(GL_MODELVIEW_MATRIX, model);
        glGetDoublev(GL_PROJECTION_MATRIX, projection);
        glGetIntegerv(GL_VIEWPORT, viewport);
        GLfloat width = 1.0f;
        glGetFloatv(GL_LINE_WIDTH, &width);
        lineWidth = std::max(1.0, static_cast<double>(width));
        // A smooth line lights pixels up to about a pixel beyond its width;
        // two more keep the driver's rounding and guard band on the safe side.
        const double reach = lineWidth + 2.0;
        for (int axis = 0; axis < 2; ++axis)
            sideFactor[axis] = 1.0 + 2.0 * reach / std::max(1.0, static_cast<double>(viewport[axis + 2]));
        nearFar = glIsEnabled(GL_DEPTH_CLAMP) == GL_FALSE;
        // Column-major, as GL keeps them: combined = projection x model.
        for (int column = 0; column < 4; ++column)
            for (int row = 0; row < 4; ++row) {
                double sum = 0.0;
                for (int k = 0; k < 4; ++k) sum += projection[k * 4 + row] * model[column * 4 + k];
                combined[column * 4 + row] = sum;
            }
    }

    WindowSpan Span(const double* lower, const double* upper) const
    {
        WindowSpan span;
        if (!active) return span;
        double low[2] = {INFINITY, INFINITY};
        double high[2] = {-INFINITY, -INFINITY};
        double clips[8][4];
        // Each bit a side of the view volume all corners so far lie beyond.
        // The sides are half-spaces of the clip coordinates, so a box whose
        // corners all lie beyond one lies beyond it whole, in front of the
        // eye or behind it.
        unsigned beyond = nearFar ? 0x3fu : 0x0fu;
        for (int corner = 0; corner < 8; ++corner) {
            const double p[3] = {(corner & 1) ? upper[0] : lower[0], (corner & 2) ? upper[1] : lower[1],
                                 (corner & 4) ? upper[2] : lower[2]};
            double* clip = clips[corner];
            for (int row = 0; row < 4; ++row)
                clip[row] = combined[row] * p[0] + combined[4 + row] * p[1] + combined[8 + row] * p[2] + combined[12 + row];
            unsigned sides = 0;
            for (int axis = 0; axis < 2; ++axis) {
                const double w = sideFactor[axis] * clip[3];
                if (clip[axis] < -w) sides |= 1u << (2 * axis);
                if (clip[axis] > w) sides |= 2u << (2 * axis);
            }
            if (clip[2] < -clip[3]) sides |= 0x10u;
            if (clip[2] > clip[3]) sides |= 0x20u;
            beyond &= sides;
        }
        if (beyond != 0) {
            span.outside = true;
            return span;
        }
        for (const double* clip : clips) {
            if (!(clip[3] > 1e-9)) return span;
            for (int axis = 0; axis < 2; ++axis) {
                const double window =
                    viewport[axis] + (clip[axis] / clip[3] + 1.0) * 0.5 * static_cast<double>(viewport[axis + 2]);
                low[axis] = std::min(low[axis], window);
                high[axis] = std::max(high[axis], window);
            }
        }
        span.known = true;
        for (int axis = 0; axis < 2; ++axis) {
            span.low[axis] = low[axis];
            span.high[axis] = high[axis];
        }
        return span;
    }

    static bool MayCover(const WindowSpan& span)
    {
        if (span.outside) return false;
        if (!span.known) return true;
        // The margin covers the driver's single precision and its snapping
        // of vertices to sub-pixel steps.
        constexpr double kMargin = 1.0 / 64.0;
        for (int axis = 0; axis < 2; ++axis)
            if (std::ceil(span.low[axis] - 0.5 - kMargin) > std::floor(span.high[axis] - 0.5 + kMargin)) return false;
        return true;
    }

    bool OutlineMayShow(const WindowSpan& span, float alpha) const
    {
        if (span.outside) return false;
        if (!span.known) return true;
        const double across = span.high[0] - span.low[0];
        const double down = span.high[1] - span.low[1];
        // Half the rounding step: room for the driver's single precision and
        // its coverage estimate.
        constexpr double kLeast = 0.25 / 255.0;
        return std::sqrt(across * across + down * down) * lineWidth * alpha >= kLeast;
    }

private:
    bool active = false;
    double combined[16] = {};
    GLint viewport[4] = {0, 0, 0, 0};
    double lineWidth = 1.0;
    // How far beyond the left and right, lower and upper sides a box may lie
    // and still be drawn, as a factor of w.
    double sideFactor[2] = {1.0, 1.0};
    bool nearFar = true;
};

// The outlines below a root, gathered into runs of one colour that are drawn
// with one call each, in the order the nodes come: the driver gets long
// draws instead of a begin and end per box, and the picture is the one the
// boxes drawn one by one make. Faces in between end a run, so that every
// box's faces still come before its outline and after the outlines of the
// boxes before it.
class OutlineRuns {
public:
    OutlineRuns()
    {
        glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
        glDisableClientState(GL_COLOR_ARRAY);
        glDisableClientState(GL_NORMAL_ARRAY);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glEnableClientState(GL_VERTEX_ARRAY);
        Points().clear();
    }
    ~OutlineRuns()
    {
        Flush();
        glPopClientAttrib();
    }
    OutlineRuns(const OutlineRuns&) = delete;
    OutlineRuns& operator=(const OutlineRuns&) = delete;

    // Starts a box's outline in the colour given.
    void Begin(int colour)
    {
        if (colour != runColour) Flush();
        if (!textureOff) {
            glDisable(GL_TEXTURE_2D);
            textureOff = true;
        }
        runColour = colour;
    }
    // Single precision, as the driver keeps every vertex.
    void Add(const double* p)
    {
        std::vector<GLfloat>& points = Points();
        points.push_back(static_cast<GLfloat>(p[0]));
        points.push_back(static_cast<GLfloat>(p[1]));
        points.push_back(static_cast<GLfloat>(p[2]));
    }
    void Flush()
    {
        std::vector<GLfloat>& points = Points();
        if (points.empty()) return;
        glColor4fv(kFrameColours[runColour]);
        glVertexPointer(3, GL_FLOAT, 0, points.data());
        glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(points.size() / 3));
        points.clear();
    }

private:
    // Kept from paint to paint: a deep tree's run is megabytes.
    static std::vector<GLfloat>& Points()
    {
        static std::vector<GLfloat> points;
        return points;
    }

    int runColour = -1;
    bool textureOff = false;
};

// What one walk below a root reads at every node.
struct BelowRootWalk {
    const DrawingBoxNode_cls& root;
    const BoxReach& reach;
    OutlineRuns& runs;
    bool nested = false;
    bool ticks = false;
    // Children lie inside their parent: what the parent cannot show, they
    // cannot either.
    bool childrenInside = true;
};

// A node below a root and its subtree, with GL_LINE_SMOOTH on and the root's
// transform current. faces and outlines say whether the subtree's faces and
// outlines are drawn and may still show: they start as the root's display
// flags and turn false once an enclosing box showed they cannot.
void DrawBelowRoot(const DrawingBoxNode_cls& node, const BelowRootPlace& parentPlace, const BelowRootWalk& walk,
                   bool faces, bool outlines)
{
    const BelowRootPlace place = parentPlace.Child(node);
    static const double kLower[3] = {-0.5, -0.5, -0.5};
    static const double kUpper[3] = {0.5, 0.5, 0.5};
    double lower[3];
    double upper[3];
    place.Point(kLower, lower);
    place.Point(kUpper, upper);
    const WindowSpan span = walk.reach.Span(lower, upper);
    faces = faces && BoxReach::MayCover(span);
    outlines = outlines && walk.reach.OutlineMayShow(span, 1.0f);

    if (node.visible && (walk.nested || !node.HasChildren())) {
        if (faces) {
            walk.runs.Flush();
            GLBoxFaces(lower, upper, FaceStyle(node));
        }
        const int colour = FrameColour(node, walk.root);
        if (outlines && walk.reach.OutlineMayShow(span, kFrameColours[colour][3])) {
            walk.runs.Begin(colour);
            const auto add = [&walk](const double* p) { walk.runs.Add(p); };
            if (walk.ticks) {
                TicksAt(place, add);
            } else {
                double points[24][3];
                GLBoxEdgePoints(lower, upper, points);
                for (const auto& point : points) add(point);
            }
        }
    }
    if (!walk.childrenInside) {
        faces = walk.root.showBox;
        outlines = walk.root.showWire;
    }
    if (!faces && !outlines) return;
    for (const DrawingBoxNode_cls& child : node.Children()) DrawBelowRoot(child, place, walk, faces, outlines);
}

} // namespace

void ReleaseDrawingBoxLists()
{
    BoxLists& lists = Storage();
    for (GLuint& list : lists.outline) {
        if (list) glDeleteLists(list, 1);
        list = 0;
    }
    for (GLuint& list : lists.faces) {
        if (list) glDeleteLists(list, 1);
        list = 0;
    }
}

void DrawRoundedFrameTicks(double inset)
{
    double points[12][3];
    TickPoints(inset, points);
    glBegin(GL_LINES);
    for (const auto& point : points) glVertex3d(point[0], point[1], point[2]);
    glEnd();
}

void DrawingBoxNode_cls::DrawGL(const DrawingBoxNode_cls& node, CameraRecord_cls camera, bool drawData,
                                bool firstLayer, const double* lightPoint, bool volumes)
{
    DF3SeqCtrl_cls* data = GetDrawingBoxTreeState().dataController;
    DF3SeqCtrl_cls* rootData = drawData && node.depth == 0 ? data : nullptr;

    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    MultNodeFrame(node);

    if (firstLayer) {
        glEnable(GL_LINE_SMOOTH);
        DrawFaces(node);
        DrawFrame(node);
        DrawClipBoxes(node);
        if (rootData) DrawRootEntries(node, *rootData, ObjectPass::kOpaque);
        glDisable(GL_LINE_SMOOTH);
    }

    if (volumes) DrawNodeVolumes(node, camera, drawData, lightPoint, EyeDepthSlab());

    // Below the root nothing is drawn but in the first layer.
    if (firstLayer && node.HasChildren()) {
        const BoxReach reach;
        glEnable(GL_LINE_SMOOTH);
        {
            OutlineRuns runs;
            BelowRootWalk walk{node, reach, runs};
            walk.nested = IsNestedTree();
            walk.ticks = walk.nested && RoundCurve() > 0.02f;
            walk.childrenInside = !walk.nested || NestInsideParent();
            for (const DrawingBoxNode_cls& child : node.Children())
                DrawBelowRoot(child, BelowRootPlace(), walk, node.showBox, node.showWire);
        }
        glDisable(GL_LINE_SMOOTH);
    }
    glPopMatrix();
}

void DrawingBoxNode_cls::DrawVolumesGL(const DrawingBoxNode_cls& node, CameraRecord_cls camera, bool drawData,
                                       const double* lightPoint, const EyeDepthSlab& slab)
{
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    MultNodeFrame(node);
    DrawNodeVolumes(node, camera, drawData, lightPoint, slab);
    glPopMatrix();
}

void DrawingBoxNode_cls::DrawNodeVolumes(const DrawingBoxNode_cls& node, const CameraRecord_cls& camera,
                                         bool drawData, const double* lightPoint, const EyeDepthSlab& slab)
{
    // The eye and the light in the box's space serve only the volumes, which
    // are drawn at a root; below it no node draws data.
    DF3SeqCtrl_cls* data = GetDrawingBoxTreeState().dataController;
    if (!drawData || node.depth != 0 || !data) return;
    const CameraRecord_cls inBox = node.ToBoxSpace(camera, node.mirror, true, false);
    CameraRecord_cls light;
    for (int axis = 0; axis < 3; ++axis) light.position[axis] = lightPoint[axis];
    const CameraRecord_cls lightInBox = node.ToBoxSpace(light, node.mirror, false, false);
    for (int32_t pass = 0; pass < 3; ++pass) {
        const CameraRecord_cls eye = inBox;
        VolumeDrawArgs args = RootArgs(node);
        args.camera = &eye;
        for (int axis = 0; axis < 3; ++axis) {
            args.viewDirection[axis] = eye.frame.direction[axis];
            args.viewUp[axis] = eye.frame.up[axis];
            args.viewSide[axis] = eye.frame.side[axis];
        }
        // The three passes are the three viewing axes of the volume.
        args.pass = pass;
        args.axis = pass;
        args.light = &lightInBox;
        for (int axis = 0; axis < 3; ++axis) args.shadeOffset[axis] = lightInBox.position[axis];
        args.depthSlab = slab;
        data->DrawVolumes(args);
    }
}

bool DrawingBoxNode_cls::GetEyeDepthSpan(const DrawingBoxNode_cls& node, double& farthest, double& nearest)
{
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    MultNodeFrame(node);
    GLdouble model[16];
    glGetDoublev(GL_MODELVIEW_MATRIX, model);
    glPopMatrix();
    farthest = HUGE_VAL;
    nearest = -HUGE_VAL;
    for (int corner = 0; corner < 8; ++corner) {
        const double p[3] = {corner & 1 ? 0.5 : -0.5, corner & 2 ? 0.5 : -0.5, corner & 4 ? 0.5 : -0.5};
        const double z = model[2] * p[0] + model[6] * p[1] + model[10] * p[2] + model[14];
        farthest = std::min(farthest, z);
        nearest = std::max(nearest, z);
    }
    return std::isfinite(farthest) && std::isfinite(nearest);
}

void DrawingBoxNode_cls::DrawFaces(const DrawingBoxNode_cls& node)
{
    if (!ShowsFaces(node, node.GetRoot())) return;
    glTranslated(-0.5, -0.5, -0.5);
    glCallList(Lists().faces[FaceStyle(node)]);
    glTranslated(0.5, 0.5, 0.5);
}

void DrawingBoxNode_cls::DrawFrame(const DrawingBoxNode_cls& node)
{
    const DrawingBoxNode_cls& root = node.GetRoot();
    if (!ShowsFrame(node, root)) return;
    glDisable(GL_TEXTURE_2D);
    const int colour = FrameColour(node, root);
    glColor4fv(kFrameColours[colour]);
    if (DrawsTicks(node)) {
        glPushMatrix();
        DrawRoundedFrameTicks(0.02);
        glRotated(180.0, 0.0, 0.0, 1.0);
        DrawRoundedFrameTicks(0.02);
        glRotated(180.0, 1.0, 0.0, 0.0);
        DrawRoundedFrameTicks(0.02);
        glRotated(180.0, 0.0, 0.0, 1.0);
        DrawRoundedFrameTicks(0.02);
        glPopMatrix();
        return;
    }
    glTranslated(-0.5, -0.5, -0.5);
    glCallList(Lists().outline[colour]);
    glTranslated(0.5, 0.5, 0.5);
}

void DrawingBoxNode_cls::DrawClipBoxes(const DrawingBoxNode_cls& node)
{
    if (!node.visible || node.depth != 0) return;
    glPushMatrix();
    glTranslated(-0.5, -0.5, -0.5);
    for (const ClipBoxEntry& box : GetDrawingBoxTreeState().clipBoxes) {
        if (box.selected) {
            glColor4f(0.4f, 1.0f, 0.4f, 1.0f);
        } else {
            glColor4f(0.2f, 0.8f, 0.2f, 0.6f);
        }
        if (box.shown) GLWireBox(box.lower, box.upper);
    }
    glPopMatrix();
}

void DrawingBoxNode_cls::DrawBlendedGL(const DrawingBoxNode_cls& node, bool drawData, const EyeDepthSlab& slab)
{
    DF3SeqCtrl_cls* data = GetDrawingBoxTreeState().dataController;
    if (!drawData || node.depth != 0 || !data) return;
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    MultNodeFrame(node);
    DrawRootEntries(node, *data, ObjectPass::kBlended, slab);
    glPopMatrix();
}
