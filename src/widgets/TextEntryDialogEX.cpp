/*
 * Builds the dialog in the constructor and then works from events: a key or the search button
 * leads to FindNext, idle time refreshes the line number, and the file buttons move text between
 * the editor and the disk. Bytes read from a file pass through DecodeTextFile and
 * EditorTextFromFile before they reach the editor. Two copies stand behind the editor: keptText_
 * is what HasUnsavedEdits compares with, and savedText_ is what GetValue answers once OnClose has
 * cleared editor_. Because that pointer can be null while the object still lives, FindNext,
 * GetCurrentLine and OnIdle test it first.
 */
#include "widgets/TextEntryDialogEX.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <memory>

#include <unistd.h>

#include <wx/artprov.h>
#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/filename.h>
#include <wx/richtext/richtextctrl.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/strconv.h>
#include <wx/textctrl.h>

#include "core/ConfItem.h"
#include "core/MessageBox.h"
#include "core/ReplaceFile.h"
#include "core/TextCodec.h"
#include "platform/RegularFile.h"
#include "widgets/FileDialogEX.h"
#include "widgets/GlobalFonts.h"

namespace {

constexpr int kWidth = 520;

size_t CountLineBreaks(const wxString& text) { return static_cast<size_t>(text.Freq(wxT('\n'))); }

wxString LineIndicatorText(int32_t line) { return _("line: ") + wxString::Format(wxT("%d"), line); }

bool StartsWith(const std::string& bytes, std::initializer_list<unsigned char> signature)
{
    // A file shorter than the signature answers false here, so the loop cannot index past its end.
    if (bytes.size() < signature.size()) return false;
    size_t i = 0;
    for (const unsigned char byte : signature)
        if (static_cast<unsigned char>(bytes[i++]) != byte) return false;
    return true;
}

wxString Convert(const std::string& bytes, size_t skip, const wxMBConv& conv)
{
    // The length is passed along because UTF-16 and UTF-32 text is full of zero bytes, which would
    // otherwise end the string.
    return wxString(bytes.data() + skip, conv, bytes.size() - skip);
}

bool ReadWholeFile(const wxString& path, std::string& bytes)
{
    // Opened as a regular file only: a named pipe would hold the open.
    return platform::ReadRegularFile(path.ToStdString(wxConvFile).c_str(), bytes);
}

// "NONE" is the setting's value while no text file was used.
bool NamesAFile(const wxString& setting) { return !setting.empty() && setting != wxT("NONE"); }

} // namespace

ConfItemSTR_cls& LastTextFileItem()
{
    // Built on the first call and shared by all callers, so a path stored by OnOpen or OnSave is
    // the one the next PrepareFileDialog reads.
    static ConfItemSTR_cls item(wxT("MainLastOpenedFileTXT="), wxString());
    return item;
}

int32_t TextEntryDialogHeight(const wxString& message, const wxString& initialText, bool withFileButtons)
{
    int32_t height = withFileButtons ? 420 : 300;
    const size_t breaks = CountLineBreaks(initialText) + CountLineBreaks(message);
    // The steps add up and each needs more breaks than its threshold: 13 breaks pass 6 and 12, so
    // 420 becomes 540, while exactly 6 breaks add nothing.
    for (const size_t threshold : {6u, 12u, 18u, 24u})
        if (breaks > threshold) height += 60;
    return height;
}

wxString DecodeTextFile(const std::string& bytes)
{
    // The four-byte signatures first: UTF-32 LE starts like UTF-16 LE.
    // UTF-32 can hold numbers beyond U+10FFFF, which no save could write back.
    if (StartsWith(bytes, {0xFF, 0xFE, 0x00, 0x00}))
        return WithWritableCharacters(Convert(bytes, 4, wxMBConvUTF32LE()));
    if (StartsWith(bytes, {0x00, 0x00, 0xFE, 0xFF}))
        return WithWritableCharacters(Convert(bytes, 4, wxMBConvUTF32BE()));
    if (StartsWith(bytes, {0xEF, 0xBB, 0xBF})) return DecodeLenient(std::string_view(bytes).substr(3));
    if (StartsWith(bytes, {0xFF, 0xFE})) return Convert(bytes, 2, wxMBConvUTF16LE());
    if (StartsWith(bytes, {0xFE, 0xFF})) return Convert(bytes, 2, wxMBConvUTF16BE());
    // Bytes without a signature end here, and so does an empty file, which fails each size test
    // above.
    return DecodeLenient(bytes);
}

