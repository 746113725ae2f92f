// A run writes only what its click chose: the windows, rows and boxes a user
// reaches while it runs change none of its files. Each case is one way in
// that used to reach a running run, tried with real input in the middle of
// the run: the eye of the Stereogram dialog (Ctrl+M) under an image
// sequence and under an animation export, the isosurface entry's Advanced
// Setting box (Ctrl+F on its row) and the row's check box under an
// isosurface sequence, a light's emission typed into Light Source Configure
// under an animation export. Each window is insensitive while the run goes
// on, the status line says why, the files equal those of the same run left
// alone byte for byte, the run ends with the same words, and the window
// takes input again afterwards; a window that other code gives back
// meanwhile is held again. A run keeps the isosurface entry its click
// chose, and a DF3 sequence export that meets a member it cannot read says
// where it stopped and how many files it wrote.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/eventfilter.h>
#include <wx/statusbr.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "RunHoldKit.h"
#include "PovSnapKit.h"
#include "SlotZeroWindow.h"
#include "app/Main.h"
#include "core/CommandIds.h"
#include "core/SceneTime.h"
#include "iso/ExportIsosurfSeq.h"
#include "iso/PovIsosurface.h"
#include "povray/PovIsosurfaceCommon.h"
#include "povray/PovRay.h"
#include "scene/LightSRC.h"
#include "scene/LightSRCGUI.h"
#include "support/KeyboardGrab.h"
#include "support/RealInput.h"
#include "support/RecordingPresenter.h"
#include "support/TestEnv.h"
#include "support/X11Windows.h"
#include "view/ImgSequence.h"
#include "view/SnapshotSaver.h"
#include "view/StereoGram.h"
#include "view/StereoGramGUI.h"

namespace runholds {

using apptest::Flush;
using apptest::Name;
namespace fs = std::filesystem;

constexpr uint32_t kEdge = 8;
constexpr int kFrames = 8;

using OutputFiles = std::map<std::string, std::string>;

class RunHoldsItsWindows : public apptest::SlotZeroWindow {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(ShowWithOpenGL());
        // Room beside the window for the tool windows, all on the screen,
        // and room in it for three rows of the filter list.
        frame->SetSize(600, 760);
        ASSERT_TRUE(vxtest::WaitUntil([this] { return frame->GetSize() == wxSize(600, 760); }));
        // A ball that moves along x from file to file: every frame its own
        // picture and its own surface.
        for (int f = 0; f < kFrames; ++f)
            vxtest::WriteDf3(dir / ("ball00" + std::to_string(f) + ".df3"), kEdge, kEdge, kEdge, 8,
                             [f](uint32_t x, uint32_t y, uint32_t z) {
                                 const double cx = 2.5 + 0.4 * f;
                                 const double r = std::sqrt((x - cx) * (x - cx) + (y - 3.5) * (y - 3.5) +
                                                            (z - 3.5) * (z - 3.5));
                                 return static_cast<uint32_t>(std::clamp(230.0 - 60.0 * r, 0.0, 255.0));
                             });
        OpenInSlotZero(dir / "ball000.df3");
        SceneTime_cls& time = frame->GetSceneTime();
        if (time.GetSceneLength() < kFrames - 1) time.SetSceneLength(kFrames - 1);
        time.workMin.value = 0;
        time.workMax.value = kFrames - 1;
        fs::create_directories(dir / "out");
        vxtest::Ui().Reset();
    }

    ImgSequence_cls& Images() { return *core->GetImageSequence(); }
    ExportIsosurfSeq_cls& Meshes() { return *frame->GetIsosurfaceSequenceExport(); }
    StereoGram_cls& Stereo() { return *frame->GetStereoSettings(); }

    // A key of the window typed as the user types it.
    void TypeWindowKey(int key, int modifiers)
    {
        frame->Raise();
        vxtest::KeyboardGrab grab(frame);
        ASSERT_TRUE(grab.IsHeld());
        wxUIActionSimulator().Char(key, modifiers);
        apptest::TakeInInput();
    }
    // A tool window beside the main window, wholly on the screen.
    void PutBeside(wxWindow* tool)
    {
        ASSERT_NE(tool, nullptr);
        ASSERT_TRUE(vxtest::WaitUntil([tool] { return tool->IsShownOnScreen(); }));
        const int right = frame->GetScreenRect().GetRight() + 8;
        ASSERT_TRUE(vxtest::MoveWindowTo(tool, wxPoint(std::max(0, std::min(right, 1280 - tool->GetSize().x)), 0)));
    }

