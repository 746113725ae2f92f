#pragma once
// A modal dialog for editing a longer, multi-line text.
//
// A message line, a search row (button and field), the editor, a line
// indicator, OK and Cancel, and optionally Open and Save buttons that load
// the editor from a text file and write it back. The caller shows it with
// ShowModal: wxID_OK after OK, wxID_CANCEL after Cancel or the close box.
//
// Size: 520 pixels wide; 300 high (420 with the file buttons), 60 more for
// each of 6, 12, 18 and 24 line breaks exceeded by the message and the
// initial text together.
//
// Search (FindNext): case-sensitive, from one character past the insertion
// point, so repeated searches step from one occurrence to the next; past
// the last one it wraps to the first, which may start at the text's first
// character. The occurrence is not selected; the insertion point moves to
// it. The search button, Return in the search field and Ctrl+F in the editor
// search.
//
// Files: the folder and name of the last text file opened or saved are kept
// in the main window's setting "MainLastOpenedFileTXT=" (LastTextFileItem),
// and the shared file dialog (FileDialogEX) is used; before any text file
// was used it offers no file name. Opening detects the encoding (a Unicode
// signature, else UTF-8, else the older code pages the program reads
// leniently) and puts each line followed by a line break, plus one more line
// break, into the editor. Text edited since the dialog began (or since the
// last open or save) is replaced only when the user agrees. A missing file
// leaves the editor as it was; one that cannot be read also, and is reported.
// Saving writes the text without trailing white space as UTF-8 without a
// signature, through a temporary file renamed over the target, so a failed
// save leaves the old file whole; the failure is reported in a message box.
// Either way the chosen path is remembered.
//
// Closing through the close box keeps the editor's text: GetValue answers
// it after the editor is gone.
//
// GUI thread only.
#include <cstdint>
#include <string>

#include <wx/dialog.h>
#include <wx/string.h>

#include "widgets/WidgetCommon.h"

class ConfItemSTR_cls;
class FileDialogEX;
class wxRichTextCtrl;
class wxStaticText;
class wxTextCtrl;

class TextEntryDialogEX_cls : public wxDialog, public WidgetCommon_cls {
public:
    static constexpr int kEditorId = 6591;
    static constexpr int kSearchButtonId = 6592;
    static constexpr int kOpenId = 6593;
    static constexpr int kSaveId = 6594;

    TextEntryDialogEX_cls(wxWindow* parent, const wxString& message, const wxString& caption,
                          const wxString& initialText, int32_t withFileButtons);

    wxString GetValue() const;
    bool FindNext(bool wrapped);

    // One more than the line breaks before the editor's insertion point.
    int32_t GetCurrentLine() const;

    wxRichTextCtrl* GetEditor() const { return editor_; }
    wxTextCtrl* GetSearchField() const { return searchField_; }
    wxStaticText* GetLineIndicator() const { return lineIndicator_; }

    void OnClose(wxCloseEvent& event);
    void OnIdle(wxIdleEvent& event);
    void OnOpen(wxCommandEvent& event);
    void OnSave(wxCommandEvent& event);

private:
    void OnSearchButton(wxCommandEvent& event);
    void OnSearchFieldKey(wxKeyEvent& event);
    void OnEditorKey(wxKeyEvent& event);
    void ApplyEditorStyle();
    // Points the shared file dialog at the last text file.
    FileDialogEX& PrepareFileDialog(FileDialogEX& fallback);
    bool FindFrom(const wxString& text, const wxString& needle, size_t from);
    // Whether the editor holds text that no open or save has put there or
    // written out, and which replacing it would lose.
    bool HasUnsavedEdits() const;
    void MarkTextKept();

    wxRichTextCtrl* editor_ = nullptr;
    wxTextCtrl* searchField_ = nullptr;
    wxStaticText* lineIndicator_ = nullptr;
    wxString savedText_;
    // The editor's text as it began, or as last opened or saved.
    wxString keptText_;
    wxString wildcard_ = wxT("Script (*.txt)|*.txt;*.TXT");
    int32_t lastLineShown_ = 1;

    wxDECLARE_EVENT_TABLE();
};

// The dialog's height for the message, the initial text and the button set.
int32_t TextEntryDialogHeight(const wxString& message, const wxString& initialText, bool withFileButtons);

// The text an opened file puts into the editor: every line followed by a
// line break, then one more. Lines end at LF, CR LF or CR.
wxString EditorTextFromFile(const wxString& fileText);
// The file's text with its encoding detected (see above).
wxString DecodeTextFile(const std::string& bytes);

// The main window's setting "MainLastOpenedFileTXT=": "NONE" until a text
// file was opened or saved. The main window registers it in its settings.
ConfItemSTR_cls& LastTextFileItem();
