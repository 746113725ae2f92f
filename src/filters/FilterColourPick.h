#pragma once
// A colour setting of a filter entry chosen in the program's colour dialog,
// recorded as one undo step.
//
// The dialog opens at the colour (each channel times 255, cut); OK stores
// its choice divided by 255, Cancel leaves the colour alone. The request to
// place the dialog is only a request: GTK may put it elsewhere. Without the
// program's dialog (tools, some tests) a dialog of its own is made for the
// one use.
// GUI thread only.
class FilterBase_cls;
class wxWindow;

// Answers whether the colour changed; when it did and `record` is set, the
// entry's record edit is on the history (undo gives the old colour back).
// A colour chosen inside an advanced dialog is not recorded here: the
// dialog's OK records all its edits as one step.
bool PickEntryColour(FilterBase_cls& entry, float rgb[3], wxWindow* parent, int x = -1, int y = -1,
                     bool record = true);
