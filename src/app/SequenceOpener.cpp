#include "app/SequenceOpener.h"

#include <utility>

#include <wx/filedlg.h>
#include <wx/intl.h>

#include "core/FileSequence.h"
#include "widgets/FileDialogEX.h"

namespace {

SequenceOpener_cls::ShowFunction& OpenerShowOverride()
{
    static SequenceOpener_cls::ShowFunction show;
    return show;
}

SequenceOpener_cls::RefreshFunction& OpenerRefreshOverride()
{
    static SequenceOpener_cls::RefreshFunction refresh;
    return refresh;
}

} // namespace

void SequenceOpener_cls::SetPath(const wxString& text)
{
    path = text;
    if (OpenerRefreshOverride()) OpenerRefreshOverride()(*this);
}

bool SequenceOpener_cls::ShowModal(const wxString& caption)
{
    if (!OpenerShowOverride()) return false;
    return OpenerShowOverride()(*this, caption);
}

void SequenceOpener_cls::ChooseFirstFile(const wxString& startPath)
{
    FileDialogEX* dialog = GetFileDialogEX();
    if (!dialog) return;
    dialog->SetMessage(wxGetTranslation(wxT("Choose first file")));
    // A sequence to be written gets new names: no overwrite question here,
    // the writers refuse to replace a file themselves.
    if (saveStyle) dialog->SetStyle(wxFD_SAVE);
    if (!startPath.empty()) dialog->SetPath(GetPathPart(startPath, 3), wxString());
    // New files are offered the start path's name, never the dialog's last
    // one (a project or the data being read).
    if (saveStyle) {
        dialog->ClearFileName();
        if (!startPath.empty()) dialog->SetPath(GetPathPart(startPath, 3), GetPathPart(startPath, 12));
    }
    if (dialog->ShowModal() == wxID_OK) SetPath(dialog->GetPath());
}

void SequenceOpener_cls::SetShowFunction(ShowFunction show) { OpenerShowOverride() = std::move(show); }

void SequenceOpener_cls::SetRefreshFunction(RefreshFunction refresh) { OpenerRefreshOverride() = std::move(refresh); }
