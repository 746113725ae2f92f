#pragma once
// A shown frame holding a row list over a fresh scene time, with rows of
// one-component parameters whose keys stand at given frames, and helpers that
// hand the strips the mouse and key events the toolkit would send.
//
// The list is laid out so that every key strip is 528 pixels wide: with the
// 14-pixel margins that leaves 500 pixels for the active area, so over
// 0..100 frame f lies at x = 14 + 5 f, and a drag of 2.4 frames is 12 pixels.
#include <cmath>
#include <initializer_list>
#include <memory>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/panel.h>

#include "AnimationFixture.h"
#include "SceneAreas.h"
#include "animation/ParametersPanel.h"
#include "animation/ParametersPanelList.h"
#include "animation/TimeLinePanel.h"
#include "animation/TimeLineRowLinks.h"
#include "core/AnimationContext.h"
#include "core/SceneTime.h"
#include "support/EventLoop.h"
#include "support/SelfDrawnKit.h"
#include "support/TestEnv.h"

namespace rowtest {

constexpr int kStripWidth = 528;
constexpr int kY = 8;

struct Mods {
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
};

inline void SendMouse(wxWindow* window, wxEventType type, int x, int y, bool leftHeld, Mods mods = {})
{
    wxMouseEvent mouse = vxtest::MakeMouse(type, window, x, y, leftHeld, mods.shift);
    mouse.SetControlDown(mods.ctrl);
    mouse.SetRawControlDown(mods.ctrl);
    mouse.SetAltDown(mods.alt);
    window->HandleWindowEvent(mouse);
}

inline void SendKey(wxWindow* window, int code, int modifiers)
{
    wxKeyEvent key(wxEVT_KEY_DOWN);
    key.SetId(window->GetId());
    key.SetEventObject(window);
    key.m_keyCode = code;
    key.SetControlDown((modifiers & wxMOD_CONTROL) != 0);
    key.SetRawControlDown((modifiers & wxMOD_CONTROL) != 0);
    key.SetShiftDown((modifiers & wxMOD_SHIFT) != 0);
    key.SetAltDown((modifiers & wxMOD_ALT) != 0);
    window->HandleWindowEvent(key);
}

// A click on a self-drawn icon: press and release inside it.
inline void ClickIcon(wxWindow* icon)
{
    vxtest::SendMouse(icon, wxEVT_LEFT_DOWN, 5, 5, true);
    vxtest::SendMouse(icon, wxEVT_LEFT_UP, 5, 5, false);
    vxtest::Flush();
}

class RowsTest : public AnimationTest {
protected:
    void SetUp() override
    {
        AnimationTest::SetUp();
        VX_REQUIRE_GUI();
        frame = new wxFrame(nullptr, wxID_ANY, "rows test", wxPoint(40, 40), wxSize(900, 300));
        host = new wxPanel(frame, wxID_ANY);
        list = new ParametersPanelList_cls(host, &time);
        Scene(100, 0, 100, 0, 100, 0);
        frame->Show();
        vxtest::Flush();
    }
    void TearDown() override
    {
        if (frame) {
            vxtest::Flush();
            delete frame;
            vxtest::Flush();
        }
        parameters.clear();
        TimeLineShowValues() = true;
        SetTimeLineLinks(nullptr, nullptr, nullptr);
        AnimationTest::TearDown();
    }

    void Scene(int32_t length, int32_t workMin, int32_t workMax, int32_t activeMin, int32_t activeMax, int32_t current)
    {
        SetFrameCount(length);
        animtest::SetSceneAreas(time, length, workMin, workMax, activeMin, activeMax, current);
        SetCurrentTime(time.GetTime());
    }

