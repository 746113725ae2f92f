// The drawing-box tree in OpenGL: each root sets up its transform (mirror,
// repeat shift, centre and size), so that the unit box centred on the origin
// covers it, draws its faces, outline and the volume's clip boxes, hands the
// volumes and display objects of the four slots the box's space, and lets
// its children add their own faces and outlines inside it.
#include <algorithm>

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
    const double a = inset - 0.5;
    const double e = 0.5 - inset;
    glBegin(GL_LINES);
    glVertex3d(a, -0.5, a);
    glVertex3d(a, -0.5, e);
    glVertex3d(a, -0.5, a);
    glVertex3d(e, -0.5, a);
    glVertex3d(-0.5, a, a);
    glVertex3d(-0.5, a, e);
    glVertex3d(-0.5, a, a);
    glVertex3d(-0.5, e, a);
    glVertex3d(a, a, -0.5);
    glVertex3d(a, e, -0.5);
    glVertex3d(a, a, -0.5);
    glVertex3d(e, a, -0.5);
    glEnd();
}

void DrawingBoxNode_cls::DrawGL(const DrawingBoxNode_cls& node, CameraRecord_cls camera, bool drawData,
                                bool firstLayer, const double* lightPoint)
{
    const bool root = node.depth == 0;
    DF3SeqCtrl_cls* data = GetDrawingBoxTreeState().dataController;

    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    if (node.mirror[2]) glScalef(1.0f, 1.0f, -1.0f);
    if (node.mirror[1]) glScalef(1.0f, -1.0f, 1.0f);
    if (node.mirror[0]) glScalef(-1.0f, 1.0f, 1.0f);
    if (root) {
        glTranslatef(static_cast<float>(node.repeat[0] * node.GetLocalSize(0, false)),
                     static_cast<float>(node.repeat[1] * node.GetLocalSize(1, false)),
                     static_cast<float>(node.repeat[2] * node.GetLocalSize(2, false)));
    }
    glTranslated(node.GetLocalCentre(0), node.GetLocalCentre(1), node.GetLocalCentre(2));
    glScaled(node.GetLocalSize(0, false), node.GetLocalSize(1, false), node.GetLocalSize(2, false));

    if (firstLayer) {
        glEnable(GL_LINE_SMOOTH);
        DrawFaces(node);
        DrawFrame(node);
        DrawClipBoxes(node);
        if (drawData && root && data) data->DrawFilterObjectsGL(RootArgs(node));
        glDisable(GL_LINE_SMOOTH);
    }

    const CameraRecord_cls inBox = node.ToBoxSpace(camera, node.mirror, true, false);
    CameraRecord_cls light;
    for (int axis = 0; axis < 3; ++axis) light.position[axis] = lightPoint[axis];
    const CameraRecord_cls lightInBox = node.ToBoxSpace(light, node.mirror, false, false);

    if (drawData && root && data) {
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
            data->DrawVolumes(args);
        }
    }

    for (const DrawingBoxNode_cls& child : node.children) DrawGL(child, inBox, false, firstLayer, lightPoint);
    glPopMatrix();
}

void DrawingBoxNode_cls::DrawFaces(const DrawingBoxNode_cls& node)
{
    if (!node.showBox || !node.visible) return;
    if (!IsNestedTree() && !node.children.empty()) return;
    const int style = node.useTree.flag ? std::min(node.depth, kFaceStyles - 1) : 1;
    glTranslated(-0.5, -0.5, -0.5);
    glCallList(Lists().faces[style]);
    glTranslated(0.5, 0.5, 0.5);
}

void DrawingBoxNode_cls::DrawFrame(const DrawingBoxNode_cls& node)
{
    if (!node.showWire || !node.visible) return;
    // An octo tree shows only its leaves; a nested grid every node.
    if (!IsNestedTree() && !node.children.empty()) return;
    glDisable(GL_TEXTURE_2D);
    const int colour = node.filesPresent ? 0 : (node.highlight ? 3 : 1);
    static const GLfloat kColours[4][4] = {
        {1.0f, 1.0f, 1.0f, 0.4f}, {1.0f, 0.5f, 0.5f, 0.6f}, {1.0f, 0.5f, 0.5f, 0.6f}, {1.0f, 0.5f, 0.5f, 1.0f}};
    glColor4fv(kColours[colour]);
    if (IsNestedTree() && RoundCurve() > 0.02f && node.depth > 0) {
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
