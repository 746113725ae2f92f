// The OpenGL drawing of loaded meshes, apart from the readers so that they
// and their tests need no OpenGL. Indices were checked when the mesh was
// loaded (MeshGeometry_cls::Keep), so the walk indexes without checks.
#include <GL/gl.h>

#include "iso/MeshGeometry.h"
#include "iso/PovObjectMesh.h"

namespace {

GLenum FaceMode(std::int32_t corners)
{
    if (corners == 3) return GL_TRIANGLES;
    if (corners == 4) return GL_QUADS;
    return GL_POLYGON;
}

// The corners of one face under its own normal, as POV-Ray shades a mesh
// that gives none; `corner` moves past them.
void DrawFlatCorners(const MeshGeometry_cls& g, std::int32_t count, std::int64_t& corner, bool withTexture)
{
    if (count >= 3) {
        double normal[3];
        g.FaceNormal(static_cast<std::size_t>(corner), normal);
        glNormal3dv(normal);
    }
    for (std::int32_t c = 0; c < count; ++c, ++corner) {
        const auto vertex = static_cast<std::size_t>(g.vertexIndices[static_cast<std::size_t>(corner)]);
        if (withTexture) glTexCoord2fv(&g.texCoords[2 * vertex]);
        glVertex3fv(&g.vertices[3 * vertex]);
    }
}

} // namespace

void PovObjectMesh_cls::Draw(bool withFileColours, const float* objectColours)
{
    if (geometry.vertices.empty()) return;
    useFileColours = withFileColours && !WrapsMesh2File();
    drawnColours = objectColours;
    const bool withTexture = !geometry.texCoords.empty();
    if (withTexture) {
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, 0);
    } else {
        glDisable(GL_TEXTURE_2D);
    }
    // Faces before the first material record take material 0.
    if (geometry.faceList.empty() || geometry.faceList.front() != -1) ApplyMaterial(0);
    geometry.Draw(!geometry.normals.empty(), withTexture);
    drawnColours = nullptr;
}

void MeshGeometry_cls::Draw(bool withNormals, bool withTexture)
{
    const bool cornerTexture = withNormals && withTexture;
    if (withNormals && normalIndices.empty()) normalIndices = vertexIndices;
    if (cornerTexture && texCoordIndices.empty()) texCoordIndices = vertexIndices;
    std::int64_t corner = 0;
    for (std::size_t f = 0; f < faceList.size(); ++f) {
        const std::int32_t entry = faceList[f];
        if (entry == -1) {
            owner->ApplyMaterial(faceList[++f]);
        } else if (entry == -2 && withNormals) {
            DrawBatch(faceList[f + 1], faceList[f + 2], corner, withNormals, withTexture);
            f += 2;
        } else if (entry == -2) {
            // Without normals POV-Ray shades each face flat: so do the views,
            // one face at a time, each by its own normal.
            const std::int32_t corners = faceList[f + 1] == GL_QUADS ? 4 : 3;
            glBegin(static_cast<GLenum>(faceList[f + 1]));
            for (std::int32_t face = 0; face < faceList[f + 2]; ++face)
                DrawFlatCorners(*this, corners, corner, withTexture);
            glEnd();
            f += 2;
        } else if (!withNormals) {
            glBegin(FaceMode(entry));
            DrawFlatCorners(*this, entry, corner, false);
            glEnd();
        } else {
            glBegin(FaceMode(entry));
            for (std::int32_t c = 0; c < entry; ++c, ++corner) {
                const auto at = static_cast<std::size_t>(corner);
                if (cornerTexture) glTexCoord2fv(&texCoords[2 * static_cast<std::size_t>(texCoordIndices[at])]);
                if (withNormals) glNormal3fv(&normals[3 * static_cast<std::size_t>(normalIndices[at])]);
                glVertex3fv(&vertices[3 * static_cast<std::size_t>(vertexIndices[at])]);
            }
            glEnd();
        }
    }
}

void MeshGeometry_cls::DrawBatch(std::int32_t mode, std::int32_t faceCount, std::int64_t& corner, bool withNormals,
                                 bool withTexture)
{
    const std::int64_t perFace = mode == GL_QUADS ? 4 : 3;
    const std::int64_t indexCount = std::int64_t{faceCount} * perFace;
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, vertices.data());
    if (withNormals) {
        glEnableClientState(GL_NORMAL_ARRAY);
        glNormalPointer(GL_FLOAT, 0, normals.data());
    }
    if (withTexture) {
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(2, GL_FLOAT, 0, texCoords.data());
    }
    glDrawElements(static_cast<GLenum>(mode), static_cast<GLsizei>(indexCount), GL_UNSIGNED_INT,
                   vertexIndices.data() + corner);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_NORMAL_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    corner += indexCount;
}
