// Text typed into a field is taken for the item the window showed when it
// was typed, however the window then moves to another item. The controls
// that move a window to another item are found in the running program's
// windows (every tool window open, one row of every kind in the filter
// column, two cameras): a pick in an icon row, the buttons beside it, the
// rows of the filter column, an entry of a choice, a spin control's arrows,
// a slider's wheel. Each is used by real X input; a choice, spin control or
// slider moves its window on when the typed fields then edit other
// variables or their window names another item, while an icon row, its
// buttons and the filter rows pick items by what they are. For each such
// control a value is typed into a field of each window it moved, and the
// control is used again (to another item) with the caret still in the
// field; File > Save project then holds the lines the same value left with
// Tab writes, in the same item (after one Edit > Undo when the control made
// a step of its own after it took the typing, as "-" does).
#include <algorithm>
#include <cstdio>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/menu.h>
#include <wx/scrolwin.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>

#include "FieldWalkKit.h"
#include "core/CFormat.h"
#include "core/CommandHistory.h"
#include "filters/FilterGUI.h"
#include "scene/CameraPathCtrl.h"
#include "support/GtkLookUp.h"
#include "support/KeptLines.h"
#include "support/QuickInput.h"
#include "support/RealInput.h"
#include "support/ShownText.h"
#include "widgets/IconSelector.h"

namespace {

namespace fs = std::filesystem;
using apptest::Flush;
using Item = NumericalInputItem_cls;

// A number or text field of a form.
struct TypedField {
    Item* item = nullptr;
    wxWindow* entry = nullptr;
    std::string place;
};

bool IsTypedKind(int32_t type)
{
    switch (type) {
    case Item::kInt:
    case Item::kInt2:
    case Item::kSpin:
    case Item::kSpinNoTab:
    case Item::kFloat:
    case Item::kDouble:
    case Item::kString:
        return true;
    default:
        return false;
    }
}

bool IsWholeKind(int32_t type)
{
    return type == Item::kInt || type == Item::kInt2 || type == Item::kSpin || type == Item::kSpinNoTab;
}

// What the fields edit and show at one moment, and the windows' titles.
struct Look {
    struct Shown {
        const void* var;
        wxString text;
    };
    std::map<wxWindow*, Shown> fields;
    std::map<wxWindow*, wxString> titles;
};

// A control that may move a window to another item.
struct Mover {
    enum Kind { Icons, Button, Row, Choice, Spin, Slider };
    Kind kind = Icons;
    wxWeakRef<wxWindow> control;
    std::string place;
};

const char* KindName(Mover::Kind kind)
{
    switch (kind) {
    case Mover::Icons: return "an icon row's cell";
    case Mover::Button: return "a button beside an icon row";
    case Mover::Row: return "a row of the filter column";
    case Mover::Choice: return "an entry of a choice's list";
    case Mover::Spin: return "a spin control's arrow";
    default: return "a slider turned by the wheel";
    }
}


class ItemSwitchTakesTypedText : public apptest::EveryFieldWindow {
protected:
    void SetUp() override
    {
        EveryFieldWindow::SetUp();
        if (IsSkipped()) return;
        AddEveryRowKind();
        OpenEveryToolWindow();
        // Two cameras, so that the camera dialog's "Active Path" has one to pick.
        frame->GetCameraPaths().GetList()->AddCamera();
        Flush();
        project = dir / "moves.nbp";
        ASSERT_TRUE(frame->SaveProject(apptest::Name(project), true));
        GetCommandHistory().Clear();
    }

    // Every number and text field of the shown forms.
    static std::vector<TypedField> Fields()
    {
        std::vector<TypedField> fields;
        for (MultiNumericalInputsBase_cls* form : apptest::ShownForms())
            for (Item& item : form->items) {
                wxString text;
                if (!IsTypedKind(item.type) || !item.control || !apptest::ModelText(item, text)) continue;
                if (!apptest::IsShownInItsWindow(item.control)) continue;
                wxString label = item.label;
                if (label.empty() && item.inGroup && item.groupHeader >= 0 &&
                    item.groupHeader < static_cast<int32_t>(form->items.size()))
                    label = form->items[static_cast<size_t>(item.groupHeader)].label +
                            wxString::Format(wxT(" #%d"), static_cast<int>(&item - form->items.data()) -
                                                              item.groupHeader);
                fields.push_back({&item, item.control, apptest::FieldPlace(item.control, label, item.type)});
            }
        return fields;
    }

