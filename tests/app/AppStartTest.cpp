/*
 * Exercises the start-up steps of MyApp: setting the locale, registering the image handlers and
 * choosing the idle mode. These steps change state that belongs to the whole process, such as the
 * environment, the C locale, the working directory, the active log target and the translations.
 * The small classes at the top therefore save the old state on entry and restore it in their
 * destructors, which makes the order of declarations and the inner blocks of the tests matter. Two
 * scanners collect message keys from the C++ sources and from a .po file, so that one set can be
 * checked against the other.
 */
#include <cctype>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/richtext/richtextctrl.h>
#include <wx/stattext.h>
#include <wx/translation.h>

#include "CoreFixture.h"
#include "app/MyApp.h"
#include "core/ConfItem.h"
#include "support/MoCatalog.h"
#include "widgets/GlobalFonts.h"
#include "widgets/TextEntryDialogEX.h"

namespace {

namespace fs = std::filesystem;

// Sets environment variables for its lifetime and puts the test binary's
// own locale back afterwards.
class ScopedEnvironment {
public:
    void Set(const char* name, const char* value)
    {
        // The old value is copied before setenv runs, because the pointer from getenv may no
        // longer be valid afterwards. An unset variable is stored as nullopt, which keeps it apart
        // from one set to an empty text.
        const char* old = std::getenv(name);
        saved_.push_back({name, old ? std::optional<std::string>(old) : std::nullopt});
        setenv(name, value, 1);
    }
    ~ScopedEnvironment()
    {
        // Undone newest first, so a name set twice ends at its first state. If X was unset and
        // then set to "a" and "b", the list holds nullopt and "a"; the loop writes "a" and then
        // unsets X.
        for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
            if (it->second) setenv(it->first.c_str(), it->second->c_str(), 1);
            else unsetenv(it->first.c_str());
        }
        // This reads the locale from the environment, so it must follow the loop above. LC_NUMERIC
        // then goes back to "C", since LC_ALL has just replaced it too.
        std::setlocale(LC_ALL, "");
        std::setlocale(LC_NUMERIC, "C");
    }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Runs the body in the folder, then returns to the folder of before.
class ScopedWorkingDirectory {
public:
    explicit ScopedWorkingDirectory(const fs::path& folder) : old_(fs::current_path()) { fs::current_path(folder); }
    ~ScopedWorkingDirectory() { fs::current_path(old_); }

private:
    fs::path old_;
};

// Counts what reaches the log while it is installed.
class CountingLog : public wxLog {
public:
    // SetActiveTarget returns the target it replaces. That target is not owned here, only kept so
    // the destructor can reinstall it.
    CountingLog() : old_(wxLog::SetActiveTarget(this)) {}
    ~CountingLog() override { wxLog::SetActiveTarget(old_); }
    int count = 0;

protected:
    void DoLogRecord(wxLogLevel, const wxString&, const wxLogRecordInfo&) override { ++count; }

private:
    wxLog* old_;
};

// A user whose language is set by the locale name, with a catalogue
// translating "Query" in "./locale/<language>" of the working directory.
class UserLanguage {
public:
    UserLanguage(const char* localeName, const char* language) : inside_(dir_.Path())
    {
        const fs::path messages = dir_.Path() / "locale" / language / "LC_MESSAGES";
        fs::create_directories(messages);
        vxtest::WriteFileBytes(messages / "Nimbra.mo", vxtest::BuildMoCatalog({{"Query", "Frage"}}));
        environment_.Set("LC_ALL", localeName);
        environment_.Set("LANGUAGE", language);
    }

private:
    // Members are built in this order and destroyed in reverse. The folder must exist before
    // inside_ can enter it, and the process has left it again by the time dir_ is destroyed.
    vxtest::TempDir dir_;
    ScopedEnvironment environment_;
    ScopedWorkingDirectory inside_;
};

TEST(ProgramLocale, GermanTranslatesFromLocaleFolderAndKeepsThePointInNumbers)
{
    UserLanguage german("de_DE.UTF-8", "de");
    {
        // The inner block ends the wxLocale before the environment is restored; its destructor
        // sets the C locale back, and a later end would override what ScopedEnvironment puts in
        // place.
        wxLocale locale;
        ASSERT_TRUE(MyApp::SetUpLocale(locale)) << "the German locale is installed by the project's setup";
        EXPECT_EQ(wxGetTranslation(wxT("Query")), wxT("Frage"));
        // The catalogue holds "Query" alone, so another key comes back unchanged.
        EXPECT_EQ(wxGetTranslation(wxT("Snap Shot is loaded. Set Scene Length to 0?")),
                  wxT("Snap Shot is loaded. Set Scene Length to 0?"));

        EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
        // Compares the beginning only, because the system may spell the encoding after "de_DE" in
        // its own way.
        EXPECT_TRUE(std::string(std::setlocale(LC_MESSAGES, nullptr)).rfind("de_DE", 0) == 0)
            << std::setlocale(LC_MESSAGES, nullptr);
        // With German number rules this would print "1,50", and the strtod below would stop at the
        // point and return 2.
        char printed[32];
        std::snprintf(printed, sizeof printed, "%.2f", 1.5);
        EXPECT_STREQ(printed, "1.50");
        EXPECT_EQ(wxString::Format(wxT("%g"), 0.25), wxT("0.25"));
        ConfItemFLOAT_cls item(wxT("PovCameraHeight="), wxT("0.5"));
        item.value = 2.75f;
        EXPECT_TRUE(item.ToLine().StartsWith(wxT("PovCameraHeight=2.75"))) << item.ToLine();
        EXPECT_DOUBLE_EQ(std::strtod("2.5", nullptr), 2.5);
    }
}

TEST(ProgramLocale, ALanguageWithoutInstalledLocaleStartsUntranslatedAndSilently)
{
    UserLanguage french("fr_FR.UTF-8", "fr");
    CountingLog log;
    {
        // The folder does hold a catalogue for "fr", so getting "Query" back shows that it was not
        // used.
        wxLocale locale;
        EXPECT_FALSE(MyApp::SetUpLocale(locale));
        EXPECT_EQ(wxGetTranslation(wxT("Query")), wxT("Query"));
        EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
    }
    // Hands over records still held back while the counting target is installed, so that the count
    // below is complete.
    wxLog::FlushActive();
    EXPECT_EQ(log.count, 0) << "nothing is logged, so no error box opens";
    wxTranslations::Set(nullptr);
}

// The message keys the sources hand to the catalogue, as written between
// their quotes (adjacent literals joined): wxGetTranslation, _(), the menu
// builder's Tr() and wxTRANSLATE, with or without wxT/wxS around the text.
std::set<std::string> KeysOfTheSources()
{
    // Matches the opening parenthesis, an optional wxT( or wxS(, an optional L and then one or
    // more literals, which group 1 takes as a whole. A call whose first argument is a variable
    // does not match and adds no key.
    static const std::regex arguments(R"re(\(\s*(?:(?:wxT|wxS)\(\s*)?L?((?:"(?:[^"\\]|\\.)*"\s*)+))re");
    static const std::regex literal(R"re("((?:[^"\\]|\\.)*)")re");
    const auto isNamePart = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    std::set<std::string> keys;
    for (const auto& file : fs::recursive_directory_iterator(fs::path(VOXLUME_SOURCE_DIR) / "src")) {
        const std::string extension = file.path().extension().string();
        if (extension != ".cpp" && extension != ".h") continue;
        std::ifstream in(file.path());
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (const std::string name : {"wxGetTranslation", "Tr", "_", "wxTRANSLATE"}) {
            for (size_t at = text.find(name + "("); at != std::string::npos; at = text.find(name + "(", at + 1)) {
                // Skips a name that is just the tail of a longer one: in "SetTr(" the "Tr("
                // follows a letter.
                if (at > 0 && isNamePart(text[at - 1])) continue;
                // A call's text ends within a few lines; the window keeps the regex short.
                const std::string call = text.substr(at + name.size(), 800);
                std::smatch found;
                // match_continuous ties the match to the parenthesis right after the name. Without
                // it, a call without a literal would pick up the text of some later call.
                if (!std::regex_search(call, found, arguments, std::regex_constants::match_continuous)) continue;
                const std::string literals = found[1].str();
                std::string key;
                for (std::sregex_iterator l(literals.begin(), literals.end(), literal), end; l != end; ++l)
                    key += (*l)[1].str();
                keys.insert(key);
            }
        }
    }
    return keys;
}

// The msgids of a .po file, continuation lines joined, escapes as written.
std::set<std::string> MessageIdsOf(const fs::path& po)
{
    std::set<std::string> ids;
    std::ifstream in(po);
    std::string line;
    std::string current;
    bool inId = false;
    while (std::getline(in, line)) {
        // Returns the text between the quote at `from` and the last character of the line, which
        // must be the closing quote. For msgid "Query" the line has 13 characters, so from = 6
        // gives 13 - 6 - 2 = 5 characters starting at 7.
        const auto quoted = [&](size_t from) { return line.substr(from + 1, line.size() - from - 2); };
        if (line.rfind("msgid \"", 0) == 0) {
            if (inId) ids.insert(current);
            current = quoted(6);
            inId = true;
        } else if (line.rfind("\"", 0) == 0 && inId) {
            // Quoted lines after msgstr belong to the translation; inId is false by then, so they
            // are passed over.
            current += quoted(0);
        } else if (line.rfind("msgstr", 0) == 0 && inId) {
            ids.insert(current);
            inId = false;
        }
    }
    return ids;
}

TEST(ProgramLocale, EveryKeyTheSourcesUseIsListedInTheEnglishCatalogue)
{
    const std::set<std::string> listed = MessageIdsOf(fs::path(VOXLUME_SOURCE_DIR) / "tools/catalogue/en.po");
    const std::set<std::string> used = KeysOfTheSources();
    // An empty or nearly empty scan would let the loop below succeed without having checked
    // anything.
    ASSERT_GT(used.size(), 200u) << "the scan found the program's keys";
    EXPECT_TRUE(used.count("Change from 1") && used.count("Scene Length Tip"));
    for (const std::string& key : used) EXPECT_TRUE(listed.count(key)) << "not in tools/catalogue/en.po: " << key;
}

TEST(ProgramLocale, AUserWithoutACatalogueOfHisLanguageReadsTheKeysInEnglish)
{
    // The catalogue the build put beside the program, read from its folder.
    ASSERT_TRUE(fs::exists("locale/en/LC_MESSAGES/Nimbra.mo"));
    for (const char* localeName : {"C.UTF-8", "fr_FR.UTF-8", "de_DE.UTF-8"}) {
        SCOPED_TRACE(localeName);
        {
            ScopedEnvironment environment;
            environment.Set("LC_ALL", localeName);
            environment.Set("LANGUAGE", "");
            wxLocale locale;
            // The result is not checked, since a locale that is not installed yields false and the
            // English texts must appear all the same.
            MyApp::SetUpLocale(locale);
            EXPECT_EQ(wxGetTranslation(wxT("Change from 1")) + wxT("Gauss Blur00") +
                          wxGetTranslation(wxT("Change from 2")),
                      wxT("New name for \"Gauss Blur00\":"));
            EXPECT_EQ(wxGetTranslation(wxT("Scene Length Tip")),
                      wxT("Current frame: type a frame number and press Enter"));
            EXPECT_EQ(wxGetTranslation(wxT("Query")), wxT("Query")) << "a key that is a word stays as it is";
            EXPECT_EQ(wxGetTranslation(wxT("Read ImgSequence for 1 data snap.")),
                      wxT("Read the image sequence as one data snapshot?"))
                << "a question asked with Yes and No reads as one";
            EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
        }
        // The other tests of this binary read the keys untranslated.
        wxTranslations::Set(nullptr);
    }
}

TEST(ProgramImages, ReadsTheFourFormatsAndWindowIcons)
{
    // Registered twice to show that a repeated call leaves every handler findable.
    MyApp::RegisterImageHandlers();
    MyApp::RegisterImageHandlers();
    for (wxBitmapType type : {wxBITMAP_TYPE_BMP, wxBITMAP_TYPE_PNG, wxBITMAP_TYPE_JPEG, wxBITMAP_TYPE_TIF,
                              wxBITMAP_TYPE_ICO})
        EXPECT_NE(wxImage::FindHandler(type), nullptr) << type;
    wxImage icon;
    EXPECT_TRUE(icon.LoadFile(wxT("ICONS/GL.ico"), wxBITMAP_TYPE_ICO));
    EXPECT_GT(icon.GetWidth(), 0);
}

// Puts the toolkit back into delivering idle events to every window.
class ProgramIdleMode : public apptest::CoreTest {
protected:
    void SetUp() override
    {
        apptest::CoreTest::SetUp();
        MyApp::DeliverIdleOnlyOnRequest();
    }
    void TearDown() override
    {
        // The idle mode is a static setting of wxIdleEvent, so it would otherwise carry over into
        // later tests.
        wxIdleEvent::SetMode(wxIDLE_PROCESS_ALL);
        apptest::CoreTest::TearDown();
    }
};

TEST_F(ProgramIdleMode, OnlyWindowsThatAskGetIdleEvents)
{
    int atMainWindow = 0;
    int atOtherWindow = 0;
    frame->Bind(wxEVT_IDLE, [&](wxIdleEvent& event) {
        ++atMainWindow;
        event.Skip();
    });
    frame->Show();
    auto* other = new wxFrame(nullptr, wxID_ANY, wxT("other"), wxPoint(700, 500), wxSize(200, 100));
    other->Bind(wxEVT_IDLE, [&](wxIdleEvent& event) {
        ++atOtherWindow;
        event.Skip();
    });
    other->Show();

    // The text-entry dialog asks for idle events itself: its line indicator
    // follows the insertion point in the program's idle mode too.
    LoadGlobalFonts(96, wxT("Resource/FontList.txt"));
    auto* dialog = new TextEntryDialogEX_cls(frame, wxT("msg"), wxT("Text Editor"), wxT("one\ntwo\nthree"), 0);
    dialog->Show();
    // The end of the text lies in its third line, but the label changes only once idle events
    // reach the dialog in the loop below.
    dialog->GetEditor()->SetInsertionPoint(dialog->GetEditor()->GetLastPosition());

    for (int i = 0; i < 5; ++i) {
        wxTheApp->ProcessPendingEvents();
        wxTheApp->ProcessIdle();
    }
    EXPECT_GT(atMainWindow, 0);
    EXPECT_EQ(atOtherWindow, 0);
    EXPECT_EQ(dialog->GetLineIndicator()->GetLabel(), wxT("line: 3"));

    delete dialog;
    delete other;
}

} // namespace