// The last line gets its break whether or not the file had one: "a" and "a\n" both give "a\n\n".
// An empty file skips the loop and gives a single "\n".
wxString EditorTextFromFile(const wxString& fileText)
{
    wxString text;
    size_t start = 0;
    const size_t length = fileText.length();
    while (start < length) {
        size_t end = start;
        while (end < length && fileText[end] != wxT('\n') && fileText[end] != wxT('\r')) ++end;
        text += fileText.substr(start, end - start);
        text += wxT('\n');
        // Steps from the CR onto its LF so that the pair counts as one break; without this
        // "a\r\nb" would gain an empty line between a and b. The bound on end + 1 covers a CR that
        // is the file's last character.
        if (end < length && fileText[end] == wxT('\r') && end + 1 < length && fileText[end + 1] == wxT('\n')) ++end;
        start = end + 1;
    }
    text += wxT('\n');
    return text;
}

wxBEGIN_EVENT_TABLE(TextEntryDialogEX_cls, wxDialog)
    EVT_CLOSE(TextEntryDialogEX_cls::OnClose)
    EVT_IDLE(TextEntryDialogEX_cls::OnIdle)
    EVT_BUTTON(TextEntryDialogEX_cls::kSearchButtonId, TextEntryDialogEX_cls::OnSearchButton)
    EVT_BUTTON(TextEntryDialogEX_cls::kOpenId, TextEntryDialogEX_cls::OnOpen)
    EVT_BUTTON(TextEntryDialogEX_cls::kSaveId, TextEntryDialogEX_cls::OnSave)
wxEND_EVENT_TABLE()