    static Look LookNow()
    {
        Look look;
        for (const TypedField& field : Fields())
            look.fields[field.entry] = {field.item->var, vxtest::ShownText(field.entry)};
        for (wxWindow* top : apptest::ShownTopWindows()) look.titles[top] = top->GetLabel();
        return look;
    }

    // The controls of the windows that may move a window to another item.
    std::vector<Mover> Movers()
    {
        std::vector<Mover> movers;
        for (wxWindow* top : apptest::ShownTopWindows())
            apptest::ForEachWindow(top, [&](wxWindow* window) {
                if (!apptest::IsShownInItsWindow(window)) return;
                Mover mover;
                mover.control = window;
                if (auto* icons = dynamic_cast<IconSelector_cls*>(window)) {
                    // The buttons beside the row, its list's "+" and "-":
                    // the first before the row's pick, so that the list
                    // holds items to pick, the last after it.
                    std::vector<Mover> buttons;
                    for (wxWindow* sibling : icons->GetParent()->GetChildren())
                        if (auto* button = dynamic_cast<wxButton*>(sibling))
                            buttons.push_back({Mover::Button, button,
                                               apptest::FieldPlace(button, button->GetLabel(), Item::kButton)});
                    movers.insert(movers.end(), buttons.begin(), buttons.end() - (buttons.empty() ? 0 : 1));
                    movers.push_back({Mover::Icons, icons, apptest::FieldPlace(icons, wxString(), Item::kIcons)});
                    if (!buttons.empty()) movers.push_back(buttons.back());
                    return;
                } else if (top == frame && FilterGUI_cls::FindByPanel(window)) {
                    // Every row is picked alike: one stands for them all.
                    if (std::any_of(movers.begin(), movers.end(), [](const Mover& m) { return m.kind == Mover::Row; }))
                        return;
                    mover.kind = Mover::Row;
                } else if (auto* choice = dynamic_cast<wxChoice*>(window); choice && choice->GetCount() > 1) {
                    mover.kind = Mover::Choice;
                } else if (dynamic_cast<wxSpinCtrl*>(window)) {
                    mover.kind = Mover::Spin;
                } else if (dynamic_cast<wxSlider*>(window)) {
                    mover.kind = Mover::Slider;
                } else {
                    return;
                }
                mover.place = apptest::FieldPlace(window, wxString(), -1);
                movers.push_back(mover);
            });
        // Icon rows and their buttons first.
        std::stable_partition(movers.begin(), movers.end(),
                              [](const Mover& m) { return m.kind == Mover::Icons || m.kind == Mover::Button; });
        return movers;
    }

    // The window comes onto the screen, its pages chosen and the columns
    // around it scrolled to it, above the others; away from `clear` (a
    // control of another window that must stay in sight).
    static void BringIntoSight(wxWindow* window, wxWindow* clear = nullptr)
    {
        for (wxWindow* at = window; at && !at->IsTopLevel(); at = at->GetParent())
            if (auto* column = dynamic_cast<wxScrolledWindow*>(at->GetParent())) {
                int unitX = 0, unitY = 0;
                column->GetScrollPixelsPerUnit(&unitX, &unitY);
                const wxRect shown(wxPoint(0, 0), column->GetClientSize());
                const wxRect place(column->ScreenToClient(window->GetScreenPosition()), window->GetSize());
                if (unitY > 0 && !shown.Contains(place)) {
                    const int top = column->GetViewStart().y * unitY + place.y - 4;
                    column->Scroll(-1, std::max(0, top / unitY));
                    Flush();
                }
            }
        for (wxWindow* at = window; at && !at->IsTopLevel(); at = at->GetParent())
            if (auto* book = dynamic_cast<wxBookCtrlBase*>(at->GetParent()))
                if (const int page = book->FindPage(at); page != wxNOT_FOUND && book->GetSelection() != page)
                    book->SetSelection(static_cast<size_t>(page));
        Flush();
        wxWindow* top = wxGetTopLevelParent(window);
        if (!top) return;
        const wxRect screen = wxGetClientDisplayRect();
        wxRect place = top->GetScreenRect();
        wxPoint to(std::max(screen.x, std::min(place.x, screen.GetRight() - place.width)),
                   std::max(screen.y, std::min(place.y, screen.GetBottom() - place.height)));
        if (clear && wxGetTopLevelParent(clear) != top) {
            const wxRect keep = clear->GetScreenRect();
            if (wxRect(to, place.GetSize()).Intersects(keep))
                to.x = keep.GetLeft() - screen.x > screen.GetRight() - keep.GetRight() ? screen.x
                                                                                         : screen.GetRight() - place.width;
        }
        if (to != place.GetPosition()) EXPECT_TRUE(vxtest::MoveWindowTo(top, to));
        top->Raise();
        Flush();
    }

