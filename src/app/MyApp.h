#pragma once
// The application object: start-up and end of the program.
//
// OnInit, in this order: translation for the user's language (the toolkit's
// own catalogue and "Nimbra", looked up in "." and "./locale" relative to the
// working directory), the C library's locale from the environment with
// numbers always in the "C" form, the image codecs (BMP, PNG, JPEG, TIFF,
// and ICO for the window icons), idle events only for windows that ask for
// them (the main window's idle handler is the program's main loop), the core
// object, which builds the main window, and finally the window shown as the
// application's top window. Every paint handler runs inside a PaintScope
// (core/PaintGuard.h). No command-line argument is read; every
// run-time file is found relative to the working directory.
//
// A language whose locale is not installed starts untranslated and without
// an error box. A language without a "Nimbra" catalogue of its own takes the
// English one ("./locale/en"), which turns the message keys that are not
// words into English; texts it does not list stay as written.
//
// Closing the main window ends the toolkit's loop; OnExit then deletes the
// core, and the destructor prints "delete Main" on standard output.
// GUI thread only.
#include <wx/app.h>
#include <wx/intl.h>

class Main_cls;

class MyApp : public wxApp {
public:
    MyApp() = default;
    ~MyApp() override;

    bool OnInit() override;
    int OnExit() override;
    void CallEventHandler(wxEvtHandler* handler, wxEventFunctor& functor, wxEvent& event) const override;

    Main_cls* GetCore() const { return core; }

    // The steps of OnInit that tests run on their own.
    // Translation and the C locale; true when the user's language could be
    // set up (else the program runs untranslated).
    static bool SetUpLocale(wxLocale& locale);
    static void RegisterImageHandlers();
    static void DeliverIdleOnlyOnRequest();

private:
    wxLocale locale;
    Main_cls* core = nullptr;
};

wxDECLARE_APP(MyApp);
