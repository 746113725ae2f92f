#pragma once
// Sizes that let a control show what it is.
//
// wx gives a control exactly the size its caller asks for, and GTK then draws
// the control in that room whatever it needs: a button narrower than its
// frame and padding draws no label, a check box or spin button below its
// least size makes GTK log criticals, and a typed field narrower than its
// text shows a cut number ("0.3" for 0.37) that reads as another value. A
// width or height from a layout table is therefore the least a control takes,
// never a cut: these raise it to what the control needs. GUI thread only.
class wxControl;
class wxString;
class wxWindow;

// Raises the control's least size, each way, to its best size (for a
// toolkit control, the room GTK asks for to draw it whole). A larger size
// the control was given stays.
void FitToBestSize(wxWindow* control);

// Raises a typed field's least width to what shows `widest` whole inside
// the field's frame and padding.
void FitToText(wxControl* field, const wxString& widest);

// Raises the control's least height to the height GTK itself asks for, where
// wx answers with the size the control was given: a multi-line field lower
// than its frame and its scroll bar's least height draws the bar cut.
void FitToToolkitHeight(wxControl* control);