    // A row for a new parameter; with frames it is time-dependent and keyed
    // there (value = frame), without it is constant.
    ParametersPanel_cls* AddRow(const wxString& label, std::initializer_list<int> frames = {},
                                KeyFrameType type = KeyFrameType::HERMITE_AUTO)
    {
        auto parameter = std::make_unique<Parameter_cls>(1, label);
        if (frames.size()) {
            parameter->SetTimeDependentFlag(true);
            while (parameter->GetKeyCount()) parameter->DeleteKeyIndex(0);
            for (int f : frames) {
                const double value = f;
                parameter->InsertKey(f / 100.0, &value, type, nullptr, nullptr);
            }
        }
        ParametersPanel_cls* row = list->AddPanel(parameter.get(), label);
        parameters.push_back(std::move(parameter));
        LayOut();
        return row;
    }

    // Every strip kStripWidth pixels wide, shown on screen.
    void LayOut()
    {
        list->RelayoutPanels();
        ParametersPanel_cls* first = list->GetPanelAt(0);
        list->SetSize(0, 0, 2000, list->GetPanelCount() * 20);
        list->Layout();
        for (int32_t i = 0; i < list->GetPanelCount(); ++i) list->GetPanelAt(i)->Layout();
        const int iconsWidth = first->GetStrip()->GetPosition().x;
        list->SetSize(0, 0, iconsWidth + kStripWidth, list->GetPanelCount() * 20);
        list->Layout();
        for (int32_t i = 0; i < list->GetPanelCount(); ++i) list->GetPanelAt(i)->Layout();
        for (int32_t i = 0; i < list->GetPanelCount(); ++i)
            ASSERT_EQ(list->GetPanelAt(i)->GetStrip()->GetClientSize().x, kStripWidth);
        for (int32_t i = 0; i < list->GetPanelCount(); ++i) {
            if (list->GetPanelAt(i)->IsShown()) ASSERT_TRUE(vxtest::WaitRealized(list->GetPanelAt(i)->GetStrip()));
        }
    }

    static int X(double frame) { return 14 + static_cast<int>(frame * 5.0 + 0.5); }
    TimeLinePanel_cls* Strip(const wxString& label) { return list->FindPanel(label)->GetStrip(); }
    Parameter_cls& Param(const wxString& label) { return *list->FindPanel(label)->GetParameter(); }

    // The rows selected, the first active, with their keys at the frames selected.
    void Select(std::initializer_list<wxString> labels, std::initializer_list<std::pair<wxString, int>> keys = {})
    {
        list->ClearSelection(true);
        for (const wxString& label : labels) Strip(label)->SetSelected(true, false);
        list->ClearSelection(false);
        Strip(*labels.begin())->SetSelected(true, false);
        for (const auto& [label, f] : keys) {
            Parameter_cls& p = Param(label);
            for (int32_t i = 0; i < p.GetKeyCount(); ++i)
                if (std::abs(p.GetKeyTime(i) - f / 100.0) < 1e-9) p.SetKeySelected(i, true);
        }
    }

    std::vector<double> KeyFrames(const wxString& label)
    {
        std::vector<double> frames;
        // Rounded to a millionth of a frame: 0.22 * 100 is not quite 22.
        for (const KeyFrame_cls& key : Param(label).GetKeys()) frames.push_back(std::round(key.time * 1e8) / 1e6);
        return frames;
    }

    std::vector<bool> Selection(const wxString& label)
    {
        std::vector<bool> selected;
        for (const KeyFrame_cls& key : Param(label).GetKeys()) selected.push_back(key.selected != 0);
        return selected;
    }

    void Press(TimeLinePanel_cls* strip, double frame, Mods mods = {})
    {
        SendMouse(strip, wxEVT_LEFT_DOWN, X(frame), kY, true, mods);
    }
    void DragTo(TimeLinePanel_cls* strip, double frame, int y = kY, Mods mods = {})
    {
        SendMouse(strip, wxEVT_MOTION, X(frame), y, true, mods);
    }
    void Release(TimeLinePanel_cls* strip, double frame, int y = kY, Mods mods = {})
    {
        SendMouse(strip, wxEVT_LEFT_UP, X(frame), y, false, mods);
    }

    SceneTime_cls time;
    wxFrame* frame = nullptr;
    wxPanel* host = nullptr;
    ParametersPanelList_cls* list = nullptr;
    std::vector<std::unique_ptr<Parameter_cls>> parameters;
};

} // namespace rowtest
