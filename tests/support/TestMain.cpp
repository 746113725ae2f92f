// main() of every test binary: starts wx (with GTK when a display is there, so
// GUI tests get real windows), keeps number formatting in the "C" locale as the
// program does, and installs the recording presenter, reset before every test.
#include <clocale>
#include <cstdlib>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>

#include "support/RecordingPresenter.h"
#include "support/TestEnv.h"

namespace {

bool guiRunning = false;

class TestApp : public wxApp {
public:
    bool OnInit() override { return true; }
};

class ResetPresenter : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override
    {
        vxtest::Ui().Reset();
        SetUserPresenter(&vxtest::Ui());
    }
};

} // namespace

namespace vxtest {
bool HasGui() { return guiRunning; }
} // namespace vxtest

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);

    if (std::getenv("DISPLAY")) {
        wxApp::SetInstance(new TestApp);
        guiRunning = wxEntryStart(argc, argv) && wxTheApp->CallOnInit();
        if (!guiRunning) wxEntryCleanup();
    }
    if (!guiRunning && !wxInitialize()) return 2;
    delete wxLog::SetActiveTarget(new wxLogStderr); // no modal log boxes in tests
    wxInitAllImageHandlers();

    std::setlocale(LC_ALL, "");
    std::setlocale(LC_NUMERIC, "C");

    SetUserPresenter(&vxtest::Ui());
    testing::UnitTest::GetInstance()->listeners().Append(new ResetPresenter);
    const int status = RUN_ALL_TESTS();
    SetUserPresenter(nullptr);

    if (guiRunning) {
        wxTheApp->OnExit();
        wxEntryCleanup();
    } else {
        wxUninitialize();
    }
    return status;
}