    OutputFiles TakeFiles(const fs::path& folder, const std::string& prefix = std::string())
    {
        OutputFiles files;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder))
            if (entry.is_regular_file() && entry.path().filename().string().rfind(prefix, 0) == 0)
                files[entry.path().filename().string()] = vxtest::ReadFileBytes(entry.path());
        for (const auto& [name, bytes] : files) fs::remove(folder / name);
        return files;
    }
    int FileCount(const fs::path& folder, const std::string& prefix)
    {
        int count = 0;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder))
            count += entry.path().filename().string().rfind(prefix, 0) == 0;
        return count;
    }
    static void ExpectSameFiles(const OutputFiles& alone, const OutputFiles& tried)
    {
        std::vector<std::string> aloneNames, triedNames;
        for (const auto& [name, bytes] : alone) aloneNames.push_back(name);
        for (const auto& [name, bytes] : tried) triedNames.push_back(name);
        EXPECT_EQ(triedNames, aloneNames) << "the files of the run left alone, no more, no other";
        for (const auto& [name, bytes] : alone)
            if (tried.count(name)) EXPECT_TRUE(tried.at(name) == bytes) << name << " differs from the run left alone";
    }
    wxString LastMessage()
    {
        const auto messages = vxtest::Ui().Messages();
        return messages.empty() ? wxString() : messages.back().caption + wxT(": ") + messages.back().text;
    }
    int BoxesNaming(const wxString& run)
    {
        int named = 0;
        for (const vxtest::ShownMessage& message : vxtest::Ui().Messages())
            named += message.text.StartsWith(wxT("\"") + run + wxT("\" is running."));
        return named;
    }
    bool StatusNames(const wxString& run)
    {
        return frame->GetStatusBar()->GetStatusText(0).Find(wxT("\"") + run + wxT("\" is running")) != wxNOT_FOUND;
    }
    bool Running()
    {
        return frame->IsRecordingIsosurfaces() || frame->GetViews().IsRecordingImageSequence() ||
               frame->GetSceneTime().playing;
    }

    static void Click(wxWindow* dialog, wxButton* button)
    {
        wxCommandEvent click(wxEVT_BUTTON, button->GetId());
        click.SetEventObject(button);
        dialog->GetEventHandler()->ProcessEvent(click);
    }
    void StartImages(const std::string& pattern)
    {
        if (!Images().IsGUIShown()) {
            WidgetCommon_cls::PostCommandEvent(frame, cmd::SaveImageSequence);
            Flush();
        }
        Images().SetPath(Name(dir / "out" / pattern));
        Images().firstNumber.value = 0;
        Images().outputWidth = 64;
        Images().outputHeight = 48;
        Images().UpdateGUI(true);
        Click(Images().GetDialog(), Images().GetDialog()->GetRenderButton());
    }
    void StartMeshes(const std::string& name)
    {
        if (!Meshes().IsGUIShown()) {
            WidgetCommon_cls::PostCommandEvent(frame, cmd::ExportIsosurfaceSequence);
            Flush();
        }
        Meshes().SetFileName(Name(dir / "out" / name));
        Click(Meshes().GetDialog(), Meshes().GetDialog()->GetExportButton());
    }
    struct RunAlone {
        wxString end;
        OutputFiles files;
    };
    // The run `start` starts, at a quick pace and left alone: the end text and
    // files that the same run acted on must give again. The window then goes at
    // `period`, slow enough for a run to be caught in its middle.
    RunAlone RunLeftAlone(const std::function<void()>& start, const std::string& prefix, int period = 200)
    {
        frame->SetFramePeriod(25);
        start();
        RunActingAfter(prefix, 0, nullptr);
        RunAlone run{LastMessage(), TakeFiles(dir / "out")};
        EXPECT_EQ(run.files.size(), static_cast<size_t>(kFrames)) << "the run left alone writes every frame";
        vxtest::Ui().Reset();
        frame->SetFramePeriod(period);
        return run;
    }
    // Runs the window's loop until the sequence is over; once `count` files
    // are written, `act` runs once, from inside the loop, while it runs.
    // Answers whether it acted inside the run.
    bool RunActingAfter(const std::string& prefix, int count, const std::function<void()>& act)
    {
        bool started = false;
        bool acted = false;
        bool actedInRun = false;
        EXPECT_TRUE(vxtest::RunLoopUntil(
            [&] {
                started = started || Running();
                if (act && !acted && Running() && FileCount(dir / "out", prefix) >= count) {
                    acted = true;
                    act();
                    actedInRun = Running();
                }
                return started && !Running();
            },
            60000, true));
        Flush();
        core->GetSnapshotSaver().Shutdown();
        return actedInRun;
    }

    // "PovRay Export" of the animation into the folder, the camera question
    // answered No; `meanwhile` runs in the export's first turn of the loop.
    // Answers the end on the status line.
    wxString ExportAnimation(const std::function<void()>& meanwhile)
    {
        PovRay_cls& povRay = *frame->GetPovRay().GetController();
        vxtest::Ui().Reset();
        vxtest::Ui().QueueAnswer(wxID_NO); // the camera link
        frame->SetStatus(wxT("-"), 0);
        WidgetCommon_cls::PostCommandEvent(frame, cmd::PovExportAnimation);
        if (meanwhile) frame->CallAfter(meanwhile);
        Flush();
        EXPECT_TRUE(vxtest::RunLoopUntil([&] { return !povRay.exportRunning; }, 60000, true));
        Flush();
        // The status line begins with the time of day.
        return frame->GetStatusBar()->GetStatusText(0).AfterFirst(wxT('D'));
    }

    wxChoice* EyeChoice()
    {
        StereoGramGUI_cls* dialog = Stereo().GetDialog();
        return dialog ? dynamic_cast<wxChoice*>(dialog->GetInputs()->items[dialog->eyeRow].control) : nullptr;
    }
    // "1: Off-Axis" with no parallax (each frame one picture), the dialog
    // opened with Ctrl+M and put beside the window.
    void OpenOffAxisStereoDialog()
    {
        Stereo().type.value = StereoGram_cls::kOffAxis;
        Stereo().SetEyeMode(StereoGram_cls::kNoParallax);
        TypeWindowKey('M', wxMOD_CONTROL);
        ASSERT_TRUE(vxtest::WaitUntil([this] { return Stereo().IsDialogShown(); })) << "Ctrl+M shows the dialog";
        PutBeside(Stereo().GetDialog());
        ASSERT_NE(EyeChoice(), nullptr);
        ASSERT_EQ(EyeChoice()->GetSelection(), 0);
        ASSERT_TRUE(apptest::SensitiveForUser(EyeChoice()));
        // The eye's choice has the dialog's keyboard, as after a user tabbed to it.
        EyeChoice()->SetFocus();
        ASSERT_TRUE(vxtest::WaitUntil([this] { return wxWindow::FindFocus() == EyeChoice(); }));
    }
    // The eye chosen with the keyboard: Down turns no parallax into "1"
    // (the left eye). The key is sent as it is: a simulator that yields
    // until the key arrives would let the window turn its loop first.
    void TurnEye()
    {
        vxtest::KeyboardGrab grab(Stereo().GetDialog());
        EXPECT_TRUE(grab.IsHeld());
        apptest::SendKeysym(apptest::kDownKey);
        apptest::TakeInInput();
    }
};

