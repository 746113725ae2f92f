#pragma once
// Decoding an image file that a user, a project or a material names.
//
// The image library opens the name itself, and an open of a named pipe waits
// for a writer that may never come; the file is therefore opened here, as a
// regular file only (platform/RegularFile.h), read whole, and the decoder
// reads from that buffer: a read past the file's end ends at once instead of
// asking the file again and again. A PNG is walked chunk by chunk first: a
// chunk whose length runs past the end of the file makes the file damaged,
// and is refused before libpng sees it, since libpng would skip (and check
// the sum of) every one of the up to 2 GiB bytes the chunk claims. The
// decoders' own log lines are kept quiet: the callers report a failure in
// their own words.
#include <string_view>

#include <wx/bitmap.h>
#include <wx/string.h>

class wxImage;

// False when the name is no regular file, cannot be opened or does not decode
// with the type (wxBITMAP_TYPE_ANY tries every installed decoder).
bool LoadImageFile(wxImage& image, const wxString& name, wxBitmapType type = wxBITMAP_TYPE_ANY);

// The same for the bytes of a file already read.
bool DecodeImageBytes(wxImage& image, std::string_view bytes, wxBitmapType type = wxBITMAP_TYPE_ANY);

// False for a PNG (by its signature) with a chunk that runs past the end of
// the bytes; true for any other bytes.
bool PngChunksEndInside(std::string_view bytes);
