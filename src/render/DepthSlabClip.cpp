/*
 * Limits drawing to a depth range for the lifetime of one object: the constructor sets and enables
 * two clip planes, and the destructor restores their enables, so both need the same current
 * context.
 */
#include "render/DepthSlabClip.h"

#include <GL/gl.h>

namespace {

constexpr GLenum kSlabPlanes[2] = {GL_CLIP_PLANE0 + 6, GL_CLIP_PLANE0 + 7};

} // namespace

bool DepthSlabClip::Available()
{
    GLint planes = 0;
    glGetIntegerv(GL_MAX_CLIP_PLANES, &planes);
    return planes >= 8;
}

DepthSlabClip::DepthSlabClip(const EyeDepthSlab& slab)
{
    // Read before anything changes; only the enables are saved, not the plane equations.
    for (int i = 0; i < 2; ++i) was[i] = glIsEnabled(kSlabPlanes[i]) == GL_TRUE;
    // Keeps z >= farthest and z <= nearest. Adjacent ranges cut along one
    // plane with opposite signs, so a surface across it is split once.
    const GLdouble back[4] = {0.0, 0.0, 1.0, -slab.farthest};
    // For farthest -10 and nearest -4 the planes keep z + 10 >= 0 and -z - 4 >= 0.
    const GLdouble front[4] = {0.0, 0.0, -1.0, slab.nearest};
    const bool ends[2] = {slab.farthest != -HUGE_VAL, slab.nearest != HUGE_VAL};
    GLint mode = GL_MODELVIEW;
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    // glClipPlane transforms the equation by the inverse modelview of the moment; identity leaves
    // it in eye coordinates.
    glLoadIdentity();
    for (int i = 0; i < 2; ++i) {
        if (!ends[i]) {
            // A plane left enabled earlier would otherwise still cut the open end.
            glDisable(kSlabPlanes[i]);
            continue;
        }
        glClipPlane(kSlabPlanes[i], i == 0 ? back : front);
        glEnable(kSlabPlanes[i]);
    }
    glPopMatrix();
    glMatrixMode(static_cast<GLenum>(mode));
}

DepthSlabClip::~DepthSlabClip()
{
    for (int i = 0; i < 2; ++i) {
        if (was[i])
            glEnable(kSlabPlanes[i]);
        else
            glDisable(kSlabPlanes[i]);
    }
}
