// The scene of one eye pass: background, the difference-object layers, the
// lights, fog, the opaque display objects, the grid and the volumes drawn
// through the drawing-box tree, the display objects that let light through
// (over all of these, without depth, and among the volume's slices when a
// volume is shown), then the overlays drawn into the scene.
#include <algorithm>
#include <cmath>
#include <vector>

#include <GL/gl.h>
#include <GL/glu.h>

#include "core/DF3SeqCtrl.h"
#include "core/SceneTime.h"
#include "filters/FilterKinds.h"
#include "render/DepthSlabClip.h"
#include "render/NormalLayerRenderer.h"
#include "render/PreviewProperty.h"
#include "view/DrawingBoxNode.h"
#include "view/GLGlyphs.h"
#include "view/GLGrids.h"
#include "view/GLTransforms.h"
#include "view/MainGLCanvas.h"
#include "view/StereoGram.h"
#include "view/TreeBoxRule.h"
#include "view/ViewShared.h"

namespace {

constexpr int kGLLights = 8;
// The fog distances that mean "no fog": none at all, and from 9998 on a
// colour only.
constexpr double kNoFog = -1.0;
constexpr double kColourOnlyFog = 9998.0;

double CurrentSceneTime()
{
    DF3SeqCtrl_cls* data = GetViewState().dataController;
    return data ? data->GetSceneTime().GetTime(-1) : 0.0;
}

// How many ranges a volume's depth span is cut into for the entries that
// let light through: about one per camera-facing layer, which stand 2/n
// apart in the scene for n layers, and never more than the most layers a
// box gets nor the bound of core/EyeDepthSlab.h; so what lies in a
// surface's range in front of it is a thin part of the media, and the
// surface shows no steps where its ranges meet. Fewer while the paints that
// follow the mouse draw fewer layers.
int SeeThroughSlabCount(double depth)
{
    const PreviewProperty_cls* settings = GetPreviewProperty();
    const int layers = settings ? settings->GetNormalLayerCount() : 128;
    return EyeDepthSlabCount(depth, layers, NormalLayerRenderer_cls::kMostLayersPerCount * layers);
}

// The eye-space depths between the projection's near and far planes.
bool ProjectedDepths(double& farthest, double& nearest)
{
    GLdouble p[16];
    glGetDoublev(GL_PROJECTION_MATRIX, p);
    // Where the clip-space depth over w is -1 and 1.
    const auto at = [&p](double ndc) { return (ndc * p[15] - p[14]) / (p[10] - ndc * p[11]); };
    farthest = std::min(at(-1.0), at(1.0));
    nearest = std::max(at(-1.0), at(1.0));
    return std::isfinite(farthest) && std::isfinite(nearest);
}

// The depth the drawn roots' boxes fill, as far as the view shows it, cut
// into ranges (core/EyeDepthSlab.h), under the modelview the boxes are drawn
// in.
template <typename Drawn>
std::vector<EyeDepthSlab> CutVolumeDepth(const BoxRootList& nodes, const Drawn& drawn)
{
    double farthest = HUGE_VAL;
    double nearest = -HUGE_VAL;
    for (const DrawingBoxNode_cls& node : nodes) {
        double low = 0.0;
        double high = 0.0;
        if (!drawn(node) || !DrawingBoxNode_cls::GetEyeDepthSpan(node, low, high)) continue;
        farthest = std::min(farthest, low);
        nearest = std::max(nearest, high);
    }
    double viewFar = 0.0;
    double viewNear = 0.0;
    if (ProjectedDepths(viewFar, viewNear)) {
        farthest = std::max(farthest, viewFar);
        nearest = std::min(nearest, viewNear);
    }
    return CutEyeDepth(farthest, nearest, SeeThroughSlabCount(nearest - farthest));
}

} // namespace

double MainGLCanvas_cls::GetGlobalFog(float colour[3])
{
    colour[0] = colour[1] = colour[2] = 0.0f;
    DF3SeqCtrl_cls* data = GetViewState().dataController;
    return data ? data->GetFogByName(colour, wxT("Global")) : kNoFog;
}

bool MainGLCanvas_cls::ShowsDifferenceObject()
{
    DF3SeqCtrl_cls* data = GetViewState().dataController;
    // A hidden object masks nothing: the view keeps its single pass.
    return data && data->HasShownFilterOfType(kKindDiffObject);
}

