/*
 * Sets up a time-line window in a frame of its own and takes it down again. CreateFrame comes
 * first, because BuildWindow reads the six parameters by index and hands the window the frame and
 * controller made there. DestroyFrame also copes with a frame whose window was never built.
 */
#include "app/TimeLineWindowKit.h"

#include "app/DF3SeqGUI.h"
#include "core/AnimationContext.h"
#include "core/CommandHistory.h"
#include "support/EventLoop.h"

namespace vxtest {

void TimeLineWindowKit::CreateFrame(const wxString& title)
{
    for (const char* name : {"CamPos", "CamRotYPR", "AncPos"}) own.push_back(std::make_unique<Parameter_cls>(3, name));
    own.push_back(std::make_unique<Parameter_cls>(1, "DistanceOfEyes"));
    own.push_back(std::make_unique<Parameter_cls>(6, "BoxSize"));
    own.push_back(std::make_unique<Parameter_cls>(4, "BoxRotate"));
    frame = new wxFrame(nullptr, wxID_ANY, title, wxPoint(20, 20), wxSize(700, 400));
    data = std::make_unique<DF3SeqCtrl_cls>(nullptr, frame, &time);
}

void TimeLineWindowKit::BuildWindow()
{
    DF3SeqGUI_cls::FixedRows fixed{own[0].get(), own[1].get(), own[2].get(),
                                   own[3].get(), own[4].get(), own[5].get()};
    window = new DF3SeqGUI_cls(fixed, *data, time, frame);
    frame->Show();
    time.SetSceneLength(100);
    time.ResetAreas(100);
    time.Update(false);
    SetCurrentTime(time.GetTime());
    Flush();
}

void TimeLineWindowKit::DestroyFrame()
{
    if (frame) {
        Flush();
        delete window;
        window = nullptr;
        Flush();
        delete frame;
        frame = nullptr;
        Flush();
    }
    // Reached even when a test has deleted the frame and cleared the pointer, because the
    // controller lives on after it.
    data.reset();
    SetActiveParameter(nullptr);
    GetCommandHistory().Clear();
}

} // namespace vxtest
