/*
 * Keeps the rows and their labels in two parallel vectors and runs lookups, selection changes and
 * group edits as loops over them. AddPanel only appends a row; RelayoutPanels then puts the rows
 * into the sizer and gives the parent the height they need, so it belongs after a batch of
 * additions or removals. The selection itself lives in each row's strip, and the group edits read
 * it from there. Setting keys, deleting keys and switching time dependence are each bracketed in
 * one block of the command history.
 */
#include "animation/ParametersPanelList.h"

#include <algorithm>

#include "animation/CameraTopKeys.h"
#include "animation/ParametersPanel.h"
#include "animation/TimeLinePanel.h"
#include "core/AnimationContext.h"
#include "core/Parameter.h"
#include "widgets/WidgetCommon.h"

wxBEGIN_EVENT_TABLE(ParametersPanelList_cls, wxPanel)
    EVT_MOUSE_EVENTS(ParametersPanelList_cls::ForwardMouse)
    EVT_KEY_DOWN(ParametersPanelList_cls::ForwardKeyDown)
wxEND_EVENT_TABLE()

ParametersPanelList_cls::ParametersPanelList_cls(wxWindow* parent, SceneTime_cls* sceneTimeIn)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_NONE, wxS("panel")),
      sceneTime(sceneTimeIn), sizer(new wxBoxSizer(wxVERTICAL))
{
    SetSizer(sizer);
}

void ParametersPanelList_cls::ForwardMouse(wxMouseEvent& event) { PostToWindow(GetParent(), event); }

void ParametersPanelList_cls::ForwardKeyDown(wxKeyEvent& event) { PostToWindow(GetParent(), event); }

ParametersPanel_cls* ParametersPanelList_cls::AddPanel(Parameter_cls* parameter, const wxString& label)
{
    // A row without a parameter has no stored state to read and starts shown.
    const bool shown = !parameter || parameter->IsShown();
    auto* row = new ParametersPanel_cls(parameter, this, label, shown);
    // 0 means that no width has been given yet, and the row keeps its own. Otherwise a row added
    // late gets the stored width, so that its strip lines up with the earlier ones.
    if (leadWidth > 0) row->SetLeadWidth(leadWidth);
    // Row and label are pushed together, because the lookups pair rows[i] with labels[i].
    rows.push_back(row);
    labels.push_back(label);
    return row;
}

int ParametersPanelList_cls::GetNaturalLeadWidth() const
{
    // Starting from 0 also gives an empty list its answer.
    int widest = 0;
    for (const ParametersPanel_cls* row : rows) widest = std::max(widest, row->GetNaturalLeadWidth());
    return widest;
}

void ParametersPanelList_cls::SetLeadWidth(int width)
{
    leadWidth = width;
    for (ParametersPanel_cls* row : rows) row->SetLeadWidth(width);
}

void ParametersPanelList_cls::RelayoutPanels()
{
    // False drops the sizer items but keeps the windows, which are added again in the order of
    // rows. True would destroy windows that rows still points to.
    sizer->Clear(false);
    for (ParametersPanel_cls* row : rows) sizer->Add(row, 0, wxEXPAND);
    Layout();
    if (wxWindow* parent = GetParent()) {
        // The parent is sent a size event of its own, because setting the client size below raises
        // none when the height stays the same.
        wxSizeEvent size(parent->GetSize(), parent->GetId());
        size.SetEventObject(parent);
        PostToWindow(parent, size);
        parent->SetClientSize(parent->GetClientSize().x, GetBestSize().y);
    }
}

ParametersPanel_cls* ParametersPanelList_cls::GetPanelAt(int32_t i) const
{
    return i >= 0 && i < GetPanelCount() ? rows[static_cast<size_t>(i)] : nullptr;
}

ParametersPanel_cls* ParametersPanelList_cls::FindPanel(const wxString& label) const
{
    // Both names of a row are tested before the next row, so an earlier row's strip name wins over
    // a later row's list label.
    for (size_t i = 0; i < rows.size(); ++i)
        if (labels[i] == label || rows[i]->GetStrip()->GetStripName() == label) return rows[i];
    return nullptr;
}

int32_t ParametersPanelList_cls::FindPanelIndex(const wxString& label) const
{
    // Unlike FindPanel, this compares the list labels alone and does not look at the strips'
    // names.
    for (size_t i = 0; i < labels.size(); ++i)
        if (labels[i] == label) return static_cast<int32_t>(i);
    return kNotFound;
}