void MainGLCanvas_cls::ClearBackground()
{
    float colour[3];
    if (GetGlobalFog(colour) != kNoFog)
        glClearColor(colour[0], colour[1], colour[2], 1.0f);
    else
        SetClearColour(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_ACCUM_BUFFER_BIT);
}

void MainGLCanvas_cls::DrawSceneLayers(double distance, double sceneScale, BoxRootList& nodes)
{
    float colour[3];
    const double fog = GetGlobalFog(colour);
    if (ShowsDifferenceObject()) {
        // Layer 1 keeps the farthest depth (inside the difference objects),
        // layer 2 the nearest outside them.
        glClearDepth(0);
        glClear(GL_DEPTH_BUFFER_BIT);
        glDepthFunc(GL_GREATER);
        DrawScene(distance, sceneScale, fog, colour, nodes, 1);
        glClearDepth(1);
        glDepthFunc(GL_LESS);
        glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        DrawScene(distance, sceneScale, fog, colour, nodes, 2);
    } else {
        glClearDepth(1);
        glClear(GL_DEPTH_BUFFER_BIT);
        glDepthFunc(GL_LESS);
        DrawScene(distance, sceneScale, fog, colour, nodes, 0);
    }
    glClearDepth(1);
    glDepthFunc(GL_LESS);
}

