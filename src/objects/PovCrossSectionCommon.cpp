/*
 * Binds the slice maths to an entry's own volume sizes and stored box sizes, and draws the
 * resulting relief in fixed-function OpenGL. A caller sets nx, ny and nz before it extracts a
 * slice, makes the normals from that slice, rescales them to the box and then hands vertex arrays
 * to DrawGrid. A SceneThrough object placed around DrawGrid sets the blending for those strips
 * alone.
 */
#include "objects/PovCrossSectionCommon.h"

#include <algorithm>

#include <GL/gl.h>

#include "core/FilterThreadCount.h"
#include "filters/FilterGlobals.h"
#include "filters/TextureMapping.h"

PovCrossSectionCommon_cls::PovCrossSectionCommon_cls(FilterParamList_cls* owner) : FilterWithParameter_cls(owner) {}

void PovCrossSectionCommon_cls::Extract(int axis, const uint8_t* voxels, double layer, SliceImage& slice)
{
    // Must match the buffer behind voxels, since these sizes are all the extraction knows of its
    // extent.
    const int32_t size[3] = {nx, ny, nz};
    ExtractSlice(voxels, size, axis, layer, slice);
}

void PovCrossSectionCommon_cls::ExtractSliceX(const uint8_t* voxels, double layer, SliceImage& slice)
{
    Extract(0, voxels, layer, slice);
}

void PovCrossSectionCommon_cls::ExtractSliceY(const uint8_t* voxels, double layer, SliceImage& slice)
{
    Extract(1, voxels, layer, slice);
}

void PovCrossSectionCommon_cls::ExtractSliceZ(const uint8_t* voxels, double layer, SliceImage& slice)
{
    Extract(2, voxels, layer, slice);
}

void PovCrossSectionCommon_cls::CalcNormals(const SliceImage& slice, NormalRows& x, NormalRows& y, NormalRows& z,
                                            int32_t a, int32_t b, double scale, bool invert)
{
    // Keeps the earlier value so that nested use works: called inside a pass that raised the flag,
    // found is 1 and the flag stays 1 afterwards; called when idle, it goes back to 0.
    const uint8_t found = FilterBusyFlag.exchange(1);
    CalcSliceNormals(slice, x, y, z, a, b, scale, invert, GetFilterThreadCount());
    FilterBusyFlag.store(found);
}

void PovCrossSectionCommon_cls::RescaleNormals(NormalRows& x, NormalRows& y, NormalRows& z, const double size[3],
                                               int32_t columns, int32_t rows, int triple, int kx, int ky, int kz)
{
    // A triple outside 0..2 falls back to the first, so 3 reads storedSize[0] and not past the
    // array.
    const int k = triple < 0 || triple > 2 ? 0 : triple;
    RescaleSliceNormals(x, y, z, size, columns, rows, storedSize[k], kx, ky, kz);
}

void PovCrossSectionCommon_cls::DrawGrid(bool useTexCoords, uint32_t w, uint32_t strips, const float* texCoords,
                                         const float* normals, const float* vertices,
                                         std::vector<uint32_t>& indexScratch, bool reversed)
{
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, vertices);
    glNormalPointer(GL_FLOAT, 0, normals);
    if (useTexCoords) {
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(1, GL_FLOAT, 0, texCoords);
    }
    // Strip s joins vertex rows s and s + 1, two indices per column: w = 4 gives 8 indices and 3
    // quads.
    for (uint32_t s = 0; s < strips; ++s) {
        FillStripIndices(s, w, reversed, indexScratch);
        glDrawElements(GL_QUAD_STRIP, static_cast<GLsizei>(2 * w), GL_UNSIGNED_INT, indexScratch.data());
    }
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
}

PovCrossSectionCommon_cls::SceneThrough::SceneThrough(const FilterWithTextureData_cls& material)
{
    // Only the blending is given back: pushing the lighting too loses the
    // colour-tracking material of an unlit map under Mesa.
    glPushAttrib(GL_COLOR_BUFFER_BIT);
    const FilterWithTextureData_cls::PigmentThrough through = material.GetPigmentThrough(nullptr, true);
    // Written as a negation so that a NaN opacity also counts as opaque.
    if (!(through.opacity < 1.0)) {
        glDisable(GL_BLEND);
        // The constructor still completes here, so the destructor runs and its pop matches the
        // push above.
        return;
    }
    // A colour texture's texels hold the material's alpha, which is the
    // opacity of the single colours that let light through; without one the
    // lit colour carries it.
    if (!material.DrawsColourMapInViews()) {
        GLfloat diffuse[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        glGetMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse);
        diffuse[3] = static_cast<GLfloat>(std::clamp(through.opacity, 0.0, 1.0));
        glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
    }
    TextureMapping_cls::BlendAsPigment(through.behind);
}

// The attribute stack is last in, first out, so this object must end before an enclosing
// glPopAttrib.
PovCrossSectionCommon_cls::SceneThrough::~SceneThrough() { glPopAttrib(); }
