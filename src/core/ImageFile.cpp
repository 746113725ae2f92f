#include "core/ImageFile.h"

#include <wx/image.h>
#include <wx/log.h>
#include <wx/wfstream.h>

#include "platform/RegularFile.h"

bool LoadImageFile(wxImage& image, const wxString& name, wxBitmapType type)
{
    if (name.empty()) return false;
    const int descriptor = platform::OpenRegularFile(name.fn_str().data());
    if (descriptor < 0) return false;
    wxLogNull quiet;
    wxFileInputStream stream(descriptor); // owns the descriptor from here on
    return stream.IsOk() && image.LoadFile(stream, type) && image.IsOk();
}
