/*
 * Places a manipulator, drawn through a derived class's Draw, at one record or at the selected
 * keys of a point parameter. Both entry points work out a position and a frame, reset the axis
 * scale and hand over to DrawInMode, which picks the drawing style and prepares the scratch record
 * that orients the manipulator. EndPick closes a selection pass and relies on the projection
 * matrix having been pushed before it.
 */
#include "view/GizmoPlacement.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include <GL/gl.h>

#include "core/CameraRecord.h"
#include "core/Parameter.h"
#include "view/GLTransforms.h"

namespace {

constexpr double kPlacedSize = 2.0;
constexpr int kPlacedName = 1;
constexpr int kModeMove = 0;
constexpr int kModeRotate = 2;

} // namespace

// In move mode the scratch frame is used as the caller left it, which is how DrawAtSelectedKeys
// gets default axes from a new record. In rotate mode the frame is overwritten, and ring counts
// other than 1 and 3 draw nothing.
void GizmoPlacement::DrawInMode(const CameraRecord_cls& record, CameraRecord_cls& scratch, int mode,
                                const double* angles)
{
    if (mode == kModeMove) {
        scratch.ClearPosition();
        Draw(record.position, kPlacedSize, kPlacedName, nullptr, scratch, kModeMove, angles);
        return;
    }
    if (mode != kModeRotate) return;
    const int rings = GetRingCount();
    if (rings == 1) {
        scratch.ClearPosition();
        scratch.frame = record.frame;
    } else if (rings == 3) {
        // The first of three rings turns about the record's up.
        scratch.ClearPosition();
        // Up and direction trade places: direction (1, 0, 0) with up (0, 0, 1) becomes direction
        // (0, 0, 1) with up (1, 0, 0).
        std::copy(record.frame.up, record.frame.up + 3, scratch.frame.direction);
        std::copy(record.frame.direction, record.frame.direction + 3, scratch.frame.up);
        scratch.frame.Orthonormalize();
    } else {
        return;
    }
    Draw(record.position, kPlacedSize, kPlacedName, nullptr, scratch, kModeRotate, angles);
}

void GizmoPlacement::DrawAtRecord(CameraRecord_cls& record, const double* offset, const double* target,
                                  CameraRecord_cls& scratch, int mode, const double* angles)
{
    // The move comes before the aim, so that the direction is taken from the new position.
    for (int i = 0; i < 3; ++i) record.position[i] += offset[i];
    if (target) record.LookAt(target);
    SetScale(1.0, 1.0, 1.0);
    DrawInMode(record, scratch, mode, angles);
    // This stays on the current matrix after the return, so a caller that needs the old matrix has
    // to push and pop around the call.
    GLTranslateAndOrient(record.position, record.frame.direction, record.frame.up);
    if (mode == kModeRotate && GetRingCount() == 1 && angles) glRotated(angles[0], 0.0, 0.0, 1.0);
}

bool GizmoPlacement::DrawAtSelectedKeys(Parameter_cls& position, Parameter_cls* target, Parameter_cls* up,
                                        const double* offset, int mode, const double* angles)
{
    // Keys, targets and ups are read as points: three components at least.
    const auto isPoint = [](const Parameter_cls* p) { return !p || p->GetDimension() >= 3; };
    if (position.GetDimension() < 3 || !isPoint(target) || !isPoint(up)) return false;

    bool anySelected = false;
    for (int32_t i = 0; i < position.GetKeyCount(); ++i) {
        if (!position.GetKey(i)->selected) continue;
        anySelected = true;
        const double time = position.GetKeyTime(i);
        const double* value = position.GetKeyValues(i);
        CameraRecord_cls record;
        for (int a = 0; a < 3; ++a) record.position[a] = value[a] + offset[a];
        // Evaluated into storage of our own: a repaint must leave the
        // current values at the scene time for the next commit to read.
        std::vector<double> upValue{0.0, 0.0, 1.0};
        if (up) {
            // The buffer has room for the parameter's full dimension, although only the first
            // three components are used.
            upValue.resize(static_cast<size_t>(std::max<int32_t>(up->GetDimension(), 3)));
            up->EvaluateInto(time, upValue.data());
        }
        std::copy(upValue.begin(), upValue.begin() + 3, record.frame.up);
        std::vector<double> aim{0.0, 0.0, 0.0};
        if (target) {
            aim.resize(static_cast<size_t>(std::max<int32_t>(target->GetDimension(), 3)));
            target->EvaluateInto(time, aim.data());
        }
        // A key on its own target has no aim; its frame is still made whole.
        if (!record.LookAt(aim.data())) record.frame.Orthonormalize();
        SetScale(1.0, 1.0, 1.0);
        CameraRecord_cls worldAxes;
        DrawInMode(record, worldAxes, mode, angles);
    }
    return anySelected;
}

GizmoPickResult GizmoPlacement::EndPick()
{
    const GizmoPickResult hits = EndPickHits();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    return hits;
}
