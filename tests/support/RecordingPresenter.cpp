#include "support/RecordingPresenter.h"

#include <algorithm>

#include <wx/defs.h>

namespace vxtest {

int RecordingPresenter::ShowMessage(wxWindow* parent, const wxString& caption, const wxString& text, long style)
{
    std::lock_guard<std::mutex> lock(mutex_);
    messages_.push_back({caption, text, style, parent != nullptr});
    if (!(style & wxYES_NO)) return wxID_OK;
    if (answers_.empty()) return wxID_NO;
    const int answer = answers_.front();
    answers_.pop_front();
    return answer;
}

void RecordingPresenter::PostCommand(int commandId)
{
    std::lock_guard<std::mutex> lock(mutex_);
    commands_.push_back(commandId);
}

void RecordingPresenter::CallAfter(std::function<void()> work)
{
    std::lock_guard<std::mutex> lock(mutex_);
    pending_.push_back(std::move(work));
}

void RecordingPresenter::QueueAnswer(int answer)
{
    std::lock_guard<std::mutex> lock(mutex_);
    answers_.push_back(answer);
}

int RecordingPresenter::RunPending()
{
    int ran = 0;
    for (;;) {
        std::function<void()> work;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (pending_.empty()) return ran;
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
    pending_.clear();
}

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

bool RecordingPresenter::Posted(int commandId) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return std::find(commands_.begin(), commands_.end(), commandId) != commands_.end();
}

RecordingPresenter& Ui()
{
    static RecordingPresenter presenter;
    return presenter;
}

} // namespace vxtest
