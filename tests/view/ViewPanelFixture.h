#pragma once
// The five views as the program holds them, under a display: panels 0 to 3
// (initial modes 0, 6, 1, 3) in a shown frame and panel 4 in a second frame,
// hidden like the extra window until a test shows it. A host stands in for
// the main window: it records the commands the views post, holds cameras,
// stereo settings, the box parameters and the memo text.
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>

#include "core/AnimationContext.h"
#include "core/Parameter.h"
#include "support/EventLoop.h"
#include "support/TestEnv.h"
#include "view/GLCanvasCtrl.h"
#include "view/MainGLCanvas.h"
#include "view/StereoGram.h"
#include "view/ViewHost.h"
#include "view/ViewShared.h"
#include "widgets/wxCheckBoxEX.h"

namespace viewtest {

using vxtest::Flush;
using vxtest::YieldUntil;

class TestCamera : public ViewCamera_cls {
public:
    int GetGeometry() const override { return geometry; }
    double GetViewAngle() const override { return angle; }
    const CameraRecord_cls& GetCameraRecord() const override { return record; }
    const double* GetAnchorPoint() const override { return anchor; }
    StereoGram_cls* GetStereoSettings() const override { return stereo; }

    int geometry = 0;
    double angle = 45.0;
    CameraRecord_cls record;
    double anchor[3] = {0.0, 0.0, 0.0};
    StereoGram_cls* stereo = nullptr;
};

// A frame that records the menu commands posted to it.
class CommandFrame : public wxFrame {
public:
    CommandFrame() : wxFrame(nullptr, wxID_ANY, "commands")
    {
        Bind(wxEVT_MENU, [this](wxCommandEvent& event) { commands.push_back(event.GetId()); });
    }
    std::vector<int> commands;
};

class TestHost : public ViewHost_cls {
public:
    TestHost() : boxSize(6, wxT("BoxSize")), boxRotate(4, wxT("BoxRotate")) {}
    wxWindow* GetCommandWindow() override { return commandWindow; }
    int GetCameraCount() override { return static_cast<int>(cameras.size()); }
    ViewCamera_cls* GetCameraAt(int index) override
    {
        return index >= 0 && index < GetCameraCount() ? cameras[static_cast<std::size_t>(index)].get() : nullptr;
    }
    ViewCamera_cls* GetActiveCamera() override { return GetCameraAt(activeCamera); }
    StereoGram_cls* GetStereo() override { return stereo; }
    Parameter_cls* GetBoxSize() override { return &boxSize; }
    Parameter_cls* GetBoxRotate() override { return &boxRotate; }
    void SelectTimeLineRow(const wxString& label) override { selectedRows.push_back(label); }
    wxString GetMemo() override
    {
        ++memoReads;
        return ViewHost_cls::GetMemo();
    }
    void SetMemo(const wxString& text) override
    {
        ++memoWrites;
        ViewHost_cls::SetMemo(text);
    }

    int GetLightArrays(float* positions, float* colours, float* linearFade, float* quadraticFade) override
    {
        for (int i = 0; i < lightCount * 4; ++i) {
            positions[i] = 1.0f;
            colours[i] = 1.0f;
        }
        return lightCount;
    }
    bool IsExportRunning() override { return exportRunning; }
    int GetEnsembleSampleCount() override { return ensembleCount; }
    void GetFocalSample(CameraRecord_cls& record, const CameraRecord_cls&, int k, int, double) override
    {
        focalSamples.push_back(k);
    }
    void DrawCameras(const CameraRecord_cls& view) override
    {
        if (drawOverlay) drawOverlay();
    }
    SnapshotWriter_cls& GetSnapshotWriter() override { return snapshots ? *snapshots : ViewHost_cls::GetSnapshotWriter(); }
    void SetStatus(const wxString& text, int field) override { statusTexts.push_back({field, text}); }
    void SelectPickedLight(int index) override { pickedLights.push_back(index); }
    void ClearTimeLineSelection() override { ++selectionClears; }
    void ShowPrimitiveMenu(int screenX, int screenY) override { primitiveMenus.push_back(wxPoint(screenX, screenY)); }
    bool GetClippingFrame(const Parameter_cls& parameter, double* minimum, double* maximum, double* shift) override
    {
        if (&parameter != clipBox) return false;
        for (int i = 0; i < 3; ++i) {
            minimum[i] = clipFrame[i];
            maximum[i] = clipFrame[i + 3];
            shift[i] = clipShift[i];
        }
        return true;
    }
    Parameter_cls* GetActiveCameraParameter(const wxString& name) override
    {
        for (Parameter_cls* parameter : cameraParameters)
            if (parameter->GetName() == name) return parameter;
        return nullptr;
    }

