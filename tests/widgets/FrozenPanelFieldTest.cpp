// A multi-line field made inside a frozen panel (an object's row is built
// inside its frozen filter panel) shows, after the thaw, the text it holds,
// and takes what the user types: GTK's own text view and buffer are read.
#include <wx/uiaction.h>

#include "WidgetFixture.h"
#include "support/GtkLookUp.h"
#include "support/KeyboardGrab.h"
#include "support/RealInput.h"
#include "widgets/TextCtrlEX.h"

namespace {

using FrozenPanelField = vxtest::WidgetTest;

// The text GTK's text view of a multi-line field shows: the text of the
// buffer the view holds now (the field's widget is a scrolled window around
// the view).
std::string ShownText(wxTextCtrl* field)
{
    using Child = void* (*)(void*);
    using Bounds = void (*)(void*, void*, void*);
    using Text = char* (*)(void*, const void*, const void*, int);
    using Free = void (*)(void*);
    const auto child = vxtest::LookUpGtk<Child>("gtk_bin_get_child");
    const auto bufferOf = vxtest::LookUpGtk<Child>("gtk_text_view_get_buffer");
    const auto bounds = vxtest::LookUpGtk<Bounds>("gtk_text_buffer_get_bounds");
    const auto text = vxtest::LookUpGtk<Text>("gtk_text_buffer_get_text");
    const auto release = vxtest::LookUpGtk<Free>("g_free");
    if (!child || !bufferOf || !bounds || !text || !release) return "(GTK not found)";
    void* view = child(field->GetHandle());
    if (!view) return "(no text view)";
    // GtkTextIter: a stack structure of 80 bytes in GTK 3.
    alignas(16) unsigned char start[256] = {}, end[256] = {};
    void* buffer = bufferOf(view);
    bounds(buffer, start, end);
    char* shown = text(buffer, start, end, 0);
    const std::string result = shown ? shown : "";
    release(shown);
    return result;
}

TEST_F(FrozenPanelField, AFieldMadeInsideAFrozenPanelShowsItsTextAndTakesTyping)
{
    VX_REQUIRE_GUI();
    // Frozen once more after it was made, as a panel frozen again for a
    // later row: the field's own freeze keeps its buffer.
    for (const bool frozenAgain : {false, true}) {
        SCOPED_TRACE(frozenAgain ? "frozen again after it was made" : "frozen only while it was made");
        panel->Freeze();
        auto* field = new AtoWXSTextCtrl_cls(panel, wxID_ANY, wxString(), wxPoint(10, 10), wxSize(200, 80),
                                             wxTE_MULTILINE);
        field->enterMovesOn = false;
        panel->Thaw();
        if (frozenAgain) {
            panel->Freeze();
            panel->Thaw();
        }
        field->ChangeValue(wxT("first line\nsecond"));
        EXPECT_EQ(ShownText(field), "first line\nsecond");

        ASSERT_TRUE(vxtest::WaitUntil([&] { return field->IsShownOnScreen(); }));
        vxtest::KeyboardGrab grab(frame);
        vxtest::ClickAt(field, wxPoint(100, 60));
        field->SetInsertionPointEnd();
        vxtest::TypeText(wxT("xy"));
        EXPECT_TRUE(vxtest::WaitUntil([&] { return field->GetValue().EndsWith(wxT("xy")); }, 5000))
            << "typed into the field, it holds: " << field->GetValue().utf8_string();
        EXPECT_EQ(ShownText(field), field->GetValue().utf8_string());
        field->Destroy();
    }
}

} // namespace
