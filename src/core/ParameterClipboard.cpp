// Keys through the system clipboard, as plain text (see CopyKeysText).
#include <wx/clipbrd.h>
#include <wx/dataobj.h>

#include "core/AnimationContext.h"
#include "core/Parameter.h"

void Parameter_cls::CopyKeys()
{
    const wxString text = CopyKeysText();
    if (text.empty()) return; // nothing selected: the clipboard keeps what it holds
    if (!wxTheClipboard->Open()) return;
    wxTheClipboard->SetData(new wxTextDataObject(text));
    wxTheClipboard->Close();
}

void Parameter_cls::PasteKeys()
{
    wxString text;
    if (wxTheClipboard->Open()) {
        if (wxTheClipboard->IsSupported(wxDF_UNICODETEXT) || wxTheClipboard->IsSupported(wxDF_TEXT)) {
            wxTextDataObject data;
            if (wxTheClipboard->GetData(data)) text = data.GetText();
        }
        wxTheClipboard->Close();
    }
    PasteKeysText(text, GetCurrentTime());
}
