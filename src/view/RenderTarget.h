#pragma once
// A square off-screen render target: a colour texture, a combined
// depth-and-stencil renderbuffer and a framebuffer object.
//
// The views draw into targets for off-screen (high-dynamic-range) rendering,
// for ensemble sampling and for the fish-eye and panoramic geometries, and
// then compose the targets' textures into the window. The colour texture is
// half-float (16 bits per channel) unless the target asks for 8 bits; with
// the alpha flag it has an alpha channel. The kind-and-name head is that of
// GLTexture_cls, so binding the head binds the colour texture.
//
// Availability. Targets need the framebuffer entry points (EXT or ARB
// extension) and a complete window framebuffer; InitFramebufferExt decides
// once. Every Create then checks the new target: a half-float target the
// driver cannot render to is remade with 8 bits, and when that is incomplete
// too, targets become unavailable for the rest of the process, so the views
// draw straight into the window instead of into a black image.
//
// One target is open at a time: Begin while another is open ends that one
// first, and EndRenderTarget of a target that is not open does nothing, so
// the attribute stack always balances.
//
// GUI thread only, with a view's context current.
#include "view/GLTexture.h"

class RenderTarget_cls : public GLTextureHead {
public:
    RenderTarget_cls(int requestedWidth, int requestedHeight);
    ~RenderTarget_cls();
    RenderTarget_cls(const RenderTarget_cls&) = delete;
    RenderTarget_cls& operator=(const RenderTarget_cls&) = delete;

    void SetSize(int requestedWidth, int requestedHeight);
    // Makes the objects for the requested size; nothing when targets are
    // unavailable or the target already has that size.
    void Create(bool alpha);
    // Clear mode 1 clears everything; any other mode keeps colour and depth
    // (the ensemble passes add their samples this way). A target without
    // objects (targets unavailable) leaves the drawing in the window.
    void Begin(int clearMode);
    void Destroy();
    // Line-width and point-size factor for drawing into a target of this
    // width, so lines keep their apparent thickness after composition.
    float GetLineScale(int referenceSize) const;

    bool IsCreated() const { return created; }
    int GetAllocatedWidth() const { return allocatedWidth; }
    int GetAllocatedHeight() const { return allocatedHeight; }

    unsigned char clearMode = 0;
    bool created = false;
    int width;
    int height;
    int allocatedWidth = 0;
    int allocatedHeight = 0;
    int bitsPerChannel = 16;
    GLuint renderbuffer = 0;
    GLuint framebuffer = 0;

private:
    void MakeObjects(bool alpha);
    void DeleteObjects();
    bool IsComplete();
};

// Returns drawing to the window framebuffer and restores the attributes that
// Begin saved.
void EndRenderTarget(RenderTarget_cls* target);

// Fetches the framebuffer entry points (once) and decides availability.
void InitFramebufferExt();
bool RenderTargetsAvailable();
// The target open now, or none.
RenderTarget_cls* GetOpenRenderTarget();
// Forgets the availability decision, so the next InitFramebufferExt decides
// again (a new context; tests that played a driver without targets).
void ResetFramebufferExt();
