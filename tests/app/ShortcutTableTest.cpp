// The keyboard shortcut table: its settings block and template, the keys it
// dispatches (to a recording window, then to the real main window through
// real key presses), the list and binding dialog that edit it, and the
// bindings surviving a restart through the settings file.
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/uiaction.h>

#include "CoreFixture.h"
#include "app/DF3SeqGUI.h"
#include "app/FrameMain.h"
#include "app/FrameViews.h"
#include "app/Main.h"
#include "app/ShortcutManager.h"
#include "core/AnimationContext.h"
#include "core/CommandHistory.h"
#include "core/CommandIds.h"
#include "core/DF3SeqCtrl.h"
#include "core/SceneTime.h"
#include "filters/FilterGUI.h"
#include "filters/FilterParamList.h"
#include "support/EventLoop.h"
#include "support/KeyboardGrab.h"
#include "support/RecordingPresenter.h"
#include "support/TestEnv.h"
#include "view/GLCanvasCtrl.h"
#include "view/MainGLCanvas.h"
#include "view/ViewShared.h"
#include "widgets/AtoiComboCtrl.h"
#include "widgets/GlobalFonts.h"
#include "widgets/MultiNumericalInputs.h"
#include "widgets/MultiNumericalInputsPanel.h"
#include "widgets/TextCtrlEX.h"
#include "widgets/WidgetCommon.h"
#include "widgets/wxListCtrlEX.h"

