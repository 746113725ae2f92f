#include <algorithm>
#include <array>

#include <GL/gl.h>

#include "filters/FilterWithTextureData.h"
#include "iso/MarchingCube.h"

namespace {

constexpr std::int64_t kChunkTriangles = 1000;

} // namespace

void MarchingCube_cls::DrawGL(const double centre[3], const double size[3], bool cull, unsigned mode,
                              FilterWithTextureData_cls* material, float drawLevel, float alpha,
                              bool useVertexArrays, const std::function<void()>& startShading)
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
    for (size_t b = 0; b < rawCounts.size(); ++b) {
        if (middleDone[b] == 1) {
            if (!middleIndices[b].empty())
                DrawIndexed(middleVertices[b], middleNormals[b], texCoords ? &middleTexCoords[b] : nullptr,
                            middleIndices[b], useVertexArrays);
        } else if (lightDone[b] == 1) {
            if (!lightIndices[b].empty())
                DrawIndexed(lightVertices[b], lightNormals[b], texCoords ? &lightTexCoords[b] : nullptr,
                            lightIndices[b], useVertexArrays);
        } else if (rawCounts[b] != 0) {
            DrawTriangles(mode, rawVertices[b].get(), rawNormals[b].get(), rawCounts[b] / 9, useVertexArrays);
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
                                     std::int64_t triangles, bool useVertexArrays)
{
    if (!vertices || !normals || triangles <= 0) return;
    if (useVertexArrays) {
        for (std::int64_t first = 0; first < triangles; first += kChunkTriangles) {
            const std::int64_t count = std::min(kChunkTriangles, triangles - first);
            glVertexPointer(3, GL_FLOAT, 0, vertices + first * 9);
            glNormalPointer(GL_FLOAT, 0, normals + first * 9);
            glDrawArrays(static_cast<GLenum>(mode), 0, static_cast<GLsizei>(count * 3));
        }
        return;
    }
    for (std::int64_t t = 0; t < triangles; ++t) {
        glBegin(GL_TRIANGLES);
        for (int k = 0; k < 3; ++k) {
            glNormal3fv(normals + t * 9 + k * 3);
            glVertex3fv(vertices + t * 9 + k * 3);
        }
        glEnd();
    }
}

void MarchingCube_cls::DrawIndexed(const std::vector<float>& vertices, const std::vector<float>& normals,
                                   const std::vector<float>* texCoords, const std::vector<std::int32_t>& indices,
                                   bool useVertexArrays)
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
        for (std::int64_t first = 0; first < faces; first += kChunkTriangles) {
            const std::int64_t count = std::min(kChunkTriangles, faces - first);
            glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count * 3), GL_UNSIGNED_INT,
                           indices.data() + first * 3);
        }
        return;
    }
    for (std::int64_t f = 0; f < faces; ++f) {
        glBegin(GL_TRIANGLES);
        for (int k = 0; k < 3; ++k) {
            const std::size_t v = static_cast<std::size_t>(indices[static_cast<size_t>(f * 3 + k)]) * 3;
            glNormal3fv(&normals[v]);
            glVertex3fv(&vertices[v]);
        }
        glEnd();
    }
}
