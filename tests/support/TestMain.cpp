// main() of every test binary: starts wx (with GTK when a display is there, so
// GUI tests get real windows), keeps number formatting in the "C" locale as the
// program does, and installs the recording presenter, reset before every test.
// A control written while a window paints fails the running test, whether the
// program's own setters or wx and GTK wrote it, and so does every critical
// message of GTK and every layout warning of it (a control laid out smaller
// than GTK draws it whole).
#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/image.h>
#include <wx/init.h>
#include <wx/log.h>

#include "core/PaintGuard.h"
// The sanitizers map terabytes of shadow memory at their start, which any
// bound on written memory would refuse (see LimitMemory). AddressSanitizer
// bounds the resident memory instead: a case running away with memory ends
// the binary there, with the sanitizer's report of the bound.
#define VOXLUME_TEST_ASAN_OPTIONS ":hard_rss_limit_mb=6144"
#include "platform/SanitizerDefaults.h"
#include "support/EventLoop.h"
#include "support/RecordingPresenter.h"
#include "support/TestEnv.h"
#include "support/ToolkitWatch.h"

namespace {

bool guiRunning = false;

class TestApp : public wxApp {
public:
    bool OnInit() override { return true; }

    // As the program's application object: every paint handler runs inside
    // a paint scope.
    void CallEventHandler(wxEvtHandler* handler, wxEventFunctor& functor, wxEvent& event) const override
    {
        if (event.GetEventType() != wxEVT_PAINT && event.GetEventType() != wxEVT_ERASE_BACKGROUND) {
            wxApp::CallEventHandler(handler, functor, event);
            return;
        }
        const PaintScope painting;
        wxApp::CallEventHandler(handler, functor, event);
    }

    // A text field written by any path, the toolkit's own setters included,
    // sends its text event at once: one sent while a window paints is such
    // a write.
    int FilterEvent(wxEvent& event) override
    {
        if (event.GetEventType() == wxEVT_TEXT) NoteControlWrite("text field (text event)");
        // Every dialog of ours is initialised as it is shown; one shown while
        // a window paints (modal or not) runs inside GTK's drawing pass.
        if (event.GetEventType() == wxEVT_INIT_DIALOG) NoteControlWrite("dialog (shown)");
        return Event_Skip;
    }

    static void FailControlWriteInPaint(const char* control)
    {
        ADD_FAILURE() << "a " << control << " was written while a window painted: a paint only draws, and queues "
                                            "what it finds stale to run after the paint";
    }
};

// Repeats every failed assertion, with its message, after the last test: the
// tail of a long log is what a truncated CI report still shows.
// The test's name is kept from OnTestStart: asking the UnitTest for the current
// test inside OnTestPartResult waits on the lock GoogleTest already holds there.
class FailureSummary : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo& test) override
    {
        current = std::string(test.test_suite_name()) + "." + test.name();
    }
    void OnTestEnd(const testing::TestInfo&) override { current = "(between tests)"; }
    void OnTestPartResult(const testing::TestPartResult& result) override
    {
        if (!result.failed()) return;
        std::string line = current;
        line += " at ";
        line += result.file_name() ? result.file_name() : "?";
        line += ":" + std::to_string(result.line_number()) + ": " + result.summary();
        failures.push_back(line);
    }
    void OnTestProgramEnd(const testing::UnitTest&) override
    {
        if (failures.empty()) return;
        std::printf("\n[ FAILURES ] in brief:\n");
        for (const std::string& line : failures) std::printf("  %s\n", line.c_str());
        std::fflush(stdout);
    }
    std::vector<std::string> failures;
    std::string current = "(set-up)";
};

class ResetPresenter : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override
    {
        vxtest::Ui().Reset();
        SetUserPresenter(&vxtest::Ui());
        // A wait that failed stopped only its own case's waits.
        vxtest::WaitsStopped() = false;
    }
};

// A failed wx check would open the toolkit's modal assert box and leave the
// test binary waiting for a click until ctest's timeout; it fails the
// running test instead.
void FailOnWxAssert(const wxString& file, int line, const wxString& function, const wxString& condition,
                    const wxString& message)
{
    ADD_FAILURE_AT(file.utf8_str().data(), line)
        << "wx check \"" << condition.utf8_string() << "\" failed in " << function.utf8_string() << ": "
        << message.utf8_string();
}

// The tests, like the program, find ICONS/, Resource/ and GL/ in the working
// directory; ctest starts them in build/bin, and a binary started by hand
// from elsewhere moves there itself.
void EnterRunTimeFolder()
{
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::canonical("/proc/self/exe", error);
    if (error) return;
    const std::filesystem::path bin = exe.parent_path().parent_path() / "bin";
    if (std::filesystem::is_directory(bin / "ICONS", error) && !std::filesystem::is_directory("ICONS", error))
        std::filesystem::current_path(bin, error);
}

