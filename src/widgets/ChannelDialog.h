#pragma once
// The data slot's "Select Color Channel" question, asked with a generated
// modal dialog: one choice "channel" of "Red", "Green" and "Blue", preset
// to the slot's channel; Cancel leaves the channel as it came.
//
// GUI thread only.
#include <cstdint>

#include "core/SlotServices.h"

class wxWindow;

class ChannelDialog_cls : public SlotDialogs_cls {
public:
    // The dialog's parent: the given window, else the application's top window.
    explicit ChannelDialog_cls(wxWindow* parent = nullptr) : parent_(parent) {}
    bool AskChannel(uint32_t& channel) override;
    // A box with the work's progress (WorkWaitDialog.h).
    void WaitForWork(const wxString& title, const std::function<bool()>& done, const std::function<int()>& percent,
                     std::atomic<bool>& stop) override;

private:
    wxWindow* parent_;
};

// Installs the program's channel question for every slot (once, at start-up).
void InstallChannelDialog();
