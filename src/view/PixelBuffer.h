#pragma once
// One captured image in a pixel-buffer object: the stereo output keeps each
// eye's finished picture in one and draws it back plain, through a mask of
// every second row (interlaced stereo) or added to the other eye (anaglyph).
//
// Buffer objects come from the platform entry table (OpenGL above 1.4); without
// them Capture and Draw answer false and draw nothing. Each Capture makes a
// new buffer and drops the previous one. Pixels travel as BGRA bytes, so the
// image comes back exactly as it was read.
//
// Drawing pixels from a buffer converts the whole image again at every draw,
// which costs as much as a small scene on a software rasteriser; an unchanged
// view draws its picture many times. So the first Draw after a Capture lays
// the buffer into a texture of the same size, and every Draw lays that
// texture pixel for pixel over the window (same stencil, blending and depth
// as the pixels would get).
//
// GUI thread only, with a view's context current.
#include <GL/gl.h>

class PixelBuffer_cls {
public:
    // True when the window's current read buffer was copied into the buffer.
    bool Capture(int width, int height);
    // mode 0 plain, 1 through LineMask from firstRow, 2 additive. True when
    // drawn. Leaves the projection matrix mode current.
    bool Draw(int width, int height, int mode, int firstRow);
    // Stencil 1 on rows firstRow, firstRow + 2, ... below height (stencil
    // cleared first); with the function "equal to 1" those rows pass.
    static void LineMask(int width, int height, int firstRow);

    bool IsCaptured() const { return buffer != 0; }

    bool loaded = false;
    GLuint buffer = 0;

private:
    // The buffer's picture in `texture`, made when it is missing or stale.
    bool UpdateTexture(int width, int height);
    void DrawTexture(int width, int height) const;

    GLuint texture = 0;
    // Size of the last Capture; the texture holds that picture when current.
    int capturedWidth = 0;
    int capturedHeight = 0;
    bool textureCurrent = false;
};

// Makes sure the buffer-object entry points are in the table.
void InitBufferObjectExt();
bool BufferObjectsAvailable();
// The unpack alignment a row of this many BGRA pixels is drawn with.
int PixelBufferUnpackAlignment(int width);
