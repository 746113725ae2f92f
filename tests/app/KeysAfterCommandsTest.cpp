// After every command a key acts without a click. The commands are taken
// from the program itself: every item of the menu bar and every command of
// the shortcut table. With data open and the keyboard focus where a user
// leaves it (in a row's field, in a view's memo box), each command is given
// as the user gives it (its key when it has one the focused field does not
// keep for its text, else as its menu item sends it), its boxes answered as
// a user answers them (a dialog No by Escape and Yes by a click on OK, the
// toolkit's own boxes by their answer; a command that asked is given once
// more, answered Yes, so that what it starts - a run, an export, a render
// by a stand-in POV-Ray - runs to its end). Once it has ended, a shortcut
// typed through the X server into the main window runs its
// command, and one typed into each tool window the command opened does so
// too, before Escape closes that window. No click comes between.
//
// Beside the walk: the user's first render of the data just opened, chosen
// in the menu and made by the real POV-Ray; an edit after File > Open
// project saved by Ctrl+S; and a row chosen from the time line's list.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include "PovSnapKit.h"
#include "RunHoldKit.h"
#include "SlotZeroWindow.h"
#include "WindowActivation.h"
#include "app/DF3SeqGUI.h"
#include "app/Main.h"
#include "app/ShortcutManager.h"
#include "core/CommandIds.h"
#include "core/SceneTime.h"
#include "core/WxUserPresenter.h"
#include "platform/Browser.h"
#include "povray/PovRay.h"
#include "support/GtkLookUp.h"
#include "support/NativeDialogs.h"
#include "support/QuickInput.h"
#include "support/RealInput.h"
#include "support/RecordingPresenter.h"
#include "view/GLCanvasCtrl.h"
#include "view/MainGLCanvas.h"
#include "widgets/FocusKeys.h"
#include "widgets/WindowKeys.h"
#include "widgets/wxDialogEXKey.h"

namespace keysafter {

namespace fs = std::filesystem;
using apptest::ActivateWindow;
using apptest::Flush;
using apptest::Name;
using apptest::ShownToolWindows;

constexpr uint32_t kEdge = 8;
// A point of the screen past the program's windows.
const wxPoint kOutside(1279, 1023);
constexpr int kFrames = 3;
// How long a typed shortcut may take to run its command.
constexpr int kKeyLimitMs = 5000;
// GTK's Yes of a question box.
constexpr int kGtkResponseYes = -8;

// A key typed through the X server into the window that has its keyboard.
void PressKey(int key, int modifiers = wxMOD_NONE)
{
    ASSERT_TRUE(vxtest::TypeKeyQuickly(key, modifiers)) << "the key " << key << " cannot be typed";
}

class SilentBrowser : public platform::Browser {
public:
    bool Open(const std::string&, std::string&, LateFailure) override { return true; }
};

bool IsModalBoxUp()
{
    for (wxWindow* top : wxTopLevelWindows)
        if (auto* box = dynamic_cast<wxDialog*>(top); box && box->IsShown() && box->IsModal()) return true;
    return vxtest::FindShownMessageDialog() != nullptr || vxtest::FindShownColourDialog() != nullptr;
}

// Every box a command brings up is answered once its own loop runs, as a
// user reads it and answers: No (Cancel, Escape) or, when asked, Yes (OK).
class BoxAnswerer {
public:
    BoxAnswerer()
    {
        timer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Answer(); });
        timer.Start(30);
    }
    ~BoxAnswerer() { timer.Stop(); }
    bool yes = false;
    int answered = 0;

