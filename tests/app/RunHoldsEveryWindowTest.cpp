// While a run goes on, nothing the program has can change it. The walk is
// taken from the program itself: every item of the menu bar is chosen once
// on the empty window (its boxes answered Cancel or No), which opens every
// tool window the menus open and adds an entry of every kind the Filter
// menu adds; then the data is opened. For each kind of run (image sequence,
// isosurface sequence, "PovRay Export" and "Export and Render" of the
// animation, DF3 sequence and image-slice export) the run is made once left
// alone and once walked in its middle: every shown control of every window
// (the rows, pages, views and time line of the main window, every tool
// window's inputs and buttons) is insensitive for GTK but the run's own
// Abort, every menu item is grey but the run's own, and the status line
// names the run; then every one of them is clicked with both buttons, the
// wheel turned over the views, and every key of the shortcut table typed,
// all through the X server. No box opens, no window comes up, the files
// equal those of the run left alone byte for byte, the run ends with the
// same words, and afterwards every control is as sensitive as before.
// A window, a row kind or a control added later is walked by itself.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/menu.h>
#include <wx/statusbr.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include "PovSnapKit.h"
#include "RunHoldKit.h"
#include "SlotZeroWindow.h"
#include "app/Main.h"
#include "app/ShortcutManager.h"
#include "core/CommandIds.h"
#include "core/SceneTime.h"
#include "iso/ExportIsosurfSeq.h"
#include "platform/Browser.h"
#include "povray/PovFormatPage.h"
#include "povray/PovRay.h"
#include "povray/PovRayGUI.h"
#include "support/KeyboardGrab.h"
#include "support/RealInput.h"
#include "support/RecordingPresenter.h"
#include "support/TestEnv.h"
#include "view/ImgSequence.h"
#include "view/SnapshotSaver.h"

namespace runwalk {

using apptest::Flush;
using apptest::Name;
namespace fs = std::filesystem;

constexpr uint32_t kWalkEdge = 8;
constexpr int kWalkFrames = 6;

using Files = std::map<std::string, std::string>;

// Help opens no browser during the walk.
class SilentBrowser : public platform::Browser {
public:
    bool Open(const std::string&, std::string&, LateFailure) override { return true; }
};

// Every modal box that comes up is answered Cancel once its own loop runs,
// as a user closes a box he did not mean to open; counted.
class ModalCloser {
public:
    ModalCloser()
    {
        timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            for (wxWindow* top : wxTopLevelWindows)
                if (auto* box = dynamic_cast<wxDialog*>(top); box && box->IsModal()) {
                    box->EndModal(wxID_CANCEL);
                    ++closed;
                    return;
                }
        });
        timer.Start(20);
    }
    ~ModalCloser() { timer.Stop(); }
    int closed = 0;

private:
    wxTimer timer;
};

// Runs `act` once, from inside whatever loop handles the first event after
// `due` holds: an export that serves only its progress box's events is
// caught there too.
class FirstEventWhen : public wxEventFilter {
public:
    FirstEventWhen(std::function<bool()> due, std::function<void()> act) : due(std::move(due)), act(std::move(act))
    {
        wxEvtHandler::AddFilter(this);
    }
    ~FirstEventWhen() override { wxEvtHandler::RemoveFilter(this); }
    int FilterEvent(wxEvent&) override
    {
        if (!acted && due()) {
            acted = true;
            act();
        }
        return Event_Skip;
    }
    bool acted = false;

private:
    std::function<bool()> due;
    std::function<void()> act;
};

// The shown windows a user meets: every top-level window but the modal
// boxes, and each one's shown descendants.
std::vector<wxWindow*> ShownTopWindows()
{
    std::vector<wxWindow*> tops;
    for (wxWindow* top : wxTopLevelWindows) {
        auto* box = dynamic_cast<wxDialog*>(top);
        if (top->IsShown() && !top->IsBeingDeleted() && !(box && box->IsModal())) tops.push_back(top);
    }
    return tops;
}
void CollectShown(wxWindow* window, std::vector<wxWindow*>& into)
{
    for (wxWindow* child : window->GetChildren()) {
        if (child->IsTopLevel() || !child->IsShownOnScreen()) continue;
        into.push_back(child);
        CollectShown(child, into);
    }
}
std::vector<wxWindow*> ShownControls()
{
    std::vector<wxWindow*> controls;
    for (wxWindow* top : ShownTopWindows()) CollectShown(top, controls);
    return controls;
}
void CollectItems(wxMenu* menu, std::vector<wxMenuItem*>& into)
{
    for (wxMenuItem* item : menu->GetMenuItems()) {
        if (item->IsSubMenu())
            CollectItems(item->GetSubMenu(), into);
        else if (!item->IsSeparator())
            into.push_back(item);
    }
}