namespace {

using apptest::CoreTest;
using apptest::Flush;
namespace fs = std::filesystem;

// "shift ctrl alt key" of the named entry, as the block writes it.
std::string BindingOf(ShortcutManager_cls& keys, const char* name)
{
    // FindByName answers a negative position for a name the table lacks. The text returned then
    // can't equal a written binding, so a misspelt name fails a comparison instead of indexing the
    // table with it.
    const int32_t position = keys.FindByName(wxString::FromUTF8(name));
    if (position < 0) return "no entry";
    const ShortcutItem_cls& item = keys.GetItem(position);
    return std::to_string(item.shift) + " " + std::to_string(item.ctrl) + " " + std::to_string(item.alt) + " " +
           std::to_string(item.keyCode);
}

// Every entry whose binding differs from the defaults, by name.
std::map<std::string, std::string> Changes(ShortcutManager_cls& keys)
{
    // A fresh manager is built on each call, so the comparison starts from a table that no test
    // has edited. It needs no window, since nothing is dispatched through it.
    ShortcutManager_cls defaults(nullptr);
    std::map<std::string, std::string> changed;
    // The walk goes over the default names and looks each one up in the table under test, so an
    // entry that exists only there would not be reported.
    for (const ShortcutItem_cls& item : defaults.GetItems()) {
        const std::string name = item.name.utf8_string();
        if (BindingOf(keys, name.c_str()) != BindingOf(defaults, name.c_str()))
            changed[name] = BindingOf(keys, name.c_str());
    }
    return changed;
}

// ReadConfig gets the begin line as an argument because its caller has already taken that line
// from the stream. Each case then checks two things: which bindings changed, and where the stream
// stands afterwards.
TEST(ShortcutBlock, ReadsWhatItNamesAndNothingElse)
{
    struct Case {
        const char* what;
        const char* begin;
        const char* body;
        std::map<std::string, std::string> changes;
        // The first line left to the caller after the block.
        const char* next;
    };
    // A binding line is "shift ctrl alt key": "0 1 0 88" is Ctrl with code 88, 'X'. Flags must be
    // 0 or 1 and a fifth word spoils the line. A bad binding drops that entry alone, and a name
    // standing where a binding belongs is read as the next name, so "Quit, Undo, 0 1 0 85" changes
    // Undo. A begin line in the wrong case consumes nothing, which leaves "Quit" as the next line.
    const Case cases[] = {
        {"one entry", "-ShortcutBegin", "Quit\n0 1 0 88\n-ShortcutEnd\nrest\n", {{"Quit", "0 1 0 88"}}, "rest"},
        {"CRLF", "-ShortcutBegin\r", "Quit\r\n0 1 0 88\r\n-ShortcutEnd\r\nUndo\r\n0 0 0 0\r\n",
         {{"Quit", "0 1 0 88"}}, "Undo\r"},
        {"lower-case begin line", "-shortcutbegin", "Quit\n0 1 0 88\n-ShortcutEnd\n", {}, "Quit"},
        {"blanks around the tags", " -ShortcutBegin ", "Quit\n0 1 0 88\n  -ShortcutEnd\nUndo\n0 0 0 0\n",
         {{"Quit", "0 1 0 88"}}, "Undo"},
        {"unknown name", "-ShortcutBegin", "Nothing\nQuit\n0 1 0 88\n-ShortcutEnd\n", {{"Quit", "0 1 0 88"}}, ""},
        {"damaged binding", "-ShortcutBegin", "Quit\n0 1 zero 88\nUndo\n0 1 0 85\n-ShortcutEnd\n",
         {{"Undo", "0 1 0 85"}}, ""},
        {"binding line that is a name", "-ShortcutBegin", "Quit\nUndo\n0 1 0 85\n-ShortcutEnd\n",
         {{"Undo", "0 1 0 85"}}, ""},
        {"flag of 2", "-ShortcutBegin", "Quit\n0 2 0 88\n-ShortcutEnd\n", {}, ""},
        {"trailing word", "-ShortcutBegin", "Quit\n0 1 0 88 x\n-ShortcutEnd\n", {}, ""},
        {"binding line that ends the block", "-ShortcutBegin", "Quit\n-ShortcutEnd\nUndo\n0 0 0 0\n", {}, "Undo"},
        {"cut after a binding", "-ShortcutBegin", "Quit\n0 1 0 88", {{"Quit", "0 1 0 88"}}, ""},
        {"cut after a name", "-ShortcutBegin", "Redo\n0 0 0 344\nQuit", {{"Redo", "0 0 0 344"}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new table per case keeps one case's changes out of the next one's comparison.
        ShortcutManager_cls keys(nullptr);
        std::istringstream stream(c.body);
        keys.ReadConfig(stream, wxString::FromUTF8(c.begin));
        EXPECT_EQ(Changes(keys), c.changes);
        std::string next;
        // When the block used up the stream, getline fails and next stays empty, which is what an
        // expected "" stands for.
        std::getline(stream, next);
        EXPECT_EQ(next, c.next);
    }
}

TEST(ShortcutBlock, QuitRebindsToCtrlXAlone)
{
    ShortcutManager_cls keys(nullptr);
    // The block has no end line. The end of the stream closes it, and the binding already read
    // still counts.
    std::istringstream stream("Quit\n0 1 0 88\n");
    keys.ReadConfig(stream, wxT("-ShortcutBegin"));
    // A tab separates the label from its accelerator, the form wx menus parse. An entry without a
    // key gives the bare label with no tab, as "Import camera path" shows below.
    EXPECT_EQ(keys.GetMenuText(cmd::Quit), wxT("Quit\tCtrl-X"));
    EXPECT_EQ(keys.GetMenuText(cmd::SaveProjectAs), wxT("Save project as\tShift-Ctrl-S"));
    EXPECT_EQ(keys.GetMenuText(cmd::ImportCameraPath), wxT("Import camera path"));
}

TEST(ShortcutPresets, TheTemplateAppliesOnTopAndTheDefaultsComeBack)
{
    // The template path is relative, so the test depends on the directory it is started from. It
    // stops here because the later checks would only fail confusingly without the file.
    ASSERT_TRUE(fs::exists(wxString(ShortcutManager_cls::kTemplatePath).utf8_string())) << "run from build/bin";
    ShortcutManager_cls keys(nullptr);
    const wxString defaults = keys.WriteConfig();
    // Only the key code is edited. Quit keeps its Ctrl flag, so its binding becomes "0 1 0 88", a
    // user change for the template to be laid over.
    keys.GetItem(keys.FindByName(wxT("Quit"))).keyCode = 'X';
    keys.LoadDefaults(1);
    const std::map<std::string, std::string> once = Changes(keys);
    EXPECT_EQ(once.at("Quit"), "0 1 0 88") << "entries the template leaves alone keep the user's binding";
    EXPECT_EQ(once.at("Translation mode"), "0 0 0 71");
    EXPECT_GT(once.size(), 3u);
    // Applying the template a second time must give the same table, so loading it is repeatable
    // and not cumulative.
    keys.LoadDefaults(1);
    EXPECT_EQ(Changes(keys), once);

    // The template never makes two entries share one key.
    std::map<std::string, std::string> owners;
    for (const ShortcutItem_cls& item : keys.GetItems()) {
        // Entries without a key are skipped, since they would all count as sharing one binding.
        if (item.keyCode == 0) continue;
        const std::string binding = BindingOf(keys, item.name.utf8_string().c_str());
        // emplace refuses a binding that is already in the map and keeps the first owner, so the
        // message can name both entries of a clash.
        EXPECT_TRUE(owners.emplace(binding, item.name.utf8_string()).second)
            << item.name << " and " << owners[binding] << " share " << binding;
    }

    // A preset number that doesn't exist leaves the table as it was, template changes included.
    keys.LoadDefaults(7);
    EXPECT_EQ(Changes(keys), once);
    // Preset 0 rebuilds the whole table, so the hand-made Quit change goes too. Comparing the
    // written text covers all entries at once.
    keys.LoadDefaults(0);
    EXPECT_EQ(keys.WriteConfig(), defaults);
    EXPECT_EQ(keys.GetItems().size(), 80u);
}

TEST(ShortcutPresets, AMissingTemplateWarnsAndChangesNothing)
{
    // The message record is reached through a shared accessor, so it is emptied before the test
    // for the count to be right and again at the end for the tests that follow.
    vxtest::Ui().Reset();
    ShortcutManager_cls keys(nullptr);
    const wxString before = keys.WriteConfig();
    keys.ReadTemplate(wxT("no/such/template.txt"));
    ASSERT_EQ(vxtest::Ui().Messages().size(), 1u);
    EXPECT_EQ(vxtest::Ui().Messages()[0].caption, wxT("Warning"));
    EXPECT_EQ(vxtest::Ui().Messages()[0].text, wxT("Read Configure Fails\nno/such/template.txt"));
    // The failed read must leave the table untouched, not half reset: the written text is compared
    // from before and after.
    EXPECT_EQ(keys.WriteConfig(), before);
    vxtest::Ui().Reset();
}

TEST(ShortcutKeys, ChoicePositionsAndKeyNamesAgree)
{
    // Listed in the order of the dialog's choice. Position 0 there means "no named key", so choice
    // n has its name at index n - 1: choice 13 is LEFT at index 12.
    const char* names[] = {"F1",  "F2",  "F3",    "F4",   "F5",   "F6",    "F7",    "F8",    "F9",   "F10",
                           "F11", "F12", "LEFT",  "RIGHT", "UP",  "DOWN",  "SPACE", "ESC",   "ENTER", "NUM0",
                           "NUM1", "NUM2", "NUM3", "NUM4", "NUM5", "NUM6", "NUM7",  "NUM8",  "NUM9"};
    for (int32_t choice = 1; choice <= 29; ++choice) {
        const int32_t key = ShortcutManager_cls::ChoiceToKey(choice);
        EXPECT_EQ(ShortcutManager_cls::GetKeyName(key), names[choice - 1]) << choice;
        // The round trip proves that the two directions agree, but it would still pass if both
        // were shifted alike. The literal codes below pin the actual values.
        EXPECT_EQ(ShortcutManager_cls::KeyToChoice(key), choice);
    }
    // Codes kept since the files were first written.
    EXPECT_EQ(ShortcutManager_cls::ChoiceToKey(1), 340);
    EXPECT_EQ(ShortcutManager_cls::ChoiceToKey(13), 314);
    EXPECT_EQ(ShortcutManager_cls::ChoiceToKey(20), 324);
    // Positions outside 1 to 29 give 0, the code of an entry without a key.
    for (int32_t outside : {0, 30, -1}) EXPECT_EQ(ShortcutManager_cls::ChoiceToKey(outside), 0);
    // Letters and digits are valid keys but have no position in the choice. Result 0 sends them to
    // the dialog's text field instead.
    for (int32_t unnamed : {0, int{'A'}, int{'1'}, 39}) EXPECT_EQ(ShortcutManager_cls::KeyToChoice(unnamed), 0);
}

// ---- dispatch to a window that records what it is posted

class RecordingWindow {
public:
    RecordingWindow() : frame(new wxFrame(nullptr, wxID_ANY, wxT("keys")))
    {
        // The list and the dialog measure their texts in the program's fonts.
        LoadGlobalFonts(96, wxT("Resource/FontList.txt"));
        // The handler doesn't skip the event, so a posted command ends here and is only noted by
        // its id.
        frame->Bind(wxEVT_MENU, [this](wxCommandEvent& event) { posted.push_back(event.GetId()); });
    }
    // A wx top-level window is closed with Destroy(), which puts off the deletion until its
    // pending events have been dealt with. Deleting it directly could leave events for a dead
    // window.
    ~RecordingWindow() { frame->Destroy(); }
    // Commands arrive as queued events, so the queue is run first. The swap leaves the record
    // empty, and each call therefore returns just what came since the last one.
    std::vector<int> Take()
    {
        Flush();
        std::vector<int> taken;
        taken.swap(posted);
        return taken;
    }
    wxFrame* frame;
    std::vector<int> posted;
};

TEST(ShortcutKeys, EachKeyPostsItsCommandsOnceWithAllFourValuesMatched)
{
    VX_REQUIRE_GUI();
    RecordingWindow window;
    ShortcutManager_cls keys(window.frame);
    constexpr int A = ShortcutManager_cls::kModifierAlt;
    constexpr int C = ShortcutManager_cls::kModifierCtrl;
    constexpr int S = ShortcutManager_cls::kModifierShift;
    // A modifier bit outside the three the table stores. Ctrl with this bit and 'O' must still run
    // the Ctrl-O command, so the bit has to be masked out before the comparison.
    constexpr int Meta = 8;
    struct Case {
        int modifiers;
        int key;
        bool bound;
        std::vector<int> posted;
    };
    // "bound" and "posted" are separate: a view key such as '0' is bound yet posts no command,
    // because it acts on a view directly. With Num Lock off the keypad sends cursor codes, so
    // WXK_NUMPAD_BEGIN must act like '5' and WXK_NUMPAD_HOME like keypad 7, with or without Ctrl.
    // Shift with Home matches no entry.
    const Case cases[] = {
        {C | S, 'O', false, {}},
        {C, 'O', true, {6000}},
        {C | Meta, 'O', true, {6000}},
        {A | S | C, 'O', true, {6004}},
        {C, 'Z', true, {cmd::Undo}},
        {0, ' ', true, {6023}},
        {0, '5', true, {6575}},
        {0, WXK_NUMPAD_BEGIN, true, {6575}},
        {0, WXK_NUMPAD_HOME, true, {}},
        {C, WXK_NUMPAD_HOME, true, {}},
        {S, WXK_NUMPAD_HOME, false, {}},
        {0, 340, true, {6098}},
        {C, 340, true, {5014}},
        {0, 'Q', false, {}},
        // View and manipulator keys without any view: nothing, no crash.
        {0, '0', true, {}},
        {0, 325, true, {}},
        {0, 'R', true, {}},
        {0, 'X', true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "modifiers " << c.modifiers << " key " << c.key);
        // OnKey answers whether the key is bound, even where the binding could do nothing for want
        // of a view.
        EXPECT_EQ(keys.OnKey(c.modifiers, c.key), c.bound);
        // The whole list is compared, so a command posted twice fails as surely as a missing one.
        EXPECT_EQ(window.Take(), c.posted);
    }
    // Unlike OnKey, Dispatch answers whether the views need a redraw.
    EXPECT_FALSE(keys.Dispatch('R', false, false, false)) << "no active view, nothing to redraw";
}

// ---- the real main window

class ShortcutWindow : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        // The base set-up may end without a frame, hence the check. With an empty history the
        // positions that the tests compare count from 0.
        if (frame) GetCommandHistory().Clear();
    }
    void TearDown() override
    {
        // The manipulator state and the history are reached through global accessors and would
        // otherwise carry this test's changes into the next one.
        GetViewState().gizmo = savedGizmo;
        GetCommandHistory().Clear();
        CoreTest::TearDown();
    }
    // Null when there is no active view or it is of another class, so callers assert on the result
    // before they use it.
    MainGLCanvas_cls* ActiveView() { return dynamic_cast<MainGLCanvas_cls*>(frame->GetViews().GetActiveView()); }
    // Shown and holding the keyboard, so keys typed through the X server
    // reach it as a user's would.
    bool ShowForKeys()
    {
        // The order matters: the window must be realized before it can take the keyboard, and its
        // first idle step must be over before a test puts values into fields.
        frame->SetSize(900, 700);
        frame->Show();
        frame->Raise();
        if (!vxtest::WaitRealized(frame)) return false;
        // The window's first idle step fills its fields from the settings
        // once; a value a case puts into a field before then is overwritten.
        if (!vxtest::WaitUntil([this] { return !frame->IsFirstIdlePending(); })) return false;
        Flush();
        grab = std::make_unique<vxtest::KeyboardGrab>(frame);
        // The marker key, typed after a key that should change nothing,
        // tells when that key was handled; nothing else sees it.
        frame->Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
            // The marker is counted and swallowed. Every other key is skipped on, so the window
            // handles it as if this handler weren't there.
            if (event.GetKeyCode() == WXK_F12 && event.GetModifiers() == kMarkerModifiers)
                ++markers;
            else
                event.Skip();
        });
        // Without the grab, typed keys could land in another window, so the tests assert this
        // result before typing.
        return grab->IsHeld();
    }
    // Types the key and lets the window's own loop run until done() holds;
    // without done(), until the marker key typed after it arrived, by when
    // the key has done whatever it does.
    void Press(int key, int modifiers, const std::function<bool()>& done = {})
    {
        wxUIActionSimulator keys;
        keys.Char(key, modifiers);
        if (!done) {
            // The count is read before the marker is typed. Keys arrive in the order they were
            // typed, so a higher count means that the key under test has been handled as well.
            const int before = markers;
            keys.Char(WXK_F12, kMarkerModifiers);
            EXPECT_TRUE(vxtest::WaitUntil([&] { return markers > before; })) << "the marker key never came";
        } else {
            // A timeout is not reported here. Callers check the same condition afterwards, and
            // their message shows the actual value.
            vxtest::WaitUntil(done);
        }
        Flush();
    }
    FilterParamList_cls& ActiveList()
    {
        DF3SeqCtrl_cls* data = frame->GetDataController();
        // The cast is to a reference, so a list of another type throws and fails the test instead
        // of yielding a null to trip over later.
        return dynamic_cast<FilterParamList_cls&>(data->GetSlotParams(data->GetActiveSlotIndex()));
    }

    static constexpr int kMarkerModifiers = wxMOD_CONTROL | wxMOD_ALT | wxMOD_SHIFT;
    // Copied when the fixture is constructed, before SetUp and the test body can change the state.
    // TearDown puts it back.
    GizmoEditState savedGizmo = GetViewState().gizmo;
    std::unique_ptr<vxtest::KeyboardGrab> grab;
    int markers = 0;
};

