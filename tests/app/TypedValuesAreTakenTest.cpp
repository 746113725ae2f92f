// Whatever a user types into a field is what the program takes, however the
// field is left. Every field the running program has on the screen (each
// form's number, text and path fields of every row kind and tool window,
// the render settings' own paths, patterns and counter) is typed into
// through the X server with the values that went astray before: the value
// it already shows, 0, the value the field was built with, a value typed
// again after its Undo, an empty text, and for text and path fields a text
// with blanks inside. Each is left once with Tab, once by a click on another
// field and once by a menu command. After each, the model holds what GTK
// shows, what was typed reached the model, the commit is one undo step when
// it changed the model and none when it did not, and the text a save writes
// changed exactly then.
#include <algorithm>
#include <cstdio>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/bookctrl.h>
#include <wx/menu.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include "FieldWalkKit.h"
#include "core/CFormat.h"
#include "core/CommandHistory.h"
#include "povray/PovRay.h"
#include "povray/PovRayGUI.h"
#include "support/KeyboardGrab.h"
#include "support/RealInput.h"
#include "support/ShownText.h"
#include "support/QuickInput.h"
#include "view/GLCanvasCtrl.h"
#include "view/MainGLCanvas.h"
#include "widgets/AtoWXSTextPathCtrl.h"
#include "widgets/SpinCtrlEX.h"
#include "widgets/TextCtrlEX.h"

namespace {

namespace fs = std::filesystem;
using apptest::Flush;
using Item = NumericalInputItem_cls;

enum class Leave { Tab, Click, Menu };

const char* LeaveName(Leave leave)
{
    switch (leave) {
    case Leave::Tab: return "Tab";
    case Leave::Click: return "a click on another field";
    default: return "a menu command";
    }
}

// One field as the walk types into it.
struct Field {
    enum Kind { Number, Integer, Text, Path };
    wxWindow* entry = nullptr; // the window that holds the keyboard focus
    std::string place;
    Kind kind = Number;
    // The text the field shows for what its model holds now.
    std::function<wxString()> model;
    // The text the control was created with.
    wxString built;
    double min = 0.0, max = 0.0;
};

// The text a number field shows for a value.
wxString NumberText(const Field& field, double value)
{
    return field.kind == Field::Integer ? wxString(FormatC("%d", static_cast<int32_t>(value)))
                                        : wxString(FormatC("%g", value));
}

// A value the field can show that its model does not hold: a number moved
// by a step within its range, a text with a letter more.
wxString OtherValue(const Field& field)
{
    const wxString now = field.model();
    if (field.kind == Field::Text || field.kind == Field::Path) return now + wxT("Q");
    double value = 0.0;
    now.ToCDouble(&value);
    const bool ranged = field.min < field.max;
    const auto within = [&](double v) { return ranged ? std::clamp(v, field.min, field.max) : v; };
    double step = ranged ? (field.max - field.min) / 7.0 : 0.25 * (std::abs(value) + 1.0);
    if (field.kind == Field::Integer) step = std::max(1.0, std::floor(step));
    double moved = within(value + step);
    if (NumberText(field, moved) == now) moved = within(value - step);
    return NumberText(field, moved);
}

class TypedValuesAreTaken : public apptest::EveryFieldWindow {
protected:
    void SetUp() override
    {
        EveryFieldWindow::SetUp();
        if (IsSkipped()) return;
        AddEveryRowKind();
        OpenEveryToolWindow();
        // The File menu's own tool windows: the isosurface and image sequences.
        for (int id : {cmd::ExportIsosurfaceSequence, cmd::SaveImageSequence}) {
            const std::vector<wxWindow*> before = apptest::ShownTopWindows();
            WidgetCommon_cls::PostCommandEvent(frame, id);
            Flush();
            EXPECT_TRUE(vxtest::WaitUntil([&] { return apptest::ShownTopWindows().size() > before.size(); }, 10000))
                << "menu command " << id << " shows its tool window";
        }
        // The view shows the memo, as its choice offers: a field of the
        // walk's own, and no picture drawn again at every commit (the
        // pictures have tests of their own; here they would take the time).
        MainGLCanvas_cls* view = frame->GetCanvas(0);
        ASSERT_NE(view, nullptr);
        view->SetViewMode(MainGLCanvas_cls::kModeMemo, false);
        if (GLCanvasCtrl_cls* panel = view->GetPanel()) panel->UpdateViewChoice();
        Flush();
        CollectFields();
        GetCommandHistory().Clear();
    }

