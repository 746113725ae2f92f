/*
 * Checks when views set up their OpenGL state and how long the objects they share live. The first
 * view to render builds the shared objects, each further view only adds itself to the user count,
 * and destroying the last view that had set up frees them. The tests render real panels, then look
 * at the shared state and at the middle pixel of the back buffer. A panel destroyed by a test is
 * set to null in the fixture's array at once.
 */
#include <array>

#include <GL/gl.h>
#include <gtest/gtest.h>

#include "view/GLTexture.h"
#include "view/OverlayIcon.h"
#include "view/QuadMesh.h"
#include "view/RenderTarget.h"
#include "view/ShaderManager.h"
#include "platform/SharedGLContext.h"
#include "view/ViewPanelFixture.h"

namespace {

using viewtest::ViewPanels;

// The colour a view shows in its middle after a frame.
std::array<int, 3> MiddlePixel(MainGLCanvas_cls& view)
{
    unsigned char rgba[4] = {};
    // No byte can be -1, so a view whose context cannot be made current matches no expected
    // colour.
    if (!view.MakeCurrent()) return {-1, -1, -1};
    const wxSize size = view.GetClientSize();
    // Waits until all drawing has ended, then reads the back buffer, the one the frame was drawn
    // into.
    glFinish();
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(size.x / 2, size.y / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return {rgba[0], rgba[1], rgba[2]};
}

// The view shows its background alone: the grid, box and items that views
// draw by default would cross its middle.
void ShowOnlyBackground(MainGLCanvas_cls& view, float r, float g, float b)
{
    const float rgb[3] = {r, g, b};
    view.SetBGColor(rgb, 0);
    view.showGrid.flag = view.showBox.flag = view.showWire.flag = view.showItems.flag = false;
}

TEST_F(ViewPanels, FirstPaintSetsUpOnceAndClearsToTheBackground)
{
    ASSERT_TRUE(ShowViews());
    ViewSharedGL& shared = GetViewState().gl;
    ShowOnlyBackground(*View(0), 1.0f, 0.0f, 0.0f);
    ASSERT_TRUE(View(0)->Render());
    EXPECT_TRUE(View(0)->IsGLReady());
    ASSERT_TRUE(shared.IsBuilt());
    // Only view 0 has rendered so far; the other views on screen do not count as users until their
    // own first render.
    EXPECT_EQ(shared.GetUserCount(), 1);
    ShaderManager_cls* manager = GetShaderManager();
    EXPECT_NE(manager, nullptr);
    EXPECT_NE(shared.sphereList, 0u);
    for (GLuint list : shared.coneLists) EXPECT_TRUE(glIsList(list));
    for (GLuint list : shared.boxOutlineLists) EXPECT_TRUE(glIsList(list));
    EXPECT_EQ(shared.maskTexture->GetSourceFile(), "Resource/DefaultMask.png");
    EXPECT_EQ(shared.fishEyeGridTexture->width, 1024);
    EXPECT_NE(GetManipulatorIcons().rotation.name, 0u);
    ASSERT_NE(GetViewState().lensMesh, nullptr);
    EXPECT_TRUE(GetViewState().lensMesh->IsLoaded());
    EXPECT_GT(host.GetGLVersion().majorVersion, 0);
    EXPECT_EQ(MiddlePixel(*View(0)), (std::array<int, 3>{255, 0, 0}));

    // Every other view sets up its own state only: the shared objects stay.
    const GLuint sphere = shared.sphereList;
    for (int i = 1; i < 4; ++i) ASSERT_TRUE(View(i)->Render());
    EXPECT_EQ(shared.sphereList, sphere);
    EXPECT_EQ(GetShaderManager(), manager);
    // The count rises to four while the sphere list and the shader manager keep their identity, so
    // nothing was built twice.
    EXPECT_EQ(shared.GetUserCount(), 4);
    EXPECT_TRUE(panels[1]->offscreenBox->IsEnabled() == RenderTargetsAvailable());
}

TEST_F(ViewPanels, ViewsOutliveTheFirstViewsPanel)
{
    extra->Show();
    ASSERT_TRUE(ShowViews());
    ASSERT_TRUE(viewtest::YieldUntil([this] { return View(4)->IsShownOnScreen(); }));
    // Links all five views, so each starts with four others in its list. Once view 0 is gone,
    // three must be left.
    LinkViews();
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(View(i)->Render());

    panels[0]->Destroy();
    panels[0] = nullptr;
    EXPECT_TRUE(GetViewState().gl.IsBuilt());
    EXPECT_NE(GetShaderManager(), nullptr);
    // Each surviving view gets a colour of its own, so a view that shows another one's picture is
    // noticed.
    const float shades[4][3] = {{0, 1, 0}, {0, 0, 1}, {1, 1, 0}, {0, 1, 1}};
    for (int i = 1; i < 5; ++i) {
        EXPECT_EQ(View(i)->GetLinkedViews().size(), 3u) << "view 0 left every list";
        ShowOnlyBackground(*View(i), shades[i - 1][0], shades[i - 1][1], shades[i - 1][2]);
        ASSERT_TRUE(View(i)->Render());
        EXPECT_EQ(MiddlePixel(*View(i)), (std::array<int, 3>{static_cast<int>(shades[i - 1][0] * 255),
                                                             static_cast<int>(shades[i - 1][1] * 255),
                                                             static_cast<int>(shades[i - 1][2] * 255)}))
            << "view " << i;
        // A memo typed in a view that survived reaches the others.
        panels[i]->memoBox->SetValue(wxString::Format("memo %d", i));
    }

    // The last view that set up frees the shared objects.
    for (int i = 1; i < 5; ++i) {
        panels[i]->Destroy();
        panels[i] = nullptr;
    }
    // Checked only after the loop, because the shared objects have to last until the fourth of
    // these views is gone.
    EXPECT_FALSE(GetViewState().gl.IsBuilt());
    EXPECT_EQ(GetShaderManager(), nullptr);
    EXPECT_EQ(GetViewState().gl.GetUserCount(), 0);
}

TEST_F(ViewPanels, ASetUpAfterAReleaseBuildsAgain)
{
    ASSERT_TRUE(ShowViews());
    // Only view 3 sets up, so the shared objects depend on it alone, although all four panels are
    // destroyed.
    ASSERT_TRUE(View(3)->Render());
    for (int i = 0; i < 4; ++i) {
        panels[i]->Destroy();
        panels[i] = nullptr;
    }
    ASSERT_FALSE(GetViewState().gl.IsBuilt());
    // A canvas realised inside a window already on screen gets no usable
    // pixel format on GTK 3: views are made before their window shows.
    frame->Hide();
    // The frame is the parent and deletes the control, so the test does not.
    auto* again = new GLCanvasCtrl_cls(frame, &host, 0, wxT("again"), nullptr, 0, 0);
    frame->GetSizer()->Add(again, 1, wxEXPAND);
    frame->Layout();
    frame->Show();
    ASSERT_TRUE(viewtest::YieldUntil([again] {
        // Being on screen is not enough: before the layout has been applied the canvas may still
        // be tiny, and its middle pixel would mean little.
        return again->GetView()->IsShownOnScreen() && again->GetView()->GetClientSize().x > 20;
    }));
    ShowOnlyBackground(*again->GetView(), 0.0f, 0.0f, 1.0f);
    ASSERT_TRUE(again->GetView()->Render());
    EXPECT_TRUE(GetViewState().gl.IsBuilt());
    EXPECT_NE(GetShaderManager(), nullptr);
    EXPECT_EQ(MiddlePixel(*again->GetView()), (std::array<int, 3>{0, 0, 255}));
}

TEST_F(ViewPanels, AHiddenViewDoesNotDraw)
{
    // With no current context Render gives up before any set-up, so the view stays not ready and
    // can still set up once it is shown.
    EXPECT_FALSE(View(4)->MakeCurrent());
    EXPECT_FALSE(View(4)->Render());
    EXPECT_FALSE(View(4)->IsGLReady());
}

} // namespace
