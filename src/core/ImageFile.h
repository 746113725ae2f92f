#pragma once
// Decoding an image file that a user, a project or a material names.
//
// The image library opens the name itself, and an open of a named pipe waits
// for a writer that may never come; the file is therefore opened here, as a
// regular file only (platform/RegularFile.h), read whole, and the decoder
// reads from that buffer: a read past the file's end ends at once instead of
// asking the file again and again. PNG, JPEG, TIFF, BMP and ICO files are
// measured and decoded by the decoders of ImageDecode.h: a damaged header
// that claims more pixels than its file can hold, a PNG cut short, a coding
// no decoder here reads, or a picture larger than any slot takes, is refused
// before a pixel is decoded, and a file whose pixels do not decode is not
// read. Other formats the toolkit knows are left to it. Every image the
// program decodes (textures, icons, sheets) comes through here; stack slices
// are read by ReadImageFileBytes and decoded row by row into their volume.
// The decoders' own log lines are kept quiet: the callers report a failure in
// their own words, and `problem` gives them the refusal's.
#include <string>
#include <string_view>

#include <wx/bitmap.h>
#include <wx/icon.h>
#include <wx/string.h>

#include "core/ImageDecode.h"

class wxImage;

// False when the name is no regular file, cannot be opened, is refused by
// the check or does not decode with the type (wxBITMAP_TYPE_ANY tries every
// installed decoder). When one of the decoders here refused it (before or
// while decoding), `problem` (if given) gets a sentence on the refusal
// (ImageRefusalText); else it is left empty.
bool LoadImageFile(wxImage& image, const wxString& name, wxBitmapType type = wxBITMAP_TYPE_ANY,
                   wxString* problem = nullptr);

// The same for the bytes of a file already read.
bool DecodeImageBytes(wxImage& image, std::string_view bytes, wxBitmapType type = wxBITMAP_TYPE_ANY,
                      wxString* problem = nullptr);

// The file's bytes, read whole as LoadImageFile reads them; false when the
// name is no regular file or cannot be read.
bool ReadImageFileBytes(const wxString& name, std::string& bytes);

// The size the image's own decoder reads from its header, and what the check
// finds against it, without a pixel decoded; NotThisFormat for bytes of a
// format the toolkit decodes (GIF, TGA, ...), which are not measured here.
ImageCheck MeasureImageBytes(std::string_view bytes, wxBitmapType type = wxBITMAP_TYPE_ANY);

// A window icon from an .ico file through the loader above; not IsOk() when
// it cannot be read.
wxIcon LoadIconFile(const wxString& name);

// What the user is told of a refused file of `fileBytes` bytes, without its
// name: "is a damaged TIFF image: its header claims 20000 x 20000 pixels,
// more than its 569 bytes can hold", or for pixels that do not decode, the
// claim and why ("its pixels do not decode (LZWDecode: ...)"). Empty when the
// check found nothing against it, or when the reader of the rows refused it.
wxString ImageRefusalText(const ImageCheck& check, uint64_t fileBytes);
