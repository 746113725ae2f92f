/*
 * Makes, checks and releases the OpenGL objects of off-screen targets and switches drawing into
 * and out of them. Create builds the objects through MakeObjects and tests them with IsComplete;
 * Begin and EndRenderTarget then bracket the drawing. The availability flags and the pointer to
 * the open target are shared by all targets. Destroy has to run while the context is still
 * current, because the destructor releases no OpenGL objects.
 */
#include "view/RenderTarget.h"

#include "platform/GLEntryPoints.h"

namespace {

// Says that the decision has been made; framebufferAvailable starts out true and means nothing
// until this is set.
bool framebufferLoaded = false;
bool framebufferAvailable = true;
RenderTarget_cls* openTarget = nullptr;

constexpr GLenum kRgba16F = 0x881A;
constexpr GLenum kRgb16F = 0x881B;
constexpr GLenum kHalfFloat = 0x140B;
constexpr GLenum kDepthStencil = 0x84F9;
constexpr GLbitfield kClearEverything = 0x4700; // colour, depth, stencil, accumulation
constexpr GLbitfield kClearStencilAccum = 0x0600;

} // namespace

void InitFramebufferExt()
{
    // Without a context there is nothing to ask yet; the next call decides.
    if (framebufferLoaded || !platform::HasCurrentGLContext()) return;
    platform::EnsureGLEntryPoints();
    const platform::GLEntryTable& gl = platform::GLEntries();
    framebufferAvailable = platform::HasFramebufferEntryPoints();
    // The entry-point test comes first, so the status function is not called when it could not be
    // fetched.
    if (framebufferAvailable && gl.glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT) != GL_FRAMEBUFFER_COMPLETE_EXT)
        framebufferAvailable = false;
    framebufferLoaded = true;
}

bool RenderTargetsAvailable()
{
    InitFramebufferExt();
    return framebufferLoaded && framebufferAvailable;
}

RenderTarget_cls* GetOpenRenderTarget() { return openTarget; }

void ResetFramebufferExt()
{
    // Only the decision is forgotten; existing targets keep their objects and the open target
    // stays open.
    framebufferLoaded = false;
    framebufferAvailable = true;
}

RenderTarget_cls::RenderTarget_cls(int requestedWidth, int requestedHeight)
    : GLTextureHead(2), width(requestedWidth), height(requestedHeight)
{
    InitFramebufferExt();
}

RenderTarget_cls::~RenderTarget_cls()
{
    // No OpenGL here: the context may be gone already (Destroy releases).
    if (openTarget == this) openTarget = nullptr;
}

void RenderTarget_cls::SetSize(int requestedWidth, int requestedHeight)
{
    // Only records the wish: the texture keeps its old size until the next Create. Begin takes its
    // viewport from these values, so call Create between SetSize and Begin.
    width = requestedWidth;
    height = requestedHeight;
}

void RenderTarget_cls::Create(bool alpha)
{
    if (!RenderTargetsAvailable() || width < 1 || height < 1) return;
    if (created) {
        if (allocatedWidth == width && allocatedHeight == height) return;
        DeleteObjects();
    }
    MakeObjects(alpha);
    if (IsComplete()) return;
    // Not every driver renders into half floats; 8-bit RGBA is the format
    // every framebuffer implementation takes.
    DeleteObjects();
    // The retry is skipped only when the failed attempt was already 8-bit with alpha, since it
    // would repeat the same format. A 16-bit target without alpha comes back as 8-bit RGBA, and
    // bitsPerChannel stays 8 for later calls.
    if (bitsPerChannel != 8 || !alpha) {
        bitsPerChannel = 8;
        MakeObjects(true);
        if (IsComplete()) return;
        DeleteObjects();
    }
    framebufferAvailable = false;
}

