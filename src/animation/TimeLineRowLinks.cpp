/*
 * Holds the pointers through which the time-line rows reach the two point lists and the window
 * around them, and gives the row host its default behaviour. Each default method asks GetRowList
 * for the list at the moment of the call and does nothing when it is null, so no list pointer is
 * kept between calls.
 */
#include "animation/TimeLineRowLinks.h"

#include "animation/ParametersPanel.h"
#include "animation/ParametersPanelList.h"
#include "animation/TimeLinePanel.h"

namespace {

struct Links {
    TimeLinePointList_cls* lights = nullptr;
    TimeLinePointList_cls* hotSpots = nullptr;
    TimeLineRowsHost_cls* window = nullptr;
};

Links& TheLinks()
{
    // Built on the first call, so a getter used before SetTimeLineLinks finds three null links.
    static Links links;
    return links;
}

} // namespace

void SetTimeLineLinks(TimeLinePointList_cls* lights, TimeLinePointList_cls* hotSpots, TimeLineRowsHost_cls* window)
{
    TheLinks() = Links{lights, hotSpots, window};
}

TimeLinePointList_cls* GetTimeLineLights() { return TheLinks().lights; }
TimeLinePointList_cls* GetTimeLineHotSpots() { return TheLinks().hotSpots; }
TimeLineRowsHost_cls* GetTimeLineWindow() { return TheLinks().window; }

bool& TimeLineShowValues()
{
    // Handed out by reference, so a control can bind the flag itself and a change is seen by the
    // next reader.
    static bool showValues = true;
    return showValues;
}

void TimeLineRowsHost_cls::SetTimeDependentOfSelected(bool flag)
{
    if (ParametersPanelList_cls* list = GetRowList()) list->SetTimeDependentOfSelected(flag);
}

void TimeLineRowsHost_cls::SetVisibleOfSelected(bool flag)
{
    if (ParametersPanelList_cls* list = GetRowList()) list->SetVisibleOfSelected(flag);
}

void TimeLineRowsHost_cls::SetKeysOfSelected(double time, double tolerance)
{
    if (ParametersPanelList_cls* list = GetRowList()) list->SetKeysOfSelected(time, tolerance);
}

void TimeLineRowsHost_cls::DeleteKeysOfSelected(double time)
{
    if (ParametersPanelList_cls* list = GetRowList()) list->DeleteKeysOfSelected(time);
}

void TimeLineRowsHost_cls::HideSelectedRows()
{
    ParametersPanelList_cls* list = GetRowList();
    if (!list) return;
    list->HideSelectedPanels();
    list->RelayoutPanels();
}

void TimeLineRowsHost_cls::OnRowPress(int stripId, bool shift)
{
    ParametersPanelList_cls* list = GetRowList();
    if (!list) return;
    const int32_t index = list->FindIndexByWindowId(stripId);
    // Stands before the not-found test because a press outside the strips must still make the rows
    // inactive.
    list->ClearSelection(false);
    if (index == ParametersPanelList_cls::kNotFound) return;
    SelectRow(list->GetLabelAt(index), !shift);
}

void TimeLineRowsHost_cls::SelectRow(const wxString& label, bool clearOthers)
{
    ParametersPanelList_cls* list = GetRowList();
    if (!list) return;
    ParametersPanel_cls* row = list->GetPanelAt(list->FindPanelIndex(label));
    // Tested before ClearSelection, so a label without a row leaves the present selection as it
    // was.
    if (!row) return;
    if (clearOthers) list->ClearSelection(true);
    row->GetStrip()->SetSelected(true, true);
}
