#pragma once
// The stack of parameter rows in the time-line window, with their labels.
//
// Rows are found by their list label or by their strip's name (the same text
// while rows are renamed only through RenamePanel); lookups that find nothing
// answer null or 9999, and the operations built on them do nothing. The list
// keeps the selection of rows (a strip is selected, one of them active) and
// runs the group edits on the selected rows: keys at a time, time
// dependence, visibility, moving keys with a drag. Each group edit is one
// undo step; rows without a parameter are skipped.
//
// Mouse and key events that reach the list are queued to its parent (the
// time-line window). The list holds the scene time the rows' key buttons move
// (may be null: the buttons then only publish nothing).
// GUI thread only.
#include <cstdint>
#include <vector>

#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/string.h>

class Parameter_cls;
class ParametersPanel_cls;
class SceneTime_cls;
class TimeLinePanel_cls;

class ParametersPanelList_cls : public wxPanel {
public:
    static constexpr int kNotFound = 9999;

    explicit ParametersPanelList_cls(wxWindow* parent, SceneTime_cls* sceneTime = nullptr);

    SceneTime_cls* GetSceneTime() const { return sceneTime; }

    ParametersPanel_cls* AddPanel(Parameter_cls* parameter, const wxString& label);
    // The widest lead (the controls before the strip) a row needs, and the
    // lead width every row, present and added later, is given.
    int GetNaturalLeadWidth() const;
    void SetLeadWidth(int width);
    void RelayoutPanels();
    int32_t GetPanelCount() const { return static_cast<int32_t>(rows.size()); }
    ParametersPanel_cls* GetPanelAt(int32_t i) const;
    ParametersPanel_cls* FindPanel(const wxString& label) const;
    int32_t FindPanelIndex(const wxString& label) const;
    int32_t FindIndexByWindowId(int id) const;
    // Empty text and id -1 for an index that is no row's.
    wxString GetLabelAt(int32_t i) const;
    int GetStripIdAt(int32_t i) const;
    wxString GetActiveLabel() const;
    ParametersPanel_cls* GetActivePanel() const;
    bool IsPanelActive(const wxString& label) const;
    void SelectPanel(const wxString& label);
    void SelectPanelAt(int32_t i);
    void ClearSelection(bool exclusive);
    void RenamePanel(const wxString& oldLabel, const wxString& newLabel);
    void SetPanelParameter(const wxString& label, Parameter_cls* parameter);
    void RemovePanel(const wxString& label);
    // The row at the index alone, whatever its label.
    void RemovePanelAt(int32_t i);
    void HideSelectedPanels();
    std::vector<wxString> CollectHiddenLabels();
    void MarkKeyFrames(std::vector<uint8_t>& marks, int32_t frameCount);
    void UpdateRows();
    void RefreshPanels();
    void RescaleKeysOfAllRows(double factor);
    void MoveSelectedKeysOfOthers(double dt, const TimeLinePanel_cls* strip);
    void SetDragPreview(bool state, double start, double current);
    void SetKeysOfSelected(double t, double tolerance);
    void DeleteKeysOfSelected(double t);
    void SetTimeDependentOfSelected(bool flag);
    void SetVisibleOfSelected(bool flag);

private:
    void ForwardMouse(wxMouseEvent& event);
    void ForwardKeyDown(wxKeyEvent& event);

    SceneTime_cls* sceneTime;
    wxBoxSizer* sizer;
    std::vector<ParametersPanel_cls*> rows;
    std::vector<wxString> labels;
    int leadWidth = 0;

    wxDECLARE_EVENT_TABLE();
};