TEST_F(ShortcutWindow, ViewAndManipulatorKeysActOnTheActiveView)
{
    MainGLCanvas_cls* view = ActiveView();
    ASSERT_NE(view, nullptr);
    ShortcutManager_cls& keys = *frame->GetShortcuts();
    struct Case {
        int key;
        bool ctrl;
        int mode;
    };
    // Digits come in pairs with their keypad codes, 324 + n: '0' with 324, '1' with 325, '3' with
    // 327, '7' with 331. Ctrl selects another mode on the same key: 1 gives mode 1 but Ctrl-1
    // gives 2, and keypad 7 gives 6 but Ctrl-7 gives 5.
    const Case cases[] = {{'0', false, 0}, {324, false, 0}, {'1', false, 1}, {325, false, 1}, {'1', true, 2},
                          {'3', false, 3}, {327, true, 4},  {'7', true, 5},  {331, false, 6}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Starts from a mode other than the expected one, 3 in general and 1 when 3 is expected. A
        // key that did nothing would therefore fail the check.
        view->SetViewMode(c.mode == 3 ? 1 : 3, true);
        EXPECT_FALSE(keys.Dispatch(c.key, false, c.ctrl, false)) << "a view mode needs no redraw of all views";
        EXPECT_EQ(view->GetViewMode(), c.mode);
        EXPECT_EQ(view->GetPanel()->viewChoice->GetValue(), view->GetPanel()->GetModeText(c.mode))
            << "the view's choice follows";
    }

    GizmoEditState& gizmo = GetViewState().gizmo;
    // True asks the caller for a redraw, since the manipulator shows in more views than the active
    // one.
    EXPECT_TRUE(keys.Dispatch('R', false, false, false));
    EXPECT_EQ(gizmo.mode, GizmoEditState::kRotate);
    EXPECT_TRUE(keys.Dispatch('S', false, false, false));
    EXPECT_EQ(gizmo.mode, GizmoEditState::kScale);
    EXPECT_TRUE(keys.Dispatch('T', false, false, false));
    EXPECT_EQ(gizmo.mode, GizmoEditState::kTranslate);
    // Confirms that no axis is locked yet, so that the X key below makes a visible change.
    EXPECT_EQ(gizmo.axisLock, GizmoEditState::kNoAxisLock);
    EXPECT_TRUE(keys.Dispatch('X', false, false, false));
    EXPECT_EQ(gizmo.axisLock, 0);
    // Z pressed while X is locked moves the lock from axis 0 to axis 2 in one step. Only pressing
    // the same axis again releases it.
    EXPECT_TRUE(keys.Dispatch('Z', false, false, false));
    EXPECT_EQ(gizmo.axisLock, 2);
    EXPECT_TRUE(keys.Dispatch('Z', false, false, false));
    EXPECT_EQ(gizmo.axisLock, GizmoEditState::kNoAxisLock) << "the axis key toggles its lock";
}