// How sensitive every shown control and every menu item is for the user.
struct Sensitivity {
    std::map<wxWindow*, bool> controls;
    std::map<wxMenuItem*, bool> items;
};

class RunHoldsEveryWindow : public apptest::SlotZeroWindow {
protected:
    // How a kind of run is made and what of it works while it runs.
    struct RunKind {
        const char* what;
        wxString name;
        // Makes the run; `meanwhile` is handed to the loop right after its start.
        std::function<void(const std::function<void()>& meanwhile)> run;
        std::function<std::vector<wxWindow*>()> keptControls;
        std::vector<int> keptCommands;
        // The run's mid-run turn: a sequence's loop step, an export's turn
        // of the loop, the first event of a data export.
        enum class Turn { Sequence, ExportYield, FirstEvent } turn;
        // The run serves input in its middle (the slice export serves none).
        bool takesInput = true;
    };

    void SetUp() override
    {
        CoreTest::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(ShowWithOpenGL());
        frame->SetSize(600, 700);
        ASSERT_TRUE(vxtest::WaitUntil([this] { return frame->GetSize() == wxSize(600, 700); }));
        platform::SetBrowser(std::make_unique<SilentBrowser>());
        work = dir / "work";
        PovRay_cls& povRay = apptest::RenderIntoWorkingDirectory(frame, work);
        // A stand-in POV-Ray whose picture is the frame's settings.
        const fs::path stub = dir / "povray";
        vxtest::WriteFileBytes(stub, "#!/bin/sh\nini=${1#\\\"}\nini=${ini%\\\"}\ncp \"$ini\" \"${ini%.ini}.png\"\n");
        fs::permissions(stub, fs::perms::owner_all);
        povRay.povRayPath.SetValue(Name(stub));
        povRay.GetFormatPage().width.value = PovFormatPage_cls::kMinWidth;
        povRay.GetFormatPage().height.value = PovFormatPage_cls::kMinHeight;
        povRay.UpdateGUI(true);

        ChooseEveryMenuItem();
        OpenTheSeries();
        PlaceToolWindowsBeside();
        vxtest::Ui().Reset();
    }
    void TearDown() override
    {
        platform::SetBrowser(nullptr);
        SlotZeroWindow::TearDown();
    }

    // Every item of the menu bar, chosen once with the window still empty:
    // each box it opens answered Cancel or No. A check item is chosen twice,
    // so it ends as it was, and the panel layout goes back to its own.
    void ChooseEveryMenuItem()
    {
        std::vector<wxMenuItem*> items;
        for (size_t i = 0; i < frame->GetMenuBar()->GetMenuCount(); ++i)
            CollectItems(frame->GetMenuBar()->GetMenu(i), items);
        std::vector<int> ids;
        for (wxMenuItem* item : items)
            if (item->IsEnabled()) ids.push_back(item->GetId());
        const int32_t layout = static_cast<int32_t>(frame->panelLayout.value);
        AnswerSequenceDialog({false, wxString(), 0, 0});
        fileAnswer.clear();
        ModalCloser closer;
        for (int id : ids) {
            const int times = frame->GetMenuBar()->FindItem(id)->IsCheckable() ? 2 : 1;
            for (int i = 0; i < times; ++i) {
                WidgetCommon_cls::PostCommandEvent(frame, id);
                Flush();
            }
        }
        frame->SetPanelLayout(layout);
        Flush();
        EXPECT_TRUE(vxtest::WaitUntil([] {
            return std::none_of(wxTopLevelWindows.begin(), wxTopLevelWindows.end(), [](wxWindow* top) {
                auto* box = dynamic_cast<wxDialog*>(top);
                return box && box->IsModal();
            });
        })) << "every box the menus opened was answered";
        menuCommands = ids.size();
        // What the menus' exports wrote is none of the runs' files.
        fs::remove_all(work);
        fs::create_directories(work);
    }
    // The ball series in slot 0, as File > Open data file opens it.
    void OpenTheSeries()
    {
        for (int f = 0; f < kWalkFrames; ++f)
            vxtest::WriteDf3(dir / ("walk00" + std::to_string(f) + ".df3"), kWalkEdge, kWalkEdge, kWalkEdge, 8,
                             [f](uint32_t x, uint32_t y, uint32_t z) {
                                 const double cx = 2.5 + 0.5 * f;
                                 const double r = std::sqrt((x - cx) * (x - cx) + (y - 3.5) * (y - 3.5) +
                                                            (z - 3.5) * (z - 3.5));
                                 return static_cast<uint32_t>(std::clamp(230.0 - 60.0 * r, 0.0, 255.0));
                             });
        fileAnswer = Name(dir / "walk000.df3");
        WidgetCommon_cls::PostCommandEvent(frame, cmd::OpenDataFile);
        Flush();
        fileAnswer.clear();
        TakeSlotZero();
        SceneTime_cls& time = frame->GetSceneTime();
        if (time.GetSceneLength() < kWalkFrames - 1) time.SetSceneLength(kWalkFrames - 1);
        time.workMin.value = 0;
        time.workMax.value = kWalkFrames - 1;
        fs::create_directories(dir / "out");
    }
    // The tool windows beside the main window, where the views they would
    // cover stay in sight (a window that places itself stays where it is).
    void PlaceToolWindowsBeside()
    {
        for (int command : {cmd::SaveImageSequence, cmd::ExportIsosurfaceSequence, cmd::RenderingPreference})
            WidgetCommon_cls::PostCommandEvent(frame, command);
        Flush();
        const int right = frame->GetScreenRect().GetRight() + 8;
        int y = 0;
        for (wxWindow* top : ShownTopWindows()) {
            if (top == frame) continue;
            const wxSize size = top->GetSize();
            top->Move(std::max(0, std::min(right, 1280 - size.x)), std::min(y, std::max(0, 1024 - size.y)));
            y += 30;
        }
        Flush();
        vxtest::LetInputArrive();
    }

