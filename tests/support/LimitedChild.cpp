/*
 * Forks children that work through interleaved items while the parent polls them and ends those
 * past a limit. Results come back as text lines over a pipe; the item under way and its start time
 * stand in shared memory, where they survive the child's death. When a child ends badly, the
 * parent records its item and forks another that goes on one stride later. RunInChild is the same
 * machinery with one item. GuardedBytes stands apart and lays input against an unreadable page.
 */
#include "support/LimitedChild.h"

#include <algorithm>
#include <atomic>
#include <new>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include <poll.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vxtest {

// GCC defines the macro, Clang answers through __has_feature. The inner #if is nested because a
// preprocessor without __has_feature could not parse it in one condition with the defined() test.
bool UnderAddressSanitizer()
{
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#else
    return false;
#endif
#else
    return false;
#endif
}

uint64_t ResidentGrowthBound(uint64_t bytes) { return UnderAddressSanitizer() ? bytes + (256u << 20) : bytes; }

bool RunsEmulated()
{
    const char* emulated = std::getenv("VOXLUME_I386_EMULATED");
    return emulated && std::string(emulated) == "1";
}

bool RunsSlowed() { return UnderAddressSanitizer() || RunsEmulated(); }

namespace {

// A field of /proc/<pid>/status in bytes (VmSize, VmRSS), 0 when unknown.
uint64_t StatusBytes(pid_t pid, const std::string& field)
{
    std::ifstream status("/proc/" + (pid == 0 ? std::string("self") : std::to_string(pid)) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(field + ":", 0) == 0) {
            // The kernel gives these fields in kB: "VmRSS: 1234 kB" gives 1234 * 1024 = 1263616
            // bytes.
            std::istringstream value(line.substr(field.size() + 1));
            uint64_t kilobytes = 0;
            value >> kilobytes;
            return kilobytes * 1024;
        }
    return 0;
}

void WriteAll(int fd, const std::string& text)
{
    // A pipe may take only part of the text, so the loop goes on from what was written. A signal's
    // interruption is retried; another error drops the rest.
    for (size_t done = 0; done < text.size();) {
        const ssize_t wrote = write(fd, text.data() + done, text.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return;
        done += static_cast<size_t>(wrote);
    }
}

// In the child: dies with the parent, and holds its address space to what
// it has and the limit beyond.
void LimitChild(const ChildLimits& limits)
{
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (UnderAddressSanitizer()) return;
    // Measured in the child itself: the limit counts all mapped address space, including what was
    // inherited from the parent, so the allowance has to come on top of it.
    const uint64_t held = StatusBytes(0, "VmSize");
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(held + limits.memoryBytes);
    setrlimit(RLIMIT_AS, &limit);
}

std::string EndText(int status)
{
    if (WIFSIGNALED(status)) return "ended by signal " + std::to_string(WTERMSIG(status)) + " (" + strsignal(WTERMSIG(status)) + ")";
    if (WIFEXITED(status)) return "exited with status " + std::to_string(WEXITSTATUS(status));
    return "ended";
}

// A newline ends a message on the pipe, so one inside a result would cut it in two.
std::string OneLine(std::string text)
{
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

// Where a child keeps the item under way and when it began it, in memory
// its parent reads: a pipe message an item cost more than most items.
struct SharedProgress {
    std::atomic<long> current{-1};
    std::atomic<int64_t> startedNs{0};
};

// The steady clock counts from the same origin in parent and child, so a start time stamped by the
// child can be compared with the parent's now.
int64_t NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// One child of RunItemsInChildren: the items from `next` on, every
// `stride`-th.
struct Worker {
    pid_t pid = -1;
    int fd = -1;
    std::string pending;
    // Where the next child would start. The parent moves it along with the item under way, and
    // sets it to the item count once the child reports its end.
    size_t next = 0;
    long current = -1; // the item under way, or -1
    std::chrono::steady_clock::time_point started, memoryChecked;
    bool done = false;
};

} // namespace

ChildOutcome RunInChild(const std::function<std::string()>& work, const ChildLimits& limits)
{
    const std::vector<ItemFailure> failures = RunItemsInChildren(
        1, 1, [&](size_t) { return work(); }, limits);
    ChildOutcome outcome;
    // The work's text comes back as the item's "failure" text; a child that
    // ended badly says so with a prefix.
    for (const ItemFailure& failure : failures) {
        // The prefix alone tells the two apart, so a text from the work that begins with "child "
        // also lands in failure.
        if (failure.what.rfind("child ", 0) == 0) outcome.failure = failure.what;
        else outcome.text = failure.what;
    }
    return outcome;
}

std::vector<ItemFailure> RunItemsInChildren(size_t count, int children, const std::function<std::string(size_t)>& work,
                                            const ChildLimits& limits)
{
    std::vector<ItemFailure> failures;
    const size_t stride = static_cast<size_t>(std::max(children, 1));
    // A forked child starts with the parent's pages, so its growth is measured from the parent's
    // resident size.
    const uint64_t baseResident = StatusBytes(0, "VmRSS");
    std::vector<Worker> workers(stride);
    // Mapped before the first fork and shared, so that what a child stores is seen here; ordinary
    // memory would be a private copy after the fork.
    void* shared = mmap(nullptr, sizeof(SharedProgress) * stride, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (shared == MAP_FAILED) return {{0, "child progress could not be shared"}};
    auto* progress = new (shared) SharedProgress[stride];
    const auto start = [&](Worker& worker) {
        if (worker.next >= count) {
            worker.done = true;
            return;
        }
        int pipes[2];
        if (pipe(pipes) != 0) {
            failures.push_back({worker.next, "child could not be started"});
            worker.done = true;
            return;
        }
        // The worker's place in the vector picks its slot, which holds because the vector is never
        // resized.
        SharedProgress& mine = progress[&worker - workers.data()];
        // Cleared before the fork, or the parent could take the previous child's item for the new
        // one's.
        mine.current = -1;
        const pid_t pid = fork();
        if (pid == 0) {
            close(pipes[0]);
            LimitChild(limits);
            for (size_t item = worker.next; item < count; item += stride) {
                // The time is stored before the item, and follow reads them in the opposite order:
                // a new item is never paired with the old item's start, which could look like a
                // timeout.
                mine.startedNs = NowNs();
                mine.current = static_cast<long>(item);
                const std::string result = work(item);
                if (!result.empty()) WriteAll(pipes[1], "F" + std::to_string(item) + " " + OneLine(result) + "\n");
            }
            mine.current = -1;
            WriteAll(pipes[1], "E\n");
            // Leaves without the exit handlers and stream flushes inherited from the parent, which
            // would otherwise run a second time here.
            _exit(0);
        }
        // While the parent held the write end open, the pipe would never report its end when the
        // child finishes.
        close(pipes[1]);
        worker.pid = pid;
        worker.fd = pipes[0];
        worker.pending.clear();
        worker.current = -1;
    };
    // The item a child is at, and for how long, from its shared progress.
    const auto follow = [&](Worker& worker) {
        const SharedProgress& its = progress[&worker - workers.data()];
        worker.current = its.current.load();
        if (worker.current >= 0) worker.next = static_cast<size_t>(worker.current);
        worker.started = std::chrono::steady_clock::time_point(std::chrono::nanoseconds(its.startedNs.load()));
    };
    for (size_t k = 0; k < stride; ++k) {
        workers[k].next = k;
        start(workers[k]);
    }
    // Ends a child that went wrong at its current item and starts another
    // after it.
    const auto replace = [&](Worker& worker, const std::string& why) {
        // The pid is -1 when the caller has already waited for the child; otherwise it is killed
        // and reaped here.
        if (worker.pid > 0) {
            kill(worker.pid, SIGKILL);
            waitpid(worker.pid, nullptr, 0);
        }
        // Read once the child is dead, so the item can no longer change. With 4 children, one that
        // dies at item 9 is followed by one starting at 13; items it finished before are not
        // repeated.
        follow(worker);
        close(worker.fd);
        const size_t at = worker.current >= 0 ? static_cast<size_t>(worker.current) : worker.next;
        failures.push_back({at, "child " + why});
        worker.next = at + stride;
        worker.pid = -1;
        start(worker);
    };
    for (;;) {
        std::vector<pollfd> polled;
        std::vector<Worker*> owners;
        for (Worker& worker : workers)
            if (!worker.done) {
                polled.push_back({worker.fd, POLLIN, 0});
                owners.push_back(&worker);
            }
        if (polled.empty()) break;
        // Returns after 50 ms even when no child writes, so that the limits below are checked on
        // silent ones.
        poll(polled.data(), polled.size(), 50);
        const auto now = std::chrono::steady_clock::now();
        for (size_t p = 0; p < polled.size(); ++p) {
            Worker& worker = *owners[p];
            if (polled[p].revents & (POLLIN | POLLHUP | POLLERR)) {
                char buffer[4096];
                const ssize_t got = read(worker.fd, buffer, sizeof buffer);
                if (got > 0) {
                    // A read may end in the middle of a line; the rest waits in pending for the
                    // next one.
                    worker.pending.append(buffer, static_cast<size_t>(got));
                    size_t end;
                    while ((end = worker.pending.find('\n')) != std::string::npos) {
                        const std::string line = worker.pending.substr(0, end);
                        worker.pending.erase(0, end + 1);
                        if (line.empty()) continue;
                        if (line[0] == 'F') {
                            const size_t space = line.find(' ');
                            failures.push_back({std::stoul(line.substr(1, space - 1)), line.substr(space + 1)});
                        } else if (line[0] == 'E') {
                            worker.next = count;
                        }
                    }
                    // More may be waiting in the pipe; its end shows as a read of 0 bytes in a
                    // later round.
                    continue;
                }
                // The child closed its end: it finished, or ended badly.
                int status = 0;
                waitpid(worker.pid, &status, 0);
                worker.pid = -1;
                // Both the "E" line and status 0 are needed: work that calls exit(0) itself sends
                // no "E" and counts as a bad end.
                if (worker.next >= count && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
                    close(worker.fd);
                    worker.done = true;
                } else {
                    replace(worker, EndText(status));
                }
                continue;
            }
            follow(worker);
            if (worker.current >= 0 &&
                std::chrono::duration<double>(now - worker.started).count() > limits.seconds) {
                replace(worker, "took more than " + std::to_string(static_cast<int>(limits.seconds)) + " s");
                continue;
            }
            // Reading /proc for every message would be costly, so each child's memory is looked at
            // no more than once in 50 ms.
            if (now - worker.memoryChecked < std::chrono::milliseconds(50)) continue;
            worker.memoryChecked = now;
            const uint64_t resident = StatusBytes(worker.pid, "VmRSS");
            if (resident > baseResident + limits.memoryBytes)
                replace(worker, "held " + std::to_string(resident >> 20) + " MB, more than " +
                                    std::to_string(limits.memoryBytes >> 20) + " MB beyond its start");
        }
    }
    munmap(shared, sizeof(SharedProgress) * stride);
    // An item that ran out of time beside other work (a loaded machine can
    // stop a child for seconds) runs once more alone in a fresh child: only
    // one that runs out again fails.
    const std::string timedOut = "child took more than ";
    for (ItemFailure& failure : failures) {
        // A single item is not retried, which also keeps the call below from recursing further.
        if (count == 1 || failure.what.rfind(timedOut, 0) != 0) continue;
        const std::vector<ItemFailure> again =
            RunItemsInChildren(1, 1, [&](size_t) { return work(failure.item); }, limits);
        // The lone run numbers its item 0, so only the text is taken over and the original item
        // number stays. An empty text marks a pass, and the erase below removes it.
        failure.what = again.empty() ? std::string() : again.front().what;
    }
    failures.erase(std::remove_if(failures.begin(), failures.end(), [](const ItemFailure& f) { return f.what.empty(); }),
                   failures.end());
    // Failures arrive in the order the children meet them; sorting makes the report the same from
    // run to run.
    std::sort(failures.begin(), failures.end(), [](const ItemFailure& a, const ItemFailure& b) { return a.item < b.item; });
    return failures;
}

GuardedBytes::GuardedBytes(size_t capacity)
{
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    // Rounds up to whole pages, at least one: with 4096-byte pages, a capacity of 5000 gives 8192
    // and 0 gives 4096.
    dataBytes_ = std::max<size_t>(page, (capacity + page - 1) / page * page);
    void* mapped = mmap(nullptr, dataBytes_ + page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) return;
    base_ = static_cast<char*>(mapped);
    mprotect(base_ + dataBytes_, page, PROT_NONE);
}

GuardedBytes::~GuardedBytes()
{
    if (base_) munmap(base_, dataBytes_ + static_cast<size_t>(sysconf(_SC_PAGESIZE)));
}

std::string_view GuardedBytes::Hold(std::string_view bytes)
{
    if (!base_) return {};
    // This second copy is what Intact compares against. Input longer than the data pages is cut.
    given_.assign(bytes.substr(0, dataBytes_));
    // Laid against the end, not the start: 10 bytes in one 4096-byte page begin at offset 4086,
    // and reading an eleventh touches the protected page.
    char* at = base_ + dataBytes_ - given_.size();
    std::memcpy(at, given_.data(), given_.size());
    return {at, given_.size()};
}

bool GuardedBytes::Intact() const
{
    return !base_ || std::memcmp(base_ + dataBytes_ - given_.size(), given_.data(), given_.size()) == 0;
}

} // namespace vxtest