// Keys typed on the shown window: the view keys reach the active view, the
// manipulator keys the manipulator and a redraw.
TEST_F(ShortcutWindow, TypedViewKeysChangeTheActiveView)
{
    ASSERT_TRUE(ShowForKeys());
    MainGLCanvas_cls* view = ActiveView();
    ASSERT_NE(view, nullptr);
    // A known start mode, so that reaching mode 1 can be put down to the typed key.
    view->SetViewMode(0, true);
    Flush();
    Press('1', 0, [&] { return view->GetViewMode() == 1; });
    EXPECT_EQ(view->GetViewMode(), 1);
    EXPECT_EQ(view->GetPanel()->viewChoice->GetValue(), view->GetPanel()->GetModeText(1));
    Press('3', wxMOD_CONTROL, [&] { return view->GetViewMode() == 4; });
    EXPECT_EQ(view->GetViewMode(), 4);
    // The keypad's digits act with Num Lock off as well (the X server then
    // reports them as the keypad's cursor keys).
    Press(WXK_NUMPAD7, 0, [&] { return view->GetViewMode() == 6; });
    EXPECT_EQ(view->GetViewMode(), 6);
    Press(WXK_NUMPAD0, 0, [&] { return view->GetViewMode() == 0; });
    EXPECT_EQ(view->GetViewMode(), 0);

    // Set apart from the expected mode, so that 'R' has something to change.
    GetViewState().gizmo.mode = GizmoEditState::kTranslate;
    // Every view on screen draws its scene again for the manipulator.
    std::vector<std::pair<MainGLCanvas_cls*, int>> shownViews;
    // The first draw is waited for, so that the counts taken next don't simply grow because the
    // view is still coming up.
    ASSERT_TRUE(vxtest::WaitUntil([&] { return view->GetSceneDrawCount() > 0; }));
    // A slot may hold no canvas, and a hidden one would not paint. Including either would break
    // the loop or make the wait below time out.
    for (int i = 0; i < 4; ++i)
        if (MainGLCanvas_cls* canvas = frame->GetCanvas(i); canvas && canvas->IsShownOnScreen())
            shownViews.emplace_back(canvas, canvas->GetSceneDrawCount());
    ASSERT_FALSE(shownViews.empty());
    Press('R', 0, [] { return GetViewState().gizmo.mode == GizmoEditState::kRotate; });
    EXPECT_EQ(GetViewState().gizmo.mode, GizmoEditState::kRotate);
    // Each view is compared with its own count from before the key. One view that lags behind
    // keeps the wait going, and one that doesn't redraw makes it fail.
    EXPECT_TRUE(vxtest::WaitUntil([&] {
        for (const auto& [canvas, draws] : shownViews)
            if (canvas->GetSceneDrawCount() <= draws) return false;
        return true;
    })) << shownViews.size() << " views shown";
    Press('Y', 0, [] { return GetViewState().gizmo.axisLock == 1; });
    EXPECT_EQ(GetViewState().gizmo.axisLock, 1);
}

TEST_F(ShortcutWindow, CtrlZUndoesOneStepAndFollowsItsRebinding)
{
    ASSERT_TRUE(ShowForKeys());
    FilterParamList_cls& list = ActiveList();
    // The list may already hold filters, so the checks below are relative to this count.
    const int32_t start = list.GetCount();
    for (int add : {cmd::AddGaussBlur, cmd::AddFog}) {
        WidgetCommon_cls::PostCommandEvent(frame, add);
        Flush();
    }
    // Two commands make two undo steps. The history positions below, 2 then 1 then 0, rest on both
    // having gone through.
    ASSERT_EQ(list.GetCount(), start + 2);
    CommandHistory_cls& history = GetCommandHistory();
    // The wait ends at any position below 2, not just at 1, so a key press that undid two steps
    // would be caught by the check that follows and not by a timeout.
    Press('Z', wxMOD_CONTROL, [&] { return history.GetPosition() < 2; });
    EXPECT_EQ(history.GetPosition(), 1);
    EXPECT_EQ(list.GetCount(), start + 1);

    // Undo takes Ctrl-U from "View and camera config".
    int cameraDialogs = 0;
    frame->Bind(wxEVT_MENU, [&](wxCommandEvent&) { ++cameraDialogs; }, 6091);
    // The references point into the live table. The next key press uses the edited values without
    // any reload.
    ShortcutManager_cls& keys = *frame->GetShortcuts();
    ShortcutItem_cls& undo = keys.GetItem(keys.FindByName(wxT("Undo")));
    ShortcutItem_cls& camera = keys.GetItem(keys.FindByName(wxT("View and camera config")));
    // The camera entry gives up Ctrl-U before Undo takes it, so no two entries share the key. Undo
    // needs just a new code, since its Ctrl flag is already set.
    camera.keyCode = 0;
    camera.ctrl = false;
    undo.keyCode = 'U';

    // Nothing should happen here, so there is no condition to wait for. Press falls back to the
    // marker key to know when the old key has been handled.
    Press('Z', wxMOD_CONTROL);
    EXPECT_EQ(history.GetPosition(), 1) << "the old key is no longer Undo";
    Press('U', wxMOD_CONTROL, [&] { return history.GetPosition() == 0; });
    EXPECT_EQ(history.GetPosition(), 0);
    EXPECT_EQ(list.GetCount(), start);
    // Proves that the entry which gave up the key no longer answers to it. Its handler above
    // doesn't skip, so a stray command would have been counted without opening the dialog.
    EXPECT_EQ(cameraDialogs, 0);
}

