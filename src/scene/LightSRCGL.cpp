// The lights in the OpenGL views: spot set-up, glyphs and manipulator.
#include <cmath>

#include <GL/gl.h>

#include "scene/LightSRC.h"
#include "scene/LightSRCGUI.h"
#include "view/GLGlyphs.h"
#include "view/GLTransforms.h"
#include "view/GizmoPlacement.h"

namespace {

constexpr GLushort kStipplePattern = 0xC0C0;
constexpr int kGlyphPrimitive = 5;
constexpr float kAngleStep = 0.31415f;
constexpr float kFullTurn = 6.283f;

void LightLine(const double* a, const double* b)
{
    glBegin(GL_LINES);
    glVertex3dv(a);
    glVertex3dv(b);
    glEnd();
}

// A GL light keeps its spot state between calls, so a light number last used by a spot must be put
// back by hand. A cutoff of 180 is GL's special value for shining in all directions.
void SetDefaultSpot(GLenum light)
{
    const GLfloat down[3] = {0.0f, 0.0f, -1.0f};
    glLightf(light, GL_SPOT_CUTOFF, 180.0f);
    glLightfv(light, GL_SPOT_DIRECTION, down);
    glLightf(light, GL_SPOT_EXPONENT, 0.0f);
}

// The angle runs from the axis to the edge in degrees, as a GL cutoff does; the factor comes to pi
// / 180. For 35 it gives 0.61 radians, so s is 0.57 and c 0.82, and the edges end at distance 1
// from the apex, down -z.
void DrawSpotCone(float angle)
{
    const float half = angle / 180.0f * kFullTurn / 2.0f;
    const float s = std::sin(half);
    const float c = std::cos(half);
    // Each strip runs out along one edge and on to the next rim point, so the strips together also
    // close the rim.
    for (float theta = 0.0f; theta < kFullTurn; theta += kAngleStep) {
        glBegin(GL_LINE_STRIP);
        glVertex3f(0.1f * s * std::cos(theta), 0.1f * s * std::sin(theta), -0.1f * c);
        glVertex3f(s * std::cos(theta), s * std::sin(theta), -c);
        glVertex3f(s * std::cos(theta + kAngleStep), s * std::sin(theta + kAngleStep), -c);
        glEnd();
    }
}

void DrawBeam(float radius)
{
    glBegin(GL_LINES);
    for (float theta = 0.0f; theta < kFullTurn; theta += kAngleStep) {
        const float x = radius * std::cos(theta);
        const float y = radius * std::sin(theta);
        glVertex3f(x, y, 0.0f);
        glVertex3f(x, y, -1.0f);
    }
    glEnd();
}

} // namespace