TextEntryDialogEX_cls::TextEntryDialogEX_cls(wxWindow* parent, const wxString& message, const wxString& caption,
                                             const wxString& initialText, int32_t withFileButtons)
    : wxDialog(parent, wxID_ANY, caption, wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxRESIZE_BORDER, wxT("dialog"))
{
    // Only the value 1 brings the file buttons; any other number counts as none.
    const bool fileButtons = withFileButtons == 1;
    // Keeps OnIdle running when the program limits idle events to the windows that ask for them
    // (wxIDLE_PROCESS_SPECIFIED).
    SetExtraStyle(GetExtraStyle() | wxWS_EX_PROCESS_IDLE);

    auto* messageText = new wxStaticText(this, wxID_ANY, message, wxDefaultPosition, wxDefaultSize, 0,
                                         wxT("staticText"));
    editor_ = new wxRichTextCtrl(this, kEditorId, initialText, wxDefaultPosition, wxDefaultSize,
                                 wxTE_MULTILINE | wxTE_PROCESS_TAB | wxWANTS_CHARS, wxDefaultValidator,
                                 wxT("text"));
    auto* line = new wxStaticLine(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLI_HORIZONTAL,
                                  wxT("staticLine"));
    wxBitmap searchPicture = wxArtProvider::GetBitmap(wxT("wxART_SEARCH"), wxT("wxART_OTHER_C"), wxSize(16, 16));
    // Without the picture file the button stays usable, just blank.
    if (!searchPicture.IsOk()) searchPicture = wxBitmap(16, 16);
    auto* searchButton = new wxBitmapButton(this, kSearchButtonId, searchPicture, wxDefaultPosition,
                                            wxSize(36, -1), wxBU_AUTODRAW, wxDefaultValidator, wxT("button"));
    searchField_ = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0,
                                  wxDefaultValidator, wxT("text"));
    // Asks for Return as an ordinary key, which dialog navigation could otherwise take before
    // OnSearchFieldKey sees it.
    searchField_->SetWindowStyleFlag(searchField_->GetWindowStyleFlag() | wxWANTS_CHARS);
    // The fixed width leaves room for longer numbers, since OnIdle changes the label without a new
    // Layout.
    lineIndicator_ = new wxStaticText(this, wxID_ANY, LineIndicatorText(1), wxDefaultPosition, wxSize(120, -1), 0,
                                      wxT("staticText"));
    // The dialog's own buttons stay in English under every translation.
    auto* okButton = new wxButton(this, wxID_OK, wxT("OK"));
    auto* cancelButton = new wxButton(this, wxID_CANCEL, wxT("Cancel"));
    wxButton* openButton = nullptr;
    wxButton* saveButton = nullptr;
    if (fileButtons) {
        openButton = new wxButton(this, kOpenId, _("Open"));
        saveButton = new wxButton(this, kSaveId, _("Save"));
    }

    SetSize(kWidth, TextEntryDialogHeight(message, initialText, fileButtons));

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->AddSpacer(16);
    if (fileButtons) {
        auto* fileRow = new wxBoxSizer(wxHORIZONTAL);
        fileRow->Add(openButton, 0, wxEXPAND);
        fileRow->Add(saveButton, 0, wxEXPAND);
        column->Add(fileRow, 0, wxEXPAND);
        column->AddSpacer(8);
    }
    column->Add(messageText, 0, wxEXPAND);
    auto* searchRow = new wxBoxSizer(wxHORIZONTAL);
    searchRow->Add(searchButton, 0, wxEXPAND);
    searchRow->Add(searchField_, 1, wxEXPAND);
    column->Add(searchRow, 0, wxEXPAND);
    // The editor alone has a stretch factor in this column, so extra height from resizing goes to
    // it.
    column->Add(editor_, 1, wxEXPAND);
    column->AddSpacer(8);
    column->Add(line, 0, wxEXPAND);
    column->AddSpacer(8);
    auto* bottomRow = new wxBoxSizer(wxHORIZONTAL);
    bottomRow->Add(lineIndicator_, 0);
    bottomRow->AddStretchSpacer();
    bottomRow->Add(okButton, 0);
    bottomRow->Add(cancelButton, 0);
    column->Add(bottomRow, 0, wxEXPAND);
    column->AddSpacer(16);

    auto* outer = new wxBoxSizer(wxHORIZONTAL);
    outer->AddSpacer(16);
    outer->Add(column, 1, wxEXPAND);
    outer->AddSpacer(16);

    ApplyEditorStyle();
    // A default style applies to text inserted after it is set, so the text is written again now
    // that ApplyEditorStyle has run.
    editor_->SetValue(initialText);
    // Reads the text back from the editor instead of keeping initialText, so a change the control
    // itself makes to the text does not count as an edit.
    MarkTextKept();
    SetSizer(outer);
    Layout();
    KeepWindowOnScreen(this);
    lastLineShown_ = 1;

    // Key events do not climb from a child to the dialog as button events do, so these two
    // handlers are bound to the controls themselves.
    searchField_->Bind(wxEVT_KEY_DOWN, &TextEntryDialogEX_cls::OnSearchFieldKey, this);
    editor_->Bind(wxEVT_KEY_DOWN, &TextEntryDialogEX_cls::OnEditorKey, this);
}

