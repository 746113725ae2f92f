/*
 * Draws each reference grid by scaling the current matrix around display lists of unit-size lines,
 * which are recorded once and reused. The square grid keeps two lists in a shared static record,
 * as one of them serves two sizes; the polar and sphere grids each hold one list in a static
 * local. Recording happens at the first draw or Ensure call, so a context must be current by then.
 */
#include "view/GLGrids.h"

#include <cmath>

#include <GL/gl.h>

#include "core/GLCompileList.h"
#include "view/GLGlyphs.h"

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kRadiansPerDegree = kPi / 180.0;
constexpr int kSquareGridDivisions = 10;
constexpr int kPolarDirections = 120; // every 3 degrees

// A list name of 0 means not built yet.
struct SquareGridLists {
    GLuint inner = 0;
    GLuint outer = 0;
};

SquareGridLists& SquareGrid()
{
    static SquareGridLists lists;
    return lists;
}

// Lines at i / n for i in -last..last without 0 (the axes lie there), and
// arrow heads on +x and +y.
void DrawSquareGridLines(int last)
{
    const int n = kSquareGridDivisions;
    glBegin(GL_LINES);
    for (int i = -last; i <= last; ++i) {
        if (i == 0) continue;
        // The cast forces real division: i = 3 gives 0.3, while integer division would put every
        // line short of the borders at 0.
        const double at = static_cast<double>(i) / n;
        glVertex3d(at, -1.0, 0.0);
        glVertex3d(at, 1.0, 0.0);
        glVertex3d(-1.0, at, 0.0);
        glVertex3d(1.0, at, 0.0);
    }
    glVertex3d(1.05, 0.05, 0.0);
    glVertex3d(1.1, 0.0, 0.0);
    glVertex3d(1.05, -0.05, 0.0);
    glVertex3d(1.1, 0.0, 0.0);
    glVertex3d(0.05, 1.05, 0.0);
    glVertex3d(0.0, 1.1, 0.0);
    glVertex3d(-0.05, 1.05, 0.0);
    glVertex3d(0.0, 1.1, 0.0);
    glEnd();
}

void DrawPolarGridLines()
{
    double directions[kPolarDirections][2];
    for (int k = 0; k < kPolarDirections; ++k) {
        const double angle = 3.0 * k * kRadiansPerDegree;
        directions[k][0] = std::cos(angle);
        directions[k][1] = std::sin(angle);
    }
    // Closed as a strip back to the first point: Mesa's display lists lose
    // line loops that follow other primitives in selection and feedback mode.
    auto circle = [&directions](double radius) {
        glBegin(GL_LINE_STRIP);
        for (int k = 0; k <= kPolarDirections; ++k) {
            // The modulo brings k = 120 back to direction 0, so the last point equals the first
            // exactly and rounding leaves no gap.
            const double* d = directions[k % kPolarDirections];
            glVertex3d(radius * d[0], radius * d[1], 0.0);
        }
        glEnd();
    };
    // The small margins keep the last radius despite rounding in the sums.
    for (double radius = 0.5; radius <= 1.00001; radius += 0.5) circle(radius);
    for (double radius = 1.0; radius <= 9.00001; radius += 1.0) circle(radius);

    // The switch is recorded in the list: the rays take the stipple pattern current when the list
    // is called, and stippling is off afterwards.
    glEnable(GL_LINE_STIPPLE);
    glBegin(GL_LINES);
    for (int degrees = 30; degrees < 360; degrees += 30) {
        if (degrees % 90 == 0) continue;
        const double angle = degrees * kRadiansPerDegree;
        glVertex3d(0.1 * std::cos(angle), 0.1 * std::sin(angle), 0.0);
        glVertex3d(10.0 * std::cos(angle), 10.0 * std::sin(angle), 0.0);
    }
    glEnd();
    glDisable(GL_LINE_STIPPLE);
}

void DrawSphereGridLines()
{
    for (int latitude = -80; latitude <= 80; latitude += 10) {
        const double lat = latitude * kRadiansPerDegree;
        glBegin(GL_LINE_STRIP);
        for (int longitude = 0; longitude <= 360; longitude += 10) {
            const double lon = longitude * kRadiansPerDegree;
            // A parallel shrinks with the cosine of its latitude: at 60 degrees its radius is
            // 0.505 and its height about 0.875.
            const double radius = 1.01 * std::cos(lat);
            glVertex3d(radius * std::cos(lon), radius * std::sin(lon), 1.01 * std::sin(lat));
        }
        glEnd();
    }
    for (int longitude = 0; longitude <= 360; longitude += 10) {
        const double lon = longitude * kRadiansPerDegree;
        glBegin(GL_LINE_STRIP);
        for (int latitude = -80; latitude <= 80; latitude += 10) {
            const double lat = latitude * kRadiansPerDegree;
            glVertex3d(std::cos(lat) * std::cos(lon), std::cos(lat) * std::sin(lon), std::sin(lat));
        }
        glEnd();
    }
}

void CallScaled(GLuint list, double scale)
{
    glPushMatrix();
    glScaled(scale, scale, scale);
    glCallList(list);
    glPopMatrix();
}

} // namespace

void EnsureSquareGridLists()
{
    SquareGridLists& grid = SquareGrid();
    // One name stands for both lists, as they are made together; OpenGL never names a list 0.
    if (grid.inner != 0) return;
    // Stops at 0.9 because the next larger grid has its own line at 10 * 0.1 = 1, just where this
    // border would lie.
    grid.inner = CompileDisplayList([] { DrawSquareGridLines(kSquareGridDivisions - 1); });
    grid.outer = CompileDisplayList([] {
        DrawSquareGridLines(kSquareGridDivisions);
        DrawAxisLines(1.0);
    });
}

void DrawSquareGrid(double scale)
{
    EnsureSquareGridLists();
    const SquareGridLists& grid = SquareGrid();
    glPushMatrix();
    glScaled(scale, scale, scale);
    glCallList(grid.inner);
    // The scales multiply: with scale 2 the lists are drawn at 2, 20 and 200.
    glScaled(10.0, 10.0, 10.0);
    glCallList(grid.inner);
    glScaled(10.0, 10.0, 10.0);
    glCallList(grid.outer);
    glPopMatrix();
}

void DrawPolarGrid(double scale)
{
    // Recorded on the first call rather than at program start, when no context would exist yet.
    static const GLuint list = CompileDisplayList(DrawPolarGridLines);
    CallScaled(list, scale);
}

void DrawSphereGrid(double scale)
{
    static const GLuint list = CompileDisplayList(DrawSphereGridLines);
    CallScaled(list, scale);
}
