#pragma once
// Lays a panel of rows out again after a row changed what it shows (a row
// added, removed, moved, folded or refilled), and lets the windows around it
// follow: the panel's sizer, its parent's sizer and a repaint of the parent,
// then the grandparent fitted to its contents and the window around that laid
// out.
//
// Sizes are cached along the way: the panel's best size is invalidated first
// (which reaches its parents), so a notebook around it measures its pages
// again. A grandparent that scrolls is not fitted itself, which would grow
// it past its own parent with no scroll bar to show; its virtual size is
// fitted instead, so its scroll range reaches the last row.
// GUI thread only.
class wxWindow;

void RelayoutPanel(wxWindow* panel);
