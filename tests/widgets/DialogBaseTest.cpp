#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/sizer.h>
#include <wx/timer.h>

#include "support/RealInput.h"
#include "support/RecordingPresenter.h"
#include "widgets/DialogControl.h"
#include "widgets/InputForms.h"
#include "widgets/WidgetFixture.h"
#include "widgets/wxButtonEX.h"
#include "widgets/wxDialogEXKey.h"

namespace {

using vxtest::Flush;
using vxtest::LoggedEvent;
using vxtest::MakeKey;

void Press(wxWindow* window, int keyCode, bool shift = false, bool ctrl = false)
{
    wxKeyEvent key = MakeKey(wxEVT_KEY_DOWN, keyCode, window, shift, ctrl);
    window->HandleWindowEvent(key);
}

// A controller as the tool windows have one: the dialog is made on the saved
// rectangle and handed the rectangle store.
class CountingControl : public DialogControl_cls {
public:
    void CreateGUI(wxWindow* parent) override
    {
        ++created;
        const wxRect rect = GetSavedRect();
        auto* dialog = new wxDialogEXKey(parent, wxID_ANY, "tool", rect.GetPosition(), rect.GetSize(), artName);
        dialog->SetRectStore(GetRectStore());
        SetGUI(dialog);
        if (onCreated) onCreated(*dialog);
    }
    void UpdateGUI(bool force) override { refreshes.push_back(force); }

    wxString artName = "wxART_SCENE";
    std::function<void(wxDialogEXKey&)> onCreated;
    int created = 0;
    std::vector<bool> refreshes;
};

class DialogBase : public vxtest::WidgetTest {
protected:
    void TearDown() override
    {
        delete control.GetGUI();
        vxtest::WidgetTest::TearDown();
    }

    // Watches clicks at the dialog and what reaches the frame.
    void WatchDialogAndFrame(wxDialogEXKey& dialog)
    {
        log.Watch(&dialog, {wxEVT_BUTTON});
        log.Watch(frame, {wxEVT_KEY_DOWN, wxEVT_MENU});
    }
    int ClicksAtDialog(int id) const
    {
        int clicks = 0;
        for (const LoggedEvent& e : log.Of(wxEVT_BUTTON)) clicks += e.id == id;
        return clicks;
    }
    std::vector<int> KeysAtFrame() const
    {
        std::vector<int> keys;
        for (const LoggedEvent& e : log.Of(wxEVT_KEY_DOWN))
            if (e.receiver == frame) keys.push_back(e.keyCode);
        return keys;
    }
    int ModalClosedNotices() const
    {
        int notices = 0;
        for (const LoggedEvent& e : log.Of(wxEVT_MENU)) notices += e.receiver == frame && e.id == 6113;
        return notices;
    }

    // Runs the dialog modally; `during` runs inside its loop. A timer ends a
    // loop that the test failed to end, so a fault cannot hang the run.
    bool RunModal(const std::function<void(wxDialogEXKey&)>& during)
    {
        control.onCreated = [this, during](wxDialogEXKey& dialog) {
            WatchDialogAndFrame(dialog);
            dialog.CallAfter([&dialog, during] { during(dialog); });
        };
        if (control.GetGUI()) {
            wxDialogEXKey* dialog = control.GetGUI();
            dialog->CallAfter([dialog, during] { during(*dialog); });
        }
        wxTimer guard;
        guard.Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
            ADD_FAILURE() << "the modal loop was not ended";
            if (control.GetGUI() && control.GetGUI()->IsModal()) control.GetGUI()->EndModal(wxID_ABORT);
        });
        guard.StartOnce(10000);
        const bool ok = control.ShowGUIModal(frame);
        guard.Stop();
        return ok;
    }

    CountingControl control;
};

TEST_F(DialogBase, LooksAndIconComeFromTheArtName)
{
    control.ShowGUI(frame);
    wxDialogEXKey* dialog = control.GetGUI();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->GetBackgroundColour(), wxTheColourDatabase->Find("WHEAT"));
    EXPECT_EQ(dialog->GetCloseId(), wxID_CANCEL);
    EXPECT_TRUE(dialog->GetIcon().IsOk());

    for (const char* artName : {"", "wxART_NOT_OURS", "wxART_REPEAT"}) { // the last has no ".ico"
        wxDialogEXKey plain(frame, wxID_ANY, "plain", wxDefaultPosition, wxDefaultSize, artName);
        EXPECT_FALSE(plain.GetIcon().IsOk()) << artName;
    }
    EXPECT_TRUE(vxtest::Ui().Messages().empty());
}

