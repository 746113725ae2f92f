#pragma once
// The program's core object built for a test, with its main window (not
// shown), and recording stand-ins for the parts of other folders that the
// core and the window reach through their links.
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/filedlg.h>
#include <wx/panel.h>

#include "app/FrameMain.h"
#include "app/ImportList.h"
#include "app/Main.h"
#include "app/SequenceOpener.h"
#include "app/ShellLinks.h"
#include "core/AnimationContext.h"
#include "core/CameraRecord.h"
#include "core/FrameServices.h"
#include "core/Parameter.h"
#include "povray/PovIsosurfaceCommon.h"
#include "povray/PovVolumeCommon.h"
#include "support/NativeDialogs.h"
#include "support/EventLoop.h"
#include "support/TestEnv.h"
#include "view/MainGLCanvas.h"
#include "view/ViewShared.h"
#include "widgets/FileDialogEX.h"

namespace apptest {

inline wxString Name(const std::filesystem::path& path) { return wxString::FromUTF8(path.string()); }

// The one Flush, so that a test file naming vxtest::Flush and one naming
// apptest::Flush can share a unity batch.
using vxtest::Flush;

// Records what the import and the parameter list ask of the camera paths.
class RecordingCameraPaths : public CameraPathsLink_cls {
public:
    RecordingCameraPaths()
    {
        for (const char* name : {"CamPos", "CamTop", "CamRotYPR", "AncPos"})
            parameters.push_back(std::make_unique<Parameter_cls>(3, wxString(name)));
    }
    void Clear() override { ++clears; }
    void ReadConfig(std::istream&, const wxString& line) override { lines.push_back(line); }
    void CollectPathParameters(std::vector<Parameter_cls*>& list) override
    {
        for (auto& parameter : parameters) list.push_back(parameter.get());
    }
    int clears = 0;
    std::vector<wxString> lines;
    std::vector<std::unique_ptr<Parameter_cls>> parameters;
};

// Records the lines the POV-Ray controller is offered and where they came from.
class RecordingPovRay : public PovRayLink_cls {
public:
    void ReadConfig(std::istream&, const wxString& line, ConfigSource source) override
    {
        lines.push_back(line);
        sources.push_back(source);
    }
    std::vector<wxString> lines;
    std::vector<ConfigSource> sources;
};

// Answers the "Edit path" question with a path and numbers, or declines it,
// and records what it was asked with.
struct SequenceAnswer {
    bool confirm = true;
    wxString path;
    int32_t firstNumber = 0;
    int32_t lastNumber = 0;
};
struct SequenceQuestion {
    wxString caption, path, helpText;
    int32_t firstNumber = 0, lastNumber = 0;
    bool editFirst = false, editLast = false, saveStyle = false;
};

class CoreTest : public testing::Test {
protected:
    void SetUp() override
    {
        VX_REQUIRE_GUI();
        // Each case starts as a user's first start: no settings file a case
        // before it left in the shared working folder.
        std::error_code ignored;
        std::filesystem::remove("VoxlumeConfigure.txt", ignored);
        ResetProcessState();
        FileDialogEX::SetShowFunction([this](wxFileDialog& dialog) {
            vxtest::LetFileChooserSettle(&dialog);
            fileQuestions.push_back(dialog.GetMessage());
            return FileDialogAnswer{fileAnswer.empty() ? wxID_CANCEL : wxID_OK, fileAnswer};
        });
        core = std::make_unique<Main_cls>();
        frame = core->GetFrame();
        // The window installed its modal "Edit path" and "Import" dialogs;
        // a test answers them itself (or sees a declined path and the
        // preset standing), and one that shows them installs them again.
        SequenceOpener_cls::SetShowFunction({});
        ImportList_cls::SetConfirmFunction({});
    }

    void TearDown() override
    {
        SequenceOpener_cls::SetShowFunction({});
        ImportList_cls::SetConfirmFunction({});
        FileDialogEX::SetShowFunction({});
        if (!core) return;
        Flush();
        DestroyCore();
        ResetProcessState();
    }

    // What outlives a main window in the process, back as a fresh program
    // has it: the animation state (undo history, frame count, time, the
    // parameter under the manipulator), the views' shared anchor, line
    // width and manipulator state, and the isosurface and volume render
    // settings every window shares. A case that moved the anchor, left a
    // time behind or typed into the render settings would otherwise hand
    // them to the next case's window.
    static void ResetProcessState()
    {
        AnimationContext::Get().Reset();
        GetPovIsosurfaceCommon().SetDefaults();
        PovVolumeCommon_cls& volume = GetPovVolumeCommon();
        volume.ResetMethod();
        volume.ReadLine(wxT("PovVolumePeriodic=1"));
        volume.ReadLine(wxT("PovVolumeSplitBox=-3"));
        ViewProcessState& views = GetViewState();
        views.anchor = CameraRecord_cls();
        views.lineWidth = 1.0f;
        views.gizmo = GizmoEditState();
    }

    // The window shown as in the program: view 0's first paint learns the
    // OpenGL version and the first idle event picks the texture mode from
    // it. Filters show only in 3D textures. False, after a test failure,
    // when a step never came.
    bool ShowWithOpenGL()
    {
        frame->SetSize(900, 700);
        frame->Show();
        bool ready = vxtest::YieldUntil([this] { return frame->GetCanvas(0)->IsShownOnScreen(); }) &&
                     vxtest::YieldUntil([this] { return frame->GetGLVersion().major > 0; });
        vxtest::SendIdle(frame);
        ready = ready && GetFrameTextureBackend()->Uses3DTexture();
        EXPECT_TRUE(ready) << "view 0 on screen, OpenGL known, 3D textures on";
        return ready;
    }

    // The window goes first, as the toolkit destroys it before the core.
    void DestroyCore()
    {
        delete frame;
        frame = nullptr;
        core.reset();
        wxTheApp->ProcessPendingEvents();
    }

    // A click on a button of the play controls under the time line (the
    // step buttons, play), then what it posted.
    void ClickPlayControl(int id)
    {
        wxWindow* controls = frame->GetControlPanelWindow();
        wxCommandEvent click(wxEVT_BUTTON, id);
        click.SetEventObject(controls);
        controls->GetEventHandler()->ProcessEvent(click);
        Flush();
    }

    void AnswerSequenceDialog(const SequenceAnswer& answer)
    {
        SequenceOpener_cls::SetShowFunction([this, answer](SequenceOpener_cls& opener, const wxString& caption) {
            sequenceQuestions.push_back({caption, opener.path, opener.helpText, opener.firstNumber,
                                         opener.lastNumber, opener.editFirst, opener.editLast, opener.saveStyle});
            if (!answer.confirm) return false;
            opener.path = answer.path;
            opener.firstNumber = answer.firstNumber;
            opener.lastNumber = answer.lastNumber;
            return true;
        });
    }

    std::unique_ptr<Main_cls> core;
    FrameMain_cls* frame = nullptr;
    // The shared file dialog answers OK with this path, Cancel when empty.
    wxString fileAnswer;
    std::vector<wxString> fileQuestions;
    std::vector<SequenceQuestion> sequenceQuestions;
};

} // namespace apptest
