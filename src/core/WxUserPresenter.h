#pragma once
// The presenter the program runs with: real wx message dialogs, command events
// queued to the main window, CallAfter through the application object.
#include "core/UserPresenter.h"

class wxEvtHandler;

class WxUserPresenter : public UserPresenter {
public:
    int ShowMessage(wxWindow* parent, const wxString& caption, const wxString& text, long style) override;
    long AskNumber(wxWindow* parent, const wxString& message, const wxString& prompt, const wxString& caption, long value,
                   long min, long max) override;
    void PostCommand(int commandId) override;
    void CallAfter(std::function<void()> work) override;

    // The window that receives posted commands (the main frame); nullptr drops them.
    void SetMainWindow(wxEvtHandler* mainWindow) { mainWindow_ = mainWindow; }

private:
    wxEvtHandler* mainWindow_ = nullptr;
};

WxUserPresenter& GetWxUserPresenter();