    // Every field of every shown form, and the render settings' own.
    void CollectFields()
    {
        for (MultiNumericalInputsBase_cls* form : apptest::ShownForms()) {
            for (Item& item : form->items) {
                wxString unused;
                if (!item.enabled || !apptest::ModelText(item, unused) || !apptest::IsShownInItsWindow(item.control))
                    continue;
                Field field;
                switch (item.type) {
                case Item::kInt:
                case Item::kInt2:
                case Item::kSpin:
                case Item::kSpinNoTab:
                    field.kind = Field::Integer;
                    break;
                case Item::kFloat:
                case Item::kDouble:
                    field.kind = Field::Number;
                    break;
                case Item::kString:
                    field.kind = Field::Text;
                    break;
                case Item::kPath:
                    field.kind = Field::Path;
                    break;
                default:
                    continue; // a choice box takes no typing
                }
                field.entry = item.type == Item::kPath
                                  ? static_cast<AtoWXSTextPathCtrl_cls*>(item.control)->GetTextField()
                                  : item.control;
                // A field of a group row goes by the group's label and its place in the row.
                wxString label = item.label;
                if (label.empty() && item.inGroup && item.groupHeader >= 0 &&
                    item.groupHeader < static_cast<int32_t>(form->items.size())) {
                    const int32_t column = static_cast<int32_t>(&item - form->items.data()) - item.groupHeader;
                    label = form->items[static_cast<size_t>(item.groupHeader)].label + wxString::Format(wxT(" #%d"), column);
                }
                field.place = apptest::FieldPlace(item.control, label, item.type);
                Item* bound = &item;
                field.model = [bound] {
                    wxString text;
                    apptest::ModelText(*bound, text);
                    return text;
                };
                // The form builds its number fields with 0 and its text fields empty.
                field.built = field.kind == Field::Text || field.kind == Field::Path ? wxString() : wxString(wxT("0"));
                if (auto* spin = dynamic_cast<wxSpinCtrl*>(item.control)) {
                    field.min = spin->GetMin();
                    field.max = spin->GetMax();
                } else if (item.min != 0.0 || item.max != 0.0) {
                    field.min = item.min;
                    field.max = item.max;
                }
                fields.push_back(field);
            }
        }
        // The view's memo, kept in the project.
        if (GLCanvasCtrl_cls* panel = frame->GetCanvas(0)->GetPanel(); panel && panel->memoBox) {
            Field field;
            field.kind = Field::Text;
            field.entry = panel->memoBox;
            field.place = apptest::FieldPlace(field.entry, wxT("memo"), 0);
            field.model = [this] { return frame->memoString.GetValue(); };
            fields.push_back(field);
        }
        // The render settings' paths, name patterns and counter are fields
        // of the dialog itself, bound to its settings.
        PovRay_cls& povRay = *frame->GetPovRay().GetController();
        for (ConfItemSTRWXGUI_cls* setting :
             {&povRay.povRayPath, &povRay.workingDir, &povRay.snapPattern, &povRay.animPattern}) {
            if (!setting->GetTextField()) continue;
            Field field;
            field.kind = setting == &povRay.snapPattern || setting == &povRay.animPattern ? Field::Text : Field::Path;
            field.entry = setting->GetTextField();
            field.place = apptest::FieldPlace(field.entry, setting->GetCaption(), 0);
            field.model = [setting] { return setting->GetValue(); };
            field.built = setting->GetValue();
            fields.push_back(field);
        }
        if (auto* dialog = dynamic_cast<PovRayGUI_cls*>(povRay.GetGUI())) {
            if (wxSpinCtrl* counter = dialog->GetCounterControl()) {
                Field field;
                field.kind = Field::Integer;
                field.entry = counter;
                field.place = apptest::FieldPlace(counter, wxT("snapshot counter"), 0);
                field.model = [&povRay] { return wxString(FormatC("%d", povRay.snapCounter)); };
                field.built = field.model();
                field.min = counter->GetMin();
                field.max = counter->GetMax();
                fields.push_back(field);
            }
        }
    }

