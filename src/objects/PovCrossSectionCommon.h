#pragma once
// What the cross section and the three-view projections share to show a
// slice of the slot's volume as a shaded relief: the volume sizes the slices
// are taken from, the three slice extractions, the normals (on the filter
// workers) and their rescaling to the box they are drawn in, and the drawing
// of a grid of vertices as quad strips. The maths live in CrossSectionSlice.h;
// this class binds them to the entry: the busy flag while normals are made,
// the preference's thread count, and the stored box sizes.
// GUI thread only; CalcNormals joins its workers before it returns.
#include <cstdint>
#include <vector>

#include "filters/FilterWithParameter.h"
#include "filters/FilterWithTextureData.h"
#include "objects/CrossSectionSlice.h"

class PovCrossSectionCommon_cls : public FilterWithParameter_cls {
public:
    explicit PovCrossSectionCommon_cls(FilterParamList_cls* owner);

    // The slice at the layer (voxel units along the axis) of the nx, ny, nz
    // volume; the slice takes the axis' shape.
    void ExtractSliceX(const uint8_t* voxels, double layer, SliceImage& slice);
    void ExtractSliceY(const uint8_t* voxels, double layer, SliceImage& slice);
    void ExtractSliceZ(const uint8_t* voxels, double layer, SliceImage& slice);

    // The normals of the a x b slice with relief factor scale, on the filter
    // thread count. The busy flag is raised meanwhile and given back as it
    // was found: a filter pass that holds it may be the caller.
    void CalcNormals(const SliceImage& slice, NormalRows& x, NormalRows& y, NormalRows& z, int32_t a, int32_t b,
                     double scale, bool invert);
    // Brings the arrays to the box size, from stored triple `triple` (0..2).
    void RescaleNormals(NormalRows& x, NormalRows& y, NormalRows& z, const double size[3], int32_t columns,
                        int32_t rows, int triple, int kx, int ky, int kz);
    // Vertex, normal and (with useTexCoords) 1-D texture arrays of strips + 1
    // rows of w vertices, drawn as one quad strip per pair of rows.
    static void DrawGrid(bool useTexCoords, uint32_t w, uint32_t strips, const float* texCoords, const float* normals,
                         const float* vertices, std::vector<uint32_t>& indexScratch, bool reversed);

    // While it lives, the surfaces drawn let through what the entry's scene
    // texture lets through, as user objects do (FilterWithTextureData_cls::
    // GetPigmentThrough; these textures write every colour map in plain
    // rgb): opaque, without blending, under "no transmit", for a colour
    // curve's map and an image in its own colours, whatever the alpha; else
    // at the texture's opacity, what lies behind weighed per channel. Set
    // after the material and its colour texture; the frame lines drawn
    // after it blend as the view's other lines again. The lit colour's alpha
    // it sets stays.
    class SceneThrough {
    public:
        explicit SceneThrough(const FilterWithTextureData_cls& material);
        ~SceneThrough();
        SceneThrough(const SceneThrough&) = delete;
        SceneThrough& operator=(const SceneThrough&) = delete;
    };

    int32_t nx = 0;
    int32_t ny = 0;
    int32_t nz = 0;
    double storedSize[3][3] = {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}};

private:
    void Extract(int axis, const uint8_t* voxels, double layer, SliceImage& slice);
};
