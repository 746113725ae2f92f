// The "VxVyVz Setting" dialog through the real modal loop: built once per
// row panel, Cancel keeps the slots, OK is one undo step, and a row opened
// again on a new panel works after the old panel (and its dialog) went.
#include <functional>
#include <memory>

#include <gtest/gtest.h>
#include <wx/combobox.h>
#include <wx/frame.h>
#include <wx/panel.h>

#include "core/AnimationContext.h"
#include "core/CommandHistory.h"
#include "filters/FilterParamList.h"
#include "objects/StreamLine.h"
#include "objects/VelocityComponentDialog.h"
#include "support/ComboChoice.h"
#include "support/EventLoop.h"
#include "support/TestEnv.h"

namespace {


// Drives the component dialog by queueing the user's actions before the call that blocks in the
// modal loop, then checks the slots, the undo history and the windows left behind. The fixture
// puts one stream line in a list and binds a row object to it; the dialog becomes a child of the
// panel passed to each opening. Panels belong to the frame, so destroying one takes its dialog
// along, while resetting the row object removes the dialog alone. The picks here differ from the
// starting slots 0, 1, 2 in the first and third choice.
const wxString kReversed[3] = {wxT("DataSlot2"), wxT("DataSlot1"), wxT("DataSlot3")};

} // namespace

// Owns the list, the frame and the row object. The entry pointer is borrowed from the list and the
// panels belong to the frame.
class ComponentDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        VX_REQUIRE_GUI();
        GetCommandHistory().Clear();
        frame = new wxFrame(nullptr, wxID_ANY, wxT("rows"), wxPoint(40, 40), wxSize(300, 200));
        frame->Show();
        PushMenuAdd(GetCommandHistory(), list, std::make_unique<ComPovStreamLineParamAdd_cls>(&list, -1, nullptr));
        entry = dynamic_cast<PovStreamLine_cls*>(list.GetAt(0));
        ASSERT_NE(entry, nullptr);
        // Adding the entry was itself a command; clearing it lets the tests count only the steps
        // the dialog makes.
        GetCommandHistory().Clear();
    }
    void TearDown() override
    {
        // The frame is still null when SetUp ended before creating it, and then there is nothing
        // to take down.
        if (!frame) return;
        // The row object goes while the dialog's parent windows still exist. Destroying the frame
        // only schedules its deletion, so the flush has to follow for the windows to go.
        gui.reset();
        frame->Destroy();
        vxtest::Flush();
        // The history outlives the fixture, but its commands were made with the address of this
        // list, so they are dropped while the list still exists.
        GetCommandHistory().Clear();
    }

    wxPanel* NewRowPanel() { return new wxPanel(frame, wxID_ANY); }
    void Bind()
    {
        gui = std::make_unique<PovVelocityGUICommon_cls>();
        gui->SetTarget(&entry->StreamData(), &list, entry->GetFullName());
    }

    // Opens the dialog as the row's button does; while it is modal, picks the
    // texts in the three choices and presses the button.
    int Open(wxWindow* panel, const wxString picks[3], int button, wxPoint moveTo = wxDefaultPosition)
    {
        bool acted = false;
        // Queued first because OpenComponentDialog does not return until the dialog closes; the
        // handler then runs inside the modal loop. Capturing locals by reference works since Open
        // is still waiting on the stack.
        frame->CallAfter([&] {
            MultiNumericalInputs_cls* dialog = gui->GetDialog();
            // Without a modal dialog the handler leaves acted false, which the check after the
            // call reports.
            if (!dialog || !dialog->IsModal()) return;
            shownAt = dialog->GetPosition();
            if (moveTo != wxDefaultPosition) {
                dialog->Move(moveTo);
                // A window system may apply a move later, so the handler waits until the new
                // position is reported before it closes the dialog.
                vxtest::YieldUntil([&] { return dialog->GetPosition() == moveTo; });
            }
            EXPECT_EQ(dialog->GetTitle(), wxT("VxVyVz Setting"));
            EXPECT_EQ(dialog->GetParent(), panel);
            for (int k = 0; k < 3; ++k) {
                auto* box = dynamic_cast<wxComboBox*>(dialog->items[k].control);
                ASSERT_NE(box, nullptr);
                vxtest::ChooseComboText(box, picks[k]);
            }
            wxButton* pressed = button == wxID_OK ? dialog->okButton : dialog->cancelButton;
            wxCommandEvent click(wxEVT_BUTTON, button);
            // The event is sent straight to the button's handler, with the button as its source as
            // in a real click. Processing it ends the modal loop with the id that Open returns.
            click.SetEventObject(pressed);
            pressed->GetEventHandler()->ProcessEvent(click);
            acted = true;
        });
        const int result = gui->OpenComponentDialog(panel);
        EXPECT_TRUE(acted) << "the dialog was shown modally";
        return result;
    }
    std::vector<uint32_t> Slots()
    {
        PovStreamLineData_cls& data = entry->StreamData();
        return {data.compX.value, data.compY.value, data.compZ.value};
    }

    FilterParamList_cls list{nullptr, 0};
    PovStreamLine_cls* entry = nullptr;
    wxFrame* frame = nullptr;
    std::unique_ptr<PovVelocityGUICommon_cls> gui;
    // Where the dialog stood when it appeared, taken before any move, so a second opening shows
    // whether the position was kept.
    wxPoint shownAt;
};

