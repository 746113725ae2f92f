/*
 * Connects a point list dialog, which is itself the list it edits, with the main window, the
 * timeline and the views. The controller finds points by a name made of prefix and index, and most
 * of its calls do nothing while no dialog is set. On each time update the dialog evaluates its
 * points and queues a panel refresh only if values changed. Edits travel the other way: the bound
 * point commits its value, the host is asked to re-evaluate, and the main window gets a refresh
 * command.
 */
#include "scene/MultiPointInput.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "core/AnimationContext.h"
#include "core/UserPresenter.h"
#include "widgets/FieldCommit.h"
#include "widgets/MultiNumericalInputsPanel.h"
#include "widgets/OutsidePaint.h"

namespace {
// Command id posted to the main window after a timeline selection and after a commit.
constexpr int kPointsFullRefresh = 6103;
}

// ---- controller

MultiPointInput_cls::MultiPointInput_cls() = default;

void MultiPointInput_cls::SetGUI(MultiPointInputGUI_cls* newDialog)
{
    dialog = newDialog;
    DialogControl_cls::SetGUI(newDialog);
}

void MultiPointInput_cls::Attach(wxWindow* main)
{
    // Only the first call takes effect. A host set earlier is kept; otherwise the main window
    // serves as host if it implements that interface. With no host, points are drawn unhighlighted
    // and commits request no re-evaluation.
    if (mainWindow) return;
    SetSavedRect(wxRect(-1, -1, -1, -1));
    mainWindow = main;
    if (!host) host = dynamic_cast<PointListHost_cls*>(main);
    CreateGUI(main);
}

void MultiPointInput_cls::UpdateGUI(bool force)
{
    if (!dialog) return;
    if (MultiNumericalInputsPanel_cls* selector = dialog->GetSelectorPanel()) selector->UpdateAllControls(force);
    if (MultiNumericalInputsPanel_cls* points = dialog->GetPointPanel()) points->UpdateAllControls(force);
}

bool MultiPointInput_cls::UpdateTime()
{
    if (dialog) dialog->UpdatePoints(GetCurrentTime());
    return true;
}

wxString MultiPointInput_cls::PointName(int32_t index) const { return prefix + wxString::Format("%d", index); }

// Compares the full generated name, so with the prefix "P" only "P2" selects index 2. An unknown
// name leaves the selection as it was.
void MultiPointInput_cls::SelectByName(const wxString& name)
{
    if (!dialog) return;
    for (int32_t i = 0; i < dialog->GetCount(); ++i) {
        if (PointName(i) != name) continue;
        dialog->SetCurrentIndex(i);
        dialog->BindSelectedPoint();
        UpdateGUI(false);
        return;
    }
}

void MultiPointInput_cls::SelectOnTimeline()
{
    if (!dialog) return;
    if (TimeLineRowsHost_cls* window = GetTimeLineWindow())
        window->SelectRow(PointName(dialog->GetCurrentIndex()), true);
    dialog->BindSelectedPoint();
    PostCommandToMain(kPointsFullRefresh);
}

void MultiPointInput_cls::Draw(int primitive, double scale, int32_t index)
{
    if (dialog) {
        const int32_t first = index < 0 ? 0 : index;
        // A negative index draws every point. One past the end draws none: index 5 in a list of 3
        // gives first 5 and last 2, so the loop body never runs.
        const int32_t last = index < 0 ? dialog->GetCount() - 1 : std::min(index, dialog->GetCount() - 1);
        for (int32_t i = first; i <= last; ++i) {
            const bool highlighted = host && host->IsParameterSelected(PointName(i));
            dialog->DrawItemGL(i, highlighted, primitive, scale);
        }
    }
    // Evaluation follows the drawing and may thus happen inside a paint, which is why UpdatePoints
    // defers its panel work.
    UpdateTime();
}

int32_t MultiPointInput_cls::FirstSelectedIndex()
{
    if (!dialog || !host) return -1;
    for (int32_t i = 0; i < dialog->GetCount(); ++i)
        if (host->IsParameterSelected(PointName(i))) return i;
    return -1;
}

// ---- dialog

MultiPointInputGUI_cls::MultiPointInputGUI_cls(wxWindow* parent, MultiPointInput_cls* owner, const wxString& title,
                                               const wxPoint& position, const wxSize& size, const wxString& countKey,
                                               const wxString& itemName, uint32_t dimension, const wxString& artName)
    : MultiParametersGUI_cls(this, parent, title, position, size, artName, wxDEFAULT_DIALOG_STYLE),
      MultiParameters_cls(countKey, itemName, dimension, true), owner(owner)
{
}

void MultiPointInputGUI_cls::RefreshSelectorPanel()
{
    if (selectorPanel) selectorPanel->UpdateAllControls(false);
}

void MultiPointInputGUI_cls::OnItemInserted()
{
    UpdateItemSelector();
    RefreshSelectorPanel();
}

void MultiPointInputGUI_cls::OnItemRemoved()
{
    UpdateItemSelector();
    // After a removal the same index can mean another point or none, so the dialog has to select
    // anew.
    OnItemSelected();
    RefreshSelectorPanel();
}

void MultiPointInputGUI_cls::UpdateEnable()
{
    if (pointPanel) pointPanel->Enable(GetCount() >= 1);
}

Parameter_cls* MultiPointInputGUI_cls::PointToBind()
{
    // Typed text is taken while boundIndex still names the old point. If point 1 is bound and 2
    // has become current, a commit set off here still goes to point 1.
    if (pointPanel && pointPanel->HoldsUntakenText()) TakeTypedText();
    boundIndex = GetCurrentIndex();
    boundReading = GetReading();
    return GetCurrent();
}

void MultiPointInputGUI_cls::CommitSelectedPoint()
{
    // An index is valid only for the reading of the list it was bound in; after another reading
    // the same number could name a different point, so the commit is dropped.
    if (boundReading != GetReading() || boundIndex < 0 || boundIndex >= GetCount()) return;
    Parameter_cls* point = &GetItem(boundIndex);
    point->CommitValue(GetCurrentTime(), false);
    if (owner && owner->GetHost()) owner->GetHost()->RequestReevaluation();
    PostCommandToMain(kPointsFullRefresh);
    if (owner) owner->UpdateGUI(true);
}

void MultiPointInputGUI_cls::UpdatePoints(double time)
{
    if (GetCount() < 1) return;
    std::vector<double> values;
    // Each point is evaluated even when the dialog is hidden, because the views draw from these
    // results. The values are joined in list order: three points of dimension 4 give 12 numbers to
    // compare.
    for (int32_t i = 0; i < GetCount(); ++i) {
        Parameter_cls& point = GetItem(i);
        const double* value = point.Evaluate(time);
        values.insert(values.end(), value, value + point.GetDimension());
    }
    // The views evaluate the points in their paint, which only draws. Only
    // new values are queued: each queued refresh wakes the loop once more.
    if (!IsShownOnScreen() || values == refreshedValues) return;
    // Remembered before queuing, so a further paint with equal values queues nothing. A hidden
    // dialog doesn't get here, so changes made meanwhile are still noticed once it is shown.
    refreshedValues = std::move(values);
    RunOutsidePaint(this, this, [this] { UpdatePanels(); });
}

void MultiPointInputGUI_cls::UpdatePanels()
{
    RefreshSelectorPanel();
    if (pointPanel) pointPanel->UpdateAllControls(false);
}
