/*
 * Checks how Preference_cls creates, shows, refreshes and frees its dialog, with a fake dialog in
 * place of the real pages. The fixture installs a factory that builds the fake, and ShowGUI goes
 * through it when a dialog has to be made. The fake writes what happens to it into a DialogLog
 * owned by the fixture, which can still be read after the dialog is gone.
 */
#include <memory>
#include <vector>

#include <gtest/gtest.h>
#include <wx/frame.h>

#include "app/Preference.h"
#include "app/PreferenceDialog.h"
#include "support/TestEnv.h"

namespace {

struct DialogLog {
    int created = 0;
    int destroyed = 0;
    std::vector<int32_t> refreshes;
    int highlights = 0;
    wxRect createdAt;
};

class FakePreferenceDialog : public PreferenceDialog_cls {
public:
    FakePreferenceDialog(wxWindow* parent, const wxRect& rect, DialogLog& log)
        : PreferenceDialog_cls(parent, wxID_ANY, wxT("Preference"), rect.GetPosition(), rect.GetSize()), log_(log)
    {
        ++log_.created;
        log_.createdAt = rect;
    }
    ~FakePreferenceDialog() override { ++log_.destroyed; }
    void UpdateInputs(int32_t force) override { log_.refreshes.push_back(force); }
    void HighlightEmulationModifier() override { ++log_.highlights; }

private:
    DialogLog& log_;
};

class PreferenceDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        VX_REQUIRE_GUI();
        frame = new wxFrame(nullptr, wxID_ANY, wxT("main"));
        frame->Show();
        // The factory captures this, so TearDown has to remove it before the fixture goes away.
        SetPreferenceDialogFactory([this](Preference_cls&, wxWindow* parent, const wxRect& rect) {
            return new FakePreferenceDialog(parent, rect, log);
        });
    }
    void TearDown() override
    {
        SetPreferenceDialogFactory(nullptr);
        // The pointer is null after a test that deleted the frame itself.
        if (frame) frame->Destroy();
    }

    wxFrame* frame = nullptr;
    DialogLog log;
};

TEST_F(PreferenceDialog, ShowCreatesOnceOnTheSavedRectRefreshesAndHighlights)
{
    auto preferences = std::make_unique<Preference_cls>(nullptr, nullptr);
    preferences->SetSavedRect(wxRect(40, 50, 320, 240));
    preferences->ShowGUI(frame);
    ASSERT_NE(preferences->GetDialog(), nullptr);
    EXPECT_EQ(preferences->GetGUI(), preferences->GetDialog());
    EXPECT_TRUE(preferences->GetDialog()->IsShown());
    EXPECT_EQ(log.created, 1);
    EXPECT_EQ(log.createdAt, wxRect(40, 50, 320, 240));
    EXPECT_EQ(log.highlights, 1);
    // The loop below would pass on an empty list, so at least one refresh is demanded first.
    ASSERT_FALSE(log.refreshes.empty());
    for (const int32_t force : log.refreshes) EXPECT_EQ(force, 1);

    // Shown: raised, not rebuilt.
    preferences->ShowGUI(frame);
    EXPECT_EQ(log.created, 1);
    EXPECT_EQ(log.highlights, 2);

    // Hidden by the user: refreshed and shown again, still the same dialog.
    preferences->GetDialog()->Hide();
    preferences->ShowGUI(frame);
    EXPECT_EQ(log.created, 1);
    EXPECT_TRUE(preferences->GetDialog()->IsShown());

    // The count is read right after the reset with no event loop in between, so the destructor has
    // to free the dialog at once.
    preferences.reset();
    EXPECT_EQ(log.destroyed, 1);
}

TEST_F(PreferenceDialog, DialogDestroyedWithItsParentIsNotFreedAgain)
{
    Preference_cls preferences(nullptr, nullptr);
    preferences.ShowGUI(frame);
    ASSERT_NE(preferences.GetDialog(), nullptr);
    // A plain delete takes effect immediately, unlike Destroy. The preferences outlive the dialog
    // here, so they have to notice its end, or their own destructor would free it a second time.
    delete frame; // takes its child dialogs with it
    frame = nullptr;
    EXPECT_EQ(log.destroyed, 1);
    EXPECT_EQ(preferences.GetDialog(), nullptr);
    EXPECT_EQ(preferences.GetGUI(), nullptr);
}

TEST_F(PreferenceDialog, WithoutADialogShowingDoesNothing)
{
    // With no factory there is nothing to build a dialog, so ShowGUI and UpdateGUI both have to
    // cope with a null one.
    SetPreferenceDialogFactory(nullptr);
    Preference_cls preferences(nullptr, nullptr);
    preferences.ShowGUI(frame);
    preferences.UpdateGUI(1);
    EXPECT_EQ(preferences.GetDialog(), nullptr);
    EXPECT_EQ(log.created, 0);
}

} // namespace