private:
    void Answer()
    {
        if (void* box = vxtest::FindShownMessageDialog()) {
            ++answered;
            vxtest::RespondToNativeDialog(box, yes ? kGtkResponseYes : vxtest::kGtkResponseCancel);
            return;
        }
        if (void* colours = vxtest::FindShownColourDialog()) {
            ++answered;
            vxtest::RespondToNativeDialog(colours, yes ? vxtest::kGtkResponseOk : vxtest::kGtkResponseCancel);
            return;
        }
        // A dialog of the program's own, once it has stood a turn of its
        // loop, is answered No by Escape typed where the keyboard is, Yes by
        // a click on its OK button; the answer is sent once, and taken in
        // by that loop.
        for (wxWindow* top : wxTopLevelWindows) {
            auto* box = dynamic_cast<wxDialog*>(top);
            if (!box || !box->IsShown() || !box->IsModal() || box == answeredBox) continue;
            if (box != seen) {
                seen = box;
                return;
            }
            ++answered;
            answeredBox = box;
            wxWindow* ok = yes ? Button(box, wxID_OK) : nullptr;
            if (!yes)
                apptest::SendKeysym(apptest::kEscapeKey);
            else if (ok)
                apptest::SendButtonAt(ok->ClientToScreen(wxPoint(ok->GetClientSize().x / 2, ok->GetClientSize().y / 2)),
                                      apptest::kLeftButton);
            else
                box->EndModal(wxID_OK);
            return;
        }
    }
    static wxWindow* Button(wxWindow* box, int id)
    {
        wxWindow* button = box->FindWindow(id);
        return button && button->IsEnabled() && button->IsShownOnScreen() ? button : nullptr;
    }
    wxTimer timer;
    wxWindow* seen = nullptr;
    wxWindow* answeredBox = nullptr;
};

// A command as the program offers it.
struct Offered {
    int id = 0;
    wxString name;
    // Its key in the shortcut table, if any.
    int key = 0;
    int modifiers = wxMOD_NONE;
    bool checkItem = false;
};

// Where the keyboard focus stands when a command is given: in the first
// field of the first row of slot 0, or in the second view's memo box.
enum class Spot { RowField, Memo };

// GTK's own word on whether the combo box's list is open.
bool ListShown(wxComboBox* box)
{
    using GetProperty = void (*)(void*, const char*, ...);
    static const auto get = vxtest::LookUpGtk<GetProperty>("g_object_get");
    int shown = 0;
    if (get && box->GetHandle()) get(box->GetHandle(), "popup-shown", &shown, nullptr);
    return shown != 0;
}

constexpr const char* SpotName(Spot spot) { return spot == Spot::RowField ? "from a row's field" : "from a memo box"; }

class KeysAfterCommands : public apptest::SlotZeroWindow {
protected:
    void SetUp() override
    {
        SlotZeroWindow::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(ShowWithOpenGL());
        // Small views paint fast; room for the rows of slot 0.
        frame->SetSize(640, 600);
        frame->Move(0, 0);
        ASSERT_TRUE(vxtest::WaitUntil([this] { return frame->GetSize() == wxSize(640, 600); }));
        vxtest::Ui().DeliverCommandsTo(frame);
        platform::SetBrowser(std::make_unique<SilentBrowser>());
        work = dir / "work";
        apptest::RenderIntoWorkingDirectory(frame, work);
        for (int f = 0; f < kFrames; ++f)
            vxtest::WriteDf3(dir / ("keys00" + std::to_string(f) + ".df3"), kEdge, kEdge, kEdge, 8,
                             [f](uint32_t x, uint32_t y, uint32_t z) { return (x * 30 + y * 5 + z + f * 7) % 256; });
        data = dir / "keys000.df3";
        // The toolkit's file dialog is answered by what it asks for: an open
        // dialog for a project gets the project, one for data the data; a
        // save dialog a new name of the first kind it offers.
        FileDialogEX::SetShowFunction([this](wxFileDialog& dialog) {
            vxtest::LetFileChooserSettle(&dialog);
            ++fileDialogs;
            const wxString wildcard = dialog.GetWildcard();
            if (dialog.GetWindowStyle() & wxFD_SAVE) {
                wxString extension = wildcard.AfterFirst(wxT('|')).BeforeFirst(wxT(';')).BeforeFirst(wxT('|'));
                extension = extension.AfterLast(wxT('.'));
                if (extension.empty() || extension == wxT("*")) extension = wxT("dat");
                return FileDialogAnswer{wxID_OK, Name(dir / "saved" / ("file" + std::to_string(++saved) + ".")) +
                                                     extension};
            }
            if (wildcard.Contains(wxT("*.nbp"))) return FileDialogAnswer{wxID_OK, Name(project)};
            return FileDialogAnswer{wxID_OK, Name(data)};
        });
        fs::create_directories(dir / "saved");
        project = dir / "scene.nbp";
        SetUserPresenter(&GetWxUserPresenter());
    }
    void TearDown() override
    {
        SetUserPresenter(&vxtest::Ui());
        platform::SetBrowser(nullptr);
        SlotZeroWindow::TearDown();
    }

