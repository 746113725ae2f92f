/*
 * Owns the hot-spot list and forwards the shell's calls to it or to its dialog. Adding, evaluating
 * and the configuration text go through the dialog, so without one they do nothing or give an
 * empty string. The list calls back through its host interface for row highlighting and camera
 * re-evaluation.
 */
#include "app/FrameHotSpots.h"

#include "animation/TimeLineRowLinks.h"
#include "app/FrameLights.h"
#include "app/FrameMain.h"
#include "scene/HotSpotGUI.h"
#include "view/DrawingBoxNode.h"

FrameHotSpots_cls::FrameHotSpots_cls(FrameMain_cls& owner) : frame(owner)
{
    list.SetHost(this);
    list.Attach(&owner);
    SetTimeLineLinks(GetTimeLineLights(), &list, GetTimeLineWindow());
    SetDrawingBoxHotSpots(std::make_unique<HotSpotsTreeWeight_cls>(list));
}

FrameHotSpots_cls::~FrameHotSpots_cls()
{
    // The link is cleared only while it still points at this list, so a list linked later stays;
    // the lights and window are passed back unchanged.
    if (GetTimeLineHotSpots() == &list) SetTimeLineLinks(GetTimeLineLights(), nullptr, GetTimeLineWindow());
}

void FrameHotSpots_cls::AddHotSpot()
{
    HotSpotGUI_cls* dialog = list.GetHotSpotDialog();
    if (!dialog) return;
    // A button event built here runs the dialog's own add handler, before ProcessWindowEvent
    // returns.
    wxCommandEvent add(wxEVT_BUTTON, HotSpotGUI_cls::kAddId);
    add.SetEventObject(dialog);
    dialog->ProcessWindowEvent(add);
}

void FrameHotSpots_cls::ShowDialog(wxWindow* parent) { list.ShowGUI(parent); }

void FrameHotSpots_cls::ReadConfig(std::istream& stream, const wxString& line)
{
    if (HotSpotGUI_cls* dialog = list.GetHotSpotDialog()) dialog->MultiParameters_cls::ReadConfig(stream, line);
}

void FrameHotSpots_cls::CollectParameters(std::vector<Parameter_cls*>& parameters)
{
    // Appends, keeping what the caller's vector already holds.
    for (int32_t i = 0; i < list.GetCount(); ++i) parameters.push_back(list.GetHotSpot(i));
}

void FrameHotSpots_cls::EvaluateAt(double time)
{
    if (HotSpotGUI_cls* dialog = list.GetHotSpotDialog()) dialog->UpdatePoints(time);
}

wxString FrameHotSpots_cls::WriteConfig()
{
    HotSpotGUI_cls* dialog = list.GetHotSpotDialog();
    return dialog ? dialog->MultiParameters_cls::WriteConfig() : wxString();
}

bool FrameHotSpots_cls::IsParameterSelected(const wxString& label) { return IsTimeLineRowActive(frame, label); }

void FrameHotSpots_cls::RequestReevaluation() { frame.RequestCameraReevaluation(); }