    // The notebook pages the window lies on are chosen, and its window is
    // put on top of the others, as a user brings a field into sight.
    static void SelectPages(wxWindow* window)
    {
        for (wxWindow* at = window; at && !at->IsTopLevel(); at = at->GetParent())
            if (auto* book = dynamic_cast<wxBookCtrlBase*>(at->GetParent()))
                if (const int page = book->FindPage(at); page != wxNOT_FOUND && book->GetSelection() != page)
                    book->SetSelection(static_cast<size_t>(page));
        Flush();
    }
    void BringIntoSight(wxWindow* window)
    {
        SelectPages(window);
        wxWindow* top = wxGetTopLevelParent(window);
        if (!top) return;
        top->Raise();
        // A tool window beside the main window may reach past the screen's
        // edge: it comes whole onto the screen, as a user drags it.
        const wxRect screen = wxGetClientDisplayRect();
        const wxRect place = top->GetScreenRect();
        if (!screen.Contains(place)) {
            const wxPoint to(std::max(screen.x, std::min(place.x, screen.GetRight() - place.width)),
                             std::max(screen.y, std::min(place.y, screen.GetBottom() - place.height)));
            EXPECT_TRUE(vxtest::MoveWindowTo(top, to));
        }
        Flush();
    }

    // Where a click lands in the field's text: GTK's entry takes the clicks
    // inside its frame, a spin control's text lies left of its two buttons.
    static wxPoint TextPoint(wxWindow* field)
    {
        const wxSize size = field->GetClientSize();
        const int buttons = dynamic_cast<wxSpinCtrl*>(field) ? 2 * size.y : 0;
        return wxPoint(std::max(4, (size.x - buttons) / 2), size.y / 2);
    }

    // A click at the field's text would land there: it is enabled, no window
    // around it cuts it off, and the X server has the pointer over it there.
    static bool Reaches(wxWindow* field)
    {
        if (!field->IsEnabled()) return false;
        const wxPoint at = field->ClientToScreen(TextPoint(field));
        if (!IsUnclipped(field, at)) return false;
        vxtest::MovePointerTo(field, TextPoint(field));
        return vxtest::PointerIsOver(field);
    }

    // Whether the point of the window lies inside every window around it
    // (a row scrolled out of its column lies outside the column).
    static bool IsUnclipped(wxWindow* window, const wxPoint& screenPoint)
    {
        for (wxWindow* at = window; at; at = at->IsTopLevel() ? nullptr : at->GetParent())
            if (!at->GetScreenRect().Contains(screenPoint)) return false;
        return true;
    }

    // Another field of the same window that a click reaches: enabled, and
    // the X server has the pointer over it there. Fields of the same form
    // first, as the user clicks the field beside.
    wxWindow* OtherFieldOf(const Field& field)
    {
        wxWindow* top = wxGetTopLevelParent(field.entry);
        std::vector<wxWindow*> candidates;
        for (const Field& other : fields)
            if (other.entry != field.entry && wxGetTopLevelParent(other.entry) == top)
                candidates.push_back(other.entry);
        std::stable_partition(candidates.begin(), candidates.end(),
                              [&](wxWindow* other) { return other->GetParent() == field.entry->GetParent(); });
        for (wxWindow* other : candidates) {
            if (other->IsShownOnScreen() && Reaches(other)) return other;
        }
        // None in sight: one on another notebook page, as the user turns to
        // it (the page's tab takes no focus from the field).
        for (wxWindow* other : candidates) {
            if (other->IsShownOnScreen() || !apptest::IsShownInItsWindow(other)) continue;
            SelectPages(other);
            if (other->IsShownOnScreen() && Reaches(other)) return other;
        }
        return nullptr;
    }

    // What a save writes: the project, and the settings as the program
    // keeps them at its end (written beside the project: the program's own
    // settings file would start the next case's window with them).
    std::string SavedText()
    {
        const fs::path project = dir / "walk.nbp";
        const fs::path settings = dir / "walk-settings.txt";
        EXPECT_TRUE(frame->SaveProject(apptest::Name(project), true));
        EXPECT_TRUE(frame->SaveProject(apptest::Name(settings), false));
        return vxtest::ReadFileBytes(project) + vxtest::ReadFileBytes(settings);
    }
    // What a save wrote after the last commit into the field walked now:
    // nothing happens between two commits, and a save is a third of a
    // commit's time.
    const std::string& SavedBefore()
    {
        if (!lastSaved) lastSaved = SavedText();
        return *lastSaved;
    }

    static bool Holds(const std::function<bool()>& done, int limitMs = 10000)
    {
        return done() || vxtest::WaitUntil(done, limitMs);
    }

