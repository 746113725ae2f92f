/*
 * Checks the extra window that carries view 4 beside a plain main frame, without the rest of the
 * application. Each test builds a shown parent frame and a hidden extra window on it, then drives
 * the window through its own methods. The cases cover its state at the start, closing that only
 * hides it, and full screen, which needs the window shown and takes the tool row away while it
 * lasts.
 */
#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/frame.h>

#include "app/GLExtraFrame.h"
#include "support/EventLoop.h"
#include "support/TestEnv.h"
#include "view/GLCanvasCtrl.h"
#include "view/MainGLCanvas.h"
#include "view/ViewHost.h"

namespace {

using vxtest::YieldUntil;

class ExtraWindow : public testing::Test {
protected:
    void SetUp() override
    {
        VX_REQUIRE_GUI();
        main = new wxFrame(nullptr, wxID_ANY, "main", wxPoint(30, 30), wxSize(300, 200));
        main->Show();
        extra = new GLExtraFrame_cls(main, &host, nullptr);
    }
    // Without a main window there is nothing to undo, as when the set-up stops before creating it.
    // Deleting here, not in a destructor, means the windows go while the host they were given
    // still exists.
    void TearDown() override
    {
        if (!main) return;
        delete main; // takes the extra window with it
        wxTheApp->ProcessPendingEvents();
    }
    ViewHost_cls host;
    wxFrame* main = nullptr;
    GLExtraFrame_cls* extra = nullptr;
};

TEST_F(ExtraWindow, StartsHiddenWithViewFour)
{
    EXPECT_FALSE(extra->IsShown());
    EXPECT_EQ(extra->GetTitle(), "Extra");
    EXPECT_EQ(extra->GetParent(), main);
    EXPECT_TRUE(extra->HasFlag(wxFRAME_FLOAT_ON_PARENT));
    EXPECT_EQ(extra->GetPanel()->GetPanelIndex(), 4);
    EXPECT_EQ(extra->GetPanel()->GetView()->GetPanelIndex(), 4);
    EXPECT_EQ(extra->GetPanel()->GetName(), "Extra");
}

TEST_F(ExtraWindow, ClosingHidesAndShowingBringsTheSameView)
{
    extra->Show();
    MainGLCanvas_cls* view = extra->GetPanel()->GetView();
    // Values set on purpose, so that a view rebuilt behind the same window would show up as a loss
    // of them.
    view->gridType.value = 2;
    view->SetViewMode(5, false);
    EXPECT_TRUE(extra->Close(false));
    wxTheApp->ProcessPendingEvents();
    EXPECT_FALSE(extra->IsShown());
    // Being hidden does not tell a closed window from one awaiting deletion; this does, once the
    // pending events have run.
    EXPECT_FALSE(extra->IsBeingDeleted());

    extra->Show();
    EXPECT_EQ(extra->GetPanel()->GetView(), view);
    EXPECT_EQ(view->gridType.value, 2u);
    EXPECT_EQ(view->GetViewMode(), 5);
}

TEST_F(ExtraWindow, FullScreenOnlyWhileShown)
{
    extra->EnterFullScreen();
    EXPECT_FALSE(extra->IsFullScreen());
    EXPECT_FALSE(extra->IsShown());
    extra->LeaveFullScreen();
    EXPECT_TRUE(extra->GetPanel()->toolRowShown);

    extra->Show();
    // Full screen is asked only after the window is really on screen.
    ASSERT_TRUE(YieldUntil([this] { return extra->IsShownOnScreen(); }));
    extra->EnterFullScreen();
    EXPECT_TRUE(extra->IsFullScreen());
    EXPECT_FALSE(extra->GetPanel()->toolRowShown);
    extra->EnterFullScreen();
    EXPECT_FALSE(extra->IsFullScreen()) << "a second full screen leaves it";
    EXPECT_TRUE(extra->GetPanel()->toolRowShown);
}

} // namespace
