// Text typed into a form's field and not yet taken by its owner is never
// written over: the form's refresh, a forced one, the field bound to another
// variable and a write of the field itself each hand the typing to the owner
// first, for the variable bound while it was typed, whether the field's focus
// loss came before (its news still queued, as when a window manager moves
// the keyboard while a click's handler runs) or not at all. And a choice
// that starts an action acts on the entry the user takes, not on each key
// that steps through its list. Typed through the X server.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <wx/combobox.h>

#include "WidgetFixture.h"
#include "support/GtkLookUp.h"
#include "support/KeyboardGrab.h"
#include "support/QuickInput.h"
#include "support/RealInput.h"
#include "support/ShownText.h"
#include "widgets/AtoiComboCtrl.h"
#include "widgets/FieldCommit.h"
#include "widgets/MultiNumericalInputsPanel.h"
#include "widgets/SpinCtrlEX.h"
#include "widgets/TextCtrlEX.h"

namespace {

using vxtest::Flush;
using Item = NumericalInputItem_cls;
using UntakenTyping = vxtest::WidgetTest;

// How the owner writes the field after the typing.
enum class Writer { Refresh, ForcedRefresh, Rebind, OwnWrite };
// What came between the typing and the write.
enum class Before { Nothing, FocusLoss };

const char* WriterName(Writer writer)
{
    switch (writer) {
    case Writer::Refresh: return "the form refreshed";
    case Writer::ForcedRefresh: return "the form refreshed by force";
    case Writer::Rebind: return "the field bound to another variable and refreshed";
    default: return "the field written with the value read before";
    }
}

// A number field kind: its type, the text typed and the value it reads as.
struct Kind {
    const char* name;
    int32_t type;
    const char* typed;
    double typedValue;
};

// The form's variables, of either kind.
struct Values {
    double numbers[2] = {1.5, 7.25};
    int32_t wholes[2] = {2, 7};
    void* At(int32_t type, int index) { return type == Item::kDouble ? static_cast<void*>(&numbers[index]) : &wholes[index]; }
    double Read(int32_t type, int index) const
    {
        return type == Item::kDouble ? numbers[index] : static_cast<double>(wholes[index]);
    }
};

wxString TextOf(int32_t type, double value)
{
    return type == Item::kDouble ? wxString::Format(wxT("%g"), value) : wxString::Format(wxT("%d"), static_cast<int>(value));
}

// The frame can hold the keyboard: a window manager maps it some time
// after it was shown.
bool GrabsTheKeyboard(wxWindow* frame)
{
    return vxtest::WaitUntil([frame] { return vxtest::KeyboardGrab(frame).IsHeld(); });
}

TEST_F(UntakenTyping, NoWriteOfAFieldDropsWhatWasTypedIntoIt)
{
    ASSERT_TRUE(GrabsTheKeyboard(frame));
    const Kind kinds[] = {{"number field", Item::kDouble, "2.5", 2.5}, {"spin field", Item::kSpin, "42", 42.0}};
    for (const Kind& kind : kinds)
        for (Before before : {Before::Nothing, Before::FocusLoss})
            for (Writer writer : {Writer::Refresh, Writer::ForcedRefresh, Writer::Rebind, Writer::OwnWrite}) {
                SCOPED_TRACE(std::string(kind.name) + ", " + WriterName(writer) +
                             (before == Before::FocusLoss ? ", after its focus loss" : ", with the focus in it"));
                Values values;
                const Values start = values;
                auto* form = new MultiNumericalInputsPanel_cls(nullptr, panel, wxID_ANY, wxDefaultPosition,
                                                               wxDefaultSize, 0, wxT("form"));
                form->SetButtonFlags(0);
                form->AddItem(kind.type, values.At(kind.type, 0), wxT("value"));
                form->SetRange(-1000, 1000);
                int transfers = 0;
                form->AddCallback([&](void*, void*) { ++transfers; }, MultiNumericalInputsBase_cls::kTransferred);
                form->Realize(nullptr);
                form->SetSize(form->GetBestSize());
                wxWindow* field = form->GetItemWindow(0);
                field->SetFocus();
                ASSERT_TRUE(vxtest::WaitUntil([field] { return wxWindow::FindFocus() == field; }));
                {
                    const vxtest::KeyboardGrab grab(frame);
                    ASSERT_TRUE(grab.IsHeld());
                    vxtest::TypeOverSelection(wxString::FromUTF8(kind.typed));
                    ASSERT_TRUE(vxtest::WaitUntil([&] { return vxtest::ShownText(field) == kind.typed; }));
                }
                ASSERT_EQ(values.Read(kind.type, 0), start.Read(kind.type, 0)) << "typing alone takes nothing";
                if (before == Before::FocusLoss) {
                    // As a focus change delivers it; its news waits in the queue.
                    wxFocusEvent lost = vxtest::MakeFocus(wxEVT_KILL_FOCUS, field);
                    field->HandleWindowEvent(lost);
                    ASSERT_EQ(transfers, 0);
                }
                const double read = values.Read(kind.type, 0);
                switch (writer) {
                case Writer::Refresh:
                    form->UpdateAllControls(false);
                    break;
                case Writer::ForcedRefresh:
                    form->UpdateAllControls(true);
                    break;
                case Writer::Rebind:
                    form->items[0].SetBinding(kind.type, values.At(kind.type, 1), wxT("value"), true, 0, nullptr, 0, 0);
                    form->UpdateAllControls(true);
                    break;
                case Writer::OwnWrite:
                    if (kind.type == Item::kDouble)
                        static_cast<AtofTextCtrl_cls*>(field)->SetValue(read);
                    else
                        static_cast<AtoiSpinCtrl_cls*>(field)->SetValue(static_cast<int32_t>(read));
                    break;
                }
                EXPECT_EQ(values.Read(kind.type, 0), kind.typedValue) << "the variable bound while it was typed";
                EXPECT_EQ(values.Read(kind.type, 1), start.Read(kind.type, 1)) << "the other variable";
                EXPECT_EQ(transfers, 1);
                const double shown = writer == Writer::Rebind ? start.Read(kind.type, 1) : kind.typedValue;
                EXPECT_EQ(vxtest::ShownText(field), TextOf(kind.type, shown));
                // The news the focus loss queued has been handed over: it does not act again.
                Flush();
                EXPECT_EQ(transfers, 1);
                EXPECT_EQ(values.Read(kind.type, 0), kind.typedValue);
                EXPECT_FALSE(HoldsUntakenText(field));
                delete form;
                Flush();
            }
}

// How the user takes the entry stepped to.
enum class Take { Tab, Return, List, FocusLoss, Command };

const char* TakeName(Take take)
{
    switch (take) {
    case Take::Tab: return "Tab";
    case Take::Return: return "Return";
    case Take::List: return "the list opened by a click and closed with Return on the entry shown";
    case Take::FocusLoss: return "the focus moved to another control";
    default: return "a command taking what was typed";
    }
}

// Whether GTK shows the box's list.
bool ListShown(wxWindow* box)
{
    using GetProperty = void (*)(void*, const char*, ...);
    static const auto get = vxtest::LookUpGtk<GetProperty>("g_object_get");
    int shown = 0;
    if (get && box->GetHandle()) get(box->GetHandle(), "popup-shown", &shown, nullptr);
    return shown != 0;
}

const wxString kEntries[] = {wxT("-- pick --"), wxT("first"), wxT("second"), wxT("third")};

TEST_F(UntakenTyping, AChoiceThatActsOnAChoiceTakesTheEntryTheKeysStepTo)
{
    ASSERT_TRUE(GrabsTheKeyboard(frame));
    WatchPanel();
    for (const bool actsOnChoice : {false, true})
        for (Take take : {Take::Tab, Take::Return, Take::List, Take::FocusLoss, Take::Command}) {
            if (!actsOnChoice && take != Take::Tab) continue;
            SCOPED_TRACE(std::string(actsOnChoice ? "a box that acts on a choice, taken by " : "a plain box, left by ") +
                         TakeName(take));
            auto* box = new AtoiComboCtrl_cls(panel, 55, kEntries[0], 4, kEntries, 0, wxSize(140, -1));
            auto* other = new AtoiComboCtrl_cls(panel, 56, kEntries[0], 4, kEntries, 0, wxSize(140, -1));
            other->Move(0, 60);
            if (actsOnChoice) box->ActOnChoiceOnly();
            box->SetFocus();
            ASSERT_TRUE(vxtest::WaitUntil([box] { return wxWindow::FindFocus() == box; }));
            log.Clear();
            const auto chosen = [&] {
                std::vector<int> ids;
                for (const vxtest::LoggedEvent& event : log.Of(wxEVT_COMBOBOX))
                    if (event.receiver == panel) ids.push_back(event.id);
                return ids;
            };
            {
                std::optional<vxtest::KeyboardGrab> grab(frame);
                ASSERT_TRUE(grab->IsHeld());
                vxtest::TypeKeyQuickly(WXK_DOWN);
                vxtest::TypeKeyQuickly(WXK_DOWN);
                ASSERT_TRUE(vxtest::WaitUntil([box] { return box->GetSelection() == 2; }, 5000))
                    << "two steps down show \"second\"";
                Flush();
                if (!actsOnChoice) {
                    EXPECT_EQ(chosen(), (std::vector<int>{55, 55})) << "a plain box tells of every step";
                } else {
                    EXPECT_TRUE(chosen().empty()) << "no step is a choice";
                    EXPECT_TRUE(box->HasStepped());
                    switch (take) {
                    case Take::Tab:
                        vxtest::TypeTab();
                        break;
                    case Take::Return:
                        vxtest::TypeKeyQuickly(WXK_RETURN);
                        break;
                    case Take::List:
                        // The list takes the keyboard itself.
                        grab.reset();
                        // At its arrow, the right end.
                        vxtest::ClickAt(box, wxPoint(box->GetSize().x - box->GetSize().y / 2, box->GetSize().y / 2));
                        ASSERT_TRUE(vxtest::WaitUntil([box] { return ListShown(box); }, 5000)) << "a click opened the list";
                        EXPECT_TRUE(chosen().empty()) << "the list opened takes nothing yet";
                        vxtest::TypeKeyQuickly(WXK_RETURN);
                        break;
                    case Take::FocusLoss:
                        other->SetFocus();
                        break;
                    case Take::Command:
                        EXPECT_TRUE(CommitFocusedField());
                        break;
                    }
                    ASSERT_TRUE(vxtest::WaitUntil([&] { return !chosen().empty(); }, 5000)) << "the entry was taken";
                    Flush();
                    EXPECT_EQ(chosen(), (std::vector<int>{55})) << "taken once";
                    EXPECT_EQ(box->GetValue(), 2) << "the entry stepped to";
                    EXPECT_FALSE(box->HasStepped());
                }
            }
            // The wheel over the box turns a plain one, never one that acts on a choice.
            log.Clear();
            const int was = box->GetSelection();
            vxtest::WheelNotchesAt(box, wxPoint(box->GetClientSize().x / 3, box->GetClientSize().y / 2), 1, false);
            vxtest::LetInputArrive();
            Flush();
            if (actsOnChoice) {
                EXPECT_EQ(box->GetSelection(), was) << "the wheel moved the box";
                EXPECT_TRUE(chosen().empty());
            }
            delete box;
            delete other;
            Flush();
        }
}

} // namespace
