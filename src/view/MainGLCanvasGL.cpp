// The view's OpenGL side: the context, the one-time set-up and the frame.
#include <GL/gl.h>

#include "view/GLCanvasCtrl.h"
#include "view/MainGLCanvas.h"
#include "platform/SharedGLContext.h"
#include "view/ViewShared.h"

namespace {

void SetGLDefaults()
{
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClearStencil(0);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glEnable(GL_DEPTH_TEST);
    const GLfloat position[4] = {1.0f, 1.0f, 1.0f, 0.0f};
    const GLfloat white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    const GLfloat black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    glLightfv(GL_LIGHT0, GL_POSITION, position);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
    glLightfv(GL_LIGHT0, GL_AMBIENT, black);
    glLightfv(GL_LIGHT0, GL_SPECULAR, white);
    // POV-Ray's ambient light, white unless a scene says otherwise: a
    // material's ambient counts once, however many lights there are.
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, white);
    glEnable(GL_LIGHT0);
    glEnable(GL_LIGHTING);
    glDisable(GL_COLOR_MATERIAL);
    glLineStipple(2, 0xAAAA);
}

} // namespace

bool MainGLCanvas_cls::MakeCurrent()
{
    // A canvas off screen has nothing to draw on.
    if (!IsShownOnScreen()) return false;
    return MakeSharedContextCurrent(*this);
}

void MainGLCanvas_cls::InitGL()
{
    if (glReady) return;
    SetGLDefaults();
    GLVersionInfo_cls& version = host->GetGLVersion();
    version.Query();
    host->OnGLVersionQueried(version);
    const wxSize size = GetClientSize();
    projection.SetSize(size.x, size.y);
    ViewSharedGL& shared = GetViewState().gl;
    shared.Build(version.majorVersion, version.minorVersion);
    shared.AddUser();
    glReady = true;
    // Off-screen rendering is known to work or not only now.
    if (panel) panel->UpdateOffscreenEnable();
}
