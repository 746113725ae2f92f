#include "view/PixelBuffer.h"

#include <GL/glu.h>

#include "platform/GLEntryPoints.h"
#include "view/StencilMask.h"

void InitBufferObjectExt() { platform::EnsureGLEntryPoints(); }

bool BufferObjectsAvailable()
{
    InitBufferObjectExt();
    return platform::HasBufferObjectEntryPoints();
}

int PixelBufferUnpackAlignment(int width)
{
    if (width % 8 == 0) return 8;
    if (width % 4 == 0) return 4;
    if (width % 2 == 0) return 2;
    return 1;
}

bool PixelBuffer_cls::Capture(int width, int height)
{
    if (!BufferObjectsAvailable() || width < 1 || height < 1) return false;
    loaded = true;
    const platform::GLEntryTable& gl = platform::GLEntries();
    if (buffer) gl.glDeleteBuffers(1, &buffer);
    gl.glGenBuffers(1, &buffer);
    gl.glBindBuffer(GL_PIXEL_PACK_BUFFER, buffer);
    const GLsizeiptr bytes = static_cast<GLsizeiptr>(width) * height * 4;
    gl.glBufferData(GL_PIXEL_PACK_BUFFER, bytes, nullptr, GL_STREAM_READ);
    gl.glBindBuffer(GL_PIXEL_PACK_BUFFER, buffer);
    // BGRA rows are whole words; a pack alignment of 8 left by someone else
    // would pad odd widths past the buffer's end.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    glPixelTransferi(GL_MAP_COLOR, GL_FALSE);
    glPixelTransferf(GL_RED_SCALE, 1);
    glPixelTransferf(GL_GREEN_SCALE, 1);
    glPixelTransferf(GL_BLUE_SCALE, 1);
    gl.glBindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    capturedWidth = width;
    capturedHeight = height;
    textureCurrent = false;
    return true;
}

bool PixelBuffer_cls::UpdateTexture(int width, int height)
{
    // A draw of another size reads the buffer as the pixels would.
    if (width != capturedWidth || height != capturedHeight) return false;
    if (textureCurrent) return true;
    while (glGetError() != GL_NO_ERROR) {
    }
    if (texture == 0) glGenTextures(1, &texture);
    glPushAttrib(GL_TEXTURE_BIT);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // From the bound unpack buffer; BGRA rows are whole words.
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_UNPACK_SWAP_BYTES, GL_FALSE);
    glPixelStorei(GL_UNPACK_LSB_FIRST, GL_FALSE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    glPopClientAttrib();
    glPopAttrib();
    // Drivers without textures of any size fall back to the pixels.
    textureCurrent = glGetError() == GL_NO_ERROR;
    return textureCurrent;
}

void PixelBuffer_cls::DrawTexture(int width, int height) const
{
    // Pixels are neither lit, fogged, culled nor textured by the scene's
    // leftovers, and no program shades them; nor is the quad.
    const platform::GLEntryTable& gl = platform::GLEntries();
    GLint program = 0;
    if (gl.glUseProgram) {
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        if (program != 0) gl.glUseProgram(0);
    }
    glPushAttrib(GL_ENABLE_BIT | GL_TEXTURE_BIT | GL_POLYGON_BIT | GL_CURRENT_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_FOG);
    glDisable(GL_CULL_FACE);
    glDisable(GL_ALPHA_TEST);
    glDisable(GL_TEXTURE_1D);
    glDisable(GL_TEXTURE_3D);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glDisable(GL_TEXTURE_GEN_R);
    glDisable(GL_TEXTURE_GEN_Q);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glMatrixMode(GL_TEXTURE);
    glPushMatrix();
    glLoadIdentity();
    // Pixels land one for one from the raster position, whatever the
    // viewport: the quad is laid in window pixels, its corners on pixel
    // corners, so every pixel centre samples its own texel.
    GLint viewport[4] = {0, 0, 1, 1};
    glGetIntegerv(GL_VIEWPORT, viewport);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    gluOrtho2D(0, viewport[2], 0, viewport[3]);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2i(0, 0);
    glTexCoord2f(1, 0);
    glVertex2i(width, 0);
    glTexCoord2f(1, 1);
    glVertex2i(width, height);
    glTexCoord2f(0, 1);
    glVertex2i(0, height);
    glEnd();
    glPopMatrix();
    glMatrixMode(GL_TEXTURE);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopAttrib();
    if (program != 0) gl.glUseProgram(static_cast<GLuint>(program));
}

bool PixelBuffer_cls::Draw(int width, int height, int mode, int firstRow)
{
    if (!BufferObjectsAvailable() || buffer == 0) return false;
    loaded = true;
    const platform::GLEntryTable& gl = platform::GLEntries();
    // Stencil with depth: a software rasteriser keeps depth and stencil in
    // one word per pixel, and clearing one of them alone rewrites every word
    // keeping the other's bits, which cost a reused frame as much as its
    // picture. Nothing reads the stencil left before: every user clears it
    // first (LineMask below does).
    glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glPixelStorei(GL_UNPACK_ALIGNMENT, PixelBufferUnpackAlignment(width));
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    gluOrtho2D(0, width, 0, height);
    glRasterPos2i(0, 0);
    if (mode == 1) {
        glEnable(GL_STENCIL_TEST);
        LineMask(width, height, firstRow);
        glStencilFunc(GL_EQUAL, 1, ~0u);
    }
    gl.glBindBuffer(GL_PIXEL_UNPACK_BUFFER, buffer);
    if (mode == 2) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE);
    }
    if (UpdateTexture(width, height))
        DrawTexture(width, height);
    else
        glDrawPixels(width, height, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_BLEND);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    gl.glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    return true;
}

void PixelBuffer_cls::LineMask(int width, int height, int firstRow)
{
    glClear(GL_STENCIL_BUFFER_BIT);
    BeginStencilWrite();
    glLineWidth(1);
    // Through the pixel centres: a line on the boundary between two rows
    // lights whichever row the rasteriser prefers (Mesa the lower one).
    glBegin(GL_LINES);
    for (int row = firstRow; row < height; row += 2) {
        glVertex2f(0.0f, row + 0.5f);
        glVertex2f(static_cast<float>(width), row + 0.5f);
    }
    glEnd();
    EndStencilWrite();
}
