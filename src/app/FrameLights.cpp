/*
 * Owns the light list, links it to the time line and forwards the shell's calls to the list or its
 * dialog. The row test at the end is a free function because the hot spots use it too.
 */
#include "app/FrameLights.h"

#include "animation/TimeLineRowLinks.h"
#include "app/DF3SeqGUI.h"
#include "app/FrameMain.h"
#include "core/DF3SeqCtrl.h"
#include "scene/LightSRCGUI.h"

FrameLights_cls::FrameLights_cls(FrameMain_cls& owner) : frame(owner), list(&owner)
{
    list.SetHost(this);
    // The three links are set together, so the other two are read back; lights and hot spots can
    // thus be linked in either order.
    SetTimeLineLinks(&list, GetTimeLineHotSpots(), GetTimeLineWindow());
}

FrameLights_cls::~FrameLights_cls()
{
    if (GetTimeLineLights() == &list) SetTimeLineLinks(nullptr, GetTimeLineHotSpots(), GetTimeLineWindow());
}

void FrameLights_cls::AddDefaultLight()
{
    if (LightSRCGUI_cls* dialog = list.GetLightDialog()) dialog->AddLight();
}

void FrameLights_cls::ShowDialog(wxWindow* parent)
{
    list.ShowGUI(parent);
    if (LightSRCGUI_cls* dialog = list.GetLightDialog()) dialog->RefreshIcons();
}

void FrameLights_cls::CollectParameters(std::vector<Parameter_cls*>& parameters)
{
    for (int32_t i = 0; i < list.GetCount(); ++i) parameters.push_back(list.GetLightParameter(i));
}

void FrameLights_cls::EvaluateAt(double time)
{
    if (LightSRCGUI_cls* dialog = list.GetLightDialog()) dialog->UpdatePoints(time);
}

void FrameLights_cls::SelectPoint(int32_t index)
{
    LightSRCGUI_cls* dialog = list.GetLightDialog();
    // With 3 lights, indices 0 to 2 pass; -1 and 3 are ignored.
    if (!dialog || index < 0 || index >= list.GetCount()) return;
    dialog->SetCurrentIndex(index);
    // Comes after the dialog's index is set, since this call takes no index itself.
    list.SelectOnTimeline();
}

bool IsTimeLineRowActive(FrameMain_cls& frame, const wxString& label)
{
    DF3SeqCtrl_cls* data = frame.GetDataController();
    // A missing controller, a null time line or one of another type all end as null, and the row
    // counts as inactive.
    auto* timeLine = data ? dynamic_cast<DF3SeqGUI_cls*>(data->GetTimeLineGUI()) : nullptr;
    return timeLine && timeLine->IsRowActive(label);
}

bool FrameLights_cls::IsParameterSelected(const wxString& label) { return IsTimeLineRowActive(frame, label); }

void FrameLights_cls::RequestReevaluation() { frame.RequestCameraReevaluation(); }