    ImgSequence_cls& Images() { return *core->GetImageSequence(); }
    ExportIsosurfSeq_cls& Meshes() { return *frame->GetIsosurfaceSequenceExport(); }
    PovRay_cls& Pov() { return *frame->GetPovRay().GetController(); }
    PovRayGUI_cls* RenderWindow() { return dynamic_cast<PovRayGUI_cls*>(Pov().GetGUI()); }
    bool Sequencing()
    {
        return frame->IsRecordingIsosurfaces() || frame->GetViews().IsRecordingImageSequence() ||
               frame->GetSceneTime().playing;
    }

    Sensitivity TakeSensitivity()
    {
        Sensitivity seen;
        for (wxWindow* control : ShownControls()) seen.controls[control] = apptest::SensitiveForUser(control);
        std::vector<wxMenuItem*> items;
        for (size_t i = 0; i < frame->GetMenuBar()->GetMenuCount(); ++i)
            CollectItems(frame->GetMenuBar()->GetMenu(i), items);
        for (wxMenuItem* item : items) seen.items[item] = apptest::SensitiveForUser(item);
        return seen;
    }
    static bool Inside(wxWindow* window, const std::vector<wxWindow*>& kept)
    {
        for (wxWindow* control : kept)
            for (wxWindow* up = control; up; up = up->IsTopLevel() ? nullptr : up->GetParent())
                if (up == window) return true;
        return false;
    }