void MainGLCanvas_cls::DrawScene(double distance, double sceneScale, double fogValue, const float* fogColour,
                                 BoxRootList& nodes, int layer)
{
    DF3SeqCtrl_cls* data = GetViewState().dataController;
    const double time = CurrentSceneTime();

    glDisable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    if (data) data->BeginVolumeDraw();

    if (gridAntialias.flag) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glEnable(GL_LINE_SMOOTH);
    }
    DrawGrid(distance, sceneScale);

    double lightPoint[3] = {0.003, 0.003, -0.003};
    if (ViewCamera_cls* active = host->GetActiveCamera()) host->SetLightParentCamera(active->GetCameraRecord());
    host->GetFirstLightPosition(lightPoint, time);
    SetupLights();

    if (fogValue == kNoFog || fogValue >= kColourOnlyFog) {
        glDisable(GL_FOG);
    } else {
        glEnable(GL_FOG);
        glFogi(GL_FOG_MODE, GL_EXP);
        glFogf(GL_FOG_DENSITY, static_cast<float>(1.0 / fogValue));
        const GLfloat colour[4] = {fogColour[0], fogColour[1], fogColour[2], 1.0f};
        glFogfv(GL_FOG_COLOR, colour);
    }

    VolumeDrawArgs objectArgs;
    objectArgs.camera = &viewRecord;
    auto drawObjects = [&](bool user, bool difference) {
        if (data) data->DrawObjectsGL(time, objectArgs, user, difference, ObjectPass::kOpaque);
    };
    glEnable(GL_CULL_FACE);
    if (layer == 0) {
        DrawGrid(distance, sceneScale);
        glCullFace(GL_FRONT);
        drawObjects(false, true);
        glCullFace(GL_BACK);
        drawObjects(true, false);
    } else {
        glEnable(GL_STENCIL_TEST);
        glStencilFunc(GL_ALWAYS, 1, ~0u);
        glCullFace(GL_FRONT);
        glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
        drawObjects(false, true);
        if (layer == 1) {
            DrawGrid(distance, sceneScale);
        } else {
            glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
            DrawGrid(distance, sceneScale);
            glCullFace(GL_BACK);
            glStencilOp(GL_KEEP, GL_KEEP, GL_DECR);
            drawObjects(true, true);
        }
    }
    glDisable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    if (layer == 1) glStencilFunc(GL_LEQUAL, 1, ~0u);
    if (layer == 2) glStencilFunc(GL_EQUAL, 0, ~0u);

    boxRecord = viewRecord;
    boxRecord.ClearPosition();
    SetFrameFacingZ(boxRecord.frame, -1);
    double angles[4] = {0.0, 0.0, 0.0, 0.0};
    GetBoxRotateNow(angles);
    boxRecord.frame.Roll(-angles[0]);
    boxRecord.frame.Pitch(angles[1]);
    boxRecord.frame.Yaw(-angles[2]);
    boxRecord.frame.Roll(-angles[3]);
    boxRecord.frame.Orthonormalize();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    GLMultRecordFrame(boxRecord);
    const TreeBoxRule_cls* rule = GetDrawingBoxTreeState().treeRule;
    const bool nested = rule && rule->IsNestedGrid();
    const auto drawn = [nested](const DrawingBoxNode_cls& node) { return node.visible || (node.depth == 0 && nested); };
    // The volumes and the entries that let light through go range by range
    // of depth when both are shown; the opaque ones have their depth already.
    const std::vector<EyeDepthSlab> slabs =
        layer != 1 && data && showData.flag && data->DrawsSeeThroughInVolume() && DepthSlabClip::Available()
            ? CutVolumeDepth(nodes, drawn)
            : std::vector<EyeDepthSlab>(1);
    const bool amongSlices = slabs.size() > 1;
    const int32_t layers = data ? data->GetMaxColorLayers() : 1;
    for (int32_t i = 0; i < (amongSlices ? 1 : layers); ++i) {
        if (data) data->SetColorLayer(i);
        for (const DrawingBoxNode_cls& node : nodes) {
            if (!drawn(node)) continue;
            DrawingBoxNode_cls::DrawGL(node, viewRecord, showData.flag, i == 0, lightPoint, !amongSlices);
        }
    }
    glPopMatrix();

    // Over every opaque surface, as the render sees through them: the far
    // sides of the user objects, the isosurfaces in their data boxes, cut by
    // the difference objects' stencil as the volumes are, then the user
    // objects' near sides; the user objects' stencil layers are those of the
    // opaque surfaces. Drawn range by range after the volumes' slices in the
    // range, and clipped to it.
    const auto drawSeeThrough = [&](const EyeDepthSlab& slab) {
        const GLboolean stencilOn = glIsEnabled(GL_STENCIL_TEST);
        glDisable(GL_STENCIL_TEST);
        VolumeDrawArgs farSides = objectArgs;
        farSides.faces = 1;
        farSides.depthSlab = slab;
        data->DrawObjectsGL(time, farSides, true, false, ObjectPass::kBlended);
        if (stencilOn) glEnable(GL_STENCIL_TEST);
        glPushMatrix();
        GLMultRecordFrame(boxRecord);
        for (const DrawingBoxNode_cls& node : nodes)
            if (drawn(node)) DrawingBoxNode_cls::DrawBlendedGL(node, showData.flag, slab);
        glPopMatrix();
        glDisable(GL_STENCIL_TEST);
        VolumeDrawArgs nearSides = farSides;
        nearSides.faces = 2;
        data->DrawObjectsGL(time, nearSides, true, false, ObjectPass::kBlended);
        if (stencilOn) glEnable(GL_STENCIL_TEST);
    };
    if (!amongSlices) {
        if (data && layer != 1) drawSeeThrough(EyeDepthSlab());
    } else {
        for (const EyeDepthSlab& slab : slabs) {
            glPushMatrix();
            GLMultRecordFrame(boxRecord);
            for (int32_t i = 0; i < layers; ++i) {
                data->SetColorLayer(i);
                for (const DrawingBoxNode_cls& node : nodes)
                    if (drawn(node)) DrawingBoxNode_cls::DrawVolumesGL(node, viewRecord, true, lightPoint, slab);
            }
            glPopMatrix();
            const DepthSlabClip clip(slab);
            drawSeeThrough(slab);
        }
    }

    if (data) data->EndVolumeDraw();
    if (!gridAntialias.flag) {
        glDisable(GL_BLEND);
        glDisable(GL_LINE_SMOOTH);
    }
    glDisable(GL_FOG);
    glDepthMask(GL_TRUE);
    glDisable(GL_STENCIL_TEST);
}

