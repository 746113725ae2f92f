#include "widgets/FileDialogEX.h"

#include <wx/filedlg.h>
#include <wx/filename.h>

namespace {

FileDialogEX* sharedFileDialog = nullptr;

FileDialogEX::ShowFunction& ShowOverride()
{
    static FileDialogEX::ShowFunction show;
    return show;
}

FileDialogAnswer ShowForReal(wxFileDialog& dialog)
{
    FileDialogAnswer answer;
    answer.result = dialog.ShowModal();
    if (answer.result == wxID_OK) answer.path = dialog.GetPath();
    return answer;
}

// A name that is only an extension (".nbp" when nothing names the file yet)
// stands for "no name": as a name it is a hidden file, and GTK's save dialog
// adds the filter's extension to it once more (".nbp.nbp"). The name field
// starts empty; a typed name gets its extension from the caller.
bool IsBareExtension(const wxString& name)
{
    return name.length() > 1 && name[0] == wxT('.') && name.find(wxT('.'), 1) == wxString::npos &&
           name.find(wxT('/')) == wxString::npos;
}

} // namespace

FileDialogEX* GetFileDialogEX() { return sharedFileDialog; }
void SetFileDialogEX(FileDialogEX* dialog) { sharedFileDialog = dialog; }

void FileDialogEX::SetShowFunction(ShowFunction show) { ShowOverride() = std::move(show); }

void FileDialogEX::Create(wxWindow* parent)
{
    parent_ = parent;
    message_ = wxT("FileDialogEX");
    directory_.clear();
    fileName_.clear();
    wildcard_ = wxT("*.*");
    style_ = kStyleOpen;
    path_.clear();
}

void FileDialogEX::Destroy() { parent_ = nullptr; }

void FileDialogEX::SetPath(const wxString& directory, const wxString& fileName)
{
    directory_ = directory;
    if (!fileName.empty()) fileName_ = fileName;
}

int FileDialogEX::ShowModal()
{
    FileDialogAnswer answer;
    {
        wxFileDialog dialog(parent_, message_, directory_, IsBareExtension(fileName_) ? wxString() : fileName_,
                            wildcard_, style_, wxDefaultPosition,
                            wxDefaultSize, wxT("filedlg"));
        answer = ShowOverride() ? ShowOverride()(dialog) : ShowForReal(dialog);
    }
    wildcard_ = wxT("*");
    style_ = kStyleOpen;
    if (answer.result == wxID_OK) {
        path_ = answer.path;
        const wxFileName chosen(answer.path);
        directory_ = chosen.GetPath(wxPATH_GET_VOLUME);
        fileName_ = chosen.GetFullName();
    } else {
        path_.clear();
    }
    return answer.result;
}