    // What a user finds in the middle of the run, and all he tries there.
    void Walk(const RunKind& kind)
    {
        ++walks;
        const std::vector<wxWindow*> kept = kind.keptControls();
        wxWindow* statusBar = frame->GetStatusBar();
        int checked = 0;
        int open = 0;
        for (wxWindow* control : ShownControls()) {
            // The status line says why; the key holder is a window of no
            // size that only takes the window's keys.
            if (control == statusBar || control->GetParent() == statusBar || control == frame->GetMenuBar() ||
                control->GetSize().x <= 1 || Inside(control, kept))
                continue;
            ++checked;
            if (apptest::SensitiveForUser(control) && ++open <= 20)
                ADD_FAILURE() << kind.what << ": a " << control->GetClassInfo()->GetClassName() << " in \""
                              << wxGetTopLevelParent(control)->GetLabel() << "\" takes input during the run";
        }
        EXPECT_GT(checked, 200) << "the controls walked";
        for (wxWindow* control : kept)
            EXPECT_TRUE(apptest::SensitiveForUser(control)) << kind.what << ": the run's own Abort works";
        std::vector<wxMenuItem*> items;
        for (size_t i = 0; i < frame->GetMenuBar()->GetMenuCount(); ++i)
            CollectItems(frame->GetMenuBar()->GetMenu(i), items);
        for (wxMenuItem* item : items) {
            const bool own =
                std::find(kind.keptCommands.begin(), kind.keptCommands.end(), item->GetId()) != kind.keptCommands.end();
            if (apptest::SensitiveForUser(item) != own && ++open <= 40)
                ADD_FAILURE() << kind.what << ": the menu item \"" << item->GetItemLabelText() << "\" is "
                              << (own ? "grey" : "open") << " during the run";
        }
        EXPECT_NE(frame->GetStatusBar()->GetStatusText(0).Find(wxT("\"") + kind.name + wxT("\" is running")), wxNOT_FOUND)
            << kind.what << ": the status line says why: " << frame->GetStatusBar()->GetStatusText(0);
        EXPECT_EQ(open, 0) << kind.what << ": controls and menu items that take input during the run";
        // Input into open windows would act on the scene and open boxes
        // and menus at random: the failures above tell enough.
        if (!kind.takesInput || open > 0) return;

        // Both buttons on the middle of every shown control, but inside the
        // run's own Abort.
        std::vector<wxRect> spared;
        for (wxWindow* control : kept) spared.push_back(control->GetScreenRect());
        const wxRect screen(0, 0, 1280, 1024);
        for (wxWindow* control : ShownControls()) {
            const wxRect place = control->GetScreenRect();
            const wxPoint middle(place.x + place.width / 2, place.y + place.height / 2);
            if (!screen.Contains(middle) ||
                std::any_of(spared.begin(), spared.end(), [&](const wxRect& r) { return r.Contains(middle); }))
                continue;
            apptest::SendButtonAt(middle, apptest::kLeftButton);
            apptest::SendButtonAt(middle, apptest::kRightButton);
            ++clicked;
        }
        for (int view = 0; view < 5; ++view)
            if (wxWindow* canvas = frame->GetCanvas(view); canvas && canvas->IsShownOnScreen())
                for (int notch = 0; notch < 3; ++notch) apptest::SendButtonOver(canvas, apptest::kWheelDown);
        apptest::TakeInInput();

        // Every key of the table, to the main window.
        apptest::MovePointerTo(frame->GetStatusBar()->GetScreenRect().GetTopLeft() + wxPoint(20, 5));
        vxtest::KeyboardGrab grab(frame);
        EXPECT_TRUE(grab.IsHeld());
        wxUIActionSimulator keys;
        for (const ShortcutItem_cls& item : frame->GetShortcuts()->GetItems()) {
            if (item.keyCode == 0) continue;
            int modifiers = wxMOD_NONE;
            if (item.shift) modifiers |= wxMOD_SHIFT;
            if (item.ctrl) modifiers |= wxMOD_CONTROL;
            if (item.alt) modifiers |= wxMOD_ALT;
            keys.Char(item.keyCode, modifiers);
            ++typed;
        }
        apptest::TakeInInput();
    }

