/*
 * Builds the stack of parameter rows and answers the requests that other parts of the program make
 * of the time line. The row list holds the panels, and the pane finds them by label, so a label is
 * a row's identity in nearly every call. Changes to the set or visibility of rows end in Relayout,
 * which keeps the scroll range in step, while refreshes collect the key marks anew from the rows
 * shown. The constructor enters the pane in several global and borrowed links, and the destructor
 * takes it out again while the rows still exist.
 */
#include "app/TimeLineRowsPane.h"

#include <algorithm>

#include <wx/sizer.h>
#include <wx/toplevel.h>

#include "animation/AnimationContext.h"
#include "animation/Parameter.h"
#include "animation/ParametersPanel.h"
#include "animation/ParametersPanelList.h"
#include "animation/SceneTime.h"
#include "animation/TimeLinePanel.h"
#include "core/DF3SeqCtrl.h"
#include "widgets/WidgetCommon.h"

namespace {

// Named because the constructor uses each label twice, to add the row and to find it again; both
// must be the same text.
const wxString kTimeRemapRow = wxS("[Time Remap]");
const wxString kParallaxRow = wxS("[Parallax]");

} // namespace

TimeLineRowsPane_cls::TimeLineRowsPane_cls(wxWindow* parent, SceneTime_cls& sceneTimeIn,
                                           DF3SeqCtrl_cls* dataControllerIn, const FixedParameters& fixed)
    : wxScrolledWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxVSCROLL | wxWANTS_CHARS,
                       wxS("timeline")),
      sceneTime(sceneTimeIn), dataController(dataControllerIn), listRows(*this)
{
    // A child window of the pane, so the toolkit deletes it together with the pane.
    rows = new ParametersPanelList_cls(this, &sceneTime);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(rows, 0, wxEXPAND);
    SetSizer(sizer);
    // One scroll step is one row strip; the 0 turns horizontal scrolling off.
    SetScrollRate(0, ParametersPanel_cls::kStripHeight);

    struct Fixed {
        const wxChar* label;
        Parameter_cls* parameter;
    };
    // The order here is the order in which the rows are added. A null parameter keeps a row's
    // place until SetRowParameter binds one under the same label.
    const Fixed fixedRows[] = {{kTimeRemapRow, &sceneTime.GetTimeRemap()},
                               {wxS("[Cam XYZ]"), nullptr},
                               {wxS("[Cam YPR]"), nullptr},
                               {wxS("[Anc XYZ]"), nullptr},
                               {kParallaxRow, nullptr},
                               {wxS("[Box Size]"), fixed.boxSize},
                               {wxS("[Box Rotate]"), fixed.boxRotate},
                               {wxS("[Alpha]"), fixed.alpha}};
    // Added straight to the list, not through the pane's AddPanel, so that the layout runs once at
    // the end and not for each row.
    for (const Fixed& row : fixedRows) rows->AddPanel(row.parameter, row.label);
    // Shown when the time remap is switched on; no parallax parameter yet.
    rows->FindPanel(kTimeRemapRow)->Show(sceneTime.IsTimeRemapOn());
    rows->FindPanel(kParallaxRow)->Hide();
    Relayout();

    Bind(wxEVT_LEFT_DOWN, &TimeLineRowsPane_cls::OnRowMouseDown, this);
    Bind(wxEVT_RIGHT_DOWN, &TimeLineRowsPane_cls::OnRowMouseDown, this);
    Bind(wxEVT_KEY_DOWN, &TimeLineRowsPane_cls::OnKeyDown, this);

    if (dataController) dataController->SetTimeLineGUI(this);
    sceneTime.SetTimeLineLink(this);
    SetFilterTimeLine(this);
    SetTimeLineGUI(&listRows);
    // The call sets all three links together, so the current lights and hot spots are passed back
    // to keep them.
    SetTimeLineLinks(GetTimeLineLights(), GetTimeLineHotSpots(), this);
}

// The shared links are compared first, so that a pane registered after this one keeps its place.
// This body runs before the base window destroys the child rows, so nothing reaches a
// half-destroyed pane through the links while they go.
TimeLineRowsPane_cls::~TimeLineRowsPane_cls()
{
    if (GetTimeLineWindow() == this) SetTimeLineLinks(GetTimeLineLights(), GetTimeLineHotSpots(), nullptr);
    if (GetTimeLineRows() == &listRows) SetTimeLineGUI(nullptr);
    if (GetFilterGlobals().timeLine == this) SetFilterTimeLine(nullptr);
    sceneTime.SetTimeLineLink(nullptr);
    if (dataController && dataController->GetTimeLineGUI() == this) dataController->SetTimeLineGUI(nullptr);
}

