// The page base: item lines in and out, and the panel operations that must
// hold with and without a dialog.
#include <gtest/gtest.h>

#include <wx/frame.h>

#include "povray/PovMethodPages.h"
#include "povray/PovSettingsPage.h"
#include "support/EventLoop.h"
#include "support/TestEnv.h"
#include "widgets/InputForms.h"
#include "widgets/MultiNumericalInputsPanel.h"

namespace {

// A page with two items, as the real pages register theirs.
class TwoItemPage : public PovSettingsPage_cls {
public:
    TwoItemPage()
    {
        InitPovPageItems(*this);
        // The key includes the equals sign and the default is given as text. WriteConfig follows
        // the order of these calls and prints the float with six decimals.
        items.Add(&level, wxT("PovTestLevel="), wxT("12"));
        items.Add(&gamma, wxT("PovTestGamma="), wxT("2.2"));
    }
    ConfItemINT_cls level;
    ConfItemFLOAT_cls gamma;
};

// Stands in for the dialog and counts the fits that Relayout asks for; it doesn't own the window.
class CountingDialog : public PovPagesDialogLink_cls {
public:
    explicit CountingDialog(wxWindow* window) : window(window) {}
    void FitNotebooks() override { ++fits; }
    wxWindow* GetWindow() override { return window; }
    wxWindow* window;
    int fits = 0;
};

TEST(PovSettingsPageTest, ItemsWriteTheirLinesAndTakeOnlyTheirOwn)
{
    TwoItemPage page;
    wxString text;
    page.WriteConfig(text);
    EXPECT_EQ(text, wxT("PovTestLevel=12\nPovTestGamma=2.200000\n"));

    // Keys match at the start of a line, blanks before them allowed, never
    // inside another key.
    EXPECT_TRUE(page.ReadConfig(wxT("PovTestLevel=7")));
    EXPECT_FALSE(page.ReadConfig(wxT("PovOtherKey=3")));
    EXPECT_FALSE(page.ReadConfig(wxT("MyPovTestLevel=9")));
    // Still 7, so the refused line with 9 stored nothing.
    EXPECT_EQ(page.level.value, 7);
    EXPECT_TRUE(page.ReadConfig(wxT("  PovTestLevel=8")));
    EXPECT_EQ(page.level.value, 8);
}

TEST(PovSettingsPageTest, MethodPagesWriteNothingAndTakeNothing)
{
    PovVolumePage_cls volume(nullptr);
    PovIsosurfacePage_cls isosurface(nullptr);
    for (PovSettingsPage_cls* page : {static_cast<PovSettingsPage_cls*>(&volume),
                                      static_cast<PovSettingsPage_cls*>(&isosurface)}) {
        wxString text;
        page->WriteConfig(text);
        EXPECT_TRUE(text.empty());
        // The key is offered to both pages and neither takes it, as they hold no items of their
        // own for it.
        EXPECT_FALSE(page->ReadConfig(wxT("PovVolumeSampleMin=64")));
    }
}

TEST(PovSettingsPageTest, WithoutAPanelEveryOperationIsHarmless)
{
    TwoItemPage page;
    page.UpdateControls();
    page.BeginUpdate();
    page.EndUpdate();
    page.Relayout();
    page.SetWidth(500);
    // With no panel to measure, the width asked for comes back unchanged.
    EXPECT_EQ(page.GetWidth(123), 123);
}

TEST(PovSettingsPageTest, WidthIsNeverLessThanAskedAndRelayoutFitsTheDialog)
{
    VX_REQUIRE_GUI();
    auto* frame = new wxFrame(nullptr, wxID_ANY, wxT("pages"), wxPoint(40, 40), wxSize(400, 300));
    TwoItemPage page;
    CreateInputsPanel(&page.panel, frame, 0);
    // The panel is given the address of the page's value, so the page has to outlive any use of
    // the panel's controls.
    page.panel->AddItem(1, &page.level.value, wxT("Level"));
    page.panel->Realize();
    frame->Show();
    vxtest::Flush();

    // GetWidth returns the larger of the panel's client width and the width asked for: 0 gives the
    // client width, and 50 more than the client width comes back as it is.
    const int32_t client = page.panel->GetClientSize().GetWidth();
    EXPECT_EQ(page.GetWidth(0), client);
    EXPECT_EQ(page.GetWidth(client + 50), client + 50);

    page.level.value = 42;
    page.UpdateControls();

    // A show rule runs with the panel frozen, and leaves it drawing again.
    page.BeginUpdate();
    EXPECT_TRUE(page.panel->IsFrozen());
    page.EndUpdate();
    EXPECT_FALSE(page.panel->IsFrozen());

    CountingDialog dialog(frame);
    // The link is global and the dialog is local, so it is taken out again right after the one
    // Relayout that needs it.
    SetPovPagesDialog(&dialog);
    page.Relayout();
    SetPovPagesDialog(nullptr);
    EXPECT_EQ(dialog.fits, 1);
    EXPECT_FALSE(frame->IsFrozen());
    EXPECT_FALSE(page.panel->IsFrozen());

    // With no dialog registered Relayout must still work, and the count stays at 1.
    page.Relayout();
    EXPECT_EQ(dialog.fits, 1);
    // wxWidgets deletes a top-level window later, from the event loop, so the flush lets the frame
    // and its child panel go before the test ends.
    frame->Destroy();
    vxtest::Flush();
}

}  // namespace
