/*
 * Finds the desktop's opener in PATH, starts it with the address and reports failure in two
 * stages: at once when it cannot be started, later through a callback when it ends badly. The
 * Browser in use sits in one replaceable static pointer.
 */
#include "platform/Browser.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <unistd.h>
#include <utility>

#include "platform/Process.h"

namespace platform {

namespace {

std::unique_ptr<Browser>& InstalledBrowser()
{
    static std::unique_ptr<Browser> browser;
    return browser;
}

} // namespace

std::string FindInPath(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    // For "/a:/b" the folders end at 2 and 5, and start becomes 3, then 6, which is past the size
    // and ends the loop.
    while (start <= folders.size()) {
        const size_t end = std::min(folders.find(':', start), folders.size());
        const std::string folder = folders.substr(start, end - start);
        start = end + 1;
        // An empty entry conventionally means the current directory; it is skipped, so nothing is
        // picked up from there.
        if (folder.empty()) continue;
        const std::string candidate = folder + "/" + name;
        // With an error code, a folder that cannot be examined counts as no match instead of
        // throwing.
        std::error_code error;
        if (std::filesystem::is_regular_file(candidate, error) && access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return std::string();
}

bool Browser::Open(const std::string& url, std::string& error, LateFailure late)
{
    const std::string opener = FindInPath("xdg-open");
    if (opener.empty()) {
        error = "xdg-open was not found";
        return false;
    }
    ProcessCommand command;
    command.program = opener;
    command.arguments = {url};
    command.output = ProcessOutput::Discard();
    command.errors = ProcessOutput::Capture();
    Process process;
    if (!process.Start(command)) {
        error = process.Result().startError;
        return false;
    }
    // The opener may wait for the browser it started: the wait happens on a
    // thread of its own, and the program goes on.
    std::thread([process = std::move(process), late = std::move(late)]() mutable {
        const ProcessResult& result = process.Wait();
        if (result.Succeeded() || !late) return;
        late(result.errors.empty() ? "xdg-open ended with status " + std::to_string(result.exitCode)
                                   : result.errors);
    }).detach();
    // True means only that the opener started, not that a page was shown.
    return true;
}

Browser& GetBrowser()
{
    // Also covers a null set through SetBrowser: the next call makes a new default Browser.
    if (!InstalledBrowser()) InstalledBrowser() = std::make_unique<Browser>();
    return *InstalledBrowser();
}

void SetBrowser(std::unique_ptr<Browser> browser) { InstalledBrowser() = std::move(browser); }

} // namespace platform