    // Types the text over the field's through the X server, as a user
    // selects a field's text and types over it; an empty text deletes it.
    testing::AssertionResult TypeOver(const Field& field, const wxString& text)
    {
        wxWindow* entry = field.entry;
        if (!Holds([entry] { return entry->IsShownOnScreen(); }))
            return testing::AssertionFailure() << field.place << " is not on the screen";
        // The pointer goes over the field, as for the user's click there.
        if (wxGetMousePosition() != entry->ClientToScreen(TextPoint(entry))) vxtest::MovePointerTo(entry, TextPoint(entry));
        // Without a window manager a click does not move the keyboard focus:
        // the focus is put where a click puts it.
        if (wxWindow::FindFocus() != entry) entry->SetFocus();
        if (!Holds([entry] { return wxWindow::FindFocus() == entry; }))
            return testing::AssertionFailure() << field.place << " takes no focus";
        // A user types once the window has shown what the last step did.
        Flush();
        vxtest::LetInputArrive();
        vxtest::TypeOverSelection(text);
        if (!Holds([&] { return vxtest::ShownText(entry) == text; }))
            return testing::AssertionFailure() << field.place << ": typed \"" << text << "\", GTK holds \""
                                               << vxtest::ShownText(entry) << "\"";
        return testing::AssertionSuccess();
    }

    // Leaves the field as the walk's way says; false when that could not be done.
    testing::AssertionResult LeaveField(const Field& field, Leave leave)
    {
        wxWindow* entry = field.entry;
        switch (leave) {
        case Leave::Tab:
            vxtest::TypeTab();
            if (Holds([entry] { return wxWindow::FindFocus() != entry; })) break;
            return testing::AssertionFailure() << "Tab left the focus in " << field.place;
        case Leave::Click: {
            // The same field beside for every value, while a click reaches it.
            if (!clickTarget || !clickTarget->IsShownOnScreen() || !Reaches(clickTarget))
                clickTarget = OtherFieldOf(field);
            wxWindow* other = clickTarget;
            if (!other) return testing::AssertionFailure() << "no other field to click beside " << field.place;
            vxtest::ClickQuickly(other, TextPoint(other));
            if (Holds([other] { return wxWindow::FindFocus() == other; })) break;
            return testing::AssertionFailure() << "a click on " << apptest::FieldPlace(other, "", 0)
                                               << " left the focus in " << field.place;
        }
        case Leave::Menu: {
            // The views' layout chosen again: a command that leaves the focus
            // in the field and changes nothing of the scene by itself.
            const int id = cmd::PanelLayoutFirst + static_cast<int>(frame->panelLayout.value);
            wxMenu* menu = nullptr;
            if (!frame->GetMenuBar()->FindItem(id, &menu) || !menu)
                return testing::AssertionFailure() << "the Panel menu has no item " << id;
            menu->SendEvent(id);
            Flush();
            break;
        }
        }
        Flush();
        return testing::AssertionSuccess();
    }

    // Whether a user can type into the field now: a row's choice may have
    // hidden it, or the window disabled it (a colour key moved away from
    // the index the field edits).
    static bool InReach(const Field& field) { return field.entry->IsShownOnScreen() && field.entry->IsEnabled(); }

