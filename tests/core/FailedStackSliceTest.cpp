// A stack whose middle slice is damaged fails once, and while nothing
// changed it is not read (nor reported) again when the frame is freed and
// asked for anew, as the paints do when objects follow the data. The slice
// written whole again is a change: the next preparation reads the stack.
#include <string>

#include <wx/defs.h>

#include "DataControllerFixture.h"
#include "core/DF3Frame.h"
#include "support/ImageStackFixture.h"
#include "support/RecordingPresenter.h"

namespace {

using ctrltest::DataController;
using ctrltest::Name;

TEST_F(DataController, AStackSliceWrittenWholeAgainIsReadAgain)
{
    const auto pixel = [](uint32_t x, uint32_t y, int) { return static_cast<uint8_t>(x * 9 + y * 5); };
    for (int n = 0; n < 3; ++n) vxtest::WriteSliceImage(dir / ("img000" + std::to_string(n) + ".png"), 13, 11, pixel);
    const std::string whole = vxtest::ReadFileBytes(dir / "img0001.png");
    vxtest::WriteFileBytes(dir / "img0001.png", whole.substr(0, whole.size() - 30));

    DF3Seq_cls& slot = ctrl->GetSlot(0);
    vxtest::Ui().Reset();
    vxtest::Ui().QueueAnswer(wxID_YES); // the images are the slices of one volume
    DF3Seq_cls::SequenceChoice choice;
    ASSERT_TRUE(slot.ChooseFileSequence(Name(dir / "img0000.png"), false, false, 0, 0, choice));
    ASSERT_TRUE(slot.AddChosenSequence(choice));
    slot.AssignFrames();
    ASSERT_EQ(slot.GetSequences().size(), 1u);

    const auto prepare = [&] {
        slot.FreeFrame(0, 2, false);
        slot.PrepareFrame(0, true, true);
        return slot.GetFrame(0).IsBodyRead() && slot.GetFrame(0).IsUsable();
    };
    EXPECT_FALSE(prepare()) << "the damaged slice fails the stack";
    EXPECT_FALSE(prepare()) << "and again while nothing changed";
    EXPECT_TRUE(slot.GetFrame(0).FailedBeforeAsItIs());

    vxtest::WriteFileBytes(dir / "img0001.png", whole);
    EXPECT_FALSE(slot.GetFrame(0).FailedBeforeAsItIs()) << "the slice was written again";
    EXPECT_TRUE(prepare()) << "the stack written whole is read";
    vxtest::Ui().Reset();
}

} // namespace
