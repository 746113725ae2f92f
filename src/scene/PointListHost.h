#pragma once
// What a point list (hot spots, lights) asks of the main window: whether a
// point's time-line row is the active one, and a re-evaluation of the
// time-dependent parameters before the next paint after a point was edited.
// The main window implements it; a point list attached to a window that does
// not (a test frame) is given one with MultiPointInput_cls::SetHost.
// GUI thread only.
#include <wx/string.h>

class PointListHost_cls {
public:
    virtual ~PointListHost_cls() = default;
    // Whether the time-line row of the label is the active one.
    virtual bool IsParameterSelected(const wxString& label) = 0;
    // The next paint brings the time-dependent parameters to the current time.
    virtual void RequestReevaluation() = 0;
};
