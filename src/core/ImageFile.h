#pragma once
// Decoding an image file that a user, a project or a material names.
//
// The image library opens the name itself, and an open of a named pipe waits
// for a writer that may never come; the file is therefore opened here, as a
// regular file only (platform/RegularFile.h), and the decoder reads the
// opened file. The decoders' own log lines are kept quiet: the callers report
// a failure in their own words.
#include <wx/bitmap.h>
#include <wx/string.h>

class wxImage;

// False when the name is no regular file, cannot be opened or does not decode
// with the type (wxBITMAP_TYPE_ANY tries every installed decoder).
bool LoadImageFile(wxImage& image, const wxString& name, wxBitmapType type = wxBITMAP_TYPE_ANY);