    // Types the text, leaves the field and checks what the program made of
    // it; false when the field is out of reach or could not be typed into.
    bool TypeAndCheck(const Field& field, const wxString& typed, Leave leave, const char* what)
    {
        SCOPED_TRACE(std::string(what) + " \"" + typed.utf8_string() + "\" left by " + LeaveName(leave));
        if (!InReach(field)) {
            outOfReach.insert(field.place);
            return false;
        }
        const wxString before = field.model();
        const std::string savedBefore = SavedBefore();
        CommandHistory_cls& history = GetCommandHistory();
        const int32_t position = history.GetPosition();
        const size_t messages = vxtest::Ui().Messages().size();
        if (const testing::AssertionResult typedIn = TypeOver(field, typed); !typedIn) {
            ADD_FAILURE() << typedIn.message();
            return false;
        }
        if (const testing::AssertionResult left = LeaveField(field, leave); !left) {
            ADD_FAILURE() << left.message();
            return false;
        }
        ++commits;

        // GTK shows what the model holds.
        wxWindow* entry = field.entry;
        const bool agree = Holds([&] { return vxtest::ShownText(entry) == field.model(); });
        EXPECT_TRUE(agree) << field.place << ": GTK holds \"" << vxtest::ShownText(entry) << "\", the model \""
                           << field.model() << "\"";
        const wxString after = field.model();
        // What was typed reached the model: a value it did not hold moved
        // it, unless the owner refused it and said so.
        wxString typedAs = typed;
        if (field.kind == Field::Number || field.kind == Field::Integer) {
            double value = 0.0;
            typed.ToCDouble(&value);
            if (field.min < field.max) value = std::clamp(value, field.min, field.max);
            typedAs = NumberText(field, value);
        }
        if (typedAs != before && vxtest::Ui().Messages().size() == messages)
            EXPECT_NE(after, before) << field.place << " ignored the typed value: the model still holds \"" << before
                                     << "\"";
        // No undo step for a value the model held; a change makes one (that
        // it is one, a single Undo shows: see TypeUndoAndTypeAgain), unless
        // the field is a setting no edit of which is undone (the render
        // settings, the preferences, a view's own camera).
        if (after == before)
            EXPECT_EQ(history.GetPosition(), position) << field.place << ": a value the model held already made undo steps";
        else
            (history.GetPosition() == position ? noStep : stepped).insert(field.place);
        // The save writes the change, and only a change, unless the field's
        // value is no part of any file (the snapshot counter, the play speed).
        lastSaved = SavedText();
        const bool savedChanged = *lastSaved != savedBefore;
        if (after == before)
            EXPECT_FALSE(savedChanged) << field.place << ": the save changed with a value the model held";
        else
            (savedChanged ? saved : notSaved).insert(field.place);
        return true;
    }

    // A new value committed, taken back by Undo, and typed again: the Undo
    // takes back exactly the edit, and the same value typed again is an edit
    // again (the field does not take it for the value it had before).
    bool TypeUndoAndTypeAgain(const Field& field, Leave leave)
    {
        const wxString other = OtherValue(field);
        const std::string savedBefore = SavedBefore();
        const int32_t position = GetCommandHistory().GetPosition();
        if (!TypeAndCheck(field, other, leave, "a new value")) return false;
        // A setting outside the undo history has nothing to undo: an Undo
        // would take back another field's edit.
        if (GetCommandHistory().GetPosition() != position) {
            WidgetCommon_cls::PostCommandEvent(frame, cmd::Undo);
            Flush();
            wxWindow* entry = field.entry;
            EXPECT_TRUE(Holds([&] { return vxtest::ShownText(entry) == field.model(); }))
                << field.place << " after Undo: GTK holds \"" << vxtest::ShownText(entry) << "\", the model \""
                << field.model() << "\"";
            EXPECT_EQ(GetCommandHistory().GetPosition(), position) << field.place << ": the edit was more than one step";
            lastSaved = SavedText();
            EXPECT_TRUE(*lastSaved == savedBefore) << field.place << ": after Undo the save differs from before the edit";
        }
        return TypeAndCheck(field, other, leave, "the value undone");
    }

    // Every value of the walk into one field, each left the same way; then
    // the field gets its first value back.
    void Walk(const Field& field, Leave leave)
    {
        SCOPED_TRACE(field.place);
        clickTarget = nullptr;
        lastSaved.reset();
        BringIntoSight(field.entry);
        const vxtest::KeyboardGrab grab(wxGetTopLevelParent(field.entry));
        ASSERT_TRUE(grab.IsHeld());
        ASSERT_TRUE(vxtest::QuickInputUsable()) << "the X server has no test extension";
        const wxString start = field.model();
        std::vector<wxString> done;
        const auto once = [&](const wxString& text, const char* what) {
            if (std::find(done.begin(), done.end(), text) != done.end()) return true;
            done.push_back(text);
            return TypeAndCheck(field, text, leave, what);
        };
        const bool reached = once(start, "the value it shows") && once(wxT("0"), "0") &&
                             once(field.built, "the value it was built with") && TypeUndoAndTypeAgain(field, leave) &&
                             once(wxString(), "an empty text") &&
                             (field.kind != Field::Text || once(wxT("Ab Cd  Ef"), "a text with blanks")) &&
                             (field.kind != Field::Path ||
                              once(wxString::FromUTF8((dir / "run one" / "a b.txt").string()), "a path with blanks"));
        if (reached && field.model() != start) TypeAndCheck(field, start, leave, "its first value again");
    }

