// Entry point of the Voxlume program.
#include <clocale>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/image.h>

#include "core/WxUserPresenter.h"

namespace {

class VoxlumeApp : public wxApp {
public:
    bool OnInit() override
    {
        // Settings, projects and scene text always use a point as decimal
        // separator; the rest of the locale follows the user.
        std::setlocale(LC_ALL, "");
        std::setlocale(LC_NUMERIC, "C");
        wxInitAllImageHandlers();
        auto* frame = new wxFrame(nullptr, wxID_ANY, wxT("Voxlume"), wxPoint(10, 10), wxSize(1280, 960));
        GetWxUserPresenter().SetMainWindow(frame);
        frame->Show();
        SetTopWindow(frame);
        return true;
    }
};

} // namespace

wxIMPLEMENT_APP(VoxlumeApp);