int32_t ParametersPanelList_cls::FindIndexByWindowId(int id) const
{
    // The id compared is that of the strip, not of the row panel around it; GetStripIdAt answers
    // the same id.
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i]->GetStrip()->GetId() == id) return static_cast<int32_t>(i);
    return kNotFound;
}

wxString ParametersPanelList_cls::GetLabelAt(int32_t i) const
{
    return i >= 0 && i < GetPanelCount() ? labels[static_cast<size_t>(i)] : wxString();
}

int ParametersPanelList_cls::GetStripIdAt(int32_t i) const
{
    const ParametersPanel_cls* row = GetPanelAt(i);
    return row ? row->GetStrip()->GetId() : wxID_ANY;
}

wxString ParametersPanelList_cls::GetActiveLabel() const
{
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i]->GetStrip()->IsActive()) return labels[i];
    return wxString();
}

ParametersPanel_cls* ParametersPanelList_cls::GetActivePanel() const { return FindPanel(GetActiveLabel()); }

bool ParametersPanelList_cls::IsPanelActive(const wxString& label) const
{
    const ParametersPanel_cls* row = FindPanel(label);
    return row && row->GetStrip()->IsActive();
}

void ParametersPanelList_cls::SelectPanel(const wxString& label)
{
    if (ParametersPanel_cls* row = FindPanel(label)) row->GetStrip()->SetSelected(true, true);
}

void ParametersPanelList_cls::SelectPanelAt(int32_t i)
{
    if (ParametersPanel_cls* row = GetPanelAt(i)) row->GetStrip()->SetSelected(true, true);
}

void ParametersPanelList_cls::ClearSelection(bool exclusive)
{
    for (ParametersPanel_cls* row : rows) row->GetStrip()->SetSelected(false, exclusive);
    SetActiveParameter(nullptr);
}

void ParametersPanelList_cls::RenamePanel(const wxString& oldLabel, const wxString& newLabel)
{
    // The row is looked up while the old label still stands in the list. With the labels changed
    // first, a row whose strip has a different name would no longer be found.
    if (ParametersPanel_cls* row = FindPanel(oldLabel)) row->GetStrip()->SetStripName(newLabel);
    for (wxString& label : labels)
        if (label == oldLabel) label = newLabel;
}

void ParametersPanelList_cls::SetPanelParameter(const wxString& label, Parameter_cls* parameter)
{
    if (ParametersPanel_cls* row = FindPanel(label)) row->SetParameter(parameter);
}

void ParametersPanelList_cls::RemovePanel(const wxString& label)
{
    // The index advances only past a row that stays, since a removal moves the next row to the
    // same index. With labels A, B, B, C and B to remove, index 1 is removed twice, and then C is
    // tested there.
    for (size_t i = 0; i < rows.size();) {
        if (rows[i]->GetStrip()->GetStripName() == label || labels[i] == label) {
            RemovePanelAt(static_cast<int32_t>(i));
            continue;
        }
        ++i;
    }
}

void ParametersPanelList_cls::RemovePanelAt(int32_t i)
{
    if (i < 0 || i >= GetPanelCount()) return;
    // A row goes with its label, so the two lists stay parallel.
    const auto at = static_cast<std::ptrdiff_t>(i);
    // No layout is done here, so the remaining rows close the gap only at the next one.
    sizer->Detach(rows[static_cast<size_t>(i)]);
    // Destroy ends the window, so its pointer must leave rows as well: the loops in this class use
    // the entries without a null check.
    rows[static_cast<size_t>(i)]->Destroy();
    rows.erase(rows.begin() + at);
    labels.erase(labels.begin() + at);
}

void ParametersPanelList_cls::HideSelectedPanels()
{
    for (ParametersPanel_cls* row : rows) {
        TimeLinePanel_cls* strip = row->GetStrip();
        if (!strip->IsSelected()) continue;
        // A hidden row must not stay selected. The group edits test the selection and not whether
        // a row is shown, so they would go on changing it unseen.
        strip->Deselect();
        row->Hide();
    }
    SetActiveParameter(nullptr);
}

std::vector<wxString> ParametersPanelList_cls::CollectHiddenLabels()
{
    std::vector<wxString> hidden;
    for (ParametersPanel_cls* row : rows) {
        Parameter_cls* parameter = row->GetParameter();
        if (!parameter) continue;
        // Collecting also writes each row's state back to its parameter, where AddPanel reads it
        // when rows are built again. IsShown is the row's own flag, so a hidden parent window does
        // not make its rows count as hidden.
        parameter->SetShown(row->IsShown());
        // The state of a parameter that is not selectable is stored above, but its name is left
        // out of the result.
        if (parameter->IsSelectable() && !row->IsShown()) hidden.push_back(row->GetStrip()->GetStripName());
    }
    return hidden;
}