// "1: Off-Axis" with no parallax: each frame one picture. The eye turned to
// the left one in the open Stereogram dialog after three files would make
// every later frame an "L" and an "R" picture, over files of an earlier run
// that no question named.
TEST_F(RunHoldsItsWindows, TheStereogramDialogCannotChangeARunningImageSequence)
{
    OpenOffAxisStereoDialog();
    const auto [endAlone, alone] = RunLeftAlone([this] { StartImages("f%04d.png"); }, "f");
    EXPECT_EQ(endAlone, wxT("Finished: Image sequence output finished."));

    // Left over from an earlier run of the left and right eyes.
    for (const char* old : {"fL0005.png", "fR0005.png"}) vxtest::WriteFileBytes(dir / "out" / old, "old picture");
    StartImages("f%04d.png");
    bool held = false;
    EXPECT_TRUE(RunActingAfter("f0", 3, [&] {
        held = !apptest::SensitiveForUser(EyeChoice()) && StatusNames(wxT("Save image sequence"));
        TurnEye();
    })) << "the eye was turned while the run went on";
    EXPECT_TRUE(held) << "the dialog is insensitive, the status line names the run";
    EXPECT_EQ(Stereo().GetEyeMode(), static_cast<uint32_t>(StereoGram_cls::kNoParallax));
    EXPECT_EQ(LastMessage(), endAlone);
    OutputFiles tried = TakeFiles(dir / "out");
    for (const char* old : {"fL0005.png", "fR0005.png"}) {
        ASSERT_TRUE(tried.count(old)) << old;
        EXPECT_EQ(tried.at(old), "old picture") << old << " was replaced";
        tried.erase(old);
    }
    ExpectSameFiles(alone, tried);
    EXPECT_TRUE(apptest::SensitiveForUser(EyeChoice())) << "the dialog takes input again";
    // The same key after the run turns the eye (GTK took the keyboard off
    // the choice while it was insensitive).
    EyeChoice()->SetFocus();
    ASSERT_TRUE(vxtest::WaitUntil([this] { return wxWindow::FindFocus() == EyeChoice(); }));
    TurnEye();
    EXPECT_EQ(Stereo().GetEyeMode(), static_cast<uint32_t>(StereoGram_cls::kLeft)) << "the same key, after the run";
}

// Other code may give a window back in the middle of the run, in two ways:
// a modal loop's window disabler enables again, once it ends, every window
// it disabled, whatever the run did with them meanwhile (the Stereogram
// dialog was insensitive already when the click held the windows, so the
// hold never took it); and a window's own code enables a window the hold
// took (the dialog enabled as its state changes). Given back after two
// files, it is held again before the toolkit takes any more input: the eye
// turned at once changes no file, and the dialog takes input after the run.
TEST_F(RunHoldsItsWindows, AWindowGivenBackDuringARunIsHeldAgain)
{
    OpenOffAxisStereoDialog();
    const auto [endAlone, alone] = RunLeftAlone([this] { StartImages("f%04d.png"); }, "f");

    struct GivenBack {
        const char* how;
        // Insensitive before the run: the hold found it so and took nothing.
        bool insensitiveBefore;
    };
    for (const GivenBack way : {GivenBack{"a window disabler ends", true},
                                GivenBack{"the window's own code enables the window the hold took", false}}) {
        SCOPED_TRACE(way.how);
        auto disabler = way.insensitiveBefore ? std::make_unique<wxWindowDisabler>() : nullptr;
        ASSERT_EQ(apptest::SensitiveForUser(EyeChoice()), !way.insensitiveBefore);
        StartImages("f%04d.png");
        bool heldAgain = false;
        EXPECT_TRUE(RunActingAfter("f0", 2, [&] {
            if (disabler)
                disabler.reset();
            else
                Stereo().GetDialog()->Enable(true);
            // GTK took the keyboard off the choice while it was insensitive;
            // the user tabs back to it and turns the eye, before the window
            // turns its loop again.
            EyeChoice()->SetFocus();
            TurnEye();
            heldAgain = vxtest::WaitUntil([this] { return !apptest::SensitiveForUser(EyeChoice()); });
        })) << "the dialog was given back while the run went on";
        EXPECT_TRUE(heldAgain) << "the dialog given back is insensitive again";
        EXPECT_EQ(Stereo().GetEyeMode(), static_cast<uint32_t>(StereoGram_cls::kNoParallax));
        EXPECT_EQ(LastMessage(), endAlone);
        ExpectSameFiles(alone, TakeFiles(dir / "out"));
        EXPECT_TRUE(apptest::SensitiveForUser(EyeChoice())) << "the dialog takes input after the run";
        // The next way starts from the same eye.
        Stereo().SetEyeMode(StereoGram_cls::kNoParallax);
        Stereo().UpdateGUI(true);
        vxtest::Ui().Reset();
    }
}

