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
// fault that may crash it the next time. FailOnToolkitCriticals makes each
// one fail the running test, with the message.
//
// GTK is looked up at run time, as in GtkLookUp.h. Both do nothing without
// GTK. GUI thread only.
namespace vxtest {

void WatchToolkitWrites();
void FailOnToolkitCriticals();

} // namespace vxtest
