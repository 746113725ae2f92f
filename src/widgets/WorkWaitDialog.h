#pragma once
// A small modal box shown while work the user waits for runs on worker
// threads: a line naming the work, a gauge of its percent and a Cancel.
//
// The box runs its own modal event loop, so the window paints, and commands
// and work handed to the GUI thread run, while the work goes on; input to the
// other windows waits until it ends. The work is asked every 50 ms whether it
// is done and how far it got. Cancel (or Escape, or closing the box) only
// asks the work to stop: the box stays until the work has ended, so the
// caller never returns while a worker still writes into what it owns.
// Work that ends within a moment shows no box at all.
//
// GUI thread only.
#include <atomic>
#include <functional>

#include <wx/string.h>

class wxWindow;

void WaitForWorkShowingProgress(wxWindow* parent, const wxString& title, const std::function<bool()>& done,
                                const std::function<int()>& percent, std::atomic<bool>& stop);