    // A stand-in POV-Ray whose picture is the frame's settings: the walk's
    // renders end at once.
    void RenderWithStandIn()
    {
        PovRay_cls& povRay = *frame->GetPovRay().GetController();
        const fs::path stub = dir / "povray";
        vxtest::WriteFileBytes(stub, "#!/bin/sh\nini=${1#\\\"}\nini=${ini%\\\"}\ncp \"$ini\" \"${ini%.ini}.png\"\n");
        fs::permissions(stub, fs::perms::owner_all);
        povRay.povRayPath.SetValue(Name(stub));
        povRay.UpdateGUI(true);
    }

    // The data open, the scene as long as the data, two views (so that the
    // second can be a memo while the first shows the data), and that scene
    // saved as the project File > Open project reads.
    void PrepareTheScene()
    {
        OpenInSlotZero(data);
        SceneTime_cls& time = frame->GetSceneTime();
        time.SetSceneLength(kFrames - 1);
        time.workMin.value = 0;
        time.workMax.value = kFrames - 1;
        frame->SetPanelLayout(1);
        Flush();
        ASSERT_TRUE(frame->SaveProject(Name(project), true));
    }

    static int32_t TableModifiers(const ShortcutItem_cls& item)
    {
        return (item.alt ? ShortcutManager_cls::kModifierAlt : 0) |
               (item.ctrl ? ShortcutManager_cls::kModifierCtrl : 0) |
               (item.shift ? ShortcutManager_cls::kModifierShift : 0);
    }

    // The commands of the menu bar and of the shortcut table, each once;
    // the entries of the table that act on the view or the time line
    // directly are no commands.
    std::vector<Offered> OfferedCommands()
    {
        std::vector<Offered> offered;
        std::set<int> seen;
        const ShortcutManager_cls& table = *frame->GetShortcuts();
        const auto keyOf = [&](Offered& command) {
            for (const ShortcutItem_cls& item : table.GetItems()) {
                if (item.keyCode == 0 || table.CommandOfKey(TableModifiers(item), item.keyCode) != command.id) continue;
                command.key = item.keyCode;
                command.modifiers = (item.alt ? wxMOD_ALT : 0) | (item.ctrl ? wxMOD_CONTROL : 0) |
                                    (item.shift ? wxMOD_SHIFT : 0);
                if (command.name.empty()) command.name = item.name;
                return;
            }
        };
        std::vector<wxMenuItem*> items;
        const std::function<void(wxMenu*)> collect = [&](wxMenu* menu) {
            for (wxMenuItem* item : menu->GetMenuItems()) {
                if (item->IsSubMenu())
                    collect(item->GetSubMenu());
                else if (!item->IsSeparator())
                    items.push_back(item);
            }
        };
        for (size_t i = 0; i < frame->GetMenuBar()->GetMenuCount(); ++i) collect(frame->GetMenuBar()->GetMenu(i));
        for (wxMenuItem* item : items) {
            if (!item->IsEnabled() || !seen.insert(item->GetId()).second) continue;
            Offered command{item->GetId(), item->GetItemLabelText(), 0, wxMOD_NONE, item->IsCheckable()};
            keyOf(command);
            offered.push_back(command);
        }
        for (const ShortcutItem_cls& item : table.GetItems()) {
            const int32_t id = item.keyCode ? table.CommandOfKey(TableModifiers(item), item.keyCode) : 0;
            if (id <= 0 || !seen.insert(id).second) continue;
            Offered command{id, item.name};
            keyOf(command);
            offered.push_back(command);
        }
        return offered;
    }

    PovRay_cls& Pov() { return *frame->GetPovRay().GetController(); }
    bool Rendering()
    {
        for (int32_t slot = 0; slot < PovRay_cls::kRenderSlots; ++slot)
            if (Pov().IsSlotRunning(slot)) return true;
        return Pov().animRunning || Pov().IsAnimThreadRunning();
    }
    // The command has ended: no box open, no run, export or render going on.
    bool Ended() { return frame->GetRunKind() == FrameMain_cls::RunKind::None && !Rendering() && !IsModalBoxUp(); }
    int FilesWritten()
    {
        int count = 0;
        for (const fs::path& folder : {work, dir / "saved"})
            for (const fs::directory_entry& entry : fs::directory_iterator(folder)) count += entry.is_regular_file();
        return count;
    }

