#pragma once
// A light list made on a shown frame beside a real time-line window, as the
// main window makes it: the list's dialog holds the "Light" parameters and
// the window shows a "[Light]n" row for each. Questions are answered and
// posted commands read from the recorder; the undo history starts empty.
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <wx/frame.h>

#include <gtest/gtest.h>

#include "animation/ParametersPanelList.h"
#include "animation/TimeLineRowLinks.h"
#include "app/DF3SeqGUI.h"
#include "core/AnimationContext.h"
#include "core/CommandHistory.h"
#include "core/DF3SeqCtrl.h"
#include "core/SceneTime.h"
#include "scene/LightSRC.h"
#include "scene/LightSRCGUI.h"
#include "support/EventLoop.h"
#include "support/RecordingPresenter.h"
#include "support/TestEnv.h"
#include "app/TimeLineWindowKit.h"

namespace vxtest {

class LightRowsHost : public PointListHost_cls {
public:
    bool IsParameterSelected(const wxString& label) override { return rows && rows->IsPanelActive(label); }
    void RequestReevaluation() override {}
    ParametersPanelList_cls* rows = nullptr;
};

class LightListTest : public testing::Test, protected TimeLineWindowKit {
protected:
    void SetUp() override
    {
        VX_REQUIRE_GUI();
        GetCommandHistory().Clear();
        Ui().Reset();
        CreateFrame("lights");
        BuildWindow();
        host.rows = window->GetRowList();
        lights = std::make_unique<LightSRC_cls>(frame);
        lights->SetHost(&host);
        SetTimeLineLinks(lights.get(), nullptr, window);
        LightParentCamera() = CameraRecord_cls();
        Flush();
    }
    void TearDown() override
    {
        if (!frame) return;
        SetTimeLineLinks(nullptr, nullptr, GetTimeLineWindow());
        Flush();
        // The rows point into the dialog's list: the window goes first, then
        // the frame with the dialog, then the list.
        DestroyFrame();
        lights.reset();
        SetCurrentTime(0.0);
        LightParentCamera() = CameraRecord_cls();
    }

    LightSRCGUI_cls& Dialog() { return *lights->GetLightDialog(); }
    // Adds a light as the "+" button does and answers its index.
    int32_t Add()
    {
        Dialog().AddLight();
        Flush();
        return Dialog().GetCount() - 1;
    }
    // Places light i at the point with the intensity, as its current value.
    void Place(int32_t index, double x, double y, double z, double intensity)
    {
        const double value[4] = {x, y, z, intensity};
        lights->GetLightParameter(index)->ClearKeys(value);
        lights->GetLightParameter(index)->Evaluate(0.0);
    }
    std::vector<wxString> LightRows()
    {
        std::vector<wxString> labels;
        ParametersPanelList_cls* rows = window->GetRowList();
        for (int32_t i = 0; i < rows->GetPanelCount(); ++i)
            if (rows->GetLabelAt(i).StartsWith("[Light]")) labels.push_back(rows->GetLabelAt(i));
        return labels;
    }
    // Reads the text as a settings file is read, every line offered in
    // turn, and answers the lines left to the other readers.
    std::string ReadText(const std::string& text)
    {
        std::istringstream stream(text);
        std::string line;
        std::string rest;
        while (std::getline(stream, line)) {
            const wxString decoded = wxString::FromUTF8(line);
            lights->ReadConfig(stream, decoded);
            if (decoded != "--LightSource") rest += line + "\n";
        }
        return rest;
    }

    LightRowsHost host;
    std::unique_ptr<LightSRC_cls> lights;
};

} // namespace vxtest