    // Cameras at distinct places, all following the host's stereo settings.
    void AddCameras(int count)
    {
        for (int i = 0; i < count; ++i) {
            auto camera = std::make_unique<TestCamera>();
            camera->record = CameraRecord_cls(1.0 + i, 2.0, 3.0 - i, 0, 0, -1, 0, 1, 0, 1, 0, 0);
            camera->stereo = stereo;
            cameras.push_back(std::move(camera));
        }
    }
    TestCamera& Camera(int index) { return *cameras[static_cast<std::size_t>(index)]; }

    wxWindow* commandWindow = nullptr;
    std::vector<std::unique_ptr<TestCamera>> cameras;
    int activeCamera = 0;
    StereoGram_cls* stereo = nullptr;
    Parameter_cls boxSize;
    Parameter_cls boxRotate;
    std::vector<wxString> selectedRows;
    int memoReads = 0;
    int memoWrites = 0;
    int lightCount = 0;
    bool exportRunning = false;
    int ensembleCount = 1;
    std::vector<int> focalSamples;
    // Drawn among the overlays of every eye pass.
    std::function<void()> drawOverlay;
    SnapshotWriter_cls* snapshots = nullptr;
    std::vector<std::pair<int, wxString>> statusTexts;
    std::vector<int> pickedLights;
    int selectionClears = 0;
    // "CamPos", "CamTop", "AncPos" of the active camera, when a test has them.
    std::vector<Parameter_cls*> cameraParameters;
    // Screen points where the primitives' menu was asked for.
    std::vector<wxPoint> primitiveMenus;
    // The clipping entry's box, the range it lives in (minimum corner, then
    // maximum) and the tracking shift.
    const Parameter_cls* clipBox = nullptr;
    std::array<double, 6> clipFrame{0.0, 0.0, 0.0, 1.0, 1.0, 1.0};
    std::array<double, 3> clipShift{0.0, 0.0, 0.0};
};

class ViewPanels : public testing::Test {
protected:
    static constexpr int kInitialModes[4] = {0, 6, 1, 3};

    void SetUp() override
    {
        if (!vxtest::HasGui()) GTEST_SKIP() << "needs a display (run under xvfb-run)";
        commands = new CommandFrame;
        host.commandWindow = commands;
        frame = new wxFrame(nullptr, wxID_ANY, "views", wxPoint(20, 20), wxSize(720, 560));
        auto* grid = new wxGridSizer(2, 2, 0, 0);
        for (int i = 0; i < 4; ++i) {
            panels[i] = new GLCanvasCtrl_cls(frame, &host, 0, wxString::Format("view%d", i), nullptr, i,
                                             kInitialModes[i]);
            grid->Add(panels[i], 1, wxEXPAND);
        }
        frame->SetSizer(grid);
        extra = new wxFrame(nullptr, wxID_ANY, "Extra", wxPoint(40, 40), wxSize(360, 300));
        panels[4] = new GLCanvasCtrl_cls(extra, &host, 0, wxT("Extra"), nullptr, 4, 0);
        auto* extraSizer = new wxBoxSizer(wxVERTICAL);
        extraSizer->Add(panels[4], 1, wxEXPAND);
        extra->SetSizer(extraSizer);
    }

    void TearDown() override
    {
        if (!frame) return;
        Flush();
        delete frame;
        delete extra;
        delete commands;
        frame = extra = nullptr;
        commands = nullptr;
        wxTheApp->ProcessPendingEvents();
        AnimationContext::Get().Reset();
        GetViewState().anchor = CameraRecord_cls();
        GetViewState().gizmo = GizmoEditState();
    }

    // Each view knows the other four in increasing order; memo edits pass.
    void LinkViews()
    {
        for (int i = 0; i < 5; ++i) {
            for (int j = 0; j < 5; ++j)
                if (i != j) View(i)->LinkView(View(j));
            panels[i]->memoSyncOff = false;
        }
    }

    // Shows the frame and waits until its four views are on screen.
    bool ShowViews()
    {
        frame->Show();
        return YieldUntil([this] {
            for (int i = 0; i < 4; ++i)
                if (!View(i)->IsShownOnScreen()) return false;
            return true;
        });
    }

    MainGLCanvas_cls* View(int i) const { return panels[i]->GetView(); }

    TestHost host;
    CommandFrame* commands = nullptr;
    wxFrame* frame = nullptr;
    wxFrame* extra = nullptr;
    std::array<GLCanvasCtrl_cls*, 5> panels{};
};

} // namespace viewtest