void RenderTarget_cls::MakeObjects(bool alpha)
{
    const platform::GLEntryTable& gl = platform::GLEntries();
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    const GLenum format = alpha ? GL_RGBA : GL_RGB;
    if (bitsPerChannel == 8)
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), width, height, 0, format, GL_UNSIGNED_BYTE,
                     nullptr);
    else
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(alpha ? kRgba16F : kRgb16F), width, height, 0, format,
                     kHalfFloat, nullptr);
    // The default minifying filter wants mipmaps; with only level 0 filled, the texture would
    // count as incomplete and could not be sampled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    gl.glGenRenderbuffersEXT(1, &renderbuffer);
    gl.glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, renderbuffer);
    gl.glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, kDepthStencil, width, height);
    gl.glGenFramebuffersEXT(1, &framebuffer);

    created = true;
    // Create compares these with the requested size to tell whether the objects still fit.
    allocatedWidth = width;
    allocatedHeight = height;
}

void RenderTarget_cls::DeleteObjects()
{
    const platform::GLEntryTable& gl = platform::GLEntries();
    if (name) glDeleteTextures(1, &name);
    if (renderbuffer) gl.glDeleteRenderbuffersEXT(1, &renderbuffer);
    if (framebuffer) gl.glDeleteFramebuffersEXT(1, &framebuffer);
    // Clearing the names keeps a second call from deleting them again and lets Create start
    // afresh.
    name = 0;
    renderbuffer = 0;
    framebuffer = 0;
    created = false;
    allocatedWidth = 0;
    allocatedHeight = 0;
}

bool RenderTarget_cls::IsComplete()
{
    const platform::GLEntryTable& gl = platform::GLEntries();
    // The binding found here is put back at the end, so checking one target does not redirect
    // drawing that is under way in another.
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_EXT, &previous);
    gl.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebuffer);
    gl.glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, name, 0);
    gl.glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT, renderbuffer);
    gl.glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_STENCIL_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT,
                                    renderbuffer);
    const bool complete = gl.glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT) == GL_FRAMEBUFFER_COMPLETE_EXT;
    gl.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, static_cast<GLuint>(previous));
    return complete;
}

void RenderTarget_cls::Begin(int mode)
{
    // The open target is ended before the push below, so that its pop removes its own saved
    // attributes and not the new ones.
    if (openTarget) EndRenderTarget(openTarget);
    clearMode = static_cast<unsigned char>(mode);
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    openTarget = this;
    if (created) {
        const platform::GLEntryTable& gl = platform::GLEntries();
        gl.glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, framebuffer);
        gl.glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D, name, 0);
        gl.glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT,
                                        renderbuffer);
        gl.glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_STENCIL_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT,
                                        renderbuffer);
        gl.glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, 0);
    }
    glViewport(0, 0, width, height);
    glClearColor(0, 0, 0, 0);
    glClear(clearMode == 1 ? kClearEverything : kClearStencilAccum);
}

void EndRenderTarget(RenderTarget_cls* target)
{
    if (!target || target != openTarget) return;
    // The framebuffer binding is not part of the attribute stack, so glPopAttrib would not undo
    // it.
    if (target->created) platform::GLEntries().glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    openTarget = nullptr;
    glPopAttrib();
}

void RenderTarget_cls::Destroy()
{
    // Closing comes first, while the framebuffer still exists; it also pops the attributes that
    // Begin pushed.
    if (openTarget == this) EndRenderTarget(this);
    if (created) DeleteObjects();
}

float RenderTarget_cls::GetLineScale(int referenceSize) const
{
    // A reference size of zero or less gives the neutral factor and avoids the division. Otherwise
    // the listed widths use a fixed numerator: width 512 with reference 480 gives 960 / 480 = 2.
    // Any other width gives 1.
    if (referenceSize <= 0) return 1.0f;
    double factor = 0;
    switch (width) {
    case 256: factor = 768; break;
    case 512: factor = 960; break;
    case 1024: factor = 1600; break;
    case 2048: factor = 2560; break;
    case 4096: factor = 5120; break;
    default: return 1.0f;
    }
    return static_cast<float>(factor / referenceSize);
}
