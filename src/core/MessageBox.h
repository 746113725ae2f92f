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
// An OK box with the icon the style names (wxOK | wxICON_ERROR, ...).
void ShowMessageBoxStyled(wxWindow* parent, const wxString& caption, const wxString& text, long style);

// printf-style boxes with the information icon and no parent; the formatted
// text is cut to 1023 characters.
void ShowMessageBoxF(wxWindow* unused, const char* caption, const char* format, ...)
    __attribute__((format(printf, 3, 4)));
void ShowMessageBoxFW(wxWindow* unused, const wxString& caption, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// Shows the text like ShowMessageBoxStd, then ends the process at once with a
// non-zero status: nothing is saved, no window is closed.
[[noreturn]] void FatalErrorExit(wxWindow* parent, const char* caption, const char* text);

// Boxes from paint, idle and size handlers.
//
// A modal box runs its own event loop. Opened from a paint or an idle step,
// that loop paints and idles again, so the code that reported runs inside
// itself and may meet the same cause again: box over box, or a box after every
// OK. While a DeferredMessageBoxes scope is open (the views' paint, the main
// window's idle step and the size handlers open one), and while any paint
// runs (core/PaintGuard.h), the OK boxes above are
// not shown at once: each is handed to the GUI thread through the presenter's
// CallAfter and shown after the handler has returned. A box equal to one that
// is still waiting or open (same caption, text and style) is dropped, so a
// cause met at every paint while its box is up gives one box; the code that
// meets a cause keeps it from coming back after the box is closed (a failed
// frame or texture remembers its file). Questions and FatalErrorExit still
// show at once: their answer is needed now.
class DeferredMessageBoxes {
public:
    DeferredMessageBoxes();
    ~DeferredMessageBoxes();
    DeferredMessageBoxes(const DeferredMessageBoxes&) = delete;
    DeferredMessageBoxes& operator=(const DeferredMessageBoxes&) = delete;
};

// True while a DeferredMessageBoxes scope is open or a paint runs.
bool AreMessageBoxesDeferred();

// An OK box shown after the running handler returns, whatever scope is open,
// and dropped while an equal one waits or is open. Callable from any thread;
// the parent is kept only on the GUI thread, and only while it lives.
void ShowMessageBoxLater(wxWindow* parent, const wxString& text, const wxString& caption);

// The buffer size of the formatted boxes, terminator included.
constexpr int kMessageBoxFormatBuffer = 1024;
