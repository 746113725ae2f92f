#pragma once
// The time-line window: the lower pane of the main window, holding the three
// time-line strips (active area, ticks, memory), the current-frame and
// scene-length fields, the two zoom buttons, the "Panel" choice that brings
// hidden rows back, and the scrolled stack of parameter rows.
//
// There is one such window. It is built in the data controller's owner
// window (the main window's splitter) with the eight fixed rows, all hidden
// at first: "[Time Remap]", "[Cam XYZ]", "[Cam YPR]", "[Anc XYZ]",
// "[Parallax]", "[Box Size]", "[Box Rotate]", "[Alpha]". Parameter lists and
// key-framed filter entries add, rename and remove their rows through it.
// Every part that talks to the time line reaches this one window: it is the
// scene time's and the data controller's time-line link, the parameter
// lists' and the filter entries' row list, the rows' host and the memory
// strip's selection. The destructor withdraws each registration, so what is
// destroyed after the window skips its row removal.
//
// Selection. A press on a key strip makes its row the only selected and
// active row; with Shift the row joins the selection and becomes the active
// one. When the active row's label matches one of the manipulator patterns
// ("[Light]*", "[HSpot]*", "[Anc XYZ]", "[Cam XYZ]", "[Cam YPR]", "[Box
// Size]", "[Box Rotate]", and the translations of "Clipping", "Density
// Curve", "Object" and "DiffObject" followed by "*") its parameter goes under
// the 3D manipulator; any other press releases the manipulator. A selected
// row also selects the filter entry of slot 0 that bears its name, through
// the installed TimeLineFilterSelection_cls.
//
// Scrolling. The rows sit in a viewport beside a narrow scroll column whose
// bar moves them; the strips and fields above stay put. Relaying out the rows
// scrolls to the top, lays out and scrolls back.
//
// The window posts 6025 (re-fit the time-line area) and 6103 (full refresh)
// to the main window; key presses that reach it go on to the main window's
// shortcuts. GUI thread only.
#include <cstdint>
#include <memory>
#include <vector>

#include <wx/panel.h>
#include <wx/string.h>

#include "animation/MultiParameters.h"
#include "animation/TimeLineRowLinks.h"
#include "app/TLPanelMemory.h"
#include "core/SceneTimeLinks.h"
#include "filters/FilterGlobals.h"
#include "widgets/WidgetCommon.h"

class AtoiTextCtrl_cls;
class BitmapPanel_cls;
class DF3SeqCtrl_cls;
class ParametersPanelList_cls;
class SceneTime_cls;
class TLPanelAA_cls;
class TLPanelTics_cls;
class wxComboBox;
class wxScrolledWindow;

// The filter entries of data slot 0 as the time line selects them; the
// filter panels install the real one.
class TimeLineFilterSelection_cls {
public:
    virtual ~TimeLineFilterSelection_cls() = default;
    // Selects the entry of that name without calling back into the time
    // line; the others are deselected when clearOthers is set. Nothing when
    // no entry bears the name.
    virtual void SelectByName(const wxString& name, bool clearOthers) = 0;
};

