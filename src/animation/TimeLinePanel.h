#pragma once
// The key strip of a parameter row: one parameter's keys over the visible part
// of the scene, edited with the mouse and the keyboard.
//
// Scale. The strip stands on the time line's pixel scale (14-pixel margins),
// over the active area published by the scene time: time t lies at
// x(t) = (t - aS) / (aE - aS) * (w - 28) + 14, in single precision and
// truncated, the same pixel every time-line strip gives it. Keys are hit
// within three pixels. A strip no wider than its margins draws its name only
// and hits no key, since the time per pixel would divide by zero.
//
// Mouse. A left press selects the key under it (without Shift the others are
// dropped unless it was selected already; on the active strip a press on
// empty space drops them all). Ctrl retypes the selected keys: a HERMITE
// (AUTO) key makes them LINEAR, any other HERMITE (AUTO); Ctrl+Alt makes
// them STEP. A press on a key of a time-dependent parameter starts a key
// drag: the pointer's time snaps to frames (with Shift to the nearest
// key-frame mark within a hundredth of the active area), every selected strip
// previews the move, and the release moves the selected keys of all selected
// strips in one undo step, unless the pointer left the band from two strip
// heights above to three below. Any other press sweeps: the release selects
// the keys between the press and the release. A lost capture ends a drag
// with nothing moved. Presses the strip does not take for itself (and
// presses on an inactive strip) go on to the row, and so to the time-line
// window, which selects rows.
//
// Keys. Delete deletes the selected keys; Ctrl+C, Ctrl+X and Ctrl+V copy,
// cut and paste them through the system clipboard. Every other key goes on to
// the row list and from there to the main window's shortcuts.
//
// Every edit is one step of the undo history; an edit that changes nothing
// pushes nothing. After an edit the strip asks the main window for a full
// refresh (6103).
// GUI thread only.
#include <cstdint>
#include <vector>

#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/string.h>

#include "animation/TLPanelBase.h"
#include "widgets/FocusKeys.h"

class MultiNumericalInputs_cls;
class Parameter_cls;
class ParametersPanel_cls;
class ParametersPanelList_cls;
class wxDC;

class TimeLinePanel_cls : public wxPanel, public TLPanelBase_cls, public KeyTaker_cls {
public:
    static constexpr int kInsertRemoveKeyId = 6587;
    static constexpr int kEditKeyId = 6588;
    static constexpr int kHidePanelId = 6586;
    static constexpr int kNothingId = 6589;
    static constexpr int kForwardId = 6590;
    static constexpr int kFullRefreshCommand = 6103;

    TimeLinePanel_cls(Parameter_cls* parameter, ParametersPanel_cls* row, const wxString& name,
                      const wxPoint& position = wxDefaultPosition, const wxSize& size = wxDefaultSize);
    ~TimeLinePanel_cls() override;

    void SetParameter(Parameter_cls* newParameter) { parameter = newParameter; }
    Parameter_cls* GetParameter() const { return parameter; }
    ParametersPanel_cls* GetRow() const { return row; }
    const wxString& GetStripName() const { return name; }
    void SetStripName(const wxString& newName) { name = newName; }

    void SetSelected(bool makeActive, bool exclusive);
    bool IsActive() const { return active != 0; }
    bool IsSelected() const { return selected != 0; }
    // Drops the strip from the selection without touching its keys.
    void Deselect()
    {
        active = 0;
        selected = 0;
    }

    void UpdatePopupMenu();
    wxMenu* GetPopupMenu() const { return popupMenu; }
    void EditKey();
    // The key value dialog, run modally at the reference (the strip's screen
    // position by default) plus (x, y). From the default reference it edits
    // the hit key, else the value at the current time; OK stores one key as
    // one undo step. Nothing without a parameter.
    void EditKeyValues(int x, int y, const wxPoint& reference = wxDefaultPosition);
    void BuildKeyDialogItems(MultiNumericalInputs_cls& dialog, int32_t frameNumber);
    // Shows the inputs the chosen type uses and fills its tangents.
    void UpdateKeyDialogItems(MultiNumericalInputs_cls& dialog);
    // Menu event 6590 is passed to the target under the id.
    void SetForwardTarget(wxEvtHandler* target, int id)
    {
        forwardTarget = target;
        forwardId = id;
    }

    // The drag shown by another strip's drag (0 ends it).
    void SetDragPreview(bool state, double start, double current);
    bool IsDragging() const { return dragState != 0; }
    int32_t GetHitKey() const { return hitKey; }
    void SetHitKey(int32_t key) { hitKey = key; }

    // The picture on a device context of the client size.
    void Render(wxDC& dc);

    // The scale over the current size and the published active area.
    double TimeAtX(int x) const;
    int XOfTime(double t) const;
    // Three pixels in time; 0 when the strip is too narrow.
    double HitTolerance() const;
    // The value text at the current time ("1.5", or "[ 1, 2, 3 ] ").
    static wxString ValueText(Parameter_cls& parameter, double t);
    // Where a Shift drag to the time lands: the snapped time, moved onto a
    // key-frame mark when one lies within reach.
    double SnapToMarks(double t);

private:
    ParametersPanelList_cls* RowList() const;
    void ScaleFromClient();
    void OnPaint(wxPaintEvent& event);
    void OnMouse(wxMouseEvent& event);
    void OnLeftDown(wxMouseEvent& event, double t, bool& refresh);
    void OnDrag(wxMouseEvent& event, double t);
    void OnLeftUp(wxMouseEvent& event, double t, bool& refresh);
    void OnKeyDown(wxKeyEvent& event);
    // Delete and Ctrl+C, Ctrl+X, Ctrl+V, while the strip shows a parameter.
    bool TakesKey(const wxKeyEvent& event) const override;
    void OnCaptureLost(wxMouseCaptureLostEvent& event);
    void EndPreviews();
    void OnInsertRemoveKey(wxCommandEvent& event);
    void OnEditKey(wxCommandEvent& event);
    void OnHidePanel(wxCommandEvent& event);
    void OnForwardMenu(wxCommandEvent& event);

    // Fields after the bases, in the order of the strip record.
    Parameter_cls* parameter;
    ParametersPanel_cls* row;
    wxString name;
    wxEvtHandler* forwardTarget = nullptr;
    int32_t forwardId = 0;
    wxMenu* popupMenu = nullptr;
    int32_t lastX = 0;
    int32_t lastY = 0;
    uint8_t active = 0;
    uint8_t selected = 0;
    uint8_t pressed = 0;
    uint8_t dragState = 0;
    uint8_t inBand = 0;
    // Set by a press that hit a key of a time-dependent parameter: only such
    // a press drags keys.
    uint8_t keyDrag = 0;
    int32_t hitKey = -1;
    int32_t snapFrame = 0;
    double pressTime = 0.0;
    double dragCurrent = 0.0;
    double dragStart = 0.0;

    // The key value dialog's working values, kept while it is open.
    std::vector<double> editValues;
    std::vector<double> editTangent1;
    std::vector<double> editTangent2;
    int32_t editType = 0;
    int32_t editFrame = 0;
    // The key the type and tangents come from while the dialog edits a hit
    // key away from the current time; -1 takes them from the current time.
    int32_t editSourceKey = -1;
};
