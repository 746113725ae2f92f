// Every typed field shows what it holds, as GTK holds and draws it, also when
// it was made and written while the window around it was frozen (the rows of
// a filter panel are built so), and a multi-line field takes what is typed
// into it. What GTK holds is read from the widget itself (its entry, or the
// buffer its text view shows) and from the screen, never through wx, which
// answers from a buffer of its own.
#include <functional>
#include <string>
#include <vector>

#include <wx/uiaction.h>

#include "WidgetFixture.h"
#include "support/KeyboardGrab.h"
#include "support/RealInput.h"
#include "support/ShownText.h"
#include "widgets/AtoWXSTextPathCtrl.h"
#include "widgets/AtoiComboCtrl.h"
#include "widgets/SpinCtrlEX.h"
#include "widgets/TextCtrlEX.h"

namespace {

using vxtest::Flush;
using FieldsShowTheirText = vxtest::WidgetTest;

const wxString kFieldChoices[] = {wxT("zero"), wxT("one"), wxT("two")};

// One kind of field: how it is made and written, and the text each value
// shows.
struct FieldKind {
    const char* name;
    std::function<wxWindow*(wxWindow* parent)> make;
    std::function<void(wxWindow* field, int value)> write;
    std::function<wxString(int value)> text;
};

std::vector<FieldKind> FieldKinds()
{
    const auto number = [](int value) { return wxString::Format(wxT("%d"), value); };
    const auto words = [](int value) { return wxString::Format(wxT("line %d\nnext %d"), value, value); };
    return {
        {"float field", [](wxWindow* p) { return new AtofTextCtrl_cls(p, wxID_ANY, 1.0f); },
         [](wxWindow* f, int v) { static_cast<AtofTextCtrl_cls*>(f)->SetValue(v); }, number},
        {"int field", [](wxWindow* p) { return new AtoiTextCtrl_cls(p, wxID_ANY, 1); },
         [](wxWindow* f, int v) { static_cast<AtoiTextCtrl_cls*>(f)->SetValue(v); }, number},
        {"string field", [](wxWindow* p) { return new AtoWXSTextCtrl_cls(p, wxID_ANY, wxT("1")); },
         [](wxWindow* f, int v) { static_cast<AtoWXSTextCtrl_cls*>(f)->SetValue(wxString::Format(wxT("%d"), v)); },
         number},
        {"multi-line string field",
         [](wxWindow* p) {
             auto* field = new AtoWXSTextCtrl_cls(p, wxID_ANY, wxT("line 1\nnext 1"), wxDefaultPosition,
                                                  wxSize(120, 44), wxTE_MULTILINE);
             field->enterMovesOn = false;
             return field;
         },
         [](wxWindow* f, int v) {
             static_cast<AtoWXSTextCtrl_cls*>(f)->SetValue(wxString::Format(wxT("line %d\nnext %d"), v, v));
         },
         words},
        {"path field", [](wxWindow* p) { return new AtoWXSTextPathCtrl_cls(p, wxID_ANY, wxT("1")); },
         [](wxWindow* f, int v) { static_cast<AtoWXSTextPathCtrl_cls*>(f)->SetValue(wxString::Format(wxT("%d"), v)); },
         number},
        {"spin field",
         [](wxWindow* p) {
             auto* spin = new AtoiSpinCtrl_cls(p, wxID_ANY, 1);
             spin->SetRange(-100, 100);
             return spin;
         },
         [](wxWindow* f, int v) { static_cast<AtoiSpinCtrl_cls*>(f)->SetValue(v); }, number},
        {"choice box", [](wxWindow* p) { return new AtoiComboCtrl_cls(p, wxID_ANY, kFieldChoices[1], 3, kFieldChoices, 0); },
         [](wxWindow* f, int v) { static_cast<AtoiComboCtrl_cls*>(f)->SetValue(v % 3); },
         [](int v) { return kFieldChoices[v % 3]; }},
    };
}

std::string BufferFault(wxWindow* field)
{
    std::string why;
    vxtest::ShowsItsOwnBuffer(field, why);
    return why;
}

// Each kind made inside a frozen panel, as a filter panel builds its rows,
// then written while the panel is frozen again and after: GTK holds and
// shows each text, and the field is drawn with it.
TEST_F(FieldsShowTheirText, AFieldMadeAndWrittenInsideAFrozenWindowShowsItsText)
{
    for (const FieldKind& kind : FieldKinds()) {
        SCOPED_TRACE(kind.name);
        panel->Freeze();
        wxWindow* field = kind.make(panel);
        field->SetPosition(wxPoint(10, 10));
        field->SetSize(field->GetBestSize().x + 40, field->GetBestSize().y);
        kind.write(field, 1);
        panel->Thaw();
        ASSERT_TRUE(vxtest::HasShownText(field));
        EXPECT_EQ(vxtest::ShownText(field).utf8_string(), kind.text(1).utf8_string());
        EXPECT_EQ(BufferFault(field), "");

        panel->Freeze();
        kind.write(field, 2);
        EXPECT_EQ(BufferFault(field), "") << "while frozen";
        panel->Thaw();
        EXPECT_EQ(vxtest::ShownText(field).utf8_string(), kind.text(2).utf8_string()) << "written while frozen";
        EXPECT_EQ(BufferFault(field), "");
        kind.write(field, 3);
        EXPECT_EQ(vxtest::ShownText(field).utf8_string(), kind.text(3).utf8_string()) << "written after";
        EXPECT_EQ(BufferFault(field), "");

        // What the screen shows: the field's text drawn, not its background.
        EXPECT_TRUE(vxtest::WaitUntil([&] { return vxtest::InkPixels(field) > 10; }, 10000))
            << vxtest::InkPixels(field) << " pixels of ink";
        delete field;
        Flush();
    }
}

// The multi-line field of a frozen panel takes typing through the X server:
// the text reaches the field, the commit on Tab tells the panel, and the
// screen shows it.
TEST_F(FieldsShowTheirText, AMultiLineFieldMadeInsideAFrozenWindowTakesWhatIsTyped)
{
    panel->Freeze();
    auto* field =
        new AtoWXSTextCtrl_cls(panel, wxID_ANY, wxT("Text"), wxPoint(10, 10), wxSize(140, 44), wxTE_MULTILINE);
    field->enterMovesOn = false;
    field->spaceSelectsAll = false;
    panel->Thaw();
    auto* after = new AtoiTextCtrl_cls(panel, wxID_ANY, 0, wxPoint(10, 70));
    ASSERT_TRUE(vxtest::WaitRealized(frame));
    EXPECT_EQ(vxtest::ShownText(field).utf8_string(), "Text");
    WatchPanel();

    const vxtest::KeyboardGrab grab(frame);
    wxUIActionSimulator().MouseMove(field->ClientToScreen(wxPoint(4, 4)));
    vxtest::LetInputArrive();
    field->SetFocus();
    ASSERT_TRUE(vxtest::WaitUntil([&] { return wxWindow::FindFocus() == field; }));
    // The focus selected the whole text: typing replaces it.
    vxtest::TypeText(wxT("Zq7"));
    EXPECT_TRUE(vxtest::WaitUntil([&] { return vxtest::ShownText(field) == wxT("Zq7"); }))
        << "GTK holds \"" << vxtest::ShownText(field) << "\"";
    vxtest::TypeKey(WXK_TAB);
    EXPECT_TRUE(vxtest::WaitUntil([&] { return wxWindow::FindFocus() == after; })) << "Tab moves on";
    EXPECT_EQ(field->GetValue().utf8_string(), "Zq7");
    EXPECT_TRUE(vxtest::WaitUntil([&] {
        for (int key : CharsAtPanel())
            if (key == WXK_RETURN) return true;
        return false;
    })) << "the commit tells the panel";
    EXPECT_TRUE(vxtest::WaitUntil([&] { return vxtest::InkPixels(field) > 10; }, 10000));
}

} // namespace
