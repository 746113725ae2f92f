#pragma once
// The main window's light sources: the one light list, made on the window
// at start-up with its dialog, joined to the shell, the time line and the
// views.
//
// The list reaches the window back for two things: whether a light's
// time-line row is the active one (its glyph is drawn highlighted) and a
// re-evaluation after an edit in the dialog. The list's dialog is a child of
// the window and goes with it; the list itself goes with the core, after
// the window, and touches the dialog no more then.
// GUI thread only.
#include <cstdint>
#include <istream>
#include <vector>

#include <wx/string.h>

#include "app/ShellLinks.h"
#include "scene/LightSRC.h"

class FrameMain_cls;

// Whether the window's time line has the labelled row active.
bool IsTimeLineRowActive(FrameMain_cls& frame, const wxString& label);

class FrameLights_cls : public LightsLink_cls, private PointListHost_cls {
public:
    explicit FrameLights_cls(FrameMain_cls& frame);
    ~FrameLights_cls() override;

    void AddDefaultLight() override;
    void ShowDialog(wxWindow* parent) override;
    void ReadConfig(std::istream& stream, const wxString& line) override { list.ReadConfig(stream, line); }
    void CollectParameters(std::vector<Parameter_cls*>& parameters) override;
    void EvaluateAt(double time) override;
    void SelectPoint(int32_t index) override;
    int32_t GetSelectedPoint() override { return list.FirstSelectedIndex(); }
    void ToCameraFrame(int32_t index, double* delta) override { list.ToCameraFrame(index, delta); }
    bool GetGizmoStart(const Parameter_cls& parameter, double time, double* position) override
    {
        return list.GetGizmoStart(parameter, time, position);
    }
    LightSRC_cls* GetList() override { return &list; }
    wxString WriteConfig() override { return list.WriteConfig(); }

private:
    bool IsParameterSelected(const wxString& label) override;
    void RequestReevaluation() override;

    FrameMain_cls& frame;
    LightSRC_cls list;
};