void MainGLCanvas_cls::SetupLights()
{
    const int count = std::max(lightCount, 1);
    const int on = std::min(count, kGLLights);
    for (int i = 0; i < kGLLights; ++i) {
        const GLenum light = static_cast<GLenum>(GL_LIGHT0 + i);
        if (i >= on) {
            glDisable(light);
            continue;
        }
        glEnable(light);
        // Every light that is switched on takes its values from the arrays,
        // the eighth as well.
        const float* position = lightPositions + i * 4;
        const float* colour = lightColours + i * 4;
        glLightfv(light, GL_POSITION, position);
        // A light of the scene adds no ambient: that comes from the light
        // model's ambient, once, as POV-Ray's ambient light does.
        static const float noAmbient[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        glLightfv(light, GL_DIFFUSE, colour);
        glLightfv(light, GL_AMBIENT, noAmbient);
        glLightfv(light, GL_SPECULAR, colour);
        glLightf(light, GL_LINEAR_ATTENUATION, lightLinearFade[i]);
        glLightf(light, GL_QUADRATIC_ATTENUATION, lightQuadraticFade[i]);
        host->SetupGLLight(static_cast<int>(light), i, position, colour);
    }
}

void MainGLCanvas_cls::DrawGrid(double distance, double sceneScale)
{
    glDisable(GL_TEXTURE_2D);
    if (!showGrid.flag) return;
    glColor3f(0.3f, 0.3f, 0.3f);
    switch (gridType.value) {
    case 0: DrawSquareGrid(sceneScale); break;
    case 1:
        DrawSquareGrid(sceneScale);
        DrawPolarGrid(sceneScale);
        break;
    case 2: DrawSphereGrid(sceneScale); break;
    default: break;
    }
    // A tag stays readable only while its axis is not seen end-on.
    for (int axis = 0; axis < 3; ++axis) {
        const double cosine = viewRecord.frame.direction[axis];
        tagVisible[axis] = cosine > -0.9 && cosine < 0.9;
        if (!tagVisible[axis]) continue;
        for (int sign = 0; sign < 2; ++sign) {
            double point[3] = {0.0, 0.0, 0.0};
            point[axis] = (sign == 0 ? 0.35 : -0.35) * distance;
            double z = 0.0;
            double* out = tagPoints[axis * 2 + sign];
            gluProject(point[0], point[1], point[2], modelMatrix, projectionMatrix, viewport, &out[0], &out[1], &z);
        }
    }
}

void MainGLCanvas_cls::DrawOverlayItems(double distance)
{
    if (!showItems.flag) return;
    if (gridAntialias.flag) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glEnable(GL_LINE_SMOOTH);
    }
    if (drawItemByXOR.flag) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE_MINUS_DST_COLOR, GL_ONE_MINUS_SRC_COLOR);
    }
    DrawAxisLockLine(distance);
    host->SetPathDrawScale(distance);
    host->DrawCameras(viewRecord);
    ViewCamera_cls* active = host->GetActiveCamera();
    StereoGram_cls* stereo = GetStereo();
    if (active && stereo) stereo->DrawFocusMarker(active->GetCameraRecord(), CurrentSceneTime(), distance);
    host->DrawLights(0.015 * distance, viewRecord);
    host->DrawHotSpots();
    if (showOtherCam.flag) {
        for (MainGLCanvas_cls* other : linkedViews) {
            DrawLinkedViewGlyph(0.01 * distance, other->viewRecord);
            const int n = std::clamp(other->GetPanelIndex(), 0, 4);
            const double* p = other->viewRecord.position;
            double z = 0.0;
            gluProject(p[0], p[1], p[2], modelMatrix, projectionMatrix, viewport, &linkedViewPoints[n][0],
                       &linkedViewPoints[n][1], &z);
        }
    }
    glDisable(GL_LINE_SMOOTH);
}

void MainGLCanvas_cls::DrawLinkedViewGlyph(double size, const CameraRecord_cls& record)
{
    glColor4f(0.8f, 0.2f, 0.2f, 0.5f);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    GLMultRecordFrame(record);
    glScaled(size, size, size);
    glRotated(90.0, 0.0, 1.0, 0.0);
    DrawCameraGlyph(0, 1.0, 35.0);
    glPopMatrix();
}

void MainGLCanvas_cls::DrawAxisLockLine(double distance)
{
    const GizmoEditState& gizmo = GetViewState().gizmo;
    if (gizmo.axisLock > 2 || gizmo.mode == GizmoEditState::kRotate) return;
    static constexpr float kColours[3][3] = {{0.8f, 0.2f, 0.2f}, {0.2f, 0.8f, 0.2f}, {0.4f, 0.4f, 1.0f}};
    const int axis = gizmo.axisLock;
    glColor3fv(kColours[axis]);
    double from[3] = {0.0, 0.0, 0.0};
    double to[3] = {0.0, 0.0, 0.0};
    from[axis] = -10.0 * distance;
    to[axis] = 10.0 * distance;
    glBegin(GL_LINES);
    glVertex3dv(from);
    glVertex3dv(to);
    glEnd();
}

void MainGLCanvas_cls::DrawAnchorPoint(double distance)
{
    if (!showItems.flag) return;
    glColor3f(0.2f, 1.0f, 1.0f);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    const double* anchor = GetViewState().anchor.position;
    glTranslated(anchor[0], anchor[1], anchor[2]);
    const double size = 0.02 * distance;
    glScaled(size, size, size);
    CallPrimitiveList(2);
    glPopMatrix();
}
