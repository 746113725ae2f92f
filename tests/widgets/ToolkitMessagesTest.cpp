// GTK's layout messages fail the running case like its criticals: a check
// box laid out below the least size GTK draws it in makes GTK log (as a
// structured message, which no domain handler sees), and the case fails with
// the message and the squeezed control named; a whole one beside it is not
// named.
#include <string>

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <wx/checkbox.h>

#include "WidgetFixture.h"

namespace {

using ToolkitMessages = vxtest::WidgetTest;

TEST_F(ToolkitMessages, ACheckBoxLaidOutBelowItsLeastSizeFailsTheCaseAndIsNamed)
{
    auto* whole = new wxCheckBox(panel, wxID_ANY, wxT("Whole"), wxPoint(10, 10));
    whole->SetSize(whole->GetBestSize());
    testing::TestPartResultArray failures;
    {
        const testing::ScopedFakeTestPartResultReporter collect(
            testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        // Narrower than its box and label: GTK draws it as a sliver.
        new wxCheckBox(panel, wxID_ANY, wxT("Squeezed"), wxPoint(10, 60), wxSize(6, 6));
        vxtest::WaitUntil([&failures] { return failures.size() > 0; });
    }
    ASSERT_GT(failures.size(), 0) << "GTK's layout message failed no case";
    std::string messages;
    for (int i = 0; i < failures.size(); ++i) {
        EXPECT_TRUE(failures.GetTestPartResult(i).nonfatally_failed());
        messages += failures.GetTestPartResult(i).message();
        messages += "\n";
    }
    EXPECT_NE(messages.find("GtkCheckButton"), std::string::npos) << messages;
    EXPECT_NE(messages.find("labelled \"Squeezed\""), std::string::npos) << messages;
    EXPECT_EQ(messages.find("labelled \"Whole\""), std::string::npos) << messages;
}

} // namespace