// Opening a menu asks each of its items whether it is available, and the
// Filter menu's "Add" items answer as when no run goes on: they are enabled
// again, and a submenu the keyboard opens selects its first item in the
// same turn. During the run the Filter menu is opened with a click on its
// title, and the keys that would go down to "Object Filter", into it, down
// to a kind and pick it select no item of the menu and bring up no box;
// the items are grey while the menu is open, and each is afterwards as it
// was before the run.
TEST_F(RunHoldsItsWindows, AMenuThatEnablesItsItemsDuringARunIsHeldAgain)
{
    wxMenuBar* bar = frame->GetMenuBar();
    int filter = -1;
    for (size_t i = 0; i < bar->GetMenuCount(); ++i)
        if (bar->GetMenuLabelText(i).StartsWith(wxT("Filter"))) filter = static_cast<int>(i);
    ASSERT_GE(filter, 0);
    wxMenu* menu = bar->GetMenu(static_cast<size_t>(filter));
    std::vector<wxMenuItem*> leaves;
    const std::function<void(wxMenu*)> collect = [&](wxMenu* from) {
        for (wxMenuItem* item : from->GetMenuItems())
            if (item->IsSubMenu())
                collect(item->GetSubMenu());
            else if (!item->IsSeparator())
                leaves.push_back(item);
    };
    collect(menu);
    std::map<wxMenuItem*, bool> before;
    for (wxMenuItem* item : leaves) before[item] = apptest::SensitiveForUser(item);
    ASSERT_GT(std::count_if(before.begin(), before.end(), [](const auto& seen) { return seen.second; }), 10)
        << "the kinds the menu adds";
    const int32_t entries = list->GetCount();
    const auto anyOpen = [&] {
        return std::any_of(leaves.begin(), leaves.end(), [](wxMenuItem* item) { return apptest::SensitiveForUser(item); });
    };
    const auto anyMenuShown = [bar] {
        for (size_t i = 0; i < bar->GetMenuCount(); ++i)
            if (apptest::MappedForUser(bar->GetMenu(i)->m_menu)) return true;
        return false;
    };

    const auto [endAlone, alone] = RunLeftAlone([this] { StartImages("f%04d.png"); }, "f");
    StartImages("f%04d.png");
    bool shown = false;
    bool greyWhileShown = false;
    int selected = 0;
    bool closed = false;
    EXPECT_TRUE(RunActingAfter("f0", 2, [&] {
        EXPECT_FALSE(anyOpen()) << "the run holds the menu's items";
        const size_t boxes = vxtest::Ui().Messages().size();
        const apptest::MenuSelections selections(leaves);
        const wxRect title = apptest::MenuTitlePlace(bar, filter);
        ASSERT_FALSE(title.IsEmpty());
        apptest::SendButtonAt(wxPoint(title.x + title.width / 2, title.y + title.height / 2), apptest::kLeftButton);
        shown = vxtest::WaitUntil([&] {
            apptest::TakeInInput();
            return apptest::MappedForUser(menu->m_menu);
        });
        greyWhileShown = !anyOpen();
        for (unsigned long key : {apptest::kDownKey, apptest::kRightKey, apptest::kDownKey, apptest::kReturnKey})
            apptest::SendKeysym(key);
        apptest::TakeInInput();
        selected = selections.Count();
        EXPECT_EQ(vxtest::Ui().Messages().size(), boxes)
            << "a kind was picked from the held menu: " << LastMessage().utf8_string();
        EXPECT_EQ(list->GetCount(), entries);
        // A click beside every window closes whatever menu the keys left
        // open, wherever the keyboard is (a key that reached the main
        // window would be answered there).
        const wxSize screen = wxGetDisplaySize();
        apptest::SendButtonAt(wxPoint(screen.x - 1, screen.y - 1), apptest::kLeftButton);
        closed = vxtest::WaitUntil([&] {
            apptest::TakeInInput();
            return !anyMenuShown();
        });
    })) << "the menu was opened while the run went on";
    EXPECT_TRUE(shown) << "a click on the title opens the menu";
    EXPECT_TRUE(greyWhileShown) << "the opened menu's items are grey";
    EXPECT_EQ(selected, 0) << "selections of the held menu's items";
    EXPECT_TRUE(closed) << "a click beside the menus closes them";
    EXPECT_EQ(LastMessage(), endAlone);
    ExpectSameFiles(alone, TakeFiles(dir / "out"));
    int changed = 0;
    for (wxMenuItem* item : leaves) changed += apptest::SensitiveForUser(item) != before[item];
    EXPECT_EQ(changed, 0) << "every item of the menu as it was before the run";
}

