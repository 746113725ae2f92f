#include <wx/app.h>
#include <wx/clipbrd.h>
#include <wx/dataobj.h>

#include "AnimationFixture.h"
#include "support/TestEnv.h"

namespace {

using ParameterClipboard = AnimationTest;

void PutText(const wxString& text)
{
    ASSERT_TRUE(wxTheClipboard->Open());
    wxTheClipboard->SetData(new wxTextDataObject(text));
    wxTheClipboard->Close();
    wxTheApp->ProcessPendingEvents();
}

wxString GetText()
{
    wxString text;
    if (wxTheClipboard->Open()) {
        wxTextDataObject data;
        if (wxTheClipboard->GetData(data)) text = data.GetText();
        wxTheClipboard->Close();
    }
    return text;
}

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
    EXPECT_TRUE(GetText().StartsWith(wxT("Parameter_Iso\ndimension 1\nitemnum 2\n")));

    Parameter_cls target(1, wxT("Iso"));
    const double zero = 0.0;
    target.ClearKeys(&zero);
    target.SetTimeDependentFlag(true);
    SetCurrentTime(0.5);
    target.PasteKeys();
    ASSERT_EQ(target.GetKeyCount(), 3);
    EXPECT_DOUBLE_EQ(target.GetKeyTime(1), 0.5);
    EXPECT_DOUBLE_EQ(target.GetKeyTime(2), 0.6);
    EXPECT_DOUBLE_EQ(target.GetKeyValues(1)[0], 2.0);
}

TEST_F(ParameterClipboard, CopyWithoutSelectionKeepsTheClipboardAndForeignTextPastesNothing)
{
    VX_REQUIRE_GUI();
    PutText(wxT("some other program's text"));
    Parameter_cls p(1, wxT("Iso"));
    AddKeys(p, {{0.0, 1.0}}, KeyFrameType::LINEAR);
    p.CopyKeys();
    EXPECT_EQ(GetText(), wxT("some other program's text"));

    p.PasteKeys();
    EXPECT_EQ(p.GetKeyCount(), 1);
    EXPECT_EQ(GetCommandHistory().GetLength(), 0);
}

} // namespace