    // Whether GTK shows the list of the choice.
    static bool ListShown(wxWindow* choice)
    {
        using GetProperty = void (*)(void*, const char*, ...);
        static const auto get = vxtest::LookUpGtk<GetProperty>("g_object_get");
        int shown = 0;
        if (get && choice->GetHandle()) get(choice->GetHandle(), "popup-shown", &shown, nullptr);
        return shown != 0;
    }

    // A point of the window's own background, where none of its controls lies.
    static wxPoint BlankPoint(wxWindow* window, bool& found)
    {
        const wxSize size = window->GetClientSize();
        for (int y = 1; y < size.y; y += 2)
            for (int x = 1; x < size.x; x += 2) {
                const wxPoint at(x, y);
                if (std::none_of(window->GetChildren().begin(), window->GetChildren().end(),
                                 [&](wxWindow* child) { return child->IsShown() && child->GetRect().Contains(at); }))
                    return at;
            }
        found = false;
        return wxPoint();
    }

    // The point of the control a user clicks, in its client area.
    wxPoint ClickPoint(const Mover& mover, bool forward, bool& usable)
    {
        wxWindow* control = mover.control.get();
        const wxSize size = control->GetClientSize();
        usable = true;
        switch (mover.kind) {
        case Mover::Icons: {
            auto* icons = static_cast<IconSelector_cls*>(control);
            const int32_t count = icons->GetCellCount();
            if (count < 2) usable = false;
            const int32_t cell = (icons->GetSelection() + (forward ? 1 : count - 1)) % std::max(count, 1);
            return wxPoint(cell * IconSelector_cls::kCellSize + IconSelector_cls::kCellSize / 2, size.y / 2);
        }
        case Mover::Row:
            return BlankPoint(control, usable);
        default:
            return wxPoint(size.x / 2, size.y / 2);
        }
    }

    // The filter row a pick goes to: the one the walk names.
    wxWindow* RowToPick() { return rowTarget.get(); }

    // Whether a click at the point of the window would land there: no window
    // around it cuts it off (a row scrolled out of its column).
    static bool IsUnclipped(wxWindow* window, const wxPoint& at)
    {
        const wxPoint screen = window->ClientToScreen(at);
        for (wxWindow* up = window; up; up = up->IsTopLevel() ? nullptr : up->GetParent())
            if (!up->GetScreenRect().Contains(screen)) return false;
        return true;
    }

    // Uses the control once as a user does, through the X server: the next
    // item (a cell to the right, a notch down, "+") or the one before.
    // False when it cannot be used now.
    bool Use(const Mover& mover, bool forward, wxWindow* keepInSight = nullptr)
    {
        wxWindow* control = mover.control.get();
        if (!control || !control->IsEnabled()) return false;
        if (mover.kind == Mover::Row) control = RowToPick();
        if (!control) return false;
        // The field typed into stays in sight where it can, the control
        // comes into sight (a column scrolls to it) whatever.
        if (keepInSight) BringIntoSight(keepInSight, control);
        BringIntoSight(control);
        if (!control->IsShownOnScreen()) return false;
        bool usable = true;
        Mover picked = mover;
        picked.control = control;
        wxPoint at = ClickPoint(picked, forward, usable);
        if (mover.kind == Mover::Spin) at = vxtest::SpinButtonPoint(static_cast<wxSpinCtrl*>(control), forward);
        if (!usable || !IsUnclipped(control, at)) return false;
        switch (mover.kind) {
        case Mover::Choice: {
            // The click gives the choice the keyboard (and may open its
            // list); an arrow key moves to the next entry, Return picks it
            // from an open list.
            auto* choice = static_cast<wxChoice*>(control);
            const int was = choice->GetSelection();
            // The next entry, or the one before at the list's end.
            const bool down = forward ? was + 1 < static_cast<int>(choice->GetCount()) : was <= 0;
            vxtest::ClickAt(control, at);
            const bool listed = ListShown(control);
            vxtest::TypeKeyQuickly(down ? WXK_DOWN : WXK_UP);
            if (listed) vxtest::TypeKeyQuickly(WXK_RETURN);
            if (!vxtest::WaitUntil([&] { return !ListShown(control) && choice->GetSelection() != was; }, 2000))
                return false;
            break;
        }
        case Mover::Slider:
            if (!vxtest::WheelNotchesAt(control, at, 1, !forward)) return false;
            vxtest::LetInputArrive();
            break;
        case Mover::Spin:
            if (!vxtest::ClickSpinButton(static_cast<wxSpinCtrl*>(control), forward)) return false;
            break;
        default:
            vxtest::ClickAt(control, at);
            break;
        }
        Flush();
        return true;
    }

