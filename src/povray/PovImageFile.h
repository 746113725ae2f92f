#pragma once
// What POV-Ray 3.7 makes of a picture that a scene names in an image map.
//
// POV-Ray reads an image by the type word the scene gives it ("png",
// "jpeg", ...), never by looking at the file: a word that does not match the
// file stops the parse, and some files of a known type it cannot read at all
// (it stops at a CMYK JPEG or a BMP of 16-bit colour fields; a TIFF of other
// than 8 or 16 bits per sample, or stored plane by plane, aborts the whole
// program), and some it renders black or garbled (a TIFF of floating point
// samples, one of small uncompressed tiles); those are refused with the
// reason. So are pictures it renders otherwise than every viewer shows them:
// a TIFF it shows turned over its diagonal (it makes no quarter turn its
// orientation asks for), transparency it takes where the file marks none or
// drops where the file marks some. The type is taken from the file's first bytes, the way its own
// format marks it: any name, any extension in any letter case, or none.
// Only a Truevision TGA has no mark; it is known by its extension, letter
// case aside, and a sane header.
//
// A file that cannot be opened gives no type in CheckPovImage, which the
// material dialog asks; the scene writer then goes by the extension.
//
// No wx GUI here; reads at most the first bytes of the file and, for a TIFF,
// its first directory (through the TIFF library, as POV-Ray reads it) and,
// when it is tiled, its first tile; a PNG's chunks and a GIF's blocks up to
// its pixels. A file's answer is kept while the file stays as it was, once
// it was written long enough ago (core/FileStamp.h), since the views ask
// while they paint. Any thread.
#include <string>

#include <wx/string.h>

struct PovImageCheck {
    // POV-Ray's type word ("png", "jpeg", "gif", "tga", "tiff", "bmp", "ppm",
    // "pgm", "iff", "hdr", "exr"); empty when POV-Ray cannot read the file.
    std::string type;
    // Why not, in the user's words; empty when it can.
    wxString refusal;
    // Whether the file was there to look at.
    bool opened = false;
    // Whether POV-Ray lets light through an image map of it where its alpha
    // is below 1, as an alpha-blended viewer shows it: an alpha channel, a
    // palette entry or GIF index marked transparent, a TGA's alpha bit. An
    // image map takes it whatever the material's own transmit.
    bool seeThrough = false;
};

// The file as POV-Ray would read it.
PovImageCheck CheckPovImage(const wxString& path);

// The type word for an image map of the file; empty when POV-Ray cannot
// read it (the scene then leaves the image out). A file that cannot be
// opened here (a name relative to POV-Ray's folder) goes by its extension.
std::string PovImageTypeOf(const wxString& path);

// The type word of an extension ("Png", ".JPG", "tif"), letter case aside;
// empty for one that names no type POV-Ray reads. For files the program
// writes itself as the scene is written.
std::string PovImageTypeOfExtension(const wxString& extension);
