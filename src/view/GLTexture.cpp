#include "view/GLTexture.h"

#include <vector>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/translation.h>

#include "core/ImageFile.h"
#include "view/GLText.h"

std::vector<unsigned char> ImageToRgba(const wxImage& image)
{
    const unsigned char* rgb = image.GetData();
    const unsigned char* alpha = image.HasAlpha() ? image.GetAlpha() : nullptr;
    const std::size_t texels =
        static_cast<std::size_t>(image.GetWidth()) * static_cast<std::size_t>(image.GetHeight());
    std::vector<unsigned char> rgba(texels * 4);
    for (std::size_t i = 0; i < texels; ++i) {
        rgba[4 * i + 0] = rgb[3 * i + 0];
        rgba[4 * i + 1] = rgb[3 * i + 1];
        rgba[4 * i + 2] = rgb[3 * i + 2];
        rgba[4 * i + 3] = alpha ? alpha[i] : 255;
    }
    return rgba;
}

void GLTextureHead::Bind() const
{
    if (kind == 1)
        glBindTexture(GL_TEXTURE_1D, name);
    else if (kind == 2)
        glBindTexture(GL_TEXTURE_2D, name);
}

GLTexture_cls::GLTexture_cls() : GLTextureHead(2) {}

GLTexture_cls::~GLTexture_cls() = default;

namespace {

// Whether OpenGL takes a 2D texture of the size: its proxy answers for the
// format as well as the size, where the largest size alone may promise more
// than the driver's memory holds. `largest` gets GL_MAX_TEXTURE_SIZE.
bool OpenGLTakesTexture(uint64_t width, uint64_t height, bool alpha, GLint& largest)
{
    largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    if (width == 0 || height == 0 || width > static_cast<uint64_t>(largest) || height > static_cast<uint64_t>(largest))
        return false;
    const GLenum format = alpha ? GL_RGBA : GL_RGB;
    glTexImage2D(GL_PROXY_TEXTURE_2D, 0, static_cast<GLint>(format), static_cast<GLsizei>(width),
                 static_cast<GLsizei>(height), 0, format, GL_UNSIGNED_BYTE, nullptr);
    GLint taken = 0;
    glGetTexLevelParameteriv(GL_PROXY_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &taken);
    return taken != 0;
}

wxString TooLargeText(uint64_t width, uint64_t height, GLint largest)
{
    return wxString::Format(wxGetTranslation(wxT("is %llu x %llu pixels, more than OpenGL takes for a texture (at "
                                                 "most %d x %d, as memory allows)")),
                            static_cast<unsigned long long>(width), static_cast<unsigned long long>(height),
                            static_cast<int>(largest), static_cast<int>(largest));
}

} // namespace

bool GLTexture_cls::LoadFromFile(const std::string& file, bool flipVertically)
{
    lastLoadFailedToDecode = false;
    if (file == "NONE") return false;
    if (file == sourceFile) return false;
    const wxString name = wxString::FromUTF8(file);
    const FileStamp stamp = FileStamp::Of(name);
    if (file == failedFile && stamp == failedStamp) return false;
    const auto fail = [&](const wxString& why) {
        failedFile = file;
        failedStamp = stamp;
        lastLoadFailedToDecode = stamp.exists;
        lastProblem = why;
        return false;
    };
    // A missing picture leaves it empty, without an error box; a material may
    // name a pipe, which is never opened.
    std::string bytes;
    if (!ReadImageFileBytes(name, bytes)) return fail(wxString());
    // Measured before a pixel is decoded: a picture OpenGL cannot take is
    // refused at once, not after minutes of decoding into gigabytes.
    GLint largest = 0;
    const ImageCheck measured = MeasureImageBytes(bytes);
    if (measured.verdict == ImageVerdict::Decoded &&
        !OpenGLTakesTexture(measured.claim.width, measured.claim.height, true, largest))
        return fail(TooLargeText(measured.claim.width, measured.claim.height, largest));
    wxImage image;
    wxString problem;
    if (!DecodeImageBytes(image, bytes, wxBITMAP_TYPE_ANY, &problem)) return fail(problem);
    // A format the toolkit decodes is measured once decoded.
    if (!OpenGLTakesTexture(static_cast<uint64_t>(image.GetWidth()), static_cast<uint64_t>(image.GetHeight()),
                            image.HasAlpha(), largest))
        return fail(TooLargeText(static_cast<uint64_t>(image.GetWidth()), static_cast<uint64_t>(image.GetHeight()),
                                 largest));
    // The failure of another file is still remembered: a material drawn
    // with a plain picture in place of its own does not try its own anew.
    if (file == failedFile) failedFile.clear();
    lastProblem.clear();
    if (flipVertically) image = image.Mirror(false);
    UploadImage(image);
    sourceFile = file;
    return true;
}

