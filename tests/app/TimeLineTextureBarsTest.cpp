// The memory strip's texture bars over frames whose textures the OpenGL
// backend really makes: slice textures named and uploaded in 25 ms steps in
// a current context, as the main window makes them.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "animation/TimeLineStripFixture.h"
#include "app/TLPanelMemory.h"
#include "core/DF3SeqCtrl.h"
#include "platform/GLEntryPoints.h"
#include "render/FrameTextureGL.h"
#include "render/PreviewProperty.h"
#include "support/FrameTestKit.h"
#include "support/GLTestWindow.h"

namespace {

using striptest::ColumnLetters;
using striptest::RenderToImage;

// Red rows of the texture bands (rows 0..11) in pixel column x.
int TextureRows(const wxImage& image, int x)
{
    const std::string letters = ColumnLetters(image, x).substr(0, 12);
    return static_cast<int>(std::count(letters.begin(), letters.end(), 'R'));
}

// Five-frame sequences of 4 x 4 x 8 voxels: 16 slice textures per frame, 4
// across x, 4 across y and 8 across z, uploaded one per step under the
// stepping clock. Slice textures leave 6 rows per band. The strip is 428
// pixels wide: over the active area 0..4 the column of frame f starts at
// 14 + 100 f.
class TextureBars : public striptest::StripTest {
protected:
    static constexpr int kStripWidth = 428;

    void SetUp() override
    {
        StripTest::SetUp();
        if (IsSkipped()) return;
        glWindow = std::make_unique<vxtest::GLTestWindow>();
        ASSERT_TRUE(glWindow->IsReady());
        platform::LoadGLEntryPoints();
        preview = std::make_unique<PreviewProperty_cls>(nullptr, nullptr);
        preview->use3DTexture = 0;
        ctrl = std::make_unique<DF3SeqCtrl_cls>(nullptr, nullptr, &time);
        backend = std::make_unique<FrameTextureGL_cls>(ctrl.get());
        SetFrameTextureBackend(backend.get());
        strip = new TLPanelMemory_cls(panel, wxID_ANY, wxPoint(0, 0), wxSize(kStripWidth, 22), time, ctrl.get());
    }
    void TearDown() override
    {
        if (strip) strip->Destroy();
        // The frames delete their textures while the context is current.
        ctrl.reset();
        SetFrameTextureBackend(nullptr);
        backend.reset();
        preview.reset();
        if (glWindow && glWindow->IsReady()) platform::LoadGLEntryPoints();
        glWindow.reset();
        StripTest::TearDown();
    }

    void Load(int32_t slot, const std::string& prefix)
    {
        striptest::LoadSequence(ctrl->GetSlot(slot), dir.Path(), prefix, 8);
    }

    vxtest::TempDir dir;
    std::unique_ptr<vxtest::GLTestWindow> glWindow;
    std::unique_ptr<PreviewProperty_cls> preview;
    std::unique_ptr<DF3SeqCtrl_cls> ctrl;
    std::unique_ptr<FrameTextureGL_cls> backend;
    TLPanelMemory_cls* strip = nullptr;
};

TEST_F(TextureBars, TheBarGrowsWithWhatTheTextureJobsUploaded)
{
    Load(0, "a");
    ASSERT_EQ(time.GetSceneLength(), 4);
    DF3Seq_cls& slot = ctrl->GetSlot(0);
    const DF3Frame_cls& frame = slot.GetFrame(1);
    const int column1 = 114;
    const int column2 = 214;

    // One unit of a job per step: read, copies, names, then uploads.
    vxtest::SteppingClock clock;
    std::vector<int> heights{TextureRows(RenderToImage(strip), column1)};
    bool done = false;
    for (int step = 0; step < 200 && !done; ++step) {
        done = (slot.PrepareFrame(1, false, false) & 2) != 0;
        const wxImage image = RenderToImage(strip);
        const int rows = TextureRows(image, column1);
        // Nothing shows before the frame's textures have names, and the full
        // band only once the last slice is uploaded.
        ASSERT_EQ(rows == 0, !frame.HasTextures()) << "step " << step;
        ASSERT_EQ(rows == 6, frame.IsUploadDone()) << "step " << step;
        ASSERT_EQ(TextureRows(image, column2), 0) << "frame 2 is untouched";
        if (rows != heights.back()) heights.push_back(rows);
    }
    ASSERT_TRUE(done);
    EXPECT_NE(frame.sliceTextures[2][7], 0u) << "the backend made the names";
    // Names alone are 54 %; then each axis's uploads add their 15 %.
    EXPECT_EQ(heights, (std::vector<int>{0, 3, 4, 5, 6}));

    // Deleted in steps, the bar shrinks to nothing.
    heights = {6};
    for (int step = 0; step < 50 && !slot.GetFrame(1).DeleteTexturesStep(false, false); ++step) {
        const int rows = TextureRows(RenderToImage(strip), column1);
        EXPECT_LE(rows, heights.back()) << "step " << step;
        heights.push_back(rows);
    }
    EXPECT_EQ(TextureRows(RenderToImage(strip), column1), 0);
    EXPECT_GE(heights.size(), 4u) << "the bar shrank in steps";
}

// Rows 0..21 of a column's left edge with slots 0 and 2 in use (n = 3):
// texture bars (red) of slot 2 at 4..6 and of slot 0 at 8..9, the copy bar
// (black) at 6..11, read bars (green) of slot 2 at 14..16 and of slot 0 at
// 18..19.
TEST_F(TextureBars, EachSlotShowsTheTexturesOfItsOwnFrame)
{
    Load(0, "a");
    Load(2, "c");
    ASSERT_EQ(ctrl->GetLastUsedSlot(), 2);
    const int column1 = 114;
    const int column2 = 214;

    ctrl->GetSlot(2).PrepareFrame(1, true, false);
    EXPECT_EQ(ColumnLetters(RenderToImage(strip), column1), "WWWWRRRWWWWWWWGGGWWWWW") << "slot 2 only";
    ctrl->GetSlot(0).PrepareFrame(1, true, true);
    EXPECT_EQ(ColumnLetters(RenderToImage(strip), column1), "WWWWRRRKKKKKWWGGGWGGWW") << "slot 0 without textures";
    ctrl->GetSlot(0).PrepareFrame(1, true, false);
    EXPECT_TRUE(ctrl->GetSlot(0).GetFrame(1).IsUploadDone());
    EXPECT_EQ(ColumnLetters(RenderToImage(strip), column1), "WWWWRRRKRRKKWWGGGWGGWW");

    // Column by column: frame 2 shows nothing until its own jobs ran.
    EXPECT_EQ(ColumnLetters(RenderToImage(strip), column2), std::string(22, 'W'));
    for (int32_t slot : {0, 2}) ctrl->GetSlot(slot).PrepareFrame(2, true, false);
    EXPECT_EQ(ColumnLetters(RenderToImage(strip), column2), "WWWWRRRKRRKKWWGGGWGGWW");
}

} // namespace
