#include "view/ObjectPictureGL.h"

#include <algorithm>
#include <cstdint>

#include <GL/gl.h>

#include <wx/image.h>
#include <wx/translation.h>

#include "core/ImageFile.h"
#include "core/MessageBox.h"

namespace {

bool IsTiffHead(std::string_view head)
{
    return head.substr(0, 4) == std::string_view("II*\0", 4) || head.substr(0, 4) == std::string_view("MM\0*", 4);
}

// A TGA has no mark: its header says 16-bit pixels, or a colour map of
// 16-bit entries, where the toolkit turns the alpha bit. Only TGA files are
// asked, so any other picture whose bytes happened to look so is left alone.
bool HasTgaAlphaBit(const wxImage& image, std::string_view head)
{
    if (image.GetType() != wxBITMAP_TYPE_TGA || head.size() < 18) return false;
    const auto byte = [&](size_t at) { return static_cast<unsigned char>(head[at]); };
    switch (byte(2)) {
    case 1: case 9: return byte(1) != 0 && byte(7) == 16;
    case 2: case 10: return byte(16) == 16;
    default: return false;
    }
}

// Whether OpenGL takes an RGBA texture of the size: its proxy answers for the
// memory as well as the largest side.
bool PictureFitsOpenGL(int width, int height)
{
    GLint largest = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
    if (width <= 0 || height <= 0 || width > largest || height > largest) return false;
    glTexImage2D(GL_PROXY_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    GLint taken = 0;
    glGetTexLevelParameteriv(GL_PROXY_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &taken);
    return taken != 0;
}

} // namespace

std::vector<unsigned char> PictureTexelsAsRendered(const wxImage& image, std::string_view head)
{
    const size_t texels = static_cast<size_t>(image.GetWidth()) * static_cast<size_t>(image.GetHeight());
    std::vector<unsigned char> rgba(texels * 4);
    const unsigned char* rgb = image.GetData();
    const unsigned char* alpha = image.HasAlpha() ? image.GetAlpha() : nullptr;
    const bool masked = !alpha && image.HasMask();
    const unsigned char mask[3] = {image.GetMaskRed(), image.GetMaskGreen(), image.GetMaskBlue()};
    const bool weighed = IsTiffHead(head);
    const bool turned = alpha && HasTgaAlphaBit(image, head);
    for (size_t i = 0; i < texels; ++i) {
        const unsigned char* in = rgb + 3 * i;
        unsigned a = 255;
        if (alpha) a = turned ? 255u - alpha[i] : alpha[i];
        if (masked && in[0] == mask[0] && in[1] == mask[1] && in[2] == mask[2]) a = 0;
        unsigned char* out = &rgba[4 * i];
        for (int c = 0; c < 3; ++c)
            out[c] = weighed ? in[c] : static_cast<unsigned char>((in[c] * a + 127) / 255);
        out[3] = static_cast<unsigned char>(a);
    }
    return rgba;
}

bool ObjectPictures_cls::Bind(const wxString& path)
{
    const std::string key = path.utf8_string();
    const FileStamp stamp = FileStamp::Of(path);
    Picture& picture = pictures[key];
    const bool same = picture.stamp == stamp && (picture.name != 0 || picture.failed);
    if (same && picture.settled) {
        if (picture.failed) return false;
        glBindTexture(GL_TEXTURE_2D, picture.name);
        return true;
    }
    // Read while a rewrite could keep its stamp, the picture is read again
    // at the next paint; what was told of it is not told again.
    const bool told = same && picture.failed;
    picture.stamp = stamp;
    picture.settled = stamp.IsSettled();
    picture.failed = true;
    const auto fail = [&](const wxString& why) {
        // A missing file is the scene's to name: POV-Ray says it.
        if (stamp.exists && !told)
            ShowMessageBoxLater(nullptr,
                                wxString::Format(wxGetTranslation(wxT("The picture %s %s. The object is drawn in "
                                                                      "one colour.")),
                                                 path, why),
                                wxGetTranslation(wxT("Texture")));
        return false;
    };
    std::string bytes;
    if (!stamp.exists || !ReadImageFileBytes(path, bytes)) return fail(wxGetTranslation(wxT("cannot be read")));
    // Measured before it is decoded, where the decoders here measure it.
    const ImageCheck measured = MeasureImageBytes(bytes);
    if (measured.verdict == ImageVerdict::Decoded &&
        !PictureFitsOpenGL(static_cast<int>(std::min<uint64_t>(measured.claim.width, 1u << 30)),
                           static_cast<int>(std::min<uint64_t>(measured.claim.height, 1u << 30))))
        return fail(wxGetTranslation(wxT("is larger than OpenGL takes for a texture")));
    wxImage image;
    wxString problem;
    if (!DecodeImageBytes(image, bytes, wxBITMAP_TYPE_ANY, &problem))
        return fail(problem.empty() ? wxGetTranslation(wxT("is no picture this program can decode")) : problem);
    if (!PictureFitsOpenGL(image.GetWidth(), image.GetHeight()))
        return fail(wxGetTranslation(wxT("is larger than OpenGL takes for a texture")));
    const std::vector<unsigned char> texels =
        PictureTexelsAsRendered(image, std::string_view(bytes).substr(0, 64));
    GLuint name = picture.name;
    if (name == 0) glGenTextures(1, &name);
    picture.name = name;
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, image.GetWidth(), image.GetHeight(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 texels.data());
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
    picture.failed = false;
    return true;
}

void ObjectPictures_cls::Release()
{
    for (auto& [file, picture] : pictures)
        if (picture.name != 0) glDeleteTextures(1, &picture.name);
    pictures.clear();
}