void LightSRC_cls::SetupGLLights(int glLight, int index, const float* position, const float*)
{
    const GLenum light = static_cast<GLenum>(glLight);
    if (index < 0 || index >= GetCount()) {
        SetDefaultSpot(light);
        return;
    }
    const LightSpotSetup spot = ComputeLightSpot(records[static_cast<size_t>(index)], position);
    if (!spot.spot) {
        SetDefaultSpot(light);
        return;
    }
    // A spot lights only its cone; outside it the scene keeps the light
    // model's ambient, counted once as POV-Ray counts its ambient light.
    const GLfloat black[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    glLightf(light, GL_SPOT_CUTOFF, spot.cutoff);
    // GL turns the direction by the modelview matrix in force at this call, so that matrix must
    // already be the one the light's position belongs to.
    glLightfv(light, GL_SPOT_DIRECTION, spot.direction);
    glLightfv(light, GL_AMBIENT, black);
    glLightf(light, GL_SPOT_EXPONENT, spot.exponent);
}

void LightSRC_cls::DrawGL(int drawMode, double scale, const CameraRecord_cls& view)
{
    const int32_t count = GetCount();
    const CameraRecord_cls& parent = LightParentCamera();
    for (int32_t i = 0; i < count; ++i) {
        Parameter_cls& parameter = lightDialog->GetItem(i);
        if (!parameter.IsVisible()) continue;
        const LightSourceItem_cls& light = records[static_cast<size_t>(i)];
        const bool relative = light.childOfCamera.flag;
        const double* value = parameter.GetValue();
        const double p[3] = {value[0], value[1], value[2]};

        glPushMatrix();
        // Inside the parent's frame the view has to be expressed in that frame too; otherwise the
        // glyph, turned by the parent, would no longer face the viewer.
        CameraRecord_cls facing = view;
        if (relative) {
            GLMultRecordFrame(parent);
            RecordToCameraCoords(parent, facing, view);
        }
        Draw(drawMode, scale, i);

        glEnable(GL_LINE_STIPPLE);
        glLineStipple(1, kStipplePattern);
        glColor4f(0.5f, 0.5f, 0.1f, 1.0f);
        const double foot[3] = {p[0], p[1], 0.0};
        LightLine(p, foot);
        // With the line dropped to the foot, this traces the light's z, y and x offsets back to
        // the parent camera.
        if (relative) {
            glBegin(GL_LINE_STRIP);
            glVertex3d(p[0], p[1], 0.0);
            glVertex3d(p[0], 0.0, 0.0);
            glVertex3d(0.0, 0.0, 0.0);
            glEnd();
        }
        glDisable(GL_LINE_STIPPLE);

        const bool selected = GetHost() && GetHost()->IsParameterSelected(PointName(i));
        if (selected)
            glColor4f(1.0f, 1.0f, 0.2f, 1.0f);
        else
            glColor4f(0.7f, 0.7f, 0.1f, 1.0f);
        glEnable(GL_LINE_STIPPLE);

        const uint32_t type = light.type.value;
        if (type == LightSourceItem_cls::kSpot || type == LightSourceItem_cls::kCylinder) {
            double target[3] = {0.0, 0.0, 0.0};
            if (light.spotTarget.value == LightSourceItem_cls::kNumericAbs)
                for (int a = 0; a < 3; ++a) target[a] = light.spotPosition.values[a];
            LightLine(p, target);
            // DrawSpotCone and DrawBeam start at the origin and run down -z, so this frame puts
            // the light at the origin and its aim on that axis. The direction has to be set before
            // the up vector is chosen, and both before they are made orthonormal.
            CameraRecord_cls aim(p, OrientFrame_cls());
            for (int a = 0; a < 3; ++a) aim.frame.direction[a] = target[a] - p[a];
            ChooseUpVector(aim.frame);
            aim.frame.Orthonormalize();
            glPushMatrix();
            GLMultRecordFrame(aim);
            if (type == LightSourceItem_cls::kSpot) {
                glScaled(10.0 * scale, 10.0 * scale, 10.0 * scale);
                DrawSpotCone(light.spotAngle.value);
            } else {
                DrawBeam(light.beamRadius.value);
            }
            glPopMatrix();
        } else if (type == LightSourceItem_cls::kParallel) {
            const double origin[3] = {0.0, 0.0, 0.0};
            LightLine(p, origin);
        }
        glDisable(GL_LINE_STIPPLE);

        // The guides above use the light's coordinates in the unmoved frame, so the move to the
        // light comes after them.
        GLTranslateAndOrient(p, facing.frame.direction, facing.frame.up);
        // The names form a pair for selection, the kind and then the light's index. Both are
        // popped again so the next light starts from the same name stack.
        glPushName(static_cast<GLuint>(kPickName));
        glPushName(static_cast<GLuint>(i));
        glScaled(scale, scale, scale);
        CallPrimitiveList(kGlyphPrimitive);
        glPopName();
        glPopName();
        glPopMatrix();
    }
}

void LightSRC_cls::DrawGizmo(GizmoPlacement& gizmo, const double* vector, double scale, int32_t index)
{
    if (index < 0 || index >= GetCount()) return;
    glPushMatrix();
    // The offset is a copy because a light that rides on the camera has it turned into the
    // parent's frame, to match the matrix multiplied in just before.
    double offset[3] = {vector[0], vector[1], vector[2]};
    if (IsCameraRelative(index)) {
        GLMultRecordFrame(LightParentCamera());
        ToCameraFrame(index, offset);
    }
    // The drag so far moves the manipulator with the mouse before it is
    // committed as a key.
    glTranslated(offset[0], offset[1], offset[2]);
    CameraRecord_cls axes;
    lightDialog->DrawItemGizmo(gizmo, nullptr, scale, index, axes);
    glPopMatrix();
}
