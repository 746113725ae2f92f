#pragma once
// One OpenGL texture made from an image file or from a drawing.
//
// The views load their mask from an image, draw the fish-eye grid into one
// through a memory device context, and lay such textures over a whole view in
// window coordinates; meshes load their material textures through it. A
// texture is uploaded as it is, without mipmaps: image row 0 becomes texture
// row 0 unless the loader is asked to flip (mesh materials are, the view mask
// is not). Images with alpha go up as RGBA, others as RGB.
//
// The kind-and-name head is shared with the off-screen render targets, so
// GLTextureHead::Bind binds either. The OpenGL texture is released only by
// Delete; the destructor frees the object's own memory. GUI thread only, with
// a view's context current.
#include <memory>
#include <string>
#include <vector>

#include <GL/gl.h>

#include <wx/string.h>

#include "core/FileStamp.h"
#include "view/GLText.h"

class wxBitmap;
class wxImage;
class wxMemoryDC;

// The image's texels as RGBA bytes, rows in the image's order; an image
// without alpha is opaque.
std::vector<unsigned char> ImageToRgba(const wxImage& image);

// kind 1 binds a 1D texture, 2 a 2D texture, anything else nothing.
struct GLTextureHead {
    explicit GLTextureHead(int textureKind) : kind(textureKind) {}
    void Bind() const;

    int kind;
    GLuint name = 0;
};

class GLTexture_cls : public GLTextureHead {
public:
    GLTexture_cls();
    ~GLTexture_cls();
    GLTexture_cls(const GLTexture_cls&) = delete;
    GLTexture_cls& operator=(const GLTexture_cls&) = delete;

    // False for "NONE", for the file already loaded (nothing is uploaded
    // again) and for a file that cannot be read (the texture keeps what it
    // had); true when the image was uploaded. A file that could not be read
    // is not read again while it stays as it was (same size, time, inode):
    // a material switch at every draw would decode a damaged image anew.
    bool LoadFromFile(const std::string& file, bool flipVertically);
    // Whether the last LoadFromFile read a file that exists and could not
    // decode it (not said again for the same file as it was), and why, when
    // the decoder or OpenGL's limits refused it: "is 20000 x 20000 pixels,
    // more than OpenGL takes for a texture (at most 16384 x 16384, ...)".
    // A picture is measured against OpenGL's limits before it is decoded.
    bool LastLoadFailedToDecode() const { return lastLoadFailedToDecode; }
    const wxString& LastLoadProblem() const { return lastProblem; }
    void UploadImage(const wxImage& image);
    bool Delete();
    // A 1 x 1 transparent black texture with repeat wrapping; stays bound.
    void CreateEmpty();

    // A surface of the screen's depth to draw on; owned by the texture until
    // UploadFromDC consumes it.
    wxMemoryDC* CreateDC(int surfaceWidth, int surfaceHeight);
    // Luminance-alpha from the drawing: with alphaFromRed each texel is white
    // with the red level as alpha (white strokes on black become opaque lines
    // on nothing), otherwise opaque grey levels. The surface is dropped; the
    // texture stays bound. Does nothing without a surface.
    void UploadFromDC(bool alphaFromRed);

    // The texture as a rectangle in window coordinates (origin lower left).
    // Unless keepState it is drawn white and alpha-blended; with keepState the
    // caller's colour and blending apply.
    void DrawOverlay(int viewWidth, int viewHeight, int quadWidth, int quadHeight, int x, int y, bool keepState);
    // fit 0: a square as wide as the view, centred vertically; fit 1: a square
    // as high as the view, centred horizontally; otherwise the whole view.
    void DrawFitted(int viewWidth, int viewHeight, int fit, bool keepState);

    const std::string& GetSourceFile() const { return sourceFile; }

    int width = 0;
    int height = 0;
    GLenum minFilter = GL_LINEAR;
    GLenum magFilter = GL_LINEAR;

private:
    std::unique_ptr<wxBitmap> bitmap;
    std::unique_ptr<wxMemoryDC> memoryDC;
    std::string sourceFile;
    // The file that could not be read, as it was then.
    std::string failedFile;
    FileStamp failedStamp;
    bool lastLoadFailedToDecode = false;
    wxString lastProblem;
};

// The window-coordinate projection of the overlays: projection and modelview
// pushed, viewport and gluOrtho2D over width x height; EndOverlay2D pops both
// and leaves the modelview mode current. The views' 2D overlay, by the
// texture's names.
inline void BeginOverlay2D(int width, int height) { Begin2DOverlay(width, height); }
inline void EndOverlay2D() { End2DOverlay(); }
