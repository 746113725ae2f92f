#include <algorithm>
#include <array>
#include <cmath>

#include <GL/gl.h>

#include "filters/FilterWithTextureData.h"
#include "iso/MarchingCube.h"

namespace {

// Triangles per run of a range-of-depth draw (see DrawGL).
constexpr std::int64_t kRunTriangles = 1000;

// The eye-space depths a box spans under the modelview: a depth is linear
// in the point, so each axis adds the smaller and the larger of its ends.
void BoxDepths(const GLdouble model[16], const float lower[3], const float upper[3], double& low, double& high)
{
    low = high = model[14];
    for (int axis = 0; axis < 3; ++axis) {
        const double a = model[2 + 4 * axis] * lower[axis];
        const double b = model[2 + 4 * axis] * upper[axis];
        low += std::min(a, b);
        high += std::max(a, b);
    }
}

// Block b's box in unit coordinates (its cells' corners).
void BlockBox(int b, const int dims[3], float lower[3], float upper[3])
{
    constexpr int n = MarchingCube_cls::kBlocksPerAxis;
    const int index[3] = {b % n, b / n % n, b / (n * n)};
    for (int axis = 0; axis < 3; ++axis) {
        const int size = std::max(dims[axis], 1);
        lower[axis] = static_cast<float>(MarchingCube_cls::BlockStart(size, index[axis])) / size;
        upper[axis] = static_cast<float>(MarchingCube_cls::BlockStart(size, index[axis] + 1)) / size;
    }
}

// The boxes of the runs of kRunTriangles triangles of one block, from its
// vertices (three floats each) and, for a welded list, its indices.
void RunBoxes(const float* vertices, const std::int32_t* indices, std::int64_t triangles,
              std::vector<std::array<float, 6>>& boxes)
{
    boxes.clear();
    for (std::int64_t first = 0; first < triangles; first += kRunTriangles) {
        const std::int64_t end = std::min(first + kRunTriangles, triangles);
        std::array<float, 6> box{HUGE_VALF, HUGE_VALF, HUGE_VALF, -HUGE_VALF, -HUGE_VALF, -HUGE_VALF};
        for (std::int64_t corner = first * 3; corner < end * 3; ++corner) {
            const float* p = vertices + 3 * (indices ? static_cast<std::int64_t>(indices[corner]) : corner);
            for (int axis = 0; axis < 3; ++axis) {
                box[axis] = std::min(box[axis], p[axis]);
                box[3 + axis] = std::max(box[3 + axis], p[axis]);
            }
        }
        boxes.push_back(box);
    }
}

} // namespace

template <typename Draw>
void MarchingCube_cls::ForEachRun(std::int64_t triangles, const std::vector<char>* runs, const Draw& draw)
{
    if (!runs) {
        draw(0, triangles);
        return;
    }
    // Neighbouring runs go out together.
    std::int64_t first = -1;
    for (size_t r = 0; r <= runs->size(); ++r) {
        const bool on = r < runs->size() && (*runs)[r];
        const std::int64_t at = std::min(static_cast<std::int64_t>(r) * kRunTriangles, triangles);
        if (on && first < 0) first = at;
        if (!on && first >= 0) {
            draw(first, at - first);
            first = -1;
        }
    }
}