    // The window has data and two views, the second in memo mode when
    // asked, and the keyboard focus in a row's field or the memo box. False
    // when it could not be put there.
    bool PutFocus(Spot spot)
    {
        DF3SeqCtrl_cls& controller = *frame->GetDataController();
        if (controller.GetSlot(0).GetSequences().empty()) {
            BoxAnswerer boxes;
            WidgetCommon_cls::PostCommandEvent(frame, cmd::OpenDataFile);
            Flush();
            if (!vxtest::WaitUntil([this] { return Ended(); }, 10000)) return false;
        }
        // Appended data adds a sequence to the slot; its list stays.
        list = dynamic_cast<FilterParamList_cls*>(&controller.GetSlotParams(0));
        if (!list || controller.GetSlot(0).GetSequences().empty()) return false;
        if (frame->panelLayout.value != 1) frame->SetPanelLayout(1);
        GLCanvasCtrl_cls* memoPanel = frame->GetCanvasPanel(1);
        const bool memo = spot == Spot::Memo;
        if ((frame->GetCanvas(1)->GetViewMode() == MainGLCanvas_cls::kModeMemo) != memo) {
            frame->GetCanvas(1)->SetViewMode(memo ? MainGLCanvas_cls::kModeMemo : 0, false);
            memoPanel->UpdateViewChoice();
        }
        Flush();
        wxWindow* target = memo ? memoPanel->memoBox : RowField();
        if (!target || !vxtest::WaitUntil([target] { return target->IsShownOnScreen(); })) return false;
        // The user clicks there, and the pointer goes on past the windows.
        vxtest::ClickQuickly(target, wxPoint(target->GetClientSize().x / 2, target->GetClientSize().y / 2));
        apptest::MovePointerTo(kOutside);
        return vxtest::WaitUntil([target] { return HoldsWindowKeys(target); }, 5000);
    }
    // The first field of slot 0's rows that takes typing and that the row
    // panel shows now (new rows scroll the first ones away).
    wxTextCtrl* RowField()
    {
        const auto inSight = [this](wxWindow* field) {
            wxRect seen = field->GetScreenRect();
            for (wxWindow* up = field->GetParent(); up && !seen.IsEmpty(); up = up->GetParent()) {
                seen.Intersect(up->GetScreenRect());
                if (up == frame) break;
            }
            return seen == field->GetScreenRect();
        };
        for (int32_t row = 0; list && row < list->GetCount(); ++row) {
            if (!list->GetAt(row)->GetRow()) continue;
            for (const auto& item : list->GetAt(row)->GetRow()->GetInputs()->items)
                if (auto* field = dynamic_cast<wxTextCtrl*>(item.control);
                    field && field->IsEditable() && field->IsShownOnScreen() && inSight(field))
                    return field;
        }
        return nullptr;
    }

    // The menu item of the command, chosen with the pointer as a user
    // does; the pointer goes on past the windows.
    void ChooseInMenu(int command)
    {
        ASSERT_TRUE(apptest::ChooseWithThePointer(frame->GetMenuBar(), command)) << "the menu item " << command;
        apptest::MovePointerTo(kOutside);
        Flush();
    }

    // The shown window of the program that has the X server's keyboard; null
    // when none has (it went to the root window, where the keys reach the
    // window under the pointer, if any).
    static wxWindow* KeyboardHolder()
    {
        for (wxWindow* top : wxTopLevelWindows)
            if (top->IsShown() && apptest::HasKeyboardFocus(top)) return top;
        return nullptr;
    }

    // How a key reaches the window: typed where the keyboard is now, or into
    // the window made the active one first, as the user picks it by its title.
    enum class Typed { WhereTheKeyboardIs, IntoThePickedWindow };

