/*
 * Plays the user's part in tests: boxes, number questions and posted commands are recorded, and
 * replies come from queues the test fills beforehand, taken from the front. One mutex guards the
 * records, scripts and queued work. Functions supplied by the test or the program are taken out
 * under the lock and run after its release, because they may call back into the presenter. Ui
 * hands out the shared instance.
 */
#include "support/RecordingPresenter.h"

#include <algorithm>

#include <wx/app.h>
#include <wx/defs.h>
#include <wx/event.h>
#include <wx/thread.h>

#include "core/PaintGuard.h"

namespace vxtest {

int RecordingPresenter::ShowMessage(wxWindow* parent, const wxString& caption, const wxString& text, long style)
{
    // A box is modal: one opened while a window paints runs a loop inside
    // GTK's drawing pass.
    if (wxThread::IsMain()) NoteControlWrite("message box");
    std::function<int()> answer;
    std::function<void()> loop;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Recorded before any reply is looked for, so a box stays listed even when no answer was
        // queued for it.
        messages_.push_back({caption, text, style, parent != nullptr});
        if (!(style & wxYES_NO)) {
            // Copied, not moved, as the same loop serves each later notice until Reset. A notice
            // uses up no queued answer; only a wxYES_NO box does.
            loop = messageLoop_;
        } else {
            if (answers_.empty()) return wxID_NO;
            answer = std::move(answers_.front());
            answers_.pop_front();
        }
    }
    // Unlocked: the answer or the loop may run the event loop, which may show
    // further boxes.
    if (!answer) {
        if (loop) loop();
        return wxID_OK;
    }
    return answer();
}

long RecordingPresenter::AskNumber(wxWindow*, const wxString& message, const wxString&, const wxString& caption,
                                   long value, long min, long max)
{
    if (wxThread::IsMain()) NoteControlWrite("number box");
    std::lock_guard<std::mutex> lock(mutex_);
    numberQuestions_.push_back({caption, message, value, min, max});
    if (numbers_.empty()) return -1;
    const long typed = numbers_.front();
    numbers_.pop_front();
    // Both bounds are allowed: with a range of 1 to 10, a queued 10 is returned and an 11 gives
    // -1. The number is used up either way.
    return typed < min || typed > max ? -1 : typed;
}

void RecordingPresenter::PostCommand(int commandId)
{
    std::lock_guard<std::mutex> lock(mutex_);
    commands_.push_back(commandId);
    // wxQueueEvent takes ownership of the event and its handler runs later from the event loop, so
    // not under this lock. The weak reference turns null when the window is destroyed; commands
    // are then only recorded.
    if (commandTarget_) wxQueueEvent(commandTarget_.get(), new wxCommandEvent(wxEVT_MENU, commandId));
}

void RecordingPresenter::DeliverCommandsTo(wxWindow* window)
{
    std::lock_guard<std::mutex> lock(mutex_);
    commandTarget_ = window;
}

// The toolkit is handed a call to RunPending, not the work itself. If the test has already drained
// the queue, that call finds it empty, so no work runs twice. Without a wxTheApp the work waits
// for RunPending.
void RecordingPresenter::CallAfter(std::function<void()> work)
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        pending_.push_back(std::move(work));
    }
    // As the program's presenter: the toolkit's loop runs it once the handler
    // that queued it has returned (a box deferred from a paint shows then).
    if (wxTheApp) wxTheApp->CallAfter([this] { RunPending(); });
}

void RecordingPresenter::QueueAnswer(int answer)
{
    // A fixed answer becomes a function returning it, so fixed and computed answers share one
    // queue and keep their order.
    QueueAnswer(std::function<int()>([answer] { return answer; }));
}

void RecordingPresenter::QueueAnswer(std::function<int()> answer)
{
    std::lock_guard<std::mutex> lock(mutex_);
    answers_.push_back(std::move(answer));
}

void RecordingPresenter::WhileMessageOpen(std::function<void()> loop)
{
    std::lock_guard<std::mutex> lock(mutex_);
    messageLoop_ = std::move(loop);
}

void RecordingPresenter::QueueNumber(long number)
{
    std::lock_guard<std::mutex> lock(mutex_);
    numbers_.push_back(number);
}

int RecordingPresenter::RunPending()
{
    int ran = 0;
    for (;;) {
        std::function<void()> work;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (pending_.empty()) return ran;
            // Taken off the queue before it runs, so work that enters RunPending again, say
            // through an event loop, does not meet itself there. The lock is free meanwhile: if
            // the first of two items queues a third, this same call runs it and returns 3.
            work = std::move(pending_.front());
            pending_.pop_front();
        }
        work();
        ++ran;
    }
}

void RecordingPresenter::Reset()
{
    std::lock_guard<std::mutex> lock(mutex_);
    messages_.clear();
    commands_.clear();
    answers_.clear();
    messageLoop_ = nullptr;
    numberQuestions_.clear();
    numbers_.clear();
    // Dropped without being run; toolkit calls still outstanding from CallAfter then find nothing
    // to do.
    pending_.clear();
    commandTarget_ = nullptr;
}

// Returns a copy made under the lock, so a test can walk through it while further boxes are being
// recorded.
std::vector<ShownMessage> RecordingPresenter::Messages() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return messages_;
}

std::vector<int> RecordingPresenter::PostedCommands() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return commands_;
}

std::vector<NumberQuestion> RecordingPresenter::NumberQuestions() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return numberQuestions_;
}

bool RecordingPresenter::Posted(int commandId) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return std::find(commands_.begin(), commands_.end(), commandId) != commands_.end();
}

RecordingPresenter& Ui()
{
    // Built on the first call and kept until the program exits, so the pointer CallAfter captures
    // stays valid while the event loop runs.
    static RecordingPresenter presenter;
    return presenter;
}

} // namespace vxtest