TEST_F(DialogBase, ShowCreatesOnceAndOnlyFocusesAShownDialog)
{
    control.ShowGUI(frame);
    ASSERT_TRUE(control.IsGUIShown());
    EXPECT_EQ(control.created, 1);
    EXPECT_EQ(control.refreshes, std::vector<bool>{true});

    control.ShowGUI(frame);
    EXPECT_FALSE(control.ShowGUIModal(frame)); // already on screen: answered at once
    EXPECT_EQ(control.created, 1);
    EXPECT_EQ(control.refreshes, std::vector<bool>{true});

    control.GetGUI()->Hide();
    EXPECT_FALSE(control.IsGUIShown());
    control.ShowGUI(frame);
    EXPECT_EQ(control.created, 1);
    EXPECT_EQ(control.refreshes, (std::vector<bool>{true, true}));
}

TEST_F(DialogBase, EscapeInAModelessDialogCancelsHidesAndPassesTheKeyOn)
{
    control.SetSavedRect(wxRect(60, 70, 300, 200));
    control.ShowGUI(frame);
    wxDialogEXKey* dialog = control.GetGUI();
    WatchDialogAndFrame(*dialog);
    dialog->SetSize(wxRect(80, 90, 320, 210));
    const wxRect placed = dialog->GetRect();

    Press(dialog, WXK_ESCAPE);
    EXPECT_TRUE(dialog->IsShown()); // posted, not processed on the spot
    Flush();

    EXPECT_EQ(ClicksAtDialog(wxID_CANCEL), 1);
    EXPECT_EQ(KeysAtFrame(), std::vector<int>{WXK_ESCAPE});
    EXPECT_FALSE(dialog->IsShown()); // hidden, not destroyed
    EXPECT_EQ(control.GetSavedRect(), placed);
    EXPECT_EQ(ModalClosedNotices(), 0);

    // A key that a child button forwards arrives with the dialog's id.
    control.ShowGUI(frame);
    auto* button = new wxButtonEX(dialog, wxID_ANY, "child");
    log.Clear();
    Press(button, WXK_ESCAPE);
    Flush();
    EXPECT_EQ(ClicksAtDialog(wxID_CANCEL), 1);
    EXPECT_FALSE(dialog->IsShown());

    // Escape pressed while a field inside has the focus arrives as the
    // dialog's key hook: the same Cancel, and the parent hears a key-down.
    // Another key goes to the parent's shortcuts first, as a key-down there,
    // and one they leave goes on to the focused control.
    control.ShowGUI(frame);
    log.Clear();
    wxKeyEvent other = MakeKey(wxEVT_CHAR_HOOK, 'A', dialog);
    dialog->HandleWindowEvent(other);
    EXPECT_TRUE(other.GetSkipped());
    wxKeyEvent hook = MakeKey(wxEVT_CHAR_HOOK, WXK_ESCAPE, dialog);
    dialog->HandleWindowEvent(hook);
    EXPECT_FALSE(hook.GetSkipped());
    Flush();
    EXPECT_EQ(ClicksAtDialog(wxID_CANCEL), 1);
    EXPECT_EQ(KeysAtFrame(), (std::vector<int>{'A', WXK_ESCAPE}));
    EXPECT_FALSE(dialog->IsShown());
}