// The eye turned during "PovRay Export" of the animation: the frames after
// it would get the left eye's camera.
TEST_F(RunHoldsItsWindows, TheStereogramDialogCannotChangeARunningAnimationExport)
{
    OpenOffAxisStereoDialog();
    const fs::path work = dir / "out";
    apptest::RenderIntoWorkingDirectory(frame, work);
    const wxString endAlone = ExportAnimation(nullptr);
    EXPECT_TRUE(endAlone.StartsWith(wxT("isk Output Suceed."))) << endAlone;
    const OutputFiles alone = TakeFiles(work);
    ASSERT_TRUE(alone.count("povanim0007.pov"));

    bool held = false;
    bool inRun = false;
    const wxString end = ExportAnimation([&] {
        held = !apptest::SensitiveForUser(EyeChoice()) && StatusNames(wxT("PovRay Export Animation"));
        TurnEye();
        inRun = frame->GetPovRay().GetController()->exportRunning != 0;
    });
    EXPECT_TRUE(inRun) << "the eye was turned while the export went on";
    EXPECT_TRUE(held) << "the dialog is insensitive, the status line names the export";
    EXPECT_EQ(end, endAlone);
    EXPECT_EQ(Stereo().GetEyeMode(), static_cast<uint32_t>(StereoGram_cls::kNoParallax));
    ExpectSameFiles(alone, TakeFiles(work));
    EXPECT_TRUE(apptest::SensitiveForUser(EyeChoice())) << "the dialog takes input again";
}

// Ctrl+F on the isosurface row opens its Advanced Setting box; "Smooth/Flat"
// and "Offset at Export" cleared there after three files would write the
// later meshes without normals and moved. During the run the key opens no
// box: it is answered with the one that names the run.
TEST_F(RunHoldsItsWindows, TheIsosurfaceBoxCannotChangeARunningIsosurfaceSequence)
{
    list->GetAt(0)->GetData()->SetValid(false);
    auto* entry = AddFromMenu<PovIsosurface_cls>(cmd::AddIsosurface);
    ASSERT_NE(entry, nullptr);
    PovIsosurfaceCommon_cls& common = GetPovIsosurfaceCommon();
    common.exportNormal.flag = true;
    common.offsetAtExport.flag = true;
    // A press on the row selects the entry Ctrl+F opens.
    wxWindow* row = entry->GetRow()->GetPanel();
    wxMouseEvent press(wxEVT_LEFT_DOWN);
    press.SetEventObject(row);
    press.SetId(row->GetId());
    row->GetEventHandler()->ProcessEvent(press);
    ASSERT_TRUE(entry->IsSelected()) << "the row's entry is selected";
    WidgetCommon_cls::PostCommandEvent(frame, cmd::ExportIsosurfaceSequence);
    Flush();
    PutBeside(Meshes().GetDialog());

    const auto [endAlone, alone] = RunLeftAlone([this] { StartMeshes("b0000.obj"); }, "b");
    EXPECT_EQ(endAlone, wxT("Finished: Isosurface sequence output finished."));

    StartMeshes("b0000.obj");
    bool boxOpened = false;
    const wxString run = wxT("Export isosurface sequence");
    // What the user does in the box, once it is up (its own loop runs the
    // timer): both ticks cleared, then OK.
    wxTimer inBox;
    inBox.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        MultiNumericalInputs_cls* box = ShownInputsDialog();
        if (!box || boxOpened) return;
        boxOpened = true;
        for (NumericalInputItem_cls& item : box->items)
            if (auto* tick = dynamic_cast<wxCheckBox*>(item.control);
                tick && (item.label == wxT("Smooth/Flat") || item.label == wxT("Offset at Export")))
                vxtest::ClickCheckBox(tick, false);
        wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
        ok.SetEventObject(box->okButton);
        box->okButton->GetEventHandler()->ProcessEvent(ok);
    });
    inBox.Start(20);
    EXPECT_TRUE(RunActingAfter("b", 3, [&] {
        EXPECT_FALSE(apptest::SensitiveForUser(entry->GetRow()->GetPanel())) << "the row is insensitive";
        EXPECT_TRUE(StatusNames(run));
        TypeWindowKey('F', wxMOD_CONTROL);
        apptest::TakeInInput();
    })) << "Ctrl+F was typed while the run went on";
    inBox.Stop();
    EXPECT_FALSE(boxOpened) << "Ctrl+F opened the box during the run";
    EXPECT_EQ(BoxesNaming(run), 1) << "the key is answered naming the run";
    EXPECT_TRUE(common.exportNormal.flag);
    EXPECT_TRUE(common.offsetAtExport.flag);
    EXPECT_EQ(LastMessage(), endAlone);
    ExpectSameFiles(alone, TakeFiles(dir / "out"));
    EXPECT_TRUE(apptest::SensitiveForUser(entry->GetRow()->GetPanel())) << "the row takes input again";
}

