#pragma once
// What the tests watch in GTK itself, below every wx path.
//
// The program notes the writes of its own controls (core/PaintGuard.h), but a
// control is also written by wx's own calls (Enable, a combo box's Clear and
// Append, a check box's validator) and by plain wx controls. Every such write
// ends in GTK as a signal of the widget or of its model: a sensitivity
// change, text inserted into or deleted from an entry's or a text view's
// buffer, a row of a list store, a toggle, a slider's or spin button's value,
// a notebook page. WatchToolkitWrites hooks those signals once for the whole
// process and notes each emission as a control write, so one made while a
// window paints reaches the installed handler like the program's own.
//
// GTK's critical messages (a failed check inside GTK, such as a text view
// asked to scroll to a mark of another buffer) are the toolkit telling of a
// fault that may crash it the next time, and its layout warnings (a widget
// laid out below the least size it needs to be drawn whole) of a control
// the user sees cut or blank. FailOnToolkitCriticals makes each one fail the
// running test, with the message and, for a layout message, the controls
// laid out too small (support/ControlSizes.h). GTK writes most of them as
// structured messages, which pass by every handler of a domain and reach
// only GLib's one log writer of the process: FailOnToolkitCriticals takes it
// (nothing else may set one), once, before GTK starts, so that what GTK
// logs while it starts fails too. Other messages go on to GLib's own writer.
//
// GTK is looked up at run time, as in GtkLookUp.h. Both do nothing without
// GTK. GUI thread only.
#include <string>

namespace vxtest {

void WatchToolkitWrites();
void FailOnToolkitCriticals();

// Whether a message of GTK's tells of a widget laid out below the least
// size it is drawn whole in (a program's log read as text is checked with it).
bool TellsOfASqueeze(const std::string& message);

} // namespace vxtest