TEST_F(ShortcutWindow, KeysTypedInATextFieldStayInTheField)
{
    ASSERT_TRUE(ShowForKeys());
    int undos = 0;
    // The counter only watches: Skip() lets the command go on to its usual handler.
    frame->Bind(wxEVT_MENU, [&](wxCommandEvent& event) { ++undos; event.Skip(); }, cmd::Undo);
    auto* field = dynamic_cast<TextCtrlEX_cls*>(frame->GetSimBoxPage()->GetItemWindow(1));
    ASSERT_NE(field, nullptr);
    field->SetFocus();
    ASSERT_TRUE(vxtest::WaitUntil([&] { return wxWindow::FindFocus() == field; }));
    // ChangeValue sets the text without sending a text event, so the page doesn't take this for
    // the user's input.
    field->ChangeValue(wxT("12"));
    field->SetInsertionPointEnd();
    Press('Z', wxMOD_CONTROL);
    Press('5', 0, [&] { return field->GetValue() != wxT("12"); });
    EXPECT_EQ(undos, 0) << "Ctrl-Z in a field undoes no step";
    // Only the end of the text is checked, so whatever the field itself did with Ctrl-Z doesn't
    // matter.
    EXPECT_TRUE(field->GetValue().EndsWith(wxT("5"))) << field->GetValue() << ": the digit 5 is typed, not a view key";
}

// Which window holds the focus, for a failure's message.
std::string FocusName()
{
    const wxWindow* focus = wxWindow::FindFocus();
    if (!focus) return "no focus";
    // typeid on the dereferenced pointer gives the window's actual class, not wxWindow. The name
    // is in the compiler's own spelling, which is enough for a failure message.
    return std::string(typeid(*focus).name()) + " \"" + focus->GetName().utf8_string() +
           "\" in " + (focus->GetParent() ? focus->GetParent()->GetName().utf8_string() : std::string("nothing"));
}

// The first typed field of a row of inputs at or after the item.
TextCtrlEX_cls* FieldOf(MultiNumericalInputsPanel_cls* inputs, int32_t from)
{
    // A negative start is raised to 0, and a null row of inputs ends the loop before it is read.
    // In both the null row and the row without such a field the caller gets null and has to
    // assert.
    for (int32_t i = std::max(from, 0); inputs && i < static_cast<int32_t>(inputs->items.size()); ++i)
        if (auto* field = dynamic_cast<TextCtrlEX_cls*>(inputs->GetItemWindow(i))) return field;
    return nullptr;
}

// Wherever a text field of the main window holds the focus, the keys that
// edit text stay in it and every other bound key runs its command.
TEST_F(ShortcutWindow, BoundKeysActFromEveryTextFieldThatDoesNotEditThem)
{
    ASSERT_TRUE(ShowForKeys());
    WidgetCommon_cls::PostCommandEvent(frame, cmd::AddGaussBlur);
    Flush();
    FilterParamList_cls& list = ActiveList();
    ASSERT_GT(list.GetCount(), 0);
    // The blur filter was just appended, so it is the last in the list, and its row supplies the
    // third kind of field.
    FilterBase_cls* blur = list.GetAt(list.GetCount() - 1);
    auto* timeLine = dynamic_cast<DF3SeqGUI_cls*>(frame->GetTimeLinePane());
    ASSERT_NE(timeLine, nullptr);
    struct Field {
        const char* what;
        TextCtrlEX_cls* field;
    };
    const Field fields[] = {
        {"Sim. Box xmin", FieldOf(frame->GetSimBoxPage(), 1)},
        {"Alpha", FieldOf(frame->GetSimBoxPage(), frame->GetSimBoxAlphaItem())},
        {"a filter row's value", FieldOf(blur->GetRow()->GetInputs(), 0)},
        {"the frame field", timeLine->GetFrameField()},
    };
    // The commands record that they ran instead of opening their dialogs.
    std::vector<int> ran;
    const int recorded[] = {6017, 6098, cmd::Quit, 6001, 6003, 6092, cmd::Undo};
    // These handlers don't skip, which keeps the dialogs shut and, for Quit, the window open. Undo
    // is recorded as well, so that a Ctrl-Z leaking out of a field shows up in the list.
    for (int id : recorded) frame->Bind(wxEVT_MENU, [&](wxCommandEvent& event) { ran.push_back(event.GetId()); }, id);
    struct Key {
        int key;
        int modifiers;
        int command;
    };
    // The command column is what each key is bound to by default. A change to a default binding
    // has to be repeated here.
    const Key keys[] = {{WXK_F7, 0, 6017},
                        {WXK_F1, 0, 6098},
                        {'Q', wxMOD_CONTROL, cmd::Quit},
                        {'O', wxMOD_CONTROL | wxMOD_ALT, 6001},
                        {'S', wxMOD_SHIFT | wxMOD_CONTROL, 6003},
                        {'M', wxMOD_CONTROL, 6092}};
    SceneTime_cls& time = frame->GetSceneTime();
    for (const Field& f : fields) {
        SCOPED_TRACE(f.what);
        ASSERT_NE(f.field, nullptr);
        f.field->SetFocus();
        // Focus changes arrive as events. Typing before the field really has the focus would send
        // the key to the previous window.
        ASSERT_TRUE(vxtest::WaitUntil([&] { return wxWindow::FindFocus() == f.field; }));
        for (const Key& k : keys) {
            SCOPED_TRACE(k.command);
            ran.clear();
            Press(k.key, k.modifiers, [&] { return !ran.empty(); });
            // Comparing the whole list shows that the key ran this command, once, and no other.
            EXPECT_EQ(ran, std::vector<int>{k.command});
        }
        // Editing keys stay in the field: a digit, the arrows (bound to the
        // frame steps), Home and Backspace, Ctrl-Z.
        ran.clear();
        f.field->ChangeValue(wxT("12"));
        f.field->SetInsertionPointEnd();
        // Left and Right are bound to frame steps elsewhere in the window, so a key escaping the
        // field would move this number.
        const int32_t frameBefore = time.GetCurrentFrame();
        // The text goes from "12" to "125". Left puts the caret between 2 and 5, and Backspace
        // then takes the 2, which leaves "15".
        Press('5', 0, [&] { return f.field->GetValue() != wxT("12"); });
        Press(WXK_LEFT, 0);
        Press(WXK_BACK, 0, [&] { return f.field->GetValue() == wxT("15"); });
        EXPECT_EQ(f.field->GetValue(), wxT("15")) << "5 typed, Left moved before it, Backspace took the 2";
        // Home and Right bring the caret to just after the 1, so Delete takes the 5. Had only Home
        // arrived, "5" would be left; had only Right arrived, the caret would stand at the end and
        // "15" would stay.
        Press(WXK_HOME, 0);
        Press(WXK_RIGHT, 0);
        Press(WXK_DELETE, 0, [&] { return f.field->GetValue() == wxT("1"); });
        EXPECT_EQ(f.field->GetValue(), wxT("1"));
        Press('Z', wxMOD_CONTROL);
        EXPECT_EQ(time.GetCurrentFrame(), frameBefore) << "Left and Right step no frame from a field";
        EXPECT_EQ(ran, std::vector<int>{}) << "Ctrl-Z in a field undoes no step";
        // None of the keys, bound or editing, may take the focus away from the field.
        EXPECT_EQ(wxWindow::FindFocus(), f.field);
    }
}

