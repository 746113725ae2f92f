#include "app/DF3SeqGUI.h"

#include <algorithm>
#include <cstring>

#include <wx/combobox.h>
#include <wx/filefn.h>
#include <wx/image.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/scrolwin.h>
#include <wx/sizer.h>
#include <wx/toplevel.h>

#include "animation/ParametersPanel.h"
#include "animation/ParametersPanelList.h"
#include "animation/TLPanelAA.h"
#include "animation/TLPanelTics.h"
#include "animation/TimeLinePanel.h"
#include "core/AnimationContext.h"
#include "core/DF3SeqCtrl.h"
#include "core/ImageFile.h"
#include "core/Parameter.h"
#include "core/SceneTime.h"
#include "filters/FilterParamList.h"
#include "widgets/BitmapPanel.h"
#include "widgets/ControlSize.h"
#include "widgets/GlobalFonts.h"
#include "widgets/OutsidePaint.h"
#include "widgets/FieldCommit.h"
#include "widgets/TextCtrlEX.h"

// The rows' window: it holds the row list at its own offset, so that the
// scroll column's bar moves the rows and nothing else. Mouse and key events
// the list passes up go on to the time-line window.
class DF3SeqGUI_cls::RowViewport : public wxPanel {
public:
    explicit RowViewport(wxWindow* parent)
        : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE, wxS("rows"))
    {
        Bind(wxEVT_SIZE, &RowViewport::OnSize, this);
        Bind(wxEVT_KEY_DOWN, &RowViewport::Forward<wxKeyEvent>, this);
        for (const auto& type : {wxEVT_LEFT_DOWN, wxEVT_RIGHT_DOWN, wxEVT_LEFT_UP, wxEVT_RIGHT_UP})
            Bind(type, &RowViewport::Forward<wxMouseEvent>, this);
    }

    void SetRows(wxWindow* list) { rows = list; }
    void SetScrollSource(wxScrolledWindow* column) { scroll = column; }

    // The scroll column moves the rows; where they stand is its view start.
    void ScrollWindow(int, int, const wxRect*) override { Place(); }

    void Place()
    {
        if (!rows) return;
        const int offset = scroll ? scroll->GetViewStart().y : 0;
        rows->InvalidateBestSize();
        rows->SetSize(0, -offset, GetClientSize().x, rows->GetBestSize().y);
    }

protected:
    // The rows' own height, so the time line asks for room for every shown row.
    wxSize DoGetBestClientSize() const override { return rows ? rows->GetBestSize() : wxSize(0, 0); }

private:
    void OnSize(wxSizeEvent& event)
    {
        Place();
        event.Skip();
    }

    template <class Event>
    void Forward(Event& event)
    {
        PostToWindow(GetParent(), event);
    }

    wxWindow* rows = nullptr;
    wxScrolledWindow* scroll = nullptr;
};

// The scroll bar beside the rows; wherever the scroll position comes from,
// the rows follow it.
class DF3SeqGUI_cls::ScrollColumn : public wxScrolledWindow {
public:
    ScrollColumn(wxWindow* parent, RowViewport* viewport)
        : wxScrolledWindow(parent, wxID_ANY, wxDefaultPosition, wxSize(GetRowHeight(), -1),
                           wxVSCROLL | wxALWAYS_SHOW_SB, wxS("panel")),
          viewport(viewport)
    {
        SetTargetWindow(viewport);
        // The bar's own moves arrive as events, after which the position holds.
        for (const auto& type : {wxEVT_SCROLLWIN_TOP, wxEVT_SCROLLWIN_BOTTOM, wxEVT_SCROLLWIN_LINEUP,
                                 wxEVT_SCROLLWIN_LINEDOWN, wxEVT_SCROLLWIN_PAGEUP, wxEVT_SCROLLWIN_PAGEDOWN,
                                 wxEVT_SCROLLWIN_THUMBTRACK, wxEVT_SCROLLWIN_THUMBRELEASE}) {
            Bind(type, [this](wxScrollWinEvent& event) {
                event.Skip();
                CallAfter([this] { this->viewport->Place(); });
            });
        }
    }

    void DoScroll(int x, int y) override
    {
        wxScrolledWindow::DoScroll(x, y);
        viewport->Place();
    }

private:
    RowViewport* viewport;
};

