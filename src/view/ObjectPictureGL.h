#pragma once
// The pictures that image maps lay on user objects, as OpenGL textures of
// what POV-Ray 3.7 renders from them.
//
// Texels. POV-Ray blends a texel over what lies behind it by the picture's
// alpha, as a viewer does: its colour weighed by the alpha, plus 1 - alpha of
// the light behind; the highlight of a lit texel it does not weigh. So the
// texture holds each colour already weighed by its alpha (premultiplied),
// the view blends it with GL_ONE, GL_ONE_MINUS_SRC_ALPHA, and the surface
// program adds the highlight whole. What the decoders hand over decides the
// weighing:
//   - a TIFF comes through libtiff's picture reader, whose colours are weighed
//     already (an unassociated alpha it multiplies in, an associated one is
//     stored so), and POV-Ray takes them as such: they stay as they are;
//   - every other picture comes with its colours as they are, and is
//     weighed here;
//   - a GIF's transparent index comes from the toolkit as a mask colour;
//   - the toolkit reads a TGA's 16-bit alpha bit the other way round from
//     POV-Ray, which takes 1 for opaque: it is turned.
// Rows come top first, texel (0, 0) the picture's top left.
//
// The textures are kept per file name and made again when the file changes
// (core/FileStamp.h), or at each paint while it was written too lately to
// tell a rewrite by its stamp. They sample the nearest texel, as POV-Ray does without
// "interpolate", and repeat, as an image map without "once" does. GUI thread,
// with the program's context current.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <wx/string.h>

#include "core/FileStamp.h"

class wxImage;

// The texels of `image`, decoded from a file that begins with `head`, as
// POV-Ray renders them: RGBA, colours weighed by alpha, rows top first.
std::vector<unsigned char> PictureTexelsAsRendered(const wxImage& image, std::string_view head);

class ObjectPictures_cls {
public:
    ObjectPictures_cls() = default;
    ObjectPictures_cls(const ObjectPictures_cls&) = delete;
    ObjectPictures_cls& operator=(const ObjectPictures_cls&) = delete;
    // Deletes nothing: Release does, with the context current.
    ~ObjectPictures_cls() = default;

    // Binds the picture of `path` to GL_TEXTURE_2D, made when it is new or its
    // file changed; false when it cannot be decoded or OpenGL cannot take it.
    // That is told once for the file as it is, after the paint, naming it.
    bool Bind(const wxString& path);
    void Release();

private:
    struct Picture {
        FileStamp stamp;
        // Whether the file was settled when it was read (FileStamp::IsSettled).
        bool settled = false;
        unsigned name = 0;
        bool failed = false;
    };
    std::map<std::string, Picture> pictures;
};
