// The "Advanced Setting" dialogs of the filter entries, used as a user uses
// them: opened from the row's context menu, a control clicked, typed into
// or stepped with the real mouse and keys, then Cancel or OK clicked. OK
// with a change is one undo step that Undo takes back and Redo makes again;
// Cancel leaves the record, the values the kind's entries share, the
// history, the reopened dialog, the saved project and the view as they were.
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/checkbox.h>

#include "SlotZeroWindow.h"
#include "app/FilterPanels.h"
#include "core/CommandHistory.h"
#include "core/CommandIds.h"
#include "filters/FilterClipping.h"
#include "povray/PovIsosurfaceCommon.h"
#include "support/ComboChoice.h"
#include "support/RealInput.h"
#include "widgets/AtoiComboCtrl.h"
#include "widgets/SpinCtrlEX.h"
#include "widgets/TextCtrlEX.h"

namespace {

using apptest::Flush;

constexpr uint32_t kAdvancedBallSize = 24;

class AdvancedDialogEdits : public apptest::SlotZeroWindow {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        if (IsSkipped()) return;
        ShowWithDataInSlotZero("ball000.df3", kAdvancedBallSize, [](uint32_t x, uint32_t y, uint32_t z) {
            const double c = (kAdvancedBallSize - 1) / 2.0;
            const double r = std::sqrt((x - c) * (x - c) + (y - c) * (y - c) + (z - c) * (z - c));
            return r < 10.0 ? static_cast<uint32_t>(250 - 20 * r) : 0u;
        });
    }