// What each suite of each binary took in a whole run (tests/suite-times.txt,
// written by scripts/suite-times.sh): "<binary> <suite> <seconds>" per line.
std::map<std::string, double> SuiteTimes(const std::string& binary)
{
    std::map<std::string, double> seconds;
    std::ifstream in(VOXLUME_SOURCE_DIR "/tests/suite-times.txt");
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string owner, suite;
        double time = 0;
        if (fields >> owner >> suite >> time && owner == binary && time >= 0) seconds[suite] = time;
    }
    return seconds;
}

// VOXLUME_TEST_GROUP="k/n" runs group k (0 to n-1) of the binary's suites
// dealt into n groups, so one binary can run as n ctest tests side by side.
// A suite stays whole in its group. Groups are balanced by time, not by count
// (one suite of twenty window-and-render cases outlasts fifty small ones):
// the suites are dealt longest first, each to the group with the least time so
// far, by the times recorded in tests/suite-times.txt; a suite not recorded
// yet counts its cases at the recorded suites' mean time per case. The deal
// depends only on the binary and that file, so every group of one build, and a
// rerun of one, sees the same deal. A filter given on the command line takes
// over.
bool SelectGroup()
{
    const char* group = std::getenv("VOXLUME_TEST_GROUP");
    if (!group || !*group) return true;
    int index = -1, count = 0;
    char end = 0;
    if (std::sscanf(group, "%d/%d%c", &index, &count, &end) != 2 || count < 1 || index < 0 || index >= count) {
        std::fprintf(stderr, "VOXLUME_TEST_GROUP=\"%s\" is not of the form k/n with 0 <= k < n\n", group);
        return false;
    }
    if (GTEST_FLAG_GET(filter) != "*") {
        std::printf("A test filter is given: VOXLUME_TEST_GROUP=%s is not applied.\n", group);
        return true;
    }
    std::error_code error;
    std::string binary = std::filesystem::canonical("/proc/self/exe", error).filename().string();
    if (binary.rfind("test_", 0) == 0) binary.erase(0, 5);
    const std::map<std::string, double> recorded = SuiteTimes(binary);

    testing::UnitTest& unit = *testing::UnitTest::GetInstance();
    double recordedTime = 0;
    int recordedCases = 0;
    for (int i = 0; i < unit.total_test_suite_count(); ++i) {
        const testing::TestSuite& suite = *unit.GetTestSuite(i);
        if (const auto it = recorded.find(suite.name()); it != recorded.end()) {
            recordedTime += it->second;
            recordedCases += suite.total_test_count();
        }
    }
    const double perCase = recordedCases > 0 ? recordedTime / recordedCases : 1.0;
    struct Suite {
        double seconds;
        int order;
    };
    std::vector<Suite> suites;
    for (int i = 0; i < unit.total_test_suite_count(); ++i) {
        const testing::TestSuite& suite = *unit.GetTestSuite(i);
        const auto it = recorded.find(suite.name());
        suites.push_back({it != recorded.end() ? it->second : perCase * suite.total_test_count(), i});
    }
    std::stable_sort(suites.begin(), suites.end(),
                     [](const Suite& a, const Suite& b) { return a.seconds > b.seconds; });
    std::vector<double> load(count, 0.0);
    std::vector<bool> mine(suites.size(), false);
    for (const Suite& suite : suites) {
        const auto lightest = std::min_element(load.begin(), load.end());
        *lightest += suite.seconds;
        mine[suite.order] = lightest - load.begin() == index;
    }
    std::string filter;
    for (int i = 0; i < unit.total_test_suite_count(); ++i) {
        if (!mine[i]) continue;
        if (!filter.empty()) filter += ':';
        filter += std::string(unit.GetTestSuite(i)->name()) + ".*";
    }
    // An empty group (more groups than suites) runs nothing.
    GTEST_FLAG_SET(filter, filter.empty() ? std::string("-*") : filter);
    return true;
}

// The tests' comma-decimal locale lives in the build tree (tests/CMakeLists.txt
// says why); glibc then looks for every locale in these folders, its own
// folder last, and no longer in the system's archive. Set before anything
// reads the locale, and inherited by the programs the tests start.
void UseTheBuildsLocales()
{
    std::string path = VOXLUME_TEST_LOCALES;
    if (const char* earlier = std::getenv("LOCPATH"); earlier && *earlier) path += std::string(":") + earlier;
    setenv("LOCPATH", path.c_str(), 1);
}

// A case that runs away with memory (a bound lost somewhere, a count read
// from a file) fails alone, at once and saying why, rather than growing
// until the kernel ends the binary, or another process on the machine.
// RLIMIT_DATA bounds the process's private writable memory (heap, anonymous
// mappings, thread stacks), counted as it is allocated, touched or not; not
// the address space reserved without access, as glibc's malloc arenas
// reserve it by the gigabyte (a case that allocates gigabytes it never
// touches widens the bound: vxtest::RoomForUntouchedMemory). An allocation
// past it fails: `new` throws, and GoogleTest fails the case that asked. The
// programs a test starts (the random user's program) inherit the bound.
// VOXLUME_TEST_MEMORY_MB sets it (0: none); a lower bound already set stays.
constexpr unsigned long kDefaultMemoryMb = 4096;
bool memoryLimitTold = false;

