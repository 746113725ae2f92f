/*
 * Waits on the GUI thread for work that runs elsewhere, in two stages. At first it only sleeps and
 * asks whether the work is done; if that outlasts the quiet time, a modal box takes over and a
 * timer asks instead. The box and the work meet only in the caller's two callbacks and the stop
 * flag.
 */
#include "widgets/WorkWaitDialog.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/gauge.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/timer.h>
#include <wx/translation.h>

namespace {

// Long enough for the small pictures most opens read to show no box, short
// enough that a long read shows one before the user wonders.
constexpr auto kQuietWait = std::chrono::milliseconds(300);

class WorkWaitDialog final : public wxDialog {
public:
    WorkWaitDialog(wxWindow* parent, const wxString& title, const std::function<bool()>& done,
                   const std::function<int()>& percent, std::atomic<bool>& stop)
        : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, wxCAPTION), done_(done),
          percent_(percent), stop_(stop), timer_(this)
    {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(new wxStaticText(this, wxID_ANY, title), 0, wxALL, 10);
        gauge_ = new wxGauge(this, wxID_ANY, 100, wxDefaultPosition, wxSize(320, -1));
        sizer->Add(gauge_, 0, wxEXPAND | wxLEFT | wxRIGHT, 10);
        cancel_ = new wxButton(this, wxID_CANCEL, wxGetTranslation(wxT("Cancel")));
        sizer->Add(cancel_, 0, wxALIGN_RIGHT | wxALL, 10);
        SetSizerAndFit(sizer);
        CentreOnParent();
        // Handled without Skip, so wxDialog's own Cancel handling does not end the loop while the
        // work still runs.
        Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { AskToStop(); }, wxID_CANCEL);
        Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
            if (event.CanVeto()) event.Veto();
            AskToStop();
        });
        Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Poll(); });
        timer_.Start(50);
    }

private:
    void AskToStop()
    {
        stop_.store(true);
        cancel_->Disable();
    }

    void Poll()
    {
        // Asked on each 50 ms tick; the timer stops before the loop ends, so no later tick ends it
        // twice.
        if (done_()) {
            timer_.Stop();
            if (IsModal()) EndModal(wxID_OK);
            return;
        }
        // The gauge runs from 0 to 100, so a reported 130 shows as 100 and -5 as 0.
        gauge_->SetValue(std::clamp(percent_(), 0, 100));
    }

    // References to the caller's objects, which outlive the box because it is a local of the
    // waiting function.
    const std::function<bool()>& done_;
    const std::function<int()>& percent_;
    std::atomic<bool>& stop_;
    wxTimer timer_;
    wxGauge* gauge_ = nullptr;
    wxButton* cancel_ = nullptr;
};

} // namespace

void WaitForWorkShowingProgress(wxWindow* parent, const wxString& title, const std::function<bool()>& done,
                                const std::function<int()>& percent, std::atomic<bool>& stop)
{
    const auto quietEnd = std::chrono::steady_clock::now() + kQuietWait;
    // No events are handled during these 300 ms, so the windows do not repaint until the box
    // opens.
    while (!done() && std::chrono::steady_clock::now() < quietEnd)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    if (done()) return;
    {
        WorkWaitDialog dialog(parent, title, done, percent, stop);
        dialog.ShowModal();
    }
    // The box ends only once the work did; this holds if its loop was left
    // otherwise (the application quitting).
    while (!done()) std::this_thread::sleep_for(std::chrono::milliseconds(2));
}