    // Uses the control; a question it asks ("Remove Item ?") is answered
    // Yes, as the user who chose "-" answers it.
    bool UseAnsweringYes(const Mover& mover, bool forward, wxWindow* keepInSight = nullptr)
    {
        asking = true;
        vxtest::Ui().QueueAnswer([this] { return asking ? wxID_YES : wxID_NO; });
        const bool used = Use(mover, forward, keepInSight);
        asking = false;
        return used;
    }

    std::string Saved()
    {
        EXPECT_TRUE(frame->SaveProject(apptest::Name(project), true));
        return vxtest::ReadFileBytes(project);
    }

    // File > Save project, as the user chooses it: the command takes the
    // field being typed in first. What it holds then is read as every other
    // save here writes it.
    std::string SavedByTheMenu()
    {
        const fs::path chosen = dir / "chosen.nbp";
        fs::remove(chosen);
        fileAnswer = apptest::Name(chosen);
        wxMenu* menu = nullptr;
        EXPECT_NE(frame->GetMenuBar()->FindItem(cmd::SaveProject, &menu), nullptr);
        if (menu) menu->SendEvent(cmd::SaveProject);
        Flush();
        fileAnswer.clear();
        return Saved();
    }

    void ChooseUndo()
    {
        wxMenu* menu = nullptr;
        if (frame->GetMenuBar()->FindItem(cmd::Undo, &menu) && menu) menu->SendEvent(cmd::Undo);
        Flush();
    }

    // A value the field can show that its model does not hold.
    static wxString OtherValue(const TypedField& field)
    {
        wxString now;
        apptest::ModelText(*field.item, now);
        if (field.item->type == Item::kString) return now + wxT("Q");
        double value = 0.0;
        now.ToCDouble(&value);
        double min = field.item->min, max = field.item->max;
        if (auto* spin = dynamic_cast<wxSpinCtrl*>(field.entry)) {
            min = spin->GetMin();
            max = spin->GetMax();
        }
        const bool whole = IsWholeKind(field.item->type);
        const auto text = [&](double v) {
            if (min < max) v = std::clamp(v, min, max);
            return whole ? wxString(FormatC("%d", static_cast<int32_t>(v))) : wxString(FormatC("%g", v));
        };
        double step = min < max ? (max - min) / 7.0 : 0.25 * (std::abs(value) + 1.0);
        if (whole) step = std::max(1.0, std::floor(step));
        return text(value + step) != now ? text(value + step) : text(value - step);
    }

    testing::AssertionResult TypeInto(const TypedField& field, const wxString& text, wxWindow* keepInSight)
    {
        wxWindow* entry = field.entry;
        BringIntoSight(entry, keepInSight);
        if (!entry->IsShownOnScreen() || !entry->IsEnabled())
            return testing::AssertionFailure() << field.place << " is out of reach";
        vxtest::MovePointerTo(entry, wxPoint(std::max(4, entry->GetClientSize().x / 4), entry->GetClientSize().y / 2));
        // Without a window manager a click does not move the keyboard focus.
        if (wxWindow::FindFocus() != entry) entry->SetFocus();
        if (!vxtest::WaitUntil([entry] { return wxWindow::FindFocus() == entry; }, 5000))
            return testing::AssertionFailure() << field.place << " takes no focus";
        Flush();
        vxtest::LetInputArrive();
        vxtest::TypeOverSelection(text);
        if (!vxtest::WaitUntil([&] { return vxtest::ShownText(entry) == text; }, 5000))
            return testing::AssertionFailure() << field.place << ": typed \"" << text << "\", GTK shows \""
                                               << vxtest::ShownText(entry) << "\"";
        return testing::AssertionSuccess();
    }

    // Whether the control picks items by what it is: an icon row, the
    // buttons beside it, a row of the filter column. A choice, spin control
    // or slider moves its window on only where using it shows another item.
    static bool PicksItems(const Mover& mover)
    {
        return mover.kind == Mover::Icons || mover.kind == Mover::Button || mover.kind == Mover::Row;
    }

