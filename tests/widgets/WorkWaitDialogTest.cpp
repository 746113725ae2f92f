// The progress box of work the user waits for: a Cancel, Escape or the
// box's close only ask the work to stop, and the box stays until the work
// has ended; work that ends at once shows no box.
#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/gauge.h>

#include "WidgetFixture.h"
#include "support/RealInput.h"
#include "widgets/WorkWaitDialog.h"

namespace {

class WorkWait : public vxtest::WidgetTest {};

// The box of the title among the shown top-level windows, or null.
wxDialog* ShownBox(const wxString& title)
{
    for (wxWindow* window : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<wxDialog*>(window); dialog && dialog->IsShown() && dialog->GetTitle() == title)
            return dialog;
    return nullptr;
}

// Each way the user asks the work to stop, through real input where a user
// has it: the work, told, winds down for a while before it ends; the wait
// returns only then, with the box gone, and the stop asked once.
TEST_F(WorkWait, ACancelOnlyAsksTheWorkToStopAndTheBoxStaysUntilItEnded)
{
    enum class Way { CancelClick, EscapeKey, CloseBox };
    const struct {
        const char* name;
        Way way;
    } cases[] = {{"Cancel clicked", Way::CancelClick}, {"Escape typed", Way::EscapeKey}, {"the box closed", Way::CloseBox}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const wxString title = wxString::Format(wxT("Reading %s.tif"), c.name);
        std::atomic<bool> stop{false}, done{false}, stopSeenOpen{false};
        std::atomic<int> percent{0};
        std::thread work([&] {
            while (!stop.load()) {
                percent.store(std::min(percent.load() + 1, 90));
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            // Winding down: the box must still be up meanwhile.
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            done.store(true);
        });
        bool boxShown = false, gaugeMoved = false, stillUpAfterStop = false;
        // Runs inside the box's own loop: finds the box, lets the gauge move,
        // then asks to stop as the case says.
        std::function<void()> act = [&] {
            wxDialog* box = ShownBox(title);
            if (!box || !vxtest::IsRealized(box)) {
                frame->CallAfter([&] { act(); });
                return;
            }
            boxShown = true;
            for (wxWindow* child : box->GetChildren())
                if (auto* gauge = dynamic_cast<wxGauge*>(child))
                    gaugeMoved = vxtest::WaitUntil([&] { return gauge->GetValue() > 0; }, 5000);
            auto* cancel = dynamic_cast<wxButton*>(box->FindWindow(wxID_CANCEL));
            ASSERT_NE(cancel, nullptr);
            switch (c.way) {
            case Way::CancelClick: vxtest::ClickMiddle(cancel); break;
            case Way::EscapeKey:
                box->Raise();
                cancel->SetFocus();
                vxtest::LetInputArrive();
                vxtest::TypeKey(WXK_ESCAPE);
                break;
            case Way::CloseBox: box->Close(); break;
            }
            ASSERT_TRUE(vxtest::WaitUntil([&] { return stop.load(); }, 10000));
            stillUpAfterStop = ShownBox(title) != nullptr && !done.load();
            EXPECT_FALSE(cancel->IsEnabled()) << "the Cancel, once asked, is greyed";
        };
        frame->CallAfter([&] { act(); });
        WaitForWorkShowingProgress(frame, title, [&] { return done.load(); }, [&] { return percent.load(); }, stop);
        const bool doneOnReturn = done.load();
        work.join();
        EXPECT_TRUE(boxShown);
        EXPECT_TRUE(gaugeMoved);
        EXPECT_TRUE(stop.load());
        EXPECT_TRUE(stillUpAfterStop);
        EXPECT_TRUE(doneOnReturn) << "the wait returned while the work still ran";
        vxtest::Flush();
        EXPECT_EQ(ShownBox(title), nullptr);
    }
}

// Work that is done before the moment ends shows no box and is never
// asked to stop.
TEST_F(WorkWait, WorkDoneAtOnceShowsNoBox)
{
    std::atomic<bool> stop{false};
    bool sawBox = false;
    int polls = 0;
    WaitForWorkShowingProgress(frame, wxT("Reading quick.tif"),
                               [&] {
                                   sawBox = sawBox || ShownBox(wxT("Reading quick.tif")) != nullptr;
                                   return ++polls > 3;
                               },
                               [] { return 0; }, stop);
    EXPECT_FALSE(sawBox);
    EXPECT_FALSE(stop.load());
}

} // namespace
