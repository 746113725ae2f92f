// A command never drops what is being typed: a menu command or a key's
// command chosen while the caret is still in a field takes the typed text
// first, as one undo step, and the field, the model and a saved project
// agree afterwards; Undo then takes back that typing only. A path or name
// typed into a field keeps every character where it was typed, blanks too.
// A value typed at another frame of the time line sets a key there, also
// the value the field took at the frame before. The keys go through the X
// server as a user's do.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/bookctrl.h>
#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>

#include "RunHoldKit.h"
#include "SlotZeroWindow.h"
#include "WindowActivation.h"
#include "app/DF3SeqGUI.h"
#include "core/CFormat.h"
#include "core/CommandHistory.h"
#include "core/Parameter.h"
#include "core/SceneTime.h"
#include "iso/ExportIsosurfSeq.h"
#include "povray/PovRay.h"
#include "povray/PovRayGUI.h"
#include "support/KeyboardGrab.h"
#include "support/RealInput.h"
#include "support/ShownText.h"
#include "view/MainGLCanvas.h"

namespace {

namespace fs = std::filesystem;
using apptest::Flush;
using apptest::Name;

// The Sim. Box page's items: a group header before each pair.
constexpr int32_t kXmin = 1;
constexpr int32_t kYmax = 5;
constexpr int32_t kZmin = 7;
constexpr int kAddSphere = 6058;

class CommandsTakeTypedText : public apptest::SlotZeroWindow {
protected:
    void SetUp() override
    {
        SlotZeroWindow::SetUp();
        if (IsSkipped()) return;
        ShowWithDataInSlotZero("cube000.df3", 8, [](uint32_t x, uint32_t, uint32_t) { return x * 30; });
        GetCommandHistory().Clear();
    }

    wxWindow* BoxField(int32_t item) { return frame->GetSimBoxPage()->GetItemWindow(item); }
    // The box's value at the scene's time, as a save or a render takes it.
    double BoxValue(int32_t item)
    {
        Parameter_cls& box = core->GetBoxSizeParam();
        box.Evaluate(frame->GetSceneTime().GetTime());
        const int axis = (item - 1) / 3;
        const bool max = (item - 1) % 3 == 1;
        return box.GetValue()[axis + (max ? 3 : 0)];
    }
    static wxString Shown(double value) { return wxString(FormatC("%g", value)); }

    // Types the text over the field's through the X server and leaves the
    // caret there. Without a window manager a click does not move the
    // keyboard focus: the focus is put where a click puts it.
    static testing::AssertionResult TypeOver(wxWindow* field, const wxString& text)
    {
        if (!field || !vxtest::WaitUntil([field] { return field->IsShownOnScreen(); }))
            return testing::AssertionFailure() << "the field is not on the screen";
        wxUIActionSimulator().MouseMove(field->ClientToScreen(wxPoint(4, 4)));
        vxtest::LetInputArrive();
        if (wxWindow::FindFocus() != field) field->SetFocus();
        if (!vxtest::WaitUntil([field] { return wxWindow::FindFocus() == field; }))
            return testing::AssertionFailure() << "the field takes no focus";
        vxtest::TypeKey('A', wxMOD_CONTROL);
        vxtest::TypeText(text);
        if (vxtest::WaitUntil([&] { return vxtest::ShownText(field) == text; })) return testing::AssertionSuccess();
        return testing::AssertionFailure() << "typed \"" << text << "\", GTK holds \"" << vxtest::ShownText(field)
                                           << "\"";
    }
    static testing::AssertionResult TypeAndTab(wxWindow* field, const wxString& text)
    {
        testing::AssertionResult typed = TypeOver(field, text);
        if (!typed) return typed;
        vxtest::TypeKey(WXK_TAB);
        if (vxtest::WaitUntil([field] { return wxWindow::FindFocus() != field; })) return testing::AssertionSuccess();
        return testing::AssertionFailure() << "Tab left the focus in the field";
    }

