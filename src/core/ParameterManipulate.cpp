// Manipulator drags turned into parameter values: on the current value, or
// on the values of every selected key as one undo step. What a drag does
// depends on the parameter's name (compared whole and case-sensitively).
#include <algorithm>

#include "core/AnimationContext.h"
#include "core/ParamCommands.h"
#include "core/Parameter.h"

namespace {

bool IsBox(const wxString& name) { return name == wxT("BoxSize") || name == wxT("ClippingBox"); }
bool IsPovObject(const wxString& name) { return name == wxT("PovObject") || name == wxT("PovDiffObject"); }

// Adds source[0 .. count-1] to values[first ...], only where the parameter
// has the component: a name does not guarantee the owner's dimension.
void AddComponents(double* values, size_t size, size_t first, size_t count, const double* source)
{
    for (size_t c = 0; c < count && first + c < size; ++c) values[first + c] += source[c];
}

void ScaleObject(double* values, size_t size, const double* scale)
{
    for (size_t c = 0; c < 3 && 3 + c < size; ++c) values[3 + c] *= scale[c];
}

void ClampToUnit(double* values, size_t size)
{
    for (size_t c = 0; c < 6 && c < size; ++c) values[c] = std::clamp(values[c], 0.0, 1.0);
}

} // namespace

void MoveBoxByHandle(double* box, const double* move, const double* scale, int32_t handle)
{
    if (handle == 1) {
        for (int a = 0; a < 3; ++a) {
            box[a] += move[a];
            box[a + 3] += move[a];
        }
    } else if (handle >= 2 && handle <= 7) {
        const int axis = (handle - 2) / 2;
        const int bound = axis + ((handle - 2) % 2) * 3;
        box[bound] += move[axis];
    }
    for (int a = 0; a < 3; ++a) {
        // A flat box has no extent to scale: open it a little so it can grow.
        if (scale[a] > 1.0 && box[a] == box[a + 3]) {
            box[a] -= 0.001;
            box[a + 3] += 0.001;
        }
    }
    for (int a = 0; a < 3; ++a) {
        const double centre = (box[a] + box[a + 3]) / 2;
        box[a] = box[a] * scale[a] + (1.0 - scale[a]) * centre;
        box[a + 3] = box[a + 3] * scale[a] + (1.0 - scale[a]) * centre;
    }
}

const float* Parameter_cls::KeyColour(bool active, bool inside) const
{
    return colours[(active ? 0 : 2) + (inside ? 0 : 1)];
}

double Parameter_cls::GetCentreComponent(double t, int32_t i)
{
    const double* v = Evaluate(t);
    const auto n = static_cast<int32_t>(ComponentCount());
    if (i < 0 || i >= n) return 0.0;
    if (IsBox(name) && i + 3 < n) return (v[i] + v[i + 3]) / 2;
    return v[i];
}

void Parameter_cls::MoveCurvePoint(double* values, const double* move, int32_t handle) const
{
    if (ComponentCount() < 6) return;
    if (handle == 1) AddComponents(values, 6, 0, 3, move);
    if (handle == 2) AddComponents(values, 6, 3, 3, move);
}

void Parameter_cls::ApplyGizmo(const double* move, const double* scale, const double* rotation, int32_t handle)
{
    double* v = value.data();
    const size_t n = ComponentCount();
    if (IsBox(name)) {
        if (n >= 6) MoveBoxByHandle(v, move, scale, handle);
    } else if (name == wxT("DensityCurvePoints")) {
        MoveCurvePoint(v, move, handle);
    } else {
        AddComponents(v, n, 0, 3, move);
    }
    if (name == wxT("CamRotYPR")) AddComponents(v, n, 0, 3, rotation);
    if (name == wxT("BoxRotate")) AddComponents(v, n, 0, 4, rotation);
    if (IsPovObject(name)) {
        ScaleObject(v, n, scale);
        AddComponents(v, n, 6, 4, rotation);
    }
    if (name == wxT("ClippingBox")) ClampToUnit(v, n);
}

bool Parameter_cls::ApplyGizmoToSelectedKeys(const double* move, const double* scale, int32_t handle)
{
    // Box-size keys are moved, never scaled; a drag's rotation never reaches keys.
    static const double kNoScale[3] = {1.0, 1.0, 1.0};
    const size_t n = ComponentCount();
    ParamEditBlock block;
    for (int32_t i = 0; i < GetKeyCount(); ++i) {
        if (!keys[static_cast<size_t>(i)].selected) continue;
        KeyFrame_cls copy = keys[static_cast<size_t>(i)];
        double* v = copy.values.data();
        if (name == wxT("BoxSize")) {
            if (n >= 6) MoveBoxByHandle(v, move, kNoScale, handle);
        } else if (name == wxT("ClippingBox")) {
            if (n >= 6) MoveBoxByHandle(v, move, scale, handle);
        } else {
            AddComponents(v, n, 0, 3, move);
        }
        if (IsPovObject(name)) ScaleObject(v, n, scale);
        if (name == wxT("ClippingBox")) ClampToUnit(v, n);
        if (copy.values == keys[static_cast<size_t>(i)].values) continue;
        // The key is edited by its index: a lookup by time could find
        // another key within half a frame of it.
        if (partner) partner->SetKeyAt(copy.time, nullptr);
        OverwriteKeyUndoable(i, std::move(copy));
        SetKeySelected(i, true);
    }
    return false;
}
