#pragma once
// Answering the toolkit's own modal dialogs (colour and file choosers) as a
// user would, from a timer that runs inside their modal loop.
//
// GTK is looked up at run time: the toolkit has it loaded, the tests do not
// link it. A guard timer answers Cancel and fails the test when nothing else
// ended the dialog, so a test never hangs on a dialog left open.
#include <functional>
#include <string>

class wxWindow;

namespace vxtest {

// GTK's responses of a native dialog, as a click on its button gives them.
inline constexpr int kGtkResponseOk = -5;
inline constexpr int kGtkResponseCancel = -6;
// The file chooser's Open or Save button.
inline constexpr int kGtkResponseAccept = -3;

// The dialog is a window or its GTK widget.
void RespondToNativeDialog(wxWindow* dialog, int response);
void RespondToNativeDialog(void* handle, int response);
// Puts the colour (0..255 each) into a shown colour dialog (its GTK widget).
void ChooseNativeColour(void* handle, int red, int green, int blue);
// The GTK widget of the colour dialog (or the file dialog) on screen now,
// or null.
void* FindShownColourDialog();
void* FindShownFileChooser();
// The toolkit's message box (a question or a notice) on screen now, or null.
void* FindShownMessageDialog();
// The middle of a shown native dialog (its GTK widget) on the screen; false
// when GTK cannot say.
bool NativeDialogMiddle(void* handle, int& x, int& y);
// Puts the pointer over the middle of a shown native dialog (its GTK widget)
// and lets the loop run until GTK has the dialog active: without a window
// manager the keys go to the window under the pointer, as they do to a
// dialog a user looks at. False, with a test failure, when the dialog never
// became active within the wait limit.
bool PointAtNativeDialog(void* handle);
// The name in a shown save dialog's name field (its GTK widget), and typing
// another one into it.
std::string FileChooserName(void* handle);
void TypeFileChooserName(void* handle, const std::string& name);
// The folder a shown file dialog is in.
std::string FileChooserFolder(void* handle);
// Selects the file in a shown open dialog, as a click on it does, and the
// file selected now (empty when none is, yet: the folder loads on its own).
void SelectInFileChooser(void* handle, const std::string& path);
std::string FileChooserSelection(void* handle);

// GTK's file chooser arms a timer of its own when its name field is set (a
// save dialog offering a name), and that timer, when it runs after the dialog
// is gone, works on the destroyed chooser (GTK's critical messages). A user
// never answers before it ran; a test answering a file dialog (a window, or
// its GTK widget) lets the loop run until the chooser has nothing pending.
void LetFileChooserSettle(wxWindow* dialog);
void LetFileChooserSettle(void* handle);

// Runs `show` (which opens a modal dialog and answers its result); `during`
// runs from a timer once the modal loop is up, `giveUp` from the guard.
int ShowWithTimer(const std::function<int()>& show, const std::function<void()>& during,
                  const std::function<void()>& giveUp);

// Runs `open` (which shows the colour dialog whose GTK widget is `shown`),
// puts the colour into the dialog and answers OK, or Cancel when `ok` is
// false; true when that dialog was the one on screen.
bool AnswerColourDialog(void* shown, const std::function<void()>& open, int red, int green, int blue, bool ok);

} // namespace vxtest
