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
    return true;
}

bool PixelBuffer_cls::Draw(int width, int height, int mode, int firstRow)
{
    if (!BufferObjectsAvailable() || buffer == 0) return false;
    loaded = true;
    const platform::GLEntryTable& gl = platform::GLEntries();
    glClear(GL_DEPTH_BUFFER_BIT);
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
