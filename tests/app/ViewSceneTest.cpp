// What a person sees once data is opened: view 0 of the running window
// draws the grid, the box and the volume of slot 0.
#include <array>
#include <cmath>
#include <vector>

#include <GL/gl.h>
#include <gtest/gtest.h>

#include "CoreFixture.h"
#include "app/FrameMain.h"
#include "core/CommandIds.h"
#include "core/DF3SeqCtrl.h"
#include "support/Df3Fixture.h"
#include "support/EventLoop.h"
#include "support/ViewPixels.h"
#include "view/MainGLCanvas.h"
#include "widgets/WidgetCommon.h"

namespace {

using apptest::CoreTest;
using apptest::Flush;
using apptest::Name;

class ViewSceneTest : public CoreTest {
protected:
    // View 0 drawn now; its back buffer as RGB rows, bottom first.
    std::vector<unsigned char> Paint()
    {
        MainGLCanvas_cls* view = frame->GetCanvas(0);
        view->GetWantedState().ForceRedraw();
        EXPECT_TRUE(view->PaintView());
        return vxtest::ReadViewPixels(*view);
    }
    // Pixels of the middle third that differ between two pictures.
    int Differing(const std::vector<unsigned char>& a, const std::vector<unsigned char>& b)
    {
        const wxSize size = frame->GetCanvas(0)->GetClientSize();
        int n = 0;
        for (int y = size.y / 3; y < 2 * size.y / 3; ++y)
            for (int x = size.x / 3; x < 2 * size.x / 3; ++x) {
                const std::size_t i = static_cast<std::size_t>((y * size.x + x) * 3);
                n += a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2] ? 1 : 0;
            }
        return n;
    }
    vxtest::TempDir dir;
};

TEST_F(ViewSceneTest, OpenedDataShowsAsAVolumeInViewZero)
{
    frame->SetSize(900, 700);
    frame->Show();
    ASSERT_TRUE(vxtest::YieldUntil([this] { return frame->GetCanvas(0)->IsShownOnScreen(); }));
    MainGLCanvas_cls* view = frame->GetCanvas(0);

    // A ball of dense voxels in the middle of the box.
    vxtest::WriteDf3(dir / "ball000.df3", 24, 24, 24, 8, [](uint32_t x, uint32_t y, uint32_t z) {
        const double r = std::sqrt((x - 11.5) * (x - 11.5) + (y - 11.5) * (y - 11.5) + (z - 11.5) * (z - 11.5));
        return r < 9.0 ? 255u : 0u;
    });
    fileAnswer = Name(dir / "ball000.df3");
    WidgetCommon_cls::PostCommandEvent(frame, cmd::OpenDataFile);
    Flush();
    ASSERT_EQ(frame->GetDataController()->GetSlot(0).GetSequences().size(), 1u);

    const std::vector<unsigned char> withVolume = Paint();
    // The corner axes at the lower left (red x, green y, blue z) and the
    // white "Box=" status line at the top left.
    const wxSize size = view->GetClientSize();
    auto count = [&](int x0, int x1, int y0, int y1, auto isColour) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const unsigned char* p = &withVolume[static_cast<std::size_t>((y * size.x + x) * 3)];
                n += isColour(p[0], p[1], p[2]) ? 1 : 0;
            }
        return n;
    };
    EXPECT_GT(count(8, 72, 8, 72, [](int r, int g, int b) { return r > 200 && g < 80 && b < 80; }), 5) << "x axis";
    EXPECT_GT(count(8, 72, 8, 72, [](int r, int g, int b) { return b > 200 && r < 80 && g < 80; }), 5) << "z axis";
    EXPECT_GT(count(0, 200, size.y - 20, size.y, [](int r, int g, int b) { return r > 240 && g > 240 && b > 240; }),
              20)
        << "status line";
    view->showData.flag = false;
    const std::vector<unsigned char> without = Paint();
    view->showData.flag = true;
    EXPECT_GT(Differing(withVolume, without), 500) << "the volume covers the middle of the view";

    // The box and the grid show without data as well.
    view->showBox.flag = false;
    view->showGrid.flag = false;
    view->showData.flag = false;
    const std::vector<unsigned char> empty = Paint();
    EXPECT_GT(Differing(without, empty), 50) << "box and grid lines";
}

} // namespace
