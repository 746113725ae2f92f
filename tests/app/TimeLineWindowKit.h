#pragma once
// A time-line window standing alone in a shown frame, as the tests of the
// window and of the lists that put rows on it need it: the six parameters of
// its fixed camera and box rows, a data controller without a main window, and
// a scene of 100 frames at frame 0.
//
// A fixture derives from the kit beside testing::Test, creates the frame in
// SetUp (binding what it records to it before anything is posted), builds
// the window when the test wants it, and destroys it all in TearDown. The
// window goes before the frame, so rows that point into objects living in
// the frame's other children (list dialogs) never outlive them.
#include <memory>
#include <vector>

#include <wx/frame.h>
#include <wx/string.h>

#include "core/DF3SeqCtrl.h"
#include "core/Parameter.h"
#include "core/SceneTime.h"

class DF3SeqGUI_cls;

namespace vxtest {

class TimeLineWindowKit {
protected:
    // The frame and the data controller; no window yet.
    void CreateFrame(const wxString& title);
    // The window in the frame, shown, over a scene of 100 frames.
    void BuildWindow();
    // The window, then the frame, then the controller; the active parameter
    // and the undo history are cleared. Nothing when the frame is already gone.
    void DestroyFrame();

    SceneTime_cls time;
    // "CamPos", "CamRotYPR", "AncPos", "DistanceOfEyes", "BoxSize", "BoxRotate".
    std::vector<std::unique_ptr<Parameter_cls>> own;
    wxFrame* frame = nullptr;
    std::unique_ptr<DF3SeqCtrl_cls> data;
    DF3SeqGUI_cls* window = nullptr;
};

} // namespace vxtest