    // Types the key and waits for the command it is bound to; the key must
    // have come through that top-level window (a tool window hands the main
    // window's keys on). The command is kept from running: only that it
    // would have is seen.
    ::testing::AssertionResult KeyRuns(wxWindow* top, int key, int modifiers, int command, const char* what,
                                       Typed typed = Typed::WhereTheKeyboardIs)
    {
        int ran = 0;
        bool through = false;
        const auto record = [&ran](wxCommandEvent&) { ++ran; };
        const auto pass = [&through](wxKeyEvent& event) {
            through = true;
            event.Skip();
        };
        wxWindow* keyboard = KeyboardHolder();
        const bool active = typed == Typed::WhereTheKeyboardIs || ActivateWindow(top);
        frame->Bind(wxEVT_MENU, record, command);
        top->Bind(wxEVT_CHAR_HOOK, pass);
        if (active) {
            PressKey(key, modifiers);
            vxtest::WaitUntil([&] { return ran > 0; }, kKeyLimitMs);
        }
        top->Unbind(wxEVT_CHAR_HOOK, pass);
        frame->Unbind(wxEVT_MENU, record, command);
        if (!active) return ::testing::AssertionFailure() << "\"" << top->GetLabel() << "\" never became active";
        if (ran > 0 && through) return ::testing::AssertionSuccess();
        ::testing::AssertionResult failure = ::testing::AssertionFailure();
        failure << what << " typed into \"" << top->GetLabel() << "\" " << (through ? "ran nothing" : "never reached it");
        if (typed == Typed::WhereTheKeyboardIs && keyboard != top)
            failure << ": " << (keyboard ? "\"" + keyboard->GetLabel() + "\"" : wxString("no window of the program"))
                    << " had the keyboard";
        else if (!HasWindowKeys(top))
            failure << ": the window has no keyboard focus at all";
        return failure;
    }

    // Gives the command as the user does, lets it end, and tries the keys.
    void GiveAndTry(const Offered& command, Spot spot, bool yes)
    {
        SCOPED_TRACE(command.name.utf8_string() + (yes ? " (answered Yes) " : " ") + SpotName(spot));
        ASSERT_TRUE(PutFocus(spot)) << "the focus could not be put on its spot";
        std::error_code ignored;
        fs::remove_all(work, ignored);
        fs::create_directories(work);
        const std::vector<wxDialogEXKey*> toolsBefore = ShownToolWindows();
        BoxAnswerer boxes;
        boxes.yes = yes;
        const int fileDialogsBefore = fileDialogs;
        const int writtenBefore = FilesWritten();
        // The user works in the main window. A key the focused field keeps
        // for its text would be typed there: the command then comes as its
        // menu item sends it.
        ASSERT_TRUE(ActivateWindow(frame));
        wxWindow* focus = wxWindow::FindFocus();
        const bool byKey = command.key != 0 && !(dynamic_cast<wxTextEntry*>(focus) &&
                                                  TextFieldTakesKey(command.key, command.modifiers));
        if (byKey)
            PressKey(command.key, command.modifiers);
        else
            WidgetCommon_cls::PostCommandEvent(frame, command.id);
        ASSERT_TRUE(vxtest::WaitUntil([this] { return Ended(); }, 60000)) << "the command did not end";
        Flush();
        asked = boxes.answered > 0;
        for (const fs::directory_entry& entry : fs::directory_iterator(work))
            rendered += entry.path().extension() == ".png";
        exports += FilesWritten() > writtenBefore;
        std::vector<wxWindow*> opened;
        for (wxDialogEXKey* tool : ShownToolWindows())
            if (std::find(toolsBefore.begin(), toolsBefore.end(), tool) == toolsBefore.end()) opened.push_back(tool);
        dialogs += (asked || fileDialogs > fileDialogsBefore || !opened.empty()) ? 1 : 0;

        // Each tool window the command opened, the user picks it: a key of
        // the main window acts there (on a tool window's first opening), and
        // Escape closes it.
        for (wxWindow* tool : opened) {
            if (triedTools.insert(tool).second) {
                EXPECT_TRUE(KeyRuns(tool, 'S', wxMOD_CONTROL, cmd::SaveProject, "Ctrl+S", Typed::IntoThePickedWindow));
            } else {
                ASSERT_TRUE(ActivateWindow(tool));
            }
            PressKey(WXK_ESCAPE);
            EXPECT_TRUE(vxtest::WaitUntil([tool] { return !tool->IsShown(); }, kKeyLimitMs))
                << "Escape left \"" << tool->GetLabel() << "\" open";
        }
        // The keyboard is back with the main window, unless the command
        // opened a window of another kind that took it (a second main
        // window): the user then picks the main one.
        wxWindow* keyboard = KeyboardHolder();
        const bool elsewhere = keyboard && keyboard != frame;
        EXPECT_TRUE(KeyRuns(frame, 'S', wxMOD_CONTROL, cmd::SaveProject, "Ctrl+S",
                            elsewhere ? Typed::IntoThePickedWindow : Typed::WhereTheKeyboardIs));
        // What runs on by itself stops; a check item goes back as it was.
        if (frame->GetSceneTime().playing) {
            WidgetCommon_cls::PostCommandEvent(frame, cmd::Play);
            EXPECT_TRUE(vxtest::WaitUntil([this] { return !frame->GetSceneTime().playing; }, 10000));
        }
        if (command.checkItem) {
            WidgetCommon_cls::PostCommandEvent(frame, command.id);
            Flush();
        }
    }

