#pragma once
// The one way the program's parts reach the user and the main window.
//
// Message boxes, questions, commands posted to the main window and work handed
// back to the GUI thread all go through the installed presenter. The program
// installs the wx presenter at start-up; tests install a recorder, so the data
// code runs headless and no worker thread ever touches a widget.
#include <functional>

#include <wx/string.h>

class wxWindow;

class UserPresenter {
public:
    virtual ~UserPresenter() = default;

    // Shows a modal box with wx style flags (wxOK, wxYES_NO | wxICON_QUESTION, ...)
    // and answers the dialog's result id (wxID_OK, wxID_YES, wxID_NO, wxID_CANCEL).
    virtual int ShowMessage(wxWindow* parent, const wxString& caption, const wxString& text, long style) = 0;

    // Asks for a whole number in a modal dialog that starts at value and takes
    // only min..max; answers -1 when the user cancels or types a number outside.
    // A presenter without dialogs (console tools) cancels.
    virtual long AskNumber(wxWindow* parent, const wxString& message, const wxString& prompt, const wxString& caption,
                           long value, long min, long max);

    // Queues a command event with this id to the main window; never handled on the spot.
    virtual void PostCommand(int commandId) = 0;

    // Runs the function later on the GUI thread; callable from any thread.
    virtual void CallAfter(std::function<void()> work) = 0;
};

UserPresenter& GetUserPresenter();
// Installs the presenter (not owned); nullptr restores the wx presenter.
void SetUserPresenter(UserPresenter* presenter);

// Short forms used all over the program.
inline void PostCommandToMain(int commandId) { GetUserPresenter().PostCommand(commandId); }
inline void CallAfterOnGui(std::function<void()> work) { GetUserPresenter().CallAfter(std::move(work)); }
