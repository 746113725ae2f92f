#pragma once
// The 3D manipulator: move arrows, scale cubes and rotation rings drawn
// under OpenGL selection names, and the selection pass that picks them.
//
// Each view has three: the general one (four rings), the camera-position one
// (one ring) and the camera-rotation one (three rings). A handle sits under
// two names, the item's and its axis (1 X, 2 Y, 3 Z, 4 the fourth ring), so
// a pick answers both; the hit rule is in GizmoMath.h.
//
// Sizes: everything is scaled by 0.05 x size, so callers pass a size
// proportional to the anchor distance and the manipulator keeps its size on
// screen. An arrow is 2 x its axis length long; an axis length of 0 draws no
// arrow (the face handles of a box are single arrows).
//
// While a rotation ring's axis is locked, drawing its axis line notes
// whether the axis points toward the viewer, so that a drag turns the ring
// the way the mouse goes.
//
// GUI thread, with a context current.
#include <GL/gl.h>

#include "core/ParameterGizmo.h"
#include "view/GizmoPlacement.h"

class Gizmo_cls : public GizmoPlacement, public ParameterGizmo {
public:
    static constexpr int kBufferSize = 100;

    explicit Gizmo_cls(int ringCount);

    void SetScale(double x, double y, double z) override;
    int GetRingCount() const override { return ringCount; }
    void Draw(const double* position, double size, int name, const double* axisScale,
              const CameraRecord_cls& record, int style, const double* angles) override;
    GizmoPickResult EndPickHits() override;
    void DrawArrows(const double* position, double size, int selectionName, const double* axisScale) override;

    // Selection mode into this manipulator's buffer, with the projection
    // matrix pushed and made identity for the caller's pick matrix.
    void BeginPick();
    void DrawRotate(const double* position, double size, int name, const double* axisScale,
                    const CameraRecord_cls& record, const double* angles);
    // A line loop of 24 points in the plane of the two coordinates.
    static void DrawRing(double radius, int first, int second);
    void DrawAxisLine(const double* from, const double* to);
    static void DrawArrow(double length, int style);
    static void DrawWireBox(const double* box);
    // Box: minimum x, y, z, maximum x, y, z (a copy is drawn, clamped to 0..1
    // when asked). Handle 1 the centre, 2 to 7 the faces.
    void DrawBoxHandles(const double* box, double size, const double* handleScales, bool clamp);

    int GetHitCount() const { return hitCount; }
    bool IsAxisTowardViewer() const { return axisTowardViewer; }
    const double* GetAxisLengths() const { return axisLengths; }

private:
    double axisLengths[3] = {1.0, 1.0, 1.0};
    GLuint selectBuffer[kBufferSize] = {};
    int hitCount = 0;
    int ringCount;
    bool axisTowardViewer = false;
};