TEST_F(DialogBase, CtrlWClosesOnlyWithExactlyCtrlAndNotInCloseModeMinus3)
{
    struct Case {
        int keyCode;
        bool shift;
        bool ctrl;
        int32_t closeMode;
        bool cancels;
    };
    const Case cases[] = {
        {'W', false, true, wxID_CANCEL, true},  {'W', true, true, wxID_CANCEL, false},
        {'W', false, false, wxID_CANCEL, false}, {'W', false, true, -3, false},
        {'W', false, true, 6544, true},          {WXK_ESCAPE, false, false, -3, true},
        {'A', false, true, wxID_CANCEL, false},
    };
    control.ShowGUI(frame);
    wxDialogEXKey* dialog = control.GetGUI();
    // A dialog that handles Cancel itself (so it stays open); bound before
    // the log, which therefore sees the clicks first.
    int cancels = 0;
    dialog->Bind(wxEVT_BUTTON, [&cancels](wxCommandEvent&) { ++cancels; }, wxID_CANCEL);
    WatchDialogAndFrame(*dialog);
    for (const Case& c : cases) {
        log.Clear();
        cancels = 0;
        dialog->SetCloseId(c.closeMode);
        Press(dialog, c.keyCode, c.shift, c.ctrl);
        Flush();
        EXPECT_EQ(cancels, c.cancels ? 1 : 0) << c.keyCode << " shift " << c.shift << " mode " << c.closeMode;
        EXPECT_EQ(ClicksAtDialog(wxID_CANCEL), c.cancels ? 1 : 0);
        // Modeless: the key always goes on to the parent as well.
        EXPECT_EQ(KeysAtFrame(), std::vector<int>{c.keyCode});
        EXPECT_TRUE(dialog->IsShown());
    }
}

TEST_F(DialogBase, ModalEscapeCancelsKeepsTheKeyAndPostsOneNotice)
{
    control.SetSavedRect(wxRect(50, 60, 280, 190));
    bool modalInside = false;
    const bool ok = RunModal([&modalInside](wxDialogEXKey& dialog) {
        modalInside = dialog.IsModal();
        Press(&dialog, WXK_ESCAPE);
    });
    EXPECT_TRUE(modalInside);
    EXPECT_FALSE(ok);
    wxDialogEXKey* dialog = control.GetGUI();
    EXPECT_FALSE(dialog->IsModal());
    EXPECT_FALSE(dialog->IsShown());
    Flush();
    EXPECT_EQ(ClicksAtDialog(wxID_CANCEL), 1);
    EXPECT_TRUE(KeysAtFrame().empty());
    EXPECT_EQ(ModalClosedNotices(), 1);
    EXPECT_EQ(control.GetSavedRect(), dialog->GetRect());
    EXPECT_EQ(control.refreshes, std::vector<bool>{true});
}

TEST_F(DialogBase, ModalEndedWithOkAnswersTrueAndPostsOneNotice)
{
    const bool ok = RunModal([](wxDialogEXKey& dialog) { dialog.CloseDialog(wxID_OK); });
    EXPECT_TRUE(ok);
    Flush();
    EXPECT_EQ(ModalClosedNotices(), 1);

    // Shown modally a second time: the same dialog, created once.
    log.Clear();
    EXPECT_FALSE(RunModal([](wxDialogEXKey& dialog) { dialog.CloseDialog(wxID_CANCEL); }));
    Flush();
    EXPECT_EQ(control.created, 1);
    EXPECT_EQ(ModalClosedNotices(), 1);
}

TEST_F(DialogBase, CloseBoxGoesThroughCancel)
{
    control.ShowGUI(frame);
    wxDialogEXKey* dialog = control.GetGUI();
    WatchDialogAndFrame(*dialog);
    dialog->SetPosition(wxPoint(33, 44));
    dialog->Close();
    Flush();
    EXPECT_EQ(ClicksAtDialog(wxID_CANCEL), 1);
    EXPECT_FALSE(dialog->IsShown());
    EXPECT_EQ(control.GetSavedRect().GetPosition(), dialog->GetPosition());
}

TEST_F(DialogBase, SizingFitsTheWindowToItsSizer)
{
    auto* dialog = new wxDialogEXKey(frame, wxID_ANY, "fit", wxDefaultPosition, wxSize(500, 400));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* child = new wxWindow(dialog, wxID_ANY);
    sizer->Add(child, wxSizerFlags().FixedMinSize());
    child->SetMinSize(wxSize(150, 90));
    dialog->SetSizer(sizer);
    FitWindowToSizer(dialog);
    EXPECT_EQ(dialog->GetClientSize(), wxSize(150, 90));

    child->SetMinSize(wxSize(180, 120));
    wxSizeEvent size(dialog->GetSize(), dialog->GetId());
    dialog->OnSizeFit(size);
    EXPECT_EQ(dialog->GetClientSize(), wxSize(180, 120));
    dialog->Destroy();
}