// A rebound key acts from a field too, and its old key no longer does.
TEST_F(ShortcutWindow, ARebindingActsFromATextField)
{
    ASSERT_TRUE(ShowForKeys());
    std::vector<int> ran;
    // 6017 is the snapshot command and 6019 the image sequence. Both are recorded and stopped
    // here, so nothing is saved.
    for (int id : {6017, 6019}) frame->Bind(wxEVT_MENU, [&](wxCommandEvent& event) { ran.push_back(event.GetId()); }, id);
    ShortcutManager_cls& keys = *frame->GetShortcuts();
    // "Save snapshot" moves from F7 to F9; "Save image sequence" keeps F8.
    keys.GetItem(keys.FindByName(wxT("Save snapshot"))).keyCode = 340 + 8;
    auto* field = FieldOf(frame->GetSimBoxPage(), 1);
    ASSERT_NE(field, nullptr);
    field->SetFocus();
    ASSERT_TRUE(vxtest::WaitUntil([&] { return wxWindow::FindFocus() == field; }));
    // No condition is given because nothing should happen. The marker key shows when F7 has been
    // handled.
    Press(WXK_F7, 0);
    EXPECT_EQ(ran, std::vector<int>{}) << "F7 is no longer bound";
    Press(WXK_F9, 0, [&] { return !ran.empty(); });
    EXPECT_EQ(ran, std::vector<int>{6017});
    ran.clear();
    // The neighbouring binding is tried too, to show that moving one entry leaves the others
    // alone.
    Press(WXK_F8, 0, [&] { return !ran.empty(); });
    EXPECT_EQ(ran, std::vector<int>{6019});
}

// A command that adds a filter row leaves the keys working at once: no
// click into a view is needed before Ctrl-Z or Ctrl-S.
TEST_F(ShortcutWindow, KeysActRightAfterAMenuCommandAddsARow)
{
    ASSERT_TRUE(ShowForKeys());
    int saves = 0;
    // Command 6002 is what Ctrl-S runs. The handler doesn't skip, so it is counted without a file
    // being written.
    frame->Bind(wxEVT_MENU, [&](wxCommandEvent&) { ++saves; }, 6002);
    FilterParamList_cls& list = ActiveList();
    CommandHistory_cls& history = GetCommandHistory();
    std::vector<int> adds;
    // The primitives have consecutive ids, both ends included, so a primitive added to the range
    // is covered without touching this test.
    for (int id = cmd::AddPrimitiveFirst; id <= cmd::AddPrimitiveLast; ++id) adds.push_back(id);
    for (int id : {cmd::AddVolume, cmd::AddIsosurface, cmd::AddCrossSection, cmd::AddThreeView, cmd::AddFog,
                   cmd::AddDiffObject, cmd::AddBoxCopy, cmd::AddClipping, cmd::AddFixPosition, cmd::AddLevelAndGamma,
                   cmd::AddGaussBlur, cmd::AddInverseDiffuse, cmd::AddDataRotate, cmd::AddDensityCurve,
                   cmd::AddStreamLine, cmd::AddVelocityField, cmd::AddCenterOfMass, cmd::AddMorphologicalFilter})
        adds.push_back(id);
    for (int add : adds) {
        SCOPED_TRACE(add);
        const int32_t before = list.GetCount();
        const int32_t position = history.GetPosition();
        WidgetCommon_cls::PostCommandEvent(frame, add);
        // Stops the test if a command adds no row, since the Ctrl-Z below would then undo
        // something else.
        ASSERT_TRUE(vxtest::WaitUntil([&] { return list.GetCount() == before + 1; }));
        Flush();
        saves = 0;
        Press('S', wxMOD_CONTROL, [&] { return saves > 0; });
        // Exactly one save is expected. FocusName tells which window held the focus when the key
        // went astray.
        EXPECT_EQ(saves, 1) << FocusName();
        Press('Z', wxMOD_CONTROL, [&] { return list.GetCount() == before; });
        EXPECT_EQ(list.GetCount(), before) << "Ctrl-Z took the new row away";
        // Undoing restores the position as well as the row count, so each turn of the loop starts
        // from the same state.
        EXPECT_EQ(history.GetPosition(), position);
    }
}

// ---- the list and the binding dialog

void Click(wxWindow* button)
{
    // The event is handed to the button's handlers directly and they have finished when this
    // returns. It carries the button as its source, as a real click would.
    wxCommandEvent click(wxEVT_BUTTON, button->GetId());
    click.SetEventObject(button);
    button->HandleWindowEvent(click);
}

void Select(wxWindow* window, int selection)
{
    auto* combo = static_cast<AtoiComboCtrl_cls*>(window);
    // Setting the selection from code sends no event, so the one a user's pick would cause is
    // built and sent by hand.
    combo->SetSelection(selection);
    wxCommandEvent event(wxEVT_COMBOBOX, combo->GetId());
    event.SetEventObject(combo);
    event.SetInt(selection);
    combo->HandleWindowEvent(event);
}

// What the binding dialog showed, or what the user puts into it.
struct BindingForm {
    // Position in the dialog's list of named keys. At 0 no named key is chosen and the text field
    // supplies the key.
    int choice = 0;
    wxString text;
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    // Lets the tests compare a whole form in one check. The output operator below makes gtest
    // print a mismatch readably.
    bool operator==(const BindingForm& other) const
    {
        return choice == other.choice && text == other.text && shift == other.shift && ctrl == other.ctrl &&
               alt == other.alt;
    }
};

std::ostream& operator<<(std::ostream& out, const BindingForm& form)
{
    // The three flags print as digits in the order shift, ctrl, alt: choice 0 with text Q and Ctrl
    // reads "0 'Q' 010".
    return out << form.choice << " '" << form.text << "' " << form.shift << form.ctrl << form.alt;
}

