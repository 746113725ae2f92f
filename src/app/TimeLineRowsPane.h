#pragma once
// The lower pane of the main window: the scrollable stack of parameter rows,
// standing in for the time-line window until that window is built around it.
//
// It holds the fixed rows of the scene ("[Time Remap]", "[Cam XYZ]",
// "[Cam YPR]", "[Anc XYZ]", "[Parallax]", "[Box Size]", "[Box Rotate]",
// "[Alpha]"; rows whose parameter is bound later show "Not Assigned"), takes
// the rows of the filter entries and of the parameter lists, and answers
// what the scene time, the data controller and the rows ask of the time-line
// window: refreshes, showing rows, binding parameters and selecting rows by
// presses on their strips (a plain press makes the row the only selected
// one, Shift adds it). Key presses that reach it are queued to the top-level
// window, whose shortcut table handles them.
//
// The pane registers itself with the data controller, the scene time, the
// filter framework, the parameter lists and the rows' links when built, and
// removes every registration when destroyed.
// GUI thread only.
#include <cstdint>
#include <vector>

#include <wx/scrolwin.h>

#include "animation/MultiParameters.h"
#include "animation/SceneTimeLinks.h"
#include "animation/TimeLineRowLinks.h"
#include "filters/FilterGlobals.h"

class DF3SeqCtrl_cls;
class ParametersPanelList_cls;
class SceneTime_cls;

class TimeLineRowsPane_cls : public wxScrolledWindow,
                             public TimeLineRowsHost_cls,
                             public TimeLineLink_cls,
                             public FilterTimeLine_cls {
public:
    // The fixed rows' parameters that exist when the pane is built.
    struct FixedParameters {
        Parameter_cls* boxSize = nullptr;
        Parameter_cls* boxRotate = nullptr;
        Parameter_cls* alpha = nullptr;
    };

    // The scene time (and the data controller, when given) must outlive the pane.
    TimeLineRowsPane_cls(wxWindow* parent, SceneTime_cls& sceneTime, DF3SeqCtrl_cls* dataController,
                         const FixedParameters& fixed);
    ~TimeLineRowsPane_cls() override;

    ParametersPanelList_cls* GetRowList() override { return rows; }

    // ---- the scene time and the main window
    void RefreshTimeLine(bool relayout) override;
    void RefreshParameterPanels() override;
    void ShowRow(const wxString& label, bool show) override;
    std::vector<Parameter_cls*> ShownParameters() override;
    void SelectRow(const wxString& label) override;
    void UpdateScrollbars() override;
    void SetRowParameter(const wxString& label, Parameter_cls& parameter) override;
    using TimeLineRowsHost_cls::SelectRow;

    // ---- the filter entries
    ParametersPanel_cls* AddPanel(Parameter_cls& parameter, const wxString& label) override;
    void RemovePanel(const wxString& label) override;
    void ConnectRowEvents() override {}

private:
    // The parameter lists' view of the rows.
    class ListRows : public MultiParameterRows_cls {
    public:
        explicit ListRows(TimeLineRowsPane_cls& pane) : pane(pane) {}
        void ClearSelection(bool exclusive) override;
        void AddPanel(Parameter_cls& parameter, const wxString& label) override { pane.AddPanel(parameter, label); }
        void RemovePanel(const wxString& label) override { pane.RemovePanel(label); }
        void SetPanelParameter(const wxString& label, Parameter_cls& parameter) override
        {
            pane.SetRowParameter(label, parameter);
        }
        void RenamePanel(const wxString& oldLabel, const wxString& newLabel) override;
        void SelectPanel(const wxString& label) override { pane.SelectRow(label, true); }
        void HideSelectedPanels() override { pane.HideSelectedRows(); }
        void ConnectRowEvents() override {}
        void RelayoutRows() override { pane.Relayout(); }

    private:
        TimeLineRowsPane_cls& pane;
    };

    void Relayout();
    void MarkKeyFrames();
    void OnRowMouseDown(wxMouseEvent& event);
    void OnKeyDown(wxKeyEvent& event);

    SceneTime_cls& sceneTime;
    DF3SeqCtrl_cls* dataController;
    ParametersPanelList_cls* rows;
    ListRows listRows;
};
