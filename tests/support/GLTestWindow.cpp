#include "support/GLTestWindow.h"

#include <GL/gl.h>
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/glcanvas.h>
#include <wx/utils.h>

#include "platform/Clock.h"
#include "platform/SharedGLContext.h"

// After the wx headers: X11's macros (None, Bool...) would clash with them.
#include <GL/glx.h>

namespace vxtest {

namespace {

// The program's views set their defaults once in the shared context and
// leave them there (lighting, culling, depth test, light 0, stipple): back to
// OpenGL's initial values, so a test window sees the same state whether or
// not a view drew before it.
void ResetViewDefaults()
{
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClearStencil(0);
    glClearDepth(1.0);
    for (const GLenum capability : {GL_CULL_FACE, GL_DEPTH_TEST, GL_LIGHTING, GL_LIGHT0, GL_COLOR_MATERIAL,
                                    GL_TEXTURE_2D, GL_BLEND, GL_STENCIL_TEST, GL_SCISSOR_TEST, GL_LINE_STIPPLE})
        glDisable(capability);
    glCullFace(GL_BACK);
    const GLfloat position[4] = {0.0f, 0.0f, 1.0f, 0.0f};
    const GLfloat white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    const GLfloat black[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glLightfv(GL_LIGHT0, GL_POSITION, position);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
    glLightfv(GL_LIGHT0, GL_SPECULAR, white);
    glLightfv(GL_LIGHT0, GL_AMBIENT, black);
    glLineStipple(1, 0xFFFF);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glBindTexture(GL_TEXTURE_2D, 0);
}

// Every window starts from OpenGL's initial state whatever earlier tests
// left: the attributes are pushed here and popped when the window goes, and
// the matrix stacks are emptied to one identity each.
void EnterFreshState()
{
    glRenderMode(GL_RENDER);
    ResetViewDefaults();
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
    const GLenum stacks[][2] = {{GL_MODELVIEW, GL_MODELVIEW_STACK_DEPTH},
                                {GL_PROJECTION, GL_PROJECTION_STACK_DEPTH},
                                {GL_TEXTURE, GL_TEXTURE_STACK_DEPTH}};
    for (const auto& [mode, depthQuery] : stacks) {
        glMatrixMode(mode);
        GLint depth = 1;
        glGetIntegerv(depthQuery, &depth);
        for (; depth > 1; --depth) glPopMatrix();
        glLoadIdentity();
    }
    glMatrixMode(GL_MODELVIEW);
}

void LeaveFreshState()
{
    glRenderMode(GL_RENDER);
    glPopClientAttrib();
    glPopAttrib();
    glFinish();
}

} // namespace

GLTestWindow::GLTestWindow(int width, int height) : width_(width), height_(height)
{
    frame_ = new wxFrame(nullptr, wxID_ANY, "GL test");
    // The program's views and these windows draw with the one context of the
    // process, so display lists and programs built once on first use stay
    // valid from test to test, and the canvases share one pixel format.
    canvas_ = new wxGLCanvas(frame_, wxID_ANY, ViewGLAttributes(), wxDefaultPosition, wxSize(width, height));
    frame_->SetClientSize(width, height);
    frame_->Show();

    // The canvas gets its X window only once GTK has realised and mapped it.
    for (int i = 0; i < 200 && !canvas_->IsShownOnScreen(); ++i) {
        wxYield();
        platform::SleepMs(5);
    }
    for (int i = 0; i < 10; ++i) wxYield();

    wxGLContext* sharedContext = canvas_->IsShownOnScreen() ? AcquireSharedGLContext(*canvas_) : nullptr;
    const wxSize size = canvas_->GetClientSize();
    ready_ = sharedContext && sharedContext->IsOK() && canvas_->IsShownOnScreen() && size.x >= width &&
             size.y >= height && sharedContext->SetCurrent(*canvas_);
    if (!ready_) return;

    EnterFreshState();
    glViewport(0, 0, width, height);
    glDrawBuffer(GL_BACK);
    glReadBuffer(GL_BACK);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

GLTestWindow::~GLTestWindow()
{
    if (ready_) {
        GetSharedGLContext()->SetCurrent(*canvas_);
        LeaveFreshState();
        // The context outlives the window: it must not stay bound to it.
        glXMakeCurrent(glXGetCurrentDisplay(), 0, nullptr);
    }
    frame_->Destroy();
    wxTheApp->ProcessIdle();
}

Rgb GLTestWindow::Pixel(int x, int y) const
{
    unsigned char rgba[4] = {};
    glFinish();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return {rgba[0], rgba[1], rgba[2]};
}

std::vector<unsigned char> GLTestWindow::ReadRgba(int x, int y, int width, int height) const
{
    std::vector<unsigned char> rgba(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    glFinish();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
}

int GLTestWindow::StencilBits() const
{
    GLint bits = 0;
    glGetIntegerv(GL_STENCIL_BITS, &bits);
    return bits;
}

Rgb GLTestWindow::BrightestNear(int x, int y) const
{
    Rgb best{0, 0, 0};
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            const Rgb p = Pixel(x + dx, y + dy);
            if (p[0] + p[1] + p[2] > best[0] + best[1] + best[2]) best = p;
        }
    }
    return best;
}

std::vector<FeedbackPrimitive> CaptureFeedback(const std::function<void()>& draw, bool withTexture)
{
    std::vector<GLfloat> buffer(1 << 21);
    glFeedbackBuffer(static_cast<GLsizei>(buffer.size()), withTexture ? GL_3D_COLOR_TEXTURE : GL_3D_COLOR,
                     buffer.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    const GLint used = glRenderMode(GL_RENDER);
    std::vector<FeedbackPrimitive> primitives;
    if (used < 0) {
        ADD_FAILURE() << "the feedback buffer overflowed";
        return primitives;
    }
    // x, y, z, RGBA and, when asked, the four texture coordinates.
    const GLint vertexFloats = withTexture ? 11 : 7;
    GLint i = 0;
    auto readVertices = [&](FeedbackPrimitive& primitive, GLint count) {
        for (GLint v = 0; v < count && i + vertexFloats <= used; ++v, i += vertexFloats) {
            const GLfloat* at = &buffer[static_cast<size_t>(i)];
            FeedbackVertex vertex{at[0], at[1], at[2], {at[3], at[4], at[5], at[6]}, {}};
            if (withTexture) vertex.texture = {at[7], at[8], at[9], at[10]};
            primitive.vertices.push_back(vertex);
        }
    };
    while (i < used) {
        FeedbackPrimitive primitive{static_cast<GLenum>(buffer[static_cast<size_t>(i++)]), {}};
        switch (primitive.kind) {
        case GL_LINE_RESET_TOKEN:
            primitive.kind = GL_LINE_TOKEN;
            [[fallthrough]];
        case GL_LINE_TOKEN:
            readVertices(primitive, 2);
            break;
        case GL_POLYGON_TOKEN: {
            const auto count = static_cast<GLint>(buffer[static_cast<size_t>(i++)]);
            readVertices(primitive, count);
            break;
        }
        case GL_POINT_TOKEN:
        case GL_BITMAP_TOKEN:
        case GL_DRAW_PIXEL_TOKEN:
        case GL_COPY_PIXEL_TOKEN:
            readVertices(primitive, 1);
            break;
        case GL_PASS_THROUGH_TOKEN:
            ++i;
            break;
        default:
            ADD_FAILURE() << "unexpected feedback token " << primitive.kind;
            return primitives;
        }
        primitives.push_back(std::move(primitive));
    }
    return primitives;
}

size_t CountFeedback(const std::vector<FeedbackPrimitive>& primitives, GLenum kind)
{
    size_t count = 0;
    for (const FeedbackPrimitive& primitive : primitives) count += primitive.kind == kind ? 1 : 0;
    return count;
}

void SetUpUnitBoxView(int side)
{
    glViewport(0, 0, side, side);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-0.6, 0.6, -0.6, 0.6, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_LIGHT0);
    const GLfloat position[4] = {0.0f, 0.0f, 1.0f, 0.0f};
    glLightfv(GL_LIGHT0, GL_POSITION, position);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

int UnitBoxPixel(double boxFraction, int side) { return static_cast<int>((boxFraction - 0.5 + 0.6) / 1.2 * side); }

} // namespace vxtest