// Two isosurface entries, at levels 0.5 and 0.3. A click on the first row's
// check box after three files would switch the run over to the second
// entry's surface.
TEST_F(RunHoldsItsWindows, ARowCheckBoxCannotSwapTheSurfaceOfARunningIsosurfaceSequence)
{
    list->GetAt(0)->GetData()->SetValid(false);
    auto* first = AddFromMenu<PovIsosurface_cls>(cmd::AddIsosurface);
    auto* second = AddFromMenu<PovIsosurface_cls>(cmd::AddIsosurface);
    ASSERT_TRUE(first && second);
    const double lower[2] = {0.3, 1.0};
    second->GetParameter()->ClearKeys(lower);
    WidgetCommon_cls::PostCommandEvent(frame, cmd::ExportIsosurfaceSequence);
    Flush();
    PutBeside(Meshes().GetDialog());

    const auto [endAlone, alone] = RunLeftAlone([this] { StartMeshes("b0000.obj"); }, "b");
    EXPECT_EQ(endAlone, wxT("Finished: Isosurface sequence output finished."));

    StartMeshes("b0000.obj");
    wxWindow* valid = first->GetRow()->GetInputs()->items[FilterGUI_cls::kValidItem].control;
    bool held = false;
    EXPECT_TRUE(RunActingAfter("b", 3, [&] {
        held = !apptest::SensitiveForUser(valid) && StatusNames(wxT("Export isosurface sequence"));
        apptest::SendButtonAt(valid->ClientToScreen(wxPoint(valid->GetClientSize().y / 2, valid->GetClientSize().y / 2)),
                              apptest::kLeftButton);
        apptest::TakeInInput();
    })) << "the check box was clicked while the run went on";
    EXPECT_TRUE(held) << "the row is insensitive, the status line names the run";
    EXPECT_TRUE(first->GetData()->IsValid());
    EXPECT_EQ(LastMessage(), endAlone);
    ExpectSameFiles(alone, TakeFiles(dir / "out"));
}

// The run keeps the entry its click chose, whatever else becomes of the
// list: the second entry switched off changes nothing; the chosen one
// switched off (no user can, while the run holds the rows) stops the run
// where it stood, as with one entry, rather than writing the other
// entry's surface.
TEST_F(RunHoldsItsWindows, AnIsosurfaceSequenceKeepsTheEntryItsClickChose)
{
    list->GetAt(0)->GetData()->SetValid(false);
    auto* first = AddFromMenu<PovIsosurface_cls>(cmd::AddIsosurface);
    auto* second = AddFromMenu<PovIsosurface_cls>(cmd::AddIsosurface);
    ASSERT_TRUE(first && second);
    const double lower[2] = {0.3, 1.0};
    second->GetParameter()->ClearKeys(lower);
    const OutputFiles alone = RunLeftAlone([this] { StartMeshes("b0000.obj"); }, "b", 100).files;

    StartMeshes("b0000.obj");
    EXPECT_TRUE(RunActingAfter("b", 2, [&] { second->GetData()->SetValid(false); }));
    EXPECT_EQ(LastMessage(), wxT("Finished: Isosurface sequence output finished."));
    ExpectSameFiles(alone, TakeFiles(dir / "out"));

    second->GetData()->SetValid(true);
    vxtest::Ui().Reset();
    StartMeshes("b0000.obj");
    EXPECT_TRUE(RunActingAfter("b", 2, [&] { first->GetData()->SetValid(false); }));
    OutputFiles cut = TakeFiles(dir / "out");
    ASSERT_GE(cut.size(), 2u);
    ASSERT_LT(cut.size(), static_cast<size_t>(kFrames));
    EXPECT_TRUE(LastMessage().EndsWith(wxString::Format(
        wxT("the slot holds no valid isosurface entry any more; the isosurface sequence stopped after %d of %d frames."),
        static_cast<int>(cut.size()), kFrames)))
        << LastMessage();
    for (const auto& [name, bytes] : cut) EXPECT_TRUE(alone.count(name) && alone.at(name) == bytes) << name;
}