// Fills the modal dialog once it runs, then presses OK or Cancel.
bool RunBindingDialog(ShortcutManager_cls& keys, int32_t position, wxWindow* parent, const BindingForm& input,
                      bool ok, BindingForm& shown, wxString& title)
{
    // ShowBindingDialog blocks until the dialog closes, so this step is queued beforehand and runs
    // inside the dialog's own event loop. The references it captures stay valid there, because
    // this function is still waiting.
    wxTheApp->CallAfter([&] {
        for (wxWindow* top : wxTopLevelWindows) {
            auto* form = dynamic_cast<MultiNumericalInputs_cls*>(top);
            // The list also holds ordinary windows such as the parent frame. Only a modal form of
            // this class is the dialog to fill in.
            if (!form || !form->IsModal()) continue;
            title = form->GetTitle();
            auto* choice = static_cast<AtoiComboCtrl_cls*>(form->GetItemWindow(1));
            auto* text = static_cast<wxTextCtrl*>(form->GetItemWindow(2));
            wxCheckBox* checks[3] = {static_cast<wxCheckBox*>(form->GetItemWindow(4)),
                                     static_cast<wxCheckBox*>(form->GetItemWindow(5)),
                                     static_cast<wxCheckBox*>(form->GetItemWindow(6))};
            // The shown values are copied before the input overwrites them, so a test can check
            // both what the dialog offered and what came of the edit.
            shown = {choice->GetSelection(), text->GetValue(), checks[0]->GetValue(), checks[1]->GetValue(),
                     checks[2]->GetValue()};
            // The choice goes first because Select runs the dialog's handlers. The text and the
            // boxes set afterwards are then what OK finds.
            Select(choice, input.choice);
            text->ChangeValue(input.text);
            checks[0]->SetValue(input.shift);
            checks[1]->SetValue(input.ctrl);
            checks[2]->SetValue(input.alt);
            // Either button ends the modal loop, which lets the ShowBindingDialog call below
            // return.
            Click(ok ? form->okButton : form->cancelButton);
        }
    });
    return keys.ShowBindingDialog(position, parent);
}

std::vector<std::string> RowTexts(wxListCtrlEX* list, long row)
{
    std::vector<std::string> texts;
    for (int column = 0; column < list->GetColumnCount(); ++column)
        texts.push_back(list->GetItemText(row, column).utf8_string());
    return texts;
}

TEST(ShortcutList, ShowsTheTableInFiveColumns)
{
    VX_REQUIRE_GUI();
    RecordingWindow window;
    auto* list = new wxListCtrlEX(window.frame, wxID_ANY);
    ShortcutManager_cls keys(window.frame);
    keys.SetupList(list);
    ASSERT_EQ(list->GetColumnCount(), 5);
    ASSERT_EQ(list->GetItemCount(), 80);
    int width = 0;
    for (int column = 0; column < 5; ++column) width += list->GetColumnWidth(column);
    // The total width of the five columns, checked as one figure. The widths follow from text
    // measurements, which is why the window loads the program's fonts first.
    EXPECT_EQ(width, 355);
    wxListItem heading;
    heading.SetMask(wxLIST_MASK_TEXT);
    list->GetColumn(4, heading);
    EXPECT_EQ(heading.GetText(), wxT("function"));
    using Row = std::vector<std::string>;
    // Rows follow the table's order, so row 2 is the entry at position 2. A modifier that is off
    // shows as one blank, while a missing key shows as an empty text.
    EXPECT_EQ(RowTexts(list, 2), (Row{"shift", "ctrl", " ", "S", "Save project as"}));
    EXPECT_EQ(RowTexts(list, 7), (Row{" ", " ", " ", "", "Import camera path"}));
    EXPECT_EQ(RowTexts(list, 48), (Row{" ", " ", " ", "NUM0", "Free 2"}));
    EXPECT_EQ(RowTexts(list, 78), (Row{" ", " ", "alt", "ENTER", "Full Screen"}));

    // Two entries are edited before any refresh, so that a refresh of row 7 can be seen to leave
    // row 2 stale.
    keys.GetItem(2).keyCode = 'A';
    keys.GetItem(7).keyCode = 351;
    keys.UpdateListRows(list, 7);
    EXPECT_EQ(RowTexts(list, 2)[3], "S") << "only the row asked for";
    EXPECT_EQ(RowTexts(list, 7)[3], "F12");
    // A row of -1 refreshes the whole list, which brings in the edit to row 2 as well.
    keys.UpdateListRows(list, -1);
    EXPECT_EQ(RowTexts(list, 2)[3], "A");
}