    // What the dialogs may change: the entry's record, the switch that all
    // clipping entries share and the settings all isosurfaces share.
    static wxString State(FilterBase_cls* entry)
    {
        return entry->GetData()->items.ToText() + (ClippingFollowTracking.flag ? wxT("follow") : wxT("fixed")) +
               GetPovIsosurfaceCommon().ToText();
    }
    // The project as File > Save writes it, always under one name: the
    // project names its own file.
    std::string SavedProject(const char*)
    {
        const std::filesystem::path path = dir / "saved.nbp";
        EXPECT_TRUE(frame->SaveProject(apptest::Name(path), true));
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // The control of the dialog's row with that label (a group's label
    // names its first control), or the first spin control for no label.
    static wxWindow* ControlOf(MultiNumericalInputs_cls& dialog, const wxString& label)
    {
        NumericalInputItemArray& items = dialog.items;
        for (size_t i = 0; i < items.size(); ++i) {
            if (label.empty()) {
                if (dynamic_cast<wxSpinCtrl*>(items[i].control)) return items[i].control;
            } else if (items[i].label == label) {
                if (items[i].type != NumericalInputItem_cls::kGroup) return items[i].control;
                if (i + 1 < items.size()) return items[i + 1].control;
            }
        }
        return nullptr;
    }
    static wxString Shown(wxWindow* control)
    {
        if (auto* box = dynamic_cast<wxCheckBox*>(control)) return box->GetValue() ? wxT("on") : wxT("off");
        if (auto* spin = dynamic_cast<wxSpinCtrl*>(control)) return wxString::Format(wxT("%d"), spin->GetValue());
        if (auto* field = dynamic_cast<wxTextCtrl*>(control)) return field->GetValue();
        if (auto* choice = dynamic_cast<wxComboBox*>(control)) return choice->GetStringSelection();
        return wxT("?");
    }
    // The user's edit of the control: a click on a check box, the "+" of a
    // spin control, a number typed into a field and Enter, the next entry of
    // a choice (the first after the last).
    static void Edit(wxWindow* control)
    {
        if (auto* choice = dynamic_cast<wxComboBox*>(control)) {
            const unsigned next = (static_cast<unsigned>(choice->GetSelection()) + 1) % choice->GetCount();
            vxtest::ChooseComboText(choice, choice->GetString(next));
        } else if (auto* spin = dynamic_cast<wxSpinCtrl*>(control)) {
            vxtest::ClickSpinButton(spin, true);
        } else if (dynamic_cast<wxTextCtrl*>(control)) {
            vxtest::ClickMiddle(control);
            vxtest::YieldUntil([control] { return control->HasFocus(); });
            vxtest::TypeKey('A', wxMOD_CONTROL);
            vxtest::TypeText(wxT("37"));
            vxtest::TypeKey(WXK_RETURN);
        } else {
            vxtest::ClickCheckBox(control);
        }
    }

    // Clicks the dialog's OK or Cancel and lets it end.
    static void Close(MultiNumericalInputs_cls& dialog, bool ok)
    {
        wxWindow* button = ok ? static_cast<wxWindow*>(dialog.okButton) : dialog.cancelButton;
        ASSERT_NE(button, nullptr);
        vxtest::ClickMiddle(button);
        EXPECT_TRUE(vxtest::YieldUntil([&dialog] { return !dialog.IsModal(); }, 2000)) << (ok ? "OK" : "Cancel");
    }

    // The dialog's control with that label: what it shows now; with an
    // edit, what it shows after it; then OK or Cancel.
    struct Visit {
        wxString before;
        wxString after;
    };
    Visit VisitDialog(FilterBase_cls* entry, const wxString& label, bool edit, bool ok)
    {
        Visit seen;
        InAdvancedDialog(entry, [&](MultiNumericalInputs_cls& dialog) {
            wxWindow* control = ControlOf(dialog, label);
            ASSERT_NE(control, nullptr) << "no control " << label;
            seen.before = seen.after = Shown(control);
            if (edit) {
                Edit(control);
                EXPECT_TRUE(vxtest::YieldUntil([&] { return Shown(control) != seen.before; }, 2000))
                    << "the edit shows in the dialog";
                seen.after = Shown(control);
            }
            Close(dialog, ok);
        });
        return seen;
    }

    void Undo()
    {
        WidgetCommon_cls::PostCommandEvent(frame, cmd::Undo);
        Flush();
    }
    void Redo()
    {
        WidgetCommon_cls::PostCommandEvent(frame, cmd::Redo);
        Flush();
    }

    std::vector<unsigned char> Settled() { return vxtest::SettledScreenPicture(*frame->GetCanvas(0), [] { Flush(); }); }
};

TEST_F(AdvancedDialogEdits, OkIsOneUndoStepAndCancelLeavesEveryKindAndSharedValueAsItWas)
{
    CommandHistory_cls& history = GetCommandHistory();
    struct Case {
        const char* kind;
        int addCommand; // 0: the Volume entry the data came with
        const wchar_t* label;
    };
    const Case cases[] = {
        {"Volume", 0, L"Use followings instead of common settings"},
        {"Fog", cmd::AddFog, L"Half Size"},
        {"Isosurface", cmd::AddIsosurface, L"Inverse"},
        // The isosurfaces' shared settings, one entry each.
        {"Isosurface", cmd::AddIsosurface, L"polygon type"},
        {"Isosurface", cmd::AddIsosurface, L"Cull Backside Polygon"},
        {"Isosurface", cmd::AddIsosurface, L"Optimize at ReTex"},
        {"Isosurface", cmd::AddIsosurface, L"Offset at Export"},
        {"Isosurface", cmd::AddIsosurface, L"Smooth/Flat"},
        {"Isosurface", cmd::AddIsosurface, L"HQ Normal"},
        {"Isosurface", cmd::AddIsosurface, L"Clip for Periodic"},
        {"Clipping", cmd::AddClipping, L"Follow Tracking"},
        {"Level and Gamma", cmd::AddLevelAndGamma, L"Smooth"},
        {"FixPosition", cmd::AddFixPosition, L"X axis"},
        {"Data Rotate", cmd::AddDataRotate, L"trim outside"},
        {"Cross section", cmd::AddCrossSection, L"smooth"},
        {"Sphere", cmd::AddPrimitiveFirst + 3, L"Use Clipping"},
        {"Three-view", cmd::AddThreeView, L"smooth"},
        {"Stream line", cmd::AddStreamLine, L""},
        {"Velocity field", cmd::AddVelocityField, L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(wxString(c.kind) + wxT(": ") + c.label);
        FilterBase_cls* entry = c.addCommand ? AddFromMenu<FilterBase_cls>(c.addCommand) : list->GetAt(0);
        ASSERT_NE(entry, nullptr);
        Flush();
        // Saved first: a save writes the targets the rows show into the records.
        const std::string startProject = SavedProject("start.nbp");
        const wxString start = State(entry);
        const int32_t position = history.GetPosition();

        const Visit cancelled = VisitDialog(entry, c.label, true, false);
        ASSERT_NE(cancelled.after, cancelled.before);
        EXPECT_EQ(history.GetPosition(), position) << "Cancel pushes nothing";
        EXPECT_EQ(State(entry), start) << "Cancel leaves the settings as they were";
        EXPECT_EQ(SavedProject("cancelled.nbp"), startProject) << "Cancel";

        const Visit kept = VisitDialog(entry, c.label, true, true);
        EXPECT_EQ(kept.before, cancelled.before) << "the reopened dialog shows what was there before";
        EXPECT_EQ(history.GetPosition(), position + 1) << "OK with a change is one step";
        const wxString edited = State(entry);
        EXPECT_NE(edited, start);
        const std::string editedProject = SavedProject("edited.nbp");
        EXPECT_EQ(VisitDialog(entry, c.label, false, true).before, kept.after);
        EXPECT_EQ(history.GetPosition(), position + 1) << "OK without a change pushes nothing";

        Undo();
        EXPECT_EQ(history.GetPosition(), position);
        ASSERT_NE(list->IndexOf(entry), -1) << "Undo took back the add before the dialog's edit";
        EXPECT_EQ(State(entry), start) << "Undo takes the dialog's edit back, and only it";
        EXPECT_EQ(SavedProject("undone.nbp"), startProject) << "Undo";
        EXPECT_EQ(VisitDialog(entry, c.label, false, false).before, cancelled.before);

        Redo();
        EXPECT_EQ(history.GetPosition(), position + 1);
        EXPECT_EQ(State(entry), edited) << "Redo makes the dialog's edit again";
        EXPECT_EQ(SavedProject("redone.nbp"), editedProject) << "Redo";
        EXPECT_EQ(VisitDialog(entry, c.label, false, false).before, kept.after);
        Undo();
    }
}

// One dialog's edits of the entry's own "Inverse" and of the switches all
// isosurfaces share: one step on OK, which one Undo takes back whole and one
// Redo makes again; Cancel gives all of them back.
TEST_F(AdvancedDialogEdits, OwnAndSharedValuesOfOneDialogAreOneStep)
{
    CommandHistory_cls& history = GetCommandHistory();
    auto* entry = AddFromMenu<FilterBase_cls>(cmd::AddIsosurface);
    ASSERT_NE(entry, nullptr);
    const wxString start = State(entry);
    const int32_t position = history.GetPosition();
    const wchar_t* const labels[] = {L"Inverse", L"Cull Backside Polygon", L"polygon type", L"Clip for Periodic"};
    auto editAll = [&](bool ok) {
        InAdvancedDialog(entry, [&](MultiNumericalInputs_cls& dialog) {
            for (const wchar_t* label : labels) {
                wxWindow* control = ControlOf(dialog, label);
                ASSERT_NE(control, nullptr) << label;
                const wxString before = Shown(control);
                Edit(control);
                EXPECT_TRUE(vxtest::YieldUntil([&] { return Shown(control) != before; }, 2000)) << label;
            }
            Close(dialog, ok);
        });
    };

    editAll(false);
    EXPECT_EQ(history.GetPosition(), position) << "Cancel pushes nothing";
    EXPECT_EQ(State(entry), start) << "Cancel gives every value back";

    editAll(true);
    EXPECT_EQ(history.GetPosition(), position + 1) << "OK is one step";
    const wxString edited = State(entry);
    EXPECT_NE(edited, start);
    Undo();
    ASSERT_NE(list->IndexOf(entry), -1) << "Undo took back the add before the dialog's edits";
    EXPECT_EQ(State(entry), start) << "one Undo takes every value back";
    Redo();
    EXPECT_EQ(State(entry), edited) << "one Redo makes every value again";
}

// "Smooth" shows in the volume: Cancel leaves the picture as it was, OK
// changes it, Undo brings it back; each picture as the window's own loop
// drew it.
TEST_F(AdvancedDialogEdits, CancelShowsNothingNewAndUndoBringsThePictureBack)
{
    auto* level = AddFromMenu<FilterBase_cls>(cmd::AddLevelAndGamma);
    ASSERT_NE(level, nullptr);
    RowMenu(level, FilterPanels_cls::kMenuUp);
    ASSERT_EQ(list->GetAt(0), level) << "the curve applies to the data the Volume entry shows";
    const std::vector<unsigned char> linear = Settled();
    ASSERT_FALSE(linear.empty());
    const wxSize size = frame->GetCanvas(0)->GetClientSize();

    VisitDialog(level, wxT("Smooth"), true, false);
    EXPECT_EQ(vxtest::CountDifferingPixels(Settled(), linear, size), 0) << "Cancel";
    VisitDialog(level, wxT("Smooth"), true, true);
    EXPECT_GT(vxtest::CountDifferingPixels(Settled(), linear, size), 50) << "OK: the smooth ramp";
    Undo();
    EXPECT_EQ(vxtest::CountDifferingPixels(Settled(), linear, size), 0) << "Undo";
}

} // namespace