// What the process has written now, in bytes: the data field of
// /proc/self/statm, read without allocating (memory is what ran out).
rlim_t WrittenBytes()
{
    char text[256] = {};
    const int file = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
    if (file < 0) return 0;
    const ssize_t got = ::read(file, text, sizeof(text) - 1);
    ::close(file);
    if (got <= 0) return 0;
    // size resident shared text lib data dirty, in pages
    unsigned long field[6] = {};
    if (std::sscanf(text, "%lu %lu %lu %lu %lu %lu", &field[0], &field[1], &field[2], &field[3], &field[4],
                    &field[5]) != 6)
        return 0;
    return static_cast<rlim_t>(field[5]) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE));
}

// Called by `new` when an allocation fails. A request of an absurd size
// fails far below the bound, as a test may mean it to; near the bound it is
// the bound, told once per case.
void TellMemoryLimit()
{
    rlimit limit{};
    const rlim_t written = WrittenBytes();
    const rlim_t memoryLimit = getrlimit(RLIMIT_DATA, &limit) == 0 ? limit.rlim_cur : RLIM_INFINITY;
    if (!memoryLimitTold && memoryLimit != RLIM_INFINITY && written + (memoryLimit >> 4) >= memoryLimit) {
        memoryLimitTold = true;
        char line[256];
        const int length = std::snprintf(line, sizeof(line),
                                         "\n*** The test binary reached its memory limit: %lu of %lu MB written "
                                         "(RLIMIT_DATA; VOXLUME_TEST_MEMORY_MB sets it). The running case "
                                         "grows without bound.\n",
                                         static_cast<unsigned long>(written >> 20),
                                         static_cast<unsigned long>(memoryLimit >> 20));
        if (length > 0) [[maybe_unused]] const ssize_t put = ::write(2, line, static_cast<size_t>(length));
    }
    throw std::bad_alloc();
}

class ResetMemoryLimitNote : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo&) override { memoryLimitTold = false; }
};

void LimitMemory()
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    return;
#else
    unsigned long megabytes = kDefaultMemoryMb;
    if (const char* set = std::getenv("VOXLUME_TEST_MEMORY_MB"); set && *set) {
        char* end = nullptr;
        const unsigned long value = std::strtoul(set, &end, 10);
        if (end && *end == '\0') megabytes = value;
    }
    if (megabytes == 0) return;
    rlimit limit{};
    if (getrlimit(RLIMIT_DATA, &limit) != 0) return;
    rlim_t bytes = static_cast<rlim_t>(megabytes) << 20;
    if (limit.rlim_max != RLIM_INFINITY) bytes = std::min(bytes, limit.rlim_max);
    if (limit.rlim_cur != RLIM_INFINITY) bytes = std::min(bytes, limit.rlim_cur);
    limit.rlim_cur = bytes;
    if (setrlimit(RLIMIT_DATA, &limit) != 0) return;
    std::set_new_handler(TellMemoryLimit);
#endif
}

} // namespace

namespace vxtest {
bool HasGui() { return guiRunning; }
} // namespace vxtest

int main(int argc, char** argv)
{
    LimitMemory();
    UseTheBuildsLocales();
    testing::InitGoogleTest(&argc, argv);
    if (!SelectGroup()) return 2;
    EnterRunTimeFolder();
    wxSetAssertHandler(FailOnWxAssert);

    if (std::getenv("DISPLAY")) {
        SetControlWriteInPaintHandler(TestApp::FailControlWriteInPaint);
        vxtest::FailOnToolkitCriticals();
        wxApp::SetInstance(new TestApp);
        guiRunning = wxEntryStart(argc, argv) && wxTheApp->CallOnInit();
        if (!guiRunning) wxEntryCleanup();
        if (guiRunning) vxtest::WatchToolkitWrites();
    }
    if (!guiRunning && !wxInitialize()) return 2;
    delete wxLog::SetActiveTarget(new wxLogStderr); // no modal log boxes in tests
    wxInitAllImageHandlers();

    std::setlocale(LC_ALL, "");
    std::setlocale(LC_NUMERIC, "C");

    SetUserPresenter(&vxtest::Ui());
    testing::UnitTest::GetInstance()->listeners().Append(new ResetPresenter);
    testing::UnitTest::GetInstance()->listeners().Append(new ResetMemoryLimitNote);
    testing::UnitTest::GetInstance()->listeners().Append(new FailureSummary);
    const int status = RUN_ALL_TESTS();
    SetUserPresenter(nullptr);

    if (guiRunning) {
        wxTheApp->OnExit();
        wxEntryCleanup();
    } else {
        wxUninitialize();
    }
    return status;
}
