#pragma once
// Clicks OK in "Select Color Channel" whenever it is up, as a user takes the
// channel it offers: opening images as data asks for it in a modal box of
// its own.
#include <wx/timer.h>
#include <wx/toplevel.h>

#include "support/RealInput.h"
#include "widgets/MultiNumericalInputs.h"

namespace apptest {

class ChannelTaken {
public:
    ChannelTaken()
    {
        timer_.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            for (wxWindow* top : wxTopLevelWindows) {
                auto* form = dynamic_cast<MultiNumericalInputs_cls*>(top);
                if (!form || !form->IsModal() || form->GetTitle() != wxT("Select Color Channel") || !form->okButton ||
                    !form->okButton->IsShownOnScreen() || clicked_ == form)
                    continue;
                clicked_ = form;
                ++taken_;
                vxtest::ClickMiddle(form->okButton);
            }
        });
        timer_.Start(100);
    }
    int Taken() const { return taken_; }
    // The next box is clicked even where the last one stood.
    void Next() { clicked_ = nullptr; }

private:
    wxTimer timer_;
    wxWindow* clicked_ = nullptr;
    int taken_ = 0;
};

} // namespace apptest