    // The walk over the first or the second half of the fields (half 0 or
    // 1), each a window of its own.
    void WalkHalfOfTheFields(Leave leave, size_t half)
    {
        EXPECT_GT(fields.size(), 150u) << "the rows and tool windows show their fields";
        // A fault common to many fields shows in the first few; each failed
        // check waits for what never comes, so the walk stops there.
        constexpr int kFailedFieldsShown = 3;
        int failedFields = 0;
        const size_t middle = fields.size() / 2;
        for (size_t i = half == 0 ? 0 : middle; i < (half == 0 ? middle : fields.size()); ++i) {
            const Field& field = fields[i];
            const int failuresBefore = FailureCount();
            Walk(field, leave);
            if (FailureCount() > failuresBefore && ++failedFields == kFailedFieldsShown) {
                ADD_FAILURE() << "the walk stops after " << kFailedFieldsShown << " fields with faults";
                return;
            }
        }
        // A field whose changes make undo steps makes one for every change,
        // and one whose changes reach the save has every change saved.
        const auto both = [](const std::set<std::string>& a, const std::set<std::string>& b) {
            std::string text;
            for (const std::string& place : a)
                if (b.count(place)) text += "\n  " + place;
            return text;
        };
        const std::string skipped = both(noStep, stepped);
        EXPECT_TRUE(skipped.empty()) << "a change of a field that makes undo steps made none:" << skipped;
        const std::string unsaved = both(notSaved, saved);
        EXPECT_TRUE(unsaved.empty()) << "a change of a field whose changes are saved was not saved:" << unsaved;
        const auto list = [](const std::set<std::string>& places) {
            std::string text;
            for (const std::string& place : places) text += "\n  " + place;
            return text;
        };
        std::printf("Settings outside the undo history:%s\nValues in no file:%s\n", list(noStep).c_str(),
                    list(notSaved).c_str());
        std::printf("%d commits into %zu of the %zu fields, %zu of them out of reach at a turn\n", commits,
                    half == 0 ? middle : fields.size() - middle, fields.size(), outOfReach.size());
    }

    static int FailureCount()
    {
        const testing::TestResult* result = testing::UnitTest::GetInstance()->current_test_info()->result();
        int failures = 0;
        for (int i = 0; i < result->total_part_count(); ++i) failures += result->GetTestPartResult(i).failed() ? 1 : 0;
        return failures;
    }

    std::vector<Field> fields;
    wxWindow* clickTarget = nullptr;
    std::optional<std::string> lastSaved;
    std::set<std::string> noStep, stepped;
    std::set<std::string> notSaved, saved;
    std::set<std::string> outOfReach;
    int commits = 0;
};

// Each way of leaving a field, and each half of the fields, is a suite of
// its own, so that the walks may run side by side.
using TypedValuesLeftWithTab = TypedValuesAreTaken;
using TypedValuesLeftWithTabInLaterFields = TypedValuesAreTaken;
using TypedValuesLeftByAClick = TypedValuesAreTaken;
using TypedValuesLeftByAClickInLaterFields = TypedValuesAreTaken;
using TypedValuesLeftByAMenuCommand = TypedValuesAreTaken;
using TypedValuesLeftByAMenuCommandInLaterFields = TypedValuesAreTaken;

TEST_F(TypedValuesLeftWithTab, AreTakenInTheFirstHalfOfTheFields) { WalkHalfOfTheFields(Leave::Tab, 0); }
TEST_F(TypedValuesLeftWithTabInLaterFields, AreTakenInTheSecondHalfOfTheFields) { WalkHalfOfTheFields(Leave::Tab, 1); }
TEST_F(TypedValuesLeftByAClick, AreTakenInTheFirstHalfOfTheFields) { WalkHalfOfTheFields(Leave::Click, 0); }
TEST_F(TypedValuesLeftByAClickInLaterFields, AreTakenInTheSecondHalfOfTheFields)
{
    WalkHalfOfTheFields(Leave::Click, 1);
}
TEST_F(TypedValuesLeftByAMenuCommand, AreTakenInTheFirstHalfOfTheFields) { WalkHalfOfTheFields(Leave::Menu, 0); }
TEST_F(TypedValuesLeftByAMenuCommandInLaterFields, AreTakenInTheSecondHalfOfTheFields)
{
    WalkHalfOfTheFields(Leave::Menu, 1);
}

} // namespace
