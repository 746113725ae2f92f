// A value typed into a field and not yet taken is kept whatever the user does
// next with the caret still there: a click into an empty place of the main
// window (its column below the rows, the view, the time line's strip), the
// view's pick (Shift and a right click) on a light or on empty space, or a
// save or command key typed into the field's own window. The fields are those
// of the windows the Dialog menu opens and of the main window, the first of
// each that a project keeps; for each, the value left with Tab writes the
// lines the save must hold after every other way, in the same item (the
// second light, the second hot spot). Run with and without a window manager:
// with one, the click also moves the keyboard to the main window, and the
// field hears of it while the click's own handler runs.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <GL/glu.h>
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/menu.h>
#include <wx/spinctrl.h>
#include <wx/toplevel.h>

#include "FieldWalkKit.h"
#include "WindowActivation.h"
#include "app/Main.h"
#include "app/ShellLinks.h"
#include "app/TLPanelMemory.h"
#include "core/CFormat.h"
#include "core/CommandHistory.h"
#include "core/Parameter.h"
#include "support/FirstDifferingLine.h"
#include "support/KeptLines.h"
#include "support/QuickInput.h"
#include "support/RealInput.h"
#include "support/ShownText.h"
#include "support/X11Windows.h"
#include "view/MainGLCanvas.h"
#include "widgets/IconSelector.h"

namespace {

namespace fs = std::filesystem;
using apptest::Flush;
using Item = NumericalInputItem_cls;

// What the user does next, the caret still in the field just typed into.
enum class Next { Column, View, TimeLine, PickLight, PickLightNoRow, PickNothing, SaveKey, LayoutKey };

struct NextStep {
    Next next;
    const char* name;
};

const NextStep kNextSteps[] = {
    {Next::Column, "a click on the main window's column below its rows"},
    {Next::View, "a click into the view"},
    {Next::TimeLine, "a click on the time line's strip"},
    {Next::PickLight, "the view's pick (Shift + right click) on the first light"},
    {Next::PickLightNoRow, "the view's pick on the first light, no row of the time line active"},
    {Next::PickNothing, "the view's pick on empty space"},
    {Next::SaveKey, "Ctrl+S typed into the field's window"},
    {Next::LayoutKey, "Alt+2 (a views' layout) typed into the field's window"},
};

// The fields where lost typing was found by hand.
struct NamedField {
    const wxChar* window;
    const wxChar* label;
};
const NamedField kNamedFields[] = {
    {wxT("Light Source Configure"), wxT("emission")},
    {wxT("Hot Spot Configure"), wxT("scale")},
    {wxT("View and Camera Configure"), wxT("View Angle #2")},
};

// A number field of a window, with the item its window shows it for.
struct Row {
    Item* item = nullptr;
    wxWindow* entry = nullptr;
    std::string place;
    wxString label;
    // The icon cell its window shows it for; -1 in a window of no list.
    int32_t cell = -1;
};

class TypingThenElsewhere : public apptest::EveryFieldWindow {
protected:
    void SetUp() override
    {
        EveryFieldWindow::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        OpenEveryToolWindow();
        // Two lights and two hot spots: the second is typed into, the
        // pick takes the first.
        for (const wxChar* title : {wxT("Light Source Configure"), wxT("Hot Spot Configure")}) {
            IconSelector_cls* icons = IconsOf(title);
            ASSERT_NE(icons, nullptr) << title;
            wxButton* plus = nullptr;
            for (wxWindow* sibling : icons->GetParent()->GetChildren())
                if (auto* button = dynamic_cast<wxButton*>(sibling); button && !plus) plus = button;
            ASSERT_NE(plus, nullptr) << title;
            while (icons->GetCellCount() < 2) {
                const int32_t count = icons->GetCellCount();
                ShowWhole(plus, nullptr, wxPoint());
                vxtest::ClickMiddle(plus);
                ASSERT_TRUE(vxtest::WaitUntil([&] { return icons->GetCellCount() > count; })) << title << " \"+\"";
            }
        }
        // The second light stands apart from the first, as a user moves it.
        PickCell(IconsOf(wxT("Light Source Configure")), 1);
        const Row x = RowLabelled(wxT("Light Source Configure"), wxT("x"), 1);
        ASSERT_NE(x.entry, nullptr);
        ASSERT_TRUE(TypeInto(x, wxT("-0.6")));
        vxtest::TypeTab();
        Flush();
        ASSERT_TRUE(frame->SaveProject(apptest::Name(project), true));
        GetCommandHistory().Clear();
    }

