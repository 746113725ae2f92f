#pragma once
// One parameter row of the time line: from left to right a clock icon that
// switches the parameter's time dependence, a button to the previous key, a
// check box that shows whether a key stands at the current time and inserts
// or removes it, a button to the next key, an eye icon that shows or hides
// the parameter in the 3D views, and the parameter's key strip.
//
// A row is found by its label ("[Cam XYZ]", "[HSpot]2", a filter entry's
// name), which its strip draws. A row without a parameter shows "Not
// Assigned" and disabled controls until SetParameter binds one.
//
// The icons and the key box act on every selected row when their row is
// selected, else on their own row. The key box of a row outside the selection
// first adds the row to it (as a Shift click on its strip would) and then
// keys, or deletes at, the current time on all selected rows, so the row
// itself is always edited. Each of these edits is one undo step; visibility
// is not undoable. Clicks on the strip and on the icons go on to the row list
// and the time-line window, which select rows.
// GUI thread only.
#include <cstdint>

#include <wx/checkbox.h>
#include <wx/panel.h>

#include "widgets/WidgetCommon.h"

class BitmapPanel_cls;
class Parameter_cls;
class ParametersPanelList_cls;
class TimeLinePanel_cls;
class TimeLineRowsHost_cls;
class wxBitmapButtonEX;
class wxBoxSizer;

class ParametersPanel_cls : public wxPanel, public WidgetCommon_cls {
public:
    static constexpr int kStripHeight = 16;

    ParametersPanel_cls(Parameter_cls* parameter, ParametersPanelList_cls* list, const wxString& label, bool shown,
                        const wxPoint& position = wxDefaultPosition, const wxSize& size = wxDefaultSize);

    void SetParameter(Parameter_cls* newParameter);
    Parameter_cls* GetParameter() const { return parameter; }
    TimeLinePanel_cls* GetStrip() const { return strip; }
    BitmapPanel_cls* GetTimeIcon() const { return timeIcon; }
    BitmapPanel_cls* GetEyeIcon() const { return eyeIcon; }
    wxBitmapButtonEX* GetPrevButton() const { return prevButton; }
    wxBitmapButtonEX* GetNextButton() const { return nextButton; }
    wxCheckBox* GetKeyCheckBox() const { return keyCheckBox; }
    ParametersPanelList_cls* GetList() const { return list; }

    // The width of the controls before the strip, as they need it, and the
    // width they are given: every row's strip starts where the time line's
    // own strips above the rows start.
    int GetNaturalLeadWidth() const;
    void SetLeadWidth(int width);

    void UpdateIcons();
    void UpdateControls();
    bool HasKeyAt(double t) const;
    void ToggleKeyCheckBox();
    // The time-line window this row's edits go through: the registered one
    // when it holds this row's list, else one acting on the list alone.
    TimeLineRowsHost_cls& Host() const;

private:
    // Enabled states and the key box, changed only where they differ.
    void ApplyControlStates();
    // Whether the key box, the key buttons and the icons show that state.
    bool ShowsControlStates() const;
    void OnPaint(wxPaintEvent& event);
    void ForwardKey(wxKeyEvent& event);
    void OnIconClick(wxMouseEvent& event);
    void ForwardAndSkip(wxMouseEvent& event);
    void OnPrevKey(wxCommandEvent& event);
    void OnNextKey(wxCommandEvent& event);
    void GoToTime(double t);
    void OnKeyCheckBox(wxCommandEvent& event);

    // Fields after the bases, in order.
    Parameter_cls* parameter;
    ParametersPanelList_cls* list;
    TimeLinePanel_cls* strip = nullptr;
    BitmapPanel_cls* timeIcon = nullptr;
    BitmapPanel_cls* eyeIcon = nullptr;
    wxBitmapButtonEX* prevButton = nullptr;
    wxBitmapButtonEX* nextButton = nullptr;
    wxCheckBox* keyCheckBox = nullptr;
    wxBoxSizer* lead = nullptr;
    int32_t paintedWidth = 0;
    int32_t paintedHeight = 0;
};

// The time-line window hides every selected row and refills its choice of
// hidden rows (the strip menu's "Hide this panel").
void HideSelectedRowsFromMenu(TimeLineRowsHost_cls& window);