    // The half of the commands offered that the spot stands for, each given
    // and tried, and once more answered Yes when it asked.
    void WalkCommands(Spot spot)
    {
        RenderWithStandIn();
        PrepareTheScene();
        if (HasFatalFailure()) return;
        apptest::MovePointerTo(kOutside);
        const std::vector<Offered> offered = OfferedCommands();
        ASSERT_GE(offered.size(), 70u) << "the commands of the menu bar and the shortcut table";
        const size_t half = offered.size() / 2;
        const size_t first = spot == Spot::RowField ? 0 : half;
        const size_t end = spot == Spot::RowField ? half : offered.size();
        for (size_t i = first; i < end; ++i) {
            const Offered& command = offered[i];
            GiveAndTry(command, spot, false);
            if (HasFatalFailure()) return;
            // Yes would end the program.
            if (asked && command.id != cmd::Quit) GiveAndTry(command, spot, true);
            if (HasFatalFailure()) return;
        }
    }

    fs::path work;
    fs::path data;
    fs::path project;
    int fileDialogs = 0;
    int saved = 0;
    bool asked = false;
    std::set<wxWindow*> triedTools;
    int dialogs = 0;
    int exports = 0;
    int rendered = 0;
};

// Every command offered, the first half (the file, edit and filter menus)
// given from a row's field, the rest (the render, panel, dialog and help
// menus and the table's own commands) from a memo box: a command that
// rebuilds the rows or hides the memo takes the keys' widget away. The
// pointer rests outside the program's windows, where a user's may, so that
// only a window the keyboard was given to hears a key. Each half is a case
// of its own, in a window of its own.
TEST_F(KeysAfterCommands, EveryCommandOfTheFirstMenusLeavesTheKeysActingFromARowsField)
{
    WalkCommands(Spot::RowField);
    if (HasFatalFailure()) return;
    EXPECT_GE(dialogs, 10) << "commands that brought up a box, a file dialog or a tool window";
    EXPECT_GE(exports, 2) << "commands that wrote files: saves and exports";
}

TEST_F(KeysAfterCommands, EveryCommandOfTheLastMenusAndTheShortcutTableLeavesTheKeysActingFromAMemo)
{
    WalkCommands(Spot::Memo);
    if (HasFatalFailure()) return;
    EXPECT_GE(dialogs, 10) << "commands that brought up a box, a file dialog or a tool window";
    EXPECT_GE(exports, 2) << "commands that wrote files: exports and renders";
    EXPECT_GE(rendered, 2) << "pictures the renders wrote";
}

// File > Open project while the user's keyboard focus is in a row's field
// (the project read rebuilds the rows) or in a view's memo box (the project's
// view hides it): afterwards Ctrl+L opens "Light Source Configure", a value
// typed into its first field and left with Tab is taken, and Ctrl+S typed
// there writes it into the project.
TEST_F(KeysAfterCommands, AnEditAfterOpeningAProjectIsSavedByItsKey)
{
    PrepareTheScene();
    if (HasFatalFailure()) return;
    const std::string before = vxtest::ReadFileBytes(project);
    struct Case {
        Spot spot;
        const char* typed;
    };
    for (const Case& c : {Case{Spot::RowField, "2.71"}, Case{Spot::Memo, "3.17"}}) {
        SCOPED_TRACE(SpotName(c.spot));
        ASSERT_EQ(before.find(c.typed), std::string::npos);
        vxtest::WriteFileBytes(project, before);
        ASSERT_TRUE(PutFocus(c.spot));
        ASSERT_TRUE(ActivateWindow(frame));
        {
            BoxAnswerer boxes;
            PressKey('O', wxMOD_CONTROL);
            ASSERT_TRUE(vxtest::WaitUntil([this] { return fileDialogs > 0 && Ended(); })) << "Ctrl+O read the project";
            fileDialogs = 0;
        }
        EXPECT_TRUE(KeyRuns(frame, 'L', wxMOD_CONTROL, cmd::LightPreference, "Ctrl+L"));
        PressKey('L', wxMOD_CONTROL);
        wxWindow* lights = nullptr;
        ASSERT_TRUE(vxtest::WaitUntil([&] {
            for (wxWindow* tool : ShownToolWindows())
                if (tool->GetLabel() == wxT("Light Source Configure")) lights = tool;
            return lights != nullptr;
        })) << "Ctrl+L showed the lights";
        ASSERT_TRUE(vxtest::MoveWindowTo(lights, wxPoint(660, 0)));
        ASSERT_TRUE(ActivateWindow(lights));
        wxTextCtrl* field = nullptr;
        const std::function<void(wxWindow*)> find = [&](wxWindow* window) {
            for (wxWindow* child : window->GetChildren()) {
                if (auto* text = dynamic_cast<wxTextCtrl*>(child);
                    !field && text && text->IsEditable() && text->IsShownOnScreen())
                    field = text;
                find(child);
            }
        };
        find(lights);
        ASSERT_NE(field, nullptr);
        vxtest::ClickMiddle(field);
        ASSERT_TRUE(vxtest::WaitUntil([field] { return HoldsWindowKeys(field); }));
        PressKey('A', wxMOD_CONTROL);
        vxtest::TypeText(wxString::FromUTF8(c.typed));
        PressKey(WXK_TAB);
        EXPECT_EQ(field->GetValue(), wxString::FromUTF8(c.typed));
        PressKey('S', wxMOD_CONTROL);
        EXPECT_TRUE(vxtest::WaitUntil(
            [&] { return vxtest::ReadFileBytes(project).find(c.typed) != std::string::npos; }, kKeyLimitMs))
            << "Ctrl+S wrote no project with the edit";
        lights->Hide();
    }
}

