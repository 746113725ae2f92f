#include "app/MyApp.h"

#include <clocale>
#include <cstdio>

#include <wx/event.h>
#include <wx/image.h>
#include <wx/imagjpeg.h>
#include <wx/imagpng.h>
#include <wx/imagtiff.h>
#include <wx/imagbmp.h>
#include <wx/log.h>
#include <wx/translation.h>

#include "app/FrameMain.h"
#include "app/Main.h"
#include "core/PaintGuard.h"
#include "core/ReplaceFile.h"

namespace {

template <typename Handler>
void AddImageHandler()
{
    Handler handler;
    if (!wxImage::FindHandler(handler.GetName())) wxImage::AddHandler(new Handler);
}

} // namespace

MyApp::~MyApp()
{
    std::fputs("delete Main\n", stdout);
    std::fflush(stdout);
}

bool MyApp::SetUpLocale(wxLocale& locale)
{
    bool translated = false;
    {
        // A language whose locale is not installed must not open an error box
        // before the program has a window: it simply starts untranslated.
        wxLogNull quiet;
        translated = locale.Init(wxLANGUAGE_DEFAULT, wxLOCALE_LOAD_DEFAULT);
        wxFileTranslationsLoader::AddCatalogLookupPathPrefix(wxT("."));
        wxFileTranslationsLoader::AddCatalogLookupPathPrefix(wxT("./locale"));
        if (translated) {
            locale.AddCatalog(wxT("Nimbra"));
        } else {
            wxTranslations::Set(new wxTranslations);
        }
        // Many texts are message keys ("Change from 1"), not words: without a
        // catalogue of the user's language the English one gives the words.
        if (!translated || !locale.IsLoaded(wxT("Nimbra"))) {
            wxTranslations* translations = wxTranslations::Get();
            translations->SetLanguage(wxLANGUAGE_ENGLISH);
            translations->AddCatalog(wxT("Nimbra"));
        }
    }
    std::setlocale(LC_ALL, "");
    // Settings, projects and scene text are written and read with a point as
    // decimal separator, whatever the user's language.
    std::setlocale(LC_NUMERIC, "C");
    return translated;
}

void MyApp::RegisterImageHandlers()
{
    AddImageHandler<wxBMPHandler>();
    AddImageHandler<wxPNGHandler>();
    AddImageHandler<wxJPEGHandler>();
    AddImageHandler<wxTIFFHandler>();
    AddImageHandler<wxICOHandler>();
}

void MyApp::DeliverIdleOnlyOnRequest() { wxIdleEvent::SetMode(wxIDLE_PROCESS_SPECIFIED); }

bool MyApp::OnInit()
{
    FailWritesBeyondTheFileSizeLimit();
    SetUpLocale(locale);
    RegisterImageHandlers();
    DeliverIdleOnlyOnRequest();
    core = new Main_cls;
    FrameMain_cls* frame = core->GetFrame();
    frame->Show();
    SetTopWindow(frame);
    return true;
}

void MyApp::CallEventHandler(wxEvtHandler* handler, wxEventFunctor& functor, wxEvent& event) const
{
    if (event.GetEventType() != wxEVT_PAINT && event.GetEventType() != wxEVT_ERASE_BACKGROUND) {
        wxApp::CallEventHandler(handler, functor, event);
        return;
    }
    const PaintScope painting;
    wxApp::CallEventHandler(handler, functor, event);
}

int MyApp::OnExit()
{
    delete core;
    core = nullptr;
    return 0;
}
