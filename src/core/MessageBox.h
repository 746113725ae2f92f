#pragma once
// The message and question boxes through which the program reports failures.
//
// Argument order matters and differs: ShowMessageBox takes the text before the
// caption, every other function the caption before the text. Narrow strings
// are the program's 8-bit strings (UTF-8, or an older code page decoded
// leniently). Everything is shown through the installed UserPresenter, on the
// GUI thread only.
#include <wx/string.h>

class wxWindow;

// Yes/No with a question icon; true when the user pressed Yes.
bool AskYesNoStd(wxWindow* parent, const char* caption, const char* text);
bool AskYesNo(wxWindow* parent, const wxString& caption, const wxString& text);

// A whole number within min..max from the number dialog; -1 when cancelled.
long AskNumber(wxWindow* parent, const wxString& message, const wxString& prompt, const wxString& caption, long value,
               long min, long max);

// OK box without an icon.
void ShowMessageBoxStd(wxWindow* parent, const char* caption, const char* text);
void ShowMessageBox(wxWindow* parent, const wxString& text, const wxString& caption);

// printf-style boxes with the information icon and no parent; the formatted
// text is cut to 1023 characters.
void ShowMessageBoxF(wxWindow* unused, const char* caption, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
void ShowMessageBoxFW(wxWindow* unused, const wxString& caption, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// Shows the text like ShowMessageBoxStd, then ends the process at once with a
// non-zero status: nothing is saved, no window is closed.
[[noreturn]] void FatalErrorExit(wxWindow* parent, const char* caption, const char* text);

// The buffer size of the formatted boxes, terminator included.
constexpr int kMessageBoxFormatBuffer = 1024;