namespace {

const wxString kPanelText = wxS("Panel");

// The zoom images are shared by the process; a start without the ICONS
// folder shows blank buttons, quietly.
wxBitmap LoadScaledBitmap(const wxString& path, const wxSize& size)
{
    wxLogNull quiet;
    wxImage image;
    if (LoadImageFile(image, path, wxBITMAP_TYPE_PNG)) return wxBitmap(image);
    wxImage blank(size);
    blank.InitAlpha();
    std::memset(blank.GetAlpha(), 0, static_cast<size_t>(size.x) * size.y);
    return wxBitmap(blank);
}

const wxBitmap& ZoomOutImage()
{
    static const wxBitmap image = LoadScaledBitmap(wxS("ICONS/ZoomOut.png"), wxSize(32, 10));
    return image;
}

const wxBitmap& ZoomInImage()
{
    static const wxBitmap image = LoadScaledBitmap(wxS("ICONS/ZoomIn.png"), wxSize(32, 10));
    return image;
}

} // namespace

// clang-format off
wxBEGIN_EVENT_TABLE(DF3SeqGUI_cls, wxPanel)
    EVT_PAINT(DF3SeqGUI_cls::OnPaint)
    EVT_SIZE(DF3SeqGUI_cls::OnSize)
    EVT_KEY_DOWN(DF3SeqGUI_cls::OnKeyDown)
wxEND_EVENT_TABLE()
// clang-format on

namespace {
// Rows are labelled with the entries' FilterNames, which the rename keeps
// unique over the four slots and the fixed rows.
class SlotFilterSelection : public TimeLineFilterSelection_cls {
public:
    explicit SlotFilterSelection(DF3SeqCtrl_cls& controller) : dataController(controller) {}
    void SelectByName(const wxString& label, bool clearOthers) override
    {
        for (int32_t slot = 0; slot < DF3SeqCtrl_cls::kSlotCount; ++slot) {
            auto* list = dynamic_cast<FilterParamList_cls*>(&dataController.GetSlotParams(slot));
            if (!list) continue;
            for (int32_t i = 0; i < list->GetCount(); ++i) {
                FilterBase_cls* entry = list->GetAt(i);
                if (entry->GetFilterName() != label) continue;
                list->SelectByName(entry->GetFullName(), clearOthers, true);
                return;
            }
        }
    }

private:
    DF3SeqCtrl_cls& dataController;
};
} // namespace

