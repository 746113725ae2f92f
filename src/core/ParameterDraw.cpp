// Drawing of keys and curves: key markers on the time-line strips (device
// context) and paths, crosses and box corner handles in the 3D views
// (OpenGL, with the view's context current).
#include <cmath>
#include <utility>
#include <vector>

#include <GL/gl.h>
#include <wx/brush.h>
#include <wx/colour.h>
#include <wx/dc.h>
#include <wx/gdicmn.h>
#include <wx/pen.h>

#include "core/Parameter.h"
#include "core/ParameterGizmo.h"

namespace {

std::function<void(int)>& ViewPrimitiveCaller()
{
    static std::function<void(int)> caller;
    return caller;
}

} // namespace

void DrawViewPrimitive(int index)
{
    if (ViewPrimitiveCaller()) ViewPrimitiveCaller()(index);
}

void SetViewPrimitiveCaller(std::function<void(int index)> caller) { ViewPrimitiveCaller() = std::move(caller); }

// ---- time-line marker

void KeyFrame_cls::DrawMarker(wxDC& dc, int x, int mode, bool activeRow) const
{
    if (mode == 0) {
        dc.SetBrush(selected ? wxBrush(wxTheColourDatabase->Find(wxT("YELLOW"))) : *wxGREY_BRUSH);
    } else if (mode == 1) {
        dc.SetPen(activeRow ? *wxGREY_PEN : *wxLIGHT_GREY_PEN);
        dc.SetBrush(activeRow ? *wxGREY_BRUSH : *wxTRANSPARENT_BRUSH);
    }
    switch (type) {
    case KeyFrameType::LINEAR: {
        const wxPoint diamond[4] = {{x - 4, 8}, {x, 4}, {x + 4, 8}, {x, 12}};
        dc.DrawPolygon(4, diamond, 0, 0, wxODDEVEN_RULE);
        break;
    }
    case KeyFrameType::HERMITE_AUTO:
        dc.DrawRoundedRectangle(x - 3, 5, 6, 6, 2);
        break;
    case KeyFrameType::HERMITE_SEMIAUTO:
        dc.DrawCircle(x, 8, 4);
        break;
    case KeyFrameType::HERMITE:
        dc.DrawCircle(x, 8, 4);
        dc.DrawCircle(x, 8, 2);
        break;
    case KeyFrameType::STEP:
        dc.DrawRectangle(x - 4, 5, 8, 8);
        break;
    default:
        break;
    }
}

// ---- 3D drawing

void Parameter_cls::DrawPath3D(int32_t n, double windowStart, double windowEnd, double markerSize, int32_t stride,
                               bool active, bool drawKeys) const
{
    if (ComponentCount() < 3) return;
    auto inside = [windowStart, windowEnd](double t) { return windowStart <= t && t <= windowEnd + 0.00001; };
    if (n > 0 && stride > 0) {
        // Samples go to storage of their own: the current value is the one
        // at the scene's time, and a repaint must leave it for whatever reads
        // or commits it next.
        std::vector<double> sample(ComponentCount());
        glBegin(GL_POINTS);
        // Times from the sample index, not summed steps, so that no rounding
        // drift adds or drops the last point below 1.
        for (int64_t k = 0;; ++k) {
            const double t = static_cast<double>(k * stride) / n;
            if (!(t < 1.0)) break;
            glColor4fv(KeyColour(active, inside(t)));
            EvaluateInto(t, sample.data());
            glVertex3dv(sample.data());
        }
        glEnd();
    }
    if (!drawKeys) return;
    for (const KeyFrame_cls& key : keys) {
        if (active && key.selected)
            glColor4f(1.0f, 1.0f, 0.2f, 1.0f);
        else
            glColor4fv(KeyColour(active, inside(key.time)));
        glPushMatrix();
        glTranslated(key.values[0], key.values[1], key.values[2]);
        glScaled(markerSize, markerSize, markerSize);
        DrawViewPrimitive(kViewPrimitiveCross);
        glPopMatrix();
    }
}

void Parameter_cls::TranslateToValue() const
{
    auto component = [this](size_t c) { return c < ComponentCount() ? value[c] : 0.0; };
    glTranslated(component(0), component(1), component(2));
}

void Parameter_cls::ScaleByComponent(int32_t i) const
{
    const double v = i >= 0 && static_cast<size_t>(i) < ComponentCount() ? value[static_cast<size_t>(i)] : 0.0;
    const double s = 3.0 * std::log10(1.0 + v) + 1.0;
    glScaled(s, s, s);
}

void Parameter_cls::DrawCornerHandles(ParameterGizmo& gizmo, double size, const double* scales) const
{
    if (ComponentCount() < 6) return;
    // The arrows keep their size while the box is being scaled.
    double handleScale[3];
    for (int a = 0; a < 3; ++a) handleScale[a] = scales && scales[a] != 0.0 ? 1.0 / scales[a] : 1.0;
    glEnable(GL_LINE_STIPPLE);
    gizmo.DrawArrows(&value[0], size, 1, handleScale);
    glColor4f(0.1f, 0.5f, 0.1f, 0.5f);
    glBegin(GL_LINES);
    glVertex3dv(&value[0]);
    glVertex3dv(&value[3]);
    glEnd();
    glDisable(GL_LINE_STIPPLE);
    gizmo.DrawArrows(&value[3], size, 2, handleScale);
}