// A light's emission typed into the open Light Source Configure during
// "PovRay Export" of the animation would reach every later frame.
TEST_F(RunHoldsItsWindows, ALightTypedDuringAnAnimationExportReachesNoFileOfIt)
{
    TypeWindowKey('L', wxMOD_CONTROL);
    LightSRC_cls* lights = core->GetLights().GetList();
    ASSERT_NE(lights, nullptr);
    ASSERT_TRUE(vxtest::WaitUntil([lights] { return lights->GetLightDialog() && lights->GetLightDialog()->IsShownOnScreen(); }))
        << "Ctrl+L shows Light Source Configure";
    LightSRCGUI_cls& dialog = *lights->GetLightDialog();
    PutBeside(&dialog);
    if (dialog.GetCount() == 0) {
        vxtest::ClickMiddle(dialog.FindWindow(LightSRCGUI_cls::kAddId));
        ASSERT_TRUE(vxtest::WaitUntil([&dialog] { return dialog.GetCount() > 0; })) << "\"+\" adds a light";
    }
    auto* emission = dynamic_cast<wxTextCtrl*>(
        dialog.GetPointPanel()->items[dialog.RowIndex(LightSRCGUI_cls::kEmission)].GetWindow());
    ASSERT_NE(emission, nullptr);
    const wxString emissionBefore = emission->GetValue();

    const fs::path work = dir / "out";
    apptest::RenderIntoWorkingDirectory(frame, work);
    const wxString endAlone = ExportAnimation(nullptr);
    const OutputFiles alone = TakeFiles(work);
    ASSERT_TRUE(alone.count("povanim0007.pov"));
    ASSERT_NE(alone.at("povanim0007.pov").find("light_source"), std::string::npos) << "the scene has the light";

    bool held = false;
    const wxString end = ExportAnimation([&] {
        held = !apptest::SensitiveForUser(emission) && StatusNames(wxT("PovRay Export Animation"));
        apptest::SendButtonOver(emission, apptest::kLeftButton);
        apptest::TakeInInput();
        vxtest::KeyboardGrab grab(&dialog);
        EXPECT_TRUE(grab.IsHeld());
        wxUIActionSimulator keys;
        keys.Char('A', wxMOD_CONTROL);
        keys.Text("0.25");
        keys.Char(WXK_RETURN);
        apptest::TakeInInput();
    });
    EXPECT_TRUE(held) << "the dialog is insensitive, the status line names the export";
    EXPECT_EQ(end, endAlone);
    EXPECT_EQ(emission->GetValue(), emissionBefore);
    ExpectSameFiles(alone, TakeFiles(work));
    EXPECT_TRUE(apptest::SensitiveForUser(emission)) << "the dialog takes input again";
}

// A member of the series cut short: its own box tells why it cannot be
// read, and the export's end says that it stopped there and how many of
// its files it wrote, lest one frame seem skipped.
TEST_F(RunHoldsItsWindows, ADF3SequenceExportOverAnUnreadableMemberSaysWhereItStopped)
{
    for (int f = 0; f < kFrames; ++f) fs::copy_file(dir / ("ball00" + std::to_string(f) + ".df3"), dir / ("cut00" + std::to_string(f) + ".df3"));
    const std::string whole = vxtest::ReadFileBytes(dir / "cut003.df3");
    vxtest::WriteFileBytes(dir / "cut003.df3", whole.substr(0, 106));
    OpenInSlotZero(dir / "cut000.df3");
    vxtest::Ui().Reset();
    AnswerSequenceDialog({true, Name(dir / "out" / "part000.df3"), 0, 0});
    WidgetCommon_cls::PostCommandEvent(frame, cmd::ExportDF3Sequence);
    Flush();
    const OutputFiles written = TakeFiles(dir / "out");
    std::vector<std::string> names;
    for (const auto& [name, bytes] : written) names.push_back(name);
    EXPECT_EQ(names, (std::vector<std::string>{"part000.df3", "part001.df3", "part002.df3"}));
    const auto messages = vxtest::Ui().Messages();
    ASSERT_EQ(messages.size(), 2u) << LastMessage();
    EXPECT_TRUE(messages[0].text.Contains(wxT("cut003.df3"))) << "the member's own box: " << messages[0].text;
    EXPECT_EQ(messages[1].text,
              wxString::Format(wxT("Frame 3 could not be loaded or written to %s; the export stopped after 3 of 8 files."),
                               Name(dir / "out" / "part003.df3")));
    EXPECT_FALSE(frame->IsRunHoldingWindows()) << "the windows are given back";
}

// The main window's close box is Quit, as the window manager sends it (a
// request to close through the X server). During a run it waits as File >
// Quit and its key do: the box names the run, no "Really quit?" is asked,
// whose Yes would end the run between two files, and the run writes every
// file of the run left alone.
TEST_F(RunHoldsItsWindows, TheCloseBoxWaitsForARunningImageSequence)
{
    const auto [endAlone, alone] = RunLeftAlone([this] { StartImages("f%04d.png"); }, "f");

    unsigned long mainWindow = 0;
    for (const vxtest::TopLevelWindow& window : vxtest::MappedWindowsOf(getpid()))
        if (window.title == frame->GetTitle().utf8_string()) mainWindow = window.id;
    ASSERT_NE(mainWindow, 0u) << "the main window on the screen";

    StartImages("f%04d.png");
    const wxString run = wxT("Save image sequence");
    bool answered = false;
    EXPECT_TRUE(RunActingAfter("f0", 2, [&] {
        ASSERT_TRUE(vxtest::RequestClose(mainWindow));
        answered = vxtest::WaitUntil([&] {
            apptest::TakeInInput();
            return !vxtest::Ui().Messages().empty();
        }, 5000);
    })) << "the close box was used while the run went on";
    EXPECT_TRUE(answered) << "the close box is answered";
    EXPECT_EQ(BoxesNaming(run), 1) << "the box names the run";
    for (const vxtest::ShownMessage& message : vxtest::Ui().Messages())
        EXPECT_FALSE(message.text.Lower().Contains(wxT("quit"))) << "no Quit question during the run: " << message.text;
    EXPECT_TRUE(frame->IsShown());
    EXPECT_EQ(LastMessage(), endAlone);
    ExpectSameFiles(alone, TakeFiles(dir / "out"));
}