DF3SeqGUI_cls::DF3SeqGUI_cls(const FixedRows& fixed, DF3SeqCtrl_cls& dataControllerIn, SceneTime_cls& sceneTimeIn,
                             wxWindow* parent, const wxPoint& position, const wxSize& size)
    : wxPanel(parent, wxID_ANY, position, size, wxTAB_TRAVERSAL | wxBORDER_NONE, wxS("panel")),
      dataController(dataControllerIn), sceneTime(sceneTimeIn),
      slotSelection(std::make_unique<SlotFilterSelection>(dataControllerIn)), listRows(*this)
{
    filterSelection = slotSelection.get();
    sceneTime.SetTimeLineLink(this);
    CreateStrips();
    SetTimeLineLinks(GetTimeLineLights(), GetTimeLineHotSpots(), this);

    viewport = new RowViewport(this);
    rows = new ParametersPanelList_cls(viewport, &sceneTime);
    viewport->SetRows(rows);
    AddFixedRows(fixed);

    // The first rebuild replaces the placeholder entry.
    const wxString placeholder = wxS("dummy");
    panelChoice = new wxComboBox(this, wxID_ANY, kPanelText, wxDefaultPosition, wxSize(69, 22), 1, &placeholder,
                                 wxCB_DROPDOWN, wxDefaultValidator, wxS("comboBox"));
    FitToBestSize(panelChoice);
    panelChoice->SetToolTip(wxGetTranslation(wxS("Show Item on Time Line")));
    panelChoice->Bind(wxEVT_COMBOBOX, &DF3SeqGUI_cls::OnPanelChoice, this);

    memoryStrip = new TLPanelMemory_cls(this, wxID_ANY, wxDefaultPosition, wxSize(-1, 22), sceneTime, &dataController);
    memoryStrip->SetTimeLineSelection(this);
    memoryStrip->Bind(wxEVT_KEY_DOWN, &DF3SeqGUI_cls::OnKeyDown, this);

    frameField = new AtoiTextCtrl_cls(this, wxID_ANY, 0, wxDefaultPosition, wxSize(35, -1));
    frameField->SetToolTip(wxGetTranslation(wxS("Scene Length Tip")));
    // Enter sets the frame and leaves the focus here, for the next number.
    frameField->enterMovesOn = false;
    Bind(wxEVT_CHAR, &DF3SeqGUI_cls::OnFrameEntered, this, frameField->GetId());
    lengthField = new AtoiTextCtrl_cls(this, wxID_ANY, 99, wxDefaultPosition, wxSize(34, -1));
    lengthField->Disable();
    // Both show any frame of the longest scene whole.
    const wxString longest = wxString::Format(wxS("%d"), kMaxSceneLength);
    FitToText(frameField, longest);
    FitToText(lengthField, longest);
    tickStrip = new TLPanelTics_cls(this, wxID_ANY, wxDefaultPosition, wxSize(-1, 12), sceneTime);

    // Every strip, the rows' and the three above them, starts at one x, so
    // that a frame lies at one place in all of them: the controls before
    // them take the widest of what the rows and each row above need.
    const auto width = [](wxWindow* control) { return control->GetMinSize().x; };
    const int lead = std::max({width(zoomOutButton) + width(zoomInButton), width(frameField) + width(lengthField),
                               width(panelChoice), rows->GetNaturalLeadWidth()});
    rows->SetLeadWidth(lead);
    auto* zoomRow = new wxBoxSizer(wxHORIZONTAL);
    zoomRow->Add(zoomOutButton, 0, wxEXPAND);
    zoomRow->Add(zoomInButton, 0, wxEXPAND);
    zoomRow->AddSpacer(lead - width(zoomOutButton) - width(zoomInButton));
    zoomRow->Add(activeAreaStrip, 1);
    auto* frameRow = new wxBoxSizer(wxHORIZONTAL);
    frameRow->Add(frameField, 0);
    frameRow->Add(lengthField, 0);
    frameRow->AddSpacer(lead - width(frameField) - width(lengthField));
    frameRow->Add(tickStrip, 1, wxEXPAND);
    auto* choiceRow = new wxBoxSizer(wxHORIZONTAL);
    choiceRow->Add(panelChoice, 0);
    choiceRow->AddSpacer(lead - width(panelChoice));
    choiceRow->Add(memoryStrip, 1);
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(zoomRow, 0, wxEXPAND);
    column->Add(frameRow, 0, wxEXPAND);
    column->Add(choiceRow, 0, wxEXPAND);
    column->Add(viewport, 1, wxEXPAND);

    rows->RelayoutPanels();
    ConnectRowEvents();

    scrollColumn = new ScrollColumn(this, viewport);
    scrollColumn->SetScrollbars(1, 1, 0, 48, 0, 0);
    viewport->SetScrollSource(scrollColumn);

    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(column, 1, wxEXPAND);
    top->Add(scrollColumn, 0, wxEXPAND);
    SetSizerAndFit(top);

    FillGizmoPatterns();
    refreshDialogs = 0;
    Register();
}

wxWindow* DF3SeqGUI_cls::GetRowViewport() const { return viewport; }

DF3SeqGUI_cls::~DF3SeqGUI_cls()
{
    if (GetTimeLineWindow() == this) SetTimeLineLinks(GetTimeLineLights(), GetTimeLineHotSpots(), nullptr);
    if (GetTimeLineRows() == &listRows) SetTimeLineGUI(nullptr);
    if (GetFilterGlobals().timeLine == this) SetFilterTimeLine(nullptr);
    sceneTime.SetTimeLineLink(nullptr);
    if (dataController.GetTimeLineGUI() == this) dataController.SetTimeLineGUI(nullptr);
}

void DF3SeqGUI_cls::CreateStrips()
{
    zoomOutButton = new BitmapPanel_cls(this, kZoomOutId, wxDefaultPosition, wxSize(34, 12));
    zoomOutButton->AddBitmap(&ZoomOutImage());
    zoomOutButton->SetBitmapOffset(1, 1);
    zoomOutButton->SetToolTip(wxS("Zoom Out"));
    zoomOutButton->SetForwardMode(WidgetEX_cls::kForwardToParent);
    zoomInButton = new BitmapPanel_cls(this, kZoomInId, wxDefaultPosition, wxSize(35, 12));
    zoomInButton->AddBitmap(&ZoomInImage());
    zoomInButton->SetBitmapOffset(1, 1);
    zoomInButton->SetToolTip(wxS("Zoom In"));
    zoomInButton->SetForwardMode(WidgetEX_cls::kForwardToParent);
    // A double click reaches the window as a second click of its own.
    for (const auto& type : {wxEVT_LEFT_UP, wxEVT_LEFT_DCLICK}) {
        Bind(type, &DF3SeqGUI_cls::OnZoomOut, this, kZoomOutId);
        Bind(type, &DF3SeqGUI_cls::OnZoomIn, this, kZoomInId);
    }
    activeAreaStrip = new TLPanelAA_cls(this, wxID_ANY, wxDefaultPosition, wxSize(-1, 12), sceneTime);
}