// A dialog that fits itself to its rows (as one that shows and hides rows
// refits) first shows whole, its client area as large as its rows need:
// with a window manager, whose frame wx learns only once the first window of
// its kind shows, as without one. Only the first dialog a process shows
// meets a frame not learned yet: under a window manager the case also runs
// alone (tests/CMakeLists.txt).
TEST_F(DialogBase, AFittedDialogFirstShowsWhole)
{
    struct Way {
        const char* name;
        int hiddenRows;
        std::function<void(wxDialogEXKey&)> fit;
    };
    const Way ways[] = {
        {"Fit", 0, [](wxDialogEXKey& dialog) { dialog.Fit(); }},
        {"FitWindowToSizer", 0, [](wxDialogEXKey& dialog) { FitWindowToSizer(&dialog); }},
        {"Fit, then rows hidden and Fit again", 3, [](wxDialogEXKey& dialog) { dialog.Fit(); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        auto* dialog = new wxDialogEXKey(frame, wxID_ANY, "rows");
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        std::vector<wxButton*> rows;
        for (int i = 0; i < 6; ++i) {
            rows.push_back(new wxButton(dialog, wxID_ANY, wxString::Format("row %d", i)));
            sizer->Add(rows.back(), wxSizerFlags().Expand());
        }
        dialog->SetSizer(sizer);
        way.fit(*dialog);
        for (int i = 0; i < way.hiddenRows; ++i) rows[static_cast<size_t>(i)]->Hide();
        if (way.hiddenRows > 0) way.fit(*dialog);
        const wxSize needed = sizer->ComputeFittingClientSize(dialog);
        dialog->Show();
        // What the X server shows of the dialog's own window, once it stands
        // on the screen at the size its rows need.
        wxRect shown, outer;
        EXPECT_TRUE(vxtest::WaitUntil(
            [&] {
                return dialog->IsShownOnScreen() && vxtest::ScreenFrame(dialog, shown, outer) &&
                       shown.GetSize() == needed && dialog->GetClientSize() == needed;
            },
            5000))
            << "the rows need " << needed.x << " x " << needed.y << "; the dialog shows " << shown.width << " x "
            << shown.height << " (" << outer.width << " x " << outer.height << " with its frame)";
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i]->IsShown())
                EXPECT_TRUE(wxRect(dialog->GetClientSize()).Contains(rows[i]->GetRect()))
                    << "row " << i << " lies inside the dialog";
        dialog->Destroy();
        Flush();
    }
}

// Stand-ins with the generated forms' constructors.
struct FakeForm {
    FakeForm(FakeForm** slot, wxWindow* parent, wxWindowID id, const wxString& title, const wxPoint& position,
             const wxSize& size, const wxString& artName, const wxString& name)
        : slotGiven(slot), parent(parent), id(id), title(title), position(position), size(size), artName(artName),
          name(name)
    {
    }
    FakeForm(FakeForm** slot, wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size,
             long style, const wxString& name)
        : slotGiven(slot), parent(parent), id(id), position(position), size(size), style(style), name(name)
    {
    }
    void SetButtonFlags(int32_t flags) { buttonFlags = flags; }

    FakeForm** slotGiven;
    wxWindow* parent;
    wxWindowID id;
    wxString title;
    wxPoint position;
    wxSize size;
    wxString artName;
    long style = 0;
    wxString name;
    int32_t buttonFlags = 1;
};

TEST(InputFormFactories, BuildTheFormStoreItInTheSlotAndSetTheFlags)
{
    FakeForm* slot = nullptr;
    FakeForm* dialog = CreateInputsDialog(&slot, nullptr, "Title", 3);
    EXPECT_EQ(slot, dialog);
    EXPECT_EQ(dialog->slotGiven, &slot);
    EXPECT_EQ(dialog->id, wxID_ANY);
    EXPECT_EQ(dialog->title, "Title");
    EXPECT_EQ(dialog->position, wxDefaultPosition);
    EXPECT_EQ(dialog->size, wxSize(-1, -1));
    EXPECT_EQ(dialog->artName, "");
    EXPECT_EQ(dialog->name, "dialogBox");
    EXPECT_EQ(dialog->buttonFlags, 3);
    delete dialog;

    FakeForm* panel = CreateInputsPanel(&slot, nullptr, 4);
    EXPECT_EQ(slot, panel);
    EXPECT_EQ(panel->style, wxBORDER_SIMPLE);
    EXPECT_EQ(panel->name, "window");
    EXPECT_EQ(panel->buttonFlags, 4);
    delete panel;
}

} // namespace
