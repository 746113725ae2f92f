#pragma once
// The modal "Edit path" dialog of the sequence opener: the first file of a
// numbered sequence, the first and last numbers (greyed where the caller
// does not let them be edited), and "Reference", which asks the main window
// for a file picker (command 6519) while the dialog stays open; a file
// chosen there appears in the path field at once.
//
// One dialog serves the program's opener; it is made on the first showing,
// as a child of the main window, and goes with it.
// GUI thread only.

class MultiNumericalInputs_cls;

// Installs the dialog as the opener's way to ask.
void InstallSequenceOpenerDialog();

// The dialog once made (null before the first showing and after its window went).
MultiNumericalInputs_cls* GetSequenceOpenerDialog();