void DF3SeqGUI_cls::AddFixedRows(const FixedRows& fixed)
{
    struct Fixed {
        const wxChar* label;
        Parameter_cls* parameter;
    };
    const Fixed fixedRows[] = {{wxS("[Time Remap]"), &sceneTime.GetTimeRemap()},
                               {wxS("[Cam XYZ]"), fixed.cameraPosition},
                               {wxS("[Cam YPR]"), fixed.cameraTurns},
                               {wxS("[Anc XYZ]"), fixed.anchor},
                               {wxS("[Parallax]"), fixed.eyeDistance},
                               {wxS("[Box Size]"), fixed.boxSize},
                               {wxS("[Box Rotate]"), fixed.boxRotate},
                               {wxS("[Alpha]"), &dataController.GetBaseAlphaParameter()}};
    for (const Fixed& row : fixedRows) {
        if (row.parameter) row.parameter->SetShown(false);
        rows->AddPanel(row.parameter, row.label)->Hide();
    }
}

void DF3SeqGUI_cls::FillGizmoPatterns()
{
    gizmoPatterns = {wxS("[Light]*"), wxS("[HSpot]*"), wxS("[Anc XYZ]"), wxS("[Cam XYZ]"),
                     wxS("[Cam YPR]"), wxS("[Box Size]"), wxS("[Box Rotate]")};
    for (const wxChar* word : {wxS("Clipping"), wxS("Density Curve"), wxS("Object"), wxS("DiffObject")})
        gizmoPatterns.push_back(wxString::Format(wxS("%s*"), wxGetTranslation(word)));
}

void DF3SeqGUI_cls::Register()
{
    dataController.SetTimeLineGUI(this);
    SetFilterTimeLine(this);
    SetTimeLineGUI(&listRows);
}

// ---- rows

void DF3SeqGUI_cls::ShowRow(const wxString& label, bool show)
{
    if (ParametersPanel_cls* row = rows->FindPanel(label)) row->Show(show);
    PostToWindow(this, wxSizeEvent(GetSize(), GetId()));
    RelayoutRows();
    RebuildPanelChoice();
    InvalidateBestSize();
    if (GetClientSize().y < GetBestSize().y) PostCommandEventToTop(this, kFullRefreshCommand);
}

std::vector<Parameter_cls*> DF3SeqGUI_cls::ShownParameters()
{
    std::vector<Parameter_cls*> all;
    for (int32_t i = 0; i < rows->GetPanelCount(); ++i)
        if (Parameter_cls* parameter = rows->GetPanelAt(i)->GetParameter()) all.push_back(parameter);
    return all;
}

void DF3SeqGUI_cls::SetRowParameter(const wxString& label, Parameter_cls& parameter)
{
    rows->SetPanelParameter(label, &parameter);
    Refresh(false);
}

ParametersPanel_cls* DF3SeqGUI_cls::AddPanel(Parameter_cls& parameter, const wxString& label)
{
    ParametersPanel_cls* row = rows->AddPanel(&parameter, label);
    RelayoutRows();
    RebuildPanelChoice();
    return row;
}

void DF3SeqGUI_cls::UnbindRow(ParametersPanel_cls* row)
{
    // Window ids come back into use; a later window must not inherit the row's handler.
    const int id = row->GetStrip()->GetId();
    Unbind(wxEVT_LEFT_DOWN, &DF3SeqGUI_cls::OnRowMouseDown, this, id);
    Unbind(wxEVT_RIGHT_DOWN, &DF3SeqGUI_cls::OnRowMouseDown, this, id);
}

void DF3SeqGUI_cls::RemovePanel(const wxString& label)
{
    for (int32_t i = 0; i < rows->GetPanelCount(); ++i) {
        ParametersPanel_cls* row = rows->GetPanelAt(i);
        if (rows->GetLabelAt(i) == label || row->GetStrip()->GetStripName() == label) UnbindRow(row);
    }
    rows->RemovePanel(label);
    RelayoutRows();
    RebuildPanelChoice();
}

void DF3SeqGUI_cls::RemoveFilterRow(ParametersPanel_cls* row, const wxString& label)
{
    for (int32_t i = 0; row && i < rows->GetPanelCount(); ++i) {
        if (rows->GetPanelAt(i) != row) continue;
        UnbindRow(row);
        rows->RemovePanelAt(i);
        RelayoutRows();
        RebuildPanelChoice();
        return;
    }
    RemovePanel(label);
}