void GLTexture_cls::UploadImage(const wxImage& image)
{
    if (!name) glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(magFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(minFilter));
    const int imageWidth = image.GetWidth();
    const int imageHeight = image.GetHeight();
    const unsigned char* rgb = image.GetData();
    // The alignment is set on every path: a pixel buffer drawn before may
    // have left it at 8, which would read rows past the end of the image.
    if (image.HasAlpha()) {
        const std::vector<unsigned char> rgba = ImageToRgba(image);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, imageWidth, imageHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    } else {
        // wxImage rows are packed; only widths divisible by 4 give rows that
        // meet the default alignment.
        glPixelStorei(GL_UNPACK_ALIGNMENT, imageWidth % 4 != 0 ? 1 : 4);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, imageWidth, imageHeight, 0, GL_RGB, GL_UNSIGNED_BYTE, rgb);
    }
    glBindTexture(GL_TEXTURE_2D, 0);
}

bool GLTexture_cls::Delete()
{
    if (!name) return false;
    glDeleteTextures(1, &name);
    name = 0;
    return true;
}

void GLTexture_cls::CreateEmpty()
{
    if (!name) glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    const unsigned char transparent[4] = {0, 0, 0, 0};
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, transparent);
}

wxMemoryDC* GLTexture_cls::CreateDC(int surfaceWidth, int surfaceHeight)
{
    memoryDC.reset();
    width = surfaceWidth;
    height = surfaceHeight;
    bitmap = std::make_unique<wxBitmap>(surfaceWidth, surfaceHeight);
    memoryDC = std::make_unique<wxMemoryDC>(*bitmap);
    return memoryDC.get();
}

void GLTexture_cls::UploadFromDC(bool alphaFromRed)
{
    if (!bitmap || !bitmap->IsOk()) return;
    if (!name) glGenTextures(1, &name);
    // The drawing reaches the bitmap only once the context lets it go.
    memoryDC.reset();
    const wxImage image = bitmap->ConvertToImage();
    bitmap.reset();
    const int imageWidth = image.GetWidth();
    const int imageHeight = image.GetHeight();
    const unsigned char* rgb = image.GetData();
    const std::size_t texels = static_cast<std::size_t>(imageWidth) * static_cast<std::size_t>(imageHeight);
    std::vector<unsigned char> luminanceAlpha(texels * 2);
    for (std::size_t i = 0; i < texels; ++i) {
        const unsigned char red = rgb[3 * i];
        luminanceAlpha[2 * i + 0] = alphaFromRed ? 255 : red;
        luminanceAlpha[2 * i + 1] = alphaFromRed ? red : 255;
    }
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE_ALPHA, imageWidth, imageHeight, 0, GL_LUMINANCE_ALPHA,
                 GL_UNSIGNED_BYTE, luminanceAlpha.data());
}

void GLTexture_cls::DrawOverlay(int viewWidth, int viewHeight, int quadWidth, int quadHeight, int x, int y,
                                bool keepState)
{
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_TEXTURE_2D);
    if (!keepState) {
        glColor4f(1, 1, 1, 1);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    Bind();
    BeginOverlay2D(viewWidth, viewHeight);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    glDisable(GL_CULL_FACE);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2i(x, y);
    glTexCoord2f(1, 0);
    glVertex2i(x + quadWidth, y);
    glTexCoord2f(1, 1);
    glVertex2i(x + quadWidth, y + quadHeight);
    glTexCoord2f(0, 1);
    glVertex2i(x, y + quadHeight);
    glEnd();
    EndOverlay2D();
    glPopAttrib();
}

void GLTexture_cls::DrawFitted(int viewWidth, int viewHeight, int fit, bool keepState)
{
    int x = 0;
    int y = 0;
    int quadWidth = viewWidth;
    int quadHeight = viewHeight;
    if (fit == 0) {
        y = (viewHeight - viewWidth) / 2;
        quadHeight = viewWidth;
    } else if (fit == 1) {
        x = (viewWidth - viewHeight) / 2;
        quadWidth = viewHeight;
    }
    // Projected over the whole view, so one unit is one pixel in either
    // orientation: a square as wide as a tall view stays centred.
    DrawOverlay(viewWidth, viewHeight, quadWidth, quadHeight, x, y, keepState);
}
