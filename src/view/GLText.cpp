/*
 * Swaps in pixel matrices, draws bitmap characters at a raster position and puts the caller's
 * matrices back. Each Begin needs its End, with the modelview mode current in between. DrawText
 * lays text out by the stored window size, not the real viewport.
 */
#include "view/GLText.h"

#include <GL/freeglut.h>
#include <GL/gl.h>
#include <GL/glu.h>

namespace {

struct TextWindow {
    int width = 640;
    int height = 480;
};

TextWindow& Window()
{
    static TextWindow window;
    return window;
}

constexpr int kFirstLineDrop = 12;
constexpr int kLineHeight = 24;

void PushPixelMatrices(int width, int height, bool setViewport)
{
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    if (setViewport) glViewport(0, 0, width, height);
    glLoadIdentity();
    gluOrtho2D(0.0, width, 0.0, height);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
}

void PopPixelMatrices()
{
    // Pops the modelview first, relying on the mode that Begin left current.
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}

} // namespace

void Begin2DOverlay(int width, int height) { PushPixelMatrices(width, height, true); }

void End2DOverlay() { PopPixelMatrices(); }

void BeginTextOverlay(int width, int height) { PushPixelMatrices(width, height, false); }

void EndTextOverlay() { PopPixelMatrices(); }

void SetTextWindowSize(int width, int height)
{
    Window().width = width;
    Window().height = height;
}

void InitGlut()
{
    static bool initialised = false;
    // Also asks GLUT itself, since freeglut ends the process on a second glutInit.
    if (initialised || glutGet(GLUT_INIT_STATE)) {
        initialised = true;
        return;
    }
    int argc = 1;
    char name[] = "dummy";
    char* argv[] = {name, nullptr};
    glutInit(&argc, argv);
    initialised = true;
}

void DrawText(void* font, std::string_view text, int x, int y, bool fromTop)
{
    InitGlut();
    const TextWindow& window = Window();
    if (fromTop) y = window.height - y - kFirstLineDrop;
    BeginTextOverlay(window.width, window.height);
    // Set after the overlay begins, because the current matrices transform it.
    glRasterPos2i(x, y);
    for (const char byte : text) {
        if (byte == '\n') {
            y -= kLineHeight;
            glRasterPos2i(x, y);
        }
        glutBitmapCharacter(font, static_cast<unsigned char>(byte));
    }
    EndTextOverlay();
}