    // The fields that show another item after the control was used: they
    // edit other variables, or their window names another item. For a
    // control that picks items, the fields that changed at all, else the
    // fields of its window's other forms.
    std::vector<TypedField> Moved(const Mover& mover, const Look& before, const Look& after)
    {
        std::vector<wxWindow*> renamed;
        // The main window's title names the project and the data, no item.
        for (const auto& [top, title] : after.titles)
            if (auto was = before.titles.find(top); top != frame && was != before.titles.end() && was->second != title)
                renamed.push_back(top);
        std::vector<TypedField> moved, changed;
        for (const TypedField& field : Fields()) {
            if (field.entry == mover.control.get()) continue;
            const auto was = before.fields.find(field.entry);
            const auto now = after.fields.find(field.entry);
            if (was == before.fields.end() || now == after.fields.end()) continue;
            const bool renamedWindow =
                std::find(renamed.begin(), renamed.end(), wxGetTopLevelParent(field.entry)) != renamed.end();
            if (was->second.var != now->second.var || renamedWindow)
                moved.push_back(field);
            else if (was->second.text != now->second.text)
                changed.push_back(field);
        }
        if (!PicksItems(mover)) return moved;
        // The fields that only show other values come before the ones that
        // edit another variable or stand in a renamed window: the check
        // takes the last first.
        moved.insert(moved.begin(), changed.begin(), changed.end());
        if (moved.empty())
            for (const TypedField& field : Fields())
                if (wxGetTopLevelParent(field.entry) == wxGetTopLevelParent(mover.control.get()) &&
                    field.entry->GetParent() != mover.control->GetParent())
                    moved.push_back(field);
        return moved;
    }

    // Uses the control forward; the fields it moved, none when it moved none.
    std::vector<TypedField> Probe(const Mover& mover)
    {
        const Look before = LookNow();
        if (!UseAnsweringYes(mover, true)) return {};
        return Moved(mover, before, LookNow());
    }

    // The rows of the filter column, picked one after another. A window
    // that a pick moves (the texture window follows a textured row, the
    // advanced settings every row) is checked once a second row has moved
    // it: typed into at that row's item, then the first row picked.
    void WalkRows(const Mover& mover)
    {
        std::vector<wxWeakRef<wxWindow>> rows;
        for (wxWindow* child : mover.control->GetParent()->GetChildren())
            if (FilterGUI_cls::FindByPanel(child) && child->IsShown()) rows.push_back(child);
        std::map<wxWindow*, wxWeakRef<wxWindow>> lastRowOf;
        std::vector<wxWindow*> checkedWindows;
        for (const wxWeakRef<wxWindow>& row : rows) {
            if (!row) continue;
            rowTarget = row.get();
            const std::vector<TypedField> moved = Probe(mover);
            std::map<wxWindow*, std::vector<TypedField>> byWindow;
            for (const TypedField& field : moved) byWindow[wxGetTopLevelParent(field.entry)].push_back(field);
            for (const auto& [window, fields] : byWindow) {
                const auto last = lastRowOf.find(window);
                if (last != lastRowOf.end() && last->second &&
                    std::find(checkedWindows.begin(), checkedWindows.end(), window) == checkedWindows.end()) {
                    checkedWindows.push_back(window);
                    found += "\n  " + std::string(KindName(mover.kind)) + ", for " +
                             window->GetLabel().utf8_string();
                    backRow = last->second;
                    CheckTypedValueStays(mover, fields);
                    // The walk goes on from the row it came back to.
                    rowTarget = row.get();
                    UseAnsweringYes(mover, true);
                }
                lastRowOf[window] = row;
            }
        }
    }


