#pragma once
// What the user objects' preview asks of the views above them: the lit
// surface program, the pictures of image maps, the alpha-clip program of the
// text, the views' shared shapes and textures drawn from a memory DC. The
// views install the links when they set OpenGL up (their shared lists exist
// from then on) and remove them when they free their objects. Without links
// the objects draw with the fixed-function pipeline, their own solid shapes,
// no pictures (the material's colour stands in) and no text.
// GUI thread, inside a paint with the shared context current.
#include <functional>
#include <memory>

class wxMemoryDC;
class wxString;

// One text texture: a drawing surface that becomes a luminance-alpha texture.
class PovObjectTextTexture {
public:
    virtual ~PovObjectTextTexture() = default;
    // A surface to draw on, owned by the texture until Upload.
    virtual wxMemoryDC* CreateDC(int width, int height) = 0;
    // White with the red level as alpha; the surface is dropped.
    virtual void Upload() = 0;
    virtual void Bind() = 0;
    // The OpenGL name; 0 while none could be made.
    virtual unsigned GetName() const = 0;
    // Frees the OpenGL texture (the context must be current).
    virtual void Delete() = 0;
};

struct PovObjectDrawLinks {
    // Starts the lit surface program with the light count and the dissolve mode.
    std::function<void(int lights, int dissolve)> beginSurfaceShader;
    // Binds the picture of an image map to GL_TEXTURE_2D, its colours weighed
    // by its alpha as POV-Ray renders them (view/ObjectPictureGL.h); false
    // when it cannot be had.
    std::function<bool(const wxString& file)> bindPicture;
    // Starts the surface program laying the bound picture by the surface's
    // place: the texture matrix takes eye coordinates to the image map's
    // pattern space, `mapType` is the image map's (0 planar, 1 spherical,
    // 2 cylindrical). False without the program.
    std::function<bool(int lights, int dissolve, int mapType)> beginPictureShader;
    std::function<void()> beginAlphaClip;
    std::function<void()> endShader;
    // The views' shared solids: the unit sphere, the closed cylinder and the
    // cone with base (both along z from -1 to 1, radius 1). False when the
    // list is not there; the object then draws its own.
    std::function<bool()> callSphereList;
    std::function<bool()> callCylinderList;
    std::function<bool()> callConeList;
    std::function<std::unique_ptr<PovObjectTextTexture>()> makeTextTexture;
};

void SetPovObjectDrawLinks(PovObjectDrawLinks links);
const PovObjectDrawLinks& GetPovObjectDrawLinks();