// ---- layout and refreshes

void TimeLineRowsPane_cls::Relayout()
{
    // The panels are arranged first, because FitInside takes the scrollable size from the sizer's
    // content.
    rows->RelayoutPanels();
    FitInside();
}

void TimeLineRowsPane_cls::MarkKeyFrames()
{
    const int32_t length = sceneTime.GetSceneLength();
    // One entry more than the length, so that a key exactly on the end frame has a place: length
    // 100 gives frames 0..100. A negative length counts as 0.
    std::vector<uint8_t> marks(static_cast<size_t>(std::max(length, 0)) + 1, 0);
    for (int32_t i = 0; i < rows->GetPanelCount(); ++i) {
        ParametersPanel_cls* row = rows->GetPanelAt(i);
        // Hidden rows and rows without a parameter add no marks.
        if (row->IsShown() && row->GetParameter()) row->GetParameter()->MarkKeyFrames(marks, length);
    }
    sceneTime.ResizeKeyMarks();
    // Collecting in an array first means a frame keyed in several rows is marked once.
    for (size_t f = 0; f < marks.size(); ++f)
        if (marks[f]) sceneTime.MarkFrame(static_cast<int32_t>(f));
}

void TimeLineRowsPane_cls::RefreshTimeLine(bool relayout)
{
    // The layout comes first, so the rows are refreshed at their final places.
    if (relayout) Relayout();
    RefreshParameterPanels();
}

void TimeLineRowsPane_cls::RefreshParameterPanels()
{
    MarkKeyFrames();
    rows->UpdateRows();
}

void TimeLineRowsPane_cls::ShowRow(const wxString& label, bool show)
{
    // An unknown label changes no row, and only the layout runs. The parameter is told as well, so
    // its own shown state agrees with the row. Key marks are not collected here; they follow at
    // the next RefreshParameterPanels.
    if (ParametersPanel_cls* row = rows->FindPanel(label)) {
        row->Show(show);
        if (row->GetParameter()) row->GetParameter()->SetShown(show);
    }
    Relayout();
}

std::vector<Parameter_cls*> TimeLineRowsPane_cls::ShownParameters()
{
    std::vector<Parameter_cls*> shown;
    for (int32_t i = 0; i < rows->GetPanelCount(); ++i) {
        ParametersPanel_cls* row = rows->GetPanelAt(i);
        // The pointers are borrowed from the rows, listed in row order.
        if (row->IsShown() && row->GetParameter()) shown.push_back(row->GetParameter());
    }
    return shown;
}

void TimeLineRowsPane_cls::SelectRow(const wxString& label)
{
    // An empty label means no row: everything is deselected.
    if (label.empty())
        rows->ClearSelection(true);
    else
        SelectRow(label, true);
}

// Adjusts only the scroll range; the panels are not arranged again.
void TimeLineRowsPane_cls::UpdateScrollbars() { FitInside(); }

void TimeLineRowsPane_cls::SetRowParameter(const wxString& label, Parameter_cls& parameter)
{
    // Replaces what the row shows without adding or removing one, so no layout is needed.
    rows->SetPanelParameter(label, &parameter);
}

// ---- rows of filter entries and lists

ParametersPanel_cls* TimeLineRowsPane_cls::AddPanel(Parameter_cls& parameter, const wxString& label)
{
    ParametersPanel_cls* row = rows->AddPanel(&parameter, label);
    Relayout();
    return row;
}

void TimeLineRowsPane_cls::RemovePanel(const wxString& label)
{
    rows->RemovePanel(label);
    Relayout();
}

// Goes directly to the row list, as neither clearing nor renaming alters the layout; adding and
// removing go through the pane for its Relayout.
void TimeLineRowsPane_cls::ListRows::ClearSelection(bool exclusive) { pane.rows->ClearSelection(exclusive); }

void TimeLineRowsPane_cls::ListRows::RenamePanel(const wxString& oldLabel, const wxString& newLabel)
{
    pane.rows->RenamePanel(oldLabel, newLabel);
}

// ---- events

void TimeLineRowsPane_cls::OnRowMouseDown(wxMouseEvent& event)
{
    // The pane's own id means a press on its bare ground, not on a row, so the toolkit handles it
    // as usual.
    if (event.GetId() == GetId()) {
        event.Skip();
        return;
    }
    OnRowPress(event.GetId(), event.ShiftDown());
}

void TimeLineRowsPane_cls::OnKeyDown(wxKeyEvent& event)
{
    // The event is not skipped, so the toolkit makes no character event of it and the scrolled
    // window does not also scroll on arrow keys that may be shortcuts.
    if (wxWindow* top = wxGetTopLevelParent(this)) PostToWindow(top, event);
}
