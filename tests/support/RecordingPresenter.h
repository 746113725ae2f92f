#pragma once
// The presenter every test runs with: it records message boxes and commands
// posted to the main window, answers questions from a script, and runs the
// work handed to the GUI thread when the test asks for it.
#include <deque>
#include <functional>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include <wx/weakref.h>
#include <wx/window.h>

#include "core/UserPresenter.h"

namespace vxtest {

struct ShownMessage {
    wxString caption;
    wxString text;
    long style = 0;
    bool hadParent = false;
};
// A failed check on the shown messages names them.
inline void PrintTo(const ShownMessage& shown, std::ostream* out)
{
    *out << '"' << shown.caption.utf8_string() << "\": \"" << shown.text.utf8_string() << '"';
}

struct NumberQuestion {
    wxString caption;
    wxString message;
    long value = 0;
    long min = 0;
    long max = 0;
};

class RecordingPresenter : public UserPresenter {
public:
    int ShowMessage(wxWindow* parent, const wxString& caption, const wxString& text, long style) override;
    long AskNumber(wxWindow* parent, const wxString& message, const wxString& prompt, const wxString& caption, long value,
                   long min, long max) override;
    void PostCommand(int commandId) override;
    void CallAfter(std::function<void()> work) override;

    // Answers of the next questions (wxID_YES, wxID_NO, ...); wxID_NO when none is left.
    void QueueAnswer(int answer);
    // An answer given by a function, which runs while the question is "open"
    // (it may run the event loop, as a modal box does) and returns the answer.
    void QueueAnswer(std::function<int()> answer);
    // Runs while every box that only tells something is "open", as a modal
    // box runs its own loop until the user closes it; until Reset.
    void WhileMessageOpen(std::function<void()> loop);
    // Numbers "typed" into the next number dialogs; Cancel when none is left.
    // A number outside the dialog's range is refused as the dialog does (-1).
    void QueueNumber(long number);
    // From now on every posted command also reaches the window, queued as the
    // program's own presenter queues it, so it runs in the window's loop;
    // until Reset.
    void DeliverCommandsTo(wxWindow* window);
    // Runs the work queued by CallAfter, also work queued while running; answers how many ran.
    // The toolkit's loop runs it too, as it runs the program's CallAfter.
    int RunPending();
    void Reset();

    std::vector<ShownMessage> Messages() const;
    std::vector<int> PostedCommands() const;
    std::vector<NumberQuestion> NumberQuestions() const;
    bool Posted(int commandId) const;

private:
    mutable std::mutex mutex_;
    std::vector<ShownMessage> messages_;
    std::vector<int> commands_;
    std::deque<std::function<int()>> answers_;
    std::function<void()> messageLoop_;
    std::vector<NumberQuestion> numberQuestions_;
    std::deque<long> numbers_;
    std::deque<std::function<void()>> pending_;
    wxWeakRef<wxWindow> commandTarget_;
};

// The recorder installed for the whole test binary; reset before every test.
RecordingPresenter& Ui();

} // namespace vxtest