void TextEntryDialogEX_cls::ApplyEditorStyle()
{
    wxRichTextAttr style = editor_->GetDefaultStyleEx();
    const wxFont& font = GetGlobalFont(0);
    // Tab stops are in tenths of a millimetre: four blanks per tab.
    const float blank = static_cast<float>(font.IsOk() ? GetTextWidth(0, wxT(" ")) : 4);
    const float mmPerPixel = GetMMPerPixel();
    wxArrayInt tabs;
    // Four blanks times ten tenths give the factor 40. With a blank of 4 pixels at 0.25 mm each,
    // the stops lie 40 tenths apart, which is 4 mm or 16 pixels.
    for (int k = 0; k < 10; ++k) tabs.Add(static_cast<int>(40.0f * mmPerPixel * blank * static_cast<float>(k)));
    style.SetTabs(tabs);
    if (font.IsOk()) style.SetFont(font);
    style.SetTextColour(wxColour(0, 0, 0));
    editor_->SetDefaultStyle(style);
}

wxString TextEntryDialogEX_cls::GetValue() const { return editor_ ? editor_->GetValue() : savedText_; }

int32_t TextEntryDialogEX_cls::GetCurrentLine() const
{
    if (!editor_) return lastLineShown_;
    const wxString text = editor_->GetValue();
    const long point = editor_->GetInsertionPoint();
    const size_t end = std::min(static_cast<size_t>(std::max(point, 0L)), text.length());
    return static_cast<int32_t>(CountLineBreaks(text.substr(0, end))) + 1;
}

bool TextEntryDialogEX_cls::FindFrom(const wxString& text, const wxString& needle, size_t from)
{
    // FindNext asks for one past the insertion point, which is beyond the text when the caret
    // stands at its end.
    if (from > text.length()) return false;
    const size_t found = text.find(needle, from);
    if (found == wxString::npos) return false;
    const long position = static_cast<long>(found);
    // An index into GetValue's text serves directly as an editor position. The focus moves to the
    // editor as well, so after a search from the search field the next one is started with Ctrl+F.
    editor_->SetInsertionPoint(position);
    editor_->ShowPosition(position);
    editor_->SetFocus();
    return true;
}

// With wrapped true the search stops at the end of the text instead of starting over. In "aXbX"
// with the caret at 1, a search for X begins at 2 and finds 3; the next begins at 4, finds nothing
// and wraps to 1.
bool TextEntryDialogEX_cls::FindNext(bool wrapped)
{
    if (!editor_) return false;
    const wxString needle = searchField_->GetValue();
    // An empty needle would match at any position, so the user is sent to the search field
    // instead.
    if (needle.empty()) {
        searchField_->SetFocus();
        return false;
    }
    const wxString text = editor_->GetValue();
    const long point = editor_->GetInsertionPoint();
    if (FindFrom(text, needle, static_cast<size_t>(std::max(point, 0L)) + 1)) return true;
    if (wrapped) return false;
    editor_->SetInsertionPoint(0);
    if (FindFrom(text, needle, 0)) return true;
    // Nothing was found in the whole text, so the caret returns to where it was before the wrap
    // moved it to 0.
    editor_->SetInsertionPoint(point);
    return false;
}

// Compares the texts themselves, so an edit that was taken back by hand no longer counts. Once the
// editor is gone the answer is false.
bool TextEntryDialogEX_cls::HasUnsavedEdits() const { return editor_ && editor_->GetValue() != keptText_; }

void TextEntryDialogEX_cls::MarkTextKept()
{
    if (editor_) keptText_ = editor_->GetValue();
}

void TextEntryDialogEX_cls::OnSearchButton(wxCommandEvent&) { FindNext(false); }

void TextEntryDialogEX_cls::OnSearchFieldKey(wxKeyEvent& event)
{
    if (event.GetKeyCode() == WXK_RETURN) {
        FindNext(false);
        return;
    }
    // Without Skip the key would end here and the field could not be typed into.
    event.Skip();
}

void TextEntryDialogEX_cls::OnEditorKey(wxKeyEvent& event)
{
    // Key-down events report letters in upper case whatever the Shift state, so 'F' covers both
    // cases.
    if (event.GetKeyCode() == 'F' && event.ControlDown()) {
        FindNext(false);
        return;
    }
    event.Skip();
}