class DF3SeqGUI_cls : public wxPanel,
                      public WidgetCommon_cls,
                      public TimeLineRowsHost_cls,
                      public TimeLineLink_cls,
                      public FilterTimeLine_cls,
                      public TimeLineSelection_cls {
public:
    static constexpr int kZoomInId = 6514;
    static constexpr int kZoomOutId = 6515;
    static constexpr int kFitTimeLineCommand = 6025;
    static constexpr int kFullRefreshCommand = 6103;

    // The fixed rows' parameters kept outside the scene time and the data
    // controller (any may be null: the row shows "Not Assigned" until bound).
    struct FixedRows {
        Parameter_cls* cameraPosition = nullptr; // the first camera's "CamPos"
        Parameter_cls* cameraTurns = nullptr;    // its "CamRotYPR"
        Parameter_cls* anchor = nullptr;         // its "AncPos"
        Parameter_cls* eyeDistance = nullptr;    // "DistanceOfEyes"
        Parameter_cls* boxSize = nullptr;
        Parameter_cls* boxRotate = nullptr;
    };

    // The data controller and the scene time must outlive the window.
    DF3SeqGUI_cls(const FixedRows& fixed, DF3SeqCtrl_cls& dataController, SceneTime_cls& sceneTime,
                  wxWindow* parent, const wxPoint& position = wxDefaultPosition,
                  const wxSize& size = wxDefaultSize);
    ~DF3SeqGUI_cls() override;

    // ---- rows
    ParametersPanelList_cls* GetRowList() override { return rows; }
    void ShowRow(const wxString& label, bool show) override;
    // Every row's parameter, hidden rows included.
    std::vector<Parameter_cls*> ShownParameters() override;
    void SetRowParameter(const wxString& label, Parameter_cls& parameter) override;
    ParametersPanel_cls* AddPanel(Parameter_cls& parameter, const wxString& label) override;
    void RemovePanel(const wxString& label) override;
    void RemoveFilterRow(ParametersPanel_cls* row, const wxString& label) override;
    void ConnectRowEvents() override;
    void RelayoutRows();
    void HideSelectedRows() override;
    void RebuildPanelChoice() override;
    void RefreshParameterPanels() override;

    // ---- selection
    void OnRowPress(int stripId, bool shift) override;
    void SelectRow(const wxString& label, bool clearOthers, bool quiet);
    void SelectRow(const wxString& label, bool clearOthers) override { SelectRow(label, clearOthers, false); }
    // An empty label clears the selection.
    void SelectRow(const wxString& label) override;
    void ClearSelection(bool exclusive) override;
    void ClearRowSelection() override { ClearSelection(false); }
    void SelectFilterRow(const wxString& label, bool clearOthers) override { SelectRow(label, clearOthers, true); }
    void RelayoutFilterRows() override { RelayoutRows(); }
    void RelabelFilterRow(const wxString& oldLabel, const wxString& newLabel) override;
    void EditFilterKeyValues(const wxString& label, int dx, int dy, int x, int y) override;
    bool HasRow(const wxString& label) override;
    bool IsRowActive(const wxString& label) const;
    const std::vector<wxString>& GetGizmoPatterns() const { return gizmoPatterns; }
    // Not owned; null selects no filter entry. The window starts with its
    // own, which selects the entry of any slot whose FilterName is the label.
    void SetFilterSelection(TimeLineFilterSelection_cls* selection) { filterSelection = selection; }

    // ---- refreshes
    void RefreshTimeLine(bool dialogRefresh) override;
    void ShowFrame(int32_t frame) override;
    void UpdateScrollbars() override;
    int32_t TakeChangeCount() override;

    // ---- parts (children; valid while the window exists)
    wxComboBox* GetPanelChoice() const { return panelChoice; }
    AtoiTextCtrl_cls* GetFrameField() const { return frameField; }
    AtoiTextCtrl_cls* GetLengthField() const { return lengthField; }
    BitmapPanel_cls* GetZoomOutButton() const { return zoomOutButton; }
    BitmapPanel_cls* GetZoomInButton() const { return zoomInButton; }
    TLPanelAA_cls* GetActiveAreaStrip() const { return activeAreaStrip; }
    TLPanelMemory_cls* GetMemoryStrip() const { return memoryStrip; }
    TLPanelTics_cls* GetTickStrip() const { return tickStrip; }
    wxScrolledWindow* GetScrollColumn() const { return scrollColumn; }
    wxWindow* GetRowViewport() const;

private:
    class RowViewport;
    class ScrollColumn;

    // The parameter lists' view of the rows.
    class ListRows : public MultiParameterRows_cls {
    public:
        explicit ListRows(DF3SeqGUI_cls& window) : window(window) {}
        void ClearSelection(bool exclusive) override { window.ClearSelection(exclusive); }
        void AddPanel(Parameter_cls& parameter, const wxString& label) override { window.AddPanel(parameter, label); }
        void RemovePanel(const wxString& label) override { window.RemovePanel(label); }
        void SetPanelParameter(const wxString& label, Parameter_cls& parameter) override
        {
            window.SetRowParameter(label, parameter);
        }
        void RenamePanel(const wxString& oldLabel, const wxString& newLabel) override;
        void SelectPanel(const wxString& label) override { window.SelectRow(label, true, false); }
        void HideSelectedPanels() override { window.HideSelectedRows(); }
        void ConnectRowEvents() override { window.ConnectRowEvents(); }
        void RelayoutRows() override { window.RelayoutRows(); }

    private:
        DF3SeqGUI_cls& window;
    };

    void CreateStrips();
    void UnbindRow(ParametersPanel_cls* row);
    void AddFixedRows(const FixedRows& fixed);
    void FillGizmoPatterns();
    void Register();
    void MarkKeyFrames();
    // The fields, the key marks and the choice's text.
    void ShowSceneState();
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnZoomOut(wxMouseEvent& event);
    void OnZoomIn(wxMouseEvent& event);
    void OnPanelChoice(wxCommandEvent& event);
    void OnFrameEntered(wxKeyEvent& event);
    void OnRowMouseDown(wxMouseEvent& event);

    DF3SeqCtrl_cls& dataController;
    SceneTime_cls& sceneTime;
    wxScrolledWindow* scrollColumn = nullptr;
    int32_t refreshDialogs = 0;
    wxComboBox* panelChoice = nullptr;
    BitmapPanel_cls* zoomOutButton = nullptr;
    BitmapPanel_cls* zoomInButton = nullptr;
    TLPanelAA_cls* activeAreaStrip = nullptr;
    TLPanelMemory_cls* memoryStrip = nullptr;
    TLPanelTics_cls* tickStrip = nullptr;
    RowViewport* viewport = nullptr;
    ParametersPanelList_cls* rows = nullptr;
    AtoiTextCtrl_cls* frameField = nullptr;
    // The frame the field was last set to show.
    static constexpr int32_t kNoFrameShown = -1;
    int32_t shownFrame = kNoFrameShown;
    AtoiTextCtrl_cls* lengthField = nullptr;
    std::vector<wxString> gizmoPatterns;
    std::unique_ptr<TimeLineFilterSelection_cls> slotSelection;
    TimeLineFilterSelection_cls* filterSelection = nullptr;
    ListRows listRows;

    wxDECLARE_EVENT_TABLE();
};