TEST_F(ComponentDialog, MadeOncePerPanelCancelKeepsAndOkIsOneUndoStep)
{
    Bind();
    wxPanel* panel = NewRowPanel();
    const wxPoint moved(123, 145);
    EXPECT_EQ(Open(panel, kReversed, wxID_CANCEL, moved), wxID_CANCEL);
    // Still there after Cancel: closing ends the modal loop but does not destroy the dialog, and
    // the next opening must return this same pointer.
    MultiNumericalInputs_cls* first = gui->GetDialog();
    EXPECT_EQ(wxPoint(gui->GetRect()[0], gui->GetRect()[1]), moved) << "closing keeps its rectangle";
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(Slots(), (std::vector<uint32_t>{0, 1, 2})) << "Cancel keeps the slots";
    EXPECT_EQ(GetCommandHistory().GetLength(), 0);

    EXPECT_EQ(Open(panel, kReversed, wxID_OK), wxID_OK);
    EXPECT_EQ(gui->GetDialog(), first) << "the dialog is built once per panel";
    EXPECT_EQ(shownAt, moved) << "it reopens where it was";
    EXPECT_EQ(Slots(), (std::vector<uint32_t>{2, 1, 3}));
    // Two slots changed, yet the history moved by one, so a single Undo restores both.
    EXPECT_EQ(GetCommandHistory().GetPosition(), 1);
    GetCommandHistory().Undo();
    EXPECT_EQ(Slots(), (std::vector<uint32_t>{0, 1, 2}));
    GetCommandHistory().Redo();
    EXPECT_EQ(Slots(), (std::vector<uint32_t>{2, 1, 3}));

    // OK with nothing changed pushes nothing; the redo tail survives.
    GetCommandHistory().Undo();
    const wxString same[3] = {wxT("DataSlot0"), wxT("DataSlot1"), wxT("DataSlot2")};
    EXPECT_EQ(Open(panel, same, wxID_OK), wxID_OK);
    // Length 1 at position 0 is the undone step still waiting to be redone; a pushed command would
    // have moved the position to 1.
    EXPECT_EQ(GetCommandHistory().GetLength(), 1);
    EXPECT_EQ(GetCommandHistory().GetPosition(), 0);
}

TEST_F(ComponentDialog, ARowOpenedAgainWorksAfterItsOldPanelWent)
{
    Bind();
    wxPanel* panel = NewRowPanel();
    Open(panel, kReversed, wxID_CANCEL);
    ASSERT_NE(gui->GetDialog(), nullptr);
    // The row closes: its panel, the dialog's parent, goes with the dialog.
    panel->Destroy();
    // Lets pending window deletions run before the row object is asked for its dialog, which must
    // then be null and not a stale pointer.
    vxtest::Flush();
    EXPECT_EQ(gui->GetDialog(), nullptr);

    wxPanel* again = NewRowPanel();
    EXPECT_EQ(Open(again, kReversed, wxID_OK), wxID_OK);
    EXPECT_EQ(gui->GetDialog()->GetParent(), again);
    EXPECT_EQ(Slots(), (std::vector<uint32_t>{2, 1, 3}));

    // The row object going first closes its dialog; the panel stays usable.
    wxWeakRef<MultiNumericalInputs_cls> dialog(gui->GetDialog());
    gui.reset();
    // wxWidgets deletes a dialog from the event loop, not inside Destroy, so the weak reference
    // empties only after some events have run.
    EXPECT_TRUE(vxtest::YieldUntil([&] { return !dialog; }));
    EXPECT_TRUE(again->GetChildren().empty());
}