// The end of a sequence tells the frames it wrote: "finished" only when every
// frame of the work area was written, and otherwise after how many it
// stopped, as many as the files really there. Each run is stopped by a click
// on its own Abort button once k of its n frames are written: after the
// first, and with one frame left, where a count one short still reads as the
// end; and one is left alone.
class RunEndsTellWhatWasWritten : public RunHoldsItsWindows {
protected:
    // Acts once, at the main window's first turn of its loop after `due`
    // holds, in place of that turn: the window takes no step of its run
    // before what `act` sent is heard.
    class AtTheWindowsTurn : public wxEventFilter {
    public:
        AtTheWindowsTurn(wxWindow* window, std::function<bool()> due, std::function<void()> act)
            : window(window), due(std::move(due)), act(std::move(act))
        {
            wxEvtHandler::AddFilter(this);
        }
        ~AtTheWindowsTurn() override { wxEvtHandler::RemoveFilter(this); }
        int FilterEvent(wxEvent& event) override
        {
            if (acted || event.GetEventType() != wxEVT_IDLE || event.GetEventObject() != window || !due())
                return Event_Skip;
            acted = true;
            act();
            return Event_Processed;
        }
        bool acted = false;

    private:
        wxWindow* window;
        std::function<bool()> due;
        std::function<void()> act;
    };

    struct Sequence {
        std::function<void()> start;
        // The frames the run has written (an image sequence: handed to its
        // writer), as the run counts them.
        std::function<int()> written;
        wxButton* abort;
        std::string prefix;
        wxString finished;
        wxString stopped;
    };

    // The run started, stopped by a click on its Abort once `stopAfter`
    // frames are written (never when that is every frame); the end text
    // against the files written.
    void CheckEnd(const Sequence& sequence, int stopAfter)
    {
        SCOPED_TRACE("stopped after " + std::to_string(stopAfter) + " of " + std::to_string(kFrames));
        vxtest::Ui().Reset();
        sequence.start();
        bool clicked = false;
        {
            const AtTheWindowsTurn abort(
                frame, [&] { return Running() && stopAfter < kFrames && sequence.written() >= stopAfter; },
                [&] {
                    ASSERT_TRUE(apptest::SensitiveForUser(sequence.abort)) << "the run's own Abort works";
                    apptest::SendButtonOver(sequence.abort, apptest::kLeftButton);
                    apptest::TakeInInput();
                    clicked = true;
                });
            RunActingAfter(sequence.prefix, 0, nullptr);
        }
        const int files = FileCount(dir / "out", sequence.prefix);
        if (stopAfter < kFrames) {
            EXPECT_TRUE(clicked) << "Abort was clicked during the run";
            EXPECT_EQ(files, stopAfter) << "the run stops where Abort was clicked";
            EXPECT_EQ(LastMessage().utf8_string(), wxString::Format(sequence.stopped, files, kFrames).utf8_string());
        } else {
            EXPECT_EQ(files, kFrames) << "the run left alone writes every frame";
            EXPECT_EQ(LastMessage().utf8_string(), sequence.finished.utf8_string());
        }
        TakeFiles(dir / "out");
    }
};

TEST_F(RunEndsTellWhatWasWritten, IsosurfaceSequence)
{
    list->GetAt(0)->GetData()->SetValid(false);
    ASSERT_NE(AddFromMenu<PovIsosurface_cls>(cmd::AddIsosurface), nullptr);
    WidgetCommon_cls::PostCommandEvent(frame, cmd::ExportIsosurfaceSequence);
    Flush();
    PutBeside(Meshes().GetDialog());
    frame->SetFramePeriod(25);
    const Sequence meshes{[this] { StartMeshes("m0000.obj"); },
                          [this] { return FileCount(dir / "out", "m"); },
                          Meshes().GetDialog()->GetExportButton(),
                          "m",
                          wxT("Finished: Isosurface sequence output finished."),
                          wxT("Export Isosurface Sequence: The isosurface sequence stopped after %d of %d frames.")};
    for (int stopAfter : {1, kFrames - 1, kFrames}) CheckEnd(meshes, stopAfter);
}

TEST_F(RunEndsTellWhatWasWritten, ImageSequence)
{
    WidgetCommon_cls::PostCommandEvent(frame, cmd::SaveImageSequence);
    Flush();
    PutBeside(Images().GetDialog());
    frame->SetFramePeriod(25);
    const Sequence images{[this] { StartImages("f%04d.png"); },
                          [this] { return Images().GetSavedCount(); },
                          Images().GetDialog()->GetRenderButton(),
                          "f",
                          wxT("Finished: Image sequence output finished."),
                          wxT("Output Image Sequence: The image sequence stopped after %d of %d frames.")};
    for (int stopAfter : {1, kFrames - 1, kFrames}) CheckEnd(images, stopAfter);
}

} // namespace runholds
