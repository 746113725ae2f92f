/*
 * Turns the agent's text answers into a Screen and keeps the socket they come over. A list request
 * carries a number, and the answer's closing "end" line repeats it, so replies can be matched to
 * questions. Accept must succeed before List can ask anything. Bytes gather in one buffer that
 * outlives a single List call, and a complete matching answer goes through Parse into the caller's
 * Screen.
 */
#include "Screen.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <sstream>

namespace randomuse {

namespace {

// Empty fields are kept, so positions stay fixed: "a", tab, tab, "b" gives three fields. An empty
// line gives one empty field, which is why Parse may read fields[0] unchecked.
std::vector<std::string> Fields(const std::string& line)
{
    std::vector<std::string> fields;
    size_t start = 0;
    while (true) {
        const size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) break;
        start = tab + 1;
    }
    return fields;
}

// Text that does not start with a number gives 0.
int Int(const std::string& text) { return static_cast<int>(std::strtol(text.c_str(), nullptr, 10)); }

using SteadyClock = std::chrono::steady_clock;

} // namespace

const Window* Screen::Main() const
{
    for (const Window& window : windows)
        if (window.kind == "main") return &window;
    return nullptr;
}

const Window* Screen::Holding(const std::vector<unsigned long>& stacking) const
{
    for (const Window& window : windows)
        if (window.kind == "menu") return &window;
    const Window* top = nullptr;
    long topPlace = -1;
    for (const Window& window : windows) {
        if (!window.modal) continue;
        // Place is the index plus one, and 0 means not listed. With stacking {5, 9}, modal window
        // 9 gets 2 and beats window 5 with 1. On equal places, as with an empty stacking, the
        // first modal window in the list stays.
        long place = 0;
        for (size_t i = 0; i < stacking.size(); ++i)
            if (stacking[i] == window.id) place = static_cast<long>(i) + 1;
        if (!top || place > topPlace) {
            top = &window;
            topPlace = place;
        }
    }
    return top;
}

// True only once an "end " line is reached. The screen is reset first, so after false it holds
// whatever was read up to there, not its former content.
bool Screen::Parse(const std::string& text, Screen& screen)
{
    screen = Screen{};
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("end ", 0) == 0) return true;
        const std::vector<std::string> fields = Fields(line);
        if (fields[0] == "window" && fields.size() >= 10) {
            Window window;
            window.id = std::strtoul(fields[1].c_str(), nullptr, 10);
            window.kind = fields[2];
            window.modal = fields[3] == "1";
            window.x = Int(fields[4]);
            window.y = Int(fields[5]);
            window.w = Int(fields[6]);
            window.h = Int(fields[7]);
            window.title = fields[8];
            window.wxClass = fields[9];
            screen.windows.push_back(window);
        } else if (fields[0] == "item" && fields.size() >= 9 && !screen.windows.empty()) {
            // An item belongs to the window line most recently read, so the order of lines
            // matters.
            Target target;
            target.role = fields[2];
            target.x = Int(fields[3]);
            target.y = Int(fields[4]);
            target.w = Int(fields[5]);
            target.h = Int(fields[6]);
            target.name = fields[7];
            target.extra = fields[8];
            // Label and text are taken only as a pair; otherwise both stay empty.
            if (fields.size() >= 11) {
                target.label = fields[9];
                target.text = fields[10];
            }
            screen.windows.back().targets.push_back(target);
        } else if (fields[0] == "status" && fields.size() >= 4) {
            screen.status = fields[1];
            screen.commandsEnabled = Int(fields[2]);
            screen.commandsAll = Int(fields[3]);
            if (fields.size() >= 5) screen.focus = fields[4];
            if (fields.size() >= 6) screen.heldMs = Int(fields[5]);
        }
    }
    return false;
}

AgentLink::AgentLink(std::filesystem::path socketPath) : path_(std::move(socketPath))
{
    std::error_code ignored;
    // A socket file left at this path would make bind fail.
    std::filesystem::remove(path_, ignored);
    listener_ = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path_.c_str(), sizeof address.sun_path - 1);
    if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener_, 1) != 0) {
        if (listener_ >= 0) close(listener_);
        // Listening() reports a failed setup through this value.
        listener_ = -1;
    }
}

AgentLink::~AgentLink()
{
    Drop();
    if (listener_ >= 0) close(listener_);
    std::error_code ignored;
    std::filesystem::remove(path_, ignored);
}

void AgentLink::Drop()
{
    if (channel_ >= 0) close(channel_);
    channel_ = -1;
    // Half an answer from the old connection must not run into the first one of the next.
    received_.clear();
}

bool AgentLink::Accept(int limitMs)
{
    Drop();
    pollfd waiting{listener_, POLLIN, 0};
    if (poll(&waiting, 1, limitMs) <= 0) return false;
    channel_ = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    return channel_ >= 0;
}

bool AgentLink::List(Screen& screen, int limitMs)
{
    const auto end = SteadyClock::now() + std::chrono::milliseconds(limitMs);
    return List(screen, [end] { return SteadyClock::now() < end; });
}

bool AgentLink::List(Screen& screen, const std::function<bool()>& keepWaiting)
{
    if (channel_ < 0) return false;
    // The count goes on across connections, as Drop leaves it alone.
    const std::string number = std::to_string(++asked_);
    const std::string request = "list " + number + "\n";
    // MSG_NOSIGNAL turns a closed peer into a failed send instead of a SIGPIPE that would end the
    // test.
    if (send(channel_, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size()))
        return false;
    // An answer to an earlier question that came too late is passed over.
    while (true) {
        size_t lineStart = 0;
        while (true) {
            const size_t lineEnd = received_.find('\n', lineStart);
            if (lineEnd == std::string::npos) break;
            if (received_.compare(lineStart, 4, "end ") == 0) {
                const std::string answered = received_.substr(lineStart + 4, lineEnd - lineStart - 4);
                // The reply is everything up to and including its end line. If 7 was asked and the
                // buffer holds the answers to 6 and 7, the first is erased and the scan starts
                // again at the front.
                const std::string reply = received_.substr(0, lineEnd + 1);
                received_.erase(0, lineEnd + 1);
                if (answered == number) return Screen::Parse(reply, screen);
                lineStart = 0;
                continue;
            }
            lineStart = lineEnd + 1;
        }
        pollfd waiting{channel_, POLLIN, 0};
        // Waits in slices of 20 ms; keepWaiting is asked only after a slice brings nothing. Giving
        // up leaves a partial answer in the buffer, to be completed and passed over by a later
        // call.
        const int ready = poll(&waiting, 1, 20);
        if (ready < 0) return false;
        if (ready == 0) {
            if (!keepWaiting()) return false;
            continue;
        }
        char buffer[16384];
        const ssize_t got = recv(channel_, buffer, sizeof buffer, 0);
        // Zero means the other end closed the connection.
        if (got <= 0) return false;
        received_.append(buffer, static_cast<size_t>(got));
    }
}

} // namespace randomuse