void DF3SeqGUI_cls::ConnectRowEvents()
{
    for (int32_t i = 0; i < rows->GetPanelCount(); ++i) {
        const int id = rows->GetStripIdAt(i);
        // Connected once per row, however often the owners of rows ask.
        for (const auto& type : {wxEVT_LEFT_DOWN, wxEVT_RIGHT_DOWN}) {
            Unbind(type, &DF3SeqGUI_cls::OnRowMouseDown, this, id);
            Bind(type, &DF3SeqGUI_cls::OnRowMouseDown, this, id);
        }
    }
}

void DF3SeqGUI_cls::RelayoutRows()
{
    Freeze();
    const wxPoint start = scrollColumn ? scrollColumn->GetViewStart() : wxPoint(0, 0);
    if (scrollColumn) scrollColumn->Scroll(0, 0);
    rows->RelayoutPanels();
    rows->InvalidateBestSize();
    viewport->InvalidateBestSize();
    InvalidateBestSize();
    // The list sized the viewport to the rows; the window's sizer has the last word.
    Layout();
    viewport->Place();
    if (scrollColumn) scrollColumn->Scroll(start);
    viewport->Place();
    Thaw();
    PostCommandEventToTop(this, kFitTimeLineCommand);
}

void DF3SeqGUI_cls::HideSelectedRows()
{
    rows->HideSelectedPanels();
    RelayoutRows();
}

void DF3SeqGUI_cls::RebuildPanelChoice()
{
    panelChoice->Clear();
    const std::vector<wxString> hidden = rows->CollectHiddenLabels();
    for (const wxString& label : hidden) panelChoice->Append(label);
    if (hidden.empty()) panelChoice->Append(kPanelText);
    PostCommandEventToTop(this, kFitTimeLineCommand);
}

void DF3SeqGUI_cls::RefreshParameterPanels()
{
    rows->RefreshPanels();
    RebuildPanelChoice();
}

void DF3SeqGUI_cls::ListRows::RenamePanel(const wxString& oldLabel, const wxString& newLabel)
{
    window.rows->RenamePanel(oldLabel, newLabel);
}

// ---- selection

void DF3SeqGUI_cls::OnRowPress(int stripId, bool shift)
{
    const int32_t index = rows->FindIndexByWindowId(stripId);
    ClearSelection(false);
    if (index == ParametersPanelList_cls::kNotFound) return;
    SelectRow(rows->GetLabelAt(index), !shift, false);
}

void DF3SeqGUI_cls::SelectRow(const wxString& label, bool clearOthers, bool quiet)
{
    ParametersPanel_cls* row = rows->GetPanelAt(rows->FindPanelIndex(label));
    if (!row) return;
    if (clearOthers) rows->ClearSelection(true);
    row->GetStrip()->SetSelected(true, true);
    if (!quiet && filterSelection) filterSelection->SelectByName(label, clearOthers);
    ParametersPanel_cls* active = rows->GetActivePanel();
    if (!active) return;
    const wxString activeLabel = rows->GetActiveLabel();
    for (const wxString& pattern : gizmoPatterns)
        if (activeLabel.Matches(pattern)) SetActiveParameter(active->GetParameter());
}

void DF3SeqGUI_cls::SelectRow(const wxString& label)
{
    if (label.empty())
        ClearSelection(true);
    else
        SelectRow(label, true, false);
}

void DF3SeqGUI_cls::ClearSelection(bool exclusive) { rows->ClearSelection(exclusive); }

void DF3SeqGUI_cls::RelabelFilterRow(const wxString& oldLabel, const wxString& newLabel)
{
    rows->RenamePanel(oldLabel, newLabel);
    RelayoutRows();
}

void DF3SeqGUI_cls::EditFilterKeyValues(const wxString& label, int dx, int dy, int x, int y)
{
    ParametersPanel_cls* row = rows->GetPanelAt(rows->FindPanelIndex(label));
    if (row && row->GetStrip()) row->GetStrip()->EditKeyValues(dx, dy, wxPoint(x, y));
}

bool DF3SeqGUI_cls::HasRow(const wxString& label)
{
    return rows->FindPanelIndex(label) != ParametersPanelList_cls::kNotFound;
}

bool DF3SeqGUI_cls::IsRowActive(const wxString& label) const { return rows->IsPanelActive(label); }