    // The run left alone, then walked: the same files and words, no box,
    // no window, every control as sensitive as before.
    void CheckRun(const RunKind& kind)
    {
        SCOPED_TRACE(kind.what);
        const auto endText = [this, &kind] {
            wxString text = frame->GetStatusBar()->GetStatusText(0).AfterFirst(wxT(' ')).AfterFirst(wxT(' '));
            for (const vxtest::ShownMessage& message : vxtest::Ui().Messages())
                if (!message.text.StartsWith(wxT("\"") + kind.name + wxT("\" is running.")))
                    text += wxT("\n") + message.caption + wxT(": ") + message.text;
            return text;
        };
        frame->SetFramePeriod(25);
        vxtest::Ui().Reset();
        frame->SetStatus(wxT("-"), 0);
        kind.run(nullptr);
        const wxString endAlone = endText();
        const Files alone = TakeFiles();
        ASSERT_FALSE(alone.empty());

        const Sensitivity before = TakeSensitivity();
        const size_t windowsBefore = ShownTopWindows().size();
        frame->SetFramePeriod(150);
        vxtest::Ui().Reset();
        frame->SetStatus(wxT("-"), 0);
        const int walksBefore = walks;
        {
            ModalCloser closer;
            switch (kind.turn) {
            case RunKind::Turn::Sequence:
                sequenceTurn = [&] { Walk(kind); };
                kind.run(nullptr);
                sequenceTurn = nullptr;
                break;
            case RunKind::Turn::ExportYield:
                kind.run([&] {
                    EXPECT_TRUE(Pov().exportRunning) << "the walk falls inside the export";
                    Walk(kind);
                });
                break;
            case RunKind::Turn::FirstEvent: {
                // Once the windows are held and the status line says so.
                const FirstEventWhen hook(
                    [&] {
                        return frame->IsRunHoldingWindows() &&
                               frame->GetStatusBar()->GetStatusText(0).Find(wxT("\"") + kind.name + wxT("\" is running")) !=
                                   wxNOT_FOUND;
                    },
                    [&] { Walk(kind); });
                kind.run(nullptr);
                EXPECT_TRUE(hook.acted);
                break;
            }
            }
            EXPECT_EQ(closer.closed, 0) << "no box came up";
        }
        EXPECT_EQ(walks, walksBefore + 1) << "the walk fell inside the run";
        EXPECT_EQ(endText(), endAlone);
        const Files walked = TakeFiles();
        EXPECT_EQ(walked.size(), alone.size());
        for (const auto& [name, bytes] : alone) {
            ASSERT_TRUE(walked.count(name)) << name;
            EXPECT_TRUE(walked.at(name) == bytes) << name << " differs from the run left alone";
        }
        EXPECT_EQ(ShownTopWindows().size(), windowsBefore) << "no window came up";
        const Sensitivity after = TakeSensitivity();
        int changed = 0;
        for (const auto& [control, sensitive] : before.controls)
            if (after.controls.count(control) && after.controls.at(control) != sensitive) ++changed;
        for (const auto& [item, sensitive] : before.items)
            if (after.items.at(item) != sensitive) ++changed;
        EXPECT_EQ(changed, 0) << "every control and item as sensitive as before the run";
        EXPECT_FALSE(frame->IsRunHoldingWindows());
    }

    // The output folder's and the working directory's files, read and then
    // removed, so the next run writes the same names again.
    Files TakeFiles()
    {
        Files files;
        for (const fs::path& folder : {dir / "out", work})
            for (const fs::directory_entry& entry : fs::directory_iterator(folder))
                if (entry.is_regular_file()) {
                    files[entry.path().filename().string()] = vxtest::ReadFileBytes(entry.path());
                    fs::remove(entry.path());
                }
        return files;
    }

    // Runs the loop until the sequence is over; its turn comes once two
    // files are written.
    void RunSequence(const std::string& prefix)
    {
        bool started = false;
        bool turned = false;
        EXPECT_TRUE(vxtest::RunLoopUntil(
            [&] {
                started = started || Sequencing();
                if (sequenceTurn && !turned && Sequencing() && FilesStartingWith(prefix) >= 2) {
                    turned = true;
                    sequenceTurn();
                    EXPECT_TRUE(Sequencing()) << "the walk fell inside the run";
                }
                return started && !Sequencing();
            },
            120000, true));
        Flush();
        core->GetSnapshotSaver().Shutdown();
    }
    int FilesStartingWith(const std::string& prefix)
    {
        int n = 0;
        for (const fs::directory_entry& entry : fs::directory_iterator(dir / "out"))
            n += entry.path().filename().string().rfind(prefix, 0) == 0;
        return n;
    }
    static void Click(wxWindow* dialog, wxButton* button)
    {
        wxCommandEvent click(wxEVT_BUTTON, button->GetId());
        click.SetEventObject(button);
        dialog->GetEventHandler()->ProcessEvent(click);
    }