    static wxWindow* WindowTitled(const wxString& title)
    {
        for (wxWindow* top : apptest::ShownTopWindows())
            if (top->GetLabel() == title) return top;
        return nullptr;
    }
    static IconSelector_cls* IconsOf(wxWindow* top)
    {
        IconSelector_cls* icons = nullptr;
        if (top)
            apptest::ForEachWindow(top, [&](wxWindow* window) {
                if (!icons) icons = dynamic_cast<IconSelector_cls*>(window);
            });
        return icons;
    }
    static IconSelector_cls* IconsOf(const wxString& title) { return IconsOf(WindowTitled(title)); }

    // The window comes whole onto the screen, above the others, and off the
    // screen point `keep` of another window (its own icon rows and fields
    // stay where a click reaches them).
    static void ShowWhole(wxWindow* control, wxWindow* keepWindow, const wxPoint& keep)
    {
        wxWindow* top = wxGetTopLevelParent(control);
        const wxRect screen = wxGetClientDisplayRect();
        const wxRect place = top->GetScreenRect();
        wxPoint to(std::max(screen.x, std::min(place.x, screen.GetRight() - place.width)),
                   std::max(screen.y, std::min(place.y, screen.GetBottom() - place.height)));
        if (keepWindow && wxGetTopLevelParent(keepWindow) != top && wxRect(to, place.GetSize()).Contains(keep))
            to.x = keep.x - screen.x > screen.GetRight() - keep.x ? screen.x : screen.GetRight() - place.width;
        if (to != place.GetPosition()) EXPECT_TRUE(vxtest::MoveWindowTo(top, to));
        top->Raise();
        Flush();
    }

    // A click on the item's icon, as a user picks the item to type into
    // (its time line row becomes the active one).
    static void PickCell(IconSelector_cls* icons, int32_t cell)
    {
        if (!icons || cell < 0) return;
        ShowWhole(icons, nullptr, wxPoint());
        vxtest::ClickQuickly(icons, wxPoint(cell * IconSelector_cls::kCellSize + IconSelector_cls::kCellSize / 2,
                                            icons->GetClientSize().y / 2));
        EXPECT_TRUE(vxtest::WaitUntil([&] { return icons->GetSelection() == cell; }, 5000)) << "the icon " << cell;
        Flush();
    }

    static bool IsNumberKind(int32_t type)
    {
        return type == Item::kInt || type == Item::kInt2 || type == Item::kSpin || type == Item::kFloat ||
               type == Item::kDouble;
    }

    // The number fields of the window's forms, shown and enabled now.
    static std::vector<Row> NumberFields(wxWindow* top, int32_t cell)
    {
        std::vector<Row> rows;
        for (MultiNumericalInputsBase_cls* form : apptest::ShownForms({top}))
            for (Item& item : form->items) {
                wxString text;
                if (!IsNumberKind(item.type) || !item.control || !item.enabled || !apptest::ModelText(item, text) ||
                    !item.control->IsShownOnScreen() || !item.control->IsEnabled())
                    continue;
                wxString label = item.label;
                if (label.empty() && item.inGroup && item.groupHeader >= 0 &&
                    item.groupHeader < static_cast<int32_t>(form->items.size()))
                    label = form->items[static_cast<size_t>(item.groupHeader)].label +
                            wxString::Format(wxT(" #%d"), static_cast<int>(&item - form->items.data()) -
                                                              item.groupHeader);
                rows.push_back({&item, item.control, apptest::FieldPlace(item.control, label, item.type), label, cell});
            }
        return rows;
    }
    static Row RowLabelled(const wxString& title, const wxString& label, int32_t cell)
    {
        for (const Row& row : NumberFields(WindowTitled(title), cell))
            if (row.label == label) return row;
        return {};
    }

    // A value the field can show that its model does not hold.
    static wxString OtherValue(const Row& row)
    {
        wxString now;
        apptest::ModelText(*row.item, now);
        double value = 0.0;
        now.ToCDouble(&value);
        double min = row.item->min, max = row.item->max;
        if (auto* spin = dynamic_cast<wxSpinCtrl*>(row.entry)) {
            min = spin->GetMin();
            max = spin->GetMax();
        }
        const bool whole = row.item->type != Item::kFloat && row.item->type != Item::kDouble;
        const auto text = [&](double v) {
            if (min < max) v = std::clamp(v, min, max);
            return whole ? wxString(FormatC("%d", static_cast<int32_t>(v))) : wxString(FormatC("%g", v));
        };
        double step = min < max ? (max - min) / 7.0 : 0.25 * (std::abs(value) + 1.0);
        if (whole) step = std::max(1.0, std::floor(step));
        return text(value + step) != now ? text(value + step) : text(value - step);
    }