    // Types into a field the control moved and uses the control again
    // (back to the item before) with the caret in the field; the save then
    // holds the value in the lines the same value left with Tab writes.
    // False when no field it moved could be typed into and saved.
    bool CheckTypedValueStays(const Mover& mover, const std::vector<TypedField>& moved)
    {
        int tries = 0;
        // The last first: a form's first field may be the cursor that opens
        // the others (a colour key's index), which a value typed there moves.
        for (auto at = moved.rbegin(); at != moved.rend(); ++at) {
            const TypedField& field = *at;
            if (++tries > 4) break;
            if (!field.entry->IsEnabled() || field.item->type == Item::kString) continue;
            SCOPED_TRACE(field.place + ", then " + KindName(mover.kind) + " " + mover.place);
            const wxString value = OtherValue(field);
            const std::string before = Saved();
            CommandHistory_cls& history = GetCommandHistory();
            const int32_t position = history.GetPosition();
            if (!TypeInto(field, value, mover.control.get())) continue;
            vxtest::TypeTab();
            Flush();
            const std::string tabbed = Saved();
            if (history.GetPosition() != position) ChooseUndo();
            if (tabbed == before) continue; // the project keeps no value of this field
            if (Saved() != before) {
                ADD_FAILURE() << "Edit > Undo did not take back " << field.place;
                return true;
            }
            // The Undo may leave the field out of reach (a colour key's
            // index typed elsewhere): the next field then.
            if (!TypeInto(field, value, mover.control.get())) continue;
            if (mover.kind == Mover::Row) rowTarget = backRow;
            if (!UseAnsweringYes(mover, false, field.entry)) {
                ADD_FAILURE() << KindName(mover.kind) << " " << mover.place << " could not be used again";
                return true;
            }
            ++checked;
            std::string why;
            if (vxtest::HoldsEdit(before, tabbed, SavedByTheMenu(), why)) return true;
            // The control made a step of its own after taking the typing.
            ChooseUndo();
            std::string whyAfterUndo;
            EXPECT_TRUE(vxtest::HoldsEdit(before, tabbed, Saved(), whyAfterUndo))
                << "\"" << value << "\" typed into " << field.place << ", then " << KindName(mover.kind) << " "
                << mover.place << " used with the caret in the field: in the project File > Save project wrote, "
                << why << " (nor after one Edit > Undo)";
            return true;
        }
        return false;
    }

    // Every control of these kinds in the windows, used once; for each that
    // moved a window on, the check, with a field of each window it moved
    // (the control is used forward again before each further window).
    void Walk(const std::vector<Mover::Kind>& kinds)
    {
        for (const Mover& mover : Movers()) {
            if (std::find(kinds.begin(), kinds.end(), mover.kind) == kinds.end()) continue;
            if (!mover.control || !mover.control->IsEnabled()) continue;
            if (mover.kind == Mover::Row) {
                WalkRows(mover);
                continue;
            }
            std::vector<TypedField> moved = Probe(mover);
            if (moved.empty()) continue;
            found += "\n  " + std::string(KindName(mover.kind)) + " " + mover.place;
            std::vector<wxWindow*> windows;
            for (const TypedField& field : moved)
                if (std::find(windows.begin(), windows.end(), wxGetTopLevelParent(field.entry)) == windows.end())
                    windows.push_back(wxGetTopLevelParent(field.entry));
            for (size_t window = 0; window < windows.size(); ++window) {
                if (window > 0) moved = Probe(mover);
                std::vector<TypedField> inWindow;
                for (const TypedField& field : moved)
                    if (wxGetTopLevelParent(field.entry) == windows[window]) inWindow.push_back(field);
                if (!inWindow.empty()) CheckTypedValueStays(mover, inWindow);
            }
        }
        std::printf("%d checks; the controls that moved a window to another item:%s\n", checked, found.c_str());
    }

    fs::path project;
    std::string found;
    int checked = 0;
    wxWeakRef<wxWindow> rowTarget, backRow;
    bool asking = false;
};

// Each kind of control walks in a suite of its own, so that the walks run
// side by side.
using IconRowsAndTheirButtons = ItemSwitchTakesTypedText;
using FilterColumnRowsSpinsAndSliders = ItemSwitchTakesTypedText;
using ChoicesThatPickAnItem = ItemSwitchTakesTypedText;

TEST_F(IconRowsAndTheirButtons, TakeTheTypingBeforeTheyPick)
{
    Walk({Mover::Icons, Mover::Button});
    // The icon rows of the lights, the hot spots and the colour maps at least.
    EXPECT_GE(checked, 3) << "the controls that moved a window to another item:" << found;
}

TEST_F(FilterColumnRowsSpinsAndSliders, TakeTheTypingBeforeTheyPick)
{
    Walk({Mover::Row, Mover::Spin, Mover::Slider});
    // The texture window follows a textured row.
    EXPECT_GE(checked, 1) << "the controls that moved a window to another item:" << found;
}

TEST_F(ChoicesThatPickAnItem, TakeTheTypingBeforeTheyPick)
{
    Walk({Mover::Choice});
    // The camera dialog's "Active Path" at least.
    EXPECT_GE(checked, 1) << "the controls that moved a window to another item:" << found;
}

} // namespace
