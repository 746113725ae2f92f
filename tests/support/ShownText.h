#pragma once
// What a field shows, read from GTK itself rather than through wx.
//
// wx answers a multi-line field's GetValue from the buffer it keeps, which
// need not be the buffer GTK's text view shows (a freeze swaps in another);
// a field can so hold a text wx reports while the screen shows nothing. These
// read the text the widget on screen holds: the text view's own buffer, the
// entry of a text field, spin control or combo box, and check that the
// field's pixels carry something besides its background.
//
// GTK is looked up at run time, as in GtkLookUp.h. GUI thread only.
#include <string>

#include <wx/string.h>

class wxWindow;

namespace vxtest {

// Whether the window is a field whose text GTK can be asked for: a wx text
// control, spin control or combo box (or a panel holding one, such as a path
// field).
bool HasShownText(wxWindow* window);

// The text the field's GTK widget holds: for a multi-line text control the
// buffer its text view shows, else the entry's text (a spin control's, a
// combo box's own entry). Empty when the window is none of those.
wxString ShownText(wxWindow* window);

// For a multi-line text control: whether the text view shows the buffer wx
// keeps the control's text in, and draws and takes keys (sensitive and not
// held frozen). True for every other window. What differs goes into `why`.
bool ShowsItsOwnBuffer(wxWindow* window, std::string& why);

// How many of the field's pixels, as the X server shows them, differ clearly
// from the colour most of them have (its background): a field drawn with a
// text has its glyphs, a field left undrawn has none. -1 when the window
// cannot be read.
int InkPixels(wxWindow* window);

} // namespace vxtest