    // A click on a menu item: the menu sends its command to the window and
    // leaves the keyboard focus where it was.
    void ChooseMenuItem(int id)
    {
        wxMenu* menu = nullptr;
        ASSERT_NE(frame->GetMenuBar()->FindItem(id, &menu), nullptr) << id;
        menu->SendEvent(id);
        Flush();
    }

    // The field shows what the box holds, and the box the text.
    testing::AssertionResult ShowsAndHolds(int32_t item, const wxString& text)
    {
        wxWindow* field = BoxField(item);
        const bool shows = vxtest::WaitUntil([&] { return vxtest::ShownText(field) == text; }, 5000);
        if (shows && Shown(BoxValue(item)) == text) return testing::AssertionSuccess();
        return testing::AssertionFailure() << "GTK holds \"" << vxtest::ShownText(field) << "\", the box "
                                           << BoxValue(item) << ", expected " << text;
    }
};

// Filter > Add Primitive > Sphere with "-1.5" typed into the box's Zrange
// min: the typed value is taken first, as its own undo step, the new row
// comes, and the project saved then holds -1.5.
TEST_F(CommandsTakeTypedText, AddingARowFromTheMenuTakesTheTypedValueFirst)
{
    const vxtest::KeyboardGrab grab(frame);
    ASSERT_TRUE(grab.IsHeld());
    const wxString before = Shown(BoxValue(kZmin));
    ASSERT_NE(before, wxT("-1.5"));
    const int32_t rows = list->GetCount();
    CommandHistory_cls& history = GetCommandHistory();
    ASSERT_TRUE(TypeOver(BoxField(kZmin), wxT("-1.5")));
    const int32_t typedAt = history.GetPosition();
    ChooseMenuItem(kAddSphere);
    ASSERT_TRUE(vxtest::WaitUntil([] { return !ProjectLoadPending; }));
    Flush();
    EXPECT_EQ(list->GetCount(), rows + 1) << "the sphere's row came";
    EXPECT_TRUE(ShowsAndHolds(kZmin, wxT("-1.5")));

    const fs::path project = dir / "typed.nbp";
    ASSERT_TRUE(frame->SaveProject(Name(project), true));
    // Undo takes the row back, then the typed value, each as a step.
    ChooseMenuItem(cmd::Undo);
    EXPECT_EQ(list->GetCount(), rows);
    EXPECT_TRUE(ShowsAndHolds(kZmin, wxT("-1.5")));
    ChooseMenuItem(cmd::Undo);
    EXPECT_TRUE(ShowsAndHolds(kZmin, before));
    EXPECT_EQ(history.GetPosition(), typedAt);

    fileAnswer = Name(project);
    WidgetCommon_cls::PostCommandEvent(frame, cmd::OpenProject);
    Flush();
    ASSERT_TRUE(vxtest::WaitUntil([] { return !ProjectLoadPending; }));
    fileAnswer.clear();
    Flush();
    EXPECT_TRUE(ShowsAndHolds(kZmin, wxT("-1.5"))) << "the saved project holds the typed value";
}

// Filter > Add Primitive > Sphere chosen with the pointer, through the
// menu bar, while the caret is still in a field: the time line's frame
// field, a number field of the Sim. Box page and the Play page's spin
// control. The menu takes no keyboard focus, so the field keeps it; the
// command takes the typed text first, the field and the model agree, and the
// sphere's row is the only step Undo finds after it.
TEST_F(CommandsTakeTypedText, AMenuChosenWithThePointerTakesTheTypedTextOfEveryKindOfField)
{
    // The window holds the X server's keyboard focus, as a window manager
    // gives it: the menu's grab then takes it from the field while it is open.
    ASSERT_TRUE(apptest::ActivateWindow(frame));
    SceneTime_cls& time = frame->GetSceneTime();
    auto* timeLine = dynamic_cast<DF3SeqGUI_cls*>(frame->GetTimeLinePane());
    ASSERT_NE(timeLine, nullptr);
    constexpr int32_t kIntervalSpin = 3;
    MultiNumericalInputsPanel_cls* play = frame->GetPlayPage();
    ASSERT_NE(play, nullptr);
    const struct Case {
        const char* what;
        wxWindow* field;
        const char* typed;
        std::function<wxString()> model;
    } cases[] = {
        {"the time line's frame", timeLine->GetFrameField(), "40",
         [&] { return wxString::Format(wxT("%d"), time.GetCurrentFrame()); }},
        {"the box's Zrange min", BoxField(kZmin), "-1.5", [&] { return Shown(BoxValue(kZmin)); }},
        {"the play interval", play->GetItemWindow(kIntervalSpin), "5",
         [&] { return wxString::Format(wxT("%d"), time.step.value); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(c.field, nullptr);
        // The field's notebook page in front, as the user turns to it.
        for (wxWindow* at = c.field; at && !at->IsTopLevel(); at = at->GetParent())
            if (auto* book = dynamic_cast<wxBookCtrlBase*>(at->GetParent()))
                if (const int page = book->FindPage(at); page != wxNOT_FOUND) book->SetSelection(static_cast<size_t>(page));
        Flush();
        const wxString typed = wxString::FromUTF8(c.typed);
        ASSERT_NE(c.model(), typed);
        const int32_t rows = list->GetCount();
        ASSERT_TRUE(TypeOver(c.field, typed));
        ASSERT_TRUE(apptest::ChooseWithThePointer(frame->GetMenuBar(), kAddSphere));
        ASSERT_TRUE(vxtest::WaitUntil([&] { return list->GetCount() == rows + 1; })) << "the sphere's row came";
        EXPECT_TRUE(vxtest::WaitUntil([&] { return c.model() == typed; }, 5000))
            << "the model holds " << c.model() << ", typed " << typed;
        EXPECT_TRUE(vxtest::WaitUntil([&] { return vxtest::ShownText(c.field) == c.model(); }, 5000))
            << "GTK holds \"" << vxtest::ShownText(c.field) << "\", the model " << c.model();
        // One Undo takes the row back, and only it.
        ChooseMenuItem(cmd::Undo);
        EXPECT_EQ(list->GetCount(), rows);
        EXPECT_TRUE(c.model() == typed) << "Undo took back the row only; the model holds " << c.model();
    }
}

// Edit > Undo with a value typed and not committed takes back that typing
// only, the edit before it stays; a typed value the box already holds made
// no step, so Undo then changes nothing at all. Edit > Redo takes the typed
// value first too.
TEST_F(CommandsTakeTypedText, UndoWithTextTypedTakesBackThatTextOnly)
{
    const vxtest::KeyboardGrab grab(frame);
    ASSERT_TRUE(grab.IsHeld());
    CommandHistory_cls& history = GetCommandHistory();
    const wxString xStart = Shown(BoxValue(kXmin));
    const wxString yStart = Shown(BoxValue(kYmax));
    ASSERT_NE(xStart, wxT("-0.5"));
    ASSERT_NE(yStart, wxT("0.25"));
    ASSERT_TRUE(TypeAndTab(BoxField(kXmin), wxT("-0.5")));
    ASSERT_TRUE(ShowsAndHolds(kXmin, wxT("-0.5")));

    struct Case {
        const char* typed;
        const char* yAfterUndo; // empty: the value it showed before the typing
    };
    const Case cases[] = {{"0.25", ""}, {"0.250", "0.25"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const wxString yBefore = Shown(BoxValue(kYmax));
        const int32_t position = history.GetPosition();
        ASSERT_TRUE(TypeOver(BoxField(kYmax), wxString::FromUTF8(c.typed)));
        ChooseMenuItem(cmd::Undo);
        const wxString yAfter = *c.yAfterUndo ? wxString::FromUTF8(c.yAfterUndo) : yBefore;
        EXPECT_TRUE(ShowsAndHolds(kYmax, yAfter));
        EXPECT_TRUE(ShowsAndHolds(kXmin, wxT("-0.5"))) << "the edit before the typing stays";
        EXPECT_EQ(history.GetPosition(), position);
        if (!*c.yAfterUndo) {
            // The typing undone is there to redo.
            ChooseMenuItem(cmd::Redo);
            EXPECT_TRUE(ShowsAndHolds(kYmax, wxT("0.25")));
            EXPECT_GT(history.GetPosition(), position);
        }
    }

    // Redo with a value typed: the typing is a new edit, taken first; what
    // was undone before it is no longer there to redo.
    ChooseMenuItem(cmd::Undo);
    ChooseMenuItem(cmd::Undo);
    ASSERT_TRUE(ShowsAndHolds(kXmin, xStart));
    ASSERT_TRUE(ShowsAndHolds(kYmax, yStart));
    ASSERT_TRUE(TypeOver(BoxField(kYmax), wxT("0.75")));
    ChooseMenuItem(cmd::Redo);
    EXPECT_TRUE(ShowsAndHolds(kYmax, wxT("0.75")));
    EXPECT_TRUE(ShowsAndHolds(kXmin, xStart));
    ChooseMenuItem(cmd::Undo);
    EXPECT_TRUE(ShowsAndHolds(kYmax, yStart)) << "the typed value was one step";
}

// A key with "0" typed into the box's Yrange max: the box takes 0 before
// the key acts, as one step. Alt+2 posts the command of the layout of two
// views side by side; Ctrl+1 turns the active view to look along +X by
// itself.
TEST_F(CommandsTakeTypedText, AKeyTakesTheTypedValueFirst)
{
    const vxtest::KeyboardGrab grab(frame);
    ASSERT_TRUE(grab.IsHeld());
    auto* view = dynamic_cast<MainGLCanvas_cls*>(frame->GetViews().GetActiveView());
    ASSERT_NE(view, nullptr);
    const struct Case {
        const char* what;
        int key;
        int modifiers;
        std::function<bool()> acted;
    } cases[] = {
        {"Alt+2", '2', wxMOD_ALT, [&] { return frame->panelLayout.value == 1; }},
        {"Ctrl+1", '1', wxMOD_CONTROL, [&] { return view->GetViewMode() == 2; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const wxString before = Shown(BoxValue(kYmax));
        ASSERT_NE(before, wxT("0"));
        ASSERT_FALSE(c.acted());
        ASSERT_TRUE(TypeOver(BoxField(kYmax), wxT("0")));
        vxtest::TypeKey(c.key, c.modifiers);
        EXPECT_TRUE(vxtest::WaitUntil(c.acted)) << "the key acted";
        EXPECT_TRUE(ShowsAndHolds(kYmax, wxT("0")));
        ChooseMenuItem(cmd::Undo);
        EXPECT_TRUE(ShowsAndHolds(kYmax, before)) << "the typed value was one undo step";
    }
}

// The box animated between frame 0 and 80: "-0.5" typed into its Xrange min
// at frame 0, the time line's frame field set to 40, where the box lies
// between its keys, and "-0.5" typed again: a key comes at frame 40, as one
// undo step, although the field took the same value last time.
TEST_F(CommandsTakeTypedText, ThePreviousValueTypedAtAnotherFrameSetsAKeyThere)
{
    const vxtest::KeyboardGrab grab(frame);
    ASSERT_TRUE(grab.IsHeld());
    SceneTime_cls& time = frame->GetSceneTime();
    Parameter_cls& box = core->GetBoxSizeParam();
    box.SetTimeDependent(true);
    std::vector<double> far(6);
    box.EvaluateInto(time.GetTime(80), far.data());
    far[0] -= 1.0;
    box.SetKeyAt(time.GetTime(80), far.data());
    GetCommandHistory().Clear();
    ASSERT_EQ(time.GetCurrentFrame(), 0);

    ASSERT_TRUE(TypeAndTab(BoxField(kXmin), wxT("-0.5")));
    ASSERT_TRUE(ShowsAndHolds(kXmin, wxT("-0.5")));
    const int32_t keys = box.GetKeyCount();

    auto* timeLine = dynamic_cast<DF3SeqGUI_cls*>(frame->GetTimeLinePane());
    ASSERT_NE(timeLine, nullptr);
    ASSERT_TRUE(TypeOver(timeLine->GetFrameField(), wxT("40")));
    vxtest::TypeKey(WXK_RETURN);
    ASSERT_TRUE(vxtest::WaitUntil([&] { return time.GetCurrentFrame() == 40; })) << "the frame field moved the time";
    const wxString between = Shown(BoxValue(kXmin));
    ASSERT_NE(between, wxT("-0.5"));
    ASSERT_TRUE(ShowsAndHolds(kXmin, between));

    ASSERT_TRUE(TypeAndTab(BoxField(kXmin), wxT("-0.5")));
    EXPECT_TRUE(ShowsAndHolds(kXmin, wxT("-0.5")));
    EXPECT_EQ(box.GetKeyCount(), keys + 1);
    EXPECT_TRUE(box.HasKeyNear(time.GetTime(40))) << "a key at frame 40";
    // One Undo takes the key back, and only it.
    ChooseMenuItem(cmd::Undo);
    EXPECT_EQ(box.GetKeyCount(), keys);
    EXPECT_TRUE(ShowsAndHolds(kXmin, between));
    std::vector<double> first(6);
    box.EvaluateInto(time.GetTime(0), first.data());
    EXPECT_EQ(first[0], -0.5) << "the key typed at frame 0 stays";
}

// Paths and names typed through the X server, blanks and all: the render
// settings' "Work Dir=" and "Anim File=", and the isosurface sequence's name.
// Each keeps every character where it was typed, and Tab hands the whole
// text to its setting as typed.
TEST_F(CommandsTakeTypedText, PathsAndNamesKeepEveryTypedCharacter)
{
    PovRay_cls& povRay = *frame->GetPovRay().GetController();
    WidgetCommon_cls::PostCommandEvent(frame, cmd::RenderingPreference);
    Flush();
    auto* settings = dynamic_cast<PovRayGUI_cls*>(povRay.GetGUI());
    ASSERT_TRUE(settings && vxtest::WaitRealized(settings));
    ASSERT_TRUE(vxtest::MoveWindowTo(settings, wxPoint(frame->GetScreenRect().GetRight() + 10, 0)));
    WidgetCommon_cls::PostCommandEvent(frame, cmd::ExportIsosurfaceSequence);
    Flush();
    ExportIsosurfSeq_cls* sequence = frame->GetIsosurfaceSequenceExport();
    ASSERT_NE(sequence, nullptr);
    ExportIsosurfSeqGUI_cls* isoDialog = sequence->GetDialog();
    ASSERT_TRUE(isoDialog && vxtest::WaitRealized(isoDialog));
    ASSERT_TRUE(vxtest::MoveWindowTo(isoDialog, wxPoint(frame->GetScreenRect().GetRight() + 10, 600)));
    MultiNumericalInputsPanel_cls* isoInputs = isoDialog->GetInputs();
    ASSERT_NE(isoInputs, nullptr);

    const std::string folder = (dir / "run one").string();
    fs::create_directories(folder);
    const struct Case {
        const char* what;
        wxWindow* field;
        wxString typed;
        std::function<wxString()> setting;
    } cases[] = {
        {"Work Dir=", povRay.workingDir.GetTextField(), wxString::FromUTF8(folder),
         [&] { return povRay.workingDir.GetValue(); }},
        {"Anim File=", povRay.animPattern.GetTextField(), wxT("anim  one %04d"),
         [&] { return povRay.animPattern.GetValue(); }},
        {"the isosurface sequence's name", isoInputs->GetItemWindow(isoInputs->GetLastIndex()),
         wxString::FromUTF8((dir / "iso run" / "a b%04d.obj").string()), [&] { return sequence->GetFileName(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(c.field, nullptr);
        wxGetTopLevelParent(c.field)->Raise();
        const vxtest::KeyboardGrab grab(wxGetTopLevelParent(c.field));
        ASSERT_TRUE(grab.IsHeld());
        ASSERT_TRUE(TypeAndTab(c.field, c.typed));
        EXPECT_EQ(vxtest::ShownText(c.field), c.typed) << "the field keeps the text as typed";
        EXPECT_TRUE(vxtest::WaitUntil([&] { return c.setting() == c.typed; }, 5000))
            << "the setting holds \"" << c.setting() << "\"";
    }
}

} // namespace