    // Where a click lands in the field's text.
    static wxPoint TextPoint(wxWindow* field)
    {
        const wxSize size = field->GetClientSize();
        const int buttons = dynamic_cast<wxSpinCtrl*>(field) ? 2 * size.y : 0;
        return wxPoint(std::max(4, (size.x - buttons) / 2), size.y / 2);
    }

    // A click into the field, and the text typed over its own, as a user
    // does: the click gives its window the keyboard where a window manager
    // runs, and the field the focus.
    testing::AssertionResult TypeInto(const Row& row, const wxString& text, bool pickItem = true)
    {
        wxWindow* entry = row.entry;
        if (pickItem) PickCell(IconsOf(wxGetTopLevelParent(entry)), row.cell);
        ShowWhole(entry, nullptr, wxPoint());
        if (!entry->IsShownOnScreen() || !entry->IsEnabled())
            return testing::AssertionFailure() << row.place << " is out of reach";
        vxtest::ClickQuickly(entry, TextPoint(entry));
        // Without a window manager a click does not move the keyboard focus.
        if (!vxtest::WaitUntil([entry] { return wxWindow::FindFocus() == entry; }, 2000)) entry->SetFocus();
        if (!vxtest::WaitUntil([entry] { return wxWindow::FindFocus() == entry; }, 5000))
            return testing::AssertionFailure() << row.place << " takes no focus";
        Flush();
        vxtest::LetInputArrive();
        vxtest::TypeOverSelection(text);
        if (!vxtest::WaitUntil([&] { return vxtest::ShownText(entry) == text; }, 5000))
            return testing::AssertionFailure() << row.place << ": typed \"" << text << "\", GTK shows \""
                                               << vxtest::ShownText(entry) << "\"";
        return testing::AssertionSuccess();
    }

    std::string Saved()
    {
        EXPECT_TRUE(frame->SaveProject(apptest::Name(project), true));
        return vxtest::ReadFileBytes(project);
    }

    // File > Save project as the menu sends it; what it wrote is read as
    // every other save here writes it.
    std::string SavedByTheMenu()
    {
        fileAnswer = apptest::Name(project);
        wxMenu* menu = nullptr;
        EXPECT_NE(frame->GetMenuBar()->FindItem(cmd::SaveProject, &menu), nullptr);
        vxtest::WriteFileBytes(project, "not saved");
        if (menu) menu->SendEvent(cmd::SaveProject);
        Flush();
        fileAnswer.clear();
        return vxtest::ReadFileBytes(project);
    }

    void ChooseUndo()
    {
        wxMenu* menu = nullptr;
        if (frame->GetMenuBar()->FindItem(cmd::Undo, &menu) && menu) menu->SendEvent(cmd::Undo);
        Flush();
    }

    // The lowest point of the window where none of its shown children lies.
    static bool FreePoint(wxWindow* window, wxPoint& at)
    {
        const wxSize size = window->GetClientSize();
        for (int y = size.y - 3; y > 0; y -= 3)
            for (int x = 3; x < size.x - 3; x += 3) {
                const wxPoint point(x, y);
                if (std::none_of(window->GetChildren().begin(), window->GetChildren().end(), [&](wxWindow* child) {
                        return child->IsShown() && !child->IsTopLevel() && child->GetRect().Contains(point);
                    })) {
                    at = point;
                    return true;
                }
            }
        return false;
    }

    MainGLCanvas_cls& View() { return *frame->GetCanvas(0); }

    // Where the view shows the light, in its client area.
    wxPoint LightPoint(int32_t index)
    {
        std::vector<Parameter_cls*> lights;
        frame->GetCore()->GetLights().CollectParameters(lights);
        if (index >= static_cast<int32_t>(lights.size())) return wxPoint(-1, -1);
        const double* p = lights[static_cast<size_t>(index)]->GetValue();
        MainGLCanvas_cls& view = View();
        double wx = 0.0, wy = 0.0, wz = 0.0;
        gluProject(p[0], p[1], p[2], view.modelMatrix, view.projectionMatrix, view.viewport, &wx, &wy, &wz);
        return wxPoint(static_cast<int>(std::lround(wx)), view.GetClientSize().y - static_cast<int>(std::lround(wy)));
    }

    // A click at the point of the main window's part, the field's window
    // moved off it first.
    static void ClickMainWindow(wxWindow* part, const wxPoint& at, const Row& row, unsigned button = 1,
                                int modifiers = 0)
    {
        ShowWhole(row.entry, part, part->ClientToScreen(at));
        vxtest::ClickQuickly(part, at, button, modifiers);
        Flush();
    }

