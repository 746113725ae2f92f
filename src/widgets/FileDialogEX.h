#pragma once
// The program's one file dialog.
//
// Every window that asks for a file name goes through this object, so the
// folder and file name of one use are where the next use starts. GTK fixes a
// file dialog's open or save mode when the dialog is built, so the object
// keeps the dialog's state (message, folder, file name, wildcard, style) and
// builds a fresh toolkit dialog from it for every showing.
//
// After every showing the wildcard goes back to "*" and the style to 1 (open
// a file), whatever the caller set: a save dialog with an overwrite question
// and a filter for one file type never leaks into the next use. After OK the
// chosen file's folder and name are kept for the next use; a cancelled
// dialog leaves them as they were set.
//
// Tests replace the modal showing (SetShowFunction) to answer the dialog
// without GTK's own modal loop; they get the dialog as built.
//
// GUI thread only.
#include <functional>

#include <wx/string.h>

class wxFileDialog;
class wxWindow;

struct FileDialogAnswer {
    int result = 0;
    wxString path;
};

class FileDialogEX {
public:
    using ShowFunction = std::function<FileDialogAnswer(wxFileDialog& dialog)>;

    static constexpr long kStyleOpen = 1;
    static constexpr long kStyleSaveAskOverwrite = 6;
    // Save without the dialog's question: for writers that derive the names
    // they write from the one typed (an extension, eye letters, numbers) and
    // ask about those themselves, once.
    static constexpr long kStyleSaveWriterAsks = 2;

    FileDialogEX() = default;
    ~FileDialogEX() { Destroy(); }
    FileDialogEX(const FileDialogEX&) = delete;
    FileDialogEX& operator=(const FileDialogEX&) = delete;

    // Message "FileDialogEX", no folder or file, wildcard "*.*", open style.
    void Create(wxWindow* parent);
    void Destroy();

    void SetMessage(const wxString& message) { message_ = message; }
    // The file name only changes when one is given.
    void SetPath(const wxString& directory, const wxString& fileName);
    // Offers no file name at the next showing.
    void ClearFileName() { fileName_.clear(); }
    // Pairs of description and pattern separated by vertical bars.
    void SetWildcard(const wxString& wildcard) { wildcard_ = wildcard; }
    // 1 open a file, 6 save a file with an overwrite question, 2 save a file
    // without one.
    void SetStyle(long style) { style_ = style; }

    int ShowModal();
    // The chosen path after OK; empty after a cancelled showing.
    wxString GetPath() const { return path_; }

    const wxString& GetMessage() const { return message_; }
    const wxString& GetDirectory() const { return directory_; }
    const wxString& GetFilename() const { return fileName_; }
    const wxString& GetWildcard() const { return wildcard_; }
    long GetStyle() const { return style_; }

    // Replaces the modal showing of every FileDialogEX; an empty function
    // puts the real one back.
    static void SetShowFunction(ShowFunction show);

private:
    wxWindow* parent_ = nullptr;
    wxString message_ = wxT("FileDialogEX");
    wxString directory_;
    wxString fileName_;
    wxString wildcard_ = wxT("*.*");
    long style_ = kStyleOpen;
    wxString path_;
};

// The program-wide file dialog; the main window sets it at start-up and
// deletes it at its end. Null before.
FileDialogEX* GetFileDialogEX();
void SetFileDialogEX(FileDialogEX* dialog);