void TextEntryDialogEX_cls::OnClose(wxCloseEvent& event)
{
    // The copy must be taken before the pointer is cleared. A second close event finds editor_
    // null and leaves the first copy alone. Skip then lets wxDialog do its own closing, which ends
    // ShowModal.
    if (editor_) savedText_ = editor_->GetValue();
    editor_ = nullptr;
    event.Skip();
}

void TextEntryDialogEX_cls::OnIdle(wxIdleEvent& event)
{
    event.Skip();
    if (!editor_) return;
    const int32_t line = GetCurrentLine();
    // Polling at idle time catches every way the caret can move, be it typing, a click or a
    // search. The label is touched only when the number changes, because idle events come often.
    if (line == lastLineShown_) return;
    lineIndicator_->SetLabel(LineIndicatorText(line));
    lastLineShown_ = line;
}

// The caller supplies fallback and must keep it alive as long as it uses the returned reference,
// which points to it when there is no shared dialog.
FileDialogEX& TextEntryDialogEX_cls::PrepareFileDialog(FileDialogEX& fallback)
{
    FileDialogEX* files = GetFileDialogEX();
    if (!files) {
        fallback.Create(this);
        files = &fallback;
    }
    // Message, wildcard and path are set on each call because the shared dialog may still carry
    // those of another use.
    files->SetMessage(wxT("Select Text Script"));
    files->SetWildcard(wildcard_);
    const wxString lastFile = LastTextFileItem().GetValue();
    if (NamesAFile(lastFile)) {
        const wxFileName last(lastFile);
        files->SetPath(last.GetPath(wxPATH_GET_VOLUME), last.GetFullName());
    } else {
        // Where the last file dialog was, with no name: neither "NONE" nor a
        // file of another kind is a text file to offer.
        files->ClearFileName();
    }
    return *files;
}

void TextEntryDialogEX_cls::OnOpen(wxCommandEvent&)
{
    FileDialogEX fallback;
    FileDialogEX& files = PrepareFileDialog(fallback);
    if (files.ShowModal() == wxID_CANCEL) return;
    const wxString path = files.GetPath();
    if (path.empty() || !wxFileName::FileExists(path)) return;
    std::string bytes;
    if (!ReadWholeFile(path, bytes)) {
        ShowMessageBox(this, _("The file could not be read:") + wxT("\n") + path, _("Open"));
        return;
    }
    if (!editor_) return;
    // Asked only after the file was read, so a file that cannot be read never makes the user
    // decide about his edits.
    if (HasUnsavedEdits() && !AskYesNo(this, _("Open"), _("The text was edited. Replace it with the file?"))) return;
    editor_->SetValue(EditorTextFromFile(DecodeTextFile(bytes)));
    MarkTextKept();
    LastTextFileItem().SetValue(path);
}

void TextEntryDialogEX_cls::OnSave(wxCommandEvent&)
{
    FileDialogEX fallback;
    FileDialogEX& files = PrepareFileDialog(fallback);
    files.SetStyle(FileDialogEX::kStyleSaveAskOverwrite);
    if (files.ShowModal() == wxID_CANCEL) return;
    const wxString path = files.GetPath();
    if (path.empty()) return;
    wxString text = GetValue();
    // Trims only the copy that is written; the editor keeps its trailing blanks and breaks. This
    // also removes the breaks EditorTextFromFile adds, so they do not pile up over repeated
    // opening and saving.
    text.Trim(true);
    std::string reason;
    const std::filesystem::path file(path.ToStdString(wxConvFile));
    if (WriteTextReplacing(file, text, &reason) == SaveFileResult::Saved) {
        // Done only after a successful save, so after a failed one the next Open still asks before
        // replacing the text.
        MarkTextKept();
    } else {
        ShowMessageBox(this, _("The file could not be written:") + wxT("\n") + path + wxT("\n") + wxString(reason),
                       _("Save"));
    }
    LastTextFileItem().SetValue(path);
}