TEST(ShortcutList, TheBindingDialogRebindsAndTakesConflictsOnlyWhenAllowed)
{
    VX_REQUIRE_GUI();
    RecordingWindow window;
    // Positions in the default table, which double as list rows. Inserting an entry ahead of them
    // shifts all three.
    const int32_t quit = 18;
    const int32_t help = 43;
    const int32_t about = 44;
    struct Case {
        const char* what;
        int32_t position;
        BindingForm input;
        bool ok;
        // The question's answer, when one is asked.
        int answer;
        bool changed;
        std::map<std::string, std::string> changes;
        int32_t cleared;
    };
    // A letter is stored in upper case: "a" becomes 65. Choice 5 is F5, 340 + 4 = 344, and wins
    // over the text. Empty text with no choice clears the flags along with the key. Ctrl-F1
    // belongs to About, so giving it to Help asks first, and any answer but Yes changes nothing.
    const Case cases[] = {
        {"letter a", quit, {0, wxT("a"), false, true, false}, true, 0, true, {{"Quit", "0 1 0 65"}}, -1},
        {"F5 ignores the text", quit, {5, wxT("q"), true, false, false}, true, 0, true, {{"Quit", "1 0 0 344"}}, -1},
        {"empty text clears", quit, {0, wxString(), true, true, true}, true, 0, true, {{"Quit", "0 0 0 0"}}, -1},
        {"unchanged", quit, {0, wxT("q"), false, true, false}, true, 0, false, {}, -1},
        {"cancel", quit, {0, wxT("a"), false, false, false}, false, 0, false, {}, -1},
        {"conflict, yes", help, {1, wxString(), false, true, false}, true, wxID_YES, true,
         {{"Help", "0 1 0 340"}, {"About", "0 0 0 0"}}, about},
        {"conflict, no", help, {1, wxString(), false, true, false}, true, wxID_NO, false, {}, -1},
        {"conflict, closed", help, {1, wxString(), false, true, false}, true, wxID_CANCEL, false, {}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        vxtest::Ui().Reset();
        // An answer of 0 means that no question is expected. Others are queued ahead, because the
        // question comes up while the dialog call is still running.
        if (c.answer) vxtest::Ui().QueueAnswer(c.answer);
        ShortcutManager_cls keys(window.frame);
        auto* list = new wxListCtrlEX(window.frame, wxID_ANY);
        keys.SetupList(list);
        BindingForm shown;
        wxString title;
        EXPECT_EQ(RunBindingDialog(keys, c.position, window.frame, c.input, c.ok, shown, title), c.changed);
        EXPECT_EQ(Changes(keys), c.changes);
        // Checked after a change alone: -1 when no other entry lost its key, otherwise the row of
        // the entry that did.
        if (c.changed) EXPECT_EQ(keys.GetLastClearedRow(), c.cleared);
        if (c.position == quit) {
            EXPECT_EQ(title, wxT("Quit"));
            EXPECT_EQ(shown, (BindingForm{0, wxT("Q"), false, true, false})) << "a letter shows in the text";
        } else {
            EXPECT_EQ(shown, (BindingForm{1, wxString(), false, false, false})) << "a named key shows in the choice";
        }
        const std::vector<vxtest::ShownMessage> asked = vxtest::Ui().Messages();
        // Counts the questions, so an edit without a conflict must ask nothing and one with a
        // conflict must ask once.
        ASSERT_EQ(asked.size(), c.answer ? 1u : 0u);
        if (c.answer) {
            EXPECT_EQ(asked[0].caption, wxT("Conflict"));
            EXPECT_EQ(asked[0].text, wxT("Ctrl-F1\nis already used in\nAbout\nOverwrite it ?\n"));
        }
        // The caller refreshes the cleared row and the edited one.
        if (keys.GetLastClearedRow() >= 0) keys.UpdateListRows(list, keys.GetLastClearedRow());
        keys.UpdateListRows(list, c.position);
        if (c.cleared >= 0) {
            using Row = std::vector<std::string>;
            EXPECT_EQ(RowTexts(list, about), (Row{" ", " ", " ", "", "About"}));
            EXPECT_EQ(RowTexts(list, help), (Row{" ", "ctrl", " ", "F1", "Help"}));
        }
        // The frame lives through all the cases, so each case removes its own list from it.
        list->Destroy();
    }
    vxtest::Ui().Reset();
}

// ---- bindings across a restart

TEST_F(ShortcutWindow, ARebindingSurvivesARestartWithTheUsersOtherSettings)
{
    vxtest::TempDir dir;
    const fs::path settings = dir / "VoxlumeConfigure.txt";
    // Undo starts on Ctrl-U and the camera entry, which has that key by default, is cleared. The
    // last opened project stands for the settings that must come through unharmed.
    vxtest::WriteFileBytes(settings, "MainLastOpenedFileNBP=/projects/kept.nbp\n"
                                     "-ShortcutBegin\nUndo\n0 1 0 85\nView and camera config\n0 0 0 0\n"
                                     "-ShortcutEnd\n");
    // An absolute path, so the links made from it still lead to the right folders after the
    // working directory changes.
    const fs::path old = fs::current_path();
    // The program's run-time folders come along; only the settings file is
    // the test's own.
    for (const char* folder : {"ICONS", "Resource", "GL", "locale"})
        if (fs::exists(old / folder)) fs::create_directory_symlink(old / folder, dir / folder);
    // The fixture's program is taken down while the original directory is still current, so it
    // doesn't touch the prepared settings file.
    DestroyCore();
    // Goes back to the old directory on every way out of the test, a failed ASSERT included. Being
    // declared after dir, it is destroyed first, so the process has left the temporary folder
    // before dir is cleaned up.
    struct WorkingDirectory {
        fs::path old;
        ~WorkingDirectory() { fs::current_path(old); }
    } back{old};
    fs::current_path(dir.Path());
    // The settings file is found through the working directory, so constructing the program here
    // reads the test's copy. The idle step then runs the window's first-time set-up before
    // anything is checked.
    auto restart = [&] {
        core = std::make_unique<Main_cls>();
        frame = core->GetFrame();
        vxtest::SendIdle(frame);
        Flush();
    };
    restart();
    ShortcutManager_cls* keys = frame->GetShortcuts();
    // The label is read from the built menu, which shows that the file's bindings reached it and
    // not just the table.
    EXPECT_EQ(frame->GetMenuBar()->FindItem(cmd::Undo)->GetItemLabel(), wxT("Undo\tCtrl-U"));
    EXPECT_EQ(frame->lastOpenedNBP.GetValue(), wxT("/projects/kept.nbp"));

    BindingForm shown;
    wxString title;
    // Position 18 is Quit. The "x" is stored as 88, and no entry holds Ctrl-X, so no question
    // comes up.
    EXPECT_TRUE(RunBindingDialog(*keys, 18, frame, {0, wxT("x"), false, true, false}, true, shown, title));
    vxtest::Ui().Reset();
    // Quitting asks for confirmation, and the answer has to be waiting before the command is
    // posted.
    vxtest::Ui().QueueAnswer(wxID_YES);
    WidgetCommon_cls::PostCommandEvent(frame, cmd::Quit);
    Flush();
    // An idle pass lets wx delete the windows that quitting has marked for destruction, before the
    // program object itself goes.
    wxTheApp->ProcessIdle();
    // The pointer is dropped before the core is released, so that no later step can use a window
    // that is gone.
    frame = nullptr;
    core.reset();
    vxtest::Ui().Reset();
    const std::string written = vxtest::ReadFileBytes(settings);
    // The leading line break ties the name to the start of a line, so an entry whose name merely
    // ends in "Quit" would not match.
    EXPECT_NE(written.find("\nQuit\n0 1 0 88\n"), std::string::npos);
    EXPECT_NE(written.find("\nUndo\n0 1 0 85\n"), std::string::npos);
    EXPECT_NE(written.find("MainLastOpenedFileNBP=/projects/kept.nbp\n"), std::string::npos);

    restart();
    keys = frame->GetShortcuts();
    // The second start must give these three changes and no others: one from the dialog and two
    // from the original file.
    EXPECT_EQ(Changes(*keys), (std::map<std::string, std::string>{
                                  {"Quit", "0 1 0 88"}, {"Undo", "0 1 0 85"}, {"View and camera config", "0 0 0 0"}}));
    EXPECT_EQ(frame->GetMenuBar()->FindItem(cmd::Quit)->GetItemLabel(), wxT("Quit\tCtrl-X"));
    EXPECT_EQ(frame->lastOpenedNBP.GetValue(), wxT("/projects/kept.nbp"));
    const wxString project = wxString::FromUTF8((dir / "scene.nbp").string());
    ASSERT_TRUE(frame->SaveProject(project, true));
    // Bindings belong to the user's settings. A project file carrying them would impose them on
    // whoever opens it.
    EXPECT_EQ(vxtest::ReadFileBytes(dir / "scene.nbp").find("-ShortcutBegin"), std::string::npos);
    // The program closes while the temporary directory is still current and present. Leaving it to
    // TearDown would come after both are gone.
    DestroyCore();
}

}  // namespace
