#pragma once
// The main window's hot spots: the one hot-spot list, made on the window at
// start-up with its dialog, joined to the shell, the time line, the views
// and the drawing-box tree, whose node weights it gives.
//
// The list reaches the window back for two things: whether a hot spot's
// time-line row is the active one (its glyph is drawn highlighted) and a
// re-evaluation after an edit in the dialog. The dialog is a child of the
// window and goes with it; the list goes with the core, after the window.
// GUI thread only.
#include <cstdint>
#include <istream>
#include <vector>

#include <wx/string.h>

#include "app/ShellLinks.h"
#include "scene/HotSpots.h"

class FrameMain_cls;

class FrameHotSpots_cls : public HotSpotsLink_cls, private PointListHost_cls {
public:
    explicit FrameHotSpots_cls(FrameMain_cls& frame);
    ~FrameHotSpots_cls() override;

    void AddHotSpot() override;
    void ShowDialog(wxWindow* parent) override;
    void ReadConfig(std::istream& stream, const wxString& line) override;
    void CollectParameters(std::vector<Parameter_cls*>& parameters) override;
    void EvaluateAt(double time) override;
    bool GetGizmoStart(const Parameter_cls& parameter, double time, double* position) override
    {
        return list.GetGizmoStart(parameter, time, position);
    }
    HotSpots_cls* GetList() override { return &list; }
    wxString WriteConfig() override;

private:
    bool IsParameterSelected(const wxString& label) override;
    void RequestReevaluation() override;

    FrameMain_cls& frame;
    HotSpots_cls list;
};