// ---- refreshes

void DF3SeqGUI_cls::MarkKeyFrames()
{
    sceneTime.ResizeKeyMarks();
    // Hidden rows count too: their keys are still where the scene changes.
    rows->MarkKeyFrames(sceneTime.keyMarks, sceneTime.GetSceneLength());
    sceneTime.MarkFrame(sceneTime.GetCurrentFrame());
}

void DF3SeqGUI_cls::RefreshTimeLine(bool dialogRefresh)
{
    ShowSceneState();
    rows->UpdateRows();
    memoryStrip->Refresh(false);
    tickStrip->Refresh(false);
    activeAreaStrip->Refresh(true);
    if (dialogRefresh) {
        refreshDialogs = 1;
        PostCommandEventToTop(this, kFullRefreshCommand);
    }
}

void DF3SeqGUI_cls::ShowSceneState()
{
    ShowFrame(sceneTime.GetCurrentFrame());
    if (lengthField->GetValue() != sceneTime.GetSceneLength()) lengthField->SetValue(sceneTime.GetSceneLength());
    MarkKeyFrames();
    if (panelChoice->GetValue() != kPanelText) panelChoice->SetValue(kPanelText);
}

void DF3SeqGUI_cls::ShowFrame(int32_t frame)
{
    // A refresh while the user types into the field keeps the typing; a new
    // frame replaces it. The background loading of a sequence refreshes the
    // time line all the time, so "new" is measured against what the field
    // showed last, not against its last commit (Enter does not commit).
    // The field moves the scene when its text is taken, so a typing that a
    // frame set elsewhere (play, a step, a row) replaces is dropped, not
    // taken: taking it would undo the move that just happened.
    if (frameField->HasFocus() && frame == shownFrame) return;
    shownFrame = frame;
    DropTypedTextOf(frameField);
    if (frameField->GetValue() != frame) frameField->SetValue(frame);
}

void DF3SeqGUI_cls::UpdateScrollbars()
{
    rows->InvalidateBestSize();
    scrollColumn->SetScrollbars(1, 1, 0, rows->GetBestSize().y, 0, 0);
    viewport->Place();
}

int32_t DF3SeqGUI_cls::TakeChangeCount()
{
    const int32_t count = refreshDialogs;
    refreshDialogs = 0;
    return count;
}

// ---- events

void DF3SeqGUI_cls::OnPaint(wxPaintEvent& event)
{
    // The strips and rows inside are being painted in the same pass; asking
    // them for another paint from here would repaint the window for ever.
    // They draw the key marks; the fields follow after the paint, which
    // only draws.
    MarkKeyFrames();
    const bool fieldsStale = frameField->GetValue() != sceneTime.GetCurrentFrame() ||
                             lengthField->GetValue() != sceneTime.GetSceneLength() ||
                             panelChoice->GetValue() != kPanelText;
    if (fieldsStale) RunOutsidePaint(this, this, [this] { ShowSceneState(); });
    event.Skip();
}

void DF3SeqGUI_cls::OnSize(wxSizeEvent& event) { event.Skip(); }

void DF3SeqGUI_cls::OnKeyDown(wxKeyEvent& event)
{
    if (wxWindow* top = wxGetTopLevelParent(this)) PostToWindow(top, event);
}

void DF3SeqGUI_cls::OnZoomOut(wxMouseEvent&)
{
    sceneTime.ZoomOut();
    sceneTime.Update(false);
}

void DF3SeqGUI_cls::OnZoomIn(wxMouseEvent&)
{
    sceneTime.ZoomIn();
    sceneTime.Update(false);
}

void DF3SeqGUI_cls::OnPanelChoice(wxCommandEvent& event)
{
    const int selection = event.GetSelection();
    const wxString label = selection >= 0 && selection < static_cast<int>(panelChoice->GetCount())
                               ? panelChoice->GetString(static_cast<unsigned>(selection))
                               : panelChoice->GetValue();
    ShowRow(label, true);
}

void DF3SeqGUI_cls::OnFrameEntered(wxKeyEvent&)
{
    if (!sceneTime.RefuseUserMove()) sceneTime.SetCurrentFrame(frameField->GetValue());
    // The field then shows the frame the scene took (a typed number past the
    // end is clamped), whether or not it moved.
    shownFrame = kNoFrameShown;
    sceneTime.Update(true);
}

void DF3SeqGUI_cls::OnRowMouseDown(wxMouseEvent& event) { OnRowPress(event.GetId(), event.ShiftDown()); }
