// The one question before a writer replaces files whose names it derives:
// only the names that exist are listed, each once, at most eight and then how
// many more; nothing is asked when none exists; only Yes lets the writer go on.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/defs.h>

#include "core/ReplaceQuestion.h"
#include "support/RecordingPresenter.h"
#include "support/TestEnv.h"

namespace {

namespace fs = std::filesystem;

wxString Name(const fs::path& path) { return wxString::FromUTF8(path.string()); }

TEST(ReplaceQuestion, ListsTheExistingNamesOnceAndAsksOnlyWhenOneExists)
{
    const vxtest::TempDir dir;
    struct Case {
        const char* what;
        int existing;   // frames 0..existing-1 stand as files
        int names;      // names the writer will write
        int answer;     // wxID_YES or wxID_NO
        bool asked;
        bool goesOn;
        int listed;     // names shown in the question
        const wxChar* more;
    };
    const Case cases[] = {
        {"none exists", 0, 5, wxID_NO, false, true, 0, nullptr},
        {"one exists, No", 1, 5, wxID_NO, true, false, 1, nullptr},
        {"one exists, Yes", 1, 5, wxID_YES, true, true, 1, nullptr},
        {"eight are listed whole", 8, 12, wxID_YES, true, true, 8, nullptr},
        {"the ninth on are counted", 11, 12, wxID_NO, true, false, 8, wxT("... and 3 more\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& entry : fs::directory_iterator(dir.Path())) fs::remove(entry.path());
        std::vector<wxString> names;
        for (int i = 0; i < c.names; ++i) {
            const fs::path file = dir / ("f" + std::to_string(100 + i) + ".png");
            if (i < c.existing) vxtest::WriteFileBytes(file, "old");
            names.push_back(Name(file));
            // A name the writer lists twice (both eyes of a mono pair) is asked about once.
            if (i == 0) names.push_back(Name(file));
        }
        vxtest::Ui().Reset();
        vxtest::Ui().QueueAnswer(c.answer);
        EXPECT_EQ(ConfirmReplacing(nullptr, wxT("Writer"), names), c.goesOn);
        const auto shown = vxtest::Ui().Messages();
        ASSERT_EQ(shown.size(), c.asked ? 1u : 0u);
        if (!c.asked) continue;
        EXPECT_EQ(shown[0].caption, wxT("Writer"));
        EXPECT_NE(shown[0].style & wxYES_NO, 0);
        wxString expected = wxT("These files exist already:\n");
        for (int i = 0; i < c.listed; ++i) expected += names[static_cast<size_t>(i == 0 ? 0 : i + 1)] + wxT("\n");
        if (c.more) expected += c.more;
        expected += wxT("Replace them?");
        EXPECT_EQ(shown[0].text, expected);
    }
}

} // namespace