    // A key typed where the keyboard is: in the field's window.
    std::string SaveThen(int key, int modifiers)
    {
        vxtest::TypeKeyQuickly(key, modifiers);
        Flush();
        return SavedByTheMenu();
    }

    // Does the step and answers what the project holds then; a failure when
    // the step could not be done.
    testing::AssertionResult Do(Next next, const Row& row, std::string& saved)
    {
        switch (next) {
        case Next::Column: {
            wxWindow* column = frame->GetControlArea();
            wxPoint at;
            if (!FreePoint(column, at)) return testing::AssertionFailure() << "the column has no free place";
            ClickMainWindow(column, at, row);
            break;
        }
        case Next::View:
            ClickMainWindow(&View(), wxPoint(View().GetClientSize().x / 3, View().GetClientSize().y - 12), row);
            break;
        case Next::TimeLine: {
            // The strip between its start and end marks, away from the current frame's.
            wxWindow* strip = nullptr;
            apptest::ForEachWindow(frame->GetTimeLinePane(), [&](wxWindow* window) {
                if (!strip && dynamic_cast<TLPanelMemory_cls*>(window)) strip = window;
            });
            if (!strip) return testing::AssertionFailure() << "the time line has no strip";
            ClickMainWindow(strip, wxPoint(strip->GetClientSize().x / 3, strip->GetClientSize().y / 2), row);
            break;
        }
        case Next::PickLight:
        case Next::PickLightNoRow:
        case Next::PickNothing: {
            // Drawn as the scene stands now, so the light is where the view shows it.
            View().PaintView();
            const bool light = next != Next::PickNothing;
            const wxPoint at = light ? LightPoint(0) : wxPoint(4, 4);
            if (!wxRect(View().GetClientSize()).Contains(at))
                return testing::AssertionFailure() << "the first light stands outside the view";
            ClickMainWindow(&View(), at, row, 3, wxMOD_SHIFT);
            const wxString hit = light ? wxT(" Hit Light 0") : wxT(" Nothing ");
            if (!vxtest::WaitUntil([&] { return View().GetPickStatus().Contains(hit); }, 5000))
                return testing::AssertionFailure() << "the pick says \"" << View().GetPickStatus() << "\"";
            break;
        }
        case Next::SaveKey: {
            vxtest::WriteFileBytes(project, "not saved");
            fileAnswer = apptest::Name(project);
            vxtest::TypeKeyQuickly('S', wxMOD_CONTROL);
            const bool written = vxtest::WaitUntil([&] { return vxtest::ReadFileBytes(project) != "not saved"; }, 10000);
            fileAnswer.clear();
            if (!written) return testing::AssertionFailure() << "Ctrl+S wrote no project";
            saved = vxtest::ReadFileBytes(project);
            return testing::AssertionSuccess();
        }
        case Next::LayoutKey: {
            const int32_t layout = frame->panelLayout.value;
            vxtest::TypeKeyQuickly('2', wxMOD_ALT);
            const bool changed = vxtest::WaitUntil([&] { return frame->panelLayout.value != layout; }, 5000);
            saved = SavedByTheMenu();
            frame->SetPanelLayout(layout);
            Flush();
            if (!changed) return testing::AssertionFailure() << "Alt+2 chose no other layout";
            return testing::AssertionSuccess();
        }
        }
        saved = SavedByTheMenu();
        return testing::AssertionSuccess();
    }

    // The value typed again and left with Tab, from the item the field
    // showed it for: what the step had to keep.
    std::string Tabbed(const Row& row, const wxString& value)
    {
        if (!TypeInto(row, value)) return std::string();
        vxtest::TypeTab();
        Flush();
        return Saved();
    }

    // The field of the window named in the reports of lost typing, else
    // its first number field whose value Tab takes into the project and
    // that stays in reach; none when no field does.
    Row SavedField(wxWindow* top, int32_t cell)
    {
        PickCell(IconsOf(top), cell);
        std::vector<Row> rows = NumberFields(top, cell);
        const auto named = std::find_if(std::begin(kNamedFields), std::end(kNamedFields),
                                        [top](const NamedField& field) { return top->GetLabel() == field.window; });
        if (named != std::end(kNamedFields))
            std::stable_partition(rows.begin(), rows.end(),
                                  [&](const Row& row) { return row.label == named->label; });
        for (const Row& row : rows) {
            const std::string before = Saved();
            if (Tabbed(row, OtherValue(row)) != before && row.entry->IsShownOnScreen() && row.entry->IsEnabled())
                return row;
        }
        return {};
    }

