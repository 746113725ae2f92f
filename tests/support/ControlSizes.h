#pragma once
// Whether the controls of a window show what they are, asked of GTK itself.
//
// wx places every control at the size the program gives it, whatever GTK
// needs to draw it: a button narrower than its frame and padding draws no
// label, a check box or spin button below its least size makes GTK log a
// critical, and a typed field narrower than its text shows a cut number
// ("0.3" for 0.37) that reads as another value. These walk GTK's own widget
// tree under a top-level window (the parts GTK builds inside a control
// included), so whatever a window holds, from any code, is looked at.
//
// GTK is looked up at run time, as in GtkLookUp.h. GUI thread only.
#include <string>
#include <vector>

class wxWindow;

namespace vxtest {

// One line for each shown GTK widget under the window that is laid out
// smaller than GTK's least size for it, and for each shown entry (a text
// field's, a spin button's, a combo box's) whose text is wider or taller
// than the room the entry gives it. Each line names the widget, the wx
// control it belongs to and the sizes. Empty when every control is whole
// (or without GTK).
std::vector<std::string> ControlsCutIn(wxWindow* top);

// One line, as above, for each widget of the GTK type (its name, such as
// "GtkCheckButton"; every type when empty) in any of the process's windows
// that GTK has laid out smaller than its least size, shown or not yet: the
// widgets a layout message of GTK's (which names only a type) is about.
std::vector<std::string> SqueezedWidgets(const std::string& type);

// The notebooks under the window, each with its page count, so that a walk
// can show every page in turn.
struct NotebookPages {
    wxWindow* notebook;
    int pages;
};
std::vector<NotebookPages> NotebooksIn(wxWindow* top);

// The control as the X server shows it: RGB bytes, rows top first, of its
// GTK widget's whole allocation, whoever drew it. Empty when it cannot be
// read (not shown, or no display).
std::vector<unsigned char> ShownPixels(wxWindow* control, int& width, int& height);

// Clicks the tab of the notebook's page through the X server, as a user
// does, and waits until the page shows; false when it did not come.
bool ClickNotebookTab(wxWindow* notebook, int page);

} // namespace vxtest
