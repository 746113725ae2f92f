#pragma once
// What the parameter rows and their key strips ask of the parts around them.
//
// The rows sit inside the time-line window, which owns the rules of row
// selection and hiding; the point lists (lights, hot
// spots) make the point of an activated row current in their dialogs. Both
// are built elsewhere and plug in here: the window derives from
// TimeLineRowsHost_cls, the point lists from TimeLinePointList_cls, and
// SetTimeLineLinks stores them once at start-up. Until then the defaults
// below act on the row list alone, so rows work in tests and before the
// window exists.
//
// The "Show Numerical Values" preference (TimeLineShowValues) is on at start;
// the preference dialog binds it.
// GUI thread only.
#include <wx/string.h>

class ParametersPanelList_cls;

class TimeLinePointList_cls {
public:
    virtual ~TimeLinePointList_cls() = default;
    // Makes the point whose label is the name the current one; nothing when
    // no point has it.
    virtual void SelectByName(const wxString& name) = 0;
};

class TimeLineRowsHost_cls {
public:
    virtual ~TimeLineRowsHost_cls() = default;

    // The row list the strips preview and move keys through; may be null.
    virtual ParametersPanelList_cls* GetRowList() = 0;

    // Group edits of the selected rows, passed to the row list.
    virtual void SetTimeDependentOfSelected(bool flag);
    virtual void SetVisibleOfSelected(bool flag);
    virtual void SetKeysOfSelected(double time, double tolerance);
    virtual void DeleteKeysOfSelected(double time);
    // Hides every selected row and lays the rest out again.
    virtual void HideSelectedRows();
    // Refills the choice of hidden rows.
    virtual void RebuildPanelChoice() {}

    // A press on the strip with that window id: every row inactive, then the
    // strip's row becomes the active one, alone or (with Shift) added to the
    // selection. A press outside any strip only makes the rows inactive.
    virtual void OnRowPress(int stripId, bool shift);
    // Makes the labelled row active and selected, deselecting the others when
    // asked; nothing for a label no row has.
    virtual void SelectRow(const wxString& label, bool clearOthers);
};

// Stores the links (not owned; null for none).
void SetTimeLineLinks(TimeLinePointList_cls* lights, TimeLinePointList_cls* hotSpots, TimeLineRowsHost_cls* window);
TimeLinePointList_cls* GetTimeLineLights();
TimeLinePointList_cls* GetTimeLineHotSpots();
TimeLineRowsHost_cls* GetTimeLineWindow();

// The "Show Numerical Values" preference: whether key strips print the
// parameter's value at the current time.
bool& TimeLineShowValues();