    // A value typed and left by each next step, then typed again and left
    // with Tab: the project the step left holds the lines Tab writes, in
    // the same item.
    void CheckRow(const Row& row)
    {
        SCOPED_TRACE(row.place);
        std::string before = Saved();
        for (const NextStep& step : kNextSteps) {
            SCOPED_TRACE(step.name);
            ++tries;
            const wxString value = OtherValue(row);
            // The item stays shown while a click into the column releases its row.
            if (step.next == Next::PickLightNoRow) {
                PickCell(IconsOf(wxGetTopLevelParent(row.entry)), row.cell);
                std::string unused;
                if (const testing::AssertionResult released = Do(Next::Column, row, unused); !released) {
                    ADD_FAILURE() << released.message();
                    continue;
                }
            }
            const testing::AssertionResult typed = TypeInto(row, value, step.next != Next::PickLightNoRow);
            if (!typed) {
                ADD_FAILURE() << typed.message();
                continue;
            }
            std::string saved;
            const testing::AssertionResult done = Do(step.next, row, saved);
            if (!done) {
                ADD_FAILURE() << done.message();
                continue;
            }
            const std::string tabbed = Tabbed(row, value);
            std::string why;
            if (vxtest::HoldsEdit(before, tabbed, saved, why))
                ++kept;
            else
                ADD_FAILURE() << "\"" << value << "\" typed into " << row.place << ", then " << step.name << ": "
                              << why;
            before = tabbed;
        }
    }

    fs::path project = dir / "typed.nbp";
    int tries = 0;
    int kept = 0;
};

TEST_F(TypingThenElsewhere, KeepsWhatWasTypedIntoEveryWindow)
{
    std::vector<wxWindow*> windows{frame};
    for (wxWindow* tool : apptest::ShownToolWindows()) windows.push_back(tool);
    int checked = 0;
    for (wxWindow* top : windows) {
        // The second item of a list that has two.
        IconSelector_cls* icons = IconsOf(top);
        const int32_t cell = icons ? std::min(1, icons->GetCellCount() - 1) : -1;
        const auto start = std::chrono::steady_clock::now();
        const Row row = SavedField(top, cell);
        if (!row.entry) continue;
        ++checked;
        CheckRow(row);
        std::printf("%s: %.1f s\n", row.place.c_str(),
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::printf("%d of %d tries kept the typed value, in %d windows\n", kept, tries, checked);
    EXPECT_GE(checked, 6) << "windows with a field the project keeps";
}

// Escape, the window's Cancel, or the close request its title bar's X sends,
// with the caret still in the field just typed into: what was typed and not
// taken is thrown away, as the window's Cancel promises. The project keeps
// what it held, the history gains no step, and the field shows the value its
// item holds.
TEST_F(TypingThenElsewhere, EscapeOrCloseThrowsAwayWhatWasTypedAndNotTaken)
{
    struct Case {
        NamedField field;
        bool byEscape;
    };
    for (const Case& c : {Case{kNamedFields[0], true}, Case{kNamedFields[1], false}}) {
        SCOPED_TRACE(wxString(c.field.window).utf8_string() + (c.byEscape ? ", Escape" : ", the title bar's X"));
        const Row row = RowLabelled(c.field.window, c.field.label, 1);
        ASSERT_NE(row.entry, nullptr);
        wxWindow* top = wxGetTopLevelParent(row.entry);
        const std::string before = Saved();
        const int32_t steps = GetCommandHistory().GetPosition();
        wxString held;
        ASSERT_TRUE(apptest::ModelText(*row.item, held));
        ASSERT_TRUE(TypeInto(row, OtherValue(row)));
        if (c.byEscape) {
            vxtest::TypeKeyQuickly(WXK_ESCAPE);
        } else {
            using GetWindow = void* (*)(void*);
            using Xid = unsigned long (*)(void*);
            static const auto windowOf = vxtest::LookUpGtk<GetWindow>("gtk_widget_get_window");
            static const auto xidOf = vxtest::LookUpGtk<Xid>("gdk_x11_window_get_xid");
            ASSERT_TRUE(windowOf && xidOf && windowOf(top->GetHandle()));
            ASSERT_TRUE(vxtest::RequestClose(xidOf(windowOf(top->GetHandle()))));
        }
        ASSERT_TRUE(vxtest::WaitUntil([top] { return !top->IsShown(); }, 5000)) << "the window stayed open";
        Flush();
        EXPECT_EQ(GetCommandHistory().GetPosition(), steps) << "an undo step was made";
        EXPECT_EQ(vxtest::ShownText(row.entry), held);
        EXPECT_EQ(vxtest::FirstDifferingLine(before, Saved(), "before", "after the close"), std::string());
    }
}

} // namespace
