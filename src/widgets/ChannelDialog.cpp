/*
 * Implements the slot's dialogs on top of the general input form and the progress box. Both calls
 * pick their parent window the same way, and a null parent is passed on when there is no
 * application or top window.
 */
#include "widgets/ChannelDialog.h"

#include <wx/app.h>

#include "widgets/InputForms.h"
#include "widgets/MultiNumericalInputs.h"
#include "widgets/WorkWaitDialog.h"

bool ChannelDialog_cls::AskChannel(uint32_t& channel)
{
    static const wxString kChannels[] = {"Red", "Green", "Blue"};
    // The choice box can show only the three channels; anything else starts at red.
    int32_t choice = channel <= 2 ? static_cast<int32_t>(channel) : 0;
    wxWindow* parent = parent_ ? parent_ : (wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
    MultiNumericalInputs_cls* dialog = nullptr;
    CreateInputsDialog(&dialog, parent, "Select Color Channel", 2);
    dialog->AddChoiceItem(&choice, 3, kChannels, "channel", true);
    // The form edits the local `choice`, so the caller's channel changes only after OK: a channel
    // of 7 shows as Red, stays 7 on Cancel and becomes 0 if OK is pressed unchanged.
    const int result = dialog->ShowInputs(true, true, true);
    // Deleted now, not deferred: its destructor clears `dialog`, a local.
    delete dialog;
    if (result != wxID_OK) return false;
    channel = static_cast<uint32_t>(choice);
    return true;
}

void ChannelDialog_cls::WaitForWork(const wxString& title, const std::function<bool()>& done,
                                    const std::function<int()>& percent, std::atomic<bool>& stop)
{
    wxWindow* parent = parent_ ? parent_ : (wxTheApp ? wxTheApp->GetTopWindow() : nullptr);
    WaitForWorkShowingProgress(parent, title, done, percent, stop);
}

void InstallChannelDialog()
{
    // Static because its address is handed over and must stay valid after this function returns.
    static ChannelDialog_cls dialogs;
    SetSlotDialogs(&dialogs);
}