    RunKind ImageSequence()
    {
        return {"image sequence", wxT("Save image sequence"),
                [this](const std::function<void()>&) {
                    Images().SetPath(Name(dir / "out" / "img%04d.png"));
                    Images().firstNumber.value = 0;
                    Images().outputWidth = 64;
                    Images().outputHeight = 48;
                    Images().UpdateGUI(true);
                    Click(Images().GetDialog(), Images().GetDialog()->GetRenderButton());
                    RunSequence("img");
                },
                [this] { return std::vector<wxWindow*>{Images().GetDialog()->GetRenderButton()}; },
                {cmd::SaveImageSequence},
                RunKind::Turn::Sequence};
    }
    RunKind IsosurfaceSequence()
    {
        return {"isosurface sequence", wxT("Export isosurface sequence"),
                [this](const std::function<void()>&) {
                    Meshes().SetFileName(Name(dir / "out" / "iso0000.obj"));
                    Click(Meshes().GetDialog(), Meshes().GetDialog()->GetExportButton());
                    RunSequence("iso");
                },
                [this] { return std::vector<wxWindow*>{Meshes().GetDialog()->GetExportButton()}; },
                {cmd::ExportIsosurfaceSequence},
                RunKind::Turn::Sequence};
    }
    RunKind AnimationExport(bool render)
    {
        return {render ? "Export and Render Animation" : "PovRay Export Animation",
                render ? wxT("Export and Render Animation") : wxT("PovRay Export Animation"),
                [this, render](const std::function<void()>& meanwhile) {
                    if (render) vxtest::Ui().QueueAnswer(wxID_YES); // "Execute it now?"
                    WidgetCommon_cls::PostCommandEvent(frame, render ? cmd::PovRenderAnimation : cmd::PovExportAnimation);
                    // Handled in the export's first turn of the loop, after its questions.
                    if (meanwhile) frame->CallAfter(meanwhile);
                    Flush();
                    EXPECT_TRUE(vxtest::RunLoopUntil(
                        [this] { return !Pov().exportRunning && !Pov().animRunning && !Pov().IsAnimThreadRunning(); },
                        60000, true));
                    Pov().WaitForRenders();
                    Flush();
                },
                [this] {
                    return std::vector<wxWindow*>{RenderWindow()->GetExportAnimButton(),
                                                  RenderWindow()->GetRenderAnimButton()};
                },
                {cmd::PovExportAnimation, cmd::PovRenderAnimation},
                RunKind::Turn::ExportYield};
    }
    RunKind DF3Sequence()
    {
        return {"DF3 sequence export", wxT("Export DF3 sequence"),
                [this](const std::function<void()>&) {
                    AnswerSequenceDialog({true, Name(dir / "out" / "d000.df3"), 0, 0});
                    WidgetCommon_cls::PostCommandEvent(frame, cmd::ExportDF3Sequence);
                    Flush();
                },
                [] {
                    // Its progress box, wholly.
                    std::vector<wxWindow*> progress;
                    for (wxWindow* top : wxTopLevelWindows)
                        if (top->GetLabel() == wxT("Exporting DF3") && top->IsShown())
                            for (wxWindow* child : top->GetChildren()) progress.push_back(child);
                    return progress;
                },
                {},
                RunKind::Turn::FirstEvent};
    }
    RunKind ImageSlices()
    {
        RunKind kind{"image-slice export", wxT("Export image sequence for a snap"),
                     [this](const std::function<void()>&) {
                         AnswerSequenceDialog({true, Name(dir / "out" / "z000.png"), 0, 0});
                         WidgetCommon_cls::PostCommandEvent(frame, cmd::ExportImageSequence);
                         Flush();
                     },
                     [] { return std::vector<wxWindow*>{}; },
                     {},
                     RunKind::Turn::FirstEvent};
        // It serves no event while it writes: no input reaches it at all.
        kind.takesInput = false;
        return kind;
    }

    fs::path work;
    size_t menuCommands = 0;
    int walks = 0;
    int clicked = 0;
    int typed = 0;
    std::function<void()> sequenceTurn;
};

// One suite per pair of runs, so that each stays short.
class RunHoldsEveryWindowForSequences : public RunHoldsEveryWindow {};
class RunHoldsEveryWindowForAnimationExports : public RunHoldsEveryWindow {};
class RunHoldsEveryWindowForDataExports : public RunHoldsEveryWindow {};

TEST_F(RunHoldsEveryWindowForSequences, EachWritesWhatItsClickChose)
{
    EXPECT_GE(menuCommands, 60u) << "every item of the menu bar was chosen";
    EXPECT_GE(ShownTopWindows().size(), 10u) << "the tool windows the menus open";
    EXPECT_GE(list->GetCount(), 20) << "an entry of every kind the Filter menu adds";
    CheckRun(ImageSequence());
    CheckRun(IsosurfaceSequence());
    EXPECT_GT(clicked, 400) << "controls clicked";
    EXPECT_GT(typed, 60) << "keys typed";
}

TEST_F(RunHoldsEveryWindowForAnimationExports, EachWritesWhatItsClickChose)
{
    CheckRun(AnimationExport(false));
    CheckRun(AnimationExport(true));
}

TEST_F(RunHoldsEveryWindowForDataExports, EachWritesWhatItsClickChose)
{
    CheckRun(DF3Sequence());
    CheckRun(ImageSlices());
}

} // namespace runwalk
