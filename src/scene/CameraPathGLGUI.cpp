/*
 * Draws a camera, its keys and its manipulator with fixed-function OpenGL, reading marker size and
 * work area from the shared path settings at every call. DrawPath paints the standing picture from
 * the parameters and the evaluated record. The two marker methods first offer the drag to the
 * selected keys and, when that is not taken up, draw at a record of their own. SetKeyTransform
 * multiplies the current matrix and leaves push and pop to its caller, as DrawPath does around
 * each key.
 */
#include "scene/CameraPathGLGUI.h"

#include <GL/gl.h>

#include "scene/PathDrawParams.h"
#include "view/GLGlyphs.h"
#include "view/GLTransforms.h"
#include "view/GizmoPlacement.h"

namespace {

// Continues the numbering of GlyphType, which gives 0 or 1 for a camera.
constexpr int kAnchorGlyph = 2;
constexpr double kAnchorAngle = 35.0;
// Key glyphs are drawn inside the key transform, which already scales by the
// marker size.
constexpr double kCameraGlyphSize = 5.0;
constexpr int kMoveMode = 0;

const float kSelectedKeyColour[4] = {1.0f, 1.0f, 0.2f, 1.0f};
const float kAnchorLineColour[4] = {0.1f, 0.5f, 0.1f, 0.5f};
const float kActiveColour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
const float kIdleColour[4] = {0.8f, 0.8f, 0.8f, 1.0f};
const float kMarkerColour[4] = {1.0f, 1.0f, 0.0f, 1.0f};

void DrawCurve(const Parameter_cls& parameter, bool active, bool drawKeys)
{
    const PathDrawParams& path = GetPathDrawParams();
    parameter.DrawPath3D(path.frameCount, path.rangeStart, path.rangeEnd, path.markerSize, path.tickStep, active,
                         drawKeys);
}

} // namespace

void CameraPathGLGUI_cls::SetKeyTransform(const Parameter_cls& parameter, int32_t keyIndex, const double* offset,
                                          int32_t positionOnly)
{
    double point[3];
    OrientFrame_cls frame;
    // Without a placement the matrix stays as the caller left it, scale included.
    if (!KeyPlacement(parameter, keyIndex, offset, positionOnly, point, frame)) return;
    GLTranslateAndOrient(point, frame.direction, frame.up);
    const double size = GetPathDrawParams().markerSize;
    // The scale comes after the translation, so it shrinks or grows the glyph's own coordinates
    // and not the key's position.
    glScaled(size, size, size);
}

void CameraPathGLGUI_cls::DrawPath(bool positionActive, bool anchorActive)
{
    const PathDrawParams& path = GetPathDrawParams();
    const double angle = viewAngle.value;
    const int type = GlyphType();
    const double noOffset[3] = {0.0, 0.0, 0.0};

    if (CamPos.IsVisible()) {
        for (int32_t i = 0; i < CamPos.GetKeyCount(); ++i) {
            const KeyFrame_cls* key = CamPos.GetKey(i);
            const double t = CamPos.GetKeyTime(i);
            const bool inside = path.IsInRange(t);
            if (key->selected && positionActive)
                glColor4fv(kSelectedKeyColour);
            else
                glColor4fv(CamPos.KeyColour(positionActive, inside));
            // Push and pop keep one key's placement from adding to the next one's, and let the
            // anchor line below use plain curve coordinates.
            glPushMatrix();
            SetKeyTransform(CamPos, i, noOffset, 0);
            DrawCameraGlyph(type, kCameraGlyphSize, angle);
            glPopMatrix();
            if (!AncPos.IsVisible() || !inside) continue;
            double anchor[3];
            AncPos.EvaluateInto(t, anchor);
            glColor4fv(kAnchorLineColour);
            glEnable(GL_LINE_STIPPLE);
            // With factor 1 the pattern 0x0F0F draws four pixels and leaves out four, in turn.
            glLineStipple(1, 0x0F0F);
            glBegin(GL_LINES);
            glVertex3dv(CamPos.GetKeyValues(i));
            glVertex3dv(anchor);
            glEnd();
            glDisable(GL_LINE_STIPPLE);
        }
        // The keys already have their glyphs from the loop, so the curve is drawn without them;
        // the anchor curve below has no such loop and draws its own.
        DrawCurve(CamPos, positionActive, false);
        glColor4fv(positionActive ? kActiveColour : kIdleColour);
        // Two names go on the stack and two come off, or later items would be picked under this
        // camera's names.
        glPushName(kCameraPickName);
        glPushName(0);
        glPushMatrix();
        const CameraRecord_cls& at = GetRecord();
        GLTranslateAndOrient(at.position, at.frame.direction, at.frame.up);
        // No key transform is active here, so the marker size is multiplied in: with a marker size
        // of 0.2 the glyph gets size 1.0.
        DrawCameraGlyph(type, kCameraGlyphSize * path.markerSize, angle);
        glPopMatrix();
        glPopName();
        glPopName();
    }

    if (AncPos.IsVisible()) {
        DrawCurve(AncPos, anchorActive, true);
        glColor4fv(anchorActive ? kActiveColour : kIdleColour);
        glPushName(kAnchorPickName);
        glPushName(0);
        glPushMatrix();
        const double* anchor = GetAnchorPoint();
        glTranslated(anchor[0], anchor[1], anchor[2]);
        DrawCameraGlyph(kAnchorGlyph, path.markerSize, kAnchorAngle);
        glPopMatrix();
        glPopName();
        glPopName();
    }
}

void CameraPathGLGUI_cls::DrawCameraMarker(GizmoPlacement& gizmo, const double* offset, int mode,
                                           const double* angles)
{
    if (gizmo.DrawAtSelectedKeys(CamPos, &AncPos, &CamTop, offset, mode, angles)) return;
    // The manipulator works on a copy, so the drag offset cannot reach the camera's evaluated
    // record.
    CameraRecord_cls moved = GetRecord();
    CameraRecord_cls scratch;
    glPushMatrix();
    gizmo.DrawAtRecord(moved, offset, GetAnchorPoint(), scratch, mode, angles);
    glColor4fv(kMarkerColour);
    // The glyph gets no placement of its own: it is drawn in the matrix that DrawAtRecord leaves,
    // which is why one push and pop encloses both.
    DrawCameraGlyph(GlyphType(), kCameraGlyphSize * GetPathDrawParams().markerSize, viewAngle.value);
    glPopMatrix();
}

void CameraPathGLGUI_cls::DrawAnchorMarker(GizmoPlacement& gizmo, const double* offset, int mode)
{
    const double angles[4] = {0.0, 0.0, 0.0, 0.0};
    if (gizmo.DrawAtSelectedKeys(AncPos, nullptr, nullptr, offset, mode, angles)) return;
    // An anchor is only a point, so a fresh record takes its three coordinates and keeps its
    // default orientation.
    CameraRecord_cls at;
    const double* anchor = GetAnchorPoint();
    for (int i = 0; i < 3; ++i) at.position[i] = anchor[i];
    CameraRecord_cls scratch;
    glPushMatrix();
    gizmo.DrawAtRecord(at, offset, nullptr, scratch, kMoveMode, angles);
    DrawCameraGlyph(kAnchorGlyph, kCameraGlyphSize * GetPathDrawParams().markerSize, kAnchorAngle);
    glPopMatrix();
}