void ParametersPanelList_cls::MarkKeyFrames(std::vector<uint8_t>& marks, int32_t frameCount)
{
    for (ParametersPanel_cls* row : rows)
        if (row->GetParameter()) row->GetParameter()->MarkKeyFrames(marks, frameCount);
}

void ParametersPanelList_cls::UpdateRows()
{
    for (ParametersPanel_cls* row : rows) row->UpdateControls();
}

void ParametersPanelList_cls::RefreshPanels()
{
    for (ParametersPanel_cls* row : rows) row->UpdateIcons();
}

void ParametersPanelList_cls::RescaleKeysOfAllRows(double factor)
{
    // Hidden and unselected rows are rescaled too, so that keys of different parameters keep their
    // places relative to each other.
    for (ParametersPanel_cls* row : rows)
        if (row->GetParameter()) row->GetParameter()->RescaleKeyTimes(factor);
}

void ParametersPanelList_cls::MoveSelectedKeysOfOthers(double dt, const TimeLinePanel_cls* strip)
{
    for (ParametersPanel_cls* row : rows) {
        TimeLinePanel_cls* other = row->GetStrip();
        // The strip passed in is skipped, so its own keys are not moved here.
        if (other == strip || !other->IsSelected() || !row->GetParameter()) continue;
        row->GetParameter()->MoveSelectedKeys(dt);
        other->Refresh(false);
    }
}

void ParametersPanelList_cls::SetDragPreview(bool state, double start, double current)
{
    for (ParametersPanel_cls* row : rows)
        if (row->GetStrip()->IsSelected()) row->GetStrip()->SetDragPreview(state, start, current);
}

void ParametersPanelList_cls::SetKeysOfSelected(double t, double tolerance)
{
    CommandHistory_cls& history = GetCommandHistory();
    // The block must be closed on every path, which is why rows are passed over with continue and
    // never with a return. If one of three selected rows already has a key near t, that key is
    // left as it is and the other two rows get one.
    history.BeginBlock();
    for (ParametersPanel_cls* row : rows) {
        Parameter_cls* parameter = row->GetParameter();
        // A constant parameter holds its one key at time 0; its box is
        // disabled, and a group edit does not key it either.
        if (!row->GetStrip()->IsSelected() || !parameter || !parameter->IsTimeDependent() || parameter->HasKeyNear(t))
            continue;
        parameter->SetKeyAt(t);
        AfterCameraKeyStored(*parameter);
        // The key must be stored before it can be selected; the result of the selection becomes
        // the strip's hit key.
        row->GetStrip()->SetHitKey(parameter->SelectKeyAt(t, tolerance, false, true));
    }
    history.EndBlock();
}

void ParametersPanelList_cls::DeleteKeysOfSelected(double t)
{
    CommandHistory_cls& history = GetCommandHistory();
    history.BeginBlock();
    for (ParametersPanel_cls* row : rows) {
        Parameter_cls* parameter = row->GetParameter();
        // The same conditions as in SetKeysOfSelected with the key test reversed: selected rows
        // without a key near t are passed over.
        if (row->GetStrip()->IsSelected() && parameter && parameter->IsTimeDependent() && parameter->HasKeyNear(t))
            parameter->DeleteKeyAt(t);
    }
    history.EndBlock();
}

void ParametersPanelList_cls::SetTimeDependentOfSelected(bool flag)
{
    CommandHistory_cls& history = GetCommandHistory();
    history.BeginBlock();
    for (ParametersPanel_cls* row : rows) {
        Parameter_cls* parameter = row->GetParameter();
        // Switching on again would replace the keys by one: rows already in
        // the state are left alone.
        if (!row->GetStrip()->IsSelected() || !parameter || parameter->IsTimeDependent() == flag) continue;
        parameter->SetTimeDependent(flag);
        row->UpdateIcons();
    }
    history.EndBlock();
}

void ParametersPanelList_cls::SetVisibleOfSelected(bool flag)
{
    for (ParametersPanel_cls* row : rows) {
        if (!row->GetStrip()->IsSelected() || !row->GetParameter()) continue;
        row->GetParameter()->SetVisible(flag);
        row->UpdateIcons();
    }
}
