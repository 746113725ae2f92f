/*
 * Copies animation keys between parameters through the system clipboard. Selected keys leave as
 * text, and a paste puts them at the current time with their spacing kept. Without a selection the
 * clipboard stays as it was, and text of another kind adds no key.
 */
#include "AnimationFixture.h"
#include "ClipboardText.h"
#include "support/TestEnv.h"

namespace {

using ParameterClipboard = AnimationTest;

using animtest::ClipboardText;
using animtest::PutClipboardText;

TEST_F(ParameterClipboard, CtrlCThenCtrlVCarriesSelectedKeysToAnotherTimeLine)
{
    VX_REQUIRE_GUI();
    SetFrameCount(100);
    Parameter_cls source(1, wxT("Iso"));
    source.SetTimeDependentFlag(true);
    AddKeys(source, {{0.0, 0.0}, {0.2, 2.0}, {0.3, 3.0}}, KeyFrameType::LINEAR);
    source.SetKeySelected(1, true);
    source.SetKeySelected(2, true);
    source.CopyKeys();
    wxTheApp->ProcessPendingEvents();
    EXPECT_TRUE(ClipboardText().StartsWith(wxT("Parameter_Iso\ndimension 1\nitemnum 2\n")));

    Parameter_cls target(1, wxT("Iso"));
    const double zero = 0.0;
    // ClearKeys leaves one key at time 0, so the two pasted keys take indices 1 and 2.
    target.ClearKeys(&zero);
    target.SetTimeDependentFlag(true);
    SetCurrentTime(0.5);
    target.PasteKeys();
    ASSERT_EQ(target.GetKeyCount(), 3);
    EXPECT_DOUBLE_EQ(target.GetKeyTime(1), 0.5);
    // The source keys are 0.3 - 0.2 = 0.1 apart, hence 0.5 + 0.1.
    EXPECT_DOUBLE_EQ(target.GetKeyTime(2), 0.6);
    EXPECT_DOUBLE_EQ(target.GetKeyValues(1)[0], 2.0);
}

TEST_F(ParameterClipboard, CopyWithoutSelectionKeepsTheClipboardAndForeignTextPastesNothing)
{
    VX_REQUIRE_GUI();
    PutClipboardText(wxT("some other program's text"));
    Parameter_cls p(1, wxT("Iso"));
    AddKeys(p, {{0.0, 1.0}}, KeyFrameType::LINEAR);
    p.CopyKeys();
    EXPECT_EQ(ClipboardText(), wxT("some other program's text"));

    p.PasteKeys();
    EXPECT_EQ(p.GetKeyCount(), 1);
    EXPECT_EQ(GetCommandHistory().GetLength(), 0);
}

} // namespace
