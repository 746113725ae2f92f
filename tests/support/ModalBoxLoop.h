#pragma once
// Message boxes that run the event loop while they are open, as a modal box
// does until the user closes it: the window keeps getting idle events (and
// paints) meanwhile, so a report given from an idle step or a paint that
// repeats itself inside its own box shows up as a second box.
//
//   vxtest::ModalBoxLoop boxes(frame);
//   ...the start or step that reports...
//   EXPECT_EQ(vxtest::Ui().Messages().size(), 1u);
//
// Each box stays open until the window has had three more idle events; a box
// opened when three are already shown closes at once, so a report that keeps
// opening boxes ends and is counted. Until vxtest::Ui().Reset().
#include <functional>
#include <memory>

#include <wx/utils.h>
#include <wx/window.h>

#include "support/EventLoop.h"
#include "support/RecordingPresenter.h"

namespace vxtest {

class ModalBoxLoop {
public:
    // `whileOpen` runs at every check of an open box (a view to repaint, as
    // the box covering it asks).
    explicit ModalBoxLoop(wxWindow* window, std::function<void()> whileOpen = {})
    {
        window->Bind(wxEVT_IDLE, [count = idleEvents_](wxIdleEvent& event) {
            ++*count;
            event.Skip();
        });
        Ui().WhileMessageOpen([count = idleEvents_, whileOpen] {
            if (Ui().Messages().size() > 3) return;
            const int openedAt = *count;
            RunLoopUntil(
                [&] {
                    if (whileOpen) whileOpen();
                    // The pointer moving over the box, as it does while the user reads.
                    wxWakeUpIdle();
                    return *count >= openedAt + 3;
                },
                5000, true);
        });
    }
    int IdleEvents() const { return *idleEvents_; }

private:
    std::shared_ptr<int> idleEvents_ = std::make_shared<int>(0);
};

} // namespace vxtest