void MarchingCube_cls::DrawGL(const double centre[3], const double size[3], bool cull, unsigned mode,
                              FilterWithTextureData_cls* material, float drawLevel, float alpha,
                              bool useVertexArrays, const EyeDepthSlab& slab,
                              const std::function<void()>& startShading)
{
    if (cull) glEnable(GL_CULL_FACE);
    double minimum[3];
    for (int axis = 0; axis < 3; ++axis) minimum[axis] = centre[axis] - size[axis] / 2.0;
    const bool mapped = material && material->mappingType.value != 0;
    const float colourValue = mapped ? 0.5f : drawLevel;
    SetGLMaterial(material, colourValue);
    SetupGLTexture(material, minimum, size, true, mapped, false);
    // The surface program lights the material's colours; the current colour
    // gives it only the alpha, the fixed pipeline the diffuse material's.
    // Binding the colour texture above left both opaque.
    GLfloat diffuse[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    glGetMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse);
    diffuse[3] = alpha;
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
    glColor4f(1.0f, 1.0f, 1.0f, alpha);
    glEnable(GL_NORMALIZE);
    if (startShading) startShading();

    // The colour texture was bound above only where coordinates exist to
    // address it; a level still without them (none computed) draws plain.
    const bool texCoords = useVertexArrays && UsesTexCoords();
    if (useVertexArrays) {
        if (texCoords) glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        else glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_NORMAL_ARRAY);
    }
    // In a range of depth only what reaches into it is sent: the blocks, and
    // in them the runs of triangles, whose boxes meet it; the clip planes
    // cut the rest. A run that spans several ranges is sent in each, so a
    // surface drawn in a hundred ranges costs a few draws, not a hundred
    // (bench/bench_iso_entry.cpp, iso_draw_256_in_ranges).
    // The runs' boxes are taken on the first range of a paint, the one open
    // towards the far side, and serve its others.
    GLdouble model[16] = {};
    const bool ranged = !slab.Whole();
    if (ranged) glGetDoublev(GL_MODELVIEW_MATRIX, model);
    const bool boxesDue = ranged && (slab.farthest == -HUGE_VAL || runBoxes.size() != rawCounts.size());
    if (boxesDue) runBoxes.assign(rawCounts.size(), {});
    const int dims[3] = {nx, ny, nz};
    std::vector<char> shown;
    const auto meets = [&](const float* lower, const float* upper) {
        double low = 0.0;
        double high = 0.0;
        BoxDepths(model, lower, upper, low, high);
        return slab.Meets(low, high);
    };
    // The runs of the block's triangles to draw, or null for all of them.
    const auto runsShown = [&](size_t b, const float* vertices, const std::int32_t* indices,
                               std::int64_t triangles) -> const std::vector<char>* {
        if (!ranged) return nullptr;
        std::vector<std::array<float, 6>>& boxes = runBoxes[b];
        const size_t runs = static_cast<size_t>((triangles + kRunTriangles - 1) / kRunTriangles);
        if (boxesDue || boxes.size() != runs) RunBoxes(vertices, indices, triangles, boxes);
        shown.assign(runs, 0);
        for (size_t r = 0; r < runs; ++r) shown[r] = meets(boxes[r].data(), boxes[r].data() + 3);
        return &shown;
    };
    for (size_t b = 0; b < rawCounts.size(); ++b) {
        if (ranged && static_cast<int>(b) < kBlockCount) {
            float lower[3];
            float upper[3];
            BlockBox(static_cast<int>(b), dims, lower, upper);
            if (!meets(lower, upper)) continue;
        }
        if (middleDone[b] == 1) {
            const std::vector<std::int32_t>& indices = middleIndices[b];
            if (!indices.empty())
                DrawIndexed(middleVertices[b], middleNormals[b], texCoords ? &middleTexCoords[b] : nullptr, indices,
                            useVertexArrays,
                            runsShown(b, middleVertices[b].data(), indices.data(),
                                      static_cast<std::int64_t>(indices.size() / 3)));
        } else if (lightDone[b] == 1) {
            const std::vector<std::int32_t>& indices = lightIndices[b];
            if (!indices.empty())
                DrawIndexed(lightVertices[b], lightNormals[b], texCoords ? &lightTexCoords[b] : nullptr, indices,
                            useVertexArrays,
                            runsShown(b, lightVertices[b].data(), indices.data(),
                                      static_cast<std::int64_t>(indices.size() / 3)));
        } else if (rawCounts[b] != 0) {
            const std::int64_t triangles = rawCounts[b] / 9;
            DrawTriangles(mode, rawVertices[b].get(), rawNormals[b].get(), triangles, useVertexArrays,
                          rawVertices[b].get() ? runsShown(b, rawVertices[b].get(), nullptr, triangles) : nullptr);
        }
    }
    if (useVertexArrays) {
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisableClientState(GL_NORMAL_ARRAY);
    }
    glDisable(GL_NORMALIZE);
    glDisable(GL_CULL_FACE);
}

void MarchingCube_cls::DrawTriangles(unsigned mode, const float* vertices, const float* normals,
                                     std::int64_t triangles, bool useVertexArrays, const std::vector<char>* runs)
{
    if (!vertices || !normals || triangles <= 0) return;
    if (useVertexArrays) {
        glVertexPointer(3, GL_FLOAT, 0, vertices);
        glNormalPointer(GL_FLOAT, 0, normals);
        ForEachRun(triangles, runs, [mode](std::int64_t first, std::int64_t count) {
            glDrawArrays(static_cast<GLenum>(mode), static_cast<GLint>(first * 3), static_cast<GLsizei>(count * 3));
        });
        return;
    }
    ForEachRun(triangles, runs, [&](std::int64_t first, std::int64_t count) {
        for (std::int64_t t = first; t < first + count; ++t) {
            glBegin(GL_TRIANGLES);
            for (int k = 0; k < 3; ++k) {
                glNormal3fv(normals + t * 9 + k * 3);
                glVertex3fv(vertices + t * 9 + k * 3);
            }
            glEnd();
        }
    });
}

void MarchingCube_cls::DrawIndexed(const std::vector<float>& vertices, const std::vector<float>& normals,
                                   const std::vector<float>* texCoords, const std::vector<std::int32_t>& indices,
                                   bool useVertexArrays, const std::vector<char>* runs)
{
    const std::int64_t faces = static_cast<std::int64_t>(indices.size() / 3);
    if (faces == 0 || vertices.empty() || normals.size() < vertices.size()) return;
    const bool withCoords = texCoords && texCoords->size() == vertices.size() / 3;
    if (useVertexArrays) {
        glVertexPointer(3, GL_FLOAT, 0, vertices.data());
        glNormalPointer(GL_FLOAT, 0, normals.data());
        if (withCoords) {
            glTexCoordPointer(1, GL_FLOAT, 0, texCoords->data());
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        } else {
            glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        }
        // The block's list in one call: cut into pieces, each piece would
        // make the driver take in the vertices its indices reach anew.
        ForEachRun(faces, runs, [&indices](std::int64_t first, std::int64_t count) {
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count * 3), GL_UNSIGNED_INT, indices.data() + first * 3);
        });
        return;
    }
    ForEachRun(faces, runs, [&](std::int64_t first, std::int64_t count) {
        for (std::int64_t f = first; f < first + count; ++f) {
            glBegin(GL_TRIANGLES);
            for (int k = 0; k < 3; ++k) {
                const std::size_t v = static_cast<std::size_t>(indices[static_cast<size_t>(f * 3 + k)]) * 3;
                glNormal3fv(&normals[v]);
                glVertex3fv(&vertices[v]);
            }
            glEnd();
        }
    });
}