// The user's first steps in the window as it starts: File > Open data file,
// then Pov-Ray > Export and Render (Snap) clicked in the menu, with the real
// POV-Ray showing the picture as it renders (as it does by default); once the
// picture is there, Ctrl+Q and F1 typed into the window run their commands.
TEST_F(KeysAfterCommands, ARenderOfTheDataJustOpenedLeavesTheKeysActing)
{
    Pov().GetFormatPage().display.flag = true;
    ASSERT_TRUE(ActivateWindow(frame));
    {
        BoxAnswerer boxes;
        ChooseInMenu(cmd::OpenDataFile);
        ASSERT_TRUE(vxtest::WaitUntil([this] {
            return frame->GetDataController()->GetSlot(0).GetSequences().size() == 1 && Ended();
        })) << "File > Open data file opened the data";
    }
    ChooseInMenu(cmd::PovRenderSnap);
    ASSERT_TRUE(vxtest::WaitUntil([this] { return fs::exists(work / "povsnap0000.png") && Ended(); }))
        << "the render did not end";
    EXPECT_TRUE(KeyRuns(frame, 'Q', wxMOD_CONTROL, cmd::Quit, "Ctrl+Q"));
    EXPECT_TRUE(KeyRuns(frame, WXK_F1, wxMOD_NONE, cmd::Help, "F1"));
}

// A row chosen from the time line's list of rows it does not show (its
// arrow clicked, the first entry taken with Down and Enter): the row shows,
// and Ctrl+S typed next runs its command.
TEST_F(KeysAfterCommands, ARowChosenFromTheTimeLinesListLeavesTheKeysActing)
{
    PrepareTheScene();
    if (HasFatalFailure()) return;
    auto* timeLine = dynamic_cast<DF3SeqGUI_cls*>(frame->GetDataController()->GetTimeLineGUI());
    ASSERT_NE(timeLine, nullptr);
    wxComboBox* rows = timeLine->GetPanelChoice();
    ASSERT_GT(rows->GetCount(), 0u);
    const unsigned listed = rows->GetCount();
    ASSERT_TRUE(ActivateWindow(frame));
    // The arrow stands at the box's right end.
    vxtest::ClickAt(rows, wxPoint(rows->GetSize().x - rows->GetSize().y / 2, rows->GetSize().y / 2));
    ASSERT_TRUE(vxtest::WaitUntil([rows] { return ListShown(rows); })) << "the click opened the list";
    PressKey(WXK_DOWN);
    PressKey(WXK_RETURN);
    ASSERT_TRUE(vxtest::WaitUntil([&] { return rows->GetCount() < listed; })) << "the row was chosen";
    EXPECT_TRUE(KeyRuns(frame, 'S', wxMOD_CONTROL, cmd::SaveProject, "Ctrl+S"));
}

} // namespace keysafter
